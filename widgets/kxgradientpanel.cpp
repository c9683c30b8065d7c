/*
 * Shows and edits gradient stops held in two parallel vectors, where index i of each describes one
 * stop and the count must match both lengths. The mouse handlers turn window pixels into positions
 * from 0 to 1000, and StopX does the reverse for drawing and hit testing. Inserting, removing and
 * clicking a stop all end in SelectStop, which posts a button event carrying the index; dragging
 * posts scroll events carrying the position. Both are queued, so listeners run after the change is
 * complete. Painting goes through a bitmap kept in the shared state, which also holds the drag
 * anchor and the selection.
 */
#include "widgets/kxgradientpanel.h"

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/scrolbar.h>

#include <algorithm>

wxDEFINE_EVENT(kxEVT_GRADIENT_COLOR_CHANGED, CKXGradientColorEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CKXGradientColorEvent, wxCommandEvent);

namespace {

// 8-pixel squares: white and a light grey.
wxImage kxgpCheckerImage()
{
    // The false leaves the pixels uncleared, which is fine because the loop writes all of them.
    wxImage image(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // White where both coordinates lie in the same half: (3, 3) and (10, 10) are white,
            // (10, 3) is grey.
            const bool white = (x < 8) == (y < 8);
            if (white)
                image.SetRGB(x, y, 255, 255, 255);
            else
                image.SetRGB(x, y, 0xC6, 0xC7, 0xC6);
        }
    return image;
}

} // namespace

CKXGradientPanel::CKXGradientPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxPanel(parent, id, pos, size, style), state(std::make_unique<KXGradientPanelState>())
{
    // Built once here, since each paint fills the background with it.
    state->checkerBrush = CKXGraphicsBrush(CKXGraphicsBitmap(kxgpCheckerImage()));
    // Tells wxWidgets not to erase the background first; OnPaint covers the whole client area, so
    // erasing would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CKXGradientPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CKXGradientPanel::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKXGradientPanel::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CKXGradientPanel::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKXGradientPanel::OnCaptureLost, this);
    positions = {0, 1000};
    colours = {0xFF000000u, 0xFFFFFFFFu};
    count = 2;
}

CKXGradientPanel::~CKXGradientPanel()
{
    Unbind(wxEVT_PAINT, &CKXGradientPanel::OnPaint, this);
    Unbind(wxEVT_LEFT_DOWN, &CKXGradientPanel::OnLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &CKXGradientPanel::OnLeftUp, this);
    Unbind(wxEVT_MOTION, &CKXGradientPanel::OnMotion, this);
    Unbind(wxEVT_MOUSE_CAPTURE_LOST, &CKXGradientPanel::OnCaptureLost, this);
}

// Copies the caller's arrays, which need newCount entries each. A count of zero or less empties
// the panel and the pointers are then not read. No event is posted.
void CKXGradientPanel::SetStops(const int* newPositions, const std::uint32_t* newColours, int newCount)
{
    count = std::max(newCount, 0);
    positions.assign(count > 0 ? newPositions : nullptr, count > 0 ? newPositions + count : nullptr);
    colours.assign(count > 0 ? newColours : nullptr, count > 0 ? newColours + count : nullptr);
    // A selection past the new end would index nothing; it keeps its place otherwise.
    if (state->selection >= count)
        state->selection = -1;
    Refresh(false);
}

void CKXGradientPanel::GetStops(const int** outPositions, const std::uint32_t** outColours, int* outCount) const
{
    *outPositions = positions.data();
    *outColours = colours.data();
    *outCount = count;
}

// An index out of range leaves *position as it was, so the caller should set it beforehand.
void CKXGradientPanel::GetStopPosition(int index, int* position) const
{
    if (index >= 0 && index < count)
        *position = positions[static_cast<size_t>(index)];
}

void CKXGradientPanel::GetStopColour(int index, std::uint32_t* colour) const
{
    if (index >= 0 && index < count)
        *colour = colours[static_cast<size_t>(index)];
}

// Stores the value as given, with no clamp and no event; only dragging limits positions to
// 0..1000.
void CKXGradientPanel::SetStopPosition(int index, int position)
{
    if (index >= 0 && index < count) {
        positions[static_cast<size_t>(index)] = position;
        Refresh(false);
    }
}

