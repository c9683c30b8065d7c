#include "graphics/render/kxhtmlrenderclient.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "graphics/render/kxhtmlrenderer.h"

namespace {

class KXProgramRenderClient final : public KXHTMLRenderClient
{
public:
    CKXGraphicsBitmap Render(const wxString& html, int& width, int& height, double scale,
                             bool fitToContent, int widthLimit, bool fullPage) override
    {
        KXHTMLRenderer* renderer = KXSingleton<KXHTMLRenderer>::Get();
        const std::uint8_t* pixels =
            renderer->RenderHTML(html, &width, &height, static_cast<float>(scale), fitToContent,
                                 widthLimit, fullPage);
        // The client returns holding its lock on every path, failures included.
        KXHTMLRenderLock lock(renderer);
        if (!pixels || width <= 0 || height <= 0)
            return CKXGraphicsBitmap();
        // The bitmap is built before lock is destroyed, so the pixel buffer, which the next render
        // overwrites, is read under the renderer's lock.
        return CKXGraphicsBitmap(pixels, width, height);
    }

    bool Measure(const wxString& html, int& width, int& height, int widthLimit,
                 bool fullPage) override
    {
        return KXSingleton<KXHTMLRenderer>::Get()->MeasureHTML(html, &width, &height, widthLimit,
                                                                fullPage);
    }

    bool IsStarting() override { return KXSingleton<KXHTMLRenderer>::Get()->IsStarting(); }
};

std::atomic<KXHTMLRenderClient*> g_standIn{nullptr};
std::atomic<unsigned> g_generation{0};
std::shared_mutex g_swapLock;

} // namespace

KXHTMLRenderClient& kxGetHTMLRenderClient()
{
    static KXProgramRenderClient program;
    KXHTMLRenderClient* standIn = g_standIn.load(std::memory_order_acquire);
    return standIn ? *standIn : program;
}

// Must not be called from inside a Render that runs through kxRenderHTMLInGeneration: that thread
// already holds the lock shared.
KXHTMLRenderClient* kxSetHTMLRenderClient(KXHTMLRenderClient* client)
{
    const std::unique_lock lock(g_swapLock);
    g_generation.fetch_add(1, std::memory_order_acq_rel);
    return g_standIn.exchange(client, std::memory_order_acq_rel);
}

unsigned kxHTMLRenderClientGeneration()
{
    return g_generation.load(std::memory_order_acquire);
}

CKXGraphicsBitmap kxRenderHTMLInGeneration(unsigned generation, const wxString& html, int& width, int& height,
                                           double scale, bool fitToContent, int widthLimit, bool fullPage)
{
    const std::shared_lock lock(g_swapLock);
    // A request made under generation 3 gets a null bitmap once a swap has made it 4; width and
    // height then stay as they came in.
    if (kxHTMLRenderClientGeneration() != generation)
        return CKXGraphicsBitmap();
    return kxGetHTMLRenderClient().Render(html, width, height, scale, fitToContent, widthLimit, fullPage);
}
