#include "export/office/powerpoint/kxppttextxhtml.h"

#include <algorithm>
#include <memory>

#include <fontconfig/fontconfig.h>

#include <wx/colour.h>
#include <wx/fontenum.h>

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
        case '\r': out += "&#160;"; break;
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

// The installed family the system's font configuration shows in place of face.
wxString SubstituteFace(const wxString& face)
{
    if (!FcInit())
        return wxString();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    if (!pattern)
        return wxString();
    const wxScopedCharBuffer utf8 = face.utf8_str();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.data()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                       &FcPatternDestroy);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return wxString();
    return wxString::FromUTF8(reinterpret_cast<const char*>(family));
}

wxString FontFamily(const KXPptTextRunData& run, const KXFontNameCheck& installed)
{
    for (const wxString* name : {&run.name, &run.nameFarEast, &run.nameComplexScript}) {
        if (!name->empty() && installed(*name))
            return *name;
    }
    // A face that is not here (a deck's Calibri) is shown in the installed one the system puts
    // in its place, not in the editor's default face.
    if (!run.name.empty())
        if (const wxString substitute = SubstituteFace(run.name); !substitute.empty() && installed(substitute))
            return substitute;
    return wxString();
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

wxString ParagraphStyle(const KXPptTextParagraphData& paragraph, double f)
{
    wxString style = wxString::Format("margin-left:%dpx", Cut((paragraph.indentLevel * 30.0 - 30.0) * f));
    if (paragraph.hasFormat) {
        style += wxString::Format(";margin-top:%dpx", Cut(paragraph.spaceBefore * f));
        style += wxString::Format(";margin-bottom:%dpx", Cut(paragraph.spaceAfter * f));
        static const char* const kAlign[] = {";text-align:left", ";text-align:center", ";text-align:right",
                                             ";text-align:justify"};
        if (paragraph.alignment >= 1 && paragraph.alignment <= 4)
            style += kAlign[paragraph.alignment - 1];
    }
    return style;
}

} // namespace

wxString kxTextFrameDataToXHTML(const KXPptTextFrameData& frame, double horizontalScale, double verticalScale,
                                const KXFontNameCheck& installed)
{
    if (frame.text.empty())
        return wxString();
    const KXFontNameCheck check =
        installed ? installed : KXFontNameCheck([](const wxString& name) { return wxFontEnumerator::IsValidFacename(name); });
    const double f = std::min(horizontalScale, verticalScale) * kPointsToPixels;

    // The layout of an indented XML serialisation with its line feeds removed: two spaces per
    // level before each element, none inside a span's text.
    if (frame.paragraphs.empty())
        return "<div/>";
    wxString out = "<div>";
    for (const KXPptTextParagraphData& paragraph : frame.paragraphs) {
        out += "  <div style=\"";
        AppendEscaped(out, ParagraphStyle(paragraph, f), true);
        if (paragraph.runs.empty()) {
            out += "\"/>";
            continue;
        }
        out += "\">";
        // The list's mark, in the first run's format, as text the reader sees before the item.
        if ((paragraph.bulletType == 1 && paragraph.bulletChar > 0) || paragraph.bulletType == 2) {
            out += "    <span style=\"";
            AppendEscaped(out, RunStyle(paragraph.runs.front(), f, check), true);
            out += "\">";
            AppendEscaped(out,
                          paragraph.bulletType == 1
                              ? wxString(wxUniChar(static_cast<unsigned>(paragraph.bulletChar))) + " "
                              : wxString::Format("%ld. ", paragraph.bulletNumber),
                          false);
            out += "</span>";
        }
        const bool lineFeedOnly = paragraph.text == "\n";
        for (const KXPptTextRunData& run : paragraph.runs) {
            out += "    <span style=\"";
            AppendEscaped(out, RunStyle(run, f, check), true);
            out += "\">";
            AppendEscaped(out, lineFeedOnly ? wxString(" ") : run.text, false);
            out += "</span>";
        }
        out += "  </div>";
    }
    out += "</div>";
    return out;
}
