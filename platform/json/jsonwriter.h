// The JSON kit's writer: a wxJSONValue to JSON text, compact or styled.
//
// Compact (wxJSONWRITER_NONE): no white space at all. Styled (wxJSONWRITER_STYLED): one element
// or member a line, each nesting level indented by `step` more spaces after `indent`
// spaces, "name": value, empty arrays and objects as [] and {}, and a line feed at the end.
// wxJSONWRITER_NO_INDENTATION keeps the line breaks without the spaces;
// wxJSONWRITER_NO_LINEFEEDS gives the compact layout.
// wxJSONWRITER_RECOGNIZE_UNSIGNED writes unsigned integers with a leading "+" so that the
// reader gives them back as unsigned; without it they are written as plain numbers.
// wxJSONWRITER_UNQUOTED_KEYS writes member names bare, as a JavaScript or ActionScript object
// literal has them; a name that is not an identifier stays quoted so the text still parses
// there. That text is not JSON and the reader does not take it back.
//
// What JSON cannot hold: an invalid value is written as nothing at the root, as null inside
// an array (the positions of the others stay) and not at all as an object member; a double
// that is infinite or NaN is written as null. Doubles are written in the C locale with the
// fewest digits that read back to the same double, and always with a fraction or exponent, so
// they read back as doubles. Strings are written as UTF-8; control characters and U+2028,
// U+2029 (which end a line in JavaScript) are escaped.
#pragma once

#include <string>

#include <wx/string.h>

#include "platform/json/jsonvalue.h"

namespace kxjson {
class TextOut;
}

enum
{
    wxJSONWRITER_NONE = 0,
    wxJSONWRITER_STYLED = 0x0001,
    wxJSONWRITER_NO_LINEFEEDS = 0x0020,
    wxJSONWRITER_RECOGNIZE_UNSIGNED = 0x0100,
    wxJSONWRITER_NO_INDENTATION = 0x0400,
    wxJSONWRITER_UNQUOTED_KEYS = 0x2000,
};

class wxJSONWriter
{
public:
    explicit wxJSONWriter(int style = wxJSONWRITER_STYLED, int indent = 0, int step = 3);

    // Replaces the text with the value written out.
    void Write(const wxJSONValue& value, wxString& text) const;
    void Write(const wxJSONValue& value, std::string& utf8) const;

private:
    void WriteValue(kxjson::TextOut& out, const wxJSONValue& value, int level) const;
    void WriteArray(kxjson::TextOut& out, const wxJSONValue& value, int level) const;
    void WriteObject(kxjson::TextOut& out, const wxJSONValue& value, int level) const;
    void WriteKey(kxjson::TextOut& out, std::string_view key) const;
    void NewLine(kxjson::TextOut& out, int level) const;

    int m_style;
    int m_indent;
    int m_step;
    bool m_lines;    // styled with line feeds
    bool m_spaces;   // indentation on those lines
};
