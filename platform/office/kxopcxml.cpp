/*
 * Makes the XML text of package parts in two ways that share one set of escapes. A tree of XmlNode
 * lives in memory blocks held by its XmlDocument, and Serialize measures it with Size before Write
 * fills a string of just that length. XmlStream appends straight to one string, so its calls must
 * come in document order: naming an outer element as parent closes everything open below it.
 * Toolkit strings are turned into UTF-8 on the way in, where characters that the filter refuses
 * are dropped, while text given as UTF-8 is taken as it stands.
 */
#include "platform/office/kxopcxml.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <new>

#include <wx/xml/xml.h>

namespace kxopc {

namespace {

// What a part can hold of the toolkit's strings: no NUL, no half of a surrogate pair.
bool IsCharacter(char32_t c)
{
    return c != 0 && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF;
}

bool IsXmlCharacter(char32_t c)
{
    // XML 1.0 has no way to write the other control characters, not even as a character reference,
    // so they have to be left out rather than escaped.
    return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xFFFE && c != 0xFFFF && IsCharacter(c);
}

// Calls f with each character of s from index from up to to, until it returns false; false
// then.
template <class F>
bool EachCharacter(const wxString& s, size_t from, size_t to, F f)
{
#if wxUSE_UNICODE_WCHAR
    // The string's own wide characters, without an iterator decoding each.
    for (const wchar_t *c = s.wx_str() + from, *end = s.wx_str() + to; c != end; ++c)
        if (!f(char32_t(*c)))
            return false;
#else
    for (auto c = s.begin() + from, end = s.begin() + to; c != end; ++c)
        if (!f(char32_t((*c).GetValue())))
            return false;
#endif
    // An empty range never calls f and counts as run through.
    return true;
}

template <class F>
bool EachCharacter(const wxString& s, F f)
{
    return EachCharacter(s, 0, s.length(), f);
}

template <class Keep>
void AppendIf(std::string& out, const wxString& s, Keep keep)
{
    EachCharacter(s, [&](char32_t c) {
        // Printable ASCII is taken without asking keep, so a filter only decides on control
        // characters and on 0x80 and above.
        if (c >= 0x20 && c < 0x80)
            out += char(c);
        else if (keep(c))
            AppendUtf8(out, c);
        // Goes on after a refused character; returning false would cut off the rest of the string.
        return true;
    });
}

// The escapes of the toolkit's writer: '"' and the white space that attribute value
// normalisation would fold only in attributes.
const char* Escape(char c, bool attribute)
{
    // Null means the character is written as it is. A carriage return is escaped everywhere, since
    // an XML parser turns a raw one into a line feed.
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '\r': return "&#xD;";
    case '"': return attribute ? "&quot;" : nullptr;
    case '\t': return attribute ? "&#x9;" : nullptr;
    case '\n': return attribute ? "&#xA;" : nullptr;
    default: return nullptr;
    }
}

size_t EscapedSize(std::string_view text, bool attribute)
{
    // Each escape takes the place of one byte and adds its length less one: "a<b" is 3 bytes plus
    // 3, so 6. PutEscaped must write exactly this many, as buffers are sized by it.
    size_t size = text.size();
    for (const char c : text)
        if (const char* escape = Escape(c, attribute))
            size += std::char_traits<char>::length(escape) - 1;
    return size;
}

char* Put(char* out, std::string_view text)
{
    // Returns the position after the text, so calls can be nested to write pieces in a row. The
    // caller provides the room; there is no check and no closing NUL.
    return std::copy(text.begin(), text.end(), out);
}

char* PutEscaped(char* out, std::string_view text, bool attribute)
{
    // Start of the run not yet copied. Runs without escapes are copied in one go, and bytes of
    // multi-byte characters never match an escape, as those are all ASCII.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (const char* escape = Escape(text[i], attribute)) {
            out = Put(out, text.substr(plain, i - plain));
            out = Put(out, escape);
            plain = i + 1;
        }
    return Put(out, text.substr(plain));
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    // An offset, as resize may move the string. For the same reason text must not be a view into
    // out.
    const size_t at = out.size();
    out.resize(at + EscapedSize(text, attribute));
    PutEscaped(out.data() + at, text, attribute);
}

