// The zoom-and-pan page on a real project: what it shows for the selected areas, the commands
// its edits make, and how it keeps areas apart in time and inside the slide.
#include <climits>

#include "commands/kxtrackcmdaction.h"
#include "editors/propgrid/kxzoomareapage.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace {

// Fixture for the tests below: areas go straight into the slide without commands, so the undo
// history holds just the edits under test. A page reads the selection when hints arrive, so areas
// added or reselected directly need ShowPage or Select before the page is checked.
class ZoomPageTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        // The base SetUp has just installed the scripted page maker. Clearing it must come
        // afterwards, so that the manager builds the real zoom page; with a scripted page the cast
        // behind ShowPage would give null.
        CKXPropGridManager::SetPageMaker(nullptr);
        m_project.SetSize(800, 600);
        m_project.SelectSlide(0, true);
    }

    CKXZoomArea* AddArea(int start, int duration, bool selected = true, int mode = 3, int index = -1)
    {
        auto area = std::make_unique<CKXZoomArea>();
        area->SetStartTime(start);
        area->SetDuration(duration);
        area->SetShowMode(mode);
        area->SetSelected(selected);
        // Taken before the move, because the slide owns the area from AddZoomArea on. The returned
        // pointer stays usable as long as the area remains in the slide.
        CKXZoomArea* raw = area.get();
        m_slide->AddZoomArea(std::move(area), index);
        return raw;
    }
    // Opens the panel and lets it see the selection.
    CKXZoomAreaPropertyGridPage* ShowPage()
    {
        return ShowPageAfter<CKXZoomAreaPropertyGridPage>(kxZOOM_CMD_SELECT, "Zoom-n-Pan");
    }
    // Clears the old selection before setting the new one, so the result depends on the argument
    // alone and an empty list leaves nothing selected. The select hint announces the change, and
    // the idle hint 1 after it lets the page take it in.
    void Select(std::initializer_list<CKXZoomArea*> areas)
    {
        for (const auto& area : m_slide->GetZoomAreas())
            area->SetSelected(false);
        for (CKXZoomArea* area : areas)
            area->SetSelected(true);
        Notify(kxZOOM_CMD_SELECT);
        Notify(1);
    }
    static std::vector<long> Values(const KXCommandAction& action)
    {
        std::vector<long> values;
        // Parameter 0 carries the area itself, so the numbers start at 1: one for a scale or a
        // time, x and y for a position.
        for (size_t i = 1; i < action.GetParamCount(); ++i)
            values.push_back(action.GetParam(i)->GetLong());
        return values;
    }
};

TEST_F(ZoomPageTest, ScaleEditKeepsTheMagnifiedRectangleInsideTheSlideAndUndoes)
{
    // At scale 300 the 800 by 600 slide shows a rectangle about 266 wide and 200 high. At (500,
    // 100) it ends near x 766 and y 300, so the starting position is valid.
    CKXZoomArea* area = AddArea(0, 1000);
    area->SetScale(300);
    area->SetPosition(500, 100);
    CKXZoomAreaPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    CKXPropGridManager* manager = m_panel->GetManager();
    EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName("Zoom-n-Pan"));
    EXPECT_EQ(m_frame->caption, "Properties - Zoom-n-Pan");
    EXPECT_EQ(page->GetPropertyValue("zoom_scale").GetLong(), 300);
    EXPECT_EQ(page->GetPropertyValue("zoom_position.x").GetLong(), 500);

    // BuildCommand leaves the area untouched, which lets the test inspect the command here and
    // then make the same edit through the grid. At scale 200 the rectangle grows to 400 by 300.
    // Its right edge would be 500 + 400 = 900, so x drops to 800 - 400 = 400, while 100 + 300 =
    // 400 still fits the height of 600. Hence two actions, scale first and position second.
    std::unique_ptr<KXCommand> built = page->BuildCommand("zoom_scale", 200L);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetName(), "Change Zoom Scale");
    ASSERT_EQ(built->GetActions().size(), 2u);
    const KXCommandAction& scale = *built->GetActions().front();
    const KXCommandAction& position = *built->GetActions().back();
    EXPECT_EQ(scale.GetCode(), kxZOOM_CMD_SCALE);
    EXPECT_EQ(scale.GetParam(0)->GetPlainRecord(), area);
    EXPECT_EQ(Values(scale), std::vector<long>{200});
    EXPECT_EQ(position.GetCode(), kxZOOM_CMD_POSITION);
    EXPECT_EQ(Values(position), (std::vector<long>{400, 100})) << "zw 400 pushes x back, zh 300 fits";

    // Typed into the grid, the edit reaches the history as one command and the page follows.
    ASSERT_TRUE(manager->GetGrid()->ChangePropertyValue("zoom_scale", 200L));
    int x = 0, y = 0;
    area->GetPosition(&x, &y);
    EXPECT_EQ(area->GetScale(), 200);
    EXPECT_EQ(wxPoint(x, y), wxPoint(400, 100));
    // One history entry for both changes means that a single undo has to bring back the scale and
    // the position together.
    ASSERT_EQ(m_history.history.GetCommands().GetCount(), 1u);
    EXPECT_EQ(page->GetPropertyValue("zoom_position.x").GetLong(), 400);
    ASSERT_TRUE(m_history.history.Undo());
    area->GetPosition(&x, &y);
    EXPECT_EQ(area->GetScale(), 300);
    EXPECT_EQ(wxPoint(x, y), wxPoint(500, 100));

    // Negative positions come back to the slide's edge.
    std::unique_ptr<KXCommand> moved = page->BuildCommand("zoom_position.y", -50L);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetName(), "Change Zoom Area");
    // The undo put x back to 500, so the action carries that x with the corrected y: a position
    // action holds both coordinates even when one was edited.
    EXPECT_EQ(Values(*moved->GetActions().front()), (std::vector<long>{500, 0}));
}

