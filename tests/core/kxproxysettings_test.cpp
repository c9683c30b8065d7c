// The proxy file, the system's proxy from the desktop or the environment, and what Apply
// does to a real download handle. No secret store answers here (no session bus), so the
// password is kept in the owner-only file; the store itself is tested beside this.
#include "core/kxproxysettings.h"

#include "platform/curl/kxcurl.h"
#include "platform/json/jsonreader.h"
#include "tests/support/loopbackhttp.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kxtest::ScopedEnv;

namespace {

fs::perms Mode(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::mask;
}

const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                       "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};

class ProxySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kProxyVariables)
            m_env.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
    }
    void TearDown() override { ResetDesktop(); }

    static void ResetDesktop()
    {
        GSettings* settings = g_settings_new("org.gnome.system.proxy");
        g_settings_reset(settings, "mode");
        for (const char* child : {"http", "https"}) {
            GSettings* protocol = g_settings_get_child(settings, child);
            g_settings_reset(protocol, "host");
            g_settings_reset(protocol, "port");
            g_object_unref(protocol);
        }
        g_object_unref(settings);
    }

    fs::path File() const { return m_home.Path() / ".local" / "share" / "Pellora" / "Pellora.proxy"; }

    // The file as JSON; an invalid value when there is none.
    wxJSONValue Stored() const
    {
        wxJSONValue doc;
        if (fs::exists(File()))
            wxJSONReader(wxJSONREADER_STRICT).Parse(kxtest::ReadBytes(File()), &doc);
        return doc;
    }

    void SetDesktop(const char* mode, const char* protocol, const char* host, int port)
    {
        GSettings* settings = g_settings_new("org.gnome.system.proxy");
        g_settings_set_string(settings, "mode", mode);
        if (protocol) {
            GSettings* child = g_settings_get_child(settings, protocol);
            g_settings_set_string(child, "host", host);
            g_settings_set_int(child, "port", port);
            g_object_unref(child);
        }
        g_object_unref(settings);
    }

    // No session bus: the secret store cannot answer. Desktop settings in memory only.
    ScopedEnv m_bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    ScopedEnv m_display{"DISPLAY", std::nullopt};
    ScopedEnv m_gsettings{"GSETTINGS_BACKEND", "memory"};
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
    kxtest::TempHome m_home;
};

} // namespace

