// The event editor as a user reaches it in a project window on a real X server: a double click
// on a text box or between a question's parts, the Properties panel's "Event" row and a
// question's "Event Properties" entry open it; what the user adds there is one undo step and
// is in the file after saving.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/propgrid/propgrid.h>

#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "editors/interaction/kxactioneditor.h"
#include "editors/interaction/kxactionspanel.h"
#include "editors/interaction/kxeventeditordialog.h"
#include "editors/interaction/kxeventeditorpanel.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/support/testsupport.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxlistctrl.h"

namespace {

// Both are in slide coordinates and lie apart: the box ends at y = 139 and the question begins at
// 220, so a click meant for one cannot land on the other.
const wxRect kBoxRect(100, 100, 200, 40);
const wxRect kQuestionArea(100, 220, 300, 200);

// The practice page of an export in headless Chromium: the text typed into the object and
// Enter pressed; what the page's scripts reported in window.__result.
std::string PlayTyped(const std::filesystem::path& out, const std::filesystem::path& report, int id,
                      const std::string& text)
{
    // The strings own the characters that args points to, so argv must not grow or go away before
    // the process has been started. The list of pointers has to end with a null.
    std::vector<std::string> argv = {"/usr/bin/node",
                                     (std::filesystem::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string(),
                                     out.string(), "--page", "practice.html", "--type", std::to_string(id), text};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The player's standard output goes to the report file, which is emptied first so that no
    // earlier result can be read by mistake.
    posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and it does not search the
    // path, hence the full path to node.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: waitpid is called only if a process was started, and the exit code is
    // read only if the process ended by itself. Failures are returned as text, so that the
    // comparison in the test shows the cause.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "player failed: " + kxtest::ReadBytes(report);
    wxJSONValue played;
    // Parse returns the number of errors, so anything but 0 means that the report is not valid
    // JSON.
    if (wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(report)), &played) != 0)
        return "unreadable: " + kxtest::ReadBytes(report);
    if (played["errors"].Size() > 0)
        return "page errors: " + kxtest::ReadBytes(report);
    // A page that reported no outcome gives "none", which differs from both "correct" and
    // "incorrect" and so fails either expectation.
    return played["result"].IsString() ? played["result"].AsString().utf8_string() : "none";
}

// Script actions that tell the test how the page judged the answer.
void ReportOutcomes(CKXEventManager* events)
{
    const struct
    {
        int kind;
        const char* value;
        const char* script;
    } outcomes[] = {{kxEVENT_CORRECT, "", "window.__result='correct'"},
                    {kxEVENT_INCORRECT, "-2", "window.__result='incorrect'"}};
    for (const auto& o : outcomes) {
        auto action = std::make_unique<CKXSAction>();
        // The pointer is declared with the base type because SetData takes the variable itself, by
        // reference; a pointer to the derived type would not bind to it.
        std::unique_ptr<CKXSActionData> script = std::make_unique<CKXSActionDataString>(o.script);
        action->SetData(script, kxSACTION_JAVASCRIPT);
        events->FindOrAddListener(o.kind, o.value)->AddAction(std::move(action));
    }
}

