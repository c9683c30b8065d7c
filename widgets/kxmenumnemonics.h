// Mnemonic letters for menus whose labels come without them: a letter typed in an open menu
// picks the entry whose label underlines it. GUI thread only.
#pragma once

#include <vector>

#include <wx/string.h>

class wxMenu;
class wxMenuBar;

// The label (text before any tab) with a mnemonic added at the first letter or digit not in
// taken, preferring the first letters of its words; the letter is added to taken. A label
// that already has one keeps it (its letter is taken too); one with no free letter comes
// back as it was. Letters are compared as lower case.
wxString kxAddMnemonic(const wxString& label, std::vector<wxUniChar>& taken);

// Every entry of the menu and of its submenus gets a mnemonic of its own within its menu;
// entries that have one keep it, the others take a letter still free in that menu.
void kxAssignMenuMnemonics(wxMenu* menu);
// The same for every menu of the bar, and for the bar's titles among themselves.
void kxAssignMenuMnemonics(wxMenuBar* bar);
