#include "imageeditor/kxdrawtools.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <wx/font.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "imageeditor/kxdrawingcanvas.h"

// Points are pixel coordinates as they are: the context itself moves odd-width pens onto
// pixel centres.

namespace {

// The margin around a stroke that a repaint covers: its pen and antialiased edges.
int Margin(const wxPen& pen)
{
    return pen.GetWidth() / 2 + 3;
}

wxRect Bounds(const std::vector<wxPoint>& points)
{
    if (points.empty())
        return wxRect();
    wxRect r(points.front(), wxSize(0, 0));
    for (const wxPoint& p : points)
        r.Union(wxRect(p, wxSize(1, 1)));
    return r;
}

CKXGraphicsPath PathThrough(CKXGraphicsContext* gc, const std::vector<wxPoint>& points)
{
    CKXGraphicsPath path = gc->CreatePath();
    path.MoveToPoint(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
        path.AddLineToPoint(points[i].x, points[i].y);
    return path;
}

bool IsRelease(const wxMouseEvent& event)
{
    return event.GetEventType() == wxEVT_LEFT_UP;
}

} // namespace

// ---- actions

bool CKXDrawImage::SetImage(const CKXGraphicsBitmap& picture)
{
    m_rect = wxRect(0, 0, picture.IsNull() ? 0 : picture.GetWidth(), picture.IsNull() ? 0 : picture.GetHeight());
    return m_file.Store(picture);
}

void CKXDrawImage::Draw(CKXGraphicsContext* gc)
{
    const CKXGraphicsBitmap picture = m_file.LoadBitmap();
    if (picture.IsNull() || m_rect.IsEmpty())
        return;
    gc->DrawBitmap(picture, m_rect.x, m_rect.y, m_rect.width, m_rect.height, 255);
}

wxString CKXDrawImage::GetName() const
{
    return _("Insert Image");
}

wxRect CKXDrawStroke::GetExtent() const
{
    return kxInflateRect(Bounds(m_points), Margin(m_pen));
}

void CKXDrawStroke::ApplyPen(CKXGraphicsContext* gc) const
{
    gc->SetAntialias(m_antialias);
    gc->SetPenFromWx(m_noPen ? *wxTRANSPARENT_PEN : m_pen);
    gc->SetBrushFromWx(m_noBrush ? *wxTRANSPARENT_BRUSH : m_brush);
}

void CKXDrawLine::Draw(CKXGraphicsContext* gc)
{
    if (m_points.size() < 2 || m_noPen)
        return;
    const bool antialiased = gc->IsAntialiased();
    ApplyPen(gc);
    gc->StrokeLine(m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y);
    gc->SetAntialias(antialiased);
}

wxString CKXDrawLine::GetName() const
{
    return _("Add Line");
}

void CKXDrawFreeHand::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty() || m_noPen)
        return;
    const bool antialiased = gc->IsAntialiased();
    ApplyPen(gc);
    if (m_points.size() == 1)
        gc->StrokeLine(m_points[0].x, m_points[0].y, m_points[0].x + 0.5, m_points[0].y + 0.5);
    else
        gc->StrokePath(PathThrough(gc, m_points));
    gc->SetAntialias(antialiased);
}

wxString CKXDrawFreeHand::GetName() const
{
    return _("Free Hand");
}

void CKXDrawSpline::Draw(CKXGraphicsContext* gc)
{
    if (m_points.size() < 2 || m_noPen)
        return;
    const bool antialiased = gc->IsAntialiased();
    ApplyPen(gc);
    gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    std::vector<wxPoint2DDouble> points;
    for (const wxPoint& p : m_points)
        points.emplace_back(p.x, p.y);
    gc->DrawSpline(points.size(), points.data());
    gc->SetAntialias(antialiased);
}

wxString CKXDrawSpline::GetName() const
{
    return _("Add Spline");
}

void CKXDrawPolygon::Draw(CKXGraphicsContext* gc)
{
    if (m_points.size() < 2)
        return;
    const bool antialiased = gc->IsAntialiased();
    ApplyPen(gc);
    CKXGraphicsPath path = PathThrough(gc, m_points);
    path.CloseSubpath();
    gc->DrawPath(path, KXFillRule::Alternate);
    gc->SetAntialias(antialiased);
}

