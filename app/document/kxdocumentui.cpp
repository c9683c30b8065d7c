#include "app/document/kxdocumentui.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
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

int KXDocumentUI::Message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return wxMessageBox(text, caption.empty() ? wxString(wxMessageBoxCaptionStr) : caption, style, parent);
}

bool KXDocumentUI::AskPassword(const wxString& message, wxWindow* parent, wxString& password)
{
    wxPasswordEntryDialog dialog(parent, message, wxGetPasswordFromUserPromptStr, wxString(),
                                 wxOK | wxCANCEL | wxCENTRE);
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
    Installed() = std::move(ui);
}

wxString kxProjectFileWildcard()
{
    return wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj");
}