void CKXGradientPanel::SetStopColour(int index, std::uint32_t colour)
{
    if (index >= 0 && index < count) {
        colours[static_cast<size_t>(index)] = colour;
        Refresh(false);
    }
}

// Queues the event instead of handling it at once, so a handler may find the panel already changed
// further than the integer says.
void CKXGradientPanel::PostSelection(int value)
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    event.SetInt(value);
    GetEventHandler()->AddPendingEvent(event);
}

// An index out of range clears the selection and is reported as -1. The event is posted even when
// the selection stays the same.
void CKXGradientPanel::SelectStop(int index)
{
    if (index < 0 || index >= count)
        index = -1;
    state->selection = index;
    PostSelection(index);
    Refresh(false);
}

// An index outside 0..count appends. Both vectors and the count must change together, before
// SelectStop checks the index against the count.
void CKXGradientPanel::InsertStop(int position, std::uint32_t colour, int index)
{
    if (index < 0 || index > count)
        index = count;
    positions.insert(positions.begin() + index, position);
    colours.insert(colours.begin() + index, colour);
    ++count;
    SelectStop(index);
}

void CKXGradientPanel::RemoveStop(int index)
{
    if (index < 0 || index >= count)
        return;
    if (count <= 2) {
        wxGenericMessageDialog box(this,
                                   _("You can not remove this stop because\n the gradient must have at least two stops"),
                                   "Pellora", wxOK | wxCENTRE);
        box.ShowModal();
        return;
    }
    positions.erase(positions.begin() + index);
    colours.erase(colours.begin() + index);
    --count;
    // Selects the stop before the removed one: removing 2 selects 1, removing 0 selects the new
    // first stop.
    SelectStop(index > 0 ? index - 1 : 0);
}

// Maps 0..1000 onto the client width less a margin on each side. With a width of 216 and a margin
// of 8, position 250 gives 0.25 * 200 + 8 = 58.
double CKXGradientPanel::StopX(int position) const
{
    const int m = state->margin;
    return position / 1000.0 * (GetClientSize().x - 2 * m) + m;
}

int CKXGradientPanel::HitMarker(const wxPoint& point) const
{
    const int m = state->margin;
    const int h = GetClientSize().y;
    for (int i = 0; i < count; ++i) {
        // The 8 by 8 box around the marker drawn in OnPaint; change both together. Where markers
        // overlap, the lowest index wins.
        const wxRect marker(static_cast<int>(StopX(positions[static_cast<size_t>(i)]) - 4), h - m - 8, 8, 8);
        if (marker.Contains(point))
            return i;
    }
    return -1;
}

