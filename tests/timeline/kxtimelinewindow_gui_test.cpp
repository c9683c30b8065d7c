// The timeline pane on the test's X server, docked in a frame's layout manager as a project
// window docks it: its layout, the pane buttons, the wheel and toolbar zoom, the keys typed
// with xdotool, the ruler's play-head drag and the row headers' toggles.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "app/commands/kxcontrolcmdaction.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/timeline/timelinetestutil.h"
#include "timeline/kxtimelinewindow.h"

using namespace kxtest;

namespace {

const auto* const g_timelineWindowEnv =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{true, true}));

bool TimelineXDo(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    kxtest::ChildProcess child(argv);
    const std::optional<int> rc = child.Wait(std::chrono::seconds(10));
    return rc && *rc == 0;
}

template <typename Pred>
bool TimelineYieldUntil(Pred pred, int ms = 5000)
{
    for (int i = 0; i < ms / 10 && !pred(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return pred();
}

class TimelineWindow : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        if (HasFatalFailure())
            return;
        m_frame = new wxFrame(nullptr, wxID_ANY, "timeline test", wxPoint(0, 0), wxSize(900, 420));
        m_manager.SetManagedWindow(m_frame);
        m_center = new wxPanel(m_frame, wxID_ANY);
        m_manager.AddPane(m_center, wxAuiPaneInfo().Name("center").CenterPane());
        m_window = new CKXTimeLineWindow(m_frame);
        m_manager.AddPane(m_window, wxAuiPaneInfo()
                                        .Name("timelinewindow")
                                        .Caption("Timeline")
                                        .Bottom()
                                        .CloseButton(true)
                                        .PinButton(true)
                                        .Floatable(true)
                                        .BestSize(900, 300)
                                        .CaptionVisible(false));
        m_manager.Update();
        m_frame->Show();
        m_window->SetDocument(&m_doc);
        ASSERT_TRUE(TimelineYieldUntil([this] { return m_window->GetView()->GetClientSize().x > 300; }));
    }
    void TearDown() override
    {
        if (m_frame) {
            m_window->SetDocument(nullptr);
            m_manager.UnInit();
            delete m_frame;
            m_frame = nullptr;
        }
        TimelineTest::TearDown();
    }
    CKXTimeLineSceneGraph* Graph() const { return m_window->GetGraph(); }
    // The graph shows the current slide again after a model change made by the test.
    void Reload() { m_window->GetView()->SetSlide(m_slides[0]); }
    void Wheel(int rotation, bool ctrl, wxPoint at)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_controlDown = ctrl;
        wheel.m_x = at.x;
        wheel.m_y = at.y;
        wheel.SetEventObject(m_window->GetView());
        m_window->GetView()->GetEventHandler()->ProcessEvent(wheel);
    }
    // The time at a window x of the canvas.
    double TimeAt(int x) const
    {
        return m_window->GetView()->ViewToScene(wxPoint(x, 0)).x / Graph()->GetPixelsPerSecond() * 1000.0;
    }

    wxFrame* m_frame = nullptr;
    wxAuiManager m_manager;
    wxPanel* m_center = nullptr;
    CKXTimeLineWindow* m_window = nullptr;
};

TEST_F(TimelineWindow, LayoutAndPaneButtons)
{
    EXPECT_EQ(m_window->GetHeaders()->GetSize().x, 170);
    EXPECT_EQ(m_window->GetRuler()->GetSize().y, 26);
    EXPECT_EQ(m_window->GetRuler()->GetPosition().x, 170);
    // The first tool starts right of the header column, whatever the toolbar's padding.
    wxAuiToolBar* tools = m_window->GetCaptionPanel()->GetToolBar();
    const wxRect first = tools->GetToolRect(kxID_TL_ALL_SLIDES);
    const int x = m_window->ScreenToClient(tools->ClientToScreen(first.GetTopLeft())).x;
    EXPECT_GE(x, 170);
    EXPECT_LE(x, 176);

    wxAuiToolBar* pane = m_window->GetCaptionPanel()->GetPaneToolBar();
    EXPECT_TRUE(pane->IsShown());
    EXPECT_EQ(pane->FindTool(kxID_TL_PANE_FLOAT)->GetLabel(), "Floating");
    EXPECT_EQ(pane->FindTool(kxID_TL_PANE_CLOSE)->GetLabel(), "Close");
    // The Floating tool floats the pane as the caption's pin would; the tools then go.
    wxCommandEvent pin(wxEVT_MENU, kxID_TL_PANE_FLOAT);
    m_window->GetCaptionPanel()->GetEventHandler()->ProcessEvent(pin);
    EXPECT_TRUE(m_manager.GetPane("timelinewindow").IsFloating());
    EXPECT_TRUE(TimelineYieldUntil([&] {
        m_window->GetCaptionPanel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return !pane->IsShown();
    }));
    m_manager.GetPane("timelinewindow").Dock();
    m_manager.Update();
    EXPECT_TRUE(TimelineYieldUntil([&] {
        m_window->GetCaptionPanel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return pane->IsShown();
    }));
    // Close hides the pane.
    wxCommandEvent close(wxEVT_MENU, kxID_TL_PANE_CLOSE);
    m_window->GetCaptionPanel()->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(m_manager.GetPane("timelinewindow").IsShown());
}

