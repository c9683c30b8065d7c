// The model behind the timeline canvas: one item per row element of the shown slide (the
// slide, the objects of the project slide and of the slide, cursor segments, zoom-and-pan
// areas and the closed captions), the time scale and its conversions, the rows, the undo
// records items hand in during a gesture (committed as one command), the document's change
// hints, and what belongs to no item: row lines, the slide's end, the range band, the play
// head and the time labels of a drag.
//
// x = 0 is time 0 of the shown slide (of the first slide when all slides are shown); rows are
// 20 pixels high. The graph reaches its window only through CKXSceneView and
// KXTimeLineViewHost, so it runs without a display.
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "commands/kxdocobserver.h"
#include "graphics/scene/scenegraph.h"

class CKXClosedCaption;
class CKXControl;
class CKXCursor;
class CKXCursorPath;
class CKXProject;
class CKXSceneTimeLineItem;
class CKXSlide;
class CKXZoomArea;
class KXCommandAction;

// Command ids the timeline posts.
enum
{
    kxID_TIMELINE_PROPERTIES = 16015,
    kxID_TIMELINE_GOTO_SLIDE = 19358,
};

// One row of the row headers, in the graph's row order.
struct KXTimeLineRow
{
    enum Kind { SLIDE, CAPTION, ZOOM, CURSOR, OBJECT };
    Kind kind = SLIDE;
    // The object of an OBJECT row.
    CKXControl* control = nullptr;
    // Before the first row of the project slide's objects.
    bool projectSlide = false;
};

// What the graph needs of the timeline canvas besides CKXSceneView.
class KXTimeLineViewHost
{
public:
    virtual ~KXTimeLineViewHost() = default;
    // Rebuilds the graph for the slide (CKXTimeLineSceneGraph::SetSlide) and updates the
    // scrolled area.
    virtual void ShowSlide(CKXSlide* slide) = 0;
    // The client area in scene coordinates.
    virtual wxRect GetVisibleSceneRect() const = 0;
    virtual void RefreshSceneRect(const wxRect& rect) = 0;
    // Set by every paint of the view; the graph clears it before it asks for a repaint.
    virtual bool IsPainted() const = 0;
    virtual void SetPainted(bool painted) = 0;
    virtual void RefreshHeaders() = 0;
    // Queues a menu command with an integer to the view's or document's handler.
    virtual void PostCommand(int id, int value) = 0;
    // Keeps the axis time ms (scene x of it) in the window: near an edge (following: past
    // the right part) the view scrolls.
    virtual void ScrollToTime(int /*ms*/, bool /*following*/) {}
};

class CKXTimeLineSceneGraph : public CKXSceneGraph, public KXDocObserver
{
public:
    // A view that also implements KXTimeLineViewHost is used as the host.
    explicit CKXTimeLineSceneGraph(CKXSceneView* view);
    ~CKXTimeLineSceneGraph() override;

