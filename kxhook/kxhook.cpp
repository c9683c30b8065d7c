// The capture hook library. Exec("HOOK", true) installs the global input hooks and starts
// the worker; Exec("HOOK", false) removes them. Every other command is ignored.
#include <cstring>
#include <exception>

namespace {

// Result 5: no hook could be set. Global input recording is not built yet.
int kxInstallHooks() { return 5; }
void kxRemoveHooks() {}

} // namespace

extern "C" __attribute__((visibility("default"))) int Exec(const char* command, bool install)
{
    try {
        if (!command || std::strcmp(command, "HOOK") != 0)
            return 0;
        if (install)
            return kxInstallHooks();
        kxRemoveHooks();
        return 0;
    } catch (...) {
        return 4;
    }
}
