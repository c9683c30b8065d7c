/*
 * Finds the interface languages the program has catalogues for, picks one and starts it through
 * the toolkit's locale and translations. LoadLanguages fills m_languages and records the choice in
 * m_toolkitLanguage, which the queries then read; Reset undoes it and must come before another
 * load. SwitchLanguage and RestoreLanguage are a pair that reloads through both, with
 * m_savedLanguage remembering the way back. SetLanguage only stores a choice and leaves the
 * running language alone. Two numberings meet here: our own, used in settings and by callers, and
 * the toolkit's, with kRows translating between them.
 */
#include "core/kxlanguage.h"

#include <cctype>
#include <clocale>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include <locale.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"

namespace {

// A number of ours, not the toolkit's; it has to agree with the wxLANGUAGE_ENGLISH_US row of
// kRows.
constexpr int kEnglishUS = 60;
// Lies below the first row, so FindRow finds nothing for it. It differs from 0, which
// LoadLanguages takes as "no language given".
constexpr int kUnknown = 1;
constexpr int kFirstRow = 2;
// One past the last row, so valid numbers run from 2 to 233. The same number closes the public
// name table.
constexpr int kEndRow = 234;

struct LanguageRow
{
    // Our number, the one kept in the settings. It must equal the row's position plus kFirstRow.
    int language;
    int toolkitLanguage;
    // UTF-8, to be read with FromUTF8. Null where we have no name of our own; the toolkit's name
    // is shown instead.
    const char* nativeName;
};

// Our numbers are those of the toolkit generation the stored settings come from; each row
// names the toolkit's language by its symbol, so the numbers of the toolkit in use follow.
// The two Serbian rows carry the name written in their own script.
constexpr LanguageRow kRows[] = {
    {2, wxLANGUAGE_ABKHAZIAN, "аҧсуа бызшәа"},
    {3, wxLANGUAGE_AFAR, nullptr},
    {4, wxLANGUAGE_AFRIKAANS, "Afrikaans"},
    {5, wxLANGUAGE_ALBANIAN, "shqip"},
    {6, wxLANGUAGE_AMHARIC, "አማርኛ"},
    {7, wxLANGUAGE_ARABIC, "العربية"},
    {8, wxLANGUAGE_ARABIC_ALGERIA, nullptr},
    {9, wxLANGUAGE_ARABIC_BAHRAIN, nullptr},
    {10, wxLANGUAGE_ARABIC_EGYPT, nullptr},
    {11, wxLANGUAGE_ARABIC_IRAQ, nullptr},
    {12, wxLANGUAGE_ARABIC_JORDAN, nullptr},
    {13, wxLANGUAGE_ARABIC_KUWAIT, nullptr},
    {14, wxLANGUAGE_ARABIC_LEBANON, nullptr},
    {15, wxLANGUAGE_ARABIC_LIBYA, nullptr},
    {16, wxLANGUAGE_ARABIC_MOROCCO, nullptr},
    {17, wxLANGUAGE_ARABIC_OMAN, nullptr},
    {18, wxLANGUAGE_ARABIC_QATAR, nullptr},
    {19, wxLANGUAGE_ARABIC_SAUDI_ARABIA, nullptr},
    {20, wxLANGUAGE_ARABIC_SUDAN, nullptr},
    {21, wxLANGUAGE_ARABIC_SYRIA, nullptr},
    {22, wxLANGUAGE_ARABIC_TUNISIA, nullptr},
    {23, wxLANGUAGE_ARABIC_UAE, nullptr},
    {24, wxLANGUAGE_ARABIC_YEMEN, nullptr},
    {25, wxLANGUAGE_ARMENIAN, "Հայերեն"},
    {26, wxLANGUAGE_ASSAMESE, nullptr},
    {27, wxLANGUAGE_ASTURIAN, nullptr},
    {28, wxLANGUAGE_AYMARA, nullptr},
    {29, wxLANGUAGE_AZERI, nullptr},
    {30, wxLANGUAGE_AZERI_CYRILLIC, nullptr},
    {31, wxLANGUAGE_AZERI_LATIN, nullptr},
    {32, wxLANGUAGE_BASHKIR, nullptr},
    {33, wxLANGUAGE_BASQUE, "euskera"},
    {34, wxLANGUAGE_BELARUSIAN, "Беларуская"},
    {35, wxLANGUAGE_BENGALI, nullptr},
    {36, wxLANGUAGE_BHUTANI, nullptr},
    {37, wxLANGUAGE_BIHARI, nullptr},
    {38, wxLANGUAGE_BISLAMA, nullptr},
    {39, wxLANGUAGE_BOSNIAN, nullptr},
    {40, wxLANGUAGE_BRETON, nullptr},
    {41, wxLANGUAGE_BULGARIAN, "Български"},
    {42, wxLANGUAGE_BURMESE, nullptr},
    {43, wxLANGUAGE_CAMBODIAN, nullptr},
    {44, wxLANGUAGE_CATALAN, "Català"},
    {45, wxLANGUAGE_CHINESE, "中文"},
    {46, wxLANGUAGE_CHINESE_SIMPLIFIED, "中文（简体）"},
    {47, wxLANGUAGE_CHINESE_TRADITIONAL, "中文（繁體）"},
    {48, wxLANGUAGE_CHINESE_HONGKONG, nullptr},
    {49, wxLANGUAGE_CHINESE_MACAU, nullptr},
    {50, wxLANGUAGE_CHINESE_SINGAPORE, nullptr},
    {51, wxLANGUAGE_CHINESE_TAIWAN, nullptr},
    {52, wxLANGUAGE_CORSICAN, nullptr},
    {53, wxLANGUAGE_CROATIAN, "Hrvatski"},
    {54, wxLANGUAGE_CZECH, "Čeština"},
    {55, wxLANGUAGE_DANISH, "Dansk"},
    {56, wxLANGUAGE_DUTCH, "Nederlands"},
    {57, wxLANGUAGE_DUTCH_BELGIAN, nullptr},
    {58, wxLANGUAGE_ENGLISH, nullptr},
    {59, wxLANGUAGE_ENGLISH_UK, nullptr},
    {60, wxLANGUAGE_ENGLISH_US, nullptr},
    {61, wxLANGUAGE_ENGLISH_AUSTRALIA, nullptr},
    {62, wxLANGUAGE_ENGLISH_BELIZE, nullptr},
    {63, wxLANGUAGE_ENGLISH_BOTSWANA, nullptr},
    {64, wxLANGUAGE_ENGLISH_CANADA, nullptr},
    {65, wxLANGUAGE_ENGLISH_CARIBBEAN, nullptr},
    {66, wxLANGUAGE_ENGLISH_DENMARK, nullptr},
    {67, wxLANGUAGE_ENGLISH_EIRE, nullptr},
    {68, wxLANGUAGE_ENGLISH_JAMAICA, nullptr},
    {69, wxLANGUAGE_ENGLISH_NEW_ZEALAND, nullptr},
    {70, wxLANGUAGE_ENGLISH_PHILIPPINES, nullptr},
    {71, wxLANGUAGE_ENGLISH_SOUTH_AFRICA, nullptr},
    {72, wxLANGUAGE_ENGLISH_TRINIDAD, nullptr},
    {73, wxLANGUAGE_ENGLISH_ZIMBABWE, nullptr},
    {74, wxLANGUAGE_ESPERANTO, nullptr},
    {75, wxLANGUAGE_ESTONIAN, "Eesti"},
    {76, wxLANGUAGE_FAEROESE, nullptr},
    {77, wxLANGUAGE_FARSI, nullptr},
    {78, wxLANGUAGE_FIJI, nullptr},
    {79, wxLANGUAGE_FINNISH, "Suomi"},
    {80, wxLANGUAGE_FRENCH, "Français"},
    {81, wxLANGUAGE_FRENCH_BELGIAN, nullptr},
    {82, wxLANGUAGE_FRENCH_CANADIAN, "Français Canadien"},
    {83, wxLANGUAGE_FRENCH_LUXEMBOURG, nullptr},
    {84, wxLANGUAGE_FRENCH_MONACO, nullptr},
    {85, wxLANGUAGE_FRENCH_SWISS, nullptr},
    {86, wxLANGUAGE_FRISIAN, nullptr},
    {87, wxLANGUAGE_GALICIAN, "Galego"},
    {88, wxLANGUAGE_GEORGIAN, nullptr},
    {89, wxLANGUAGE_GERMAN, "Deutsch"},
    {90, wxLANGUAGE_GERMAN_AUSTRIAN, nullptr},
    {91, wxLANGUAGE_GERMAN_BELGIUM, nullptr},
    {92, wxLANGUAGE_GERMAN_LIECHTENSTEIN, nullptr},
    {93, wxLANGUAGE_GERMAN_LUXEMBOURG, nullptr},
    {94, wxLANGUAGE_GERMAN_SWISS, nullptr},
    {95, wxLANGUAGE_GREEK, "Ελληνικά"},
    {96, wxLANGUAGE_GREENLANDIC, nullptr},
    {97, wxLANGUAGE_GUARANI, nullptr},
    {98, wxLANGUAGE_GUJARATI, nullptr},
    {99, wxLANGUAGE_HAUSA, "Hausa"},
    {100, wxLANGUAGE_HEBREW, "עברית"},
    {101, wxLANGUAGE_HINDI, "हिंदी"},
    {102, wxLANGUAGE_HUNGARIAN, "Magyar"},
    {103, wxLANGUAGE_ICELANDIC, "Íslenska "},
    {104, wxLANGUAGE_INDONESIAN, "Bahasa indonesia"},
    {105, wxLANGUAGE_INTERLINGUA, nullptr},
    {106, wxLANGUAGE_INTERLINGUE, nullptr},
    {107, wxLANGUAGE_INUKTITUT, nullptr},
    {108, wxLANGUAGE_INUPIAK, nullptr},
    {109, wxLANGUAGE_IRISH, "Gaeilge"},
    {110, wxLANGUAGE_ITALIAN, "Italiano"},
    {111, wxLANGUAGE_ITALIAN_SWISS, nullptr},
    {112, wxLANGUAGE_JAPANESE, "日本語"},
    {113, wxLANGUAGE_JAVANESE, nullptr},
    {114, wxLANGUAGE_KANNADA, "ಕನ್ನಡ"},
    {115, wxLANGUAGE_KASHMIRI, nullptr},
    {116, wxLANGUAGE_KASHMIRI_INDIA, nullptr},
    {117, wxLANGUAGE_KAZAKH, "Қазақ"},
    {118, wxLANGUAGE_KERNEWEK, nullptr},
    {119, wxLANGUAGE_KINYARWANDA, "Kinyarwanda"},
    {120, wxLANGUAGE_KIRGHIZ, "Кыргыз"},
    {121, wxLANGUAGE_KIRUNDI, "Kirundi"},
    {122, wxLANGUAGE_KONKANI, nullptr},
    {123, wxLANGUAGE_KOREAN, "한국어"},
    {124, wxLANGUAGE_KURDISH, nullptr},
    {125, wxLANGUAGE_LAOTHIAN, nullptr},
    {126, wxLANGUAGE_LATIN, nullptr},
    {127, wxLANGUAGE_LATVIAN, "Latviešu"},
    {128, wxLANGUAGE_LINGALA, nullptr},
    {129, wxLANGUAGE_LITHUANIAN, "Lietuviškai"},
    {130, wxLANGUAGE_MACEDONIAN, "Македонски"},
    {131, wxLANGUAGE_MALAGASY, nullptr},
    {132, wxLANGUAGE_MALAY, nullptr},
    {133, wxLANGUAGE_MALAYALAM, nullptr},
    {134, wxLANGUAGE_MALAY_BRUNEI_DARUSSALAM, nullptr},
    {135, wxLANGUAGE_MALAY_MALAYSIA, "Bahasa melayu"},
    {136, wxLANGUAGE_MALTESE, "Malti"},
    {137, wxLANGUAGE_MANIPURI, nullptr},
    {138, wxLANGUAGE_MAORI, nullptr},
    {139, wxLANGUAGE_MARATHI, nullptr},
    {140, wxLANGUAGE_MOLDAVIAN, nullptr},
    {141, wxLANGUAGE_MONGOLIAN, nullptr},
    {142, wxLANGUAGE_NAURU, nullptr},
    {143, wxLANGUAGE_NEPALI, nullptr},
    {144, wxLANGUAGE_NEPALI_INDIA, nullptr},
    {145, wxLANGUAGE_NORWEGIAN_BOKMAL, "Bokmål"},
    {146, wxLANGUAGE_NORWEGIAN_NYNORSK, "Nynorsk"},
    {147, wxLANGUAGE_OCCITAN, nullptr},
    {148, wxLANGUAGE_ORIYA, nullptr},
    {149, wxLANGUAGE_OROMO, nullptr},
    {150, wxLANGUAGE_PASHTO, "پښتو"},
    {151, wxLANGUAGE_POLISH, "Polski"},
    {152, wxLANGUAGE_PORTUGUESE, "Português"},
    {153, wxLANGUAGE_PORTUGUESE_BRAZILIAN, "Português Brasileiro"},
    {154, wxLANGUAGE_PUNJABI, nullptr},
    {155, wxLANGUAGE_QUECHUA, nullptr},
    {156, wxLANGUAGE_RHAETO_ROMANCE, nullptr},
    {157, wxLANGUAGE_ROMANIAN, "Română"},
    {158, wxLANGUAGE_RUSSIAN, "Pyccĸий"},
    {159, wxLANGUAGE_RUSSIAN_UKRAINE, nullptr},
    {160, wxLANGUAGE_SAMI, nullptr},
    {161, wxLANGUAGE_SAMOAN, nullptr},
    {162, wxLANGUAGE_SANGHO, nullptr},
    {163, wxLANGUAGE_SANSKRIT, nullptr},
    {164, wxLANGUAGE_SCOTS_GAELIC, nullptr},
    {165, wxLANGUAGE_SERBIAN, nullptr},
    {166, wxLANGUAGE_SERBIAN_CYRILLIC, "Српски"},
    {167, wxLANGUAGE_SERBIAN_LATIN, "Srpski"},
    {168, wxLANGUAGE_SERBO_CROATIAN, nullptr},
    {169, wxLANGUAGE_SESOTHO, nullptr},
    {170, wxLANGUAGE_SETSWANA, nullptr},
    {171, wxLANGUAGE_SHONA, nullptr},
    {172, wxLANGUAGE_SINDHI, nullptr},
    {173, wxLANGUAGE_SINHALESE, nullptr},
    {174, wxLANGUAGE_SISWATI, nullptr},
    {175, wxLANGUAGE_SLOVAK, "Slovenčina"},
    {176, wxLANGUAGE_SLOVENIAN, "Slovenščina"},
    {177, wxLANGUAGE_SOMALI, "Somali"},
    {178, wxLANGUAGE_SPANISH, "Español"},
    {179, wxLANGUAGE_SPANISH_ARGENTINA, nullptr},
    {180, wxLANGUAGE_SPANISH_BOLIVIA, nullptr},
    {181, wxLANGUAGE_SPANISH_CHILE, nullptr},
    {182, wxLANGUAGE_SPANISH_COLOMBIA, nullptr},
    {183, wxLANGUAGE_SPANISH_COSTA_RICA, nullptr},
    {184, wxLANGUAGE_SPANISH_DOMINICAN_REPUBLIC, nullptr},
    {185, wxLANGUAGE_SPANISH_ECUADOR, nullptr},
    {186, wxLANGUAGE_SPANISH_EL_SALVADOR, nullptr},
    {187, wxLANGUAGE_SPANISH_GUATEMALA, nullptr},
    {188, wxLANGUAGE_SPANISH_HONDURAS, nullptr},
    {189, wxLANGUAGE_SPANISH_MEXICAN, nullptr},
    {190, wxLANGUAGE_SPANISH_MODERN, nullptr},
    {191, wxLANGUAGE_SPANISH_NICARAGUA, nullptr},
    {192, wxLANGUAGE_SPANISH_PANAMA, nullptr},
    {193, wxLANGUAGE_SPANISH_PARAGUAY, nullptr},
    {194, wxLANGUAGE_SPANISH_PERU, nullptr},
    {195, wxLANGUAGE_SPANISH_PUERTO_RICO, nullptr},
    {196, wxLANGUAGE_SPANISH_URUGUAY, nullptr},
    {197, wxLANGUAGE_SPANISH_US, nullptr},
    {198, wxLANGUAGE_SPANISH_VENEZUELA, nullptr},
    {199, wxLANGUAGE_SUNDANESE, nullptr},
    {200, wxLANGUAGE_SWAHILI, "Kiswahili"},
    {201, wxLANGUAGE_SWEDISH, "Svenska"},
    {202, wxLANGUAGE_SWEDISH_FINLAND, nullptr},
    {203, wxLANGUAGE_TAGALOG, nullptr},
    {204, wxLANGUAGE_TAJIK, nullptr},
    {205, wxLANGUAGE_TAMIL, nullptr},
    {206, wxLANGUAGE_TATAR, nullptr},
    {207, wxLANGUAGE_TELUGU, "తెలుగు"},
    {208, wxLANGUAGE_THAI, "ภาษาไทย"},
    {209, wxLANGUAGE_TIBETAN, nullptr},
    {210, wxLANGUAGE_TIGRINYA, nullptr},
    {211, wxLANGUAGE_TONGA, nullptr},
    {212, wxLANGUAGE_TSONGA, nullptr},
    {213, wxLANGUAGE_TURKISH, "Tϋrkçe"},
    {214, wxLANGUAGE_TURKMEN, nullptr},
    {215, wxLANGUAGE_TWI, nullptr},
    {216, wxLANGUAGE_UIGHUR, nullptr},
    {217, wxLANGUAGE_UKRAINIAN, "Українська"},
    {218, wxLANGUAGE_URDU, "اردو"},
    {219, wxLANGUAGE_URDU_INDIA, nullptr},
    {220, wxLANGUAGE_URDU_PAKISTAN, nullptr},
    {221, wxLANGUAGE_UZBEK, "O'zbek"},
    {222, wxLANGUAGE_UZBEK_CYRILLIC, nullptr},
    {223, wxLANGUAGE_UZBEK_LATIN, nullptr},
    {224, wxLANGUAGE_VALENCIAN, nullptr},
    {225, wxLANGUAGE_VIETNAMESE, "Tiếng Việt"},
    {226, wxLANGUAGE_VOLAPUK, nullptr},
    {227, wxLANGUAGE_WELSH, "Cymraeg"},
    {228, wxLANGUAGE_WOLOF, "Wolof"},
    {229, wxLANGUAGE_XHOSA, "IsiXhosa"},
    {230, wxLANGUAGE_YIDDISH, nullptr},
    {231, wxLANGUAGE_YORUBA, "Yorùbá"},
    {232, wxLANGUAGE_ZHUANG, nullptr},
    {233, wxLANGUAGE_ZULU, "IsiZulu"},
};
// FindRow computes the position instead of searching: language 112 is row 110. The rows must
// therefore run upwards without gaps. This checks only their count, so a new row in the wrong
// place would still compile and shift the languages after it.
static_assert(std::size(kRows) == kEndRow - kFirstRow);

// The table as its public form: names only, closed by the end row.
struct NativeNameTable
{
    // One row more than kRows, for the end mark.
    KXNativeLanguageName rows[kEndRow - kFirstRow + 1];
    constexpr NativeNameTable() : rows{}
    {
        // Runs at compile time, so the table is ready before any static object's constructor could
        // ask for it.
        for (int i = 0; i < kEndRow - kFirstRow; ++i)
            rows[i] = {kRows[i].language, kRows[i].nativeName};
        // Walk the table up to the language number kEndRow. A null name does not mark the end,
        // since many languages in the middle have none, number 3 for one.
        rows[kEndRow - kFirstRow] = {kEndRow, nullptr};
    }
};
constexpr NativeNameTable kNativeNames;

// The languages with both of the program's catalogues in its own folder, in either layout
// the toolkit reads (<language>/LC_MESSAGES/<domain>.mo or <language>/<domain>.mo). The
// toolkit's own listing would also walk every system locale folder at each start, for files of
// these generic names that are not ours.
wxArrayString LanguagesWithCatalogues(const wxString& folder)
{
    namespace fs = std::filesystem;
    // The overloads with an error code make a missing or unreadable file count as "no" instead of
    // throwing.
    const auto has = [](const fs::path& dir, const char* domain) {
        std::error_code error;
        const std::string file = std::string(domain) + ".mo";
        return fs::is_regular_file(dir / "LC_MESSAGES" / file, error) || fs::is_regular_file(dir / file, error);
    };
    wxArrayString names;
    std::error_code error;
    // A missing folder sets the error at once and gives an empty list. Inside the loop a failed
    // test of one entry does not end the walk, because increment clears the error again when it
    // succeeds.
    for (fs::directory_iterator it(kxToFsPath(folder), error), end; !error && it != end;
         it.increment(error)) {
        // Both catalogues are required: a folder with just one of them would give a
        // half-translated interface.
        if (it->is_directory(error) && has(it->path(), "wx") && has(it->path(), "messages"))
            names.Add(wxString::FromUTF8(it->path().filename().string()));
    }
    return names;
}

// Whether the C library has the locale under one of the spellings the toolkit tries first.
bool IsLocaleInstalled(const wxString& canonicalName)
{
    // For en_US this tries "en_US.UTF-8", "en_US.utf8" and then plain "en_US".
    for (const char* codeset : {".UTF-8", ".utf8", ""}) {
        const std::string name = canonicalName.utf8_string() + codeset;
        // newlocale builds a separate locale object, so this asks the C library without changing
        // the locale the process runs in. The object is ours to free.
        if (const locale_t found = newlocale(LC_ALL_MASK, name.c_str(), nullptr)) {
            freelocale(found);
            return true;
        }
    }
    return false;
}

const LanguageRow* FindRow(int language)
{
    // Guards the subtraction below; 0, kUnknown and kEndRow all end here.
    if (language < kFirstRow || language >= kEndRow)
        return nullptr;
    return &kRows[language - kFirstRow];
}

int FindRowOfToolkit(int toolkitLanguage)
{
    // Should two rows name the same toolkit value, the lower number of ours is the answer.
    for (const LanguageRow& row : kRows)
        if (row.toolkitLanguage == toolkitLanguage)
            return row.language;
    return kUnknown;
}

} // namespace

