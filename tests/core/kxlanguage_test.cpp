// Interface languages. The catalogue lookup starts from the program folder, so the
// scenarios run in a copy of this program placed in a temporary program folder with the
// catalogues it needs; the locales they switch to are compiled into a private LOCPATH.
#include "core/kxlanguage.h"

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kChildVariable = "PELLORA_LANGUAGE_SCENARIO";
constexpr const char* kProgramName = "test_core_language";

bool InChild()
{
    return std::getenv(kChildVariable) != nullptr;
}

wxArrayString Strings(std::initializer_list<wxString> items)
{
    wxArrayString out;
    for (const wxString& s : items)
        out.Add(s);
    return out;
}

// ---- The scenarios, run inside the program-folder copy --------------------------------

class LanguageScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!InChild())
            GTEST_SKIP() << "runs in a program-folder copy started by LanguageTest";
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        m_table = KXSingleton<KXConfig>::Get()->GetConfigTable();
        ASSERT_NE(m_table, nullptr);
    }
    void TearDown() override
    {
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXConfigsTableMan* m_table = nullptr;
};

TEST_F(LanguageScenario, NoCatalogues)
{
    m_table->SetLong("ui.language", 112); // stored, but not installed
    KXLanguage* lang = KXSingleton<KXLanguage>::Get();
    lang->LoadLanguages(0);

    const wxString english = wxLocale::GetLanguageName(wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(lang->GetLanguageNames(), Strings({english}));
    EXPECT_EQ(lang->GetCanonicalNames(), Strings({"en_US"}));
    EXPECT_EQ(lang->GetLanguage(), 60);
    EXPECT_EQ(lang->GetCurrentLanguageIndex(), 0);
    EXPECT_EQ(lang->GetCurrentCanonicalName(), "en_US");
    EXPECT_EQ(lang->GetLanguageIndex(112), -1);
    EXPECT_EQ(lang->GetLanguageId(1), 1);
    EXPECT_EQ(lang->GetLanguageId(-1), 1);
    EXPECT_EQ(lang->GetCanonicalName(112), "");

    EXPECT_FALSE(lang->SetLanguage(89));
    EXPECT_EQ(m_table->GetInt("ui.language", -7), 112) << "an unlisted language stores nothing";
    EXPECT_TRUE(lang->SetLanguage(60));
    EXPECT_EQ(m_table->GetValue("ui.language"), "60");

    EXPECT_TRUE(lang->SwitchLanguage(60)) << "already the language";
    EXPECT_TRUE(lang->RestoreLanguage());
    EXPECT_EQ(lang->GetLanguage(), 60);
}

TEST_F(LanguageScenario, Catalogues)
{
    m_table->SetLong("ui.language", 89);
    KXLanguage* lang = KXSingleton<KXLanguage>::Get();
    EXPECT_TRUE(lang->LoadLanguages(0));

    const wxString english = wxLocale::GetLanguageName(wxLANGUAGE_ENGLISH_US);
    const wxString asturian = wxLocale::GetLanguageName(wxLANGUAGE_ASTURIAN);
    // Sorted by folder name; fr_FR has no "wx" catalogue and zz no language; the en_US
    // folder puts English in twice.
    EXPECT_EQ(lang->GetLanguageNames(), Strings({asturian, "Deutsch", english, english, wxString::FromUTF8("日本語")}));
    EXPECT_EQ(lang->GetCanonicalNames(), Strings({"ast", "de_DE", "en_US", "en_US", "ja_JP"}));
    EXPECT_EQ(lang->GetLanguageId(1), 89);
    EXPECT_EQ(lang->GetLanguageIndex(60), 2);
    EXPECT_EQ(lang->GetLanguageIndex(80), -1);

    EXPECT_EQ(lang->GetLanguage(), 89);
    EXPECT_EQ(lang->GetCurrentLanguageIndex(), 1);
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Verbindungseinstellungen");

    // Around an export in Japanese.
    EXPECT_TRUE(lang->SwitchLanguage(112));
    EXPECT_EQ(lang->GetLanguage(), 112);
    EXPECT_EQ(lang->GetCurrentCanonicalName(), "ja_JP");
    EXPECT_EQ(wxGetTranslation("Connection Settings"), wxString::FromUTF8("接続設定"));
    EXPECT_TRUE(lang->SwitchLanguage(60)) << "a switch is pending: nothing happens";
    EXPECT_EQ(lang->GetLanguage(), 112);
    EXPECT_TRUE(lang->RestoreLanguage());
    EXPECT_EQ(lang->GetLanguage(), 89);
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Verbindungseinstellungen");
    EXPECT_TRUE(lang->RestoreLanguage()) << "nothing left to restore";

    // French is not listed: the switch fails and English stands in.
    EXPECT_FALSE(lang->SwitchLanguage(80));
    EXPECT_EQ(lang->GetLanguage(), 60);
    EXPECT_TRUE(lang->RestoreLanguage());

    EXPECT_FALSE(lang->SetLanguage(80));
    EXPECT_EQ(m_table->GetInt("ui.language", 0), 89);
    EXPECT_TRUE(lang->SetLanguage(112));
    EXPECT_EQ(m_table->GetInt("ui.language", 0), 112);
    EXPECT_EQ(lang->GetLanguage(), 60) << "the running locale stays";
}

// No English locale installed: the C library's UTF-8 locale, and the catalogues still load.
TEST_F(LanguageScenario, EnglishWithoutItsLocale)
{
    KXLanguage* lang = KXSingleton<KXLanguage>::Get();
    EXPECT_TRUE(lang->LoadLanguages(0));
    EXPECT_EQ(lang->GetLanguage(), 60);
    EXPECT_EQ(lang->GetCurrentCanonicalName(), "en_US");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Connection settings (US)");

    EXPECT_TRUE(lang->SwitchLanguage(89)) << "a German locale is there";
    EXPECT_EQ(lang->GetLanguage(), 89);
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Verbindungseinstellungen");
    EXPECT_TRUE(lang->RestoreLanguage());
    EXPECT_EQ(lang->GetLanguage(), 60);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Connection settings (US)");

    lang->Reset();
    EXPECT_EQ(wxTranslations::Get(), nullptr);
    EXPECT_EQ(wxGetTranslation("Connection Settings"), "Connection Settings");
}

// ---- The parent side --------------------------------------------------------------------

class LanguageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (InChild())
            return;
        s_locales = new kxtest::TempDir;
        s_withoutEnglish = new kxtest::TempDir;
        for (const char* name : {"de_DE", "ja_JP", "en_US"}) {
            kxtest::ChildProcess localedef({"/usr/bin/localedef", "-i", name, "-f", "UTF-8",
                                            (s_locales->Path() / (std::string(name) + ".UTF-8")).string()});
            const auto code = localedef.Wait(120s);
            ASSERT_TRUE(code.has_value() && *code == 0) << "localedef " << name;
        }
        std::error_code error;
        fs::copy(s_locales->Path() / "de_DE.UTF-8", s_withoutEnglish->Path() / "de_DE.UTF-8",
                 fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
    }
    static void TearDownTestSuite()
    {
        delete s_locales;
        s_locales = nullptr;
        delete s_withoutEnglish;
        s_withoutEnglish = nullptr;
    }
    void SetUp() override
    {
        if (InChild())
            GTEST_SKIP();
        // The test program itself, linked (or copied) into the new program folder.
        std::error_code ec;
        fs::create_hard_link(kxtest::ProgramDir() / kProgramName, Program(), ec);
        if (ec)
            fs::copy_file(kxtest::ProgramDir() / kProgramName, Program());
    }

    fs::path Program() const { return m_programDir.Path() / kProgramName; }

    void AddCatalogue(const std::string& language, const std::string& domain, const std::string& translation)
    {
        const fs::path folder = m_programDir.Path() / "locales" / language;
        fs::create_directories(folder);
        const fs::path po = m_programDir.Path() / "catalogue.po";
        std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          << "msgid \"Connection Settings\"\nmsgstr \"" << translation << "\"\n";
        kxtest::ChildProcess msgfmt({"/usr/bin/msgfmt", "-o", (folder / (domain + ".mo")).string(), po.string()});
        const auto code = msgfmt.Wait(30s);
        ASSERT_TRUE(code.has_value() && *code == 0) << "msgfmt " << language << "/" << domain;
    }

    void RunScenario(const std::string& name, const kxtest::TempDir* locales = s_locales)
    {
        kxtest::ScopedEnv scenario(kChildVariable, name);
        kxtest::ScopedEnv locpath("LOCPATH", locales->Path().string());
        kxtest::ScopedEnv lang("LANG", "C.UTF-8");
        kxtest::ScopedEnv all("LC_ALL", std::nullopt);
        kxtest::ScopedEnv messages("LC_MESSAGES", std::nullopt);
        kxtest::ScopedEnv language("LANGUAGE", std::nullopt);
        kxtest::ChildProcess child({Program().string(), "--gtest_filter=LanguageScenario." + name});
        ASSERT_TRUE(child.Started());
        const auto code = child.Wait(120s);
        ASSERT_TRUE(code.has_value()) << name << " did not finish";
        EXPECT_EQ(*code, 0) << name << " failed: its output is above";
    }

    static inline kxtest::TempDir* s_locales = nullptr;
    // The compiled locales without English.
    static inline kxtest::TempDir* s_withoutEnglish = nullptr;
    kxtest::TempHome m_home;
    kxtest::TempDir m_programDir;
};

} // namespace

