// The spelling dictionaries the browser engine checks with, reached through Enchant, which is
// loaded at run time: without it, or without dictionaries, there are none and editing goes on.
// GUI thread only.
#pragma once

#include <wx/arrstr.h>

// Tags of the installed dictionaries ("en_US"), sorted.
wxArrayString kxSpellDictionaryNames();
// Whether the dictionary knows the word; true when there is no such dictionary.
bool kxSpellCheckWord(const wxString& dictionary, const wxString& word);
wxArrayString kxSpellSuggest(const wxString& dictionary, const wxString& word);
// Adds the word to the user's own word list of the dictionary.
void kxSpellAddWord(const wxString& dictionary, const wxString& word);
