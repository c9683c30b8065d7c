// The XML of the parts a package writer puts together: a tree held as UTF-8 in a few blocks of
// memory its document owns, written out in one pass. The toolkit's XML classes keep every name
// and value as a wide string of its own, converted through the C library's character set on
// the way in and out, and allocate and free each node, attribute and string apart: that took
// most of a long document's save. Packages are still read with those classes.
// The text written is what wxXmlDocument::Save writes without indentation, byte for byte, with
// the declaration of version 1.0 in UTF-8; what is no character at all (NUL, half of a
// surrogate pair) is left out, which the toolkit's writer wrote raw or stopped at. A document
// and its nodes are used on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace kxopc {

// A name, a value or text handed to the tree, which copies it: UTF-8 as it is, the toolkit's
// strings converted. It only refers to what it is made from, so it lives as a parameter.
class XmlText
{
public:
    XmlText(const char* s) : m_utf8(s) {}
    XmlText(std::string_view s) : m_utf8(s) {}
    XmlText(const std::string& s) : m_utf8(s) {}
    XmlText(const wxString& s) : m_wide(&s) {}

    const wxString* Wide() const { return m_wide; }
    std::string_view Utf8() const { return m_utf8; }

private:
    std::string_view m_utf8;
    const wxString* m_wide = nullptr;
};

class XmlDocument;

// A node of an XmlDocument, which owns it: made by the document, freed with it.
class XmlNode
{
public:
    enum class Kind : std::uint8_t
    {
        Element,
        Text,
        CData,
        Comment,
        Instruction
    };

    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    Kind GetKind() const { return m_kind; }
    bool IsElement() const { return m_kind == Kind::Element; }
    // An element's name; empty for the other kinds.
    std::string_view GetName() const { return IsElement() ? Text() : std::string_view(); }
    // The text of the other kinds (an instruction's target and content); empty for an element.
    std::string_view GetContent() const { return IsElement() ? std::string_view() : Text(); }
    XmlDocument& GetDocument() const { return m_doc; }

    // Attributes in the order added.
    void AddAttribute(XmlText name, XmlText value);
    bool HasAttribute(std::string_view name) const;
    // The value, or fallback when the element has none of the name.
    std::string_view GetAttribute(std::string_view name, std::string_view fallback = {}) const;
    void DeleteAttribute(std::string_view name);

    XmlNode* GetChildren() const { return m_children; }
    XmlNode* GetNext() const { return m_next; }
    // child is a node of the same document outside the tree (new, or removed from it).
    void AddChild(XmlNode* child);
    // Before the child given, or last when before is none of this element's children.
    void InsertChild(XmlNode* child, const XmlNode* before);
    // Takes the child out of the tree; it stays the document's. False when it is not one.
    bool RemoveChild(XmlNode* child);

    // The node and what it holds as XML text, measured first and then written in place:
    // appending piece by piece cost more than the text itself. Write returns the end.
    size_t Size() const;
    char* Write(char* out) const;

private:
    friend class XmlDocument;
    // Kept small, as a long document's tree has tens of thousands of them.
    struct Attribute
    {
        const char* name;
        const char* value;
        std::uint32_t nameSize, valueSize;
        Attribute* next;
        std::string_view Name() const { return {name, nameSize}; }
        std::string_view Value() const { return {value, valueSize}; }
    };

    XmlNode(XmlDocument& doc, Kind kind, std::string_view text)
        : m_doc(doc), m_text(text.data()), m_size(std::uint32_t(text.size())), m_kind(kind)
    {
    }
    std::string_view Text() const { return {m_text, m_size}; }

    XmlDocument& m_doc;
    const char* m_text;
    std::uint32_t m_size;
    Kind m_kind;
    Attribute* m_attributes = nullptr;
    Attribute* m_lastAttribute = nullptr;
    XmlNode* m_children = nullptr;
    XmlNode* m_lastChild = nullptr;
    XmlNode* m_next = nullptr;
};

class XmlDocument
{
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    XmlNode* NewElement(XmlText name) { return NewNode(XmlNode::Kind::Element, name); }
    // text: an element's name, or the content of the other kinds; the text of a Text node
    // loses the characters XML cannot carry, as TextElement says.
    XmlNode* NewNode(XmlNode::Kind kind, XmlText text);
    // A copy of a node read with the toolkit's XML classes, outside the tree.
    XmlNode* Copy(const wxXmlNode& node);

