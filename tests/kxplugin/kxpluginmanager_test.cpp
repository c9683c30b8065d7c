#include "kxplugin/kxpluginmanager.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
std::vector<std::string> g_events;
}

extern "C" __attribute__((visibility("default"))) void kxtest_plugin_event(const char* what)
{
    g_events.emplace_back(what);
}

namespace {

size_t Count(const std::string& prefix)
{
    return static_cast<size_t>(std::count_if(g_events.begin(), g_events.end(),
                                             [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

class PluginManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
    void TearDown() override { KXSingleton<KXPluginManager>::DestroyInstance(); }

    void Place(const std::string& kind, const fs::path& relative)
    {
        fs::create_directories((m_dir.Path() / relative).parent_path());
        fs::copy_file(fs::path(TESTPLUGIN_DIR) / ("testplugin_" + kind + ".so"), m_dir.Path() / relative);
    }

    kxtest::TempDir m_dir;
};

} // namespace

TEST_F(PluginManagerTest, FindsNestedPluginsAndDropsTheRest)
{
    Place("accept", "a/b/deep.so");
    Place("refuse", "refuse.so");
    Place("nofactory", "nofactory.so");

    KXPluginManager* manager = KXSingleton<KXPluginManager>::Get();
    manager->SetPluginPath(wxString::FromUTF8(m_dir.Path().string()));
    EXPECT_TRUE(manager->Initialize());
    EXPECT_EQ(manager->GetPluginCount(), 1u);

    const std::string deep = "onload:" + (m_dir.Path() / "a" / "b").string();
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), deep), g_events.end());
    EXPECT_EQ(Count("library-load"), 3u);
    // The refused plug-in is unloaded with OnUnload; the factory-less library is unloaded too.
    EXPECT_EQ(Count("onunload"), 1u);
    EXPECT_EQ(Count("library-unload"), 2u);

    EXPECT_TRUE(manager->Initialize()); // second call loads nothing
    EXPECT_EQ(manager->GetPluginCount(), 1u);

    KXSingleton<KXPluginManager>::DestroyInstance();
    EXPECT_EQ(Count("onunload"), 2u);
    EXPECT_EQ(Count("deleted"), 2u);
    EXPECT_EQ(Count("library-unload"), 3u);
}

TEST_F(PluginManagerTest, LoadsOnlyPluginsNobodyElseCouldHavePlantedHiddenOrNot)
{
    Place("accept", "trusted.so");
    Place("accept", ".hidden.so");
    Place("accept", ".hidden/inside.so");
    Place("accept", "writable/by-others.so");
    fs::permissions(m_dir.Path() / "writable" / "by-others.so", fs::perms::others_write, fs::perm_options::add);
    kxtest::TempDir outside;
    fs::copy_file(fs::path(TESTPLUGIN_DIR) / "testplugin_accept.so", outside.Path() / "elsewhere.so");
    fs::create_symlink(outside.Path() / "elsewhere.so", m_dir.Path() / "link-out.so");
    fs::create_directory_symlink(outside.Path(), m_dir.Path() / "linked-folder");
    // Loading a pipe would block the start for good.
    ASSERT_EQ(::mkfifo((m_dir.Path() / "pipe.so").c_str(), 0600), 0);

    KXPluginManager* manager = KXSingleton<KXPluginManager>::Get();
    manager->SetPluginPath(wxString::FromUTF8(m_dir.Path().string()));
    manager->Initialize();
    // Hidden files and folders are searched like the others.
    EXPECT_EQ(manager->GetPluginCount(), 3u);
    EXPECT_EQ(Count("library-load"), 3u);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "onload:" + m_dir.Path().string()), 2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "onload:" + (m_dir.Path() / ".hidden").string()), 1);
}

TEST_F(PluginManagerTest, ShutdownThenDeleteUnloadsOnce)
{
    Place("accept", "one.so");
    KXPluginManager* manager = KXSingleton<KXPluginManager>::Get();
    manager->SetPluginPath(wxString::FromUTF8(m_dir.Path().string()));
    manager->Initialize();
    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(manager->GetPluginCount(), 0u);
    KXSingleton<KXPluginManager>::DestroyInstance();
    EXPECT_EQ(Count("onunload"), 1u);
}

TEST_F(PluginManagerTest, MissingFolderLoadsNothing)
{
    KXPluginManager* manager = KXSingleton<KXPluginManager>::Get();
    manager->SetPluginPath(wxString::FromUTF8((m_dir.Path() / "absent").string()));
    EXPECT_TRUE(manager->Initialize());
    EXPECT_EQ(manager->GetPluginCount(), 0u);
}
