/*
 * Decides which image resources the grid lists, draws a cell's picture and puts together the
 * detail text of one resource. The filter setters store their value and call Fill only when asked,
 * so several can be changed for a single refill.
 */
#include "editors/library/kximagethumbnailctrl.h"

#include <wx/intl.h>

#include "model/resources/kxresourceitem.h"

namespace {

constexpr int kLastDeprecatedId = 111;

} // namespace

bool CKXImageThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect,
                                      int, int)
{
    if (m_resource)
        DrawCachedPicture(context, ctrl, imageRect);
    return true;
}

CKXImageThumbnailCtrl::CKXImageThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                             long style)
    : CKXResourceThumbnailCtrl(parent, id, pos, size, style, 0x200)
{
}

bool CKXImageThumbnailCtrl::Lists(const CKXResourceItemInfo& item, bool library) const
{
    const int id = item.GetId();
    // The subtype test needs just one shared bit: against the default mask 0x1F, an item with only
    // kCursor bits (0x1800) gives 0 and is left out.
    if (item.GetType() != kxRESOURCE_IMAGE || item.IsDeleted() || !(item.GetSubType() & m_subtypeMask))
        return false;
    // Ids 1 to 111 are held back only for a library listing with deprecated items off; 0 and 112
    // still pass.
    return !library || m_showDeprecated || id < 1 || id > kLastDeprecatedId;
}

void CKXImageThumbnailCtrl::SetSubtypeFilter(int mask, bool refill)
{
    m_subtypeMask = mask;
    if (refill)
        Fill();
}

void CKXImageThumbnailCtrl::SetShowDeprecated(bool show, bool refill)
{
    m_showDeprecated = show;
    if (refill)
        Fill();
}

wxString CKXImageThumbnailCtrl::GetImageInfo(CKXResourceItemInfo* resource) const
{
    if (!resource)
        return wxString();
    wxArrayString lines;
    lines.push_back(resource->MakeDefaultName());
    const wxSize size = resource->GetSize();
    if (size.x > 0 && size.y > 0)
        lines.push_back(wxString::Format(_("Image size: %dx%d"), size.x, size.y));
    if (!resource->GetFormat().empty())
        lines.push_back(_("Format: ") + resource->GetFormat().Upper());
    AddSizeAndUse(lines, resource);
    // The '\0' turns off wxJoin's escaping, so a backslash in a name is kept as it is.
    return wxJoin(lines, '\n', '\0');
}
