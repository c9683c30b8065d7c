// The JSON kit's reader: JSON text to a wxJSONValue, with a list of errors and warnings.
//
// The reader goes on after an error and stops once it has collected the error limit, so a
// caller that asks for "no error" gets a clear answer and a broken text still gives whatever
// could be read. What the tolerant flags allow is reported as a warning, not an error:
//   wxJSONREADER_ALLOW_COMMENTS  // and /* */ comments wherever white space may stand
//   wxJSONREADER_CASE            the literals null, true and false in any letter case
//   wxJSONREADER_MISSING         missing or mismatched closing brackets and braces, missing
//                                commas and colons, missing values ([1,,2], {"a":}; the
//                                element or member is left out), a trailing comma
//   wxJSONREADER_MULTISTRING     a string split into adjacent string literals ("ab" "cd"),
//                                and line breaks and tabs inside a string
// In strict mode each of these is an error.
//
// Beyond RFC 8259, in every mode: a number written with a leading "+" is read as an unsigned
// integer (as the writer's recognise-unsigned style writes them), a plain integer is signed
// (one above the signed 64-bit range becomes unsigned, one beyond 64 bits a double), and a
// byte-order mark before the text is skipped. Text after the root value is an error.
// Comments are never kept (wxJSONREADER_STORE_COMMENTS is accepted and has no effect).
#pragma once

#include <string>
#include <string_view>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"

enum
{
    wxJSONREADER_STRICT = 0,
    wxJSONREADER_ALLOW_COMMENTS = 1,
    wxJSONREADER_STORE_COMMENTS = 2,
    wxJSONREADER_CASE = 4,
    wxJSONREADER_MISSING = 8,
    wxJSONREADER_MULTISTRING = 16,
    wxJSONREADER_TOLERANT =
        wxJSONREADER_ALLOW_COMMENTS | wxJSONREADER_CASE | wxJSONREADER_MISSING | wxJSONREADER_MULTISTRING,
};

class wxJSONReader
{
public:
    // maxErrors below 1 counts as 1: a broken text always reports at least one error.
    explicit wxJSONReader(int flags = wxJSONREADER_TOLERANT, int maxErrors = 30);

    // Reads the text into *value (replacing what it held; value may be null to only check the
    // text) and returns the number of errors. An empty text is an error and leaves the value
    // invalid. Errors and warnings are "line L, column C: message", both counted from 1.
    int Parse(const wxString& text, wxJSONValue* value);
    int Parse(const wchar_t* text, wxJSONValue* value) { return Parse(wxString(text), value); }
    // The same from UTF-8 bytes; bad bytes inside strings are errors (read as U+FFFD).
    int Parse(std::string_view utf8, wxJSONValue* value);
    int Parse(const char* utf8, wxJSONValue* value) { return Parse(std::string_view(utf8), value); }
    int Parse(const std::string& utf8, wxJSONValue* value) { return Parse(std::string_view(utf8), value); }

    const wxArrayString& GetErrors() const { return m_errors; }
    int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
    int GetWarningCount() const { return static_cast<int>(m_warnings.size()); }

    // Deepest nesting the reader accepts; deeper text is an error and parsing stops there.
    static constexpr int kMaxDepth = 512;

private:
    int m_flags;
    int m_maxErrors;
    wxArrayString m_errors;
    wxArrayString m_warnings;
};
