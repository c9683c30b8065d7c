/*
 * Runs CKXMediaReader over real media files and compares what it reports with what ffmpeg was told
 * to write. The fixture makes a shared video clip and an MP3 with a picture before the first test,
 * and each test opens its own reader on one of them or on a smaller file it makes itself. After
 * opening, a test may seek and then pulls frames one at a time; the reader's position and current
 * frame describe the latest read, so they are checked right after it. Audio and video come out of
 * one packet stream, so packets of the kind not asked for wait in a queue inside the reader, and
 * the tests that read long stretches have to respect its limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "media/kxmediareader.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using mediatest::ReadAudioFrame;
using mediatest::ReadVideoFrame;

namespace {

// Files made once for the whole program: ffmpeg runs are the slow part.
class ReaderFiles : public ::testing::Test
{
protected:
    // gtest calls this once before the first test of the suite, not before each test, so the files
    // made here must be treated as read-only. A test that needs a damaged or special file writes
    // its own under Dir().
    static void SetUpTestSuite()
    {
        s_dir = new kxtest::TempDir;
        // 25 fps, one key frame at 0, AAC audio: 6 s, so more than 200 audio packets.
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=6", "-f",
                                          "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-c:v",
                                          "mpeg4", "-g", "1000", "-bf", "0", "-c:a", "aac", "-shortest"},
                                         Video()));
        // The sound is mapped first and the single MJPEG picture second, marked as an attached
        // picture. The result is an MP3 with two streams, of which one looks like video to a
        // program that checks just the stream type.
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=300:duration=2", "-f", "lavfi", "-i",
                                          "testsrc=size=64x64:duration=1", "-map", "0", "-map", "1", "-c:a",
                                          "libmp3lame", "-c:v", "mjpeg", "-frames:v", "1", "-disposition:v",
                                          "attached_pic", "-id3v2_version", "3"},
                                         CoverMp3()));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // The three path helpers dereference s_dir, so they work only between SetUpTestSuite and
    // TearDownTestSuite. A static initializer or a test outside this suite would hit the null
    // pointer.
    static fs::path Video() { return *s_dir / "clip.mp4"; }
    static fs::path CoverMp3() { return *s_dir / "cover.mp3"; }
    static fs::path Dir() { return s_dir->Path(); }

    // A raw pointer rather than an object, so that the directory is made and destroyed at the
    // suite's own start and end, not during static construction and destruction of the program.
    static inline kxtest::TempDir* s_dir = nullptr;
};

} // namespace

TEST_F(ReaderFiles, OpensAndDescribesStreams)
{
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(Video().string())) << reader.GetLastError();
    EXPECT_TRUE(reader.IsValid());
    EXPECT_TRUE(reader.HasAudio());
    EXPECT_TRUE(reader.HasVideo());
    // Durations and positions are in milliseconds. The margin of 60 ms leaves room for the last
    // audio frame, which seldom ends exactly at 6 s.
    EXPECT_NEAR(reader.GetDuration(), 6000.0, 60.0);
    EXPECT_EQ(reader.GetStreamSize(), static_cast<int64_t>(fs::file_size(Video())));
    EXPECT_EQ(reader.GetAudioPosition(), 0.0);

    KXMediaSettings info;
    reader.GetStreamInfo(info, true);
    EXPECT_EQ(info.videoCodec, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(info.audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.channelLayout, AV_CH_LAYOUT_MONO);
    EXPECT_EQ(info.pixelFormat, AV_PIX_FMT_YUV420P);
    long v = 0;
    // The value itself is not compared; the check is that the parameter is present and can be read
    // as a number.
    ASSERT_TRUE(KXMediaSettings::GetParam(info.videoParams, "sample_aspect_ratio.den", v));
    EXPECT_DOUBLE_EQ(info.videoParams["frame_rate"].GetDouble(), 25.0);
    EXPECT_EQ(info.videoParams["codec_name"].GetString(), "mpeg4");

    // Frames come out in order, 40 ms apart, and the end is reported.
    int frames = 0;
    while (ReadVideoFrame(reader) > 0) {
        EXPECT_NEAR(reader.GetVideoPosition(), frames * 40.0, 0.01);
        ++frames;
        // Nobody reads audio in this loop, so the audio packets met on the way pile up. At 1024
        // samples a packet the clip holds about 258 of them (6 * 44100 / 1024), and the queue must
        // stop growing at its limit instead of keeping them all.
        ASSERT_LE(reader.GetAudioPacketCount(), static_cast<int>(CKXMediaReader::kMaxQueuedPackets) + 1);
    }
    // 6 s at 25 frames a second.
    EXPECT_EQ(frames, 150);
    // The end is not reported just once: a further read still gives a negative result.
    EXPECT_LT(reader.ReadVideoData(), 0);
}

// Compares each exact seek with a plain decode from the start, by time and by picture. The clip
// has a single key frame at 0, so landing on a late frame means decoding the ones before it; a
// reader that skipped some could report the right time and still show a wrong picture, which the
// checksum catches.
TEST_F(ReaderFiles, SeekExactLandsOnTheFrameThatCoversTheTime)
{
    // Reference: every frame's picture, decoded straight through.
    std::map<long, uint32_t> reference;
    {
        CKXMediaReader reader;
        ASSERT_TRUE(reader.Open(Video().string()));
        // The key is the position rounded to whole milliseconds, giving 0, 40, 80 and so on, so
        // the integer frame times in the table below find their entries.
        while (ReadVideoFrame(reader) > 0)
            reference[std::lround(reader.GetVideoPosition())] = mediatest::PictureChecksum(reader.GetVideoFrame());
    }
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(Video().string()));
    // ms is the time asked for and frame the start of the 40 ms frame that covers it. For 130: 130
    // / 40 = 3.25, so frame 3, which starts at 120. A frame owns its start but not its end: 79
    // gives 40, 80 gives 80. A negative time counts as 0. One reader serves all cases, and the
    // step from 5999 back to 120 makes it seek backwards near the end of the file.
    struct Case
    {
        double ms;
        long frame;
    } cases[] = {{0, 0},      {-25, 0},     {39.9, 0},     {50, 40},      {79, 40},    {80, 80},
                 {100, 80},   {130, 120},   {1000, 1000},  {2013, 2000},  {5500, 5480}, {5999, 5960},
                 {120, 120},  {3480, 3480}, {4520, 4520},  {5520, 5520}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reader.SeekExact(c.ms)) << c.ms;
        ASSERT_GT(ReadVideoFrame(reader), 0) << c.ms;
        EXPECT_NEAR(reader.GetVideoPosition(), c.frame, 0.01) << c.ms;
        EXPECT_EQ(mediatest::PictureChecksum(reader.GetVideoFrame()), reference[c.frame]) << c.ms;
        // The audio frame read next covers the time as well.
        ASSERT_GT(ReadAudioFrame(reader), 0) << c.ms;
        const double start = reader.GetAudioPosition();
        // An AAC frame of 1024 samples lasts about 23.2 ms, so audio frames do not start at the
        // same times as pictures. The test therefore asks that the frame's span contains the
        // wanted time, with 0.01 ms allowed for rounding.
        const double length = reader.GetAudioFrame()->nb_samples * 1000.0 / 44100;
        const double want = std::max(c.ms, 0.0);
        EXPECT_LE(start, want + 0.01) << c.ms;
        EXPECT_GT(start + length, want - 0.01) << c.ms;
    }
}

// Right after a seek both positions show the time asked for, because no frame has been decoded
// yet. The first read replaces that with the real time of the frame, so here the video position
// goes from 1500 back to 0.
TEST_F(ReaderFiles, SeekSetsPositionsBeforeReading)
{
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(Video().string()));
    ASSERT_TRUE(reader.Seek(1500));
    EXPECT_EQ(reader.GetAudioPosition(), 1500.0);
    EXPECT_EQ(reader.GetVideoPosition(), 1500.0);
    EXPECT_EQ(reader.GetAudioPacketCount(), 0);
    // Fast seek goes to the key frame at or before the time: the only one is at 0.
    ASSERT_GT(ReadVideoFrame(reader), 0);
    EXPECT_EQ(reader.GetVideoPosition(), 0.0);
}

TEST_F(ReaderFiles, Mp3WithCoverArtOpensAudioOnly)
{
    // Without this check a fixture that lost its picture would make HasVideo() false for the wrong
    // reason, and the test would pass without testing anything.
    ASSERT_EQ(mediatest::ProbeStreams(CoverMp3()).size(), 2u) << "fixture has the picture stream";
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(CoverMp3().string())) << reader.GetLastError();
    EXPECT_TRUE(reader.HasAudio());
    EXPECT_FALSE(reader.HasVideo());
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    // Codec 0 is AV_CODEC_ID_NONE: the picture stream leaves no trace in the stream info.
    EXPECT_EQ(info.videoCodec, 0);
    EXPECT_EQ(info.audioCodec, AV_CODEC_ID_MP3);
    EXPECT_NEAR(reader.GetDuration(), 2000.0, 60.0);
    EXPECT_GT(ReadAudioFrame(reader), 0);
}

TEST_F(ReaderFiles, CustomInputFromMemoryAndReopenUsesAClone)
{
    // The bytes are shared and constant, so the first context and its clone can read the same
    // memory, whichever of them lives longer.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(mediatest::ReadFile(Video()));
    auto clones = std::make_shared<int>(0);
    CKXMediaReader reader;
    // The reader takes over the context through the unique_ptr. The counter stays with the test,
    // which can so tell how often the context was cloned.
    ASSERT_TRUE(reader.Open("", std::make_unique<mediatest::MemoryIOContext>(bytes, clones))) << reader.GetLastError();
    EXPECT_TRUE(reader.HasVideo());
    EXPECT_TRUE(reader.HasAudio());
    EXPECT_EQ(reader.GetStreamSize(), static_cast<int64_t>(bytes->size()));
    ASSERT_TRUE(reader.SeekExact(2000));
    ASSERT_GT(ReadVideoFrame(reader), 0);
    EXPECT_NEAR(reader.GetVideoPosition(), 2000.0, 0.01);

    ASSERT_TRUE(reader.Reopen()) << reader.GetLastError();
    EXPECT_EQ(*clones, 1);
    ASSERT_GT(ReadVideoFrame(reader), 0);
    // Reopen starts from the beginning; the earlier seek to 2000 is not carried over.
    EXPECT_EQ(reader.GetVideoPosition(), 0.0);

    // After Close there is no context any more: Reopen tries the (empty) path and fails.
    reader.Close();
    EXPECT_FALSE(reader.Reopen());
    EXPECT_EQ(*clones, 1);
}

TEST_F(ReaderFiles, OpenFailuresReportTheirText)
{
    const fs::path missing = Dir() / "missing.mp4";
    const fs::path text = Dir() / "notes.mp4";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the file.
    std::ofstream(text) << "this is not media\n";
    // A protocol prefix is never followed: the name is a file name and nothing else.
    const std::string concat = "concat:" + Video().string();
    for (const std::string& path : {missing.string(), text.string(), concat}) {
        mediatest::LogCapture log; // FFmpeg complains about the broken file
        CKXMediaReader reader;
        EXPECT_FALSE(reader.Open(path)) << path;
        EXPECT_EQ(reader.GetLastError(), wxString::Format("Could not open input file [%s]", path));
        EXPECT_FALSE(reader.IsValid());
        EXPECT_LT(reader.ReadVideoData(), 0);
    }
    // Audio-only data with no stream the reader wants.
    const fs::path subs = Dir() / "only.srt";
    // The file opens as a container but holds just a subtitle stream, so the failure comes at a
    // later step than above and has a different text.
    std::ofstream(subs) << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
    CKXMediaReader reader;
    EXPECT_FALSE(reader.Open(subs.string()));
    EXPECT_EQ(reader.GetLastError(), "No stream found");
}

TEST_F(ReaderFiles, AuWithoutSizeInHeaderStillHasItsDuration)
{
    const fs::path au = Dir() / "nosize.au";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "sine=sample_rate=8000:duration=1.5", "-ac", "2", "-c:a", "pcm_s16be"}, au));
    // Mark the data size unknown, as a writer that could not seek back leaves it.
    {
        // Opening with both in and out keeps the existing contents; out alone would empty the file
        // before the four bytes are patched.
        std::fstream f(au, std::ios::in | std::ios::out | std::ios::binary);
        // The AU header keeps the size of its sample data in the four bytes at offset 8, and all
        // bits set means unknown.
        f.seekp(8);
        const char unknown[4] = {'\xff', '\xff', '\xff', '\xff'};
        f.write(unknown, 4);
    }
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(au.string())) << reader.GetLastError();
    // The samples take 8000 * 2 channels * 2 bytes = 32000 bytes a second. With the size field
    // gone, the 1500 ms cannot come from the header.
    EXPECT_NEAR(reader.GetDuration(), 1500.0, 1.0);
}

TEST_F(ReaderFiles, StreamWithoutDurationLastsOneMillisecond)
{
    const fs::path raw = Dir() / "raw.mjpeg";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.4", "-c:v", "mjpeg", "-f", "mjpeg"}, raw));
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(raw.string())) << reader.GetLastError();
    // The file holds 10 pictures (0.4 s at 25 a second), but raw MJPEG has no header that gives a
    // length. A duration of 1 ms therefore does not mean that there is nothing more to read, and
    // callers cannot use it as the end.
    EXPECT_EQ(reader.GetDuration(), 1.0);
    EXPECT_TRUE(reader.IsValid());
    EXPECT_GT(ReadVideoFrame(reader), 0);
}

TEST_F(ReaderFiles, ConvertsPicturesToBGRA)
{
    const fs::path red = Dir() / "red.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=red:size=64x48:rate=25:duration=0.2", "-c:v",
                                      "mpeg4", "-q:v", "2"},
                                     red));
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(red.string()));
    ASSERT_GT(ReadVideoFrame(reader), 0);
    const std::vector<uint8_t> px = mediatest::ToBGRA(reader.GetVideoFrame());
    // The exact size shows that the rows follow each other without padding, which the index below
    // relies on.
    ASSERT_EQ(px.size(), 64u * 48 * 4);
    // The pixel in row 24, column 32: (24 * 64 + 32) * 4 = byte 6272. The bytes run blue, green,
    // red, alpha; the limits of 10 and 240 allow for losses in MPEG-4 coding and colour
    // conversion.
    const size_t mid = (24 * 64 + 32) * 4;
    EXPECT_LT(px[mid + 0], 10);
    EXPECT_LT(px[mid + 1], 10);
    EXPECT_GT(px[mid + 2], 240);
    EXPECT_EQ(px[mid + 3], 255);
}

TEST_F(ReaderFiles, AudioAndVideoThreadsShareOneReader)
{
    // The player's two decode threads read one reader at the same time.
    // Like the player, video waits when it runs a second ahead of audio: unpaced, it could
    // read the whole file alone and push more audio packets than the reader keeps queued.
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(Video().string()));
    // A plain int is enough: the video thread alone uses it until join(), after which the main
    // thread reads it. The sample count and the done flag are atomic because both threads use them
    // while running.
    int videoFrames = 0;
    std::atomic<int64_t> audioSamples{0};
    std::atomic<bool> audioDone{false};
    std::thread video([&] {
        for (;;) {
            // Both sides are in milliseconds. With no audio read yet, video stops after 26 frames,
            // since 26 * 40 = 1040 is more than 1000. audioDone ends the wait when audio stops
            // early; without it the video thread would sleep forever and join() would hang.
            while (!audioDone && videoFrames * 40 > audioSamples * 1000 / 44100 + 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (ReadVideoFrame(reader) <= 0)
                break;
            ++videoFrames;
        }
    });
    std::thread audio([&] {
        while (ReadAudioFrame(reader) > 0)
            audioSamples += reader.GetAudioFrame()->nb_samples;
        audioDone = true;
    });
    video.join();
    audio.join();
    EXPECT_EQ(videoFrames, 150);
    // 264600 samples, give or take one AAC frame of 1024.
    EXPECT_NEAR(static_cast<double>(audioSamples), 6.0 * 44100, 1024.0);
}
