/*
 * Holds the data behind the context's paths, matrices, pens, brushes, fonts and bitmaps, in terms
 * of Cairo, Pango and FreeImage. A path is a recorded list of elements that is replayed onto a
 * cairo context when it is tested or measured; pens and brushes set their own state on a context
 * through Apply. Colours travel as straight 32-bit ARGB words, while bitmaps hold premultiplied
 * pixels, so conversions into a surface multiply by alpha and conversions out divide by it. Code
 * that writes surface bytes gets them from Row, which flushes first, and finishes with a dirty
 * mark. Clones of bitmaps and fonts are full copies, those of pens and brushes share the cairo
 * pattern by reference.
 */
#include "graphics/context/graphicsdata_cairo.h"

#include "core/kxfontnames.h"
#include "core/kxvaluetext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "graphics/context/kxfreeimage.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/log.h>
#include <wx/pen.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Picks one byte of an ARGB word as a fraction: shift 24 is alpha, 16 red, 8 green, 0 blue. For
// 0x80FF0000, shift 24 gives 128 / 255, about 0.502, and shift 16 gives 1.0.
double Channel(std::uint32_t argb, int shift)
{
    return ((argb >> shift) & 0xFF) / 255.0;
}

// A 1×1 cairo context per thread for hit tests and extents.
cairo_t* ScratchContext()
{
    // Being thread_local, the pair needs no lock and goes when its thread ends. The returned
    // pointer must therefore stay on the calling thread and must not be destroyed by the caller.
    struct Scratch
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        ~Scratch()
        {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    };
    thread_local Scratch scratch;
    // Only the transform and the path are reset here. Fill rule, dashes, line width and source
    // stay as the last user left them, so each caller sets what its question depends on.
    cairo_identity_matrix(scratch.cr);
    cairo_new_path(scratch.cr);
    return scratch.cr;
}

// 8×8 hatch tile, foreground on transparent, premultiplied.
cairo_pattern_t* HatchPattern(int style, std::uint32_t argb)
{
    // The new surface starts out fully transparent, so the pixels the loop leaves alone are the
    // gaps between the hatch lines.
    cairo_surface_t* s = kxNewImageSurface(8, 8);
    if (!s)
        return nullptr;
    const std::uint32_t a = argb >> 24;
    // Cairo's ARGB32 wants colour already multiplied by alpha. Half-transparent red 0x80FF0000 has
    // a = 128 and red 255 * 128 / 255 = 128, which gives the pixel 0x80800000.
    const std::uint32_t px = a << 24 | (((argb >> 16) & 0xFF) * a / 255) << 16 |
                             (((argb >> 8) & 0xFF) * a / 255) << 8 | ((argb & 0xFF) * a / 255);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The pixel is copied as one native word, which is how ARGB32 is defined, so the byte order
    // takes care of itself.
    auto set = [&](int x, int y) {
        std::memcpy(data + y * stride + x * 4, &px, 4);
    };
    // Each step sets one pixel of each line of the style. The horizontal style fills row 0 alone,
    // which repeats as one line every eight rows; the diagonals run corner to corner, so they join
    // up across neighbouring tiles.
    for (int i = 0; i < 8; ++i) {
        switch (style) {
        case wxHATCHSTYLE_BDIAGONAL: set(7 - i, i); break;
        case wxHATCHSTYLE_CROSSDIAG: set(i, i); set(7 - i, i); break;
        case wxHATCHSTYLE_FDIAGONAL: set(i, i); break;
        case wxHATCHSTYLE_CROSS: set(i, 0); set(0, i); break;
        case wxHATCHSTYLE_HORIZONTAL: set(i, 0); break;
        case wxHATCHSTYLE_VERTICAL: set(0, i); break;
        default: break;
        }
    }
    // Cairo has to be told about bytes written behind its back before the surface is used as a
    // source.
    cairo_surface_mark_dirty(s);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // The pattern holds its own reference to the surface, so giving up ours here leaves the
    // pattern as the sole owner.
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // Without nearest sampling the one-pixel lines would be smeared whenever the tile does not
    // fall exactly on device pixels.
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    return p;
}

// Pens and brushes both ask this, since their hatch styles share one contiguous run of values.
bool IsHatch(int style)
{
    return style >= wxHATCHSTYLE_FIRST && style <= wxHATCHSTYLE_LAST;
}

cairo_pattern_t* TexturePattern(cairo_surface_t* surface)
{
    // Null in gives null out, which the brush turns into a brush that paints nothing. The caller
    // owns the returned pattern; the surface is shared, not copied.
    if (!surface)
        return nullptr;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    return p;
}

cairo_pattern_t* StipplePattern(const wxBitmap* stipple)
{
    if (!stipple || !stipple->IsOk())
        return nullptr;
    // The temporary bitmap goes at the return, but the pattern's own reference keeps the surface
    // alive.
    CKXGraphicsBitmap bitmap(*stipple);
    return TexturePattern(bitmap.GetSurface());
}

void AddStop(cairo_pattern_t* p, double position, std::uint32_t argb)
{
    cairo_pattern_add_color_stop_rgba(p, position, Channel(argb, 16), Channel(argb, 8),
                                      Channel(argb, 0), Channel(argb, 24));
}

} // namespace

// An invalid colour becomes opaque black, not transparent, so a pen or brush made without a colour
// still shows.
std::uint32_t kxColourToARGB(const wxColour& colour)
{
    if (!colour.IsOk())
        return 0xFF000000;
    return std::uint32_t(colour.Alpha()) << 24 | std::uint32_t(colour.Red()) << 16 |
           std::uint32_t(colour.Green()) << 8 | colour.Blue();
}

// Gives a cleared surface the caller must destroy, or null. Cairo reports failure by returning an
// error object and not a null pointer, so the status is tested and that object released; callers
// then have only null to check for.
cairo_surface_t* kxNewImageSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

void kxSetSourceARGB(cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba(cr, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0),
                          Channel(argb, 24));
}

CKXGraphicsObjectRefData* CKXGraphicsObjectRefData::Clone() const
{
    return new CKXGraphicsObjectRefData;
}

// ---- paths -------------------------------------------------------------------------------

void CKXGraphicsPathDataBase::AddQuadCurveToPoint(double cx, double cy, double x, double y)
{
    double x0 = 0, y0 = 0;
    GetCurrentPoint(&x0, &y0);
    // Turns the quadratic curve into the equal cubic one: each control point lies two thirds of
    // the way from an end to the single control point. From (0,0) over (3,6) to (6,0) the controls
    // become (2,4) and (4,4).
    AddCurveToPoint(x0 / 3 + 2 * cx / 3, y0 / 3 + 2 * cy / 3, 2 * cx / 3 + x / 3,
                    2 * cy / 3 + y / 3, x, y);
}

void CKXGraphicsPathDataBase::AddRectangle(double x, double y, double w, double h)
{
    // This runs down the left edge first, the opposite way round to
    // CKXGraphicsPathData::AddRectangle. Under the winding rule the direction decides whether
    // shapes inside one another add up or cancel.
    MoveToPoint(x, y);
    AddLineToPoint(x, y + h);
    AddLineToPoint(x + w, y + h);
    AddLineToPoint(x + w, y);
    CloseSubpath();
}

void CKXGraphicsPathDataBase::AddCircle(double x, double y, double r)
{
    MoveToPoint(x + r, y);
    // The move above went to the point at angle 0, so AddArc finds itself already there and adds
    // no joining line. A full turn is drawn towards growing angles whatever the last argument
    // says.
    AddArc(x, y, r, 0, 2 * kPi, false);
    CloseSubpath();
}