wxString CKXDrawPolygon::GetName() const
{
    return _("Add Polygon");
}

void CKXDrawErase::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty())
        return;
    const bool antialiased = gc->IsAntialiased();
    gc->PushState();
    gc->SetCompositionMode(1);
    gc->SetAntialias(false);
    wxPen pen(wxColour(0, 0, 0, 0), std::max(1, m_pen.GetWidth()));
    pen.SetCap(wxCAP_ROUND);
    gc->SetPenFromWx(pen);
    gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    if (m_points.size() == 1)
        gc->StrokeLine(m_points[0].x, m_points[0].y, m_points[0].x + 0.5, m_points[0].y + 0.5);
    else
        gc->StrokePath(PathThrough(gc, m_points));
    gc->PopState();
    gc->SetAntialias(antialiased);
}

wxString CKXDrawErase::GetName() const
{
    return _("Erase");
}

void CKXAirBrush::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty() || m_noPen)
        return;
    const bool antialiased = gc->IsAntialiased();
    gc->SetAntialias(false);
    gc->SetPenFromWx(*wxTRANSPARENT_PEN);
    gc->SetBrushFromWx(wxBrush(m_pen.GetColour()));
    for (const wxPoint& p : m_points)
        gc->DrawRectangle(p.x, p.y, 1, 1);
    gc->SetAntialias(antialiased);
}

wxString CKXAirBrush::GetName() const
{
    return _("Air Brush");
}

void CKXDrawRichText::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty() || m_text.empty())
        return;
    const bool antialiased = gc->IsAntialiased();
    gc->SetAntialias(m_antialias);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(std::max(8, 8 + 2 * m_pen.GetWidth()));
    gc->SetFontFromWx(font, m_pen.GetColour());
    gc->DrawText(m_text, m_points.front().x, m_points.front().y);
    gc->SetAntialias(antialiased);
}

wxString CKXDrawRichText::GetName() const
{
    return _("Add Text");
}

void CKXDrawAutoShape::Draw(CKXGraphicsContext* gc)
{
    if (m_points.size() < 2)
        return;
    const wxRect r = kxBoundingRect(m_points[0], m_points[1]);
    if (r.IsEmpty())
        return;
    const bool antialiased = gc->IsAntialiased();
    ApplyPen(gc);
    if (m_shape == 1)
        gc->DrawEllipse(r.x, r.y, r.width, r.height);
    else
        gc->DrawRectangle(r.x, r.y, r.width, r.height);
    gc->SetAntialias(antialiased);
}

wxString CKXDrawAutoShape::GetName() const
{
    return m_shape == 1 ? _("Ellipse") : _("Rectangle");
}

void CKXDrawBlur::Draw(CKXGraphicsContext* gc)
{
    const CKXGraphicsBitmap target = gc->GetBitmap();
    if (target.IsNull() || m_rect.IsEmpty())
        return;
    const wxRect area = m_rect.Intersect(wxRect(0, 0, target.GetWidth(), target.GetHeight()));
    if (area.IsEmpty())
        return;
    const wxImage whole = target.ConvertToImage();
    if (!whole.IsOk())
        return;
    // Blurred with a border of its surroundings, so the edges blend instead of fading out.
    const wxRect around =
        kxInflateRect(area, m_radius).Intersect(wxRect(0, 0, target.GetWidth(), target.GetHeight()));
    const CKXGraphicsBitmap blurred = CKXGraphicsBitmap(whole.GetSubImage(around)).Blur(m_radius, m_radius);
    if (blurred.IsNull())
        return;
    gc->PushState();
    gc->Clip(area.x, area.y, area.width, area.height);
    gc->SetCompositionMode(1);
    gc->DrawBitmap(blurred, around.x, around.y, around.width, around.height, 255);
    gc->PopState();
}

wxString CKXDrawBlur::GetName() const
{
    return _("Blur");
}

bool CKXDrawMoveArea::SetPiece(const CKXGraphicsBitmap& piece, const wxRect& from)
{
    m_source = from;
    m_target = from.GetPosition();
    return m_file.Store(piece);
}

