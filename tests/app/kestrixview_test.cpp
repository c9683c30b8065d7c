// The project view: its command table, the hand-over of change hints to the document's
// panels, the status texts and the zoom rules, on real project windows under Xvfb.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "commands/kxcommand.h"
#include "commands/kxslidecmdaction.h"
#include "widgets/kxttssettingdialog.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourcestable.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelinewindow.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/graphics/scene/scenetest_support.h"
#include "tests/support/wxtestenv.h"

namespace {

// Counts the view's own bindings.
class ProbeView : public CKestrixView
{
public:
    // An entry covers the ids from m_id to m_lastId, both included, so an id can be hit by several
    // entries. The result is the number of entries of this event type that cover it: 0 for
    // unbound, 1 for bound once, 2 or more for a double binding.
    int Count(wxEventType type, int id) const
    {
        int count = 0;
        // The handler has no dynamic table until something is bound, so a view that was never
        // connected counts as 0.
        if (!m_dynamicEvents)
            return 0;
        for (const wxDynamicEventTableEntry* entry : *m_dynamicEvents) {
            // Slots can be null, since unbinding may clear an entry without removing its slot;
            // Total() skips them too.
            if (!entry || entry->m_eventType != type)
                continue;
            // An entry bound for a single id carries wxID_ANY as its last id. Read as a range end,
            // that would match nothing, so the range becomes m_id to m_id.
            const int last = entry->m_lastId == wxID_ANY ? entry->m_id : entry->m_lastId;
            count += id >= entry->m_id && id <= last;
        }
        return count;
    }
    // Counts live entries whatever their id or type. It therefore also notices bindings on ids
    // that the expected map doesn't list.
    int Total() const
    {
        int count = 0;
        if (m_dynamicEvents)
            for (const wxDynamicEventTableEntry* entry : *m_dynamicEvents)
                count += entry != nullptr;
        return count;
    }
};

// The table as the menus, toolbars and context menus need it: id or range, and its event
// kinds (M menu, U update-UI, D drop-down, C choice, B button, X combo box, E text enter).
struct TableRow
{
    int first;
    int last;
    const char* kinds;
};

// Both ends of a row are included, and rows may overlap, in which case their kinds add up. For
// example 18236 lies in 18220-18250 (MU) and in 18236-18237 (XE), so it must answer to all of M,
// U, X and E. An entry added to or dropped from the view needs the same change here.
const TableRow kTable[] = {
    {5001, 5001, "MU"},        {5003, 5004, "MU"},        {15999, 15999, "MU"},      {16005, 16005, "M"},
    {16006, 16012, "MU"},      {16013, 16015, "M"},       {16016, 16017, "MU"},      {16019, 16019, "MU"},
    {16020, 16020, "M"},       {16021, 16023, "MU"},      {16026, 16034, "MU"},      {16036, 16048, "MU"},
    {16050, 16050, "U"},       {16053, 16064, "MU"},      {16065, 16065, "DCU"},     {16066, 17065, "M"},
    {17066, 17068, "MU"},      {17069, 17069, "DU"},      {17070, 17070, "MU"},      {17071, 17071, "DU"},
    {17072, 17083, "MU"},      {17095, 17099, "MU"},      {17140, 17140, "B"},       {17141, 17141, "DU"},
    {17142, 17152, "MU"},      {17153, 17164, "M"},       {17165, 17177, "MU"},      {17207, 17208, "MU"},
    {17212, 18211, "M"},       {18213, 18215, "M"},       {18216, 18218, "MU"},      {18219, 18219, "M"},
    {18220, 18250, "MU"},      {18236, 18237, "XE"},      {18238, 18238, "CD"},      {19250, 19253, "M"},
    {19355, 19355, "DU"},      {19356, 19356, "D"},       {19357, 19357, "MU"},      {19358, 19358, "M"},
    {19359, 19361, "MU"},      {19362, 19363, "M"},       {19364, 19364, "MU"},      {19366, 19366, "MU"},
    {19369, 19369, "MU"},      {19370, 19370, "M"},       {19416, 19418, "M"},       {19421, 19422, "MU"},
    {19423, 19423, "MU"},      {19424, 19425, "MU"},      {19437, 19438, "M"},       {19441, 19442, "MU"},
    {19446, 19455, "MU"},      {19456, 19457, "M"},       {19458, 19459, "MU"},      {19467, 19469, "MU"},      {19470, 19475, "M"},
};

// 19443-19445 and 19460-19466 belong to no entry of the view.
bool InTable(int id)
{
    return !(id >= 19443 && id <= 19445) && !(id >= 19460 && id <= 19466);
}

// Every letter used in kTable needs an entry here. A letter without one would be collected by
// Expected() but never checked, because the check walks this map.
const std::map<char, wxEventType>& Kinds()
{
    static const std::map<char, wxEventType> kinds = {
        {'M', wxEVT_MENU},   {'U', wxEVT_UPDATE_UI},     {'D', wxEVT_AUITOOLBAR_TOOL_DROPDOWN},
        {'C', wxEVT_CHOICE}, {'B', wxEVT_BUTTON},        {'X', wxEVT_COMBOBOX},
        {'E', wxEVT_TEXT_ENTER},
    };
    return kinds;
}

// Every id of the table with its kinds; ids around the table with none.
std::map<int, std::set<char>> Expected()
{
    // A set per id merges the kinds of overlapping rows and ignores a letter that comes up twice.
    std::map<int, std::set<char>> expected;
    for (const TableRow& row : kTable) {
        for (int id = row.first; id <= row.last; ++id) {
            if (!InTable(id))
                continue;
            for (const char* kind = row.kinds; *kind; ++kind)
                expected[id].insert(*kind);
        }
    }
    // The bare expected[id] creates an empty set, which makes the check demand a count of 0 for
    // every kind. The ids lie just outside the rows or in gaps between them, so a range bound one
    // id too wide is caught here.
    for (const int id : {5000, 5002, 5005, 15998, 16000, 16004, 16018, 16024, 16025, 16035, 16049, 16051, 16052,
                         17084, 17090, 17128, 18212, 18251, 18252, 19254, 19443, 19465, 19476})
        expected[id];
    return expected;
}

// Compares each id with all seven kinds, not just its own, so a missing binding, a doubled one and
// one of the wrong kind all fail. The ASSERT leaves this function at the first mismatch, but the
// calling test carries on.
void ExpectEachBoundOnce(const ProbeView& view, const std::map<int, std::set<char>>& expected)
{
    for (const auto& [id, kinds] : expected)
        for (const auto& [kind, type] : Kinds())
            ASSERT_EQ(view.Count(type, id), kinds.count(kind) ? 1 : 0) << id << " " << kind;
}

TEST(ViewCommands, ConnectDisconnectConnectBindsEveryIdOnce)
{
    ProbeView view;
    const std::map<int, std::set<char>> expected = Expected();
    view.ConnectCommands();
    ExpectEachBoundOnce(view, expected);
    // Taken after the first connect as the yardstick for the two later ones.
    const int total = view.Total();

    view.ConnectCommands();
    EXPECT_EQ(view.Total(), total) << "a second connect adds nothing";
    view.DisconnectCommands();
    // Zero in total, not just for the listed ids: whatever connecting binds, disconnecting has to
    // unbind.
    EXPECT_EQ(view.Total(), 0);
    EXPECT_FALSE(view.AreCommandsConnected());
    // Connecting again after a disconnect must really bind. A connected flag left set would turn
    // this call into a no-op and the counts would be 0.
    view.ConnectCommands();
    ExpectEachBoundOnce(view, expected);
    EXPECT_EQ(view.Total(), total);
    view.DisconnectCommands();
}

class Observer : public KXDocObserver
{
public:
    // Called with the document when the panel is added and with null when it is let go, which the
    // tests read back from the field.
    void SetDocument(KXCommandDocument* document) override { this->document = document; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
    {
        codes.push_back(hint.GetCode());
        // Once false it stays false, so a single hint delivered while the panel wasn't busy is
        // remembered. With no hints at all it stays true, so it means something only together with
        // codes.
        busyDuring = busyDuring && IsBusy();
    }
    KXCommandDocument* document = nullptr;
    std::vector<int> codes;
    bool busyDuring = true;
};

class ProjectView : public kxtest::ProjectWindowTest
{
protected:
    // Runs a command of the given actions as the undo history would.
    static void Run(CKestrixDoc* doc, std::vector<std::unique_ptr<KXCommandAction>> actions)
    {
        // The command lives on the stack and is run directly instead of being submitted, so it
        // leaves no entry in the document's undo history.
        KXCommand command(doc, true, "Test", nullptr);
        for (auto& action : actions)
            command.AddAction(std::move(action));
        command.Do();
    }
    // The action reads its parameters by position: first the slide, then the flag that selects or
    // deselects it.
    static std::unique_ptr<KXCommandAction> Select(CKestrixDoc* doc, CKXSlide* slide, bool select)
    {
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, doc, 0, false);
        action->AddSlideParam(slide, false);
        action->AddBoolParam(select);
        return action;
    }
    // Lets a temporary command build the action and then takes it out, so a test can combine it
    // with others in one command. Just the first action of the list is handed on; the list must
    // not be empty.
    static std::unique_ptr<KXCommandAction> MakeCurrent(CKestrixDoc* doc, CKXSlide* slide)
    {
        KXCommand holder(doc, true, "", nullptr);
        holder.AddSelectSlideAction(slide);
        KXCommand::ActionList actions;
        holder.TakeActions(actions);
        return std::move(actions.front());
    }
};

TEST_F(ProjectView, HintsReachEveryPanelButTheirOriginator)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    Observer a, b, c;
    for (Observer* observer : {&a, &b, &c})
        doc->AddObserver(observer);

