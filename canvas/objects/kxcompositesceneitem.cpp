/*
 * Ties a group of child items to one model object and to the time the canvas shows. Draw and
 * IsShownNow both choose their rule by the graph's recording state: 0 uses the shown slide's time
 * range, 1 the recording time and 2 the recording clock. Hit tests, snapping and mouse moves pass
 * through IsShownNow before they reach the group code. Selection and activation are reported to
 * the graph as pending notices.
 */
#include "canvas/objects/kxcompositesceneitem.h"

#include "commands/kxcontrolcmdaction.h"
#include "canvas/scene/kxpreviewplayback.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"

CKXCompositeSceneItem::CKXCompositeSceneItem(CKXControl* object, CKXProject*) : m_object(object) {}

CKXCompositeSceneItem::~CKXCompositeSceneItem()
{
    m_renderer.reset();
    DeleteAllItems();
}

CKXSlideSceneGraph* CKXCompositeSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

wxInt64 CKXCompositeSceneItem::SlideOffset() const
{
    return kxPreviewSlideOffset(GetSlideGraph(), m_object);
}

bool CKXCompositeSceneItem::IsShownNow() const
{
    // A selected item counts as shown at any time, so it can still be hit and snapped to outside
    // its time range. Draw makes its own test and does not use this exception.
    if (IsSelected())
        return true;
    if (!m_object || !m_object->IsVisible())
        return false;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    const wxInt64 offset = SlideOffset();
    if (state == 0) {
        CKXControl* top = m_object->GetTopLevel();
        // An object that is not on a project slide has no time range to check here and counts as
        // shown.
        if (!top->GetSlide() || !top->GetSlide()->IsProjectSlide())
            return true;
        CKXSlide* shown = graph ? graph->GetSlide() : nullptr;
        // The top-level object's time range decides, so all parts of a composite appear and vanish
        // together.
        return shown && shown->IsControlInTimeRange(top);
    }
    // The graph cannot be null here, because without one the state is 0. A negative offset means
    // there is no shown slide to measure from.
    if (state == 1)
        return offset >= 0 && m_object->IsActiveAt(graph->GetRecordingTime() + offset);
    return true;
}

void CKXCompositeSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc || !m_object)
        return;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    const wxInt64 offset = SlideOffset();
    if (offset < 0)
        return;
    switch (state) {
    case 0: {
        if (!m_object->IsVisible())
            return;
        CKXControl* top = m_object->GetTopLevel();
        if (top->GetSlide() && top->GetSlide()->IsProjectSlide() &&
            !(graph->GetSlide() && graph->GetSlide()->IsControlInTimeRange(top)))
            return;
        CKXSceneGroupItem::Draw(gc, clip);
        return;
    }
    case 1:
        if (!m_object->IsVisible() || !m_object->IsActiveAt(graph->GetRecordingTime() + offset))
            return;
        CKXSceneGroupItem::Draw(gc, clip);
        return;
    case 2: {
        // Uses the recording clock, where state 1 uses the recording time.
        const wxInt64 t = graph->GetRecordingClock() + offset;
        if (!m_object->IsActiveAt(t))
            return;
        double progress = 0;
        // While an effect frame exists for this time, the renderer draws the object and the
        // children are not drawn separately.
        if (m_renderer && m_renderer->GetEffectFrame(t, progress)) {
            m_renderer->DrawAtTime(*gc, t);
            return;
        }
        CKXSceneGroupItem::Draw(gc, clip);
        return;
    }
    default:
        return;
    }
}

int CKXCompositeSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (!m_object || m_object->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    return CKXSceneGroupItem::HitTest(point, mode);
}

void CKXCompositeSceneItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected)
{
    if (IsShownNow())
        CKXSceneGroupItem::CollectSnapPositions(xs, ys, skipSelected);
}

void CKXCompositeSceneItem::OnMouseMove(wxMouseEvent& event, int mode)
{
    if (m_object && !m_object->IsLocked() && IsShownNow())
        CKXSceneGroupItem::OnMouseMove(event, mode);
}

void CKXCompositeSceneItem::OnCommand(wxCommandEvent& event)
{
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        // The item's own playback hears the state first, then each child directly; the group's
        // command handling is left out.
        OnPreviewState(event.GetInt());
        for (int i = 0; i < GetItemCount(); ++i)
            GetItem(i)->OnCommand(event);
        return;
    }
    CKXSceneGroupItem::OnCommand(event);
}

void CKXCompositeSceneItem::SetSelected(bool selected)
{
    // A locked object keeps its present state: it can be neither selected nor deselected through
    // here.
    if (!m_object || IsSelected() == selected || m_object->IsLocked())
        return;
    // The object already has the wanted state, so only the item is brought into line and no notice
    // is queued.
    if (m_object->IsSelected() == selected) {
        CKXSceneGroupItem::SetSelected(selected);
        return;
    }
    m_object->SetSelected(selected);
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_SELECTION_CHANGED, false);
    action->AddControlParam(m_object, false);
    CKXSlideSceneGraph* graph = GetSlideGraph();
    // The notice is queued before the item is selected but after it is deselected, so actions
    // queued by the group's own step come after the first and before the second.
    if (selected) {
        if (graph)
            graph->AddPendingAction(std::move(action), false);
        CKXSceneGroupItem::SetSelected(true);
    } else {
        CKXSceneGroupItem::SetSelected(false);
        if (graph)
            graph->AddPendingAction(std::move(action), false);
    }
}

void CKXCompositeSceneItem::Invalidate(int what)
{
    if (m_renderer)
        m_renderer->Invalidate(what);
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->Invalidate(what);
}

void CKXCompositeSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!m_object || m_object->IsLocked())
        return;
    // Calls CKXSceneItem directly, past the group class, so the rectangle is applied to the
    // composite as a whole.
    if (IsShownNow())
        CKXSceneItem::SelectInRect(rect, deselectOutside);
}

void CKXCompositeSceneItem::OnActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    // A reactivation queues no notice, but the toolbar mode below is still set again.
    if (!graph->IsReactivating() && m_object) {
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_ACTIVATED, false);
        action->AddControlParam(m_object, false);
        action->AddBoolParam(true);
        graph->AddPendingAction(std::move(action), false);
    }
    graph->SetToolbarMode(GetToolbarMode());
}

void CKXCompositeSceneItem::OnDeactivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    // Unlike activation, nothing at all is done during a reactivation.
    if (!graph || graph->IsReactivating() || !m_object)
        return;
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_ACTIVATED, false);
    action->AddControlParam(m_object, false);
    action->AddBoolParam(false);
    graph->AddPendingAction(std::move(action), false);
}
