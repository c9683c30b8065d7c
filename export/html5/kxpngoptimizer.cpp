/*
 * Binds a function from a dynamic library at run time and passes PNG files to it. Load() must come
 * before the optimising calls; until it finds the function, they report success and leave the file
 * alone. The function pointer is the state that decides this, and it is valid only while the
 * library stays loaded.
 */
#include "export/html5/kxpngoptimizer.h"

#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxuserpaths.h"

CKXPNGOptimizer::CKXPNGOptimizer(const wxString& folder) : m_folder(folder) {}

CKXPNGOptimizer::~CKXPNGOptimizer()
{
    Unload();
}

void CKXPNGOptimizer::Load()
{
    if (!m_library || !m_library->IsLoaded()) {
        wxString folder = m_folder;
        if (folder.empty()) {
            const KXConfig* config = KXConfig::Get();
            folder = config && !config->GetAppDir().empty() ? config->GetAppDir() : kxGetProgramDir();
        }
        const wxString path = folder + wxFILE_SEP_PATH + "MWOptimizer" + wxDynamicLibrary::GetDllExt(wxDL_LIBRARY);
        m_library = std::make_unique<wxDynamicLibrary>();
        // A pointer from an earlier library object must not survive its replacement.
        m_entry = nullptr;
        bool loaded;
        {
            wxLogNull quiet;
            loaded = wxFileName::FileExists(path) && m_library->Load(path, wxDL_NOW | wxDL_VERBATIM);
        }
        if (!loaded) {
            wxLogWarning(_("Cannot load MWOptimizer library!\nPNG images will not be optimized."));
            return;
        }
    }
    {
        wxLogNull quiet;
        m_entry = reinterpret_cast<PNGOptimizeFunc>(m_library->GetSymbol("PNGOptimize"));
    }
    if (!m_entry) {
        // Unloading makes the next Load() start again from the file.
        m_library->Unload();
        wxLogWarning(_("MWOptimizer library error!\nPNG images will not be optimized."));
    }
}

bool CKXPNGOptimizer::Optimize(const wxString& path, int level)
{
    return level <= 0 || OptimizeAtAnyLevel(path, level);
}

bool CKXPNGOptimizer::OptimizeAtAnyLevel(const wxString& path, int level)
{
    if (!m_entry)
        return true;
    // The temporary UTF-8 buffer lives until the call returns.
    if (m_entry(path.utf8_string().c_str(), level))
        return true;
    if (wxLog::GetVerbose())
        wxLogInfo("OptimizePNG: failed to optimize [%s]", path);
    return false;
}

void CKXPNGOptimizer::Unload()
{
    // Cleared first, so IsReady() is false once the code is gone.
    m_entry = nullptr;
    if (m_library && m_library->IsLoaded())
        m_library->Unload();
    m_library.reset();
}
