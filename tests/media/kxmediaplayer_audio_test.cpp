// The player's sound path on an output device of the test's own: an ALSA device that writes
// what it is given, as 16-bit stereo at 44100 Hz, into a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <portaudio.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "media/kxmedia.h"
#include "media/kxmediaplayer.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Set in SetUp and read by the test once playback has ended, to find what the device wrote.
fs::path g_output;

// Builds the sound device out of an ALSA configuration file before any test runs. The file and the
// environment variable must be in place before KXMedia_Initialize, because PortAudio looks for
// devices when it is initialized.
class FileDeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_output = m_dir / "played.raw";
        // The plug layer converts whatever the player opens to the fixed slave format. The file
        // layer then writes the raw samples and passes them to a null device, so no sound card is
        // needed.
        std::ofstream(m_dir / "file.conf") << "pcm.!default {\n"
                                              "  type asym\n"
                                              "  playback.pcm {\n"
                                              "    type plug\n"
                                              "    slave {\n"
                                              "      pcm { type file slave.pcm { type null } file \""
                                           << g_output.string()
                                           << "\" format \"raw\" }\n"
                                              "      format S16_LE\n"
                                              "      rate 44100\n"
                                              "      channels 2\n"
                                              "    }\n"
                                              "  }\n"
                                              "}\n";
        setenv("ALSA_CONFIG_PATH", (m_dir / "file.conf").c_str(), 1);
        ASSERT_TRUE(wxInitialize());
        KXMedia_Initialize();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the media layer goes down while wx is still up.
        KXMedia_UnInitialize();
        wxUninitialize();
    }

private:
    // Lives as long as the environment, so the configuration and the recorded file outlast the
    // tests.
    kxtest::TempDir m_dir;
};

[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new FileDeviceEnvironment);

} // namespace

TEST(MediaPlayerAudio, MonoSoundReachesTheDeviceAsStereo)
{
    ASSERT_NE(Pa_GetDefaultOutputDevice(), paNoDevice);
    kxtest::TempDir dir;
    const fs::path clip = dir / "tone.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=1", "-f", "lavfi",
                                      "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "1", "-c:v",
                                      "mpeg4", "-c:a", "aac"},
                                     clip));
    mediatest::LogCapture log;
    CKXMediaPlayer player;
    ASSERT_TRUE(player.Open(clip.string()));
    ASSERT_TRUE(player.Play());
    bool stereo = false;
    for (auto& [level, text] : log.lines)
        stereo = stereo || (text.StartsWith("Preparing to play audio from: ") && text.Contains("Channel: 2."));
    EXPECT_TRUE(stereo) << "a mono source opens the device with two channels";
    // Waits at most 1500 x 20 ms = 30 s, so a player that hangs fails the test and does not block
    // it.
    for (int i = 0; i < 1500 && player.GetState() != CKXMediaPlayer::kStopped; ++i)
        wxMilliSleep(20);
    ASSERT_EQ(player.GetState(), CKXMediaPlayer::kStopped);
    player.Close();

    // One second of 16-bit stereo at 44100 Hz, give or take the codec's padding.
    ASSERT_TRUE(fs::exists(g_output));
    // A stereo frame is 2 x 2 = 4 bytes, so one second takes 176400 bytes.
    const double seconds = static_cast<double>(fs::file_size(g_output)) / (44100.0 * 4.0);
    EXPECT_NEAR(seconds, 1.0, 0.15);
    // Not silence: the tone (peaks at 1/8 of full scale) went through the resampler and the
    // device.
    const std::vector<uint8_t> bytes = mediatest::ReadFile(g_output);
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Samples are little-endian: bytes 0x00 0x10 give 4096, and 0xFF 0xFF gives -1 through the
        // cast.
        const auto sample = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
        loud += (sample > 1000 || sample < -1000) ? 1 : 0;
    }
    // One second holds 88200 samples. With a peak near 4096 about five in six exceed 1000, roughly
    // 37000 per channel, so a single sounding channel would not reach the limit.
    EXPECT_GT(loud, 44100);
}
