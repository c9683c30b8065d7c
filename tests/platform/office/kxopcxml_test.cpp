#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "platform/office/kxopcxml.h"

namespace {

using kxopc::XmlDocument;
using kxopc::XmlNode;

// What the toolkit's writer makes of a document: the text the parts held before.
std::string SavedByToolkit(const wxXmlDocument& doc)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(doc.Save(out, wxXML_NO_INDENTATION));
    std::string text(size_t(out.GetLength()), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

// The child at index, or null past the last; works on both trees.
template <class Node>
Node* Child(Node* parent, int index)
{
    Node* c = parent->GetChildren();
    while (c && index-- > 0)
        c = c->GetNext();
    return c;
}

template <class Node>
Node* LastChild(Node* parent)
{
    Node* c = parent->GetChildren();
    while (c && c->GetNext())
        c = c->GetNext();
    return c;
}

wxXmlNode* ToolkitElement(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

TEST(OpcXml, WritesWhatTheToolkitsWriterWrites)
{
    // Every character either writer escapes, in text and in attributes, and characters of
    // two, three and four bytes.
    const wxString values[] = {"plain",
                               "",
                               "a<b>c&d",
                               "\"quoted\" and 'single'",
                               "tab\there, line\nand return\r\nend",
                               wxString::FromUTF8("caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80"),
                               "]]> -- ?> &amp;"};
    wxXmlDocument theirs;
    auto* theirRoot = new wxXmlNode(wxXML_ELEMENT_NODE, "r:root");
    theirRoot->AddAttribute("xmlns:r", "urn:r");
    theirs.SetRoot(theirRoot);
    XmlDocument ours;
    XmlNode* ourRoot = ours.NewElement("r:root");
    ourRoot->AddAttribute("xmlns:r", "urn:r");
    ours.SetRoot(ourRoot);
    for (const wxString& v : values) {
        wxXmlNode* e = ToolkitElement(theirRoot, "r:e");
        e->AddAttribute("v", v);
        e->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), v));
        ToolkitElement(e, "r:empty")->AddAttribute("w", v);
        XmlNode* mine = kxopc::TextElement(ourRoot, "r:e", v);
        mine->AddAttribute("v", v);
        kxopc::Element(mine, "r:empty", {{"w", v}});
    }
    // Enough nodes for several blocks of memory (in groups: the toolkit appends a child by
    // walking its siblings).
    for (int g = 0; g < 30; ++g) {
        wxXmlNode* theirGroup = ToolkitElement(theirRoot, "r:g");
        XmlNode* ourGroup = kxopc::Element(ourRoot, "r:g");
        for (int i = 0; i < 100; ++i) {
            ToolkitElement(theirGroup, "r:m")->AddAttribute("i", wxString::Format("%d", i));
            kxopc::Element(ourGroup, "r:m", {{"i", std::to_string(i)}});
        }
    }
    EXPECT_EQ(kxopc::Serialize(ours), SavedByToolkit(theirs));

