// The closed-caption renderer: where caption boxes go, when the text is rendered again, and
// what is drawn with and without a fill.
#include <memory>

#include <gtest/gtest.h>

#include "model/project/kxproject.h"
#include "model/render/kxclosedcaptionrenderer.h"
#include "model/styles/kxfillstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

using kxtest::AlphaAt;
using kxtest::DrawInto;
using kxtest::IsColour;

namespace {

// Checks where captions are placed, when their text is measured or rendered again, and which flags
// and show modes let them appear. The fixture's slide belongs to a 1024 by 768 project and carries
// two captions, and a fake HTML client answers with fixed sizes and counts its calls. Tests change
// those sizes before drawing to get numbers that can be followed by hand.
class CaptionRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_project.SetSize(1024, 768);
        m_html.textWidth = 300;
        m_html.textHeight = 40;
        m_track = m_slide.GetClosedCaption();
        m_track->AddNode("<b>first</b>", 500, 1000, -1);
        // The wait of 1000 counts from the end of the first caption, which shows from 500 to 1500,
        // so this one starts at 2500.
        m_track->AddNode("second", 1000, 1000, -1);
    }

    kxtest::TempHome m_home;
    kxtest::FakeHTMLClient m_html;
    CKXProject m_project;
    CKXSlide m_slide{&m_project};
    CKXClosedCaption* m_track = nullptr;
};

} // namespace

TEST_F(CaptionRenderer, BoxesAreCentredFifteenPixelsAboveTheBottom)
{
    CKXClosedCaptionRenderer renderer(m_track, &m_project);
    // The text of 300 by 40 gets 5 pixels on each side: 310 by 50, left edge (1024 - 310) / 2 =
    // 357, top 768 - 15 - 50 = 703.
    EXPECT_EQ(renderer.MeasureBox("x"), wxRect(357, 703, 310, 50));
    ASSERT_EQ(m_html.measures.size(), 1u);
    EXPECT_EQ(m_html.measures[0].widthLimit, 1024 - 40);

    m_html.textHeight = 18;
    EXPECT_EQ(renderer.MeasureBox("").height, 28) << "an empty caption keeps one line";
    EXPECT_NE(m_html.measures.back().html.Find(">A<"), wxNOT_FOUND);

    EXPECT_EQ(renderer.GetBoxRect(1000), wxRect(357, 725, 310, 28));
    EXPECT_EQ(renderer.GetBoxRect(1200), wxRect(357, 725, 310, 28)) << "same text: cached";
    EXPECT_EQ(m_html.measures.size(), 3u);
    EXPECT_EQ(renderer.GetBoxRect(2000), wxRect(0, 0, 0, 0)) << "between two captions";
    EXPECT_EQ(renderer.GetFirstBoxRect(), wxRect(357, 725, 310, 28));

    // This track has no slide, so a fixed size is used even though a project is passed.
    CKXClosedCaption loose;
    int width = 0, height = 0;
    CKXClosedCaptionRenderer(&loose, &m_project).GetProjectSize(width, height);
    EXPECT_EQ(wxSize(width, height), wxSize(640, 100));
}

TEST_F(CaptionRenderer, TextIsRenderedOncePerCaptionAndScale)
{
    m_html.textWidth = 100;
    m_html.textHeight = 20;
    CKXClosedCaptionRenderer renderer(m_track, &m_project);
    const auto draw = [&](double scale, wxInt64 time) {
        return DrawInto(512, 384, [&](CKXGraphicsContext& gc) {
            gc.Scale(scale, scale);
            renderer.Draw(gc, time);
        });
    };
    draw(0.5, 600);
    draw(0.5, 1400);
    EXPECT_EQ(m_html.renders.size(), 1u);
    // Same caption as before, but a new scale needs a new picture.
    const CKXGraphicsBitmap drawn = draw(0.25, 1500);
    ASSERT_EQ(m_html.renders.size(), 2u);
    EXPECT_EQ(m_html.renders[1].scale, 0.25);
    EXPECT_EQ(m_html.renders[1].widthLimit, 984);
    // The text, 100 x 20 slide pixels, centred with its bottom 20 pixels above the slide's.
    EXPECT_TRUE(IsColour(drawn, 128, 184, m_html.textColour));
    EXPECT_EQ(AlphaAt(drawn, 128, 194), 0) << "the style has no fill: no box";
    // At this scale the text begins at (512 - 50) / 4 = 115.5, so 110 lies left of it.
    EXPECT_EQ(AlphaAt(drawn, 110, 184), 0);

    EXPECT_FALSE(renderer.NeedsRedraw(600, 1400));
    EXPECT_TRUE(renderer.NeedsRedraw(1600, 1400)) << "the first caption ends at 1500";
    // With captions switched off, no span of time asks for a redraw and nothing is drawn.
    renderer.SetFlags(renderer.GetFlags() & ~kxRENDER_CAPTIONS);
    EXPECT_FALSE(renderer.NeedsRedraw(0, 5000));
    EXPECT_EQ(AlphaAt(draw(1, 600), 256, 340), 0);
}

TEST_F(CaptionRenderer, TheBoxTakesTheCaptionFillAndTheShowModesDecide)
{
    m_html.textWidth = 100;
    m_html.textHeight = 20;
    m_project.GetExtendedInfo().GetCaptionStyle().GetOwn().SetFill(
        std::make_unique<CKXFillSolidStyle>(0xFF00FF00u));
    CKXClosedCaptionRenderer renderer(m_track, &m_project);
    // A new renderer shows captions in any mode; clearing the flag lets the project's show modes
    // decide.
    renderer.SetFlags(renderer.GetFlags() & ~kxRENDER_CAPTIONS_ANY_MODE);
    const auto draw = [&] {
        return DrawInto(512, 384, [&](CKXGraphicsContext& gc) {
            gc.Scale(0.5, 0.5);
            renderer.Draw(gc, 2500);
        });
    };
    CKXGraphicsBitmap drawn = draw();
    // At half scale the text covers x 231 to 281 and y 364 to 374, and the box reaches 2.5 pixels
    // further on each side.
    EXPECT_TRUE(IsColour(drawn, 256, 370, m_html.textColour));
    EXPECT_TRUE(IsColour(drawn, 256, 375, *wxGREEN)) << "the 5-pixel margin of the box";
    EXPECT_TRUE(IsColour(drawn, 230, 370, *wxGREEN));

    m_project.GetExtendedInfo().SetCaptionShowModes(kxSHOW_TUTORIAL);
    EXPECT_EQ(AlphaAt(draw(), 256, 370), 0) << "captions are not shown in demonstrations";
    renderer.SetFlags(renderer.GetFlags() | kxRENDER_CAPTIONS_ANY_MODE);
    EXPECT_TRUE(IsColour(draw(), 256, 370, m_html.textColour));

    const CKXGraphicsBitmap background = renderer.RenderBackground();
    // The width is the slide's less 40, the same limit the text is measured with.
    EXPECT_EQ(background.GetWidth(), 984);
    EXPECT_EQ(background.GetHeight(), 60);
    EXPECT_TRUE(IsColour(background, 500, 30, *wxGREEN));
}
