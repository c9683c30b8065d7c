// Closed captions in the pictures of every video container, drawn by the real renderer
// program on the test's display: a frame inside a caption's span, decoded by ffmpeg, shows
// the caption band that the slide renderer draws at that time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "export/video/kxvideogenerator.h"
#include "graphics/context/contextbase.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/json/jsonreader.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The caption sits in the bottom band of the picture.
constexpr int kBandTop = 150;

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// One decoded frame at a time (s) as packed RGB rows.
std::string DecodeFrame(const fs::path& file, double seconds)
{
    kxtest::TempDir tmp;
    const fs::path raw = tmp / "f.rgb";
    EXPECT_TRUE(mediatest::MakeMedia({"-i", file.string(), "-ss", std::to_string(seconds), "-frames:v", "1", "-f",
                                      "rawvideo", "-pix_fmt", "rgb24"},
                                     raw));
    return kxtest::ReadBytes(raw);
}

// The slide at a time as the renderer draws it, packed RGB like a decoded frame.
std::string RenderFrame(CKXSlide* slide, std::uint32_t flags, std::int64_t t)
{
    CKXGraphicsBitmap bitmap(kWidth, kHeight);
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        EXPECT_TRUE(context && context->IsOk());
        CKXSlideRenderer renderer(slide, true, flags);
        renderer.DrawAt(*context, t, true);
    }
    std::string rgb;
    rgb.reserve(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const wxColour c = bitmap.GetPixel(x, y);
            rgb += static_cast<char>(c.Red());
            rgb += static_cast<char>(c.Green());
            rgb += static_cast<char>(c.Blue());
        }
    return rgb;
}

// Pixels of the caption band where the caption changes the picture: those the renderer draws
// far from the plain slide.
std::vector<std::size_t> CaptionPixels(const std::string& captioned, const std::string& plain)
{
    std::vector<std::size_t> pixels;
    for (std::size_t i = std::size_t(kBandTop) * kWidth * 3; i + 2 < captioned.size() && i + 2 < plain.size(); i += 3) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d += std::abs(static_cast<uint8_t>(captioned[i + k]) - static_cast<uint8_t>(plain[i + k]));
        if (d > 90)
            pixels.push_back(i);
    }
    return pixels;
}

// The share of those pixels in which the frame is nearer the captioned picture than the plain.
double NearerTheCaption(const std::string& frame, const std::string& captioned, const std::string& plain,
                        const std::vector<std::size_t>& pixels)
{
    if (frame.size() != captioned.size() || pixels.empty())
        return -1;
    int nearer = 0;
    for (std::size_t i : pixels) {
        int toCaption = 0, toPlain = 0;
        for (int k = 0; k < 3; ++k) {
            toCaption += std::abs(static_cast<uint8_t>(frame[i + k]) - static_cast<uint8_t>(captioned[i + k]));
            toPlain += std::abs(static_cast<uint8_t>(frame[i + k]) - static_cast<uint8_t>(plain[i + k]));
        }
        nearer += toCaption < toPlain;
    }
    return static_cast<double>(nearer) / static_cast<double>(pixels.size());
}

class VideoCaptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(Wx(m_dir / "p.lwproj"), false, "P", wxString()), 0);
        m_project.SetSize(kWidth, kHeight);
        m_project.SetBgColour(*wxWHITE);
    }
    void TearDown() override
    {
        m_project.Close(false);
        KXHTMLRenderer::Get()->Shutdown();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

TEST_F(VideoCaptions, EveryContainerShowsTheCaptionInItsPictures)
{
    auto* first = new CKXSlide(&m_project);
    first->SetStoredDuration(2000);
    ASSERT_EQ(m_project.AddSlide(first), 0);
    auto* second = new CKXSlide(&m_project);
    second->SetStoredDuration(1000);
    ASSERT_EQ(m_project.AddSlide(second), 0);
    // Starts after the slide's first frame: the frames that show it are drawn anew.
    first->GetClosedCaption()->AddNode("Caption bravo text", 500, 1000, -1);

    struct Case
    {
        const char* file;
        int mode;
    };
    for (const Case& c : {Case{"v.avi", 0}, Case{"v.mp4", 0}, Case{"v.wmv", 0}, Case{"v.webm", 0},
                          Case{"v.flv", 1}}) {
        SCOPED_TRACE(c.file);
        const fs::path out = m_dir / c.file;
        CKXVideoGenerator generator(c.mode);
        wxJSONValue record;
        wxJSONReader reader;
        // The export dialog's defaults: captions included, and a subtitle file beside.
        ASSERT_EQ(reader.Parse(R"({"video_quality": 30, "show_closed_caption": true,
                                   "closed_caption_as_subtitle": true})",
                               &record),
                  0);
        record["output_file"] = Wx(out);
        generator.SetOptions(record);
        ASSERT_EQ(generator.Generate(&m_project, nullptr), 0) << generator.GetErrorMessage();
        EXPECT_TRUE(fs::exists(fs::path(out).replace_extension(".srt")));

        const std::uint32_t flags = generator.GetRenderFlags();
        ASSERT_TRUE(flags & kxSLIDE_CAPTIONS);
        const std::string frame = DecodeFrame(out, 1.0);
        const std::string captioned = RenderFrame(first, flags, 1000);
        const std::string plain = RenderFrame(first, flags & ~std::uint32_t(kxSLIDE_CAPTIONS), 1000);
        const std::vector<std::size_t> pixels = CaptionPixels(captioned, plain);
        ASSERT_GT(pixels.size(), 100u) << "the renderer drew no caption to compare with";
        EXPECT_GT(NearerTheCaption(frame, captioned, plain, pixels), 0.9) << "the caption in the picture";
        // Before the caption's span the band is the slide's own.
        EXPECT_LT(NearerTheCaption(DecodeFrame(out, 0.2), captioned, plain, pixels), 0.1);
    }
}

} // namespace
