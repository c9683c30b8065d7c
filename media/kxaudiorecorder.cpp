/*
 * Records sound from a PortAudio input device into the audio stream of a media file. Open prepares
 * the writer, and Record starts a thread that opens the device, allocates a ring of audio frames,
 * then takes filled slots out of it and encodes them. The PortAudio callback is the usual
 * producer: it copies or resamples each buffer into the ring and pads gaps with silence, so that
 * the file stays in step with the wall clock minus pauses. Stop adds the missing tail, marks the
 * last slot and joins the thread; Close does that too before it closes the file.
 */
#include "media/kxaudiorecorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <portaudio.h>
#include <wx/log.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

#include "media/kxaudiometer.h"
#include "media/kxdevicemanager.h"
#include "media/kxmediautils.h"
#include "media/kxmediawriter.h"

namespace {

// Planes the converter writes at once; more channels than this are not recorded.
constexpr int kMaxPlanes = 64;

// Seconds with a fraction, from av_gettime's microseconds: 1500000 gives 1.5. Start, pauses and
// lateness are all measured on this clock, while the device's buffers carry PortAudio's own clock;
// OnStream relates the two.
double WallClock()
{
    return static_cast<double>(av_gettime()) / 1000000.0;
}

// swr_free wants the address of a pointer and also releases the context's inner buffers, so a
// plain delete would not do. The address taken here is that of the parameter, a local copy.
struct SwrDeleter
{
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};

} // namespace

// Three kinds of thread meet here: the caller's, the recording thread running Entry, and
// PortAudio's callback thread. m_stateLock and m_producerLock are each taken before m_ringMutex
// when held together with it, never after; a new path has to keep that order or two threads can
// block each other.
class CKXAudioRecorderPrivate
{
public:
    explicit CKXAudioRecorderPrivate(uint64_t startTime) : m_startTime(startTime) {}
    ~CKXAudioRecorderPrivate() { Close(); }

    bool Open(const wxString& path, const KXMediaSettings& settings, int device, int inputSource);
    bool Record();
    bool Pause();
    bool Resume();
    bool Stop();
    void Close();
    int GetState();
    void SetStartTime(uint64_t ms) { m_startTime = ms; }
    uint64_t GetStartTime() { return m_startTime; }
    void SetInputMeter(CKXAudioInputMeter* meter) { m_meter = meter; }
    wxString GetFileName() { return m_writer.GetPath(); }

private:
    void Entry();
    bool PrepareStreamAndBuffers();
    void EndRecording();
    void ReleaseBuffers();
    void LogPreparing(const PaDeviceInfo* info, const PaStreamParameters& params) const;

    static int StreamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* user);
    int OnStream(const void* input, unsigned long frames, const PaStreamCallbackTimeInfo* time);
    // Zeroes up to count samples at the end of the slot; returns how many.
    int AppendSilence(AVFrame* slot, int64_t count) const;
    // Under the ring mutex; the slot at the write index goes to the consumer.
    void PublishLocked();
    // Places silence into the slots from the write index on, without waiting for room:
    // returns the samples placed. Producer lock and ring mutex held by the caller.
    int64_t FillSilenceLocked(int64_t samples, std::unique_lock<std::mutex>& ring);

    // Guards m_state, m_pauseStart and m_pausedSeconds. Not recursive, so a method that holds it
    // must not call Stop, Resume or Close, which lock it themselves.
    std::mutex m_stateLock;
    std::atomic<uint64_t> m_startTime;
    int m_state = CKXAudioRecorder::kClosed;
    // Not owned. The recording thread loads it once per use into a local, so a change between the
    // null test and the call does no harm, but the meter has to stay alive until a call already
    // begun has returned.
    std::atomic<CKXAudioInputMeter*> m_meter{nullptr};
    int m_deviceIndex = -1;
    int m_inputSource = -1;
    CKXMediaWriter m_writer;
    KXMediaSettings m_outputSettings;
    // Opened, started and closed by the recording thread alone; null whenever no stream is open.
    PaStream* m_stream = nullptr;
    // Length of the timeline accounted for so far, sound and silence together, under the ring
    // mutex. Wall clock minus m_streamStart minus pauses minus this value is how far the file lags
    // behind.
    double m_writtenSeconds = 0.0;
    // Sum of the finished pauses only; a pause still running is added by Resume.
    double m_pausedSeconds = 0.0;
    // Where on the input clock the next buffer should begin; -1 until the first buffer has come. A
    // buffer starting more than 10 ms later counts as a gap.
    double m_expectedInputTime = -1.0;
    double m_streamStart = -1.0; // -1 until the stream started
    // The input clock's reading at the timeline's start, once a buffer has come.
    std::optional<double> m_inputTimeBase;
    bool m_resync = false; // ring mutex: sound was dropped, the next buffer makes it up
    // Rate the device really runs at, which can differ from the output rate. Counts of input
    // frames are turned into seconds with this one, counts of silence with the output rate.
    double m_captureRate = 0.0;
    double m_pauseStart = 0.0;
    bool m_converting = false;
    std::unique_ptr<SwrContext, SwrDeleter> m_resampler;
    kxav::FramePtr m_encoderFrame;
    // Slots from m_readIndex on, m_filledCount of them, belong to the consumer; the one at
    // m_writeIndex belongs to whoever holds m_producerLock. That split lets both sides touch
    // sample data without holding the ring mutex.
    std::vector<kxav::FramePtr> m_ring;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    int m_filledCount = 0;
    std::mutex m_ringMutex;
    std::condition_variable m_ringCondition;
    // Held by whoever fills the slot at m_writeIndex: the callback, the stall fill in Entry, or
    // Stop. Without it two of them could append to the same slot.
    std::mutex m_producerLock;
    int m_slotCount = 0;
    int m_slotCapacity = 0;
    int m_planes = 1;
    // Bytes one sample position takes in one plane. Packed 16-bit stereo has one plane with 2 * 2
    // = 4 bytes; planar float stereo has two planes with 4 bytes each.
    int m_planeSampleBytes = 0;
    bool m_inputPlanar = false;
    bool m_opened = false;

    std::thread m_thread;
    // Consumer alive; Stop never waits for room a finished thread would have made.
    bool m_threadRunning = false;  // ring mutex
    bool m_ringReady = false;      // ring mutex: the thread prepared the ring
    bool m_stopRequested = false;  // ring mutex
};

