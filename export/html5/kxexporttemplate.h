// An export template package: a zip archive ("*.mwt") with a "manifest.json" that describes
// the template, its parameters, its files and its presets, and the template's own files.
//
// The export dialog opens one on the GUI thread; while an export runs the generator thread
// reads the same object (counts, file records, entries, parameter values) and nothing opens
// or closes it meanwhile. No locks.
//
// Entries are looked up by their internal name: "/" as separator, no leading "/" or "./",
// letter case kept. Entry names flagged UTF-8 (zip flag bit 11) are read as UTF-8, the others
// in the package kind's legacy encoding (UTF-8 here). An entry whose name would leave the
// package folder ("..") is not taken into the table.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "core/kxarchivelimit.h"
#include "export/html5/kxexporttemplateparam.h"
#include "platform/json/jsonvalue.h"

class wxFFileInputStream;
class wxMBConv;
class wxZipEntry;
class wxZipInputStream;

using KXTemplateParamList = std::vector<std::unique_ptr<KXExportTemplateParam>>;

// The most an entry may hold to be read whole into memory: the manifest, and a text entry an
// export processes. A package past them is refused with a message instead of filling memory.
inline constexpr std::size_t kKXTemplateManifestLimit = 8u << 20;
inline constexpr std::size_t kKXTemplateTextLimit = kKXArchiveEntryLimit;

// One element of "files": what an export makes of one entry.
class KXTemplateFile
{
public:
    // Needs all four of "src", "dest", "type" and "action"; otherwise false and unchanged.
    bool FromJSON(const wxJSONValue& file);

    wxString GetSrc() const { return m_src; }
    wxString GetDest() const { return m_dest; }
    wxString GetType() const { return m_type; }
    wxString GetAction() const { return m_action; }

private:
    wxString m_src;
    wxString m_dest;
    wxString m_type;
    wxString m_action;
};

// One element of "presets": a named set of parameter values.
class KXTemplatePreset
{
public:
    void FromJSON(const wxJSONValue& preset);
    // The values with "id" and "name" set from the record.
    void ToJSON(wxJSONValue& preset) const;

    wxString GetId() const { return m_id; }
    wxString GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }

    // Takes every parameter's current value ("value", else "defaultvalue", else null).
    void SetValuesFrom(const KXTemplateParamList& params);
    // Every parameter the preset names has the preset's value; the others are ignored.
    bool Matches(const KXTemplateParamList& params) const;
    // Gives every parameter the preset names the preset's value.
    void ApplyTo(KXTemplateParamList& params) const;

private:
    wxString m_id;
    wxString m_name;
    wxJSONValue m_values{wxJSONTYPE_OBJECT};
};

class KXExportTemplate
{
public:
    KXExportTemplate();
    virtual ~KXExportTemplate();
    KXExportTemplate(const KXExportTemplate&) = delete;
    KXExportTemplate& operator=(const KXExportTemplate&) = delete;

    // Closes what was open, then opens and reads the package; false with GetLastError.
    bool Open(const wxString& path);
    // Releases the archive, entries, presets and manifest and forgets the descriptive texts.
    void Close();
    bool IsOpen() const { return m_open; }
    wxString GetLastError() const { return m_lastError; }

    wxString GetName() const { return m_name; }
    wxString GetUuid() const { return m_uuid; }
    wxString GetDescription() const { return m_description; }
    wxString GetAuthor() const { return m_author; }
    wxString GetCopyright() const { return m_copyright; }
    wxString GetEntry() const { return m_entry; }
    wxDateTime GetCreated() const { return m_created; }
    wxDateTime GetModified() const { return m_modified; }
    wxString GetTemplatePath() const { return m_path; }
    const wxJSONValue& GetManifest() const { return m_manifest; }

    int GetParamCount() const;
    // An independent copy owned by the caller; null when closed, out of range or null.
    std::unique_ptr<KXExportTemplateParam> GetParam(int index) const;
    void GetParams(KXTemplateParamList& params) const;
    // A copy of the first parameter whose "id" is exactly id; null when none.
    std::unique_ptr<KXExportTemplateParam> FindParam(const wxString& id) const;
    // Replaces "params" of the manifest document (never the archive) by copies.
    void SetParams(const KXTemplateParamList& params);

    int GetFileCount() const;
    // Null when closed, out of range or not a usable file object.
    std::unique_ptr<KXTemplateFile> GetFile(int index) const;

    // Appends the whole entry decoded as UTF-8. False for a missing or damaged entry and for
    // one past kKXTemplateTextLimit, with GetLastError saying which.
    bool ReadEntryText(const wxString& name, wxString& text);
    bool ExtractEntry(const wxString& name, const wxString& destination);

    // Saved values by parameter id: "value" of every parameter that has one.
    void GetParamValues(wxJSONValue& values) const;
    // Writes saved values into the parameters' "value" members, typed by each parameter.
    void SetParamValues(const wxJSONValue& values);
    // The object that stands for {$template_params} in the output.
    void GetParamValuesJSON(wxJSONValue& values) const;

    const std::vector<KXTemplatePreset>& GetPresets() const { return m_presets; }

protected:
    // Names without the UTF-8 flag are decoded from the charset legacyNames ("CP437"); null
    // reads them as UTF-8.
    explicit KXExportTemplate(const char* legacyNames);
    // Every parameter's value by id, typed by the parameter: choices as their index, colours
    // as colourValue makes them.
    // everyRecord: also the records without a text "id", keyed by the id's text ("" when absent).
    void GetTypedParamValues(wxJSONValue& values, wxJSONValue (*colourValue)(const wxColour&),
                             bool everyRecord = false) const;
    // Whether ReadEntryText starts by clearing the last error; otherwise only failures set it.
    void SetReadClearsError(bool clears) { m_readClearsError = clears; }
    // The last error for an entry past its limit of bytes.
    virtual wxString TooLargeMessage(const wxString& entryName, std::size_t limit) const;

private:
    bool ParseManifest();
    void ResetDescription();
    // The entry positioned for reading, or null.
    wxZipEntry* FindEntry(const wxString& name) const;
    // The whole of entry into bytes; false with the last error set when it cannot be read
    // (cannotOpen) or holds more than limit bytes (judged by what is read, not by what the
    // archive claims).
    bool ReadEntryBytes(wxZipEntry& entry, std::size_t limit, std::string& bytes, const wxString& cannotOpen);

    std::unique_ptr<wxMBConv> m_nameConv;
    std::unique_ptr<wxFFileInputStream> m_file;
    std::unique_ptr<wxZipInputStream> m_zip;
    std::map<wxString, std::unique_ptr<wxZipEntry>> m_entries;
    wxString m_name;
    wxString m_uuid;
    wxString m_description;
    wxString m_author;
    wxString m_copyright;
    wxDateTime m_created;
    wxDateTime m_modified;
    wxString m_appVersion;
    wxString m_previewImage;
    wxString m_entry;
    std::vector<KXTemplatePreset> m_presets;
    wxString m_path;
    bool m_open = false;
    wxJSONValue m_manifest{nullptr};
    wxString m_lastError;
    bool m_readClearsError = true;
    wxDateTime m_constructed;
};

// Entry name as the package's table keys it.
wxString kxTemplateEntryName(const wxString& name);
