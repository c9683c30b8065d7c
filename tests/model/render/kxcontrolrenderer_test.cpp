// The renderer base: the rectangle with its line and fill, the cached text picture, the
// measured text rectangle, shadow, bounds, scaled bitmaps and the time line, drawn into
// image surfaces with a stand-in for the HTML renderer program.
#include "core/kxconfig.h"
#include "model/objects/kxanswerlist.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/render/kxfeedbackrenderer.h"
#include "model/render/kxnoterenderer.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

#include <wx/image.h>

namespace {

// Draws objects into small bitmaps and checks single pixels, rectangles, and how often the HTML
// client was called. Objects made by Plain are of a kind the factory gives the base renderer, so
// the base class is what gets tested. FakeHTMLClient takes the place of the real client while it
// lives and records each request. After a change of text, fill or text style the tests tell the
// renderer through Invalidate, while a moved or resized rectangle is noticed without it. Passing
// nullptr as the project leaves the renderer with just the object.
std::unique_ptr<CKXControl> Plain(const wxRect& rect)
{
    auto control = KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_ACTION);
    control->SetRect(rect);
    return control;
}

// The colour has its alpha in the top byte: 0xFF000000 is opaque black and 0x00000000 is
// invisible.
void SetLine(CKXControl& control, int width, std::uint32_t colour)
{
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(width);
    line->SetColour(colour);
    control.GetStyle().GetOwn().SetLine(std::move(line));
}

void SetFill(CKXControl& control, std::uint32_t colour)
{
    control.GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(colour));
}

const wxColour kBlack(0, 0, 0, 255);
const wxColour kRed(255, 0, 0, 255);
const wxColour kBlue(0, 0, 255, 255);

} // namespace

TEST(ControlRenderer, AnOddSolidLineIsDrawnInsideTheRectangle)
{
    auto control = Plain(wxRect(0, 0, 100, 50));
    SetLine(*control, 3, 0xFF000000);
    SetFill(*control, 0xFFFF0000);
    CKXControlRenderer renderer(control.get(), nullptr);
    const CKXGraphicsBitmap b = renderer.RenderToBitmap(1.0);
    ASSERT_EQ(b.GetWidth(), 100);
    ASSERT_EQ(b.GetHeight(), 50);
    // The rectangle (1, 1, 97, 47) stroked 3 wide covers three whole pixels at every edge.
    for (int x : {0, 1, 2, 97, 98, 99})
        EXPECT_TRUE(kxtest::IsColour(b, x, 25, kBlack)) << x;
    for (int y : {0, 1, 2, 47, 48, 49})
        EXPECT_TRUE(kxtest::IsColour(b, 50, y, kBlack)) << y;
    // The fill shows from 3 to 96, right up to the line on both sides.
    for (int x : {3, 50, 96})
        EXPECT_TRUE(kxtest::IsColour(b, x, 25, kRed)) << x;

    // A line of width 0 or with a transparent colour draws nothing; the fill covers it all.
    SetLine(*control, 3, 0x00000000);
    // A new renderer starts with nothing cached, so the changed line needs no Invalidate.
    CKXControlRenderer clear(control.get(), nullptr);
    const CKXGraphicsBitmap c = clear.RenderToBitmap(1.0);
    // The line is still 3 wide though invisible, so the fill keeps the rectangle (1, 1, 97, 47): x
    // 2 is covered and x 0 is not.
    EXPECT_EQ(kxtest::AlphaAt(c, 2, 25), 255);
    EXPECT_TRUE(kxtest::IsColour(c, 3, 25, kRed));
    EXPECT_EQ(kxtest::AlphaAt(c, 0, 25), 0) << "the fill keeps to the line's inside";
}

TEST(ControlRenderer, APlaceholderShowsOnlyWhereNothingElseIs)
{
    auto control = Plain(wxRect(10, 10, 60, 40));
    CKXControlRenderer renderer(control.get(), nullptr);
    const auto draw = [&] {
        return kxtest::DrawInto(100, 100, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    };
    CKXGraphicsBitmap b = draw();
    // The placeholder is half transparent, so its colour is compared with a tolerance of 3.
    EXPECT_TRUE(kxtest::IsColour(b, 40, 30, wxColour(0xC6, 0xC7, 0xC6, 0x80), 3));
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_PLACEHOLDER);
    b = draw();
    EXPECT_EQ(kxtest::AlphaAt(b, 40, 30), 0);

    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS);
    SetFill(*control, 0xFF0000FF);
    // The fill changed behind the renderer's back; this tells it which part to read again.
    renderer.Invalidate(kxCHANGE_FILL);
    b = draw();
    EXPECT_TRUE(kxtest::IsColour(b, 40, 30, kBlue));

    // Hidden until shown by an action: drawn only while asked for (as a new renderer is).
    control->SetStartTime(-1);
    b = draw();
    EXPECT_TRUE(kxtest::IsColour(b, 40, 30, kBlue));
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_HIDDEN);
    b = draw();
    EXPECT_EQ(kxtest::AlphaAt(b, 40, 30), 0);
}

