// The main frame begins and ends every capture: it makes the project file that receives the
// captured slides, starts the capture manager, and at the stop turns the capture project
// into a new document or throws it away.
#include "app/mainframe.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "document/kestrixdoc.h"
#include "app/kxcapturepopup.h"
#include "widgets/kxbusyinfo.h"
#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureplayback.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxcaptureprojectdlg.h"
#include "capture/profiles/kxselectcapprofiledlg.h"
#include "capture/kxcapturesettings.h"
#include "common/kxproduct.h"
#include "core/kxfileutils.h"
#include "dialogs/kxpresetsizedlg.h"
#include "model/project/kxproject.h"

bool CKXMainFrame::StartCapture(const KXCaptureSettings& settings)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    if (manager->GetState() != kxCAPSTATE_IDLE) {
        wxLogMessage("The capture process is already running");
        return false;
    }
    // A replay takes mouse and keyboard away from the user: only when the user agrees.
    if (settings.autocap == 2 && !KXCapturePlayback::ConfirmReplay(this))
        return false;
    KXCaptureSettings copy(settings);
    wxString path = copy.projectPath;
    wxString name = copy.projectName;
    // Slides captured into an open project go through a file of their own.
    if (m_captureMode == 2 || path.empty()) {
        path = kxCreateTempFileName("lwproj");
        if (!path.empty() && wxFileName::FileExists(path))
            wxRemoveFile(path);
    }
    if (name.empty())
        name = wxFileName(path).GetName();

    auto project = std::make_unique<CKXProject>();
    const int result = copy.autocap == 2 ? project->Open(path, wxString())
                                         : project->Create(path, true, name, wxString());
    if (result != 0) {
        BringToFront();
        wxLogError(_("Could not create project file with specified name: %s"), path);
        return false;
    }
    if (copy.autocap != 2)
        project->SetSize(copy.rect.width, copy.rect.height);
    copy.project = project.get();
    if (auto* target = dynamic_cast<CKestrixDoc*>(m_captureTarget.get()); m_captureMode == 2 && target)
        copy.insertProject = target->GetProject();
    copy.projectPath = path;
    copy.projectName = name;

    // The icon stands for the program while the capture runs. Without a tray to put it in,
    // its popup shows at once unless the floating toolbar does: one of them is then the only
    // way to pause or stop with the mouse, and a second would only lie over the capture.
    m_trayIcon = new CTaskBarIcon(this);
    bool started = false;
    {
        KXBusyInfo busy(_("Preparing to capture..."));
        started = manager->Start(copy);
    }
    if (started) {
        m_captureProject = std::move(project);
        const KXAreaManager* areas = manager->GetAreaManager();
        const bool toolbar = areas && areas->GetPanel() && areas->GetPanel()->IsShown();
        if (!wxTaskBarIcon::IsAvailable() && !toolbar)
            m_trayIcon->ShowPopup();
        return true;
    }
    ReleaseTrayIcon();
    project->Close(false);
    project.reset();
    BringToFront();
    wxLogError(_("Could not start capturing. Please restart application.\nIf the problem persists please contact "
                 "us for support."));
    return false;
}

