// The cursor page on a real project: what it shows for the selected stops of a cursor path, the
// commands its edits make (timing rules, click points, colours, the path's own settings) and
// how document hints refresh it.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include <wx/app.h>

#include "commands/kxcursorcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "core/kxvaluetext.h"
#include "editors/propgrid/kxcursorpage.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace {

// The error messages logged while it is installed.
class CursorPageErrorLog : public wxLog
{
public:
    // SetActiveTarget returns the target it replaces, which is kept for the destructor. Use the
    // object in a narrow scope, because every message logged meanwhile comes here.
    CursorPageErrorLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    // Without this wxLog would keep pointing at a destroyed object.
    ~CursorPageErrorLog() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> errors;

protected:
    // Keeps messages of exactly the error level and drops the rest. Nothing is passed on to the
    // previous target, so an expected error does not reach the normal log.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            errors.push_back(message);
    }

private:
    // Not owned, just put back.
    wxLog* m_previous;
};

// Gives the project's slide an empty cursor path that tests fill with AddStop and AddClick. Show
// then selects stops and returns the page that edits them. Tests build commands from that page,
// check their actions and parameters, and pass them to Run, so that the model, the refreshed rows
// and Undo can be compared. The resource lookup and the assertion handler are global, so SetUp
// saves the old ones and TearDown puts them back.
class CursorPageTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the steps below already use the base fixture's project and slide.
        PropGridTest::SetUp();
        // A toolkit assertion fails the test instead of waiting on a dialog.
        m_assertHandler = wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                                                const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
        });
        CKXPropGridManager::SetPageMaker(nullptr);
        m_project.SetSize(800, 600);
        m_project.SelectSlide(0, true);
        // Project items as the resource library's lookup finds them.
        m_lookup = kxSetResourceItemLookup([](int id, CKXProject* project) -> CKXResourceItemInfo* {
            return project && id >= kxFIRST_PROJECT_RESOURCE_ID ? project->GetResourcesTable()->GetItemById(id)
                                                                : nullptr;
        });
        auto path = std::make_unique<CKXCursorPath>();
        // Taken before the move, since the slide owns the path afterwards. A test that gives the
        // slide another path must set m_path again.
        m_path = path.get();
        m_slide->SetCursorPath(std::move(path));
    }
    void TearDown() override
    {
        // The base class cleans up while the lookup and the assertion handler are still installed,
        // so both keep working during its teardown.
        PropGridTest::TearDown();
        kxSetResourceItemLookup(m_lookup);
        wxSetAssertHandler(m_assertHandler);
    }

    CKXCursor* AddStop(int x, int y, int start = 1000)
    {
        // -1 puts the stop at the end of the path. Many tests add one more stop that they do not
        // select, so that none of the selected ones is the path's last, which the page treats
        // differently.
        CKXCursor* stop = m_path->InsertNewCursor(wxPoint(x, y), -1);
        stop->SetStartTime(start);
        return stop;
    }
    static CKXClickPoint* AddClick(CKXCursor* stop, int time, int effect = 1, const wxColour& colour = *wxRED)
    {
        // The time is stored as given, so callers choose one that does not pass the stop's start
        // duration.
        auto click = std::make_unique<CKXClickPoint>(1);
        click->SetTime(time);
        click->SetEffectType(effect);
        click->SetColour(colour);
        CKXClickPoint* raw = click.get();
        // The stop owns the click from here. The returned pointer is good until the click is
        // replaced or removed.
        stop->SetClickPoint(std::move(click));
        return raw;
    }
    // Selects exactly stops and lets the page see it.
    CKXCursorPropertyGridPage* Show(const std::vector<CKXCursor*>& stops)
    {
        // Selection stays on the stops between calls, so it is cleared first; otherwise a second
        // Show would add to the earlier selection. Tests may ignore the result of a later call and
        // go on using the page they already have.
        for (int i = 0; i < m_path->GetCount(); ++i)
            m_path->GetCursor(i)->SetSelected(false);
        for (CKXCursor* stop : stops)
            stop->SetSelected(true);
        return ShowPageAfter<CKXCursorPropertyGridPage>(kxCURSOR_CMD_SELECT, "Cursor");
    }
    // Goes through the history, so that a command run here can be undone.
    bool Run(std::unique_ptr<KXCommand> command) { return m_history.SubmitCommand(std::move(command)); }
    // The property is used without a null check, so name must be a row that the page has.
    bool Shown(CKXCursorPropertyGridPage* page, const char* name) { return page->GetProperty(name)->IsVisible(); }
    // A short silent PCM WAV stored as the project's audio resource.
    CKXResourceItemInfo* AddSound()
    {
        const auto file = m_dir / "click.wav";
        {
            // 800 samples of 2 bytes make 1600 bytes of sound. At 8000 samples a second that is
            // 100 ms, the duration given to the item below.
            const std::uint32_t samples = 800, bytes = samples * 2;
            std::ofstream out(file, std::ios::binary);
            // Writes the bytes in the machine's own order, which has to be little endian, as the
            // WAV format demands.
            const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
            const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
            out << "RIFF";
            // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header
            // and 1600 of sound give 1636.
            u32(36 + bytes);
            out << "WAVEfmt ";
            // The format block is 16 bytes long: PCM, one channel, 8000 samples a second, 16000
            // bytes a second, 2 bytes a sample, 16 bits. The byte rate must stay the product of
            // sample rate and sample size.
            u32(16);
            u16(1);
            u16(1);
            u32(8000);
            u32(16000);
            u16(2);
            u16(16);
            out << "data";
            u32(bytes);
            out << std::string(bytes, '\0');
        }
        // Made after the inner block has closed the stream, so the whole file is on disk when the
        // table adds it.
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetName("Click");
        item->SetFormat("wav");
        item->SetDuration(100);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
        return item;
    }

    CKXCursorPath* m_path = nullptr;
    KXResourceItemLookup m_lookup = nullptr;
    wxAssertHandler_t m_assertHandler = nullptr;
};