TEST(ControlRenderer, TheTextPictureIsRenderedOncePerSizeAndScale)
{
    // Declared before the renderer, so the fake is in place for the first draw and is withdrawn
    // after the renderer is gone.
    kxtest::FakeHTMLClient html;
    auto control = Plain(wxRect(10, 10, 200, 100));
    control->SetHtmlText("Hello");
    CKXControlRenderer renderer(control.get(), nullptr);
    const auto draw = [&](double zoom) {
        return kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) {
            gc.Scale(zoom, zoom);
            renderer.Draw(gc);
        });
    };

    CKXGraphicsBitmap b = draw(1);
    ASSERT_EQ(html.renders.size(), 1u);
    // A reference into a vector that grows with each request. It is used only up to the next draw,
    // since a push_back may move the elements.
    const kxtest::FakeHTMLClient::Call& call = html.renders[0];
    EXPECT_NE(call.html.Find("Hello"), wxNOT_FOUND);
    EXPECT_NE(call.html.Find("<html"), wxNOT_FOUND) << "a whole page";
    // 200 less a 5-pixel margin on each side. The height is passed as 0 and left to the content.
    EXPECT_EQ(call.width, 190);
    EXPECT_EQ(call.height, 0);
    EXPECT_EQ(call.widthLimit, 190);
    EXPECT_TRUE(call.fit);
    EXPECT_TRUE(call.fullPage);
    EXPECT_DOUBLE_EQ(call.scale, 1.0);
    // The picture sits at the top left of the content, inside the 5-pixel margins.
    EXPECT_TRUE(kxtest::IsColour(b, 15, 15, kBlue));
    // The picture is 40 by 10 and starts at 15, 15, so its last pixel is 54, 24.
    EXPECT_TRUE(kxtest::IsColour(b, 54, 24, kBlue));
    EXPECT_EQ(kxtest::AlphaAt(b, 55, 15), 0);
    EXPECT_EQ(kxtest::AlphaAt(b, 14, 15), 0);

    draw(1);
    EXPECT_EQ(html.renders.size(), 1u) << "an unchanged object costs no request";
    b = draw(2);
    ASSERT_EQ(html.renders.size(), 2u);
    EXPECT_DOUBLE_EQ(html.renders[1].scale, 2.0);
    // Rendered at the device size and drawn untransformed.
    EXPECT_TRUE(kxtest::IsColour(b, 30, 30, kBlue));
    // At zoom 2 the picture is 80 by 20 and starts at 30, 30, so it ends at 109, 49. Scaling up
    // the old picture would give the same pixels, hence the check on the number of requests.
    EXPECT_TRUE(kxtest::IsColour(b, 109, 49, kBlue));
    EXPECT_EQ(kxtest::AlphaAt(b, 110, 30), 0);
    draw(2);
    EXPECT_EQ(html.renders.size(), 2u);

    // Moving keeps the picture; a text change asks for a new one, and the same text again
    // for none.
    control->SetRect(wxRect(50, 50, 200, 100));
    draw(2);
    EXPECT_EQ(html.renders.size(), 2u);
    control->SetHtmlText("Bye");
    renderer.Invalidate(kxCHANGE_TEXT);
    draw(2);
    EXPECT_EQ(html.renders.size(), 3u);
    // The first text again. Its picture is found although another text was shown in between, so
    // more than the latest picture is kept.
    control->SetHtmlText("Hello");
    renderer.Invalidate(kxCHANGE_TEXT);
    draw(2);
    EXPECT_EQ(html.renders.size(), 3u);

    // Aligned by the text style: centred across, at the bottom.
    auto style = std::make_unique<CKXTextStyle>();
    style->SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    style->SetVerticalAlignment(kxTEXT_VALIGN_BOTTOM);
    control->GetStyle().GetOwn().SetText(std::move(style));
    control->SetRect(wxRect(10, 10, 200, 100));
    renderer.Invalidate(kxCHANGE_TEXT_STYLE);
    b = draw(1);
    // The content runs from 15 to 205 across and 15 to 105 down: (190 - 40) / 2 + 15 = 90 and 105
    // - 10 = 95 give the top left corner.
    EXPECT_TRUE(kxtest::IsColour(b, 90, 95, kBlue));
    EXPECT_TRUE(kxtest::IsColour(b, 129, 104, kBlue));
    EXPECT_EQ(kxtest::AlphaAt(b, 89, 95), 0);
    EXPECT_EQ(kxtest::AlphaAt(b, 90, 94), 0);
}

