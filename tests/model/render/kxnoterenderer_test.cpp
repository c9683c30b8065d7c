// The note renderer: exact outlines, bounds, spotlights, gradients, placeholders, hit tests,
// cached text, shape icons, and drawing on a worker thread.
#include "graphics/context/graphicsdata_cairo.h"
#include "model/objects/kxnote.h"
#include "model/render/kxnoterenderer.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

using Points = std::vector<wxPoint2DDouble>;

// The corners of a path of straight edges: its move and line points, up to the first close.
Points Corners(const CKXGraphicsPath& path)
{
    Points points;
    // A shape without an outline has a null path and gives an empty list, so callers that use
    // front() check for that first.
    if (path.IsNull())
        return points;
    for (const CKXGraphicsPathData::Element& e : path.GetPathData()->Elements()) {
        if (e.op == CKXGraphicsPathData::Op::Close)
            break;
        // Curves are skipped whole, end point included. For a rounded outline the list therefore
        // holds only the points reached by a move or a straight edge. The break above also leaves
        // out any figure after the first.
        if (e.op != CKXGraphicsPathData::Op::Curve)
            points.emplace_back(e.pts[0], e.pts[1]);
    }
    return points;
}

bool Same(const Points& a, const Points& b)
{
    // The sizes are compared first, which keeps b[i] within range. The small tolerance allows for
    // rounding in the path's arithmetic but not for a corner that is off by a visible amount.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].m_x - b[i].m_x) > 1e-9 || std::fabs(a[i].m_y - b[i].m_y) > 1e-9)
            return false;
    return true;
}

std::string Text(const Points& points)
{
    std::string s;
    for (const wxPoint2DDouble& p : points)
        s += "(" + std::to_string(p.m_x) + ", " + std::to_string(p.m_y) + ") ";
    return s;
}

CKXNote Shaped(int shapeType, const wxRect& rect)
{
    CKXNote note;
    note.SetShapeType(shapeType);
    note.SetRect(rect);
    return note;
}

Points Outline(CKXNote& note)
{
    // A new renderer for each call, so no outline from earlier adjust values can be returned. The
    // corners are copied out before the renderer goes.
    CKXNoteRenderer renderer(&note, nullptr);
    renderer.BuildShapePath();
    return Corners(renderer.GetPath());
}

void SetNoteLine(CKXNote& note, int width, std::uint32_t colour)
{
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(width);
    line->SetColour(colour);
    note.GetStyle().GetOwn().SetLine(std::move(line));
}

void SetNoteFill(CKXNote& note, std::uint32_t colour)
{
    note.GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(colour));
}

void SetGradient(CKXNote& note, std::uint32_t from, std::uint32_t to, int rotation, int style)
{
    auto fill = std::make_unique<CKXFillGradientStyle>();
    // The positions 0 and 1000 are the two ends of the gradient. In the tests below, style 0 runs
    // straight across the shape and style 1 runs in circles. For a straight one, rotation 0 goes
    // from left to right and 90 from top to bottom.
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {from, to};
    fill->SetStops(positions, colours, 2);
    fill->SetRotation(rotation);
    fill->SetGradientStyle(style);
    note.GetStyle().GetOwn().SetFill(std::move(fill));
}

const wxColour kNoteRed(255, 0, 0, 255);
const wxColour kNoteBlue(0, 0, 255, 255);

// Close to the end of a gradient a little of the other colour is mixed in, so an exact match would
// fail. At x = 1 of 200, for example, blue is already about 2.
bool Reddish(const CKXGraphicsBitmap& b, int x, int y)
{
    const wxColour c = b.GetPixel(x, y);
    return c.Alpha() > 200 && c.Red() > 200 && c.Blue() < 60;
}

bool Bluish(const CKXGraphicsBitmap& b, int x, int y)
{
    const wxColour c = b.GetPixel(x, y);
    return c.Alpha() > 200 && c.Blue() > 200 && c.Red() < 60;
}

} // namespace

