// The pixel scrolled window and the scene view under a real X server (Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include "graphics/scene/sceneview.h"
#include "scenetest_support.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

#include <gtk/gtk.h>

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace scenetest;

namespace {

// A namespace-scope initializer runs before main(), so the environment is registered before the
// tests start. Google Test takes ownership of it and deletes it, so nothing may delete it through
// this pointer.
const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// Runs queued events and the toolkit's loop for twenty rounds with 5 ms pauses, at least 100 ms in
// all. The X server answers map and resize requests asynchronously, so emptying the queue once
// could miss replies still on their way.
void Pump()
{
    for (int i = 0; i < 20; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxMilliSleep(5);
    }
}

// A top-level frame whose only child fills its client area.
template <typename Window>
struct Host
{
    // Builds the window in the order the tests rely on: the child exists before the frame is sized
    // and shown, and the first pump lets the real client size settle before the child is fitted to
    // it. The second pump delivers the size events that follow.
    explicit Host(const wxSize& client)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scene view test", wxPoint(0, 0));
        window = new Window(frame);
        frame->SetClientSize(client);
        frame->Show();
        Pump();
        window->SetSize(frame->GetClientSize());
        Pump();
    }
    // Destroy() on a top-level window only schedules its deletion; the pump lets it happen before
    // the next test opens its own frame. The child goes with the frame, so `window` must not be
    // deleted separately and is dangling after this.
    ~Host()
    {
        frame->Destroy();
        Pump();
    }
    wxFrame* frame;
    Window* window;
};

// Counts the scroll events that reach the window, the way a listener would.
struct ScrollLog
{
    // The handler captures this log's address, so the log must not be copied or moved while such
    // events can still arrive. Skip() passes the event on to the handlers after this one; without
    // it the log would swallow the scrolling it is meant to observe.
    explicit ScrollLog(wxWindow* w)
    {
        w->Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) {
            events.push_back({e.GetOrientation(), e.GetPosition()});
            e.Skip();
        });
    }
    std::vector<std::pair<int, int>> events;
};

