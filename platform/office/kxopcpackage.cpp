/*
 * Takes zip packages apart into memory and puts new ones together. On reading, Open checks each
 * entry and fills a map from part name to bytes, and the other Reader methods work on that map
 * without going back to the disk. On writing, parts are queued in a Writer until Commit feeds
 * them, after the content types, to a PackageZip over a temporary file, which is renamed to the
 * wanted path once it has closed without failure. Part names carry no leading slash in the map or
 * the queue.
 */
#include "platform/office/kxopcpackage.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <libdeflate.h>
#include <minizip/zip.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

namespace kxopc {

bool IsValidPartName(const wxString& name)
{
    if (name.empty() || name.StartsWith("/") || name.EndsWith("/"))
        return false;
    // The colon is refused too, which keeps out drive letters and schemes such as "http:".
    for (wxUniChar c : name)
        if (c == '\\' || c < 0x20 || c == ':')
            return false;
    // The zero turns off wxSplit's escape character. Empty segments are kept in the result, so
    // "a//b" is refused here.
    for (const wxString& seg : wxSplit(name, '/', 0))
        if (seg.empty() || seg == "." || seg == "..")
            return false;
    return true;
}

wxString RelsPartName(const wxString& sourcePart)
{
    if (sourcePart.empty())
        return "_rels/.rels";
    // Searched from the end, so that only the last segment moves behind "_rels":
    // "ppt/slides/a.xml" gives "ppt/slides/_rels/a.xml.rels".
    const int slash = sourcePart.Find('/', true);
    if (slash == wxNOT_FOUND)
        return "_rels/" + sourcePart + ".rels";
    return sourcePart.Left(slash) + "/_rels/" + sourcePart.Mid(slash + 1) + ".rels";
}

wxString ResolveTarget(const wxString& sourcePart, const wxString& target)
{
    if (target.empty() || target.Contains("\\") || target.Contains("://"))
        return {};
    wxArrayString parts;
    // A target with a leading slash counts from the package root, so parts stays empty; any other
    // counts from the folder of the source part.
    if (!target.StartsWith("/")) {
        const int slash = sourcePart.Find('/', true);
        if (slash != wxNOT_FOUND)
            parts = wxSplit(sourcePart.Left(slash), '/', 0);
    }
    // From "ppt/slides/a.xml" the target "../media/b.png" starts with ppt and slides, drops slides
    // at "..", then adds media and b.png: "ppt/media/b.png".
    for (const wxString& seg : wxSplit(target, '/', 0)) {
        if (seg.empty() || seg == ".")
            continue;
        if (seg == "..") {
            // Nothing is left to go up from, so the target would leave the package.
            if (parts.empty())
                return {};
            parts.pop_back();
        } else {
            parts.push_back(seg);
        }
    }
    const wxString name = wxJoin(parts, '/', 0);
    // Catches what the loop lets through, such as a colon, a control character or a target like
    // "." that comes down to no name when the source lies at the root.
    return IsValidPartName(name) ? name : wxString();
}

bool Reader::Open(const wxString& path, wxString& error, const Limits& limits)
{
    // Reader may be used again: the earlier package goes first, and every failure below leaves the
    // map empty rather than half filled.
    m_parts.clear();
    wxLogNull quiet;
    wxFFileInputStream file(path);
    if (!file.IsOk()) {
        error = wxString::Format(_("Cannot open \"%s\"."), path);
        return false;
    }
    wxZipInputStream zip(file);
    size_t total = 0;
    bool any = false;
    // GetNextEntry hands over ownership of the entry; null ends the loop both at the end of the
    // archive and on an error, which the check after the loop tells apart.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        any = true;
        if (entry->IsDir())
            continue;
        const wxString name = entry->GetName(wxPATH_UNIX);
        // A second entry of the same name is refused as well, so that no reader of the package can
        // see a different part than this one does.
        if (!IsValidPartName(name) || m_parts.count(name)) {
            error = wxString::Format(_("\"%s\" holds a part with an unsafe name: \"%s\"."), path, name);
            m_parts.clear();
            return false;
        }
        // Tested before the part is added, so a package of exactly maxParts parts still passes.
        // Folder entries are not counted.
        if (m_parts.size() >= limits.maxParts) {
            error = wxString::Format(_("\"%s\" holds too many parts."), path);
            m_parts.clear();
            return false;
        }
        std::string bytes;
        char buf[65536];
        for (;;) {
            zip.Read(buf, sizeof buf);
            const size_t n = zip.LastRead();
            if (n == 0)
                break;
            bytes.append(buf, n);
            // Counts the unpacked bytes as they arrive instead of relying on the size the entry
            // states, so a part is given up at most one buffer past a limit. total holds finished
            // parts only, hence the sum: with 250 MB read and a limit of 256 MB, 6 MB are left for
            // this part.
            if (bytes.size() > limits.maxPartBytes || total + bytes.size() > limits.maxTotalBytes) {
                error = wxString::Format(_("The part \"%s\" of \"%s\" is larger than %zu MB."), name, path,
                                         limits.maxPartBytes >> 20);
                m_parts.clear();
                return false;
            }
        }
        // The end of an entry shows as EOF, which is no failure. Other errors, such as a checksum
        // that does not match, end up here.
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
            error = wxString::Format(_("\"%s\" is damaged."), path);
            m_parts.clear();
            return false;
        }
        total += bytes.size();
        m_parts.emplace(name, std::move(bytes));
    }
    // A file that is no zip yields no entry at all, so any stays false.
    if (!any || zip.GetLastError() == wxSTREAM_READ_ERROR) {
        error = wxString::Format(_("\"%s\" is not an Office Open XML package."), path);
        m_parts.clear();
        return false;
    }
    return true;
}