TEST_F(ProxySettingsTest, NoFileTakesTheSystemProxyAndWritesAnOwnerOnlyFile)
{
    ScopedEnv proxy("http_proxy", "http://alice:hunter2@proxy.example:3128/");
    {
        KXProxySettings settings;
        EXPECT_EQ(settings.GetProxyType(), 1);
        EXPECT_EQ(settings.GetProxyHost(), "proxy.example");
        EXPECT_EQ(settings.GetProxyPort(), 3128);
        EXPECT_EQ(settings.GetProxyUserName(), "");
        EXPECT_FALSE(fs::exists(File())) << "written when the object goes";
    }
    ASSERT_TRUE(fs::exists(File()));
    EXPECT_EQ(Mode(File()), fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = kxtest::ReadBytes(File());
    EXPECT_EQ(text,
              R"({"useproxy":true,"proxyhost":"proxy.example","proxyport":3128,"proxyusername":"",)"
              R"("proxypassword":"","proxytype":1})");
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

TEST_F(ProxySettingsTest, SystemProxyFromTheEnvironment)
{
    const struct
    {
        std::vector<std::pair<const char*, const char*>> env;
        bool useProxy;
        const char* host;
        int port;
    } cases[] = {
        {{{"http_proxy", "host:8080"}}, true, "host", 8080},
        {{{"http_proxy", "proxy.example"}}, true, "", -1},
        {{{"http_proxy", "http://p.example:abc/"}}, true, "p.example", -1},
        {{{"http_proxy", "http://p.example:/"}}, true, "p.example", -1},
        {{{"ALL_PROXY", "socks5://s.example:1080"}}, true, "socks5://s.example", 1080},
        {{{"http_proxy", "http://plain:1"}, {"HTTPS_PROXY", "HTTP://secure:2"}}, true, "secure", 2},
        {{{"HTTP_PROXY", "http://ignored:1"}}, false, "", -1},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, false, "", -1},
        {{}, false, "", -1},
    };
    for (const auto& tc : cases) {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : tc.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        std::string label;
        for (const auto& [name, value] : tc.env)
            label += std::string(name) + "=" + value + " ";
        fs::remove(File());
        {
            KXProxySettings settings;
            EXPECT_EQ(settings.GetProxyHost(), tc.host) << label;
            EXPECT_EQ(settings.GetProxyPort(), tc.port) << label;
        }
        const wxJSONValue stored = Stored();
        EXPECT_EQ(stored["useproxy"].AsBool(), tc.useProxy) << label;
        EXPECT_EQ(stored["proxytype"].AsInt(), 1) << label;
    }
}

TEST_F(ProxySettingsTest, DesktopProxyComesBeforeTheEnvironment)
{
    ScopedEnv proxy("http_proxy", "http://from-env:1111");
    const struct
    {
        const char* name;
        std::function<void()> configure;
        bool useProxy;
        const char* host;
        int port;
    } cases[] = {
        {"manual http", [&] { SetDesktop("manual", "http", "gw.example", 8080); }, true, "gw.example", 8080},
        {"manual https first",
         [&] {
             SetDesktop("manual", "http", "gw.example", 8080);
             SetDesktop("manual", "https", "sec.example", 8443);
         },
         true, "sec.example", 8443},
        {"manual without a host", [&] { SetDesktop("manual", nullptr, "", 0); }, false, "", -1},
        {"automatic", [&] { SetDesktop("auto", nullptr, "", 0); }, false, "", -1},
        {"none: the environment's", [&] { SetDesktop("none", "http", "gw.example", 8080); }, true, "from-env", 1111},
    };
    for (const auto& tc : cases) {
        ResetDesktop();
        tc.configure();
        fs::remove(File());
        {
            KXProxySettings settings;
            EXPECT_EQ(settings.GetProxyHost(), tc.host) << tc.name;
            EXPECT_EQ(settings.GetProxyPort(), tc.port) << tc.name;
        }
        EXPECT_EQ(Stored()["useproxy"].AsBool(), tc.useProxy) << tc.name;
    }
}

TEST_F(ProxySettingsTest, ApplyRoutesTheDownloadAsTheTypeSays)
{
    kxtest::LoopbackHttpServer origin("origin");
    kxtest::LoopbackHttpServer proxy("proxy");
    ASSERT_NE(origin.Port(), 0);
    ASSERT_NE(proxy.Port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(origin.Port()) + "/update.json";
    const std::string envProxy = "http://127.0.0.1:" + std::to_string(proxy.Port());

    const struct
    {
        const char* name;
        bool envProxySet;
        std::function<void(KXProxySettings&)> configure;
        const char* expected;
    } cases[] = {
        {"type 0 overrides the environment", true, [](KXProxySettings& s) { s.SetProxyType(0); }, "origin"},
        {"type 0 with a proxy still entered", true,
         [&](KXProxySettings& s) {
             s.SetProxyType(2);
             s.SetUseProxy(true);
             s.SetProxyHost("127.0.0.1");
             s.SetProxyPort(proxy.Port());
             s.SetProxyType(0);
         },
         "origin"},
        {"type 2", false,
         [&](KXProxySettings& s) {
             s.SetProxyType(2);
             s.SetProxyHost("127.0.0.1");
             s.SetProxyPort(proxy.Port());
         },
         "proxy"},
        {"type 1, the environment names the proxy", true, [](KXProxySettings&) {}, "proxy"},
        {"type 1, no system proxy", false, [](KXProxySettings&) {}, "origin"},
    };
    for (const auto& tc : cases) {
        std::optional<ScopedEnv> env;
        if (tc.envProxySet)
            env.emplace("http_proxy", envProxy);
        fs::remove(File());
        KXProxySettings settings;
        tc.configure(settings);
        KXCurlBase curl;
        settings.ApplyTo(&curl);
        EXPECT_EQ(kxtest::FetchBody(curl.GetCurlHandle(), url), tc.expected) << tc.name;
    }
    KXProxySettings settings;
    settings.ApplyTo(nullptr); // no download object: nothing to do
}

TEST_F(ProxySettingsTest, ManualSettingsSurviveAndTheFileStaysOwnerOnly)
{
    fs::create_directories(File().parent_path());
    {
        std::ofstream(File()) << R"({"proxytype":0})";
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                    | fs::perms::others_read);
    }
    {
        KXProxySettings settings;
        EXPECT_EQ(settings.GetProxyType(), 0);
        settings.SetProxyType(2);
        settings.SetUseProxy(true);
        settings.SetProxyHost("gw.example");
        settings.SetProxyPort(8080);
        settings.SetProxyUserName("alice");
        settings.SetProxyPassword("pa\"ss");
        EXPECT_TRUE(settings.Save());
        EXPECT_EQ(Mode(File()), fs::perms::owner_read | fs::perms::owner_write) << "a rewrite is owner-only";
    }
    KXProxySettings settings;
    EXPECT_EQ(settings.GetProxyType(), 2);
    EXPECT_EQ(settings.GetProxyHost(), "gw.example");
    EXPECT_EQ(settings.GetProxyPort(), 8080);
    EXPECT_EQ(settings.GetProxyUserName(), "alice");
    EXPECT_EQ(settings.GetProxyPassword(), "pa\"ss") << "no secret store: kept in the owner-only file";
}

TEST_F(ProxySettingsTest, UnreadableFileGivesEmptyValuesAndIsLeftAlone)
{
    fs::create_directories(File().parent_path());
    std::ofstream(File()).close();
    {
        KXProxySettings settings;
        EXPECT_FALSE(settings.Load());
        EXPECT_EQ(settings.GetProxyType(), 1) << "the default type";
        EXPECT_EQ(settings.GetProxyPort(), -1);
        EXPECT_TRUE(settings.Save());
    }
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(fs::file_size(File()), 0u);
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