    // The third argument names the originator. Here it is b, so a and c must get 3001 while b
    // hears nothing of its own change.
    CKXUpdateViewInfo fromB(3001, nullptr, &b, false);
    doc->UpdateAllViews(nullptr, &fromB);
    CKXUpdateViewInfo fromNobody(3002, nullptr, nullptr, false);
    doc->UpdateAllViews(nullptr, &fromNobody);
    // Anything else than a change hint reaches no panel.
    wxObject other;
    doc->UpdateAllViews(nullptr, &other);

    EXPECT_EQ(a.codes, (std::vector<int>{3001, 3002}));
    EXPECT_EQ(b.codes, (std::vector<int>{3002}));
    EXPECT_EQ(c.codes, (std::vector<int>{3001, 3002}));
    for (Observer* observer : {&a, &b, &c}) {
        // The busy mark holds just while a hint is being delivered: set in each panel during the
        // call, gone again afterwards.
        EXPECT_TRUE(observer->busyDuring);
        EXPECT_FALSE(observer->IsBusy());
    }

    // Closing tells every panel, after the current slide's selection was cleared outside
    // the undo history.
    ViewOf(doc)->OnClosingDocument();
    // The project was only opened, so any command in the history would have come from the closing
    // itself.
    EXPECT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), 0u);
    EXPECT_EQ(a.codes.back(), kxHINT_CLOSING);
    CloseWindow(doc);
    // The panels live on the test's stack and outlive the document. They must still be readable
    // here, with the closing hint as the last thing they were told.
    for (Observer* observer : {&a, &b, &c}) {
        ASSERT_FALSE(observer->codes.empty());
        EXPECT_EQ(observer->codes.back(), kxHINT_CLOSING);
        EXPECT_EQ(observer->document, nullptr) << "the document let its panels go";
    }
}