// OpenProject sets the document and the canvas that the other helpers use, so it comes first in
// the tests of this class. The editor is modal, so a test queues its script before the click that
// opens the dialog and then yields until the script is done or has timed out.
class EventEditorWindow : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The answers are added behind those a test may have left, and before the base class tears
        // down.
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }
    // A project of one slide with a text box, and a question when asked, opened on screen.
    void OpenProject(bool question)
    {
        m_path = m_dir / "events.lwproj";
        {
            // The project lives in a block of its own, so that it is gone before the window opens
            // the file it saved.
            CKXProject project;
            ASSERT_EQ(project.Create(wxString::FromUTF8(m_path.string()), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            ASSERT_EQ(project.AddSlide(slide), 0);
            std::unique_ptr<CKXControl> box = KXControlFactory::Get()->CreateControl(kxCONTROL_TEXTINPUT);
            box->SetRect(kBoxRect);
            // The box is added before the question. Box() relies on its being control 0, and the
            // question's test on the question being control 1. A negative result means that the
            // control was not added.
            ASSERT_GE(slide->AddTopLevelControl(box.release(), -1), 0);
            if (question) {
                auto made = std::make_unique<CKXQuestionControl>(1, false, &project);
                made->SetRect(kQuestionArea);
                ASSERT_GE(slide->AddTopLevelControl(made.release(), -1), 0);
            }
            ASSERT_EQ(project.Save(), 0);
        }
        // A failed assertion in here ends only this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        m_doc = Open(m_path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }
    // The control is looked up on each call, so after a save and reopen it is the one of the new
    // document as soon as m_doc has been set.
    CKXControl* Box() const { return m_doc->GetProject()->GetCurrentSlide()->GetControls()[0]; }
    wxPoint OnScreen(const wxRect& rect) const
    {
        // The result is the middle of the rectangle. For the text box, x 100 with width 200 and y
        // 100 with height 40, that is the slide point 200, 120, carried over to the view and then
        // to the screen.
        const wxRect view = m_canvas->SceneToViewRect(rect);
        return m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
    }
    bool ClickAt(const wxRect& rect, int button, int count = 1)
    {
        // The position is passed as a function, so it can be worked out again when the canvas has
        // moved or scrolled. Two clicks 100 ms apart make a double click; button 1 is the left one
        // and 3 the right one.
        return kxtest::PointInto(m_canvas, [&] { return OnScreen(rect); }) &&
               kxtest::RunXdotoolPumping(
                   {"click", "--repeat", std::to_string(count), "--delay", "100", std::to_string(button)});
    }
    // The tests compare this count before and after the editor has closed, which shows whether it
    // added an undo step.
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        // GetLast returns null on an empty list, so that case is answered first.
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }
    // A step that waits for the editor and presses its OK or Cancel.
    static void CloseEditor(kxtest::UiScript& script, int button)
    {
        // Null while the editor is not open, so the step keeps waiting. The button's id is
        // captured by value, as is the target in the step below, because both are used after this
        // function has returned.
        const auto target = [button]() -> wxWindow* {
            CKXEventEditorDialog* dialog = kxtest::Modal<CKXEventEditorDialog>();
            return dialog ? dialog->FindWindow(button) : nullptr;
        };
        script.Then(kxtest::UiScript::Settled(target, 2), [=](kxtest::UiScript& s) { s.Click(target()); });
    }

    std::filesystem::path m_path;
    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

// The whole path: double-click the text box, Add on the "Text" page, type the answer, OK, save,
// reopen.
TEST_F(EventEditorWindow, AnAnswerAddedAfterADoubleClickIsStoredInOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(false));
    ASSERT_TRUE(ClickAt(kBoxRect, 1));
    // Counted after the click that selects the box, so that only steps made by the editor are
    // measured.
    const size_t before = Steps();
    // The button is reported only once the dialog is open and has an answer page; until then the
    // step waits.
    const auto add = []() -> wxWindow* {
        CKXEventEditorDialog* dialog = kxtest::Modal<CKXEventEditorDialog>();
        return dialog && dialog->GetAnswerPage() ? dialog->GetAnswerPage()->GetButtons().add : nullptr;
    };
    // xdotool types into whatever has the keyboard, so the step must wait for the cell's editor to
    // have the focus. Text sent earlier would go to another control.
    const auto editing = [] {
        CKXEventEditorDialog* dialog = kxtest::Modal<CKXEventEditorDialog>();
        CKXListCellEdit* edit =
            dialog ? dialog->GetAnswerPage()->GetList()->GetContentPanel()->GetActiveEdit() : nullptr;
        return edit && edit->GetEditor() && edit->GetEditor()->HasFocus();
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(add, 2), [&](kxtest::UiScript& s) { s.Click(add()); });
    script.Then(editing, [](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "30", "yes"}); });
    // Return is a step of its own, sent after the one that typed the text. It ends the editing of
    // the cell before OK is clicked.
    script.Then([] { return true; }, [](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
    CloseEditor(script, wxID_OK);
    // The whole script is in place before this double click, since the dialog it opens runs its
    // own modal loop.
    ASSERT_TRUE(ClickAt(kBoxRect, 1, 2));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    // Adding the row and typing its text are together a single step, made when the dialog is
    // closed with OK.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Event");
    const CKXEventListener* answer = Box()->GetEventManager()->FindListenerByType(kxEVENT_TEXT_SINGLELINE);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetValue(), "yes");

    ASSERT_TRUE(m_doc->Save());
    // Closing the window ends the document, so answer and m_canvas are stale from here on. The
    // answer is found again through the reopened document; the canvas helpers must not be used in
    // the rest of this test.
    CloseWindow(m_doc);
    m_doc = Open(m_path);
    ASSERT_NE(m_doc, nullptr);
    answer = Box()->GetEventManager()->FindListenerByType(kxEVENT_TEXT_SINGLELINE);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetValue(), "yes");

    // The exported practice page takes "yes" and refuses "no".
    const std::filesystem::path modules = std::filesystem::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    // Without the browser tools the test is skipped here, after the editing and saving have been
    // checked.
    if (!std::filesystem::exists(modules / "playwright-core") || !std::filesystem::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    // The scripts are added straight to the open project, after the saved file has been checked,
    // and before the export, which is what carries them to the page.
    ReportOutcomes(Box()->GetEventManager());
    KXExportTemplate standard;
    ASSERT_TRUE(standard.Open(wxString::FromUTF8(
        (std::filesystem::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt").string())));
    KXAjaxOptions options;
    options.opmodes = 4;
    options.ExportHTML5 = true;
    kxtest::ExportWaiter waiter;
    CKXAjaxGenerator generator;
    generator.SetEventHandler(&waiter, 1, 2);
    generator.SetTemplate(&standard);
    generator.SetOptions(options);
    const std::filesystem::path out = m_dir / "out";
    // Start returns before the export has finished. The waiter gets the generator's events while
    // the loop yields, so the template, the waiter and the generator must all live until it
    // reports the end.
    ASSERT_TRUE(generator.Start(m_doc->GetProject(), wxString::FromUTF8(out.string())));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return waiter.done; }, 120000));
    ASSERT_EQ(waiter.failure, "");
    // Each answer is played on a fresh load of the page and has its own report file, so the first
    // outcome cannot be taken for the second.
    EXPECT_EQ(PlayTyped(out, m_dir / "yes.json", Box()->GetId(), "yes"), "correct");
    EXPECT_EQ(PlayTyped(out, m_dir / "no.json", Box()->GetId(), "no"), "incorrect");
}

// "Add action" from an actions page: each action type shows its own controls, whole inside the
// dialog at its opening size, and none of another type's.
TEST_F(EventEditorWindow, EachActionTypeShowsItsOwnControlsInTheAddActionDialog)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(false));
    ASSERT_TRUE(ClickAt(kBoxRect, 1));
    const auto actionsPage = []() -> CKXActionsPanel* {
        CKXEventEditorDialog* dialog = kxtest::Modal<CKXEventEditorDialog>();
        if (!dialog)
            return nullptr;
        // Besides finding the first page with actions, this brings it to the front. Without that
        // its Add button would not be on screen and could not be clicked. It is repeated on each
        // poll, which does no harm once the page is selected.
        for (size_t i = 0; i < dialog->GetNotebook()->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<CKXActionsPanel*>(dialog->GetNotebook()->GetPage(i))) {
                dialog->GetNotebook()->SetSelection(i);
                return page;
            }
        return nullptr;
    };
    const auto add = [=]() -> wxWindow* {
        CKXActionsPanel* page = actionsPage();
        return page && page->IsShownOnScreen() ? page->GetButtons().add : nullptr;
    };
    const auto editor = [] { return kxtest::Modal<CKXActionEditorDialog>(); };
    // The key is the label of an action type, or a made-up one for the extra states checked below.
    // The map is filled while the dialogs are open and compared once they have closed.
    std::map<wxString, std::string> seen;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(add, 2), [&](kxtest::UiScript& s) { s.Click(add()); });
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return editor(); }, 2), [&](kxtest::UiScript& s) {
        CKXActionEditorPanel* panel = editor()->GetPanel();
        // The order here is the order of the names in the results, so the e-mail type reads "to
        // body" and not "body to".
        const std::vector<std::pair<std::string, wxWindow*>> controls = {
            {"slides", panel->GetSlideStrip()},   {"index", panel->GetIndexSpin()},
            {"count", panel->GetCountSpin()},     {"object", panel->GetObjectChoice()},
            {"preview", panel->GetPreview()},     {"script", panel->GetScriptText()},
            {"to", panel->GetEmailText(CKXActionEditorPanel::kTo)},
            {"body", panel->GetEmailText(CKXActionEditorPanel::kBody)},
            {"url", panel->GetUrlText()},         {"window", panel->GetWindowChoice()},
            {"name", panel->GetWindowNameText()}, {"placement", panel->GetHeightSpin()}};
        // The shown controls by name, each marked "cut" unless it lies whole inside the panel.
        const auto shown = [&] {
            // Both rectangles are in screen coordinates, since the controls may have different
            // parents. A control that is shown but reaches over the panel's edge, or has no
            // height, is marked: "to body" would become "to body(cut)".
            const wxRect inside = panel->GetScreenRect();
            std::string names;
            for (const auto& [name, window] : controls)
                if (window->IsShownOnScreen()) {
                    const wxRect rect = window->GetScreenRect();
                    names += (names.empty() ? "" : " ") + name +
                             (rect.height > 0 && inside.Contains(rect) ? "" : "(cut)");
                }
            return names;
        };
        wxChoice* types = panel->GetTypeChoice();
        // Setting the selection sends no event, so the one a user's choice causes is sent by hand;
        // the panel's handler is what shows and hides the controls. The window is then repainted
        // at once.
        const auto pick = [&](wxChoice* choice, const wxString& label) {
            choice->SetStringSelection(label);
            wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
            chosen.SetInt(choice->GetSelection());
            chosen.SetEventObject(choice);
            choice->ProcessWindowEvent(chosen);
            panel->GetParent()->Update();
        };
        // Taken before a type has been picked, when none of the listed controls may be visible.
        seen["(opened)"] = shown();
        // The loop runs over the entries the choice really has. A type that the expected map does
        // not know adds a key and fails the comparison, and a missing type fails it too.
        for (unsigned i = 0; i < types->GetCount(); ++i) {
            pick(types, types->GetString(i));
            seen[types->GetString(i)] = shown();
        }
        // Forward and backward show the same count field, so the label beside it is checked as
        // well. Going back from the last type in the list also shows that the label follows the
        // choice.
        pick(types, "Go Forward");
        seen["Go Forward label"] = panel->GetCountLabel()->GetLabel().utf8_string();
        pick(types, "Open Webpage");
        // The name field belongs to one entry of the window choice, so the type's own result is
        // "url window" and becomes "url window name" after this pick.
        pick(panel->GetWindowChoice(), "Named window");
        seen["Open Webpage, named"] = shown();
        // Two modal dialogs are open here, one over the other. The inner one is cancelled first,
        // and the next step then closes the event editor.
        s.Click(editor()->FindWindow(wxID_CANCEL));
    });
    CloseEditor(script, wxID_CANCEL);
    ASSERT_TRUE(ClickAt(kBoxRect, 1, 2));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    const std::map<wxString, std::string> expected = {
        {"(opened)", ""},
        {"Continue Presentation", ""},
        {"Pause Presentation", ""},
        {"End Presentation", ""},
        {"Go to Slide", "slides"},
        {"Go to Slide at Index", "index"},
        {"Go Forward", "count"},
        {"Go Forward label", "Go forward"},
        {"Go Backward", "count"},
        {"Send Email", "to body"},
        {"Open Webpage", "url window"},
        {"Open Webpage, named", "url window name"},
        {"Execute JavaScript", "script"},
        {"Show Object", "object preview"},
        {"Hide Object", "object preview"},
        {"Clear User Input", "object preview"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(EventEditorWindow, ThePropertiesEventRowOpensTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(false));
    ASSERT_TRUE(ClickAt(kBoxRect, 1));
    wxPropertyGrid* grid = static_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel())->GetManager()->GetGrid();
    // Null until the selection has filled the grid and the row is on screen. The row is fetched
    // anew each time, so no pointer is kept while the grid may be rebuilt.
    const auto row = [&]() -> wxPGProperty* {
        wxPGProperty* property = grid->GetProperty("event");
        return property && property->IsVisible() && grid->IsShownOnScreen() ? property : nullptr;
    };
    ASSERT_TRUE(kxtest::YieldUntil([&] { return row() != nullptr; }, 20000));
    // The row is scrolled into view first, as its position is worked out from where it is drawn.
    grid->EnsureVisible(row());
    const auto value = [&] {
        // The spot lies 20 pixels right of the splitter, in the value column, and half way down
        // the row. It is corrected for scrolling and turned into a screen rectangle of one pixel
        // for the click.
        const wxRect rect = grid->GetPropertyRect(row(), row());
        const wxPoint at = grid->CalcScrolledPosition(rect.GetPosition()) +
                           wxPoint(grid->GetSplitterPosition() + 20, rect.height / 2);
        return wxRect(grid->ClientToScreen(at), wxSize(1, 1));
    };
    // The button is the grid's editor control and exists only while the row is selected, so the
    // first step clicks the value and the second waits for the button.
    const auto button = [&]() -> wxWindow* {
        return grid->GetSelection() == row() ? dynamic_cast<wxButton*>(grid->GetEditorControl()) : nullptr;
    };
    const size_t before = Steps();
    kxtest::UiScript script;
    script.Then([&] { return row() != nullptr; }, [&](kxtest::UiScript& s) { s.Click(value()); });
    script.Then(kxtest::UiScript::Settled(button), [&](kxtest::UiScript& s) { s.Click(button()); });
    CloseEditor(script, wxID_OK);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    // OK adds its step here although nothing was edited in the dialog.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep(), "Change Event");
}

