// Typing into a note edited in place, as a user does it under a window manager: the keys reach
// the text from the first to the last, also after a click on the floating format toolbar, and
// the canvas takes the keyboard back once the edit is over; a note with automatic size grows
// with what is typed, and the text and the size are one step. Also the canvas's own keys on a
// caption inserted from the menu.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/aui/auibar.h>
#include <wx/regex.h>
#include <wx/timer.h>

#include "app/kestrixview.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/editing/kxtexttoolframe.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "export/documents/kxexportpdfdialog.h"
#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "widgets/kxdropdownpanels.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The visible text of a page's HTML.
wxString PlainText(wxString html)
{
    wxRegEx("<[^>]*>").ReplaceAll(&html, "");
    html.Replace("&nbsp;", " ");
    html.Replace(wxString::FromUTF8("\u00a0"), " ");
    return html.Strip(wxString::both);
}

// The shown toolbar with the tool under the window, the windows under skipped left out.
wxAuiToolBar* ToolBarWith(wxWindow* under, int id, const wxWindow* skipped = nullptr)
{
    if (under == skipped)
        return nullptr;
    if (auto* bar = dynamic_cast<wxAuiToolBar*>(under); bar && bar->IsShownOnScreen() && bar->FindTool(id))
        return bar;
    for (wxWindow* child : under->GetChildren())
        if (wxAuiToolBar* bar = ToolBarWith(child, id, skipped))
            return bar;
    return nullptr;
}

// The stored text of every slide of a project file, read as another program reads it, with the
// markup and the ways of writing a space taken out.
std::string StoredSlideText(const std::filesystem::path& file)
{
    std::string all;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT CAST(contents AS TEXT) FROM slides", -1, &rows, nullptr) == SQLITE_OK)
            while (sqlite3_step(rows) == SQLITE_ROW)
                if (const unsigned char* text = sqlite3_column_text(rows, 0))
                    all += reinterpret_cast<const char*>(text);
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    wxString text = wxString::FromUTF8(all);
    wxRegEx("<[^>]*>").ReplaceAll(&text, "");
    for (const char* space : {"&nbsp;", "\\u00a0", "\\u00A0"})
        text.Replace(space, " ");
    text.Replace(wxString::FromUTF8("\u00a0"), " ");
    return text.utf8_string();
}

// Whether the HTML colours some text in the colour (0xRRGGBB), in either way the engine writes it.
bool Coloured(const wxString& html, long colour)
{
    const int r = int((colour >> 16) & 0xff), g = int((colour >> 8) & 0xff), b = int(colour & 0xff);
    return html.Lower().Contains(wxString::Format("#%02x%02x%02x", r, g, b)) ||
           html.Contains(wxString::Format("rgb(%d, %d, %d)", r, g, b));
}

