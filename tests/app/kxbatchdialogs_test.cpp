// The batch dialogs in a real project window on a real X server: reached from the menus with
// the keyboard through xdotool, driven by pointer and keys where the user's road matters and
// by their controls elsewhere; each OK is one step of the undo history, and the settings
// hold the last choices.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxuuid.h"
#include "dialogs/batch/kxbatchstylechangedialog.h"
#include "dialogs/batch/kxdeletemultipleobjectsdlg.h"
#include "dialogs/batch/kxinsertmultipleobjectsdlg.h"
#include "dialogs/batch/kxmultipleobjectsanimationdlg.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "dialogs/project/kxprojectconfigdlg.h"
#include "editors/library/kxlibrarypage.h"
#include "editors/library/kxselectlibstyledialog.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

using kxtest::Modal;
using kxtest::Named;

// What a user's click on a check box or radio button sends, for steps that set controls
// directly.
template <class Control>
void Choose(Control* control, bool value, wxEventType type)
{
    // SetValue in wxWidgets changes the control without sending an event, so the event is built by
    // hand. ProcessWindowEvent runs the handlers before it returns, so the caller can check the
    // dialog's reaction on the next line.
    control->SetValue(value);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value ? 1 : 0);
    control->ProcessWindowEvent(event);
}

// Like Choose, for drop-down lists: SetSelection alone sends nothing. The row is a position in the
// list; the effect tests pass kxEFFECT_ codes as rows and later find the same codes in the
// objects, so rows and codes have to stay in step.
void ChooseRow(wxChoice* choice, int row)
{
    choice->SetSelection(row);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(row);
    choice->ProcessWindowEvent(event);
}

// Type, duration and direction; -1 for no effect.
std::vector<int> Describe(const CKXEffect* effect)
{
    // The numbers are copied out, so a description taken before a change can still be compared
    // after undo, even if the effect object itself has been replaced by then.
    return effect ? std::vector<int>{effect->GetType(), effect->GetDuration(), effect->GetDirection()}
                  : std::vector<int>{-1};
}

// What a click on a button sends, for steps that do not need the pointer.
void Press(wxWindow* button)
{
    // The handler runs inside this call. When the button opens a modal dialog, Press returns only
    // after that dialog has been closed.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// The event goes straight to the dialog with the OK button named as its source, so no pointer or
// focus is involved. It returns once OK has been handled; a dialog that is still modal afterwards
// has refused the choices.
void PressOK(wxDialog* dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(ok);
}

// The fixture shared by the tests below. OpenProject has to run first; after it, index i in
// m_shapes and m_buttons belongs to slide i, counted from 0, while the ranges typed into the
// dialogs count from 1.
class BatchDialogs : public kxtest::ShownProjectWindowTest
{
protected:
    // A project window of one slide per letter, each slide holding a shape and a button.
    void OpenProject(const std::string& slides)
    {
        // A fatal assertion in here leaves only this helper, not the test that called it. That is
        // why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        m_doc = Open(MakeProject("batch.lwproj", slides));
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        // The shape goes in before the button, so the button is the last control of its slide. The
        // undo check of the first test relies on that order.
        for (CKXSlide* slide : m_project->GetSlideList()) {
            m_shapes.push_back(Add(slide, std::make_unique<CKXNote>(kxNOTE_SHAPE, m_project)));
            m_buttons.push_back(Add(slide, std::make_unique<CKXButton>(m_project)));
        }
        Idle();
    }
    // Hands the object over to the slide and returns a plain pointer for later comparisons. The
    // pointer is taken before release() empties the unique_ptr; afterwards the test must not
    // delete the object.
    static CKXControl* Add(CKXSlide* slide, std::unique_ptr<CKXControl> object)
    {
        CKXControl* raw = object.get();
        EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // Looks for this very object by address among the slide's own controls. An equal object in its
    // place would not count, so the tests can tell keeping from replacing.
    static bool Holds(CKXSlide* slide, const CKXControl* object)
    {
        const KXControlList& list = slide->GetControls();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    // The length of the whole command list. Undo in wxCommandProcessor moves the current position
    // and leaves the list as it is, so the tests compare this number before they undo.
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        // GetLast() gives a null node for an empty list, hence the check; an empty history reads
        // as an empty name.
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }
    // Reads the setting anew at each call, so a value fetched after OK shows what the dialog has
    // just written.
    static wxJSONValue Stored(const char* key) { return KXConfig::Get()->GetJSONValue(key); }
    // The mouse-click areas of each slide.
    std::vector<int> ClickAreas() const
    {
        // One entry per slide in slide order, including slides with no area. Five slides with
        // areas on the second to fourth give {0, 1, 1, 1, 0}. Input controls of another note type
        // add 0.
        std::vector<int> counts;
        for (CKXSlide* slide : m_project->GetSlideList()) {
            int count = 0;
            for (const CKXControl* object : slide->GetControls())
                if (const auto* area = dynamic_cast<const CKXInputCtrl*>(object))
                    count += area->GetNoteType() == kxINPUT_MOUSE_CLICK ? 1 : 0;
            counts.push_back(count);
        }
        return counts;
    }

    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
    // Plain pointers to objects handed over to the slides. After a deletion they serve for
    // comparing addresses, and they are found in the slide again after undo.
    std::vector<CKXControl*> m_shapes;
    std::vector<CKXControl*> m_buttons;
    // Runs its script on the modal dialogs that ShowModal brings up, gathers the texts of message
    // boxes and answers them with messageAnswer. A test sets the script before it calls ShowModal.
    kxtest::DialogWatch m_watch;
};

TEST_F(BatchDialogs, SlideMenuDeletesTheButtonsOfSlidesTwoAndThreeInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    // Counted after the project has been filled, so that the checks depend only on what the dialog
    // adds to the history.
    const size_t before = Steps();
    // These are functions rather than pointers because the dialog does not exist until the menu
    // entry is picked and is gone after OK. Each call looks the control up again, so a condition
    // can be polled before, during and after the dialog's life.
    const auto dialog = [] { return Modal<CKXDeleteMultipleObjectsDlg>(); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto button = [=] { return Named<wxCheckBox>(dialog(), "button"); };
    // FindWindow is called on the dialog itself, so this one has to test for a missing dialog
    // first.
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    // A script is a list of pairs: a condition to wait for and the action to take once it holds.
    // Keys and clicks reach the window some time after they are sent, so each step waits for the
    // visible result of the one before.
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript& s) { s.Click(specified()); });
    // Choosing the range selects its text and takes the keyboard: typing replaces it.
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "2-3"}); });
    // Waiting for the complete text matters: a click after only "2-" had arrived would move the
    // keyboard to the check box and lose the "3".
    script.Then([=] { return range()->GetValue() == "2-3"; }, [=](kxtest::UiScript& s) { s.Click(button()); });
    script.Then([=] { return button()->GetValue(); }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    // The last argument tells when the whole exchange is over: the dialog is no longer there. Only
    // then are the project and the history looked at.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Delete Objects from Slides...", script, [&] { return !dialog(); }));

    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Delete");
    EXPECT_TRUE(Holds(m_project->GetSlide(0), m_buttons[0]));
    // The typed range "2-3" means indices 1 and 2. The shapes on those slides have to survive,
    // which shows that the object type is respected as well as the range.
    for (int i : {1, 2}) {
        EXPECT_FALSE(Holds(m_project->GetSlide(i), m_buttons[size_t(i)])) << i;
        EXPECT_TRUE(Holds(m_project->GetSlide(i), m_shapes[size_t(i)])) << i;
    }
    // The stored value holds an entry for unchecked types too, so "shape" is there as false. The
    // count of 23 has to be changed together with the set of choices the dialog stores.
    const wxJSONValue stored = Stored("ui.delete_multiple_objects");
    EXPECT_EQ(stored.Size(), 23);
    EXPECT_TRUE(stored["button"].AsBool());
    EXPECT_FALSE(stored["shape"].AsBool());

    // The last control is compared, not just any control: undo has to restore the button's place
    // in the order, and the button was added after the shape.
    m_doc->GetCommandProcessor()->Undo();
    for (int i : {1, 2})
        EXPECT_EQ(m_project->GetSlide(i)->GetControls().back(), m_buttons[size_t(i)]) << "back in its place";
}

