#include "platform/lazyload/kxlazyload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <dlfcn.h>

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
    // Global, so that what the libraries load later (their own plug-ins) finds them as it
    // would had they come with the program.
    std::vector<void*> handles;
    for (std::size_t i = 0; i < m_libraryCount; ++i) {
        void* handle = dlopen(m_libraries[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handle && !std::strchr(m_libraries[i], '/'))
            handle = dlopen(BesideProgram(m_libraries[i]).c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            const char* reason = dlerror();
            m_error = std::string("cannot load ") + m_libraries[i] + ": " + (reason ? reason : "unknown error");
            return;
        }
        handles.push_back(handle);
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

bool KXLazyGroup::Load(std::string* error)
{
    std::call_once(m_once, [this] { LoadOnce(); });
    if (m_error.empty())
        return true;
    if (error)
        *error = m_error;
    return false;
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

void* kxLazyData(const std::string& group, const char* name)
{
    if (!kxLoadLazyLibraries(group))
        return nullptr;
    return dlsym(RTLD_DEFAULT, name);
}
