/*
 * Builds a vertical strip of icon buttons and returns the sizer together with a pointer to each
 * button. The helper appends to the sizer as it creates, so the order of the calls is the order on
 * screen.
 */
#include "editors/interaction/kxlistbuttons.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include "widgets/kxprogramicons.h"

namespace {

// Gives the button both icon states, with standIn passed along for each, and sets name as its
// window name, independent of the translated tip.
wxBitmapButton* ListButton(wxWindow* parent, wxBoxSizer* column, const char* icon, const wxArtID& standIn,
                           const wxString& tip, const char* name)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, kxProgramIcon(icon, false, standIn), wxDefaultPosition,
                                      wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, name);
    button->SetBitmapDisabled(kxProgramIcon(icon, true, standIn));
    button->SetToolTip(tip);
    column->Add(button, 0, wxALL, 2);
    return button;
}

} // namespace

KXListButtonColumn kxCreateListButtonColumn(wxWindow* parent)
{
    KXListButtonColumn column;
    column.sizer = new wxBoxSizer(wxVERTICAL);
    column.sizer->AddStretchSpacer();
    column.up = ListButton(parent, column.sizer, "up", wxART_GO_UP, _("Move up"), "moveup");
    column.add = ListButton(parent, column.sizer, "edit_add", wxART_PLUS, _("Add"), "add");
    column.edit = ListButton(parent, column.sizer, "pencil", wxART_EDIT, _("Edit"), "edit");
    // A sizer reserves no room for a hidden window, so Add and Remove close up.
    column.edit->Hide();
    column.remove = ListButton(parent, column.sizer, "edit_remove", wxART_MINUS, _("Remove"), "remove");
    column.down = ListButton(parent, column.sizer, "down", wxART_GO_DOWN, _("Move down"), "movedown");
    column.sizer->AddStretchSpacer();
    return column;
}
