/*
 * Builds small zip archives in a temporary folder, some of them damaged or hostile, and checks
 * that extraction and installation either complete or leave the target as it was. Most tests write
 * an archive with WriteZip, wrap it in an update through OneAction where a whole installation is
 * wanted, and then compare the files on disk with what was there before. The digest has to be
 * taken after the last change to an archive, or the update would be refused before its entries are
 * looked at. Starting programs, digest rules and path placeholders are covered at the end.
 */
#include "update/kxupdateinstall.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include <wx/log.h>

#include "core/kxarchivelimit.h"
#include "core/kxupdatemanifest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// A name ending in a slash makes a folder entry with empty data. For a symlink, data holds the
// path it points to.
struct ZipItem
{
    std::string name;
    std::string data;
    bool symlink = false;
};

// Entries are stored uncompressed so a test can damage their bytes in place.
void WriteZip(const fs::path& path, const std::vector<ZipItem>& items)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // carries on.
    ASSERT_NE(zf, nullptr);
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        // The upper 16 bits of the external attributes hold the Unix mode, which is what marks an
        // entry as a link or a regular file.
        info.external_fa = item.symlink ? (static_cast<unsigned long>(S_IFLNK | 0777) << 16)
                                        : (static_cast<unsigned long>(S_IFREG | 0644) << 16);
        // Method 0 stores the data as it is. The 3 << 8 names Unix as the system that made the
        // entry, so that readers take the mode bits above as Unix ones.
        ASSERT_EQ(zipOpenNewFileInZip4(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, item.data.data(), static_cast<unsigned>(item.data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

std::string ReadAll(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so a missing file fails any
    // comparison with non-empty contents.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& data)
{
    // The temporary stream closes at the end of the statement, so the data is on disk before the
    // next line reads it. Old contents are truncated.
    std::ofstream(path, std::ios::binary) << data;
}

wxString W(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A downloaded update of one checked package with one action.
KXUpdateVersion OneAction(const fs::path& file, int type, const wxString& dest)
{
    // The digest is computed from the file as it stands at this call. An archive damaged
    // beforehand therefore passes the digest check and gets as far as extraction, while one
    // changed afterwards is refused by its digest.
    KXUpdateVersion version;
    KXUpdatePackage package;
    package.localFile = W(file);
    package.downloaded = true;
    package.sha256 = kxFileDigest(package.localFile, "sha256");
    KXUpdateAction action;
    action.type = type;
    action.dest = dest;
    package.actions.push_back(action);
    version.packages.push_back(package);
    return version;
}

class UpdateInstallTest : public ::testing::Test
{
protected:
    // Turns logging off for the whole test. A test that wants to read messages has to switch it on
    // around its capture and off again afterwards.
    wxLogNull m_quiet;
    kxtest::TempDir m_dir;
};

TEST_F(UpdateInstallTest, ExtractsFoldersAndFilesAndOverwrites)
{
    const fs::path zip = m_dir / "good.zip";
    WriteZip(zip, {{"a/", ""}, {"a/b.txt", "bee"}, {"c.txt", "sea"}});
    const fs::path out = m_dir / "out";
    fs::create_directories(out);
    // The old text is longer than the new three bytes, so an overwrite that failed to truncate
    // would leave a tail behind and show up below.
    WriteAll(out / "c.txt", "old contents that are longer");

    std::vector<wxString> notices;
    ASSERT_TRUE(kxExtractZipFile(W(out), W(out), {}) == false); // a folder is no archive
    ASSERT_TRUE(kxExtractZipFile(W(zip), W(out), [&](const wxString& t) { notices.push_back(t); }));
    EXPECT_EQ(ReadAll(out / "a" / "b.txt"), "bee");
    EXPECT_EQ(ReadAll(out / "c.txt"), "sea");
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "Extracting c.txt...");
}

TEST_F(UpdateInstallTest, RefusesUnsafeEntriesBeforeWritingAnything)
{
    // The harmless first entry shows when the check happens: if names were checked one at a time
    // during extraction, first.txt would already be on disk when the second entry is refused.
    const std::vector<std::vector<ZipItem>> cases = {
        {{"first.txt", "1"}, {"../x", "escape"}},
        {{"first.txt", "1"}, {"sub/../../x", "escape"}},
        {{"first.txt", "1"}, {"..\\x", "escape"}},
        {{"first.txt", "1"}, {(m_dir / "abs.txt").string(), "absolute"}},
        {{"first.txt", "1"}, {"link", "/etc/passwd", true}},
    };
    int index = 0;
    for (const auto& items : cases) {
        SCOPED_TRACE(items[1].name);
        const fs::path zip = m_dir / ("bad" + std::to_string(index) + ".zip");
        // The target lies one level down, so that "../x" from out0/inner would land at out0/x, a
        // place inside the temporary folder where the test can look for it.
        const fs::path out = m_dir / ("out" + std::to_string(index++)) / "inner";
        WriteZip(zip, items);
        EXPECT_FALSE(kxExtractZipFile(W(zip), W(out)));
        EXPECT_FALSE(fs::exists(out / "first.txt"));
        EXPECT_FALSE(fs::exists(out.parent_path() / "x"));
        EXPECT_FALSE(fs::exists(m_dir / "abs.txt"));
        EXPECT_FALSE(fs::is_symlink(out / "link"));
    }
}

TEST_F(UpdateInstallTest, ReportsMissingTruncatedAndCorruptArchives)
{
    EXPECT_FALSE(kxExtractZipFile(W(m_dir / "missing.zip"), W(m_dir / "o1")));

    const fs::path zip = m_dir / "data.zip";
    const std::string payload(4000, 'p');
    WriteZip(zip, {{"payload.bin", payload}});
    const std::string bytes = ReadAll(zip);

    // Half the bytes end inside the 4000-byte payload. The central directory, which sits at the
    // end of a zip, is lost with the rest.
    WriteAll(m_dir / "truncated.zip", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(kxExtractZipFile(W(m_dir / "truncated.zip"), W(m_dir / "o2")));

    std::string damaged = bytes;
    // The payload can be found in the raw archive because it is stored uncompressed. Changing one
    // byte inside it keeps all sizes right and leaves the checksum as the one thing that no longer
    // matches.
    const size_t at = damaged.find(payload.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    damaged[at + 100] = 'q';
    WriteAll(m_dir / "crc.zip", damaged);
    EXPECT_FALSE(kxExtractZipFile(W(m_dir / "crc.zip"), W(m_dir / "o3")));
    EXPECT_TRUE(fs::is_empty(m_dir / "o3")) << "the damaged entry is removed";

    // A file the damaged entry would replace keeps its old contents.
    WriteAll(m_dir / "o3" / "payload.bin", "previous");
    EXPECT_FALSE(kxExtractZipFile(W(m_dir / "crc.zip"), W(m_dir / "o3")));
    EXPECT_EQ(ReadAll(m_dir / "o3" / "payload.bin"), "previous");
    // One entry in the folder means that no partly written or temporary file was left beside the
    // old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "o3"), fs::directory_iterator()), 1);
}

// Deflated zeros: an entry of n bytes that takes a thousandth of that in the archive.
void WriteZerosZip(const fs::path& path, const std::string& name, std::size_t n)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_COMPRESSION),
              ZIP_OK);
    // One block of 1 MiB is written again and again, so the full size is not held in memory. For n
    // of 2.5 MiB the steps are 1, 1 and 0.5 MiB.
    const std::string block(1 << 20, '\0');
    for (std::size_t left = n; left > 0;) {
        const std::size_t step = std::min(left, block.size());
        ASSERT_EQ(zipWriteInFileInZip(zf, block.data(), static_cast<unsigned>(step)), ZIP_OK);
        left -= step;
    }
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
}

// Sets the uncompressed size the local header and the central directory give every entry.
void ClaimSize(std::string& zip, std::uint32_t size)
{
    // Zip numbers are little-endian, lowest byte first: 1000 is 0x3E8 and is written as E8 03 00
    // 00.
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    // The size field is 22 bytes into a local header and 24 into a central one. The search goes by
    // signature alone, so the same four bytes inside entry data would be patched as well; use it
    // on archives whose data cannot contain them.
    for (std::size_t at = zip.find("PK\3\4"); at != std::string::npos; at = zip.find("PK\3\4", at + 4))
        put(at + 22);
    for (std::size_t at = zip.find("PK\1\2"); at != std::string::npos; at = zip.find("PK\1\2", at + 4))
        put(at + 24);
}

// An update whose archive is damaged past its first entries installs none of them: the
// program folder keeps every file as it was and gains none.
TEST_F(UpdateInstallTest, AnUpdateThatFailsPartWayLeavesTheProgramFolderAsItWas)
{
    const fs::path app = m_dir / "app";
    const fs::path temp = m_dir / "temp";
    fs::create_directories(app / "templates");
    fs::create_directories(temp);
    WriteAll(app / "Pellora", "the old program");
    const fs::path zip = temp / "update.zip";
    const std::string damagedPayload(4000, 'd');
    WriteZip(zip, {{"Pellora", "the new program"},
                   {"templates/", ""},
                   {"templates/new.mwt", "a new template"},
                   {"plugins/extra.so", "a new plug-in"},
                   {"last.bin", damagedPayload}});
    std::string bytes = ReadAll(zip);
    // The damage is in the last entry, so the four before it are intact and would already be in
    // the program folder if entries were written straight there.
    bytes[bytes.find(damagedPayload) + 100] = 'q';
    WriteAll(zip, bytes);

    KXUpdateVersion damaged = OneAction(zip, KXUpdateAction::TYPE_EXTRACT, "{app}/");
    EXPECT_FALSE(kxInstallUpdateVersion(damaged, W(app), W(temp)));

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(app))
        left.push_back(fs::relative(entry.path(), app).string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Pellora", "templates"}));
    EXPECT_EQ(ReadAll(app / "Pellora"), "the old program");

    // The same archive whole installs every entry.
    WriteZip(zip, {{"Pellora", "the new program"}, {"templates/new.mwt", "a new template"}});
    // The archive was rewritten, so a new update with a fresh digest is needed; the earlier one
    // holds the digest of the damaged file.
    KXUpdateVersion whole = OneAction(zip, KXUpdateAction::TYPE_EXTRACT, "{app}/");
    ASSERT_TRUE(kxInstallUpdateVersion(whole, W(app), W(temp)));
    EXPECT_EQ(ReadAll(app / "Pellora"), "the new program");
    EXPECT_EQ(ReadAll(app / "templates" / "new.mwt"), "a new template");
    // The two are the program and the templates folder; a leftover work folder would make it
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 2) << "no staging left";
}

TEST_F(UpdateInstallTest, RefusesEntriesPastTheSizeLimit)
{
    const std::size_t limit = kKXArchiveEntryLimit;
    const fs::path fits = m_dir / "fits.zip";
    // An entry of exactly the limit is accepted, and one byte more is refused below, which pins
    // the comparison at the boundary.
    WriteZerosZip(fits, "fits.bin", limit);
    ASSERT_TRUE(kxExtractZipFile(W(fits), W(m_dir / "o1")));
    EXPECT_EQ(fs::file_size(m_dir / "o1" / "fits.bin"), limit);

    // Said as it is: refused before anything is written.
    const fs::path bomb = m_dir / "bomb.zip";
    WriteZerosZip(bomb, "bomb.bin", limit + 1);
    // Shows that the archive itself is small, so the refusal must come from the inflated size and
    // not from the size of the file.
    EXPECT_LT(fs::file_size(bomb), limit / 100);
    EXPECT_FALSE(kxExtractZipFile(W(bomb), W(m_dir / "o2")));
    EXPECT_FALSE(fs::exists(m_dir / "o2" / "bomb.bin"));

    // Said smaller than it inflates: refused all the same, the part written removed.
    std::string bytes = ReadAll(bomb);
    // With 1000 bytes claimed in both headers, a check of the stated size passes, so the limit has
    // to be applied again while the data is being inflated.
    ClaimSize(bytes, 1000);
    WriteAll(m_dir / "liar.zip", bytes);
    EXPECT_FALSE(kxExtractZipFile(W(m_dir / "liar.zip"), W(m_dir / "o3")));
    EXPECT_TRUE(!fs::exists(m_dir / "o3") || fs::is_empty(m_dir / "o3"));
}

TEST_F(UpdateInstallTest, NeverWritesThroughLinksOrTakesOverlongNames)
{
    const fs::path outside = m_dir / "outside";
    const fs::path out = m_dir / "out";
    fs::create_directories(outside);
    fs::create_directories(out / "real");
    WriteAll(outside / "victim.txt", "untouched");
    // The links lead out of the target folder at its top level, one folder down and, for file.txt,
    // at the very place of an entry, so each case below meets a different one.
    fs::create_directory_symlink(outside, out / "linkdir");
    fs::create_directory_symlink(outside, out / "real" / "deeper");
    fs::create_symlink(outside / "victim.txt", out / "file.txt");

    struct Case
    {
        std::string name;
        bool extracts;
    };
    const std::vector<Case> cases = {
        {"linkdir/victim.txt", false},           // a link below the target as the first folder
        {"real/deeper/victim.txt", false},       // ... and further down
        {"linkdir/new/x.txt", false},            // ... on the way to a folder still to be made
        {std::string(5000, 'n'), false},         // past the longest name a path may have
        {std::string(4096, 'n'), false},         // exactly what the name buffer held before
        {"file.txt", true},                      // a link at the target is replaced, not followed
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.substr(0, 40));
        const fs::path zip = m_dir / ("hostile" + std::to_string(i) + ".zip");
        WriteZip(zip, {{cases[i].name, "attacker"}});
        // The fixture has silenced the log, so it is switched on for the capture. The inner block
        // ends the capture before logging goes off again.
        wxLog::EnableLogging(true);
        {
            kxtest::ScopedCapture capture;
            EXPECT_EQ(kxExtractZipFile(W(zip), W(out)), cases[i].extracts);
            // A name refused for its length is named as far as the message goes.
            if (cases[i].name.size() >= 4096) {
                // The message quotes the first 200 characters of the name followed by an ellipsis,
                // so a name of thousands of characters does not flood the log.
                EXPECT_TRUE(capture.log.Contains(
                    wxString::FromUTF8("holds an unsafe entry [" + std::string(200, 'n') + "\u2026]")));
            }
        }
        wxLog::EnableLogging(false);
        EXPECT_EQ(ReadAll(outside / "victim.txt"), "untouched");
        // The count also catches folders: making linkdir/new through the link would leave a second
        // entry here even if x.txt were refused afterwards.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    }
    // The link itself has become a regular file with the new contents, while the file it pointed
    // to was checked as unchanged in the loop.
    EXPECT_FALSE(fs::is_symlink(out / "file.txt"));
    EXPECT_EQ(ReadAll(out / "file.txt"), "attacker");
}

// Two entries for one place, however their names spell it, make the update refuse the
// package before anything is written: which of them would stay depends on their order alone.
TEST_F(UpdateInstallTest, AnUpdateWithTwoEntriesForOnePlaceIsRefusedWhole)
{
    const fs::path app = m_dir / "app";
    const fs::path temp = m_dir / "temp";
    fs::create_directories(app);
    fs::create_directories(temp);
    WriteAll(app / "Pellora", "the old program");
    // The pairs differ in spelling but name one place: a backslash for a slash, a leading "./", a
    // doubled slash. Two identical folder entries count as a repeat too.
    const std::vector<std::vector<ZipItem>> cases = {
        {{"Pellora", "one"}, {"Pellora", "two"}},
        {{"lib/a.so", "one"}, {"lib\\a.so", "two"}},
        {{"a.txt", "one"}, {"./a.txt", "two"}},
        {{"lib//a.so", "one"}, {"lib/a.so", "two"}},
        {{"lib/", ""}, {"lib/", ""}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i][1].name);
        const fs::path zip = temp / ("twice" + std::to_string(i) + ".zip");
        // The unrelated first.txt comes ahead of the pair, so it would turn up in the program
        // folder if extraction began before the whole list was compared.
        WriteZip(zip, {{"first.txt", "1"}, cases[i][0], cases[i][1]});
        wxLog::EnableLogging(true);
        {
            kxtest::ScopedCapture capture;
            KXUpdateVersion update = OneAction(zip, KXUpdateAction::TYPE_EXTRACT, "{app}/");
            EXPECT_FALSE(kxInstallUpdateVersion(update, W(app), W(temp)));
            // The message quotes the second entry of the pair in its own spelling, not the
            // normalized path or the first one.
            EXPECT_TRUE(capture.log.Contains(wxString::FromUTF8("holds the entry [" + cases[i][1].name +
                                                                "] more than once; nothing was extracted.")));
        }
        wxLog::EnableLogging(false);
        EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1) << "nothing written";
        EXPECT_EQ(ReadAll(app / "Pellora"), "the old program");
    }
}

