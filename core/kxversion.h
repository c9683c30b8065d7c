// The three-part version number (major, minor, build): parsed from "a.b.c" text or a JSON
// object, written as "%d.%d.%d", ordered component by component.
#pragma once

#include <compare>
#include <cstdint>

#include <wx/string.h>

class wxJSONValue;

class KXVersion
{
public:
    KXVersion() = default;
    KXVersion(int32_t maj, int32_t min, int32_t bld) : major(maj), minor(min), build(bld) {}

    // Splits at "." and reads major, then minor and build when their pieces are decimal
    // integers; a missing or non-numeric minor or build keeps its value. False, with nothing
    // changed, when the first piece is not a decimal integer.
    bool FromString(const wxString& text);

    // Takes "major", "minor" and "build" where they hold 32-bit integers and keeps the others.
    // True when at least one component is non-zero afterwards.
    bool FromJSON(const wxJSONValue& value);

    wxString ToString() const;

    // Compared major first, then minor, then build, each as a full signed integer, so a
    // component of 256 or more orders correctly.
    friend std::strong_ordering operator<=>(const KXVersion&, const KXVersion&) = default;
    friend bool operator==(const KXVersion&, const KXVersion&) = default;

    bool IsNewerThan(const KXVersion& other) const { return *this > other; }

    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
};
