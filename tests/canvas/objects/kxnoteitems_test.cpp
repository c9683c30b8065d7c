// The note, form-control and feedback items over a real project: text formatting from the
// toolbar, the feedback box's tied proportion, the check state of radio buttons, and the
// insertion of feedback messages, each as the one undo step the user expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/editing/kxeditorhtml.h"
#include "canvas/objects/kxfeedbacksceneitem.h"
#include "canvas/objects/kxformctrlsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "tests/canvas/canvastestutil.h"

namespace {

// Runs canvas items through the same entry points the application uses: mouse events, toolbar
// commands and update events go straight to the scene graph in m_graph, and results are read back
// from the model object and the history in m_doc. In most tests objects are added first, Show()
// then gives them items, and a click makes one active before a command is sent. NoteItems supplies
// the click and weight helpers, and the radio button and feedback message fixtures build on it.
// The geometry and editor HTML tests need no project and use plain TEST. The environment is
// registered during static initialisation, before any test runs, and GoogleTest owns it from then
// on.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

class NoteItems : public canvastest::SceneGraphFixture
{
protected:
    // SetActiveTarget hands back the previous log target, which then belongs to the caller, hence
    // the delete. The swap comes before the base set-up so that messages logged while the project
    // is being made go to stderr too.
    void SetUp() override
    {
        // Messages go to the test's output, never to a message box nobody closes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        SceneGraphFixture::SetUp();
    }
    // A click selects the object and makes its item the active one.
    void Click(const wxPoint& p)
    {
        // Both handlers are called directly instead of posting events, so the selection is already
        // in place when Click returns and tests can check the active object on the next line.
        wxMouseEvent down = canvastest::SceneMouse(wxEVT_LEFT_DOWN, p, true);
        m_graph->OnLeftDown(down);
        wxMouseEvent up = canvastest::SceneMouse(wxEVT_LEFT_UP, p, false);
        m_graph->OnLeftUp(up);
    }
    // Reads only the object's own style. The result is -1 both when there is no own text style and
    // when that style sets no weight, so a weight that comes from the base style is never mistaken
    // for one set on the object.
    static int StoredWeight(const CKXControl* object)
    {
        const CKXTextStyle* text = object->GetStyle().GetOwn().GetText();
        return text && text->HasFontWeight() ? kxFontWeightToStored(text->GetFontWeight()) : -1;
    }
};

TEST_F(NoteItems, SceneGraphMakesTheItemOfEachKind)
{
    // Add takes the object over with the unique_ptr and gives back a plain pointer for later
    // checks. The item is looked up only after Show().
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(10, 10, 100, 60));
    CKXControlFeedback* feedback = Add(std::make_unique<CKXControlFeedback>(&m_project), wxRect(10, 100, 254, 36));
    Show();
    EXPECT_NE(dynamic_cast<CKXNoteSceneItem*>(m_graph->FindObjectItem(note)), nullptr);
    auto* item = dynamic_cast<CKXControlFeebackSceneItem*>(m_graph->FindObjectItem(feedback));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetToolbarMode(), 16);
}

// The note starts out light, which is neither of the two toggled weights. That separates "anything
// but bold becomes bold" from a plain swap, and gives the last undo a value of its own to return
// to.
TEST_F(NoteItems, BoldTogglesBetweenBoldAndNormalInOneTextStyleStep)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    auto light = std::make_unique<CKXTextStyle>();
    light->SetFontWeight(kxFontWeightFromStored(kxSTORED_WEIGHT_LIGHT));
    note->GetStyle().GetOwn().SetText(std::move(light));
    Show();
    Click(wxPoint(150, 150));
    ASSERT_EQ(m_graph->GetActiveObject(), note);
    // The history is emptied after the click, so the count of 3 further down covers the three bold
    // commands alone.
    m_doc.history.ClearCommands();

    // Any weight other than bold becomes bold first.
    SendCommand(kxID_FORMAT_BOLD);
    EXPECT_EQ(StoredWeight(note), kxSTORED_WEIGHT_BOLD);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_TEXT_STYLE});
    SendCommand(kxID_FORMAT_BOLD);
    EXPECT_EQ(StoredWeight(note), kxSTORED_WEIGHT_NORMAL);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_TEXT_STYLE});
    SendCommand(kxID_FORMAT_BOLD);
    EXPECT_EQ(StoredWeight(note), kxSTORED_WEIGHT_BOLD);
    EXPECT_EQ(m_doc.history.GetCommands().GetCount(), 3u);

    // The weights went light, bold, normal, bold. One undo gives normal, the second bold again and
    // the third the original light, so each command must have stored the weight it replaced.
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(StoredWeight(note), kxSTORED_WEIGHT_NORMAL);
    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(StoredWeight(note), kxSTORED_WEIGHT_LIGHT);
}

