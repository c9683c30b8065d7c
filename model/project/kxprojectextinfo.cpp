/*
 * Turns a project's extra settings into one JSON text and back. ParseFromString decides whether a
 * stored text is readable and only then hands it to FromJSON; ToString builds the text through
 * ToJSON, unless an unreadable one is being held. That held text is shared state: while it is set,
 * nothing changed in the members reaches the saved text. A successful parse, ResetCaptionStyle and
 * the setters for show modes and language therefore clear it.
 */
#include "model/project/kxprojectextinfo.h"

#include <wx/log.h>

#include "core/kxlanguage.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

CKXProjectExtendedInfo::CKXProjectExtendedInfo()
{
    m_captionOptions.LoadDefaults();
    m_captionStyle.SetBaseStyle(kxGetLibraryBaseStyle(21));
}

void CKXProjectExtendedInfo::ToJSON(wxJSONValue& json) const
{
    // Without an owner or a project slide the "slide" key is left out, which FromJSON takes as
    // nothing to load.
    if (m_owner && m_owner->GetProjectSlide()) {
        wxJSONValue& slide = json["slide"];
        slide = wxJSONValue(wxJSONTYPE_OBJECT);
        m_owner->GetProjectSlide()->WriteJSON(slide);
    }
    wxJSONValue& style = json["cc_style"];
    style = wxJSONValue(wxJSONTYPE_OBJECT);
    m_captionStyle.Save(style);
    json["cc_showmodes"] = m_captionOptions.GetShowMode();
    json["lang"] = m_language;
}

wxString CKXProjectExtendedInfo::ToString() const
{
    if (!m_unreadable.empty())
        return m_unreadable;
    wxJSONValue json(wxJSONTYPE_OBJECT);
    ToJSON(json);
    wxString text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(json, text);
    return text;
}

void CKXProjectExtendedInfo::FromJSON(const wxJSONValue& json, int major, int minor, int build)
{
    CKXSlide* projectSlide = m_owner ? m_owner->GetProjectSlide() : nullptr;
    if (const wxJSONValue* slide = json.Find("slide"); slide && projectSlide) {
        // The slide object is refilled in place, so pointers to it stay good. It is detached
        // before its contents change and attached again only once its project is set.
        projectSlide->OnDetach();
        projectSlide->ParseFromJSON(*slide, m_owner, major, minor, build);
        projectSlide->SetProject(m_owner);
        projectSlide->OnAttach();
    }
    if (const wxJSONValue* style = json.Find("cc_style")) {
        m_captionStyle.Load(*style, m_owner, major, minor, build);
        kxTakeMovedNoteStyle(m_captionStyle, m_owner);
    }
    if (const wxJSONValue& modes = json.ItemAt("cc_showmodes"); modes.IsInt())
        m_captionOptions.SetShowMode(modes.AsInt());
    if (const wxJSONValue& language = json.ItemAt("lang"); language.IsString()) {
        m_language = language.AsString();
    } else {
        // The locale name's underscores become hyphens, so "en_US" is stored as "en-US".
        m_language = KXLanguage::Get()->GetCurrentCanonicalName();
        m_language.Replace("_", "-");
    }
}

void CKXProjectExtendedInfo::ParseFromString(const wxString& text, int major, int minor, int build)
{
    wxJSONValue json;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    int errors = reader.Parse(text, &json);
    wxArrayString messages = reader.GetErrors();
    // A text the reader had to close was cut short: reading it would drop the project
    // slide's tail, and the next save would store what is left.
    if (errors == 0 && reader.GetWarningCount() > 0) {
        // A warning alone does not prove a cut, as the tolerant reader can warn about other things
        // too. The second pass turns only missing ends into errors; its value is not needed, just
        // the count and messages.
        wxJSONReader strict(wxJSONREADER_TOLERANT & ~wxJSONREADER_MISSING, 30);
        errors = strict.Parse(text, nullptr);
        messages = strict.GetErrors();
    }
    if (errors > 0) {
        wxLogMessage("CKXProjectExtendedInfo::ParseContents ERROR: %s. Contents: %s",
                     messages.IsEmpty() ? wxString() : messages[0], text);
        m_unreadable = text;
        return;
    }
    m_unreadable.clear();
    FromJSON(json, major, minor, build);
}

void CKXProjectExtendedInfo::ResetCaptionStyle()
{
    // A held text would otherwise win over the new style in ToString.
    m_unreadable.clear();
    m_captionStyle.SetBaseStyle(kxGetBaseStyle(m_captionOptions.GetStyle(), m_owner));
    // Runs after the base style is set, because the import collects what the style uses at that
    // moment and then points it at the project's own copies.
    if (m_owner)
        m_owner->ImportSlideResources(&m_captionStyle, nullptr, nullptr, nullptr);
}
