/*
 * Shows one slide as a bar on the timeline and lets the user drag its handles. A press is turned
 * into a hit code, which steers the rest of the gesture: BeginDrag saves the durations, DragBy
 * writes new ones straight into the slide, and EndDrag compares them with the saved ones and
 * queues undoable actions for what differs. Times are kept relative to the slide and are shifted
 * to the axis by GetOffset just before they are converted to pixels or used as snap positions.
 * BeginDrag must run first, since the later steps compute from the values it saved.
 */
#include "timeline/kxslideitem.h"

#include <algorithm>
#include <cstdlib>

#include <wx/font.h>
#include <wx/intl.h>

#include "commands/kxslidecmdaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// An effect handle pulled further than this off the row removes the effect.
constexpr int kPullOffDistance = 20;
// Applies on both sides, so a handle can be caught over a span of 9 pixels.
constexpr int kHandleTolerance = 4;

} // namespace

CKXSlideTimeLineItem::CKXSlideTimeLineItem(CKXTimeLineSceneGraph* graph, CKXSlide* slide)
    : CKXSceneTimeLineItem(graph, slide), m_slide(slide)
{
}

int CKXSlideTimeLineItem::GetOffset() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    return graph && !graph->IsSingleSlideMode() ? m_slide->GetStartTime() : 0;
}

// The offset is added before rounding. At 50 pixels per second, 500 ms into a slide that starts at
// 2000 ms gives 2500 ms, which is x = 125.
int CKXSlideTimeLineItem::X(int ms) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    return graph ? graph->MsToX(GetOffset() + ms) : 0;
}

wxRect CKXSlideTimeLineItem::GetBox() const
{
    const int x0 = X(0);
    const int x1 = X(m_slide->GetDuration());
    // A slide of no duration still gets a bar one pixel wide, so its rectangle is not empty and
    // still counts in clipping and in the graph's extent.
    return wxRect(x0, kxTIMELINE_ROW_HEIGHT * GetRow(), std::max(1, x1 - x0),
                  kxTIMELINE_ROW_HEIGHT);
}

int CKXSlideTimeLineItem::HitTest(const wxPoint& p, int)
{
    const int top = kxTIMELINE_ROW_HEIGHT * GetRow();
    if (p.y < top || p.y > top + kxTIMELINE_ROW_HEIGHT)
        return 0;
    const int end = X(m_slide->GetDuration());
    // The order of the tests decides which handle wins where they overlap. When the stored
    // duration equals the slide's duration, both handles lie on the same x and the stored one is
    // taken.
    if (std::abs(p.x - X(m_slide->GetStoredDuration())) <= kHandleTolerance)
        return kxTLHIT_SLIDE_STORED;
    // Tested before the slide's end, so an effect that lasts as long as the slide can still be
    // grabbed there.
    if (CKXEffect* effect = m_slide->GetEffect())
        if (std::abs(p.x - X(effect->GetDuration())) <= kHandleTolerance)
            return kxTLHIT_ENTRANCE_EFFECT;
    if (std::abs(p.x - end) <= kHandleTolerance)
        return kxTLHIT_SLIDE_END;
    // The body comes last because the handles lie on it; tested earlier, it would hide them. The
    // handles also reach up to 4 pixels past the bar, where the body does not.
    if (p.x >= X(0) && p.x <= end)
        return kxTLHIT_BODY;
    return 0;
}

wxStockCursor CKXSlideTimeLineItem::GetCursor(int hit) const
{
    switch (hit) {
    case kxTLHIT_START:
    case kxTLHIT_END:
    case kxTLHIT_SLIDE_STORED:
    case kxTLHIT_SLIDE_END:
        return wxCURSOR_SIZEWE;
    case kxTLHIT_BODY:
        return wxCURSOR_SIZING;
    case kxTLHIT_ENTRANCE_EFFECT:
        return wxCURSOR_HAND;
    default:
        return wxCURSOR_ARROW;
    }
}

void CKXSlideTimeLineItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions*,
                                                bool skipSelected)
{
    if ((skipSelected && IsSelected()) || !xs || !GetGraph())
        return;
    // Snap positions are milliseconds on the axis, not pixels, so the slide's offset is part of
    // each.
    const int c = GetOffset();
    xs->insert(c);
    if (CKXEffect* effect = m_slide->GetEffect())
        xs->insert(c + effect->GetDuration());
    xs->insert(c + m_slide->GetStoredDuration());
    xs->insert(c + m_slide->GetDuration());
}

