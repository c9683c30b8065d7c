// The player on a machine without an output device (an ALSA configuration with no devices):
// video runs on its own clock; pictures reach a surface that records them. Clips encode
// their frame number in the grey level, so a test can tell which picture it got.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <portaudio.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "media/kxmedia.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediautils.h"
#include "media/kxvideosurface.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

class NoDeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Only a capture device: PortAudio needs some device to list, and finds no output.
        std::ofstream(m_dir / "none.conf") << "pcm.!default { type asym capture.pcm { type null } }\n";
        setenv("ALSA_CONFIG_PATH", (m_dir / "none.conf").c_str(), 1);
        ASSERT_TRUE(wxInitialize());
        KXMedia_Initialize();
    }
    void TearDown() override
    {
        KXMedia_UnInitialize();
        wxUninitialize();
    }

private:
    kxtest::TempDir m_dir;
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new NoDeviceEnvironment);

struct Picture
{
    int64_t pts;
    int blue, green, red;
    double shownAt; // kxGetAVTimeMs of the swap that showed it
};

// Records every picture handed over and when it was shown.
class RecordingSurface : public CKXVideoSurface
{
public:
    void OnVideoFrame(AVFrame* frame) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            if (!frame || frame->format != AV_PIX_FMT_BGRA)
                return;
            const uint8_t* p = frame->data[0] + (frame->height / 2) * frame->linesize[0] + (frame->width / 2) * 4;
            m_pending = {frame->pts, p[0], p[1], p[2], 0.0};
            m_hasPending = true;
            firstFrameAt = firstFrameAt < 0 ? kxGetAVTimeMs() : firstFrameAt;
            hook = onFrame;
        }
        if (hook)
            hook();
    }
    void SwapBuffers() override
    {
        std::lock_guard lock(m_mutex);
        if (m_hasPending) {
            m_pending.shownAt = kxGetAVTimeMs();
            shown.push_back(m_pending);
            m_hasPending = false;
        }
    }
    std::vector<Picture> Shown()
    {
        std::lock_guard lock(m_mutex);
        return shown;
    }
    double FirstFrameAt()
    {
        std::lock_guard lock(m_mutex);
        return firstFrameAt;
    }

    std::function<void()> onFrame;

private:
    std::mutex m_mutex;
    Picture m_pending{};
    bool m_hasPending = false;
    std::vector<Picture> shown;
    double firstFrameAt = -1.0;
};

// The frame number a grey clip below encodes: luma 16 + 4 N, full range after conversion.
int FrameNumber(const Picture& p)
{
    return static_cast<int>(std::lround(p.green * 219.0 / 255.0 / 4.0));
}

fs::path GreyClip(const kxtest::TempDir& dir, double seconds)
{
    const fs::path clip = dir / "grey.mp4";
    const std::string src = "color=c=black:s=64x48:r=10:d=" + std::to_string(seconds) +
                            ",format=yuv444p,geq=lum='16+4*N':cb=128:cr=128";
    EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", src, "-c:v", "mpeg4", "-q:v", "1", "-g", "10", "-bf", "0",
                                      "-pix_fmt", "yuv420p"},
                                     clip));
    return clip;
}

bool WaitForState(CKXMediaPlayer& player, int state, int ms = 30000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (player.GetState() == state)
            return true;
        wxMilliSleep(20);
    }
    return player.GetState() == state;
}

} // namespace

