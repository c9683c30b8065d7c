// The panel and its page manager on a real project: which page is shown, when the commands of
// edits committed during a notification reach the undo history, the description box height
// kept in the settings, and the page base.
#include <string>
#include <utility>

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include "core/kxconfigstable.h"
#include "tests/editors/propgrid/propgridtestutil.h"

using kxtest::PropGridTest;
using kxtest::ScriptedPage;

namespace {

// One row of the page-choice table: the scores the scripted pages report, the page that must then
// be shown and the exact caption the host frame must receive. A page missing from the map is meant
// to make no bid, as the row with an empty map shows.
struct ScoreCase
{
    const char* what;
    std::map<std::string, int> scores;
    const char* shown;
    const char* caption;
};

// Records the refreshes the page base runs, in order; the selection refresh can mark more
// while it runs, as a hint sent from inside it would.
class RefreshProbePage : public CKXPropertyGridPage
{
public:
    // Republished as public constants so that test bodies, which do not derive from the page, can
    // combine the flags.
    static constexpr unsigned kSelection = kRefreshSelection, kValues = kRefreshValues,
                              kGeometry = kRefreshGeometry, kTiming = kRefreshTiming;
    void Mark(unsigned what) { MarkPendingRefresh(what); }
    void Drop() { DropPendingRefreshes(); }
    void Run() { RunPendingRefreshes(); }

    std::string ran;
    // Flags the next selection refresh marks from inside itself. They are used up by that refresh,
    // so a later one marks nothing unless the test sets them again.
    unsigned markedBySelection = 0;

protected:
    void RunSelectionRefresh() override
    {
        ran += 'S';
        // The exchange zeroes the field before marking, so the mark is made once. With kTiming
        // stored, the first selection refresh marks timing and a second one would mark 0.
        Mark(std::exchange(markedBySelection, 0u));
    }
    void RunValuesRefresh() override { ran += 'V'; }
    void RunGeometryRefresh() override { ran += 'G'; }
    void RunTimingRefresh() override { ran += 'T'; }
};

} // namespace

TEST_F(PropGridTest, NoneIsShownFirstAndTheSingleHighestScoreChoosesThePage)
{
    CKXPropGridManager* manager = OpenPanel();
    // An ASSERT, because the loop below indexes six pages and six entries of kPageNames.
    ASSERT_EQ(manager->GetPageCount(), 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(manager->GetPageName(i), CKXPropGridManager::kPageNames[i]);
    EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName("None"));
    EXPECT_EQ(m_history.GetObservers().size(), 1u) << "attached to the host's document";

    // The rows run in sequence on one manager, so each starts from the page the previous row left.
    // The last row therefore proves a fall back to "None", not just an untouched start. In the
    // Cursor row both pages score 200 and the map sorts "Closed Caption" before "Cursor", yet
    // Cursor must win: page order decides a tie, not the order of the map.
    const ScoreCase cases[] = {
        {"object beats slide", {{"Slide", 100}, {"Control", 200}}, "Control", "Properties - Control"},
        {"slide alone", {{"Slide", 100}}, "Slide", "Properties - Slide"},
        // A tie shows the first of the tied pages.
        {"objects and an area", {{"Control", 200}, {"Zoom-n-Pan", 200}}, "Control", "Properties - Control"},
        {"cursor and caption", {{"Slide", 100}, {"Cursor", 200}, {"Closed Caption", 200}}, "Cursor",
         "Properties - Cursor"},
        {"nothing", {}, "None", "Properties"},
    };
    for (const ScoreCase& c : cases) {
        // The scores must be in place before the hint goes out, because the pages are asked for
        // them while it is handled.
        ScriptedPage::Scores() = c.scores;
        Notify(ScriptedPage::kChooseCode);
        EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName(c.shown)) << c.what;
        EXPECT_EQ(m_frame->caption, c.caption) << c.what;
    }

    // Only a hint that asks for it changes the page; a null hint reaches nobody.
    ScriptedPage::Scores() = {{"Control", 200}};
    Notify(ScriptedPage::kChooseCode);
    // From here Slide would win any new choice, so a hint that wrongly chose again would show up
    // as a page change. The two counters are read after Control was chosen and so measure just the
    // three calls that follow.
    ScriptedPage::Scores() = {{"Slide", 100}};
    const int calls = m_frame->captionCalls;
    const int seen = Page("Slide")->notifications;
    Notify(3001);
    manager->SetDescription("Title", "Text");
    // Slide may count one notification in all, the one for 3001. A null hint passed on to the
    // pages would make it two.
    manager->OnNotify(nullptr);
    EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName("Control"));
    EXPECT_EQ(m_frame->captionCalls, calls);
    EXPECT_EQ(Page("Slide")->notifications, seen + 1) << "every page sees every hint";
    // The description set above must not have added rows to the empty page.
    EXPECT_EQ(manager->GetPage("None")->GetRoot()->GetChildCount(), 0u);
}

