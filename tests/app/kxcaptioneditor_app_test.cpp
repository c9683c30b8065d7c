// The closed caption editor and the batch conversion of captions to narration in a real
// project window, reached as a user reaches them: the timeline's caption row's context menu,
// the captions toolbar's tool and the Edit menu, driven by xdotool on the test's X server.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/kxchildframe.h"
#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/editing/kxclosedcaptiondialog.h"
#include "dialogs/batch/kxbatchconvertcc2audiodlg.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/projectwindowtest.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelinewindow.h"

namespace {

using kxtest::Modal;
using kxtest::Named;

// Drives the caption editor and the batch conversion in a project window whose single slide holds
// one caption, and checks the result in the document's command history. A test opens the project,
// notes the number of steps, queues what is to happen inside the dialog, and then makes the click
// or menu choice that opens it. The queue comes first because a modal dialog takes over the event
// loop until it closes. After that the test compares the steps and the caption track with what
// they were. The last test instead shows the batch dialog itself and works it through the dialog
// watch.
class CaptionEditorWindow : public kxtest::ShownProjectWindowTest
{
protected:
    // The keyboard goes to the window clicked only under a window manager.
    void SetUp() override
    {
        // The window manager has to run before the base class sets up, so that windows made there
        // are already managed and can be given the keyboard.
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ShownProjectWindowTest::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base class cleans up while the window manager still runs,
        // and the window manager goes last.
        ShownProjectWindowTest::TearDown();
        m_wm.reset();
    }
    // A project window of one slide whose caption "Spoken words" lasts its first two seconds.
    void OpenProject()
    {
        const std::filesystem::path path = m_dir / "captions.lwproj";
        MakeNotesProject(path, {wxRect(40, 40, 120, 60)}, true);
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(ShowCanvas(m_doc), nullptr);
        // Borrowed from the slide, which owns the track, so it is valid while the document is
        // open. Tests read it again after OK and after Undo and so rely on the same track object
        // staying in place while its content changes.
        m_captions = m_doc->GetProject()->GetSlide(0)->GetClosedCaption();
        ASSERT_NE(m_captions, nullptr);
        Idle();
    }
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        // There is no current command when nothing has been done or all of it is undone; the name
        // is then empty, so a comparison fails instead of crashing.
        const wxCommand* command = m_doc->GetCommandProcessor()->GetCurrentCommand();
        return command ? command->GetName() : wxString();
    }
    // The caption row's first caption on the screen.
    wxPoint CaptionOnScreen() const
    {
        // Without a timeline window or its view the result is wxDefaultPosition, which
        // ClickCaption checks for before it moves the pointer.
        auto* timeline = dynamic_cast<CKXTimeLineWindow*>(FrameOf(m_doc)->GetTimeLineWindow());
        if (!timeline || !timeline->GetView())
            return wxDefaultPosition;
        CKXTimeLineView* view = timeline->GetView();
        const double pps = timeline->GetGraph()->GetPixelsPerSecond();
        // Half the pixels of one second is the place of 0.5 s, well inside a caption lasting from
        // 0 to 2 s: at 100 pixels per second x is 50 and the caption reaches to 200. The scene
        // point becomes a view point first and a screen point second, as xdotool needs screen
        // coordinates.
        return view->ClientToScreen(view->SceneToView(wxPoint(int(pps / 2), 30)));
    }
    // A click on the caption row's first caption, as a user selects it.
    void ClickCaption()
    {
        const wxPoint caption = CaptionOnScreen();
        ASSERT_NE(caption, wxDefaultPosition);
        // The pointer stays on the caption afterwards. Tests rely on that when they send a right
        // click without moving the mouse first.
        ASSERT_TRUE(kxtest::RunXdotoolPumping(
            {"mousemove", std::to_string(caption.x), std::to_string(caption.y), "click", "1"}));
        Idle();
    }
    // Types new words over the editor's caption and presses OK: the steps of a user once the
    // editor is open.
    static void EditTextAndOk(kxtest::UiScript& script, const std::string& words)
    {
        // The dialog does not exist yet when the steps are queued, so each step looks it up anew.
        // The steps also run after this function has returned, which is why they capture this
        // lambda and the words by value.
        const auto dialog = [] { return Modal<CKXClosedCaptionDialog>(); };
        // The editor holds the first caption: a click puts the keyboard into it, and the keys
        // follow the click in the same run, so they reach what the click focused.
        script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* {
                        // Null until the editor has loaded its content, which keeps the step
                        // waiting; keys sent earlier could be lost.
                        CKXClosedCaptionDialog* open = dialog();
                        return open && open->GetPanel()->GetEditor()->IsLoaded() ? open->GetPanel()->GetEditor()
                                                                                   : nullptr;
                    }),
                    [=](kxtest::UiScript& s) {
                        const wxRect editor = dialog()->GetPanel()->GetEditor()->GetScreenRect();
                        // Ctrl+A selects the old words, so the typed ones replace them instead of
                        // being added to them.
                        s.Xdotool({"mousemove", std::to_string(editor.x + 20), std::to_string(editor.y + 12), "click",
                                   "1", "key", "--delay", "40", "ctrl+a", "type", "--delay", "40", words});
                    });
        // OK is pressed once the whole text has arrived in the editor. Typed keys are handled some
        // time after xdotool sends them, and an earlier OK could store half the words.
        script.Then(
            [=] {
                CKXClosedCaptionDialog* open = dialog();
                return open && open->GetPanel()->GetEditor()->GetBodyInnerHTMLContent(4).Contains(words);
            },
            [=](kxtest::UiScript& s) { s.Click(dialog()->FindWindow(wxID_OK)); });
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
    CKestrixDoc* m_doc = nullptr;
    CKXClosedCaption* m_captions = nullptr;
    // Runs its script on a dialog that is shown and collects the texts of message boxes; the test
    // of invalid ranges uses both.
    kxtest::DialogWatch m_watch;
};