    // A text larger than any block of memory takes one of its own.
    XmlDocument large;
    large.SetRoot(large.NewElement("r"));
    kxopc::TextElement(large.GetRoot(), "t", std::string(5u << 20, 'x'));
    EXPECT_TRUE(kxopc::Serialize(large) == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><t>" + std::string(5u << 20, 'x') + "</t></r>\n");
}

TEST(OpcXml, CopiesAndEditsAReadPartAsTheToolkitDoes)
{
    // A template's part as read: every kind of node the parser makes, white space kept.
    const char* text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<styleSheet xmlns=\"urn:s\" a=\"1\" b=\"x &amp; &quot;y&quot;\">\n"
                       "  <!-- made by hand --><?app some data?>\n"
                       "  <fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>\n"
                       "  <cellXfs>text &lt; <![CDATA[raw <b> & ]]></cellXfs>\n"
                       "</styleSheet>";
    wxMemoryInputStream in(text, strlen(text));
    wxXmlDocument theirs;
    ASSERT_TRUE(theirs.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
    XmlDocument ours;
    ours.SetRoot(ours.Copy(*theirs.GetRoot()));
    EXPECT_EQ(kxopc::Serialize(ours), SavedByToolkit(theirs));

    // The same edits on both: the last attribute and the last child replaced (what is added
    // next goes after what is left), children inserted first, in the middle and before none.
    wxXmlNode* theirRoot = theirs.GetRoot();
    XmlNode* ourRoot = ours.GetRoot();
    theirRoot->DeleteAttribute("b");
    theirRoot->AddAttribute("c", "3");
    ourRoot->DeleteAttribute("b");
    ourRoot->AddAttribute("c", "3");
    wxXmlNode* theirLast = LastChild(theirRoot);
    theirRoot->RemoveChild(theirLast);
    delete theirLast;
    ToolkitElement(theirRoot, "added");
    XmlNode* ourLast = LastChild(ourRoot);
    EXPECT_TRUE(ourRoot->RemoveChild(ourLast));
    EXPECT_FALSE(ourRoot->RemoveChild(ourLast));
    kxopc::Element(ourRoot, "added");
    for (const auto& [name, at] : {std::pair{"first", 0}, {"middle", 2}, {"last", 99}}) {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        if (wxXmlNode* before = Child(theirRoot, at))
            theirRoot->InsertChild(node, before);
        else
            theirRoot->AddChild(node);
        ourRoot->InsertChild(ours.NewElement(name), Child(ourRoot, at));
    }
    ToolkitElement(theirRoot, "end");
    kxopc::Element(ourRoot, "end");
    EXPECT_EQ(std::string(ourRoot->GetAttribute("a")), "1");
    EXPECT_EQ(std::string(ourRoot->GetAttribute("b", "none")), "none");
    EXPECT_EQ(kxopc::Serialize(ours), SavedByToolkit(theirs));
}

TEST(OpcXml, LeavesOutWhatAPartCannotCarry)
{
    XmlDocument doc;
    doc.SetRoot(doc.NewElement("r"));
    const wxString text = wxString("a\x01") + wxUniChar(0xFFFE) + "b\tc";
    kxopc::TextElement(doc.GetRoot(), "t", text);
    wxString value("v");
    value += wxUniChar(0xD800); // half of a surrogate pair: no character at all
    value += wxString("\0w", 2);
    doc.GetRoot()->AddAttribute("v", value);
    EXPECT_EQ(kxopc::Serialize(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"vw\"><t>ab\tc</t></r>\n");
}

TEST(OpcXml, AStreamWritesWhatItsTreeWouldHold)
{
    // The same calls on a tree and on a stream: escapes, what XML cannot carry, empty elements
    // and elements given empty text, and elements closed by opening a sibling of an ancestor.
    wxString halfPair("h");
    halfPair += wxUniChar(0xD800);
    const wxString values[] = {"plain",
                               "",
                               "a<b>c&d \"q\"",
                               "tab\there, line\nand return\r\nend",
                               wxString::FromUTF8("caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80"),
                               wxString("x\x01") + wxUniChar(0xFFFE) + "y",
                               halfPair + wxString("\0z", 2)};
    XmlDocument tree;
    XmlNode* treeRoot = tree.NewElement("r:root");
    treeRoot->AddAttribute("xmlns:r", "urn:r");
    tree.SetRoot(treeRoot);
    kxopc::XmlStream stream;
    const kxopc::XmlStream::Node streamRoot = stream.Root("r:root");
    streamRoot.AddAttribute("xmlns:r", "urn:r");
    for (const wxString& v : values) {
        XmlNode* group = kxopc::Element(treeRoot, "r:g", {{"v", v}, {"u", std::string("<&>")}});
        kxopc::TextElement(group, "r:t", v);
        kxopc::Element(kxopc::Element(group, "r:deep"), "r:deeper", {{"w", v}});
        kxopc::TextElement(group, "r:u", std::string("a<b"));
        kxopc::Element(group, "r:empty");
        const auto streamGroup = kxopc::Element(streamRoot, "r:g", {{"v", v}, {"u", std::string("<&>")}});
        kxopc::TextElement(streamGroup, "r:t", v);
        kxopc::Element(kxopc::Element(streamGroup, "r:deep"), "r:deeper", {{"w", v}});
        kxopc::TextElement(streamGroup, "r:u", std::string("a<b"));
        kxopc::Element(streamGroup, "r:empty");
    }
    // Part of a string, whose text begins and ends inside it.
    const wxString long_ = "ab<c\x02" + values[4] + "d&e";
    kxopc::TextElement(treeRoot, "r:part", long_.Mid(2, long_.length() - 4));
    const auto part = kxopc::Element(streamRoot, "r:part");
    stream.Text(part, long_, 2, long_.length() - 2);
    kxopc::TextElement(treeRoot, "r:none", wxString());
    kxopc::TextElement(streamRoot, "r:none", wxString());
    EXPECT_EQ(stream.Finish(), kxopc::Serialize(tree));
}

} // namespace