TEST_F(PropGridTest, EditsCommittedDuringANotificationReachTheHistoryInOrderOnTheNextIdle)
{
    CKXPropGridManager* manager = OpenPanel();
    CKXControl* note = AddNote("Start");
    // The target has to be set before the page is chosen, since the rows looked up below are those
    // of this control.
    ScriptedPage::Target() = note;
    ScriptedPage::Scores() = {{"Control", 200}};
    Notify(ScriptedPage::kChooseCode);
    wxPropertyGrid* grid = manager->GetGrid();
    wxPGProperty* name = manager->GetPage("Control")->GetPropertyByName("name");
    ASSERT_NE(name, nullptr);

    // Typing into the cell, then a canvas click whose notification arrives first.
    auto typeAndNotify = [&](const wxString& text) {
        // Selecting with focus opens the cell editor, which the next line needs. A failing ASSERT
        // here leaves only the lambda, not the test.
        ASSERT_TRUE(grid->SelectProperty(name, true));
        auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        ASSERT_NE(editor, nullptr);
        // SetValue, unlike ChangeValue, sends a text event, so the grid takes the cell as modified
        // just as if it had been typed into.
        editor->SetValue(text);
        Notify(3020);
        // The notification closes the cell. That commits the typed text, and the resulting command
        // is made while the document is still notifying.
        EXPECT_EQ(grid->GetSelection(), nullptr);
    };
    typeAndNotify("First");
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u) << "not while the document notifies";
    EXPECT_EQ(note->GetName(), "Start");
    // A second edit before any idle shows that waiting commands queue up: a single slot would have
    // lost "First".
    typeAndNotify("Second");
    EXPECT_EQ(manager->GetPendingCommandCount(), 2u);

    // Idle time is when the queue is emptied. The name goes from Start to First to Second, so one
    // undo has to land on First; run the other way round, the name would already have ended as
    // First.
    manager->ProcessIdle();
    ASSERT_EQ(m_history.history.GetCommands().GetCount(), 2u);
    EXPECT_EQ(note->GetName(), "Second");
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(note->GetName(), "First") << "the first edit ran first";
    EXPECT_EQ(manager->GetPendingCommandCount(), 0u);

    // Outside a notification an edit goes straight in; an empty command never does.
    ASSERT_TRUE(grid->ChangePropertyValue(name, wxString("Direct")));
    EXPECT_EQ(note->GetName(), "Direct");
    // Two ways in are tried with a command that holds no actions: the direct one through a page
    // and the waiting one through the manager. Neither may leave an entry that undoes nothing.
    manager->GetPropertyPage("None")->SubmitCommand(std::make_unique<KXCommand>(&m_history, true, "Empty", nullptr));
    manager->SetPendingCommand(std::make_unique<KXCommand>(&m_history, true, "Empty", nullptr));
    manager->ProcessIdle();
    // After the undo the history held First plus the undone Second. Storing Direct discards what
    // could be redone, which gives First and Direct, again 2.
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 2u) << "Direct replaced the undone edit";
}

TEST_F(PropGridTest, AWaitingChangeAlreadyMadeIsTakenBackWhenItsDocumentGoes)
{
    CKXPropGridManager* manager = OpenPanel();
    CKXControl* note = AddNote("Moved");
    // The control already has its new rectangle before a command exists, as after a live drag. The
    // command built below carries the old rectangle, 1, 2, 3, 4.
    note->SetRect(wxRect(50, 60, 70, 80)); // moved live from 1, 2, 3, 4
    auto command = std::make_unique<KXCommand>(&m_history, true, "Move", nullptr);
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
    action->AddControlParam(note, false);
    for (long v : {1, 2, 3, 4})
        action->AddLongParam(v);
    command->AddAction(std::move(action));
    manager->SetPendingCommand(std::move(command));

    // Detaching the manager is how it learns that the document goes. It cannot just forget the
    // waiting command: the move would stay in the model with no undo entry for it. So the old
    // rectangle has to come back and the history has to stay empty.
    m_history.RemoveObserver(manager);
    EXPECT_EQ(manager->GetPendingCommandCount(), 0u);
    EXPECT_EQ(note->GetRect(), wxRect(1, 2, 3, 4));
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u);
}

TEST_F(PropGridTest, TheDescriptionBoxHeightReturnsWithTheNextPanel)
{
    CKXPropGridManager* manager = OpenPanel();
    EXPECT_EQ(manager->GetDescBoxHeight(), 60) << "a fresh installation";
    // Only the manager is told here. The settings are read after the panel has closed, and the
    // second panel must take its height from them.
    manager->SetDescBoxHeight(120, true);
    ClosePanel();
    // The fallback of 0 differs from both 60 and 120, so a key that was never written cannot pass.
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetLong(CKXPropGridPanel::kDescBoxHeightKey, 0), 120);
    manager = OpenPanel();
    EXPECT_EQ(manager->GetDescBoxHeight(), 120);
}

