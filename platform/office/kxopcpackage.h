// Office Open XML packages: a zip of named parts with a content-types part and relationship
// parts. The reader takes a package apart within limits (part names kept inside the package,
// sizes capped, XML parsed without document type declarations, external targets never
// followed); the writer puts one together and renames it into place only when whole.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "platform/office/kxopcxml.h"

class wxXmlDocument;

namespace kxopc {

inline constexpr const char* RelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* RelsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* OfficeRelsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// True for a part name the packages here accept: "/"-separated, relative, no empty, "." or
// ".." segment, no backslash or control character.
bool IsValidPartName(const wxString& name);
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" (the package) -> "_rels/.rels".
wxString RelsPartName(const wxString& sourcePart);
// A relationship target resolved against its source part; empty when it leaves the package.
wxString ResolveTarget(const wxString& sourcePart, const wxString& target);

struct Limits
{
    size_t maxPartBytes = 32u << 20;
    size_t maxTotalBytes = 256u << 20;
    size_t maxParts = 4000;
};

struct Relationship
{
    wxString id;
    wxString type;
    wxString target; // the resolved part name
};

class Reader
{
public:
    // Reads every part of the package at path; false with a reason when it is no zip, a name
    // is unsafe or a limit is passed.
    bool Open(const wxString& path, wxString& error, const Limits& limits = {});

    bool Has(const wxString& part) const { return m_parts.count(part) != 0; }
    const std::string* Part(const wxString& part) const;
    // The part parsed as XML; null with a reason when it is missing, declares a document type
    // or does not parse.
    std::unique_ptr<wxXmlDocument> Xml(const wxString& part, wxString& error) const;
    // The internal relationships of a part (external ones are left out).
    std::vector<Relationship> Relationships(const wxString& sourcePart) const;
    // The part's hyperlinks to outside the package, their addresses as written; nothing is
    // read from them.
    std::vector<Relationship> ExternalHyperlinks(const wxString& sourcePart) const;
    // The target of the package's first relationship of type, or empty.
    wxString Target(const wxString& sourcePart, const wxString& type) const;

private:
    std::map<wxString, std::string> m_parts;
};

// The content-types part.
class ContentTypes
{
public:
    void AddDefault(const wxString& extension, const wxString& type);
    void AddOverride(const wxString& part, const wxString& type);
    std::string Xml() const;

private:
    std::map<wxString, wxString> m_defaults;
    std::vector<std::pair<wxString, wxString>> m_overrides;
};

// One relationships part: ids "rId1", "rId2", ... in the order added.
class Relationships
{
public:
    wxString Add(const wxString& type, const wxString& target);
    // A target outside the package (a web address), written with TargetMode "External".
    wxString AddExternal(const wxString& type, const wxString& target);
    bool Empty() const { return m_rels.empty(); }
    std::string Xml() const;

private:
    std::vector<std::pair<wxString, wxString>> m_rels;
    std::vector<bool> m_external;
};

class Writer
{
public:
    // Parts are kept until Commit: XML as text, media as the files they are copied from.
    void AddPart(const wxString& name, std::string bytes);
    void AddFile(const wxString& name, const wxString& sourcePath);
    // Writes the content types first and then the parts, every one compressed at level 6; the
    // package goes to a hidden file beside path and replaces
    // path only when it is whole. False with a reason otherwise, leaving path as it was.
    bool Commit(const wxString& path, const ContentTypes& types, wxString& error) const;

private:
    struct Entry
    {
        wxString name;
        std::string bytes;
        wxString source;
    };
    // A deque, as growing a vector copied every part held so far: the toolkit's strings
    // have no move, so neither has an entry that holds them.
    std::deque<Entry> m_entries;
};

} // namespace kxopc
