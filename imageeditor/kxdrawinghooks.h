// What the program above the image editor lends its windows: icons, the user's shortcut
// profile, the recent-projects list, the interface languages and the toolbar names. Every
// member may stay empty; an editor window then goes without that part.
// GUI thread only.
#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxKeyProfile;
class wxMenu;
class wxWindow;

struct KXDrawingHooks
{
    // An icon by name, state (1 normal, 2 disabled) and size code (2: 16 pixels).
    std::function<wxBitmap(const wxString& name, int state, int size)> bitmap;
    // The icon of a command id, same state and size codes; a null bitmap when it has none.
    std::function<wxBitmap(int id, int state, int size)> commandBitmap;
    // The translated label of toolbar n of the main window ("Main" for 0, "Drawing" for 6).
    std::function<wxString(int n)> toolbarLabel;
    std::function<wxKeyProfile*()> keyProfile;
    // A window's own "Recent Projects" submenu follows the program's list while attached.
    std::function<void(wxMenu*)> attachRecentMenu;
    std::function<void(wxMenu*)> detachRecentMenu;
    // Fills a "Language" submenu whose entries the main window answers.
    std::function<void(wxMenu*)> fillLanguageMenu;
    // Runs the HTML editor dialog on page (a whole HTML page) with the title at position
    // (wxDefaultPosition: wherever the toolkit puts it); true on OK, with html the edited
    // body. Without it the text tool places no text.
    std::function<bool(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                       wxString& html)>
        editHTML;
    // Queued to every window the key profile is attached to once the user changed shortcuts.
    wxEventType shortcutsChanged = wxEVT_NULL;
};
KXDrawingHooks& kxGetDrawingHooks();
