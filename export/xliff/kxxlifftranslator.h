// The XLIFF 1.2 document of a project's texts, written and read back: one translator per
// model object that carries texts (project, slide, object, closed captions, event values),
// made on the stack for one operation. Each finds its texts again by the ids the export
// gives them (slide id, slide id "-" object id, slide id "-C-" caption node id, and so on);
// rich texts travel through the inline markup of kxxliffmarkup.h.
//
// Reading accepts only documents this program wrote: its tool id, the same major version and
// none newer. A file is loaded whole into memory only when it is no larger than
// kxXliffMaxFileSize, and one that declares a document type is refused, so no entity ever
// reaches outside the file or multiplies inside it. GUI thread only: the inline markup
// converters are shared. The loader parses on a thread of its own and returns once it has
// ended; an import's tree is freed on another after the import returns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "export/xliff/kxxliffoptions.h"

class CKXClosedCaption;
class CKXControl;
class CKXEventManager;
class CKXProject;
class CKXSlide;
class wxJSONValue;

inline constexpr std::uintmax_t kxXliffMaxFileSize = 64u * 1024u * 1024u;
inline constexpr const char* kxXliffToolId = "Pellora";

// Reads a file within kxXliffMaxFileSize that declares no document type into doc, with the
// tree the toolkit's loader would give it with blanks between elements kept, except the
// indent where no reader takes text (between structural elements outside a rich text).
// False when the file is refused, unreadable or not well-formed.
bool kxLoadXliffDocument(const wxString& path, wxXmlDocument& doc);
// "mw-" followed by the name.
wxString kxMakeXliffId(const wxString& name);
// A group with the attributes id, datatype, restype and resname, each only when not empty.
std::unique_ptr<wxXmlNode> kxNewXliffGroup(const wxString& id, const wxString& datatype, const wxString& restype,
                                           const wxString& resname);
// A trans-unit holding one source with the text.
std::unique_ptr<wxXmlNode> kxNewXliffUnit(const wxString& id, const wxString& text);
std::unique_ptr<wxXmlNode> kxNewXliffUnitGroup(const wxString& id, const wxString& datatype, const wxString& restype,
                                               const wxString& resname, const wxString& unitId, const wxString& text);
// The first child element of that name whose attribute equals value (an absent attribute
// reads as empty); with attribute and value empty, the first child of that name.
const wxXmlNode* kxFindXliffChild(const wxXmlNode* element, const wxString& name, const wxString& attribute,
                                  const wxString& value);
// The text of the unit unitId in group: its target, or its source when it has none, read in
// full (the character data of every inline element in it). False when there is no such unit
// or its text element is empty.
bool kxGetXliffUnitText(const wxXmlNode* group, const wxString& unitId, wxString& text);
// Whether text is a well-formed language tag such as "de", "de-DE" or "zh-Hant-TW".
bool kxIsLanguageTag(const wxString& text);

class CKXEventTranslator
{
public:
    explicit CKXEventTranslator(CKXEventManager* events) : m_events(events) {}

    // The value groups of the text-answer listeners; null without any.
    std::unique_ptr<wxXmlNode> WriteXliff(const wxString& objectId) const;
    bool ReadXliff(const wxXmlNode* group, const wxString& objectId);
    void TakeTexts(wxJSONValue& json) const;
    void ApplyTexts(const wxJSONValue& json);

private:
    CKXEventManager* m_events;
};

class CKXCaptionTranslator
{
public:
    CKXCaptionTranslator(CKXClosedCaption* captions, int slideId) : m_captions(captions), m_slideId(slideId) {}

    std::unique_ptr<wxXmlNode> WriteXliff(const KXExportXliffOptions& options) const;
    bool ReadXliff(const wxXmlNode* group);
    void TakeTexts(wxJSONValue& json) const;
    void ApplyTexts(const wxJSONValue& json);
    // Children that named no caption node in the last read.
    int GetSkipped() const { return m_skipped; }

private:
    CKXClosedCaption* m_captions;
    int m_slideId;
    int m_skipped = 0;
};

class CKXControlTranslator
{
public:
    explicit CKXControlTranslator(CKXControl* control) : m_control(control) {}

    // Null when the object has nothing to translate and no sub-objects.
    std::unique_ptr<wxXmlNode> WriteXliff(const KXExportXliffOptions& options) const;
    bool ReadXliff(const wxXmlNode* group);
    void TakeTexts(wxJSONValue& json) const;
    void ApplyTexts(const wxJSONValue& json);
    int GetSkipped() const { return m_skipped; }

private:
    // slide id "-" object id
    wxString GetXliffId() const;

    CKXControl* m_control;
    int m_skipped = 0;
};

class CKXSlideTranslator
{
public:
    explicit CKXSlideTranslator(CKXSlide* slide) : m_slide(slide) {}

    std::unique_ptr<wxXmlNode> WriteXliff(const KXExportXliffOptions& options) const;
    bool ReadXliff(const wxXmlNode* group);
    void TakeTexts(wxJSONValue& json) const;
    void ApplyTexts(const wxJSONValue& json);
    int GetSkipped() const { return m_skipped; }

private:
    CKXSlide* m_slide;
    int m_skipped = 0;
};

class CKXProjectTranslator
{
public:
    explicit CKXProjectTranslator(CKXProject* project) : m_project(project) {}

    bool ExportFile(const wxString& path, const KXExportXliffOptions& options);
    bool WriteXliff(wxXmlDocument& doc, const KXExportXliffOptions& options);
    // Reads the file; a unit this program wrote that a tool left without a target takes the
    // target a tool put beside it (another file of the document naming the unit as its
    // location), and codes a tool kept as escaped text are codes again.
    bool ImportFile(const wxString& path);
    // Applies the translated units of the file this program wrote; with none, changes nothing.
    bool ReadXliff(const wxXmlDocument& doc);
    void TakeTexts(wxJSONValue& json) const;
    void ApplyTexts(const wxJSONValue& json);
    wxString GetError() const { return m_error; }
    // Groups of the last import that named a slide, object or caption node the project no
    // longer has.
    int GetSkipped() const { return m_skipped; }
    // Units of the last import with a target, units with a source text and none, and the
    // source texts of translated units whose target lost inline codes of their source.
    int GetApplied() const { return m_applied; }
    int GetUntranslated() const { return m_untranslated; }
    const std::vector<wxString>& GetUnformatted() const { return m_unformatted; }

private:
    CKXProject* m_project;
    int m_skipped = 0;
    int m_applied = 0;
    int m_untranslated = 0;
    std::vector<wxString> m_unformatted;
    wxString m_error;
};

// The file of doc this program wrote (its header's tool), or null.
const wxXmlNode* kxFindOwnXliffFile(const wxXmlDocument& doc);
// Gives the units of the program's own file the targets a tool put elsewhere in doc and
// turns codes kept as escaped target text back into codes, where they are codes of the
// unit's source.
void kxMergeForeignXliffTargets(wxXmlDocument& doc);