TEST_F(TimelineWindow, WheelAndToolbarZoomKeepTheirAnchor)
{
    AddNote(m_slides[0], 0, 60000);
    Reload();
    const wxPoint inside(200, 20);
    struct Case
    {
        double from;
        int rotation;
        double to;
    };
    // Towards the user two notches divide by 3; the clamp holds at 0.1 and 1000; at 1 px/s
    // zooming out stops.
    for (const Case& c : {Case{90, -240, 30}, Case{0.12, -240, 0.1}, Case{10, 240, 30}, Case{1000, 240, 1000},
                          Case{1, -120, 1}, Case{1.5, -120, 1}, Case{50, -60, 50}}) {
        Graph()->SetPixelsPerSecond(c.from);
        Wheel(c.rotation, true, inside);
        EXPECT_NEAR(Graph()->GetPixelsPerSecond(), c.to, 1e-9) << c.from << " by " << c.rotation;
    }

    // The time under the pointer stays under it.
    Graph()->SetPixelsPerSecond(50);
    m_window->GetView()->UpdateVirtualSize();
    m_window->GetView()->ScrollToX(800);
    const double before = TimeAt(inside.x);
    Wheel(120, true, inside);
    EXPECT_NEAR(TimeAt(inside.x), before, 1000.0 / Graph()->GetPixelsPerSecond());

    // The toolbar's zoom keeps the time at the left edge within a pixel.
    for (const int id : {kxID_TL_ZOOM_IN, kxID_TL_ZOOM_OUT, kxID_TL_ZOOM_OUT}) {
        m_window->GetView()->ScrollToX(1200);
        const double left = TimeAt(0);
        wxCommandEvent zoom(wxEVT_MENU, id);
        m_window->GetEventHandler()->ProcessEvent(zoom);
        EXPECT_NEAR(TimeAt(0), left, 1000.0 / Graph()->GetPixelsPerSecond() + 1e-6) << id;
    }
}

TEST_F(TimelineWindow, KeysTypedOnTheCanvasMoveThePlayHead)
{
    Graph()->SetPixelsPerSecond(50);
    m_doc.marks.state = 1;
    m_doc.marks.position = 1000;
    const wxPoint canvas = m_window->GetView()->ClientToScreen(wxPoint(300, 150));
    ASSERT_TRUE(TimelineXDo({"mousemove", std::to_string(canvas.x), std::to_string(canvas.y), "click", "1"}));
    m_frame->Raise();
    m_window->GetView()->SetFocus();
    TimelineYieldUntil([this] { return m_window->GetView()->HasFocus(); }, 1000);

    ASSERT_TRUE(TimelineXDo({"key", "Right"}));
    EXPECT_TRUE(TimelineYieldUntil([this] { return m_doc.marks.position == 1020; })) << m_doc.marks.position;
    ASSERT_TRUE(TimelineXDo({"key", "ctrl+Right"}));
    EXPECT_TRUE(TimelineYieldUntil([this] { return m_doc.marks.position == 1220; })) << m_doc.marks.position;
    ASSERT_TRUE(TimelineXDo({"key", "Home"}));
    EXPECT_TRUE(TimelineYieldUntil([this] { return m_doc.marks.position == 0; })) << m_doc.marks.position;

    // Shift+"[" where the range ends removes the range.
    m_doc.marks.position = 2000;
    m_doc.marks.rangeStart = 1000;
    m_doc.marks.rangeEnd = 2000;
    ASSERT_TRUE(TimelineXDo({"key", "shift+bracketleft"}));
    EXPECT_TRUE(TimelineYieldUntil([this] { return m_doc.marks.rangeStart == -1 && m_doc.marks.rangeEnd == -1; }))
        << m_doc.marks.rangeStart << " " << m_doc.marks.rangeEnd;
    EXPECT_EQ(m_doc.marks.position, 2000);
}

TEST_F(TimelineWindow, RulerDragsThePlayHeadAndDropsItOffTheRuler)
{
    Graph()->SetPixelsPerSecond(100);
    m_doc.marks.state = 1;
    m_doc.marks.position = 1000;
    CKXRulerPanel* ruler = m_window->GetRuler();
    const auto mouse = [ruler](wxEventType type, int x, int y, bool down) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = down;
        event.SetEventObject(ruler);
        ruler->GetEventHandler()->ProcessEvent(event);
    };
    // The play head at 1 s stands at x = 105; a drag moves it to 2 s.
    mouse(wxEVT_LEFT_DOWN, 106, 10, true);
    EXPECT_EQ(ruler->GetState().dragMode, 3);
    mouse(wxEVT_MOTION, 206, 10, true);
    mouse(wxEVT_LEFT_UP, 206, 10, false);
    EXPECT_EQ(m_doc.marks.position, 2000);

    // Dragged back above 52 px before the release: kept.
    mouse(wxEVT_LEFT_DOWN, 205, 10, true);
    mouse(wxEVT_MOTION, 205, 60, true);
    EXPECT_TRUE(ruler->GetState().removing);
    mouse(wxEVT_MOTION, 205, 40, true);
    mouse(wxEVT_LEFT_UP, 205, 40, false);
    EXPECT_EQ(m_doc.marks.state, 1);
    // Released more than 52 px down: removed.
    mouse(wxEVT_LEFT_DOWN, 205, 10, true);
    mouse(wxEVT_MOTION, 205, 80, true);
    mouse(wxEVT_LEFT_UP, 205, 80, false);
    EXPECT_EQ(m_doc.marks.state, 0);
    EXPECT_EQ(m_doc.marks.position, -1);
}