// Rounds the corner at (x1, y1) between the current point and (x2, y2): a line to the first
// tangent point, an arc of radius r, and a line on to (x2, y2). Unlike a plain arc-to, the current
// point ends at (x2, y2) itself.
void CKXGraphicsPathDataBase::AddArcToPoint(double x1, double y1, double x2, double y2, double r)
{
    double cx = 0, cy = 0;
    GetCurrentPoint(&cx, &cy);
    const wxPoint2DDouble p1(x1, y1), p2(x2, y2);
    // Both vectors point away from the corner, one back to the current point and one on to the
    // target. GetVectorAngle answers in degrees, hence the conversions to radians below.
    wxPoint2DDouble u1 = wxPoint2DDouble(cx, cy) - p1;
    wxPoint2DDouble u2 = p2 - p1;
    u1.Normalize();
    u2.Normalize();
    double alpha = u1.GetVectorAngle() - u2.GetVectorAngle();
    if (alpha < 0)
        alpha += 360;
    const double h = alpha * kPi / 180 / 2;
    // The tangent point lies r / tan(h) from the corner, h being half the angle between the legs.
    // From (0,0) over the corner (10,0) to (10,10) with r = 2, the angle is 90 degrees, h is 45,
    // and the distance is 2, so t1 is (8,0).
    const double dist = r / std::sin(h) * std::cos(h);
    const wxPoint2DDouble t1 = p1 + u1 * dist;
    const double n = (u1.GetVectorAngle() - 90) * kPi / 180;
    // The centre stands off t1 by r, at right angles to the first leg. In the example the
    // direction is 180 - 90 = 90 degrees, which gives (8,2).
    const wxPoint2DDouble centre = t1 + wxPoint2DDouble(std::cos(n), std::sin(n)) * r;
    // The arc's ends as seen from the centre. In the example a1 is 270 degrees and a2 is 0, and
    // the clockwise arc between them is the quarter turn from (8,0) to (10,2).
    const double a1 = (u1.GetVectorAngle() + 90) * kPi / 180;
    const double a2 = (u2.GetVectorAngle() - 90) * kPi / 180;
    AddLineToPoint(t1.m_x, t1.m_y);
    AddArc(centre.m_x, centre.m_y, r, a1, a2, true);
    AddLineToPoint(x2, y2);
}

void CKXGraphicsPathDataBase::AddEllipse(double x, double y, double w, double h)
{
    CKXGraphicsPath circle;
    circle.AddCircle(0, 0, h / 2);
    CKXGraphicsMatrix m;
    // The calls read backwards for a point: it is scaled first and moved afterwards. For w = 20
    // and h = 10 a circle of radius 5 about the origin is widened by 2, then its centre is carried
    // to the middle of the box.
    m.Translate(x + w / 2, y + h / 2);
    m.Scale(w / h, 1);
    circle.Transform(m);
    AddPath(circle.GetPathData());
}

void CKXGraphicsPathDataBase::AddRoundedRectangle(double x, double y, double w, double h,
                                                  double r)
{
    if (r == 0) {
        AddRectangle(x, y, w, h);
        return;
    }
    // Starts halfway down the right edge so that every corner has a straight leg before and after
    // it. The walk goes down, left, up and right, so each corner is a clockwise turn, the way
    // AddArcToPoint runs its arc. The legs stay forward-running while r is at most half of w and
    // half of h.
    MoveToPoint(x + w, y + h / 2);
    AddArcToPoint(x + w, y + h, x + w / 2, y + h, r);
    AddArcToPoint(x, y + h, x, y + h / 2, r);
    AddArcToPoint(x, y, x + w / 2, y, r);
    AddArcToPoint(x + w, y, x + w, y + h / 2, r);
    CloseSubpath();
}

// The base part is built afresh and not copied; only the recorded elements and the drawing
// position come from the other path.
CKXGraphicsPathData::CKXGraphicsPathData(const CKXGraphicsPathData& other)
    : CKXGraphicsPathDataBase(), m_elements(other.m_elements), m_lastX(other.m_lastX),
      m_lastY(other.m_lastY), m_hasPoint(other.m_hasPoint), m_figureOpen(other.m_figureOpen),
      m_rule(other.m_rule)
{
}

CKXGraphicsObjectRefData* CKXGraphicsPathData::Clone() const
{
    return new CKXGraphicsPathData(*this);
}

void CKXGraphicsPathData::MoveToPoint(double x, double y)
{
    m_elements.push_back({Op::Move, {x, y}});
    m_lastX = x;
    m_lastY = y;
    m_hasPoint = true;
    // This flag tells the later calls whether they continue a figure or have to start one.
    // CloseSubpath clears it.
    m_figureOpen = true;
}

void CKXGraphicsPathData::EnsureFigure(double x, double y)
{
    // After a close, a curve goes on from the last point drawn to, so a figure is opened there
    // first.
    if (!m_figureOpen)
        MoveToPoint(x, y);
}

void CKXGraphicsPathData::AddLineToPoint(double x, double y)
{
    // Without an open figure there is nothing to draw a line from, so the point only starts one.
    // After CloseSubpath, a line to (5,5) draws nothing, and the next line starts from (5,5).
    // Curves differ: they start at the remembered last point.
    if (!m_figureOpen) {
        MoveToPoint(x, y);
        return;
    }
    m_elements.push_back({Op::Line, {x, y}});
    m_lastX = x;
    m_lastY = y;
}

void CKXGraphicsPathData::AddCurveToPoint(double cx1, double cy1, double cx2, double cy2,
                                          double x, double y)
{
    EnsureFigure(m_lastX, m_lastY);
    m_elements.push_back({Op::Curve, {cx1, cy1, cx2, cy2, x, y}});
    m_lastX = x;
    m_lastY = y;
}

void CKXGraphicsPathData::AddPath(const CKXGraphicsPathDataBase* other)
{
    // A path of another implementation, a null pointer and an empty path all leave this one as it
    // was.
    const auto* o = dynamic_cast<const CKXGraphicsPathData*>(other);
    if (!o || o->m_elements.empty())
        return;
    // Copy first: other may be this path.
    const std::vector<Element> add = o->m_elements;
    const bool open = o->m_figureOpen;
    const double lx = o->m_lastX, ly = o->m_lastY;
    m_elements.insert(m_elements.end(), add.begin(), add.end());
    // The position is taken over from the added path, so lines drawn afterwards go on from its end
    // and not from where this path stood before.
    m_figureOpen = open;
    m_lastX = lx;
    m_lastY = ly;
    m_hasPoint = true;
}

void CKXGraphicsPathData::CloseSubpath()
{
    // Closing twice, or closing an empty path, adds nothing.
    if (!m_figureOpen)
        return;
    m_elements.push_back({Op::Close, {}});
    // The last point is left where drawing stopped; it does not go back to the start of the closed
    // figure.
    m_figureOpen = false;
}

void CKXGraphicsPathData::GetCurrentPoint(double* x, double* y) const
{
    // Either pointer may be null. A path without a point answers (0,0), which is also where
    // AddQuadCurveToPoint then takes its start from.
    if (x)
        *x = m_hasPoint ? m_lastX : 0;
    if (y)
        *y = m_hasPoint ? m_lastY : 0;
}

void CKXGraphicsPathData::ArcSegments(double cx, double cy, double r, double start, double sweep)
{
    // With no sweep there would be no element to take the end point from below, and the caller has
    // already reached the start of the arc.
    if (sweep == 0)
        return;
    // One Bezier piece covers at most a quarter turn, which keeps the error tiny. The small
    // subtraction stops rounding from adding a piece: a half turn that comes out a hair above 2
    // still gives two pieces and not three.
    const int n = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    const double seg = sweep / n;
    // Length of the control arms relative to the radius, for which the curve touches the arc at
    // its middle. A quarter turn gives 4/3 * tan(22.5 degrees), about 0.552.
    const double k = 4.0 / 3.0 * std::tan(seg / 4);
    for (int i = 0; i < n; ++i) {
        const double a0 = start + seg * i, a1 = start + seg * (i + 1);
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // The arms follow the tangents at both ends. No move is recorded, so the current point
        // must already be the arc's start, which AddArc sees to.
        m_elements.push_back({Op::Curve,
                              {cx + r * (c0 - k * s0), cy + r * (s0 + k * c0),
                               cx + r * (c1 + k * s1), cy + r * (s1 - k * c1), cx + r * c1,
                               cy + r * s1}});
    }
    // Takes the end from the stored element, so a following AddArc compares against exactly the
    // numbers that were drawn.
    m_lastX = m_elements.back().pts[4];
    m_lastY = m_elements.back().pts[5];
}

void CKXGraphicsPathData::AddArc(double x, double y, double r, double startAngle,
                                 double endAngle, bool clockwise)
{
    // Angles are in radians and grow clockwise on a y-down surface. From 3*pi/2 to 0 the
    // difference is -3*pi/2; clockwise that becomes a quarter turn of +pi/2, otherwise it stays
    // three quarters the other way. A difference of a whole turn or more is one full circle.
    double sweep = endAngle - startAngle;
    if (std::fabs(sweep) >= 2 * kPi)
        sweep = 2 * kPi;
    else if (clockwise && sweep < 0)
        sweep += 2 * kPi;
    else if (!clockwise && sweep > 0)
        sweep -= 2 * kPi;
    const double sx = x + r * std::cos(startAngle), sy = y + r * std::sin(startAngle);
    // An open figure is joined to the arc by a straight line, as is usual for arcs. The exact
    // comparison leaves the line out when the pen already stands there, so no zero-length segment
    // gets in to disturb joins.
    if (!m_figureOpen)
        MoveToPoint(sx, sy);
    else if (sx != m_lastX || sy != m_lastY)
        AddLineToPoint(sx, sy);
    ArcSegments(x, y, r, startAngle, sweep);
}