// ProcessEvent() runs the handlers before it returns, so a test can check the view on the next
// line without pumping. The position matters for thumb events; line, page and top steps leave it
// at 0.
void Send(wxWindow* w, wxEventType type, int orient, int pos = 0)
{
    wxScrollWinEvent e(type, pos, orient);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// Hands the character event straight to the window, with no X key press behind it, so the window
// needs no keyboard focus.
void SendChar(wxWindow* w, int code, bool ctrl = false)
{
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = code;
    e.m_controlDown = ctrl;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// The RGB of a screen pixel, read from the X server.
unsigned long ScreenPixel(const wxPoint& p)
{
    // Opens a connection of its own and reads the root window, so the result is what the screen
    // shows and not what the view believes it has drawn. The point must lie on the screen, as
    // XGetImage fails with an X error outside it. The mask drops the bits above the 24 colour
    // bits, and 0xDEAD stands for a failed read: it equals neither the red nor the white the paint
    // test expects.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 0xDEADu;
    XImage* img = XGetImage(d, DefaultRootWindow(d), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = img ? XGetPixel(img, 0, 0) & 0xFFFFFFu : 0xDEADu;
    if (img)
        XDestroyImage(img);
    XCloseDisplay(d);
    return pixel;
}

// The result is in pixels, whereas the stock wxScrolled classes report scroll units here.
wxPoint ViewStart(wxScrolledWindowEx* w)
{
    int x = 0, y = 0;
    w->GetViewStart(&x, &y);
    return {x, y};
}

} // namespace

TEST(ScrolledWindowEx, ScrollsInPixels)
{
    Host<wxScrolledWindowEx> host(wxSize(300, 200));
    wxScrolledWindowEx* w = host.window;
    w->SetScrollRate(10, 10);
    w->SetVirtualSize(1000, 800);
    Pump();
    const wxSize client = w->GetClientSize();
    ASSERT_LT(client.y, 800);
    EXPECT_EQ(w->GetScrollLines(wxVERTICAL), 800) << "the range is the virtual height";
    EXPECT_EQ(w->GetScrollPageSize(wxVERTICAL), client.y);

    // 37 is no multiple of the line step of 10, so a view that snapped to whole steps would show
    // 30 or 40. The steps below build on it: 47, back to 37, then a full client height further
    // with no overlap. With a client height of 200 that is 237, and the thumb then stops at 600.
    w->Scroll(0, 37);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 37));
    Send(w, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(ViewStart(w).y, 47) << "a line step from any pixel";
    EXPECT_EQ(w->GetScrollPos(wxVERTICAL), 47);
    Send(w, wxEVT_SCROLLWIN_LINEUP, wxVERTICAL);
    EXPECT_EQ(ViewStart(w).y, 37);
    Send(w, wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL);
    EXPECT_EQ(ViewStart(w).y, 37 + client.y);
    Send(w, wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 5000);
    EXPECT_EQ(ViewStart(w).y, 800 - client.y) << "a thumb beyond the range stops at its end";
    Send(w, wxEVT_SCROLLWIN_TOP, wxVERTICAL);
    EXPECT_EQ(ViewStart(w).y, 0);

    // Changing the rate never moves the view.
    w->Scroll(23, 41);
    // Neither 23 nor 41 divides by the new steps of 7 and 3, so a start kept in steps instead of
    // pixels would shift here.
    w->SetScrollRate(7, 3);
    EXPECT_EQ(ViewStart(w), wxPoint(23, 41));
    w->SetScrollRate(10, 10);

    int xx = 0, yy = 0;
    // Unscrolling adds the view start, 5 + 23 = 28 and 6 + 41 = 47, and scrolling subtracts it
    // again. The device origin below is the negated start, which lets painting code draw in
    // content coordinates.
    w->CalcUnscrolledPosition(5, 6, &xx, &yy);
    EXPECT_EQ(wxPoint(xx, yy), wxPoint(28, 47));
    w->CalcScrolledPosition(28, 47, &xx, &yy);
    EXPECT_EQ(wxPoint(xx, yy), wxPoint(5, 6));
    wxMemoryDC dc;
    w->DoPrepareDC(dc);
    EXPECT_EQ(dc.GetDeviceOrigin(), wxPoint(-23, -41));

    // The stock wxScrolled::Scroll() takes -1 as "leave this direction alone", so calls carried
    // over from it behave differently here.
    w->Scroll(-1, -1);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 0)) << "-1 scrolls to the start";

    // A direction without a line step does not scroll.
    w->SetScrollRate(0, 10);
    w->Scroll(50, 50);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 50));
    // End without Ctrl aims at the horizontal end, where the step is 0, so nothing moves. Had it
    // gone to the vertical end, y would have left 50.
    SendChar(w, WXK_END);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 50));
    w->SetScrollRate(10, 10);

    // A client area larger than the virtual one: nothing to scroll.
    w->Scroll(0, 0);
    w->SetVirtualSize(100, 100);
    // Range and page are both 0 when the content fits, so the scroll and line step that follow
    // have nowhere to go and the view stays at the origin.
    EXPECT_EQ(w->GetScrollLines(wxVERTICAL), 0);
    EXPECT_EQ(w->GetScrollPageSize(wxVERTICAL), 0);
    w->Scroll(30, 30);
    Send(w, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 0));
}