// "Event Properties" from the text box's context menu; Cancel adds no step.
TEST_F(EventEditorWindow, TheContextMenusEventPropertiesOpensTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(false));
    ASSERT_TRUE(ClickAt(kBoxRect, 1));
    const size_t before = Steps();
    bool onBox = false;
    long style = 0;
    kxtest::UiScript script;
    // This step only looks; the next one clicks. The page and the style are copied because the
    // dialog cannot be asked after it has closed. An answer page shows that the editor was opened
    // on the text box.
    script.Then([] { return kxtest::Modal<CKXEventEditorDialog>() != nullptr; }, [&](kxtest::UiScript&) {
        onBox = kxtest::Modal<CKXEventEditorDialog>()->GetAnswerPage() != nullptr;
        style = kxtest::Modal<CKXEventEditorDialog>()->GetWindowStyleFlag();
    });
    CloseEditor(script, wxID_CANCEL);
    // The picker is made before the right click, so that it is already there when the menu comes
    // up, and it must stay alive until the entry has been picked.
    kxtest::MenuEntryPicker picker("Event Properties");
    ASSERT_TRUE(ClickAt(kBoxRect, 3));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
    EXPECT_TRUE(picker.Found());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(onBox);
    // A question's editor has a minimize box, as the next test checks, so this tells the two kinds
    // of frame apart.
    EXPECT_EQ(style & wxMINIMIZE_BOX, 0) << "an object's editor has the plain dialog frame";
    EXPECT_EQ(Steps(), before);
}