TEST_F(BatchDialogs, RangesNamingNoSlideKeepTheDeleteDialogOpenAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    // A stored choice that does not read gives the defaults: nothing checked.
    KXConfig::Get()->GetConfigTable()->SetValue("ui.delete_multiple_objects", "{\"button\": tr");
    const size_t before = Steps();
    // Filled inside the script while the dialog is modal and checked after ShowModal has returned.
    // One entry for each refused OK.
    std::vector<bool> staysOpen;
    m_watch.script = [&](wxDialog* dialog) {
        auto* button = Named<wxCheckBox>(dialog, "button");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->GetValue());
        // Nothing checked: reported, and the all-false choice stored all the same.
        PressOK(dialog);
        // EndModal ends the modal state, so IsModal() being true after OK means that the dialog
        // kept itself open.
        staysOpen.push_back(dialog->IsModal());
        const wxJSONValue stored = Stored("ui.delete_multiple_objects");
        EXPECT_EQ(stored.Size(), 23);
        EXPECT_FALSE(stored["button"].AsBool());

        // No event is needed here: the check boxes of the object types are read when OK is
        // pressed. The radio button on the next line is sent with its event, as a click would do.
        button->SetValue(true);
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        // Five ways to name no slide: nothing at all, a number below the first slide, text that is
        // no number, a range running backwards, and an end too large for a 64-bit integer. In the
        // last, the start 4 also lies beyond the three slides.
        for (const char* text : {"", "0", "x-y", "5-2", "4-99999999999999999999"}) {
            Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue(text);
            PressOK(dialog);
            staysOpen.push_back(dialog->IsModal());
        }
        // Every OK was refused, so the script has to end the dialog itself; otherwise ShowModal
        // would not return.
        dialog->EndModal(wxID_CANCEL);
    };
    CKXDeleteMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Delete Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);

    // Six refusals: one for having no type checked and five for the ranges. The messages below
    // come in the same order, so index 0 is the one about types.
    EXPECT_EQ(staysOpen, std::vector<bool>(6, true));
    // Fatal on purpose: the next lines index into the list and need all six entries.
    ASSERT_EQ(m_watch.messages.size(), 6u);
    EXPECT_EQ(m_watch.messages[0], "No object types selected");
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(m_watch.messages[i], "Invalid slide indices") << i;
    EXPECT_EQ(Steps(), before);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Holds(m_project->GetSlide(int(i)), m_buttons[i]));
}

TEST_F(BatchDialogs, ObjectsShownOverSeveralSlidesAloneWhenTheRangeNamesNoSlide)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    // The project slide holds the objects shown over several slides. It is separate from the
    // numbered slides, so a range cannot name it; the "includemultislide" box brings it in.
    CKXSlide* shared = m_project->GetProjectSlide();
    ASSERT_NE(shared, nullptr);
    CKXControl* sharedButton = Add(shared, std::make_unique<CKXButton>(m_project));
    const size_t before = Steps();
    m_watch.script = [&](wxDialog* dialog) {
        Named<wxCheckBox>(dialog, "button")->SetValue(true);
        Named<wxCheckBox>(dialog, "includemultislide")->SetValue(true);
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        // There are only two slides, so "7" matches none. The same kind of range is refused in the
        // test before; here the checked box leaves something to work on, so OK goes through
        // without a message.
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("7");
        PressOK(dialog);
    };
    CKXDeleteMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Delete Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    EXPECT_TRUE(m_watch.messages.empty());
    EXPECT_EQ(Steps(), before + 1);
    // Only the shared button goes. The buttons on the two slides stay although their type is
    // checked, because the range did not include their slides.
    EXPECT_FALSE(Holds(shared, sharedButton));
    EXPECT_TRUE(Holds(m_project->GetSlide(0), m_buttons[0]));
    EXPECT_TRUE(Holds(m_project->GetSlide(1), m_buttons[1]));
}

