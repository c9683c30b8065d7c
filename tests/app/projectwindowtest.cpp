#include "tests/app/projectwindowtest.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "capture/kxcaptureprofiles.h"
#include "common/kxlog.h"
#include "core/kxlanguage.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/resources/kxwavecache.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/support/wxguienv.h"

namespace kxtest {

MenuEntryPicker::MenuEntryPicker(wxString label) : m_sought{std::move(label)}
{
    wxEvtHandler::AddFilter(this);
    m_timer.Bind(wxEVT_TIMER, &MenuEntryPicker::OnTimer, this);
}

MenuEntryPicker::MenuEntryPicker(wxString label, wxString sub) : MenuEntryPicker(std::move(label))
{
    if (!sub.empty())
        m_below.push_back({std::move(sub)});
}

MenuEntryPicker::MenuEntryPicker(const std::vector<const wxMenuItem*>& path) : MenuEntryPicker(wxString())
{
    for (const wxMenuItem* item : path)
        m_below.push_back({item->GetItemLabelText(), item});
    if (!m_below.empty()) {
        m_sought = m_below.front();
        m_below.erase(m_below.begin());
    }
}

MenuEntryPicker::~MenuEntryPicker()
{
    m_timer.Stop();
    wxEvtHandler::RemoveFilter(this);
    if (m_widget)
        g_object_unref(m_widget);
    for (GtkWidget* above : m_above)
        g_object_unref(above);
}

int MenuEntryPicker::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_MENU_OPEN)
        return Event_Skip;
    if (m_menu && m_descending && static_cast<wxMenuEvent&>(event).GetMenu() == m_subMenu) {
        // The submenu opened: its entry is picked next.
        m_descending = false;
        m_sought = m_below.front();
        m_below.erase(m_below.begin());
        m_found = false;
        if (m_typist)
            m_typist->Wait(std::chrono::seconds(10));
        m_typist.reset();
        m_above.push_back(std::exchange(m_widget, nullptr));
        m_menu = nullptr;
    }
    if (m_menu)
        return Event_Skip;
    m_menu = static_cast<wxMenuEvent&>(event).GetMenu();
    if (m_menu) {
        // The wxMenu may be gone once closed; its toolkit menu is kept to see it closed.
        m_widget = GTK_WIDGET(g_object_ref(m_menu->m_menu));
        m_opened = std::chrono::steady_clock::now();
        m_timer.Start(50);
    }
    return Event_Skip;
}

void MenuEntryPicker::OnTimer(wxTimerEvent&)
{
    GtkWidget* menu = m_widget;
    const auto now = std::chrono::steady_clock::now();
    if (!m_typist) {
        // Keys sent before the menu holds the keyboard go to the window under it, however
        // long a busy machine takes to give it.
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        const bool grabbed = gdk_display_device_is_grabbed(gdk_display_get_default(), gdk_seat_get_keyboard(seat));
        if (gtk_widget_get_mapped(menu) && grabbed) {
            Type();
        } else if (now - m_opened > std::chrono::seconds(60)) {
            m_timer.Stop();
            ADD_FAILURE() << "the menu holding \"" << m_sought.label << "\" never took the keyboard";
            gtk_menu_popdown(GTK_MENU(menu));
        }
        return;
    }
    if (!gtk_widget_get_mapped(menu)) {
        if (!m_found && !m_above.empty()) {
            // Escape closed this menu only: the one it was opened from keeps the keyboard
            // until it gets an Escape of its own.
            if (!m_typist->Wait(std::chrono::milliseconds(0)))
                return;
            g_object_unref(m_widget);
            m_widget = m_above.back();
            m_above.pop_back();
            if (gtk_widget_get_mapped(m_widget)) {
                m_typed = now;
                m_typist = std::make_unique<InputTool>(std::vector<std::string>{"/usr/bin/xdotool", "key", "Escape"});
            }
            return;
        }
        m_escaped = !m_found;
        m_timer.Stop();
        return;
    }
    // Its modal loop would hold the test for ever.
    if (m_typist->Wait(std::chrono::milliseconds(0)) && now - m_typed > std::chrono::seconds(30)) {
        m_timer.Stop();
        GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu));
        const char* at = selected && GTK_IS_MENU_ITEM(selected) ? gtk_menu_item_get_label(GTK_MENU_ITEM(selected)) : nullptr;
        ADD_FAILURE() << "the menu stayed open after the keys picking \"" << m_sought.label << "\", at \""
                      << (at ? at : "no entry") << "\"";
        gtk_menu_popdown(GTK_MENU(menu));
    }
}

