// The window picture against the live X server: which windows carry a frame, and the one or
// two grabs of a window.
#include <vector>

#include <wx/utils.h>

#include "capture/kxcaptureareawnd.h"
#include "capture/kxscreenshot.h"
#include "capture/kxwindowimage.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

// Pixels added on each side of the grab when the shadow is wanted: a 400x300 window is grabbed as
// 450x350. A shadow reaching further is cut, and kxTrimShadowMargin later takes off what stayed
// empty.
constexpr int kWindowShadowMargin = 25;
constexpr std::uint32_t kWindowBackdropBlack = 0x000000;
constexpr std::uint32_t kWindowBackdropWhite = 0xFFFFFF;

// Kinds of window the manager draws no frame around.
constexpr const char* kUnframedWindowTypes[] = {
    "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR",      "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO",   "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_DOCK",          "_NET_WM_WINDOW_TYPE_DESKTOP",
};

// How long each backdrop colour stands before its grab. The fallback is 500 ms without a
// configuration; with Shift held that becomes 1000.
int WindowCaptureDelayMs()
{
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* table = config ? config->GetConfigTable() : nullptr;
    int delay = table ? table->GetInt("screenshot.blackwhitedelay", 500) : 500;
    // Shift held gives a slow backdrop more time.
    if (wxGetKeyState(WXK_SHIFT))
        delay += 500;
    // The caller casts the result to unsigned long, where a negative setting would turn into an
    // enormous wait.
    return std::max(delay, 0);
}

// Returns a null image for an empty rectangle, a failed grab or too few pixels, so callers test
// IsOk. The pixel 0x112233 becomes the bytes 0x11, 0x22, 0x33.
wxImage WindowCaptureToImage(KXX11Desktop& desktop, const wxRect& rect)
{
    std::vector<std::uint32_t> pixels;
    if (rect.IsEmpty() || !desktop.Grab(rect.x, rect.y, rect.width, rect.height, pixels)
        || pixels.size() < std::size_t(rect.width) * std::size_t(rect.height))
        return wxImage();
    wxImage image(rect.width, rect.height, false);
    unsigned char* rgb = image.GetData();
    for (std::size_t i = 0; i < std::size_t(rect.width) * std::size_t(rect.height); ++i) {
        *rgb++ = static_cast<unsigned char>((pixels[i] >> 16) & 0xFF);
        *rgb++ = static_cast<unsigned char>((pixels[i] >> 8) & 0xFF);
        *rgb++ = static_cast<unsigned char>(pixels[i] & 0xFF);
    }
    return image;
}

// Parts of the grab beyond the desktop never reach the picture.
void WindowCaptureClipToDisplays(wxImage& image, const wxRect& grab)
{
    if (!image.IsOk())
        return;
    // The image must have the size of grab. With a desktop starting at x = 0, a grab at x = -10 of
    // width 100 keeps 90 columns, taken from column 10 of the image.
    const wxRect visible = grab.Intersect(kxGetVirtualScreenRect());
    if (visible == grab)
        return;
    if (visible.IsEmpty()) {
        image = wxImage();
        return;
    }
    image = image.GetSubImage(wxRect(visible.GetTopLeft() - grab.GetTopLeft(), visible.GetSize()));
}

} // namespace

bool kxIsFramedTopLevelWindow(KXWindowHandle window)
{
    KXX11Desktop desktop;
    if (!desktop.IsOk() || !window || desktop.ClientOf(window) != window)
        return false;
    // This test comes before the type list, so the type of a transient window is never looked at.
    if (desktop.TransientFor(window))
        // A dialog is framed when it is modal to the window it belongs to.
        return desktop.HasState(window, "_NET_WM_STATE_MODAL");
    for (const char* type : kUnframedWindowTypes)
        if (desktop.HasWindowType(window, type))
            return false;
    return true;
}

