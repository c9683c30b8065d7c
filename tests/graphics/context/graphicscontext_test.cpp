// The drawing context on image surfaces: exact pixels where the numbers are known, state,
// clipping, transforms, brushes, pens, bitmaps and text.
#include "graphics/context/contextbase.h"
#include "graphics/context/graphicsdata_cairo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/region.h>

namespace {


// Pairs a bitmap with a context that draws on it, so a test can draw through gc and read the
// resulting bytes straight from the surface.
struct Canvas
{
    explicit Canvas(int w = 40, int h = 40) : bitmap(w, h), gc(CKXGraphicsContext::CreateFromBitmap(bitmap)) {}
    // Bytes B G R A of a pixel, after the drawing is flushed.
    std::array<int, 4> At(int x, int y) const
    {
        // Rows are stepped by the surface's stride and pixels by 4 bytes. There is no range check,
        // so x and y must lie inside the canvas.
        const unsigned char* p = cairo_image_surface_get_data(bitmap.GetSurface()) +
                                 y * cairo_image_surface_get_stride(bitmap.GetSurface()) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
    // Must stay declared before gc: members are built in this order, so the bitmap exists when the
    // context is made from it, and it is destroyed after the context.
    CKXGraphicsBitmap bitmap;
    std::unique_ptr<CKXGraphicsContext> gc;
};

using Px = std::array<int, 4>;

wxFont TestFont(int points = 12, const wxString& face = "Arial")
{
    return wxFont(wxFontInfo(points).FaceName(face));
}

} // namespace

TEST(GraphicsContext, HalfTransparentFillStoresPremultipliedBytes)
{
    Canvas c(4, 4);
    ASSERT_TRUE(c.gc->IsOk());
    // Alpha 0x80 scales the full red to 255 * 128 / 255 = 128, so red and alpha are both stored as
    // 0x80.
    c.gc->SetBrush(CKXGraphicsBrush(0x80FF0000u));
    c.gc->DrawRectangle(0, 0, 4, 4);
    EXPECT_EQ(c.At(0, 0), (Px{0x00, 0x00, 0x80, 0x80}));
    EXPECT_EQ(c.At(3, 3), (Px{0x00, 0x00, 0x80, 0x80}));
    // The context shares the caller's bitmap: GetBitmap is the same data.
    EXPECT_EQ(c.gc->GetBitmap().GetRefData(), c.bitmap.GetRefData());
}

TEST(GraphicsContext, EmptyBitmapGivesAContextThatIsNotOk)
{
    CKXGraphicsBitmap none;
    // The factory still returns an object for an empty bitmap, so callers have to ask IsOk and not
    // just test the pointer.
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(none));
    EXPECT_FALSE(gc->IsOk());
    gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    gc->DrawRectangle(0, 0, 10, 10); // does nothing, does not crash
    EXPECT_FALSE(gc->SetCompositionMode(0));
    EXPECT_TRUE(gc->GetBitmap().IsNull());
}

TEST(GraphicsContext, DrawingUnsharesTheCallersBitmap)
{
    CKXGraphicsBitmap original(4, 4);
    // Both handles share one set of pixels until the context is created on target. Target then
    // gets its own copy, so the green fill must not show up in original.
    CKXGraphicsBitmap target = original;
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(target));
        gc->SetBrush(CKXGraphicsBrush(0xFF00FF00u));
        gc->DrawRectangle(0, 0, 4, 4);
    }
    EXPECT_EQ(original.GetPixel(1, 1), wxColour(0, 0, 0, 0));
    EXPECT_EQ(target.GetPixel(1, 1), wxColour(0, 255, 0, 255));
}

TEST(GraphicsContext, TransformsRotateInRadiansAndPrepend)
{
    Canvas c;
    c.gc->Translate(20, 20);
    // The rotation is put in front of the translation, so it acts on the point first: (10, 0)
    // turns to (0, 10), then moves by 20 each way to (20, 30).
    c.gc->Rotate(std::numbers::pi / 2);
    double x = 10, y = 0;
    c.gc->GetTransform().TransformPoint(&x, &y);
    EXPECT_NEAR(x, 20, 1e-9);
    EXPECT_NEAR(y, 30, 1e-9);

    // A square drawn right of the origin lands below it after a quarter turn.
    c.gc->SetBrush(CKXGraphicsBrush(0xFF0000FFu));
    // Under this transform (x, y) lands on (20 - y, 20 + x), so the rectangle covers columns 18 to
    // 21 and rows 25 to 34.
    c.gc->DrawRectangle(5, -2, 10, 4);
    EXPECT_EQ(c.Alpha(20, 30), 255);
    EXPECT_EQ(c.Alpha(30, 20), 0);

    CKXGraphicsMatrix m = c.gc->CreateMatrix(2, 0, 0, 2, 1, 1);
    c.gc->SetTransform(m);
    EXPECT_TRUE(c.gc->GetTransform().IsEqual(&m));
    // The new matrix applies first: x goes from 0 to 3, then 3 * 2 + 1 = 7. Joined the other way
    // round, the result would be 4.
    c.gc->ConcatTransform(c.gc->CreateMatrix(1, 0, 0, 1, 3, 0));
    x = 0;
    y = 0;
    c.gc->GetTransform().TransformPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 7);
    // Leaves a scale in force, to show that SetTransform replaces the current matrix and doesn't
    // multiply into it.
    c.gc->Scale(0.5, 0.5);
    c.gc->SetTransform(CKXGraphicsMatrix());
    EXPECT_TRUE(c.gc->GetTransform().IsIdentity());
}

