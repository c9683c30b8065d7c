#include "kxplugin/kxpluginmanager.h"

#include <wx/dir.h>
#include <wx/dynlib.h>
#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>

// Explicit instantiation so the manager's singleton lives in this library.
template class KXSingleton<KXPluginManager>;

namespace {

// Code that runs in our process: only a regular file that lies inside the folder after
// every link is resolved, and that no other user can replace or change.
bool IsTrustedPlugin(const std::filesystem::path& folder, const wxString& file)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(file.utf8_string()), error);
    if (error)
        return false;
    const auto [folderEnd, realEnd] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (folderEnd != folder.end() || realEnd == real.end())
        return false;
    struct stat info {};
    return ::stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWOTH) == 0;
}

} // namespace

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

    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::canonical(std::filesystem::path(m_strPluginPath.utf8_string()), error);
    if (error)
        return true;

    // A hidden entry is held to the same checks as any other: a dot in its name is no sign
    // of who put it there.
    wxArrayString files;
    wxDir::GetAllFiles(m_strPluginPath, &files, "*" + wxDynamicLibrary::GetDllExt(wxDL_MODULE),
                       wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& file : files) {
        if (!IsTrustedPlugin(folder, file))
            continue;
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