TEST_F(CursorPageTest, StartDurationPullsClickTimesDownInOneUndoStep)
{
    // The click at 3000 fits the old start duration of 5000 but not the new one of 2000, so it has
    // to come down with it.
    CKXCursor* first = AddStop(10, 10, 5000);
    CKXClickPoint* click = AddClick(first, 3000);
    CKXCursor* second = AddStop(50, 50, 5000);
    AddStop(90, 90);
    CKXCursorPropertyGridPage* page = Show({first, second});
    ASSERT_NE(page, nullptr);
    CKXPropGridManager* manager = m_panel->GetManager();
    EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName("Cursor"));
    EXPECT_EQ(m_frame->caption, "Properties - 2 Cursors");

    std::unique_ptr<KXCommand> command = page->BuildCommand("starttime", 2000L);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Change Cursor Start Duration");
    struct Expected
    {
        int code;
        CKXCursor* stop;
    };
    // The click is lowered before its stop's start duration, so at no point between the actions
    // does a click lie past its stop's start. The second stop has no click and gets one action.
    const Expected expected[] = {{kxCURSOR_CMD_CLICK_TIME, first}, {kxCURSOR_CMD_START_TIME, first},
                                 {kxCURSOR_CMD_START_TIME, second}};
    ASSERT_EQ(command->GetActions().size(), 3u);
    auto action = command->GetActions().begin();
    for (const Expected& e : expected) {
        // The three parameters are the stop, the slide and the new value.
        ASSERT_EQ((*action)->GetParamCount(), 3u);
        EXPECT_EQ((*action)->GetCode(), e.code);
        EXPECT_EQ((*action)->GetParam(0)->GetCursor(), e.stop);
        EXPECT_EQ((*action)->GetParam(1)->GetSlide(), m_slide);
        EXPECT_EQ((*action)->GetParam(2)->GetLong(), 2000);
        ++action;
    }

    // Typed into the grid it is one undo step.
    ASSERT_TRUE(manager->GetGrid()->ChangePropertyValue("starttime", 2000L));
    EXPECT_EQ(click->GetTime(), 2000);
    EXPECT_EQ(first->GetStartTime(), 2000);
    EXPECT_EQ(second->GetStartTime(), 2000);
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 2000);
    EXPECT_TRUE(page->GetPropertyValue("click_time").IsNull()) << "only one of the two has a click";
    // A single Undo must bring back the click time and both start durations.
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(click->GetTime(), 3000);
    EXPECT_EQ(first->GetStartTime(), 5000);
    EXPECT_EQ(second->GetStartTime(), 5000);
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 5000);
}

