// The working copy of an import: private, a copy only, and gone with the context.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "export/office/powerpoint/kxpptimportcontext.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Returns only the permission bits of the path, or 0 when stat fails, so a missing folder fails a
// comparison with 0700 instead of matching by chance.
unsigned Mode(const wxString& path)
{
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat info{};
    return ::stat(path.utf8_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

TEST(PptImportContext, TheWorkingCopyIsPrivateAndGoesWithTheContext)
{
    kxtest::TempDir dir;
    const fs::path source = dir / "Deck.PPTX";
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // next line reads them back.
    std::ofstream(source, std::ios::binary) << "PK\x03\x04 deck bytes";
    const std::string before = kxtest::ReadBytes(source);
    // Declared outside the block because the folder path is still needed after the context has
    // been destroyed.
    wxString folder, copy, exportFile;
    {
        KXPptImportContext context(nullptr);
        folder = context.GetWorkingFolder();
        exportFile = context.GetExportFile();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(Mode(folder), 0700u);
        EXPECT_TRUE(fs::exists(exportFile.utf8_str().data()));
        EXPECT_EQ(fs::path(exportFile.utf8_str().data()).extension(), "");

        ASSERT_TRUE(context.MakeWorkingCopy(wxString::FromUTF8(source.string())));
        copy = context.GetWorkingCopy();
        EXPECT_TRUE(copy.StartsWith(folder));
        // The source ends in upper case .PPTX and this comparison is case-sensitive, so the copy
        // must carry the extension in lower case.
        EXPECT_TRUE(copy.EndsWith(".pptx"));
        EXPECT_EQ(kxtest::ReadBytes(copy.utf8_str().data()), before);
        // Changing the copy leaves the author's file as it was.
        std::ofstream(copy.utf8_str().data(), std::ios::binary | std::ios::app) << "changed";
        // Any value other than 0 would do here: it makes the return to 0 after the reset visible.
        context.insertIndex = 4;
        context.ResetWorkingCopy();
        EXPECT_FALSE(fs::exists(copy.utf8_str().data()));
        EXPECT_EQ(context.insertIndex, 0);
        // A second copy after the reset shows that the context can be reused, and it leaves a file
        // in the folder, so the destructor has to remove a folder that is not empty.
        ASSERT_TRUE(context.MakeWorkingCopy(wxString::FromUTF8(source.string())));
    }
    EXPECT_EQ(kxtest::ReadBytes(source), before);
    EXPECT_FALSE(fs::exists(folder.utf8_str().data()));
}

TEST(PptImportContext, AMissingSourceIsAReadError)
{
    kxtest::TempDir dir;
    KXPptImportContext context(nullptr);
    // The second path exists but is a directory, so checking for existence alone would not be
    // enough to give the read error.
    for (const fs::path& path : {dir / "missing.pptx", dir.Path()}) {
        EXPECT_FALSE(context.MakeWorkingCopy(wxString::FromUTF8(path.string())));
        EXPECT_EQ(context.errorText, "Could not read from input file.");
        EXPECT_TRUE(context.GetWorkingCopy().empty());
    }
}