// One character of the toolkit's strings as the tree stores and writes it: what keep
// refuses left out, then escaped.
template <class Keep>
void AppendCharacter(std::string& out, char32_t c, bool escape, bool attribute, Keep keep)
{
    // Only what is not printable ASCII goes through keep. Characters from 0x80 up never need an
    // escape, so they are written at once.
    if (c >= 0x80 || c < 0x20) {
        if (!keep(c))
            return;
        if (c >= 0x80) {
            AppendUtf8(out, c);
            return;
        }
    }
    // c is below 0x80 here, so the cast to char loses nothing.
    if (const char* e = escape ? Escape(char(c), attribute) : nullptr)
        out += e;
    else
        out += char(c);
}

// The characters [from, to) of s, each as AppendCharacter writes it.
template <class Keep>
void AppendWide(std::string& out, const wxString& s, size_t from, size_t to, bool escape, bool attribute, Keep keep)
{
#if wxUSE_UNICODE_WCHAR
    // Most is printable ASCII needing no escape, copied in one pass over room made at once.
    const wchar_t* c = s.wx_str() + from;
    const wchar_t* const end = s.wx_str() + to;
    const size_t at = out.size();
    // One byte for each character is right as long as the fast loop runs; it writes nothing
    // longer.
    out.resize(at + size_t(end - c));
    char* o = out.data() + at;
    for (; c != end; ++c, ++o) {
        const wchar_t w = *c;
        // Stops at the first character that may need more than a plain copy, including tabs and
        // line feeds.
        if (w < 0x20 || w >= 0x80 || (escape && (w == '<' || w == '>' || w == '&' || (attribute && w == '"'))))
            break;
        *o = char(w);
    }
    // Cut back to what was copied before the rest is appended: for "ab<c" the string grows by 4,
    // the loop stops after 2, and the last 2 characters go through AppendCharacter.
    out.resize(size_t(o - out.data()));
    for (; c != end; ++c)
        AppendCharacter(out, char32_t(*c), escape, attribute, keep);
#else
    EachCharacter(s, from, to, [&](char32_t c) {
        AppendCharacter(out, c, escape, attribute, keep);
        return true;
    });
#endif
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    // Takes c as a valid code point and does not check it; the callers here ask their filter
    // first.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // 0x20AC, the euro sign, gives 0xE2, 0x82, 0xAC: its top 4 bits, then twice 6 bits.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void XmlNode::AddAttribute(XmlText name, XmlText value)
{
    // Both are copied into the document, so the caller's strings may go away after the call.
    const std::string_view n = m_doc.Store(name), v = m_doc.Store(value);
    // Built in the document's memory and released with it, never deleted singly. A name already
    // present is not looked for: a second one would be written too, while GetAttribute returns the
    // first.
    auto* a = new (m_doc.Allocate(sizeof(Attribute), alignof(Attribute)))
        Attribute{n.data(), v.data(), std::uint32_t(n.size()), std::uint32_t(v.size()), nullptr};
    (m_lastAttribute ? m_lastAttribute->next : m_attributes) = a;
    m_lastAttribute = a;
}

bool XmlNode::HasAttribute(std::string_view name) const
{
    for (const Attribute* a = m_attributes; a; a = a->next)
        if (a->Name() == name)
            return true;
    return false;
}

std::string_view XmlNode::GetAttribute(std::string_view name, std::string_view fallback) const
{
    for (const Attribute* a = m_attributes; a; a = a->next)
        if (a->Name() == name)
            return a->Value();
    // Reached only when the attribute is absent; one that is present with an empty value returns
    // that empty value.
    return fallback;
}

void XmlNode::DeleteAttribute(std::string_view name)
{
    Attribute* previous = nullptr;
    for (Attribute* a = m_attributes; a; previous = a, a = a->next)
        if (a->Name() == name) {
            (previous ? previous->next : m_attributes) = a->next;
            // Without this step the next AddAttribute would hang its attribute on the one just
            // taken out, and it would never be written.
            if (m_lastAttribute == a)
                m_lastAttribute = previous;
            return;
        }
}

void XmlNode::AddChild(XmlNode* child)
{
    // The child must not be in another list at this time, since clearing its link would cut off
    // the siblings after it.
    child->m_next = nullptr;
    (m_lastChild ? m_lastChild->m_next : m_children) = child;
    m_lastChild = child;
}

void XmlNode::InsertChild(XmlNode* child, const XmlNode* before)
{
    XmlNode* previous = nullptr;
    for (XmlNode* c = m_children; c; previous = c, c = c->m_next)
        if (c == before) {
            // The last child stays the same, as the new one always has a sibling after it.
            child->m_next = c;
            (previous ? previous->m_next : m_children) = child;
            return;
        }
    // Also the way for a null before, or one that is no child of this node.
    AddChild(child);
}

bool XmlNode::RemoveChild(XmlNode* child)
{
    XmlNode* previous = nullptr;
    for (XmlNode* c = m_children; c; previous = c, c = c->m_next)
        if (c == child) {
            (previous ? previous->m_next : m_children) = c->m_next;
            if (m_lastChild == c)
                m_lastChild = previous;
            // The node keeps its memory and its own children, and with the link cleared it can be
            // added elsewhere.
            c->m_next = nullptr;
            return true;
        }
    return false;
}

size_t XmlNode::Size() const
{
    switch (m_kind) {
    case Kind::Text: return EscapedSize(Text(), false);
    // The added numbers here and below are the delimiters that Write puts around the text: 9 + 3
    // for CDATA, 4 + 3 for a comment, 2 + 2 for an instruction.
    case Kind::CData: return 12 + m_size;
    case Kind::Comment: return 7 + m_size;
    case Kind::Instruction: return 4 + m_size;
    case Kind::Element: break;
    }
    size_t size = 1 + m_size;
    // The 4 are the space, the equals sign and two quotes. An element a with the attribute b="c"
    // and no children takes 2 + 6 + 2 = 10 bytes.
    for (const Attribute* a = m_attributes; a; a = a->next)
        size += 4 + a->nameSize + EscapedSize(a->Value(), true);
    if (!m_children)
        return size + 2;
    // The closing ">" of the start tag, "</", the name again and the final ">".
    size += 4 + m_size;
    for (const XmlNode* c = m_children; c; c = c->m_next)
        size += c->Size();
    return size;
}

char* XmlNode::Write(char* out) const
{
    // Must put out exactly the bytes that Size counts, because the buffer is made to that size and
    // not checked here. A change to one needs the same change in the other.
    switch (m_kind) {
    case Kind::Text: return PutEscaped(out, Text(), false);
    case Kind::CData: return Put(Put(Put(out, "<![CDATA["), Text()), "]]>");
    case Kind::Comment: return Put(Put(Put(out, "<!--"), Text()), "-->");
    case Kind::Instruction: return Put(Put(Put(out, "<?"), Text()), "?>");
    case Kind::Element: break;
    }
    *out++ = '<';
    out = Put(out, Text());
    for (const Attribute* a = m_attributes; a; a = a->next) {
        *out++ = ' ';
        out = Put(out, a->Name());
        out = Put(out, "=\"");
        out = PutEscaped(out, a->Value(), true);
        *out++ = '"';
    }
    if (!m_children)
        return Put(out, "/>");
    *out++ = '>';
    // Each child returns where it ended, which is where the next begins. The recursion goes as
    // deep as the tree.
    for (const XmlNode* c = m_children; c; c = c->m_next)
        out = c->Write(out);
    out = Put(out, "</");
    out = Put(out, Text());
    *out++ = '>';
    return out;
}

void* XmlDocument::AllocateBlock(std::size_t size, std::size_t align)
{
    // Blocks grow with the document, so a long one takes few; one larger than a block is a
    // block of its own.
    const std::size_t grown = (std::size_t(64) << 10) << std::min<std::size_t>(m_blocks.size(), 6);
    // Blocks start at 64 KB and double up to 4 MB from the seventh on. Adding align leaves room to
    // move the start up to the alignment, so the request fits the new block.
    const std::size_t block = std::max(size + align, grown);
    m_blocks.emplace_back(new std::byte[block]);
    // What was left of the previous block is not used any more; what lies in it stays valid, as
    // blocks are never moved.
    m_free = m_blocks.back().get();
    m_left = block;
    return Allocate(size, align);
}

std::string_view XmlDocument::Store(XmlText text, bool xmlCharactersOnly)
{
    if (!text.Wide()) {
        const std::string_view utf8 = text.Utf8();
        // An empty text takes no memory.
        if (utf8.empty())
            return {};
        auto* copy = static_cast<char*>(Allocate(utf8.size(), 1));
        std::copy(utf8.begin(), utf8.end(), copy);
        return {copy, utf8.size()};
    }
    // Most are printable ASCII, copied straight in; the others are converted in the scratch
    // string first, so that the document's memory is taken in the size needed.
    const wxString& wide = *text.Wide();
    if (wide.empty())
        return {};
    auto* copy = static_cast<char*>(Allocate(wide.length(), 1));
    char* at = copy;
    // Copies while it checks and stops at the first character outside printable ASCII, in which
    // case the bytes copied so far are not used.
    const bool ascii = EachCharacter(wide, [&at](char32_t c) {
        if (c < 0x20 || c >= 0x80)
            return false;
        *at++ = char(c);
        return true;
    });
    if (ascii)
        return {copy, wide.length()};
    m_scratch.clear();
    AppendIf(m_scratch, wide, xmlCharactersOnly ? IsXmlCharacter : IsCharacter);
    // The scratch string is UTF-8 now, so this call takes the first branch and copies it. The
    // string keeps its capacity for the next text.
    return Store(std::string_view(m_scratch));
}

XmlNode* XmlDocument::NewNode(XmlNode::Kind kind, XmlText text)
{
    const std::string_view stored = Store(text, kind == XmlNode::Kind::Text);
    // The node is not yet part of the tree: AddChild, InsertChild or SetRoot has to link it. It is
    // released with the document and must not be deleted.
    return new (Allocate(sizeof(XmlNode), alignof(XmlNode))) XmlNode(*this, kind, stored);
}

XmlNode* XmlDocument::Copy(const wxXmlNode& node)
{
    XmlNode::Kind kind = XmlNode::Kind::Element;
    switch (node.GetType()) {
    case wxXML_ELEMENT_NODE: break;
    case wxXML_TEXT_NODE: kind = XmlNode::Kind::Text; break;
    case wxXML_CDATA_SECTION_NODE: kind = XmlNode::Kind::CData; break;
    case wxXML_COMMENT_NODE: kind = XmlNode::Kind::Comment; break;
    case wxXML_PI_NODE: kind = XmlNode::Kind::Instruction; break;
    default: return nullptr; // the parser makes no other kind
    }
    // An instruction has its target and content apart in the toolkit's tree but one text here, so
    // they are joined with a space.
    XmlNode* copy = kind == XmlNode::Kind::Element       ? NewNode(kind, node.GetName())
                    : kind == XmlNode::Kind::Instruction ? NewNode(kind, node.GetName() + " " + node.GetContent())
                                                         : NewNode(kind, node.GetContent());
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        copy->AddAttribute(a->GetName(), a->GetValue());
    // A node of a kind not copied is passed over together with all below it.
    for (const wxXmlNode* c = node.GetChildren(); c; c = c->GetNext())
        if (XmlNode* child = Copy(*c))
            copy->AddChild(child);
    return copy;
}

XmlStream::XmlStream() : m_out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
}

