// In-place rich-text editing in the real browser engine and the object format dialogs, on a
// real X server: what an edit and a dialog leave in the undo history, and that rich text
// from a file runs nothing in the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <gtk/gtk.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/editing/kxbuiltinpictures.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/editing/kxtexttoolframe.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/objects/kxfeedbacksceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourceitem.h"
#include "core/kxconfigstable.h"
#include "core/kxconfig.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"
#include "tests/support/xtesthelpers.h"
#include "platform/keybinder/keybinder.h"


namespace {

// Registering through a namespace-scope initializer runs this before main, so the environment is
// known when the tests start. GoogleTest takes ownership of the object; the pointer is kept
// because the registration needs a variable to initialize.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

// What the shortcut settings post to every window of the key profile once they are applied.
wxDEFINE_EVENT(kxTEST_SHORTCUTS_CHANGED, wxCommandEvent);

// The upper bound for a page load, in milliseconds. EditorLoaded() gives up after it and returns
// null, which the tests then turn into a failure.
constexpr int kLoadTimeoutMs = 30000;

// The caller owns the style. The tests pass SolidLine(...).get() straight to the line panel, so
// the style is destroyed at the end of that statement, after SetLineStyle has returned.
std::unique_ptr<CKXLineSolidStyle> SolidLine(std::uint32_t argb, int width)
{
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetColour(argb);
    line->SetWidth(width);
    return line;
}

// Shared ground for the tests below. A typical test adds a note, calls Open() to get its selected
// scene item with an empty undo history, starts an edit or arms WhenDialogShows(), and then checks
// m_doc.submitted, the last command's name and its codes.
class CanvasEditing : public canvastest::CanvasWindowFixture
{
protected:
    void SetUp() override
    {
        // SetActiveTarget hands back the previous log target, which now belongs to the caller,
        // hence the delete. Logging to stderr keeps a log message from opening a window in the
        // middle of a test.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // Set before the base SetUp runs, so that whatever reads the hook from then on finds the
        // event type that ShortcutsChangedDuringAnEditApplyToThatEdit posts later.
        kxGetRichTextHooks().shortcutsChanged = kxTEST_SHORTCUTS_CHANGED;
        CanvasWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the next line would use a canvas that may not have been set up.
        if (HasFatalFailure())
            return;
        // Modes are appended in the order they are announced, so m_modes.back() is the current one
        // and an empty vector means that no mode was announced since setup.
        m_canvas->SetToolbarModeHandler([this](int mode) { m_modes.push_back(mode); });
    }
    // Shows the slide and selects the object as the only selected item.
    CKXNoteSceneItem* Open(CKXControl* object)
    {
        // The update asks the views for a refresh, and the short yield lets pending events run,
        // before the graph is searched for the object's item.
        m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
        kxtest::YieldFor(100);
        CKXSlideSceneGraph* graph = m_canvas->GetSlideGraph();
        auto* item = dynamic_cast<CKXNoteSceneItem*>(graph ? graph->FindObjectItem(object) : nullptr);
        if (item) {
            item->SetSelected(true);
            graph->SetActiveItem(item);
            graph->CommitPendingActions();
        }
        // Setting up and selecting may leave traces in the history, so both the commands and the
        // counter start afresh here. A test that calls Open() a second time therefore counts from
        // zero again.
        m_doc.history.ClearCommands();
        m_doc.submitted = 0;
        // Null when there is no graph, when the object has no item, or when its item is of another
        // class. The tests assert on it before they go on.
        return item;
    }
    // Once a format dialog runs modally: change its pages, then close it with the result.
    void WhenDialogShows(std::function<void(CKXPropertiesDialog&)> edit, int result)
    {
        // Must be called before ShowProperties(), which does not return until the modal dialog is
        // closed. Clearing the flag first lets a test tell a dialog that was shown and changed
        // nothing from one that did not open.
        m_dialogSeen = false;
        // The poll runs inside the dialog's own event loop. It looks for a properties dialog that
        // is already modal, because EndModal() is valid for such a dialog alone, and a closed
        // dialog may still be among the top-level windows.
        m_poll = [this, edit, result] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CKXPropertiesDialog*>(window); dialog && dialog->IsModal()) {
                    m_dialogSeen = true;
                    edit(*dialog);
                    dialog->EndModal(result);
                    // Returning here ends the polling; a round that finds no modal dialog falls
                    // through and queues itself again.
                    return;
                }
            wxTheApp->CallAfter(m_poll);
        };
        wxTheApp->CallAfter(m_poll);
    }
    // Call it after BeginTextEdit(). A null result covers both a canvas without an editor and a
    // page that did not finish loading in time.
    CKXInlineHTMLEditor* EditorLoaded()
    {
        CKXInlineHTMLEditor* editor = m_canvas->GetTextEditor();
        return editor && editor->WaitUntilLoaded(kLoadTimeoutMs) ? editor : nullptr;
    }

    std::vector<int> m_modes;
    std::function<void()> m_poll;
    bool m_dialogSeen = false;
};

