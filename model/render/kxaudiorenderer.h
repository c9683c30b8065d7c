// Draws an audio object: its icon at the object's top-left corner, only when asked for
// (kxRENDER_AUDIO_ICON); the player shows no sound on the slide.
#pragma once

#include "model/render/kxcontrolrenderer.h"

class CKXControlAudio;

enum : std::uint32_t
{
    kxRENDER_AUDIO_ICON = 0x200,
};

class CKXAudioRenderer : public CKXControlRenderer
{
public:
    CKXAudioRenderer(CKXControlAudio* audio, CKXProject* project);

    void Draw(CKXGraphicsContext& context) override;

private:
    CKXGraphicsBitmap m_icon;
};