// There is no click here, so no item is active. The command must then submit nothing and must not
// leave an empty own text style behind on the note.
TEST_F(NoteItems, FormatCommandsNeedTheSelectedItem)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    Show();
    SendCommand(kxID_FORMAT_BOLD);
    EXPECT_EQ(m_doc.submitted, 0);
    EXPECT_EQ(note->GetStyle().GetOwn().GetText(), nullptr);
}

TEST_F(NoteItems, TextColourSetsAndClearsTheColourAndTheSharedLastColour)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    Show();
    Click(wxPoint(150, 150));
    // As the colour drop-down reports a choice.
    wxCommandEvent red(wxEVT_CHOICE, kxID_FORMAT_TEXT_COLOR);
    // The number is packed with red in the high byte: 0xff0000 must arrive as wxColour(255, 0, 0).
    // wxColour's own packed form has red in the low byte, so handing the number over unconverted
    // would give blue.
    red.SetExtraLong(0xff0000);
    red.Skip();
    m_graph->OnCommand(red);
    ASSERT_NE(note->GetStyle().GetOwn().GetText(), nullptr);
    EXPECT_EQ(note->GetStyle().GetOwn().GetText()->GetTextColour(), wxColour(255, 0, 0));
    EXPECT_EQ(kxGetLastTextColour(), 0xff0000);
    wxCommandEvent none(wxEVT_CHOICE, kxID_FORMAT_TEXT_COLOR);
    // -1 stands for "no colour". It removes the colour from the own text style but leaves the
    // style object in place, which the check below relies on when it dereferences GetText()
    // without a null test.
    none.SetExtraLong(-1);
    none.Skip();
    m_graph->OnCommand(none);
    EXPECT_FALSE(note->GetStyle().GetOwn().GetText()->HasTextColour());
    EXPECT_EQ(kxGetLastTextColour(), -1);
}

// The main window's "Text Color" tool shows the colour its button gives as a bar under its
// picture, as the canvas's active note reports it.
TEST_F(NoteItems, TheTextColourToolShowsTheLastColourAsABar)
{
    Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    Show();
    Click(wxPoint(150, 150));
    wxFrame frame(nullptr, wxID_ANY, "toolbar");
    // The frame is the toolbar's parent and destroys it when it goes out of scope, so the toolbar
    // is created with new and never deleted here.
    auto* bar = new wxAuiToolBar(&frame, wxID_ANY);
    bar->AddTool(kxID_FORMAT_TEXT_COLOR, "Text Color", wxBitmap(16, 16));
    bar->Realize();
    auto choose = [&](long colour) {
        wxCommandEvent choice(wxEVT_CHOICE, kxID_FORMAT_TEXT_COLOR);
        choice.SetExtraLong(colour);
        choice.Skip();
        m_graph->OnCommand(choice);
        wxUpdateUIEvent update(kxID_FORMAT_TEXT_COLOR);
        // This toolbar is local to the test and the graph has no other link to it, so the event
        // object is the only way OnUpdateUI can reach the tool and change its picture.
        update.SetEventObject(bar);
        m_graph->OnUpdateUI(update);
        const wxImage picture = bar->FindTool(kxID_FORMAT_TEXT_COLOR)->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage();
        // The picture is 16 x 16, so (8, 15) is the middle of its bottom row, where the bar has to
        // be.
        return wxColour(picture.GetRed(8, 15), picture.GetGreen(8, 15), picture.GetBlue(8, 15));
    };
    EXPECT_EQ(choose(0x00ff00), wxColour(0, 255, 0));
    EXPECT_NE(choose(-1), wxColour(0, 255, 0)) << "no colour, no bar";
}

