// A modal message with an art-provider icon, buttons with free labels and an optional check
// box. ShowModal returns the clicked button's index, -1 when the window was closed; the check
// box state is read afterwards. Nothing is stored.
#pragma once

#include <wx/artprov.h>
#include <wx/dialog.h>

#include <vector>

class wxCheckBox;

class CKXMessageBox : public wxDialog
{
public:
    static constexpr int kFirstButtonId = 15999;

    // An empty checkLabel means no check box.
    CKXMessageBox(const wxArrayString& buttonLabels, const wxString& message, const wxString& caption,
                  wxWindow* parent, const wxArtID& artId, bool checkValue = false,
                  const wxString& checkLabel = wxString());
    ~CKXMessageBox() override;

    bool IsCheckBoxChecked() const;

private:
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    std::vector<int> m_buttonIds;
    wxCheckBox* m_checkBox = nullptr;
};

// The question after an error of a running export: the message with "\nWould you like to
// continue?", Yes and No, and "Do not show this message again.". 0 go on, 1 go on and ask
// no more, 2 stop.
int kxAskToContinueExport(const wxString& message, const wxString& caption, wxWindow* parent);
