// Fill and line styles: stored JSON forms (unsigned colours, wrong kinds kept out), hue
// wrapping, the style word's fields, equality, and the references an image fill holds.
#include <gtest/gtest.h>

#include <climits>

#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "stylestestutil.h"

using kxtest::ParseJSON;
using kxtest::WriteJSON;

namespace {

// The "type" number alone chooses the class. A number without a class gives null, which is handed
// back unloaded, so a test must use a known type or check the result before the downcast.
// AddResourceRefs is not called, so the fill comes back released.
std::unique_ptr<CKXFillStyle> LoadFill(const std::string& text, CKXProject* project = nullptr)
{
    wxJSONValue json = ParseJSON(text);
    auto fill = kxCreateFillStyle(json["type"].AsInt());
    if (fill)
        fill->Load(json, project);
    return fill;
}

// Save adds its keys to an empty object, so comparing the whole string also fixes the order of the
// keys and shows which ones are left out.
std::string SaveFill(const CKXFillStyle& fill)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    fill.Save(json);
    return WriteJSON(json);
}

// The class is fixed here, so "type" in the text does not select it as it does in LoadFill. That
// suits texts whose other values are of wrong kinds.
std::unique_ptr<CKXLineSolidStyle> LoadSolidLine(const std::string& text)
{
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->Load(ParseJSON(text), nullptr);
    return line;
}

std::string SaveLine(const CKXLineStyle& line)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    line.Save(json);
    return WriteJSON(json);
}

} // namespace

