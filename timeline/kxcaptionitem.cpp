// The closed caption row: one item for the slide's track, a block per caption.
#include "timeline/kxrowitems.h"

#include <algorithm>
#include <cstdlib>

#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxtrackcmdaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// An edge answers within 3 px either side.
constexpr int kCaptionEdgeTolerance = 4;

enum
{
    kxID_CAPTION_ROW_STYLE = 16013,
    kxID_CAPTION_ROW_EDIT = 16015,
    kxID_CAPTION_ROW_TTS_OBJECT = 19417,
};

int CaptionCount(const CKXClosedCaption& captions)
{
    return int(captions.GetNodes().size());
}

} // namespace

CKXClosedCaptionTimeLineItem::CKXClosedCaptionTimeLineItem(CKXTimeLineSceneGraph* graph,
                                                           CKXClosedCaption* captions)
    : CKXModelRowItem(graph, captions), m_captions(captions)
{
}

int CKXClosedCaptionTimeLineItem::GetCaptionStart(int i) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int off = graph ? graph->GetSlideOffset() : 0;
    return off + int(m_captions->GetNodeStart(i));
}

int CKXClosedCaptionTimeLineItem::GetCaptionEnd(int i) const
{
    return GetCaptionStart(i) + m_captions->GetNodeDuration(i);
}

wxRect CKXClosedCaptionTimeLineItem::GetBox() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return wxRect();
    const int off = graph->GetSlideOffset();
    int begin = off;
    int end = off;
    if (CaptionCount(*m_captions) > 0) {
        begin = GetCaptionStart(0);
        // The track's length counts the first gap too, so it ends at the last caption's end.
        end = off + m_captions->GetDuration();
    }
    const int x0 = graph->MsToX(begin);
    const int x1 = graph->MsToX(end);
    return wxRect(x0, kxTIMELINE_ROW_HEIGHT * GetRow(), std::max(1, x1 - x0), kxTIMELINE_ROW_HEIGHT);
}

int CKXClosedCaptionTimeLineItem::HitTest(const wxPoint& p, int)
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int top = kxTIMELINE_ROW_HEIGHT * GetRow();
    if (!graph || m_captions->IsLocked() || p.y < top || p.y > top + kxTIMELINE_ROW_HEIGHT)
        return 0;
    // Where one caption ends as the next begins, the earlier one's right edge wins.
    const int count = CaptionCount(*m_captions);
    for (int i = 0; i < count; ++i) {
        const int s = graph->MsToX(GetCaptionStart(i));
        const int e = graph->MsToX(GetCaptionEnd(i));
        if (std::abs(p.x - e) < kCaptionEdgeTolerance)
            return kxTLHIT_CAPTION_RIGHT + i;
        if (std::abs(p.x - s) < kCaptionEdgeTolerance)
            return kxTLHIT_CAPTION_LEFT + i;
        if (p.x > s && p.x < e)
            return kxTLHIT_CAPTION_BODY + i;
    }
    return 0;
}

wxStockCursor CKXClosedCaptionTimeLineItem::GetCursor(int hit) const
{
    if (hit >= kxTLHIT_CAPTION_BODY && hit < kxTLHIT_CAPTION_RIGHT)
        return wxCURSOR_SIZING;
    if (hit >= kxTLHIT_CAPTION_LEFT && hit <= kxTLHIT_CAPTION_LAST)
        return wxCURSOR_SIZEWE;
    return wxCURSOR_ARROW;
}

void CKXClosedCaptionTimeLineItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions*,
                                                        bool skipSelected)
{
    if ((skipSelected && IsSelected()) || !xs || !GetTimeLineGraph())
        return;
    const int count = CaptionCount(*m_captions);
    for (int i = 0; i < count; ++i) {
        xs->insert(GetCaptionStart(i));
        xs->insert(GetCaptionEnd(i));
    }
}

int CKXClosedCaptionTimeLineItem::DraggedCaption() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int code = graph ? graph->GetDragHitCode() : 0;
    if (code < kxTLHIT_CAPTION_LEFT || code > kxTLHIT_CAPTION_LAST)
        return -1;
    const int i = (code - kxTLHIT_CAPTION_LEFT) % (kxTLHIT_CAPTION_BODY - kxTLHIT_CAPTION_LEFT);
    return i < CaptionCount(*m_captions) ? i : -1;
}

void CKXClosedCaptionTimeLineItem::BeginDrag()
{
    const int i = DraggedCaption();
    if (i < 0)
        return;
    m_savedGap = m_captions->GetNodeStartTime(i);
    m_savedDuration = m_captions->GetNodeDuration(i);
    m_savedNextGap = i + 1 < CaptionCount(*m_captions) ? m_captions->GetNodeStartTime(i + 1) : 0;
}

