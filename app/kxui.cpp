/*
 * Supplies the user interface with icons, toolbar data, hotkey menus and the shortcut profile. An
 * icon request turns a command id or name into a file path, and the path is the key to the bitmap
 * caches. Pictures can be decoded ahead on worker threads; the bitmap is still made by the caller
 * that asks for it, and m_critsect guards the caches and the list of running batches. The shortcut
 * profile is built once, on first need, from the stored settings or else from the menus' default
 * accelerators.
 */
#include "app/kxui.h"

#include <algorithm>
#include <utility>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/kxprojectmenus.h"
#include "widgets/kxcolourpicker.h"
#include "core/kxconfig.h"
#include "core/kxversion.h"
#include "platform/keybinder/keybinder.h"

namespace {

// The theme draws expanders and arrows (the property grid's, the trees') from SVG icons, and the
// first of them would load the picture library's SVG module and its own libraries on the GUI
// thread, in the middle of a project window's first paints. One tiny picture decoded on a worker
// loads them there; the library keeps its modules loaded.
void LoadSvgModule()
{
    static const char svg[] =
        "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'><path d='M0 0h2v2z'/></svg>";
    // Null when the picture library has no SVG loader; there is then nothing to load ahead.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
    if (!loader)
        return;
    // The length leaves out the string's closing zero, which is not part of the picture.
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg), sizeof svg - 1, nullptr);
    // The loader must be closed before its last reference goes, or the library complains.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
}

struct KXCommandIcon
{
    int id;
    const char* name;
};

// Command ids and the base names of their icons, closed by a row without a name.
constexpr KXCommandIcon kxCommandIcons[] = {
    {16002, "new_capture"}, {16004, "open"}, {5001, "close"}, {5021, "close_all"}, {5003, "save"},
    {5004, "saveas"}, {16005, "exit"}, {16006, "undo"}, {16007, "redo"}, {16008, "copy"},
    {16009, "cut"}, {16010, "paste"}, {16011, "delete"}, {16015, "properties"}, {16035, "preview"},
    {16046, "zoom_reset"}, {16049, "zoom_fit"}, {16047, "zoom_in"}, {16048, "zoom_out"},
    {16018, "options"}, {17084, "helpcontents"}, {17085, "helpindex"}, {17090, "about"},
    {15999, "project_info"}, {16016, "select_all"}, {16017, "slide_props"}, {16030, "go_first"},
    {16031, "go_prev"}, {16032, "go_next"}, {16033, "go_last"}, {16034, "go_to"},
    {16051, "fullscreen"}, {16052, ""}, {16053, "insert_blank_slide"},
    {16055, "insert_image_slides"}, {16056, "insert_project"}, {16054, "insert_capture"},
    {16057, "insert_ppt"}, {16058, "insert_mouseaction"}, {16059, "insert_textaction"},
    {16060, "insert_keyaction"}, {16061, "insert_mouse_hover"}, {17141, "insert_question"},
    {16062, "insert_mousemotion"}, {16063, "zoom_area"}, {16064, "closed_caption"},
    {16065, "insert_balloon"}, {17066, "insert_text"}, {17067, "insert_hilight"},
    {19366, "insert_spotlight"}, {19369, "insert_feedback"}, {17068, "insert_image"},
    {17071, "insert_screenshot"}, {17069, "insert_audio"}, {17070, "insert_video"},
    {17152, "insert_answer"}, {17211, "change_shape"}, {17073, "publish_html"},
    {17074, "publish_pdf"}, {17075, "publish_excel"}, {17076, "publish_word"},
    {17077, "publish_ppt"}, {17078, "publish_video"}, {17079, "publish_flv"},
    {17080, "publish_html5"}, {17081, "publish_ajax"}, {17082, "publish_flash"},
    {17083, "publish_images"}, {17088, "checkupdates"}, {17086, "homepage"}, {17087, "support"},
    {17095, "order_front"}, {17096, "order_back"}, {17097, "order_backward"},
    {17098, "order_forward"}, {17099, ""}, {17105, "player_first"}, {17106, "player_prev"},
    {17107, "player_next"}, {17108, "player_last"}, {17109, "player_play"}, {17110, "player_pause"},
    {17111, "player_stop"}, {17112, "player_rec"}, {17113, "player_volume"},
    {17114, "company_icon"}, {17115, "app_logo"}, {17116, "icon_audio"}, {17117, "icon_multimedia"},
    {17118, "icon_image"}, {17119, "checked"}, {17120, "unchecked"}, {17121, "capture_blank"},
    {17122, "capture_fullscreen"}, {17123, "capture_customsize"}, {17124, "capture_continue"},
    {17125, "capture_pause_resume"}, {17126, "capture_stop"}, {17127, "capture_discard"},
    {17165, "align_left"}, {17166, "align_hcenter"}, {17167, "align_right"}, {17168, "align_top"},
    {17169, "align_vcenter"}, {17170, "align_bottom"}, {17172, "center_group_v"},
    {17171, "center_group_h"}, {17173, "distribute_h"}, {17174, "distribute_v"},
    {17175, "same_width"}, {17176, "same_height"}, {17177, "same_size"},
    {16021, "save_slide_image"}, {17178, "line"}, {17179, "spline"}, {17180, "polygon"},
    {17181, "select_rectangle"}, {17182, "air_brush"}, {17183, "eraser"}, {17184, "pencil"},
    {17186, "fill"}, {17190, "text"}, {17191, "auto_shape"}, {17192, "no_bitmap"},
    {17194, "no_bitmap"}, {17196, "line_width"}, {17198, "line_style"}, {17197, "no_bitmap"},
    {17199, "rotate_right"}, {17200, "rotate_left"}, {17201, "flip_vertical"},
    {17202, "flip_horizontal"}, {17203, "crop"}, {17204, "rescale"}, {17205, "insert_image"},
    {17187, "color-picker"}, {17188, "color-picker2"}, {17189, "antialias"}, {17207, "edit_image"},
    {19367, "blur"}, {19419, "freeze_frame"}, {19462, "publish_ajax_batch"},
    {19463, "publish_video_batch"}, {19467, "publish_hcz"},
    {19476, nullptr},
};
// The scan in CommandIconName stops at the first row whose id is above this, not at a missing
// name. Rows need no order, but one with a higher id, say 19480, would end the scan early unless
// this limit and the closing row move up too.
constexpr int kLastCommandIconId = 19475;