void XmlStream::Node::AddAttribute(XmlText name, XmlText value) const
{
    XmlStream& s = *m_stream;
    // Attributes can only go into a start tag that is still open, so they come before any child or
    // text. The serial tells this element from a later one at the same depth.
    assert(m_depth == s.m_open.size() && s.m_open.back().serial == m_serial && s.m_startTag);
    s.m_out += ' ';
    s.Put(name, false, true, false);
    s.m_out += "=\"";
    s.Put(value, true, true, false);
    s.m_out += '"';
}

XmlStream::Node XmlStream::Root(XmlText name)
{
    assert(m_open.empty());
    // The empty Node has no stream to close down to, so Open skips that step.
    return Open(Node(), name);
}

XmlStream::Node XmlStream::Open(Node parent, XmlText name)
{
    // Closes earlier children of parent that are still open, so that the new element becomes its
    // next child.
    if (parent)
        CloseTo(parent);
    EndStartTag();
    m_out += '<';
    const size_t at = m_out.size();
    Put(name, false, false, false);
    // The place of the name in the output is noted so that CloseTop can repeat it in the end tag
    // without a copy.
    m_open.push_back({at, m_out.size() - at, ++m_serial});
    m_startTag = true;
    return Node(this, std::uint32_t(m_open.size()), m_serial);
}