TEST(NoteShapes, StraightOutlinesFollowTheAdjustValues)
{
    // A callout's tip lies at the centre plus the adjust values in thousandths of half the size.
    // For 100 x 50, (-1000, 2000) gives 50 - 50 = 0 and 25 + 50 = 75. The larger absolute value
    // picks the side, here the bottom. The pointer's base takes 20 to 40 percent of that side, or
    // 60 to 80 percent when the tip is past the middle.
    const struct
    {
        int shape;
        wxRect rect;
        // Thousandths of the size. For the right arrow of 100 x 40, 800 starts the head at x = 80
        // and 500 makes the shaft half as high, from 10 to 30. For the cross, 500 cuts half of
        // half the shorter side: 60 / 2 * 0.5 = 15. The diamond's corners do not depend on them.
        int a0, a1;
        // The corners in drawing order. The first is repeated at the end because the outlines draw
        // their last edge before they close. Halves are rounded up to whole pixels, so a tip at
        // 37.5 is listed as 38 and one at 12.5 as 13.
        Points corners;
    } cases[] = {
        {kxSHAPE_RIGHT_ARROW, {0, 0, 100, 40}, 800, 500,
         {{0, 10}, {80, 10}, {80, 0}, {100, 20}, {80, 40}, {80, 30}, {0, 30}, {0, 10}}},
        {kxSHAPE_LEFT_ARROW, {0, 0, 100, 40}, 800, 500,
         {{100, 10}, {20, 10}, {20, 0}, {0, 20}, {20, 40}, {20, 30}, {100, 30}, {100, 10}}},
        {kxSHAPE_UP_ARROW, {0, 0, 40, 100}, 800, 500,
         {{10, 100}, {10, 20}, {0, 20}, {20, 0}, {40, 20}, {30, 20}, {30, 100}, {10, 100}}},
        {kxSHAPE_DOWN_ARROW, {0, 0, 40, 100}, 800, 500,
         {{10, 0}, {10, 80}, {0, 80}, {20, 100}, {40, 80}, {30, 80}, {30, 0}, {10, 0}}},
        // The default callout points below its left part from the bottom side.
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, -1000, 2000,
         {{0, 0}, {100, 0}, {100, 50}, {40, 50}, {0, 75}, {20, 50}, {0, 50}, {0, 0}}},
        // A tie goes to the top side.
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, -1000, -1000,
         {{0, 0}, {20, 0}, {0, 0}, {40, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, 500, -2000,
         {{0, 0}, {60, 0}, {75, -25}, {80, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, 2000, -500,
         {{0, 0}, {100, 0}, {100, 10}, {150, 13}, {100, 20}, {100, 50}, {0, 50}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, 2000, 500,
         {{0, 0}, {100, 0}, {100, 30}, {150, 38}, {100, 40}, {100, 50}, {0, 50}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, 500, 2000,
         {{0, 0}, {100, 0}, {100, 50}, {80, 50}, {75, 75}, {60, 50}, {0, 50}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, -2000, 500,
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 40}, {-50, 38}, {0, 30}, {0, 0}}},
        {kxSHAPE_RECTANGLE_CALLOUT, {0, 0, 100, 50}, -2000, -500,
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 20}, {-50, 13}, {0, 10}, {0, 0}}},
        {kxSHAPE_CROSS, {0, 0, 100, 60}, 500, 0,
         {{15, 0}, {85, 0}, {85, 15}, {100, 15}, {100, 45}, {85, 45}, {85, 60}, {15, 60},
          {15, 45}, {0, 45}, {0, 15}, {15, 15}, {15, 0}}},
        {kxSHAPE_DIAMOND, {10, 10, 100, 60}, 0, 0,
         {{60, 10}, {110, 40}, {60, 70}, {10, 40}, {60, 10}}},
    };
    for (const auto& c : cases) {
        CKXNote note = Shaped(c.shape, c.rect);
        note.SetAdjustValue(0, c.a0);
        note.SetAdjustValue(1, c.a1);
        const Points corners = Outline(note);
        EXPECT_TRUE(Same(corners, c.corners))
            << c.shape << " (" << c.a0 << ", " << c.a1 << "): " << Text(corners);
    }
    // A small cross cuts whole pixels.
    CKXNote small = Shaped(kxSHAPE_CROSS, wxRect(0, 0, 10, 10));
    EXPECT_EQ(Outline(small).front(), wxPoint2DDouble(2, 0));
}

TEST(NoteShapes, CurvedOutlines)
{
    // Rounded callout 200 x 100: corners of radius 20, pointer on the bottom side.
    CKXNote rounded = Shaped(kxSHAPE_ROUNDED_CALLOUT, wxRect(0, 0, 200, 100));
    CKXNoteRenderer renderer(&rounded, nullptr);
    renderer.BuildShapePath();
    const Points corners = Corners(renderer.GetPath());
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners.front(), wxPoint2DDouble(20, 0));
    // The handle the user drags and the drawn tip are worked out separately. The path must hold
    // exactly the handle's point, or the pointer would not end where the handle is shown.
    const wxPoint tip = rounded.GetHandlePoint(0);
    EXPECT_EQ(tip, wxPoint(5, 150));
    EXPECT_NE(std::find(corners.begin(), corners.end(), wxPoint2DDouble(tip.x, tip.y)),
              corners.end());
    // The box takes in the pointer: the body ends at 100 and the tip reaches down to 150.
    const wxRect2DDouble box = renderer.GetPath().GetBoxRect();
    EXPECT_NEAR(box.m_x, 0, 1e-9);
    EXPECT_NEAR(box.GetRight(), 200, 1e-9);
    EXPECT_NEAR(box.GetBottom(), 150, 1e-9);
    EXPECT_TRUE(renderer.ContainsPoint(1, 50));
    // The arc's centre is at (20, 20), and (1, 1) is about 26.9 from it, which is more than the
    // radius of 20. Halfway down the side, x = 1 is inside.
    EXPECT_FALSE(renderer.ContainsPoint(1, 1)) << "the corner is rounded off";

    // The oval callout's figure has the tip as a corner and lies on the ellipse otherwise.
    CKXNote oval = Shaped(kxSHAPE_OVAL_CALLOUT, wxRect(0, 0, 100, 50));
    const Points ovalCorners = Outline(oval);
    ASSERT_FALSE(ovalCorners.empty());
    // The figure starts at the tip, at (0, 75): the centre (50, 25) less half the width, and down
    // by twice half the height.
    EXPECT_NEAR(ovalCorners.front().m_x, 0, 1e-9);
    EXPECT_NEAR(ovalCorners.front().m_y, 75, 1e-9);
    CKXNoteRenderer ovalRenderer(&oval, nullptr);
    // BuildShapePath is not called on this renderer, so the hit test has to build the outline
    // itself when it needs one.
    EXPECT_TRUE(ovalRenderer.ContainsPoint(50, 25));
    EXPECT_FALSE(ovalRenderer.ContainsPoint(2, 2));
    // The oval ends at y = 50, so a point at 56 can only be inside the pointer.
    EXPECT_TRUE(ovalRenderer.ContainsPoint(18, 56)) << "inside the pointer";

    // Shapes without an outline.
    CKXNote unknown = Shaped(12, wxRect(0, 0, 100, 50));
    CKXNoteRenderer none(&unknown, nullptr);
    // A shape number without an outline leaves the path null. Both hit tests must then answer
    // false, even for a point in the middle of the rectangle.
    none.BuildShapePath();
    EXPECT_TRUE(none.GetPath().IsNull());
    EXPECT_FALSE(none.ContainsPoint(50, 25));
    EXPECT_FALSE(none.OutlineContainsPoint(0, 0));
}

