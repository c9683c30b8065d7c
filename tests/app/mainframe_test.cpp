// The main frame's toolbars (catalogue, stored customisation, panes and modes) and its menu
// bar, on a real frame with a private settings store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/filesys.h>
#include <wx/gauge.h>
#include <wx/menu.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "canvas/editing/kxbuiltinpictures.h"
#include "app/mainframe.h"
#include "widgets/kxstatusbar.h"
#include "widgets/toolbarex.h"
#include "common/kxproduct.h"
#include "imageeditor/kxdrawingdoc.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char kToolbarsKey[] = "ui.toolbars.v3_7";

class MainFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        KXLanguage::Get()->LoadLanguages(0);
    }
    void TearDown() override
    {
        Close();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    static CKXConfigsTableMan* Settings() { return KXConfig::Get()->GetConfigTable(); }

    // Shown: as once the window has painted, when the toolbars its first mode hides are built.
    CKXMainFrame* Open(bool shown = true)
    {
        m_frame = new CKXMainFrame(&m_docs, nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(1200, 800),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        if (shown)
            m_frame->BuildMissingToolbarPanes(0);
        return m_frame;
    }
    void Close()
    {
        if (!m_frame)
            return;
        m_frame->Destroy();
        m_frame = nullptr;
        wxTheApp->ProcessIdle();
    }

    // The next idle event applies the requested mode.
    void SwitchTo(int mode)
    {
        m_frame->SetToolbarMode(mode);
        wxIdleEvent idle;
        m_frame->ProcessWindowEvent(idle);
    }

    std::set<wxString> ShownToolbars() const
    {
        std::set<wxString> shown;
        for (int key = 0; key < KXUI::kToolbarCount; ++key) {
            const wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key));
            EXPECT_TRUE(pane.IsOk()) << key;
            if (pane.IsShown())
                shown.insert(pane.name);
        }
        return shown;
    }

    wxToolBarEx* Toolbar(const wxString& name) const
    {
        return wxDynamicCast(m_frame->GetAuiManager().GetPane(name).window, wxToolBarEx);
    }

    // The update-UI answer of the frame for a command: -1 left alone, else enabled.
    int Enabled(int id, bool* checked = nullptr) const
    {
        wxUpdateUIEvent update(id);
        m_frame->ProcessWindowEvent(update);
        if (checked)
            *checked = update.GetSetChecked() && update.GetChecked();
        return update.GetSetEnabled() ? update.GetEnabled() : -1;
    }

    void Command(int id, wxObject* from = nullptr)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(from);
        m_frame->ProcessWindowEvent(command);
    }

    kxtest::TempHome m_home;
    wxDocManager m_docs;
    CKXMainFrame* m_frame = nullptr;
};

TEST_F(MainFrame, DefaultCustomisationAndPlacesAreWrittenWhenTheFrameGoes)
{
    Open();
    // No stored placement: the first four toolbars share the top row, the others start the
    // second, the object toolbars behind the editing ones.
    for (int key = 0; key < KXUI::kToolbarCount; ++key) {
        const wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key));
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP) << key;
        EXPECT_EQ(pane.dock_row, key <= 3 ? 0 : 1) << key;
        EXPECT_TRUE(pane.IsToolbar()) << key;
    }
    const wxToolBarEx* insert = Toolbar("Insert Toolbar");
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->FindTool(16056), nullptr) << "hidden by default";
    EXPECT_NE(insert->FindTool(16058), nullptr);
    Close();

    wxJSONValue state;
    ASSERT_EQ(wxJSONReader().Parse(Settings()->GetString(kToolbarsKey, wxString()), &state), 0);
    const wxArrayString names = state.GetMemberNames();
    const char* const order[] = {"Main Toolbar",       "Insert Toolbar",        "Navigation Toolbar",
                                 "Export Toolbar",     "Drawing Toolbar",       "Alignment Toolbar",
                                 "Display Order Toolbar", "Slide Toolbar",      "Format Toolbar",
                                 "Text Style Toolbar", "Image Toolbar",         "Audio Toolbar",
                                 "Video Toolbar",      "Interaction Toolbar",   "Question Toolbar",
                                 "Cursor Path Toolbar", "Closed Caption Toolbar", "Zoom-n-Pan Toolbar"};
    ASSERT_EQ(names.size(), std::size(order));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], order[i]);
        const wxJSONValue& toolbar = state[names[i]];
        EXPECT_EQ(toolbar["Enabled"].AsBool(), names[i] != "Navigation Toolbar") << names[i];
        EXPECT_FALSE(toolbar["UsingLabels"].AsBool()) << names[i];
        for (const wxString& member : toolbar.GetMemberNames()) {
            if (member == "Enabled" || member == "UsingLabels")
                continue;
            const bool hidden = names[i] == "Insert Toolbar" &&
                                (member == "16056" || member == "16057" || member == "19369");
            EXPECT_EQ(toolbar[member].AsBool(), !hidden) << names[i] << " " << member;
        }
    }
    EXPECT_EQ(state["Main Toolbar"].GetMemberNames().size(), 2u + 12u);
    EXPECT_EQ(state["Format Toolbar"].GetMemberNames().size(), 2u + 25u);
    EXPECT_EQ(state["Text Style Toolbar"]["16015"].AsBool(), true);

    EXPECT_FALSE(Settings()->GetString("ui.perspective.mainframe.v3_7", wxString()).empty());
    for (const char* name : order) {
        const wxString key = wxString::Format("%s.%s.paneinfo", kToolbarsKey, name);
        EXPECT_NE(Settings()->GetString(key, wxString()).Find(wxString("name=") + name), wxNOT_FOUND) << key;
    }
}

