/*
 * The icon is fetched once, at construction, as this renderer's own copy, and Draw places it at
 * its natural size, so the object's width and height play no part.
 */
#include "model/render/kxaudiorenderer.h"

#include "model/objects/kxcontrolaudio.h"

CKXAudioRenderer::CKXAudioRenderer(CKXControlAudio* audio, CKXProject* project)
    : CKXControlRenderer(audio, project), m_icon(KXGlobalVars::Get()->GetAudioIcon())
{
}

void CKXAudioRenderer::Draw(CKXGraphicsContext& context)
{
    if (!(m_flags & kxRENDER_AUDIO_ICON) || m_icon.IsNull())
        return;
    if (m_control->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    const wxRect r = m_control->GetRect();
    context.DrawBitmap(m_icon, r.x, r.y, m_icon.GetWidth(), m_icon.GetHeight(), 255);
}
