// The canvas item of one stop of a slide's cursor path: a handle at the stop that can be
// dragged, a diamond handle for the curve to the next stop, the drawn path segment, a press
// on the curve that inserts a stop there, and the context menu. Items of one path are linked
// so that a change at one stop repaints the segments that depend on it. A moved first or
// last stop also moves the neighbouring slide's last or first stop, in the same undo step,
// so the recorded mouse stays continuous across slides. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/geometry.h>

#include "graphics/scene/sceneitem.h"
#include "model/resources/kxresourcefile.h"

class CKXCursor;
class CKXCursorPath;
class CKXCursorRenderer;
class CKXMediaPlayer;
class CKXProject;
class CKXSlide;
class CKXSlideSceneGraph;
class CKXUpdateViewInfo;

enum : int
{
    kxHIT_CURSOR_CURVE_HANDLE = 3000,
    kxHIT_CURSOR_CURVE = 4000,
};

enum : int
{
    kxTOOLBAR_MODE_CURSOR = 1024,
};

// Invalidation bits of cursor items (the renderer's, and the click sound).
enum : int
{
    kxCURSOR_DROP_IMAGE = 0x10000,
    kxCURSOR_DROP_PATH = 0x20000,
    kxCURSOR_DROP_TIMING = 0x40000,
    kxCURSOR_DROP_SOUND = 0x100000,
    kxCURSOR_DROP_CONTROL = 0x400000,
};

class CKXCursorSceneItem : public CKXSceneBoxItem
{
public:
    // next: the following stop, null for the last.
    CKXCursorSceneItem(CKXCursor* stop, CKXCursor* next, CKXProject* project);
    ~CKXCursorSceneItem() override;

    void SetNext(CKXCursorSceneItem* item) { m_nextItem = item; }
    void SetPrevious(CKXCursorSceneItem* item) { m_previousItem = item; }
    CKXCursorSceneItem* GetNext() const { return m_nextItem; }
    CKXCursorSceneItem* GetPrevious() const { return m_previousItem; }
    CKXCursorRenderer* GetRenderer() const { return m_renderer.get(); }

    // The renderer's bounds.
    wxRect GetDrawRect() const override;
    // A 20 x 20 square centred on the stop.
    wxRect GetBox() const override;
    bool Intersects(const wxRect& rect) const override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    // A press on the curve inserts a stop there.
    void OnLeftDown(wxMouseEvent& event, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void SetSelected(bool selected) override;
    int GetEditFlags() const override { return 0; }
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void EndDrag() override;
    void Invalidate(int what) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Moves the stop to the box's centre.
    void SetBox(const wxRect& rect) override;

    // The graph hands over the hints about this stop.
    void OnStopChanged(int code, const CKXUpdateViewInfo& hint);
    // "Change Cursor": the picture picker, then one undoable command.
    void ChooseCursorImage();
    // The click sound during the narration preview (states of the recording-state event).
    void OnRecordingState(int state);
    CKXMediaPlayer* GetClickPlayer() const { return m_clickPlayer.get(); }

    // The step in ms at which a press on the curve samples a move of duration ms over
    // distance pixels: about one sample per 5 pixels, never zero.
    static int CurveSampleStep(int duration, double distance);

private:
    CKXSlideSceneGraph* GetSlideGraph() const;
    CKXCursorPath* GetPath() const;
    CKXSlide* GetSlide() const;
    CKXCursor* GetNextStop() const;
    bool IsLocked() const;
    bool IsHidden() const;
    // After a position change: this segment and the one before it change shape, every later
    // stop its timing.
    void AfterMove(bool repaintFollowing);
    void AddStopNotice(int code);
    bool InsertStopAt(const wxPoint& point);
    void CloseClickPlayer();

    CKXCursor* m_stop;
    wxPoint m_savedPosition;
    wxPoint m_savedControl;
    double m_savedAngle = 0;
    double m_savedRadius = 0;
    CKXProject* m_project;
    std::unique_ptr<CKXCursorRenderer> m_renderer;
    CKXCursorSceneItem* m_nextItem = nullptr;
    CKXCursorSceneItem* m_previousItem = nullptr;
    std::unique_ptr<CKXMediaPlayer> m_clickPlayer;
    std::vector<CKXResourceFile> m_soundFiles;
    bool m_playing = false;
};
