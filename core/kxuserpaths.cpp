#include "core/kxuserpaths.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "common/kxproduct.h"

wxString kxGetUserDataDir()
{
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    // wxWidgets 3.2 keeps GetUserDataDir at ~/.<app> whatever the layout, so the XDG data
    // folder is found here as the XDG base-directory rules say.
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    const wxAppConsole* app = wxAppConsole::GetInstance();
    wxFileName dir = wxFileName::DirName(base);
    dir.AppendDir(app && !app->GetAppName().empty() ? app->GetAppName() : wxString(kxPRODUCT_NAME));
    dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return dir.GetPath(wxPATH_GET_VOLUME);
}

wxString kxGetProgramDir()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_VOLUME);
}

wxString kxPrepareConfigDir()
{
    wxString dir = kxGetUserDataDir();
    if (!wxFileName::DirExists(dir)) {
        wxLogNull quiet; // the warning below says it better
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    }
    if (!wxFileName::DirExists(dir)) {
        dir = kxGetUserDataDir();
        wxLogWarning("Couldn't write to config directory! Using default config dir: %s", dir);
    }
    return dir;
}

void kxCopyShippedLibrary(const wxString& programDir, const wxString& libraryFile)
{
    if (wxFileName::FileExists(libraryFile))
        return;
    const wxString shipped = programDir + wxFILE_SEP_PATH + kxPRODUCT_NAME + ".lwlib";
    if (!wxFileName::FileExists(shipped))
        return;
    wxLogNull quiet;
    wxCopyFile(shipped, libraryFile, true);
}
