// The event editor on objects of a real project file: which pages each kind of object gets,
// what OK puts into the undo history, what the settings page stores, the answer pages'
// refusals, and that Cancel leaves the objects as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>

#include "commands/kxcontrolcmdaction.h"
#include "editors/interaction/kxeventeditordialog.h"
#include "editors/interaction/kxeventeditorpanel.h"
#include "editors/interaction/kxeventparamspanel.h"
#include "editors/interaction/kxlistevtrows.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxeventmanager.h"
#include "tests/editors/interaction/interactiontestutil.h"
#include "widgets/kxinputuictrl.h"
#include "widgets/kxlistctrl.h"

namespace {

// Turns the object into compact JSON text, so two states can be compared with one string
// comparison. It sees just what Save writes: a change that Save leaves out goes unnoticed by the
// before-and-after checks.
std::string ObjectJson(const CKXControl* object)
{
    wxJSONValue json;
    object->Save(json);
    std::string text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
    return text;
}

// Each test places an object, opens the dialog on it, sets the pages' controls directly and calls
// ApplyChanges in place of a click on OK. The results are then read from the object and from
// m_history, which the dialog was given on loading.
class EventEditorTest : public kxtest::InteractionTest
{
protected:
    // The dialog has no parent and is not shown here; LoadObject alone fills its pages. Page, list
    // and cell pointers taken from it are borrowed, so the returned pointer has to stay alive as
    // long as they are used.
    std::unique_ptr<CKXEventEditorDialog> Open(CKXControl* object)
    {
        auto dialog = std::make_unique<CKXEventEditorDialog>(nullptr, wxID_ANY, "Event Editor");
        dialog->LoadObject(&m_history, object);
        return dialog;
    }
    static std::vector<wxString> Pages(const CKXEventEditorDialog& dialog)
    {
        std::vector<wxString> titles;
        for (size_t i = 0; i < dialog.GetNotebook()->GetPageCount(); ++i)
            titles.push_back(dialog.GetNotebook()->GetPageText(i));
        return titles;
    }
    // The codes of the last command's actions.
    std::vector<int> LastCommandCodes() const
    {
        std::vector<int> codes;
        // The cast gives null both for an empty history and for a command of another class. The
        // result is then an empty vector, so a comparison in the test fails instead of crashing.
        const auto* command = dynamic_cast<const KXCommand*>(m_history.history.GetCurrentCommand());
        if (command)
            for (const auto& action : command->GetActions())
                codes.push_back(action->GetCode());
        return codes;
    }
    size_t HistorySize() const { return m_history.history.GetCommands().GetCount(); }