// The transition effects of slides 2 and 3 from the Edit menu; the notes of slide 1 keep theirs.
TEST_F(BatchDialogs, EditMenuChangesTheEffectsOfTheChosenSlidesInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    // Slide 3 starts with the very exit effect the dialog will set, and slide 1 with a different
    // one. The first shows what happens to an object that already matches, the second that slides
    // outside the range are left alone.
    m_shapes[2]->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FLY, 300, kxEFFECT_DIR_TOP));
    m_shapes[0]->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 100, kxEFFECT_DIR_LEFT));
    // New objects come with the author's default effects.
    const std::vector<int> shapeEntrance = Describe(m_shapes[1]->GetEntranceEffect());
    const std::vector<int> shapeExit = Describe(m_shapes[1]->GetExitEffect());
    // The address is kept, not a description: a button whose type is unchecked has to keep the
    // same effect object, not merely an equal one.
    const CKXEffect* buttonEntrance = m_buttons[1]->GetEntranceEffect();
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXMultipleObjectsAnimationDlg>(); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto shape = [=] { return Named<wxCheckBox>(dialog(), "shape"); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    // The effect fields are set directly, all in this first step. The pointer and the keyboard are
    // used for the range, the object type and OK.
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript& s) {
        wxDialog* effects = dialog();
        // The type is chosen before the duration because the choice event decides whether the
        // duration and direction fields are enabled.
        ChooseRow(Named<wxChoice>(effects, "entrancetype"), kxEFFECT_FADE);
        Named<wxSpinCtrl>(effects, "entranceduration")->SetValue(700);
        // The exit the third slide's note has: from its point of view, unchanged.
        ChooseRow(Named<wxChoice>(effects, "exittype"), kxEFFECT_FLY);
        Named<wxSpinCtrl>(effects, "exitduration")->SetValue(300);
        // The position in the list, not the code: row 0 is "To Left" and row 1 has to come out as
        // kxEFFECT_DIR_TOP, as checked after OK.
        Named<wxComboBox>(effects, "exitdirection")->SetSelection(1);
        s.Click(specified());
    });
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "2-3"}); });
    script.Then([=] { return range()->GetValue() == "2-3"; }, [=](kxtest::UiScript& s) { s.Click(shape()); });
    script.Then([=] { return shape()->GetValue(); }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("e", "Change Transition Effects for Multiple Objects", script, [&] { return !dialog(); }));

    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Transition Effects");
    ASSERT_NE(m_shapes[0]->GetExitEffect(), nullptr);
    EXPECT_EQ(m_shapes[0]->GetExitEffect()->GetType(), kxEFFECT_WIPE) << "slide 1 untouched";
    // Indices 1 and 2 are slides 2 and 3. Both effects of both shapes changed, yet the history
    // above grew by a single step.
    for (size_t i : {1u, 2u}) {
        ASSERT_NE(m_shapes[i]->GetEntranceEffect(), nullptr) << i;
        EXPECT_EQ(m_shapes[i]->GetEntranceEffect()->GetType(), kxEFFECT_FADE);
        EXPECT_EQ(m_shapes[i]->GetEntranceEffect()->GetDuration(), 700);
        ASSERT_NE(m_shapes[i]->GetExitEffect(), nullptr) << i;
        EXPECT_EQ(m_shapes[i]->GetExitEffect()->GetType(), kxEFFECT_FLY);
        EXPECT_EQ(m_shapes[i]->GetExitEffect()->GetDirection(), kxEFFECT_DIR_TOP);
    }
    EXPECT_EQ(m_buttons[1]->GetEntranceEffect(), buttonEntrance) << "buttons were not checked";
    // The effects are stored under a key of their own below the dialog's key, while the checked
    // object types are stored in the parent value itself.
    const wxJSONValue effects = Stored("ui.change_objects_effects.effects");
    EXPECT_EQ(effects["entrance"]["type"].AsInt(), kxEFFECT_FADE);
    EXPECT_EQ(effects["entrance"]["duration"].AsInt(), 700);
    EXPECT_EQ(effects["exit"]["type"].AsInt(), kxEFFECT_FLY);
    EXPECT_EQ(effects["exit"]["direction"].AsInt(), kxEFFECT_DIR_TOP);
    EXPECT_TRUE(Stored("ui.change_objects_effects")["shape"].AsBool());

    m_doc->GetCommandProcessor()->Undo();
    // Undo is checked by value here: type, duration and direction have to be back, whether or not
    // it is the same effect object.
    EXPECT_EQ(Describe(m_shapes[1]->GetEntranceEffect()), shapeEntrance);
    EXPECT_EQ(Describe(m_shapes[1]->GetExitEffect()), shapeExit);
    ASSERT_NE(m_shapes[2]->GetExitEffect(), nullptr);
    // The third slide's exit effect was the same before and after the change, so undo has to leave
    // it at 300 instead of clearing it.
    EXPECT_EQ(m_shapes[2]->GetExitEffect()->GetDuration(), 300);
}

