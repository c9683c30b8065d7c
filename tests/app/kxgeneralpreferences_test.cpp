// The "General" tab of Edit > Preferences... as a user meets it with a project window open:
// "Clear List" empties the recent projects at once, a new canvas colour applied repaints the
// open canvas, and Cancel afterwards keeps all of it. (Escape closing the dialog is the dialog
// layout test's.)
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/spinctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/options/kxoptiondialog.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"

namespace {

CKXOptionDialog* OpenOptions()
{
    return kxtest::Modal<CKXOptionDialog>();
}

template <class T>
T* InOptions(const wxString& label)
{
    CKXOptionDialog* dialog = OpenOptions();
    return dialog ? dynamic_cast<T*>(wxWindow::FindWindowByLabel(label, dialog)) : nullptr;
}

using GeneralPreferences = kxtest::ProjectWindowTest;

TEST_F(GeneralPreferences, ClearListActsAtOnceAndAppliedColourSurvivesCancel)
{
    const wxColour picked(20, 90, 160);
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(m_dir / "colour.lwproj", {wxRect(40, 40, 120, 60)}, false));
    CKestrixDoc* doc = Open(m_dir / "colour.lwproj");
    ASSERT_NE(doc, nullptr);
    CKXSlideCanvas* canvas = ShowCanvas(doc);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetCanvasColour(), picked);
    m_main->AddRecentFile(kxtest::P(m_dir / "one.lwproj"));
    m_main->AddRecentFile(kxtest::P(m_dir / "two.lwproj"));
    ASSERT_EQ(m_main->GetRecentFiles().GetCount(), 2u);

    kxtest::UiScript script(std::chrono::seconds(30));
    static int reached;
    reached = 0;
    script.Then(kxtest::UiScript::Settled([] { return InOptions<wxButton>("Clear List"); }, 3),
                [](kxtest::UiScript& s) { ++reached; s.Click(InOptions<wxButton>("Clear List")); });
    // The toolkit's own colour chooser is not driven: the picker reports the colour as it does
    // after a user picked one there.
    script.Then([this] { return m_main->GetRecentFiles().GetCount() == 0; }, [picked](kxtest::UiScript&) {
        ++reached;
        auto* picker = dynamic_cast<wxColourPickerCtrl*>(wxWindow::FindWindowByName("canvascolour", OpenOptions()));
        ASSERT_NE(picker, nullptr);
        picker->SetColour(picked);
        wxColourPickerEvent event(picker, picker->GetId(), picked);
        picker->GetEventHandler()->ProcessEvent(event);
    });
    script.Then([] { return OpenOptions()->FindWindow(wxID_APPLY)->IsEnabled(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(OpenOptions()->FindWindow(wxID_APPLY)); });
    script.Then([] { return !OpenOptions()->FindWindow(wxID_APPLY)->IsEnabled(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(OpenOptions()->FindWindow(wxID_CANCEL)); });

    // Edit > Preferences... by the keyboard: the menu's mnemonic, then its last entry.
    ASSERT_TRUE(TakeKeyboard());
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !OpenOptions(); }, 120000))
        << "dialog not done after step " << reached << (OpenOptions() ? ", dialog open" : ", no dialog");
    ASSERT_FALSE(script.TimedOut()) << "after step " << reached;

    EXPECT_EQ(m_main->GetRecentFiles().GetCount(), 0u);
    EXPECT_EQ(canvas->GetCanvasColour(), picked) << "the open canvas kept its colour";
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetColour("ui.canvas.color", *wxBLACK), picked);
}

// "Restore Defaults" on the General tab shows the most recent projects the list holds, and OK
// stores that count: the limit in force is the one the tab showed, not the one stored before.
TEST_F(GeneralPreferences, RestoreDefaultsThenOKStoresTheRecentProjectsCountItShows)
{
    KXConfig::Get()->GetConfigTable()->SetLong("general.recentfiles", 3);
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(m_dir / "restore.lwproj", {wxRect(40, 40, 120, 60)}, false));
    CKestrixDoc* doc = Open(m_dir / "restore.lwproj");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);

    const auto general = []() -> wxWindow* {
        CKXOptionDialog* dialog = OpenOptions();
        return dialog ? dialog->GetNotebook()->GetPage(0) : nullptr;
    };
    const auto restore = [=]() -> wxWindow* {
        wxWindow* page = general();
        return page && page->IsShownOnScreen() ? wxWindow::FindWindowByLabel("Restore Defaults", page) : nullptr;
    };
    const auto recent = [=]() -> wxSpinCtrl* {
        wxWindow* page = general();
        return page ? dynamic_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("recentfiles", page)) : nullptr;
    };
    static int reached, shown;
    reached = 0;
    shown = -1;
    kxtest::UiScript script(std::chrono::seconds(30));
    const auto restoreSettled = kxtest::UiScript::Settled(restore, 3);
    script.Then([=] { return restoreSettled() && recent() && recent()->GetValue() == 3; },
                [=](kxtest::UiScript& s) { ++reached; s.Click(restore()); });
    script.Then([=] { return recent()->GetValue() != 3 && OpenOptions()->FindWindow(wxID_APPLY)->IsEnabled(); },
                [=](kxtest::UiScript& s) {
                    ++reached;
                    shown = recent()->GetValue();
                    s.Click(OpenOptions()->FindWindow(wxID_OK));
                });

    ASSERT_TRUE(TakeKeyboard());
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !OpenOptions(); }, 120000))
        << "dialog not done after step " << reached << (OpenOptions() ? ", dialog open" : ", no dialog");
    ASSERT_FALSE(script.TimedOut()) << "after step " << reached;

    EXPECT_EQ(shown, 9) << "the most the list holds";
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetInt("general.recentfiles", -1), shown);
}

} // namespace