class InplaceTyping : public kxtest::ProjectWindowTest
{
protected:
    // The window manager first: it is what hands the keyboard to a toolbar window clicked.
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ProjectWindowTest::SetUp();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
        m_wm.reset();
    }

    wxPoint ScreenPoint(const wxRect& slideRect) const
    {
        const wxRect view = m_canvas->SceneToViewRect(slideRect);
        return m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
    }
    bool Click(const wxPoint& at, int count = 1)
    {
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
                                          std::to_string(count), "--delay", "80", "1"});
    }
    bool Keys(const std::vector<std::string>& args)
    {
        std::vector<std::string> all{"key", "--delay", "40"};
        all.insert(all.end(), args.begin(), args.end());
        return kxtest::RunXdotoolPumping(all);
    }
    bool Type(const std::string& text) { return kxtest::RunXdotoolPumping({"type", "--delay", "50", text}); }
    wxString PageText() const { return PlainText(m_editor->GetBodyInnerHTMLContent(0)); }
    // A project of notes ("Text") at the rectangles, open in a project window.
    void OpenNotes(const char* name, const std::vector<wxRect>& rects)
    {
        const std::filesystem::path path = m_dir / name;
        ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, rects, false));
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
    }
    // Ctrl+A in the editor, and all of a note's first text selected.
    void SelectAllText()
    {
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return m_editor->GetSelectionText() == "Text"; }, 20000))
            << m_editor->GetSelectionText();
    }
    // A double-click on the note, and the editor open on it.
    void OpenEditor(const wxRect& note)
    {
        ASSERT_TRUE(Click(ScreenPoint(note), 2));
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            m_editor = m_canvas->GetTextEditor();
            return m_editor && m_editor->IsShown() && m_editor->IsLoaded() && m_editor->GetOwnerItem();
        }, 60000));
    }
    // The drop-down arrow of a colour tool, then the palette's colour of the index (in reading
    // order, black and white left out: the text may have either already) in the panel that
    // opens; the colour picked.
    void PickColour(wxAuiToolBar* bar, int id, int index, long& picked)
    {
        const wxRect tool = bar->GetToolRect(id);
        ASSERT_TRUE(Click(bar->ClientToScreen(wxPoint(tool.GetRight() - 4, tool.y + tool.height / 2))));
        CKXColourPanel* panel = nullptr;
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            for (wxWindow* child : bar->GetChildren())
                if (auto* shown = dynamic_cast<CKXColourPanel*>(child); shown && shown->IsShownOnScreen())
                    panel = shown;
            return panel != nullptr;
        }, 20000)) << "no colour panel under the arrow";
        kxtest::YieldFor(300);
        // Each colour's box, found by where the panel answers it.
        std::vector<std::pair<long, wxRect>> palette;
        const wxSize size = panel->GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const CKXColourPanel::Hit hit = panel->HitTest(x, y);
                if (hit.value <= 0 || hit.value == 0xFFFFFF || hit.more)
                    continue;
                auto box = std::find_if(palette.begin(), palette.end(), [&](const auto& p) { return p.first == hit.value; });
                if (box == palette.end())
                    palette.emplace_back(hit.value, wxRect(x, y, 1, 1));
                else
                    box->second.Union(wxRect(x, y, 1, 1));
            }
        ASSERT_GT(palette.size(), size_t(index));
        picked = palette[size_t(index)].first;
        const wxRect box = palette[size_t(index)].second;
        ASSERT_TRUE(Click(panel->ClientToScreen(box.GetPosition() + box.GetSize() / 2)));
    }
    // Bold on the floating toolbar, a window of its own the manager gives the keyboard on a click.
    void ClickFloatingBold()
    {
        wxAuiToolBar* bar = nullptr;
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            return m_editor->GetToolFrame() && (bar = ToolBarWith(m_editor->GetToolFrame(), kxID_FORMAT_BOLD));
        }, 20000));
        const wxRect bold = bar->GetToolRect(kxID_FORMAT_BOLD);
        ASSERT_TRUE(Click(bar->ClientToScreen(bold.GetPosition() + bold.GetSize() / 2)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return m_editor->GetCommandToggleState(0); }, 20000));
    }

    // The colours of a rectangle of the screen, row by row.
    std::vector<unsigned long> Pixels(const wxRect& rect) const
    {
        std::vector<unsigned long> pixels;
        if (XImage* image = XGetImage(m_display.get(), DefaultRootWindow(m_display.get()), rect.x, rect.y,
                                      unsigned(rect.width), unsigned(rect.height), AllPlanes, ZPixmap)) {
            for (int y = 0; y < rect.height; ++y)
                for (int x = 0; x < rect.width; ++x)
                    pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
        return pixels;
    }
    // A project file of one note at rect holding the rich text, its text aligned vertically so.
    void MakeNote(const std::filesystem::path& path, const wxRect& rect, const wxString& html, int valign)
    {
        CKXProject project;
        ASSERT_EQ(project.Create(kxtest::P(path), true, "Demo", wxString()), 0);
        auto* slide = new CKXSlide();
        ASSERT_EQ(project.AddSlide(slide), 0);
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(rect);
        note->SetHtmlText(html);
        auto style = std::make_unique<CKXTextStyle>();
        style->SetVerticalAlignment(valign);
        note->GetStyle().GetOwn().SetText(std::move(style));
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        ASSERT_EQ(project.Save(), 0);
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
    CKXInlineHTMLEditor* m_editor = nullptr;
};

TEST_F(InplaceTyping, KeysAfterTheEditorOpensAndAfterBoldReachTheTextAndArrowsThenMoveObjects)
{
    const wxRect edited(60, 60, 200, 100);
    const wxRect other(360, 240, 150, 80);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("typing.lwproj", {edited, other}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);

    ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
    // Typed once the editor has opened, not while it opens: these keys go to the page alone.
    ASSERT_NO_FATAL_FAILURE(SelectAllText());
    ASSERT_TRUE(Type("Hello"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PageText() == "Hello"; }, 20000)) << PageText();

    ASSERT_NO_FATAL_FAILURE(ClickFloatingBold());
    ASSERT_TRUE(Type(" you"));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return PageText() == "Hello you"; }, 20000)) << PageText();

    // A click beside the notes ends the edit as one step.
    ASSERT_TRUE(Click(ScreenPoint(wxRect(edited.x, other.GetBottom() + 60, 10, 10))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
    const wxList& steps = m_doc->GetCommandProcessor()->GetCommands();
    ASSERT_EQ(steps.GetCount(), 1u);
    EXPECT_EQ(static_cast<wxCommand*>(steps.GetLast()->GetData())->GetName(), "Change Text");
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
    ASSERT_EQ(controls.size(), 2u);
    const wxString html = controls.front()->GetHtmlText();
    EXPECT_EQ(PlainText(html), "Hello you") << html;
    EXPECT_TRUE(wxRegEx("<(b|strong)( [^>]*)?>[^<]*you").Matches(html)) << html;
    EXPECT_FALSE(wxRegEx("<(b|strong)( [^>]*)?>[^<]*Hello").Matches(html)) << html;
    EXPECT_EQ(PlainText(controls.back()->GetHtmlText()), "Text");

    // The canvas has the keyboard again: an arrow key moves the object selected.
    ASSERT_TRUE(Click(ScreenPoint(other)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.back()->IsSelected(); }, 20000));
    ASSERT_TRUE(Keys({"Right"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return controls.back()->GetRect().x > other.x; }, 20000))
        << "the arrow key did not reach the canvas";
    EXPECT_EQ(controls.back()->GetRect().y, other.y);
    EXPECT_EQ(controls.front()->GetRect(), edited);
}