TEST_F(BatchDialogs, EffectsDialogOpensOnItsDefaultsAndStoresChoicesWhenNothingMatches)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    // Codes no row has open on the first row.
    wxJSONValue stored;
    // Type 7 and direction 9 match no row, but the duration 900 is usable. The checks below expect
    // each field to be judged by itself: the first two fall back to row 0 and 900 is kept.
    stored["exit"]["type"] = 7;
    stored["exit"]["direction"] = 9;
    stored["exit"]["duration"] = 900;
    KXConfig::Get()->GetConfigTable()->SetJSON("ui.change_objects_effects.effects", stored);
    const size_t before = Steps();
    m_watch.script = [&](wxDialog* dialog) {
        // The controls of both sides are named alike, with the side as a prefix, so "entrance" +
        // "type" gives "entrancetype" and one loop covers both.
        for (const char* side : {"entrance", "exit"}) {
            const std::string name(side);
            EXPECT_EQ(Named<wxChoice>(dialog, (name + "type").c_str())->GetSelection(), 0) << side;
            EXPECT_EQ(Named<wxComboBox>(dialog, (name + "direction").c_str())->GetSelection(), 0) << side;
            // Row 0 means no effect, so duration and direction have nothing to act on and are
            // disabled, even with a stored duration.
            EXPECT_FALSE(Named<wxSpinCtrl>(dialog, (name + "duration").c_str())->IsEnabled()) << side;
            EXPECT_FALSE(Named<wxComboBox>(dialog, (name + "direction").c_str())->IsEnabled()) << side;
        }
        // Nothing is stored for the entrance, so it shows the default of 500; the exit shows the
        // stored 900 although its field is disabled.
        EXPECT_EQ(Named<wxSpinCtrl>(dialog, "entranceduration")->GetValue(), 500);
        EXPECT_EQ(Named<wxSpinCtrl>(dialog, "exitduration")->GetValue(), 900);
        EXPECT_EQ(Named<wxComboBox>(dialog, "exitdirection")->GetString(0), "To Left");

        auto* entrance = Named<wxChoice>(dialog, "entrancetype");
        // Row 1 takes a duration but no direction, and rows 2 to 4 take both. The list ends with
        // row 0 so that the fields are also seen to turn off again, not only on.
        const struct
        {
            int row;
            bool duration;
            bool direction;
        } rows[] = {{1, true, false}, {2, true, true}, {3, true, true}, {4, true, true}, {0, false, false}};
        for (const auto& [row, duration, direction] : rows) {
            ChooseRow(entrance, row);
            EXPECT_EQ(Named<wxSpinCtrl>(dialog, "entranceduration")->IsEnabled(), duration) << row;
            EXPECT_EQ(Named<wxComboBox>(dialog, "entrancedirection")->IsEnabled(), direction) << row;
        }

        // "Select All" of the annotations: all five, then one unchecked makes it undetermined.
        auto* all = Named<wxCheckBox>(dialog, "selectall_annotations");
        // The event makes the dialog pass the new state on to the single boxes; setting the value
        // alone would leave them as they were.
        Choose(all, true, wxEVT_CHECKBOX);
        // The state of "Select All" follows the single boxes through update events, which
        // wxWidgets normally sends when idle. They are forced here, children included, since the
        // script does not wait for idle time.
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        for (const char* kind : {"shape", "textcaption", "highlight", "image", "video"})
            EXPECT_TRUE(Named<wxCheckBox>(dialog, kind)->GetValue()) << kind;
        EXPECT_EQ(all->Get3StateValue(), wxCHK_CHECKED);
        // Changed without an event, so the undetermined state below can only come from the update
        // that follows and its look at all five boxes.
        Named<wxCheckBox>(dialog, "image")->SetValue(false);
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(all->Get3StateValue(), wxCHK_UNDETERMINED);
        all->Set3StateValue(wxCHK_UNCHECKED);
        Choose(all, false, wxEVT_CHECKBOX);
        EXPECT_FALSE(Named<wxCheckBox>(dialog, "shape")->GetValue());

        // Only text boxes, which the slides do not hold: nothing to change.
        Named<wxCheckBox>(dialog, "text_box")->SetValue(true);
        ChooseRow(Named<wxChoice>(dialog, "exittype"), kxEFFECT_PEEK);
        PressOK(dialog);
    };
    CKXMultipleObjectsAnimationDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY,
                                          "Change Transition Effects for Multiple Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    // OK closes the dialog and stores the choices, but without a matching object it adds nothing
    // to the history that the author would have to undo.
    EXPECT_EQ(Steps(), before) << "no empty step";
    EXPECT_TRUE(m_watch.messages.empty());
    EXPECT_TRUE(Stored("ui.change_objects_effects")["text_box"].AsBool());
    EXPECT_FALSE(Stored("ui.change_objects_effects")["shape"].AsBool());
    const wxJSONValue effects = Stored("ui.change_objects_effects.effects");
    // The entrance was never stored before; it is written now with what the dialog showed. On the
    // exit side the unknown type 7 gives way to the chosen one, and 900 passes through unchanged.
    EXPECT_EQ(effects["entrance"]["type"].AsInt(), kxEFFECT_NONE);
    EXPECT_EQ(effects["entrance"]["direction"].AsInt(), kxEFFECT_DIR_LEFT);
    EXPECT_EQ(effects["exit"]["type"].AsInt(), kxEFFECT_PEEK);
    EXPECT_EQ(effects["exit"]["duration"].AsInt(), 900);
}

TEST_F(BatchDialogs, RangeChooserOpensOnTheSelectedSlides)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABCDEFGHIJ"));
    // Serves only as parent and is not shown. wxWidgets destroys child windows with their parent,
    // so the panels made below are not deleted by hand.
    wxDialog host(m_main, wxID_ANY, "host");
    // The selection has to be made before this is called: the panel takes its opening state from
    // the slides selected at that time.
    const auto open = [&] {
        auto* panel = new CKXMultipleObjectSlidePanel(&host);
        panel->SetProject(m_project, "In Slides");
        return panel;
    };
    // Clears whatever selection the opened project came with, so that exactly the slides named
    // next are selected.
    m_project->DeselectAllSlides();
    for (int index : {0, 2, 3})
        m_project->SelectSlide(index, true);
    CKXMultipleObjectSlidePanel* several = open();
    EXPECT_TRUE(Named<wxRadioButton>(several, "specifiedslides")->GetValue());
    // Indices 0, 2 and 3 are shown as slides 1, 3 and 4, and reading the field back gives the
    // indices again.
    EXPECT_EQ(Named<wxTextCtrl>(several, "slidesrange")->GetValue(), "1,3,4");
    EXPECT_EQ(several->GetSlideIndices(), (std::vector<int>{0, 2, 3}));

    m_project->DeselectAllSlides();
    m_project->SelectSlide(4, true);
    CKXMultipleObjectSlidePanel* one = open();
    // A single selected slide is just the one the author is on, so it does not suggest a range:
    // the panel opens on all slides with the range field disabled.
    EXPECT_TRUE(Named<wxRadioButton>(one, "allslides")->GetValue());
    EXPECT_FALSE(Named<wxTextCtrl>(one, "slidesrange")->IsEnabled());
    EXPECT_EQ(one->GetSlideIndices().size(), 10u);
    Choose(Named<wxRadioButton>(one, "currentslide"), true, wxEVT_RADIOBUTTON);
    // Index 4 is the one slide selected above; "current slide" follows it without any number being
    // typed.
    EXPECT_EQ(one->GetSlideIndices(), std::vector<int>{4});
    // The example in the field is real input.
    Choose(Named<wxRadioButton>(one, "specifiedslides"), true, wxEVT_RADIOBUTTON);
    EXPECT_TRUE(Named<wxTextCtrl>(one, "slidesrange")->IsEnabled());
    // Read as input, the example names slides 1, 3 to 6 and 9. The project has ten slides so that
    // all of them exist.
    EXPECT_EQ(one->GetSlideIndices(), (std::vector<int>{0, 2, 3, 4, 5, 8}));
}