TEST(ControlRenderer, RenderersMadeForOneDrawingShareTheTextPictures)
{
    // A slide's thumbnail draws every object with renderers of its own, made for that one
    // drawing: the texts the canvas has are not asked for again.
    kxtest::FakeHTMLClient html;
    auto first = Plain(wxRect(10, 10, 200, 100));
    first->SetHtmlText("Shared");
    // Same text and size at another place; the position plays no part in finding a picture.
    auto second = Plain(wxRect(60, 60, 200, 100));
    second->SetHtmlText("Shared");
    auto other = Plain(wxRect(10, 10, 200, 100));
    other->SetHtmlText("Other");
    // The first object comes twice and every pass has a renderer of its own, so the pictures must
    // be kept outside the renderers. Four drawings lead to two requests.
    for (CKXControl* control : {first.get(), first.get(), second.get(), other.get()}) {
        CKXControlRenderer renderer(control, nullptr);
        kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    }
    ASSERT_EQ(html.renders.size(), 2u);
    EXPECT_NE(html.renders[0].html.Find("Shared"), wxNOT_FOUND);
    EXPECT_NE(html.renders[1].html.Find("Other"), wxNOT_FOUND);
    // Another size is another picture.
    first->SetRect(wxRect(10, 10, 300, 100));
    // The same text with a content width of 290 instead of 190 may break its lines differently, so
    // it cannot reuse the picture.
    CKXControlRenderer wider(first.get(), nullptr);
    kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) { wider.Draw(gc); });
    EXPECT_EQ(html.renders.size(), 3u);
}