const std::string* Reader::Part(const wxString& part) const
{
    const auto it = m_parts.find(part);
    // The pointer leads into m_parts and holds until the next Open or the end of the Reader.
    return it == m_parts.end() ? nullptr : &it->second;
}

std::unique_ptr<wxXmlDocument> Reader::Xml(const wxString& part, wxString& error) const
{
    const std::string* bytes = Part(part);
    if (!bytes) {
        error = wxString::Format(_("The package has no part \"%s\"."), part);
        return nullptr;
    }
    // Document type declarations bring entity expansion and outside references; the parts of
    // an Office package never need one.
    std::string lower(*bytes);
    // Lower case lets one search find every spelling. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values, which UTF-8 bytes can be in a plain char.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole text is searched, so the same words inside a comment or a CDATA section are
    // refused too.
    if (lower.find("<!doctype") != std::string::npos || lower.find("<!entity") != std::string::npos) {
        error = wxString::Format(_("The part \"%s\" declares a document type."), part);
        return nullptr;
    }
    wxMemoryInputStream in(bytes->data(), bytes->size());
    auto doc = std::make_unique<wxXmlDocument>();
    // Whitespace nodes are kept because a run of text may consist of spaces alone. The root is
    // checked here so that callers can use GetRoot without a test.
    if (!doc->Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES) || !doc->GetRoot()) {
        error = wxString::Format(_("The part \"%s\" is not well-formed XML."), part);
        return nullptr;
    }
    return doc;
}

std::vector<Relationship> Reader::Relationships(const wxString& sourcePart) const
{
    std::vector<Relationship> out;
    wxString error;
    // The reason is dropped on purpose of the interface: a missing relationships part means an
    // empty list, and one that does not parse gives the same.
    const auto doc = Xml(RelsPartName(sourcePart), error);
    if (!doc)
        return out;
    for (wxXmlNode* n = doc->GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != "Relationship")
            continue;
        if (n->GetAttribute("TargetMode").IsSameAs("External", false))
            continue;
        const wxString target = ResolveTarget(sourcePart, n->GetAttribute("Target"));
        // A target that ResolveTarget refuses is left out without a word, so the targets returned
        // are valid part names, though Has must tell whether the part exists.
        if (!target.empty())
            out.push_back({n->GetAttribute("Id"), n->GetAttribute("Type"), target});
    }
    return out;
}

std::vector<Relationship> Reader::ExternalHyperlinks(const wxString& sourcePart) const
{
    std::vector<Relationship> out;
    wxString error;
    const auto doc = Xml(RelsPartName(sourcePart), error);
    // A null document starts the loop at null and so gives an empty list. The type is compared by
    // its ending, which accepts it under any namespace.
    for (wxXmlNode* n = doc ? doc->GetRoot()->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == "Relationship" &&
            n->GetAttribute("TargetMode").IsSameAs("External", false) && n->GetAttribute("Type").EndsWith("/hyperlink"))
            out.push_back({n->GetAttribute("Id"), n->GetAttribute("Type"), n->GetAttribute("Target")});
    return out;
}

wxString Reader::Target(const wxString& sourcePart, const wxString& type) const
{
    // Takes the first match in document order, comparing the type in full. The relationships part
    // is parsed again on each call.
    for (const Relationship& r : Relationships(sourcePart))
        if (r.type == type)
            return r.target;
    return {};
}

void ContentTypes::AddDefault(const wxString& extension, const wxString& type)
{
    // Lower case makes "PNG" and "png" one entry; a later type replaces the earlier one.
    m_defaults[extension.Lower()] = type;
}

void ContentTypes::AddOverride(const wxString& part, const wxString& type)
{
    // PartName is written with a leading slash, which names elsewhere here do not have, so callers
    // pass the name without it.
    m_overrides.emplace_back("/" + part, type);
}