// The toolkit would hide every pane for the first text and stop on the unknown key of the
// second; neither is loaded, and the frame's own layout is stored in their place.
TEST_F(MainFrame, AStoredLayoutThatIsNoLayoutOfItsPanesLeavesTheDefaultAndIsReplacedAtClose)
{
    constexpr const char kPerspectiveKey[] = "ui.perspective.mainframe.v3_7";
    for (const char* text : {"layout2|", "layout2|name=Main Toolbar;colour=red;state=0|"}) {
        Settings()->SetString(kPerspectiveKey, text);
        Open();
        EXPECT_TRUE(m_frame->GetAuiManager().GetPane("Main Toolbar").IsShown()) << text;
        EXPECT_TRUE(m_frame->GetAuiManager().GetPane(m_frame->GetClientWindow()).IsShown()) << text;
        Close();
        const wxString stored = Settings()->GetString(kPerspectiveKey, wxString());
        EXPECT_TRUE(stored.StartsWith("layout2|name=")) << text;
        EXPECT_NE(stored.Find("name=Main Toolbar;"), wxNOT_FOUND) << text;
    }
}

TEST_F(MainFrame, StoredCustomisationIsAppliedMemberByMember)
{
    Settings()->SetString(kToolbarsKey, R"({"Navigation Toolbar":{"Enabled":true},)"
                                        R"("Insert Toolbar":{"Enabled":true,"16056":true,"16057":false},)"
                                        R"("Gone Toolbar":{"Enabled":false}})");
    Open();
    const wxToolBarExManager* manager = m_frame->GetToolbarManager();
    EXPECT_TRUE(manager->FindInfo("Navigation Toolbar")->IsShown());
    const wxToolBarExInfo* insert = manager->FindInfo("Insert Toolbar");
    EXPECT_TRUE(insert->FindItem(16056)->visible);
    EXPECT_FALSE(insert->FindItem(16057)->visible);
    EXPECT_TRUE(insert->FindItem(19369)->visible) << "a missing tool member means shown";
    EXPECT_NE(Toolbar("Insert Toolbar")->FindTool(16056), nullptr);
    SwitchTo(KXTOOLBARMODE_SLIDE);
    EXPECT_TRUE(ShownToolbars().count("Navigation Toolbar"));
    Close();

    // A text the reader rejects leaves the defaults and is replaced when the frame goes.
    Settings()->SetString(kToolbarsKey, "plain words");
    Open();
    EXPECT_FALSE(m_frame->GetToolbarManager()->FindInfo("Navigation Toolbar")->IsShown());
    EXPECT_FALSE(m_frame->GetToolbarManager()->FindInfo("Insert Toolbar")->FindItem(16056)->visible);
    Close();
    wxJSONValue state;
    EXPECT_EQ(wxJSONReader().Parse(Settings()->GetString(kToolbarsKey, wxString()), &state), 0);
    EXPECT_EQ(state.GetMemberNames().size(), 18u);
}

TEST_F(MainFrame, EachModeShowsItsToolbars)
{
    Open();
    EXPECT_EQ(m_frame->GetToolbarMode(), KXTOOLBARMODE_NONE);
    EXPECT_EQ(ShownToolbars(), std::set<wxString>{"Main Toolbar"});

    const std::set<wxString> editing{"Main Toolbar", "Insert Toolbar", "Export Toolbar", "Alignment Toolbar",
                                     "Display Order Toolbar"};
    const std::set<wxString> text{"Main Toolbar", "Insert Toolbar", "Export Toolbar"};
    const struct
    {
        int mode;
        std::set<wxString> extra;
        std::set<wxString> base;
    } cases[] = {
        {KXTOOLBARMODE_SLIDE, {"Slide Toolbar"}, editing},
        {KXTOOLBARMODE_TEXT, {"Format Toolbar"}, text},
        {KXTOOLBARMODE_IMAGE, {"Drawing Toolbar"}, {"Main Toolbar"}},
        {1024, {"Cursor Path Toolbar"}, editing},
    };
    for (const auto& c : cases) {
        SwitchTo(c.mode);
        std::set<wxString> expected = c.base;
        expected.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(ShownToolbars(), expected) << c.mode;
    }
}

