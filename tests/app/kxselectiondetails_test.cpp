// What a project window shows of the canvas selection, driven by the pointer and the keys on a
// real X server: the format toolbar's font boxes for a clicked note.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/aui/tabmdi.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/dcclient.h>
#include <wx/propgrid/propgrid.h>

#include "canvas/editing/kxhtmldialogs.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/render/kxnoterenderer.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxfontcombobox.h"

#include <gtk/gtk.h>

namespace {

class SelectionDetails : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // A project whose one slide holds a note per rectangle, open in its window.
    void OpenWithNotes(const std::vector<wxRect>& rects, bool caption = false)
    {
        const std::filesystem::path path = m_dir / "selection.lwproj";
        ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, rects, caption));
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }

    // Clicks the middle of a slide rectangle on the canvas.
    bool ClickOnSlide(const wxRect& rect)
    {
        const wxRect view = m_canvas->SceneToViewRect(rect);
        const wxPoint at = m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    }

    // The box of that id on a toolbar the user sees.
    static wxTextEntry* Box(wxWindow* under, int id)
    {
        if (auto* box = dynamic_cast<wxTextEntry*>(under); box && under->GetId() == id && under->IsShownOnScreen())
            return box;
        for (wxWindow* child : under->GetChildren())
            if (wxTextEntry* box = Box(child, id))
                return box;
        return nullptr;
    }
    wxTextEntry* Box(int id) const { return Box(m_main, id); }
    // The toolbar the user sees that holds the tool.
    static wxAuiToolBar* ToolBarWith(wxWindow* under, int id)
    {
        if (auto* bar = dynamic_cast<wxAuiToolBar*>(under); bar && bar->IsShownOnScreen() && bar->FindTool(id))
            return bar;
        for (wxWindow* child : under->GetChildren())
            if (wxAuiToolBar* bar = ToolBarWith(child, id))
                return bar;
        return nullptr;
    }

    bool Keys(const std::string& keys) { return kxtest::RunXdotoolPumping({"key", keys}); }
    // A double-click on the middle of the note at rect, as a user opens its text; editor is
    // the in-place editor once it shows its page.
    void DoubleClickInto(const wxRect& rect, CKXInlineHTMLEditor*& editor)
    {
        const wxRect view = m_canvas->SceneToViewRect(rect);
        const wxPoint at = m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click",
                                               "--repeat", "2", "--delay", "80", "1"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            editor = m_canvas->GetTextEditor();
            return editor && editor->IsShown() && editor->IsLoaded();
        }, 60000));
    }
    CKXPropGridManager* Properties() const
    {
        return static_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel())->GetManager();
    }
    wxString ShownPage() const
    {
        const int page = Properties()->GetSelectedPage();
        return page < 0 ? wxString() : Properties()->GetPageName(page);
    }

    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

TEST_F(SelectionDetails, AClickedNoteShowsItsFontInTheFormatToolbar)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    ASSERT_TRUE(ClickOnSlide(rect));
    // The format toolbar shows with the note selected.
    wxTextEntry* face = nullptr;
    wxTextEntry* size = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        face = Box(kxID_FORMAT_FONT_NAME);
        size = Box(kxID_FORMAT_FONT_SIZE);
        return face && size;
    }, 20000));
    EXPECT_NE(dynamic_cast<CKXFontComboBox*>(face), nullptr) << "the face box lists and completes the faces";
    EXPECT_TRUE(kxtest::YieldUntil([&] { return face->GetValue() == "Times New Roman"; }, 20000)) << face->GetValue();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return size->GetValue() == "18"; }, 20000)) << size->GetValue();
    // And the user sees both whole: the text fields inside the boxes hold them.
    auto* faceBox = dynamic_cast<CKXFontComboBox*>(face);
    ASSERT_NE(faceBox, nullptr);
    EXPECT_GE(faceBox->GetTextCtrl()->GetClientSize().x, faceBox->GetTextExtent("Times New Roman").x);
    auto* sizeBox = dynamic_cast<wxComboBox*>(size);
    ASSERT_NE(sizeBox, nullptr);
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(sizeBox->GetHandle()));
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(gtk_widget_get_allocated_width(entry), sizeBox->GetTextExtent("18").x);
}

