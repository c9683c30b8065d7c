// The timeline pane on the test's X server, docked in a frame's layout manager as a project
// window docks it: its layout, the pane buttons, the wheel and toolbar zoom, the keys typed
// with xdotool, the ruler's play-head drag, the row headers' toggles, a caption's edge
// dragged with the real mouse (released, or taken away by the system), the menu entries of the
// cursor and caption rows and the range and volume tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "widgets/kxaudiowidgets.h"
#include "media/kxaudiometer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/media/mediatestutil.h"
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
        ASSERT_TRUE(YieldUntil([this] { return m_window->GetView()->GetClientSize().x > 300; }));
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

TEST_F(TimelineWindow, ItsIconListIsWhatThePaneAsksForWhenMade)
{
    // The list is read ahead by the application: an icon missing from it is read on the
    // GUI thread again, one listed for nothing is read for nobody.
    KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    const auto before = hooks.bitmap;
    std::set<std::tuple<std::string, int, int>> asked;
    hooks.bitmap = [&asked](const wxString& name, int state, int size) {
        asked.emplace(name.utf8_string(), state, size);
        return wxBitmap();
    };
    auto* pane = new CKXTimeLineWindow(m_frame);
    hooks.bitmap = before;
    delete pane;
    std::set<std::tuple<std::string, int, int>> listed;
    for (const KXTimeLineIcon& icon : kxTimeLineIcons())
        EXPECT_TRUE(listed.emplace(icon.name, icon.state, icon.size).second) << icon.name << " twice";
    EXPECT_EQ(listed, asked);
}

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
    EXPECT_TRUE(YieldUntil([&] {
        m_window->GetCaptionPanel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return !pane->IsShown();
    }));
    m_manager.GetPane("timelinewindow").Dock();
    m_manager.Update();
    EXPECT_TRUE(YieldUntil([&] {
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

TEST_F(TimelineWindow, ShiftWheelTurnedAwayScrollsTowardsLaterTimes)
{
    AddNote(m_slides[0], 0, 60000);
    Reload();
    CKXTimeLineView* view = m_window->GetView();
    Graph()->SetPixelsPerSecond(50);
    view->UpdateVirtualSize();
    view->ScrollToX(400);
    ASSERT_EQ(view->GetScrollX(), 400);
    const wxPoint canvas = view->ClientToScreen(wxPoint(300, 40));
    m_frame->Raise();
    // Button 4 is the wheel turned away from the user, one notch.
    ASSERT_TRUE(RunXdotoolPumping({"mousemove", std::to_string(canvas.x), std::to_string(canvas.y), "keydown",
                                   "shift", "click", "4", "keyup", "shift"}));
    EXPECT_TRUE(YieldUntil([view] { return view->GetScrollX() == 410; })) << view->GetScrollX();
    ASSERT_TRUE(RunXdotoolPumping({"keydown", "shift", "click", "5", "click", "5", "keyup", "shift"}));
    EXPECT_TRUE(YieldUntil([view] { return view->GetScrollX() == 390; })) << view->GetScrollX();
    // Zooming is Ctrl's: the scale stayed.
    EXPECT_DOUBLE_EQ(Graph()->GetPixelsPerSecond(), 50);
}

TEST_F(TimelineWindow, KeysTypedOnTheCanvasMoveThePlayHead)
{
    Graph()->SetPixelsPerSecond(50);
    m_doc.marks.state = 1;
    m_doc.marks.position = 1000;
    const wxPoint canvas = m_window->GetView()->ClientToScreen(wxPoint(300, 150));
    ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(canvas.x), std::to_string(canvas.y), "click", "1"}));
    m_frame->Raise();
    m_window->GetView()->SetFocus();
    YieldUntil([this] { return m_window->GetView()->HasFocus(); }, 1000);

    ASSERT_TRUE(RunXdotool({"key", "Right"}));
    EXPECT_TRUE(YieldUntil([this] { return m_doc.marks.position == 1020; })) << m_doc.marks.position;
    ASSERT_TRUE(RunXdotool({"key", "ctrl+Right"}));
    EXPECT_TRUE(YieldUntil([this] { return m_doc.marks.position == 1220; })) << m_doc.marks.position;
    ASSERT_TRUE(RunXdotool({"key", "Home"}));
    EXPECT_TRUE(YieldUntil([this] { return m_doc.marks.position == 0; })) << m_doc.marks.position;

    // Shift+"[" where the range ends removes the range.
    m_doc.marks.position = 2000;
    m_doc.marks.rangeStart = 1000;
    m_doc.marks.rangeEnd = 2000;
    ASSERT_TRUE(RunXdotool({"key", "shift+bracketleft"}));
    EXPECT_TRUE(YieldUntil([this] { return m_doc.marks.rangeStart == -1 && m_doc.marks.rangeEnd == -1; }))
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

TEST_F(TimelineWindow, APressOnARangeHandleTakesThePlayHeadToItsMark)
{
    Graph()->SetPixelsPerSecond(100);
    m_doc.marks.state = 1;
    m_doc.marks.position = 2000;
    m_doc.marks.rangeStart = 1000;
    m_doc.marks.rangeEnd = 3000;
    CKXRulerPanel* ruler = m_window->GetRuler();
    const auto click = [ruler](int x) {
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.m_x = x;
            event.m_y = 10;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(ruler);
            ruler->GetEventHandler()->ProcessEvent(event);
        }
    };
    // The start mark stands at x = 105, its handle left of it; the end mark at 305, its
    // handle right of it. A press and release without moving leaves the range as it was.
    click(97);
    EXPECT_EQ(m_doc.marks.position, 1000);
    click(313);
    EXPECT_EQ(m_doc.marks.position, 3000);
    EXPECT_EQ(m_doc.marks.rangeStart, 1000);
    EXPECT_EQ(m_doc.marks.rangeEnd, 3000);
}

