// The show-mode and Style groups on a page of a real panel: the summary text, what a style
// shows, which rows a part's type shows, and the parts built from the rows.
#include "core/kxfontnames.h"
#include "editors/propgrid/kxshowmodegroup.h"
#include "editors/propgrid/kxstylegroup.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace {

// A page that holds nothing but the two groups under test, so they can be checked without a real
// object behind them.
class StyleHostPage : public CKXPropertyGridPage
{
public:
    void Populate() override
    {
        kxAddStyleCategory(*this);
        kxAddShowModeCategory(*this, true);
    }
};

// Makes the host page for the name "Control" and returns null for any other name.
CKXPropertyGridPage* MakeStyleHostPage(const wxString& name)
{
    return name == "Control" ? new StyleHostPage : nullptr;
}

// Fixture that opens the panel with the host page in it. Tests fill the rows through the refresh
// functions or set them directly, then read back the rows or the parts built from them.
class StyleGroupTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        // The maker has to be in place before the panel opens, so that the page found under
        // "Control" is the host page.
        CKXPropGridManager::SetPageMaker(&MakeStyleHostPage);
        m_page = OpenPanel()->GetPropertyPage("Control");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_page
        // without checking it.
        ASSERT_NE(m_page, nullptr);
    }
    // Reads the row's own flag. IsVisible would also be false for a row under a collapsed parent
    // and so couldn't tell the two apart.
    bool Hidden(const char* name) const { return m_page->GetProperty(name)->HasFlag(wxPG_PROP_HIDDEN); }
    // Unpacks the colour from the variant, since wxVariant has no direct getter for it.
    wxColour Colour(const char* name) const
    {
        wxColour colour;
        colour << m_page->GetPropertyValue(name);
        return colour;
    }

    CKXPropertyGridPage* m_page = nullptr;
};

TEST_F(StyleGroupTest, ShowModeSummaryAndBoxesFollowTheFourBits)
{
    // Bit 1 is Demonstration, 2 Tutorial, 4 Practice and 8 Test, so 3 lists the first two. 16 lies
    // outside the four bits and adds no text.
    const std::pair<int, const char*> texts[] = {{0, ""},
                                                 {3, "Demonstration, Tutorial"},
                                                 {8, "Test"},
                                                 {15, "Demonstration, Tutorial, Practice, Test"},
                                                 {16, ""}};
    for (const auto& [flags, text] : texts) {
        EXPECT_EQ(kxShowModeText(flags), text) << flags;
        kxRefreshShowModeCategory(*m_page, flags);
        EXPECT_EQ(m_page->GetPropertyValueAsString("showmode"), text) << flags;
        EXPECT_EQ(m_page->GetPropertyValue("showmode.prac").GetBool(), (flags & 4) != 0) << flags;
        EXPECT_EQ(m_page->GetPropertyValue("showmode.test").GetBool(), (flags & 8) != 0) << flags;
    }
    // The summary row can't be edited and starts collapsed; the boxes below it stay enabled and
    // carry the edits.
    EXPECT_FALSE(m_page->GetProperty("showmode")->IsEnabled());
    EXPECT_TRUE(m_page->GetProperty("showmode.tuto")->IsEnabled());
    EXPECT_FALSE(m_page->GetProperty("showmode")->IsExpanded());
    EXPECT_EQ(m_page->GetPropertyHelpString("showmode.tuto"),
              "Show this object in Tutorial mode (Export AJAX and Flash)");
    EXPECT_EQ(kxShowModeBit("showmode.prac"), 4);
    // The summary row stands for no bit of its own, hence 0.
    EXPECT_EQ(kxShowModeBit("showmode"), 0);
    // 8 + 16 + 1 is 25, and clearing 8 leaves 17. Bit 16 belongs to none of the boxes and must
    // survive both this and the setting of 2 below, 16 + 2 = 18.
    EXPECT_EQ(kxApplyShowModeBit(8 | 16 | 1, 8, false), 17);
    EXPECT_EQ(kxApplyShowModeBit(16, 2, true), 18);
}