// ---------------------------------------------------------------------------

bool CKXAudioRecorderPrivate::Open(const wxString& path, const KXMediaSettings& settings, int device, int inputSource)
{
    // Has to come before the lock, since Close takes m_stateLock itself. It also ends a running
    // recording and resets the start time to 0, so a start time is set after Open.
    Close();
    std::lock_guard lock(m_stateLock);
    m_deviceIndex = device;
    m_inputSource = inputSource;
    // An index out of range falls back to the default input device. PortAudio answers with a
    // negative value when there is none, which the next test catches.
    if (m_deviceIndex < 0 || m_deviceIndex >= Pa_GetDeviceCount())
        m_deviceIndex = Pa_GetDefaultInputDevice();
    if (m_deviceIndex < 0) {
        wxLogMessage("No audio device to record!");
        return false;
    }
    if (KXAudioMixer* mixer = KXAudioMixer::Get(true)) {
        if (mixer->GetInputDevice() != m_deviceIndex)
            mixer->SetInputDevice(m_deviceIndex);
        if (mixer->GetInputSource() != m_inputSource)
            mixer->SelectInputSource(m_inputSource, false, nullptr);
    }
    m_writer.SetSettings(settings);
    if (!m_writer.Open(path)) {
        wxLogMessage("%s", m_writer.GetLastError());
        return false;
    }
    if (!m_writer.HasAudio()) {
        wxLogMessage("Output file does not contain audio stream");
        return false;
    }
    // The writer's stream settings, not the requested ones, decide the format from here on: frames
    // have to match what the encoder was opened with.
    m_outputSettings = m_writer.GetStreamInfo();
    m_state = CKXAudioRecorder::kOpened;
    m_opened = true;
    return true;
}

bool CKXAudioRecorderPrivate::Record()
{
    if (!m_opened)
        return false;
    std::lock_guard lock(m_stateLock);
    if (m_state != CKXAudioRecorder::kOpened)
        return false;
    {
        // A thread just started has not yet moved the state on; joining it would wait
        // for a recording nobody can stop.
        std::lock_guard ring(m_ringMutex);
        if (m_threadRunning)
            return false;
    }
    // EndRecording clears m_threadRunning after its last use of m_stateLock, so this join cannot
    // wait for a thread that needs the lock held here. The join is also required because assigning
    // to a joinable std::thread ends the program.
    if (m_thread.joinable())
        m_thread.join(); // a finished earlier recording; its buffers go with ReleaseBuffers
    ReleaseBuffers();
    {
        // Set before the thread exists, so that a second Record or a Stop arriving before Entry
        // has run already sees a live consumer. A failed start takes m_threadRunning back.
        std::lock_guard ring(m_ringMutex);
        m_threadRunning = true;
        m_ringReady = false;
        m_stopRequested = false;
    }
    try {
        m_thread = std::thread([this] { Entry(); });
    } catch (const std::exception&) {
        std::lock_guard ring(m_ringMutex);
        m_threadRunning = false;
        wxLogMessage("Could not CREATE audio recording thread!");
        return false;
    }
    return true;
}

// Only a running recording changes state; in other states the call does nothing and still returns
// true. The stream keeps running during a pause and OnStream throws its buffers away.
bool CKXAudioRecorderPrivate::Pause()
{
    std::lock_guard lock(m_stateLock);
    if (m_state == CKXAudioRecorder::kRecording) {
        m_state = CKXAudioRecorder::kPaused;
        m_pauseStart = WallClock();
    }
    return true;
}

bool CKXAudioRecorderPrivate::Resume()
{
    std::lock_guard lock(m_stateLock);
    if (m_state == CKXAudioRecorder::kPaused) {
        m_state = CKXAudioRecorder::kRecording;
        // The length of the pause is taken off the timeline in OnStream, in the stall check and in
        // Stop; otherwise a pause of 5 s would come out as 5 s of silence.
        m_pausedSeconds += WallClock() - m_pauseStart;
    }
    return true;
}