const KXNativeLanguageName* kxGetNativeLanguageNames()
{
    // Points into a static table: valid for the whole run and not to be freed.
    return kNativeNames.rows;
}

int kxMapLanguageToToolkit(int language)
{
    const LanguageRow* row = FindRow(language);
    return row ? row->toolkitLanguage : wxLANGUAGE_UNKNOWN;
}

// Makes a language tag from a locale name: "sr_RS.UTF-8@latin" becomes "sr-Latn-RS" and "pt_BR"
// becomes "pt-BR". A name with a part that cannot be a subtag gives an empty string, not a
// shortened tag.
wxString kxLanguageTag(const wxString& name)
{
    wxString base = name;
    wxString modifier;
    // The modifier is cut off before the code set because it stands behind it: truncating
    // "sr_RS.UTF-8@latin" at the dot first would lose "latin".
    const int at = base.Find('@');
    if (at != wxNOT_FOUND) {
        modifier = base.Mid(at + 1).Lower();
        base.Truncate(at);
    }
    const int dot = base.Find('.');
    if (dot != wxNOT_FOUND)
        base.Truncate(dot); // the code set
    base.Replace("_", "-");
    // The 0 turns off wxSplit's escape character, so a backslash stays in its part and is refused
    // below.
    const wxArrayString parts = wxSplit(base, '-', 0);
    if (base.empty() || parts.empty())
        return wxString();
    for (const wxString& part : parts) {
        // Subtags have one to eight characters. An empty part comes from a doubled or trailing
        // separator, as in "en__US".
        if (part.empty() || part.length() > 8)
            return wxString();
        // The ASCII test must come first: isalnum is undefined for values that do not fit an
        // unsigned char.
        for (wxUniChar c : part)
            if (!(c.IsAscii() && isalnum(static_cast<int>(c.GetValue()))))
                return wxString();
    }
    wxString tag = parts[0].Lower();
    // The locale's script modifiers are the tag's script subtag, right after the language.
    if (modifier == "latin")
        tag += "-Latn";
    else if (modifier == "cyrillic")
        tag += "-Cyrl";
    for (size_t i = 1; i < parts.size(); ++i) {
        const wxString& part = parts[i];
        // Length tells the kinds of subtag apart: "zh_hant_tw" becomes "zh-Hant-TW". Four
        // characters that start with a digit, like "1996", are a variant and no script, hence the
        // letter test.
        if (part.length() == 2)
            tag += "-" + part.Upper(); // a region
        else if (part.length() == 4 && wxIsalpha(part[0]))
            tag += "-" + part.Left(1).Upper() + part.Mid(1).Lower(); // a script
        else
            tag += "-" + part.Lower();
    }
    // Other modifiers name variants ("valencia"); one that is no variant is left out.
    if (!modifier.empty() && modifier != "latin" && modifier != "cyrillic" && modifier.length() >= 5 &&
        modifier.length() <= 8 && modifier.IsAscii()) {
        // "ca_ES@valencia" gives "ca-ES-valencia", while the "euro" of "de_DE@euro" is too short
        // for a variant and never gets here.
        bool alnum = true;
        for (wxUniChar c : modifier)
            alnum = alnum && isalnum(static_cast<int>(c.GetValue()));
        if (alnum)
            tag += "-" + modifier;
    }
    return tag;
}

