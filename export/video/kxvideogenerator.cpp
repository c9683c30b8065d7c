/*
 * Turns the slides of a project into one media file with pictures and mixed sound. Generate
 * prepares the files, the encoder, the bitmaps and the tracks in a Run, RunSlides draws and writes
 * frame after frame, and FinishOutput closes the writer and puts the result in place. A frame
 * counter drives everything: it gives the slide time to draw, the point up to which audio must be
 * written, and the stamp of the picture. The video grows under a temporary name beside the target
 * and is renamed at the end, so a failed or cancelled run before that leaves an earlier video
 * alone. SetOptions has to be called before Generate, which reads the stored options.
 */
#include "export/video/kxvideogenerator.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "graphics/context/contextbase.h"
#include "media/kxaudiomixbuffer.h"
#include "media/kxmediareader.h"
#include "media/kxmediautils.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcefile.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Tested as a bit in the caption show modes and passed to IsShownIn for objects and cursor paths.
constexpr int kDemonstration = 1;
// Rounds of the audio loop that neither read nor wrote anything before the tracks that hold
// it up are given up: a reader that keeps answering "nothing yet" must not hang the export.
constexpr int kMaxIdleAudioRounds = 2000;

bool ReadBool(const wxJSONValue& record, const char* key, bool& out)
{
    // A missing key or a value of another type leaves out untouched, so the caller's default
    // stays.
    const wxJSONValue& value = record.ItemAt(key);
    if (!value.IsBool())
        return false;
    out = value.AsBool();
    return true;
}

bool ReadInt(const wxJSONValue& record, const char* key, int& out)
{
    const wxJSONValue& value = record.ItemAt(key);
    if (!value.IsInt())
        return false;
    out = value.AsInt();
    return true;
}

// Frames the clock has shown by a video time: round(fps x ms / 1000), half away from zero.
std::int64_t FramesAt(std::int64_t ms, int fps)
{
    // Doubling and adding 1000 rounds in whole numbers. At 24 fps, 20 ms gives 1960 / 2000 = 0
    // frames and 21 ms gives 2008 / 2000 = 1.
    return (std::int64_t(fps) * ms * 2 + 1000) / 2000;
}

// Objects of a slide whose media sound in the video: a media resource, a start on the time
// line and shown in the demonstration.
void CollectMediaObjects(const CKXSlide* slide, std::vector<CKXControl*>& list)
{
    if (!slide)
        return;
    for (CKXControl* control : slide->GetResourceControls()) {
        // The mixer has a fixed number of tracks; objects later in the list than that stay silent.
        if (list.size() >= KXAudioMixBuffer::kMaxTracks)
            return;
        const CKXResourceItemInfo* item = control->GetResource();
        if (item->GetType() != kxRESOURCE_AUDIO && item->GetType() != kxRESOURCE_VIDEO)
            continue;
        if (control->GetStartTime() < 0 || !control->IsShownIn(kDemonstration))
            continue;
        list.push_back(control);
    }
}

bool WriteAll(wxFile& file, const wxString& text)
{
    // Compares byte counts, not characters, so a short write counts as a failure.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return file.Write(utf8.data(), utf8.length()) == utf8.length();
}

// A hidden name beside path, unique to this process, keeping the extension (the container
// follows from it).
wxString TemporaryBeside(const wxString& path, const wxString& extension)
{
    const wxFileName name(path);
    // SetExt replaces the last extension, here "part": film.mp4 in process 4711 becomes
    // .film.4711.mp4. Being in the same folder, it can later be renamed over the target without
    // copying across file systems.
    wxFileName temp(name.GetPath(), wxString::Format(".%s.%ld.part", name.GetName(), static_cast<long>(getpid())));
    temp.SetExt(extension);
    return temp.GetFullPath();
}

} // namespace

// Working state of one Generate call.
struct CKXVideoGenerator::Run
{
    // One source of sound. Its index in Run::tracks is also its track number in the mixer, so the
    // two lists must keep the same length and order.
    struct Track
    {
        std::unique_ptr<CKXMediaSource> reader;
        std::vector<CKXResourceFile> files;
        CKXControl* object = nullptr; // null for a click sound
        std::int64_t clickTime = 0;
        bool ended = false;

        // False for a track that failed to open, has ended or has no audio; RunSlides then keeps
        // it inactive in the mixer.
        bool Playable() const { return reader && !ended && reader->IsValid() && reader->HasAudio(); }
        void Close()
        {
            // The reader goes first, because it was opened together with the entries in files.
            if (reader)
                reader->Close();
            reader.reset();
            files.clear();
            ended = true;
        }
    };

    // slides and durations run in parallel, in milliseconds; total is the sum of the durations and
    // elapsed is where the current slide starts in the video.
    std::vector<CKXSlide*> slides;
    std::vector<std::int64_t> durations;
    std::int64_t total = 0;
    std::int64_t elapsed = 0;
    std::uint32_t flags = 0;
    int projectWidth = 0;
    int projectHeight = 0;
    std::uint32_t background = 0xFF000000u;
    double scale = 1.0;

    // previous keeps the last picture of the slide before, slidePicture holds the new slide by
    // itself while an effect plays, and output is what goes to the encoder. The contexts are
    // declared after the bitmaps they draw on and so are destroyed before them.
    CKXGraphicsBitmap previous;
    CKXGraphicsBitmap slidePicture;
    CKXGraphicsBitmap output;
    std::unique_ptr<CKXGraphicsContext> slideContext;
    std::unique_ptr<CKXGraphicsContext> outputContext;
    std::vector<std::unique_ptr<CKXControlRenderer>> projectRenderers;
    std::unique_ptr<CKXSlideRenderer> renderer;

    // The first masterCount tracks belong to the project slide and stay open through the whole
    // video; those behind them are replaced with each slide.
    std::vector<Track> tracks;
    std::unique_ptr<KXAudioMixBuffer> mixer;
    std::uint32_t masterCount = 0;
    // Samples per channel written so far, which is the audio clock that WriteAudioUntil compares
    // with the video time.
    std::int64_t audioSamples = 0;
    int sampleRate = 0;
    int audioFrameSize = 0;
    std::int64_t frameCounter = 0;
    // Starts below zero so that the first frame may take the stamp 0.
    std::int64_t lastPts = -1;
    // Rounds of the audio loop since a frame was last written. It carries over between calls until
    // a write or the limit clears it.
    int idleRounds = 0;

