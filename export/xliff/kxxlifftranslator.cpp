#include "export/xliff/kxxlifftranslator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <expat.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/regex.h>
#include <wx/sstream.h>

#include "common/kxproduct.h"
#include "core/kxlanguage.h"
#include "core/kxvaluetext.h"
#include "core/kxversion.h"
#include "export/xliff/kxxliffmarkup.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojecttexts.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"

namespace {

// Element children only: a translation tool may leave comments or processing instructions.
class Elements
{
public:
    explicit Elements(const wxXmlNode* parent) : m_first(parent ? Skip(parent->GetChildren()) : nullptr) {}

    struct Iterator
    {
        const wxXmlNode* node;
        const wxXmlNode* operator*() const { return node; }
        Iterator& operator++()
        {
            node = Skip(node->GetNext());
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node != other.node; }
    };
    Iterator begin() const { return {m_first}; }
    Iterator end() const { return {nullptr}; }

    static const wxXmlNode* Skip(const wxXmlNode* node)
    {
        while (node && node->GetType() != wxXML_ELEMENT_NODE)
            node = node->GetNext();
        return node;
    }

private:
    const wxXmlNode* m_first;
};

// Names the readers look up in every group, made once: a narrow literal turned into a
// wxString each time goes through the locale's conversion.
const wxString kId = wxS("id"), kRestype = wxS("restype"), kGroup = wxS("group");

// The value of the attribute, or an empty text; looked at in place, since the toolkit hands
// out a copy of each value it finds.
const wxString& AttributeValue(const wxXmlNode* node, const wxString& name)
{
    static const wxString none;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == name)
            return a->GetValue();
    return none;
}

const wxString& Id(const wxXmlNode* node)
{
    return AttributeValue(node, kId);
}

const wxString& Restype(const wxXmlNode* node)
{
    return AttributeValue(node, kRestype);
}

wxString Decimal(int number)
{
    return kxFormatInteger(number);
}

// Appends a group made by the converter from an HTML text, when it gives any node; with
// always, an empty group too.
void AppendHtmlGroup(wxXmlNode& parent, const wxString& html, const wxString& id, const wxString& baseId,
                     const wxString& restype, bool tmx, bool always = false)
{
    auto nodes = kxConvertHtmlToXliff(html, baseId, tmx);
    // The file stays valid XLIFF 1.2; the import takes these from the project's text.
    kxTakeXhtmlAttributes(nodes);
    if (nodes.empty() && !always)
        return;
    std::unique_ptr<wxXmlNode> group = kxNewXliffGroup(id, "html", restype, wxString());
    for (auto& node : nodes)
        group->AddChild(node.release());
    parent.AddChild(group.release());
}

void AppendAccessibility(wxXmlNode& parent, const wxString& prefix, const wxString& name, const wxString& description)
{
    parent.AddChild(kxNewXliffUnitGroup(wxString(), "plaintext", "x-mw-acc-name", wxString(),
                                        kxMakeXliffId(prefix + "-acc-name"), name)
                        .release());
    parent.AddChild(kxNewXliffUnitGroup(wxString(), "plaintext", "x-mw-acc-desc", wxString(),
                                        kxMakeXliffId(prefix + "-acc-desc"), description)
                        .release());
}

void CollectText(const wxXmlNode* node, wxString& text)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += child->GetContent();
        else if (child->GetType() == wxXML_ELEMENT_NODE)
            CollectText(child, text);
    }
}

int SlideIdOf(const CKXControl* control)
{
    while (control && !control->GetSlide() && control->GetParent())
        control = control->GetParent();
    return control && control->GetSlide() ? control->GetSlide()->GetId() : -1;
}

wxString CaptionGroupId(int slideId)
{
    return Decimal(slideId) + wxS("-C");
}

wxString CaptionNodeId(int slideId, int nodeId)
{
    return CaptionGroupId(slideId) + wxS('-') + Decimal(nodeId);
}

wxString EventId(const wxString& objectId, int index)
{
    return objectId + wxS("-evt-") + Decimal(index);
}

// A file's bytes as they come in: the caller's thread reads them in pieces while the parser's
// takes what is there, so that the parse does not wait for the whole read.
class ArrivingBytes
{
public:
    explicit ArrivingBytes(size_t size) : m_buffer(std::make_unique_for_overwrite<char[]>(size)), m_size(size) {}

    // Caller's side. Not filled first: each of the buffer's pages is touched once, by the read.
    bool ReadFrom(std::istream& in)
    {
        constexpr size_t kPiece = 256 * 1024;
        for (size_t at = 0; at < m_size;) {
            const size_t length = std::min(kPiece, m_size - at);
            if (!in.read(m_buffer.get() + at, std::streamsize(length))) {
                Abandon();
                return false;
            }
            at += length;
            m_arrived.store(at, std::memory_order_release);
            m_arrived.notify_one();
        }
        return true;
    }
    // What has not been read by now never comes.
    void Abandon()
    {
        if (m_arrived.load(std::memory_order_relaxed) != m_size) {
            m_arrived.store(kFailed, std::memory_order_release);
            m_arrived.notify_one();
        }
    }

    // Parser's side: waits until at least count bytes, or all there are, have come; how many
    // there are, or false when the rest never comes.
    bool Await(size_t count, size_t& arrived) const
    {
        count = std::min(count, m_size);
        for (;;) {
            arrived = m_arrived.load(std::memory_order_acquire);
            if (arrived == kFailed)
                return false;
            if (arrived >= count)
                return true;
            m_arrived.wait(arrived, std::memory_order_acquire);
        }
    }

    // All of them, once read whole.
    std::string_view Bytes() const { return {m_buffer.get(), m_size}; }
    size_t Size() const { return m_size; }

private:
    static constexpr size_t kFailed = SIZE_MAX;
    const std::unique_ptr<char[]> m_buffer;
    const size_t m_size;
    std::atomic<size_t> m_arrived{0};
};

// Hands the bytes to the parser a piece at a time as they come: given all at once, it copies
// them whole into a buffer of its own, a second copy of the file in fresh memory. Fails when
// the rest of the file never comes.
XML_Status ParseInPieces(XML_Parser parser, const ArrivingBytes& file)
{
    constexpr size_t kPiece = 64 * 1024;
    const char* const bytes = file.Bytes().data();
    for (size_t at = 0;;) {
        size_t arrived = 0;
        if (!file.Await(at + 1, arrived))
            return XML_STATUS_ERROR;
        const size_t length = std::min(kPiece, arrived - at);
        const bool last = at + length == file.Size();
        const XML_Status status = XML_Parse(parser, bytes + at, int(length), last ? XML_TRUE : XML_FALSE);
        if (status != XML_STATUS_OK || last)
            return status;
        at += length;
    }
}