TEST_F(UpdateInstallTest, RunsProgramsWithAnArgumentVector)
{
    EXPECT_FALSE(kxRunProcess(W(m_dir / "no-such-program"), "", true));
    EXPECT_TRUE(kxRunProcess("/bin/true", "", true));
    // Waiting makes the exit status count, so this fails, while the same program started without
    // waiting succeeds in the next line.
    EXPECT_FALSE(kxRunProcess("/bin/false", "", true));
    EXPECT_TRUE(kxRunProcess("/bin/false", "", false)); // not waited for: started is enough
    WriteAll(m_dir / "plain.txt", "not a program");
    // The file exists but was created without execute permission, a different failure from the
    // missing program above.
    EXPECT_FALSE(kxRunProcess(W(m_dir / "plain.txt"), "", true));

    // Quotes group, and shell syntax stays literal text.
    const fs::path spaced = m_dir / "with blank";
    // Both kinds of quotes are used, one around a path with a blank and one around a path with a
    // semicolon. Each must arrive as one argument, and a shell would have cut the second at the
    // semicolon if the quotes were lost.
    EXPECT_TRUE(kxRunProcess("/usr/bin/touch", "\"" + W(spaced) + "\" '" + W(m_dir / "x;y") + "'", true));
    EXPECT_TRUE(fs::exists(spaced));
    EXPECT_TRUE(fs::exists(m_dir / "x;y"));
    // Getting 7 back shows that "exit 7" reached the shell as one argument; split at the blank,
    // the shell would run a bare exit and return 0.
    EXPECT_EQ(kxStartProcess("/bin/sh", "-c 'exit 7'", -1), 7);
}

