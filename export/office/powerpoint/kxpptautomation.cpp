/*
 * Attaches to or starts PowerPoint and holds the presentation being built. Version detection
 * creates an application object and keeps the result for the process, while the look-ups only walk
 * the presentations of an instance that already runs. In CKXPptAutomation, Start has to succeed
 * before NewPresentation, and the slide, size and save calls work on the presentation stored
 * there. ClosePresentation lets it go, and the destructor ends with the same call.
 */
#include "export/office/powerpoint/kxpptautomation.h"

#include <wx/busyinfo.h>
#include <wx/intl.h>

#include "common/kxlog.h"
#include "core/kxfileutils.h"
#include "export/office/powerpoint/kxpptslidepainter.h"

namespace {

// The detected version, shared by every caller in the process; -1 until one succeeded.
int g_powerPointVersion = -1;


// Calls visit with each presentation of a running PowerPoint; false when none runs.
template <class Visit>
bool ForEachOpenPresentation(Visit&& visit)
{
    KXLoggingOff quiet;
    KXPptApplication running;
    if (!running.GetInstance())
        return false;
    KXPptPresentations presentations = running.GetPresentations();
    if (!presentations.IsOk())
        return false;
    // Walks from the last item to the first because a visitor may close the presentation it gets,
    // which would shift the indexes after it. The collection counts from 1.
    for (long i = presentations.GetCount(); i >= 1; --i) {
        KXPptPresentation presentation = presentations.Item(i);
        if (visit(presentation))
            break;
    }
    return true;
}

} // namespace

int kxParseOfficeMajorVersion(const wxString& version)
{
    long major = 0;
    // "12.0" gives 12 and "16" gives 16, as BeforeFirst returns the whole text when there is no
    // dot; "x.1", "-1.0" and "1001" give -1.
    if (version.empty() || !version.BeforeFirst('.').ToLong(&major, 10) || major < 0 || major > 1000)
        return -1;
    return static_cast<int>(major);
}

int kxDetectPowerPointVersion(wxWindow* parent)
{
    if (g_powerPointVersion >= 0)
        return g_powerPointVersion;
    wxBusyInfo busy(_("Detecting Microsoft PowerPoint..."), parent);
    KXLoggingOff quiet;
    KXPptApplication app;
    if (!app.CreateInstance() || !app.IsOk())
        return g_powerPointVersion;
    const int major = kxParseOfficeMajorVersion(app.GetVersion());
    if (major >= 0)
        g_powerPointVersion = major;
    // Only the reference is let go: PowerPoint is never told to quit.
    return g_powerPointVersion;
}

bool kxIsPresentationOpen(const wxString& path)
{
    bool open = false;
    ForEachOpenPresentation([&](KXPptPresentation& presentation) {
        open = presentation.GetFullName() == path;
        // True ends the walk at the first match, so open keeps that answer and is not overwritten
        // by the next presentation.
        return open;
    });
    return open;
}

bool kxCloseOpenPresentation(const wxString& path)
{
    return ForEachOpenPresentation([&](KXPptPresentation& presentation) {
        if (presentation.GetFullName() == path)
            presentation.Close();
        // False keeps the walk going, so further presentations of the same name are closed too.
        // The result therefore says that PowerPoint runs, not that something was closed.
        return false;
    });
}

CKXPptAutomation::CKXPptAutomation() = default;

CKXPptAutomation::~CKXPptAutomation()
{
    ClosePresentation();
}

bool CKXPptAutomation::Start()
{
    kxInstallPresentationPainters();
    if (!m_app.CreateInstance())
        return false;
    if (m_app.IsOk() && GetVersion() < 12)
        m_app.SetVisible(kxMSO_FALSE);
    return m_app.IsOk();
}

int CKXPptAutomation::GetVersion()
{
    if (m_version < 0 && m_app.IsOk())
        m_version = kxParseOfficeMajorVersion(m_app.GetVersion());
    return m_version;
}

bool CKXPptAutomation::NewPresentation(const wxString& templatePath)
{
    KXPptPresentations presentations = m_app.GetPresentations();
    if (!presentations.IsOk())
        return false;
    m_presentation = presentations.Add(kxMSO_FALSE);
    if (!m_presentation.IsOk())
        return false;
    if (!templatePath.empty())
        m_presentation.ApplyTemplate(templatePath);
    return true;
}

KXPptSlide CKXPptAutomation::AddSlide(long layout)
{
    KXPptSlides slides = m_presentation.GetSlides();
    if (!slides.IsOk())
        return KXPptSlide();
    // Slides count from 1, so the count plus one appends: with three slides the new one becomes
    // the fourth.
    return slides.Add(slides.GetCount() + 1, layout);
}

bool CKXPptAutomation::SetSlideSize(double width, double height)
{
    KXPptPageSetup setup = m_presentation.GetPageSetup();
    return setup.IsOk() && setup.SetSlideWidth(width) && setup.SetSlideHeight(height);
}

bool CKXPptAutomation::GetSlideSize(double& width, double& height)
{
    KXPptPageSetup setup = m_presentation.GetPageSetup();
    if (!setup.IsOk())
        return false;
    width = setup.GetSlideWidth();
    height = setup.GetSlideHeight();
    return true;
}

void CKXPptAutomation::ClosePresentation()
{
    if (m_presentation.IsOk())
        m_presentation.Close();
    // An empty wrapper takes the place of the closed presentation, so a second call, such as the
    // destructor's after an explicit close, finds nothing to close.
    m_presentation = KXPptPresentation();
}

void CKXPptAutomation::SaveAs(const wxString& path)
{
    // An extension in capitals is the same format: the binary one would be refused.
    m_presentation.SaveAs(path, GetVersion() >= 12 && kxGetFileExt(path).Lower() == "pptx" ? 24 : 1);
}
