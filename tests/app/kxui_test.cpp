// The shared user-interface resources: icon files by name, state and size from the program
// folder, command icons, the toolbar table, the three shared menus and the shortcut profile,
// built by default or restored from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/menu.h>

#include "app/kxprojectmenus.h"
#include "app/kxui.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/keybinder/keybinder.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Registered during static initialization, before the tests run. Googletest takes ownership of the
// environment, so it is not deleted here, and the variable serves only to make the call happen.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment);

// A settings store of its own in a private home; KXUI made fresh for each test.
class SharedResources : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        // KXUI goes before KXConfig because it builds its shortcut profile from the settings. With
        // both gone, the next test starts from fresh instances.
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The profile a fresh start of the program would see.
    static wxKeyProfile* ProfileAtNextStart()
    {
        // Only KXUI is dropped. The settings stay, so the new instance reads what the test has
        // just stored. Profile pointers obtained before this call must not be used after it.
        KXSingleton<KXUI>::DestroyInstance();
        return KXUI::Get()->GetKeyProfile();
    }

    // Describes the first shortcut of a command. An unknown command gives "(none)" and a known one
    // without a shortcut gives an empty string, so a test can tell a lost command from a cleared
    // one.
    static wxString Shortcut(const wxKeyProfile* profile, int id)
    {
        const wxCmd* cmd = profile->GetCmdById(id);
        if (!cmd)
            return "(none)";
        return cmd->GetShortcut(0) ? cmd->GetShortcut(0)->GetStr() : wxString();
    }

    // As a member it is constructed before SetUp initializes the settings and destroyed after
    // TearDown has dropped them.
    kxtest::TempHome m_home;
};

// The size comes first and the state letter after it: "open", 16 pixels and disabled give
// open_16_d.png. The normal state and size 0 add nothing to the name.
TEST_F(SharedResources, IconPathsFollowTheNamingRule)
{
    const fs::path icons = kxtest::ProgramDir() / "resources" / "icons";
    EXPECT_EQ(KXUI::GetIconPath("open", KXICON_DISABLED, KXICON_16), (icons / "open_16_d.png").string());
    EXPECT_EQ(KXUI::GetIconPath("open", KXICON_NORMAL, 0), (icons / "open.png").string());
    EXPECT_EQ(KXUI::GetIconPath("open", KXICON_HIGHLIGHTED, KXICON_48), (icons / "open_48_h.png").string());
    // An unknown state, here 7, is treated as normal, and the unknown size 9 below as no size;
    // neither is an error.
    EXPECT_EQ(KXUI::GetIconPath("open", 7, KXICON_12), (icons / "open_12.png").string());
    EXPECT_EQ(KXUI::GetIconPath("open", KXICON_NORMAL, 9), (icons / "open.png").string());
}

TEST_F(SharedResources, EveryCommandIconIsInstalledInEverySizeAndState)
{
    KXUI* ui = KXUI::Get();
    const int commands[] = {16002, 16004, 5001, 16005, 17090, 17095, 17125, 17187, 19467};
    // Indexed by size constant minus one, so KXICON_12 has to be 1 and the constants must run
    // without gaps up to KXICON_48: size 5 reads pixels[4], which is 48.
    const int pixels[] = {12, 16, 24, 32, 48};
    for (const int id : commands) {
        for (int size = KXICON_12; size <= KXICON_48; ++size) {
            for (const int state : {KXICON_NORMAL, KXICON_DISABLED, KXICON_HIGHLIGHTED}) {
                const wxBitmap bitmap = ui->GetCommandBitmap(id, state, size);
                // Stops at the first missing icon, since the width and height of an invalid bitmap
                // mean nothing.
                ASSERT_TRUE(bitmap.IsOk()) << id << " size " << size << " state " << state;
                EXPECT_EQ(bitmap.GetWidth(), pixels[size - 1]);
                EXPECT_EQ(bitmap.GetHeight(), pixels[size - 1]);
            }
        }
    }
    // The other two ways to an icon, by file name instead of command id, and as a graphics bitmap.
    const CKXGraphicsBitmap drawn = ui->GetGraphicsBitmap("order_front", KXICON_NORMAL, KXICON_24);
    ASSERT_FALSE(drawn.IsNull());
    EXPECT_EQ(drawn.GetWidth(), 24);
    EXPECT_TRUE(ui->GetBitmap("mwmain", KXICON_NORMAL, KXICON_48).IsOk());
}