TEST_F(TimelineWindow, BarsAndPlayHeadStandUnderTheirRulerTimesOnAShortSlide)
{
    // Five seconds at 50 px/s leave most of the canvas spare.
    Graph()->SetPixelsPerSecond(50);
    Reload();
    CKXTimeLineView* view = m_window->GetView();
    CKXRulerPanel* ruler = m_window->GetRuler();
    ASSERT_GT(view->GetClientSize().x, 250 + 107 + 100);
    const auto rulerScreenX = [ruler](int ms) { return ruler->ClientToScreen(wxPoint(5 + ms * 50 / 1000, 0)).x; };
    const auto canvasScreenX = [view](int sceneX) { return view->ClientToScreen(view->SceneToView(wxPoint(sceneX, 0))).x; };

    const wxRect slide = Graph()->GetSlideItem()->GetBox();
    EXPECT_EQ(canvasScreenX(slide.x), rulerScreenX(0));
    EXPECT_EQ(canvasScreenX(slide.GetRight() + 1), rulerScreenX(5000));

    // A click on the ruler at 0:02 puts the play head at 0:02, drawn under the click.
    const wxPoint at = ruler->ClientToScreen(wxPoint(5 + 100, 13));
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    EXPECT_TRUE(YieldUntil([this] { return m_doc.marks.state == 1 && m_doc.marks.position == 2000; }))
        << m_doc.marks.position;
    EXPECT_EQ(canvasScreenX(Graph()->MsToX(2000)), at.x);
    // And the canvas reads a point under the ruler's 0:03 as 3 s.
    EXPECT_NEAR(TimeAt(view->ScreenToClient(wxPoint(rulerScreenX(3000), 0)).x), 3000.0, 20.0);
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

// The zoom row's eye sets every area to the new value, so an area already hidden that is
// still selected loses its selection with the others.
TEST_F(TimelineWindow, TheZoomRowsEyeHidesAndDeselectsEveryAreaOfTheRow)
{
    CKXZoomArea* shown = AddZoom(m_slides[0], 0, 1000);
    CKXZoomArea* hidden = AddZoom(m_slides[0], 1000, 1000);
    hidden->SetVisible(false);
    hidden->SetSelected(true);
    Reload();
    const std::vector<KXTimeLineRow> rows = Graph()->GetHeaderRows();
    const auto zoomRow = std::find_if(rows.begin(), rows.end(),
                                      [](const KXTimeLineRow& row) { return row.kind == KXTimeLineRow::ZOOM; });
    ASSERT_NE(zoomRow, rows.end());
    CKXVisibleAndLockPanel* headers = m_window->GetHeaders();
    const int y = 48 + 20 * int(zoomRow - rows.begin()) - 10;
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.m_x = 130;
    release.m_y = y;
    release.SetEventObject(headers);
    headers->GetEventHandler()->ProcessEvent(release);

    EXPECT_FALSE(shown->IsVisible()) << "the first area decides: it was visible";
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_FALSE(hidden->IsSelected()) << "hiding the row deselects all it holds";
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(hidden->IsSelected());
}

// The headers and the ruler keep what they drew between repaints (a drag repaints them on
// every step): what changes shows, and going back gives the first picture again.
TEST_F(TimelineWindow, HeadersAndRulerRepaintWhatChanged)
{
    Graph()->SetPixelsPerSecond(50);
    CKXControl* a = AddNote(m_slides[0], 0);
    Reload();
    const auto shot = [](auto* panel) {
        wxBitmap bitmap(panel->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            panel->Paint(dc);
        }
        return bitmap.ConvertToImage();
    };
    const auto same = [](const wxImage& x, const wxImage& y) {
        return x.GetSize() == y.GetSize() &&
               std::equal(x.GetData(), x.GetData() + size_t(x.GetWidth()) * x.GetHeight() * 3, y.GetData());
    };
    CKXVisibleAndLockPanel* headers = m_window->GetHeaders();
    // Row a ends at y = 68; x = 145 lies between its two icons.
    const wxImage plain = shot(headers);
    a->SetSelected(true);
    const wxImage selected = shot(headers);
    EXPECT_GT(int(selected.GetBlue(145, 58)), int(selected.GetRed(145, 58)) + 20) << "the selection's blue";
    EXPECT_EQ(plain.GetBlue(145, 58), plain.GetRed(145, 58));
    const wxString name = a->MakeAccName();
    a->SetName(wxS("Renamed note"));
    EXPECT_FALSE(same(shot(headers), selected)) << "the new name";
    a->SetName(name);
    a->SetSelected(false);
    EXPECT_TRUE(same(shot(headers), plain));

    CKXRulerPanel* ruler = m_window->GetRuler();
    const wxImage scale = shot(ruler);
    m_doc.marks.state = 1;
    m_doc.marks.position = 1000;
    const wxImage withHead = shot(ruler);
    EXPECT_FALSE(same(withHead, scale)) << "the play head";
    Graph()->SetPixelsPerSecond(100);
    EXPECT_FALSE(same(shot(ruler), withHead)) << "the ticks of the new zoom";
    Graph()->SetPixelsPerSecond(50);
    EXPECT_TRUE(same(shot(ruler), withHead));
    m_doc.marks.state = 0;
    EXPECT_TRUE(same(shot(ruler), scale));

    // The time marks of a drag, each painted once with its own label.
    Graph()->AddRulerMark(1500);
    const wxImage first = shot(ruler);
    EXPECT_FALSE(same(first, scale));
    EXPECT_TRUE(same(shot(ruler), scale)) << "a mark is painted once";
    Graph()->AddRulerMark(1520);
    const wxImage second = shot(ruler);
    EXPECT_FALSE(same(second, first)) << "the label of the other time";
    Graph()->AddRulerMark(1500);
    EXPECT_TRUE(same(shot(ruler), first));
}

// A row's name is cut at its label box with "...": a name too long for the box leaves the
// visible and lock icons beside it as a short name does.
TEST_F(TimelineWindow, ARowsNameIsCutAtItsLabelBox)
{
    CKXControl* a = AddNote(m_slides[0], 0);
    Reload();
    CKXVisibleAndLockPanel* headers = m_window->GetHeaders();
    const auto shot = [&] {
        wxBitmap bitmap(headers->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            headers->Paint(dc);
        }
        return bitmap.ConvertToImage();
    };
    // Row a's label box: x 10 to 126 above its bottom at y = 68; the icons start at x = 126.
    const auto icons = [](const wxImage& image) { return image.GetSubImage(wxRect(126, 49, 40, 19)); };
    const auto same = [](const wxImage& x, const wxImage& y) {
        return std::equal(x.GetData(), x.GetData() + size_t(x.GetWidth()) * x.GetHeight() * 3, y.GetData());
    };
    a->SetName(wxS("Note"));
    const wxImage plain = shot();
    // Wide letters first: shortened by the average width, the text would still pass the box.
    a->SetName(wxS("WWWWWWWWWWWW") + wxString('i', 40));
    const wxImage cut = shot();
    EXPECT_FALSE(same(plain.GetSubImage(wxRect(10, 49, 116, 19)), cut.GetSubImage(wxRect(10, 49, 116, 19))));
    EXPECT_TRUE(same(icons(plain), icons(cut))) << "the name ran over the icons";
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

TEST_F(TimelineWindow, ACaptionsEdgeDraggedWithTheMouseStopsAtTheNextCaption)
{
    Graph()->SetPixelsPerSecond(50);
    CKXClosedCaption* captions = m_slides[0]->GetClosedCaption();
    captions->AddNode("one", 500, 1000, -1);
    captions->AddNode("two", 500, 1000, -1);
    Reload();
    m_frame->Raise();
    // The first caption's end: 1500 ms on the caption row (row 1).
    const auto screenAt = [this](int sceneX, int sceneY) {
        return m_window->GetView()->ClientToScreen(m_window->GetView()->SceneToView(wxPoint(sceneX, sceneY)));
    };
    const wxPoint from = screenAt(75, 30);
    const auto at = [](const wxPoint& p) { return std::vector<std::string>{std::to_string(p.x), std::to_string(p.y)}; };
    std::vector<std::string> press = {"mousemove"};
    for (const std::string& s : at(from))
        press.push_back(s);
    press.insert(press.end(), {"mousedown", "1"});
    ASSERT_TRUE(RunXdotool(press));
    ASSERT_TRUE(YieldUntil([&] { return Graph()->IsButtonPressed(); }));
    for (int x : {85, 105, 135}) {
        const wxPoint p = screenAt(x, 30);
        ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}));
        YieldUntil([&] { return captions->GetNodeDuration(0) != 1000; }, 2000);
    }
    ASSERT_TRUE(RunXdotool({"mouseup", "1"}));
    ASSERT_TRUE(YieldUntil([&] { return m_doc.UndoCount() == 1; })) << m_doc.UndoCount();
    EXPECT_EQ(captions->GetNodeDuration(0), 1500) << "up to the second caption's start";
    EXPECT_EQ(captions->GetNodeStartTime(1), 0);
    EXPECT_EQ(captions->GetNodeStart(1), 2000) << "the second caption stays";
    m_doc.history.Undo();
    EXPECT_EQ(captions->GetNodeDuration(0), 1000);
    EXPECT_EQ(captions->GetNodeStartTime(1), 500);
}

