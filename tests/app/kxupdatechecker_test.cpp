// The update cycle against a manifest server on the loopback host: what is offered and
// logged, the package downloads, and what a tampered package leaves installed.
#include "app/kxupdatechecker.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>

#include "dialogs/kxupdatedialogs.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/loopbackhttp.h"
#include "update/kxupdateinstall.h"

namespace fs = std::filesystem;

namespace {

// Brings wxWidgets up once for the whole test program and takes it down after the last test. No
// main loop is started, so the tests dispatch events themselves through PumpUntil.
class UpdCheckToolkit : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static, because the application object can go on referring to the arguments after SetUp
        // has returned. As in main, the array ends in a null pointer that argc does not count.
        static int argc = 1;
        static char name[] = "test_app_update_checker";
        static char* argv[] = {name, nullptr};
        // The instance has to be set before wxEntryStart, which starts up the application object
        // it finds.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // The tests expect this name in the log line of a check and as the caption of its message
        // box.
        wxTheApp->SetAppName("Pellora");
        // Set last: a failed ASSERT_TRUE above returns from SetUp, the flag stays false, and
        // TearDown then skips the cleanup of a toolkit that did not start.
        m_started = true;
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }

private:
    bool m_started = false;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// for the sake of its initializer, which registers the environment before main runs.
[[maybe_unused]] ::testing::Environment* const updCheckToolkit =
    ::testing::AddGlobalTestEnvironment(new UpdCheckToolkit);

// Stands in for the main loop until done() holds. The condition is tested before the clock, so one
// that already holds succeeds at once. False means that 60 seconds passed, and callers wrap the
// call in ASSERT_TRUE so that they do not go on to check a half-finished update.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        // With true, a call made while another yield is in progress returns quietly instead of
        // raising an assertion.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more round handles what was queued by the same step that made the condition true, so the
    // caller sees its effects too.
    wxTheApp->ProcessPendingEvents();
    return true;
}

// Goes through a file because kxFileDigest takes a path. Each call overwrites the same file, which
// callers keep outside the application folder so that the checks for an empty folder still hold.
std::string Sha256Of(const fs::path& dir, const std::string& data)
{
    const fs::path file = dir / "digest-input";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(file, std::ios::binary) << data;
    return std::string(kxFileDigest(wxString::FromUTF8(file.string()), "sha256").utf8_str().data());
}

std::string PackageEntry(const std::string& base, int n, const std::string& sha)
{
    // For n = 2 the address is base + "/files/part2.dat?token=1". The query belongs to the path
    // ServeManifest registers on the server, so the two spellings have to stay the same.
    return R"({"name": "part)" + std::to_string(n) + R"(", "url": ")" + base + "/files/part" + std::to_string(n)
           + R"(.dat?token=1", "sha256": ")" + sha + R"(", "actions": [{"type": "copy", "dest": "{app}/"}]})";
}

class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder starts out empty, so a test can prove that nothing was installed with
        // fs::is_empty alone.
        fs::create_directories(m_app);
        m_server.Set("/Pellora/v4/notes.html", "<html><body><script>x()</script>New!</body></html>");
    }

    // A manifest of three versions, 4.2.0 the first newer one, with three packages.
    void ServeManifest(bool tamperSecond)
    {
        const std::string base = m_server.Base();
        std::string packages;
        for (int n = 1; n <= 3; ++n) {
            // Parts 1, 2 and 3 are 20000 times 'b', 40000 times 'c' and 60000 times 'd'. The
            // different sizes let the install test notice files that were mixed up.
            const std::string data(20000 * n, static_cast<char>('a' + n));
            // Tampering changes the served bytes alone: part 2 becomes 40001 bytes long, while the
            // manifest keeps the digest of the original 40000.
            m_server.Set("/files/part" + std::to_string(n) + ".dat?token=1", tamperSecond && n == 2 ? data + "!" : data);
            packages += (n > 1 ? "," : "") + PackageEntry(base, n, Sha256Of(m_home.Path(), data));
        }
        // Used for the two versions that must not be picked. "00" is no SHA-256 digest, which has
        // 64 hexadecimal digits.
        const std::string other = PackageEntry(base, 1, "00");
        // The program runs as 4.1.0, so 4.0.9 is older, and both 4.2.0 and 4.1.5 are newer. With
        // 4.1.5 listed last, a search for the lowest or the last newer version would give a
        // different result from one for the first. The installer line names {app} twice to show
        // that both places are filled in.
        m_server.Set("/Pellora/v4/update.manifest",
                     R"({"versions": [{"major": 4, "minor": 0, "build": 9, "releasenotes": "old.html", "packages": [)" + other
                         + R"(]}, {"major": 4, "minor": 2, "build": 0, "releasenotes": "notes.html", "installer": "{app}/setup {app}/x", "packages": [)"
                         + packages + R"(]}, {"major": 4, "minor": 1, "build": 5, "releasenotes": "n.html", "packages": [)" + other
                         + "]}]}");
    }

    std::unique_ptr<KXUpdateChecker> MakeChecker()
    {
        auto checker = std::make_unique<KXUpdateChecker>(nullptr);
        checker->SetServerAddress(wxString::FromUTF8(m_server.Base()));
        checker->SetAppDir(wxString::FromUTF8(m_app.string()));
        // Accepts the installation and declines the restart, so the update ends inside this
        // process.
        checker->SetAnswers(true, false);
        return checker;
    }

    // m_app is initialized from m_home, and members are initialized in the order of their
    // declaration, so m_home has to stay above it.
    kxtest::TempHome m_home;
    fs::path m_app = m_home.Path() / "app";
    kxtest::LoopbackHttpServer m_server;
    kxtest::ScopedCapture m_capture;
};

