#include "graphics/image/kxdisplay.h"

#include <wx/display.h>

wxRect kxGetAllDisplaysRect()
{
    wxRect all;
    const unsigned count = wxDisplay::GetCount();
    // wxRect::Union passes over empty rectangles, so the first monitor seeds the result.
    for (unsigned i = 0; i < count; ++i)
        all.Union(wxDisplay(i).GetGeometry());
    return all;
}
