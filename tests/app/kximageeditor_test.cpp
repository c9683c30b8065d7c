// The image editor as a user reaches it in a project window on a real X server: the pointer
// opens an image's context menu, the keyboard picks "Edit Image...", the editor opens as a tab
// with the Drawing toolbar, the Line tool is clicked there, two lines dragged over the picture and
// Ctrl+S pressed; the project gains one "Edit Image" step and the object's picture the lines.
// Ctrl+Z then takes one line back in the editor. The editor's own menus scale the picture and
// close it; its tab and the project's switch the toolbars.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>

#include "app/kxui.h"
#include "tests/app/cutcontrols.h"
#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxhtmleditorpanel.h"
#include "canvas/scene/kxslidecanvas.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawingscaleimagedialog.h"
#include "imageeditor/kxdrawtool.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/keybinder/keybinder.h"
#include "platform/x11/kxx11cursor.h"
#include "tests/app/projectwindowtest.h"
#include "widgets/kxdropdownpanels.h"
#include "widgets/kxshapepanel.h"
#include "tests/support/auitabs.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

constexpr int kLineToolId = 17178;

class ImageEditorWindow : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        kxRegisterImageTemplate(m_docs.get());
        kxRegisterDrawCreators();
    }
    void TearDown() override
    {
        // Editor windows go before the project they edit for.
        for (CKXDrawingDoc* editor : Editors()) {
            editor->Modify(false);
            editor->DeleteAllViews();
        }
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
        kxClearDrawCreators();
    }

    std::vector<CKXDrawingDoc*> Editors() const
    {
        std::vector<CKXDrawingDoc*> editors;
        for (wxObject* object : m_docs->GetDocuments())
            if (auto* editor = dynamic_cast<CKXDrawingDoc*>(object))
                editors.push_back(editor);
        return editors;
    }

    // A project of one slide holding one opaque red image object at rect, on screen.
    void OpenWithImage(const wxRect& rect)
    {
        const std::filesystem::path path = m_dir / "image.lwproj";
        {
            CKXProject project;
            ASSERT_EQ(project.Create(wxString::FromUTF8(path.string()), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            ASSERT_EQ(project.AddSlide(slide), 0);
            std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
            object->SetRect(rect);
            ASSERT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
        wxImage red(rect.width, rect.height);
        red.SetRGB(wxRect(red.GetSize()), 255, 0, 0);
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(m_doc->GetProject()->GetResourcesTable()->AddImageItem(item, red, wxBITMAP_TYPE_PNG, 1));
        m_image = static_cast<CKXControlImage*>(m_doc->GetProject()->GetCurrentSlide()->GetControls()[0]);
        m_image->SetImage(item);
        m_canvas->Refresh();
    }
    // "Edit Image..." picked from the image's context menu, as a user opens the editor.
    CKXDrawingDoc* OpenEditor(const wxRect& rect)
    {
        const size_t before = Editors().size();
        {
            kxtest::MenuEntryPicker picker("Edit Image...");
            const wxRect view = m_canvas->SceneToViewRect(rect);
            EXPECT_TRUE(kxtest::PointInto(
                m_canvas, [&] { return m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2); }));
            EXPECT_TRUE(Xdotool({"click", "3"}));
            EXPECT_TRUE(kxtest::YieldUntil([&] { return Editors().size() == before + 1; }, 60000)) << picker.Found();
        }
        if (Editors().size() != before + 1)
            return nullptr;
        CKXDrawingDoc* editor = Editors().back();
        auto* view = wxDynamicCast(editor->GetFirstView(), CKXDrawingView);
        EXPECT_TRUE(view && view->GetCanvas());
        EXPECT_TRUE(kxtest::YieldUntil([&] { return view && view->GetCanvas() && view->GetCanvas()->IsShownOnScreen(); },
                                       30000));
        return view && view->GetCanvas() ? editor : nullptr;
    }
    bool Xdotool(const std::vector<std::string>& args) { return kxtest::RunXdotoolPumping(args); }
    static std::string Int(int value) { return std::to_string(value); }
    // The main frame's toolbar that carries tool id, shown.
    wxAuiToolBar* ToolBarWith(int id) const
    {
        wxAuiPaneInfoArray& panes = m_main->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            const wxAuiPaneInfo& pane = panes.Item(i);
            auto* bar = dynamic_cast<wxAuiToolBar*>(pane.window);
            if (bar && pane.IsShown() && bar->IsShownOnScreen() && bar->FindTool(id))
                return bar;
        }
        return nullptr;
    }
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }

    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
    CKXControlImage* m_image = nullptr;
};

