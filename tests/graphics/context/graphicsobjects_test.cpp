// Graphics handles: sharing and copy-on-write, matrices, path geometry, pens, gradients and
// bitmap pixel operations.
#include "graphics/context/contextbase.h"
#include "graphics/context/graphicsdata_cairo.h"

#include "tests/graphics/context/bitmappixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Exercises the graphics handle classes by calling them directly and comparing numbers, stored
// bytes and the identity of the shared data. Geometry is mostly probed through Contains and
// GetBoxRect, while this helper paints a path in opaque black on a fresh bitmap and returns its
// pixel bytes, so that two shapes or two fill rules can be compared exactly. The tests build their
// own objects and need no particular order.
std::vector<unsigned char> Fill(const CKXGraphicsPath& path, KXFillRule rule, int w = 40, int h = 40)
{
    CKXGraphicsBitmap bitmap(w, h);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    gc->FillPath(path, rule);
    // Destroying the context first means drawing has ended before the bytes are read; swapping
    // these two steps could read a bitmap that is still being drawn on.
    gc.reset();
    return Pixels(bitmap);
}

} // namespace

TEST(GraphicsHandles, NullHandlesAndClassInfo)
{
    EXPECT_TRUE(KXNullGraphicsPen.IsNull());
    EXPECT_TRUE(KXNullGraphicsBrush.IsNull());
    EXPECT_TRUE(KXNullGraphicsFont.IsNull());
    EXPECT_TRUE(KXNullGraphicsBitmap.IsNull());
    EXPECT_TRUE(CKXGraphicsMatrix().IsNull());
    EXPECT_TRUE(CKXGraphicsMatrix().IsIdentity());

    // Creation by name yields a null pointer unless the class is registered with wxWidgets'
    // run-time class information, which is why the assertion precedes the first dereference.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("CKXGraphicsPath"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(CKXGraphicsPath)));
    EXPECT_TRUE(static_cast<CKXGraphicsPath*>(made.get())->IsNull());
}

TEST(GraphicsHandles, CopiesShareUntilOneChanges)
{
    CKXGraphicsPath a;
    a.MoveToPoint(0, 0);
    a.AddLineToPoint(10, 0);
    CKXGraphicsPath b = a;
    EXPECT_EQ(a.GetRefData(), b.GetRefData());
    // The first change through one handle has to detach it from the shared data; otherwise the new
    // point would show up in a as well and its current point would become (10, 10).
    b.AddLineToPoint(10, 10);
    EXPECT_NE(a.GetRefData(), b.GetRefData());
    EXPECT_EQ(a.GetCurrentPoint(), wxPoint2DDouble(10, 0));
    EXPECT_EQ(b.GetCurrentPoint(), wxPoint2DDouble(10, 10));

    CKXGraphicsMatrix m;
    m.Translate(5, 0);
    CKXGraphicsMatrix n = m;
    // Had this scale reached m too, the point (1, 1) would come out as (7, 2) instead of (6, 1).
    n.Scale(2, 2);
    double x = 1, y = 1;
    m.TransformPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 6);
    EXPECT_DOUBLE_EQ(y, 1);

    // Unsharing a pen keeps a working pen.
    CKXGraphicsPen pen(0xFF000000u, 3, KXPEN_DASH, 0, nullptr);
    CKXGraphicsPen penCopy = pen;
    penCopy.AllocExclusive();
    ASSERT_NE(pen.GetRefData(), penCopy.GetRefData());
    EXPECT_DOUBLE_EQ(penCopy.GetPenData()->GetWidth(), 3);
    EXPECT_EQ(penCopy.GetPenData()->GetDashes(), pen.GetPenData()->GetDashes());

    CKXGraphicsBitmap bmp(wxColour(1, 2, 3, 255), 2, 2);
    CKXGraphicsBitmap copy = bmp;
    copy.Clear();
    EXPECT_EQ(bmp.GetPixel(0, 0), wxColour(1, 2, 3, 255));
    EXPECT_EQ(copy.GetPixel(0, 0), wxColour(0, 0, 0, 0));
}

