// The user-interface resources every window of the program shares: icon files by name, state
// and size (cached), command icons, the table of the main frame's toolbars, the keyboard
// shortcut profile, three menus several windows build alike, and sixteen custom colours.
//
// Reached through KXSingleton<KXUI>::Get. The bitmap operations hold the singleton's critical
// section for their whole run; the worker of PrefetchBitmaps touches nothing of the singleton
// but the result it hands back. GetGraphicsBitmap may be called from any thread (its icons are
// loaded without wxBitmap, so worker threads can draw them); everything else is for the GUI
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include "common/kxsingleton.h"
#include "graphics/context/contextbase.h"

class wxKeyProfile;
class wxMenu;
class wxMenuBar;

// Icon states and sizes of GetBitmap and its kin.
enum : int
{
    KXICON_NORMAL = 1,
    KXICON_DISABLED = 2,
    KXICON_HIGHLIGHTED = 3,
};
enum : int
{
    KXICON_12 = 1,
    KXICON_16 = 2,
    KXICON_24 = 3,
    KXICON_32 = 4,
    KXICON_48 = 5,
};

// Editing modes the toolbars are shown in (a toolbar's mode mask holds the modes).
enum : std::uint32_t
{
    KXTOOLBARMODE_NONE = 1,
    KXTOOLBARMODE_SLIDE = 2,
    KXTOOLBARMODE_IMAGE = 4,
    KXTOOLBARMODE_TEXT = 8,
};

// One toolbar of the main frame. The name is untranslated and names the toolbar's pane and
// its stored customisation; the caption is translated when the table is first built.
struct KXToolbarDef
{
    int key;
    wxString name;
    wxString caption;
    int group;
    std::uint32_t modeMask;
};

// Keys 0 to 17 in order, closed by a row with key 18. Built (and translated) on first use,
// on the GUI thread.
const KXToolbarDef* kxGetToolbarTable();

class KXUI : public KXSingleton<KXUI>
{
    friend class KXSingleton<KXUI>;

public:
    static constexpr int kToolbarCount = 18;

    // programDir/resources/icons/<name>[_<size>][_d|_h].png; does not look at the disk.
    static wxString GetIconPath(const wxString& name, int state, int size);
    // Invalid when the file cannot be loaded; the next request tries the file again.
    wxBitmap GetBitmap(const wxString& name, int state, int size);
    // The same for the file at GetIconPath's path.
    wxBitmap GetBitmapFile(const wxString& path);
    // wxNullBitmap for an id without an icon name.
    wxBitmap GetCommandBitmap(int commandId, int state, int size);
    // GetIconPath of the command's icon; empty for an id without an icon name.
    static wxString GetCommandIconPath(int commandId, int state, int size);
    // Decodes the icon files at paths (GetIconPath) on a worker, so that GetBitmap finds
    // them decoded: the start has it read the first window's icons while the toolkit makes
    // that window. GetBitmap waits for a worker only while it still reads that very file; a
    // file that could not be read there is read again on request. Files decoded already, or
    // being decoded, are left out. Call it once the image handlers are in.
    void PrefetchBitmaps(std::vector<wxString> paths);
    // Loads the picture library's SVG module on a worker, once: the theme draws expanders and
    // arrows from SVG icons, and the first of them would load it on the GUI thread.
    void LoadSvgModuleInBackground();
    CKXGraphicsBitmap GetGraphicsBitmap(const wxString& name, int state, int size);

    // "Invalid", "Invalid", 0 and 0 for a key without a row.
    static wxString GetToolbarName(int key);
    static wxString GetToolbarCaption(int key);
    static std::uint32_t GetToolbarModeMask(int key);
    static int GetToolbarGroup(int key);
    // The key of the toolbar named exactly name, or 18.
    static int FindToolbar(const wxString& name);

    // The shared profile, never null: restored from "ui.menu.hotkeys" when that holds one
    // the settings store can vouch for, else built from the menus' default shortcuts.
    wxKeyProfile* GetKeyProfile();
    // Builds the profile now unless it is built already, reading the built-in shortcuts from
    // projectBar: a bar kxCreateProjectMenuBar has just made, with nothing added to it yet.
    // The first project window makes that bar anyway; a scratch bar of its own would cost
    // as much again.
    void PrepareKeyProfile(wxMenuBar* projectBar);
    // Binds the profile's key handling to window and its children without filling the
    // profile: the commands, collected from a scratch menu bar, come with the first
    // GetKeyProfile, which the main window leaves until it has shown.
    void AttachKeyProfile(wxWindow* window);
    void DetachKeyProfile();

    // The project window's menu bar with "Canvas" and "Timeline" appended: every command a
    // shortcut can be given, with the built-in shortcuts. A new bar the caller owns.
    static wxMenuBar* CreateHotkeyMenuBar();
    // New menus the caller owns.
    static wxMenu* CreateCanvasHotkeyMenu();
    static wxMenu* CreateTimelineHotkeyMenu();
    wxMenu* CreateDisplayOrderMenu();

    wxColour GetColour(int index) const;
    void SetColour(int index, const wxColour& colour);

private:
    KXUI() = default;
    ~KXUI() override;

    void BuildKeyProfile(wxMenuBar* projectBar);
    // The decoded picture of path from the prefetch, once; an invalid image when it has none.
    // Waits for a worker still reading only when path is among its files.
    wxImage TakePrefetched(const wxString& path);
    bool IsPrefetching(const wxString& path) const;

    std::unique_ptr<wxKeyProfile> m_keyProfile;
    bool m_keyProfileBuilt = false;
    std::map<wxString, wxBitmap> m_bitmaps;
    std::map<wxString, CKXGraphicsBitmap> m_graphicsBitmaps;
    // The workers still reading, each with the files it reads.
    struct Prefetch
    {
        std::set<wxString> paths;
        std::future<std::map<wxString, wxImage>> images;
    };
    std::vector<Prefetch> m_prefetching;
    std::map<wxString, wxImage> m_prefetched;
    std::future<void> m_svgModule;
};
