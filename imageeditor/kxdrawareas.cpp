// The tools that work on the pixels of an area: move area, flood fill, air brush, crop and
// blur.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <wx/intl.h>
#include <wx/utils.h>

#include "graphics/context/kxfloodfill.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawtools.h"

namespace {

double ZoomOf(const CKXDrawingCanvas* canvas)
{
    return canvas ? canvas->GetZoom() : 1.0;
}

// The arrow keys' step; (0, 0) for any other key.
wxPoint ArrowStep(const wxKeyEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return wxPoint();
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        return wxPoint(-1, 0);
    case WXK_RIGHT:
        return wxPoint(1, 0);
    case WXK_UP:
        return wxPoint(0, -1);
    case WXK_DOWN:
        return wxPoint(0, 1);
    default:
        return wxPoint();
    }
}

// The smallest rectangle covering both. GetRight is the last column inside, hence the + 1: (10,
// 10, 5, 5) and (20, 12, 10, 10) give (10, 10, 20, 12). An empty rectangle is not ignored: its
// position still stretches the result, so a default one would pull it to (0, 0).
wxRect Joined(const wxRect& a, const wxRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return wxRect(left, top, std::max(a.GetRight(), b.GetRight()) + 1 - left,
                  std::max(a.GetBottom(), b.GetBottom()) + 1 - top);
}

} // namespace

// ---- move area

CKXGraphicsBitmap CKXDrawMoveArea::CopySource(CKXGraphicsContext* gc) const
{
    CKXGraphicsBitmap pixels(source.width, source.height);
    std::unique_ptr<CKXGraphicsContext> copy(CKXGraphicsContext::CreateFromBitmap(pixels));
    if (!copy || !copy->IsOk())
        return CKXGraphicsBitmap();
    const CKXGraphicsBitmap image = gc->GetBitmap();
    if (!image.IsNull()) {
        copy->SetCompositionMode(1);
        copy->DrawBitmap(image, wxRect2DDouble(source.x, source.y, source.width, source.height),
                         wxRect2DDouble(0, 0, source.width, source.height), 255);
    }
    return pixels;
}

// Draws the outcome of the move; the stored action and the live preview both end here, so they
// look alike. The source is cleared before the pixels are drawn: moved 10 to the right, a 100 wide
// area overlaps its old place by 90 columns, and clearing afterwards would erase those. The pixels
// must therefore be copied beforehand.
void CKXDrawMoveArea::DrawMoved(CKXGraphicsContext* gc, const CKXGraphicsBitmap& pixels) const
{
    gc->PushState();
    // The rectangle is fully transparent, so it clears because this mode replaces pixels; blended
    // over them it would change nothing.
    gc->SetCompositionMode(1);
    gc->SetPenFromWx(*wxTRANSPARENT_PEN);
    gc->SetBrushFromWx(wxBrush(wxColour(0, 0, 0, 0)));
    gc->DrawRectangle(source.x, source.y, source.width, source.height);
    gc->PopState();
    if (pixels.IsNull() || target.IsEmpty())
        return;
    gc->PushState();
    const CKXGraphicsMatrix transform = GetTransform();
    if (!transform.IsNull())
        gc->ConcatTransform(transform);
    gc->DrawBitmap(pixels, target.x, target.y, target.width, target.height, 255);
    gc->PopState();
}

void CKXDrawMoveArea::Draw(CKXGraphicsContext* gc)
{
    // The pixels come from the picture as it is at this point of the history.
    if (source.IsEmpty())
        return;
    DrawMoved(gc, CopySource(gc));
}

wxString CKXDrawMoveArea::GetName() const
{
    return _("Move Area");
}

double CKXDrawMoveAreaManipulator::Zoom() const
{
    return ZoomOf(m_canvas);
}

// The target with room for the frame and handles, after turning. The margin is 30 window pixels
// expressed in picture pixels: 60 at zoom 0.5, 15 at zoom 2.
wxRect CKXDrawMoveAreaManipulator::TargetArea() const
{
    return kxRotatedRectBounds(kxInflateRect(Move()->target, static_cast<int>(30 / Zoom())), *wxBLACK_PEN,
                               &Move()->rotation);
}

