#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfreader.h"
#include "platform/swf/kxswfshape.h"
#include "platform/swf/kxswfwriter.h"
#include "tests/platform/swf/swftesttools.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <set>

namespace fs = std::filesystem;
using swftest::U16At;

namespace {

// A square with an outline, from the shape builder the exporter uses.
std::vector<std::uint8_t> SolidShape(std::uint16_t id)
{
    return kxSWFRectShape(id, 200, 200, 0xFF0000FF, 20, 0x000000FF);
}

// A prebuilt clip as the template ships them: a bitmap-filled shape in an exported sprite,
// a text field in a font, and a timeline that places the sprite and stops.
struct ClipFixture
{
    // Where the shape's two bitmap ids sit in its body: the first fill style, and the new
    // styles of its second style change record.
    std::size_t bitmapAt[2] = {};

    void Write(const fs::path& path, int level)
    {
        KXSWFMovie clip;
        clip.SetDimension(100, 100);
        const std::uint16_t bitmap = clip.NewCharacterId(), shape = clip.NewCharacterId(),
                            sprite = clip.NewCharacterId(), font = clip.NewCharacterId(),
                            text = clip.NewCharacterId();

        KXSWFBuffer pixels;
        pixels.Bytes(std::vector<std::uint8_t>{0xFF, 0x80, 0x40, 0x20});
        std::vector<std::uint8_t> packed(64);
        uLongf packedSize = uLongf(packed.size());
        ASSERT_EQ(compress(packed.data(), &packedSize, pixels.Data().data(), uLong(pixels.Data().size())), Z_OK);
        KXSWFBuffer b;
        b.U16(bitmap);
        b.U8(5);
        b.U16(1);
        b.U16(1);
        b.Bytes(std::span(packed).first(packedSize));
        ASSERT_TRUE(clip.AddTag(kxSWFTagDefineBitsLossless, b.Take()));

        b.U16(shape);
        b.Rect(0, 200, 0, 200);
        b.U8(2); // fills: a colour, a bitmap
        b.U8(0x00);
        b.Bytes(std::vector<std::uint8_t>{0, 0, 255, 255});
        b.U8(0x41);
        bitmapAt[0] = b.Data().size();
        b.U16(bitmap);
        b.Bits(0, 1), b.Bits(0, 1), b.Bits(0, 5); // identity matrix
        b.U8(1); // one line
        b.U16(20);
        b.Bytes(std::vector<std::uint8_t>{0, 0, 0, 255});
        b.Bits(2, 4);
        b.Bits(1, 4);
        b.Bits(0, 1);
        b.Bits(0x0B, 5); // line style, fill 0, move to
        b.Bits(8, 5), b.SBits(10, 8), b.SBits(-10, 8);
        b.Bits(2, 2);
        b.Bits(1, 1);
        b.Bits(1, 1), b.Bits(1, 1), b.Bits(3, 4), b.Bits(1, 1), b.SBits(20, 5), b.SBits(-20, 5); // general line
        b.Bits(1, 1), b.Bits(0, 1), b.Bits(2, 4); // a curve
        b.SBits(5, 4), b.SBits(5, 4), b.SBits(-5, 4), b.SBits(-5, 4);
        b.Bits(0, 1);
        b.Bits(0x10, 5); // new styles
        b.U8(1);
        b.U8(0x40);
        bitmapAt[1] = b.Data().size();
        b.U16(bitmap);
        b.Bits(1, 1), b.Bits(17, 5), b.SBits(65536, 17), b.SBits(65536, 17), b.Bits(0, 1), b.Bits(0, 5);
        b.U8(0);
        b.Bits(1, 4);
        b.Bits(0, 4);
        b.Bits(1, 1), b.Bits(1, 1), b.Bits(0, 4), b.Bits(0, 1), b.Bits(1, 1), b.SBits(1, 2);
        b.Bits(0, 6);
        ASSERT_TRUE(clip.AddTag(kxSWFTagDefineShape3, b.Take()));

        b.U16(sprite);
        b.U16(1);
        b.U16(kxSWFTagPlaceObject2 << 6 | 5);
        b.U8(0x02);
        b.U16(1);
        b.U16(shape);
        b.U16(kxSWFTagShowFrame << 6);
        b.U16(0);
        ASSERT_TRUE(clip.AddTag(kxSWFTagDefineSprite, b.Take()));

        b.U16(font);
        b.U8(0);
        b.U8(1); // Latin
        b.U8(4);
        b.Bytes(std::vector<std::uint8_t>{'S', 'a', 'n', 's'});
        b.U16(0); // no glyphs
        b.U16(0);
        ASSERT_TRUE(clip.AddTag(kxSWFTagDefineFont2, b.Take()));

        b.U16(text);
        b.Rect(0, 2000, 0, 400);
        b.U8(0x01); // HasFont
        b.U8(0x00);
        b.U16(font);
        b.U16(240);
        b.String("box");
        ASSERT_TRUE(clip.AddTag(kxSWFTagDefineEditText, b.Take()));
        ASSERT_TRUE(clip.AddTag(kxSWFTagCSMTextSettings, std::vector<std::uint8_t>{std::uint8_t(text), 0, 0, 0, 0,
                                                                                   0, 0, 0, 0, 0, 0, 0}));

        b.U16(1);
        b.U16(sprite);
        b.String("kxInfoBox");
        ASSERT_TRUE(clip.AddTag(kxSWFTagExportAssets, b.Take()));

        ASSERT_TRUE(clip.PlaceCharacter(sprite, 1, "box"));
        const std::uint8_t stop[] = {0x07, 0x00};
        ASSERT_TRUE(clip.AddAction(stop));
        ASSERT_TRUE(clip.NextFrame());
        std::string error;
        ASSERT_TRUE(clip.Save(path.string(), level, error)) << error;
    }
};

std::map<std::string, std::uint16_t> ExportNames(const KXSWFTag& tag)
{
    std::map<std::string, std::uint16_t> names;
    std::size_t at = 2;
    for (std::uint16_t i = 0; i < U16At(tag.body, 0); ++i) {
        const std::uint16_t id = U16At(tag.body, at);
        at += 2;
        std::string name;
        while (tag.body.at(at) != 0)
            name += char(tag.body[at++]);
        ++at;
        names[name] = id;
    }
    return names;
}

} // namespace

