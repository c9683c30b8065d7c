// The exported player's own interface texts (buttons, mode names, report labels, messages):
// one fixed table of keys and English texts, translated for the export's language.
#pragma once

#include "platform/json/jsonvalue.h"

class wxTranslations;

// Sets one string member per table entry of the player kind (2 HTML5 output: 129; 3 Flash: those
// and one of its own): the key, and its text passed through the translations given, or the
// program's current ones when null; a text without translation stays English.
// Reads only the translations object: safe on any thread that object may be read from.
void kxGetPlayerLanguageEntries(wxJSONValue& entries, int kind, const wxTranslations* translations = nullptr);
