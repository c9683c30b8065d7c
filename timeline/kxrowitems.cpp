/*
 * Keeps a row's scene selection in step with its model's selected flag; a locked model refuses
 * hits and selection, though a sync still copies its flag. Changes are announced through the
 * graph's pending actions, except while the graph is notifying, so that handling a notice does not
 * raise another.
 */
#include "timeline/kxrowitems.h"

#include "commands/kxcommand.h"
#include "timeline/kxtimelinegraph.h"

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
    // Deselecting clears the scene before the notice is queued, selecting sets it after. When the
    // model already has the flag, only the scene changes.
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
