// The slide canvas window on a real X server: zoom commands and the read-out, the double
// click on the empty slide, the click that narrows the slide selection, when the text
// editor is made, and where its first slide's background and its objects' text pictures are
// made.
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
#include "commands/kxslidecmdaction.h"
#include "core/kxsqlitedb.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxresourcetaskthread.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/xtesthelpers.h"
// Last: Xlib's macros break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    // Pixels of exactly that colour where the slide's rectangle shows, as the X server has them
    // (the toolkit's screen device gives what it read first).
    int ShownPixels(const wxRect& slideRect, const wxColour& colour) const
    {
        const wxPoint from = Screen(slideRect.GetTopLeft()), to = Screen(slideRect.GetBottomRight());
        XImage* image = XGetImage(m_display.get(), DefaultRootWindow(m_display.get()), from.x, from.y,
                                  unsigned(to.x - from.x + 1), unsigned(to.y - from.y + 1), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long wanted = (unsigned long)(colour.Red()) << 16 | colour.Green() << 8 | colour.Blue();
        int count = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                count += (XGetPixel(image, x, y) & 0xFFFFFF) == wanted;
        XDestroyImage(image);
        return count;
    }
    CKXControl* AddNote(CKXSlide* slide, const wxRect& rect, const wxString& html)
    {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetHtmlText(html);
        note->SetRect(rect);
        CKXControl* raw = note.get();
        EXPECT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        return raw;
    }
    // The renders asked for a text, and how many of them on the GUI thread.
    static std::pair<int, int> Asked(const kxtest::FakeHTMLClient& html, const wxString& text)
    {
        int all = 0, gui = 0;
        for (const auto& call : html.renders)
            if (call.html.Find(text) != wxNOT_FOUND) {
                ++all;
                gui += call.guiThread;
            }
        return {all, gui};
    }

    CKXResourceItemInfo* AddPicture(const wxColour& colour, int width = 640, int height = 480)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
        return item;
    }
    // The slide's background replaced as the user's commands replace it.
    void ReplaceBackground(CKXResourceItemInfo* item)
    {
        auto command = std::make_unique<KXCommand>(&m_doc, true, "Background", nullptr);
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_IMAGE, false);
        action->AddSlideParam(m_slide, false);
        action->AddResourceItemParam(item, false);
        command->AddAction(std::move(action));
        ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    }
    // Counts the table's announcements of decoded pictures.
    struct Decoded
    {
        explicit Decoded(CKXResourcesTableMan* table) : m_table(table)
        {
            m_handler.Bind(kxEVT_RESOURCE_IMAGE, [this](wxCommandEvent&) { ++count; });
            m_table->AddThumbnailListener(&m_handler);
        }
        ~Decoded() { m_table->RemoveThumbnailListener(&m_handler); }
        int count = 0;

    private:
        CKXResourcesTableMan* m_table;
        wxEvtHandler m_handler;
    };

    std::vector<int> m_commands;
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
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
    EXPECT_TRUE(table->GetImageCache().Contains(item->GetId())) << "the picture waits decoded in the table";
}

// The first slide's background is also made a drawing surface on the worker, while the
// window is made: the first paint draws that surface and converts nothing itself.
TEST_F(Canvas, TheFirstPaintDrawsTheBackgroundSurfaceTheWorkerMade)
{
    ASSERT_TRUE(m_display);
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    const wxColour green(0, 200, 0);
    CKXResourceItemInfo* item = AddPicture(green);
    m_slide->SetBgImageAndRect(item, wxRect(0, 0, 640, 480));
    table->GetImageCache().Clear();
    Decoded decoded(table);
    m_frame->Hide();
    Open();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return decoded.count > 0; }));

    // Only the worker's surface can show the picture now.
    wxSQLiteStatement stmt = m_project.GetDatabase()->Prepare("UPDATE [resources] SET [data] = X'00' WHERE [id] = ?;");
    stmt.Bind(1, item->GetId());
    ASSERT_EQ(stmt.Execute(), 1);
    table->GetImageCache().Clear();
    m_frame->Show();
    const wxRect rect(20, 20, 100, 80);
    EXPECT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, green) == 100 * 80; }));
    EXPECT_TRUE(table->TakeItemSurface(item).IsNull()) << "the project's cache holds it now";
}

