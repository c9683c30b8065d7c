/*
 * Translates font family names between their US English and localised forms, and tells which
 * family fontconfig really draws a requested face with. A translation asks fontconfig for the
 * font's file, reads the family records in that file's name table through FreeType, and keeps both
 * forms in caches that last as long as the process. The drawn name comes from the fontconfig match
 * alone, after the in-memory aliases have been loaded. Wherever a step fails, the public functions
 * that map a face fall back to the name they were given.
 */
#include "core/kxfontnames.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <wx/intl.h>
#include <wx/strconv.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr unsigned int kUSEnglish = 0x0409;

// The three deleters tie fontconfig and FreeType handles to unique_ptr, so every early return
// releases them. unique_ptr doesn't call a deleter for a null handle.
struct FcPatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

struct FtLibraryDeleter
{
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
using FtLibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;

struct FtFaceDeleter
{
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FtFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter>;

// Only the encodings listed here are decoded. An empty result means the record is unusable, and
// kxReadFontFamilyNames goes on to the next one.
wxString DecodeName(const FT_SfntName& name)
{
    const char* bytes = reinterpret_cast<const char*>(name.string);
    switch (name.encoding_id) {
    case TT_MS_ID_UNICODE_CS:
    // The bytes in the name table have no terminator, so the length is always passed. An odd
    // length is rounded down to whole 16-bit units: 7 bytes are read as 6.
    case TT_MS_ID_UCS_4:
        // UTF-16: a character beyond the basic plane comes as a pair of surrogates.
        return wxString(bytes, wxMBConvUTF16BE(), name.string_len - name.string_len % 2);
    case TT_MS_ID_SJIS:
        return wxString(bytes, wxCSConv("CP932"), name.string_len);
    case TT_MS_ID_BIG_5:
        return wxString(bytes, wxCSConv("BIG5"), name.string_len);
    default:
        return wxString();
    }
}

// The font fontconfig draws face with; null when it has none at all.
FcPatternPtr MatchFamily(const wxString& face)
{
    const wxScopedCharBuffer utf8 = face.utf8_str();
    FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("")));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.data()));
    // The configuration's rules, aliases included, must be applied before the defaults fill in
    // what is still unset; FcFontMatch expects both steps to have been done.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return FcPatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

// Whether face is one of the font's family names (a font may answer to several).
bool HasFamilyName(FcPattern* font, const wxString& face)
{
    // The string belongs to the pattern, so it is valid only while font lives. The comparison
    // ignores case.
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (wxString::FromUTF8(reinterpret_cast<const char*>(family)).CmpNoCase(face) == 0)
            return true;
    return false;
}

// The font fontconfig picks for face, if face is one of its family names.
bool FindFontFile(const wxString& face, std::string* file, int* index)
{
    if (!FcInit())
        return false;
    const FcPatternPtr match = MatchFamily(face);
    FcChar8* path = nullptr;
    // FcFontMatch answers with the nearest font even when the face isn't installed. Without the
    // name check, the names of an unrelated substitute would be taken for those of face.
    if (!match || !HasFamilyName(match.get(), face) ||
        FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch)
        return false;
    *file = reinterpret_cast<const char*>(path);
    // The index selects a face inside a collection file; a pattern without one means the first
    // face.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, index) != FcResultMatch)
        *index = 0;
    return true;
}

// Only the GUI thread asks.
struct Caches
{
    // Both maps are keyed by the face exactly as asked for, so two spellings that differ only in
    // case get separate entries.
    std::map<wxString, wxString> english;
    std::map<wxString, wxString> local;
};

Caches& TheCaches()
{
    static Caches caches;
    return caches;
}

// Metric-compatible Debian fonts for the faces documents made elsewhere name.
constexpr char kAliases[] =
    " <alias binding=\"same\"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>\n"
    " <alias binding=\"same\"><family>Times New Roman</family><accept><family>Liberation Serif</family></accept></alias>\n"
    " <alias binding=\"same\"><family>Courier New</family><accept><family>Liberation Mono</family></accept></alias>\n"
    " <alias binding=\"same\"><family>MS PGothic</family><accept><family>IPAPGothic</family></accept></alias>\n"
    " <alias binding=\"same\"><family>MS UI Gothic</family><accept><family>IPAPGothic</family></accept></alias>\n"
    " <alias binding=\"same\"><family>MS Gothic</family><accept><family>IPAGothic</family></accept></alias>\n";

std::string AliasesDocument(const std::string& include)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    if (!include.empty()) {
        wxString escaped = wxString::FromUTF8(include);
        // The ampersand has to go first: "a<b" becomes "a&lt;b", whereas the reverse order would
        // turn it into "a&amp;lt;b".
        escaped.Replace("&", "&amp;");
        escaped.Replace("<", "&lt;");
        text += " <include ignore_missing=\"yes\">" + escaped.utf8_string() + "</include>\n";
    }
    return text + kAliases + "</fontconfig>\n";
}

} // namespace

bool kxLoadFontAliases()
{
    // Runs once, and the outcome is kept, so a failed load is not tried again. The aliases are
    // added to the current configuration, and FcFalse keeps fontconfig from printing complaints.
    static const bool loaded = [] {
        const std::string document = AliasesDocument(std::string());
        return FcInit() && FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                                          reinterpret_cast<const FcChar8*>(document.c_str()),
                                                          FcFalse) == FcTrue;
    }();
    return loaded;
}

