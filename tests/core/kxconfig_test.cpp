/*
 * Runs KXConfig against a temporary home folder and checks the settings file it creates, reads,
 * commits and sets aside. Destroying the singleton stands for program shut-down, which commits
 * what is still pending, so whether a stored value is read before or after that call decides what
 * a test proves. Stored values are read back from the file itself, not through the running object.
 * One test also drives an event loop, because commits during a run depend on it.
 */
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <wx/evtloop.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A settings file as an earlier run left it, with or without a stored version.
void MakeSettingsFile(const fs::path& file, const std::optional<std::string>& version)
{
    sqlite3* db = nullptr;
    // The ASSERT macros return from the function they stand in, so this helper must return void,
    // and a failure here ends the helper but not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE [configs] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,"
                           "[name] NVARCHAR(150)  NULL,[value] TEXT  NULL);"
                           "INSERT INTO configs (name, value) VALUES ('ui.kept', 'yes');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    if (version) {
        const std::string sql = "INSERT INTO configs (name, value) VALUES ('config.version', '" + *version + "');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Runs the program's event loop, as the GUI's runs, until `done` or the time is up.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    wxConsoleEventLoop loop;
    // Makes this the active loop while the function runs and puts the former one back on return.
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so a result that arrives just at the limit still
    // counts as success.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        // Waits at most 20 milliseconds for an event, so the condition and the time limit are
        // looked at again even when nothing happens.
        loop.DispatchTimeout(20);
    }
    return true;
}

unsigned Mode(const fs::path& path)
{
    // Zeroed first, so that a path that cannot be examined yields 0 rather than stray bits and
    // fails a comparison with a real mode.
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class ConfigTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs while m_home still exists, so shut-down can write its file. It also clears an
        // instance left by a test that stopped early, which would otherwise carry over into the
        // next one.
        KXSingleton<KXConfig>::DestroyInstance();
    }

    fs::path DataDir() const { return m_home.Path() / ".local" / "share" / "Pellora"; }
    fs::path SettingsFile() const { return DataDir() / "Pellora.lwconfig"; }

    // For tests in which the start must succeed; a test of a failing start calls
    // InitConfigurations itself.
    KXConfig* Start()
    {
        KXConfig* config = KXSingleton<KXConfig>::Get();
        EXPECT_TRUE(config->InitConfigurations());
        return config;
    }

    kxtest::TempHome m_home;
};

} // namespace

TEST_F(ConfigTest, FirstStartCreatesTheSettingsFileInAPrivateDataFolder)
{
    // Takes away the parent folders as well, so the start has to create the whole chain down to
    // the data folder.
    fs::remove_all(m_home.Path() / ".local");
    KXConfig* config = Start();
    EXPECT_TRUE(fs::is_regular_file(SettingsFile()));
    EXPECT_EQ(Mode(DataDir()), 0700u);
    // The version reported is not the stored text: this start reports 3.9.8, and the file holds
    // 4.1.0 after shut-down.
    EXPECT_EQ(config->GetConfigVersion(), KXVersion(3, 9, 8));

    const auto path = [](const wxString& p) { return fs::path(p.utf8_string()); };
    EXPECT_EQ(path(config->GetConfigDir()), DataDir());
    EXPECT_EQ(path(config->GetConfigFile()), SettingsFile());
    EXPECT_EQ(path(config->GetLibraryFile()), DataDir() / "Pellora.lwlib");
    EXPECT_EQ(path(config->GetLogFile()), DataDir() / "Pellora.log");
    EXPECT_EQ(path(config->GetBackupLogFile()), DataDir() / "Pellora.backuplog");
    EXPECT_EQ(path(config->GetAppDir()), kxtest::ProgramDir());
    // The library is copied only if one lies beside the program, so the two answers must agree
    // whether or not the build provides it.
    EXPECT_EQ(fs::exists(DataDir() / "Pellora.lwlib"), fs::exists(kxtest::ProgramDir() / "Pellora.lwlib"));

    const wxString projects = config->GetDefaultProjectFolder();
    EXPECT_TRUE(projects.EndsWith("/Pellora/")) << projects;
    // The default project folder is only named at this point, not created.
    EXPECT_FALSE(wxDirExists(projects));

    KXSingleton<KXConfig>::DestroyInstance();
    EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "config.version"), "4.1.0");
}

TEST_F(ConfigTest, SettingsReachTheFileAtShutDownAndTheBackupFolderGoes)
{
    KXConfig* config = Start();
    // A nested folder with a file in it shows that the removal at shut-down is recursive; removing
    // a single empty folder would not be enough.
    fs::create_directories(DataDir() / "backup" / "project");
    std::ofstream(DataDir() / "backup" / "project" / "copy.lwproj") << "x";
    config->GetConfigTable()->SetString("ui.test", "written");
    EXPECT_EQ(config->GetConfigTable()->GetString("ui.test", ""), "written");
    // Held in the open transaction until shut-down: another connection sees none of it.
    EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "ui.test"), std::nullopt);
    KXSingleton<KXConfig>::DestroyInstance();
    EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "ui.test"), "written");
    EXPECT_FALSE(fs::exists(DataDir() / "backup"));
}

