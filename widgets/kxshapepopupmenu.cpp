/*
 * Offers the note shapes in a popup grid of four columns. The constructor makes one sample note
 * per shape and renders them all once into a transparent bitmap; painting then only lays that
 * bitmap over the background and the hover highlight. A position in the list of notes is also the
 * grid cell, so rendering, hit testing and highlighting must use the same margin, cell size and
 * column count. Moving the mouse updates the hover cell, and releasing it after a press closes the
 * popup and sends the shape type.
 */
#include "widgets/kxshapepopupmenu.h"

#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/render/kxcontrolrenderer.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

constexpr int kxspmCell = 48;
constexpr int kxspmColumns = 4;
// The library's base style for note shapes.
constexpr int kxspmShapeBaseStyle = 9;

} // namespace

CKXShapePopupMenu::CKXShapePopupMenu(wxWindow* parent)
    : CKXPopupTransientWindow(parent, wxBORDER_THEME)
{
    // Needed by the wxAutoBufferedPaintDC in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Four columns and three rows of 48 pixels, with a margin of 6 on each side.
    SetClientSize(204, 156);
    for (int i = 0; i < kxSHAPE_COUNT; ++i) {
        auto note = std::make_unique<CKXNote>();
        note->SetShapeType(i);
        // Callouts get a body only 24 high, which leaves 12 pixels of the cell for the tail.
        if (i == kxSHAPE_RECTANGLE_CALLOUT || i == kxSHAPE_ROUNDED_CALLOUT || i == kxSHAPE_OVAL_CALLOUT) {
            note->SetRect(wxRect(0, 0, 36, 24));
            // The tail reaches the bottom-left corner of the 36 by 36 cell.
            note->SetHandlePoint(0, wxPoint(0, 36));
        }
        else
            note->SetRect(wxRect(0, 0, 36, 36));
        // Without an open library the note keeps its own default look.
        if (CKXBaseStyle* base = kxGetLibraryBaseStyle(kxspmShapeBaseStyle))
            note->GetStyle().SetBaseStyle(base);
        shapes.push_back(std::move(note));
    }
    const wxSize size = GetClientSize();
    // Must come after the loop, since it draws the notes collected there.
    RenderShapes(size.x, size.y);

    Bind(wxEVT_MOTION, &CKXShapePopupMenu::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CKXShapePopupMenu::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKXShapePopupMenu::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CKXShapePopupMenu::OnLeave, this);
    Bind(wxEVT_PAINT, &CKXShapePopupMenu::OnPaint, this);
}

CKXShapePopupMenu::~CKXShapePopupMenu()
{
    Unbind(wxEVT_MOTION, &CKXShapePopupMenu::OnMotion, this);
    Unbind(wxEVT_LEFT_DOWN, &CKXShapePopupMenu::OnLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &CKXShapePopupMenu::OnLeftUp, this);
    Unbind(wxEVT_LEAVE_WINDOW, &CKXShapePopupMenu::OnLeave, this);
    Unbind(wxEVT_PAINT, &CKXShapePopupMenu::OnPaint, this);
    // Each note gives its use of the base style back.
    for (auto& note : shapes)
        note->GetStyle().SetBaseStyle(nullptr);
}

// The popup keeps ownership, so the pointer is good only while the popup lives. An index out of
// range gives null.
const CKXNote* CKXShapePopupMenu::GetShape(int index) const
{
    return index >= 0 && index < static_cast<int>(shapes.size()) ? shapes[static_cast<size_t>(index)].get()
                                                                  : nullptr;
}

