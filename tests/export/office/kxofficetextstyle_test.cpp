// The CSS rules of Office text, for both targets' values.
#include <gtest/gtest.h>

#include "export/office/kxofficetextstyle.h"
#include "tests/support/wxtestenv.h"

namespace {

::testing::Environment* const wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Binds a text format and a pixel factor to the style object under test, which works on this very
// format: a test sets a field to choose the "current" value and reads the fields after a rule is
// applied. The style is declared last because members are initialised in declaration order and it
// is built from the other two. Each Apply opens a level that RestoreStyle later takes back, the
// latest first.
struct Rules
{
    explicit Rules(KXOfficeTextTarget target = KXOfficeTextTarget::Word) : style(target, format, pixelFactor) {}
    // ApplyStyle splits the CSS text into declarations and passes each name and value to the
    // callback, whose result tells whether the property was taken.
    void Apply(const wxString& css)
    {
        style.ApplyStyle(css, [this](const wxString& n, const wxString& v) { return style.SetStyleProperty(n, v); });
    }

    KXOfficeTextFormat format;
    // Points per pixel at 96 dpi, 72 / 96, so 16px becomes 12pt.
    double pixelFactor = 0.75;
    KXOfficeTextStyle style;
};

TEST(OfficeTextStyle, ValuesParseAsTheTargetWritesThem)
{
    Rules word;
    word.format.colour = 77;
    // Colours are numbers with red in the lowest byte and blue in the third, so pure blue is 255 *
    // 65536 = 16711680 and pure red 255.
    EXPECT_EQ(word.style.ParseColour("#0000FF"), 16711680);
    EXPECT_EQ(word.style.ParseColour("#FF0000"), 255);
    EXPECT_EQ(word.style.ParseColour("#zz"), 77) << "Word keeps the current colour";
    EXPECT_EQ(Rules(KXOfficeTextTarget::PowerPoint).style.ParseColour("#zz"), 0);

    const struct
    {
        // 10mm is 10 / 25.4 * 72 = 28.346 points. The em value, the keyword and the unitless 0 all
        // yield the current size, set to 12 below; 1.5em is not multiplied out to 18.
        const char* css;
        double points;
    } lengths[] = {{"12pt", 12.0}, {"16px", 12.0}, {"10mm", 28.3464566929}, {"12PT", 12.0}, {"1.5em", 12.0},
                   {"large", 12.0}, {"0", 12.0}, {" 7.5pt", 7.5}};
    word.format.fontSize = 12.0;
    for (const auto& l : lengths)
        EXPECT_NEAR(word.style.ParseLength(l.css), l.points, 1e-6) << l.css;
    // A second current size shows that the 12 above came from the format and is no constant.
    word.format.fontSize = 20.0;
    EXPECT_DOUBLE_EQ(word.style.ParseLength("1.5em"), 20.0) << "em gives the current size";

    const struct
    {
        // Bold starts at 550. Word's true is 1 and PowerPoint's is -1, while an unknown word such
        // as "heavy" returns the current value.
        const char* weight;
        long word, ppt;
    } weights[] = {{"550", 1, -1}, {"549", 0, 0}, {"700", 1, -1}, {"bolder", 1, -1}, {"LIGHTER", 0, 0}, {"heavy", 5, 5}};
    Rules ppt(KXOfficeTextTarget::PowerPoint);
    // 5 is no result of a recognised weight, so getting it back proves the fallback to the current
    // value.
    word.format.bold = ppt.format.bold = 5;
    for (const auto& w : weights) {
        EXPECT_EQ(word.style.ParseFontWeight(w.weight), w.word) << w.weight;
        EXPECT_EQ(ppt.style.ParseFontWeight(w.weight), w.ppt) << w.weight;
    }

    EXPECT_EQ(word.style.ParseFontFamily("'Times New Roman', serif"), "Times New Roman");
    // An empty first family leaves the current one; the parser does not move on to "serif".
    EXPECT_EQ(word.style.ParseFontFamily(", serif"), word.format.fontFamily);
    EXPECT_EQ(word.style.ParseTextAlign("center"), 1);
    // The same keyword gives different numbers because Word and PowerPoint number their alignments
    // differently.
    EXPECT_EQ(ppt.style.ParseTextAlign("center"), 2);
    EXPECT_EQ(ppt.style.ParseTextAlign("justify"), 4);

    const struct
    {
        long size;
        // A size outside 1 to 7, here 9, gives the 12 points of size 3.
        double points;
    } sizes[] = {{1, 8}, {2, 10}, {3, 12}, {4, 14}, {5, 18}, {6, 24}, {7, 36}, {9, 12}};
    for (const auto& s : sizes)
        EXPECT_DOUBLE_EQ(kxHtmlFontSizeToPoints(s.size), s.points) << s.size;
}

TEST(OfficeTextStyle, AnElementsStyleHoldsForItsContentOnly)
{
    Rules r;
    r.format.italic = 1;
    r.format.alignment = 1;
    // Covers an empty declaration, one without a colon, a property given twice in different case
    // and one that is not supported. None of them stops the rest, and the last colour wins.
    r.Apply("font-style: normal; text-align: left;; color #00f; color: red; COLOR: #0000FF; font-variant: small-caps");
    EXPECT_EQ(r.format.italic, 1) << "normal never clears italic";
    EXPECT_EQ(r.format.alignment, 1) << "left keeps the centring";
    EXPECT_EQ(r.format.colour, 16711680);
    r.Apply("font: italic bold 16px/20px 'Times New Roman', serif; margin-left: 0");
    EXPECT_EQ(r.format.bold, 1);
    EXPECT_DOUBLE_EQ(r.format.fontSize, 12.0);
    EXPECT_EQ(r.format.fontFamily, "Times New Roman");
    EXPECT_DOUBLE_EQ(r.format.marginLeft, 12.0) << "a unitless 0 is the current size";
    // Takes back the second Apply alone, so bold and the font family return while the colour set
    // by the first Apply stays.
    r.style.RestoreStyle();
    EXPECT_EQ(r.format.bold, 0);
    EXPECT_EQ(r.format.fontFamily, "Arial");
    EXPECT_EQ(r.format.colour, 16711680);
    r.style.RestoreStyle();
    EXPECT_EQ(r.format.colour, 255) << "the second colour saved the first one's value";
    r.style.RestoreStyle();
    EXPECT_EQ(r.format.colour, 255) << "an empty stack changes nothing";

    wxArrayString names, values;
    KXOfficeTextStyle::SplitFontShorthand("12px Arial", names, values);
    // Names come back in upper case, each at the index of its value. The temporary array lives to
    // the end of the full expression, long enough for wxArrayString to copy the two names.
    EXPECT_EQ(names, wxArrayString(2, std::array<wxString, 2>{"FONT-SIZE", "FONT-FAMILY"}.data()));
    EXPECT_EQ(values[0], "12px");
}

TEST(OfficeTextStyle, ListStyleTypeSetsAndRestoresTheListFields)
{
    Rules r;
    r.format.numberFormat = "%1.";
    r.format.numberStyle = 0;
    // General properties are tried first and list properties when those decline, so both kinds can
    // share a style attribute. The ordered flag tells whether the list is numbered or bulleted.
    auto list = [&r](const wxString& css, bool ordered) {
        r.style.ApplyStyle(css, [&](const wxString& n, const wxString& v) {
            return r.style.SetStyleProperty(n, v) || r.style.SetListStyleProperty(n, v, ordered);
        });
    };
    list("list-style-type: lower-roman", true);
    // 2 is Word's number style for lowercase roman numerals.
    EXPECT_EQ(r.format.numberStyle, 2);
    list("list-style-type: circle", true);
    EXPECT_EQ(r.format.numberStyle, 2) << "circle is no numbering";
    r.style.RestoreStyle();
    list("list-style-type: circle", false);
    // A bulleted list in Word draws the circle as the letter "o" in Courier New, so the text and
    // the font must be set and restored together.
    EXPECT_EQ(r.format.numberFormat, "o");
    EXPECT_EQ(r.format.bulletFont, "Courier New");
    r.style.RestoreStyle();
    EXPECT_EQ(r.format.numberFormat, "%1.");
    EXPECT_EQ(r.format.bulletFont, "");
    r.style.RestoreStyle();
    EXPECT_EQ(r.format.numberStyle, 0);

    Rules ppt(KXOfficeTextTarget::PowerPoint);
    ppt.style.ApplyStyle("list-style-type: disc", [&](const wxString& n, const wxString& v) {
        return ppt.style.SetListStyleProperty(n, v, false);
    });
    // 9679 is U+25CF, the black circle. PowerPoint takes the bullet as a character code with a
    // type, 1 for an unnumbered bullet, where Word takes a format string.
    EXPECT_EQ(ppt.format.bulletCharacter, 9679);
    EXPECT_EQ(ppt.format.bulletType, 1);
}

} // namespace
