#include "core/kxvaluetext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/numformatter.h>

#include "platform/json/jsonvalue.h"

namespace {

constexpr int kDayMs = 86400000;

// Durations and time codes are only shown, never read back: they follow the interface
// language's number format.
wxChar DecimalSeparator()
{
    return wxNumberFormatter::GetDecimalSeparator();
}

void AsciiLower(wxString& text)
{
    for (auto it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'A' && c <= 'Z')
            *it = wxUniChar(c.GetValue() + ('a' - 'A'));
    }
}

// The whole text as a finite real number in C syntax.
bool ReadReal(const wxString& text, double& value)
{
    if (text.empty() || !text.IsAscii())
        return false;
    const std::string narrow = text.ToStdString(wxConvUTF8);
    const char* end = narrow.data() + narrow.size();
    const auto res = std::from_chars(narrow.data(), end, value);
    return res.ec == std::errc() && res.ptr == end && std::isfinite(value);
}

// Nearest whole number, halves away from zero; -1 when it does not fit an int.
int ScaleToInt(double value, double factor)
{
    const double scaled = std::round(value * factor);
    if (!(scaled >= std::numeric_limits<int>::min() && scaled <= std::numeric_limits<int>::max()))
        return -1;
    return static_cast<int>(scaled);
}

// Trims the end, lower-cases and, when the text ends in one of the units, reads the number in
// front of it. units are lower case, tried in order.
int ParseWithUnit(const wxString& text, std::initializer_list<std::pair<const char*, double>> units)
{
    if (text.empty())
        return -1;
    wxString t = text;
    t.Trim(true);
    AsciiLower(t);
    for (const auto& [unit, factor] : units) {
        wxString number;
        if (!t.EndsWith(unit, &number))
            continue;
        number.Trim(true).Trim(false);
        double value;
        if (!ReadReal(number, value))
            return -1;
        return ScaleToInt(value, factor);
    }
    return -1;
}

struct KXVersionPair
{
    const char* program;
    const char* stored;
};

constexpr KXVersionPair kVersionPairs[] = {
    {"3.2.0", "3.1.0"},
    {"3.6.0", "3.5.0"},
    {"3.8.1", "3.6.0"},
    {"3.9.8", "4.1.0"},
};

} // namespace

wxString kxFormatDuration(int ms, bool clockStyle, bool withMilliseconds)
{
    if (ms < 0)
        ms = 0;
    const int s = ms / 1000;
    if (s == 0) {
        if (!clockStyle)
            return wxString::Format("%dms", ms);
        wxString text = "00:00:00";
        if (withMilliseconds)
            text << DecimalSeparator() << wxString::Format("%03d", ms);
        return text;
    }
    if (s > 86400)
        return wxString();

    const int h = ms / 3600000;
    const int m = (s - 3600 * h) / 60;
    const int c = (s - 3600 * h) % 60;
    wxString text;
    if (clockStyle) {
        text = wxString::Format("%02d:%02d:%02d", h, m, c);
    } else {
        if (h > 0)
            text << wxString::Format("%dh ", h);
        if (m > 0)
            text << wxString::Format("%dm ", m);
        if (c > 0)
            text << wxString::Format("%ds", c);
    }
    if (withMilliseconds) {
        if (!text.empty())
            text << (clockStyle ? DecimalSeparator() : wxChar(' '));
        text << wxString::Format(clockStyle ? "%03d" : "%dms", ms % 1000);
    }
    return text;
}

wxString kxFormatTimeCode(int ms, bool fullMilliseconds)
{
    if (ms < 0) {
        // Widened: the absolute value of INT_MIN does not fit an int.
        const int64_t magnitude = -static_cast<int64_t>(ms);
        if (magnitude > kDayMs)
            return wxString();
        return "-" + kxFormatTimeCode(static_cast<int>(magnitude), fullMilliseconds);
    }
    if (ms > kDayMs)
        return wxString();

    const int h = ms / 3600000;
    const int m = ms / 60000 % 60;
    const int s = ms / 1000 % 60;
    const int f = ms % 1000;
    wxString text;
    if (h > 0)
        text << wxString::Format("%d:%02d:", h, m);
    else
        text << wxString::Format("%d:", m);
    text << wxString::Format("%02d", s);
    if (f > 0 || fullMilliseconds) {
        text << DecimalSeparator();
        if (fullMilliseconds || f % 10 != 0)
            text << wxString::Format("%03d", f);
        else if (f % 100 != 0)
            text << wxString::Format("%02d", f / 10);
        else
            text << wxString::Format("%01d", f / 100);
    }
    return text;
}

wxString kxFormatSize(const wxSize& size)
{
    return wxString::Format("%d x %d", size.GetWidth(), size.GetHeight());
}

wxString kxFormatBitrate(int b)
{
    if (b < 0)
        return wxString();
    if (b < 1000)
        return wxString::Format("%d bps", b);
    if (b < 1000000) {
        if (b % 1000 == 0)
            return wxString::Format("%d Kbps", b / 1000);
        const int precision = b % 100 == 0 ? 1 : (b % 10 != 0 ? 3 : 2);
        return kxFormatFixed(b / 1000.0, precision) + " Kbps";
    }
    if (b % 1000000 == 0)
        return wxString::Format("%d Mbps", b / 1000000);
    const int precision = b % 100000 == 0 ? 1 : (b % 10000 == 0 ? 2 : 3);
    return kxFormatFixed(b / 1000000.0, precision) + " Mbps";
}

int kxParseBitrate(const wxString& text)
{
    return ParseWithUnit(text, {{"kbps", 1000.0}, {"mbps", 1000000.0}});
}