TEST_F(StyleGroupTest, RefreshShowsOwnPartsAndHidesWhatTheirTypesLack)
{
    // A new style has no parts of its own, which each part's row shows as -1, with its detail rows
    // hidden.
    CKXStyle style;
    kxRefreshStyleCategory(*m_page, style);
    for (const char* part : {"style.fill", "style.line", "style.text", "style.shadow"})
        EXPECT_EQ(m_page->GetPropertyValue(part).GetLong(), -1) << part;
    for (const char* row : {"style.fill.color", "style.fill.grad_style", "style.line.width", "style.text.font_face",
                            "style.shadow.presets"})
        EXPECT_TRUE(Hidden(row)) << row;

    auto red = std::make_unique<CKXFillSolidStyle>();
    // The top byte is alpha and is shown apart from the colour: 0x80 becomes opacity 128, while
    // the colour row shows full red with alpha 255.
    red->SetColour(0x80FF0000);
    style.GetOwn().SetFill(std::move(red));
    auto line = std::make_unique<CKXLineSolidStyle>();
    // Dash, cap and join share one number, and the refresh has to split it so that each row gets
    // only its own bits.
    line->SetStyle(kxLINE_DASH_DASH | kxLINE_CAP_SQUARE | kxLINE_JOIN_BEVEL);
    style.GetOwn().SetLine(std::move(line));
    auto text = std::make_unique<CKXTextStyle>();
    // The weight goes through the conversion from its stored form, so the check below covers a
    // weight as read from a file. Nothing else is set on this text, which is why the size row
    // stays blank.
    text->SetFontWeight(kxFontWeightFromStored(kxSTORED_WEIGHT_BOLD));
    style.GetOwn().SetText(std::move(text));
    // The argument picks a preset, and the refresh must find the matching entry, "Bottom Right",
    // from the shadow.
    style.GetOwn().SetShadow(std::make_unique<CKXDropShadow>(5));
    kxRefreshStyleCategory(*m_page, style);
    EXPECT_EQ(Colour("style.fill.color"), wxColour(255, 0, 0, 255));
    EXPECT_EQ(m_page->GetPropertyValue("style.fill.opacity").GetLong(), 128);
    EXPECT_FALSE(Hidden("style.fill.color"));
    EXPECT_TRUE(Hidden("style.fill.image_id"));
    EXPECT_EQ(m_page->GetPropertyValue("style.line.dashstyle").GetLong(), kxLINE_DASH_DASH);
    EXPECT_EQ(m_page->GetPropertyValue("style.line.cap").GetLong(), kxLINE_CAP_SQUARE);
    EXPECT_EQ(m_page->GetPropertyValue("style.line.join").GetLong(), kxLINE_JOIN_BEVEL);
    EXPECT_FALSE(Hidden("style.line.width"));
    EXPECT_TRUE(Hidden("style.line.dashpattern")) << "never shown after a refresh";
    EXPECT_TRUE(m_page->GetPropertyValue("style.text.font_bold").GetBool()) << "stored bold reads as bold";
    EXPECT_TRUE(m_page->IsPropertyValueUnspecified("style.text.font_size")) << "an unset attribute is blank";
    EXPECT_EQ(m_page->GetPropertyValueAsString("style.shadow.presets"), "Bottom Right");
    EXPECT_FALSE(Hidden("style.shadow.distance"));

    auto radial = std::make_unique<CKXFillGradientStyle>();
    // The gradient replaces the solid fill in the same style, so the refresh must both show the
    // gradient's rows and hide the colour row shown before.
    radial->SetGradientStyle(1);
    style.GetOwn().SetFill(std::move(radial));
    auto far = std::make_unique<CKXDropShadow>(5);
    // Built from preset 5 and then moved by one value, the shadow matches no entry any more. The
    // preset row goes blank while the distance row still shows the real 6.
    far->SetDistance(6);
    style.GetOwn().SetShadow(std::move(far));
    kxRefreshStyleCategory(*m_page, style);
    EXPECT_EQ(m_page->GetPropertyValue("style.fill.grad_style").GetLong(), 1);
    EXPECT_TRUE(Hidden("style.fill.grad_rot")) << "a radial gradient has no angle";
    EXPECT_FALSE(Hidden("style.fill.grad_stops"));
    EXPECT_TRUE(Hidden("style.fill.color"));
    EXPECT_TRUE(m_page->IsPropertyValueUnspecified("style.shadow.presets")) << "distance 6 is no preset";
    EXPECT_EQ(m_page->GetPropertyValue("style.shadow.distance").GetLong(), 6);

    auto none = std::make_unique<CKXDropShadow>();
    // A shadow of the hidden type is still a part of the style, so its row reads "None" and not
    // -1, but it has no details to show.
    none->SetType(kxSHADOW_HIDDEN);
    style.GetOwn().SetShadow(std::move(none));
    kxRefreshStyleCategory(*m_page, style);
    EXPECT_EQ(m_page->GetPropertyValueAsString("style.shadow"), "None");
    EXPECT_TRUE(Hidden("style.shadow.radius"));
}