void CKXClosedCaptionTimeLineItem::Apply(int i, int gap, int duration, int nextGap)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    Refresh();
    m_captions->SetNodeStartTime(i, gap);
    m_captions->SetNodeDuration(i, duration);
    if (i + 1 < CaptionCount(*m_captions))
        m_captions->SetNodeStartTime(i + 1, nextGap);
    Refresh();
    if (CKXSlide* slide = m_captions->GetSlide()) {
        slide->SetCachedDuration(-1);
        if (CKXProject* project = slide->GetProject())
            project->SetTimingDirty(true);
    }
    graph->SetTimingChanged();
    auto action = std::make_unique<KXClosedCaptionCmdAction>(kxCAPTION_CMD_TIMELINE_NOTICE,
                                                             graph->GetDocument(), 1, true);
    action->AddClosedCaptionParam(m_captions, false);
    graph->AddPendingAction(std::move(action), false);
}

void CKXClosedCaptionTimeLineItem::DragBy(KXSnapMap* xs, KXSnapMap*)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int i = DraggedCaption();
    if (!graph || i < 0)
        return;
    int dx = 0;
    GetDragDelta(&dx, nullptr);
    const int g = m_savedGap;
    const int d = m_savedDuration;
    const int n = m_savedNextGap;
    const bool hasNext = i + 1 < CaptionCount(*m_captions);
    int gap = g;
    int duration = d;
    int nextGap = n;
    const int code = graph->GetDragHitCode();
    if (code < kxTLHIT_CAPTION_BODY) {
        // The left edge: the caption's end stays where it is.
        int offset = dx;
        gap = g + dx;
        if (gap < 0) {
            gap = 0;
            offset = -g;
        }
        else if (gap > g + d) {
            gap = g + d;
            offset = d;
        }
        duration = std::max(0, d - offset);
    }
    else if (code >= kxTLHIT_CAPTION_RIGHT) {
        // The right edge runs up to the next caption's start, which stays in place.
        duration = std::max(0, d + dx);
        if (hasNext) {
            duration = std::min(duration, d + n);
            nextGap = std::max(0, d + n - duration);
        }
    }
    else
        gap = std::max(0, g + dx);
    if (xs) {
        const int base = graph->GetSlideOffset() + int(m_captions->GetNodeStart(i)) -
                         m_captions->GetNodeStartTime(i);
        if (gap != m_captions->GetNodeStartTime(i))
            (*xs)[base + gap] = base + g;
        if (gap + duration != m_captions->GetNodeStartTime(i) + m_captions->GetNodeDuration(i))
            (*xs)[base + gap + duration] = base + g + d;
    }
    Apply(i, gap, duration, nextGap);
}

void CKXClosedCaptionTimeLineItem::EndDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int i = DraggedCaption();
    if (!graph || i < 0)
        return;
    const auto push = [&](int code, int index, int old) {
        auto action = std::make_unique<KXClosedCaptionCmdAction>(code, graph->GetDocument(), 3, true);
        action->AddClosedCaptionParam(m_captions, false);
        action->AddLongParam(index);
        action->AddLongParam(old);
        graph->AddPendingAction(std::move(action), true);
    };
    if (m_captions->GetNodeStartTime(i) != m_savedGap)
        push(kxCAPTION_CMD_NODE_START, i, m_savedGap);
    if (m_captions->GetNodeDuration(i) != m_savedDuration)
        push(kxCAPTION_CMD_NODE_DURATION, i, m_savedDuration);
    if (i + 1 < CaptionCount(*m_captions) && m_captions->GetNodeStartTime(i + 1) != m_savedNextGap)
        push(kxCAPTION_CMD_NODE_START, i + 1, m_savedNextGap);
}

void CKXClosedCaptionTimeLineItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const wxRect box = GetBox();
    if (!gc || !graph || !box.Intersects(clip))
        return;
    const bool selected = IsSelected();
    const double top = box.y + 1;
    const double height = box.height - 2;
    const int labelTop = int(top);
    gc->PushState();
    SetBarPaint(*gc, selected, top, top + height,
                {wxColour(240, 240, 240), wxColour(196, 196, 80), wxColour(252, 252, 252), wxColour(252, 252, 100)});
    const int code = GetSelectedDragCode();
    const int count = CaptionCount(*m_captions);
    for (int i = 0; i < count; ++i) {
        const int s = GetCaptionStart(i);
        const int e = GetCaptionEnd(i);
        const int xs = graph->MsToX(s);
        const int xe = graph->MsToX(e);
        if (code == kxTLHIT_CAPTION_LEFT + i) {
            graph->AddTimeLabel(xs, labelTop, m_captions->GetNodeDuration(i));
            graph->AddRulerMark(s);
        }
        else if (code == kxTLHIT_CAPTION_BODY + i)
            graph->AddRulerMark(s);
        else if (code == kxTLHIT_CAPTION_RIGHT + i) {
            graph->AddTimeLabel(xe, labelTop, m_captions->GetNodeDuration(i));
            graph->AddRulerMark(e);
        }
        gc->DrawRectangle(xs, top, xe - xs > 0 ? xe - xs : 1, height);
    }
    gc->PopState();
}

void CKXClosedCaptionTimeLineItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Insert(0, kxID_CAPTION_ROW_EDIT, _("Edit Captions"));
    menu->InsertSeparator(1);
    menu->AppendSeparator();
    menu->Append(kxID_CAPTION_ROW_STYLE, _("Style"));
    menu->Append(kxID_CAPTION_ROW_TTS_OBJECT, _("Text to Audio Object"));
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