// A new window builds only the Main toolbar; a mode builds the ones it shows when it comes.
TEST_F(MainFrame, ToolbarsAreBuiltWhenTheirModeFirstComes)
{
    Open(false);
    for (int key = 0; key < KXUI::kToolbarCount; ++key)
        EXPECT_EQ(m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key)).IsOk(), key == 0) << key;
    SwitchTo(KXTOOLBARMODE_SLIDE);
    for (const char* name : {"Main Toolbar", "Insert Toolbar", "Slide Toolbar", "Alignment Toolbar"})
        EXPECT_TRUE(m_frame->GetAuiManager().GetPane(name).IsShown()) << name;
    EXPECT_FALSE(m_frame->GetAuiManager().GetPane("Drawing Toolbar").IsOk());
    // A toolbar not yet built has not loaded its pictures either; once built, its tools have them.
    const wxToolBarExInfo* drawing = m_frame->GetToolbarManager()->FindInfo("Drawing Toolbar");
    ASSERT_NE(drawing, nullptr);
    ASSERT_GT(drawing->GetItemCount(), 0);
    for (int i = 0; i < drawing->GetItemCount(); ++i)
        EXPECT_FALSE(drawing->GetItem(i)->bitmap.IsOk()) << i;
    m_frame->ShowToolbar(6, true, true);
    const wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane("Drawing Toolbar");
    EXPECT_TRUE(pane.IsShown());
    auto* bar = wxDynamicCast(pane.window, wxAuiToolBar);
    ASSERT_NE(bar, nullptr);
    int pictured = 0;
    for (size_t i = 0; i < bar->GetToolCount(); ++i)
        pictured += bar->FindToolByIndex(int(i))->GetBitmapBundle().IsOk() ? 1 : 0;
    EXPECT_GT(pictured, 5);
}

// The text tools show the pictures compiled into the program, each the one its name holds
// there, and every other tool still its icon file.
TEST_F(MainFrame, TextToolsShowThePicturesCompiledIntoTheProgram)
{
    Open(false);
    const struct
    {
        int key;
        std::vector<std::pair<int, const char*>> tools;
    } toolbars[] = {
        {7,
         {{18221, "text_bold"},        {18222, "text_italic"},      {18223, "text_underline"},
          {18224, "text_strikethrough"}, {18225, "text_align_left"}, {18227, "text_align_center"},
          {18226, "text_align_right"}, {18228, "text_justify"},     {18234, "text_indent_less"},
          {18235, "text_indent_more"}, {18243, "text_symbol"},      {18246, "text_numbering"},
          {18247, "text_bullets"},     {18233, "text_superscript"}, {18232, "text_subscript"}}},
        {9,
         {{18221, "text_bold"}, {18229, "text_align_top"}, {18230, "text_align_middle"},
          {18231, "text_align_bottom"}}},
    };
    const auto pixels = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        std::vector<unsigned char> bytes(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight());
        if (image.HasAlpha())
            bytes.insert(bytes.end(), image.GetAlpha(), image.GetAlpha() + image.GetWidth() * image.GetHeight());
        return bytes;
    };
    for (const auto& [key, tools] : toolbars) {
        m_frame->ShowToolbar(key, true, true);
        auto* bar = wxDynamicCast(m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key)).window, wxAuiToolBar);
        ASSERT_NE(bar, nullptr) << key;
        for (const auto& [id, name] : tools) {
            SCOPED_TRACE(name);
            const wxAuiToolBarItem* tool = bar->FindTool(id);
            ASSERT_NE(tool, nullptr) << key << " " << id;
            ASSERT_TRUE(tool->GetBitmapBundle().IsOk()) << key << " " << id;
            const wxBitmap shown = tool->GetBitmapBundle().GetBitmap(wxSize(16, 16));
            const wxBitmap builtIn = kxGetBuiltInBitmap(name);
            ASSERT_TRUE(builtIn.IsOk());
            EXPECT_EQ(builtIn.GetSize(), wxSize(16, 16));
            EXPECT_EQ(pixels(shown), pixels(builtIn));
        }
    }
    EXPECT_FALSE(kxGetBuiltInBitmap("increase_font_size").IsOk()) << "only the text tools are built in";
    auto* format = wxDynamicCast(m_frame->GetAuiManager().GetPane("Format Toolbar").window, wxAuiToolBar);
    EXPECT_TRUE(format->FindTool(18249)->GetBitmapBundle().IsOk());
}

