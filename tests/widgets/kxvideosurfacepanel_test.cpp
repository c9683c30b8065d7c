// The video surface panel on the X server: pictures drawn where the aspect ratio puts them
// (read back from the screen), a real clip played into the panel's own player, and a
// click that pauses and resumes it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <ios>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/time.h>

#include "widgets/kxvideosurfacepanel.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"

namespace {

// One round handles queued events, then lets the event loop run, then sleeps 5 ms, so the default
// of 20 rounds takes at least 100 ms. Passing true to Yield makes a nested call return quietly
// instead of raising an assertion.
void Pump(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// The condition is tried before the first pump, so one that already holds costs no waiting. It is
// tried once more after the deadline, because the last pump may have made it true. A turn sleeps
// about 30 ms: two rounds of 5 ms and then 20 ms.
bool PumpUntil(const std::function<bool()>& done, long ms = 20000)
{
    const wxLongLong until = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < until) {
        if (done())
            return true;
        Pump(2);
        wxMilliSleep(20);
    }
    return done();
}

// The panel's pixels as the X server shows them, 0xRRGGBB, row by row.
std::vector<unsigned long> Grab(wxWindow* w)
{
    // The pixels are read from the root window at the panel's screen position, so a window lying
    // over the panel would be read instead, and the panel must lie wholly on the screen. A
    // separate X connection is used. The result is empty when the display cannot be opened or no
    // image comes back, so callers check the size before they index it.
    const wxPoint at = w->GetScreenPosition();
    const wxSize size = w->GetClientSize();
    std::vector<unsigned long> pixels;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return pixels;
    XImage* img = XGetImage(d, DefaultRootWindow(d), at.x, at.y, static_cast<unsigned>(size.x),
                            static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
    if (img) {
        // Rows are found through bytes_per_line, since they may be padded. With 32 bits per pixel
        // the value is read straight from memory, which spares a call per pixel for 160000 of
        // them; other depths go through XGetPixel. The mask drops the unused top byte, so black
        // compares equal to 0.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                pixels.push_back(img->bits_per_pixel == 32
                                     ? *reinterpret_cast<const uint32_t*>(img->data + y * img->bytes_per_line + x * 4) &
                                           0xFFFFFFu
                                     : XGetPixel(img, x, y) & 0xFFFFFFu);
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return pixels;
}

bool IsGreen(unsigned long p)
{
    // Limits rather than equality, because a clip that went through a lossy codec comes back near
    // 0x00FF00 and not exactly on it.
    return ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) < 50 && (p & 0xFF) < 50;
}

kxav::FramePtr SolidFrame(int w, int h)
{
    kxav::FramePtr f = kxav::MakeFrame();
    // Format and size must be set before av_frame_get_buffer, which works out the planes from
    // them.
    f->format = AV_PIX_FMT_BGRA;
    f->width = w;
    f->height = h;
    EXPECT_GE(av_frame_get_buffer(f.get(), 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached through linesize and not w * 4, so padding would do no harm. BGRA
            // stores blue first: 0, 255, 0, 255 is opaque green.
            uint8_t* p = f->data[0] + y * f->linesize[0] + x * 4;
            p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255;
        }
    return f;
}

// Puts a 400 x 400 panel into a frame at the screen's origin. The panel is the frame's child and
// goes with it. Destroy on a frame only queues the deletion, so the destructor pumps afterwards to
// let it happen before the next test.
struct Host
{
    Host()
    {
        // As the application does at start-up.
        EXPECT_TRUE(CKXGraphicsContext::StartupKXGraphics());
        frame = new wxFrame(nullptr, wxID_ANY, "surface", wxPoint(0, 0), wxDefaultSize);
        frame->SetClientSize(400, 400);
        surface = new CKXGraphicsContextVideoSurface(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
        frame->Show();
        Pump();
    }
    ~Host()
    {
        frame->Destroy();
        Pump();
    }
    wxFrame* frame;
    CKXGraphicsContextVideoSurface* surface;
};

} // namespace

TEST(VideoSurfacePanel, PictureKeepsItsAspectRatioInThePanel)
{
    // 640 x 480 is scaled by 400 / 640 = 0.625 to 400 x 300, and the 100 rows left over are split
    // into 50 above and 50 below. The upright picture gives the same numbers with the axes
    // exchanged; without the lock the panel is simply filled.
    EXPECT_EQ(CKXGraphicsContextVideoSurface::PictureRect({640, 480}, {400, 400}, true), wxRect(0, 50, 400, 300));
    EXPECT_EQ(CKXGraphicsContextVideoSurface::PictureRect({640, 480}, {400, 400}, false), wxRect(0, 0, 400, 400));
    EXPECT_EQ(CKXGraphicsContextVideoSurface::PictureRect({480, 640}, {400, 400}, true), wxRect(50, 0, 300, 400));

    Host host;
    CKXGraphicsContextVideoSurface* s = host.surface;
    ASSERT_EQ(s->GetClientSize(), wxSize(400, 400));
    EXPECT_TRUE(s->GetLockAspectRatio());
    EXPECT_EQ(s->GetQuality(), CKXGraphicsContextVideoSurface::ID_QUALITY_MEDIUM);

    // A picture of another format is not taken: the panel stays black.
    kxav::FramePtr yuv = kxav::MakeFrame();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = 640;
    yuv->height = 480;
    ASSERT_GE(av_frame_get_buffer(yuv.get(), 0), 0);
    s->OnVideoFrame(yuv.get());
    EXPECT_EQ(s->GetFrontIndex(), 0);

    // As the player's thread would hand it over: the picture, then the swap.
    s->OnVideoFrame(SolidFrame(640, 480).get());
    s->SwapBuffers();
    Pump();
    std::vector<unsigned long> shot;
    // Index 200 * 400 + 200 is the centre pixel. The size is compared first because an empty grab
    // must not be indexed.
    ASSERT_TRUE(PumpUntil([&] {
        shot = Grab(s);
        return shot.size() == 400u * 400u && IsGreen(shot[200 * 400 + 200]);
    })) << std::hex << (shot.empty() ? 0xDEADul : shot[200 * 400 + 200]) << " at " << std::dec
        << s->GetScreenPosition().x << "," << s->GetScreenPosition().y;
    // Column x = 200: green from row 50 to row 349, black above and below.
    int first = -1, rows = 0;
    for (int y = 0; y < 400; ++y)
        if (IsGreen(shot[static_cast<size_t>(y) * 400 + 200])) {
            first = first < 0 ? y : first;
            ++rows;
        }
    EXPECT_NEAR(first, 50, 1);
    EXPECT_NEAR(rows, 300, 2);
    EXPECT_EQ(shot[10 * 400 + 200], 0u) << "black band above";
    EXPECT_EQ(shot[390 * 400 + 200], 0u) << "black band below";
    // Row y = 200: the whole width.
    int columns = 0;
    for (int x = 0; x < 400; ++x)
        columns += IsGreen(shot[200 * 400 + static_cast<size_t>(x)]) ? 1 : 0;
    EXPECT_EQ(columns, 400);

    // "Lock Aspect Ratio" off: stretched over the whole panel.
    wxCommandEvent lock(wxEVT_MENU, CKXGraphicsContextVideoSurface::ID_LOCK_ASPECT_RATIO);
    s->GetEventHandler()->ProcessEvent(lock);
    EXPECT_FALSE(s->GetLockAspectRatio());
    // No Refresh is called here, so the menu command itself has to cause the repaint. Row 10 was
    // in the black band before and can turn green only when the picture is stretched.
    ASSERT_TRUE(PumpUntil([&] {
        shot = Grab(s);
        return shot.size() == 400u * 400u && IsGreen(shot[10 * 400 + 200]);
    }));
    EXPECT_TRUE(IsGreen(shot[390 * 400 + 200]));

    wxCommandEvent quality(wxEVT_MENU, CKXGraphicsContextVideoSurface::ID_QUALITY_HIGH);
    s->GetEventHandler()->ProcessEvent(quality);
    EXPECT_EQ(s->GetQuality(), CKXGraphicsContextVideoSurface::ID_QUALITY_HIGH);

    // Nothing to show: the background again.
    s->SetDisplayState(-1);
    s->Refresh();
    ASSERT_TRUE(PumpUntil([&] {
        shot = Grab(s);
        return shot.size() == 400u * 400u && shot[200 * 400 + 200] == 0u;
    }));
}

TEST(VideoSurfacePanel, PlaysAClipAndAClickPausesIt)
{
    kxtest::TempDir dir;
    const auto clip = dir / "green.mp4";
    // Three seconds at 10 frames a second. 320 x 240 has the same 4:3 shape as the picture above,
    // so row 10 lies again in the black band of 50 rows.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=0x00FF00:s=320x240:r=10:d=3", "-c:v", "mpeg4",
                                      "-q:v", "1"},
                                     clip));
    Host host;
    CKXGraphicsContextVideoSurface* s = host.surface;
    CKXMediaPlayer* player = s->GetPlayer();
    ASSERT_TRUE(player->Open(clip.string()));
    ASSERT_TRUE(player->Play());
    std::vector<unsigned long> shot;
    ASSERT_TRUE(PumpUntil([&] {
        shot = Grab(s);
        return shot.size() == 400u * 400u && IsGreen(shot[200 * 400 + 200]);
    })) << "the player's pictures reach the screen";
    EXPECT_EQ(shot[10 * 400 + 200], 0u);

    // ProcessEvent runs the handlers before it returns, so the player's state can be read at once
    // without pumping. The same event object serves for both clicks.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    s->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(player->GetState(), CKXMediaPlayer::kPaused);
    s->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(player->GetState(), CKXMediaPlayer::kPlaying);
    // Destroying the panel while it plays closes its player first.
}