TEST(ControlRenderer, FailedOrImpossibleTextIsNotKept)
{
    kxtest::FakeHTMLClient html;
    // A height of 14 leaves 4 pixels between the margins.
    auto control = Plain(wxRect(0, 0, 100, 14));
    control->SetHtmlText("Hello");
    CKXControlRenderer renderer(control.get(), nullptr);
    const auto draw = [&] {
        return kxtest::DrawInto(120, 120, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    };
    // Content 4 pixels high: no text.
    draw();
    EXPECT_TRUE(html.renders.empty());

    control->SetRect(wxRect(0, 0, 100, 100));
    // The fake counts the request, then returns an empty bitmap, once.
    html.failRenders = 1;
    CKXGraphicsBitmap b = draw();
    EXPECT_EQ(html.renders.size(), 1u);
    EXPECT_TRUE(kxtest::IsColour(b, 50, 50, wxColour(0xC6, 0xC7, 0xC6, 0x80), 3))
        << "nothing drawn: the placeholder shows";
    b = draw();
    // An empty result must not be stored as the picture, or the object would stay blank until its
    // text changed.
    EXPECT_EQ(html.renders.size(), 2u) << "a failed render is tried again";
    EXPECT_TRUE(kxtest::IsColour(b, 5, 5, kBlue));
    EXPECT_EQ(kxtest::AlphaAt(b, 50, 50), 0);

    // A question's answer is drawn after its label.
    CKXAnswerList answers;
    // The object is the list's first answer, so its label is A.
    answers.Add(control.get());
    renderer.SetNumberingSource(&answers);
    // The label becomes part of the page, so the text has to be built again once the numbering
    // source is set.
    renderer.Invalidate(kxCHANGE_TEXT);
    draw();
    ASSERT_EQ(html.renders.size(), 3u);
    // The whole span is matched together with the text after it, which checks that the label comes
    // directly before the answer.
    EXPECT_NE(html.renders[2].html.Find("<span style=\"visibility:visible;\">A) </span>Hello"),
              wxNOT_FOUND)
        << html.renders[2].html;
}

// Under KXDeferredTextPictures a renderer's first text picture is left to the worker and
// drawn once it is in; later ones (an edit) are waited for. The worker serves again after it
// was stopped, and one it could not make is asked for by the next drawing itself.
TEST(ControlRenderer, AFirstTextPictureLeftToTheWorkerIsDrawnOnceIn)
{
    kxtest::FakeHTMLClient html;
    kxStartTextPictureWorker();
    auto control = Plain(wxRect(10, 10, 200, 100));
    control->SetHtmlText("First");
    CKXControlRenderer renderer(control.get(), nullptr);
    bool deferred = false;
    const auto draw = [&] {
        // The scope covers the whole drawing and is asked before it ends whether a picture was
        // left out.
        const KXDeferredTextPictures scope;
        CKXGraphicsBitmap b = kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
        deferred = scope.Deferred();
        return b;
    };
    // Waits until no picture is pending, for 30 seconds at most, so a stuck worker fails the test
    // and does not hang it.
    const auto arrived = [] { return kxtest::WaitUntil([] { return !kxTextPicturesPending(); }, std::chrono::seconds(30)); };

    CKXGraphicsBitmap b = draw();
    EXPECT_TRUE(deferred);
    // The drawing returned without waiting, so the text is not there yet.
    EXPECT_FALSE(kxtest::IsColour(b, 15, 15, kBlue));
    ASSERT_TRUE(arrived());
    b = draw();
    EXPECT_FALSE(deferred);
    EXPECT_TRUE(kxtest::IsColour(b, 15, 15, kBlue));
    // Still one request: the second drawing took the picture the worker had made and did not ask
    // again.
    ASSERT_EQ(html.renders.size(), 1u);
    EXPECT_FALSE(html.renders[0].guiThread);

    control->SetHtmlText("Edited");
    renderer.Invalidate(kxCHANGE_TEXT);
    b = draw();
    EXPECT_FALSE(deferred) << "a text that has shown is not left out for its edit";
    EXPECT_TRUE(kxtest::IsColour(b, 15, 15, kBlue));
    // The picture was made during the drawing itself, on the main thread, as the flag below shows.
    ASSERT_EQ(html.renders.size(), 2u);
    EXPECT_TRUE(html.renders[1].guiThread);

    // The first case below leaves a picture to the worker right after this, which shows that a
    // stop is not final.
    kxStopTextPictureWorker();
    struct Case
    {
        const char* text;
        int failures;
        size_t renders; // for this text, until it shows
    };
    // In the failing case the worker's request is the first and gets nothing. The next drawing
    // then renders the text itself, which makes two.
    for (const Case& test : {Case{"After stop", 0, 1}, Case{"Failing", 1, 2}}) {
        SCOPED_TRACE(test.text);
        const size_t before = html.renders.size();
        // Set before the drawing hands over any work, since the worker reads it on its own thread.
        html.failRenders = test.failures;
        auto other = Plain(wxRect(10, 10, 200, 100));
        other->SetHtmlText(test.text);
        // Just a renderer's first picture is deferred, so each case needs a new one.
        CKXControlRenderer fresh(other.get(), nullptr);
        const auto drawFresh = [&] {
            const KXDeferredTextPictures scope;
            CKXGraphicsBitmap out = kxtest::DrawInto(500, 300, [&](CKXGraphicsContext& gc) { fresh.Draw(gc); });
            deferred = scope.Deferred();
            return out;
        };
        drawFresh();
        EXPECT_TRUE(deferred);
        ASSERT_TRUE(arrived());
        b = drawFresh();
        EXPECT_FALSE(deferred);
        EXPECT_TRUE(kxtest::IsColour(b, 15, 15, kBlue));
        EXPECT_EQ(html.renders.size() - before, test.renders);
        // The first request for this text came from the worker, even in the case where it failed.
        EXPECT_FALSE(html.renders[before].guiThread);
    }
}

TEST(ControlRenderer, ThePreferredTextRectangleIsMeasuredOnceAndFailuresAreNotKept)
{
    kxtest::FakeHTMLClient html;
    auto control = Plain(wxRect(10, 10, 200, 100));
    control->SetId(7);
    control->SetHtmlText("Hello");
    CKXControlRenderer renderer(control.get(), nullptr);
    // Content origin 15, 15 with the measured 40 by 10, not the full content width.
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 40, 10));
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 40, 10));
    ASSERT_EQ(html.measures.size(), 1u);
    EXPECT_EQ(html.measures[0].widthLimit, 190);
    EXPECT_TRUE(html.measures[0].fullPage);

    // Content 301 wide is measured as 302.
    control->SetRect(wxRect(10, 10, 311, 100));
    renderer.GetPreferredTextRect();
    ASSERT_EQ(html.measures.size(), 2u);
    EXPECT_EQ(html.measures[1].widthLimit, 302);

    // Two failures are logged; the guess is not kept, so the next call measures again.
    control->SetRect(wxRect(10, 10, 200, 100));
    // One call tries twice, so two failures use up both attempts.
    html.failMeasures = 2;
    {
        kxtest::ScopedCapture capture;
        // The guess is the content's full width and no height.
        EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 190, 0));
        EXPECT_TRUE(capture.log.Contains(
            "Error while getting control's preferred dimensions: ID No. 7. Now trying again."));
        EXPECT_TRUE(capture.log.Contains("FAILED to get control's preferred dimensions: ID No. 7."));
        // Both records must carry the same level, source and function name, since log readers may
        // filter by them.
        for (const kxtest::CapturingLog::Record& record : capture.log.records) {
            SCOPED_TRACE(record.msg);
            EXPECT_EQ(record.level, wxLOG_Message);
            EXPECT_EQ(record.file.utf8_string(), "kxcontrolbase");
            EXPECT_EQ(record.func.utf8_string(), "CKXControlRenderer::GetPreferredTextRect");
        }
    }
    // Two earlier measurements plus the two failed ones.
    EXPECT_EQ(html.measures.size(), 4u);
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 40, 10));
    EXPECT_EQ(html.measures.size(), 5u);
    // One failure and a good second answer is an answer.
    renderer.Invalidate(kxCHANGE_TEXT);
    html.failMeasures = 1;
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 40, 10));
    EXPECT_EQ(renderer.GetPreferredTextRect(), wxRect(15, 15, 40, 10));
    // The failed try and the good one add two to the five before; the repeated call adds none.
    EXPECT_EQ(html.measures.size(), 7u);
}