void CKXGraphicsPathData::AddRectangle(double x, double y, double w, double h)
{
    // A closed figure of its own that runs clockwise from the top-left corner, the way arcs
    // and circles run: a rectangle around a circle fills whole under the winding rule, and a
    // dashed frame's pattern starts along the top edge.
    MoveToPoint(x, y);
    AddLineToPoint(x + w, y);
    AddLineToPoint(x + w, y + h);
    AddLineToPoint(x, y + h);
    CloseSubpath();
}

void CKXGraphicsPathData::AddEllipse(double x, double y, double w, double h)
{
    // A circle of radius h/2 scaled by w/h, as the base builds it, but without dividing by
    // the height, so that a flat ellipse stays finite.
    CKXGraphicsPathData circle;
    circle.AddCircle(0, 0, 1);
    CKXGraphicsMatrixData m;
    // Stretches and places the unit circle in one step: its point (1,0) lands at (x + w, y + h /
    // 2). With h = 0 all points simply share one y.
    m.Set(w / 2, 0, 0, h / 2, x + w / 2, y + h / 2);
    circle.Transform(&m);
    AddPath(&circle);
}

void* CKXGraphicsPathData::GetNativePath() const
{
    // What comes back is the path's own element list, not a cairo path. It belongs to this object
    // and is good only as long as the object lives.
    return const_cast<std::vector<Element>*>(&m_elements);
}

void CKXGraphicsPathData::Transform(const CKXGraphicsMatrixData* matrix)
{
    if (!matrix)
        return;
    const cairo_matrix_t* m = matrix->GetNativeMatrix();
    for (Element& e : m_elements) {
        // Number of points in the element: a curve has three, a close none, moves and lines one.
        // GetBox counts the same way, so a new kind of element has to be added in both places and
        // in AppendTo.
        const int n = e.op == Op::Curve ? 3 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i)
            cairo_matrix_transform_point(m, &e.pts[2 * i], &e.pts[2 * i + 1]);
    }
    // The remembered position has to move with the elements, or the next curve or arc would start
    // from the old place.
    if (m_hasPoint)
        cairo_matrix_transform_point(m, &m_lastX, &m_lastY);
}

void CKXGraphicsPathData::GetBox(double* x, double* y, double* w, double* h) const
{
    // Curves count with their control points, so the box can be larger than the curve: from (0,0)
    // over (0,10) and (10,10) to (10,0) it is 10 high although the curve only reaches 7.5.
    // GetBounds with a pen measures through cairo instead.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Element& e : m_elements) {
        const int n = e.op == Op::Curve ? 3 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            x0 = std::min(x0, e.pts[2 * i]);
            x1 = std::max(x1, e.pts[2 * i]);
            y0 = std::min(y0, e.pts[2 * i + 1]);
            y1 = std::max(y1, e.pts[2 * i + 1]);
        }
    }
    // Still inverted means no element had a point; the box is then all zeros and not infinite.
    if (x0 > x1)
        x0 = y0 = x1 = y1 = 0;
    if (x)
        *x = x0;
    if (y)
        *y = y0;
    if (w)
        *w = x1 - x0;
    if (h)
        *h = y1 - y0;
}

void CKXGraphicsPathData::AppendTo(cairo_t* cr) const
{
    // Whatever path the context held is dropped first. The points go through the transform in
    // force at this moment, so it has to be set before the call.
    cairo_new_path(cr);
    for (const Element& e : m_elements) {
        switch (e.op) {
        case Op::Move: cairo_move_to(cr, e.pts[0], e.pts[1]); break;
        case Op::Line: cairo_line_to(cr, e.pts[0], e.pts[1]); break;
        case Op::Curve:
            cairo_curve_to(cr, e.pts[0], e.pts[1], e.pts[2], e.pts[3], e.pts[4], e.pts[5]);
            break;
        case Op::Close: cairo_close_path(cr); break;
        }
    }
}

bool CKXGraphicsPathData::Contains(double x, double y, KXFillRule rule)
{
    // The rule asked for is also remembered in the path, which is why this test is not const.
    m_rule = rule;
    cairo_t* cr = ScratchContext();
    AppendTo(cr);
    cairo_set_fill_rule(cr, rule == KXFillRule::Alternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                          : CAIRO_FILL_RULE_WINDING);
    // Cairo answers this from the geometry alone, without regard to clip or surface size, so a 1×1
    // scratch surface will do. With its identity transform, x and y are in the path's own
    // coordinates.
    const bool in = cairo_in_fill(cr, x, y);
    cairo_new_path(cr);
    return in;
}

bool CKXGraphicsPathData::IsOutlineVisible(double x, double y,
                                           const CKXGraphicsPenData* pen) const
{
    if (!pen)
        return false;
    cairo_t* cr = ScratchContext();
    AppendTo(cr);
    // Sets width, caps, joins and dashes, which decide what counts as the outline; a wide pen is
    // therefore easier to hit than a thin one.
    pen->Apply(cr);
    const bool in = cairo_in_stroke(cr, x, y);
    cairo_new_path(cr);
    return in;
}

wxRect2DDouble CKXGraphicsPathData::GetBounds(const CKXGraphicsPenData* pen,
                                              const CKXGraphicsMatrixData* matrix) const
{
    CKXGraphicsPathData copy(*this);
    // The matrix moves the points only, and the pen is applied afterwards at its plain width. A
    // path enlarged ten times under a pen 2 wide still grows by just 1 on each side of a straight
    // edge. A null matrix leaves the copy as it is.
    copy.Transform(matrix);
    if (!pen || copy.m_elements.empty()) {
        double x, y, w, h;
        copy.GetBox(&x, &y, &w, &h);
        return wxRect2DDouble(x, y, w, h);
    }
    cairo_t* cr = ScratchContext();
    copy.AppendTo(cr);
    pen->Apply(cr);
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    return wxRect2DDouble(x0, y0, x1 - x0, y1 - y0);
}

// ---- matrices ----------------------------------------------------------------------------

CKXGraphicsMatrixData::CKXGraphicsMatrixData()
{
    cairo_matrix_init_identity(&m_matrix);
}

CKXGraphicsObjectRefData* CKXGraphicsMatrixData::Clone() const
{
    return new CKXGraphicsMatrixData(m_matrix);
}

void CKXGraphicsMatrixData::Concat(const CKXGraphicsMatrixDataBase* other)
{
    if (!other)
        return;
    cairo_matrix_t r;
    // The other matrix acts on a point first and the present one second. If this one moves by
    // (10,0) and the other doubles, (1,0) becomes (2,0) and then (12,0); the reverse order would
    // give (22,0).
    cairo_matrix_multiply(&r, other->GetNativeMatrix(), &m_matrix);
    m_matrix = r;
}

void CKXGraphicsMatrixData::Set(double a, double b, double c, double d, double tx, double ty)
{
    // The numbers go in as x' = a*x + c*y + tx and y' = b*x + d*y + ty. Get hands them out in the
    // same order, so b pairs with yx and c with xy.
    cairo_matrix_init(&m_matrix, a, b, c, d, tx, ty);
}

void CKXGraphicsMatrixData::Get(double* a, double* b, double* c, double* d, double* tx,
                                double* ty) const
{
    if (a)
        *a = m_matrix.xx;
    if (b)
        *b = m_matrix.yx;
    if (c)
        *c = m_matrix.xy;
    if (d)
        *d = m_matrix.yy;
    if (tx)
        *tx = m_matrix.x0;
    if (ty)
        *ty = m_matrix.y0;
}

void CKXGraphicsMatrixData::Invert()
{
    // Works on a copy because a matrix without an inverse, such as one that scales by 0, has to
    // leave this one unchanged. The caller is not told.
    cairo_matrix_t m = m_matrix;
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS)
        m_matrix = m;
}

bool CKXGraphicsMatrixData::IsEqual(const CKXGraphicsMatrixDataBase* other) const
{
    if (!other)
        return false;
    const cairo_matrix_t* o = other->GetNativeMatrix();
    // An exact comparison, unlike IsIdentity: two matrices reached by different roundings count as
    // different.
    return o->xx == m_matrix.xx && o->yx == m_matrix.yx && o->xy == m_matrix.xy &&
           o->yy == m_matrix.yy && o->x0 == m_matrix.x0 && o->y0 == m_matrix.y0;
}

