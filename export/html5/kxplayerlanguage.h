// The exported player's own interface texts (buttons, mode names, report labels, messages):
// one fixed table of keys and English texts, translated for the export's language.
#pragma once

#include "platform/json/jsonvalue.h"

class wxTranslations;

// Sets one string member per table entry (129): the key, and its text passed through the
// translations given, or the program's current ones when null; a text without translation
// stays English. kind is 2 for HTML5 output and 3 for Flash; every entry applies to both.
// Reads only the translations object: safe on any thread that object may be read from.
void kxGetPlayerLanguageEntries(wxJSONValue& entries, int kind, const wxTranslations* translations = nullptr);