TEST_F(StyleGroupTest, PartsBuiltFromTheRowsStartFromWhatTheGridHolds)
{
    // A fresh page: the group's initial colour at full alpha.
    std::unique_ptr<CKXFillStyle> fill = kxFillFromProperties(*m_page, kxFILL_SOLID);
    ASSERT_NE(dynamic_cast<CKXFillSolidStyle*>(fill.get()), nullptr);
    EXPECT_EQ(static_cast<CKXFillSolidStyle&>(*fill).GetColour(), 0xFF0080C4u);

    m_page->SetPropertyValue("style.fill.grad_style", 1);
    // The angle is set although a gradient of style 1 hides that row on refresh. The builder reads
    // it all the same and the part keeps the 30.
    m_page->SetPropertyValue("style.fill.grad_rot", 30);
    fill = kxFillFromProperties(*m_page, kxFILL_GRADIENT);
    auto* gradient = dynamic_cast<CKXFillGradientStyle*>(fill.get());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetGradientStyle(), 1);
    EXPECT_EQ(gradient->GetRotation(), 30);
    const int* positions = nullptr;
    const std::uint32_t* colours = nullptr;
    int count = 0;
    // The call hands out pointers to the stops and their count, which the test copies into vectors
    // below while the gradient is still alive.
    gradient->GetStops(positions, colours, count);
    // Asserted and not just expected, because the next lines read three entries from both
    // pointers. No stops were set, so these are the group's initial ones.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(positions, positions + 3), (std::vector<int>{0, 300, 1000}));
    EXPECT_EQ(std::vector<std::uint32_t>(colours, colours + 3),
              (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF}));

    // Dash bytes, with a number past the grid's range stored as 127 and one below it as 1 (a
    // zero-length dash draws nothing); an unspecified row keeps the part's default.
    const std::pair<std::vector<int>, std::vector<signed char>> dashCases[] = {
        {{2, 127, 5}, {2, 127, 5}}, {{300, 1}, {127, 1}}, {{0, -4}, {1, 1}}, {{}, {}}};
    for (const auto& [numbers, bytes] : dashCases) {
        wxArrayInt typed;
        for (int n : numbers)
            typed.push_back(n);
        wxVariant value;
        value << typed;
        m_page->SetPropertyValue("style.line.dashpattern", value);
        m_page->SetPropertyValueUnspecified("style.line.width");
        std::unique_ptr<CKXLineStyle> line = kxLineFromProperties(*m_page, kxLINE_SOLID);
        auto* solid = dynamic_cast<CKXLineSolidStyle*>(line.get());
        ASSERT_NE(solid, nullptr);
        const signed char* dashes = nullptr;
        int dashCount = 0;
        solid->GetDashes(dashes, dashCount);
        // The pointer may be null when there are no dashes, so that case is turned into an empty
        // vector before comparing.
        EXPECT_EQ(dashes ? std::vector<signed char>(dashes, dashes + dashCount) : std::vector<signed char>(), bytes);
        EXPECT_EQ(solid->GetWidth(), 1) << "unspecified width: the constructor's";
        EXPECT_EQ(solid->GetColour(), 0xFF004080u);
    }

    m_page->SetPropertyValue("style.text.font_face", wxString("DejaVu Sans"));
    m_page->SetPropertyValue("style.text.font_bold", true);
    m_page->SetPropertyValue("style.text.font_italic", true);
    std::unique_ptr<CKXTextStyle> text = kxTextStyleFromProperties(*m_page, 0);
    ASSERT_TRUE(text);
    // The part holds the English face name, so the expected value goes through the same lookup as
    // the builder's result.
    EXPECT_EQ(text->GetFontFaceName(), kxGetEnglishFontFaceName("DejaVu Sans"));
    EXPECT_EQ(text->GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(text->GetFontStyle(), wxFONTSTYLE_ITALIC);
    // The size row was left alone, so 18 is the group's initial value.
    EXPECT_EQ(text->GetFontSize(), 18);

    std::unique_ptr<CKXDropShadow> shadow = kxShadowFromProperties(*m_page, kxSHADOW_HIDDEN);
    ASSERT_TRUE(shadow) << "None is an own shadow, not inheritance";
    EXPECT_EQ(shadow->GetType(), kxSHADOW_HIDDEN);
    // The colour row is still read for a hidden shadow: the initial black with alpha 0x80.
    EXPECT_EQ(shadow->GetColour(), 0x80000000u);

    // -1 is the choice for having no own part, and all four builders answer it with null.
    EXPECT_FALSE(kxFillFromProperties(*m_page, -1));
    EXPECT_FALSE(kxLineFromProperties(*m_page, -1));
    EXPECT_FALSE(kxTextStyleFromProperties(*m_page, -1));
    EXPECT_FALSE(kxShadowFromProperties(*m_page, -1));
}