TEST(ScrolledWindowEx, KeyboardScrollingSendsThumbTrackEvents)
{
    Host<wxScrolledWindowEx> host(wxSize(300, 200));
    wxScrolledWindowEx* w = host.window;
    w->SetScrollRate(10, 10);
    w->SetVirtualSize(1000, 800);
    Pump();
    const wxSize client = w->GetClientSize();
    ScrollLog log(w);

    SendChar(w, WXK_HOME);
    EXPECT_TRUE(log.events.empty()) << "Home at the start moves nothing";
    SendChar(w, WXK_DOWN);
    SendChar(w, WXK_RIGHT);
    EXPECT_EQ(ViewStart(w), wxPoint(10, 10));
    SendChar(w, WXK_PAGEDOWN);
    EXPECT_EQ(ViewStart(w).y, 10 + client.y);
    // With Ctrl, End and Home act on both directions and send one event for each, the horizontal
    // one first.
    SendChar(w, WXK_END, true);
    EXPECT_EQ(ViewStart(w), wxPoint(1000 - client.x, 800 - client.y));
    SendChar(w, WXK_HOME, true);
    EXPECT_EQ(ViewStart(w), wxPoint(0, 0));
    // The comparison covers order and number, so a duplicate event, or one sent for a key that
    // moved nothing, fails the test.
    const std::vector<std::pair<int, int>> expected = {
        {wxVERTICAL, 10},
        {wxHORIZONTAL, 10},
        {wxVERTICAL, 10 + client.y},
        {wxHORIZONTAL, 1000 - client.x},
        {wxVERTICAL, 800 - client.y},
        {wxHORIZONTAL, 0},
        {wxVERTICAL, 0},
    };
    EXPECT_EQ(log.events, expected);

    // The wheel scrolls by line steps; smooth deltas add up to whole notches.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // Each event is a third of a notch. Two add up to -80 and must not move the view; the third
    // completes -120, which gives 3 lines of 10 pixels.
    wheel.m_wheelRotation = -40;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    for (int i = 0; i < 2; ++i)
        w->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(ViewStart(w).y, 0);
    w->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(ViewStart(w).y, 30) << "one notch down is three lines";
}

// Scrolling moves child windows with the content, hidden ones too, and a hidden child shown
// later sits where the content put it. The toolkit refuses to shift a hidden child's
// allocation (a Gtk-CRITICAL, which fails the test under the harness).
TEST(ScrolledWindowEx, ChildrenFollowTheContentWhetherShownOrHidden)
{
    Host<wxScrolledWindowEx> host(wxSize(300, 200));
    wxScrolledWindowEx* w = host.window;
    w->SetScrollRate(10, 10);
    w->SetVirtualSize(1000, 800);
    const wxPoint hiddenAt(40, 50), shownAt(100, 60);
    auto* hidden = new wxPanel(w, wxID_ANY, hiddenAt, wxSize(30, 20));
    hidden->Hide();
    auto* shown = new wxPanel(w, wxID_ANY, shownAt, wxSize(30, 20));
    Pump();
    const wxSize client = w->GetClientSize();

    // The steps run in this order and each starts from the view the last one left, so reordering
    // them changes what is covered. The smaller virtual size is set while the view stands at the
    // far end, which forces it back to the 5 by 7 pixels still left to scroll.
    const std::vector<std::pair<const char*, std::function<void()>>> scrolls = {
        {"Scroll", [&] { w->Scroll(0, 37); }},
        {"a new scroll rate", [&] { w->SetScrollRate(7, 3); }},
        {"line down", [&] { Send(w, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL); }},
        {"thumb sideways", [&] { Send(w, wxEVT_SCROLLWIN_THUMBTRACK, wxHORIZONTAL, 25); }},
        {"key End", [&] { SendChar(w, WXK_END, true); }},
        {"a smaller virtual size", [&] { w->SetVirtualSize(client.x + 5, client.y + 7); }},
        {"Home", [&] { w->Scroll(0, 0); }},
    };
    for (const auto& [what, scroll] : scrolls)
    {
        SCOPED_TRACE(what);
        scroll();
        const wxPoint start = ViewStart(w);
        // A child's position is its place in the content minus the view start. With the view at
        // (25, 40) the hidden panel is at (15, 10) and the shown one at (75, 20).
        EXPECT_EQ(hidden->GetPosition(), hiddenAt - start);
        EXPECT_EQ(shown->GetPosition(), shownAt - start);
    }

    // Shown once the view moved, and moved again while shown, it lies where its position says.
    w->SetVirtualSize(1000, 800);
    w->Scroll(12, 33);
    hidden->Show();
    w->Scroll(20, 53);
    EXPECT_EQ(hidden->GetPosition(), hiddenAt - wxPoint(20, 53));
    hidden->Hide();
    w->Scroll(0, 0);
    hidden->Show();
    // Compares GTK's own allocation with the rectangle wxWidgets reports. The position checks
    // above read only the latter, so they could pass while the widget was drawn elsewhere.
    const auto placed = [](wxWindow* child) {
        GtkAllocation a;
        gtk_widget_get_allocation(child->GetHandle(), &a);
        return wxRect(a.x, a.y, a.width, a.height) == child->GetRect();
    };
    // The toolkit places shown children on its next frame.
    kxtest::YieldUntil([&] { return placed(hidden) && placed(shown); }, 5000);
    EXPECT_TRUE(placed(hidden));
    EXPECT_TRUE(placed(shown));
    EXPECT_EQ(hidden->GetPosition(), hiddenAt);
}

