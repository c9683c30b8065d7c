// Mnemonic letters for menus whose labels come without them: a letter typed in an open menu
// picks the entry whose label underlines it. GUI thread only.
#pragma once

class wxMenu;
class wxMenuBar;

// Every entry of the menu and of its submenus gets a mnemonic of its own within its menu;
// entries that have one keep it, the others take a letter still free in that menu.
void kxAssignMenuMnemonics(wxMenu* menu);
// The same for every menu of the bar, and for the bar's titles among themselves.
void kxAssignMenuMnemonics(wxMenuBar* bar);