TEST(GraphicsMatrix, RotatesInDegreesAndPrepends)
{
    CKXGraphicsMatrix m;
    // The tolerance below absorbs the rounding of cos(pi/2), which is about 6e-17 and not zero in
    // double precision.
    m.Rotate(90);
    double x = 1, y = 0;
    m.TransformPoint(&x, &y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);

    // Prepend: the scale applies to the point before the translation already held.
    CKXGraphicsMatrix t;
    t.Translate(10, 0);
    // (1, 1) becomes (2, 2) and then moves to (12, 2); applied in the other order, the translation
    // would be doubled as well and x would be 22.
    t.Scale(2, 2);
    x = 1;
    y = 1;
    t.TransformPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 2);
    double dx = 1, dy = 1;
    // A distance has no position, so the translation by 10 must not enter: 1 becomes 2, not 12.
    t.TransformDistance(&dx, &dy);
    EXPECT_DOUBLE_EQ(dx, 2);

    CKXGraphicsMatrix inv = t;
    inv.Invert();
    inv.Concat(&t);
    EXPECT_TRUE(inv.IsIdentity());

    CKXGraphicsMatrix s;
    s.Shear(0.5, 0);
    x = 0;
    y = 2;
    s.TransformPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 2);

    double a, b, c, d, tx, ty;
    t.Get(&a, &b, &c, &d, &tx, &ty);
    EXPECT_EQ(std::vector<double>({a, b, c, d, tx, ty}), std::vector<double>({2, 0, 0, 2, 10, 0}));
    t.Get(nullptr, nullptr, nullptr, nullptr, &tx, nullptr); // optional outputs
    CKXGraphicsMatrix same;
    same.Set(2, 0, 0, 2, 10, 0);
    EXPECT_TRUE(same.IsEqual(&t));
}

TEST(GraphicsPath, RoundedRectangleOfRadiusZeroIsTheRectangle)
{
    CKXGraphicsPath rounded, rect;
    rounded.AddRoundedRectangle(5.5, 3, 20, 15, 0);
    rect.AddRectangle(5.5, 3, 20, 15);
    EXPECT_EQ(Fill(rounded, KXFillRule::Alternate), Fill(rect, KXFillRule::Alternate));
    EXPECT_EQ(rounded.GetBoxRect(), rect.GetBoxRect());

    // With a radius the corners are cut but the edge midpoints stay.
    CKXGraphicsPath r;
    r.AddRoundedRectangle(0, 0, 20, 20, 5);
    // The corner circle is centred on (5, 5); this point lies about 6.4 away from it, beyond the
    // radius of 5.
    EXPECT_FALSE(r.Contains(0.5, 0.5, KXFillRule::Alternate));
    EXPECT_TRUE(r.Contains(10, 0.5, KXFillRule::Alternate));
    EXPECT_TRUE(r.Contains(19.5, 10, KXFillRule::Alternate));
    EXPECT_NEAR(r.GetBoxRect().m_width, 20, 1e-9);
}

