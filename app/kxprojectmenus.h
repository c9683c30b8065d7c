// The menus of a project window: its whole menu bar, and the four menus that the canvas, the
// timeline and the screenshot tool reuse. Every call builds new menus the caller owns; labels
// and help texts are translated. GUI thread only.
#pragma once

class wxMenu;
class wxMenuBar;

// The bar's empty "Recent Projects" and "Language" submenus come back through the two out
// parameters (each may be null), for the recent-projects history and the language list.
wxMenuBar* kxCreateProjectMenuBar(wxMenu** recentProjectsMenu, wxMenu** languageMenu);

// While one lives, the menus built on this thread carry no pictures: a bar built only to read
// its commands and shortcuts would load every icon for nothing.
class KXMenusWithoutIcons
{
public:
    KXMenusWithoutIcons();
    ~KXMenusWithoutIcons();
    KXMenusWithoutIcons(const KXMenusWithoutIcons&) = delete;
    KXMenusWithoutIcons& operator=(const KXMenusWithoutIcons&) = delete;

private:
    bool m_before;
};
wxMenu* kxCreateAnnotationsMenu();
wxMenu* kxCreateInteractionsMenu();
wxMenu* kxCreateSlideBackgroundMenu();
wxMenu* kxCreateScreenshotMenu();
// View > Zoom Slide with the zoom it shows. The menu is made with this label at 100 %: GTK
// sizes a menu when it is first shown and does not widen it for a longer label later, which
// then runs into the submenu arrow.
wxString kxZoomSlideLabel(int percent);