TEST(SWFPrebuiltClip, KeepsItsExportNamesUnderFreshIds)
{
    kxtest::TempDir dir;
    ClipFixture fixture;
    fixture.Write(dir / "infobox.swf", 9); // compressed, as clips usually are
    ASSERT_FALSE(HasFatalFailure());

    // The movie's own characters take the ids the clip used.
    KXSWFMovie movie;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(movie.AddTag(kxSWFTagDefineShape3, SolidShape(movie.NewCharacterId())));
    std::string error;
    std::uint16_t clipIds[2] = {};
    for (std::uint16_t& id : clipIds) {
        const std::optional<std::uint16_t> sprite = movie.AddPrebuiltClip((dir / "infobox.swf").string(), error);
        ASSERT_TRUE(sprite) << error;
        id = *sprite;
        ASSERT_TRUE(movie.PlaceCharacter(id, std::uint16_t(id)));
    }
    ASSERT_TRUE(movie.NextFrame());
    ASSERT_TRUE(movie.Save((dir / "movie.swf").string(), 0, error)) << error;

    std::string why;
    EXPECT_TRUE(swftest::YaswfpSummary(dir / "movie.swf", &why)) << why;
    const KXSWFFile file = swftest::ReadBack(dir / "movie.swf");
    std::map<std::uint16_t, const KXSWFTag*> defined;
    std::vector<std::map<std::string, std::uint16_t>> exports;
    for (const KXSWFTag& tag : file.tags) {
        if (const auto id = swftest::DefinedId(tag)) {
            EXPECT_TRUE(defined.emplace(*id, &tag).second) << "id " << *id << " defined twice";
        }
        if (tag.code == kxSWFTagExportAssets)
            exports.push_back(ExportNames(tag));
        // Everything a tag refers to is defined before it.
        if (tag.code == kxSWFTagCSMTextSettings) {
            EXPECT_EQ(defined.at(U16At(tag.body, 0))->code, kxSWFTagDefineEditText);
        }
    }
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_NE(exports[0].at("kxInfoBox"), exports[1].at("kxInfoBox"));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The exported sprite places the clip's shape, which fills with the clip's bitmap.
        const KXSWFTag* sprite = defined.at(exports[i].at("kxInfoBox"));
        ASSERT_EQ(sprite->code, kxSWFTagDefineSprite);
        const auto inner = kxParseSWFTags(std::span(sprite->body).subspan(4), error);
        ASSERT_TRUE(inner) << error;
        ASSERT_EQ((*inner)[0].code, kxSWFTagPlaceObject2);
        const KXSWFTag* shape = defined.at(U16At((*inner)[0].body, 3));
        ASSERT_EQ(shape->code, kxSWFTagDefineShape3);
        for (const std::size_t at : fixture.bitmapAt)
            EXPECT_EQ(defined.at(U16At(shape->body, at))->code, kxSWFTagDefineBitsLossless);

        // The clip's timeline: its sprite places the exported one and keeps its action.
        const KXSWFTag* clip = defined.at(clipIds[i]);
        ASSERT_EQ(clip->code, kxSWFTagDefineSprite);
        EXPECT_EQ(U16At(clip->body, 2), 1) << "one frame";
        const auto timeline = kxParseSWFTags(std::span(clip->body).subspan(4), error);
        ASSERT_TRUE(timeline) << error;
        ASSERT_EQ(timeline->size(), 3u);
        EXPECT_EQ(U16At((*timeline)[0].body, 3), exports[i].at("kxInfoBox"));
        EXPECT_EQ((*timeline)[1].code, kxSWFTagDoAction);
        EXPECT_EQ((*timeline)[2].code, kxSWFTagShowFrame);
    }
    // The text fields of both imports use their own import's font.
    std::set<std::uint16_t> fonts;
    for (const auto& [id, tag] : defined) {
        if (tag->code == kxSWFTagDefineEditText) {
            KXSWFInput in(tag->body);
            in.Skip(2);
            in.SkipRect();
            in.Skip(2);
            const std::uint16_t font = in.U16();
            EXPECT_EQ(defined.at(font)->code, kxSWFTagDefineFont2);
            fonts.insert(font);
        }
    }
    EXPECT_EQ(fonts.size(), 2u);
}

