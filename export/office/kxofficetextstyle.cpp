/*
 * Turns CSS declarations, list markers and runs of text into the numbers and names an Office text
 * format takes. SplitDeclarations cuts a STYLE into pairs for SetStyleProperty, which saves the
 * old value in the top record of m_stack and writes the parsed one into m_format; RestoreStyle
 * puts the saved values back and drops that record. List settings are saved apart, in m_listSaved
 * under the depth of the stack, so a record must be on the stack before they are set. The target
 * decides which application's numbers are used.
 */
#include "export/office/kxofficetextstyle.h"

#include <wx/colour.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <iterator>

namespace {

// The keys restored, in this order, from a record.
const char* const BaseKeys[] = {"COLOR",       "TEXT-ALIGN",      "FONT-FAMILY", "FONT-SIZE",
                                "FONT-STYLE",  "FONT-WEIGHT",     "TEXT-DECORATION", "MARGIN-LEFT",
                                "MARGIN-TOP",  "MARGIN-RIGHT",    "MARGIN-BOTTOM"};

bool ToNumber(const wxString& text, double& out)
{
    const wxString t = wxString(text).Trim(true).Trim(false);
    return !t.empty() && t.ToCDouble(&out);
}

bool IsOneOf(const wxString& value, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (value.IsSameAs(w, false))
            return true;
    return false;
}

// The text of a list-style-type given as a string ("'a) '"), without its quotes and the space
// that parts it from the item; empty for a keyword.
wxString MarkerText(const wxString& value)
{
    wxString v = wxString(value).Trim(true).Trim(false);
    // The quotes have to be of the same sort at both ends, and the length test keeps a lone quote
    // from counting as both. A string holding only spaces also comes out empty, so callers treat
    // it like a keyword.
    if (v.length() < 2 || (v[0] != '\'' && v[0] != '"') || v.Last() != v[0])
        return wxString();
    return v.Mid(1, v.length() - 2).Trim(true).Trim(false);
}

} // namespace

// Gives the symbol font that has the character and the glyph's place in it. An empty font name
// means that there is no such entry, and the character comes back unchanged.
std::pair<wxString, long> kxSymbolFontGlyph(long character)
{
    switch (character) {
    case 0x27A2: return {"Wingdings", 0xD8}; // arrowhead
    case 0x2713: return {"Wingdings", 0xFC}; // tick
    case 0x2751: return {"Wingdings", 0x71}; // shadowed square
    case 0x2756: return {"Wingdings", 0x76}; // diamond of diamonds
    case 0x25AA: return {"Wingdings", 0xA7}; // small square
    case 0x2666: return {"Symbol", 0xA8};    // diamond
    default: return {wxString(), character};
    }
}

// Works on one run at a time; spacePending carries over to the next call whether the text so far
// already ends in a space. "Hello " followed by " world" gives "Hello " and then "world", so one
// space remains between them. Only the ends of a run are folded; spaces inside it are left as they
// are.
wxString kxFoldRunSpaces(const wxString& run, bool lineStart, bool& spacePending)
{
    // A space stays in the run it was typed in, so it keeps that run's format: moved into the
    // next run, the space before a bold word would turn bold.
    wxString text = run;
    const bool leading = text.StartsWith(" ");
    if (leading)
        text.Trim(false);
    // A leading space is dropped at the start of a line and after a run that already ended in one.
    const bool spaceBefore = leading && !lineStart && !spacePending;
    if (text.empty()) {
        // A run of nothing but spaces gives at most one space. When it gives none, spacePending
        // keeps its value, since nothing was added to the line.
        if (spaceBefore)
            spacePending = true;
        return spaceBefore ? wxString(" ") : wxString();
    }
    const bool trailing = text.EndsWith(" ");
    if (trailing)
        text.Trim(true);
    if (spaceBefore)
        text = " " + text;
    if (trailing)
        text += " ";
    // Set only after the text is known not to be empty, so a run ending in a letter clears it and
    // the next leading space is kept.
    spacePending = trailing;
    return text;
}

