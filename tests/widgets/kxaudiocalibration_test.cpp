// The calibration dialog recording for real, from the sine capture device the media tests
// define (an ALSA configuration of the test's own, no sound card needed), and playing its test
// recording back to the playback device beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "../media/alsatestdevice.h"
#include "../media/mediatestutil.h"
#include "widgets/kxaudiocalibrationdlg.h"
#include "media/kxaudiorecorder.h"
#include "media/kxmedia.h"
#include "tests/support/wxguienv.h"

namespace {

// The sound devices exist before the media engine looks for them, for the whole program.
class CalibrationDevices : public testing::Environment
{
public:
    void SetUp() override
    {
        m_devices = std::make_unique<mediatest::AlsaTestDevices>(440.0, 16000);
        setenv("ALSA_CONFIG_PATH", m_devices->ConfigPath().c_str(), 1);
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override
    {
        KXMedia_UnInitialize();
        m_devices.reset();
    }

private:
    std::unique_ptr<mediatest::AlsaTestDevices> m_devices;
};

[[maybe_unused]] testing::Environment* const g_devices = testing::AddGlobalTestEnvironment(new CalibrationDevices);

// Runs the event loop (timers included) until done() or the time is up.
template <class Done>
bool RunUntil(Done done, int ms)
{
    wxStopWatch watch;
    while (!done() && watch.Time() < ms) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

} // namespace

TEST(AudioCalibrationRecording, TestRecordingThenFiveSecondsOfCalibration)
{
    wxLogNull quiet;
    {
        auto* dialog = new CKXAudioInputCalibrationDialog(nullptr, wxID_ANY, "Calibrate Audio Input");
        const wxString test = dialog->GetTestFile();
        wxCommandEvent press(wxEVT_BUTTON);

        // A one-second test recording.
        dialog->OnRecord(press);
        ASSERT_EQ(dialog->GetMode(), CKXAudioInputCalibrationDialog::kRecordingTest);
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(dialog->GetRecordButton()->IsEnabled());
        EXPECT_FALSE(dialog->GetAutoCalibrateButton()->IsEnabled());
        // The second counts from the first sound the meter hears: opening the device may take
        // a while on a busy machine.
        ASSERT_TRUE(RunUntil([&] { return dialog->GetMeter()->GetLevel() > 5000; }, 10000));
        RunUntil([] { return false; }, 1000);
        dialog->OnRecord(press);
        EXPECT_EQ(dialog->GetMode(), CKXAudioInputCalibrationDialog::kIdle);
        EXPECT_TRUE(dialog->HasTest());
        const auto streams = mediatest::ProbeStreams(test.ToStdString());
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].at("codec_name"), "mp3");
        const double seconds = std::atof(mediatest::ProbeFormat(test.ToStdString())["duration"].c_str());
        EXPECT_GT(seconds, 0.8);
        EXPECT_LT(seconds, 1.5);
        // The meter saw the sine.
        wxTheApp->ProcessPendingEvents();
        EXPECT_GT(dialog->GetMeter()->GetLevel(), 5000);

        // Calibration makes the old test unplayable and ends on the first tick after 5 s.
        dialog->OnAutoCalibrate(press);
        EXPECT_EQ(dialog->GetMode(), CKXAudioInputCalibrationDialog::kCalibrating);
        EXPECT_FALSE(dialog->HasTest());
        EXPECT_TRUE(dialog->GetMeter()->GetAutoGain());
        wxStopWatch watch;
        ASSERT_TRUE(RunUntil([&] { return dialog->GetMode() == CKXAudioInputCalibrationDialog::kIdle; }, 9000));
        EXPECT_GE(watch.Time(), 4900);
        EXPECT_EQ(dialog->GetStatusText(), "Status: Input Level OK");
        EXPECT_EQ(dialog->GetAutoCalibrateButton()->GetLabel(), "Auto Calibrate");

        dialog->Destroy();
        wxTheApp->ProcessIdle();
        EXPECT_FALSE(wxFileExists(test)); // the test file goes with the dialog
    }
}

// As the capture profile editor opens it: the user records a test, plays it and the dialog
// comes back by itself when the recording has played to its end.
TEST(AudioCalibrationRecording, TheRecordedTestPlaysBackAndTheDialogComesBackAtItsEnd)
{
    mediatest::LogCapture log;
    CKXAudioInputCalibrationDialog dialog(nullptr, wxID_ANY, "Calibrate Audio Input", wxDefaultPosition,
                                          wxSize(371, 257), wxDEFAULT_DIALOG_STYLE);
    using Mode = CKXAudioInputCalibrationDialog;
    wxStopWatch heard;
    wxStopWatch playing;
    long played = -1;
    kxtest::UiScript script(std::chrono::seconds(30));
    script.Then(kxtest::UiScript::Settled([&] { return dialog.GetRecordButton(); }, 2),
                [&](kxtest::UiScript& s) { s.Click(dialog.GetRecordButton()); });
    // A second of the sine once the meter hears it.
    script.Then([&] { return dialog.GetMeter()->GetLevel() > 5000; }, [&](kxtest::UiScript&) { heard.Start(); });
    script.Then([&] { return heard.Time() >= 1000; },
                [&](kxtest::UiScript& s) { s.Click(dialog.GetRecordButton()); });
    script.Then([&] { return dialog.HasTest() && dialog.GetPlayButton()->IsEnabled(); },
                [&](kxtest::UiScript& s) { s.Click(dialog.GetPlayButton()); });
    script.Then([&] { return dialog.GetMode() == Mode::kPlayingTest; },
                [&](kxtest::UiScript&) { playing.Start(); });
    script.Then([&] { return dialog.GetMode() == Mode::kIdle; }, [&](kxtest::UiScript& s) {
        played = playing.Time();
        s.Click(dialog.FindWindow(wxID_OK));
    });
    dialog.ShowModal();
    ASSERT_TRUE(script.Done());
    // Playing lasted as long as the second it played, and went to the sound device.
    EXPECT_GE(played, 800);
    bool toDevice = false;
    for (const auto& [level, text] : log.lines)
        toDevice = toDevice || text.StartsWith("Preparing to play audio from: ");
    EXPECT_TRUE(toDevice);
    EXPECT_TRUE(dialog.GetPlayButton()->IsEnabled()) << "the test can be played again";
}