wxString Escaped(const wxString& text, bool attribute)
{
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? wxString("&quot;") : wxString("\""); break;
        case '\t': out += attribute ? wxString("&#9;") : wxString("\t"); break;
        case '\n': out += attribute ? wxString("&#10;") : wxString("\n"); break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes node indented by depth steps of two blanks, except inside mixed content (a source
// or target with inline codes), where every blank belongs to the text.
void WriteNode(const wxXmlNode* node, int depth, bool indent, wxString& out)
{
    if (node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE) {
        out += Escaped(node->GetContent(), false);
        return;
    }
    if (node->GetType() != wxXML_ELEMENT_NODE)
        return;
    const wxString pad = indent ? "\n" + wxString(' ', size_t(depth) * 2) : wxString();
    out += pad + "<" + node->GetName();
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        out += " " + a->GetName() + "=\"" + Escaped(a->GetValue(), true) + "\"";
    if (!node->GetChildren()) {
        out += "/>";
        return;
    }
    out += ">";
    bool mixed = false;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        mixed = mixed || child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE;
    const bool indentChildren = indent && !mixed;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        WriteNode(child, depth + 1, indentChildren, out);
    out += (indentChildren ? pad : wxString()) + "</" + node->GetName() + ">";
}

bool SaveXliffDocument(const wxXmlDocument& doc, const wxString& path)
{
    wxString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    WriteNode(doc.GetRoot(), 0, true, text);
    text += "\n";
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::ofstream out(std::filesystem::path(path.utf8_string()), std::ios::binary | std::ios::trunc);
    return out && out.write(bytes.data(), std::streamsize(bytes.length())) && out.flush();
}

// The nodes and attributes of a loaded file, most of a million at 10,000 slides, come from
// large blocks: allocating each on its own took a fifth of the load, and their pages faulting
// in one by one a tenth. A block goes back when the last piece in it is deleted, by whoever
// deletes the tree, on any thread. One instance fills one block at a time and holds it until
// it takes the next or ends.
class NodeBlocks
{
public:
    NodeBlocks() = default;
    NodeBlocks(const NodeBlocks&) = delete;
    NodeBlocks& operator=(const NodeBlocks&) = delete;
    ~NodeBlocks()
    {
        if (m_block)
            Drop(m_block);
    }

    void* Allocate(size_t size)
    {
        size = Rounded(size);
        if (!m_block || m_used + size > kBlockSize) {
            if (m_block)
                Drop(m_block);
            m_block = NewBlock();
            m_used = kHeaderSize;
        }
        char* piece = reinterpret_cast<char*>(m_block) + m_used;
        m_used += size;
        m_block->holds.fetch_add(1, std::memory_order_relaxed);
        ASAN_UNPOISON_MEMORY_REGION(piece, size);
        return piece;
    }

    static void Free(void* piece, size_t size)
    {
        if (!piece)
            return;
        // A node used after its tree let it go is caught as if it had been freed alone.
        ASAN_POISON_MEMORY_REGION(piece, Rounded(size));
        Drop(reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(piece) & ~(kBlockSize - 1)));
    }

private:
    struct Header
    {
        std::atomic<size_t> holds{1};
    };
    static constexpr size_t kBlockSize = size_t(2) << 20, kAlign = alignof(std::max_align_t);
    static constexpr size_t kHeaderSize = (sizeof(Header) + kAlign - 1) & ~(kAlign - 1);
    static constexpr size_t Rounded(size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

    static Header* NewBlock()
    {
        // Aligned to its size, so that a piece finds its block.
        void* block = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!block)
            throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
        // Every page of it will be written: one call maps them all. Older kernels refuse the
        // advice and the pages fault in as they are reached.
        madvise(block, kBlockSize, MADV_POPULATE_WRITE);
#endif
        ASAN_POISON_MEMORY_REGION(block, kBlockSize);
        ASAN_UNPOISON_MEMORY_REGION(block, kHeaderSize);
        return new (block) Header;
    }

    static void Drop(Header* block)
    {
        if (block->holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        block->~Header();
        ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
        std::free(block);
    }

    Header* m_block = nullptr;
    size_t m_used = 0;
};

// A node or attribute in a block; the toolkit deletes either through its virtual destructor.
template <typename Base>
class InBlock final : public Base
{
public:
    using Base::Base;
    static void* operator new(size_t size, NodeBlocks& blocks) { return blocks.Allocate(size); }
    static void operator delete(void* piece, NodeBlocks&) { NodeBlocks::Free(piece, sizeof(InBlock)); }
    static void operator delete(void* piece, size_t size) { NodeBlocks::Free(piece, size); }
};
using BlockNode = InBlock<wxXmlNode>;
using BlockAttribute = InBlock<wxXmlAttribute>;

// The loader's two halves run on two threads: the parser's handlers on one sort out what
// becomes a node and copy its strings into records, and the caller's thread makes the nodes
// from them. The parser alone takes about as long as making the nodes, so each waits little
// for the other.
//
// A record is a run of words: its kind, its line, then by kind: an element's attribute count,
// name, and a name and a value per attribute; one string for text, CDATA and a comment; the
// target and the data of a processing instruction; nothing for an element's end. A string is
// its length in UTF-8 bytes, then the bytes, four to a word. No record spans two chunks.

enum class RecordKind : wchar_t { Element, End, Text, Cdata, Comment, Instruction };

struct RecordChunk
{
    static constexpr size_t kWords = size_t(64) << 10;

    std::unique_ptr<wchar_t[]> words = std::make_unique_for_overwrite<wchar_t[]>(kWords);
    size_t capacity = kWords, used = 0;
};

// Chunks go from the parser's thread to the tree's and back once read; a few go round, so their
// pages are fresh only once. Either side may stop the other: the tree's side by Cancel (the
// parser then ends at its next chunk), the parser's by Close.
class RecordPipe
{
public:
    // Without a thread for the parser, every chunk it fills waits here until it has finished.
    explicit RecordPipe(bool bounded) : m_limit(bounded ? 4 : SIZE_MAX) {}

    // Parser's side. A chunk to fill: one given back, a new one while fewer than the limit
    // exist, or null once the tree's side has given up.
    std::unique_ptr<RecordChunk> Empty()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_cancelled || !m_free.empty() || m_made < m_limit; });
        if (m_cancelled)
            return nullptr;
        if (m_free.empty()) {
            ++m_made;
            lock.unlock();
            return std::make_unique<RecordChunk>();
        }
        std::unique_ptr<RecordChunk> chunk = std::move(m_free.back());
        m_free.pop_back();
        chunk->used = 0;
        return chunk;
    }
    void Send(std::unique_ptr<RecordChunk> chunk)
    {
        {
            std::lock_guard lock(m_mutex);
            m_full.push_back(std::move(chunk));
        }
        m_changed.notify_one();
    }
    void Close(bool parsed, bool unknownEncoding)
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_parsed = parsed;
            m_unknownEncoding = unknownEncoding;
        }
        m_changed.notify_one();
    }

    // Tree's side. The next chunk in the parser's order; null once there are no more.
    std::unique_ptr<RecordChunk> Next()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_full.empty(); });
        if (m_full.empty())
            return nullptr;
        std::unique_ptr<RecordChunk> chunk = std::move(m_full.front());
        m_full.pop_front();
        return chunk;
    }
    void GiveBack(std::unique_ptr<RecordChunk> chunk)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(chunk));
        }
        m_changed.notify_one();
    }
    void Cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_one();
    }
    // Once Next gave null: whether the bytes were well-formed, and whether the parser did not
    // know their encoding.
    bool Parsed() const { return m_parsed; }
    bool UnknownEncoding() const { return m_unknownEncoding; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed; // each side waits only for the other
    std::deque<std::unique_ptr<RecordChunk>> m_full, m_free;
    size_t m_made = 0;
    const size_t m_limit;
    bool m_closed = false, m_cancelled = false, m_parsed = false, m_unknownEncoding = false;
};

// The parser's side: what the toolkit's loader makes a node of (a text node per run of
// character data, a CDATA node per section, comments and processing instructions inside the
// root, each with its line), as records.
//
// Only the indent between elements where no reader takes text is left out (directly in
// xliff, file, header, body and trans-unit, and in groups outside a rich text): a third of
// an export's nodes. Blanks anywhere in a rich text's group, a source, a target or an
// element the readers do not know stay, since there they may be part of the text.
class XliffRecordWriter
{
public:
    explicit XliffRecordWriter(RecordPipe& pipe) : m_pipe(pipe) {}

