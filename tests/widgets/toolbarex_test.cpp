// Customisable toolbars: the stored state of the user's choices, building an AUI toolbar
// from a description, the customise command and the toolbar art.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include "widgets/kxinputuictrl.h"
#include "widgets/toolbarex.h"

namespace {

// The AUI toolbar's own kind of its label items (it keeps the number to itself).
constexpr int kAuiLabelKind = wxITEM_MAX + 1;

// Toolbar "A": tools 1 and 2, a separator, a control 3 and a second item with id 1.
std::unique_ptr<wxToolBarExInfo> MakeInfo(const wxString& name)
{
    // Positions matter to the tests: 0 and 1 are the tools, 2 the separator, 3 the control and 4
    // the second item with id 1. The caption and the first tool's short help are left empty so
    // that their fallback to the name can be seen.
    auto info = std::make_unique<wxToolBarExInfo>(name, wxString());
    info->AddTool(1, "One", "One", wxNullBitmap, wxNullBitmap, wxString(), wxString(), false);
    info->AddCheckTool(2, "Two", "Two", wxNullBitmap, "two", wxString());
    info->AddSeparator();
    info->AddItem(3, "Three", "Three", wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_TEXT, wxString(), wxString(),
                  kxTOOLBARITEM_CONTROL, false, wxString());
    info->AddRadioTool(1, "Again", "Again", wxNullBitmap, wxString(), wxString());
    return info;
}

TEST(ToolBarExState, SavesCompactJsonOfTheUsersChoicesOnly)
{
    wxToolBarExManager manager;
    // The pointer is released to the manager, which keeps the description from here on.
    manager.AddToolBar(MakeInfo("A").release());
    auto b = MakeInfo("B Bar");
    b->SetShown(false);
    b->SetUsingLabels(true);
    b->GetItem(1)->visible = false;
    manager.AddToolBar(b.release());
    // A null description is ignored, so the count below stays at 2.
    manager.AddToolBar(nullptr);

    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.FindInfo("A")->GetCaption(), "A") << "an empty caption is the name";
    EXPECT_EQ(manager.FindInfo("A")->GetItem(0)->shortHelp, "One") << "an empty short help is the name";
    EXPECT_EQ(manager.FindIndex("B Bar"), 1);
    EXPECT_EQ(manager.FindIndex("b bar"), -1);
    // Members are the ids in toolbar order. The separator has none, and id 1, used by two items,
    // is written once.
    EXPECT_EQ(manager.SaveState(),
              R"({"A":{"Enabled":true,"UsingLabels":false,"1":true,"2":true,"3":true},)"
              R"("B Bar":{"Enabled":false,"UsingLabels":true,"1":true,"2":false,"3":true}})");
}

TEST(ToolBarExState, LoadingAppliesWhatTheTextNamesAndKeepsTheRest)
{
    wxToolBarExManager manager;
    manager.AddToolBar(MakeInfo("A").release());
    manager.AddToolBar(MakeInfo("B").release());
    wxToolBarExInfo* a = manager.GetInfo(0);
    wxToolBarExInfo* b = manager.GetInfo(1);
    // Both toolbars start from values opposite to the defaults, so a value that was kept can be
    // told from one that was reset to its default.
    a->SetShown(false);
    a->SetUsingLabels(true);
    a->GetItem(1)->visible = false;
    b->SetShown(false);
    b->SetUsingLabels(true);
    b->GetItem(1)->visible = false;

    // Tolerant text: a comment, a literal in capitals, a missing closing brace.
    ASSERT_TRUE(manager.LoadState(R"({ /* b only */ "B": {"1": FALSE, "Other": true}, "Z": {"Enabled": false})"));
    EXPECT_FALSE(a->IsShown()) << "a toolbar the text does not name keeps its state";
    EXPECT_TRUE(a->IsUsingLabels());
    EXPECT_FALSE(a->GetItem(1)->visible);
    EXPECT_TRUE(b->IsShown()) << "a missing Enabled means shown";
    EXPECT_TRUE(b->IsUsingLabels()) << "a missing UsingLabels keeps the flag";
    EXPECT_FALSE(b->GetItem(0)->visible);
    EXPECT_FALSE(b->GetItem(4)->visible) << "both items with id 1 take its member";
    EXPECT_TRUE(b->GetItem(1)->visible) << "a missing tool member means shown";
    EXPECT_TRUE(b->GetItem(2)->visible) << "separators are never touched";

    // A text that cannot be loaded must change nothing, so the state is compared as saved before
    // and after both failures.
    const wxString before = manager.SaveState();
    EXPECT_FALSE(manager.LoadState("plain words, no object"));
    EXPECT_FALSE(manager.LoadState(wxString()));
    EXPECT_EQ(manager.SaveState(), before);
}