struct KXMenuRow
{
    int id;
    // Only marked for translation here; BuildMenu looks the text up when a menu is made, after the
    // language is known.
    const char* label;
    const char* accelerator; // null: none
    const char* icon;        // Display Order menu only
};

const KXMenuRow kCanvasHotkeys[] = {
    {16014, wxTRANSLATE("Edit Text"), "F2", nullptr},
    {19362, wxTRANSLATE("Preview"), "Space", nullptr},
    {19364, wxTRANSLATE("Preview in Loop"), nullptr, nullptr},
    {19363, wxTRANSLATE("Stop Preview"), "Esc", nullptr},
    {18221, wxTRANSLATE("Bold"), "Ctrl+B", nullptr},
    {18222, wxTRANSLATE("Italic"), "Ctrl+I", nullptr},
    {18223, wxTRANSLATE("Underline"), "Ctrl+U", nullptr},
    {18227, wxTRANSLATE("Align Text Center"), "Ctrl+E", nullptr},
    {18225, wxTRANSLATE("Align Text Left"), "Ctrl+L", nullptr},
    {18226, wxTRANSLATE("Align Text Right"), "Ctrl+R", nullptr},
    {18228, wxTRANSLATE("Justify"), "Ctrl+J", nullptr},
    {18224, wxTRANSLATE("Strikethrough"), "Ctrl+Shift+S", nullptr},
    {18250, wxTRANSLATE("Decrease Font Size"), "Ctrl+[", nullptr},
    {18249, wxTRANSLATE("Increase Font Size"), "Ctrl+]", nullptr},
};