// The surface the worker makes is of the picture the slide had when it was asked for: a
// background replaced meanwhile shows instead, and a project closed meanwhile waits for it.
TEST_F(Canvas, ABackgroundReplacedOrAProjectClosedWhileTheWorkerMakesTheFirstSurface)
{
    ASSERT_TRUE(m_display);
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    const wxColour green(0, 200, 0), blue(0, 0, 220);
    CKXResourceItemInfo* old = AddPicture(green, 1920, 1080);
    m_slide->SetBgImageAndRect(old, wxRect(0, 0, 640, 480));
    CKXResourceItemInfo* replacement = AddPicture(blue);
    table->GetImageCache().Clear();
    Decoded decoded(table);
    m_frame->Hide();
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    ReplaceBackground(replacement);
    m_frame->Show();
    const wxRect rect(20, 20, 100, 80);
    EXPECT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, blue) == 100 * 80; }));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return decoded.count > 0; }));
    m_canvas->Refresh(false);
    kxtest::YieldFor(100);
    EXPECT_EQ(ShownPixels(rect, blue), 100 * 80) << "the old picture's surface is never drawn";
    EXPECT_EQ(ShownPixels(rect, green), 0);

    // A canvas of its own for the next project opened, closed as soon as it shows.
    m_canvas->Destroy();
    m_canvas = new CKXSlideCanvas(m_frame, &m_doc);
    m_frame->SendSizeEvent();
    m_slide->SetBgImage(AddPicture(green, 1920, 1080));
    table->GetImageCache().Clear();
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_EQ(m_project.Close(false), 0);
    EXPECT_EQ(table->GetQueuedTaskCount(), 0u);
    kxtest::YieldFor(100);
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

// A text picture comes from the renderer program, a round trip each: an object's first is
// made on a worker, the canvas drawn without it and again once it is in. An object whose text
// has shown waits for its new picture (an edit, a zoom) rather than show no text meanwhile;
// one the worker could not make is asked for by the next drawing, which then ends it.
TEST_F(Canvas, AnObjectsFirstTextPictureIsMadeOffTheGuiThreadAndThenShown)
{
    ASSERT_TRUE(m_display);
    kxtest::FakeHTMLClient html;
    const wxColour blue(0, 0, 255), red(255, 0, 0), green(0, 255, 0);
    const wxRect rect(40, 40, 200, 100);
    CKXControl* note = AddNote(m_slide, rect, "<p>Hello</p>");
    Open();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, blue) == 40 * 10; }));
    EXPECT_EQ(Asked(html, "Hello"), std::make_pair(1, 0)) << "asked once, on the worker";

    html.textColour = red;
    note->SetHtmlText("<p>Edited</p>");
    m_canvas->GetSlideGraph()->FindObjectItem(note)->Invalidate(kxCHANGE_TEXT);
    m_canvas->Refresh(false);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, red) == 40 * 10; }));
    EXPECT_EQ(ShownPixels(rect, blue), 0);
    EXPECT_EQ(Asked(html, "Edited"), std::make_pair(1, 1)) << "an edit waits for its picture";

    const size_t before = html.renders.size();
    m_canvas->SetZoom(2.0, wxPoint(0, 0));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, red) == 80 * 20; }));
    ASSERT_EQ(html.renders.size(), before + 1);
    EXPECT_DOUBLE_EQ(html.renders.back().scale, 2.0);
    EXPECT_TRUE(html.renders.back().guiThread) << "a zoom waits for its picture";
    m_canvas->SetZoom(1.0, wxPoint(0, 0));

    // Another slide whose one text picture the worker cannot make.
    auto* other = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(other), 0);
    AddNote(other, rect, "<p>Other</p>");
    html.textColour = green;
    html.failRenders = 1;
    m_canvas->SetSlide(other, wxPoint(0, 0));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ShownPixels(rect, green) == 40 * 10; }));
    EXPECT_EQ(Asked(html, "Other"), std::make_pair(2, 1)) << "the worker's failure, then the GUI thread's";
    const size_t settled = html.renders.size();
    kxtest::YieldFor(300);
    EXPECT_EQ(html.renders.size(), settled) << "nothing asked again";
}

} // namespace
