/*
 * Builds the message dialog in its constructor and reports the choice as a position in the label
 * array. Each label gets the next id from kFirstButtonId, and m_buttonIds keeps these ids in label
 * order, so a click handler can turn an id back into an index and end the modal loop with it. The
 * controls live as long as the dialog object, which is why the check box can still be read after
 * ShowModal has returned.
 */
#include "widgets/kxmessagebox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

CKXMessageBox::CKXMessageBox(const wxArrayString& buttonLabels, const wxString& message,
                             const wxString& caption, wxWindow* parent, const wxArtID& artId,
                             bool checkValue, const wxString& checkLabel)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap bitmap = wxArtProvider::GetBitmap(artId, wxART_OTHER);
    auto* icon = new wxStaticBitmap(this, wxID_ANY, bitmap);
    // Only a valid bitmap has a size to reserve; without one the icon control keeps its default
    // minimum.
    if (bitmap.IsOk())
        icon->SetMinSize(bitmap.GetSize());
    top->Add(icon, 0, wxALL, 5);
    top->Add(10, 0);
    top->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(top, 1, wxALL, 5);

    if (!checkLabel.empty())
    {
        m_checkBox = new wxCheckBox(this, wxID_ANY, checkLabel);
        m_checkBox->SetValue(checkValue);
        sizer->Add(m_checkBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < buttonLabels.size(); ++i)
    {
        const int id = kFirstButtonId + static_cast<int>(i);
        m_buttonIds.push_back(id);
        buttons->Add(new wxButton(this, id, buttonLabels[i]), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);

    SetSizer(sizer);
    Layout();
    Fit();
    Centre(wxBOTH);

    // Binding id by id keeps button events of other controls away from OnButton; the destructor
    // unbinds with the same arguments.
    for (const int id : m_buttonIds)
        Bind(wxEVT_BUTTON, &CKXMessageBox::OnButton, this, id);
    Bind(wxEVT_CLOSE_WINDOW, &CKXMessageBox::OnClose, this);
}

CKXMessageBox::~CKXMessageBox()
{
    for (const int id : m_buttonIds)
        Unbind(wxEVT_BUTTON, &CKXMessageBox::OnButton, this, id);
    Unbind(wxEVT_CLOSE_WINDOW, &CKXMessageBox::OnClose, this);
}

// False as well when the dialog was made without a check label, since m_checkBox is then null.
bool CKXMessageBox::IsCheckBoxChecked() const
{
    return m_checkBox && m_checkBox->GetValue();
}

void CKXMessageBox::OnButton(wxCommandEvent& event)
{
    // The third button has id 16001, sits at position 2 and so ends the dialog with 2.
    const auto it = std::find(m_buttonIds.begin(), m_buttonIds.end(), event.GetId());
    if (it != m_buttonIds.end())
        EndModal(static_cast<int>(it - m_buttonIds.begin()));
}

void CKXMessageBox::OnClose(wxCloseEvent& event)
{
    // EndModal may only be called while a modal loop runs; -1 can't collide with a button index.
    if (IsModal())
        EndModal(-1);
    event.Skip();
}

int kxAskToContinueExport(const wxString& message, const wxString& caption, wxWindow* parent)
{
    wxArrayString buttons;
    buttons.Add(_("Yes"));
    buttons.Add(_("No"));
    CKXMessageBox box(buttons, message, caption, parent, wxART_QUESTION, false, _("Do not show this message again."));
    const int answer = box.ShowModal();
    // Index 1 is the No button and gives 2 whatever the check box says; Yes gives 1 with the box
    // ticked, else 0.
    return answer == 1 ? 2 : box.IsCheckBoxChecked() ? 1 : 0;
}
