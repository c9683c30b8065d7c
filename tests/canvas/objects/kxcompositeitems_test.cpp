// Question and answer items on a real project: the question's tool strip, drilling into
// its parts, the label indent of all answers at once, a choice answer dragged as one box,
// and text formats on an answer's label.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/objects/kxanswersceneitem.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxformctrlsceneitem.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "media/kxmediaplayer.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxtextstyle.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/rendertestutil.h"

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

wxPoint Centre(const wxRect& r)
{
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

class QuizItems : public canvastest::SceneGraphFixture
{
protected:
    void SetUp() override
    {
        SceneGraphFixture::SetUp();
        // New questions measure their text with the HTML renderer program, which these tests
        // do not start: its notice goes to stderr rather than a message box at exit.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override
    {
        CKXQuestionSceneItem::SetIndentPrompts({});
        SceneGraphFixture::TearDown();
    }

    CKXQuestionControl* AddQuestion(int type)
    {
        auto question = std::make_unique<CKXQuestionControl>(type, false, &m_project);
        CKXQuestionControl* raw = question.get();
        EXPECT_GE(m_slide->AddTopLevelControl(question.release(), -1), 0);
        return raw;
    }
    CKXQuestionSceneItem* QuestionItem(CKXControl* question)
    {
        return dynamic_cast<CKXQuestionSceneItem*>(m_graph->FindObjectItem(question));
    }
    std::vector<CKXAnswerControl*> Answers(CKXQuestionControl* question)
    {
        std::vector<CKXAnswerControl*> answers;
        for (CKXControl* child : *question->GetChildren())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                answers.push_back(answer);
        return answers;
    }
};

TEST_F(QuizItems, QuestionTypesShowTheirToolButtonsInAStripBesideTheQuestion)
{
    struct Case
    {
        int type;
        int buttons;
    };
    for (const Case c : {Case{kxQUESTION_MULTIPLE_CHOICE, 6}, Case{kxQUESTION_MULTIPLE_RESPONSE, 6},
                         Case{kxQUESTION_TRUE_FALSE, 6}, Case{kxQUESTION_FILL_IN_BLANK, 5},
                         Case{kxQUESTION_ESSAY, 5}, Case{kxQUESTION_SEQUENCE, 5}}) {
        SCOPED_TRACE(c.type);
        CKXQuestionControl* question = AddQuestion(c.type);
        Show();
        CKXQuestionSceneItem* item = QuestionItem(question);
        ASSERT_NE(item, nullptr);
        ASSERT_GT(item->GetItemCount(), 0) << "the parts have items of their own";
        EXPECT_FALSE(item->IsToolStripShown());
        const wxRect unselected = wxRect(item->GetBox()).Inflate(5);
        EXPECT_TRUE(item->GetUpdateRect().Contains(
            wxRect(unselected.GetRight() + 4, unselected.y, 28, std::max(unselected.height, 32 * c.buttons - 4))))
            << "the strip's column is repainted whether it shows or not";
        item->SetSelected(true);
        m_graph->CommitPendingActions();
        ASSERT_TRUE(item->IsToolStripShown());
        EXPECT_EQ(item->GetToolButtonCount(), c.buttons);
        EXPECT_EQ(item->GetToolbarMode(), 512);

        const wxRect b = wxRect(item->GetBox()).Inflate(5);
        const wxRect first = item->GetToolButtonRect(0);
        const wxRect last = item->GetToolButtonRect(c.buttons - 1);
        EXPECT_EQ(first, wxRect(b.GetRight() + 4, b.y, 28, 28));
        EXPECT_EQ(last.GetBottom() + 1 - first.y, 32 * c.buttons - 4) << "188 pixels for six, 156 for five";
        const wxRect update = item->GetUpdateRect();
        EXPECT_TRUE(update.Contains(wxRect(first.x, b.y, 28, std::max(b.height, 32 * c.buttons - 4))));

        // The move button drags the question; the others answer with their own ids.
        EXPECT_EQ(item->HitTest(Centre(first), KXSCENE_PASS_SELECTION), KXHIT_BODY);
        for (int k = 1; k < c.buttons; ++k)
            EXPECT_EQ(item->HitTest(Centre(item->GetToolButtonRect(k)), KXSCENE_PASS_SELECTION), 101 + k);
        EXPECT_EQ(item->HitTest(Centre(item->GetToolButtonRect(c.buttons)), KXSCENE_PASS_SELECTION), KXHIT_NONE);
        EXPECT_EQ(item->GetCursor(102), wxCURSOR_HAND);

        // With a second object selected there is no strip and no button hit.
        CKXControl* other = AddShape(wxRect(600, 400, 20, 20));
        m_graph->SetSlide(m_slide);
        item = QuestionItem(question);
        item->SetSelected(true);
        m_graph->FindObjectItem(other)->SetSelected(true);
        m_graph->CommitPendingActions();
        EXPECT_FALSE(item->IsToolStripShown());
        EXPECT_NE(item->HitTest(Centre(item->GetToolButtonRect(2)), KXSCENE_PASS_SELECTION), 103);

        m_graph->SetSlide(nullptr);
        m_slide->DeleteAllControls();
    }
}

TEST_F(QuizItems, StripButtonsAreDrawnAsBlueFramedWhiteSquaresAndHiddenQuestionsDrawNothing)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    CKXQuestionSceneItem* item = QuestionItem(question);
    item->SetSelected(true);
    m_graph->CommitPendingActions();
    const wxRect button = item->GetToolButtonRect(1);
    const wxRect all(0, 0, button.GetRight() + 10, std::max(item->GetBox().GetBottom(), button.GetBottom()) + 10);
    const CKXGraphicsBitmap handles =
        kxtest::DrawInto(all.width, all.height, [&](CKXGraphicsContext& gc) { item->DrawHandles(&gc, all); });
    EXPECT_TRUE(kxtest::IsColour(handles, button.x + 14, button.y, wxColour(0x33, 0x99, 0xFF), 40));
    EXPECT_TRUE(kxtest::IsColour(handles, button.x + 14, button.y + 14, *wxWHITE));
    // The frame's corners are rounded: pixel for pixel those of a round-jointed square.
    const CKXGraphicsBitmap rounded = kxtest::DrawInto(all.width, all.height, [&](CKXGraphicsContext& gc) {
        gc.SetPen(CKXGraphicsPen(0xFF3399FFu, 1, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
        gc.SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
        gc.DrawRectangle(button.x, button.y, button.width, button.height);
    });
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_NEAR(kxtest::AlphaAt(handles, button.x + dx, button.y + dy),
                        kxtest::AlphaAt(rounded, button.x + dx, button.y + dy), 2)
                << "corner pixel " << dx << ", " << dy;

    // Armed before the question starts: an unselected question is neither drawn nor hit.
    item->SetSelected(false);
    m_graph->CommitPendingActions();
    const auto coverage = [&] {
        const CKXGraphicsBitmap body =
            kxtest::DrawInto(all.width, all.height, [&](CKXGraphicsContext& gc) { item->Draw(&gc, all); });
        int covered = 0;
        for (int y = 0; y < all.height; y += 3)
            for (int x = 0; x < all.width; x += 3)
                covered += kxtest::AlphaAt(body, x, y) != 0;
        return covered;
    };
    EXPECT_GT(coverage(), 0) << "idle, the parts are drawn";
    question->SetStartTime(5000);
    m_doc.marks.state = 1;
    m_doc.marks.position = 1000;
    EXPECT_EQ(coverage(), 0);
    EXPECT_EQ(item->HitTest(Centre(question->GetRect()), KXSCENE_PASS_BODY), KXHIT_NONE);
    m_doc.marks.position = 6000;
    EXPECT_NE(item->HitTest(Centre(Answers(question)[0]->GetLabel()->GetRect()), KXSCENE_PASS_BODY), KXHIT_NONE);
}

TEST_F(QuizItems, FirstClickSelectsTheQuestionAndThePartUnderThePointerLaterClicksReachThePartsFirst)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    std::vector<CKXAnswerControl*> answers = Answers(question);
    ASSERT_GE(answers.size(), 2u);
    CKXQuestionSceneItem* item = QuestionItem(question);
    CKXSceneItem* first = m_graph->FindObjectItem(answers[0]);
    CKXSceneItem* second = m_graph->FindObjectItem(answers[1]);
    ASSERT_TRUE(item && first && second);

    const wxPoint onFirst = Centre(answers[0]->GetLabel()->GetRect());
    wxMouseEvent down = canvastest::SceneMouse(wxEVT_LEFT_DOWN, onFirst, true);
    m_graph->OnLeftDown(down);
    wxMouseEvent up = canvastest::SceneMouse(wxEVT_LEFT_UP, onFirst, false);
    m_graph->OnLeftUp(up);
    EXPECT_TRUE(item->IsSelected());
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(item->GetSelectedItems(), std::vector<CKXSceneItem*>{first});

    const wxPoint onSecond = Centre(answers[1]->GetLabel()->GetRect());
    wxMouseEvent down2 = canvastest::SceneMouse(wxEVT_LEFT_DOWN, onSecond, true);
    m_graph->OnLeftDown(down2);
    wxMouseEvent up2 = canvastest::SceneMouse(wxEVT_LEFT_UP, onSecond, false);
    m_graph->OnLeftUp(up2);
    EXPECT_TRUE(item->IsSelected()) << "the question stays selected";
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(m_doc.submitted, 0) << "selection never enters the history";
}

// A double click inside the question's box but on none of its parts is the question's: the event
// editor opens on it and the slide behind does not get the click; a question whose settings
// take no events, or a locked one, leaves it to the slide.
TEST_F(QuizItems, DoubleClickBetweenTheQuestionsPartsOpensItsEventEditor)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    ASSERT_NE(question->GetEventManager(), nullptr);
    Show();
    CKXQuestionSceneItem* item = QuestionItem(question);
    ASSERT_NE(item, nullptr);
    // Clear of every part by more than the few pixels an answer takes around itself.
    const wxRect box = item->GetBox();
    wxPoint gap;
    bool found = false;
    for (int y = box.y + 12; y < box.GetBottom() - 12 && !found; y += 4)
        for (int x = box.x + 12; x < box.GetRight() - 12 && !found; x += 4) {
            found = true;
            for (int i = 0; i < item->GetItemCount() && found; ++i)
                found = !wxRect(item->GetItem(i)->GetBox()).Inflate(12).Contains(wxPoint(x, y));
            gap = wxPoint(x, y);
        }
    ASSERT_TRUE(found) << "no spot between the parts";

    struct Case
    {
        const char* name;
        int mode;
        bool locked;
        bool opens;
    };
    const Case cases[] = {
        {"locked", 2, true, false},
        {"no events", 3, false, false},
        {"events", 2, false, true},
    };
    std::vector<CKXControl*> opened;
    kxSetEventEditorOpener([&](KXCommandDocument*, CKXControl* object) { opened.push_back(object); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        question->GetEventManager()->SetMode(c.mode);
        question->SetLocked(c.locked);
        wxMouseEvent dclick = canvastest::SceneMouse(wxEVT_LEFT_DCLICK, gap, true);
        m_graph->OnLeftDClick(dclick);
        EXPECT_EQ(opened, c.opens ? std::vector<CKXControl*>{question} : std::vector<CKXControl*>{});
        EXPECT_EQ(dclick.GetSkipped(), !c.opens) << "left to the slide behind";
        EXPECT_EQ(item->IsSelected(), !c.locked);
    }
    kxSetEventEditorOpener({});
}

TEST_F(QuizItems, PropertiesOpenTheEventEditorOnlyForAQuestionWithEvents)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    ASSERT_NE(question->GetEventManager(), nullptr);
    Show();
    CKXQuestionSceneItem* item = QuestionItem(question);
    ASSERT_NE(item, nullptr);
    item->SetSelected(true);
    m_graph->CommitPendingActions();
    std::vector<CKXControl*> opened;
    kxSetEventEditorOpener([&](KXCommandDocument*, CKXControl* object) { opened.push_back(object); });
    // The Properties tool and menu entry as the canvas hands them on.
    for (const auto& [mode, opens] : {std::pair{2, true}, std::pair{3, false}}) {
        SCOPED_TRACE(mode);
        opened.clear();
        question->GetEventManager()->SetMode(mode);
        wxCommandEvent properties(wxEVT_MENU, 16015);
        properties.Skip();
        m_graph->OnCommand(properties);
        EXPECT_EQ(opened, opens ? std::vector<CKXControl*>{question} : std::vector<CKXControl*>{});
        EXPECT_EQ(properties.GetSkipped(), !opens);
    }
    kxSetEventEditorOpener({});
}

TEST_F(QuizItems, CustomIndentAsksAgainAfterAnInvalidNumberThenSetsEveryAnswerAsOneUndoStep)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    std::vector<CKXAnswerControl*> answers = Answers(question);
    ASSERT_GE(answers.size(), 2u);
    std::vector<wxRect> before;
    for (CKXAnswerControl* a : answers)
        for (CKXControl* part : *a->GetChildren())
            before.push_back(part->GetRect());
    const int oldIndent = answers[0]->GetSpacing();

    std::vector<wxString> asked, shown;
    std::vector<wxString> entries = {"1001", "0"};
    KXIndentPrompts prompts;
    prompts.askText = [&](wxWindow*, const wxString& message, const wxString& caption, wxString& value) {
        asked.push_back(message + "|" + caption + "|" + value);
        if (entries.empty())
            return false;
        value = entries.front();
        entries.erase(entries.begin());
        return true;
    };
    prompts.showError = [&](wxWindow*, const wxString& message, const wxString& caption) {
        shown.push_back(message + "|" + caption);
    };
    CKXQuestionSceneItem::SetIndentPrompts(prompts);

    QuestionItem(question)->SetSelected(true);
    m_graph->CommitPendingActions();
    SendCommand(19474);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], wxString::Format("Enter the label indent in range [0-1000]:|Pellora|%d", oldIndent));
    EXPECT_EQ(asked[1], "Enter the label indent in range [0-1000]:|Pellora|1001") << "the dialog comes back";
    EXPECT_EQ(shown, std::vector<wxString>{"Please enter a valid number in range [0-1000]|Pellora"});
    for (CKXAnswerControl* a : answers) {
        EXPECT_EQ(a->GetSpacing(), 0);
        EXPECT_EQ(a->GetLabel()->GetRect().x, a->GetInput()->GetRect().GetRight()) << "laid out with no gap";
    }
    EXPECT_EQ(m_doc.submitted, 1);
    std::vector<int> expected;
    for (size_t i = 0; i < answers.size(); ++i)
        expected.insert(expected.end(), {kxCTRL_CMD_RECT, kxCTRL_CMD_RECT, kxCTRL_CMD_LABEL_INDENT});
    EXPECT_EQ(LastCommandCodes(), expected);

    ASSERT_TRUE(m_doc.history.Undo());
    std::vector<wxRect> after;
    for (CKXAnswerControl* a : answers) {
        EXPECT_EQ(a->GetSpacing(), oldIndent);
        for (CKXControl* part : *a->GetChildren())
            after.push_back(part->GetRect());
    }
    EXPECT_EQ(after, before);

    // Cancel changes nothing; "Flexible" records only the indents.
    entries.clear();
    SendCommand(19474);
    EXPECT_EQ(m_doc.submitted, 1);
    SendCommand(19470);
    EXPECT_EQ(answers[0]->GetSpacing(), -1);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>(answers.size(), kxCTRL_CMD_LABEL_INDENT));
}