// A note at the top of the slide has no room above it on the canvas: its floating toolbar
// stays on the canvas instead of covering the window's toolbars above it.
// While text is edited the view's command table is the editor's: Select All from the menu
// selects the text, and a command of the view's own, Zoom In, does nothing; after the edit the
// table is back, as often as the text is edited.
TEST_F(InplaceTyping, WhileTextIsEditedTheViewsCommandsAreTheEditorsAndComeBackAfterwards)
{
    const wxRect edited(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("table.lwproj", {edited}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    CKestrixView* view = ViewOf(m_doc);
    ASSERT_TRUE(view->AreCommandsConnected());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
        EXPECT_FALSE(view->AreCommandsConnected());
        const double zoom = m_canvas->GetZoom();
        Command(16047);
        EXPECT_EQ(m_canvas->GetZoom(), zoom) << "Zoom In reached the view while text was edited";
        Command(16016);
        EXPECT_TRUE(kxtest::YieldUntil([&] { return m_editor->GetSelectionText() == "Text"; }, 20000))
            << m_editor->GetSelectionText();

        ASSERT_TRUE(Click(ScreenPoint(wxRect(400, 300, 10, 10))));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
        EXPECT_TRUE(view->AreCommandsConnected());
        Command(16047);
        EXPECT_GT(m_canvas->GetZoom(), zoom);
        Command(16046);
        Idle();
    }
}

TEST_F(InplaceTyping, TheFloatingToolbarOfANoteAtTheTopStaysOnTheCanvas)
{
    const wxRect top(0, 0, 300, 80);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("top.lwproj", {top}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    m_canvas->Scroll(0, 0);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(wxRect(0, 0, 300, 80)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_editor->GetToolFrame() && m_editor->GetToolFrame()->IsShown(); },
                                   20000));
    const wxRect canvas(m_canvas->ClientToScreen(wxPoint(0, 0)), m_canvas->GetClientSize());
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect([&] { return m_editor->GetToolFrame()->GetScreenRect(); }, 5),
                                  std::chrono::seconds(20)));
    const wxRect toolbar = m_editor->GetToolFrame()->GetScreenRect();
    EXPECT_TRUE(canvas.Contains(toolbar)) << toolbar.x << "," << toolbar.y << " " << toolbar.width << "x"
                                          << toolbar.height << " over the canvas at " << canvas.x << "," << canvas.y;
}

TEST_F(InplaceTyping, TheCanvasKeysActOnACaptionInsertedFromTheMenu)
{
    const wxRect other(360, 240, 150, 80);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("keys.lwproj", {other}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();

    // Annotation > Text Caption leaves the keyboard with the canvas, the caption selected.
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("a", "Text Caption", none, [&] { return controls.size() == 2; }));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() == m_canvas; }, 20000))
        << "the keyboard is not with the canvas after the insert";
    CKXControl* caption = controls.back();
    ASSERT_TRUE(caption->IsSelected());

    // Return opens its text; Escape keeps what was typed and gives the canvas the keyboard.
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        m_editor = m_canvas->GetActiveTextEditor();
        return m_editor && m_editor->IsLoaded();
    }, 60000)) << "Return did not open the caption's text";
    ASSERT_TRUE(Keys({"ctrl+a"}) && Type("Keyed"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PageText() == "Keyed"; }, 20000)) << PageText();
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown() && wxWindow::FindFocus() == m_canvas; }, 20000))
        << "Escape did not end the edit";
    EXPECT_EQ(PlainText(caption->GetHtmlText()), "Keyed");
    EXPECT_EQ(static_cast<wxCommand*>(m_doc->GetCommandProcessor()->GetCurrentCommand())->GetName(), "Change Text");

    // Tab takes the keyboard on to the next pane, Shift+Tab brings it back.
    ASSERT_TRUE(Keys({"Tab"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() != m_canvas; }, 20000));
    ASSERT_TRUE(Keys({"shift+Tab"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() == m_canvas; }, 20000))
        << "Shift+Tab did not come back to the canvas";

    // Ctrl+A there selects the slide's objects, and Delete takes them.
    ASSERT_TRUE(Keys({"ctrl+a", "Delete"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.empty(); }, 20000)) << "Delete left " << controls.size();
}