TEST_F(CursorPageTest, ClickTimeNeverPassesItsStopsStartDuration)
{
    // The start durations set the limits: 1000, 6000 and 4000 for the stops with a click. The stop
    // without a click shares 6000, so nothing but the missing click can be why it is left out.
    CKXCursor* early = AddStop(10, 10, 1000);
    CKXCursor* late = AddStop(50, 50, 6000);
    CKXCursor* plain = AddStop(70, 70, 6000);
    CKXCursor* middle = AddStop(80, 80, 4000);
    AddStop(90, 90);
    AddClick(early, 500);
    AddClick(late, 500);
    AddClick(middle, 500);

    struct ClickTimeCase
    {
        std::vector<CKXCursor*> stops;
        long typed;
        std::vector<long> stored;
    };
    // Typing 9000 for a start of 4000 stores 4000. Typing 5000 for starts of 1000 and 6000 stores
    // 1000 and 5000, so the limit is applied stop by stop. Typing 700 fits both clicks, and the
    // stop without one adds no action.
    const ClickTimeCase cases[] = {
        {{middle}, 9000, {4000}},
        {{early, late}, 5000, {1000, 5000}},
        {{early, late, plain}, 700, {700, 700}},
    };
    for (const ClickTimeCase& c : cases) {
        CKXCursorPropertyGridPage* page = Show(c.stops);
        std::unique_ptr<KXCommand> command = page->BuildCommand("click_time", c.typed);
        ASSERT_TRUE(command) << c.typed;
        EXPECT_EQ(command->GetName(), "Change Click Time");
        // Collected in the order of the actions, which must be the order of the stops on the path.
        std::vector<long> stored;
        for (const auto& action : command->GetActions()) {
            EXPECT_EQ(action->GetCode(), kxCURSOR_CMD_CLICK_TIME);
            EXPECT_NE(action->GetParam(0)->GetCursor(), plain) << "a stop without a click gets nothing";
            stored.push_back(action->GetParam(2)->GetLong());
        }
        EXPECT_EQ(stored, c.stored) << c.typed;
        ASSERT_TRUE(Run(std::move(command)));
        std::vector<long> times;
        // Skips the stop without a click, so the list lines up with the expected values.
        for (const CKXCursor* stop : c.stops)
            if (stop->GetClickPoint())
                times.push_back(stop->GetClickPoint()->GetTime());
        EXPECT_EQ(times, c.stored) << c.typed;
    }

    // With no click among the selection the edit makes nothing.
    CKXCursorPropertyGridPage* page = Show({plain});
    EXPECT_FALSE(page->BuildCommand("click_time", 100L));
    EXPECT_FALSE(page->GetProperty("click_time")->IsEnabled());
    EXPECT_FALSE(page->BuildCommand("starttime", wxVariant())) << "an unspecified value";
}

