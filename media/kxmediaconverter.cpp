/*
 * Converts media on a worker thread: decoded frames go from a source through one FFmpeg filter
 * graph per stream, which adapts size, format and rate, into a writer. OpenSource comes first,
 * then OpenOutput, which fills unset output values from the source, then Start. The source, writer
 * and graphs belong to the worker while it runs; state, progress, error text, event handler and
 * thread pointer are shared under m_lock. StopThread raises m_stop and joins, which has to happen
 * before the worker's objects are replaced or freed.
 */
#include "media/kxmediaconverter.h"

#include <chrono>
#include <thread>

#include <wx/intl.h>

#include "media/kxmedia.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace {

// 0 and all ones both mean that no layout is given. The mask then follows from the channel count,
// with anything below 1 taken as mono: 2 channels give 0x3, front left and right. The result is 0
// when FFmpeg has no default mask for the count.
uint64_t LayoutOrDefault(uint64_t layout, int channels)
{
    if (layout != 0 && layout != static_cast<uint64_t>(-1))
        return layout;
    AVChannelLayout def{};
    av_channel_layout_default(&def, std::max(1, channels));
    const uint64_t mask = def.order == AV_CHANNEL_ORDER_NATIVE ? def.u.mask : 0;
    av_channel_layout_uninit(&def);
    return mask;
}

// Reduces a frame's layout to a mask by the same rule Run uses for the stream info, so the two can
// be compared. Otherwise a frame carrying only a channel count would look like a format change.
uint64_t FrameLayout(const AVFrame* frame)
{
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        return frame->ch_layout.u.mask;
    return LayoutOrDefault(0, frame->ch_layout.nb_channels);
}

long VideoParam(const KXMediaSettings& info, const char* key)
{
    long value = 0;
    return KXMediaSettings::GetParam(info.videoParams, key, value) ? value : 0;
}

// Looks up the instance name given at creation, so the names in Run and in the Build methods must
// match. Null for a missing graph, which Run takes as a stream with nothing to do.
AVFilterContext* FindFilter(AVFilterGraph* graph, const char* name)
{
    return graph ? avfilter_graph_get_filter(graph, name) : nullptr;
}

} // namespace

void CKXMediaConverter::GraphDeleter::operator()(AVFilterGraph* graph) const
{
    avfilter_graph_free(&graph);
}

// Joinable, so the thread object outlives its run and its owner has to wait for it and delete it.
// The converter must live until then, as only a plain pointer to it is kept.
CKXMediaConvertThread::CKXMediaConvertThread(CKXMediaConverter* converter)
    : wxThread(wxTHREAD_JOINABLE), m_converter(converter)
{
}

wxThread::ExitCode CKXMediaConvertThread::Entry()
{
    return reinterpret_cast<ExitCode>(static_cast<intptr_t>(m_converter->Run(*this)));
}

CKXMediaConverter::CKXMediaConverter()
{
    m_settings.SetUnspecified();
}

CKXMediaConverter::~CKXMediaConverter()
{
    // Joined first, because Run works on references to the source and writer and on filters inside
    // the graphs.
    StopThread();
    m_audioGraph.reset();
    m_videoGraph.reset();
    m_writer.reset();
    m_source.reset();
}

void CKXMediaConverter::SetOutputSettings(const KXMediaSettings& settings)
{
    m_settings.Assign(settings);
    // Settled here because OpenOutput would otherwise copy the source's layout: a request for 2
    // channels from a 6-channel source would end up with a six-speaker mask.
    if (m_settings.channels > 0 && m_settings.channelLayout == static_cast<uint64_t>(-1))
        m_settings.channelLayout = LayoutOrDefault(0, m_settings.channels);
}

void CKXMediaConverter::SetEventHandler(wxEvtHandler* handler, int id)
{
    // SetProgress queues under the same lock, so once this returns no new event goes to the
    // previous handler.
    wxCriticalSectionLocker lock(m_lock);
    m_handler = handler;
    m_eventId = id;
}

