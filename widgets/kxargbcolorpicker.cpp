/*
 * Builds a panel that edits one 32-bit ARGB value through a colour button, an opacity slider and a
 * spin control. Red, green and blue are read from the button and alpha from the slider, while the
 * spin control only mirrors the slider. User input first brings slider and spin control into step,
 * and then a queued event carries the combined value to listeners.
 */
#include "widgets/kxargbcolorpicker.h"

#include "widgets/kxcolourpicker.h"
#include "widgets/kxspinctrl.h"

#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxDEFINE_EVENT(kxEVT_ARGB_COLOR_CHANGED, CKXARGBColorEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CKXARGBColorEvent, wxCommandEvent);

CKXARGBColorPicker::CKXARGBColorPicker(wxWindow* parent, int id, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* sizer = new wxFlexGridSizer(3, 0, 0);
    sizer->AddGrowableCol(1);
    sizer->SetFlexibleDirection(wxBOTH);
    sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    auto* colourLabel = new wxStaticText(this, wxID_ANY, _("Color"));
    colourLabel->Wrap(-1);
    sizer->Add(colourLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    colourButton = new wxColourPicker(this, wxID_ANY);
    sizer->Add(colourButton, 0, wxALL, 5);
    // This empty cell fills the third column of the first row; without it the opacity label would
    // move up beside the colour button.
    sizer->Add(0, 0, 1, wxEXPAND, 5);

    auto* opacityLabel = new wxStaticText(this, wxID_ANY, _("Opacity"));
    opacityLabel->Wrap(-1);
    sizer->Add(opacityLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    opacitySlider = new wxSlider(this, wxID_ANY, 255, 0, 255, wxDefaultPosition, wxDefaultSize,
                                 wxSL_HORIZONTAL);
    sizer->Add(opacitySlider, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    opacitySpin = kxCreateSpinCtrl(this, 0, 255, 255, 80);
    sizer->Add(opacitySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    SetSizer(sizer);
    Layout();

    colourButton->Bind(wxEVT_COLOURPICKER_CHANGED, &CKXARGBColorPicker::OnColour, this);
    opacitySlider->Bind(wxEVT_SLIDER, &CKXARGBColorPicker::OnSlider, this);
    opacitySpin->Bind(wxEVT_SPINCTRL, &CKXARGBColorPicker::OnSpin, this);
    // Typed digits arrive as text events and steps as spin events. One change may raise both, so a
    // listener must cope with the same value reported twice.
    opacitySpin->Bind(wxEVT_TEXT, &CKXARGBColorPicker::OnSpin, this);
}

// The child controls outlive this destructor body, since the base class destroys them later;
// unbinding first keeps a late event from reaching a half-destroyed panel.
CKXARGBColorPicker::~CKXARGBColorPicker()
{
    colourButton->Unbind(wxEVT_COLOURPICKER_CHANGED, &CKXARGBColorPicker::OnColour, this);
    opacitySlider->Unbind(wxEVT_SLIDER, &CKXARGBColorPicker::OnSlider, this);
    opacitySpin->Unbind(wxEVT_SPINCTRL, &CKXARGBColorPicker::OnSpin, this);
    opacitySpin->Unbind(wxEVT_TEXT, &CKXARGBColorPicker::OnSpin, this);
}

// The casts come before the shifts because 255 << 24 does not fit a signed int. Opacity 128 with
// colour (255, 0, 16) gives 0x80FF0010.
std::uint32_t CKXARGBColorPicker::GetARGB() const
{
    const wxColour colour = colourButton->GetColour();
    return (static_cast<std::uint32_t>(opacitySlider->GetValue() & 0xFF) << 24) |
           (static_cast<std::uint32_t>(colour.Red()) << 16) |
           (static_cast<std::uint32_t>(colour.Green()) << 8) | colour.Blue();
}

void CKXARGBColorPicker::SetARGB(std::uint32_t argb)
{
    // The button gets the colour fully opaque, as opacity is kept in the slider alone.
    colourButton->SetColour(wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, 255), false);
    const int alpha = static_cast<int>(argb >> 24);
    opacitySlider->SetValue(alpha);
    // SetValue on the spin control sends no text event.
    opacitySpin->SetValue(alpha);
}

void CKXARGBColorPicker::PostChange()
{
    CKXARGBColorEvent event(kxEVT_ARGB_COLOR_CHANGED, GetId());
    event.SetEventObject(this);
    event.argb = GetARGB();
    GetEventHandler()->AddPendingEvent(event);
}

void CKXARGBColorPicker::OnColour(wxCommandEvent&)
{
    PostChange();
}

void CKXARGBColorPicker::OnSlider(wxCommandEvent&)
{
    opacitySpin->SetValue(opacitySlider->GetValue());
    PostChange();
}

void CKXARGBColorPicker::OnSpin(wxCommandEvent&)
{
    // The slider must be set before PostChange, because GetARGB takes alpha from it and would
    // otherwise report the previous opacity.
    opacitySlider->SetValue(opacitySpin->GetValue());
    PostChange();
}
