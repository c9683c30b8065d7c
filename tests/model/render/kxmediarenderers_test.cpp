// The image and video renderers on a real project file: pictures with their border, opacity
// and hue, the placeholders, and video frames decoded for a time, looping or not.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/render/kxaudiorenderer.h"
#include "model/render/kximagerenderer.h"
#include "model/render/kxvideorenderer.h"
#include "model/resources/kxresourceitem.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/rendertestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using kxtest::AlphaAt;
using kxtest::DrawInto;
using kxtest::IsColour;

namespace {

// Each test gets its own home, directory, configuration and project. The members go in reverse
// order of declaration, so the project object is destroyed before the directory that holds its
// file.
class MediaRenderers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration is loaded before the project is created. A failed ASSERT here makes
        // gtest skip the test body, so the tests can use m_project without checking it; TearDown
        // still runs.
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "p.lwproj").string()), false, "P",
                                   wxString()),
                  0);
    }
    void TearDown() override
    {
        // The project closes while the configuration instance and the temporary directory both
        // still exist. The instance is then destroyed, so that no setting reaches the next test.
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Encodes a 20 x 20 picture of one colour as PNG into the project's resources. The item is
    // handed to the table and not deleted here. The check is an EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    CKXResourceItemInfo* AddPicture(const wxColour& colour)
    {
        wxImage image(20, 20);
        image.SetRGB(wxRect(0, 0, 20, 20), colour.Red(), colour.Green(), colour.Blue());
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 6));
        return item;
    }
    // Ten seconds whose grey level steps up every second (luma 25 times the second).
    CKXResourceItemInfo* AddSteppedVideo()
    {
        const fs::path clip = m_dir / "steps.mp4";
        // The luma is 25 times the whole seconds of the frame's time, so frames 0 to 24 have 0 and
        // the last 25 have 225. Both chroma planes at 128 keep the picture grey. With -g 25 a key
        // frame comes at least once a second, which gives seeks a near place to start from.
        EXPECT_TRUE(mediatest::MakeMedia(
            {"-f", "lavfi", "-i", "color=black:size=32x24:rate=25:duration=10", "-vf",
             "format=yuv420p,geq=lum='25*floor(T)':cb=128:cr=128", "-c:v", "mpeg4", "-q:v", "2",
             "-g", "25"},
            clip));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetFormat("mp4");
        // The duration is set by hand, in milliseconds, and must agree with the ten seconds
        // generated above: the expected end and loop times in the tests are built on it.
        item->SetDuration(10000);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(clip.string()), false));
        return item;
    }
    // The sum of the alpha bytes in a rectangle.
    static int Coverage(const CKXGraphicsBitmap& bitmap, const wxRect& r)
    {
        int sum = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                sum += AlphaAt(bitmap, x, y);
        return sum;
    }
    // The colour video second n shows, after the conversion from limited-range luma.
    static wxColour Step(int second)
    {
        // Limited-range luma runs from 16 to 235, a span of 219, and is stretched to 0 to 255.
        // Second 0 gives -19 and is clamped to 0, second 1 gives 10, second 5 gives 127 and second
        // 9 gives 243. From second 1 on, neighbouring steps lie about 29 apart, so an allowance of
        // 10 still tells them apart.
        const int v = static_cast<int>(std::lround((25.0 * second - 16) * 255 / 219));
        const int c = std::clamp(v, 0, 255);
        return wxColour(c, c, c, 255);
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

} // namespace

