// Shortcuts of an attached binder pressed on a real X server (Xvfb): commands run from the
// windows they are attached to and never take keys from text fields and spin boxes; menu
// shortcuts are read from and written into menu labels.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "platform/keybinder/keybinder.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// Starts the toolkit once before the first test and shuts it down after the last. Register is
// called here, before any test creates a command.
class WxEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The toolkit wants writable characters, which a literal does not offer, and static keeps
        // the arrays alive after SetUp returns.
        static char name[] = "keybinder_gui_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        // Set before wxEntryStart, which then uses this object instead of looking for one to
        // create. wxEntryCleanup deletes it, so there is no delete here.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxMenuCmd::Register();
    }
    void TearDown() override { wxEntryCleanup(); }
};

// gtest takes ownership. The constant exists so that the registration runs during static
// initialization, before the tests start.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new WxEnvironment);

// Handles waiting events in rounds with a pause of 10 ms after each, so that the X server gets
// time to answer; the default takes at least 100 ms.
void Pump(int rounds = 10)
{
    // Without a running main loop, Yield makes one for the moment and empties the queue.
    for (int i = 0; i < rounds; ++i) {
        // With true, a Yield inside another one returns quietly instead of raising an assertion.
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(10);
    }
}

// Keeps the event loop going until pred holds or the time is up; the machine may be slow.
template <class Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds timeout = 10s)
{
    // Pumps before each look at pred, since nothing it waits for can happen while the event loop
    // stands still.
    return kxtest::WaitUntil([&] {
        Pump(1);
        return pred();
    }, timeout);
}

constexpr int kPreview = 19362;
constexpr int kBold = 18221;

// A frame with a focusable panel (as the canvas is), a text field and a spin box, and a
// profile with Space and Ctrl+B attached to all of it.
class KeyBinderWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "key binder test", wxPoint(0, 0), wxSize(400, 300));
        canvas = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxWANTS_CHARS);
        text = new wxTextCtrl(frame, wxID_ANY);
        spin = new wxSpinCtrl(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        sizer->Add(text, 0, wxEXPAND);
        sizer->Add(spin, 0, wxEXPAND);
        frame->SetSizer(sizer);
        // Commands arrive at the frame as menu events. The ids are kept in order, so a test sees
        // what ran, how often and in which sequence.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ran.push_back(e.GetId()); });
        // Every key passes the frame's hook first, also those meant for a text field.
        frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            // F11 is the marker that Press sends behind the key under test. Without Skip it goes
            // no further than this hook; other keys continue on their way.
            if (e.GetKeyCode() == WXK_F11)
                marked = true;
            else
                e.Skip();
        });

        auto preview = std::make_unique<wxMenuCmd>(kPreview);
        preview->AddShortcut(wxKeyBind(0, WXK_SPACE));
        auto bold = std::make_unique<wxMenuCmd>(kBold);
        bold->AddShortcut(wxKeyBind(wxACCEL_CTRL, 'B'));
        profile.AddCmd(std::move(preview));
        profile.AddCmd(std::move(bold));

        // Called once the children exist. Panels that a test adds later are attached by that test.
        profile.AttachRecursively(frame);

        frame->Show();
        Pump();
        display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(display);
        Window window = 0;
        ASSERT_TRUE(PumpUntil([&] {
            // The title is the link between the wx frame and its X window, so it has to equal the
            // one given to the frame above.
            window = kxtest::FindWindowByTitle(display.get(), "key binder test");
            return window != 0;
        }, 60s));
        // The simulated keys go to whichever window has the X focus, so the frame must have it
        // before the first one is sent.
        kxtest::FocusWindow(display.get(), window);
        Pump();
    }
    // Detaches while the windows still exist. Destroy only schedules the deletion of a frame;
    // pumping carries it out before the next test opens a window with the same title.
    void TearDown() override
    {
        profile.DetachAll();
        frame->Destroy();
        Pump();
    }

    // Sends one key to target and returns once it has been dealt with. Keys arrive in order, so
    // when the marker has reached the frame, the key before it has gone through. That also lets a
    // test claim that nothing ran without waiting a fixed time.
    void Press(wxWindow* target, unsigned long keysym, unsigned modifiers = 0)
    {
        // Focusing a text field again would select its text, and the next key replace it.
        if (wxWindow::FindFocus() != target) {
            target->SetFocus();
            Pump();
        }
        // A failed ASSERT leaves just this function; the calling test goes on with its next
        // statement.
        ASSERT_EQ(wxWindow::FindFocus(), target) << "the test window did not get the focus";
        kxtest::PressKey(display.get(), keysym, modifiers);
        // Whatever the key does happens by the time the marker key reaches the frame.
        marked = false;
        kxtest::PressKey(display.get(), XK_F11);
        ASSERT_TRUE(PumpUntil([this] { return marked; })) << "the keys never arrived";
    }

    // Not owned here: the frame deletes its children, and the toolkit deletes the frame after
    // Destroy.
    wxFrame* frame = nullptr;
    wxPanel* canvas = nullptr;
    wxTextCtrl* text = nullptr;
    wxSpinCtrl* spin = nullptr;
    wxKeyProfile profile;
    kxtest::XDisplayPtr display;
    std::vector<int> ran;
    bool marked = false;
};