// A frame holding one toolbar to fill.
class ToolBarExBuild : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "toolbar test");
        m_toolbar = new wxToolBarEx(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_OVERFLOW);
        m_toolbar->SetToolBitmapSize(wxSize(16, 16));
    }
    void TearDown() override { m_frame->Destroy(); }

    // The same steps serve for a first build and a rebuild: empty the toolbar, attach the
    // description, which starts the walk over its items from the beginning, and turn what NextTool
    // offers into toolbar items. Realize comes last, since it lays out what has been added.
    void Build(wxToolBarExInfo& info)
    {
        m_toolbar->ClearToolsAndControls();
        info.Attach(m_toolbar);
        while (info.NextTool(false))
            info.RealizeTool();
        m_toolbar->Realize();
    }

    // "T<id>" per tool, "|" per separator, "L<id>" per label, "C<id>" per control.
    std::string Layout() const
    {
        // The tests' order matters: a label has no window and would otherwise fall through and be
        // printed as a tool. Separators are written without an id.
        std::string out;
        for (size_t i = 0; i < m_toolbar->GetToolCount(); ++i) {
            wxAuiToolBarItem* item = m_toolbar->FindToolByIndex(static_cast<int>(i));
            if (item->GetKind() == wxITEM_SEPARATOR)
                out += "|";
            else if (item->GetKind() == kAuiLabelKind)
                out += "L" + std::to_string(item->GetId());
            else if (item->GetWindow())
                out += "C" + std::to_string(item->GetId());
            else
                out += "T" + std::to_string(item->GetId());
        }
        return out;
    }

    wxFrame* m_frame = nullptr;
    wxToolBarEx* m_toolbar = nullptr;
};

TEST_F(ToolBarExBuild, SeparatorsStandOnlyBetweenShownTools)
{
    // Items: 'T' a shown tool, 't' a hidden one, '|' a separator; ids count from 1.
    const struct
    {
        const char* items;
        std::string layout;
    } cases[] = {
        {"T||T", "T1|T4"},   {"|TT|", "T2T3"},       {"T|t|T", "T1|T5"},
        {"tt|t", ""},        {"T|tt|", "T1"},        {"|t|T||T|", "T4|T7"},
    };
    // Neighbouring separators merge, and those at either end disappear. Hidden tools count as
    // absent, so in "T|t|T" the two separators meet and one remains. In "|t|T||T|" the shown tools
    // have ids 4 and 7, with a single separator between them.
    for (const auto& c : cases) {
        wxToolBarExInfo info("X", wxString());
        int id = 0;
        for (const char* p = c.items; *p; ++p) {
            // Separators use up a number too, which is why the second tool of "T||T" is T4.
            ++id;
            if (*p == '|') {
                info.AddSeparator();
                continue;
            }
            // The comparison is made first, and its result is stored in the new item's visible
            // flag, before Build looks at it.
            info.AddTool(id, "n", "l", wxNullBitmap, wxNullBitmap, "t", wxString(), false)->visible = *p == 'T';
        }
        Build(info);
        EXPECT_EQ(Layout(), c.layout) << c.items;
    }
}

