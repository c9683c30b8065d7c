/*
 * Connects the tool kinds to their classes and holds the code that the rectangle-based tools have
 * in common. The registry's creators are stamped from one template, which pairs each kind with its
 * action and manipulator. A placed action keeps a rectangle, a turn and mirror flags, and combines
 * them into a transform only when it paints. The placed manipulator edits those same values in the
 * action: StartDrag takes a snapshot, then each DragTo works from that snapshot. Pictures are read
 * back from their temporary file at each draw.
 */
#include "imageeditor/kxdrawtools.h"

#include <cmath>
#include <memory>
#include <numbers>

#include <wx/image.h>
#include <wx/intl.h>

#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawinghooks.h"

// With r = (10, 20, 6, 4) the centre is (13, 22); a horizontal flip alone takes x = 10 to -3, then
// 3, then 16, the opposite edge.
CKXGraphicsMatrix kxCentreTransform(const wxRect& r, const CKXGraphicsMatrix& rotation, bool flipH, bool flipV)
{
    CKXGraphicsMatrix m;
    if (rotation.IsNull() && !flipH && !flipV)
        return m;
    const double cx = r.x + r.width / 2;
    const double cy = r.y + r.height / 2;
    // Each step prepends: a point is moved to the centre, mirrored, turned and moved back.
    m.Translate(cx, cy);
    if (!rotation.IsNull())
        m.Concat(&rotation);
    // The mirror has to act before the turn: mirroring an already turned picture would make it
    // appear turned the other way.
    m.Scale(flipH ? -1 : 1, flipV ? -1 : 1);
    m.Translate(-cx, -cy);
    return m;
}