int kxMapLanguageFromToolkit(int toolkitLanguage)
{
    // The default would be resolved to the system's language: not a language of its own.
    if (toolkitLanguage <= wxLANGUAGE_UNKNOWN)
        return kUnknown;
    // The exact language is tried first, so that regions with a row of their own, such as
    // Brazilian Portuguese, are not reduced to their base language.
    const int language = FindRowOfToolkit(toolkitLanguage);
    if (language != kUnknown)
        return language;
    // The toolkit now tells regions apart that our numbers do not (de_DE beside de).
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(toolkitLanguage);
    if (!info)
        return kUnknown;
    // Cuts the region and the modifier off: "de_DE" becomes "de", whose row is 89.
    const wxString base = info->CanonicalName.BeforeFirst('_').BeforeFirst('@');
    // Nothing was cut off, so there is no more general language to try.
    if (base == info->CanonicalName)
        return kUnknown;
    const wxLanguageInfo* baseInfo = wxLocale::FindLanguageInfo(base);
    // When the base name leads back to the same toolkit language, a second search would only
    // repeat the failed one.
    return baseInfo && baseInfo->Language != toolkitLanguage ? FindRowOfToolkit(baseInfo->Language) : kUnknown;
}

// What the toolkit's locale ends with for English when the system has no English locale:
// the C library's own UTF-8 locale and English catalogues. The toolkit gets there only after
// trying every English territory in every spelling, hundreds of failing lookups that cost
// over ten milliseconds of each start on systems with just the C locales.
struct KXLanguage::KXEnglishFallback
{
    KXEnglishFallback()
    {
        // With a null argument setlocale only reports the current locale. The text is copied
        // because the next setlocale call may overwrite it.
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            previousLocale = current;
        std::setlocale(LC_ALL, "C.UTF-8");
        translations = new wxTranslations;
        // From here on the toolkit owns the object and deletes it when another is set. The
        // catalogues LoadLanguages adds at its end go into this object, as wxLocale::AddCatalog
        // works on the current translations.
        wxTranslations::Set(translations);
        // Named outright, so that the toolkit does not pick a catalogue language from the system's
        // preferences.
        translations->SetLanguage(wxLANGUAGE_ENGLISH_US);
        translations->AddStdCatalog();
    }
    ~KXEnglishFallback()
    {
        // The toolkit owns the translations while they are the current ones.
        if (wxTranslations::Get() == translations)
            wxTranslations::Set(nullptr);
        // Restores the locale only if it could be read at the start.
        if (!previousLocale.empty())
            std::setlocale(LC_ALL, previousLocale.c_str());
    }
    // A copy would restore the locale a second time, at a moment of its own.
    KXEnglishFallback(const KXEnglishFallback&) = delete;
    KXEnglishFallback& operator=(const KXEnglishFallback&) = delete;