TEST_F(CanvasEditing, AnEditBecomesOneChangeTextStepAndRichTextRunsNothing)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    // Both the script and the image's error handler would set the page title to "ran", so the
    // title serves as the witness for either of them running. The image source cannot be found,
    // which is what would fire onerror.
    const wxString original = "<p>Hello</p><script>document.title = 'ran';</script>"
                              "<img src=\"x.png\" onerror=\"document.title = 'ran'\">";
    note->SetHtmlText(original);
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);

    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(item->IsTextEditorShown());
    EXPECT_EQ(editor->GetOwnerItem(), item);
    EXPECT_EQ(editor->GetId(), kxID_INLINE_HTML_EDITOR);
    EXPECT_EQ(editor->GetWindowStyleFlag() & wxBORDER_MASK, long(wxBORDER_NONE)) << "it lies flat on its object";
    ASSERT_FALSE(m_modes.empty());
    EXPECT_EQ(m_modes.back(), kxTOOLBAR_MODE_TEXT_EDIT);
    const wxString loaded = editor->GetBodyInnerHTMLContent(4);
    EXPECT_NE(loaded.Find("Hello"), wxNOT_FOUND);
    EXPECT_EQ(loaded.Find("script"), wxNOT_FOUND);
    EXPECT_EQ(loaded.Find("onerror"), wxNOT_FOUND);
    // An error handler fires some time after the page has loaded. The pause gives it the chance to
    // do so, since checking the title at once could pass too early.
    kxtest::YieldFor(300);
    EXPECT_NE(editor->GetWebView()->GetCurrentTitle(), "ran");
    // Filling the editor with the note's text must not count as a modification, otherwise opening
    // and closing an edit would look like a change.
    EXPECT_FALSE(editor->GetIsModified());

    // Selecting, deleting and inserting replaces the whole content, so the text that is stored
    // afterwards comes from the inserted markup, whose onload handler must be gone as well.
    editor->EditSelectAll();
    editor->EditDelete();
    editor->EditInsertHTML("<b>New text</b><img src=\"y.png\" onload=\"document.title = 'ran'\">");
    EXPECT_TRUE(editor->GetIsModified());
    item->EndTextEdit(true);
    EXPECT_FALSE(item->IsTextEditorShown());
    EXPECT_EQ(editor->GetOwnerItem(), nullptr);
    EXPECT_EQ(m_modes.back(), kxTOOLBAR_MODE_OBJECT);
    // An ASSERT rather than an EXPECT, because the next lines read the last command, which exists
    // only if something was submitted.
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Text");
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_HTML_TEXT});
    EXPECT_NE(note->GetHtmlText().Find("New text"), wxNOT_FOUND);
    EXPECT_EQ(note->GetHtmlText().Find("onload"), wxNOT_FOUND);

    ASSERT_TRUE(m_doc.history.Undo());
    // Undo restores the note's text exactly, script included. The filtering therefore applies to
    // what enters the editor and what is stored from it, while the text that came with the note is
    // left untouched until an edit is committed.
    EXPECT_EQ(note->GetHtmlText(), original);
}

// A local server the page would have to reach; it counts the connections it was offered.
class EditProbeServer
{
public:
    // Opens a non-blocking listener on the loopback address. The port in the zeroed address is 0,
    // which lets the system pick a free one. If a step fails, m_port stays 0, and the test checks
    // Port() before relying on the server.
    EditProbeServer()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The order matters: the address must be bound before listening, and getsockname() can
        // report the chosen port only after the bind. The chain stops at the first failure.
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 8) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~EditProbeServer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Port() const { return m_port; }
    // Takes the waiting connections off the queue and returns the running total. The non-blocking
    // accept() returns a negative value once the queue is empty, which ends the loop. With two
    // clients waiting the loop body runs twice and the result is 2; a later call with none waiting
    // returns 2 again.
    int Accepted()
    {
        for (int client; (client = accept(m_fd, nullptr, nullptr)) >= 0; ++m_accepted)
            close(client);
        return m_accepted;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_accepted = 0;
};

// The note refers to the probe server in three ways: a background in a style attribute, an image
// and a linked stylesheet. A fourth reference, another image, is inserted once the editor is open.
// One connection from whichever of them is enough to fail the test.
TEST_F(CanvasEditing, RichTextInTheEditorLoadsNothingFromOutside)
{
    EditProbeServer server;
    ASSERT_NE(server.Port(), 0);
    const wxString url = wxString::Format("http://127.0.0.1:%d/", server.Port());
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    note->SetHtmlText("<p style=\"background:url(" + url + "bg.png)\">x</p><img src=\"" + url +
                      "a.png\"><link rel=\"stylesheet\" href=\"" + url + "s.css\">");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    // What the user pastes or the editor inserts is held to the same rule.
    if (editor)
        editor->EditInsertHTML("<img src=\"" + url + "b.png\">");
    // Waits for the unwanted event: a connection ends the wait early, while the passing case takes
    // the full 1.5 seconds. The result of the wait is not needed because the count is checked
    // next.
    kxtest::YieldUntil([&] { return server.Accepted() > 0; }, 1500);
    EXPECT_EQ(server.Accepted(), 0);
    // Asserted after the connection count, so that an editor which did not finish loading still
    // has its connections reported.
    ASSERT_NE(editor, nullptr);
    item->EndTextEdit(false);
}

// A page coming into the editor between edits takes no editing until an edit shows it.
TEST_F(CanvasEditing, APageComingInIsNotEditableUntilAnEditBegins)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    note->SetHtmlText("<p>Words</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    // The baseline for the rest of the test: during an edit the page is editable, so the false
    // result further down comes from loading a page between edits and not from an engine that
    // cannot edit at all.
    EXPECT_TRUE(editor->GetWebView()->IsEditable());
    item->EndTextEdit(false);

    int loaded = 0;
    // The handler counts load events and then skips them. Handlers bound later run first in
    // wxWidgets, so without Skip() an earlier handler for the same event would not see it.
    editor->Bind(wxEVT_WEB_DOMCONTENTLOADED, [&](wxCommandEvent& event) {
        ++loaded;
        event.Skip();
    });
    editor->LoadHTML("about:blank", "<p>next</p>");
    ASSERT_TRUE(editor->WaitUntilLoaded(10000));
    // One LoadHTML() call must give a single load event. A count of 0 would mean the wait ended
    // without the new page, and 2 that something had loaded again.
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(editor->GetWebView()->IsEditable());
    item->BeginTextEdit();
    EXPECT_TRUE(editor->GetWebView()->IsEditable());
    // The new edit must show the note's own text and not the "next" page that was loaded in
    // between.
    EXPECT_NE(editor->GetBodyInnerHTMLContent(4).Find("Words"), wxNOT_FOUND);
    item->EndTextEdit(false);
}