int CKXAudioRecorderPrivate::GetState()
{
    std::lock_guard lock(m_stateLock);
    return m_state;
}

// ---------------------------------------------------------------------------

void CKXAudioRecorderPrivate::LogPreparing(const PaDeviceInfo* info, const PaStreamParameters& params) const
{
    wxLogMessage("Preparing to record audio from: %s. Channel: %d. Sample rate: %d. Sample Format: %0.0f",
                 info && info->name ? wxString::FromUTF8(info->name) : wxString(), params.channelCount,
                 static_cast<int>(std::lround(m_captureRate)), static_cast<double>(params.sampleFormat));
}

// Tries the device with the output format first, then with its own default rate, 16-bit samples
// and one or two channels. Whatever differs from the output format is left to the resampler. On
// failure the stream may still be open and some buffers allocated: EndRecording closes the stream,
// and ReleaseBuffers frees the rest before the next recording or in Close.
bool CKXAudioRecorderPrivate::PrepareStreamAndBuffers()
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(m_deviceIndex);
    KXMediaSettings stream(m_outputSettings);
    // Mono output is still captured in stereo. The channel counts then differ, so m_converting
    // becomes true and the resampler mixes down to one channel.
    if (stream.channels < 2) {
        stream.channels = 2;
        stream.channelLayout = AV_CH_LAYOUT_STEREO;
    }
    PaStreamParameters params{};
    params.device = m_deviceIndex;
    params.channelCount = stream.channels;
    params.sampleFormat = kxGetPaSampleFormat(stream.sampleFormat);
    params.suggestedLatency = info ? info->defaultLowInputLatency : 0.1;
    params.hostApiSpecificStreamInfo = nullptr;
    m_captureRate = stream.sampleRate;
    LogPreparing(info, params);
    PaError err = Pa_OpenStream(&m_stream, &params, nullptr, m_captureRate, paFramesPerBufferUnspecified, paNoFlag,
                                &StreamCallback, this);
    if (err != paNoError || !m_stream) {
        wxLogMessage("Failed to open audio stream to record. Error: %s. Retrying with default parameters",
                     wxString::FromUTF8(Pa_GetErrorText(err)));
        if (m_stream)
            Pa_CloseStream(m_stream);
        m_stream = nullptr;
        if (!info)
            return false;
        // At least one channel and at most two: a device with 8 inputs is opened with 2.
        stream.channels = std::max(1, std::min(info->maxInputChannels, 2));
        stream.sampleFormat = AV_SAMPLE_FMT_S16;
        m_captureRate = info->defaultSampleRate;
        stream.sampleRate = static_cast<int>(std::lround(m_captureRate));
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, stream.channels);
        stream.channelLayout = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
        params.channelCount = stream.channels;
        params.sampleFormat = paInt16;
        LogPreparing(info, params);
        err = Pa_OpenStream(&m_stream, &params, nullptr, m_captureRate, paFramesPerBufferUnspecified, paNoFlag,
                            &StreamCallback, this);
        if (err != paNoError || !m_stream) {
            wxLogMessage("Failed to open audio stream to record. Error: %s.", wxString::FromUTF8(Pa_GetErrorText(err)));
            m_stream = nullptr;
            return false;
        }
    }

    const auto outFormat = static_cast<AVSampleFormat>(m_outputSettings.sampleFormat);
    const auto inFormat = static_cast<AVSampleFormat>(stream.sampleFormat);
    const int outChannels = m_outputSettings.channels;
    // Any difference between captured and encoded format sends the sound through the resampler. A
    // 44100 Hz device for a 48000 Hz file is enough; with equal formats the callback copies bytes
    // straight into the slots.
    m_converting = stream.channels != outChannels || stream.sampleRate != m_outputSettings.sampleRate ||
                   stream.sampleFormat != m_outputSettings.sampleFormat ||
                   stream.channelLayout != m_outputSettings.channelLayout;
    AVChannelLayout outLayout{};
    if (m_outputSettings.channelLayout != 0)
        av_channel_layout_from_mask(&outLayout, m_outputSettings.channelLayout);
    else
        av_channel_layout_default(&outLayout, outChannels);
    const int frameSize = m_writer.GetAudioFrameSize();

    // Allocates room for capacity samples, then sets nb_samples to 0, because from here on that
    // field counts what has been filled in. The capacity itself is kept outside the frame, in
    // m_slotCapacity or the encoder's frame size.
    auto makeFrame = [&](int capacity) -> kxav::FramePtr {
        kxav::FramePtr frame = kxav::MakeFrame();
        if (!frame)
            return nullptr;
        av_channel_layout_copy(&frame->ch_layout, &outLayout);
        frame->sample_rate = m_outputSettings.sampleRate;
        if (kxAllocAudioFrameBuffer(frame.get(), outChannels, capacity, outFormat) != 0)
            return nullptr;
        // Put back after the allocation so that the frame ends up with exactly the encoder's
        // layout, whatever the helper left there. The uninit first releases a custom channel map
        // if there is one.
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_copy(&frame->ch_layout, &outLayout);
        frame->nb_samples = 0;
        return frame;
    };

    if (m_converting) {
        m_encoderFrame = makeFrame(frameSize);
        if (!m_encoderFrame) {
            wxLogMessage("CKXAudioRecorderPrivate: Cannot allocate memory for audio frame");
            return false;
        }
        AVChannelLayout inLayout{};
        if (stream.channelLayout != 0 && stream.channelLayout != static_cast<uint64_t>(-1))
            av_channel_layout_from_mask(&inLayout, stream.channelLayout);
        else
            av_channel_layout_default(&inLayout, stream.channels);
        SwrContext* swr = nullptr;
        const int ret = swr_alloc_set_opts2(&swr, &outLayout, outFormat, m_outputSettings.sampleRate, &inLayout,
                                            inFormat, stream.sampleRate, 0, nullptr);
        m_resampler.reset(swr);
        if (ret < 0 || !m_resampler || swr_init(m_resampler.get()) < 0) {
            m_resampler.reset();
            wxLogMessage("CKXAudioRecorderPrivate: Could not init audio resampler");
            return false;
        }
        // A slot per 40 ms of output (the fastest level meter's reading), filled across
        // buffers: one slot per device buffer would let a few short buffers fill the ring.
        m_slotCapacity = std::max(frameSize, m_outputSettings.sampleRate / 25);
    } else {
        // Without conversion one slot is exactly one encoder frame, so the consumer can hand it to
        // the writer without regrouping.
        m_slotCapacity = frameSize;
    }
    // Keeps the division on the next line from dividing by zero when the encoder reports no fixed
    // frame size.
    m_slotCapacity = std::max(1, m_slotCapacity);
    // About two million samples per channel in total, within 5 to 1000 slots. At 48000 Hz with
    // conversion and a frame size up to 1920, a slot holds 1920 samples; 2097152 / 1920 = 1092 is
    // cut to 1000 slots, or 40 s of sound before any is dropped.
    m_slotCount = std::clamp(2097152 / m_slotCapacity, 5, 1000);
    m_ring.clear();
    for (int i = 0; i < m_slotCount; ++i) {
        kxav::FramePtr slot = makeFrame(m_slotCapacity);
        if (!slot) {
            wxLogMessage("CKXAudioRecorderPrivate: Cannot allocate memory for audio frame");
            return false;
        }
        m_ring.push_back(std::move(slot));
    }
    m_planes = av_sample_fmt_is_planar(outFormat) ? outChannels : 1;
    m_planeSampleBytes = av_get_bytes_per_sample(outFormat) * (av_sample_fmt_is_planar(outFormat) ? 1 : outChannels);
    m_inputPlanar = av_sample_fmt_is_planar(inFormat) != 0;
    {
        std::lock_guard ring(m_ringMutex);
        m_expectedInputTime = -1.0;
        m_writeIndex = m_readIndex = m_filledCount = 0;
        m_writtenSeconds = 0.0;
        m_streamStart = -1.0;
        m_inputTimeBase.reset();
        m_resync = false;
    }
    {
        std::lock_guard state(m_stateLock);
        m_pausedSeconds = 0.0;
    }
    return true;
}