void CKXGradientPanel::OnPaint(wxPaintEvent&)
{
    // Must be created even when nothing is drawn: on Windows the area would otherwise stay invalid
    // and paint events would keep coming.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    const int w = size.x;
    const int h = size.y;
    const int m = state->margin;
    if (state->buffer.IsNull() || state->buffer.GetWidth() != w || state->buffer.GetHeight() != h)
        state->buffer = CKXGraphicsBitmap(w, h);

    // This context lives only for this block, so it is gone before the bitmap is drawn to the
    // window.
    if (std::unique_ptr<CKXGraphicsContext> gc{CKXGraphicsContext::CreateFromBitmap(state->buffer)};
        gc && gc->IsOk()) {
        gc->SetPen(KXNullGraphicsPen);
        gc->SetBrush(state->checkerBrush);
        gc->DrawRectangle(0, 0, w, h);

        const std::uint32_t barPenColour = 0xFF6464FFu;
        // Fewer than two stops gives no gradient: the bar shows the checker pattern only.
        if (count >= 2) {
            // The brush takes fractions, so position 250 becomes 0.25.
            std::vector<double> stops(positions.begin(), positions.end());
            for (double& stop : stops)
                stop /= 1000.0;
            gc->SetBrush(CKXGraphicsBrush(count, stops.data(), colours.data(), m, m, w - m, m));
        }
        else if (count == 1)
            gc->SetBrush(CKXGraphicsBrush(colours[0]));
        else
            gc->SetBrush(KXNullGraphicsBrush);
        gc->SetPen(CKXGraphicsPen(wxPen(wxColour(100, 100, 255), 1)));
        // Leaves 8 pixels below the bar for the markers. With a height of 60 and a margin of 8,
        // the bar covers 8 to 44 and the markers 44 to 52.
        gc->DrawRectangle(m, m, w - 2 * m, h - 2 * m - 8);

        for (int i = 0; i < count; ++i) {
            const double x = StopX(positions[static_cast<size_t>(i)]);
            CKXGraphicsPath path = gc->CreatePath();
            // A small house shape whose tip touches the bar at the exact stop position.
            path.MoveToPoint(x, h - m - 8);
            path.AddLineToPoint(x + 4, h - m - 4);
            path.AddLineToPoint(x + 4, h - m);
            path.AddLineToPoint(x - 4, h - m);
            path.AddLineToPoint(x - 4, h - m - 4);
            path.CloseSubpath();
            if (i == state->selection)
                gc->SetPen(CKXGraphicsPen(wxPen(wxColour(255, 15, 0), 2)));
            else
                gc->SetPen(CKXGraphicsPen(wxPen(wxColour(barPenColour >> 16 & 0xFF, barPenColour >> 8 & 0xFF,
                                                         barPenColour & 0xFF),
                                                1)));
            gc->SetBrush(CKXGraphicsBrush(colours[static_cast<size_t>(i)]));
            gc->FillPath(path, KXFillRule::Alternate);
            gc->StrokePath(path);
        }
    }
    if (std::unique_ptr<CKXGraphicsContext> gc{CKXGraphicsContext::CreateFromDC(dc)}; gc && gc->IsOk())
        gc->DrawBitmap(state->buffer, 0, 0, w, h);
}

void CKXGradientPanel::OnLeftDown(wxMouseEvent& event)
{
    state->selection = -1;
    const wxPoint at = event.GetPosition();
    if (const int hit = HitMarker(at); hit >= 0) {
        // A non-negative anchor is what lets OnMotion drag. The starting position is kept with it,
        // as the drag is measured from both.
        state->dragAnchor = at;
        state->dragStartPosition = positions[static_cast<size_t>(hit)];
        SelectStop(hit);
        return;
    }
    const wxSize size = GetClientSize();
    const int m = state->margin;
    // The last test keeps the division below from having a zero or negative span.
    if (at.x >= m && at.x <= size.x - m && at.y >= m && at.y <= size.y - m && size.x > 2 * m) {
        // The inverse of StopX: with a width of 216 and a margin of 8, a click at x 58 gives 50 /
        // 200 * 1000 = 250.
        const int position = static_cast<int>(static_cast<double>(at.x - m) / (size.x - 2 * m) * 1000.0);
        InsertStop(position, 0xFF000000u, -1);
    }
}

void CKXGradientPanel::OnMotion(wxMouseEvent& event)
{
    if (event.Dragging()) {
        const int selected = state->selection;
        if (state->dragAnchor.x < 0 || selected < 0 || selected >= count)
            return;
        const int span = GetClientSize().x - 2 * state->margin;
        if (span <= 0)
            return;
        // Measured from where the drag began, not from the last motion, so rounding does not add
        // up. With a span of 200, moving 20 pixels from position 250 gives 350.
        const double moved = static_cast<double>(event.GetX() - state->dragAnchor.x) / span * 1000.0 +
                             state->dragStartPosition;
        const int position = std::clamp(static_cast<int>(moved), 0, 1000);
        positions[static_cast<size_t>(selected)] = position;
        Refresh(false);
        // A real scroll event, so typed handlers may take it; its integer is the position.
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, GetId(), position);
        changed.SetEventObject(this);
        GetEventHandler()->AddPendingEvent(changed);
        return;
    }
    SetCursor(wxCursor(HitMarker(event.GetPosition()) >= 0 ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void CKXGradientPanel::EndDrag()
{
    // A negative x means no drag is under way; OnMotion tests for it.
    state->dragAnchor = wxPoint(-1, -1);
    Refresh(false);
}

void CKXGradientPanel::OnLeftUp(wxMouseEvent&)
{
    EndDrag();
}

void CKXGradientPanel::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndDrag();
}