TEST_F(ProjectView, APanelAddedTwiceIsToldTwiceAndOneRemovalLetsItGo)
{
    CKestrixDoc* doc = Open(MakeProject("twice.lwproj"));
    ASSERT_NE(doc, nullptr);
    Observer twice, once;
    doc->AddObserver(&twice);
    // A null panel is accepted and ignored; the hint sent below would otherwise be delivered
    // through a null pointer.
    doc->AddObserver(nullptr);
    doc->AddObserver(&once);
    doc->AddObserver(&twice);
    CKXUpdateViewInfo hint(3001, nullptr, nullptr, false);
    doc->UpdateAllViews(nullptr, &hint);
    // Adding doesn't look for duplicates: two registrations mean two deliveries of the same hint.
    EXPECT_EQ(twice.codes, (std::vector<int>{3001, 3001}));
    EXPECT_EQ(once.codes, (std::vector<int>{3001}));

    doc->RemoveObserver(nullptr);
    // One call drops both registrations. If just one went, the count of 2 checked below would rise
    // to 3, and the document would keep a pointer to a panel that has already been told it has no
    // document.
    doc->RemoveObserver(&twice);
    EXPECT_EQ(twice.document, nullptr);
    EXPECT_EQ(once.document, doc);
    doc->UpdateAllViews(nullptr, &hint);
    EXPECT_EQ(twice.codes.size(), 2u) << "a panel removed once was still told";
    EXPECT_EQ(once.codes.size(), 2u);
    // The document is still open when this local panel goes out of scope, so it has to be removed
    // first or the document would be left with a dangling pointer.
    doc->RemoveObserver(&once);
}

TEST_F(ProjectView, StatusTextsFollowTheSelectionOnceTheCommandEnds)
{
    // Each letter of the second argument makes one slide named after it, hence the "of 7" expected
    // below.
    CKestrixDoc* doc = Open(MakeProject("seven.lwproj", "ABCDEFG"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    // The three lengths add up to 12500, the total that the multiple-selection text has to show.
    const int durations[] = {5000, 5000, 2500};
    for (int i = 0; i < 3; ++i)
        project->GetSlide(i)->SetStoredDuration(durations[i]);

    std::vector<std::unique_ptr<KXCommandAction>> second;
    second.push_back(MakeCurrent(doc, project->GetSlide(1)));
    Run(doc, std::move(second));
    EXPECT_EQ(StatusText(0), "Slide: 2 of 7");

    std::vector<std::unique_ptr<KXCommandAction>> three;
    // The current slide counts as selected, so slide 0 together with the two slides added next
    // gives three.
    three.push_back(MakeCurrent(doc, project->GetSlide(0)));
    three.push_back(Select(doc, project->GetSlide(1), true));
    three.push_back(Select(doc, project->GetSlide(2), true));
    Run(doc, std::move(three));
    // The expected text goes through the same formatter as the view's, so the check is about the
    // sum and the count rather than about how a duration is written.
    EXPECT_EQ(StatusText(0), "3 Slides (" + kxFormatDuration(12500, false, false) + ")");

    // A command that leaves the selection alone leaves the text alone.
    m_main->SetStatusText("kept", 0);
    // Renames a slide that isn't selected. The marker text put in the field beforehand would be
    // overwritten if the view refreshed it after every command.
    auto rename = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_NAME, doc, 0, false);
    rename->AddSlideParam(project->GetSlide(3), false);
    rename->AddParam().InitString("New name");
    std::vector<std::unique_ptr<KXCommandAction>> other;
    other.push_back(std::move(rename));
    Run(doc, std::move(other));
    EXPECT_EQ(StatusText(0), "kept");

    // Deactivated, the view says Ready whatever is selected; active again it shows the zoom.
    CKestrixView* view = ViewOf(doc);
    // The arguments are the new state, the view being activated and the view being deactivated.
    // Leaving must also empty the zoom field.
    view->OnActivateView(false, nullptr, view);
    EXPECT_EQ(StatusText(0), "Ready");
    EXPECT_EQ(StatusText(1), "");
    view->OnActivateView(true, view, nullptr);
    EXPECT_EQ(StatusText(1), "Zoom level:  100 %");
}

TEST_F(ProjectView, ZoomEntriesFollowTheCanvasZoomWithinItsLimits)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXSlideCanvas* canvas = FrameOf(doc)->GetSlideCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetSlide(), nullptr);

    // One zoom with the expected answers of the three entries: 1 for enabled, 0 for disabled.
    struct Case
    {
        double zoom;
        int zoomIn;
        int reset;
        int zoomOut;
    };
    // At 4.0 zooming in is off and at 3.5 it is on again. Reset is off at exactly 1.0 and nowhere
    // else. Zooming out is still on at 0.2 but off at 0.11, so the entry goes off before the zoom
    // reaches zero.
    const Case cases[] = {
        {4.0, 0, 1, 1}, {3.5, 1, 1, 1}, {1.0, 1, 0, 1}, {1.25, 1, 1, 1}, {0.2, 1, 1, 1}, {0.11, 1, 1, 0},
    };
    for (const Case& c : cases) {
        canvas->SetZoom(c.zoom);
        // Makes sure the canvas took the value unchanged. If it were limited on the way, the row
        // would test a different zoom from the one it names.
        ASSERT_DOUBLE_EQ(canvas->GetZoom(), c.zoom);
        EXPECT_EQ(Enabled(16047), c.zoomIn) << c.zoom;
        EXPECT_EQ(Enabled(16046), c.reset) << c.zoom;
        EXPECT_EQ(Enabled(16048), c.zoomOut) << c.zoom;
    }

    // 16038 stands for 75 % and 16039 for 100 %, so just the first may carry the check mark now,
    // and 16050 has to put the current figure into its label.
    canvas->SetZoom(0.75);
    bool checked = false;
    wxString text;
    EXPECT_EQ(Enabled(16038, &checked), 1);
    EXPECT_TRUE(checked);
    Enabled(16039, &checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(Enabled(16050, nullptr, &text), 1);
    EXPECT_EQ(text, "&Zoom Slide  (75 %)");

    Command(16039);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0);
    Command(16047);
    // One step in from 1.0 gives 1.1. The comparison is approximate because the step is computed
    // in floating point.
    EXPECT_NEAR(canvas->GetZoom(), 1.1, 1e-9);
    EXPECT_EQ(StatusText(1), "Zoom:  110 %") << "the canvas's read-out";
    Command(16046);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0);

    // Without a slide on the canvas every zoom entry is off.
    doc->GetProject()->DeselectAllSlides();
    for (const int id : {16036, 16045, 16046, 16047, 16048, 16050})
        EXPECT_EQ(Enabled(id), 0) << id;
}