// "Mouse Click" into slides 2 to 4 of five from the Slide menu: each gains a click area, in one
// Undo step that takes all three back.
TEST_F(BatchDialogs, SlideMenuInsertsClickAreasIntoSlidesTwoToFourInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABCDE"));
    // The last OK inserted feedback objects; the dialog opens on that entry.
    KXConfig::Get()->GetConfigTable()->SetLong("ui.insert_multiple_objects.selected_index", 4);
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXInsertMultipleObjectsDlg>(); };
    const auto type = [=] { return Named<wxChoice>(dialog(), "objecttype"); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript&) {
        EXPECT_EQ(type()->GetStringSelection(), "Feedback");
        // The insert and delete dialogs share the controls for choosing slides, but the box for
        // objects over several slides is of no use when inserting and stays hidden.
        EXPECT_FALSE(Named<wxWindow>(dialog(), "includemultislide")->IsShown());
        // The key sent in the next step goes to whichever window has the keyboard, so the list is
        // given the focus first and the next condition waits for it.
        type()->SetFocus();
    });
    // The keyboard moves a closed choice: Home takes its first entry, "Mouse Click".
    script.Then([=] { return wxWindow::FindFocus() == type(); },
                [](kxtest::UiScript& s) { s.Xdotool({"key", "Home"}); });
    // Entry 0 has to be selected before the click moves the focus away, or the Home key might
    // arrive at another control.
    script.Then([=] { return type()->GetSelection() == 0; }, [=](kxtest::UiScript& s) { s.Click(specified()); });
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "2-4"}); });
    script.Then([=] { return range()->GetValue() == "2-4"; }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Insert Objects to Slides...", script, [&] { return !dialog(); }));

    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Insert");
    // Slides 1 and 5 lie just outside "2-4" and stay at 0, which checks both ends of the range.
    EXPECT_EQ(ClickAreas(), (std::vector<int>{0, 1, 1, 1, 0}));
    // The fallback of -1 tells a missing setting apart from the stored entry 0.
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetLong("ui.insert_multiple_objects.selected_index", -1), 0);
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(ClickAreas(), (std::vector<int>(5, 0)));
}

TEST_F(BatchDialogs, InsertDialogRefusesEmptyRangesAndAsksBeforeReplacingPaths)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    // Only slide 2 has a cursor path.
    auto path = std::make_unique<CKXCursorPath>(m_project);
    // Two cursors give the path a start and an end. Its address is noted before the move, for
    // comparison after the dialog has run.
    path->InsertNewCursor(wxPoint(1, 1), -1);
    path->InsertNewCursor(wxPoint(9, 9), -1);
    CKXCursorPath* old = path.get();
    m_project->GetSlide(1)->SetCursorPath(std::move(path));
    // Entry 16 is "Closed Caption", which has no settings. The script switches to entry 14, the
    // cursor paths, and so sees the "Settings..." button change from disabled to enabled.
    KXConfig::Get()->GetConfigTable()->SetLong("ui.insert_multiple_objects.selected_index", 16);
    const size_t before = Steps();
    std::vector<bool> staysOpen;
    std::vector<wxDialog*> settingsShown;
    // The answer given to the question about replacing paths. The next test answers Yes and covers
    // the other branch.
    m_watch.messageAnswer = wxID_NO;
    // The script also runs for the settings dialog opened from within this one, while the outer
    // call is still waiting in Press. It therefore looks at the type first, closes the inner
    // dialog and returns.
    m_watch.script = [&](wxDialog* dialog) {
        if (dynamic_cast<CKXProjectConfigDialog*>(dialog)) {
            settingsShown.push_back(dialog);
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        auto* type = Named<wxChoice>(dialog, "objecttype");
        auto* settings = Named<wxButton>(dialog, "objectsettings");
        EXPECT_EQ(type->GetStringSelection(), "Closed Caption");
        EXPECT_FALSE(settings->IsEnabled());
        // The event is what enables the button, which the next line checks.
        ChooseRow(type, 14);
        EXPECT_TRUE(settings->IsEnabled());
        // "Settings..." opens the project's defaults, kept for the next click.
        for (int i = 0; i < 2; ++i)
            Press(settings);
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        // The refusal leaves the keyboard where the author had it.
        type->SetFocus();
        // "0" lies below the first slide and "7-9" above the last of three. Both are refused
        // before any question about paths is asked.
        for (const char* text : {"0", "7-9"}) {
            Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue(text);
            PressOK(dialog);
            staysOpen.push_back(dialog->IsModal());
            EXPECT_EQ(wxWindow::FindFocus(), type) << text;
        }
        // A valid range at last. Slide 2 has a path, so the question comes up; it is answered No,
        // and the dialog closes all the same.
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("1-3");
        PressOK(dialog);
    };
    CKXInsertMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Insert Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    EXPECT_EQ(staysOpen, std::vector<bool>(2, true));
    ASSERT_EQ(settingsShown.size(), 2u);
    // The same address twice shows that the second click brought back the kept dialog and did not
    // build another.
    EXPECT_EQ(settingsShown[0], settingsShown[1]);
    EXPECT_EQ(settingsShown[0]->GetTitle(), "Project Settings");
    // Two refusals and one question, in that order. The two valid steps of opening the settings
    // add no message.
    ASSERT_EQ(m_watch.messages.size(), 3u);
    EXPECT_EQ(m_watch.messages[0], "Invalid slide indices");
    EXPECT_EQ(m_watch.messages[1], "Invalid slide indices");
    EXPECT_EQ(m_watch.messages[2],
              "Current cursor paths in specified slides will be replaced.\nDo you want to continue?");
    EXPECT_EQ(Steps(), before) << "No changes nothing";
    // The path is the very object set at the start, so it was neither replaced nor copied and put
    // back.
    EXPECT_EQ(m_project->GetSlide(1)->GetCursorPath(), old);
    EXPECT_EQ(m_project->GetSlide(0)->GetCursorPath(), nullptr);
    // The entry is stored even though nothing was inserted.
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetLong("ui.insert_multiple_objects.selected_index", -1), 14);
}