TEST_F(PropGridTest, APanelOutsideAProjectWindowWorksWithoutDocument)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain");
    auto* panel = new CKXPropGridPanel(frame);
    CKXPropGridManager* manager = panel->GetManager();
    EXPECT_EQ(manager->GetFrame(), nullptr);
    EXPECT_EQ(manager->GetDocument(), nullptr);
    ScriptedPage::Scores() = {{"Slide", 100}};
    // There is no document to send the hint, so it is built by hand and given to the manager
    // directly.
    CKXUpdateViewInfo hint(ScriptedPage::kChooseCode, nullptr, nullptr, false);
    manager->OnNotify(&hint);
    EXPECT_EQ(manager->GetSelectedPage(), manager->GetPageByName("Slide"));
    // Choosing a page normally sets a caption; a frame that is no project window must keep its own
    // title.
    EXPECT_EQ(frame->GetTitle(), "Plain");
    frame->Destroy();
    // Destroy only schedules a top-level window for deletion, and the idle pass carries it out
    // before the next test starts.
    wxTheApp->ProcessIdle();
}

// The manager's grid asks the theme for its font and colours once, and again once the theme
// changes while the panel is open: it answers what the toolkit's own look-up says.
TEST_F(PropGridTest, TheGridsDefaultLookFollowsAThemeChangedWhileThePanelIsOpen)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme", wxDefaultPosition, wxSize(400, 300));
    wxPropertyGrid* grid = (new CKXPropGridPanel(frame))->GetManager()->GetGrid();
    frame->Show();
    const auto same = [&](const char* when) {
        // The first call is virtual and reaches the grid's own answer. The second names the base
        // class, which bypasses the override and gives the toolkit's fresh look-up to compare
        // with.
        const wxVisualAttributes ours = grid->GetDefaultAttributes(),
                                 theirs = grid->wxPropertyGrid::GetDefaultAttributes();
        EXPECT_EQ(ours.colFg, theirs.colFg) << when;
        EXPECT_EQ(ours.colBg, theirs.colBg) << when;
        EXPECT_EQ(ours.font, theirs.font) << when;
        return ours.colFg;
    };
    const wxColour before = same("first asked");
    gchar* theme = nullptr;
    // g_object_get hands out a copy of the string, which stays valid while the theme is changed
    // and has to be released with g_free.
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &theme, nullptr);
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "HighContrastInverse", nullptr);
    // No event loop runs between setting the theme and asking again, so a remembered look must be
    // renewed by then. The check needs a starting theme whose text colour differs from this one's.
    EXPECT_NE(same("after the theme changed"), before) << "the new theme has another text colour";
    // The setting belongs to the whole process, so it is put back for the tests that follow as
    // well as for the last comparison.
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", theme, nullptr);
    g_free(theme);
    EXPECT_EQ(same("after the theme came back"), before);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(PropGridPageTest, FontFacesAreSortedWithoutVerticalFaces)
{
    // The count must equal the length of the array, as the constructor reads that many strings. Of
    // the four names the one with the leading @, the mark of a vertical face, is dropped, which
    // leaves three.
    const wxArrayString names = CKXPropertyGridPage::FilterFontFaceNames(
        wxArrayString(4, std::array<wxString, 4>{"Sans", "@MS Gothic", "Arial", "serif"}.data()));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Arial");
    EXPECT_EQ(names[1], "Sans");
    EXPECT_EQ(names[2], "serif");
    CKXPropertyGridPage page;
    const wxArrayString& shared = CKXPropertyGridPage::GetFontFaceNames();
    EXPECT_FALSE(shared.empty()) << "fontconfig knows some faces";
    for (const wxString& face : shared)
        EXPECT_FALSE(face.StartsWith("@")) << face;
    EXPECT_EQ(page.GetScore(), 0);
    EXPECT_EQ(page.GetTitle(), "Properties");
}