TEST(MediaPlayer, NoOutputDevicePlaysOnTheVideoClockToTheEnd)
{
    ASSERT_EQ(Pa_GetDefaultOutputDevice(), paNoDevice);
    kxtest::TempDir dir;
    const fs::path clip = dir / "testsrc.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1.5", "-f",
                                      "lavfi", "-i", "sine=frequency=440:duration=1.5", "-c:v", "mpeg4", "-c:a", "aac"},
                                     clip));
    RecordingSurface surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    EXPECT_DOUBLE_EQ(player.GetDuration(), 1.0) << "closed";
    ASSERT_TRUE(player.Open(clip.string()));
    ASSERT_TRUE(player.GetSource()->HasAudio());
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped);

    const double start = kxGetAVTimeMs();
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kPlaying);
    EXPECT_FALSE(player.Play()) << "only from stopped";
    // The sound has nowhere to go; playback still ends by itself when the pictures do.
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    const double took = kxGetAVTimeMs() - start;
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.0);

    const std::vector<Picture> shown = surface.Shown();
    ASSERT_EQ(shown.size(), 15u) << "every picture shown once, none skipped";
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].pts, static_cast<int64_t>(i) * 100) << i;
    // Paced on the pictures' times. The schedule starts when the play thread does, so the
    // first pictures may catch up on the decoder's start; the later ones keep their times.
    EXPECT_GE(shown[14].shownAt - shown[4].shownAt, 1000.0 - 20.0);
    EXPECT_GE(took, 1400.0);

    // Played again after a seek to the start.
    ASSERT_TRUE(player.Seek(0));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    EXPECT_EQ(surface.Shown().size(), 30u);
}

TEST(MediaPlayer, AStreamThatEndsEarlyEndsPlaybackCleanly)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* file;
        double keep; // share of the file's bytes kept (a cut-off download, say)
        size_t minPictures, maxPictures;
    };
    const std::vector<Case> cases = {
        {"video shorter than audio",
         {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=0.5", "-f", "lavfi", "-i",
          "sine=duration=2", "-c:v", "mpeg4", "-c:a", "aac"},
         "a.mp4", 1.0, 5, 5},
        {"audio shorter than video",
         {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=1", "-f", "lavfi", "-i",
          "sine=duration=0.3", "-c:v", "mpeg4", "-c:a", "aac"},
         "b.mp4", 1.0, 10, 10},
        {"audio only", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"}, "c.m4a", 1.0, 0, 0},
        {"stream cut off midway",
         {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=2", "-f", "lavfi", "-i", "sine=duration=2",
          "-c:v", "mpeg4", "-c:a", "mp2", "-f", "mpegts"},
         "d.ts", 0.5, 3, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxtest::TempDir dir;
        const fs::path clip = dir / c.file;
        ASSERT_TRUE(mediatest::MakeMedia(c.args, clip));
        if (c.keep < 1.0)
            fs::resize_file(clip, static_cast<uintmax_t>(fs::file_size(clip) * c.keep));
        RecordingSurface surface;
        CKXMediaPlayer player;
        player.SetVideoSurface(&surface);
        ASSERT_TRUE(player.Open(clip.string()));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
        EXPECT_DOUBLE_EQ(player.GetPosition(), 0.0);
        const size_t shown = surface.Shown().size();
        EXPECT_GE(shown, c.minPictures);
        EXPECT_LE(shown, c.maxPictures);
    }
}

TEST(MediaPlayer, PauseResumeAndStop)
{
    kxtest::TempDir dir;
    const fs::path clip = GreyClip(dir, 20);
    RecordingSurface surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    EXPECT_TRUE(player.Pause()) << "closed: nothing to do";
    ASSERT_TRUE(player.Open(clip.string()));
    EXPECT_TRUE(player.Pause());
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.Resume()) << "playing: nothing to do";
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kPlaying);
    while (surface.Shown().size() < 3)
        wxMilliSleep(10);

    ASSERT_TRUE(player.Pause());
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kPaused);
    // A thread may finish the picture it had in hand; after that nothing moves.
    wxMilliSleep(300);
    const size_t paused = surface.Shown().size();
    const double position = player.GetPosition();
    wxMilliSleep(500);
    EXPECT_EQ(surface.Shown().size(), paused);
    EXPECT_DOUBLE_EQ(player.GetPosition(), position) << "the clock stands still";

    // Seeking while paused keeps the pause.
    ASSERT_TRUE(player.Seek(1000));
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kPaused);

    // The schedule goes on from the picture that was due, not the pause's length later.
    ASSERT_TRUE(player.Resume());
    const double resumed = kxGetAVTimeMs();
    while (surface.Shown().size() < paused + 3)
        wxMilliSleep(10);
    const std::vector<Picture> shown = surface.Shown();
    EXPECT_LT(shown[paused].shownAt - resumed, 1000.0);
    // The picture the play thread held when it paused may still be shown; then the seek's.
    const size_t first = FrameNumber(shown[paused]) == 10 ? paused : paused + 1;
    EXPECT_EQ(FrameNumber(shown[first]), 10) << "the key frame at 1 s";

    // Stop from paused resumes the threads so they see the request, and leaves none behind.
    ASSERT_TRUE(player.Pause());
    ASSERT_TRUE(player.Stop());
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped);
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.0);
    const size_t stopped = surface.Shown().size();
    wxMilliSleep(300);
    EXPECT_EQ(surface.Shown().size(), stopped);
    ASSERT_TRUE(player.Play()) << "no thread left over";
    player.Close();
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kClosed);
    EXPECT_FALSE(player.Seek(0));
}