    CKXQuestionControl* AddQuestion(int type)
    {
        // Place takes the ownership and hands back a plain pointer, so callers must not delete the
        // question.
        return Place(std::make_unique<CKXQuestionControl>(type, false, &m_project));
    }
};

TEST_F(EventEditorTest, EachKindOfObjectGetsItsPagesInOrder)
{
    // These objects are made by hand because they need a constructor argument or a mode before the
    // dialog opens on them. Each is moved into the table below once, so the local pointers are
    // empty afterwards.
    auto hover = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER);
    auto keys = std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE);
    auto gradedButton = KXControlFactory::Get()->CreateControl(kxCONTROL_BUTTON);
    // The mode, not the class, decides the pages of a button: graded it gets "Mouse Click",
    // "Settings" and the result pages, while the plain button in the table gets "On Click"
    // instead.
    gradedButton->GetEventManager()->SetMode(kxEVALUATE_GRADED);
    auto ungradedBox = KXControlFactory::Get()->CreateControl(kxCONTROL_COMBOBOX);
    // With the completion mode a combo box trades "On Correct", "On Incorrect" and "On Timeout"
    // for a single "On Complete" page.
    ungradedBox->GetEventManager()->SetMode(kxEVALUATE_COMPLETION);
    // The titles are compared in order, so moving a page fails the case just as a missing one
    // does. Objects made for the slide end with the rollover pages; the questions have none.
    // Question type 10 also lacks "On Incomplete", and types 5 and 10 have no answer page in front
    // of "Settings".
    const struct
    {
        CKXControl* object;
        std::vector<wxString> pages;
    } cases[] = {
        {AddObject(kxCONTROL_TEXTINPUT, "box"),
         {"Text", "Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout", "On Rollover", "On Rollout"}},
        {AddObject(kxCONTROL_COMBOBOX, "drop"),
         {"Choice", "Settings", "On Correct", "On Incorrect", "On Timeout", "On Rollover", "On Rollout"}},
        {Place(std::move(gradedButton)),
         {"Mouse Click", "Settings", "On Correct", "On Incorrect", "On Timeout", "On Rollover", "On Rollout"}},
        {AddObject(kxCONTROL_BUTTON, "plain button"), {"Settings", "On Click", "On Rollover", "On Rollout"}},
        {Place(std::move(keys)),
         {"Key Stroke", "Settings", "On Correct", "On Incorrect", "On Timeout", "On Rollover", "On Rollout"}},
        {Place(std::move(hover)), {"On Rollover", "On Rollout"}},
        {Place(std::move(ungradedBox)), {"Choice", "Settings", "On Complete", "On Rollover", "On Rollout"}},
        {AddQuestion(1), {"Choice", "Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout"}},
        {AddQuestion(3), {"Choice", "Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout"}},
        {AddQuestion(8), {"Choice", "Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout"}},
        {AddQuestion(4), {"Text", "Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout"}},
        {AddQuestion(5), {"Settings", "On Correct", "On Incorrect", "On Incomplete", "On Timeout"}},
        {AddQuestion(10), {"Settings", "On Correct", "On Incorrect", "On Timeout"}},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps the pages of one object from being counted for the
        // next. EXPECT lets the loop go on, and the object's name tells which case failed.
        auto dialog = Open(c.object);
        EXPECT_EQ(Pages(*dialog), c.pages) << c.object->GetName();
    }
}

TEST_F(EventEditorTest, OkUnchangedStoresTheCopyWithTheListenersItsPagesNeed)
{
    CKXControl* box = AddObject(kxCONTROL_TEXTINPUT, "box");
    auto dialog = Open(box);
    ASSERT_TRUE(dialog->ApplyChanges());
    // OK records a command even when nothing was edited. The assertion has to stop the test here,
    // since the next line uses the current command without a null check.
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(m_history.history.GetCurrentCommand()->GetName(), "Change Event");
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_EVENT_MANAGER});
    std::vector<int> kinds;
    // The manager is fetched after ApplyChanges on purpose: OK replaces the object's manager, so a
    // pointer taken earlier would not show the stored listeners.
    const CKXEventManager* stored = box->GetEventManager();
    for (int i = 0; i < stored->GetListenerCount(); ++i)
        kinds.push_back(stored->GetListener(i)->GetType());
    // Sorting makes the order of the listeners irrelevant, but the expected list must then stand
    // in ascending order of the constants' values. It has no kxEVENT_INCORRECT, although a text
    // box has an "On Incorrect" page: an untouched OK is expected to add no listener for that
    // page.
    std::ranges::sort(kinds);
    EXPECT_EQ(kinds, (std::vector<int>{kxEVENT_ROLLOVER, kxEVENT_ROLLOUT, kxEVENT_CORRECT, kxEVENT_INCOMPLETE,
                                       kxEVENT_TIMEOUT}));

    // A multiple-choice question: one copy serves both of its pages.
    auto question = Open(AddQuestion(1));
    ASSERT_TRUE(question->ApplyChanges());
    // Choice and Settings both edit the question's manager. With a copy for each page the command
    // would hold two manager actions, and the later one would overwrite the edits of the earlier.
    // Counting leaves room for other actions in the same command.
    EXPECT_EQ(std::ranges::count(LastCommandCodes(), kxCTRL_CMD_EVENT_MANAGER), 1);
}

