#include "model/project/kxtemplatevars.h"

#include <utility>
#include <vector>

#include <wx/intl.h>

#include "common/kxproduct.h"
#include "core/kxtextutils.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"

namespace {

wxString Number(int value)
{
    return wxString::Format("%d", value);
}

// The caption text style as a JSON object literal. Its strings are JSON-escaped already;
// "</" is broken up as well so that a face name cannot end a surrounding script element.
wxString CaptionTextFormat(const CKXTextStyle* style)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    kxSaveSimpleTextStyle(json, style);
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED).Write(json, text);
    text.Replace("</", "<\\/");
    return text;
}

} // namespace

std::vector<std::pair<wxString, wxString>> kxProjectTemplateVariables(const wxString& text, int mode,
                                                                      const KXTemplateValues& values)
{
    const auto escaped = [mode](const wxString& value) { return kxEscapeHTML(value, mode); };
    const wxString date = values.modified.IsValid() ? values.modified.FormatDate() : wxString();
    return {
        {"{$appname}", kxPRODUCT_NAME},
        {"{$appversion}", kxPRODUCT_VERSION},
        {"{$apphomepage}", kxPRODUCT_HOMEPAGE},
        {"{$name}", escaped(values.name)},
        {"{$description}", escaped(values.description)},
        // The locale's date format is not ours to trust either.
        {"{$date}", escaped(date)},
        {"{$author}", escaped(values.author)},
        {"{$copyright}", escaped(values.copyright)},
        {"{$homepage}", escaped(values.homepage)},
        {"{$bgcolor}", values.bgColour.IsOk() ? values.bgColour.GetAsString(wxC2S_HTML_SYNTAX)
                                              : wxString("#FFFFFF")},
        {"{$slide_count}", Number(values.slideCount)},
        {"{$cc_css_style}", escaped(kxTextStyleToCss(values.captionText))},
        {"{$cc_txt_format}", text.Contains("{$cc_txt_format}") ? CaptionTextFormat(values.captionText)
                                                               : wxString()},
        {"{$cc_modes}", Number(values.captionModes)},
        {"{$langname}", escaped(_("Name"))},
        {"{$langdescription}", escaped(_("Description"))},
        {"{$langdate}", escaped(_("Date"))},
        {"{$langauthor}", escaped(_("Author"))},
        {"{$langcopyright}", escaped(_("Copyright"))},
        {"{$langhomepage}", escaped(_("Website"))},
        {"{$width}", Number(values.width)},
        {"{$height}", Number(values.height)},
    };
}

wxString kxReplaceProjectTemplateVariables(const wxString& text, int mode,
                                           const KXTemplateValues& values)
{
    // Nothing to compute for a text without any variable, the common case of most files.
    if (text.find("{$") == wxString::npos)
        return text;
    return kxReplaceTemplateVariables(text, kxProjectTemplateVariables(text, mode, values));
}
