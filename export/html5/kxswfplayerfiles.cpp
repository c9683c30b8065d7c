/*
 * Copies the installed SWF player into an export's output folder. The script's presence is tested
 * before anything is created, then the target folder is made and the files are copied one by one.
 */
#include "export/html5/kxswfplayerfiles.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "export/html5/kxexportoutput.h"

wxString kxGetSwfPlayerFolder()
{
    return KXConfig::Get()->GetAppDir() + wxFILE_SEP_PATH + "swfplayer";
}

bool kxCopySwfPlayer(const wxString& outputFolder, const wxString& subfolder, wxArrayString* written)
{
    const wxString source = kxGetSwfPlayerFolder();
    if (!wxFileName(source, kxSWF_PLAYER_SCRIPT).FileExists()) {
        wxLogError(_("Missing player file: %s"), wxFileName(source, kxSWF_PLAYER_SCRIPT).GetFullPath());
        return false;
    }
    // An empty result means the subfolder could not be resolved to a usable path, and nothing is
    // created then.
    const wxString target = kxResolveOutputPath(outputFolder, subfolder);
    if (target.empty() || !wxFileName::Mkdir(target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        wxLogError(_("Cannot create output directory:\n%s"), outputFolder + subfolder);
        return false;
    }
    // The player folder is flat: the script, its chunks, its WebAssembly and its licences.
    wxDir dir(source);
    wxString name;
    // Subfolders are not visited, so a player file placed in one would not reach the output.
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name)) {
        const wxString to = wxFileName(target, name).GetFullPath();
        if (!wxCopyFile(wxFileName(source, name).GetFullPath(), to, true)) {
            wxLogError(_("Could not write to file: %s"), to);
            return false;
        }
        // Recorded after a successful copy, so when a later file fails the list still names those
        // already copied.
        if (written)
            written->Add(to);
    }
    return true;
}
