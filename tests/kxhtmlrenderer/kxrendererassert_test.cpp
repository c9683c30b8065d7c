// The renderer's handler of failed boost assertions: one message-level record, and the code
// after the failed check runs.
#include <gtest/gtest.h>

#include <boost/assert.hpp>
#include <boost/container/vector.hpp>

#include "tests/support/wxtestenv.h"

namespace {

class RendererBoostAssert : public ::testing::Test
{
protected:
    void SetUp() override { wxLog::SetLogLevel(wxLOG_Message); }
    void TearDown() override { wxLog::SetLogLevel(m_level); }

    kxtest::ScopedCapture m_capture;

private:
    wxLogLevel m_level = wxLog::GetLogLevel();
};

TEST_F(RendererBoostAssert, AFailedCheckInsideBoostIsLoggedAndTheCodeGoesOn)
{
    boost::container::vector<int> values;
    values.reserve(1);
    // front() of an empty vector checks that it holds something, then returns the first slot.
    int* const first = &values.front();
    EXPECT_EQ(first, values.data());

    const auto& records = m_capture.log.records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, wxLOG_Message);
    EXPECT_TRUE(records[0].msg.StartsWith("Boost Assert: Exp: !this->empty(). Function: ")) << records[0].msg;
    EXPECT_TRUE(records[0].msg.Contains("boost/container/vector.hpp. Line: ")) << records[0].msg;
}

TEST_F(RendererBoostAssert, ACheckWithAMessageCarriesIt)
{
    BOOST_ASSERT_MSG(false, "queue");
    const auto& records = m_capture.log.records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, wxLOG_Message);
    EXPECT_TRUE(records[0].msg.StartsWith("Boost Assert: Exp: false. Msg: queue. Function: ")) << records[0].msg;
}

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

} // namespace