    // False when the bytes are not well-formed, declare a document type, never came whole or
    // the tree's side gave up; unknown tells an encoding the parser does not know itself.
    bool Parse(const ArrivingBytes& file, bool& unknown)
    {
        unknown = false;
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                             &XML_ParserFree);
        size_t arrived = 0;
        if (!parser || !file.Await(2, arrived))
            return false;
        m_parser = parser.get();
        m_bytes = file.Bytes();
        // In UTF-16 a byte of 10 or 13 need not be a line end; the parser counts those.
        m_countLines = m_bytes.size() < 2 || (m_bytes[0] != '\0' && m_bytes[1] != '\0' && m_bytes[0] != '\xFE' &&
                                              m_bytes[0] != '\xFF');
        XML_SetUserData(m_parser, this);
        XML_SetStartDoctypeDeclHandler(m_parser, &XliffRecordWriter::OnDoctype);
        XML_SetElementHandler(m_parser, &XliffRecordWriter::OnStart, &XliffRecordWriter::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &XliffRecordWriter::OnText);
        XML_SetCdataSectionHandler(m_parser, &XliffRecordWriter::OnCdataStart, &XliffRecordWriter::OnCdataEnd);
        XML_SetCommentHandler(m_parser, &XliffRecordWriter::OnComment);
        XML_SetProcessingInstructionHandler(m_parser, &XliffRecordWriter::OnInstruction);
        const bool parsed = ParseInPieces(m_parser, file) == XML_STATUS_OK;
        unknown = !parsed && XML_GetErrorCode(m_parser) == XML_ERROR_UNKNOWN_ENCODING;
        if (m_chunk && m_chunk->used && !m_stopped)
            m_pipe.Send(std::move(m_chunk));
        return parsed && !m_stopped && m_sawRoot;
    }

private:
    static XliffRecordWriter& Of(void* data) { return *static_cast<XliffRecordWriter*>(data); }

    // Room for a record of at most words words at the end of the chunk, or null when the tree's
    // side gave up.
    wchar_t* Room(size_t words)
    {
        if (m_stopped)
            return nullptr;
        if (!m_chunk || m_chunk->used + words > m_chunk->capacity) {
            if (m_chunk && m_chunk->used)
                m_pipe.Send(std::move(m_chunk));
            if (!m_chunk)
                m_chunk = m_pipe.Empty();
            if (!m_chunk) {
                m_stopped = true;
                XML_StopParser(m_parser, XML_FALSE);
                return nullptr;
            }
            if (words > m_chunk->capacity) { // one record larger than a chunk: a long text
                m_chunk->words = std::make_unique_for_overwrite<wchar_t[]>(words);
                m_chunk->capacity = words;
            }
        }
        return m_chunk->words.get() + m_chunk->used;
    }
    void Commit(const wchar_t* end) { m_chunk->used = size_t(end - m_chunk->words.get()); }

    // Words a string of length bytes takes.
    static size_t StringWords(size_t length) { return 1 + (length + 3) / 4; }
    static wchar_t* PutString(wchar_t* out, const char* bytes, size_t length)
    {
        *out++ = wchar_t(length);
        std::memcpy(out, bytes, length);
        return out + (length + 3) / 4;
    }

    // A record of a kind holding one or two strings.
    void PutStrings(RecordKind kind, int line, std::string_view first, std::string_view second = {}, bool two = false)
    {
        wchar_t* out = Room(2 + StringWords(first.size()) + StringWords(second.size()));
        if (!out)
            return;
        *out++ = wchar_t(kind);
        *out++ = wchar_t(line);
        out = PutString(out, first.data(), first.size());
        if (two)
            out = PutString(out, second.data(), second.size());
        Commit(out);
    }

    // As the parser counts: CR LF, CR and LF each end a line. Counted from the event's byte
    // offset, since the parser's own count walks its scanner over the bytes once more.
    int Line()
    {
        if (!m_countLines)
            return int(XML_GetCurrentLineNumber(m_parser));
        const auto offset = XML_GetCurrentByteIndex(m_parser);
        const size_t to = offset < 0 ? m_counted : std::min(size_t(offset), m_bytes.size());
        const char* b = m_bytes.data();
        const size_t from = std::min(m_counted, to);
        if (!std::memchr(b + from, '\r', to - from)) // most files: counts done many bytes at a time
            m_lines += int(std::count(b + from, b + to, '\n'));
        else
            for (size_t i = m_counted; i < to; ++i)
                m_lines += b[i] == '\n' || (b[i] == '\r' && (i + 1 >= m_bytes.size() || b[i + 1] != '\n'));
        m_counted = std::max(m_counted, to);
        return m_lines + 1;
    }

    static bool IsBlank(std::string_view text)
    {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
    }

    // The character data gathered so far becomes a node, unless it is indent where no reader
    // takes text.
    void FlushText()
    {
        if (m_textKind == RecordKind::Cdata ||
            (m_textKind == RecordKind::Text && (m_blanksKept.back() || !IsBlank(m_text))))
            PutStrings(m_textKind, m_textLine, m_text);
        m_textKind = RecordKind::End;
        m_text.clear();
    }

    // Whether blank character data directly inside the element that starts now may be text,
    // and whether it may be inside the element's children; inside tells that of its parent.
    // A reader hands any element that says it holds HTML to the converter, which takes every
    // node under it but those a trans-unit holds beside its source and target.
    static std::pair<bool, bool> BlankRole(const char* name, const XML_Char** attributes, bool inside)
    {
        bool html = false;
        for (const XML_Char** a = attributes; *a; a += 2)
            if (std::string_view(a[0]) == "datatype")
                html = std::string_view(a[1]) == "html";
        const std::string_view element(name);
        const bool unit = element == "trans-unit";
        const bool known = unit || element == "group" || element == "xliff" || element == "file" ||
                           element == "header" || element == "body";
        return {html || (inside ? !unit : !known), inside || html || !known};
    }

    // Refused: no entity may reach outside the file or multiply inside it. A declaration can
    // only stand before the root element, so no node is made before it.
    static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        XliffRecordWriter& w = Of(data);
        w.m_stopped = true;
        XML_StopParser(w.m_parser, XML_FALSE);
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        XliffRecordWriter& w = Of(data);
        w.FlushText();
        const size_t nameLength = std::strlen(name);
        size_t words = 3 + StringWords(nameLength), count = 0;
        for (const XML_Char** a = attributes; *a; a += 2, ++count) {
            w.m_lengths.push_back(std::strlen(a[0]));
            w.m_lengths.push_back(std::strlen(a[1]));
            words += StringWords(w.m_lengths[w.m_lengths.size() - 2]) + StringWords(w.m_lengths.back());
        }
        const int line = w.Line();
        if (wchar_t* out = w.Room(words)) {
            *out++ = wchar_t(RecordKind::Element);
            *out++ = wchar_t(line);
            *out++ = wchar_t(count);
            out = PutString(out, name, nameLength);
            for (size_t i = 0; i < count; ++i) {
                out = PutString(out, attributes[2 * i], w.m_lengths[2 * i]);
                out = PutString(out, attributes[2 * i + 1], w.m_lengths[2 * i + 1]);
            }
            w.Commit(out);
        }
        w.m_lengths.clear();
        w.m_sawRoot = true;
        const auto [kept, inside] = BlankRole(name, attributes, w.m_inside.back());
        w.m_blanksKept.push_back(kept);
        w.m_inside.push_back(inside);
    }

    static void OnEnd(void* data, const XML_Char*)
    {
        XliffRecordWriter& w = Of(data);
        w.FlushText();
        if (wchar_t* out = w.Room(2)) {
            out[0] = wchar_t(RecordKind::End);
            out[1] = 0;
            w.Commit(out + 2);
        }
        w.m_blanksKept.pop_back();
        w.m_inside.pop_back();
    }

    static void OnText(void* data, const XML_Char* text, int length)
    {
        XliffRecordWriter& w = Of(data);
        if (w.m_textKind == RecordKind::End) {
            w.m_textKind = RecordKind::Text;
            w.m_textLine = w.Line();
        }
        w.m_text.append(text, size_t(length));
    }

    static void OnCdataStart(void* data)
    {
        XliffRecordWriter& w = Of(data);
        w.FlushText();
        w.m_textKind = RecordKind::Cdata;
        w.m_textLine = w.Line();
    }

    static void OnCdataEnd(void* data) { Of(data).FlushText(); }

    bool InsideRoot() const { return m_blanksKept.size() > 1; }

    static void OnComment(void* data, const XML_Char* text)
    {
        XliffRecordWriter& w = Of(data);
        w.FlushText();
        if (w.InsideRoot())
            w.PutStrings(RecordKind::Comment, w.Line(), text);
    }

    static void OnInstruction(void* data, const XML_Char* target, const XML_Char* text)
    {
        XliffRecordWriter& w = Of(data);
        w.FlushText();
        if (w.InsideRoot())
            w.PutStrings(RecordKind::Instruction, w.Line(), target, text, true);
    }

    RecordPipe& m_pipe;
    std::unique_ptr<RecordChunk> m_chunk;
    bool m_stopped = false; // the tree's side gave up, or the file declares a document type
    bool m_sawRoot = false;
    XML_Parser m_parser = nullptr;
    std::string_view m_bytes;
    bool m_countLines = true;
    size_t m_counted = 0; // bytes whose line ends are in m_lines
    int m_lines = 0;
    // The kind of node the gathered character data makes; End while none is.
    RecordKind m_textKind = RecordKind::End;
    int m_textLine = 0;
    // Per open element, outermost first, below them a start outside every element.
    std::vector<bool> m_blanksKept{true}, m_inside{false};
    std::string m_text;
    std::vector<size_t> m_lengths; // of an element's attribute names and values
};

