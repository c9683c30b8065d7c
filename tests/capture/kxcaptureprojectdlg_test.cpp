// The capture project dialog on a private X server over other programs: the windows it offers
// and the size of their icons, resizing an application to the area, the profile a full-screen
// start hands over with a display mode, and what Cancel stores. Starting is recorded, never run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprojectdlg.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// The tests write the configuration and m_profile first, then call Open, and drive the dialog
// through Choose and Press. What the dialog decides comes back through the two callbacks as
// entries in m_started and a count in m_cancelled.
class CaptureProjectDialog : public testing::Test
{
protected:
    // Members are constructed before SetUp runs, so m_home is in place when the configuration is
    // initialised.
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        // The provider is static and outlives a test, while the one set below refers to that
        // test's local variables. It is cleared here so that no later dialog calls it.
        KXCaptureProjectDlg::SetDisplayModeProvider({});
        kxtest::PumpUntil([] { return false; }, 100ms);
        KXSingleton<KXCapturePresetSizes>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // A modeless dialog as the main frame opens it, recording what it calls.
    KXCaptureProjectDlg* Open(int mode, wxWindow* mainFrame = nullptr)
    {
        KXCaptureProjectCallbacks callbacks;
        // The profile arrives by reference and is copied, so each record keeps the values of its
        // own start even if the dialog changes the profile later.
        callbacks.start = [this](KXCaptureSettings& profile) {
            m_started.push_back(profile);
            return true;
        };
        callbacks.cancel = [this] { ++m_cancelled; };
        // The title passed is the one for a new project in both modes; in mode 2 the dialog
        // replaces it, as the cancel test checks.
        auto* dialog = new KXCaptureProjectDlg(mainFrame, m_profile, mode, std::move(callbacks), wxID_ANY,
                                               "Capture New Project", wxDefaultPosition, wxSize(550, 390),
                                               wxCAPTION | wxRESIZE_BORDER | wxSTAY_ON_TOP);
        dialog->ShowDialog();
        return dialog;
    }

    template <class T>
    static T* Named(wxWindow* dialog, const char* name)
    {
        // The result is null both when no child has the name and when the child is of another
        // type, so a null check covers either case.
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
    }