double kxHtmlFontSizeToPoints(long size)
{
    switch (size) {
    case 1: return 8.0;
    case 2: return 10.0;
    case 4: return 14.0;
    case 5: return 18.0;
    case 6: return 24.0;
    case 7: return 36.0;
    // Size 3 and every number outside 1 to 7.
    default: return 12.0;
    }
}

KXOfficeTextStyle::KXOfficeTextStyle(KXOfficeTextTarget target, KXOfficeTextFormat& format, const double& pixelFactor)
    : m_target(target), m_format(format), m_pixelFactor(pixelFactor)
{
}

// The pairs keep their order and their duplicates, so a later declaration is applied after an
// earlier one. Pieces without a colon, a name or a value are skipped. The cut is at the first
// colon, so the value may hold others.
std::vector<std::pair<wxString, wxString>> KXOfficeTextStyle::SplitDeclarations(const wxString& style)
{
    std::vector<std::pair<wxString, wxString>> out;
    wxStringTokenizer pieces(style, ";");
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        const int colon = piece.Find(':');
        if (piece.empty() || colon == wxNOT_FOUND)
            continue;
        wxString name = piece.Left(colon), value = piece.Mid(colon + 1);
        name.Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        if (!name.empty() && !value.empty())
            out.emplace_back(name, value);
    }
    return out;
}

void KXOfficeTextStyle::Save(const wxString& key, const wxVariant& value)
{
    // A property given twice in one STYLE saves the value from before the second; the
    // element's end then restores that one, as a browser's cascade would not, but as the
    // exports always have.
    if (!m_stack.empty())
        m_stack.back()[key] = value;
}

// Each branch saves before it assigns, as the saved value must be the one from before the change.
// The parsers return the current value for most text they do not know, which leaves the format as
// it was. With no record on the stack nothing is saved, and RestoreStyle cannot undo the change.
// The result is false for a name that is not handled.
bool KXOfficeTextStyle::SetStyleProperty(const wxString& rawName, const wxString& value)
{
    const wxString name = rawName.Upper();
    KXOfficeTextFormat& f = m_format;
    if (name == "COLOR") {
        Save(name, wxVariant(f.colour));
        f.colour = ParseColour(value);
    } else if (name == "TEXT-ALIGN") {
        Save(name, wxVariant(f.alignment));
        f.alignment = ParseTextAlign(value);
    } else if (name == "FONT-FAMILY") {
        Save(name, wxVariant(f.fontFamily));
        f.fontFamily = ParseFontFamily(value);
    } else if (name == "FONT-SIZE") {
        Save(name, wxVariant(f.fontSize));
        f.fontSize = ParseLength(value);
    } else if (name == "FONT-STYLE") {
        Save(name, wxVariant(f.italic));
        f.italic = ParseFontStyle(value);
    } else if (name == "FONT-WEIGHT") {
        Save(name, wxVariant(f.bold));
        f.bold = ParseFontWeight(value);
    } else if (name == "TEXT-DECORATION") {
        Save(name, wxVariant(f.underline));
        f.underline = ParseTextDecoration(value);
    } else if (name == "MARGIN-LEFT") {
        Save(name, wxVariant(f.marginLeft));
        f.marginLeft = ParseLength(value);
    } else if (name == "MARGIN-TOP") {
        Save(name, wxVariant(f.marginTop));
        f.marginTop = ParseLength(value);
    } else if (name == "MARGIN-RIGHT") {
        Save(name, wxVariant(f.marginRight));
        f.marginRight = ParseLength(value);
    } else if (name == "MARGIN-BOTTOM") {
        Save(name, wxVariant(f.marginBottom));
        f.marginBottom = ParseLength(value);
    } else if (name == "FONT") {
        wxArrayString names, values;
        // The shorthand is taken apart and each piece is sent back through this method, so each is
        // saved and restored under its own key. FONT-VARIANT has no branch here and is dropped.
        // FONT is not among the names produced, so the recursion goes one level deep.
        SplitFontShorthand(value, names, values);
        for (size_t i = 0; i < names.size(); ++i)
            SetStyleProperty(names[i], values[i]);
    } else {
        return false;
    }
    return true;
}