TEST_F(KeyBinderWindows, ShortcutsRunTheirCommandsFromAnAttachedWindow)
{
    EXPECT_TRUE(profile.IsAttachedTo(frame));
    EXPECT_TRUE(profile.IsAttachedTo(canvas));
    Press(canvas, XK_space);
    Press(canvas, XK_b, kxtest::kKeyCtrl);
    // B without Ctrl must run nothing, which is why only two ids are expected.
    Press(canvas, XK_b);
    EXPECT_EQ(ran, (std::vector<int>{kPreview, kBold}));
}

TEST_F(KeyBinderWindows, TextFieldsAndSpinBoxesKeepTheirKeys)
{
    EXPECT_FALSE(profile.IsAttachedTo(text));
    EXPECT_FALSE(profile.IsAttachedTo(spin));
    Press(text, XK_a);
    Press(text, XK_space);
    Press(text, XK_b, kxtest::kKeyCtrl);
    // The space went into the field instead of running its command, and Ctrl+B left no character.
    EXPECT_EQ(text->GetValue(), "a ");
    Press(spin, XK_space);
    Press(spin, XK_b, kxtest::kKeyCtrl);
    EXPECT_TRUE(ran.empty());
}

// The cell is attached just as the canvas is, so its keys would run commands if the area did not
// keep them. They still have to arrive at the cell itself.
TEST_F(KeyBinderWindows, KeysInsideAnAreaThatKeepsThemRunNothing)
{
    auto* area = new wxPanel(frame);
    auto* cell = new wxPanel(area, wxID_ANY, wxDefaultPosition, wxSize(50, 20), wxWANTS_CHARS);
    frame->GetSizer()->Add(area, 0, wxEXPAND);
    frame->Layout();
    profile.AttachRecursively(area);
    ASSERT_TRUE(profile.IsAttachedTo(cell));
    std::vector<int> reached;
    cell->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        reached.push_back(e.GetKeyCode());
        // Passing the key on keeps this recorder from being the reason why no command runs.
        e.Skip();
    });
    wxKeyBinder::KeepKeysInside(area);
    Press(cell, XK_space);
    Press(cell, XK_b, kxtest::kKeyCtrl);
    EXPECT_TRUE(ran.empty());
    // Searched for one by one and not compared as a list, because pressing Ctrl sends a key down
    // event of its own.
    for (int key : {int(WXK_SPACE), int('B')})
        EXPECT_NE(std::find(reached.begin(), reached.end(), key), reached.end()) << "the cell got " << key;
    Press(canvas, XK_space);
    EXPECT_EQ(ran, (std::vector<int>{kPreview})) << "outside the area as before";
    profile.Detach(cell);
    profile.Detach(area);
}