void CKXDrawMoveArea::Draw(CKXGraphicsContext* gc)
{
    const CKXGraphicsBitmap piece = m_file.LoadBitmap();
    if (piece.IsNull())
        return;
    gc->PushState();
    gc->SetCompositionMode(1);
    gc->SetPenFromWx(*wxTRANSPARENT_PEN);
    gc->SetBrushFromWx(wxBrush(wxColour(0, 0, 0, 0)));
    gc->DrawRectangle(m_source.x, m_source.y, m_source.width, m_source.height);
    gc->PopState();
    gc->DrawBitmap(piece, m_target.x, m_target.y, m_source.width, m_source.height, 255);
}

wxString CKXDrawMoveArea::GetName() const
{
    return _("Move Area");
}

void CKXDrawWholePicture::Draw(CKXGraphicsContext* gc)
{
    // Only reached while the tool shows its result over the current picture.
    const CKXGraphicsBitmap picture = m_file.LoadBitmap();
    if (picture.IsNull())
        return;
    gc->PushState();
    gc->SetCompositionMode(1);
    gc->DrawBitmap(picture, 0, 0, picture.GetWidth(), picture.GetHeight(), 255);
    gc->PopState();
}

wxString CKXDrawFloodFill::GetName() const
{
    return _("Flood Fill");
}

wxString CKXDrawCrop::GetName() const
{
    return _("Crop");
}

// ---- image manipulator

void CKXDrawImageManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (!m_action)
        return;
    if (m_state == KXDRAW_IDLE) {
        if (settings.image.IsNull() || settings.insertRect.IsEmpty()) {
            m_state = KXDRAW_CANCELLED;
            return;
        }
        m_picture = settings.image;
        Image()->SetImage(m_picture);
        Image()->SetRect(settings.insertRect);
        m_state = KXDRAW_ACTIVE;
    }
}

bool CKXDrawImageManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state != KXDRAW_ACTIVE)
        return true;
    const wxPoint p = event.GetPosition();
    const double zoom = m_canvas ? m_canvas->GetZoom() : 1.0;
    const wxRect before = Image()->GetRect();
    if (event.LeftDown()) {
        if (kxHitTestHandles(before, p, zoom, false, nullptr) == KXDRAW_HIT_NONE) {
            Finish();
            return false;
        }
        m_dragging = true;
        m_start = p;
        m_startRect = before;
        CaptureMouse();
        return false;
    }
    if (event.Dragging() && m_dragging) {
        Image()->SetRect(kxResizeRect(m_startRect, m_start, p, zoom));
    } else if (IsRelease(event) && m_dragging) {
        m_dragging = false;
        ReleaseMouse();
    } else if (event.Moving()) {
        int cursor = wxCURSOR_ARROW;
        kxHitTestCursor(p, before, &cursor, zoom, false, nullptr);
        SetCanvasCursor(cursor);
        return true;
    } else {
        return true;
    }
    const int grow = static_cast<int>(30 / zoom);
    RefreshImageRect(kxInflateRect(before, grow).Union(kxInflateRect(Image()->GetRect(), grow)));
    return false;
}

bool CKXDrawImageManipulator::OnKey(wxKeyEvent& event)
{
    if (m_state != KXDRAW_ACTIVE || event.GetEventType() != wxEVT_KEY_DOWN)
        return true;
    if (event.GetKeyCode() == WXK_RETURN) {
        Finish();
        return false;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Delete();
        return false;
    }
    return true;
}

void CKXDrawImageManipulator::Copy()
{
    if (IsActive() && !m_picture.IsNull())
        kxCopyImageToClipboard(m_picture.ConvertToImage());
}

void CKXDrawImageManipulator::Delete()
{
    if (IsActive())
        m_state = KXDRAW_CANCELLED;
}

void CKXDrawImageManipulator::Finish()
{
    ReleaseMouse();
    m_state = m_action && IsActive() && !Image()->GetRect().IsEmpty() ? KXDRAW_DONE : KXDRAW_CANCELLED;
}

void CKXDrawImageManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (m_action && IsActive())
        kxDrawSelectionFrame(gc, Image()->GetRect(), true, false, nullptr);
}