const KXMenuRow kTimelineHotkeys[] = {
    {19436, wxTRANSLATE("All Slides"), nullptr, nullptr},
    {19425, wxTRANSLATE("Snapping"), nullptr, nullptr},
    {19433, wxTRANSLATE("Zoom In"), nullptr, nullptr},
    {19434, wxTRANSLATE("Zoom Out"), nullptr, nullptr},
    {19435, wxTRANSLATE("Zoom Fit"), nullptr, nullptr},
    {19427, wxTRANSLATE("Cut Range"), "Ctrl+Shift+X", nullptr},
    {19426, wxTRANSLATE("Copy Range"), "Ctrl+Shift+C", nullptr},
    {19428, wxTRANSLATE("Delete Range"), "Ctrl+Delete", nullptr},
    {19429, wxTRANSLATE("Crop to Range"), "Shift+Delete", nullptr},
    {19430, wxTRANSLATE("Split Audio/Video"), nullptr, nullptr},
    {19432, wxTRANSLATE("Join Audio/Video"), nullptr, nullptr},
    {19431, wxTRANSLATE("Split Slide"), nullptr, nullptr},
    {19437, wxTRANSLATE("Record Narration"), "Ctrl+Shift+R", nullptr},
    {19438, wxTRANSLATE("Record Narration Options"), nullptr, nullptr},
};

const KXMenuRow kDisplayOrder[] = {
    {17095, wxTRANSLATE("Bring to Front"), "Ctrl+Home", "order_front"},
    {17098, wxTRANSLATE("Bring Forward"), "Ctrl+PgUp", "order_forward"},
    {17096, wxTRANSLATE("Send to Back"), "Ctrl+End", "order_back"},
    {17097, wxTRANSLATE("Send Backward"), "Ctrl+PgDn", "order_backward"},
};

// The caller owns the returned menu. Passing null for icons gives a menu without pictures,
// whatever the rows name.
template <size_t N>
wxMenu* BuildMenu(const KXMenuRow (&rows)[N], KXUI* icons)
{
    auto* menu = new wxMenu;
    for (const KXMenuRow& row : rows) {
        wxString label = wxGetTranslation(row.label);
        // wxWidgets reads the part after the tab as the accelerator, so Bold becomes "Bold", a tab
        // and "Ctrl+B". The accelerator is not translated.
        if (row.accelerator)
            label << '\t' << row.accelerator;
        auto* item = new wxMenuItem(menu, row.id, label, wxString());
        if (icons && row.icon)
            item->SetBitmap(icons->GetBitmap(row.icon, KXICON_NORMAL, KXICON_16));
        menu->Append(item);
    }
    return menu;
}

const KXToolbarDef* FindToolbarRow(int key)
{
    // Ends at the first key that reaches kToolbarCount, so the table's closing row must have such
    // a key. Unknown keys give null, which the getters turn into their defaults.
    for (const KXToolbarDef* row = kxGetToolbarTable(); row->key < KXUI::kToolbarCount; ++row) {
        if (row->key == key)
            return row;
    }
    return nullptr;
}

wxString CommandIconName(int commandId)
{
    // An id that is not in the table and a row with an empty name, such as 16052, give the same
    // result: an empty string, meaning no icon.
    for (const KXCommandIcon* row = kxCommandIcons; row->id <= kLastCommandIconId; ++row) {
        if (row->id == commandId)
            return row->name;
    }
    return wxString();
}

// Stored profiles are trusted from settings of the format this program writes: a store of
// another major format may name commands that mean something else now.
bool IsStoredProfileUsable()
{
    KXVersion written;
    written.FromString(kxCONFIG_VERSION);
    // Only the major numbers are compared, so a difference in the minor version keeps the user's
    // shortcuts.
    return KXConfig::Get()->GetConfigVersion().major == written.major;
}

// A missing or unreadable icon is no error worth a message: the caller shows no picture.
wxImage LoadIcon(const wxString& path)
{
    // Works on wxImage and touches no KXUI state, so the prefetch workers can run it too. On
    // failure the image stays invalid, which callers test with IsOk.
    wxImage image;
    if (wxFileName::FileExists(path)) {
        wxLogNull quiet;
        // The name ends in .png, but a picture put in its place may be of another format.
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    return image;
}

} // namespace