TEST_F(KeyBinderWindows, DetachedWindowsAndDestroyedWindowsRunNothing)
{
    // The frame stays attached, so this also shows that a key pressed in a detached child does not
    // run a command through its parent.
    profile.Detach(canvas);
    EXPECT_FALSE(profile.IsAttachedTo(canvas));
    Press(canvas, XK_space);
    EXPECT_TRUE(ran.empty());

    // Destroyed while still attached: DetachAll then has to cope with a window that no longer
    // exists.
    auto* extra = new wxPanel(frame);
    profile.Attach(extra);
    extra->Destroy();
    Pump();
    profile.DetachAll();
    EXPECT_FALSE(profile.IsAttachedTo(frame));
}

// Imports commands from a menu bar, changes two of them and writes the result back. No window or
// key press is involved, so it does without the fixture.
TEST(KeyBinderMenus, ShortcutsAreReadFromLabelsAndWrittenBack)
{
    auto bar = std::make_unique<wxMenuBar>();
    auto* project = new wxMenu;
    project->Append(16004, "&Open Project...\tCtrl+O");
    project->AppendSeparator();
    project->Append(16000, "Save All");
    auto* order = new wxMenu;
    order->Append(17095, "Bring to Front\tCtrl+Home");
    order->Append(17098, "Bring Forward\tCtrl+PgUp");
    project->AppendSubMenu(order, "Display Order");
    auto* canvas = new wxMenu;
    canvas->Append(16014, "Edit Text\tF2");
    canvas->Append(19363, "Stop Preview\tEsc");
    canvas->Append(16011, "Delete\tDel");
    canvas->Append(18250, "Decrease Font Size\tCtrl+[");
    canvas->Append(18224, "Strikethrough\tCtrl+Shift+S");
    // The bar takes over the menus and deletes them with itself, as the project menu does with its
    // submenu.
    bar->Append(project, "&Project");
    bar->Append(canvas, "Canvas");

    wxKeyProfile profile;
    profile.ImportMenuBarCmd(bar.get());
    struct Expected
    {
        int id;
        const char* shortcut;
    };
    // In the order of the import: the submenu's entries follow "Save All", where the submenu
    // stands, and the separator yields no command. Shortcuts come back under the binder's own
    // names, so PgUp turns into PageUp, Esc into Escape and Del into Delete.
    const Expected expected[] = {{16004, "Ctrl+O"}, {16000, ""},     {17095, "Ctrl+Home"},
                                 {17098, "Ctrl+PageUp"}, {16014, "F2"}, {19363, "Escape"},
                                 {16011, "Delete"}, {18250, "Ctrl+["}, {18224, "Ctrl+Shift+S"}};
    // Must hold before the loop, which uses the command count to index the expected table.
    ASSERT_EQ(profile.GetCmdCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < profile.GetCmdCount(); ++i) {
        const wxCmd* cmd = profile.GetCmd(i);
        EXPECT_EQ(cmd->GetId(), expected[i].id);
        // A command without a shortcut, such as 16000, gives a null pointer here and is compared
        // as empty text.
        EXPECT_EQ(cmd->GetShortcut(0) ? cmd->GetShortcut(0)->GetStr() : wxString(), expected[i].shortcut)
            << expected[i].id;
    }
    // The name has neither the ampersand nor the part after the tab, yet the label written back
    // below still has its ampersand.
    EXPECT_EQ(profile.GetCmdById(16004)->GetName(), "Open Project...");

    // One command loses its shortcut, another gains one and 16014 is left alone, so the update has
    // to cut a label, extend one and keep one.
    profile.GetCmdById(16004)->RemoveAllShortcuts();
    profile.GetCmdById(16000)->AddShortcut(wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, 'S'));
    profile.UpdateAllCmd(bar.get());
    EXPECT_EQ(bar->FindItem(16004)->GetItemLabel(), "&Open Project...");
    // GetAccel returns a new object that the caller has to delete.
    const std::unique_ptr<wxAcceleratorEntry> accel{bar->FindItem(16000)->GetAccel()};
    ASSERT_TRUE(accel);
    EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(accel->GetKeyCode(), 'S');
    EXPECT_EQ(bar->FindItem(16014)->GetItemLabel(), "Edit Text\tF2");
}

} // namespace