TEST_F(CursorPageTest, TickingClickPointGivesEachStopItsOwnCopyOfTheLeftClickDefaults)
{
    CKXResourceItemInfo* sound = AddSound();
    // The project's own settings win over the settings store's.
    CKXConfigsTableMan* user = KXSingleton<KXConfig>::Get()->GetConfigTable();
    // These differ from the project's values below: a page that read the wrong table would give
    // radius 40 and effect 2 instead of 33 and 3.
    user->SetLong("core.cursorpath.left_clk_radius", 40);
    user->SetLong("core.cursorpath.left_clk_effect", 2);
    CKXConfigsTableMan* own = m_project.GetConfigsTable();
    own->SetLong("core.cursorpath.left_clk_effect", 3);
    own->SetLong("core.cursorpath.left_clk_radius", 33);
    own->SetColour("core.cursorpath.left_clk_color", wxColour(10, 20, 30, 40));
    // Stored as an ID; the lookup installed in SetUp turns it back into the item.
    own->SetLong("core.cursorpath.leftclksound", sound->GetId());

    CKXCursor* stops[] = {AddStop(10, 10), AddStop(20, 20), AddStop(30, 30)};
    AddStop(90, 90);
    CKXClickPoint* old = AddClick(stops[1], 400, 1);
    // Type 3 and time 400 mark the old click. New clicks have type 1, so after Undo it is plain
    // whether the old one came back.
    old->SetType(3);
    CKXCursorPropertyGridPage* page = Show({stops[0], stops[1], stops[2]});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetPropertyValue("click").IsNull()) << "one of three has a click";
    EXPECT_FALSE(page->GetProperty("click_effect")->IsEnabled());

    std::unique_ptr<KXCommand> command = page->BuildCommand("click", true);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Toggle Click Point");
    ASSERT_EQ(command->GetActions().size(), 3u);
    std::vector<const CKXClickPoint*> copies;
    // Checked before the command runs: until then each copy belongs to its parameter and has no
    // stop as owner.
    for (const auto& action : command->GetActions()) {
        EXPECT_EQ(action->GetCode(), kxCURSOR_CMD_CLICK_POINT);
        const KXCommandParam& param = *action->GetParam(2);
        EXPECT_EQ(param.GetTag(), kxPARAM_CLICK_POINT);
        EXPECT_TRUE(param.Owns());
        const CKXClickPoint* copy = param.GetClickPoint();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetType(), 1);
        EXPECT_EQ(copy->GetEffectType(), 3);
        EXPECT_EQ(copy->GetEffectRadius(), 33);
        EXPECT_EQ(copy->GetColour(), wxColour(10, 20, 30, 40));
        EXPECT_EQ(copy->GetSound(), sound);
        EXPECT_EQ(copy->GetOwner(), nullptr);
        // Looks the pointer up among the earlier ones. A shared click would be owned by several
        // parameters and, once run, by several stops.
        EXPECT_EQ(std::count(copies.begin(), copies.end(), copy), 0) << "every stop its own copy";
        copies.push_back(copy);
    }
    ASSERT_TRUE(Run(std::move(command)));
    for (CKXCursor* stop : stops) {
        ASSERT_NE(stop->GetClickPoint(), nullptr);
        // Running the command gives the copy to its stop, which is then set as its owner.
        EXPECT_EQ(stop->GetClickPoint()->GetOwner(), stop);
    }
    // The page has followed the command with no new selection: the tick is shared now, so the
    // click rows are on and show the defaults.
    EXPECT_EQ(page->GetPropertyValue("click").GetBool(), true);
    EXPECT_EQ(page->GetPropertyValue("click_effect").GetLong(), 3);
    EXPECT_TRUE(Shown(page, "click_effect.color"));
    EXPECT_TRUE(page->GetProperty("click_sound")->IsEnabled());
    EXPECT_EQ(kxGetReference(page->GetPropertyValue("click_sound"), kxVT_MEDIA_RESOURCE), sound);

    // Independent: changing one leaves the others alone.
    Show({stops[0]});
    ASSERT_TRUE(Run(page->BuildCommand("click_effect.size", 7L)));
    EXPECT_EQ(stops[0]->GetClickPoint()->GetEffectRadius(), 7);
    EXPECT_EQ(stops[2]->GetClickPoint()->GetEffectRadius(), 33);
    // Takes the radius change back, so that the history again ends with the tick and the two Undo
    // calls below match untick and tick.
    ASSERT_TRUE(m_history.history.Undo());

    Show({stops[0], stops[1], stops[2]});
    ASSERT_TRUE(Run(page->BuildCommand("click", false)));
    for (CKXCursor* stop : stops)
        EXPECT_EQ(stop->GetClickPoint(), nullptr);
    EXPECT_FALSE(page->GetProperty("click_time")->IsEnabled());
    EXPECT_FALSE(Shown(page, "click_effect.color"));
    // The first Undo returns the clicks that unticking removed, the second takes back the ticking
    // itself. After that just the middle stop has a click, its old one.
    ASSERT_TRUE(m_history.history.Undo());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(stops[0]->GetClickPoint(), nullptr);
    ASSERT_NE(stops[1]->GetClickPoint(), nullptr);
    EXPECT_EQ(stops[1]->GetClickPoint()->GetType(), 3) << "the replaced click comes back";
    EXPECT_EQ(stops[1]->GetClickPoint()->GetTime(), 400);
}