TEST(MediaPlayer, SeekLandsOnTheKeyFrameAtOrBefore)
{
    kxtest::TempDir dir;
    const fs::path clip = GreyClip(dir, 4);
    RecordingSurface surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    ASSERT_TRUE(player.Open(clip.string()));
    // Key frames every 10 pictures (1 s): 2.35 s starts at the picture of 2 s.
    ASSERT_TRUE(player.Seek(2350));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    std::vector<Picture> shown = surface.Shown();
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(FrameNumber(shown.front()), 20);
    EXPECT_EQ(shown.front().pts, 2000);
    EXPECT_EQ(FrameNumber(shown.back()), 39);

    // A seek while playing: no picture from before the seek is shown after the first of the
    // new position.
    RecordingSurface second;
    player.SetVideoSurface(&second);
    ASSERT_TRUE(player.Seek(0));
    ASSERT_TRUE(player.Play());
    while (second.Shown().size() < 2)
        wxMilliSleep(10);
    ASSERT_TRUE(player.Seek(3050));
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    shown = second.Shown();
    size_t jump = 0;
    while (jump < shown.size() && FrameNumber(shown[jump]) < 30)
        ++jump;
    ASSERT_LT(jump, shown.size());
    EXPECT_EQ(FrameNumber(shown[jump]), 30);
    for (size_t i = jump; i < shown.size(); ++i)
        EXPECT_EQ(FrameNumber(shown[i]), static_cast<int>(30 + i - jump)) << i;
}

TEST(MediaPlayer, StartTickHoldsEverythingBack)
{
    kxtest::TempDir dir;
    const fs::path clip = GreyClip(dir, 0.5);
    RecordingSurface surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    ASSERT_TRUE(player.Open(clip.string()));
    const uint64_t tick = kxGetTimeMs() + 2000;
    player.SetStartTime(tick);
    const double start = kxGetAVTimeMs();
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    ASSERT_GT(surface.FirstFrameAt(), 0.0);
    // kxGetTimeMs counts whole ms: allow one.
    EXPECT_GE(surface.FirstFrameAt() - start, 1999.0) << "2 s of nothing";
    EXPECT_EQ(surface.Shown().size(), 5u);
}

TEST(MediaPlayer, ComposedSegmentsPlayBackToBack)
{
    kxtest::TempDir dir;
    const fs::path red = dir / "red.mp4";
    const fs::path blue = dir / "blue.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=10:d=2", "-c:v", "mpeg4"}, red));
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=blue:s=64x48:r=10:d=2", "-c:v", "mpeg4"}, blue));
    std::vector<KXMediaInput> segments(2);
    segments[0].path = red.string();
    segments[0].start = 500;
    segments[0].end = 1500;
    segments[1].path = blue.string();
    segments[1].start = 0;
    segments[1].end = 1000;

    RecordingSurface surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    ASSERT_TRUE(player.Open(std::move(segments)));
    EXPECT_NEAR(player.GetDuration(), 2000.0, 1.0);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    const std::vector<Picture> shown = surface.Shown();
    ASSERT_EQ(shown.size(), 20u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].red > 200, i < 10) << i;
        EXPECT_EQ(shown[i].blue > 200, i >= 10) << i;
        if (i > 0) {
            // One picture's time apart on the timeline, the switch included.
            EXPECT_EQ(shown[i].pts - shown[i - 1].pts, 100) << i;
        }
    }
    // On screen too: the switch is paced like any other picture (the queue hides the
    // opening of the second file). Generous for a loaded machine.
    EXPECT_LT(shown[10].shownAt - shown[9].shownAt, 2 * 100.0 + 50.0);
}