// ---------------------------------------------------------------------------

int CKXAudioRecorderPrivate::AppendSilence(AVFrame* slot, int64_t count) const
{
    // Limited by the room left in the slot, and a negative count places nothing. With a capacity
    // of 1920 and 1900 samples present, a request for 100 places 20 and returns 20, and the caller
    // carries the other 80 into the next slot.
    const int n = static_cast<int>(std::min<int64_t>(m_slotCapacity - slot->nb_samples, std::max<int64_t>(count, 0)));
    if (n <= 0)
        return 0;
    for (int p = 0; p < m_planes; ++p)
        std::memset(slot->extended_data[p] + static_cast<size_t>(slot->nb_samples) * m_planeSampleBytes, 0,
                    static_cast<size_t>(n) * m_planeSampleBytes);
    // Unsigned 8-bit silence sits at 128, not 0.
    const auto fmt = av_get_packed_sample_fmt(static_cast<AVSampleFormat>(m_outputSettings.sampleFormat));
    if (fmt == AV_SAMPLE_FMT_U8)
        for (int p = 0; p < m_planes; ++p)
            std::memset(slot->extended_data[p] + static_cast<size_t>(slot->nb_samples) * m_planeSampleBytes, 0x80,
                        static_cast<size_t>(n) * m_planeSampleBytes);
    slot->nb_samples += n;
    return n;
}

// Besides the ring mutex the caller holds m_producerLock, as the write index moves on to the next
// slot. It must not be called on a full ring, where the count would pass m_slotCount.
void CKXAudioRecorderPrivate::PublishLocked()
{
    ++m_filledCount;
    m_writeIndex = (m_writeIndex + 1) % m_slotCount;
    m_ringCondition.notify_all();
}