bool CKXMainFrame::StopCapture(bool discard)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    const int state = manager->GetState();
    if (state != kxCAPSTATE_CAPTURING && state != kxCAPSTATE_PAUSED)
        return true;
    ReleaseTrayIcon();
    try {
        bool stopped = false;
        {
            KXBusyInfo busy(discard ? _("Removing captured slides...") : _("Preparing captured slides..."));
            stopped = manager->Stop(discard);
        }
        BringToFront();
        Update();
        if (!stopped) {
            wxLogError(_("Error occurred while stopping"));
            return false;
        }
        std::unique_ptr<CKXProject> project = std::move(m_captureProject);
        if (!project || manager->GetSettings().project != project.get()) {
            wxLogError(_("Invalid project"));
            return false;
        }
        if (discard) {
            const wxString path = project->GetFilePath();
            project->Close(false);
            project.reset();
            if (wxFileName::FileExists(path))
                wxLogWarning(_("Could not remove project file: %s"), path);
            return true;
        }
        if (m_captureMode == 2) {
            auto* target = dynamic_cast<CKestrixDoc*>(m_captureTarget.get());
            m_captureTarget = nullptr;
            // Without its project window the slides have nowhere to go; their file goes.
            if (!target || !target->GetProject()) {
                project->Close(false);
                return true;
            }
            PushStatusText(_("Inserting new captured slides..."), 0);
            target->InsertCapturedSlides(std::move(project), _("Capture Slides"));
            PopStatusText(0);
            return true;
        }
        wxDocument* created = m_docManager ? m_docManager->CreateDocument(wxString(), wxDOC_NEW) : nullptr;
        auto* doc = dynamic_cast<CKestrixDoc*>(created);
        if (!doc) {
            // Saved, not dropped: the captured slides stay in their file.
            project->Close(true);
            wxMessageBox(_("Could not create new document"), kxPRODUCT_NAME, wxOK | wxCENTRE, this);
            return true;
        }
        project->SelectSlide(0, true);
        doc->TakeCaptureProject(std::move(project));
        if (!doc->Save()) {
            wxLogError(_("Could not save captured data to project file"));
            m_docManager->RemoveDocument(doc);
            return false;
        }
        SetToolbarMode(2);
        return true;
    } catch (...) {
        BringToFront();
        return false;
    }
}

void CKXMainFrame::TogglePauseCapture()
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    const int state = manager->GetState();
    if (state == kxCAPSTATE_CAPTURING) {
        manager->TogglePause();
    } else if (state == kxCAPSTATE_PAUSED) {
        // Out of the way of what is captured next; without a tray it stays, being the only
        // way back to the tools.
        if (m_trayIcon && wxTaskBarIcon::IsAvailable())
            m_trayIcon->HidePopup();
        manager->TogglePause();
    }
}

void CKXMainFrame::ReleaseTrayIcon()
{
    if (!m_trayIcon)
        return;
    m_trayIcon->Release();
    m_trayIcon = nullptr;
}

void CKXMainFrame::ShowCaptureProjectDialog(KXCaptureSettings& settings, int mode)
{
    KXCaptureProjectCallbacks callbacks;
    wxWeakRef<CKXMainFrame> frame(this);
    callbacks.start = [frame](KXCaptureSettings& prepared) { return frame && frame->StartCapture(prepared); };
    callbacks.cancel = [frame] {
        if (frame)
            frame->BringToFront();
    };
    callbacks.editPresets = [](wxWindow* parent) {
        CKXPresetSizeDlg editor(parent, wxID_ANY, _("Edit Preset Sizes"), wxDefaultPosition, wxSize(370, 344),
                                wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
        editor.ShowModal();
    };
    auto* dialog = new KXCaptureProjectDlg(this, settings, mode, std::move(callbacks), wxID_ANY,
                                           _("Capture New Project"), wxDefaultPosition, wxSize(550, 390),
                                           wxCAPTION | wxRESIZE_BORDER | wxSTAY_ON_TOP);
    // Shown while the main window still is: a dialog mapped after its owner has gone can be
    // put in the screen's corner by the window manager, whatever position it asks for.
    dialog->ShowDialog();
    Hide();
}

void CKXMainFrame::CaptureIntoProject(CKestrixDoc* document)
{
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project)
        return;
    m_captureTarget = document;
    m_captureMode = 2;
    // The chosen profile is the profile list's own object: what the capture dialog changes
    // stays in it, as the chooser's edits do.
    KXCaptureSettings* settings = nullptr;
    {
        KXSelectCapProfileDlg chooser(this);
        chooser.CentreOnParent();
        // The chooser answers wxOK or wxCANCEL, as its buttons do.
        if (chooser.ShowModal() != wxOK)
            return;
        settings = chooser.GetSelectedProfile();
    }
    if (!settings)
        return;
    settings->projectName = project->GetName();
    settings->projectPath = project->GetFilePath();
    settings->rect = wxRect(0, 0, project->GetWidth(), project->GetHeight());
    if (settings->autocap == 2)
        settings->autocap = 0;
    ShowCaptureProjectDialog(*settings, 2);
}
