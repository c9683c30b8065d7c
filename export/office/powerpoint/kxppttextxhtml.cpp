#include "export/office/powerpoint/kxppttextxhtml.h"

#include <algorithm>

#include <wx/colour.h>
#include <wx/fontenum.h>

#include "core/kxsafehtml.h"

namespace {

constexpr double kPointsToPixels = 1.3333333333333333;

int Cut(double value)
{
    return int(value);
}

// The escaping of a serialised XML tree; inText keeps quotes as they are.
void AppendEscaped(wxString& out, const wxString& text, bool inAttribute)
{
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"':
            if (inAttribute)
                out += "&quot;";
            else
                out += c;
            break;
        case '\r': break; // the paragraph's end, which its element already makes
        case '\t': out += c; break;
        case '\v':
            if (!inAttribute)
                out += "<br/>";
            break;
        default:
            // The rest of the C0 controls, and what XML 1.0 cannot carry, are left out.
            if (c.GetValue() >= 0x20 && c.GetValue() != 0xFFFE && c.GetValue() != 0xFFFF)
                out += c;
            break;
        }
    }
}

// The face a run names: the first installed of its names, else the first it has at all.
// Names come from the deck and go into a quoted CSS value: one that could end it is dropped.
wxString FontFamily(const KXPptTextRunData& run, const KXFontNameCheck& installed)
{
    const wxString* chosen = nullptr;
    for (const wxString* name : {&run.name, &run.nameFarEast, &run.nameComplexScript}) {
        if (!kxIsSafeFontFace(*name))
            continue;
        if (installed(*name))
            return *name;
        if (!chosen)
            chosen = name;
    }
    return chosen ? *chosen : wxString();
}

wxString RunStyle(const KXPptTextRunData& run, double f, const KXFontNameCheck& installed)
{
    wxString style = wxString::Format("font-size:%dpx", Cut(run.size * f));
    const wxString family = FontFamily(run, installed);
    if (!family.empty())
        style += wxString::Format(";font-family:'%s'", family);
    style += run.bold == -1 ? ";font-weight:bold" : ";font-weight:normal";
    style += run.italic == -1 ? ";font-style:italic" : ";font-style:normal";
    style += run.underline == -1 ? ";text-decoration:underline" : ";text-decoration:none";
    if (run.hasColor) {
        const wxColour colour(static_cast<unsigned long>(run.rgb) & 0xFFFFFF);
        style += ";color:" + colour.GetAsString(wxC2S_HTML_SYNTAX);
    }
    return style;
}

// The spacing and alignment of a paragraph; its indent only where it is no list item, whose
// list indents it.
wxString ParagraphStyle(const KXPptTextParagraphData& paragraph, double f, bool indent)
{
    wxString style;
    if (indent)
        style = wxString::Format("margin-left:%dpx", Cut((paragraph.indentLevel * 30.0 - 30.0) * f));
    if (paragraph.hasFormat) {
        style += wxString::Format("%smargin-top:%dpx", style.empty() ? "" : ";", Cut(paragraph.spaceBefore * f));
        style += wxString::Format(";margin-bottom:%dpx", Cut(paragraph.spaceAfter * f));
        static const char* const kAlign[] = {";text-align:left", ";text-align:center", ";text-align:right",
                                             ";text-align:justify"};
        if (paragraph.alignment >= 1 && paragraph.alignment <= 4)
            style += kAlign[paragraph.alignment - 1];
    }
    return style;
}

// Addresses a click may open from a note: the web and mail. Jumps inside the deck, files,
// programs and scripts are not carried over.
bool IsOpenableLink(const wxString& address)
{
    const wxString lower = address.Lower();
    return (lower.StartsWith("http://") || lower.StartsWith("https://") || lower.StartsWith("mailto:")) &&
           kxIsSafeLinkAddress(address);
}

// PpNumberedBulletStyle by its numerals and the marks around them.
struct NumberStyle
{
    enum Numerals { Arabic, AlphaLower, AlphaUpper, RomanLower, RomanUpper } numerals;
    enum Marks { Period, ParenRight, ParenBoth, Plain } marks;
};

NumberStyle NumberStyleOf(long style)
{
    using N = NumberStyle;
    static const NumberStyle kStyles[] = {
        {N::AlphaLower, N::Period},    {N::AlphaUpper, N::Period},    {N::Arabic, N::ParenRight},
        {N::Arabic, N::Period},        {N::RomanLower, N::ParenBoth}, {N::RomanLower, N::ParenRight},
        {N::RomanLower, N::Period},    {N::RomanUpper, N::Period},    {N::AlphaLower, N::ParenBoth},
        {N::AlphaLower, N::ParenRight}, {N::AlphaUpper, N::ParenBoth}, {N::AlphaUpper, N::ParenRight},
        {N::Arabic, N::ParenBoth},     {N::Arabic, N::Plain},         {N::RomanUpper, N::ParenBoth},
        {N::RomanUpper, N::ParenRight}};
    return style >= 0 && size_t(style) < std::size(kStyles) ? kStyles[style] : NumberStyle{N::Arabic, N::Period};
}

