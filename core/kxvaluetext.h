// Texts the interface shows for durations, times, sizes, bit rates, sample rates, channel
// counts and large numbers; reading some of them back; and the version texts stored in files.
// Numbers that are read back are written the same way whatever the interface language, with
// "." as the decimal separator; durations and time codes, which are only shown, take the
// separator of the interface language.
// Thread-safe: nothing here keeps mutable state.
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "common/kxthousands.h"

class wxJSONValue;

// Milliseconds as "1h 2m 3s" (unit style) or "01:02:03" (clock style), optionally with the
// milliseconds. Empty above 24 hours; negative values count as 0.
wxString kxFormatDuration(int ms, bool clockStyle, bool withMilliseconds);

// Milliseconds as "1:05.5", "1:02:03", "-0:01"; fullMilliseconds always shows three digits.
// Empty beyond 24 hours either side of zero.
wxString kxFormatTimeCode(int ms, bool fullMilliseconds);

wxString kxFormatSize(const wxSize& size);

// "999 bps", "128.5 Kbps", "1.235 Mbps". Empty for a negative value.
wxString kxFormatBitrate(int bitsPerSecond);
// Reads "128 Kbps" or "1.5 mbps" back; -1 when the text has no unit or no number.
int kxParseBitrate(const wxString& text);

wxString kxFormatSampleRate(int hertz);
// Reads "44.1 kHz" or "22050 Hz"; -1 when the text has no unit or no number.
int kxParseSampleRate(const wxString& text);

// 1 "Mono", 2 "Stereo" (translated), anything else empty.
wxString kxFormatChannels(int channels);
// "1", "2" or the translated names in any letter case; -1 otherwise.
int kxParseChannels(const wxString& text);

wxArrayInt kxGetSampleRates();
wxArrayInt kxGetBitrates();
wxArrayInt kxGetChannelCounts();

// value with that many decimals after a "."; empty when it does not fit 64 characters.
wxString kxFormatFixed(double value, int decimals);

// The decimal digits of value, without grouping, as ids in files are written. Cheaper than
// formatting: the standard library's wide conversion goes through the C library's printf.
wxString kxFormatInteger(int64_t value);

// The program's version as written into settings, project and library files ("3.9.8" is
// written "4.1.0"), and back. Texts in no pair pass unchanged.
wxString kxGetPairedVersion(const wxString& programVersion);
wxString kxGetReversePairedVersion(const wxString& storedVersion);

// Typed members of a JSON object: the member's value when it is there and of the right type
// (a bool; an integer in the 32-bit range; a text the toolkit's colour class reads, such as
// "red", "#FF8000" or "rgb(255, 128, 0)"), else the default.
bool kxJsonGetBool(const wxJSONValue& object, const wxString& name, bool defaultValue);
int kxJsonGetInt(const wxJSONValue& object, const wxString& name, int defaultValue);
wxColour kxJsonGetColour(const wxJSONValue& object, const wxString& name, const wxColour& defaultValue);

// The toolkit's CSS colour text, "rgb(r, g, b)" for an opaque colour and "rgba(r, g, b, a)"
// with the alpha as a fraction otherwise, always with a "." (the toolkit's own writes the
// interface language's separator and then cannot read it back). The reader takes exactly
// those two forms; false leaves the colour alone.
wxString kxFormatCssColour(const wxColour& colour);
bool kxParseCssColour(const wxString& text, wxColour& colour);

// Ascending comparison for integer-array sorting: negative, zero or positive.
int kxCompareInts(int* first, int* second);