// ---- drag manipulators

bool CKXDrawDragManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state >= KXDRAW_DONE)
        return true;
    const wxPoint p = event.GetPosition();
    SetCanvasCursor(wxCURSOR_CROSS);
    const wxRect before = Stroke()->GetExtent();
    if (event.LeftDown() && m_state == KXDRAW_IDLE) {
        Stroke()->SetPen(m_settings.pen, m_settings.noPen, m_settings.antialias);
        Stroke()->SetBrush(m_settings.brush, m_settings.noBrush);
        Begin(p);
        m_state = KXDRAW_ACTIVE;
        m_dragging = true;
        CaptureMouse();
    } else if (event.Dragging() && m_dragging) {
        Extend(p);
    } else if (IsRelease(event) && m_dragging) {
        Extend(p);
        m_dragging = false;
        ReleaseMouse();
        Finish();
        return false;
    } else {
        return true;
    }
    RefreshImageRect(before.Union(Stroke()->GetExtent()));
    return false;
}

void CKXDrawDragManipulator::Begin(const wxPoint& p)
{
    Stroke()->Points().push_back(p);
}

void CKXDrawDragManipulator::Extend(const wxPoint& p)
{
    if (Stroke()->Points().empty() || Stroke()->Points().back() != p)
        Stroke()->Points().push_back(p);
}

void CKXDrawDragManipulator::Finish()
{
    ReleaseMouse();
    m_state = m_action && IsActive() && !Stroke()->Points().empty() ? KXDRAW_DONE : KXDRAW_CANCELLED;
}

void CKXDrawLineManipulator::Extend(const wxPoint& p)
{
    std::vector<wxPoint>& points = Stroke()->Points();
    points.resize(1);
    points.push_back(p);
}

void CKXDrawAutoShapeManipulator::Begin(const wxPoint& p)
{
    static_cast<CKXDrawAutoShape*>(Stroke())->SetShape(m_settings.shapeIndex == 1 ? 1 : 0);
    CKXDrawLineManipulator::Begin(p);
}

void CKXAirBrushManipulator::Begin(const wxPoint& p)
{
    Spray(p);
}

void CKXAirBrushManipulator::Extend(const wxPoint& p)
{
    Spray(p);
}

void CKXAirBrushManipulator::Spray(const wxPoint& p)
{
    const double radius = std::max(1.0, m_settings.sprayFactor * std::max(1, m_settings.pen.GetWidth()) / 3);
    for (int i = 0; i < 12; ++i) {
        // A small linear congruential generator keeps the spray the same on every replay.
        m_seed = m_seed * 1103515245u + 12345u;
        const double angle = (m_seed >> 8) % 3600 * (std::numbers::pi / 1800);
        m_seed = m_seed * 1103515245u + 12345u;
        const double distance = radius * std::sqrt(((m_seed >> 8) % 1000) / 1000.0);
        Stroke()->Points().emplace_back(p.x + static_cast<int>(distance * std::cos(angle)),
                                        p.y + static_cast<int>(distance * std::sin(angle)));
    }
}

// ---- polygon and spline

bool CKXDrawPolygonManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state >= KXDRAW_DONE)
        return true;
    SetCanvasCursor(wxCURSOR_CROSS);
    const wxRect before = Stroke()->GetExtent();
    std::vector<wxPoint>& points = Stroke()->Points();
    const wxPoint p = event.GetPosition();
    if (event.LeftDClick()) {
        Finish();
        return false;
    }
    if (event.LeftDown()) {
        if (m_state == KXDRAW_IDLE) {
            Stroke()->SetPen(m_settings.pen, m_settings.noPen, m_settings.antialias);
            Stroke()->SetBrush(m_settings.brush, m_settings.noBrush);
            points.push_back(p);
            m_state = KXDRAW_ACTIVE;
        }
        // The corner under the pointer follows it until the next click.
        points.push_back(p);
    } else if (event.Moving() || event.Dragging()) {
        if (points.empty())
            return true;
        points.back() = p;
    } else {
        return true;
    }
    RefreshImageRect(before.Union(Stroke()->GetExtent()));
    return false;
}