TEST_F(ImageEditorWindow, EditImageOpensTheEditorWhoseLinesAndCtrlSBecomeOneProjectStepAndCtrlZUndoesOneLine)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    const size_t before = Steps();

    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    auto* view = wxDynamicCast(editor->GetFirstView(), CKXDrawingView);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    EXPECT_EQ(editor->GetImageSize(), rect.GetSize());
    // Its tab is named after the picture, not after the temporary file it was opened on.
    wxAuiMDIClientWindow* tabs = m_main->GetClientWindow();
    EXPECT_TRUE(editor->GetTitle().StartsWith("Image_")) << editor->GetTitle();
    EXPECT_EQ(tabs->GetPageText(size_t(tabs->GetPageIndex(view->GetDrawingFrame()))), editor->GetTitle());
    // So is the window's title, which names what is in front.
    const wxString named = editor->GetTitle() + " - Pellora";
    const auto windowTitle = [&] {
        const char* shown = gtk_window_get_title(GTK_WINDOW(m_main->GetHandle()));
        return wxString::FromUTF8(shown ? shown : "");
    };
    EXPECT_TRUE(kxtest::YieldUntil([&] { return windowTitle() == named; }, 30000)) << windowTitle();

    // The tab shows the Drawing toolbar; its Line tool is clicked.
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(kLineToolId)) && canvas->IsShownOnScreen(); },
                                   30000));
    EXPECT_EQ(m_main->GetToolbarMode(), KXTOOLBARMODE_IMAGE);
    const wxRect tool = bar->GetToolRect(kLineToolId);
    const wxPoint toolAt = bar->ClientToScreen(tool.GetPosition() + tool.GetSize() / 2);
    ASSERT_TRUE(Xdotool({"mousemove", Int(toolAt.x), Int(toolAt.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetTool() == KXDRAW_TOOL_LINE; }, 20000));

    // Lines across the picture, dragged as a user does: at row 30, then at row 60.
    const auto screenOf = [&](const wxPoint& image) {
        const wxRect at = canvas->ImageToCanvas(wxRect(image, wxSize(1, 1)));
        return canvas->ClientToScreen(at.GetPosition());
    };
    const size_t drawnBefore = editor->GetCommandProcessor()->GetCommands().GetCount();
    for (const int row : {30, 60}) {
        const wxPoint from = screenOf({20, row});
        const wxPoint to = screenOf({140, row});
        ASSERT_TRUE(kxtest::PointInto(canvas, [&] { return screenOf({20, row}); }));
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        for (int step = 1; step <= 4; ++step) {
            const int x = from.x + (to.x - from.x) * step / 4;
            ASSERT_TRUE(Xdotool({"mousemove", "--sync", Int(x), Int(to.y), "sleep", "0.05"}));
        }
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        ASSERT_TRUE(kxtest::YieldUntil(
            [&] { return editor->GetCommandProcessor()->GetCommands().GetCount() == drawnBefore + (row == 30 ? 1 : 2); },
            20000));
    }
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Add Line");
    EXPECT_TRUE(editor->IsModified());

    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Steps() == before + 1; }, 30000)) << Steps();
    EXPECT_EQ(LastStep(), "Edit Image");
    EXPECT_FALSE(editor->IsModified());

    CKXResourceItemInfo* resource = m_image->GetImage();
    ASSERT_NE(resource, nullptr);
    const wxImage picture =
        kxGetItemResourcesTable(resource, m_doc->GetProject()->GetResourcesTable())->LoadItemImage(resource);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), rect.GetSize());
    // Black along the lines, red between and beside them.
    for (const int x : {40, 80, 120}) {
        EXPECT_LT(picture.GetRed(x, 30), 80) << x;
        EXPECT_LT(picture.GetRed(x, 60), 80) << x;
    }
    EXPECT_EQ(picture.GetRed(80, 45), 255);
    EXPECT_EQ(picture.GetRed(80, 80), 255);
    EXPECT_EQ(picture.GetRed(150, 60), 255);

    // Ctrl+Z in the editor takes the last line back there, one step only, and the picture is
    // unsaved again.
    ASSERT_TRUE(Xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetCommandProcessor()->CanRedo(); }, 20000));
    kxtest::YieldFor(300);
    EXPECT_TRUE(editor->GetCommandProcessor()->CanUndo());
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->GetImage().GetPixel(80, 60), wxColour(255, 0, 0, 255));
    EXPECT_EQ(editor->GetImage().GetPixel(80, 30), wxColour(0, 0, 0, 255));
}

