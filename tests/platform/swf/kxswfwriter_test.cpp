/*
 * Builds movies with KXSWFMovie, saves them into temporary directories and checks the result from
 * three sides: an outside Python reader, the project's own reader, and raw offsets into the
 * uncompressed body. FillSixFrames supplies the common movie. A frame stays open until NextFrame
 * closes it, and Save takes a compression level and reports failure through an error string. The
 * SWFReader tests go the other way, feeding cut or damaged bytes to kxParseSWF and expecting a
 * refusal.
 */
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfreader.h"
#include "platform/swf/kxswfwriter.h"
#include "tests/platform/swf/swftesttools.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using swftest::InitialStartActions;

namespace {

// The movie the generator makes, in outline: a 320 x 240 stage, five frames of set-up and a
// last frame that starts the player.
void FillSixFrames(KXSWFMovie& movie)
{
    // A failed ASSERT_TRUE in this void helper returns from the helper alone and the calling test
    // goes on, so a caller that depends on the frames has to check them, as the first test does
    // with GetFrameCount.
    movie.SetRate(25);
    movie.SetDimension(320, 240);
    for (int frame = 0; frame < 5; ++frame) {
        const std::uint8_t stop[] = {0x07, 0x00};
        // Frames 0 to 3 carry Stop (0x07) and the closing 0x00; frame 4 has no action, so playback
        // runs on into the frame that starts the player.
        if (frame != 4) {
            ASSERT_TRUE(movie.AddAction(stop));
        }
        ASSERT_TRUE(movie.NextFrame());
    }
    ASSERT_TRUE(movie.AddAction(InitialStartActions()));
    ASSERT_TRUE(movie.NextFrame());
}

} // namespace

TEST(SWFMovie, WritesAMovieThatAnIndependentReaderReads)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    FillSixFrames(movie);
    ASSERT_EQ(movie.GetFrameCount(), 6);

    // Levels 1 to 9 compress; anything else writes the body as it is.
    const std::pair<int, bool> levels[] = {{-1, false}, {0, false}, {1, true}, {9, true}, {10, false}};
    std::vector<std::uint8_t> firstBody;
    for (const auto& [level, compressed] : levels) {
        SCOPED_TRACE(level);
        // Adding 1 keeps the minus sign out of the name: level -1 gives movie0.swf and level 9
        // gives movie10.swf, the file read back after the loop.
        const fs::path file = dir / ("movie" + std::to_string(level + 1) + ".swf");
        std::string error;
        ASSERT_TRUE(movie.Save(file.string(), level, error)) << error;

        const std::vector<std::uint8_t> body = swftest::UncompressedBody(file);
        if (firstBody.empty())
            firstBody = body;
        EXPECT_EQ(body, firstBody) << "the body differs between compression levels";

        std::string why;
        const std::optional<std::string> summary = swftest::YaswfpSummary(file, &why);
        ASSERT_TRUE(summary) << why;
        const std::string stop = "DoAction: ActionStop\n";
        // Lengths are in twips, 20 to a pixel: 320 x 20 = 6400 and 240 x 20 = 4800. The rate is
        // 8.8 fixed point, so 25 x 256 happens to be 6400 too. The header's length counts the
        // uncompressed movie with its 8-byte header, for CWS as well.
        EXPECT_EQ(*summary, std::string(compressed ? "CWS" : "FWS") + " 9 " + std::to_string(8 + body.size()) +
                                "\nstage 0 6400 0 4800\nrate 6400 frames 6\n"
                                "FileAttributes\nSetBackgroundColor\n" +
                                stop + "ShowFrame\n" + stop + "ShowFrame\n" + stop + "ShowFrame\n" + stop +
                                "ShowFrame\nShowFrame\n"
                                "DoAction: ActionPush ActionPush ActionGetVariable ActionPush ActionCallMethod "
                                "ActionPop\nShowFrame\n");
    }

    // Our own reader sees the same movie, with the flags and colour the player relies on.
    const KXSWFFile file = swftest::ReadBack(dir / "movie10.swf");
    EXPECT_TRUE(file.compressed);
    EXPECT_EQ(file.frameCount, 6);
    ASSERT_GE(file.tags.size(), 2u);
    EXPECT_EQ(file.tags[0].code, kxSWFTagFileAttributes);
    EXPECT_EQ(file.tags[0].body, (std::vector<std::uint8_t>{0, 0, 0, 0})) << "no ActionScript 3 flag";
    EXPECT_EQ(file.tags[1].code, kxSWFTagSetBackgroundColor);
    EXPECT_EQ(file.tags[1].body, (std::vector<std::uint8_t>{255, 255, 255}));
    // The reader leaves the closing End tag out of the list, which therefore finishes with
    // DoAction and ShowFrame.
    EXPECT_EQ(file.tags[file.tags.size() - 2].body, InitialStartActions());
}