TEST(ControlRenderer, ShadowBoundsAndScaledBitmaps)
{
    auto control = Plain(wxRect(10, 10, 100, 50));
    SetFill(*control, 0xFFFF0000);
    auto shadow = std::make_unique<CKXDropShadow>();
    shadow->SetAngle(0);
    shadow->SetDistance(10);
    shadow->SetRadius(5);
    shadow->SetColour(0xFF000000);
    control->GetStyle().GetOwn().SetShadow(std::move(shadow));
    CKXControlRenderer renderer(control.get(), nullptr);
    // The shadow moves 10 to the right and spreads by 5: x 15 to 125 and y 5 to 65. Joined with
    // the object at 10 to 110 and 10 to 60, this gives (10, 5, 115, 60).
    EXPECT_EQ(renderer.GetBounds(), wxRect(10, 5, 115, 60));
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_SHADOW);
    EXPECT_EQ(renderer.GetBounds(), wxRect(10, 10, 100, 50));

    const CKXGraphicsBitmap b = kxtest::DrawInto(200, 100, [&](CKXGraphicsContext& gc) {
        // Drawn first, so the object covers the part of the shadow that lies beneath it.
        renderer.DrawShadow(gc);
        renderer.Draw(gc);
    });
    // The object ends at x 110, so this pixel can only come from the shadow.
    EXPECT_GT(kxtest::AlphaAt(b, 117, 35), 100) << "the shadow shows right of the object";
    EXPECT_EQ(kxtest::AlphaAt(b, 5, 35), 0);
    EXPECT_TRUE(kxtest::IsColour(b, 60, 35, kRed));
    EXPECT_TRUE(renderer.GetFlags() & kxRENDER_SHADOW) << "set once the shadow is drawn";

    // Scaled: the bounds' edges are scaled, the bitmap starts at the scaled origin.
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_SHADOW);
    const CKXGraphicsBitmap scaled = renderer.RenderToBitmap(1.5);
    // The edges 10 and 110 become 15 and 165, and 10 and 60 become 15 and 90, hence 150 by 75.
    EXPECT_EQ(scaled.GetWidth(), 150);
    EXPECT_EQ(scaled.GetHeight(), 75);
    EXPECT_TRUE(kxtest::IsColour(scaled, 0, 0, kRed));
    EXPECT_TRUE(kxtest::IsColour(scaled, 149, 74, kRed));
    const wxImage image = renderer.RenderToImage(0.5);
    EXPECT_EQ(image.GetSize(), wxSize(50, 25));

    // An object without width gives a null bitmap, which callers have to expect.
    control->SetRect(wxRect(10, 10, 0, 50));
    EXPECT_TRUE(renderer.RenderToBitmap(1.0).IsNull());
}

