// The option pages' preview of the selected kind and picture of the default cursor, both
// cached and drawn again only when marked dirty, and the four choosers of text, shape, style
// and cursor.
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/listbox.h>

#include "canvas/editing/kxeditorhtml.h"
#include "commands/kxdocobserver.h"
#include "dialogs/options/kxcontroloptionpanel.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontroloptions.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "widgets/kxshapepopupmenu.h"

namespace {

// 16 x 16: white at top left and bottom right, light grey at the other two corners. Kept as
// an image: a bitmap must not outlive the toolkit.
wxBitmap Checkerboard()
{
    // The image is built once, on the first call; each call then makes its own bitmap from it.
    static const wxImage tile = [] {
        wxImage image(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Equal answers to the two tests mean white: (3, 3) gives true == true and (12,
                // 12) gives false == false, while (12, 3) gives false == true and takes the grey.
                const bool white = (x < 8) == (y < 8);
                image.SetRGB(x, y, white ? 255 : 0xC6, white ? 255 : 0xC7, white ? 255 : 0xC6);
            }
        return image;
    }();
    return wxBitmap(tile);
}

// Ids from 1 to 9999 are looked up in the template manager's table. Anything else, such as 0, -1
// or 10000, goes to the project's table when there is a project.
bool IsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

// Shapes that get a pointer in the preview: DrawNotePreview gives them a shorter body and places a
// handle point below it.
constexpr int kShapeRectangleCallout = 2;
constexpr int kShapeRoundedCallout = 3;
constexpr int kShapeOvalCallout = 8;

} // namespace

// Nothing is drawn here. The flag makes the next paint redraw the bitmap, so several calls before
// that paint cost one drawing. Code that changes something the preview shows has to call this,
// since a plain repaint only copies the cached bitmap.
void CKXControlOptionPanel::RefreshPreview()
{
    m_previewDirty = true;
    m_preview->Refresh(false);
}

// Takes over the given note and destroys the one before it; null leaves the page without a preview
// note.
void CKXControlOptionPanel::SetPreviewNote(std::unique_ptr<CKXNote> note)
{
    // The note gives its use of the base style back before it goes.
    if (m_previewNote)
        m_previewNote->GetStyle().SetBaseStyle(nullptr);
    m_previewNote = std::move(note);
}

// Handled without Skip, so the background is not erased before a paint. The bitmap covers the
// whole client area, and erasing first would only add flicker.
void CKXControlOptionPanel::OnPreviewEraseBackground(wxEraseEvent&) {}

void CKXControlOptionPanel::OnPreviewSize(wxSizeEvent& event)
{
    // The cached bitmap still has the old size here. Skip then lets the window's other size
    // handling run too.
    RefreshPreview();
    event.Skip();
}

// Hands out a context that draws into the cached bitmap, with the chequered ground already laid,
// or null when the window has no area or no usable context can be made. Callers let go of it
// before PaintPreview reads the bitmap.
std::unique_ptr<CKXGraphicsContext> CKXControlOptionPanel::StartPreview(int& width, int& height)
{
    m_preview->GetClientSize(&width, &height);
    if (width <= 0 || height <= 0)
        return nullptr;
    // A bitmap of the right size is used again; the ground drawn below covers whatever it held.
    if (m_previewBitmap.IsNull() || m_previewBitmap.GetWidth() != width || m_previewBitmap.GetHeight() != height)
        m_previewBitmap = CKXGraphicsBitmap(width, height);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(m_previewBitmap));
    if (!context || !context->IsOk())
        return nullptr;
    ++m_previewDraws;
    context->SetPenFromWx(*wxTRANSPARENT_PEN);
    context->SetBrushFromWx(wxBrush(Checkerboard()));
    // The rectangle reaches one pixel past each edge, so the ground fills the bitmap right up to
    // its border.
    context->DrawRectangle(-1, -1, width + 2, height + 2);
    return context;
}