// The system can take the mouse away in the middle of a drag (a grab by another window):
// the drag ends as a release where the pointer is, recorded as one step.
TEST_F(TimelineWindow, ACaptionsEdgeDragThatLosesTheMouseIsRecordedLikeARelease)
{
    Graph()->SetPixelsPerSecond(50);
    CKXClosedCaption* captions = m_slides[0]->GetClosedCaption();
    captions->AddNode("one", 500, 1000, -1);
    captions->AddNode("two", 500, 1000, -1);
    Reload();
    m_frame->Raise();
    CKXSceneViewWindow* view = m_window->GetView();
    const auto screenAt = [view](int sceneX, int sceneY) {
        return view->ClientToScreen(view->SceneToView(wxPoint(sceneX, sceneY)));
    };
    const wxPoint from = screenAt(75, 30);
    ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"}));
    ASSERT_TRUE(YieldUntil([&] { return Graph()->IsButtonPressed(); }));
    const wxPoint to = screenAt(88, 30);
    ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)}));
    ASSERT_TRUE(YieldUntil([&] { return captions->GetNodeDuration(0) != 1000; }));
    const int held = captions->GetNodeDuration(0);

    wxMouseCaptureLostEvent lost(view->GetId());
    lost.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(Graph()->IsButtonPressed());
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(captions->GetNodeDuration(0), held) << "the drag is kept, not put back";
    ASSERT_TRUE(RunXdotool({"mouseup", "1"}));
    m_doc.history.Undo();
    EXPECT_EQ(captions->GetNodeDuration(0), 1000);
}

