#include "platform/lazyload/kxlazyload.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <gmodule.h>

namespace {

std::vector<KXLazyGroup*>& Groups()
{
    // Filled by the groups' static constructors, before main.
    static std::vector<KXLazyGroup*> groups;
    return groups;
}

// The program's run path names its own folder, but dlopen searches the run path of its
// caller, which is not the program when a sanitizer wraps dlopen.
std::string BesideProgram(const char* name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(name) : (program.parent_path() / name).string();
}

// The library names the loader's cache knows (/etc/ld.so.cache, the format of current C
// libraries: a header, 24-byte entries, then the strings their offsets point into).
bool InLoaderCache(const std::string& soname)
{
    static const std::string cache = [] {
        std::ifstream in("/etc/ld.so.cache", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    static constexpr char kMagic[] = "glibc-ld.so.cache1.1";
    constexpr std::size_t kHeader = 48, kEntry = 24;
    const std::size_t start = cache.find(kMagic);
    if (start == std::string::npos || cache.size() < start + kHeader)
        return false;
    std::uint32_t count = 0;
    std::memcpy(&count, cache.data() + start + 20, sizeof count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = start + kHeader + i * kEntry;
        if (entry + kEntry > cache.size())
            break;
        std::uint32_t key = 0;
        std::memcpy(&key, cache.data() + entry + 4, sizeof key);
        if (start + key < cache.size() && std::strcmp(cache.c_str() + start + key, soname.c_str()) == 0)
            return true;
    }
    return false;
}

// By name as the loader finds it, then beside the program. Global, so that what the
// libraries load later (their own plug-ins) finds them as it would had they come with the
// program.
void* Open(const char* library, std::string& error)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
    if (!handle && !std::strchr(library, '/'))
        handle = dlopen(BesideProgram(library).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + library + ": " + (reason ? reason : "unknown error");
    }
    return handle;
}

// Through GLib's module loader, which takes a lock of its own before the dynamic loader's, as
// every one of its calls does: a library's constructor that calls it (libsoup's does) runs
// under the dynamic loader's lock, and a plain dlopen off the GUI thread would then wait on a
// GUI thread that holds GLib's lock and waits on the dynamic loader's.
bool OpenAsModule(const char* library, std::string& error)
{
    GModule* module = g_module_open(library, GModuleFlags(0));
    if (!module && !std::strchr(library, '/'))
        module = g_module_open(BesideProgram(library).c_str(), GModuleFlags(0));
    if (!module) {
        const char* reason = g_module_error();
        error = std::string("cannot load ") + library + ": " + (reason ? reason : "unknown error");
    }
    return module != nullptr;
}

bool IsToolkitLibrary(const char* library)
{
    const char* slash = std::strrchr(library, '/');
    return std::strncmp(slash ? slash + 1 : library, "libwx_", 6) == 0;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

KXLazyGroup::KXLazyGroup(const char* name, const char* const* libraries, std::size_t libraryCount,
                         const char* const* symbols, std::size_t symbolCount, void** slots)
    : m_name(name), m_libraries(libraries), m_libraryCount(libraryCount), m_symbols(symbols),
      m_symbolCount(symbolCount), m_slots(slots)
{
    Groups().push_back(this);
}

KXLazyGroup* KXLazyGroup::Find(const std::string& name)
{
    for (KXLazyGroup* group : Groups())
        if (name == group->m_name)
            return group;
    return nullptr;
}

void KXLazyGroup::LoadOnce()
{
    std::vector<void*> handles;
    {
        const std::lock_guard opening(m_opening);
        for (std::size_t i = 0; i < m_libraryCount; ++i) {
            void* handle = Open(m_libraries[i], m_error);
            if (!handle)
                return;
            handles.push_back(handle);
        }
    }
    std::vector<void*> targets(m_symbolCount, nullptr);
    for (std::size_t i = 0; i < m_symbolCount; ++i) {
        for (void* handle : handles)
            if ((targets[i] = dlsym(handle, m_symbols[i])))
                break;
        if (!targets[i]) {
            m_error = std::string("symbol ") + m_symbols[i] + " not found in the " + m_name + " libraries";
            return;
        }
    }
    // The stubs read their slots without a lock: each slot changes once, in one store.
    for (std::size_t i = 0; i < m_symbolCount; ++i)
        __atomic_store_n(&m_slots[i], targets[i], __ATOMIC_RELEASE);
    m_loaded.store(true, std::memory_order_release);
}

bool KXLazyGroup::Locate(std::string* missing) const
{
    for (std::size_t i = 0; i < m_libraryCount; ++i) {
        const std::string name = m_libraries[i];
        bool found = name.find('/') != std::string::npos ? Exists(name) : Exists(BesideProgram(name.c_str()));
        if (const char* paths = std::getenv("LD_LIBRARY_PATH"); paths && !found) {
            std::stringstream list(paths);
            for (std::string dir; !found && std::getline(list, dir, ':');)
                found = !dir.empty() && Exists(dir + "/" + name);
        }
        if (!found && !InLoaderCache(name)) {
            if (missing)
                *missing = name;
            return false;
        }
    }
    return true;
}

bool KXLazyGroup::Load(std::string* error)
{
    std::call_once(m_once, [this] { LoadOnce(); });
    if (m_error.empty()) {
        if (m_hook)
            std::call_once(m_hookOnce, m_hook);
        return true;
    }
    if (error)
        *error = m_error;
    return false;
}

bool KXLazyGroup::Preload(std::string* error)
{
    if (IsLoaded())
        return true;
    std::string reason;
    const std::lock_guard opening(m_opening);
    for (std::size_t i = 0; i < m_libraryCount; ++i) {
        if (IsToolkitLibrary(m_libraries[i]))
            continue;
        // Kept open: the group's load finds them there, and they stay as long as it would.
        if (!OpenAsModule(m_libraries[i], reason)) {
            if (error)
                *error = reason;
            return false;
        }
    }
    return true;
}

void* KXLazyGroup::Resolve(std::size_t index)
{
    std::string error;
    if (!Load(&error)) {
        // The stub's caller has no way to go on without the function.
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return __atomic_load_n(&m_slots[index], __ATOMIC_ACQUIRE);
}

bool kxLoadLazyLibraries(const std::string& group, std::string* error)
{
    KXLazyGroup* found = KXLazyGroup::Find(group);
    return !found || found->Load(error);
}

bool kxPreloadLazyLibraries(const std::string& group, std::string* error)
{
    KXLazyGroup* found = KXLazyGroup::Find(group);
    return !found || found->Preload(error);
}

std::thread kxPreloadLazyLibrariesInBackground(const std::string& group, std::function<void()> done,
                                               std::function<void()> ahead)
{
    KXLazyGroup* found = KXLazyGroup::Find(group);
    // Counted before the thread starts, so that the caller's next look already sees it.
    if (found)
        found->m_backgroundPreloads.fetch_add(1, std::memory_order_acq_rel);
    return std::thread([found, done = std::move(done), ahead = std::move(ahead)] {
        if (found)
            found->Preload();
        if (ahead)
            ahead();
        if (found)
            found->m_backgroundPreloads.fetch_sub(1, std::memory_order_acq_rel);
        if (done)
            done();
    });
}

bool kxLazyLibrariesPreloading(const std::string& group)
{
    const KXLazyGroup* found = KXLazyGroup::Find(group);
    return found && found->IsPreloading();
}

bool kxLazyLibrariesPresent(const std::string& group, std::string* missing)
{
    const KXLazyGroup* found = KXLazyGroup::Find(group);
    return !found || found->IsLoaded() || found->Locate(missing);
}

bool kxOnLazyLibrariesLoaded(const std::string& group, void (*hook)())
{
    KXLazyGroup* found = KXLazyGroup::Find(group);
    if (!found)
        return false;
    found->SetLoadHook(hook);
    // Loaded before the hook was set: it runs now.
    if (found->IsLoaded())
        found->Load();
    return true;
}

void* kxLazyData(const std::string& group, const char* name)
{
    if (!kxLoadLazyLibraries(group))
        return nullptr;
    return dlsym(RTLD_DEFAULT, name);
}