void CKXControlOptionPanel::DrawNotePreview(CKXGraphicsContext& context, int width, int height)
{
    const int sel = m_kindList->GetSelection();
    CKXControlOptions* record = GetRecord(sel);
    CKXProject* project = GetProject();
    // A client area of 200 x 150 gives (5, 5, 190, 140), and a spotlight shrinks that by 10 on
    // each side to (15, 15, 170, 120).
    wxRect area(5, 5, width - 10, height - 10);
    auto note = std::make_unique<CKXNote>();
    int style = -1;
    wxString text;
    if (record) {
        if (sel == m_posSpotlight) {
            area.Deflate(10);
            note->SetNoteType(kxNOTE_SPOTLIGHT);
        }
        const auto* noteOptions = dynamic_cast<const CKXNoteOptions*>(record);
        // Image, audio and video are drawn with shape 0 whatever their options say, as is a record
        // that is no CKXNoteOptions.
        const bool media = sel == m_posImage || sel == m_posAudio || sel == m_posVideo;
        const int shape = media || !noteOptions ? 0 : noteOptions->GetShape();
        note->SetShapeType(shape);
        // The body takes two thirds of the height and the pointer the rest. With the area (5, 5,
        // 190, 140) the body is 93 high and ends at 98, while the handle point sits at (5, 145).
        if (shape == kShapeRectangleCallout || shape == kShapeRoundedCallout || shape == kShapeOvalCallout) {
            note->SetRect(wxRect(area.x, area.y, area.width, area.height * 2 / 3));
            note->SetHandlePoint(0, wxPoint(area.x, area.y + area.height));
        } else {
            note->SetRect(area);
        }
        style = record->GetStyle();
        text = record->GetText();
    } else if (sel >= 0 && sel == m_posClosedCaption) {
        note->SetShapeType(0);
        note->SetRect(area);
        style = m_closedCaption->GetStyle();
        text = _("Type your closed caption here");
    } else {
        // With nothing to preview, the old note goes and the chequered ground stays as the whole
        // picture.
        SetPreviewNote(nullptr);
        return;
    }
    note->GetStyle().SetBaseStyle(kxGetBaseStyle(style, project));
    note->SetHtmlText(text);
    // The renderer works on a bare pointer, so the note is given to the member first and outlives
    // the renderer.
    SetPreviewNote(std::move(note));
    CKXNoteRenderer renderer(m_previewNote.get(), project);
    if (sel == m_posSpotlight)
        renderer.SetSlideSize(wxSize(width, height));
    renderer.Draw(context);
}

void CKXControlOptionPanel::PaintPreview()
{
    // The paint DC is made before the early return because a paint handler has to create one; on
    // Windows the area would otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc(m_preview);
    if (m_previewBitmap.IsNull())
        return;
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromDC(dc));
    if (context)
        context->DrawBitmap(m_previewBitmap, 0, 0, m_previewBitmap.GetWidth(), m_previewBitmap.GetHeight());
}

void CKXControlOptionPanel::OnPreviewPaint(wxPaintEvent&)
{
    if (m_previewDirty) {
        m_previewDirty = false;
        int width = 0, height = 0;
        // The context lives only as long as this statement, so drawing into the bitmap has ended
        // when PaintPreview copies it.
        if (std::unique_ptr<CKXGraphicsContext> context = StartPreview(width, height))
            DrawNotePreview(*context, width, height);
    }
    PaintPreview();
}