    void OpenTrack(CKXProject* project, Track& track, CKXResourceItemInfo* item)
    {
        // A resource that cannot be opened leaves its track silent.
        if (!kxOpenMediaReader(track.reader, item, project->GetResourcesTable(), &track.files, false)) {
            track.reader.reset();
            track.files.clear();
        }
    }
    // Keeps the tracks before index and closes the rest. The minimum in the resize means that an
    // index past the end never adds tracks.
    void CloseTracksFrom(std::size_t index)
    {
        for (std::size_t i = index; i < tracks.size(); ++i)
            tracks[i].Close();
        tracks.resize(std::min(index, tracks.size()));
    }
    ~Run()
    {
        // The slide renderer was given plain pointers to the project renderers, so it has to go
        // before they do.
        renderer.reset();
        for (auto& item : projectRenderers)
            item->ReleaseMedia();
        CloseTracksFrom(0);
    }
};

CKXVideoGenerator::CKXVideoGenerator(int mode)
{
    SetEncoderDefaults();
    // Any mode other than kModeFlashVideo falls back to kModeVideo.
    m_mode = mode == kModeFlashVideo ? kModeFlashVideo : kModeVideo;
}

CKXVideoGenerator::~CKXVideoGenerator()
{
    // Also removes a temporary video that is still named in m_tempVideo.
    Reset();
}

void CKXVideoGenerator::SetEncoderDefaults()
{
    m_project = nullptr;
    m_progress = nullptr;
    m_error.clear();
    m_outputFile.clear();
    m_subtitleFile.clear();
    m_tempVideo.clear();
    m_showCaptions = true;
    m_showZoom = true;
    m_showCursor = true;
    m_captionsAsSubtitle = false;
    m_ratio = 100;
    m_frameRate = 24;
    m_generateScorm = false;
    m_scormOptions = wxJSONValue();
    m_embedOptions = wxJSONValue();
    m_posterFile.clear();
    m_captionTrack.clear();
    m_createdFiles.clear();

    m_settings.Init();
    // With -1 no codec is chosen here. Generate sets both for Flash video, and later stores the
    // codecs the writer really opened.
    m_settings.audioCodec = -1;
    m_settings.videoCodec = -1;
    m_settings.width = 640;
    m_settings.height = 480;
    m_settings.timeBaseNum = 1;
    m_settings.timeBaseDen = 24;
    m_settings.pixelFormat = AV_PIX_FMT_YUV420P;
    m_settings.sampleRate = 44100;
    m_settings.channels = 2;
    // With 0, InitFrameBuffers takes the default layout for the channel count.
    m_settings.channelLayout = 0;
    m_settings.sampleFormat = AV_SAMPLE_FMT_S16;
    m_settings.videoParams.clear();
    m_settings.videoParams["bit_rate"] = 128000L;
    m_settings.videoParams["gop_size"] = 72L;
    m_settings.videoParams["qmin"] = -1L;
    m_settings.videoParams["qmax"] = -1L;
    m_settings.audioParams.clear();
    m_settings.audioParams["bit_rate"] = 64000L;
}

void CKXVideoGenerator::SetOptions(wxJSONValue options)
{
    // A key that is absent or of the wrong type keeps the present value, so a fresh generator
    // falls back to the defaults key by key.
    wxJSONValue output = options.ItemAt("output_file");
    if (output.IsString())
        m_outputFile = output.AsString();
    ReadBool(options, "show_cursor_path", m_showCursor);
    ReadBool(options, "show_zoom_area", m_showZoom);
    ReadBool(options, "show_closed_caption", m_showCaptions);
    ReadBool(options, "closed_caption_as_subtitle", m_captionsAsSubtitle);
    int value = 0;
    // Values below the minimum are raised to it rather than refused; the frame rate below is
    // treated alike, which also matters because it is used as a divisor.
    if (ReadInt(options, "video_ratio", value))
        m_ratio = std::max(value, kMinRatio);
    if (ReadInt(options, "video_bitrate", value))
        m_settings.videoParams["bit_rate"] = static_cast<long>(value);
    if (ReadInt(options, "video_framerate", value))
        m_frameRate = std::max(value, kMinFrameRate);
    if (ReadInt(options, "video_pics_group", value))
        m_settings.videoParams["gop_size"] = static_cast<long>(value);
    // The cast turns negative numbers into huge ones, so one comparison accepts just 0 to 30.
    // Quality 30 gives a quantiser of 2 and quality 0 gives 32; a lower quantiser means a better
    // picture. Setting both limits alike pins it, and a value out of range leaves them as they
    // were.
    if (ReadInt(options, "video_quality", value) && static_cast<unsigned>(value) <= 30u) {
        m_settings.videoParams["qmin"] = static_cast<long>(32 - value);
        m_settings.videoParams["qmax"] = static_cast<long>(32 - value);
    }
    if (ReadInt(options, "audio_bitrate", value))
        m_settings.audioParams["bit_rate"] = static_cast<long>(value);
    if (ReadInt(options, "audio_samplerate", value))
        m_settings.sampleRate = value;
    if (ReadInt(options, "audio_channels", value))
        m_settings.channels = value;
    ReadBool(options, "generate_scorm", m_generateScorm);
    // Package options are taken over only when a package is to be made.
    if (m_generateScorm && options.HasMember("scorm_options"))
        m_scormOptions = options.ItemAt("scorm_options");
    if (options.HasMember("embed_in_html"))
        m_embedOptions = options.ItemAt("embed_in_html");
    // One tick of the time base is one frame, 1/24 s at 24 fps, until the opened encoder reports
    // its own.
    m_settings.timeBaseNum = 1;
    m_settings.timeBaseDen = m_frameRate;
}