TEST(GraphicsContext, ClipIntersectsAndStateRestores)
{
    Canvas c;
    c.gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    c.gc->PushState();
    c.gc->Clip(0, 0, 20, 20);
    // The arguments are x, y, width and height, so this clip spans 10 to 30 and its overlap with
    // the first is 10 to 20.
    c.gc->Clip(10, 10, 20, 20);
    c.gc->Translate(100, 100);
    c.gc->PopState();
    c.gc->PopState(); // more pops than pushes are ignored
    c.gc->DrawRectangle(0, 0, 40, 40);
    EXPECT_EQ(c.Alpha(35, 35), 255) << "clip and transform restored";

    Canvas d;
    d.gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    d.gc->Clip(0, 0, 20, 20);
    d.gc->Clip(10, 10, 20, 20);
    d.gc->DrawRectangle(0, 0, 40, 40);
    // (15, 15) lies in both clips, (5, 5) only in the first and (25, 25) only in the second, so a
    // clip that replaced the earlier one would fail here.
    EXPECT_EQ(d.Alpha(15, 15), 255);
    EXPECT_EQ(d.Alpha(5, 5), 0);
    EXPECT_EQ(d.Alpha(25, 25), 0);
    d.gc->ResetClip();
    d.gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    d.gc->DrawRectangle(0, 0, 40, 40);
    EXPECT_EQ(d.At(5, 5), (Px{255, 255, 255, 255}));

    Canvas r;
    wxRegion region(wxRect(0, 0, 5, 5));
    // (20, 20) is inside the bounding box of the two rectangles but in neither of them, so the
    // clip must follow the region's real shape.
    region.Union(wxRect(30, 30, 5, 5));
    r.gc->Clip(region);
    r.gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    r.gc->DrawRectangle(0, 0, 40, 40);
    EXPECT_EQ(r.Alpha(2, 2), 255);
    EXPECT_EQ(r.Alpha(32, 32), 255);
    EXPECT_EQ(r.Alpha(20, 20), 0);
}

TEST(GraphicsContext, CompositionInterpolationAndAntialias)
{
    Canvas c(4, 4);
    EXPECT_TRUE(c.gc->IsAntialiased());
    // Refused values return false and change nothing, so the opaque white fill below still uses
    // the starting mode.
    EXPECT_FALSE(c.gc->SetCompositionMode(3));
    EXPECT_FALSE(c.gc->SetInterpolationQuality(3));
    EXPECT_TRUE(c.gc->SetInterpolationQuality(2));
    c.gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    c.gc->DrawRectangle(0, 0, 4, 4);
    ASSERT_TRUE(c.gc->SetCompositionMode(1));
    // Blended over opaque white, this brush would leave alpha at 255. Copying stores its own alpha
    // of 0x40 instead.
    c.gc->SetBrush(CKXGraphicsBrush(0x40000000u));
    c.gc->DrawRectangle(0, 0, 4, 4);
    EXPECT_EQ(c.At(1, 1), (Px{0, 0, 0, 0x40})) << "source copy replaces";
    // Only the two modes exist: any other is refused and the copy stays in force, so a
    // transparent brush empties what it covers, and only there.
    EXPECT_FALSE(c.gc->SetCompositionMode(2));
    c.gc->SetBrush(CKXGraphicsBrush(0x00000000u));
    // Covers columns 0 and 1 only, so (3, 1) keeps the 0x40 from the previous fill.
    c.gc->DrawRectangle(0, 0, 2, 4);
    EXPECT_EQ(c.At(1, 1), (Px{0, 0, 0, 0})) << "source copy of transparent black";
    EXPECT_EQ(c.At(3, 1), (Px{0, 0, 0, 0x40}));
    c.gc->SetAntialias(false);
    EXPECT_FALSE(c.gc->IsAntialiased());
}

