/*
 * Exercises the complex reader, which plays a list of segments cut from media files as one
 * timeline. The fixture generates small synthetic files once for the whole suite, and the tests
 * wrap parts of them in segment descriptions, move these into a list and open a reader on it.
 * Expected pictures and samples come from a plain CKXMediaReader on the same source files, so
 * logical times are checked against source times. Video and audio are drained in separate loops,
 * and a test picture is identified by its checksum.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media/kxcomplexmediareader.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace fs = std::filesystem;
using mediatest::PictureChecksum;
using mediatest::ReadAudioFrame;
using mediatest::ReadVideoFrame;

namespace {

// Times are in milliseconds of the source file. The default volume of 256 leaves samples
// unchanged, while 128 halves them.
KXMediaInput Segment(const fs::path& path, double start, double end, bool freeze = false, int volume = 256)
{
    KXMediaInput s;
    s.path = path.string();
    s.start = start;
    s.end = end;
    s.freeze = freeze;
    s.volume = volume;
    return s;
}

// Takes pointers because the elements of an initializer_list are const and could not be moved
// from. The segments passed in are left moved-from, so a caller must build new ones for another
// Open.
std::vector<KXMediaInput> List(std::initializer_list<KXMediaInput*> items)
{
    std::vector<KXMediaInput> list;
    for (auto* s : items)
        list.push_back(std::move(*s));
    return list;
}

// The picture a plain reader gives for a time.
uint32_t PictureAt(const fs::path& file, double ms)
{
    // A new reader per call keeps the position of the reader under test untouched. The checks are
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure the
    // function still runs on.
    CKXMediaReader reader;
    EXPECT_TRUE(reader.Open(file.string()));
    EXPECT_TRUE(reader.SeekExact(ms));
    EXPECT_GT(ReadVideoFrame(reader), 0);
    return PictureChecksum(reader.GetVideoFrame());
}

class ComplexReader : public ::testing::Test
{
protected:
    // Runs once before the first test, because encoding the files for each test would be slow. The
    // tests only read them.
    static void SetUpTestSuite()
    {
        s_dir = new kxtest::TempDir;
        // The key frame interval of 1000 exceeds the 100 and 175 frames of the two clips, so a cut
        // in the middle generally needs decoding from an earlier picture. With no B-frames,
        // pictures are stored in display order.
        const std::vector<std::string> common = {"-c:v", "mpeg4", "-g", "1000", "-bf", "0", "-c:a", "aac", "-shortest"};
        auto make = [&](const char* src, const char* tone, const fs::path& out) {
            std::vector<std::string> args = {"-f", "lavfi", "-i", src, "-f", "lavfi", "-i", tone};
            args.insert(args.end(), common.begin(), common.end());
            ASSERT_TRUE(mediatest::MakeMedia(args, out));
        };
        make("testsrc=size=160x120:rate=25:duration=4", "sine=frequency=440:sample_rate=44100:duration=4", X());
        make("testsrc2=size=160x120:rate=25:duration=7", "sine=frequency=660:sample_rate=44100:duration=7", Y());
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=2",
                                          "-c:a", "pcm_s16le"},
                                         Wav()));
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=blue:size=64x48", "-frames:v", "1"}, Png()));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static fs::path X() { return *s_dir / "x.mp4"; }
    static fs::path Y() { return *s_dir / "y.mp4"; }
    static fs::path Wav() { return *s_dir / "tone.wav"; }
    static fs::path Png() { return *s_dir / "still.png"; }
    // Owns the directory from suite setup to teardown; the path helpers dereference it, so they
    // may be called only in between.
    static inline kxtest::TempDir* s_dir = nullptr;
};

} // namespace

TEST_F(ComplexReader, TwoSegmentsFollowEachOtherOnOneTimeline)
{
    KXMediaInput a = Segment(X(), 0, 2000);
    KXMediaInput b = Segment(Y(), 5000, 6000);
    CKXComplexMediaReader reader;
    ASSERT_TRUE(reader.Open(List({&a, &b}))) << reader.GetLastError();
    EXPECT_TRUE(reader.IsValid());
    EXPECT_DOUBLE_EQ(reader.GetDuration(), 3000.0);
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    ASSERT_GT(info.timeBaseDen, 0);
    // Video stamps are in time base units; this factor turns them into milliseconds. The check
    // above rules out a division by zero.
    const double msPerTick = 1000.0 * info.timeBaseNum / info.timeBaseDen;

    // Video: stamps rise strictly, the first picture of B appears at logical 2000 ms.
    const uint32_t bFirst = PictureAt(Y(), 5000);
    const uint32_t aAt1000 = PictureAt(X(), 1000);
    // Starts below zero so that a first stamp of 0 passes the strict comparison.
    int64_t lastPts = -1;
    int frames = 0;
    bool sawB = false, sawA1000 = false;
    while (ReadVideoFrame(reader) > 0) {
        AVFrame* f = reader.GetVideoFrame();
        ASSERT_GT(f->pts, lastPts);
        lastPts = f->pts;
        const double t = f->pts * msPerTick;
        // Frames are 40 ms apart, so a window of half a millisecond matches one picture at most.
        if (std::fabs(t - 2000.0) < 0.5) {
            EXPECT_EQ(PictureChecksum(f), bFirst);
            EXPECT_NEAR(reader.GetVideoPosition(), 2000.0, 0.5);
            sawB = true;
        }
        if (std::fabs(t - 1000.0) < 0.5) {
            EXPECT_EQ(PictureChecksum(f), aAt1000);
            sawA1000 = true;
        }
        ++frames;
    }
    EXPECT_TRUE(sawB);
    EXPECT_TRUE(sawA1000);
    // At 25 frames per second, 2000 ms of the first segment give 50 pictures and 1000 ms of the
    // second give 25.
    EXPECT_EQ(frames, 75);
    EXPECT_LT(lastPts * msPerTick, 3000.0);

    // Audio: cut to the segments and continuous, sample for sample.
    int64_t samples = 0;
    int64_t expectedPts = 0;
    while (ReadAudioFrame(reader) > 0) {
        AVFrame* f = reader.GetAudioFrame();
        EXPECT_NEAR(static_cast<double>(f->pts), static_cast<double>(expectedPts), 1.0) << "at sample " << samples;
        // Audio stamps count samples here. The expectation restarts from the actual stamp, so the
        // tolerance of one sample applies to each join; the total below catches losses that add
        // up.
        expectedPts = f->pts + f->nb_samples;
        samples += f->nb_samples;
    }
    EXPECT_NEAR(static_cast<double>(samples), 3.0 * 44100, 2.0);
}

TEST_F(ComplexReader, VolumeAndTrimOnPcm)
{
    std::vector<int16_t> original;
    {
        CKXMediaReader plain;
        ASSERT_TRUE(plain.Open(Wav().string()));
        while (ReadAudioFrame(plain) > 0) {
            AVFrame* f = plain.GetAudioFrame();
            ASSERT_EQ(f->format, AV_SAMPLE_FMT_S16);
            auto* p = reinterpret_cast<const int16_t*>(f->data[0]);
            original.insert(original.end(), p, p + f->nb_samples);
        }
    }
    // Two seconds at 8000 Hz. The tone is mono, so nb_samples is also the number of values in the
    // buffer.
    ASSERT_EQ(original.size(), 16000u);
    for (int volume : {128, 256}) {
        KXMediaInput s = Segment(Wav(), 500, 1500, false, volume);
        CKXComplexMediaReader reader;
        ASSERT_TRUE(reader.Open(List({&s})));
        std::vector<int16_t> got;
        while (ReadAudioFrame(reader) > 0) {
            AVFrame* f = reader.GetAudioFrame();
            if (got.empty()) {
                EXPECT_EQ(f->pts, 0) << "trimmed at its head and stamped with the segment start";
            }
            auto* p = reinterpret_cast<const int16_t*>(f->data[0]);
            got.insert(got.end(), p, p + f->nb_samples);
        }
        ASSERT_EQ(got.size(), 8000u);
        for (size_t i = 0; i < got.size(); i += 97) {
            // The segment starts at 500 ms, which is sample 4000 at 8000 Hz.
            const int16_t in = original[4000 + i];
            // Scaling rounds to nearest by adding half of 256 before the shift: 1001 at volume 128
            // gives (128128 + 128) >> 8 = 501.
            const int16_t want = volume == 256 ? in : static_cast<int16_t>((in * volume + 128) >> 8);
            ASSERT_EQ(got[i], want) << "sample " << i;
        }
    }
}

TEST_F(ComplexReader, FrozenSegmentHoldsItsPictureAndIsSilent)
{
    KXMediaInput f = Segment(X(), 1000, 3500, true);
    CKXComplexMediaReader reader;
    ASSERT_TRUE(reader.Open(List({&f}))) << reader.GetLastError();
    EXPECT_DOUBLE_EQ(reader.GetDuration(), 2500.0);
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    const double msPerTick = 1000.0 * info.timeBaseNum / info.timeBaseDen;

    const uint32_t held = PictureAt(X(), 1000);
    std::vector<double> times;
    while (ReadVideoFrame(reader) > 0) {
        times.push_back(reader.GetVideoFrame()->pts * msPerTick);
        EXPECT_EQ(PictureChecksum(reader.GetVideoFrame()), held);
        EXPECT_EQ(reader.GetVideoFrame()->pict_type, AV_PICTURE_TYPE_I);
    }
    // A held picture is repeated once per second: at 0, 1000 and 2000 ms. The next would fall at
    // 3000 ms, past the 2500 ms length.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.0, 0.1);
    EXPECT_NEAR(times[1], 1000.0, 0.1);
    EXPECT_NEAR(times[2], 2000.0, 0.1);

    int frames = 0;
    while (ReadAudioFrame(reader) > 0) {
        AVFrame* a = reader.GetAudioFrame();
        ASSERT_EQ(a->nb_samples, 256);
        ASSERT_EQ(a->format, AV_SAMPLE_FMT_FLTP);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(reinterpret_cast<float*>(a->extended_data[0])[i], 0.0f);
        ++frames;
    }
    // A block of 256 samples lasts about 5.805 ms, so 2500 ms hold 430 whole blocks; one more
    // covers the rest, giving 431.
    EXPECT_EQ(frames, static_cast<int>(std::floor(2500.0 / (256 * 1000.0 / 44100))) + 1);
}

TEST_F(ComplexReader, SeekSelectsSegmentAndRefusesOutsideTheTrack)
{
    KXMediaInput a = Segment(X(), 0, 2000);
    KXMediaInput b = Segment(Y(), 5000, 6000);
    CKXComplexMediaReader reader;
    ASSERT_TRUE(reader.Open(List({&a, &b})));

    ASSERT_TRUE(reader.Seek(2520));
    ASSERT_GT(ReadVideoFrame(reader), 0);
    EXPECT_NEAR(reader.GetVideoPosition(), 2520.0, 0.5);
    // Logical 2520 ms lies 520 ms into the second segment, which starts at 5000 ms in its source,
    // hence 5520.
    EXPECT_EQ(PictureChecksum(reader.GetVideoFrame()), PictureAt(Y(), 5520));
    ASSERT_GT(ReadAudioFrame(reader), 0);
    // The tolerance is wider than for video because audio comes in blocks; an AAC frame of 1024
    // samples lasts about 23 ms.
    EXPECT_NEAR(reader.GetAudioPosition(), 2520.0, 25.0);

    // Outside the track: refused, reading goes on where it was.
    EXPECT_FALSE(reader.Seek(-1));
    EXPECT_FALSE(reader.Seek(3000.5));
    ASSERT_GT(ReadVideoFrame(reader), 0);
    EXPECT_NEAR(reader.GetVideoPosition(), 2560.0, 0.5);

    // Exactly the end selects the last segment; nothing is left to read.
    EXPECT_TRUE(reader.Seek(3000));
    EXPECT_LT(ReadVideoFrame(reader), 0);

    // Between two frames: the one that covers the time (frames every 40 ms).
    ASSERT_TRUE(reader.Seek(500));
    ASSERT_GT(ReadVideoFrame(reader), 0);
    EXPECT_NEAR(reader.GetVideoPosition(), 480.0, 0.5);
    EXPECT_EQ(PictureChecksum(reader.GetVideoFrame()), PictureAt(X(), 480));
}

TEST_F(ComplexReader, StillImageHasNoAudio)
{
    // A still image is opened with start and end both 0, so an empty range is accepted here,
    // unlike one whose end lies before its start.
    KXMediaInput s = Segment(Png(), 0, 0);
    CKXComplexMediaReader reader;
    ASSERT_TRUE(reader.Open(List({&s}))) << reader.GetLastError();
    EXPECT_FALSE(reader.HasAudio());
    EXPECT_TRUE(reader.HasVideo());
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    EXPECT_EQ(info.audioCodec, 0);
    EXPECT_EQ(info.width, 64);
    EXPECT_LT(reader.ReadAudioData(), 0);
}

TEST_F(ComplexReader, SegmentsOfOneStoredResourceEachGetTheirOwnInput)
{
    // Both segments read the same bytes through separate contexts, and share one counter that
    // outlives the move of those contexts into the list.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(mediatest::ReadFile(X()));
    auto clones = std::make_shared<int>(0);
    auto segment = [&](double start, double end) {
        KXMediaInput s;
        s.start = start;
        s.end = end;
        s.io = std::make_unique<mediatest::MemoryIOContext>(bytes, clones);
        return s;
    };
    KXMediaInput a = segment(0, 1000);
    KXMediaInput b = segment(2000, 3000);
    CKXComplexMediaReader reader;
    ASSERT_TRUE(reader.Open(List({&a, &b}))) << reader.GetLastError();
    int frames = 0;
    uint32_t at1000 = 0;
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    const double msPerTick = 1000.0 * info.timeBaseNum / info.timeBaseDen;
    while (ReadVideoFrame(reader) > 0) {
        if (std::fabs(reader.GetVideoFrame()->pts * msPerTick - 1000.0) < 0.5)
            at1000 = PictureChecksum(reader.GetVideoFrame());
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    // Logical 1000 ms is where the second segment begins, so its picture must be the one at 2000
    // ms in the source. The value stays 0 if no picture lands there.
    EXPECT_EQ(at1000, PictureAt(X(), 2000));
    EXPECT_GE(*clones, 3); // one per reader made: two at open, one when the track moved on
}

TEST_F(ComplexReader, OpenFailures)
{
    struct Case
    {
        KXMediaInput segment;
        std::string error;
    };
    std::vector<Case> cases;
    cases.push_back({Segment(X(), 2000, 1000), "Invalid segment description"});
    cases.push_back({Segment(X(), -5, 1000), "Invalid segment description"});
    // The range is valid here, so the failure comes from opening the file and the message must
    // name its path.
    cases.push_back({Segment(*s_dir / "missing.mp4", 0, 1000),
                     "Could not open input file [" + (*s_dir / "missing.mp4").string() + "]"});
    for (auto& c : cases) {
        // A good segment goes first, so one bad entry later in the list must fail the whole open.
        // It is rebuilt on each pass because List moves it away.
        KXMediaInput good = Segment(X(), 0, 500);
        CKXComplexMediaReader reader;
        EXPECT_FALSE(reader.Open(List({&good, &c.segment})));
        EXPECT_EQ(reader.GetLastError(), c.error);
        EXPECT_FALSE(reader.IsValid());
    }
    CKXComplexMediaReader empty;
    EXPECT_FALSE(empty.Open({}));
    EXPECT_EQ(empty.GetLastError(), "No media stream found!");
}
