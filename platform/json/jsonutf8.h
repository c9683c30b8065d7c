// UTF-8 helpers of the JSON kit, also for callers that hand it UTF-8 text. Conversions are
// done here rather than through wxString's converters because those give an empty result for
// a whole text when one character is bad; these replace just the bad character with U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

namespace kxjson {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at p (no overlongs, surrogates or values beyond
// U+10FFFF). Returns its length, or 0 when the bytes there are not one.
std::size_t DecodeUTF8(const unsigned char* p, const unsigned char* end, char32_t& cp) noexcept;

// Strict: no overlong forms, surrogates or values beyond U+10FFFF.
bool IsValidUTF8(std::string_view bytes) noexcept;

void AppendUTF8(std::string& out, char32_t cp);

// Appends the text as UTF-8; code points that cannot be encoded become U+FFFD.
void AppendUTF8(std::string& out, const wxString& text);
std::string ToUTF8(const wxString& text);

// Appends bytes that may not be valid UTF-8, replacing each bad byte with U+FFFD.
void AppendRepairedUTF8(std::string& out, std::string_view bytes);
std::string RepairedUTF8(std::string_view bytes);

// Converts text that is known to be valid UTF-8.
wxString FromValidUTF8(std::string_view utf8);
// The same into text, replacing what it held.
void AssignValidUTF8(std::string_view utf8, wxString& text);

} // namespace kxjson