// Yes to the question: slides 1 to 3 get new paths as one step; undo gives slide 2 its old path
// back and leaves slide 1 without one, redo brings the same new paths again.
TEST_F(BatchDialogs, InsertDialogReplacesPathsInOneStepThatUndoesAndRedoes)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    auto path = std::make_unique<CKXCursorPath>(m_project);
    path->InsertNewCursor(wxPoint(1, 1), -1);
    path->InsertNewCursor(wxPoint(9, 9), -1);
    CKXCursorPath* old = path.get();
    m_project->GetSlide(1)->SetCursorPath(std::move(path));
    // Opens the dialog directly on the cursor paths, so the script needs to choose only the
    // slides.
    KXConfig::Get()->GetConfigTable()->SetLong("ui.insert_multiple_objects.selected_index", 14);
    const size_t before = Steps();
    m_watch.messageAnswer = wxID_YES;
    m_watch.script = [&](wxDialog* dialog) {
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("1-3");
        PressOK(dialog);
    };
    CKXInsertMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Insert Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    // One question for the whole range, although three slides get a path.
    ASSERT_EQ(m_watch.messages.size(), 1u);
    ASSERT_EQ(Steps(), before + 1);
    // The addresses are kept for the end of the test, where redo has to bring back these same
    // objects, not newly built ones.
    std::vector<const CKXCursorPath*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(m_project->GetSlide(i)->GetCursorPath());
    // All three are dereferenced below, so a missing path ends the test here.
    ASSERT_TRUE(made[0] && made[1] && made[2]);
    EXPECT_NE(made[1], old);
    // Each slide starts where the new path of the slide before it ends.
    EXPECT_EQ(made[1]->GetFirstCursor()->GetPosition(), made[0]->GetLastCursor()->GetPosition());
    EXPECT_EQ(made[2]->GetFirstCursor()->GetPosition(), made[1]->GetLastCursor()->GetPosition());

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    // Slides 1 and 3 had no path, so undo has to give them none, while slide 2 gets its old object
    // back.
    EXPECT_EQ(m_project->GetSlide(0)->GetCursorPath(), nullptr);
    EXPECT_EQ(m_project->GetSlide(1)->GetCursorPath(), old);
    EXPECT_EQ(m_project->GetSlide(2)->GetCursorPath(), nullptr);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Redo());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_project->GetSlide(i)->GetCursorPath(), made[size_t(i)]) << i;
}

// The current style chosen in the program's own style picker, which opens on the project's
// styles: "Framed" clicked and the picker's OK take it, OK with "None" as the new style takes
// the style away from the objects of every slide that have it.
TEST_F(BatchDialogs, EditMenuTakesAProjectStyleAwayThroughTheStylePicker)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    auto* framed = new CKXBaseStyle(0);
    framed->SetName("Framed");
    // The UUID identifies the style in the settings: the dialog stores it after OK, and it is
    // compared near the end of this test.
    framed->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project->GetStylesTable()->AddBaseStyle(framed));
    for (CKXControl* shape : m_shapes)
        shape->GetStyle().SetBaseStyle(framed);
    // The button has a style other than "Framed", so it shows that only objects with the chosen
    // current style are changed.
    CKXBaseStyle* buttonStyle = m_buttons[0]->GetStyle().GetBaseStyle();
    ASSERT_NE(buttonStyle, framed);
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXBatchStyleChangeDialog>(); };
    const auto select = [=] { return Named<wxWindow>(dialog(), "selectcurrentstyle"); };
    const auto picker = [] { return Modal<CKXSelectLibStyleDialog>(); };
    // The grid belongs to a second dialog on top of the first. The test for the picker keeps this
    // usable while the picker is not open yet or has already closed.
    const auto grid = [=] { return picker() ? kxGetPickerThumbnailCtrl(picker()) : nullptr; };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(select), [=](kxtest::UiScript& s) { s.Click(select()); });
    // The cell has to have its place on the screen before it can be clicked. The place is asked
    // for again in the action, so the click uses the latest one.
    script.Then(kxtest::UiScript::SettledRect([=] { return kxtest::StyleCellOnScreen(grid(), framed); }),
                [=](kxtest::UiScript& s) {
                    EXPECT_EQ(grid()->GetSourceFilter(), kxLIB_SOURCE_PROJECT);
                    s.Click(kxtest::StyleCellOnScreen(grid(), framed));
                });
    script.Then([=] { return grid() && grid()->GetSelectedStyle() == framed; },
                [=](kxtest::UiScript& s) { s.Click(picker()->FindWindow(wxID_OK)); });
    // Both parts are needed: the picker has to be gone, so that the click reaches the dialog
    // below, and the name in the field shows that the choice has arrived there.
    script.Then([=] { return !picker() && Named<wxTextCtrl>(dialog(), "currentstyle")->GetValue() == "Framed"; },
                [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("e", "Change Style for Multiple Objects", script, [&] { return !dialog(); }));

    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Style");
    // "None" as the new style means no base style at all, hence null and not some default style.
    for (CKXControl* shape : m_shapes)
        EXPECT_EQ(shape->GetStyle().GetBaseStyle(), nullptr);
    EXPECT_EQ(m_buttons[0]->GetStyle().GetBaseStyle(), buttonStyle);
    const wxString stored = KXConfig::Get()->GetConfigTable()->GetString("ui.batchstylechange.style1uuid", wxString());
    EXPECT_EQ(stored, kxUuidToString(framed->GetUuid()));
    m_doc->GetCommandProcessor()->Undo();
    for (CKXControl* shape : m_shapes)
        EXPECT_EQ(shape->GetStyle().GetBaseStyle(), framed);
}