// Runs two edits on one note. The first is abandoned and must leave both the note and the history
// alone; the second is committed with nothing but spaces.
TEST_F(CanvasEditing, WhiteSpaceIsStoredAsEmptyTextAndAnUncommittedEditRecordsNothing)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    note->SetHtmlText("<p>Words</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);

    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    editor->EditSelectAll();
    editor->EditDelete();
    editor->EditInsertHTML("Dropped");
    item->EndTextEdit(false);
    EXPECT_EQ(m_doc.submitted, 0);
    EXPECT_EQ(note->GetHtmlText(), "<p>Words</p>");

    // The editor is reused for the next edit, with the object's text again.
    item->BeginTextEdit();
    ASSERT_EQ(m_canvas->GetTextEditor(), editor);
    EXPECT_NE(editor->GetBodyInnerHTMLContent(4).Find("Words"), wxNOT_FOUND);
    editor->EditSelectAll();
    editor->EditDelete();
    editor->EditInsertHTML("<p>   </p>");
    item->EndTextEdit(true);
    // Going from "<p>Words</p>" to blank is a real change, so one command is expected. The stored
    // value is the empty string rather than a paragraph of spaces.
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(note->GetHtmlText(), wxString());
}

TEST_F(CanvasEditing, StartingASecondEditCommitsTheFirst)
{
    CKXNote* first = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(50, 50, 200, 100));
    CKXNote* second = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(50, 250, 200, 100));
    first->SetHtmlText("<p>one</p>");
    second->SetHtmlText("<p>two</p>");
    CKXNoteSceneItem* firstItem = Open(first);
    ASSERT_NE(firstItem, nullptr);
    auto* secondItem = dynamic_cast<CKXNoteSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(second));
    ASSERT_NE(secondItem, nullptr);

    firstItem->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    editor->EditSelectAll();
    editor->EditDelete();
    editor->EditInsertHTML("uno");
    // Started without ending the first edit. The checks below expect this one call to commit "uno"
    // to the first note, move the same editor to the second item and fill it with "two".
    secondItem->BeginTextEdit();
    EXPECT_EQ(m_doc.submitted, 1);
    EXPECT_NE(first->GetHtmlText().Find("uno"), wxNOT_FOUND);
    EXPECT_EQ(editor->GetOwnerItem(), secondItem);
    EXPECT_NE(editor->GetBodyInnerHTMLContent(4).Find("two"), wxNOT_FOUND);
    // Nothing of the first edit, nor the filling in of the second's text, is there to undo.
    wxUpdateUIEvent undo(16006);
    // Enabled beforehand, so that a disabled event afterwards must be the editor's doing and not
    // the event's initial state.
    undo.Enable(true);
    EXPECT_TRUE(editor->UpdateEditUI(undo));
    EXPECT_FALSE(undo.GetEnabled());
    EXPECT_FALSE(editor->GetIsModified());
    // Committing text that was not modified adds no command, so the counter stays at the 1 from
    // the first note's edit.
    secondItem->EndTextEdit(true);
    EXPECT_EQ(m_doc.submitted, 1);

    // The scene rebuilt while an edit runs leaves the editor idle, ready for the new items.
    secondItem->BeginTextEdit();
    // The rebuild replaces the scene items while the edit is running. The editor must have let go
    // of its owner by then, and the test looks up the first note's item again instead of using its
    // old pointer.
    m_canvas->GetSlideGraph()->SetSlide(m_slide);
    EXPECT_EQ(editor->GetOwnerItem(), nullptr);
    EXPECT_FALSE(editor->IsShown());
    auto* again = dynamic_cast<CKXNoteSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(first));
    ASSERT_NE(again, nullptr);
    again->BeginTextEdit();
    EXPECT_EQ(editor->GetOwnerItem(), again);
    again->EndTextEdit(false);
}

