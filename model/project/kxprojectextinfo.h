// What a project keeps beside the columns of its projects row, as one JSON text in the
// "others" column: the project slide (objects shown over every slide), the style and show
// modes of closed captions, and the project's language.
#pragma once

#include <wx/string.h>

#include "model/styles/kxstyle.h"
#include "model/tracks/kxclosedcaption.h"

class CKXProject;
class wxJSONValue;

class CKXProjectExtendedInfo
{
public:
    // Caption options from the settings store; the caption style on the library's caption
    // base style.
    CKXProjectExtendedInfo();
    CKXProjectExtendedInfo(const CKXProjectExtendedInfo&) = delete;
    CKXProjectExtendedInfo& operator=(const CKXProjectExtendedInfo&) = delete;

    // The project whose slide is the project slide; set once by the project.
    void SetOwner(CKXProject* owner) { m_owner = owner; }

    void ToJSON(wxJSONValue& json) const;
    // Compact; a stored text that could not be read is given back as it was, so a save never
    // drops what it could not understand.
    wxString ToString() const;
    // Members whose key is missing stay, except the language, which then becomes the
    // interface language.
    void FromJSON(const wxJSONValue& json, int major, int minor, int build);
    // A text that does not parse is logged and changes nothing; it is kept for ToString
    // until the captions' settings are set.
    void ParseFromString(const wxString& text, int major, int minor, int build);
    // For a new project: the caption base style the options name, with the resources it
    // uses brought into the project.
    void ResetCaptionStyle();

    CKXStyle& GetCaptionStyle() { return m_captionStyle; }
    const CKXStyle& GetCaptionStyle() const { return m_captionStyle; }
    CKXClosedCaptionOptions& GetCaptionOptions() { return m_captionOptions; }
    const CKXClosedCaptionOptions& GetCaptionOptions() const { return m_captionOptions; }
    int GetCaptionShowModes() const { return m_captionOptions.GetShowMode(); }
    void SetCaptionShowModes(int modes)
    {
        m_captionOptions.SetShowMode(modes);
        m_unreadable.clear();
    }
    const wxString& GetLanguage() const { return m_language; }
    void SetLanguage(const wxString& language)
    {
        m_language = language;
        m_unreadable.clear();
    }

private:
    CKXStyle m_captionStyle;
    CKXClosedCaptionOptions m_captionOptions;
    CKXProject* m_owner = nullptr;
    wxString m_language;
    wxString m_unreadable;
};