// The caller's side: the tree the toolkit's loader builds from the same bytes, made from the
// records, without its cost: it converted every name, attribute and chunk of text on its own
// and grew a text node once per chunk the parser reported. Each string lands in the tree with
// the one allocation the node makes for it.
class XliffTreeBuilder
{
public:
    ~XliffTreeBuilder() { delete m_root; }

    // False when the parser's side found the bytes not well-formed; unknown tells an encoding
    // the parser does not know itself.
    bool Build(RecordPipe& pipe, bool& unknown)
    {
        while (std::unique_ptr<RecordChunk> chunk = pipe.Next()) {
            Read(chunk->words.get(), chunk->words.get() + chunk->used);
            pipe.GiveBack(std::move(chunk));
        }
        unknown = pipe.UnknownEncoding();
        return pipe.Parsed() && m_root;
    }

    wxXmlNode* ReleaseRoot() { return std::exchange(m_root, nullptr); }

private:
    // The parser hands over well-formed UTF-8 only, whatever the file's encoding.
    const wchar_t* String(const wchar_t* at, wxString& out)
    {
        const auto length = size_t(*at++);
        const char* bytes = reinterpret_cast<const char*>(at);
        m_wide.resize(std::max(m_wide.size(), length));
        unsigned char high = 0;
        for (size_t i = 0; i < length; ++i)
            high |= static_cast<unsigned char>(bytes[i]);
        size_t n = 0;
        if (high < 0x80) { // names and most texts: both loops vectorise
            for (; n < length; ++n)
                m_wide[n] = wchar_t(bytes[n]);
        } else {
            for (size_t i = 0; i < length;) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                const auto next = [&](size_t k) { return char32_t(static_cast<unsigned char>(bytes[i + k]) & 0x3F); };
                if (c < 0x80) {
                    m_wide[n++] = wchar_t(c);
                    i += 1;
                } else if (c < 0xE0) {
                    m_wide[n++] = wchar_t((char32_t(c & 0x1F) << 6) | next(1));
                    i += 2;
                } else if (c < 0xF0) {
                    m_wide[n++] = wchar_t((char32_t(c & 0x0F) << 12) | (next(1) << 6) | next(2));
                    i += 3;
                } else {
                    m_wide[n++] = wchar_t((char32_t(c & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3));
                    i += 4;
                }
            }
        }
        out.assign(m_wide.data(), n);
        return at + (length + 3) / 4;
    }

    void Append(wxXmlNode* node)
    {
        if (!m_parent) {
            delete node;
            return;
        }
        m_parent->InsertChildAfter(node, m_lastChild);
        m_lastChild = node;
    }

    void Read(const wchar_t* at, const wchar_t* end)
    {
        static const wxString none, text = wxS("text"), cdata = wxS("cdata"), comment = wxS("comment");
        while (at < end) {
            const auto kind = RecordKind(at[0]);
            const int line = int(at[1]);
            at += 2;
            switch (kind) {
            case RecordKind::Element: {
                const auto count = size_t(*at++);
                at = String(at, m_name);
                auto* node = new (m_blocks) BlockNode(wxXML_ELEMENT_NODE, m_name, none, line);
                wxXmlAttribute* last = nullptr;
                for (size_t i = 0; i < count; ++i) {
                    at = String(String(at, m_name), m_value);
                    auto* attribute = new (m_blocks) BlockAttribute(m_name, m_value);
                    if (last)
                        last->SetNext(attribute);
                    else
                        node->SetAttributes(attribute);
                    last = attribute;
                }
                if (!m_root)
                    m_root = node;
                else
                    Append(node);
                m_parent = node;
                m_lastChild = nullptr;
                break;
            }
            case RecordKind::End:
                m_lastChild = m_parent;
                m_parent = m_parent->GetParent();
                break;
            case RecordKind::Text:
                at = String(at, m_value);
                Append(new (m_blocks) BlockNode(wxXML_TEXT_NODE, text, m_value, line));
                break;
            case RecordKind::Cdata:
                at = String(at, m_value);
                Append(new (m_blocks) BlockNode(wxXML_CDATA_SECTION_NODE, cdata, m_value, line));
                break;
            case RecordKind::Comment:
                at = String(at, m_value);
                Append(new (m_blocks) BlockNode(wxXML_COMMENT_NODE, comment, m_value, line));
                break;
            case RecordKind::Instruction:
                at = String(String(at, m_name), m_value);
                Append(new (m_blocks) BlockNode(wxXML_PI_NODE, m_name, m_value, line));
                break;
            }
        }
    }

    NodeBlocks m_blocks;
    wxXmlNode* m_root = nullptr;
    wxXmlNode* m_parent = nullptr;
    wxXmlNode* m_lastChild = nullptr;
    std::wstring m_wide;
    wxString m_name, m_value; // reused: a node copies what it keeps
};

// Lets go of an imported file's tree on a thread of its own: half a million nodes and their
// strings took a tenth of an import to free, and the project's new texts do not wait on it.
// One tree at a time; the last is waited for at exit, so that no leak check sees it, except
// in a forked process, which has no such thread.
class TreeDisposal
{
public:
    static void Free(std::unique_ptr<wxXmlNode> tree)
    {
        static TreeDisposal disposal;
        disposal.Take(std::move(tree));
    }

private:
    TreeDisposal() = default;
    ~TreeDisposal()
    {
        if (!m_thread.joinable())
            return;
        if (getpid() == m_owner)
            m_thread.join();
        else
            m_thread.detach();
    }

    void Take(std::unique_ptr<wxXmlNode> tree)
    {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable())
            m_thread.join();
        try {
            m_thread = std::thread([tree = std::move(tree)]() mutable { tree.reset(); });
            m_owner = getpid();
        } catch (const std::system_error&) { // the tree goes with the thread's function, here
        }
    }

    std::mutex m_mutex;
    std::thread m_thread;
    pid_t m_owner = 0;
};

} // namespace