TEST_F(UpdateInstallTest, ChecksEveryPackageBeforeInstallingAny)
{
    const fs::path app = m_dir / "app";
    const fs::path temp = m_dir / "temp";
    fs::create_directories(app);
    fs::create_directories(temp);
    WriteAll(temp / "package-1.txt", "first");
    WriteAll(temp / "package-2.txt", "second");

    KXUpdateVersion version;
    for (int i = 1; i <= 2; ++i) {
        KXUpdatePackage package;
        package.localFile = W(temp / ("package-" + std::to_string(i) + ".txt"));
        package.downloaded = true;
        package.sha256 = kxFileDigest(package.localFile, "sha256");
        KXUpdateAction copy;
        copy.type = KXUpdateAction::TYPE_COPY;
        // The destination is a folder, so the copy keeps the name of the package file, as the last
        // checks show.
        copy.dest = "{app}/";
        package.actions.push_back(copy);
        version.packages.push_back(package);
    }
    version.packages[0].sha256 = version.packages[0].sha256.Upper(); // case does not matter

    // The second package changes after its digest was taken, while the first is still valid. An
    // empty program folder afterwards shows that the first was not copied before the second was
    // checked.
    WriteAll(temp / "package-2.txt", "tampered");
    EXPECT_FALSE(kxInstallUpdateVersion(version, W(app), W(temp)));
    EXPECT_TRUE(fs::is_empty(app));

    WriteAll(temp / "package-2.txt", "second");
    // The same update object works once the file has its old contents back, so the failed attempt
    // left nothing in it that blocks another try.
    ASSERT_TRUE(kxInstallUpdateVersion(version, W(app), W(temp)));
    EXPECT_EQ(ReadAll(app / "package-1.txt"), "first");
    EXPECT_EQ(ReadAll(app / "package-2.txt"), "second");
}

