// Rich text to XLIFF units in both styles and back: the tag table, the attribute splitter, the
// units made, what the way back rebuilds and what it refuses to bring back.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/kxsafehtml.h"
#include "tests/export/xliff/xliffmarkuptest.h"
#include "tests/support/wxtestenv.h"

namespace {

// Set while the program's statics are initialised, so the toolkit's environment is registered
// before the tests start. The load tests in this program rely on it as well. GoogleTest owns the
// environment, so it must not be deleted here; the pointer only gives the call a place at
// namespace scope.
[[maybe_unused]] ::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using xlifftest::Back;
using xlifftest::Out;
using xlifftest::OutAndBack;
using xlifftest::U;

TEST(HtmlTagTable, HoldsTheTagsInOrderWithUniqueTypesAndTheirFlags)
{
    const KXHtmlTagInfo* table = kxGetHtmlTagTable();
    size_t count = 0;
    // The way back can have nothing but a ctype to choose the element by, as with a g code, so no
    // two tags may share one.
    std::set<wxString> ctypes;
    wxString previous;
    // An entry with an empty tag ends the table. The comparison below is strict, so a tag listed
    // twice fails just as one out of order does; previous starts empty, which sorts before the
    // first tag.
    for (; !table[count].tag.empty(); ++count) {
        const KXHtmlTagInfo& t = table[count];
        EXPECT_TRUE(ctypes.insert(t.ctype).second) << t.ctype;
        EXPECT_LT(previous, t.tag);
        previous = t.tag;
    }
    // The closing entry is not counted. Adding or removing a tag means changing this number too.
    EXPECT_EQ(count, 112u);
    EXPECT_TRUE(table[count].ctype.empty());

    const auto find = [&](const wxString& tag) -> const KXHtmlTagInfo* {
        for (size_t i = 0; i < count; ++i)
            if (table[i].tag == tag)
                return &table[i];
        return nullptr;
    };
    // The flags do not exclude one another: OBJECT is inline, a unit and a group at once, FRAME is
    // empty without being inline, and SCRIPT has none set. The samples cover such mixtures, since
    // a wrong flag changes which units and codes a tag makes.
    const struct
    {
        const char* tag;
        bool isInline, isEmpty, isUnit, isGroup;
        const char* ctype;
    } samples[] = {
        {"B", true, false, true, false, "bold"},         {"BR", true, true, false, false, "lb"},
        {"IMG", true, true, false, false, "image"},      {"FRAME", false, true, false, false, "frame"},
        {"OBJECT", true, false, true, true, "x-html-object"}, {"A", true, false, false, true, "x-html-a"},
        {"TEXTAREA", true, false, false, false, "x-html-textarea"}, {"P", false, false, true, false, "x-html-p"},
        {"TD", false, false, true, false, "cell"},        {"FIELDSET", false, false, true, true, "groupbox"},
        {"FORM", false, false, false, true, "dialog"},    {"UL", false, false, false, true, "x-html-ul"},
        {"SCRIPT", false, false, false, false, "x-html-script"}, {"H6", false, false, true, false, "x-html-h6"},
    };
    for (const auto& s : samples) {
        const KXHtmlTagInfo* t = find(s.tag);
        ASSERT_NE(t, nullptr) << s.tag;
        EXPECT_EQ(t->isInline, s.isInline) << s.tag;
        EXPECT_EQ(t->isEmpty, s.isEmpty) << s.tag;
        EXPECT_EQ(t->isUnit, s.isUnit) << s.tag;
        EXPECT_EQ(t->isGroup, s.isGroup) << s.tag;
        EXPECT_EQ(t->ctype, s.ctype) << s.tag;
    }

    KXHtml2XliffTagHandler handler;
    const wxString supported = handler.GetSupportedTags();
    // The list is joined by commas without blanks, in the table's order; the two ends are enough
    // to show that it runs from the first tags to the last.
    EXPECT_TRUE(supported.StartsWith("A,ABBR,ACRONYM,ADDRESS,")) << supported;
    EXPECT_TRUE(supported.EndsWith(",VAR,WBR,XML,XMP")) << supported;
}

TEST(HtmlParams, SplitsQuotedBareAndRunTogetherPairs)
{
    // Names and values are compared joined by a bar, so no case may hold one. A quoted value ends
    // at its own kind of quote, so double quotes may stand inside single ones, and the next name
    // may follow with no blank. Blanks inside quotes go. A quote never closed leaves the name with
    // an empty value, and a word without an equals sign at the end is dropped.
    const struct
    {
        const char* text;
        const char* names;
        const char* values;
    } cases[] = {
        {"a=\"1\" b='2 x' c=3", "a|b|c", "1|2 x|3"},
        {"STYLE=\"color:red\"ALIGN=\"left\"", "STYLE|ALIGN", "color:red|left"},
        {"  x =  \" v \"", "x", "v"},
        {"title='say \"hi\"'", "title", "say \"hi\""},
        {"a=\"open", "a", ""},
        {"a=1 junk", "a", "1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        wxArrayString names, values;
        kxSplitHtmlParams(c.text, names, values);
        EXPECT_EQ(wxJoin(names, '|'), c.names) << c.text;
        EXPECT_EQ(wxJoin(values, '|'), c.values) << c.text;
    }
}

// Codes and units draw their numbers from one counter, and a unit takes its number when it is
// finished, after the codes inside it. So in the first case the bpt is P.0, the ept P.1 and the
// paragraph P.2, while the second style needs one number for its g and gives the paragraph P.1. In
// the list with loose text, that text stands first but has P.2, behind the two items.
TEST(HtmlToXliff, MakesUnitsGroupsAndInlineCodesInBothStyles)
{
    // The first style writes the tag itself into bpt, ept and ph, in lower case with its attribute
    // values: COLOR:#FF00AA goes out as color:#ff00aa. The second has g and x codes with xhtml:
    // attributes and keeps the case. Style and class on a unit keep their case in both. An inline
    // element with no content makes no code and spends no number, which is why the unit after the
    // empty b is P.0. The source of an image does not go out in either style.
    const struct
    {
        const char* html;
        bool tmx;
        const char* units;
    } cases[] = {
        {"<p>a<b>b</b></p>", true,
         "<trans-unit id=\"P.2\" restype=\"x-html-p\"><source>a<bpt id=\"P.0\" rid=\"P.0-r\" ctype=\"bold\">&lt;b "
         "&gt;</bpt>b<ept id=\"P.1\" rid=\"P.0-r\">&lt;/b&gt;</ept></source></trans-unit>"},
        {"<p>a<b>b</b></p>", false,
         "<trans-unit id=\"P.1\" restype=\"x-html-p\"><source>a<g id=\"P.0\" ctype=\"bold\">b</g></source>"
         "</trans-unit>"},
        {"plain\ntext", false, "<trans-unit id=\"P.0\"><source>plain text</source></trans-unit>"},
        {"", false, ""},
        {"<span style=\"COLOR:#FF00AA\">r</span>", true,
         "<trans-unit id=\"P.2\"><source><bpt id=\"P.0\" rid=\"P.0-r\" ctype=\"x-html-span\">&lt;span "
         "style=\"color:#ff00aa\"&gt;</bpt>r<ept id=\"P.1\" rid=\"P.0-r\">&lt;/span&gt;</ept></source></trans-unit>"},
        {"<span style=\"COLOR:#FF00AA\">r</span>", false,
         "<trans-unit id=\"P.1\"><source><g id=\"P.0\" ctype=\"x-html-span\" xhtml:style=\"COLOR:#FF00AA\">r</g>"
         "</source></trans-unit>"},
        {"<div style=\"Margin:1px\">d</div>", true,
         "<trans-unit id=\"P.0\" restype=\"x-html-div\" css-style=\"Margin:1px\"><source>d</source></trans-unit>"},
        {"<div style=\"Margin:1px\">d</div>", false,
         "<trans-unit id=\"P.0\" restype=\"x-html-div\" xhtml:style=\"Margin:1px\"><source>d</source></trans-unit>"},
        {"a<br>b<img src=\"x.png\">", true,
         "<trans-unit id=\"P.2\"><source>a<ph id=\"P.0\" ctype=\"lb\">&lt;br&gt;</ph>b<ph id=\"P.1\" "
         "ctype=\"image\">&lt;img&gt;</ph></source></trans-unit>"},
        {"a<br>b<img src=\"x.png\">", false,
         "<trans-unit id=\"P.2\"><source>a<x id=\"P.0\" ctype=\"lb\"/>b<x id=\"P.1\" ctype=\"image\"/></source>"
         "</trans-unit>"},
        {"<b></b>x", true, "<trans-unit id=\"P.0\"><source>x</source></trans-unit>"},
        {"<style>p{color:red}</style><center>c</center>", false,
         "<trans-unit id=\"P.0\"><source>c</source></trans-unit>"},
        {"<ul>loose<li>one</li><li>two</li></ul>", false,
         "<group restype=\"x-html-ul\"><trans-unit id=\"P.2\"><source>loose</source></trans-unit><trans-unit "
         "id=\"P.0\" restype=\"listitem\"><source>one</source></trans-unit><trans-unit id=\"P.1\" "
         "restype=\"listitem\"><source>two</source></trans-unit></group>"},
        // Attributes the parser derives from the style do not become attributes of their own.
        {"<font style=\"Background-Color:#AABBCC\" face=Arial>f</font><p style=\"color:Red\" class=x>y</p>", true,
         "<trans-unit id=\"P.3\"><source><bpt id=\"P.0\" rid=\"P.0-r\" ctype=\"x-html-font\">&lt;font "
         "style=\"background-color:#aabbcc\" face=\"arial\"&gt;</bpt>f<ept id=\"P.1\" rid=\"P.0-r\">&lt;/font&gt;</ept>"
         "</source></trans-unit><trans-unit id=\"P.2\" restype=\"x-html-p\" css-style=\"color:Red\" "
         "xhtml:class=\"x\"><source>y</source></trans-unit>"},
        // A unit inside a paired inline tag splits it into pairs of their own.
        {"<b>x<p>y</p>z</b>", true,
         "<trans-unit id=\"P.5\"><source><bpt id=\"P.1\" rid=\"P.1-r\" ctype=\"bold\">&lt;b &gt;</bpt>x<ept "
         "id=\"P.2\" rid=\"P.1-r\">&lt;/b&gt;</ept></source></trans-unit><trans-unit id=\"P.0\" "
         "restype=\"x-html-p\"><source>y</source></trans-unit><trans-unit id=\"P.6\"><source><bpt id=\"P.3\" "
         "rid=\"P.3-r\" ctype=\"bold\">&lt;b &gt;</bpt>z<ept id=\"P.4\" rid=\"P.3-r\">&lt;/b&gt;</ept></source>"
         "</trans-unit>"},
        // White space as HTML shows it: the indent between blocks makes no unit and spends no
        // id, a unit's text has no blanks at its edges and one for each run between words
        // (except where white space stands as written); spans of one format in a row, such as
        // a list's number and its item, are one run of text.
        {"<div>  <p>  a \n  b  </p>  <p>c</p>  </div>", false,
         "<trans-unit id=\"P.0\" restype=\"x-html-p\"><source>a b</source></trans-unit><trans-unit id=\"P.1\" "
         "restype=\"x-html-p\"><source>c</source></trans-unit>"},
        {"<ul> <li>one</li>\n <li>two</li> </ul>", true,
         "<group restype=\"x-html-ul\"><trans-unit id=\"P.0\" restype=\"listitem\"><source>one</source>"
         "</trans-unit><trans-unit id=\"P.1\" restype=\"listitem\"><source>two</source></trans-unit></group>"},
        {"<pre>  a   b  </pre>", false,
         "<trans-unit id=\"P.0\" restype=\"x-html-pre\"><source>  a   b  </source></trans-unit>"},
        {"<p><span style=\"x\">1. </span>  <span style=\"x\">Go</span> <span style=\"y\">on</span> <b>a</b><b>b</b></p>",
         false,
         "<trans-unit id=\"P.4\" restype=\"x-html-p\"><source><g id=\"P.0\" ctype=\"x-html-span\" xhtml:style=\"x\">"
         "1. Go</g> <g id=\"P.1\" ctype=\"x-html-span\" xhtml:style=\"y\">on</g> <g id=\"P.2\" ctype=\"bold\">a</g>"
         "<g id=\"P.3\" ctype=\"bold\">b</g></source></trans-unit>"},
        {"<p><span style=\"x\">1.</span>  <span style=\"x\">Go</span> <span style=\"y\">on</span></p>", true,
         "<trans-unit id=\"P.4\" restype=\"x-html-p\"><source><bpt id=\"P.0\" rid=\"P.0-r\" ctype=\"x-html-span\">"
         "&lt;span style=\"x\"&gt;</bpt>1. Go<ept id=\"P.1\" rid=\"P.0-r\">&lt;/span&gt;</ept> <bpt id=\"P.2\" "
         "rid=\"P.2-r\" ctype=\"x-html-span\">&lt;span style=\"y\"&gt;</bpt>on<ept id=\"P.3\" rid=\"P.2-r\">"
         "&lt;/span&gt;</ept></source></trans-unit>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(Out(wxString::FromUTF8(c.html), c.tmx)), c.units)
            << c.html << (c.tmx ? " (TMX)" : " (XLIFF)");
}

// A target is taken before the source. A bpt and its ept are matched by rid where they have one,
// else by id; bx and ex go by id, and it codes by their pos. A code whose ctype is not known loses
// the formatting but keeps its text.
TEST(XliffToHtml, RebuildsTheFragmentFromUnitsAndInlineCodes)
{
    // Elements left empty disappear with everything that held only them: the table with one empty
    // cell gives nothing, nor does the empty bold code, while br and img stay, as they never have
    // content. A tag text that cannot be read as a tag is dropped and the text behind it stays.
    // Blanks at a unit's end go, unless xml:space says preserve: then three blanks come back as
    // three.
    const struct
    {
        const char* xliff;
        const char* html;
    } cases[] = {
        {"<trans-unit id=\"1\" restype=\"x-html-p\"><source>a<g id=\"2\" ctype=\"bold\">b</g></source></trans-unit>",
         "<p>a<b>b</b></p>"},
        {"<trans-unit id=\"1\" restype=\"x-html-p\"><source>a</source><target>z</target></trans-unit>", "<p>z</p>"},
        {"<trans-unit id=\"1\"><source><g id=\"1\" ctype=\"x-unknown\">k</g></source></trans-unit>", "k"},
        {"<trans-unit id=\"1\"><source>a<x id=\"2\" ctype=\"lb\"/>b</source></trans-unit>", "a<br />b"},
        // The ept of rid zz closes nothing; y stays inside the bold run.
        {"<trans-unit id=\"1\"><source><bpt id=\"1\" rid=\"r1\">&lt;b&gt;</bpt>x<ept id=\"2\" "
         "rid=\"zz\">&lt;/b&gt;</ept>y<ept id=\"3\" rid=\"r1\">&lt;/b&gt;</ept>z</source></trans-unit>",
         "<b>xy</b>z"},
        // An element between a pair ends it: what follows goes outside, and no XLIFF id stays.
        {"<trans-unit id=\"1\"><source><bpt id=\"1\" rid=\"r\">&lt;b&gt;</bpt>x<g id=\"2\" ctype=\"italic\">y</g>z"
         "<ept id=\"3\" rid=\"r\">&lt;/b&gt;</ept></source></trans-unit>",
         "<b>x<i>y</i></b>z"},
        {"<trans-unit id=\"1\"><source><bx id=\"7\" ctype=\"italic\" xhtml:title=\"T\"/>i<ex id=\"7\"/>!</source>"
         "</trans-unit>",
         "<i title=\"T\">i</i>!"},
        {"<trans-unit id=\"1\"><source><it id=\"3\" pos=\"open\">&lt;u&gt;</it>u<it id=\"3\" "
         "pos=\"close\">&lt;/u&gt;</it></source></trans-unit>",
         "<u>u</u>"},
        {"<group restype=\"table\"><group restype=\"row\"><trans-unit id=\"1\" restype=\"cell\"><source/></trans-unit>"
         "</group></group><trans-unit id=\"2\" restype=\"x-html-p\"><source><g id=\"3\" ctype=\"bold\"/><x id=\"4\" "
         "ctype=\"lb\"/><ph id=\"5\">&lt;img src=\"a.png\"&gt;</ph></source></trans-unit>",
         "<p><br /><img src=\"a.png\" /></p>"},
        {"<trans-unit id=\"1\" restype=\"x-html-p\"><source>line\n   </source></trans-unit>", "<p>line</p>"},
        {"<trans-unit id=\"1\" restype=\"x-html-p\"><source>a</source></trans-unit><trans-unit id=\"2\" "
         "restype=\"x-html-p\"><source xml:space=\"preserve\">   </source></trans-unit>",
         "<p>a</p><p>   </p>"},
        {"<trans-unit id=\"1\" restype=\"x-html-p\"><source>a &amp; &lt;b&gt;</source></trans-unit>",
         "<p>a &amp; &lt;b&gt;</p>"},
        {"<trans-unit id=\"1\"><source><ph>not a tag</ph><bpt id=\"1\">&lt;&gt;</bpt>t<bpt id=\"2\"/></source>"
         "</trans-unit>",
         "t"},
        {"<trans-unit id=\"1\"/>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(Back(wxString::FromUTF8(c.xliff))), c.html) << c.xliff;
    // Content that is not declared as HTML gives no fragment, even where it holds ordinary units.
    EXPECT_EQ(Back("<trans-unit id=\"1\"><source>text</source></trans-unit>", "plaintext"), "");
    EXPECT_EQ(kxConvertXliffToHtml(nullptr), "");
}

// Whatever a translation tool or a crafted file puts into the codes: no script, frame, plugin,
// form, handler or script address comes back, and the text stays.
TEST(XliffToHtml, BringsBackOnlySafeElementsAndAttributes)
{
    // Refusal has two strengths. A script, iframe, object or applet goes with the text between its
    // codes, so steal() does not return. A malformed or unknown tag, such as blink2, loses only
    // the tag, and its text stays; so does the label in the dialog group. Attributes are judged
    // one by one: the link with a vbscript address keeps its title and loses its href. Relative,
    // https and mailto addresses pass; data and file ones do not.
    const struct
    {
        const char* xliff;
        const char* html;
    } cases[] = {
        {"<trans-unit id=\"u\"><source><bpt id=\"1\">&lt;p onclick=\"x\"&gt;</bpt><bpt id=\"2\">&lt;script&gt;</bpt>"
         "steal()<ept id=\"2\">&lt;/script&gt;</ept><bpt id=\"3\">&lt;a href=\"javascript:y\"&gt;</bpt>t<ept "
         "id=\"3\">&lt;/a&gt;</ept><ept id=\"1\">&lt;/p&gt;</ept></source></trans-unit>",
         "<p><a>t</a></p>"},
        {"<trans-unit id=\"u\"><source><bpt id=\"1\">&lt;iframe src=\"https://x.org\"&gt;</bpt>in<ept id=\"1\"/>"
         "<bpt id=\"2\">&lt;object data=\"a.swf\"&gt;</bpt>ob<ept id=\"2\"/><ph>&lt;embed src=\"e\"&gt;</ph>"
         "<ph>&lt;frame src=\"f\"&gt;</ph><bpt id=\"3\">&lt;applet&gt;</bpt>ap<ept id=\"3\"/>ok</source>"
         "</trans-unit>",
         "ok"},
        {"<group restype=\"dialog\"><trans-unit id=\"1\"><source>label<ph>&lt;input type=\"text\"&gt;</ph>"
         "</source></trans-unit></group>",
         "label"},
        {"<trans-unit id=\"u\"><source><bpt id=\"1\">&lt;b\"x=y&gt;</bpt>a<ept id=\"1\"/><bpt id=\"2\">&lt;1p&gt;"
         "</bpt>b<ept id=\"2\"/><bpt id=\"3\">&lt;blink2 a=\"1\"&gt;</bpt>c<ept id=\"3\"/></source></trans-unit>",
         "abc"},
        {"<trans-unit id=\"u\"><source><g id=\"1\" ctype=\"x-html-a\" xhtml:href=\"vbscript:x\" "
         "xhtml:onmouseover=\"x\" xhtml:ONLOAD=\"x\" xhtml:title=\"t\">a</g><g id=\"2\" ctype=\"x-html-a\" "
         "xhtml:href=\"mailto:me@example.org\">m</g><g id=\"3\" ctype=\"x-html-a\" "
         "xhtml:href=\"https://example.org/?a=1&amp;b=2\">h</g><g id=\"4\" ctype=\"x-html-a\" "
         "xhtml:href=\"data:text/html,x\">d</g><g id=\"5\" ctype=\"x-html-a\" xhtml:href=\"pages/two.html\">r</g>"
         "</source></trans-unit>",
         "<a title=\"t\">a</a><a href=\"mailto:me@example.org\">m</a><a "
         "href=\"https://example.org/?a=1&amp;b=2\">h</a><a>d</a><a href=\"pages/two.html\">r</a>"},
        {"<trans-unit id=\"u\"><source><ph>&lt;img src=\"file:///etc/passwd\" onerror=\"x\" alt=\"i\"&gt;</ph>"
         "<g id=\"1\" ctype=\"x-html-span\" css-style=\"width:expression(alert(1))\">s</g></source></trans-unit>",
         "<img alt=\"i\" /><span>s</span>"},
        {"<trans-unit id=\"u\" restype=\"x-html-script\"><source>alert(1)</source></trans-unit>after", "after"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(Back(wxString::FromUTF8(c.xliff))), c.html) << c.xliff;
}

TEST(XliffMarkup, OutAndBackKeepsTheFormatting)
{
    // The columns differ only where inline attributes change case: the title Big returns as big
    // through the first style and unchanged through the second. Losses on the way out are expected
    // in both: an empty cell makes no unit and an image comes back without src and alt. A
    // paragraph inside another comes back behind it, since each is a unit of its own. Script text
    // here returns as plain text, because the way out writes no code for the tag.
    const struct
    {
        const char* html;
        const char* tmx;
        const char* xliff;
    } cases[] = {
        {"<p>a<b>b</b></p>", "<p>a<b>b</b></p>", "<p>a<b>b</b></p>"},
        {"<P STYLE=\"Color:Red\">x <SPAN Title=\"Big\" STYLE=\"COLOR:Blue\">y</SPAN></P>",
         "<p style=\"Color:Red\">x <span title=\"big\" style=\"color:blue\">y</span></p>",
         "<p style=\"Color:Red\">x <span title=\"Big\" style=\"COLOR:Blue\">y</span></p>"},
        {"<ul><li>one</li><li>t<i>w</i>o</li></ul>", "<ul><li>one</li><li>t<i>w</i>o</li></ul>",
         "<ul><li>one</li><li>t<i>w</i>o</li></ul>"},
        {"<p>a<br>b<img src=\"x.png\" alt=\"X\"></p>", "<p>a<br />b<img /></p>", "<p>a<br />b<img /></p>"},
        {"<table><tr><td>c</td><td></td></tr></table>", "<table><tr><td>c</td></tr></table>",
         "<table><tr><td>c</td></tr></table>"},
        {"<p style=\"text-align:right;width:10px\"><span style=\"background:red;vertical-align:top\">s</span></p>",
         "<p style=\"text-align:right;width:10px\"><span style=\"background:red;vertical-align:top\">s</span></p>",
         "<p style=\"text-align:right;width:10px\"><span style=\"background:red;vertical-align:top\">s</span></p>"},
        {"<p>x<b>y<p>z</p></b></p>", "<p>x<b>y</b></p><p>z</p>", "<p>x<b>y</b></p><p>z</p>"},
        {"<p onclick=\"x()\">a<a href=\"javascript:go()\" onmouseover=\"y\">l</a><script>s()</script></p>",
         "<p>a<a>l</a>s()</p>", "<p>a<a>l</a>s()</p>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U(OutAndBack(wxString::FromUTF8(c.html), true)), c.tmx) << c.html;
        EXPECT_EQ(U(OutAndBack(wxString::FromUTF8(c.html), false)), c.xliff) << c.html;
    }
}

} // namespace

// The space typed after a bold word, which the editor keeps as a no-break one, reaches the
// translator as an ordinary space; one inside a run of text, or doubled, or at a block's
// edge, keeps its meaning.
TEST(HtmlToXliff, TypedSpacesBesideFormattingAreOrdinarySpaces)
{
    // A no-break space becomes ordinary only if it stands alone beside an inline tag, with text on
    // its other side or across further inline tags. Anywhere else the change could be seen: next
    // to a second blank, at the edge of a block or before a br, HTML would swallow an ordinary
    // space, and in 100 % the two parts could be torn apart at a line end.
    const struct
    {
        const char* html;
        const char* plain;
    } cases[] = {
        {"<p>Click <b>Save</b>&nbsp;now</p>", "<p>Click <b>Save</b> now</p>"},
        {"<p>Click <b>Save&nbsp;</b>now</p>", "<p>Click <b>Save </b>now</p>"},
        {"<p>Click <b>Save</b>\u00A0<i>now</i></p>", "<p>Click <b>Save</b> <i>now</i></p>"},
        {"<p>100&nbsp;%</p>", "<p>100&nbsp;%</p>"},
        {"<p><b>A</b>&nbsp; B</p>", "<p><b>A</b>&nbsp; B</p>"},
        {"<p><b>A</b>&nbsp;&nbsp;B</p>", "<p><b>A</b>&nbsp;&nbsp;B</p>"},
        {"<p>&nbsp;<b>A</b></p>", "<p>&nbsp;<b>A</b></p>"},
        {"<p><b>A</b>&nbsp;</p>", "<p><b>A</b>&nbsp;</p>"},
        {"<p><b>A</b>&nbsp;<br>B</p>", "<p><b>A</b>&nbsp;<br>B</p>"},
    };
    // One case holds the character itself rather than the entity. FromUTF8 reads it rightly only
    // if the compiler stores narrow literals as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(kxPlainTypedSpaces(wxString::FromUTF8(c.html)), wxString::FromUTF8(c.plain)) << c.html;

    // Through the export: the unit's source holds a plain space.
    const auto units = kxConvertHtmlToXliff("<p>Click <b>Save</b>&nbsp;now</p>", "P", false);
    // Stops here if the paragraph did not become exactly one unit, as the loop below reads the
    // first.
    ASSERT_EQ(units.size(), 1u);
    wxString text;
    // The unit's first child is its source, whose children are texts and g codes. GetNodeContent
    // gives the first text directly inside an element, which is enough for one level of
    // formatting: the parts are "Click ", "Save" and " now".
    for (const wxXmlNode* node = units[0]->GetChildren()->GetChildren(); node; node = node->GetNext())
        text += node->GetType() == wxXML_TEXT_NODE ? node->GetContent() : node->GetNodeContent();
    EXPECT_EQ(text, "Click Save now");
}

// The way back writes its tree itself: every character the toolkit's document writer escapes
// (in text and in attribute values) comes out as that writer gives it.
TEST(XliffToHtml, WritesTheRebuiltTreeAsTheToolkitsWriterDoes)
{
    // Holds markup characters, both quotes, tab, line feed and carriage return, and characters of
    // two, three and four bytes in UTF-8. The written-out entity at the end is plain text, so its
    // ampersand has to be escaped once more.
    const wxString awkward = wxString::FromUTF8("a<b>c&d\"e'f\tg\nh\ri \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 &amp;");
    auto* body = new wxXmlNode(wxXML_ELEMENT_NODE, "body");
    // A node made with a parent is linked into that parent at once, so the results of the bare new
    // expressions below belong to the tree. Both writers get the same order of children, whichever
    // end the constructor adds them at.
    auto* p = new wxXmlNode(body, wxXML_ELEMENT_NODE, "p");
    p->AddAttribute("title", awkward);
    p->AddAttribute("style", "color:red");
    new wxXmlNode(p, wxXML_TEXT_NODE, wxString(), awkward);
    auto* b = new wxXmlNode(p, wxXML_ELEMENT_NODE, "b");
    new wxXmlNode(b, wxXML_TEXT_NODE, wxString(), "x");
    new wxXmlNode(p, wxXML_ELEMENT_NODE, "br");
    // An element without children and an empty text are included because a writer has to choose a
    // form for each.
    new wxXmlNode(p, wxXML_TEXT_NODE, wxString(), wxString());

    wxXmlDocument reference;
    // The document deletes its root, so it gets a deep copy of the tree. The original stays whole
    // for the converter, and nothing done to one tree reaches the other.
    reference.SetRoot(new wxXmlNode(*body));
    wxStringOutputStream out;
    // Without this flag the writer would put line ends and indent between elements, which the
    // fragment does not have.
    ASSERT_TRUE(reference.Save(out, wxXML_NO_INDENTATION));
    wxString expected = out.GetString();
    // Both checks also cut: the second argument receives what is left, so first the declaration
    // and the start of body go, then its end with the line feed the writer puts after the root.
    // What remains is the inside of body, which is what GetBodyHtml gives.
    ASSERT_TRUE(expected.StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<body>", &expected));
    ASSERT_TRUE(expected.EndsWith("</body>\n", &expected));

    KXXliff2HtmlConverter converter;
    converter.SetRoot(body);
    EXPECT_EQ(U(converter.GetBodyHtml()), U(expected));
}