bool kxLoadXliffDocument(const wxString& path, wxXmlDocument& doc)
{
    namespace fs = std::filesystem;
    const fs::path file(path.utf8_string());
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kxXliffMaxFileSize)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    ArrivingBytes bytes(size);

    XliffTreeBuilder builder;
    bool parsed = false, unknownEncoding = false, read = false;
    const auto parse = [&bytes](RecordPipe& pipe) {
        bool unknown = false, done = false;
        try {
            done = XliffRecordWriter(pipe).Parse(bytes, unknown);
        } catch (...) { // memory for a record or a buffer: the tree's side must still hear the end
            done = false;
        }
        pipe.Close(done, unknown);
    };
    RecordPipe pipe(true);
    std::thread parser;
    try {
        parser = std::thread(parse, std::ref(pipe));
    } catch (const std::system_error&) {
    }
    if (parser.joinable()) {
        // Stops and waits for the parser's thread on every way out, a node that could not be
        // made too.
        struct Join
        {
            std::thread& thread;
            RecordPipe& pipe;
            ArrivingBytes& bytes;
            ~Join()
            {
                bytes.Abandon();
                pipe.Cancel();
                thread.join();
            }
        } join{parser, pipe, bytes};
        read = bytes.ReadFrom(in);
        parsed = builder.Build(pipe, unknownEncoding);
    } else { // no thread to be had: the records wait whole for the tree
        RecordPipe whole(false);
        read = bytes.ReadFrom(in);
        parse(whole);
        parsed = builder.Build(whole, unknownEncoding);
    }
    if (parsed) {
        doc.SetRoot(builder.ReleaseRoot());
        return true;
    }
    if (!unknownEncoding || !read)
        return false;
    // An encoding only the toolkit's loader knows how to read.
    wxMemoryInputStream stream(bytes.Bytes().data(), bytes.Size());
    wxLogNull quiet; // the caller reports the failure in its own words
    // The blank between two inline elements of a target is part of the translation.
    return doc.Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
}

// ---- element builders and lookups

wxString kxMakeXliffId(const wxString& name)
{
    return wxS("mw-") + name;
}

std::unique_ptr<wxXmlNode> kxNewXliffGroup(const wxString& id, const wxString& datatype, const wxString& restype,
                                           const wxString& resname)
{
    auto group = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "group");
    for (const auto& [name, value] : {std::pair{"id", id}, {"datatype", datatype}, {"restype", restype},
                                      {"resname", resname}})
        if (!value.empty())
            group->AddAttribute(name, value);
    return group;
}

std::unique_ptr<wxXmlNode> kxNewXliffUnit(const wxString& id, const wxString& text)
{
    auto unit = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "trans-unit");
    unit->AddAttribute("id", id);
    auto* source = new wxXmlNode(unit.get(), wxXML_ELEMENT_NODE, "source");
    new wxXmlNode(source, wxXML_TEXT_NODE, wxString(), text);
    return unit;
}

std::unique_ptr<wxXmlNode> kxNewXliffUnitGroup(const wxString& id, const wxString& datatype, const wxString& restype,
                                               const wxString& resname, const wxString& unitId, const wxString& text)
{
    std::unique_ptr<wxXmlNode> group = kxNewXliffGroup(id, datatype, restype, resname);
    group->AddChild(kxNewXliffUnit(unitId, text).release());
    return group;
}

const wxXmlNode* kxFindXliffChild(const wxXmlNode* element, const wxString& name, const wxString& attribute,
                                  const wxString& value)
{
    for (const wxXmlNode* child : Elements(element)) {
        if (child->GetName() != name)
            continue;
        if (attribute.empty() && value.empty())
            return child;
        if (AttributeValue(child, attribute) == value)
            return child;
    }
    return nullptr;
}

bool kxGetXliffUnitText(const wxXmlNode* group, const wxString& unitId, wxString& text)
{
    const wxXmlNode* unit = kxFindXliffChild(group, wxS("trans-unit"), kId, unitId);
    if (!unit)
        return false;
    const wxXmlNode* element = kxFindXliffChild(unit, wxS("target"), wxString(), wxString());
    // A target nobody filled in yet leaves the text as it is.
    if (element && kxIsXliffTargetBlank(element))
        return false;
    if (!element)
        element = kxFindXliffChild(unit, wxS("source"), wxString(), wxString());
    if (!element || !element->GetChildren())
        return false;
    text.clear();
    CollectText(element, text);
    // What an indenting tool put around a translation is not part of it.
    if (element->GetName() == wxS("target"))
        text = text.Strip(wxString::both);
    return true;
}

bool kxIsLanguageTag(const wxString& text)
{
    // A primary subtag of 2 to 8 letters, or a private-use or grandfathered prefix, then
    // subtags of 1 to 8 letters and digits.
    static const wxRegEx tag("^([A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*|[xXiI](-[A-Za-z0-9]{1,8})+)$", wxRE_EXTENDED);
    return tag.Matches(text);
}

// ---- events

std::unique_ptr<wxXmlNode> CKXEventTranslator::WriteXliff(const wxString& objectId) const
{
    std::unique_ptr<wxXmlNode> group;
    for (int i = 0; i < m_events->GetListenerCount(); ++i) {
        const CKXEventListener* listener = m_events->GetListener(i);
        if (!listener || !kxIsTextAnswerEvent(listener->GetType()))
            continue;
        if (!group)
            group = kxNewXliffGroup(wxString(), wxString(), "x-mw-evtman", wxString());
        group->AddChild(kxNewXliffUnitGroup(wxString(), "plaintext", "x-mw-evt-value", wxString(),
                                            EventId(objectId, i), listener->GetValue())
                            .release());
    }
    return group;
}

bool CKXEventTranslator::ReadXliff(const wxXmlNode* group, const wxString& objectId)
{
    // The k-th value group belongs to the k-th text-answer listener.
    Elements children(group);
    auto child = children.begin();
    for (int i = 0; i < m_events->GetListenerCount() && child != children.end(); ++i) {
        CKXEventListener* listener = m_events->GetListener(i);
        if (!listener || !kxIsTextAnswerEvent(listener->GetType()))
            continue;
        wxString text;
        if (kxGetXliffUnitText(*child, EventId(objectId, i), text))
            listener->SetValue(text);
        ++child;
    }
    return true;
}

void CKXEventTranslator::TakeTexts(wxJSONValue& json) const
{
    kxTakeTexts(*m_events, json);
}

void CKXEventTranslator::ApplyTexts(const wxJSONValue& json)
{
    kxApplyTexts(*m_events, json);
}

// ---- closed captions

std::unique_ptr<wxXmlNode> CKXCaptionTranslator::WriteXliff(const KXExportXliffOptions& options) const
{
    std::unique_ptr<wxXmlNode> group =
        kxNewXliffGroup(CaptionGroupId(m_slideId), wxString(), "x-mw-slide-item", _("Closed Caption"));
    for (const auto& node : m_captions->GetNodes()) {
        const wxString id = CaptionNodeId(m_slideId, node->GetId());
        AppendHtmlGroup(*group, node->GetText(), id, id, "x-mw-caption", options.tmx_1_4b_tags, true);
    }
    return group;
}

bool CKXCaptionTranslator::ReadXliff(const wxXmlNode* group)
{
    std::map<wxString, CKXCaptionNode*> nodes;
    for (const auto& node : m_captions->GetNodes())
        nodes[CaptionNodeId(m_slideId, node->GetId())] = node.get();
    for (const wxXmlNode* child : Elements(group)) {
        const auto found = nodes.find(Id(child));
        if (found == nodes.end()) {
            ++m_skipped;
            continue;
        }
        if (kxHasXliffTranslation(child))
            found->second->text = kxConvertXliffToHtml(child, found->second->text, found->first);
    }
    return true;
}

void CKXCaptionTranslator::TakeTexts(wxJSONValue& json) const
{
    kxTakeTexts(*m_captions, json);
}

void CKXCaptionTranslator::ApplyTexts(const wxJSONValue& json)
{
    kxApplyTexts(*m_captions, json);
}

// ---- objects

wxString CKXControlTranslator::GetXliffId() const
{
    return Decimal(SlideIdOf(m_control)) + wxS('-') + Decimal(m_control->GetId());
}