// A note the author set to AutoFit Text from its context menu, given a larger font on the Format
// toolbar: its box grows around the whole text in the same step, and one undo puts back both.
TEST_F(SelectionDetails, AnAutoFitNoteGivenALargerFontOnTheFormatToolbarRefitsInTheSameStep)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    CKXControl* note = m_doc->GetProject()->GetCurrentSlide()->GetControls().front();
    {
        kxtest::MenuEntryPicker picker("AutoFit Text");
        const wxRect view = m_canvas->SceneToViewRect(rect);
        const wxPoint at = m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return (note->GetFlags() & kxCTRL_AUTOFIT) != 0 || picker.Escaped(); }, 30000));
        ASSERT_TRUE(picker.Found());
    }
    const wxRect fitted = note->GetRect();
    const int size = kxTextSizeOf(note->GetStyle().GetText());
    ASSERT_LT(size, 40);

    wxTextEntry* box = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (box = Box(kxID_FORMAT_FONT_SIZE)) != nullptr; }, 20000));
    auto* field = dynamic_cast<wxWindow*>(box);
    ASSERT_NE(field, nullptr);
    const wxRect r = field->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(r.x + std::min(12, r.width / 3)),
                                           std::to_string(r.y + r.height / 2), "click", "1"}));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "40", "40"}));
    ASSERT_TRUE(Keys("Return"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return kxTextSizeOf(note->GetStyle().GetText()) == 40; }, 20000))
        << "the font size is " << kxTextSizeOf(note->GetStyle().GetText());

    // The text as the renderer lays it out in the new font, inside the box.
    const wxRect content = note->GetContentRect(true);
    int width = content.width, height = content.height, limit = 0;
    note->GetTextLayout(width, height, limit);
    ASSERT_TRUE(kxGetHTMLRenderClient().Measure(
        kxMakeHtmlDocument(note->GetDrawnHtmlText(), note->GetStyle().GetText()), width, height, limit, true));
    EXPECT_GT(note->GetRect().height, fitted.height) << "the box did not grow with its font";
    EXPECT_LE(height, content.height) << "the text needs " << height << ", its box holds " << content.height;
    EXPECT_LE(width, content.width);

    Command(16006);
    EXPECT_EQ(kxTextSizeOf(note->GetStyle().GetText()), size);
    EXPECT_EQ(note->GetRect(), fitted) << "one undo puts back the font and the box";
}

// A double-click into a note: the format toolbar shows the face the text is drawn with (the
// note names one this system lacks) and its size, and there is nothing to undo yet.
TEST_F(SelectionDetails, ANoteDoubleClickedIntoShowsItsDrawnFontAndNothingToUndo)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    CKXInlineHTMLEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(DoubleClickInto(rect, editor));
    wxTextEntry* face = nullptr;
    wxTextEntry* size = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        face = Box(kxID_FORMAT_FONT_NAME);
        size = Box(kxID_FORMAT_FONT_SIZE);
        return face && size;
    }, 20000));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return face->GetValue() == "Liberation Serif"; }, 20000)) << face->GetValue();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return size->GetValue() == "18"; }, 20000)) << size->GetValue();
    EXPECT_EQ(Enabled(16006), 0);
}

