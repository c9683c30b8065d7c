// The pixel size of an image file read from its header alone, so that a picture too large to
// decode safely is refused before any decoder allocates for it. Any thread.
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

// The most pixels a picture from outside (dropped, imported, inserted) may have: 8192 x 8192.
inline constexpr std::int64_t kxMAX_IMAGE_PIXELS = std::int64_t(8192) * 8192;

enum class KXImageHeaderResult
{
    Ok,
    // Unreadable, or not a PNG, JPEG, GIF, BMP, ICO, CUR, TIFF, PNM, PCX, IFF or TGA
    // file.
    Unknown,
    // Width or height 0, or more pixels than kxMAX_IMAGE_PIXELS.
    TooLarge,
};

// size: the width and height the header states (the largest entry of an icon or cursor
// file). Only the first 64 KiB are read, and a TIFF file's first directory.
KXImageHeaderResult kxReadImageHeader(const wxString& path, wxSize& size);

// Decodes path when its header passes, with the library's error logging silenced; false and
// image untouched otherwise.
class wxImage;
bool kxLoadCheckedImage(const wxString& path, wxImage& image);
