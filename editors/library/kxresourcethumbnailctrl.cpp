#include "editors/library/kxresourcethumbnailctrl.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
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
    : wxThumbnailCtrl(parent, id, pos, size, style), m_noneBit(noneBit), m_timer(this)
{
    Bind(wxEVT_MOTION, &CKXResourceThumbnailCtrl::OnMotion, this);
    Bind(wxEVT_TIMER, &CKXResourceThumbnailCtrl::OnTimer, this);
    Bind(kxEVT_RESOURCE_THUMBNAIL, &CKXResourceThumbnailCtrl::OnThumbnailReady, this);
}

CKXResourceThumbnailCtrl::~CKXResourceThumbnailCtrl()
{
    m_timer.Stop();
}

void CKXResourceThumbnailCtrl::AppendFrom(CKXProject* project, bool library)
{
    CKXResourcesTableMan* table = library ? KXTemplateManager::Get()->GetResourcesTable()
                                          : (project ? project->GetResourcesTable() : nullptr);
    if (!table)
        return;
    // The table's map runs in ascending id order.
    for (const auto& entry : table->GetItems())
        if (Lists(*entry.second, library))
            Append(MakeItem(entry.second.get()));
}

void CKXResourceThumbnailCtrl::Fill()
{
    const int scroll = GetViewStart().y;
    (m_lastFromLibrary ? m_libraryScroll : m_projectScroll) = scroll;
    Freeze();
    Clear();
    if (HasNoneItem())
        Append(MakeItem(nullptr));
    if (m_source & 1) {
        AppendFrom(nullptr, true);
        m_lastFromLibrary = true;
    }
    if (m_source & 2) {
        AppendFrom(m_project, false);
        m_lastFromLibrary = false;
    }
    Thaw();
    m_hovered = -1;
    m_picturesPending = true;
    Scroll(-1, m_lastFromLibrary ? m_libraryScroll : m_projectScroll);
    Refresh();
}

void CKXResourceThumbnailCtrl::SetSourceFilter(int source, bool refill)
{
    m_source = source;
    if (refill)
        Fill();
}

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

CKXResourceItemInfo* CKXResourceThumbnailCtrl::GetSelectedResource() const
{
    return GetSelections().empty() ? nullptr : GetResourceAt(GetSelections().front());
}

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

void CKXResourceThumbnailCtrl::SelectUnused()
{
    Freeze();
    int last = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CKXResourceItemInfo* resource = GetResourceAt(i);
        const bool unused = resource && resource->GetRefCount() == 0;
        Select(i, unused);
        if (unused)
            last = i;
    }
    Thaw();
    if (last >= 0)
        EnsureVisible(last);
}

void CKXResourceThumbnailCtrl::AddSizeAndUse(wxArrayString& lines, CKXResourceItemInfo* resource) const
{
    CKXResourcesTableMan* table = kxImageTableOf(resource, m_project);
    const wxUint64 bytes = table ? table->GetItemDataSize(resource) : 0;
    lines.push_back(_("Data size: ") +
                    (bytes ? wxFileName::GetHumanReadableSize(wxULongLong(bytes), wxString(), 1) : _("Not available")));
    if (!ThumbIsLibraryId(resource->GetId()))
        lines.push_back(wxString::Format(_("Using: %d"), resource->GetRefCount()));
}

void CKXResourceThumbnailCtrl::PaintBackground(CKXGraphicsContext& context)
{
    const wxSize client = GetClientSize();
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    context.SetPenFromWx(*wxTRANSPARENT_PEN);
    context.SetBrushFromWx(*wxWHITE_BRUSH);
    context.DrawRectangle(origin.x - 2, origin.y - 2, client.x + 4, client.y + 4);
}

void CKXResourceThumbnailCtrl::PaintItems(wxDC& dc)
{
    wxThumbnailCtrl::PaintItems(dc);
    if (m_picturesPending && !m_timer.IsRunning())
        m_timer.Start(50);
}

bool CKXResourceThumbnailCtrl::RequestVisiblePictures()
{
    const wxRect client(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
    for (int i = 0; i < GetCount(); ++i) {
        CKXResourceItemInfo* resource = GetResourceAt(i);
        wxRect rect;
        if (!resource || !HasPicture(*resource) || !GetItemRect(i, rect, false) || !rect.Intersects(client))
            continue;
        CKXResourcesTableMan* table = kxImageTableOf(resource, m_project);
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
    if (!ThumbIsLibraryId(id) && (!m_project || (m_source & 1)))
        return;
    if (ThumbIsLibraryId(id) && (m_source & 2))
        return;
    for (int i = 0; i < GetCount(); ++i) {
        CKXResourceItemInfo* resource = GetResourceAt(i);
        if (resource && resource->GetId() == id) {
            wxRect rect;
            if (GetItemRect(i, rect, true) && rect.Intersects(wxRect(GetClientSize())))
                RefreshRect(rect);
            return;
        }
    }
}

void CKXResourceThumbnailCtrl::OnMotion(wxMouseEvent& event)
{
    int index = -1;
    wxRect rect;
    if (!HitTest(event.GetPosition(), index) || !GetItemRect(index, rect, true) || !rect.Contains(event.GetPosition()))
        index = -1;
    if (index != m_hovered) {
        m_hovered = index;
        UnsetToolTip();
        CKXResourceItemInfo* resource = index >= 0 ? GetResourceAt(index) : nullptr;
        const wxString info = resource ? GetInfo(resource) : wxString();
        if (!info.empty())
            SetToolTip(info);
    }
    if (m_dragArmed && event.Dragging()) {
        m_dragArmed = false;
        const std::vector<CKXResourceItemInfo*> resources = GetSelectedResources();
        if (resources.empty())
            return;
        std::vector<int> ids;
        for (CKXResourceItemInfo* resource : resources)
            ids.push_back(resource->GetId());
        const std::string data = kxMakeLibraryDragData(m_project ? m_project->GetSessionNumber() : 0, ids);
        kxRememberLibraryDrag(data);
        wxCustomDataObject object{wxDataFormat(kxRESOURCE_ITEMS_FORMAT)};
        object.SetData(data.size(), data.data());
        wxDropSource source(object, this);
        source.DoDragDrop(wxDrag_CopyOnly);
    }
    event.Skip();
}

void CKXResourceThumbnailCtrl::OnLeftDown(wxMouseEvent& event)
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

void CKXResourceThumbnailCtrl::OnRightDown(wxMouseEvent& event)
{
    int index = -1;
    if (HitTest(event.GetPosition(), index) && IsSelected(index))
        return;
    OnLeftDown(event);
    m_dragArmed = false;
}
