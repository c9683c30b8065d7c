// Gradient stop editor: a bar over a checker pattern with one marker per stop, where the user
// selects, drags and adds stops. Stops stay in the panel's own (unsorted) order; the drawing
// layer sorts them when it builds the brush. Positions are thousandths of the bar, colours ARGB.
#pragma once

#include "graphics/context/contextbase.h"

#include <wx/event.h>
#include <wx/panel.h>

#include <cstdint>
#include <memory>
#include <vector>

class CKXGradientColorEvent : public wxCommandEvent
{
public:
    explicit CKXGradientColorEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
    wxEvent* Clone() const override { return new CKXGradientColorEvent(*this); }

    std::vector<int> positions;
    std::vector<std::uint32_t> colours;
    int count = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGradientColorEvent);
};

wxDECLARE_EVENT(kxEVT_GRADIENT_COLOR_CHANGED, CKXGradientColorEvent);

struct KXGradientPanelState
{
    CKXGraphicsBitmap buffer;
    CKXGraphicsBrush checkerBrush;
    int margin = 8;
    wxPoint dragAnchor{-1, -1};
    int dragStartPosition = 0;
    int selection = -1;
};

class CKXGradientPanel : public wxPanel
{
public:
    CKXGradientPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXGradientPanel() override;

    void SetStops(const int* positions, const std::uint32_t* colours, int count);
    // The panel's own arrays; they stay owned by it and change with it.
    void GetStops(const int** positions, const std::uint32_t** colours, int* count) const;
    int GetStopCount() const { return count; }
    int GetSelection() const { return state->selection; }
    void GetStopPosition(int index, int* position) const;
    void GetStopColour(int index, std::uint32_t* colour) const;
    void SetStopPosition(int index, int position);
    void SetStopColour(int index, std::uint32_t colour);
    void SelectStop(int index);
    void InsertStop(int position, std::uint32_t colour, int index);
    // Refuses, with a message, to leave fewer than two stops.
    void RemoveStop(int index);

    // The x of a stop position on the window, and the stop whose marker holds a point (-1).
    double StopX(int position) const;
    int HitMarker(const wxPoint& point) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void EndDrag();
    void PostSelection(int value);

    std::vector<int> positions;
    std::vector<std::uint32_t> colours;
    int count = 0;
    std::unique_ptr<KXGradientPanelState> state;
};