TEST(GraphicsContext, OddPenWidthsStrokeOnPixelCentres)
{
    struct Case
    {
        int width;
        bool offset;
    };
    // Width 0 is offset just as the odd widths are, while an even width already has its edges on
    // pixel borders.
    for (Case k : {Case{1, true}, Case{3, true}, Case{2, false}, Case{0, true}}) {
        Canvas c(20, 20);
        c.gc->SetPen(CKXGraphicsPen(0xFF000000u, k.width, KXPEN_SOLID, 0, nullptr));
        EXPECT_EQ(c.gc->ShouldOffset(), k.offset) << k.width;
        if (k.width == 1) {
            // Moved by half a pixel, the line is centred on y = 10.5 and fills row 10 exactly.
            // Without the offset it would cover half of row 9 and half of row 10.
            c.gc->StrokeLine(0, 10, 20, 10);
            EXPECT_EQ(c.Alpha(5, 10), 255) << "a 1-pixel line covers one whole row";
            EXPECT_EQ(c.Alpha(5, 9), 0);
            EXPECT_EQ(c.Alpha(5, 11), 0);
        }
        if (k.width == 2) {
            // With no offset, a width of 2 about y = 10 spans 9 to 11, which is rows 9 and 10.
            c.gc->StrokeLine(0, 10, 20, 10);
            EXPECT_EQ(c.Alpha(5, 9), 255);
            EXPECT_EQ(c.Alpha(5, 10), 255);
        }
    }
    // A context that has been given no pen asks for no offset.
    Canvas none;
    EXPECT_FALSE(none.gc->ShouldOffset());
}