wxString kxFormatSampleRate(int hertz)
{
    if (hertz < 0)
        return wxString();
    return wxString::Format("%d Hz", hertz);
}

int kxParseSampleRate(const wxString& text)
{
    return ParseWithUnit(text, {{"khz", 1000.0}, {"hz", 1.0}});
}

wxString kxFormatChannels(int channels)
{
    if (channels == 1)
        return _("Mono");
    if (channels == 2)
        return _("Stereo");
    return wxString();
}

int kxParseChannels(const wxString& text)
{
    if (text.empty())
        return -1;
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t == "1" || t.IsSameAs(_("Mono"), false))
        return 1;
    if (t == "2" || t.IsSameAs(_("Stereo"), false))
        return 2;
    return -1;
}

wxArrayInt kxGetSampleRates()
{
    wxArrayInt rates;
    for (int r : {11025, 22050, 44100})
        rates.Add(r);
    return rates;
}

wxArrayInt kxGetBitrates()
{
    wxArrayInt rates;
    for (int r : {64000, 96000, 128000})
        rates.Add(r);
    return rates;
}

wxArrayInt kxGetChannelCounts()
{
    wxArrayInt counts;
    counts.Add(1);
    counts.Add(2);
    return counts;
}

wxString kxFormatFixed(double value, int decimals)
{
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? wxString::FromAscii(text, end - text) : wxString();
}

wxString kxFormatInteger(int64_t value)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    // Widened in place: the toolkit's conversion from ASCII cost ten times the formatting, and
    // readers of large files format an id per element.
    wchar_t wide[sizeof buf];
    const size_t length = size_t(res.ptr - buf);
    std::copy(buf, res.ptr, wide);
    return wxString(wide, length);
}

wxString kxGetPairedVersion(const wxString& programVersion)
{
    for (const auto& pair : kVersionPairs) {
        if (programVersion == pair.program)
            return pair.stored;
    }
    return programVersion;
}

wxString kxGetReversePairedVersion(const wxString& storedVersion)
{
    for (const auto& pair : kVersionPairs) {
        if (storedVersion == pair.stored)
            return pair.program;
    }
    return storedVersion;
}

bool kxJsonGetBool(const wxJSONValue& object, const wxString& name, bool defaultValue)
{
    const wxJSONValue& member = object.ItemAt(name);
    return member.IsBool() ? member.AsBool() : defaultValue;
}

int kxJsonGetInt(const wxJSONValue& object, const wxString& name, int defaultValue)
{
    const wxJSONValue& member = object.ItemAt(name);
    // "+5" is read as an unsigned integer; it is an integer all the same.
    if (member.IsInt() || (member.IsUInt64() && member.AsUInt64() <= INT32_MAX))
        return member.AsInt();
    return defaultValue;
}

wxColour kxJsonGetColour(const wxJSONValue& object, const wxString& name, const wxColour& defaultValue)
{
    const wxJSONValue& member = object.ItemAt(name);
    if (!member.IsString())
        return defaultValue;
    const wxString text = member.AsString();
    if ((text.length() == 7 && text[0] == '#') || text.Left(3).IsSameAs("rgb", false)) {
        wxColour colour;
        return colour.Set(text) ? colour : defaultValue;
    }
    // Names go to a database of this thread's own: the toolkit's shared one exists only in a
    // GUI application and fills itself lazily without a lock, and slides load on worker threads.
    thread_local const wxColourDatabase names;
    const wxColour colour = names.Find(text);
    return colour.IsOk() ? colour : defaultValue;
}

wxString kxFormatCssColour(const wxColour& colour)
{
    if (colour.Alpha() == wxALPHA_OPAQUE)
        return wxString::Format(wxS("rgb(%d, %d, %d)"), colour.Red(), colour.Green(), colour.Blue());
    return wxString::Format(wxS("rgba(%d, %d, %d, "), colour.Red(), colour.Green(), colour.Blue()) +
           kxFormatFixed(colour.Alpha() / 255.0, 3) + wxS(")");
}

bool kxParseCssColour(const wxString& text, wxColour& colour)
{
    wxString rest;
    const bool hasAlpha = text.StartsWith(wxS("rgba("), &rest);
    if (!hasAlpha && !text.StartsWith(wxS("rgb("), &rest))
        return false;
    if (!rest.EndsWith(wxS(")")))
        return false;
    rest.RemoveLast();
    const wxArrayString parts = wxSplit(rest, ',', '\0');
    if (parts.size() != (hasAlpha ? 4u : 3u))
        return false;
    unsigned char rgb[3];
    for (size_t i = 0; i < 3; ++i) {
        const std::string digits = wxString(parts[i]).Trim(true).Trim(false).utf8_string();
        int v = -1;
        const char* end = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(digits.data(), end, v);
        if (digits.empty() || ec != std::errc() || ptr != end || v < 0 || v > 255)
            return false;
        rgb[i] = static_cast<unsigned char>(v);
    }
    unsigned char alpha = wxALPHA_OPAQUE;
    if (hasAlpha) {
        double a = 0;
        if (!ReadReal(wxString(parts[3]).Trim(true).Trim(false), a) || !(a >= 0.0 && a <= 1.0))
            return false;
        alpha = static_cast<unsigned char>(a * 255.0 + 0.5);
    }
    colour.Set(rgb[0], rgb[1], rgb[2], alpha);
    return true;
}

int kxCompareInts(int* first, int* second)
{
    // Not a subtraction: that overflows for values of opposite sign far apart.
    return (*first > *second) - (*first < *second);
}
