/*
 * Fills a thumbnail grid from one or both resource sources and handles its hover, click and drag
 * input, leaving the items themselves to virtual methods of the derived grid. Fill empties the
 * list and asks the derived class to append again, so indexes do not survive it. A left press
 * selects and arms a drag, and the next motion with a button held starts it.
 */
#include "editors/library/kxlibrarythumbnailctrl.h"

#include <string>

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "canvas/scene/kxlibrarydrag.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"

CKXLibraryThumbnailCtrl::CKXLibraryThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style, long noneBit, const char* dragFormat,
                                                 int source)
    : wxThumbnailCtrl(parent, id, pos, size, style), m_noneBit(noneBit), m_dragFormat(dragFormat), m_source(source)
{
    Bind(wxEVT_MOTION, &CKXLibraryThumbnailCtrl::OnMotion, this);
}

// m_lastFromLibrary still names the source of the previous fill here, so the scroll position is
// saved under the right one even after SetSourceFilter has changed m_source. With both sources
// shown the project is appended last and its position is the one kept.
void CKXLibraryThumbnailCtrl::Fill()
{
    (m_lastFromLibrary ? m_libraryScroll : m_projectScroll) = GetViewStart().y;
    Freeze();
    Clear();
    if (HasNoneItem())
        AppendNoneItem();
    if (m_source & 1) {
        AppendFrom(true);
        m_lastFromLibrary = true;
    }
    if (m_source & 2) {
        AppendFrom(false);
        m_lastFromLibrary = false;
    }
    Thaw();
    // The same index may now be another item, so the next motion has to look up the tooltip again.
    m_hovered = -1;
    OnFilled();
    Scroll(-1, m_lastFromLibrary ? m_libraryScroll : m_projectScroll);
    Refresh();
}

void CKXLibraryThumbnailCtrl::SetSourceFilter(int source, bool refill)
{
    m_source = source;
    if (refill)
        Fill();
}

void CKXLibraryThumbnailCtrl::SelectUnused()
{
    Freeze();
    // Remembers the last unused item, so that the view moves once, after the loop, and not at all
    // if none was found.
    int last = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const bool unused = IsUnusedAt(i);
        Select(i, unused);
        if (unused)
            last = i;
    }
    Thaw();
    if (last >= 0)
        EnsureVisible(last);
}

void CKXLibraryThumbnailCtrl::PaintBackground(CKXGraphicsContext& context)
{
    const wxSize client = GetClientSize();
    // Drawing is in scrolled coordinates. With the view 120 pixels down and 300 high, the
    // rectangle runs from 118 to 422, two pixels past each edge.
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    context.SetPenFromWx(*wxTRANSPARENT_PEN);
    context.SetBrushFromWx(*wxWHITE_BRUSH);
    context.DrawRectangle(origin.x - 2, origin.y - 2, client.x + 4, client.y + 4);
}

void CKXLibraryThumbnailCtrl::OnMotion(wxMouseEvent& event)
{
    int index = -1;
    wxRect rect;
    // A hit on the cell is not enough: the pointer must also lie in the rectangle GetItemRect
    // gives for the item.
    if (!HitTest(event.GetPosition(), index) || !GetItemRect(index, rect, true) || !rect.Contains(event.GetPosition()))
        index = -1;
    if (index != m_hovered) {
        m_hovered = index;
        UnsetToolTip();
        const wxString info = index >= 0 ? GetCellInfo(index) : wxString();
        if (!info.empty())
            SetToolTip(info);
    }
    if (m_dragArmed && event.Dragging()) {
        // Disarmed before DoDragDrop, which does not return until the drop ends, so one press
        // starts at most one drag.
        m_dragArmed = false;
        const std::vector<int> ids = GetSelectedIds();
        if (ids.empty())
            return;
        // The session number tells which project the ids belong to; 0 stands for no project.
        const std::string data = kxMakeLibraryDragData(m_project ? m_project->GetSessionNumber() : 0, ids);
        kxRememberLibraryDrag(data);
        wxCustomDataObject object{wxDataFormat(m_dragFormat)};
        object.SetData(data.size(), data.data());
        wxDropSource source(object, this);
        source.DoDragDrop(wxDrag_CopyOnly);
    }
    event.Skip();
}

void CKXLibraryThumbnailCtrl::OnLeftDown(wxMouseEvent& event)
{
    m_dragArmed = true;
    SetFocus();
    int index = -1;
    if (!HitTest(event.GetPosition(), index))
        return;
    EnsureVisible(index);
    const int flags = (event.ControlDown() ? kxTHUMB_CTRL : 0) | (event.ShiftDown() ? kxTHUMB_SHIFT : 0) |
                      (event.AltDown() ? kxTHUMB_ALT : 0);
    DoSelection(index, flags);
    SendEvent(kxEVT_THUMBNAIL_LEFT_CLICK, index, flags);
}

// A right press on the selection keeps it for the context menu; elsewhere it is a left press,
// drag included. Handled here rather than queued: the toolkit runs queued events after its
// own input, so the release would open the menu over the old selection.
void CKXLibraryThumbnailCtrl::OnRightDown(wxMouseEvent& event)
{
    int index = -1;
    if (HitTest(event.GetPosition(), index) && IsSelected(index))
        return;
    OnLeftDown(event);
}
