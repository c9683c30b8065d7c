// The interface language: the toolkit locale of the user interface and the list of
// languages that can be chosen, found from the catalogues in the program folder's
// "locales" folder (a language is listed when its folder holds both a "wx" and a
// "messages" catalogue; English (United States) always is).
//
// Language identifiers are the system's own stable numbers (60 English (United States),
// 89 German, 112 Japanese, ...): they are what "ui.language" stores and what callers pass.
// The toolkit numbers its languages differently from version to version, so they are
// mapped at run time (kxMapLanguageToToolkit / kxMapLanguageFromToolkit) and never stored.
//
// GUI thread only, apart from Get. The locale is process-wide toolkit state: a switch
// affects every window until it is restored.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "common/kxsingleton.h"

class wxLocale;

// One row of the native-name table: a language identifier and its name in that language;
// a null name means that the toolkit's English description is used.
struct KXNativeLanguageName
{
    int language;
    const char* name; // UTF-8
};

// Rows for identifiers 2 to 233 in ascending order, closed by a row with identifier 234.
const KXNativeLanguageName* kxGetNativeLanguageNames();

// The toolkit's identifier (wxLanguage) of one of ours; wxLANGUAGE_UNKNOWN for identifiers
// outside 2..233.
int kxMapLanguageToToolkit(int language);
// Ours for a toolkit identifier: the row that names it, else the row of its language
// without the region (the toolkit's de_DE is our German); 1 when neither exists.
int kxMapLanguageFromToolkit(int toolkitLanguage);

// A language name as the locale spells it ("en_US", "sr_RS@latin", "de_DE.UTF-8") as the
// BCP 47 tag a web page's lang attribute takes ("en-US", "sr-Latn-RS", "de-DE"); a tag
// stays as it is, and a name with characters no tag holds gives an empty string.
wxString kxLanguageTag(const wxString& name);

class KXLanguage : public KXSingleton<KXLanguage>
{
    friend class KXSingleton<KXLanguage>;

public:
    // Once: builds the list and sets the locale. language 0 takes the stored choice, then
    // the system's. False when a catalogue of the chosen language could not be added.
    bool LoadLanguages(int language);
    // Deletes the locale and the list; a pending switch stays recorded.
    void Reset();
    // Around an export in another language; one switch at a time.
    bool SwitchLanguage(int language);
    bool RestoreLanguage();

    // Needs a loaded locale.
    int GetLanguage() const;
    // 1 for an index outside the list.
    int GetLanguageId(int index) const;
    // -1 when the language is not listed.
    int GetLanguageIndex(int language) const;
    int GetCurrentLanguageIndex() const;
    wxArrayString GetLanguageNames() const;
    wxArrayString GetCanonicalNames() const;
    wxString GetCanonicalName(int language) const;
    wxString GetCurrentCanonicalName() const;
    wxString GetNativeLanguageName(int language) const;
    // Stores a listed language under "ui.language" for the next start; the running locale
    // stays as it is.
    bool SetLanguage(int language);

private:
    struct KXLanguageEntry
    {
        int language;         // ours
        int toolkitLanguage;  // the toolkit's identifier its catalogue folder was found under
        wxString displayName;
        wxString canonicalName;
    };

    KXLanguage();
    ~KXLanguage() override;

    const KXLanguageEntry* FindEntry(int language) const;

    // English where the system has no English locale (see LoadLanguages).
    struct KXEnglishFallback;

    std::unique_ptr<wxLocale> m_locale;
    std::unique_ptr<KXEnglishFallback> m_englishFallback;
    int m_toolkitLanguage = 0;
    std::vector<KXLanguageEntry> m_languages;
    int m_savedLanguage = -1;
};
