// A window as it looks on the desktop: grabbed over a black and a white backdrop placed
// directly behind it, so the difference between the two grabs gives each pixel's alpha and
// true colour (the manager's drop shadow, rounded corners, shaped windows), with an opaque
// body on request. Windows that need no transparency are grabbed once.
//
// The pixel functions need no display; kxCaptureWindowImage runs on the GUI thread.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "capture/kxcapture.h"

// Which corners of a framed window the desktop rounds.
struct KXCornerRounding
{
    bool top = false;
    bool bottom = false;
};

// The rounding of the running system.
KXCornerRounding kxSystemCornerRounding();

// Whether a pixel of area (image coordinates) lies in the rounded-corner mask of area: at each
// rounded corner, 5, 3, 2, 1 and 1 pixels of the five rows nearest the edge.
bool kxInCornerMask(const wxRect& area, int x, int y, KXCornerRounding rounding);

// Colour and alpha from the same rectangle grabbed over black and over white. A pixel the
// same in both is opaque with its colour; a darkening of the backdrop gets colour 0 and an
// alpha equal to the darkening. Null when the two differ in size or either is not valid.
wxImage kxAlphaFromBackdrops(const wxImage& overBlack, const wxImage& overWhite);

// Trims the empty shadow margin evenly: m = the smallest of the four margins whose alpha is 0
// everywhere; when 2m is less than both sides, the image loses m on every side and grab is
// deflated by m. Returns m (0 when nothing was trimmed).
int kxTrimShadowMargin(wxImage& image, wxRect& grab);

// Clears the alpha of the rounded-corner mask pixels over the whole image (adding an opaque
// alpha plane when it has none). Nothing for a null image.
void kxTrimRoundedCorners(wxImage& image, KXCornerRounding rounding = kxSystemCornerRounding());

// Composes every pixel of area over background and makes it opaque, except, with trimCorners,
// the rounded-corner mask pixels of area. Nothing for a null image.
void kxFlattenOnColour(wxImage& image, const wxColour& background, const wxRect& area, bool trimCorners,
                       KXCornerRounding rounding = kxSystemCornerRounding());

// Whether the window carries a standard frame: an application window or the modal dialog of
// one, not a tool window, menu or child control.
bool kxIsFramedTopLevelWindow(KXWindowHandle window);

// The window with the options of the screenshot tool; null when its bounds are empty.
wxImage kxCaptureWindowImage(KXWindowHandle window, bool trimCorners, bool opaqueBackground, bool captureShadow);