wxString CKXVideoGenerator::GetSCORMPackagePath() const
{
    const wxFileName output(m_outputFile);
    // The package gets a folder of its own beside the video: /out/film.mp4 leads to
    // /out/SCORM_PACKAGE/film.zip.
    wxFileName package(output.GetPath(), output.GetName());
    package.AppendDir("SCORM_PACKAGE");
    package.SetExt("zip");
    return package.GetFullPath();
}

bool CKXVideoGenerator::IsEmbedInHTML() const
{
    // The page belongs to the Flash mode alone, so an embed option has no effect on an ordinary
    // video.
    if (m_mode != kModeFlashVideo)
        return false;
    const wxJSONValue& embed = m_embedOptions.ItemAt("embed");
    return embed.IsBool() && embed.AsBool();
}

// Runs at the start of Generate and in the destructor. It drops the working state of a run but
// keeps the options, so the same generator can be run again.
void CKXVideoGenerator::Reset()
{
    m_error.clear();
    m_createdFiles.clear();
    m_encoderFrame.reset();
    if (m_audioFrame) {
        // The sample buffer is released through its own helper before the frame that refers to it
        // goes.
        kxFreeAudioFrameBuffer(m_audioFrame.get());
        m_audioFrame.reset();
    }
    m_scaler.reset();
    // Closed before the temporary file is removed, since the writer may still have it open.
    m_writer.Close();
    if (!m_tempVideo.empty() && wxFileExists(m_tempVideo))
        wxRemoveFile(m_tempVideo);
    m_tempVideo.clear();
}

std::uint32_t CKXVideoGenerator::GetRenderFlags() const
{
    // Included captions are drawn into the pictures, with or without the subtitle file beside
    // the video, except where the Flash video's page shows them from its own caption track:
    // there a learner would read each caption twice, the track's over the picture's.
    const bool onThePage = m_captionsAsSubtitle && IsEmbedInHTML();
    const bool captions = m_showCaptions && !onThePage && m_project &&
                          (m_project->GetExtendedInfo().GetCaptionShowModes() & kDemonstration);
    // The two masks differ in a single bit, 0x2000, which is the one that captions decide.
    std::uint32_t flags = captions ? 0x7FBEFDFFu : 0x7FBEDDFFu;
    if (!m_showCursor)
        flags &= ~std::uint32_t(kxSLIDE_CURSOR);
    if (!m_showZoom)
        flags &= ~std::uint32_t(kxSLIDE_ZOOM);
    // Clears the bits 0x02060000 whatever the options say.
    return flags & 0xFDF9FFFFu;
}

wxSize CKXVideoGenerator::ComputeOutputSize(int width, int height, int ratio)
{
    const auto scaled = [ratio](int side) {
        // Rounds first, then adds one to an odd side: 641 at 50 percent is 320.5, becomes 321 and
        // ends as 322. Formats such as YUV 4:2:0 halve the colour planes both ways and need even
        // sides.
        const long v = std::lround(static_cast<double>(side) * ratio / 100.0);
        return static_cast<int>(v + (v & 1));
    };
    return wxSize(scaled(width), scaled(height));
}

bool CKXVideoGenerator::Fail(const wxString& text)
{
    // Only records the text and returns false, so that a caller can fail in one statement. Closing
    // the writer and removing files is left to FailOpen or FinishOutput.
    m_error = text;
    return false;
}

bool CKXVideoGenerator::UpdateProgress(int value, const wxString& text)
{
    // False means that the user asked to stop; without a progress manager the work simply goes on.
    return !m_progress || m_progress->UpdateProgress(value, text);
}

bool CKXVideoGenerator::PrepareOutputFiles()
{
    if (m_outputFile.empty())
        return Fail(_("Unspecified output file!"));
    wxFileName output(m_outputFile);
    if (!output.IsOk() || output.GetFullName().empty())
        return Fail(_("Unspecified output file!"));
    // Made absolute and stored back, so the later renames and the package path do not depend on
    // the working directory.
    output.MakeAbsolute();
    m_outputFile = output.GetFullPath();
    const wxString folder = output.GetPath();
    if (wxFileName::Exists(m_outputFile)) {
        // Replaced by renaming the finished video over it: the folder must take new names.
        if (wxDirExists(m_outputFile) || !wxFileName::IsDirWritable(folder))
            return Fail(_("Could not create specified file. File access denied!"));
    } else {
        // Creates missing parent folders too, as wxPATH_MKDIR_FULL asks.
        if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
            return Fail(_("Could not create specified file path."));
        if (!wxFileName::IsDirWritable(folder))
            return Fail(_("Could not create specified file path."));
    }
    m_subtitleFile.clear();
    if (m_captionsAsSubtitle) {
        wxFileName subtitle(output);
        subtitle.SetExt("srt");
        m_subtitleFile = subtitle.GetFullPath();
        // Only a folder of that name is refused here. An existing subtitle file is replaced by a
        // rename once the new one is complete.
        if (wxDirExists(m_subtitleFile))
            return Fail(_("Could not create subtitle file. File access denied!"));
    }
    // Set last, so a check that fails above leaves no temporary name to clean up.
    m_tempVideo = TemporaryBeside(m_outputFile, output.GetExt());
    return true;
}

