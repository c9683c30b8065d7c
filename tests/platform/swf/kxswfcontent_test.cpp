// The content tags of the slide export: MP3 streams scanned frame by frame (and refused when
// damaged), lossless bitmaps from premultiplied pixels, multi-frame sprites, and a movie of
// all of them as an independent reader sees it.
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfcontent.h"
#include "platform/swf/kxswfreader.h"
#include "platform/swf/kxswfshape.h"
#include "platform/swf/kxswfwriter.h"
#include "tests/platform/swf/swftesttools.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

// An MPEG-1 layer III frame, 128 kbit/s: 417 bytes at 44.1 kHz (rate index 0), 384 at 48 kHz
// (index 1). The audio bytes are a marker, which the scan copies unread.
std::vector<std::uint8_t> Frame(std::uint8_t marker, int rateIndex = 0, bool mono = false)
{
    const std::size_t length = rateIndex == 0 ? 417 : 384;
    std::vector<std::uint8_t> frame(length, marker);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = std::uint8_t(0x90 | rateIndex << 2);
    frame[3] = mono ? 0xC4 : 0x44;
    return frame;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An ID3v2 tag of 20 bytes of content, as encoders put before the audio.
std::vector<std::uint8_t> Id3v2()
{
    std::vector<std::uint8_t> tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    tag.resize(30, 0);
    return tag;
}

// The encoder's summary frame: a frame whose data begins "Info" after the side information.
std::vector<std::uint8_t> InfoFrame()
{
    std::vector<std::uint8_t> frame = Frame(0);
    std::memcpy(frame.data() + 4 + 32, "Info", 4);
    return frame;
}

std::vector<std::uint8_t> Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected)
{
    std::vector<std::uint8_t> out(expected);
    uLongf length = uLongf(expected);
    EXPECT_EQ(uncompress(out.data(), &length, data, uLong(size)), Z_OK);
    out.resize(length);
    return out;
}

} // namespace

TEST(SWFContent, ScansTheAudioFramesOfAnMP3Stream)
{
    std::vector<std::uint8_t> tail = {'T', 'A', 'G'};
    tail.resize(128, 0);
    const auto data = Join({Id3v2(), InfoFrame(), Frame(1), Frame(2), Frame(3), tail});
    std::string error;
    const auto stream = kxSWFScanMP3(data, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->frameCount, 3u) << "without the tags and the summary frame";
    EXPECT_EQ(stream->sampleRate, 44100);
    EXPECT_TRUE(stream->stereo);
    EXPECT_EQ(stream->frames, Join({Frame(1), Frame(2), Frame(3)}));

    const std::vector<std::uint8_t> body = kxSWFMP3Sound(7, *stream);
    EXPECT_EQ(swftest::U16At(body, 0), 7);
    EXPECT_EQ(body[2], 0x2F) << "MP3, 44 kHz, 16-bit, stereo";
    std::uint32_t samples = 0;
    std::memcpy(&samples, body.data() + 3, 4);
    EXPECT_EQ(samples, 3u * 1152u);
    EXPECT_EQ(body.size(), 2 + 1 + 4 + 2 + 3 * 417u);
}