// Works from the rectangle and rotation saved at the press, not from the previous move, so
// rounding does not build up during a drag.
void CKXDrawMoveAreaManipulator::TransformTo(const wxPoint& p)
{
    m_current = p;
    wxRect area = TargetArea();
    wxRect moved;
    double angle = 0;
    kxTransformRect(&moved, &angle, m_startRect, m_start, m_current, Zoom(), &m_startRotation);
    if (std::abs(angle) < 0.0001) {
        Move()->target = moved;
    } else {
        Move()->rotation = m_startRotation;
        // The angle is in radians and Rotate takes degrees, so pi / 2 becomes 90. Since the saved
        // rotation is restored first, moves reporting 0.1 and then 0.2 end at 0.2, not 0.3.
        Move()->rotation.Rotate(angle * 180 / std::numbers::pi);
    }
    RefreshImageRect(Joined(area, TargetArea()));
}

// Runs in two stages. The first press, drag and release mark the source, with m_selected set at
// the release; later presses on the target or its handles start a move, stretch or turn, and a
// press elsewhere ends the tool through Finish. A press, drag or release that does not fit the
// state cancels.
bool CKXDrawMoveAreaManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    CKXDrawMoveArea* move = Move();
    const wxPoint p = event.GetPosition();
    const double zoom = Zoom();
    const int frame = static_cast<int>(2 / zoom);
    int proposed = wxCURSOR_ARROW;
    const bool hit = kxHitTestCursor(p, move->target, &proposed, zoom, true, &move->rotation);
    wxRect area;
    bool repaint = false;
    if (event.LeftDown() && !m_selected) {
        if (IsIdle()) {
            m_start = m_current = p;
            move->source = move->target = wxRect(p, wxSize(0, 0));
            m_state = KXDRAW_ACTIVE;
            area = kxInflateRect(move->source, frame);
            CaptureMouse();
            repaint = true;
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.LeftDown()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
        } else if (hit) {
            m_startRect = move->target;
            m_startRotation = move->rotation;
            m_start = m_current = p;
            m_cursor = proposed;
            CaptureMouse();
        } else {
            Finish();
            m_cursor = wxCURSOR_ARROW;
        }
    } else if (event.Dragging()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
        } else if (!m_selected) {
            area = kxInflateRect(move->source, frame);
            m_current = p;
            // Source and target stay equal while the area is being marked, so Finish finds no
            // change if nothing else follows.
            move->source = move->target = kxBoundingRect(m_start, m_current);
            area = Joined(area, kxInflateRect(move->source, frame));
            repaint = true;
        } else {
            // TransformTo repaints its own area, so repaint stays false here.
            TransformTo(p);
        }
    } else if (event.LeftUp()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
        } else {
            if (!m_selected) {
                m_selected = true;
                // Room for the handles, in addition to the 30 / zoom margin below. Neither covers
                // the other at every zoom: at zoom 1 they are 10 and 30, at zoom 4 they are 8 and
                // 7.
                const int handles = static_cast<int>(2 / zoom + 8);
                area = kxInflateRect(move->target, handles);
                m_current = p;
                move->source = move->target = kxBoundingRect(m_start, m_current);
                area = Joined(area, kxInflateRect(move->target, handles));
                area = Joined(area, kxInflateRect(move->target, static_cast<int>(30 / zoom)));
                repaint = true;
                // A click without a drag selects nothing.
                if (move->source.IsEmpty())
                    m_state = KXDRAW_CANCELLED;
            } else {
                TransformTo(p);
            }
            ReleaseMouse();
            m_cursor = proposed;
        }
    } else if (event.Moving() && IsActive()) {
        m_cursor = proposed;
    }
    return EndMouse(repaint, area);
}

// Moves the target by one picture pixel and returns false; other keys return true with nothing
// changed. The source keeps its place, as that is the area to be cleared.
bool CKXDrawMoveAreaManipulator::OnKey(wxKeyEvent& event)
{
    const wxPoint step = ArrowStep(event);
    if (step == wxPoint() || !IsActive() || !m_selected || !m_action)
        return true;
    const wxRect before = TargetArea();
    Move()->target.Offset(step);
    RefreshImageRect(Joined(before, TargetArea()));
    return false;
}

// Toggles, so a second call undoes the first. Finish counts a set flag as a change, so a mirrored
// selection is committed even if it was not moved.
void CKXDrawMoveAreaManipulator::Flip(bool horizontal)
{
    if (!m_action)
        return;
    bool& flag = horizontal ? Move()->flipH : Move()->flipV;
    flag = !flag;
}

void CKXDrawMoveAreaManipulator::Rotate(double degrees)
{
    if (m_action)
        Move()->rotation.Rotate(degrees);
}