TEST(NoteRenderer, BoundsCoverTheStrokedOutline)
{
    CKXNote rect = Shaped(kxSHAPE_RECTANGLE, wxRect(10, 10, 100, 50));
    SetNoteLine(rect, 4, 0xFF000000);
    CKXNoteRenderer renderer(&rect, nullptr);
    // A stroke is centred on its edge, so a width of 4 adds 2 on each side: 10 - 2 = 8, 100 + 4 =
    // 104 and 50 + 4 = 54.
    EXPECT_EQ(renderer.GetBounds(), wxRect(8, 8, 104, 54));

    // Other outlines: the widened box, one pixel more on each side; a callout's includes
    // its pointer.
    CKXNote callout = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(0, 0, 100, 50));
    SetNoteLine(callout, 2, 0xFF000000);
    CKXNoteRenderer calloutRenderer(&callout, nullptr);
    // Half of the line width of 2, plus the extra pixel, makes 2 on each side. The tip at y = 75
    // sets the height: 75 + 4 = 79.
    EXPECT_EQ(calloutRenderer.GetBounds(), wxRect(-2, -2, 104, 79));
    // A geometry change rebuilds the outline.
    callout.SetRect(wxRect(100, 0, 100, 50));
    // The renderer keeps its outline and would go on giving the old bounds without this call. The
    // pointer is relative to the rectangle, so the bounds move by 100 and keep their size.
    calloutRenderer.Invalidate(kxCHANGE_GEOMETRY);
    EXPECT_EQ(calloutRenderer.GetBounds(), wxRect(98, -2, 104, 79));

    CKXNote arrow = Shaped(kxSHAPE_RIGHT_ARROW, wxRect(0, 0, 100, 40));
    SetNoteLine(arrow, 2, 0xFF000000);
    CKXNoteRenderer arrowRenderer(&arrow, nullptr);
    // The shaft runs from y = 10 to 30. Its upper edge counts as outline, y = 20 as inside only,
    // and y = 5 is outside the arrow although it is within the note's rectangle.
    EXPECT_TRUE(arrowRenderer.OutlineContainsPoint(40, 10));
    EXPECT_FALSE(arrowRenderer.OutlineContainsPoint(40, 20));
    EXPECT_TRUE(arrowRenderer.ContainsPoint(40, 20));
    EXPECT_FALSE(arrowRenderer.ContainsPoint(40, 5));

    CKXNote spot = Shaped(kxSHAPE_OVAL, wxRect(100, 100, 50, 50));
    spot.SetNoteType(kxNOTE_SPOTLIGHT);
    CKXNoteRenderer spotRenderer(&spot, nullptr);
    // A spotlight paints the slide around its shape, so its bounds are the slide's. The renderer
    // has no project here, and the size is given to it by hand.
    spotRenderer.SetSlideSize(wxSize(800, 600));
    EXPECT_EQ(spotRenderer.GetBounds(), wxRect(0, 0, 800, 600));
}

