// Exact-colour flood fill of a graphics bitmap, in place.
#pragma once

#include "graphics/context/contextbase.h"

// Fills the 4-connected area of pixels equal (all four bytes) to the pixel at start with
// fill, premultiplied by its alpha. Works on the handle's data as it is; kxFloodFill unshares
// it first. False for an empty handle, a start outside the bitmap, or when memory for the
// fill ran out (the pixels painted so far stay painted).
bool kxFloodFillBitmap(CKXGraphicsBitmap& bitmap, const wxPoint& start, const wxColour& fill);