TEST_F(ProjectView, ArrangingNeedsSelectedItemsAndSnappingFollowsTheEntry)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXSceneGraph* graph = FrameOf(doc)->GetSlideCanvas()->GetSceneGraph();
    ASSERT_NE(graph, nullptr);
    std::vector<scenetest::Box*> boxes;
    for (int i = 0; i < 3; ++i) {
        // Boxes of 50 by 50 at x = 10, 70 and 130, so they neither touch nor overlap.
        boxes.push_back(new scenetest::Box(graph, wxRect(10 + 60 * i, 10, 50, 50)));
        graph->InsertItem(boxes.back());
    }
    // Selected items: align, center, distribute.
    const int expected[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
    // The number of selected items is also the row of the table: one item is enough to center,
    // aligning takes two and distributing takes three.
    for (int selected = 0; selected <= 3; ++selected) {
        graph->DeselectAll();
        for (int i = 0; i < selected; ++i)
            boxes[static_cast<size_t>(i)]->SetSelected(true);
        ASSERT_EQ(graph->GetSelectedCount(), selected);
        // 17175 and 17177 make sizes the same. They need a second item to compare with, so they
        // share the rule of the align entries.
        for (const int id : {17165, 17170, 17175, 17177})
            EXPECT_EQ(Enabled(id), expected[selected][0]) << id << " with " << selected;
        for (const int id : {17171, 17172})
            EXPECT_EQ(Enabled(id), expected[selected][1]) << id << " with " << selected;
        for (const int id : {17173, 17174})
            EXPECT_EQ(Enabled(id), expected[selected][2]) << id << " with " << selected;
    }

    bool checked = true;
    EXPECT_EQ(Enabled(19424, &checked), 1);
    // The starting state is read rather than assumed, so the test holds whichever way snapping is
    // set at the start.
    const bool initially = graph->IsSnapEnabled();
    EXPECT_EQ(checked, initially);
    // The second argument is the check state a menu would send along with a checkable entry, here
    // the opposite of the current one.
    Command(19424, initially ? 0 : 1);
    EXPECT_EQ(graph->IsSnapEnabled(), !initially);
    Enabled(19424, &checked);
    EXPECT_EQ(checked, !initially);
}