bool KXOfficeTextStyle::SetListStyleProperty(const wxString& rawName, const wxString& rawValue, bool ordered)
{
    // The depth of the stack is the key for the saved list values, so a list property without a
    // record on the stack is ignored.
    if (!rawName.IsSameAs("LIST-STYLE-TYPE", false) || m_stack.empty())
        return false;
    KXOfficeTextFormat& f = m_format;
    Record& saved = m_listSaved[m_stack.size()];
    const bool word = m_target == KXOfficeTextTarget::Word;
    if (word) {
        saved["NUMBER-FORMAT"] = wxVariant(f.numberFormat);
        // What is saved matches what the code below can change: an ordered list sets the number
        // style, an unordered one the bullet's font. Both also set the number format, which is
        // saved above.
        saved[ordered ? "NUMBER-STYLE" : "FONT-FACE"] = ordered ? wxVariant(f.numberStyle) : wxVariant(f.bulletFont);
    } else {
        saved["BULLET-TYPE"] = wxVariant(f.bulletType);
        saved[ordered ? "BULLET-STYLE" : "BULLET-CHARACTER"] = wxVariant(ordered ? f.bulletStyle : f.bulletCharacter);
    }
    // BaseKeys does not hold this key, so RestoreStyle writes nothing back for it; the list's
    // values come from m_listSaved.
    m_stack.back()["LIST-STYLE-TYPE"] = wxVariant(true);
    const wxString value = rawValue.Upper();
    // A quoted string is taken as the marker itself and goes to SetMarker; the keyword tables
    // below are for unquoted names only. The result is false even though the format has changed.
    if (const wxString marker = MarkerText(rawValue); !marker.empty()) {
        SetMarker(marker, ordered);
        return false;
    }
    if (!ordered) {
        struct Mark
        {
            const char* name;
            wchar_t wordChar;
            const char* wordFont;
            long pptChar;
        };
        // Word takes the symbol fonts' glyphs from 0xF000 upwards and needs the matching font
        // beside them, while PowerPoint takes the plain character code. For NONE Word gets a space
        // as its bullet, and PowerPoint has the bullet switched off. A keyword not listed leaves
        // the format alone.
        static const Mark marks[] = {{"DISC", 0xF0B7, "Symbol", 9679},
                                     {"SQUARE", 0xF0A7, "Wingdings", 9632},
                                     {"CIRCLE", L'o', "Courier New", 9675},
                                     {"NONE", L' ', "", 0}};
        for (const Mark& m : marks) {
            if (value != m.name)
                continue;
            if (word) {
                f.numberFormat = wxString(m.wordChar);
                f.bulletFont = m.wordFont;
            } else if (value == "NONE") {
                f.bulletType = 0;
            } else {
                f.bulletCharacter = m.pptChar;
                f.bulletType = 1;
            }
        }
        return false;
    }
    struct Numbering
    {
        const char* name;
        long word;
        long ppt;
    };
    // The two applications number the same numerals differently: LOWER-ALPHA is 4 in Word and 0 in
    // PowerPoint. The PowerPoint numbers here are the styles with a period, which SetMarker can
    // later exchange for other marks.
    static const Numbering styles[] = {
        {"DECIMAL", 0, 3}, {"LOWER-ALPHA", 4, 0}, {"UPPER-ALPHA", 3, 1}, {"LOWER-ROMAN", 2, 6}, {"UPPER-ROMAN", 1, 7}};
    for (const Numbering& n : styles) {
        if (value != n.name)
            continue;
        if (word) {
            // Word puts the item's number where %1 stands. SetItemMarkerProperty also looks for %1
            // to tell an ordered list from a bulleted one, so a numbered format must contain it.
            f.numberFormat = "%1.";
            f.numberStyle = n.word;
        } else {
            f.bulletType = 2;
            f.bulletStyle = n.ppt;
        }
    }
    return false;
}

