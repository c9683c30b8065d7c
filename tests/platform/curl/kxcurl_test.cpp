// Where a request made on the download object's handle really goes: two loopback servers
// stand for the origin and the proxy, and each answers with its own name.
#include "platform/curl/kxcurl.h"

#include "tests/support/loopbackhttp.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Both servers listen on the loopback address, and the body that comes back, "origin" or "proxy",
// tells which of them a request reached. The environment overrides are declared before the servers
// and last for the whole test, so no setting of the machine can change the route.
class CurlProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_origin.Port(), 0);
        ASSERT_NE(m_proxy.Port(), 0);
    }
    std::string OriginUrl() const { return "http://127.0.0.1:" + std::to_string(m_origin.Port()) + "/file"; }

    // A no_proxy list of the machine's must not hide the loopback proxy.
    kxtest::ScopedEnv m_noProxy{"no_proxy", std::nullopt};
    // libcurl looks at both spellings of this variable, so both are unset.
    kxtest::ScopedEnv m_noProxyUpper{"NO_PROXY", std::nullopt};
    kxtest::LoopbackHttpServer m_origin{"origin"};
    kxtest::LoopbackHttpServer m_proxy{"proxy"};
};

} // namespace

TEST_F(CurlProxyTest, ManualProxyCarriesTheRequestAndTheAccount)
{
    KXCurlBase curl;
    ASSERT_NE(curl.GetCurlHandle(), nullptr);
    curl.UseProxy(true);
    curl.SetProxyHost("127.0.0.1");
    curl.SetProxyPort(m_proxy.Port());
    curl.SetProxyUsername("user");
    // The colon in the password checks that it passes through whole: Basic credentials are split
    // at the first colon, so only the user name can't contain one.
    curl.SetProxyPassword("pa:ss");

    EXPECT_EQ(kxtest::FetchBody(curl.GetCurlHandle(), OriginUrl()), "proxy");
    EXPECT_TRUE(m_origin.Requests().empty());
    const auto requests = m_proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A client sends a proxy the full URL in the request line, where an origin would get just
    // "/file". Searching backwards from position 0 makes this a prefix test.
    EXPECT_EQ(requests[0].rfind("GET " + OriginUrl() + " HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("Proxy-Authorization: Basic dXNlcjpwYTpzcw=="), std::string::npos)
        << requests[0];
}

TEST_F(CurlProxyTest, UseProxyDecidesOverTheEnvironment)
{
    const std::string envProxy = "http://127.0.0.1:" + std::to_string(m_proxy.Port());
    // In lower case because libcurl ignores HTTP_PROXY in capitals. It stays set for the whole
    // table below.
    kxtest::ScopedEnv httpProxy("http_proxy", envProxy);
    // The port is part of the host text, so a case can name the proxy without calling
    // SetProxyPort.
    const std::string proxyInHost = "127.0.0.1:" + std::to_string(m_proxy.Port());

    const struct
    {
        const char* name;
        std::function<void(KXCurlBase&)> configure;
        const char* expected;
    } cases[] = {
        {"untouched: the environment's proxy", [](KXCurlBase&) {}, "proxy"},
        {"off", [](KXCurlBase& c) { c.UseProxy(false); }, "origin"},
        {"off, with a host set after",
         [&](KXCurlBase& c) {
             c.UseProxy(false);
             // Setting a host and port after switching off must not bring the proxy back.
             c.SetProxyHost(proxyInHost);
             c.SetProxyPort(m_proxy.Port());
         },
         "origin"},
        {"on again after off",
         [&](KXCurlBase& c) {
             c.UseProxy(false);
             c.SetProxyHost(proxyInHost);
             c.UseProxy(true);
         },
         "proxy"},
        {"on without a host: the environment's", [](KXCurlBase& c) { c.UseProxy(true); }, "proxy"},
        {"port outside the range: the host's own",
         [&](KXCurlBase& c) {
             c.UseProxy(true);
             c.SetProxyHost(proxyInHost);
             // A port that can't be valid is ignored, and the one written in the host text stays
             // in force.
             c.SetProxyPort(-1);
         },
         "proxy"},
    };
    for (const auto& tc : cases) {
        // A new object for each case, so no proxy setting carries over from the one before.
        KXCurlBase curl;
        tc.configure(curl);
        EXPECT_EQ(kxtest::FetchBody(curl.GetCurlHandle(), OriginUrl()), tc.expected) << tc.name;
    }
}
