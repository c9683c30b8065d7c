/*
 * Runs the user-path functions on the real file system, inside temporary homes and folders, and
 * compares the folders, log records and file contents they leave. The first two tests drive
 * kxPrepareConfigDir through success and failure; the last calls kxCopyShippedLibrary three times
 * on one pair of folders, each call meeting what the steps before it left.
 */
#include "core/kxuserpaths.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(UserPaths, DataFolderIsMadePrivateWithItsParents)
{
    kxtest::TempHome home;
    // Taking away .local makes the call create three levels, not just the last one.
    fs::remove_all(home.Path() / ".local");
    const fs::path expected = home.Path() / ".local" / "share" / "Pellora";
    EXPECT_EQ(fs::path(kxPrepareConfigDir().utf8_string()), expected);
    ASSERT_TRUE(fs::is_directory(expected));
    struct stat st = {};
    stat(expected.c_str(), &st);
    // st_mode also holds the file type, so the mask keeps only the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(kxGetProgramDir().utf8_string()), kxtest::ProgramDir());
}

TEST(UserPaths, DataFolderThatCannotBeMadeIsReportedAndKept)
{
    kxtest::TempHome home;
    fs::remove_all(home.Path() / ".local" / "share");
    // A regular file in the parent's place blocks the folder even for root, whom permission bits
    // would not stop.
    std::ofstream(home.Path() / ".local" / "share") << "a file where the folder should be";
    kxtest::ScopedCapture capture;
    const wxString dir = kxPrepareConfigDir();
    EXPECT_EQ(fs::path(dir.utf8_string()), home.Path() / ".local" / "share" / "Pellora");
    ASSERT_EQ(capture.log.records.size(), 1u);
    EXPECT_EQ(capture.log.records[0].level, wxLOG_Warning);
    EXPECT_EQ(capture.log.records[0].msg, "Couldn't write to config directory! Using default config dir: " + dir);
}

TEST(UserPaths, ShippedLibraryIsCopiedOnlyWhenTheUserHasNone)
{
    kxtest::TempDir program;
    kxtest::TempDir data;
    const fs::path library = data / "Pellora.lwlib";
    kxCopyShippedLibrary(wxString::FromUTF8(program.Path().string()), wxString::FromUTF8(library.string()));
    EXPECT_FALSE(fs::exists(library)) << "neither exists: nothing is made";

    std::ofstream(program / "Pellora.lwlib") << "shipped";
    kxCopyShippedLibrary(wxString::FromUTF8(program.Path().string()), wxString::FromUTF8(library.string()));
    ASSERT_TRUE(fs::exists(library));
    // Different text makes a second copy visible: it would read "shipped" again.
    std::ofstream(library) << "user's own";
    kxCopyShippedLibrary(wxString::FromUTF8(program.Path().string()), wxString::FromUTF8(library.string()));
    EXPECT_EQ(kxtest::ReadBytes(library), "user's own");
}
