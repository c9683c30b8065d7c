// The variables exporters write into their template files ("{$name}", "{$width}", ...),
// replaced by a project's properties.
#pragma once

#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

class CKXTextStyle;

// A copy of what the variables read, taken under the project's lock so that the
// replacement itself runs without it.
struct KXTemplateValues
{
    wxString name;
    wxString description;
    wxString author;
    wxString copyright;
    wxString homepage;
    wxDateTime modified;
    wxColour bgColour;
    int slideCount = 0;
    int width = 0;
    int height = 0;
    int captionModes = 0;
    // Not owned; null gives the default caption text.
    const CKXTextStyle* captionText = nullptr;
};

// One pass over the text: a replaced value is never scanned again, so a project name that
// itself reads "{$author}" stays as it is. Every text that comes from the user is escaped
// with mode (kxEscapeHTML's modes), the escaping of the context the template writes into.
wxString kxReplaceProjectTemplateVariables(const wxString& text, int mode,
                                           const KXTemplateValues& values);

// The same variables as (name, value) pairs, for callers that replace them together with
// variables of their own in one pass. text only decides which costly values are computed.
std::vector<std::pair<wxString, wxString>> kxProjectTemplateVariables(const wxString& text, int mode,
                                                                      const KXTemplateValues& values);