// A clip is taken whole or not at all: a tag whose ids cannot be rewritten refuses it and
// the movie stays as it was.
TEST(SWFPrebuiltClip, RefusesTagsItCannotRewrite)
{
    struct Case
    {
        const char* what;
        std::uint16_t code;
        std::vector<std::uint8_t> body;
    };
    const std::vector<Case> cases = {
        {"a button, whose records are not rewritten", kxSWFTagDefineButton2, {9, 0, 0, 0, 0, 0}},
        {"JPEG tables, which a movie holds once", kxSWFTagJPEGTables, {0xFF, 0xD8, 0xFF, 0xD9}},
        {"a tag code nobody knows", 1000, {1, 2, 3}},
        {"a place of a character the clip never defines", kxSWFTagPlaceObject2, {0x02, 1, 0, 77, 0}},
        {"an export of a character the clip never defines", kxSWFTagExportAssets, {1, 0, 77, 0, 'x', 0}},
        {"a shape cut short", kxSWFTagDefineShape, {1, 0, 0x50}},
        {"a sprite with a definition inside",
         kxSWFTagDefineSprite,
         {2, 0, 1, 0, 0xC2, 0x15, 3, 0, 0, 0}},
        {"a sprite whose tags run past it", kxSWFTagDefineSprite, {2, 0, 1, 0, 0x45, 0x00}},
    };
    kxtest::TempDir dir;
    KXSWFMovie movie;
    ASSERT_TRUE(movie.AddTag(kxSWFTagDefineShape3, SolidShape(movie.NewCharacterId())));
    std::string error;
    ASSERT_TRUE(movie.Save((dir / "before.swf").string(), 0, error));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path clipPath = dir / "clip.swf";
        {
            KXSWFMovie clip;
            ASSERT_TRUE(clip.AddTag(kxSWFTagDefineShape3, SolidShape(clip.NewCharacterId())));
            ASSERT_TRUE(clip.AddTag(c.code, c.body));
            ASSERT_TRUE(clip.Save(clipPath.string(), 0, error)) << error;
        }
        error.clear();
        EXPECT_FALSE(movie.AddPrebuiltClip(clipPath.string(), error));
        EXPECT_NE(error.find("tag " + std::to_string(c.code)), std::string::npos) << error;
        EXPECT_NE(error.find(clipPath.string()), std::string::npos) << error;
    }
    ASSERT_TRUE(movie.Save((dir / "after.swf").string(), 0, error));
    EXPECT_EQ(kxtest::ReadBytes(dir / "after.swf"), kxtest::ReadBytes(dir / "before.swf"));
}