// The toolbars no mode asked for come once the start-up's task has run, at idle time, each
// hidden from the start though no layout pass has run for it.
TEST_F(MainFrame, TheOtherToolbarsAreBuiltAtIdleTimeAfterTheStartupTask)
{
    Open(false)->Show();
    const auto built = [&] {
        int count = 0;
        for (int key = 0; key < KXUI::kToolbarCount; ++key)
            count += m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key)).IsOk() ? 1 : 0;
        return count;
    };
    int builtAtTask = -1;
    m_frame->CallAfterFirstPaint([&] { builtAtTask = built(); });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return builtAtTask >= 0; }));
    EXPECT_EQ(builtAtTask, 1) << "the task waits for no toolbar but the Main one";
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        wxTheApp->ProcessIdle();
        return !m_frame->AreToolbarsLeftForIdle();
    }));
    ASSERT_EQ(built(), KXUI::kToolbarCount);
    EXPECT_EQ(ShownToolbars().size(), 1u);
    for (int key = 1; key < KXUI::kToolbarCount; ++key) {
        const wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane(KXUI::GetToolbarName(key));
        EXPECT_FALSE(pane.window->IsShown()) << pane.name;
    }
    SwitchTo(KXTOOLBARMODE_SLIDE);
    EXPECT_TRUE(Toolbar("Slide Toolbar")->IsShown());
}

// A tab of the frame, as a project window is, with a menu bar of its own.
class ProjectFrame : public wxAuiMDIChildFrame
{
public:
    // Made in two steps, so that the toolkit's realisation already finds the tab's own handling.
    explicit ProjectFrame(wxAuiMDIParentFrame* parent) { Create(parent, wxID_ANY, "project"); }
    // The toolkit's frame handling of a realised widget would take the tab for a top-level window.
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
};

// The start-up task opens the command line's projects: the user's shortcuts then go into the
// frame's own menu bar, set aside while a project window's bar shows, and it shows them once
// no project window is left.
TEST_F(MainFrame, TheStartupTaskLabelsTheFramesOwnMenuBarBehindAProjectWindowsBar)
{
    // Exit moves from Ctrl+Q to F12.
    Settings()->SetString("ui.menu.hotkeys", R"([{"id":16005,"cmdtype":4660,"shortcuts":["F12"]}])");
    Open(false)->Show();
    wxMenuBar* own = m_frame->GetMenuBar();
    ASSERT_NE(own, nullptr);
    wxMenuBar* projectBar = nullptr;
    bool ran = false;
    m_frame->CallAfterFirstPaint([&] {
        auto* project = new ProjectFrame(m_frame);
        auto* menu = new wxMenu;
        menu->Append(16005, "E&xit\tCtrl+Q");
        projectBar = new wxMenuBar;
        projectBar->Append(menu, "Project");
        project->SetMenuBar(projectBar);
        ran = true;
    });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ran; }));
    ASSERT_EQ(m_frame->GetMenuBar(), projectBar) << "the project window's bar shows";
    EXPECT_EQ(projectBar->FindItem(16005)->GetItemLabel(), "E&xit\tCtrl+Q") << "labelled by its own window";

    m_frame->GetActiveChild()->Destroy();
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        wxTheApp->ProcessIdle();
        return m_frame->GetMenuBar() == own;
    }));
    EXPECT_EQ(own->FindItem(16005)->GetItemLabel(), "E&xit\tF12");
}

// Idle time builds a pane a few tools a step; a mode asked for meanwhile finishes that pane
// before its own pass: every toolbar ends up built once, whole, and none is left loose.
TEST_F(MainFrame, AModeAskedForWhileIdleTimeBuildsAPaneLeavesEveryToolbarWhole)
{
    Open(false)->Show();
    // The frame's toolbars no pane holds: the one idle time is building.
    const auto loose = [&] {
        int count = 0;
        for (wxWindow* child : m_frame->GetChildren())
            if (auto* bar = wxDynamicCast(child, wxToolBarEx); bar && !m_frame->GetAuiManager().GetPane(bar).IsOk())
                ++count;
        return count;
    };
    // Right after the start-up's task, before the event loop's own idle time: one idle step at a
    // time until a pane is left half built, then the mode.
    bool halfBuilt = false;
    bool switched = false;
    m_frame->CallAfterFirstPaint([&] {
        m_frame->CallAfter([&] {
            for (int i = 0; i < 200 && !halfBuilt && m_frame->AreToolbarsLeftForIdle(); ++i) {
                wxIdleEvent idle;
                m_frame->ProcessWindowEvent(idle);
                halfBuilt = loose() == 1;
            }
            if (halfBuilt)
                SwitchTo(KXTOOLBARMODE_TEXT);
            switched = true;
        });
    });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return switched; }));
    if (!halfBuilt)
        GTEST_SKIP() << "every pane was built within one step";
    EXPECT_TRUE(ShownToolbars().count("Format Toolbar"));
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        wxTheApp->ProcessIdle();
        return !m_frame->AreToolbarsLeftForIdle();
    }));
    EXPECT_EQ(loose(), 0);
    std::set<wxString> names;
    const wxAuiPaneInfoArray& panes = m_frame->GetAuiManager().GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        EXPECT_TRUE(names.insert(panes.Item(i).name).second) << panes.Item(i).name << " twice";
    for (int key = 0; key < KXUI::kToolbarCount; ++key) {
        const wxString name = KXUI::GetToolbarName(key);
        ASSERT_NE(Toolbar(name), nullptr) << name;
        const size_t tools = Toolbar(name)->GetToolCount();
        m_frame->BuildToolbarPanes(name, m_frame->GetToolbarMode());
        EXPECT_EQ(Toolbar(name)->GetToolCount(), tools) << name << " was left short of tools";
    }
}