TEST_F(EventEditorTest, SettingsPageStoresTimePauseAndAttempts)
{
    CKXControl* box = AddObject(kxCONTROL_TEXTINPUT, "box");
    auto dialog = Open(box);
    CKXEventParamsPanel* settings = dialog->GetSettingsPage();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->IsScoreActive()); // the answer page scores a text box
    // SetValue sends no event for these controls, so the values below reach the object only
    // because ApplyChanges reads the controls themselves.
    settings->GetTimeLimit()->SetValue(true);
    settings->GetHoursSpin()->SetValue(1);
    // Minutes and seconds above 59 are accepted and added up: 1 * 3600 + 90 * 60 + 75 = 9075
    // seconds, the timeout expected below.
    settings->GetMinutesSpin()->SetValue(90);
    settings->GetSecondsSpin()->SetValue(75);
    settings->GetPause()->SetValue(true);
    settings->GetPauseAtEnd()->SetValue(true);
    // The 500 is there to be ignored: with "pause at end" checked, kxPAUSE_AT_END is stored and
    // not the number in the spin control.
    settings->GetPauseSpin()->SetValue(500);
    settings->GetInfinite()->SetValue(true);
    ASSERT_TRUE(dialog->ApplyChanges());
    const CKXEventManager* stored = box->GetEventManager();
    EXPECT_EQ(stored->GetTimeout(), 9075);
    EXPECT_EQ(stored->GetPause(), kxPAUSE_AT_END);
    EXPECT_EQ(stored->GetAttempts(), -1);

    auto again = Open(box);
    settings = again->GetSettingsPage();
    // Loading splits the stored seconds afresh instead of showing what was typed: 9075 = 2 * 3600
    // + 31 * 60 + 15.
    EXPECT_EQ((std::array{settings->GetHoursSpin()->GetValue(), settings->GetMinutesSpin()->GetValue(),
                          settings->GetSecondsSpin()->GetValue()}),
              (std::array{2, 31, 15}));
    // The time limit box, checked by the first round, is left alone here, so this stores a limit
    // of zero seconds and not the absence of a limit.
    settings->GetHoursSpin()->SetValue(0);
    settings->GetMinutesSpin()->SetValue(0);
    settings->GetSecondsSpin()->SetValue(0);
    settings->GetPause()->SetValue(false);
    // Infinite has to be cleared for the attempts number to count; while it was checked, -1 was
    // stored.
    settings->GetInfinite()->SetValue(false);
    settings->GetAttemptsSpin()->SetValue(3);
    ASSERT_TRUE(again->ApplyChanges());
    stored = box->GetEventManager(); // the step swapped in a new manager
    EXPECT_EQ(stored->GetTimeout(), 0);
    EXPECT_EQ(stored->GetPause(), kxPAUSE_NONE);
    EXPECT_EQ(stored->GetAttempts(), 3);
    // A timeout of 0 must not be read as "no limit": the box is still checked after reloading. The
    // temporary dialog lives until the end of this statement, long enough for the check.
    EXPECT_TRUE(Open(box)->GetSettingsPage()->GetTimeLimit()->GetValue());
}

TEST_F(EventEditorTest, ADropDownNeedsACorrectChoice)
{
    auto* drop = static_cast<CKXComboBoxCtrl*>(AddObject(kxCONTROL_COMBOBOX, "drop"));
    for (const char* value : {"red", "green", "blue"})
        drop->GetEventManager()->AddListener(std::make_unique<CKXEventListener>(kxEVENT_TEXT_SINGLELINE, value, 1));
    // -1 stands for no correct choice, the state that OK has to refuse.
    drop->SetChoice(-1);
    // Taken before Open, so the comparison further down covers the loading of the dialog as well
    // as the refused OK.
    const std::string before = ObjectJson(drop);
    auto dialog = Open(drop);
    // It has to exist before ApplyChanges, so that the message of the refusal lands in
    // watch.messages. Comparing the whole vector also proves that there was just one message.
    kxtest::DialogWatch watch;
    EXPECT_FALSE(dialog->ApplyChanges());
    EXPECT_EQ(watch.messages, std::vector<wxString>{"Please select correct choice!"});
    EXPECT_EQ(HistorySize(), 0u);
    EXPECT_EQ(ObjectJson(drop), before);

    // Marking the second row, as a click on its "Correct" cell does.
    CKXEventEditorPanel* page = dialog->GetAnswerPage();
    std::vector<CKXListCell*> checks;
    // Column 0 holds the "Correct" marks, one cell for each of the three answers, so checks[1]
    // belongs to "green".
    page->GetList()->GetColumnCells(0, checks);
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_TRUE(checks[1]->SendListEvent(kxEVT_LIST_CHECK_TOGGLED) == false); // the page decides
    // The event was answered with false, yet the cell is checked: the page set the mark itself
    // while it handled the event.
    EXPECT_TRUE(static_cast<CKXListCheckCell*>(checks[1])->IsChecked());
    // The same dialog is used again: a refused OK leaves it open for correction, and the next OK
    // works from the corrected state.
    ASSERT_TRUE(dialog->ApplyChanges());
    // The order matters to this comparison: the choice comes first in the command, the manager
    // second. The choice is the zero-based row, so the second row gives 1.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_CHOICE, kxCTRL_CMD_EVENT_MANAGER}));
    EXPECT_EQ(drop->GetChoice(), 1);
}

