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

double Rms(const std::vector<int16_t>& samples, size_t first, size_t count)
{
    if (first + count > samples.size() || count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = first; i < first + count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// The level is the median of 100 ms readings, the pitch comes from the median distance
// between rising zero crossings: a loaded machine may let the feeding thread miss a period
// now and then, and the jump in the sine it leaves must not count as a change of pitch.
Tone Measure(const std::vector<int16_t>& samples, size_t first, size_t count)
{
    std::vector<double> rms, periods;
    for (size_t at = first; at + 4410 <= first + count; at += 4410)
        rms.push_back(Rms(samples, at, 4410));
    double lastCrossing = -1.0;
    for (size_t i = first + 1; i < first + count && i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double crossing = static_cast<double>(i - 1) +
                                    -samples[i - 1] / static_cast<double>(samples[i] - samples[i - 1]);
            if (lastCrossing >= 0.0)
                periods.push_back(crossing - lastCrossing);
            lastCrossing = crossing;
        }
    }
    Tone tone;
    if (rms.empty() || periods.empty())
        return tone;
    std::nth_element(rms.begin(), rms.begin() + rms.size() / 2, rms.end());
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    tone.rms = rms[rms.size() / 2];
    tone.frequency = 44100.0 / periods[periods.size() / 2];
    return tone;
}

// 100 ms stretches that are silent.
int SilentStretches(const std::vector<int16_t>& samples)
{
    int silent = 0;
    for (size_t at = 0; at + 4410 <= samples.size(); at += 4410)
        silent += Rms(samples, at, 4410) < 50.0 ? 1 : 0;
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

// Polls the condition until it holds; false after 20 s, so a missing event fails the test
// instead of hanging it.
template <class Condition>
bool WaitFor(Condition&& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The clock just before and just after a call: the recorder read its own clock in between,
// however late a loaded machine ran the call.
struct Moment
{
    uint64_t before = 0;
    uint64_t after = 0;
};

template <class Call>
Moment At(Call&& call)
{
    Moment moment;
    moment.before = kxGetTimeMs();
    call();
    moment.after = kxGetTimeMs();
    return moment;
}

// The file lasts between lowMs and highMs, give or take an encoder frame.
void ExpectDuration(const fs::path& file, int64_t lowMs, int64_t highMs)
{
    const double duration = ProbedDuration(file);
    EXPECT_GE(duration, static_cast<double>(lowMs) / 1000.0 - 0.05);
    EXPECT_LE(duration, static_cast<double>(highMs) / 1000.0 + 0.05);
}

int64_t Since(uint64_t start, uint64_t ms)
{
    return static_cast<int64_t>(ms) - static_cast<int64_t>(start);
}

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

    // Asks for a start shortly ahead and returns the clock reading the recording started at,
    // once its first sound has reached the meter: a recording thread that a loaded machine
    // wakes late starts late, and the spans of the test count from there.
    uint64_t StartSoon(CKXAudioRecorder& recorder, CountingMeter& meter)
    {
        recorder.SetInputMeter(&meter);
        recorder.SetStartTime(kxGetTimeMs() + 200);
        EXPECT_TRUE(recorder.Record());
        EXPECT_TRUE(WaitFor([&] { return meter.frames > 0; }));
        return recorder.GetStartTime();
    }
    uint64_t StartSoon(CKXAudioRecorder& recorder) { return StartSoon(recorder, m_meter); }

    static void SleepUntil(uint64_t ms)
    {
        while (kxGetTimeMs() < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    fs::path m_dir;
    CountingMeter m_meter;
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
    const uint64_t start = StartSoon(recorder, meter);
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kRecording);
    EXPECT_FALSE(recorder.Record()); // only once
    SleepUntil(start + 3000);
    const Moment stop = At([&] { EXPECT_TRUE(recorder.Stop()); });
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kOpened);
    recorder.Close();
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);
    EXPECT_EQ(recorder.GetStartTime(), 0u);

    ExpectDuration(file, Since(start, stop.before), Since(start, stop.after));
    auto streams = mediatest::ProbeStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_name"], "vorbis");
    EXPECT_EQ(streams[0]["channels"], "2");

    const auto samples = Decode(file);
    const Tone tone = Measure(samples, 44100, 88200); // past the first buffer's latency
    EXPECT_NEAR(tone.rms, kAmplitude / std::sqrt(2.0), 400.0);
    EXPECT_NEAR(tone.frequency, 440.0, 3.0);

    // Every frame went past the meter, and its end once.
    EXPECT_NEAR(static_cast<double>(meter.samples) / 44100.0, ProbedDuration(file), 0.05);
    EXPECT_EQ(meter.ends, 1);
}

TEST_F(AudioRecorderTest, APauseLeavesItsSecondOut)
{
    const fs::path file = m_dir / "paused.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1000);
    const Moment pause = At([&] { EXPECT_TRUE(recorder.Pause()); });
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kPaused);
    SleepUntil(pause.after + 1000);
    const Moment resume = At([&] { EXPECT_TRUE(recorder.Resume()); });
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kRecording);
    SleepUntil(resume.after + 1000);
    const Moment close = At([&] { recorder.Close(); });
    ExpectDuration(file, Since(start, close.before) - Since(pause.before, resume.after),
                   Since(start, close.after) - Since(pause.after, resume.before));
}

TEST_F(AudioRecorderTest, StopWhilePausedCountsThePause)
{
    const fs::path file = m_dir / "stopped-paused.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1000);
    const Moment pause = At([&] { recorder.Pause(); });
    SleepUntil(pause.after + 500);
    recorder.Close();
    ExpectDuration(file, Since(start, pause.before), Since(start, pause.after));
}