TEST(GraphicsContext, BadDashesLeaveTheContextWorking)
{
    Canvas c(30, 30);
    // Cairo rejects a pattern with a negative length and puts its context into an error state,
    // after which that context draws nothing more. The bad lengths therefore have to be caught
    // before they reach cairo.
    const signed char bad[] = {0, 0, -3, 2};
    c.gc->SetPen(CKXGraphicsPen(0xFF000000u, 2, KXPEN_USERDASH, 4, bad));
    c.gc->StrokeLine(0, 10, 30, 10);
    EXPECT_EQ(cairo_status(static_cast<cairo_t*>(c.gc->GetNativeContext())), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(c.Alpha(15, 10), 255) << "refused dashes draw a solid line";

    // At width 2 these become 4 on and 4 off: pixel 1 is in the dash from 0 to 4, pixel 5 in the
    // gap from 4 to 8, pixel 9 in the next dash.
    const signed char good[] = {2, 2};
    c.gc->SetPen(CKXGraphicsPen(0xFF000000u, 2, KXPEN_USERDASH, 2, good));
    c.gc->StrokeLine(0, 20, 30, 20);
    EXPECT_EQ(c.Alpha(1, 20), 255);
    EXPECT_EQ(c.Alpha(5, 20), 0) << "dash lengths are multiples of the width";
    EXPECT_EQ(c.Alpha(9, 20), 255);

    wxPen wxDashed(*wxBLACK, 2, wxPENSTYLE_USER_DASH);
    // Dashes that are all zero are an error to cairo as well, and this time they come in through a
    // toolkit pen.
    const wxDash zeros[] = {0, 0};
    wxDashed.SetDashes(2, zeros);
    c.gc->SetPenFromWx(wxDashed);
    c.gc->StrokeLine(0, 25, 30, 25);
    EXPECT_EQ(cairo_status(static_cast<cairo_t*>(c.gc->GetNativeContext())), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsContext, SquareCappedDashesKeepTheirGaps)
{
    // The capture frame's thin line: a 2-pixel long-dash pen with projecting caps, dashes of
    // 6 and gaps of 2. Capping each dash square would grow it by the width and close the gaps.
    struct Case
    {
        const char* name;
        CKXGraphicsPen pen;
    };
    wxPen projecting(*wxRED, 2, wxPENSTYLE_LONG_DASH);
    projecting.SetCap(wxCAP_PROJECTING);
    // Used only to convert the toolkit pen. Each case then draws on a fresh canvas.
    Canvas c;
    const Case cases[] = {
        {"toolkit pen", c.gc->CreatePen(projecting)},
        {"plain values", CKXGraphicsPen(0xFFFF0000u, 2, KXPEN_DASH | KXPEN_CAP_SQUARE, 0, nullptr)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas d;
        d.gc->SetPen(k.pen);
        // The pattern repeats every 8 pixels: ink from 0 to 6, a gap over pixels 6 and 7, ink
        // again from 8. Both pens must give the same result.
        d.gc->StrokeLine(0, 5, 40, 5);
        EXPECT_EQ(d.Alpha(3, 5), 255);
        EXPECT_EQ(d.Alpha(6, 5), 0) << "the first gap";
        EXPECT_EQ(d.Alpha(7, 5), 0);
        EXPECT_EQ(d.Alpha(9, 5), 255);
    }

    // A dashed rectangle's pattern starts at the top-left corner along the top edge.
    Canvas r;
    r.gc->SetPen(cases[1].pen);
    // The top edge starts at x = 10, so its first dash runs to 16 and the gap covers columns 16
    // and 17.
    r.gc->DrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(r.Alpha(17, 10), 0) << "a gap of the top edge";
    EXPECT_EQ(r.Alpha(13, 10), 255);
}

TEST(GraphicsContext, WxPensAndBrushes)
{
    Canvas c;
    // A transparent toolkit pen becomes a null pen, and stroking without a pen leaves the canvas
    // untouched. The transparent brush is treated likewise.
    c.gc->SetPenFromWx(wxPen(*wxBLACK, 1, wxPENSTYLE_TRANSPARENT));
    EXPECT_TRUE(c.gc->GetPen().IsNull());
    c.gc->StrokeLine(0, 5, 40, 5);
    EXPECT_EQ(c.Alpha(10, 5), 0);
    c.gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    EXPECT_TRUE(c.gc->GetBrush().IsNull());
    c.gc->SetBrushFromWx(wxBrush(wxColour(0, 0, 255)));
    c.gc->SetPenFromWx(wxPen(wxColour(255, 0, 0), 3));
    // The outline goes on top of the fill: (10, 20) lies on the left edge and is pure red, while
    // the middle stays blue.
    c.gc->DrawRectangle(10, 10, 20, 20);
    EXPECT_EQ(c.At(20, 20), (Px{255, 0, 0, 255}));
    EXPECT_EQ(c.At(10, 20), (Px{0, 0, 255, 255}));

    // Hatch brushes paint their lines on a transparent ground, aligned to device pixels.
    Canvas h(16, 16);
    // A fractional shift would smear the hatch lines over two rows if the pattern moved with the
    // transform. They have to stay whole, on rows 0 and 8.
    h.gc->Translate(0.3, 0.3);
    h.gc->SetBrushFromWx(wxBrush(*wxBLACK, wxBRUSHSTYLE_HORIZONTAL_HATCH));
    h.gc->SetAntialias(false);
    // Starts at -1 so that the shifted rectangle still covers row 0 completely.
    h.gc->DrawRectangle(-1, -1, 18, 18);
    EXPECT_EQ(h.Alpha(3, 0), 255);
    EXPECT_EQ(h.Alpha(3, 8), 255);
    EXPECT_EQ(h.Alpha(3, 4), 0);
}

TEST(GraphicsContext, TextureAndGradientBrushes)
{
    CKXGraphicsBitmap tile(2, 2);
    // Four bytes per pixel, in the order B G R A: opaque red at (0, 0) and (1, 1), transparent at
    // the other two.
    const unsigned char checker[] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255};
    tile.SetPixels(checker);
    Canvas t(8, 8);
    t.gc->SetBrush(CKXGraphicsBrush(tile));
    t.gc->DrawRectangle(0, 0, 8, 8);
    // Both coordinates are even, so (4, 4) falls on the tile's red (0, 0), and (5, 4) on its
    // transparent (1, 0).
    EXPECT_EQ(t.At(4, 4), (Px{0, 0, 255, 255})) << "tiles from the origin";
    EXPECT_EQ(t.Alpha(5, 4), 0);
    CKXGraphicsBrush moved(tile);
    CKXGraphicsMatrix shift;
    // Moving the pattern one pixel right swaps the two results above: (5, 4) now shows what (4, 4)
    // showed before.
    shift.Translate(1, 0);
    CKXGraphicsBrush shared = moved;
    moved.SetTransform(shift);
    EXPECT_NE(moved.GetRefData(), shared.GetRefData()) << "a shared brush is unshared first";
    Canvas t2(8, 8);
    t2.gc->SetBrush(moved);
    t2.gc->DrawRectangle(0, 0, 8, 8);
    EXPECT_EQ(t2.Alpha(4, 4), 0);
    EXPECT_EQ(t2.Alpha(5, 4), 255);

    // Linear gradient from black to white repeats beyond its end.
    const double pos[] = {0, 1};
    const std::uint32_t cols[] = {0xFF000000u, 0xFFFFFFFFu};
    Canvas g(40, 4);
    // The gradient is 20 long on a canvas of 40, so column 18 is nearly white and column 21 is
    // back near black.
    g.gc->SetBrush(CKXGraphicsBrush(2, pos, cols, 0, 0, 20, 0));
    g.gc->DrawRectangle(0, 0, 40, 4);
    EXPECT_LT(g.At(1, 1)[0], 20);
    EXPECT_GT(g.At(18, 1)[0], 230);
    EXPECT_LT(g.At(21, 1)[0], 20);
    // The centre of pixel 10 is at 10.5, and 10.5 / 20 * 255 is about 134.
    EXPECT_NEAR(g.At(10, 1)[0], 134, 8);

    // Radial gradient: position 0 on the circle, 1 at the focus; outside the circle nothing.
    Canvas r(40, 40);
    const std::uint32_t rc[] = {0xFF0000FFu, 0xFFFF0000u};
    // Focus and centre coincide at (20, 20) and the radius is 15. Blue belongs to position 0 on
    // the circle and red to position 1 in the middle.
    r.gc->SetBrush(CKXGraphicsBrush(2, pos, rc, 20, 20, 20, 20, 15));
    r.gc->DrawRectangle(0, 0, 40, 40);
    const Px centre = r.At(20, 20);
    EXPECT_GT(centre[2], 240);
    EXPECT_LT(centre[0], 15);
    // About 14.5 from the centre, so just inside the circle and almost pure blue. (20, 38) is
    // about 18.5 away and stays empty.
    const Px rim = r.At(20, 34);
    EXPECT_GT(rim[0], 200);
    EXPECT_EQ(r.Alpha(1, 1), 0);
    EXPECT_EQ(r.Alpha(20, 38), 0);

    Canvas two(40, 40);
    // Here the first colour is the one in the middle, the reverse of the positions taken by the
    // constructor used above.
    two.gc->SetBrush(two.gc->CreateRadialGradientBrush(20, 20, 20, 20, 15, *wxGREEN, *wxBLUE));
    two.gc->DrawRectangle(0, 0, 40, 40);
    EXPECT_GT(two.At(20, 20)[1], 240);
    Canvas lin(20, 2);
    lin.gc->SetBrush(lin.gc->CreateLinearGradientBrush(0, 0, 20, 0, *wxRED, *wxBLUE));
    lin.gc->DrawRectangle(0, 0, 20, 2);
    EXPECT_GT(lin.At(0, 0)[2], 230);
    EXPECT_GT(lin.At(19, 0)[0], 230);
}

TEST(GraphicsContext, BitmapsWithOpacity)
{
    CKXGraphicsBitmap src(wxColour(255, 0, 0, 255), 4, 4);
    struct Case
    {
        int alpha;
        Px expect;
    };
    // At 128 the opaque red is scaled to 128 in both the red and the alpha byte, as the surface
    // holds premultiplied values. At 0 nothing is left.
    for (Case k : {Case{255, {0, 0, 255, 255}}, Case{128, {0, 0, 128, 128}}, Case{0, {0, 0, 0, 0}}}) {
        Canvas c(10, 10);
        c.gc->DrawBitmap(src, 2, 2, k.alpha);
        EXPECT_EQ(c.At(3, 3), k.expect) << k.alpha;
        EXPECT_EQ(c.Alpha(7, 7), 0);
    }
    // Scaled into a rectangle, and a part of the source into a destination.
    Canvas s(10, 10);
    s.gc->DrawBitmap(src, 0, 0, 8, 8);
    // The last covered pixel must be fully opaque, so scaling may not mix in transparency from
    // beyond the edge of the source.
    EXPECT_EQ(s.Alpha(7, 7), 255);
    EXPECT_EQ(s.Alpha(8, 8), 0);
    Canvas p(10, 10);
    // The destination covers columns 5 to 8 and rows 5 and 6, which makes (8, 6) its last pixel
    // and (8, 7) the first one below it.
    p.gc->DrawBitmap(src, wxRect2DDouble(0, 0, 2, 2), wxRect2DDouble(5, 5, 4, 2), 255);
    EXPECT_EQ(p.Alpha(8, 6), 255);
    EXPECT_EQ(p.Alpha(8, 7), 0);
    // Passes as long as the call returns, since a null bitmap is simply not drawn.
    p.gc->DrawBitmap(KXNullGraphicsBitmap, 0, 0, 255);

    // A cairo icon surface with no alpha at all is drawn opaque.
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    unsigned char* d = cairo_image_surface_get_data(icon);
    // Sets only blue and alpha, because cairo creates image surfaces with all bytes zero. The
    // plain index works because a row of two pixels is 8 bytes without padding.
    for (int i = 0; i < 4; ++i) {
        d[i * 4] = 200;
        d[i * 4 + 3] = 0;
    }
    // Cairo has to be told when pixels are changed behind its back, before the surface is used as
    // a source.
    cairo_surface_mark_dirty(icon);
    Canvas ic(4, 4);
    ic.gc->DrawIcon(icon, 1, 1);
    EXPECT_EQ(ic.At(1, 1), (Px{200, 0, 0, 255}));
    cairo_surface_destroy(icon);
}

TEST(GraphicsContext, DerivedShapes)
{
    // Polygon: the outline closes itself; DrawLines fills with the alternate rule always.
    Canvas tri(20, 20);
    tri.gc->SetPen(CKXGraphicsPen(0xFF000000u, 1, KXPEN_SOLID, 0, nullptr));
    const wxPoint pts[] = {{2, 2}, {17, 2}, {2, 17}};
    tri.gc->DrawPolygon(3, pts, 0, 0, KXFillRule::Alternate);
    // The last edge runs from (2, 17) back to (2, 2), although the array doesn't repeat its first
    // point.
    EXPECT_EQ(tri.Alpha(2, 10), 255) << "closing edge from the last point to the first";

    Canvas star(30, 30);
    star.gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    // A self-crossing pentagram: its centre is left empty by the alternate rule.
    std::vector<wxPoint2DDouble> s;
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees visit every second corner, so the lines cross and wind twice around
        // the centre. The alternate rule leaves such an area empty, while the winding rule would
        // fill it.
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        s.emplace_back(15 + 14 * std::cos(a), 15 + 14 * std::sin(a));
    }
    // Asks for the winding rule on purpose, to show that DrawLines doesn't follow the argument.
    star.gc->DrawLines(s.size(), s.data(), KXFillRule::Winding);
    EXPECT_EQ(star.Alpha(15, 15), 0);
    EXPECT_EQ(star.Alpha(15, 4), 255);

    // A spline of two points is a straight line; of one point nothing.
    Canvas sp(20, 20);
    sp.gc->SetPen(CKXGraphicsPen(0xFF000000u, 1, KXPEN_SOLID, 0, nullptr));
    const wxPoint2DDouble one[] = {{5, 5}};
    sp.gc->DrawSpline(1, one);
    EXPECT_EQ(sp.Alpha(5, 5), 0);
    const wxPoint2DDouble two[] = {{0, 10}, {20, 10}};
    sp.gc->DrawSpline(2, two);
    EXPECT_EQ(sp.Alpha(10, 10), 255);

    // DrawPoint: round cap fills a disc, butt draws nothing but still sets the brush.
    Canvas pt(20, 20);
    wxPen round(wxColour(0, 0, 255), 6);
    round.SetCap(wxCAP_ROUND);
    // The pen's width is the diameter of the disc: 6 gives a radius of 3, so (10, 15) is outside.
    pt.gc->DrawPoint(10, 10, round);
    EXPECT_EQ(pt.At(10, 10), (Px{255, 0, 0, 255}));
    EXPECT_EQ(pt.Alpha(10, 15), 0);
    wxPen butt(wxColour(0, 255, 0), 6);
    butt.SetCap(wxCAP_BUTT);
    pt.gc->DrawPoint(3, 3, butt);
    EXPECT_EQ(pt.Alpha(3, 3), 0);
    EXPECT_FALSE(pt.gc->GetBrush().IsNull());

    Canvas el(40, 20);
    el.gc->SetBrush(CKXGraphicsBrush(0xFF000000u));
    el.gc->DrawEllipse(0, 0, 40, 20);
    // A rounded rectangle without any size must neither add ink nor disturb the ellipse.
    el.gc->DrawRoundedRectangle(0, 0, 0, 0, 3);
    EXPECT_EQ(el.Alpha(20, 10), 255);
    EXPECT_EQ(el.Alpha(1, 1), 0);

    Canvas lines(20, 20);
    lines.gc->SetPen(CKXGraphicsPen(0xFF000000u, 1, KXPEN_SOLID, 0, nullptr));
    // The arrays pair up start and end points into two separate segments, so nothing joins them at
    // row 7.
    const wxPoint2DDouble b[] = {{0, 3}, {0, 12}}, e[] = {{20, 3}, {20, 12}};
    lines.gc->StrokeLines(2, b, e);
    EXPECT_EQ(lines.Alpha(10, 3), 255);
    EXPECT_EQ(lines.Alpha(10, 12), 255);
    EXPECT_EQ(lines.Alpha(10, 7), 0);
    // A count of zero is accepted by both calls and draws nothing.
    lines.gc->StrokeLines(0, b);
    lines.gc->DrawLines(0, b, KXFillRule::Alternate);
}

TEST(GraphicsText, FontAliasesResolveToMetricCompatibleFaces)
{
    // Started on a thread of its own, as the program starts it; the aliases hold once awaited.
    CKXGraphicsContext::BeginStartupKXGraphics();
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    struct Case
    {
        const char* asked;
        const char* family;
    };
    for (Case c : {Case{"Arial", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"},
                   Case{"MS PGothic", "IPAPGothic"}}) {
        // The default map belongs to Pango and is not released here, unlike the context, font and
        // descriptions that the loop creates.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* ctx = pango_font_map_create_context(map);
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, c.asked);
        pango_font_description_set_size(desc, 12 * PANGO_SCALE);
        // Loading makes the font map choose a real face. Describing that face gives the family
        // actually found, where desc would only repeat the one asked for.
        PangoFont* font = pango_font_map_load_font(map, ctx, desc);
        ASSERT_TRUE(font);
        PangoFontDescription* got = pango_font_describe(font);
        EXPECT_STREQ(pango_font_description_get_family(got), c.family) << c.asked;
        pango_font_description_free(got);
        g_object_unref(font);
        pango_font_description_free(desc);
        g_object_unref(ctx);
    }
}

TEST(GraphicsText, ExtentsAndPartialExtents)
{
    Canvas c(200, 40);
    c.gc->SetFontFromWx(TestFont(), *wxBLACK);
    // Starting at -1 shows that all four results are really written, even for empty text, which
    // has no width but still has a line height.
    double w = -1, h = -1, d = -1, l = -1;
    c.gc->GetTextExtent("", &w, &h, &d, &l);
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 12);
    EXPECT_GT(d, 0);
    EXPECT_GE(l, 0);
    EXPECT_NEAR(h, 16 * 1.15, 1.5) << "12 pt at 96 dpi, Liberation Sans line spacing";

    double hello = 0, helloSpace = 0;
    c.gc->GetTextExtent("Hello", &hello, nullptr);
    c.gc->GetTextExtent("Hello ", &helloSpace, nullptr);
    EXPECT_GT(helloSpace, hello) << "trailing spaces count";

    const wxString text = "The quick brown fox jumps over the lazy dog 0123";
    ASSERT_GT(text.length(), 32u);
    wxArrayDouble widths;
    c.gc->GetPartialTextExtents(text, widths);
    // Each entry is the distance from the start of the text to the end of that character. Entry 9
    // thus matches the width of the first ten characters and the last entry the whole text.
    ASSERT_EQ(widths.size(), text.length());
    for (size_t i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << i;
    double full = 0;
    c.gc->GetTextExtent(text, &full, nullptr);
    EXPECT_NEAR(widths.back(), full, 0.01);
    double prefix = 0;
    c.gc->GetTextExtent(text.Left(10), &prefix, nullptr);
    EXPECT_NEAR(widths[9], prefix, 0.5);

    // Bold measures wider but keeps the regular line height.
    Canvas b(10, 10);
    b.gc->SetFontFromWx(TestFont().Bold(), *wxBLACK);
    double bw = 0, bh = 0;
    b.gc->GetTextExtent("Hello", &bw, &bh);
    EXPECT_GT(bw, hello);
    EXPECT_DOUBLE_EQ(bh, h);

    // Without a font nothing is measured; partial extents are all zero.
    c.gc->SetFont(KXNullGraphicsFont);
    w = -1;
    c.gc->GetTextExtent("abc", &w, nullptr);
    EXPECT_EQ(w, -1);
    c.gc->GetPartialTextExtents("abc", widths);
    EXPECT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[2], 0);
}

