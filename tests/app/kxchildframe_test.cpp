// The project window on real project files under Xvfb: its panes and menus, the layout it
// keeps between runs, how commands of its menus reach the view, and the automatic backup.
#include <atomic>
#include <map>
#include <set>
#include <tuple>

#include <gtk/gtk.h>
#include <sqlite3.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextxml.h>
#include <wx/aui/auibar.h>

#include <wx/menu.h>

#include "app/kestrixapp.h"
#include "app/kxevents.h"
#include "app/kxui.h"
#include "platform/keybinder/keybinder.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "commands/kxcommand.h"
#include "model/objects/kxnote.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/app/projectwindowtest.h"
#include "timeline/kxtimelinewindow.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;
using kxtest::P;

namespace {

// The frame stores its pane layout as one string under this settings key. The tests read it after
// a window closes and write an altered one before the next opens, so the text must match the key
// the frame uses, or they would work on the empty default.
constexpr const char kPerspectiveKey[] = "ui.perspective.childframe.v3_7";

CKXConfigsTableMan* Settings()
{
    return KXConfig::Get()->GetConfigTable();
}

// Adds nothing to the shared fixture; it names the suite here and is the base that Autosave
// extends.
class ProjectWindow : public kxtest::ProjectWindowTest
{
};

// Records the commands that the views leave to the document manager's own handlers.
class SpyingDocManager : public wxDocManager
{
public:
    // Event ids in order of arrival. Update-UI events count as well as commands, so a zero count
    // for an id also shows that asking whether the command is enabled stayed with the view.
    std::vector<int> reached;

protected:
    bool TryBefore(wxEvent& event) override
    {
        // The base class offers the event to the active view first and returns true if the view
        // took it. Only after false does the manager's own event table get its turn, which is why
        // the result is recorded after the base call and not before.
        const bool handled = wxDocManager::TryBefore(event);
        if (!handled && event.GetEventType() != wxEVT_IDLE)
            reached.push_back(event.GetId());
        return handled;
    }
};

// Asks through the toolkit's real message box while boxes is set, else from the script.
class MessageBoxUI : public kxtest::ScriptedUI
{
public:
    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override
    {
        if (!boxes)
            return ScriptedUI::Message(text, caption, style, parent);
        // Noted before the box opens, because wxMessageBox blocks in its own event loop until it
        // is answered. The entry is there even while the box is still on the screen.
        messages.push_back({text, caption});
        return wxMessageBox(text, caption, style, parent);
    }
    bool boxes = false;
};

// The screen rectangle of the Cancel button of the message box on the screen; empty while none
// shows.
wxRect ShownMessageBoxCancel()
{
    wxRect found;
    // The list itself belongs to the caller and is freed at the end, but the windows in it do not.
    // That is why the loop skips unsuitable windows with continue and never returns early.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            continue;
        // Gives null when the dialog has no button for that response, for example a box with only
        // Yes and No. Such a box is passed over below like an unmapped one.
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w->data));
        int x = 0, y = 0, ox = 0, oy = 0;
        if (!button || !gtk_widget_get_mapped(button) || !window ||
            !gtk_widget_translate_coordinates(button, GTK_WIDGET(w->data), 0, 0, &x, &y))
            continue;
        // The origin is the dialog's place on the screen and x, y the button's place inside the
        // dialog. With an origin of 300,200 and a button at 150,90 the result starts at 450,290.
        gdk_window_get_origin(window, &ox, &oy);
        GtkAllocation size;
        gtk_widget_get_allocation(button, &size);
        found = wxRect(ox + x, oy + y, size.width, size.height);
    }
    g_list_free(windows);
    return found;
}

} // namespace