TEST_F(InplaceTyping, AnAutofitNoteWidensToItsLimitThenWrapsAndBoldFromTheFloatingToolbarIsOneStepWithIt)
{
    const wxRect edited(60, 60, 80, 40);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("autofit.lwproj", {edited}));
    CKXControl* note = m_doc->GetProject()->GetCurrentSlide()->GetControls().front();
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    ASSERT_EQ(note->GetTextEditMode(), kxTEXTEDIT_RICH);
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    double sx = 1, sy = 1;
    m_canvas->GetScale(&sx, &sy);
    const int limit = int(std::max(220, note->GetContentRect(true).width) * sx + 0.5);
    // The editor is made at idle time ahead of the first edit, hidden.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_canvas->GetTextEditor() != nullptr; }, 20000));
    EXPECT_FALSE(m_canvas->GetTextEditor()->IsShown());

    ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
    ASSERT_NO_FATAL_FAILURE(SelectAllText());
    // A few words: the note follows the text's width on one line.
    ASSERT_TRUE(Type("Typed into a note"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return note->GetRect().width > edited.width; }, 20000))
        << "the note did not widen";
    EXPECT_LE(m_editor->GetSize().x, limit);
    const int oneLine = m_editor->GetSize().y;
    // Past the limit the editor stays at it and the text wraps.
    ASSERT_TRUE(Type(" and on, far past the width it had"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PageText().EndsWith("width it had"); }, 20000)) << PageText();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_editor->GetSize().y > oneLine; }, 20000)) << "no wrap";
    EXPECT_EQ(m_editor->GetSize().x, limit);
    const wxRect grown = note->GetRect();
    EXPECT_GT(grown.height, edited.height);

    // All of it bold, from the floating toolbar beside the text.
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_NO_FATAL_FAILURE(ClickFloatingBold());

    // A click outside ends the edit: one "Change Text" step with the text and the size.
    ASSERT_TRUE(Click(ScreenPoint(wxRect(400, 300, 10, 10))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
    EXPECT_FALSE(m_editor->GetToolFrame()->IsShown());
    wxCommandProcessor* history = m_doc->GetCommandProcessor();
    ASSERT_EQ(history->GetCommands().GetCount(), 1u);
    auto* step = dynamic_cast<KXCommand*>(static_cast<wxCommand*>(history->GetCommands().GetLast()->GetData()));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetName(), "Change Text");
    std::vector<int> codes;
    for (const auto& action : step->GetActions())
        codes.push_back(action->GetCode());
    EXPECT_EQ(codes, (std::vector<int>{kxCTRL_CMD_HTML_TEXT, kxCTRL_CMD_RECT}));
    const wxString html = note->GetHtmlText();
    EXPECT_EQ(PlainText(html), "Typed into a note and on, far past the width it had") << html;
    EXPECT_TRUE(wxRegEx("<(b|strong)( [^>]*)?>Typed into").Matches(html)) << html;
    EXPECT_GE(note->GetRect().height, grown.height);

    // Undone, the text and the size go back together.
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(note->GetRect(), edited);
    EXPECT_EQ(note->GetHtmlText(), "<p>Text</p>");
}

TEST_F(InplaceTyping, TheColourDropDownsOfTheFloatingAndTheFormatToolbarColourTheSelectedText)
{
    const wxRect edited(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("colours.lwproj", {edited}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
    ASSERT_NO_FATAL_FAILURE(SelectAllText());

    wxAuiToolBar* floating = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        return m_editor->GetToolFrame() && (floating = ToolBarWith(m_editor->GetToolFrame(), kxID_FORMAT_TEXT_COLOR));
    }, 20000));
    long first = -1;
    ASSERT_NO_FATAL_FAILURE(PickColour(floating, kxID_FORMAT_TEXT_COLOR, 0, first));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return Coloured(m_editor->GetBodyInnerHTMLContent(4), first); }, 20000))
        << m_editor->GetBodyInnerHTMLContent(4);

    // The Format toolbar of the main window carries the same drop-down.
    wxAuiToolBar* format = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        return (format = ToolBarWith(m_main, kxID_FORMAT_TEXT_COLOR, m_editor->GetToolFrame())) != nullptr;
    }, 20000)) << "no Format toolbar with Text Color while editing";
    ASSERT_TRUE(Keys({"ctrl+a"}));
    long second = -1;
    ASSERT_NO_FATAL_FAILURE(PickColour(format, kxID_FORMAT_TEXT_COLOR, 5, second));
    ASSERT_NE(second, first);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return Coloured(m_editor->GetBodyInnerHTMLContent(4), second); }, 20000))
        << m_editor->GetBodyInnerHTMLContent(4);

    ASSERT_TRUE(Click(ScreenPoint(wxRect(400, 300, 10, 10))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
    const wxString html = m_doc->GetProject()->GetCurrentSlide()->GetControls().front()->GetHtmlText();
    EXPECT_TRUE(Coloured(html, second)) << html;
    EXPECT_EQ(PlainText(html), "Text");
}

// Typed fast on a busy machine, the page falls far behind the keys; a click outside ends the edit
// meanwhile and Ctrl+S follows at once, and the note must still get every key typed before it,
// after its own text, and the file all of it.
TEST_F(InplaceTyping, EveryKeyTypedBeforeAClickOutsideOnABusyMachineIsSaved)
{
    const wxRect edited(300, 60, 240, 100);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("busy.lwproj", {edited}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
    ASSERT_TRUE(Keys({"ctrl+End"}));

    std::string typed;
    for (int word = 0; typed.size() < 2000; ++word)
        typed += (word % 7 == 6 ? ". w" : " w") + std::to_string(word) + (word % 5 == 4 ? "," : "");
    typed.resize(2000);
    if (typed.back() == ' ')
        typed.back() = 'z';
    std::vector<std::unique_ptr<kxtest::ChildProcess>> hogs;
    for (int i = 0; i < 3; ++i)
        hogs.push_back(std::make_unique<kxtest::ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
    // Typed and clicked while this program, busy here, takes none of it: the keys pile up ahead
    // of the click, as they do behind a program that has fallen behind.
    const wxPoint outside = ScreenPoint(wxRect(20, 300, 10, 10));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/xdotool", "type", "--delay", "12", typed}, std::chrono::minutes(3)));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(outside.x),
                                 std::to_string(outside.y), "click", "1", "key", "ctrl+s"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 480000)) << "the edit did not end";
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_doc->IsModified(); }, 120000)) << "not saved";
    hogs.clear();

    const wxString html = m_doc->GetProject()->GetCurrentSlide()->GetControls().front()->GetHtmlText();
    EXPECT_EQ(PlainText(html).utf8_string(), "Text" + typed);
    const std::string stored = StoredSlideText(m_dir / "busy.lwproj");
    EXPECT_NE(stored.find("Text" + typed), std::string::npos) << stored;
}