// Line metrics are kept per font: whichever font was measured before, each gets its own line
// height, and a family that resolves to another face once the fonts change is measured again.
TEST(GraphicsText, LineMetricsAreEachFontsOwnAndFollowAChangeOfTheFonts)
{
    struct MetricsCase
    {
        int points;
        bool bold;
        const char* face;
    };
    // Neighbouring cases differ in size, weight or family, so a height kept under too coarse a key
    // would turn up in the wrong case.
    const MetricsCase cases[] = {{8, false, "Arial"}, {12, false, "Arial"}, {12, true, "Arial"},
                                 {20, false, "Arial"}, {40, false, "Arial"}, {40, false, "Courier New"}};
    Canvas c(10, 10);
    // Uses the one context c throughout and switches its font on each call. The expected height is
    // points * 96 / 72 * 1.15, so 12 pt gives 16 * 1.15 = 18.4 pixels, with a tolerance of 1.7.
    const auto lineHeight = [&](int points, bool bold, const wxString& face) {
        wxFont font = TestFont(points, face);
        if (bold)
            font.MakeBold();
        c.gc->SetFontFromWx(font, *wxBLACK);
        double w = 0, h = 0;
        c.gc->GetTextExtent("x", &w, &h);
        return h;
    };
    // Twice round, the second from what the first kept.
    for (int round = 0; round < 2; ++round)
        for (const MetricsCase& m : cases)
            EXPECT_NEAR(lineHeight(m.points, m.bold, m.face), m.points * 96.0 / 72 * 1.15, 0.1 * m.points + 0.5)
                << m.points << " pt " << m.face << (m.bold ? " bold" : "") << ", round " << round;

    const wxString probe = "Pellora Metrics Probe";
    const double mono = lineHeight(100, false, "Liberation Mono");
    const double before = lineHeight(100, false, probe);
    // If the two heights were equal at the start, the final comparison would pass even without a
    // new measurement.
    ASSERT_NE(before, mono) << "the probe family falls back to another face than the monospaced one";
    const char alias[] = "<?xml version=\"1.0\"?><fontconfig><alias binding=\"same\"><family>Pellora Metrics "
                         "Probe</family><prefer><family>Liberation Mono</family></prefer></alias></fontconfig>";
    // Adds the alias to fontconfig's current configuration, where it stays for the rest of the
    // process. It names only the probe family.
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(alias),
                                               FcTrue));
    // Pango caches the faces it has looked up. This call makes it drop them, so the next lookup
    // goes through the new alias.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
    EXPECT_DOUBLE_EQ(lineHeight(100, false, probe), mono) << "measured again after the fonts changed";
}

