/*
 * Carries what the drawing tools share: the manipulators' state and canvas handling, the lookup of
 * tools by kind, pictures kept in temporary PNG files, and the geometry of the selection frame. A
 * manipulator changes its state on mouse events and asks the canvas to repaint, and DrawPending
 * paints its action while it is active. The geometry works in two scales: rectangles and drag
 * distances are in image pixels, while handles are drawn and hit in window pixels so that their
 * size does not depend on the zoom. Turning is about the rectangle's centre, and points are turned
 * back before they are compared with the upright rectangle.
 */
#include "imageeditor/kxdrawtool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/kxfileutils.h"
#include "graphics/image/kxbitmapops.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawtools.h"

// ---- manipulator

void CKXDrawManipulator::DrawPending(CKXGraphicsContext* gc)
{
    if (m_state == KXDRAW_ACTIVE && m_action && gc)
        m_action->Draw(gc);
}

void CKXDrawManipulator::RefreshImageRect(const wxRect& rect)
{
    if (m_canvas)
        m_canvas->RefreshImageRect(false, rect);
}

// Repaints the whole canvas, not an area, since the dropped action may have been shown anywhere on
// it.
void CKXDrawManipulator::Cancel()
{
    m_state = KXDRAW_CANCELLED;
    if (m_canvas)
        m_canvas->Refresh(false);
}

// Common ending of the mouse handlers. The area must cover the action both before and after the
// change. A finished action gets no repaint from here.
bool CKXDrawManipulator::EndMouse(bool repaint, const wxRect& area)
{
    SetCanvasCursor(m_cursor);
    if (repaint && !IsDone())
        RefreshImageRect(area);
    return true;
}

void CKXDrawManipulator::SetCanvasCursor(int stockCursor)
{
    if (m_canvas)
        m_canvas->SetCursor(wxCursor(static_cast<wxStockCursor>(stockCursor)));
}

// The check lets handlers call this on every press or drag. wxWidgets stacks captures, so a second
// one would need a second release.
void CKXDrawManipulator::CaptureMouse()
{
    if (m_canvas && !m_canvas->HasCapture())
        m_canvas->CaptureMouse();
}

// wxWidgets asserts when a window releases a mouse it has not captured. With the check, a handler
// and Finish can both call this for the same event.
void CKXDrawManipulator::ReleaseMouse()
{
    if (m_canvas && m_canvas->HasCapture())
        m_canvas->ReleaseMouse();
}

// ---- registry

namespace {

std::vector<std::unique_ptr<CKXDrawCreator>>& Creators()
{
    // Built on first use, so it does not depend on the order in which other static objects are set
    // up.
    static std::vector<std::unique_ptr<CKXDrawCreator>> creators;
    return creators;
}

} // namespace

void kxRegisterDrawCreators()
{
    kxAppendDrawCreators(Creators());
}

void kxClearDrawCreators()
{
    Creators().clear();
}

// The first creator that claims the kind wins, so the order of registration matters if two claim
// the same one. Returns null for an unknown kind, and for every kind once the list has been
// cleared.
CKXDrawAction* kxCreateDrawAction(int kind)
{
    for (const auto& creator : Creators())
        if (creator->IsTool(kind))
            return creator->CreateAction(kind);
    return nullptr;
}

CKXDrawManipulator* kxCreateDrawManipulator(int kind)
{
    for (const auto& creator : Creators())
        if (creator->IsTool(kind))
            return creator->CreateManipulator(kind);
    return nullptr;
}

// ---- temporary image file

CKXTempImageFile::CKXTempImageFile() : path(kxCreatePrivateTempFileName("png")) {}

// The file lives only as long as this object, so the picture must be loaded before the object
// goes.
CKXTempImageFile::~CKXTempImageFile()
{
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}