TEST_F(CaptionEditorWindow, TimelineCaptionRowOpensTheEditorAndOkIsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const size_t before = Steps();
    ASSERT_NO_FATAL_FAILURE(ClickCaption());

    kxtest::UiScript script;
    EditTextAndOk(script, "Typed by hand");
    {
        // The picker has to be alive when the right click opens the menu, since it chooses the
        // entry. The click lands on the caption because ClickCaption left the pointer there.
        kxtest::MenuEntryPicker picker("Edit Captions");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
        // Both conditions are needed: the script is done once it has sent the click on OK, while
        // the dialog may still be closing and its command not yet recorded.
        ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !Modal<CKXClosedCaptionDialog>(); }, 90000))
            << "entry found: " << picker.Found();
    }
    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Closed Captions");
    EXPECT_TRUE(m_captions->GetNodeText(0).Contains("Typed by hand")) << m_captions->GetNodeText(0);
    // A single Undo must bring back the old words, which shows that the whole edit is held by that
    // one command.
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(m_captions->GetNodeText(0), "Spoken words");
}

// The table shows each caption's numbers through spin cells and its voice through a choice cell;
// a double click and keys on a cell edit nothing there, the controls above it do.
TEST_F(CaptionEditorWindow, TableCellsShowNumbersAndAreEditedOnlyAboveTheTable)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const size_t before = Steps();
    ASSERT_NO_FATAL_FAILURE(ClickCaption());

    const auto dialog = [] { return Modal<CKXClosedCaptionDialog>(); };
    const auto table = [=] { return dialog() ? dialog()->GetPanel()->GetTable() : nullptr; };
    // The start cell of the only caption, on the screen.
    const auto startCell = [=] {
        // Column 1 holds the start time. The cell's rectangle is relative to the table, so its
        // middle is converted to the screen and returned as a one-pixel rectangle: a cell at (50,
        // 30) of 80 by 24 gives the table point (90, 42).
        wxDataViewListCtrl* rows = table();
        const wxRect cell = rows->GetItemRect(rows->RowToItem(0), rows->GetColumn(1));
        return wxRect(rows->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)),
                      wxSize(1, 1));
    };
    // Declared before the script because its steps write to them by reference; they must outlive
    // it.
    std::vector<std::string> renderers, types;
    wxString start, end, text;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* {
                    CKXClosedCaptionDialog* open = dialog();
                    return open && open->GetPanel()->GetEditor()->IsLoaded() ? table() : nullptr;
                }),
                [&](kxtest::UiScript& s) {
                    wxDataViewListCtrl* rows = table();
                    for (unsigned column = 0; column < rows->GetColumnCount(); ++column) {
                        wxDataViewRenderer* renderer = rows->GetColumn(column)->GetRenderer();
                        // The class of the renderer tells the kind of cell, and one that fits none
                        // of the three becomes "other", so an unexpected column shows up in the
                        // comparison below.
                        renderers.push_back(dynamic_cast<wxDataViewSpinRenderer*>(renderer)     ? "spin"
                                            : dynamic_cast<wxDataViewChoiceRenderer*>(renderer) ? "choice"
                                            : dynamic_cast<wxDataViewTextRenderer*>(renderer)   ? "text"
                                                                                                : "other");
                        // Any mode but activatable is recorded as "editable", an inert cell
                        // included; the check below therefore accepts activatable cells alone.
                        types.push_back(renderer->GetMode() == wxDATAVIEW_CELL_ACTIVATABLE ? "activatable" : "editable");
                    }
                    // Read before the double click, so that they can be set against the values
                    // found after the keys.
                    start = rows->GetTextValue(0, 1);
                    end = rows->GetTextValue(0, 2);
                    s.Click(startCell(), 2);
                });
    // These two steps have no state to wait for, as the keys are expected to change nothing. Had
    // the double click opened an editor in the cell, 777 would become the start time on Return.
    script.Then([] { return true; }, [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "40", "777"}); });
    script.Then([] { return true; }, [](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
    // Return must not have closed the dialog either: this step waits for it to be there still.
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return dialog(); }), [&](kxtest::UiScript& s) {
        const KXCaptionRow& row = dialog()->GetPanel()->GetRows()[0];
        // Joins the cell's text from before the keys with the panel's row from after them. An
        // untouched start reads "0/0"; an accepted edit would read "0/777".
        start += "/" + row.start;
        end += "/" + row.end;
        text = table()->GetTextValue(0, 1);
        s.Click(dialog()->FindWindow(wxID_CANCEL));
    });
    {
        kxtest::MenuEntryPicker picker("Edit Captions");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !dialog(); }, 90000))
            << "entry found: " << picker.Found();
    }
    EXPECT_EQ(renderers, (std::vector<std::string>{"spin", "spin", "spin", "text", "choice", "spin", "spin"}));
    EXPECT_EQ(types, std::vector<std::string>(7, "activatable"));
    EXPECT_EQ(start, "0/0");
    EXPECT_EQ(end, "2000/2000");
    EXPECT_EQ(text, "0");
    EXPECT_EQ(Steps(), before);
}