TEST_F(ToolBarExBuild, ToolsCarryTheirDescriptionAndControlsAreMadeFromTheirCode)
{
    wxToolBarExInfo info("X", wxString());
    // The final true asks for a drop-down arrow, which is checked on the built tool below.
    wxToolBarExInfoItem* tool = info.AddTool(1, "n", "Label", wxNullBitmap, wxNullBitmap, "tip", "status", true);
    tool->userData = 42;
    // The last argument is a text to stand before the control. It becomes a toolbar item of its
    // own with the same id, so this one description yields "L2C2".
    info.AddItem(2, "n", "Spin", wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_SPIN, "spin tip", wxString(),
                 kxTOOLBARITEM_CONTROL, false, "Radius");
    info.AddItem(3, "n", "Hidden", wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_FONT_SIZE, "t", wxString(),
                 kxTOOLBARITEM_CONTROL, false, wxString())
        ->visible = false;
    info.AddItem(4, "n", "Size", wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_FONT_SIZE, "my tip", wxString(),
                 kxTOOLBARITEM_CONTROL, false, wxString());
    // 999 is not a code for which a control can be made. The item is left out, and the ones after
    // it are still built.
    info.AddItem(5, "n", "Bad", wxNullBitmap, wxNullBitmap, 999, "t", wxString(), kxTOOLBARITEM_CONTROL, false,
                 wxString());
    info.AddItem(6, "n", "Input", wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_INPUT, "input tip", wxString(),
                 kxTOOLBARITEM_CONTROL, false, wxString());
    Build(info);

    EXPECT_EQ(Layout(), "T1L2C2C4C6");
    const wxAuiToolBarItem* built = m_toolbar->FindTool(1);
    EXPECT_TRUE(built->HasDropDown());
    EXPECT_EQ(built->GetUserData(), 42);
    EXPECT_EQ(built->GetShortHelp(), "tip");
    EXPECT_EQ(built->GetLongHelp(), "status");
    EXPECT_EQ(m_toolbar->FindTool(2)->GetKind(), kAuiLabelKind);
    // Label and control share id 2. FindTool finds the label, which stands first, while FindWindow
    // below finds the control, as the label has no window.
    EXPECT_EQ(m_toolbar->FindTool(2)->GetLabel(), "Radius");
    EXPECT_EQ(m_toolbar->FindWindow(3), nullptr) << "a hidden control is never made";

    auto* spin = wxDynamicCast(m_toolbar->FindWindow(2), wxSpinCtrl);
    ASSERT_NE(spin, nullptr);
    // The description gives no range or value, so 0, 255 and the starting value of 255 come with
    // the control code.
    EXPECT_EQ(spin->GetMin(), 0);
    EXPECT_EQ(spin->GetMax(), 255);
    EXPECT_EQ(spin->GetValue(), 255);
    EXPECT_EQ(spin->GetToolTipText(), "spin tip");
    auto* size = wxDynamicCast(m_toolbar->FindWindow(4), wxComboBox);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetValue(), "12");
    EXPECT_EQ(size->GetCount(), 14u);
    EXPECT_EQ(size->GetToolTipText(), "my tip") << "the item's short help replaces the box's own tip";
    auto* input = wxDynamicCast(m_toolbar->FindWindow(6), CKXInputUICtrl);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetMode(), kxINPUT_TEXT);
    EXPECT_EQ(input->GetToolTipText(), "input tip");

    // A rebuild deletes the old control windows before it makes new ones.
    const wxWeakRef<wxWindow> oldSpin(spin);
    m_toolbar->ClearToolsAndControls();
    EXPECT_FALSE(oldSpin);
    EXPECT_EQ(m_toolbar->GetToolCount(), 0u);
    Build(info);
    EXPECT_EQ(Layout(), "T1L2C2C4C6");
}

TEST_F(ToolBarExBuild, AnItemThatCannotBeMadeLeavesTheRestOfTheToolbar)
{
    wxToolBarExInfo info("X", wxString());
    info.AddTool(1, "n", "One", wxNullBitmap, wxNullBitmap, "t", wxString(), false);
    // The callback runs while the tool is being realized. Its exception does not leave
    // RealizeTool, which returns false instead, so the loop goes on to the third tool.
    info.AddTool(2, "n", "Two", wxNullBitmap, wxNullBitmap, "t", wxString(), false)->loadBitmaps =
        [](wxToolBarExInfoItem&) { throw std::runtime_error("unreadable image"); };
    info.AddTool(3, "n", "Three", wxNullBitmap, wxNullBitmap, "t", wxString(), false);
    // The steps of Build are written out here because the result of each RealizeTool call is
    // wanted.
    m_toolbar->ClearToolsAndControls();
    info.Attach(m_toolbar);
    std::vector<bool> added;
    while (info.NextTool(false))
        added.push_back(info.RealizeTool());
    m_toolbar->Realize();
    EXPECT_EQ(added, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Layout(), "T1T3");
}

TEST_F(ToolBarExBuild, CustomizeCommandCarriesTheToolbarName)
{
    std::vector<wxString> received;
    // The frame listens for kxID_CUSTOMIZE_TOOLBAR alone, whereas the event below carries the
    // toolbar's own id. The toolbar has to answer its own command by sending this one, which
    // climbs to the frame as command events do.
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { received.push_back(e.GetString()); }, kxID_CUSTOMIZE_TOOLBAR);
    m_toolbar->SetToolBarName("Main Toolbar");
    // No string is set on this event, so the name that arrives must have been put in by the
    // toolbar.
    wxCommandEvent chosen(wxEVT_MENU, m_toolbar->GetCustomizeId());
    m_toolbar->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "Main Toolbar");
}

