#include "timeline/kxrowitems.h"

#include <algorithm>

#include <wx/intl.h>

#include "app/commands/kxcontrolcmdaction.h"
#include "app/commands/kxcursorcmdaction.h"
#include "app/commands/kxtrackcmdaction.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "timeline/kxtimelinegraph.h"

namespace {

wxRect RowBox(int x0, int x1, int row)
{
    return wxRect(x0, kxTIMELINE_ROW_HEIGHT * row, std::max(1, x1 - x0), kxTIMELINE_ROW_HEIGHT);
}

} // namespace

// ---- CKXModelRowItem

int CKXModelRowItem::HitTest(const wxPoint& point, int mode)
{
    return IsModelLocked() ? 0 : CKXSceneTimeLineItem::HitTest(point, mode);
}

void CKXModelRowItem::SetSelected(bool selected)
{
    if (IsSelected() == selected || IsModelLocked())
        return;
    const bool modelChanges = IsModelSelected() != selected;
    if (modelChanges)
        SetModelSelected(selected);
    if (!selected)
        SetSceneSelected(false);
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (modelChanges && graph && !graph->IsNotifying())
        graph->AddPendingAction(MakeSelectionNotice(), false);
    if (selected)
        SetSceneSelected(true);
}

void CKXModelRowItem::SyncSelection()
{
    SetSceneSelected(IsModelSelected());
}

void CKXModelRowItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!IsModelLocked())
        CKXSceneTimeLineItem::SelectInRect(rect, deselectOutside);
}

void CKXModelRowItem::OnActivated()
{
    if (CKXTimeLineSceneGraph* graph = GetTimeLineGraph(); graph && !graph->IsNotifying())
        graph->AddPendingAction(MakeActivationNotice(true), false);
}

void CKXModelRowItem::OnDeactivated()
{
    if (CKXTimeLineSceneGraph* graph = GetTimeLineGraph(); graph && !graph->IsNotifying())
        graph->AddPendingAction(MakeActivationNotice(false), false);
}

// ---- CKXCursorTimeLineItem

CKXCursorTimeLineItem::CKXCursorTimeLineItem(CKXTimeLineSceneGraph* graph, CKXCursor* stop)
    : CKXModelRowItem(graph, stop), m_stop(stop)
{
}

void CKXCursorTimeLineItem::ComputeTiming()
{
    CKXCursorPath* path = m_stop->GetPath();
    m_segmentStart = 0;
    m_moveDuration = 0;
    if (!path)
        return;
    // The path may start later than its slide.
    int sum = path->GetStartTime();
    for (int i = 0; i < path->GetCount(); ++i) {
        CKXCursor* stop = path->GetCursor(i);
        CKXCursor* next = path->GetNextCursor(stop);
        const int move = next ? stop->GetMoveDuration(next) : 0;
        if (stop == m_stop) {
            m_segmentStart = sum;
            m_moveDuration = move;
            return;
        }
        sum += stop->GetStartDuration() + move + stop->GetStopDuration();
    }
}

int CKXCursorTimeLineItem::GetSegmentStart()
{
    if (m_segmentStart < 0)
        ComputeTiming();
    return m_segmentStart;
}

int CKXCursorTimeLineItem::GetSegmentMoveDuration()
{
    if (m_moveDuration < 0)
        ComputeTiming();
    return m_moveDuration;
}

void CKXCursorTimeLineItem::Invalidate(int)
{
    m_segmentStart = m_moveDuration = -1;
}