// A command without a picture gives an invalid bitmap and not a substitute, so callers have to
// test IsOk before they use it.
TEST_F(SharedResources, CommandsWithoutIconGiveTheNullBitmap)
{
    KXUI* ui = KXUI::Get();
    EXPECT_FALSE(ui->GetCommandBitmap(16052, KXICON_NORMAL, KXICON_16).IsOk());
    EXPECT_FALSE(ui->GetCommandBitmap(17099, KXICON_NORMAL, KXICON_16).IsOk());
    EXPECT_FALSE(ui->GetCommandBitmap(20000, KXICON_NORMAL, KXICON_16).IsOk());
}

TEST_F(SharedResources, AMissingIconIsTriedAgainOnTheNextRequest)
{
    KXUI* ui = KXUI::Get();
    // The file goes into the program's own icon folder, which is not private to the test, so the
    // process id keeps test runs at the same time from meeting in one name.
    const wxString name = wxString::Format("kxui_test_late_%d", static_cast<int>(getpid()));
    const fs::path path = KXUI::GetIconPath(name, KXICON_NORMAL, KXICON_16).utf8_string();
    // Both requests have to fail before the file exists. If either kind of bitmap remembered its
    // failure, the matching check after the save would fail.
    EXPECT_FALSE(ui->GetBitmap(name, KXICON_NORMAL, KXICON_16).IsOk());
    EXPECT_TRUE(ui->GetGraphicsBitmap(name, KXICON_NORMAL, KXICON_16).IsNull());

    wxImage image(16, 16);
    ASSERT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(ui->GetBitmap(name, KXICON_NORMAL, KXICON_16).IsOk());
    EXPECT_FALSE(ui->GetGraphicsBitmap(name, KXICON_NORMAL, KXICON_16).IsNull());
    // The icon folder outlives the test, so the file is taken out again.
    fs::remove(path);
}

// An icon file is read as what its contents are, whatever its name says: a picture put in
// place of one of ours in another format still shows.
TEST_F(SharedResources, AnIconIsReadAsWhatItsContentsAre)
{
    const struct
    {
        const char* what;
        wxBitmapType type;
    } formats[] = {{"png", wxBITMAP_TYPE_PNG}, {"bmp", wxBITMAP_TYPE_BMP}, {"jpeg", wxBITMAP_TYPE_JPEG}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.what);
        const wxString name = wxString::Format("kxui_test_%s_%d", f.what, static_cast<int>(getpid()));
        // The path ends in .png for each format, while SaveFile below writes the type it is given.
        // The bmp round thus leaves BMP data under a .png name.
        const fs::path path = KXUI::GetIconPath(name, KXICON_NORMAL, KXICON_24).utf8_string();
        // A height of 20 in the 24 pixel size shows that the picture keeps its own size and is not
        // stretched to a square.
        wxImage image(24, 20);
        image.SetRGB(wxRect(0, 0, 24, 20), 200, 40, 40);
        ASSERT_TRUE(image.SaveFile(path.string(), f.type));
        KXUI* ui = KXUI::Get();
        const wxBitmap shown = ui->GetBitmap(name, KXICON_NORMAL, KXICON_24);
        ASSERT_TRUE(shown.IsOk());
        EXPECT_EQ(shown.GetSize(), wxSize(24, 20));
        const wxImage pixels = shown.ConvertToImage();
        // JPEG does not keep colours exactly, so each channel may be off by 8: red passes from 192
        // to 208.
        EXPECT_NEAR(pixels.GetRed(12, 10), 200, 8);
        EXPECT_NEAR(pixels.GetGreen(12, 10), 40, 8);
        EXPECT_FALSE(ui->GetGraphicsBitmap(name, KXICON_NORMAL, KXICON_24).IsNull());
        fs::remove(path);
    }
}

