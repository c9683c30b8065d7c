/*
 * Tries the icon's PNG file first, then for a disabled icon the greyed enabled one, then the art
 * provider.
 */
#include "widgets/kxprogramicons.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "core/kxconfig.h"

wxBitmap kxProgramIcon(const wxString& name, bool disabled, const wxArtID& standIn)
{
    const wxString path = KXConfig::Get()->GetIconFile(name + (disabled ? "_16_d.png" : "_16.png"));
    wxBitmap icon;
    if (wxFileExists(path)) {
        // An unreadable file raises no log message; the icon stays invalid and the fallbacks below
        // apply.
        wxLogNull quiet;
        icon.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (icon.IsOk())
        return icon;
    // Recurses once at most, as the inner call asks for the enabled form.
    if (disabled)
        return kxProgramIcon(name, false, standIn).ConvertToDisabled();
    return wxArtProvider::GetBitmap(standIn, wxART_BUTTON, wxSize(16, 16));
}
