// Questions: what a new question of each type contains and where, the parts added on
// request, the deletion rule, and the JSON form.
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/model/render/fakehtmlclient.h"

#include <gtest/gtest.h>

namespace {

// Gives -1 for null, for objects that are no notes, and for classes derived from the note that
// report another kind, which the cast alone would let through.
int NoteType(const CKXControl* control)
{
    const auto* note = dynamic_cast<const CKXNote*>(control);
    return note && control->GetKind() == kxCONTROL_NOTE ? note->GetNoteType() : -1;
}

// The Int of the first action of the listener for the event and value, or -1.
int FirstActionInt(const CKXControl& control, int event, int* type = nullptr,
                   const wxString& value = wxString())
{
    // The loop ends at the match or when GetListener runs out and returns null, so afterwards a
    // null listener means that no value matched.
    const CKXEventListener* listener = nullptr;
    for (int n = 0; (listener = control.GetEventManager()->GetListener(n, event)); ++n)
        if (listener->GetValue() == value)
            break;
    const CKXSAction* action = listener ? listener->GetAction(0) : nullptr;
    if (!action)
        return -1;
    // The type is written only when an action was found, so callers set their variable to 0
    // beforehand.
    if (type)
        *type = action->GetType();
    // The cast is unchecked: use this helper only for events whose first action carries an
    // integer, such as show or submit.
    return static_cast<const CKXSActionDataInt*>(action->GetData())->GetValue();
}

} // namespace

TEST(Question, ANewMultipleChoiceQuestionIsLaidOutAndWired)
{
    kxtest::FakeHTMLClient html;
    const CKXQuestionControl question(kxQUESTION_MULTIPLE_CHOICE, false, nullptr);
    const KXControlList& children = question.GetChildList();
    // In order: the title, four answers, the Submit button and three messages. The fixed positions
    // used below depend on this order.
    ASSERT_EQ(children.size(), 9u);
    // Ids are handed out even without a slide, the question taking 1 and the messages 2 to 4,
    // because the actions name their targets by id.
    EXPECT_EQ(question.GetId(), 1);
    EXPECT_EQ(question.GetEventManager()->GetSubmit(), kxSUBMIT_BY_ACTION);
    EXPECT_EQ(question.GetEventManager()->GetAttempts(), 3);

    const CKXControl* title = children[0];
    EXPECT_EQ(NoteType(title), kxNOTE_QUESTION_TITLE);
    EXPECT_EQ(title->GetRect().GetTopLeft(), wxPoint(10, 10));
    // GetBottom is the last row inside the rectangle, so the 1 leads to the first free row and 20
    // is the gap. A title at y 10 and 30 high ends in row 39, and the answers start at 60.
    int y = title->GetRect().GetBottom() + 1 + 20;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const auto* group = dynamic_cast<const CKXAnswerControl*>(children[size_t(i)]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetAnswerType(), kxANSWER_RADIO);
        EXPECT_EQ(group->GetRect().GetTopLeft(), wxPoint(10, y));
        EXPECT_EQ(group->GetReportId(), wxString::Format("%d", i));
        const auto* toggle = dynamic_cast<const CKXToggleControl*>(group->GetInput());
        ASSERT_NE(toggle, nullptr);
        // Exactly one radio button is set in a new question, the first.
        EXPECT_EQ(toggle->IsChecked(), i == 1);
        // The letter is looked up in the answer list by the label object; the third answer gives
        // 'A' + 2, "C) ".
        EXPECT_EQ(question.GetAnswerList().GetLabel(group->GetLabel()),
                  wxString::Format("%c) ", 'A' + i - 1));
        y += group->GetRect().height + 10;
    }
    // This holds the last number given out, not the one to come: an answer added now would report
    // 5.
    EXPECT_EQ(question.GetNextAnswerReportId(), 4);

    const CKXControl* submit = children[5];
    EXPECT_EQ(submit->GetKind(), kxCONTROL_BUTTON);
    EXPECT_EQ(submit->GetRect().GetBottomRight(), wxPoint(629, 469));
    EXPECT_EQ(submit->GetHtmlText(), "Submit");
    int action = 0;
    // The action's number is the id of the question to submit, 1 as checked above.
    EXPECT_EQ(FirstActionInt(*submit, kxEVENT_COMPLETE, &action), 1);
    EXPECT_EQ(action, kxSACTION_SUBMIT);

    // Messages down the right edge, hidden until their event shows them.
    const struct
    {
        int noteType, id, event;
        // The value is needed to pick the right listener among those for the same event.
        const char* value;
    } messages[] = {{kxNOTE_CORRECT, 2, kxEVENT_CORRECT, ""},
                    {kxNOTE_INCORRECT, 3, kxEVENT_INCORRECT, "-2"},
                    {kxNOTE_INCOMPLETE, 4, kxEVENT_INCOMPLETE, ""}};
    // The messages start 10 below the title, beside the answers, and each one follows 10 below the
    // previous.
    int top = title->GetRect().GetBottom() + 1 + 10;
    for (int i = 0; i < 3; ++i) {
        const CKXControl* note = children[size_t(6 + i)];
        SCOPED_TRACE(messages[i].id);
        EXPECT_EQ(NoteType(note), messages[i].noteType);
        EXPECT_EQ(note->GetId(), messages[i].id);
        // A start time of -1 keeps the message off the slide until a show action names its id.
        EXPECT_EQ(note->GetStartTime(), -1);
        EXPECT_EQ(note->GetRect().GetTopRight(), wxPoint(629, top));
        top += note->GetRect().height + 10;
        int type = 0;
        EXPECT_EQ(FirstActionInt(question, messages[i].event, &type, messages[i].value),
                  messages[i].id);
        EXPECT_EQ(type, kxSACTION_SHOW);
    }
}