// "Show Text Margins" outlines the text's box of a selected note; without it only the
// selection frame is drawn.
TEST_F(NoteItems, TheTextMarginsAreOutlinedWhileTheirFlagIsSet)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    Show();
    // The note is selected before either rendering, so the selection frame is in both pictures and
    // cancels out. What differs is what the flag adds.
    Select({note});
    auto render = [&] {
        CKXGraphicsBitmap bitmap(wxColour(255, 255, 255), 500, 400);
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        m_graph->Draw(gc.get(), wxRect(0, 0, 500, 400));
        // The context is ended before the bitmap is read, so that everything drawn has reached it.
        // Left to the unique_ptr, that would happen only after the image had been made.
        gc.reset();
        return bitmap.ConvertToImage();
    };
    const wxImage plain = render();
    // The bit is added to the flags already set, so no other property of the note changes between
    // the two pictures.
    note->SetFlags(note->GetFlags() | 0x40000000);
    const wxImage outlined = render();
    // A pixel counts once if its red or its blue value differs. The limit of 100 asks for lines
    // and not a few stray pixels, without fixing where the outline runs.
    int changed = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x)
            if (plain.GetRed(x, y) != outlined.GetRed(x, y) || plain.GetBlue(x, y) != outlined.GetBlue(x, y))
                ++changed;
    EXPECT_GT(changed, 100);
}

// A note on the project slide, seen over an ordinary slide, runs to the end of the project.
TEST_F(NoteItems, AProjectSlideNoteOffersToShowToTheEndOfTheProject)
{
    // This note goes onto the project slide by hand. Its pointer is taken before release(), which
    // leaves the unique_ptr empty, and the slide takes the object over.
    auto shared = std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project);
    shared->SetRect(wxRect(10, 10, 100, 50));
    CKXNote* note = shared.get();
    ASSERT_GE(m_project.GetProjectSlide()->AddTopLevelControl(shared.release(), -1), 0);
    CKXNote* own = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(200, 10, 100, 50));
    Show();
    auto label = [&](CKXControl* object) {
        wxMenu menu;
        m_graph->FindObjectItem(object)->BuildContextMenu(&menu);
        // A missing entry gives an empty label, so the test fails with a readable comparison and
        // does not dereference a null pointer.
        const wxMenuItem* entry = menu.FindItem(kxID_SHOW_TO_END);
        return entry ? entry->GetItemLabelText() : wxString();
    };
    EXPECT_EQ(label(note), "Show to the End of Project");
    EXPECT_EQ(label(own), "Show to the End of Slide");
}

// The tip names the object as its author did, an unnamed one with its size alone.
TEST_F(NoteItems, TheToolTipIsTheNameAndTheSize)
{
    CKXNote* named = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(10, 10, 120, 40));
    named->SetName("Callout 1");
    CKXNote* unnamed = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(200, 10, 30, 20));
    unnamed->SetName(wxString());
    Show();
    // The tip holds the size as width x height and leaves the position out. With an empty name the
    // colon and the space stay, which gives ": 30x20".
    EXPECT_EQ(m_graph->FindObjectItem(named)->GetToolTip(), "Callout 1: 120x40");
    EXPECT_EQ(m_graph->FindObjectItem(unnamed)->GetToolTip(), ": 30x20");
}

TEST_F(NoteItems, ChangingTheShapeKeepsSharedAdjustValuesAndUndoes)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    note->SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
    note->SetAdjustValue(0, 250);
    // Taken after value 0 was set to 250, so the undo has to bring back the whole list, including
    // any values the new shape does not share.
    const std::vector<int> before = note->GetAdjustValues();
    Show();
    Click(wxPoint(150, 150));
    // Shape commands are a run of ids in which the shape's enum value is the offset from the
    // first. Both parts are cast to int because they belong to different enums.
    SendCommand(int(kxID_SHAPE_FIRST) + int(kxSHAPE_RECTANGLE_CALLOUT));
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_RECTANGLE_CALLOUT);
    EXPECT_EQ(note->GetAdjustValues().at(0), 250);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_SHAPE});
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_ROUNDED_CALLOUT);
    EXPECT_EQ(note->GetAdjustValues(), before);
}

TEST_F(NoteItems, DraggingAnAdjustHandleIsOneStepAndAReturnToTheStartRecordsNothing)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    note->SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
    const std::vector<int> before = note->GetAdjustValues();
    Show();
    Click(wxPoint(200, 150));
    m_doc.history.ClearCommands();
    // Handle 0 is the tip of the callout's tail. The point is kept for the second drag as well,
    // which works because the undo in between puts the handle back exactly there.
    const wxPoint tip = note->GetHandlePoint(0);

    Drag(tip, tip + wxPoint(30, 20));
    EXPECT_EQ(note->GetHandlePoint(0), tip + wxPoint(30, 20));
    // The body must not move: a drag that had caught the note instead of its handle would shift
    // this rectangle by (30, 20).
    EXPECT_EQ(note->GetRect(), wxRect(100, 100, 200, 100));
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_ADJUST_VALUES});
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetAdjustValues(), before);

    m_doc.history.ClearCommands();
    // Press and release at the same point. The values end as they began, so no command may reach
    // the history, or the user would meet an undo step that changes nothing.
    Drag(tip, tip);
    EXPECT_EQ(note->GetAdjustValues(), before);
    EXPECT_EQ(m_doc.history.GetCommands().GetCount(), 0u);
}

