/*
 * Converts a text style between the toolkit attributes held in memory and the forms used outside:
 * the stored JSON, a reduced JSON for exporters, and CSS inside an HTML page. Save and Load are a
 * pair and must agree on keys and weight numbers; the two weight functions translate for both. The
 * exporter and CSS paths only read the style, and their free functions accept a null one, for
 * which a default face and size stand in. An attribute counts only while its toolkit flag is set,
 * so the getters are called behind the matching test.
 */
#include "model/styles/kxtextstyle.h"

#include <mutex>

#include <wx/colour.h>

#include "model/base/kxjsonfields.h"

namespace {

// kxTextStyleToCss writes this face, and for a null style the size too, as literals of its own, so
// a change here has to be repeated there.
const char kDefaultFace[] = "Times New Roman";
constexpr int kDefaultSize = 18;

// The toolkit's enumerations hold only the values their enumerators span; a stored number
// beyond that is not taken, as it could not be kept without undefined behaviour.
constexpr int kMaxFontWeight = 1023;
constexpr int kMaxFontStyle = 127;
// Each limit is the largest number that fits the bits the enumerators need. The alignments run
// from 0 to 4, which takes three bits, hence 7.
constexpr int kMaxAlignment = 7;

// Two hex digits per channel, with the alpha value left out: 255, 128, 0 gives #FF8000.
wxString HtmlColour(const wxColour& c)
{
    return wxString::Format("#%02X%02X%02X", c.Red(), c.Green(), c.Blue());
}

// Red goes into the highest byte, unlike in the toolkit's own GetRGB: 255, 128, 0 gives 16711680 +
// 32768 + 0 = 16744448.
long RgbNumber(const wxColour& c)
{
    return c.Red() * 65536L + c.Green() * 256L + c.Blue();
}

// Colour names need the toolkit's colour database, which only a GUI application sets up; a
// library used without one still reads them. The database fills itself on first use, so
// readers on worker threads take turns.
bool ParseColour(const wxString& text, wxColour& colour)
{
    // Text starting with # or rgb is parsed without the database, so only names take this branch,
    // and only while no global database exists.
    if (!wxTheColourDatabase && !text.StartsWith("#") && !text.Lower().StartsWith("rgb"))
    {
        static std::mutex lock;
        static wxColourDatabase database;
        std::lock_guard<std::mutex> guard(lock);
        wxColour found = database.Find(text);
        if (!found.IsOk())
            return false;
        colour = found;
        return true;
    }
    // Parsed into a local first, so text that is no colour leaves the caller's value as it was.
    wxColour parsed;
    if (!parsed.Set(text))
        return false;
    colour = parsed;
    return true;
}

// The face goes between single quotes inside a double-quoted HTML attribute: every character
// that could end either, start an entity or a tag, or break the line becomes a CSS escape,
// which the CSS reader turns back into the same character of the name.
wxString CssQuotedFace(const wxString& face)
{
    wxString out;
    out.reserve(face.length() + 2);
    out += '\'';
    for (wxUniChar ch : face)
    {
        const wxUint32 c = ch.GetValue();
        // The space after the hex digits ends the escape and is swallowed by the CSS reader.
        // Without it a following hex digit would join the number: A'B becomes A\27 B, whereas \27B
        // would name another character.
        if (c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c < 0x20 ||
            c == 0x7F)
            out += wxString::Format("\\%X ", c);
        else
            out += ch;
    }
    out += '\'';
    return out;
}

} // namespace

wxFontWeight kxFontWeightFromStored(int stored)
{
    switch (stored)
    {
    case kxSTORED_WEIGHT_NORMAL:
        return wxFONTWEIGHT_NORMAL;
    case kxSTORED_WEIGHT_LIGHT:
        return wxFONTWEIGHT_LIGHT;
    case kxSTORED_WEIGHT_BOLD:
        return wxFONTWEIGHT_BOLD;
    default:
        return static_cast<wxFontWeight>(stored);
    }
}

// Inverse of kxFontWeightFromStored for the three named weights. A file holding 700 also loads as
// bold, because that is the toolkit's number for it, and is then saved as 92; 600 stays 600 both
// ways.
int kxFontWeightToStored(wxFontWeight weight)
{
    switch (weight)
    {
    case wxFONTWEIGHT_NORMAL:
        return kxSTORED_WEIGHT_NORMAL;
    case wxFONTWEIGHT_LIGHT:
        return kxSTORED_WEIGHT_LIGHT;
    case wxFONTWEIGHT_BOLD:
        return kxSTORED_WEIGHT_BOLD;
    default:
        return static_cast<int>(weight);
    }
}

bool CKXTextStyle::IsStrikethrough() const
{
    return HasTextEffects() && (GetTextEffects() & kxTEXT_EFFECT_STRIKETHROUGH) != 0;
}

