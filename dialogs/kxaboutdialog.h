// The about box: the product's name, version, release date and web pages on one tab, and
// the credits page read from "credits.html" in the program folder on the other. GUI thread
// only.
#pragma once

#include <wx/dialog.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;

class CKXAboutDialog : public wxDialog
{
public:
    CKXAboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxSize(520, 360), long style = wxDEFAULT_DIALOG_STYLE,
                   const wxString& name = wxDialogNameStr);
    ~CKXAboutDialog() override;

    // The page of "credits.html" in folder, trimmed at its end; the "not found" page when the
    // file is missing, 30000 bytes or larger, not UTF-8 or blank.
    static wxString ReadCredits(const wxString& folder);
    // Only web and mail addresses leave the program: a credits page is a file anybody can
    // edit, and other schemes could start local programs or open local files.
    static bool IsOpenableLink(const wxString& address);

    wxHtmlWindow* GetCreditsWindow() const { return m_credits; }

private:
    void OnLinkClicked(wxHtmlLinkEvent& event);

    wxHtmlWindow* m_credits = nullptr;
};