// Adjust values place the tip relative to the body. For the tip to stay put while the body moves
// by (40, 20), the values have to change together with the rectangle.
TEST_F(NoteItems, AltDraggingACalloutMovesItsBodyWhileTheTipStays)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    note->SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
    const std::vector<int> before = note->GetAdjustValues();
    Show();
    Click(wxPoint(200, 150));
    m_doc.history.ClearCommands();
    const wxPoint tip = note->GetHandlePoint(0);

    Drag(wxPoint(200, 150), wxPoint(240, 170), true);
    EXPECT_EQ(note->GetRect(), wxRect(140, 120, 200, 100));
    EXPECT_EQ(note->GetHandlePoint(0), tip);
    // Both changes are actions of one command, the rectangle first. A single undo therefore
    // restores the body and the tail together.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_RECT, kxCTRL_CMD_ADJUST_VALUES}));
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetRect(), wxRect(100, 100, 200, 100));
    EXPECT_EQ(note->GetAdjustValues(), before);

    // Without Alt the tail moves with the body.
    Drag(wxPoint(200, 150), wxPoint(240, 170));
    EXPECT_EQ(note->GetHandlePoint(0), tip + wxPoint(40, 20));
}

TEST_F(NoteItems, CreateNewBaseStyleMovesTheOwnPartsIntoANewStyleInOneStep)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 200, 100));
    note->SetName("Box");
    // The fill is set on the note itself, so there is an own part for the command to move.
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xff112233u));
    CKXBaseStyle* oldBase = note->GetStyle().GetBaseStyle();
    Show();
    Click(wxPoint(150, 150));
    m_doc.history.ClearCommands();
    SendCommand(kxID_NEW_BASE_STYLE);
    ASSERT_EQ(m_doc.history.GetCommands().GetCount(), 1u);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Add new style");
    CKXBaseStyle* made = note->GetStyle().GetBaseStyle();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, oldBase);
    // The new style is named after the object: "Box" gives "Box style".
    EXPECT_EQ(made->GetName(), "Box style");
    const auto* fill = dynamic_cast<const CKXFillSolidStyle*>(made->GetData().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetColour(), 0xff112233u);
    // The fill is moved and not copied: once the new base style holds it, the note's own style has
    // none. Undo has to reverse both halves, the base style pointer and the own fill.
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), nullptr);

    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), oldBase);
    ASSERT_NE(note->GetStyle().GetOwn().GetFill(), nullptr);
}