TEST_F(MainFrame, RequestsBeforeTheNextIdleCollapseIntoTheLast)
{
    Open();
    m_frame->SetToolbarMode(KXTOOLBARMODE_SLIDE);
    m_frame->SetToolbarMode(KXTOOLBARMODE_TEXT);
    EXPECT_EQ(m_frame->GetToolbarMode(), KXTOOLBARMODE_NONE) << "nothing changes before idle";
    wxIdleEvent idle;
    m_frame->ProcessWindowEvent(idle);
    EXPECT_EQ(m_frame->GetToolbarMode(), KXTOOLBARMODE_TEXT);
    EXPECT_TRUE(ShownToolbars().count("Format Toolbar"));
    EXPECT_FALSE(ShownToolbars().count("Slide Toolbar"));
}

TEST_F(MainFrame, ANewObjectToolbarTakesThePlaceOfTheOneItReplaces)
{
    Open();
    SwitchTo(1024);
    wxAuiManager& aui = m_frame->GetAuiManager();
    const wxAuiPaneInfo before = aui.GetPane("Cursor Path Toolbar");
    SwitchTo(2048);
    const wxAuiPaneInfo& after = aui.GetPane("Closed Caption Toolbar");
    EXPECT_TRUE(after.IsShown());
    EXPECT_FALSE(aui.GetPane("Cursor Path Toolbar").IsShown());
    EXPECT_EQ(after.dock_direction, before.dock_direction);
    EXPECT_EQ(after.dock_layer, before.dock_layer);
    EXPECT_EQ(after.dock_row, before.dock_row);
    EXPECT_EQ(after.dock_pos, before.dock_pos);
}

TEST_F(MainFrame, UserSwitchesKeepToolbarsHiddenAcrossModes)
{
    Open();
    SwitchTo(KXTOOLBARMODE_SLIDE);

    // Closing a pane clears its shown flag, so mode changes do not bring it back.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetPane(&m_frame->GetAuiManager().GetPane("Insert Toolbar"));
    m_frame->ProcessWindowEvent(close);
    m_frame->GetAuiManager().GetPane("Insert Toolbar").Hide();
    SwitchTo(KXTOOLBARMODE_NONE);
    SwitchTo(KXTOOLBARMODE_SLIDE);
    EXPECT_FALSE(ShownToolbars().count("Insert Toolbar"));

    // The Toolbars items: the Navigation toolbar comes on; ids past the table do nothing.
    Command(19256);
    EXPECT_TRUE(ShownToolbars().count("Navigation Toolbar"));
    EXPECT_TRUE(m_frame->GetToolbarManager()->FindInfo("Navigation Toolbar")->IsShown());
    bool checked = false;
    EXPECT_EQ(Enabled(19256, &checked), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Enabled(19260), 0) << "the Drawing toolbar has no place in slide editing";
    const std::set<wxString> shown = ShownToolbars();
    Command(19300);
    EXPECT_EQ(ShownToolbars(), shown);
    EXPECT_EQ(Enabled(19300), -1);
}

TEST_F(MainFrame, ACustomisedToolbarAloneIsRebuiltInPlace)
{
    Open();
    wxToolBarEx* insert = Toolbar("Insert Toolbar");
    const wxToolBarEx* main = Toolbar("Main Toolbar");
    const size_t mainTools = main->GetToolCount();
    wxToolBarExInfo* info = m_frame->GetToolbarManager()->FindInfo("Insert Toolbar");
    info->SetUsingLabels(true);
    info->FindItem(16058)->visible = false;
    m_frame->BuildToolbarPanes("Insert Toolbar", KXTOOLBARMODE_SLIDE);

    EXPECT_EQ(Toolbar("Insert Toolbar"), insert) << "the toolbar window is reused";
    EXPECT_TRUE(insert->HasFlag(wxAUI_TB_TEXT));
    EXPECT_EQ(insert->FindTool(16058), nullptr);
    EXPECT_EQ(insert->GetToolBarName(), "Insert Toolbar");
    EXPECT_TRUE(m_frame->GetAuiManager().GetPane("Insert Toolbar").IsShown());
    EXPECT_EQ(Toolbar("Main Toolbar"), main);
    EXPECT_FALSE(main->HasFlag(wxAUI_TB_TEXT));
    EXPECT_EQ(main->GetToolCount(), mainTools);
}