void CKXCursorTimeLineItem::GetSegmentBounds(int* begin, int* end) const
{
    if (m_segmentStart < 0 || m_moveDuration < 0)
        const_cast<CKXCursorTimeLineItem*>(this)->ComputeTiming();
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int off = graph ? graph->GetSlideOffset() : 0;
    const int a = off + m_segmentStart;
    CKXCursorPath* path = m_stop->GetPath();
    int e = a;
    if (path && path->GetNextCursor(m_stop))
        e = a + m_stop->GetStartDuration() + m_moveDuration + m_stop->GetStopDuration();
    else if (path && path->GetSlide()) {
        if (path->IsShowToEnd())
            e = off + path->GetSlide()->GetDuration();
        else {
            int longest = m_stop->GetStartDuration();
            if (CKXClickPoint* click = m_stop->GetClickPoint()) {
                if (click->GetSound())
                    longest = std::max<int>(longest, click->GetTime() + int(click->GetSound()->GetDuration()));
                if (click->GetVisual())
                    longest = std::max(longest, click->GetTime() + CKXClickPoint::GetEffectDuration());
            }
            e = a + longest;
        }
    }
    if (begin)
        *begin = a;
    if (end)
        *end = e;
}

wxRect CKXCursorTimeLineItem::GetBox() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return wxRect();
    int a = 0, e = 0;
    GetSegmentBounds(&a, &e);
    return RowBox(graph->MsToX(a), graph->MsToX(e), GetRow());
}

wxString CKXCursorTimeLineItem::GetToolTip() const
{
    return _("Cursor");
}

bool CKXCursorTimeLineItem::IsModelLocked() const
{
    return !m_stop->GetPath() || m_stop->GetPath()->IsLocked();
}

bool CKXCursorTimeLineItem::IsModelSelected() const
{
    return m_stop->IsSelected();
}

void CKXCursorTimeLineItem::SetModelSelected(bool selected)
{
    m_stop->SetSelected(selected);
}

std::unique_ptr<KXCommandAction> CKXCursorTimeLineItem::MakeSelectionNotice() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_SELECTION_CHANGED,
                                                       graph->GetDocument(), 2, true);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(graph->GetCurrentSlide(), false);
    return action;
}

std::unique_ptr<KXCommandAction> CKXCursorTimeLineItem::MakeActivationNotice(bool active) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED,
                                                       graph->GetDocument(), 3, true);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(graph->GetCurrentSlide(), false);
    action->AddBoolParam(active);
    return action;
}

// ---- CKXClosedCaptionTimeLineItem

CKXClosedCaptionTimeLineItem::CKXClosedCaptionTimeLineItem(CKXTimeLineSceneGraph* graph,
                                                           CKXClosedCaption* captions)
    : CKXModelRowItem(graph, captions), m_captions(captions)
{
}

wxRect CKXClosedCaptionTimeLineItem::GetBox() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return wxRect();
    const int off = graph->GetSlideOffset();
    int begin = off;
    int end = off;
    if (!m_captions->GetNodes().empty()) {
        begin = off + m_captions->GetNodeStartTime(0);
        end = begin + m_captions->GetDuration();
    }
    return RowBox(graph->MsToX(begin), graph->MsToX(end), GetRow());
}

wxString CKXClosedCaptionTimeLineItem::GetToolTip() const
{
    return _("Closed Caption");
}

bool CKXClosedCaptionTimeLineItem::IsModelLocked() const
{
    return m_captions->IsLocked();
}

bool CKXClosedCaptionTimeLineItem::IsModelSelected() const
{
    return m_captions->IsSelected();
}

void CKXClosedCaptionTimeLineItem::SetModelSelected(bool selected)
{
    m_captions->SetSelected(selected);
}

std::unique_ptr<KXCommandAction> CKXClosedCaptionTimeLineItem::MakeSelectionNotice() const
{
    auto action = std::make_unique<KXClosedCaptionCmdAction>(
        kxCAPTION_CMD_SELECTION_CHANGED, GetTimeLineGraph()->GetDocument(), 1, true);
    action->AddClosedCaptionParam(m_captions, false);
    return action;
}

std::unique_ptr<KXCommandAction> CKXClosedCaptionTimeLineItem::MakeActivationNotice(bool active) const
{
    auto action = std::make_unique<KXClosedCaptionCmdAction>(
        kxCAPTION_CMD_ACTIVATED, GetTimeLineGraph()->GetDocument(), 2, true);
    action->AddClosedCaptionParam(m_captions, false);
    action->AddBoolParam(active);
    return action;
}
