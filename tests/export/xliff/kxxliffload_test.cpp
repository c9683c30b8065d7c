// Reading a translation file: the tree is the one the toolkit's loader gives for the same
// bytes, node for node but the indent no reader takes, and what the loader refuses is
// refused.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "export/xliff/kxxliffmarkup.h"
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

// Many elements and texts, with a text and an attribute value each longer than whole runs of
// elements together, non-ASCII characters among them, and comments and instructions between.
std::string LongFile()
{
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
    for (int i = 0; i < 4000; ++i) {
        const std::string n = std::to_string(i);
        file += "  <g id=\"" + n + "\" restype=\"x-caf\xC3\xA9-" + n + "\">\n    <s>t\xE2\x82\xAC" + n + " </s>";
        if (i % 1000 == 999)
            file += "<!-- c" + n + " --><?p " + n + "?>";
        file += "\n  </g>\n";
        if (i == 1500) {
            file += "<long v=\"";
            for (int k = 0; k < 20000; ++k)
                file += "v\xC3\xA9 ";
            file += "\">";
            for (int k = 0; k < 30000; ++k)
                file += "word\xF0\x9F\x98\x80 ";
            file += "</long>\n";
        }
    }
    return file + "</r>\n";
}

TEST_F(XliffLoad, GivesTheToolkitsTreeForTheSameBytes)
{
    const std::string files[] = {
        LongFile(),
        // Blanks between elements, texts cut by references and line ends, mixed content.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<doc version=\"1.2\">\r\n  <part a=\"x &amp; y\">\n"
        "    <unit id=\"1\"><source>a &lt;b&gt; &#x1F600; caf\xC3\xA9\nline\r\ntwo</source>"
        "<target xml:space=\"preserve\"> <g id=\"2\">B</g> <x id=\"3\"/> </target></unit>\n"
        "  </part>\n</doc>\n",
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
            ASSERT_TRUE(theirs.Load(path, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES)) << bytes.substr(0, 100);
        }
        wxXmlDocument ours;
        ASSERT_TRUE(kxLoadXliffDocument(path, ours)) << bytes.substr(0, 100);
        EXPECT_EQ(Describe(ours.GetRoot()), Describe(theirs.GetRoot())) << bytes.substr(0, 100);
    }
}

// Every element of both trees, in document order.
std::vector<const wxXmlNode*> ElementsOf(const wxXmlNode* node)
{
    std::vector<const wxXmlNode*> out;
    if (!node || node->GetType() != wxXML_ELEMENT_NODE)
        return out;
    out.push_back(node);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        for (const wxXmlNode* inner : ElementsOf(child))
            out.push_back(inner);
    return out;
}

size_t NodeCount(const wxXmlNode* node)
{
    size_t count = 1;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        count += NodeCount(child);
    return count;
}