TEST(GraphicsPath, ArcsCirclesAndEllipses)
{
    // A sweep of 3·pi is a full circle whatever the direction.
    for (bool clockwise : {false, true}) {
        CKXGraphicsPath p;
        // Taking the sweep modulo 2·pi would leave only half a circle, and either the top or the
        // bottom probe, each 8.5 from the centre, would then fall outside.
        p.AddArc(20, 20, 10, 0, 3 * std::numbers::pi, clockwise);
        p.CloseSubpath();
        EXPECT_TRUE(p.Contains(20, 11.5, KXFillRule::Alternate)) << clockwise;
        EXPECT_TRUE(p.Contains(20, 28.5, KXFillRule::Alternate)) << clockwise;
        EXPECT_TRUE(p.Contains(11.5, 20, KXFillRule::Alternate)) << clockwise;
    }
    // Counter-clockwise from 0 to pi/2 goes the long way round (270 degrees).
    CKXGraphicsPath ccw;
    // Starting at the centre turns the closed arc into a pie slice. Without it the closing chord
    // of a quarter arc, from (20, 30) to (30, 20), would run exactly through the probe (25, 25).
    ccw.MoveToPoint(20, 20);
    ccw.AddArc(20, 20, 10, 0, std::numbers::pi / 2, false);
    ccw.CloseSubpath();
    EXPECT_FALSE(ccw.Contains(25, 25, KXFillRule::Alternate));
    EXPECT_TRUE(ccw.Contains(15, 15, KXFillRule::Alternate));
    CKXGraphicsPath cw;
    cw.MoveToPoint(20, 20);
    cw.AddArc(20, 20, 10, 0, std::numbers::pi / 2, true);
    cw.CloseSubpath();
    EXPECT_TRUE(cw.Contains(25, 25, KXFillRule::Alternate));
    EXPECT_FALSE(cw.Contains(15, 15, KXFillRule::Alternate));

    CKXGraphicsPath ellipse;
    // The arguments are a bounding box, giving the centre (20, 20) and half axes 20 and 10. For
    // (38, 12) the ellipse equation gives 0.81 + 0.64 = 1.45, more than 1 and so outside.
    ellipse.AddEllipse(0, 10, 40, 20);
    const wxRect2DDouble box = ellipse.GetBoxRect();
    EXPECT_NEAR(box.m_x, 0, 1e-9);
    EXPECT_NEAR(box.m_y, 10, 1e-9);
    EXPECT_NEAR(box.m_width, 40, 1e-9);
    EXPECT_NEAR(box.m_height, 20, 1e-9);
    EXPECT_TRUE(ellipse.Contains(38, 20, KXFillRule::Alternate));
    EXPECT_FALSE(ellipse.Contains(38, 12, KXFillRule::Alternate));

    // A flat ellipse stays finite (no division by its height).
    CKXGraphicsPath flat;
    flat.AddEllipse(0, 5, 10, 0);
    const wxRect2DDouble fb = flat.GetBoxRect();
    EXPECT_TRUE(std::isfinite(fb.m_width) && std::isfinite(fb.m_x));

    CKXGraphicsPath quad;
    quad.MoveToPoint(0, 0);
    // The box takes in the control points of the cubic that stands for this curve, not only the
    // curve: their height is 2/3 · 20 = 13.3, whereas the curve itself peaks at 10.
    quad.AddQuadCurveToPoint(10, 20, 20, 0);
    EXPECT_EQ(quad.GetCurrentPoint(), wxPoint2DDouble(20, 0));
    // Control points lie at 2/3 of the way to the quadratic's control point.
    EXPECT_NEAR(quad.GetBoxRect().GetBottom(), 40.0 / 3, 1e-9);
}

TEST(GraphicsPath, FillRulesTransformsAndOutline)
{
    // Two nested squares in the same direction: winding fills the hole, alternate does not.
    CKXGraphicsPath p;
    p.AddRectangle(0, 0, 30, 30);
    p.AddRectangle(10, 10, 10, 10);
    EXPECT_FALSE(p.Contains(15, 15, KXFillRule::Alternate));
    EXPECT_TRUE(p.Contains(15, 15, KXFillRule::Winding));
    EXPECT_EQ(p.GetPathData()->GetFillRule(), KXFillRule::Winding);
    EXPECT_EQ(kxFillRuleFromInt(1), KXFillRule::Alternate);
    EXPECT_EQ(kxFillRuleFromInt(0), KXFillRule::Winding);
    // A number outside the known values falls back to Winding and isn't rejected.
    EXPECT_EQ(kxFillRuleFromInt(7), KXFillRule::Winding);

    CKXGraphicsMatrix m;
    m.Translate(100, 0);
    p.Transform(m);
    EXPECT_TRUE(p.Contains(105, 5, KXFillRule::Alternate));
    EXPECT_EQ(p.GetBoxRect(), wxRect2DDouble(100, 0, 30, 30));

    CKXGraphicsPen pen(0xFF000000u, 4, KXPEN_SOLID, 0, nullptr);
    // Half of the pen's width of 4 lies on each side of an edge. At this height the left-hand
    // strokes cover x from 98 to 102 and from 108 to 112, so 101 is hit and 105 is missed; the
    // bounds likewise grow by 2 on each side.
    EXPECT_TRUE(p.IsOutlineVisible(101, 15, pen));
    EXPECT_FALSE(p.IsOutlineVisible(105, 15, pen));
    const wxRect2DDouble bounds = p.GetBounds(pen, CKXGraphicsMatrix());
    EXPECT_NEAR(bounds.m_x, 98, 1e-6);
    EXPECT_NEAR(bounds.m_width, 34, 1e-6);

    CKXGraphicsPath other;
    other.AddPath(p);
    other.AddPath(other); // appending a path to itself doubles its figures
    EXPECT_EQ(static_cast<std::vector<CKXGraphicsPathData::Element>*>(other.GetNativePath())->size(),
              2 * p.GetPathData()->Elements().size());
    EXPECT_EQ(CKXGraphicsPath().GetCurrentPoint(), wxPoint2DDouble(0, 0));
}

