/*
 * Implements the window that shows the timeline graph: it scrolls and zooms it, passes keys and
 * clicks on, and builds the context menu. The constructor creates and sets up the graph before
 * handing it to the base class, and later methods fetch it from there and do nothing when it is
 * gone. Mouse buttons first go through PrepareSelection, so that the handlers after it work on an
 * adjusted document selection. Zooming and slide changes update the virtual size before they
 * scroll, because the scroll range depends on it. Headers and ruler are repainted in the wake of
 * the canvas.
 */
#include "timeline/kxtimelinewindow.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/menu.h>

#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "timeline/kxtimelineitem.h"

// One shared set of callbacks, created on the first call and returned by reference, so what is
// assigned to it is seen by later callers. A hook may be empty; the code here tests each one
// before calling it.
KXTimeLineHooks& kxGetTimeLineHooks()
{
    static KXTimeLineHooks hooks;
    return hooks;
}

namespace {

constexpr int kTimelineViewScrollStep = 10;
// The player commands whose pictures the preview entries show.
constexpr int kxID_PLAYER_PLAY = 17109;
constexpr int kxID_PLAYER_PAUSE = 17110;
constexpr int kxID_PLAYER_STOP = 17111;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
long RoundHalfAwayTimeline(double v)
{
    return std::lround(v);
}

} // namespace

CKXTimeLineView::CKXTimeLineView(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name)
    : CKXSceneViewWindow(parent, id, pos, size, style | wxWANTS_CHARS, name)
{
    auto* graph = new CKXTimeLineSceneGraph(this);
    SetMargins(5, 2, 102, 2);
    // The ruler and the row headers count time from the window's left edge: a short slide
    // stays there rather than in the middle of the spare width.
    SetHorizontalAlignment(kAlignLeft);
    SetVerticalAlignment(kAlignTop);
    // Snapping is restored from the configuration, on by default; the destructor writes it back
    // under the same key.
    if (KXConfig* config = KXConfig::Get(); config && config->GetConfigTable())
        graph->SetSnapEnabled(config->GetConfigTable()->GetBool(wxS("ui.timeline.snap"), true));
    SetSceneGraph(graph);
    // Null when the parent is some other kind of window; the users of m_window check for that.
    m_window = dynamic_cast<CKXTimeLineWindow*>(parent);
    // Arrows, Home, End and the brackets would otherwise move the focus or scroll on GTK
    // before the view sees them.
    Bind(wxEVT_CHAR_HOOK, &CKXTimeLineView::OnCharHook, this);
}

CKXTimeLineView::~CKXTimeLineView()
{
    Unbind(wxEVT_CHAR_HOOK, &CKXTimeLineView::OnCharHook, this);
    if (CKXTimeLineSceneGraph* graph = GetTimeLineGraph())
        if (KXConfig* config = KXConfig::Get(); config && config->GetConfigTable())
            config->GetConfigTable()->SetBool(wxS("ui.timeline.snap"), graph->IsSnapEnabled());
}

CKXTimeLineSceneGraph* CKXTimeLineView::GetTimeLineGraph() const
{
    // The unchecked cast relies on the scene graph being the one the constructor installed.
    return static_cast<CKXTimeLineSceneGraph*>(GetSceneGraph());
}

void CKXTimeLineView::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case '[':
    case ']':
        // Handled here: no key-down follows a char hook that is not skipped.
        OnKeyDown(event);
        event.Skip(false);
        return;
    default:
        // Skipping lets the ordinary key-down and character events follow for keys not listed
        // above.
        event.Skip();
    }
}

int CKXTimeLineView::GetScrollX() const
{
    // Scroll positions of this window are pixels.
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    return x;
}

void CKXTimeLineView::ScrollToX(int x)
{
    int vx = 0, vy = 0;
    GetViewStart(&vx, &vy);
    Scroll(std::max(0, x), vy);
}