void CKXSlideTimeLineItem::OnLeftUp(wxMouseEvent& event, int mode)
{
    CKXSceneTimeLineItem::OnLeftUp(event, mode);
    // The hit test decides only whether the event counts as handled; the change of slide below
    // depends on the selection.
    if (HitTest(event.GetPosition(), mode) != 0)
        event.Skip(false);
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph || !IsSelected() || m_slide == graph->GetCurrentSlide() || !graph->GetHost())
        return;
    CKXProject* project = m_slide->GetProject();
    // The index counts from 0; Draw adds 1 to the same index for the label.
    if (project)
        graph->GetHost()->PostCommand(kxID_TIMELINE_GOTO_SLIDE, project->GetSlideIndex(m_slide));
}

wxString CKXSlideTimeLineItem::GetToolTip() const
{
    return _("Slide");
}

void CKXSlideTimeLineItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const wxRect box = GetBox();
    if (!gc || !graph || !box.Intersects(clip))
        return;
    const int code = GetSelectedDragCode();
    const int c = GetOffset();
    const double top = box.y + 1;
    const double height = box.height - 2;
    const double bottom = top + height;
    const double middle = top + height / 2;
    gc->PushState();
    gc->SetPen(CKXGraphicsPen(0xFF6464FFu, 1, KXPEN_SOLID, 0, nullptr));
    gc->SetBrush(gc->CreateLinearGradientBrush(0, top, 0, bottom, wxColour(252, 252, 252),
                                               wxColour(100, 220, 220)));
    gc->DrawRectangle(box.x, top, box.width, height);
    // Dragging the slide's end changes the stored duration, so that is the time marked on the
    // ruler for this handle too.
    if (code == kxTLHIT_SLIDE_END)
        graph->AddRulerMark(c + m_slide->GetStoredDuration());
    if (CKXEffect* effect = m_slide->GetEffect()) {
        const int ve = X(effect->GetDuration());
        if (code == kxTLHIT_ENTRANCE_EFFECT) {
            graph->AddTimeLabel(ve, box.y, effect->GetDuration());
            graph->AddRulerMark(c + effect->GetDuration());
        }
        // A triangle that rises from the bar's lower left corner to half height where the effect
        // ends.
        CKXGraphicsPath ramp = gc->CreatePath();
        ramp.MoveToPoint(box.x, bottom - 1);
        ramp.AddLineToPoint(ve, middle);
        ramp.AddLineToPoint(ve, bottom - 1);
        ramp.CloseSubpath();
        gc->SetPen(KXNullGraphicsPen);
        // Grey shows during the drag that releasing now would remove the effect.
        gc->SetBrush(CKXGraphicsBrush(m_pulledOff ? 0xFFC3C3C3u : 0x5000C0FFu));
        gc->FillPath(ramp, KXFillRule::Winding);
        gc->SetPen(CKXGraphicsPen(0xFF6464FFu, 1, KXPEN_SOLID, 0, nullptr));
        if (m_pulledOff)
            gc->SetBrush(CKXGraphicsBrush(0xFFC3C3C3u));
        else
            gc->SetBrush(gc->CreateLinearGradientBrush(0, top, 0, bottom, wxColour(224, 255, 224),
                                                       wxColour(96, 255, 96)));
        gc->DrawPath(MakeDiamondPath(*gc, ve, middle, height / 2 - 2), KXFillRule::Winding);
    }
    const int stored = X(m_slide->GetStoredDuration());
    gc->SetPen(CKXGraphicsPen(0xFFFF0000u, 1, KXPEN_SOLID, 0, nullptr));
    gc->StrokeLine(stored, box.y + 3, stored, box.y + box.height - 3);
    if (code == kxTLHIT_SLIDE_STORED)
        graph->AddRulerMark(c + m_slide->GetStoredDuration());
    if (!graph->IsSingleSlideMode() && m_slide->GetProject()) {
        const wxString label =
            wxString::Format(_("Slide %d"), m_slide->GetProject()->GetSlideIndex(m_slide) + 1);
        gc->SetFontFromWx(wxFont(9, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
                          wxColour(100, 100, 100));
        double w = 0, h = 0;
        gc->GetTextExtent(label, &w, &h);
        // The label is left out unless the bar is more than 10 pixels wider than the text.
        if (box.width > w + 10)
            gc->DrawText(label, box.x + int(box.width - w) / 2, box.y + int(box.height - h) / 2);
    }
    gc->PopState();
}

