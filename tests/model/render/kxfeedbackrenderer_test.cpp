// The feedback renderer: the strip of key caps and the mouse, key faces and their labels,
// rendered once per text and scale.
#include "model/objects/kxcontrolfeedback.h"
#include "model/render/kxfeedbackrenderer.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"

#include <gtest/gtest.h>

namespace {

// Draws a feedback strip into small bitmaps and checks two things: the pixels that come out, and
// the requests a fake HTML client recorded while the labels were made. Each drawing test builds a
// strip, gives its address to a renderer, and then changes the strip, its style or the zoom
// between draws. Pixel probes show where keys, gaps and mouse buttons fall. The length of the
// fake's render list shows whether a label was made anew or came from the renderer's cache, so the
// order of the draws within a test matters.
CKXControlFeedback Strip(const wxRect& rect)
{
    CKXControlFeedback feedback;
    feedback.SetRect(rect);
    return feedback;
}

} // namespace

TEST(FeedbackRenderer, ScaledColoursKeepTheirAlpha)
{
    EXPECT_EQ(kxScaleColour(0xFF804020, 0.5), 0xFF402010u);
    // 255 * 0.3 is 76.5 and the expected channel is 0x4C, or 76: the fraction is dropped. The
    // alpha of 0x80 stays as it is.
    EXPECT_EQ(kxScaleColour(0x80FFFFFF, 0.3), 0x804C4C4Cu);
    EXPECT_EQ(kxScaleColour(0x12345678, 1.0), 0x12345678u);
}

TEST(FeedbackRenderer, TheStripDrawsFourKeysAndAMouse)
{
    kxtest::FakeHTMLClient html;
    // A label of 6 by 4 covers only the top left corner of a face, which leaves the middle of the
    // key free for the colour probe below.
    html.textWidth = 6;
    html.textHeight = 4;
    CKXControlFeedback feedback = Strip(wxRect(0, 0, 254, 36));
    CKXControlFeedbackRenderer renderer(&feedback, nullptr);
    EXPECT_EQ(renderer.GetBounds(), wxRect(0, 0, 255, 37));
    const auto draw = [&](double zoom) {
        // The bitmap has room for the strip at zoom 2, where its 255 by 37 bounds take 510 by 74
        // pixels.
        return kxtest::DrawInto(600, 100, [&](CKXGraphicsContext& gc) {
            gc.Scale(zoom, zoom);
            renderer.Draw(gc);
        });
    };
    CKXGraphicsBitmap b = draw(1);
    // Must stop the test on failure, because the loop below indexes the first four renders.
    ASSERT_EQ(html.renders.size(), 4u);
    const char* labels[] = {"Ctrl", "Shift", "Alt", "A"};
    for (int i = 0; i < 4; ++i) {
        // The angle brackets tie the match to the whole label, so "A" can't be found inside "Alt"
        // or in the markup.
        EXPECT_NE(html.renders[i].html.Find(wxString(">") + labels[i] + "<"), wxNOT_FOUND)
            << html.renders[i].html;
        EXPECT_EQ(html.renders[i].widthLimit, 2000);
        EXPECT_TRUE(html.renders[i].fit);
        EXPECT_TRUE(html.renders[i].fullPage);
    }
    // Key faces: 36 high, inset 8 and raised 1.
    EXPECT_EQ(html.renders[0].width, 54 - 16);
    EXPECT_EQ(html.renders[0].height, 20);
    // Keys where the size rule puts them, the mouse last, nothing past the strip.
    for (int x : {27, 95, 153, 206, 242})
        EXPECT_EQ(kxtest::AlphaAt(b, x, 30), 255) << x;
    for (int x : {57, 127, 179, 227})
        EXPECT_EQ(kxtest::AlphaAt(b, x, 30), 0) << "gap at " << x;
    EXPECT_EQ(kxtest::AlphaAt(b, 256, 18), 0);
    // White keys with their labels on the face.
    EXPECT_TRUE(kxtest::IsColour(b, 27, 26, wxColour(255, 255, 255, 255), 2));
    // The face starts at (8, 7), 8 in and 8 - 1 down, so this pixel lies in the label's second
    // row.
    EXPECT_TRUE(kxtest::IsColour(b, 8, 8, wxColour(0, 0, 255, 255)));

    draw(1);
    EXPECT_EQ(html.renders.size(), 4u) << "labels are drawn from the cache";
    draw(2);
    EXPECT_EQ(html.renders.size(), 8u) << "once more at a new scale";
    draw(2);
    EXPECT_EQ(html.renders.size(), 8u);
    // The scale stays at 2, so the four further renders come from the dropped text cache alone.
    renderer.Invalidate(kxCHANGE_TEXT);
    draw(2);
    EXPECT_EQ(html.renders.size(), 12u);
}

