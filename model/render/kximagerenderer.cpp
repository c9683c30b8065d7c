/*
 * Paints an image object in layers: shadow, the base class's fill and border, then the picture
 * stretched over the area inside the border. The picture is decoded at the first Draw that has
 * room for it and kept in m_picture until a media change clears it. If there is no picture, a
 * half-transparent box can take its place.
 */
#include "model/render/kximagerenderer.h"

#include "model/objects/kxcontrolimage.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"

CKXImageRenderer::CKXImageRenderer(CKXControlImage* image, CKXProject* project)
    : CKXControlRenderer(image, project), m_image(image)
{
}

void CKXImageRenderer::BuildPicture()
{
    CKXResourceItemInfo* item = m_image->GetImage();
    // A failed load leaves m_picture null, so the next Draw tries again.
    if (!m_picture.IsNull() || !item)
        return;
    CKXResourcesTableMan* table =
        kxGetItemResourcesTable(item, m_project ? m_project->GetResourcesTable() : nullptr);
    if (!table)
        return;
    wxImage image = table->LoadItemImage(item);
    if (!image.IsOk())
        return;
    // Hue and opacity go into the pixels here, which is why Draw passes a plain 255.
    kxApplyHueAndOpacity(image, m_image->GetHue(), m_image->GetAlpha());
    m_picture = CKXGraphicsBitmap(image);
}

void CKXImageRenderer::Draw(CKXGraphicsContext& context)
{
    if (m_image->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    if (m_flags & kxRENDER_SHADOW)
        DrawShadow(context);
    // The picture stands in for the text and the placeholder of the base drawing.
    const std::uint32_t flags = m_flags;
    m_flags &= ~(kxRENDER_TEXT | kxRENDER_PLACEHOLDER);
    CKXControlRenderer::Draw(context);
    m_flags = flags;

    int border = 0;
    const CKXLineStyle* line = m_image->GetStyle().GetLine();
    if (line && line->GetType() == kxLINE_SOLID)
        border = static_cast<const CKXLineSolidStyle*>(line)->GetWidth();
    wxRect content = m_image->GetRect();
    // A border of 3 turns 100 x 60 into 94 x 54.
    content.Deflate(border);
    if (content.IsEmpty())
        return;
    BuildPicture();
    if (!m_picture.IsNull()) {
        context.DrawBitmap(m_picture, content.x, content.y, content.width, content.height, 255);
        return;
    }
    // The base drawing has filled in pen and brush by now; either one already makes the object
    // visible.
    if ((m_flags & kxRENDER_PLACEHOLDER) && m_pen.IsNull() && m_brush.IsNull()) {
        context.PushState();
        context.SetPen(CKXGraphicsPen(0xFF333333, 1, 0x144, 0, nullptr));
        context.SetBrush(CKXGraphicsBrush(0x80C6C7C6));
        context.DrawRectangle(content);
        context.PopState();
    }
}

void CKXImageRenderer::Invalidate(int changes)
{
    CKXControlRenderer::Invalidate(changes);
    if (changes & kxCHANGE_MEDIA)
        m_picture = CKXGraphicsBitmap();
}
