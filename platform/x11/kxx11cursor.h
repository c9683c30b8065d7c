// platform/x11: our layer over Xlib and its extensions. Must not depend on anything above
// platform/; X11 headers stay inside its .cpp files.
//
// The mouse cursor of the X server: the picture it shows now (XFixes), and the standard
// cursors of the desktop's cursor theme (Xcursor), one for each standard kind 0 to 13:
// arrow, I-beam, wait, crosshair, vertical arrow, the four resize arrows, move, prohibited,
// hand, busy arrow and help.
//
// A source owns its own connection to the server; use it from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/x11/kxcursorimage.h"

struct _XDisplay;

class KXX11CursorSource
{
public:
    // Connects to displayName (null: $DISPLAY).
    explicit KXX11CursorSource(const char* displayName = nullptr);
    ~KXX11CursorSource();
    KXX11CursorSource(const KXX11CursorSource&) = delete;
    KXX11CursorSource& operator=(const KXX11CursorSource&) = delete;

    bool IsOk() const { return m_display != nullptr; }
    // Whether the server can show its cursor (XFixes 2 or later).
    bool CanReadCursor() const { return m_cursorReadable; }

    // The cursor on screen now, with the name its client gave it; false without a server
    // that tells.
    bool GetCurrentCursor(KXCursorImage& image);
    // The server's serial of the cursor on screen now, which changes with its picture; 0
    // without a server that tells.
    std::uint32_t GetCurrentCursorSerial();
    // Standard kind 0 to 13 from the cursor theme at the desktop's cursor size; false for
    // other kinds or when the theme has no such cursor.
    bool LoadStandardCursor(int kind, KXCursorImage& image);

    // The theme names of a kind, most common first, ending in null; null for other kinds.
    static const char* const* GetStandardCursorNames(int kind);

private:
    struct Closer
    {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, Closer> m_display;
    bool m_cursorReadable = false;
};
