// The CSS of rich text as the Office walkers apply it: the current text format of a walk, the
// STYLE declarations that change it for one element, and the stack that puts the old values
// back when the element ends. The Word, PowerPoint and Excel walkers share the rules; the
// numbers they write differ by target (on is 1 in Word and -1 in PowerPoint and Excel, Excel
// underlines with 2, alignments and list fields have each application's own values).
// Display-free; one walker's thread.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/variant.h>

enum class KXOfficeTextTarget
{
    Word,
    PowerPoint,
    Excel,
};

// The format that new runs of a walk get.
struct KXOfficeTextFormat
{
    wxString fontFamily = "Arial";
    double fontSize = 12.0;
    long bold = 0;
    long italic = 0;
    long underline = 0;
    long colour = 0; // red + 256 x green + 65536 x blue
    long alignment = 0;
    double marginLeft = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    // Lists. Word: number format, bullet font, number style. PowerPoint: bullet character,
    // bullet type, numbered style.
    wxString numberFormat;
    wxString bulletFont;
    long numberStyle = 23;
    long bulletCharacter = 0;
    long bulletType = 0;
    long bulletStyle = 0;
};

// A text run as the Office walkers write it: white space at either end becomes one space that
// stays at that end, a leading one is dropped where a line opens or the run before ended in
// one (spacePending: the text written last ends in a space). The run to write; empty when
// nothing is.
wxString kxFoldRunSpaces(const wxString& run, bool lineStart, bool& spacePending);

// The symbol font ("Wingdings", "Symbol") that draws a bullet character at a code of its own,
// and that code; an empty face and the character itself for any other.
std::pair<wxString, long> kxSymbolFontGlyph(long character);

// Point size of an HTML font size number (1 to 7); anything else is the medium size.
double kxHtmlFontSizeToPoints(long size);

class KXOfficeTextStyle
{
public:
    // format and the pixel factor (points per pixel of "px" lengths) belong to the walker.
    KXOfficeTextStyle(KXOfficeTextTarget target, KXOfficeTextFormat& format, const double& pixelFactor);

    KXOfficeTextTarget Target() const { return m_target; }
    long On() const { return m_target == KXOfficeTextTarget::Word ? 1 : -1; }

    // Pushes a record and applies every "name: value" declaration of style through apply,
    // which is SetStyleProperty or a list handler's own version of it.
    template <class Apply> void ApplyStyle(const wxString& style, Apply apply)
    {
        m_stack.emplace_back();
        for (const auto& [name, value] : SplitDeclarations(style))
            apply(name, value);
    }
    // One declaration of the common properties; false for a property it does not know.
    bool SetStyleProperty(const wxString& name, const wxString& value);
    // The list-style-type declaration of a UL or OL; the result is always false, as the
    // caller ignores it for list properties.
    bool SetListStyleProperty(const wxString& name, const wxString& value, bool ordered);
    // An LI's list-style-type given as a marker string: the marks around the number of the
    // numbered list it is in ("'a) '"), or the bullet character of a bulleted one.
    bool SetItemMarkerProperty(const wxString& name, const wxString& value);
    // Puts back what the top record saved and pops it (nothing when the stack is empty).
    void RestoreStyle();
    size_t Depth() const { return m_stack.size(); }

    long ParseColour(const wxString& value) const;
    double ParseLength(const wxString& value) const;
    wxString ParseFontFamily(const wxString& value) const;
    long ParseTextAlign(const wxString& value) const;
    long ParseFontStyle(const wxString& value) const;
    long ParseFontWeight(const wxString& value) const;
    long ParseTextDecoration(const wxString& value) const;
    static void SplitFontShorthand(const wxString& value, wxArrayString& names, wxArrayString& values);

private:
    using Record = std::map<wxString, wxVariant>;
    static std::vector<std::pair<wxString, wxString>> SplitDeclarations(const wxString& style);
    void Save(const wxString& key, const wxVariant& value);
    // A marker string: the number's marks of a numbered list, the character of a bulleted one.
    void SetMarker(const wxString& marker, bool ordered);

    KXOfficeTextTarget m_target;
    KXOfficeTextFormat& m_format;
    const double& m_pixelFactor;
    std::vector<Record> m_stack;
    // The list fields saved by the top record's list-style-type, by record depth.
    std::map<size_t, Record> m_listSaved;
};