// Scrolls by the smallest amount that shows the point, on the requested axes only. In a client
// area 300 wide, a point at x = 320 scrolls by 21 and ends on the last visible column, 299.
void CKXTimeLineView::ScrollIntoView(const wxPoint& scene, bool horizontal, bool vertical)
{
    const wxPoint at = SceneToView(scene);
    const wxSize client = GetClientSize();
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    if (horizontal) {
        if (at.x < 0)
            x += at.x;
        else if (at.x >= client.x)
            x += at.x - client.x + 1;
    }
    if (vertical) {
        if (at.y < 0)
            y += at.y;
        else if (at.y >= client.y)
            y += at.y - client.y + 1;
    }
    Scroll(std::max(0, x), std::max(0, y));
}

void CKXTimeLineView::SetSlide(CKXSlide* slide)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    // The early return stands before Freeze, so each Freeze is matched by the Thaw at the end.
    Freeze();
    graph->SetSlide(slide);
    UpdateVirtualSize();
    if (!slide)
        SetVirtualSize(-1, -1);
    else if (!graph->IsSingleSlideMode()) {
        if (CKXSceneTimeLineItem* item = graph->FindSlideItem(slide)) {
            const wxRect box = item->GetBox();
            // The right edge is shown first and the left edge second, so for a slide wider than
            // the window the left edge, its beginning, is what stays visible.
            ScrollIntoView(wxPoint(box.GetRight(), box.y), true, false);
            ScrollIntoView(wxPoint(box.x, box.y), true, false);
        }
    }
    Refresh(false);
    Thaw();
}

// Brings the document's selection in line with a click in the timeline. With fewer than two slides
// selected, the controls are deselected; with more, the selection is reduced to the current slide.
// Does nothing without a project.
void CKXTimeLineView::PrepareSelection()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = document ? document->GetProject() : nullptr;
    if (!project)
        return;
    if (project->GetSelectedSlideCount() < 2) {
        graph->DeselectAllControls();
        return;
    }
    if (CKXSlide* current = project->GetCurrentSlide()) {
        // The slide list's multiple selection gives way to the slide the timeline shows,
        // without an undo entry.
        KXCommand command(document, true, wxString(), nullptr);
        command.AddSelectSlideAction(current);
        command.Do();
    }
}

// The preparation has to come before the base handler, since that one makes the new selection
// which the preparation would otherwise clear.
void CKXTimeLineView::OnLeftDown(wxMouseEvent& event)
{
    PrepareSelection();
    CKXSceneViewWindow::OnLeftDown(event);
}

void CKXTimeLineView::OnRightDown(wxMouseEvent& event)
{
    PrepareSelection();
    CKXSceneViewWindow::OnRightDown(event);
}

void CKXTimeLineView::OnMiddleDown(wxMouseEvent& event)
{
    PrepareSelection();
    event.Skip();
}

// The menu comes last because its entries are chosen from the selection as it stands after the
// base handler.
void CKXTimeLineView::OnRightUp(wxMouseEvent& event)
{
    PrepareSelection();
    CKXSceneViewWindow::OnRightUp(event);
    ShowContextMenu(event.GetPosition());
}

// Zooms around the anchor so that the time under it stays in place. Returns false when there is no
// graph, no notch, or the scale already stands at the limit of 1000 or 1 pixels per second in that
// direction.
bool CKXTimeLineView::ZoomByNotches(int notches, wxPoint anchor)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph || notches == 0)
        return false;
    const double old = graph->GetPixelsPerSecond();
    double scale = 0;
    if (notches > 0) {
        if (std::abs(old - 1000) < 1e-4)
            return false;
        // The notches multiply the factor and do not compound: from 100 pixels per second, two
        // notches give 300, not 225, and minus two give about 33.3.
        scale = notches * 1.5 * old;
    }
    else {
        if (std::abs(old - 1) < 1e-4)
            return false;
        scale = old / (-notches * 1.5);
    }
    const wxSize client = GetClientSize();
    // An anchor outside the client area is replaced by the middle of the window's width.
    if (!wxRect(client).Contains(anchor))
        anchor.x = client.x / 2;
    const wxPoint scene = ViewToScene(anchor);
    const long ms = RoundHalfAwayTimeline(scene.x / old * 1000.0);
    // The time one pixel covered at the old scale. Half of it is added below to aim at the middle
    // of the anchor pixel. For scene x = 500 going from 100 to 150 pixels per second, ms is 5000
    // and h is 10, so x becomes 5005 / 1000 * 150 = 750.75, rounded to 751.
    const long h = RoundHalfAwayTimeline(1 / old * 1000.0);
    graph->SetPixelsPerSecond(scale);
    UpdateVirtualSize();
    // Read back from the graph, so the scroll position matches the scale really in use and not the
    // one asked for.
    const double now = graph->GetPixelsPerSecond();
    const long x = RoundHalfAwayTimeline(double(ms + h / 2) / 1000.0 * now);
    // The scene origin sits at the left margin in the unscrolled area.
    int ox = 0, oy = 0;
    GetSceneOrigin(&ox, &oy);
    ScrollToX(int(x) + ox - anchor.x);
    Refresh(false);
    graph->ResetDirtyRect();
    return true;
}