bool CKXDrawPolygonManipulator::OnKey(wxKeyEvent& event)
{
    if (m_state != KXDRAW_ACTIVE || event.GetEventType() != wxEVT_KEY_DOWN)
        return true;
    if (event.GetKeyCode() == WXK_RETURN) {
        Finish();
        return false;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_state = KXDRAW_CANCELLED;
        return false;
    }
    return true;
}

void CKXDrawPolygonManipulator::Finish()
{
    if (!m_action || !IsActive()) {
        m_state = KXDRAW_CANCELLED;
        return;
    }
    // The floating corner is not one the user placed.
    std::vector<wxPoint>& points = Stroke()->Points();
    if (points.size() > 1)
        points.pop_back();
    points.erase(std::unique(points.begin(), points.end()), points.end());
    m_state = points.size() >= 2 ? KXDRAW_DONE : KXDRAW_CANCELLED;
}

// ---- text

bool CKXDrawRichTextManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state >= KXDRAW_DONE || !event.LeftDown())
        return true;
    if (m_state == KXDRAW_ACTIVE) {
        Finish();
        return false;
    }
    Text()->SetPen(m_settings.pen, false, m_settings.antialias);
    Text()->Points().assign(1, event.GetPosition());
    m_state = KXDRAW_ACTIVE;
    SetCanvasCursor(wxCURSOR_IBEAM);
    return false;
}

bool CKXDrawRichTextManipulator::OnKey(wxKeyEvent& event)
{
    if (m_state != KXDRAW_ACTIVE)
        return true;
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        if (event.GetKeyCode() == WXK_RETURN) {
            Finish();
            return false;
        }
        if (event.GetKeyCode() == WXK_ESCAPE) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        if (event.GetKeyCode() == WXK_BACK) {
            if (!Text()->Text().empty())
                Text()->Text().RemoveLast();
            if (m_canvas)
                m_canvas->Refresh(false);
            return false;
        }
        return true;
    }
    if (event.GetEventType() == wxEVT_CHAR && event.GetUnicodeKey() >= 32) {
        Text()->Text() += wxUniChar(event.GetUnicodeKey());
        if (m_canvas)
            m_canvas->Refresh(false);
        return false;
    }
    return true;
}

void CKXDrawRichTextManipulator::Finish()
{
    m_state = m_action && IsActive() && !Text()->Text().empty() ? KXDRAW_DONE : KXDRAW_CANCELLED;
}

// ---- flood fill

bool CKXDrawFloodFillManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state >= KXDRAW_DONE)
        return true;
    SetCanvasCursor(wxCURSOR_PAINT_BRUSH);
    if (!event.LeftDown())
        return true;
    if (m_settings.image.IsNull()) {
        m_state = KXDRAW_CANCELLED;
        return false;
    }
    // Filled in a copy: the settings share the document's composed picture.
    CKXGraphicsBitmap picture(m_settings.image.GetWidth(), m_settings.image.GetHeight());
    picture.CopyPixelsFrom(m_settings.image);
    const wxColour fill = m_settings.noBrush ? m_settings.pen.GetColour() : m_settings.brush.GetColour();
    if (!kxFloodFill(picture, event.GetPosition(), fill)) {
        m_state = KXDRAW_CANCELLED;
        return false;
    }
    static_cast<CKXDrawFloodFill*>(m_action)->SetPicture(picture);
    m_state = KXDRAW_DONE;
    return false;
}

// ---- rectangle tools

wxRect CKXDrawRectManipulator::Clipped() const
{
    return m_rect.Intersect(wxRect(0, 0, m_settings.imageWidth, m_settings.imageHeight));
}

