// Pictures of the presentation model's slides and shapes, drawn with the graphics layer: the
// background, then every visible shape in order (fills, outlines, the preset outlines the
// import meets, pictures, text, groups, rotation). The model asks for them through the
// painters installed here; hidden shapes are left out. Any thread, one picture per call.
#pragma once

#include <vector>

#include <wx/string.h>

#include "platform/office/presentation/kxpresentationdata.h"

class CKXGraphicsBitmap;

// The slide at width x height pixels.
CKXGraphicsBitmap kxRenderPresentationSlide(const kxppt::Presentation& presentation, const kxppt::Slide& slide,
                                            int width, int height);
// The shapes alone on a transparent picture of their rotated bounds, one pixel a point.
CKXGraphicsBitmap kxRenderPresentationShapes(const kxppt::Presentation& presentation,
                                             const std::vector<kxppt::ShapePtr>& shapes);

// Makes the model's slide and shape "Export" draw with the functions above; repeated calls do
// nothing.
void kxInstallPresentationPainters();