// Needs the settings read back from the opened writer, because the frames must have the size and
// formats the encoder took.
bool CKXVideoGenerator::InitFrameBuffers()
{
    const int width = m_settings.width;
    const int height = m_settings.height;
    const auto format = static_cast<AVPixelFormat>(m_settings.pixelFormat);
    m_encoderFrame = kxav::MakeFrame();
    if (!m_encoderFrame)
        return false;
    m_encoderFrame->width = width;
    m_encoderFrame->height = height;
    m_encoderFrame->format = format;
    if (av_frame_get_buffer(m_encoderFrame.get(), 0) < 0)
        return false;
    // Both sides have the same size, so this converts pixel formats only; the scaling was done by
    // the graphics contexts. Cairo's 32-bit pixels lie in memory as B, G, R, A on little-endian
    // machines.
    m_scaler.reset(sws_getCachedContext(nullptr, width, height, AV_PIX_FMT_BGRA, width, height, format, SWS_POINT,
                                        nullptr, nullptr, nullptr));
    if (!m_scaler)
        return false;
    // A file without sound ends here with no audio frame. RunSlides makes no mixer calls then, so
    // the frame is not needed.
    if (!m_writer.HasAudio())
        return true;
    m_audioFrame = kxav::MakeFrame();
    if (!m_audioFrame)
        return false;
    av_channel_layout_uninit(&m_audioFrame->ch_layout);
    if (m_settings.channelLayout != 0)
        av_channel_layout_from_mask(&m_audioFrame->ch_layout, m_settings.channelLayout);
    else
        av_channel_layout_default(&m_audioFrame->ch_layout, m_settings.channels);
    m_audioFrame->sample_rate = m_settings.sampleRate;
    // Sized for exactly one encoder frame of audio; WriteAudioUntil refills this same frame again
    // and again.
    return kxAllocAudioFrameBuffer(m_audioFrame.get(), m_audioFrame->ch_layout.nb_channels,
                                   m_writer.GetAudioFrameSize(), m_settings.sampleFormat) == 0;
}

int CKXVideoGenerator::Generate(CKXProject* project, CKXProgressManager* progress)
{
    // Clears what an earlier run left, including its error text, before the new project is stored.
    Reset();
    m_project = project;
    m_progress = progress;
    if (!project)
        return FailOpen(_("Unspecified output file!"));
    // Nothing is open yet and the error text is already set, so there is nothing for FailOpen to
    // undo.
    if (!PrepareOutputFiles())
        return kFailed;
    UpdateProgress(0, wxString());

    Run run;
    run.projectWidth = project->GetWidth();
    run.projectHeight = project->GetHeight();
    const wxSize size = ComputeOutputSize(run.projectWidth, run.projectHeight, m_ratio);
    m_settings.width = size.x;
    m_settings.height = size.y;
    m_settings.timeBaseNum = 1;
    m_settings.timeBaseDen = m_frameRate;

    // A quantiser of -1 means "the encoder's own": some encoders refuse -1 itself.
    KXMediaSettings wanted(m_settings);
    for (const char* key : {"qmin", "qmax"}) {
        long q = 0;
        if (KXMediaSettings::GetParam(wanted.videoParams, key, q) && q < 0)
            wanted.videoParams.erase(key);
    }
    if (m_mode == kModeFlashVideo) {
        // H.264 with AAC: the Flash video the page plays in a browser without a plug-in,
        // through Media Source Extensions, which know neither Sorenson H.263 nor MP3 in FLV.
        wanted.videoCodec = AV_CODEC_ID_H264;
        wanted.audioCodec = AV_CODEC_ID_AAC;
    }
    // The writer gets the adjusted copy; m_settings keeps its own -1 entries for the quantiser.
    m_writer.SetSettings(wanted);
    if (!m_writer.Open(m_tempVideo))
        return FailOpen(m_writer.GetLastError());
    if (!m_writer.HasVideo())
        return FailOpen(_("There is no video stream."));
    // The encoder may settle on other values than those asked for. From here on the bitmaps,
    // frames and stamps follow what it really opened.
    const KXMediaSettings opened = m_writer.GetStreamInfo();
    m_settings.audioCodec = opened.audioCodec;
    m_settings.videoCodec = opened.videoCodec;
    m_settings.width = opened.width;
    m_settings.height = opened.height;
    m_settings.timeBaseNum = opened.timeBaseNum;
    m_settings.timeBaseDen = opened.timeBaseDen;
    m_settings.pixelFormat = opened.pixelFormat;
    if (m_writer.HasAudio()) {
        m_settings.sampleRate = opened.sampleRate;
        m_settings.channels = opened.channels;
        m_settings.channelLayout = opened.channelLayout;
        m_settings.sampleFormat = opened.sampleFormat;
    }

    const wxColour& colour = project->GetBgColour();
    // Packed as alpha, red, green, blue with alpha full: the colour 16, 32, 48 becomes 0xFF102030.
    run.background = 0xFF000000u | (std::uint32_t(colour.Red()) << 16) | (std::uint32_t(colour.Green()) << 8) |
                     colour.Blue();
    run.scale = m_ratio / 100.0;
    // All three take the encoder's size, which lets pixels be copied between them and handed to
    // the converter unchanged.
    for (CKXGraphicsBitmap* bitmap : {&run.previous, &run.slidePicture, &run.output})
        *bitmap = CKXGraphicsBitmap(m_settings.width, m_settings.height);
    {
        // The bitmaps start as the background, the picture the first slide's effect enters over.
        // Filled before any context holds them: copying pixels into a bitmap that a context
        // shares gives the bitmap pixels of its own, and the context would draw elsewhere.
        std::unique_ptr<CKXGraphicsContext> fill(CKXGraphicsContext::CreateFromBitmap(run.previous));
        if (!fill || !fill->IsOk())
            return FailOpen(_("Could not create rendering context"));
        fill->SetPen(KXNullGraphicsPen);
        fill->SetBrush(CKXGraphicsBrush(run.background));
        fill->DrawRectangle(0, 0, m_settings.width, m_settings.height);
    }
    run.output.CopyPixelsFrom(run.previous);
    run.slidePicture.CopyPixelsFrom(run.previous);
    run.slideContext.reset(CKXGraphicsContext::CreateFromBitmap(run.slidePicture));
    run.outputContext.reset(CKXGraphicsContext::CreateFromBitmap(run.output));
    if (!run.slideContext || !run.slideContext->IsOk() || !run.outputContext || !run.outputContext->IsOk())
        return FailOpen(_("Could not create rendering context"));
    // With the scale set here the renderers can draw in project units. DrawFrame makes the output
    // context anew during effects and has to repeat both settings.
    for (CKXGraphicsContext* context : {run.slideContext.get(), run.outputContext.get()}) {
        context->SetInterpolationQuality(0);
        if (m_ratio != 100)
            context->Scale(run.scale, run.scale);
    }
    if (!InitFrameBuffers()) {
        wxLogMessage("Failed to init frame buffer and converter");
        return FailOpen(_("Could not allocate the video frame buffers."));
    }
    m_error.clear();

    for (CKXSlide* slide : project->GetSlideList()) {
        run.slides.push_back(slide);
        // A negative duration counts as nothing, so the total and the start times of the slides
        // never run backwards.
        const std::int64_t duration = std::max(0, slide->ComputeDuration());
        run.durations.push_back(duration);
        run.total += duration;
    }
    // Renderers for the project slide's controls are prepared once and shown with each slide
    // through SetItems; Run's destructor releases their media.
    if (CKXSlide* master = project->GetProjectSlide()) {
        for (CKXControl* control : master->GetControls()) {
            std::unique_ptr<CKXControlRenderer> item(KXControlFactory::Get()->CreateRenderer(control, project));
            if (!item)
                continue;
            item->PrepareMedia();
            run.projectRenderers.push_back(std::move(item));
        }
    }
    std::vector<CKXControl*> masterObjects;
    CollectMediaObjects(project->GetProjectSlide(), masterObjects);
    run.masterCount = static_cast<std::uint32_t>(masterObjects.size());
    run.sampleRate = m_settings.sampleRate;
    run.audioFrameSize = m_writer.GetAudioFrameSize();
    // Without an audio stream no mixer is made, and RunSlides takes the null mixer as the sign to
    // skip all sound.
    if (m_writer.HasAudio()) {
        run.mixer = std::make_unique<KXAudioMixBuffer>(run.masterCount, m_settings.channelLayout, m_settings.sampleRate);
        run.tracks.resize(run.masterCount);
        for (std::uint32_t i = 0; i < run.masterCount; ++i) {
            run.tracks[i].object = masterObjects[i];
            run.OpenTrack(project, run.tracks[i], masterObjects[i]->GetResource());
        }
    }
    run.flags = GetRenderFlags();

    // FinishOutput runs after success, failure and cancelling alike, because it closes the writer
    // and removes the temporary file.
    return FinishOutput(run, RunSlides(run));
}