TEST_F(TimelineWindow, HeaderTogglesAreOneUndoStepEach)
{
    CKXControl* a = AddNote(m_slides[0], 0);
    CKXControl* b = AddNote(m_slides[0], 500);
    a->SetSelected(true);
    b->SetLocked(true);
    Reload();
    CKXVisibleAndLockPanel* headers = m_window->GetHeaders();
    // Rows: Slide (bottom at 48), b (68), a (88).
    const int rowA = 88 - 10;
    ASSERT_EQ(headers->RowAt(rowA), 2);
    wxMouseEvent click(wxEVT_LEFT_UP);

    headers->ClickAt(wxPoint(130, rowA), click);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(a->IsSelected()) << "hiding deselects";
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a->IsSelected());

    // Mixed locks: the all-lock icon locks every row.
    headers->ClickAt(wxPoint(155, 10), click);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_TRUE(b->IsLocked());
    // All locked now: the icon unlocks them all.
    headers->ClickAt(wxPoint(155, 10), click);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_FALSE(b->IsLocked());

    // The name area selects the row's bar.
    a->SetSelected(false);
    headers->ClickAt(wxPoint(40, rowA), click);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(headers->TipAt(wxPoint(40, rowA)), a->MakeAccName());
}

TEST_F(TimelineWindow, ContextMenuOffersWhatTheDocumentHasSelected)
{
    KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    struct HooksBack
    {
        KXTimeLineHooks saved;
        ~HooksBack() { kxGetTimeLineHooks() = saved; }
    } const hooksBack{hooks};
    hooks = KXTimeLineHooks();
    hooks.displayOrderMenu = [] {
        auto* order = new wxMenu;
        order->Append(wxID_HIGHEST + 1, "Bring to Front");
        return order;
    };
    CKXControl* note = AddNote(m_slides[0], 0);
    CKXZoomArea* zoom = AddZoom(m_slides[0], 0, 1000);
    m_slides[0]->SetCursorPath(std::make_unique<CKXCursorPath>());
    CKXCursor* stop = m_slides[0]->GetCursorPath()->InsertNewCursor(wxPoint(10, 10), -1);
    Reload();
    const auto labels = [this] {
        std::unique_ptr<wxMenu> menu = m_window->GetView()->BuildContextMenu();
        std::string all;
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                all += item->GetItemLabelText().ToStdString() + "|";
        return all;
    };
    struct Case
    {
        const char* what;
        bool object, zoom, stop, caption;
        bool edit;    // Cut, Copy and Delete
        bool objects; // Display Order and Merge Into Background
    };
    for (const Case& c : {Case{"nothing", false, false, false, false, false, false},
                          Case{"an object", true, false, false, false, true, true},
                          Case{"a zoom area", false, true, false, false, true, false},
                          Case{"a cursor stop", false, false, true, false, true, false},
                          Case{"the caption track", false, false, false, true, true, false}}) {
        // Set on the model only: the bars have not caught up, the menu must not wait for them.
        note->SetSelected(c.object);
        zoom->SetSelected(c.zoom);
        stop->SetSelected(c.stop);
        m_slides[0]->GetClosedCaption()->SetSelected(c.caption);
        const std::string menu = labels();
        for (const char* entry : {"Cut|", "Copy|", "Delete|"})
            EXPECT_EQ(menu.find(entry) != std::string::npos, c.edit) << c.what << ": " << entry << " in " << menu;
        for (const char* entry : {"Display Order|", "Merge Into Background|"})
            EXPECT_EQ(menu.find(entry) != std::string::npos, c.objects) << c.what << ": " << entry << " in " << menu;
        EXPECT_NE(menu.find("Select All|"), std::string::npos) << c.what;
        EXPECT_NE(menu.find("Play Preview|"), std::string::npos) << c.what;
    }

    // An object selected on the project slide counts as well.
    note->SetSelected(false);
    ASSERT_NE(m_project.GetProjectSlide(), nullptr);
    CKXControl* shared = AddNote(m_project.GetProjectSlide(), 0);
    shared->SetSelected(true);
    EXPECT_NE(labels().find("Merge Into Background|"), std::string::npos);

    m_window->SetDocument(nullptr);
    EXPECT_EQ(m_window->GetView()->BuildContextMenu(), nullptr) << "no document, no menu";
    m_window->SetDocument(&m_doc);
}

} // namespace
