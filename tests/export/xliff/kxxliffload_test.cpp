// Reading a translation file: the tree is the one the toolkit's loader gives for the same
// bytes, node for node, and what the loader refuses is refused.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "export/xliff/kxxlifftranslator.h"

namespace {

// The toolkit's environment is the one kxxliffmarkup_test.cpp adds to this program.

// The node and everything under it: kind, name, content, line and attributes.
std::string Describe(const wxXmlNode* node, int depth = 0)
{
    if (!node)
        return "(none)";
    std::string out = std::string(size_t(depth) * 2, ' ') + std::to_string(node->GetType()) + " " +
                      std::string(node->GetName().utf8_str()) + " [" + std::string(node->GetContent().utf8_str()) +
                      "] @" + std::to_string(node->GetLineNumber());
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        out += " " + std::string(a->GetName().utf8_str()) + "=[" + std::string(a->GetValue().utf8_str()) + "]";
    out += "\n";
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        out += Describe(child, depth + 1);
    return out;
}

class XliffLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("kx_xliff_load_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    wxString Write(const std::string& bytes)
    {
        const auto path = m_dir / ("f" + std::to_string(++m_count) + ".xlf");
        std::ofstream(path, std::ios::binary) << bytes;
        return wxString::FromUTF8(path.string());
    }

    std::filesystem::path m_dir;
    int m_count = 0;
};

TEST_F(XliffLoad, GivesTheToolkitsTreeForTheSameBytes)
{
    const std::string files[] = {
        // Blanks between elements, texts cut by references and line ends, mixed content.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xliff version=\"1.2\">\r\n  <file a=\"x &amp; y\">\n"
        "    <trans-unit id=\"1\"><source>a &lt;b&gt; &#x1F600; caf\xC3\xA9\nline\r\ntwo</source>"
        "<target xml:space=\"preserve\"> <g id=\"2\">B</g> <x id=\"3\"/> </target></trans-unit>\n"
        "  </file>\n</xliff>\n",
        // CDATA beside text, an empty one, comments and processing instructions inside and
        // outside the root, attribute values with blanks and references to normalise.
        "<!-- before --><?pi before?><root t=\"a\tb\nc&#10;d &quot;q&quot; &#xE9;\">x<![CDATA[<b>&amp;]]>y"
        "<![CDATA[]]><!-- inside -->z<?target data here?>\xE2\x82\xAC<e/></root><!-- after -->",
        // A document in another encoding the parser knows itself.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>",
        // One only the toolkit's loader reads.
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 caf\xE9</r>",
        // Lines ended by a lone CR, and CR LF split from its CR by a reference.
        "<r>\r<a>\r\r<b/>x&#13;\n<c/></a>\r\n\n<d/></r>\r",
        // UTF-16 with a byte order mark, where bytes 10 and 13 stand inside characters.
        std::string("\xFF\xFE<\0r\0>\0\x0A\x01\n\0<\0a\0/\0>\0\x0D\x01\r\0\n\0<\0b\0/\0>\0<\0/\0r\0>\0", 42),
    };
    for (const std::string& bytes : files) {
        const wxString path = Write(bytes);
        wxXmlDocument theirs;
        {
            wxLogNull quiet;
            ASSERT_TRUE(theirs.Load(path, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES)) << bytes;
        }
        wxXmlDocument ours;
        ASSERT_TRUE(kxLoadXliffDocument(path, ours)) << bytes;
        EXPECT_EQ(Describe(ours.GetRoot()), Describe(theirs.GetRoot())) << bytes;
    }
}

TEST_F(XliffLoad, RefusesWhatIsNotAWellFormedFileWithoutADocumentType)
{
    const char* files[] = {
        "<xliff><file></xliff>",
        "<xliff>caf\xC3</xliff>",
        "",
        "<!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>",
        "<x/><y/>",
    };
    for (const char* bytes : files) {
        wxXmlDocument doc;
        EXPECT_FALSE(kxLoadXliffDocument(Write(bytes), doc)) << bytes;
        EXPECT_EQ(doc.GetRoot(), nullptr) << bytes;
    }
    wxXmlDocument doc;
    EXPECT_FALSE(kxLoadXliffDocument(wxString::FromUTF8((m_dir / "missing.xlf").string()), doc));
}

} // namespace