bool CKXDrawRectManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || m_state >= KXDRAW_DONE)
        return true;
    SetCanvasCursor(wxCURSOR_CROSS);
    const wxPoint p = event.GetPosition();
    const int grow = static_cast<int>(30 / (m_canvas ? m_canvas->GetZoom() : 1.0));
    const wxRect before = kxInflateRect(m_rect, grow);
    if (event.LeftDown()) {
        m_state = KXDRAW_ACTIVE;
        m_selected = false;
        m_dragging = true;
        m_start = p;
        m_rect = wxRect(p, wxSize(0, 0));
        CaptureMouse();
    } else if (event.Dragging() && m_dragging) {
        m_rect = kxBoundingRect(m_start, p);
    } else if (IsRelease(event) && m_dragging) {
        m_rect = kxBoundingRect(m_start, p);
        m_dragging = false;
        ReleaseMouse();
        m_selected = !Clipped().IsEmpty();
        if (m_selected)
            Selected();
        else
            m_state = KXDRAW_CANCELLED;
    } else {
        return true;
    }
    if (m_canvas && m_state == KXDRAW_ACTIVE)
        m_canvas->RefreshImageRect(false, before.Union(kxInflateRect(m_rect, grow)));
    return false;
}

bool CKXDrawRectManipulator::OnKey(wxKeyEvent& event)
{
    if (m_state != KXDRAW_ACTIVE || event.GetEventType() != wxEVT_KEY_DOWN)
        return true;
    if (event.GetKeyCode() == WXK_RETURN) {
        Finish();
        return false;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_state = KXDRAW_CANCELLED;
        return false;
    }
    return true;
}

void CKXDrawRectManipulator::Finish()
{
    ReleaseMouse();
    m_state = m_action && IsActive() && m_selected && Complete() ? KXDRAW_DONE : KXDRAW_CANCELLED;
}

void CKXDrawRectManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive() && !m_rect.IsEmpty())
        kxDrawSelectionFrame(gc, m_rect, false, false, nullptr);
}

bool CKXDrawCropManipulator::Complete()
{
    const wxRect area = Clipped();
    if (area.IsEmpty() || m_settings.image.IsNull())
        return false;
    const wxImage whole = m_settings.image.ConvertToImage();
    if (!whole.IsOk())
        return false;
    static_cast<CKXDrawCrop*>(m_action)->SetPicture(CKXGraphicsBitmap(whole.GetSubImage(area)));
    return true;
}

void CKXDrawBlurManipulator::Selected()
{
    Finish();
}

bool CKXDrawBlurManipulator::Complete()
{
    static_cast<CKXDrawBlur*>(m_action)->SetArea(Clipped(), std::max(1, m_settings.blurRadius));
    return true;
}

void CKXDrawMoveAreaManipulator::Selected()
{
    const wxRect area = Clipped();
    if (m_settings.image.IsNull()) {
        m_state = KXDRAW_CANCELLED;
        return;
    }
    const wxImage whole = m_settings.image.ConvertToImage();
    if (!whole.IsOk() || !Move()->SetPiece(CKXGraphicsBitmap(whole.GetSubImage(area)), area)) {
        m_state = KXDRAW_CANCELLED;
        return;
    }
    m_rect = area;
    m_lifted = true;
}

bool CKXDrawMoveAreaManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_lifted)
        return CKXDrawRectManipulator::OnMouse(event);
    if (!m_action || m_state >= KXDRAW_DONE)
        return true;
    const wxPoint p = event.GetPosition();
    const double zoom = m_canvas ? m_canvas->GetZoom() : 1.0;
    const wxRect placed(Move()->GetTarget(), m_rect.GetSize());
    if (event.LeftDown()) {
        if (!placed.Contains(p)) {
            Finish();
            return false;
        }
        m_moving = true;
        m_grab = p;
        m_grabTarget = Move()->GetTarget();
        CaptureMouse();
        return false;
    }
    if (event.Dragging() && m_moving) {
        Move()->SetTarget(m_grabTarget + (p - m_grab));
        const int grow = static_cast<int>(30 / zoom);
        RefreshImageRect(kxInflateRect(placed, grow).Union(
            kxInflateRect(wxRect(Move()->GetTarget(), m_rect.GetSize()), grow).Union(m_rect)));
        return false;
    }
    if (IsRelease(event) && m_moving) {
        m_moving = false;
        ReleaseMouse();
        return false;
    }
    SetCanvasCursor(placed.Contains(p) ? wxCURSOR_SIZING : wxCURSOR_CROSS);
    return true;
}

