#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(KXHook, ExecIsExportedAndIgnoresOtherCommands)
{
    void* lib = dlopen(KXHOOK_PATH, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    using ExecFunc = int (*)(const char*, bool);
    auto exec = reinterpret_cast<ExecFunc>(dlsym(lib, "Exec"));
    ASSERT_NE(exec, nullptr);
    EXPECT_EQ(exec("hook", true), 0); // the command is case-sensitive
    EXPECT_EQ(exec("OTHER", true), 0);
    EXPECT_EQ(exec("HOOK", false), 0);
    dlclose(lib);
}
