// The main program's handler of failed boost assertions: a check failing inside boost comes to
// the log as one message-level record of the capture utilities, and the code after it runs.
#include <gtest/gtest.h>

#include <vector>

#include <boost/assert.hpp>
#include <boost/container/vector.hpp>
#include <wx/log.h>

namespace {

// The strings are copies, because the record's file and function are plain pointers that need not
// outlive the logging call.
struct Entry
{
    wxLogLevel level;
    wxString text;
    wxString file;
    int line;
    wxString method;
};

// DoLogRecord is overridden because it still receives the level and origin apart from the text.
// The base version is not called, so nothing is printed.
class RecordingLog : public wxLog
{
public:
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        entries.push_back({level, msg, info.filename, info.line, info.func});
    }
};

class CaptureBoostAssert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log target is a plain member that wxLog does not own, so TearDown must put the old
        // target back before the fixture is destroyed.
        m_old = wxLog::SetActiveTarget(&m_log);
        wxLog::SetLogLevel(wxLOG_Message);
    }
    void TearDown() override
    {
        wxLog::SetLogLevel(m_level);
        wxLog::SetActiveTarget(m_old);
    }

    RecordingLog m_log;

private:
    wxLog* m_old = nullptr;
    // Read while the fixture is constructed, before SetUp changes the level, so TearDown restores
    // the value from before the test.
    wxLogLevel m_level = wxLog::GetLogLevel();
};

TEST_F(CaptureBoostAssert, AFailedCheckInsideBoostIsLoggedAndTheCodeGoesOn)
{
    boost::container::vector<int> values;
    // The reserve provides a first slot to point at; without it there would be no storage behind
    // data().
    values.reserve(1);
    // front() of an empty vector checks that it holds something, then returns the first slot.
    int* const first = &values.front();
    EXPECT_EQ(first, values.data());

    ASSERT_EQ(m_log.entries.size(), 1u);
    const Entry& e = m_log.entries[0];
    EXPECT_EQ(e.level, wxLOG_Message);
    EXPECT_EQ(e.file, "kxcapture");
    // File and line name the handler's own origin; the place of the failed check travels in the
    // text.
    EXPECT_EQ(e.line, 60);
    EXPECT_EQ(e.method, "boost::assertion_failed");
    EXPECT_TRUE(e.text.StartsWith("Boost Assert: Exp: !this->empty(). Function: ")) << e.text;
    EXPECT_TRUE(e.text.Contains("front()")) << e.text;
    EXPECT_TRUE(e.text.Contains(". File: ")) << e.text;
    EXPECT_TRUE(e.text.Contains("boost/container/vector.hpp. Line: ")) << e.text;
}

TEST_F(CaptureBoostAssert, ACheckWithAMessageCarriesIt)
{
    // The macro must stay on the very next line, or the expected number no longer matches.
    const long line = __LINE__ + 1;
    BOOST_ASSERT_MSG(1 + 1 == 3, "arithmetic");
    ASSERT_EQ(m_log.entries.size(), 1u);
    const Entry& e = m_log.entries[0];
    EXPECT_EQ(e.level, wxLOG_Message);
    EXPECT_EQ(e.file, "kxcapture");
    EXPECT_EQ(e.method, "boost::assertion_failed_msg");
    EXPECT_TRUE(e.text.StartsWith("Boost Assert: Exp: 1 + 1 == 3. Msg: arithmetic. Function: ")) << e.text;
    EXPECT_TRUE(e.text.EndsWith(wxString::Format("kxcaptureassert_test.cpp. Line: %ld", line))) << e.text;
}

TEST_F(CaptureBoostAssert, NothingIsLoggedBelowTheMessageLevel)
{
    // Warning is more severe than message, so wxLog drops the record before it reaches the target.
    wxLog::SetLogLevel(wxLOG_Warning);
    BOOST_ASSERT(false);
    EXPECT_TRUE(m_log.entries.empty());
}

} // namespace