// Two windows run one after the other on different project files: the first changes its layout and
// stores it on closing, the second must open with it. This shows that the layout belongs to the
// application's settings and not to a project.
TEST_F(ProjectWindow, OpensWithItsPanesAndMenusAndStoresTheLayoutWhenClosed)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXChildFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetMDIParentFrame(), m_main);
    EXPECT_EQ(frame->GetProjectDocument(), doc);
    EXPECT_EQ(ViewOf(doc)->GetCanvas(), frame->GetSlideCanvas());
    EXPECT_TRUE(ViewOf(doc)->AreCommandsConnected());
    wxAuiMDIClientWindow* tabs = m_main->GetClientWindow();
    EXPECT_TRUE(tabs->GetPageBitmap(static_cast<size_t>(tabs->GetPageIndex(frame))).IsOk()) << "the project icon";

    struct PaneCase
    {
        const char* name;
        const char* caption;
        int direction;
        bool shown;
    };
    // The state with no stored layout. The table serves twice: for the checks on the fresh window
    // and, after closing, for looking up each pane's name in the stored string.
    const PaneCase panes[] = {
        {"slidecanvas", "Canvas", wxAUI_DOCK_CENTER, true},
        {"slidewindow", "Slides", wxAUI_DOCK_RIGHT, true},
        // Showing the slide the project opened on.
        {"propgridpanel", "Properties - Slide", wxAUI_DOCK_RIGHT, true},
        {"timelinewindow", "Timeline", wxAUI_DOCK_BOTTOM, true},
        {"librarypanel", "Resources", wxAUI_DOCK_LEFT, false},
    };
    for (const PaneCase& expected : panes) {
        const wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane(expected.name);
        ASSERT_TRUE(pane.IsOk()) << expected.name;
        ASSERT_NE(pane.window, nullptr) << expected.name;
        EXPECT_EQ(pane.window->GetParent(), frame) << expected.name;
        EXPECT_EQ(pane.caption, expected.caption);
        EXPECT_EQ(pane.dock_direction, expected.direction) << expected.name;
        EXPECT_EQ(pane.IsShown(), expected.shown) << expected.name;
    }
    EXPECT_FALSE(frame->GetAuiManager().GetPane("timelinewindow").HasCaption());
    // Both panes are docked on the right, where the position counts downwards, so the slide list
    // must lie above the properties.
    EXPECT_LT(frame->GetAuiManager().GetPane("slidewindow").dock_pos,
              frame->GetAuiManager().GetPane("propgridpanel").dock_pos);

    // The project's menu bar, with the main frame's language list and the shortcuts of
    // the shared profile in its labels.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const char* const titles[] = {"Project", "Edit", "View", "Slide", "Annotation", "Interaction",
                                  "Export", "Localize", "Help"};
    ASSERT_EQ(bar->GetMenuCount(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i)
        EXPECT_EQ(bar->GetMenuLabelText(i), titles[i]);
    EXPECT_EQ(bar->FindItem(16034)->GetItemLabel(), "&Specified Slide\tCtrl+G");
    EXPECT_NE(bar->FindItem(17128), nullptr) << "the language list is filled";
    // The accelerator text carries its leading tab, so that it can be appended to a menu label as
    // it is.
    EXPECT_EQ(static_cast<wxCommandProcessor*>(doc->GetCommandProcessor())->GetUndoAccelerator(), "\tCtrl+Z");

    // Hiding panes through the View menu is what the next window shows.
    Command(16026);
    EXPECT_FALSE(frame->IsSlideWindowShown());
    Command(16028);
    EXPECT_TRUE(frame->IsLibraryPanelShown());
    // Puts a visible timeline caption into the layout about to be stored. Without this the last
    // check of the test would hold even if the next window simply took over whatever was stored.
    frame->GetAuiManager().GetPane("timelinewindow").CaptionVisible(true);
    CloseWindow(doc);
    EXPECT_TRUE(m_docs->GetDocumentsVector().empty());

    wxString stored = Settings()->GetString(kPerspectiveKey, wxString());
    for (const PaneCase& expected : panes)
        EXPECT_NE(stored.Find(wxString("name=") + expected.name), wxNOT_FOUND) << expected.name;
    // A layout stored in another language keeps this run's captions.
    stored.Replace("caption=Slides;", "caption=Folien;");
    // Written back before the next project opens, since the new frame takes its layout from the
    // settings while it is being set up.
    Settings()->SetString(kPerspectiveKey, stored);

    CKestrixDoc* again = Open(MakeProject("other.lwproj"));
    ASSERT_NE(again, nullptr);
    CKXChildFrame* next = FrameOf(again);
    EXPECT_FALSE(next->IsSlideWindowShown());
    EXPECT_TRUE(next->IsLibraryPanelShown());
    EXPECT_TRUE(next->IsPropGridPanelShown());
    EXPECT_EQ(next->GetAuiManager().GetPane("slidewindow").caption, "Slides");
    EXPECT_FALSE(next->GetAuiManager().GetPane("timelinewindow").HasCaption())
        << "a stored layout never brings the timeline's caption bar back";
}

