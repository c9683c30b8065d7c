#include "core/kxfontnames.h"

#include <gtest/gtest.h>

#include <wx/intl.h>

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
