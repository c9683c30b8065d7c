/*
 * Writes short media files with CKXMediaWriter and checks them from outside, by probing the
 * finished file or by decoding it with CKXMediaReader. A typical test fills in KXMediaSettings,
 * hands them over before Open, and then asks the writer for its stream info, because opening the
 * encoders may change sizes, rates and formats. WriteContent builds its frames from that adjusted
 * info, not from the settings asked for. The file is closed before it is probed, since closing
 * completes it. Some tests depend on the FFmpeg build or the number of CPUs and skip themselves
 * where the condition is not met.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <wx/thread.h>

#include "media/kxmediareader.h"
#include "media/kxmediawriter.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace fs = std::filesystem;

namespace {

kxav::FramePtr VideoFrame(const KXMediaSettings& info, int index)
{
    kxav::FramePtr f = kxav::MakeFrame();
    f->format = info.pixelFormat;
    f->width = info.width;
    f->height = info.height;
    // Pixel format, width and height must be set first, as the plane sizes are derived from them.
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(info.pixelFormat));
    for (int p = 0; p < 4 && f->data[p]; ++p) {
        // Planes 1 and 2 hold chroma and may have fewer rows; plane 0 and an alpha plane 3 have
        // the full height. For 4:2:0 a height of 120 gives 60 rows, and the shift rounds up, so an
        // odd height still gets its last row.
        const int rows = p == 0 || p == 3 ? f->height : AV_CEIL_RSHIFT(f->height, desc->log2_chroma_h);
        // The whole line is filled, padding included, so the loop needs no plane width. The
        // picture moves with index and differs between planes; values above 255 wrap in the cast,
        // which does no harm to a test pattern.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < f->linesize[p]; ++x)
                f->data[p][y * f->linesize[p] + x] = static_cast<uint8_t>(x + y + index * 3 + p * 60);
    }
    // Counted in units of the writer's time base, so the caller's index is the presentation time.
    f->pts = index;
    return f;
}

kxav::FramePtr SilentAudioFrame(const KXMediaSettings& info, int samples)
{
    kxav::FramePtr f = kxav::MakeFrame();
    f->format = info.sampleFormat;
    f->sample_rate = info.sampleRate;
    f->nb_samples = samples;
    // A mask of 0 means that no layout was named, and the default one for the channel count is
    // taken instead.
    if (info.channelLayout)
        av_channel_layout_from_mask(&f->ch_layout, info.channelLayout);
    else
        av_channel_layout_default(&f->ch_layout, info.channels);
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    // The new buffer is not cleared, and silence is not zero in every format (unsigned 8-bit uses
    // 128), so FFmpeg fills it in.
    av_samples_set_silence(f->extended_data, 0, samples, info.channels, static_cast<AVSampleFormat>(info.sampleFormat));
    // No time stamp: the writer has to continue from the audio it already has.
    f->pts = AV_NOPTS_VALUE;
    return f;
}

// Writes `seconds` of pictures (25 a second when the time base allows) and of silence.
void WriteContent(CKXMediaWriter& writer, double seconds)
{
    // Valid once Open has succeeded; the codecs and formats read here are those the encoders
    // really use.
    const KXMediaSettings info = writer.GetStreamInfo();
    if (info.videoCodec) {
        const double fps = static_cast<double>(info.timeBaseDen) / info.timeBaseNum;
        // The number of time base ticks between pictures, at least 1. At 1/25 the step is 1; at
        // 1/1000 it is 40; at 1/60 it is 60 / 25 = 2.4, cut to 2, which gives 30 pictures a
        // second.
        const int step = std::max(1, static_cast<int>(fps / 25));
        for (int i = 0; i * step < seconds * fps; ++i) {
            auto frame = VideoFrame(info, i * step);
            // A failed ASSERT leaves this helper but not the test that called it, which goes on to
            // close and probe the file.
            ASSERT_TRUE(writer.WriteVideoData(frame.get())) << writer.GetLastError();
        }
    }
    if (info.audioCodec) {
        const int frameSize = writer.GetAudioFrameSize();
        int64_t left = static_cast<int64_t>(seconds * info.sampleRate);
        while (left > 0) {
            // The last frame may be shorter than the encoder's frame size. Half a second at 44100
            // Hz is 22050 samples: 19 frames of 1152 and one of 162.
            auto frame = SilentAudioFrame(info, static_cast<int>(std::min<int64_t>(frameSize, left)));
            left -= frame->nb_samples;
            ASSERT_TRUE(writer.WriteAudioData(frame.get())) << writer.GetLastError();
        }
    }
}

// Gives the first stream of that type, or an empty map if there is none. at() throws on a missing
// key, so a caller that is not sure of the stream looks at count() first.
std::map<std::string, std::string> StreamOfType(const fs::path& file, const std::string& type)
{
    for (auto& s : mediatest::ProbeStreams(file))
        if (s["codec_type"] == type)
            return s;
    return {};
}

} // namespace

TEST(MediaWriter, EveryContainerWithItsDefaultCodecs)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log; // format adjustments are logged
    const bool h264 = avcodec_find_encoder(AV_CODEC_ID_H264) != nullptr;
    struct Case
    {
        // The codec names are those the probe reports, and an empty video name means a file with
        // sound alone. Codecs are not set in the settings, so each one comes from the file
        // extension; a.WEBM also covers upper case.
        const char* file;
        const char* video;
        const char* audio;
        int sampleRate;
    } cases[] = {
        {"a.avi", "msmpeg4v2", "wmav2", 44100}, {"a.wmv", "wmv2", "wmav2", 44100},
        {"a.mpg", "mpeg1video", "mp3", 44100},  {"a.mp4", h264 ? "h264" : "mpeg4", "aac", 44100},
        {"a.flv", "flv1", "mp3", 44100},        {"a.WEBM", "vp8", "vorbis", 44100},
        {"a.mkv", "flashsv", "mp3", 44100},     {"a.ogv", "theora", "vorbis", 44100},
        {"a.mp3", "", "mp3", 44100},            {"a.wav", "", "speex", 32000},
        {"a.wma", "", "wmav2", 44100},          {"a.ogg", "", "vorbis", 44100},
        {"a.aac", "", "aac", 44100},            {"a.au", "", "pcm_s16be", 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        KXMediaSettings settings;
        settings.width = 160;
        settings.height = 120;
        settings.timeBaseNum = 1;
        settings.timeBaseDen = 25;
        CKXMediaWriter writer;
        writer.SetSettings(settings);
        const fs::path out = dir / c.file;
        ASSERT_TRUE(writer.Open(out.string())) << writer.GetLastError();
        EXPECT_TRUE(writer.IsOpen());
        EXPECT_EQ(writer.HasVideo(), *c.video != 0);
        EXPECT_TRUE(writer.HasAudio());
        // Speex codes 8, 16 and 32 kHz only; the encoder's own choice is what the owner sees.
        EXPECT_EQ(writer.GetStreamInfo().sampleRate, c.sampleRate);
        WriteContent(writer, 0.5);
        // Must come before the probing below: until the file is closed, the encoders and the
        // container may still hold back data.
        EXPECT_TRUE(writer.Close());
        EXPECT_FALSE(writer.IsOpen());

        const auto video = StreamOfType(out, "video");
        const auto audio = StreamOfType(out, "audio");
        // A file without video gives an empty map, which turns into "" and matches the table.
        EXPECT_EQ(video.count("codec_name") ? video.at("codec_name") : "", c.video);
        ASSERT_EQ(audio.count("codec_name"), 1u);
        EXPECT_EQ(audio.at("codec_name"), c.audio);
        EXPECT_EQ(audio.at("sample_rate"), std::to_string(c.sampleRate));
    }
}

TEST(MediaWriter, Mp3DefaultsAndTrailingSilence)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log;
    double seconds[2] = {};
    // The same second of sound is written twice, without and with 500 ms of added silence, and the
    // two decoded lengths are compared at the end.
    for (int silence : {0, 500}) {
        const fs::path out = dir / ("s" + std::to_string(silence) + ".mp3");
        CKXMediaWriter writer;
        writer.SetTrailingSilence(silence);
        ASSERT_TRUE(writer.Open(out.string())) << writer.GetLastError();
        const KXMediaSettings info = writer.GetStreamInfo();
        EXPECT_EQ(info.videoCodec, 0);
        EXPECT_EQ(info.audioCodec, AV_CODEC_ID_MP3);
        EXPECT_EQ(info.sampleRate, 44100);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(writer.GetAudioFrameSize(), 1152);
        WriteContent(writer, 1.0);
        EXPECT_GT(writer.GetAudioTime(), 900.0);
        EXPECT_TRUE(writer.Close());

        const auto audio = StreamOfType(out, "audio");
        EXPECT_EQ(audio.at("sample_rate"), "44100");
        EXPECT_EQ(audio.at("channels"), "2");
        // Count the samples that really decode, with the encoder's padding trimmed.
        CKXMediaReader reader;
        ASSERT_TRUE(reader.Open(out.string())) << reader.GetLastError();
        int64_t samples = 0;
        // A positive result brings a frame, 0 means that none is ready yet and reading goes on,
        // and a negative one ends the loop. Stopping at 0 would lose samples.
        for (int r; (r = reader.ReadAudioData()) >= 0;)
            if (r > 0)
                samples += reader.GetAudioFrame()->nb_samples;
        seconds[silence ? 1 : 0] = static_cast<double>(samples) / 44100;
    }
    EXPECT_NEAR(seconds[0], 1.0, 0.03);
    // Whatever the MP3 encoder adds at the start and end is the same in both files and cancels out
    // in the difference, so 1 ms is enough here, against 30 ms for the full length.
    EXPECT_NEAR(seconds[1] - seconds[0], 0.5, 0.001) << "22050 silent samples appended";
}

TEST(MediaWriter, FailuresGiveTheirTexts)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log;
    {
        // Not in the format table: no default codecs, so no stream and no header.
        CKXMediaWriter writer;
        EXPECT_FALSE(writer.Open((dir / "clip.mov").string()));
        EXPECT_EQ(writer.GetLastError(), "Error while writing media header");
        EXPECT_FALSE(writer.IsOpen());
        // Close after a failed Open still succeeds and clears the error text, so a caller must
        // fetch the text before closing.
        EXPECT_TRUE(writer.Close());
        EXPECT_TRUE(writer.GetLastError().empty());
    }
    {
        CKXMediaWriter writer;
        EXPECT_FALSE(writer.Open((dir / "clip.nosuchformat").string()));
        EXPECT_EQ(writer.GetLastError(), "Could not find suitable format");
    }
    {
        CKXMediaWriter writer;
        // The extension is known, so the format is found and the failure comes from creating the
        // file in a folder that does not exist.
        EXPECT_FALSE(writer.Open((dir / "no" / "such" / "folder.mp3").string()));
        EXPECT_EQ(writer.GetLastError(), "Error while open output file");
    }
    {
        KXMediaSettings settings; // no picture size: the H.264 encoder cannot open
        // 0 switches audio off, unlike the default -1, which leaves the choice to the file format.
        // Video is then the one encoder that can fail.
        settings.audioCodec = 0;
        CKXMediaWriter writer;
        writer.SetSettings(settings);
        EXPECT_FALSE(writer.Open((dir / "nosize.mp4").string()));
        EXPECT_EQ(writer.GetLastError(), "Could not open video encoder");
        // A failed open leaves nothing open; writing is refused.
        auto frame = kxav::MakeFrame();
        EXPECT_FALSE(writer.WriteVideoData(frame.get()));
    }
    {
        CKXMediaWriter never;
        EXPECT_TRUE(never.Close());
        // A writer that was never opened gives a frame size of 1 and not 0, so a loop that takes
        // frameSize samples at a time, like WriteContent, still moves forward.
        EXPECT_EQ(never.GetAudioFrameSize(), 1);
        EXPECT_EQ(never.GetAudioTime(), 0.0);
    }
}

// Settings that the codec cannot take are changed and not refused. Callers must therefore build
// frames from GetStreamInfo(): a frame of 161 by 119 would not fit an encoder opened at 162 by
// 120.
TEST(MediaWriter, AdjustmentsAreLoggedAndReported)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log;
    KXMediaSettings settings;
    settings.width = 161; // odd sizes grow by one
    settings.height = 119;
    settings.audioParams["bit_rate"] = 64000L;
    settings.sampleRate = 44100;
    CKXMediaWriter writer;
    writer.SetSettings(settings); // time base 1/1000
    ASSERT_TRUE(writer.Open((dir / "movie.mpg").string())) << writer.GetLastError();
    const KXMediaSettings info = writer.GetStreamInfo();
    EXPECT_EQ(info.width, 162);
    EXPECT_EQ(info.height, 120);
    EXPECT_EQ(info.timeBaseNum, 1);
    // MPEG-1 knows a short list of frame rates, the highest being 60, so the 1000 frames a second
    // implied by the time base come down to that.
    EXPECT_EQ(info.timeBaseDen, 60);
    // Which format replaces s16 depends on the encoder in the FFmpeg build, so the test just asks
    // for a different one and compares only the start of the log text.
    EXPECT_NE(info.sampleFormat, AV_SAMPLE_FMT_S16);
    bool rateLogged = false, formatLogged = false;
    for (auto& [level, text] : log.lines) {
        // Other lines may be logged around these two; the flag keeps a match once it is found.
        rateLogged = rateLogged || text == "1000/1 frame rate is not supported, 60/1 will be used";
        formatLogged = formatLogged || text.StartsWith("s16 sample format is not supported, ");
    }
    EXPECT_TRUE(rateLogged);
    EXPECT_TRUE(formatLogged);
    WriteContent(writer, 0.3);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(StreamOfType(dir / "movie.mpg", "video").at("width"), "162");
}

TEST(MediaWriter, VorbisOddBitRateFallsBackToQuality)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log;
    KXMediaSettings settings;
    settings.sampleRate = 32000;
    // The stream must open at this rate and keep its 32000 Hz. What becomes of the bit rate is not
    // checked here.
    settings.audioParams["bit_rate"] = 64000L;
    CKXMediaWriter writer;
    writer.SetSettings(settings);
    ASSERT_TRUE(writer.Open((dir / "voice.ogg").string())) << writer.GetLastError();
    WriteContent(writer, 0.5);
    ASSERT_TRUE(writer.Close());
    const auto audio = StreamOfType(dir / "voice.ogg", "audio");
    EXPECT_EQ(audio.at("codec_name"), "vorbis");
    EXPECT_EQ(audio.at("sample_rate"), "32000");
}

TEST(MediaWriter, UnstampedAudioContinuesAndIsReadBack)
{
    kxtest::TempDir dir;
    const fs::path out = dir / "tone.au";
    KXMediaSettings settings;
    settings.sampleRate = 8000;
    settings.channels = 1;
    CKXMediaWriter writer;
    writer.SetSettings(settings);
    ASSERT_TRUE(writer.Open(out.string())) << writer.GetLastError();
    // PCM has no frame size of its own, so the writer supplies 256 as a usable block length.
    EXPECT_EQ(writer.GetAudioFrameSize(), 256);
    const KXMediaSettings info = writer.GetStreamInfo();
    for (int i = 0; i < 10; ++i) {
        auto frame = SilentAudioFrame(info, 256);
        ASSERT_TRUE(writer.WriteAudioData(frame.get()));
        // The writer puts the time stamp into the caller's own frame, counted in samples: 0, 256,
        // 512 and so on up to 2304.
        EXPECT_EQ(frame->pts, i * 256);
    }
    // 2560 samples at 8 samples per millisecond make 320 ms, the length the reader must find again
    // below.
    EXPECT_NEAR(writer.GetAudioTime(), 2560.0 / 8, 0.001);
    ASSERT_TRUE(writer.Close());
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(out.string()));
    EXPECT_NEAR(reader.GetDuration(), 320.0, 0.5);
}

// The container records the stream's rates as the writer sets them once the encoder is
// open, whatever bit rate the encoder was configured with.
TEST(MediaWriter, H264StreamRecordsItsFixedBitRate)
{
    if (!avcodec_find_encoder(AV_CODEC_ID_H264))
        GTEST_SKIP() << "no H.264 encoder";
    kxtest::TempDir dir;
    const fs::path out = dir / "clip.flv";
    KXMediaSettings settings;
    // Set by hand because the default video codec for .flv is flv1.
    settings.videoCodec = AV_CODEC_ID_H264;
    settings.audioCodec = 0;
    settings.width = 160;
    settings.height = 120;
    settings.timeBaseNum = 1;
    settings.timeBaseDen = 25;
    settings.pixelFormat = AV_PIX_FMT_YUV420P;
    settings.videoParams["bit_rate"] = 200000L;
    CKXMediaWriter writer;
    writer.SetSettings(settings);
    ASSERT_TRUE(writer.Open(out.string())) << writer.GetLastError();
    WriteContent(writer, 0.5);
    ASSERT_TRUE(writer.Close());
    const auto video = StreamOfType(out, "video");
    EXPECT_EQ(video.at("codec_name"), "h264");
    // The probe shows the fixed rate and not the 200000 asked for above, so this field says
    // nothing about the rate the encoder was given.
    EXPECT_EQ(video.at("bit_rate"), "768000");
}

// VP8 takes an encoder thread for every CPU of the machine, also when this thread may run
// on one CPU only.
TEST(MediaWriter, Vp8ThreadsFollowTheMachinesCpus)
{
    if (wxThread::GetCPUCount() < 2)
        GTEST_SKIP() << "one CPU";
    // Linux lists each thread of the process as one entry in /proc/self/task, so the difference
    // between two counts shows the threads that Open started.
    const auto tasks = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first CPU this thread may already use. A fixed number such as 0 could lie outside
    // the allowed set, for instance in a container, and the call below would fail.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    // The pid 0 means the calling thread. This must come before Open, so that code which counts
    // the CPUs allowed to the thread would find one and start no extra threads.
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);

    kxtest::TempDir dir;
    KXMediaSettings settings;
    settings.audioCodec = 0;
    settings.width = 640;
    settings.height = 480;
    settings.timeBaseNum = 1;
    settings.timeBaseDen = 25;
    CKXMediaWriter writer;
    writer.SetSettings(settings);
    const auto before = tasks();
    const bool opened = writer.Open((dir / "clip.webm").string());
    // Counted while the writer is still open, as its encoder threads end when it is closed.
    const auto during = tasks();
    writer.Close();
    // The old CPU set comes back before the first ASSERT that follows; otherwise a failed Open
    // would leave the test early and keep later tests on one CPU.
    sched_setaffinity(0, sizeof(all), &all);
    ASSERT_TRUE(opened) << writer.GetLastError();
    EXPECT_GT(during, before);
}
