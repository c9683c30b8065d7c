// The recorder, the device list and the mixers against ALSA devices the test defines: a
// sine arriving in real time for capture and the null device for playback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <portaudio.h>
#include <wx/init.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "alsatestdevice.h"
#include "media/kxaudiometer.h"
#include "media/kxaudiorecorder.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "media/kxmediautils.h"
#include "mediatestutil.h"
#include "platform/mixer/kxmixer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAmplitude = 16000;

mediatest::AlsaTestDevices* g_devices = nullptr;

class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_wx = std::make_unique<wxInitializer>();
        g_devices = new mediatest::AlsaTestDevices(440.0, kAmplitude);
        setenv("ALSA_CONFIG_PATH", g_devices->ConfigPath().c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override
    {
        KXMedia_UnInitialize();
        delete g_devices;
        g_devices = nullptr;
        m_wx.reset();
    }

private:
    std::unique_ptr<wxInitializer> m_wx;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

KXMediaSettings OggSettings(int channels)
{
    KXMediaSettings s;
    s.SetUnspecified();
    s.audioCodec = AV_CODEC_ID_VORBIS;
    s.videoCodec = 0;
    s.sampleRate = 44100;
    s.channels = channels;
    s.channelLayout = 0;
    s.sampleFormat = AV_SAMPLE_FMT_FLTP;
    return s;
}

double ProbedDuration(const fs::path& file)
{
    auto format = mediatest::ProbeFormat(file);
    return format.count("duration") ? std::atof(format["duration"].c_str()) : -1.0;
}

// The first channel of the file as 16-bit samples at 44100 Hz.
std::vector<int16_t> Decode(const fs::path& file)
{
    const fs::path raw = file.string() + ".raw";
    if (!mediatest::MakeMedia({"-i", file.string(), "-map_channel", "0.0.0", "-f", "s16le", "-ar", "44100"}, raw))
        return {};
    auto bytes = mediatest::ReadFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

struct Tone
{
    double rms = 0.0;
    double frequency = 0.0;
};

Tone MeasureStretch(const std::vector<int16_t>& samples, size_t first, size_t count)
{
    Tone tone;
    if (first + count > samples.size() || count == 0)
        return tone;
    double sum = 0.0;
    int crossings = 0;
    for (size_t i = first; i < first + count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i > first && samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    }
    tone.rms = std::sqrt(sum / static_cast<double>(count));
    tone.frequency = crossings * 44100.0 / static_cast<double>(count);
    return tone;
}

// The median of 100 ms readings: a loaded machine may let the feeding thread miss a
// period now and then, which makes one reading jump without saying anything of the file.
Tone Measure(const std::vector<int16_t>& samples, size_t first, size_t count)
{
    std::vector<double> rms, frequency;
    for (size_t at = first; at + 4410 <= first + count; at += 4410) {
        const Tone t = MeasureStretch(samples, at, 4410);
        rms.push_back(t.rms);
        frequency.push_back(t.frequency);
    }
    Tone tone;
    if (rms.empty())
        return tone;
    std::nth_element(rms.begin(), rms.begin() + rms.size() / 2, rms.end());
    std::nth_element(frequency.begin(), frequency.begin() + frequency.size() / 2, frequency.end());
    tone.rms = rms[rms.size() / 2];
    tone.frequency = frequency[frequency.size() / 2];
    return tone;
}

// 100 ms stretches that are silent.
int SilentStretches(const std::vector<int16_t>& samples)
{
    int silent = 0;
    for (size_t at = 0; at + 4410 <= samples.size(); at += 4410)
        silent += MeasureStretch(samples, at, 4410).rms < 50.0 ? 1 : 0;
    return silent;
}

// Counts what the recorder hands over; can hold the recording thread up.
class CountingMeter : public CKXAudioInputMeter
{
public:
    void OnAudioFrame(const AVFrame* frame) override
    {
        if (frames++ == 0 && stallFirstMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(stallFirstMs));
        samples += frame->nb_samples;
    }
    void OnAudioEnd() override { ++ends; }

    int stallFirstMs = 0;
    std::atomic<int> frames{0};
    std::atomic<int64_t> samples{0};
    std::atomic<int> ends{0};
};

class AudioRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/pellora-rec-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Starts at a known clock time so the span is the test's, not the thread's start-up.
    uint64_t StartSoon(CKXAudioRecorder& recorder, int aheadMs = 200)
    {
        recorder.SetStartTime(kxGetTimeMs() + aheadMs);
        EXPECT_TRUE(recorder.Record());
        while (recorder.GetStartTime() > kxGetTimeMs())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return recorder.GetStartTime();
    }

    static void SleepUntil(uint64_t ms)
    {
        while (kxGetTimeMs() < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    fs::path m_dir;
};

} // namespace

TEST_F(AudioRecorderTest, ThreeSecondsOfTheSineBecomeThreeSecondsOfOgg)
{
    const fs::path file = m_dir / "narration.ogg";
    CKXAudioRecorder recorder;
    CountingMeter meter;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kOpened);
    EXPECT_EQ(recorder.GetFileName(), file.string());
    recorder.SetInputMeter(&meter);
    const uint64_t start = StartSoon(recorder);
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kRecording);
    EXPECT_FALSE(recorder.Record()); // only once
    SleepUntil(start + 3000);
    EXPECT_TRUE(recorder.Stop());
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kOpened);
    recorder.Close();
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);
    EXPECT_EQ(recorder.GetStartTime(), 0u);

    EXPECT_NEAR(ProbedDuration(file), 3.0, 0.05);
    auto streams = mediatest::ProbeStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_name"], "vorbis");
    EXPECT_EQ(streams[0]["channels"], "2");

    const auto samples = Decode(file);
    const Tone tone = Measure(samples, 44100, 88200); // past the first buffer's latency
    EXPECT_NEAR(tone.rms, kAmplitude / std::sqrt(2.0), 400.0);
    EXPECT_NEAR(tone.frequency, 440.0, 3.0);

    // Every frame went past the meter, and its end once.
    EXPECT_NEAR(static_cast<double>(meter.samples) / 44100.0, 3.0, 0.05);
    EXPECT_EQ(meter.ends, 1);
}