// An effect duration of 0 stands in when the slide has no effect; DragBy and EndDrag look for the
// effect again before they use it.
void CKXSlideTimeLineItem::BeginDrag()
{
    m_savedComputed = m_slide->GetDuration();
    m_savedStored = m_slide->GetStoredDuration();
    m_savedEffect = m_slide->GetEffect() ? m_slide->GetEffect()->GetDuration() : 0;
    m_pulledOff = false;
}

void CKXSlideTimeLineItem::MarkTimingChanged()
{
    // A duration of -1 discards the cached value. Together with the two flags below it lets the
    // graph's ApplyTiming work out new start times once the event is finished.
    m_slide->SetCachedDuration(-1);
    if (CKXProject* project = m_slide->GetProject())
        project->SetTimingDirty(true);
    if (CKXTimeLineSceneGraph* graph = GetTimeLineGraph())
        graph->SetTimingChanged();
}

// The notice is queued as not undoable, so the graph runs it directly and it does not become part
// of the undoable command that EndDrag prepares.
void CKXSlideTimeLineItem::PushNotice()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    auto notice = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_TIMELINE_NOTICE,
                                                      graph->GetDocument(), 1, true);
    notice->AddSlideParam(m_slide, false);
    graph->AddPendingAction(std::move(notice), false);
}

void CKXSlideTimeLineItem::DragBy(KXSnapMap* xs, KXSnapMap*)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    const int code = graph->GetDragHitCode();
    if (code != kxTLHIT_SLIDE_STORED && code != kxTLHIT_SLIDE_END &&
        code != kxTLHIT_ENTRANCE_EFFECT)
        return;
    int dx = 0, dy = 0;
    GetDragDelta(&dx, &dy);
    const int c = graph->IsSingleSlideMode() ? 0 : m_slide->GetStartTime();
    // Called before and after the change, so that the bar's old place is repainted as well as its
    // new one.
    Refresh();
    if (code == kxTLHIT_SLIDE_STORED || code == kxTLHIT_SLIDE_END) {
        // Both handles write the stored duration but start from different values. With 3000 ms
        // stored and 5000 ms computed, pulling the end by 500 ms stores 5500, while pulling the
        // stored handle by 500 ms stores 3500.
        const int saved = code == kxTLHIT_SLIDE_STORED ? m_savedStored : m_savedComputed;
        // Each step starts from the saved value, so repeated moves do not add up. A saved 3000
        // with a dx of -3500 stops at 0.
        const int value = std::max(0, saved + dx);
        if (value != m_slide->GetStoredDuration()) {
            // Maps the new position on the axis to the one the drag started from.
            if (xs)
                (*xs)[c + value] = c + saved;
            m_slide->SetStoredDuration(value);
        }
    }
    else {
        // Either way off the row counts.
        m_pulledOff = std::abs(dy) > kPullOffDistance;
        // The duration follows the mouse even while the handle is off the row; EndDrag puts it
        // back if the effect is to be removed.
        const int value = std::max(0, m_savedEffect + dx);
        CKXEffect* effect = m_slide->GetEffect();
        if (effect && effect->GetDuration() != value) {
            if (xs)
                (*xs)[c + value] = c + m_savedEffect;
            effect->SetDuration(value);
        }
    }
    MarkTimingChanged();
    Refresh();
    PushNotice();
}

void CKXSlideTimeLineItem::EndDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    KXCommandDocument* document = graph->GetDocument();
    // The slide already holds the new duration, so the action is given the old one. The number
    // passed to each action matches the parameters added to it.
    if (m_slide->GetStoredDuration() != m_savedStored) {
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_DURATION, document, 2, true);
        action->AddSlideParam(m_slide, false);
        action->AddLongParam(m_savedStored);
        graph->AddPendingAction(std::move(action), true);
    }
    if (CKXEffect* effect = m_slide->GetEffect()) {
        if (m_pulledOff) {
            // Restored before the removal is queued, so the effect leaves the slide with the
            // duration it had before the drag.
            effect->SetDuration(m_savedEffect);
            auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_EFFECT, document, 2, false);
            action->AddSlideParam(m_slide, false);
            action->AddParam().InitEffect(nullptr, true);
            graph->AddPendingAction(std::move(action), true);
        }
        else if (effect->GetDuration() != m_savedEffect) {
            auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_EFFECT_DURATION,
                                                              document, 3, true);
            action->AddSlideParam(m_slide, false);
            action->AddParam().InitEffect(effect, false);
            action->AddLongParam(m_savedEffect);
            graph->AddPendingAction(std::move(action), true);
        }
    }
    m_pulledOff = false;
    Refresh();
}