class BatchStyleChange : public BatchDialogs
{
protected:
    void SetUp() override
    {
        BatchDialogs::SetUp();
        KXTemplateManager* library = KXTemplateManager::Get();
        // The library is shared by the whole program. It is opened only if it is not open yet, and
        // m_closeLibrary remembers that, so TearDown closes only what this fixture has opened.
        if (!library->IsOpen()) {
            // The test adds a style to the library, so it works on a copy in its own directory and
            // leaves the program's file as it was.
            const std::filesystem::path path = m_dir / "library.lwlib";
            std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", path);
            ASSERT_TRUE(library->Open(wxString::FromUTF8(path.string()), wxString()));
            m_closeLibrary = true;
        }
        m_libraryStyle = new CKXBaseStyle(0);
        m_libraryStyle->SetName("Batch Blue");
        m_libraryStyle->SetUuid(kxNewUuid());
        ASSERT_TRUE(library->GetStylesTable()->AddBaseStyle(m_libraryStyle));
        // Library styles have ids below 10000 and a project's copies have ids from 10000 up. The
        // first test below uses this to tell the copy from the original.
        ASSERT_LT(m_libraryStyle->GetId(), 10000);
        m_picker = KXPropGridEntries::Get().pickLibraryItem;
    }
    void TearDown() override
    {
        // The replacement holds a pointer to this fixture, so the former picker goes back in
        // before the fixture is destroyed.
        KXPropGridEntries::Get().pickLibraryItem = m_picker;
        BatchDialogs::TearDown();
        if (m_closeLibrary)
            KXTemplateManager::Get()->Close();
    }
    // The picker answers with the next style of the list, noting what it was asked.
    void PickInTurn(std::vector<CKXBaseStyle*> answers)
    {
        // The function keeps its own copy of the list and takes one style off the front at each
        // call, which is why it is mutable. The list needs at least as many styles as the test
        // makes picks, since front() on an empty vector is undefined.
        KXPropGridEntries::Get().pickLibraryItem = [this, answers](const KXPickerRequest& request) mutable {
            m_requests.push_back(request);
            CKXBaseStyle* style = answers.front();
            answers.erase(answers.begin());
            return KXPickerAnswer{true, style};
        };
    }
    // A missing setting and a stored empty text both come back as "".
    static wxString Setting(const char* key) { return KXConfig::Get()->GetConfigTable()->GetString(key, wxString()); }

    CKXBaseStyle* m_libraryStyle = nullptr;
    std::vector<KXPickerRequest> m_requests;
    std::function<KXPickerAnswer(const KXPickerRequest&)> m_picker;
    bool m_closeLibrary = false;
};

// None to a library style over slides 2 and 3 from the Edit menu: the style joins the project
// and every top-level, non-composite object without a base style takes it, in one Undo step.
TEST_F(BatchStyleChange, EditMenuGivesObjectsWithoutStyleALibraryStyleInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    for (CKXControl* object : m_shapes)
        object->GetStyle().SetBaseStyle(nullptr);
    // A question is a composite object. It goes on slide 2, inside the range, and has to stay
    // without a style.
    auto* question = Add(m_project->GetSlide(1), std::make_unique<CKXQuestionControl>());
    std::vector<CKXControl*> plain;
    std::vector<std::pair<CKXControl*, CKXBaseStyle*>> kept;
    for (int i = 0; i < 3; ++i)
        for (CKXControl* object : m_project->GetSlide(i)->GetAllControls()) {
            // The expected outcome is worked out before the dialog runs: index above 0 for slides
            // 2 and 3, no parent, no children, no base style. Whatever fails one of these goes
            // into "kept" with its present style.
            const bool changes = i > 0 && object->GetParent() == nullptr && !object->GetChildren() &&
                                 object->GetStyle().GetBaseStyle() == nullptr;
            if (changes)
                plain.push_back(object);
            else
                kept.emplace_back(object, object->GetStyle().GetBaseStyle());
        }
    // At least the shapes of slides 2 and 3 have to qualify; with an empty list the checks below
    // would pass without testing anything.
    ASSERT_GE(plain.size(), 2u);
    PickInTurn({m_libraryStyle});
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXBatchStyleChangeDialog>(); };
    const auto select = [=] { return Named<wxWindow>(dialog(), "selectnewstyle"); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(select), [=](kxtest::UiScript& s) {
        EXPECT_EQ(Named<wxTextCtrl>(dialog(), "currentstyle")->GetValue(), "None");
        s.Click(select());
    });
    // The replaced picker answers at once without a window, so the name in the field is all there
    // is to wait for.
    script.Then([=] { return Named<wxTextCtrl>(dialog(), "newstyle")->GetValue() == "Batch Blue"; },
                [=](kxtest::UiScript& s) { s.Click(specified()); });
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "2-3"}); });
    script.Then([=] { return range()->GetValue() == "2-3"; }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("e", "Change Style for Multiple Objects", script, [&] { return !dialog(); }));

    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].valueType, "kx_vt_base_style");
    EXPECT_EQ(m_requests[0].sourceFilter, 2) << "none opens on the project's styles";
    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Style");
    // The step is opened up to count its actions by code.
    const auto* command = static_cast<KXCommand*>(m_doc->GetCommandProcessor()->GetCommands().GetLast()->GetData());
    std::map<int, size_t> codes;
    for (const auto& action : command->GetActions())
        ++codes[action->GetCode()];
    // One action for each changed object and a single further one for the whole step. Comparing
    // the complete map also catches an action for an object that did not need to change.
    EXPECT_EQ(codes, (std::map<int, size_t>{{2005, plain.size()}, {4020, 1}}));
    // The copy has a different id but the same UUID as the library style, so it is looked up by
    // UUID.
    CKXBaseStyle* own = m_project->GetStylesTable()->GetBaseStyleByUuid(m_libraryStyle->GetUuid());
    ASSERT_NE(own, nullptr);
    EXPECT_GE(own->GetId(), 10000) << "the project's copy";
    for (CKXControl* object : plain)
        EXPECT_EQ(object->GetStyle().GetBaseStyle(), own);
    for (const auto& [object, style] : kept)
        EXPECT_EQ(object->GetStyle().GetBaseStyle(), style);
    EXPECT_EQ(question->GetStyle().GetBaseStyle(), nullptr);
    // "None" is stored as an empty text. The new style is stored by the UUID that the library
    // style and its copy share.
    EXPECT_EQ(Setting("ui.batchstylechange.style1uuid"), "");
    EXPECT_EQ(Setting("ui.batchstylechange.style2uuid"), kxUuidToString(m_libraryStyle->GetUuid()));

    m_doc->GetCommandProcessor()->Undo();
    for (CKXControl* object : plain)
        EXPECT_EQ(object->GetStyle().GetBaseStyle(), nullptr);
    // After undo the copy may still be listed as long as it is marked as deleted; both outcomes
    // count as gone.
    const CKXBaseStyle* left = m_project->GetStylesTable()->GetBaseStyleByUuid(m_libraryStyle->GetUuid());
    EXPECT_TRUE(!left || left->IsDeleted()) << "the copy leaves with the step";
}