bool MenuEntryPicker::Offers(const wxMenu* menu, const Sought& sought)
{
    // Right on a submenu with no entry enabled opens the next menu of the bar instead, so the
    // entry behind it is looked for before the submenu opens: the frame brought the submenus'
    // entries up to date with the menu's.
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (item->IsEnabled() && sought.Is(item))
            return true;
    return false;
}

void MenuEntryPicker::Type()
{
    // Whatever the program asked of the server as the menu opened is done before the keys
    // come, as it is long done before a person's first key.
    gdk_display_sync(gdk_display_get_default());
    std::vector<std::string> argv{"/usr/bin/xdotool", "key", "--delay", "60", "Home"};
    bool first = true;
    for (const wxMenuItem* item : m_menu->GetMenuItems()) {
        if (item->IsSeparator() || !item->IsEnabled())
            continue;
        if (!first)
            argv.push_back("Down");
        first = false;
        if (m_sought.Is(item)) {
            m_subMenu = item->GetSubMenu();
            m_found = m_below.empty() || (m_subMenu && Offers(m_subMenu, m_below.front()));
            break;
        }
    }
    m_descending = m_found && !m_below.empty();
    argv.push_back(m_descending ? "Right" : "Return");
    // Without the entry the menu is left at once: keys passing an entry with a submenu may
    // open it, and the Escape would close only that.
    if (!m_found)
        argv = {"/usr/bin/xdotool", "key", "Escape"};
    m_typed = std::chrono::steady_clock::now();
    m_typist = std::make_unique<InputTool>(argv);
}

void ProjectWindowTest::SetUp()
{
    DocumentTest::SetUp();
    // As the program logs: only errors and warnings reach the on-screen log (whose modal
    // box nobody would close here); messages would go to the log file.
    m_log = std::make_unique<CMWLog>(nullptr, wxLOG_Warning);
    KXLanguage::Get()->LoadLanguages(0);
    m_docs = std::make_unique<wxDocManager>();
    kxRegisterProjectTemplate(m_docs.get());
    m_main = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(1400, 900),
                              wxDEFAULT_FRAME_STYLE, "mainframe");
    wxTheApp->SetTopWindow(m_main);
    m_main->Show();
    m_main->ReceiveWaveforms();
}

void ProjectWindowTest::TearDown()
{
    if (m_docs)
        m_docs->CloseDocuments(true);
    Idle();
    if (m_main) {
        m_main->Destroy();
        m_main = nullptr;
    }
    Idle();
    m_docs.reset();
    // The timeline's waveforms start the decoder; its thread must end while the toolkit runs.
    KXSingleton<KXWaveCache>::DestroyInstance();
    CKXChildFrame::SetClock({});
    KXSingleton<KXUI>::DestroyInstance();
    KXSingleton<KXLanguage>::DestroyInstance();
    wxLog::FlushActive();
    m_log.reset();
    DocumentTest::TearDown();
}

CKestrixDoc* ProjectWindowTest::Open(const std::filesystem::path& path)
{
    return wxDynamicCast(m_docs->CreateDocument(P(path), wxDOC_SILENT), CKestrixDoc);
}

CKestrixView* ProjectWindowTest::ViewOf(CKestrixDoc* doc)
{
    return doc ? wxDynamicCast(doc->GetFirstView(), CKestrixView) : nullptr;
}

