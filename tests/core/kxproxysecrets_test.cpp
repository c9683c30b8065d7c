// The proxy password in a real secret store: a private session bus with gnome-keyring on
// it, for this program alone.
#include "core/kxproxysettings.h"

#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <wx/app.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool NameHasOwner(const char* name)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

// HOME, the bus and the keyring live as long as the program: the process keeps its bus
// connection once made.
class SecretStoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(wxInitialize());
        wxAppConsole::GetInstance()->SetAppName("Pellora");
        m_home = std::make_unique<kxtest::TempHome>();
        s_home = m_home->Path();
        m_runtime.emplace("XDG_RUNTIME_DIR", m_home->Path().string());
        m_display.emplace("DISPLAY", std::nullopt);
        m_gsettings.emplace("GSETTINGS_BACKEND", "memory");
        const fs::path socket = m_home->Path() / "bus";
        m_bus.emplace(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                                               "--address=unix:path=" + socket.string()});
        ASSERT_TRUE(m_bus->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(socket); }, 10s)) << "no session bus";
        m_busAddress.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string());

        // The keyring reads the login password from its standard input and unlocks with it.
        const fs::path password = m_home->Path() / "keyring-password";
        std::ofstream(password) << "test";
        m_keyring.emplace(std::vector<std::string>{
            "/bin/sh", "-c",
            "exec gnome-keyring-daemon --foreground --unlock --components=secrets <'" + password.string()
                + "' >/dev/null"});
        ASSERT_TRUE(m_keyring->Started());
        ASSERT_TRUE(kxtest::WaitUntil([] { return NameHasOwner("org.freedesktop.secrets"); }, 20s))
            << "gnome-keyring did not take the secret service name";
    }
    void TearDown() override
    {
        m_keyring.reset();
        m_bus.reset();
        wxUninitialize();
    }

    static fs::path File() { return s_home / ".local" / "share" / "Pellora" / "Pellora.proxy"; }

private:
    static inline fs::path s_home;
    std::unique_ptr<kxtest::TempHome> m_home;
    std::optional<kxtest::ScopedEnv> m_runtime;
    std::optional<kxtest::ScopedEnv> m_display;
    std::optional<kxtest::ScopedEnv> m_gsettings;
    std::optional<kxtest::ScopedEnv> m_busAddress;
    std::optional<kxtest::ChildProcess> m_bus;
    std::optional<kxtest::ChildProcess> m_keyring;
};

[[maybe_unused]] ::testing::Environment* const g_store =
    ::testing::AddGlobalTestEnvironment(new SecretStoreEnvironment);

fs::path File()
{
    return SecretStoreEnvironment::File();
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

TEST(ProxySecretStore, PasswordIsKeptInTheStoreNotInTheFile)
{
    fs::remove(File());
    {
        KXProxySettings settings;
        settings.SetProxyType(2);
        settings.SetUseProxy(true);
        settings.SetProxyHost("gw.example");
        settings.SetProxyPort(8080);
        settings.SetProxyUserName("alice");
        settings.SetProxyPassword("correct horse");
    }
    std::string text = kxtest::ReadBytes(File());
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::mask, kOwnerOnly);
    EXPECT_NE(text.find("\"alice\""), std::string::npos) << text;
    EXPECT_EQ(text.find("correct horse"), std::string::npos) << text;
    EXPECT_EQ(text.find("proxypassword"), std::string::npos) << text;
    {
        KXProxySettings settings;
        EXPECT_EQ(settings.GetProxyUserName(), "alice");
        EXPECT_EQ(settings.GetProxyPassword(), "correct horse");
        settings.SetProxyPassword("");
    }
    // An empty password is written as such and clears the store: a file without the key
    // then finds nothing there.
    text = kxtest::ReadBytes(File());
    EXPECT_NE(text.find("\"proxypassword\":\"\""), std::string::npos) << text;
    std::ofstream(File()) << R"({"proxytype":2,"proxyusername":"alice"})";
    KXProxySettings settings;
    EXPECT_EQ(settings.GetProxyPassword(), "");
}

TEST(ProxySecretStore, ClearPasswordOfAnOlderFileMovesToTheStore)
{
    fs::create_directories(File().parent_path());
    fs::remove(File());
    std::ofstream(File()) << R"({"proxytype":2,"proxyhost":"gw","proxypassword":"old secret"})";
    fs::permissions(File(), kOwnerOnly | fs::perms::group_read | fs::perms::others_read);
    {
        KXProxySettings settings;
        EXPECT_EQ(settings.GetProxyPassword(), "old secret");
    }
    EXPECT_EQ(kxtest::ReadBytes(File()).find("old secret"), std::string::npos);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::mask, kOwnerOnly);
    KXProxySettings settings;
    EXPECT_EQ(settings.GetProxyPassword(), "old secret");
}
