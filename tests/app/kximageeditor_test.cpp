// The image editor as a user reaches it in a project window on a real X server: the pointer
// opens an image's context menu, the keyboard picks "Edit Image...", the editor opens as a tab
// with the Drawing toolbar, the Line tool is clicked there, two lines dragged over the picture and
// Ctrl+S pressed; the project gains one "Edit Image" step and the object's picture the lines.
// Ctrl+Z then takes one line back in the editor.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/cmdproc.h>

#include "app/kxui.h"
#include "canvas/scene/kxslidecanvas.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/app/projectwindowtest.h"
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

    {
        kxtest::MenuEntryPicker picker("Edit Image...");
        const wxRect view = m_canvas->SceneToViewRect(rect);
        ASSERT_TRUE(kxtest::PointInto(
            m_canvas, [&] { return m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2); }));
        ASSERT_TRUE(Xdotool({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return Editors().size() == 1; }, 60000)) << picker.Found();
    }
    CKXDrawingDoc* editor = Editors().front();
    auto* view = wxDynamicCast(editor->GetFirstView(), CKXDrawingView);
    ASSERT_NE(view, nullptr);
    CKXDrawingCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(editor->GetImageSize(), rect.GetSize());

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

} // namespace