TEST_F(EventEditorTest, PressKeyNeedsAKey)
{
    CKXControl* box = AddObject(kxCONTROL_TEXTINPUT, "box");
    auto dialog = Open(box);
    CKXEventEditorPanel* page = dialog->GetAnswerPage();
    ASSERT_TRUE(kxtest::SelectChoice(page->GetSubmitChoice(), "Press Key"));
    // Zero means that no key was entered. The refusal depends on "Press Key" being selected, as
    // the second half of the test shows.
    page->GetKeyEntry()->SetKeyValue(0);
    kxtest::DialogWatch watch;
    EXPECT_FALSE(dialog->ApplyChanges());
    EXPECT_EQ(watch.messages, std::vector<wxString>{"Please enter a valid submit key!"});
    EXPECT_EQ(HistorySize(), 0u);
    // The key entry is still empty at this point, but "Auto" does not use it, so OK goes through.
    ASSERT_TRUE(kxtest::SelectChoice(page->GetSubmitChoice(), "Auto"));
    ASSERT_TRUE(dialog->ApplyChanges());
    EXPECT_EQ(box->GetEventManager()->GetSubmit(), kxSUBMIT_AUTO);
}

// A multiple-choice question: picking another correct choice flips both toggles at OK, and
// scoring by choice stores every answer's points; no edit reaches the toggles before OK.
TEST_F(EventEditorTest, TheChoicePageFlipsCorrectTogglesAndStoresPointsAtOk)
{
    CKXQuestionControl* question = AddQuestion(1);
    std::vector<CKXToggleControl*> toggles;
    ASSERT_GE(question->CollectToggles(toggles), 2);
    // Sets a known start, just the first answer correct, before the page loads, so the test does
    // not lean on the defaults of a new question.
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->SetChecked(i == 0);
    auto dialog = Open(question);
    // Taken after Open, unlike in the drop-down test: loading the Choice page gives the toggles
    // their selection listeners, and that change is not what this comparison is about.
    const std::string before = ObjectJson(question);
    CKXMultiChoiceEventPanel* page = dialog->GetChoicePage();
    ASSERT_NE(page, nullptr);
    std::vector<CKXListCell*> checks;
    page->GetList()->GetColumnCells(0, checks);
    ASSERT_EQ(checks.size(), toggles.size());
    EXPECT_FALSE(checks[1]->SendListEvent(kxEVT_LIST_CHECK_TOGGLED)); // the page decides
    // Marking the second row clears the first, as with radio buttons. So far only the cells in the
    // list have changed.
    EXPECT_FALSE(static_cast<CKXListCheckCell*>(checks[0])->IsChecked());
    EXPECT_TRUE(static_cast<CKXListCheckCell*>(checks[1])->IsChecked());
    page->GetScoreBox()->SetValue(true);
    // SetValue changes the box without telling the page. The click is therefore sent by hand, with
    // 1 as its checked state, so that the page's handler runs as it would for a user.
    wxCommandEvent click(wxEVT_CHECKBOX, page->GetScoreBox()->GetId());
    click.SetEventObject(page->GetScoreBox());
    click.SetInt(1);
    page->GetScoreBox()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(ObjectJson(question), before);

    ASSERT_TRUE(dialog->ApplyChanges());
    const std::vector<int> codes = LastCommandCodes();
    // Two toggles change, the first to unchecked and the second to checked, which makes two
    // actions; toggles that keep their state add none.
    EXPECT_EQ(std::ranges::count(codes, kxCTRL_CMD_TOGGLE_CHECK), 2);
    // One action for each toggle's points plus one for the question's own manager: four answers
    // would give five. The sum accepts either kind of action for the points. The cast matches the
    // signed result of count.
    EXPECT_EQ(std::ranges::count(codes, kxCTRL_CMD_EVENT_MANAGER) +
                  std::ranges::count(codes, static_cast<int>(kxCMD_LISTENER_POINTS)),
              static_cast<long>(toggles.size()) + 1);
    EXPECT_FALSE(toggles[0]->IsChecked());
    EXPECT_TRUE(toggles[1]->IsChecked());
    EXPECT_TRUE(question->GetEventManager()->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER);
    // One Undo must bring back the toggles and the scoring flag together, which holds only if all
    // of it went into a single command.
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_TRUE(toggles[0]->IsChecked());
    EXPECT_FALSE(toggles[1]->IsChecked());
    EXPECT_FALSE(question->GetEventManager()->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER);
}

