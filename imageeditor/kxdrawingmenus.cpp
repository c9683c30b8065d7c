// The image editor window's own menu bar. It repeats the main window's project, layout,
// preference and help commands, so that they stay at hand while an image is edited; Save,
// Save As and Close act on the image, and Edit, Image and Zoom hold the editor's commands.
#include <wx/cmdproc.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "common/kxproduct.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawinghooks.h"
#include "platform/keybinder/keybind.h"
#include "platform/keybinder/keybinder.h"
#include "widgets/kxmenumnemonics.h"

// The one set of hooks is built on the first call and lives until the program ends. Callers get a
// reference to it, so a hook assigned later is seen by the next menu built; the functions below
// look the hooks up again at each use and keep no copy.
KXDrawingHooks& kxGetDrawingHooks()
{
    static KXDrawingHooks hooks;
    return hooks;
}

namespace {

constexpr int kIconNormal = 1;
constexpr int kIcon16 = 2;
constexpr int kMainToolbar = 0;
constexpr int kDrawingToolbar = 6;
// A toggle's command id is this plus the toolbar number: 19254 + 0 for Main, 19254 + 6 = 19260 for
// Drawing.
constexpr int kToolbarToggleFirstId = 19254;

// One row of a menu: separator for id 0.
struct MenuRow
{
    int id;
    // Held untranslated, since wxTRANSLATE only marks the text for the catalogue. The lookup
    // happens when a menu is built, so a new bar follows the language in force then. Text after a
    // tab is the default shortcut.
    const char* label;
    // Empty for no help text, but never null: AppendRow reads its first character.
    const char* help;
    wxItemKind kind;
    bool icon;
};

// AppendRow recognises a separator by its kind, not by the id or the empty label.
constexpr MenuRow kSeparator{0, "", "", wxITEM_SEPARATOR, false};

// Without the hook every number but 0 is named "Drawing", which suits the two toolbars this menu
// offers and no third.
wxString ToolbarLabel(int n)
{
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    return hooks.toolbarLabel ? hooks.toolbarLabel(n) : wxString(n == kMainToolbar ? _("Main") : _("Drawing"));
}

wxMenuItem* AppendRow(wxMenu* menu, const MenuRow& row, const wxString& label)
{
    if (row.kind == wxITEM_SEPARATOR)
        return menu->AppendSeparator();
    // The item is made apart from the menu so that its bitmap is in place before Append; some
    // wxWidgets ports build the native item at that point and would miss an icon set later. The
    // menu owns the item from then on.
    auto* item = new wxMenuItem(menu, row.id, label, *row.help ? wxGetTranslation(row.help) : wxString(),
                                row.kind);
    if (row.icon && kxGetDrawingHooks().commandBitmap) {
        const wxBitmap bitmap = kxGetDrawingHooks().commandBitmap(row.id, kIconNormal, kIcon16);
        // A command without an icon yields a null bitmap, and its row stays plain text.
        if (bitmap.IsOk())
            item->SetBitmap(bitmap);
    }
    return menu->Append(item);
}

// N is deduced from the table, so rows can be added without keeping a count. The zoom and image
// tables have their own loops because some of their labels need different treatment.
template <size_t N>
void AppendRows(wxMenu* menu, const MenuRow (&rows)[N])
{
    for (const MenuRow& row : rows)
        AppendRow(menu, row, wxGetTranslation(row.label));
}

const MenuRow kFileTop[] = {
    {16001, wxTRANSLATE("Create Project..."), "", wxITEM_NORMAL, false},
    {16003, wxTRANSLATE("Blank Project...\tCtrl+K"), "", wxITEM_NORMAL, false},
    {16002, wxTRANSLATE("&New Capture...\tCtrl+N"), "", wxITEM_NORMAL, false},
    {16004, wxTRANSLATE("&Open Project...\tCtrl+O"), "", wxITEM_NORMAL, true},
    kSeparator,
    {5003, wxTRANSLATE("&Save\tCtrl+S"), wxTRANSLATE("Save active project"), wxITEM_NORMAL, true},
    {16000, wxTRANSLATE("Save All"), wxTRANSLATE("Save all open projects"), wxITEM_NORMAL, false},
    {5004, wxTRANSLATE("Save As..."), wxTRANSLATE("Save active project to another project file"), wxITEM_NORMAL,
     false},
    kSeparator,
    {5001, wxTRANSLATE("&Close"), wxTRANSLATE("Close active project"), wxITEM_NORMAL, false},
    kSeparator,
};

// Kept apart from kFileTop because the "Recent Projects" submenu goes between the two.
const MenuRow kFileBottom[] = {
    kSeparator,
    {16005, wxTRANSLATE("E&xit\tCtrl+Q"), wxTRANSLATE("Close all opening projects and exit application"),
     wxITEM_NORMAL, false},
};

const MenuRow kEdit[] = {
    {16006, wxTRANSLATE("Undo\tCtrl+Z"), wxTRANSLATE("Undo last action"), wxITEM_NORMAL, true},
    {16007, wxTRANSLATE("Redo\tCtrl+Y"), wxTRANSLATE("Redo last action"), wxITEM_NORMAL, true},
    kSeparator,
    {16009, wxTRANSLATE("Cut\tCtrl+X"), "", wxITEM_NORMAL, true},
    {16008, wxTRANSLATE("Copy\tCtrl+C"), "", wxITEM_NORMAL, true},
    {16010, wxTRANSLATE("Paste\tCtrl+V"), "", wxITEM_NORMAL, true},
    {16011, wxTRANSLATE("Delete\tDel"), "", wxITEM_NORMAL, true},
    kSeparator,
    {16018, wxTRANSLATE("Preferences..."), "", wxITEM_NORMAL, false},
};

// The whole-image commands of the Drawing toolbar, also reachable from the keyboard here.
// The rotations' labels take the degree sign.
const MenuRow kImage[] = {
    {17199, wxTRANSLATE("Rotate Right 90%c"), "", wxITEM_NORMAL, true},
    {17200, wxTRANSLATE("Rotate Left 90%c"), "", wxITEM_NORMAL, true},
    {17202, wxTRANSLATE("Flip Horizontal"), "", wxITEM_NORMAL, true},
    {17201, wxTRANSLATE("Flip Vertical"), "", wxITEM_NORMAL, true},
    kSeparator,
    {17204, wxTRANSLATE("Scale Image"), "", wxITEM_NORMAL, true},
    {17205, wxTRANSLATE("Insert Image"), "", wxITEM_NORMAL, true},
};

// The icon flag also decides translation in CreateMenuBar: rows with an icon are looked up, while
// the percentages are shown as written. A percentage row given an icon would be looked up too.
const MenuRow kZoomCommands[] = {
    {16046, wxTRANSLATE("Reset"), "", wxITEM_NORMAL, true},
    {16047, wxTRANSLATE("Zoom In"), "", wxITEM_NORMAL, true},
    {16048, wxTRANSLATE("Zoom Out"), "", wxITEM_NORMAL, true},
    kSeparator,
    {16036, "25 %", "", wxITEM_CHECK, false},
    {16037, "50 %", "", wxITEM_CHECK, false},
    {16038, "75 %", "", wxITEM_CHECK, false},
    {16039, "100 %", "", wxITEM_CHECK, false},
    {16040, "125 %", "", wxITEM_CHECK, false},
    {16041, "150 %", "", wxITEM_CHECK, false},
    {16042, "175 %", "", wxITEM_CHECK, false},
    {16043, "200 %", "", wxITEM_CHECK, false},
    {16044, "300 %", "", wxITEM_CHECK, false},
    {16045, "400 %", "", wxITEM_CHECK, false},
};

// Ends with a separator because CreateMenuBar appends the About entry after it.
const MenuRow kHelp[] = {
    {17084, wxTRANSLATE("Help Contents"), "", wxITEM_NORMAL, false},
    {17085, wxTRANSLATE("Help Index"), "", wxITEM_NORMAL, false},
    kSeparator,
    {17086, wxTRANSLATE("Product Homepage"), "", wxITEM_NORMAL, false},
    {17087, wxTRANSLATE("Support Center"), "", wxITEM_NORMAL, false},
    kSeparator,
};

// A tab and the profile's first shortcut of the command, or empty.
wxString ShortcutSuffix(const wxKeyProfile* profile, int commandId)
{
    const wxCmd* cmd = profile ? profile->GetCmdById(commandId) : nullptr;
    const wxKeyBind* key = cmd ? cmd->GetShortcut(0) : nullptr;
    const wxString text = key ? key->GetStr() : wxString();
    // The tab belongs to the result, as the text is joined straight onto a label: "Ctrl+Z" gives
    // "\tCtrl+Z". A command without a shortcut gives nothing at all, so no stray tab is left.
    return text.empty() ? wxString() : "\t" + text;
}

} // namespace