TEST_F(AudioRecorderTest, APauseLeavesItsSecondOut)
{
    const fs::path file = m_dir / "paused.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1000);
    EXPECT_TRUE(recorder.Pause());
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kPaused);
    SleepUntil(start + 2000);
    EXPECT_TRUE(recorder.Resume());
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kRecording);
    SleepUntil(start + 3000);
    recorder.Close();
    EXPECT_NEAR(ProbedDuration(file), 2.0, 0.05);
}

TEST_F(AudioRecorderTest, StopWhilePausedCountsThePause)
{
    const fs::path file = m_dir / "stopped-paused.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1000);
    recorder.Pause();
    SleepUntil(start + 1500);
    recorder.Close();
    EXPECT_NEAR(ProbedDuration(file), 1.0, 0.05);
}

TEST_F(AudioRecorderTest, MonoOutputIsMixedDownFromAStereoStream)
{
    const fs::path file = m_dir / "mono.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(1), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1500);
    recorder.Close();
    EXPECT_NEAR(ProbedDuration(file), 1.5, 0.05);
    auto streams = mediatest::ProbeStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["channels"], "1");
    // The standard down-mix adds both sides at -3 dB: equal sides come out 3 dB louder.
    const Tone tone = Measure(Decode(file), 22050, 44100);
    EXPECT_NEAR(tone.rms, kAmplitude, 500.0);
    EXPECT_NEAR(tone.frequency, 440.0, 3.0);
}

TEST_F(AudioRecorderTest, StartTimeAheadStartsTenMillisecondsEarly)
{
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open((m_dir / "start.ogg").string(), OggSettings(2), -1, -1));
    const uint64_t target = kxGetTimeMs() + 500;
    recorder.SetStartTime(target);
    ASSERT_TRUE(recorder.Record());
    EXPECT_EQ(recorder.GetStartTime(), target); // not started yet
    SleepUntil(target + 50);
    const int64_t actual = static_cast<int64_t>(recorder.GetStartTime());
    EXPECT_NEAR(actual, static_cast<int64_t>(target) - 10, 4);

    // A start time already past starts at once.
    recorder.Close();
    ASSERT_TRUE(recorder.Open((m_dir / "start2.ogg").string(), OggSettings(2), -1, -1));
    const uint64_t before = kxGetTimeMs();
    recorder.SetStartTime(before - 1000);
    ASSERT_TRUE(recorder.Record());
    SleepUntil(before + 300);
    EXPECT_GE(recorder.GetStartTime(), before);
    EXPECT_LT(recorder.GetStartTime(), before + 300);
    recorder.Close();
}

