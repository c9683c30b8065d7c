#include "core/kxversion.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include <wx/tokenzr.h>

#include "platform/json/jsonvalue.h"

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

bool KXVersion::FromJSON(const wxJSONValue& value)
{
    const std::pair<const char*, int32_t*> fields[] = {{"major", &major}, {"minor", &minor}, {"build", &build}};
    for (const auto& [key, component] : fields) {
        const wxJSONValue& member = value.ItemAt(key);
        // "+5" reads as an unsigned integer; it is an integer all the same.
        if (member.IsInt() || (member.IsUInt64() && member.AsUInt64() <= INT32_MAX))
            *component = member.AsInt();
    }
    return major != 0 || minor != 0 || build != 0;
}

wxString KXVersion::ToString() const
{
    return wxString::Format("%d.%d.%d", major, minor, build);
}