TEST_F(LanguageTest, NoCataloguesListEnglishAlone)
{
    RunScenario("NoCatalogues");
}

TEST_F(LanguageTest, CataloguesInTheProgramFolder)
{
    AddCatalogue("de_DE", "wx", "Verbindungseinstellungen");
    AddCatalogue("de_DE", "messages", "Verbindungseinstellungen");
    AddCatalogue("ja_JP", "wx", "接続設定");
    AddCatalogue("ja_JP", "messages", "接続設定");
    AddCatalogue("en_US", "wx", "Connection Settings");
    AddCatalogue("en_US", "messages", "Connection Settings");
    AddCatalogue("ast", "wx", "Axustes de conexón");
    AddCatalogue("ast", "messages", "Axustes de conexón");
    AddCatalogue("fr_FR", "messages", "Paramètres de connexion");
    AddCatalogue("zz", "wx", "zz");
    AddCatalogue("zz", "messages", "zz");
    RunScenario("Catalogues");
}

TEST_F(LanguageTest, EnglishWhereTheSystemHasNoEnglishLocale)
{
    AddCatalogue("en_US", "wx", "Connection settings (US)");
    AddCatalogue("en_US", "messages", "Connection settings (US)");
    AddCatalogue("de_DE", "wx", "Verbindungseinstellungen");
    AddCatalogue("de_DE", "messages", "Verbindungseinstellungen");
    RunScenario("EnglishWithoutItsLocale", s_withoutEnglish);
}