TEST_F(StyleGroupTest, ShadowPresetsShowABoxCastingThePresetsShadow)
{
    const wxPGChoices& presets = m_page->GetProperty("style.shadow.presets")->GetChoices();
    ASSERT_EQ(presets.GetCount(), 8u);
    // Each preview is a 32 x 32 picture of a near-white box that stands back from the side its
    // shadow falls to: the dark, soft shadow shows on one side and the other stays clear.
    struct Case
    {
        int preset;
        wxPoint shadowed, clear;
    };
    // In a 32 x 32 picture the coordinates run from 0 to 31, so for Right the shadow is looked for
    // at x = 30 and nothing is expected at x = 0.
    const Case cases[] = {{6, {30, 15}, {0, 15}},  // Right
                          {7, {1, 15}, {31, 15}},  // Left
                          {4, {15, 30}, {15, 0}},  // Bottom
                          {1, {15, 1}, {15, 31}}}; // Top
    for (const Case& c : cases) {
        const wxImage preview =
            presets.Item(static_cast<unsigned>(c.preset)).GetBitmap().GetBitmap(wxDefaultSize).ConvertToImage();
        // Size and alpha are asserted first, since the pixel reads below go up to coordinate 31
        // and need an alpha channel.
        ASSERT_EQ(preview.GetSize(), wxSize(32, 32)) << c.preset;
        ASSERT_TRUE(preview.HasAlpha()) << c.preset;
        // The centre lies inside the box, which must be opaque and nearly white whichever way the
        // shadow falls.
        EXPECT_EQ(preview.GetAlpha(16, 16), 255) << c.preset;
        EXPECT_GE(preview.GetRed(16, 16), 0xF0) << c.preset;
        EXPECT_GT(preview.GetAlpha(c.shadowed.x, c.shadowed.y), 0) << c.preset;
        // Alpha above 0 shows that something is drawn there, and a red value below 0x80 that it is
        // the dark shadow and not the light box.
        EXPECT_LT(preview.GetRed(c.shadowed.x, c.shadowed.y), 0x80) << c.preset;
        EXPECT_EQ(preview.GetAlpha(c.clear.x, c.clear.y), 0) << c.preset;
    }
}

} // namespace