    // Not owned. Once other translations have been set this may dangle, so the destructor compares
    // it with the current ones and does not follow it.
    wxTranslations* translations = nullptr;
    std::string previousLocale;
};

KXLanguage::KXLanguage() = default;

KXLanguage::~KXLanguage()
{
    // Gives the process its former locale back when the fallback was in use.
    Reset();
}

// The result points into m_languages and is good only until the next Reset or LoadLanguages. Null
// for a language that is not offered.
const KXLanguage::KXLanguageEntry* KXLanguage::FindEntry(int language) const
{
    for (const KXLanguageEntry& entry : m_languages)
        if (entry.language == language)
            return &entry;
    return nullptr;
}

// Takes one of our numbers, or 0 for the stored setting and, failing that, the system's language.
// A language that is not offered or not available ends as US English, so the return value does not
// tell which one is running; ask GetLanguage. False means that a catalogue could not be added.
bool KXLanguage::LoadLanguages(int language)
{
    // An existing m_locale marks the languages as loaded: a second call ignores its argument until
    // Reset has run.
    if (m_locale)
        return true;
    m_locale = std::make_unique<wxLocale>();
    KXConfig* config = KXSingleton<KXConfig>::Get();
    const wxString catalogues = config->GetAppDir() + wxFILE_SEP_PATH + "locales";
    // Has to come before the AddCatalog calls at the end, which search the registered folders.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(catalogues);

    wxArrayString candidates = LanguagesWithCatalogues(catalogues);
    // Offered even without a catalogue folder, as it is the language everything falls back to.
    candidates.Add(wxLocale::GetLanguageCanonicalName(wxLANGUAGE_ENGLISH_US));
    // A directory is read in no particular order; sorting by name keeps the indexes callers use
    // the same from run to run.
    candidates.Sort();
    for (const wxString& name : candidates) {
        // A folder name the toolkit does not know as a language is skipped.
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
        if (!info)
            continue;
        // A language without a number of ours could be neither stored nor chosen.
        const int ours = kxMapLanguageFromToolkit(info->Language);
        if (ours == kUnknown)
            continue;
        // Never null here: a number other than kUnknown comes from a row of kRows.
        const char* native = FindRow(ours)->nativeName;
        m_languages.push_back({ours, info->Language, native ? wxString::FromUTF8(native) : info->Description,
                               info->CanonicalName});
    }

    const KXLanguageEntry* chosen = nullptr;
    // The caller's language goes before the stored one, and that before the system's.
    if (language == 0) {
        if (CKXConfigsTableMan* table = config->GetConfigTable())
            language = table->GetInt("ui.language", 0);
    }
    if (language == 0) {
        const int system = wxLocale::GetSystemLanguage();
        // The toolkit's numbers are compared first because they are the finer ones: two entries
        // can differ by region there. If none matches, a system set to de_DE still finds our
        // German through kxMapLanguageFromToolkit.
        for (const KXLanguageEntry& entry : m_languages)
            if (entry.toolkitLanguage == system && !chosen)
                chosen = &entry;
        if (!chosen)
            language = kxMapLanguageFromToolkit(system);
    }
    // An exact match from above is kept. The numbers 0 and kUnknown have no entry and lead to
    // English below.
    if (!chosen)
        chosen = FindEntry(language);
    // English, the fallback itself, needs no look (the locale's start below is one, and a
    // look costs as much as the start).
    if (!chosen || (chosen->language != kEnglishUS && !wxLocale::IsAvailable(chosen->toolkitLanguage)))
        chosen = FindEntry(kEnglishUS);
    // Still covers the case that not even English made it into the list.
    const int toolkitLanguage = chosen ? chosen->toolkitLanguage : wxLANGUAGE_ENGLISH_US;

    // Recorded before the locale starts, so GetLanguage reports the chosen language even when Init
    // fails.
    m_toolkitLanguage = toolkitLanguage;
    if (toolkitLanguage == wxLANGUAGE_ENGLISH_US &&
        !IsLocaleInstalled(wxLocale::GetLanguageCanonicalName(toolkitLanguage))) {
        // m_locale is left without Init here. It still serves as the mark for "loaded" and to add
        // the catalogues below.
        m_englishFallback = std::make_unique<KXEnglishFallback>();
    } else {
        // A system without the locale installed is no error here: the texts stay English.
        wxLogNull quiet;
        // Counts as success although no catalogue is added. Log messages are silenced only within
        // this block, so trouble with the catalogues below is still reported.
        if (!m_locale->Init(toolkitLanguage, wxLOCALE_LOAD_DEFAULT))
            return true;
    }
    return m_locale->AddCatalog("wx") && m_locale->AddCatalog("messages");
}