TEST_F(QuizItems, InsertedAnswersAndButtonsGetItemsInsideTheQuestionAndLeaveWithUndo)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    CKXQuestionSceneItem* item = QuestionItem(question);
    const int parts = item->GetItemCount();
    const size_t answers = Answers(question).size();
    item->SetSelected(true);
    m_graph->CommitPendingActions();

    SendCommand(17152);
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Insert Answer");
    ASSERT_EQ(Answers(question).size(), answers + 1);
    CKXAnswerControl* added = Answers(question).back();
    CKXSceneItem* addedItem = m_graph->FindObjectItem(added);
    ASSERT_NE(addedItem, nullptr);
    EXPECT_EQ(addedItem->GetParent(), static_cast<CKXSceneItemContainer*>(item));
    EXPECT_EQ(item->GetItemCount(), parts + 1);

    SendCommand(17163);
    ASSERT_EQ(m_doc.submitted, 2);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Insert Submit Button");
    EXPECT_EQ(item->GetItemCount(), parts + 2);

    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(item->GetItemCount(), parts);
    EXPECT_EQ(m_graph->FindObjectItem(added), nullptr);
    ASSERT_TRUE(m_doc.history.Redo());
    EXPECT_NE(m_graph->FindObjectItem(added), nullptr) << "redo brings the answer's item back";
}