// The editor stays hidden on the canvas between edits: the canvas scrolls all the same, and
// the next edit lays the editor over its note, which it follows while the canvas scrolls.
TEST_F(CanvasEditing, TheEditorSitsOnItsNoteAfterTheCanvasScrolled)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    // The zoom makes the slide large enough to leave room for scrolling. The later check that the
    // view start has changed guards this assumption.
    m_canvas->SetZoom(3.0);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    // The first edit is there to create the editor. Ending it leaves the editor hidden on the
    // canvas, the state in which the scrolling below has to take place.
    item->EndTextEdit(false);
    ASSERT_FALSE(editor->IsShown());

    m_canvas->Scroll(40, 150);
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    line.SetEventObject(m_canvas);
    m_canvas->GetEventHandler()->ProcessEvent(line);
    item->BeginTextEdit();
    ASSERT_TRUE(editor->IsShown());
    // True when the editor's rectangle lies entirely within the note's, both in view coordinates.
    // SceneToViewRect() brings in the zoom and the scroll position, so the result is worked out
    // afresh on each call.
    const auto onNote = [&] {
        return m_canvas->SceneToViewRect(note->GetRect()).Contains(editor->GetRect());
    };
    // Compares the position wxWidgets reports with the one GTK has actually allocated. The
    // allocation follows in a later layout pass, which is why the test waits for this condition
    // instead of checking it at once.
    const auto placed = [&] {
        GtkAllocation a;
        gtk_widget_get_allocation(editor->GetHandle(), &a);
        return wxRect(a.x, a.y, a.width, a.height) == editor->GetRect();
    };
    EXPECT_TRUE(onNote()) << "editor at " << editor->GetPosition().x << "," << editor->GetPosition().y;
    const auto viewStart = [&] {
        wxPoint p;
        m_canvas->GetViewStart(&p.x, &p.y);
        return p;
    };
    const wxPoint before = editor->GetPosition();
    const wxPoint startBefore = viewStart();
    m_canvas->Scroll(60, 230);
    ASSERT_NE(viewStart(), startBefore);
    // A child window moves against the scrolling: if the view start grows by (20, 80), the editor
    // must be 20 pixels further left and 80 further up. The difference is taken from the measured
    // view start because the scroll range may cut a request short.
    EXPECT_EQ(editor->GetPosition(), before - (viewStart() - startBefore));
    EXPECT_TRUE(onNote());
    kxtest::YieldUntil(placed, 5000);
    EXPECT_TRUE(placed()) << "the toolkit shows the editor where its position says";
    item->EndTextEdit(false);
}

// Another slide chosen while a note's text is edited, or while its editor still opens: the
// edit ends on the slide it belongs to and the editor never shows over the next slide.
TEST_F(CanvasEditing, ChoosingAnotherSlideEndsTheEditThere)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(50, 50, 200, 100));
    note->SetHtmlText("<p>one</p>");
    auto* other = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(other), 0);
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);

    // The first edit opens the engine: the slide changes while its page still loads.
    wxTheApp->CallAfter([this, other] { m_canvas->SetSlide(other, wxPoint(-1, -1)); });
    // The slide change queued above runs inside this call, since starting the first edit processes
    // events while the page loads. When it returns, the canvas is already on the other slide, and
    // the edit must not have taken hold.
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = m_canvas->GetTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(m_canvas->GetSlide(), other);
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(editor->GetOwnerItem(), nullptr);
    EXPECT_EQ(m_doc.submitted, 0);

    // An edit under way is kept when the user moves on.
    m_canvas->SetSlide(m_slide, wxPoint(-1, -1));
    // The item is fetched again because the slide was changed in between. Open() also resets the
    // counter, so the single submission checked at the end belongs to this edit alone.
    item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    ASSERT_EQ(EditorLoaded(), editor);
    ASSERT_TRUE(editor->IsShown());
    editor->EditSelectAll();
    editor->EditDelete();
    editor->EditInsertHTML("kept");
    // Leaving the slide commits the running edit: "kept" must reach the note and give one command,
    // although EndTextEdit() is not called here.
    m_canvas->SetSlide(other, wxPoint(-1, -1));
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(editor->GetOwnerItem(), nullptr);
    EXPECT_EQ(m_doc.submitted, 1);
    EXPECT_NE(note->GetHtmlText().Find("kept"), wxNOT_FOUND);
}

TEST_F(CanvasEditing, FormatDialogLabelsItsStepAfterWhatChanged)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);

    // Fill and line: one step "Change Properties".
    WhenDialogShows(
        [](CKXPropertiesDialog& dialog) {
            const CKXFillSolidStyle fill(0xff336699);
            dialog.GetFillPanel()->SetFillStyle(&fill);
            dialog.GetLinePanel()->SetLineStyle(SolidLine(0xff000000, 3).get());
        },
        wxID_OK);
    // Blocks until the handler armed above has changed the panels and closed the dialog, so the
    // results can be checked right after it.
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Properties");
    // Both changes travel in one command, with the fill before the line. The comparison is
    // sensitive to order, so swapping the two parts would fail here.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_FILL, kxCTRL_CMD_LINE}));
    const auto* fill = dynamic_cast<const CKXFillSolidStyle*>(note->GetStyle().GetOwn().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetColour(), 0xff336699u);

    // The line alone: "Change Line Style"; the dialog is the same window as before.
    const auto noteDialogs = [this] {
        // Finds the note dialogs that belong to the test's frame, whether shown or not. Comparing
        // the lists of pointers before and after a second ShowProperties() proves that the window
        // was reused and no other was created.
        std::vector<wxWindow*> found;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetParent() == m_frame && window->GetId() == kxID_NOTE_DIALOG_AUDIO)
                found.push_back(window);
        return found;
    };
    const std::vector<wxWindow*> dialogs = noteDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    WhenDialogShows([](CKXPropertiesDialog& dialog) { dialog.GetLinePanel()->SetLineStyle(SolidLine(0xffff0000, 5).get()); },
                    wxID_OK);
    item->ShowProperties(_("Fill"));
    ASSERT_EQ(m_doc.submitted, 2);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Line Style");
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_LINE});
    EXPECT_EQ(noteDialogs(), dialogs);

    // OK without a change, and Cancel with one, submit nothing.
    WhenDialogShows([](CKXPropertiesDialog&) {}, wxID_OK);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    WhenDialogShows(
        [](CKXPropertiesDialog& dialog) {
            const CKXFillNoneStyle none;
            dialog.GetFillPanel()->SetFillStyle(&none);
        },
        wxID_CANCEL);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    EXPECT_EQ(m_doc.submitted, 2);

    // One undo takes back the whole first dialog's change.
    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), nullptr);
    EXPECT_EQ(note->GetStyle().GetOwn().GetLine(), nullptr);
}

