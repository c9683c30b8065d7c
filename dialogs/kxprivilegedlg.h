// The start-up notice that capturing may fail without administrator rights on a system with
// user account control, with the way to start the program elevated and a box to turn the
// notice off for good. GUI thread only.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;

class CKXPrivilegeDlg : public wxDialog
{
public:
    CKXPrivilegeDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CKXPrivilegeDlg() override;

    bool GetDontShowAgain() const;

private:
    wxCheckBox* m_dontShowAgain = nullptr;
};

// Start-up asks: only with account control on, without elevation, and when the author has
// asked for the notice ("ui.showelevatemessage", false when missing).
bool kxIsPrivilegeNoticeDue(bool uacEnabled, bool elevated);
// Shows the notice modally and keeps it for the next start unless its box was ticked,
// however it was closed.
void kxShowPrivilegeNotice();
