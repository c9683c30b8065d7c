// The PNG optimiser library as the export loads it from the program folder: pictures of every
// colour type and depth come back no larger and with the same pixels (16-bit pictures with the
// same 16-bit samples); what is no PNG, or is cut short, is left alone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dynlib.h>
#include <wx/image.h>

#include "core/kxuserpaths.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

using PNGOptimizeFunc = bool (*)(const char* path, int level);

// Loads the library afresh for each test and offers two views of a picture. Pixels goes through
// wxImage and is enough for 8-bit pictures; Samples goes through ffmpeg and keeps the full depth
// of 16-bit ones, which an 8-bit comparison would let slip.
class PngOptimizer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // wxImage takes ownership of the handler and keeps it for the whole process, so the lookup
        // stops a second test from registering another.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const wxString path = kxGetProgramDir() + wxFILE_SEP_PATH + "MWOptimizer" +
                              wxDynamicLibrary::GetDllExt(wxDL_LIBRARY);
        // The path already ends in the platform's extension, and wxDL_VERBATIM keeps wxWidgets
        // from adding one again.
        ASSERT_TRUE(m_library.Load(path, wxDL_NOW | wxDL_VERBATIM)) << path;
        // The symbol comes back untyped, so PNGOptimizeFunc must match the exported signature;
        // neither compiler nor loader checks it.
        m_optimize = reinterpret_cast<PNGOptimizeFunc>(m_library.GetSymbol("PNGOptimize"));
        ASSERT_NE(m_optimize, nullptr);
    }

    // The picture as 8-bit RGBA, opaque where it has no alpha.
    static std::vector<uint8_t> Pixels(const fs::path& png)
    {
        const wxImage image(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(image.IsOk());
        const size_t n = size_t(image.GetWidth()) * image.GetHeight();
        std::vector<uint8_t> out(n * 4);
        for (size_t i = 0; i < n; ++i) {
            // wxImage keeps colour and alpha in separate planes. For pixel 2, colour bytes 6 to 8
            // go to 8 to 10, and its alpha goes to 11.
            std::copy_n(image.GetData() + i * 3, 3, out.begin() + i * 4);
            out[i * 4 + 3] = image.HasAlpha() ? image.GetAlpha()[i] : 255;
        }
        return out;
    }

    // The samples as ffmpeg decodes them in the given format.
    std::vector<uint8_t> Samples(const fs::path& png, const std::string& format)
    {
        const fs::path raw = m_dir / "samples.raw";
        EXPECT_TRUE(mediatest::MakeMedia({"-i", png.string(), "-f", "rawvideo", "-pix_fmt", format}, raw));
        return mediatest::ReadFile(raw);
    }

    kxtest::TempDir m_dir;
    wxDynamicLibrary m_library;
    // Valid only while m_library stays loaded.
    PNGOptimizeFunc m_optimize = nullptr;
};

} // namespace

TEST_F(PngOptimizer, EveryColourTypeComesBackNoLargerWithItsPixels)
{
    // A picture with detail, one of few colours with translucency, and flat ones.
    const std::vector<std::string> sources = {"testsrc=size=96x64", "color=c=0x336699@0.5:size=80x40",
                                              "color=c=white:size=64x64"};
    const std::string formats[] = {"rgb24", "rgba", "gray", "ya8", "pal8", "monob", "rgb48be", "gray16be"};
    // Three sources in eight formats give p0.png to p23.png, so no combination meets a file
    // already optimised.
    int n = 0;
    for (const std::string& source : sources) {
        for (const std::string& format : formats) {
            SCOPED_TRACE(source + " " + format);
            const fs::path png = m_dir / ("p" + std::to_string(n++) + ".png");
            ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", source, "-frames:v", "1", "-pix_fmt", format}, png));
            // True for rgb48be and gray16be, the two formats with 16 bits a sample.
            const bool deep = format.find("16") != std::string::npos || format.find("48") != std::string::npos;
            const std::vector<uint8_t> before = Pixels(png);
            const std::vector<uint8_t> samples = deep ? Samples(png, format) : std::vector<uint8_t>();
            const auto size = fs::file_size(png);
            // Level 4 works on what level 1 left, yet both are held against the size and pixels of
            // the untouched file, so a loss in either pass shows.
            for (int level : {1, 4}) {
                ASSERT_TRUE(m_optimize(png.string().c_str(), level)) << level;
                EXPECT_LE(fs::file_size(png), size);
                EXPECT_EQ(Pixels(png), before) << level;
                if (deep) {
                    EXPECT_EQ(Samples(png, format), samples) << level;
                }
            }
        }
    }
    // A flat picture shrinks to a fraction.
    const fs::path flat = m_dir / "flat.png";
    // Compression level 0 leaves the data about as large as the raw pixels, 400 x 300 x 4 = 480000
    // bytes, so the result has to fall below roughly a tenth of that.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "color=c=white:size=400x300", "-frames:v", "1",
                                      "-pix_fmt", "rgba", "-compression_level", "0"}, flat));
    const auto size = fs::file_size(flat);
    ASSERT_TRUE(m_optimize(flat.string().c_str(), 2));
    EXPECT_LT(fs::file_size(flat) * 10, size);
}

TEST_F(PngOptimizer, WhatItCannotReadIsLeftAsItWas)
{
    const fs::path good = m_dir / "good.png";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1"}, good));
    const std::string bytes = kxtest::ReadBytes(good);
    struct Case
    {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"no PNG", "GIF89a and more"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / "bad.png";
        // The temporary stream is closed at the end of this statement, so the whole content is on
        // disk before the optimiser opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_FALSE(m_optimize(file.string().c_str(), 2));
        EXPECT_EQ(kxtest::ReadBytes(file), c.content);
        // A refused picture must not leave a file of this name beside it either.
        EXPECT_FALSE(fs::exists(m_dir / "bad.png.mwopt"));
    }
    EXPECT_FALSE(m_optimize((m_dir / "missing.png").string().c_str(), 2));
    EXPECT_FALSE(m_optimize(good.string().c_str(), 0)) << "level None does nothing";
    EXPECT_EQ(kxtest::ReadBytes(good), bytes);
}