TEST_F(MainFrame, CustomiseCommandRebuildsWhatTheDialogChanged)
{
    Open();
    SwitchTo(KXTOOLBARMODE_SLIDE);
    wxToolBarEx* insert = Toolbar("Insert Toolbar");
    wxString shownFirst;
    // The overflow item's command names no toolbar: the toolbar it came from is meant.
    m_frame->CallAfter([&] {
        auto* dialog = wxDynamicCast(wxWindow::FindWindowById(10011), wxDialog);
        ASSERT_NE(dialog, nullptr);
        auto* choice = wxDynamicCast(dialog->FindWindow(10012), wxChoice);
        shownFirst = choice->GetStringSelection();
        auto* labels = wxDynamicCast(dialog->FindWindow(10001), wxCheckBox);
        labels->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, 10001);
        click.SetInt(1);
        click.SetEventObject(labels);
        labels->GetEventHandler()->ProcessEvent(click);
        dialog->EndModal(wxID_OK);
    });
    Command(kxID_CUSTOMIZE_TOOLBAR, insert);
    EXPECT_EQ(shownFirst, "Insert");
    EXPECT_TRUE(insert->HasFlag(wxAUI_TB_TEXT));
    EXPECT_TRUE(m_frame->GetAuiManager().GetPane("Insert Toolbar").IsShown());
    EXPECT_FALSE(Toolbar("Main Toolbar")->HasFlag(wxAUI_TB_TEXT));
}

// A right click on a toolbar offers "Customize..."; the dialog it opens lists a toolbar the
// frame has not built yet with its tools' pictures, loaded for the list.
TEST_F(MainFrame, CustomizeFromAToolbarsMenuShowsThePicturesOfAToolbarNotYetBuilt)
{
    Open(false);
    m_frame->Show();
    wxToolBarEx* main = Toolbar("Main Toolbar");
    ASSERT_NE(main, nullptr);
    const wxToolBarExManager* manager = m_frame->GetToolbarManager();
    const int last = manager->GetCount() - 1;
    const wxToolBarExInfo* unbuilt = manager->GetInfo(last);
    ASSERT_FALSE(m_frame->GetAuiManager().GetPane(unbuilt->GetName()).IsOk()) << unbuilt->GetName();
    ASSERT_GT(unbuilt->GetItemCount(), 0);
    ASSERT_FALSE(unbuilt->GetItem(0)->bitmap.IsOk());

    const auto dialog = [] {
        auto* found = wxDynamicCast(wxWindow::FindWindowById(10011), wxDialog);
        return found && found->IsModal() ? found : nullptr;
    };
    const auto choice = [&]() -> wxChoice* {
        return dialog() ? wxDynamicCast(dialog()->FindWindow(10012), wxChoice) : nullptr;
    };
    wxString first;
    int tools = 0;
    int pictured = 0;
    kxtest::PopupMenuTypist typist(kxtest::PopupMenuTypist::Entry{"Customize..."});
    kxtest::UiScript script;
    // No window manager gives the dialog the keyboard: it is focused as one would, then End
    // picks the last toolbar of the list.
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return choice(); }), [&](kxtest::UiScript& s) {
        first = choice()->GetStringSelection();
        s.Xdotool({"search", "--name", "^Customize Toolbars$", "windowfocus", "--sync", "key", "End"});
    });
    script.Then([&] { return choice() && choice()->GetSelection() == last; }, [&](kxtest::UiScript& s) {
        wxFileSystem files;
        for (int i = 0; i < unbuilt->GetItemCount(); ++i) {
            const wxToolBarExInfoItem* item = unbuilt->GetItem(i);
            if (item->type != kxTOOLBARITEM_TOOL)
                continue;
            ++tools;
            // What the list's rows show: the picture put into the memory file system for them.
            const std::unique_ptr<wxFSFile> file(files.OpenFile("memory:" + item->name));
            const wxImage shown = file ? wxImage(*file->GetStream(), wxBITMAP_TYPE_PNG) : wxImage();
            pictured += item->bitmap.IsOk() && shown.IsOk() && shown.GetWidth() > 0 ? 1 : 0;
        }
        s.Click(dialog()->FindWindow(wxID_OK));
    });

    // The pointer onto the toolbar, and the right button once the toolbar has it.
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([main] { return main; }, 3)));
    bool reached = false;
    main->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
        reached = true;
        event.Skip();
    });
    const wxRect bar = main->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(bar.x + bar.width / 2 + 1),
                                           std::to_string(bar.y + bar.height / 2), "mousemove",
                                           std::to_string(bar.x + bar.width / 2), std::to_string(bar.y + bar.height / 2)}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return reached; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return script.Done() && !dialog(); }, 120s)) << "typed: " << typist.Typed();
    EXPECT_EQ(first, "Main");
    EXPECT_GT(tools, 0);
    EXPECT_EQ(pictured, tools);
}

