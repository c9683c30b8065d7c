// The renderer client against the real renderer program on the test's Xvfb display.
#include "graphics/render/kxhtmlrenderer.h"

#include "graphics/context/contextbase.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

using namespace std::chrono_literals;

// The renderer's single-instance lock file lives in HOME; other test programs have theirs.
kxtest::TempHome g_home;

// The toolkit knows the main thread, which the client answers at once while it starts.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Children of this process that run the renderer program.
std::vector<int> RendererPids()
{
    std::vector<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.find("(kxhtmlrenderer)") == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state != 'Z')
            pids.push_back(std::stoi(name));
    }
    return pids;
}

struct Pixel
{
    int b, g, r, a;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const std::uint8_t* px, int width, int x, int y)
{
    const std::uint8_t* p = px + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

const wxString kRedDiv =
    "<!DOCTYPE html><html><body style=\"margin:0\">"
    "<div style=\"width:100px;height:50px;background:#ff0000\"></div></body></html>";

struct Rendered
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

Rendered Render(const wxString& html, int width, int height, float scale, bool fit, int limit, bool fullPage)
{
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    Rendered out;
    out.width = width;
    out.height = height;
    const std::uint8_t* px = renderer->RenderHTML(html, &out.width, &out.height, scale, fit, limit, fullPage);
    KXHTMLRenderLock lock(renderer);
    if (px) {
        out.ok = true;
        out.pixels.assign(px, px + static_cast<std::size_t>(out.width) * out.height * 4);
    }
    return out;
}

} // namespace

TEST(KXHTMLRendererClient, RendersRedDivFittedToItsContent)
{
    const Rendered r = Render(kRedDiv, 0, 0, 1.0f, true, 0, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 50);
    EXPECT_EQ(r.pixels.size(), 20000u);
    EXPECT_EQ(At(r.pixels.data(), r.width, 10, 10), (Pixel{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(At(r.pixels.data(), r.width, 99, 49), (Pixel{0x00, 0x00, 0xFF, 0xFF}));
}

TEST(KXHTMLRendererClient, PixelsMakeAGraphicsBitmap)
{
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    CKXGraphicsBitmap bitmap;
    {
        int w = 0, h = 0;
        const std::uint8_t* px = renderer->RenderHTML(kRedDiv, &w, &h, 1.0f, true, 0, true);
        KXHTMLRenderLock lock(renderer);
        ASSERT_NE(px, nullptr);
        bitmap = CKXGraphicsBitmap(px, w, h);
    }
    EXPECT_EQ(bitmap.GetWidth(), 100);
    EXPECT_EQ(bitmap.GetHeight(), 50);
    EXPECT_EQ(bitmap.GetPixel(10, 10), wxColour(255, 0, 0, 255));
}

TEST(KXHTMLRendererClient, BackgroundStaysTransparentAndScaleSizesThePicture)
{
    struct Case
    {
        float scale;
        int width, height; // expected picture
    } cases[] = {{1.0f, 200, 100}, {2.0f, 400, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const Rendered r = Render(kRedDiv, 200, 100, c.scale, false, 200, true);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.width, c.width);
        ASSERT_EQ(r.height, c.height);
        const int s = static_cast<int>(c.scale);
        EXPECT_EQ(At(r.pixels.data(), r.width, 10 * s, 10 * s), (Pixel{0, 0, 0xFF, 0xFF}));
        EXPECT_EQ(At(r.pixels.data(), r.width, 98 * s, 48 * s), (Pixel{0, 0, 0xFF, 0xFF}));
        EXPECT_EQ(At(r.pixels.data(), r.width, 150 * s, 75 * s), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(At(r.pixels.data(), r.width, 10 * s, 75 * s), (Pixel{0, 0, 0, 0}));
    }
}

TEST(KXHTMLRendererClient, PixelsArePremultiplied)
{
    const wxString html = "<html><body style=\"margin:0\"><div style=\"width:20px;height:20px;"
                          "background:rgba(0,255,0,0.5)\"></div></body></html>";
    const Rendered r = Render(html, 0, 0, 1.0f, true, 0, true);
    ASSERT_TRUE(r.ok);
    const Pixel p = At(r.pixels.data(), r.width, 5, 5);
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 0);
}

TEST(KXHTMLRendererClient, MeasuresTheContent)
{
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->MeasureHTML("<div style=\"width:120px;height:30px\"></div>", &w, &h, 2000, false));
    // The wrapped page keeps the body's default margin of 8 pixels.
    EXPECT_EQ(w, 136);
    EXPECT_EQ(h, 46);

    // A long text wraps at the width limit and grows in height.
    wxString words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    int oneW = 0, oneH = 0, wrapW = 0, wrapH = 0;
    ASSERT_TRUE(renderer->MeasureHTML("<body style=\"margin:0\">word</body>", &oneW, &oneH, 2000, true));
    ASSERT_TRUE(renderer->MeasureHTML("<body style=\"margin:0\">" + words + "</body>", &wrapW, &wrapH, 200, true));
    EXPECT_GT(oneW, 0);
    EXPECT_LE(wrapW, 200);
    EXPECT_GT(wrapW, 150);
    EXPECT_GE(wrapH, 5 * oneH);
}

// A note's text drawn at canvas zooms other than 1, in boxes of many widths: the picture fitted
// to the text holds the lines as they break in the width asked for, the last one whole. The view,
// resized to the picture and rounded to whole pixels, broke the lines again at some widths.
TEST(KXHTMLRendererClient, AFittedPictureAtAZoomHoldsTheLinesOfTheWidthAskedFor)
{
    wxString text;
    const char* words[] = {"records", "every", "click", "of", "a", "tutorial,", "then", "edits", "the", "slides"};
    for (int i = 0; i < 60; ++i)
        text << (i ? " " : "") << words[(i * 3 + i / 10) % 10];
    const wxString page = "<!DOCTYPE html><html><body style=\"font-size:18px\"><p>" + text + "</p></body></html>";
    for (const float zoom : {0.7f, 0.85f, 1.3f})
        for (int width = 151; width < 300; width += 2) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", width " << width);
            const Rendered fitted = Render(page, width, 0, zoom, true, width, true);
            ASSERT_TRUE(fitted.ok);
            // The same page in a view of the box's width, taller than the text.
            const Rendered whole = Render(page, width, int(fitted.height / zoom) + 20, zoom, false, width, true);
            ASSERT_TRUE(whole.ok);
            ASSERT_LE(fitted.width, whole.width);
            ASSERT_LT(fitted.height, whole.height);
            int differing = 0;
            for (int y = 0; y < fitted.height; ++y)
                for (int x = 0; x < fitted.width; ++x)
                    differing += !(At(fitted.pixels.data(), fitted.width, x, y) == At(whole.pixels.data(), whole.width, x, y));
            EXPECT_EQ(differing, 0) << "the fitted picture is " << fitted.width << "x" << fitted.height;
        }
}

