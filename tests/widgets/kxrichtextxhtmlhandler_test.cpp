// The XHTML writer over hand-built rich-text buffers: the exact bytes of small documents,
// lists, escaping, link schemes, locale-free numbers and well-formed output.
#include "widgets/kxrichtextxhtmlhandler.h"

#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <clocale>
#include <string>

namespace {

wxRichTextAttr Font(const wxString& face, int size, const wxColour& colour)
{
    wxRichTextAttr attr;
    attr.SetFontFaceName(face);
    attr.SetFontSize(size);
    attr.SetTextColour(colour);
    return attr;
}

// A buffer built paragraph by paragraph, each a list of runs with their own attributes.
class Document
{
public:
    explicit Document(const wxRichTextAttr& base = wxRichTextAttr()) { m_buffer.SetBasicStyle(base); }

    Document& Paragraph(const wxRichTextAttr& style = wxRichTextAttr())
    {
        wxRichTextAttr copy = style;
        m_paragraph = new wxRichTextParagraph(&m_buffer, &copy);
        m_buffer.AppendChild(m_paragraph);
        return *this;
    }
    Document& Run(const wxString& text, const wxRichTextAttr& style = wxRichTextAttr())
    {
        wxRichTextAttr copy = style;
        m_paragraph->AppendChild(new wxRichTextPlainText(text, m_paragraph, &copy));
        return *this;
    }
    std::string Save(int flags = 0)
    {
        m_buffer.UpdateRanges();
        KXRichTextXHTMLHandler handler;
        handler.SetFlags(flags);
        wxMemoryOutputStream out;
        EXPECT_TRUE(handler.SaveFile(&m_buffer, out));
        std::string bytes(out.GetLength(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        return bytes;
    }
    wxRichTextBuffer& Buffer() { return m_buffer; }

private:
    wxRichTextBuffer m_buffer;
    wxRichTextParagraph* m_paragraph = nullptr;
};

wxRichTextAttr Bold()
{
    wxRichTextAttr attr;
    attr.SetFontWeight(wxFONTWEIGHT_BOLD);
    return attr;
}

wxRichTextAttr Bullet(int indent, int style, int spacingBefore = 0)
{
    wxRichTextAttr attr;
    attr.SetLeftIndent(indent);
    attr.SetBulletStyle(style);
    attr.SetParagraphSpacingBefore(spacingBefore);
    return attr;
}

bool WellFormed(const std::string& xhtml)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8("<root>" + xhtml + "</root>"));
    return doc.Load(in);
}

constexpr int kNoWrapper = wxRICHTEXT_HANDLER_NO_HEADER_FOOTER;

} // namespace

TEST(RichTextXHTML, WorkedExampleThroughTheRegisteredType)
{
    Document doc(Font("Arial", 10, *wxBLACK));
    doc.Paragraph().Run("Hello", Bold());
    doc.Buffer().UpdateRanges();

    auto* handler = wxDynamicCast(wxCreateDynamicObject("KXRichTextXHTMLHandler"), KXRichTextXHTMLHandler);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetName(), "XHTML");
    EXPECT_EQ(handler->GetExtension(), "html");
    EXPECT_EQ(handler->GetType(), 10);
    wxRichTextBuffer::AddHandler(handler);
    wxMemoryOutputStream out;
    const bool saved = doc.Buffer().SaveFile(out, static_cast<wxRichTextFileType>(10));
    wxRichTextBuffer::RemoveHandler("XHTML");
    ASSERT_TRUE(saved);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());

    EXPECT_EQ(bytes,
              "<html><head></head><body style=\"margin:0px; padding:0px;\">\n"
              "<span style=\"font-family:'Arial';font-size:10pt;color:#000000;\" >"
              "<p style=\"text-align:left;margin-top:0.0mm;margin-bottom:0.0mm;\"><b>Hello</b></p>\n"
              "\n"
              "</span></body></html>\n");
    EXPECT_TRUE(WellFormed(bytes));
}