// Touches no frame, so it can build a bar before or without one. The caller owns the bar until it
// is set on a frame; the two submenus handed back belong to the bar and must not be deleted
// separately.
wxMenuBar* CKXDrawingFrame::CreateMenuBar(wxMenu** recentMenu, wxMenu** languageMenu)
{
    auto* file = new wxMenu;
    AppendRows(file, kFileTop);
    auto* recent = new wxMenu;
    file->Append(wxID_ANY, _("Recent Projects"), recent);
    AppendRows(file, kFileBottom);

    auto* edit = new wxMenu;
    AppendRows(edit, kEdit);

    auto* view = new wxMenu;
    view->AppendCheckItem(16024, _("Menu Bar"));
    view->AppendCheckItem(16025, _("Status Bar"));
    auto* toolbars = new wxMenu;
    toolbars->AppendCheckItem(kToolbarToggleFirstId + kMainToolbar, ToolbarLabel(kMainToolbar));
    toolbars->AppendCheckItem(kToolbarToggleFirstId + kDrawingToolbar, ToolbarLabel(kDrawingToolbar));
    view->Append(wxID_ANY, _("Toolbars"), toolbars);
    view->AppendSeparator();
    auto* zoom = new wxMenu;
    for (const MenuRow& row : kZoomCommands)
        AppendRow(zoom, row, row.icon ? wxGetTranslation(row.label) : wxString(row.label));
    // Its letter is fixed here: the label is remade whenever the menu shows.
    view->Append(16050, _("&Zoom"), zoom);
    view->AppendSeparator();
    auto* language = new wxMenu;
    view->Append(wxID_ANY, _("Language"), language);

    auto* image = new wxMenu;
    for (const MenuRow& row : kImage) {
        const wxString label = wxGetTranslation(row.label);
        // Only the two rotations pass through Format, turning "Rotate Right 90%c" into "Rotate
        // Right 90°". A translation of either must keep its %c.
        AppendRow(image, row, row.id == 17199 || row.id == 17200 ? wxString::Format(label, wxUniChar(176)) : label);
    }

    auto* help = new wxMenu;
    AppendRows(help, kHelp);
    help->Append(17090, wxString::Format(_("About %s"), kxPRODUCT_NAME));

    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(edit, _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(image, _("&Image"));
    bar->Append(help, _("&Help"));
    // Either pointer may be null when the caller has no use for that submenu.
    if (recentMenu)
        *recentMenu = recent;
    if (languageMenu)
        *languageMenu = language;
    return bar;
}

void CKXDrawingFrame::InstallMenuBar()
{
    m_menuBar = CreateMenuBar(&m_recentMenu, &m_languageMenu);
    // Runs while the recent and language submenus are still empty, so their entries, added by the
    // hooks below, are not part of this pass.
    kxAssignMenuMnemonics(m_menuBar);
    SetMenuBar(m_menuBar);
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    // The program goes on updating this submenu until detachRecentMenu is called for it, which
    // therefore has to happen before the bar is destroyed.
    if (hooks.attachRecentMenu)
        hooks.attachRecentMenu(m_recentMenu);
    if (hooks.fillLanguageMenu)
        hooks.fillLanguageMenu(m_languageMenu);
}

// Needs InstallMenuBar to have run, as m_menuBar is null before that. Without a profile the
// default shortcuts in the labels stay.
void CKXDrawingFrame::ApplyShortcuts()
{
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    const wxKeyProfile* profile = hooks.keyProfile ? hooks.keyProfile() : nullptr;
    if (!profile)
        return;
    profile->UpdateAllCmd(m_menuBar);
    // The command processor writes the Undo and Redo labels anew as the history changes, adding
    // its own accelerator text. Updating the menu bar alone would last only until the next such
    // change. A frame without a document or history skips this.
    if (wxCommandProcessor* history = GetDocument() ? GetDocument()->GetCommandProcessor() : nullptr) {
        history->SetUndoAccelerator(ShortcutSuffix(profile, 16006));
        history->SetRedoAccelerator(ShortcutSuffix(profile, 16007));
    }
}

void CKXDrawingFrame::OnShortcutsChanged(wxCommandEvent& event)
{
    ApplyShortcuts();
    // Lets the event travel on to other handlers that also follow the shortcuts.
    event.Skip();
}
