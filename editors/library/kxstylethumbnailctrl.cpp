/*
 * Fills a grid with base styles from the library or the project and paints a preview and a name
 * for each. The control walks a styles table, drops deleted and filtered styles, and lets a
 * factory choose the item class by style type. Items hold plain pointers to styles owned by the
 * table and build their preview at the first paint, then reuse it until it is reset. Whether a
 * style belongs to the project is read from its id, and that decides where its pictures are looked
 * up. Selection calls work on the items present, so the grid must be filled before a style can be
 * selected.
 */
#include "editors/library/kxstylethumbnailctrl.h"

#include <wx/intl.h>
#include <wx/settings.h>

#include "canvas/scene/kxlibrarydrag.h"
#include "editors/library/kxlibrarypanel.h"
#include "graphics/image/kximagefuncs.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"

namespace {

// Project styles take the ids from kxFIRST_PROJECT_STYLE_ID upward; everything below counts as a
// library style, whichever table is being listed.
bool IsProjectStyle(const CKXBaseStyle& style)
{
    return style.GetId() >= int(kxFIRST_PROJECT_STYLE_ID);
}

// Drop-down styles (type 3) have no preview of their own and are picked elsewhere.
bool IsListedType(const CKXBaseStyle& style, int mask)
{
    const int type = style.GetType();
    // The bound of 31 keeps the shift within the positive bits of an int. Mask 6 admits types 1
    // and 2; type 3 stays out even if its bit is set.
    return type != 3 && type >= 0 && type < 31 && (mask & (1 << type));
}

} // namespace

// ---- items

