// Desktop geometry of the attached monitors. Kept apart from the other image and geometry
// functions: it needs a running toolkit with an open display, they don't.
#pragma once

#include <wx/gdicmn.h>

// The rectangle covering every monitor, in desktop coordinates; empty when no display is open.
// GUI thread only.
wxRect kxGetAllDisplaysRect();