int64_t CKXAudioRecorderPrivate::FillSilenceLocked(int64_t samples, std::unique_lock<std::mutex>& /*ring*/)
{
    int64_t placed = 0;
    // For 72000 samples, empty slots of 1920 and enough room, this publishes 37 slots and leaves
    // 960 samples in the 38th, which stays unpublished.
    while (placed < samples && m_filledCount < m_slotCount) {
        AVFrame* slot = m_ring[m_writeIndex].get();
        placed += AppendSilence(slot, samples - placed);
        if (slot->nb_samples >= m_slotCapacity)
            PublishLocked();
        else
            break; // the rest of the slot is left for the next delivery
    }
    return placed;
}

int CKXAudioRecorderPrivate::StreamCallback(const void* input, void* /*output*/, unsigned long frames,
                                            const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags /*flags*/,
                                            void* user)
{
    return static_cast<CKXAudioRecorderPrivate*>(user)->OnStream(input, frames, time);
}

int CKXAudioRecorderPrivate::OnStream(const void* input, unsigned long frames, const PaStreamCallbackTimeInfo* time)
{
    double paused = 0.0;
    {
        // The state lock is let go before the producer lock is taken. Stop holds the producer lock
        // while it waits for room, and the recording thread needs the state lock on every round to
        // make that room.
        std::lock_guard state(m_stateLock);
        if (m_state == CKXAudioRecorder::kPaused)
            return paContinue; // the audio of a pause is dropped
        if (m_state != CKXAudioRecorder::kRecording)
            return paAbort;
        paused = m_pausedSeconds;
    }
    std::lock_guard producer(m_producerLock);
    const double rate = m_outputSettings.sampleRate;
    int64_t silence = 0;
    {
        std::lock_guard ring(m_ringMutex);
        // Checked again under the ring mutex: Stop may have run between the state check and here.
        // Nothing may be added behind its end mark.
        if (m_stopRequested)
            return paAbort;
        if (!m_ringReady)
            return paContinue;
        const double now = WallClock();
        const double adc = time ? time->inputBufferAdcTime : 0.0;
        // Each buffer tells where the input clock stood at the start. A callback that a
        // loaded machine runs late reads the wall clock late and tells a start too early,
        // which would make every later gap too long, so the latest telling holds.
        const double latency = time ? time->currentTime - adc : 0.0;
        // Input clock reading at the moment m_streamStart was taken. With adc 100.0, now 50.5,
        // latency 0.1 and a start at 50.0, the buffer was captured 0.4 s into the recording, so
        // the base is 99.6.
        const double base = adc - (now - latency - m_streamStart);
        if (!m_inputTimeBase) {
            m_inputTimeBase = base;
            // Silence written before the first buffer is already on the timeline, so the first
            // buffer is expected behind it rather than at the start.
            m_expectedInputTime = base + m_writtenSeconds;
        } else {
            m_inputTimeBase = std::max(*m_inputTimeBase, base);
        }
        // A gap on the input clock, or sound dropped for want of room, is made up with
        // silence up to where the timeline stands.
        if (m_resync || adc - m_expectedInputTime > 0.01) {
            // With adc 110.5, base 100.0, no pause and 10.0 s written, 0.5 s are missing: 24000
            // samples at 48000 Hz. After a pause adc jumps as well, but paused cancels the jump,
            // so only a real gap is filled. A negative result means the file is ahead, and nothing
            // is inserted.
            const int64_t missing = std::llround((adc - *m_inputTimeBase - paused - m_writtenSeconds) * rate);
            silence = std::max<int64_t>(missing, 0);
            m_resync = false;
        }
        const double step = static_cast<double>(frames) / m_captureRate + static_cast<double>(silence) / rate;
        // The next buffer is due where this one ends on the input clock; the silence
        // made up for a gap is not input time.
        m_expectedInputTime = adc + static_cast<double>(frames) / m_captureRate;
        // Counted in full before anything is stored; what finds no room is taken off again at the
        // end.
        m_writtenSeconds += step;
    }

    // Never waits for room: a full ring drops what is left, and the next delivery, the
    // stall fill or the tail at Stop put silence where it was.
    int64_t inputLeft = input ? static_cast<int64_t>(frames) : 0;
    int64_t silenceLeft = silence;
    if (!input)
        silenceLeft += static_cast<int64_t>(frames); // no data: keep time with silence
    // PortAudio passes interleaved sound as one block and non-interleaved sound as an array of
    // channel pointers. Both views are formed here, but m_inputPlanar decides which one is read.
    const auto* interleaved = static_cast<const uint8_t*>(input);
    const auto* const* planes = static_cast<const uint8_t* const*>(input);
    int64_t inputDone = 0;
    while (silenceLeft > 0 || inputLeft > 0) {
        {
            std::lock_guard ring(m_ringMutex);
            if (m_filledCount >= m_slotCount)
                break;
        }
        // The index can be read without the ring mutex because only a holder of m_producerLock
        // moves it while recording, and this method holds that lock. The ring was seen not full,
        // so the consumer does not touch this slot.
        AVFrame* slot = m_ring[m_writeIndex].get();
        bool publish = false;
        if (m_converting) {
            if (silenceLeft > 0 && slot->nb_samples < m_slotCapacity) {
                silenceLeft -= AppendSilence(slot, silenceLeft);
            } else if (inputLeft > 0 && slot->nb_samples < m_slotCapacity) {
                // Converted behind what the slot holds; what does not fit stays in the
                // resampler and comes out with the next buffer.
                uint8_t* out[kMaxPlanes] = {};
                for (int p = 0; p < m_planes && p < kMaxPlanes; ++p)
                    out[p] = slot->extended_data[p] + static_cast<size_t>(slot->nb_samples) * m_planeSampleBytes;
                const uint8_t* one[1] = {interleaved};
                const uint8_t** in = m_inputPlanar ? const_cast<const uint8_t**>(planes) : one;
                const int converted = swr_convert(m_resampler.get(), out, m_slotCapacity - slot->nb_samples, in,
                                                  static_cast<int>(inputLeft));
                slot->nb_samples += std::max(converted, 0);
                inputDone += inputLeft;
                inputLeft = 0;
            }
            publish = slot->nb_samples >= m_slotCapacity;
            if (!publish && silenceLeft == 0 && inputLeft == 0)
                break; // a partly filled slot waits for the next buffer
        } else {
            // Silence goes first because the gap lies before this buffer. If some of it is left
            // over, the slot is full, room is 0 and no input can slip in ahead of it.
            if (silenceLeft > 0)
                silenceLeft -= AppendSilence(slot, silenceLeft);
            const int room = m_slotCapacity - slot->nb_samples;
            const int n = static_cast<int>(std::min<int64_t>(room, inputLeft));
            if (n > 0) {
                const size_t at = static_cast<size_t>(slot->nb_samples) * m_planeSampleBytes;
                const size_t bytes = static_cast<size_t>(n) * m_planeSampleBytes;
                if (m_inputPlanar) {
                    for (int p = 0; p < m_planes; ++p)
                        std::memcpy(slot->extended_data[p] + at, planes[p] + inputDone * m_planeSampleBytes, bytes);
                } else {
                    std::memcpy(slot->extended_data[0] + at, interleaved + inputDone * m_planeSampleBytes, bytes);
                }
                slot->nb_samples += n;
                inputDone += n;
                inputLeft -= n;
            }
            publish = slot->nb_samples >= m_slotCapacity;
            if (!publish)
                break; // a partly filled slot waits for the next buffer
        }
        if (publish) {
            std::lock_guard ring(m_ringMutex);
            PublishLocked();
        }
    }
    if (silenceLeft > 0 || inputLeft > 0) {
        // Silence counts in output samples, input in captured frames, so each has its own rate:
        // 480 at 48000 Hz plus 441 at 44100 Hz make 0.02 s. With the time taken back and m_resync
        // set, the next buffer computes a gap of that length and fills it.
        const double dropped = static_cast<double>(silenceLeft) / rate + static_cast<double>(inputLeft) / m_captureRate;
        std::lock_guard ring(m_ringMutex);
        m_writtenSeconds -= dropped;
        m_resync = true;
    }
    return paContinue;
}

