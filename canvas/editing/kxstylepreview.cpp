/*
 * Paints a sample note over a checkerboard into a bitmap the caller supplies. The note lives as
 * long as the sample, while the renderer is made at the first draw and again after a change of
 * project, because it takes the project pointer when constructed. Draw notices a new bitmap size
 * by itself.
 */
#include "canvas/editing/kxstylepreview.h"

#include <wx/image.h>

#include "model/objects/kxnote.h"
#include "model/render/kxnoterenderer.h"

namespace {

// 8-pixel squares: white at the top left and bottom right, #C6C7C6 at the other two.
CKXGraphicsBrush StylePreviewChecker()
{
    wxImage tile(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if ((x < 8) == (y < 8))
                tile.SetRGB(x, y, 255, 255, 255);
            else
                tile.SetRGB(x, y, 0xC6, 0xC7, 0xC6);
        }
    return CKXGraphicsBrush(CKXGraphicsBitmap(tile));
}

} // namespace

KXStyleSample::KXStyleSample() : m_note(std::make_unique<CKXNote>())
{
    m_note->SetShapeType(1);
    m_note->SetHtmlText("Abc");
}

// Defaulted here, where the note and renderer headers are included, because unique_ptr needs
// complete types to delete. The renderer is declared after the note, so it goes first.
KXStyleSample::~KXStyleSample() = default;

void KXStyleSample::SetProject(CKXProject* project)
{
    if (project == m_project)
        return;
    m_project = project;
    m_renderer.reset();
}

void KXStyleSample::Invalidate(int changes)
{
    if (m_renderer)
        m_renderer->Invalidate(changes);
}

void KXStyleSample::Draw(CKXGraphicsBitmap& bitmap, CKXGraphicsBrush& brush)
{
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (!context || !context->IsOk())
        return;
    if (brush.IsNull())
        brush = StylePreviewChecker();
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    context->SetPen(KXNullGraphicsPen);
    context->SetBrush(brush);
    context->DrawRectangle(-1, -1, w + 2, h + 2);
    // A 100 by 60 bitmap gives the note the rectangle (16, 16, 68, 28).
    const wxRect rect = wxRect(0, 0, w, h).Deflate(16);
    if (rect != m_note->GetRect()) {
        m_note->SetRect(rect);
        Invalidate(kxCHANGE_GEOMETRY);
    }
    if (!m_renderer)
        m_renderer = std::make_unique<CKXNoteRenderer>(m_note.get(), m_project);
    m_renderer->Draw(*context);
}