// The feedback box's height for a width and the width for a height.
TEST(FeedbackGeometry, WidthAndHeightAreTied)
{
    // Width 200 and height 29 lead to each other, and one more unit of height takes the width to
    // 213. A size of 0 still gives 1, so the box never collapses to nothing.
    EXPECT_EQ(kxFitCountForSize(200), 29);
    EXPECT_EQ(kxFeedbackStripWidth(29), 200);
    EXPECT_EQ(kxFeedbackStripWidth(30), 213);
    EXPECT_EQ(kxFitCountForSize(0), 1);

    // The width is computed from the height, so the starting box already has the tied proportion
    // and each case shows the effect of its drag alone.
    const wxRect saved(50, 60, kxFeedbackStripWidth(36), 36);
    struct Case
    {
        int hit, dx, dy;
        wxRect expected;
    };
    // Each case gives the part grabbed, the distance dragged and the whole resulting rectangle.
    // Pulling the top edge down by 6 leaves a height of 36 - 6 = 30, hence width 213, and y goes
    // from 60 to 66 so that the bottom stays at 96. Pulled down by 5000, the height stops at 1 and
    // y at 95, which is the same bottom.
    const Case cases[] = {
        // Right edge to width 200: height 29.
        {KXHIT_RIGHT, 200 - saved.width, 0, wxRect(50, 60, 200, 29)},
        // Left edge: the right side stays.
        {KXHIT_LEFT, saved.width - 200, 0, wxRect(50 + saved.width - 200, 60, 200, 29)},
        // Bottom edge to height 30: width 213.
        {KXHIT_BOTTOM, 0, -6, wxRect(50, 60, 213, 30)},
        {KXHIT_TOP, 0, 6, wxRect(50, 66, 213, 30)},
        // Never below 1 x 1.
        {KXHIT_RIGHT, -5000, 0, wxRect(50, 60, 1, 1)},
        {KXHIT_TOP, 0, 5000, wxRect(50, 60 + 35, kxFeedbackStripWidth(1), 1)},
        // Moves keep the size.
        {KXHIT_BODY, 7, -3, wxRect(57, 57, saved.width, 36)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKXControlFeebackSceneItem::DragRect(saved, c.hit, c.dx, c.dy), c.expected) << "hit " << c.hit;
    // Corners keep the top-right anchored when dragging the bottom-left.
    const wxRect corner = CKXControlFeebackSceneItem::DragRect(saved, KXHIT_BOTTOMLEFT, 20, -3);
    // Only the fixed right side and the tied proportion are checked. Which of the two distances
    // decides the size at a corner is left open.
    EXPECT_EQ(corner.GetRight(), saved.GetRight());
    EXPECT_EQ(corner.width, kxFeedbackStripWidth(corner.height));
}

TEST_F(NoteItems, DraggingTheFeedbackRightEdgeKeepsTheProportionInOneStep)
{
    CKXControlFeedback* feedback = Add(std::make_unique<CKXControlFeedback>(&m_project), wxRect(100, 100, 254, 36));
    Show();
    Click(wxPoint(150, 118));
    m_doc.history.ClearCommands();
    // The press lands on the right edge, at 100 + 254 = 354, halfway down the box. Moving 54 to
    // the left makes the width 254 - 54 = 200, and the height follows to 29.
    Drag(wxPoint(354, 118), wxPoint(300, 118));
    EXPECT_EQ(feedback->GetRect(), wxRect(100, 100, 200, 29));
    EXPECT_EQ(m_doc.history.GetCommands().GetCount(), 1u);
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(feedback->GetRect(), wxRect(100, 100, 254, 36));
}

// Puts a multiple choice question on the slide and works on its toggles, all unchecked at the
// start. Tests set the first state with SetChecked, which bypasses the history, so the commands
// counted afterwards come from "Set as Correct" alone.
class RadioButtons : public NoteItems
{
protected:
    void SetUp() override
    {
        NoteItems::SetUp();
        // A failed ASSERT in the base set-up only returns from that function. Without this check
        // the code below would go on with a project or slide that may not exist.
        if (HasFatalFailure())
            return;
        auto question = std::make_unique<CKXQuestionControl>(kxQUESTION_MULTIPLE_CHOICE, false, &m_project);
        m_question = question.get();
        ASSERT_GE(m_slide->AddTopLevelControl(question.release(), -1), 0);
        m_question->CollectToggles(m_toggles);
        // The tests use toggles 0 to 2, and First3 copies three states without checking the size,
        // so fewer than three must stop the test here.
        ASSERT_GE(m_toggles.size(), 3u);
        for (CKXToggleControl* toggle : m_toggles) {
            ASSERT_EQ(toggle->GetToggleType(), 0);
            toggle->SetChecked(false);
        }
        Show();
    }
    void TearDown() override
    {
        // Items the test made itself are taken out of the graph while the graph and the toggles
        // still exist, so before the base class tears them down.
        for (CKXControl* toggle : m_made)
            m_graph->RemoveObjectItem(toggle);
        NoteItems::TearDown();
    }
    // "Set as Correct" as the answer item hands it to its children: left unhandled.
    void SetAsCorrect(CKXToggleControl* toggle)
    {
        CKXSceneItem* item = m_graph->FindObjectItem(toggle);
        // A toggle inside the question may have no item of its own in the graph. One is then made
        // and its toggle noted in m_made, so TearDown removes just the items this helper added.
        if (!item) {
            item = m_graph->CreateObjectItem(toggle);
            m_made.push_back(toggle);
        }
        ASSERT_NE(dynamic_cast<CKXToggleCtrlSceneItem*>(item), nullptr);
        wxCommandEvent event(wxEVT_MENU, kxID_SET_AS_CORRECT);
        // A new wxEvent starts out as not skipped. Setting the mark first means the check at the
        // end fails if the item claims the event by clearing it.
        event.Skip();
        item->OnCommand(event);
        EXPECT_TRUE(event.GetSkipped());
    }
    std::vector<bool> States() const
    {
        std::vector<bool> states;
        for (const CKXToggleControl* toggle : m_toggles)
            states.push_back(toggle->IsChecked());
        return states;
    }
    // Only the first three states are compared, as the question may have more toggles than the
    // tests touch.
    std::vector<bool> First3() const
    {
        const std::vector<bool> states = States();
        return std::vector<bool>(states.begin(), states.begin() + 3);
    }

    CKXQuestionControl* m_question = nullptr;
    std::vector<CKXToggleControl*> m_toggles;
    // Toggles whose items SetAsCorrect created. The toggles themselves belong to the question.
    std::vector<CKXControl*> m_made;
};

TEST_F(RadioButtons, SetAsCorrectChecksOneAndUnchecksTheOtherInOneUndoStep)
{
    m_toggles[0]->SetChecked(true);
    SetAsCorrect(m_toggles[1]);
    EXPECT_TRUE(m_toggles[1]->IsChecked());
    EXPECT_FALSE(m_toggles[0]->IsChecked());
    EXPECT_EQ(m_doc.submitted, 1);
    // One submitted command holds two check actions, one for the button being checked and one for
    // the button losing its check. As separate commands, a single undo would leave the question
    // with no button checked or with two.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_TOGGLE_CHECK, kxCTRL_CMD_TOGGLE_CHECK}));
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_TRUE(m_toggles[0]->IsChecked());
    EXPECT_FALSE(m_toggles[1]->IsChecked());
}

// Two checked radio buttons are a broken choice: the step unchecks the first beside checking
// the new one, and the others are put right outside the history, so undo gives back the first.
TEST_F(RadioButtons, ExtraCheckedRadioButtonsAreUncheckedOutsideTheHistory)
{
    m_toggles[0]->SetChecked(true);
    m_toggles[1]->SetChecked(true);
    SetAsCorrect(m_toggles[2]);
    EXPECT_EQ(First3(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m_doc.history.GetCommands().GetCount(), 1u);
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_TOGGLE_CHECK, kxCTRL_CMD_TOGGLE_CHECK}));
    ASSERT_TRUE(m_doc.history.Undo());
    // The states went from true, true, false to false, false, true. Undo gives true, false, false,
    // because the second button's change was never recorded.
    EXPECT_EQ(First3(), (std::vector<bool>{true, false, false}));
}