// ---------------------------------------------------------------------------

void CKXAudioRecorderPrivate::Entry()
{
    {
        std::lock_guard state(m_stateLock);
        m_state = CKXAudioRecorder::kRecording;
    }
    try {
        if (!PrepareStreamAndBuffers()) {
            EndRecording();
            return;
        }
        {
            std::unique_lock ring(m_ringMutex);
            // Start handshake: wake about 10 ms before the asked start, then start at once.
            const uint64_t start = m_startTime;
            const uint64_t now = kxGetTimeMs();
            // Written as a sum because the times are unsigned: start - now would wrap around for a
            // start in the past or a start of 0, both of which mean at once. A start 500 ms ahead
            // waits 490 ms, and Stop can cut the wait short.
            if (now + 20 < start) {
                const auto wait = std::chrono::milliseconds(static_cast<int64_t>(start - now) - 10);
                m_ringCondition.wait_for(ring, wait, [this] { return m_stopRequested; });
            }
            if (m_stopRequested) {
                ring.unlock();
                EndRecording();
                return;
            }
            // From here GetStartTime tells when recording really began, not the time asked for.
            m_startTime = kxGetTimeMs();
            m_streamStart = WallClock();
            // Set before Pa_StartStream, since the callback may run before that call returns, and
            // buffers that find the ring not ready are dropped.
            m_ringReady = true;
        }
        const PaError err = Pa_StartStream(m_stream);
        if (err != paNoError)
            throw static_cast<int>(err);

        const int frameSize = m_writer.GetAudioFrameSize();
        const double rate = m_outputSettings.sampleRate;
        for (;;) {
            int state = 0;
            double paused = 0.0;
            {
                std::lock_guard lock(m_stateLock);
                state = m_state;
                paused = m_pausedSeconds;
            }
            std::unique_lock ring(m_ringMutex);
            if (m_filledCount == 0) {
                // Reads m_writtenSeconds, so the ring mutex has to be held. It is evaluated a
                // second time after the lock was released and retaken, because a buffer may have
                // arrived in between.
                auto late = [&] { return WallClock() - m_streamStart - paused - m_writtenSeconds; };
                if (state == CKXAudioRecorder::kRecording && late() > 2.0) {
                    // The device delivers nothing: keep the file in step with time. Never
                    // wait for the producer lock here: Stop may hold it while it waits for
                    // this thread to make room.
                    ring.unlock();
                    std::unique_lock producer(m_producerLock, std::try_to_lock);
                    ring.lock();
                    if (!producer.owns_lock()) {
                        m_ringCondition.wait_for(ring, std::chrono::milliseconds(10));
                        continue;
                    }
                    const double behind = late();
                    if (m_filledCount == 0 && behind > 2.0 && !m_stopRequested) {
                        // Stays one second behind on purpose of the arithmetic: 2.5 s late at
                        // 48000 Hz gives 1.5 s, or 72000 samples. Sound that still arrives late
                        // then has a place on the timeline.
                        const int64_t want = std::llround((behind - 1.0) * rate);
                        const int64_t placed = FillSilenceLocked(want, ring);
                        m_writtenSeconds += static_cast<double>(placed) / rate;
                        // Moved along with the silence, so that when the device comes back its
                        // first buffer is not taken for a gap that has already been filled.
                        if (m_expectedInputTime >= 0.0)
                            m_expectedInputTime += static_cast<double>(placed) / rate;
                    }
                } else {
                    m_ringCondition.wait_for(ring, std::chrono::milliseconds(2000));
                }
                continue;
            }
            AVFrame* slot = m_ring[m_readIndex].get();
            ring.unlock();

            // The end mark set by Stop. The real format goes back in before the meter or the
            // encoder sees the frame.
            const bool last = slot->format == -1;
            if (last)
                slot->format = m_outputSettings.sampleFormat;
            if (CKXAudioInputMeter* meter = m_meter)
                meter->OnAudioFrame(slot);

            auto write = [this](AVFrame* frame) {
                // Frames leave without a timestamp, so the number of samples is all that places
                // sound in time here. That is why lost sound has to be replaced by silence of
                // equal length.
                frame->pts = AV_NOPTS_VALUE;
                if (!m_writer.WriteAudioData(frame))
                    wxLogMessage("CKXAudioRecorderPrivate: Error while encoding audio: %s", m_writer.GetLastError());
            };
            if (!m_converting) {
                if (slot->nb_samples > 0)
                    write(slot);
            } else {
                AVFrame* enc = m_encoderFrame.get();
                int used = 0;
                // Regroups slots into encoder frames. With slots of 1920 and frames of 1024, the
                // first slot writes one frame and carries 896 samples over; the second adds 128 to
                // complete a frame, writes another and carries 768.
                while (used < slot->nb_samples) {
                    const int n = std::min(frameSize - enc->nb_samples, slot->nb_samples - used);
                    for (int p = 0; p < m_planes; ++p)
                        std::memcpy(enc->extended_data[p] + static_cast<size_t>(enc->nb_samples) * m_planeSampleBytes,
                                    slot->extended_data[p] + static_cast<size_t>(used) * m_planeSampleBytes,
                                    static_cast<size_t>(n) * m_planeSampleBytes);
                    enc->nb_samples += n;
                    used += n;
                    if (enc->nb_samples >= frameSize) {
                        write(enc);
                        enc->nb_samples = 0;
                    }
                }
                // The last slot flushes a frame that is only partly filled; otherwise the end of
                // the recording would stay behind in m_encoderFrame.
                if (last && enc->nb_samples > 0) {
                    write(enc);
                    enc->nb_samples = 0;
                }
            }
            // Emptied before the slot is given back, because producers append at nb_samples. Once
            // m_filledCount drops, the slot may be written again.
            slot->nb_samples = 0;
            {
                std::lock_guard lock(m_ringMutex);
                m_readIndex = (m_readIndex + 1) % m_slotCount;
                --m_filledCount;
                m_ringCondition.notify_all();
            }
            if (last)
                break;
        }
    } catch (int code) {
        wxLogMessage("Error while recording audio: %d", code);
    } catch (...) {
        wxLogMessage("Error while recording audio!");
    }
    EndRecording();
}