TEST_F(CursorPageTest, TheLastStopAloneHidesItsMovingRows)
{
    CKXCursor* first = AddStop(10, 10);
    CKXCursor* last = AddStop(90, 90);
    // These rows describe the way to the next stop, which the last stop does not have.
    const char* const moving[] = {"duration", "speed", "stoptime"};

    CKXCursorPropertyGridPage* page = Show({last});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_frame->caption, "Properties - Cursor");
    for (const char* name : moving)
        EXPECT_FALSE(Shown(page, name)) << name;
    EXPECT_TRUE(Shown(page, "starttime"));
    EXPECT_EQ(page->GetPropertyValue("position.x").GetLong(), 90);
    // No click: unticked, the click rows off with 0, none and "None", the effect's rows hidden.
    EXPECT_FALSE(page->GetPropertyValue("click").GetBool());
    // The rows are off but still hold plain values rather than unspecified ones, since no click is
    // a known state and not a mix.
    EXPECT_FALSE(page->GetProperty("click_time")->IsEnabled());
    EXPECT_FALSE(page->GetProperty("click_sound")->IsEnabled());
    EXPECT_EQ(page->GetPropertyValue("click_time").GetLong(), 0);
    EXPECT_EQ(page->GetPropertyValue("click_effect").GetLong(), 0);
    EXPECT_FALSE(Shown(page, "click_effect.size"));

    page = Show({first});
    for (const char* name : moving)
        EXPECT_TRUE(Shown(page, name)) << name;
    // Including the last stop in a larger selection does not hide the rows; being the whole
    // selection does.
    page = Show({first, last});
    for (const char* name : moving)
        EXPECT_TRUE(Shown(page, name)) << name << " with several stops";
}

TEST_F(CursorPageTest, SeveralStopsShowOnlyWhatTheyShare)
{
    // The first two share x and start duration and differ in y; the third differs from them in
    // start duration and, below, in effect type.
    CKXCursor* a = AddStop(10, 20, 1000);
    CKXCursor* b = AddStop(10, 30, 1000);
    CKXCursor* c = AddStop(10, 40, 2000);
    AddStop(90, 90);
    a->SetSpeed(100);
    // The first two clicks have the same red with alpha 200 and 90, so the colour row can show a
    // shared value while the opacity row cannot.
    AddClick(a, 200, 1, wxColour(255, 0, 0, 200));
    AddClick(b, 200, 1, wxColour(255, 0, 0, 90));
    AddClick(c, 200, 2, wxColour(255, 0, 0, 200));

    CKXCursorPropertyGridPage* page = Show({a, b});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPropertyValue("position.x").GetLong(), 10);
    EXPECT_TRUE(page->GetPropertyValue("position.y").IsNull());
    EXPECT_TRUE(page->IsPropertyValueUnspecified("position")) << "no \";\" for the y that differ";
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 1000);
    EXPECT_TRUE(page->GetPropertyValue("duration").IsNull()) << "equal durations, different speeds";
    EXPECT_EQ(page->GetPropertyValue("speed").GetLong(), 100);
    EXPECT_EQ(page->GetPropertyValue("click_time").GetLong(), 200);
    EXPECT_EQ(page->GetPropertyValue("click_effect").GetLong(), 1);
    // The row's variant is read back into a colour, and GetRGB leaves alpha out of the comparison.
    wxColour shown;
    shown << page->GetPropertyValue("click_effect.color");
    EXPECT_EQ(shown.GetRGB(), wxColour(255, 0, 0).GetRGB()) << "the colours differ only in alpha";
    EXPECT_TRUE(page->GetPropertyValue("click_effect.opacity").IsNull());
    EXPECT_TRUE(Shown(page, "click_effect.color"));

    // Start durations of 1000 and 2000 and effect types 1 and 2 are mixed now. Both stops have a
    // click, though, so the click rows stay on.
    page = Show({a, c});
    EXPECT_TRUE(page->GetPropertyValue("starttime").IsNull());
    EXPECT_TRUE(page->GetPropertyValue("click_effect").IsNull());
    EXPECT_FALSE(Shown(page, "click_effect.color")) << "effect types differ";
    EXPECT_TRUE(page->GetProperty("click_time")->IsEnabled());
}

