// Draws an image object: fill and border of its style, then the picture (with the object's
// opacity and hue applied once and cached) stretched inside the border.
#pragma once

#include "model/render/kxcontrolrenderer.h"

class CKXControlImage;

class CKXImageRenderer : public CKXControlRenderer
{
public:
    // The project (may be null) holds the pictures that are not the library's.
    CKXImageRenderer(CKXControlImage* image, CKXProject* project);

    void Draw(CKXGraphicsContext& context) override;
    // kxCHANGE_MEDIA rebuilds the picture at the next Draw.
    void Invalidate(int changes) override;

private:
    void BuildPicture();

    CKXControlImage* m_image;
    CKXGraphicsBitmap m_picture;
};
