// Whole-picture work on CKXGraphicsBitmap's premultiplied pixels, in bands on several threads:
// quarter turns and mirrors, and writing the picture as PNG. Any thread, one bitmap per call;
// the bitmaps passed in are only read.
#pragma once

#include <wx/string.h>

#include "graphics/context/contextbase.h"

enum KXBitmapTurn : int
{
    KXTURN_RIGHT = 0,        // a quarter turn clockwise
    KXTURN_LEFT = 1,         // a quarter turn counter-clockwise
    KXTURN_MIRROR_LEFT_RIGHT = 2,
    KXTURN_MIRROR_TOP_BOTTOM = 3,
};

// A new bitmap with the pixels moved as they are (no unpremultiplying); a quarter turn swaps
// width and height. Null for a null picture or when memory runs out.
CKXGraphicsBitmap kxTurnBitmap(const CKXGraphicsBitmap& picture, KXBitmapTurn turn);

// Writes the picture to path as a PNG of 8-bit red, green, blue and alpha, unpremultiplied as
// CKXGraphicsBitmap::ConvertToImage unpremultiplies, every row unfiltered and deflated at
// compression (0 none to 9 smallest). False when anything fails, a full disk included; the
// file may then hold part of a picture. readBack, when given, receives on success the bitmap
// reading the file gives (the picture itself unless unpremultiplying rounded a translucent
// pixel), so that a caller need not decode what it just wrote; it stays null when there was no
// memory for it.
bool kxWriteBitmapPng(const CKXGraphicsBitmap& picture, const wxString& path, int compression,
                      CKXGraphicsBitmap* readBack = nullptr);