// The keyboard's way to an object's menu: with a caption chosen by a click, Shift+F10 and the
// Menu key open its menu on the canvas, whose Edit Text opens its text.
TEST_F(InplaceTyping, ShiftF10AndTheMenuKeyOpenTheMenuOfTheClickedCaption)
{
    const wxRect edited(60, 60, 300, 200);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("menukey.lwproj", {edited}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
    for (const char* key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Click(ScreenPoint(wxRect(edited.x, edited.y + edited.height / 2, 1, 1))));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.front()->IsSelected(); }, 20000));
        kxtest::MenuEntryPicker picker("Edit Text");
        ASSERT_TRUE(Keys({key}));
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            m_editor = m_canvas->GetActiveTextEditor();
            return (m_editor && m_editor->IsLoaded()) || picker.Escaped();
        }, 60000)) << "no menu (opened: " << picker.Opened() << ")";
        ASSERT_TRUE(picker.Found());
        ASSERT_TRUE(Keys({"Escape"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
    }
}

// An export's dialog closed gives the keyboard back to the canvas it was opened from, where
// the arrow keys move the selected object again.
TEST_F(InplaceTyping, TheCanvasHasTheKeyboardAgainWhenTheExportDialogCloses)
{
    const wxRect edited(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("exported.lwproj", {edited}));
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
    ASSERT_TRUE(Click(ScreenPoint(wxRect(edited.x, edited.y + edited.height / 2, 1, 1))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.front()->IsSelected() && wxWindow::FindFocus() == m_canvas; },
                                   20000));

    // Exported, its progress shown, and the result not viewed.
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([] {
        CKXExportPdfDialog* dialog = kxtest::Modal<CKXExportPdfDialog>();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }), [](kxtest::UiScript& s) { s.Click(kxtest::Modal<CKXExportPdfDialog>()->FindWindow(wxID_OK)); });
    m_ui->answers = {wxNO};
    const std::filesystem::path pdf = m_dir / "exported" / "PDF" / "exported.pdf";
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "PDF Document", script, [&] {
        return kxtest::Modal<CKXExportPdfDialog>() == nullptr && m_ui->answers.empty();
    }));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() == m_canvas; }, 20000))
        << "the keyboard is with " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName()
                                                              : L"nothing");
    ASSERT_TRUE(Keys({"Right"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return controls.front()->GetRect().x > edited.x; }, 20000));
}

