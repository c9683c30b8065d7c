// The default handler of failed boost assertions, which every program without its own gets: a
// debug build stops at the failed check as the standard assertion does.
#include <gtest/gtest.h>

#include <boost/assert.hpp>

namespace {

#ifndef NDEBUG
TEST(BoostAssertDefault, AProgramWithoutAHandlerStopsAtAFailedCheck)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BOOST_ASSERT(1 > 2), "Assertion `1 > 2' failed\\.");
    EXPECT_DEATH(BOOST_ASSERT_MSG(1 > 2, "order"), "Assertion `1 > 2' failed: order");
}
#endif

} // namespace