// A link made as a user makes one: a double-click on a note, Ctrl+A, Insert Hyperlink on the
// Format toolbar, an address typed into the dialog, OK; the saved note holds the link.
TEST_F(SelectionDetails, InsertHyperlinkOnTheFormatToolbarLinksTheEditedText)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    CKXInlineHTMLEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(DoubleClickInto(rect, editor));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetSelectionText() == "Text"; }, 20000))
        << editor->GetSelectionText();

    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(m_main, kxID_FORMAT_HYPERLINK)) != nullptr; },
                                   20000));
    CKXInsertHyperlinkDlg* dialog = nullptr;
    const auto findDialog = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsertHyperlinkDlg*>(window); d && d->IsModal())
                return dialog = d;
        return nullptr;
    };
    kxtest::UiScript script;
    // The toolbars follow the editing mode and are laid out again as they come and go.
    const auto toolOnScreen = [&] {
        const wxRect tool = bar->GetToolRect(kxID_FORMAT_HYPERLINK);
        return wxRect(bar->ClientToScreen(tool.GetPosition()), tool.GetSize());
    };
    const auto toolSettled = kxtest::UiScript::SettledRect(toolOnScreen, 3);
    script.Then([&] { return toolSettled() && bar->GetToolEnabled(kxID_FORMAT_HYPERLINK); },
                [&](kxtest::UiScript& s) { s.Click(toolOnScreen()); });
    script.Then(kxtest::UiScript::Settled(findDialog), [&](kxtest::UiScript& s) {
        const wxRect field = dialog->GetAddressField()->GetScreenRect();
        s.Xdotool({"mousemove", std::to_string(field.x + 20), std::to_string(field.y + field.height / 2), "click",
                   "1", "key", "End", "type", "--delay", "30", "a.test/"});
    });
    script.Then([&] { return dialog->GetAddressField()->GetValue() == "http://a.test/"; },
                [&](kxtest::UiScript& s) { s.Click(dialog->FindWindow(wxID_OK)); });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return script.Done() || script.TimedOut(); }, std::chrono::seconds(120)));
    ASSERT_TRUE(script.Done());
    wxString address, text, target;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        editor->GetCurrentLinkInfo(address, text, target);
        return !address.empty();
    }, 20000));
    EXPECT_EQ(address, "http://a.test/");
    EXPECT_EQ(text, "Text");

    // A click beside the note ends the edit; Ctrl+S saves it.
    ASSERT_TRUE(ClickOnSlide(wxRect(rect.GetRight() + 60, rect.y, 10, 10)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->IsShown(); }, 20000));
    ASSERT_TRUE(Keys("ctrl+s"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_doc->IsModified(); }, 20000));
    CloseWindow(m_doc);
    m_doc = nullptr;
    CKXProject saved;
    ASSERT_EQ(saved.Open(kxtest::P(m_dir / "selection.lwproj"), wxString()), 0);
    ASSERT_EQ(saved.GetSlideCount(), 1);
    const KXControlList& controls = saved.GetSlide(0)->GetControls();
    ASSERT_EQ(controls.size(), 1u);
    const wxString html = controls.front()->GetHtmlText();
    EXPECT_NE(html.Find("href=\"http://a.test/\""), wxNOT_FOUND) << html;
    EXPECT_NE(html.Find("rel=\"noopener noreferrer\""), wxNOT_FOUND) << html;
    EXPECT_NE(html.Find(">Text</a>"), wxNOT_FOUND) << html;
}

// A word picked out of a sentence and linked through the Format toolbar, the word selected and
// the dialog answered with the keyboard and then with the mouse: the word becomes the link where
// it stands and is not written a second time.
TEST_F(SelectionDetails, InsertHyperlinkOnASelectedWordLinksItInPlace)
{
    const std::vector<wxRect> rects{{60, 60, 300, 100}, {60, 220, 300, 100}};
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes(rects));
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        const wxRect rect = rects[mouse ? 1 : 0];
        CKXInlineHTMLEditor* editor = nullptr;
        ASSERT_NO_FATAL_FAILURE(DoubleClickInto(rect, editor));
        ASSERT_TRUE(Keys("ctrl+a"));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "30", "guide"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetBodyInnerHTMLContent(4).Contains("guide"); }, 20000));
        if (mouse) {
            // The word is all the first line holds.
            const wxRect box = editor->GetScreenRect();
            ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(box.x + 14), std::to_string(box.y + 14),
                                                   "click", "--repeat", "2", "--delay", "80", "1"}));
        } else {
            ASSERT_TRUE(Keys("End"));
            ASSERT_TRUE(Keys("ctrl+shift+Left"));
        }
        ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetSelectionText().Trim() == "guide"; }, 20000))
            << editor->GetSelectionText();

        wxAuiToolBar* bar = nullptr;
        ASSERT_TRUE(kxtest::YieldUntil(
            [&] { return (bar = ToolBarWith(m_main, kxID_FORMAT_HYPERLINK)) != nullptr; }, 20000));
        CKXInsertHyperlinkDlg* dialog = nullptr;
        const auto findDialog = [&]() -> wxWindow* {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CKXInsertHyperlinkDlg*>(window); d && d->IsModal())
                    return dialog = d;
            return nullptr;
        };
        const auto toolOnScreen = [&] {
            const wxRect tool = bar->GetToolRect(kxID_FORMAT_HYPERLINK);
            return wxRect(bar->ClientToScreen(tool.GetPosition()), tool.GetSize());
        };
        const auto toolSettled = kxtest::UiScript::SettledRect(toolOnScreen, 3);
        wxString textShown;
        kxtest::UiScript script;
        script.Then([&] { return toolSettled() && bar->GetToolEnabled(kxID_FORMAT_HYPERLINK); },
                    [&](kxtest::UiScript& s) { s.Click(toolOnScreen()); });
        script.Then(kxtest::UiScript::Settled(findDialog), [&](kxtest::UiScript& s) {
            textShown = dialog->GetTextField()->GetValue();
            s.Xdotool({"type", "--delay", "30", "a.test/"});
        });
        script.Then([&] { return dialog->GetAddressField()->GetValue() == "http://a.test/"; },
                    [&](kxtest::UiScript& s) {
                        if (mouse)
                            s.Click(dialog->FindWindow(wxID_OK));
                        else
                            s.Xdotool({"key", "Return"});
                    });
        ASSERT_TRUE(kxtest::PumpUntil([&] { return script.Done() || script.TimedOut(); }, std::chrono::seconds(120)));
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(textShown, "guide");
        wxString html;
        EXPECT_TRUE(kxtest::YieldUntil([&] {
            html = editor->GetBodyInnerHTMLContent(4);
            return html.Contains("</a>");
        }, 20000)) << html;
        wxString rest = html;
        EXPECT_EQ(rest.Replace("guide", ""), 1u) << html;
        EXPECT_TRUE(html.Contains(">guide</a>")) << html;
        // A click beside the note ends the edit.
        ASSERT_TRUE(ClickOnSlide(wxRect(rect.GetRight() + 60, rect.y, 10, 10)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->IsShown(); }, 20000));
    }
}

