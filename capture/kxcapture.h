// Free functions the capture engine's parts share: copies of the screen, the visible
// rectangle of a window, the running applications' windows and a printable-character test.
//
// Each calling thread talks to the X server over a connection of its own, made on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "platform/x11/kxcursorimage.h"
#include "platform/x11/kxx11windows.h"

using KXWindowHandle = KXX11Desktop::Window;

// A copy of a screen rectangle: width x height 32-bit pixels (B G R x bytes), rows top first.
struct KXScreenBitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct KXAppWindowEntry
{
    wxString title;
    std::uint32_t processId = 0;
    KXWindowHandle window = 0;
    // The window's small icon, premultiplied; none when the window shows none.
    std::optional<KXCursorImage> icon;
};

// Parts outside the screen are black; a server that answers nothing gives a blank bitmap.
KXScreenBitmap kxGrabScreenRect(int x, int y, int width, int height);
// None for a capture method other than 0, without touching the screen.
std::optional<KXScreenBitmap> kxGrabCaptureFrame(int x, int y, int width, int height, int captureMethod);
// The same through the caller's connection (one that may leave windows out of its grabs) into a
// bitmap kept from frame to frame; false, and no frame, for a capture method other than 0 or a
// screen that could not be read.
bool kxGrabCaptureFrame(KXX11Desktop& desktop, int x, int y, int width, int height, int captureMethod,
                        KXScreenBitmap& into);
// The window as the user sees it, frame included; with adjust a maximised window gives its
// rectangle without the borders. (0, 0, 0, 0) for a window the server does not know.
KXX11Rect kxGetWindowRect(KXWindowHandle window, bool adjust);
// Appends the window to list when it is a visible, titled application window of another
// process. False stops the enumeration (no list, no memory).
bool kxEnumAppWindowsProc(KXWindowHandle window, std::vector<KXAppWindowEntry>* list);
// Runs kxEnumAppWindowsProc over every top-level window, bottom first.
void kxEnumAppWindows(std::vector<KXAppWindowEntry>& list);
bool kxIsPrintableChar(char16_t c);