bool CKXGraphicsMatrixData::IsIdentity() const
{
    // Rotations leave residues such as cos(pi/2); compare with a small tolerance.
    constexpr double e = 1e-9;
    return std::fabs(m_matrix.xx - 1) < e && std::fabs(m_matrix.yx) < e &&
           std::fabs(m_matrix.xy) < e && std::fabs(m_matrix.yy - 1) < e &&
           std::fabs(m_matrix.x0) < e && std::fabs(m_matrix.y0) < e;
}

void CKXGraphicsMatrixData::Translate(double dx, double dy)
{
    // Goes in front of what the matrix already does, as do Scale, Rotate and Shear. Translate(10,
    // 0) followed by Scale(2, 2) takes (1,0) to (12,0).
    cairo_matrix_translate(&m_matrix, dx, dy);
}

void CKXGraphicsMatrixData::Scale(double sx, double sy)
{
    cairo_matrix_scale(&m_matrix, sx, sy);
}

void CKXGraphicsMatrixData::Rotate(double degrees)
{
    // The angle comes in degrees here, whereas AddArc takes radians.
    cairo_matrix_rotate(&m_matrix, degrees * kPi / 180);
}

void CKXGraphicsMatrixData::Shear(double shearX, double shearY)
{
    cairo_matrix_t s;
    // Gives x' = x + shearX * y and y' = y + shearY * x, so the order of the two arguments looks
    // swapped. With shearX = 0.5 and shearY = 0, (0,2) becomes (1,2).
    cairo_matrix_init(&s, 1, shearY, shearX, 1, 0, 0);
    cairo_matrix_t r;
    cairo_matrix_multiply(&r, &s, &m_matrix);
    m_matrix = r;
}

void CKXGraphicsMatrixData::TransformPoint(double* x, double* y) const
{
    // A missing coordinate counts as 0 and is not written back. The other one can still depend on
    // it once the matrix rotates or shears.
    double px = x ? *x : 0, py = y ? *y : 0;
    cairo_matrix_transform_point(&m_matrix, &px, &py);
    if (x)
        *x = px;
    if (y)
        *y = py;
}

void CKXGraphicsMatrixData::TransformDistance(double* dx, double* dy) const
{
    double px = dx ? *dx : 0, py = dy ? *dy : 0;
    // Leaves out the translation, since a width or an offset must not change with the position of
    // the drawing.
    cairo_matrix_transform_distance(&m_matrix, &px, &py);
    if (dx)
        *dx = px;
    if (dy)
        *dy = py;
}

// ---- pens --------------------------------------------------------------------------------

CKXGraphicsPenData::CKXGraphicsPenData(const wxPen& pen)
{
    m_argb = kxColourToARGB(pen.GetColour());
    // Cairo strokes nothing at width 0, so such a pen becomes a hairline.
    m_width = pen.GetWidth() <= 0 ? 0.1 : pen.GetWidth();
    switch (pen.GetCap()) {
    case wxCAP_ROUND: m_cap = CAIRO_LINE_CAP_ROUND; break;
    case wxCAP_PROJECTING: m_cap = CAIRO_LINE_CAP_SQUARE; break;
    default: m_cap = CAIRO_LINE_CAP_BUTT; break;
    }
    switch (pen.GetJoin()) {
    case wxJOIN_BEVEL: m_join = CAIRO_LINE_JOIN_BEVEL; break;
    case wxJOIN_ROUND: m_join = CAIRO_LINE_JOIN_ROUND; break;
    default: m_join = CAIRO_LINE_JOIN_MITER; break;
    }
    const int style = pen.GetStyle();
    // Dash lengths are in units of the line width and are multiplied out in Apply. A dotted pen 4
    // wide thus draws 4 and skips 4.
    switch (style) {
    case wxPENSTYLE_DOT: SetDashes({1, 1}); break;
    case wxPENSTYLE_LONG_DASH:
    case wxPENSTYLE_SHORT_DASH: SetDashes({3, 1}); break;
    case wxPENSTYLE_DOT_DASH: SetDashes({3, 1, 1, 1}); break;
    case wxPENSTYLE_USER_DASH: {
        wxDash* dashes = nullptr;
        const int n = pen.GetDashes(&dashes);
        std::vector<double> d;
        // Entries are taken as signed bytes, so one above 127 counts as negative and SetDashes
        // refuses the whole list.
        for (int i = 0; dashes && i < n; ++i)
            d.push_back(static_cast<signed char>(dashes[i]));
        SetDashes(std::move(d));
        break;
    }
    // Without a usable stipple the pattern stays null, and Apply falls back to the plain colour.
    case wxPENSTYLE_STIPPLE: m_fill.pattern = StipplePattern(pen.GetStipple()); break;
    default:
        if (IsHatch(style)) {
            m_fill.pattern = HatchPattern(style, m_argb);
            // Set only when the tile exists, since Apply uses the flag to decide about the
            // pattern's matrix.
            m_fillIsHatch = m_fill.pattern != nullptr;
        }
        break;
    }
}

CKXGraphicsPenData::CKXGraphicsPenData(std::uint32_t argb, int width, int styleFlags,
                                       int dashCount, const signed char* dashes)
{
    m_argb = argb;
    m_width = width <= 0 ? 0.1 : width;
    // The styles are bits and may come together, so the order of the tests decides: round wins
    // over square caps, and bevel over round joins. With no bit set the member's initial value
    // stays.
    if (styleFlags & KXPEN_CAP_ROUND)
        m_cap = CAIRO_LINE_CAP_ROUND;
    else if (styleFlags & KXPEN_CAP_SQUARE)
        m_cap = CAIRO_LINE_CAP_SQUARE;
    if (styleFlags & KXPEN_JOIN_BEVEL)
        m_join = CAIRO_LINE_JOIN_BEVEL;
    else if (styleFlags & KXPEN_JOIN_ROUND)
        m_join = CAIRO_LINE_JOIN_ROUND;

    // The solid bit wins over any dash bit.
    if (styleFlags & KXPEN_SOLID)
        return;
    if (styleFlags & KXPEN_DOT)
        SetDashes({1, 1});
    else if (styleFlags & KXPEN_DASH)
        SetDashes({3, 1});
    else if (styleFlags & KXPEN_DASHDOT)
        SetDashes({3, 1, 1, 1});
    else if (styleFlags & KXPEN_USERDASH) {
        int n = dashCount;
        // An odd list loses its last entry, since cairo would swap dashes and gaps on every second
        // round. {3, 1, 2} is used as {3, 1}; a single entry leaves none, and the line is solid.
        if (n > 0 && n % 2)
            --n;
        std::vector<double> d;
        for (int i = 0; dashes && i < n; ++i)
            d.push_back(dashes[i]);
        SetDashes(std::move(d));
    }
}

CKXGraphicsObjectRefData* CKXGraphicsPenData::Clone() const
{
    // Starts from a plain pen without dashes or pattern and then sets each field directly. The
    // width has to go this way because the constructor takes whole numbers and would lose a
    // hairline's 0.1.
    auto* copy = new CKXGraphicsPenData(m_argb, 1, 0, 0, nullptr);
    copy->m_width = m_width;
    copy->m_cap = m_cap;
    copy->m_join = m_join;
    copy->m_dashes = m_dashes;
    // The tile is shared, not copied, and each pen gives up its own reference. Sharing works
    // because a hatch's matrix is set anew at each Apply.
    copy->m_fill.pattern = m_fill.pattern ? cairo_pattern_reference(m_fill.pattern) : nullptr;
    copy->m_fillIsHatch = m_fillIsHatch;
    return copy;
}

void CKXGraphicsPenData::SetDashes(std::vector<double> dashes)
{
    // A dash or gap of zero or less is refused as a whole, and the line stays solid; cairo
    // would put the whole context into an error state and draw nothing more.
    for (double d : dashes)
        if (!(d > 0) || !std::isfinite(d))
            return;
    m_dashes = std::move(dashes);
}

void CKXGraphicsPenData::Apply(cairo_t* cr) const
{
    if (m_fill.pattern) {
        if (m_fillIsHatch) {
            // Hatches stay aligned to device pixels whatever the transform.
            cairo_matrix_t ctm;
            cairo_get_matrix(cr, &ctm);
            // A pattern's matrix leads from user space to the pattern, so using the drawing
            // transform itself makes tile pixels equal device pixels. At scale 2, user x = 3 is
            // device x = 6 and reads tile column 6.
            cairo_pattern_set_matrix(m_fill.pattern, &ctm);
        }
        cairo_set_source(cr, m_fill.pattern);
    }
    else {
        kxSetSourceARGB(cr, m_argb);
    }
    cairo_set_line_width(cr, m_width);
    // Square caps belong to the line's ends only; the dashes between keep flat ends. Cairo
    // caps every dash alike, and a square cap on each would close the gaps of a dotted or
    // dashed line (each dash grows by the width), so a dashed square-capped line is flat.
    cairo_set_line_cap(cr, m_cap == CAIRO_LINE_CAP_SQUARE && !m_dashes.empty()
                               ? CAIRO_LINE_CAP_BUTT
                               : m_cap);
    cairo_set_line_join(cr, m_join);
    if (m_dashes.empty()) {
        // The context may still carry the dashes of an earlier pen, so a solid line has to clear
        // them explicitly.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    else {
        // Scaled in a copy, so that applying the pen twice does not multiply twice. {3, 1} at
        // width 3 gives dashes of 9 and gaps of 3.
        std::vector<double> d(m_dashes);
        for (double& v : d)
            v *= m_width;
        cairo_set_dash(cr, d.data(), int(d.size()), 0);
    }
}