TEST(Question, PartsByQuestionType)
{
    kxtest::FakeHTMLClient html;
    const struct
    {
        int type;
        // The numbers are GetKind values, in child order.
        std::vector<int> kinds; // between the title and the Submit button
        // It is 0 where the counter is not used, as for true or false, whose answers report 1 and
        // 0.
        int nextReportId;
        bool incomplete;
    } cases[] = {
        {kxQUESTION_TRUE_FALSE, {5, 5}, 0, true},
        {kxQUESTION_FILL_IN_BLANK, {8}, 0, true},
        {kxQUESTION_ESSAY, {8}, 0, true},
        {kxQUESTION_FILL_IN_BLANKS, {5, 5, 5, 5}, 4, true},
        {kxQUESTION_EMPTY, {}, 0, true},
        {kxQUESTION_DROPDOWN, {9}, 0, true},
        {kxQUESTION_MATCHING, {5, 5, 5, 5}, 0, true},
        {kxQUESTION_SEQUENCE, {0, 0, 0, 0}, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const CKXQuestionControl question(c.type, false, nullptr);
        const KXControlList& children = question.GetChildList();
        // Besides its answers a question has a title, a Submit button and two or three messages.
        // True or false thus has 2 + 5 = 7 children, a sequence 4 + 4 = 8.
        ASSERT_EQ(children.size(), c.kinds.size() + (c.incomplete ? 5 : 4));
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(children[i + 1]->GetKind(), c.kinds[i]);
        // The 1 skips the title.
        EXPECT_EQ(children[c.kinds.size() + 1]->GetKind(), kxCONTROL_BUTTON);
        EXPECT_EQ(question.GetNextAnswerReportId(), c.nextReportId);
        EXPECT_EQ(NoteType(children.back()), c.incomplete ? kxNOTE_INCOMPLETE : kxNOTE_INCORRECT);
    }

    const CKXQuestionControl trueFalse(kxQUESTION_TRUE_FALSE, false, nullptr);
    const auto* yes = static_cast<const CKXAnswerControl*>(trueFalse.GetChildList()[1]);
    const auto* no = static_cast<const CKXAnswerControl*>(trueFalse.GetChildList()[2]);
    EXPECT_EQ(yes->GetLabel()->GetHtmlText(), "True");
    EXPECT_EQ(yes->GetReportId(), "1");
    EXPECT_EQ(no->GetReportId(), "0");
    std::vector<CKXToggleControl*> toggles;
    // The toggles come in the order of the answers, so the first is "True", the one preset as
    // correct. They remain the question's.
    EXPECT_EQ(trueFalse.CollectToggles(toggles), 2);
    EXPECT_TRUE(toggles[0]->IsChecked());
    EXPECT_FALSE(toggles[1]->IsChecked());

    const CKXQuestionControl blank(kxQUESTION_FILL_IN_BLANK, false, nullptr);
    ASSERT_NE(blank.FindInput(), nullptr);
    // With a single blank the text box does the scoring as a part, and the question itself does
    // not.
    EXPECT_EQ(blank.FindInput()->GetEventManager()->GetMode(), kxEVALUATE_PART);
    EXPECT_FALSE(blank.IsScoredByQuestion());

    // Completion only: no right or wrong messages.
    const CKXQuestionControl survey(kxQUESTION_MULTIPLE_CHOICE, true, nullptr);
    EXPECT_EQ(survey.GetEventManager()->GetMode(), kxEVALUATE_COMPLETION);
    EXPECT_EQ(NoteType(survey.GetChildList().back()), kxNOTE_INCOMPLETE);
    // The title, four answers, Submit and the one message left.
    EXPECT_EQ(survey.GetChildList().size(), 7u);
    EXPECT_FALSE(survey.AcceptsChildKind(kxCONTROL_TOGGLE));
    EXPECT_TRUE(survey.AcceptsChildKind(kxCONTROL_BUTTON));
}

TEST(Question, ButtonsStandFromTheRightThirtyApart)
{
    kxtest::FakeHTMLClient html;
    CKXSlide slide;
    auto* question = new CKXQuestionControl(kxQUESTION_MULTIPLE_CHOICE, false, nullptr);
    ASSERT_GE(slide.AddTopLevelControl(question), 0);
    const int origin = question->GetRect().x;
    int right = 0;
    for (int type : {kxQBUTTON_SUBMIT, kxQBUTTON_SKIP, kxQBUTTON_BACK, kxQBUTTON_CLEAR}) {
        SCOPED_TRACE(type);
        // The button is returned to the caller and not added to the question. Each one is dropped
        // at the end of its turn, so its place follows from its type alone.
        const std::unique_ptr<CKXControl> button = question->AddButton(type);
        ASSERT_NE(button, nullptr);
        const wxRect r = button->GetRect();
        EXPECT_EQ(r.width, 80);
        // Each button's right edge is 30 left of the previous one's left edge.
        if (right) {
            // GetRight is the last column inside, hence the 1. If the previous button starts at x
            // 200, this one ends in column 169 and, being 80 wide, starts at 90: a step of 110.
            EXPECT_EQ(r.GetRight(), right - 30 - 1);
        }
        right = r.x;
        EXPECT_EQ(r.GetBottom(), question->GetRect().y);
    }
    // Asking again gives the same place: origin - 79, which puts the last of its 80 columns
    // exactly at the left edge of the question.
    EXPECT_EQ(question->AddButton(kxQBUTTON_SUBMIT)->GetRect().x, origin - 110 + 31);
    int action = 0;
    // The temporary button lives until the end of the full expression, long enough for the helper
    // to read it.
    EXPECT_EQ(FirstActionInt(*question->AddButton(kxQBUTTON_CLEAR), kxEVENT_COMPLETE, &action),
              1);
    EXPECT_EQ(action, kxSACTION_CLEAR_INPUT);
    EXPECT_EQ(FirstActionInt(*question->AddButton(kxQBUTTON_BACK), kxEVENT_COMPLETE, &action), 1);
    EXPECT_EQ(action, kxSACTION_GO_BACKWARD);
}

TEST(Question, AddsAnswersLikeTheExistingOnes)
{
    kxtest::FakeHTMLClient html;
    CKXQuestionControl loose(kxQUESTION_SEQUENCE, false, nullptr);
    // The type would allow another answer, but a question that is not on a slide gives none.
    EXPECT_EQ(loose.AddAnswer(), nullptr);

    CKXSlide slide;
    for (int type : {kxQUESTION_TRUE_FALSE, kxQUESTION_FILL_IN_BLANK}) {
        auto* question = new CKXQuestionControl(type, false, nullptr);
        ASSERT_GE(slide.AddTopLevelControl(question), 0);
        // The answers of these types are fixed, so being on a slide does not help.
        EXPECT_EQ(question->AddAnswer(), nullptr);
    }

    auto* sequence = new CKXQuestionControl(kxQUESTION_SEQUENCE, false, nullptr);
    ASSERT_GE(slide.AddTopLevelControl(sequence), 0);
    const std::unique_ptr<CKXControl> label = sequence->AddAnswer();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(NoteType(label.get()), kxNOTE_ANSWER_LABEL);
    // The four labels a new sequence starts with have used up 1 to 4.
    EXPECT_EQ(label->GetReportId(), "5");
    const wxRect lastLabel = sequence->GetChildList()[4]->GetRect();
    EXPECT_EQ(label->GetRect().GetTopLeft(), wxPoint(lastLabel.x, lastLabel.GetBottom() + 10));

    auto* choice = new CKXQuestionControl(kxQUESTION_MULTIPLE_RESPONSE, false, nullptr);
    ASSERT_GE(slide.AddTopLevelControl(choice), 0);
    auto* pattern = static_cast<CKXAnswerControl*>(choice->GetChildList()[1]);
    // A spacing set by hand on an existing answer must reappear in the new one.
    pattern->SetSpacing(25);
    std::unique_ptr<CKXControl> added = choice->AddAnswer();
    auto* group = dynamic_cast<CKXAnswerControl*>(added.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAnswerType(), kxANSWER_CHECKBOX);
    EXPECT_EQ(group->GetSpacing(), 25);
    EXPECT_EQ(group->GetLabel()->GetRect().x,
              group->GetInput()->GetRect().GetRight() + 25);
    EXPECT_EQ(group->GetReportId(), "5");

    // Once added, the new answer is numbered after the others.
    ASSERT_GE(choice->AddChildControl(added.release(), -1), 0);
    EXPECT_EQ(choice->GetAnswerList().GetLabel(group->GetLabel()), "E) ");

    const struct
    {
        int type;
        bool can;
    } cases[] = {{0, false},  {1, true},  {2, true},   {3, false},  {4, false},
                 {5, true},   {6, false}, {8, false},  {10, true},  {14, false},
                 {16, true},  {17, false}};
    for (const auto& c : cases) {
        CKXQuestionControl question;
        // Loading the type alone builds no parts, so the result depends on the type and not on
        // existing answers.
        question.Load(kxtest::Parse("{\"type\":" + std::to_string(c.type) + "}"), nullptr, -1,
                      -1, -1);
        EXPECT_EQ(question.CanAddAnswer(), c.can) << c.type;
    }
}

TEST(Question, DeletingSelectedPartsKeepsTwoAnswers)
{
    kxtest::FakeHTMLClient html;
    const struct
    {
        // Two of the four answers have to stay, so at most two are handed over: selecting 1, 2 and
        // 3 yields 1 and 2. Selecting the title, or no part at all, yields the whole question,
        // while the Submit button at 5 can go by itself.
        std::vector<int> selected; // child positions
        size_t count;
        bool wholeQuestion;
    } cases[] = {
        {{1, 2}, 2, false},
        {{1, 2, 3}, 2, false},
        {{1, 2, 3, 4}, 2, false},
        {{0, 2}, 1, true},
        {{}, 1, true},
        {{5}, 1, false},
    };
    for (const auto& c : cases) {
        CKXQuestionControl question(kxQUESTION_MULTIPLE_CHOICE, false, nullptr);
        // The question is selected along with its parts, so that an empty list of parts still has
        // something to collect.
        question.SetSelected(true);
        for (int i : c.selected)
            question.GetChildList()[size_t(i)]->SetSelected(true);
        KXControlList list;
        // Here the argument is 2, the one that brings in the rule about remaining answers.
        EXPECT_EQ(question.CollectSelected(list, 2), static_cast<int>(c.count));
        ASSERT_EQ(list.size(), c.count);
        if (c.wholeQuestion) {
            EXPECT_EQ(list.front(), &question);
        } else {
            // The first gathered ones go.
            for (size_t i = 0; i < c.count; ++i)
                EXPECT_EQ(list[i], question.GetChildList()[size_t(c.selected[i])]);
        }
    }
}

TEST(Question, JsonRoundTripRebuildsTheAnswerList)
{
    kxtest::FakeHTMLClient html;
    const CKXQuestionControl question(kxQUESTION_MULTIPLE_CHOICE, false, nullptr);
    wxJSONValue json;
    EXPECT_EQ(question.Save(json), 0);
    EXPECT_EQ(json.ItemAt("next_answer_reportid").AsInt(), 4);

    std::unique_ptr<CKXControl> read;
    ASSERT_EQ(KXControlFactory::Get()->CreateControlFromJSON(read, json, nullptr, -1, -1, -1), 0);
    auto& loaded = static_cast<CKXQuestionControl&>(*read);
    EXPECT_EQ(loaded.GetQuestionType(), kxQUESTION_MULTIPLE_CHOICE);
    EXPECT_EQ(loaded.GetNextAnswerReportId(), 4);
    ASSERT_EQ(loaded.GetChildList().size(), question.GetChildList().size());
    // Child 4 is the last answer, after the title and three others. Its letter D shows that
    // loading entered all four into the answer list in order.
    const auto* last = static_cast<const CKXAnswerControl*>(loaded.GetChildList()[4]);
    EXPECT_EQ(last->GetRect(), question.GetChildList()[4]->GetRect());
    EXPECT_EQ(loaded.GetAnswerList().GetLabel(last->GetLabel()), "D) ");
    // Read again, the list names only the new parts.
    EXPECT_EQ(loaded.Load(json, nullptr, -1, -1, -1), 0);
    // Eight members would mean that entries for the replaced labels had survived.
    EXPECT_EQ(loaded.GetAnswerList().GetMembers().size(), 4u);
    wxJSONValue again;
    loaded.Save(again);
    EXPECT_EQ(kxtest::Compact(again), kxtest::Compact(json));

    // A copy lists nothing until its own answers are added.
    const std::unique_ptr<CKXControl> copy = loaded.Clone();
    EXPECT_TRUE(static_cast<CKXQuestionControl&>(*copy).GetAnswerList().GetMembers().empty());

    CKXQuestionControl bare;
    // The type is the one field that must be there: without it loading fails, and with nothing
    // else it succeeds and the counter is 0.
    EXPECT_EQ(bare.Load(kxtest::Parse(R"({"next_answer_reportid":3})"), nullptr, -1, -1, -1),
              0x4000022);
    EXPECT_EQ(bare.Load(kxtest::Parse(R"({"type":3})"), nullptr, -1, -1, -1), 0);
    EXPECT_EQ(bare.GetNextAnswerReportId(), 0);
}


// An answer is measured with the letter drawn before its text once it has one; one that grows
// pushes the answers below it (not those beside it) down to 10 below it, and a loaded question
// keeps the geometry it was stored with.
TEST(Question, AnswersAreFittedWithTheirLetterAndKeptApart)
{
    kxtest::FakeHTMLClient html;
    CKXQuestionControl question(kxQUESTION_MULTIPLE_CHOICE, false, nullptr);
    std::vector<CKXAnswerControl*> answers;
    for (CKXControl* child : question.GetChildList())
        if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
            answers.push_back(answer);
    ASSERT_EQ(answers.size(), 4u);
    // The renderer records what it was asked to measure. Finding the letter in there proves that
    // it was part of the fitted text and not merely drawn later.
    bool lettered = false;
    for (const auto& call : html.measures)
        lettered = lettered || call.html.Contains("D) </span>");
    EXPECT_TRUE(lettered) << "the last answer was fitted with its letter";
    EXPECT_TRUE(answers[3]->GetLabel()->GetDrawnHtmlText().StartsWith("<span style=\"visibility:visible;\">D) </span>"));
    // The result tells whether an answer had to be moved.
    EXPECT_FALSE(question.KeepAnswersApart()) << "a new question's answers are apart";

    // A side-by-side answer in the second answer's row does not stand under it.
    answers[2]->MoveTo(wxPoint(400, answers[1]->GetRect().y + 4));
    const wxRect first = answers[0]->GetRect(), beside = answers[2]->GetRect();
    CKXControl* label = answers[1]->GetLabel();
    wxRect grown = label->GetRect();
    grown.height += 40;
    // An answer's rectangle is the union of its parts, so a taller label makes the whole answer
    // taller.
    label->SetRect(grown);
    EXPECT_TRUE(question.KeepAnswersApart());
    EXPECT_EQ(answers[0]->GetRect(), first);
    EXPECT_EQ(answers[2]->GetRect(), beside) << "beside the grown answer, not under it";
    // The gap is measured from the first free row below the grown answer, hence the 1.
    EXPECT_EQ(answers[3]->GetRect().y, answers[1]->GetRect().GetBottom() + 1 + 10);
    // A second call finds nothing left to move, so repeating it does no harm.
    EXPECT_FALSE(question.KeepAnswersApart());

    // Loaded, nothing is fitted again: the stored sizes stand whatever the renderer measures.
    wxJSONValue json;
    question.Save(json);
    // Much larger measurements from now on would make a new fitting visible in the loaded sizes.
    html.textWidth = 300;
    html.textHeight = 90;
    CKXQuestionControl loaded;
    ASSERT_EQ(loaded.Load(json, nullptr, -1, -1, -1), 0);
    // Child 2 is the second answer, whose label was made 40 taller by hand, a height that only the
    // stored JSON can supply.
    const auto* loadedLabel = static_cast<const CKXAnswerControl*>(loaded.GetChildList()[2])->GetLabel();
    EXPECT_EQ(loadedLabel->GetRect(), label->GetRect());
}
