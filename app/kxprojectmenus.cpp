#include "app/kxprojectmenus.h"

#include <utility>

#include <wx/intl.h>
#include <wx/menu.h>

#include "app/kxui.h"
#include "common/kxproduct.h"
#include "model/objects/kxnote.h"
#include "model/render/kxnoterenderer.h"
#include "platform/keybinder/keybinder.h"

namespace {

enum class MenuIcon
{
    None,
    ById,          // the command's icon, with its disabled state
    ByIdNormal,    // the command's icon, normal state only
    Named,         // the named icon, normal state only
    NamedDisabled, // the named icon with its disabled state
};

struct Row
{
    int id; // 0: a separator
    const char* label;
    const char* help = nullptr;
    wxItemKind kind = wxITEM_NORMAL;
    MenuIcon icon = MenuIcon::None;
    const char* iconName = nullptr;
};

constexpr Row kSeparator{0, nullptr};

wxString Translated(const char* text)
{
    return text ? wxGetTranslation(text) : wxString();
}

thread_local bool t_withoutIcons = false;

wxMenuItem* MakeItem(wxMenu* menu, const Row& row, wxMenu* submenu = nullptr, const wxString& label = wxString())
{
    auto* item = new wxMenuItem(menu, row.id, label.empty() ? Translated(row.label) : label, Translated(row.help),
                                submenu ? wxITEM_NORMAL : row.kind, submenu);
    KXUI* ui = KXUI::Get();
    switch (t_withoutIcons ? MenuIcon::None : row.icon) {
    case MenuIcon::None:
        break;
    // This toolkit draws a disabled item's picture greyed by itself and takes no picture of
    // its own for that state.
    case MenuIcon::ById:
    case MenuIcon::ByIdNormal:
        item->SetBitmap(ui->GetCommandBitmap(row.id, KXICON_NORMAL, KXICON_16));
        break;
    case MenuIcon::Named:
    case MenuIcon::NamedDisabled:
        item->SetBitmap(ui->GetBitmap(row.iconName, KXICON_NORMAL, KXICON_16));
        break;
    }
    return item;
}

template <size_t N>
void AppendRows(wxMenu* menu, const Row (&rows)[N])
{
    for (const Row& row : rows) {
        if (row.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(MakeItem(menu, row));
    }
}

template <size_t N>
wxMenu* MenuOf(const Row (&rows)[N])
{
    auto* menu = new wxMenu;
    AppendRows(menu, rows);
    return menu;
}

// A menu entry that carries both a command id (its tool) and a submenu.
void AppendSubmenuItem(wxMenu* menu, const Row& row, wxMenu* submenu)
{
    menu->Append(MakeItem(menu, row, submenu));
}

wxMenu* CreateProjectMenu(wxMenu** recent)
{
    static const Row top[] = {
        {16001, wxTRANSLATE("Create Project...")},
        {16003, wxTRANSLATE("Blank Project...\tCtrl+K")},
        {16002, wxTRANSLATE("&New Capture...\tCtrl+N")},
        {16004, wxTRANSLATE("&Open Project...\tCtrl+O"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {5003, wxTRANSLATE("&Save\tCtrl+S"), wxTRANSLATE("Save active project"), wxITEM_NORMAL, MenuIcon::ById},
        {16000, wxTRANSLATE("Save All"), wxTRANSLATE("Save all open projects")},
        {5004, wxTRANSLATE("Save As..."), wxTRANSLATE("Save active project to another project file")},
        {5001, wxTRANSLATE("&Close\tCtrl+W"), wxTRANSLATE("Close active project")},
        kSeparator,
        {15999, wxTRANSLATE("Project Properties"), nullptr, wxITEM_NORMAL, MenuIcon::Named, "project_info"},
        {18220, wxTRANSLATE("Project Settings...")},
        {19423, wxTRANSLATE("Shrink Project")},
        kSeparator,
    };
    static const Row bottom[] = {
        kSeparator,
        {16005, wxTRANSLATE("E&xit\tCtrl+Q"), wxTRANSLATE("Close all opening projects and exit application")},
    };
    auto* menu = MenuOf(top);
    auto* recentMenu = new wxMenu;
    menu->Append(wxID_ANY, _("Recent Projects"), recentMenu);
    AppendRows(menu, bottom);
    if (recent)
        *recent = recentMenu;
    return menu;
}

wxMenu* CreateEditMenu()
{
    static const Row top[] = {
        {16006, wxTRANSLATE("Undo\tCtrl+Z"), wxTRANSLATE("Undo last action"), wxITEM_NORMAL, MenuIcon::ById},
        {16007, wxTRANSLATE("Redo\tCtrl+Y"), wxTRANSLATE("Redo last action"), wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {16009, wxTRANSLATE("Cut\tCtrl+X"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16008, wxTRANSLATE("Copy\tCtrl+C"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16010, wxTRANSLATE("Paste\tCtrl+V"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16011, wxTRANSLATE("Delete\tDel"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {16016, wxTRANSLATE("Select All\tCtrl+A")},
        kSeparator,
    };
    static const Row bottom[] = {
        {16019, wxTRANSLATE("Merge Into Background")},
        kSeparator,
        {16023, wxTRANSLATE("Change Style for Multiple Objects")},
        {19422, wxTRANSLATE("Change Transition Effects for Multiple Objects")},
        {19421, wxTRANSLATE("Convert Closed Captions To Audio")},
        kSeparator,
        {16018, wxTRANSLATE("Preferences...")},
    };
    auto* menu = MenuOf(top);
    menu->AppendSubMenu(KXUI::Get()->CreateDisplayOrderMenu(), _("Display Order"));
    AppendRows(menu, bottom);
    return menu;
}

wxMenu* CreateToolbarsMenu()
{
    constexpr int kDrawingToolbar = 6;
    auto* menu = new wxMenu;
    for (int key = 0; key < KXUI::kToolbarCount; ++key) {
        if (key != kDrawingToolbar)
            menu->AppendCheckItem(19254 + key, KXUI::GetToolbarCaption(key));
    }
    return menu;
}

wxMenu* CreateGoToMenu()
{
    static const Row rows[] = {
        {16030, wxTRANSLATE("First Slide"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16031, wxTRANSLATE("Previous Slide"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16032, wxTRANSLATE("Next Slide"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16033, wxTRANSLATE("Last Slide"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
    };
    auto* menu = MenuOf(rows);
    // The shortcut text stays whatever the translation of the label.
    menu->Append(MakeItem(menu, {16034, nullptr, nullptr, wxITEM_NORMAL, MenuIcon::ById}, nullptr,
                          _("Specified Slide") + "\tCtrl+G"));
    return menu;
}

wxMenu* CreateZoomMenu()
{
    static const Row rows[] = {
        {16046, wxTRANSLATE("Reset"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16047, wxTRANSLATE("Zoom In"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16048, wxTRANSLATE("Zoom Out"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {16036, wxTRANSLATE("25 %"), nullptr, wxITEM_CHECK},
        {16037, wxTRANSLATE("50 %"), nullptr, wxITEM_CHECK},
        {16038, wxTRANSLATE("75 %"), nullptr, wxITEM_CHECK},
        {16039, wxTRANSLATE("100 %"), nullptr, wxITEM_CHECK},
        {16040, wxTRANSLATE("125 %"), nullptr, wxITEM_CHECK},
        {16041, wxTRANSLATE("150 %"), nullptr, wxITEM_CHECK},
        {16042, wxTRANSLATE("175 %"), nullptr, wxITEM_CHECK},
        {16043, wxTRANSLATE("200 %"), nullptr, wxITEM_CHECK},
        {16044, wxTRANSLATE("300 %"), nullptr, wxITEM_CHECK},
        {16045, wxTRANSLATE("400 %"), nullptr, wxITEM_CHECK},
    };
    return MenuOf(rows);
}

wxMenu* CreateViewMenu(wxMenu** language)
{
    static const Row bars[] = {
        {16024, wxTRANSLATE("Menu Bar"), nullptr, wxITEM_CHECK},
        {16025, wxTRANSLATE("Status Bar"), nullptr, wxITEM_CHECK},
    };
    static const Row panes[] = {
        {16026, wxTRANSLATE("Slides"), nullptr, wxITEM_CHECK},
        {16027, wxTRANSLATE("Properties"), nullptr, wxITEM_CHECK},
        {16029, wxTRANSLATE("Timeline"), nullptr, wxITEM_CHECK},
        {16028, wxTRANSLATE("Resources"), nullptr, wxITEM_CHECK},
    };
    static const Row snapping[] = {
        {19424, wxTRANSLATE("Canvas Snapping"), nullptr, wxITEM_CHECK},
        {19425, wxTRANSLATE("Timeline Snapping"), nullptr, wxITEM_CHECK},
    };
    auto* menu = MenuOf(bars);
    menu->Append(wxID_ANY, _("Toolbars"), CreateToolbarsMenu());
    AppendRows(menu, panes);
    menu->Append(wxID_ANY, _("Snapping"), MenuOf(snapping));
    menu->Append(wxID_ANY, _("Go To"), CreateGoToMenu());
    menu->Append(16050, kxZoomSlideLabel(100), CreateZoomMenu());
    menu->AppendSeparator();
    auto* languageMenu = new wxMenu;
    menu->Append(wxID_ANY, _("Language"), languageMenu);
    if (language)
        *language = languageMenu;
    return menu;
}

wxMenu* CreateSlideMenu()
{
    static const Row top[] = {
        {16053, wxTRANSLATE("Blank Slide"), wxTRANSLATE("Insert new blank slide"), wxITEM_NORMAL, MenuIcon::ById},
        {16054, wxTRANSLATE("Slides By Capture"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16055, wxTRANSLATE("Slides From Images"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16056, wxTRANSLATE("Slides From Project"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16057, wxTRANSLATE("Slides From PowerPoint"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {17072, wxTRANSLATE("Insert Objects to Slides...")},
        {16012, wxTRANSLATE("Delete Objects from Slides...")},
        kSeparator,
    };
    auto* menu = MenuOf(top);
    menu->Append(wxID_ANY, _("Slide Background"), kxCreateSlideBackgroundMenu());
    menu->Append(16021, _("Save Slide As Image..."));
    return menu;
}

wxMenu* CreateShapeMenu()
{
    constexpr int kShapeCount = 12;
    auto* menu = new wxMenu;
    for (int type = 0; type < kShapeCount; ++type) {
        auto* item = new wxMenuItem(menu, 16066 + type, kxGetShapeName(type));
        const wxImage preview = t_withoutIcons ? wxImage() : kxGetShapeIcon(type).ConvertToImage();
        if (preview.IsOk())
            item->SetBitmap(wxBitmap(preview));
        menu->Append(item);
    }
    return menu;
}

wxMenu* CreateExportMenu()
{
    static const Row rows[] = {
        {17083, wxTRANSLATE("Images"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17078, wxTRANSLATE("Video (AVI, WMV, MPEG4, WebM)"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17079, wxTRANSLATE("Flash Video (FLV)"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        kSeparator,
        {17073, wxTRANSLATE("HTML SlideShow"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17074, wxTRANSLATE("PDF Document"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17076, wxTRANSLATE("Microsoft Word"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17075, wxTRANSLATE("Microsoft Excel"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17077, wxTRANSLATE("Microsoft PowerPoint"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        kSeparator,
        {19467, wxTRANSLATE("Handbook"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17080, wxTRANSLATE("HTML5 Simulation"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17081, wxTRANSLATE("AJAX Simulation"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
        {17082, wxTRANSLATE("Flash Simulation"), nullptr, wxITEM_NORMAL, MenuIcon::ByIdNormal},
    };
    return MenuOf(rows);
}

wxMenu* CreateLocalizeMenu()
{
    static const Row rows[] = {
        {19459, wxTRANSLATE("Export To XLIFF")},
        {19458, wxTRANSLATE("Import From XLIFF")},
    };
    return MenuOf(rows);
}

wxMenu* CreateHelpMenu()
{
    static const Row rows[] = {
        {17084, wxTRANSLATE("Help Contents\tF1")},
        kSeparator,
        {17086, wxTRANSLATE("Product Homepage")},
        {17087, wxTRANSLATE("Support Center")},
        kSeparator,
        {17088, wxTRANSLATE("Check for Updates...")},
    };
    auto* menu = MenuOf(rows);
    menu->Append(17090, wxString::Format(_("About %s"), kxPRODUCT_NAME));
    return menu;
}

} // namespace

KXMenusWithoutIcons::KXMenusWithoutIcons() : m_before(std::exchange(t_withoutIcons, true)) {}

KXMenusWithoutIcons::~KXMenusWithoutIcons()
{
    t_withoutIcons = m_before;
}

wxMenuBar* kxCreateProjectMenuBar(wxMenu** recentProjectsMenu, wxMenu** languageMenu)
{
    auto* bar = new wxMenuBar;
    bar->Append(CreateProjectMenu(recentProjectsMenu), _("&Project"));
    bar->Append(CreateEditMenu(), _("&Edit"));
    bar->Append(CreateViewMenu(languageMenu), _("&View"));
    bar->Append(CreateSlideMenu(), _("&Slide"));
    bar->Append(kxCreateAnnotationsMenu(), _("&Annotation"));
    bar->Append(kxCreateInteractionsMenu(), _("&Interaction"));
    bar->Append(CreateExportMenu(), _("E&xport"));
    bar->Append(CreateLocalizeMenu(), _("&Localize"));
    bar->Append(CreateHelpMenu(), _("&Help"));
    return bar;
}

wxMenu* kxCreateAnnotationsMenu()
{
    static const Row notes[] = {
        {17066, wxTRANSLATE("Text Caption"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {17067, wxTRANSLATE("Highlight"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {19366, wxTRANSLATE("Spotlight"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {19369, wxTRANSLATE("Feedback"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {16062, wxTRANSLATE("Cursor Path"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16063, wxTRANSLATE("Zoom-n-Pan"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16064, wxTRANSLATE("Closed Caption"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
    };
    static const Row audio[] = {
        {19441, wxTRANSLATE("From File")},
        {19442, wxTRANSLATE("Create New...")},
    };
    auto* menu = new wxMenu;
    AppendSubmenuItem(menu, {16065, wxTRANSLATE("Shape"), nullptr, wxITEM_NORMAL, MenuIcon::ById}, CreateShapeMenu());
    AppendRows(menu, notes);
    AppendSubmenuItem(menu, {17071, wxTRANSLATE("Screenshot"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
                      kxCreateScreenshotMenu());
    menu->Append(MakeItem(menu, {17068, wxTRANSLATE("Image"), nullptr, wxITEM_NORMAL, MenuIcon::ById}));
    AppendSubmenuItem(menu, {17069, wxTRANSLATE("Audio"), nullptr, wxITEM_NORMAL, MenuIcon::ById}, MenuOf(audio));
    menu->Append(MakeItem(menu, {17070, wxTRANSLATE("Video"), nullptr, wxITEM_NORMAL, MenuIcon::ById}));
    return menu;
}

wxMenu* kxCreateInteractionsMenu()
{
    static const Row rows[] = {
        {16058, wxTRANSLATE("Mouse Click"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16059, wxTRANSLATE("Text Box"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16060, wxTRANSLATE("Key Stroke"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        {16061, wxTRANSLATE("Mouse Hover"), nullptr, wxITEM_NORMAL, MenuIcon::ById},
        kSeparator,
        {17144, wxTRANSLATE("True/False")},
        {17142, wxTRANSLATE("Multiple Choice")},
        {17143, wxTRANSLATE("Multiple Response")},
        {17147, wxTRANSLATE("Essay")},
        {17145, wxTRANSLATE("Fill in Blank")},
        {17146, wxTRANSLATE("Fill in Multiple Blank")},
        {17151, wxTRANSLATE("Sequence")},
    };
    return MenuOf(rows);
}

wxMenu* kxCreateSlideBackgroundMenu()
{
    static const Row rows[] = {
        {16017, wxTRANSLATE("Change Slide Background"), nullptr, wxITEM_NORMAL, MenuIcon::Named,
         "change_slide_background"},
        {17207, wxTRANSLATE("Edit Slide Background"), nullptr, wxITEM_NORMAL, MenuIcon::Named, "edit_image"},
        {19468, wxTRANSLATE("View Active Window Area"), nullptr, wxITEM_CHECK},
        {19469, wxTRANSLATE("Edit Active Window Area"), nullptr, wxITEM_CHECK},
    };
    return MenuOf(rows);
}

wxMenu* kxCreateScreenshotMenu()
{
    static const Row rows[] = {
        {19448, wxTRANSLATE("Window"), nullptr, wxITEM_NORMAL, MenuIcon::NamedDisabled, "screenshot_window"},
        {19449, wxTRANSLATE("Object"), nullptr, wxITEM_NORMAL, MenuIcon::NamedDisabled, "screenshot_object"},
        {19446, wxTRANSLATE("Full Screen"), nullptr, wxITEM_NORMAL, MenuIcon::NamedDisabled, "screenshot_fullscreen"},
        {19447, wxTRANSLATE("Application or Region"), nullptr, wxITEM_NORMAL, MenuIcon::NamedDisabled,
         "screenshot_app_region"},
        kSeparator,
    };
    static const Row options[] = {
        {19451, wxTRANSLATE("Capture Window Shadow"), nullptr, wxITEM_CHECK},
        {19452, wxTRANSLATE("Process Rounded Corners"), nullptr, wxITEM_CHECK},
        {19453, wxTRANSLATE("Use Opaque Background"), nullptr, wxITEM_CHECK},
        {19454, wxTRANSLATE("Show Usage Guide"), nullptr, wxITEM_CHECK},
    };
    auto* menu = MenuOf(rows);
    menu->AppendSubMenu(MenuOf(options), _("Options"));
    return menu;
}

wxString kxZoomSlideLabel(int percent)
{
    // Its letter is fixed here: the label is remade whenever the menu shows.
    return wxString::Format(_("&Zoom Slide  (%d %%)"), percent);
}