// The editor's own Image menu, picked with the keyboard: "Scale Image" asks for the new size,
// the width typed as half the picture keeps the ratio, "Bicubic" is chosen and OK clicked; the
// picture is half its size in one step that Ctrl+Z takes back.
TEST_F(ImageEditorWindow, ScaleImageFromTheEditorsMenuHalvesThePictureInOneStepThatUndoTakesBack)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);

    // The ratio locked, as the dialog starts out for a new user.
    KXConfig::Get()->GetConfigTable()->SetBool("ui.drawing.scaleimage.lock_ratio", true);
    const auto dialog = [] { return kxtest::Modal<CKXDrawingScaleImageDialog>(); };
    const auto field = [&](const char* name) { return kxtest::Named<wxSpinCtrl>(dialog(), name); };
    kxtest::UiScript script;
    // How far the user got, for the message when a step never becomes ready.
    int reached = 0;
    // The width field's text part, left of its arrows.
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return dialog() ? field("width") : nullptr; }, 3),
                [&](kxtest::UiScript& s) {
                    ++reached;
                    // The window manager's part: the new dialog takes the keyboard.
                    kxtest::FocusWindow(m_display.get(), kxtest::FindWindowByTitle(m_display.get(), "Scale Image"));
                    const wxRect width = field("width")->GetScreenRect();
                    s.Click(field("width"), wxRect(width.x, width.y, width.height, width.height));
                });
    script.Then([&] { return field("width")->HasFocus(); }, [&](kxtest::UiScript& s) {
        ++reached;
        s.Xdotool({"key", "ctrl+a", "type", "80"});
    });
    script.Then([&] { return field("width")->GetValue() == 80 && field("height")->GetValue() == 60; },
                [&](kxtest::UiScript& s) {
                    ++reached;
                    kxtest::Named<wxChoice>(dialog(), "interpolation")->SetFocus();
                    s.Xdotool({"key", "Home", "Down", "Down"});
                });
    script.Then([&] { return kxtest::Named<wxChoice>(dialog(), "interpolation")->GetSelection() == 2; },
                [&](kxtest::UiScript& s) {
                    ++reached;
                    s.Click(dialog()->FindWindow(wxID_OK));
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Scale Image", script, [&] {
        return !dialog() && editor->GetImageSize() == wxSize(80, 60);
    })) << "steps done: " << reached;
    ASSERT_FALSE(script.TimedOut()) << "steps done: " << reached;
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Scale");
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetInt("ui.drawing.scaleimage.interpolation", -1), 2);

    ASSERT_TRUE(Xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetImageSize() == rect.GetSize(); }, 20000));
    EXPECT_FALSE(editor->GetCommandProcessor()->CanUndo());
}

// Clicking the tabs switches the toolbars between the editor's and the project's; the
// editor's View menu offers only the Main and Drawing toolbars; File > Close in the editor
// closes the picture and leaves the project open.
TEST_F(ImageEditorWindow, TabsSwitchTheToolbarsAndCloseInTheEditorClosesOnlyThePicture)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    auto* frame = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetDrawingFrame();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ToolBarWith(kLineToolId) != nullptr; }, 30000));

    int toolbarsMenu = 0;
    wxMenu* toolbars = nullptr;
    frame->GetMenuBar()->FindItem(19260, &toolbars);
    ASSERT_NE(toolbars, nullptr);
    for (const wxMenuItem* item : toolbars->GetMenuItems())
        toolbarsMenu += item->GetId() == 19254 ? 1 : item->GetId() == 19260 ? 2 : 100;
    EXPECT_EQ(toolbarsMenu, 3);
    EXPECT_EQ(toolbars->FindItem(19254)->GetItemLabelText(), "Main");
    EXPECT_EQ(toolbars->FindItem(19260)->GetItemLabelText(), "Drawing");

    // The screen rectangle of a window's tab in the main window.
    const auto tabOf = [&](wxWindow* page) { return kxtest::TabScreenRect(m_main->GetClientWindow(), page); };
    // A click where the last one went, within the toolkit's double-click time, is a double
    // click, which the tab bar takes as no choice of tab: the same tab clicked again waits that
    // time out, as a user's second click would come later than the program's own switch.
    wxPoint lastAt(-100, -100);
    wxStopWatch sinceLast;
    const auto clickTab = [&](wxWindow* page) {
        ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect([&] { return tabOf(page); }, 3),
                                      std::chrono::seconds(30)));
        const wxPoint at = tabOf(page).GetPosition() + wxPoint(12, tabOf(page).height / 2);
        const long doubleClick = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500);
        if (std::abs(at.x - lastAt.x) + std::abs(at.y - lastAt.y) < 20 && sinceLast.Time() <= doubleClick)
            kxtest::YieldFor(int(doubleClick - sinceLast.Time()) + 50);
        ASSERT_TRUE(Xdotool({"mousemove", Int(at.x), Int(at.y), "click", "1"}));
        lastAt = at;
        sinceLast.Start();
    };
    // The project's toolbars are those of its selection, the image the editor was opened from.
    const auto projectToolbars = [&] {
        const int mode = m_main->GetToolbarMode();
        return mode != KXTOOLBARMODE_IMAGE && mode != KXTOOLBARMODE_NONE && !ToolBarWith(kLineToolId) &&
               ToolBarWith(17208);
    };
    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(clickTab(FrameOf(m_doc)));
        EXPECT_TRUE(kxtest::YieldUntil(projectToolbars, 20000)) << "project tab, mode " << m_main->GetToolbarMode();
        ASSERT_NO_FATAL_FAILURE(clickTab(frame));
        EXPECT_TRUE(kxtest::YieldUntil([&] {
            return m_main->GetToolbarMode() == KXTOOLBARMODE_IMAGE && ToolBarWith(kLineToolId);
        }, 20000)) << "editor tab, mode " << m_main->GetToolbarMode();
    }

    // The toolkit may tell the editor it lost the front only after the project's tab took it:
    // the toolbars still follow the tab in front.
    wxAuiMDIClientWindow* tabs = m_main->GetClientWindow();
    tabs->SetSelection(size_t(tabs->GetPageIndex(FrameOf(m_doc))));
    frame->GetView()->Activate(false);
    EXPECT_TRUE(kxtest::YieldUntil(projectToolbars, 20000)) << "late deactivation, mode " << m_main->GetToolbarMode();
    ASSERT_NO_FATAL_FAILURE(clickTab(frame));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_main->GetToolbarMode() == KXTOOLBARMODE_IMAGE; }, 20000));

    kxtest::UiScript nothing;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("f", "Close", nothing, [&] { return Editors().empty(); }));
    kxtest::YieldFor(300);
    EXPECT_NE(ViewOf(m_doc), nullptr);
    EXPECT_TRUE(m_docs->GetDocuments().Member(m_doc));
    EXPECT_TRUE(kxtest::YieldUntil(projectToolbars, 20000)) << m_main->GetToolbarMode();
}