// A bold word made a link from the Format toolbar stays bold: the link wraps it in place.
TEST_F(SelectionDetails, InsertHyperlinkOnABoldWordKeepsItBold)
{
    const wxRect rect(60, 60, 300, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    CKXInlineHTMLEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(DoubleClickInto(rect, editor));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "30", "Open "}));
    ASSERT_TRUE(Keys("ctrl+b"));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "30", "Settings"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetBodyInnerHTMLContent(4).Contains("Settings</b>"); }, 20000))
        << editor->GetBodyInnerHTMLContent(4);
    ASSERT_TRUE(Keys("ctrl+shift+Left"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetSelectionText() == "Settings"; }, 20000))
        << editor->GetSelectionText();

    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(m_main, kxID_FORMAT_HYPERLINK)) != nullptr; }, 20000));
    CKXInsertHyperlinkDlg* dialog = nullptr;
    const auto findDialog = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsertHyperlinkDlg*>(window); d && d->IsModal())
                return dialog = d;
        return nullptr;
    };
    const auto toolOnScreen = [&] {
        const wxRect tool = bar->GetToolRect(kxID_FORMAT_HYPERLINK);
        return wxRect(bar->ClientToScreen(tool.GetPosition()), tool.GetSize());
    };
    const auto toolSettled = kxtest::UiScript::SettledRect(toolOnScreen, 3);
    kxtest::UiScript script;
    script.Then([&] { return toolSettled() && bar->GetToolEnabled(kxID_FORMAT_HYPERLINK); },
                [&](kxtest::UiScript& s) { s.Click(toolOnScreen()); });
    script.Then(kxtest::UiScript::Settled(findDialog),
                [&](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "30", "a.test/"}); });
    script.Then([&] { return dialog->GetAddressField()->GetValue() == "http://a.test/"; },
                [&](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return script.Done() || script.TimedOut(); }, std::chrono::seconds(120)));
    ASSERT_TRUE(script.Done());
    wxString html;
    EXPECT_TRUE(kxtest::YieldUntil([&] {
        html = editor->GetBodyInnerHTMLContent(4);
        return html.Contains("</a>");
    }, 20000)) << html;
    wxString rest = html;
    EXPECT_EQ(rest.Replace("Settings", ""), 1u) << html;
    // Bold around the link or inside it, the word keeps its weight.
    EXPECT_TRUE(html.Contains("<b><a href=\"http://a.test/\"") || html.Contains("<b>Settings</b></a>")) << html;
    EXPECT_TRUE(html.Contains("target=\"_blank\"")) << html;
    ASSERT_TRUE(ClickOnSlide(wxRect(rect.GetRight() + 60, rect.y, 10, 10)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->IsShown(); }, 20000));
}