TEST_F(UpdateCheckerTest, EachCheckerDownloadsIntoAPrivateFolderOfItsOwnThatItRemoves)
{
    // A program started while another one downloads must not empty the other's folder.
    auto first = MakeChecker();
    const fs::path firstDir(first->GetTempDir().utf8_string());
    // Stands for a download in progress, which creating the second checker has to leave alone.
    std::ofstream(firstDir / "package-1.dat") << "downloading";
    auto second = MakeChecker();
    const fs::path secondDir(second->GetTempDir().utf8_string());
    EXPECT_NE(firstDir, secondDir);
    EXPECT_TRUE(fs::exists(firstDir / "package-1.dat"));
    // Masks out the owner's bits: a folder of mode 0700 leaves nothing, while 0750 would leave the
    // group's bits and fail.
    EXPECT_EQ(fs::status(secondDir).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    // Nothing was installed, so nothing needs the folders once their checkers are gone.
    first.reset();
    second.reset();
    EXPECT_FALSE(fs::exists(firstDir));
    EXPECT_FALSE(fs::exists(secondDir));
}

TEST_F(UpdateCheckerTest, OffersTheFirstNewerVersionAndInstallsItsThreePackages)
{
    ServeManifest(false);
    auto checker = MakeChecker();
    checker->CheckUpdates(true);
    // The call returns while the manifest is still being fetched; the rest of the update happens
    // while events are pumped.
    EXPECT_EQ(checker->GetState(), KXUpdateChecker::STATE_DOWNLOADING_MANIFEST);
    // Idle ends the wait as well, so an update that gives up fails at the state check below at
    // once and not after the full minute.
    ASSERT_TRUE(PumpUntil([&] { return checker->GetState() == KXUpdateChecker::STATE_INSTALLED
                                       || checker->GetState() == KXUpdateChecker::STATE_IDLE; }));
    EXPECT_TRUE(m_capture.log.Contains("Checking updates for Pellora v4.1.0..."));
    EXPECT_TRUE(m_capture.log.Contains("New updates available: 4.2.0"));
    ASSERT_EQ(checker->GetState(), KXUpdateChecker::STATE_INSTALLED);
    ASSERT_NE(checker->GetSelectedVersion(), nullptr);
    EXPECT_EQ(checker->GetSelectedVersion()->installer, wxString::FromUTF8(m_app.string()) + "/setup "
                                                            + wxString::FromUTF8(m_app.string()) + "/x");
    EXPECT_EQ(m_server.Hits("/Pellora/v4/notes.html"), 1);
    for (int n = 1; n <= 3; ++n) {
        const KXUpdatePackage& package = checker->GetSelectedVersion()->packages[static_cast<size_t>(n - 1)];
        EXPECT_TRUE(package.downloaded);
        const std::string name = "part" + std::to_string(n) + ".dat?token=1";
        // The query stays part of the local name, so part 1 is stored as "part1.dat?token=1".
        EXPECT_EQ(fs::path(package.localFile.utf8_str().data()), fs::path(checker->GetTempDir().utf8_str().data()) / name);
        // The copy action keeps the name the package was downloaded under.
        EXPECT_EQ(fs::file_size(m_app / name), static_cast<uintmax_t>(20000 * n));
        EXPECT_TRUE(m_capture.log.Contains("Downloading [" + m_server.Base() + "/files/part" + std::to_string(n)));
    }
    // The download folder is private.
    const fs::perms perms = fs::status(checker->GetTempDir().utf8_str().data()).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(UpdateCheckerTest, TamperedPackageInstallsNothing)
{
    ServeManifest(true);
    auto checker = MakeChecker();
    checker->CheckUpdates(true);
    // Waiting for the request of part 3 shows that a wrong checksum in part 2 does not stop the
    // downloads, unlike the missing package in the next test.
    ASSERT_TRUE(PumpUntil([&] { return m_server.Hits("/files/part3.dat?token=1") > 0 && checker->GetState() == KXUpdateChecker::STATE_IDLE; }));
    EXPECT_TRUE(m_capture.log.Contains("checksum does not match"));
    EXPECT_TRUE(fs::is_empty(m_app));
    EXPECT_EQ(checker->GetSelectedVersion(), nullptr);
}

TEST_F(UpdateCheckerTest, APackageThatIsNotFoundEndsTheDownloadsInAMessageBox)
{
    ServeManifest(false);
    // Has to follow ServeManifest, because it replaces the answer registered there for the same
    // path.
    m_server.Set("/files/part2.dat?token=1", "gone", 404);
    kxtest::DialogWatch watch;
    auto checker = MakeChecker();
    checker->CheckUpdates(true);
    // Waits for the box and the idle state together, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(PumpUntil([&] { return checker->GetState() == KXUpdateChecker::STATE_IDLE && !watch.messages.empty(); }));
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_TRUE(watch.messages[0].StartsWith("Could not download updates.\nError: ")) << watch.messages[0];
    EXPECT_EQ(watch.captions[0], wxString(wxASCII_STR(wxMessageBoxCaptionStr)));
    EXPECT_EQ(m_server.Hits("/files/part1.dat?token=1"), 1);
    EXPECT_EQ(m_server.Hits("/files/part3.dat?token=1"), 0);
    EXPECT_EQ(checker->GetSelectedVersion(), nullptr);
    EXPECT_TRUE(fs::is_empty(m_app));
}

TEST_F(UpdateCheckerTest, MissingOrMalformedManifestOffersNothing)
{
    // A server that cannot be reached is said so, not taken for one without updates. What is
    // said to the user goes into a box that names the program, not into the log; a check at
    // start-up says nothing.
    wxString address;
    // Each row holds a step that prepares the server, the text said to the user and the text
    // logged; null means that none is expected. The rows build on each other, as the server keeps
    // what was set: the first one needs a server without a manifest, so it has to stay first.
    const std::vector<std::tuple<std::function<void()>, const char*, const char*>> cases = {
        {[] {}, "No updates available", nullptr},
        {[&] { m_server.Set("/Pellora/v4/update.manifest", "{ this is not json"); }, nullptr,
         "Malformed update manifest"},
        {[&] { m_server.Set("/Pellora/v4/update.manifest", R"({"versions": [{"major": 4, "minor": 0, "build": 9, "packages": [{}]}]})"); },
         "No updates available", nullptr},
        {[&] { address = "http://127.0.0.1:1"; }, "Could not get update information", nullptr},
    };
    for (const auto& [serve, said, logged] : cases) {
        SCOPED_TRACE(said ? said : logged);
        serve();
        for (const bool silent : {true, false}) {
            // The capture lives as long as the test, so without this a text logged in an earlier
            // round could satisfy or break the checks of this one.
            m_capture.log.records.clear();
            kxtest::DialogWatch watch;
            auto checker = MakeChecker();
            if (!address.empty())
                checker->SetServerAddress(address);
            checker->CheckUpdates(silent);
            ASSERT_TRUE(PumpUntil([&] { return checker->GetState() == KXUpdateChecker::STATE_IDLE; }));
            if (said && !silent) {
                EXPECT_EQ(watch.messages, std::vector<wxString>{said});
                EXPECT_EQ(watch.captions, std::vector<wxString>{"Pellora"});
            } else {
                // Reached by the silent checks and also by both checks of the malformed manifest,
                // which is reported in the log alone.
                EXPECT_TRUE(watch.messages.empty());
            }
            if (said) {
                EXPECT_FALSE(m_capture.log.Contains(said));
            }
            if (logged) {
                EXPECT_TRUE(m_capture.log.Contains(logged));
            }
            EXPECT_FALSE(m_capture.log.Contains("New updates available"));
        }
    }
}

} // namespace

namespace {

TEST(ReleaseNotesDialog, ShowsTheNotesAndGoesNowhere)
{
    kxtest::ScopedCapture capture;
    KXReleaseNotesDlg dialog(nullptr, wxID_ANY, "Release Notes");
    dialog.SetReleaseNotes("<html><body><p>Faster export</p><a href=\"https://example.org/\">more</a>"
                           "<img src=\"https://example.org/track.png\"></body></html>");
    dialog.InitDialog();
    wxHtmlWindow* browser = dialog.GetBrowser();
    EXPECT_TRUE(browser->ToText().Contains("Faster export"));
    EXPECT_GE(dialog.GetMinSize().GetWidth(), 520);

    // Calls the handler directly in place of a click. The notes were set as text, not loaded from
    // an address, so an opened page that is still empty shows that the link was not followed.
    browser->OnLinkClicked(wxHtmlLinkInfo("https://example.org/"));
    EXPECT_TRUE(browser->GetOpenedPage().empty());
    EXPECT_TRUE(browser->ToText().Contains("Faster export"));
}

TEST(DownloadDialog, TheLocalFileIsNamedAfterTheLastPartOfTheAddress)
{
    // Whatever the address holds, the name cannot reach out of the download folder.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"https://u.example/files/core.zip?x=1", "core.zip?x=1"},
        {"https://u.example/files/../../etc/passwd", "passwd"},
        {"https://u.example/files/evil.sh;rm", "evil.sh;rm"},
    };
    // The name is what follows the last slash: the ".." parts of the second address fall away with
    // its folders and "passwd" remains, while a query or a semicolon in the last part is kept.
    for (const auto& [url, name] : cases) {
        KXUpdatePackage package;
        package.url = url;
        EXPECT_EQ(KXDownloadDlg::LocalFileName(package), name) << url;
    }
}

} // namespace
