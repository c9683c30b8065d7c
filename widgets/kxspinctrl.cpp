/*
 * Creates spin controls whose minimum width is the larger of the width asked for and their own
 * best width: 60 asked, 110 best, gives 110.
 */
#include "widgets/kxspinctrl.h"

#include <algorithm>

void kxSetSpinMinWidth(wxSpinCtrl* spin, int minWidth)
{
    spin->SetMinSize(wxSize(std::max(minWidth, spin->GetBestSize().x), spin->GetMinSize().y));
}

wxSpinCtrl* kxCreateSpinCtrl(wxWindow* parent, int min, int max, int initial, int minWidth, const wxString& name)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min,
                                max, initial, name);
    kxSetSpinMinWidth(spin, minWidth);
    return spin;
}
