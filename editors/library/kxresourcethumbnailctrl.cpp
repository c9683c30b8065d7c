/*
 * Draws thumbnails as they become available, and maps between grid cells and resources. Painting
 * uses what the table's cache holds and sets m_picturesPending for a gap; PaintItems then starts a
 * 50 ms timer whose ticks request missing visible pictures until none is left. A
 * kxEVT_RESOURCE_THUMBNAIL event repaints the one cell concerned. The cells keep plain pointers to
 * resources owned by the tables, so a resource must outlive its cell.
 */
#include "editors/library/kxresourcethumbnailctrl.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "canvas/scene/kxlibrarydrag.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxresourcetaskthread.h"

namespace {

bool ThumbIsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

} // namespace

// Null for no item, and for a project item when there is no project, so callers test the result
// before using it.
CKXResourcesTableMan* kxImageTableOf(const CKXResourceItemInfo* item, CKXProject* project)
{
    if (!item)
        return nullptr;
    if (ThumbIsLibraryId(item->GetId()))
        return KXTemplateManager::Get()->GetResourcesTable();
    return project ? project->GetResourcesTable() : nullptr;
}

// ---- CKXResourceThumbnailItem

void CKXResourceThumbnailItem::DrawCachedPicture(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl,
                                                 const wxRect& imageRect) const
{
    auto* grid = static_cast<CKXResourceThumbnailCtrl*>(ctrl);
    CKXResourcesTableMan* table = kxImageTableOf(m_resource, grid->GetProject());
    // False only looks the picture up; the request, with true, is left to RequestVisiblePictures,
    // so a paint over many empty cells does not ask for them all at once.
    const CKXGraphicsBitmap picture = table ? table->GetItemThumbnail(m_resource, false) : CKXGraphicsBitmap();
    if (picture.IsNull()) {
        grid->SetPicturesPending();
        return;
    }
    context.DrawBitmap(picture, imageRect.x + (imageRect.width - picture.GetWidth()) / 2,
                       imageRect.y + (imageRect.height - picture.GetHeight()) / 2);
}

bool CKXResourceThumbnailItem::Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                                    const wxRect& imageRect, int state, int index)
{
    const bool selected = state & kxTHUMB_STATE_SELECTED;
    context.SetPenFromWx(selected ? wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2)
                                  : wxPen(wxColour(0xF7, 0x94, 0x1C), 1));
    context.SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    context.DrawRectangle(imageRect.x - 2, imageRect.y - 2, imageRect.width + 4, imageRect.height + 4);
    // Numbers start at 1 either way: the "none" item takes index 0, so the first resource then has
    // index 1, and without it index 0 is raised by one.
    const bool none = static_cast<CKXResourceThumbnailCtrl*>(ctrl)->HasNoneItem();
    wxString caption;
    if (!m_resource)
        caption = _("None");
    else
        caption = wxString::Format("%d. %s", none ? index : index + 1, m_resource->MakeDefaultName());
    const int spacing = ctrl->GetSpacing();
    const wxRect box(rect.x + spacing, rect.GetBottom() - ctrl->GetTextHeight() - spacing, rect.width - 2 * spacing,
                     ctrl->GetTextHeight());
    context.SetFont(context.CreateFont(ctrl->GetFont(), *wxBLACK));
    double width = 0, height = 0;
    context.GetTextExtent(caption, &width, &height);
    if (width > box.width && width > 0) {
        // Estimates the fitting length from the average character width, less three for the dots:
        // 40 characters of 200 pixels in a box of 100 keep 40 * 100 / 200 - 3 = 17. Uneven letters
        // can still run over, which the clip below cuts off; with keep at zero or less the whole
        // caption is clipped instead.
        const long keep = long(caption.length() * box.width / width) - 3;
        if (keep > 0)
            caption = caption.Left(size_t(keep)) + "...";
    }
    context.Clip(box.x, box.y, box.width, box.height);
    context.DrawText(caption, box.x, box.y);
    context.ResetClip();
    return true;
}

// ---- CKXResourceThumbnailCtrl

CKXResourceThumbnailCtrl::CKXResourceThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style, long noneBit)
    : CKXLibraryThumbnailCtrl(parent, id, pos, size, style, noneBit, kxRESOURCE_ITEMS_FORMAT, 2), m_timer(this)
{
    Bind(wxEVT_TIMER, &CKXResourceThumbnailCtrl::OnTimer, this);
    Bind(kxEVT_RESOURCE_THUMBNAIL, &CKXResourceThumbnailCtrl::OnThumbnailReady, this);
}

CKXResourceThumbnailCtrl::~CKXResourceThumbnailCtrl()
{
    m_timer.Stop();
}

void CKXResourceThumbnailCtrl::AppendNoneItem()
{
    Append(MakeItem(nullptr));
}

void CKXResourceThumbnailCtrl::AppendFrom(bool library)
{
    CKXResourcesTableMan* table = library ? KXTemplateManager::Get()->GetResourcesTable()
                                          : (GetProject() ? GetProject()->GetResourcesTable() : nullptr);
    if (!table)
        return;
    // The table's map runs in ascending id order.
    for (const auto& entry : table->GetItems())
        if (Lists(*entry.second, library))
            Append(MakeItem(entry.second.get()));
}

