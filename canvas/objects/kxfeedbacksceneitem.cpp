/*
 * Drags, resizes and commands of a feedback message, whose width and height are tied together.
 * DragBy takes the offset from the graph, lets DragRect work out the new box from the saved one
 * and passes it to SetBox; ApplyTransform does the same from a matrix. Both start from the box
 * saved for the drag, so rounding does not add up over the steps. Neither calls the base version,
 * so both take the shadow off themselves, and the EndDrag of the control item puts it back.
 */
#include "canvas/objects/kxfeedbacksceneitem.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/menu.h>

#include "canvas/scene/kxslidescenegraph.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/render/kxcontrolrenderer.h"

namespace {

int FeedbackRoundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

// The corner drag made proportional: the axis whose signed change relative to the box is the
// larger leads, the other takes its share in the ratio w : h.
void FeedbackKeepAspectOffset(int& dx, int& dy, int w, int h, int sx, int sy)
{
    // An empty box has no ratio to keep, and returning here avoids a division by zero.
    if (w <= 0 || h <= 0)
        return;
    // The signs make growth positive at whichever corner is held. For a 200 x 100 box pulled at
    // the bottom right by (40, 10), the shares are 0.2 and 0.1, so the width leads and dy becomes
    // 20. The same pull at the top left, (-40, -10), gives dy = -20.
    const double gx = double(sx) * dx, gy = double(sy) * dy;
    if (gy / h < gx / w)
        dy = sy * FeedbackRoundHalfAway(gx * h / w);
    else
        dx = sx * FeedbackRoundHalfAway(gy * w / h);
}

} // namespace

wxRect CKXControlFeebackSceneItem::DragRect(const wxRect& s, int hit, int dx, int dy)
{
    const int x0 = s.x, y0 = s.y, w0 = s.width, h0 = s.height;
    wxRect r = s;
    auto corner = [&](int sx, int sy) {
        FeedbackKeepAspectOffset(dx, dy, w0, h0, sx, sy);
        // The width follows from the height; only the height's limit matters.
        if (sy < 0)
            dy = std::min(dy, h0 - 1);
        else
            dy = std::max(dy, 1 - h0);
        r.height = sy < 0 ? h0 - dy : h0 + dy;
        r.width = kxFeedbackStripWidth(r.height);
        // The corner opposite the held one stays in place. A left corner takes x from the old
        // right edge minus the new width, because that width may differ from what dx asked for.
        r.x = sx < 0 ? x0 + w0 - r.width : x0;
        r.y = sy < 0 ? y0 + dy : y0;
    };
    switch (hit) {
    case KXHIT_LEFT:
        // Keeps at least one pixel. With w0 = 200 an offset of 250 is cut to 199, which leaves
        // width 1 and the right edge where it was. The other edges are limited in the same way.
        dx = std::min(dx, w0 - 1);
        r.width = w0 - dx;
        r.x = x0 + dx;
        r.height = kxFitCountForSize(r.width);
        break;
    case KXHIT_RIGHT:
        dx = std::max(dx, 1 - w0);
        r.width = w0 + dx;
        r.height = kxFitCountForSize(r.width);
        break;
    case KXHIT_TOP:
        dy = std::min(dy, h0 - 1);
        r.height = h0 - dy;
        // Top and bottom drags lead with the height. The left edge stays, so the change in width
        // shows on the right.
        r.width = kxFeedbackStripWidth(r.height);
        r.y = y0 + dy;
        break;
    case KXHIT_BOTTOM:
        dy = std::max(dy, 1 - h0);
        r.height = h0 + dy;
        r.width = kxFeedbackStripWidth(r.height);
        break;
    case KXHIT_TOPLEFT: corner(-1, -1); break;
    case KXHIT_BOTTOMLEFT: corner(-1, 1); break;
    case KXHIT_TOPRIGHT: corner(1, -1); break;
    case KXHIT_BOTTOMRIGHT: corner(1, 1); break;
    case KXHIT_BORDER:
    case KXHIT_BODY:
    case KXHIT_MOVE:
        r.Offset(dx, dy);
        break;
    default:
        break;
    }
    return r;
}

// Turning the text area into the body keeps drags working, as DragRect moves the box for both
// codes.
int CKXControlFeebackSceneItem::HitTest(const wxPoint& point, int mode)
{
    const int hit = CKXNoteSceneItem::HitTest(point, mode);
    // A double click on the text opens the format dialog: no in-place editing here.
    return hit == kxHIT_TEXT_AREA ? KXHIT_BODY : hit;
}

void CKXControlFeebackSceneItem::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // These commands stop here, so the note item does not act on them.
    if ((id >= kxID_SHAPE_FIRST && id <= kxID_SHAPE_IGNORED_LAST) || id == kxID_EDIT_TEXT || id == kxID_FIT_TO_TEXT ||
        id == kxID_AUTOFIT_TEXT)
        return;
    CKXNoteSceneItem::OnCommand(event);
}

void CKXControlFeebackSceneItem::DragBy(KXSnapMap*, KXSnapMap*)
{
    CKXSceneGraph* graph = GetGraph();
    if (!graph || graph->GetDragHitCode() == 0)
        return;
    if (GetRenderer() && (GetRenderer()->GetFlags() & kxRENDER_SHADOW)) {
        GetRenderer()->SetFlags(GetRenderer()->GetFlags() & ~std::uint32_t(kxRENDER_SHADOW));
        Refresh();
    }
    int dx = 0, dy = 0;
    graph->GetDragOffset(&dx, &dy);
    // A snapped offset replaces the mouse offset for its own axis; kNoOffset means that axis did
    // not snap. One axis can snap while the other follows the mouse.
    if (graph->GetSnappedOffsetX() != CKXSceneGraph::kNoOffset)
        dx = graph->GetSnappedOffsetX();
    if (graph->GetSnappedOffsetY() != CKXSceneGraph::kNoOffset)
        dy = graph->GetSnappedOffsetY();
    SetBox(DragRect(GetSavedBox(), graph->GetDragHitCode(), dx, dy));
    Refresh();
}

void CKXControlFeebackSceneItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    if (GetRenderer() && (GetRenderer()->GetFlags() & kxRENDER_SHADOW)) {
        GetRenderer()->SetFlags(GetRenderer()->GetFlags() & ~std::uint32_t(kxRENDER_SHADOW));
        Refresh();
    }
    const wxRect& s = GetSavedBox();
    double x = s.x, y = s.y, w = s.width, h = s.height;
    matrix.TransformPoint(&x, &y);
    // The position goes through the whole matrix, the size through the distance transform, which
    // leaves out the translation. The new height is then taken from the rounded width, not from
    // the transformed height, to keep the two tied.
    matrix.TransformDistance(&w, &h);
    const int width = FeedbackRoundHalfAway(w);
    SetBox(wxRect(FeedbackRoundHalfAway(x), FeedbackRoundHalfAway(y), width, kxFitCountForSize(width)));
    Refresh();
}

void CKXControlFeebackSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu || !GetObject())
        return;
    menu->Insert(0, kxID_FORMAT_DIALOG, _("Feedback Properties"));
    menu->InsertSeparator(1);
    // Calls the control item's version, not the note item's, so the menu holds just the general
    // object entries below the properties entry.
    CKXControlSceneItem::BuildContextMenu(menu);
}
