#include "widgets/kxspinctrl.h"

#include <algorithm>

wxSpinCtrl* kxCreateSpinCtrl(wxWindow* parent, int min, int max, int initial, int minWidth, const wxString& name)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min,
                                max, initial, name);
    spin->SetMinSize(wxSize(std::max(minWidth, spin->GetBestSize().x), -1));
    return spin;
}