const KXToolbarDef* kxGetToolbarTable()
{
    // Built on the first call, when the captions are translated; that call has to come after the
    // language is set, and the captions keep that language afterwards. The names stay untranslated
    // because FindToolbar compares them.
    static const KXToolbarDef table[] = {
        {0, "Main Toolbar", _("Main"), 0, 0x7FFF},
        {1, "Insert Toolbar", _("Insert"), 1, 0x1FFA},
        {2, "Navigation Toolbar", _("Navigation"), 2, 0x1FFA},
        {3, "Export Toolbar", _("Export"), 3, 0x1FFA},
        {4, "Alignment Toolbar", _("Alignment"), 4, 0x1FF2},
        {5, "Display Order Toolbar", _("Display Order"), 5, 0x1FF2},
        {6, "Drawing Toolbar", _("Drawing"), 6, 0x0004},
        {7, "Format Toolbar", _("Format"), 4, 0x0008},
        {8, "Slide Toolbar", _("Slide"), 7, 0x0002},
        {9, "Text Style Toolbar", _("Text Style"), 7, 0x0010},
        {10, "Image Toolbar", _("Image"), 7, 0x0020},
        {11, "Audio Toolbar", _("Audio"), 7, 0x0040},
        {12, "Video Toolbar", _("Video"), 7, 0x0080},
        {13, "Interaction Toolbar", _("Interaction"), 7, 0x0100},
        {14, "Question Toolbar", _("Question"), 7, 0x0200},
        {15, "Cursor Path Toolbar", _("Cursor Path"), 7, 0x0400},
        {16, "Closed Caption Toolbar", _("Closed Caption"), 7, 0x0800},
        {17, "Zoom-n-Pan Toolbar", _("Zoom-n-Pan"), 7, 0x1000},
        {18, wxString(), wxString(), -1, 0},
    };
    return table;
}

KXUI::~KXUI()
{
    // The worker reads through the toolkit's image handlers, which go after the singleton.
    for (Prefetch& prefetch : m_prefetching)
        prefetch.images.wait();
    m_keyProfile.reset();
    m_graphicsBitmaps.clear();
    m_bitmaps.clear();
}

wxString KXUI::GetIconPath(const wxString& name, int state, int size)
{
    static const char* const kSizeSuffixes[] = {"_12", "_16", "_24", "_32", "_48"};
    wxString fileName = name;
    // The suffix is picked by distance from KXICON_12, so the size constants must stay consecutive
    // and in the order of the array. For example, "save" disabled at KXICON_16 gives
    // "save_16_d.png"; a size outside the range adds no suffix.
    if (size >= KXICON_12 && size <= KXICON_48)
        fileName += kSizeSuffixes[size - KXICON_12];
    if (state == KXICON_DISABLED)
        fileName += "_d";
    else if (state == KXICON_HIGHLIGHTED)
        fileName += "_h";
    fileName += ".png";

    return KXConfig::Get()->GetIconFile(fileName);
}

wxBitmap KXUI::GetBitmap(const wxString& name, int state, int size)
{
    return GetBitmapFile(GetIconPath(name, state, size));
}

wxBitmap KXUI::GetBitmapFile(const wxString& path)
{
    wxCriticalSectionLocker lock(m_critsect);
    // The lookup adds an empty entry for a new path. A failed load leaves it invalid, so the next
    // request tries the file again.
    wxBitmap& cached = m_bitmaps[path];
    if (!cached.IsOk()) {
        // A picture that was prefetched saves reading the file here; if none is there, or its
        // decoding failed, the file is read now.
        wxImage image = TakePrefetched(path);
        if (!image.IsOk())
            image = LoadIcon(path);
        cached = image.IsOk() ? wxBitmap(image) : wxBitmap();
    }
    return cached;
}

wxBitmap KXUI::GetCommandBitmap(int commandId, int state, int size)
{
    const wxString name = CommandIconName(commandId);
    // Without this test an empty name would go on to become a file name such as "_16.png".
    if (name.empty())
        return wxNullBitmap;
    return GetBitmap(name, state, size);
}

wxString KXUI::GetCommandIconPath(int commandId, int state, int size)
{
    const wxString name = CommandIconName(commandId);
    return name.empty() ? wxString() : GetIconPath(name, state, size);
}