TEST_F(AudioRecorderTest, AStalledConsumerNeitherBlocksTheDeviceNorHangsStop)
{
    // The recording thread is held for 2.5 s, longer than the ring holds: the device keeps
    // delivering, what has no room is dropped and silence stands in for it.
    const fs::path file = m_dir / "stalled.ogg";
    CKXAudioRecorder recorder;
    CountingMeter meter;
    meter.stallFirstMs = 2500;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    recorder.SetInputMeter(&meter);
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 3000);
    const auto before = std::chrono::steady_clock::now();
    recorder.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_NEAR(ProbedDuration(file), 3.0, 0.05);
    // What came before the stall is the sine; what had no room became silence.
    const auto samples = Decode(file);
    EXPECT_NEAR(Measure(samples, 4410, 22050).frequency, 440.0, 3.0);
    EXPECT_GE(SilentStretches(samples), 3);
}

TEST_F(AudioRecorderTest, ADeviceThatStopsDeliveringIsFilledWithSilenceInStepWithTime)
{
    const fs::path file = m_dir / "stall-device.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 500);
    g_devices->SetFeeding(false);
    SleepUntil(start + 3500);
    g_devices->SetFeeding(true);
    SleepUntil(start + 4500);
    const auto before = std::chrono::steady_clock::now();
    recorder.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_NEAR(ProbedDuration(file), 4.5, 0.05);
    const auto samples = Decode(file);
    EXPECT_NEAR(Measure(samples, 0, 17640).frequency, 440.0, 3.0);     // before the stall
    EXPECT_LT(Measure(samples, 44100, 88200).rms, 50.0);               // the stall
    // After it: the tone comes back where the device resumed, which a busy machine may delay.
    size_t resumed = 3 * 44100 + 22050;
    while (resumed + 4410 <= samples.size() && MeasureStretch(samples, resumed, 4410).rms < 50.0)
        resumed += 441;
    EXPECT_LT(resumed, size_t{44100 * 4 + 8820});
    EXPECT_NEAR(Measure(samples, resumed + 2205, 8820).frequency, 440.0, 3.0);
}

TEST_F(AudioRecorderTest, StopDuringAScheduledStartReturnsAtOnce)
{
    const fs::path file = m_dir / "never.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    recorder.SetStartTime(kxGetTimeMs() + 5000);
    ASSERT_TRUE(recorder.Record());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    recorder.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);
    EXPECT_TRUE(fs::exists(file)); // a finished, empty file
}

TEST_F(AudioRecorderTest, RecordNeedsAnOpenRecorder)
{
    CKXAudioRecorder recorder;
    EXPECT_FALSE(recorder.Record());
    EXPECT_TRUE(recorder.Stop()); // nothing to stop
    recorder.Close();
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);

    // A path the writer cannot create: Open fails and the writer's text is logged.
    mediatest::LogCapture log;
    EXPECT_FALSE(recorder.Open((m_dir / "missing" / "x.ogg").string(), OggSettings(2), -1, -1));
    EXPECT_FALSE(recorder.Record());
    EXPECT_FALSE(log.lines.empty());
}

TEST(AudioDevices, TheTestDevicesAreListed)
{
    auto& man = KXAudioDeviceMan::Get();
    const auto& inputs = man.GetInputDevices();
    ASSERT_FALSE(inputs.empty());
    bool sine = false;
    for (const auto& d : inputs) {
        // Software devices have no card and so no mixer: whole-device entries.
        EXPECT_EQ(d.sourceIndex, -1);
        EXPECT_EQ(d.sourceCount, 0);
        EXPECT_EQ(d.GetDisplayName(), d.deviceName);
        EXPECT_EQ(d.hostApiName, "ALSA");
        sine = sine || d.deviceName == "pellora_in";
    }
    EXPECT_TRUE(sine);
    EXPECT_FALSE(man.GetOutputDevices().empty());
    const auto& loopbacks = man.GetLoopbackDevices();
    ASSERT_EQ(loopbacks.size(), 1u);
    EXPECT_EQ(loopbacks[0].deviceName, "pellora_loopback");
    EXPECT_EQ(loopbacks[0].kind, 3);

    const int api = Pa_GetDefaultHostApi();
    const KXAudioDevice* def = man.GetInputDevice(api);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->deviceIndex, Pa_GetHostApiInfo(api)->defaultInputDevice);
    EXPECT_EQ(man.GetDefaultDevice(Pa_GetHostApiCount(), true), nullptr);
    EXPECT_EQ(man.GetDefaultDevice(-1, false), nullptr);
}

