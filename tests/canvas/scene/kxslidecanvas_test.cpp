// The slide canvas window on a real X server: zoom commands and the read-out, the double
// click on the empty slide, the click that narrows the slide selection, and when the text
// editor is made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "core/kxconfigstable.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxresourcetaskthread.h"
#include "tests/canvas/canvastestutil.h"

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

class Canvas : public canvastest::CanvasWindowFixture
{
protected:
    void SetUp() override
    {
        CanvasWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_commands.push_back(e.GetId()); });
    }
    void Open()
    {
        m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
        kxtest::YieldFor(200);
    }
    wxString ZoomText() const { return m_frame->GetStatusBar()->GetStatusText(1); }

    std::vector<int> m_commands;
};

TEST_F(Canvas, ZoomCommandsStepAndStopAtTheLimits)
{
    Open();
    ASSERT_EQ(m_canvas->GetSlide(), m_slide);
    const double fixed[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0, 1.0};
    for (int id = 16036; id <= 16046; ++id)
        EXPECT_DOUBLE_EQ(m_canvas->GetZoomForCommand(id), fixed[id - 16036]) << id;
    EXPECT_EQ(m_canvas->GetZoomForCommand(16049), -1.0);

    m_canvas->SetZoom(3.95, wxPoint(-1, -1));
    m_canvas->ZoomByCommand(16047);
    EXPECT_DOUBLE_EQ(m_canvas->GetZoom(), 4.0);
    m_canvas->SetZoom(0.15, wxPoint(-1, -1));
    m_canvas->ZoomByCommand(16048);
    EXPECT_DOUBLE_EQ(m_canvas->GetZoom(), 0.1);

    m_canvas->ZoomByCommand(16045);
    for (int i = 0; i < 4; ++i)
        m_canvas->ZoomByCommand(16048);
    EXPECT_EQ(ZoomText(), "Zoom:  360 %") << m_canvas->GetZoom();
    m_canvas->ZoomByCommand(16037);
    EXPECT_EQ(ZoomText(), "Zoom:  50 %");
}

TEST_F(Canvas, TheTextEditorIsMadeAtIdleOnlyOnceASlideHasBeenPainted)
{
    // Its engine takes seconds to start the first time: the slide shows first.
    m_canvas->PrepareTextEditorAtIdle();
    kxtest::YieldFor(300);
    EXPECT_EQ(m_canvas->GetTextEditor(), nullptr) << "no slide on the canvas yet";
    Open();
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_canvas->GetTextEditor() != nullptr; }, std::chrono::seconds(60)));
}

// The picture of a slide set on the canvas is decoded on the resources worker right away,
// not first by the canvas's paint: here the canvas is hidden and never paints.
TEST_F(Canvas, ASlidesBackgroundIsDecodedOnTheWorkerAsTheSlideIsSet)
{
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    wxImage green(320, 240);
    green.SetRGB(wxRect(0, 0, 320, 240), 0, 200, 0);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(table->AddImageItem(item, green, wxBITMAP_TYPE_PNG, 1));
    m_slide->SetBgImageAndRect(item, wxRect(0, 0, 320, 240));
    // As in a project just opened: no picture decoded yet.
    table->GetImageCache().Clear();
    wxEvtHandler listener;
    bool decoded = false;
    listener.Bind(kxEVT_RESOURCE_IMAGE, [&](wxCommandEvent&) { decoded = true; });
    table->AddThumbnailListener(&listener);
    m_frame->Hide();
    Open();
    EXPECT_TRUE(kxtest::PumpUntil([&] { return decoded; }));
    table->RemoveThumbnailListener(&listener);
    EXPECT_TRUE(table->RequestItemImage(item)) << "the picture waits decoded in the table";
}

