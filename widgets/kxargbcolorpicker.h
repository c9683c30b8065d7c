// A colour with opacity as one ARGB value: the colour button beside an opacity slider and a
// spin control kept in step. Every user change is reported with a queued CKXARGBColorEvent.
#pragma once

#include <wx/event.h>
#include <wx/panel.h>

#include <cstdint>

class wxColourPicker;
class wxSlider;
class wxSpinCtrl;

class CKXARGBColorEvent : public wxCommandEvent
{
public:
    explicit CKXARGBColorEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
    wxEvent* Clone() const override { return new CKXARGBColorEvent(*this); }

    std::uint32_t argb = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXARGBColorEvent);
};

wxDECLARE_EVENT(kxEVT_ARGB_COLOR_CHANGED, CKXARGBColorEvent);

class CKXARGBColorPicker : public wxPanel
{
public:
    CKXARGBColorPicker(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXARGBColorPicker() override;

    std::uint32_t GetARGB() const;
    // Sends no event.
    void SetARGB(std::uint32_t argb);

    wxColourPicker* GetColourButton() const { return colourButton; }
    wxSlider* GetOpacitySlider() const { return opacitySlider; }
    wxSpinCtrl* GetOpacitySpin() const { return opacitySpin; }

private:
    void PostChange();
    void OnColour(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnSpin(wxCommandEvent& event);

    wxColourPicker* colourButton = nullptr;
    wxSlider* opacitySlider = nullptr;
    wxSpinCtrl* opacitySpin = nullptr;
};