// The pictures handed out from a prefetch are those of their own files, and a file missing when
// the prefetch read it is still read once it is there.
TEST_F(SharedResources, PrefetchedIconsAreTheirFilesPictures)
{
    struct Case
    {
        const char* name;
        int state;
        int size;
    };
    const Case cases[] = {{"open", KXICON_NORMAL, KXICON_16},
                          {"open", KXICON_DISABLED, KXICON_16},
                          {"mwmain", KXICON_NORMAL, KXICON_48},
                          {"order_front", KXICON_HIGHLIGHTED, KXICON_24}};
    const wxString late = wxString::Format("kxui_test_prefetch_%d", static_cast<int>(getpid()));
    const wxString latePath = KXUI::GetIconPath(late, KXICON_NORMAL, KXICON_16);
    // The list starts with an empty path and a file that does not exist; a prefetch has to get
    // past both and still read the rest.
    std::vector<wxString> paths{wxString(), latePath};
    for (const Case& c : cases)
        paths.push_back(KXUI::GetIconPath(c.name, c.state, c.size));
    // The last path is there twice, which makes seven entries: the empty one, the late one, four
    // cases and the repeat.
    paths.push_back(paths.back());

    // Two workers at once: the second reads what the first does not, and a picture asked for
    // comes from whichever read it.
    KXUI* ui = KXUI::Get();
    // The first call covers the empty path, the late one and both "open" icons. The second covers
    // all seven, so the two overlap.
    ui->PrefetchBitmaps({paths.begin(), paths.begin() + 4});
    ui->PrefetchBitmaps(paths);
    for (const Case& c : cases) {
        const wxString path = KXUI::GetIconPath(c.name, c.state, c.size);
        // Read straight from the file, without KXUI, as the picture to compare with.
        const wxImage file(path, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(file.IsOk()) << path;
        const wxImage shown = ui->GetBitmap(c.name, c.state, c.size).ConvertToImage();
        ASSERT_TRUE(shown.IsOk()) << path;
        ASSERT_EQ(shown.GetSize(), file.GetSize()) << path;
        // Three colour bytes for each pixel, so a 16 by 16 icon has 768 of them and, below, 256
        // alpha bytes.
        const size_t bytes = size_t(file.GetWidth()) * size_t(file.GetHeight()) * 3;
        EXPECT_TRUE(std::equal(file.GetData(), file.GetData() + bytes, shown.GetData())) << path;
        // Checked before the alpha data is compared, because GetAlpha gives null for an image
        // without an alpha channel.
        ASSERT_EQ(shown.HasAlpha(), file.HasAlpha()) << path;
        if (file.HasAlpha()) {
            const size_t pixels = bytes / 3;
            EXPECT_TRUE(std::equal(file.GetAlpha(), file.GetAlpha() + pixels, shown.GetAlpha())) << path;
        }
    }

    // Written only after both prefetches were asked for this path, so what they found missing must
    // not count as the final answer.
    wxImage image(16, 16);
    ASSERT_TRUE(image.SaveFile(latePath, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(ui->GetBitmap(late, KXICON_NORMAL, KXICON_16).IsOk());
    fs::remove(latePath.utf8_string());

    // Gone while its worker may still read: the worker ends first.
    KXSingleton<KXUI>::DestroyInstance();
    // Nothing waits for this last prefetch: the test ends here and TearDown destroys KXUI,
    // possibly while the worker is still reading.
    KXUI::Get()->PrefetchBitmaps(paths);
}

TEST_F(SharedResources, ToolbarLookups)
{
    EXPECT_EQ(KXUI::FindToolbar("Main Toolbar"), 0);
    // The lookup minds upper and lower case. 18, one past the last toolbar, means not found, and
    // the name lookup below answers "Invalid" for it.
    EXPECT_EQ(KXUI::FindToolbar("main toolbar"), 18);
    EXPECT_EQ(KXUI::FindToolbar("Zoom-n-Pan Toolbar"), 17);
    EXPECT_EQ(KXUI::GetToolbarName(18), "Invalid");
    EXPECT_EQ(KXUI::GetToolbarName(-1), "Invalid");
    EXPECT_EQ(KXUI::GetToolbarCaption(99), "Invalid");
    EXPECT_EQ(KXUI::GetToolbarCaption(5), "Display Order");
    EXPECT_EQ(KXUI::GetToolbarModeMask(7), 0x0008u);
    EXPECT_EQ(KXUI::GetToolbarGroup(7), 4);
    // 0x7FFF has bits 0 to 14 set, while toolbar 7 above has bit 3 alone. A key out of range gives
    // mask 0 and group 0.
    EXPECT_EQ(KXUI::GetToolbarModeMask(0), 0x7FFFu);
    EXPECT_EQ(KXUI::GetToolbarModeMask(18), 0u);
    EXPECT_EQ(KXUI::GetToolbarGroup(-3), 0);
    for (int key = 8; key <= 17; ++key)
        EXPECT_EQ(KXUI::GetToolbarGroup(key), 7) << key;
}

TEST_F(SharedResources, SharedMenusCarryTheirShortcutsAndIcons)
{
    // The menus are handed over to the caller, who has to delete them; no window takes them here.
    const std::unique_ptr<wxMenu> canvas{KXUI::CreateCanvasHotkeyMenu()};
    EXPECT_EQ(canvas->GetMenuItemCount(), 14u);
    // The label carries the shortcut after a tab. This command has none, so its label is the text
    // alone.
    EXPECT_EQ(canvas->FindItem(19364)->GetItemLabel(), "Preview in Loop");
    EXPECT_EQ(canvas->FindItem(18250)->GetItemLabel(), "Decrease Font Size\tCtrl+[");
    const std::unique_ptr<wxMenu> timeline{KXUI::CreateTimelineHotkeyMenu()};
    EXPECT_EQ(timeline->GetMenuItemCount(), 14u);
    EXPECT_EQ(timeline->FindItem(19429)->GetItemLabel(), "Crop to Range\tShift+Delete");

    const std::unique_ptr<wxMenu> order{KXUI::Get()->CreateDisplayOrderMenu()};
    // The items are compared by position, so this is the order on the menu and not that of the
    // numbers.
    const int ids[] = {17095, 17098, 17096, 17097};
    ASSERT_EQ(order->GetMenuItemCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const wxMenuItem* item = order->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), ids[i]);
        EXPECT_TRUE(item->GetBitmap().IsOk()) << ids[i];
        EXPECT_TRUE(item->GetHelp().empty());
    }
    EXPECT_EQ(order->FindItem(17098)->GetItemLabel(), "Bring Forward\tCtrl+PgUp");
}

TEST_F(SharedResources, WithoutAStoredProfileTheDefaultIsBuiltOnce)
{
    wxKeyProfile* profile = KXUI::Get()->GetKeyProfile();
    EXPECT_EQ(profile->GetName(), "MenuBar");
    EXPECT_EQ(Shortcut(profile, 16014), "F2");
    EXPECT_EQ(Shortcut(profile, 19437), "Ctrl+Shift+R");
    EXPECT_EQ(Shortcut(profile, 19363), "Escape");
    // Empty and not "(none)": the command is in the profile, it just has no shortcut by default.
    EXPECT_EQ(Shortcut(profile, 19364), "");
    EXPECT_EQ(Shortcut(profile, 16006), "Ctrl+Z");
    EXPECT_EQ(Shortcut(profile, 5003), "Ctrl+S");
    EXPECT_EQ(Shortcut(profile, 16034), "Ctrl+G");
    EXPECT_EQ(Shortcut(profile, 16011), "Delete");
    // The same pointer again shows that the profile was kept and not built a second time.
    EXPECT_EQ(KXUI::Get()->GetKeyProfile(), profile);
}

// Built from the first project window's own menu bar, the default profile is the one built from
// a scratch bar: the same commands in the same order, with the same names, help and shortcuts;
// a stored profile still wins, and a profile built already stays as it is.
TEST_F(SharedResources, TheDefaultProfileFromAProjectMenuBarIsTheScratchBarsOne)
{
    // Flattens each command into one row of id, name, help and shortcuts, such as
    // "16014|name|help|F2". Comparing two lists of rows then also compares the order of the
    // commands.
    const auto commands = [](const wxKeyProfile* profile) {
        std::vector<wxString> rows;
        for (int i = 0; i < profile->GetCmdCount(); ++i) {
            const wxCmd* cmd = profile->GetCmd(i);
            wxString row = wxString::Format("%d|", cmd->GetId()) + cmd->GetName() + "|" + cmd->GetDescription();
            for (int k = 0; k < cmd->GetShortcutCount(); ++k)
                row += "|" + cmd->GetShortcut(k)->GetStr();
            rows.push_back(row);
        }
        return rows;
    };
    // Copied into strings, so the comparison still works after fromBar has destroyed the KXUI that
    // held this profile.
    const std::vector<wxString> scratch = commands(KXUI::Get()->GetKeyProfile());
    // Fixing the number keeps two empty lists from passing as equal.
    ASSERT_EQ(scratch.size(), 172u);

    const auto fromBar = [] {
        KXSingleton<KXUI>::DestroyInstance();
        wxMenu* recent = nullptr;
        wxMenu* language = nullptr;
        // The bar is deleted when the lambda returns, taking both submenus with it, so the
        // returned profile must not depend on it.
        const std::unique_ptr<wxMenuBar> bar(kxCreateProjectMenuBar(&recent, &language));
        KXUI::Get()->PrepareKeyProfile(bar.get());
        // What the project window adds afterwards is no command of the profile.
        recent->Append(wxID_HIGHEST + 1, "recent.lwproj");
        language->AppendRadioItem(wxID_HIGHEST + 2, "English");
        // The second call must change nothing. Had it built the profile again, the two entries
        // just added would appear as commands and the lists would differ.
        KXUI::Get()->PrepareKeyProfile(bar.get());
        return KXUI::Get()->GetKeyProfile();
    };
    EXPECT_EQ(commands(fromBar()), scratch);

    wxKeyProfile* built = KXUI::Get()->GetKeyProfile();
    built->GetCmdById(16014)->RemoveAllShortcuts();
    wxJSONValue stored;
    built->SaveToJSON(stored);
    KXConfig::Get()->GetConfigTable()->SetJSON(CKXConfigsTableMan::Locked, "ui.menu.hotkeys", stored);
    // Replaces KXUI, so built is not to be used from here on; what it held is already in the
    // settings.
    const wxKeyProfile* restored = fromBar();
    // The cleared F2 shows that the stored profile won over the menu bar, which would have brought
    // it back.
    EXPECT_EQ(Shortcut(restored, 16014), "");
    EXPECT_EQ(Shortcut(restored, 16006), "Ctrl+Z");
    EXPECT_EQ(restored->GetCmdCount(), 172);
}

TEST_F(SharedResources, AStoredProfileIsLoadedAtTheNextStart)
{
    wxKeyProfile* profile = KXUI::Get()->GetKeyProfile();
    // One shortcut is removed and one added to a command that had none, as a restored profile has
    // to keep both kinds of change.
    profile->GetCmdById(16014)->RemoveAllShortcuts();
    profile->GetCmdById(19364)->AddShortcut(wxKeyBind(wxACCEL_CTRL, 'P'));
    wxJSONValue stored;
    profile->SaveToJSON(stored);
    KXConfig::Get()->GetConfigTable()->SetJSON(CKXConfigsTableMan::Locked, "ui.menu.hotkeys", stored);

    const wxKeyProfile* next = ProfileAtNextStart();
    // The project window's menu bar, then the canvas and timeline menus.
    ASSERT_EQ(next->GetCmdCount(), 172);
    EXPECT_EQ(Shortcut(next, 16014), "");
    EXPECT_EQ(Shortcut(next, 19364), "Ctrl+P");
    // A command the test did not touch comes back with its default.
    EXPECT_EQ(Shortcut(next, 19437), "Ctrl+Shift+R");
}

TEST_F(SharedResources, AnUnusableStoredProfileGivesTheDefaultAndStaysStored)
{
    // Cut off in the middle, so it does not parse. The default takes over, and the stored text
    // must stay as it is and not be overwritten with that default.
    KXConfig::Get()->GetConfigTable()->SetString("ui.menu.hotkeys", "[{\"id\": 16014, \"cmdtype\"");
    EXPECT_EQ(Shortcut(ProfileAtNextStart(), 16014), "F2");
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetString("ui.menu.hotkeys", ""), "[{\"id\": 16014, \"cmdtype\"");
    // JSON that is no list of commands would leave the program without a single shortcut.
    KXConfig::Get()->GetConfigTable()->SetString("ui.menu.hotkeys",
                                                 R"({"id": 16014, "cmdtype": 4660, "shortcuts": ["F9"]})");
    // The object names F9, so F2 shows that nothing was taken from it.
    EXPECT_EQ(Shortcut(ProfileAtNextStart(), 16014), "F2");

    // A store of another settings format: its profile may name other commands.
    KXConfig::Get()->GetConfigTable()->SetString("ui.menu.hotkeys",
                                                 R"([{"id": 16014, "cmdtype": 4660, "shortcuts": ["F9"]}])");
    // The same command inside a list is accepted. This makes the next check meaningful: only the
    // settings version changes, and F9 gives way to F2.
    EXPECT_EQ(Shortcut(ProfileAtNextStart(), 16014), "F9");
    KXConfig::Get()->SetConfigVersion(KXVersion(4, 0, 0));
    EXPECT_EQ(Shortcut(ProfileAtNextStart(), 16014), "F2");
}

TEST_F(SharedResources, CustomColoursAreKeptWhileTheProgramRuns)
{
    KXUI* ui = KXUI::Get();
    // A slot that was never set gives an invalid colour, not black.
    EXPECT_FALSE(ui->GetColour(0).IsOk());
    ui->SetColour(15, *wxRED);
    // Slot 15 is the last one. Setting 16 has no effect, and reading it gives the same invalid
    // colour as an empty slot.
    ui->SetColour(16, *wxBLUE);
    EXPECT_EQ(ui->GetColour(15), *wxRED);
    EXPECT_FALSE(ui->GetColour(16).IsOk());
}

} // namespace
