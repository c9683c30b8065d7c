#include "canvas/editing/kxbuiltinpictures.h"

#include <wx/image.h>
#include <wx/mstream.h>

// Not cached: a tool asks once, when it first shows, and a bitmap kept past the toolkit's
// end would outlive it.
wxBitmap kxGetBuiltInBitmap(const wxString& name)
{
    for (std::size_t i = 0; i < kxBuiltInPictureCount; ++i) {
        const KXBuiltInPicture& picture = kxBuiltInPictures[i];
        if (name != picture.name)
            continue;
        wxMemoryInputStream stream(picture.data, picture.size);
        const wxImage image(stream, wxBITMAP_TYPE_PNG);
        return image.IsOk() ? wxBitmap(image) : wxBitmap();
    }
    return wxBitmap();
}