CKXChildFrame* ProjectWindowTest::FrameOf(CKestrixDoc* doc)
{
    CKestrixView* view = ViewOf(doc);
    return view ? view->GetProjectFrame() : nullptr;
}

void ProjectWindowTest::CloseWindow(CKestrixDoc* doc)
{
    ASSERT_NE(FrameOf(doc), nullptr);
    FrameOf(doc)->Close(false);
    Idle();
}

void ShownProjectWindowTest::SetUp()
{
    ProjectWindowTest::SetUp();
    m_display = OpenTestDisplay();
    ASSERT_TRUE(m_display);
    ASSERT_TRUE(PumpUntil([&] { return m_main->IsShownOnScreen(); }));
}

void ShownProjectWindowTest::TearDown()
{
    for (int i = 0; i < 4; ++i)
        m_ui->answers.push_back(wxNO);
    ProjectWindowTest::TearDown();
}

void ProjectWindowTest::Idle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

wxRect StyleCellOnScreen(CKXStyleThumbnailCtrl* grid, const CKXBaseStyle* style)
{
    if (!grid || !grid->IsShownOnScreen())
        return {};
    for (int i = 0; i < grid->GetCount(); ++i) {
        wxRect rect;
        if (grid->GetStyleAt(i) == style && grid->GetItemRect(i, rect, true))
            return wxRect(grid->ClientToScreen(rect.GetPosition()), rect.GetSize());
    }
    return {};
}

bool PointerReaches(wxWindow* window)
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkWindow* under = gdk_device_get_window_at_position(gdk_seat_get_pointer(seat), nullptr, nullptr);
    GdkWindow* own = window ? window->GTKGetDrawingWindow() : nullptr;
    for (; own && under; under = gdk_window_get_parent(under))
        if (under == own)
            return true;
    return false;
}

bool PointInto(wxWindow* window, const std::function<wxPoint()>& where)
{
    wxPoint sent(-1, -1);
    return PumpUntil(
        [&] {
            const wxPoint at = where();
            if (at != sent) {
                sent = at;
                RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y)});
                return false;
            }
            return wxGetMousePosition() == at && PointerReaches(window);
        },
        std::chrono::seconds(90));
}

CKXSlideCanvas* ProjectWindowTest::ShowCanvas(CKestrixDoc* doc)
{
    CKXSlideCanvas* canvas = FrameOf(doc) ? FrameOf(doc)->GetSlideCanvas() : nullptr;
    if (!m_display)
        m_display = OpenTestDisplay();
    if (!canvas || !m_display ||
        !YieldUntil([&] { return canvas->IsShownOnScreen() && canvas->GetSlide(); }, 20000))
        return nullptr;
    if (!TakeKeyboard()) {
        ADD_FAILURE() << "the main window never got the keyboard";
        return nullptr;
    }
    // Panes are still being laid out on a busy machine: the canvas is ready for a user's click
    // once it stays put and the toolkit hands it the pointer (at its corner, away from objects).
    wxRect last;
    int moves = 0;
    const auto where = [&] {
        const wxRect now =
            canvas->IsShownOnScreen() && canvas->GetSize().x > 1 ? canvas->GetScreenRect() : wxRect();
        moves += now != last;
        last = now;
        return now;
    };
    if (!PumpUntil(UiScript::SettledRect(where, 10), std::chrono::seconds(90))) {
        ADD_FAILURE() << "the canvas kept moving: " << moves << " moves, last at " << last.x << ',' << last.y << ' '
                      << last.width << 'x' << last.height;
        return nullptr;
    }
    if (!PointInto(canvas, [canvas] { return canvas->ClientToScreen(wxPoint(3, 3)); })) {
        ADD_FAILURE() << "the toolkit never handed the canvas the pointer";
        return nullptr;
    }
    return canvas;
}