void CKXAudioRecorderPrivate::EndRecording()
{
    if (m_stream) {
        // A callback that returned paAbort leaves the stream inactive but not stopped, so the
        // abort is still needed. An error code from the query is treated as not stopped as well.
        if (Pa_IsStreamStopped(m_stream) != 1) {
            const PaError err = Pa_AbortStream(m_stream);
            if (err != paNoError)
                wxLogMessage("CKXAudioRecorderPrivate: Pa_AbortStream: %d", err);
        }
        const PaError err = Pa_CloseStream(m_stream);
        if (err != paNoError)
            wxLogMessage("CKXAudioRecorderPrivate: Pa_CloseStream: %d", err);
        m_stream = nullptr;
    }
    // Comes after the stream is closed and on the thread that delivers the frames, so no
    // OnAudioFrame of this recording follows. It is also called when preparation failed and no
    // frame was ever delivered.
    if (CKXAudioInputMeter* meter = m_meter)
        meter->OnAudioEnd();
    {
        std::lock_guard state(m_stateLock);
        m_state = CKXAudioRecorder::kOpened;
    }
    // Last step: Stop may be waiting for room, and this tells it that no more will come.
    std::lock_guard ring(m_ringMutex);
    m_threadRunning = false;
    m_ringReady = false;
    m_ringCondition.notify_all();
}