// Handles a marker given on a single item. A keyword is refused here, so only a quoted string can
// change the marker that the list has set.
bool KXOfficeTextStyle::SetItemMarkerProperty(const wxString& name, const wxString& value)
{
    if (!name.IsSameAs("LIST-STYLE-TYPE", false) || MarkerText(value).empty())
        return false;
    // The item does not say which sort of list it is in, so that is read from what the list itself
    // left in the format.
    const bool ordered = m_target == KXOfficeTextTarget::Word ? m_format.numberFormat.Contains("%1")
                                                              : m_format.bulletType == 2;
    return SetListStyleProperty(name, value, ordered);
}

void KXOfficeTextStyle::SetMarker(const wxString& marker, bool ordered)
{
    KXOfficeTextFormat& f = m_format;
    const bool word = m_target == KXOfficeTextTarget::Word;
    if (!ordered) {
        // One character: the bullet. A symbol font's own glyph is written as that font has it.
        if (marker.length() != 1)
            return;
        const long code = long(marker[0].GetValue());
        if (word) {
            const auto [face, glyph] = kxSymbolFontGlyph(code);
            // A character found in the symbol fonts moves to that font's range: 0x2713 becomes
            // 0xF0FC in Wingdings. Any other is written as it is, in Arial.
            f.numberFormat = face.empty() ? marker : wxString(wxUniChar(unsigned(0xF000 + glyph)));
            f.bulletFont = face.empty() ? wxString("Arial") : face;
        } else {
            f.bulletType = 1;
            f.bulletCharacter = code;
        }
        return;
    }
    enum Marks { Period, ParenRight, ParenBoth, Plain };
    // Only the marks around the number are read, not the number: "(a)" is ParenBoth, "a)"
    // ParenRight, "a." Period and "a" Plain. The test for both parentheses has to come first, or
    // "(a)" would be taken for ParenRight.
    const Marks marks = marker.StartsWith("(") && marker.EndsWith(")") ? ParenBoth
                        : marker.EndsWith(")")                         ? ParenRight
                        : marker.EndsWith(".")                         ? Period
                                                                       : Plain;
    if (word) {
        // In the order of the Marks values, as are the columns of the PowerPoint table below.
        static const char* const formats[] = {"%1.", "%1)", "(%1)", "%1"};
        f.numberFormat = formats[marks];
        return;
    }
    // The numerals the list has, with the item's marks: PowerPoint's numbered styles.
    static const long styles[][4] = {{3, 2, 12, 13}, {0, 9, 8, 0}, {1, 11, 10, 1}, {6, 5, 4, 6}, {7, 15, 14, 7}};
    // No style number stands in two rows, so the current style tells which numerals the list uses.
    // Style 0 with the marker "a)" is found in the second row and becomes 9. The letter and roman
    // rows repeat the period style in the last column, so a plain marker keeps the period there. A
    // style not in the table stays unchanged.
    for (const auto& row : styles)
        if (std::find(std::begin(row), std::end(row), f.bulletStyle) != std::end(row)) {
            f.bulletStyle = row[marks];
            return;
        }
}