void KXLanguage::Reset()
{
    // The fallback goes first, while its translations are still the current ones. m_savedLanguage
    // is left alone on purpose: SwitchLanguage sets it before calling this and RestoreLanguage
    // needs it afterwards.
    m_englishFallback.reset();
    m_locale.reset();
    m_languages.clear();
}

// Changes the language for a while, until RestoreLanguage. A saved language of -1 means no switch
// is pending; while one is, a further call changes nothing and returns true.
bool KXLanguage::SwitchLanguage(int language)
{
    if (m_savedLanguage != -1 || language == GetLanguage())
        return true;
    // Must be read before Reset, after which GetLanguage knows only kUnknown.
    m_savedLanguage = GetLanguage();
    Reset();
    LoadLanguages(language);
    // LoadLanguages may have fallen back to English, so the outcome is judged by the language now
    // running.
    if (GetLanguage() == language)
        return true;
    m_savedLanguage = -1;
    return false;
}

bool KXLanguage::RestoreLanguage()
{
    if (m_savedLanguage == -1 || GetLanguage() == m_savedLanguage)
        return true;
    Reset();
    LoadLanguages(m_savedLanguage);
    // The saved language is kept on failure, so the call can be repeated.
    if (GetLanguage() != m_savedLanguage)
        return false;
    m_savedLanguage = -1;
    return true;
}

