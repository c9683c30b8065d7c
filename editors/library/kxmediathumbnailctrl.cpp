/*
 * Fills and paints a grid of audio and video resources on top of the shared resource grid. The
 * base class walks a resources table and asks Lists which items get a cell; DrawImage then paints
 * the cell, with one shared icon for sound and the thumbnail cache for video. HasPicture limits
 * the base's picture polling to video cells, so it has to agree with the branch in DrawImage.
 */
#include "editors/library/kxmediathumbnailctrl.h"

#include <wx/intl.h>

#include "core/kxvaluetext.h"
#include "editors/library/kxlibraryhooks.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

bool CKXMediaThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect,
                                      int, int)
{
    if (!m_resource)
        return true;
    if (m_resource->GetType() != kxRESOURCE_VIDEO) {
        const wxBitmap& icon = static_cast<CKXMediaThumbnailCtrl*>(ctrl)->GetSoundIcon();
        context.DrawBitmap(icon, imageRect.x + (imageRect.width - icon.GetWidth()) / 2,
                           imageRect.y + (imageRect.height - icon.GetHeight()) / 2, icon.GetWidth(),
                           icon.GetHeight());
        return true;
    }
    DrawCachedPicture(context, ctrl, imageRect);
    return true;
}

CKXMediaThumbnailCtrl::CKXMediaThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                             long style)
    : CKXResourceThumbnailCtrl(parent, id, pos, size, style, 0x400), m_soundIcon(kxLibraryIcon("sound", 48))
{
}

bool CKXMediaThumbnailCtrl::Lists(const CKXResourceItemInfo& item, bool) const
{
    // The kinds are single bits, so one AND with the mask tests them: under mask 16 a video (16 &
    // 16) is listed and a sound (2 & 16 = 0) is not.
    const int kind = item.GetType();
    return (kind == kxRESOURCE_AUDIO || kind == kxRESOURCE_VIDEO) && !item.IsDeleted() && (kind & m_typeMask);
}

bool CKXMediaThumbnailCtrl::HasPicture(const CKXResourceItemInfo& item) const
{
    return item.GetType() == kxRESOURCE_VIDEO;
}

void CKXMediaThumbnailCtrl::SetTypeFilter(int mask, bool refill)
{
    m_typeMask = mask;
    if (refill)
        Fill();
}

bool CKXMediaThumbnailCtrl::IsOutOfDate() const
{
    CKXResourcesTableMan* table = nullptr;
    if (GetSourceFilter() & 2) {
        if (!GetProject())
            return false;
        table = GetProject()->GetResourcesTable();
    } else {
        table = KXTemplateManager::Get()->GetResourcesTable();
    }
    if (!table)
        return false;
    // Cells and table both run in id order, so each search starts after the last match. With cells
    // 3, 7 and a table of 3, 5 (deleted), 7: 3 matches cell 0, 5 is not found and leaves the
    // cursor at 1, 7 matches cell 1, and the list is current.
    int cursor = 0;
    const int count = GetCount();
    for (const auto& entry : table->GetItems()) {
        CKXResourceItemInfo* item = entry.second.get();
        if (!(item->GetType() & m_typeMask))
            continue;
        int found = -1;
        for (int i = cursor; i < count; ++i)
            if (GetResourceAt(i) == item) {
                found = i;
                break;
            }
        if (found >= 0)
            cursor = found + 1;
        // Found and deleted, or not found and live: either way the list is stale.
        if ((found >= 0) == item->IsDeleted())
            return true;
    }
    return false;
}

wxString CKXMediaThumbnailCtrl::GetMediaInfo(CKXResourceItemInfo* resource) const
{
    if (!resource)
        return wxString();
    wxArrayString lines;
    lines.push_back(resource->MakeDefaultName());
    const wxSize size = resource->GetSize();
    if (size.x > 0 && size.y > 0)
        lines.push_back(wxString::Format(_("Frame size: %dx%d"), size.x, size.y));
    if (resource->GetLogicalMediaData())
        lines.push_back(_("Format: ") + _("Logical media"));
    else if (!resource->GetFormat().empty())
        lines.push_back(_("Format: ") + resource->GetFormat().Upper());
    const wxInt64 duration = resource->GetDuration();
    // Clamped before the cast, as a 64-bit duration above INT_MAX would not fit an int.
    if (duration > 0)
        lines.push_back(_("Duration: ") + kxFormatDuration(int(std::min<wxInt64>(duration, INT_MAX)), true, false));
    AddSizeAndUse(lines, resource);
    return wxJoin(lines, '\n', '\0');
}
