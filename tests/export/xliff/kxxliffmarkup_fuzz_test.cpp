// Generated rich text and damaged units through the markup, under the sanitizers of the test
// build: no crash, no unbounded recursion, and nothing unsafe brought back, whatever the codes
// hold. Seeded, so a failure repeats.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/regex.h>

#include "core/kxsafehtml.h"
#include "tests/export/xliff/xliffmarkuptest.h"

namespace {

using xlifftest::Back;
using xlifftest::Compact;

// Elements that may come back, and the attribute checks: names without "on", addresses that
// are safe links.
::testing::AssertionResult IsSafeHtml(const wxString& html)
{
    // Group 1 is the slash of an end tag, group 2 the name and group 3 the text up to the closing
    // bracket. End tags match too, so a refused name fails even if only its end tag came back.
    static const wxRegEx tagPattern("<(/?)([^ />]*)([^>]*)>", wxRE_ADVANCED);
    static const wxRegEx attrPattern("([^ =]+)=\"([^\"]*)\"", wxRE_ADVANCED);
    // These are compared with a lower-cased tag name, so an entry added here must be in lower
    // case.
    static const char* const kRefused[] = {"script", "iframe", "object", "applet", "embed", "frame",
                                           "form",   "input",  "style",  "frameset"};
    if (html != html.Strip(wxString::both))
        return ::testing::AssertionFailure() << "blanks around: " << html;
    wxString rest = html;
    while (tagPattern.Matches(rest)) {
        size_t start = 0, length = 0;
        tagPattern.GetMatch(&start, &length, 0);
        const wxString name = tagPattern.GetMatch(rest, 2).Lower();
        wxString attrs = tagPattern.GetMatch(rest, 3);
        // Match offsets count from the start of the present rest, so name and attributes are read
        // before it is cut. Cutting behind each match is also what ends the loop.
        rest = rest.Mid(start + length);
        for (const char* refused : kRefused)
            if (name == refused)
                return ::testing::AssertionFailure() << "<" << name << "> in " << html;
        while (attrPattern.Matches(attrs)) {
            size_t s = 0, l = 0;
            attrPattern.GetMatch(&s, &l, 0);
            const wxString attr = attrPattern.GetMatch(attrs, 1).Lower();
            const wxString value = attrPattern.GetMatch(attrs, 2);
            attrs = attrs.Mid(s + l);
            if (attr.StartsWith("on"))
                return ::testing::AssertionFailure() << attr << " in " << html;
            if (kxIsUrlAttribute(attr) && !value.empty() && !kxIsSafeLinkAddress(value))
                return ::testing::AssertionFailure() << attr << "=" << value << " in " << html;
        }
    }
    return ::testing::AssertionSuccess();
}

// All random choices come from one engine, so the order of the Pick calls is part of the test
// data: one call more changes everything after it for the same seed. The distribution's results
// depend on the standard library, so a round may hold other input under another one.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Depth ends the recursion: from 7 on only texts are made, so at most seven generated elements
    // with content stand inside one another.
    std::string Html(int depth)
    {
        static const char* const kTags[] = {"p",    "b",  "i",      "u",      "span",   "div",   "a",  "ul",
                                            "li",   "table", "tr",  "td",     "font",   "sub",   "h1", "script",
                                            "iframe", "object", "form", "center", "blink2", "style", "select"};
        static const char* const kAttrs[] = {" style=\"Color:#FF0000\"", " onclick=\"x()\"",
                                             " href=\"javascript:go()\"", " href=\"https://example.org/?a=1&amp;b=2\"",
                                             " title='q \"u\"'",          " src=\"data:text/html,x\"",
                                             " ONLOAD=x",                 " class=c"};
        static const char* const kTexts[] = {"a", "Hello ", " world", "x &amp; y", "1 &lt; 2", "line\n  ", "\xc3\xa9t\xc3\xa9"};
        std::string out;
        const int parts = 1 + Pick(4);
        for (int i = 0; i < parts; ++i) {
            const int kind = Pick(10);
            if (kind < 4 || depth > 6) {
                out += kTexts[Pick(std::size(kTexts))];
            } else if (kind == 4) {
                out += Pick(2) ? "<br>" : "<img src=\"p.png\" onerror=\"x\">";
            } else {
                const std::string tag = kTags[Pick(std::size(kTags))];
                out += "<" + tag;
                for (int a = Pick(3); a > 0; --a)
                    out += kAttrs[Pick(std::size(kAttrs))];
                out += ">" + Html(depth + 1);
                // One time in eight the end tag is left out, so the way out also meets elements
                // never closed.
                if (Pick(8))
                    out += "</" + tag + ">";
            }
        }
        return out;
    }

