// Row labels of the timeline, fitted to a fixed box.
#pragma once

#include <wx/string.h>

class CKXGraphicsContext;

// Draws a one-line text at the box's top left, clipped to the box and shortened with "..."
// when it is wider than the box. The context's state is restored afterwards.
void kxDrawTextInBox(const wxString& text, int x, int y, int width, int height, CKXGraphicsContext& gc);