// Ctrl zooms at the pointer and takes precedence over Shift, which scrolls sideways; a plain wheel
// is skipped on to the default scrolling. A zero wheel delta is caught before the divisions.
void CKXTimeLineView::OnMouseWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (event.ControlDown()) {
        if (delta != 0)
            ZoomByNotches(event.GetWheelRotation() / delta, event.GetPosition());
        return;
    }
    if (event.ShiftDown()) {
        // A wheel turned away from the user gives a positive rotation and moves on in time.
        if (delta != 0)
            ScrollToX(GetScrollX() + event.GetWheelRotation() / delta * kTimelineViewScrollStep);
        return;
    }
    event.Skip();
}

void CKXTimeLineView::OnDraw(wxDC& dc)
{
    m_painted = true;
    CKXSceneViewWindow::OnDraw(dc);
    // The headers and the ruler follow the canvas from their own paint handlers: a client
    // DC inside this paint would draw outside GTK's paint cycle and be lost.
    if (m_window) {
        if (wxWindow* headers = m_window->GetHeaders())
            headers->Refresh(false);
        if (wxWindow* ruler = m_window->GetRuler())
            ruler->Refresh(false);
    }
}

wxRect CKXTimeLineView::GetVisibleSceneRect() const
{
    const wxSize client = GetClientSize();
    const wxPoint a = ViewToScene(wxPoint(0, 0));
    return wxRect(a.x, a.y, client.x, client.y);
}

void CKXTimeLineView::RefreshHeaders()
{
    if (m_window && m_window->GetHeaders())
        static_cast<wxWindow*>(m_window->GetHeaders())->Refresh(false);
}

void CKXTimeLineView::PostCommand(int id, int value)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetInt(value);
    command.SetEventObject(this);
    // The queue takes ownership of the heap copy, so the local event may go out of scope. The
    // command runs from the event loop later, not inside the handler that posted it.
    wxQueueEvent(GetEventHandler(), command.Clone());
}

void CKXTimeLineView::ScrollToTime(int ms, bool following)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    const int x = SceneToView(wxPoint(graph->MsToX(ms), 0)).x;
    const int width = GetClientSize().x;
    // Following playback turns pages: once the time is off screen or within 40 pixels of the right
    // edge, it is moved to the left edge. In a window 400 wide, x = 365 scrolls by 365 and the
    // line then has most of the width ahead of it.
    if (following) {
        if (x < 0 || x >= width - 40)
            ScrollToX(GetScrollX() + x);
        return;
    }
    // Otherwise the view moves just enough to keep a 10 pixel margin: at width 400, x = 450
    // scrolls by 60 and lands on 390, while x = -20 scrolls back by 30 and lands on 10.
    if (x <= 10)
        ScrollToX(GetScrollX() - (10 - x));
    else if (x >= width - 10)
        ScrollToX(GetScrollX() + x - width + 10);
}

