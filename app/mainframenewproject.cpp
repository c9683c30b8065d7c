// The new-project flow of the main frame: the new-project dialog, then by the kind chosen a
// capture, an import of a presentation, a project of images or a blank project.
#include "app/mainframe.h"

#include <wx/filename.h>
#include <wx/log.h>

#include "capture/kxcaptureprofiles.h"
#include "common/kxproduct.h"
#include "core/kxfileutils.h"
#include "dialogs/kxnewprojectdlg.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "export/office/powerpoint/kxpptimport.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"
#include "model/project/kxslide.h"

namespace {

// A project file the user agreed to replace stays whole until the new project is ready: the
// new one is made beside it under a name of its own and put in its place at the end.
class NewProjectFile
{
public:
    explicit NewProjectFile(const wxString& target) : m_target(target)
    {
        if (wxFileName::FileExists(target))
            m_beside = kxCreateTempFileBeside(target);
    }
    NewProjectFile(const NewProjectFile&) = delete;
    NewProjectFile& operator=(const NewProjectFile&) = delete;
    ~NewProjectFile()
    {
        if (!m_beside.empty() && wxFileName::FileExists(m_beside)) {
            wxLogNull quiet;
            wxRemoveFile(m_beside);
        }
    }

    // Empty when the file beside could not be made.
    wxString CreatePath() const { return wxFileName::FileExists(m_target) ? m_beside : m_target; }
    // Moves the project onto the target once it is ready; true when it is there.
    bool Replace(CKXProject& project)
    {
        if (project.GetFilePath() == m_target)
            return true;
        return project.CopyTo(m_target) == 0;
    }

private:
    wxString m_target;
    wxString m_beside;
};

// A new document the flow could not fill: closed with its window, asking nothing.
void DiscardNewDocument(wxDocument* doc)
{
    doc->Modify(false);
    doc->DeleteAllViews();
}

} // namespace

void CKXMainFrame::OnCreateProject(wxCommandEvent&)
{
    DoNewProject(15);
}

void CKXMainFrame::OnBlankProject(wxCommandEvent&)
{
    DoNewProject(8);
}

void CKXMainFrame::OnNewCapture(wxCommandEvent&)
{
    DoNewProject(1);
}

void CKXMainFrame::DoNewProject(int kinds)
{
    auto dialog = std::make_unique<CKXNewProjectDlg>(this, kinds, wxID_ANY, _("New Project"), wxDefaultPosition,
                                                     wxSize(550, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (dialog->ShowModal() != wxID_OK)
        return;
    const int kind = dialog->GetKind();
    const wxString path = dialog->GetProjectPath();
    const wxString name = dialog->GetProjectName();

    if (kind == kxNEWPROJECT_CAPTURE) {
        m_captureMode = 1;
        KXCaptureSettings* settings = dialog->GetCaptureProfile();
        if (!settings)
            return;
        if (settings->autocap == 2)
            settings->autocap = 0;
        dialog.reset();
        ShowCaptureProjectDialog(*settings, 1);
        return;
    }

    NewProjectFile file(path);
    const wxString createPath = file.CreatePath();
    auto project = std::make_unique<CKXProject>();
    if (kind == kxNEWPROJECT_POWERPOINT) {
        if (createPath.empty()) {
            kxGetDocumentUI().Message(_("Could not create the file with specified name!"), kxPRODUCT_NAME,
                                      wxOK | wxCENTRE, this);
            return;
        }
        if (project->Create(createPath, true, name, wxString()) != 0)
            return;
        if (!kxImportPowerPoint(this, dialog->GetPresentationPath(), project.get(), 1, 0, nullptr, nullptr))
            return;
        project->SelectSlide(0, true);
        auto* doc = dynamic_cast<CKestrixDoc*>(m_docManager ? m_docManager->CreateDocument(wxString(), wxDOC_NEW)
                                                            : nullptr);
        if (!doc) {
            kxGetDocumentUI().Message(_("Can not create new project"), kxPRODUCT_NAME, wxOK | wxCENTRE, this);
            return;
        }
        if (!file.Replace(*project)) {
            DiscardNewDocument(doc);
            return;
        }
        doc->TakeCaptureProject(std::move(project));
        if (!doc->Save()) {
            m_docManager->RemoveDocument(doc);
            return;
        }
        if (wxView* view = doc->GetFirstView())
            view->OnChangeFilename();
        SetToolbarMode(2);
        return;
    }

    if (createPath.empty() || project->Create(createPath, true, name, wxString()) != 0) {
        wxLogError(_("Could not create project file with specified name: %s"), path);
        return;
    }
    const wxSize size = dialog->GetProjectSize();
    project->SetSize(size.x, size.y);
    auto* doc =
        dynamic_cast<CKestrixDoc*>(m_docManager ? m_docManager->CreateDocument(wxString(), wxDOC_NEW) : nullptr);
    if (!doc || !file.Replace(*project)) {
        if (doc)
            DiscardNewDocument(doc);
        kxGetDocumentUI().Message(_("Could not create new project!"), kxPRODUCT_NAME, wxOK | wxCENTRE, this);
        return;
    }
    if (kind == kxNEWPROJECT_BLANK) {
        KXSlideDefaults defaults;
        kxGetSlideDefaults(defaults);
        for (int i = dialog->GetBlankSlideCount(); i > 0; --i) {
            auto* slide = new CKXSlide;
            slide->ApplyDefaults(defaults);
            if (project->AddSlide(slide, -1) != 0)
                delete slide;
        }
        project->SelectSlide(0, true);
        doc->TakeCaptureProject(std::move(project));
    } else {
        doc->TakeCaptureProject(std::move(project));
        dialog->InsertImages(doc);
        if (wxCommandProcessor* history = doc->GetCommandProcessor())
            history->ClearCommands();
    }
    SetToolbarMode(2);
}
