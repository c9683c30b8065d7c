// The batch dialogs in a real project window on a real X server: reached from the menus with
// the keyboard through xdotool, driven by pointer and keys where the user's road matters and
// by their controls elsewhere; each OK is one step of the undo history, and the settings
// hold the last choices.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/batch/kxdeletemultipleobjectsdlg.h"
#include "dialogs/batch/kxmultipleobjectsanimationdlg.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxeffect.h"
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
    control->SetValue(value);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value ? 1 : 0);
    control->ProcessWindowEvent(event);
}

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
    return effect ? std::vector<int>{effect->GetType(), effect->GetDuration(), effect->GetDirection()}
                  : std::vector<int>{-1};
}

void PressOK(wxDialog* dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(ok);
}

class BatchDialogs : public kxtest::ShownProjectWindowTest
{
protected:
    // A project window of one slide per letter, each slide holding a shape and a button.
    void OpenProject(const std::string& slides)
    {
        m_doc = Open(MakeProject("batch.lwproj", slides));
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        for (CKXSlide* slide : m_project->GetSlideList()) {
            m_shapes.push_back(Add(slide, std::make_unique<CKXNote>(kxNOTE_SHAPE, m_project)));
            m_buttons.push_back(Add(slide, std::make_unique<CKXButton>(m_project)));
        }
        Idle();
    }
    static CKXControl* Add(CKXSlide* slide, std::unique_ptr<CKXControl> object)
    {
        CKXControl* raw = object.get();
        EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    static bool Holds(CKXSlide* slide, const CKXControl* object)
    {
        const KXControlList& list = slide->GetControls();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }
    static wxJSONValue Stored(const char* key) { return KXConfig::Get()->GetJSONValue(key); }

    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
    std::vector<CKXControl*> m_shapes;
    std::vector<CKXControl*> m_buttons;
    kxtest::DialogWatch m_watch;
};

TEST_F(BatchDialogs, SlideMenuDeletesTheButtonsOfSlidesTwoAndThreeInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXDeleteMultipleObjectsDlg>(); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto button = [=] { return Named<wxCheckBox>(dialog(), "button"); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript& s) { s.Click(specified()); });
    // Choosing the range selects its text and takes the keyboard: typing replaces it.
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "2-3"}); });
    script.Then([=] { return range()->GetValue() == "2-3"; }, [=](kxtest::UiScript& s) { s.Click(button()); });
    script.Then([=] { return button()->GetValue(); }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Delete Objects from Slides...", script, [&] { return !dialog(); }));

    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Delete");
    EXPECT_TRUE(Holds(m_project->GetSlide(0), m_buttons[0]));
    for (int i : {1, 2}) {
        EXPECT_FALSE(Holds(m_project->GetSlide(i), m_buttons[size_t(i)])) << i;
        EXPECT_TRUE(Holds(m_project->GetSlide(i), m_shapes[size_t(i)])) << i;
    }
    const wxJSONValue stored = Stored("ui.delete_multiple_objects");
    EXPECT_EQ(stored.Size(), 23);
    EXPECT_TRUE(stored["button"].AsBool());
    EXPECT_FALSE(stored["shape"].AsBool());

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
    std::vector<bool> staysOpen;
    m_watch.script = [&](wxDialog* dialog) {
        auto* button = Named<wxCheckBox>(dialog, "button");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->GetValue());
        // Nothing checked: reported, and the all-false choice stored all the same.
        PressOK(dialog);
        staysOpen.push_back(dialog->IsModal());
        const wxJSONValue stored = Stored("ui.delete_multiple_objects");
        EXPECT_EQ(stored.Size(), 23);
        EXPECT_FALSE(stored["button"].AsBool());

        button->SetValue(true);
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        for (const char* text : {"", "0", "x-y", "5-2", "4-99999999999999999999"}) {
            Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue(text);
            PressOK(dialog);
            staysOpen.push_back(dialog->IsModal());
        }
        dialog->EndModal(wxID_CANCEL);
    };
    CKXDeleteMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Delete Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);

    EXPECT_EQ(staysOpen, std::vector<bool>(6, true));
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
    CKXSlide* shared = m_project->GetProjectSlide();
    ASSERT_NE(shared, nullptr);
    CKXControl* sharedButton = Add(shared, std::make_unique<CKXButton>(m_project));
    const size_t before = Steps();
    m_watch.script = [&](wxDialog* dialog) {
        Named<wxCheckBox>(dialog, "button")->SetValue(true);
        Named<wxCheckBox>(dialog, "includemultislide")->SetValue(true);
        Choose(Named<wxRadioButton>(dialog, "specifiedslides"), true, wxEVT_RADIOBUTTON);
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("7");
        PressOK(dialog);
    };
    CKXDeleteMultipleObjectsDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Delete Multiple Slide Objects");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);

    EXPECT_TRUE(m_watch.messages.empty());
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(Holds(shared, sharedButton));
    EXPECT_TRUE(Holds(m_project->GetSlide(0), m_buttons[0]));
    EXPECT_TRUE(Holds(m_project->GetSlide(1), m_buttons[1]));
}

