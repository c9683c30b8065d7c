/*
 * Shows a slide's active-window area as a dashed frame and lets it be changed while the graph is
 * in editing mode. Hit tests, selection and edit flags ask the graph for the mode on each call, so
 * the item keeps no copy that could go stale. During a drag SetBox writes straight to the slide;
 * BeginDrag saves the earlier area and EndDrag turns a difference into one pending action. GetBox
 * adds a one-pixel margin that SetBox takes off again, and the two must stay in step or the area
 * would creep with each drag.
 */
#include "canvas/scene/kxslidebgactivewinsceneitem.h"

#include <algorithm>

#include <wx/intl.h>

#include "commands/kxslidecmdaction.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

enum : int
{
    kModeOff = 0,
    kModeEditing = 2,
};

} // namespace

CKXSlideBGActiveWinSceneItem::CKXSlideBGActiveWinSceneItem(CKXSlide* slide) : m_slide(slide) {}

CKXSlideSceneGraph* CKXSlideBGActiveWinSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

int CKXSlideBGActiveWinSceneItem::GetMode() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    // Outside a slide graph the item counts as off: it draws nothing and takes no hits.
    return graph ? graph->GetActiveWindowMode() : kModeOff;
}

wxRect CKXSlideBGActiveWinSceneItem::GetBox() const
{
    if (!m_slide)
        return wxRect();
    return m_slide->GetActiveWindowRect().Inflate(1);
}

wxRect CKXSlideBGActiveWinSceneItem::GetDrawRect() const
{
    // Makes room for the outer half of the two-pixel pen. An area at (10, 10) sized 100x50 has the
    // box (9, 9) 102x52 and the draw rectangle (8, 8) 104x54.
    return GetBox().Inflate(1);
}

void CKXSlideBGActiveWinSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!gc || !graph || graph->GetRecordingState() == 2 || GetMode() == kModeOff)
        return;
    wxRect r = GetDrawRect();
    if (!r.Intersects(clip))
        return;
    r.Deflate(1);
    r.width = std::max(r.width, 1);
    r.height = std::max(r.height, 1);
    gc->PushState();
    gc->SetBrush(KXNullGraphicsBrush);
    gc->SetPen(CKXGraphicsPen(0xFFFF0000u, 2, KXPEN_DASH, 0, nullptr));
    gc->DrawRectangle(r.x, r.y, r.width, r.height);
    gc->PopState();
}

int CKXSlideBGActiveWinSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (GetMode() != kModeEditing)
        return KXHIT_NONE;
    // The base is asked as in the selection pass whatever the caller's mode, to learn its detailed
    // hit. A caller outside that pass gets such a hit as the plain body.
    const int hit = CKXSceneBoxItem::HitTest(point, mode | KXSCENE_PASS_SELECTION);
    // Clicks inside the area belong to the objects below it.
    if (hit == KXHIT_BODY || hit == KXHIT_NONE)
        return KXHIT_NONE;
    return (mode & KXSCENE_PASS_SELECTION) ? hit : KXHIT_BODY;
}

void CKXSlideBGActiveWinSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode) != KXHIT_NONE)
        event.Skip(false);
}

void CKXSlideBGActiveWinSceneItem::SetSelected(bool selected)
{
    // Only selecting is refused; deselecting passes in every mode, so an item selected during
    // editing can still be cleared after the mode changes.
    if (selected && GetMode() != kModeEditing)
        return;
    CKXSceneBoxItem::SetSelected(selected);
}

int CKXSlideBGActiveWinSceneItem::GetEditFlags() const
{
    return GetMode() == kModeEditing ? 3 : 0;
}

void CKXSlideBGActiveWinSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (GetMode() == kModeEditing)
        CKXSceneBoxItem::SelectInRect(rect, deselectOutside);
}

void CKXSlideBGActiveWinSceneItem::BeginDrag()
{
    CKXSceneBoxItem::BeginDrag();
    // Saves the stored form, where an empty rectangle stands for the whole slide, so that the same
    // form can be put back.
    if (m_slide)
        m_savedArea = m_slide->GetStoredActiveWindowRect();
}

void CKXSlideBGActiveWinSceneItem::SetBox(const wxRect& box)
{
    if (!m_slide)
        return;
    const CKXProject* project = m_slide->GetProject();
    // Without a project the slide counts as 1x1, which keeps the limits below valid.
    const int w = project ? project->GetWidth() : 1;
    const int h = project ? project->GetHeight() : 1;
    wxRect r = wxRect(box).Deflate(1);
    // An edge past the left or top is cut, not shifted: on an 800x600 slide x -20 with width 100
    // becomes x 0 with width 80, and the right edge stays put.
    if (r.x < 0) {
        r.width += r.x;
        r.x = 0;
    } else if (r.x > w - 1) {
        r.x = w - 1;
    }
    if (r.y < 0) {
        r.height += r.y;
        r.y = 0;
    } else if (r.y > h - 1) {
        r.y = h - 1;
    }
    if (r.x + r.width > w)
        r.width = w - r.x;
    if (r.y + r.height > h)
        r.height = h - r.y;
    // A box wholly off the left side has a negative width by now, for example x -200 and width 100
    // give -100; it ends as one pixel at the border.
    if (r.width <= 0)
        r.width = 1;
    if (r.height <= 0)
        r.height = 1;
    if (r == wxRect(0, 0, w, h))
        r = wxRect();
    m_slide->SetActiveWindowRect(r);
}

void CKXSlideBGActiveWinSceneItem::EndDrag()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    // A drag that ends with the area unchanged adds no action. The comparison relies on BeginDrag
    // having run first.
    if (!m_slide || !graph || m_slide->GetStoredActiveWindowRect() == m_savedArea)
        return;
    // The slide already holds the new area, so the action carries the old one, as x, y, width and
    // height in that order.
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_ACTIVE_WINDOW, true);
    action->AddSlideParam(m_slide, false);
    action->AddLongParam(m_savedArea.x);
    action->AddLongParam(m_savedArea.y);
    action->AddLongParam(m_savedArea.width);
    action->AddLongParam(m_savedArea.height);
    graph->AddPendingAction(std::move(action), true);
}

wxString CKXSlideBGActiveWinSceneItem::GetToolTip() const
{
    return _("Active Window Area");
}
