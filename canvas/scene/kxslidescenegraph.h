// The scene of the slide a canvas shows: one item per slide object and one for the
// active-window area, drawn over the slide's background inside a frame shadow. It follows
// the project document as an observer and gathers the edits its items make during one mouse,
// key or command event into one command (CommitPendingActions): undoable edits enter the
// document's history, notices (selection, activation, live drag positions) run once and go.
//
// Works without a window (view may be null): the arrange operations and the batching run
// display-free. GUI thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "canvas/scene/kxpreviewplayback.h"
#include "graphics/scene/scenegraph.h"

class CKXClosedCaption;
class CKXClosedCaptionSceneItem;
class CKXControl;
class CKXControlSceneItem;
class CKXCursor;
class CKXCursorPath;
class CKXCursorSceneItem;
class CKXZoomArea;
class CKXZoomAreaSceneItem;
struct KXCanvasItemHooks;
class CKXSlide;
class CKXSlideBGActiveWinSceneItem;
class CKXSlideRenderer;
class wxEvtHandler;

// Command the canvas posts when the empty slide is double-clicked.
enum : int
{
    kxID_CHANGE_SLIDE_BACKGROUND = 16017,
};

class CKXSlideSceneGraph : public CKXSceneGraph, public KXDocObserver
{
public:
    // window: where commands of the canvas are posted (may be null).
    CKXSlideSceneGraph(CKXSceneView* view, wxEvtHandler* window);
    ~CKXSlideSceneGraph() override;

