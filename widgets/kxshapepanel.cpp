/*
 * Draws a column of auto shapes with their names and maps points to rows and back. The constructor
 * sizes the window to the widest name and the full column; painting and hit testing then share the
 * same margin and row height, so a change to either must keep them in step. Each paint builds the
 * whole picture in a bitmap, which stays available afterwards, and copies it to the window.
 */
#include "widgets/kxshapepanel.h"

#include <algorithm>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "graphics/context/kxautoshape.h"
#include "widgets/kxcolourpicker.h"

namespace {

// The widest shape name in the GUI font, at least 100 pixels.
int kxspWidestName()
{
    // Measuring text needs a graphics context but no visible surface, so one pixel will do.
    CKXGraphicsBitmap probe(1, 1);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(probe));
    int widest = 100;
    if (!context || !context->IsOk())
        return widest;
    context->SetFontFromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), *wxBLACK);
    for (int i = 0; i < kxAUTOSHAPE_COUNT; ++i) {
        double width = 0;
        double height = 0;
        context->GetTextExtent(kxGetAutoShapeName(i), &width, &height);
        widest = std::max(widest, static_cast<int>(width));
    }
    return widest;
}

} // namespace

wxBEGIN_EVENT_TABLE(CKXShapePanel, CKXRowPanel)
    EVT_PAINT(CKXShapePanel::OnPaint)
wxEND_EVENT_TABLE()

CKXShapePanel::CKXShapePanel(wxWindow* parent) : CKXRowPanel(parent, -1)
{
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Names start at x 30, which leaves 10 pixels to their right. 25 rows of 20 and two margins of
    // 6 make the height of 512.
    SetClientSize(kxspWidestName() + 40, 512);
}

CKXShapePanel::~CKXShapePanel() = default;

wxRect CKXShapePanel::GetRowRect(int index) const
{
    if (index < 0 || index >= kxAUTOSHAPE_COUNT)
        return wxRect();
    return wxRect(kMargin, kMargin + kRowHeight * index, GetClientSize().x - 2 * kMargin, kRowHeight);
}

int CKXShapePanel::HitTest(int x, int y) const
{
    const wxSize size = GetClientSize();
    if (x < kMargin || x > size.x - kMargin || y < kMargin || y > size.y - kMargin)
        return -1;
    const int index = (y - kMargin) / kRowHeight;
    // At height 512, y 506 passes the bounds above but yields row 25, one past the last.
    return index < kxAUTOSHAPE_COUNT ? index : -1;
}

void CKXShapePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    picture = CKXGraphicsBitmap(size.x, size.y);
    {
        // The inner block destroys the context, and so ends the drawing, before the picture is
        // copied to the window.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(picture));
        if (!context || !context->IsOk())
            return;
        const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
        const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        context->SetPenFromWx(wxPen(menu));
        context->SetBrushFromWx(wxBrush(menu));
        context->DrawRectangle(0, 0, size.x, size.y);
        const auto box = [&](int index, const wxColour& fill) {
            context->SetPenFromWx(wxPen(light));
            context->SetBrushFromWx(wxBrush(fill));
            context->DrawRectangle(GetRowRect(index));
        };
        if (selection >= 0 && selection < kxAUTOSHAPE_COUNT)
            box(selection, kxCurrentItemTint());
        // Drawn after the selection, so the hover colour wins when both are the same row.
        if (hover >= 0 && hover < kxAUTOSHAPE_COUNT)
            box(hover, light);

        context->SetFontFromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT),
                               wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
        context->SetPenFromWx(*wxBLACK_PEN);
        double width = 0;
        double textHeight = 0;
        context->GetTextExtent("H", &width, &textHeight);
        for (int i = 0; i < kxAUTOSHAPE_COUNT; ++i) {
            const int top = kMargin + kRowHeight * i;
            context->StrokePath(kxCreateAutoShapePath(i, wxRect(8, top + 2, 16, 15)));
            // Centres the name in its row: a text height of 14 puts it 3 pixels below the top.
            context->DrawText(kxGetAutoShapeName(i), 30, top + (kRowHeight - textHeight) * 0.5);
        }
    }
    std::unique_ptr<CKXGraphicsContext> window(CKXGraphicsContext::CreateFromDC(dc));
    if (window && window->IsOk())
        window->DrawBitmap(picture, 0, 0, size.x, size.y);
}