// The captions' toolbar, shown while the caption is selected, opens the same editor; Cancel
// records nothing.
TEST_F(CaptionEditorWindow, CaptionToolbarToolOpensTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const size_t before = Steps();
    const wxPoint caption = CaptionOnScreen();
    ASSERT_TRUE(kxtest::RunXdotoolPumping(
        {"mousemove", std::to_string(caption.x), std::to_string(caption.y), "click", "1"}));
    // The shown toolbar whose tool 16015 reads "Edit Captions".
    const auto findBar = []() -> wxAuiToolBar* {
        // Walks the window trees of all top-level windows with a stack of its own, so a toolbar
        // floating in a separate frame is found as well as a docked one.
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
            std::vector<wxWindow*> todo{node->GetData()};
            while (!todo.empty()) {
                wxWindow* window = todo.back();
                todo.pop_back();
                auto* tools = dynamic_cast<wxAuiToolBar*>(window);
                // The tool's id is not enough: the bar must be visible and the tool must carry the
                // expected label. FindTool gives null for a bar without the tool, so it is tested
                // before the label is read.
                if (tools && tools->IsShownOnScreen() && tools->FindTool(16015) &&
                    tools->FindTool(16015)->GetLabel() == "Edit Captions")
                    return tools;
                for (wxWindow* child : window->GetChildren())
                    todo.push_back(child);
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(kxtest::YieldUntil([&] { return findBar() != nullptr; }, 10000));
    wxAuiToolBar* bar = findBar();
    const auto dialog = [] { return Modal<CKXClosedCaptionDialog>(); };
    bool opened = false;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return dialog(); }, 3), [&](kxtest::UiScript& s) {
        // Stays false if the step does not run or the editor lists anything but the one caption.
        opened = dialog()->GetPanel()->GetRows().size() == 1;
        s.Click(dialog()->FindWindow(wxID_CANCEL));
    });
    // The tool is no window of its own, so the target is worked out from its rectangle in the bar:
    // a tool at (30, 2) of 24 by 24 gives the bar point (42, 14).
    ASSERT_TRUE(kxtest::PointInto(bar, [bar] {
        const wxRect tool = bar->GetToolRect(16015);
        return bar->ClientToScreen(tool.GetPosition() + tool.GetSize() / 2);
    }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !dialog(); }, 90000));
    EXPECT_TRUE(opened);
    EXPECT_EQ(Steps(), before);
}