// Unlike a note, a feedback object submits a command on OK even when nothing was touched, and that
// command carries three parts in a fixed order. Its dialog also has no line page, so
// GetLinePanel() returns null and callers must check for that.
TEST_F(CanvasEditing, FeedbackDialogRecordsFillTextAndBaseStyleEvenUnchanged)
{
    CKXControlFeedback* feedback = Add(std::make_unique<CKXControlFeedback>(&m_project), wxRect(100, 100, 254, 36));
    CKXNoteSceneItem* item = Open(feedback);
    ASSERT_NE(item, nullptr);
    WhenDialogShows([](CKXPropertiesDialog& dialog) { EXPECT_EQ(dialog.GetLinePanel(), nullptr); }, wxID_OK);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Properties");
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_FILL, kxCTRL_CMD_TEXT_STYLE, kxCTRL_CMD_BASE_STYLE}));
}

// A catalogue held in memory, in the binary form the toolkit reads from files.
class MemoryCatalogue : public wxTranslationsLoader
{
public:
    // Builds a gettext MO image with two entries: the header, which names the character set, and
    // the one translated message. The layout is a file header, a table for the originals, a table
    // for the translations and then the strings.
    MemoryCatalogue(std::string original, std::string translation)
    {
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"", "Content-Type: text/plain; charset=UTF-8\n"}, {std::move(original), std::move(translation)}};
        // Appends the value in the machine's own byte order. A reader of this format recognises
        // the order from the magic number at the start.
        const auto word = [this](std::uint32_t value) {
            m_data.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        const std::uint32_t count = std::uint32_t(entries.size());
        // The header has seven 32-bit words, hence 28 bytes. Each entry takes 8 bytes in both
        // tables, a length and an offset, hence 16 per entry. With two entries the tables start at
        // 28 and 44 and the strings at 28 + 32 = 60.
        const std::uint32_t strings = 28 + 16 * count;
        word(0x950412de);
        word(0);
        word(count);
        word(28);
        word(28 + 8 * count);
        word(0);
        word(strings);
        std::string text;
        std::vector<std::uint32_t> places;
        // Originals come first and translations second, matching the order of the two tables, so
        // the collected places can be written out in one go.
        for (const bool translated : {false, true})
            for (const auto& entry : entries) {
                const std::string& value = translated ? entry.second : entry.first;
                // The length leaves out the closing zero byte, while the offset counts from the
                // start of the data. For "Change Properties" the header's empty original sits at
                // 60 with length 0, its zero byte takes one place, and the message follows at 61
                // with length 17.
                places.push_back(std::uint32_t(value.size()));
                places.push_back(strings + std::uint32_t(text.size()));
                text += value;
                text += '\0';
            }
        for (const std::uint32_t place : places)
            word(place);
        m_data += text;
    }
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        // The buffer refers to m_data without copying it. m_data is not changed after the
        // constructor, so the pointer stays valid as long as this loader lives.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_data.data(), m_data.size()), domain);
    }
    // Reports German whatever the domain, so that the search for a catalogue matching the chosen
    // language succeeds.
    wxArrayString GetAvailableTranslations(const wxString&) const override { return wxArrayString(1, "de"); }

private:
    std::string m_data;
};

// The feedback message's command is named in the author's language, like every other one.
TEST_F(CanvasEditing, FeedbackDialogNamesItsCommandInTheInterfaceLanguage)
{
    // The other tests compare command names in English, so no translations may be installed at
    // this point. It also means that resetting to null at the end restores the earlier state.
    ASSERT_EQ(wxTranslations::Get(), nullptr);
    auto* translations = new wxTranslations;
    translations->SetLoader(new MemoryCatalogue("Change Properties", "Eigenschaften \xc3\xa4ndern"));
    translations->SetLanguage("de");
    // Set() takes ownership of the object, just as SetLoader() did of the catalogue. Loader and
    // language are in place before AddCatalog() is called, because loading relies on both.
    wxTranslations::Set(translations);
    struct Untranslated
    {
        // Runs on every way out of the test, including a failed ASSERT. Otherwise later tests
        // would get German command names.
        ~Untranslated() { wxTranslations::Set(nullptr); }
    } untranslated;
    ASSERT_TRUE(translations->AddCatalog("pellora"));
    // Checks the hand-made catalogue on its own first, so that a failure below points to the
    // dialog's command and not to the translation data.
    ASSERT_EQ(_("Change Properties"), wxString::FromUTF8("Eigenschaften \xc3\xa4ndern"));

    CKXControlFeedback* feedback = Add(std::make_unique<CKXControlFeedback>(&m_project), wxRect(100, 100, 254, 36));
    CKXNoteSceneItem* item = Open(feedback);
    ASSERT_NE(item, nullptr);
    WhenDialogShows([](CKXPropertiesDialog&) {}, wxID_OK);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), wxString::FromUTF8("Eigenschaften \xc3\xa4ndern"));
}

TEST_F(CanvasEditing, ABaseStyleTheProjectCannotStoreChangesNothingAndIsReported)
{
    // Ownership passes to the document UI on the next line. The raw pointer is kept to read the
    // collected messages and is not used after the UI is replaced at the end.
    auto* ui = new kxtest::ScriptedUI;
    kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(ui));
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    CKXBaseStyle* before = note->GetStyle().GetBaseStyle();
    // A library style the project lacks, and a project that cannot store it.
    CKXBaseStyle library(kxBASESTYLE_GENERAL);
    library.SetId(2500);
    library.SetName("Library style");
    // Without the table, storing the library style in the project must fail. Here -1000 is the
    // result that counts as a failed statement.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [basestyles];"), -1000);
    WhenDialogShows(
        [&](CKXPropertiesDialog& dialog) {
            // The dialog changes the fill as well as the base style. A fill alone could be
            // applied, so its absence afterwards shows that a failed base style drops the whole
            // change and not just its own part.
            const CKXFillSolidStyle blue(0xFF0000FFu);
            dialog.GetFillPanel()->SetFillStyle(&blue);
            dialog.GetFillPanel()->SetBaseStyle(&library);
        },
        wxID_OK);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    EXPECT_EQ(m_doc.submitted, 0);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.Find("Library style"), wxNOT_FOUND) << ui->messages[0].text;
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before);
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), nullptr);
    kxSetDocumentUI(std::make_unique<KXDocumentUI>());
}