std::unique_ptr<wxXmlNode> CKXControlTranslator::WriteXliff(const KXExportXliffOptions& options) const
{
    const wxString id = GetXliffId();
    std::unique_ptr<wxXmlNode> group = kxNewXliffGroup(id, wxString(), "x-mw-slide-item", m_control->MakeAccName());
    if (options.control && !m_control->GetHtmlText().empty())
        AppendHtmlGroup(*group, m_control->GetHtmlText(), wxString(), id, "x-mw-html", options.tmx_1_4b_tags);
    if (options.accessibility && !(m_control->GetFlags() & kxCTRL_AUTO_ACCTEXT))
        AppendAccessibility(*group, id, m_control->GetAccName(), m_control->GetAccDescription());
    if (options.evt_man && m_control->GetEventManager())
        if (std::unique_ptr<wxXmlNode> events = CKXEventTranslator(m_control->GetEventManager()).WriteXliff(id))
            group->AddChild(events.release());
    if (KXControlList* children = m_control->GetChildren(); children && !children->empty()) {
        std::unique_ptr<wxXmlNode> items = kxNewXliffGroup(wxString(), wxString(), "x-mw-slide-items", wxString());
        for (CKXControl* child : *children)
            if (std::unique_ptr<wxXmlNode> childGroup = child ? CKXControlTranslator(child).WriteXliff(options) : nullptr)
                items->AddChild(childGroup.release());
        group->AddChild(items.release());
    }
    if (!Elements(group.get()).begin().node)
        return nullptr;
    return group;
}

bool CKXControlTranslator::ReadXliff(const wxXmlNode* group)
{
    const wxString id = GetXliffId();
    // Made once: each object looks for five groups.
    static const wxString kHtml = wxS("x-mw-html"), kAccName = wxS("x-mw-acc-name"), kAccDesc = wxS("x-mw-acc-desc"),
                          kEvents = wxS("x-mw-evtman"), kItems = wxS("x-mw-slide-items");
    const auto first = [group](const wxString& restype) { return kxFindXliffChild(group, kGroup, kRestype, restype); };
    if (const wxXmlNode* html = first(kHtml); kxHasXliffTranslation(html))
        m_control->SetHtmlText(kxConvertXliffToHtml(html, m_control->GetHtmlText(), id));
    if (!(m_control->GetFlags() & kxCTRL_AUTO_ACCTEXT)) {
        wxString text;
        if (kxGetXliffUnitText(first(kAccName), kxMakeXliffId(id + wxS("-acc-name")), text))
            m_control->SetAccName(text);
        if (kxGetXliffUnitText(first(kAccDesc), kxMakeXliffId(id + wxS("-acc-desc")), text))
            m_control->SetAccDescription(text);
    }
    if (const wxXmlNode* events = first(kEvents); events && m_control->GetEventManager())
        CKXEventTranslator(m_control->GetEventManager()).ReadXliff(events, id);
    if (m_control->GetFlags() & kxCTRL_AUTOFIT)
        m_control->FitToText();
    KXControlList* children = m_control->GetChildren();
    const wxXmlNode* items = first(kItems);
    if (!children || children->empty() || !items)
        return true;
    std::map<wxString, CKXControl*> byId;
    for (CKXControl* child : *children)
        if (child)
            byId[CKXControlTranslator(child).GetXliffId()] = child;
    for (const wxXmlNode* child : Elements(items)) {
        const auto found = byId.find(Id(child));
        if (found == byId.end()) {
            ++m_skipped;
            continue;
        }
        CKXControlTranslator reader(found->second);
        reader.ReadXliff(child);
        m_skipped += reader.GetSkipped();
    }
    return true;
}

void CKXControlTranslator::TakeTexts(wxJSONValue& json) const
{
    kxTakeTexts(*m_control, json);
}

void CKXControlTranslator::ApplyTexts(const wxJSONValue& json)
{
    kxApplyTexts(*m_control, json);
}

// ---- slides

std::unique_ptr<wxXmlNode> CKXSlideTranslator::WriteXliff(const KXExportXliffOptions& options) const
{
    const wxString sid = Decimal(m_slide->GetId());
    std::unique_ptr<wxXmlNode> group = kxNewXliffGroup(sid, wxString(), "x-mw-slide", _("Slide"));
    if (options.slide_texts) {
        const std::pair<wxString, const char*> texts[] = {{m_slide->GetName(), "name"},
                                                          {m_slide->GetDescription(), "desc"},
                                                          {m_slide->GetGroupTitle(), "group"}};
        for (const auto& [text, kind] : texts)
            if (!text.empty())
                AppendHtmlGroup(*group, text, wxString(), sid + "-slide-" + kind, wxString("x-mw-slide-") + kind,
                                options.tmx_1_4b_tags);
    }
    if (options.accessibility && !m_slide->IsAutoAccText())
        AppendAccessibility(*group, sid, m_slide->GetAccName(), m_slide->GetAccDesc());
    CKXClosedCaption* captions = options.closed_caption ? m_slide->GetClosedCaption() : nullptr;
    if (!m_slide->GetControls().empty() || captions) {
        std::unique_ptr<wxXmlNode> items = kxNewXliffGroup(wxString(), wxString(), "x-mw-slide-items", wxString());
        for (CKXControl* control : m_slide->GetControls())
            if (std::unique_ptr<wxXmlNode> child = control ? CKXControlTranslator(control).WriteXliff(options) : nullptr)
                items->AddChild(child.release());
        if (captions)
            items->AddChild(CKXCaptionTranslator(captions, m_slide->GetId()).WriteXliff(options).release());
        group->AddChild(items.release());
    }
    return group;
}

bool CKXSlideTranslator::ReadXliff(const wxXmlNode* group)
{
    const wxString sid = Decimal(m_slide->GetId());
    for (const wxXmlNode* child : Elements(group)) {
        const wxString& restype = Restype(child);
        wxString text;
        const auto translated = [&](const wxString& exported, const char* kind) {
            return kxConvertXliffToHtml(child, exported, sid + "-slide-" + kind);
        };
        if (restype == wxS("x-mw-slide-name")) {
            if (kxHasXliffTranslation(child))
                m_slide->SetName(translated(m_slide->GetName(), "name"));
        } else if (restype == wxS("x-mw-slide-desc")) {
            if (kxHasXliffTranslation(child))
                m_slide->SetDescription(translated(m_slide->GetDescription(), "desc"));
        } else if (restype == wxS("x-mw-slide-group")) {
            if (kxHasXliffTranslation(child))
                m_slide->SetGroupTitle(translated(m_slide->GetGroupTitle(), "group"));
        } else if (restype == wxS("x-mw-slide-items")) {
            std::map<wxString, CKXControl*> byId;
            for (CKXControl* control : m_slide->GetControls())
                if (control)
                    byId[sid + wxS('-') + Decimal(control->GetId())] = control;
            for (const wxXmlNode* item : Elements(child)) {
                const wxString& id = Id(item);
                if (const auto found = byId.find(id); found != byId.end()) {
                    CKXControlTranslator reader(found->second);
                    reader.ReadXliff(item);
                    m_skipped += reader.GetSkipped();
                } else if (id == CaptionGroupId(m_slide->GetId()) && m_slide->GetClosedCaption()) {
                    CKXCaptionTranslator reader(m_slide->GetClosedCaption(), m_slide->GetId());
                    reader.ReadXliff(item);
                    m_skipped += reader.GetSkipped();
                } else {
                    ++m_skipped;
                }
            }
        } else if (restype == wxS("x-mw-acc-name") && !m_slide->IsAutoAccText()) {
            if (kxGetXliffUnitText(child, kxMakeXliffId(sid + wxS("-acc-name")), text))
                m_slide->SetAccName(text);
        } else if (restype == wxS("x-mw-acc-desc") && !m_slide->IsAutoAccText()) {
            if (kxGetXliffUnitText(child, kxMakeXliffId(sid + wxS("-acc-desc")), text))
                m_slide->SetAccDesc(text);
        }
    }
    m_slide->SetChanged();
    return true;
}

