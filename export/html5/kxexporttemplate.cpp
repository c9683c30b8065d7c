/*
 * Opens a zipped export template, checks its JSON manifest and hands out its parameters, file
 * records, presets and entries. Open indexes the entries by normalised name and then reads the
 * manifest; ParseManifest, its last step, turns on m_open, on which the two counts, and through
 * them GetParam and GetFile, depend. Parameter and file objects are built on request as copies, so
 * a changed parameter counts only once SetParams or SetParamValues has put it back into the
 * manifest. ReadEntryText and ExtractEntry look an entry up in the table and share one zip stream,
 * so one read must end before the next begins.
 */
#include "export/html5/kxexporttemplate.h"

#include <string>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "export/html5/kxziparchiver.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// A deep copy through the JSON text, so the copy shares nothing with the manifest.
bool CopyThroughText(const wxJSONValue& from, wxJSONValue& to)
{
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED, 0, 3).Write(from, text);
    // Parse returns the number of errors, so 0 is success.
    return wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &to) == 0;
}

wxString HtmlColour(const wxColour& colour)
{
    // The format needs a usable colour, so an invalid one becomes black. Alpha is dropped: red
    // 255, green 128, blue 0 gives "#ff8000" at any opacity.
    if (!colour.IsOk())
        return "#000000";
    return wxString::Format("#%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

wxString kxTemplateEntryName(const wxString& name)
{
    wxString internal = name;
    // Names come with either separator, whatever the system's own.
    internal.Replace("\\", "/");
    // Prefixes can be stacked, so stripping repeats until neither is left: ".\/css\a.css" becomes
    // ".//css/a.css", then "/css/a.css", then "css/a.css". A leading "../" matches neither test
    // and stays, for Open to turn the name away.
    for (;;) {
        if (internal.StartsWith("/"))
            internal.erase(0, 1);
        else if (internal.StartsWith("./"))
            internal.erase(0, 2);
        else
            return internal;
    }
}

bool KXTemplateFile::FromJSON(const wxJSONValue& file)
{
    // All four members are checked before the first assignment, which is what leaves the record
    // unchanged on failure.
    for (const char* key : {"src", "dest", "type", "action"})
        if (!file.HasMember(key))
            return false;
    m_src = file["src"].AsString();
    m_dest = file["dest"].AsString();
    m_type = file["type"].AsString();
    m_action = file["action"].AsString();
    return true;
}

void KXTemplatePreset::FromJSON(const wxJSONValue& preset)
{
    if (preset["id"].IsString())
        m_id = preset["id"].AsString();
    if (preset["name"].IsString())
        m_name = preset["name"].AsString();
    // The whole record is kept, with members that no parameter knows, so ToJSON can write them
    // back.
    m_values = preset;
}

void KXTemplatePreset::ToJSON(wxJSONValue& preset) const
{
    preset = m_values;
    // Written after the values, because m_values still holds the "id" and "name" that were read
    // and SetName changes only the field.
    preset["id"] = m_id;
    preset["name"] = m_name;
}

void KXTemplatePreset::SetValuesFrom(const KXTemplateParamList& params)
{
    // FromJSON stores whatever the manifest had, even a number or null; members can only be set on
    // an object.
    if (!m_values.IsObject())
        m_values = wxJSONValue(wxJSONTYPE_OBJECT);
    for (const auto& param : params)
        if (param)
            m_values[param->GetId()] = param->GetValueJSON();
}

// Compares the raw JSON values, so for a parameter with a value list the index is compared, not
// the chosen text. A preset that names none of the parameters matches.
bool KXTemplatePreset::Matches(const KXTemplateParamList& params) const
{
    for (const auto& param : params)
        if (param && m_values.HasMember(param->GetId()) && param->GetValueJSON() != m_values[param->GetId()])
            return false;
    return true;
}

void KXTemplatePreset::ApplyTo(KXTemplateParamList& params) const
{
    for (auto& param : params)
        if (param && m_values.HasMember(param->GetId()))
            param->SetValue(m_values[param->GetId()]);
}

KXExportTemplate::KXExportTemplate() : KXExportTemplate(nullptr) {}

// The cast gives both branches of the conditional one pointer type. The converter must outlive the
// zip stream that is built on it in Open; m_nameConv is declared before m_zip and so is destroyed
// after it.
KXExportTemplate::KXExportTemplate(const char* legacyNames)
    : m_nameConv(legacyNames ? static_cast<wxMBConv*>(new wxCSConv(legacyNames)) : new wxMBConvUTF8),
      m_constructed(wxDateTime::Now())
{
    ResetDescription();
}

// Defined here and not in the header, where the stream and entry classes are only declared:
// unique_ptr needs the complete types to delete them.
KXExportTemplate::~KXExportTemplate() = default;

void KXExportTemplate::ResetDescription()
{
    // A package whose manifest lacks a member must not show the one read before it.
    m_name.clear();
    m_uuid.clear();
    m_description.clear();
    m_author.clear();
    m_copyright.clear();
    m_appVersion.clear();
    m_previewImage.clear();
    m_entry.clear();
    // The construction time stands in for dates the manifest lacks or that cannot be parsed.
    m_created = m_constructed;
    m_modified = m_constructed;
}

void KXExportTemplate::Close()
{
    // The order matters: the zip stream reads from the file stream by reference, so it must go
    // before m_file. The last error is left alone, so it can still be asked for after closing.
    m_entries.clear();
    m_zip.reset();
    m_file.reset();
    m_presets.clear();
    m_manifest = wxJSONValue(nullptr);
    m_path.clear();
    m_open = false;
    ResetDescription();
}

bool KXExportTemplate::Open(const wxString& path)
{
    Close();
    // Set after Close, which clears it, and before the first check, since TooLargeMessage names
    // the package by it.
    m_path = path;
    if (!wxFileName::FileExists(path)) {
        m_lastError = _("Template does not exist or not a valid template file!");
        return false;
    }
    const wxString cannotOpen = wxString::Format(_("Could not open template manifest file:\n%s"), path);
    const wxLogNull quiet; // the failure is the last error, shown by the caller
    m_file = std::make_unique<wxFFileInputStream>(path);
    if (!m_file->IsOk()) {
        m_lastError = cannotOpen;
        return false;
    }
    m_zip = std::make_unique<wxZipInputStream>(*m_file, *m_nameConv);
    if (!m_zip->IsOk()) {
        m_lastError = cannotOpen;
        return false;
    }
    // GetNextEntry hands over ownership of each entry, so it goes into a unique_ptr at once and a
    // refused name frees it. Of two entries with the same normalised name the later one replaces
    // the earlier.
    while (wxZipEntry* entry = m_zip->GetNextEntry()) {
        std::unique_ptr<wxZipEntry> owned(entry);
        const wxString name = kxTemplateEntryName(entry->GetName(wxPATH_UNIX));
        if (kxIsContainedRelativePath(name))
            m_entries[name] = std::move(owned);
    }
    // An archive that ends normally without entries passes here and is reported below as lacking
    // its manifest; any other stream state means it could not be read as a zip.
    if (m_entries.empty() && m_zip->GetLastError() != wxSTREAM_EOF) {
        m_lastError = cannotOpen;
        return false;
    }

    std::string bytes;
    wxZipEntry* manifest = FindEntry("manifest.json");
    if (!manifest) {
        m_lastError = wxString::Format(_("Template file corrupted:%s"), path);
        return false;
    }
    // No message is set here because ReadEntryBytes has already chosen between "corrupted" and
    // "too large".
    if (!ReadEntryBytes(*manifest, kKXTemplateManifestLimit, bytes, wxString::Format(_("Template file corrupted:%s"), path)))
        return false;
    if (wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(bytes, &m_manifest) != 0) {
        // Drops what the parser had built up to the error, so GetManifest does not show half a
        // document.
        m_manifest = wxJSONValue(nullptr);
        m_lastError = wxString::Format(_("Template manifest file corrupted: %s\nMust be JSON format!"), path);
        return false;
    }
    if (!ParseManifest()) {
        m_lastError = wxString::Format(_("Template manifest file corrupted: %s\nInvalid tags encountered!"), path);
        return false;
    }
    return true;
}

// Only the presence of the three sections is required, not their type: a "params" or "files" that
// is no array passes and counts as 0 elements. Texts not in the manifest keep the empty value from
// ResetDescription.
bool KXExportTemplate::ParseManifest()
{
    if (!m_manifest.HasMember("template") || !m_manifest.HasMember("params") || !m_manifest.HasMember("files")) {
        m_lastError = _("Template manifest corrupted!");
        return false;
    }
    const wxJSONValue& tpl = m_manifest["template"];
    const std::pair<const char*, wxString*> texts[] = {
        {"name", &m_name},
        {"uuid", &m_uuid},
        {"description", &m_description},
        {"author", &m_author},
        {"copyright", &m_copyright},
        {"APPVersion", &m_appVersion},
        {"previewimage", &m_previewImage},
        {"entry", &m_entry},
    };
    for (const auto& [key, field] : texts)
        if (tpl.HasMember(key))
            *field = tpl[key].AsString();
    for (const auto& [key, field] : {std::pair{"created", &m_created}, std::pair{"modified", &m_modified}}) {
        wxDateTime parsed;
        wxString::const_iterator end;
        // Parsing goes into a local first, so a bad date leaves the field at its fallback. Text
        // after the date is accepted, since end is not looked at.
        if (tpl.HasMember(key) && parsed.ParseDateTime(tpl[key].AsString(), &end))
            *field = parsed;
    }
    if (m_manifest["presets"].IsArray())
        for (const wxJSONValue& element : m_manifest["presets"].AsArray()) {
            m_presets.emplace_back();
            m_presets.back().FromJSON(element);
        }
    // Last, so that the counts stay 0 until the whole manifest has been taken in.
    m_open = true;
    return true;
}

// Normalises the name as Open did for the keys, so a manifest may write "img\a.png" for the entry
// "img/a.png". The pointer belongs to the table and ends with Close.
wxZipEntry* KXExportTemplate::FindEntry(const wxString& name) const
{
    const auto it = m_entries.find(kxTemplateEntryName(name));
    return it == m_entries.end() ? nullptr : it->second.get();
}

int KXExportTemplate::GetParamCount() const
{
    return m_open && m_manifest["params"].IsArray() ? m_manifest["params"].Size() : 0;
}

// The copy is itself a JSON object, so changing it does not touch the manifest.
std::unique_ptr<KXExportTemplateParam> KXExportTemplate::GetParam(int index) const
{
    if (index < 0 || index >= GetParamCount())
        return nullptr;
    const wxJSONValue& element = m_manifest["params"][index];
    if (!element.IsValid() || element.IsNull())
        return nullptr;
    auto param = std::make_unique<KXExportTemplateParam>();
    if (!CopyThroughText(element, *param))
        return nullptr;
    return param;
}

// Appends without clearing the list, and leaves out elements that give no copy, so a position in
// the list need not be the index in the manifest.
void KXExportTemplate::GetParams(KXTemplateParamList& params) const
{
    for (int i = 0; i < GetParamCount(); ++i)
        if (auto param = GetParam(i))
            params.push_back(std::move(param));
}

// Compares ids on the manifest itself and copies only the match.
std::unique_ptr<KXExportTemplateParam> KXExportTemplate::FindParam(const wxString& id) const
{
    for (int i = 0; i < GetParamCount(); ++i) {
        const wxJSONValue& element = m_manifest["params"][i];
        if (element.ItemAt("id").IsValid() && element.ItemAt("id").AsString() == id)
            return GetParam(i);
    }
    return nullptr;
}

void KXExportTemplate::SetParams(const KXTemplateParamList& params)
{
    wxJSONValue list(wxJSONTYPE_ARRAY);
    for (const auto& param : params) {
        wxJSONValue copy;
        if (param && CopyThroughText(*param, copy))
            list.Append(std::move(copy));
    }
    // The list is complete before it replaces the old one. Null parameters and failed copies were
    // left out, so indexes may shift.
    m_manifest["params"] = std::move(list);
}

int KXExportTemplate::GetFileCount() const
{
    return m_open && m_manifest["files"].IsArray() ? m_manifest["files"].Size() : 0;
}

std::unique_ptr<KXTemplateFile> KXExportTemplate::GetFile(int index) const
{
    if (index < 0 || index >= GetFileCount())
        return nullptr;
    auto file = std::make_unique<KXTemplateFile>();
    if (!file->FromJSON(m_manifest["files"][index]))
        return nullptr;
    return file;
}

bool KXExportTemplate::ReadEntryBytes(wxZipEntry& entry, std::size_t limit, std::string& bytes,
                                      const wxString& cannotOpen)
{
    const wxString tooLarge = TooLargeMessage(entry.GetName(wxPATH_UNIX), limit);
    // An unknown size is negative. The limit is cast to the signed type because in an unsigned
    // comparison -1 would look huge and be refused; such an entry is judged by the count in the
    // loop instead.
    if (entry.GetSize() > static_cast<wxFileOffset>(limit)) {
        m_lastError = tooLarge;
        return false;
    }
    const wxLogNull quiet;
    if (!m_zip->OpenEntry(entry)) {
        m_lastError = cannotOpen;
        return false;
    }
    char buffer[16 * 1024];
    while (m_zip->Read(buffer, sizeof buffer).LastRead() > 0) {
        // Tested before appending, so bytes never grows past the limit; an entry of exactly limit
        // bytes is accepted.
        if (bytes.size() + m_zip->LastRead() > limit) {
            bytes.clear();
            // clear alone would keep the buffer allocated, which can be nearly as large as the
            // limit.
            bytes.shrink_to_fit();
            m_zip->CloseEntry();
            m_lastError = tooLarge;
            return false;
        }
        bytes.append(buffer, m_zip->LastRead());
    }
    return true;
}

wxString KXExportTemplate::TooLargeMessage(const wxString& entryName, std::size_t limit) const
{
    // Shifting by 20 turns bytes into whole megabytes: the manifest's limit of 8u << 20 shows as
    // 8.
    return wxString::Format(_("The template entry [%s] is larger than %d MB: the template %s is not used."),
                            entryName, static_cast<int>(limit >> 20), m_path);
}

bool KXExportTemplate::ReadEntryText(const wxString& name, wxString& text)
{
    if (m_readClearsError)
        m_lastError.clear(); // what an earlier read said is no reason for this one
    wxZipEntry* entry = FindEntry(name);
    if (!entry)
        return false;
    std::string bytes;
    if (!ReadEntryBytes(*entry, kKXTemplateTextLimit, bytes, wxString::Format(_("Template file corrupted:\n%s"), m_path)))
        return false;
    // Decoded in one go, since a character of several bytes could straddle two reads. The text
    // already in the caller's string stays in front.
    text += wxString::FromUTF8(bytes);
    return true;
}

bool KXExportTemplate::ExtractEntry(const wxString& name, const wxString& destination)
{
    wxZipEntry* entry = FindEntry(name);
    if (!entry)
        return false;
    // No template needs an entry past the limit: one that says it is larger is refused before
    // a byte is written, one that inflates past it all the same when it gets there.
    if (entry->GetSize() > static_cast<wxFileOffset>(kKXArchiveEntryLimit)) {
        m_lastError = TooLargeMessage(entry->GetName(wxPATH_UNIX), kKXArchiveEntryLimit);
        return false;
    }
    const wxLogNull quiet; // the failure is the result or the last error
    if (!m_zip->OpenEntry(*entry)) {
        m_lastError = wxString::Format(_("Template file is corrupted:\n%s"), m_path);
        return false;
    }
    bool copied = false;
    {
        // The inner block ends the stream's life before the removal below, as some systems do not
        // delete a file that is still open.
        wxFileOutputStream out(destination);
        if (!out.IsOk())
            return false;
        char buffer[64 * 1024];
        std::size_t total = 0;
        copied = true;
        while (copied && m_zip->Read(buffer, sizeof buffer).LastRead() > 0) {
            total += m_zip->LastRead();
            if (total > kKXArchiveEntryLimit) {
                m_zip->CloseEntry();
                m_lastError = TooLargeMessage(entry->GetName(wxPATH_UNIX), kKXArchiveEntryLimit);
                copied = false;
            } else {
                copied = out.WriteAll(buffer, m_zip->LastRead());
            }
        }
        // Close comes first in the chain so that it runs even when copying has failed. It can also
        // reveal a write error that WriteAll did not, and that counts as a failed copy.
        copied = out.Close() && out.GetLastError() == wxSTREAM_NO_ERROR && copied;
    }
    // What was written of an entry that did not arrive whole goes.
    if (!copied)
        wxRemoveFile(destination);
    return copied;
}

// Takes only values that are set, without falling back to defaults, and adds them to what the
// caller's object holds; GetParamValuesJSON starts a new object and includes the defaults.
void KXExportTemplate::GetParamValues(wxJSONValue& values) const
{
    if (!m_manifest["params"].IsArray())
        return;
    for (const wxJSONValue& param : m_manifest["params"].AsArray()) {
        const wxJSONValue& id = param["id"];
        if (id.IsString() && !id.AsString().empty() && param.HasMember("value"))
            values[id.AsString()] = param["value"];
    }
}

// Ids that are not in the saved values keep their present value, and saved ids that the template
// does not know are ignored.
void KXExportTemplate::SetParamValues(const wxJSONValue& values)
{
    if (!values.IsObject() || !m_manifest["params"].IsArray())
        return;
    wxJSONValue& params = m_manifest["params"];
    for (int i = 0; i < params.Size(); ++i) {
        wxJSONValue& param = params[i];
        const wxJSONValue& id = param.ItemAt("id");
        if (!id.IsString() || id.AsString().empty() || !values.HasMember(id.AsString()))
            continue;
        const wxJSONValue& saved = values[id.AsString()];
        if (param.ItemAt("valuelist").IsArray() && param.ItemAt("valuelist").Size() > 0) {
            // With a value list "value" is an index into it, whatever the datatype says, so this
            // test must come before the one on type.
            param["value"] = saved.AsInt();
            continue;
        }
        // A datatype other than these five leaves the parameter as it was.
        const wxString type = param.ItemAt("datatype").AsString().Lower();
        if (type == "bool")
            param["value"] = saved.AsBool();
        else if (type == "integer")
            param["value"] = saved.AsInt();
        else if (type == "float")
            param["value"] = saved.AsDouble();
        else if (type == "text" || type == "color")
            param["value"] = saved.AsString();
    }
}

void KXExportTemplate::GetParamValuesJSON(wxJSONValue& values) const
{
    GetTypedParamValues(values, [](const wxColour& colour) { return wxJSONValue(HtmlColour(colour)); });
}

void KXExportTemplate::GetTypedParamValues(wxJSONValue& values, wxJSONValue (*colourValue)(const wxColour&),
                                           bool everyRecord) const
{
    values = wxJSONValue(wxJSONTYPE_OBJECT);
    KXTemplateParamList params;
    GetParams(params);
    for (const auto& param : params) {
        // Only a text "id" is a key; a number or an object there would name a member by its text.
        const wxString id = param->GetId();
        if (!everyRecord && (id.empty() || !param->ItemAt("id").IsString()))
            continue;
        if (param->HasValueList()) {
            // The index goes out, not the element: "high" chosen from ["low", "high"] is written
            // as 1, and -1 means no choice.
            values[id] = param->GetIndexValue();
            continue;
        }
        switch (param->GetDataType()) {
        case kxTPL_BOOL:
            values[id] = param->GetBoolValue();
            break;
        case kxTPL_INTEGER:
            values[id] = param->GetIntValue();
            break;
        case kxTPL_FLOAT:
            values[id] = param->GetFloatValue();
            break;
        case kxTPL_COLOR:
            // Colours are left to the caller's function because their output form differs by use;
            // GetParamValuesJSON passes one that writes "#rrggbb".
            values[id] = colourValue(param->GetColourValue());
            break;
        default:
            values[id] = param->GetValueAsText();
            break;
        }
    }
}
