// model/base: what every part of the model shares: the modified flag, typed JSON reads,
// progress reporting and the interface of everything that refers to resources or styles.
//
// The root of the project, its slides and their objects: the modified flag that tells the
// document whether anything needs saving. Also the one form in which every reader of the
// model is told the format version of the data it reads.
#pragma once

#include <cstdint>

#include "core/kxversion.h"

class CKXBase
{
public:
    CKXBase() = default;
    // A copy is a new, unsaved thing: it never inherits the flag.
    CKXBase(const CKXBase&) {}
    CKXBase& operator=(const CKXBase&) { return *this; }
    virtual ~CKXBase();

    virtual bool IsModified() const { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }

private:
    bool m_modified = false;
};

// Readers take major, minor and build of the stored data; -1.-1.-1 is the current format,
// which no older form precedes.
inline bool kxIsCurrentFormat(int major, int minor, int build)
{
    return major == -1 && minor == -1 && build == -1;
}

// Whether data of the given version was written before the version named: the test every
// reader makes before converting an older form. Versions compare packed, as the stored forms
// have always been told apart.
inline bool kxIsFormatOlderThan(int major, int minor, int build, const KXVersion& version)
{
    const auto pack = [](std::int64_t a, std::int64_t b, std::int64_t c) { return (a << 16) | (b << 8) | c; };
    return !kxIsCurrentFormat(major, minor, build) &&
           pack(major, minor, build) < pack(version.major, version.minor, version.build);
}
