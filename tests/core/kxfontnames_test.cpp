#include "core/kxfontnames.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(FontNames, ReadsLocalisedFamilyNames)
{
    // IPAGothic carries a Japanese family name beside the English one.
    const KXFontFamilyNames japanese = kxReadFontFamilyNames("IPAGothic", kxWindowsLanguageId(wxLANGUAGE_JAPANESE));
    EXPECT_EQ(japanese.strEnglish, "IPAGothic");
    EXPECT_EQ(japanese.strLocal, wxString::FromUTF8("IPAゴシック"));

    // Asked by its Japanese name, the same font answers with its English one.
    const KXFontFamilyNames by_local =
        kxReadFontFamilyNames(wxString::FromUTF8("IPAゴシック"), kxWindowsLanguageId(wxLANGUAGE_GERMAN));
    EXPECT_EQ(by_local.strEnglish, "IPAGothic");
    EXPECT_EQ(by_local.strLocal, "");

    const KXFontFamilyNames english_only = kxReadFontFamilyNames("Liberation Sans", 0x0411);
    EXPECT_EQ(english_only.strEnglish, "Liberation Sans");
    EXPECT_EQ(english_only.strLocal, "");
}

TEST(FontNames, SubstitutedFacesKeepTheirName)
{
    ASSERT_TRUE(kxLoadFontAliases());
    for (const char* face : {"MS PGothic", "Arial", "No Such Face 123"}) {
        const KXFontFamilyNames names = kxReadFontFamilyNames(face, 0x0411);
        EXPECT_EQ(names.strEnglish, "") << face;
        EXPECT_EQ(kxGetEnglishFontFaceName(face), face);
        EXPECT_EQ(kxGetLocalFontFaceName(face), face);
    }
    EXPECT_EQ(kxGetEnglishFontFaceName("Liberation Serif"), "Liberation Serif");
}

// What the font box shows: the family the text is drawn with, never a face this system lacks.
TEST(FontNames, DrawnFaceIsAnInstalledFamily)
{
    const struct
    {
        const char* face;
        const char* drawn;
    } cases[] = {{"MS PGothic", "IPAPGothic"}, {"Arial", "Liberation Sans"}, {"Liberation Serif", "Liberation Serif"},
                 {"liberation serif", "liberation serif"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(kxDrawnFontFaceName(c.face), c.drawn) << c.face;
    const wxString fallback = kxDrawnFontFaceName("No Such Face 123");
    EXPECT_FALSE(fallback.empty());
    EXPECT_NE(fallback, "No Such Face 123");
    EXPECT_EQ(kxDrawnFontFaceName(fallback), fallback);
}

namespace {

std::uint32_t ReadU32(const std::vector<unsigned char>& b, size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

void PutU16(std::vector<unsigned char>& b, size_t at, unsigned v)
{
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}

void PutU32(std::vector<unsigned char>& b, size_t at, std::uint32_t v)
{
    PutU16(b, at, v >> 16);
    PutU16(b, at + 2, v & 0xFFFF);
}

std::vector<unsigned char> Utf16BE(const char* utf8)
{
    const wxString text = wxString::FromUTF8(utf8);
    const wxScopedCharBuffer units = text.mb_str(wxMBConvUTF16BE());
    return std::vector<unsigned char>(units.data(), units.data() + units.length());
}

struct NameRecord
{
    unsigned language;
    unsigned nameId;
    const char* utf8;
};

// An installed font whose 'name' table is replaced by the Microsoft Unicode records given.
wxString WriteFontWithNames(const std::vector<NameRecord>& records)
{
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return wxString();
    std::ifstream in(reinterpret_cast<const char*>(file), std::ios::binary);
    FcPatternDestroy(match);
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::vector<unsigned char> name(6 + 12 * records.size());
    PutU16(name, 2, static_cast<unsigned>(records.size()));
    PutU16(name, 4, static_cast<unsigned>(name.size()));
    std::vector<unsigned char> strings;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<unsigned char> text = Utf16BE(records[i].utf8);
        const size_t at = 6 + 12 * i;
        PutU16(name, at, 3);
        PutU16(name, at + 2, 1);
        PutU16(name, at + 4, records[i].language);
        PutU16(name, at + 6, records[i].nameId);
        PutU16(name, at + 8, static_cast<unsigned>(text.size()));
        PutU16(name, at + 10, static_cast<unsigned>(strings.size()));
        strings.insert(strings.end(), text.begin(), text.end());
    }
    name.insert(name.end(), strings.begin(), strings.end());

    const unsigned tables = (unsigned(font[4]) << 8) | font[5];
    std::vector<unsigned char> out(font.begin(), font.begin() + 12 + 16 * tables);
    for (unsigned t = 0; t < tables; ++t) {
        const size_t record = 12 + 16 * t;
        const bool isName = std::string(font.begin() + record, font.begin() + record + 4) == "name";
        std::vector<unsigned char> data = name;
        if (!isName)
            data.assign(font.begin() + ReadU32(font, record + 8),
                        font.begin() + ReadU32(font, record + 8) + ReadU32(font, record + 12));
        PutU32(out, record + 8, static_cast<std::uint32_t>(out.size()));
        PutU32(out, record + 12, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        out.resize((out.size() + 3) & ~size_t(3));
    }

    const wxString path = wxFileName::CreateTempFileName("kxfontnames") + ".ttf";
    std::ofstream(path.fn_str(), std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                         static_cast<std::streamsize>(out.size()));
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(static_cast<const char*>(path.utf8_str()))))
        return wxString();
    return path;
}

} // namespace

// A family name beyond the basic plane is stored as UTF-16 surrogate pairs.
TEST(FontNames, DecodesSurrogatePairsOfUtf16Names)
{
    const char* local = "Kx\xF0\x9D\x94\xB8 Gothic";
    const wxString path = WriteFontWithNames(
        {{0x0409, 1, "KxSurrogateFace"}, {0x0409, 2, "Regular"}, {0x0411, 1, local}});
    ASSERT_FALSE(path.empty());
    const KXFontFamilyNames names = kxReadFontFamilyNames("KxSurrogateFace", 0x0411);
    wxRemoveFile(path);
    wxRemoveFile(path.BeforeLast('.'));
    EXPECT_EQ(names.strEnglish, "KxSurrogateFace");
    EXPECT_EQ(names.strLocal, wxString::FromUTF8(local));
}
