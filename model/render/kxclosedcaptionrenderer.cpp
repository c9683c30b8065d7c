/*
 * Draw finds the caption node for a time, has its text rendered as an HTML page at the context's
 * scale, fills a padded box behind it and puts the picture down in device pixels. The text
 * picture, the brush and the fill image are kept between draws, while the measuring methods keep a
 * separate box keyed by its own text. All of them build the page from the project's caption text
 * style, so a style change shows up only after Invalidate has emptied these caches.
 */
#include "model/render/kxclosedcaptionrenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/render/kxhtmlrenderclient.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"

CKXClosedCaptionRenderer::CKXClosedCaptionRenderer(CKXClosedCaption* track, CKXProject* project)
    : m_track(track), m_project(project)
{
}

void CKXClosedCaptionRenderer::Invalidate(int)
{
    // The measured text and the scale may stay: an empty box makes GetBoxRect measure again, and a
    // null text picture makes Draw render again.
    m_drawnText.clear();
    m_textBitmap = CKXGraphicsBitmap();
    m_brush = CKXGraphicsBrush();
    m_fillImage = CKXGraphicsBitmap();
    m_box = wxRect(0, 0, 0, 0);
}

void CKXClosedCaptionRenderer::GetProjectSize(int& width, int& height) const
{
    // The size comes from the project of the track's slide, not from m_project, so a track without
    // a slide gets the fallback size even when m_project is set.
    const CKXSlide* slide = m_track ? m_track->GetSlide() : nullptr;
    const CKXProject* project = slide ? slide->GetProject() : nullptr;
    width = project ? project->GetWidth() : 640;
    height = project ? project->GetHeight() : 100;
}

bool CKXClosedCaptionRenderer::NeedsRedraw(wxInt64 time0, wxInt64 time1) const
{
    if (!(m_flags & kxRENDER_CAPTIONS) || !m_track)
        return false;
    const wxInt64 a = std::min(time0, time1), b = std::max(time0, time1);
    wxInt64 end = 0;
    // Nodes hold no absolute times: each gap counts from the end of the node before. Gaps 1000 and
    // 500 with durations 2000 and 3000 give captions at 1000 to 3000 and 3500 to 6500. An interval
    // from 3000 to 3100 then reports the first one's end, while two equal times report nothing.
    for (const auto& node : m_track->GetNodes()) {
        const wxInt64 start = end + node->gap;
        end = start + node->duration;
        if ((start >= a && start < b) || (end >= a && end < b))
            return true;
    }
    return false;
}

wxRect CKXClosedCaptionRenderer::MeasureBox(const wxString& text)
{
    if (!m_project)
        return wxRect(0, 0, 0, 0);
    int W = 0, H = 0;
    GetProjectSize(W, H);
    const wxString page = kxMakeHtmlDocument(text.empty() ? wxString("A") : text,
                                             m_project->GetExtendedInfo().GetCaptionStyle().GetText());
    int w = 0, h = 0;
    // The text may take the slide's width less 40. A failed measure gives an empty box, which
    // GetBoxRect does not count as cached, so the next call measures again.
    if (!kxGetHTMLRenderClient().Measure(page, w, h, W - 40, true))
        return wxRect(0, 0, 0, 0);
    // On a 640 x 480 slide a text of 200 x 30 gives x 215, y 425 and a box of 210 x 40, whose
    // bottom is at 465.
    return wxRect((W - w) / 2 - 5, H - h - 25, w + 10, h + 10);
}

wxRect CKXClosedCaptionRenderer::GetBoxRect(wxInt64 time)
{
    const CKXCaptionNode* node = m_track ? m_track->GetNodeAt(time) : nullptr;
    if (!node)
        return wxRect(0, 0, 0, 0);
    if (node->text == m_measuredText && !m_box.IsEmpty())
        return m_box;
    m_box = MeasureBox(node->text);
    m_measuredText = node->text;
    return m_box;
}