int CKXVideoGenerator::FailOpen(const wxString& text)
{
    // Copied before Close, since the text may come from the writer itself.
    m_error = text;
    m_writer.Close();
    // The name is still empty when Generate was called without a project.
    if (!m_tempVideo.empty())
        wxRemoveFile(m_tempVideo);
    m_tempVideo.clear();
    return kFailed;
}

int CKXVideoGenerator::RunSlides(Run& run)
{
    CKXProject* project = m_project;
    const int fps = m_frameRate;
    std::vector<CKXControlRenderer*> items;
    for (auto& item : run.projectRenderers)
        items.push_back(item.get());

    for (std::size_t index = 0; index < run.slides.size(); ++index) {
        CKXSlide* slide = run.slides[index];
        const std::int64_t duration = run.durations[index];
        // The slides fill the bar up to 95 and FinishOutput uses the rest. With 5000 of 20000 ms
        // done, 475000 / 20000 shows 23.
        if (!UpdateProgress(run.total > 0 ? static_cast<int>(run.elapsed * 95 / run.total) : 0, wxString())) {
            m_error.clear();
            return kCancelled;
        }

        // Object tracks: the project slide's first, then this slide's.
        if (run.mixer) {
            // Ends the object and click tracks of the slide before; the project slide's tracks
            // play on.
            run.CloseTracksFrom(run.masterCount);
            std::vector<CKXControl*> objects;
            CollectMediaObjects(slide, objects);
            // The collection is limited by itself, not together with the project slide's tracks,
            // so it is cut again to what they leave free.
            const std::size_t room = KXAudioMixBuffer::kMaxTracks - run.masterCount;
            if (objects.size() > room)
                objects.resize(room);
            // Going down to the project slide's tracks first drops the old slide's entries from
            // the mixer. With an equal number of objects, the second call alone would ask for no
            // change.
            run.mixer->SetTrackCount(run.masterCount);
            run.mixer->SetTrackCount(static_cast<std::uint32_t>(run.masterCount + objects.size()));
            for (CKXControl* object : objects) {
                run.tracks.emplace_back();
                run.tracks.back().object = object;
                run.OpenTrack(project, run.tracks.back(), object->GetResource());
            }
        }

        run.renderer = std::make_unique<CKXSlideRenderer>(slide, true, run.flags);
        run.renderer->OpenMedia();
        run.renderer->SetItems(items);

        // Click sounds, heard only with the cursor path drawn.
        CKXCursorPath* path = slide->GetCursorPath();
        if (run.mixer && (run.flags & kxSLIDE_CURSOR) && path && path->IsShownIn(kDemonstration)) {
            // Clicks take the tracks that the objects left free; further ones stay silent.
            for (int i = 0; i < path->GetCount() && run.tracks.size() < KXAudioMixBuffer::kMaxTracks; ++i) {
                CKXCursorRenderer stop(path->GetCursor(i), path->GetCursor(i + 1), project);
                CKXResourceItemInfo* sound = stop.GetClickSound();
                if (!sound)
                    continue;
                // The object stays null, which is how the loops below tell a click from an object.
                run.tracks.emplace_back();
                run.tracks.back().clickTime = stop.GetClickTime();
                run.OpenTrack(project, run.tracks.back(), sound);
            }
            // Brings the mixer to the length of run.tracks again, counting clicks whose sound
            // could not be opened, so that the indexes still match.
            run.mixer->SetTrackCount(static_cast<std::uint32_t>(run.tracks.size()));
        }

        // Frames from the running clock: each slide gets the frames whose times fall in it, so
        // short slides neither vanish in sum nor stamp two frames alike.
        const std::int64_t firstFrame = FramesAt(run.elapsed, fps);
        // With three slides of 30 ms at 24 fps the borders 0, 30, 60 and 90 ms fall on frames 0,
        // 1, 1 and 2. The slides get 1, 0 and 1 frames, and the sum matches the whole length.
        const std::int64_t endFrame = FramesAt(run.elapsed + duration, fps);
        const std::int64_t frames = endFrame - firstFrame;
        for (std::int64_t f = 0; f < frames; ++f) {
            const std::int64_t frame = firstFrame + f;
            // Progress and the wish to stop are looked at once per second of video, starting with
            // the slide's first frame.
            if (f % fps == 0) {
                const double at = static_cast<double>(f) * static_cast<double>(duration) / static_cast<double>(frames);
                const int value = run.total > 0 ? static_cast<int>((at + run.elapsed) * 95 / run.total) : 0;
                if (!UpdateProgress(value, wxString())) {
                    m_error.clear();
                    run.renderer.reset();
                    return kCancelled;
                }
            }
            const std::int64_t videoTime = frame * 1000 / fps;
            // Rounding can put a slide's first frame slightly before its start. At 24 fps a slide
            // starting at 60 ms begins with frame 1 at 41 ms, and the -19 ms is raised to 0.
            const std::int64_t t = std::max<std::int64_t>(0, videoTime - run.elapsed);
            // Slide time of the frame before, the lower end of the range searched for changes.
            const std::int64_t tp = std::max<std::int64_t>(0, (frame - 1) * 1000 / fps - run.elapsed);

            if (run.mixer) {
                for (std::size_t j = 0; j < run.tracks.size(); ++j) {
                    Run::Track& track = run.tracks[j];
                    bool active = track.Playable();
                    if (active && track.object) {
                        // Objects of the project slide run on the clock of the whole video, the
                        // others on that of their slide.
                        const std::int64_t u = j < run.masterCount ? videoTime : t;
                        const CKXControl* object = track.object;
                        const int kind = object->GetKind();
                        const int stored = object->GetDuration(kxDURATION_STORED);
                        // Audio and video objects sound until their media ends. Other kinds stop
                        // after their stored duration, unless it is negative or covers the whole
                        // media: a start of 1000, a duration of 2000 and a sound of 5000 ms are
                        // active from 1000 to 3000.
                        active = object->GetStartTime() <= u &&
                                 (kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO || stored < 0 ||
                                  stored >= track.reader->GetDuration() ||
                                  std::int64_t(object->GetStartTime()) + stored >= u);
                    } else if (active) {
                        // A click has no end of its own here; it stops when its reader runs out
                        // and the track is closed.
                        active = track.clickTime <= t;
                    }
                    run.mixer->SetTrackActive(static_cast<std::uint32_t>(j), active);
                }
            }

            // If nothing changed, the encoder frame still holds the last picture and is written
            // again with a new stamp.
            if (f == 0 || run.renderer->HasChangesInRange(tp, t)) {
                if (!DrawFrame(run, t, f == 0)) {
                    run.renderer.reset();
                    return kFailed;
                }
            }

            // Sound is brought up to the frame's time before the picture is written, which keeps
            // the two streams close together in the file. The error text was set inside.
            if (run.mixer && !WriteAudioUntil(run, videoTime)) {
                run.renderer.reset();
                return kFailed;
            }

            // Stamps from the frame counter, in whatever time base the encoder took.
            const double exact = static_cast<double>(frame) * m_settings.timeBaseDen /
                                 (static_cast<double>(fps) * std::max(1, m_settings.timeBaseNum));
            // With a time base of 1/24 frame 10 at 24 fps gets the stamp 10; with 1/1000 it gets
            // 416.67 rounded to 417.
            std::int64_t pts = std::llround(exact);
            // Encoders want rising stamps, and a time base coarser than the frame rate could round
            // two frames to the same one.
            if (pts <= run.lastPts)
                pts = run.lastPts + 1;
            run.lastPts = pts;
            m_encoderFrame->pts = pts;
            if (!m_writer.WriteVideoData(m_encoderFrame.get())) {
                m_error = m_writer.GetLastError();
                run.renderer.reset();
                return kFailed;
            }
            ++run.frameCounter;
        }
        run.renderer->CloseMedia();
        run.renderer.reset();
        // Advanced even if the slide got no frame, so that its time still counts for the following
        // borders.
        run.elapsed += duration;
    }
    return kDone;
}