TEST(GraphicsText, DrawsInsideItsBoxInTheFontColour)
{
    Canvas c(200, 40);
    c.gc->SetFontFromWx(TestFont(20), wxColour(255, 0, 0));
    double w = 0, h = 0;
    c.gc->GetTextExtent("HHHH", &w, &h);
    c.gc->DrawText("HHHH", 10, 5);
    int inked = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const Px p = c.At(x, y);
            if (!p[3])
                continue;
            // Blue and green must be zero in each inked pixel, so smoothed edges may vary in
            // strength but not in colour.
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[1], 0);
            // The extra pixel allows for a measured width or height that isn't a whole number.
            const bool inside = x >= 10 && x <= 10 + w + 1 && y >= 5 && y <= 5 + h + 1;
            (inside ? inked : outside)++;
        }
    // Without a minimum of ink, text that was not drawn at all would pass the checks in the loop.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(outside, 0);

    // With a background the box is filled and the current pen and brush stay.
    Canvas bg(200, 40);
    bg.gc->SetFontFromWx(TestFont(20), *wxBLACK);
    const CKXGraphicsPen pen(0xFF00FF00u, 1, KXPEN_SOLID, 0, nullptr);
    const CKXGraphicsBrush brush(0xFF0000FFu);
    bg.gc->SetPen(pen);
    bg.gc->SetBrush(brush);
    bg.gc->DrawText("HHHH", 10, 5, CKXGraphicsBrush(0xFFFFFF00u));
    // Comparing the data pointers shows that the very same pen and brush are still set, not merely
    // equal ones.
    EXPECT_EQ(bg.gc->GetPen().GetRefData(), pen.GetRefData());
    EXPECT_EQ(bg.gc->GetBrush().GetRefData(), brush.GetRefData());
    // Just inside the top-left corner of the box, above the letters, so only the yellow ground
    // shows. Column 9 is just left of the box.
    EXPECT_EQ(bg.At(11, 6), (Px{0, 255, 255, 255}));
    EXPECT_EQ(bg.Alpha(9, 6), 0);

    // Turned text with a background: the box turns counter-clockwise about its corner.
    Canvas turned(80, 80);
    turned.gc->SetFontFromWx(TestFont(10), *wxBLACK);
    // A quarter turn makes the text run upwards from (20, 70), with its line height, about 15
    // pixels, extending to the right. So (22, 60) is inside, (22, 75) below the start and (40, 68)
    // past the box.
    turned.gc->DrawText("HHHH", 20, 70, std::numbers::pi / 2, CKXGraphicsBrush(0xFFFFFF00u));
    EXPECT_EQ(turned.Alpha(22, 60), 255);
    EXPECT_EQ(turned.Alpha(22, 75), 0);
    EXPECT_EQ(turned.Alpha(40, 68), 0);
}