TEST(GraphicsPath, RectanglesRunClockwiseAsCirclesDo)
{
    // A frame around a circle: both figures turn the same way, so the winding rule fills the
    // circle too and only the alternate rule cuts it out.
    CKXGraphicsPath p;
    p.AddRectangle(0, 0, 30, 30);
    // With y pointing down, this end point fits the clockwise order (0, 0), (30, 0), (30, 30), (0,
    // 30). Run the other way, the rectangle would cancel the circle's winding count, and the
    // winding rule would leave a hole as well.
    EXPECT_EQ(p.GetCurrentPoint(), wxPoint2DDouble(0, 30)) << "the last corner is bottom-left";
    p.AddCircle(15, 15, 5);
    EXPECT_TRUE(p.Contains(15, 15, KXFillRule::Winding));
    EXPECT_FALSE(p.Contains(15, 15, KXFillRule::Alternate));
    // The index picks the alpha byte of pixel (15, 15) in rows of 40 pixels, the default width of
    // the helper.
    EXPECT_EQ(Fill(p, KXFillRule::Winding)[(15 * 40 + 15) * 4 + 3], 255);
    EXPECT_EQ(Fill(p, KXFillRule::Alternate)[(15 * 40 + 15) * 4 + 3], 0);
}

TEST(GraphicsPen, WidthCapsJoinsAndDashes)
{
    struct Case
    {
        int width, flags, count;
        std::vector<signed char> dashes;
        double expectWidth;
        cairo_line_cap_t cap;
        std::vector<double> expectDashes;
    };
    // Widths of zero or less become 0.1, and the round cap wins when both caps are set. Dash
    // lengths are reported unscaled, so width 2 still gives {3, 1}. Dashes and gaps come in pairs:
    // of five user entries the last is dropped. A user pattern that is empty or holds a zero or
    // negative length yields no dashes, thus a solid line.
    const Case cases[] = {
        {0, KXPEN_SOLID, 0, {}, 0.1, CAIRO_LINE_CAP_BUTT, {}},
        {-3, 0, 0, {}, 0.1, CAIRO_LINE_CAP_BUTT, {}},
        {2, KXPEN_DASH | KXPEN_CAP_ROUND, 0, {}, 2, CAIRO_LINE_CAP_ROUND, {3, 1}},
        {2, KXPEN_DOT | KXPEN_CAP_SQUARE, 0, {}, 2, CAIRO_LINE_CAP_SQUARE, {1, 1}},
        {1, KXPEN_DASHDOT | KXPEN_CAP_SQUARE | KXPEN_CAP_ROUND, 0, {}, 1, CAIRO_LINE_CAP_ROUND, {3, 1, 1, 1}},
        {1, KXPEN_USERDASH, 5, {4, 2, 1, 2, 9}, 1, CAIRO_LINE_CAP_BUTT, {4, 2, 1, 2}},
        {1, KXPEN_USERDASH, 0, {}, 1, CAIRO_LINE_CAP_BUTT, {}},
        {1, KXPEN_USERDASH, 2, {3, 0}, 1, CAIRO_LINE_CAP_BUTT, {}},
        {1, KXPEN_USERDASH, 2, {3, -2}, 1, CAIRO_LINE_CAP_BUTT, {}},
    };
    for (const Case& c : cases) {
        CKXGraphicsPen pen(0xFF0000FFu, c.width, c.flags, c.count, c.dashes.empty() ? nullptr : c.dashes.data());
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " width " << c.width);
        EXPECT_DOUBLE_EQ(pen.GetPenData()->GetWidth(), c.expectWidth);
        EXPECT_EQ(pen.GetPenData()->GetCap(), c.cap);
        EXPECT_EQ(pen.GetPenData()->GetDashes(), c.expectDashes);
    }
}