void CKXSlideTranslator::TakeTexts(wxJSONValue& json) const
{
    kxTakeTexts(*m_slide, json);
}

void CKXSlideTranslator::ApplyTexts(const wxJSONValue& json)
{
    kxApplyTexts(*m_slide, json);
}

// ---- the project

bool CKXProjectTranslator::WriteXliff(wxXmlDocument& doc, const KXExportXliffOptions& options)
{
    auto root = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "xliff");
    root->AddAttribute("xmlns", "urn:oasis:names:tc:xliff:document:1.2");
    root->AddAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->AddAttribute("xmlns:xhtml", "http://www.w3.org/1999/xhtml");
    root->AddAttribute("xsi:schemaLocation", "urn:oasis:names:tc:xliff:document:1.2 xliff-core-1.2-strict.xsd");
    root->AddAttribute("version", "1.2");

    const wxFileName projectFile(m_project->GetFilePath());
    wxString language = m_project->GetExtendedInfo().GetLanguage();
    if (language.empty()) {
        language = KXLanguage::Get()->GetCurrentCanonicalName();
        language.Replace("_", "-");
    }
    auto* file = new wxXmlNode(root.get(), wxXML_ELEMENT_NODE, "file");
    file->AddAttribute("datatype", "x-" + projectFile.GetExt());
    file->AddAttribute("date", wxDateTime::Now().Format("%Y-%m-%dT%H:%M:%SZ", wxDateTime::UTC));
    file->AddAttribute("original", projectFile.GetFullName());
    file->AddAttribute("source-language", language);

    auto* header = new wxXmlNode(file, wxXML_ELEMENT_NODE, "header");
    auto* tool = new wxXmlNode(header, wxXML_ELEMENT_NODE, "tool");
    tool->AddAttribute("tool-company", "Brantor Systems, Inc.");
    tool->AddAttribute("tool-id", kxXliffToolId);
    tool->AddAttribute("tool-name", kxPRODUCT_NAME);
    tool->AddAttribute("tool-version", kxPRODUCT_VERSION);

    auto* body = new wxXmlNode(wxXML_ELEMENT_NODE, "body");
    file->AddChild(body);
    std::unique_ptr<wxXmlNode> project = kxNewXliffGroup("mw-project", wxString(), "x-mw-project", wxString());
    if (options.project_info) {
        const std::pair<const char*, wxString> info[] = {{"name", m_project->GetName()},
                                                         {"desc", m_project->GetDescription()},
                                                         {"author", m_project->GetAuthor()},
                                                         {"copyright", m_project->GetCopyright()},
                                                         {"homepage", m_project->GetHomepage()}};
        for (const auto& [key, text] : info)
            project->AddChild(kxNewXliffUnitGroup(wxString(), "plaintext", wxString("x-mw-project-info-") + key,
                                                  wxString(), kxMakeXliffId(wxString("project-") + key), text)
                                  .release());
    }
    std::unique_ptr<wxXmlNode> slides = kxNewXliffGroup(wxString(), wxString(), "x-mw-slides", wxString());
    for (CKXSlide* slide : m_project->GetSlideList())
        if (slide)
            slides->AddChild(CKXSlideTranslator(slide).WriteXliff(options).release());
    project->AddChild(slides.release());
    std::unique_ptr<wxXmlNode> projectSlide =
        kxNewXliffGroup(wxString(), wxString(), "x-mw-project-slide-item", wxString());
    if (CKXSlide* slide = m_project->GetProjectSlide()) {
        KXExportXliffOptions withoutSlideTexts = options;
        withoutSlideTexts.slide_texts = false;
        projectSlide->AddChild(CKXSlideTranslator(slide).WriteXliff(withoutSlideTexts).release());
    }
    project->AddChild(projectSlide.release());
    body->AddChild(project.release());

    doc.SetRoot(root.release());
    return true;
}

bool CKXProjectTranslator::ExportFile(const wxString& path, const KXExportXliffOptions& options)
{
    m_error.clear();
    wxXmlDocument doc;
    WriteXliff(doc, options);
    if (!SaveXliffDocument(doc, path)) {
        m_error = _("Could not open file to write");
        return false;
    }
    return true;
}

namespace {

const wxString kTransUnit = wxS("trans-unit"), kTarget = wxS("target"), kSource = wxS("source");

// A converter that writes into a template puts its units in a namespace of their own, under a
// prefix ("ns0:trans-unit"): the name without it.
wxString LocalName(const wxXmlNode* node)
{
    const wxString& name = node->GetName();
    const int colon = name.Find(':');
    return colon == wxNOT_FOUND ? name : name.Mid(size_t(colon) + 1);
}

bool IsFile(const wxXmlNode* node)
{
    return LocalName(node) == wxS("file");
}

const wxXmlNode* Child(const wxXmlNode* parent, const wxString& name)
{
    for (const wxXmlNode* child : Elements(parent))
        if (LocalName(child) == name)
            return child;
    return nullptr;
}

void EachUnit(const wxXmlNode* node, const std::function<void(const wxXmlNode*)>& visit)
{
    for (const wxXmlNode* child : Elements(node)) {
        if (LocalName(child) == kTransUnit)
            visit(child);
        else
            EachUnit(child, visit);
    }
}

// The ids of the inline codes under node, in document order.
void CodeIds(const wxXmlNode* node, std::vector<wxString>& ids)
{
    for (const wxXmlNode* child : Elements(node)) {
        if (LocalName(child) != wxS("mrk"))
            ids.push_back(Id(child));
        CodeIds(child, ids);
    }
}

wxString PlainText(const wxXmlNode* node)
{
    wxString text;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += child->GetContent();
        else if (child->GetType() == wxXML_ELEMENT_NODE)
            text += PlainText(child);
    return text;
}

// The text as a reader of a message takes it: an empty code (a line break) parts the words
// around it.
wxString ReadableText(const wxXmlNode* node)
{
    wxString text;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            text += child->GetContent();
        else if (child->GetType() == wxXML_ELEMENT_NODE)
            text += child->GetChildren() ? ReadableText(child) : wxString(wxS(" "));
    while (text.Replace(wxS("  "), wxS(" ")))
        ;
    return text;
}

bool IsTextOnly(const wxXmlNode* node)
{
    return !Elements(node).begin().node;
}

// Codes a tool wrote into a target as escaped text, read as codes when the text is
// well-formed and holds only codes of the source.
std::unique_ptr<wxXmlNode> UnescapedCodes(const wxXmlNode* target, const wxXmlNode* source)
{
    const wxString text = PlainText(target);
    if (!IsTextOnly(target) || !text.Contains(wxS("<")) || !source)
        return nullptr;
    std::vector<wxString> known;
    CodeIds(source, known);
    if (known.empty())
        return nullptr;
    wxXmlDocument fragment;
    wxStringInputStream in(wxS("<target>") + text + wxS("</target>"));
    {
        wxLogNull quiet;
        if (!fragment.Load(in, wxS("UTF-8"), wxXMLDOC_KEEP_WHITESPACE_NODES) || !fragment.GetRoot())
            return nullptr;
    }
    std::vector<wxString> found;
    CodeIds(fragment.GetRoot(), found);
    for (const wxString& id : found)
        if (id.empty() || std::find(known.begin(), known.end(), id) == known.end())
            return nullptr;
    return std::unique_ptr<wxXmlNode>(fragment.DetachRoot());
}

void ReplaceTarget(wxXmlNode* unit, std::unique_ptr<wxXmlNode> target)
{
    for (wxXmlNode* child = unit->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && LocalName(child) == kTarget) {
            unit->RemoveChild(child);
            delete child;
            break;
        }
    target->SetName(kTarget);
    unit->AddChild(target.release());
}

} // namespace