TEST_F(CursorPageTest, EffectColourAndOpacityKeepEachStopsOtherChannels)
{
    CKXCursor* a = AddStop(10, 10);
    CKXCursor* b = AddStop(20, 20);
    AddStop(90, 90);
    // No channel is equal in the two colours, so a value copied from one stop to the other would
    // show.
    AddClick(a, 0, 1, wxColour(10, 20, 30, 200));
    AddClick(b, 0, 1, wxColour(40, 50, 60, 90));
    CKXCursorPropertyGridPage* page = Show({a, b});
    ASSERT_NE(page, nullptr);

    struct ColourCase
    {
        const char* name;
        wxVariant value;
        wxColour a, b;
    };
    // These commands are built but not run, so both cases start from the original colours. The
    // opacity 0 is a real value and not a missing one. The picked colour's alpha of 255 is
    // ignored: the stops keep their 200 and 90.
    const ColourCase cases[] = {
        {"click_effect.opacity", 0L, wxColour(10, 20, 30, 0), wxColour(40, 50, 60, 0)},
        {"click_effect.color", WXVARIANT(wxColour(1, 2, 3, 255)), wxColour(1, 2, 3, 200), wxColour(1, 2, 3, 90)},
    };
    for (const ColourCase& c : cases) {
        std::unique_ptr<KXCommand> command = page->BuildCommand(c.name, c.value);
        ASSERT_TRUE(command) << c.name;
        EXPECT_EQ(command->GetName(), "Change Click Effect");
        ASSERT_EQ(command->GetActions().size(), 2u);
        EXPECT_EQ(command->GetActions().front()->GetCode(), kxCURSOR_CMD_CLICK_COLOUR);
        EXPECT_EQ(command->GetActions().front()->GetParam(2)->GetColour(), c.a) << c.name;
        EXPECT_EQ(command->GetActions().back()->GetParam(2)->GetColour(), c.b) << c.name;
    }
    // Run once for real, to show that Undo restores the alpha that the edit overwrote.
    ASSERT_TRUE(Run(page->BuildCommand("click_effect.opacity", 0L)));
    EXPECT_EQ(a->GetClickPoint()->GetColour(), wxColour(10, 20, 30, 0));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(a->GetClickPoint()->GetColour(), wxColour(10, 20, 30, 200));
}

TEST_F(CursorPageTest, PathSettingsMakeOnePathAction)
{
    CKXCursor* a = AddStop(10, 10);
    CKXCursor* b = AddStop(20, 20);
    AddStop(90, 90);
    // The mode is a set of bits. Ticking one row turns 3 into 7 by adding 4; unticking the other
    // turns 7 into 6 by removing 1. The remaining bits must stay.
    m_path->SetShowMode(3);
    m_path->SetShowToEnd(false);
    m_path->SetHighlight({0, 16, wxColour(255, 255, 0, 100)});
    CKXCursorPropertyGridPage* page = Show({a, b});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(page, "highlight.size"));
    EXPECT_EQ(page->GetPropertyValue("highlight.opacity").GetLong(), 100);

    std::unique_ptr<KXCommand> command = page->BuildCommand("show_to_end", true);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Toggle Auto Hide Cursor Path");
    // The setting belongs to the path, so two selected stops must not make two actions.
    ASSERT_EQ(command->GetActions().size(), 1u) << "one path action whatever the number of stops";
    EXPECT_EQ(command->GetActions().front()->GetCode(), kxPATH_CMD_SHOW_TO_END);
    EXPECT_EQ(command->GetActions().front()->GetParam(0)->GetCursorPath(), m_path);
    ASSERT_TRUE(Run(std::move(command)));
    EXPECT_TRUE(m_path->GetShowToEnd());

    ASSERT_TRUE(Run(page->BuildCommand("showmode.prac", true)));
    EXPECT_EQ(m_path->GetShowMode(), 7);
    ASSERT_TRUE(Run(page->BuildCommand("showmode.demo", false)));
    EXPECT_EQ(m_path->GetShowMode(), 6);
    EXPECT_EQ(page->GetPropertyValue("showmode.demo").GetBool(), false);

    struct HighlightCase
    {
        const char* name;
        wxVariant value;
        CKXCursorHighlight stored;
    };
    // Unlike a plain list of separate cases, each edit here is run and the next one builds on it.
    // Size 30 therefore stays through the later ones, and opacity 20 survives the new colour,
    // whose own alpha of 255 is ignored. Choosing -1 changes the type alone; size and colour are
    // kept.
    const HighlightCase cases[] = {
        {"highlight.size", 30L, {0, 30, wxColour(255, 255, 0, 100)}},
        {"highlight.opacity", 20L, {0, 30, wxColour(255, 255, 0, 20)}},
        {"highlight.color", WXVARIANT(wxColour(0, 0, 255, 255)), {0, 30, wxColour(0, 0, 255, 20)}},
        {"highlight", -1L, {-1, 30, wxColour(0, 0, 255, 20)}},
    };
    for (const HighlightCase& c : cases) {
        std::unique_ptr<KXCommand> edit = page->BuildCommand(c.name, c.value);
        ASSERT_TRUE(edit) << c.name;
        EXPECT_EQ(edit->GetName(), "Change Highlight");
        ASSERT_EQ(edit->GetActions().size(), 1u);
        ASSERT_TRUE(Run(std::move(edit)));
        EXPECT_EQ(m_path->GetHighlight().type, c.stored.type) << c.name;
        EXPECT_EQ(m_path->GetHighlight().size, c.stored.size) << c.name;
        EXPECT_EQ(m_path->GetHighlight().colour, c.stored.colour) << c.name;
    }
    // The last case left type -1, which hides the rows for the highlight's details.
    EXPECT_FALSE(Shown(page, "highlight.size")) << "no highlight, nothing to set";
    // A row name that the page does not know under the highlight gives no command.
    EXPECT_FALSE(page->BuildCommand("highlight.unknown", 1L));
}