void KXUI::PrefetchBitmaps(std::vector<wxString> paths)
{
    wxCriticalSectionLocker lock(m_critsect);
    // A picture made already would stay decoded for nothing.
    std::erase_if(paths, [this](const wxString& path) {
        // Uses find because the index operator would add an empty entry for each path asked about.
        const auto made = m_bitmaps.find(path);
        // Leaves out paths that are empty, decoded, being decoded or already made into a bitmap. A
        // path whose earlier load failed may be tried again.
        return path.empty() || m_prefetched.count(path) || IsPrefetching(path) ||
               (made != m_bitmaps.end() && made->second.IsOk());
    });
    if (paths.empty())
        return;
    Prefetch prefetch;
    // Copied before the vector is moved into the worker below; the set tells which batch a path
    // belongs to.
    prefetch.paths.insert(paths.begin(), paths.end());
    // The async policy matters: a deferred task would decode in the thread that collects it, and
    // its future would never report ready to TakePrefetched. The worker uses only its own list and
    // map, so it needs no lock.
    prefetch.images = std::async(std::launch::async, [paths = std::move(paths)] {
        std::map<wxString, wxImage> images;
        for (const wxString& path : paths) {
            if (images.count(path))
                continue;
            wxImage image = LoadIcon(path);
            // Unreadable pictures are left out, and GetBitmapFile then makes its own attempt.
            if (image.IsOk())
                images.emplace(path, std::move(image));
        }
        return images;
    });
    // The future has to be kept: one from std::async waits in its destructor, so dropping it here
    // would block until the whole batch was decoded.
    m_prefetching.push_back(std::move(prefetch));
}

bool KXUI::IsPrefetching(const wxString& path) const
{
    // Also true for a batch that has finished but has not been collected yet. The caller holds
    // m_critsect.
    return std::any_of(m_prefetching.begin(), m_prefetching.end(),
                       [&path](const Prefetch& prefetch) { return prefetch.paths.count(path) > 0; });
}

void KXUI::LoadSvgModuleInBackground()
{
    wxCriticalSectionLocker lock(m_critsect);
    // Nothing here takes the result, so the future stays valid and the module is loaded once. Its
    // destructor waits for the worker, should KXUI go first.
    if (!m_svgModule.valid())
        m_svgModule = std::async(std::launch::async, LoadSvgModule);
}