TEST(GraphicsBrush, GradientStopsAreSortedAndCompleted)
{
    using Stops = std::vector<std::pair<double, std::uint32_t>>;
    auto norm = [](std::vector<double> pos, std::vector<std::uint32_t> col) {
        Stops out;
        for (const auto& s : CKXGraphicsBrushData::NormalizeStops(int(pos.size()), pos.data(), col.data()))
            out.emplace_back(s.position, s.argb);
        return out;
    };
    // A first stop beyond 0 and a last one short of 1 are repeated at the ends in their own
    // colours.
    EXPECT_EQ(norm({0.3, 0.7}, {1, 2}), (Stops{{0, 1}, {0.3, 1}, {0.7, 2}, {1, 2}}));
    EXPECT_EQ(norm({0.7, 0.3}, {2, 1}), (Stops{{0, 1}, {0.3, 1}, {0.7, 2}, {1, 2}}));
    EXPECT_EQ(norm({0, 1}, {5, 6}), (Stops{{0, 5}, {1, 6}}));
    // Stops at an equal position keep their input order, 7 before 8, which preserves a hard colour
    // edge; a sort that isn't stable could swap them and would also change the colour at the end.
    EXPECT_EQ(norm({0.5, 0.5, 0}, {7, 8, 9}), (Stops{{0, 9}, {0.5, 7}, {0.5, 8}, {1, 8}}));
    EXPECT_EQ(norm({}, {}), (Stops{{0, 0xFF000000}, {1, 0xFF000000}}));
}

TEST(GraphicsBitmap, ConstructionAndPixelAccess)
{
    EXPECT_TRUE(CKXGraphicsBitmap(0, 5).IsNull());
    EXPECT_TRUE(CKXGraphicsBitmap(5, -1).IsNull());
    EXPECT_TRUE(CKXGraphicsBitmap(nullptr, 5, 5).IsNull());
    EXPECT_TRUE(CKXGraphicsBitmap(wxNullColour, 5, 5).IsNull());
    EXPECT_TRUE(CKXGraphicsBitmap(wxNullImage).IsNull());
    EXPECT_EQ(CKXGraphicsBitmap().GetWidth(), 0);
    EXPECT_FALSE(CKXGraphicsBitmap().ConvertToImage().IsOk());
    EXPECT_FALSE(CKXGraphicsBitmap().ConvertToFipImage());

    const unsigned char raw[] = {10, 20, 30, 40, 1, 2, 3, 255, 0, 0, 0, 0, 50, 60, 70, 128};
    CKXGraphicsBitmap bmp(raw, 2, 2);
    EXPECT_EQ(Pixels(bmp), std::vector<unsigned char>(raw, raw + 16));
    EXPECT_EQ(bmp.GetPixel(-1, 0), wxNullColour);
    EXPECT_EQ(bmp.GetPixel(2, 0), wxNullColour);
    EXPECT_EQ(bmp.GetPixel(1, 1), wxColour(139, 119, 99, 128)); // 70·255/128 = 139
    EXPECT_EQ(bmp.GetPixel(0, 1), wxColour(0, 0, 0, 0));

    unsigned char bgr[12];
    // The filler reveals which bytes are written: the fully transparent pixel at (0, 1) leaves its
    // three bytes alone. The other pixels are unpremultiplied with the fraction cut off, as in 10
    // · 255 / 40 = 63.75, stored as 63, and rows of 6 bytes follow each other without padding.
    std::memset(bgr, 0xEE, sizeof bgr);
    bmp.GetPixelsBGR(bgr);
    const unsigned char expectBgr[] = {63, 127, 191, 1, 2, 3, 0xEE, 0xEE, 0xEE, 99, 119, 139};
    EXPECT_EQ(std::vector<unsigned char>(bgr, bgr + 12), std::vector<unsigned char>(expectBgr, expectBgr + 12));

    // The colour constructor stores the bytes as given, without premultiplying.
    CKXGraphicsBitmap tinted(wxColour(200, 100, 50, 128), 1, 1);
    EXPECT_EQ(Pixels(tinted), (std::vector<unsigned char>{50, 100, 200, 128}));

    // CopyPixelsFrom a smaller bitmap copies the overlap only.
    CKXGraphicsBitmap big(wxColour(9, 9, 9, 255), 3, 3);
    big.CopyPixelsFrom(tinted);
    EXPECT_EQ(big.GetPixel(0, 0), tinted.GetPixel(0, 0));
    EXPECT_EQ(big.GetPixel(2, 2), wxColour(9, 9, 9, 255));

    std::vector<unsigned char> zeros(16, 0);
    bmp.SetPixels(zeros.data());
    EXPECT_EQ(Pixels(bmp), zeros);
}