// ---- brushes -----------------------------------------------------------------------------

CKXGraphicsBrushData::CKXGraphicsBrushData(std::uint32_t argb)
    : m_kind(Kind::Solid),
      m_pattern(cairo_pattern_create_rgba(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0),
                                          Channel(argb, 24)))
{
}

CKXGraphicsBrushData::CKXGraphicsBrushData(const wxBrush& brush)
{
    const int style = brush.GetStyle();
    const std::uint32_t argb = kxColourToARGB(brush.GetColour());
    if (style == wxBRUSHSTYLE_SOLID) {
        m_kind = Kind::Solid;
        m_pattern.pattern = cairo_pattern_create_rgba(Channel(argb, 16), Channel(argb, 8),
                                                      Channel(argb, 0), Channel(argb, 24));
    }
    else if (IsHatch(style)) {
        m_pattern.pattern = HatchPattern(style, argb);
        m_kind = m_pattern.pattern ? Kind::Hatch : Kind::None;
    }
    else {
        // Every style that is neither solid nor hatch ends up here, transparent among them. With
        // no usable stipple the brush becomes Kind::None, and Apply then reports that there is
        // nothing to paint.
        m_pattern.pattern = StipplePattern(brush.GetStipple());
        m_kind = m_pattern.pattern ? Kind::Texture : Kind::None;
    }
}

CKXGraphicsBrushData::CKXGraphicsBrushData(const CKXGraphicsBitmapData* bitmap)
{
    // A null bitmap gives a brush that paints nothing. Otherwise the pattern refers to the
    // bitmap's surface, and no pixels are copied.
    m_pattern.pattern = TexturePattern(bitmap ? bitmap->GetSurface() : nullptr);
    m_kind = m_pattern.pattern ? Kind::Texture : Kind::None;
}

CKXGraphicsBrushData::CKXGraphicsBrushData(double x1, double y1, double x2, double y2,
                                           std::uint32_t c1, std::uint32_t c2)
    : m_kind(Kind::Linear), m_pattern(cairo_pattern_create_linear(x1, y1, x2, y2))
{
    AddStop(m_pattern.pattern, 0, c1);
    AddStop(m_pattern.pattern, 1, c2);
    // Beyond its ends the gradient starts over: running from x = 0 to 100, it shows at 150 the
    // colour of the middle, and jumps from the second colour to the first at 100.
    cairo_pattern_set_extend(m_pattern.pattern, CAIRO_EXTEND_REPEAT);
}

CKXGraphicsBrushData::CKXGraphicsBrushData(double xo, double yo, double xc, double yc, double r,
                                           std::uint32_t originColour,
                                           std::uint32_t circleColour)
{
    // Positions count from the circle inwards in MakeRadial, so the circle's colour is at 0 and
    // the origin's at 1.
    MakeRadial(xo, yo, xc, yc, r, {{0, circleColour}, {1, originColour}});
}

CKXGraphicsBrushData::CKXGraphicsBrushData(int count, const double* positions,
                                           const std::uint32_t* colours, double x1, double y1,
                                           double x2, double y2)
    : m_kind(Kind::Linear), m_pattern(cairo_pattern_create_linear(x1, y1, x2, y2))
{
    for (const Stop& s : NormalizeStops(count, positions, colours))
        AddStop(m_pattern.pattern, s.position, s.argb);
    cairo_pattern_set_extend(m_pattern.pattern, CAIRO_EXTEND_REPEAT);
}

CKXGraphicsBrushData::CKXGraphicsBrushData(int count, const double* positions,
                                           const std::uint32_t* colours, double xo, double yo,
                                           double xc, double yc, double r)
{
    const std::vector<Stop> stops = NormalizeStops(count, positions, colours);
    wxString line;
    for (const Stop& s : stops) {
        line += kxFormatFixed(s.position, 6);
        line += wxString::Format(":%u,%u,%u", (s.argb >> 16) & 0xFF, (s.argb >> 8) & 0xFF,
                                 s.argb & 0xFF);
    }
    wxLogMessage("CKXGraphicsBrushData::CKXGraphicsBrushData: %s", line);
    MakeRadial(xo, yo, xc, yc, r, stops);
}

std::vector<CKXGraphicsBrushData::Stop>
CKXGraphicsBrushData::NormalizeStops(int count, const double* positions,
                                     const std::uint32_t* colours)
{
    std::vector<Stop> stops;
    // A null array or a count of zero or less gives no stops, and the answer is then plain opaque
    // black.
    for (int i = 0; positions && colours && i < count; ++i)
        stops.push_back({positions[i], colours[i]});
    if (stops.empty())
        return {{0, 0xFF000000}, {1, 0xFF000000}};
    // Stable, so stops at one position keep their order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.position < b.position; });
    // The outer colours are carried to both ends, since MakeRadial only paints between stops. Red
    // at 0.25 and blue at 0.5 become red at 0, red at 0.25, blue at 0.5 and blue at 1.
    if (stops.front().position > 0)
        stops.insert(stops.begin(), Stop{0, stops.front().argb});
    if (stops.back().position < 1)
        stops.push_back({1, stops.back().argb});
    return stops;
}

void CKXGraphicsBrushData::MakeRadial(double xo, double yo, double xc, double yc, double r,
                                      const std::vector<Stop>& stops)
{
    // Rings of Coons patches between successive stops. A ring at fraction t of the way from
    // the focus to the circle is the circle scaled by t about the focus; that map is affine,
    // so the Bezier quarter-arcs stay exact. Outside the circle nothing is painted.
    m_kind = Kind::Radial;
    m_pattern.pattern = cairo_pattern_create_mesh();
    cairo_pattern_t* p = m_pattern.pattern;
    constexpr int sectors = 8;
    const double seg = 2 * kPi / sectors;
    // Control arm for an eighth of a circle, by the formula used in ArcSegments: 4/3 * tan(11.25
    // degrees), about 0.265.
    const double k = 4.0 / 3.0 * std::tan(seg / 4);
    auto at = [&](double t, double px, double py, double* ox, double* oy) {
        *ox = xo + t * (px - xo);
        *oy = yo + t * (py - yo);
    };
    auto rgba = [&](int corner, std::uint32_t c) {
        cairo_mesh_pattern_set_corner_color_rgba(p, corner, Channel(c, 16), Channel(c, 8),
                                                 Channel(c, 0), Channel(c, 24));
    };
    for (size_t s = 0; s + 1 < stops.size(); ++s) {
        // Position 0 is the circle itself (t = 1) and position 1 the focus (t = 0). Stops at 0 and
        // 0.25 therefore bound the ring from t = 1 in to t = 0.75.
        const double tOut = 1 - stops[s].position, tIn = 1 - stops[s + 1].position;
        // Two stops at one position leave a ring without width. Skipping it gives the hard change
        // of colour such a pair asks for, as the rings on either side use their own stop's colour.
        if (tOut <= tIn)
            continue;
        for (int j = 0; j < sectors; ++j) {
            const double a0 = seg * j, a1 = seg * (j + 1);
            const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
            // The four Bezier points of this sector's arc on the full circle; both edges of the
            // ring are this one arc drawn in towards the focus.
            const double pts[8] = {xc + r * c0, yc + r * s0, xc + r * (c0 - k * s0),
                                   yc + r * (s0 + k * c0), xc + r * (c1 + k * s1),
                                   yc + r * (s1 - k * c1), xc + r * c1, yc + r * s1};
            double o[8], in[8];
            for (int i = 0; i < 4; ++i) {
                at(tOut, pts[2 * i], pts[2 * i + 1], &o[2 * i], &o[2 * i + 1]);
                at(tIn, pts[2 * i], pts[2 * i + 1], &in[2 * i], &in[2 * i + 1]);
            }
            cairo_mesh_pattern_begin_patch(p);
            // The outline goes along the outer arc, in to the inner one and back along it in
            // reverse; ending the patch closes the fourth side. In the innermost ring the inner
            // arc shrinks to the focus and the patch is a wedge.
            cairo_mesh_pattern_move_to(p, o[0], o[1]);
            cairo_mesh_pattern_curve_to(p, o[2], o[3], o[4], o[5], o[6], o[7]);
            cairo_mesh_pattern_line_to(p, in[6], in[7]);
            cairo_mesh_pattern_curve_to(p, in[4], in[5], in[2], in[3], in[0], in[1]);
            // Corners are numbered in the order the outline reaches them, so 0 and 1 are on the
            // outer arc and 2 and 3 on the inner one. Mixing them up would make the colours run
            // around the ring and not inwards.
            rgba(0, stops[s].argb);
            rgba(1, stops[s].argb);
            rgba(2, stops[s + 1].argb);
            rgba(3, stops[s + 1].argb);
            cairo_mesh_pattern_end_patch(p);
        }
    }
}

