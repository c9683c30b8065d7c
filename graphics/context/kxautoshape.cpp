/*
 * Turns a shape index and an integer rectangle into a path, and the same index into a translated
 * name. Some shapes are written straight in rectangle coordinates; the hexagon, block arcs and
 * arrows are first built in a unit square and then stretched by MapUnit. The index alone ties the
 * switch to the name table, so both must keep the same order. No state is kept between calls.
 */
#include "graphics/context/kxautoshape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include <wx/intl.h>

namespace {

constexpr double kShapePi = std::numbers::pi;

// A point from any two numbers; the integer geometry converts without narrowing errors.
struct Pt
{
    // Two separate type parameters let one point mix an int and a double, as in {R, T + k}.
    template <class X, class Y>
    Pt(X px, Y py) : x(static_cast<double>(px)), y(static_cast<double>(py))
    {
    }
    double x;
    double y;
};

// Appends one closed figure. The closing edge runs from the last point to the first, so callers do
// not repeat the starting point.
void Polygon(CKXGraphicsPath& path, std::initializer_list<Pt> points)
{
    bool first = true;
    for (const Pt& pt : points) {
        const wxPoint2DDouble p(pt.x, pt.y);
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
}

// Unit coordinates (0..1) onto the rectangle: x' = tx + sx·x, y' = ty + sy·y.
void MapUnit(CKXGraphicsPath& path, double tx, double ty, double sx, double sy)
{
    CKXGraphicsMatrix m;
    // The order keeps the offset out of the scaling: with tx 10 and sx 100, unit x 0.5 lands on
    // 60.
    m.Translate(tx, ty);
    m.Scale(sx, sy);
    // Transforms everything in the path so far, so call this once, after the last unit point and
    // before adding any point in rectangle coordinates.
    path.Transform(m);
}

// The right arrow and the top arrow in unit coordinates.
void RightArrow(CKXGraphicsPath& path)
{
    Polygon(path, {{0, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {2.0 / 3, 0}, {1, 0.5}, {2.0 / 3, 1}, {2.0 / 3, 2.0 / 3},
                   {0, 2.0 / 3}});
}

void TopArrow(CKXGraphicsPath& path)
{
    Polygon(path, {{0.5, 0}, {1, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {2.0 / 3, 1}, {1.0 / 3, 1}, {1.0 / 3, 1.0 / 3},
                   {0, 1.0 / 3}});
}

} // namespace

CKXGraphicsPath kxCreateAutoShapePath(int index, const wxRect& rect)
{
    CKXGraphicsPath path;
    // Integer quotients as the shapes are specified; R and B are the inclusive edges.
    const int L = rect.x;
    const int T = rect.y;
    const int W = rect.width;
    const int H = rect.height;
    // With x 10 and width 100, R is 109.
    const int R = L + W - 1;
    const int B = T + H - 1;
    const int cx = L + W / 2;
    const int cy = T + H / 2;
    switch (index) {
    case 0:
        path.AddRectangle(L, T, W, H);
        break;
    case 1:
        // The shorter side sets the radius: a 100 by 40 rectangle gets corners of 5.
        path.AddRoundedRectangle(L, T, W, H, 0.125 * std::min(W, H));
        break;
    case 2:
        path.AddEllipse(L, T, W, H);
        break;
    case 3:
        Polygon(path, {{L + W / 4, T}, {R, T}, {R - W / 4, B}, {L, B}});
        break;
    case 4:
        Polygon(path, {{L, T}, {R - W / 4, T}, {R, B}, {L + W / 4, B}});
        break;
    case 5:
        Polygon(path, {{L + W / 4, T}, {R - W / 4, T}, {R, B}, {L, B}});
        break;
    case 6:
        Polygon(path, {{L, T}, {R, T}, {R - W / 4, B}, {L + W / 4, B}});
        break;
    case 7:
        Polygon(path, {{L + W / 2, T}, {R, B}, {L, B}});
        break;
    case 8:
        Polygon(path, {{L, T}, {R, T}, {L + W / 2, B}});
        break;
    case 9:
        Polygon(path, {{L, T}, {R, B}, {L, B}});
        break;
    case 10:
        Polygon(path, {{R, T}, {R, B}, {L, B}});
        break;
    case 11:
        Polygon(path, {{L + W / 2, T}, {R, T + H / 2}, {L + W / 2, B}, {L, T + H / 2}});
        break;
    case 12: {
        // Integer thirds leave the remainder to the middle bar: W 11 gives a = 3, and the upright
        // spans L + 3 to L + 7.
        const int a = W / 3;
        const int b = H / 3;
        Polygon(path, {{L + a, T}, {R - a, T}, {R - a, T + b}, {R, T + b}, {R, B - b}, {R - a, B - b}, {R - a, B},
                       {L + a, B}, {L + a, B - b}, {L, B - b}, {L, T + b}, {L + a, T + b}});
        break;
    }
    case 13: {
        // Shoulder height and half base of a regular pentagon, scaled separately to H and W and
        // cut to whole units: 100 by 100 gives e = 15 and f = 29. The base itself is drawn at B.
        const int e = static_cast<int>(std::trunc(H * std::sin(kShapePi / 10) * 0.5));
        const int f = static_cast<int>(std::trunc(W * std::sin(kShapePi / 5) * 0.5));
        Polygon(path, {{cx, T}, {R, cy - e}, {cx + f, B}, {cx - f, B}, {L, cy - e}});
        break;
    }
    case 14:
        Polygon(path, {{0, 0.25}, {0.5, 0}, {1, 0.25}, {1, 0.75}, {0.5, 1}, {0, 0.75}});
        MapUnit(path, L, T, W, H);
        break;
    case 15: {
        // Half of each flat side is sin(22.5°) times half the extent, so W 100 gives dx of about
        // 19.1.
        const double s = std::sin(kShapePi / 8);
        const double dx = W * s * 0.5;
        const double dy = H * s * 0.5;
        Polygon(path, {{cx - dx, T}, {cx + dx, T}, {R, cy - dy}, {R, cy + dy}, {cx + dx, B}, {cx - dx, B},
                       {L, cy + dy}, {L, cy - dy}});
        break;
    }
    case 16: {
        path.AddEllipse(L, T, W, H);
        wxRect inner(rect);
        // Takes a quarter off every side, so a width of 100 leaves an inner ellipse 50 wide. The
        // hole depends on the path's default Alternate fill rule; a winding fill would cover it.
        inner.Deflate(W / 4, H / 4);
        path.AddEllipse(inner.x, inner.y, inner.width, inner.height);
        break;
    }
    case 17:
        path.MoveToPoint(1, 0.5);
        // Sweeps the lower half, as y grows downwards. The inner arc must run the opposite way to
        // come back through the same half. Unit coordinates are needed because AddArc takes one
        // radius; the later stretch makes the arcs elliptical when W and H differ.
        path.AddArc(0.5, 0.5, 0.5, 0, kShapePi, true);
        path.AddLineToPoint(0.25, 0.5);
        path.AddArc(0.5, 0.5, 0.25, kShapePi, 0, false);
        path.CloseSubpath();
        MapUnit(path, L, T, W, H);
        break;
    case 18:
        path.MoveToPoint(0, 0.5);
        // The upper half: the same band, starting from the left end.
        path.AddArc(0.5, 0.5, 0.5, kShapePi, 0, true);
        path.AddLineToPoint(0.75, 0.5);
        path.AddArc(0.5, 0.5, 0.25, 0, kShapePi, false);
        path.CloseSubpath();
        MapUnit(path, L, T, W, H);
        break;
    case 19:
        RightArrow(path);
        MapUnit(path, L, T, W, H);
        break;
    case 20:
        RightArrow(path);
        // The negative width mirrors the right arrow: its tail sits on R and its tip points left.
        MapUnit(path, R, T, -W, H);
        break;
    case 21:
        TopArrow(path);
        MapUnit(path, L, T, W, H);
        break;
    case 22:
        TopArrow(path);
        MapUnit(path, L, B, W, -H);
        break;
    case 23: {
        // The body takes the upper two thirds and the tail the rest. For 120 by 90 the body ends
        // at T + 60, and the tail leaves it between L + 20 and L + 50.
        const double k = (2.0 * H) / 3;
        Polygon(path, {{L, T}, {R, T}, {R, T + k}, {L + (5.0 * W) / 12, T + k}, {L, T + H},
                       {L + (2.0 * W) / 12, T + k}, {L, T + k}});
        break;
    }
    case 24: {
        const double q = std::min(W, H) / 12.0;
        const double k = (2.0 * H) / 3;
        path.MoveToPoint(L + q, T);
        path.AddLineToPoint(R - q, T);
        // Each corner arc starts exactly where the preceding line ends, so no stray joining edge
        // appears; the last one ends on the starting point. For 120 by 90, q is 7.5.
        path.AddArc(R - q, T + q, q, -kShapePi / 2, 0, true);
        path.AddLineToPoint(R, T + k - q);
        path.AddArc(R - q, T + k - q, q, 0, kShapePi / 2, true);
        path.AddLineToPoint(L + (5.0 * W) / 12, T + k);
        path.AddLineToPoint(L, B);
        path.AddLineToPoint(L + (2.0 * W) / 12, T + k);
        path.AddLineToPoint(L + q, T + k);
        path.AddArc(L + q, T + k - q, q, kShapePi / 2, kShapePi, true);
        path.AddLineToPoint(L, T + q);
        path.AddArc(L + q, T + q, q, -kShapePi, -kShapePi / 2, true);
        path.CloseSubpath();
        break;
    }
    // An unknown index still yields a path: an open vertical line along the right edge.
    default:
        path.MoveToPoint(R, T);
        path.AddLineToPoint(R, B);
        break;
    }
    return path;
}

wxString kxGetAutoShapeName(int index)
{
    // Entry n names case n of the switch above. wxTRANSLATE only marks the text for the catalogue,
    // so the table holds untranslated strings.
    static const char* const names[kxAUTOSHAPE_COUNT] = {
        wxTRANSLATE("Rectangle"),
        wxTRANSLATE("Rounded Rectangle"),
        wxTRANSLATE("Ellipse"),
        wxTRANSLATE("Parallelogram"),
        wxTRANSLATE("Parallelogram"),
        wxTRANSLATE("Trapezoid"),
        wxTRANSLATE("Trapezoid"),
        wxTRANSLATE("Isosceles Triangle"),
        wxTRANSLATE("Isosceles Triangle"),
        wxTRANSLATE("Right Triangle"),
        wxTRANSLATE("Left Triangle"),
        wxTRANSLATE("Diamond Triangle"),
        wxTRANSLATE("Crisscross"),
        wxTRANSLATE("Pentagon"),
        wxTRANSLATE("Hexagon"),
        wxTRANSLATE("Octagon"),
        wxTRANSLATE("Donut"),
        wxTRANSLATE("Block Arc"),
        wxTRANSLATE("Block Arc"),
        wxTRANSLATE("Right Arrow"),
        wxTRANSLATE("Left Arrow"),
        wxTRANSLATE("Top Arrow"),
        wxTRANSLATE("Bottom Arrow"),
        wxTRANSLATE("Rectangle Callout"),
        wxTRANSLATE("Rounded Rectangle Callout"),
    };
    // Unlike the path function, an index out of range gives an empty result here.
    if (index < 0 || index >= kxAUTOSHAPE_COUNT)
        return wxString();
    // Looked up on every call, so the name follows the locale in force at that moment.
    return wxGetTranslation(names[index]);
}