    XmlNode* GetRoot() const { return m_root; }
    void SetRoot(XmlNode* root) { m_root = root; }

private:
    friend class XmlNode;
    std::string_view Store(XmlText text, bool xmlCharactersOnly = false);
    // align is a power of two.
    void* Allocate(std::size_t size, std::size_t align)
    {
        const std::size_t pad = std::size_t(-reinterpret_cast<std::uintptr_t>(m_free)) & (align - 1);
        if (pad + size > m_left)
            return AllocateBlock(size, align);
        std::byte* at = m_free + pad;
        m_free = at + size;
        m_left -= pad + size;
        return at;
    }
    void* AllocateBlock(std::size_t size, std::size_t align);

    // The nodes, attributes and strings, in blocks freed with the document.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_free = nullptr;
    std::size_t m_left = 0;
    std::string m_scratch;
    XmlNode* m_root = nullptr;
};

// A part's XML written as it is made, for a part too large to hold as a tree first (a long
// document's body): the text Serialize writes for the tree the same calls would build. An
// element is opened under one still open, which closes whatever was opened under that since;
// attributes go on an element before anything is put inside it, and nothing goes into one
// that has closed (debug builds stop there). Used on one thread at a time.
class XmlStream
{
public:
    // An open element, or none. Valid until the element closes; copied freely.
    class Node
    {
    public:
        Node() = default;
        explicit operator bool() const { return m_stream != nullptr; }
        // Before the element holds anything.
        void AddAttribute(XmlText name, XmlText value) const;
        XmlStream& Stream() const { return *m_stream; }

    private:
        friend class XmlStream;
        Node(XmlStream* stream, std::uint32_t depth, std::uint32_t serial)
            : m_stream(stream), m_depth(depth), m_serial(serial)
        {
        }
        XmlStream* m_stream = nullptr;
        std::uint32_t m_depth = 0, m_serial = 0;
    };

    // Starts with the declaration.
    XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Room for the text to come, so that it is not copied as it grows: memory that is only
    // reserved is not touched, so a guess on the large side costs little.
    void Reserve(size_t bytes);
    Node Root(XmlText name);
    Node Open(Node parent, XmlText name);
    // Text inside the element, with what XML cannot carry left out (as TextElement does);
    // an element given text, even none, is not written empty.
    void Text(Node parent, XmlText text);
    // The characters [from, to) of text, the same way.
    void Text(Node parent, const wxString& text, size_t from, size_t to);
    // Closes every element and returns the part's text; the stream is spent.
    std::string Finish();

private:
    struct Opened
    {
        size_t nameAt, nameSize; // in the text written
        std::uint32_t serial;
    };
    void CloseTo(Node parent);
    void CloseTop();
    void EndStartTag()
    {
        if (m_startTag) {
            m_out += '>';
            m_startTag = false;
        }
    }
    void Put(XmlText text, bool escape, bool attribute, bool xmlCharactersOnly);

    std::string m_out;
    std::vector<Opened> m_open;
    std::uint32_t m_serial = 0;
    bool m_startTag = false; // the innermost open element takes attributes still
};

XmlStream::Node Element(XmlStream::Node parent, XmlText name);
XmlStream::Node Element(XmlStream::Node parent, XmlText name,
                        std::initializer_list<std::pair<const char*, XmlText>> attrs);
XmlStream::Node TextElement(XmlStream::Node parent, XmlText name, XmlText text);

// Appends the character c (no half of a surrogate pair, nothing beyond Unicode) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

XmlNode* Element(XmlNode* parent, XmlText name);
XmlNode* Element(XmlNode* parent, XmlText name, std::initializer_list<std::pair<const char*, XmlText>> attrs);
// An element holding text. The characters XML cannot carry are removed from the toolkit's
// strings; UTF-8 is taken to be the writer's own text, which carries none.
XmlNode* TextElement(XmlNode* parent, XmlText name, XmlText text);
// The part's text: the XML declaration, then the root element.
std::string Serialize(const XmlDocument& doc);
// A number in the form the files use, whatever the locale: shortest round-trip text.
wxString Number(double v);
// Text with the characters XML cannot carry removed.
wxString XmlSafeText(const wxString& text);

} // namespace kxopc