TEST_F(ZoomPageTest, TimingEditsStayBetweenTheNeighboursWithoutOverflow)
{
    // A covers 0 to 3000 and B 5000 to 7000, leaving a gap of 2000 that the cases push against
    // from both sides. Both start unselected, because each case selects its own area.
    CKXZoomArea* a = AddArea(0, 3000, false);
    CKXZoomArea* b = AddArea(5000, 2000, false);
    CKXZoomAreaPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);

    struct TimingCase
    {
        const char* what;
        CKXZoomArea* area;
        const char* name;
        long typed;
        int code;
        long expected;
    };
    // The commands are built but not submitted, so every row starts from the same times. B's start
    // cannot go below A's end at 3000. A's start stops at 5000 - 3000 = 2000, and its duration at
    // 5000 - 0. With no area after B, the limit is that start plus duration must fit an int:
    // 2147483000 + 2000 would exceed INT_MAX, so the start becomes INT_MAX - 2000.
    const TimingCase cases[] = {
        {"B starts after A ends", b, "zoom_start_time", 1000, kxZOOM_CMD_START_TIME, 3000},
        {"A ends by B's start", a, "zoom_start_time", 4000, kxZOOM_CMD_START_TIME, 2000},
        {"A's duration ends at B", a, "zoom_in_duration", 6000, kxZOOM_CMD_DURATION, 5000},
        {"a fitting start stays", b, "zoom_start_time", 4000, kxZOOM_CMD_START_TIME, 4000},
        {"the last area near the limit", b, "zoom_start_time", 2147483000, kxZOOM_CMD_START_TIME, INT_MAX - 2000},
        {"the last area's longest duration", b, "zoom_in_duration", INT_MAX, kxZOOM_CMD_DURATION, INT_MAX - 5000},
    };
    for (const TimingCase& c : cases) {
        Select({c.area});
        ASSERT_EQ(page->GetSelection().size(), 1u) << c.what;
        std::unique_ptr<KXCommand> command = page->BuildCommand(c.name, c.typed);
        ASSERT_TRUE(command) << c.what;
        ASSERT_EQ(command->GetActions().size(), 1u) << c.what;
        EXPECT_EQ(command->GetActions().front()->GetCode(), c.code) << c.what;
        EXPECT_EQ(Values(*command->GetActions().front()), std::vector<long>{c.expected}) << c.what;
    }

    // An area with no room left between its neighbours refuses the edit instead of overlapping.
    CKXZoomArea* squeezed = AddArea(3000, 1500, false, 3, 1);
    // Index 1 put the new area between A and B. Moving B to 4000 leaves 3000 to 4000 free, too
    // short for 1500 at any start, so no command comes back. A duration of 800 does fit, so that
    // edit is still possible.
    b->SetStartTime(4000);
    Select({squeezed});
    EXPECT_FALSE(page->BuildCommand("zoom_start_time", 3000L)) << "1500 ms do not fit into 1000";
    EXPECT_TRUE(page->BuildCommand("zoom_in_duration", 800L));
}

