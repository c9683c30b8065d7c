// The text style: its stored keys, the older weight numbers, its CSS, the page around rich
// text and the simple description for exporters.
#include <gtest/gtest.h>

#include "model/styles/kxtextstyle.h"
#include "stylestestutil.h"

using kxtest::ParseJSON;
using kxtest::WriteJSON;

namespace {

// Text that does not parse fails the running test inside ParseJSON but is still loaded, so a
// mistyped case shows first as a parse failure and perhaps then as a mismatch below it.
CKXTextStyle Load(const std::string& text)
{
    CKXTextStyle style;
    style.Load(ParseJSON(text), nullptr);
    return style;
}

// The target has to start as an object for Save to add members to it. The result is compared as
// exact text, so key order, number form and upper-case colour digits are all part of what the
// tests hold fixed.
std::string Save(const CKXTextStyle& style)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    style.Save(json);
    return WriteJSON(json);
}

// Takes a pointer rather than a reference so that the case without a style can go through the same
// path.
std::string Simple(const CKXTextStyle* style)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    kxSaveSimpleTextStyle(json, style);
    return WriteJSON(json);
}

// The style lives only for this call; the CSS is returned as a string of its own, so nothing
// points back to it.
wxString Css(const std::string& json)
{
    CKXTextStyle style = Load(json);
    return kxTextStyleToCss(&style);
}

} // namespace

// The four keys id, name, family and valign are written even for an untouched style; the others
// appear only once they have a value. An empty style and no style differ in CSS: the first gives
// separate declarations, the second one font shorthand that also carries the line height 1.18, and
// the page uses that shorthand when it gets no style.
TEST(TextStyle, DefaultStyleSavesFourKeysAndItsCss)
{
    CKXTextStyle style;
    EXPECT_EQ(Save(style), R"({"id":0,"name":"","family":77,"valign":0})");
    EXPECT_EQ(kxTextStyleToCss(&style),
              "font-family:'Times New Roman',serif;font-size:18px;color:#000000;");
    EXPECT_EQ(kxTextStyleToCss(nullptr), "font: 18px/1.18 'Times New Roman',serif; color:#000000");
    EXPECT_EQ(kxMakeHtmlDocument("<p>Hi</p>", nullptr),
              "<!DOCTYPE html><html><head><title></title></head><body style=\"font: 18px/1.18 "
              "'Times New Roman',serif; color:#000000\"><p>Hi</p></body></html>");
}