TEST(PropGridPageTest, PendingRefreshesRunBroadestFirstEachCoveringTheNarrowerOnes)
{
    using P = RefreshProbePage;
    struct Case
    {
        const char* what;
        unsigned marked;
        unsigned markedBySelection;
        const char* ran;
    };
    // The row "ST" fixes an order inside the run: pending marks have to be cleared before a
    // refresh starts. Cleared afterwards, the timing mark made by the selection refresh would be
    // lost and the result would be "S".
    const Case cases[] = {
        {"nothing marked", 0, 0, ""},
        {"geometry before timing, neither covering the other", P::kTiming | P::kGeometry, 0, "GT"},
        {"values cover geometry and timing", P::kValues | P::kGeometry | P::kTiming, 0, "V"},
        {"a new selection covers everything", P::kSelection | P::kValues | P::kGeometry | P::kTiming, 0, "S"},
        {"a refresh marked while one runs still runs", P::kSelection, P::kTiming, "ST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefreshProbePage page;
        page.Mark(c.marked);
        page.markedBySelection = c.markedBySelection;
        page.Run();
        EXPECT_EQ(page.ran, c.ran);
        // Nothing was marked since the first run, so the record must not grow. For "ST" this also
        // shows that the inner mark was used up.
        page.Run();
        EXPECT_EQ(page.ran, c.ran) << "a refresh runs once per marking";
    }
    RefreshProbePage dropped;
    dropped.Mark(P::kSelection | P::kTiming);
    dropped.Drop();
    dropped.Run();
    EXPECT_EQ(dropped.ran, "");
}

namespace {

// Rows that need a wide label column and a wide value column (a long choice).
class WideRowsPage : public CKXPropertyGridPage
{
public:
    // Shared with the test, which measures this same text to know how wide the value column must
    // be.
    static constexpr const char* kLongChoice = "Rounded rectangle with a long name";
    void Populate() override
    {
        // The parent has a child row and "<composed>" as its value, so the longest label belongs
        // to a row that also has an expander.
        wxPGProperty* parent = Append(new wxStringProperty("A rather long label of a row", "position", "<composed>"));
        AppendIn(parent, new wxIntProperty("Sub", "sub"));
        wxPGChoices choices;
        choices.Add(kLongChoice);
        choices.Add("Oval");
        Append(new wxEnumProperty("Shape", "shape", choices));
    }
    int GetScore() override { return 100; }
};

// The name is ignored, so whichever page the test selects has these wide rows.
CKXPropertyGridPage* MakeWideRowsPage(const wxString&)
{
    return new WideRowsPage;
}

} // namespace

// Through a docking layout's resizes, soon or long after the grid was made, the label column
// shows every label whole and the rest goes to the values, so a panel of the fitting width
// shows the longest choice whole.
TEST_F(PropGridTest, TheFittingWidthShowsLabelsAndChoicesWholeAfterAnyResizes)
{
    // Must come before the panels are built, since their pages are made with it.
    CKXPropGridManager::SetPageMaker(&MakeWideRowsPage);
    std::vector<int> labelColumns;
    for (const int delayMs : {0, 400}) {
        SCOPED_TRACE(delayMs);
        // The fixture's own members are filled by hand, because this test needs its own size and
        // sizer, and ClosePanel can still take the panel down.
        m_frame = new kxtest::PropGridHostFrame(&m_history);
        m_panel = new CKXPropGridPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(320, 300), wxTAB_TRAVERSAL);
        CKXPropGridManager* manager = m_panel->GetManager();
        // Sleeping handles no events, so the grid grows older without having been laid out.
        if (delayMs)
            wxMilliSleep(delayMs);
        // Taken before the frame is shown or resized, so the width has to follow from the rows and
        // not from the current size.
        const int fitting = manager->GetFittingWidth();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        manager->SelectPage("Control");
        // The panel is squeezed, then stretched, and ends at the fitting width, where the columns
        // are checked. Column widths left over from 200 or 700 would fail there.
        for (const int w : {320, 200, 700, fitting}) {
            m_frame->SetClientSize(w, 500);
            kxtest::YieldFor(delayMs);
        }
        wxPropertyGrid* grid = manager->GetGrid();
        wxClientDC dc(grid);
        dc.SetFont(grid->GetFont());
        // The choice needs its text plus one row height beside it; the label below is measured as
        // bare text.
        const int need = dc.GetTextExtent(WideRowsPage::kLongChoice).x + grid->GetRowHeight();
        const int labelNeed = dc.GetTextExtent("A rather long label of a row").x;
        wxPropertyGridPageState* state = grid->GetState();
        // Resizes arrive as events, so the condition is polled until it holds. The panel width is
        // part of it, as the columns mean little before the last resize has come through.
        const auto fits = [&] {
            return m_panel->GetSize().x == fitting && state->GetColumnWidth(0) >= labelNeed &&
                   state->GetColumnWidth(1) >= need;
        };
        EXPECT_TRUE(kxtest::YieldUntil(fits, 10000))
            << "panel " << m_panel->GetSize().x << " of " << fitting << ", labels " << state->GetColumnWidth(0)
            << " of " << labelNeed << ", values " << state->GetColumnWidth(1) << " of " << need;
        const int label = state->GetColumnWidth(0);
        labelColumns.push_back(label);
        ClosePanel();
    }
    // The entries come from the delays 0 and 400: the age of the grid must not change the label
    // column.
    EXPECT_EQ(labelColumns.front(), labelColumns.back());
}