// Flood Fill clicked on the Drawing toolbar and the picture clicked fills it; the Auto Shape
// arrow's panel gives the rounded rectangle, dragged out and put down with a press beside it;
// Ctrl+S brings both into the project's picture, and Ctrl+Z in the editor takes the shape
// back first.
TEST_F(ImageEditorWindow, FloodFillAndARoundedRectangleFromTheToolbarReachTheProjectAndUndoTakesTheShapeFirst)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    const size_t before = Steps();
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    CKXDrawingCanvas* canvas = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetCanvas();
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(17191)) && canvas->IsShownOnScreen(); }, 30000));
    // Known colours whatever earlier editors left in the settings: black pen, yellow fill.
    canvas->SetPenColour(0x000000);
    canvas->SetBrushColour(0xFFFF00);
    canvas->GetDrawSettings().pen.SetColour(*wxBLACK);
    canvas->GetDrawSettings().pen.SetWidth(1);
    canvas->GetDrawSettings().brush.SetColour(wxColour(255, 255, 0));
    canvas->GetDrawSettings().noBrush = true;
    const auto screenOf = [&](const wxPoint& image) {
        const wxRect at = canvas->ImageToCanvas(wxRect(image, wxSize(1, 1)));
        return canvas->ClientToScreen(at.GetPosition());
    };
    const auto steps = [&] { return editor->GetCommandProcessor()->GetCommands().GetCount(); };

    const wxRect fillTool = bar->GetToolRect(17186);
    const wxPoint fillAt = bar->ClientToScreen(fillTool.GetPosition() + fillTool.GetSize() / 2);
    ASSERT_TRUE(Xdotool({"mousemove", Int(fillAt.x), Int(fillAt.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetTool() == KXDRAW_TOOL_FLOODFILL; }, 20000));
    ASSERT_TRUE(kxtest::PointInto(canvas, [&] { return screenOf({140, 100}); }));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return steps() == 1; }, 20000));
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Flood Fill");

    // The arrow at the tool's right end opens the shapes; the second cell is the rounded one.
    const auto shapes = [&]() -> CKXShapePanel* {
        for (wxWindow* window : bar->GetChildren())
            if (auto* panel = dynamic_cast<CKXShapePanel*>(window); panel && panel->IsShownOnScreen())
                return panel;
        return nullptr;
    };
    const wxRect shapeTool = bar->GetToolRect(17191);
    const wxPoint arrow = bar->ClientToScreen(wxPoint(shapeTool.GetRight() - 3, shapeTool.y + shapeTool.height / 2));
    ASSERT_TRUE(Xdotool({"mousemove", Int(arrow.x), Int(arrow.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([&]() -> wxWindow* { return shapes(); }, 3)));
    ASSERT_NE(shapes(), nullptr);
    const wxRect cell = shapes()->GetRowRect(1);
    const wxPoint cellAt = shapes()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
    ASSERT_TRUE(Xdotool({"mousemove", Int(cellAt.x), Int(cellAt.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !shapes() && canvas->GetTool() == KXDRAW_TOOL_AUTOSHAPE; }, 10000));
    EXPECT_EQ(canvas->GetDrawSettings().shapeIndex, 1);

    // Dragged from (20, 20) to (100, 80), then a press beside it puts it down.
    const wxPoint from = screenOf({20, 20});
    const wxPoint to = screenOf({100, 80});
    ASSERT_TRUE(kxtest::PointInto(canvas, [&] { return screenOf({20, 20}); }));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", Int(from.x + (to.x - from.x) * step / 4),
                             Int(from.y + (to.y - from.y) * step / 4), "sleep", "0.05"}));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(kxtest::PointInto(canvas, [&] { return screenOf({140, 110}); }));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return steps() == 2; }, 20000));
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Rounded Rectangle");

    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return Steps() == before + 1; }, 30000)) << Steps();
    EXPECT_EQ(LastStep(), "Edit Image");
    CKXResourceItemInfo* resource = m_image->GetImage();
    ASSERT_NE(resource, nullptr);
    const wxImage picture =
        kxGetItemResourcesTable(resource, m_doc->GetProject()->GetResourcesTable())->LoadItemImage(resource);
    ASSERT_TRUE(picture.IsOk());
    const auto rgb = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(rgb(picture, 140, 100), wxColour(255, 255, 0));
    EXPECT_EQ(rgb(picture, 60, 20), *wxBLACK);               // the top edge
    EXPECT_EQ(rgb(picture, 20, 50), *wxBLACK);               // the left edge
    EXPECT_EQ(rgb(picture, 60, 50), wxColour(255, 255, 0));  // not filled
    EXPECT_EQ(rgb(picture, 20, 20), wxColour(255, 255, 0));  // the rounded corner

    ASSERT_TRUE(Xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editor->GetCommandProcessor()->CanRedo(); }, 20000));
    EXPECT_EQ(editor->GetImage().GetPixel(60, 20), wxColour(255, 255, 0, 255));
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Flood Fill");

    // The shapes mark the rounded rectangle while the shape tool is at work, and nothing once
    // the Line tool is.
    const auto markedShape = [&]() -> int {
        EXPECT_TRUE(Xdotool({"mousemove", Int(arrow.x), Int(arrow.y), "click", "1"}));
        EXPECT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([&]() -> wxWindow* { return shapes(); }, 3)));
        const int marked = shapes() ? shapes()->GetSelection() : -2;
        // A press elsewhere, on the status bar, closes the panel.
        const wxRect status = m_main->GetStatusBar()->GetScreenRect();
        EXPECT_TRUE(Xdotool({"mousemove", Int(status.x + status.width / 2), Int(status.y + status.height / 2),
                             "click", "1"}));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return !shapes(); }, 10000));
        return marked;
    };
    EXPECT_EQ(markedShape(), 1);
    const wxRect lineTool = bar->GetToolRect(17178);
    const wxPoint lineAt = bar->ClientToScreen(lineTool.GetPosition() + lineTool.GetSize() / 2);
    ASSERT_TRUE(Xdotool({"mousemove", Int(lineAt.x), Int(lineAt.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetTool() == KXDRAW_TOOL_LINE; }, 20000));
    EXPECT_EQ(markedShape(), -1);

    // A release beside the rows with nothing marked closes the panel and chooses no shape:
    // the Line tool stays at work.
    ASSERT_TRUE(Xdotool({"mousemove", Int(arrow.x), Int(arrow.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([&]() -> wxWindow* { return shapes(); }, 3)));
    ASSERT_NE(shapes(), nullptr);
    const wxPoint margin = shapes()->ClientToScreen(wxPoint(2, 2));
    ASSERT_TRUE(Xdotool({"mousemove", Int(margin.x), Int(margin.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !shapes(); }, 10000));
    EXPECT_EQ(canvas->GetTool(), KXDRAW_TOOL_LINE);
    EXPECT_EQ(canvas->GetDrawSettings().shapeIndex, 1);
}

// The Text tool clicked on the Drawing toolbar and the picture clicked open the HTML editor
// titled "Insert Text"; the text written there and OK, then a press beside the block, add one
// "Add Text" step that shows the text.
TEST_F(ImageEditorWindow, TheTextToolWritesInTheHtmlEditorAndAPressBesideTheBlockAddsIt)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    CKXDrawingCanvas* canvas = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetCanvas();
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(17190)) && canvas->IsShownOnScreen(); }, 30000));
    const auto imageRect = [canvas](const wxPoint& image) {
        const wxRect at = canvas->ImageToCanvas(wxRect(image, wxSize(1, 1)));
        return wxRect(canvas->ClientToScreen(at.GetPosition()), wxSize(1, 1));
    };
    const auto dialog = [] { return kxtest::Modal<CKXHTMLEditorDialog>(); };
    const auto steps = [&] { return editor->GetCommandProcessor()->GetCommands().GetCount(); };
    wxString title;

    kxtest::UiScript script;
    script.Then([] { return true; }, [&](kxtest::UiScript& s) {
        const wxRect tool = bar->GetToolRect(17190);
        s.Click(wxRect(bar->ClientToScreen(tool.GetPosition()), tool.GetSize()));
    });
    script.Then([&] { return canvas->GetTool() == KXDRAW_TOOL_RICHTEXT; },
                [&](kxtest::UiScript& s) { s.Click(imageRect({10, 10})); });
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return dialog(); }, 2), [&](kxtest::UiScript&) {
        title = dialog()->GetTitle();
        wxHTMLEditor* html = dialog()->GetPanel()->GetEditor();
        html->EditSelectAll();
        html->EditInsertHTML("<span style=\"background:#0000ff;color:#0000ff\">Text here</span>");
    });
    script.Then([] { return true; }, [=](kxtest::UiScript& s) { s.Click(dialog()->FindWindow(wxID_OK)); });
    script.Then([=] { return !dialog(); }, [&](kxtest::UiScript& s) { s.Click(imageRect({150, 110})); });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return script.Done() && steps() == 1; }, std::chrono::seconds(90)))
        << steps();
    EXPECT_EQ(title, "Insert Text");
    EXPECT_EQ(editor->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Add Text");
    // Blue where the text went, inside the block's first lines; red beside it.
    const CKXGraphicsBitmap image = editor->GetImage();
    int blue = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 110; ++x)
            blue += image.GetPixel(x, y).Blue() > 200 ? 1 : 0;
    EXPECT_GT(blue, 50);
    EXPECT_EQ(image.GetPixel(140, 100), wxColour(255, 0, 0, 255));
}