// A selected question's strip: its event button, and "Event Properties" from the menu of its
// move button, open the editor on the question; Cancel adds no step.
TEST_F(EventEditorWindow, AQuestionsEventButtonAndMenuEntryOpenTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(true));
    auto* question = m_doc->GetProject()->GetCurrentSlide()->GetControls()[1];
    const wxRect box = question->GetRect();
    // ClickAt takes the middle of the rectangle, so the pointer goes 20 right of and 10 below the
    // question's corner. That selects the question.
    ASSERT_TRUE(ClickAt(wxRect(box.x + 10, box.y + 5, 20, 10), 1));
    auto* item = dynamic_cast<CKXQuestionSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(question));
    ASSERT_NE(item, nullptr);
    // The strip appears some time after the click, and the clicks below need its buttons to be on
    // screen.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return item->IsToolStripShown(); }, 20000));
    const size_t before = Steps();
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "strip button");
        bool onQuestion = false;
        long style = 0;
        kxtest::UiScript script;
        script.Then([] { return kxtest::Modal<CKXEventEditorDialog>() != nullptr; }, [&](kxtest::UiScript&) {
            onQuestion = kxtest::Modal<CKXEventEditorDialog>()->GetChoicePage() != nullptr;
            style = kxtest::Modal<CKXEventEditorDialog>()->GetWindowStyleFlag();
        });
        CloseEditor(script, wxID_CANCEL);
        // The picker exists in the menu pass alone and lives to the end of that pass. In the other
        // pass it stays null, which the check at the end of the loop allows for.
        std::unique_ptr<kxtest::MenuEntryPicker> picker;
        if (menu) {
            picker = std::make_unique<kxtest::MenuEntryPicker>("Event Properties");
            // Button 0 of the strip is the one that moves the question, and a right click on it
            // opens the menu. Button 1 is the event button and opens the editor with a plain left
            // click.
            ASSERT_TRUE(ClickAt(item->GetToolButtonRect(0), 3));
        } else {
            ASSERT_TRUE(ClickAt(item->GetToolButtonRect(1), 1));
        }
        ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(onQuestion);
        // The mask leaves out other style bits, and comparing with the same five flags demands
        // that all of them are set.
        EXPECT_EQ(style & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER);
        if (picker) {
            EXPECT_TRUE(picker->Found());
        }
    }
    // The count was taken before the loop, so this covers both ways of opening the editor.
    EXPECT_EQ(Steps(), before);
}