// Choosing the button that is already checked must neither uncheck it, as a plain toggle would,
// nor submit a command.
TEST_F(RadioButtons, ACheckedRadioButtonStaysChecked)
{
    m_toggles[0]->SetChecked(true);
    SetAsCorrect(m_toggles[0]);
    EXPECT_TRUE(m_toggles[0]->IsChecked());
    EXPECT_EQ(m_doc.submitted, 0);
}

class FeedbackMessages : public NoteItems
{
protected:
    // Makes sure the box has an event manager, creating one if the constructor did not.
    // HasListener and the tests dereference it without a null check.
    CKXTextInput* AddTextBox()
    {
        auto box = std::make_unique<CKXTextInput>(false, &m_project);
        if (!box->GetEventManager())
            box->SetEventManager(std::make_unique<CKXEventManager>(1, 0));
        return Add(std::move(box), wxRect(100, 100, 150, 30));
    }
    static bool HasListener(const CKXControl* object, int type, const wxString& value)
    {
        // GetListener(n, type) counts only listeners of that type, and null marks the end of them,
        // so the loop needs no count.
        for (int n = 0; const CKXEventListener* listener = object->GetEventManager()->GetListener(n, type); ++n)
            if (listener->GetValue() == value)
                return true;
        return false;
    }
};