wxRect CKXClosedCaptionRenderer::GetFirstBoxRect()
{
    if (!m_track || m_track->GetNodes().empty())
        return wxRect(0, 0, 0, 0);
    // The first node's gap counts from time zero, so it is also that caption's start time.
    return GetBoxRect(m_track->GetNodes().front()->gap);
}

const CKXFillStyle* CKXClosedCaptionRenderer::GetFill() const
{
    return m_project ? m_project->GetExtendedInfo().GetCaptionStyle().GetFill() : nullptr;
}

void CKXClosedCaptionRenderer::BuildFillImage(const CKXFillImageStyle& fill)
{
    // An image already made is kept whatever fill is passed; only Invalidate makes room for
    // another.
    if (m_fillImage.IsNull())
        m_fillImage = kxMakeFillImage(fill, m_project);
}

CKXGraphicsBrush CKXClosedCaptionRenderer::MakeBrush(double x, double y, double width,
                                                     double height)
{
    const CKXFillStyle* fill = GetFill();
    if (!fill)
        return CKXGraphicsBrush();
    switch (fill->GetType()) {
    case kxFILL_SOLID:
        return CKXGraphicsBrush(static_cast<const CKXFillSolidStyle*>(fill)->GetColour());
    case kxFILL_GRADIENT: {
        const auto* gradient = static_cast<const CKXFillGradientStyle*>(fill);
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        gradient->GetStops(positions, colours, count);
        if (count < 1)
            return CKXGraphicsBrush();
        const std::vector<double> stops = kxAdjustsToDoubles(positions, count);
        const double cx = x + width / 2, cy = y + height / 2;
        // A radial gradient starts at the box's centre and reaches the corners with its last stop:
        // a box of 300 x 400 gets the radius 250.
        if (gradient->GetGradientStyle() == 1)
            return CKXGraphicsBrush(count, stops.data(), colours, cx, cy, cx, cy,
                                    std::hypot(width / 2, height / 2));
        // The gradient runs along the unrotated bounds of the box turned back by the
        // rotation, then turns with it.
        const double rotation = gradient->GetRotation();
        // A box of 200 x 100 turned back by a quarter turn has bounds 100 wide and 200 high, so
        // the gradient then spans the side it really runs along.
        CKXGraphicsMatrix back;
        back.Rotate(-rotation);
        double left = 0, top = 0, right = 0, bottom = 0;
        const double corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
        for (int i = 0; i < 4; ++i) {
            double px = corners[i][0], py = corners[i][1];
            back.TransformPoint(&px, &py);
            left = i ? std::min(left, px) : px;
            right = i ? std::max(right, px) : px;
            top = i ? std::min(top, py) : py;
            bottom = i ? std::max(bottom, py) : py;
        }
        // The gradient is one unit long around the origin. The matrix calls apply to it in
        // reverse: it is scaled to the bounds, moved to their centre and rotated last, which
        // brings that centre back onto the box's own.
        CKXGraphicsBrush brush(count, stops.data(), colours, -0.5, 0, 0.5, 0);
        CKXGraphicsMatrix matrix;
        matrix.Rotate(rotation);
        matrix.Translate((left + right) / 2, (top + bottom) / 2);
        matrix.Scale(right - left, bottom - top);
        brush.SetTransform(matrix);
        return brush;
    }
    case kxFILL_IMAGE: {
        const auto* image = static_cast<const CKXFillImageStyle*>(fill);
        BuildFillImage(*image);
        if (m_fillImage.IsNull())
            return CKXGraphicsBrush();
        CKXGraphicsBrush brush(m_fillImage);
        CKXGraphicsMatrix matrix;
        matrix.Translate(x, y);
        // Mode 1 stretches the picture over the box; in other modes it keeps its own size,
        // starting at the box's corner.
        if (image->GetMode() == 1)
            matrix.Scale(width / m_fillImage.GetWidth(), height / m_fillImage.GetHeight());
        brush.SetTransform(matrix);
        return brush;
    }
    default:
        return CKXGraphicsBrush();
    }
}