// Undoes one record, the top one. Each value is read back as the type it was saved with, so a new
// property needs a matching branch here as well as its key in BaseKeys.
void KXOfficeTextStyle::RestoreStyle()
{
    if (m_stack.empty())
        return;
    KXOfficeTextFormat& f = m_format;
    // Looked up before the pop, while the depth is still the one under which SetListStyleProperty
    // saved.
    const auto list = m_listSaved.find(m_stack.size());
    if (list != m_listSaved.end()) {
        for (const auto& [key, v] : list->second) {
            if (key == "NUMBER-FORMAT")
                f.numberFormat = v.GetString();
            else if (key == "FONT-FACE")
                f.bulletFont = v.GetString();
            else if (key == "NUMBER-STYLE")
                f.numberStyle = v.GetLong();
            else if (key == "BULLET-TYPE")
                f.bulletType = v.GetLong();
            else if (key == "BULLET-STYLE")
                f.bulletStyle = v.GetLong();
            else if (key == "BULLET-CHARACTER")
                f.bulletCharacter = v.GetLong();
        }
        // Erased so that the next element at the same depth does not restore the values of this
        // one.
        m_listSaved.erase(list);
    }
    const Record& r = m_stack.back();
    for (const char* key : BaseKeys) {
        const auto it = r.find(key);
        // A property the element did not set has no entry, and its current value stays.
        if (it == r.end())
            continue;
        const wxVariant& v = it->second;
        const wxString k = key;
        if (k == "COLOR")
            f.colour = v.GetLong();
        else if (k == "TEXT-ALIGN")
            f.alignment = v.GetLong();
        else if (k == "FONT-FAMILY")
            f.fontFamily = v.GetString();
        else if (k == "FONT-SIZE")
            f.fontSize = v.GetDouble();
        else if (k == "FONT-STYLE")
            f.italic = v.GetLong();
        else if (k == "FONT-WEIGHT")
            f.bold = v.GetLong();
        else if (k == "TEXT-DECORATION")
            f.underline = v.GetLong();
        else if (k == "MARGIN-LEFT")
            f.marginLeft = v.GetDouble();
        else if (k == "MARGIN-TOP")
            f.marginTop = v.GetDouble();
        else if (k == "MARGIN-RIGHT")
            f.marginRight = v.GetDouble();
        else if (k == "MARGIN-BOTTOM")
            f.marginBottom = v.GetDouble();
    }
    m_stack.pop_back();
}

long KXOfficeTextStyle::ParseColour(const wxString& value) const
{
    wxColour c;
    if (c.Set(value) && c.IsOk())
        return long(c.Red()) + 256L * c.Green() + 65536L * c.Blue();
    // For Word a colour that cannot be read keeps the current one; for the other targets it
    // becomes 0, black.
    return m_target == KXOfficeTextTarget::Word ? m_format.colour : 0;
}

double KXOfficeTextStyle::ParseLength(const wxString& value) const
{
    double n = 0.0;
    if (value.EndsWith("pt") && ToNumber(value.Left(value.length() - 2), n))
        return n;
    // Pixels become points through the factor given to the constructor, so the result depends on
    // the scale of the export.
    if (value.EndsWith("px") && ToNumber(value.Left(value.length() - 2), n))
        return n * m_pixelFactor;
    // An inch is 25.4 mm or 72 points, and 72 / 25.4 is 360 / 127: 12.7 mm gives 36 points.
    if (value.EndsWith("mm") && ToNumber(value.Left(value.length() - 2), n))
        return n * 360.0 / 127.0;
    return m_format.fontSize;
}

wxString KXOfficeTextStyle::ParseFontFamily(const wxString& value) const
{
    if (value.empty())
        return m_format.fontFamily;
    // Office takes one font name, so only the first family of the list is used: "'Courier New',
    // monospace" gives Courier New.
    wxString name = value.BeforeFirst(',');
    name.Trim(true).Trim(false);
    const auto enclosedIn = [&name](const char* quote) {
        return name.length() >= 2 && name.StartsWith(quote) && name.EndsWith(quote);
    };
    if (enclosedIn("'"))
        name = name.Mid(1, name.length() - 2);
    // The browser engine quotes a family with spaces in double quotes; the font takes the
    // bare name, or the quotes go into the font's name and Office falls back to its own.
    if (enclosedIn("\""))
        name = name.Mid(1, name.length() - 2);
    return name.empty() ? m_format.fontFamily : name;
}

long KXOfficeTextStyle::ParseTextAlign(const wxString& value) const
{
    // Word's alignment numbers are one lower than those used for the other targets: centred is 1
    // in Word and 2 otherwise.
    const bool word = m_target == KXOfficeTextTarget::Word;
    if (value.IsSameAs("RIGHT", false))
        return word ? 2 : 3;
    if (value.IsSameAs("CENTER", false))
        return word ? 1 : 2;
    if (value.IsSameAs("JUSTIFY", false))
        return word ? 3 : 4;
    return m_format.alignment;
}