// The Drawing toolbar's Pen Color arrow opens the colour panel; a swatch clicked there becomes
// the pen's colour and the strip under the tool's icon; 128 typed into Pen Opacity becomes the
// pen's alpha and stays through the next colour.
TEST_F(ImageEditorWindow, PenColourFromTheToolbarsPanelAndOpacityTypedIntoItsField)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    CKXDrawingCanvas* canvas = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetCanvas();
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(17192)) != nullptr; }, 30000));

    // The panel is a popup child of the toolbar.
    const auto panel = [&]() -> CKXColourPanel* {
        for (wxWindow* window : bar->GetChildren())
            if (auto* colours = dynamic_cast<CKXColourPanel*>(window); colours && colours->IsShownOnScreen())
                return colours;
        return nullptr;
    };
    const auto pickSwatch = [&](int column) -> int {
        // The arrow is the right end of the tool.
        const wxRect tool = bar->GetToolRect(17192);
        const wxPoint arrow = bar->ClientToScreen(wxPoint(tool.GetRight() - 3, tool.y + tool.height / 2));
        EXPECT_TRUE(Xdotool({"mousemove", Int(arrow.x), Int(arrow.y), "click", "1"}));
        EXPECT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([&]() -> wxWindow* { return panel(); }, 3)));
        if (!panel())
            return -2;
        const wxPoint box(3 + 22 * column + 11, 37 + 11);
        const int value = panel()->HitTest(box.x, box.y).value;
        const wxPoint at = panel()->ClientToScreen(box);
        EXPECT_TRUE(Xdotool({"mousemove", Int(at.x), Int(at.y), "click", "1"}));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return !panel(); }, 10000));
        return value;
    };
    const int first = pickSwatch(0);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetPenColour() == first; }, 10000));
    // The strip under the icon shows the colour once the toolbar has been brought up to date.
    wxAuiToolBarItem* tool = bar->FindTool(17192);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return tool->GetUserData() == first; }, 10000));
    const wxImage icon = tool->GetBitmapBundle().GetBitmap(wxSize(16, 16)).ConvertToImage();
    EXPECT_EQ(wxColour(icon.GetRed(8, 14), icon.GetGreen(8, 14), icon.GetBlue(8, 14)),
              wxColour((first >> 16) & 0xFF, (first >> 8) & 0xFF, first & 0xFF));

    // Pen Opacity: its field's text clicked, 128 typed.
    auto* opacity = dynamic_cast<wxSpinCtrl*>(bar->FindTool(17193)->GetWindow());
    ASSERT_NE(opacity, nullptr);
    const wxRect field = opacity->GetScreenRect();
    ASSERT_TRUE(Xdotool({"mousemove", Int(field.x + field.height / 2), Int(field.y + field.height / 2), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return opacity->HasFocus(); }, 10000));
    ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "128"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetDrawSettings().pen.GetColour().Alpha() == 128; }, 10000));

    const int second = pickSwatch(1);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetPenColour() == second; }, 10000));
    EXPECT_EQ(canvas->GetDrawSettings().pen.GetColour().Alpha(), 128);
    EXPECT_EQ(opacity->GetValue(), 128);
}