TEST_F(QuizItems, InsertedAnswerTakesThePatternsMarginsButItsTextBoxKeepsItsOwnShape)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_FILL_IN_BLANKS);
    Show();
    std::vector<CKXAnswerControl*> before = Answers(question);
    ASSERT_GE(before.size(), 2u);
    auto* pattern = dynamic_cast<CKXNote*>(before[0]->GetInput());
    auto* untouched = dynamic_cast<CKXNote*>(before[1]->GetInput());
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(untouched, nullptr);
    const int ownShape = untouched->GetShapeType();
    pattern->SetShapeType(ownShape == kxSHAPE_RECTANGLE ? kxSHAPE_ROUNDED_RECTANGLE
                                                        : kxSHAPE_RECTANGLE);
    ASSERT_NE(pattern->GetShapeType(), ownShape);
    pattern->SetMargins(7, 8, 9, 11);
    QuestionItem(question)->SetSelected(true);
    m_graph->CommitPendingActions();

    SendCommand(17152);
    ASSERT_EQ(m_doc.submitted, 1);
    const std::vector<CKXAnswerControl*> after = Answers(question);
    ASSERT_EQ(after.size(), before.size() + 1);
    const CKXControl* input = after.back()->GetInput();
    ASSERT_NE(input, nullptr);
    const KXMargins& margins = input->GetMargins();
    EXPECT_EQ(std::vector<int>({margins.top, margins.left, margins.right, margins.bottom}),
              std::vector<int>({7, 8, 9, 11}));
    EXPECT_EQ(dynamic_cast<const CKXNote*>(input)->GetShapeType(), ownShape);
}

