// The Handbook's zip writer: entries under their names, the archive in place only once whole.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "export/html5/kxziparchiver.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString ZipPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Going through a map drops the archive's order, so comparisons don't depend on it. Two entries of
// one name would collapse into one, so a size taken from here counts distinct names.
std::map<std::string, std::string> Entries(const fs::path& path)
{
    const auto entries = kxtest::ZipEntries(ZipPath(path));
    return {entries.begin(), entries.end()};
}

} // namespace

TEST(KXZipArchiver, TheArchiveAppearsOnlyWhenClosed)
{
    kxtest::TempDir dir;
    std::ofstream(dir / "a.txt") << "alpha";
    // Nothing creates the HTML5 folder beforehand, so Open also has to cope with a missing parent
    // folder.
    const fs::path target = dir / "HTML5" / "course.hcz";
    {
        KXZipArchiver zip;
        ASSERT_TRUE(zip.Open(ZipPath(target)));
        ASSERT_TRUE(zip.AddFile(ZipPath(dir / "a.txt"), "data/a.txt"));
        ASSERT_TRUE(zip.AddFile(ZipPath(dir / "a.txt"), wxString::FromUTF8("übersicht.txt")));
        EXPECT_FALSE(fs::exists(target)) << "not before Close";
        // A file that can't be added fails by itself: Close below still succeeds, and the archive
        // holds the two good entries without a trace of this one.
        EXPECT_FALSE(zip.AddFile(ZipPath(dir / "missing.txt"), "missing.txt"));
        ASSERT_TRUE(zip.Close());
    }
    EXPECT_EQ(Entries(target), (std::map<std::string, std::string>{{"data/a.txt", "alpha"},
                                                                   {"übersicht.txt", "alpha"}}));
    // Exactly one item in the folder means that no working file stays beside the finished archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "HTML5"), fs::directory_iterator()), 1);

    // An archive dropped without Close leaves the earlier one as it was, and nothing else.
    {
        // The inner block makes the destructor run before the checks that follow it.
        KXZipArchiver zip;
        ASSERT_TRUE(zip.Open(ZipPath(target)));
        ASSERT_TRUE(zip.AddFile(ZipPath(dir / "a.txt"), "other.txt"));
    }
    EXPECT_EQ(Entries(target).count("data/a.txt"), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "HTML5"), fs::directory_iterator()), 1);

    KXZipArchiver zip;
    EXPECT_FALSE(zip.AddFile(ZipPath(dir / "a.txt"), "a.txt")) << "nothing open";
    EXPECT_FALSE(zip.Open(""));
    EXPECT_FALSE(zip.Open(ZipPath(dir / "HTML5"))) << "a folder";
    EXPECT_TRUE(zip.Close()) << "nothing to close";
}

TEST(KXZipArchiver, NamesThatLeaveTheArchiveAreRefused)
{
    kxtest::TempDir dir;
    std::ofstream(dir / "a.txt") << "alpha";
    KXZipArchiver zip;
    ASSERT_TRUE(zip.Open(ZipPath(dir / "x.zip")));
    // The list covers an empty name, parent steps, an absolute path, empty and "." segments, and
    // backslashes as separators. "data/../../a.txt" starts inside: data, back to the root, then
    // one step out.
    for (const char* name : {"", "../a.txt", "data/../../a.txt", "/etc/a.txt", "data//a.txt", "./a.txt", "..",
                             "data\\..\\a.txt"})
        EXPECT_FALSE(zip.AddFile(ZipPath(dir / "a.txt"), name)) << name;
    EXPECT_TRUE(zip.AddFile(ZipPath(dir / "a.txt"), "..a/b..txt")) << "dots inside a name are fine";
    ASSERT_TRUE(zip.Close());
    // One entry shows that the refused names left nothing behind in the archive.
    EXPECT_EQ(Entries(dir / "x.zip").size(), 1u);
}