// The Drawing toolbar's Pick Pen Color clicked: over the picture the pointer is the picker
// icon with its tip, the bottom-left pixel, as the hot spot, beside the picture the picker
// greyed; a press on a red pixel makes the pen red and the release ends the picking.
TEST_F(ImageEditorWindow, PickPenColorShowsThePickerOverThePictureAndTakesThePixelPressed)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    CKXDrawingCanvas* canvas = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetCanvas();
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(17187)) && canvas->IsShownOnScreen(); }, 30000));
    canvas->SetPenColour(0x000000);

    const wxImage picker = KXUI::Get()->GetBitmap("color-picker", KXICON_NORMAL, KXICON_16).ConvertToImage();
    const wxImage greyed = KXUI::Get()->GetBitmap("color-picker", KXICON_DISABLED, KXICON_16).ConvertToImage();
    ASSERT_TRUE(picker.IsOk() && greyed.IsOk());
    // Whether the X server shows the icon as the pointer: premultiplied, within rounding.
    KXX11CursorSource server;
    ASSERT_TRUE(server.CanReadCursor());
    const auto shows = [&](const wxImage& icon) {
        KXCursorImage cursor;
        if (!server.GetCurrentCursor(cursor) || cursor.hotX != 1 || cursor.hotY != 15 ||
            cursor.width != icon.GetWidth() || cursor.height != icon.GetHeight())
            return false;
        for (int y = 0; y < icon.GetHeight(); ++y)
            for (int x = 0; x < icon.GetWidth(); ++x) {
                const std::uint32_t pixel = cursor.pixels[size_t(y * cursor.width + x)];
                const int alpha = icon.HasAlpha() ? icon.GetAlpha(x, y) : 255;
                const int want[] = {alpha, icon.GetRed(x, y) * alpha / 255, icon.GetGreen(x, y) * alpha / 255,
                                    icon.GetBlue(x, y) * alpha / 255};
                for (int c = 0; c < 4; ++c)
                    if (std::abs(int((pixel >> (24 - 8 * c)) & 0xFF) - want[c]) > 2)
                        return false;
            }
        return true;
    };
    const auto screenOf = [&](const wxPoint& image) {
        const wxRect at = canvas->ImageToCanvas(wxRect(image, wxSize(1, 1)));
        return canvas->ClientToScreen(at.GetPosition());
    };
    // Through a point beside it, so that the toolkit hands the canvas the motion to it.
    const auto hover = [&](const wxPoint& image) {
        const wxPoint at = screenOf(image);
        return kxtest::PointInto(canvas, [&] { return screenOf(image); }) &&
               Xdotool({"mousemove", Int(at.x + 1), Int(at.y), "mousemove", Int(at.x), Int(at.y)});
    };

    const wxRect tool = bar->GetToolRect(17187);
    const wxPoint toolAt = bar->ClientToScreen(tool.GetPosition() + tool.GetSize() / 2);
    ASSERT_TRUE(Xdotool({"mousemove", Int(toolAt.x), Int(toolAt.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetPickMode() == 1; }, 20000));
    ASSERT_TRUE(hover({80, 60}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return shows(picker); }, 10000)) << "over the picture";
    ASSERT_TRUE(hover({-12, 60}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return shows(greyed); }, 10000)) << "beside the picture";

    ASSERT_TRUE(hover({80, 60}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return shows(picker); }, 10000)) << "back over the picture";
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return canvas->GetPickMode() == 0; }, 10000));
    EXPECT_EQ(canvas->GetPenColour(), 0xFF0000);
}

