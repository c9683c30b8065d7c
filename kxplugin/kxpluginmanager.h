// Loads the plug-in libraries found below one folder and keeps them until shut-down.
// GUI thread only, apart from Get/DestroyInstance.
#pragma once

#include "common/kxsingleton.h"
#include "kxplugin/kxplugin.h"

#include <map>

class wxDynamicLibrary;

class KXPLUGIN_API KXPluginManager : public KXSingleton<KXPluginManager>
{
    friend class KXSingleton<KXPluginManager>;

public:
    KXPluginManager(const KXPluginManager&) = default;
    KXPluginManager& operator=(const KXPluginManager&) = default;

    void SetPluginPath(const wxString& path) { m_strPluginPath = path; }
    wxString GetPluginPath() const { return m_strPluginPath; }

    bool Initialize();
    bool LoadPlugins();
    bool ReloadPlugins();
    bool Shutdown();

    size_t GetPluginCount() const { return m_plugins.size(); }

private:
    KXPluginManager() = default;
    ~KXPluginManager() override;

    bool m_bInitialized = false;
    std::map<KXPlugin*, wxDynamicLibrary*> m_plugins; // owns both sides
    wxString m_strPluginPath;
};
