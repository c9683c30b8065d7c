// One object's bar on the timeline: from its start to its end, with its entrance and exit
// ramps, the pause point of an interactive object, the waveform of its sound, the hold
// segments (inserted silence or held frames) of composed media, and the loop and
// continuation marks. The bar is also the handle that edits the object's timing: body,
// edges, effect handles and hold segments are dragged, and a handle or segment pulled off
// the row is removed.
//
// A hold-segment drag works on a copy of the object's resource (id 0, never stored): the
// object shows the copy while the drag lasts and gets its own resource back before the
// change is recorded through new media, or when the drag is abandoned.
// Threads: GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "timeline/kxrowitems.h"

class CKXResourceItemInfo;
class wxMenu;

// Hold segment i answers 40000 + 4i + part (1 start, 2 end edge, 3 body).
enum : int
{
    kxTLHIT_HOLD_SEGMENT = 40000,
};

// The peaks of the columns last fetched for a bar, so that repaints and scrolling inside that
// span read nothing from the cache.
struct KXWaveformBuffer
{
    std::vector<int16_t> level;
    std::vector<int16_t> maximum;
    std::vector<int16_t> minimum;
    int capacity = 0;
    bool requested = false;
    double pixelsPerSecond = -1.0;
    int start = 0; // ms from the object's start
    int width = 0; // columns; 0: nothing cached

    void Forget()
    {
        width = 0;
        pixelsPerSecond = -1.0;
        requested = false;
    }
};

class CKXControlTimeLineItem : public CKXModelRowItem
{
public:
    CKXControlTimeLineItem(CKXTimeLineSceneGraph* graph, CKXControl* control);
    ~CKXControlTimeLineItem() override;

    // Empty for an object without a place on the timeline (negative start).
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXModelRowItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                              bool skipSelected) override;
    // Repaints the bar when the waveform it waits for has been decoded.
    void OnCommand(wxCommandEvent& event) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void EndDrag() override;
    // 0x80: the media changed; the cached waveform is forgotten.
    void Invalidate(int flags) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    bool MovesWithArrowKeys() const override;

    CKXControl* GetControl() const { return m_control; }
    const KXWaveformBuffer* GetWaveformBuffer() const { return m_wave.get(); }
    // Null unless a hold segment is being dragged.
    CKXResourceItemInfo* GetWorkingCopy() const { return m_workingCopy.get(); }
    bool IsEntrancePulledOff() const { return m_entrancePulledOff; }

    // "Show in Current Slide" on the project slide, else "Show over Multiple Slides".
    static void AppendSlideScopeItem(wxMenu* menu, bool projectSlide);

protected:
    bool IsModelLocked() const override;
    bool IsModelSelected() const override;
    void SetModelSelected(bool selected) override;
    std::unique_ptr<KXCommandAction> MakeSelectionNotice() const override;
    std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const override;

private:
    // Where the bar lies, in the graph's time frame.
    struct Geometry
    {
        int s = 0;
        int d = 0;
        int end = 0;
        int x0 = 0;
        int x1 = 0;
        bool projectObject = false;
        bool single = true;
        int slideDuration = 0;
    };
    // False without a place on the timeline.
    bool ComputeGeometry(Geometry& g) const;
    // What to add to the object's start to reach the graph's time frame.
    int GetFrameOffset() const;
    bool Loops() const;
    bool HasClickSoundOnly() const;

    void DrawWaveform(CKXGraphicsContext* gc, const Geometry& g, const wxRect& clip, double top);
    // Fills columns of the buffer from t0 (ms from the object's start); false when the
    // summary is not decoded yet.
    bool FetchPeaks(CKXResourceItemInfo* resource, int t0, int columns, double samplesPerColumn);
    void DrawSegments(CKXGraphicsContext* gc, const Geometry& g, double top, double bottom);
    void DrawEffects(CKXGraphicsContext* gc, const Geometry& g, double top, double bottom);
    void DrawMarks(CKXGraphicsContext* gc, const Geometry& g, double top, double bottom);

    // The slide's duration and the project's timing are computed again after a drag step.
    void MarkTimingChanged();
    void PushDragNotices(int code);
    // Runs a notice that the object's resource changed, outside the gesture's command.
    void AnnounceResource();
    // The object gets its own resource back and the working copy goes; the views hear of it
    // when announce is set.
    void RestoreResource(bool announce = true);
    // The undoable actions that record the edited hold segment.
    void CommitSegmentEdit(int segment);

    CKXControl* m_control;
    std::unique_ptr<KXWaveformBuffer> m_wave;

    // Drag state, written by BeginDrag.
    int m_savedStart = 0;
    int m_savedResolved = 0;
    int m_savedStored = 0;
    int m_savedEntrance = -1;
    int m_savedExit = -1;
    int m_savedEntranceRaw = 0;
    int m_savedExitRaw = 0;
    CKXResourceItemInfo* m_savedResource = nullptr;
    std::unique_ptr<CKXResourceItemInfo> m_workingCopy;
    int m_savedSegmentPosition = 0;
    int m_savedSegmentLength = 0;
    bool m_segmentPulledOff = false;
    bool m_entrancePulledOff = false;
    bool m_exitPulledOff = false;
};