TEST_F(ZoomPageTest, SeveralAreasShowCommonValuesAndOneTickChangesOnlyItsBit)
{
    // The three modes are 1+2+4+8, 1+8 and 4+8+16. Bit 8 is common to all, which gives the "test"
    // box a definite value, while other bits differ and leave the whole group unspecified.
    CKXZoomArea* areas[] = {AddArea(0, 1000, true, 15), AddArea(2000, 1000, true, 9),
                            AddArea(4000, 1000, true, 8 | 4 | 16)};
    // Only the middle area gets another scale and top; its left edge stays at 0 like the others.
    // That separates the two coordinates: x has a common value while y and the composite position
    // have none.
    areas[1]->SetScale(400);
    areas[1]->SetPosition(0, 50);
    CKXZoomAreaPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetSelection().size(), 3u);
    EXPECT_TRUE(page->GetProperty("zoom_start_time")->HasFlag(wxPG_PROP_HIDDEN)) << "hidden for several";
    EXPECT_EQ(page->GetPropertyValue("zoom_in_duration").GetLong(), 1000);
    EXPECT_TRUE(page->IsPropertyValueUnspecified("zoom_scale"));
    EXPECT_TRUE(page->IsPropertyValueUnspecified("zoom_position")) << "the tops differ";
    EXPECT_EQ(page->GetPropertyValue("zoom_position.x").GetLong(), 0);
    EXPECT_TRUE(page->IsPropertyValueUnspecified("zoom_position.y"));
    EXPECT_TRUE(page->IsPropertyValueUnspecified("showmode")) << "one box differs";
    EXPECT_TRUE(page->IsPropertyValueUnspecified("showmode.demo"));
    EXPECT_TRUE(page->GetPropertyValue("showmode.test").GetBool());

    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("showmode.test", false));
    ASSERT_EQ(m_history.history.GetCommands().GetCount(), 1u);
    const auto* command = dynamic_cast<KXCommand*>(m_history.history.GetCommands().GetLast()->GetData());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Show Mode");
    ASSERT_EQ(command->GetActions().size(), 3u);
    // One action per selected area, because each area keeps its own remaining bits and so needs
    // its own new mode.
    for (const auto& action : command->GetActions())
        EXPECT_EQ(action->GetCode(), kxZOOM_CMD_SHOW_MODE);
    // Taking away 8 turns 15 into 7, 9 into 1 and 28 into 20. Writing one common mode to all three
    // would have lost these differences.
    EXPECT_EQ(areas[0]->GetShowMode(), 7);
    EXPECT_EQ(areas[1]->GetShowMode(), 1);
    EXPECT_EQ(areas[2]->GetShowMode(), 4 | 16) << "bits outside the group stay";
    EXPECT_FALSE(page->GetPropertyValue("showmode.test").GetBool()) << "the page follows its own command";

    // A live drag refreshes only the geometry; the timing waits for its own hint.
    Select({areas[0]});
    // Set directly on the area, so the page can learn of the new values only through the hints
    // that follow. Until the bar hint arrives, the duration row keeps showing the old 1000.
    areas[0]->SetScale(250);
    areas[0]->SetDuration(1500);
    Notify(kxZOOM_CMD_LIVE_SCALE);
    Notify(1);
    EXPECT_EQ(page->GetPropertyValue("zoom_scale").GetLong(), 250);
    EXPECT_EQ(page->GetPropertyValue("zoom_in_duration").GetLong(), 1000);
    Notify(kxZOOM_CMD_BAR_DRAGGED);
    Notify(1);
    EXPECT_EQ(page->GetPropertyValue("zoom_in_duration").GetLong(), 1500);

    // Nothing selected: the page steps back and edits make nothing.
    Select({});
    EXPECT_EQ(page->GetScore(), 0);
    EXPECT_FALSE(page->BuildCommand("zoom_scale", 200L));
    CKXZoomArea* previous = nullptr;
    CKXZoomArea* next = nullptr;
    CKXZoomAreaPropertyGridPage::FindNeighbours(areas[1], m_slide->GetZoomAreas(), &previous, &next);
    EXPECT_EQ(previous, areas[0]);
    EXPECT_EQ(next, areas[2]);
    CKXZoomArea stranger;
    // Both pointers still hold areas from the call before, so the null results prove that an area
    // outside the list clears them instead of leaving them as they were.
    CKXZoomAreaPropertyGridPage::FindNeighbours(&stranger, m_slide->GetZoomAreas(), &previous, &next);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(next, nullptr);
}

} // namespace