wxString Numeral(long n, NumberStyle::Numerals numerals)
{
    if (n < 1)
        return wxString::Format("%ld", n);
    switch (numerals) {
    case NumberStyle::Arabic: return wxString::Format("%ld", n);
    case NumberStyle::AlphaLower:
    case NumberStyle::AlphaUpper: {
        wxString letters;
        for (long v = n; v > 0; v = (v - 1) / 26)
            letters.Prepend(wxUniChar(wchar_t((numerals == NumberStyle::AlphaLower ? 'a' : 'A') + (v - 1) % 26)));
        return letters;
    }
    case NumberStyle::RomanLower:
    case NumberStyle::RomanUpper: {
        static const std::pair<long, const char*> kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                              {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                              {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                              {1, "i"}};
        wxString roman;
        for (long v = std::min(n, 3999L); const auto& [value, digits] : kRoman)
            for (; v >= value; v -= value)
                roman += digits;
        return numerals == NumberStyle::RomanUpper ? roman.Upper() : roman;
    }
    }
    return wxString();
}

// The list a bulleted or numbered paragraph belongs in: its element, and the list-style-type of
// the list and of the item. Markers CSS names go on the list; others, and a number in marks of
// its own, are the item's.
struct ListMarker
{
    bool ordered = false;
    wxString listType; // keyword, or a quoted string
    wxString itemType; // empty: the list's

    bool SameList(const ListMarker& other) const { return ordered == other.ordered && listType == other.listType; }
};

wxString QuotedMarker(const wxString& text)
{
    wxString quoted = "'";
    for (wxUniChar c : text)
        if (c != '\'' && c != '\\' && c != '"' && c.GetValue() >= 0x20)
            quoted += c;
    return quoted + " '";
}

ListMarker MarkerOf(const KXPptTextParagraphData& paragraph, long number)
{
    ListMarker marker;
    if (paragraph.bulletType == 2) {
        marker.ordered = true;
        const NumberStyle style = NumberStyleOf(paragraph.bulletStyle);
        static const char* const kNumerals[] = {"decimal", "lower-alpha", "upper-alpha", "lower-roman", "upper-roman"};
        marker.listType = kNumerals[style.numerals];
        const wxString numeral = Numeral(number, style.numerals);
        switch (style.marks) {
        case NumberStyle::Period: break;
        case NumberStyle::ParenRight: marker.itemType = QuotedMarker(numeral + ")"); break;
        case NumberStyle::ParenBoth: marker.itemType = QuotedMarker("(" + numeral + ")"); break;
        case NumberStyle::Plain: marker.itemType = QuotedMarker(numeral); break;
        }
        return marker;
    }
    switch (kxPptBulletCharacter(paragraph.bulletChar, paragraph.bulletFont)) {
    case 0x2022:
    case 0x25CF:
    case 0x00B7: marker.listType = "disc"; break;
    case 0x25E6:
    case 0x25CB:
    case 'o': marker.listType = "circle"; break;
    case 0x25AA:
    case 0x25A0: marker.listType = "square"; break;
    default:
        marker.listType =
            QuotedMarker(wxString(wxUniChar(static_cast<unsigned>(kxPptBulletCharacter(paragraph.bulletChar, paragraph.bulletFont)))));
        break;
    }
    return marker;
}

bool IsListItem(const KXPptTextParagraphData& paragraph)
{
    return (paragraph.bulletType == 1 && paragraph.bulletChar > 0) || paragraph.bulletType == 2;
}

void AppendRuns(wxString& out, const KXPptTextParagraphData& paragraph, double f, const KXFontNameCheck& check)
{
    const bool lineFeedOnly = paragraph.text == "\n";
    for (const KXPptTextRunData& run : paragraph.runs) {
        const bool linked = !run.link.empty() && IsOpenableLink(run.link);
        if (linked) {
            out += "<a href=\"";
            AppendEscaped(out, run.link, true);
            out += "\" rel=\"noopener noreferrer\">";
        }
        out += "<span style=\"";
        AppendEscaped(out, RunStyle(run, f, check), true);
        out += "\">";
        AppendEscaped(out, lineFeedOnly ? wxString(" ") : run.text, false);
        out += "</span>";
        if (linked)
            out += "</a>";
    }
}

} // namespace