TEST_F(ProjectWindow, MenuCommandsReachTheViewStockIdsIncluded)
{
    // The document manager answers Close, Save and Save As (the toolkit's stock ids) itself
    // unless the view of the active project window takes them first.
    m_main->Destroy();
    // Destroy only schedules a top-level window for deletion. The idle turn carries it out while
    // the old document manager, which the frame was built with, still exists.
    Idle();
    // One document manager at a time: the toolkit keeps the last one made as the current.
    m_docs.reset();
    auto spy = std::make_unique<SpyingDocManager>();
    // The raw pointer keeps access to the recorded ids after ownership moves into m_docs, whose
    // type knows nothing of them. It is valid as long as m_docs holds this manager.
    SpyingDocManager* docs = spy.get();
    m_docs = std::move(spy);
    kxRegisterProjectTemplate(m_docs.get());
    m_main = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(1400, 900),
                              wxDEFAULT_FRAME_STYLE, "mainframe");
    wxTheApp->SetTopWindow(m_main);
    m_main->Show();

    const fs::path path = MakeProject("demo.lwproj", "ABC");
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // Forgets what came through while the window was opening, so that the counts below cover only
    // the queries and commands of this test.
    docs->reached.clear();

    EXPECT_EQ(Enabled(5003), 0) << "nothing to save";
    EXPECT_EQ(Enabled(5004), 1);
    EXPECT_EQ(Enabled(5001), 1);
    doc->GetProject()->GetSlide(0)->SetName("Renamed");
    doc->Modify(true);
    EXPECT_EQ(Enabled(5003), 1);
    Command(5003);
    EXPECT_FALSE(doc->IsModified());
    // Queued before the command, because the scripted UI answers the file question from this list
    // while Save As runs.
    m_ui->saveAsPaths.push_back(P(m_dir / "copy.lwproj"));
    Command(5004);
    EXPECT_TRUE(fs::exists(m_dir / "copy.lwproj"));
    EXPECT_EQ(doc->GetFilename(), P(m_dir / "copy.lwproj"));
    // Close has only been queried so far, while Save and Save As have also been run. Close is
    // counted again after its command below.
    for (const int id : {5001, 5003, 5004})
        EXPECT_EQ(std::count(docs->reached.begin(), docs->reached.end(), id), 0) << id;

    // Ids the view does not bind go on to the main frame.
    EXPECT_EQ(Enabled(16000), 0) << "Save All: nothing modified";

    Command(5001);
    Idle();
    EXPECT_TRUE(m_docs->GetDocumentsVector().empty());
    EXPECT_EQ(std::count(docs->reached.begin(), docs->reached.end(), 5001), 0);

    // Exit from a project window goes on to the main frame, which closes.
    ASSERT_NE(Open(path), nullptr);
    // A weak reference turns null when the window is deleted. The idle turn may or may not have
    // deleted the frame already, so the check below accepts both a null reference and a window
    // marked for deletion.
    wxWeakRef<wxWindow> main(m_main);
    Command(16005);
    Idle();
    EXPECT_TRUE(m_docs->GetDocumentsVector().empty());
    EXPECT_TRUE(!main || main->IsBeingDeleted());
    // The pointer may dangle from here on, so it is cleared before anything after the test body
    // can use it.
    m_main = nullptr;
}

TEST_F(ProjectWindow, ACancelledSaveQuestionKeepsTheWindowAndItsCommands)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    doc->Modify(true);
    // The toolbars are switched some turns after opening. Taking the mode at once could record the
    // state before the switch, and the later comparison would then be against the wrong value.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->GetToolbarMode() != KXTOOLBARMODE_NONE; }));
    const int toolbars = m_main->GetToolbarMode();
    // The answer must be in the list before the key is sent, since the question can come up while
    // the key press is still being pumped. The list running empty is then the sign that the
    // question was asked.
    m_ui->answers.push_back(wxCANCEL);
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    kxtest::FocusWindow(display.get(), kxtest::FindWindowByTitle(display.get(), m_main->GetTitle().utf8_string()));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+w"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_ui->answers.empty(); })) << "Save changes? asked";
    // Gives a close that was wrongly carried on the chance to finish, so that the checks below
    // would notice it.
    Idle();
    ASSERT_EQ(m_docs->GetDocumentsVector().size(), 1u);
    // The project's toolbars stay, not the main toolbar alone.
    EXPECT_EQ(m_main->GetToolbarMode(), toolbars);
    CKXChildFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_TRUE(ViewOf(doc)->AreCommandsConnected());
    EXPECT_NE(ViewOf(doc)->GetCanvas(), nullptr);
    EXPECT_EQ(Enabled(5003), 1);

    // The same document is closed again, this time with the changes dropped. It shows that the
    // cancelled attempt left the close command working.
    m_ui->answers.push_back(wxNO);
    Command(5001);
    Idle();
    EXPECT_TRUE(m_docs->GetDocumentsVector().empty());
}