// An edit opening waits for the page several times, and the user's input is taken in each wait:
// a Delete taken there frees the note being opened. Swept over every wait of the opening: at
// each, the note goes and the editor stays idle, never shown over a note that is gone.
TEST_F(InplaceTyping, ANoteDeletedWhileItsEditorOpensLeavesTheEditorIdle)
{
    const wxRect edited(60, 60, 300, 200);
    ASSERT_NO_FATAL_FAILURE(OpenNotes("freed.lwproj", {edited}));
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
    // Sized to its text while it opens, as captions are.
    controls.front()->SetFlags(controls.front()->GetFlags() | kxCTRL_AUTOFIT);
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        m_editor = m_canvas->GetTextEditor();
        return m_editor && m_editor->IsLoaded();
    }, 60000));

    // Counts the editor's scripts from the start of the opening; Delete goes in once the
    // opening has run `at` of them, from inside the wait for the last one.
    int at = 0;
    bool opening = false;
    bool deleted = false;
    unsigned long base = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (deleted || !m_editor->GetOwnerItem() || m_editor->IsShown())
            return;
        if (!opening) {
            opening = true;
            base = m_editor->GetScriptRunCount();
        }
        if (m_editor->GetScriptRunCount() >= base + static_cast<unsigned long>(at)) {
            deleted = true;
            Command(16011);
        }
    });
    ticker.Start(5);
    bool opened = false;
    for (at = 1; at <= 80 && !opened; ++at) {
        opening = false;
        deleted = false;
        // Its border chosen, which selects it without opening its text; then F2.
        ASSERT_TRUE(Click(ScreenPoint(wxRect(edited.x, edited.y + edited.height / 2, 1, 1))));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.front()->IsSelected(); }, 20000));
        ASSERT_TRUE(Keys({"F2"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return deleted ? controls.empty() : m_editor->IsShown(); }, 60000))
            << "script " << at << ": neither deleted nor open (deleted " << deleted << ", opening " << opening
            << ", " << controls.size() << " objects, item " << (m_editor->GetOwnerItem() != nullptr) << ")";
        kxtest::YieldFor(200);
        if (!deleted) {
            opened = true;
            break;
        }
        EXPECT_FALSE(m_editor->IsShown()) << "shown over a deleted note after script " << at;
        EXPECT_EQ(m_editor->GetOwnerItem(), nullptr) << "script " << at;
        Command(16006);
        ASSERT_TRUE(kxtest::YieldUntil([&] { return controls.size() == 1; }, 20000)) << "undo brought nothing back";
    }
    ticker.Stop();
    EXPECT_TRUE(opened) << "the opening ran past 80 scripts";
    EXPECT_GT(at, 3) << "too few waits to sweep";
    // Past every wait, the edit opens and its text is the note's.
    ASSERT_TRUE(m_editor->IsShown());
    ASSERT_NO_FATAL_FAILURE(SelectAllText());
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
    ASSERT_EQ(controls.size(), 1u);
}

// A note far longer than its box, opened from its file, its text at the top and in the
// middle of the box (where it runs past the canvas at both ends): Ctrl+End takes the caret to
// the end of the text where the author sees it, at the canvas's bottom, typing goes on there
// in sight, and Ctrl+Home brings the first line back.
TEST_F(InplaceTyping, CtrlEndAndCtrlHomeInALongNoteKeepTheCaretOnTheCanvas)
{
    const wxRect edited(300, 60, 240, 100);
    std::string text = "Text";
    for (int word = 0; text.size() < 2000; ++word)
        text += (word % 7 == 6 ? ". w" : " w") + std::to_string(word) + (word % 5 == 4 ? "," : "");
    for (const int valign : {kxTEXT_VALIGN_TOP, kxTEXT_VALIGN_CENTRE}) {
        SCOPED_TRACE(valign == kxTEXT_VALIGN_TOP ? "text at the top" : "text in the middle");
        const std::filesystem::path path = m_dir / ("long" + std::to_string(valign) + ".lwproj");
        ASSERT_NO_FATAL_FAILURE(MakeNote(path, edited, "<p>" + wxString::FromUTF8(text) + "</p>", valign));
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenEditor(edited));
        const wxRect canvas(m_canvas->ClientToScreen(wxPoint(0, 0)), m_canvas->GetClientSize());
        wxSize laidOut;
        ASSERT_TRUE(m_editor->GetPreferredContentSize(laidOut));
        ASSERT_GT(laidOut.y, canvas.height) << "the text fits the canvas";

        const auto editorOnScreen = [&] {
            return wxRect(m_canvas->ClientToScreen(m_editor->GetPosition()), m_editor->GetSize());
        };
        // The bounds of what changes in an area over 100 ms.
        const auto changed = [](const wxRect& area, const std::vector<unsigned long>& before,
                                const std::vector<unsigned long>& after) {
            wxRect bounds;
            for (size_t p = 0; p < after.size() && p < before.size(); ++p)
                if (after[p] != before[p]) {
                    const wxRect at(area.x + int(p) % area.width, area.y + int(p) / area.width, 1, 1);
                    bounds = bounds.IsEmpty() ? at : bounds.Union(at);
                }
            return bounds;
        };
        // Where the caret blinks: the pixels of the editor's part of the canvas that change while
        // nothing else does, once the page has stopped scrolling to it (on a loaded machine it is
        // still drawing the scroll a second after the key), which is half a second with no change
        // but a caret's. The canvas's own scroll indicator, which the toolkit shows after a scroll
        // and fades out later, lies outside the editor.
        const auto caret = [&] {
            std::vector<unsigned long> first = Pixels(canvas);
            for (int quiet = 0, polls = 0; quiet < 5 && polls < 200; ++polls) {
                kxtest::YieldFor(100);
                std::vector<unsigned long> now = Pixels(canvas);
                const wxRect moved = changed(canvas, first, now);
                quiet = moved.height < 60 && moved.width < 60 ? quiet + 1 : 0;
                first = std::move(now);
            }
            const wxRect area = editorOnScreen().Intersect(canvas);
            first = Pixels(area);
            wxRect blinking;
            for (int i = 0; i < 20; ++i) {
                kxtest::YieldFor(100);
                const wxRect at = changed(area, first, Pixels(area));
                if (!at.IsEmpty())
                    blinking = blinking.IsEmpty() ? at : blinking.Union(at);
            }
            return blinking;
        };
        ASSERT_TRUE(Keys({"ctrl+End"}));
        const wxRect end = caret();
        EXPECT_FALSE(end.IsEmpty()) << "no caret on the canvas after Ctrl+End";
        EXPECT_LT(end.height, 60) << "more than a caret changes";
        EXPECT_GT(end.y, canvas.y + canvas.height / 2) << "the caret is not at the end of the text";
        EXPECT_TRUE(canvas.Contains(editorOnScreen()))
            << "the editor runs past the canvas: " << editorOnScreen().y << "+" << editorOnScreen().height;
        ASSERT_TRUE(Type("MMMMMMMM"));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return PageText().EndsWith("MMMMMMMM"); }, 20000))
            << PageText().Right(40);
        EXPECT_FALSE(caret().IsEmpty()) << "no caret on the canvas after typing at the end";
        ASSERT_TRUE(Keys({"ctrl+Home"}));
        const wxRect start = caret();
        EXPECT_FALSE(start.IsEmpty()) << "no caret on the canvas after Ctrl+Home";
        EXPECT_LT(start.height, 60) << "more than a caret changes";
        EXPECT_LT(start.y, canvas.y + canvas.height / 2) << "the caret is not at the start of the text";
        if (valign == kxTEXT_VALIGN_TOP) {
            const wxRect box = m_canvas->SceneToViewRect(
                m_doc->GetProject()->GetCurrentSlide()->GetControls().front()->GetContentRect(true));
            EXPECT_LT(std::abs(start.y - m_canvas->ClientToScreen(box.GetTopLeft()).y), 30) << "the first line moved";
        }

        ASSERT_TRUE(Click(ScreenPoint(wxRect(20, 300, 10, 10))));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
        const wxString html = m_doc->GetProject()->GetCurrentSlide()->GetControls().front()->GetHtmlText();
        EXPECT_EQ(PlainText(html).utf8_string(), text + "MMMMMMMM");
        ASSERT_TRUE(Keys({"ctrl+s"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_doc->IsModified(); }, 60000)) << "not saved";
        CloseWindow(m_doc);
        m_doc = nullptr;
        m_editor = nullptr;
    }
}