bool CKXStyleThumbnailItem::Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                                 const wxRect& imageRect, int state, int)
{
    if (state & kxTHUMB_STATE_SELECTED) {
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        // The pen colour is packed as alpha, red, green, blue: a highlight of (0, 120, 215)
        // becomes 0xFF0078D7.
        context.SetPen(CKXGraphicsPen(0xFF000000u | (std::uint32_t(highlight.Red()) << 16) |
                                          (std::uint32_t(highlight.Green()) << 8) | highlight.Blue(),
                                      2, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
        // With a brush, the rectangle would be filled across the picture area instead of only
        // framing it.
        context.SetBrush(KXNullGraphicsBrush);
        context.DrawRectangle(imageRect.x - 2, imageRect.y - 2, imageRect.width + 4, imageRect.height + 4);
    }
    wxString label = m_style ? m_style->GetName() : _("None");
    // Leaves before PushState, so the push and pop of the context stay paired.
    if (label.empty())
        return true;
    context.PushState();
    context.SetFont(context.CreateFont(ctrl->GetFont(), *wxBLACK));
    const int margin = ctrl->GetMargin();
    const int height = ctrl->GetTextHeight();
    // The label is one text line high and sits a margin above the cell's bottom edge. For a cell
    // at y 0 with height 120, margin 3 and text height 14, GetBottom is 119 and the area starts at
    // 102.
    const wxRect area(rect.x + margin, rect.GetBottom() - margin - height, rect.width - 2 * margin, height);
    context.Clip(area.x, area.y, area.width, area.height);
    double width = 0, textHeight = 0;
    context.GetTextExtent(label, &width, &textHeight);
    if (width > area.width && width > 0) {
        // Estimates the fitting length from the average character width and gives up three
        // characters for the dots. A name of 20 characters that is 200 wide keeps 20 * 100 / 200 -
        // 3 = 7 in an area 100 wide. The clip cuts what still sticks out, and also the full name
        // when nothing would be kept.
        const long keep = long(label.length() * area.width / width) - 3;
        if (keep > 0) {
            label = label.Left(size_t(keep)) + "...";
            // Measured again because the centring below needs the width of the shortened text.
            context.GetTextExtent(label, &width, &textHeight);
        }
    }
    context.DrawText(label, area.x + (area.width - width) / 2, area.y);
    context.PopState();
    return true;
}

// The sample note lives as long as the item. Its rectangle and base style are set only when a
// renderer is made.
CKXNoteStyleThumbnailItem::CKXNoteStyleThumbnailItem(CKXBaseStyle* style)
    : CKXStyleThumbnailItem(style), m_note(std::make_unique<CKXNote>())
{
    m_note->SetShapeType(1);
    m_note->SetAdjustValue(0, 200);
    m_note->SetHtmlText("Abc");
}

// Defined here, where CKXNote and CKXNoteRenderer are complete types; the header only declares
// them, and unique_ptr needs the full type to delete.
CKXNoteStyleThumbnailItem::~CKXNoteStyleThumbnailItem() = default;

void CKXNoteStyleThumbnailItem::ResetPreview()
{
    // The note is kept. The next DrawImage reads the style's line width again and makes a new
    // renderer.
    m_renderer.reset();
}

bool CKXNoteStyleThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect,
                                          int, int)
{
    if (!m_style)
        return false;
    if (!m_renderer) {
        wxRect bounds(wxPoint(0, 0), ctrl->GetThumbnailImageSize());
        const CKXLineStyle* line = m_style->GetData().GetLine();
        // Pulls the note in by the line width on every side so that a thick outline stays inside
        // the image area. A width of 4 turns 100 x 80 into 92 x 72 at (4, 4).
        if (line && line->GetType() == kxLINE_SOLID)
            bounds.Deflate(static_cast<const CKXLineSolidStyle*>(line)->GetWidth());
        m_note->SetRect(bounds);
        m_note->GetStyle().SetBaseStyle(m_style);
        auto* grid = static_cast<CKXStyleThumbnailCtrl*>(ctrl);
        // Library styles are rendered without a project. The cast relies on these items being used
        // in a CKXStyleThumbnailCtrl only.
        m_renderer = std::make_unique<CKXNoteRenderer>(m_note.get(), IsProjectStyle(*m_style) ? grid->GetProject()
                                                                                               : nullptr);
    }
    context.PushState();
    // The note's rectangle starts at (0, 0), so the context is moved to the cell rather than the
    // note.
    context.Translate(imageRect.x, imageRect.y);
    m_renderer->Draw(context);
    context.PopState();
    return true;
}

bool CKXToggleCtrlStyleThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl,
                                                const wxRect& imageRect, int, int)
{
    if (!m_style)
        return false;
    // Only a successful load is kept. While the picture is missing or unreadable, each paint tries
    // again.
    if (m_bitmap.IsNull()) {
        auto* fill = dynamic_cast<CKXFillImageStyle*>(m_style->GetData().GetFill());
        CKXResourceItemInfo* picture = fill ? fill->GetImage() : nullptr;
        if (!picture)
            return false;
        CKXProject* project = static_cast<CKXStyleThumbnailCtrl*>(ctrl)->GetProject();
        // The project's table serves only a project style whose picture is not a template
        // resource; a project style can refer to a template picture, which is then loaded from the
        // template manager's table.
        CKXResourcesTableMan* table = IsProjectStyle(*m_style) && project && !picture->IsTemplateResource()
                                          ? project->GetResourcesTable()
                                          : KXTemplateManager::Get()->GetResourcesTable();
        wxImage image = table ? table->LoadItemImage(picture) : wxImage();
        if (!image.IsOk())
            return false;
        if (image.GetWidth() > imageRect.width || image.GetHeight() > imageRect.height)
            kxFitImageSize(image, imageRect.width, imageRect.height, 2);
        m_bitmap = CKXGraphicsBitmap(image);
    }
    if (m_bitmap.IsNull())
        return false;
    // Smaller pictures are not enlarged, only centred: 32 x 32 in an area of 100 x 80 is drawn at
    // offset (34, 24).
    context.DrawBitmap(m_bitmap, imageRect.x + (imageRect.width - m_bitmap.GetWidth()) / 2,
                       imageRect.y + (imageRect.height - m_bitmap.GetHeight()) / 2);
    return true;
}

CKXStyleThumbnailItem* kxNewStyleThumbnailItem(CKXBaseStyle* style)
{
    if (!style)
        return new CKXStyleThumbnailItem(nullptr);
    switch (style->GetType()) {
    case 0:
        return new CKXNoteStyleThumbnailItem(style);
    case 1:
    case 2:
        return new CKXToggleCtrlStyleThumbnailItem(style);
    default:
        // Callers must expect null here and not append it, as AppendFrom does.
        return nullptr;
    }
}

// ---- control