// Builds the menu for the present selection and hands it to the caller, or null when there is no
// document or slide.
std::unique_ptr<wxMenu> CKXTimeLineView::BuildContextMenu()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXSlide* slide = graph ? graph->GetCurrentSlide() : nullptr;
    if (!document || !slide)
        return nullptr;
    KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    // The entries follow what the commands will act on: the document's selection, gathered
    // as they gather it, not the bars (the tracks and composite objects select apart from
    // them).
    KXControlList toDelete, toCopy, toOrder, topLevel;
    std::vector<CKXSlide*> slides;
    if (CKXProject* project = slide->GetProject())
        if (CKXSlide* shared = project->GetProjectSlide(); shared && shared != slide)
            slides.push_back(shared);
    slides.push_back(slide);
    for (CKXSlide* s : slides) {
        s->CollectSelectedControls(toDelete, 2);
        s->CollectSelectedControls(toCopy, 3);
        s->CollectSelectedControls(toOrder, 1);
        const KXControlList marked = s->GetSelectedTopLevelControls();
        topLevel.insert(topLevel.end(), marked.begin(), marked.end());
    }
    KXCursorList cursors;
    if (CKXCursorPath* path = slide->GetCursorPath())
        path->GetSelectedCursors(cursors);
    const bool caption = slide->GetClosedCaption() && slide->GetClosedCaption()->IsSelected();
    std::vector<CKXZoomArea*> zooms;
    slide->GetFlaggedZoomAreas(zooms);
    // Selected cursors, captions or zoom areas are enough by themselves to offer Cut, Copy and
    // Delete, even with no control selected.
    const bool tracks = !cursors.empty() || caption || !zooms.empty();
    const bool canCut = !toDelete.empty() || tracks;
    const bool canCopy = !toCopy.empty() || tracks;

    auto menu = std::make_unique<wxMenu>();
    // The preview entries show the player's pictures (play, pause, stop), whose commands they
    // stand for.
    const auto withIcons = [&](int id, const wxString& label, int iconId = 0) {
        auto* item = new wxMenuItem(menu.get(), id, label);
        if (hooks.commandBitmap) {
            const wxBitmap normal = hooks.commandBitmap(iconId ? iconId : id, 1, 2);
            if (normal.IsOk())
                item->SetBitmap(normal);
        }
        menu->Append(item);
    };
    if (canCut)
        withIcons(16009, _("Cut"));
    if (canCopy)
        withIcons(16008, _("Copy"));
    if (hooks.canPaste && hooks.canPaste())
        withIcons(16010, _("Paste"));
    if (canCut)
        withIcons(16011, _("Delete"));
    menu->Append(16016, _("Select All"));
    // The hook is asked for a submenu only when there is something to order, and may return null.
    // Once appended, the submenu belongs to the menu.
    if (!toOrder.empty() && hooks.displayOrderMenu)
        if (wxMenu* order = hooks.displayOrderMenu()) {
            menu->AppendSeparator();
            menu->AppendSubMenu(order, _("Display Order"));
        }
    if (!topLevel.empty()) {
        menu->AppendSeparator();
        menu->Append(16019, _("Merge Into Background"));
    }
    // An active item adds its own entries; the slide menus appear only when there is none.
    if (CKXSceneItem* active = graph->GetActiveItem())
        active->BuildContextMenu(menu.get());
    else if (hooks.appendSlideMenus) {
        menu->AppendSeparator();
        hooks.appendSlideMenus(menu.get());
    }
    menu->AppendSeparator();
    const KXTimelineMarks marks = document->GetTimelineMarks();
    // State 2 is a preview in progress, and only then is Stop offered. Play and Pause share one
    // command id, so just the label and picture tell which of them it will do.
    if (marks.state == 2) {
        if (marks.paused)
            withIcons(kxID_TL_PREVIEW, _("Play Preview"), kxID_PLAYER_PLAY);
        else
            withIcons(kxID_TL_PREVIEW, _("Pause Preview"), kxID_PLAYER_PAUSE);
        withIcons(kxID_TL_STOP, _("Stop Preview"), kxID_PLAYER_STOP);
    }
    else
        withIcons(kxID_TL_PREVIEW, _("Play Preview"), kxID_PLAYER_PLAY);
    return menu;
}

void CKXTimeLineView::ShowContextMenu(const wxPoint& at)
{
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    if (!menu)
        return;
    if (KXTimeLineHooks& hooks = kxGetTimeLineHooks(); hooks.showShortcuts) {
        wxMenuBar bar;
        bar.Append(menu.get(), _("Timeline"));
        hooks.showShortcuts(&bar);
        // A menu bar deletes the menus it holds. The menu must be taken out before the bar is
        // destroyed, or it would be freed here and again by the unique_ptr.
        bar.Remove(0);
    }
    // PopupMenu returns after the menu has closed, so the menu outlives its use and is freed on
    // leaving.
    PopupMenu(menu.get(), at);
}
