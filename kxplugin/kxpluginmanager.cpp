#include "kxplugin/kxpluginmanager.h"

#include <wx/dir.h>
#include <wx/dynlib.h>
#include <wx/filename.h>

#include <memory>

// Explicit instantiation so the manager's singleton lives in this library.
template class KXSingleton<KXPluginManager>;

KXPluginManager::~KXPluginManager()
{
    if (m_bInitialized)
        Shutdown();
}

bool KXPluginManager::Initialize()
{
    if (m_bInitialized)
        return true;
    m_bInitialized = true;
    return LoadPlugins();
}

bool KXPluginManager::LoadPlugins()
{
    if (m_strPluginPath.empty() || !wxDir::Exists(m_strPluginPath))
        return true;

    wxArrayString files;
    wxDir::GetAllFiles(m_strPluginPath, &files, "*" + wxDynamicLibrary::GetDllExt(wxDL_MODULE),
                       wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& file : files) {
        // Declared first so it is destroyed (and unloaded) after the plug-in whose code it holds.
        auto library = std::make_unique<wxDynamicLibrary>();
        if (!library->Load(file))
            continue;
        if (!library->HasSymbol("kxCreatePluginInstance"))
            continue;
        auto create = reinterpret_cast<KXCreatePluginInstanceFunc>(library->GetSymbol("kxCreatePluginInstance"));
        std::unique_ptr<KXPlugin> plugin(create());
        if (!plugin)
            continue;
        plugin->SetLocation(wxFileName(file).GetPath(wxPATH_GET_VOLUME));
        if (!plugin->OnLoad()) {
            plugin->OnUnload();
            continue;
        }
        m_plugins.emplace(plugin.release(), library.release());
    }
    return true;
}

bool KXPluginManager::ReloadPlugins()
{
    Shutdown();
    // Stay initialised so the reloaded plug-ins are still shut down when the manager goes.
    m_bInitialized = true;
    return LoadPlugins();
}

bool KXPluginManager::Shutdown()
{
    for (auto& [plugin, library] : m_plugins) {
        plugin->OnUnload();
        delete plugin;
        if (library->IsLoaded())
            library->Unload();
        delete library;
    }
    m_plugins.clear();
    m_bInitialized = false;
    return true;
}