TEST(GraphicsBitmap, ShadowGrowsByTheRadiusAndTints)
{
    CKXGraphicsBitmap square(wxColour(255, 255, 255, 255), 10, 10);
    CKXGraphicsBitmap shadow = square.CreateShadow(5, 0x80FF0000u);
    // Each side grows by the radius: 10 + 2 · 5 = 20. The assertions must hold before the fixed
    // index below is used, since it counts on rows of 20 pixels.
    ASSERT_EQ(shadow.GetWidth(), 20);
    ASSERT_EQ(shadow.GetHeight(), 20);
    // Centre: nearly full coverage (the kernel's outermost tap falls off the 10-pixel
    // square) scaled by alpha 128; red only, premultiplied.
    const std::vector<unsigned char> px = Pixels(shadow);
    const unsigned char* centre = &px[(10 * 20 + 10) * 4];
    EXPECT_GE(centre[3], 120);
    EXPECT_LE(centre[3], 128);
    EXPECT_EQ(centre[2], centre[3]);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    // Corners fade to nothing, and the blur is symmetric.
    EXPECT_EQ(px[3], 0);
    // The square fills columns 5 to 14, so 4 and 15 are the first columns outside it on either
    // side.
    EXPECT_EQ(shadow.GetPixel(4, 10), shadow.GetPixel(15, 10));
    EXPECT_EQ(shadow.GetPixel(10, 4), shadow.GetPixel(10, 15));

    // A radius of 0 adds no margin, and the white source comes out red: only its coverage reaches
    // the shadow, not its colour.
    CKXGraphicsBitmap flat = square.CreateShadow(0, 255, 0, 0, 255);
    ASSERT_EQ(flat.GetWidth(), 10);
    EXPECT_EQ(flat.GetPixel(3, 3), wxColour(255, 0, 0, 255));
    EXPECT_TRUE(CKXGraphicsBitmap().CreateShadow(3, 0xFF000000u).IsNull());

    // Horizontal and vertical radius act separately, each adding twice its value: 10 + 4 = 14
    // wide, 10 + 6 = 16 high. A zero radius leaves its own axis unchanged.
    CKXGraphicsBitmap blurred = square.Blur(2, 3);
    EXPECT_EQ(blurred.GetWidth(), 14);
    EXPECT_EQ(blurred.GetHeight(), 16);
    EXPECT_EQ(square.Blur(0, 0).GetWidth(), 10);
    EXPECT_EQ(square.Blur(0, 1).GetWidth(), 10);
    EXPECT_EQ(square.Blur(0, 1).GetHeight(), 12);
}
