// The action editor on a real project file: what each stored action opens with, what OK writes
// (and refuses), that Cancel leaves an action byte for byte as it was, the web address rule,
// and the incorrect-attempts dialog's attempt parsing. Dialogs run modally on the private X
// server; buttons are clicked and text typed with xdotool.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "editors/interaction/kxactioneditor.h"
#include "editors/interaction/kxactionrules.h"
#include "editors/interaction/kxincorrectactiondlg.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "tests/editors/interaction/interactiontestutil.h"

namespace {

using kxtest::ActionJson;
using kxtest::SelectChoice;

TEST(ActionRules, WebAddressesAreWebMailOrRelative)
{
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        {"http://", true},           {"", true},                       {"https://a.test/x?y", true},
        {"mailto:me@a.test", true},  {"page.html", true},              {"../up/page.html", true},
        {"javascript:alert(1)", false}, {" JavaScript:alert(1)", false}, {"jav\tascript:x", false},
        {"data:text/html,x", false}, {"file:///etc/passwd", false},    {"//evil.test/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxIsAllowedWebAddress(c.address), c.allowed) << c.address;
}

// The slide holds one object for each outcome of the object lists: a shown note, a question title,
// a hidden note, a text input and a button. Two more slides follow it, so the slide entries are 0
// for m_slide, 1 for m_second and 2 for m_third. Tests pick by these positions, so adding or
// reordering objects or slides here changes what they select.
class ActionEditorTest : public kxtest::InteractionTest
{
protected:
    void SetUp() override
    {
        InteractionTest::SetUp();
        m_note = AddNote("Shown note");
        m_title = AddNote("Title note");
        // The type is what keeps this note out of the display list; it is otherwise made like the
        // other two.
        static_cast<CKXNote*>(m_title)->SetNoteType(kxNOTE_QUESTION_TITLE);
        m_hidden = AddNote("Hidden note");
        m_hidden->SetVisible(false);
        m_textBox = AddObject(kxCONTROL_TEXTINPUT, "Answer box");
        AddObject(kxCONTROL_BUTTON, "Auto button");
        m_project.AddSelectedSlide(m_slide);
        m_second = AddSlide("Second");
        // The empty name makes the slide list fall back to a label built from the position, which
        // ends in " - Slide 3".
        m_third = AddSlide("");
    }

    // A dialog over the action, as the pages open it.
    std::unique_ptr<CKXActionEditorDialog> Open(CKXSAction* action, bool allTypes = true)
    {
        // The dialog has no parent, so the unique_ptr is its owner. It is not shown here: a test
        // can work on the panel directly or call ShowModal itself. With allTypes false the type
        // list leaves out "Submit".
        auto dialog = std::make_unique<CKXActionEditorDialog>(nullptr, wxID_ANY, "Edit action");
        dialog->SetAction(&m_doc, action, allTypes);
        return dialog;
    }
    static wxString SelectedType(const CKXActionEditorPanel* panel)
    {
        return panel->GetTypeChoice()->GetStringSelection();
    }
    static bool PickType(CKXActionEditorPanel* panel, const wxString& label)
    {
        // False means that the label is not in the list, so callers assert on the result before
        // they use the group it should have opened.
        return SelectChoice(panel->GetTypeChoice(), label);
    }

    CKXControl* m_note = nullptr;
    CKXControl* m_title = nullptr;
    CKXControl* m_hidden = nullptr;
    CKXControl* m_textBox = nullptr;
    CKXSlide* m_second = nullptr;
    CKXSlide* m_third = nullptr;
};

// Display objects are what show and hide actions can name, questions what a clear action can name.
// A hidden note must stay in the first list, or no action could be set up to show it. The title
// note and the button are in neither.
TEST_F(ActionEditorTest, ObjectListsTakeNotesImagesAndSubmittableObjects)
{
    KXControlList display, questions;
    kxCollectActionObjects(m_slide, display, questions);
    EXPECT_EQ(display, (KXControlList{m_note, m_hidden}));
    EXPECT_EQ(questions, (KXControlList{m_textBox}));
    // The lists still hold the results of the call above, so finding them empty shows that the
    // function clears them even without a slide.
    kxCollectActionObjects(nullptr, display, questions);
    EXPECT_TRUE(display.empty() && questions.empty());
}

TEST_F(ActionEditorTest, ANewActionOpensAsContinueAndSavesItWithoutData)
{
    CKXSAction action;
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    EXPECT_EQ(SelectedType(panel), "Continue Presentation");
    // Continue has no settings, so no group of controls is shown, and saving leaves the data
    // pointer null.
    EXPECT_EQ(panel->GetShownGroup(), nullptr);
    ASSERT_TRUE(panel->SaveAction());
    EXPECT_EQ(action.GetType(), kxSACTION_CONTINUE);
    EXPECT_EQ(action.GetData(), nullptr);
}

// Every group loads what the action holds and OK writes it back unchanged.
TEST_F(ActionEditorTest, StoredActionsOpenWithTheirValuesAndSaveThemUnchanged)
{
    // Built apart from the array because its window settings go in through setters. The values
    // differ from the defaults of an untouched page, so a field that failed to load would show up
    // as a changed text after saving.
    auto web = std::make_unique<CKXSActionDataWeb>("https://a.test/page");
    web->SetWindowType(kxWEBWIN_NAMED);
    web->SetWindowName("help");
    web->SetPlacement(10, 20, 300, 200);
    web->SetFeatures(kxWEBFEAT_MENUBAR | kxWEBFEAT_STATUS);
    // Entry i here belongs to entry i of types below, so the two arrays must keep the same order
    // and length. The slide and object ids come from the fixture, because the editor refuses an id
    // it cannot find.
    std::unique_ptr<CKXSActionData> stored[] = {
        std::make_unique<CKXSActionDataInt>(m_second->GetId()),
        std::make_unique<CKXSActionDataInt>(2),
        std::make_unique<CKXSActionDataInt>(3),
        std::make_unique<CKXSActionDataEmail>("to@a.test", "Subject", "Body\nline", "cc@a.test", "bcc@a.test"),
        std::move(web),
        std::make_unique<CKXSActionDataString>("alert(1);\n"),
        std::make_unique<CKXSActionDataInt>(m_hidden->GetId()),
        std::make_unique<CKXSActionDataInt>(0),
        std::make_unique<CKXSActionDataInt>(m_textBox->GetId()),
    };
    const int types[] = {kxSACTION_GOTO_SLIDE, kxSACTION_GOTO_INDEX, kxSACTION_GO_BACKWARD, kxSACTION_EMAIL,
                         kxSACTION_WEBPAGE,    kxSACTION_JAVASCRIPT, kxSACTION_HIDE,        kxSACTION_SUBMIT,
                         kxSACTION_CLEAR_INPUT};
    for (size_t i = 0; i < std::size(types); ++i) {
        CKXSAction action;
        ASSERT_TRUE(action.SetData(stored[i], types[i]));
        // The whole stored form is compared instead of single fields, so a value lost on loading
        // or on saving is caught whichever group it belongs to.
        const std::string before = ActionJson(action);
        auto dialog = Open(&action);
        EXPECT_NE(dialog->GetPanel()->GetShownGroup(), nullptr) << before;
        EXPECT_TRUE(dialog->GetPanel()->SaveAction()) << before;
        EXPECT_EQ(ActionJson(action), before);
    }
}

// The stored index counts from zero while the spin counts from one: a stored 0 opens as 1, and a
// spin left at 1 saves 0 again.
TEST_F(ActionEditorTest, SlidePositionsCountFromOneAndSpinsStopAtTheirLimits)
{
    CKXSAction action;
    std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(0);
    ASSERT_TRUE(action.SetData(data, kxSACTION_GOTO_INDEX));
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    EXPECT_EQ(panel->GetIndexSpin()->GetValue(), 1);
    const struct
    {
        wxSpinCtrl* spin;
        int low;
    } spins[] = {{panel->GetIndexSpin(), 1}, {panel->GetCountSpin(), 1}, {panel->GetTopSpin(), 0},
                 {panel->GetLeftSpin(), 0},  {panel->GetWidthSpin(), 1}, {panel->GetHeightSpin(), 1}};
    // Values outside the range are pulled to the nearest limit: -5 becomes 1 or 0 depending on the
    // spin, and 99999 becomes 32000.
    for (const auto& s : spins) {
        s.spin->SetValue(-5);
        EXPECT_EQ(s.spin->GetValue(), s.low);
        s.spin->SetValue(99999);
        EXPECT_EQ(s.spin->GetValue(), 32000);
    }
    // The loop left this spin at 32000, so it is set back before the save is checked.
    panel->GetIndexSpin()->SetValue(1);
    ASSERT_TRUE(panel->SaveAction());
    EXPECT_EQ(static_cast<CKXSActionDataInt*>(action.GetData())->GetValue(), 0);
}

// Only the type is picked, so what gets saved is the editor's own set of defaults. Placement and
// features are stored even though their box is hidden for this kind of window.
TEST_F(ActionEditorTest, AnUntouchedWebPageSavesTheDefaults)
{
    CKXSAction action;
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    ASSERT_TRUE(PickType(panel, "Open Webpage"));
    EXPECT_FALSE(panel->GetPlacementBox()->IsShown());
    ASSERT_TRUE(panel->SaveAction());
    ASSERT_EQ(action.GetType(), kxSACTION_WEBPAGE);
    const auto* web = static_cast<const CKXSActionDataWeb*>(action.GetData());
    // Starting at -1, a value none of the expected ones has, shows that GetPlacement fills in all
    // four.
    int top = -1, left = -1, width = -1, height = -1;
    web->GetPlacement(top, left, width, height);
    EXPECT_EQ(web->GetUrl(), "http://");
    EXPECT_EQ(web->GetWindowType(), kxWEBWIN_BLANK);
    EXPECT_EQ((std::array{top, left, width, height}), (std::array{0, 0, 640, 480}));
    EXPECT_EQ(web->GetFeatures(), 0x3F);
}

// The window list has no entry of its own for a popup, so it borrows "New window" and shows the
// placement box as the sign of the difference. Once the user picks an entry, that entry is taken
// literally and the popup type is gone.
TEST_F(ActionEditorTest, APopupWindowShowsAsNewWindowUntilAnyEntryIsPicked)
{
    // The first pick is the label already selected. It must still turn the popup into a blank
    // window, which works because SelectChoice sends the event even when the selection does not
    // change.
    for (const wxString pick : {"New window", "Named window"}) {
        auto stored = std::make_unique<CKXSActionDataWeb>("https://a.test/");
        stored->SetWindowType(kxWEBWIN_POPUP);
        stored->SetFeatures(kxWEBFEAT_TOOLBAR);
        CKXSAction action;
        std::unique_ptr<CKXSActionData> data = std::move(stored);
        ASSERT_TRUE(action.SetData(data, kxSACTION_WEBPAGE));
        auto dialog = Open(&action);
        CKXActionEditorPanel* panel = dialog->GetPanel();
        EXPECT_EQ(panel->GetWindowChoice()->GetStringSelection(), "New window");
        EXPECT_TRUE(panel->GetPlacementBox()->IsShown());
        EXPECT_TRUE(panel->GetFeatureCheck(2)->GetValue()); // "Show toolbars"
        EXPECT_FALSE(panel->GetFeatureCheck(0)->GetValue());
        // From here the box is hidden and the saved type follows the label: kxWEBWIN_BLANK for
        // "New window", kxWEBWIN_NAMED for "Named window", which also brings up the name field.
        ASSERT_TRUE(SelectChoice(panel->GetWindowChoice(), pick));
        EXPECT_FALSE(panel->GetPlacementBox()->IsShown()) << pick;
        EXPECT_EQ(panel->GetWindowNameBox()->IsShown(), pick == "Named window");
        ASSERT_TRUE(panel->SaveAction());
        EXPECT_EQ(static_cast<const CKXSActionDataWeb*>(action.GetData())->GetWindowType(),
                  pick == "New window" ? kxWEBWIN_BLANK : kxWEBWIN_NAMED);
    }
}

// A stored action the editor cannot show as it is opens with nothing selected, and OK says
// why until the user picks something; the action keeps its old data meanwhile.
TEST_F(ActionEditorTest, ActionsNamingWhatIsGoneAreRefusedUntilFixed)
{
    // The first two cases have a type the list does not offer: Submit while allTypes is false, and
    // a number without an entry. The last two have a known type, but an id that no slide or object
    // here has. A null fix ends the case after the refusal; otherwise it names the list in which a
    // valid entry is picked.
    const struct
    {
        int type;
        int value;
        bool allTypes;
        const char* message;
        const char* fix;
    } cases[] = {
        {kxSACTION_SUBMIT, 0, false, "Invalid action type!", nullptr},
        {21, 0, true, "Invalid action type!", nullptr},
        {kxSACTION_GOTO_SLIDE, 9999, true, "Invalid slide!", "slide"},
        {kxSACTION_HIDE, 9999, true, "Invalid object!", "object"},
    };
    for (const auto& c : cases) {
        CKXSAction action;
        std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(c.value);
        ASSERT_TRUE(action.SetData(data, c.type));
        const std::string before = ActionJson(action);
        auto dialog = Open(&action, c.allTypes);
        CKXActionEditorPanel* panel = dialog->GetPanel();
        // Set up before SaveAction so that it records the message the refusal brings up.
        kxtest::DialogWatch watch;
        EXPECT_FALSE(panel->SaveAction()) << c.message;
        EXPECT_EQ(watch.messages, std::vector<wxString>{c.message});
        EXPECT_EQ(ActionJson(action), before);
        if (!c.fix)
            continue;
        if (std::string(c.fix) == "slide") {
            // An unknown id must leave both views empty. Falling back to the first slide would let
            // OK quietly point the action at a slide nobody chose.
            EXPECT_EQ(panel->GetSlideChoice()->GetSelection(), wxNOT_FOUND);
            EXPECT_EQ(panel->GetSlideStrip()->GetSelection(), -1);
            // Entry 2 is the third slide. Picking it in the list must move the strip too, since
            // both show the same choice.
            ASSERT_TRUE(SelectChoice(panel->GetSlideChoice(), panel->GetSlideChoice()->GetString(2)));
            EXPECT_EQ(panel->GetSlideStrip()->GetSelection(), 2);
            ASSERT_TRUE(panel->SaveAction());
            EXPECT_EQ(static_cast<CKXSActionDataInt*>(action.GetData())->GetValue(), m_third->GetId());
            EXPECT_TRUE(panel->GetSlideChoice()->GetString(2).EndsWith(" - Slide 3"))
                << panel->GetSlideChoice()->GetString(2);
        } else {
            EXPECT_EQ(panel->GetObjectChoice()->GetSelection(), wxNOT_FOUND);
            // Entry 1 is the hidden note: the list follows the order of the display objects, where
            // the shown note is entry 0.
            ASSERT_TRUE(SelectChoice(panel->GetObjectChoice(), panel->GetObjectChoice()->GetString(1)));
            ASSERT_TRUE(panel->SaveAction());
            EXPECT_EQ(static_cast<CKXSActionDataInt*>(action.GetData())->GetValue(), m_hidden->GetId());
        }
    }
}

// Because the refusal comes before anything is written, the action is still the Continue it
// started as, without data, although the panel already shows the web page type.
TEST_F(ActionEditorTest, AScriptAddressIsRefusedAndTheActionKept)
{
    CKXSAction action;
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    ASSERT_TRUE(PickType(panel, "Open Webpage"));
    panel->GetUrlText()->ChangeValue("javascript:alert(1)");
    kxtest::DialogWatch watch;
    EXPECT_FALSE(panel->SaveAction());
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_EQ(action.GetType(), kxSACTION_CONTINUE);
    EXPECT_EQ(action.GetData(), nullptr);
}

TEST_F(ActionEditorTest, SubmitIsOfferedOnlyWithAllTypes)
{
    CKXSAction action;
    for (const bool all : {true, false}) {
        auto dialog = Open(&action, all);
        EXPECT_EQ(dialog->GetPanel()->GetTypeChoice()->FindString("Submit") != wxNOT_FOUND, all);
        // The counts differ by exactly one, so "Submit" is the only entry that allTypes adds.
        EXPECT_EQ(dialog->GetPanel()->GetTypeChoice()->GetCount(), all ? 14u : 13u);
    }
}

// A user changes every kind of control, switches groups and cancels: the action is byte
// for byte what it was. Typing goes through the keyboard into the shown script box.
TEST_F(ActionEditorTest, CancelAfterAnyChangeLeavesTheActionAsItWas)
{
    CKXSAction action;
    std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataString>("original();");
    ASSERT_TRUE(action.SetData(data, kxSACTION_JAVASCRIPT));
    const std::string before = ActionJson(action);
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    // Each step pairs a condition with what to do once it holds. The steps are queued first and
    // run while ShowModal below keeps the event loop going.
    kxtest::UiScript ui;
    ui.Then(kxtest::UiScript::Settled([&] { return panel->GetScriptText(); }, 2), [&](kxtest::UiScript& s) {
        // The round ends on "Execute JavaScript" so that the script box is on screen again for the
        // click that gives it the keyboard focus.
        for (const char* label : {"Open Webpage", "Send Email", "Go to Slide", "Hide Object", "Execute JavaScript"})
            PickType(panel, label);
        s.Click(panel->GetScriptText());
    });
    ui.Then([] { return true; }, [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "20", "changed"}); });
    // Keys sent through the X server arrive some time after xdotool is started, so the step waits
    // for the text to reach the box. Going on earlier could cancel before anything had been typed.
    ui.Then([&] { return panel->GetScriptText()->GetValue().Contains("changed"); }, [&](kxtest::UiScript& s) {
        PickType(panel, "Open Webpage");
        panel->GetUrlText()->ChangeValue("https://b.test/");
        panel->GetFeatureCheck(3)->SetValue(false);
        s.Click(dialog->FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    // Checked as well as the return code, because a dialog that closed before the steps ran would
    // leave the action unchanged and prove nothing.
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(ActionJson(action), before);
}

// The user path through the dialog: pick a slide in the strip and confirm with OK.
TEST_F(ActionEditorTest, OkStoresTheSlidePickedInTheStrip)
{
    CKXSAction action;
    auto dialog = Open(&action);
    CKXActionEditorPanel* panel = dialog->GetPanel();
    ASSERT_TRUE(PickType(panel, "Go to Slide"));
    kxtest::UiScript ui;
    // The click needs the strip's place on the screen, so it waits for the strip to settle. Index
    // 1 is m_second.
    ui.Then(kxtest::UiScript::Settled([&] { return panel->GetSlideStrip(); }, 2), [&](kxtest::UiScript& s) {
        s.Click(kxtest::ThumbnailScreenRect(panel->GetSlideStrip(), 1));
    });
    // OK is clicked once the list shows the same slide, which proves that a pick in the strip
    // reaches the list. The refusal test above covers the other direction.
    ui.Then([&] { return panel->GetSlideChoice()->GetSelection() == 1; },
            [&](kxtest::UiScript& s) { s.Click(dialog->FindWindow(wxID_OK)); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(ui.Done());
    ASSERT_EQ(action.GetType(), kxSACTION_GOTO_SLIDE);
    EXPECT_EQ(static_cast<CKXSActionDataInt*>(action.GetData())->GetValue(), m_second->GetId());
}

// ---- incorrect attempts

class IncorrectActionTest : public ActionEditorTest
{
protected:
    std::unique_ptr<CKXIncorrectActionDlg> OpenAttempt(CKXSAction* action)
    {
        auto dialog = std::make_unique<CKXIncorrectActionDlg>(nullptr, wxID_ANY, "Add action");
        dialog->SetAction(&m_doc, action);
        return dialog;
    }
    // Sends the click straight to the button's handler, which has finished when this returns. The
    // caller can then ask IsModal at once whether OK was accepted.
    static void PressOk(wxDialog* dialog)
    {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
    }
};

TEST_F(IncorrectActionTest, AttemptsAreLabelsOrNumbersFromOne)
{
    // Labels must match in case: "Second" gives 2 while "second" is refused. Numbers start at 1,
    // and the whole text must be a number, so "4x" fails. "Last" is stored as -1, yet typing a
    // negative number such as "-2" is refused. The 0 marks a refusal in this table.
    const struct
    {
        const char* typed;
        int attempt; // 0: refused
    } cases[] = {{"Second", 2}, {"4", 4}, {"Last", -1}, {"second", 0}, {"-2", 0}, {"0", 0}, {"4x", 0}, {"", 0}};
    for (const auto& c : cases) {
        // A new action is a valid Continue, so a refusal in this loop can come only from the
        // attempt text.
        CKXSAction action;
        auto dialog = OpenAttempt(&action);
        EXPECT_EQ(dialog->GetAttemptCombo()->GetValue(), "All");
        EXPECT_EQ(dialog->GetPanel()->GetTypeChoice()->FindString("Submit"), wxNOT_FOUND);
        kxtest::DialogWatch watch;
        int result = -1;
        // Queued before ShowModal and run inside its loop, because IsModal and EndModal need a
        // dialog that is being shown modally.
        dialog->CallAfter([&] {
            dialog->GetAttemptCombo()->SetValue(c.typed);
            PressOk(dialog.get());
            // A refused OK leaves the dialog open. The 0 records that, and EndModal is needed to
            // make ShowModal return. After an accepted OK the dialog is no longer modal and result
            // stays -1.
            if (dialog->IsModal()) {
                result = 0;
                dialog->EndModal(wxID_CANCEL);
            }
        });
        const int code = dialog->ShowModal();
        if (c.attempt != 0) {
            EXPECT_EQ(code, wxID_OK) << c.typed;
            EXPECT_EQ(dialog->GetAttempt(), c.attempt) << c.typed;
            EXPECT_TRUE(watch.messages.empty()) << c.typed;
        } else {
            EXPECT_EQ(result, 0) << c.typed;
            EXPECT_EQ(watch.messages, std::vector<wxString>{"Invalid attempt"}) << c.typed;
            EXPECT_EQ(dialog->GetAttemptCombo()->GetValue(), c.typed);
        }
    }
}

// Untouched, through the user's OK click: the action is filed under "All"; an invalid action
// keeps the dialog open with the attempt as typed.
TEST_F(IncorrectActionTest, OkUntouchedFilesUnderAllAndAnInvalidActionKeepsTheDialog)
{
    CKXSAction action;
    auto dialog = OpenAttempt(&action);
    ASSERT_TRUE(PickType(dialog->GetPanel(), "Show Object"));
    // Entry 0 is the shown note, which makes the action valid. The attempt box is left alone.
    ASSERT_TRUE(SelectChoice(dialog->GetPanel()->GetObjectChoice(), dialog->GetPanel()->GetObjectChoice()->GetString(0)));
    kxtest::DialogWatch watch;
    kxtest::UiScript ui;
    ui.Then(kxtest::UiScript::Settled([&] { return dialog->FindWindow(wxID_OK); }, 2),
            [&](kxtest::UiScript& s) { s.Click(dialog->FindWindow(wxID_OK)); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(watch.messages.empty());
    EXPECT_EQ(dialog->GetAttempt(), kxATTEMPT_ALL);
    EXPECT_EQ(action.GetType(), kxSACTION_SHOW);

    CKXSAction second;
    auto again = OpenAttempt(&second);
    ASSERT_TRUE(PickType(again->GetPanel(), "Go to Slide"));
    // Clears the strip so that no slide is chosen, which makes the action invalid whatever the
    // type change had selected.
    again->GetPanel()->GetSlideStrip()->DeselectAll();
    again->CallAfter([&] {
        // "3" is a valid attempt, so the one message must be about the slide. The text must
        // survive the refusal, or the user would have to enter it again.
        again->GetAttemptCombo()->SetValue("3");
        PressOk(again.get());
        EXPECT_TRUE(again->IsModal());
        again->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(again->ShowModal(), wxID_CANCEL);
    // The same watch covers both halves. The first half left it empty, so this one message belongs
    // to the second dialog.
    EXPECT_EQ(watch.messages, std::vector<wxString>{"Invalid slide!"});
    EXPECT_EQ(again->GetAttemptCombo()->GetValue(), "3");
    EXPECT_EQ(second.GetType(), kxSACTION_CONTINUE);
}

} // namespace