// The copy in m_pixels is made by DrawPending, so this stays false until the selection has been
// painted once.
bool CKXDrawMoveAreaManipulator::CanCopy()
{
    return m_action && m_selected && !Move()->target.IsEmpty() && !m_pixels.IsNull();
}

bool CKXDrawMoveAreaManipulator::CanDelete()
{
    return m_action && m_selected && !Move()->target.IsEmpty();
}

void CKXDrawMoveAreaManipulator::Copy()
{
    // The selected pixels as they were, without the stretching, turning or mirroring.
    if (CanCopy())
        kxCopyImageToClipboard(m_pixels.ConvertToImage());
}

void CKXDrawMoveAreaManipulator::Delete()
{
    if (!m_action)
        return;
    // Committed as a move to nowhere: only the cleared source remains.
    Move()->target = wxRect();
    m_state = KXDRAW_DONE;
}

// Commits when the target differs from the source or a mirroring or rotation is set, and otherwise
// cancels, so a selection dragged away and back leaves nothing to store. The mouse is released
// first on both paths.
void CKXDrawMoveAreaManipulator::Finish()
{
    ReleaseMouse();
    if (m_action && IsActive()) {
        const CKXDrawMoveArea* move = Move();
        const bool changed = move->target != move->source || move->flipH || move->flipV || !move->rotation.IsNull();
        if (!move->source.IsEmpty() && changed) {
            m_state = KXDRAW_DONE;
            return;
        }
    }
    Cancel();
}

void CKXDrawMoveAreaManipulator::DrawPending(CKXGraphicsContext* gc)
{
    if (!IsActive() || !m_action || !gc)
        return;
    const CKXDrawMoveArea* move = Move();
    // Nothing is marked: the old copy is dropped so that it cannot serve a later selection of the
    // same size.
    if (move->source.IsEmpty()) {
        m_pixels = CKXGraphicsBitmap();
        return;
    }
    // One copy serves every paint until the selection's size changes.
    if (m_pixels.IsNull() || m_pixels.GetWidth() != move->source.width ||
        m_pixels.GetHeight() != move->source.height)
        m_pixels = move->CopySource(gc);
    move->DrawMoved(gc, m_pixels);
}

void CKXDrawMoveAreaManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive() && m_action)
        kxDrawSelectionFrame(gc, Move()->target, m_selected, m_selected, &Move()->rotation);
}

// ---- flood fill

CKXDrawFloodFillManipulator::CKXDrawFloodFillManipulator() : m_fillCursor(kxToolCursor("fill", 2, 15, wxCURSOR_ARROW))
{
}

void CKXDrawFloodFillManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    m_image = settings.image;
    m_fill = settings.brush;
}

// The press notes the point and the release fills there, wherever the pointer is by then. Moves in
// between set the cursor and nothing more. A release without a press reaches Finish while idle and
// cancels.
bool CKXDrawFloodFillManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    if (m_canvas)
        m_canvas->SetCursor(m_fillCursor);
    if (event.LeftDown()) {
        if (IsIdle()) {
            m_click = event.GetPosition();
            m_state = KXDRAW_ACTIVE;
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.LeftUp()) {
        Finish();
    }
    return true;
}

// The tests run left to right with the fill last, so it starts only for an active click inside the
// picture; for a picture 100 pixels wide that is x 0 to 99.
void CKXDrawFloodFillManipulator::Finish()
{
    const bool inside = !m_image.IsNull() && wxRect(0, 0, m_image.GetWidth(), m_image.GetHeight()).Contains(m_click);
    // kxFloodFill gives the image its own pixels first: the document's picture stays as it was.
    if (m_action && IsActive() && inside && kxFloodFill(m_image, m_click, m_fill.GetColour())) {
        // A fill that cannot be kept reads as not stored: the canvas refuses the commit.
        static_cast<CKXDrawFloodFill*>(m_action)->SetPicture(m_image);
        m_state = KXDRAW_DONE;
        return;
    }
    // A missed click, a failed fill or a missing press ends here; the cursor goes back because
    // OnMouse put the fill cursor on the canvas.
    m_state = KXDRAW_CANCELLED;
    SetCanvasCursor(wxCURSOR_ARROW);
}

// ---- air brush

