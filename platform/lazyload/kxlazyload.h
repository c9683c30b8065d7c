// Libraries that only some features need, bound on first use. A program built with
// pellora_lazy_libraries() links a stub for every function it calls in such a library; the
// first call of any function of a group loads the group's libraries (and what they need)
// and binds every stub of the group, so the program starts without them.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class KXLazyGroup
{
public:
    // slots: one jump target per symbol, filled when the group loads.
    KXLazyGroup(const char* name, const char* const* libraries, std::size_t libraryCount,
                const char* const* symbols, std::size_t symbolCount, void** slots);
    KXLazyGroup(const KXLazyGroup&) = delete;
    KXLazyGroup& operator=(const KXLazyGroup&) = delete;

    // The function a stub stands for, the group loaded first. A library or a function that is
    // not there ends the program with the reason, as the loader would have at start.
    void* Resolve(std::size_t index);
    // Loads the group now; false with the reason in `error` when it cannot.
    bool Load(std::string* error = nullptr);
    // Loads the group's libraries but the toolkit's, binding nothing: see
    // kxPreloadLazyLibraries.
    bool Preload(std::string* error = nullptr);
    bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    // From kxPreloadLazyLibrariesInBackground until that preload is over.
    bool IsPreloading() const { return m_backgroundPreloads.load(std::memory_order_acquire) > 0; }
    // Whether the loader would find every library of the group, without loading any; false
    // with the first one missing in `missing`.
    bool Locate(std::string* missing = nullptr) const;
    // Runs once, right after the group has loaded and before the call that loaded it goes on
    // (the hook may call the group's functions). Set before the group can load.
    void SetLoadHook(void (*hook)()) { m_hook = hook; }
    const char* GetName() const { return m_name; }

    // The group of that name in this program, or null (a program built without stubs).
    static KXLazyGroup* Find(const std::string& name);

private:
    friend std::thread kxPreloadLazyLibrariesInBackground(const std::string& group, std::function<void()> done,
                                                          std::function<void()> ahead);

    void LoadOnce();

    const char* m_name;
    const char* const* m_libraries;
    std::size_t m_libraryCount;
    const char* const* m_symbols;
    std::size_t m_symbolCount;
    void** m_slots;
    std::once_flag m_once;
    std::once_flag m_hookOnce;
    // Held while libraries of the group are opened: a load waits for a preload under way, so
    // that no constructor the preload runs meets a loader lock the load already holds.
    std::mutex m_opening;
    void (*m_hook)() = nullptr;
    std::atomic<bool> m_loaded{false};
    std::atomic<int> m_backgroundPreloads{0};
    std::string m_error;
};

// Loads the named group if this program binds it on first use; true when its functions can
// be called (also in a program linked with the libraries themselves).
bool kxLoadLazyLibraries(const std::string& group, std::string* error = nullptr);

// Loads the named group's libraries ahead of its first call, binding none of its functions,
// for a worker thread: the loader's relocating them, a tenth of a second and more for the
// web view's, is then done off the thread that calls them. The toolkit's own libraries are left
// to the first call (they register their classes, as they load, in tables the GUI thread
// reads without a lock). True when they loaded, and for a group this program does not bind
// on first use; false with the reason in `error`, the first call then ending the program as
// ever.
bool kxPreloadLazyLibraries(const std::string& group, std::string* error = nullptr);

// kxPreloadLazyLibraries on a thread of its own, which the caller joins; `ahead` runs on it
// next, still counted as the preload (more loading that the group's first call would do),
// and `done` once the preload is over. Meanwhile GLib's module lock is held for as long as the loader
// relocates, and GTK takes that lock for every widget it builds from a template (combo
// boxes among them): from this call on, kxLazyLibrariesPreloading tells the GUI thread to
// leave such work for later instead of waiting there.
std::thread kxPreloadLazyLibrariesInBackground(const std::string& group, std::function<void()> done,
                                               std::function<void()> ahead = {});
bool kxLazyLibrariesPreloading(const std::string& group);

// Whether the named group's libraries are there to load (true in a program linked with them).
bool kxLazyLibrariesPresent(const std::string& group, std::string* missing = nullptr);

// Has `hook` run once the named group loads on first use; false, with nothing set, in a
// program linked with the group's libraries (they are there from the start).
bool kxOnLazyLibrariesLoaded(const std::string& group, void (*hook)());

// A data object of a library: a program binding the library on first use must not refer to
// its data (the loader would need the library at start), so it looks it up here, the group
// loaded first. Null when the library has no such object.
void* kxLazyData(const std::string& group, const char* name);