// The stored styles are found again; the same style twice and ranges without slides change
// nothing.
TEST_F(BatchStyleChange, SameStyleTwiceClosesWithoutAStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    auto* projectStyle = new CKXBaseStyle(0);
    projectStyle->SetName("Own");
    projectStyle->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project->GetStylesTable()->AddBaseStyle(projectStyle));
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // The first UUID leads back to the project's style. The second cannot be read as one, so the
    // dialog falls back to "None".
    settings->SetString("ui.batchstylechange.style1uuid", kxUuidToString(projectStyle->GetUuid()));
    settings->SetString("ui.batchstylechange.style2uuid", "not a uuid");
    PickInTurn({projectStyle});
    const size_t before = Steps();
    std::vector<bool> staysOpen;
    m_watch.script = [&](wxDialog* dialog) {
        EXPECT_EQ(Named<wxTextCtrl>(dialog, "currentstyle")->GetValue(), "Own");
        EXPECT_EQ(Named<wxTextCtrl>(dialog, "newstyle")->GetValue(), "None");
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        // With two slides, "5" names none, so the first OK is refused with a message before the
        // styles matter.
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("5");
        PressOK(dialog);
        staysOpen.push_back(dialog->IsModal());
        // Now both fields hold "Own". With a valid range the second OK closes the dialog, since
        // replacing a style by itself changes nothing.
        Press(Named<wxButton>(dialog, "selectnewstyle"));
        EXPECT_EQ(Named<wxTextCtrl>(dialog, "newstyle")->GetValue(), "Own");
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("1-2");
        PressOK(dialog);
    };
    CKXBatchStyleChangeDialog dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Change Style for Multiple Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    EXPECT_EQ(staysOpen, std::vector<bool>{true});
    EXPECT_EQ(m_watch.messages, std::vector<wxString>{"Invalid slide indices"});
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].sourceFilter, 2) << "a project style opens the project's styles";
    EXPECT_EQ(Steps(), before);
    // The chosen style would have been stored over this text, so finding it unchanged shows that
    // the settings were not written.
    EXPECT_EQ(Setting("ui.batchstylechange.style2uuid"), "not a uuid") << "settings kept";
}

// A library style the project's file refuses to take: the author is told, the dialog stays
// open, and neither the objects nor the history change.
TEST_F(BatchStyleChange, AStyleTheProjectCannotTakeChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    // The trigger makes SQLite abort each insert into the style table, which fails the copying of
    // the library style. A TEMP trigger belongs to the database connection and is not written to
    // the project's file.
    ASSERT_NE(m_project->GetDatabase()->Execute("CREATE TEMP TRIGGER refuse_style BEFORE INSERT ON basestyles "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              -1000);
    PickInTurn({m_libraryStyle});
    const size_t before = Steps();
    std::vector<CKXBaseStyle*> styles;
    // New objects may already have a style, so the present ones are noted instead of expecting
    // none.
    for (CKXControl* object : m_shapes)
        styles.push_back(object->GetStyle().GetBaseStyle());
    std::vector<bool> staysOpen;
    m_watch.script = [&](wxDialog* dialog) {
        Press(Named<wxButton>(dialog, "selectnewstyle"));
        PressOK(dialog);
        staysOpen.push_back(dialog->IsModal());
        // The dialog is still open after the failed OK, so the script closes it to let ShowModal
        // return.
        dialog->EndModal(wxID_CANCEL);
    };
    CKXBatchStyleChangeDialog dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Change Style for Multiple Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);

    EXPECT_EQ(staysOpen, std::vector<bool>{true});
    // This text arrives through m_ui and not through m_watch, where the other tests find their
    // messages.
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "\"Batch Blue\" could not be added to the project. Nothing was changed.");
    EXPECT_EQ(Steps(), before);
    for (size_t i = 0; i < m_shapes.size(); ++i)
        EXPECT_EQ(m_shapes[i]->GetStyle().GetBaseStyle(), styles[i]);
    // The failed attempt must not leave a usable copy in the project's table either; a missing one
    // and one marked as deleted are both accepted.
    const CKXBaseStyle* copy = m_project->GetStylesTable()->GetBaseStyleByUuid(m_libraryStyle->GetUuid());
    EXPECT_TRUE(!copy || copy->IsDeleted());
    EXPECT_EQ(Setting("ui.batchstylechange.style2uuid"), "") << "nothing stored";
}

} // namespace