TEST(AudioDevices, DisplayNameNamesTheSourceOnlyWhenThereAreSeveral)
{
    KXAudioDevice usb;
    usb.deviceName = "USB Microphone";
    usb.sourceName = "Mic";
    usb.sourceCount = 1;
    EXPECT_EQ(usb.GetDisplayName(), "USB Microphone");
    KXAudioDevice onboard = usb;
    onboard.deviceName = "HDA Intel";
    onboard.sourceName = "Line";
    onboard.sourceCount = 3;
    EXPECT_EQ(onboard.GetDisplayName(), "Line (HDA Intel)");
}

TEST(AudioMixers, WithoutACardTheMixersAreCleanNoOps)
{
    for (bool input : {false, true}) {
        KXAudioMixer* mixer = KXAudioMixer::Get(input);
        ASSERT_NE(mixer, nullptr);
        EXPECT_FALSE(mixer->IsOpen());
        mixer->SetInputVolume(0.5f);
        mixer->SetOutputVolume(0.5f);
        EXPECT_EQ(mixer->GetInputVolume(), 0.0f);
        EXPECT_EQ(mixer->GetOutputVolume(), 0.0f);
        bool changed = true;
        EXPECT_FALSE(mixer->SelectInputSource(0, false, &changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(mixer->GetInputSource(), -1);
    }
    EXPECT_EQ(KXAudioMixer::Get(true)->GetInputDevice(), Pa_GetDefaultInputDevice());
}

// A card mixer with three recording sources, which this machine does not have.
class ThreeSourceMixer : public KXMixerControl
{
public:
    float GetOutputVolume() override { return 0.5f; }
    bool SetOutputVolume(float) override { return true; }
    float GetInputVolume() override { return 0.5f; }
    bool SetInputVolume(float) override { return true; }
    int GetInputSourceCount() override { return 3; }
    std::string GetInputSourceName(int) override { return "Mic"; }
    int GetInputSourceKind(int) override { return kxSourceMicrophone; }
    int SelectInputSource(int index, bool, bool* changed) override
    {
        if (changed)
            *changed = index != selected;
        selected = index;
        return 1;
    }
    int selected = 0;
};

TEST(AudioMixers, SourceSelectionStaysInsideTheMixersSources)
{
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    auto control = std::make_unique<ThreeSourceMixer>();
    ThreeSourceMixer* card = control.get();
    mixer->SetControl(std::move(control));
    EXPECT_TRUE(mixer->IsOpen());
    bool changed = false;
    EXPECT_TRUE(mixer->SelectInputSource(2, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(mixer->GetInputSource(), 2);
    for (int bad : {3, -1}) {
        changed = true;
        EXPECT_FALSE(mixer->SelectInputSource(bad, false, &changed)) << bad;
        EXPECT_FALSE(changed);
        EXPECT_EQ(mixer->GetInputSource(), 2);
        EXPECT_EQ(card->selected, 2);
    }
    EXPECT_TRUE(mixer->SelectInputSource(2, false, nullptr));
    mixer->SetControl(nullptr);
    EXPECT_EQ(mixer->GetInputSource(), -1);
}

TEST(AudioMixers, SampleRatesFollowTheTableOrder)
{
    const std::vector<int> table = {8000, 9600, 32000, 12000, 15000, 16000, 22050,
                                    24000, 32000, 44100, 48000, 88200, 96000, 192000};
    const std::vector<int> rates = KXAudioMixer::GetInputSampleRates(-1, 0);
    ASSERT_FALSE(rates.empty());
    EXPECT_NE(std::find(rates.begin(), rates.end(), 44100), rates.end());
    // The supported ones, in the table's order.
    size_t at = 0;
    for (int rate : rates) {
        while (at < table.size() && table[at] != rate)
            ++at;
        EXPECT_LT(at, table.size()) << rate;
        ++at;
    }
    EXPECT_EQ(KXAudioMixer::GetInputSampleRates(-1, 44100), rates); // already there
    if (std::find(rates.begin(), rates.end(), 8000) == rates.end()) {
        EXPECT_EQ(KXAudioMixer::GetInputSampleRates(-1, 8001), rates); // refused extra
    }
    EXPECT_TRUE(KXAudioMixer::GetInputSampleRates(Pa_GetDeviceCount() + 5, 0).empty());
    EXPECT_FALSE(KXAudioMixer::GetCommonSampleRates(-1, -1, 0).empty());
}