TEST_F(CursorPageTest, DragsRefreshOnlyTheirRowsAndAClosingDocumentEmptiesThePage)
{
    CKXCursor* stop = AddStop(10, 10, 1000);
    AddStop(90, 90);
    CKXCursorPropertyGridPage* page = Show({stop});
    ASSERT_NE(page, nullptr);
    // With stops selected the page scores 200; with none it scores 0, as checked after the
    // closing.
    EXPECT_EQ(page->GetScore(), 200);
    Notify(4022);
    // Both pointers are kept through the test, because closing must also take the document away
    // from these properties.
    auto* image = dynamic_cast<CKXLibProperty*>(page->GetProperty("cursor_id"));
    auto* sound = dynamic_cast<CKXLibProperty*>(page->GetProperty("click_sound"));
    ASSERT_TRUE(image && sound);
    EXPECT_EQ(image->GetDocument(), &m_history);
    EXPECT_EQ(sound->GetFilter(), 2) << "sounds only";

    // The model changed behind the page's back, then one hint each.
    stop->SetPosition(wxPoint(33, 44));
    // Position and start duration are both out of date on the page now, so each hint shows which
    // rows it refreshes and which it leaves.
    stop->SetStartTime(2500);
    Notify(kxCURSOR_CMD_LIVE_MOVE);
    Notify(1);
    EXPECT_EQ(page->GetPropertyValue("position.x").GetLong(), 33);
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 1000) << "a canvas drag leaves the timing";
    // Moved again, so that a timeline hint which wrongly refreshed the position would show 55
    // instead of 33.
    stop->SetPosition(wxPoint(55, 66));
    Notify(kxCURSOR_CMD_TIMELINE_NOTICE);
    Notify(1);
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 2500);
    EXPECT_EQ(page->GetPropertyValue("position.x").GetLong(), 33) << "a timeline drag leaves the position";

    std::unique_ptr<KXCommand> moved = page->BuildCommand("position.y", 70L);
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->GetActions().front()->GetParamCount(), 4u);
    // The action carries both coordinates. The one not edited comes from the stop, which is at 55,
    // and not from the row, which still shows 33.
    EXPECT_EQ(moved->GetActions().front()->GetParam(2)->GetLong(), 55);
    EXPECT_EQ(moved->GetActions().front()->GetParam(3)->GetLong(), 70);

    // A document updated without hints may have replaced the path: the page collects again.
    auto fresh = std::make_unique<CKXCursorPath>();
    CKXCursor* other = fresh->InsertNewCursor(wxPoint(5, 6), -1);
    fresh->InsertNewCursor(wxPoint(7, 8), -1);
    other->SetSelected(true);
    // The slide lets go of the old path here, so stop and the page's earlier selection must not be
    // used any more.
    m_slide->SetCursorPath(std::move(fresh));
    m_path = m_slide->GetCursorPath();
    Notify(4022);
    // The selection is compared by pointer: the page must hold the new path's selected stop and
    // nothing of the old path.
    EXPECT_EQ(page->GetSelection(), std::vector<CKXCursor*>{other});
    EXPECT_EQ(page->GetPropertyValue("position.x").GetLong(), 5);

    // Closing: a refresh still pending must not collect the dying stops again.
    Notify(kxCURSOR_CMD_SELECT);
    Notify(4023);
    EXPECT_TRUE(page->GetSelection().empty());
    EXPECT_EQ(m_frame->caption, "Properties");
    EXPECT_EQ(image->GetDocument(), nullptr);
    EXPECT_EQ(sound->GetDocument(), nullptr);
    EXPECT_EQ(page->GetScore(), 0);
    EXPECT_EQ(page->GetTitle(), "Properties");
    // With the selection empty an edit finds no stop to work on and makes no command.
    EXPECT_FALSE(page->BuildCommand("speed", 300L));
}