void XmlStream::Reserve(size_t bytes)
{
    m_out.reserve(bytes);
}

void XmlStream::Text(Node parent, XmlText text)
{
    // Closing first puts the text after the last child of parent instead of inside it.
    CloseTo(parent);
    EndStartTag();
    Put(text, true, false, true);
}

void XmlStream::Text(Node parent, const wxString& text, size_t from, size_t to)
{
    CloseTo(parent);
    EndStartTag();
    // Writes part of a string straight from its characters, without making a substring first.
    AppendWide(m_out, text, from, to, true, false, IsXmlCharacter);
}

std::string XmlStream::Finish()
{
    while (!m_open.empty())
        CloseTop();
    m_out += '\n';
    // m_out is a member and would be copied without the move. The stream has given its text away
    // and is not for use afterwards.
    return std::move(m_out);
}

void XmlStream::CloseTo(Node parent)
{
    // An element closed already is a fault of the caller's order, not of the text.
    assert(parent.m_stream == this && parent.m_depth >= 1 && parent.m_depth <= m_open.size() &&
           m_open[parent.m_depth - 1].serial == parent.m_serial);
    // Leaves parent itself open: with 3 elements open and a parent at depth 1, two are closed.
    while (m_open.size() > parent.m_depth)
        CloseTop();
}