TEST_F(FeedbackMessages, InsertingAMessageAddsNoteAndListenerInOneUndoableStep)
{
    CKXTextInput* box = AddTextBox();
    Show();
    // Checked beforehand so that finding the listener later proves the insertion added it.
    ASSERT_FALSE(HasListener(box, kxEVENT_INCORRECT, "-2"));
    const int listeners = box->GetEventManager()->GetListenerCount();
    const size_t objects = m_slide->GetControls().size();
    ASSERT_TRUE(kxInsertFeedbackMessage(&m_doc, box, kxID_INSERT_INCORRECT_MESSAGE));
    ASSERT_EQ(m_slide->GetControls().size(), objects + 1);
    // The new note is expected at the end of the slide's list, so back() finds it without a
    // search.
    const auto* note = dynamic_cast<CKXNote*>(m_slide->GetControls().back());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetNoteType(), kxNOTE_INCORRECT);
    EXPECT_TRUE(HasListener(box, kxEVENT_INCORRECT, "-2"));
    EXPECT_EQ(box->GetEventManager()->GetListenerCount(), listeners + 1);
    EXPECT_EQ(m_doc.history.GetCommands().GetCount(), 1u);

    // Undo takes the note and the listener away; redo brings both back.
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(m_slide->GetControls().size(), objects);
    EXPECT_EQ(box->GetEventManager()->GetListenerCount(), listeners);
    // Redo has to restore the listener with its value and not just the note, otherwise the message
    // would be on the slide with nothing to show it.
    ASSERT_TRUE(m_doc.history.Redo());
    EXPECT_EQ(m_slide->GetControls().size(), objects + 1);
    EXPECT_TRUE(HasListener(box, kxEVENT_INCORRECT, "-2"));
}

TEST_F(FeedbackMessages, CompleteAndIncompleteMessagesAreDistinct)
{
    CKXTextInput* box = AddTextBox();
    Show();
    ASSERT_TRUE(kxInsertFeedbackMessage(&m_doc, box, kxID_INSERT_COMPLETE_MESSAGE));
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Insert Complete Message");
    const auto* complete = dynamic_cast<CKXNote*>(m_slide->GetControls().back());
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->GetNoteType(), kxNOTE_COMPLETE);
    EXPECT_NE(box->GetEventManager()->GetListener(0, kxEVENT_COMPLETE), nullptr);

    // The first note's pointer stays good during the second insertion: the slide's list holds
    // pointers, so its growth does not move the notes.
    ASSERT_TRUE(kxInsertFeedbackMessage(&m_doc, box, kxID_INSERT_INCOMPLETE_MESSAGE));
    const auto* incomplete = dynamic_cast<CKXNote*>(m_slide->GetControls().back());
    ASSERT_NE(incomplete, nullptr);
    EXPECT_EQ(incomplete->GetNoteType(), kxNOTE_INCOMPLETE);
    // Each in its own row.
    EXPECT_FALSE(complete->GetRect().Intersects(incomplete->GetRect()));
}

TEST_F(FeedbackMessages, NothingWithoutInteractionSettings)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(10, 10, 50, 50));
    Show();
    EXPECT_FALSE(kxInsertFeedbackMessage(&m_doc, note, kxID_INSERT_CORRECT_MESSAGE));
    // False goes together with no submitted command, so a refused insertion leaves no empty step
    // in the history.
    EXPECT_EQ(m_doc.submitted, 0);
}

// The labels of a menu and its submenus, submenu entries after their submenu's label.
std::vector<wxString> NoteMenuLabels(const wxMenu& menu)
{
    std::vector<wxString> out;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        out.push_back(item->GetItemLabelText());
        // Each level of submenu adds two spaces in front of its labels. "  Hint Message" therefore
        // matches only an entry one level down, while "Audio" matches only one at the top level.
        if (const wxMenu* sub = item->GetSubMenu())
            for (const wxString& label : NoteMenuLabels(*sub))
                out.push_back("  " + label);
    }
    return out;
}

TEST_F(FeedbackMessages, InsertMenusFollowTheInteractionMode)
{
    CKXTextInput* box = AddTextBox();
    auto hover = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER, &m_project);
    if (!hover->GetEventManager())
        hover->SetEventManager(std::make_unique<CKXEventManager>(2, 0));
    CKXInputCtrl* area = Add(std::move(hover), wxRect(300, 100, 100, 40));
    Show();
    auto menuOf = [&](CKXControl* object) {
        // The menu dies at the end of the lambda, so the labels are copied out as strings before
        // that.
        wxMenu menu;
        m_graph->FindObjectItem(object)->BuildContextMenu(&menu);
        return NoteMenuLabels(menu);
    };
    auto has = [](const std::vector<wxString>& labels, const wxString& label) {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    };
    box->GetEventManager()->SetMode(1);
    std::vector<wxString> labels = menuOf(box);
    EXPECT_TRUE(has(labels, "Event Properties"));
    EXPECT_TRUE(has(labels, "  Complete Message"));
    EXPECT_TRUE(has(labels, "  Incomplete Message"));
    EXPECT_FALSE(has(labels, "  Correct Message"));
    // The labels are a snapshot of a menu built for the earlier mode, so the menu has to be built
    // again after the mode changes.
    box->GetEventManager()->SetMode(4);
    labels = menuOf(box);
    EXPECT_TRUE(has(labels, "  Hint Message"));
    EXPECT_FALSE(has(labels, "  Timeout Message"));
    EXPECT_FALSE(has(labels, "  Incomplete Message"));

    labels = menuOf(area);
    EXPECT_TRUE(has(labels, "  Hover Message"));
    EXPECT_TRUE(has(labels, "Audio"));
    EXPECT_FALSE(has(labels, "Click Sound"));
}