// A spot of the question's box, in slide coordinates, that none of its parts' boxes comes near
// (an answer takes a double click within a few pixels around it); empty when there is none.
wxRect BodySpot(const CKXQuestionSceneItem* question)
{
    // The box is searched in steps of 4 pixels, keeping 12 from its edges, and the first free
    // place is taken. A box too small for that margin gives the empty rectangle.
    const wxRect box = question->GetBox();
    for (int y = box.y + 12; y < box.GetBottom() - 12; y += 4)
        for (int x = box.x + 12; x < box.GetRight() - 12; x += 4) {
            // The spot is 3 pixels wide around the point, and the parts are grown by 12. With a
            // part starting at x = 112 the grown box starts at 100: a spot around 98 ends at 99
            // and is clear of it, while one around 99 touches 100 and is refused.
            const wxRect spot(x - 1, y - 1, 3, 3);
            bool free = true;
            // One part in the way is enough, so the loop ends at the first. The part's box is
            // copied to a new rectangle because Inflate changes the one it is called on.
            for (int i = 0; i < question->GetItemCount() && free; ++i)
                free = !wxRect(question->GetItem(i)->GetBox()).Inflate(12).Intersects(spot);
            if (free)
                return spot;
        }
    return wxRect();
}

// The question is inserted by the window's own command and not built in code, so these tests see
// it as a user gets it, with its answers and selected.
class EventEditorOnANewQuestion : public EventEditorWindow
{
protected:
    // A multiple choice question inserted as the menu does on the empty slide of a project
    // window, saved.
    CKXControl* OpenWithNewQuestion()
    {
        m_path = m_dir / "question.lwproj";
        MakeNotesProject(m_path, {}, false);
        // This function returns a pointer and so cannot use ASSERT. It asks whether the helper
        // failed and returns null, which the test then checks.
        if (HasFatalFailure())
            return nullptr;
        m_doc = Open(m_path);
        if (!m_doc)
            return nullptr;
        Command(kInsertMultipleChoice);
        m_canvas = ShowCanvas(m_doc);
        const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
        // The save comes last and only if the question is the slide's single control. It leaves
        // the document unmodified, which the test needs in order to see that Cancel changes
        // nothing.
        return m_canvas && controls.size() == 1 && m_doc->Save() ? controls.front() : nullptr;
    }
    // A place of the canvas away from the question, in slide coordinates; away from the right
    // and bottom edges too, where the scroll bars show as the pointer nears.
    wxRect Outside(const CKXSceneItem* item) const
    {
        const wxSize client = m_canvas->GetClientSize();
        // A margin of 20 around the question keeps the click from selecting it or catching its
        // edge.
        const wxRect away = wxRect(item->GetBox()).Inflate(20);
        // Three corners of the view are tried in turn, given in view coordinates and compared in
        // slide coordinates. If the question covers all three, the result is empty and the test
        // stops.
        for (const wxPoint corner : {wxPoint(8, 8), wxPoint(client.x - 30, 8), wxPoint(8, client.y - 30)})
            if (const wxPoint at = m_canvas->ViewToScene(corner); !away.Contains(at))
                return wxRect(at, wxSize(1, 1));
        return wxRect();
    }

