#include "core/kxfileutils.h"

#include "common/kxbomfile.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

void Touch(const fs::path& path, const std::string& bytes = "x")
{
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned Mode(const fs::path& path)
{
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

wxString W(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

} // namespace

TEST(FileUtils, NamesAndExtensions)
{
    const struct
    {
        const char* path;
        const char* ext;
        const char* base;
    } cases[] = {
        {"/a/b/Shot.PNG", "png", "Shot"},
        {"/a/b.tar.gz", "gz", "b.tar"},
        {"/a/noext", "", "noext"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kxGetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(kxGetFileBaseName(c.path), c.base) << c.path;
    }
}

TEST(FileUtils, TemporaryFilesArePrivateAndNamedByExtension)
{
    kxtest::TempDir tmp;
    ScopedEnv env("TMPDIR", tmp.Path().string());
    const fs::path withExt(kxCreateTempFileName("png").utf8_string());
    const fs::path plain(kxCreateTempFileName("").utf8_string());
    for (const fs::path& p : {withExt, plain}) {
        EXPECT_EQ(p.parent_path(), tmp.Path());
        EXPECT_EQ(p.filename().string().rfind("kx_", 0), 0u) << p;
        EXPECT_TRUE(fs::is_regular_file(p));
        EXPECT_EQ(fs::file_size(p), 0u);
        EXPECT_EQ(Mode(p), 0600u);
    }
    EXPECT_EQ(withExt.extension(), ".png");
    EXPECT_EQ(plain.extension(), "");
    // The unique name the extension was added to is gone: two files in all.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 2);
}

TEST(FileUtils, PrivateTemporaryFilesShareAFolderOnlyTheUserMayEnter)
{
    const fs::path a(kxCreatePrivateTempFileName("mp4").utf8_string());
    const fs::path b(kxCreatePrivateTempFileName("mp4").utf8_string());
    const fs::path plain(kxCreatePrivateTempFileName("").utf8_string());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), b.parent_path());
    EXPECT_EQ(a.parent_path(), fs::path(kxGetPrivateTempDir().utf8_string()));
    EXPECT_EQ(Mode(a.parent_path()), 0700u);
    for (const fs::path& p : {a, b, plain}) {
        EXPECT_EQ(p.filename().string().rfind("kx_", 0), 0u) << p;
        EXPECT_EQ(Mode(p), 0600u) << p;
        EXPECT_EQ(fs::file_size(p), 0u) << p;
    }
    EXPECT_EQ(a.extension(), ".mp4");
    EXPECT_EQ(plain.extension(), "");
    // An extension that names another folder is refused.
    EXPECT_TRUE(kxCreatePrivateTempFileName("x/../../y").empty());
    for (const fs::path& p : {a, b, plain})
        fs::remove(p);
}

TEST(FileUtils, DatedNamesFollowTheClashRuleUpToItsLimit)
{
    kxtest::TempDir dir;
    const fs::path folder = dir / "new" / "shots";
    const wxDateTime when(31, wxDateTime::Jan, 2024, 14, 5, 9);
    const wxString first = kxMakeDatedFileName(W(folder), "Shot", "png", when);
    EXPECT_EQ(fs::path(first.utf8_string()), folder / "Shot20240131_14-05-09.png");
    EXPECT_TRUE(fs::is_directory(folder)) << "missing folders are made";
    EXPECT_EQ(Mode(folder), 0700u);

    Touch(first.utf8_string());
    for (int i = 1; i <= 50; ++i) {
        const wxString next = kxMakeDatedFileName(W(folder), "Shot", "png", when);
        ASSERT_EQ(fs::path(next.utf8_string()), folder / ("Shot20240131_14-05-09_" + std::to_string(i) + ".png"));
        Touch(next.utf8_string());
    }
    EXPECT_TRUE(kxMakeDatedFileName(W(folder), "Shot", "png", when).empty()) << "_1 to _50 all taken";

    // A folder that cannot be made gives no name.
    Touch(dir / "file");
    EXPECT_TRUE(kxMakeDatedFileName(W(dir / "file" / "sub"), "Shot", "png", when).empty());
    EXPECT_FALSE(kxMakeDatedFileName(W(dir.Path()), "Shot", "png").empty()) << "now";
}

TEST(FileUtils, RemoveDirNeverFollowsLinks)
{
    kxtest::TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    Touch(outside / "keep.txt");

    const fs::path tree = dir / "tree";
    fs::create_directories(tree / ".hidden" / "deep");
    Touch(tree / "a.txt");
    Touch(tree / ".hidden" / "deep" / "b.txt");
    fs::create_directory_symlink(outside, tree / "link");

    EXPECT_TRUE(kxRemoveDir(W(tree) + "/", kxRD_TREE));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(kxRemoveDir(W(tree), kxRD_TREE)) << "missing";

    // Sub-folder trees only: empty folders go, a file stops the folder holding it.
    fs::create_directories(tree / ".a" / "b");
    fs::create_directories(tree / "c");
    EXPECT_TRUE(kxRemoveDir(W(tree), kxRD_SUBDIRS));
    EXPECT_FALSE(fs::exists(tree));
    fs::create_directories(tree / "empty");
    fs::create_directories(tree / "full");
    Touch(tree / "full" / "f");
    fs::create_directory_symlink(outside, tree / "link");
    EXPECT_FALSE(kxRemoveDir(W(tree), kxRD_SUBDIRS));
    EXPECT_FALSE(fs::exists(tree / "empty"));
    EXPECT_TRUE(fs::exists(tree / "full" / "f"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));

    EXPECT_FALSE(kxRemoveDir(W(tree), 0)) << "not empty";
    fs::create_directories(dir / "lone");
    EXPECT_TRUE(kxRemoveDir(W(dir / "lone"), 0));
    EXPECT_FALSE(kxRemoveDir("", kxRD_TREE));
}

TEST(FileUtils, ForceRemoveFile)
{
    kxtest::TempDir dir;
    const fs::path locked = dir / "locked";
    Touch(locked);
    chmod(locked.c_str(), 0400);
    const fs::path link = dir / "link";
    fs::create_symlink(locked, link);

    EXPECT_TRUE(kxForceRemoveFile(W(link)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(Mode(locked), 0400u) << "the link's target is not touched";
    EXPECT_TRUE(kxForceRemoveFile(W(locked)));
    EXPECT_FALSE(fs::exists(locked));
    EXPECT_TRUE(kxForceRemoveFile(W(dir / "missing")));
}

TEST(FileUtils, CopyTextFileChangesEncoding)
{
    kxtest::TempDir dir;
    const fs::path source = dir / "in.txt";
    Touch(source, std::string("\xFF\xFE" "c\0a\0f\0\xE9\0", 10));
    kxtest::ScopedCapture quiet;
    EXPECT_TRUE(kxCopyTextFile(W(source), W(dir / "out.txt"), kxBOM_UTF8));
    EXPECT_EQ(kxtest::ReadBytes(dir / "out.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9");
    EXPECT_TRUE(kxCopyTextFile(W(dir / "out.txt"), W(dir / "back.txt"), kxBOM_UTF16LE));
    EXPECT_EQ(kxtest::ReadBytes(dir / "back.txt"), kxtest::ReadBytes(source));

    EXPECT_FALSE(kxCopyTextFile(W(dir / "missing"), W(dir / "x.txt"), kxBOM_UTF8));
    EXPECT_FALSE(kxCopyTextFile(W(source), W(dir / "none.txt"), kxBOM_NONE));
    EXPECT_FALSE(kxCopyTextFile(W(source), W(dir / "no" / "dir.txt"), kxBOM_UTF8));
}

TEST(FileUtils, ReadUtf8FileTakesOnlyValidText)
{
    kxtest::TempDir dir;
    Touch(dir / "ok.html", "caf\xC3\xA9");
    Touch(dir / "empty.html", "");
    Touch(dir / "latin1.html", "caf\xE9");
    wxString text = "unchanged";
    EXPECT_TRUE(kxReadUtf8File(W(dir / "ok.html"), text));
    EXPECT_EQ(text, wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_TRUE(kxReadUtf8File(W(dir / "empty.html"), text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(kxReadUtf8File(W(dir / "latin1.html"), text));
    EXPECT_FALSE(kxReadUtf8File(W(dir / "missing.html"), text));
}

TEST(FileUtils, SaveTextFileReplacesWholeFilesOnly)
{
    kxtest::TempDir dir;
    const fs::path target = dir / "settings.json";
    Touch(target, "old");
    ASSERT_TRUE(kxSaveTextFile(W(target), wxString::FromUTF8("{\"k\": \"\xC3\xA9\"}"), kxBOM_UTF8));
    EXPECT_EQ(kxtest::ReadBytes(target), "\xEF\xBB\xBF{\"k\": \"\xC3\xA9\"}");
    ASSERT_TRUE(kxSaveTextFile(W(target), "[]", kxBOM_NONE));
    EXPECT_EQ(kxtest::ReadBytes(target), "[]");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1) << "no temporary left";

    kxtest::ScopedCapture quiet;
    EXPECT_FALSE(kxSaveTextFile(W(dir / "missing" / "x.json"), "[]", kxBOM_UTF8));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

namespace {
int g_changes = 0;
void CountChange()
{
    ++g_changes;
}
} // namespace

TEST(FileUtils, AtomicCopyAndRenameLeaveTheOldFileUntilTheNewIsWhole)
{
    kxtest::TempDir dir;
    const fs::path source = dir / "source.bin";
    const fs::path target = dir / "target.bin";
    Touch(source, std::string(100000, 's'));
    Touch(target, "old");
    chmod(source.c_str(), 0640);

    kxSetFileChangeHook(&CountChange);
    g_changes = 0;
    EXPECT_FALSE(kxCopyFileAtomic(W(source), W(target), false)) << "without overwrite, never over a file";
    EXPECT_EQ(g_changes, 0);
    EXPECT_TRUE(kxCopyFileAtomic(W(source), W(target), true));
    kxSetFileChangeHook(nullptr);
    EXPECT_GE(g_changes, 3) << "temporary file, copy, rename: each passes the crash tests' point";
    EXPECT_EQ(kxtest::ReadBytes(target), std::string(100000, 's'));
    EXPECT_EQ(Mode(target), 0640u) << "a copy has its source's mode";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2) << "no temporary left";

    EXPECT_FALSE(kxCopyFileAtomic(W(dir / "missing"), W(target), true));
    EXPECT_FALSE(kxCopyFileAtomic(W(source), W(dir / "no" / "folder.bin"), true));
    EXPECT_EQ(kxtest::ReadBytes(target), std::string(100000, 's'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);

    const fs::path fresh = dir / "fresh.bin";
    EXPECT_TRUE(kxCopyFileAtomic(W(source), W(fresh), false));
    EXPECT_EQ(fs::file_size(fresh), 100000u);

    const wxString temp = kxCreateTempFileBeside(W(target));
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(fs::path(temp.utf8_string()).parent_path(), dir.Path());
    EXPECT_TRUE(fs::path(temp.utf8_string()).filename().string().starts_with(".target.bin-"));
    EXPECT_EQ(Mode(temp.utf8_string()), 0600u);
    EXPECT_FALSE(kxRenameFileAtomic(temp, W(fresh), false)) << "the free-name rename refuses a taken one";
    EXPECT_TRUE(kxRenameFileAtomic(temp, W(dir / "free.bin"), false));
    EXPECT_FALSE(fs::exists(temp.utf8_string()));
    EXPECT_TRUE(kxSyncFile(W(fresh)));
    EXPECT_TRUE(kxSyncFolder(W(dir.Path())));
    EXPECT_FALSE(kxSyncFile(W(dir / "missing")));
}

// A stand-in for the desktop's opener that records its arguments, one per line.
class LaunchTest : public ::testing::Test
{
protected:
    LaunchTest()
        : m_path("PATH", (m_dir / "bin").string() + ":" + std::getenv("PATH"))
    {
        fs::create_directories(m_dir / "bin");
        WriteScript(m_dir / "bin" / "xdg-open", m_dir / "opened");
    }

    static void WriteScript(const fs::path& script, const fs::path& record)
    {
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << record.string() << ".tmp'\nmv '" << record.string() << ".tmp' '"
                              << record.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    std::string WaitFor(const fs::path& record)
    {
        kxtest::WaitUntil([&] { return fs::exists(record); }, 10s);
        return kxtest::ReadBytes(record);
    }

    kxtest::TempDir m_dir;
    ScopedEnv m_path;
};

// The desktop's own lists, with this machine's kept out: the user's configuration, a
// system configuration folder and a data folder whose applications/mimeapps.list packages
// install.
class DefaultBrowserTest : public ::testing::Test
{
protected:
    DefaultBrowserTest()
        : m_configHome("XDG_CONFIG_HOME", (m_dir / "config").string()),
          m_configDirs("XDG_CONFIG_DIRS", (m_dir / "etc").string()),
          m_dataHome("XDG_DATA_HOME", (m_dir / "share").string()),
          m_dataDirs("XDG_DATA_DIRS", (m_dir / "usr").string()), m_desktop("XDG_CURRENT_DESKTOP", "XFCE")
    {
        for (const char* dir : {"config", "etc", "share/applications", "usr/applications"})
            fs::create_directories(m_dir / dir);
    }

    void Write(const std::string& file, const std::string& text) { Touch(m_dir / file, text); }

    kxtest::TempDir m_dir;
    ScopedEnv m_configHome, m_configDirs, m_dataHome, m_dataDirs, m_desktop;
};

TEST_F(DefaultBrowserTest, TheDesktopsDefaultForWebAddressesNamesTheBrowser)
{
    const struct
    {
        const char* handler;
        int code;
    } cases[] = {
        {"firefox-esr.desktop", kxBROWSER_FIREFOX},
        {"google-chrome.desktop;firefox.desktop;", kxBROWSER_CHROME},
        {"Opera.desktop", kxBROWSER_OPERA},
        {"org.gnome.Epiphany.desktop", kxBROWSER_NONE},
        {"", kxBROWSER_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        Write("config/mimeapps.list", std::string("[Added Associations]\nx-scheme-handler/http=opera.desktop;\n\n"
                                                  "[Default Applications]\ntext/html=opera.desktop\n"
                                                  "x-scheme-handler/http = ") +
                                          c.handler + "\n");
        EXPECT_EQ(kxGetDefaultBrowser(), c.code);
    }
}

TEST_F(DefaultBrowserTest, TheUsersChoiceComesFirstAndTheSystemsListsAnswerWithoutOne)
{
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_NONE);
    Write("usr/applications/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=chromium.desktop;\n");
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_NONE);
    Write("usr/applications/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=google-chrome.desktop\n");
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_CHROME);
    Write("etc/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=opera.desktop\n");
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_OPERA);
    Write("config/mimeapps.list", "[Default Applications]\nimage/png=ristretto.desktop\n");
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_OPERA);
    Write("config/xfce-mimeapps.list", "[Default Applications]\nx-scheme-handler/http=firefox.desktop\n");
    EXPECT_EQ(kxGetDefaultBrowser(), kxBROWSER_FIREFOX);
}

TEST_F(LaunchTest, BrowserGetsTheAddressAsOneArgument)
{
    const wxString url = "file:///tmp/my export/index.html?a=1&b='x';$(false)";
    ASSERT_TRUE(kxLaunchBrowser("/opt/pellora", url, kxBROWSER_DEFAULT));
    EXPECT_EQ(WaitFor(m_dir / "opened"), url.utf8_string() + "\n");

    fs::remove(m_dir / "opened");
    EXPECT_FALSE(kxLaunchBrowser("/opt/pellora", "http://example.invalid/", kxBROWSER_IE));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(m_dir / "opened"));

    ScopedEnv noPath("PATH", (m_dir / "nothing").string());
    EXPECT_FALSE(kxLaunchBrowser("", "http://example.invalid/", kxBROWSER_FIREFOX));
}

// A desktop whose default browser is that one reaches it through the launcher in the program
// folder, given the address whole; the desktop's opener is not asked.
TEST_F(LaunchTest, ThatBrowserIsReachedThroughTheLauncherBesideTheProgram)
{
    for (const char* dir : {"config", "etc", "share", "usr", "app"})
        fs::create_directories(m_dir / dir);
    ScopedEnv configHome("XDG_CONFIG_HOME", (m_dir / "config").string());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", (m_dir / "etc").string());
    ScopedEnv dataHome("XDG_DATA_HOME", (m_dir / "share").string());
    ScopedEnv dataDirs("XDG_DATA_DIRS", (m_dir / "usr").string());
    std::ofstream(m_dir / "config" / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/http=iexplore.desktop\n";
    ASSERT_EQ(kxGetDefaultBrowser(), kxBROWSER_IE);
    WriteScript(m_dir / "app" / "IELaunch.exe", m_dir / "launched");

    const wxString url = "file:///tmp/my export/index.html?a=1&b=2";
    const wxString app = wxString::FromUTF8((m_dir / "app").string());
    ASSERT_TRUE(kxLaunchBrowser(app, url, kxBROWSER_DEFAULT));
    EXPECT_EQ(WaitFor(m_dir / "launched"), url.utf8_string() + "\n");
    fs::remove(m_dir / "launched");
    ASSERT_TRUE(kxLaunchBrowser(app, url, kxBROWSER_IE));
    EXPECT_EQ(WaitFor(m_dir / "launched"), url.utf8_string() + "\n");
    EXPECT_FALSE(fs::exists(m_dir / "opened"));
}

TEST_F(LaunchTest, ShellExecuteRunsProgramsWithSplitArgumentsAndOpensDocuments)
{
    const fs::path program = m_dir / "program";
    WriteScript(program, m_dir / "ran");
    ASSERT_TRUE(kxShellExecute(W(program), "-appid=Pellora4.1.0 'two words' \"$HOME\";ls"));
    EXPECT_EQ(WaitFor(m_dir / "ran"), "-appid=Pellora4.1.0\ntwo words\n$HOME;ls\n");

    const fs::path document = m_dir / "report.pdf";
    Touch(document);
    ASSERT_TRUE(kxShellExecute(W(document), ""));
    EXPECT_EQ(WaitFor(m_dir / "opened"), document.string() + "\n");

    EXPECT_FALSE(kxShellExecute(W(m_dir / "missing.pdf"), ""));
}

TEST(FileUtils, FlashTrustFilesAreCreatedThenGrowOnlyByFoldersNotYetTrusted)
{
    kxtest::TempHome home;
    const wxString folder = kxGetFlashTrustFolder();
    EXPECT_TRUE(folder.EndsWith("/Macromedia/Flash Player/#Security/FlashPlayerTrust/"));
    const fs::path firefox = fs::path(folder.utf8_string()) / "Pellora_TrustedLocations.Firefox.txt";
    const fs::path ie = fs::path(folder.utf8_string()) / "Pellora_TrustedLocations.IE.txt";
    const std::string header = "# This file is automatically generated by Pellora\n# Do not edit!\n\n";
    const struct
    {
        const char* folder;
        std::string expected;
    } steps[] = {
        // New: the default location, then the folder unless it lies below it.
        {"/home/u/Documents/Pellora/demo", header + "/home/u/Documents/Pellora/\n"},
        {"/srv/Export", header + "/home/u/Documents/Pellora/\n/srv/Export\n"},
        // Below a listed location, in another case: left as it is.
        {"/SRV/export/lesson", header + "/home/u/Documents/Pellora/\n/srv/Export\n"},
        {"/srv/other", header + "/home/u/Documents/Pellora/\n/srv/Export\n/srv/other\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.folder);
        if (std::string(step.folder) == "/SRV/export/lesson")
            fs::remove(ie);
        EXPECT_TRUE(kxAddFlashTrustedLocation(step.folder, "/home/u/Documents/Pellora/"));
        EXPECT_EQ(kxtest::ReadBytes(firefox), step.expected);
        // The copy is always written, UTF-8 behind its mark.
        EXPECT_EQ(kxtest::ReadBytes(ie), "\xEF\xBB\xBF" + step.expected);
    }
    // A trust folder that cannot be made: false.
    fs::path macromedia = fs::path(folder.utf8_string()).parent_path();
    while (macromedia.filename() != "Macromedia")
        macromedia = macromedia.parent_path();
    fs::remove_all(macromedia);
    std::ofstream(macromedia) << "x";
    EXPECT_FALSE(kxAddFlashTrustedLocation("/srv/Export", "/home/u/"));
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