TEST(MediaPlayer, PictureSizeChangeIsLoggedOnceAndShown)
{
    kxtest::TempDir dir;
    const fs::path big = dir / "big.mp4";
    const fs::path small = dir / "small.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=10:d=1", "-c:v", "mpeg4"}, big));
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=blue:s=32x24:r=10:d=1", "-c:v", "mpeg4"}, small));
    std::vector<KXMediaInput> segments(2);
    segments[0].path = big.string();
    segments[0].end = 1000;
    segments[1].path = small.string();
    segments[1].end = 1000;

    mediatest::LogCapture log;
    const bool verbose = wxLog::GetVerbose();
    wxLog::SetVerbose(true);
    struct SizeSurface : CKXVideoSurface
    {
        void OnVideoFrame(AVFrame* frame) override
        {
            std::lock_guard lock(mutex);
            widths.push_back(frame->width);
        }
        void SwapBuffers() override {}
        std::mutex mutex;
        std::vector<int> widths;
    } surface;
    CKXMediaPlayer player;
    player.SetVideoSurface(&surface);
    ASSERT_TRUE(player.Open(std::move(segments)));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForState(player, CKXMediaPlayer::kStopped));
    wxLog::FlushActive();
    wxLog::SetVerbose(verbose);

    int logged = 0;
    for (auto& [level, text] : log.lines)
        logged += text == "Input video frame size changed to: 32 x 24" ? 1 : 0;
    EXPECT_EQ(logged, 1);
    std::lock_guard lock(surface.mutex);
    ASSERT_EQ(surface.widths.size(), 20u);
    EXPECT_EQ(surface.widths.front(), 64);
    EXPECT_EQ(surface.widths.back(), 32);
}

TEST(MediaPlayer, StopAskedFromASurfaceCallDoesNotWaitForItself)
{
    kxtest::TempDir dir;
    const fs::path clip = GreyClip(dir, 5);
    RecordingSurface surface;
    CKXMediaPlayer player;
    std::atomic<int> calls{0};
    std::atomic<bool> stopped{false};
    surface.onFrame = [&] {
        if (++calls == 3)
            stopped = player.Stop();
    };
    player.SetVideoSurface(&surface);
    ASSERT_TRUE(player.Open(clip.string()));
    ASSERT_TRUE(player.Play());
    for (int i = 0; i < 1500 && !stopped; ++i)
        wxMilliSleep(10);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped);
    // The asking thread leaves on its return; then the player starts again.
    bool played = false;
    for (int i = 0; i < 500 && !played; ++i) {
        played = player.Seek(0) && player.Play();
        if (!played)
            wxMilliSleep(10);
    }
    EXPECT_TRUE(played);
    player.Close();
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kClosed);
}

TEST(MediaPlayer, ClosingOrDestroyingWhilePlayingEndsEveryThread)
{
    kxtest::TempDir dir;
    const fs::path clip = GreyClip(dir, 10);
    RecordingSurface surface;
    {
        CKXMediaPlayer player;
        player.SetVideoSurface(&surface);
        ASSERT_TRUE(player.Open(clip.string()));
        ASSERT_TRUE(player.Play());
        while (surface.Shown().empty())
            wxMilliSleep(10);
        ASSERT_TRUE(player.Pause());
    }
    const size_t after = surface.Shown().size();
    wxMilliSleep(200);
    EXPECT_EQ(surface.Shown().size(), after) << "no thread outlives the player";

    // A failed open logs the reader's text as it is, '%' included, and leaves it closed.
    mediatest::LogCapture log;
    CKXMediaPlayer player;
    EXPECT_FALSE(player.Open((dir / "no 100% such.mp4").string()));
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kClosed);
    bool logged = false;
    for (auto& [level, text] : log.lines)
        logged = logged || text.Contains("no 100% such.mp4");
    EXPECT_TRUE(logged);
}