CKXGraphicsObjectRefData* CKXGraphicsBrushData::Clone() const
{
    // The pattern itself never changes after construction (its matrix is set at each use),
    // so the copy can share it.
    auto* copy = new CKXGraphicsBrushData;
    copy->m_kind = m_kind;
    copy->m_pattern.pattern = m_pattern.pattern ? cairo_pattern_reference(m_pattern.pattern)
                                                : nullptr;
    copy->m_transform = m_transform;
    return copy;
}

void CKXGraphicsBrushData::SetTransform(const CKXGraphicsMatrixData* matrix)
{
    // A solid colour has no position, and a hatch is tied to the device, so for both a transform
    // is ignored. A null matrix also keeps the present one.
    if (!matrix || (m_kind != Kind::Texture && m_kind != Kind::Linear && m_kind != Kind::Radial))
        return;
    m_transform = *matrix->GetNativeMatrix();
}

// Makes the brush the context's source. On false the context still has its earlier source, so the
// caller has to skip the painting. The drawing transform must be in place before the call, because
// cairo fixes the pattern to it when the source is set.
bool CKXGraphicsBrushData::Apply(cairo_t* cr) const
{
    if (m_kind == Kind::None || !m_pattern.pattern)
        return false;
    cairo_matrix_t m;
    if (m_kind == Kind::Hatch) {
        cairo_get_matrix(cr, &m);
    }
    else {
        // The brush's transform places the brush on the drawing, while cairo asks for the way
        // back, hence the inverse. Moved by 10, the brush answers user x = 12 with its own x = 2.
        // A transform without an inverse paints nothing.
        m = m_transform;
        if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    // The pattern may be shared with clones that have other transforms, so the matrix has to be
    // written at every use.
    if (m_kind != Kind::Solid)
        cairo_pattern_set_matrix(m_pattern.pattern, &m);
    cairo_set_source(cr, m_pattern.pattern);
    return true;
}

// ---- fonts -------------------------------------------------------------------------------

CKXGraphicsFontData::CKXGraphicsFontData(const wxFont& font, const wxColour& colour)
    // Light and normal weights look alike here; only bold changes the face.
    : CKXGraphicsFontData(font.GetFaceName(), font.GetFractionalPointSize(),
                          font.GetNumericWeight() >= wxFONTWEIGHT_BOLD,
                          font.GetStyle() == wxFONTSTYLE_ITALIC, font.GetUnderlined(),
                          kxColourToARGB(colour))
{
}

CKXGraphicsFontData::CKXGraphicsFontData(const wxString& face, double points, bool bold,
                                         bool italic, bool underline, std::uint32_t argb)
    : m_underline(underline), m_argb(argb)
{
    kxLoadFontAliases();
    m_desc = pango_font_description_new();
    pango_font_description_set_family(m_desc, face.empty() ? "Sans" : face.utf8_str().data());
    // Pango counts in 1024ths of a point: 10.5 points are 10752. Sizes of zero or less become 1
    // point.
    pango_font_description_set_size(m_desc,
                                    int(std::lround((points > 0 ? points : 1) * PANGO_SCALE)));
    // Copied before weight and style are set, so this one keeps the same family and size in the
    // plain face.
    m_regular = pango_font_description_copy(m_desc);
    if (bold)
        pango_font_description_set_weight(m_desc, PANGO_WEIGHT_BOLD);
    if (italic)
        pango_font_description_set_style(m_desc, PANGO_STYLE_ITALIC);
}

CKXGraphicsObjectRefData* CKXGraphicsFontData::Clone() const
{
    // The constructor's two descriptions serve only as placeholders; they are freed and replaced
    // by copies, which carry over weight and style along with family and size.
    auto* copy = new CKXGraphicsFontData("Sans", 1, false, false, m_underline, m_argb);
    pango_font_description_free(copy->m_desc);
    pango_font_description_free(copy->m_regular);
    copy->m_desc = pango_font_description_copy(m_desc);
    copy->m_regular = pango_font_description_copy(m_regular);
    return copy;
}

CKXGraphicsFontData::~CKXGraphicsFontData()
{
    pango_font_description_free(m_desc);
    pango_font_description_free(m_regular);
}

// ---- bitmaps -----------------------------------------------------------------------------

CKXGraphicsBitmapData::~CKXGraphicsBitmapData()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

int CKXGraphicsBitmapData::GetWidth() const
{
    // A bitmap without a surface measures 0 by 0, and most loops over its rows then simply do not
    // run.
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}

int CKXGraphicsBitmapData::GetHeight() const
{
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

unsigned char* CKXGraphicsBitmapData::Row(int y) const
{
    // Drawing that cairo still holds back must reach the memory before anyone reads it. There has
    // to be a surface and y must lie within it; whoever writes to the row calls MarkDirty
    // afterwards.
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(m_surface);
}

void CKXGraphicsBitmapData::MarkDirty()
{
    if (m_surface)
        cairo_surface_mark_dirty(m_surface);
}

CKXGraphicsObjectRefData* CKXGraphicsBitmapData::Clone() const
{
    const int w = GetWidth(), h = GetHeight();
    // For an empty bitmap this gives null, and the clone is an empty bitmap too.
    cairo_surface_t* s = kxNewImageSurface(w, h);
    if (s) {
        cairo_surface_flush(m_surface);
        const int from = cairo_image_surface_get_stride(m_surface);
        const int to = cairo_image_surface_get_stride(s);
        // Goes row by row because each surface has its own stride; only the pixels are copied, not
        // the padding.
        for (int y = 0; y < h; ++y)
            std::memcpy(cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * to,
                        cairo_image_surface_get_data(m_surface) + std::ptrdiff_t(y) * from,
                        size_t(w) * 4);
        cairo_surface_mark_dirty(s);
    }
    return new CKXGraphicsBitmapData(s);
}

CKXGraphicsBitmapData* CKXGraphicsBitmapData::FromImage(const wxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    auto* data = new CKXGraphicsBitmapData(kxNewImageSurface(w, h));
    // The caller gets an object even when the picture is empty or memory runs out; it just has no
    // surface.
    if (!data->m_surface)
        return data;
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // Alpha wins: a mask counts only for a picture without an alpha channel.
    const bool mask = !alpha && image.HasMask();
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(),
                        mb = image.GetMaskBlue();
    for (int y = 0; y < h; ++y) {
        unsigned char* out = data->Row(y);
        // A picture with neither alpha nor mask (a screenshot) in a loop of its own, which the
        // compiler can widen: the tests below cost more than the copy.
        if (!alpha && !mask) {
            for (int x = 0; x < w; ++x, rgb += 3, out += 4) {
                const std::uint32_t p = 0xFF000000u | std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
                std::memcpy(out, &p, 4);
            }
            continue;
        }
        for (int x = 0; x < w; ++x, rgb += 3, out += 4) {
            if (alpha) {
                const unsigned a = *alpha++;
                // Multiplied by alpha and rounded down: 200 at alpha 128 gives 25600 / 255 = 100.
                // The bytes lie blue, green, red, alpha, the reverse of the picture's red, green,
                // blue.
                out[0] = static_cast<unsigned char>(rgb[2] * a / 255);
                out[1] = static_cast<unsigned char>(rgb[1] * a / 255);
                out[2] = static_cast<unsigned char>(rgb[0] * a / 255);
                out[3] = static_cast<unsigned char>(a);
            }
            else if (mask && rgb[0] == mr && rgb[1] == mg && rgb[2] == mb) {
                // Masked pixels become zero in colour as well, since premultiplied colour may not
                // exceed its alpha.
                out[0] = out[1] = out[2] = out[3] = 0;
            }
            else {
                out[0] = rgb[2];
                out[1] = rgb[1];
                out[2] = rgb[0];
                out[3] = 255;
            }
        }
    }
    data->MarkDirty();
    return data;
}

CKXGraphicsBitmapData* CKXGraphicsBitmapData::FromFipImage(const fipImage& source)
{
    const fipImage* image = &source;
    fipImage converted;
    // Only pictures that are 32 bits deep and really have alpha are read directly. The rest go
    // through a converted copy, which leaves the caller's picture unchanged.
    if (source.getImageType() != FIT_BITMAP || source.getBitsPerPixel() != 32 ||
        source.getColorType() != FIC_RGBALPHA) {
        converted = source;
        if (!converted.convertTo32Bits() || converted.getBitsPerPixel() != 32)
            return new CKXGraphicsBitmapData(nullptr);
        image = &converted;
    }
    const int w = int(image->getWidth()), h = int(image->getHeight());
    auto* data = new CKXGraphicsBitmapData(kxNewImageSurface(w, h));
    if (!data->m_surface)
        return data;
    for (int y = 0; y < h; ++y) {
        const BYTE* in = image->getScanLine(unsigned(h - 1 - y));
        unsigned char* out = data->Row(y);
        for (int x = 0; x < w; ++x, in += 4, out += 4) {
            const unsigned a = in[FI_RGBA_ALPHA];
            out[0] = static_cast<unsigned char>(in[FI_RGBA_BLUE] * a / 255);
            out[1] = static_cast<unsigned char>(in[FI_RGBA_GREEN] * a / 255);
            out[2] = static_cast<unsigned char>(in[FI_RGBA_RED] * a / 255);
            out[3] = static_cast<unsigned char>(a);
        }
    }
    data->MarkDirty();
    return data;
}

namespace {

// 255 * 2^32 / a rounded up, 0 for a = 0: (c * m) >> 32 is then c * 255 / a exactly for every
// byte c, as the error c * (m - 255 * 2^32 / a) / 2^32 stays below the gap of at least 1/a to
// the next whole number.
constexpr std::array<std::uint64_t, 256> kStraightFactors = [] {
    std::array<std::uint64_t, 256> m{};
    for (std::uint64_t a = 1; a < 256; ++a)
        m[a] = ((std::uint64_t(255) << 32) + a - 1) / a;
    return m;
}();

// Undoes the multiplication: 100 at alpha 128 gives 25500 / 128 = 199, rounded down, so the 200
// that went in comes back one lower. Colour above its alpha, such as 200 at 100, would give 510
// and is held at 255. Alpha 0 has factor 0 and gives black.
inline unsigned char Straight(unsigned c, std::uint64_t factor)
{
    const std::uint64_t v = (c * factor) >> 32;
    return static_cast<unsigned char>(v < 255 ? v : 255);
}

} // namespace

void kxStraightenRow(const unsigned char* in, int w, unsigned char* rgb, unsigned char* alpha)
{
    // Opaque pixels are already straight: each is its bytes reversed, four written as three
    // words. A row of pictures opened from files is nearly always opaque, so the row is
    // written so first and redone the slow way only when an alpha below 255 turned up.
    std::uint32_t all = 0xFFFFFFFFu;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        std::uint32_t p[4];
        std::memcpy(p, in + 4 * x, 16);
        // ANDing the pixels keeps the top byte at 0xFF only while each alpha so far is 255, which
        // saves a test per pixel.
        all &= p[0] & p[1] & p[2] & p[3];
        // bswap(B G R A) >> 8 is R G B 0.
        const std::uint32_t t0 = __builtin_bswap32(p[0]) >> 8, t1 = __builtin_bswap32(p[1]) >> 8;
        const std::uint32_t t2 = __builtin_bswap32(p[2]) >> 8, t3 = __builtin_bswap32(p[3]) >> 8;
        // Packs four R G B 0 words without their empty bytes: the first word takes pixel 0 and the
        // red of pixel 1, the second the rest of pixel 1 and red and green of pixel 2, the third
        // its blue and pixel 3. Exactly 12 bytes are written, so nothing lands past the row's end.
        const std::uint32_t q[3] = {t0 | (t1 << 24), (t1 >> 8) | (t2 << 16), (t2 >> 16) | (t3 << 8)};
        std::memcpy(rgb + 3 * x, q, 12);
    }
    for (; x < w; ++x) {
        const unsigned char* p = in + 4 * x;
        // The last up to three pixels. The colour bits are filled with ones so that alpha alone
        // can clear bits in the result.
        all &= 0x00FFFFFFu | (std::uint32_t(p[3]) << 24);
        rgb[3 * x] = p[2];
        rgb[3 * x + 1] = p[1];
        rgb[3 * x + 2] = p[0];
    }
    if (all >> 24 == 0xFF) {
        if (alpha)
            std::memset(alpha, 0xFF, size_t(w));
        return;
    }
    // Reads the source again from the start after rgb has been written, so the two buffers must
    // not overlap.
    for (x = 0; x < w; ++x) {
        const unsigned char* p = in + 4 * x;
        const std::uint64_t factor = kStraightFactors[p[3]];
        rgb[3 * x] = Straight(p[2], factor);
        rgb[3 * x + 1] = Straight(p[1], factor);
        rgb[3 * x + 2] = Straight(p[0], factor);
        if (alpha)
            alpha[x] = p[3];
    }
}

wxImage CKXGraphicsBitmapData::ConvertToImage(bool withoutAlpha) const
{
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return wxNullImage;
    // Every byte is written below: no clearing first.
    wxImage image(w, h, false);
    if (!image.IsOk())
        return wxNullImage;
    // Adds the alpha plane before its pointer is fetched. Without alpha the colours are still
    // divided, so half-transparent pixels keep their full colour, and fully transparent ones come
    // out black.
    if (!withoutAlpha)
        image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = withoutAlpha ? nullptr : image.GetAlpha();
    for (int y = 0; y < h; ++y)
        kxStraightenRow(Row(y), w, rgb + std::ptrdiff_t(y) * w * 3, alpha ? alpha + std::ptrdiff_t(y) * w : nullptr);
    return image;
}

namespace {

// One surface row as a picture row, straight channels, with or without alpha. The row may be
// converted where it lies (out at or before in): every byte is read before it is written.
void PackFipRow(const unsigned char* in, BYTE* out, int w, bool withoutAlpha)
{
    // Most rows of a slide are opaque: their channels are already straight, in the order
    // the picture keeps them, and the divisions would be most of the copy's time. Whole
    // pixels are read as words, four at a time where the alpha goes.
    static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2 && FI_RGBA_ALPHA == 3,
                  "the surface's byte order is the picture's");
    std::uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < w; ++x) {
        std::uint32_t p;
        std::memcpy(&p, in + 4 * x, 4);
        all &= p;
    }
    if (all >> 24 == 0xFF && !withoutAlpha) {
        // Moves and does not copy, because source and destination may overlap when a row is
        // converted in place.
        std::memmove(out, in, size_t(w) * 4);
        return;
    }
    if (all >> 24 == 0xFF) {
        int x = 0;
        for (; x + 4 <= w; x += 4, in += 16, out += 12) {
            std::uint32_t p[4];
            // Sixteen bytes are read before twelve are written, and the output falls further
            // behind with each round, so a conversion in place does not run over pixels still to
            // be read.
            std::memcpy(p, in, 16);
            const std::uint32_t q[3] = {(p[0] & 0xFFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                                        ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
            std::memcpy(out, q, 12);
        }
        for (; x < w; ++x, in += 4, out += 3)
            std::memmove(out, in, 3);
        return;
    }
    const int bytes = withoutAlpha ? 3 : 4;
    for (int x = 0; x < w; ++x, in += 4, out += bytes) {
        // Alpha and all three colours are fetched before the first write, as the output may lie on
        // this very pixel. Alpha 0 would mean dividing by zero and gives black instead.
        const unsigned a = in[3];
        const unsigned char b = a ? kxUnpremultiply(in[0], a) : 0;
        const unsigned char g = a ? kxUnpremultiply(in[1], a) : 0;
        const unsigned char r = a ? kxUnpremultiply(in[2], a) : 0;
        out[FI_RGBA_BLUE] = b;
        out[FI_RGBA_GREEN] = g;
        out[FI_RGBA_RED] = r;
        if (!withoutAlpha)
            out[FI_RGBA_ALPHA] = static_cast<unsigned char>(a);
    }
}

} // namespace

std::shared_ptr<fipImage> CKXGraphicsBitmapData::ConvertToFipImage(bool withoutAlpha) const
{
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return {};
    const int bytes = withoutAlpha ? 3 : 4;
    auto image = std::make_shared<fipImage>(FIT_BITMAP, unsigned(w), unsigned(h), unsigned(bytes * 8));
    if (!image->isValid())
        return {};
    // The surface's top row goes to the picture's last scan line, since FreeImage counts from the
    // bottom.
    for (int y = 0; y < h; ++y)
        PackFipRow(Row(y), image->getScanLine(unsigned(h - 1 - y)), w, withoutAlpha);
    return image;
}

// Repacks the pixels inside the surface's own memory to avoid a second buffer. Afterwards the
// bitmap no longer holds a usable picture of its own, and the result needs it to stay alive.
FIBITMAP* CKXGraphicsBitmapData::PackAsFipBitmap(bool withoutAlpha)
{
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    const int bytes = withoutAlpha ? 3 : 4;
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(m_surface));
    // The picture's rows as the library lays them out: bottom row first, each padded to whole
    // words with zeros, as a picture it allocates itself is.
    const std::size_t pitch = (std::size_t(w) * std::size_t(bytes) + 3) & ~std::size_t(3);
    unsigned char* bits = Row(0);
    std::vector<unsigned char> swap(std::size_t(w) * 4);
    // The rows are turned upside down first, while they all still have the surface's layout; in
    // the middle of an odd height one row stays put.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* top = bits + std::size_t(y) * stride;
        unsigned char* bottom = bits + std::size_t(h - 1 - y) * stride;
        std::memcpy(swap.data(), top, swap.size());
        std::memcpy(top, bottom, swap.size());
        std::memcpy(bottom, swap.data(), swap.size());
    }
    // Each packed row ends before the next surface row starts (pitch <= stride).
    for (int y = 0; y < h; ++y) {
        // Working from the top, each row moves back or stays. With w = 5 and three bytes a pixel
        // the pitch is 16 (15 rounded up) and the stride 20, so row 1 goes from byte 20 to byte
        // 16, behind everything still unread.
        BYTE* out = bits + std::size_t(y) * pitch;
        PackFipRow(bits + std::size_t(y) * stride, out, w, withoutAlpha);
        std::memset(out + std::size_t(w) * std::size_t(bytes), 0, pitch - std::size_t(w) * std::size_t(bytes));
    }
    MarkDirty();
    // The first FALSE means the bits are not copied: the returned picture points into the
    // surface's memory, so it must be unloaded before the surface goes. The last one says the rows
    // run from the bottom up.
    return FreeImage_ConvertFromRawBitsEx(FALSE, bits, FIT_BITMAP, w, h, int(pitch), unsigned(bytes * 8),
                                          FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
}