bool CKXMediaConverter::ConvertFile(const wxString& in, const wxString& out, bool wait)
{
    return OpenSource(in) && OpenOutput(out) && Start(wait);
}

bool CKXMediaConverter::ConvertSource(std::vector<KXMediaInput> segments, const wxString& out, bool wait)
{
    return OpenSource(std::move(segments)) && OpenOutput(out) && Start(wait);
}

int CKXMediaConverter::GetState()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_state;
}

int CKXMediaConverter::GetProgress()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_progress;
}

wxString CKXMediaConverter::GetLastError()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_lastError;
}

void CKXMediaConverter::SetError(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    m_lastError = text;
}

// Takes the thread out under the lock but waits outside it: the worker needs the same lock in
// SetProgress and at its end, so waiting while holding it would block both for good. m_stop is
// cleared only after the join, or the worker could miss the request.
void CKXMediaConverter::StopThread()
{
    std::unique_ptr<CKXMediaConvertThread> thread;
    {
        wxCriticalSectionLocker lock(m_lock);
        thread = std::move(m_thread);
    }
    if (thread) {
        m_stop = true;
        thread->Wait(); // joins; the run ends within one read-and-drain step
    }
    wxCriticalSectionLocker lock(m_lock);
    m_state = kIdle;
    m_stop = false;
}

void CKXMediaConverter::Reset()
{
    StopThread();
    {
        wxCriticalSectionLocker lock(m_lock);
        m_state = kIdle;
        m_lastError.clear();
    }
    if (m_source)
        m_source->Close();
    if (m_writer)
        m_writer->Close();
}

bool CKXMediaConverter::OpenSource(const wxString& path)
{
    StopThread();
    auto reader = std::make_unique<CKXMediaReader>();
    CKXMediaReader* raw = reader.get();
    m_source = std::move(reader);
    if (!raw->Open(path)) {
        SetError(raw->GetLastError());
        return false;
    }
    return true;
}

bool CKXMediaConverter::OpenSource(std::vector<KXMediaInput> segments)
{
    StopThread();
    auto reader = std::make_unique<CKXComplexMediaReader>();
    CKXComplexMediaReader* raw = reader.get();
    m_source = std::move(reader);
    if (!raw->Open(std::move(segments))) {
        SetError(raw->GetLastError());
        return false;
    }
    return true;
}

// Needs OpenSource first: that call has stopped the worker, which could be using the writer
// replaced here, and the source supplies the values the settings leave open.
bool CKXMediaConverter::OpenOutput(const wxString& path)
{
    m_writer = std::make_unique<CKXMediaWriter>();
    if (!m_source)
        return false;
    KXMediaSettings info;
    m_source->GetStreamInfo(info, false);
    KXMediaSettings out(m_settings);
    if (info.audioCodec == 0)
        out.audioCodec = 0;
    if (info.videoCodec == 0)
        out.videoCodec = 0;
    // -1 marks an unset field, and each is filled by itself: settings of 1280 by -1 on a 1920x1080
    // source give 1280x1080, with no fitting to the aspect ratio.
    auto fill = [](int32_t& field, int32_t value) {
        if (field == -1)
            field = value;
    };
    fill(out.width, info.width);
    fill(out.height, info.height);
    fill(out.pixelFormat, info.pixelFormat);
    fill(out.sampleRate, info.sampleRate);
    fill(out.channels, info.channels);
    fill(out.sampleFormat, info.sampleFormat);
    if (out.timeBaseNum == 0 || out.timeBaseDen == 0) {
        out.timeBaseNum = info.timeBaseNum;
        out.timeBaseDen = info.timeBaseDen;
    }
    if (out.channelLayout == static_cast<uint64_t>(-1))
        out.channelLayout = info.channelLayout;
    m_writer->SetSettings(out);
    m_writer->SetTrailingSilence(m_trailingSilence);
    if (!m_writer->Open(path)) {
        SetError(m_writer->GetLastError());
        return false;
    }
    return true;
}