TEST(TextStyle, FullStyleRoundTripsInKeyOrder)
{
    // Written in exactly the order Save uses, so the one string serves as both input and expected
    // output. A new key in Save has to be added here in the same place.
    const std::string full =
        R"({"id":3,"name":"Heading","family":74,"face":"Arial","style":93,"size":24,"weight":92,)"
        R"("underline":true,"color":"#FF0000","effect":4,"bgcolor":"#00FF80","align":2,"valign":3,)"
        R"("lspacing":15,"paspacing":20,"pbspacing":5})";
    CKXTextStyle style = Load(full);
    EXPECT_EQ(Save(style), full);
    EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(style.GetFontStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(style.GetVerticalAlignment(), kxTEXT_VALIGN_BOTTOM);

    CKXTextStyle copy(style);
    EXPECT_TRUE(kxIsSameText(&copy, &style));
    // Only the case of the first letter changes, which shows that names are compared
    // case-sensitively.
    copy.SetName("heading");
    EXPECT_FALSE(kxIsSameText(&copy, &style));
    EXPECT_FALSE(kxIsSameText(nullptr, &style));
    EXPECT_TRUE(kxIsSameText(nullptr, nullptr));
    // Id, name and family agree here, so the difference must come from the remaining keys. The
    // temporary clone lives until the end of the whole expression, long enough for the pointer
    // taken from it.
    EXPECT_FALSE(kxIsSameText(&style, Load(R"({"id":3,"name":"Heading","family":74})").Clone().get()));
}

// A value of the wrong kind leaves the default in place instead of being converted: 16711680 is
// the same red as #FF0000, yet as a number it is dropped, and so are the unsigned +4 for the id
// and the floating 2.0 for the family. A colour name is accepted but saved in hex form.
TEST(TextStyle, KeysOfTheWrongKindAreIgnored)
{
    struct Case
    {
        const char* json;
        // The whole saved text, so a rejected key shows as its absence. An align of 0 is saved and
        // therefore differs from no align at all.
        const char* saved;
    } cases[] = {
        {R"({"color":"#ff0000"})", R"({"id":0,"name":"","family":77,"color":"#FF0000","valign":0})"},
        {R"({"color":"red"})", R"({"id":0,"name":"","family":77,"color":"#FF0000","valign":0})"},
        {R"({"color":16711680})", R"({"id":0,"name":"","family":77,"valign":0})"},
        {R"({"color":"no such colour"})", R"({"id":0,"name":"","family":77,"valign":0})"},
        {R"({"underline":1})", R"({"id":0,"name":"","family":77,"valign":0})"},
        {R"({"underline":true})", R"({"id":0,"name":"","family":77,"underline":true,"valign":0})"},
        {R"({"size":"12","id":+4,"name":5,"family":2.0})", R"({"id":0,"name":"","family":77,"valign":0})"},
        {R"({"weight":91})", R"({"id":0,"name":"","family":77,"weight":91,"valign":0})"},
        {R"({"weight":93})", R"({"id":0,"name":"","family":77,"weight":93,"valign":0})"},
        {R"({"align":0})", R"({"id":0,"name":"","family":77,"align":0,"valign":0})"},
        // Beyond what the toolkit's enumerations hold.
        {R"({"align":9,"style":-5,"weight":5000})", R"({"id":0,"name":"","family":77,"valign":0})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Save(Load(c.json)), c.saved) << c.json;
}

TEST(TextStyle, CssDeclarations)
{
    struct Case
    {
        const char* json;
        // Only the declaration the key adds; empty means the key is valid but leaves the CSS as it
        // was.
        const char* css;
    } cases[] = {
        {R"({"weight":90})", "font-weight:normal;"},
        {R"({"weight":91})", "font-weight:lighter;"},
        {R"({"weight":92})", "font-weight:bold;"},
        {R"({"weight":93})", ""},
        {R"({"style":93})", "font-style:italic;"},
        {R"({"style":94})", ""},
        {R"({"underline":true,"effect":4})", "text-decoration:underline line-through;"},
        {R"({"effect":4})", "text-decoration:line-through;"},
        {R"({"underline":false,"effect":1})", ""},
        {R"({"align":0})", ""},
        {R"({"align":1})", "text-align:left;"},
        {R"({"align":3})", "text-align:right;"},
        {R"({"align":4})", "text-align:justify;"},
    };
    const wxString head = "font-family:'Times New Roman',serif;font-size:18px;";
    for (const Case& c : cases)
    {
        // Weight, style and decoration sit before the colour, alignment after it.
        const wxString extra = c.css;
        // Example: weight 92 gives head, then font-weight:bold, then the colour, while align 1
        // gives head, the colour, then text-align:left. An empty extra takes the second branch and
        // yields the plain default CSS.
        const wxString expected = extra.StartsWith("text-align")
                                      ? head + "color:#000000;" + extra
                                      : head + extra + "color:#000000;";
        EXPECT_EQ(Css(c.json), expected) << c.json;
    }

    // With a face set, the default's serif fallback is gone; the background follows the colour and
    // the alignment comes last.
    EXPECT_EQ(Css(R"({"face":"Arial","size":12,"weight":92,"style":93,"color":"#102030",)"
                  R"("bgcolor":"#FFFFFF","align":2})"),
              "font-family:'Arial';font-size:12px;font-weight:bold;font-style:italic;"
              "color:#102030;background-color:#FFFFFF;text-align:center;");
}

TEST(TextStyle, FaceNamesCannotLeaveTheirQuotesOrTheAttribute)
{
    // Each special character becomes a backslash, its hex code and a space. The space ends the
    // escape: in \3C b the letter b is itself a hex digit and would otherwise be read as part of
    // the code.
    const wxString css = Css(R"({"face":"A'; x:url(y)\" onload=\"z<b>&amp;\\"})");
    EXPECT_EQ(css, "font-family:'A\\27 ; x:url(y)\\22  onload=\\22 z\\3C b\\3E \\26 amp;\\5C ';"
                   "font-size:18px;color:#000000;");

    CKXTextStyle style = Load(R"({"face":"\"><script>alert(1)</script>"})");
    const wxString doc = kxMakeHtmlDocument("<p>x</p>", &style);
    // Neither the head nor the paragraph holds a double quote, so the first and last quotes of the
    // page are those around the style attribute. A quote let through from the face name would stay
    // inside this piece and be caught by the loop below.
    const wxString body = doc.AfterFirst('"').BeforeLast('"');
    EXPECT_EQ(body, kxTextStyleToCss(&style));
    for (const char* bad : {"\"", "<", ">", "&"})
        EXPECT_FALSE(body.Contains(bad)) << bad;

    // Ordinary names, spaces and non-ASCII letters included, go in unchanged.
    EXPECT_TRUE(Css(R"({"face":"MS PGothic"})").StartsWith("font-family:'MS PGothic';"));
    // The literal holds UTF-8 bytes, so it is converted explicitly; the plain conversion from
    // char* would depend on the current locale.
    EXPECT_TRUE(Css(R"({"face":"Noto Sans 日本"})").StartsWith(wxString::FromUTF8("font-family:'Noto Sans 日本';")));
}

// Here no style and an empty style give the same result, unlike in the CSS. Colours become numbers
// with red in the highest byte: #010203 is 1*65536 + 2*256 + 3 = 66051. Flags that are off are
// left out, and an align of 0 is written as left although the CSS has no declaration for it.
TEST(TextStyle, SimpleDescription)
{
    EXPECT_EQ(Simple(nullptr), R"({"font":"Times New Roman","size":18})");
    CKXTextStyle empty;
    EXPECT_EQ(Simple(&empty), R"({"font":"Times New Roman","size":18})");

    struct Case
    {
        const char* json;
        const char* simple;
    } cases[] = {
        {R"({"face":"Arial","size":10,"color":"#010203","bgcolor":"#FFFFFF"})",
         R"({"font":"Arial","size":10,"color":66051,"bgcolor":16777215})"},
        {R"({"weight":92,"style":94,"underline":true})",
         R"({"font":"Times New Roman","size":18,"bold":true,"italic":true,"underline":true})"},
        {R"({"weight":90,"style":90,"underline":false})", R"({"font":"Times New Roman","size":18})"},
        {R"({"align":0})", R"({"font":"Times New Roman","size":18,"align":"left"})"},
        {R"({"align":2})", R"({"font":"Times New Roman","size":18,"align":"center"})"},
        {R"({"align":4})", R"({"font":"Times New Roman","size":18,"align":"justify"})"},
    };
    for (const Case& c : cases)
    {
        CKXTextStyle style = Load(c.json);
        EXPECT_EQ(Simple(&style), c.simple) << c.json;
    }
}

// Each pair is checked in both directions. 93 has no counterpart in the toolkit, so it passes
// through unchanged and survives a load and a save.
TEST(TextStyle, StoredWeightsMapToTheToolkitsAndBack)
{
    struct Case
    {
        int stored;
        wxFontWeight toolkit;
    } cases[] = {
        {90, wxFONTWEIGHT_NORMAL},
        {91, wxFONTWEIGHT_LIGHT},
        {92, wxFONTWEIGHT_BOLD},
        {93, static_cast<wxFontWeight>(93)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(kxFontWeightFromStored(c.stored), c.toolkit) << c.stored;
        EXPECT_EQ(kxFontWeightToStored(c.toolkit), c.stored) << c.stored;
    }
    // A weight set by the toolkit's own code is stored in the older numbers.
    CKXTextStyle style;
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    EXPECT_EQ(Save(style), R"({"id":0,"name":"","family":77,"weight":92,"valign":0})");
}