    // SetSelection sends no event, so the one a user's choice would cause is built by hand and
    // handled before this returns. The same control is passed twice because wxItemContainer is not
    // itself a window.
    static void Choose(wxItemContainer* control, wxWindow* window, int index, wxEventType type)
    {
        control->SetSelection(index);
        wxCommandEvent event(type, window->GetId());
        event.SetInt(index);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    // The click goes straight to the dialog's handlers, without the pointer, so the button need
    // not be visible or uncovered. Handling is finished on return, but the closing of the dialog
    // may still need the event loop, hence the pumping after each call.
    static void Press(wxDialog* dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->ProcessWindowEvent(click);
    }

    kxtest::TempHome m_home;
    KXCaptureSettings m_profile;
    std::vector<KXCaptureSettings> m_started;
    int m_cancelled = 0;
};

// The window geometry xdotool reads, "x,y,w,h"; ",,," for no such window.
std::string Geometry(const std::string& title)
{
    // The title goes into a quoted regular expression, so it must contain no single quote and no
    // pattern characters. The anchors keep a longer title from matching.
    const std::string command = "/usr/bin/xdotool search --name '^" + title + "$' getwindowgeometry --shell 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than the buffer comes in several pieces, which appending joins again
        // before the text is split into lines.
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    std::istringstream lines(out);
    std::string line, x, y, w, h;
    // Picks the values by their prefixes, in whatever order they come: X=400, Y=50, WIDTH=320 and
    // HEIGHT=240 give "400,50,320,240". A value that does not appear stays empty, and when the
    // command fails all four do.
    while (std::getline(lines, line)) {
        if (line.rfind("X=", 0) == 0)
            x = line.substr(2);
        if (line.rfind("Y=", 0) == 0)
            y = line.substr(2);
        if (line.rfind("WIDTH=", 0) == 0)
            w = line.substr(6);
        if (line.rfind("HEIGHT=", 0) == 0)
            h = line.substr(7);
    }
    return x + "," + y + "," + w + "," + h;
}

TEST_F(CaptureProjectDialog, ApplicationsAreTheOtherProgramsWindowsAndFollowTheArea)
{
    kxtest::ChildProcess firstApp({KXTEST_WINDOW_PATH, "First target", "50", "50", "200", "150"});
    kxtest::ChildProcess secondApp({KXTEST_WINDOW_PATH, "Second target", "400", "50", "200", "150"});
    kxtest::ChildProcess blank({KXTEST_WINDOW_PATH, "   ", "50", "400", "200", "150"});
    ASSERT_TRUE(kxtest::PumpUntil([] { return Geometry("Second target") != ",,," && Geometry("First target") != ",,,"; }));

    // Differs from the target windows in both place and size, so the checks can tell which of the
    // two the result was taken from: the position comes from the window, the size from this area.
    m_profile.rect = wxRect(300, 300, 320, 240);
    KXConfig::Get()->GetConfigTable()->SetLong("capture.paneltype", KXCaptureProjectDlg::kApplication);
    KXConfig::Get()->GetConfigTable()->SetBool("capture.resizeapp", true);
    KXCaptureProjectDlg* dialog = Open(1);
    auto* list = Named<wxBitmapComboBox>(dialog, "applications");
    ASSERT_NE(list, nullptr);
    std::vector<wxString> titles;
    // Only the text before the first tab is compared, trimmed of trailing blanks; an entry without
    // a tab is taken whole. The titles keep the list's order, so an index found here also selects
    // the entry in the list.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        titles.push_back(list->GetString(i).BeforeFirst('\t').Trim());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "First target"), 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Second target"), 1);
    EXPECT_EQ(titles.size(), 2u) << "neither ours nor the blank title";

    const int second = int(std::find(titles.begin(), titles.end(), "Second target") - titles.begin());
    Choose(list, list, second, wxEVT_COMBOBOX);
    // The window takes the area's size where it stands.
    EXPECT_TRUE(kxtest::PumpUntil([] { return Geometry("Second target") == "400,50,320,240"; }))
        << Geometry("Second target");
    // The floating toolbar goes with the area, under its left end.
    const wxRect area = dialog->GetAreaManager()->GetRect();
    EXPECT_EQ(area, wxRect(400, 50, 320, 240));
    // For the area at (400, 50) of 320 x 240, GetBottom() is 50 + 240 - 1 = 289, so the toolbar
    // belongs at (394, 303).
    EXPECT_EQ(dialog->GetAreaManager()->GetPanel()->GetPosition(), wxPoint(area.x - 6, area.GetBottom() + 14));
    Press(dialog, wxID_CANCEL);
    kxtest::PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(m_cancelled, 1);
    EXPECT_TRUE(m_started.empty());
}

// Gives the window of that title an icon of size x size pixels, as its program would.
void SetWindowIcon(Display* display, const std::string& title, unsigned long size)
{
    const Window window = kxtest::FindWindowByTitle(display, title);
    ASSERT_NE(window, 0u) << title;
    // The property holds width, height and then one ARGB value per pixel. For size 16 that is 2 +
    // 256 = 258 elements; the resize fills only those after the first two, with an opaque colour.
    std::vector<unsigned long> data{size, size};
    data.resize(2 + size * size, 0xFF3070C0ul);
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits, which is
    // why the vector holds unsigned long. The count is in elements, not bytes.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    // Waits until the server has handled the change. The dialog reads icons over another
    // connection and could otherwise still find the old one.
    XSync(display, False);
}

// The application list shows every icon at one size, the one most of the programs' icons
// come nearest: refreshed after the programs changed their icons, the list follows them.
TEST_F(CaptureProjectDialog, ApplicationIconsAllTakeTheSizeMostOfThemHave)
{
    const std::vector<std::string> titles{"Icon one", "Icon two", "Icon three"};
    std::vector<std::unique_ptr<kxtest::ChildProcess>> apps;
    // The windows are 200 wide and start at x = 50, 300 and 550, so none covers another.
    for (std::size_t i = 0; i < titles.size(); ++i)
        apps.push_back(std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, titles[i], std::to_string(50 + 250 * i), "50", "200", "150"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        return std::all_of(titles.begin(), titles.end(), [](const std::string& t) { return Geometry(t) != ",,,"; });
    }));
    const kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);

    KXConfig::Get()->GetConfigTable()->SetLong("capture.paneltype", KXCaptureProjectDlg::kApplication);
    KXConfig::Get()->GetConfigTable()->SetBool("capture.resizeapp", false);
    KXCaptureProjectDlg* dialog = Open(1);
    auto* list = Named<wxBitmapComboBox>(dialog, "applications");
    wxWindow* refresh = Named<wxWindow>(dialog, "refresh");
    ASSERT_TRUE(list && refresh);
    // The heights the list shows for the three programs' entries, in their order.
    const auto shown = [&] {
        std::vector<int> heights;
        for (const std::string& title : titles)
            for (unsigned i = 0; i < list->GetCount(); ++i)
                if (list->GetString(i).BeforeFirst('\t').Trim() == title)
                    heights.push_back(list->GetItemBitmap(i).IsOk() ? list->GetItemBitmap(i).GetHeight() : 0);
        return heights;
    };
    // In each case two programs agree and the third differs. The odd one is smaller in the first
    // two cases and larger in the last, so neither the largest nor the smallest size would satisfy
    // all three.
    struct Case
    {
        std::vector<unsigned long> icons;
        int size;
    } cases[] = {{{32, 32, 16}, 32}, {{24, 24, 16}, 24}, {{16, 16, 24}, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        for (std::size_t i = 0; i < titles.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(SetWindowIcon(display.get(), titles[i], c.icons[i]));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return refresh->IsShownOnScreen(); }));
        const wxPoint at = refresh->GetScreenRect().GetPosition() + refresh->GetSize() / 2;
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
        const std::vector<int> expected(titles.size(), c.size);
        kxtest::PumpUntil([&] { return shown() == expected; }, 10s);
        EXPECT_EQ(shown(), expected);
    }
    Press(dialog, wxID_CANCEL);
    kxtest::PumpUntil([] { return false; }, 200ms);
}

