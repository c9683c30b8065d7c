/*
 * Checks the settings store that keeps its values in a JSON file. A start takes over the members
 * of an existing JSON object, or begins with an empty one if the content is unusable, and
 * shut-down writes the result with the program's name and version added. The tests therefore
 * destroy the singleton before they read the file, and skip the three bytes of the UTF-8 mark
 * before parsing it.
 */
#include "core/kxconfigjson.h"

#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class JSONConfigTest : public ::testing::Test
{
protected:
    // Destroys an instance that a failed assertion left behind, while the temporary home still
    // exists.
    void TearDown() override { KXSingleton<KXConfigJSON>::DestroyInstance(); }

    fs::path DataDir() const { return m_home.Path() / ".local" / "share" / "Pellora"; }

    kxtest::TempHome m_home;
};

} // namespace

TEST_F(JSONConfigTest, JSONSettingsAreStampedAndWrittenWithAMark)
{
    KXConfigJSON* json = KXSingleton<KXConfigJSON>::Get();
    EXPECT_TRUE(json->InitConfigurations());
    const fs::path file = DataDir() / "Pellora.lwconfig.json";
    EXPECT_EQ(fs::path(json->GetConfigFile().utf8_string()), file);
    EXPECT_FALSE(fs::exists(file)) << "written at shut-down";
    KXSingleton<KXConfigJSON>::DestroyInstance();

    const std::string text = kxtest::ReadBytes(file);
    // Parsing below starts at the fourth character, so the mark has to be confirmed first.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("\n   \"app\""), std::string::npos) << "styled, indent 3: " << text;
    wxJSONValue doc;
    ASSERT_EQ(wxJSONReader().Parse(text.substr(3), &doc), 0);
    EXPECT_EQ(doc.Size(), 2);
    EXPECT_EQ(doc["app"].AsString(), "Pellora");
    EXPECT_EQ(doc["appversion"].AsString(), "4.1.0");
}

TEST_F(JSONConfigTest, JSONSettingsKeepOtherMembersAndSurviveGarbage)
{
    fs::create_directories(DataDir());
    const fs::path file = DataDir() / "Pellora.lwconfig.json";
    // The count includes the two members the program writes itself, so 3 means that "custom"
    // survived. In the first row the old "appversion" is overwritten, not added: custom,
    // appversion and app make 3. "[1, 2, 3]" is valid JSON but not an object, so it is dropped
    // like garbage.
    const struct
    {
        std::string content;
        int members;
    } cases[] = {
        {"{\"custom\": {\"list\": [1, +2, \"three\"]}, \"appversion\": \"1.0.0\"}", 3},
        {"\xEF\xBB\xBF{\"custom\": 5}", 3},
        {"this is not JSON", 2},
        {"[1, 2, 3]", 2},
        {"", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The stream is a temporary and closes at the end of the statement, so the content is
        // complete before the start reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        KXSingleton<KXConfigJSON>::Get()->InitConfigurations();
        KXSingleton<KXConfigJSON>::DestroyInstance();
        const std::string text = kxtest::ReadBytes(file);
        wxJSONValue doc;
        ASSERT_EQ(wxJSONReader().Parse(text.substr(3), &doc), 0) << text;
        EXPECT_EQ(doc.Size(), c.members);
        EXPECT_EQ(doc["appversion"].AsString(), "4.1.0");
        if (c.members == 3) {
            EXPECT_TRUE(doc["custom"].IsValid());
        }
        // The plus sign is how this JSON dialect marks an unsigned number. Losing it would turn
        // the value into a signed one at the next read.
        if (c.content.find("+2") != std::string::npos) {
            EXPECT_NE(text.find("+2"), std::string::npos) << "unsigned numbers stay unsigned";
        }
    }

    // The data folder also gets the copy of the shipped library.
    int entries = 0;
    // The library copy is left out of the count because it exists only if the build ships one.
    // What remains must be the settings file alone.
    for (const auto& entry : fs::directory_iterator(DataDir()))
        if (entry.path().filename() != "Pellora.lwlib")
            ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left beside it";
}

TEST_F(JSONConfigTest, JSONSettingsThatCannotBeWrittenAreReported)
{
    KXConfigJSON* json = KXSingleton<KXConfigJSON>::Get();
    json->InitConfigurations();
    const fs::path unwritable = m_home.Path() / "missing" / "settings.json";
    // Loading a file that does not exist is no error, and it makes this path the one SaveFile
    // writes to. The folder is missing too, so the save must fail.
    EXPECT_EQ(json->LoadFile(unwritable.string()), 0);
    // Set up after the loading steps, so the records checked below come from the save.
    kxtest::ScopedCapture capture;
    EXPECT_EQ(json->SaveFile(), 0x4000026);
    ASSERT_FALSE(capture.log.records.empty());
    EXPECT_EQ(capture.log.records.back().level, wxLOG_Message);
    EXPECT_EQ(capture.log.records.back().msg, "Error writing configuration file: " + unwritable.string());
    KXSingleton<KXConfigJSON>::DestroyInstance(); // tries again, reports again, goes on
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