TEST(NoteRenderer, ASpotlightDimsTheSlideAroundItsShape)
{
    CKXNote spot = Shaped(kxSHAPE_OVAL, wxRect(100, 100, 200, 100));
    spot.SetNoteType(kxNOTE_SPOTLIGHT);
    // Black at alpha 0x80, which is the 128 expected outside the shape. The shape itself is left
    // clear, the reverse of what the fill does in an ordinary note.
    SetNoteFill(spot, 0x80000000);
    CKXNoteRenderer renderer(&spot, nullptr);
    renderer.SetSlideSize(wxSize(800, 600));
    const wxImage image = renderer.RenderToImage(1.0);
    ASSERT_EQ(image.GetSize(), wxSize(800, 600));
    ASSERT_TRUE(image.HasAlpha());
    // (105, 105) is inside the rectangle but outside the oval: 0.95 squared plus 0.9 squared is
    // 1.71, more than 1. It must be dimmed, which shows that the oval and not its rectangle is cut
    // out.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(799, 599), wxPoint(105, 105), wxPoint(400, 150)})
        EXPECT_NEAR(image.GetAlpha(p.x, p.y), 128, 2) << p.x << "," << p.y;
    for (const wxPoint& p : {wxPoint(200, 150), wxPoint(110, 150), wxPoint(200, 105)})
        EXPECT_EQ(image.GetAlpha(p.x, p.y), 0) << p.x << "," << p.y;

    // A radial gradient reaches to the slide corner farthest from the shape's centre.
    CKXNote radial = Shaped(kxSHAPE_RECTANGLE, wxRect(50, 50, 100, 100));
    radial.SetNoteType(kxNOTE_SPOTLIGHT);
    // The first colour lies at the outer circle and the second at the centre. From (100, 100) to
    // the corner (800, 600) is about 860 pixels. (155, 100) is 55 away, or 6 percent of that, and
    // so still almost pure blue.
    SetGradient(radial, 0xFFFF0000, 0xFF0000FF, 0, 1);
    CKXNoteRenderer radialRenderer(&radial, nullptr);
    radialRenderer.SetSlideSize(wxSize(800, 600));
    const CKXGraphicsBitmap b = radialRenderer.RenderToBitmap(1.0);
    EXPECT_TRUE(Reddish(b, 798, 598)) << "the far corner is at the circle";
    EXPECT_TRUE(Bluish(b, 155, 100)) << "near the centre";
    // Even at the centre of the gradient, the inside of the shape gets no paint.
    EXPECT_EQ(kxtest::AlphaAt(b, 100, 100), 0);
}