TEST(SWFMovie, SavingAgainTakesWhatWasAddedSinceAndClosesAnOpenFrame)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    // In twips 512.6 becomes 10252, and 10.02 x 20 = 200.4 becomes 200.
    movie.SetDimension(512.6f, 10.02f);
    movie.SetBackground(0x10, 0x20, 0x30);
    const std::uint8_t play[] = {0x06, 0x00};
    ASSERT_TRUE(movie.AddAction(play));
    std::string error;
    // Saved with the frame still open. The file gets its ShowFrame while the movie's own frame
    // stays open: had Save closed it in the movie too, the NextFrame below would add an empty
    // frame and b.swf would count 3 instead of 2.
    ASSERT_TRUE(movie.Save((dir / "a.swf").string(), 0, error)) << error;
    ASSERT_TRUE(movie.NextFrame());
    ASSERT_TRUE(movie.AddAction(play));
    ASSERT_TRUE(movie.Save((dir / "b.swf").string(), 0, error)) << error;

    const KXSWFFile a = swftest::ReadBack(dir / "a.swf");
    EXPECT_EQ(a.frameCount, 1) << "the open frame is closed in the file";
    EXPECT_EQ(a.xmax, 10252);
    EXPECT_EQ(a.ymax, 200);
    ASSERT_EQ(a.tags.size(), 4u);
    EXPECT_EQ(a.tags[1].body, (std::vector<std::uint8_t>{0x10, 0x20, 0x30}));
    EXPECT_EQ(a.tags[3].code, kxSWFTagShowFrame);

    const KXSWFFile b = swftest::ReadBack(dir / "b.swf");
    EXPECT_EQ(b.frameCount, 2);
    ASSERT_EQ(b.tags.size(), 6u);
    EXPECT_EQ(b.tags[4].code, kxSWFTagDoAction);
    EXPECT_EQ(b.tags[5].code, kxSWFTagShowFrame);
}

TEST(SWFMovie, TagsOfEveryLengthGetTheRightHeader)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    // 62 bytes fit the short header, 63 need the long one; bitmaps always take the long one.
    const std::vector<std::uint8_t> short62(62, 0xAB), long63(63, 0xCD), bitmap(7, 0x01);
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineBinaryData, short62));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineBinaryData, long63));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineBitsLossless, bitmap));
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineBinaryData, {}));
    std::string error;
    ASSERT_TRUE(movie.Save((dir / "m.swf").string(), 0, error)) << error;

    const std::vector<std::uint8_t> body = swftest::UncompressedBody(dir / "m.swf");
    // Past the 8-byte header: rect, rate and frame count, then FileAttributes (2 + 4 bytes)
    // and SetBackgroundColor (2 + 3).
    KXSWFBuffer rect;
    // A rect is packed in as many bits as its values need, so its size is measured by building the
    // one expected for a movie whose dimension was never set.
    rect.Rect(0, 0, 0, 0);
    std::size_t at = rect.Data().size() + 4 + 6 + 5;
    // A tag header is 16 bits, code << 6 | length. In the 6-bit length, 63 (0x3F) means that a
    // 32-bit length follows, so a 63-byte body already needs a 6-byte header.
    EXPECT_EQ(swftest::U16At(body, at), kxSWFTagDefineBinaryData << 6 | 62);
    at += 2 + 62;
    EXPECT_EQ(swftest::U16At(body, at), kxSWFTagDefineBinaryData << 6 | 0x3F);
    EXPECT_EQ(swftest::U16At(body, at + 2), 63);
    at += 6 + 63;
    EXPECT_EQ(swftest::U16At(body, at), kxSWFTagDefineBitsLossless << 6 | 0x3F);
    EXPECT_EQ(swftest::U16At(body, at + 2), 7);

    const KXSWFFile file = swftest::ReadBack(dir / "m.swf");
    // Two set-up tags, the four added above and the ShowFrame for the open frame make 7.
    ASSERT_EQ(file.tags.size(), 7u);
    EXPECT_EQ(file.tags[2].body, short62);
    EXPECT_EQ(file.tags[3].body, long63);
    EXPECT_EQ(file.tags[4].body, bitmap);
    EXPECT_TRUE(file.tags[5].body.empty());
}