namespace {

// Each align entry, sent as the menu sends it, lines up the selected notes of the slide in one
// undoable step, and the saved file holds the result.
TEST_F(ProjectView, EachAlignEntryLinesUpTheSelectedObjectsInOneStep)
{
    const std::filesystem::path path = m_dir / "arrange.lwproj";
    // Positions and sizes are chosen so that no edge or center lines up beforehand. The left edges
    // are 20, 200 and 400, the horizontal centers 70, 230 and 440. An entry that did nothing would
    // therefore fail its case.
    const std::vector<wxRect> rects{wxRect(20, 30, 100, 40), wxRect(200, 100, 60, 80), wxRect(400, 250, 80, 20)};
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, rects, false));
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXSlideSceneGraph* graph = FrameOf(doc)->GetSlideCanvas()->GetSlideGraph();
    ASSERT_NE(graph, nullptr);
    // A reference to the slide's own list, so each check sees the live objects. It is no longer
    // valid once the window closes.
    const KXControlList& notes = doc->GetProject()->GetCurrentSlide()->GetControls();
    ASSERT_EQ(notes.size(), 3u);
    using Measure = std::function<int(const wxRect&)>;
    const struct
    {
        int id;
        // Yields the one coordinate that must be equal for all notes after the entry has run. The
        // sizes are all even, so the halves are exact here.
        Measure same;
    } cases[] = {
        {17165, [](const wxRect& r) { return r.x; }},
        {17166, [](const wxRect& r) { return r.x + r.width / 2; }},
        {17167, [](const wxRect& r) { return r.GetRight(); }},
        {17168, [](const wxRect& r) { return r.y; }},
        {17169, [](const wxRect& r) { return r.y + r.height / 2; }},
        {17170, [](const wxRect& r) { return r.GetBottom(); }},
    };
    wxCommandProcessor* history = doc->GetCommandProcessor();
    for (const auto& c : cases) {
        // Selected anew in every round, so a round doesn't depend on what the undo before it left
        // selected.
        graph->SelectAll();
        ASSERT_GE(graph->GetSelectedCount(), 3) << c.id;
        Command(c.id);
        EXPECT_TRUE(history->CanUndo()) << c.id;
        // Compares with the first note instead of fixed numbers, so the test doesn't say which
        // object the others are moved to.
        for (const CKXControl* note : notes)
            EXPECT_EQ(c.same(note->GetRect()), c.same(notes.front()->GetRect())) << c.id;
        Command(16006);
        // 16006 is Undo. The history was empty before the command, so if one undo empties it
        // again, all the moves were a single step.
        EXPECT_FALSE(history->CanUndo()) << c.id << " in one step";
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(notes[i]->GetRect(), rects[i]) << c.id << " undone";
    }

    graph->SelectAll();
    Command(17165);
    // Kept as a plain number because the notes go away with the window, while the value is needed
    // for the reopened project.
    const int left = notes.front()->GetRect().x;
    Command(5003);
    // Saving has to clear the modified mark. Otherwise the reopened file wouldn't prove anything
    // about the aligned state.
    ASSERT_FALSE(doc->IsModified());
    CloseWindow(doc);
    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    for (const CKXControl* note : doc->GetProject()->GetCurrentSlide()->GetControls())
        EXPECT_EQ(note->GetRect().x, left);
}

// Each align and make-same entry, sent as the menu sends it, moves or sizes the other selected
// note by the one selected last, with the halves rounded down, in one undoable step.
TEST_F(ProjectView, AlignAndMakeSameEntriesFollowTheObjectSelectedLast)
{
    const wxRect moved(300, 200, 20, 60);
    // The odd sizes matter: half of 51 is taken as 25 and half of 21 as 10. Rounding up would
    // shift the centered results by one.
    const wxRect reference(100, 100, 51, 21);
    const std::filesystem::path path = m_dir / "reference.lwproj";
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, {moved, reference}, false));
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXSlideSceneGraph* graph = FrameOf(doc)->GetSlideCanvas()->GetSlideGraph();
    ASSERT_NE(graph, nullptr);
    const KXControlList& notes = doc->GetProject()->GetCurrentSlide()->GetControls();
    ASSERT_EQ(notes.size(), 2u);
    // Only the listed values of the first note may change. Right: 100 + 51 - 20 = 131. Bottom: 100
    // + 21 - 60 = 61. Center: 100 + 25 - 10 = 115. Middle: 100 + 10 - 30 = 80.
    const struct
    {
        int id;
        wxRect expected;
    } cases[] = {
        {17165, wxRect(100, 200, 20, 60)}, // align left
        {17166, wxRect(115, 200, 20, 60)}, // align center: 51 / 2 + 100 - 20 / 2
        {17167, wxRect(131, 200, 20, 60)}, // align right
        {17168, wxRect(300, 100, 20, 60)}, // align top
        {17169, wxRect(300, 80, 20, 60)},  // align middle: 21 / 2 + 100 - 60 / 2
        {17170, wxRect(300, 61, 20, 60)},  // align bottom
        {17175, wxRect(300, 200, 51, 60)}, // same width
        {17176, wxRect(300, 200, 20, 21)}, // same height
        {17177, wxRect(300, 200, 51, 21)}, // same size
    };
    wxCommandProcessor* history = doc->GetCommandProcessor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The order of these three calls decides the result. Clearing first starts a fresh order,
        // and selecting the second note last makes it the reference.
        graph->DeselectAll();
        graph->FindObjectItem(notes[0])->SetSelected(true);
        graph->FindObjectItem(notes[1])->SetSelected(true);
        Command(c.id);
        EXPECT_EQ(notes[0]->GetRect(), c.expected);
        EXPECT_EQ(notes[1]->GetRect(), reference) << "the reference stays";
        Command(16006);
        EXPECT_FALSE(history->CanUndo()) << "in one step";
        // Undo has to restore position and size exactly, which is also what the next case starts
        // from.
        EXPECT_EQ(notes[0]->GetRect(), moved);
    }
}

class ProjectViewMenus : public kxtest::ShownProjectWindowTest
{
};

} // namespace

