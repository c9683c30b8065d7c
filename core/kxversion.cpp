#include "core/kxversion.h"

#include <charconv>
#include <string>

#include <wx/tokenzr.h>

namespace {

// A whole token as a decimal 32-bit integer, optionally signed; no white space.
bool ReadInt32(const wxString& token, int32_t& value)
{
    if (token.empty() || !token.IsAscii())
        return false;
    std::string narrow = token.ToStdString(wxConvUTF8);
    size_t start = narrow[0] == '+' ? 1 : 0;
    if (start == narrow.size())
        return false;
    const char* end = narrow.data() + narrow.size();
    int32_t parsed = 0;
    const auto res = std::from_chars(narrow.data() + start, end, parsed);
    if (res.ec != std::errc() || res.ptr != end || (start == 1 && narrow[1] == '-'))
        return false;
    value = parsed;
    return true;
}

} // namespace

bool KXVersion::FromString(const wxString& text)
{
    // The default mode returns the empty token between two dots, so "3..5" keeps minor.
    wxStringTokenizer tokens(text, ".");
    if (!tokens.HasMoreTokens())
        return false;
    if (!ReadInt32(tokens.GetNextToken(), major))
        return false;
    for (int32_t* component : {&minor, &build}) {
        if (!tokens.HasMoreTokens())
            break;
        ReadInt32(tokens.GetNextToken(), *component);
    }
    return true;
}

wxString KXVersion::ToString() const
{
    return wxString::Format("%d.%d.%d", major, minor, build);
}