void CKXDrawMoveAreaManipulator::Delete()
{
    if (m_lifted && IsActive()) {
        // The area goes: moved out of the picture entirely.
        Move()->SetTarget(wxPoint(-m_rect.width - 1, -m_rect.height - 1));
        m_state = KXDRAW_DONE;
    }
}

bool CKXDrawMoveAreaManipulator::Complete()
{
    return m_lifted && Move()->GetTarget() != Move()->GetSource().GetPosition();
}

void CKXDrawMoveAreaManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive() && m_lifted)
        kxDrawSelectionFrame(gc, wxRect(Move()->GetTarget(), m_rect.GetSize()), false, false, nullptr);
    else
        CKXDrawRectManipulator::DrawOverlay(gc);
}

// ---- creators

namespace {

template <int Kind, class Action, class Manipulator>
class Creator final : public CKXDrawCreator
{
public:
    bool IsTool(int kind) override { return kind == Kind; }
    CKXDrawAction* CreateAction(int) override { return new Action(); }
    CKXDrawManipulator* CreateManipulator(int) override { return new Manipulator(); }
};

} // namespace

using CKXDrawImageCreator = Creator<KXDRAW_TOOL_IMAGE, CKXDrawImage, CKXDrawImageManipulator>;
using CKXDrawLineCreator = Creator<KXDRAW_TOOL_LINE, CKXDrawLine, CKXDrawLineManipulator>;
using CKXDrawSplineCreator = Creator<KXDRAW_TOOL_SPLINE, CKXDrawSpline, CKXDrawSplineManipulator>;
using CKXDrawPolygonCreator = Creator<KXDRAW_TOOL_POLYGON, CKXDrawPolygon, CKXDrawPolygonManipulator>;
using CKXDrawFreeHandCreator = Creator<KXDRAW_TOOL_FREEHAND, CKXDrawFreeHand, CKXDrawFreeHandManipulator>;
using CKXDrawMoveAreaCreator = Creator<KXDRAW_TOOL_MOVEAREA, CKXDrawMoveArea, CKXDrawMoveAreaManipulator>;
using CKXDrawFloodFillCreator = Creator<KXDRAW_TOOL_FLOODFILL, CKXDrawFloodFill, CKXDrawFloodFillManipulator>;
using CKXDrawEraseCreator = Creator<KXDRAW_TOOL_ERASE, CKXDrawErase, CKXDrawEraseManipulator>;
using CKXDrawRichTextCreator = Creator<KXDRAW_TOOL_RICHTEXT, CKXDrawRichText, CKXDrawRichTextManipulator>;
using CKXAirBrushCreator = Creator<KXDRAW_TOOL_AIRBRUSH, CKXAirBrush, CKXAirBrushManipulator>;
using CKXDrawAutoShapeCreator = Creator<KXDRAW_TOOL_AUTOSHAPE, CKXDrawAutoShape, CKXDrawAutoShapeManipulator>;
using CKXDrawCropCreator = Creator<KXDRAW_TOOL_CROP, CKXDrawCrop, CKXDrawCropManipulator>;
using CKXDrawBlurCreator = Creator<KXDRAW_TOOL_BLUR, CKXDrawBlur, CKXDrawBlurManipulator>;

void kxAppendDrawCreators(std::vector<std::unique_ptr<CKXDrawCreator>>& list)
{
    list.push_back(std::make_unique<CKXDrawImageCreator>());
    list.push_back(std::make_unique<CKXDrawLineCreator>());
    list.push_back(std::make_unique<CKXDrawSplineCreator>());
    list.push_back(std::make_unique<CKXDrawPolygonCreator>());
    list.push_back(std::make_unique<CKXDrawFreeHandCreator>());
    list.push_back(std::make_unique<CKXDrawMoveAreaCreator>());
    list.push_back(std::make_unique<CKXDrawFloodFillCreator>());
    list.push_back(std::make_unique<CKXDrawEraseCreator>());
    list.push_back(std::make_unique<CKXDrawRichTextCreator>());
    list.push_back(std::make_unique<CKXAirBrushCreator>());
    list.push_back(std::make_unique<CKXDrawAutoShapeCreator>());
    list.push_back(std::make_unique<CKXDrawCropCreator>());
    list.push_back(std::make_unique<CKXDrawBlurCreator>());
}