// The transition effects of slides 2 and 3 from the Edit menu; the notes of slide 1 keep theirs.
TEST_F(BatchDialogs, EditMenuChangesTheEffectsOfTheChosenSlidesInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABC"));
    m_shapes[2]->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FLY, 300, kxEFFECT_DIR_TOP));
    m_shapes[0]->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 100, kxEFFECT_DIR_LEFT));
    // New objects come with the author's default effects.
    const std::vector<int> shapeEntrance = Describe(m_shapes[1]->GetEntranceEffect());
    const std::vector<int> shapeExit = Describe(m_shapes[1]->GetExitEffect());
    const CKXEffect* buttonEntrance = m_buttons[1]->GetEntranceEffect();
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXMultipleObjectsAnimationDlg>(); };
    const auto specified = [=] { return Named<wxWindow>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    const auto shape = [=] { return Named<wxCheckBox>(dialog(), "shape"); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript& s) {
        wxDialog* effects = dialog();
        ChooseRow(Named<wxChoice>(effects, "entrancetype"), kxEFFECT_FADE);
        Named<wxSpinCtrl>(effects, "entranceduration")->SetValue(700);
        // The exit the third slide's note has: from its point of view, unchanged.
        ChooseRow(Named<wxChoice>(effects, "exittype"), kxEFFECT_FLY);
        Named<wxSpinCtrl>(effects, "exitduration")->SetValue(300);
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
    for (size_t i : {1u, 2u}) {
        ASSERT_NE(m_shapes[i]->GetEntranceEffect(), nullptr) << i;
        EXPECT_EQ(m_shapes[i]->GetEntranceEffect()->GetType(), kxEFFECT_FADE);
        EXPECT_EQ(m_shapes[i]->GetEntranceEffect()->GetDuration(), 700);
        ASSERT_NE(m_shapes[i]->GetExitEffect(), nullptr) << i;
        EXPECT_EQ(m_shapes[i]->GetExitEffect()->GetType(), kxEFFECT_FLY);
        EXPECT_EQ(m_shapes[i]->GetExitEffect()->GetDirection(), kxEFFECT_DIR_TOP);
    }
    EXPECT_EQ(m_buttons[1]->GetEntranceEffect(), buttonEntrance) << "buttons were not checked";
    const wxJSONValue effects = Stored("ui.change_objects_effects.effects");
    EXPECT_EQ(effects["entrance"]["type"].AsInt(), kxEFFECT_FADE);
    EXPECT_EQ(effects["entrance"]["duration"].AsInt(), 700);
    EXPECT_EQ(effects["exit"]["type"].AsInt(), kxEFFECT_FLY);
    EXPECT_EQ(effects["exit"]["direction"].AsInt(), kxEFFECT_DIR_TOP);
    EXPECT_TRUE(Stored("ui.change_objects_effects")["shape"].AsBool());

    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(Describe(m_shapes[1]->GetEntranceEffect()), shapeEntrance);
    EXPECT_EQ(Describe(m_shapes[1]->GetExitEffect()), shapeExit);
    ASSERT_NE(m_shapes[2]->GetExitEffect(), nullptr);
    EXPECT_EQ(m_shapes[2]->GetExitEffect()->GetDuration(), 300);
}

TEST_F(BatchDialogs, EffectsDialogOpensOnItsDefaultsAndStoresChoicesWhenNothingMatches)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("AB"));
    // Codes no row has open on the first row.
    wxJSONValue stored;
    stored["exit"]["type"] = 7;
    stored["exit"]["direction"] = 9;
    stored["exit"]["duration"] = 900;
    KXConfig::Get()->GetConfigTable()->SetJSON("ui.change_objects_effects.effects", stored);
    const size_t before = Steps();
    m_watch.script = [&](wxDialog* dialog) {
        for (const char* side : {"entrance", "exit"}) {
            const std::string name(side);
            EXPECT_EQ(Named<wxChoice>(dialog, (name + "type").c_str())->GetSelection(), 0) << side;
            EXPECT_EQ(Named<wxComboBox>(dialog, (name + "direction").c_str())->GetSelection(), 0) << side;
            EXPECT_FALSE(Named<wxSpinCtrl>(dialog, (name + "duration").c_str())->IsEnabled()) << side;
            EXPECT_FALSE(Named<wxComboBox>(dialog, (name + "direction").c_str())->IsEnabled()) << side;
        }
        EXPECT_EQ(Named<wxSpinCtrl>(dialog, "entranceduration")->GetValue(), 500);
        EXPECT_EQ(Named<wxSpinCtrl>(dialog, "exitduration")->GetValue(), 900);
        EXPECT_EQ(Named<wxComboBox>(dialog, "exitdirection")->GetString(0), "To Left");

        auto* entrance = Named<wxChoice>(dialog, "entrancetype");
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
        Choose(all, true, wxEVT_CHECKBOX);
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        for (const char* kind : {"shape", "textcaption", "highlight", "image", "video"})
            EXPECT_TRUE(Named<wxCheckBox>(dialog, kind)->GetValue()) << kind;
        EXPECT_EQ(all->Get3StateValue(), wxCHK_CHECKED);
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

    EXPECT_EQ(Steps(), before) << "no empty step";
    EXPECT_TRUE(m_watch.messages.empty());
    EXPECT_TRUE(Stored("ui.change_objects_effects")["text_box"].AsBool());
    EXPECT_FALSE(Stored("ui.change_objects_effects")["shape"].AsBool());
    const wxJSONValue effects = Stored("ui.change_objects_effects.effects");
    EXPECT_EQ(effects["entrance"]["type"].AsInt(), kxEFFECT_NONE);
    EXPECT_EQ(effects["entrance"]["direction"].AsInt(), kxEFFECT_DIR_LEFT);
    EXPECT_EQ(effects["exit"]["type"].AsInt(), kxEFFECT_PEEK);
    EXPECT_EQ(effects["exit"]["duration"].AsInt(), 900);
}