void CKXAirBrush::Draw(CKXGraphicsContext* gc)
{
    if (!m_layer.stored)
        return;
    const CKXGraphicsBitmap layer = m_layer.LoadBitmap();
    SetDrawFailed(layer.IsNull());
    if (layer.IsNull())
        return;
    gc->PushState();
    gc->SetCompositionMode(0);
    gc->DrawBitmap(layer, 0, 0, layer.GetWidth(), layer.GetHeight(), 255);
    gc->PopState();
}

wxString CKXAirBrush::GetName() const
{
    return _("Air Brush");
}

CKXAirBrushManipulator::CKXAirBrushManipulator()
    : m_timer(this), m_brushCursor(kxToolCursor("air_brush", 0, 14, wxCURSOR_PAINT_BRUSH))
{
    Bind(wxEVT_TIMER, &CKXAirBrushManipulator::OnTimer, this, m_timer.GetId());
}

// The timer stops before its handler is unbound, and the context goes before the layer it draws
// into.
CKXAirBrushManipulator::~CKXAirBrushManipulator()
{
    m_timer.Stop();
    Unbind(wxEVT_TIMER, &CKXAirBrushManipulator::OnTimer, this, m_timer.GetId());
    m_layerContext.reset();
}

void CKXAirBrushManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (!m_action)
        return;
    // The layer being sprayed stays: the dots so far are in it and its context draws into it.
    if (!IsActive()) {
        m_layer = settings.imageWidth > 0 && settings.imageHeight > 0
                      ? CKXGraphicsBitmap(settings.imageWidth, settings.imageHeight)
                      : CKXGraphicsBitmap();
    }
    CKXAirBrush* brush = Brush();
    brush->pen = settings.pen;
    // The pen's width sets the size of the spray, not of a dot: width 4 with a factor of 3 gives
    // radius 12, and the dots are drawn 1 wide.
    brush->radius = settings.pen.GetWidth() * settings.sprayFactor;
    brush->pen.SetWidth(1);
    brush->antialias = settings.antialias;
    // A context open during a spray was set up at the press, so changed settings are passed on to
    // it here.
    if (m_layerContext && m_layerContext->IsOk()) {
        m_layerContext->SetPenFromWx(brush->pen);
        m_layerContext->SetAntialias(brush->antialias);
    }
}

// The press opens the layer's context and starts the timer; from then on dots come from timer
// ticks and from drags, and the release goes to Finish, which stores the layer. Without a layer,
// as when the settings give no picture size, events are ignored.
bool CKXAirBrushManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled() || m_layer.IsNull())
        return true;
    if (event.LeftDown()) {
        if (IsIdle()) {
            // A burst every 100 ms while the button is held. Ticks arrive through the event loop,
            // so none can come before the context below is made.
            m_timer.Start(100, wxTIMER_CONTINUOUS);
            m_state = KXDRAW_ACTIVE;
            m_layerContext.reset(CKXGraphicsContext::CreateFromBitmap(m_layer));
            if (m_layerContext && m_layerContext->IsOk()) {
                m_layerContext->SetPenFromWx(Brush()->pen);
                m_layerContext->SetAntialias(Brush()->antialias);
            }
            CaptureMouse();
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.LeftUp()) {
        if (IsActive()) {
            Finish();
            m_layerContext.reset();
            ReleaseMouse();
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.Dragging()) {
        // A drag sprays at once instead of waiting for the next tick, so moving puts down more
        // dots than holding still.
        wxTimerEvent tick(m_timer);
        OnTimer(tick);
    }
    if (m_canvas)
        m_canvas->SetCursor(m_brushCursor);
    return true;
}

void CKXAirBrushManipulator::OnTimer(wxTimerEvent&)
{
    if (!IsActive() || !m_canvas || !m_action || m_layer.IsNull())
        return;
    // Where the pointer is now, held still or not: the timer has no position of its own.
    const wxPoint at = m_canvas->CanvasToImage(m_canvas->ScreenToClient(wxGetMousePosition()));
    SprayAt(at.x, at.y);
}

// Draws kDotsPerBurst dots and repaints around them. Rejected pairs do not count towards the
// burst, so its size is fixed; about 78% of pairs are kept, the disc's share of its square (pi /
// 4). With radius 0 no pair is rejected and the dots fall on one pixel.
void CKXAirBrushManipulator::SprayAt(double px, double py)
{
    if (!m_layerContext || !m_layerContext->IsOk())
        return;
    static std::minstd_rand generator;
    std::uniform_int_distribution<int> uniform(0, 32767);
    const double r = Brush()->radius;
    const wxPen& pen = Brush()->pen;
    for (int drawn = 0; drawn < kDotsPerBurst;) {
        // Uniform over the disc: pairs from the square around it, those outside thrown away.
        const double dx = (uniform(generator) - 16383) / 16383.0 * r;
        // The range 0 to 32767 maps to about -r to r: 16383 gives 0, and 24575 with r 12 gives
        // about 6.
        const double dy = (uniform(generator) - 16383) / 16383.0 * r;
        if (dx * dx + dy * dy > r * r)
            continue;
        m_layerContext->DrawPoint(static_cast<int>(px + dx), static_cast<int>(py + dy), pen);
        ++drawn;
    }
    // The diameter plus a pixel on either side: radius 12 gives 26.
    const int side = static_cast<int>((r + 1) * 2);
    RefreshImageRect(kxHandleRect(wxPoint(static_cast<int>(px), static_cast<int>(py)), side, side));
}

void CKXAirBrushManipulator::Finish()
{
    m_timer.Stop();
    // The context lets go of the layer's pixels before they are written.
    m_layerContext.reset();
    if (m_action && IsActive() && !m_layer.IsNull()) {
        // A layer that cannot be kept reads as not stored: the canvas refuses the commit.
        Brush()->StoreLayer(m_layer);
        m_state = KXDRAW_DONE;
        return;
    }
    Cancel();
}

void CKXAirBrushManipulator::DrawPending(CKXGraphicsContext* gc)
{
    if (!IsActive() || m_layer.IsNull() || !gc)
        return;
    gc->PushState();
    gc->SetCompositionMode(0);
    gc->DrawBitmap(m_layer, 0, 0, m_layer.GetWidth(), m_layer.GetHeight(), 255);
    gc->PopState();
}

// ---- crop

void CKXDrawCropManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    m_image = settings.image;
}