// What a movie cannot play right is refused, not written with a wrong sample count.
TEST(SWFContent, RefusesDamagedOrUnplayableMP3Streams)
{
    std::vector<std::uint8_t> badHeader = Join({Frame(1), Frame(2)});
    badHeader[417 + 2] = 0xF0; // bitrate index 15
    std::vector<std::uint8_t> lostSync = Join({Frame(1), Frame(2)});
    lostSync[417] = 0x12;
    std::vector<std::uint8_t> cut = Join({Frame(1), Frame(2)});
    cut.resize(417 + 200);
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"a damaged bitrate", badHeader},
        {"lost frame sync", lostSync},
        {"a frame cut short", cut},
        {"48 kHz", Join({Frame(1, 1), Frame(2, 1)})},
        {"channels changing", Join({Frame(1), Frame(2, 0, true)})},
        {"tags only", Id3v2()},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(kxSWFScanMP3(c.data, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SWFContent, LosslessBitmapsKeepPremultipliedPixelsAndRowStride)
{
    // Two pixels in rows of three (one pixel of padding): half-transparent red, opaque blue.
    const std::uint32_t rows[2][3] = {{0x80800000u, 0xFF0000FFu, 0xDEADBEEFu}, {0xFF00FF00u, 0x00000000u, 0u}};
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(rows);
    const std::vector<std::uint8_t> alpha = kxSWFLosslessBitmap(3, 2, 2, pixels, 12, true);
    ASSERT_GT(alpha.size(), 7u);
    EXPECT_EQ(alpha[2], 5) << "32-bit ARGB";
    EXPECT_EQ(swftest::U16At(alpha, 3), 2);
    EXPECT_EQ(swftest::U16At(alpha, 5), 2);
    EXPECT_EQ(Inflate(alpha.data() + 7, alpha.size() - 7, 16),
              (std::vector<std::uint8_t>{0x80, 0x80, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}));
    // Opaque: the reserved byte, then plain colour.
    const std::vector<std::uint8_t> opaque = kxSWFLosslessBitmap(3, 2, 1, pixels, 12, false);
    EXPECT_EQ(Inflate(opaque.data() + 7, opaque.size() - 7, 8),
              (std::vector<std::uint8_t>{0, 0xFF, 0, 0, 0, 0, 0, 0xFF}));
    EXPECT_TRUE(kxSWFLosslessBitmap(3, 0, 1, pixels, 12, true).empty());
    EXPECT_TRUE(kxSWFLosslessBitmap(3, 70000, 1, pixels, 12, true).empty());
}

TEST(SWFContent, SpritesCountTheirFramesAndCloseAnOpenOne)
{
    KXSWFSpriteBuilder clip;
    const std::uint16_t first = clip.Place(5, "a", 40, 20);
    clip.NextFrame();
    clip.Remove(first);
    EXPECT_EQ(clip.Place(6), first + 1) << "each placement takes its own depth";
    const std::vector<std::uint8_t> body = clip.Body(9);
    EXPECT_EQ(swftest::U16At(body, 0), 9);
    EXPECT_EQ(swftest::U16At(body, 2), 2);
    std::string error;
    const auto tags = kxParseSWFTags(std::span(body).subspan(4), error);
    ASSERT_TRUE(tags) << error;
    std::vector<std::uint16_t> codes;
    for (const KXSWFTag& tag : *tags)
        codes.push_back(tag.code);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{kxSWFTagPlaceObject2, kxSWFTagShowFrame, kxSWFTagRemoveObject2,
                                                 kxSWFTagPlaceObject2, kxSWFTagShowFrame}));
    EXPECT_EQ(swftest::U16At(KXSWFSpriteBuilder().Body(1), 2), 1) << "an empty clip has one frame";
}

// Every content tag in one movie, read by python3-yaswfp.
TEST(SWFContent, AMovieOfEveryContentTagReadsBack)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    movie.SetDimension(100, 50);
    const std::uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0u};
    std::string error;
    const auto stream = kxSWFScanMP3(Join({Frame(1), Frame(2)}), error);
    ASSERT_TRUE(stream) << error;
    const std::uint16_t bitmap = movie.NewCharacterId(), shape = movie.NewCharacterId(),
                        sound = movie.NewCharacterId(), video = movie.NewCharacterId(),
                        sprite = movie.NewCharacterId();
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineBitsLossless2,
                             kxSWFLosslessBitmap(bitmap, 2, 2, reinterpret_cast<const std::uint8_t*>(pixels), 8, true)));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineShape3, kxSWFBitmapShape(shape, bitmap, 2, 2)));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineSound, kxSWFMP3Sound(sound, *stream)));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineVideoStream, kxSWFEmptyVideoStream(video, 64, 48)));
    KXSWFSpriteBuilder clip;
    clip.Place(shape);
    clip.Place(video, "video");
    clip.NextFrame();
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineSprite, clip.Body(sprite)));
    ASSERT_TRUE(movie.AddTag(kxSWFTagExportAssets, kxSWFExportAssets({{sprite, "clip"}, {sound, "snd"}})));
    ASSERT_TRUE(movie.PlaceCharacter(sprite, 1));
    ASSERT_TRUE(movie.NextFrame());
    ASSERT_TRUE(movie.Save((dir / "m.swf").string(), 9, error)) << error;

    std::string why;
    const auto summary = swftest::YaswfpSummary(dir / "m.swf", &why);
    ASSERT_TRUE(summary) << why;
    EXPECT_NE(summary->find("DefineBitsLossless2\nDefineShape3\nDefineSound\nDefineVideoStream\nDefineSprite\n"
                            "  PlaceObject2\n  PlaceObject2\n  ShowFrame\nExportAssets\n"),
              std::string::npos)
        << *summary;
}