// A new True/False question has "True" right; its Choice page makes "False" the right answer,
// one step that Undo takes back.
TEST_F(EventEditorTest, TheChoicePageOfATrueFalseQuestionMakesFalseTheRightAnswer)
{
    CKXQuestionControl* question = AddQuestion(3);
    std::vector<CKXToggleControl*> toggles;
    ASSERT_EQ(question->CollectToggles(toggles), 2);
    // Stops the test if the start is not "True" alone, since the flip checked below would then
    // prove nothing.
    ASSERT_TRUE(toggles[0]->IsChecked() && !toggles[1]->IsChecked());
    auto dialog = Open(question);
    CKXMultiChoiceEventPanel* page = dialog->GetChoicePage();
    ASSERT_NE(page, nullptr);
    std::vector<CKXListCell*> checks;
    page->GetList()->GetColumnCells(0, checks);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_FALSE(checks[1]->SendListEvent(kxEVT_LIST_CHECK_TOGGLED));
    EXPECT_FALSE(static_cast<CKXListCheckCell*>(checks[0])->IsChecked());
    EXPECT_TRUE(static_cast<CKXListCheckCell*>(checks[1])->IsChecked());
    ASSERT_TRUE(dialog->ApplyChanges());
    // The toggles themselves change only now; the marks checked above were those of the list
    // cells.
    EXPECT_FALSE(toggles[0]->IsChecked());
    EXPECT_TRUE(toggles[1]->IsChecked());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_TRUE(toggles[0]->IsChecked());
    EXPECT_FALSE(toggles[1]->IsChecked());
}