TEST(FeedbackRenderer, KeyFacesAndLabelsFollowTheKeyHeight)
{
    kxtest::FakeHTMLClient html;
    CKXControlFeedback feedback = Strip(wxRect(0, 0, 254, 36));
    CKXControlFeedbackRenderer renderer(&feedback, nullptr);
    // A key 20 high: corner radius 1, bevel 3, face raised by 1.
    kxtest::DrawInto(40, 40, [&](CKXGraphicsContext& gc) {
        renderer.DrawKeyLabel(gc, wxRect(0, 0, 30, 20), "X");
    });
    ASSERT_EQ(html.renders.size(), 1u);
    // Radius 1 and bevel 3 inset the face by 4 on each side: 30 - 8 = 22 wide and 20 - 8 = 12
    // high. Raised by 1, it starts at (4, 3).
    EXPECT_EQ(html.renders[0].width, 22);
    EXPECT_EQ(html.renders[0].height, 12);
    const CKXGraphicsBitmap label = kxtest::DrawInto(40, 40, [&](CKXGraphicsContext& gc) {
        renderer.DrawKeyLabel(gc, wxRect(0, 0, 30, 20), "X");
        // An empty label asks for no render, and "X" is already cached, so the count stays at 1.
        renderer.DrawKeyLabel(gc, wxRect(0, 0, 30, 20), "");
    });
    EXPECT_EQ(html.renders.size(), 1u);
    EXPECT_EQ(kxtest::AlphaAt(label, 4, 3), 255) << "the face's top left";
    EXPECT_EQ(kxtest::AlphaAt(label, 4, 2), 0);
    EXPECT_EQ(kxtest::AlphaAt(label, 26, 3), 0) << "clipped to the face";

    // Keys 6 high have faces 4 high: no labels. At 7 the labels appear.
    CKXControlFeedback small = Strip(wxRect(0, 0, 43, 6));
    CKXControlFeedbackRenderer smallRenderer(&small, nullptr);
    html.renders.clear();
    kxtest::DrawInto(60, 20, [&](CKXGraphicsContext& gc) { smallRenderer.Draw(gc); });
    EXPECT_TRUE(html.renders.empty());
    // The same renderer follows the new rectangle with no Invalidate call in between.
    small.SetRect(wxRect(0, 0, 50, 7));
    kxtest::DrawInto(60, 20, [&](CKXGraphicsContext& gc) { smallRenderer.Draw(gc); });
    EXPECT_EQ(html.renders.size(), 4u);

    // A failed label is tried again.
    html.renders.clear();
    // The first draw fails and isn't cached, the second renders again and succeeds, and the third
    // uses the cache: two requests for three draws. The text is "Y" because "X" is already cached
    // in this renderer.
    html.failRenders = 1;
    const auto drawX = [&] {
        kxtest::DrawInto(40, 40, [&](CKXGraphicsContext& gc) {
            renderer.DrawKeyLabel(gc, wxRect(0, 0, 30, 20), "Y");
        });
    };
    drawX();
    drawX();
    drawX();
    EXPECT_EQ(html.renders.size(), 2u);
}

