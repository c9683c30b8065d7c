// Font family names in English and in the system language, read from the fonts' own
// 'name' tables. Each face is read at most once per run.
#pragma once

#include <string>

#include <wx/string.h>

wxString kxMapFontFaceName(const wxString& face, bool english);
wxString kxGetEnglishFontFaceName(const wxString& face);
wxString kxGetLocalFontFaceName(const wxString& face);
// The installed family text naming face is drawn with: face itself when installed, else the
// family fontconfig substitutes (our aliases included). Empty for an empty face.
wxString kxDrawnFontFaceName(const wxString& face);

struct KXFontFamilyNames
{
    wxString strEnglish; // empty when the font has none
    wxString strLocal;
};

// Reads the Microsoft-platform family names of the installed font for face, for US English
// and for the Windows language id given. Both empty when no installed font has that family
// name: a substitute font's names would rename the face the user chose.
KXFontFamilyNames kxReadFontFamilyNames(const wxString& face, unsigned int local_language_id);

// Adds our aliases for the faces documents made elsewhere name ("Arial", "MS PGothic", ...)
// to the current font configuration. Idempotent and thread-safe; the graphics layer calls it
// before it lays out text.
bool kxLoadFontAliases();

// The same aliases as a fontconfig file that first takes in the configuration fontconfig would
// read otherwise, for a process that reads fontconfig's files itself: the web engine lays text
// out in a process of its own, which never sees what kxLoadFontAliases gives this one.
std::string kxFontAliasesConfig();

// Windows language id of a toolkit language (0 when there is none).
unsigned int kxWindowsLanguageId(int wx_language);