void CKXShapePopupMenu::RenderShapes(int width, int height)
{
    // A bitmap of the right size is taken as current; a later change to the notes alone would not
    // be drawn.
    if (!shapeBitmap.IsNull() && shapeBitmap.GetWidth() == width && shapeBitmap.GetHeight() == height)
        return;
    if (width <= 0 || height <= 0)
        return;
    shapeBitmap = CKXGraphicsBitmap(width, height); // transparent
    std::unique_ptr<CKXGraphicsContext> context{CKXGraphicsContext::CreateFromBitmap(shapeBitmap)};
    if (!context || !context->IsOk())
        return;
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::unique_ptr<CKXControlRenderer> renderer{
            KXSingleton<KXControlFactory>::Get()->CreateRenderer(shapes[i].get(), nullptr)};
        // A shape without a renderer leaves its cell blank, and the others keep their places.
        if (!renderer)
            continue;
        const int column = static_cast<int>(i) % kxspmColumns;
        const int row = static_cast<int>(i) / kxspmColumns;
        context->PushState();
        // 12 is the margin of 6 plus 6 more to centre a 36-pixel shape in its 48-pixel cell. Index
        // 5 is column 1, row 1 and lands at (60, 60). The saved state keeps these shifts from
        // adding up.
        context->Translate(12 + kxspmCell * column, 12 + kxspmCell * row);
        renderer->Draw(*context);
        context->PopState();
    }
}

int CKXShapePopupMenu::HitTest(int x, int y) const
{
    const wxSize size = GetClientSize();
    if (x <= 6 || x >= size.x - 6 || y <= 6 || y >= size.y - 6)
        return -1;
    // The point (100, 60) gives column 1 and row 1, hence index 5. The border test above keeps the
    // column below 4 at the width of 204; without it, a point in the right margin could count as a
    // cell of the next row.
    const int index = (x - 6) / kxspmCell + kxspmColumns * ((y - 6) / kxspmCell);
    return index < static_cast<int>(shapes.size()) ? index : -1;
}

void CKXShapePopupMenu::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    dc.SetPen(wxPen(menu));
    dc.SetBrush(wxBrush(menu));
    dc.DrawRectangle(0, 0, size.x, size.y);
    std::unique_ptr<CKXGraphicsContext> context{CKXGraphicsContext::CreateFromDC(dc)};
    if (!context || !context->IsOk())
        return;
    // The highlight goes beneath the shapes; drawn later, its fill would cover the hovered one.
    if (hover >= 0) {
        const double x = 6 + kxspmCell * (hover % kxspmColumns);
        const double y = 6 + kxspmCell * (hover / kxspmColumns);
        context->SetPen(CKXGraphicsPen(wxPen(wxColour(174, 207, 247), 1)));
        context->SetBrush(context->CreateLinearGradientBrush(x, y, x, y + kxspmCell, wxColour(246, 246, 246),
                                                             wxColour(230, 238, 246)));
        context->DrawRoundedRectangle(x, y, kxspmCell, kxspmCell, 4);
    }
    if (!shapeBitmap.IsNull())
        context->DrawBitmap(shapeBitmap, 0, 0, shapeBitmap.GetWidth(), shapeBitmap.GetHeight());
}

void CKXShapePopupMenu::OnMotion(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetX(), event.GetY());
    // Movement within one cell changes nothing, so tooltip and repaint are skipped.
    if (hit == hover)
        return;
    hover = hit;
    if (hit >= 0)
        SetToolTip(kxGetShapeName(shapes[static_cast<size_t>(hit)]->GetShapeType()));
    else
        UnsetToolTip();
    // False leaves the background unerased, as OnPaint fills the whole window itself.
    Refresh(false);
}

void CKXShapePopupMenu::OnLeave(wxMouseEvent&)
{
    hover = -1;
    Refresh(false);
}

void CKXShapePopupMenu::OnLeftUp(wxMouseEvent& event)
{
    // A release with no press recorded neither closes the popup nor sends a choice.
    if (!pressed)
        return;
    pressed = false;
    Dismiss();
    // The hit test needs only the client size and the list of notes, so it can follow Dismiss. A
    // release outside the cells still sends a choice, with -1 for no shape.
    const int hit = HitTest(event.GetX(), event.GetY());
    SendChoice(hit >= 0 ? shapes[static_cast<size_t>(hit)]->GetShapeType() : -1, false);
}
