#include "core/kxtextutils.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct EscapeCase
{
    int mode;
    const wchar_t* in;
    const wchar_t* out;
};

TEST(kxEscapeHTML, ModesTable)
{
    const EscapeCase cases[] = {
        // SQL: apostrophes doubled, nothing else touched.
        {0, L"it's <b>'x'</b>", L"it''s <b>''x''</b>"},
        {0, L"a\\b\n", L"a\\b\n"},
        // HTML text.
        {1, L"a  b", L"a&nbsp; b"},
        {1, L"a   b", L"a&nbsp;&nbsp; b"},
        {1, L"a    b", L"a&nbsp; &nbsp; b"},
        {1, L"a     b", L"a&nbsp; &nbsp;&nbsp; b"},
        {1, L"a b", L"a b"},
        {1, L"line1\nline2\r", L"line1<br />line2\r"},
        {1, L"&amp; <x> \"q\" 'a'", L"&amp;amp; &lt;x&gt; &quot;q&quot; &#39;a&#39;"},
        // Script strings: both quotes, backslash, every line terminator, closing sequences.
        {2, L"say \"hi\"\n", L"say \\\"hi\\\"\\n"},
        {2, L"it's", L"it\\'s"},
        {2, L"C:\\dir\\", L"C:\\\\dir\\\\"},
        {2, L"\\\"", L"\\\\\\\""},
        {2, L"a\r\nb", L"a\\r\\nb"},
        {2, L"x\u2028y\u2029z", L"x\\u2028y\\u2029z"},
        {2, L"</script><script>alert(1)</script>", L"<\\/script><script>alert(1)<\\/script>"},
        {2, L"</SCRIPT >", L"<\\/SCRIPT >"},
        {2, L"<!--<script>", L"\\u003C!--<script>"},
        {2, L"a < b", L"a < b"},
        {3, L"'\"\\\n</", L"\\'\\\"\\\\\\n<\\/"},
        // Attribute values.
        {4, L"a&b \"c\" 'd'\ne\rf", L"a&amp;b &quot;c&quot; &#39;d&#39;&#10;e\rf"},
        {4, L"x<y>z", L"x&lt;y>z"},
        // Unknown modes leave the text alone.
        {5, L"<a href='x'>\n", L"<a href='x'>\n"},
        {-1, L"'", L"'"},
        {1, L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxEscapeHTML(c.in, c.mode), wxString(c.out)) << "mode " << c.mode << ": " << wxString(c.in);
}

TEST(kxJsStringLiteral, QuotesEscapesAndNeverClosesAScript)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"\"\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\new\n\t\r", L"\"C:\\\\new\\n\\t\\r\""},
        {L"</script>", L"\"\\u003c/script>\""},
        {L"x\u2028y\u2029\x01", L"\"x\\u2028y\\u2029\\u0001\""},
        {L"it's \u00e9", L"\"it's \u00e9\""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kxJsStringLiteral(in), wxString(out)) << wxString(in);
}

TEST(kxWrapHTMLPage, WrapsBody)
{
    EXPECT_EQ(kxWrapHTMLPage("<p>x</p>"),
              "<!DOCTYPE html><html><head><title></title></head><body><p>x</p></body></html>");
}

TEST(kxHtmlToPlainText, Table)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<p>Hello</p><p>World</p>", L"HelloWorld"},
        {L"<b>Hello</b> <i>World</i>", L"Hello World"},
        {L" Hello", L" Hello"},
        {L"<p>Hello </p>", L"Hello"},
        {L"<div>  a   </div><div>   b  </div>", L" a b"},
        {L"one\r\ntwo\nthree", L"onetwothree"},
        {L"a &amp; b &lt;c&gt; &#39;d&#39; &#x2014; &quot;", L"a & b <c> 'd' \u2014 \""},
        {L"x&nbsp; y", L"x\u00A0 y"},
        {L"&unknown; &amp &#xZZ; &#0; &#x110000;", L"&unknown; &amp &#xZZ; \uFFFD \uFFFD"},
        {L"a<!-- <b>hidden</b> -->b", L"ab"},
        {L"<!DOCTYPE html><?xml version='1.0'?>x", L"x"},
        {L"<script>if (a<b) x='</p>';</script>T<style>p{}</style>", L"T"},
        {L"<a title=\"x > y\">link</a>", L"link"},
        {L"<a title=it's>x</a>'y'", L"x'y'"},
        {L"1 < 2 and 3<4", L"1 < 2 and 3<4"},
        {L"<br/>a<img src='x' />b", L"ab"},
        {L"text<unterminated", L"text"},
        {L"", L""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kxHtmlToPlainText(in), wxString(out)) << wxString(in);
}