CKXStyleThumbnailCtrl::CKXStyleThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                             long style)
    : CKXLibraryThumbnailCtrl(parent, id, pos, size, style, kxTHUMB_NONE_ITEM, kxBASE_STYLES_FORMAT, 1)
{
}

void CKXStyleThumbnailCtrl::AppendNoneItem()
{
    Append(kxNewStyleThumbnailItem(nullptr));
}

void CKXStyleThumbnailCtrl::AppendFrom(bool library)
{
    CKXStylesTableMan* table = library ? KXTemplateManager::Get()->GetStylesTable()
                                       : (GetProject() ? GetProject()->GetStylesTable() : nullptr);
    // Without a project there is no project table, and the grid gets no items from that source.
    if (!table)
        return;
    // Deleted styles can remain in the table with a flag, so they are skipped here. The items
    // receive bare pointers and must not outlive the table's styles.
    for (const auto& style : table->GetBaseStyles())
        if (style && !style->IsDeleted() && IsListedType(*style, m_typeMask))
            if (CKXStyleThumbnailItem* item = kxNewStyleThumbnailItem(style.get()))
                Append(item);
}

wxString CKXStyleThumbnailCtrl::GetCellInfo(int index) const
{
    const CKXBaseStyle* style = GetStyleAt(index);
    return style ? GetInfo(*style) : wxString();
}

bool CKXStyleThumbnailCtrl::IsUnusedAt(int index) const
{
    const CKXBaseStyle* style = GetStyleAt(index);
    return style && style->GetUseCount() == 0;
}

std::vector<int> CKXStyleThumbnailCtrl::GetSelectedIds() const
{
    std::vector<int> ids;
    for (CKXBaseStyle* style : GetSelectedStyles())
        ids.push_back(style->GetId());
    return ids;
}

void CKXStyleThumbnailCtrl::SetTypeFilter(int mask, bool refill)
{
    m_typeMask = mask;
    // Without a refill the old items stay until the next fill; the picker uses this to set several
    // options and fill once.
    if (refill)
        Fill();
}

CKXBaseStyle* CKXStyleThumbnailCtrl::GetStyleAt(int index) const
{
    // Null means a "None" item as well as an index with no style item, so callers can't tell the
    // two apart from this result.
    auto* item = dynamic_cast<CKXStyleThumbnailItem*>(GetItem(index));
    return item ? item->GetStyle() : nullptr;
}

CKXStyleThumbnailItem* CKXStyleThumbnailCtrl::FindItem(CKXBaseStyle* style) const
{
    // A null style ends the loop at once, so this never returns the "None" item.
    for (int i = 0; style && i < GetCount(); ++i)
        if (GetStyleAt(i) == style)
            return dynamic_cast<CKXStyleThumbnailItem*>(GetItem(i));
    return nullptr;
}

CKXBaseStyle* CKXStyleThumbnailCtrl::GetSelectedStyle() const
{
    return GetSelections().empty() ? nullptr : GetStyleAt(GetSelections().front());
}

std::vector<CKXBaseStyle*> CKXStyleThumbnailCtrl::GetSelectedStyles() const
{
    std::vector<CKXBaseStyle*> styles;
    for (const int index : GetSelections())
        if (CKXBaseStyle* style = GetStyleAt(index))
            styles.push_back(style);
    return styles;
}

void CKXStyleThumbnailCtrl::SelectStyle(CKXBaseStyle* style)
{
    // The null case relies on GetStyleAt returning null for "None"; HasNoneItem keeps null from
    // matching when the grid offers no such item. A style that isn't listed leaves the selection
    // as it was.
    for (int i = 0; i < GetCount(); ++i)
        if (GetStyleAt(i) == style && (style || HasNoneItem())) {
            Select(i, true);
            EnsureVisible(i);
        }
}

void CKXStyleThumbnailCtrl::SelectStyles(const std::vector<CKXBaseStyle*>& styles)
{
    for (CKXBaseStyle* style : styles)
        if (style)
            SelectStyle(style);
}

wxString CKXStyleThumbnailCtrl::GetInfo(const CKXBaseStyle& style)
{
    wxString info = style.GetName();
    // Library styles show their name alone.
    if (IsProjectStyle(style))
        info << "\n" << _("Using: ") << style.GetUseCount();
    return info;
}