// The pointer rests on an object until its tooltip shows; Ctrl+W asks "Save changes?" over
// the canvas and the user clicks Cancel, off the object: the pointer is back on the canvas
// without having moved there, and no tooltip of the object may come back.
TEST_F(ProjectWindow, CancellingTheSaveQuestionLeavesNoCanvasTooltip)
{
    const wxRect object(10, 10, 260, 80);
    const fs::path path = m_dir / "tooltip.lwproj";
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, {object}, false));
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXSlideCanvas* canvas = ShowCanvas(doc);
    ASSERT_NE(canvas, nullptr);
    auto boxes = std::make_unique<MessageBoxUI>();
    MessageBoxUI* ui = boxes.get();
    // The document UI is owned by the application once it is handed over in the next line. Both
    // raw pointers stay for the test: m_ui for the scripted answers, ui for the switch to real
    // boxes.
    m_ui = ui;
    kxSetDocumentUI(std::move(boxes));
    doc->Modify(true);

    // The object's rectangle goes from scene to view to screen coordinates, because xdotool moves
    // the pointer on the screen. It is used again at the end to prove that the Cancel button lay
    // off the object.
    const wxRect onScreen(canvas->ClientToScreen(canvas->SceneToViewRect(object).GetPosition()),
                          canvas->SceneToViewRect(object).GetSize());
    const wxPoint inside = onScreen.GetPosition() + onScreen.GetSize() / 2;
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(inside.x), std::to_string(inside.y)}));
    // The toolkit times a tooltip from a move over a window that already has one, as a hand
    // resting on the object makes.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return !canvas->GetToolTipText().empty(); }));
    // Two pixels right and one down from the centre is a real move that still stays well inside
    // the object.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(inside.x + 2), std::to_string(inside.y + 1)}));
    // Asks the X server for a tooltip window that is really shown. The text set on the canvas,
    // checked before, only says what a tooltip would contain.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return kxtest::ShownTooltip(m_display.get()) != 0; }))
        << "no tooltip over the object";
    const wxString tip = canvas->GetToolTipText();
    ASSERT_FALSE(tip.empty());

    kxtest::UiScript script;
    wxRect cancel;
    // The click waits until the button's rectangle has stopped changing, because a dialog may
    // still be moved or laid out after it is mapped. The script runs while the box blocks the
    // normal flow of the test, so it has to be set up before the key press.
    script.Then(kxtest::UiScript::SettledRect(ShownMessageBoxCancel), [&](kxtest::UiScript& s) {
        cancel = ShownMessageBoxCancel();
        s.Click(cancel);
    });
    kxtest::FocusWindow(m_display.get(), kxtest::FindWindowByTitle(m_display.get(), m_main->GetTitle().utf8_string()));
    ui->boxes = true;
    // The result is kept instead of asserted here: a failing ASSERT would leave the test with real
    // message boxes still switched on, and a later question would wait for a click that nobody
    // makes.
    const bool typed = kxtest::RunXdotoolPumping({"key", "ctrl+w"});
    const bool done = kxtest::PumpUntil([&] { return script.Done(); }, std::chrono::seconds(60));
    ui->boxes = false;
    ASSERT_TRUE(typed && done && !script.TimedOut());
    ASSERT_EQ(ui->messages.size(), 1u);
    ASSERT_EQ(m_docs->GetDocumentsVector().size(), 1u) << "Cancel closed the project";
    const wxPoint at = cancel.GetPosition() + cancel.GetSize() / 2;
    // Checks the setup and not the program. Had the button lain over the object, a tooltip would
    // be right to come back; had it lain off the canvas, the pointer would never return to it.
    ASSERT_TRUE(canvas->GetScreenRect().Contains(at) && !onScreen.Contains(at))
        << "the box's Cancel is not on the canvas beside the object: nothing to see";

    EXPECT_TRUE(kxtest::PumpUntil([&] { return canvas->GetToolTipText().empty(); }, std::chrono::seconds(10)))
        << "the canvas kept the object's tooltip: " << tip;
    // The toolkit shows a tooltip half a second after the pointer comes in.
    EXPECT_FALSE(kxtest::PumpUntil([&] { return kxtest::ShownTooltip(m_display.get()) != 0; }, std::chrono::seconds(3)))
        << "a tooltip showed: " << canvas->GetToolTipText();

    // With boxes off again the question is answered from the script, so this closing needs no
    // pointer.
    m_ui->answers.push_back(wxNO);
    CloseWindow(doc);
}