// The editor shows a note's text as the note shows it, every line at its place, and the note
// shows it so again once the edit is committed: the editor's height was the body's alone,
// without the paragraphs' margins, so that the text, drawn that far down, lost its last line; a
// word longer than the box widened the note's layout, so that its other lines ran out of the box
// while the editor broke the word; and at a canvas zoom the editor's lines broke in a box a
// little narrower than the note's.
TEST_F(InplaceTyping, TheEditorShowsEveryLineOfTheNoteWhereTheNoteShowsIt)
{
    std::string prose;
    const char* words[] = {"the", "author", "records", "every", "click", "and", "keystroke", "of", "a", "tutorial,",
                           "then", "edits", "slides", "with", "captions", "highlights", "notes.", "Each", "step",
                           "becomes", "interactive", "quickly"};
    for (int i = 0; prose.size() < 500; ++i)
        prose += std::string(i ? " " : "") + words[(i * 7 + i / 22) % 22];
    struct Case
    {
        const char* what;
        int valign;
        wxRect rect;
        std::string html;
        int zoomOuts; // View > Zoom Out, a tenth each
    };
    const Case cases[] = {
        {"text at the top", kxTEXT_VALIGN_TOP, wxRect(300, 60, 240, 100), "<p>Text of two lines in this note here</p>", 0},
        {"text in the middle", kxTEXT_VALIGN_CENTRE, wxRect(300, 60, 240, 100), "<p>Text of two lines in this note here</p>", 0},
        {"a word longer than the box", kxTEXT_VALIGN_TOP, wxRect(300, 60, 240, 160),
         "<p>See example.com/a/long/path/to/the/page now and then more words here</p>", 0},
        {"a long note at 70%", kxTEXT_VALIGN_TOP, wxRect(300, 20, 240, 300), "<p>" + prose + "</p>", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = m_dir / ("lines" + std::to_string(&c - cases) + ".lwproj");
        ASSERT_NO_FATAL_FAILURE(MakeNote(path, c.rect, wxString::FromUTF8(c.html), c.valign));
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
        for (int i = 0; i < c.zoomOuts; ++i)
            Command(16048);
        m_canvas->Scroll(0, 0);
        CKXControl* note = m_doc->GetProject()->GetCurrentSlide()->GetControls().front();
        const wxRect view = m_canvas->SceneToViewRect(note->GetContentRect(true));
        const wxRect box(m_canvas->ClientToScreen(view.GetTopLeft()), view.GetSize());
        ASSERT_TRUE(wxRect(m_canvas->ClientToScreen(wxPoint(0, 0)), m_canvas->GetClientSize()).Contains(box));
        // The lines in box, each as the rows that hold its text and the column where it ends, the
        // caret's blink left out: of several looks over more than a blink, each pixel's lightest.
        struct Line
        {
            int top, bottom, right;
        };
        const auto lines = [&] {
            std::vector<unsigned long> lightest = Pixels(box);
            for (int i = 0; i < 16; ++i) {
                kxtest::YieldFor(100);
                const std::vector<unsigned long> now = Pixels(box);
                for (size_t p = 0; p < now.size() && p < lightest.size(); ++p)
                    if ((now[p] & 0xFF) + ((now[p] >> 8) & 0xFF) + ((now[p] >> 16) & 0xFF) >
                        (lightest[p] & 0xFF) + ((lightest[p] >> 8) & 0xFF) + ((lightest[p] >> 16) & 0xFF))
                        lightest[p] = now[p];
            }
            std::vector<Line> found;
            for (int y = 0; y < box.height; ++y) {
                int right = -1;
                for (int x = 0; x < box.width; ++x) {
                    const unsigned long c = lightest[size_t(y * box.width + x)];
                    if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100)
                        right = x;
                }
                if (right < 0)
                    continue;
                if (!found.empty() && found.back().bottom == y - 1)
                    found.back() = {found.back().top, y, std::max(found.back().right, right)};
                else
                    found.push_back({y, y, right});
            }
            return found;
        };
        const auto same = [](const std::vector<Line>& a, const std::vector<Line>& b, const char* what) {
            ASSERT_EQ(a.size(), b.size()) << what << " shows another number of lines";
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_NEAR(a[i].top, b[i].top, 2) << what << ", line " << i;
                EXPECT_NEAR(a[i].bottom, b[i].bottom, 2) << what << ", line " << i;
                EXPECT_NEAR(a[i].right, b[i].right, 2) << what << " ends line " << i << " elsewhere";
            }
        };
        kxtest::YieldFor(1000);
        const std::vector<Line> shown = lines();
        ASSERT_GE(shown.size(), 2u) << "the note shows no lines";

        ASSERT_NO_FATAL_FAILURE(OpenEditor(c.rect));
        // The caret to the end: nothing selected, no highlight.
        ASSERT_TRUE(Keys({"ctrl+End"}));
        ASSERT_NO_FATAL_FAILURE(same(lines(), shown, "the editor"));
        // A change typed and taken back, committed by a click outside.
        ASSERT_TRUE(Type("x"));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return PageText().EndsWith("x"); }, 20000));
        ASSERT_TRUE(Keys({"BackSpace"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !PageText().EndsWith("x"); }, 20000));
        ASSERT_TRUE(Click(ScreenPoint(wxRect(20, 300, 10, 10))));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_editor->IsShown(); }, 20000));
        kxtest::YieldFor(1000);
        ASSERT_NO_FATAL_FAILURE(same(lines(), shown, "the committed note"));
        CloseWindow(m_doc);
        m_doc = nullptr;
        m_editor = nullptr;
    }
}