bool CKXDrawCropManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    m_cursor = wxCURSOR_CROSS;
    const wxPoint p = event.GetPosition();
    wxRect area;
    bool repaint = false;
    if (event.LeftDown()) {
        if (IsIdle()) {
            m_anchor = m_corner = p;
            m_state = KXDRAW_ACTIVE;
            CaptureMouse();
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.Dragging()) {
        if (IsActive()) {
            area = CropRect();
            m_corner = p;
            area = Joined(area, CropRect());
            repaint = true;
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.LeftUp()) {
        // The release ends the drag where it is, merged moves or not.
        if (IsActive())
            m_corner = p;
        // Finish ends the active state that DrawOverlay needs, so repainting the rectangle
        // afterwards removes the frame.
        Finish();
        m_cursor = wxCURSOR_ARROW;
        area = CropRect();
        repaint = true;
        ReleaseMouse();
    }
    return EndMouse(repaint, kxInflateRect(area, 2));
}

// Stores the kept part as a new picture. A rectangle reaching over the edge is cut to the picture:
// (150, 50, 100, 100) on 200 x 100 keeps (150, 50, 50, 50). GetSubImage needs this, as it accepts
// just rectangles inside the image. No overlap, an empty rectangle or a failed conversion cancels.
void CKXDrawCropManipulator::Finish()
{
    const wxRect crop = CropRect();
    if (m_action && IsActive() && !crop.IsEmpty() && !m_image.IsNull()) {
        const wxImage image = m_image.ConvertToImage();
        const wxRect kept = image.IsOk() ? crop.Intersect(wxRect(image.GetSize())) : wxRect();
        if (!kept.IsEmpty()) {
            // A picture that cannot be kept reads as not stored: the canvas refuses the commit.
            static_cast<CKXDrawCrop*>(m_action)->SetPicture(CKXGraphicsBitmap(image.GetSubImage(kept)));
            m_state = KXDRAW_DONE;
            return;
        }
    }
    Cancel();
}

void CKXDrawCropManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive())
        kxDrawSelectionFrame(gc, CropRect(), false, false, nullptr);
}

// ---- blur