// A burst of writes, from any thread, is one transaction that the event loop commits a
// moment later: a killed program keeps them. A write after that commit is committed again.
TEST_F(ConfigTest, WritesReachTheFileSoonWhileTheProgramRuns)
{
    KXConfig* config = Start();
    CKXConfigsTableMan* table = config->GetConfigTable();
    table->SetString("ui.first", "1");
    // The join finishes the worker's write before the next check, so both writes are pending
    // together and a single commit can carry them.
    std::thread([table] { table->SetLong("ui.worker", 2); }).join();
    // No event has been dispatched since the writes, so a commit that waits for the loop cannot
    // have happened yet.
    EXPECT_FALSE(kxtest::StoredSetting(SettingsFile(), "ui.first")) << "committed at once instead of after the burst";
    EXPECT_TRUE(RunEventsUntil(
        [&] { return kxtest::StoredSetting(SettingsFile(), "ui.first") && kxtest::StoredSetting(SettingsFile(), "ui.worker"); }, 60s));

    // The first commit has ended the earlier transaction. This write passes only if a new commit
    // is scheduled for it.
    table->SetString("ui.first", "again");
    EXPECT_TRUE(RunEventsUntil([&] { return kxtest::StoredSetting(SettingsFile(), "ui.first") == "again"; }, 60s));
}

TEST_F(ConfigTest, StoredVersionsAreReadInTheirWrittenForm)
{
    // The reported version is derived from the stored text: "4.1.0" reads as 3.9.8 and "3.5.0" as
    // 3.6.0, and both texts stay as they are. Text without a version, empty text and a missing row
    // all read as 2.5.0, and then "2.5.0" is written to the file.
    const struct
    {
        std::optional<std::string> stored;
        KXVersion version;
        std::string storedAfter;
    } cases[] = {
        {"4.1.0", {3, 9, 8}, "4.1.0"},
        {"3.5.0", {3, 6, 0}, "3.5.0"},
        {"3", {3, 0, 0}, "3"},
        {"abc", {2, 5, 0}, "2.5.0"},
        {"", {2, 5, 0}, "2.5.0"},
        {std::nullopt, {2, 5, 0}, "2.5.0"},
    };
    // SQLite creates a missing file but not a missing folder, so the folder has to be there before
    // the helper runs.
    fs::create_directories(DataDir());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // The previous case's file must go first, or CREATE TABLE in the helper would fail on the
        // existing table.
        fs::remove(SettingsFile());
        MakeSettingsFile(SettingsFile(), c.stored);
        KXConfig* config = Start();
        EXPECT_EQ(config->GetConfigVersion(), c.version);
        KXSingleton<KXConfig>::DestroyInstance();
        EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "config.version"), c.storedAfter);
        // The unrelated row shows that the existing file was updated in place and not replaced by
        // a new one.
        EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "ui.kept"), "yes");
    }
}

TEST_F(ConfigTest, ANonDatabaseFileIsSetAsideAndReplaced)
{
    fs::create_directories(DataDir());
    const std::string junk = "not a database, but maybe someone's only copy of something";
    std::ofstream(SettingsFile()) << junk;

    KXConfig* config = Start();
    EXPECT_EQ(config->GetConfigVersion(), KXVersion(3, 9, 8));
    // Copied out now because config dangles once the instance is destroyed.
    const std::string setAside = config->GetSetAsideConfigFile().utf8_string();
    KXSingleton<KXConfig>::DestroyInstance();
    EXPECT_EQ(kxtest::StoredSetting(SettingsFile(), "config.version"), "4.1.0");

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(DataDir()))
        if (std::regex_match(entry.path().filename().string(),
                             std::regex(R"(Pellora\.lwconfig\.\d{8}_\d{2}-\d{2}-\d{2}\.broken)")))
            aside.push_back(entry.path());
    // Exactly one file may match, and the check also protects the aside[0] accesses below.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(kxtest::ReadBytes(aside[0]), junk);
    EXPECT_EQ(fs::path(setAside), aside[0]);
}

TEST_F(ConfigTest, ASettingsFileThatCannotBeMadeEndsTheStart)
{
    // The data folder's place is taken by a file: nothing can be made inside it.
    fs::remove_all(m_home.Path() / ".local" / "share");
    // The temporary stream closes at the end of the statement, so the blocking file is on disk
    // before the start.
    std::ofstream(m_home.Path() / ".local" / "share") << "x";
    kxtest::ScopedCapture capture;
    KXConfig* config = KXSingleton<KXConfig>::Get();
    EXPECT_FALSE(config->InitConfigurations());
    EXPECT_TRUE(capture.log.Contains("Couldn't write to config directory!"));
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(capture.log.records.empty());
    EXPECT_EQ(capture.log.records.back().level, wxLOG_Error);
    EXPECT_EQ(capture.log.records.back().msg,
              "Error Loading Configuration File: " + config->GetConfigFile() +
                  "\nIf the file exists you can simply delete it and start Pellora again");
    EXPECT_EQ(config->OpenConfigFile((m_home.Path() / "missing" / "x.lwconfig").string()), 0x4000026);
}

// Registered during static initialisation, because GoogleTest needs its global environments before
// the tests run. It takes ownership of the object, so nothing here deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