int KXLanguage::GetLanguage() const
{
    // Before the first load, and after Reset, m_toolkitLanguage says nothing about a running
    // language.
    if (!m_locale)
        return kUnknown;
    const int toolkitLanguage = m_toolkitLanguage;
    // The list already holds our number for each offered language; the mapping below is for a
    // running language without an entry.
    for (const KXLanguageEntry& entry : m_languages)
        if (entry.toolkitLanguage == toolkitLanguage)
            return entry.language;
    return kxMapLanguageFromToolkit(toolkitLanguage);
}

// Indexes follow m_languages, the same order as GetLanguageNames and GetCanonicalNames, so a
// selection in a list of those names can be passed in directly. Having nothing selected (-1) gives
// kUnknown.
int KXLanguage::GetLanguageId(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_languages.size())
        return kUnknown;
    return m_languages[static_cast<size_t>(index)].language;
}

int KXLanguage::GetLanguageIndex(int language) const
{
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].language == language)
            return static_cast<int>(i);
    // Not an offered language; GetLanguageId turns this -1 into kUnknown.
    return -1;
}

int KXLanguage::GetCurrentLanguageIndex() const
{
    // -1 as long as nothing is loaded.
    return GetLanguageIndex(GetLanguage());
}

wxArrayString KXLanguage::GetLanguageNames() const
{
    wxArrayString names;
    for (const KXLanguageEntry& entry : m_languages)
        names.Add(entry.displayName);
    return names;
}