// Select All takes the slide's caption along with its objects; the pane still shows the
// objects, and again for the copies a paste of them selects.
TEST_F(SelectionDetails, PropertiesShowTheObjectsAfterSelectAllAndPaste)
{
    const wxRect first(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({first, {320, 200, 150, 80}}, true));
    ASSERT_TRUE(ClickOnSlide(first));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();

    ASSERT_TRUE(Keys("ctrl+a"));
    CKXSlide* slide = m_doc->GetProject()->GetCurrentSlide();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetClosedCaption()->IsSelected(); }, 20000));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();

    ASSERT_TRUE(Keys("ctrl+c"));
    ASSERT_TRUE(Keys("ctrl+v"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetControls().size() == 4; }, 20000))
        << slide->GetControls().size();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
}

// The pane opens wide enough for every name the object rows offer, the longest shape name
// included, beside the labels.
TEST_F(SelectionDetails, PropertiesOpenWideEnoughForTheirChoices)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    ASSERT_TRUE(ClickOnSlide(rect));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    wxPGProperty* shape = grid->GetProperty("shape");
    ASSERT_NE(shape, nullptr);
    wxClientDC dc(grid);
    dc.SetFont(grid->GetFont());
    int widest = 0;
    for (unsigned i = 0; i < shape->GetChoices().GetCount(); ++i)
        widest = std::max(widest, dc.GetTextExtent(shape->GetChoices().GetLabel(i)).x);
    // The value column also holds the drop-down button, about a row high. The columns take
    // their widths once the pane has been laid out, which a busy machine does a while after
    // the page shows.
    const int need = widest + grid->GetRowHeight();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return grid->GetState()->GetColumnWidth(1) >= need; }, 20000))
        << "value column " << grid->GetState()->GetColumnWidth(1) << " of " << need << ", label column "
        << grid->GetState()->GetColumnWidth(0);
}

// A project just opened shows its selected slide in the Properties pane before any click, and
// its tab is marked "*" as the title is once it holds a change.
TEST_F(SelectionDetails, AnOpenedProjectShowsItsSlideAndItsTabTellsOfChanges)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Slide"; }, 20000)) << ShownPage();
    // The tab's text, as the main window's tabs show it.
    const auto tab = [this] {
        wxAuiMDIClientWindow* tabs = m_main->GetClientWindow();
        return tabs->GetPageText(size_t(tabs->GetPageIndex(FrameOf(m_doc))));
    };
    const wxString title = tab();
    EXPECT_FALSE(title.StartsWith("*")) << title;
    ASSERT_TRUE(ClickOnSlide(rect));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    ASSERT_TRUE(Keys("Delete"));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return tab() == "*" + title; }, 20000)) << tab();
    EXPECT_TRUE(m_main->GetTitle().StartsWith("*")) << "the title tells it too: " << m_main->GetTitle();
}

// Objects selected together whose boundaries differ leave the Boundary row empty instead of
// "; ; ;" and show the numbers they share; one object shows its four numbers.
TEST_F(SelectionDetails, AMixedBoundaryRowIsEmptyAndOneObjectsShowsItsNumbers)
{
    const wxRect first(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({first, {60, 200, 150, 100}}));
    ASSERT_TRUE(ClickOnSlide(first));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return grid->GetPropertyValueAsString("boundary") == "60; 60; 200; 100"; },
                                   20000))
        << grid->GetPropertyValueAsString("boundary");
    ASSERT_TRUE(Keys("ctrl+a"));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return grid->GetProperty("boundary")->IsValueUnspecified(); }, 20000))
        << "\"" << grid->GetPropertyValueAsString("boundary") << "\"";
    EXPECT_TRUE(grid->GetProperty("boundary.top")->IsValueUnspecified());
    // What the two share still shows.
    EXPECT_EQ(grid->GetPropertyValueAsString("boundary.left"), "60");
    EXPECT_EQ(grid->GetPropertyValueAsString("boundary.height"), "100");
}

