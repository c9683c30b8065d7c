// Whole full-motion captures through the capture manager on a private X server with the real
// hook library: the stretch lands on its slide as Flash Screen Video of the capture area, and
// a narration recorded from an ALSA device of the test's own leaves the capture's pause out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <wx/app.h>

#include "../media/alsatestdevice.h"
#include "../media/mediatestutil.h"
#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "media/kxmedia.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The sound devices exist before the media engine looks for them.
class CaptureMediaEnvironment : public kxtest::WxGuiEnvironment
{
public:
    CaptureMediaEnvironment() : kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}) {}
    void SetUp() override
    {
        m_devices = std::make_unique<mediatest::AlsaTestDevices>(440.0, 12000);
        setenv("ALSA_CONFIG_PATH", m_devices->ConfigPath().c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        kxtest::WxGuiEnvironment::SetUp();
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override
    {
        KXMedia_UnInitialize();
        kxtest::WxGuiEnvironment::TearDown();
        m_devices.reset();
    }

private:
    std::unique_ptr<mediatest::AlsaTestDevices> m_devices;
};

const auto* const kCaptureMediaEnv = testing::AddGlobalTestEnvironment(new CaptureMediaEnvironment);

// What a recorder may take beyond the span that bounds it: the frames and sound blocks it
// takes are whole. Each change of state takes effect somewhere inside its call, so the spans
// are bounded by the capture times seen before and after the calls, however long a loaded
// machine makes them.
constexpr int kBlockSlack = 250;

wxString CaptureMediaPath(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Milliseconds on the capture's clock since the capture started (negative before).
int SinceCaptureStart()
{
    return static_cast<std::int32_t>(kxHookClockMs() - KXCaptureManager::Get()->GetStartTime());
}

// Keeps the GUI thread's events flowing (the capture area lives there) until the capture
// clock reaches ms.
bool PumpUntilCaptureTime(int ms)
{
    return kxtest::WaitUntil(
        [ms] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return SinceCaptureStart() >= ms;
        },
        60s);
}

class CaptureMedia : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(CaptureMediaPath(m_home.Path() / "capture.lwproj"), true, "Capture", wxString()),
                  0);
        m_settings.project = &m_project;
        m_settings.rect = wxRect(100, 80, 320, 240);
        m_settings.capmode = 1;
        m_settings.recordaudio = false;
        m_settings.hkusehotkey = false;
        // Something to see in the area besides the black root window.
        ASSERT_EQ(std::system("xdotool mousemove 200 150"), 0);
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        m_project.Close(false);
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The slide's video object with its file taken out of the project.
    const CKXControl* VideoOf(const CKXSlide* slide, const fs::path& out)
    {
        const CKXControl* video = slide ? slide->FindControlByKind(kxCONTROL_VIDEO) : nullptr;
        if (video && video->GetResource()) {
            EXPECT_TRUE(m_project.GetResourcesTable()->ExtractItemToFile(video->GetResource(), CaptureMediaPath(out)));
        }
        return video;
    }

    // The colour of the last picture of a video file at (x, y), as 0xRRGGBB.
    static unsigned long LastPictureColour(const fs::path& file, int x, int y)
    {
        CKXMediaReader reader;
        if (!reader.Open(CaptureMediaPath(file)))
            return 0x1000000;
        unsigned long colour = 0x1000000;
        while (mediatest::ReadVideoFrame(reader) > 0) {
            const AVFrame* frame = reader.GetVideoFrame();
            if (!frame || frame->format != AV_PIX_FMT_BGR24 || x >= frame->width || y >= frame->height)
                return 0x1000000;
            const uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * 3;
            colour = (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0];
        }
        return colour;
    }

    kxtest::TempHome m_home;
    CKXProject m_project;
    KXCaptureSettings m_settings;
};

} // namespace

TEST_F(CaptureMedia, AFullMotionCaptureGivesItsSlideFlashScreenVideoOfTheArea)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(m_settings));
    ASSERT_TRUE(PumpUntilCaptureTime(1600));
    EXPECT_EQ(manager->GetProcessorMode(), 1);
    ASSERT_TRUE(manager->Stop(false));
    const int stopped = SinceCaptureStart();

    ASSERT_EQ(m_project.GetSlideCount(), 1);
    const fs::path file = m_home.Path() / "stretch.mkv";
    const CKXControl* video = VideoOf(m_project.GetLastSlide(), file);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetRect(), wxRect(0, 0, 320, 240));
    EXPECT_EQ(video->GetResource()->GetSize(), wxSize(320, 240));
    // The slide lasts as long as the stretch did on the capture clock; the frames go on
    // until the processor sees the stop, which comes after the hook library has gone.
    EXPECT_GE(m_project.GetLastSlide()->GetStoredDuration(), 1000);
    EXPECT_LE(m_project.GetLastSlide()->GetStoredDuration(), stopped + kBlockSlack);
    const auto streams = mediatest::ProbeStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "flashsv");
    EXPECT_EQ(streams[0].at("width"), "320");
    EXPECT_EQ(streams[0].at("height"), "240");
    // Nothing of the capture's temporary folder is left.
    EXPECT_FALSE(fs::exists(m_home.Path() / "capture_tempdir"));
}

