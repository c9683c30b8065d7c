// The slide pane of a project window on real project files: both pages show the project's
// slides, follow commands and write the user's selection back to the project.
#include <algorithm>
#include <string>

#include <wx/aui/auibook.h>

#include "commands/kxslidecmdaction.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "app/kxslidewindow.h"
#include "canvas/slidelists/kxdocslidethumbnailctrl.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

// Each test opens a small project made for it, reaches the slide pane through the document's frame
// and compares the pages with the project's own slides and selection. Changes come from both ends:
// commands go to the document, while row selection, focus and mouse presses go to the pane. The
// effect of user input can arrive later than the input itself, so the tests call Idle() or pump
// events before checking it.
class SlidePane : public kxtest::ProjectWindowTest
{
protected:
    // Gives null both when the document has no frame and when the frame's slide window is of
    // another type, so callers assert on the result before using it.
    CSlideWindow* PaneOf(CKestrixDoc* doc)
    {
        CKXChildFrame* frame = FrameOf(doc);
        return frame ? dynamic_cast<CSlideWindow*>(frame->GetSlideWindow()) : nullptr;
    }
    static std::vector<wxString> Rows(const CKXSlideListView& list)
    {
        std::vector<wxString> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItemText(i));
        return rows;
    }
};

TEST_F(SlidePane, ShowsTheSlidesOnBothPagesAndRenamingRewritesOneRow)
{
    CKestrixDoc* doc = Open(MakeProject("pane.lwproj", "ABCD"));
    ASSERT_NE(doc, nullptr);
    CSlideWindow* pane = PaneOf(doc);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetPageText(0), "Thumbnails");
    EXPECT_EQ(pane->GetPageText(1), "Titles");
    EXPECT_EQ(pane->GetThumbnailList()->GetCount(), 4);
    EXPECT_EQ(pane->GetThumbnailList()->GetId(), 17093);
    CKXSlideListView& titles = *pane->GetTitleList();
    // One slide per letter of "ABCD"; a row is the one-based number, a dot and the name, so the
    // slide at index 2 reads "3.C".
    EXPECT_EQ(Rows(titles), (std::vector<wxString>{"1.A", "2.B", "3.C", "4.D"}));

    CKXSlide* third = doc->GetProject()->GetSlide(2);
    auto command = std::make_unique<KXCommand>(doc, true, "Rename", nullptr);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_NAME, false);
    // The slide goes in first and the new name second; the action tells its parameters apart by
    // position.
    action->AddSlideParam(third, false);
    action->AddParam().InitString("Login form");
    // Ownership moves from action to command to document, so neither local pointer may be used
    // after its move.
    command->AddAction(std::move(action));
    ASSERT_TRUE(doc->SubmitCommand(std::move(command)));
    // Comparing all four rows also shows that the neighbours kept their text and that the number
    // in front of the new name stayed.
    EXPECT_EQ(Rows(titles), (std::vector<wxString>{"1.A", "2.B", "3.Login form", "4.D"}));

    // Undo names it back, through the same row.
    doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(titles.GetItemText(2), "3.C");
}

TEST_F(SlidePane, SelectingRowsSelectsTheSlidesAtTheNextIdleAndTheThumbnailsFollow)
{
    CKestrixDoc* doc = Open(MakeProject("select.lwproj", "ABCDEF"));
    ASSERT_NE(doc, nullptr);
    CSlideWindow* pane = PaneOf(doc);
    ASSERT_NE(pane, nullptr);
    CKXSlideListView& titles = *pane->GetTitleList();
    CKXProject* project = doc->GetProject();

    // The condition is passed as the state, so the loop also deselects: rows 1, 2 and 3 end up
    // selected and rows 0, 4 and 5 cleared, whatever was selected on opening.
    for (int i = 0; i < titles.GetItemCount(); ++i)
        titles.Select(i, i >= 1 && i <= 3);
    // Has to be checked before Idle(), which writes the selection to the project and ends the
    // pending state.
    EXPECT_TRUE(titles.HasPendingSelection());
    Idle();
    EXPECT_FALSE(titles.HasPendingSelection());
    EXPECT_EQ(project->GetSelectedSlideCount(), 3);
    EXPECT_TRUE(project->GetSlide(2)->IsSelected());
    // The test never touches the thumbnails, so their three selections can only follow from the
    // rows.
    EXPECT_EQ(pane->GetThumbnailList()->GetSelections().size(), 3u);
    EXPECT_TRUE(pane->GetThumbnailList()->IsSelected(3));
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo()) << "no undo entry for a selection";

    // A press on the empty space below the last row keeps the selection.
    wxWindow* rows = titles.GetChildren().back();
    // The press must go to the child window holding the rows, not to the list itself. The last
    // shown child is taken; back() is only the starting value.
    for (wxWindow* child : titles.GetChildren())
        if (child->IsShown())
            rows = child;
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(10, rows->GetClientSize().y - 3));
    press.SetEventObject(rows);
    int where = 0;
    // Guards the setup: if the six rows reached down to this point, the press would hit a row and
    // the test would check something else.
    ASSERT_EQ(titles.HitTest(press.GetPosition(), where), wxNOT_FOUND);
    rows->ProcessWindowEvent(press);
    Idle();
    EXPECT_EQ(titles.GetSelectedItemCount(), 3);
    EXPECT_EQ(project->GetSelectedSlideCount(), 3);
}