TEST(ToolBarArt, LabelRowsAreAtMostSixteenPixelsHighAndClonesKeepTheLook)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "art test");
    CKXAuiToolBarArt art;
    // The font is made large so that a label is certainly higher than the limit.
    art.SetFont(wxFont(wxFontInfo(40)));
    wxAuiToolBarItem item;
    item.SetLabel("Wide label");
    item.SetMinSize(wxDefaultSize);
    wxBitmap canvas(200, 40);
    wxMemoryDC dc(canvas);
    // The stock art with the same font supplies the uncapped size. Only the height is cut to 16;
    // the width must stay as measured. The assertion that the height exceeds 16 guards the
    // comparison, which would prove little with a small font.
    wxAuiDefaultToolBarArt plain;
    plain.SetFont(art.GetFont());
    const wxSize tall = plain.GetLabelSize(dc, frame, item);
    ASSERT_GT(tall.GetHeight(), 16);
    EXPECT_EQ(art.GetLabelSize(dc, frame, item), wxSize(tall.GetWidth(), 16));

    std::unique_ptr<wxAuiToolBarArt> clone(art.Clone());
    // A class that inherited Clone unchanged would return the base art, and the toolbar would lose
    // this look; the cast shows that the copy has the derived type.
    EXPECT_NE(dynamic_cast<CKXAuiToolBarArt*>(clone.get()), nullptr);
    clone->DrawBackground(dc, frame, wxRect(0, 0, 200, 40));
    wxColour top;
    wxColour bottom;
    wxColour line;
    // On a strip 40 pixels high, row 0 is the start of the gradient, row 38 its last row and row
    // 39 the line along the bottom edge. The gradient is compared with some tolerance, the line
    // exactly.
    dc.GetPixel(100, 0, &top);
    dc.GetPixel(100, 38, &bottom);
    dc.GetPixel(100, 39, &line);
    EXPECT_GE(top.Red(), 250);
    EXPECT_NEAR(bottom.Blue(), 219, 6);
    EXPECT_EQ(line, wxColour(181, 190, 206));
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
}

// The toolbar asks the theme for its font and colours once, and again once the theme changes
// while it is open: what it answers is always what an uncached toolbar of the same frame says.
TEST(ToolBarExLook, DefaultColoursFollowAThemeChangedWhileTheToolbarIsOpen)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme");
    auto* bar = new wxToolBarEx(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    auto* plain = new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    frame->Show();
    // Compares the toolbar with a stock wxAuiToolBar in the same frame, which serves as the
    // reference, and returns the background so that answers from different moments can be
    // compared. The text says at which step a mismatch arose.
    const auto same = [&](const char* when) {
        const wxVisualAttributes ours = bar->GetDefaultAttributes(), theirs = plain->GetDefaultAttributes();
        EXPECT_EQ(ours.colBg, theirs.colBg) << when;
        EXPECT_EQ(ours.colFg, theirs.colFg) << when;
        EXPECT_EQ(ours.font, theirs.font) << when;
        return ours.colBg;
    };
    const wxColour before = same("first asked");
    // A second question without a change of theme must repeat the first answer.
    EXPECT_EQ(same("asked again"), before);

    GtkSettings* settings = gtk_settings_get_default();
    gchar* theme = nullptr;
    // The theme name is a setting of the whole process, so it is remembered and put back for the
    // tests that follow. g_object_get hands out a copy, which must be freed once it has been set
    // again.
    g_object_get(settings, "gtk-theme-name", &theme, nullptr);
    g_object_set(settings, "gtk-theme-name", "HighContrastInverse", nullptr);
    // No events are pumped after the change, so the toolbar has to notice it by the time of this
    // very call.
    const wxColour after = same("after the theme changed");
    g_object_set(settings, "gtk-theme-name", theme, nullptr);
    g_free(theme);
    EXPECT_NE(after, before) << "the new theme has other colours";
    // Going back is a change as well: colours remembered from the other theme would differ from
    // the reference here.
    same("after the theme came back");
    frame->Destroy();
}

} // namespace
