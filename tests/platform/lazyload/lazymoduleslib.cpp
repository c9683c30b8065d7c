// A library the loader tests load ahead of a first call whose constructor calls GLib's module
// loader after a while, as libsoup's does, the dynamic loader's lock held all along.
#include <chrono>
#include <thread>

#include <gmodule.h>

namespace {

__attribute__((constructor)) void AskGLibsModuleLoader()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (GModule* program = g_module_open(nullptr, GModuleFlags(0)))
        g_module_close(program);
}

} // namespace

extern "C" __attribute__((visibility("default"))) long kxLazyTestThrice(long n)
{
    return 3 * n;
}
