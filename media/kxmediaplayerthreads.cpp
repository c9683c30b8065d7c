#include "media/kxmediaplayerthreads.h"

#include <algorithm>
#include <cmath>

#include <wx/log.h>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "media/kxmediautils.h"

namespace {

constexpr int kWaitMs = 50;
// Pictures this late are dropped without a surface call.
constexpr double kSkipLateMs = 3000.0;
constexpr int kWritePiece = 1024;

} // namespace

// --- base -----------------------------------------------------------------------------

bool CKXPlayerThread2::TestDestroy()
{
    // Blocks here while paused; its own answer only concerns wxThread::Delete.
    wxThread::TestDestroy();
    return m_player->StopRequested();
}

bool CKXPlayerThread2::WaitForStartTick()
{
    uint64_t tick = 0;
    {
        wxCriticalSectionLocker lock(m_player->m_lock);
        tick = m_player->m_startTick;
    }
    for (uint64_t now = kxGetTimeMs(); now < tick; now = kxGetTimeMs()) {
        wxMilliSleep(static_cast<unsigned long>(std::min<uint64_t>(tick - now, kWaitMs)));
        if (TestDestroy())
            return false;
    }
    return true;
}

bool CKXPlayerThread2::SleepUntil(double& due, const std::atomic<double>* shift, double* shifted)
{
    for (;;) {
        // Time spent paused meanwhile moves the due time with it.
        if (shift && shifted) {
            const double s = shift->load();
            due += s - *shifted;
            *shifted = s;
        }
        const double remaining = due - kxGetAVTimeMs();
        if (remaining <= 0.0)
            return true;
        if (remaining > kWaitMs) {
            wxMilliSleep(kWaitMs);
        } else {
            const auto ms = static_cast<unsigned long>(std::lround(remaining));
            if (ms > 0)
                wxMilliSleep(ms);
            return !TestDestroy();
        }
        if (TestDestroy())
            return false;
    }
}

void CKXPlayerThread2::ResetQueue()
{
    // Slots are made on first use, one by one, at the size the producer needs.
    wxMutexLocker lock(m_queue.mutex);
    m_queue.readIndex = m_queue.writeIndex = m_queue.count = 0;
    m_queue.held = -1;
    m_queue.producerEnded = false;
    m_queue.consumerEnded = false;
}

int CKXPlayerThread2::ReadNotingGeneration(CKXMediaSource* source, int (CKXMediaSource::*read)(),
                                           unsigned& generation)
{
    wxMutexLocker readLock(m_player->m_readLock);
    const int r = (source->*read)();
    wxMutexLocker lock(m_queue.mutex);
    generation = m_queue.generation;
    return r;
}

void CKXPlayerThread2::PublishSlot(unsigned generation)
{
    wxMutexLocker lock(m_queue.mutex);
    // A frame decoded before a seek belongs to the old position: it is not played.
    if (m_queue.generation == generation) {
        ++m_queue.count;
        m_queue.writeIndex = (m_queue.writeIndex + 1) % CKXMediaPlayer::kQueueSize;
    }
    m_queue.condition.Broadcast();
}

void CKXPlayerThread2::ReleaseSlot(unsigned generation)
{
    wxMutexLocker lock(m_queue.mutex);
    // A seek meanwhile emptied the queue: the slot is no longer counted.
    m_queue.held = -1;
    if (m_queue.count > 0 && m_queue.generation == generation) {
        --m_queue.count;
        m_queue.readIndex = (m_queue.readIndex + 1) % CKXMediaPlayer::kQueueSize;
    }
    m_queue.condition.Broadcast();
}

void CKXPlayerThread2::Leave(bool endOfMedia)
{
    {
        wxMutexLocker lock(m_queue.mutex);
        if (m_producer)
            m_queue.producerEnded = true;
        else
            m_queue.consumerEnded = true;
        OnLeave();
        m_queue.condition.Broadcast();
    }
    if (endOfMedia)
        m_player->EndOfMedia(this);
    else
        m_player->ThreadStopped(this);
}

// --- video decode ---------------------------------------------------------------------

CKXVideoDecodeThread::CKXVideoDecodeThread(CKXMediaPlayer* player) : CKXPlayerThread2(player, player->m_video, true)
{
    ResetQueue();
}