bool kxWritePngFile(wxImage image, const wxString& path, int compression)
{
    if (!image.IsOk())
        return false;
    // Setting an option on an image whose pixels are shared copies them all first; an image
    // handed over alone keeps them.
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, compression);
    // Encoded in memory first: the toolkit's file writer does not report failed writes.
    wxMemoryOutputStream encoded;
    {
        // Silences the toolkit's log messages while encoding; the caller learns of a failure from
        // the result alone.
        wxLogNull quiet;
        if (!image.SaveFile(encoded, wxBITMAP_TYPE_PNG))
            return false;
    }
    const size_t size = encoded.GetSize();
    const wxStreamBuffer* buffer = encoded.GetOutputStreamBuffer();
    if (size == 0 || !buffer || !buffer->GetBufferStart())
        return false;
    // Opened only once the encoding has succeeded, because "wb" empties an existing file: a
    // picture that cannot be encoded leaves the old file as it was.
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(buffer->GetBufferStart(), 1, size, file) == size;
    // The call stands before "&& ok" so that it runs even after a failed write; otherwise the file
    // would stay open. Flushing and closing count too, since buffered data may fail to reach the
    // disk only then.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool CKXTempImageFile::Store(const CKXGraphicsBitmap& bitmap)
{
    // Cleared first, so that a failed store cannot leave an earlier picture looking valid.
    stored = false;
    m_written = CKXGraphicsBitmap();
    if (bitmap.IsNull() || path.empty())
        return false;
    // Undo keeps many of these: speed over size. Unfiltered, the encoder tries no filter per
    // row, which cost it more than the compression.
    stored = kxWriteBitmapPng(bitmap, path, 1, &m_written);
    return stored;
}

bool CKXTempImageFile::Store(const std::shared_ptr<fipImage>& image)
{
    stored = false;
    return image && Store(CKXGraphicsBitmap(*image));
}

CKXGraphicsBitmap CKXTempImageFile::LoadBitmap() const
{
    if (!stored)
        return CKXGraphicsBitmap();
    // The copy kept in memory by Store is handed out once and then dropped, which spares decoding
    // the file for the first load without holding the pixels for good. Later loads read the file,
    // so it has to stay in place even after a successful load.
    if (!m_written.IsNull()) {
        CKXGraphicsBitmap written = m_written;
        m_written = CKXGraphicsBitmap();
        return written;
    }
    wxImage image;
    wxLogNull quiet;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG))
        return CKXGraphicsBitmap();
    // Gives a picture read without an alpha channel one of its own, so what is built from it has
    // alpha either way.
    if (!image.HasAlpha())
        image.InitAlpha();
    return CKXGraphicsBitmap(image);
}

std::shared_ptr<fipImage> CKXTempImageFile::Load() const
{
    const CKXGraphicsBitmap bitmap = LoadBitmap();
    return bitmap.IsNull() ? std::shared_ptr<fipImage>() : bitmap.ConvertToFipImage();
}

// ---- geometry

wxRect kxHandleRect(const wxPoint& centre, int side, int height)
{
    // For a square, (10,10) with side 8 gives (6,6,8,8), covering the pixels 6 to 13.
    return wxRect(centre.x - side / 2, centre.y - side / 2, side, height);
}

wxRect kxBoundingRect(const wxPoint& a, const wxPoint& b)
{
    // The size is the plain difference: equal points give a rectangle without size, and a level
    // line has no height. Callers widen it before repainting.
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return wxRect(left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top);
}

wxRect kxBoundingRect(const wxPoint& a, const wxPoint& b, const wxPoint& c)
{
    const int left = std::min({a.x, b.x, c.x});
    const int top = std::min({a.y, b.y, c.y});
    return wxRect(left, top, std::max({a.x, b.x, c.x}) - left, std::max({a.y, b.y, c.y}) - top);
}

wxRect kxInflateRect(const wxRect& r, int d)
{
    wxRect grown(r);
    grown.Inflate(d);
    return grown;
}

wxRect kxScaleRect(const wxRect& r, double f)
{
    // Each value is cut towards zero separately: (3,3,5,5) at a zoom of 0.5 becomes (1,1,2,2).
    return wxRect(static_cast<int>(r.x * f), static_cast<int>(r.y * f), static_cast<int>(r.width * f),
                  static_cast<int>(r.height * f));
}