// The main window's title names the project in front and marks it while it holds unsaved
// changes; saving with the keys clears the mark.
TEST_F(ProjectWindow, AProjectOfTheOldestFormatOpensWithItsRichTextAsHtml)
{
    // A note's text as the oldest files keep it: the toolkit's rich-text XML.
    wxRichTextBuffer buffer;
    buffer.AddParagraph("Old words");
    wxRichTextXMLHandler xmlWriter;
    wxMemoryOutputStream xmlOut;
    ASSERT_TRUE(xmlWriter.SaveFile(&buffer, xmlOut));
    std::string xml(xmlOut.GetLength(), '\0');
    // The string was sized from the stream's length first, because CopyTo fills an existing buffer
    // and does not grow it.
    xmlOut.CopyTo(xml.data(), xml.size());
    ASSERT_NE(xml.find("</richtext>"), std::string::npos);

    const fs::path path = m_dir / "old.lwproj";
    {
        // The block ends the project's life before SQLite opens the same file below, so the two
        // never hold it at the same time.
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), true, "Old", wxString()), 0);
        auto* slide = new CKXSlide();
        ASSERT_EQ(project.AddSlide(slide), 0);
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetHtmlText(wxString::FromUTF8(xml) + "\n");
        // The release passes the note to the slide. A result of zero or more is accepted as
        // success, unlike the calls around it, which give exactly 0.
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        ASSERT_EQ(project.Save(), 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The file was written by the current code, so only this version value makes it pass for an
    // old one on opening. EXPECT is used rather than ASSERT so that the database is closed even
    // when the statement fails.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE [projects] SET [kxversion]='2.1.0';", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const CKXSlide* slide = doc->GetProject()->GetSlideList().front();
    ASSERT_EQ(slide->GetControls().size(), 1u);
    const wxString html = slide->GetControls().front()->GetHtmlText();
    EXPECT_EQ(html.Find("<richtext"), wxNOT_FOUND) << html;
    EXPECT_NE(html.Find("<p"), wxNOT_FOUND) << html;
    EXPECT_NE(html.Find(">Old words<"), wxNOT_FOUND) << html;
}

TEST_F(ProjectWindow, TitleNamesTheProjectAndMarksUnsavedChanges)
{
    EXPECT_EQ(m_main->GetTitle(), "Pellora");
    CKestrixDoc* doc = Open(MakeProject("title.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    EXPECT_EQ(m_main->GetTitle(), "Demo - title.lwproj - Pellora");
    doc->Modify(true);
    // The title follows the modified flag on a later turn of the event loop, so it is waited for
    // and not read at once.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->GetTitle() == "*Demo - title.lwproj - Pellora"; }))
        << m_main->GetTitle();
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // The window is looked up by its title at this moment, star included. Looking it up by the
    // earlier title would find nothing.
    kxtest::FocusWindow(display.get(), kxtest::FindWindowByTitle(display.get(), m_main->GetTitle().utf8_string()));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+s"}));
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_main->GetTitle() == "Demo - title.lwproj - Pellora"; }))
        << m_main->GetTitle();

    m_ui->answers.push_back(wxNO);
    CloseWindow(doc);
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_main->GetTitle() == "Pellora"; })) << m_main->GetTitle();
}

TEST_F(ProjectWindow, EveryTimelineToolShowsAPicture)
{
    CKestrixDoc* doc = Open(MakeProject("tools.lwproj"));
    ASSERT_NE(doc, nullptr);
    auto* timeline = dynamic_cast<CKXTimeLineWindow*>(FrameOf(doc)->GetTimeLineWindow());
    ASSERT_NE(timeline, nullptr);
    wxAuiToolBar* tools = timeline->GetCaptionPanel()->GetToolBar();
    int pictures = 0;
    for (size_t i = 0; i < tools->GetToolCount(); ++i) {
        const wxAuiToolBarItem* tool = tools->FindToolByIndex(static_cast<int>(i));
        // Separators, labels, spacers and embedded controls carry no icon of their own and are
        // left out of both the check and the count.
        if (tool->GetKind() != wxITEM_NORMAL && tool->GetKind() != wxITEM_CHECK)
            continue;
        SCOPED_TRACE(tool->GetLabel().utf8_string());
        // A tool whose icon is missing gets a blank square of one colour.
        const wxImage image = tool->GetBitmapFor(tools).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(16, 16));
        // Each entry is one distinct red, green, blue and alpha value. A blank square gives a set
        // of size 1 whatever its colour, and a picture must give at least 3.
        std::set<std::tuple<int, int, int, int>> colours;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                colours.emplace(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                                image.HasAlpha() ? image.GetAlpha(x, y) : 255);
        EXPECT_GT(colours.size(), 2u);
        ++pictures;
    }
    // Keeps the loop from passing on an empty or shortened toolbar. The number has to follow when
    // a tool with an icon is added or removed.
    EXPECT_EQ(pictures, 18);
}

// Sets key=value inside the stored layout of one pane.
wxString WithPaneValue(const wxString& perspective, const wxString& pane, const wxString& key, const wxString& value)
{
    // A layout is a list of parts joined by '|', each made of key=value fields joined by ';'. The
    // '\0' switches off escape handling in both split and join, so backslashes in captions come
    // back exactly as they were.
    wxArrayString parts = wxSplit(perspective, '|', '\0');
    for (wxString& part : parts) {
        if (!part.StartsWith("name=" + pane + ";"))
            continue;
        wxArrayString fields = wxSplit(part, ';', '\0');
        // With key "pos" and value "20000" the field "pos=1" becomes "pos=20000". Comparing with
        // the equals sign keeps a longer key with the same start untouched. A key that the part
        // lacks is not added.
        for (wxString& field : fields)
            if (field.StartsWith(key + "="))
                field = key + "=" + value;
        part = wxJoin(fields, ';', '\0');
    }
    return wxJoin(parts, '|', '\0');
}