// The canvas's context menu, opened by a right click where no tool is at work: Cut, Copy, Paste
// and Delete each show their picture and the user's shortcut; with nothing selected Cut is not
// offered, and the menu is left with Escape.
TEST_F(ImageEditorWindow, TheCanvasMenuShowsThePicturesAndShortcutsOfItsEntries)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    CKXDrawingCanvas* canvas = wxDynamicCast(editor->GetFirstView(), CKXDrawingView)->GetCanvas();
    ASSERT_EQ(canvas->GetTool(), 0);

    // What each entry of the first menu that opens shows: its label and whether the toolkit's
    // entry carries a picture.
    class OpenedMenu : public wxEventFilter
    {
    public:
        OpenedMenu() { wxEvtHandler::AddFilter(this); }
        ~OpenedMenu() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override
        {
            const wxMenu* menu =
                event.GetEventType() == wxEVT_MENU_OPEN ? static_cast<wxMenuEvent&>(event).GetMenu() : nullptr;
            if (menu && labels.empty())
                for (const wxMenuItem* item : menu->GetMenuItems()) {
                    labels[item->GetId()] = item->GetItemLabel();
                    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                    GtkWidget* entry = item->GetMenuItem();
                    pictured[item->GetId()] = entry && GTK_IS_IMAGE_MENU_ITEM(entry) &&
                                              gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(entry));
                    G_GNUC_END_IGNORE_DEPRECATIONS
                }
            return Event_Skip;
        }
        std::map<int, wxString> labels;
        std::map<int, bool> pictured;
    } opened;

    const wxRect at = canvas->ImageToCanvas(wxRect(80, 60, 1, 1));
    ASSERT_TRUE(kxtest::PointInto(canvas, [&] { return canvas->ClientToScreen(at.GetPosition()); }));
    {
        kxtest::MenuEntryPicker picker("Cut");
        ASSERT_TRUE(Xdotool({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return picker.Escaped(); }, 60000))
            << "menu opened: " << picker.Opened() << ", entry found: " << picker.Found();
    }

    const wxKeyProfile* profile = KXUI::Get()->GetKeyProfile();
    const std::pair<int, const char*> entries[] = {{16009, "Cut"}, {16008, "Copy"}, {16010, "Paste"}, {16011, "Delete"}};
    for (const auto& [id, label] : entries) {
        SCOPED_TRACE(label);
        const wxKeyBind* key = profile->GetCmdById(id) ? profile->GetCmdById(id)->GetShortcut(0) : nullptr;
        ASSERT_NE(key, nullptr) << "the profile has no shortcut for it";
        const wxAcceleratorEntry shortcut(key->GetModifiers() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT),
                                          key->GetKeyCode(), id);
        EXPECT_EQ(opened.labels[id], wxString(label) + "\t" + shortcut.ToString());
        EXPECT_TRUE(opened.pictured[id]) << "the entry shows no picture";
    }
}

