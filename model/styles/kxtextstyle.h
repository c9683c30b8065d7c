// How an object's text looks where its own rich text says nothing: a set of toolkit text
// attributes plus an id, a name, a font family value and the vertical alignment. Besides its
// JSON form it gives CSS declarations for the HTML documents of the renderer program and a
// simple description for exporters.
//
// Stored weights are the older toolkit's numbers (90 normal, 91 light, 92 bold); the
// attribute set holds today's weights and converts at the file boundary.
#pragma once

#include <memory>

#include <wx/textctrl.h>

class CKXProject;
class wxJSONValue;

// Stored and toolkit font weights; other numbers pass through unchanged.
enum
{
    kxSTORED_WEIGHT_NORMAL = 90,
    kxSTORED_WEIGHT_LIGHT = 91,
    kxSTORED_WEIGHT_BOLD = 92,
};
wxFontWeight kxFontWeightFromStored(int stored);
int kxFontWeightToStored(wxFontWeight weight);

// A value that names no family; the toolkit's families are 70 to 76.
inline constexpr int kxTEXT_FAMILY_UNSET = 77;
// Text effect bit of strike-through.
inline constexpr int kxTEXT_EFFECT_STRIKETHROUGH = 4;

enum
{
    kxTEXT_VALIGN_TOP = 0,
    kxTEXT_VALIGN_CENTRE = 2,
    kxTEXT_VALIGN_BOTTOM = 3,
};

class CKXTextStyle : public wxTextAttr
{
public:
    CKXTextStyle() = default;
    CKXTextStyle(const CKXTextStyle&) = default;
    CKXTextStyle& operator=(const CKXTextStyle&) = default;
    virtual ~CKXTextStyle() = default;

    std::unique_ptr<CKXTextStyle> Clone() const { return std::make_unique<CKXTextStyle>(*this); }

    virtual int Save(wxJSONValue& json) const;
    // Takes each key present with the expected kind; the rest stay as they are.
    virtual int Load(const wxJSONValue& json, CKXProject* project);
    virtual bool IsEqual(const CKXTextStyle* other) const;

    // The attribute description exporters read ("font", "size", "bold", ...).
    void SaveSimple(wxJSONValue& json) const;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetFamily() const { return m_family; }
    void SetFamily(int family) { m_family = family; }
    int GetVerticalAlignment() const { return m_valign; }
    void SetVerticalAlignment(int valign) { m_valign = valign; }

    // Whether the effects are set and include strike-through.
    bool IsStrikethrough() const;

private:
    int m_id = 0;
    wxString m_name;
    int m_family = kxTEXT_FAMILY_UNSET;
    int m_valign = kxTEXT_VALIGN_TOP;
};

// Two nulls are the same; a null and a style are not.
bool kxIsSameText(const CKXTextStyle* a, const CKXTextStyle* b);

// The face and size text is drawn with: the style's own, else the defaults (a null style too).
wxString kxTextFaceOf(const CKXTextStyle* style);
int kxTextSizeOf(const CKXTextStyle* style);

// With a null style: "font": "Times New Roman", "size": 18.
void kxSaveSimpleTextStyle(wxJSONValue& json, const CKXTextStyle* style);

// CSS declarations for a style="" attribute or a rule body. Face names are escaped as CSS so
// that no quote, bracket or ampersand in them reaches the surrounding CSS or HTML.
wxString kxTextStyleToCss(const CKXTextStyle* style);

// A whole HTML page with the style on its body; the HTML text goes in unchanged.
wxString kxMakeHtmlDocument(const wxString& html, const CKXTextStyle* style);