// View > Snapping > Timeline Snapping switches the snapping of the project window's timeline,
// which its Snapping tool and the next start follow.
TEST_F(ProjectViewMenus, TimelineSnappingFromTheViewMenuSwitchesTheTimelines)
{
    CKestrixDoc* doc = Open(MakeProject("snap.lwproj"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    auto* timeline = dynamic_cast<CKXTimeLineWindow*>(FrameOf(doc)->GetTimeLineWindow());
    ASSERT_NE(timeline, nullptr);
    CKXSceneGraph* graph = timeline->GetGraph();
    ASSERT_NE(graph, nullptr);
    // Both values are worked out before the loop starts: first the opposite of the current state,
    // then the current state. The two rounds thus switch snapping once each way and end where they
    // began.
    for (const bool expected : {!graph->IsSnapEnabled(), graph->IsSnapEnabled()}) {
        kxtest::UiScript script;
        // Walks the real menu instead of sending the id. The lambda tells the helper when the pick
        // has taken effect.
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("v", "Snapping", script,
                                             [&] { return graph->IsSnapEnabled() == expected; },
                                             "Timeline Snapping"));
        // Preset to the wrong answer, so the check passes only if the entry really reports its
        // state.
        bool checked = !expected;
        EXPECT_EQ(Enabled(19425, &checked), 1);
        EXPECT_EQ(checked, expected);
    }
    // The timeline stores its switch when it goes.
    const bool last = graph->IsSnapEnabled();
    CloseWindow(doc);
    // The default handed in is the opposite of the expected value, so a setting that was never
    // stored fails instead of passing by luck.
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetBool("ui.timeline.snap", !last), last);
}

TEST_F(ProjectView, SharedRulesAndUndoLabels)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    // Enabled() gives -1 when nothing answers the update event, so this proves that each entry has
    // a handler, whatever its state.
    for (const int id : {15999, 16053, 16012, 16017, 17066, 16022, 17080, 16030, 16031, 16032, 16033})
        EXPECT_NE(Enabled(id), -1) << id;
    EXPECT_EQ(Enabled(16017), 1) << "a current slide";
    EXPECT_EQ(Enabled(16030), 0) << "already on the first slide";
    EXPECT_EQ(Enabled(16031), 0);
    // 16030 to 16033 are first, previous, next and last. On the first of two slides just the two
    // forward ones make sense.
    EXPECT_EQ(Enabled(16032), 1);
    EXPECT_EQ(Enabled(16033), 1);

    // Slides but no current one: First and Last only.
    project->DeselectAllSlides();
    EXPECT_EQ(Enabled(16017), 0);
    EXPECT_EQ(Enabled(16012), 1);
    EXPECT_EQ(Enabled(16030), 1);
    // Previous and next are relative to a current slide, so they go off without one; first and
    // last need nothing but a slide to go to.
    EXPECT_EQ(Enabled(16031), 0);
    EXPECT_EQ(Enabled(16032), 0);
    EXPECT_EQ(Enabled(16033), 1);

    // Undo with nothing to undo keeps its text; Redo always shows the history's label.
    wxString text;
    // The text stays empty because the handler sets no label when there is nothing to undo.
    EXPECT_EQ(Enabled(16006, nullptr, &text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Enabled(16007, nullptr, &text), 0);
    EXPECT_EQ(text, doc->GetCommandProcessor()->GetRedoMenuLabel());
    auto rename = std::make_unique<KXCommand>(doc, true, "Rename Slide", nullptr);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_NAME, doc, 0, false);
    action->AddSlideParam(project->GetSlide(0), false);
    action->AddParam().InitString("Renamed");
    rename->AddAction(std::move(action));
    // The processor takes ownership of the command, hence the release; submitting also runs it.
    doc->GetCommandProcessor()->Submit(rename.release());
    EXPECT_EQ(Enabled(16006, nullptr, &text), 1);
    EXPECT_EQ(text, "&Undo Rename Slide\tCtrl+Z");
    Command(16006);
    // The project was made from the letters "AB", so undoing the rename brings back "A".
    EXPECT_EQ(project->GetSlide(0)->GetName(), "A");
    EXPECT_EQ(Enabled(16007, nullptr, &text), 1);
    EXPECT_EQ(text, "&Redo Rename Slide\tCtrl+Y");
}

} // namespace

namespace {

TEST_F(ProjectView, PreviewEntriesDriveTheDocumentsPlayback)
{
    CKestrixDoc* doc = Open(MakeProject("preview.lwproj"));
    ASSERT_NE(doc, nullptr);
    doc->GetProject()->GetCurrentSlide()->SetStoredDuration(4000);
    doc->GetProject()->GetCurrentSlide()->SetCachedDuration(-1);

    bool checked = true;
    // The flag was preset to true, so the false checked next has to come from the entry itself.
    EXPECT_EQ(Enabled(19364, &checked), 1);
    EXPECT_FALSE(checked);
    Command(19364, 1);
    EXPECT_TRUE(doc->IsLoopPreview());
    Enabled(19364, &checked);
    EXPECT_TRUE(checked);

    // The same entry starts and pauses, depending on the current state, so the order of these four
    // commands is part of the test.
    Command(19362); // play
    EXPECT_EQ(doc->GetNarrationState(), kxNARRATION_PLAYING);
    Command(19362); // pause
    EXPECT_TRUE(doc->IsNarrationPaused());
    // Stopping takes two steps: from paused, the first stop leaves the narration armed and the
    // second returns it to idle.
    Command(19363); // stop: armed where it stood
    EXPECT_EQ(doc->GetNarrationState(), kxNARRATION_ARMED);
    Command(19363); // and cleared
    EXPECT_EQ(doc->GetNarrationState(), kxNARRATION_IDLE);
}

} // namespace

