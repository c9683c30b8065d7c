/*
 * Puts the document's questions to the user as toolkit dialogs and hands the answers back as plain
 * values; a cancelled path, password or file question gives an empty string, false or an empty
 * list. Two windows outlast the call that opens them and are held by the object: the progress
 * dialog, stepped until EndTaskProgress, and the busy window, up until HideBusyWindow. The folder
 * where choosers start comes from a function handed over once in kxSetUpFileChoosers.
 */
#include "app/kxdialogdocumentui.h"

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textdlg.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kestrixdoc.h"
#include "widgets/kxdialogfit.h"

namespace {

// The toolkit asks about overwriting before the path is returned, so callers get a name the user
// has already confirmed.
wxString AskFile(wxWindow* parent, const wxString& title, const wxString& proposed = wxString())
{
    const wxFileName name(proposed);
    wxFileDialog dialog(parent, title, name.GetPath(), name.GetFullName(), kxProjectFileWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// Tries the active project's folder, then the "project.location" setting, then the configuration's
// default folder. A project without a file name yet falls through to the setting, and without a
// configuration the result is empty.
wxString ChooserStartFolder()
{
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    if (auto* project = docs ? wxDynamicCast(docs->GetCurrentDocument(), CKestrixDoc) : nullptr)
        if (const wxString path = project->GetFilename(); !path.empty())
            return wxFileName(path).GetPath();
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* settings = config ? config->GetConfigTable() : nullptr;
    const wxString fallback = config ? config->GetDefaultProjectFolder() : wxString();
    return settings ? settings->GetString("project.location", fallback) : fallback;
}

} // namespace

void kxSetUpFileChoosers()
{
    kxCentreFileChoosersOnParent(&ChooserStartFolder);
}

KXDialogDocumentUI::KXDialogDocumentUI() = default;
KXDialogDocumentUI::~KXDialogDocumentUI() = default;

void KXDialogDocumentUI::BeginTaskProgress(const wxString& message, wxWindow* parent)
{
    // The range of 100 makes the values of StepTaskProgress percentages; with wxPD_AUTO_HIDE the
    // dialog hides itself on reaching 100.
    m_taskProgress = std::make_unique<wxProgressDialog>(
        "Pellora", message, 100, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    m_taskProgress->CentreOnScreen();
    m_taskProgress->Update(0, wxString());
    m_taskProgress->Show();
    m_taskProgress->SetFocus();
}

bool KXDialogDocumentUI::StepTaskProgress(int value, const wxString& message)
{
    // False once the user has aborted. Without a progress dialog the answer is true, so a task
    // that shows none runs on.
    return !m_taskProgress || m_taskProgress->Update(value, message);
}

void KXDialogDocumentUI::EndTaskProgress()
{
    m_taskProgress.reset();
}

int KXDialogDocumentUI::AskWithCheckBox(const wxString& text, const wxString& check, bool& checked, wxWindow* parent)
{
    wxRichMessageDialog dialog(parent, text, "Pellora", wxYES_NO);
    dialog.ShowCheckBox(check, checked);
    const int answer = dialog.ShowModal();
    // Read whatever the answer was, so a No also carries the box's new state back to the caller.
    checked = dialog.IsCheckBoxChecked();
    return answer == wxID_YES ? wxID_YES : wxID_NO;
}

int KXDialogDocumentUI::Message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    // The result is one of wxMessageBox's values, such as wxYES, not the wxID_YES that
    // AskWithCheckBox returns.
    return wxMessageBox(text, caption.empty() ? wxString(wxMessageBoxCaptionStr) : caption, style, parent);
}

bool KXDialogDocumentUI::AskPassword(const wxString& message, wxWindow* parent, wxString& password)
{
    wxPasswordEntryDialog dialog(parent, message, wxGetPasswordFromUserPromptStr, wxString(),
                                 wxOK | wxCANCEL | wxCENTRE);
    // On cancel the caller's password stays untouched; the return value is what tells a cancel
    // from an empty password.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    password = dialog.GetValue();
    return true;
}

wxString KXDialogDocumentUI::AskSaveAsPath(wxWindow* parent, const wxString& proposed)
{
    return AskFile(parent, _("Save as"), proposed);
}

wxString KXDialogDocumentUI::AskRecoveryPath(wxWindow* parent)
{
    return AskFile(parent, _("File Path"));
}

wxArrayString KXDialogDocumentUI::AskProjectFiles(wxWindow* parent, const wxString& folder)
{
    wxFileDialog dialog(parent, _("Select Projects"), folder, wxString(), kxProjectFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    dialog.Centre();
    wxArrayString paths;
    if (dialog.ShowModal() == wxID_OK)
        dialog.GetPaths(paths);
    return paths;
}

void KXDialogDocumentUI::ShowBusyWindow(const wxString& text, wxWindow* parent)
{
    // Takes the old window down first; assignment alone would build the new one while the old was
    // still up.
    m_busy.reset();
    m_busy = std::make_unique<wxBusyInfo>(text, parent);
}

void KXDialogDocumentUI::HideBusyWindow()
{
    m_busy.reset();
}
