// Fitting, fading and flattening of wxImage pictures (RGB with an optional separate alpha plane).
// They sit beside the resize engine, which fitting uses. Any thread.
#pragma once

#include <wx/image.h>

#include <cstdint>

// Resamples the image in place to the largest size that fits maxWidth x maxHeight with its
// aspect ratio kept (smaller images are enlarged). A mask becomes an alpha plane first.
// Returns the scale (new width / old width), or -1 with the image unchanged when the image is
// invalid, the box is empty or resampling fails.
double kxFitImageSize(wxImage& image, int maxWidth, int maxHeight, int filter);

// Scales every alpha value by opacity / 255 (0 to 255; 255 changes nothing). An image without
// alpha gets one first (from its mask, else opaque). Copies sharing the image are not touched.
void kxApplyImageOpacity(wxImage& image, int opacity);

// Lays the image over a colour given as 0xAARRGGBB: the result's alpha is the combined coverage.
// A colour with alpha 0 changes nothing.
void kxBlendImageOnColour(wxImage& image, std::uint32_t colour);