namespace {

// Records what the view repaints.
class RecordingView : public CKXSceneViewWindow
{
public:
    explicit RecordingView(wxWindow* parent) : CKXSceneViewWindow(parent) {}
    // A null rectangle means the whole window and is recorded as the full client area, so a
    // needless full repaint shows up in the list instead of being lost.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        refreshes.push_back(rect ? *rect : wxRect(wxPoint(0, 0), GetClientSize()));
        CKXSceneViewWindow::Refresh(erase, rect);
    }
    // Notes the position, then lets the base class finish the release; without that call the drag
    // would never end.
    void OnLeftUp(wxMouseEvent& event) override
    {
        releases.push_back(event.GetPosition());
        CKXSceneViewWindow::OnLeftUp(event);
    }
    std::vector<wxRect> refreshes;
    std::vector<wxPoint> releases;
};

// `left` is the button state during the event, so it is true for a press or a drag and false for a
// release.
void MouseTo(wxWindow* w, wxEventType type, wxPoint p, bool left, bool ctrl = false)
{
    wxMouseEvent e(type);
    e.SetPosition(p);
    e.m_leftDown = left;
    e.m_controlDown = ctrl;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// With a delta of 120, a rotation of 120 is one notch and 30 a quarter of one.
void Wheel(wxWindow* w, int rotation, bool ctrl, bool shift = false)
{
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    e.m_wheelRotation = rotation;
    e.m_wheelDelta = 120;
    e.m_linesPerAction = 3;
    e.m_controlDown = ctrl;
    e.m_shiftDown = shift;
    e.SetPosition(wxPoint(100, 100));
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

double Zoom(const CKXSceneViewWindow* v)
{
    double x = 0, y = 0;
    v->GetScale(&x, &y);
    return x;
}

} // namespace

TEST(SceneView, OriginAndConversionsAtZoom)
{
    Host<CKXSceneViewWindow> host(wxSize(1200, 900));
    CKXSceneViewWindow* v = host.window;
    // The numbers below are worked out from exactly this client size, so another size ends the
    // test here.
    ASSERT_EQ(v->GetClientSize(), wxSize(1200, 900));
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(400, 300);
    v->SetSceneGraph(g);
    v->SetZoom(2.0);
    Pump();
    // The scene takes 800 x 600 at zoom 2 and the margins add 60 each way. That is smaller than
    // the window, so the scene is centred: (1200 - 800) / 2 = 200 and (900 - 600) / 2 = 150.
    EXPECT_EQ(v->GetVirtualSize(), wxSize(1200, 900)) << "860 x 660 reports the client size";
    int ox = 0, oy = 0;
    v->GetSceneOrigin(&ox, &oy);
    EXPECT_EQ(wxPoint(ox, oy), wxPoint(200, 150));
    EXPECT_EQ(v->ViewToScene(wxPoint(200, 150)), wxPoint(0, 0));
    // (205 - 200) / 2 = 2.5 becomes 3, and (151 - 150) / 2 = 0.5 becomes 1.
    EXPECT_EQ(v->ViewToScene(wxPoint(205, 151)), wxPoint(3, 1)) << "halves round away from 0";
    EXPECT_EQ(v->SceneToView(wxPoint(10, 20)), wxPoint(220, 190));
    EXPECT_EQ(v->SceneToViewRect(wxRect(10, 20, 5, 6)), wxRect(220, 190, 10, 12));
    EXPECT_EQ(v->ViewToSceneRect(wxRect(220, 190, 10, 12)), wxRect(10, 20, 5, 6));

    // Top-left alignment with the timeline's margins.
    v->SetMargins(5, 2, 102, 2);
    v->SetHorizontalAlignment(1);
    v->SetVerticalAlignment(4);
    v->GetSceneOrigin(&ox, &oy);
    EXPECT_EQ(wxPoint(ox, oy), wxPoint(5, 2));
    v->SetHorizontalAlignment(3);
    v->GetSceneOrigin(&ox, &oy);
    // Right alignment puts the 102 margin after the scene: it starts at 298, ends at 1098 and
    // leaves 102 pixels to the window's edge.
    EXPECT_EQ(ox, 1200 - (800 + 107) + 5);
}

TEST(SceneView, ScrollingToAScenePointMovesJustEnoughAlongTheChosenDirections)
{
    Host<CKXSceneViewWindow> host(wxSize(300, 200));
    CKXSceneViewWindow* v = host.window;
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(1000, 800);
    v->SetSceneGraph(g);
    v->SetZoom(1.0);
    Pump();
    const wxSize client = v->GetClientSize();
    const wxPoint far(500, 400);

    v->ScrollToScenePoint(far, true, false);
    EXPECT_EQ(v->SceneToView(far).x, client.x - 1) << "comes in to the last pixel, no further";
    EXPECT_EQ(ViewStart(v).y, 0) << "the direction not chosen stays";
    v->ScrollToScenePoint(far, false, true);
    EXPECT_EQ(v->SceneToView(far), wxPoint(client.x - 1, client.y - 1));

    const wxPoint start = ViewStart(v);
    v->ScrollToScenePoint(far - wxPoint(100, 100), true, true);
    EXPECT_EQ(ViewStart(v), start) << "a point inside moves nothing";

    const wxPoint near(100, 100);
    // Makes sure the point really lies before the view's left edge, since otherwise the scroll
    // below would have nothing to prove.
    ASSERT_LT(v->SceneToView(near).x, 0);
    v->ScrollToScenePoint(near, true, true);
    EXPECT_EQ(v->SceneToView(near), wxPoint(0, 0)) << "one before the start comes to the edge";
}

TEST(SceneView, CtrlWheelZoomsAndLinesFollowTheZoom)
{
    Host<CKXSceneViewWindow> host(wxSize(600, 400));
    CKXSceneViewWindow* v = host.window;
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(2000, 2000);
    v->SetSceneGraph(g);
    v->SetZoom(1.0);
    Pump();

    Wheel(v, 120, true);
    EXPECT_NEAR(Zoom(v), 1.1, 1e-9);
    Wheel(v, -120, true);
    EXPECT_NEAR(Zoom(v), 1.0, 1e-9);
    // Smooth scrolling: small deltas add up to one notch.
    for (int i = 0; i < 3; ++i)
        Wheel(v, 30, true);
    // Three deltas of 30 make 90, short of the 120 a notch needs; the fourth completes it.
    EXPECT_NEAR(Zoom(v), 1.0, 1e-9);
    Wheel(v, 30, true);
    EXPECT_NEAR(Zoom(v), 1.1, 1e-9);

    v->SetZoom(4.0);
    Wheel(v, 120, true);
    // 4.0 and 0.1 are the ends of the zoom range, and a notch beyond either leaves the zoom
    // exactly there.
    EXPECT_DOUBLE_EQ(Zoom(v), 4.0);
    v->SetZoom(0.1);
    Wheel(v, -120, true);
    EXPECT_DOUBLE_EQ(Zoom(v), 0.1);

    v->SetZoom(1.5);
    int sx = 0, sy = 0;
    v->GetScrollPixelsPerUnit(&sx, &sy);
    // The line step is 10 pixels at zoom 1 and grows with the zoom, so a line covers the same
    // stretch of the scene: 10 * 1.5 = 15.
    EXPECT_EQ(wxPoint(sx, sy), wxPoint(15, 15));
    EXPECT_EQ(ViewStart(v), wxPoint(0, 0)) << "no anchor scrolls to the start";
    v->Scroll(0, 100);
    Send(v, wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    EXPECT_EQ(ViewStart(v).y, 115);
    Wheel(v, -120, false);
    EXPECT_EQ(ViewStart(v).y, 115 + 3 * 15) << "the plain wheel scrolls three lines";
    Wheel(v, 120, false, true);
    EXPECT_EQ(ViewStart(v), wxPoint(15, 160)) << "Shift scrolls sideways by a line";

    // The anchor keeps the zoomed content under the mouse in place.
    v->SetZoom(3.0, wxPoint(100, 100));
    // Going from 1.5 to 3 doubles the content. The point under the mouse was (115, 260), becomes
    // (230, 520), and less the mouse position gives a view start of (130, 420).
    EXPECT_EQ(ViewStart(v), wxPoint((100 + 15) * 2 - 100, (100 + 160) * 2 - 100));
}

TEST(SceneView, MouseDragsInSceneUnitsAndRepaintsTheDirtyArea)
{
    Host<RecordingView> host(wxSize(800, 600));
    RecordingView* v = host.window;
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(300, 200);
    auto* box = new Box(g, wxRect(10, 10, 40, 40));
    g->InsertItem(box);
    v->SetSceneGraph(g);
    v->SetZoom(2.0);
    Pump();

    const wxPoint p = v->SceneToView(wxPoint(20, 20));
    MouseTo(v, wxEVT_LEFT_DOWN, p, true);
    EXPECT_TRUE(v->HasCapture());
    EXPECT_TRUE(box->IsSelected());
    // The press may repaint for the new selection; clearing the list leaves just what the drag
    // repaints.
    v->refreshes.clear();
    MouseTo(v, wxEVT_MOTION, p + wxPoint(20, 0), true);
    EXPECT_EQ(box->m_box, wxRect(20, 10, 40, 40)) << "20 window pixels are 10 scene units";
    // The box covers (10, 10, 40, 40) before and (20, 10, 40, 40) after. Their union grown by 4 is
    // (6, 6, 58, 48), and both areas must come in one repaint, or the old outline could stay
    // behind.
    ASSERT_EQ(v->refreshes.size(), 1u);
    // Old and new areas with the frame band (3 + 1 units at zoom 2), plus 10 units.
    EXPECT_EQ(v->refreshes[0], v->SceneToViewRect(wxRect(6, 6, 58, 48).Inflate(10)));
    // The view empties the scene's dirty area once it has passed it on; otherwise the next move
    // would repaint this one again.
    EXPECT_TRUE(g->GetDirtyRect().IsEmpty());
    MouseTo(v, wxEVT_LEFT_UP, p + wxPoint(20, 0), false);
    EXPECT_FALSE(v->HasCapture());
    EXPECT_EQ(box->endDrags, 1);

    // A lost capture ends the drag like a release where the pointer is, and that release
    // comes through the window's own handler, so a view that handles releases sees it.
    MouseTo(v, wxEVT_LEFT_DOWN, v->SceneToView(wxPoint(30, 20)), true);
    ASSERT_TRUE(g->IsButtonPressed());
    const wxPoint pointer = v->SceneToView(wxPoint(45, 25));
    // A capture-lost event carries no position, so the view has to ask where the pointer is. The
    // real pointer is therefore moved to a known place first.
    v->WarpPointer(pointer.x, pointer.y);
    v->releases.clear();
    wxMouseCaptureLostEvent lost(v->GetId());
    lost.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(g->IsButtonPressed());
    EXPECT_EQ(box->endDrags, 2);
    EXPECT_EQ(v->releases, std::vector<wxPoint>{pointer});
    // The event was made up and took no capture away, so the window may still hold it and must let
    // go before the host destroys it.
    if (v->HasCapture())
        v->ReleaseMouse();

    // Arrow keys nudge the selection; other keys go on to keyboard scrolling.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_RIGHT;
    down.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(down);
    EXPECT_FALSE(down.GetSkipped());
    // The drag left x at 20 and the nudge adds one scene unit. The release at (45, 25) moved
    // nothing, as it came without a motion event. Letting the key go below ends the nudge as a
    // drag ends, hence the third count.
    EXPECT_EQ(box->m_box.x, 21);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_RIGHT;
    up.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(box->endDrags, 3);
}

TEST(SceneView, PaintsTheSceneThroughTheBackBuffer)
{
    Host<CKXSceneViewWindow> host(wxSize(400, 300));
    CKXSceneViewWindow* v = host.window;
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(100, 100);
    g->InsertItem(new Box(g, wxRect(0, 0, 100, 100), 0, 0xFFFF0000u));
    v->SetSceneGraph(g);
    v->SetZoom(1.0);
    v->Refresh(false);
    v->Update();
    Pump();

    // Read the screen where the scene lies: the box is red, the margin white.
    const wxPoint origin = v->ClientToScreen(v->SceneToView(wxPoint(0, 0)));
    // The X server shows the window once the toolkit's frame clock has drawn it.
    kxtest::YieldUntil([&] { return ScreenPixel(origin + wxPoint(5, 5)) == 0xFF0000u; }, 2000);
    // The wait above only gives the screen time; its result is not used, so this check is the one
    // that reports the colour found. (99, 99) is the scene's last pixel at zoom 1, and the other
    // two points lie 5 pixels before its start and beyond its right edge.
    EXPECT_EQ(ScreenPixel(origin + wxPoint(5, 5)), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(origin + wxPoint(99, 99)), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(origin - wxPoint(5, 5)), 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(origin + wxPoint(105, 50)), 0xFFFFFFu);
}

TEST(SceneView, RealCtrlWheelFromTheXServerZooms)
{
    Host<CKXSceneViewWindow> host(wxSize(600, 400));
    CKXSceneViewWindow* v = host.window;
    auto* g = new CKXSceneGraph(v);
    g->SetSceneSize(2000, 2000);
    v->SetSceneGraph(g);
    v->SetZoom(1.0);
    Pump();
    // X sends button events to the window under the pointer, so the pointer must be over the view
    // before the wheel turns.
    const wxPoint centre = v->ClientToScreen(wxPoint(300, 200));
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(centre.x), std::to_string(centre.y)}));
    // X reports the wheel as buttons, 4 for up and 5 for down. Pressing and releasing Ctrl in the
    // same call keeps it from staying held for the plain wheel below.
    ASSERT_TRUE(kxtest::RunXdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"}));
    // 1.05 lies halfway between no step and one step, so the wait ends at the first zoom and the
    // next line checks its exact size.
    EXPECT_TRUE(kxtest::YieldUntil([&] { return Zoom(v) > 1.05; }));
    EXPECT_NEAR(Zoom(v), 1.1, 1e-9) << "one notch up is one zoom step";

    // Without Ctrl the wheel scrolls by line steps (three per notch).
    v->SetZoom(1.0);
    Pump();
    ASSERT_TRUE(kxtest::RunXdotool({"click", "5"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ViewStart(v).y > 0; }));
    // Three lines of 10 pixels, the line step at zoom 1.
    EXPECT_EQ(ViewStart(v).y, 30);
}