void XmlStream::CloseTop()
{
    // A copy, as pop_back ends the stored one.
    const Opened top = m_open.back();
    m_open.pop_back();
    // The start tag is still open, so the element has neither text nor children and can end in the
    // short form.
    if (m_startTag) {
        m_out += "/>";
        m_startTag = false;
    } else {
        // The name as its start tag has it; appending may move the text, so not by pointer.
        m_out.reserve(m_out.size() + top.nameSize + 3);
        m_out += "</";
        m_out.append(m_out, top.nameAt, top.nameSize);
        m_out += '>';
    }
}

void XmlStream::Put(XmlText text, bool escape, bool attribute, bool xmlCharactersOnly)
{
    if (!text.Wide()) {
        if (escape)
            AppendEscaped(m_out, text.Utf8(), attribute);
        else
            m_out += text.Utf8();
        return;
    }
    const wxString& wide = *text.Wide();
    if (xmlCharactersOnly)
        AppendWide(m_out, wide, 0, wide.length(), escape, attribute, IsXmlCharacter);
    else
        AppendWide(m_out, wide, 0, wide.length(), escape, attribute, IsCharacter);
}

XmlStream::Node Element(XmlStream::Node parent, XmlText name)
{
    return parent.Stream().Open(parent, name);
}

XmlStream::Node Element(XmlStream::Node parent, XmlText name,
                        std::initializer_list<std::pair<const char*, XmlText>> attrs)
{
    // The attributes follow at once, while the start tag still takes them.
    const XmlStream::Node node = Element(parent, name);
    for (const auto& [key, value] : attrs)
        node.AddAttribute(key, value);
    return node;
}

XmlStream::Node TextElement(XmlStream::Node parent, XmlText name, XmlText text)
{
    const XmlStream::Node node = Element(parent, name);
    node.Stream().Text(node, text);
    return node;
}

XmlNode* Element(XmlNode* parent, XmlText name)
{
    XmlNode* node = parent->GetDocument().NewElement(name);
    parent->AddChild(node);
    return node;
}

XmlNode* Element(XmlNode* parent, XmlText name, std::initializer_list<std::pair<const char*, XmlText>> attrs)
{
    XmlNode* node = Element(parent, name);
    for (const auto& [key, value] : attrs)
        node->AddAttribute(key, value);
    return node;
}

XmlNode* TextElement(XmlNode* parent, XmlText name, XmlText text)
{
    XmlNode* node = Element(parent, name);
    // Made as a Text node, so Store drops the characters XML cannot hold; escaping waits until
    // Write.
    node->AddChild(parent->GetDocument().NewNode(XmlNode::Kind::Text, text));
    return node;
}

std::string Serialize(const XmlDocument& doc)
{
    static constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const XmlNode* root = doc.GetRoot();
    // Filled with the line feed the text ends with.
    std::string out(declaration.size() + (root ? root->Size() : 0) + 1, '\n');
    // The string has its full length from the start, so nothing grows while the tree is written,
    // and the last byte stays the line feed it was filled with. Without a root only the
    // declaration and that line feed remain.
    char* at = Put(out.data(), declaration);
    if (root)
        root->Write(at);
    return out;
}

wxString Number(double v)
{
    char buf[64];
    // Gives the shortest digits that read back as the same double, with a point whatever the
    // locale: 0.1 gives "0.1". No NUL is written, so the length is passed on.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return wxString::FromAscii(buf, res.ptr - buf);
}

wxString XmlSafeText(const wxString& text)
{
    // Only filters; "<" and the like stay as they are, since escaping is done on writing.
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        if (IsXmlCharacter(c.GetValue()))
            out += c;
    return out;
}

} // namespace kxopc
