// The catalogue of auto shapes: 25 outlines (rectangles, polygons, rings, arrows, callouts)
// that fill a rectangle. The image editor draws them and the shape drop-down previews them.
// Any thread; names are translated on the calling thread's locale.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "graphics/context/contextbase.h"

constexpr int kxAUTOSHAPE_COUNT = 25;

// The outline of shape index inside r, in r's coordinates. Never fails: an index outside
// 0 to 24 gives one open segment down the right edge.
CKXGraphicsPath kxCreateAutoShapePath(int index, const wxRect& r);
// The translated display name; empty for an index outside 0 to 24.
wxString kxGetAutoShapeName(int index);