// ---------------------------------------------------------------------------

bool CKXAudioRecorderPrivate::Stop()
{
    // Ends a running pause first, so that its length is in m_pausedSeconds and does not count as a
    // missing tail.
    Resume();
    double paused = 0.0;
    {
        std::lock_guard state(m_stateLock);
        m_state = CKXAudioRecorder::kStopping;
        paused = m_pausedSeconds;
    }
    if (!m_thread.joinable())
        return true;
    {
        // Keeps the callback out while the tail is written; one that waits here finds
        // m_stopRequested set afterwards and aborts.
        std::lock_guard producer(m_producerLock);
        std::unique_lock ring(m_ringMutex);
        m_stopRequested = true;
        m_ringCondition.notify_all();
        if (m_threadRunning && m_ringReady) {
            const double rate = m_outputSettings.sampleRate;
            const double gap = WallClock() - m_streamStart - paused - m_writtenSeconds;
            // With 0.1 s missing at 48000 Hz, tail is 4800. Given empty slots of 1920, two full
            // ones are published and the third carries 960 samples and the end mark. With no gap,
            // the slot in progress is marked as it is, even if empty.
            int64_t tail = gap > 0.0 ? static_cast<int64_t>(gap * rate) : 0;
            m_writtenSeconds += static_cast<double>(tail) / rate;
            if (m_expectedInputTime >= 0.0)
                m_expectedInputTime += static_cast<double>(tail) / rate;
            for (;;) {
                // Room comes from the consumer; a consumer that is gone makes none.
                while (m_filledCount >= m_slotCount && m_threadRunning)
                    m_ringCondition.wait_for(ring, std::chrono::milliseconds(100));
                if (!m_threadRunning)
                    break;
                AVFrame* slot = m_ring[m_writeIndex].get();
                tail -= AppendSilence(slot, tail);
                if (tail <= 0) {
                    slot->format = -1; // the end mark
                    PublishLocked();
                    break;
                }
                PublishLocked();
            }
        }
    }
    m_thread.join();
    return true;
}

// Only for a time when no consumer runs and the stream is closed: Record calls it after its join,
// Close after Stop. Frames are freed without the ring mutex on that condition.
void CKXAudioRecorderPrivate::ReleaseBuffers()
{
    if (m_encoderFrame)
        kxFreeAudioFrameBuffer(m_encoderFrame.get());
    m_encoderFrame.reset();
    for (auto& slot : m_ring)
        if (slot) {
            // An end mark the consumer never reached is undone, so that the frame is freed with
            // the format it was allocated with.
            if (slot->format == -1)
                slot->format = m_outputSettings.sampleFormat;
            kxFreeAudioFrameBuffer(slot.get());
        }
    m_ring.clear();
    m_resampler.reset();
    std::lock_guard ring(m_ringMutex);
    m_writeIndex = m_readIndex = m_filledCount = 0;
    m_slotCount = 0;
}

void CKXAudioRecorderPrivate::Close()
{
    // Joins the recording thread before the writer is closed, as that thread writes to it until
    // its end.
    Stop();
    std::lock_guard state(m_stateLock);
    if (m_writer.IsOpen())
        m_writer.Close();
    m_state = CKXAudioRecorder::kClosed;
    m_startTime = 0;
    ReleaseBuffers();
    m_opened = false;
}

// ---------------------------------------------------------------------------

CKXAudioRecorder::CKXAudioRecorder(uint64_t startTime) : m_private(std::make_unique<CKXAudioRecorderPrivate>(startTime))
{
}

// Defined here, where the private class is complete, as the smart pointer needs. Destroying the
// recorder closes it, which waits for the thread and finishes the file.
CKXAudioRecorder::~CKXAudioRecorder() = default;

bool CKXAudioRecorder::Open(const wxString& path, const KXMediaSettings& settings, int device, int inputSource)
{
    return m_private->Open(path, settings, device, inputSource);
}

// True means only that the thread was started. A device that cannot be opened shows up later, in
// the log and in the state returning to opened.
bool CKXAudioRecorder::Record()
{
    return m_private->Record();
}

bool CKXAudioRecorder::Pause()
{
    return m_private->Pause();
}

bool CKXAudioRecorder::Resume()
{
    return m_private->Resume();
}

// Blocks until what is in the ring has been encoded and the thread has ended.
bool CKXAudioRecorder::Stop()
{
    return m_private->Stop();
}

void CKXAudioRecorder::Close()
{
    m_private->Close();
}

int CKXAudioRecorder::GetState()
{
    return m_private->GetState();
}

// Takes effect up to the moment the recording thread reads it, just before the start; it is
// compared with kxGetTimeMs, so it has to be on that clock.
void CKXAudioRecorder::SetStartTime(uint64_t ms)
{
    m_private->SetStartTime(ms);
}

uint64_t CKXAudioRecorder::GetStartTime()
{
    return m_private->GetStartTime();
}

void CKXAudioRecorder::SetInputMeter(CKXAudioInputMeter* meter)
{
    m_private->SetInputMeter(meter);
}

wxString CKXAudioRecorder::GetFileName()
{
    return m_private->GetFileName();
}