    // The XLIFF text damaged the way an editor or a tool might: characters dropped, codes and
    // ids swapped in, hostile tag texts and types added.
    std::string Mutate(std::string text)
    {
        // Tag texts inside the codes are escaped once, so the unit stays readable XML and the tag
        // shows only after reading. The entry with the reference to character 09 is escaped twice,
        // so its tag text still holds a reference. The rids S.0-r and S.1-r have the form the
        // export gives for prefix S, so they can collide with real pairs.
        static const char* const kInserts[] = {
            "<bpt id=\"9\">&lt;script&gt;</bpt>",
            "<ept id=\"9\">&lt;/script&gt;</ept>",
            "<ept rid=\"S.0-r\">x</ept>",
            "<ph>&lt;iframe src=\"javascript:x\"&gt;</ph>",
            "<bpt id=\"8\" rid=\"S.1-r\">&lt;a href=\"java&amp;#x09;script:x\" onclick=\"y\"&gt;</bpt>",
            "<bx id=\"7\" ctype=\"dialog\"/>",
            "<ex id=\"7\"/>",
            "<it pos=\"open\" id=\"6\">&lt;object data=\"x\"&gt;</it>",
            "<g ctype=\"x-html-embed\">e</g>",
            "<g ctype=\"x-nothing\" xhtml:onclick=\"x\">n</g>",
            "<x ctype=\"x-html-input\"/>",
            "<ph>&lt;img src=\"vbscript:x\" alt=\"a\"&gt;</ph>",
            "<bpt id=\"5\">&lt;p\"=&gt;</bpt>",
            "<bpt id=\"4\">&lt;b</bpt>",
            "<g ctype=\"x-html-a\" xhtml:href=\"  JaVaScRiPt:alert(1)\">j</g>",
            "<target>t</target>",
        };
        for (int edits = 1 + Pick(4); edits > 0; --edits) {
            if (text.empty())
                break;
            // Pick needs a bound of at least 1, hence the check for a text emptied by earlier
            // edits. The position counts UTF-8 bytes, so an edit may cut a character in two.
            const size_t at = static_cast<size_t>(Pick(static_cast<int>(text.size())));
            switch (Pick(6)) {
            case 0: text.erase(at, 1 + static_cast<size_t>(Pick(8))); break;
            case 1: text[at] = "<>\"&=/ x"[Pick(8)]; break;
            case 2: {
                // The searched text is five bytes long, so the digit lands in front of the id's
                // value: S.0 becomes 1S.0 while its rid stays. The leading blank keeps rid itself
                // from matching.
                const size_t from = text.find(" id=\"", at);
                if (from != std::string::npos)
                    text.insert(from + 5, std::to_string(Pick(3)));
                break;
            }
            default: {
                // Between elements, so most damaged files still read.
                const size_t after = text.find('>', at);
                if (after != std::string::npos)
                    text.insert(after + 1, kInserts[Pick(std::size(kInserts))]);
                break;
            }
            }
        }
        return text;
    }

private:
    std::mt19937 m_rng;
};

TEST(XliffMarkupFuzz, GeneratedRichTextGoesOutAndComesBackSafe)
{
    Generator gen(20261216);
    for (int round = 0; round < 3000; ++round) {
        const std::string html = gen.Html(0);
        const bool tmx = round % 2 == 0;
        const wxString back = xlifftest::OutAndBack(wxString::FromUTF8(html), tmx);
        ASSERT_TRUE(IsSafeHtml(back)) << html;
        // What comes back must already be in the form the editor's sanitizer gives, so that a
        // second cleaning changes nothing.
        ASSERT_EQ(kxSanitizeEditorHtml(back), back) << html;
    }
}

TEST(XliffMarkupFuzz, DamagedUnitsComeBackSafeOrEmpty)
{
    Generator gen(1216);
    int readable = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string html = gen.Html(0);
        wxString units;
        for (const auto& unit : kxConvertHtmlToXliff(wxString::FromUTF8(html), "S", round % 2 == 0))
            units += Compact(*unit);
        const std::string damaged = gen.Mutate(std::string(units.utf8_str()));
        const wxString back = Back(wxString::FromUTF8(damaged));
        // This must equal the text Back gives for a unit that is not readable XML; otherwise such
        // rounds would count as readable and be checked as HTML.
        if (back == "(unreadable test input)")
            continue;
        ++readable;
        ASSERT_TRUE(IsSafeHtml(back)) << damaged;
    }
    // Most damage leaves well-formed XML, so the way back really ran.
    EXPECT_GT(readable, 500);
}

// Far deeper nesting than rich text has, both ways: the text comes through, the depth of what
// comes back stays bounded, and nothing overflows the stack.
TEST(XliffMarkupFuzz, DeepNestingKeepsTheTextWithoutUnboundedDepth)
{
    constexpr int kDeep = 5000;
    wxString html;
    for (int i = 0; i < kDeep; ++i)
        html += i % 2 ? "<b>" : "<span>";
    html += "core";
    // The body sees i from 4999 down to 0, so each end tag has the parity of the start tag it
    // closes.
    for (int i = kDeep; i-- > 0;)
        html += i % 2 ? "</b>" : "</span>";
    for (const bool tmx : {true, false}) {
        const wxString back = xlifftest::OutAndBack(html, tmx);
        EXPECT_NE(back.Find("core"), wxNOT_FOUND);
        // Start and end tags both count, so fewer than 250 pairs may return of the 5000 that went
        // in.
        EXPECT_LT(back.Freq('<'), 500) << "tmx " << tmx;
    }

    wxString nestedG, unclosed;
    for (int i = 0; i < kDeep; ++i) {
        nestedG += "<g id=\"" + std::to_string(i) + "\" ctype=\"bold\">";
        unclosed += "<bpt id=\"" + std::to_string(i) + "\">&lt;i&gt;</bpt>u";
    }
    nestedG += "deep";
    for (int i = 0; i < kDeep; ++i)
        nestedG += "</g>";
    for (const wxString& source : {nestedG, unclosed}) {
        const wxString back = Back("<trans-unit id=\"1\"><source>" + source + "</source></trans-unit>");
        // One check serves both sources: the nested one must keep its single word, the unclosed
        // one has no such word and must keep all 5000 letters u, one behind each bpt.
        EXPECT_TRUE(back.Contains("deep") || back.Freq('u') >= kDeep);
        EXPECT_LT(back.Freq('<'), 500);
    }
}

} // namespace