// The Choice page addresses each answer toggle's own selection listener: a toggle without one
// gets it, empty, when the page loads, and keeps it whatever the dialog ends with. Scoring by
// choice then sets its points in the "Change Event" step, and Undo takes back only the points.
TEST_F(EventEditorTest, TheChoicePageGivesEachToggleItsSelectionListener)
{
    CKXQuestionControl* question = AddQuestion(1);
    std::vector<CKXToggleControl*> toggles;
    ASSERT_GE(question->CollectToggles(toggles), 2);
    for (CKXToggleControl* toggle : toggles)
        ASSERT_EQ(toggle->GetEventManager()->FindListenerByType(kxEVENT_SELECTED), nullptr);
    // Looks up the listeners anew at each call, because OK and Undo may replace them. A toggle
    // gives "none", "7 points" or, if its listener has actions, "7 points, actions", so one string
    // comparison covers all three facts.
    const auto listeners = [&] {
        std::vector<std::string> made;
        for (CKXToggleControl* toggle : toggles) {
            const CKXEventListener* listener = toggle->GetEventManager()->FindListenerByType(kxEVENT_SELECTED);
            made.push_back(!listener ? "none"
                                     : std::to_string(listener->GetPoints()) +
                                           (listener->GetActionCount() == 0 ? " points" : " points, actions"));
        }
        return made;
    };
    // One entry for each toggle: a listener made by the page is worth 1 point and has no actions.
    const std::vector<std::string> empty(toggles.size(), "1 points");
    {
        auto dialog = Open(question);
        ASSERT_NE(dialog->GetChoicePage(), nullptr);
        EXPECT_EQ(listeners(), empty);
        // Queued before ShowModal, the call runs inside the dialog's own event loop and ends it.
        // Without it ShowModal would wait forever.
        dialog->CallAfter([&] { dialog->EndModal(wxID_CANCEL); });
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    }
    // Checked after the block has destroyed the dialog: the listeners stay with the toggles,
    // although the history has no entry for them.
    EXPECT_EQ(listeners(), empty);
    EXPECT_EQ(HistorySize(), 0u);

    auto dialog = Open(question);
    CKXMultiChoiceEventPanel* page = dialog->GetChoicePage();
    ASSERT_NE(page, nullptr);
    page->GetScoreBox()->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, page->GetScoreBox()->GetId());
    click.SetEventObject(page->GetScoreBox());
    click.SetInt(1);
    page->GetScoreBox()->GetEventHandler()->ProcessEvent(click);
    std::vector<CKXListCell*> points;
    // The points are in column 2 of this list, while column 0 has the correct marks.
    page->GetList()->GetColumnCells(2, points);
    ASSERT_EQ(points.size(), toggles.size());
    // Every points cell of a multiple-choice question takes an edit.
    points[0]->BeginEdit(wxRect(page->GetList()->GetColumnOffset(2), 0, 80, 24));
    CKXListCellEdit* edit = page->GetList()->GetContentPanel()->GetActiveEdit();
    // The null checks turn an edit that did not start, or an editor of another class, into a
    // failed assertion instead of a crash.
    auto* editor = edit ? dynamic_cast<wxSpinCtrl*>(edit->GetEditor()) : nullptr;
    ASSERT_NE(editor, nullptr);
    editor->SetValue(7);
    // False applies the edit; true would drop it.
    edit->Finish(false);
    ASSERT_TRUE(dialog->ApplyChanges());
    // Only the first row was edited, but scoring by choice stores the points of every toggle, so
    // there is one action for each.
    EXPECT_EQ(std::ranges::count(LastCommandCodes(), static_cast<int>(kxCMD_LISTENER_POINTS)),
              static_cast<long>(toggles.size()));
    EXPECT_EQ(listeners().front(), "7 points");
    ASSERT_TRUE(m_history.history.Undo());
    // Undo goes back to "1 points" and not to "none", because the page added the listeners on
    // loading, outside the command.
    EXPECT_EQ(listeners(), empty);
}

// Edits on every kind of page, then Cancel: the objects, the question's answer toggles
// included, are exactly as the pages found them.
TEST_F(EventEditorTest, CancelAfterEditsLeavesTheObjectsAsTheyWere)
{
    CKXControl* box = AddObject(kxCONTROL_TEXTINPUT, "box");
    CKXQuestionControl* question = AddQuestion(1);
    // The vector names its element type because the two pointers have different types, from which
    // a plain braced list could not deduce one.
    for (CKXControl* object : std::vector<CKXControl*>{box, question}) {
        auto dialog = Open(object);
        const std::string before = ObjectJson(object);
        // Either page can be missing for a kind of object, so each edit is made only where its
        // page exists.
        if (CKXEventEditorPanel* page = dialog->GetAnswerPage()) {
            page->AddAnswer(-1);
            // Inverts whatever the box shows, so this is a real edit for any starting value.
            page->GetCaseBox()->SetValue(!page->GetCaseBox()->GetValue());
        }
        if (CKXEventParamsPanel* settings = dialog->GetSettingsPage())
            settings->GetTimeLimit()->SetValue(true);
        dialog->CallAfter([&] { dialog->EndModal(wxID_CANCEL); });
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        // Destroys the dialog before comparing, so that anything its destructor might write to the
        // object would be caught too.
        dialog.reset();
        EXPECT_EQ(ObjectJson(object), before) << object->GetName();
    }
    EXPECT_EQ(HistorySize(), 0u);
}

} // namespace