// The object lives from 1000 to 3000, with a fade in until 1500 and a fade out from 2500.
TEST(ControlRenderer, TheTimeLineShowsTheObjectAndItsEffects)
{
    auto control = Plain(wxRect(0, 0, 20, 20));
    SetFill(*control, 0xFFFF0000);
    control->SetStartTime(1000);
    control->SetDuration(2000);
    control->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    control->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    CKXControlRenderer renderer(control.get(), nullptr);

    // A span needs a redraw when the object appears or ends in it or when an effect is running.
    // Between 1600 and 1700 the object just stands there, so nothing changes.
    const struct
    {
        wxInt64 t0, t1;
        bool redraw;
    } spans[] = {{100, 200, false},   {900, 1100, true},   {1100, 1200, true},
                 {1600, 1700, false}, {2400, 2600, true},  {2600, 2700, true},
                 {3100, 3200, false}, {2900, 3100, true}};
    for (const auto& s : spans)
        EXPECT_EQ(renderer.NeedsRedraw(s.t0, s.t1), s.redraw) << s.t0 << ".." << s.t1;

    double progress = -1;
    EXPECT_NE(renderer.GetEffectFrame(1100, progress), nullptr);
    // Progress is in milliseconds since the effect began: 1100 - 1000 = 100, and for the exit 2800
    // - 2500 = 300.
    EXPECT_DOUBLE_EQ(progress, 100);
    EXPECT_EQ(renderer.GetEffectFrame(2000, progress), nullptr);
    EXPECT_NE(renderer.GetEffectFrame(2800, progress), nullptr);
    EXPECT_DOUBLE_EQ(progress, 300);
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_EFFECTS);
    EXPECT_EQ(renderer.GetEffectFrame(1100, progress), nullptr);
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS);

    const auto alphaAt = [&](wxInt64 time) {
        const CKXGraphicsBitmap b = kxtest::DrawInto(
            40, 40, [&](CKXGraphicsContext& gc) { renderer.DrawAtTime(gc, time); });
        return kxtest::AlphaAt(b, 10, 10);
    };
    EXPECT_EQ(alphaAt(500), 0);
    EXPECT_LT(alphaAt(1000), 30) << "fading in";
    EXPECT_EQ(alphaAt(2000), 255);
    EXPECT_LT(alphaAt(2999), 30) << "fading out";
    // Just past the end, the object is no longer drawn at all.
    EXPECT_EQ(alphaAt(3001), 0);

    // A 300 ms object with a 500 ms entrance enters over its whole life and never exits.
    control->SetDuration(300);
    // Both ends of the life count, so 1300 still has a frame.
    for (wxInt64 t : {1000, 1150, 1300})
        EXPECT_NE(renderer.GetEffectFrame(t, progress), nullptr) << t;
    // Left by the last pass of the loop: 300 ms in, at the end of the shortened entrance.
    EXPECT_DOUBLE_EQ(progress, 300);
    renderer.Invalidate(kxCHANGE_EFFECTS);
    EXPECT_EQ(renderer.GetEffectFrame(1301, progress), nullptr);

    // Only demonstration objects unless every mode is asked for.
    control->SetShowMode(kxSHOW_TUTORIAL);
    // Without this flag an object for tutorials is left out, both when drawing and when asking for
    // a redraw.
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_ALL_MODES);
    EXPECT_FALSE(renderer.NeedsRedraw(900, 1100));
    EXPECT_EQ(alphaAt(1200), 0);
}