// Radio buttons and checkboxes are previewed by the picture in their style's image fill, not by a
// note; other kinds go to the base class. Both ways share the same bitmap and dirty flag.
void CKXInputOptionPanel::OnPreviewPaint(wxPaintEvent& event)
{
    const int sel = m_kindList->GetSelection();
    if (sel < 0 || (sel != m_posRadioButton && sel != m_posCheckbox)) {
        CKXControlOptionPanel::OnPreviewPaint(event);
        return;
    }
    if (m_previewDirty) {
        m_previewDirty = false;
        SetPreviewNote(nullptr);
        int width = 0, height = 0;
        std::unique_ptr<CKXGraphicsContext> context = StartPreview(width, height);
        CKXProject* project = GetProject();
        const CKXControlOptions* record = GetRecord(sel);
        // Each step below passes a null on: without a context or a record there is no style, hence
        // no fill and no picture, so the drawing call is reached only with a context.
        CKXBaseStyle* style = context && record ? kxGetBaseStyle(record->GetStyle(), project) : nullptr;
        auto* fill = style ? dynamic_cast<CKXFillImageStyle*>(style->GetData().GetFill()) : nullptr;
        CKXResourceItemInfo* picture = fill ? fill->GetImage() : nullptr;
        if (picture) {
            // Template resources, and all pictures when no project is open, are loaded from the
            // template manager's table.
            CKXResourcesTableMan* table = !project || picture->IsTemplateResource()
                                              ? KXTemplateManager::Get()->GetResourcesTable()
                                              : project->GetResourcesTable();
            const wxImage image = table ? table->LoadItemImage(picture) : wxImage();
            // Centred across and 5 pixels from the top: an image 50 wide in a width of 200 starts
            // at 100 - 25 = 75.
            if (image.IsOk())
                context->DrawBitmap(CKXGraphicsBitmap(image), width / 2 - image.GetWidth() / 2, 5);
        }
    }
    PaintPreview();
}

void CKXControlOptionPanel::OnCursorShapePaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(m_cursorPanel);
    if (m_cursorDirty) {
        m_cursorDirty = false;
        // Cleared before the lookup, so an id that yields no image shows the bare ground and not
        // the previous cursor.
        m_cursorBitmap = wxNullBitmap;
        m_hotSpot = wxPoint(0, 0);
        const int id = m_cursorPath->GetCursorId();
        CKXProject* project = GetProject();
        CKXResourcesTableMan* table = !IsLibraryId(id) && project ? project->GetResourcesTable()
                                                                 : KXTemplateManager::Get()->GetResourcesTable();
        CKXResourceItemInfo* item = table ? table->GetItemById(id) : nullptr;
        wxImage image = item ? table->LoadItemImage(item) : wxImage();
        if (image.IsOk()) {
            // InitAlpha turns a mask into transparent pixels and makes the others opaque; it may
            // not be called on an image that already has alpha.
            if (!image.HasAlpha())
                image.InitAlpha();
            m_cursorBitmap = wxBitmap(image, 32);
            if (image.HasOption("HotSpotX") && image.HasOption("HotSpotY")) {
                m_hotSpot = wxPoint(image.GetOptionInt("HotSpotX"),
                                    image.GetOptionInt("HotSpotY"));
            } else if (item->HasHotspot()) {
                // Cursors kept as PNG carry their hot spot in the resource's hints.
                item->GetHotspot(m_hotSpot.x, m_hotSpot.y);
            }
        }
    }
    const wxSize size = m_cursorPanel->GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Checkerboard()));
    dc.DrawRectangle(wxPoint(0, 0), size);
    // The hot spot, not the image, is put at the centre: in a panel of 100 x 60 a hot spot of (4,
    // 2) places the bitmap at (46, 28).
    if (m_cursorBitmap.IsOk())
        dc.DrawBitmap(m_cursorBitmap, size.x / 2 - m_hotSpot.x, size.y / 2 - m_hotSpot.y, true);
}

// ---- the choosers

void CKXControlOptionPanel::OnChangeTextClicked(wxCommandEvent&)
{
    const int sel = m_kindList->GetSelection();
    CKXControlOptions* record = GetRecord(sel);
    const auto& edit = KXPropGridEntries::Get().editDefaultText;
    if (m_filling || !record || !edit)
        return;
    CKXBaseStyle* style = kxGetBaseStyle(record->GetStyle(), GetProject());
    // Whatever the settings hold opens inert: cleaned, with nothing to run or load.
    const wxString css = kxTextStyleToCss(style ? style->GetData().GetText() : nullptr);
    const wxString page = kxMakeEditorDocument(record->GetText(), css);
    wxString html;
    // A false answer leaves the record, the modified mark and the preview as they were.
    if (!edit(this, page, html))
        return;
    record->SetText(html);
    MarkModified(sel);
    RefreshPreview();
}