TEST(FeedbackRenderer, KeysTakeASolidFillsColourAndMiceShowTheirButtons)
{
    kxtest::FakeHTMLClient html;
    CKXControlFeedback feedback = Strip(wxRect(0, 0, 254, 36));
    feedback.GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFC80000));
    CKXControlFeedbackRenderer renderer(&feedback, nullptr);
    CKXGraphicsBitmap b = kxtest::DrawInto(300, 50, [&](CKXGraphicsContext& gc) {
        renderer.DrawKey(gc, wxRect(0, 0, 54, 36));
    });
    EXPECT_TRUE(kxtest::IsColour(b, 27, 26, wxColour(200, 0, 0, 255), 2)) << "the face";
    // The bottom bevel is the fill colour scaled by 0.7: 200 * 0.7 = 140.
    EXPECT_TRUE(kxtest::IsColour(b, 27, 34, wxColour(140, 0, 0, 255), 2)) << "the bottom bevel";

    // A gradient gives white keys.
    auto gradient = std::make_unique<CKXFillGradientStyle>();
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {0xFF000000, 0xFF00FF00};
    gradient->SetStops(positions, colours, 2);
    feedback.GetStyle().GetOwn().SetFill(std::move(gradient));
    b = kxtest::DrawInto(300, 50, [&](CKXGraphicsContext& gc) {
        renderer.DrawKey(gc, wxRect(0, 0, 54, 36));
        // The two flags are the left and the right button. Each mouse is 24 wide, so the probes 6
        // and 18 pixels in hit the middle of its left and right halves.
        renderer.DrawMouse(gc, wxRect(100, 0, 24, 36), true, false);
        renderer.DrawMouse(gc, wxRect(150, 0, 24, 36), false, true);
    });
    EXPECT_TRUE(kxtest::IsColour(b, 27, 26, wxColour(255, 255, 255, 255), 2));
    const wxColour green(0, 0xB0, 0x50, 255);
    EXPECT_TRUE(kxtest::IsColour(b, 106, 6, green, 2)) << "left button pressed";
    EXPECT_FALSE(kxtest::IsColour(b, 118, 6, green, 2));
    EXPECT_TRUE(kxtest::IsColour(b, 168, 6, green, 2)) << "right button pressed";
    EXPECT_FALSE(kxtest::IsColour(b, 156, 6, green, 2));
    EXPECT_FALSE(kxtest::IsColour(b, 106, 20, green, 2)) << "below the buttons";
}

TEST(FeedbackRenderer, ThePreferredTextRectangleIsTheFirstLabels)
{
    kxtest::FakeHTMLClient html;
    html.textWidth = 40;
    html.textHeight = 10;
    CKXControlFeedback feedback = Strip(wxRect(0, 0, 254, 36));
    CKXControlFeedbackRenderer renderer(&feedback, nullptr);
    // The label's measured size is placed at the inset of 8, without the 1 pixel by which the
    // drawn face is raised.
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(8, 8, 40, 10));
    ASSERT_EQ(html.measures.size(), 1u);
    EXPECT_NE(html.measures[0].html.Find(">Ctrl<"), wxNOT_FOUND);

    auto style = std::make_unique<CKXTextStyle>();
    style->SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    style->SetVerticalAlignment(kxTEXT_VALIGN_CENTRE);
    feedback.GetStyle().GetOwn().SetText(std::move(style));
    // Once drawn, the rendered label gives the size.
    kxtest::DrawInto(300, 50, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    // A new measurement would now give a width of 1, so a result still 40 wide shows that the size
    // came from the cached render.
    html.textWidth = 1;
    // Centred in the strip: (254 - 40) / 2 = 107 and (36 - 10) / 2 = 13.
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(107, 13, 40, 10));
    EXPECT_EQ(html.measures.size(), 1u);
}