TEST(ControlRenderer, AChildLivesInItsParentsTimeSpan)
{
    auto parent = Plain(wxRect(0, 0, 50, 50));
    parent->SetStartTime(0);
    parent->SetDuration(1000);
    auto child = Plain(wxRect(0, 0, 20, 20));
    SetFill(*child, 0xFFFF0000);
    child->SetStartTime(0);
    // Ends long before the parent does; the checks at 500 and 1500 show that the parent's span is
    // the one that counts.
    child->SetDuration(100);
    child->SetParent(parent.get());
    child->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    CKXControlRenderer renderer(child.get(), nullptr);
    const auto alphaAt = [&](wxInt64 time) {
        const CKXGraphicsBitmap b = kxtest::DrawInto(
            40, 40, [&](CKXGraphicsContext& gc) { renderer.DrawAtTime(gc, time); });
        return kxtest::AlphaAt(b, 10, 10);
    };
    EXPECT_EQ(alphaAt(0), 255) << "effects play on top-level objects only";
    EXPECT_EQ(alphaAt(500), 255);
    EXPECT_EQ(alphaAt(1500), 0);
    parent->SetFlags(parent->GetFlags() | kxCTRL_LOOP);
    EXPECT_EQ(alphaAt(1500), 255) << "a looping parent stays";
    // Undoes the link made above before the two objects are destroyed, each by its own pointer.
    child->SetParent(nullptr);
}

TEST(ControlRenderer, TheFactoryMakesEachKindsRenderer)
{
    KXControlFactory* factory = KXSingleton<KXControlFactory>::Get();
    const struct
    {
        int kind;
        // A reference, because type_info cannot be copied.
        const std::type_info& type;
    } cases[] = {
        {kxCONTROL_NOTE, typeid(CKXNoteRenderer)},
        {kxCONTROL_FEEDBACK, typeid(CKXControlFeedbackRenderer)},
        {kxCONTROL_ACTION, typeid(CKXControlRenderer)},
    };
    for (const auto& c : cases) {
        const auto control = factory->CreateControl(c.kind);
        std::unique_ptr<CKXControlRenderer> renderer(factory->CreateRenderer(control.get(), nullptr));
        ASSERT_NE(renderer, nullptr);
        // typeid names the exact class, so a base renderer returned for a kind with its own would
        // fail here.
        EXPECT_EQ(typeid(*renderer), c.type) << c.kind;
        EXPECT_EQ(renderer->GetControl(), control.get());
        EXPECT_EQ(renderer->GetSlideSize(), wxSize(0, 0));
    }
}

TEST(ControlRenderer, TheAudioIconIsReadFromTheProgramsResources)
{
    kxtest::TempHome home;
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    // Needed to save the test icon as PNG; wxImage takes ownership of the handler.
    wxImage::AddHandler(new wxPNGHandler);
    // The build ships an icon of its own: it steps aside for the test.
    namespace fs = std::filesystem;
    const fs::path folder = kxtest::ProgramDir() / "resources" / "icons";
    const fs::path shipped = folder / "sound_48.png", aside = folder / "sound_48.png.aside";
    const bool hadIcon = fs::exists(shipped);
    if (hadIcon)
        fs::rename(shipped, aside);
    // This miss comes first on purpose: a failed load must not be remembered as the final answer.
    EXPECT_TRUE(KXSingleton<KXGlobalVars>::Get()->GetAudioIcon().IsNull());

    // Noted before the folders are created, so that the clean-up removes the resources folder only
    // if this test made it.
    const bool made = !fs::exists(folder.parent_path());
    fs::create_directories(folder);
    wxImage picture(48, 48);
    picture.SetRGB(wxRect(0, 0, 48, 48), 10, 20, 30);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8((folder / "sound_48.png").string()),
                                 wxBITMAP_TYPE_PNG));
    // Fetched while the file exists. The files are put back before any check on the icon, so a
    // failed check leaves the program's folder as it was.
    const CKXGraphicsBitmap icon = KXSingleton<KXGlobalVars>::Get()->GetAudioIcon();
    fs::remove(folder / "sound_48.png");
    if (hadIcon)
        fs::rename(aside, shipped);
    if (made)
        fs::remove_all(folder.parent_path());
    ASSERT_FALSE(icon.IsNull()) << "tried again after the first miss";
    EXPECT_EQ(icon.GetWidth(), 48);
    EXPECT_TRUE(kxtest::IsColour(icon, 3, 3, wxColour(10, 20, 30, 255)));
    EXPECT_FALSE(KXSingleton<KXGlobalVars>::Get()->GetAudioIcon().IsNull()) << "kept";
    // The icon in use is the test's picture; dropping the singleton keeps it from later tests.
    KXSingleton<KXGlobalVars>::DestroyInstance();
    KXSingleton<KXConfig>::DestroyInstance();
}

// Runs during static initialisation, because gtest wants environments registered before the tests
// start. It takes ownership of the object and sets it up once for the whole program, so the other
// test files linked in share it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