TEST_F(TimelineWindow, CursorAndCaptionRowsAddTheirMenuEntries)
{
    Graph()->SetPixelsPerSecond(50);
    m_slides[0]->GetClosedCaption()->AddNode("one", 0, 1000, -1);
    m_slides[0]->SetCursorPath(std::make_unique<CKXCursorPath>());
    CKXCursorPath* path = m_slides[0]->GetCursorPath();
    for (int i = 0; i < 2; ++i)
        path->InsertNewCursor(wxPoint(10 + 50 * i, 10), -1)->SetStartTime(1000);
    path->GetCursor(0)->SetDuration(0);
    path->SetShowToEnd(true);
    Reload();
    const auto mouse = [this](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.Skip();
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type != wxEVT_LEFT_UP;
        if (type == wxEVT_LEFT_DOWN)
            Graph()->OnLeftDown(event);
        else if (type == wxEVT_LEFT_UP)
            Graph()->OnLeftUp(event);
        else
            Graph()->OnMouseMove(event);
    };
    const auto showToEndChecked = [this] {
        std::unique_ptr<wxMenu> menu = m_window->GetView()->BuildContextMenu();
        const wxMenuItem* item = menu ? menu->FindItem(18219) : nullptr;
        EXPECT_NE(item, nullptr);
        if (item) {
            EXPECT_EQ(item->GetItemLabelText(), "Show to the end of slide");
        }
        return item && item->IsChecked();
    };
    // Rows: slide, captions, cursor path (y 40-60). The last stop runs from 1000 ms to the
    // slide's end at 5000 ms (x 250).
    const wxRect last = Graph()->FindCursorItem(path->GetCursor(1))->GetBox();
    ASSERT_EQ(last, wxRect(50, 40, 200, 20));
    mouse(wxEVT_LEFT_DOWN, 100, 50);
    mouse(wxEVT_LEFT_UP, 100, 50);
    EXPECT_TRUE(showToEndChecked());
    mouse(wxEVT_LEFT_DOWN, 250, 50);
    mouse(wxEVT_MOTION, 200, 50);
    mouse(wxEVT_LEFT_UP, 200, 50);
    EXPECT_FALSE(path->GetShowToEnd());
    EXPECT_FALSE(showToEndChecked());
    m_doc.history.Undo();
    EXPECT_TRUE(showToEndChecked());

    // The caption row: "Edit Captions" first, "Style" and "Text to Audio Object" after the
    // common entries, each group apart.
    mouse(wxEVT_LEFT_DOWN, 25, 30);
    mouse(wxEVT_LEFT_UP, 25, 30);
    std::unique_ptr<wxMenu> menu = m_window->GetView()->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    const wxMenuItemList& items = menu->GetMenuItems();
    std::vector<int> ids;
    for (const wxMenuItem* item : items)
        ids.push_back(item->IsSeparator() ? 0 : item->GetId());
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(ids[0], 16015);
    EXPECT_EQ(menu->FindItem(16015)->GetItemLabelText(), "Edit Captions");
    EXPECT_EQ(ids[1], 0);
    const auto style = std::find(ids.begin(), ids.end(), 16013);
    ASSERT_NE(style, ids.end());
    EXPECT_EQ(*(style - 1), 0) << "a separator before Style";
    EXPECT_EQ(*(style + 1), 19417);
    EXPECT_EQ(menu->FindItem(19417)->GetItemLabelText(), "Text to Audio Object");
    EXPECT_EQ(menu->FindItem(18219), nullptr) << "the cursor entry belongs to the cursor row";
}

