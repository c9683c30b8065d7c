// The browser-side SWF player that every Flash output carries (the simulation's launch pages,
// the Flash video page): the program folder holds one copy, each output gets its own, so that
// the output plays in a current browser with no plug-in.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The script a page loads to play a movie, relative to the player's folder.
inline constexpr const char* kxSWF_PLAYER_SCRIPT = "ruffle.js";

// <program folder>/swfplayer, where the build puts the player.
wxString kxGetSwfPlayerFolder();

// Copies the player's files into outputFolder + subfolder ("player/swfplayer", "/"-separated,
// created as needed), appending each written path to written when given. False, with the
// reason logged, when the program has no player or a file cannot be written.
bool kxCopySwfPlayer(const wxString& outputFolder, const wxString& subfolder, wxArrayString* written = nullptr);
