/*
 * Reads cursor pictures from two sources into one plain record: XFixes tells what the server shows
 * now, and the Xcursor library loads a standard cursor from the theme's files. The constructor
 * opens the connection and settles once whether XFixes can be used; the two reading methods depend
 * on that flag, while theme loading needs just the connection. Each picture passes the same size
 * check before its pixels are copied, and the library's own copy is then released.
 */
#include "platform/x11/kxx11cursor.h"

#include <algorithm>
#include <iterator>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

// Names of the themes' cursors for each kind: the traditional X name first, then the CSS
// names toolkits ask for, then older aliases. Themes make most of them links to one file.
const char* const kArrow[] = {"left_ptr", "default", "arrow", nullptr};
const char* const kIBeam[] = {"xterm", "text", "ibeam", nullptr};
const char* const kWait[] = {"watch", "wait", nullptr};
const char* const kCross[] = {"crosshair", "cross", nullptr};
const char* const kUpArrow[] = {"sb_up_arrow", "up-arrow", "up_arrow", "center_ptr", nullptr};
const char* const kNwse[] = {"bd_double_arrow", "nwse-resize", "size_fdiag", nullptr};
const char* const kNesw[] = {"fd_double_arrow", "nesw-resize", "size_bdiag", nullptr};
const char* const kWe[] = {"sb_h_double_arrow", "ew-resize", "h_double_arrow", "size_hor", nullptr};
const char* const kNs[] = {"sb_v_double_arrow", "ns-resize", "v_double_arrow", "size_ver", nullptr};
const char* const kMove[] = {"fleur", "move", "all-scroll", "size_all", nullptr};
const char* const kNo[] = {"crossed_circle", "not-allowed", "no-drop", "forbidden", nullptr};
const char* const kHand[] = {"hand2", "pointer", "hand1", "pointing_hand", nullptr};
const char* const kBusy[] = {"left_ptr_watch", "progress", "half-busy", nullptr};
const char* const kHelp[] = {"question_arrow", "help", "left_ptr_help", "whats_this", nullptr};

// The index is the standard kind, so the order here is part of the interface: kind 1 gives kIBeam,
// kinds 5 to 8 the resize arrows, kind 13 kHelp. A new kind belongs at the end.
const char* const* const kNames[] = {kArrow, kIBeam, kWait,  kCross, kUpArrow, kNwse, kNesw,
                                     kWe,    kNs,    kMove,  kNo,    kHand,    kBusy, kHelp};

// Sizes the picture; a size no cursor has is refused rather than allocated.
bool FillImage(int width, int height, int hotX, int hotY, KXCursorImage& image)
{
    // Checked before the image is touched, so a refused picture leaves the caller's record
    // unchanged. The largest one accepted, 1024 by 1024, takes 1,048,576 pixels.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return false;
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    // The callers copy exactly pixels.size() values, so this size bounds their reads from the
    // library's buffer too.
    image.pixels.resize(size_t(width) * size_t(height));
    return true;
}

} // namespace

void KXX11CursorSource::Closer::operator()(_XDisplay* display) const
{
    XCloseDisplay(display);
}

// Without a display the readable flag keeps its false, and the reading methods return before they
// use the connection.
KXX11CursorSource::KXX11CursorSource(const char* displayName) : m_display(XOpenDisplay(displayName))
{
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    // The order matters: the version query fills in major, and XFixes expects it ahead of its
    // other requests. Version 2 is the one that added the cursor's name, read below.
    m_cursorReadable = XFixesQueryExtension(m_display.get(), &event, &error) &&
                       XFixesQueryVersion(m_display.get(), &major, &minor) && major >= 2;
}

KXX11CursorSource::~KXX11CursorSource() = default;

// The tables are static, so the names can be had without a display and stay valid for the whole
// run.
const char* const* KXX11CursorSource::GetStandardCursorNames(int kind)
{
    if (kind < 0 || kind >= int(std::size(kNames)))
        return nullptr;
    return kNames[kind];
}

bool KXX11CursorSource::GetCurrentCursor(KXCursorImage& image)
{
    if (!m_cursorReadable)
        return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display.get());
    if (!cursor)
        return false;
    const bool ok = FillImage(cursor->width, cursor->height, cursor->xhot, cursor->yhot, image);
    if (ok) {
        // Xlib hands each 32-bit premultiplied ARGB pixel in an unsigned long.
        for (size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = static_cast<std::uint32_t>(cursor->pixels[i]);
        // Name and pixels lie in memory that XFree gives back below, hence the copies; a cursor
        // without a name yields an empty string.
        image.name = cursor->name ? cursor->name : "";
    }
    XFree(cursor);
    return ok;
}

// XFixes gives the serial as part of the cursor image, so each call transfers the whole picture as
// well.
std::uint32_t KXX11CursorSource::GetCurrentCursorSerial()
{
    if (!m_cursorReadable)
        return 0;
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display.get());
    if (!cursor)
        return 0;
    const auto serial = static_cast<std::uint32_t>(cursor->cursor_serial);
    XFree(cursor);
    return serial;
}

bool KXX11CursorSource::LoadStandardCursor(int kind, KXCursorImage& image)
{
    const char* const* names = GetStandardCursorNames(kind);
    if (!names || !m_display)
        return false;
    const char* theme = XcursorGetTheme(m_display.get());
    // Xcursor takes the size nearest to this one that the file holds, so the picture's width and
    // height may differ from it.
    const int size = XcursorGetDefaultSize(m_display.get());
    // The first name that loads with an acceptable size wins. For kind 11, "pointer" is tried
    // after "hand2" has failed.
    for (; *names; ++names) {
        XcursorImage* cursor = XcursorLibraryLoadImage(*names, theme, size);
        if (!cursor)
            continue;
        const bool ok = FillImage(int(cursor->width), int(cursor->height), int(cursor->xhot),
                                  int(cursor->yhot), image);
        if (ok) {
            // Xcursor pixels are 32 bits wide already and need no narrowing, unlike those from
            // XFixes.
            std::copy(cursor->pixels, cursor->pixels + image.pixels.size(), image.pixels.begin());
            // Records the alias that was found, which need not be the first of the list.
            image.name = *names;
        }
        XcursorImageDestroy(cursor);
        if (ok)
            return true;
    }
    return false;
}
