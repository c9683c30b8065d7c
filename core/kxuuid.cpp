#include "core/kxuuid.h"

#include <exception>
#include <string>

#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>

const boost::uuids::uuid& kxNilUuid()
{
    static const boost::uuids::uuid nil = boost::uuids::nil_uuid();
    return nil;
}

boost::uuids::uuid kxNewUuid()
{
    // A Mersenne twister seeded once, not a read of the system's entropy per identifier. It is
    // not thread-safe and callers run on several threads: one per thread, each seeded by the
    // library when the thread first asks.
    thread_local boost::uuids::random_generator_mt19937 generator;
    return generator();
}

wxString kxUuidToString(const boost::uuids::uuid& id)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[36];
    size_t pos = 0;
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[pos++] = '-';
        text[pos++] = kDigits[id.data[i] >> 4];
        text[pos++] = kDigits[id.data[i] & 0x0F];
    }
    return wxString::FromAscii(text, sizeof text);
}

bool kxStringToUuid(const wxString& text, boost::uuids::uuid& id)
{
    if (!text.IsAscii())
        return false;
    const std::string narrow = text.ToStdString(wxConvLibc);
    try {
        id = boost::uuids::string_generator()(narrow);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
