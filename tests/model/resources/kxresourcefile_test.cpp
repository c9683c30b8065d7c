/*
 * Checks the handle for a resource file: copies share one open state, and a flag decides whether
 * the file on disk goes when the last handle lets go of it. The tests work on real files in a
 * TempDir and follow a handle from open to closed, replaced and destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/resources/kxresourcefile.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {
void WriteBytes(const fs::path& path, std::size_t count)
{
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}
} // namespace

TEST(ResourceFile, CopiesShareOneFileAndTheLastDeletesATemporaryOne)
{
    kxtest::TempDir dir;
    const fs::path temp = dir / "extract.wav";
    const fs::path kept = dir / "kept.wav";
    WriteBytes(temp, 10);
    WriteBytes(kept, 20);
    {
        // With false the file is temporary and goes with its last handle; true, as for kept.wav
        // below, leaves it on disk.
        CKXResourceFile a(temp.string(), false);
        EXPECT_TRUE(a.IsOpened());
        CKXResourceFile b = a;
        EXPECT_TRUE(b.Close());
        EXPECT_FALSE(a.IsOpened()) << "one open file for all copies";
        EXPECT_EQ(a.GetLength(), 10) << "measured without opening for good";
        EXPECT_FALSE(b.IsOpened());
        EXPECT_TRUE(a.Open());
        EXPECT_TRUE(b.IsOpened());
        { CKXResourceFile c(kept.string(), true); }
        EXPECT_TRUE(fs::exists(kept));
        a = CKXResourceFile();
        EXPECT_TRUE(fs::exists(temp)) << "b still holds it";
    }
    EXPECT_FALSE(fs::exists(temp));

    // The flag can still change after construction: kept.wav outlived c, but goes here once the
    // flag is cleared and its one handle is replaced.
    CKXResourceFile flipped(kept.string(), true);
    flipped.SetKeepFile(false);
    flipped = CKXResourceFile();
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ResourceFile, EmptyAndMissingHandles)
{
    CKXResourceFile empty;
    EXPECT_FALSE(empty.Open());
    EXPECT_FALSE(empty.Close());
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetFileName(), "");
    empty.SetKeepFile(true);

    kxtest::TempDir dir;
    const fs::path later = dir / "later.mp4";
    CKXResourceFile missing(later.string(), true);
    EXPECT_FALSE(missing.IsOpened());
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.GetLength(), 0);
    EXPECT_TRUE(missing.Close());
    WriteBytes(later, 3);
    EXPECT_TRUE(missing.Open()) << "usable again once the file is there";
    EXPECT_EQ(missing.GetLength(), 3);
}