TEST_F(SlidePane, FocusEnteringThePaneClearsTheCurrentSlidesSelectionOnce)
{
    CKestrixDoc* doc = Open(MakeProject("focus.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    CSlideWindow* pane = PaneOf(doc);
    ASSERT_NE(pane, nullptr);
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    // Without a current slide the second one is selected, so that there is a slide to hold the
    // object.
    if (!slide) {
        slide = doc->GetProject()->GetSlide(1);
        slide->SetSelected(true);
    }
    std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    // Taken before release() empties the smart pointer; afterwards this is the test's only way to
    // reach the object.
    CKXControl* object = note.get();
    ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
    object->SetSelected(true);

    struct Counter : KXDocObserver
    {
        void SetDocument(KXCommandDocument*) override {}
        void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override { codes.push_back(hint.GetCode()); }
        std::vector<int> codes;
    } counter;
    // Registered after the object was selected, so only updates from the focus change onwards are
    // recorded.
    doc->AddObserver(&counter);
    // The focus arrives from the X server through the toolkit's own loop.
    pane->GetThumbnailList()->SetFocus();
    // Waits at least half a second in all, 50 rounds of 10 ms, and stops as soon as the object is
    // deselected. A timeout is reported by the expectation below.
    for (int i = 0; i < 50 && object->IsSelected(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    Idle();
    EXPECT_FALSE(object->IsSelected());
    // The Idle() above gives a repeated clear the chance to arrive, which would make this count 2.
    EXPECT_EQ(std::count(counter.codes.begin(), counter.codes.end(), kxSLIDE_CMD_CLEAR_SELECTION), 1);
    EXPECT_TRUE(pane->IsFocusInside());
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo());

    counter.codes.clear();
    pane->ClearSlideSelection();
    EXPECT_TRUE(counter.codes.empty()) << "nothing selected, no command";
    // The counter is a local variable, so it must be taken off the document before it goes out of
    // scope.
    doc->RemoveObserver(&counter);
}

TEST_F(SlidePane, ClickingTheTitlesTabShowsTheTitlesAndLeavesTheProjectTabAlone)
{
    CKestrixDoc* doc = Open(MakeProject("tabs.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    CSlideWindow* pane = PaneOf(doc);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return pane->IsShownOnScreen() && pane->GetScreenRect().width > 50; }));
    wxAuiTabCtrl* tabs = nullptr;
    for (wxWindow* child : pane->GetChildren())
        if (auto* ctrl = dynamic_cast<wxAuiTabCtrl*>(child))
            tabs = ctrl;
    ASSERT_NE(tabs, nullptr);
    // The panes are laid out again while the window opens: the tab is clicked once it holds
    // its place.
    const auto tabOnScreen = [&] {
        // An empty rectangle means "not ready yet". The page count is tested first, so page 1 is
        // never asked for while it does not exist.
        if (tabs->GetPageCount() != 2 || tabs->GetPage(1).rect.IsEmpty())
            return wxRect();
        return wxRect(tabs->ClientToScreen(tabs->GetPage(1).rect.GetPosition()), tabs->GetPage(1).rect.GetSize());
    };
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect(tabOnScreen, 3), std::chrono::seconds(90)))
        << "tab at " << tabOnScreen().x << "," << tabOnScreen().y << " " << tabOnScreen().width << "x"
        << tabOnScreen().height;
    // Eight pixels in from the tab's corner, so the click lands inside it and not on its border.
    const wxPoint at = tabOnScreen().GetPosition() + wxPoint(8, 8);
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    kxtest::FocusWindow(display.get(), kxtest::FindWindowByTitle(display.get(), m_main->GetTitle().utf8_string()));

    // The toolkit crashed here when the project-window notebook took the pane's page change
    // for one of its own.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    EXPECT_TRUE(kxtest::PumpUntil([&] { return pane->GetSelection() == 1; }));
    EXPECT_TRUE(pane->GetTitleList()->IsShownOnScreen());
    // The pane's page index 1 must not be acted on by the outer notebook: view and main frame
    // still have to point at this document's frame.
    EXPECT_EQ(ViewOf(doc)->GetProjectFrame(), FrameOf(doc));
    EXPECT_EQ(m_main->GetActiveChild(), FrameOf(doc));
}

} // namespace