long kxPptBulletCharacter(long character, const wxString& face)
{
    // Symbol and Wingdings keep their glyphs at 0xF000 plus their own codes.
    if (character < 0xF020 || character > 0xF0FF)
        return character;
    const long code = character - 0xF000;
    if (face.Lower().StartsWith("wingdings")) {
        switch (code) {
        case 0x6C: return 0x25CF; // l: black circle
        case 0x6E:
        case 0xA7: return 0x25AA; // n, small square
        case 0x71: return 0x2751; // q: shadowed square
        case 0x76: return 0x2756; // v: diamond of diamonds
        case 0xD8: return 0x27A2; // arrowhead
        case 0xFC: return 0x2713; // tick
        default: return 0x2022;
        }
    }
    switch (code) {
    case 0xB7: return 0x2022;
    case 0xA8: return 0x2666; // diamond
    case 0x2D: return 0x2212; // minus
    default: return code >= 0x20 && code < 0x7F ? code : 0x2022;
    }
}

wxString kxTextFrameDataToXHTML(const KXPptTextFrameData& frame, double horizontalScale, double verticalScale,
                                const KXFontNameCheck& installed)
{
    if (frame.text.empty())
        return wxString();
    const KXFontNameCheck check =
        installed ? installed : KXFontNameCheck([](const wxString& name) { return wxFontEnumerator::IsValidFacename(name); });
    const double f = std::min(horizontalScale, verticalScale) * kPointsToPixels;
    if (frame.paragraphs.empty())
        return "<div/>";

    // The lists open around the current paragraph, outermost first; an item stays open while
    // deeper items may still nest in it.
    struct OpenList
    {
        int level;
        ListMarker marker;
    };
    std::vector<OpenList> lists;
    // Per indent level, the number the next item of a numbered run there shows.
    std::vector<long> next(11, 0);
    wxString out = "<div>";
    const auto closeTo = [&](size_t depth) {
        while (lists.size() > depth) {
            out += lists.back().marker.ordered ? "</li></ol>" : "</li></ul>";
            lists.pop_back();
        }
    };
    for (const KXPptTextParagraphData& paragraph : frame.paragraphs) {
        const int level = std::clamp(paragraph.indentLevel, 1, 10);
        if (!IsListItem(paragraph)) {
            closeTo(0);
            std::fill(next.begin(), next.end(), 0);
            out += "<div style=\"";
            AppendEscaped(out, ParagraphStyle(paragraph, f, true), true);
            if (paragraph.runs.empty()) {
                out += "\"/>";
                continue;
            }
            out += "\">";
            AppendRuns(out, paragraph, f, check);
            out += "</div>";
            continue;
        }
        // A shallower item ends the numbering of the levels below it, another kind of item
        // the numbering of its own level.
        std::fill(next.begin() + level + 1, next.end(), 0);
        while (!lists.empty() && lists.back().level > level)
            closeTo(lists.size() - 1);
        const bool sameList =
            !lists.empty() && lists.back().level == level && lists.back().marker.SameList(MarkerOf(paragraph, 0));
        if (!lists.empty() && lists.back().level == level && !sameList)
            closeTo(lists.size() - 1);
        long number = 0;
        if (paragraph.bulletType == 2) {
            number = sameList && next[size_t(level)] > 0 ? next[size_t(level)] : paragraph.bulletStart;
            next[size_t(level)] = number + 1;
        } else {
            next[size_t(level)] = 0;
        }
        const ListMarker marker = MarkerOf(paragraph, number);
        if (!lists.empty() && lists.back().level == level) {
            out += "</li>";
        } else {
            const int parent = lists.empty() ? 0 : lists.back().level;
            wxString style = wxString::Format("list-style-type:%s;margin-top:0px;margin-bottom:0px;padding-left:%dpx",
                                              marker.listType, Cut((level - parent) * 30.0 * f));
            out += marker.ordered ? "<ol" : "<ul";
            if (marker.ordered && number != 1)
                out += wxString::Format(" start=\"%ld\"", number);
            out += " style=\"";
            AppendEscaped(out, style, true);
            out += "\">";
            lists.push_back({level, marker});
        }
        wxString itemStyle = ParagraphStyle(paragraph, f, false);
        if (!marker.itemType.empty())
            itemStyle = "list-style-type:" + marker.itemType + (itemStyle.empty() ? "" : ";") + itemStyle;
        out += "<li";
        if (!itemStyle.empty()) {
            out += " style=\"";
            AppendEscaped(out, itemStyle, true);
            out += "\"";
        }
        out += ">";
        AppendRuns(out, paragraph, f, check);
    }
    closeTo(0);
    out += "</div>";
    return out;
}