void CKXDrawBlur::Draw(CKXGraphicsContext* gc)
{
    // The action keeps the region and radius, not pixels; the blur is worked out from what is
    // already drawn on the context.
    if (region.IsEmpty())
        return;
    const int x = region.x;
    const int y = region.y;
    const int w = region.width;
    const int h = region.height;
    CKXGraphicsBitmap part(w, h);
    {
        // The inner block closes the context before Blur reads the bitmap, so what was drawn is in
        // the pixels by then.
        std::unique_ptr<CKXGraphicsContext> copy(CKXGraphicsContext::CreateFromBitmap(part));
        if (!copy || !copy->IsOk())
            return;
        const CKXGraphicsBitmap image = gc->GetBitmap();
        if (!image.IsNull()) {
            copy->SetCompositionMode(1);
            copy->DrawBitmap(image, wxRect2DDouble(x, y, w, h), wxRect2DDouble(0, 0, w, h), 255);
        }
    }
    // Only the region is blurred; beyond it counts as transparent, so the edges fade and the
    // unblurred pixels show through there.
    const CKXGraphicsBitmap blurred = part.Blur(radius, radius);
    if (blurred.IsNull())
        return;
    // The blurred bitmap has a border of radius pixels on each side, and reading from (r, r)
    // leaves it out. Radius 5 on a 40 x 30 region takes (5, 5, 40, 30) and puts it back on the
    // region.
    const int r = std::max(0, radius);
    gc->DrawBitmap(blurred, wxRect2DDouble(r, r, w, h), wxRect2DDouble(x, y, w, h), 255);
}

wxString CKXDrawBlur::GetName() const
{
    return _("Blur");
}

// Room for the frame around the region, in picture pixels: 17 at zoom 0.5, 9 at zoom 1, 3 at zoom
// 4.
int CKXDrawBlurManipulator::Margin() const
{
    return static_cast<int>(8 / ZoomOf(m_canvas) + 1);
}

void CKXDrawBlurManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (m_action)
        Blur()->radius = std::clamp(settings.blurRadius, kMinRadius, kMaxRadius);
}

// The first drag creates the region and later ones that start on it or its handles change it,
// through the same code; a press elsewhere finishes.
bool CKXDrawBlurManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    CKXDrawBlur* blur = Blur();
    const wxPoint p = event.GetPosition();
    const double zoom = ZoomOf(m_canvas);
    int proposed = wxCURSOR_ARROW;
    const bool hit = kxHitTestCursor(p, blur->region, &proposed, zoom, false, nullptr);
    wxRect area;
    bool repaint = false;
    if (event.LeftDown()) {
        if (IsIdle()) {
            blur->region = m_startRegion = wxRect(p, wxSize(0, 0));
            m_start = m_current = p;
            m_state = KXDRAW_ACTIVE;
            CaptureMouse();
        } else if (hit) {
            m_startRegion = blur->region;
            m_start = m_current = p;
            m_cursor = proposed;
            CaptureMouse();
        } else {
            Finish();
        }
    } else if (event.Dragging() || event.LeftUp()) {
        if (IsActive()) {
            m_current = p;
            area = kxInflateRect(blur->region, Margin());
            // Computed from the region at the press and the whole distance since, so repeated
            // moves do not add rounding errors.
            blur->region = kxResizeRect(m_startRegion, m_start, m_current, zoom);
            area = Joined(area, kxInflateRect(blur->region, Margin()));
            repaint = true;
        } else {
            m_state = KXDRAW_CANCELLED;
        }
        // The mouse is let go even when the release cancelled the tool, or the capture would
        // remain.
        if (event.LeftUp()) {
            ReleaseMouse();
            m_cursor = proposed;
        }
    } else if (event.Moving()) {
        m_cursor = IsActive() ? proposed : static_cast<int>(wxCURSOR_CROSS);
    }
    return EndMouse(repaint, area);
}

bool CKXDrawBlurManipulator::OnKey(wxKeyEvent& event)
{
    const wxPoint step = ArrowStep(event);
    if (step == wxPoint() || !IsActive() || !m_action)
        return true;
    const wxRect before = kxInflateRect(Blur()->region, Margin());
    Blur()->region.Offset(step);
    RefreshImageRect(Joined(before, kxInflateRect(Blur()->region, Margin())));
    return false;
}

// Nothing is computed here, as Draw does the blur. An empty region, left by a click without a
// drag, cancels instead of committing.
void CKXDrawBlurManipulator::Finish()
{
    ReleaseMouse();
    if (m_action && IsActive() && !Blur()->region.IsEmpty()) {
        m_state = KXDRAW_DONE;
        return;
    }
    Cancel();
}

void CKXDrawBlurManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive() && m_action)
        kxDrawSelectionFrame(gc, Blur()->region, true, false, nullptr);
}
