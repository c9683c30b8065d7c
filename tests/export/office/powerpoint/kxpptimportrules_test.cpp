// The fixed rules of the presentation import: transitions, note outlines, the project size on a
// screen, formats from shape names, and the binary presentation check.
#include <gtest/gtest.h>

#include <fstream>

#include "export/office/powerpoint/kxpptimportrules.h"
#include "tests/support/testsupport.h"

TEST(PptImportRules, TransitionsBecomeTheEffectsOfTheTable)
{
    struct Case
    {
        int entryEffect;
        bool mapped;
        int type, direction;
    };
    // In rows with false the last two numbers are placeholders and are not compared. 3335 and 3344
    // are mapped while 3336 between them is not, so a plain range test cannot replace the table.
    const Case cases[] = {
        {2820, true, 4, 4}, {1793, true, 1, 0}, {3849, true, 1, 0}, {1281, true, 2, 3}, {2565, true, 4, 6},
        {3335, true, 2, 5}, {3344, true, 2, 1}, {0, false, 0, 0},   {3336, false, 0, 0}, {9999, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh effect for each row keeps the values of an earlier match from passing for this
        // one.
        KXPptEntranceEffect effect;
        EXPECT_EQ(kxMapPptEntryEffect(c.entryEffect, effect), c.mapped) << c.entryEffect;
        if (c.mapped) {
            EXPECT_EQ(effect.type, c.type) << c.entryEffect;
            EXPECT_EQ(effect.direction, c.direction) << c.entryEffect;
        }
    }
}

TEST(PptImportRules, ShapeKindsMapToNoteOutlines)
{
    // Kinds without a note outline give -1, not 0, because 0 is itself an outline, the one for
    // kind 1.
    const std::pair<int, int> cases[] = {{1, 0},   {4, 11},  {5, 1},  {9, 10}, {11, 9},
                                         {105, 2}, {106, 3}, {107, 8}, {33, -1}, {137, -1}};
    for (const auto& [kind, note] : cases)
        EXPECT_EQ(kxMapAutoShapeType(kind), note) << kind;
}

// Both sides are scaled by one factor. At 1280 x 720 on 1024 x 768 the width becomes 1024 and the
// height 720 * 1024 / 1280 = 576. At 720 x 1280 the height becomes 768 and the width 720 * 768 /
// 1280 = 432.
TEST(PptImportRules, ADeckShrinksToTheScreenWithItsProportions)
{
    // A 720 x 540 point deck is 960 x 720 pixels.
    EXPECT_EQ(kxFitSlideSizeToDisplay(960, 720, wxSize(800, 600)), wxSize(800, 600));
    // A deck smaller than the screen keeps its size; it is not enlarged to fill it.
    EXPECT_EQ(kxFitSlideSizeToDisplay(960, 720, wxSize(1280, 1024)), wxSize(960, 720));
    // Wide deck on a narrow screen: the width first, then the height still fits.
    EXPECT_EQ(kxFitSlideSizeToDisplay(1280, 720, wxSize(1024, 768)), wxSize(1024, 576));
    // Tall deck: the height step shrinks the width too.
    EXPECT_EQ(kxFitSlideSizeToDisplay(720, 1280, wxSize(1024, 768)), wxSize(432, 768));
}

TEST(PptImportRules, OnlyPlainExtensionsBecomeFormats)
{
    // The text after the last dot counts, in lower case, and an empty, overlong or punctuated
    // ending gives an empty format. In "a.b/../c" that ending is "/c", which the slash rules out.
    const std::pair<const char*, const char*> cases[] = {
        {"Sound 1.wav", "wav"}, {"clip.MP3", "mp3"},       {"movie.m4a", "m4a"}, {"noext", ""},
        {"a.", ""},             {"x.toolongext", ""},      {"a.b/../c", ""},     {"evil.p\"ng", ""},
        {"x.wav;rm", ""},       {"dots.in.name.ogg", "ogg"},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(kxPptFormatFromName(wxString::FromUTF8(name)), wxString::FromUTF8(format)) << name;
}

TEST(PptImportRules, BinaryPresentationsAreKnownByTheirFirstBytes)
{
    kxtest::TempDir dir;
    // Writes the bytes and returns the path; the stream is closed before the return, so the check
    // reads a complete file.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return wxString::FromUTF8((dir / name).string());
    };
    EXPECT_TRUE(kxIsBinaryPresentation(write("old.ppt", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12))));
    EXPECT_FALSE(kxIsBinaryPresentation(write("new.pptx", "PK\x03\x04 zip")));
    // These two bytes agree with the start of the signature, but a file shorter than the signature
    // must not count as a match.
    EXPECT_FALSE(kxIsBinaryPresentation(write("short.ppt", "\xD0\xCF")));
    // A file that cannot be opened gives a plain false.
    EXPECT_FALSE(kxIsBinaryPresentation(wxString::FromUTF8((dir / "missing.ppt").string())));
}