TEST_F(CaptureMedia, ANarrationRecordedAcrossAPauseLeavesThePauseOut)
{
    m_settings.recordaudio = true;
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(m_settings));
    ASSERT_TRUE(PumpUntilCaptureTime(1000));
    const int pauseAsked = SinceCaptureStart();
    ASSERT_TRUE(manager->TogglePause());
    const int pauseDone = SinceCaptureStart();
    ASSERT_EQ(manager->GetState(), kxCAPSTATE_PAUSED);
    ASSERT_TRUE(PumpUntilCaptureTime(pauseDone + 1500));
    const int resumeAsked = SinceCaptureStart();
    ASSERT_TRUE(manager->TogglePause());
    const int resumeDone = SinceCaptureStart();
    ASSERT_TRUE(PumpUntilCaptureTime(resumeDone + 1000));
    const int stopAsked = SinceCaptureStart();
    ASSERT_TRUE(manager->Stop(false));
    const int stopDone = SinceCaptureStart();
    // The shortest and the longest the recorders can have run, the pause left out.
    const int shortest = pauseAsked + (stopAsked - resumeDone);
    const int longest = pauseDone + (stopDone - resumeAsked);

    ASSERT_EQ(m_project.GetSlideCount(), 1);
    const CKXSlide* slide = m_project.GetLastSlide();
    const CKXControl* audio = slide->FindControlByKind(kxCONTROL_AUDIO);
    ASSERT_NE(audio, nullptr);
    const CKXLogicalMediaData* segments = audio->GetResource()->GetLogicalMediaData();
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->GetSegments().size(), 1u);
    CKXResourceItemInfo* whole = segments->GetSegments().front().resource;
    ASSERT_NE(whole, nullptr);
    // The device started recording audio->GetStartTime() ms into the capture; a narration
    // that kept the pause would be 1.5 s longer.
    const double start = audio->GetStartTime();
    EXPECT_GE(double(whole->GetDuration()), shortest - start - kBlockSlack);
    EXPECT_LE(double(whole->GetDuration()), longest - start + kBlockSlack);
    // The video's clock stood still too.
    const CKXControl* video = VideoOf(slide, m_home.Path() / "paused.mkv");
    ASSERT_NE(video, nullptr);
    EXPECT_GE(double(video->GetResource()->GetDuration()), shortest - 400);
    EXPECT_LE(double(video->GetResource()->GetDuration()), longest + kBlockSlack);
}

TEST_F(CaptureMedia, TheRecordedPointerIsDrawnOverItsHighlight)
{
    // Opaque blue, so that the video shows it as it is.
    m_settings.cursorHighlight.type = 0;
    m_settings.cursorHighlight.size = 16;
    m_settings.cursorHighlight.colour = wxColour(0, 0, 255, 255);
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(m_settings));
    ASSERT_TRUE(PumpUntilCaptureTime(300));
    // A move gives the recorder the pointer's picture; the pointer rests at (200, 150) after it.
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", "230", "170", "sleep", "0.2", "mousemove", "200", "150"}));
    ASSERT_TRUE(PumpUntilCaptureTime(1600));
    ASSERT_TRUE(manager->Stop(false));

    const fs::path file = m_home.Path() / "highlight.mkv";
    ASSERT_NE(VideoOf(m_project.GetLastSlide(), file), nullptr);
    // The pointer at (100, 70) of the picture: 12 pixels to its left lie inside the highlight's
    // circle and outside the pointer's own picture; 30 pixels away the black screen shows.
    EXPECT_EQ(LastPictureColour(file, 88, 70), 0x0000ffu);
    EXPECT_EQ(LastPictureColour(file, 70, 70), 0x000000u);
}

TEST_F(CaptureMedia, ACaptureMethodOtherThanTheScreenCopyRecordsNoPicture)
{
    m_settings.capmethod = 1;
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(m_settings));
    ASSERT_TRUE(PumpUntilCaptureTime(1600));
    EXPECT_EQ(manager->GetProcessorMode(), 1);
    ASSERT_TRUE(manager->Stop(false));
    // A stretch without a picture gives its slide no video, and a slide without a picture goes.
    EXPECT_EQ(m_project.GetSlideCount(), 0);
    EXPECT_FALSE(fs::exists(m_home.Path() / "capture_tempdir"));
}

TEST_F(CaptureMedia, TheCommandPanelsLevelBarShowsTheNarration)
{
    m_settings.capmode = 0;
    m_settings.recordaudio = true;
    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(m_settings));
    KXCaptureCmdsFrame* panel = manager->GetAreaManager()->GetPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsShown());
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // The first segment of the bar, on the screen.
    const wxRect meter = panel->GetLayout().meterRect;
    const wxPoint segment = panel->GetScreenPosition() + wxPoint(meter.x + 2, meter.y + meter.height / 2);
    // The test device plays a sine of amplitude 12000 (an RMS of about 8500); the bar lights
    // green from its left end.
    const bool lit = kxtest::WaitUntil(
        [&] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return panel->GetLevel() > 6000 && kxtest::ScreenPixel(display.get(), segment.x, segment.y) == 0x00ff00u;
        },
        20s);
    EXPECT_TRUE(lit) << "level " << panel->GetLevel() << ", segment 0x" << std::hex
                     << kxtest::ScreenPixel(display.get(), segment.x, segment.y);
    ASSERT_TRUE(manager->Stop(true));
}