// A double click on a new question's title, no part of it selected before, edits the title in
// place; it does not fall through to the slide's background.
TEST_F(InplaceTyping, ADoubleClickOnANewQuestionsTitleEditsTheTitle)
{
    ASSERT_NO_FATAL_FAILURE(OpenNotes("question.lwproj", {}));
    static int backgroundAsked;
    backgroundAsked = 0;
    CKestrixView::SetBackgroundChooser([](wxWindow*, CKXProject*, CKXResourceItemInfo*, CKXResourceItemInfo*&) {
        ++backgroundAsked;
        return false;
    });
    const std::unique_ptr<int, void (*)(int*)> chooserBack(&backgroundAsked,
                                                           [](int*) { CKestrixView::SetBackgroundChooser({}); });
    Command(17142);
    const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
    ASSERT_EQ(controls.size(), 1u);
    auto* question = dynamic_cast<CKXQuestionControl*>(controls.front());
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetChildren(), nullptr);
    CKXControl* title = nullptr;
    for (CKXControl* part : *question->GetChildren())
        if (auto* note = dynamic_cast<CKXNote*>(part); note && note->GetNoteType() == kxNOTE_QUESTION_TITLE)
            title = part;
    ASSERT_NE(title, nullptr);
    m_canvas = ShowCanvas(m_doc);
    ASSERT_NE(m_canvas, nullptr);
    // Just inserted, no part of the question is selected.
    ASSERT_FALSE(title->IsSelected());

    ASSERT_TRUE(Click(ScreenPoint(title->GetContentRect(true)), 2));
    const bool opened = kxtest::YieldUntil([&] {
        m_editor = m_canvas->GetTextEditor();
        return m_editor && m_editor->IsShown() && m_editor->IsLoaded() && m_editor->GetOwnerItem();
    }, 60000);
    kxtest::YieldFor(500);
    ASSERT_TRUE(opened) << "no editor after the double click";
    EXPECT_EQ(m_editor->GetOwnerItem()->GetObject(), title);
    EXPECT_EQ(backgroundAsked, 0);
}


} // namespace