TEST_F(CaptureProjectDialog, FullScreenWithAModeTickedHandsOverTheModeAndItsRectangle)
{
    const KXDisplayMode current{1920, 1080, 24, 60};
    const KXDisplayMode small{1024, 768, 24, 60};
    KXCaptureProjectDlg::SetDisplayModeProvider([&](unsigned) {
        return KXDisplayModeList{{current, small, small, {800, 600, 16, 60}}, current};
    });
    KXConfig::Get()->GetConfigTable()->SetLong("capture.paneltype", KXCaptureProjectDlg::kFullScreen);
    KXCaptureProjectDlg* dialog = Open(1);
    auto* modes = Named<wxComboBox>(dialog, "modes");
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->GetCount(), 2u) << "repeats and other depths dropped";
    EXPECT_EQ(modes->GetString(0), "1920 x 1080 (24 bpp, 60 Hz) - Current");
    EXPECT_EQ(modes->GetSelection(), 0);
    Named<wxCheckBox>(dialog, "changeres")->SetValue(true);
    modes->SetSelection(1);
    Press(dialog, wxID_OK);
    kxtest::PumpUntil([] { return false; }, 200ms);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].rect, wxRect(0, 0, 1024, 768));
    EXPECT_EQ(m_started[0].displayMode.width, 1024);
    EXPECT_EQ(m_started[0].displayMode.height, 768);
    EXPECT_EQ(m_cancelled, 0);

    // Unticked, the display stays as it is: no mode left over from the start before.
    dialog = Open(1);
    Named<wxCheckBox>(dialog, "changeres")->SetValue(false);
    Press(dialog, wxID_OK);
    kxtest::PumpUntil([] { return false; }, 200ms);
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started[1].displayMode.width, 0);
    EXPECT_EQ(m_started[1].rect.GetSize(), wxSize(1920, 1080));
}

TEST_F(CaptureProjectDialog, CancelStoresTheAreaAndModeTwoOffersNoFullScreen)
{
    m_profile.rect = wxRect(10, 20, 640, 480);
    KXConfig::Get()->GetConfigTable()->SetLong("capture.paneltype", KXCaptureProjectDlg::kFullScreen);
    KXCaptureProjectDlg* dialog = Open(2);
    EXPECT_EQ(dialog->GetTitle(), "Insert New Capture");
    auto* area = Named<wxChoice>(dialog, "area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetCount(), 2u);
    EXPECT_EQ(area->GetSelection(), KXCaptureProjectDlg::kSpecificArea);
    Press(dialog, wxID_CANCEL);
    kxtest::PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(m_cancelled, 1);
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetRect("capture.customsize", wxRect()), wxRect(10, 20, 640, 480));
}

TEST_F(CaptureProjectDialog, TheDialogCarriesTheMainWindowsIcons)
{
    wxFrame mainFrame(nullptr, wxID_ANY, "Main");
    wxIconBundle icons;
    for (const int size : {16, 32}) {
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), 200, 40, 40);
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    mainFrame.SetIcons(icons);
    KXCaptureProjectDlg* dialog = Open(1, &mainFrame);
    const wxIconBundle carried = dialog->GetIcons();
    ASSERT_EQ(carried.GetIconCount(), 2u);
    for (const int size : {16, 32})
        EXPECT_EQ(carried.GetIcon(size, wxIconBundle::FALLBACK_NONE).GetWidth(), size);
    Press(dialog, wxID_CANCEL);
    kxtest::PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(m_cancelled, 1);
}

} // namespace