// Outside input: every cut of a tricky document must parse without reading past its end.
TEST(kxHtmlToPlainText, EveryTruncationParses)
{
    const wxString doc = L"<!DOCTYPE x><p class=\"a>b\" title='c'>A&amp;B&#x41;&#65</p><!-- c -->"
                         L"<script>x='</p>'</script><style>p{}</style>\u00E9 <b>t</b>&nbsp;<";
    for (size_t n = 0; n <= doc.length(); ++n)
        kxHtmlToPlainText(doc.Left(n));
    EXPECT_EQ(kxHtmlToPlainText(doc), L"A&BA&#65\u00E9 t\u00A0<");
}

// Callers run on several threads; results must not mix.
TEST(kxHtmlToPlainText, ConcurrentCallsDoNotInterfere)
{
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const wxString word = wxString::Format("w%d", t);
            const wxString html = "<p>" + word + "</p> <b>" + word + "</b>";
            for (int i = 0; i < 2000; ++i) {
                if (kxHtmlToPlainText(html) != word + " " + word)
                    ++failures[t];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(kxReplaceTemplateVariables, SinglePass)
{
    const std::vector<std::pair<wxString, wxString>> vars = {
        {"{$name}", "My {$author}"},
        {"{$author}", "Ann"},
        {"{$empty}", ""},
    };
    EXPECT_EQ(kxReplaceTemplateVariables("{$name} by {$author}{$empty}.", vars), "My {$author} by Ann.");
    EXPECT_EQ(kxReplaceTemplateVariables("{${$author}} {$other} {$", vars), "{$Ann} {$other} {$");
    EXPECT_EQ(kxReplaceTemplateVariables("", vars), "");
}

TEST(kxMakeHtmlClipboardData, OffsetsOfEightByteFragment)
{
    const std::string data = kxMakeHtmlClipboardData("<b>x</b>");
    ASSERT_EQ(data.size(), 180u);
    EXPECT_EQ(data.substr(0, 97),
              "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000180\r\n"
              "StartFragment:00000111\r\nEndFragment:00000144\r\n");
    EXPECT_EQ(data.compare(97, 6, "<html>"), 0);
    EXPECT_EQ(data.compare(111, 21, "<!--StartFragment -->"), 0);
    EXPECT_EQ(data.compare(144, 18, "<!--EndFragment-->"), 0);
    EXPECT_EQ(data.substr(134, 8), "<b>x</b>");
    EXPECT_EQ(data.substr(162), "\r\n</body>\r\n</html>");
}

TEST(kxMakeHtmlClipboardData, CountsUtf8BytesAndIgnoresMarkersInFragment)
{
    // Two characters of three UTF-8 bytes each, and a fragment holding the footer's marker.
    const wxString html = wxString(L"\u20AC\u20AC") + "<!--EndFragment-->";
    const std::string data = kxMakeHtmlClipboardData(html);
    const size_t fragmentBytes = 6 + 18;
    EXPECT_EQ(data.size(), 172u + fragmentBytes);
    EXPECT_NE(data.find("EndHTML:" + wxString::Format("%08zu", data.size()).ToStdString()), std::string::npos);
    EXPECT_NE(data.find(wxString::Format("EndFragment:%08zu", 136 + fragmentBytes).ToStdString()),
              std::string::npos);
    EXPECT_TRUE(kxMakeHtmlClipboardData("").empty());
}

} // namespace