TEST(RichTextXHTML, EmptyBufferAndBaseStyleVariants)
{
    EXPECT_EQ(Document(Font("Arial", 10, *wxBLACK)).Save(),
              "<html><head></head><body style=\"margin:0px; padding:0px;\">\n"
              "<span style=\"font-family:'Arial';font-size:10pt;color:#000000;\" ></span></body></html>\n");
    EXPECT_EQ(Document().Save(kNoWrapper), "\n");
    wxRichTextAttr noColour;
    noColour.SetFontFaceName("Sans");
    noColour.SetFontSize(12);
    EXPECT_EQ(Document(noColour).Save(kNoWrapper), "<span style=\"font-family:'Sans';font-size:12pt;\" ></span>\n");
}

TEST(RichTextXHTML, RunsCarryOnlyWhatDiffersFromTheBase)
{
    wxRichTextAttr other = Font("Courier", 14, wxColour(0x12, 0xAB, 0xEF));
    other.SetFontStyle(wxFONTSTYLE_ITALIC);
    other.SetFontUnderlined(true);
    wxRichTextAttr capitals;
    capitals.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
    capitals.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    centred.SetParagraphSpacingAfter(25);

    Document doc(Font("Arial", 10, *wxBLACK));
    doc.Paragraph(centred).Run("a", other).Run("b", Font("Arial", 10, *wxBLACK)).Run("shout", capitals);
    EXPECT_EQ(doc.Save(kNoWrapper),
              "<span style=\"font-family:'Arial';font-size:10pt;color:#000000;\" >"
              "<p style=\"text-align:center;margin-top:0.0mm;margin-bottom:2.5mm;\">"
              "<span style=\"font-family:'Courier';font-size:14pt;color:#12ABEF;\"><i><u>a</u></i></span>"
              "bSHOUT</p>\n\n</span>\n");
}

TEST(RichTextXHTML, ListsOpenNestAndCloseAsWellFormedMarkup)
{
    Document doc;
    doc.Paragraph(Bullet(100, wxTEXT_ATTR_BULLET_STYLE_STANDARD, 25)).Run("a");
    doc.Paragraph(Bullet(100, wxTEXT_ATTR_BULLET_STYLE_STANDARD)).Run("b");
    doc.Paragraph(Bullet(200, wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD)).Run("c");
    doc.Paragraph().Run("d");
    doc.Paragraph(Bullet(0, wxTEXT_ATTR_BULLET_STYLE_ROMAN_UPPER)).Run("e");
    const std::string out = doc.Save(kNoWrapper);
    EXPECT_EQ(out,
              "<p style=\"margin-top:2.5mm;margin-bottom:0.0mm;\"><ul><li> a</li>\n"
              "<li> b</li>\n"
              "<p style=\"margin-top:0.0mm;margin-bottom:0.0mm;\"><ol type=\"1\"><li> c</li>\n"
              "</ol></p></ul></p>"
              "<p style=\"text-align:left;margin-top:0.0mm;margin-bottom:0.0mm;\">d</p>\n\n"
              "<p style=\"text-align:left;margin-top:0.0mm;margin-bottom:0.0mm;\">e</p>\n"
              "\n");
    EXPECT_TRUE(WellFormed(out));
}

TEST(RichTextXHTML, ListStartTags)
{
    struct Case
    {
        int bullet;
        const char* open;
        const char* close;
    } const cases[] = {
        {wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD, "<ol type=\"1\">", "</ol>"},
        {wxTEXT_ATTR_BULLET_STYLE_LETTERS_UPPER, "<ol type=\"A\">", "</ol>"},
        {wxTEXT_ATTR_BULLET_STYLE_LETTERS_LOWER, "<ol type=\"a\">", "</ol>"},
        {wxTEXT_ATTR_BULLET_STYLE_ROMAN_UPPER, "<ol type=\"I\">", "</ol>"},
        {wxTEXT_ATTR_BULLET_STYLE_ROMAN_LOWER, "<ol type=\"i\">", "</ol>"},
        {wxTEXT_ATTR_BULLET_STYLE_ARABIC, "<ul>", "</ul>"},
        {wxTEXT_ATTR_BULLET_STYLE_LETTERS_UPPER | wxTEXT_ATTR_BULLET_STYLE_PARENTHESES, "<ul>", "</ul>"},
    };
    for (const Case& c : cases)
    {
        Document doc;
        doc.Paragraph(Bullet(50, c.bullet)).Run("x");
        EXPECT_EQ(doc.Save(kNoWrapper), std::string("<p style=\"margin-top:0.0mm;margin-bottom:0.0mm;\">") +
                                            c.open + "<li> x</li>\n" + c.close + "</p>\n")
            << c.bullet;
    }
}