// A missing hook and an icon the hook cannot supply both end as an invalid bitmap, so one test
// sends either case to the stock cursor.
wxCursor kxToolCursor(const char* icon, int hotX, int hotY, wxStockCursor fallback, int state)
{
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    const wxBitmap bitmap = hooks.bitmap ? hooks.bitmap(icon, state, 2) : wxNullBitmap;
    if (!bitmap.IsOk())
        return wxCursor(fallback);
    wxImage image = bitmap.ConvertToImage();
    // wxCursor reads the hot spot from the image's options, so both must be set before the cursor
    // is built.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

// ---- placed actions

void CKXDrawPlaced::DrawPlaced(CKXGraphicsContext* gc, const CKXGraphicsBitmap& picture) const
{
    if (picture.IsNull())
        return;
    gc->PushState();
    const CKXGraphicsMatrix transform = GetTransform();
    if (!transform.IsNull())
        gc->ConcatTransform(transform);
    gc->DrawBitmap(picture, m_rect.x, m_rect.y, m_rect.width, m_rect.height, 255);
    gc->PopState();
}

// The rectangle is replaced before the store is tried, so it has the new size even when false
// comes back. A 400 by 300 picture gives (0, 0, 400, 300), a null one an empty rectangle.
bool CKXDrawImage::SetImage(const CKXGraphicsBitmap& picture)
{
    m_rect = wxRect(0, 0, picture.IsNull() ? 0 : picture.GetWidth(), picture.IsNull() ? 0 : picture.GetHeight());
    return m_file.Store(picture);
}

bool CKXDrawImage::SetImage(const wxImage& image)
{
    // An invalid image stops here, leaving the rectangle and the stored picture as they were.
    return image.IsOk() && SetImage(CKXGraphicsBitmap(image));
}

void CKXDrawImage::Draw(CKXGraphicsContext* gc)
{
    if (!m_file.stored)
        return;
    const CKXGraphicsBitmap picture = m_file.LoadBitmap();
    // Set on every draw that gets this far, so a later successful read clears an earlier failure.
    SetDrawFailed(picture.IsNull());
    DrawPlaced(gc, picture);
}

wxString CKXDrawImage::GetName() const
{
    return _("Insert Image");
}

void CKXDrawWholePicture::Draw(CKXGraphicsContext* gc)
{
    // Only reached while the tool shows its result over the current picture.
    const CKXGraphicsBitmap picture = m_file.LoadBitmap();
    if (picture.IsNull())
        return;
    gc->PushState();
    gc->SetCompositionMode(1);
    gc->DrawBitmap(picture, 0, 0, picture.GetWidth(), picture.GetHeight(), 255);
    gc->PopState();
}

wxString CKXDrawFloodFill::GetName() const
{
    return _("Flood Fill");
}

wxString CKXDrawCrop::GetName() const
{
    return _("Crop");
}

// ---- placed manipulators

double CKXDrawPlacedManipulator::Zoom() const
{
    return m_canvas ? m_canvas->GetZoom() : 1.0;
}

// The margin is divided by the zoom to stay about 30 pixels on screen: 15 image pixels at zoom 2,
// 60 at zoom 0.5. It is added before the turn, so it turns with the rectangle. Needs an action to
// be set.
wxRect CKXDrawPlacedManipulator::FrameArea() const
{
    const CKXDrawPlaced* placed = Placed();
    return kxRotatedRectBounds(kxInflateRect(placed->GetRect(), static_cast<int>(30 / Zoom())), *wxBLACK_PEN,
                               &placed->GetRotation());
}

void CKXDrawPlacedManipulator::StartDrag(const wxPoint& p)
{
    m_startRect = Placed()->GetRect();
    m_startRotation = Placed()->GetRotation();
    m_start = p;
    m_current = p;
}

// Always computed from StartDrag's snapshot, not from the previous step, so rounding does not
// build up over a long drag. The frame's area is taken before and after the change, and their
// union is repainted to wipe the old frame as well.
void CKXDrawPlacedManipulator::DragTo(const wxPoint& p)
{
    m_current = p;
    wxRect area = FrameArea();
    wxRect moved;
    double angle = 0;
    kxTransformRect(&moved, &angle, m_startRect, m_start, m_current, Zoom(), &m_startRotation);
    // One step changes either the rectangle or the turn, not both; an angle under 0.0001 radians
    // counts as no turn.
    if (std::abs(angle) < 0.0001) {
        Placed()->SetRect(moved);
    } else {
        // Shares the start's turn, then turns further: the start itself stays as it was.
        Placed()->Rotation() = m_startRotation;
        // The angle arrives in radians and Rotate takes degrees: 0.7854 becomes about 45.
        Placed()->Rotation().Rotate(angle * 180 / std::numbers::pi);
    }
    area.Union(FrameArea());
    RefreshImageRect(area);
}

// Arrow keys shift the rectangle by one image pixel, whatever the zoom. The turn's centre moves
// along with it, so a turned picture still moves along the image's axes. Keys not handled here
// return true and go on.
bool CKXDrawPlacedManipulator::OnKey(wxKeyEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN || !IsActive() || !m_action)
        return true;
    wxPoint by;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        by.x = -1;
        break;
    case WXK_RIGHT:
        by.x = 1;
        break;
    case WXK_UP:
        by.y = -1;
        break;
    case WXK_DOWN:
        by.y = 1;
        break;
    default:
        return true;
    }
    wxRect area = FrameArea();
    Placed()->Rect().Offset(by);
    area.Union(FrameArea());
    RefreshImageRect(area);
    return false;
}

void CKXDrawPlacedManipulator::Flip(bool horizontal)
{
    if (IsActive() && m_action)
        Placed()->Flip(horizontal);
}

void CKXDrawPlacedManipulator::Rotate(double degrees)
{
    if (IsActive() && m_action)
        Placed()->Rotate(degrees);
}

// The frame follows the rectangle and its turn only; the mirror flags change the content, not the
// frame.
void CKXDrawPlacedManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (IsActive() && m_action)
        kxDrawSelectionFrame(gc, Placed()->GetRect(), true, true, &Placed()->GetRotation());
}

