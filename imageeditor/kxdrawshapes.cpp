// The tools that place a rectangle the user then moves, resizes, turns and flips: an inserted
// picture, an auto shape and a block of text.
#include <cmath>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "core/kxtextutils.h"
#include "graphics/context/kxautoshape.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawinghooks.h"
#include "imageeditor/kxdrawtools.h"

// ---- inserted picture

void CKXDrawImageManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    // A picture being placed keeps its place whatever the settings do.
    if (IsActive())
        return;
    if (!m_action || settings.image.IsNull()) {
        m_state = KXDRAW_CANCELLED;
        return;
    }
    m_picture = settings.image;
    Image()->SetRect(settings.insertRect);
    m_state = KXDRAW_ACTIVE;
}

bool CKXDrawImageManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    const wxPoint p = event.GetPosition();
    int cursor = wxCURSOR_ARROW;
    const bool hit = kxHitTestCursor(p, Image()->GetRect(), &cursor, Zoom(), true, &Image()->GetRotation());
    if (event.LeftDown()) {
        m_buttonDown = true;
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
        } else if (hit) {
            StartDrag(p);
            CaptureMouse();
        } else {
            // A press beside the picture puts it down where it is.
            Finish();
        }
    } else if (m_buttonDown) {
        if (event.Dragging()) {
            if (IsActive())
                DragTo(p);
            else
                m_state = KXDRAW_CANCELLED;
        } else if (event.LeftUp()) {
            m_buttonDown = false;
            ReleaseMouse();
        }
    }
    SetCanvasCursor(cursor);
    return true;
}

void CKXDrawImageManipulator::Copy()
{
    // The picture as it came, without the stretching, turning or mirroring given since.
    if (CanCopy())
        kxCopyImageToClipboard(m_picture.ConvertToImage());
}

bool CKXDrawImageManipulator::CanCopy()
{
    return m_action && IsActive() && !m_picture.IsNull();
}

void CKXDrawImageManipulator::Delete()
{
    m_state = KXDRAW_CANCELLED;
}

void CKXDrawImageManipulator::Finish()
{
    ReleaseMouse();
    if (m_action && IsActive() && !Image()->GetRect().IsEmpty() && !m_picture.IsNull()) {
        // A picture that cannot be kept reads as not stored: the canvas refuses the commit.
        Image()->StorePicture(m_picture);
        m_state = KXDRAW_DONE;
        return;
    }
    Cancel();
}

void CKXDrawImageManipulator::DrawPending(CKXGraphicsContext* gc)
{
    if (IsActive() && m_action && gc)
        Image()->DrawPicture(gc, m_picture);
}

// ---- auto shapes

CKXGraphicsPath CKXDrawAutoShape::GetPath() const
{
    CKXGraphicsPath path = kxCreateAutoShapePath(shape, m_rect);
    const CKXGraphicsMatrix transform = GetTransform();
    if (!transform.IsNull())
        path.Transform(transform);
    return path;
}

void CKXDrawAutoShape::Draw(CKXGraphicsContext* gc)
{
    gc->SetPenFromWx(noPen ? *wxTRANSPARENT_PEN : pen);
    gc->SetBrushFromWx(noBrush ? *wxTRANSPARENT_BRUSH : brush);
    const bool switched = gc->IsAntialiased() != antialias;
    if (switched)
        gc->SetAntialias(antialias);
    const CKXGraphicsPath path = GetPath();
    // Odd-even: the donut's inner ring stays a hole.
    if (!noBrush)
        gc->FillPath(path, KXFillRule::Alternate);
    if (!noPen)
        gc->StrokePath(path);
    if (switched)
        gc->SetAntialias(!antialias);
}

wxString CKXDrawAutoShape::GetName() const
{
    return kxGetAutoShapeName(shape);
}

void CKXDrawAutoShapeManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (!m_action)
        return;
    CKXDrawAutoShape* shape = Shape();
    shape->pen = settings.pen;
    shape->brush = settings.brush;
    shape->noPen = settings.noPen;
    shape->noBrush = settings.noBrush;
    shape->shape = settings.shapeIndex;
    shape->antialias = settings.antialias;
}

wxRect CKXDrawAutoShapeManipulator::ShapeArea() const
{
    // The outline as drawn, already flipped and turned about the rectangle's centre: the half
    // rings and the shifted callouts are not centred in their box, so turning the bare outline
    // about its own box would miss where they are painted.
    const CKXDrawAutoShape* shape = Shape();
    wxRect area = kxRotatedPathBounds(shape->GetPath(), shape->pen, nullptr);
    area.Union(FrameArea());
    return area;
}

bool CKXDrawAutoShapeManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    const wxPoint p = event.GetPosition();
    CKXDrawAutoShape* shape = Shape();
    int proposed = wxCURSOR_ARROW;
    const bool hit = kxHitTestCursor(p, shape->GetRect(), &proposed, Zoom(), true, &shape->GetRotation());
    bool changed = false;
    wxRect area;
    if (event.LeftDown()) {
        if (IsIdle()) {
            // The press is the top-left corner; the first drag pulls the bottom-right one.
            shape->SetRect(wxRect(p, wxSize(0, 0)));
            StartDrag(p);
            m_state = KXDRAW_ACTIVE;
            CaptureMouse();
        } else if (hit) {
            StartDrag(p);
            m_cursor = proposed;
            CaptureMouse();
        } else {
            Finish();
        }
    } else if (event.Dragging() || event.LeftUp()) {
        if (IsActive()) {
            area = ShapeArea();
            DragTo(p);
            area.Union(ShapeArea());
            changed = true;
        } else {
            m_state = KXDRAW_CANCELLED;
        }
        if (event.LeftUp()) {
            ReleaseMouse();
            m_cursor = proposed;
        }
    } else if (event.Moving()) {
        m_cursor = IsActive() ? proposed : static_cast<int>(wxCURSOR_CROSS);
    }
    return EndMouse(changed, area);
}

void CKXDrawAutoShapeManipulator::Finish()
{
    ReleaseMouse();
    if (m_action && IsActive() && !Shape()->GetRect().IsEmpty()) {
        m_state = KXDRAW_DONE;
        return;
    }
    Cancel();
}

// ---- text

CKXGraphicsBitmap CKXDrawRichText::Render()
{
    if (m_text.empty())
        return CKXGraphicsBitmap();
    int width = m_rect.width;
    int height = m_rect.height;
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    const std::uint8_t* pixels = renderer->RenderHTML(m_text, &width, &height, 1.0f);
    // The pixels are the renderer's until the lock goes: copied before.
    const KXHTMLRenderLock lock(renderer);
    if (!pixels || width <= 0 || height <= 0)
        return CKXGraphicsBitmap();
    m_rect.SetSize(wxSize(width, height));
    return CKXGraphicsBitmap(pixels, width, height);
}

bool CKXDrawRichText::Keep()
{
    const CKXGraphicsBitmap picture = Render();
    return !picture.IsNull() && m_rendered.Store(picture);
}

void CKXDrawRichText::Draw(CKXGraphicsContext* gc)
{
    if (m_text.empty())
        return;
    const CKXGraphicsBitmap picture = m_rendered.stored ? m_rendered.LoadBitmap() : Render();
    SetDrawFailed(picture.IsNull());
    if (picture.IsNull())
        return;
    gc->PushState();
    gc->SetInterpolationQuality(0);
    DrawPlaced(gc, picture);
    gc->PopState();
}

wxString CKXDrawRichText::GetName() const
{
    return _("Add Text");
}

bool CKXDrawRichTextManipulator::EditText()
{
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    if (!hooks.editHTML)
        return false;
    wxString html;
    if (!hooks.editHTML(m_canvas, _("Insert Text"), kxWrapHTMLPage(Text()->Text()), wxDefaultPosition, html))
        return false;
    Text()->Text() = html;
    return true;
}

bool CKXDrawRichTextManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    const wxPoint p = event.GetPosition();
    int proposed = wxCURSOR_ARROW;
    const bool hit = kxHitTestCursor(p, Text()->GetRect(), &proposed, Zoom(), true, &Text()->GetRotation());
    wxRect area;
    bool changed = false;
    if (event.ButtonDClick()) {
        if (IsActive() && hit && EditText()) {
            area = FrameArea();
            changed = true;
        }
    } else if (event.LeftDown()) {
        if (IsIdle()) {
            Text()->SetRect(wxRect(p, wxSize(100, 60)));
            // Cancelled or not, the block stays as an empty frame until a press beside it.
            EditText();
            area = FrameArea();
            changed = true;
            m_state = KXDRAW_ACTIVE;
        } else if (hit) {
            StartDrag(p);
            CaptureMouse();
            m_cursor = proposed;
        } else {
            Finish();
            m_cursor = proposed;
        }
    } else if (event.LeftUp()) {
        ReleaseMouse();
    } else if (event.Dragging()) {
        if (IsActive())
            DragTo(p);
        else
            m_state = KXDRAW_CANCELLED;
    } else if (event.Moving()) {
        m_cursor = IsActive() ? proposed : static_cast<int>(wxCURSOR_CROSS);
    }
    return EndMouse(changed, area);
}

void CKXDrawRichTextManipulator::Finish()
{
    ReleaseMouse();
    if (m_action && IsActive() && !Text()->Text().empty() && !Text()->GetRect().IsEmpty()) {
        // Rendered once, now: the history replays this picture and never asks the renderer
        // again, so a later failure cannot change what was committed.
        if (Text()->Keep()) {
            m_state = KXDRAW_DONE;
            return;
        }
        Cancel();
        wxMessageBox(_("The text could not be drawn: the HTML renderer did not answer. Nothing was added."),
                     "Pellora", wxOK | wxCENTRE | wxICON_WARNING, m_canvas);
        return;
    }
    Cancel();
}