// The Format toolbar's toggles and its alignment run change state from a click of the pointer
// and send it with their command. The frame holds no project here, so the toolbar answers its
// own update requests with "enabled" and leaves the states to the clicks.
TEST_F(MainFrame, AClickFlipsAToggleToolAndPicksOneToolOfARadioRun)
{
    Open(false);
    m_frame->Show();
    SwitchTo(KXTOOLBARMODE_TEXT);
    wxToolBarEx* format = Toolbar("Format Toolbar");
    ASSERT_NE(format, nullptr);
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([format] { return format; }, 3)));
    constexpr int kBold = 18221, kItalic = 18222, kAlignLeft = 18225, kAlignCenter = 18227;
    format->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); });
    std::vector<std::pair<int, bool>> sent;
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        sent.emplace_back(event.GetId(), event.IsChecked());
        event.Skip();
    });
    const auto click = [&](int id) {
        const wxRect tool = format->GetToolRect(id);
        if (tool.IsEmpty())
            return false;
        const wxPoint at = format->ClientToScreen(wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2));
        const size_t before = sent.size();
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y)}) &&
               kxtest::PumpUntil([&] { return wxGetMousePosition() == at; }) &&
               kxtest::RunXdotoolPumping({"click", "1"}) && kxtest::PumpUntil([&] { return sent.size() > before; });
    };
    for (const int id : {kBold, kItalic})
        EXPECT_EQ(format->FindTool(id)->GetKind(), wxITEM_CHECK) << id;
    for (const int id : {kAlignLeft, kAlignCenter})
        EXPECT_EQ(format->FindTool(id)->GetKind(), wxITEM_RADIO) << id;

    ASSERT_TRUE(click(kBold));
    EXPECT_TRUE(format->GetToolToggled(kBold));
    EXPECT_EQ(sent.back(), std::make_pair(kBold, true));
    ASSERT_TRUE(click(kBold));
    EXPECT_FALSE(format->GetToolToggled(kBold));
    EXPECT_EQ(sent.back(), std::make_pair(kBold, false));
    EXPECT_FALSE(format->GetToolToggled(kItalic)) << "a toggle flips alone";

    ASSERT_TRUE(click(kAlignCenter));
    EXPECT_TRUE(format->GetToolToggled(kAlignCenter));
    ASSERT_TRUE(click(kAlignLeft));
    EXPECT_TRUE(format->GetToolToggled(kAlignLeft));
    EXPECT_FALSE(format->GetToolToggled(kAlignCenter)) << "one tool of a run is down";
    EXPECT_EQ(sent.back(), std::make_pair(kAlignLeft, true));
}

// Saves are counted, never written.
class CountingDocument : public wxDocument
{
public:
    bool Save() override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

TEST_F(MainFrame, SaveAllSavesEveryProjectOnceOneIsModified)
{
    Open();
    auto* first = new CountingDocument;
    auto* second = new CountingDocument;
    m_docs.AddDocument(first);
    m_docs.AddDocument(second);
    EXPECT_EQ(Enabled(16000), 0);
    second->Modify(true);
    EXPECT_EQ(Enabled(16000), 1);
    Command(16000);
    EXPECT_EQ(first->saves, 1);
    EXPECT_EQ(second->saves, 1);
    m_docs.RemoveDocument(first);
    m_docs.RemoveDocument(second);
    delete first;
    delete second;
}

TEST_F(MainFrame, MenuBarWithoutAProjectWindow)
{
    Open();
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Project");
    EXPECT_EQ(bar->GetMenuLabelText(3), "Help");
    EXPECT_EQ(bar->FindItem(17090)->GetItemLabelText(), "About Pellora");

    // Language: one check item per listed language, the running one checked. The canonical
    // name goes to the accelerator column, which this toolkit leaves empty for a text that
    // names no key.
    const KXLanguage* languages = KXLanguage::Get();
    const wxArrayString names = languages->GetLanguageNames();
    ASSERT_FALSE(names.empty());
    const wxMenuItem* first = bar->FindItem(17128);
    ASSERT_NE(first, nullptr);
    wxMenu* languageMenu = first->GetMenu();
    ASSERT_EQ(languageMenu->GetMenuItemCount(), names.size());
    m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (size_t i = 0; i < names.size(); ++i) {
        const wxMenuItem* item = languageMenu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), 17128 + static_cast<int>(i));
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_EQ(item->GetItemLabelText(), names[i]);
        bool checked = false;
        Enabled(item->GetId(), &checked);
        EXPECT_EQ(checked, static_cast<int>(i) == languages->GetCurrentLanguageIndex()) << i;
    }

    // Choosing the running language says nothing and writes nothing.
    Settings()->SetLong("ui.language", 7);
    Command(17128 + languages->GetCurrentLanguageIndex());
    EXPECT_EQ(Settings()->GetInt("ui.language", 0), 7);

    // Project commands are disabled while no project view answers them first.
    for (const int id : {16006, 16007, 16008, 16009, 16010, 16011, 16046, 16047, 16048, 17207})
        EXPECT_EQ(Enabled(id), 0) << id;
    for (const int id : {16018, 17084, 17086, 17087, 17088, 17090})
        EXPECT_EQ(Enabled(id), -1) << id;
    bool checked = false;
    EXPECT_EQ(Enabled(16024, &checked), 0);
    EXPECT_TRUE(checked) << "the menu bar item always shows checked";
    EXPECT_EQ(Enabled(16025, &checked), -1);
    EXPECT_TRUE(checked);
    Command(16025);
    EXPECT_FALSE(m_frame->GetStatusBar()->IsShown());
    Enabled(16025, &checked);
    EXPECT_FALSE(checked);
}

