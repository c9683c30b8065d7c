#include "widgets/kxshapepanel.h"

#include <memory>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "graphics/context/kxautoshape.h"

namespace {

constexpr int kRows = (kxAUTOSHAPE_COUNT + CKXShapePanel::kColumns - 1) / CKXShapePanel::kColumns;

} // namespace

CKXShapePanel::CKXShapePanel(wxWindow* parent) : CKXPopupTransientWindow(parent, wxBORDER_THEME)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(2 * kMargin + kColumns * kCell, 2 * kMargin + kRows * kCell);
    RenderPreviews();
    Bind(wxEVT_MOTION, &CKXShapePanel::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CKXShapePanel::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKXShapePanel::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CKXShapePanel::OnLeave, this);
    Bind(wxEVT_PAINT, &CKXShapePanel::OnPaint, this);
}

CKXShapePanel::~CKXShapePanel()
{
    Unbind(wxEVT_MOTION, &CKXShapePanel::OnMotion, this);
    Unbind(wxEVT_LEFT_DOWN, &CKXShapePanel::OnLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &CKXShapePanel::OnLeftUp, this);
    Unbind(wxEVT_LEAVE_WINDOW, &CKXShapePanel::OnLeave, this);
    Unbind(wxEVT_PAINT, &CKXShapePanel::OnPaint, this);
}

wxRect CKXShapePanel::GetCellRect(int index) const
{
    if (index < 0 || index >= kxAUTOSHAPE_COUNT)
        return wxRect();
    return wxRect(kMargin + kCell * (index % kColumns), kMargin + kCell * (index / kColumns), kCell, kCell);
}

int CKXShapePanel::HitTest(int x, int y) const
{
    if (x < kMargin || y < kMargin)
        return -1;
    const int column = (x - kMargin) / kCell;
    const int row = (y - kMargin) / kCell;
    if (column >= kColumns || row >= kRows)
        return -1;
    const int index = row * kColumns + column;
    return index < kxAUTOSHAPE_COUNT ? index : -1;
}

void CKXShapePanel::RenderPreviews()
{
    const wxSize size = GetClientSize();
    previews = CKXGraphicsBitmap(size.x, size.y);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(previews));
    if (!context || !context->IsOk())
        return;
    context->SetPenFromWx(wxPen(wxColour(64, 64, 64), 1));
    context->SetBrushFromWx(wxBrush(wxColour(200, 220, 245)));
    for (int i = 0; i < kxAUTOSHAPE_COUNT; ++i) {
        wxRect cell = GetCellRect(i);
        cell.Deflate(6);
        const CKXGraphicsPath path = kxCreateAutoShapePath(i, cell);
        context->FillPath(path, KXFillRule::Alternate);
        context->StrokePath(path);
    }
}

void CKXShapePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    dc.SetPen(wxPen(menu));
    dc.SetBrush(wxBrush(menu));
    dc.DrawRectangle(0, 0, size.x, size.y);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromDC(dc));
    if (!context || !context->IsOk())
        return;
    const auto frame = [&](int index, const wxColour& colour) {
        const wxRect cell = GetCellRect(index);
        if (cell.IsEmpty())
            return;
        context->SetPenFromWx(wxPen(colour, 1));
        context->SetBrushFromWx(wxBrush(wxColour(colour.Red(), colour.Green(), colour.Blue(), 48)));
        context->DrawRoundedRectangle(cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2, 3);
    };
    frame(selection, wxColour(51, 153, 255));
    if (hover != selection)
        frame(hover, wxColour(174, 207, 247));
    if (!previews.IsNull())
        context->DrawBitmap(previews, 0, 0, previews.GetWidth(), previews.GetHeight());
}

void CKXShapePanel::OnMotion(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetX(), event.GetY());
    if (hit == hover)
        return;
    hover = hit;
    if (hit >= 0)
        SetToolTip(kxGetAutoShapeName(hit));
    else
        UnsetToolTip();
    Refresh(false);
}

void CKXShapePanel::OnLeave(wxMouseEvent&)
{
    hover = -1;
    Refresh(false);
}

void CKXShapePanel::OnLeftUp(wxMouseEvent& event)
{
    if (!pressed)
        return;
    pressed = false;
    Dismiss();
    SendChoice(HitTest(event.GetX(), event.GetY()), false);
}