void CKXClosedCaptionRenderer::Draw(CKXGraphicsContext& context, wxInt64 time)
{
    if (!(m_flags & kxRENDER_CAPTIONS) || !m_project || !m_track)
        return;
    if (!(m_flags & kxRENDER_CAPTIONS_ANY_MODE) &&
        !(m_project->GetExtendedInfo().GetCaptionShowModes() & kxSHOW_DEMO))
        return;
    int W = 0, H = 0;
    GetProjectSize(W, H);
    const CKXCaptionNode* node = m_track->GetNodeAt(time);
    if (!node)
        return;
    // Only the horizontal scale is used for rendering; unitY is there because the transform maps
    // both distances together.
    double s = 1, unitY = 1;
    const CKXGraphicsMatrix transform = context.GetTransform();
    if (!transform.IsNull())
        transform.TransformDistance(&s, &unitY);

    if (node->text != m_drawnText || m_textBitmap.IsNull() || s != m_scale) {
        m_drawnText = node->text;
        m_scale = s;
        const wxString page =
            kxMakeHtmlDocument(node->text, m_project->GetExtendedInfo().GetCaptionStyle().GetText());
        int width = 0, height = 0;
        m_textBitmap = kxGetHTMLRenderClient().Render(page, width, height, s, true, W - 40, true);
        // The box follows the size of the text picture, so a gradient or image brush laid over the
        // old box must go with the old picture.
        m_brush = CKXGraphicsBrush();
    }
    // The picture stays null after a failed render, so the next Draw asks for it again.
    if (m_textBitmap.IsNull())
        return;
    // The picture is in device pixels and the box in slide units: 400 pixels at scale 2 are 200
    // units wide.
    const double bw = m_textBitmap.GetWidth() / s, bh = m_textBitmap.GetHeight() / s;
    double x = (W - bw) * 0.5, y = (H - 20) - bh;
    if (m_brush.IsNull())
        m_brush = MakeBrush(x - 5, y - 5, bw + 10, bh + 10);

    context.PushState();
    context.SetPen(CKXGraphicsPen());
    context.SetBrush(m_brush);
    if (!m_brush.IsNull())
        context.DrawRectangle(x - 5, y - 5, bw + 10, bh + 10);
    // The text is drawn 1:1 in device pixels at the resolution it was rendered for.
    if (!transform.IsNull())
        transform.TransformPoint(&x, &y);
    // The box needed the slide's transform, but the text picture already has its device size and
    // would be scaled twice under it. PopState brings the transform back.
    context.SetTransform(context.CreateMatrix());
    context.DrawBitmap(m_textBitmap, std::round(x), std::round(y), m_textBitmap.GetWidth(),
                       m_textBitmap.GetHeight(), 255);
    context.PopState();
}

void CKXClosedCaptionRenderer::DrawFirst(CKXGraphicsContext& context)
{
    if ((m_flags & kxRENDER_CAPTIONS) && m_track && !m_track->GetNodes().empty())
        Draw(context, m_track->GetNodes().front()->gap);
}

CKXGraphicsBitmap CKXClosedCaptionRenderer::RenderBackground()
{
    if (!m_project)
        return CKXGraphicsBitmap();
    // The lower limit of 1 keeps the bitmap valid for projects 40 pixels wide or narrower.
    const int width = std::max(1, m_project->GetWidth() - 40), height = 60;
    CKXGraphicsBitmap bitmap(width, height);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (!context || !context->IsOk())
        return bitmap;
    // The brush is made for this bitmap's origin and size and is not stored in m_brush, which
    // belongs to the box Draw paints.
    const CKXGraphicsBrush brush = MakeBrush(0, 0, width, height);
    if (!brush.IsNull()) {
        context->SetPen(CKXGraphicsPen());
        context->SetBrush(brush);
        context->DrawRectangle(0, 0, width, height);
    }
    return bitmap;
}
