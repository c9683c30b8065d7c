// graphics/render: turning content into pictures: the client of the HTML renderer program.
//
// The main program's client of the HTML renderer program: starts the program beside the
// executable, sends it render and measure requests through the rendering protocol's
// queues, waits for the answers and restarts the program when it stops answering.
//
// Threads: any thread. Every call runs under the singleton's recursive lock; RenderHTML
// returns with that lock still held so the caller can copy the pixels, and the caller
// releases it once with Unlock (EndRender), most simply through a KXHTMLRenderLock.
//
// The program starts with the first request, or ahead of it on a thread of its own
// (StartInBackground): its engine takes seconds to load, which the GUI thread must not wait
// for. While it starts, requests from the GUI thread get no answer at once (their callers
// draw again once told it serves), requests from other threads wait for it.
//
// Pixels are width x height premultiplied 32-bit values, bytes blue, green, red, alpha,
// rows packed top row first: exactly the layout of a graphics bitmap made from raw pixels.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "common/kxrenderprotocol.h"
#include "common/kxsingleton.h"

class KXHTMLRenderer : public KXSingleton<KXHTMLRenderer>
{
    friend class KXSingleton<KXHTMLRenderer>;

public:
    // Width and height go in as the requested size and come out as the pixels' size.
    // Returns the client's pixel buffer (valid until the next render) or null; the lock
    // stays held on every path.
    const std::uint8_t* RenderHTML(const wxString& html, int* width, int* height, float scale, bool fitToContent,
                                   int widthLimit, bool fullPage);
    // Fit off, the width as the width limit, html a fragment.
    const std::uint8_t* RenderHTML(const wxString& html, int* width, int* height, float scale);
    // Leaves the lock RenderHTML returned holding.
    void Unlock();
    void EndRender() { Unlock(); }

    // The preferred size of the laid-out html; true when an answer came, whatever its
    // status (a failed measure leaves width and height as they were). Starts the program
    // when nothing did yet; never restarts it.
    bool MeasureHTML(const wxString& html, int* width, int* height, int widthLimit, bool fullPage);

    // Starts the program on a thread of its own unless it was started already; whenDone runs
    // on that thread once the program serves or could not start.
    void StartInBackground(std::function<void()> whenDone);
    // True from StartInBackground until the program serves or could not start.
    bool IsStarting() const { return m_starting.load(std::memory_order_acquire); }

    bool ExecuteRendererProcesss();
    bool Connect();
    bool Restart();
    void Shutdown();

protected:
    KXHTMLRenderer();
    ~KXHTMLRenderer() override;

private:
    enum class Outcome { Answered, Refused, NoAnswer };
    Outcome Exchange(std::int32_t kind, const wxString& page, int width, int height, float scale, bool fit,
                     int widthLimit, KXRenderResultMsg& answer);
    void DrainResults();
    // Reaps the started program; kills it first when it still runs and force is set, and
    // removes the segments it can no longer remove itself.
    void ReapRenderer(bool force);
    bool RendererRunning();
    // Under the lock: false when the caller gets no answer because the program is still
    // starting; other threads than the GUI thread wait for the start instead.
    bool AwaitStart();

    std::unique_ptr<KXRequestQueue> m_requests;
    std::unique_ptr<KXResultQueue> m_results;
    int m_restartCount = 0;
    std::vector<std::uint8_t> m_pixels;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    int m_lastExtra = 0;

    std::string m_appId;
    std::string m_token;
    int m_pid = -1;
    std::uint32_t m_sequence = 0;

    // Set once the program was started, by a request or by StartInBackground.
    bool m_started = false;
    // While set, the starting thread alone uses the connection and the program's state.
    std::atomic<bool> m_starting{false};
    std::atomic<bool> m_cancelStart{false};
    std::mutex m_startMutex;
    std::condition_variable m_startDone;
    std::thread m_starter;
};

// Leaves the renderer's lock once when it goes out of scope; make it right after RenderHTML.
class KXHTMLRenderLock
{
public:
    explicit KXHTMLRenderLock(KXHTMLRenderer* renderer) : m_renderer(renderer) {}
    ~KXHTMLRenderLock()
    {
        if (m_renderer)
            m_renderer->Unlock();
    }
    KXHTMLRenderLock(const KXHTMLRenderLock&) = delete;
    KXHTMLRenderLock& operator=(const KXHTMLRenderLock&) = delete;

private:
    KXHTMLRenderer* m_renderer;
};