void ProjectWindowTest::MakeNotesProject(const std::filesystem::path& path, const std::vector<wxRect>& rects,
                                         bool caption)
{
    CKXProject project;
    ASSERT_EQ(project.Create(P(path), true, "Demo", wxString()), 0);
    auto* slide = new CKXSlide();
    ASSERT_EQ(project.AddSlide(slide), 0);
    for (const wxRect& rect : rects) {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(rect);
        note->SetHtmlText("<p>Text</p>");
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
    }
    if (caption) {
        auto captions = std::make_unique<CKXClosedCaption>(&project);
        captions->AddNode("Spoken words", 0, 2000, -1);
        slide->SetClosedCaption(std::move(captions));
    }
    ASSERT_EQ(project.Save(), 0);
}

int ProjectWindowTest::Enabled(int id, bool* checked, wxString* text) const
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(m_main);
    m_main->ProcessWindowEvent(update);
    if (checked)
        *checked = update.GetSetChecked() && update.GetChecked();
    if (text)
        *text = update.GetSetText() ? update.GetText() : wxString();
    return update.GetSetEnabled() ? update.GetEnabled() : -1;
}

void ProjectWindowTest::Command(int id, int checked) const
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetInt(checked);
    command.SetEventObject(m_main);
    m_main->ProcessWindowEvent(command);
}

wxString ProjectWindowTest::StatusText(int field) const
{
    return m_main->GetStatusBar()->GetStatusText(field);
}

bool ProjectWindowTest::TakeKeyboard()
{
    if (!m_display)
        m_display = OpenTestDisplay();
    if (!m_display)
        return false;
    // Asked again while it has not arrived: a window closing a moment ago hands the server's
    // focus back to its parent after the ask, and a frame not yet mapped refuses it.
    auto asked = std::chrono::steady_clock::time_point();
    return PumpUntil(
        [&] {
            if (m_main->IsActive())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (now - asked > std::chrono::seconds(1)) {
                asked = now;
                if (const Window window = FindWindowByTitle(m_display.get(), m_main->GetTitle().utf8_string()))
                    FocusWindow(m_display.get(), window);
            }
            return false;
        },
        std::chrono::seconds(90));
}

void ProjectWindowTest::PickFromMenu(const std::string& mnemonic, const wxString& entry, UiScript& script,
                                     const std::function<bool()>& done, const wxString& subEntry, int waitMs)
{
    // The pointer away from where the menu opens, so it selects nothing there.
    const wxSize screen = wxGetDisplaySize();
    ASSERT_TRUE(RunXdotoolPumping({"mousemove", std::to_string(screen.x - 1), std::to_string(screen.y - 1)}));
    ASSERT_TRUE(TakeKeyboard()) << "the main window never got the keyboard";
    // A menu reopened while the toolkit still takes the last one down can lose a key typed
    // into it.
    ASSERT_TRUE(PumpUntil([] {
        GdkDisplay* display = gdk_display_get_default();
        return !gtk_grab_get_current() &&
               !gdk_display_device_is_grabbed(display, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    })) << "a menu still holds the keyboard";
    MenuEntryPicker picker(entry, subEntry);
    ASSERT_TRUE(RunXdotoolPumping({"key", "alt+" + mnemonic}));
    ASSERT_TRUE(YieldUntil([&] { return (script.Done() && done()) || picker.Missed(); }, waitMs))
        << "menu opened: " << picker.Opened() << ", entry found: " << picker.Found()
        << ", main window active: " << m_main->IsActive() << ", the manager's active window: \""
        << ActiveWindowTitle(m_display.get()) << '"';
    ASSERT_FALSE(picker.Missed()) << "the menu has no enabled entry \"" << picker.Label() << '"';
}

void ManagedProjectWindowTest::SetUp()
{
    m_wm = StartWindowManager();
    ASSERT_TRUE(m_wm) << "openbox did not start";
    ShownProjectWindowTest::SetUp();
}

void ManagedProjectWindowTest::TearDown()
{
    // The capture profile chooser loaded the profiles; they are saved while the settings live.
    KXSingleton<KXCaptureProfiles>::DestroyInstance();
    ShownProjectWindowTest::TearDown();
    m_wm.reset();
}

} // namespace kxtest