TEST_F(CaptionEditorWindow, EditMenuConvertsTheCaptionsOfSlideOneToNarration)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const size_t before = Steps();
    const auto dialog = [] { return Modal<CKXBatchConvertCC2AudioDlg>(); };
    const auto specified = [=] { return Named<wxRadioButton>(dialog(), "specifiedslides"); };
    const auto range = [=] { return Named<wxTextCtrl>(dialog(), "slidesrange"); };
    // Looks for an audio object on the slide whose resource is linked speech. An audio object
    // without a resource is passed over, and null means that no narration was made.
    const auto narration = [this]() -> CKXControl* {
        for (CKXControl* audio : m_doc->GetProject()->GetSlide(0)->GetControlsByKind(kxCONTROL_AUDIO))
            if (audio->GetResource() && audio->GetResource()->IsTTSLinkedTo(-1))
                return audio;
        return nullptr;
    };

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(specified), [=](kxtest::UiScript& s) { s.Click(specified()); });
    // Choosing the radio button has to enable the field and move the focus there; without this
    // wait the typed digit could go to another control.
    script.Then([=] { return range() && range()->IsEnabled() && wxWindow::FindFocus() == range(); },
                [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", "1"}); });
    script.Then([=] { return range()->GetValue() == "1"; },
                [=](kxtest::UiScript& s) { s.Click(dialog()->FindWindow(wxID_OK)); });
    // Waits for the recorded step as well as the closed dialog, because the speech is made after
    // OK and the command may come later than the dialog's end.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("e", "Convert Closed Captions To Audio", script,
                                         [&] { return !dialog() && Steps() == before + 1; }, wxString(), 120000));

    EXPECT_EQ(LastStep(), "Convert Closed Captions To Audio");
    CKXControl* audio = narration();
    ASSERT_NE(audio, nullptr);
    CKXResourceItemInfo* item = audio->GetResource();
    EXPECT_EQ(item->GetSubType(), kxRESOURCE_CAPTION_SPEECH);
    EXPECT_EQ(item->GetName(), "Spoken words");
    const CKXResourceFile file = m_doc->GetProject()->GetResourcesTable()->GetResourceFile(item);
    auto format = mediatest::ProbeFormat(file.GetFileName().utf8_string());
    ASSERT_TRUE(format.count("duration"));
    // The probe gives seconds as text and the resource holds milliseconds: "1.25" becomes 1250,
    // and a difference of up to 50 ms is accepted.
    EXPECT_NEAR(std::atof(format["duration"].c_str()) * 1000.0, double(item->GetDuration()), 50.0);
    // An empty sound would pass the comparison above with zero on both sides; the lower limit
    // rules that out.
    EXPECT_GT(item->GetDuration(), 300);
    // The box was left ticked: the caption now lasts as long as its speech.
    EXPECT_NEAR(double(m_captions->GetNodeDuration(0)), double(item->GetDuration()), 50.0);
}

TEST_F(CaptionEditorWindow, RangesPastTheLastSlideKeepTheBatchDialogOpen)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    // Starts with a null entry so that the comparison at the end fails if the script does not
    // reach GetSlides.
    std::vector<CKXSlide*> slides{nullptr};
    bool stayedOpen = false;
    m_watch.script = [&](wxDialog* dialog) {
        auto* specified = Named<wxRadioButton>(dialog, "specifiedslides");
        ASSERT_NE(specified, nullptr);
        specified->SetValue(true);
        // SetValue changes the button without sending an event, so the event a click would cause
        // is sent by hand to let the dialog react to the choice.
        wxCommandEvent choose(wxEVT_RADIOBUTTON, specified->GetId());
        choose.SetEventObject(specified);
        choose.SetInt(1);
        specified->ProcessWindowEvent(choose);
        Named<wxTextCtrl>(dialog, "slidesrange")->ChangeValue("3-9");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->ProcessWindowEvent(ok);
        // ProcessWindowEvent returns after the handler has run, so this tells at once whether OK
        // ended the dialog. The range 3-9 lies wholly outside a project of one slide.
        stayedOpen = dialog->IsModal();
        // All slides: the project's one slide.
        Named<wxRadioButton>(dialog, "allslides")->SetValue(true);
        wxCommandEvent all(wxEVT_RADIOBUTTON, Named<wxRadioButton>(dialog, "allslides")->GetId());
        all.SetEventObject(Named<wxRadioButton>(dialog, "allslides"));
        all.SetInt(1);
        Named<wxRadioButton>(dialog, "allslides")->ProcessWindowEvent(all);
        slides = static_cast<CKXBatchConvertCC2AudioDlg*>(dialog)->GetSlides();
        // Lets ShowModal below return; without it the test would wait in the dialog's own event
        // loop.
        dialog->EndModal(wxID_CANCEL);
    };
    CKXBatchConvertCC2AudioDlg dialog(m_doc, FrameOf(m_doc), wxID_ANY, "Convert Closed Captions To Audio");
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_watch.messages, std::vector<wxString>{"Invalid slide indices"});
    EXPECT_EQ(slides, std::vector<CKXSlide*>{m_doc->GetProject()->GetSlide(0)});
    // The dialog is a local object and outlives its modal run, so the option can still be read;
    // nothing here touched it, so this is its initial state.
    EXPECT_TRUE(dialog.IsExtendDuration());
}

} // namespace