bool CKXVideoGenerator::DrawFrame(Run& run, std::int64_t t, bool first)
{
    CKXEffectAnimation* animator = run.renderer->GetEffectAnimator(t);
    // At this point output still shows the last picture of the slide before, or the background for
    // the first slide. It must be saved before drawing replaces it, because an effect starts from
    // it on each of its frames.
    if (first)
        run.previous.CopyPixelsFrom(run.output);
    const auto fill = [&run](CKXGraphicsContext& context) {
        // Also the pixel that made a side even, beyond the project's width or height.
        context.SetPen(KXNullGraphicsPen);
        context.SetBrush(CKXGraphicsBrush(run.background));
        context.DrawRectangle(0, 0, run.projectWidth + 2, run.projectHeight + 2);
    };
    if (animator) {
        // The new slide enters over the last picture of the one before: the output's pixels
        // are replaced, so its context is made again on them.
        run.outputContext.reset();
        run.output.CopyPixelsFrom(run.previous);
        run.outputContext.reset(CKXGraphicsContext::CreateFromBitmap(run.output));
        if (!run.outputContext || !run.outputContext->IsOk())
            return Fail(_("Could not create rendering context"));
        run.outputContext->SetInterpolationQuality(0);
        if (m_ratio != 100)
            run.outputContext->Scale(run.scale, run.scale);
        // The slide is drawn by itself into slidePicture first, as the effect needs it as a
        // finished picture.
        fill(*run.slideContext);
        run.renderer->DrawAt(*run.slideContext, t, false);
        // Keeps changes the effect makes to the context's state away from the captions drawn next.
        run.outputContext->PushState();
        animator->Draw(*run.outputContext, static_cast<double>(t), run.slidePicture);
        run.outputContext->PopState();
        // Captions go straight onto the output after the effect, so they do not move or fade with
        // the entering slide.
        run.renderer->DrawCaptionsAt(*run.outputContext, t);
    } else {
        fill(*run.outputContext);
        run.renderer->DrawAt(*run.outputContext, t, true);
    }

    cairo_surface_t* surface = run.output.GetSurface();
    // The encoder may still hold a reference to the frame's data from the last write; in that case
    // FFmpeg gives the frame a buffer of its own before it is overwritten.
    if (!surface || av_frame_make_writable(m_encoderFrame.get()) < 0)
        return Fail(_("Could not create rendering context"));
    // The picture is one packed plane, so only the first entry of the arrays is used.
    const uint8_t* source[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
    const int stride[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
    sws_scale(m_scaler.get(), source, stride, 0, m_settings.height, m_encoderFrame->data, m_encoderFrame->linesize);
    return true;
}

bool CKXVideoGenerator::WriteAudioUntil(Run& run, std::int64_t target)
{
    KXAudioMixBuffer& mixer = *run.mixer;
    const int frameSize = run.audioFrameSize;
    // Writes exactly one encoder frame and moves the audio clock on by its size.
    const auto writeMix = [&]() {
        m_audioFrame->nb_samples = frameSize;
        // The mixed frame carries no stamp of its own into the writer.
        m_audioFrame->pts = AV_NOPTS_VALUE;
        mixer.ReadMixed(m_audioFrame.get(), frameSize);
        if (!m_writer.WriteAudioData(m_audioFrame.get()))
            return Fail(m_writer.GetLastError());
        run.audioSamples += frameSize;
        run.idleRounds = 0;
        return true;
    };
    // Compares samples with milliseconds without dividing. At 44100 Hz, frames of 1024 and a
    // target of 1000 ms, the loop ends after 44 frames with 45056 samples, so the sound may run
    // ahead by less than one frame.
    while (run.audioSamples * 1000 < target * run.sampleRate) {
        // Silent stretches are written as well; otherwise later sounds would move forward in the
        // file.
        if (mixer.CountActiveTracks() == 0) {
            if (!writeMix())
                return false;
            continue;
        }
        for (std::uint32_t j = 0; j < run.tracks.size(); ++j) {
            Run::Track& track = run.tracks[j];
            // Read only what the next encoder frame needs: a track that runs ahead would
            // carry its sound past the end of its slide.
            if (!mixer.IsTrackActive(j) || !mixer.HasRoom(j) || mixer.GetTrackSamples(j) >= frameSize)
                continue;
            // More than 0 means that samples are ready, 0 that there is nothing yet, and a
            // negative value that the track is over or broken.
            int read = track.reader->ReadAudioData();
            if (read > 0) {
                mixer.AddTrackSamples(j, track.reader->GetAudioFrame());
                continue;
            }
            // Tried again in the next round; the idle limit below keeps this from going on
            // forever.
            if (read == 0)
                continue;
            const CKXControl* object = track.object;
            if (object && (object->GetKind() == kxCONTROL_AUDIO || object->GetKind() == kxCONTROL_VIDEO) &&
                (object->GetFlags() & kxCTRL_LOOP)) {
                // A looping object is rewound and read at once, so that the repeat can follow
                // without a gap. If that gives nothing, the track stays active and is tried again
                // next round.
                track.reader->Seek(0);
                if (track.reader->ReadAudioData() > 0)
                    mixer.AddTrackSamples(j, track.reader->GetAudioFrame());
                continue;
            }
            // The order counts: the ended track is advanced while the mixer still has it active,
            // and then closed and switched off so that the others need not wait for it.
            mixer.AdvanceTrack(j, frameSize);
            // Closing makes Playable false, so RunSlides does not switch the track on again at the
            // next frame.
            track.Close();
            mixer.SetTrackActive(j, false);
        }
        // The first test covers a round in which the last active track has just ended; the second
        // waits until a whole encoder frame can be mixed.
        if (mixer.CountActiveTracks() == 0 || mixer.GetReadableSamples() >= frameSize) {
            if (!writeMix())
                return false;
        } else if (++run.idleRounds >= kMaxIdleAudioRounds) {
            // Readers that keep giving nothing: their tracks fall silent from here on.
            for (std::uint32_t j = 0; j < run.tracks.size(); ++j) {
                // Tracks that already hold a full frame are not the ones holding things up, and
                // they go on playing.
                if (mixer.IsTrackActive(j) && mixer.GetTrackSamples(j) < frameSize) {
                    run.tracks[j].Close();
                    mixer.SetTrackActive(j, false);
                }
            }
            run.idleRounds = 0;
        }
    }
    return true;
}

int CKXVideoGenerator::FinishOutput(Run& run, int result)
{
    // The writer drains the encoders and writes the trailer: a file it cannot finish is no
    // video, whatever happened before.
    run.renderer.reset();
    // Close stands first in the condition so that it runs after each outcome; its failure changes
    // the result only if everything before went well, and a cancelled run stays cancelled.
    if (!m_writer.Close() && result == kDone) {
        m_error = m_writer.GetLastError();
        if (m_error.empty())
            m_error = _("Error while finishing the media file");
        result = kFailed;
    }
    // Written before the video gets its name, so that a subtitle failure leaves an earlier video
    // in place.
    if (result == kDone && m_captionsAsSubtitle && m_showCaptions) {
        UpdateProgress(95, _("Exporting subtitle..."));
        if (WriteSubtitleFile() != 0) {
            m_error = _("Could not create subtitle file. File access denied!");
            result = kFailed;
        }
    }
    // Replaces an existing file of that name. On failure the new video still has its temporary
    // name and is removed under it below.
    if (result == kDone && !wxRenameFile(m_tempVideo, m_outputFile, true)) {
        m_error = _("Could not create specified file. File access denied!");
        result = kFailed;
    }
    // Once the video stands under its own name, a failed page or package takes it away
    // again: a failed export leaves no output of its own.
    const bool replaced = result == kDone;
    if (result == kDone && IsEmbedInHTML()) {
        UpdateProgress(99, wxString());
        if (!WriteFlashVideoPage(m_outputFile, wxString())) {
            m_error = _("Could not export Flash Video embedded in HTML");
            result = kFailed;
        }
    }
    // Comes after the page, because the package is told whether there is one.
    if (result == kDone && m_generateScorm) {
        UpdateProgress(99, _("Generating SCORM package..."));
        if (!CreateSCORMPackage(IsEmbedInHTML()))
            result = kFailed;
    }
    if (result != kDone)
        wxRemoveFile(replaced ? m_outputFile : m_tempVideo);
    if (result == kCancelled)
        m_error.clear();
    // Forgotten here, so that a later Reset does not look for a file that has been renamed or
    // removed.
    m_tempVideo.clear();
    UpdateProgress(100, wxString());
    return result;
}

wxString CKXVideoGenerator::FormatSubtitleTime(std::int64_t ms)
{
    if (ms <= 0)
        return "00:00:00,000";
    // 3723004 ms is 3723 s, which splits into 1 h, 2 min and 3 s with 4 ms left: "01:02:03,004".
    const std::int64_t s = ms / 1000;
    // Beyond 24 hours the result is an empty string; 86400 s itself still gives 24:00:00.
    if (s > 86400)
        return wxString();
    const auto h = static_cast<int>(s / 3600);
    const auto m = static_cast<int>((s - 3600 * std::int64_t(h)) / 60);
    const auto sec = static_cast<int>((s - 3600 * std::int64_t(h)) % 60);
    return wxString::Format("%02d:%02d:%02d,%03d", h, m, sec, static_cast<int>(ms - 1000 * s));
}

namespace {

// One caption with its start and end in milliseconds from the beginning of the video; both the
// subtitle file and the caption track are made from these.
struct CaptionCue
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    wxString text; // lines apart by "\n"
};

// Every caption of the project on the video's clock.
std::vector<CaptionCue> CollectCaptionCues(CKXProject* project)
{
    std::vector<CaptionCue> cues;
    std::int64_t slideStart = 0;
    for (CKXSlide* slide : project->GetSlideList()) {
        if (const CKXClosedCaption* captions = slide->GetClosedCaption()) {
            // Starts anew at each slide, so captions that outlast their slide do not push the next
            // slide's.
            std::int64_t running = slideStart;
            for (const auto& node : captions->GetNodes()) {
                if (!node)
                    continue;
                CaptionCue cue;
                // A gap counts from the end of the caption before. On a slide starting at 5000, a
                // gap of 500 with a duration of 2000 gives 5500 to 7500, and a following 1000 with
                // 1500 gives 8500 to 10000.
                cue.start = running + node->gap;
                cue.end = cue.start + node->duration;
                running = cue.end;
                cue.text = node->GetText();
                cue.text.Replace("<br>", "\n");
                cues.push_back(cue);
            }
        }
        // Slides without captions move the clock on too.
        slideStart += slide->ComputeDuration();
    }
    return cues;
}

} // namespace

bool CKXVideoGenerator::WriteCaptionTrack(const wxString& path) const
{
    if (!m_project)
        return false;
    const auto time = [](std::int64_t ms) {
        // Negative times become 0. WebVTT wants a point before the milliseconds where the subtitle
        // file has a comma: 3723004 gives 01:02:03.004.
        ms = std::max<std::int64_t>(0, ms);
        return wxString::Format("%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                                static_cast<long long>(ms % 1000));
    };
    // WebVTT players reject a file that does not begin with this word.
    wxString text = "WEBVTT\n";
    int entry = 0;
    for (const CaptionCue& cue : CollectCaptionCues(m_project)) {
        // Cue text is markup: the caption's own characters are escaped.
        wxString body = cue.text;
        // Has to come first: after the others it would turn the "&lt;" made from "<" into
        // "&amp;lt;".
        body.Replace("&", "&amp;");
        body.Replace("<", "&lt;");
        body.Replace(">", "&gt;");
        // A blank line would end the cue early.
        while (body.Replace("\n\n", "\n"))
            ;
        // Removes line breaks left at either end, which would also make blank lines inside the
        // cue.
        body.Trim(true).Trim(false);
        text += wxString::Format("\n%d\n", ++entry) + time(cue.start) + " --> " + time(cue.end) + "\n" + body + "\n";
    }
    // Built beside its final place and renamed when complete, so an earlier track stays until
    // then.
    const wxString temp = TemporaryBeside(path, "vtt");
    wxFile file;
    bool ok = file.Create(temp, true, wxS_DEFAULT) && WriteAll(file, text);
    // Close comes before ok so that the file is closed after a failed write as well; IsOpened
    // covers a file that could not be created.
    ok = file.IsOpened() && file.Close() && ok;
    if (!ok || !wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

// Returns 0 on success and -1 on failure; FinishOutput turns the latter into its message.
int CKXVideoGenerator::WriteSubtitleFile()
{
    if (!m_project || m_subtitleFile.empty())
        return -1;
    const wxString temp = TemporaryBeside(m_subtitleFile, "srt");
    wxFile file;
    if (!file.Create(temp, true, wxS_DEFAULT))
        return -1;
    bool ok = true;
    int entry = 0;
    for (const CaptionCue& cue : CollectCaptionCues(m_project)) {
        ++entry;
        wxString text = cue.text;
        // The subtitle file uses CR LF throughout, so the breaks inside a caption are changed to
        // match.
        text.Replace("\n", "\r\n");
        // Testing ok first stops all writing after the first failure, while the loop runs on
        // without harm.
        ok = ok && WriteAll(file, wxString::Format("%d\r\n", entry) + FormatSubtitleTime(cue.start) + " --> " +
                                      FormatSubtitleTime(cue.end) + "\r\n" + text + "\r\n\r\n");
    }
    // Flush and Close stand before ok so that both run even after a failed write; an error that
    // shows up only here still counts.
    ok = file.Flush() && ok;
    ok = file.Close() && ok;
    if (!ok) {
        wxRemoveFile(temp);
        return -1;
    }
    if (entry == 0) {
        // Nothing to show: no file, and an older one of the name would name captions this
        // video does not have.
        wxRemoveFile(temp);
        if (wxFileExists(m_subtitleFile))
            wxRemoveFile(m_subtitleFile);
        // Emptied because no subtitle file belongs to this video. Having no captions counts as
        // success.
        m_subtitleFile.clear();
        return 0;
    }
    // Only a complete file takes the final name; if that fails, the older subtitle file is not
    // removed here.
    if (!wxRenameFile(temp, m_subtitleFile, true)) {
        wxRemoveFile(temp);
        return -1;
    }
    return 0;
}
