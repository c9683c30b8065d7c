// Large numbers grouped by three with ",", whatever the interface language. Here rather than
// with the other value texts because the log's start-up banner, below them, writes its memory
// and disk sizes with it.
#pragma once

#include <cstdint>

#include <wx/string.h>

// "1234567" gives "1,234,567". A leading sign stays in front of the digits.
wxString kxGroupThousands(const wxString& digits);
wxString kxFormatThousands(int64_t value);