// The toolbar's own update of its tools (what its idle time runs), as the user sees them.
TEST_F(TimelineWindow, RangeToolsOfferWhatTheirCommandsWouldTake)
{
    wxAuiToolBar* bar = m_window->GetCaptionPanel()->GetToolBar();
    const auto sound = [this](int ms) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetName("click");
        item->SetDuration(ms);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item));
        return item;
    };

    // A path whose first stop clicks a sound that outlasts the path: the path ends with its
    // last stop, so a range after it has nothing of the path to copy.
    m_slides[0]->SetCursorPath(std::make_unique<CKXCursorPath>());
    CKXCursorPath* path = m_slides[0]->GetCursorPath();
    path->SetShowToEnd(false);
    CKXCursor* first = path->InsertNewCursor(wxPoint(10, 10), -1);
    CKXCursor* last = path->InsertNewCursor(wxPoint(200, 10), -1);
    first->SetStartTime(0);
    first->SetStopTime(0);
    last->SetStartTime(100);
    auto click = std::make_unique<CKXClickPoint>(0);
    click->SetSound(sound(4000));
    first->SetClickPoint(std::move(click));
    const int lastAt = first->GetMoveDuration(last);
    ASSERT_LT(lastAt + 300, 4000);
    Reload();
    m_doc.marks.state = 1;
    m_doc.marks.position = lastAt + 200;
    m_doc.marks.rangeStart = lastAt + 200;
    m_doc.marks.rangeEnd = lastAt + 300;
    bar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    EXPECT_TRUE(bar->GetToolEnabled(kxID_TL_DELETE_RANGE));
    EXPECT_FALSE(bar->GetToolEnabled(kxID_TL_COPY_RANGE));
    EXPECT_FALSE(bar->GetToolEnabled(kxID_TL_CUT_RANGE));

    // Join joins two selected audio objects whether or not each has media of its own.
    m_doc.marks = KXTimelineMarks();
    for (const bool withMedia : {true, false}) {
        std::unique_ptr<CKXControl> audio = KXControlFactory::Get()->CreateControl(kxCONTROL_AUDIO);
        audio->SetDuration(2000);
        if (withMedia)
            audio->SetResource(sound(2000));
        audio->SetSelected(true);
        ASSERT_GE(m_slides[0]->AddTopLevelControl(audio.release(), -1), 0);
    }
    Reload();
    bar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    EXPECT_TRUE(bar->GetToolEnabled(kxID_TL_JOIN_MEDIA));
}