// On the 1280x800 screen under the window manager, the main window maximized as the program
// shows it: the Drawing toolbar is wider than the window there. Each of its controls shows
// whole or not at all, never squeezed below the size the toolkit draws it in nor cut by the
// toolbar's end.
class ImageEditorOnASmallScreen : public ImageEditorWindow
{
protected:
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ImageEditorWindow::SetUp();
        m_main->Maximize();
    }
    void TearDown() override
    {
        ImageEditorWindow::TearDown();
        m_wm.reset();
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(ImageEditorOnASmallScreen, TheDrawingToolbarShowsEachControlWholeOrNotAtAll)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    CKXDrawingDoc* editor = OpenEditor(rect);
    ASSERT_NE(editor, nullptr);
    wxAuiToolBar* bar = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (bar = ToolBarWith(kLineToolId)) != nullptr; }, 30000));
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect([&] { return bar->GetScreenRect(); }, 5),
                                  std::chrono::seconds(30)));
    ASSERT_LE(m_main->GetSize().x, 1280) << "not the small screen";
    std::vector<std::string> faults;
    kxtest::CollectCutControls(bar, faults);
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << "toolbar " << bar->GetSize().x << " wide:" << all;
}

// Slide > Slide Background > Edit Slide Background a second time brings the editor already
// open on the background forward instead of opening another; and a visit to the editor and
// back leaves the project's toolbars in the rows they had, also as stored for the next start.
TEST_F(ImageEditorOnASmallScreen, EditSlideBackgroundAgainRaisesItsEditorAndTheToolbarsKeepTheirRows)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    // The rows the shown toolbars lie in, as the screen shows them, once they stop moving.
    const auto rows = [this] {
        std::set<int> tops;
        wxAuiPaneInfoArray& panes = m_main->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (panes.Item(i).IsToolbar() && panes.Item(i).IsShown() && panes.Item(i).window->IsShownOnScreen())
                tops.insert(panes.Item(i).window->GetScreenPosition().y);
        return tops;
    };
    const auto settledRows = [&] {
        std::set<int> seen = rows();
        EXPECT_TRUE(kxtest::PumpUntil(
            [&, quiet = 0]() mutable {
                const std::set<int> now = rows();
                quiet = now == seen ? quiet + 1 : 0;
                seen = now;
                return quiet >= 20;
            },
            std::chrono::seconds(30)));
        return seen;
    };
    const std::set<int> before = settledRows();
    const wxRect canvasBefore = m_canvas->GetScreenRect();

    const auto editBackground = [&](const std::function<bool()>& done) {
        kxtest::UiScript nothing;
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Slide Background", nothing, done, "Edit Slide Background"));
    };
    ASSERT_NO_FATAL_FAILURE(editBackground([&] { return !Editors().empty(); }));
    ASSERT_EQ(Editors().size(), 1u);
    auto* frame = wxDynamicCast(Editors()[0]->GetFirstView(), CKXDrawingView)->GetDrawingFrame();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ToolBarWith(kLineToolId) != nullptr; }, 30000));

    // Back to the project by its tab, and the entry again.
    const auto tabOf = [&](wxWindow* page) { return kxtest::TabScreenRect(m_main->GetClientWindow(), page); };
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect([&] { return tabOf(FrameOf(m_doc)); }, 3),
                                  std::chrono::seconds(30)));
    const wxRect tab = tabOf(FrameOf(m_doc));
    ASSERT_TRUE(Xdotool({"mousemove", Int(tab.x + 12), Int(tab.y + tab.height / 2), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_main->GetActiveChild() == FrameOf(m_doc) && !ToolBarWith(kLineToolId); },
                                   20000));
    EXPECT_EQ(settledRows(), before) << "the project's toolbars after the editor";
    EXPECT_EQ(m_canvas->GetScreenRect(), canvasBefore);

    ASSERT_NO_FATAL_FAILURE(
        editBackground([&] { return m_main->GetActiveChild() != FrameOf(m_doc) || Editors().size() > 1; }));
    EXPECT_EQ(m_main->GetActiveChild(), frame) << "the open editor came forward";
    EXPECT_EQ(Editors().size(), 1u);

    // The panes' rows are what the frame stores for the next start.
    for (int key = 0; key < KXUI::kToolbarCount; ++key) {
        const wxString name = KXUI::GetToolbarName(key);
        const wxAuiPaneInfo& pane = m_main->GetAuiManager().GetPane(name);
        if (pane.IsOk() && pane.IsShown() && key != 6) {
            EXPECT_LE(pane.dock_row, 1) << name << " stored in row " << pane.dock_row;
        }
    }
}

} // namespace
