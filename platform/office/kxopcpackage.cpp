#include "platform/office/kxopcpackage.h"

#include <cstdio>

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
    for (wxUniChar c : name)
        if (c == '\\' || c < 0x20 || c == ':')
            return false;
    for (const wxString& seg : wxSplit(name, '/', 0))
        if (seg.empty() || seg == "." || seg == "..")
            return false;
    return true;
}

wxString RelsPartName(const wxString& sourcePart)
{
    if (sourcePart.empty())
        return "_rels/.rels";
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
    if (!target.StartsWith("/")) {
        const int slash = sourcePart.Find('/', true);
        if (slash != wxNOT_FOUND)
            parts = wxSplit(sourcePart.Left(slash), '/', 0);
    }
    for (const wxString& seg : wxSplit(target, '/', 0)) {
        if (seg.empty() || seg == ".")
            continue;
        if (seg == "..") {
            if (parts.empty())
                return {};
            parts.pop_back();
        } else {
            parts.push_back(seg);
        }
    }
    const wxString name = wxJoin(parts, '/', 0);
    return IsValidPartName(name) ? name : wxString();
}

bool Reader::Open(const wxString& path, wxString& error, const Limits& limits)
{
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
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        any = true;
        if (entry->IsDir())
            continue;
        const wxString name = entry->GetName(wxPATH_UNIX);
        if (!IsValidPartName(name) || m_parts.count(name)) {
            error = wxString::Format(_("\"%s\" holds a part with an unsafe name: \"%s\"."), path, name);
            m_parts.clear();
            return false;
        }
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
            if (bytes.size() > limits.maxPartBytes || total + bytes.size() > limits.maxTotalBytes) {
                error = wxString::Format(_("The part \"%s\" of \"%s\" is larger than %zu MB."), name, path,
                                         limits.maxPartBytes >> 20);
                m_parts.clear();
                return false;
            }
        }
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR) {
            error = wxString::Format(_("\"%s\" is damaged."), path);
            m_parts.clear();
            return false;
        }
        total += bytes.size();
        m_parts.emplace(name, std::move(bytes));
    }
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
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("<!doctype") != std::string::npos || lower.find("<!entity") != std::string::npos) {
        error = wxString::Format(_("The part \"%s\" declares a document type."), part);
        return nullptr;
    }
    wxMemoryInputStream in(bytes->data(), bytes->size());
    auto doc = std::make_unique<wxXmlDocument>();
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
    const auto doc = Xml(RelsPartName(sourcePart), error);
    if (!doc)
        return out;
    for (wxXmlNode* n = doc->GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != "Relationship")
            continue;
        if (n->GetAttribute("TargetMode").IsSameAs("External", false))
            continue;
        const wxString target = ResolveTarget(sourcePart, n->GetAttribute("Target"));
        if (!target.empty())
            out.push_back({n->GetAttribute("Id"), n->GetAttribute("Type"), target});
    }
    return out;
}

wxString Reader::Target(const wxString& sourcePart, const wxString& type) const
{
    for (const Relationship& r : Relationships(sourcePart))
        if (r.type == type)
            return r.target;
    return {};
}

void ContentTypes::AddDefault(const wxString& extension, const wxString& type)
{
    m_defaults[extension.Lower()] = type;
}

void ContentTypes::AddOverride(const wxString& part, const wxString& type)
{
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
    return wxString::Format("rId%zu", m_rels.size());
}

wxString Relationships::AddExternal(const wxString& type, const wxString& target)
{
    const wxString id = Add(type, target);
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
    m_entries.push_back({name, {}, sourcePath});
}

bool Writer::Commit(const wxString& path, const ContentTypes& types, wxString& error) const
{
    const wxFileName target(path);
    if (target.GetFullName().empty() || wxFileName::DirExists(path)) {
        error = wxString::Format(_("\"%s\" is not a file name."), path);
        return false;
    }
    const wxString temp = wxFileName(target.GetPath(), "." + target.GetFullName() + ".part").GetFullPath();
    bool ok = true;
    {
        wxFFileOutputStream file(temp);
        if (!file.IsOk()) {
            error = wxString::Format(_("Cannot write \"%s\"."), path);
            return false;
        }
        wxZipOutputStream zip(file, 6);
        auto put = [&](const wxString& name, const char* data, size_t size) {
            auto* entry = new wxZipEntry(name);
            ok = ok && zip.PutNextEntry(entry);
            if (ok && size)
                ok = zip.WriteAll(data, size);
        };
        const std::string typesXml = types.Xml();
        put("[Content_Types].xml", typesXml.data(), typesXml.size());
        for (const Entry& e : m_entries) {
            if (!ok)
                break;
            if (e.source.empty()) {
                put(e.name, e.bytes.data(), e.bytes.size());
                continue;
            }
            wxLogNull quiet; // the reason goes to the caller, not the log
            wxFFileInputStream in(e.source);
            if (!in.IsOk()) {
                error = wxString::Format(_("Cannot read \"%s\"."), e.source);
                ok = false;
                break;
            }
            put(e.name, nullptr, 0);
            char buf[65536];
            while (ok) {
                in.Read(buf, sizeof buf);
                const size_t n = in.LastRead();
                if (n == 0)
                    break;
                ok = zip.WriteAll(buf, n);
            }
        }
        ok = zip.Close() && ok;
        ok = file.Close() && ok;
    }
    if (ok && !wxRenameFile(temp, path, true))
        ok = false;
    if (!ok) {
        wxRemoveFile(temp);
        if (error.empty())
            error = wxString::Format(_("Cannot write \"%s\"."), path);
    }
    return ok;
}

} // namespace kxopc