TEST_F(AudioRecorderTest, MonoOutputIsMixedDownFromAStereoStream)
{
    const fs::path file = m_dir / "mono.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(1), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 1500);
    const Moment close = At([&] { recorder.Close(); });
    ExpectDuration(file, Since(start, close.before), Since(start, close.after));
    auto streams = mediatest::ProbeStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["channels"], "1");
    // The standard down-mix adds both sides at -3 dB: equal sides come out 3 dB louder.
    const Tone tone = Measure(Decode(file), 22050, 44100);
    EXPECT_NEAR(tone.rms, kAmplitude, 500.0);
    EXPECT_NEAR(tone.frequency, 440.0, 3.0);
}

TEST_F(AudioRecorderTest, AStartTimeAheadIsKeptToWithinTenMilliseconds)
{
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open((m_dir / "start.ogg").string(), OggSettings(2), -1, -1));
    recorder.SetInputMeter(&m_meter);
    const uint64_t target = kxGetTimeMs() + 500;
    recorder.SetStartTime(target);
    ASSERT_TRUE(recorder.Record());
    ASSERT_TRUE(WaitFor([&] { return m_meter.frames > 0; }));
    // Woken ten milliseconds ahead so the stream is running at the time asked; a loaded
    // machine may wake it later, never earlier.
    EXPECT_GE(recorder.GetStartTime(), target - 14);
    EXPECT_LE(recorder.GetStartTime(), kxGetTimeMs());

    // A start time already past starts at once, with the clock of that moment.
    recorder.Close();
    CountingMeter meter;
    ASSERT_TRUE(recorder.Open((m_dir / "start2.ogg").string(), OggSettings(2), -1, -1));
    recorder.SetInputMeter(&meter);
    const uint64_t before = kxGetTimeMs();
    recorder.SetStartTime(before - 1000);
    ASSERT_TRUE(recorder.Record());
    ASSERT_TRUE(WaitFor([&] { return meter.frames > 0; }));
    EXPECT_GE(recorder.GetStartTime(), before);
    EXPECT_LE(recorder.GetStartTime(), kxGetTimeMs());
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
    const uint64_t start = StartSoon(recorder, meter);
    SleepUntil(start + 3000);
    const Moment close = At([&] { recorder.Close(); });
    EXPECT_LT(close.after - close.before, 2000u);
    ExpectDuration(file, Since(start, close.before), Since(start, close.after));
    // What came before the stall is the sine; what had no room became silence.
    const auto samples = Decode(file);
    EXPECT_NEAR(Measure(samples, 4410, 22050).frequency, 440.0, 3.0);
    EXPECT_GE(SilentStretches(samples), 3);
}

TEST_F(AudioRecorderTest, AConvertedRecordingRidesOutAShortConsumerStall)
{
    // Mono output from the stereo stream goes through the resampler. A recording thread
    // held up for 600 ms (a slow encoder, a busy disk) must cost no sound: the ring has to
    // hold far more than a few device buffers, as the device keeps only milliseconds.
    const fs::path file = m_dir / "stalled-mono.ogg";
    CKXAudioRecorder recorder;
    CountingMeter meter;
    meter.stallFirstMs = 600;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(1), -1, -1));
    const uint64_t start = StartSoon(recorder, meter);
    SleepUntil(start + 2000);
    const Moment close = At([&] { recorder.Close(); });
    ExpectDuration(file, Since(start, close.before), Since(start, close.after));
    const auto samples = Decode(file);
    EXPECT_EQ(SilentStretches(samples), 0);
    EXPECT_NEAR(Measure(samples, 4410, 35280).frequency, 440.0, 3.0);
}

TEST_F(AudioRecorderTest, ADeviceThatStopsDeliveringIsFilledWithSilenceInStepWithTime)
{
    const fs::path file = m_dir / "stall-device.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    const uint64_t start = StartSoon(recorder);
    SleepUntil(start + 500);
    const Moment off = At([] { g_devices->SetFeeding(false); });
    SleepUntil(off.after + 3000);
    const Moment on = At([] { g_devices->SetFeeding(true); });
    SleepUntil(on.after + 1000);
    const Moment close = At([&] { recorder.Close(); });
    EXPECT_LT(close.after - close.before, 2000u);
    ExpectDuration(file, Since(start, close.before), Since(start, close.after));
    const auto samples = Decode(file);
    const auto at = [](int64_t ms) { return static_cast<size_t>(std::max<int64_t>(ms, 0) * 441 / 10); };
    EXPECT_NEAR(Measure(samples, 0, 17640).frequency, 440.0, 3.0); // before the stall
    // The stall, half a second in from either end (the device's buffer still plays out).
    const size_t stallFrom = at(Since(start, off.after) + 500);
    EXPECT_LT(Measure(samples, stallFrom, at(Since(start, on.before) - 500) - stallFrom).rms, 50.0);
    // After it: the tone comes back where the device resumed, which a busy machine may delay.
    size_t resumed = at(Since(start, on.before));
    while (resumed + 4410 <= samples.size() && Rms(samples, resumed, 4410) < 50.0)
        resumed += 441;
    EXPECT_LT(resumed, at(Since(start, on.after) + 700));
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

TEST_F(AudioRecorderTest, ARecordRightAfterAnotherIsRefusedBeforeItsThreadHasBegun)
{
    // Asked at once, before the first recording's thread has marked the recording begun:
    // the second call must not wait for that thread, which only a Stop would end.
    const fs::path file = m_dir / "twice.ogg";
    CKXAudioRecorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), OggSettings(2), -1, -1));
    recorder.SetStartTime(kxGetTimeMs() + 5000);
    ASSERT_TRUE(recorder.Record());
    EXPECT_FALSE(recorder.Record());
    recorder.Close();
    EXPECT_EQ(recorder.GetState(), CKXAudioRecorder::kClosed);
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