wxThread::ExitCode CKXVideoDecodeThread::Entry()
{
    CKXMediaPlayer::FrameQueue& q = m_player->m_video;
    CKXMediaSource* source = m_player->GetSource();
    while (!TestDestroy()) {
        int index = 0;
        unsigned generation = 0;
        bool consumerGone = false;
        {
            wxMutexLocker lock(q.mutex);
            if (q.count >= CKXMediaPlayer::kQueueSize || q.writeIndex == q.held) {
                // Nobody takes pictures any more (a start that failed part way).
                consumerGone = q.consumerEnded;
                if (!consumerGone) {
                    q.condition.WaitTimeout(kWaitMs);
                    continue;
                }
            } else {
                index = q.writeIndex;
            }
        }
        // Leave takes the queue lock and then the player's, so never under the queue lock.
        if (consumerGone) {
            Leave(true);
            return nullptr;
        }
        const int r = ReadNotingGeneration(source, &CKXMediaSource::ReadVideoData, generation);
        if (r == 0)
            continue;
        if (r < 0) {
            Leave(true);
            return nullptr;
        }
        const AVFrame* in = source->GetVideoFrame();
        if (!in || in->width <= 0 || in->height <= 0)
            continue;

        // The slot belongs to this thread while it is outside the count.
        AVFrame*& slot = q.slots[static_cast<size_t>(index)];
        if (m_width && (in->width != m_width || in->height != m_height))
            wxLogVerbose("Input video frame size changed to: %d x %d", in->width, in->height);
        m_width = in->width;
        m_height = in->height;
        if (slot && (slot->width != in->width || slot->height != in->height))
            av_frame_free(&slot);
        if (!slot) {
            slot = av_frame_alloc();
            if (slot) {
                slot->format = AV_PIX_FMT_BGRA;
                slot->width = in->width;
                slot->height = in->height;
                // Alignment 1: rows packed, stride 4 x width, as surfaces read them.
                if (av_frame_get_buffer(slot, 1) < 0)
                    av_frame_free(&slot);
            }
            if (!slot)
                continue;
        }
        m_converter.reset(sws_getCachedContext(m_converter.release(), in->width, in->height,
                                               static_cast<AVPixelFormat>(in->format), in->width, in->height,
                                               AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (m_converter)
            sws_scale(m_converter.get(), in->data, in->linesize, 0, in->height, slot->data, slot->linesize);
        else
            wxLogMessage("Failed to create video frame converter");
        q.times[static_cast<size_t>(index)] = source->GetVideoPosition();
        slot->pts = std::llround(q.times[static_cast<size_t>(index)]);
        PublishSlot(generation);
    }
    Leave(false);
    return nullptr;
}

// --- video play -----------------------------------------------------------------------

wxThreadError CKXPlayThread::Pause()
{
    {
        wxMutexLocker lock(m_queue.mutex);
        m_pauseStart = kxGetAVTimeMs();
        m_paused = true;
    }
    return wxThread::Pause();
}

wxThreadError CKXPlayThread::Resume()
{
    {
        wxMutexLocker lock(m_queue.mutex);
        OnResume(kxGetAVTimeMs() - m_pauseStart);
        m_paused = false;
    }
    return wxThread::Resume();
}

void CKXVideoPlayThread::OnResume(double paused)
{
    // The schedule and the clock go on from where they stood.
    m_pauseShift = m_pauseShift.load() + paused;
    if (m_clockBaseTime >= 0.0)
        m_clockBaseTime += paused;
}

double CKXVideoPlayThread::GetClock() const
{
    if (!m_paused && m_clockBaseTime >= 0.0)
        return m_clockBase + (kxGetAVTimeMs() - m_clockBaseTime);
    return m_clockBase;
}

void CKXVideoPlayThread::ResetClock(const double* position)
{
    m_lastPictureTime = DBL_MAX;
    if (position) {
        m_clockBase = *position;
        m_clockBaseTime = -1.0;
    }
}

wxThread::ExitCode CKXVideoPlayThread::Entry()
{
    if (TestDestroy() || !WaitForStartTick()) {
        Leave(false);
        return nullptr;
    }
    CKXMediaPlayer::FrameQueue& q = m_player->m_video;
    double shifted = m_pauseShift.load();
    m_frameTimer = kxGetAVTimeMs();
    {
        wxMutexLocker lock(q.mutex);
        m_clockBaseTime = m_frameTimer;
    }
    while (!TestDestroy()) {
        // Pause time is added here, by the one thread that moves the schedule.
        if (const double s = m_pauseShift.load(); s != shifted) {
            m_frameTimer += s - shifted;
            shifted = s;
        }
        AVFrame* picture = nullptr;
        double pictureTime = 0.0;
        double delay = 0.0;
        unsigned generation = 0;
        {
            wxMutexLocker lock(q.mutex);
            if (q.count == 0) {
                if (q.producerEnded) {
                    m_clockBaseTime = -1.0;
                    break;
                }
                q.condition.WaitTimeout(kWaitMs);
                continue;
            }
            picture = q.slots[static_cast<size_t>(q.readIndex)];
            q.held = q.readIndex;
            pictureTime = q.times[static_cast<size_t>(q.readIndex)];
            generation = q.generation;
            m_clockBase = pictureTime;
            m_clockBaseTime = kxGetAVTimeMs();
            // A seek clears the last picture time (ResetClock), under this mutex.
            delay = pictureTime - m_lastPictureTime;
            if (!(delay > 0.0) || delay >= 1000000.0)
                delay = m_lastDelay;
            m_lastDelay = delay;
            m_lastPictureTime = pictureTime;
        }

        const double diff = pictureTime - m_player->GetMasterClock();
        const double threshold = delay > 10.0 ? delay : 10.0;
        if (std::fabs(diff) < 10000.0) {
            if (diff <= -threshold)
                delay = 0.0;
            else if (diff >= threshold)
                delay = 2.0 * delay;
        }
        m_frameTimer += delay;

        if (m_frameTimer - kxGetAVTimeMs() > -kSkipLateMs) {
            m_player->ShowPicture(picture);
            if (!SleepUntil(m_frameTimer, &m_pauseShift, &shifted)) {
                Leave(false);
                return nullptr;
            }
            m_player->SwapSurface();
        }
        ReleaseSlot(generation);
    }
    if (TestDestroy())
        Leave(false);
    else
        Leave(true);
    return nullptr;
}

// --- audio decode ---------------------------------------------------------------------

CKXAudioDecodeThread::CKXAudioDecodeThread(CKXMediaPlayer* player) : CKXPlayerThread2(player, player->m_audio, true)
{
    ResetQueue();
    KXMediaSettings settings;
    player->m_source->GetStreamInfo(settings, false);
    m_outRate = settings.sampleRate;
    m_outFormat = static_cast<AVSampleFormat>(settings.sampleFormat);
    if (settings.channelLayout == 0 ||
        av_channel_layout_from_mask(&m_outLayout, settings.channelLayout) < 0)
        av_channel_layout_default(&m_outLayout, std::max(1, settings.channels));
}

CKXAudioDecodeThread::~CKXAudioDecodeThread()
{
    av_channel_layout_uninit(&m_outLayout);
    av_channel_layout_uninit(&m_inLayout);
}

void CKXAudioDecodeThread::SetOutput(int sampleRate, int channels, AVSampleFormat format)
{
    m_outRate = sampleRate;
    m_outFormat = format;
    SetOutputChannels(channels);
}

void CKXAudioDecodeThread::SetOutputChannels(int channels)
{
    av_channel_layout_uninit(&m_outLayout);
    av_channel_layout_default(&m_outLayout, channels);
}

wxThread::ExitCode CKXAudioDecodeThread::Entry()
{
    CKXMediaPlayer::FrameQueue& q = m_player->m_audio;
    CKXMediaSource* source = m_player->GetSource();
    const int channels = m_outLayout.nb_channels;
    const int capacity = channels * std::max(1, av_get_bytes_per_sample(m_outFormat)) * std::max(1, m_outRate);
    while (!TestDestroy()) {
        int index = 0;
        unsigned generation = 0;
        {
            wxMutexLocker lock(q.mutex);
            if (q.count >= CKXMediaPlayer::kQueueSize || q.writeIndex == q.held) {
                // Without output (no device, a stream that failed) nobody empties the queue:
                // the sound has nowhere to go, so this side ends and playback can end.
                if (q.consumerEnded) {
                    q.producerEnded = true;
                    break;
                }
                q.condition.WaitTimeout(kWaitMs);
                continue;
            }
            index = q.writeIndex;
        }
        const int r = ReadNotingGeneration(source, &CKXMediaSource::ReadAudioData, generation);
        if (r == 0)
            continue;
        if (r < 0) {
            Leave(true);
            return nullptr;
        }
        AVFrame* in = source->GetAudioFrame();
        if (!in || in->nb_samples <= 0)
            continue;

        AVFrame*& slot = q.slots[static_cast<size_t>(index)];
        if (slot && (av_channel_layout_compare(&slot->ch_layout, &m_outLayout) != 0 ||
                     slot->sample_rate != m_outRate || slot->format != m_outFormat)) {
            kxFreeAudioFrameBuffer(slot);
            av_frame_free(&slot);
        }
        if (!slot) {
            slot = av_frame_alloc();
            if (!slot || kxAllocAudioFrameBuffer(slot, channels, capacity, m_outFormat) != 0) {
                av_frame_free(&slot);
                continue;
            }
            av_channel_layout_uninit(&slot->ch_layout);
            av_channel_layout_copy(&slot->ch_layout, &m_outLayout);
            slot->sample_rate = m_outRate;
            slot->format = m_outFormat;
        }

        if (av_channel_layout_compare(&in->ch_layout, &m_outLayout) == 0 && in->sample_rate == m_outRate &&
            in->format == m_outFormat) {
            const int n = std::min(in->nb_samples, capacity);
            av_samples_copy(slot->extended_data, in->extended_data, 0, 0, n, channels, m_outFormat);
            slot->nb_samples = n;
        } else {
            if (!m_resampler || av_channel_layout_compare(&in->ch_layout, &m_inLayout) != 0 ||
                in->sample_rate != m_inRate || in->format != m_inFormat) {
                SwrContext* swr = m_resampler.release();
                if (swr_alloc_set_opts2(&swr, &m_outLayout, m_outFormat, m_outRate, &in->ch_layout,
                                        static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr) < 0) {
                    swr_free(&swr);
                }
                m_resampler.reset(swr);
                av_channel_layout_uninit(&m_inLayout);
                av_channel_layout_copy(&m_inLayout, &in->ch_layout);
                m_inRate = in->sample_rate;
                m_inFormat = in->format;
                if (m_resampler)
                    swr_init(m_resampler.get());
                else
                    wxLogMessage("Could not alloc audio resampler");
            }
            if (m_resampler) {
                const int n = swr_convert(m_resampler.get(), slot->extended_data, capacity,
                                          const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
                slot->nb_samples = n > 0 ? n : 0;
            }
        }
        q.times[static_cast<size_t>(index)] = source->GetAudioPosition();
        PublishSlot(generation);
    }
    // Out of the loop: a stop, or no one left to play the sound (then the media's end for
    // this side).
    bool noConsumer = false;
    {
        wxMutexLocker lock(q.mutex);
        noConsumer = q.consumerEnded;
    }
    Leave(noConsumer && !m_player->StopRequested());
    return nullptr;
}

// --- audio play -----------------------------------------------------------------------

namespace {

void LogPreparing(const PaDeviceInfo* info, int channels, int rate, PaSampleFormat format)
{
    wxLogMessage("Preparing to play audio from: %s. Channel: %d. Sample rate: %d. Sample Format: %0.0f",
                 info && info->name ? wxString(info->name, wxConvLocal) : wxString(), channels, rate,
                 static_cast<double>(static_cast<unsigned long>(format)));
}

} // namespace

CKXAudioPlayThread::CKXAudioPlayThread(CKXMediaPlayer* player, CKXAudioDecodeThread* decoder)
    : CKXPlayThread(player, player->m_audio)
{
    KXMediaSettings settings;
    player->m_source->GetStreamInfo(settings, false);
    int rate = settings.sampleRate;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device < 0) {
        wxLogVerbose("Default output device not found!");
        return;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info) {
        wxLogVerbose("Default output device not found!");
        return;
    }
    PaStreamParameters out{};
    out.device = device;
    out.channelCount = settings.channels;
    out.sampleFormat = kxGetPaSampleFormat(settings.sampleFormat);
    out.suggestedLatency = info->defaultHighOutputLatency;
    out.hostApiSpecificStreamInfo = nullptr;
    if (out.channelCount < 2) {
        out.channelCount = 2;
        decoder->SetOutputChannels(2);
    }
    LogPreparing(info, out.channelCount, rate, out.sampleFormat);
    PaError err = Pa_OpenStream(&m_stream, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag, nullptr,
                                nullptr);
    if (err != paNoError || !m_stream) {
        wxLogMessage("Could not open audio output stream to play: %s. Retrying with default parameters",
                     wxString::FromUTF8(Pa_GetErrorText(err)));
        CloseStream();
        out.channelCount = std::min(2, std::max(1, info->maxOutputChannels));
        out.sampleFormat = paInt16;
        rate = static_cast<int>(std::lround(info->defaultSampleRate));
        decoder->SetOutput(static_cast<int>(info->defaultSampleRate), out.channelCount, AV_SAMPLE_FMT_S16);
        LogPreparing(info, out.channelCount, rate, out.sampleFormat);
        err = Pa_OpenStream(&m_stream, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag, nullptr,
                            nullptr);
        if (err != paNoError || !m_stream) {
            wxLogMessage("Could not open audio output stream to play: %s.", wxString::FromUTF8(Pa_GetErrorText(err)));
            CloseStream();
        }
    }
    m_clockPosition = 0.0;
    m_clockUpdateTime = -1.0;
}

CKXAudioPlayThread::~CKXAudioPlayThread()
{
    CloseStream();
}

void CKXAudioPlayThread::CloseStream()
{
    if (m_stream)
        Pa_CloseStream(m_stream);
    m_stream = nullptr;
}

void CKXAudioPlayThread::OnResume(double paused)
{
    // The clock goes on from where it stood, not from before the pause.
    if (m_clockUpdateTime > 0.0)
        m_clockUpdateTime += paused;
}

double CKXAudioPlayThread::GetClock() const
{
    if (!m_paused && m_clockUpdateTime > 0.0)
        return m_clockPosition + (kxGetAVTimeMs() - m_clockUpdateTime);
    return m_clockPosition;
}

void CKXAudioPlayThread::ResetClock(const double* position)
{
    if (position) {
        m_clockPosition = *position;
        m_clockUpdateTime = -1.0;
    }
}

void CKXAudioPlayThread::OnLeave()
{
    m_clockUpdateTime = -1.0;
}

void CKXAudioPlayThread::LeaveDevice(bool endOfMedia)
{
    CloseStream();
    Leave(endOfMedia);
}

wxThread::ExitCode CKXAudioPlayThread::Entry()
{
    if (!m_stream) {
        LeaveDevice(true);
        return nullptr;
    }
    const PaStreamInfo* info = Pa_GetStreamInfo(m_stream);
    const double latency = info ? info->outputLatency * 1000.0 : 0.0;
    if (Pa_StartStream(m_stream) != paNoError) {
        LeaveDevice(true);
        return nullptr;
    }
    if (TestDestroy() || !WaitForStartTick()) {
        Pa_AbortStream(m_stream);
        LeaveDevice(false);
        return nullptr;
    }
    CKXMediaPlayer::FrameQueue& q = m_player->m_audio;
    bool stopped = false;
    for (;;) {
        if (TestDestroy()) {
            Pa_AbortStream(m_stream);
            stopped = true;
            break;
        }
        AVFrame* slot = nullptr;
        double position = 0.0;
        unsigned generation = 0;
        {
            wxMutexLocker lock(q.mutex);
            if (q.count == 0) {
                if (q.producerEnded)
                    break;
                q.condition.WaitTimeout(kWaitMs);
                continue;
            }
            slot = q.slots[static_cast<size_t>(q.readIndex)];
            q.held = q.readIndex;
            generation = q.generation;
            position = q.times[static_cast<size_t>(q.readIndex)] - latency;
            m_clockPosition = position;
            m_clockUpdateTime = kxGetAVTimeMs();
        }
        const auto format = static_cast<AVSampleFormat>(slot->format);
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int channels = slot->ch_layout.nb_channels;
        const int bytes = av_get_bytes_per_sample(format);
        const int rate = slot->sample_rate > 0 ? slot->sample_rate : 1;
        bool failed = false;
        for (int done = 0; done < slot->nb_samples;) {
            if (TestDestroy()) {
                Pa_AbortStream(m_stream);
                stopped = true;
                break;
            }
            const int n = std::min(kWritePiece, slot->nb_samples - done);
            PaError err = paNoError;
            if (planar) {
                const void* planes[AV_NUM_DATA_POINTERS * 2] = {};
                for (int c = 0; c < channels && c < static_cast<int>(std::size(planes)); ++c)
                    planes[c] = slot->extended_data[c] + static_cast<size_t>(done) * bytes;
                err = Pa_WriteStream(m_stream, planes, static_cast<unsigned long>(n));
            } else {
                err = Pa_WriteStream(m_stream, slot->data[0] + static_cast<size_t>(done) * bytes * channels,
                                     static_cast<unsigned long>(n));
            }
            if (err != paNoError && err != paOutputUnderflowed) {
                Pa_AbortStream(m_stream);
                failed = true;
                break;
            }
            done += n;
            position += static_cast<double>(n) * 1000.0 / rate;
            wxMutexLocker lock(q.mutex);
            m_clockPosition = position;
            m_clockUpdateTime = kxGetAVTimeMs();
        }
        if (stopped || failed)
            break;
        ReleaseSlot(generation);
    }
    if (Pa_IsStreamStopped(m_stream) == 0)
        Pa_StopStream(m_stream);
    LeaveDevice(!stopped);
    return nullptr;
}