    // ---- routed input: the base handling, then one commit
    void OnMouseMove(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;
    // Posts 16017 to the window when no item took the double click.
    void OnLeftDClick(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    void OnCommand(wxCommandEvent& event) override;
    void DrawBackground(CKXGraphicsContext* gc) override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    void OnActiveItemChanged(CKXSceneItem* oldItem, CKXSceneItem* newItem) override;
    void CollectFixedSnapGuides() override;

    // ---- KXDocObserver
    void SetDocument(KXCommandDocument* document) override;
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    KXCommandDocument* GetDocument() const { return m_document; }
    // Where the canvas's own commands are posted (may be null).
    wxEvtHandler* GetWindow() const { return m_window; }

    // Rebuilds the scene for the slide (null: empty scene).
    void SetSlide(CKXSlide* slide);
    CKXSlide* GetSlide() const { return m_slide; }

    // ---- item factories
    // The item of the object's kind; a composite's item holds the items of its children.
    CKXSceneItem* CreateObjectItem(CKXControl* object);
    void CreateActiveWindowItem();
    void DeleteActiveWindowItem();
    void RemoveObjectItem(CKXControl* object);
    CKXSceneItem* FindObjectItem(const CKXControl* object) const;
    // Every video of that resource draws its poster afresh.
    void OnPreviewFrameReady(int resourceId);
    CKXSlideBGActiveWinSceneItem* GetActiveWindowItem() const { return m_activeWindowItem; }
    // The object of the active item; null when none or not an object item.
    CKXControl* GetActiveObject() const;

    // ---- cursor stops, zoom-and-pan areas and captions (kxslidescenetracks.cpp)
    void CreateCursorItems(CKXCursorPath* path);
    void DeleteCursorItems();
    // The caller inserts the item.
    CKXZoomAreaSceneItem* CreateZoomAreaItem(CKXZoomArea* area);
    void CreateClosedCaptionItem(CKXClosedCaption* captions);
    void DeleteClosedCaptionItem();
    CKXCursorSceneItem* FindCursorItem(const CKXCursor* stop) const;
    CKXZoomAreaSceneItem* FindZoomAreaItem(const CKXZoomArea* area) const;
    CKXClosedCaptionSceneItem* GetClosedCaptionItem() const { return m_captionItem; }
    // Pickers, editors and icons the items open; filled in by the program's windows.
    static KXCanvasItemHooks& GetItemHooks();

    // ---- batching
    // Takes the action. A change of the undoable kind commits what is pending first.
    void AddPendingAction(std::unique_ptr<KXCommandAction> action, bool undoable);
    void CommitPendingActions();
    bool HasPendingActions() const { return !m_pending.empty(); }

    // ---- selection
    void CollectSelectedItems(std::vector<CKXSceneItem*>& list);
    int GetSelectedItemCount();
    void SelectAll();
    void DeselectAllAndRefresh();

    // ---- arrange and align (one undoable command each)
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void AlignTop();
    void AlignMiddle();
    void AlignBottom();
    void CenterHorizontally();
    void CenterVertically();
    void DistributeHorizontally();
    void DistributeVertically();
    void MakeSameWidth();
    void MakeSameHeight();
    void MakeSameSize();

    // While the canvas re-announces the active item, items skip their notices.
    bool IsReactivating() const { return m_reactivating; }
    void SetReactivating(bool on) { m_reactivating = on; }

    // The main window's toolbar mode; the canvas connects it.
    using ToolbarModeHandler = std::function<void(int)>;
    void SetToolbarModeHandler(ToolbarModeHandler handler) { m_toolbarMode = std::move(handler); }
    void SetToolbarMode(int mode) const;

    // 0 idle, 1 play head set, 2 recording (document's narration state).
    int GetRecordingState() const;
    // The time items are drawn at in recording states 1 and 2.
    wxInt64 GetRecordingTime() const;
    // While recording: the recording clock, and the kxGetTimeMs tick at which the recorded
    // playback starts.
    wxInt64 GetRecordingClock() const;
    wxUint64 GetPlaybackStartTick() const;
    // Active-window mode of the document: 0 off, 1 shown, 2 editing.
    int GetActiveWindowMode() const;
    // After a part of a question moved: its answers are labelled again in their new order.
    void KeepAnswersInOrder(const CKXControl* moved);

private:
    enum class Axis
    {
        X,
        Y
    };
    void CommitAfter(wxEvent& event);
    // Runs the drag protocol with one matrix per item (null: the item stays).
    void TransformSelected(const std::function<bool(const wxRect& box, CKXGraphicsMatrix& m)>& target);
    void Align(int which);
    void Center(Axis axis);
    void Distribute(Axis axis);
    void MakeSame(bool width, bool height);
    // Refresh or switch to the project's current slide (none when closing).
    void RefreshOrSwitch(bool closing);
    void SetActiveFromHint(CKXSceneItem* item, bool active);
    bool Concerns(const CKXSlide* slide) const;
    // Project-slide objects drawn below the slide's own.
    int ProjectSlideCount() const;
    void LoadFrameImages();
    void StoreOrRestoreZoom(bool store);
    // Ready thumbnails of the project's and the library's resources reach the canvas while the
    // document is open.
    void FollowResourceTables(bool follow);
    // The items of the slide's cursor path, zoom areas and captions, in scene order.
    void CreateTrackItems();
    // Reactions to the hints about those and about the slide's looks; false when the code
    // is not one of them.
    bool OnTrackHint(const CKXUpdateViewInfo& hint);
    void OnZoomAreaHint(const CKXUpdateViewInfo& hint);
    // Gives every area item its neighbours from the slide's order.
    void LinkZoomAreaItems();
    // Index of the first item above the objects.
    int FirstTrackItemIndex() const;
    void DrawPreviewTracks(CKXGraphicsContext* gc, bool beforeItems);
    void DrawSlideAndItems(CKXGraphicsContext* gc, const wxRect& clip);
    // While the narration preview plays the slide's entrance: the slide as it enters, over the
    // project's background. False when no entrance plays at the preview's time.
    bool DrawEntrance(CKXGraphicsContext* gc, const wxRect& clip);

    KXCommandDocument* m_document = nullptr;
    wxEvtHandler* m_window = nullptr;
    bool m_reactivating = false;
    // Autosave waits while a mouse drag runs.
    bool m_autosaveHeld = false;
    CKXSlide* m_slide = nullptr;
    std::unique_ptr<CKXSlideRenderer> m_renderer;
    KXCommand::ActionList m_pending;
    bool m_pendingUndoable = false;
    std::map<const CKXControl*, CKXSceneItem*> m_objects;
    CKXSlideBGActiveWinSceneItem* m_activeWindowItem = nullptr;
    std::map<const CKXCursor*, CKXCursorSceneItem*> m_cursors;
    std::map<const CKXZoomArea*, CKXZoomAreaSceneItem*> m_zoomAreas;
    CKXClosedCaptionSceneItem* m_captionItem = nullptr;
    // Corners top-left, top-right, bottom-left, bottom-right; edges top, right, left, bottom.
    std::array<CKXGraphicsBitmap, 8> m_frame;
    // The slide drawn once more while it fades in, then laid over the canvas with its opacity.
    CKXGraphicsBitmap m_fade;
    ToolbarModeHandler m_toolbarMode;
};