TEST(KXHTMLRendererClient, EmptySizeWithoutFitGivesNoPixels)
{
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    int w = 0, h = 80;
    const std::uint8_t* px = renderer->RenderHTML(kRedDiv, &w, &h, 1.0f, false, 0, true);
    KXHTMLRenderLock lock(renderer);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(KXHTMLRendererClient, RefusesTextTooLongForTheRequestQueue)
{
    const std::vector<int> before = RendererPids();
    const auto start = std::chrono::steady_clock::now();
    const Rendered r = Render(wxString('a', 300000), 100, 50, 1.0f, false, 100, false);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    int w = 0, h = 0;
    EXPECT_FALSE(KXHTMLRenderer::Get()->MeasureHTML(wxString('a', 300000), &w, &h, 100, false));
    // Refused, not restarted: the same program answers the next request.
    EXPECT_TRUE(Render(kRedDiv, 0, 0, 1.0f, true, 0, true).ok);
    EXPECT_EQ(RendererPids(), before);
}

TEST(KXHTMLRendererClient, PagesRunNoScriptsAndLoadNothingFromOutside)
{
    kxtest::TempDir dir;
    {
        std::ofstream css(dir / "red.css");
        css << "div { background: #ff0000 !important; }";
    }
    const wxString probe = "<div style=\"width:40px;height:40px\"></div>";
    const wxString pages[] = {
        "<html><body style=\"margin:0\">" + probe
            + "<script>document.querySelector('div').style.background='red'</script></body></html>",
        "<html><body style=\"margin:0\" onload=\"document.querySelector('div').style.background='red'\">" + probe
            + "</body></html>",
        "<html><head><link rel=\"stylesheet\" href=\"file://" + wxString((dir / "red.css").string())
            + "\"></head><body style=\"margin:0\">" + probe + "</body></html>",
    };
    for (const wxString& page : pages) {
        SCOPED_TRACE(page.ToStdString());
        const Rendered r = Render(page, 40, 40, 1.0f, false, 40, true);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(At(r.pixels.data(), r.width, 20, 20), (Pixel{0, 0, 0, 0}));
    }
    // data: stays allowed: a data: style sheet colours the probe.
    const Rendered data = Render("<html><head><link rel=\"stylesheet\" href=\"data:text/css,div%7Bbackground:%23ff0000%7D\">"
                                 "</head><body style=\"margin:0\">" + probe + "</body></html>",
                                 40, 40, 1.0f, false, 40, true);
    ASSERT_TRUE(data.ok);
    EXPECT_EQ(At(data.pixels.data(), data.width, 20, 20), (Pixel{0, 0, 0xFF, 0xFF}));
}

// Started ahead of use, as the program does after its first paint: while the engine loads,
// the main thread gets no answer instead of waiting and another thread waits for the start;
// once it serves, whenDone has run once and the main thread gets pictures.
TEST(KXHTMLRendererClient, StartedInTheBackgroundAnswersTheMainThreadAtOnceAndOthersOnceItServes)
{
    KXSingleton<KXHTMLRenderer>::DestroyInstance();
    // The program told to quit holds the single instance until it is gone.
    ASSERT_TRUE(kxtest::WaitUntil([] { return RendererPids().empty(); }, 30s));
    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    std::promise<void> served;
    std::future<void> servedFuture = served.get_future();
    int whenDoneCalls = 0;
    renderer->StartInBackground([&] {
        ++whenDoneCalls;
        served.set_value();
    });
    ASSERT_TRUE(renderer->IsStarting());
    EXPECT_FALSE(Render(kRedDiv, 0, 0, 1.0f, true, 0, true).ok);
    int w = 0, h = 0;
    EXPECT_FALSE(renderer->MeasureHTML(kRedDiv, &w, &h, 0, true));

    Rendered fromWorker;
    std::thread([&] { fromWorker = Render(kRedDiv, 0, 0, 1.0f, true, 0, true); }).join();
    EXPECT_TRUE(fromWorker.ok);
    EXPECT_EQ(fromWorker.width, 100);

    ASSERT_EQ(servedFuture.wait_for(90s), std::future_status::ready);
    EXPECT_FALSE(renderer->IsStarting());
    const Rendered r = Render(kRedDiv, 0, 0, 1.0f, true, 0, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(At(r.pixels.data(), r.width, 10, 10), (Pixel{0, 0, 0xFF, 0xFF}));
    // Started already: a second ask starts nothing.
    renderer->StartInBackground([&] { ++whenDoneCalls; });
    EXPECT_FALSE(renderer->IsStarting());
    EXPECT_EQ(whenDoneCalls, 1);
    EXPECT_EQ(RendererPids().size(), 1u);
}

// Last: it takes the restart's waits.
TEST(KXHTMLRendererClient, KilledRendererIsRestartedByTheNextRequest)
{
    ASSERT_TRUE(Render(kRedDiv, 0, 0, 1.0f, true, 0, true).ok);
    const std::vector<int> before = RendererPids();
    ASSERT_EQ(before.size(), 1u);
    // The killed program's segment files (from its mappings), to see that they do not
    // outlive it; its token is nowhere on its command line, which every user can read.
    std::vector<std::string> segments;
    {
        std::ifstream maps("/proc/" + std::to_string(before[0]) + "/maps");
        const std::string folder = kxSharedSegmentFolder() + "/";
        for (std::string line; std::getline(maps, line);) {
            const auto at = line.find(folder);
            if (at != std::string::npos && std::find(segments.begin(), segments.end(), line.substr(at)) == segments.end())
                segments.push_back(line.substr(at));
        }
        std::ifstream cmdline("/proc/" + std::to_string(before[0]) + "/cmdline");
        const std::string args{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
        for (const std::string& path : segments)
            EXPECT_EQ(args.find(path.substr(path.rfind('_') + 1)), std::string::npos) << args;
    }
    ASSERT_EQ(segments.size(), 2u);
    ASSERT_EQ(::kill(before[0], SIGKILL), 0);

    EXPECT_FALSE(Render(kRedDiv, 0, 0, 1.0f, true, 0, true).ok);
    const std::vector<int> after = RendererPids();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);

    for (const std::string& path : segments)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;

    const Rendered r = Render(kRedDiv, 0, 0, 1.0f, true, 0, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(At(r.pixels.data(), r.width, 10, 10), (Pixel{0, 0, 0xFF, 0xFF}));
}