TEST_F(MainFrame, ProgressGoesToTheStatusBarGaugeAndGivesTheTextsBack)
{
    Open();
    CKXStatusBar* bar = m_frame->GetMainStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_frame->GetStatusBar(), bar);
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    EXPECT_FALSE(bar->GetGauge()->IsShown());
    bar->SetStatusText("Zoom: 100%", 1);
    bar->SetStatusText("3rd", 2);

    // As a long save reports it: shown twice, updated, hidden.
    m_frame->ShowProgress(true, "Saving project...");
    m_frame->ShowProgress(true, "Saving slides...");
    m_frame->UpdateProgress(60, wxString());
    EXPECT_TRUE(bar->GetGauge()->IsShown());
    EXPECT_EQ(bar->GetGauge()->GetValue(), 60);
    EXPECT_EQ(bar->GetStatusText(0), "Saving slides...");
    EXPECT_EQ(bar->GetStatusText(2), "");
    m_frame->ShowProgress(false, wxString());
    EXPECT_FALSE(bar->GetGauge()->IsShown());
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    EXPECT_EQ(bar->GetStatusText(1), "Zoom: 100%");
    EXPECT_EQ(bar->GetStatusText(2), "3rd");
}

TEST_F(MainFrame, WebPagesOpenThroughTheDesktopWithTheAddressAsOneArgument)
{
    kxtest::TempDir bin;
    const fs::path record = bin / "opened";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record.string()
               << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    kxtest::ScopedEnv path("PATH", bin.Path().string() + ":" + std::getenv("PATH"));

    Open();
    Command(17086);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(record); }, 10s));
    EXPECT_EQ(kxtest::ReadBytes(record), std::string(kxPRODUCT_HOMEPAGE) + "\n");
    fs::remove(record);
    Command(17087);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(record); }, 10s));
    EXPECT_EQ(kxtest::ReadBytes(record), std::string(kxPRODUCT_SUPPORT_PAGE) + "\n");
}

// The two templates start-up hands the document manager, in its order: a project document's
// name and its view's are what the manager matches views and templates by.
TEST(DocumentTemplates, StartupRegistersTheProjectThenTheInvisibleImageTemplate)
{
    wxDocManager docs;
    kxRegisterProjectTemplate(&docs);
    kxRegisterImageTemplate(&docs);
    struct Row
    {
        const char* description;
        const char* filter;
        const char* extension;
        const char* documentName;
        const char* viewName;
        bool visible;
    };
    const Row rows[] = {
        {"Pellora Project", "*.lwproj", "lwproj", "Pellora Project", "PelloraView", true},
        {"Image", "*.png", "png", "Image", "DrawingView", false},
    };
    const wxList& templates = docs.GetTemplates();
    ASSERT_EQ(templates.GetCount(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto* docTemplate = static_cast<const wxDocTemplate*>(templates.Item(i)->GetData());
        SCOPED_TRACE(rows[i].description);
        EXPECT_EQ(docTemplate->GetDescription(), rows[i].description);
        EXPECT_EQ(docTemplate->GetFileFilter(), rows[i].filter);
        EXPECT_TRUE(docTemplate->GetDirectory().empty());
        EXPECT_EQ(docTemplate->GetDefaultExtension(), rows[i].extension);
        EXPECT_EQ(docTemplate->GetDocumentName(), rows[i].documentName);
        EXPECT_EQ(docTemplate->GetViewName(), rows[i].viewName);
        EXPECT_EQ(docTemplate->IsVisible(), rows[i].visible);
    }
}

} // namespace
