#include "export/documents/kximagesgenerator.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxfileutils.h"
#include "graphics/context/kxfreeimage.h"
#include "export/html5/kxpngoptimizer.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

CKXImagesGenerator::CKXImagesGenerator(CKXProject* project) : m_project(project) {}

CKXImagesGenerator::~CKXImagesGenerator() = default;

bool CKXImagesGenerator::SetOptions(wxJSONValue options)
{
    if (!options.HasMember("output.location"))
        return false;
    m_outputLocation = options.ItemAt("output.location").AsString();
    m_options.Read(options);
    return true;
}

wxString CKXImagesGenerator::GetSCORMPackagePath() const
{
    if (!m_project)
        return wxString();
    wxFileName package = wxFileName::DirName(m_outputLocation);
    package.AppendDir("SCORM_PACKAGE");
    package.SetName(kxGetFileBaseName(m_project->GetFilePath()));
    package.SetExt("zip");
    return package.GetFullPath();
}

bool CKXImagesGenerator::UpdateProgress(int value, const wxString& text)
{
    return !m_progress || m_progress->UpdateProgress(value, text);
}

int CKXImagesGenerator::Run(CKXProgressManager* progress)
{
    m_progress = progress;
    UpdateProgress(0, wxString());
    if (m_options.generateScorm && !InitSCORMPackage())
        return -1;
    kxRefreshSlideTimes(m_project);
    m_projectSlideRenderers.Create(m_project);
    bool ok = ExportSlides();
    m_projectSlideRenderers.Clear();
    if (ok && !UpdateProgress(100, wxString())) {
        ok = false;
        m_errorMessage.clear();
    }
    if (!ok) {
        // The pictures written stay; a begun package is dropped without a zip.
        m_scorm.reset();
        return -1;
    }
    return !m_options.generateScorm || FinalizeSCORMPackage() ? 0 : -1;
}

bool CKXImagesGenerator::InitSCORMPackage()
{
    m_scorm = std::make_unique<CKXDocumentScorm>();
    if (m_scorm->Begin(m_project, m_options.scormOptions, _("Images"), GetSCORMPackagePath(), m_errorMessage))
        return true;
    m_scorm.reset();
    return false;
}

bool CKXImagesGenerator::FinalizeSCORMPackage()
{
    if (!m_scorm)
        return true;
    const bool ok = m_scorm->End(m_errorMessage);
    m_scorm.reset();
    return ok;
}

bool CKXImagesGenerator::ExportSlides()
{
    if (!m_project) {
        m_errorMessage = "Project is not ready!";
        return false;
    }
    if (!wxDirExists(m_outputLocation)) {
        bool made;
        {
            wxLogNull quiet;
            made = !m_outputLocation.empty() &&
                   wxFileName::Mkdir(m_outputLocation, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        }
        if (!made) {
            m_errorMessage = _("Could not create output directory.");
            return false;
        }
    }
    if (m_options.LoadsOptimizer()) {
        m_optimizer = std::make_unique<CKXPNGOptimizer>(m_optimizerFolder);
        m_optimizer->Load();
    }
    int n = 0;
    {
        wxCriticalSectionLocker lock(m_project->GetLock());
        n = m_project->GetSlideCount();
    }
    for (int i = 0; i < n; ++i) {
        if (!UpdateProgress(100 * i / n, wxString::Format(_("Writing slide %d..."), i + 1))) {
            m_errorMessage.clear();
            return false;
        }
        CKXSlide* slide = m_project->GetSlide(i);
        if (slide && !ExportSlide(slide, i))
            return false;
    }
    return true;
}

bool CKXImagesGenerator::ExportSlide(CKXSlide* slide, int index)
{
    const std::shared_ptr<fipImage> image =
        kxRenderDocumentSlide(slide, m_projectSlideRenderers.Items(), m_options, index + 1,
                              _("Could not save as 256 colors image."), m_errorMessage);
    if (!image)
        return false;
    const wxString fileName =
        _("Slide") + wxString::Format("_%d", index + 1) + (m_options.IsJPEG() ? ".jpg" : ".png");
    const wxString path = wxFileName(m_outputLocation, fileName).GetFullPath();
    if (!kxSaveDocumentImage(*image, path, m_options)) {
        m_errorMessage = wxString::Format(_("Couldn't write to: [%s]"), path);
        return false;
    }
    if (m_optimizer && m_options.Optimizes() && m_options.pngOptLevel != 0 && m_optimizer->IsReady()) {
        if (m_progress)
            m_progress->UpdateStatus(wxString::Format("Optimizing [%s]...", fileName));
        m_optimizer->Optimize(path, m_options.pngOptLevel);
    }
    if (CKXScormPackage* package = m_scorm ? m_scorm->Package() : nullptr) {
        if (!package->AddFileItem(path, "Images/" + kxAsciiName(fileName), slide->GetName(), "asset", "org_1", false))
            wxLogError("%s", package->GetLastError());
    }
    return true;
}