namespace {

// Adds one note with formatted text to the open project, plus helpers for choosing the active
// object and for answering the modal settings dialog.
class ProjectViewSpeech : public ProjectView
{
protected:
    void SetUp() override
    {
        // The base part has to run first, since opening a project depends on what it sets up.
        ProjectView::SetUp();
        m_doc = Open(MakeProject("speech.lwproj"));
        ASSERT_NE(m_doc, nullptr);
        m_slide = m_doc->GetProject()->GetCurrentSlide();
        // Made as the Insert menu makes it: through one undoable command.
        auto owned = std::make_unique<CKXNote>();
        owned->SetRect(wxRect(100, 60, 200, 50));
        owned->SetDuration(20000); // longer than the speech: no length question
        owned->SetHtmlText("<p>Press <b>Save</b> now.</p>");
        // The plain pointer has to be taken now: the release below empties the unique_ptr when the
        // object passes to the command.
        m_note = owned.get();
        auto insert = std::make_unique<KXCommand>(m_doc, true, "Insert", nullptr);
        insert->AddInsertControlAction(owned.release(), m_slide, nullptr);
        ASSERT_TRUE(m_doc->SubmitCommand(std::move(insert)));
        Idle();
        m_canvas = ViewOf(m_doc)->GetCanvas();
        ASSERT_NE(m_canvas, nullptr);
    }

    // Makes the object the one the speech commands work on; null leaves none active. The closing
    // check catches an object that has no item in the graph.
    void Activate(CKXControl* object)
    {
        CKXSlideSceneGraph* graph = m_canvas->GetSlideGraph();
        graph->SetActiveItem(object ? graph->FindObjectItem(object) : nullptr);
        ASSERT_EQ(m_canvas->GetActiveObject(), object);
    }
    // Collected afresh on every call, because the commands and their undo add and remove objects
    // on the slide.
    std::vector<CKXControl*> AudioObjects() const
    {
        std::vector<CKXControl*> found;
        for (CKXControl* object : m_slide->GetControls())
            if (object->GetKind() == kxCONTROL_AUDIO)
                found.push_back(object);
        return found;
    }
    // Acts on the settings dialog once it runs modally; a timer looks for it, as timers
    // also fire inside the dialog's own loop.
    void WhenDialogShows(std::function<void(CKXTTSSettingDialog&)> act)
    {
        m_dialogWatch = std::make_unique<wxTimer>();
        m_dialogWatch->Bind(wxEVT_TIMER, [this, act](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CKXTTSSettingDialog*>(window);
                // A dialog that exists but doesn't run modally yet is passed over, as ending a
                // modal loop needs one that is running. The next tick looks again.
                if (dialog && dialog->IsModal()) {
                    // Stopped before acting, because the action may process events itself and
                    // another tick would then run it a second time.
                    m_dialogWatch->Stop();
                    act(*dialog);
                    // Leaves at once: the action may have closed the dialog, which can change the
                    // list of windows being walked.
                    return;
                }
            }
        });
        m_dialogWatch->Start(20);
    }
    static bool ShowDialogSetting()
    {
        // Without a stored setting the dialog counts as switched on.
        return KXConfig::Get()->GetConfigTable()->GetBool("tts.control.show_dialog", true);
    }

    CKestrixDoc* m_doc = nullptr;
    CKXSlide* m_slide = nullptr;
    // Not owned by the fixture: the object went to the insert command and from there to the slide.
    CKXNote* m_note = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
    std::unique_ptr<wxTimer> m_dialogWatch;
};

TEST_F(ProjectViewSpeech, EntriesSpeakTheActiveObjectsPlainText)
{
    // What the user would see: errors and warnings in the on-screen log.
    kxtest::ScopedCapture capture;
    // With the dialog on, each speech command below would wait in a modal loop that nobody ends.
    KXConfig::Get()->GetConfigTable()->SetBool("tts.control.show_dialog", false);
    const wxString spokenText = kxHTMLToSpeechText(m_note->GetHtmlText());
    ASSERT_EQ(spokenText.Find('<'), wxNOT_FOUND);
    wxCommandProcessor* history = m_doc->GetCommandProcessor();

    Activate(nullptr);
    for (int id : {19416, 19417})
        Command(id); // no active object: nothing to speak
    EXPECT_TRUE(AudioObjects().empty());
    EXPECT_EQ(m_note->GetResource(), nullptr);

    Activate(m_note);
    // 19417 puts the speech on the slide as an audio object of its own, whereas 19416, used
    // further down, attaches it to the active object.
    Command(19417);
    const std::vector<CKXControl*> audio = AudioObjects();
    ASSERT_EQ(audio.size(), 1u);
    CKXResourceItemInfo* placed = audio[0]->GetResource();
    ASSERT_NE(placed, nullptr);
    // The link stores the id of the note the words came from, so the sound can be traced back to
    // its source.
    EXPECT_TRUE(placed->IsTTSLinkedTo(m_note->GetId()));
    EXPECT_EQ(placed->GetHint()["tts_data"]["text"].AsString(), spokenText);
    EXPECT_EQ(placed->GetName(), spokenText);
    // Placed to the right of the note: its x of 100 plus its width of 200 plus a gap of 4, at the
    // same height of 60.
    EXPECT_EQ(audio[0]->GetRect().GetPosition(), wxPoint(100 + 200 + 4, 60));
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "Text to Audio");

    // The new audio object is the selected one now; it has no words to speak, and its own
    // sound stays.
    ASSERT_EQ(m_canvas->GetActiveObject(), audio[0]);
    // The command has to be a complete no-op here; an unchanged count shows that not even an empty
    // undo step was added.
    const size_t commands = history->GetCommands().GetCount();
    Command(19416);
    EXPECT_EQ(audio[0]->GetResource(), placed);
    EXPECT_EQ(history->GetCommands().GetCount(), commands);

    // The note has to be made active again because placing the audio moved the activation to the
    // new object.
    Activate(m_note);
    Command(19416);
    CKXResourceItemInfo* attached = m_note->GetResource();
    ASSERT_NE(attached, nullptr);
    // A second run makes a new resource instead of sharing the one on the placed audio object.
    EXPECT_NE(attached, placed);
    EXPECT_TRUE(attached->IsTTSLinkedTo(m_note->GetId()));
    EXPECT_EQ(AudioObjects().size(), 1u);
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(m_note->GetResource(), nullptr);

    wxLog::FlushActive(); // the converter's thread logs through a buffer
    // In wxWidgets a lower level is more severe, so anything above wxLOG_Warning is neither a
    // warning nor an error.
    for (const auto& record : capture.log.records)
        EXPECT_GT(record.level, wxLOG_Warning) << record.msg;
}