long KXOfficeTextStyle::ParseFontStyle(const wxString& value) const
{
    return IsOneOf(value, {"ITALIC", "OBLIQUE"}) ? On() : m_format.italic;
}

long KXOfficeTextStyle::ParseFontWeight(const wxString& value) const
{
    if (IsOneOf(value, {"BOLD", "BOLDER"}))
        return On();
    if (IsOneOf(value, {"NORMAL", "LIGHTER"}))
        return 0;
    long weight = 0;
    // Numeric weights have to become on or off, and the cut lies at 550: 500 is normal, 600 is
    // bold. Text that is neither a number nor a known word keeps the current weight.
    if (value.ToLong(&weight, 10))
        return weight >= 550 ? On() : 0;
    return m_format.bold;
}

long KXOfficeTextStyle::ParseTextDecoration(const wxString& value) const
{
    // Excel's underline is a style number: 2 is a single line.
    if (value.IsSameAs("underline", false))
        return m_target == KXOfficeTextTarget::Excel ? 2 : On();
    return m_format.underline;
}

// Appends names and values in step, so that the same index belongs to one property. For "italic
// bold 12pt/14pt 'Courier New'" it gives FONT-STYLE italic, FONT-WEIGHT bold, FONT-SIZE 12pt and
// FONT-FAMILY 'Courier New', with the quotes left for ParseFontFamily to remove.
void KXOfficeTextStyle::SplitFontShorthand(const wxString& value, wxArrayString& names, wxArrayString& values)
{
    wxString copy = value;
    bool quoted = false;
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const wxUniChar ch = *it;
        if (ch == '\'' || ch == '"')
            quoted = !quoted;
        else if (ch == ' ' && quoted)
            *it = '%';
    }
    // Style, variant and weight come in any order, each at most once, before the size; the
    // first token that is none of them is the size, the next the family.
    enum Position { Keywords, Size, Family, Past } pos = Keywords;
    bool style = false, variant = false, weight = false;
    wxStringTokenizer tokens(copy, " ", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        wxString token = tokens.GetNextToken();
        token.Trim(true).Trim(false);
        if (token.empty())
            continue;
        long number = 0;
        if (pos == Keywords) {
            // The word "normal" fits all three keywords, so it goes to the first one not yet
            // given: "normal normal bold" sets style, variant and weight in turn.
            if (!style && IsOneOf(token, {"normal", "italic", "oblique", "inherit"})) {
                style = true;
                names.Add("FONT-STYLE");
                values.Add(token);
                continue;
            }
            if (!variant && IsOneOf(token, {"normal", "small-caps", "inherit"})) {
                variant = true;
                names.Add("FONT-VARIANT");
                values.Add(token);
                continue;
            }
            // A bare number is a weight, but "12pt" is not, because ToLong fails on the letters
            // after the digits. That is how the size is recognised when no weight was given.
            if (!weight && (IsOneOf(token, {"normal", "bold", "bolder", "lighter"}) || token.ToLong(&number, 10))) {
                weight = true;
                names.Add("FONT-WEIGHT");
                values.Add(token);
                continue;
            }
            // No continue here: the token that ended the keywords is itself the size and must fall
            // through to the next test.
            pos = Size;
        }
        if (pos == Size) {
            pos = Family;
            names.Add("FONT-SIZE");
            // Only the part before the slash is the size; the line height after it is dropped.
            values.Add(token.BeforeFirst('/'));
            continue;
        }
        if (pos == Family) {
            // One token is taken as the family and what follows is ignored, so in "Arial,
            // sans-serif" only "Arial," is stored, and ParseFontFamily then cuts it at the comma.
            pos = Past;
            token.Replace("%", " ");
            names.Add("FONT-FAMILY");
            values.Add(token);
        }
    }
}