// With wait, the result covers the whole run, as the thread is joined before the error text is
// read. Without it, true only says that the run began and has reported no error so far.
bool CKXMediaConverter::Start(bool wait)
{
    if (!m_writer || !m_source || !m_source->IsValid() || !m_writer->IsOpen())
        return false;
    {
        wxCriticalSectionLocker lock(m_lock);
        m_state = kStarting;
        m_lastError.clear();
    }
    SetProgress(0);
    bool started = false;
    {
        // Held from creating the thread until the state is settled. The worker takes this lock to
        // report and to go idle, so it cannot change the state halfway through.
        wxCriticalSectionLocker lock(m_lock);
        m_stop = false;
        m_thread = std::make_unique<CKXMediaConvertThread>(this);
        if (m_thread->Create() == wxTHREAD_NO_ERROR) {
            m_thread->SetPriority(m_threadPriority);
            started = m_thread->Run() == wxTHREAD_NO_ERROR;
        }
        if (started) {
            // The thread may already have ended and set the idle state.
            if (m_state == kStarting)
                m_state = kConverting;
        } else {
            m_thread.reset();
            m_state = kIdle;
            m_lastError = _("Could not start converting");
        }
    }
    if (!started)
        return false;
    if (wait) {
        std::unique_ptr<CKXMediaConvertThread> thread;
        {
            wxCriticalSectionLocker lock(m_lock);
            thread = std::move(m_thread);
        }
        if (thread)
            thread->Wait();
    }
    return GetLastError().empty();
}

void CKXMediaConverter::SetProgress(int progress)
{
    progress = std::clamp(progress, 0, 100);
    wxCriticalSectionLocker lock(m_lock);
    if (progress == m_progress)
        return;
    m_progress = progress;
    if (m_handler) {
        // QueueEvent takes ownership of the heap event and leaves its delivery to the event loop,
        // so no handler code runs while the lock is held.
        auto* event = new CKXThreadEvent(kxEVT_THREAD_PROGRESS, m_eventId);
        event->SetInt(progress);
        m_handler->QueueEvent(event);
    }
}

// Builds a chain from vin to vout, with a pixel format converter and a scaler between them only
// where input and output differ. The input properties are fixed in the graph, so Run builds a new
// one when the pictures change. With video missing on either side it succeeds without a graph.
bool CKXMediaConverter::BuildVideoGraph(int inWidth, int inHeight, int inFormat, int tbNum, int tbDen, int sarNum,
                                        int sarDen, int outWidth, int outHeight, int outFormat)
{
    m_videoGraph.reset();
    if (!m_source->HasVideo() || !m_writer->HasVideo())
        return true;
    m_videoGraph.reset(avfilter_graph_alloc());
    if (!m_videoGraph) {
        SetError("Cannot create buffer source");
        return false;
    }
    AVFilterGraph* graph = m_videoGraph.get();
    AVFilterContext* in = nullptr;
    AVFilterContext* out = nullptr;
    // A 1920x1080 picture in pixel format 0, on a 1/25 clock and with an aspect of 0/0, gives
    // video_size=1920x1080:pix_fmt=0:time_base=1/25:pixel_aspect=0/1. The lower limit of 1 keeps
    // the denominators from being zero, and 0/1 is FFmpeg's unknown aspect.
    const std::string args = wxString::Format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", inWidth,
                                              inHeight, inFormat, tbNum, std::max(1, tbDen), sarNum, std::max(1, sarDen))
                                 .ToStdString();
    if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), "vin", args.c_str(), nullptr, graph) < 0) {
        SetError("Cannot create buffer source");
        return false;
    }
    if (avfilter_graph_create_filter(&out, avfilter_get_by_name("buffersink"), "vout", nullptr, nullptr, graph) < 0) {
        SetError("Cannot create buffer sink");
        return false;
    }
    // Linked directly at first; the optional filters are then spliced into the link leaving vin.
    // Both insertions use that place, so the format converter, added last, stands in front of the
    // scaler.
    if (avfilter_link(in, 0, out, 0) < 0) {
        SetError("Could not create filter link");
        return false;
    }
    if (outWidth != inWidth || outHeight != inHeight) {
        AVFilterContext* scaler = nullptr;
        const std::string scale = wxString::Format("%d:%d:flags=bicubic", outWidth, outHeight).ToStdString();
        if (avfilter_graph_create_filter(&scaler, avfilter_get_by_name("scale"), "scaler", scale.c_str(), nullptr,
                                         graph) < 0) {
            SetError("Could not create scale filter");
            return false;
        }
        if (avfilter_insert_filter(in->outputs[0], scaler, 0, 0) < 0) {
            SetError("Could not insert scale filter");
            return false;
        }
    }
    if (outFormat != inFormat) {
        AVFilterContext* converter = nullptr;
        const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(outFormat));
        if (!name || avfilter_graph_create_filter(&converter, avfilter_get_by_name("format"), "pixelconverter", name,
                                                  nullptr, graph) < 0) {
            SetError("Could not create pixel format filter");
            return false;
        }
        if (avfilter_insert_filter(in->outputs[0], converter, 0, 0) < 0) {
            SetError("Could not insert pixel format filter");
            return false;
        }
    }
    if (avfilter_graph_config(graph, nullptr) < 0) {
        SetError("Error while configuring filter graph");
        return false;
    }
    return true;
}