TEST_F(CanvasEditing, ANoteWhoseSoundOutlastsItIsExtendedOnOkEvenWithTheSoundUnchanged)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // The two settings hold a remembered answer, Yes, to the question whether to extend the object
    // to the length of its sound. With them stored the test needs no one to answer.
    settings->SetBool("confirmation.extend_to_match_audio_duration.dofornexttime", true);
    settings->SetLong("confirmation.extend_to_match_audio_duration.selection", wxID_YES);
    CKXResourceItemInfo sound(kxRESOURCE_AUDIO, 0);
    sound.SetId(20001);
    sound.SetName("voice.wav");
    sound.SetDuration(5000);
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 300, 120));
    note->SetStartTime(0);
    note->SetDuration(1000);
    // The note receives the address of a local object. It is set back to null at the end because
    // the note remains on the slide after the sound has gone out of scope.
    note->SetResource(&sound);
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);

    WhenDialogShows([](CKXPropertiesDialog& dialog) { EXPECT_NE(dialog.GetAudioPanel(), nullptr); }, wxID_OK);
    item->ShowProperties(wxString());
    EXPECT_TRUE(m_dialogSeen);
    ASSERT_EQ(m_doc.submitted, 1) << "the stored answer extends the note without asking";
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Audio");
    // The sound itself was not changed, so the command holds the duration alone although it is
    // named after the audio. The note starts at 0 and the sound lasts 5000, so its duration goes
    // from 1000 to 5000.
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_DURATION});
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 5000);
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 1000);
    note->SetResource(nullptr);
}

} // namespace

namespace {

// The command table's stand-in: what the floating toolbar and the key table send climbs to
// the frame; the project view would hand it to the canvas.
void ForwardToCanvas(wxFrame* frame, CKXSlideCanvas* canvas, std::vector<int>* seen)
{
    // The id is recorded before the command is carried out. Callers that do not need the ids pass
    // null. The event is not skipped, so the canvas is its last stop.
    frame->Bind(wxEVT_MENU, [canvas, seen](wxCommandEvent& event) {
        if (seen)
            seen->push_back(event.GetId());
        canvas->OnCommand(event);
    });
    frame->Bind(wxEVT_UPDATE_UI, [canvas](wxUpdateUIEvent& event) { canvas->OnUpdateUI(event); });
}

} // namespace

TEST_F(CanvasEditing, AnAutofitNoteWidensUpToItsLimitThenWrapsAndEndingGivesTheViewItsCommands)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 100, 80, 40));
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    note->SetHtmlText("<p>Hi</p>");
    ASSERT_EQ(note->GetTextEditMode(), kxTEXTEDIT_RICH);
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    // Rectangle and content box are read before the edit starts, because the autofit note grows
    // while text is entered.
    const wxRect before = note->GetRect();
    const wxRect box = note->GetContentRect(true);
    double sx = 1, sy = 1;
    m_canvas->GetScale(&sx, &sy);
    // The widest the editor may get, in view pixels: 220 scene units, or the content box if that
    // is wider. Adding 0.5 before the cut to int rounds to the nearest pixel. A box narrower than
    // 220 at a scale of 1.5 gives 330.5, cut to 330.
    const int limit = int(std::max(220, box.width) * sx + 0.5);

    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(m_modes.back(), kxTOOLBAR_MODE_TEXT_EDIT);
    ASSERT_NE(editor->GetToolFrame(), nullptr);
    EXPECT_TRUE(editor->GetToolFrame()->IsShown()) << "the floating toolbar is on by default";

    // A few more words: the object follows the text's width.
    editor->EditSelectAll();
    editor->EditInsertHTML("<p>Hi there you</p>");
    // The page lays out its text on its own schedule and the note follows, so the new width has to
    // be awaited.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return note->GetRect().width > before.width; }));
    EXPECT_LE(editor->GetSize().x, limit);
    const int oneLine = editor->GetSize().y;

    // Past the limit the editor stops at it and the text wraps.
    editor->EditSelectAll();
    editor->EditInsertHTML("<p>Hi there you, this line is much longer than the limit of a note can hold</p>");
    // Growing taller than one line is the sign that the text has wrapped. The width is compared
    // only after that, when it must be exactly the limit.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetSize().y > oneLine; }));
    EXPECT_EQ(editor->GetSize().x, limit);
    EXPECT_GT(note->GetRect().height, before.height);

    // The format commands act in the text while the edit runs.
    editor->EditSelectAll();
    wxCommandEvent bold(wxEVT_MENU, kxID_FORMAT_BOLD);
    m_canvas->OnCommand(bold);
    EXPECT_TRUE(editor->GetBodyInnerHTMLContent(4).Contains("<b>"));

    item->EndTextEdit(true);
    EXPECT_EQ(m_modes.back(), kxTOOLBAR_MODE_OBJECT);
    EXPECT_FALSE(editor->GetToolFrame()->IsShown());
    ASSERT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Text");
    // Text and new size form one command, so a single undo returns both. The fit during typing
    // submits nothing by itself, since the count is still 1 after the edit.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_HTML_TEXT, kxCTRL_CMD_RECT}));
    EXPECT_TRUE(note->GetHtmlText().Contains("<b>"));

    // After the edit the same command formats the object again.
    m_canvas->OnCommand(bold);
    EXPECT_EQ(m_doc.submitted, 2);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_TEXT_STYLE});

    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(note->GetRect(), before);
    EXPECT_EQ(note->GetHtmlText(), "<p>Hi</p>");
}