TEST(FillStyle, SolidColourIsReadOnlyAsAnUnsignedNumber)
{
    // 0xFF000000 is 4278190080, above the signed 32-bit maximum of 2147483647. The plus sign in
    // the text marks the number as unsigned, and the reader insists on that mark, so a writer that
    // dropped it would lose the colour on the next load.
    CKXFillSolidStyle black(0xFF000000);
    const std::string saved = SaveFill(black);
    EXPECT_EQ(saved, R"({"type":1,"argb":+4278190080})");
    EXPECT_EQ(static_cast<CKXFillSolidStyle&>(*LoadFill(saved)).GetColour(), 0xFF000000u);

    // Kind is tested before value: -16777216 has the same 32 bits as 0xFF000000 and is still
    // refused. The largest colour accepted is +4294967295, so +4294967296 falls back to the
    // default 0xFFFFFFFF instead of wrapping to 0.
    struct Case
    {
        const char* json;
        std::uint32_t colour;
    } cases[] = {
        {R"({"type":1,"argb":+4278190080})", 0xFF000000},
        {R"({"type":1,"argb":+0})", 0x00000000},
        // A plain number is signed: not a colour, so the default stays.
        {R"({"type":1,"argb":4278190080})", 0xFFFFFFFF},
        {R"({"type":1,"argb":-16777216})", 0xFFFFFFFF},
        {R"({"type":1,"argb":+4294967296})", 0xFFFFFFFF}, // beyond 32 bits
        {R"({"type":1,"argb":"#000000"})", 0xFFFFFFFF},
        {R"({"type":1})", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        auto fill = LoadFill(c.json);
        ASSERT_TRUE(fill) << c.json;
        EXPECT_EQ(static_cast<CKXFillSolidStyle&>(*fill).GetColour(), c.colour) << c.json;
    }
}

TEST(FillStyle, TypesOutsideTheTableMakeNoPart)
{
    // These four numbers are stored in documents, so each must keep producing a part that reports
    // the same number. New parts start released and hold no references.
    for (int type : {0, 1, 2, 3})
    {
        auto fill = kxCreateFillStyle(type);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->GetType(), type);
        EXPECT_TRUE(fill->IsReleased());
    }
    EXPECT_FALSE(kxCreateFillStyle(4));
    EXPECT_FALSE(kxCreateFillStyle(-1));
    EXPECT_TRUE(kxCreateLineStyle(0) && kxCreateLineStyle(1));
    EXPECT_FALSE(kxCreateLineStyle(2));
}

TEST(FillStyle, GradientStops)
{
    CKXFillGradientStyle gradient;
    // Without stops the key is left out altogether rather than written as an empty list. 90 and 0
    // are the defaults for rotation and style.
    EXPECT_EQ(SaveFill(gradient), R"({"type":2,"rot":90,"style":0})");

    // Positions are thousandths of the gradient's length, so 333 stands for 0.333 and 1000 for the
    // end.
    const int positions[] = {0, 333, 1000};
    const std::uint32_t colours[] = {0xFFFFFFFF, 0xFFF5F5F5, 0x00000000};
    gradient.SetStops(positions, colours, 3);
    gradient.SetRotation(45);
    gradient.SetGradientStyle(1);
    const std::string saved = SaveFill(gradient);
    EXPECT_EQ(saved, R"({"type":2,"stops":[{"pos":0,"argb":+4294967295},{"pos":333,"argb":+4294)"
                     R"(309365},{"pos":1000,"argb":+0}],"rot":45,"style":1})");
    auto back = LoadFill(saved);
    // Both checks are needed: IsEqual compares the fields in memory, the second save shows that
    // the text is stable.
    EXPECT_TRUE(back->IsEqual(&gradient));
    EXPECT_EQ(SaveFill(*back), saved);

    // Stops of the wrong kinds still count, at position 0 in colour 0.
    auto odd = LoadFill(R"({"type":2,"stops":[{"pos":"10","argb":-1},{"pos":500}]})");
    const int* pos = nullptr;
    const std::uint32_t* argb = nullptr;
    int count = 0;
    static_cast<CKXFillGradientStyle&>(*odd).GetStops(pos, argb, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pos[0], 0);
    EXPECT_EQ(argb[0], 0u);
    EXPECT_EQ(pos[1], 500);
    EXPECT_EQ(argb[1], 0u);

    // Reading replaces the stops: an empty list and a missing one both leave none.
    for (const char* text : {R"({"type":2,"stops":[]})", R"({"type":2,"stops":7})"})
    {
        CKXFillGradientStyle g;
        // Three stops are set first, so a count of 0 proves that Load cleared them and did not
        // merely find nothing to add.
        g.SetStops(positions, colours, 3);
        g.Load(ParseJSON(text), nullptr);
        EXPECT_EQ(g.GetStopCount(), 0) << text;
    }

    // Each position is divided by 1000. A count of 0 gives an empty vector even though the array
    // has elements.
    EXPECT_EQ(kxAdjustsToDoubles(positions, 3), (std::vector<double>{0.0, 0.333, 1.0}));
    EXPECT_TRUE(kxAdjustsToDoubles(positions, 0).empty());
}

TEST(FillStyle, HueWrapsIntoZeroTo360)
{
    // 0 and 360 are kept apart. Going down from above, whole turns stop at 360: 720 gives 360 and
    // 721 gives 1. Coming up from below they stop at 0: -360 gives 0 and -361 gives 359. A plain
    // modulo would turn 360 into 0 and change saved text.
    struct Case
    {
        int in, out;
    } cases[] = {
        {0, 0},   {360, 360}, {361, 1},    {720, 360}, {721, 1},
        {-1, 359}, {-360, 0}, {-361, 359}, {180, 180},
    };
    for (const Case& c : cases)
    {
        CKXFillImageStyle fill;
        fill.SetHue(c.in);
        EXPECT_EQ(fill.GetHue(), c.out) << c.in;
    }
    // INT_MIN has no positive counterpart in an int, so wrapping by negating the value would
    // overflow. Only the range is checked here, not the exact hue.
    for (int extreme : {INT_MAX, INT_MIN})
    {
        CKXFillImageStyle fill;
        fill.SetHue(extreme);
        EXPECT_GE(fill.GetHue(), 0) << extreme;
        EXPECT_LE(fill.GetHue(), 360) << extreme;
    }
    // Through JSON the hue goes through the same wrapping.
    auto fill = LoadFill(R"({"type":3,"hue":-1,"alpha":300,"style":0,"argb":+16711680})");
    auto& image = static_cast<CKXFillImageStyle&>(*fill);
    EXPECT_EQ(image.GetHue(), 359);
    // Alpha is cut to its low byte, not clamped to 255: 300 is 256 + 44, so 44 remains.
    EXPECT_EQ(image.GetAlpha(), 300 & 0xFF);
    EXPECT_EQ(image.GetMode(), 0);
    EXPECT_EQ(image.GetBackColour(), 0x00FF0000u);
}

TEST(FillStyle, ImageIsFoundInTheLibraryOrTheProject)
{
    kxtest::FakeResources resources;
    CKXResourceItemInfo* library = resources.Add(5);
    CKXResourceItemInfo* own = resources.Add(10005);

    // Id 5 is found with or without a project, id 10005 only when the project is passed. An id
    // that nobody added and an id stored as a string both leave the image null, while the fill
    // itself is still made.
    struct Case
    {
        const char* json;
        CKXProject* project;
        CKXResourceItemInfo* image;
    } cases[] = {
        {R"({"type":3,"img_id":5})", nullptr, library},
        {R"({"type":3,"img_id":5})", kxtest::FakeResources::Project(), library},
        {R"({"type":3,"img_id":10005})", nullptr, nullptr},
        {R"({"type":3,"img_id":10005})", kxtest::FakeResources::Project(), own},
        {R"({"type":3,"img_id":6})", nullptr, nullptr},
        {R"({"type":3,"img_id":"5"})", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        auto fill = LoadFill(c.json, c.project);
        EXPECT_EQ(static_cast<CKXFillImageStyle&>(*fill).GetImage(), c.image) << c.json;
    }

    auto fill = LoadFill(R"({"type":3,"img_id":10005,"hue":20})", kxtest::FakeResources::Project());
    // Keys missing from the text are written back with their defaults: alpha 255, style 1 and back
    // colour +0.
    EXPECT_EQ(SaveFill(*fill), R"({"type":3,"img_id":10005,"hue":20,"alpha":255,"style":1,"argb":+0})");
    // Loading reads no references: the new fill is released.
    EXPECT_EQ(own->GetRefCount(), 0);
}

TEST(FillStyle, ImageReferencesFollowTheReleasedFlag)
{
    // Declared before the fill so that it is destroyed after it; the fill keeps plain pointers to
    // these items.
    kxtest::FakeResources resources;
    CKXResourceItemInfo* a = resources.Add(10001);
    CKXResourceItemInfo* b = resources.Add(10002);

    CKXFillImageStyle fill;
    fill.SetImage(a);
    // A released fill only remembers the item. The count moves once the fill is live.
    EXPECT_EQ(a->GetRefCount(), 0);

    // Takes one reference for the current image and makes the fill live; from here on SetImage
    // moves the reference itself.
    fill.AddResourceRefs();
    EXPECT_EQ(a->GetRefCount(), 1);
    fill.SetImage(b);
    EXPECT_EQ(a->GetRefCount(), 0);
    EXPECT_EQ(b->GetRefCount(), 1);
    fill.SetImage(b); // the same item: released and taken again
    EXPECT_EQ(b->GetRefCount(), 1);

    // A clone shares the item but holds nothing until it goes live.
    auto clone = fill.Clone();
    EXPECT_TRUE(clone->IsReleased());
    EXPECT_TRUE(clone->IsEqual(&fill));
    EXPECT_EQ(b->GetRefCount(), 1);

    // Copying to another project: the map swaps the item and the reference moves with it.
    KXResStyleMap map;
    // Each used item is entered as its own replacement, so an entry the caller leaves alone remaps
    // to the same picture.
    fill.GetUsedResources(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[b], b);
    map[b] = a;
    fill.RemapResources(map);
    EXPECT_EQ(fill.GetImage(), a);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 0);

    // The image pointer stays set but no longer counts, so the SetImage(nullptr) that follows must
    // not drop a second reference.
    fill.ReleaseResourceRefs();
    EXPECT_EQ(a->GetRefCount(), 0);
    fill.SetImage(nullptr);
    EXPECT_EQ(a->GetRefCount(), 0);
}

TEST(FillStyle, Equality)
{
    CKXFillSolidStyle white, black(0xFF000000);
    CKXFillNoneStyle none;
    EXPECT_TRUE(kxIsSameFill(nullptr, nullptr));
    EXPECT_FALSE(kxIsSameFill(nullptr, &white));
    EXPECT_FALSE(kxIsSameFill(&white, nullptr));
    EXPECT_FALSE(kxIsSameFill(&white, &black));
    EXPECT_FALSE(kxIsSameFill(&none, &white));
    // The temporary clone lives until the end of the full expression, so the raw pointer from
    // get() is valid during the comparison.
    EXPECT_TRUE(kxIsSameFill(&none, CKXFillNoneStyle().Clone().get()));
    EXPECT_TRUE(kxIsSameFill(&white, CKXFillSolidStyle().Clone().get()));

    // The hue a new fill starts with is not 360, and since 360 is not folded to 0 the two fills
    // differ until both are set.
    CKXFillImageStyle i1, i2;
    i2.SetHue(360);
    EXPECT_FALSE(i1.IsEqual(&i2));
    i1.SetHue(360);
    EXPECT_TRUE(i1.IsEqual(&i2));
}

TEST(LineStyle, StyleWordFields)
{
    CKXLineSolidStyle line;
    // The word holds three fields: 321 is 1 (dash) + 64 (cap) + 256 (join). Each setter must clear
    // its own field before adding the new bits. SetCap(32) replaces the 64 and gives 1 + 32 + 256
    // = 289.
    EXPECT_EQ(line.GetStyle(), 321);
    line.SetCap(32);
    EXPECT_EQ(line.GetStyle(), 289);
    EXPECT_EQ(line.GetCap(), 32);
    line.SetJoin(kxLINE_JOIN_BEVEL);
    EXPECT_EQ(line.GetJoin(), 0x200);
    line.SetDashStyle(kxLINE_DASH_CUSTOM);
    EXPECT_EQ(line.GetStyle(), 0x10 | 0x20 | 0x200);
}

TEST(LineStyle, DashesAreStoredOnlyForTheCustomPattern)
{
    const signed char pattern[] = {4, 2};
    CKXLineSolidStyle custom;
    // 16 in the dash field selects the custom pattern, so the dashes are written; 16 + 64 + 256 is
    // the 336 in the text.
    custom.SetStyle(16 | 64 | 256);
    custom.SetDashes(pattern, 2);
    custom.SetColour(0x80102030);
    custom.SetWidth(3);
    const std::string saved = SaveLine(custom);
    EXPECT_EQ(saved, R"({"type":1,"style":336,"dashes":[4,2],"argb":+2148540464,"width":3})");
    auto back = LoadSolidLine(saved);
    EXPECT_TRUE(back->IsEqual(&custom));

    CKXLineSolidStyle plain;
    // The default dash field is 1, not 16, so these dashes stay in memory and never reach the
    // text.
    plain.SetDashes(pattern, 2);
    EXPECT_EQ(SaveLine(plain), R"({"type":1,"style":321,"argb":+4278190080,"width":1})");
    // Dashes in the text are not read for a line that does not use them.
    auto ignored = LoadSolidLine(R"({"type":1,"style":321,"dashes":[4,2]})");
    const signed char* dashes = nullptr;
    // Starts at -1 so that the 0 expected below must have been written by GetDashes.
    int count = -1;
    ignored->GetDashes(dashes, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dashes, nullptr);

    // An element that is not an integer reads as 1; integers keep their low 8 bits.
    auto odd = LoadSolidLine(R"({"type":1,"style":16,"dashes":[3,"x",+5,258,-2]})");
    odd->GetDashes(dashes, count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::vector<signed char>(dashes, dashes + count),
              (std::vector<signed char>{3, 1, 1, 2, -2}));
}

// Both lines have the default dash field, so they would save the same text and still compare as
// different while their dash bytes differ. Equal text therefore does not imply equal lines.
TEST(LineStyle, EqualityComparesDashBytesWhateverTheDashField)
{
    const signed char p1[] = {4, 2}, p2[] = {4, 3};
    CKXLineSolidStyle a, b;
    a.SetDashes(p1, 2);
    b.SetDashes(p2, 2);
    EXPECT_FALSE(kxIsSameLine(&a, &b));
    b.SetDashes(p1, 2);
    EXPECT_TRUE(kxIsSameLine(&a, &b));
    EXPECT_TRUE(kxIsSameLine(&a, a.Clone().get()));

    CKXLineNoneStyle none;
    EXPECT_FALSE(kxIsSameLine(&none, &a));
    EXPECT_TRUE(kxIsSameLine(&none, none.Clone().get()));
    EXPECT_TRUE(kxIsSameLine(nullptr, nullptr));
    EXPECT_FALSE(kxIsSameLine(nullptr, &none));

    // Wrong kinds keep the defaults.
    auto line = LoadSolidLine(R"({"type":1,"style":"7","argb":255,"width":2.5})");
    EXPECT_TRUE(line->IsEqual(CKXLineSolidStyle().Clone().get()));
}