namespace {

bool HasRotation(const CKXGraphicsMatrix* m)
{
    return m && !m->IsNull();
}

// p turned back by m about c: translate(c), inverse of m, translate(-c); truncated.
wxPoint Unrotate(const wxPoint& p, const wxPoint& c, const CKXGraphicsMatrix& m)
{
    CKXGraphicsMatrix inverse = m;
    // A copied matrix may share its data with the original. Without data of its own, Invert could
    // turn the caller's matrix around as well.
    inverse.AllocExclusive();
    inverse.Invert();
    double x = p.x - c.x;
    double y = p.y - c.y;
    inverse.TransformPoint(&x, &y);
    return wxPoint(static_cast<int>(x + c.x), static_cast<int>(y + c.y));
}

wxPoint CentreOf(const wxRect& r)
{
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// c + m(p - c)
wxPoint2DDouble Rotate(const wxPoint2DDouble& p, const wxPoint& c, const CKXGraphicsMatrix& m)
{
    double x = p.m_x - c.x;
    double y = p.m_y - c.y;
    m.TransformPoint(&x, &y);
    return wxPoint2DDouble(x + c.x, y + c.y);
}

// Moves the edges named by the hit code and leaves the others in place. An edge pushed past its
// opposite stops there, so the size never drops below zero and the rectangle does not turn inside
// out.
wxRect Dragged(const wxRect& r, int code, int dx, int dy)
{
    wxRect out(r);
    const int w = r.width;
    const int h = r.height;
    // With a width of 40 and dx 50, d is 40: x moves to the right edge and the width becomes 0. A
    // negative dx passes unchanged and widens the rectangle.
    const auto pushLeft = [&] {
        const int d = std::min(w, dx);
        out.x += d;
        out.width -= d;
    };
    const auto pushTop = [&] {
        const int d = std::min(h, dy);
        out.y += d;
        out.height -= d;
    };
    // Here x stays and only the width changes: 40 with dx -50 would give -10, so -40 is added
    // instead and 0 remains.
    const auto pushRight = [&] { out.width += dx + w < 0 ? -w : dx; };
    const auto pushBottom = [&] { out.height += dy + h < 0 ? -h : dy; };
    switch (code) {
    case KXDRAW_HIT_TOP_LEFT:
        pushLeft();
        pushTop();
        break;
    case KXDRAW_HIT_TOP_RIGHT:
        pushRight();
        pushTop();
        break;
    case KXDRAW_HIT_BOTTOM_LEFT:
        pushLeft();
        pushBottom();
        break;
    case KXDRAW_HIT_BOTTOM_RIGHT:
        pushRight();
        pushBottom();
        break;
    case KXDRAW_HIT_TOP:
        pushTop();
        break;
    case KXDRAW_HIT_BOTTOM:
        pushBottom();
        break;
    case KXDRAW_HIT_LEFT:
        pushLeft();
        break;
    case KXDRAW_HIT_RIGHT:
        pushRight();
        break;
    case KXDRAW_HIT_INSIDE:
        out.Offset(dx, dy);
        break;
    // A point that hit nothing, or the turning knob, leaves the rectangle as it was.
    default:
        break;
    }
    return out;
}

} // namespace

wxRect kxRotatedRectBounds(const wxRect& r, const wxPen& pen, const CKXGraphicsMatrix* m)
{
    // The bounds come from a path, which needs a context to create it; a bitmap of one pixel
    // serves, as nothing is drawn. If no context can be had, the upright rectangle is returned.
    std::unique_ptr<CKXGraphicsContext> measure;
    CKXGraphicsBitmap scratch(1, 1);
    measure.reset(CKXGraphicsContext::CreateFromBitmap(scratch));
    if (!measure || !measure->IsOk())
        return r;
    CKXGraphicsPath path = measure->CreatePath();
    path.AddRectangle(r.x, r.y, r.width, r.height);
    CKXGraphicsMatrix matrix = measure->CreateMatrix();
    if (HasRotation(m)) {
        const wxPoint c = CentreOf(r);
        // The last step added applies first: points move so that the centre is at the origin, are
        // turned, and move back.
        matrix.Translate(c.x, c.y);
        matrix.Concat(m);
        matrix.Translate(-c.x, -c.y);
    }
    const CKXGraphicsPen graphicsPen = pen.IsOk() ? measure->CreatePen(pen) : CKXGraphicsPen();
    const wxRect2DDouble bounds = path.GetBounds(graphicsPen, matrix);
    return wxRect(static_cast<int>(bounds.m_x), static_cast<int>(bounds.m_y), static_cast<int>(bounds.m_width),
                  static_cast<int>(bounds.m_height));
}

wxRect kxRotatedPathBounds(const CKXGraphicsPath& path, const wxPen& pen, const CKXGraphicsMatrix* m)
{
    if (path.IsNull())
        return wxRect(0, 0, 0, 0);
    std::unique_ptr<CKXGraphicsContext> measure;
    CKXGraphicsBitmap scratch(1, 1);
    measure.reset(CKXGraphicsContext::CreateFromBitmap(scratch));
    if (!measure || !measure->IsOk())
        return wxRect(0, 0, 0, 0);
    CKXGraphicsMatrix matrix = measure->CreateMatrix();
    if (HasRotation(m)) {
        // Turns about the centre of the path's own box, which need not be the centre of the
        // rectangle the shape was made for. A path already turned must come with a null m, or it
        // would be turned twice.
        const wxRect2DDouble box = path.GetBoxRect();
        const double cx = box.m_x + box.m_width / 2;
        const double cy = box.m_y + box.m_height / 2;
        matrix.Translate(cx, cy);
        matrix.Concat(m);
        matrix.Translate(-cx, -cy);
    }
    const CKXGraphicsPen graphicsPen = pen.IsOk() ? measure->CreatePen(pen) : CKXGraphicsPen();
    const wxRect2DDouble bounds = path.GetBounds(graphicsPen, matrix);
    return wxRect(static_cast<int>(bounds.m_x), static_cast<int>(bounds.m_y), static_cast<int>(bounds.m_width),
                  static_cast<int>(bounds.m_height));
}

void kxDrawSelectionFrame(CKXGraphicsContext* gc, const wxRect& r, bool handles, bool knob,
                          const CKXGraphicsMatrix* m)
{
    if (!gc)
        return;
    gc->PushState();
    // Corner and size are converted to window pixels and the transform is then reset, so the
    // dashes, the one-pixel lines and the handles keep their size at every zoom.
    const CKXGraphicsMatrix transform = gc->GetTransform();
    double x = r.x;
    double y = r.y;
    double w = r.width;
    double h = r.height;
    transform.TransformPoint(&x, &y);
    transform.TransformDistance(&w, &h);
    // Puts the right and bottom lines on the last pixel inside: 100 pixels from x 0 are framed
    // from 0 to 99.
    w -= 1;
    h -= 1;
    gc->SetTransform(gc->CreateMatrix());
    gc->SetPenFromWx(wxPen(wxColour(128, 128, 128, 255), 1, wxPENSTYLE_LONG_DASH));
    gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    if (HasRotation(m)) {
        CKXGraphicsMatrix turn = gc->CreateMatrix();
        turn.Translate(x + w * 0.5, y + h * 0.5);
        turn.Concat(m);
        turn.Translate(-(x + w * 0.5), -(y + h * 0.5));
        gc->ConcatTransform(turn);
    }
    gc->DrawRectangle(x, y, w, h);
    if (handles) {
        gc->SetPenFromWx(wxPen(wxColour(128, 128, 128, 255), 1, wxPENSTYLE_SOLID));
        gc->SetBrushFromWx(*wxGREEN_BRUSH);
        const wxPoint2DDouble centres[] = {{x + w * 0.5, y}, {x, y + h * 0.5}, {x + w, y + h * 0.5},
                                           {x + w * 0.5, y + h}, {x, y}, {x + w, y},
                                           {x, y + h}, {x + w, y + h}};
        for (const wxPoint2DDouble& c : centres) {
            const wxRect square =
                kxHandleRect(wxPoint(static_cast<int>(c.m_x), static_cast<int>(c.m_y)), 8, 8);
            gc->DrawRectangle(square.x, square.y, square.width, square.height);
        }
        // The knob's centre lies 20 window pixels above the top edge, the spot kxHitTestHandles
        // tests. It is drawn only along with the handles.
        if (knob) {
            gc->StrokeLine(x + w * 0.5, y - 4, x + w * 0.5, y - 20);
            gc->DrawEllipse(x + w * 0.5 - 5, y - 25, 10, 10);
        }
    }
    gc->PopState();
}

int kxHitTestHandles(const wxRect& r, const wxPoint& p, double zoom, bool knob, const CKXGraphicsMatrix* m)
{
    // Rectangle and point are scaled to window pixels, so a handle stays 8 pixels wide to the
    // pointer whatever the zoom.
    const wxRect R = kxScaleRect(r, zoom);
    wxPoint P(static_cast<int>(p.x * zoom), static_cast<int>(p.y * zoom));
    if (HasRotation(m))
        P = Unrotate(P, CentreOf(R), *m);
    // The order decides where squares overlap, with corners before edges. Bottom right must stay
    // first: for a rectangle without size at (50,50), its square covers 45 to 52, so the press
    // that starts a shape takes hold of that corner.
    const struct
    {
        wxPoint centre;
        int code;
    } squares[] = {
        {{R.x + R.width - 1, R.y + R.height - 1}, KXDRAW_HIT_BOTTOM_RIGHT},
        {{R.x + R.width - 1, R.y}, KXDRAW_HIT_TOP_RIGHT},
        {{R.x, R.y + R.height - 1}, KXDRAW_HIT_BOTTOM_LEFT},
        {{R.x, R.y}, KXDRAW_HIT_TOP_LEFT},
        {{R.x + R.width, R.y + R.height / 2}, KXDRAW_HIT_RIGHT},
        {{R.x + R.width / 2, R.y + R.height}, KXDRAW_HIT_BOTTOM},
        {{R.x + R.width / 2, R.y}, KXDRAW_HIT_TOP},
        {{R.x, R.y + R.height / 2}, KXDRAW_HIT_LEFT},
    };
    for (const auto& square : squares)
        if (kxHandleRect(square.centre, 8, 8).Contains(P))
            return square.code;
    // Tested after the handles, whose inner halves lie inside the rectangle; the other way round
    // they would start a move.
    if (R.Contains(P))
        return KXDRAW_HIT_INSIDE;
    if (knob && kxHandleRect(wxPoint(R.x + R.width / 2, R.y - 20), 8, 8).Contains(P))
        return KXDRAW_HIT_ROTATE;
    return KXDRAW_HIT_NONE;
}

// Picks the stock cursor nearest to the handle's direction after turning. Each base cursor has its
// own starting angle, and the sum falls into one of eight sectors of pi/4. Opposite sectors share
// a cursor, since the arrows are double-headed.
int kxRotatedSizeCursor(int cursor, double angle)
{
    constexpr double pi = std::numbers::pi;
    double a = 0;
    switch (cursor) {
    case wxCURSOR_SIZENS:
        a = angle;
        break;
    case wxCURSOR_SIZENESW:
        a = angle + pi / 4;
        break;
    case wxCURSOR_SIZEWE:
        a = angle + pi / 2;
        break;
    case wxCURSOR_SIZENWSE:
        a = angle - pi / 4;
        break;
    default:
        return cursor;
    }
    // Brings the angle into -pi to pi, where the sectors are defined: 3pi/2 becomes -pi/2, which
    // turns an up-down arrow into a left-right one.
    while (a > pi)
        a -= 2 * pi;
    while (a < -pi)
        a += 2 * pi;
    const auto in = [a](double from, double to) { return a >= from && a < to; };
    if (in(pi / 8, 3 * pi / 8) || in(-7 * pi / 8, -5 * pi / 8))
        return wxCURSOR_SIZENESW;
    if (in(-3 * pi / 8, -pi / 8) || in(5 * pi / 8, 7 * pi / 8))
        return wxCURSOR_SIZENWSE;
    if (in(-5 * pi / 8, -3 * pi / 8) || in(3 * pi / 8, 5 * pi / 8))
        return wxCURSOR_SIZEWE;
    return wxCURSOR_SIZENS;
}

bool kxHitTestCursor(const wxPoint& p, const wxRect& r, int* cursor, double zoom, bool knob,
                     const CKXGraphicsMatrix* m)
{
    const wxPoint c = CentreOf(r);
    const wxPoint q = HasRotation(m) ? Unrotate(p, c, *m) : p;
    // The point has already been turned back, so no matrix is passed; passing m would undo the
    // turn twice.
    const int code = kxHitTestHandles(r, q, zoom, knob, nullptr);
    int shown = cursor ? *cursor : wxCURSOR_ARROW;
    bool hit = true;
    switch (code) {
    case KXDRAW_HIT_INSIDE:
        shown = wxCURSOR_SIZING;
        break;
    case KXDRAW_HIT_NONE:
        shown = wxCURSOR_ARROW;
        hit = false;
        break;
    case KXDRAW_HIT_ROTATE:
        shown = wxCURSOR_HAND;
        break;
    default:
        // At the centre itself there is no direction to measure, so the cursor passed in is kept.
        if (p != c && q != c) {
            int base = wxCURSOR_SIZENS;
            if (code == KXDRAW_HIT_TOP_LEFT || code == KXDRAW_HIT_BOTTOM_RIGHT)
                base = wxCURSOR_SIZENWSE;
            else if (code == KXDRAW_HIT_TOP_RIGHT || code == KXDRAW_HIT_BOTTOM_LEFT)
                base = wxCURSOR_SIZENESW;
            else if (code == KXDRAW_HIT_LEFT || code == KXDRAW_HIT_RIGHT)
                base = wxCURSOR_SIZEWE;
            // The angle between the point as seen and the point turned back is the rectangle's
            // turn, so it need not be read out of the matrix.
            shown = kxRotatedSizeCursor(base, std::atan2(p.y - c.y, p.x - c.x) - std::atan2(q.y - c.y, q.x - c.x));
        }
        break;
    }
    if (cursor)
        *cursor = shown;
    return hit;
}

wxRect kxResizeRect(const wxRect& r, const wxPoint& start, const wxPoint& current, double zoom)
{
    // The handle is looked up afresh from start, so r must be the rectangle as it was at the
    // press. With one already resized, start might hit another handle or none.
    const int code = kxHitTestHandles(r, start, zoom, false, nullptr);
    return Dragged(r, code, current.x - start.x, current.y - start.y);
}

void kxTransformRect(wxRect* out, double* angle, const wxRect& r, const wxPoint& start, const wxPoint& current,
                     double zoom, const CKXGraphicsMatrix* m)
{
    // r, start and m must all date from the press, and current is the pointer now. The drag is
    // measured in the rectangle's own upright frame, so pulling a side handle changes only that
    // side however far the rectangle is turned.
    const wxPoint c = CentreOf(r);
    const bool turned = HasRotation(m);
    const wxPoint s = turned ? Unrotate(start, c, *m) : start;
    const wxPoint e = turned ? Unrotate(current, c, *m) : current;
    const int code = kxHitTestHandles(r, s, zoom, true, nullptr);
    wxRect result = r;
    if (code == KXDRAW_HIT_ROTATE) {
        // Measured with the points as seen, not those turned back, and gives the turn since the
        // press, not the total. From straight above the centre to its right is 0 - (-pi/2) = pi/2.
        // For other handles angle is left untouched.
        if (angle)
            *angle = std::atan2(current.y - c.y, current.x - c.x) - std::atan2(start.y - c.y, start.x - c.x);
    } else {
        result = Dragged(r, code, e.x - s.x, e.y - s.y);
        if (turned) {
            // Keep the corner opposite the dragged handle where it was on screen.
            CKXGraphicsMatrix inverse = *m;
            inverse.AllocExclusive();
            inverse.Invert();
            // Resizing moves the centre about which the rectangle turns. Take (0,0,100,40) turned
            // by a quarter, with its right side pulled out by 20: the centre (60,20) is seen at
            // (50,30), so the corner becomes (-10,10). The left side stays where it was seen.
            const wxPoint newCentre = CentreOf(result);
            wxPoint2DDouble corner = Rotate(wxPoint2DDouble(result.x, result.y), newCentre, inverse);
            corner = Rotate(corner, c, *m);
            result.x = static_cast<int>(corner.m_x);
            result.y = static_cast<int>(corner.m_y);
        }
    }
    if (out)
        *out = result;
}

// ---- clipboard

void kxCopyImageToClipboard(const wxImage& image)
{
    if (!image.IsOk())
        return;
    wxMemoryOutputStream stream;
    {
        wxLogNull quiet;
        if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG))
            return;
    }
    const size_t size = stream.GetSize();
    if (size == 0)
        return;
    std::vector<char> bytes(size);
    stream.CopyTo(bytes.data(), size);
    auto composite = std::make_unique<wxDataObjectComposite>();
    // The same bytes are offered under two format names, since programs differ in the one they ask
    // for. SetData copies the bytes, and the composite owns the objects added to it.
    for (const char* format : {"PNG", "image/png"}) {
        auto* data = new wxCustomDataObject(wxDataFormat(format));
        data->SetData(size, bytes.data());
        composite->Add(data);
    }
    // If the clipboard cannot be opened, the composite is freed on return together with both data
    // objects.
    if (!wxTheClipboard->Open())
        return;
    // The clipboard owns what it accepted.
    if (wxTheClipboard->SetData(composite.get()))
        composite.release();
    wxTheClipboard->Close();
}