namespace {

std::vector<double> GaussWeights(int radius, double* sum)
{
    // The radius spans three standard deviations, beyond which the curve is close to zero. It must
    // be at least 1, as 0 would divide by zero; the callers see to that.
    const double s = radius / 3.0;
    std::vector<double> w(size_t(2 * radius + 1));
    *sum = 0;
    for (int i = 0; i <= 2 * radius; ++i) {
        // The weights do not add up to 1 (radius 3 gives about 0.4), so the sum is handed back for
        // the caller to divide by.
        w[size_t(i)] = std::exp(-double((i - radius) * (i - radius)) / (2 * s * s)) / (2 * kPi * s * s);
        *sum += w[size_t(i)];
    }
    return w;
}

// One blur pass over `channels` bytes per pixel starting at byte `first`, along x
// (horizontal) or y. The destination is 2·radius larger along the pass; a source sample at
// index i lands centred at i + radius, and missing samples count as 0.
void BlurPass(const CKXGraphicsBitmapData& src, CKXGraphicsBitmapData& dst, int radius,
              bool horizontal, int first, int channels)
{
    double sum = 0;
    const std::vector<double> w = GaussWeights(radius, &sum);
    const int sw = src.GetWidth(), sh = src.GetHeight();
    const int dw = dst.GetWidth(), dh = dst.GetHeight();
    const int n = horizontal ? sw : sh;
    // Row pointers are fetched once in advance, since the vertical pass reads 2 * radius + 1 rows
    // for each pixel and Row flushes at every call.
    std::vector<const unsigned char*> srcRows(size_t(sh), nullptr);
    for (int y = 0; y < sh; ++y)
        srcRows[size_t(y)] = src.Row(y);
    for (int y = 0; y < dh; ++y) {
        unsigned char* out = dst.Row(y);
        for (int x = 0; x < dw; ++x) {
            const int k = horizontal ? x : y;
            for (int c = first; c < first + channels; ++c) {
                double acc = 0;
                for (int i = 0; i <= 2 * radius; ++i) {
                    // With radius 2, source sample 0 is met at k = 0 to 4 with weights 4 down to
                    // 0, so its strongest share falls on k = 2.
                    const int s = k - 2 * radius + i;
                    // Missing samples are skipped but the division still uses the full sum, so the
                    // blur fades out towards the edges.
                    if (s < 0 || s >= n)
                        continue;
                    // Across the direction of the pass both surfaces must have the same size,
                    // because that coordinate is used unchanged.
                    const unsigned char* px = horizontal ? srcRows[size_t(y)] + s * 4
                                                         : srcRows[size_t(s)] + x * 4;
                    acc += w[size_t(i)] * px[c];
                }
                out[x * 4 + c] = static_cast<unsigned char>(std::min(255.0, acc / sum));
            }
        }
    }
    dst.MarkDirty();
}

} // namespace