std::string ContentTypes::Xml() const
{
    XmlDocument doc;
    XmlNode* root = doc.NewElement("Types");
    root->AddAttribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    doc.SetRoot(root);
    for (const auto& [ext, type] : m_defaults)
        Element(root, "Default", {{"Extension", ext}, {"ContentType", type}});
    for (const auto& [part, type] : m_overrides)
        Element(root, "Override", {{"PartName", part}, {"ContentType", type}});
    return Serialize(doc);
}

wxString Relationships::Add(const wxString& type, const wxString& target)
{
    m_rels.emplace_back(type, target);
    m_external.push_back(false);
    // The number is the count after adding, so the first id is "rId1". Xml works the ids out again
    // from the position, so entries must never be reordered or removed once an id has been given
    // out.
    return wxString::Format("rId%zu", m_rels.size());
}

wxString Relationships::AddExternal(const wxString& type, const wxString& target)
{
    const wxString id = Add(type, target);
    // Add has just pushed false for this entry; both vectors must keep the same length, as Xml
    // reads them by one index.
    m_external.back() = true;
    return id;
}

std::string Relationships::Xml() const
{
    XmlDocument doc;
    XmlNode* root = doc.NewElement("Relationships");
    root->AddAttribute("xmlns", RelsNamespace);
    doc.SetRoot(root);
    for (size_t i = 0; i < m_rels.size(); ++i) {
        XmlNode* rel = Element(root, "Relationship",
                               {{"Id", wxString::Format("rId%zu", i + 1)}, {"Type", m_rels[i].first},
                                {"Target", m_rels[i].second}});
        if (m_external[i])
            rel->AddAttribute("TargetMode", "External");
    }
    return Serialize(doc);
}

void Writer::AddPart(const wxString& name, std::string bytes)
{
    m_entries.push_back({name, std::move(bytes), {}});
}

void Writer::AddFile(const wxString& name, const wxString& sourcePath)
{
    // Only the path is kept. The file is read in Commit, so it has to exist until then, and an
    // empty path would make the entry count as one held in memory.
    m_entries.push_back({name, {}, sourcePath});
}

namespace {

// Media up to this size are read whole and deflated at once; larger ones (films) are streamed.
constexpr size_t WholeFileBytes = 16u << 20;

// The package being written: the zip archive, every entry deflated at level 6. What is held in
// memory is deflated at once by libdeflate, in about half the time zlib's stream takes.
class PackageZip
{
public:
    explicit PackageZip(const wxString& path)
        : m_zip(zipOpen64(static_cast<const char*>(path.fn_str()), APPEND_STATUS_CREATE))
    {
    }
    PackageZip(const PackageZip&) = delete;
    PackageZip& operator=(const PackageZip&) = delete;
    ~PackageZip() { Close(); }

    // The archive and the compressor are set up separately and either can fail, so this is asked
    // before the first Put.
    bool IsOk() const { return m_zip && m_deflater; }

    bool Put(const wxString& name, const char* data, size_t size)
    {
        // The bound is the largest size the deflated data can take. The buffer only grows and
        // serves every later entry.
        const size_t bound = libdeflate_deflate_compress_bound(m_deflater.get(), size);
        if (bound > m_packedSize) {
            // Not zeroed: only what the deflater writes is touched.
            m_packed.reset(new char[bound]);
            m_packedSize = bound;
        }
        const size_t packed = libdeflate_deflate_compress(m_deflater.get(), data, size, m_packed.get(), m_packedSize);
        // Compressing comes before Open, so a failure here leaves no entry begun in the archive.
        if (packed == 0 || !Open(name, true, size))
            return false;
        const bool written = zipWriteInFileInZip(m_zip, m_packed.get(), unsigned(packed)) == ZIP_OK;
        // In raw mode minizip never sees the plain bytes, so their size and checksum are given
        // here. Closing comes before the test of written, so the entry is closed even after a
        // failed write.
        return zipCloseFileInZipRaw64(m_zip, size, libdeflate_crc32(0, data, size)) == ZIP_OK && written;
    }

