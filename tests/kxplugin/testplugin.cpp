// A plug-in module for the manager's tests. It reports what happens to it through
// kxtest_plugin_event, exported by the test program.
#include "kxplugin/kxplugin.h"

#include <dlfcn.h>

#include <string>

namespace {

void Report(const std::string& what)
{
    using EventFunc = void (*)(const char*);
    if (auto f = reinterpret_cast<EventFunc>(dlsym(RTLD_DEFAULT, "kxtest_plugin_event")))
        f(what.c_str());
}

struct Lifetime
{
    Lifetime() { Report("library-load"); }
    ~Lifetime() { Report("library-unload"); }
} g_lifetime;

class TestPlugin : public KXPlugin
{
public:
    bool OnLoad() override
    {
        Report("onload:" + std::string(GetLocation().utf8_str()));
#ifdef TESTPLUGIN_KIND_refuse
        return false;
#else
        return true;
#endif
    }
    void OnUnload() override { Report("onunload"); }
    ~TestPlugin() override { Report("deleted"); }
};

} // namespace

#ifndef TESTPLUGIN_KIND_nofactory
extern "C" __attribute__((visibility("default"))) KXPlugin* kxCreatePluginInstance()
{
    return new TestPlugin();
}
#endif
