// Display modes through the RandR extension: switching one display (an output that has a
// monitor) to a width, height and refresh rate for the length of a capture, and back.
//
// Depth cannot change under X: a mode that asks for another colour depth than the screen's
// is refused. Any thread; each object talks to the server over a connection of its own.
#pragma once

#include <memory>
#include <vector>

struct KXX11DisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 0: any
    int refreshRate = 0;  // Hz, 0: any
};

class KXX11DisplayModes
{
public:
    // The index-th connected output that shows a picture; null when there is none. Without
    // RandR 1.2 or an output, index 0 is the screen, whose mode cannot change.
    static std::unique_ptr<KXX11DisplayModes> Open(unsigned index);
    ~KXX11DisplayModes();
    KXX11DisplayModes(const KXX11DisplayModes&) = delete;
    KXX11DisplayModes& operator=(const KXX11DisplayModes&) = delete;

    KXX11DisplayMode Current() const;
    // The output's modes at the screen's depth in the server's order, exact repeats dropped;
    // the current mode alone where modes cannot change.
    std::vector<KXX11DisplayMode> Modes() const;
    // False when the output has no such mode or the server refuses it; the display then
    // stays as it was. The mode the display had before its first change is remembered, for
    // the whole process, as its default.
    bool SetMode(const KXX11DisplayMode& mode);
    // Back to the remembered default; true when nothing was changed.
    bool RestoreDefault();

private:
    struct Impl;
    explicit KXX11DisplayModes(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