TEST_F(UpdateInstallTest, DigestRulesAndCopyTargets)
{
    const fs::path file = m_dir / "pkg.bin";
    // The digests below are the well-known md5 and sha256 values for these three bytes, so the
    // check does not rest on the program's own digest code.
    WriteAll(file, "abc");
    KXUpdatePackage package;
    package.localFile = W(file);
    wxString why;
    EXPECT_FALSE(kxVerifyUpdatePackage(package, &why)) << "no digest at all";
    EXPECT_FALSE(why.empty());
    package.md5 = "900150983cd24fb0d6963f7d28e17f72";
    EXPECT_FALSE(kxVerifyUpdatePackage(package)) << "a matching md5 alone proves nothing";
    package.sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(kxVerifyUpdatePackage(package));
    package.md5 = "00000000000000000000000000000000"; // the sha256 decides
    EXPECT_TRUE(kxVerifyUpdatePackage(package));
    package.sha256[0] = 'c';
    // One changed hex digit, b to c at the front, is enough to refuse the package.
    EXPECT_FALSE(kxVerifyUpdatePackage(package));

    const fs::path app = m_dir / "app";
    fs::create_directories(app);
    for (const char* dest : {"{app}/../outside.bin", "/tmp/../etc/pellora-test.bin"}) {
        SCOPED_TRACE(dest);
        // OneAction supplies a correct digest, so the refusal can be put down to the ".." in the
        // destination, after a placeholder as well as in an absolute path.
        KXUpdateVersion version = OneAction(file, KXUpdateAction::TYPE_COPY, dest);
        EXPECT_FALSE(kxInstallUpdateVersion(version, W(app), W(m_dir / "temp")));
    }
    EXPECT_FALSE(fs::exists(m_dir / "outside.bin"));

    wxString text = "{app}/a {app}/b {temp}";
    // The text is changed in place, and every occurrence of a placeholder is replaced, not just
    // the first.
    kxExpandUpdatePlaceholders(text, "/p", "/t");
    EXPECT_EQ(text, "/p/a /p/b /t");
}

} // namespace