    // The file's bytes as they are now; false with the reason when it cannot be read.
    bool PutFile(const wxString& name, const wxString& source, wxString& error)
    {
        wxLogNull quiet; // the reason goes to the caller, not the log
        wxFile in;
        const wxFileOffset length = in.Open(source) ? in.Length() : wxInvalidOffset;
        if (length == wxInvalidOffset) {
            error = wxString::Format(_("Cannot read \"%s\"."), source);
            return false;
        }
        if (size_t(length) <= WholeFileBytes) {
            m_bytes.resize(size_t(length));
            // Fewer bytes than the length asked for means the file changed or failed meanwhile,
            // and the part would be cut short.
            if (in.Read(m_bytes.data(), m_bytes.size()) != ssize_t(m_bytes.size())) {
                error = wxString::Format(_("Cannot read \"%s\"."), source);
                return false;
            }
            return Put(name, m_bytes.data(), m_bytes.size());
        }
        // The length is passed on because Open must choose the zip64 fields, needed near 4 GB,
        // before any data is written.
        if (!Open(name, false, size_t(length)))
            return false;
        m_bytes.resize(1u << 16);
        bool written = true;
        ssize_t n = 0;
        // Ends with n at 0 only when the file was read to its end; a failed write leaves n above 0
        // and a failed read makes it negative.
        while (written && (n = in.Read(m_bytes.data(), m_bytes.size())) > 0)
            written = zipWriteInFileInZip(m_zip, m_bytes.data(), unsigned(n)) == ZIP_OK;
        // Only a read failure names its reason here; after a write failure error stays as it was
        // and Commit fills it in.
        if (n < 0)
            error = wxString::Format(_("Cannot read \"%s\"."), source);
        return zipCloseFileInZip(m_zip) == ZIP_OK && written && n == 0;
    }

    // Writes the central directory; false when the archive could not be written whole.
    bool Close()
    {
        // Lets the destructor follow an explicit Close without closing the archive twice.
        if (!m_zip)
            return false;
        const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
        // zipClose releases the handle even when it reports a failure, so it must not be used
        // again.
        m_zip = nullptr;
        return closed;
    }

private:
    // raw: the caller writes the deflated bytes itself.
    bool Open(const wxString& name, bool raw, size_t size)
    {
        // Kept in a variable because minizip gets a pointer into it below.
        const wxScopedCharBuffer utf8 = name.utf8_str();
        // The UTF-8 flag is set only for names that need it; plain ASCII reads the same either
        // way.
        const bool ascii =
            std::all_of(utf8.data(), utf8.data() + utf8.length(), [](char c) { return (unsigned char)c < 0x80; });
        zip_fileinfo info{};
        const time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        // Zip times are local and carry no zone. minizip takes months from 0, as tm does, but full
        // years: a tm_year of 124 becomes 2024.
        info.tmz_date = {uInt(local.tm_sec), uInt(local.tm_min), uInt(local.tm_hour), uInt(local.tm_mday),
                         uInt(local.tm_mon), uInt(local.tm_year + 1900)};
        // Bit 11: the name is UTF-8.
        return zipOpenNewFileInZip4_64(m_zip, utf8.data(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                       raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                       ascii ? 0 : 1 << 11, size >= 0xFFFFFFFFu ? 1 : 0) == ZIP_OK;
    }

    zipFile m_zip;
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> m_deflater{
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor};
    std::unique_ptr<char[]> m_packed;
    size_t m_packedSize = 0;
    std::vector<char> m_bytes;
};

} // namespace

bool Writer::Commit(const wxString& path, const ContentTypes& types, wxString& error) const
{
    const wxFileName target(path);
    // A path that ends in a separator has no file name, and a folder cannot be replaced by a file.
    if (target.GetFullName().empty() || wxFileName::DirExists(path)) {
        error = wxString::Format(_("\"%s\" is not a file name."), path);
        return false;
    }
    // In the same folder, so the rename stays on one volume: "out/a.docx" is first written as
    // "out/.a.docx.part".
    const wxString temp = wxFileName(target.GetPath(), "." + target.GetFullName() + ".part").GetFullPath();
    bool ok = true;
    {
        PackageZip zip(temp);
        if (!zip.IsOk()) {
            error = wxString::Format(_("Cannot write \"%s\"."), path);
            return false;
        }
        const std::string typesXml = types.Xml();
        ok = zip.Put("[Content_Types].xml", typesXml.data(), typesXml.size());
        for (const Entry& e : m_entries) {
            if (!ok)
                break;
            // An entry with a source path is read from disk now; the others are held in bytes.
            ok = e.source.empty() ? zip.Put(e.name, e.bytes.data(), e.bytes.size()) : zip.PutFile(e.name, e.source, error);
        }
        // Close stands on the left so that it runs even after a failure. Its result counts, as the
        // central directory is written there.
        ok = zip.Close() && ok;
    }
    // Comes after the block so that the archive is closed before it is moved; true allows an
    // existing file to be replaced.
    if (ok && !wxRenameFile(temp, path, true))
        ok = false;
    if (!ok) {
        wxRemoveFile(temp);
        // A more exact reason from PutFile is kept.
        if (error.empty())
            error = wxString::Format(_("Cannot write \"%s\"."), path);
    }
    return ok;
}

} // namespace kxopc