TEST(NoteRenderer, LinearGradientsRunInTheirDirectionAcrossTheShape)
{
    CKXNote note = Shaped(kxSHAPE_RECTANGLE, wxRect(0, 0, 200, 100));
    SetGradient(note, 0xFFFF0000, 0xFF0000FF, 0, 0);
    CKXNoteRenderer renderer(&note, nullptr);
    CKXGraphicsBitmap b = renderer.RenderToBitmap(1.0);
    EXPECT_TRUE(Reddish(b, 1, 50));
    EXPECT_TRUE(Bluish(b, 198, 50));

    SetGradient(note, 0xFFFF0000, 0xFF0000FF, 90, 0);
    // The brush of the old fill is kept until the renderer hears of the change, so each new
    // gradient needs this before the next drawing.
    renderer.Invalidate(kxCHANGE_FILL);
    b = renderer.RenderToBitmap(1.0);
    EXPECT_TRUE(Reddish(b, 100, 1));
    EXPECT_TRUE(Bluish(b, 100, 98));

    // Only transparent stops: no brush, the outline alone.
    SetGradient(note, 0x00FF0000, 0x000000FF, 0, 0);
    SetNoteLine(note, 1, 0xFF000000);
    // Fill and line have both changed since the last drawing, and the flags are combined to report
    // them in one call.
    renderer.Invalidate(kxCHANGE_FILL | kxCHANGE_LINE);
    b = renderer.RenderToBitmap(1.0);
    EXPECT_EQ(kxtest::AlphaAt(b, 100, 50), 0);
    EXPECT_EQ(kxtest::AlphaAt(b, 0, 50), 255);
}

TEST(NoteRenderer, NothingToShowDrawsThePlaceholderOnlyWhenAsked)
{
    CKXNote note = Shaped(kxSHAPE_OVAL, wxRect(0, 0, 60, 40));
    // Without text, fill or line there is nothing of the note's own to draw, which is the
    // condition for the placeholder.
    note.SetHtmlText("");
    CKXNoteRenderer renderer(&note, nullptr);
    const auto draw = [&] {
        return kxtest::DrawInto(80, 60, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    };
    CKXGraphicsBitmap b = draw();
    EXPECT_TRUE(kxtest::IsColour(b, 30, 20, wxColour(0xC6, 0xC7, 0xC6, 0x80), 3));
    // The corner (1, 1) is inside the rectangle but outside the oval.
    EXPECT_EQ(kxtest::AlphaAt(b, 1, 1), 0) << "the placeholder keeps to the outline";
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_PLACEHOLDER);
    EXPECT_EQ(kxtest::AlphaAt(draw(), 30, 20), 0);
    // The placeholder is allowed again before the fill is set, so the pure red further on shows
    // that having a fill is enough to keep it away.
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS);
    SetNoteFill(note, 0xFFFF0000);
    renderer.Invalidate(kxCHANGE_FILL);
    EXPECT_TRUE(kxtest::IsColour(draw(), 30, 20, kNoteRed));

    // A message shown by an action has no place on the slide until asked for.
    CKXNote message = Shaped(kxSHAPE_RECTANGLE, wxRect(0, 0, 60, 40));
    message.SetNoteType(kxNOTE_INCORRECT);
    // The start time of -1 marks the note as one that has no time of its own. It is still drawn
    // under the default flags and disappears once kxRENDER_HIDDEN is cleared.
    message.SetStartTime(-1);
    SetNoteFill(message, 0xFFFF0000);
    CKXNoteRenderer messageRenderer(&message, nullptr);
    EXPECT_TRUE(kxtest::IsColour(messageRenderer.RenderToBitmap(1.0), 30, 20, kNoteRed));
    messageRenderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_HIDDEN);
    EXPECT_EQ(kxtest::AlphaAt(messageRenderer.RenderToBitmap(1.0), 30, 20), 0);
}