const wxXmlNode* kxFindOwnXliffFile(const wxXmlDocument& doc)
{
    for (const wxXmlNode* file : Elements(doc.GetRoot()))
        if (IsFile(file))
            if (const wxXmlNode* header = Child(file, wxS("header")))
                if (const wxXmlNode* tool = Child(header, wxS("tool"));
                    tool && tool->GetAttribute(wxS("tool-id"), wxString()) == kxXliffToolId)
                    return file;
    return nullptr;
}

void kxMergeForeignXliffTargets(wxXmlDocument& doc)
{
    const wxXmlNode* own = kxFindOwnXliffFile(doc);
    if (!own)
        return;
    // A converter back from a catalogue names each unit's origin as its location.
    std::map<wxString, const wxXmlNode*> foreign;
    for (const wxXmlNode* file : Elements(doc.GetRoot())) {
        if (file == own || !IsFile(file))
            continue;
        EachUnit(file, [&](const wxXmlNode* unit) {
            const wxXmlNode* target = Child(unit, kTarget);
            if (!target || kxIsXliffTargetBlank(target))
                return;
            for (const wxXmlNode* group : Elements(unit)) {
                if (LocalName(group) != wxS("context-group"))
                    continue;
                for (const wxXmlNode* context : Elements(group))
                    if (LocalName(context) == wxS("context") &&
                        context->GetAttribute(wxS("context-type"), wxString()) == wxS("sourcefile"))
                        foreign.emplace(PlainText(context).Strip(wxString::both), target);
            }
        });
    }
    EachUnit(own, [&](const wxXmlNode* constUnit) {
        auto* unit = const_cast<wxXmlNode*>(constUnit);
        const wxXmlNode* target = Child(unit, kTarget);
        if (!target || kxIsXliffTargetBlank(target)) {
            const auto found = foreign.find(Id(unit));
            if (found == foreign.end())
                return;
            ReplaceTarget(unit, std::make_unique<wxXmlNode>(*found->second));
            target = Child(unit, kTarget);
        }
        if (std::unique_ptr<wxXmlNode> codes = UnescapedCodes(target, Child(unit, kSource)))
            ReplaceTarget(unit, std::move(codes));
    });
}

bool CKXProjectTranslator::ImportFile(const wxString& path)
{
    m_error.clear();
    m_skipped = 0;
    wxXmlDocument doc;
    if (!kxLoadXliffDocument(path, doc)) {
        m_error = _("Could not open file to read or invalid XLIFF file");
        return false;
    }
    kxMergeForeignXliffTargets(doc);
    const bool read = ReadXliff(doc);
    TreeDisposal::Free(std::unique_ptr<wxXmlNode>(doc.DetachRoot()));
    return read;
}

bool CKXProjectTranslator::ReadXliff(const wxXmlDocument& doc)
{
    m_error.clear();
    m_skipped = 0;
    const auto fail = [this](const wxString& error) {
        m_error = error;
        return false;
    };
    m_applied = m_untranslated = 0;
    m_unformatted.clear();
    const wxXmlNode* root = doc.GetRoot();
    // 1.1 is what converters back from catalogues write; its units read as 1.2's.
    if (const wxString version = root ? root->GetAttribute("version", wxString()) : wxString();
        version != "1.2" && version != "1.1")
        return fail(_("Invalid XLIFF file"));
    const wxXmlNode* file = kxFindOwnXliffFile(doc);
    if (!file)
        file = Elements(root).begin().node;
    if (!file || file->GetName() != "file")
        return fail(_("Invalid XLIFF file"));
    // Taken before the file is checked further: a refused file is undone by the caller, which
    // puts back every text it took before the import.
    const wxString languageBefore = m_project->GetExtendedInfo().GetLanguage();
    // A tag the toolkit could not use would end up in every export and player page.
    if (const wxString target = file->GetAttribute("target-language", wxString()); kxIsLanguageTag(target))
        m_project->GetExtendedInfo().SetLanguage(target);
    const wxXmlNode* header = kxFindXliffChild(file, "header", wxString(), wxString());
    if (!header)
        return fail(_("Invalid XLIFF file"));
    const wxXmlNode* tool = kxFindXliffChild(header, "tool", wxString(), wxString());
    if (!tool || tool->GetAttribute("tool-id", wxString()) != kxXliffToolId)
        return fail(_("Version mismatch"));
    KXVersion theirs, ours;
    ours.FromString(kxPRODUCT_VERSION);
    if (!theirs.FromString(tool->GetAttribute("tool-version", wxString())) || theirs.major != ours.major ||
        theirs.IsNewerThan(ours))
        return fail(_("Version mismatch"));
    const wxXmlNode* body = kxFindXliffChild(file, "body", wxString(), wxString());
    if (!body)
        return fail(_("Invalid XLIFF file"));
    const wxXmlNode* project = kxFindXliffChild(body, "group", "id", "mw-project");
    if (!project)
        return fail(_("Invalid XLIFF file"));
    EachUnit(body, [this](const wxXmlNode* unit) {
        const wxXmlNode* source = Child(unit, kSource);
        const wxXmlNode* target = Child(unit, kTarget);
        if (target && !kxIsXliffTargetBlank(target)) {
            ++m_applied;
            std::vector<wxString> had, kept;
            if (source)
                CodeIds(source, had);
            CodeIds(target, kept);
            for (const wxString& id : had)
                if (std::find(kept.begin(), kept.end(), id) == kept.end()) {
                    m_unformatted.push_back(ReadableText(source).Strip(wxString::both));
                    break;
                }
        } else if (source && !(IsTextOnly(source) && PlainText(source).Strip(wxString::both).empty())) {
            ++m_untranslated;
        }
    });
    // A file without a translation leaves the project as it is, its language included.
    if (m_applied == 0) {
        if (m_project->GetExtendedInfo().GetLanguage() != languageBefore)
            m_project->GetExtendedInfo().SetLanguage(languageBefore);
        return true;
    }

    using Setter = void (CKXProject::*)(const wxString&);
    const std::map<wxString, std::pair<wxString, Setter>> info = {
        {"x-mw-project-info-name", {"mw-project-name", &CKXProject::SetName}},
        {"x-mw-project-info-desc", {"mw-project-desc", &CKXProject::SetDescription}},
        {"x-mw-project-info-author", {"mw-project-author", &CKXProject::SetAuthor}},
        {"x-mw-project-info-copyright", {"mw-project-copyright", &CKXProject::SetCopyright}},
        {"x-mw-project-info-homepage", {"mw-project-homepage", &CKXProject::SetHomepage}}};
    for (const wxXmlNode* child : Elements(project)) {
        const wxString& restype = Restype(child);
        if (const auto found = info.find(restype); found != info.end()) {
            wxString text;
            if (kxGetXliffUnitText(child, found->second.first, text))
                (m_project->*found->second.second)(text);
        } else if (restype == wxS("x-mw-slides")) {
            std::map<wxString, CKXSlide*> byId;
            for (CKXSlide* slide : m_project->GetSlideList())
                if (slide)
                    byId[Decimal(slide->GetId())] = slide;
            for (const wxXmlNode* group : Elements(child)) {
                const auto slide = byId.find(Id(group));
                if (slide == byId.end()) {
                    ++m_skipped;
                    continue;
                }
                CKXSlideTranslator reader(slide->second);
                reader.ReadXliff(group);
                m_skipped += reader.GetSkipped();
            }
        } else if (restype == wxS("x-mw-project-slide-item")) {
            const wxXmlNode* group = Elements(child).begin().node;
            if (group && m_project->GetProjectSlide()) {
                CKXSlideTranslator reader(m_project->GetProjectSlide());
                reader.ReadXliff(group);
                m_skipped += reader.GetSkipped();
            }
        }
    }
    return true;
}

void CKXProjectTranslator::TakeTexts(wxJSONValue& json) const
{
    kxTakeTexts(*m_project, json);
}

void CKXProjectTranslator::ApplyTexts(const wxJSONValue& json)
{
    kxApplyTexts(*m_project, json);
}