TEST_F(QuizItems, QuestionAudioIsPreparedForNarrationUntilItsMediaIsLetGo)
{
    const auto file = m_dir.Path() / "question.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "pcm_s16le"}, file));
    auto* sound = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    sound->SetFormat("wav");
    sound->SetDuration(1000);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(sound, wxString::FromUTF8(file.string()), false));
    CKXQuestionControl* question = AddQuestion(kxQUESTION_ESSAY);
    question->SetResource(sound);
    Show();
    CKXQuestionSceneItem* item = QuestionItem(question);

    Record(3, 0);
    ASSERT_NE(item->GetPreviewPlayback().GetPlayer(), nullptr);
    EXPECT_EQ(item->GetPreviewPlayback().GetPlayer()->GetState(), CKXMediaPlayer::kStopped);
    Record(3, 5000);
    EXPECT_EQ(item->GetPreviewPlayback().GetPlayer()->GetState(), CKXMediaPlayer::kClosed)
        << "its one second of sound is over 5 s in";
    item->Invalidate(kxCHANGE_MEDIA);
    EXPECT_EQ(item->GetPreviewPlayback().GetPlayer(), nullptr);
}

TEST_F(QuizItems, IndentMenuChecksTheCurrentIndentOnlyForChoiceQuestions)
{
    CKXQuestionControl* choice = AddQuestion(kxQUESTION_TRUE_FALSE);
    CKXQuestionControl* essay = AddQuestion(kxQUESTION_ESSAY);
    Show();
    for (CKXAnswerControl* a : Answers(choice))
        a->SetSpacing(15);
    std::unique_ptr<wxMenu> menu(QuestionItem(choice)->CreateIndentMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsChecked(19472));
    EXPECT_FALSE(menu->IsChecked(19471));
    EXPECT_EQ(std::unique_ptr<wxMenu>(QuestionItem(essay)->CreateIndentMenu()), nullptr);
}