TEST_F(CursorPageTest, ALibraryImageJoinsTheProjectInTheSameStepAndOneThatCannotIsRefused)
{
    // A user library of our own, empty but for one arrow.
    const wxString file = wxString::FromUTF8((m_dir / "library.lwlib").string());
    {
        // The database lives in its own block and is closed before the library opens the same
        // file.
        wxSQLiteDatabase db;
        ASSERT_NE(db.Open(file, wxString(), kxSQLITE_OPEN_DEFAULT), -1000);
        ASSERT_TRUE(kxCreateResourcesTable(&db) && kxCreateBaseStylesTable(&db));
        ASSERT_NE(db.Execute("CREATE TABLE [template_info] ([version] TEXT NOT NULL);"), -1000);
        wxSQLiteStatement version = db.Prepare("INSERT INTO [template_info] ([version]) VALUES(?);");
        version.Bind(1, kxGetPairedVersion(kxLIBRARY_VERSION));
        ASSERT_EQ(version.Execute(), 1);
        db.Close();
    }
    // One library object is shared by the whole program, so the test closes it at the end.
    KXTemplateManager* library = KXTemplateManager::Get();
    ASSERT_TRUE(library->Open(file, wxString()));
    auto* arrow = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    // An ID in the user library's range makes the page treat the image as foreign to the project.
    arrow->SetId(kxFIRST_USER_LIBRARY_ID + 1);
    arrow->SetUuid(kxNewUuid());
    arrow->SetName("Arrow");
    ASSERT_TRUE(library->GetResourcesTable()->AddImageItem(arrow, wxImage(8, 8), wxBITMAP_TYPE_PNG, 6));

    CKXCursor* stop = AddStop(10, 10);
    AddStop(90, 90);
    CKXCursorPropertyGridPage* page = Show({stop});
    ASSERT_NE(page, nullptr);
    std::unique_ptr<KXCommand> command = page->BuildCommand("cursor_id", kxMakeReference(arrow, kxVT_IMAGE_RESOURCE));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetName(), "Change Cursor Image");
    // Adding the resource comes before setting the image, so the stop refers to an item the
    // project already has. Being in one command, both are undone together.
    ASSERT_EQ(command->GetActions().size(), 2u);
    EXPECT_EQ(command->GetActions().front()->GetCode(), kxPROJECT_CMD_ADD_RESOURCES);
    EXPECT_EQ(command->GetActions().back()->GetCode(), kxCURSOR_CMD_IMAGE);
    CKXResourceItemInfo* own = command->GetActions().back()->GetParam(2)->GetResourceItem();
    ASSERT_NE(own, nullptr);
    EXPECT_GE(own->GetId(), kxFIRST_PROJECT_RESOURCE_ID) << "the project's copy, not the library's";
    // The copy has a new ID in the project's range but keeps the UUID, which ties it to the
    // library item.
    EXPECT_EQ(own->GetUuid(), arrow->GetUuid());
    ASSERT_TRUE(Run(std::move(command)));
    EXPECT_EQ(stop->GetImage(), own);
    EXPECT_EQ(kxGetReference(page->GetPropertyValue("cursor_id"), kxVT_IMAGE_RESOURCE), own);

    // An item the library cannot hand over: reported, no command, the image stays.
    CKXResourceItemInfo ghost(kxRESOURCE_IMAGE, 0);
    ghost.SetId(kxFIRST_USER_LIBRARY_ID + 2);
    ghost.SetUuid(kxNewUuid());
    {
        // Catches the expected message and also proves that there is exactly one.
        CursorPageErrorLog log;
        EXPECT_FALSE(page->BuildCommand("cursor_id", kxMakeReference(&ghost, kxVT_IMAGE_RESOURCE)));
        EXPECT_EQ(log.errors, std::vector<wxString>{"The cursor image could not be added to the project."});
    }
    EXPECT_EQ(stop->GetImage(), own);

    // The refused edit added no step, so one Undo reaches the image change and leaves the stop
    // without an image.
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(stop->GetImage(), nullptr);
    // Drops the undone command while the project and the library are still open.
    m_history.history.ClearCommands();
    library->Close();
}

} // namespace
