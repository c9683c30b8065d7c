// The 16 by 16 pictures compiled into the program: the text tools of the main frame's
// toolbars and the floating toolbar's lower row show them whatever the icons folder holds. The build writes the table from the
// icon files it makes.
#pragma once

#include <cstddef>

#include <wx/bitmap.h>
#include <wx/string.h>

// One PNG file's bytes.
struct KXBuiltInPicture
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const KXBuiltInPicture kxBuiltInPictures[];
extern const std::size_t kxBuiltInPictureCount;

// The picture named name; an invalid bitmap for a name the table lacks. For the
// GUI thread, after the PNG handler is in.
wxBitmap kxGetBuiltInBitmap(const wxString& name);