wxString CKXResourceThumbnailCtrl::GetCellInfo(int index) const
{
    CKXResourceItemInfo* resource = GetResourceAt(index);
    return resource ? GetInfo(resource) : wxString();
}

bool CKXResourceThumbnailCtrl::IsUnusedAt(int index) const
{
    const CKXResourceItemInfo* resource = GetResourceAt(index);
    return resource && resource->GetRefCount() == 0;
}

std::vector<int> CKXResourceThumbnailCtrl::GetSelectedIds() const
{
    std::vector<int> ids;
    for (CKXResourceItemInfo* resource : GetSelectedResources())
        ids.push_back(resource->GetId());
    return ids;
}

// Null for the "none" item and also for a cell that is no CKXResourceThumbnailItem, so null alone
// does not tell them apart.
CKXResourceItemInfo* CKXResourceThumbnailCtrl::GetResourceAt(int index) const
{
    auto* item = dynamic_cast<CKXResourceThumbnailItem*>(GetItem(index));
    return item ? item->GetResource() : nullptr;
}

std::vector<CKXResourceItemInfo*> CKXResourceThumbnailCtrl::GetSelectedResources() const
{
    std::vector<CKXResourceItemInfo*> resources;
    for (const int index : GetSelections())
        if (CKXResourceItemInfo* resource = GetResourceAt(index))
            resources.push_back(resource);
    return resources;
}

// Looks at the first selected cell only; null means no selection or the "none" item.
CKXResourceItemInfo* CKXResourceThumbnailCtrl::GetSelectedResource() const
{
    return GetSelections().empty() ? nullptr : GetResourceAt(GetSelections().front());
}

// A null resource ends the loop at once and leaves the selection as it was, so this cannot select
// the "none" item.
void CKXResourceThumbnailCtrl::SelectResource(CKXResourceItemInfo* resource)
{
    for (int i = 0; resource && i < GetCount(); ++i)
        if (GetResourceAt(i) == resource) {
            Select(i, true);
            EnsureVisible(i);
            return;
        }
}

void CKXResourceThumbnailCtrl::SelectResources(const std::vector<CKXResourceItemInfo*>& resources)
{
    for (CKXResourceItemInfo* resource : resources)
        SelectResource(resource);
}

// The resource must not be null, as its id is read below. A size of 0 stands for both a missing
// table and a table that reports no bytes.
void CKXResourceThumbnailCtrl::AddSizeAndUse(wxArrayString& lines, CKXResourceItemInfo* resource) const
{
    CKXResourcesTableMan* table = kxImageTableOf(resource, GetProject());
    const wxUint64 bytes = table ? table->GetItemDataSize(resource) : 0;
    lines.push_back(_("Data size: ") +
                    (bytes ? wxFileName::GetHumanReadableSize(wxULongLong(bytes), wxString(), 1) : _("Not available")));
    if (!ThumbIsLibraryId(resource->GetId()))
        lines.push_back(wxString::Format(_("Using: %d"), resource->GetRefCount()));
}

void CKXResourceThumbnailCtrl::PaintItems(wxDC& dc)
{
    wxThumbnailCtrl::PaintItems(dc);
    // Comes after the base has painted the cells, since drawing them can set the flag. The
    // IsRunning test keeps frequent repaints from restarting the interval and putting off the
    // tick.
    if (m_picturesPending && !m_timer.IsRunning())
        m_timer.Start(50);
}

bool CKXResourceThumbnailCtrl::RequestVisiblePictures()
{
    // The visible area in unscrolled coordinates, to match GetItemRect with false.
    const wxRect client(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
    for (int i = 0; i < GetCount(); ++i) {
        CKXResourceItemInfo* resource = GetResourceAt(i);
        wxRect rect;
        if (!resource || !HasPicture(*resource) || !GetItemRect(i, rect, false) || !rect.Intersects(client))
            continue;
        CKXResourcesTableMan* table = kxImageTableOf(resource, GetProject());
        // Stops at the first gap, so one tick requests one missing picture at most; the next tick
        // starts from the first cell again and gets past this one once its picture is there. The
        // flag is cleared only after a full pass.
        if (table && table->GetItemThumbnail(resource, true).IsNull())
            return false;
    }
    m_picturesPending = false;
    return true;
}

void CKXResourceThumbnailCtrl::OnTimer(wxTimerEvent&)
{
    if (RequestVisiblePictures())
        m_timer.Stop();
}

void CKXResourceThumbnailCtrl::OnThumbnailReady(wxCommandEvent& event)
{
    const int id = event.GetInt();
    // Ids the grid does not show are dropped: a project id without a project or with source bit 1
    // set, a library id with bit 2 set.
    if (!ThumbIsLibraryId(id) && (!GetProject() || (GetSourceFilter() & 1)))
        return;
    if (ThumbIsLibraryId(id) && (GetSourceFilter() & 2))
        return;
    for (int i = 0; i < GetCount(); ++i) {
        CKXResourceItemInfo* resource = GetResourceAt(i);
        if (resource && resource->GetId() == id) {
            wxRect rect;
            // True gives window coordinates after scrolling, which RefreshRect needs.
            if (GetItemRect(i, rect, true) && rect.Intersects(wxRect(GetClientSize())))
                RefreshRect(rect);
            return;
        }
    }
}