TEST_F(QuizItems, ChoiceAnswerResizedAsOneBoxKeepsItsToggleAtTheLeftAndItsLabelBeside)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    CKXAnswerControl* answer = Answers(question).at(0);
    // Fitting the label to its text would hide the geometry under test.
    answer->GetLabel()->SetFlags(answer->GetLabel()->GetFlags() & ~kxCTRL_AUTOFIT);
    answer->SetSpacing(10);
    answer->LayoutParts();
    auto* item = dynamic_cast<CKXAnswerSceneItem*>(m_graph->FindObjectItem(answer));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsBoxMode());
    const wxRect toggle = answer->GetInput()->GetRect();
    EXPECT_EQ(item->GetMinSize(), wxSize(toggle.width + 11, toggle.height));

    // The scene is rebuilt between gestures: the parts' items are found anew each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        item = dynamic_cast<CKXAnswerSceneItem*>(m_graph->FindObjectItem(answer));
        item->SetFlags(KXSCENE_FLAG_CHANGED);
        item->ClearChangedFlag();
        const wxRect box = item->GetBox();
        m_graph->SetDragHitCode(KXHIT_BODY);
        item->BeginDrag();
        CKXGraphicsMatrix m;
        m.Set();
        m.Translate(box.x, box.y);
        m.Scale(2, 3);
        m.Translate(-box.x, -box.y);
        item->ApplyTransform(m);
        item->EndDrag();
        m_graph->SetDragHitCode(0);
        m_graph->CommitPendingActions();

        const wxRect t = answer->GetInput()->GetRect();
        const wxRect l = answer->GetLabel()->GetRect();
        EXPECT_EQ(t.GetSize(), toggle.GetSize()) << "the toggle keeps its size";
        EXPECT_EQ(t.x, box.x);
        EXPECT_NEAR(t.y + t.height / 2.0, box.y + box.height * 3 / 2.0, 1.5) << "vertically centred";
        EXPECT_EQ(l.x, t.GetRight() + 10);
        EXPECT_NEAR(l.GetRight(), box.x + 2 * box.width - 1, 1);
        ASSERT_TRUE(m_doc.history.Undo());
        m_graph->SetSlide(m_slide);
    }
}