// The picture store of the canvas preview: only BGRA, a buffer per side, reallocated only
// when the picture size changes.
TEST(VideoSurface, DoubleBufferTakesOnlyBGRA)
{
    CKXCanvasPreviewVideoSurface surface;
    EXPECT_EQ(surface.GetPlayer()->GetState(), CKXMediaPlayer::kClosed);
    auto frame = [](AVPixelFormat format, int w, int h, uint8_t blue) {
        kxav::FramePtr f = kxav::MakeFrame();
        f->format = format;
        f->width = w;
        f->height = h;
        EXPECT_GE(av_frame_get_buffer(f.get(), 1), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w && format == AV_PIX_FMT_BGRA; ++x) {
                uint8_t* p = f->data[0] + y * f->linesize[0] + x * 4;
                p[0] = blue, p[1] = 0, p[2] = 0, p[3] = 255;
            }
        return f;
    };
    surface.OnVideoFrame(nullptr);
    surface.OnVideoFrame(frame(AV_PIX_FMT_YUV420P, 64, 48, 0).get());
    EXPECT_EQ(surface.GetFrontIndex(), 0);
    EXPECT_TRUE(surface.GetBufferBitmap(1).IsNull());
    EXPECT_TRUE(surface.GetBufferBitmap(2).IsNull());

    surface.OnVideoFrame(frame(AV_PIX_FMT_BGRA, 64, 48, 200).get());
    EXPECT_EQ(surface.GetFrontIndex(), 0) << "shown only on the swap";
    surface.SwapBuffers();
    EXPECT_EQ(surface.GetFrontIndex(), 1);
    {
        const CKXGraphicsBitmap a = surface.GetBufferBitmap(1);
        ASSERT_FALSE(a.IsNull());
        EXPECT_EQ(a.GetWidth(), 64);
        EXPECT_EQ(a.GetPixel(10, 10).Blue(), 200);
    }

    surface.OnVideoFrame(frame(AV_PIX_FMT_BGRA, 64, 48, 100).get());
    surface.SwapBuffers();
    EXPECT_EQ(surface.GetFrontIndex(), 2);
    EXPECT_EQ(surface.GetBufferBitmap(2).GetPixel(10, 10).Blue(), 100);
    // Same size: the next picture is written into buffer A's own pixels.
    const CKXGraphicsBitmapData* aData = surface.GetBufferBitmap(1).GetBitmapData();
    surface.OnVideoFrame(frame(AV_PIX_FMT_BGRA, 64, 48, 50).get());
    EXPECT_EQ(surface.GetBufferBitmap(1).GetBitmapData(), aData);
    // Another size: replaced.
    surface.OnVideoFrame(frame(AV_PIX_FMT_BGRA, 32, 24, 50).get());
    EXPECT_EQ(surface.GetBufferBitmap(1).GetWidth(), 32);

    surface.SetFrontIndex(-1);
    surface.SwapBuffers();
    EXPECT_EQ(surface.GetFrontIndex(), 1);
    EXPECT_TRUE(surface.GetBufferBitmap(3).IsNull());
    surface.LockBuffer(0, true); // does nothing

    // Drawn stretched into the rectangle, or black without a picture.
    CKXGraphicsBitmap target(wxColour(0, 255, 0, 255), 20, 20);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(target));
    surface.DrawFrame(context.get(), 0, 0, 10, 20);
    surface.SetFrontIndex(0);
    surface.DrawFrame(context.get(), 10, 0, 10, 20);
    context.reset();
    EXPECT_EQ(target.GetPixel(5, 10).Blue(), 50);
    EXPECT_EQ(target.GetPixel(15, 10), wxColour(0, 0, 0, 255));
}