TEST(NoteRenderer, TextIsRenderedOnlyWhenItsSizeOrScaleChanges)
{
    kxtest::FakeHTMLClient html;
    CKXNote note = Shaped(kxSHAPE_RECTANGLE, wxRect(10, 10, 200, 100));
    note.SetHtmlText("<b>Hi</b>");
    CKXNoteRenderer renderer(&note, nullptr);
    const auto draw = [&](double zoom) {
        return kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) {
            // The zoom is set on the context and not on the renderer, which has to read the scale
            // from there to ask for text of the right size.
            gc.Scale(zoom, zoom);
            renderer.Draw(gc);
        });
    };
    CKXGraphicsBitmap b = draw(1);
    draw(1);
    EXPECT_EQ(html.renders.size(), 1u) << "the same note drawn twice asks once";
    EXPECT_TRUE(kxtest::IsColour(b, 15, 15, kNoteBlue));
    // The first drawing at the new scale asks once more and the second uses that answer, so the
    // count goes from 1 to 2 and not to 3.
    draw(2);
    draw(2);
    EXPECT_EQ(html.renders.size(), 2u);
    note.SetRect(wxRect(10, 10, 300, 100));
    // No Invalidate call comes before this: the renderer must see for itself that the text area
    // has a new size.
    draw(2);
    EXPECT_EQ(html.renders.size(), 3u) << "a new text size";

    // Nothing to render: no text, or a text area 4 pixels high.
    renderer.Invalidate(kxCHANGE_TEXT);
    note.SetHtmlText("");
    draw(1);
    note.SetHtmlText("x");
    // The margins take 10 of the 14 pixels of height and leave 4, too little for the text to be
    // rendered even though there is some.
    note.SetRect(wxRect(10, 10, 200, 14));
    draw(1);
    EXPECT_EQ(html.renders.size(), 3u);
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_TEXT);
    // At this size the text would be rendered if its flag were set, so the unchanged count is due
    // to the flag and not to the small area.
    note.SetRect(wxRect(10, 10, 200, 100));
    draw(1);
    EXPECT_EQ(html.renders.size(), 3u) << "text being edited in place is not drawn";
}

TEST(NoteRenderer, WorkerThreadsDrawTheSamePicture)
{
    kxtest::FakeHTMLClient html;
    // Each call builds its own note and renderer, so the threads share only the fake client and
    // whatever the library keeps for the whole process. The note combines curves, line, slanted
    // gradient, shadow and text to pass through as much of the drawing code as one picture can.
    const auto render = [] {
        CKXNote note = Shaped(kxSHAPE_ROUNDED_CALLOUT, wxRect(20, 20, 200, 100));
        note.SetHtmlText("Hello");
        SetNoteLine(note, 3, 0xFF102030);
        SetGradient(note, 0xFFFF0000, 0xFF0000FF, 45, 0);
        auto shadow = std::make_unique<CKXDropShadow>();
        note.GetStyle().GetOwn().SetShadow(std::move(shadow));
        CKXNoteRenderer renderer(&note, nullptr);
        return renderer.RenderToImage(1.0);
    };
    const wxImage here = render();
    // All three images exist before the first thread starts. The vector does not grow afterwards,
    // so the references held by the threads stay valid and each writes to its own image.
    std::vector<wxImage> there(3);
    std::vector<std::thread> workers;
    for (wxImage& image : there)
        workers.emplace_back([&image, &render] { image = render(); });
    // Joining before the comparison makes the images complete and visible here. It also keeps
    // render alive for as long as a thread can still call it.
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(here.IsOk());
    for (const wxImage& image : there) {
        ASSERT_EQ(image.GetSize(), here.GetSize());
        EXPECT_EQ(std::memcmp(image.GetData(), here.GetData(),
                              static_cast<std::size_t>(here.GetWidth() * here.GetHeight() * 3)),
                  0);
        // wxImage holds alpha in a separate array of one byte a pixel, so it needs its own
        // comparison.
        EXPECT_EQ(std::memcmp(image.GetAlpha(), here.GetAlpha(),
                              static_cast<std::size_t>(here.GetWidth() * here.GetHeight())),
                  0);
    }
}

