// A machine without a capture device (only the null device to play to): the engine starts,
// the mixers hold nothing and the recorder refuses to open with its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <portaudio.h>
#include <wx/init.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
}

#include "media/kxaudiorecorder.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "mediatestutil.h"

namespace fs = std::filesystem;

TEST(AudioRecorderNoDevice, OpenFailsWithTheMessage)
{
    wxInitializer wx;
    char templ[] = "/tmp/pellora-nodev-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const fs::path dir = templ;
    std::ofstream(dir / "playback-only.conf") << "pcm.!default { type asym playback.pcm { type null } }\n";
    setenv("ALSA_CONFIG_PATH", (dir / "playback-only.conf").c_str(), 1);
    KXMedia_Initialize();
    EXPECT_EQ(Pa_GetDefaultInputDevice(), paNoDevice);
    {
        mediatest::LogCapture log;
        CKXAudioRecorder recorder;
        KXMediaSettings settings;
        settings.SetUnspecified();
        settings.audioCodec = AV_CODEC_ID_VORBIS;
        settings.videoCodec = 0;
        settings.sampleRate = 44100;
        settings.channels = 2;
        settings.sampleFormat = AV_SAMPLE_FMT_FLTP;
        EXPECT_FALSE(recorder.Open((dir / "none.ogg").string(), settings, -1, -1));
        EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);
        EXPECT_FALSE(recorder.Record());
        bool found = false;
        for (auto& [level, text] : log.lines)
            found = found || text == "No audio device to record!";
        EXPECT_TRUE(found);
        EXPECT_FALSE(fs::exists(dir / "none.ogg"));
    }
    // The mixers exist and hold nothing; the device lists are empty.
    ASSERT_NE(KXAudioMixer::Get(true), nullptr);
    EXPECT_FALSE(KXAudioMixer::Get(true)->IsOpen());
    EXPECT_EQ(KXAudioMixer::Get(true)->GetInputDevice(), paNoDevice);
    EXPECT_TRUE(KXAudioDeviceMan::Get().GetInputDevices().empty());
    EXPECT_EQ(KXAudioDeviceMan::Get().GetInputDevice(Pa_GetDefaultHostApi()), nullptr);
    KXMedia_UnInitialize();
    fs::remove_all(dir);
}