TEST(SWFMovie, ASaveIsWholeOrLeavesNothing)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    FillSixFrames(movie);
    std::string error;
    EXPECT_FALSE(movie.Save((dir / "missing" / "m.swf").string(), 9, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A save over an earlier file replaces it whole and leaves no temporary beside it.
    { std::ofstream(dir / "m.swf") << "old"; }
    ASSERT_TRUE(movie.Save((dir / "m.swf").string(), 0, error)) << error;
    EXPECT_FALSE(swftest::ReadBack(dir / "m.swf").tags.empty());
    // Counts the directory's entries, so a leftover from the failed save above would show here
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(SWFMovie, CharacterIdsRunOutCleanly)
{
    KXSWFMovie movie;
    std::uint16_t last = 0;
    for (int i = 0; i < 65535; ++i)
        last = movie.NewCharacterId();
    // The 65535 calls use up the ids 1 to 65535; after that 0 means none is left, rather than an
    // id being handed out twice.
    EXPECT_EQ(last, 65535);
    EXPECT_EQ(movie.NewCharacterId(), 0);
}

// Every cut of a valid movie fails to read, with a reason, and never reads past the data.
TEST(SWFReader, RefusesEveryTruncationOfAMovie)
{
    kxtest::TempDir dir;
    KXSWFMovie movie;
    FillSixFrames(movie);
    // Level 0 gives an FWS file and level 9 a CWS one, so the cuts fall in plain tag data as well
    // as inside a zlib stream.
    for (const int level : {0, 9}) {
        const fs::path file = dir / ("m" + std::to_string(level) + ".swf");
        std::string error;
        ASSERT_TRUE(movie.Save(file.string(), level, error)) << error;
        const std::string bytes = kxtest::ReadBytes(file);
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        ASSERT_TRUE(kxParseSWF(data, error)) << error;
        // Starts at the empty input and stops one byte short of the whole, which has just been
        // shown to parse. Clearing error makes each cut bring its own reason.
        for (std::size_t size = 0; size < data.size(); ++size) {
            error.clear();
            EXPECT_FALSE(kxParseSWF(std::span(data).first(size), error)) << "cut at " << size;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(SWFReader, RefusesDamagedHeaders)
{
    auto parse = [](std::vector<std::uint8_t> data) {
        std::string error;
        return kxParseSWF(data, error).has_value();
    };
    // Not a movie; a length below the header; a length past the cap; an FWS length that does
    // not match; a CWS body that is not zlib.
    EXPECT_FALSE(parse({'G', 'W', 'S', 9, 20, 0, 0, 0, 0, 0, 0, 0}));
    // Bytes 4 to 7 hold the length, lowest byte first: 4 is less than the 8-byte header, 0x7F in
    // the top byte makes 2130706432, and 99 is declared for 15 bytes of data.
    EXPECT_FALSE(parse({'F', 'W', 'S', 9, 4, 0, 0, 0}));
    EXPECT_FALSE(parse({'C', 'W', 'S', 9, 0, 0, 0, 0x7F, 0x78, 0x9C}));
    EXPECT_FALSE(parse({'F', 'W', 'S', 9, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(parse({'C', 'W', 'S', 9, 15, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    // The smallest valid movie: empty stage, no frames, only End.
    EXPECT_TRUE(parse({'F', 'W', 'S', 9, 15, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0, 0}));

    std::string error;
    EXPECT_FALSE(kxReadSWFFile("/nonexistent/clip.swf", error));
    EXPECT_NE(error.find("/nonexistent/clip.swf"), std::string::npos);
}
