// Universally unique identifiers of stored items: made, printed and read.
// Safe from any thread: each thread draws from a generator of its own.
#pragma once

#include <boost/uuid/uuid.hpp>

#include <wx/string.h>

// All 16 bytes zero; items start with it until they get an identifier.
const boost::uuids::uuid& kxNilUuid();

// A random (version 4) identifier.
boost::uuids::uuid kxNewUuid();

// 36 lower-case characters, groups of 8-4-4-4-12 digits joined by "-".
wxString kxUuidToString(const boost::uuids::uuid& id);

// Reads 32 hexadecimal digits of either case, without hyphens or with all four in their
// places, optionally within braces. False, with id unchanged, for anything else.
bool kxStringToUuid(const wxString& text, boost::uuids::uuid& id);