// Attributes that are not set write no key, so Load leaves them unset in a fresh style. The id,
// name, family and vertical alignment have no such flag and are written in every case.
int CKXTextStyle::Save(wxJSONValue& json) const
{
    json["id"] = m_id;
    json["name"] = m_name;
    json["family"] = m_family;
    if (HasFontFaceName())
        json["face"] = GetFontFaceName();
    // The toolkit's flag for the whole font style is the italic one, so a set normal or slanted
    // style is written here too.
    if (HasFontItalic())
        json["style"] = static_cast<int>(GetFontStyle());
    if (HasFontSize())
        json["size"] = GetFontSize();
    if (HasFontWeight())
        json["weight"] = kxFontWeightToStored(GetFontWeight());
    if (HasFontUnderlined())
        json["underline"] = GetFontUnderlined();
    if (HasTextColour())
        json["color"] = HtmlColour(GetTextColour());
    if (HasTextEffects())
        json["effect"] = GetTextEffects();
    if (HasBackgroundColour())
        json["bgcolor"] = HtmlColour(GetBackgroundColour());
    // Tests the flag alone, so an alignment explicitly set to the default value 0 is stored as
    // well.
    if (HasFlag(wxTEXT_ATTR_ALIGNMENT))
        json["align"] = static_cast<int>(GetAlignment());
    json["valign"] = m_valign;
    if (HasLineSpacing())
        json["lspacing"] = GetLineSpacing();
    if (HasParagraphSpacingAfter())
        json["paspacing"] = GetParagraphSpacingAfter();
    if (HasParagraphSpacingBefore())
        json["pbspacing"] = GetParagraphSpacingBefore();
    return 0;
}

// Each setter also raises its attribute's flag, so a key that is present marks the attribute as
// set. Loading into a style already in use merges: attributes without a key keep their old value.
int CKXTextStyle::Load(const wxJSONValue& json, CKXProject*)
{
    int n = 0;
    wxString s;
    bool b = false;

    kxReadJSONInt(json, "id", m_id);
    kxReadJSONString(json, "name", m_name);
    kxReadJSONInt(json, "family", m_family);
    if (kxReadJSONString(json, "face", s))
        SetFontFaceName(s);
    if (kxReadJSONInt(json, "style", n) && n >= 0 && n <= kMaxFontStyle)
        SetFontStyle(static_cast<wxFontStyle>(n));
    if (kxReadJSONInt(json, "size", n))
        SetFontSize(n);
    if (kxReadJSONInt(json, "weight", n))
    {
        const int weight = static_cast<int>(kxFontWeightFromStored(n));
        if (weight >= 0 && weight <= kMaxFontWeight)
            SetFontWeight(static_cast<wxFontWeight>(weight));
    }
    if (kxReadJSONBool(json, "underline", b))
        SetFontUnderlined(b);
    wxColour colour;
    // Text that names no colour is skipped like a missing key, and the attribute stays as it was.
    if (kxReadJSONString(json, "color", s) && ParseColour(s, colour))
        SetTextColour(colour);
    if (kxReadJSONInt(json, "effect", n))
    {
        // The flags say which effects the value speaks for: all of its bits.
        SetTextEffects(n);
        SetTextEffectFlags(n);
    }
    if (kxReadJSONString(json, "bgcolor", s) && ParseColour(s, colour))
        SetBackgroundColour(colour);
    if (kxReadJSONInt(json, "align", n) && n >= 0 && n <= kMaxAlignment)
        SetAlignment(static_cast<wxTextAttrAlignment>(n));
    kxReadJSONInt(json, "valign", m_valign);
    if (kxReadJSONInt(json, "lspacing", n))
        SetLineSpacing(n);
    if (kxReadJSONInt(json, "paspacing", n))
        SetParagraphSpacingAfter(n);
    if (kxReadJSONInt(json, "pbspacing", n))
        SetParagraphSpacingBefore(n);
    return 0;
}

// Id and name count as well as the look, so two styles that draw alike but differ in id are not
// equal.
bool CKXTextStyle::IsEqual(const CKXTextStyle* other) const
{
    return other && m_id == other->m_id && m_name == other->m_name &&
           m_family == other->m_family && m_valign == other->m_valign &&
           static_cast<const wxTextAttr&>(*this) == static_cast<const wxTextAttr&>(*other);
}