// Before any other test here asks for a shape icon, so that the worker meets an empty cache.
TEST(NoteShapes, IconsDrawnAheadAreThoseAskedForWhileTheWorkerDraws)
{
    // gtest runs the tests of a suite in the order they are defined, unless told to shuffle, and
    // that is what keeps this one ahead of the other icon test. The future is valid only for the
    // call that starts the worker.
    std::future<void> ahead = kxDrawShapeIconsAhead();
    ASSERT_TRUE(ahead.valid());
    const auto pixels = [](const CKXGraphicsBitmap& bitmap) {
        std::vector<unsigned char> out(32 * 32 * 4);
        bitmap.GetPixels(out.data());
        return out;
    };
    // From the far end, so that this thread and the worker meet on the way.
    std::vector<std::vector<unsigned char>> meanwhile;
    for (int preset = 7; preset >= 0; --preset)
        meanwhile.push_back(pixels(kxGetShadowPresetBitmap(preset)));
    for (int type = kxSHAPE_COUNT - 1; type >= 0; --type)
        meanwhile.push_back(pixels(kxGetShapeIcon(type)));
    // Waits until the worker has finished, and would pass on an exception thrown there. After this
    // the loops below read finished pictures.
    ahead.get();
    EXPECT_FALSE(kxDrawShapeIconsAhead().valid()) << "one worker a process";
    // Runs on through both loops, which must go in the same order as the ones that filled
    // meanwhile: the 8 presets from the last to the first, then the shapes from the last to the
    // first, starting at index 8.
    size_t i = 0;
    for (int preset = 7; preset >= 0; --preset, ++i)
        EXPECT_EQ(pixels(kxGetShadowPresetBitmap(preset)), meanwhile[i]) << "preset " << preset;
    for (int type = kxSHAPE_COUNT - 1; type >= 0; --type, ++i)
        EXPECT_EQ(pixels(kxGetShapeIcon(type)), meanwhile[i]) << "shape " << type;
    // Equal pictures alone would also pass if all of them were empty, so one pixel inside the oval
    // is checked as well.
    EXPECT_GT(kxtest::AlphaAt(kxGetShapeIcon(kxSHAPE_OVAL), 16, 16), 0) << "drawn, not blank";
}

TEST(NoteShapes, IconsAreDrawnOncePerShape)
{
    const CKXGraphicsBitmap first = kxGetShapeIcon(kxSHAPE_ROUNDED_CALLOUT);
    const CKXGraphicsBitmap second = kxGetShapeIcon(kxSHAPE_ROUNDED_CALLOUT);
    ASSERT_EQ(first.GetWidth(), 32);
    ASSERT_EQ(first.GetHeight(), 32);
    std::vector<unsigned char> a(32 * 32 * 4), b(32 * 32 * 4), c(32 * 32 * 4);
    first.GetPixels(a.data());
    second.GetPixels(b.data());
    EXPECT_EQ(a, b);
    kxGetShapeIcon(kxSHAPE_DIAMOND).GetPixels(c.data());
    // A different shape must give different pixels, or the cache could be returning one picture
    // for everything.
    EXPECT_NE(a, c);
    // The green outline, the pale gradient inside, the corners clear.
    EXPECT_EQ(kxtest::AlphaAt(first, 16, 2), 255);
    EXPECT_GT(first.GetPixel(16, 10).Green(), 200);
    EXPECT_EQ(kxtest::AlphaAt(first, 31, 0), 0);
    EXPECT_GT(kxtest::AlphaAt(first, 3, 27), 0) << "the callout points at the bottom left";
    // The blank picture is a real bitmap and not a null one, so a caller can draw it like any
    // other icon.
    EXPECT_FALSE(kxGetShapeIcon(12).IsNull()) << "an unknown shape gets a blank picture";
    EXPECT_EQ(kxtest::AlphaAt(kxGetShapeIcon(12), 16, 16), 0);
}

TEST(NoteRenderer, AFlatNoteLeavesTheContextUsable)
{
    for (int shape = 0; shape < kxSHAPE_COUNT; ++shape) {
        // A height of 0 leaves no room to scale or fill. Cairo keeps an error once a context has
        // one and ignores later drawing, so a bad matrix from this note would also lose whatever
        // follows.
        CKXNote flat = Shaped(shape, wxRect(10, 10, 40, 0));
        SetNoteFill(flat, 0xFFFF0000);
        SetNoteLine(flat, 2, 0xFF000000);
        CKXNote next = Shaped(kxSHAPE_RECTANGLE, wxRect(0, 20, 20, 20));
        SetNoteFill(next, 0xFF0000FF);
        CKXNoteRenderer flatRenderer(&flat, nullptr), nextRenderer(&next, nullptr);
        // Both notes go into the same context, the flat one first. The blue pixel at (10, 30), in
        // the middle of the second note, shows that the context still draws.
        const CKXGraphicsBitmap b = kxtest::DrawInto(60, 60, [&](CKXGraphicsContext& gc) {
            flatRenderer.Draw(gc);
            nextRenderer.Draw(gc);
        });
        EXPECT_TRUE(kxtest::IsColour(b, 10, 30, kNoteBlue)) << shape;
    }
}