// First narrows the options to what the window can show, then takes one plain grab or two over
// backdrops. bounds stays the window's rectangle, while grab follows the picture as it is widened
// and trimmed.
wxImage kxCaptureWindowImage(KXWindowHandle window, bool trimCorners, bool opaqueBackground, bool captureShadow)
{
    const wxRect bounds = KXScreenShot::GetWindowBounds(window);
    wxRect grab = bounds;
    if (grab.IsEmpty())
        return wxImage();
    KXX11Desktop desktop;
    if (!desktop.IsOk())
        return wxImage();
    if (desktop.IsMaximised(window)) {
        trimCorners = false;
        captureShadow = false;
    }
    const bool complex = desktop.HasComplexShape(window);
    if (complex)
        trimCorners = false;
    // Without a compositor no manager draws a shadow or a translucent frame.
    if (!KXLayeredFrame::IsComposited()) {
        // Forcing an opaque background sends a plain framed window down the single-grab path. A
        // complex shape keeps the caller's choice, as it is still grabbed twice.
        captureShadow = false;
        if (!complex)
            opaqueBackground = true;
    }
    const bool framed = kxIsFramedTopLevelWindow(window);
    if (!framed)
        trimCorners = false;

    wxImage result;
    // A framed window wanted opaque and without shadow needs one grab; drop either condition and
    // it needs two. An unframed window of plain shape gets one whatever was asked.
    if (!(complex || (framed && (captureShadow || !opaqueBackground)))) {
        result = WindowCaptureToImage(desktop, grab);
        if (trimCorners)
            kxTrimRoundedCorners(result);
        WindowCaptureClipToDisplays(result, grab);
        return result;
    }

    const int delay = WindowCaptureDelayMs();
    if (captureShadow)
        grab.Inflate(kWindowShadowMargin);
    // The taskbars lie over every window and would cover its edge or its shadow.
    std::vector<KXX11Desktop::Window> hidden = desktop.ShownDocks();
    const KXX11Desktop::Window target = desktop.ClientOf(window);
    // A dock that is itself the window being captured must stay mapped, or there would be nothing
    // to grab.
    std::erase_if(hidden, [&](KXX11Desktop::Window dock) { return dock == window || dock == target; });
    for (const KXX11Desktop::Window dock : hidden)
        desktop.Unmap(dock);
    desktop.Activate(window);
    // The backdrop covers the whole grab, margin included, so that the shadow also falls on a
    // known colour.
    const KXX11Desktop::Window backdrop =
        desktop.CreateBackdrop({grab.x, grab.y, grab.width, grab.height}, kWindowBackdropBlack, desktop.TopLevelOf(window));
    wxImage overBlack;
    wxImage overWhite;
    if (backdrop) {
        // Paint, wait, grab, in this order for both colours: a grab taken before the screen is
        // redrawn would still show the earlier colour and spoil the alpha.
        desktop.PaintBackdrop(backdrop, kWindowBackdropBlack);
        wxMilliSleep(static_cast<unsigned long>(delay));
        overBlack = WindowCaptureToImage(desktop, grab);
        desktop.PaintBackdrop(backdrop, kWindowBackdropWhite);
        wxMilliSleep(static_cast<unsigned long>(delay));
        overWhite = WindowCaptureToImage(desktop, grab);
        desktop.DestroyBackdrop(backdrop);
    } else {
        overBlack = WindowCaptureToImage(desktop, grab);
    }
    // Every path that unmapped the docks has to reach this loop; a return added in between would
    // leave the taskbars hidden.
    for (const KXX11Desktop::Window dock : hidden)
        desktop.Map(dock);

    if (!overBlack.IsOk() || !overWhite.IsOk()) {
        result = overBlack.IsOk() ? overBlack : overWhite;
    } else {
        result = kxAlphaFromBackdrops(overBlack, overWhite);
        if (captureShadow)
            kxTrimShadowMargin(result, grab);
        if (opaqueBackground) {
            // Moves the window's rectangle into image coordinates. A window at 100,100 grabbed
            // with the margin starts at 25,25; after trimming 5 pixels grab starts at 80,80 and
            // the body at 20,20. The shadow outside the body keeps its alpha.
            wxRect body = bounds.Intersect(grab);
            body.Offset(-grab.x, -grab.y);
            kxFlattenOnColour(result, *wxWHITE, body, trimCorners);
        }
    }
    // kxTrimRoundedCorners works on the corners of the image, which are not the window's once a
    // shadow margin surrounds it.
    if (!captureShadow && trimCorners)
        kxTrimRoundedCorners(result);
    WindowCaptureClipToDisplays(result, grab);
    return result;
}