wxImage KXUI::TakePrefetched(const wxString& path)
{
    // Runs under the caller's lock. Finished batches are collected along the way, and a batch with
    // the wanted path is waited for even if it is still running. With two running batches and the
    // path in the second, the first stays and the second is collected.
    std::erase_if(m_prefetching, [this, &path](Prefetch& prefetch) {
        if (!prefetch.paths.count(path) &&
            prefetch.images.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        // This wait cannot deadlock, since the worker never takes m_critsect. Merging keeps a
        // picture already present under the same path.
        m_prefetched.merge(prefetch.images.get());
        return true;
    });
    const auto found = m_prefetched.find(path);
    if (found == m_prefetched.end())
        return wxImage();
    // Moved out and erased, because the caller caches the bitmap and the decoded copy would only
    // take up memory.
    wxImage image = std::move(found->second);
    m_prefetched.erase(found);
    return image;
}

CKXGraphicsBitmap KXUI::GetGraphicsBitmap(const wxString& name, int state, int size)
{
    wxCriticalSectionLocker lock(m_critsect);
    const wxString path = GetIconPath(name, state, size);
    CKXGraphicsBitmap& cached = m_graphicsBitmaps[path];
    if (cached.IsNull()) {
        // Reads the file itself and leaves prefetched pictures to GetBitmapFile, which has a
        // separate cache.
        const wxImage image = LoadIcon(path);
        if (image.IsOk())
            cached = CKXGraphicsBitmap(image);
    }
    return cached;
}

wxString KXUI::GetToolbarName(int key)
{
    const KXToolbarDef* row = FindToolbarRow(key);
    return row ? row->name : wxString("Invalid");
}

wxString KXUI::GetToolbarCaption(int key)
{
    const KXToolbarDef* row = FindToolbarRow(key);
    return row ? row->caption : wxString("Invalid");
}

std::uint32_t KXUI::GetToolbarModeMask(int key)
{
    const KXToolbarDef* row = FindToolbarRow(key);
    // An unknown key gives 0, a mask with no mode bit set.
    return row ? row->modeMask : 0;
}

int KXUI::GetToolbarGroup(int key)
{
    const KXToolbarDef* row = FindToolbarRow(key);
    // Group 0 is also the Main Toolbar's group, so the result alone does not tell an unknown key
    // from that toolbar.
    return row ? row->group : 0;
}

int KXUI::FindToolbar(const wxString& name)
{
    // Compares the untranslated names, so "Insert Toolbar" gives 1 in any language. An unknown
    // name gives kToolbarCount, which is not the key of a toolbar.
    for (const KXToolbarDef* row = kxGetToolbarTable(); row->key < kToolbarCount; ++row) {
        if (row->name == name)
            return row->key;
    }
    return kToolbarCount;
}

wxKeyProfile* KXUI::GetKeyProfile()
{
    // With no menu bar to offer, a first call here may have to create a temporary one.
    // PrepareKeyProfile must therefore run earlier if the project's own bar is to be used.
    PrepareKeyProfile(nullptr);
    return m_keyProfile.get();
}

void KXUI::PrepareKeyProfile(wxMenuBar* projectBar)
{
    if (!m_keyProfile)
        m_keyProfile = std::make_unique<wxKeyProfile>();
    // The flag is tested apart from the pointer because AttachKeyProfile may have created a
    // profile that is still empty. It is set before the build starts, so a call for the profile
    // during the build does not start a second one.
    if (!std::exchange(m_keyProfileBuilt, true))
        BuildKeyProfile(projectBar);
}

void KXUI::AttachKeyProfile(wxWindow* window)
{
    if (!m_keyProfile)
        m_keyProfile = std::make_unique<wxKeyProfile>();
    // Windows can be attached before the commands are loaded; this does not trigger the build.
    m_keyProfile->AttachRecursively(window);
}

void KXUI::DetachKeyProfile()
{
    if (m_keyProfile)
        m_keyProfile->DetachAll();
}

void KXUI::BuildKeyProfile(wxMenuBar* projectBar)
{
    wxMenuCmd::Register();
    // Stored shortcuts replace the defaults entirely: after loading them the function returns
    // without looking at a menu.
    if (IsStoredProfileUsable()) {
        const wxJSONValue stored = KXConfig::Get()->GetJSONValue("ui.menu.hotkeys");
        // Anything but an array would leave the program without a single shortcut.
        if (stored.IsArray()) {
            m_keyProfile->LoadFromJSON(stored);
            return;
        }
    }
    m_keyProfile->SetName(_("MenuBar"));
    if (projectBar) {
        // The commands in CreateHotkeyMenuBar's order.
        m_keyProfile->ImportMenuBarCmd(projectBar);
        // These menus exist only to be imported and are freed on return, while projectBar stays
        // with its owner.
        const std::unique_ptr<wxMenu> canvas(CreateCanvasHotkeyMenu());
        const std::unique_ptr<wxMenu> timeline(CreateTimelineHotkeyMenu());
        m_keyProfile->ImportMenuCmd(canvas.get());
        m_keyProfile->ImportMenuCmd(timeline.get());
        return;
    }
    // Needs a name: a temporary would be destroyed before the bar on the next line is created.
    const KXMenusWithoutIcons withoutIcons;
    // The bar is not attached to a frame, so it has to be deleted here.
    const std::unique_ptr<wxMenuBar> bar(CreateHotkeyMenuBar());
    m_keyProfile->ImportMenuBarCmd(bar.get());
}

wxMenuBar* KXUI::CreateHotkeyMenuBar()
{
    wxMenuBar* bar = kxCreateProjectMenuBar(nullptr, nullptr);
    // The bar takes over the appended menus, and the caller owns the bar. Changing the order here
    // means changing it in BuildKeyProfile, which imports the same menus one by one.
    bar->Append(CreateCanvasHotkeyMenu(), _("Canvas"));
    bar->Append(CreateTimelineHotkeyMenu(), _("Timeline"));
    return bar;
}

wxMenu* KXUI::CreateCanvasHotkeyMenu()
{
    return BuildMenu(kCanvasHotkeys, nullptr);
}

wxMenu* KXUI::CreateTimelineHotkeyMenu()
{
    return BuildMenu(kTimelineHotkeys, nullptr);
}

wxMenu* KXUI::CreateDisplayOrderMenu()
{
    // Passing this object lets the rows' icons come from the shared bitmap cache.
    return BuildMenu(kDisplayOrder, this);
}

// The colour widgets keep the slots, below this library; every colour dialog shares them.
wxColour KXUI::GetColour(int index) const
{
    return kxGetCustomColour(index);
}

void KXUI::SetColour(int index, const wxColour& colour)
{
    kxSetCustomColour(index, colour);
}