TEST_F(ProjectWindow, AStoredLayoutBeyondTheScreenComesBackIntoView)
{
    // One window is opened and closed only to get a genuine stored layout, which the next lines
    // then push out of view.
    CloseWindow(Open(MakeProject("demo.lwproj")));
    wxString stored = Settings()->GetString(kPerspectiveKey, wxString());
    ASSERT_FALSE(stored.empty());
    stored = WithPaneValue(stored, "propgridpanel", "pos", "20000");
    stored = WithPaneValue(stored, "librarypanel", "state", wxString::Format("%u", 2u | 1u)); // shown, floating
    stored = WithPaneValue(stored, "librarypanel", "floatx", "30000");
    stored = WithPaneValue(stored, "librarypanel", "floaty", "-30000");
    Settings()->SetString(kPerspectiveKey, stored);

    CKestrixDoc* doc = Open(MakeProject("other.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXAuiManager& manager = FrameOf(doc)->GetAuiManager();
    const wxAuiPaneInfo& properties = manager.GetPane("propgridpanel");
    // The position 20000 is not merely cut down to fit beside the slide list: the pane starts at 0
    // in a further row of the same side.
    EXPECT_EQ(properties.dock_pos, 0);
    EXPECT_GT(properties.dock_row, manager.GetPane("slidewindow").dock_row) << "a row of its own";
    const wxAuiPaneInfo& library = manager.GetPane("librarypanel");
    ASSERT_TRUE(library.IsFloating());
    wxRect screen = wxGetClientDisplayRect();
    if (m_main->IsShown())
        screen = m_main->GetRect();
    // Leaves a margin, so the floating pane's corner must lie well inside and not just on the
    // edge. A main window of 1400 by 900 at 0,0 allows x from 50 to 1349 and y from 50 to 849.
    screen.Deflate(50);
    EXPECT_TRUE(screen.Contains(library.floating_pos)) << library.floating_pos.x << "," << library.floating_pos.y;
}

TEST_F(ProjectWindow, ChangedShortcutsRewriteTheLabelsAndTheUndoAccelerator)
{
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXChildFrame* frame = FrameOf(doc);
    wxCmd* undo = KXUI::Get()->GetKeyProfile()->GetCmdById(16006);
    ASSERT_NE(undo, nullptr);
    undo->RemoveAllShortcuts();
    undo->AddShortcut(wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, 'U'));
    wxCmd* redo = KXUI::Get()->GetKeyProfile()->GetCmdById(16007);
    // Redo is left with no shortcut at all, to show that its label loses the tab part and its
    // accelerator becomes empty instead of keeping the old keys.
    redo->RemoveAllShortcuts();

    wxCommandEvent changed(wxEVT_KX_HOTKEYS_CHANGED, 0);
    // Handled before the call returns, so the labels can be checked at once, without an idle turn.
    frame->ProcessWindowEvent(changed);
    EXPECT_EQ(frame->GetMenuBar()->FindItem(16006)->GetItemLabel(), "&Undo\tCtrl+Shift+U");
    EXPECT_EQ(frame->GetMenuBar()->FindItem(16007)->GetItemLabel(), "&Redo");
    EXPECT_EQ(doc->GetCommandProcessor()->GetUndoAccelerator(), "\tCtrl+Shift+U");
    EXPECT_EQ(doc->GetCommandProcessor()->GetRedoAccelerator(), "");
}

// Delivered as the shortcut settings deliver it once applied: to each window of the profile.
TEST_F(ProjectWindow, ShortcutsChangedDuringAnEditReachTheOpenEditor)
{
    CKestrixDoc* doc = Open(MakeProject("edit.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    auto owned = std::make_unique<CKXNote>();
    owned->SetRect(wxRect(100, 60, 200, 50));
    owned->SetHtmlText("<p>Hello</p>");
    CKXNote* note = owned.get();
    auto insert = std::make_unique<KXCommand>(doc, true, "Insert", nullptr);
    insert->AddInsertControlAction(owned.release(), slide, nullptr);
    // The note is inserted through a command, as an edit in the program would be, so that the
    // canvas gets a scene item for it. The raw pointer taken before the release is what finds that
    // item below.
    ASSERT_TRUE(doc->SubmitCommand(std::move(insert)));
    Idle();
    CKXSlideCanvas* canvas = ViewOf(doc)->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    auto* item = dynamic_cast<CKXControlSceneItem*>(canvas->GetSlideGraph()->FindObjectItem(note));
    ASSERT_NE(item, nullptr);
    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = canvas->GetTextEditor();
    // The editor loads its page asynchronously. Its keys can be examined only once it is ready, so
    // the test waits up to 30 seconds.
    ASSERT_TRUE(editor && editor->WaitUntilLoaded(30000));
    ASSERT_TRUE(item->IsTextEditorShown());
    // Finds the command a key press with Ctrl would give in the editor, without sending any key.
    // The table is fetched anew on each call, since a change of shortcuts may put another in its
    // place. -1 stands for no table as well as for no match.
    const auto commandOf = [editor](int key, bool shift) {
        const wxAcceleratorTable* table = editor->GetAcceleratorTable();
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetControlDown(true);
        press.SetShiftDown(shift);
        return table && table->IsOk() ? table->GetCommand(press) : -1;
    };
    constexpr int kBold = 18221;
    // The old key must work first, or its absence after the change would prove nothing.
    ASSERT_EQ(commandOf('B', false), kBold);

    wxKeyProfile* profile = KXUI::Get()->GetKeyProfile();
    wxCmd* bold = profile->GetCmdById(kBold);
    ASSERT_NE(bold, nullptr);
    bold->RemoveAllShortcuts();
    bold->AddShortcut(wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, 'J'));
    for (wxWindow* window : profile->GetAttachedWindows()) {
        auto* changed = new wxCommandEvent(wxEVT_KX_HOTKEYS_CHANGED, 0);
        // Each attached window gets an event of its own. Without this a command event would also
        // climb to the parents, and a window could be told through its child although it was not
        // reached itself.
        changed->StopPropagation();
        // The queue takes ownership of the event and deletes it after delivery, hence a fresh one
        // for each window. Delivery comes on a later turn, which the YieldUntil below waits for.
        wxQueueEvent(window->GetEventHandler(), changed);
    }
    EXPECT_TRUE(kxtest::YieldUntil([&] { return commandOf('J', true) == kBold; }));
    EXPECT_EQ(commandOf('B', false), -1);
    item->EndTextEdit(false);
}

// What keeps a letter typed in the open menu from picking an entry: two entries that
// underline the same letter, or one that underlines none though its label has a letter no
// other entry of the menu underlines.
void CollectLetterFaults(const wxMenu& menu, const wxString& path, std::vector<wxString>& faults)
{
    std::map<wxUniChar, wxString> used;
    // Entries without a letter are set aside until the whole menu has been read, because a letter
    // that looks free now may be taken by an entry further down.
    std::vector<std::pair<wxString, wxString>> without; // where, shown label
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        const wxString where = path + " > " + item->GetItemLabelText();
        wxString label = item->GetItemLabel().BeforeFirst('\t');
        // A doubled ampersand is a literal one in the shown text and underlines nothing. It is
        // removed so that the search finds only a real mark: "Cut && &Paste" gives P.
        label.Replace("&&", "");
        const int mark = label.Find('&');
        if (mark == wxNOT_FOUND || size_t(mark) + 1 >= label.length()) {
            without.emplace_back(where, label.Lower());
        } else {
            const wxUniChar letter = wxString(label[size_t(mark) + 1]).Lower()[0];
            // The first entry with a letter keeps it. With "&Copy" followed by "&Close" the second
            // is reported, along with the path of the first. Letters are compared in lower case,
            // as the keyboard choice ignores case.
            if (const auto [other, fresh] = used.emplace(letter, where); !fresh)
                faults.push_back(where + ": the letter of " + other->second);
        }
        // A submenu is checked by a call with its own map, since letters need to differ only among
        // entries that are open together.
        if (const wxMenu* sub = item->GetSubMenu())
            CollectLetterFaults(*sub, where, faults);
    }
    for (const auto& [where, label] : without) {
        for (const wxUniChar c : label) {
            // One free letter is enough for a fault. If "a" and "b" are taken, an entry "Ab"
            // without a mark passes, while "Abc" is reported with c.
            if (wxIsalnum(c) && !used.count(c)) {
                faults.push_back(where + ": no letter, though " + wxString(c) + " is free");
                break;
            }
        }
    }
}

TEST_F(ProjectWindow, EveryMenuEntryUnderlinesALetterOfItsOwn)
{
    std::vector<wxString> faults;
    // The main window's menus, before a project window brings its own.
    wxMenuBar* main = m_main->GetMenuBar();
    ASSERT_NE(main, nullptr);
    for (size_t i = 0; i < main->GetMenuCount(); ++i)
        CollectLetterFaults(*main->GetMenu(i), "main " + main->GetMenuLabelText(i), faults);
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    wxMenuBar* bar = FrameOf(doc)->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectLetterFaults(*bar->GetMenu(i), bar->GetMenuLabelText(i), faults);
    // The menu is built for the caller, who owns it, so it is held in a unique_ptr here.
    std::unique_ptr<wxMenu> canvas(FrameOf(doc)->GetSlideCanvas()->BuildContextMenu());
    ASSERT_NE(canvas, nullptr);
    CollectLetterFaults(*canvas, "canvas", faults);
    wxString all;
    for (const wxString& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The clock the project windows measure the backup interval with.
class ManualClock
{
public:
    // Replaces the clock for all project windows, so it has to be created before the window whose
    // interval is to be measured.
    ManualClock()
    {
        CKXChildFrame::SetClock([this] { return m_now.load(); });
    }
    void Advance(long long ms) { m_now += ms; }

private:
    std::atomic<long long> m_now{1'000'000};
};

class Autosave : public ProjectWindow
{
protected:
    // The backup log's entries for the open project's copy.
    static int BackupsListed(CKestrixDoc* doc)
    {
        const fs::path file = KXConfig::Get()->GetBackupLogFile().utf8_string();
        if (!fs::exists(file))
            return 0;
        // Entries of other projects are passed over by comparing the backup path, so the count is
        // right even when the log is shared. A log that does not exist yet counts as no backup.
        wxJSONValue list;
        wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(file)), &list);
        int count = 0;
        for (int i = 0; i < list.Size(); ++i)
            count += list[i]["file"].AsString() == doc->GetProject()->GetBackupPath();
        return count;
    }

    static void Tick(CKXChildFrame* frame)
    {
        // The event needs a timer to refer to, but this one is never started. Calling the handler
        // directly makes a tick happen exactly when the test wants it, independent of real time.
        wxTimer timer;
        wxTimerEvent tick(timer);
        frame->OnAutosaveTimer(tick);
    }
    static void IdleOn(CKXChildFrame* frame)
    {
        // Sent to this frame alone, so the idle work of the frame runs without a turn of the whole
        // event loop.
        wxIdleEvent idle;
        frame->ProcessWindowEvent(idle);
    }
};

TEST_F(Autosave, RunsOnTheFirstIdleAfterTheTickThatFindsTheIntervalPassed)
{
    ManualClock clock;
    Settings()->SetLong("general.autosaveminutes", 2);
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXChildFrame* frame = FrameOf(doc);

    clock.Advance(60'000);
    Tick(frame);
    IdleOn(frame);
    EXPECT_EQ(BackupsListed(doc), 0);
    // Now 119,999 ms have passed of the 120,000 that two minutes make, so the tick must still find
    // nothing due. The 1 ms added next reaches the limit exactly, which already counts as passed.
    clock.Advance(59'999);
    Tick(frame);
    EXPECT_FALSE(frame->IsBackupDue());
    clock.Advance(1);
    Tick(frame);
    EXPECT_TRUE(frame->IsBackupDue());
    EXPECT_EQ(BackupsListed(doc), 0) << "the tick only marks it due";

    // While an export runs the backup waits; the next tick marks it due again.
    m_main->SetAutosaveAllowed(false);
    IdleOn(frame);
    EXPECT_EQ(BackupsListed(doc), 0);
    Tick(frame);
    EXPECT_TRUE(frame->IsBackupDue());
    m_main->SetAutosaveAllowed(true);
    IdleOn(frame);
    EXPECT_EQ(BackupsListed(doc), 1);
    EXPECT_FALSE(frame->IsBackupDue());

    // The interval counts again from that backup, not from the window's creation.
    clock.Advance(60'000);
    // 180,000 ms after opening but only 60,000 after the backup: an interval counted from the
    // opening would be due here. The next 60,000 complete the new one.
    Tick(frame);
    EXPECT_FALSE(frame->IsBackupDue());
    clock.Advance(60'000);
    Tick(frame);
    EXPECT_TRUE(frame->IsBackupDue());
}

TEST_F(Autosave, TenMinutesByDefaultAndNeverWithZeroOrNegativeMinutes)
{
    ManualClock clock;
    CKestrixDoc* doc = Open(MakeProject("demo.lwproj"));
    ASSERT_NE(doc, nullptr);
    CKXChildFrame* frame = FrameOf(doc);
    // One millisecond short of the default of ten minutes, which is 600,000 ms.
    clock.Advance(599'999);
    Tick(frame);
    EXPECT_FALSE(frame->IsBackupDue());
    clock.Advance(1);
    Tick(frame);
    EXPECT_TRUE(frame->IsBackupDue());

    for (const int minutes : {0, -5}) {
        // Changed while the window is open and with a backup still marked as due from above. The
        // tick has to read the setting afresh, and neither the old mark nor a whole day of waiting
        // may lead to a backup.
        Settings()->SetLong("general.autosaveminutes", minutes);
        clock.Advance(24LL * 3600 * 1000);
        Tick(frame);
        IdleOn(frame);
        EXPECT_FALSE(frame->IsBackupDue()) << minutes;
        EXPECT_EQ(BackupsListed(doc), 0) << minutes;
    }
}