// Audio counterpart of BuildVideoGraph. One aformat filter states the wanted sample format, rate
// and layout, and FFmpeg adds the resampler that meets them when the graph is configured.
bool CKXMediaConverter::BuildAudioGraph(int inRate, int inFormat, uint64_t inLayout, int outRate, int outFormat,
                                        uint64_t outLayout)
{
    m_audioGraph.reset();
    if (!m_source->HasAudio() || !m_writer->HasAudio())
        return true;
    m_audioGraph.reset(avfilter_graph_alloc());
    if (!m_audioGraph) {
        SetError("Cannot create buffer source");
        return false;
    }
    AVFilterGraph* graph = m_audioGraph.get();
    AVFilterContext* in = nullptr;
    AVFilterContext* out = nullptr;
    const char* inName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(inFormat));
    // The time base is one input sample: at 44100 Hz a pts of 22050 is half a second.
    const std::string args = wxString::Format("time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=0x%llx",
                                              inRate, inRate, inName ? inName : "none",
                                              static_cast<unsigned long long>(inLayout))
                                 .ToStdString();
    if (avfilter_graph_create_filter(&in, avfilter_get_by_name("abuffer"), "ain", args.c_str(), nullptr, graph) < 0) {
        SetError("Cannot create buffer source");
        return false;
    }
    if (avfilter_graph_create_filter(&out, avfilter_get_by_name("abuffersink"), "aout", nullptr, nullptr, graph) < 0) {
        SetError("Cannot create buffer sink");
        return false;
    }
    if (avfilter_link(in, 0, out, 0) < 0) {
        SetError("Could not create filter link");
        return false;
    }
    if (inFormat != outFormat || inRate != outRate || inLayout != outLayout) {
        AVFilterContext* converter = nullptr;
        const char* outName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(outFormat));
        const std::string format = wxString::Format("sample_fmts=%s:sample_rates=%d:channel_layouts=0x%llx",
                                                     outName ? outName : "none", outRate,
                                                     static_cast<unsigned long long>(outLayout))
                                       .ToStdString();
        if (!outName || avfilter_graph_create_filter(&converter, avfilter_get_by_name("aformat"), "aconverter",
                                                     format.c_str(), nullptr, graph) < 0) {
            SetError("Could not create audio format filter");
            return false;
        }
        if (avfilter_insert_filter(in->outputs[0], converter, 0, 0) < 0) {
            SetError("Could not insert audio format filter");
            return false;
        }
    }
    if (avfilter_graph_config(graph, nullptr) < 0) {
        SetError("Error while configuring filter graph");
        return false;
    }
    const KXMediaSettings info = m_writer->GetStreamInfo();
    const AVCodec* encoder = avcodec_find_encoder(static_cast<AVCodecID>(info.audioCodec));
    // Encoders without this capability want the same sample count in each frame but the last, so
    // the sink regroups: with a size of 1024, an input of 1152 samples gives one frame and leaves
    // 128 for the next. It is a setting of this sink, so each rebuilt graph needs it again.
    if (encoder && !(encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        av_buffersink_set_frame_size(out, static_cast<unsigned>(m_writer->GetAudioFrameSize()));
    return true;
}

bool CKXMediaConverter::StopRequested(CKXMediaConvertThread& thread) const
{
    return m_stop || thread.TestDestroy();
}

// Body of the worker. Each pass reads once from the stream that lags, pushes the frame into its
// graph and writes whatever both graphs have ready. Writer and source are closed at the end
// whether the run finished, failed or was stopped.
int CKXMediaConverter::Run(CKXMediaConvertThread& thread)
{
    CKXMediaSource& source = *m_source;
    CKXMediaWriter& writer = *m_writer;
    const bool audioActive = writer.HasAudio() && source.HasAudio();
    const bool videoActive = writer.HasVideo() && source.HasVideo();
    // Ended means that no more input will be read, drained that the graph has also given up its
    // last frame. The loop waits for drained, since filters may still hold frames after the source
    // ends. An unused stream starts out as both.
    bool audioEnded = !audioActive;
    bool videoEnded = !videoActive;
    bool audioDrained = !audioActive;
    bool videoDrained = !videoActive;
    double audioPosition = 0.0;
    double videoPosition = 0.0;
    const double duration = source.GetDuration();
    kxav::FramePtr audioFrame = kxav::MakeFrame();
    kxav::FramePtr videoFrame = kxav::MakeFrame();
    int result = 0;

    const KXMediaSettings output = writer.GetStreamInfo();
    KXMediaSettings input;
    source.GetStreamInfo(input, false);
    int inRate = input.sampleRate;
    int inSampleFormat = input.sampleFormat;
    uint64_t inLayout = LayoutOrDefault(input.channelLayout, input.channels);
    const uint64_t outLayout = LayoutOrDefault(output.channelLayout, output.channels);
    int inWidth = input.width;
    int inHeight = input.height;
    int inPixelFormat = input.pixelFormat;
    int sarNum = static_cast<int>(VideoParam(input, "sample_aspect_ratio.num"));
    int sarDen = static_cast<int>(VideoParam(input, "sample_aspect_ratio.den"));
    const AVRational audioTimeBase{1, std::max(1, output.sampleRate)};
    const AVRational videoTimeBase{output.timeBaseNum, std::max(1, output.timeBaseDen)};
    int64_t lastVideoPts = AV_NOPTS_VALUE;

    // Captures by reference, so a later call builds from the input values as the loop has updated
    // them.
    auto buildAudio = [&] {
        return BuildAudioGraph(inRate, inSampleFormat, inLayout, output.sampleRate, output.sampleFormat, outLayout);
    };
    auto buildVideo = [&] {
        return BuildVideoGraph(inWidth, inHeight, inPixelFormat, input.timeBaseNum, input.timeBaseDen, sarNum, sarDen,
                               output.width, output.height, output.pixelFormat);
    };

    if (!audioFrame || !videoFrame || !buildAudio() || !buildVideo()) {
        result = -1;
    } else {
        AVFilterContext* ain = FindFilter(m_audioGraph.get(), "ain");
        AVFilterContext* aout = FindFilter(m_audioGraph.get(), "aout");
        AVFilterContext* vin = FindFilter(m_videoGraph.get(), "vin");
        AVFilterContext* vout = FindFilter(m_videoGraph.get(), "vout");
        // Audio may have no graph at all when the writer has audio but the source has none.
        audioDrained = audioDrained || !aout;
        videoDrained = videoDrained || !vout;
        audioEnded = audioEnded || !ain;
        videoEnded = videoEnded || !vin;
        SetProgress(0);

        // Pulls every ready frame out of a sink; false on a failure (error text set).
        auto drain = [&](bool audio) {
            AVFilterContext* sink = audio ? aout : vout;
            AVFrame* frame = audio ? audioFrame.get() : videoFrame.get();
            bool& drained = audio ? audioDrained : videoDrained;
            const bool ended = audio ? audioEnded : videoEnded;
            for (;;) {
                // The frame is reused, so the buffers of the last round are released before the
                // sink fills it again. The continue below relies on this too.
                av_frame_unref(frame);
                const int r = av_buffersink_get_frame_flags(sink, frame, AV_BUFFERSINK_FLAG_NO_REQUEST);
                if (r == AVERROR(EAGAIN)) {
                    // An empty sink means finished only once the source has ended; before that it
                    // just needs more input.
                    drained = ended;
                    return true;
                }
                if (r == AVERROR_EOF) {
                    drained = true;
                    return true;
                }
                if (r < 0) {
                    SetError(audio ? "Could not read audio frame from filter graph"
                                   : "Could not read video frame from filter graph");
                    return false;
                }
                const AVRational from = av_buffersink_get_time_base(sink);
                if (audio) {
                    if (frame->pts != AV_NOPTS_VALUE)
                        frame->pts = av_rescale_q(frame->pts, from, audioTimeBase);
                    if (!writer.WriteAudioData(frame)) {
                        SetError(writer.GetLastError());
                        return false;
                    }
                } else {
                    if (frame->pict_type != AV_PICTURE_TYPE_I)
                        frame->pict_type = AV_PICTURE_TYPE_NONE;
                    if (frame->pts != AV_NOPTS_VALUE) {
                        // From a 1/1000 clock to 1/25, 120 becomes 3, and 130, which is 3.25, also
                        // rounds to 3, so the second picture is dropped below.
                        frame->pts = av_rescale_q(frame->pts, from, videoTimeBase);
                        // A coarser output time base maps close pictures onto one tick;
                        // encoders refuse a repeated time, so the later picture is dropped.
                        if (lastVideoPts != AV_NOPTS_VALUE && frame->pts <= lastVideoPts)
                            continue;
                        lastVideoPts = frame->pts;
                    }
                    if (!writer.WriteVideoData(frame)) {
                        SetError(writer.GetLastError());
                        return false;
                    }
                }
            }
        };

        while ((!audioDrained || !videoDrained) && !StopRequested(thread)) {
            if (duration > 0) {
                // Video alone drives the figure when it is present. Scaling to 99 leaves 100 for
                // the end: 5000 of 20000 ms gives 24, with the fraction cut off.
                if (videoActive)
                    SetProgress(static_cast<int>(videoPosition * 99 / duration));
                else if (audioActive)
                    SetProgress(static_cast<int>(audioPosition * 99 / duration));
            }
            // Reads the stream that lies behind, which keeps the two interleaved in the output.
            // Equal positions go to video: from 0 and 0 a picture is read first, then audio until
            // it has caught up. Once video has ended, audio no longer waits for it.
            const bool readAudio = !audioEnded && (videoEnded || videoPosition > audioPosition);
            if (readAudio) {
                const int r = source.ReadAudioData();
                audioPosition = source.GetAudioPosition();
                int pushed = 0;
                // A negative result ends the stream whatever its reason, and the null frame tells
                // the graph to flush. Zero means no frame this time: nothing is pushed and a later
                // pass tries again.
                if (r < 0) {
                    audioEnded = true;
                    pushed = av_buffersrc_add_frame_flags(ain, nullptr, AV_BUFFERSRC_FLAG_PUSH);
                } else if (r > 0) {
                    AVFrame* frame = source.GetAudioFrame();
                    const uint64_t layout = FrameLayout(frame);
                    // A source can change format midway, as between segments, so the graph is
                    // rebuilt from the frame itself before that frame is pushed.
                    if (layout != inLayout || frame->sample_rate != inRate || frame->format != inSampleFormat) {
                        inLayout = layout;
                        inRate = frame->sample_rate;
                        inSampleFormat = frame->format;
                        if (!buildAudio()) {
                            result = -1;
                            break;
                        }
                        // The old filters were freed with the old graph. drain refers to these
                        // variables, not to copies, and so uses the new sink.
                        ain = FindFilter(m_audioGraph.get(), "ain");
                        aout = FindFilter(m_audioGraph.get(), "aout");
                    }
                    // KEEP_REF leaves the frame with the source; without the flag the graph would
                    // take over its data and reset it.
                    pushed = av_buffersrc_add_frame_flags(ain, frame, AV_BUFFERSRC_FLAG_PUSH | AV_BUFFERSRC_FLAG_KEEP_REF);
                }
                if (r != 0 && pushed < 0) {
                    SetError("Could not write audio frame to filter graph!");
                    result = -1;
                    break;
                }
            } else if (!videoEnded) {
                const int r = source.ReadVideoData();
                videoPosition = source.GetVideoPosition();
                int pushed = 0;
                if (r < 0) {
                    videoEnded = true;
                    pushed = av_buffersrc_add_frame_flags(vin, nullptr, AV_BUFFERSRC_FLAG_PUSH);
                } else if (r > 0) {
                    AVFrame* frame = source.GetVideoFrame();
                    // The aspect ratio is compared as two plain numbers. Stream info without one
                    // gives 0/0 while a frame's default is 0/1, so the first picture may already
                    // rebuild the graph; nothing has been pushed by then, so no picture is lost.
                    if (frame->width != inWidth || frame->height != inHeight || frame->format != inPixelFormat ||
                        frame->sample_aspect_ratio.num != sarNum || frame->sample_aspect_ratio.den != sarDen) {
                        inWidth = frame->width;
                        inHeight = frame->height;
                        inPixelFormat = frame->format;
                        sarNum = frame->sample_aspect_ratio.num;
                        sarDen = frame->sample_aspect_ratio.den;
                        if (!buildVideo()) {
                            result = -1;
                            break;
                        }
                        vin = FindFilter(m_videoGraph.get(), "vin");
                        vout = FindFilter(m_videoGraph.get(), "vout");
                    }
                    pushed = av_buffersrc_add_frame_flags(vin, frame, AV_BUFFERSRC_FLAG_PUSH | AV_BUFFERSRC_FLAG_KEEP_REF);
                }
                if (r != 0 && pushed < 0) {
                    SetError("Could not write video frame to filter graph!");
                    result = -1;
                    break;
                }
            }
            if (!audioDrained && !drain(true)) {
                result = -1;
                break;
            }
            if (!videoDrained && !drain(false)) {
                result = -1;
                break;
            }
        }
    }

    audioFrame.reset();
    videoFrame.reset();
    // Sent after a failure or a stop as well, so 100 means that the run is over, not that it
    // succeeded.
    SetProgress(100);
    // The trailer is written here: a file that could not be finished is no success.
    if (!writer.Close() && result == 0) {
        SetError(_("Error while writing media trailer"));
        result = -1;
    }
    source.Close();
    const bool stopped = StopRequested(thread);
    // Left out on a stop, where another thread is already waiting for this one to end.
    if (!stopped)
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // lets the last progress event land first
    // Idle is set last, with the writer and source already closed, so whoever sees this state does
    // not find the worker still using them.
    wxCriticalSectionLocker lock(m_lock);
    m_state = kIdle;
    return result;
}