TEST_F(XliffLoad, TheIndentLeftOutIsNoneAReaderTakes)
{
    // An export's indent, and blanks a tool may leave in any of the places a reader looks:
    // between the units and lists of a rich text (some with no line end, some of several
    // lines), in a trans-unit that says it is HTML, between inline codes of a target, in a
    // note, in a source of blanks only.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\">\n  <file>\n    <header>\n"
        "      <tool tool-id=\"Pellora\"/>\n    </header>\n    <body>\n"
        "      <group id=\"mw-project\">\n        <group restype=\"x-mw-slides\">\n"
        "          <group id=\"1\" restype=\"x-mw-slide\">\n"
        "            <group datatype=\"html\" restype=\"x-mw-slide-name\">\n"
        "              <trans-unit id=\"a\" restype=\"x-html-p\">\n                <source>One</source>\n"
        "                <target> <g id=\"b\" ctype=\"bold\">Eins</g> <x id=\"c\" ctype=\"lb\"/> </target>\n"
        "              </trans-unit>  <trans-unit id=\"d\" restype=\"x-html-p\"><source>Two</source></trans-unit>\n"
        "   \n  <group restype=\"x-html-ul\">\n \t<trans-unit id=\"e\" restype=\"listitem\">"
        "<source>x</source></trans-unit>\n   </group>\n            </group>\n"
        "            <trans-unit datatype=\"html\" restype=\"x-mw-slide-desc\">\n  <source>y</source>  </trans-unit>\n"
        "            <group datatype=\"plaintext\" restype=\"x-mw-acc-name\">\n"
        "              <trans-unit id=\"mw-1-acc-name\">\n                <source>   </source>\n"
        "                <note>\n  a note\n  </note>\n              </trans-unit>\n            </group>\n"
        "          </group>\n        </group>\n      </group>\n    </body>\n  </file>\n</xliff>\n";
    const wxString path = Write(file);
    wxXmlDocument theirs;
    ASSERT_TRUE(theirs.Load(path, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
    wxXmlDocument ours;
    ASSERT_TRUE(kxLoadXliffDocument(path, ours));

    // What each reader takes from each element is the same in both trees.
    const auto theirElements = ElementsOf(theirs.GetRoot()), ourElements = ElementsOf(ours.GetRoot());
    ASSERT_EQ(ourElements.size(), theirElements.size());
    for (size_t i = 0; i < ourElements.size(); ++i) {
        const wxXmlNode *mine = ourElements[i], *toolkits = theirElements[i];
        ASSERT_EQ(mine->GetName(), toolkits->GetName());
        EXPECT_EQ(kxConvertXliffToHtml(mine), kxConvertXliffToHtml(toolkits)) << i;
        EXPECT_EQ(kxHasXliffTranslation(mine), kxHasXliffTranslation(toolkits)) << i;
        for (const wxXmlNode* unit : ElementsOf(toolkits))
            if (unit->GetName() == "trans-unit") {
                wxString a = "-", b = "-";
                EXPECT_EQ(kxGetXliffUnitText(mine, unit->GetAttribute("id"), a),
                          kxGetXliffUnitText(toolkits, unit->GetAttribute("id"), b));
                EXPECT_EQ(a, b) << i;
            }
    }
    // The slide name's rich text holds its blanks; the tree is lighter by the indent elsewhere.
    ASSERT_EQ(ourElements[8]->GetAttribute("restype"), "x-mw-slide-name");
    EXPECT_EQ(kxConvertXliffToHtml(ourElements[8]), "<p> <b>Eins</b> <br /> </p>  <p>Two</p>    <ul><li>x</li></ul>");
    // Two to four blanks directly in each of xliff, file, header, body, the groups of the
    // project, the slides, the slide and the accessibility name, and three trans-units.
    EXPECT_EQ(NodeCount(theirs.GetRoot()) - NodeCount(ours.GetRoot()), 25u);
}

// The loaded tree's nodes share large blocks; a part of it taken out, a node added or one
// deleted alone still lives and goes as any node of the toolkit's does (under the sanitizers
// a block given back too soon is a use after free).
TEST_F(XliffLoad, APartTakenOutOfALoadedTreeOutlivesIt)
{
    std::string file = "<xliff version=\"1.2\"><file>";
    for (int i = 0; i < 6000; ++i) // nodes over several blocks
        file += "<group id=\"" + std::to_string(i) + "\" restype=\"x\"><trans-unit id=\"u\"><source>s" +
                std::to_string(i) + "</source></trans-unit></group>";
    file += "</file></xliff>";
    auto doc = std::make_unique<wxXmlDocument>();
    ASSERT_TRUE(kxLoadXliffDocument(Write(file), *doc));
    wxXmlNode* body = doc->GetRoot()->GetChildren();
    std::vector<std::unique_ptr<wxXmlNode>> taken;
    for (wxXmlNode* group = body->GetChildren(); group;) {
        wxXmlNode* next = group->GetNext();
        if (group->GetAttribute("id") == "0" || group->GetAttribute("id") == "5999") {
            body->RemoveChild(group);
            taken.emplace_back(group);
        } else if (group->GetAttribute("id") == "5") {
            body->RemoveChild(group);
            delete group;
        } else if (group->GetAttribute("id") == "7") {
            group->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "note"));
            group->GetChildren()->DeleteAttribute("id");
            group->GetChildren()->AddAttribute("id", "v");
        }
        group = next;
    }
    doc.reset();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(Describe(taken[0].get()), "1 group [] @1 id=[0] restype=[x]\n  1 trans-unit [] @1 id=[u]\n"
                                        "    1 source [] @1\n      3 text [s0] @1\n");
    wxString text;
    EXPECT_TRUE(kxGetXliffUnitText(taken[1].get(), "u", text));
    EXPECT_EQ(text, "s5999");
}

TEST_F(XliffLoad, RefusesWhatIsNotAWellFormedFileWithoutADocumentType)
{
    std::vector<std::string> files = {
        "<xliff><file></xliff>",
        "<xliff>caf\xC3</xliff>",
        "",
        "<!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>",
        "<x/><y/>",
    };
    // Wrong only at its end, long after the first nodes were made.
    files.push_back(LongFile());
    files.back().replace(files.back().rfind("</r>"), 4, "</q>");
    for (const std::string& bytes : files) {
        wxXmlDocument doc;
        EXPECT_FALSE(kxLoadXliffDocument(Write(bytes), doc)) << bytes.substr(0, 100);
        EXPECT_EQ(doc.GetRoot(), nullptr) << bytes.substr(0, 100);
    }
    wxXmlDocument doc;
    EXPECT_FALSE(kxLoadXliffDocument(wxString::FromUTF8((m_dir / "missing.xlf").string()), doc));
}

} // namespace