// Face and size are written even when unset, using the defaults. The yes/no keys appear only when
// true, so a reader has to take a missing one as false.
void CKXTextStyle::SaveSimple(wxJSONValue& json) const
{
    json["font"] = kxTextFaceOf(this);
    json["size"] = kxTextSizeOf(this);
    if (HasTextColour())
        json["color"] = RgbNumber(GetTextColour());
    if (HasBackgroundColour())
        json["bgcolor"] = RgbNumber(GetBackgroundColour());
    // Only the exact bold weight counts; a weight of 600 writes no key.
    if (HasFontWeight() && kxFontWeightToStored(GetFontWeight()) == kxSTORED_WEIGHT_BOLD)
        json["bold"] = true;
    if (HasFontItalic() &&
        (GetFontStyle() == wxFONTSTYLE_ITALIC || GetFontStyle() == wxFONTSTYLE_SLANT))
        json["italic"] = true;
    if (HasFontUnderlined() && GetFontUnderlined())
        json["underline"] = true;
    if (HasFlag(wxTEXT_ATTR_ALIGNMENT))
    {
        switch (GetAlignment())
        {
        case wxTEXT_ALIGNMENT_CENTRE:
            json["align"] = "center";
            break;
        case wxTEXT_ALIGNMENT_RIGHT:
            json["align"] = "right";
            break;
        case wxTEXT_ALIGNMENT_JUSTIFIED:
            json["align"] = "justify";
            break;
        // The toolkit's default alignment ends up here together with left.
        default:
            json["align"] = "left";
            break;
        }
    }
}

bool kxIsSameText(const CKXTextStyle* a, const CKXTextStyle* b)
{
    if (!a)
        return !b;
    // A null b needs no test of its own, as IsEqual answers false for it.
    return a->IsEqual(b);
}

wxString kxTextFaceOf(const CKXTextStyle* style)
{
    return style && style->HasFontFaceName() ? style->GetFontFaceName() : wxString(kDefaultFace);
}

int kxTextSizeOf(const CKXTextStyle* style)
{
    return style && style->HasFontSize() ? style->GetFontSize() : kDefaultSize;
}

void kxSaveSimpleTextStyle(wxJSONValue& json, const CKXTextStyle* style)
{
    if (style)
    {
        style->SaveSimple(json);
        return;
    }
    json["font"] = kDefaultFace;
    json["size"] = kDefaultSize;
}

wxString kxTextStyleToCss(const CKXTextStyle* style)
{
    // The only branch that sets a line height. It ends without a semicolon, so a caller that
    // appends declarations has to add one.
    if (!style)
        return "font: 18px/1.18 'Times New Roman',serif; color:#000000";

    wxString css;
    if (style->HasFontFaceName())
        css << "font-family:" << CssQuotedFace(style->GetFontFaceName()) << ';';
    else
        css << "font-family:'Times New Roman',serif;";

    css << "font-size:" << (style->HasFontSize() ? style->GetFontSize() : kDefaultSize) << "px;";

    if (style->HasFontWeight())
    {
        switch (kxFontWeightToStored(style->GetFontWeight()))
        {
        case kxSTORED_WEIGHT_NORMAL:
            css << "font-weight:normal;";
            break;
        case kxSTORED_WEIGHT_LIGHT:
            css << "font-weight:lighter;";
            break;
        case kxSTORED_WEIGHT_BOLD:
            css << "font-weight:bold;";
            break;
        // Weights outside the three named ones write no declaration, so the text takes the weight
        // it inherits.
        default:
            break;
        }
    }

    if (style->HasFontItalic() && style->GetFontStyle() == wxFONTSTYLE_ITALIC)
        css << "font-style:italic;";

    // Both lines must share one declaration, since a second text-decoration would replace the
    // first. With both set the result is "underline line-through".
    wxString decoration;
    if (style->HasFontUnderlined() && style->GetFontUnderlined())
        decoration = "underline";
    if (style->IsStrikethrough())
        decoration << (decoration.empty() ? "line-through" : " line-through");
    if (!decoration.empty())
        css << "text-decoration:" << decoration << ';';

    // Written even when unset, so the text does not inherit a colour from its surroundings. A
    // background is written only when set, which otherwise lets what lies behind show through.
    css << "color:" << (style->HasTextColour() ? HtmlColour(style->GetTextColour()) : "#000000")
        << ';';
    if (style->HasBackgroundColour())
        css << "background-color:" << HtmlColour(style->GetBackgroundColour()) << ';';

    if (style->HasFlag(wxTEXT_ATTR_ALIGNMENT))
    {
        switch (style->GetAlignment())
        {
        case wxTEXT_ALIGNMENT_LEFT:
            css << "text-align:left;";
            break;
        case wxTEXT_ALIGNMENT_CENTRE:
            css << "text-align:center;";
            break;
        case wxTEXT_ALIGNMENT_RIGHT:
            css << "text-align:right;";
            break;
        case wxTEXT_ALIGNMENT_JUSTIFIED:
            css << "text-align:justify;";
            break;
        default:
            break;
        }
    }
    return css;
}

wxString kxMakeHtmlDocument(const wxString& html, const CKXTextStyle* style)
{
    // The attribute is in double quotes, which works because kxTextStyleToCss puts only single
    // quotes into its output and escapes double quotes in face names.
    wxString doc = "<!DOCTYPE html><html><head><title></title></head><body style=\"";
    doc << kxTextStyleToCss(style) << "\">" << html << "</body></html>";
    return doc;
}