TEST_F(FeedbackMessages, DoubleClickOnAnInteractiveObjectOpensTheEventEditor)
{
    CKXTextInput* box = AddTextBox();
    Show();
    std::vector<CKXControl*> opened;
    // The opener is replaced by one that records the object, so no editor window opens and the
    // test can see which object was asked for.
    kxSetEventEditorOpener([&](KXCommandDocument*, CKXControl* object) { opened.push_back(object); });
    // A real double click arrives as press, release and double-click event, so the plain click
    // comes first and selects the box.
    Click(wxPoint(150, 115));
    wxMouseEvent twice = canvastest::SceneMouse(wxEVT_LEFT_DCLICK, wxPoint(150, 115), true);
    m_graph->OnLeftDClick(twice);
    // The opener outlives the test and holds a reference to the local list, so it has to be reset
    // before that list goes out of scope.
    kxSetEventEditorOpener(nullptr);
    EXPECT_EQ(opened, std::vector<CKXControl*>{box});
}

// What the in-place editor is given to load, before any browser sees it.
TEST(EditorHtml, ScriptsFramesAndHandlersAreRemoved)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Unwanted elements go together with their content, and an unclosed script takes the rest of
    // the text with it. An unwanted attribute goes alone, so a link keeps its tag and text.
    // Addresses are judged after character references are decoded, blanks dropped and case
    // ignored: "java&#x09;script:" holds a tab and still counts as a script address. What remains
    // is written out anew with double quotes. A complete reference such as "&#39;" is kept, while
    // "&amp T", which lacks its semicolon, has its ampersand escaped and becomes "&amp;amp T".
    const Case cases[] = {
        {"<p>Hello <b>world</b></p>", "<p>Hello <b>world</b></p>"},
        {"<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"},
        {"<SCRIPT type=\"text/javascript\">x()</SCRIPT >ok", "ok"},
        {"<img src=\"a.png\" onerror=\"steal()\" alt=x>", "<img src=\"a.png\" alt=\"x\">"},
        {"<a href=\"javascript:alert(1)\">l</a>", "<a>l</a>"},
        {"<a href=\"java&#x09;script:alert(1)\">l</a>", "<a>l</a>"},
        {"<a href=\" JavaScript&colon;x\">l</a>", "<a>l</a>"},
        {"<a href=\"https://example.org/\">l</a>", "<a href=\"https://example.org/\">l</a>"},
        {"<iframe src=\"https://example.org\"></iframe>t", "t"},
        {"<object data=x><embed src=y></object>t", "t"},
        {"<!-- <script>x</script> -->t", "t"},
        {"<span style=\"color:red\" ONCLICK=x>r</span>", "<span style=\"color:red\">r</span>"},
        {"<div style=\"width:expression(alert(1))\">d</div>", "<div>d</div>"},
        {"a < b", "a &lt; b"},
        {"<br/>", "<br />"},
        {"<p title='a\"b'>q</p>", "<p title=\"a&quot;b\">q</p>"},
        {"<script>never closed", ""},
        {"<a href=\"a?x=1&amp;y=2\" title=\"&#39;q&#x27; &amp T&\">l</a>",
         "<a href=\"a?x=1&amp;y=2\" title=\"&#39;q&#x27; &amp;amp T&amp;\">l</a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxSanitizeEditorHtml(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
    // The document builder must apply the same clean-up to the text it is given. The search covers
    // the whole page, so a bare script tag in the page's own frame would fail it as well.
    const wxString page = kxMakeEditorDocument("<script>x</script>t", "color: #000000");
    EXPECT_NE(page.Find("Content-Security-Policy"), wxNOT_FOUND);
    EXPECT_EQ(page.Find("<script>"), wxNOT_FOUND);
}

} // namespace
