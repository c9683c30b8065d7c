#include "editors/interaction/kxlistbuttons.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"

namespace {

// The program's icon file of that name and state, or a stock stand-in when it has none.
wxBitmap ListIcon(const char* name, bool disabled, const wxArtID& standIn)
{
    const wxString path =
        KXConfig::Get()->GetIconFile(wxString(name) + (disabled ? "_16_d.png" : "_16.png"));
    wxBitmap icon;
    if (wxFileExists(path)) {
        wxLogNull quiet;
        icon.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (icon.IsOk())
        return icon;
    if (disabled)
        return ListIcon(name, false, standIn).ConvertToDisabled();
    return wxArtProvider::GetBitmap(standIn, wxART_BUTTON, wxSize(16, 16));
}

wxBitmapButton* ListButton(wxWindow* parent, wxBoxSizer* column, const char* icon, const wxArtID& standIn,
                           const wxString& tip, const char* name)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, ListIcon(icon, false, standIn), wxDefaultPosition,
                                      wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, name);
    button->SetBitmapDisabled(ListIcon(icon, true, standIn));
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
    column.edit->Hide();
    column.remove = ListButton(parent, column.sizer, "edit_remove", wxART_MINUS, _("Remove"), "remove");
    column.down = ListButton(parent, column.sizer, "down", wxART_GO_DOWN, _("Move down"), "movedown");
    column.sizer->AddStretchSpacer();
    return column;
}