wxArrayString KXLanguage::GetCanonicalNames() const
{
    wxArrayString names;
    for (const KXLanguageEntry& entry : m_languages)
        names.Add(entry.canonicalName);
    return names;
}

wxString KXLanguage::GetCanonicalName(int language) const
{
    // Knows only the offered languages, so it is empty for all others and before LoadLanguages.
    const KXLanguageEntry* entry = FindEntry(language);
    return entry ? entry->canonicalName : wxString();
}

wxString KXLanguage::GetCurrentCanonicalName() const
{
    return GetCanonicalName(GetLanguage());
}

wxString KXLanguage::GetNativeLanguageName(int language) const
{
    // Looks in the full table instead of the offered languages, so it also works for languages
    // without catalogues and before LoadLanguages.
    const LanguageRow* row = FindRow(language);
    if (!row)
        return wxString();
    if (row->nativeName)
        return wxString::FromUTF8(row->nativeName);
    return wxLocale::GetLanguageName(row->toolkitLanguage);
}

bool KXLanguage::SetLanguage(int language)
{
    // Only an offered language can be stored, and none is offered before LoadLanguages has run.
    if (!FindEntry(language))
        return false;
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    if (!table)
        return false;
    // Takes effect when LoadLanguages next runs with 0 after a Reset or a new start; the same key
    // is read there.
    table->SetLong("ui.language", language);
    return true;
}