// The floating toolbar keeps its place beside the text when the window holding the canvas
// moves, and when the editor moves within the canvas.
TEST_F(CanvasEditing, TheFloatingToolbarFollowsTheEditorOnTheScreen)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 200, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    CKXTextEditToolFrame* tools = editor->GetToolFrame();
    ASSERT_TRUE(tools && tools->IsShown());
    // The distance between toolbar and editor in screen coordinates. It is measured once after a
    // short pause for the windows to settle and must be the same after each move.
    const auto besideEditor = [&] { return tools->GetPosition() - editor->GetScreenPosition(); };
    kxtest::YieldFor(200);
    const wxPoint offset = besideEditor();

    const wxPoint frameAt = m_frame->GetPosition();
    m_frame->Move(frameAt + wxPoint(40, 30));
    // Both conditions are needed: until the frame has really moved, the old distance still holds
    // and the wait would end at once without proving anything.
    EXPECT_TRUE(kxtest::YieldUntil([&] { return m_frame->GetPosition() != frameAt && besideEditor() == offset; }))
        << "the toolbar stayed at " << tools->GetPosition().x << "," << tools->GetPosition().y;

    editor->Move(editor->GetPosition() + wxPoint(25, 15));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return besideEditor() == offset; }))
        << "the toolbar stayed at " << tools->GetPosition().x << "," << tools->GetPosition().y;
    item->EndTextEdit(false);
}

// The lower row shows the pictures compiled into the program, each the one its name holds
// there, not what the icons folder happens to hold.
TEST_F(CanvasEditing, TheFloatingToolbarsLowerRowShowsThePicturesCompiledIntoTheProgram)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 200, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    wxAuiToolBar* lower = editor->GetToolFrame()->GetLowerBar();
    // Turns a picture into comparable bytes: three colour bytes per pixel, followed by one alpha
    // byte per pixel if there is an alpha channel. A 16 by 16 picture gives 768 bytes, or 1024
    // with alpha, so a missing alpha channel also shows up as a difference.
    const auto pixels = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        std::vector<unsigned char> bytes(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight());
        if (image.HasAlpha())
            bytes.insert(bytes.end(), image.GetAlpha(), image.GetAlpha() + image.GetWidth() * image.GetHeight());
        return bytes;
    };
    // Pairs each tool's id with the name of its built-in picture. The ids do not run in step with
    // the order of the row, so the pairs must be kept as they are.
    const std::pair<int, const char*> tools[] = {
        {18221, "text_bold"},        {18222, "text_italic"},       {18223, "text_underline"},
        {18224, "text_strikethrough"}, {18225, "text_align_left"}, {18227, "text_align_center"},
        {18226, "text_align_right"}, {18228, "text_justify"},      {18234, "text_indent_less"},
        {18235, "text_indent_more"}};
    for (const auto& [id, name] : tools) {
        SCOPED_TRACE(name);
        const wxAuiToolBarItem* tool = lower->FindTool(id);
        ASSERT_NE(tool, nullptr);
        const wxBitmap builtIn = kxGetBuiltInBitmap(name);
        ASSERT_TRUE(builtIn.IsOk());
        EXPECT_EQ(builtIn.GetSize(), wxSize(16, 16));
        ASSERT_TRUE(tool->GetBitmapBundle().IsOk());
        // The bundle is asked for the picture's own size, so that scaling cannot change the pixels
        // being compared.
        EXPECT_EQ(pixels(tool->GetBitmapBundle().GetBitmap(wxSize(16, 16))), pixels(builtIn));
    }
    item->EndTextEdit(false);
}

TEST_F(CanvasEditing, PlusKeysGiveSubscriptAndSuperscriptAndTheFloatingToolbarFormats)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 200, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    std::vector<int> commands;
    ForwardToCanvas(m_frame, m_canvas, &commands);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    Window window = 0;
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (window = kxtest::FindWindowByTitle(display.get(), "canvas test")); }));
    kxtest::FocusWindow(display.get(), window);
    const wxPoint at = editor->GetScreenPosition() + wxPoint(4, 4);
    // A click just inside the editor gives it the keyboard focus, as a user would. The key presses
    // that follow are real X events and go to whatever has the focus.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    editor->EditSelectAll();

    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+KP_Add"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands.back(), 18232);
    // "+" is Shift with "=" on the test's keyboard.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+plus"}));
    // Waiting for the second entry ensures that back() is the command of this key press and not
    // the one left by the key before. The keypad's plus and Ctrl with "=" send the same command,
    // while Ctrl with the shifted "+" sends another.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return commands.size() >= 2; }));
    EXPECT_EQ(commands.back(), 18233);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+equal"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return commands.size() >= 3; }));
    EXPECT_EQ(commands.back(), 18232);

    // The floating toolbar's Bold, clicked, reaches the text through the same table.
    CKXTextEditToolFrame* tools = editor->GetToolFrame();
    ASSERT_TRUE(tools && tools->IsShown());
    // A window manager keeps the floating toolbar above its parent; the test's X server has none.
    tools->Raise();
    kxtest::YieldFor(200);
    const wxRect bold = tools->GetLowerBar()->GetToolRect(kxID_FORMAT_BOLD);
    // The tool's rectangle is relative to the toolbar. Its corner is converted to screen
    // coordinates and half the size is added, which puts the click in the middle of the button.
    const wxPoint click = tools->GetLowerBar()->ClientToScreen(bold.GetPosition()) + wxPoint(bold.width / 2, bold.height / 2);
    editor->EditSelectAll();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(click.x), std::to_string(click.y), "click", "1"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return editor->GetBodyInnerHTMLContent(4).Contains("<b>"); }))
        << editor->GetBodyInnerHTMLContent(4);
    item->EndTextEdit(false);
}