TEST_F(TimelineWindow, RangeAndVolumeToolsRunTheirCommands)
{
    CKXSlide* slide = m_slides[0];
    CKXControl* note = AddNote(slide, 2000, 4000);
    CKXControl* locked = AddNote(slide, 3200, 600);
    locked->SetLocked(true);
    const std::filesystem::path file = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "pcm_s16le"}, file));
    auto* tone = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    tone->SetName("tone");
    tone->SetFormat("wav");
    tone->SetDuration(2000);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(tone, wxString::FromUTF8(file.string()), false));
    std::unique_ptr<CKXControl> audio = KXControlFactory::Get()->CreateControl(kxCONTROL_AUDIO);
    audio->SetDuration(kxDURATION_MEDIA);
    audio->SetResource(tone);
    ASSERT_GE(slide->AddTopLevelControl(audio.release(), -1), 0);
    CKXZoomArea* zoom = AddZoom(slide, 0, 500);
    Reload();
    m_doc.marks.state = 1;
    m_doc.marks.position = 0;
    m_doc.marks.rangeStart = 0;
    m_doc.marks.rangeEnd = 1000;

    // Only a zoom area selected: neither the popup's volume nor Restore touches the sound.
    zoom->SetSelected(true);
    wxCommandEvent open(wxEVT_MENU, kxID_TL_VOLUME);
    m_window->GetEventHandler()->ProcessEvent(open);
    CKXVolumeSlider* popup = m_window->GetCaptionPanel()->GetVolumePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    CKXAudioVolumeChangedEvent chosen(popup->GetId(), 50);
    popup->GetEventHandler()->ProcessEvent(chosen);
    wxCommandEvent restore(wxEVT_MENU, kxID_TL_RESTORE_VOLUME);
    m_window->GetEventHandler()->ProcessEvent(restore);
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    popup->Hide();

    // Nothing selected: the popup's volume changes the sound's first second.
    zoom->SetSelected(false);
    m_window->GetEventHandler()->ProcessEvent(open);
    popup->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_doc.history.GetCurrentCommand()->GetName(), "Adjust Volume");
    popup->Hide();

    // Delete Range from the toolbar leaves the locked note alone.
    m_doc.marks.rangeStart = 3000;
    m_doc.marks.rangeEnd = 4000;
    wxCommandEvent remove(wxEVT_MENU, kxID_TL_DELETE_RANGE);
    m_window->GetEventHandler()->ProcessEvent(remove);
    ASSERT_EQ(m_doc.UndoCount(), 2u);
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 3000);
    EXPECT_EQ(locked->GetStartTime(), 3200);
    EXPECT_EQ(locked->GetDuration(kxDURATION_STORED), 600);
}