TEST_F(Canvas, TheZoomOfASlideSizeIsKeptFromCloseToOpen)
{
    Open();
    m_canvas->SetZoom(2.0);
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_EQ(m_canvas->GetSlide(), nullptr);
    EXPECT_EQ(ZoomText(), "");
    EXPECT_FLOAT_EQ(KXConfig::Get()->GetConfigTable()->GetDouble("ui.canvas.zoom.640x480.scale", 0), 2.0f);
    m_canvas->SetZoom(1.0);
    Open();
    EXPECT_EQ(m_canvas->GetSlide(), m_slide);
    EXPECT_DOUBLE_EQ(m_canvas->GetZoom(), 2.0);
}

TEST_F(Canvas, TheContextMenuOfTheEmptyCanvasOffersTheSlidesEntries)
{
    KXCanvasMenus menus;
    for (auto* make : {&menus.annotations, &menus.interactions, &menus.slideBackground, &menus.displayOrder})
        *make = [] { return new wxMenu; };
    m_canvas->SetMenus(menus);
    auto labels = [&] {
        std::vector<wxString> out;
        std::unique_ptr<wxMenu> menu(m_canvas->BuildContextMenu());
        if (menu)
            for (const wxMenuItem* item : menu->GetMenuItems())
                if (!item->IsSeparator())
                    out.push_back(item->GetItemLabelText());
        return out;
    };
    EXPECT_TRUE(labels().empty()) << "no slide, no menu";
    CKXControl* object = AddShape(wxRect(10, 10, 50, 50));
    Open();
    EXPECT_EQ(labels(), (std::vector<wxString>{"Select All", "Annotation", "Interaction", "Slide Background",
                                               "Save Slide As Image...", "Play Preview"}));
    // A selected object that is the active item brings its own entries instead.
    m_canvas->GetSlideGraph()->FindObjectItem(object)->SetSelected(true);
    m_canvas->GetSlideGraph()->CommitPendingActions();
    // A shape is a note: its item puts "Edit Text" on top and its own entries after the canvas's.
    EXPECT_EQ(labels(), (std::vector<wxString>{"Edit Text", "Cut", "Copy", "Delete", "Select All", "Display Order",
                                               "Merge Into Background", "Show over Multiple Slides",
                                               "Show to the End of Slide", "AutoFit Text", "Change Shape", "Style",
                                               "Audio", "Text To Speech", "Play Preview"}));
}

TEST_F(Canvas, DoubleClickOnTheEmptySlidePostsChangeSlideBackground)
{
    AddShape(wxRect(400, 300, 100, 80));
    Open();
    ASSERT_NE(m_canvas->GetSlideGraph()->GetItemCount(), 0);
    m_canvas->SetZoom(1.0, wxPoint(-1, -1));
    kxtest::YieldFor(200);

    // On the object: the object takes the double click.
    const wxPoint object = Screen(wxPoint(450, 340));
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(object.x), std::to_string(object.y)}));
    ASSERT_TRUE(kxtest::RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    kxtest::YieldFor(500);
    EXPECT_TRUE(m_commands.empty());

    const wxPoint empty = Screen(wxPoint(100, 100));
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(empty.x), std::to_string(empty.y)}));
    ASSERT_TRUE(kxtest::RunXdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return !m_commands.empty(); }));
    EXPECT_EQ(m_commands, std::vector<int>{16017});
}

TEST_F(Canvas, AClickNarrowsTheSlideSelectionWithoutAnUndoStep)
{
    for (int i = 0; i < 2; ++i) {
        auto* more = new CKXSlide();
        ASSERT_EQ(m_project.AddSlide(more), 0);
        more->SetSelected(true);
    }
    ASSERT_EQ(m_project.GetSelectedSlideCount(), 3);
    Open();
    const wxPoint p = Screen(wxPoint(50, 50));
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return m_project.GetSelectedSlideCount() == 1; }));
    EXPECT_EQ(m_project.GetCurrentSlide(), m_slide);
    EXPECT_FALSE(m_doc.history.CanUndo());
}

} // namespace