TEST(LanguageNames, NativeNameTable)
{
    const KXNativeLanguageName* rows = kxGetNativeLanguageNames();
    int named = 0;
    for (int id = 2; id <= 233; ++id, ++rows) {
        ASSERT_EQ(rows->language, id);
        named += rows->name != nullptr;
    }
    EXPECT_EQ(rows->language, 234);
    EXPECT_EQ(rows->name, nullptr);
    EXPECT_EQ(named, 72);

    KXLanguage* lang = KXSingleton<KXLanguage>::Get();
    const struct
    {
        int language;
        wxString name;
    } cases[] = {
        {112, wxString::FromUTF8("日本語")},
        {89, "Deutsch"},
        {103, wxString::FromUTF8("Íslenska ")},
        {166, wxString::FromUTF8("Српски")}, // Serbian (Cyrillic)
        {167, "Srpski"},                     // Serbian (Latin)
        {60, wxLocale::GetLanguageName(wxLANGUAGE_ENGLISH_US)},
        {27, wxLocale::GetLanguageName(wxLANGUAGE_ASTURIAN)},
        {0, ""},
        {1, ""},
        {234, ""},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(lang->GetNativeLanguageName(tc.language), tc.name) << tc.language;
    EXPECT_FALSE(lang->GetNativeLanguageName(60).empty());
    KXSingleton<KXLanguage>::DestroyInstance();
}

TEST(LanguageNames, OurNumbersMapToTheToolkitAndBack)
{
    EXPECT_EQ(kxMapLanguageToToolkit(60), wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(kxMapLanguageToToolkit(112), wxLANGUAGE_JAPANESE);
    EXPECT_EQ(kxMapLanguageToToolkit(233), wxLANGUAGE_ZULU);
    EXPECT_EQ(kxMapLanguageToToolkit(1), wxLANGUAGE_UNKNOWN);
    EXPECT_EQ(kxMapLanguageToToolkit(234), wxLANGUAGE_UNKNOWN);
    for (int id = 2; id <= 233; ++id) {
        // The toolkit made one language of two of ours: Chinese (Taiwan) is Chinese
        // (Traditional), modern Spanish is Spanish.
        const int expected = id == 51 ? 47 : id == 190 ? 178 : id;
        EXPECT_EQ(kxMapLanguageFromToolkit(kxMapLanguageToToolkit(id)), expected) << id;
    }
    EXPECT_EQ(kxMapLanguageFromToolkit(wxLANGUAGE_GERMAN_GERMANY), 89);
    EXPECT_EQ(kxMapLanguageFromToolkit(wxLANGUAGE_JAPANESE_JAPAN), 112);
    EXPECT_EQ(kxMapLanguageFromToolkit(wxLANGUAGE_AGHEM), 1);
    EXPECT_EQ(kxMapLanguageFromToolkit(wxLANGUAGE_DEFAULT), 1);
    EXPECT_EQ(kxMapLanguageFromToolkit(wxLANGUAGE_UNKNOWN), 1);
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

TEST(LanguageNames, LocaleNamesBecomeTheTagsPagesDeclare)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "en-US"},         {"de", "de"},
        {"pt_BR.UTF-8", "pt-BR"},   {"sr_RS@latin", "sr-Latn-RS"},
        {"uz_UZ@cyrillic", "uz-Cyrl-UZ"}, {"ca_ES@valencia", "ca-ES-valencia"},
        {"zh_Hans_CN", "zh-Hans-CN"}, {"EN-us", "en-US"},
        {"es_419", "es-419"},       {"", ""},
        {"en US", ""},              {"\"><script>", ""},
    };
    for (const auto& [name, tag] : cases)
        EXPECT_EQ(kxLanguageTag(wxString::FromUTF8(name)), wxString::FromUTF8(tag)) << name;
}
