// Stands in for the HTML renderer program behind the client's interface: renders every page
// as an opaque block of a fixed size and measures it as that size, counting the calls. Safe
// to call from several threads; read the counts once they are done.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

#include "graphics/render/kxhtmlrenderclient.h"

namespace kxtest {

class FakeHTMLClient : public KXHTMLRenderClient
{
public:
    struct Call
    {
        wxString html;
        int width, height;
        double scale;
        bool fit;
        int widthLimit;
        bool fullPage;
        bool guiThread = false;
    };

    FakeHTMLClient() : m_old(kxSetHTMLRenderClient(this)) {}
    ~FakeHTMLClient() override { kxSetHTMLRenderClient(m_old); }
    FakeHTMLClient(const FakeHTMLClient&) = delete;
    FakeHTMLClient& operator=(const FakeHTMLClient&) = delete;

    CKXGraphicsBitmap Render(const wxString& html, int& width, int& height, double scale,
                             bool fitToContent, int widthLimit, bool fullPage) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        renders.push_back({html, width, height, scale, fitToContent, widthLimit, fullPage, wxIsMainThread()});
        if (starting)
            return CKXGraphicsBitmap();
        if (failRenders > 0) {
            --failRenders;
            return CKXGraphicsBitmap();
        }
        width = static_cast<int>(textWidth * scale);
        height = static_cast<int>(textHeight * scale);
        return CKXGraphicsBitmap(wxColour(textColour), width, height);
    }

    bool Measure(const wxString& html, int& width, int& height, int widthLimit,
                 bool fullPage) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        measures.push_back({html, width, height, 1.0, false, widthLimit, fullPage, wxIsMainThread()});
        if (starting)
            return false;
        if (failMeasures > 0) {
            --failMeasures;
            return false;
        }
        width = textWidth;
        height = textHeight;
        return true;
    }

    int textWidth = 40;
    int textHeight = 10;
    // Opaque blue, as the bitmap's bytes take it (B G R A).
    wxColour textColour{0, 0, 255, 255};
    bool IsStarting() override { return starting; }

    // As the program while it starts: no pictures, no sizes.
    std::atomic<bool> starting{false};
    int failRenders = 0;
    int failMeasures = 0;
    std::vector<Call> renders;
    std::vector<Call> measures;

private:
    std::mutex m_lock;
    KXHTMLRenderClient* m_old;
};

} // namespace kxtest
