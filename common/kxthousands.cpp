#include "common/kxthousands.h"

#include <charconv>

wxString kxGroupThousands(const wxString& digits)
{
    wxString sign;
    wxString rest = digits;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        sign = rest[0];
        rest.Remove(0, 1);
    }
    wxString result;
    while (rest.length() > 3) {
        result.Prepend("," + rest.Right(3));
        rest.RemoveLast(3);
    }
    return sign + rest + result;
}

wxString kxFormatThousands(int64_t value)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const wxString text = wxString::FromAscii(buf, res.ptr - buf);
    return text.length() >= 4 ? kxGroupThousands(text) : text;
}