TEST_F(ProjectViewSpeech, AnObjectLastingToTheSlideEndIsExtendedOnlyWhenTheSpeechIsLonger)
{
    KXConfig::Get()->GetConfigTable()->SetBool("tts.control.show_dialog", false);
    m_note->SetDuration(kxDURATION_SLIDE_END);
    Activate(m_note);
    const int slideLength = m_slide->GetDuration();
    // Guards the first case, which needs a slide that clearly outlasts the spoken sentence.
    ASSERT_GT(slideLength, 2000);
    struct Case
    {
        int start;
        bool asked;
    };
    // From the slide's start the time left is longer than the speech; near its end, shorter.
    for (const Case& c : {Case{0, false}, Case{slideLength - 100, true}}) {
        SCOPED_TRACE(c.start);
        m_note->SetStartTime(c.start);
        // Set again in each round, so both start from the open-ended length.
        m_note->SetDuration(kxDURATION_SLIDE_END);
        // The length the note really has on the slide, read before the command so that it can be
        // compared afterwards.
        const int shown = m_note->GetDuration(kxDURATION_RESOLVED);
        m_ui->questions.clear();
        m_ui->checkAnswers = {wxID_YES};
        Activate(m_note);
        Command(19416);
        CKXResourceItemInfo* speech = m_note->GetResource();
        ASSERT_NE(speech, nullptr);
        EXPECT_EQ(m_ui->questions.size(), c.asked ? 1u : 0u);
        EXPECT_GE(m_note->GetDuration(kxDURATION_RESOLVED), shown) << "never shorter than before";
        // After a yes the open-ended marker gives way to the length of the speech. Without a
        // question the marker must survive, or the note would stop following the end of the slide.
        if (c.asked)
            EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), speech->GetDuration());
        else
            EXPECT_EQ(m_note->GetDuration(kxDURATION_STORED), kxDURATION_SLIDE_END);
    }
}

TEST_F(ProjectViewSpeech, TheSettingsDialogComesFirstUntilItIsTurnedOff)
{
    Activate(m_note);
    wxString okLabel, preview;
    // The lambda only copies what it sees, and the checks follow once the command has returned.
    // Should the dialog never appear, both strings stay empty and the checks fail.
    WhenDialogShows([&](CKXTTSSettingDialog& dialog) {
        okLabel = dialog.GetOKButton()->GetLabel();
        preview = dialog.GetPreviewText();
        dialog.EndModal(wxID_CANCEL);
    });
    Command(19417);
    EXPECT_EQ(okLabel, "Generate");
    EXPECT_EQ(preview, kxHTMLToSpeechText(m_note->GetHtmlText()));
    EXPECT_TRUE(AudioObjects().empty()) << "cancelled";
    // Cancelling must not change the setting, or the next step would have no dialog to act on.
    EXPECT_TRUE(ShowDialogSetting());

    // Generate with "Don't show" ticked: the speech is made and the dialog stays away after.
    WhenDialogShows([](CKXTTSSettingDialog& dialog) {
        dialog.SetShowDialog(false);
        wxButton* ok = dialog.GetOKButton();
        // Sends a real click through the button, so the dialog's own OK handling runs. Ending the
        // modal loop directly would skip it, and with it the storing of the choice made above.
        wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
        click.SetEventObject(ok);
        ok->ProcessWindowEvent(click);
    });
    Command(19416);
    EXPECT_NE(m_note->GetResource(), nullptr);
    EXPECT_FALSE(ShowDialogSetting());

    // 19418 only shows the settings; nothing is spoken.
    bool shown = false;
    WhenDialogShows([&](CKXTTSSettingDialog& dialog) {
        shown = true;
        dialog.EndModal(wxID_CANCEL);
    });
    // The history already holds the insertion and the speech made above, so the count is compared
    // with itself rather than with a fixed number.
    const size_t history = m_doc->GetCommandProcessor()->GetCommands().GetCount();
    Command(19418);
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), history);
}

} // namespace