CKXGraphicsBitmapData* CKXGraphicsBitmapData::CreateShadow(int radius, int red, int green,
                                                           int blue, int alpha) const
{
    const int w = GetWidth(), h = GetHeight();
    CKXGraphicsBitmapData* result;
    if (radius <= 0) {
        // Without a radius the shadow keeps the picture's size and a hard edge.
        result = static_cast<CKXGraphicsBitmapData*>(Clone());
    }
    else {
        CKXGraphicsBitmapData pass(kxNewImageSurface(w + 2 * radius, h));
        result = new CKXGraphicsBitmapData(kxNewImageSurface(w + 2 * radius, h + 2 * radius));
        if (!pass.m_surface || !result->m_surface)
            return result;
        // Only byte 3, the alpha, is blurred: first sideways into the helper surface, then
        // downwards. Two one-way passes give the same Gaussian as a square one with far fewer
        // samples. The colour bytes are filled in below.
        BlurPass(*this, pass, radius, true, 3, 1);
        BlurPass(pass, *result, radius, false, 3, 1);
    }
    if (!result->m_surface)
        return result;
    for (int y = 0; y < result->GetHeight(); ++y) {
        unsigned char* px = result->Row(y);
        for (int x = 0; x < result->GetWidth(); ++x, px += 4) {
            // The blurred shape is weakened by the shadow's own alpha, then the colour is
            // multiplied by the result. Shape 128 with alpha 128 gives 64, and red 255 is then
            // stored as 64. All four parameters have to lie in 0 to 255.
            const unsigned a = unsigned(px[3]) * unsigned(alpha) / 255;
            px[0] = static_cast<unsigned char>(a * unsigned(blue) / 255);
            px[1] = static_cast<unsigned char>(a * unsigned(green) / 255);
            px[2] = static_cast<unsigned char>(a * unsigned(red) / 255);
            px[3] = static_cast<unsigned char>(a);
        }
    }
    result->MarkDirty();
    return result;
}

// Blurs across and down with separate radii and returns a new bitmap that grows by twice each
// radius: 10 by 10 with radii 2 and 3 gives 14 by 16. When memory runs out the result may lack a
// surface.
CKXGraphicsBitmapData* CKXGraphicsBitmapData::Blur(int radiusX, int radiusY) const
{
    if (radiusX < 1 && radiusY < 1)
        return static_cast<CKXGraphicsBitmapData*>(Clone());
    const int w = GetWidth(), h = GetHeight();
    CKXGraphicsBitmapData* current = nullptr;
    if (radiusX >= 1) {
        current = new CKXGraphicsBitmapData(kxNewImageSurface(w + 2 * radiusX, h));
        // All four bytes go through the blur in premultiplied form, so transparent pixels add no
        // colour of their own at the edges.
        if (current->m_surface)
            BlurPass(*this, *current, radiusX, true, 0, 4);
    }
    if (radiusY >= 1) {
        // Starts from the sideways result if there is one, otherwise from this bitmap.
        const CKXGraphicsBitmapData& from = current ? *current : *this;
        auto* next = new CKXGraphicsBitmapData(kxNewImageSurface(from.GetWidth(), from.GetHeight() + 2 * radiusY));
        if (next->m_surface && from.m_surface)
            BlurPass(from, *next, radiusY, false, 0, 4);
        // The vertical pass has finished reading the intermediate bitmap, so its reference is
        // given up here and not earlier.
        if (current)
            current->DecRef();
        current = next;
    }
    return current;
}