TEST(GraphicsContext, ContextsWorkOnSeveralThreadsAtOnce)
{
    auto draw = [](std::uint32_t colour, bool* ok) {
        for (int i = 0; i < 20; ++i) {
            // Each round makes its own bitmap and context, so the two threads meet only in what
            // the libraries share, such as fonts.
            Canvas c(60, 20);
            c.gc->SetBrush(CKXGraphicsBrush(colour));
            c.gc->DrawRoundedRectangle(0, 0, 60, 20, 4);
            c.gc->SetFontFromWx(TestFont(9), *wxBLACK);
            c.gc->DrawText("thread", 2, 2);
            double w = 0;
            c.gc->GetTextExtent("thread", &w, nullptr);
            // The context is gone before the pixel is read, so its drawing has to be complete in
            // the bitmap by then.
            c.gc.reset();
            // (30, 18) lies below the text and away from the rounded corners, so it must show the
            // opaque fill.
            if (w <= 0 || c.bitmap.GetPixel(30, 18).Alpha() != 255)
                *ok = false;
        }
    };
    bool ok1 = true, ok2 = true;
    // Each thread writes to its own flag, and both are joined before the flags are read, so no
    // lock is needed.
    std::thread t1(draw, 0xFFFF0000u, &ok1), t2(draw, 0xFF0000FFu, &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
