// The calibration dialog recording for real, from the sine capture device the media tests
// define (an ALSA configuration of the test's own, no sound card needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "../media/alsatestdevice.h"
#include "../media/mediatestutil.h"
#include "widgets/kxaudiocalibrationdlg.h"
#include "media/kxaudiorecorder.h"
#include "media/kxmedia.h"

namespace {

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
    mediatest::AlsaTestDevices devices(440.0, 16000);
    setenv("ALSA_CONFIG_PATH", devices.ConfigPath().c_str(), 1);
    ASSERT_TRUE(KXMedia_Initialize());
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
    KXMedia_UnInitialize();
}