// ---- creators

namespace {

// The manipulators cast their action to a fixed class without a check, so Action must be the class
// that Manipulator expects. Both objects come from plain new and the creator keeps no pointer to
// them, so they are the caller's to delete.
template <int Kind, class Action, class Manipulator>
class Creator final : public CKXDrawCreator
{
public:
    bool IsTool(int kind) override { return kind == Kind; }
    CKXDrawAction* CreateAction(int) override { return new Action(); }
    CKXDrawManipulator* CreateManipulator(int) override { return new Manipulator(); }
};

} // namespace

using CKXDrawImageCreator = Creator<KXDRAW_TOOL_IMAGE, CKXDrawImage, CKXDrawImageManipulator>;
using CKXDrawLineCreator = Creator<KXDRAW_TOOL_LINE, CKXDrawLine, CKXDrawLineManipulator>;
using CKXDrawSplineCreator = Creator<KXDRAW_TOOL_SPLINE, CKXDrawSpline, CKXDrawSplineManipulator>;
using CKXDrawPolygonCreator = Creator<KXDRAW_TOOL_POLYGON, CKXDrawPolygon, CKXDrawPolygonManipulator>;
using CKXDrawFreeHandCreator = Creator<KXDRAW_TOOL_FREEHAND, CKXDrawFreeHand, CKXDrawFreeHandManipulator>;
using CKXDrawMoveAreaCreator = Creator<KXDRAW_TOOL_MOVEAREA, CKXDrawMoveArea, CKXDrawMoveAreaManipulator>;
using CKXDrawFloodFillCreator = Creator<KXDRAW_TOOL_FLOODFILL, CKXDrawFloodFill, CKXDrawFloodFillManipulator>;
using CKXDrawEraseCreator = Creator<KXDRAW_TOOL_ERASE, CKXDrawErase, CKXDrawEraseManipulator>;
using CKXDrawRichTextCreator = Creator<KXDRAW_TOOL_RICHTEXT, CKXDrawRichText, CKXDrawRichTextManipulator>;
using CKXAirBrushCreator = Creator<KXDRAW_TOOL_AIRBRUSH, CKXAirBrush, CKXAirBrushManipulator>;
using CKXDrawAutoShapeCreator = Creator<KXDRAW_TOOL_AUTOSHAPE, CKXDrawAutoShape, CKXDrawAutoShapeManipulator>;
using CKXDrawCropCreator = Creator<KXDRAW_TOOL_CROP, CKXDrawCrop, CKXDrawCropManipulator>;
using CKXDrawBlurCreator = Creator<KXDRAW_TOOL_BLUR, CKXDrawBlur, CKXDrawBlurManipulator>;

// Appends without clearing, so a second call on the same list would add every creator again. Each
// creator answers to a different kind, so at most one of them matches a request.
void kxAppendDrawCreators(std::vector<std::unique_ptr<CKXDrawCreator>>& list)
{
    list.push_back(std::make_unique<CKXDrawImageCreator>());
    list.push_back(std::make_unique<CKXDrawLineCreator>());
    list.push_back(std::make_unique<CKXDrawSplineCreator>());
    list.push_back(std::make_unique<CKXDrawPolygonCreator>());
    list.push_back(std::make_unique<CKXDrawFreeHandCreator>());
    list.push_back(std::make_unique<CKXDrawMoveAreaCreator>());
    list.push_back(std::make_unique<CKXDrawFloodFillCreator>());
    list.push_back(std::make_unique<CKXDrawEraseCreator>());
    list.push_back(std::make_unique<CKXDrawRichTextCreator>());
    list.push_back(std::make_unique<CKXAirBrushCreator>());
    list.push_back(std::make_unique<CKXDrawAutoShapeCreator>());
    list.push_back(std::make_unique<CKXDrawCropCreator>());
    list.push_back(std::make_unique<CKXDrawBlurCreator>());
}