TEST_F(QuizItems, TypedFontSizesAreHeldToASaneRange)
{
    struct Case
    {
        const char* text;
        bool changes;
        int size;
    };
    for (const Case c : {Case{"18", true, 18}, Case{"100000", true, kxMAX_TYPED_FONT_SIZE},
                         Case{"-5", true, kxMIN_TYPED_FONT_SIZE}, Case{"0", true, kxMIN_TYPED_FONT_SIZE},
                         Case{"big", false, 12}}) {
        SCOPED_TRACE(c.text);
        CKXTextStyle text;
        text.SetFontSize(12);
        wxCommandEvent event(wxEVT_MENU, 18237);
        event.SetString(c.text);
        EXPECT_EQ(CKXAnswerSceneItem::ApplyTextFormatCommand(text, event), c.changes);
        EXPECT_EQ(text.GetFontSize(), c.size);
    }
}

TEST_F(QuizItems, BoldOnAChoiceLabelIsOneUndoStepWithTheLayoutOnlyForAFixedIndent)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    std::vector<CKXAnswerControl*> answers = Answers(question);
    answers[0]->SetSpacing(10);
    answers[1]->SetSpacing(-1);
    for (CKXAnswerControl* answer : {answers[0], answers[1]}) {
        SCOPED_TRACE(answer->GetSpacing());
        CKXSceneItem* item = m_graph->FindObjectItem(answer);
        QuestionItem(question)->SetSelected(true);
        item->SetSelected(true);
        m_graph->CommitPendingActions();
        // Off its place beside the toggle, where only a fixed indent's layout takes it back.
        CKXControl* label = answer->GetLabel();
        label->MoveBy(7, 0);
        const wxRect away = label->GetRect();
        const int before = m_doc.submitted;
        SendCommand(18221);
        EXPECT_EQ(m_doc.submitted, before + 1);
        const CKXTextStyle* text = label->GetStyle().GetText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFontWeight(), wxFONTWEIGHT_BOLD);
        const std::vector<int> codes = LastCommandCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), kxCTRL_CMD_TEXT_STYLE);
        EXPECT_TRUE(std::all_of(codes.begin() + 1, codes.end(), [](int code) { return code == kxCTRL_CMD_RECT; }));
        if (answer->GetSpacing() >= 0)
            EXPECT_EQ(label->GetRect().x, answer->GetInput()->GetRect().GetRight() + answer->GetSpacing());
        else
            EXPECT_EQ(label->GetRect().GetPosition(), away.GetPosition());
        ASSERT_TRUE(m_doc.history.Undo());
        EXPECT_NE(label->GetStyle().GetText() ? label->GetStyle().GetText()->GetFontWeight() : wxFONTWEIGHT_NORMAL,
                  wxFONTWEIGHT_BOLD);
        EXPECT_EQ(label->GetRect(), away) << "one step undoes the style and the layout";
        item->SetSelected(false);
        m_graph->CommitPendingActions();
    }
}

TEST_F(QuizItems, AnswerMenuOffersEditTextOnlyForOneSelectedAnswer)
{
    CKXQuestionControl* question = AddQuestion(kxQUESTION_MULTIPLE_CHOICE);
    Show();
    std::vector<CKXAnswerControl*> answers = Answers(question);
    QuestionItem(question)->SetSelected(true);
    CKXSceneItem* first = m_graph->FindObjectItem(answers[0]);
    first->SetSelected(true);
    m_graph->CommitPendingActions();
    wxMenu one;
    first->BuildContextMenu(&one);
    EXPECT_NE(one.FindItem(17164), nullptr);
    EXPECT_NE(one.FindItem(16014), nullptr);
    EXPECT_NE(one.FindItem(19471), nullptr) << "the question's indent submenu";

    m_graph->FindObjectItem(answers[1])->SetSelected(true);
    wxMenu two;
    first->BuildContextMenu(&two);
    EXPECT_EQ(two.FindItem(17164), nullptr) << "no \"Set as Correct\" for two selected";
    EXPECT_EQ(two.FindItem(16014), nullptr);
}

} // namespace