    // ---- scene graph
    void OnMouseMove(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    // The notices the graph makes from the document's play state: 0 and 4-7 repaint and
    // update the toolbar, 2 keeps the play head in view, 8 follows the playback.
    void OnCommand(wxCommandEvent& event) override;
    void DrawBackground(CKXGraphicsContext* gc) override;
    void DrawSnapGuides(CKXGraphicsContext* gc) override;
    wxRect GetExtent() override;
    // 8 pixels in milliseconds.
    int GetSnapDistance() const override;
    // x in milliseconds, y in pixels.
    void GetDragOffset(int* dx, int* dy) const override;
    int LogicalToSceneX(int ms) const override { return MsToX(ms); }
    void CollectFixedSnapGuides() override;

    // ---- document observer
    void SetDocument(KXCommandDocument* document) override;
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    KXCommandDocument* GetDocument() const { return m_document; }
    CKXProject* GetProject() const;

    // ---- content
    // Rebuilds every item for the slide (null: none).
    void SetSlide(CKXSlide* slide);
    CKXSlide* GetCurrentSlide() const { return m_slide; }
    CKXSceneTimeLineItem* GetSlideItem() const { return m_slideItem; }
    CKXSceneTimeLineItem* GetClosedCaptionItem() const { return m_captionItem; }
    bool IsSingleSlideMode() const { return m_singleSlide; }
    // Takes effect at the next SetSlide.
    void SetSingleSlideMode(bool single) { m_singleSlide = single; }
    // Where the shown slide starts on the axis: 0, or its start in the project when all
    // slides are shown.
    int GetSlideOffset() const;
    void AssignRows();
    // The rows the headers show: the same rule as AssignRows, so a header acts on its own row.
    std::vector<KXTimeLineRow> GetHeaderRows() const;
    // A header click on row r: selects that row's items as a click on them would.
    void SelectRow(int row, const wxMouseEvent& event);
    // Called when the play state changes (hint 11); the window shows it on its toolbar.
    void SetPlayStateListener(std::function<void(int)> listener) { m_playStateListener = std::move(listener); }
    // The level meter of the timeline's toolbar, handed to the document's narration recorder
    // with every general refresh, and taken back when the document goes.
    void SetNarrationMeter(CKXAudioInputMeter* meter) { m_narrationMeter = meter; }

    // Made and registered, not inserted.
    CKXSceneTimeLineItem* CreateControlItem(CKXControl* control);
    CKXSceneTimeLineItem* CreateZoomAreaItem(CKXZoomArea* area);
    void CreateCursorItems(CKXCursorPath* path, bool refresh);
    void RemoveCursorItems();
    // Nothing for a track without captions.
    void CreateClosedCaptionItem(CKXClosedCaption* captions);
    void RemoveClosedCaptionItem();

    CKXSceneTimeLineItem* FindControlItem(const CKXControl* control) const;
    CKXSceneTimeLineItem* FindCursorItem(const CKXCursor* stop) const;
    CKXSceneTimeLineItem* FindSlideItem(const CKXSlide* slide) const;
    CKXSceneTimeLineItem* FindZoomAreaItem(const CKXZoomArea* area) const;
    CKXSceneTimeLineItem* FindLastSelectedRowItem() const;
    size_t GetSlideItemCount() const;

    // ---- time scale
    int MsToX(int ms) const;
    int XToMs(int x) const;
    double GetPixelsPerSecond() const { return m_pixelsPerSecond; }
    // Clamped to 0.1 .. 1000; kept in the project's settings when it differs from them.
    void SetPixelsPerSecond(double pps);

    // ---- gesture
    // Commits first when the pending actions are of the other kind.
    void AddPendingAction(std::unique_ptr<KXCommandAction> action, bool undoable);
    void CommitPendingActions();
    void ClearPendingActions();
    size_t GetPendingCount() const { return m_pending.size(); }

    void SetTimingChanged() { m_timingChanged = true; }
    // The deferred updates of a command's end; closing shows no slide.
    void ApplyDeferredUpdates(bool closing = false);

    void DeselectAllControls();
    void DeselectControlTree(CKXControl* control);

    // While set, items send no selection or activation notices.
    bool IsNotifying() const { return IsBusy() || m_rebuilding; }
    void SetPlayHeadSnapped(bool snapped) { m_playHeadSnapped = snapped; }

    // Painting aids of dragged items.
    void AddTimeLabel(int x, int y, int ms) { m_timeLabels.emplace_back(x, y, ms); }
    void AddRulerMark(long ms) { m_rulerMarks.push_back(ms); }
    // The ruler takes the marks on its paint.
    std::vector<long> TakeRulerMarks();

    KXTimeLineViewHost* GetHost() const { return m_host; }

private:
    bool IsCurrent(const CKXSlide* slide) const { return slide && slide == m_slide; }
    void AllSlidesFallback();
    // The object items of the slide in the order of its list, starting at the slide's place.
    void SyncObjectOrder(CKXSlide* slide);
    void SyncSlideOrder();
    void Activate(CKXSceneTimeLineItem* item, bool active);
    void ApplyTiming();
    // The end of every gesture event: commit, then the timing of the drag.
    void FinishEvent();
    // FinishEvent, then the press's and the release's own repaints.
    void FinishPress();
    void FinishRelease();
    void RefreshWholeView();
    // Scene and virtual size from the extent, and a full repaint.
    void ApplyExtentAndRefresh();
    void HoldAutosave(bool hold);
    // The play-head and range keys; false when the key is not one of them.
    bool MovePlayHeadByKey(wxKeyEvent& event);
    void ClickItem(CKXSceneItem* item, const wxMouseEvent& header);
    // Shift-click without Ctrl selects the run of rows from the last selected row item (the
    // anchor, null when there is no run) to the item clicked.
    CKXSceneTimeLineItem* RunSelectionAnchor(const wxMouseEvent& event) const;
    void SelectRun(CKXSceneTimeLineItem* anchor);
    void OnControlHint(int code, const CKXUpdateViewInfo& hint);
    void OnSlideHint(int code, const CKXUpdateViewInfo& hint);
    void OnProjectHint(int code, const CKXUpdateViewInfo& hint);
    void OnCursorHint(int code, const CKXUpdateViewInfo& hint);
    void OnTrackHint(int code, const CKXUpdateViewInfo& hint);

    KXTimeLineViewHost* m_host = nullptr;
    KXCommandDocument* m_document = nullptr;
    CKXAudioInputMeter* m_narrationMeter = nullptr;
    CKXSlide* m_slide = nullptr;
    CKXSceneTimeLineItem* m_slideItem = nullptr;
    CKXSceneTimeLineItem* m_captionItem = nullptr;
    double m_pixelsPerSecond = 50;
    bool m_timingChanged = false;
    bool m_rowsChanged = false;
    bool m_extentChanged = false;
    bool m_headersChanged = false;
    std::map<const CKXControl*, CKXSceneTimeLineItem*> m_controlItems;
    std::map<const CKXCursor*, CKXSceneTimeLineItem*> m_cursorItems;
    std::map<const CKXSlide*, CKXSceneTimeLineItem*> m_slideItems;
    std::map<const CKXZoomArea*, CKXSceneTimeLineItem*> m_zoomItems;
    std::list<std::unique_ptr<KXCommandAction>> m_pending;
    bool m_pendingUndoable = false;
    bool m_singleSlide = true;
    bool m_playHeadSnapped = false;
    bool m_rebuilding = false;
    bool m_autosaveHeld = false;
    std::vector<std::tuple<int, int, int>> m_timeLabels;
    std::vector<long> m_rulerMarks;
    // A keyboard move of timeline items is under way.
    bool m_arrowMove = false;
    std::function<void(int)> m_playStateListener;
};