void CKXControlOptionPanel::OnChangeShapeClicked(wxCommandEvent&)
{
    const int sel = m_kindList->GetSelection();
    if (m_filling || !GetRecord(sel) || sel == m_posFeedback || sel == m_posImage || sel == m_posAudio ||
        sel == m_posVideo)
        return;
    // A fresh popup each time, so the notes show the library's shape style as it is now; the
    // dismissed ones stay hidden children until their parent goes.
    auto* popup = new CKXShapePopupMenu(m_changeShape);
    popup->SetOwnerTool(kxSHAPE_SELECTED_ID, nullptr);
    popup->Position(m_changeShape->GetScreenPosition(), m_changeShape->GetSize());
    popup->Popup(m_changeShape);
}

void CKXControlOptionPanel::OnChangeStyleClicked(wxCommandEvent&)
{
    if (m_filling)
        return;
    const int sel = m_kindList->GetSelection();
    CKXControlOptions* record = GetRecord(sel);
    // A closed caption has no record, so its style is read from and written to m_closedCaption.
    // The test for sel >= 0 keeps an empty selection from matching a position of -1.
    const bool caption = !record && sel >= 0 && sel == m_posClosedCaption;
    const auto& pick = KXPropGridEntries::Get().pickLibraryItem;
    if ((!record && !caption) || !pick)
        return;
    const int id = record ? record->GetStyle() : m_closedCaption->GetStyle();
    KXPickerRequest request;
    request.parent = this;
    request.document = m_document;
    request.valueType = "kx_vt_base_style";
    request.title = _("Select Base Style...");
    request.current = kxGetBaseStyle(id, GetProject());
    const int types = GetStyleTypeFilter();
    request.filter = types;
    request.typeFilter = types;
    request.noEmptyItem = types == 4 || types == 2;
    request.sourceFilter = m_document && !kxIsBuiltInId(static_cast<unsigned>(id)) ? 2 : 1;
    const KXPickerAnswer answer = pick(request);
    if (!answer.confirmed)
        return;
    // The cast is not checked at run time, so it relies on the picker returning the type named in
    // valueType. A confirmed answer without an item is stored as -1.
    const auto* chosen = static_cast<const CKXBaseStyle*>(answer.item);
    const int chosenId = chosen ? chosen->GetId() : -1;
    if (record)
        record->SetStyle(chosenId);
    else
        m_closedCaption->SetStyle(chosenId);
    MarkModified(sel);
    RefreshPreview();
}

void CKXControlOptionPanel::OnChangeCursorClicked(wxCommandEvent&)
{
    const int sel = m_kindList->GetSelection();
    const auto& pick = KXPropGridEntries::Get().pickLibraryItem;
    if (m_filling || sel < 0 || sel != m_posCursorPath || !pick)
        return;
    const int id = m_cursorPath->GetCursorId();
    CKXProject* project = GetProject();
    CKXResourcesTableMan* table = !IsLibraryId(id) && project ? project->GetResourcesTable()
                                                             : KXTemplateManager::Get()->GetResourcesTable();
    CKXResourceItemInfo* current = table ? table->GetItemById(id) : nullptr;
    KXPickerRequest request;
    request.parent = this;
    request.document = m_document;
    request.valueType = "kx_vt_image_resource";
    request.title = _("Select a cursor...");
    request.current = current;
    // A current id of 50 turns on the deprecated items and source filter 1, and 1500 only the
    // latter; with no current item the source filter is 2 and the subtype filter 0x7FFF.
    request.showDeprecated = current && current->GetId() >= 1 && current->GetId() <= 111;
    request.subtypeFilter = current ? current->GetSubType() : 0x7FFF;
    request.sourceFilter = current && current->GetId() >= 1 && current->GetId() <= 1999 ? 1 : 2;
    const KXPickerAnswer answer = pick(request);
    if (!answer.confirmed)
        return;
    const auto* chosen = static_cast<const CKXResourceItemInfo*>(answer.item);
    m_cursorPath->SetCursorId(chosen ? chosen->GetId() : -1);
    MarkModified(sel);
    // The cursor has its own cache and dirty flag, so the note preview need not be redrawn.
    m_cursorDirty = true;
    m_cursorPanel->Refresh(false);
}