    static constexpr int kInsertMultipleChoice = 17142;
};

// A double click on the question between its parts opens the editor on the question, whether
// the question was selected or not, instead of the slide's background dialog; Cancel closes it
// leaving the project as it was saved but for the answer toggles' selection listeners that its
// Choice page makes. (The editor keeps Escape from dropping edits.)
TEST_F(EventEditorOnANewQuestion, ADoubleClickOnTheQuestionsBodyOpensTheEditor)
{
    CKXControl* question = OpenWithNewQuestion();
    ASSERT_NE(question, nullptr);
    auto* item = dynamic_cast<CKXQuestionSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(question));
    ASSERT_NE(item, nullptr);
    const wxRect spot = BodySpot(item);
    ASSERT_FALSE(spot.IsEmpty()) << "no free spot in the question's box";
    const wxRect outside = Outside(item);
    ASSERT_FALSE(outside.IsEmpty()) << "the question covers the canvas";
    const size_t before = Steps();
    // The order matters: the question is still selected from its insertion, so the first pass
    // needs no click. It is selected again after that pass, so the second one first clicks beside
    // it and waits until it has lost the selection.
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected question" : "unselected question");
        if (selected) {
            ASSERT_TRUE(kxtest::YieldUntil([&] { return item->IsToolStripShown(); }, 20000));
        } else {
            ASSERT_TRUE(ClickAt(outside, 1));
            ASSERT_TRUE(kxtest::YieldUntil([&] { return !item->IsSelected(); }, 20000));
        }
        bool onQuestion = false;
        kxtest::UiScript script;
        script.Then([] { return kxtest::Modal<CKXEventEditorDialog>() != nullptr; }, [&](kxtest::UiScript&) {
            onQuestion = kxtest::Modal<CKXEventEditorDialog>()->GetChoicePage() != nullptr;
        });
        CloseEditor(script, wxID_CANCEL);
        // The spot is fixed in slide coordinates and is turned into a screen position at each
        // click, so it serves both passes.
        ASSERT_TRUE(ClickAt(spot, 1, 2));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() || script.TimedOut(); }, 120000));
        EXPECT_TRUE(script.Done()) << "the event editor did not open and close";
        EXPECT_TRUE(onQuestion);
        // Pending events are handled first, so that a second dialog raised by the same double
        // click would be open by now and be found by the next check.
        Idle();
        EXPECT_EQ(kxtest::Modal<wxDialog>(), nullptr) << "another dialog opened";
        // This holds in the second pass too: the double click selects the question as well as
        // opening the editor.
        EXPECT_TRUE(item->IsSelected());
        EXPECT_EQ(Steps(), before);
        // The listeners that the Choice page makes do not mark the document as modified, and they
        // are not an undo step either.
        EXPECT_FALSE(m_doc->IsModified());
    }
    // The Choice page gave each answer toggle the selection listener its points and actions
    // are kept on: 1 point, no action.
    std::vector<CKXToggleControl*> toggles;
    // At least two toggles are demanded, since the loop below would pass without checking anything
    // if none were found.
    ASSERT_GE(static_cast<CKXQuestionControl*>(question)->CollectToggles(toggles), 2);
    for (const CKXToggleControl* toggle : toggles) {
        const CKXEventListener* listener = toggle->GetEventManager()->FindListenerByType(kxEVENT_SELECTED);
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->GetPoints(), 1);
        EXPECT_EQ(listener->GetActionCount(), 0);
    }
}

} // namespace