// A note the author never named shows in the Name row by the name the program knows it by, the
// one its accessibility texts and the event editor's object list use; a name typed there is
// its own from then on.
TEST_F(SelectionDetails, AClickedNoteWithoutANameShowsTheNameItIsKnownBy)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    CKXControl* note = m_doc->GetProject()->GetCurrentSlide()->GetControls().front();
    ASSERT_TRUE(note->GetName().empty());
    const wxString known = note->MakeAccName();
    ASSERT_FALSE(known.empty());
    ASSERT_TRUE(ClickOnSlide(rect));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return grid->GetPropertyValueAsString("name") == known; }, 20000))
        << "\"" << grid->GetPropertyValueAsString("name") << "\" for " << known;
    EXPECT_TRUE(note->GetName().empty()) << "showing the name stores nothing";
}

// The Shape and shadow Presets rows offer each entry with the program's picture of it, the one
// the canvas menus and the format dialog show.
TEST_F(SelectionDetails, ShapeAndShadowPresetChoicesShowTheProgramsPictures)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    ASSERT_TRUE(ClickOnSlide(rect));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    const struct
    {
        const char* row;
        unsigned count;
        CKXGraphicsBitmap (*picture)(int);
    } rows[] = {{"shape", 12, kxGetShapeIcon}, {"style.shadow.presets", 8, kxGetShadowPresetBitmap}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        wxPGProperty* property = grid->GetProperty(row.row);
        ASSERT_NE(property, nullptr);
        const wxPGChoices& choices = property->GetChoices();
        ASSERT_EQ(choices.GetCount(), row.count);
        for (unsigned i = 0; i < row.count; ++i) {
            SCOPED_TRACE(choices.GetLabel(i));
            const wxBitmapBundle& shown = choices.Item(i).GetBitmap();
            ASSERT_TRUE(shown.IsOk());
            const wxImage expected = row.picture(int(i)).ConvertToImage();
            const wxImage actual = shown.GetBitmap(wxDefaultSize).ConvertToImage();
            ASSERT_EQ(actual.GetSize(), expected.GetSize());
            ASSERT_TRUE(actual.HasAlpha());
            int worst = 0;
            const unsigned char* a = actual.GetData();
            const unsigned char* e = expected.GetData();
            for (int p = 0; p < expected.GetWidth() * expected.GetHeight(); ++p) {
                worst = std::max(worst, std::abs(actual.GetAlpha()[p] - expected.GetAlpha()[p]));
                // Colour counts where the picture is not clear.
                if (expected.GetAlpha()[p] > 0)
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(a[3 * p + c] - e[3 * p + c]));
            }
            EXPECT_LE(worst, 2);
        }
    }
}

// A click into the value column of each kind of row the slide's page shows opens its editor
// there; the toolkit has nothing to complain of (the test runner fails on its criticals).
TEST_F(SelectionDetails, ClicksIntoThePropertiesValueColumnOpenTheRowsEditors)
{
    // Under the window manager, as a user's desktop runs the program.
    const std::unique_ptr<kxtest::ChildProcess> manager = kxtest::StartWindowManager();
    ASSERT_TRUE(manager) << "openbox did not start";
    const wxRect note(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({note}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Slide"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    for (const char* name : {"name", "description", "duration", "effect_entrance", "bg_color", "bg_image",
                             "acc_autolabel", "", "name", "shape", "boundary.left", "margin.left", "starttime",
                             "acc_name"}) {
        // Then the note's rows.
        if (!*name) {
            ASSERT_TRUE(ClickOnSlide(note));
            ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
            grid = Properties()->GetGrid();
            continue;
        }
        SCOPED_TRACE(name);
        wxPGProperty* row = grid->GetProperty(name);
        ASSERT_NE(row, nullptr);
        grid->EnsureVisible(row);
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !grid->GetPropertyRect(row, row).IsEmpty(); }, 20000));
        const wxRect rect = grid->GetPropertyRect(row, row);
        const wxPoint middle = grid->CalcScrolledPosition(wxPoint(grid->GetState()->GetColumnWidth(0) + 20,
                                                                  rect.y + rect.height / 2));
        const wxPoint at = grid->GetPanel()->ClientToScreen(middle);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return grid->GetSelection() == row; }, 20000));
        ASSERT_TRUE(Keys("Escape"));
        kxtest::YieldFor(200);
    }
}

} // namespace