std::string kxFontAliasesConfig()
{
    // The file fontconfig would read otherwise: the one the environment names, or its own.
    FcChar8* system = FcConfigFilename(nullptr);
    // Copied before the fontconfig string is freed. With no file name the document holds the
    // aliases alone.
    const std::string include = system ? reinterpret_cast<const char*>(system) : "";
    FcStrFree(system);
    return AliasesDocument(include);
}

unsigned int kxWindowsLanguageId(int wx_language)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wx_language);
    if (!info)
        return 0;
    // The languages whose fonts carry localised family names, and the common rest.
    static const std::map<wxString, unsigned int> ids = {
        {"en_US", 0x0409}, {"en_GB", 0x0809}, {"ja_JP", 0x0411}, {"ja", 0x0411}, {"ko_KR", 0x0412},
        {"ko", 0x0412}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
        {"de_DE", 0x0407}, {"de", 0x0407}, {"fr_FR", 0x040C}, {"fr", 0x040C}, {"es_ES", 0x0C0A},
        {"es", 0x0C0A}, {"it_IT", 0x0410}, {"it", 0x0410}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
        {"ru_RU", 0x0419}, {"ru", 0x0419}, {"pl_PL", 0x0415}, {"nl_NL", 0x0413}, {"sv_SE", 0x041D},
        {"cs_CZ", 0x0405}, {"hu_HU", 0x040E}, {"tr_TR", 0x041F}, {"el_GR", 0x0408}, {"he_IL", 0x040D},
        {"ar_SA", 0x0401}, {"th_TH", 0x041E}, {"vi_VN", 0x042A}, {"uk_UA", 0x0422}, {"fi_FI", 0x040B},
        {"da_DK", 0x0406}, {"nb_NO", 0x0414},
    };
    // The whole canonical name must match: "de_DE" gives 0x0407, but a region not listed gives 0
    // even if its language is. kxMapFontFaceName takes 0 as a reason to leave names untranslated.
    const auto it = ids.find(info->CanonicalName);
    return it == ids.end() ? 0 : it->second;
}

// Either name stays empty when the font has no usable record for that language, and both do when
// the font can't be found or opened.
KXFontFamilyNames kxReadFontFamilyNames(const wxString& face, unsigned int local_language_id)
{
    KXFontFamilyNames names;
    std::string file;
    int index = 0;
    if (!FindFontFile(face, &file, &index))
        return names;
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0)
        return names;
    FtLibraryPtr library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), index, &raw_face) != 0)
        return names;
    // Declared after library so that it is destroyed first: FT_Done_FreeType also frees the faces
    // still open, and the face must not be released a second time.
    FtFacePtr ft_face(raw_face);

    const FT_UInt count = FT_Get_Sfnt_Name_Count(ft_face.get());
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(ft_face.get(), i, &name) != 0 || name.platform_id != TT_PLATFORM_MICROSOFT ||
            name.name_id != TT_NAME_ID_FONT_FAMILY)
            continue;
        const wxString decoded = DecodeName(name);
        if (decoded.empty())
            continue;
        // The first usable record for a language wins. When local_language_id is 0x0409, the same
        // record fills both names.
        if (name.language_id == local_language_id && names.strLocal.empty())
            names.strLocal = decoded;
        if (name.language_id == kUSEnglish && names.strEnglish.empty())
            names.strEnglish = decoded;
    }
    return names;
}

wxString kxMapFontFaceName(const wxString& face, bool english)
{
    static const unsigned int system_language = kxWindowsLanguageId(wxLocale::GetSystemLanguage());
    if (system_language == 0)
        return face;

    Caches& caches = TheCaches();
    auto& cache = english ? caches.english : caches.local;
    if (const auto it = cache.find(face); it != cache.end())
        return it->second;

    // One reading of the font serves both directions. A missing name is replaced by face and
    // cached too, so an unknown font isn't searched for again, and one installed later goes
    // unnoticed until restart.
    KXFontFamilyNames names = kxReadFontFamilyNames(face, system_language);
    if (names.strEnglish.empty())
        names.strEnglish = face;
    if (names.strLocal.empty())
        names.strLocal = face;
    caches.english[face] = names.strEnglish;
    caches.local[face] = names.strLocal;
    return english ? names.strEnglish : names.strLocal;
}

wxString kxGetEnglishFontFaceName(const wxString& face)
{
    return kxMapFontFaceName(face, true);
}

wxString kxGetLocalFontFaceName(const wxString& face)
{
    return kxMapFontFaceName(face, false);
}

// With Arial absent and Liberation Sans installed, asking for "Arial" can give "Liberation Sans"
// through the aliases.
wxString kxDrawnFontFaceName(const wxString& face)
{
    if (face.empty() || !kxLoadFontAliases())
        return face;
    const FcPatternPtr match = MatchFamily(face);
    FcChar8* family = nullptr;
    // A font of several family names answers to each: the name asked for is kept then.
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        HasFamilyName(match.get(), face))
        return face;
    // The text is copied into the result before match, which owns family, is destroyed.
    return wxString::FromUTF8(reinterpret_cast<const char*>(family));
}
