#include "app/kxfiledroptarget.h"

#include <wx/window.h>

#include "app/kxevents.h"

bool KXFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames)
{
    if (!m_window)
        return false;
    // Queued, not processed: the drop returns before any file is opened.
    for (const wxString& name : fileNames) {
        wxCommandEvent event(wxEVT_KX_COMMAND, 0);
        event.SetInt(KXCMD_OPEN_FILE);
        event.SetString(name);
        m_window->GetEventHandler()->AddPendingEvent(event);
    }
    return true;
}