TEST_F(CanvasEditing, ShortcutsChangedDuringAnEditApplyToThatEdit)
{
    wxKeyProfile keys;
    auto bold = std::make_unique<wxMenuCmd>(kxID_FORMAT_BOLD);
    bold->AddShortcut(wxKeyBind(wxACCEL_CTRL, 'B'));
    // The profile takes ownership of the command on the next line, so this plain pointer is how
    // the test reaches it later to change its shortcut.
    wxCmd* boldCmd = bold.get();
    keys.AddCmd(std::move(bold));
    KXRichTextHooks& hooks = kxGetRichTextHooks();
    hooks.keyProfile = [&keys] { return &keys; };
    // Declared after the key profile and therefore destroyed before it, so the hook no longer
    // points to the profile when that goes away. It also works when an ASSERT leaves the test
    // early.
    struct Restore
    {
        ~Restore() { kxGetRichTextHooks().keyProfile = nullptr; }
    } restore;

    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 200, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    // Asks the editor's accelerator table what Ctrl with the given key would send, without a real
    // key press. The table is fetched on each call because the change of shortcuts may install a
    // new one. The result is -1 when there is no usable table or no match.
    const auto commandOf = [editor](int key, bool shift) {
        const wxAcceleratorTable* table = editor->GetAcceleratorTable();
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetControlDown(true);
        press.SetShiftDown(shift);
        return table && table->IsOk() ? table->GetCommand(press) : -1;
    };
    ASSERT_EQ(commandOf('B', false), kxID_FORMAT_BOLD);

    // The user gives Bold another key while the edit is open; the settings tell the canvas, as
    // each window of the profile, on their own.
    boldCmd->RemoveAllShortcuts();
    boldCmd->AddShortcut(wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, 'J'));
    auto* changed = new wxCommandEvent(kxTEST_SHORTCUTS_CHANGED, 0);
    // Command events climb to the parent windows by default. Stopping that makes sure that the
    // canvas itself reacts. The event is allocated on the heap because wxQueueEvent() takes
    // ownership and delivers it later from the event loop.
    changed->StopPropagation();
    wxQueueEvent(m_canvas->GetEventHandler(), changed);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return commandOf('J', true) == kxID_FORMAT_BOLD; }));
    EXPECT_EQ(commandOf('B', false), -1) << "the old key formats no more";
    item->EndTextEdit(false);
}

// What the floating toolbar's size box sends on Enter: a whole number, signed or not, is a pixel
// size for the selection; any other text is left alone, in the box as typed.
TEST_F(CanvasEditing, TheFloatingSizeBoxAppliesWholeNumbersAndLeavesOtherTextAsTyped)
{
    CKXNote* note = Add(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), wxRect(100, 200, 300, 120));
    note->SetHtmlText("<p>Hello</p>");
    CKXNoteSceneItem* item = Open(note);
    ASSERT_NE(item, nullptr);
    ForwardToCanvas(m_frame, m_canvas, nullptr);
    // Enter in a text box is its own event type, which ForwardToCanvas() does not cover, so it is
    // passed on separately.
    m_frame->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) { m_canvas->OnCommand(event); });
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = EditorLoaded();
    ASSERT_NE(editor, nullptr);
    CKXTextEditToolFrame* tools = editor->GetToolFrame();
    ASSERT_TRUE(tools && tools->IsShown());
    wxComboBox* box = tools->GetSizeBox();
    // Typed text and Enter as the box reports them; it climbs from the toolbar's frame.
    const auto enter = [box](const char* text) {
        // ChangeValue() sets the text without sending a text event, so the Enter event below is
        // the one thing the canvas gets to see.
        box->ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, box->GetId());
        event.SetEventObject(box);
        event.SetString(text);
        box->GetEventHandler()->ProcessEvent(event);
    };

    for (const char* typed : {"14", "+18"}) {
        editor->EditSelectAll();
        enter(typed);
        // The page stores the size without the sign, so a leading "+" is skipped by moving the
        // pointer one character on. "14" looks for "font-size: 14px" and "+18" for "font-size:
        // 18px".
        const wxString size = wxString::Format("font-size: %spx", typed + (typed[0] == '+' ? 1 : 0));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return editor->GetBodyInnerHTMLContent(4).Contains(size); }))
            << typed << ": " << editor->GetBodyInnerHTMLContent(4);
    }

    const wxString before = editor->GetBodyInnerHTMLContent(4);
    for (const char* typed : {"9px", "abc"}) {
        editor->EditSelectAll();
        enter(typed);
        EXPECT_EQ(box->GetValue().ToStdString(), typed) << "the box was rewritten on Enter";
        // A change to the page could arrive late, so the content is compared after a pause and not
        // right after Enter.
        kxtest::YieldFor(300);
        EXPECT_EQ(editor->GetBodyInnerHTMLContent(4), before) << typed;
    }
    item->EndTextEdit(false);
}