TEST_F(MediaRenderers, APictureFillsTheRectangleInsideItsBorder)
{
    CKXControlImage image;
    image.SetRect(wxRect(10, 10, 40, 40));
    image.SetImage(AddPicture(*wxRED));
    auto line = std::make_unique<CKXLineSolidStyle>();
    // The 4 pixel border lies inside the rectangle, which spans 10 to 49 each way. That leaves 14
    // to 45 for the picture: the points at 15 and 44 are just within it, and x = 11 is in the
    // border.
    line->SetWidth(4);
    line->SetColour(0xFF0000FFu);
    image.GetStyle().GetOwn().SetLine(std::move(line));
    CKXImageRenderer renderer(&image, &m_project);
    const auto drawn = DrawInto(60, 60, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_TRUE(IsColour(drawn, 15, 30, *wxRED)) << "4 pixels in";
    EXPECT_TRUE(IsColour(drawn, 44, 44, *wxRED));
    EXPECT_TRUE(IsColour(drawn, 11, 30, *wxBLUE)) << "the border";
    EXPECT_EQ(AlphaAt(drawn, 5, 5), 0);

    // Opacity and hue are applied once; a change shows after the media change only.
    image.SetAlpha(0);
    image.SetHue(180);
    // The renderer has not been told of the new values, so it must still draw the picture it
    // prepared before, in plain red.
    auto again = DrawInto(60, 60, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_TRUE(IsColour(again, 30, 30, *wxRED));
    renderer.Invalidate(kxCHANGE_MEDIA);
    again = DrawInto(60, 60, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_EQ(AlphaAt(again, 30, 30), 0) << "an invisible picture";
    EXPECT_TRUE(IsColour(again, 11, 30, *wxBLUE)) << "the border still shows";
    // The hue of 180 set above is still in force and was only hidden by the zero opacity. Red
    // turned by 180 degrees is cyan.
    image.SetAlpha(255);
    renderer.Invalidate(kxCHANGE_MEDIA);
    again = DrawInto(60, 60, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_TRUE(IsColour(again, 30, 30, wxColour(0, 255, 255))) << "half a turn of hue";
}

TEST_F(MediaRenderers, AnImageWithoutPictureOrStyleShowsThePlaceholderOnlyWhenAsked)
{
    CKXControlImage image;
    image.SetRect(wxRect(0, 0, 30, 30));
    CKXImageRenderer renderer(&image, &m_project);
    auto drawn = DrawInto(40, 40, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_TRUE(IsColour(drawn, 15, 15, wxColour(0xC6, 0xC7, 0xC6, 0x80), 12));
    // Only the placeholder bit is cleared, so the other default flags stay on and the empty result
    // can come from nothing else.
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_PLACEHOLDER);
    drawn = DrawInto(40, 40, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    EXPECT_EQ(AlphaAt(drawn, 15, 15), 0);

    image.GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF00FF00u));
    // A new renderer starts with the placeholder allowed again. Pure green therefore shows that
    // the fill alone suppressed it, not the flags changed above.
    CKXImageRenderer filled(&image, &m_project);
    drawn = DrawInto(40, 40, [&](CKXGraphicsContext& gc) { filled.Draw(gc); });
    EXPECT_TRUE(IsColour(drawn, 15, 15, *wxGREEN)) << "a fill, and no placeholder over it";
}

TEST_F(MediaRenderers, VideoFramesFollowTheTimeAndWrapWhenLooping)
{
    CKXControlVideo video;
    video.SetRect(wxRect(0, 0, 32, 24));
    video.SetResource(AddSteppedVideo());
    CKXVideoRenderer renderer(&video, &m_project);
    renderer.PrepareMedia();
    // Every call draws into a new bitmap, so a frame that is not drawn reads as alpha 0 and not as
    // the frame before. The renderer is shared by the calls, which makes the order of the times
    // below part of the test.
    const auto at = [&](wxInt64 time) {
        return DrawInto(32, 24, [&](CKXGraphicsContext& gc) { renderer.DrawAtTime(gc, time); });
    };
    // Forward steps decode on, backward moves and long jumps seek.
    for (const auto& [time, second] : {std::pair{1000, 1}, {1500, 1}, {2100, 2}, {8200, 8},
                                       {3000, 3}, {9990, 9}, {10000, 9}}) {
        EXPECT_TRUE(IsColour(at(time), 16, 12, Step(second), 10)) << time;
    }
    EXPECT_EQ(AlphaAt(at(10001), 16, 12), 0) << "past the end of a video that does not loop";
    EXPECT_TRUE(renderer.NeedsRedraw(0, 1000));

    // The renderer is not invalidated here, so it has to notice the loop flag when it next draws.
    // The other flags of the control are kept.
    video.SetFlags(video.GetFlags() | kxCTRL_LOOP);
    EXPECT_TRUE(IsColour(at(25000), 16, 12, Step(5), 10)) << "25 s into a 10 s loop is 5 s";
    // 20000 is a whole multiple of the duration, and a plain remainder would give 0 and the black
    // first step. The end of a turn must show the last frame instead, just as 10000 does without
    // looping.
    EXPECT_TRUE(IsColour(at(20000), 16, 12, Step(9), 10)) << "the end of the second turn, not 0";
}

TEST_F(MediaRenderers, AVideoThatIsNotOpenShowsTheDarkBox)
{
    CKXControlVideo video;
    video.SetRect(wxRect(0, 0, 40, 30));
    CKXVideoRenderer renderer(&video, &m_project);
    // The control has no resource yet, so preparing must cope with nothing to open. The renderer
    // then reports that no redraw is needed as time passes, unlike the opened video in the test
    // above.
    renderer.PrepareMedia();
    EXPECT_FALSE(renderer.NeedsRedraw(0, 1000));
    const wxColour box(0x33, 0x33, 0x33);
    auto drawn = DrawInto(40, 30, [&](CKXGraphicsContext& gc) { renderer.DrawAtTime(gc, 0); });
    EXPECT_TRUE(IsColour(drawn, 20, 15, box));
    drawn = DrawInto(40, 30, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    // Counts the pixels that differ from the box colour in the upper half, 3 pixels clear of the
    // edges so that a border is not taken for text. Anything above zero will do, as the glyphs
    // depend on the font.
    int text = 0;
    for (int y = 3; y < 15; ++y)
        for (int x = 3; x < 37; ++x)
            text += IsColour(drawn, x, y, box) ? 0 : 1;
    EXPECT_GT(text, 0) << "the hint text above the box's middle";
    EXPECT_TRUE(IsColour(drawn, 20, 22, box)) << "and nothing below it";

    video.SetResource(AddSteppedVideo());
    renderer.SetFlags(renderer.GetFlags() | kxRENDER_SYNC_POSTER);
    // The renderer was prepared while the control had no resource. The media change makes it look
    // again and find the new one.
    renderer.Invalidate(kxCHANGE_MEDIA);
    drawn = DrawInto(40, 30, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    // The first step is black and the box is 0x33, or 51, so an allowance of 10 cannot mistake the
    // box for the poster.
    EXPECT_TRUE(IsColour(drawn, 20, 15, Step(0), 10)) << "the first frame as the poster";
}

TEST_F(MediaRenderers, TheAudioIconShowsOnlyWhenAsked)
{
    CKXControlAudio audio;
    // The rectangle is far larger than the 80 x 80 canvas. An icon stretched to it would cover the
    // lower right part that is checked below.
    audio.SetRect(wxRect(10, 10, 200, 200));
    CKXAudioRenderer renderer(&audio, &m_project);
    const auto draw = [&] { return DrawInto(80, 80, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); }); };
    const CKXGraphicsBitmap drawn = draw();
    EXPECT_GT(Coverage(drawn, wxRect(10, 10, 48, 48)), 0);
    EXPECT_EQ(Coverage(drawn, wxRect(59, 59, 20, 20)), 0) << "at its own size, not the rectangle's";
    renderer.SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_AUDIO_ICON);
    EXPECT_EQ(Coverage(draw(), wxRect(0, 0, 80, 80)), 0);
}

TEST_F(MediaRenderers, TheVideoBadgeSitsInTheCornerOnlyWhenAsked)
{
    CKXControlVideo video;
    const wxColour box(0x33, 0x33, 0x33);
    // A fresh renderer each time, so the badge also comes back after every renderer went.
    const auto draw = [&](std::uint32_t flags, int size) {
        CKXVideoRenderer renderer(&video, &m_project);
        renderer.SetFlags(flags);
        return DrawInto(size, size, [&](CKXGraphicsContext& gc) { renderer.Draw(gc); });
    };
    // Below the hint text and inside the box's border: what is not the dark box, in the
    // bottom-right 48 x 48 and left of it.
    const auto marks = [&](const CKXGraphicsBitmap& drawn) {
        std::pair<int, int> found{0, 0};
        for (int y = 64; y < 117; ++y)
            for (int x = 3; x < 97; ++x)
                if (!IsColour(drawn, x, y, box))
                    ++(x >= 52 ? found.first : found.second);
        return found;
    };
    video.SetRect(wxRect(0, 0, 100, 120));
    const auto without = marks(draw(kxRENDER_VIDEO_DEFAULT_FLAGS, 120));
    EXPECT_EQ(without, std::make_pair(0, 0));
    // The second turn runs after the renderer of the first has been destroyed, so a badge picture
    // that went with its last user has to be made again.
    for (int turn = 0; turn < 2; ++turn) {
        const auto with = marks(draw(kxRENDER_VIDEO_DEFAULT_FLAGS | kxRENDER_VIDEO_BADGE, 120));
        EXPECT_GT(with.first, 0) << "turn " << turn;
        EXPECT_EQ(with.second, 0) << "turn " << turn;
    }

    // A box smaller than the badge holds it whole.
    video.SetRect(wxRect(0, 0, 30, 20));
    const CKXGraphicsBitmap small = draw(kxRENDER_VIDEO_DEFAULT_FLAGS | kxRENDER_VIDEO_BADGE, 60);
    // The two rectangles form an L to the right of the 30 x 20 box and below it, starting 3 pixels
    // off to leave room for its border. Their coverage must be zero, so nothing may spill out.
    EXPECT_EQ(Coverage(small, wxRect(33, 0, 27, 60)) + Coverage(small, wxRect(0, 23, 33, 37)), 0);
}