TEST_F(BatchDialogs, RangeChooserOpensOnTheSelectedSlides)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject("ABCDEFGHIJ"));
    wxDialog host(m_main, wxID_ANY, "host");
    const auto open = [&] {
        auto* panel = new CKXMultipleObjectSlidePanel(&host);
        panel->SetProject(m_project, "In Slides");
        return panel;
    };
    m_project->DeselectAllSlides();
    for (int index : {0, 2, 3})
        m_project->SelectSlide(index, true);
    CKXMultipleObjectSlidePanel* several = open();
    EXPECT_TRUE(Named<wxRadioButton>(several, "specifiedslides")->GetValue());
    EXPECT_EQ(Named<wxTextCtrl>(several, "slidesrange")->GetValue(), "1,3,4");
    EXPECT_EQ(several->GetSlideIndices(), (std::vector<int>{0, 2, 3}));

    m_project->DeselectAllSlides();
    m_project->SelectSlide(4, true);
    CKXMultipleObjectSlidePanel* one = open();
    EXPECT_TRUE(Named<wxRadioButton>(one, "allslides")->GetValue());
    EXPECT_FALSE(Named<wxTextCtrl>(one, "slidesrange")->IsEnabled());
    EXPECT_EQ(one->GetSlideIndices().size(), 10u);
    Choose(Named<wxRadioButton>(one, "currentslide"), true, wxEVT_RADIOBUTTON);
    EXPECT_EQ(one->GetSlideIndices(), std::vector<int>{4});
    // The example in the field is real input.
    Choose(Named<wxRadioButton>(one, "specifiedslides"), true, wxEVT_RADIOBUTTON);
    EXPECT_TRUE(Named<wxTextCtrl>(one, "slidesrange")->IsEnabled());
    EXPECT_EQ(one->GetSlideIndices(), (std::vector<int>{0, 2, 3, 4, 5, 8}));
}

} // namespace
