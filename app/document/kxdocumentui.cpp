/*
 * Answers the document's questions with plain wxWidgets dialogs and holds the one KXDocumentUI
 * they are asked through. kxGetDocumentUI returns the installed object, making a default one when
 * there is none, and kxSetDocumentUI replaces it. A task's progress runs from BeginTaskProgress
 * through StepTaskProgress to EndTaskProgress, which share one dialog kept between the calls. The
 * file and password questions keep no state and report a cancel as an empty result or false.
 */
#include "app/document/kxdocumentui.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textdlg.h>

namespace {

std::unique_ptr<KXDocumentUI>& Installed()
{
    static std::unique_ptr<KXDocumentUI> ui;
    return ui;
}

wxString AskFile(wxWindow* parent, const wxString& title)
{
    wxFileDialog dialog(parent, title, wxString(), wxString(), kxProjectFileWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

} // namespace

KXDocumentUI::KXDocumentUI() = default;
KXDocumentUI::~KXDocumentUI() = default;

void KXDocumentUI::BeginTaskProgress(const wxString& message, wxWindow* parent)
{
    m_taskProgress = std::make_unique<wxProgressDialog>(
        "Pellora", message, 100, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    m_taskProgress->CentreOnScreen();
    m_taskProgress->Update(0, wxString());
    m_taskProgress->Show();
    m_taskProgress->SetFocus();
}

bool KXDocumentUI::StepTaskProgress(int value, const wxString& message)
{
    // Without an open dialog the answer is true, so a polling caller carries on; false means that
    // the user pressed the abort button.
    return !m_taskProgress || m_taskProgress->Update(value, message);
}

void KXDocumentUI::EndTaskProgress()
{
    m_taskProgress.reset();
}

int KXDocumentUI::AskWithCheckBox(const wxString& text, const wxString& check, bool& checked, wxWindow* parent)
{
    wxRichMessageDialog dialog(parent, text, "Pellora", wxYES_NO);
    dialog.ShowCheckBox(check, checked);
    const int answer = dialog.ShowModal();
    checked = dialog.IsCheckBoxChecked();
    // Any answer but Yes counts as No. The state of the box is handed back with either.
    return answer == wxID_YES ? wxID_YES : wxID_NO;
}

int KXDocumentUI::Message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return wxMessageBox(text, caption.empty() ? wxString(wxMessageBoxCaptionStr) : caption, style, parent);
}

bool KXDocumentUI::AskPassword(const wxString& message, wxWindow* parent, wxString& password)
{
    wxPasswordEntryDialog dialog(parent, message, wxGetPasswordFromUserPromptStr, wxString(),
                                 wxOK | wxCANCEL | wxCENTRE);
    // On cancel the caller's password is left as it was; an empty entry confirmed with OK still
    // returns true.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetValue();
    return true;
}

wxString KXDocumentUI::AskSaveAsPath(wxWindow* parent)
{
    return AskFile(parent, _("Save as"));
}

wxString KXDocumentUI::AskRecoveryPath(wxWindow* parent)
{
    return AskFile(parent, _("File Path"));
}

wxArrayString KXDocumentUI::AskProjectFiles(wxWindow* parent, const wxString& folder)
{
    wxFileDialog dialog(parent, _("Select Projects"), folder, wxString(), kxProjectFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    dialog.Centre();
    wxArrayString paths;
    if (dialog.ShowModal() == wxID_OK)
        dialog.GetPaths(paths);
    return paths;
}

KXDocumentUI& kxGetDocumentUI()
{
    auto& ui = Installed();
    if (!ui)
        ui = std::make_unique<KXDocumentUI>();
    return *ui;
}

void kxSetDocumentUI(std::unique_ptr<KXDocumentUI> ui)
{
    // Destroys the previous object, so a reference from kxGetDocumentUI must not be kept across
    // this call. After a null, the next kxGetDocumentUI makes a default one again.
    Installed() = std::move(ui);
}

wxString kxProjectFileWildcard()
{
    return wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj");
}