TEST(RichTextXHTML, IndentedParagraphClosesItsFontSpanAndNumbersIgnoreTheLocale)
{
    // A decimal comma would turn 5.5mm into 5,5mm.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");

    wxRichTextAttr indented;
    indented.SetLeftIndent(50, 5);
    indented.SetAlignment(wxTEXT_ALIGNMENT_JUSTIFIED);
    indented.SetParagraphSpacingBefore(7);
    Document doc(Font("Arial", 10, *wxBLACK));
    doc.Paragraph(indented).Run("x");
    const std::string out = doc.Save(kNoWrapper);
    EXPECT_EQ(out,
              "<span style=\"font-family:'Arial';font-size:10pt;color:#000000;\" >"
              "<p style=\"text-align:justify;margin-left:5.5mm;margin-top:0.7mm;margin-bottom:0.0mm;\">"
              "<span style=\"font-family:'Arial';font-size:10pt;color:#000000;\" >x</span></p>\n\n</span>\n");
    EXPECT_TRUE(WellFormed(out));
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(RichTextXHTML, TextAndAttributesAreEscaped)
{
    wxRichTextAttr face;
    face.SetFontFaceName("O'Brien \"><script>");
    face.SetFontSize(9);
    Document doc;
    doc.Paragraph()
        .Run(wxString("1 < 2 & 3 > \"0\"") + wxRichTextLineBreakChar + "next")
        .Run("f", face);
    const std::string out = doc.Save(kNoWrapper);
    EXPECT_EQ(out,
              "<p style=\"text-align:left;margin-top:0.0mm;margin-bottom:0.0mm;\">"
              "1 &lt; 2 &amp; 3 &gt; &quot;0&quot;<br/>next"
              "<span style=\"font-family:'O\\&#39;Brien &quot;&gt;&lt;script&gt;';font-size:9pt;\">f</span>"
              "</p>\n\n\n");
    EXPECT_TRUE(WellFormed(out));
}

TEST(RichTextXHTML, LinksOnlyToWebMailOrRelativeTargets)
{
    struct Case
    {
        const char* url;
        const char* href; // null: written as plain text
    } const cases[] = {
        {"https://example.org/?a=1&b=2", "https://example.org/?a=1&amp;b=2"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"mailto:help@example.org", "mailto:help@example.org"},
        {"docs/page.html", "docs/page.html"},
        {"page.html?at=10:30", "page.html?at=10:30"},
        {"javascript:alert(1)", nullptr},
        {" JavaScript:alert(1)", nullptr},
        {"java\tscript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"data:text/html,<b>", nullptr},
    };
    for (const Case& c : cases)
    {
        wxRichTextAttr link;
        link.SetURL(c.url);
        Document doc;
        doc.Paragraph().Run("t", link);
        const std::string body = c.href ? std::string("<a href=\"") + c.href + "\">t</a>" : "t";
        EXPECT_EQ(doc.Save(kNoWrapper),
                  "<p style=\"text-align:left;margin-top:0.0mm;margin-bottom:0.0mm;\">" + body + "</p>\n\n\n")
            << c.url;
    }
}

TEST(RichTextXHTML, CanHandleHtmlNamesInAnyCase)
{
    const KXRichTextXHTMLHandler handler;
    for (const char* yes : {"page.html", "PAGE.HTM", "a/b.Html"})
        EXPECT_TRUE(handler.CanHandle(yes)) << yes;
    for (const char* no : {"page.xhtml", "page", "page.xml"})
        EXPECT_FALSE(handler.CanHandle(no)) << no;
    EXPECT_TRUE(handler.CanSave());
    EXPECT_FALSE(handler.CanLoad());
}
