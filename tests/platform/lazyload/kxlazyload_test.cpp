#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gmodule.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/lazyload/kxlazyload.h"

// Stubs of this program (tests/platform/lazyload/*.syms); the library itself is not linked.
extern "C" {
double kxLazyTestEverything(long, long, long, long, long, long, long, double, double, double, double, double, double,
                            double, double, double);
long kxLazyTestCube(long);
double kxLazyTestSum(int, ...);
long kxLazyTestSquare(long);
long kxLazyTestAbsent(long);
long kxLazyTestNotInTheLibrary(long);
long kxLazyTestHalf(long);
long kxLazyTestTwice(long);
long kxLazyTestThrice(long);
}

namespace {

bool LibraryInProcess(const char* name = "libkxlazytest.so")
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

KXLazyGroup& Group(const char* name)
{
    KXLazyGroup* group = KXLazyGroup::Find(name);
    EXPECT_NE(group, nullptr) << name;
    return *group;
}

} // namespace

// One test, in this order: the library must still be out of the process at its start.
TEST(LazyLibraries, LoadOnTheFirstCallWithEveryArgumentOfThatCall)
{
    ASSERT_FALSE(LibraryInProcess()) << "nothing loads it before the first call";
    ASSERT_FALSE(Group("args").IsLoaded());

    // Registers and stack alike: 7 integers, 9 doubles, the last of each kind on the stack.
    double expected = 0;
    for (int i = 0; i < 7; ++i)
        expected += (100 + i) * (i + 1);
    for (int i = 0; i < 9; ++i)
        expected += (0.5 + i) * (i + 11);
    EXPECT_DOUBLE_EQ(kxLazyTestEverything(100, 101, 102, 103, 104, 105, 106, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5,
                                          8.5),
                     expected);
    EXPECT_TRUE(LibraryInProcess());
    EXPECT_TRUE(Group("args").IsLoaded());
    EXPECT_EQ(kxLazyTestCube(-3), -27) << "the group's other stubs are bound as well";

    // Another group over the same library binds on its own first call, a variadic one.
    EXPECT_FALSE(Group("varargs").IsLoaded());
    EXPECT_DOUBLE_EQ(kxLazyTestSum(4, 0.25, 1.0, 2.0, 4.0), 7.25);
    EXPECT_TRUE(Group("varargs").IsLoaded());

    // Data is looked up, never referred to; a library's data needs its group loaded.
    const auto* value = static_cast<const int*>(kxLazyData("args", "kxLazyTestValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 42);
    EXPECT_EQ(kxLazyData("args", "kxLazyTestNoSuchValue"), nullptr);
}

TEST(LazyLibraries, ThreadsCallingFirstAtOnceAllReachTheFunction)
{
    ASSERT_FALSE(Group("threads").IsLoaded());
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<long> results(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            results[size_t(i)] = kxLazyTestSquare(i + 2);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(results[size_t(i)], long(i + 2) * (i + 2)) << i;
}

TEST(LazyLibraries, AGroupThatCannotLoadSaysWhyAndItsCallsEndTheProgram)
{
    struct Case
    {
        const char* group;
        const char* reason;
        long (*call)(long);
        bool preloads;
    };
    for (const Case& c : {Case{"nolibrary", "libkxlazynosuchlibrary.so.7", kxLazyTestAbsent, false},
                          Case{"nosymbol", "kxLazyTestNotInTheLibrary", kxLazyTestNotInTheLibrary, true}}) {
        SCOPED_TRACE(c.group);
        std::string error;
        EXPECT_EQ(kxPreloadLazyLibraries(c.group, &error), c.preloads) << "its libraries are there or not";
        if (!c.preloads) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        error.clear();
        EXPECT_FALSE(kxLoadLazyLibraries(c.group, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(Group(c.group).IsLoaded());
        EXPECT_DEATH(c.call(1), c.reason);
    }
    EXPECT_TRUE(kxLoadLazyLibraries("a group this program does not bind lazily"))
        << "its libraries came with the program";
}

TEST(LazyLibraries, LoadingAheadOnAWorkerBindsNothingAndLeavesTheToolkitsLibrariesToTheFirstCall)
{
    ASSERT_FALSE(LibraryInProcess("libkxlazyahead.so"));
    ASSERT_FALSE(LibraryInProcess("libwx_kxlazyahead.so"));
    std::string error;
    bool loaded = false;
    std::thread([&] { loaded = kxPreloadLazyLibraries("ahead", &error); }).join();
    EXPECT_TRUE(loaded) << error;
    EXPECT_TRUE(LibraryInProcess("libkxlazyahead.so"));
    EXPECT_FALSE(LibraryInProcess("libwx_kxlazyahead.so")) << "a toolkit library loads with the group only";
    EXPECT_FALSE(Group("ahead").IsLoaded()) << "nothing is bound ahead of the first call";

    EXPECT_EQ(kxLazyTestTwice(21), 42);
    EXPECT_TRUE(Group("ahead").IsLoaded());
    EXPECT_TRUE(LibraryInProcess("libwx_kxlazyahead.so"));
    EXPECT_TRUE(kxPreloadLazyLibraries("ahead")) << "a loaded group has nothing left to load";
    EXPECT_TRUE(kxPreloadLazyLibraries("a group this program does not bind lazily"));
}

// The library's constructor asks GLib's module loader while the dynamic loader's lock is held;
// meanwhile this thread asks GLib's loader for a symbol, which takes GLib's lock and then the
// dynamic loader's. Run apart, so that a deadlock ends in the alarm instead of hanging the test.
TEST(LazyLibraries, LoadingAheadWhileAnotherThreadLooksUpModuleSymbolsEnds)
{
    ASSERT_FALSE(LibraryInProcess("libkxlazymodules.so"));
    EXPECT_EXIT(
        {
            alarm(20);
            GModule* program = g_module_open(nullptr, G_MODULE_BIND_LAZY);
            std::atomic<bool> done{false};
            std::thread ahead([&] {
                kxPreloadLazyLibraries("modules");
                done = true;
            });
            gpointer symbol = nullptr;
            while (!done)
                g_module_symbol(program, "kxLazyTestNoSuchSymbol", &symbol);
            ahead.join();
            if (kxLazyTestThrice(5) != 15)
                std::_Exit(4);
            std::_Exit(LibraryInProcess("libkxlazymodules.so") ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// A first call loads the library on this thread, whose constructor asks GLib's module loader
// after a while, the dynamic loader's lock held; meanwhile a worker starts loading ahead. The
// worker waits for the load instead of taking GLib's lock and then waiting on the loader's.
TEST(LazyLibraries, LoadingAheadWhileAFirstCallLoadsEnds)
{
    ASSERT_FALSE(LibraryInProcess("libkxlazymodules.so"));
    EXPECT_EXIT(
        {
            alarm(20);
            std::thread ahead([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                kxPreloadLazyLibraries("modules");
            });
            const long thrice = kxLazyTestThrice(5);
            ahead.join();
            std::_Exit(thrice == 15 ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

// A preload on a worker counts from the call that starts it, before the thread runs, through
// the work it does ahead with the group loaded, until it is over, when its `done` runs. Run
// apart: the group's library must not be in this process.
TEST(LazyLibraries, LoadingAheadInTheBackgroundIsSeenFromItsStartToItsEnd)
{
    ASSERT_FALSE(LibraryInProcess("libkxlazymodules.so"));
    EXPECT_EXIT(
        {
            alarm(20);
            std::atomic<bool> countedInDone{true};
            std::atomic<bool> countedAhead{false};
            std::atomic<bool> loadedAhead{false};
            std::thread ahead = kxPreloadLazyLibrariesInBackground(
                "modules", [&] { countedInDone = kxLazyLibrariesPreloading("modules"); },
                [&] {
                    countedAhead = kxLazyLibrariesPreloading("modules");
                    loadedAhead = LibraryInProcess("libkxlazymodules.so");
                });
            const bool countedAtOnce = kxLazyLibrariesPreloading("modules");
            ahead.join();
            if (!countedAtOnce)
                std::_Exit(3);
            if (!countedAhead || !loadedAhead)
                std::_Exit(7);
            if (countedInDone || kxLazyLibrariesPreloading("modules"))
                std::_Exit(4);
            if (kxLazyLibrariesPreloading("a group this program does not bind lazily"))
                std::_Exit(5);
            std::_Exit(LibraryInProcess("libkxlazymodules.so") ? 0 : 6);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LazyLibraries, LocatingLibrariesLoadsNone)
{
    struct Case
    {
        const char* group;
        bool present;
        const char* missing;
    };
    // Beside the program, in the loader's cache, nowhere.
    for (const Case& c : {Case{"hooked", true, ""}, Case{"cached", true, ""},
                          Case{"nolibrary", false, "libkxlazynosuchlibrary.so.7"}}) {
        SCOPED_TRACE(c.group);
        ASSERT_FALSE(Group(c.group).IsLoaded());
        std::string missing;
        EXPECT_EQ(kxLazyLibrariesPresent(c.group, &missing), c.present);
        EXPECT_EQ(missing, c.missing);
        EXPECT_FALSE(Group(c.group).IsLoaded());
    }
    EXPECT_TRUE(kxLazyLibrariesPresent("a group this program does not bind lazily"));
}

namespace {
int g_hookRuns = 0;
long g_hookSaw = 0;
} // namespace

TEST(LazyLibraries, TheLoadHookRunsOnceBeforeTheFirstCallGoesOnAndMayCallTheGroup)
{
    ASSERT_FALSE(Group("hooked").IsLoaded());
    ASSERT_TRUE(kxOnLazyLibrariesLoaded("hooked", [] {
        ++g_hookRuns;
        g_hookSaw = kxLazyTestHalf(10);
    }));
    EXPECT_EQ(g_hookRuns, 0) << "setting the hook loads nothing";
    EXPECT_EQ(kxLazyTestHalf(8), 4);
    EXPECT_EQ(g_hookRuns, 1);
    EXPECT_EQ(g_hookSaw, 5);
    EXPECT_EQ(kxLazyTestHalf(6), 3);
    EXPECT_EQ(g_hookRuns, 1);
    EXPECT_FALSE(kxOnLazyLibrariesLoaded("a group this program does not bind lazily", [] {}));
}
