// The off-screen browser engine of the renderer program: one WebKit view in a GTK off-screen
// window with a transparent background. Pages run no scripts of their own and load nothing
// but data: URLs. GUI thread only; every wait pumps the GLib main loop up to a time-out,
// because WebKit only makes progress while the loop runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KXWebRenderer
{
public:
    // Needs GTK initialised on a display; IsOk tells whether everything could be made.
    KXWebRenderer(int width, int height);
    ~KXWebRenderer();
    KXWebRenderer(const KXWebRenderer&) = delete;
    KXWebRenderer& operator=(const KXWebRenderer&) = delete;

    bool IsOk() const;
    void SetScrollbars(bool show);
    // Page zoom for the following layout and rendering; sizes below are CSS pixels.
    void SetZoom(float zoom);
    // Starts loading html; QueryLoadState reports 1 once it has finished.
    void OpenHTML(const std::string& baseUri, const std::string& html);
    int QueryLoadState() const;
    bool WaitForLoad(std::chrono::milliseconds timeout);
    // The content's size when laid out no wider than widthLimit (or width when the limit
    // is 0 or less). False when the engine cannot tell.
    // aligned, when given, tells whether any text is aligned other than to its lines' start.
    bool GetPreferredContentSize(int& width, int& height, int widthLimit, bool* aligned = nullptr);
    // The width the last GetPreferredContentSize laid the page out in, when its content fitted
    // in it; 0 otherwise and before it.
    int GetLayoutWidth() const;
    bool ResizeBrowser(int width, int height);
    // Premultiplied BGRA of the view into buffer, cut to width x height where these are above
    // 0 and smaller than the view; width and height come back as the picture's pixel size and
    // engineValue as its row length in bytes. The byte count, or 0 when there is no picture.
    int RenderToBuffer(std::vector<std::uint8_t>& buffer, int& engineValue, int& width, int& height);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
