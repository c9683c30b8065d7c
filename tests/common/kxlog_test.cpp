#include "common/kxlog.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kBOM = "\xEF\xBB\xBF";

// Log state is global: every test starts from known settings and leaves none behind.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_level = wxLog::GetLogLevel();
        m_timestamp = wxLog::GetTimestamp();
        m_verbose = wxLog::GetVerbose();
        wxLog::SetLogLevel(wxLOG_Message);
        wxLog::SetTimestamp(wxString());
    }
    void TearDown() override
    {
        wxLog::SetLogLevel(m_level);
        wxLog::SetTimestamp(m_timestamp);
        wxLog::SetVerbose(m_verbose);
    }

    // Deleting the chain makes the target before it active again (and leaves it alive).
    static void EndChain(CMWLog* chain)
    {
        delete chain;
    }

    kxtest::TempDir m_dir;
    kxtest::ScopedCapture m_screen;

private:
    wxLogLevel m_level = 0;
    wxString m_timestamp;
    bool m_verbose = false;
};

} // namespace

TEST_F(LogTest, FileGetsMarkOnceAndEveryRecordIsOnDiskAtOnce)
{
    // A new file starts with the mark; each record is on disk when its call returns.
    const fs::path path = m_dir / "Pellora.log";
    auto* chain = new CMWLog(new KXFileLogger(path.string()), 2);
    wxLogMessage("first");
    EXPECT_EQ(kxtest::ReadBytes(path), kBOM + "first\n");
    wxLogMessage("two\nlines");
    EXPECT_EQ(kxtest::ReadBytes(path), kBOM + "first\ntwo\nlines\n");
    EndChain(chain);

    // Reopened: appended, no second mark.
    chain = new CMWLog(new KXFileLogger(path.string()), 2);
    wxLogWarning("again");
    EndChain(chain);
    EXPECT_EQ(kxtest::ReadBytes(path), kBOM + "first\ntwo\nlines\nWarning: again\n");
}

TEST_F(LogTest, RoutesByUILevel)
{
    const fs::path path = m_dir / "route.log";
    const struct
    {
        unsigned long uiLevel;
        int onScreen; // of: error, warning, message
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uiLevel);
        m_screen.log.records.clear();
        auto* chain = new CMWLog(new KXFileLogger(path.string()), 2);
        chain->SetUILevel(c.uiLevel);
        wxLogError("e%lu", c.uiLevel);
        wxLogWarning("w%lu", c.uiLevel);
        wxLogMessage("m%lu", c.uiLevel);
        EndChain(chain);
        EXPECT_EQ(static_cast<int>(m_screen.log.records.size()), c.onScreen);
        const std::string text = kxtest::ReadBytes(path);
        for (const char* what : {"e", "w", "m"})
            EXPECT_NE(text.find(what + std::to_string(c.uiLevel) + "\n"), std::string::npos) << what;
    }
}

TEST_F(LogTest, DebugRecordsAndNullLoggerAndUnwritableFile)
{
    const fs::path path = m_dir / "debug.log";
    wxLog::SetLogLevel(wxLOG_Max);
    auto* chain = new CMWLog(new KXFileLogger(path.string()), 2);
    wxLogGeneric(wxLOG_Debug, "debug record");
    wxLogGeneric(wxLOG_Trace, "trace record");
    wxLogMessage("kept");
    EndChain(chain);
    EXPECT_EQ(kxtest::ReadBytes(path), kBOM + "kept\n");

    chain = new CMWLog(nullptr, 2);
    wxLogError("screen only");
    EndChain(chain);
    EXPECT_TRUE(m_screen.log.Contains("screen only"));

    // A folder that does not exist: the open failure is reported where the records went
    // before, the program goes on, and errors still reach the screen.
    m_screen.log.records.clear();
    auto* logger = new KXFileLogger((m_dir / "no" / "such.log").string());
    EXPECT_FALSE(logger->IsOpened());
    EXPECT_TRUE(m_screen.log.Contains("Can't open file"));
    chain = new CMWLog(logger, 2);
    wxLogError("still shown");
    wxLogMessage("dropped");
    EndChain(chain);
    EXPECT_TRUE(m_screen.log.Contains("still shown"));
    EXPECT_FALSE(m_screen.log.Contains("dropped"));
}

TEST_F(LogTest, FailingWriteIsReportedOnceWithoutFeedingItself)
{
    // Every flush to /dev/full fails; the file class logs that, the record comes back
    // to the file logger through the chain and must be dropped, not written again.
    auto* chain = new CMWLog(new KXFileLogger("/dev/full"), 2);
    wxLogMessage("lost");
    EndChain(chain);
    int flushErrors = 0;
    for (const auto& r : m_screen.log.records)
        flushErrors += r.msg.Contains("Failed to flush") ? 1 : 0;
    EXPECT_EQ(flushErrors, 1);
}

TEST_F(LogTest, StartUpCutsOversizedFileAndWritesSeparatorAndBanner)
{
    const fs::path path = m_dir / "Pellora.log";
    // Exactly at the limit the file is kept; one byte more and it starts afresh.
    for (const std::uintmax_t size : {std::uintmax_t(kxLOG_FILE_MAX_SIZE), std::uintmax_t(kxLOG_FILE_MAX_SIZE + 1)}) {
        SCOPED_TRACE(size);
        { std::ofstream(path, std::ios::binary) << std::string(size, 'x'); }
        CMWLog* chain = kxStartFileLog(path.string(), 2, wxLOG_Message, false, m_dir.Path().string());
        EXPECT_EQ(wxLog::GetActiveTarget(), chain);
        EXPECT_EQ(chain->GetUILevel(), 2u);
        EndChain(chain);
        const std::string text = kxtest::ReadBytes(path);
        if (size == kxLOG_FILE_MAX_SIZE)
            EXPECT_EQ(text.substr(0, 4), "xxxx");
        else
            EXPECT_EQ(text.substr(0, 3), kBOM);
        const std::string tail = text.substr(size == kxLOG_FILE_MAX_SIZE ? size : 3);
        EXPECT_TRUE(std::regex_search(tail, std::regex(
            "^\n================================\n"
            "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}: Pellora 4\\.1\\.0 \\(Release Build: 2014\\.05\\.12\\) started\n"
            "OS: .+\\. Version: \\d+\\.\\d+ - .+\n"
            "CPU Count: \\d+\\. Memory: [\\d,]+ MB\\. Available: [\\d,]+ MB\\. Memory Load: \\d+%\n"
            "Disk Space: [\\d,]+ MB \\(Free: [\\d,]+ MB\\)\n$"))) << tail;
    }
    EXPECT_EQ(wxLog::GetTimestamp(), "%Y-%m-%d %H:%M:%S");

    // Below the message level neither the separator nor the banner is written.
    fs::remove(path);
    CMWLog* chain = kxStartFileLog(path.string(), 1, wxLOG_Warning, true, m_dir.Path().string());
    EXPECT_TRUE(wxLog::GetVerbose());
    EXPECT_EQ(wxLog::GetLogLevel(), wxLOG_Warning);
    EXPECT_EQ(chain->GetUILevel(), 1u);
    EndChain(chain);
    EXPECT_EQ(kxtest::ReadBytes(path), kBOM);
}
