// The program's own events. wxEVT_KX_COMMAND carries a code (the event's integer) and a
// text (its string): 16004 opens the file named by the text, 19249 closes the main frame;
// the message channel, the capture hot keys and the file drop target send it to the main
// frame. wxEVT_KX_HOTKEYS_CHANGED tells the main frame that the shortcut profile changed.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(wxEVT_KX_COMMAND, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KX_HOTKEYS_CHANGED, wxCommandEvent);

// Codes of wxEVT_KX_COMMAND.
enum : int
{
    KXCMD_OPEN_FILE = 16004,
    KXCMD_CLOSE_MAIN_FRAME = 19249,
};
