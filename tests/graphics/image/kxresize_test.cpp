/*
 * Lines and pictures with known values are resized with each of the six filters and compared with
 * results worked out by hand or by a simpler resize. The helpers build the sources and flatten
 * results into vectors of double, so one table can hold grey values, packed pixels and fitted
 * sizes alike. ResizeLine is also the reference for the two-dimensional test, so its examples must
 * hold before that test means much. The last tests go below kxResizeImage, to
 * CKXResizeEngine::Scale, the weights table and a filter's own values.
 */
#include "graphics/image/kximagefuncs.h"
#include "graphics/image/kxresize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A filter's number is its position in kFilterNames, and the same number is passed to
// kxResizeImage. The valid range is 0 to 5, so a new filter needs its name here and an entry in
// the reproduces table further down.
constexpr int kFilters = 6;
const char* const kFilterNames[kFilters] = {"box", "bicubic", "bilinear", "B-spline", "Catmull-Rom", "Lanczos3"};

// A 1-row grey image.
wxImage GreyLine(const std::vector<int>& values)
{
    // The false leaves the new pixels unset, which is fine because the loop writes each one.
    // Values must lie in 0..255, or the cast to unsigned char wraps them.
    wxImage image(static_cast<int>(values.size()), 1, false);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<unsigned char>(values[i]);
        image.SetRGB(static_cast<int>(i), 0, v, v, v);
    }
    return image;
}

// Red stands for the grey value and row 0 for the picture, so this suits one-row images whose
// three channels are equal.
std::vector<double> GreyValues(const wxImage& image)
{
    std::vector<double> out;
    for (int x = 0; x < image.GetWidth(); ++x)
        out.push_back(image.GetRed(x, 0));
    return out;
}

std::vector<double> ResizeLine(const std::vector<int>& values, int width, int filter)
{
    return GreyValues(kxResizeImage(GreyLine(values), width, 1, filter));
}

// Packs a pixel as 0xRRGGBBAA, so shifting right by 8 leaves the colour alone. An image without an
// alpha plane reads as opaque.
uint32_t Pixel(const wxImage& image, int x, int y)
{
    return static_cast<uint32_t>(image.GetRed(x, y)) << 24 | static_cast<uint32_t>(image.GetGreen(x, y)) << 16
         | static_cast<uint32_t>(image.GetBlue(x, y)) << 8 | (image.HasAlpha() ? image.GetAlpha(x, y) : 0xFFu);
}

wxImage Uniform(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    image.SetAlpha();
    // The plane from SetAlpha() starts unfilled, so it is set here as one block of w * h bytes.
    // The cast comes before the multiplication to keep the product out of int.
    memset(image.GetAlpha(), a, static_cast<size_t>(w) * h);
    return image;
}

// A double holds any 32-bit integer exactly, so the packed pixels can be compared for equality.
std::vector<double> PixelsAfterOneToThree(int filter)
{
    const wxImage result = kxResizeImage(Uniform(1, 1, 10, 20, 30, 40), 3, 3, filter);
    std::vector<double> out;
    for (int y = 0; y < result.GetHeight(); ++y)
        for (int x = 0; x < result.GetWidth(); ++x)
            out.push_back(Pixel(result, x, y));
    return out;
}

// Returns the new width, the new height and the scale, in that order. The scale is the smaller of
// the two side ratios: 300x100 into 200x50 gives min(0.67, 0.5) = 0.5, hence 150x50.
std::vector<double> Fit(int w, int h, int boxW, int boxH)
{
    wxImage image(w, h, true);
    const double scale = kxFitImageSize(image, boxW, boxH, 1);
    return {static_cast<double>(image.GetWidth()), static_cast<double>(image.GetHeight()), scale};
}

} // namespace

// The worked examples of the resampler and of fitting, in one table.
TEST(KXResizeImage, WorkedExamples)
{
    // The packed form of the colour 10, 20, 30 with alpha 40: a single source pixel must be
    // repeated unchanged by each filter.
    const std::vector<double> nineCopies(9, double(0x0A14'1E28u));
    struct Example
    {
        std::string what;
        std::function<std::vector<double>()> run;
        std::vector<double> expected;
    };
    // Output i is centred on source position i / scale, not on pixel middles. Bilinear 3 -> 5 thus
    // reads 0, 0.6, 1.2, 1.8 and 2.4, the last held at the edge. When shrinking, the filter widens
    // by 1 / scale and the weights are divided by their sum: bilinear 4 -> 2 gives (0 * 1 + 90 *
    // 0.5) / 1.5 = 30, then 45 / 2 + 30 / 2 + 30 / 2 = 52.5, rounded to 53. The same division at
    // the edge makes bicubic 255 * (1/18) / (17/18) = 15.
    const std::vector<Example> examples = {
        {"box 4 -> 2: mean of 0,1 and of 1,2,3", [] { return ResizeLine({10, 20, 40, 90}, 2, 0); }, {15, 50}},
        {"box 2 -> 5: far edge takes the nearest sample", [] { return ResizeLine({100, 200}, 5, 0); },
         {100, 100, 200, 200, 200}},
        {"bilinear 2 -> 4: a, (a+b)/2, b, b", [] { return ResizeLine({10, 30}, 4, 2); }, {10, 20, 30, 30}},
        {"bilinear 3 -> 5", [] { return ResizeLine({0, 100, 200}, 5, 2); }, {0, 60, 120, 180, 200}},
        {"bilinear 4 -> 2", [] { return ResizeLine({0, 90, 30, 60}, 2, 2); }, {30, 53}},
        {"bicubic 0,255,0 kept at 3", [] { return ResizeLine({0, 255, 0}, 3, 1); }, {15, 227, 15}},
        {"B-spline 0,255,0 kept at 3", [] { return ResizeLine({0, 255, 0}, 3, 3); }, {51, 170, 51}},
        {"Catmull-Rom 0,255,0 kept at 3", [] { return ResizeLine({0, 255, 0}, 3, 4); }, {0, 255, 0}},
        {"Lanczos3 0,255,0 kept at 3", [] { return ResizeLine({0, 255, 0}, 3, 5); }, {0, 255, 0}},
        {"box 1x1 -> 3x3", [] { return PixelsAfterOneToThree(0); }, nineCopies},
        {"bicubic 1x1 -> 3x3", [] { return PixelsAfterOneToThree(1); }, nineCopies},
        {"bilinear 1x1 -> 3x3", [] { return PixelsAfterOneToThree(2); }, nineCopies},
        {"B-spline 1x1 -> 3x3", [] { return PixelsAfterOneToThree(3); }, nineCopies},
        {"Catmull-Rom 1x1 -> 3x3", [] { return PixelsAfterOneToThree(4); }, nineCopies},
        {"Lanczos3 1x1 -> 3x3", [] { return PixelsAfterOneToThree(5); }, nineCopies},
        {"fit 400x200 into 100x100", [] { return Fit(400, 200, 100, 100); }, {100, 50, 0.25}},
        {"fit 200x400 into 100x100", [] { return Fit(200, 400, 100, 100); }, {50, 100, 0.25}},
        {"fit 50x50 into 100x100 (enlarged)", [] { return Fit(50, 50, 100, 100); }, {100, 100, 2.0}},
        {"fit 300x100 into 200x50", [] { return Fit(300, 100, 200, 50); }, {150, 50, 0.5}},
    };
    for (const Example& e : examples)
        EXPECT_EQ(e.run(), e.expected) << e.what;
}

// This holds only if the weights of each output pixel add up to one after rounding. Channels at 0
// and 255 would show a sum that strays past the byte range, and the sizes mix shrinking on one
// axis with enlarging on the other.
TEST(KXResizeImage, EveryFilterKeepsUniformImageUniform)
{
    struct Size { int sw, sh, dw, dh; };
    const Size sizes[] = {{37, 23, 5, 3}, {5, 3, 64, 41}, {64, 8, 7, 30}, {1, 1, 4, 4}, {640, 360, 80, 60},
                          {19, 19, 19, 19}, {2, 300, 700, 1}};
    const unsigned char colours[][4] = {{37, 200, 255, 90}, {0, 255, 128, 255}};
    for (int filter = 0; filter < kFilters; ++filter)
        for (const Size& s : sizes)
            for (const auto& c : colours) {
                const wxImage result = kxResizeImage(Uniform(s.sw, s.sh, c[0], c[1], c[2], c[3]), s.dw, s.dh, filter);
                ASSERT_TRUE(result.IsOk());
                ASSERT_TRUE(result.HasAlpha());
                const uint32_t expected = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
                // Wrong pixels are counted, so a bad filter gives one message per case instead of
                // thousands.
                int wrong = 0;
                for (int y = 0; y < s.dh; ++y)
                    for (int x = 0; x < s.dw; ++x)
                        wrong += Pixel(result, x, y) != expected;
                EXPECT_EQ(wrong, 0) << kFilterNames[filter] << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
            }
}

TEST(KXResizeImage, SameSizeKeepsOrSoftensAsEachFilterDoes)
{
    // The seed is fixed and the standard defines this generator's output, so each run gets the
    // same noise.
    std::mt19937 random(7);
    wxImage source(17, 11, false);
    for (int i = 0; i < 17 * 11 * 3; ++i)
        source.GetData()[i] = static_cast<unsigned char>(random());
    // At equal size the samples fall on whole distances. Four filters weigh the pixel itself 1 and
    // its neighbours 0, so they return the source byte for byte. Bicubic (8/9 at the centre) and
    // B-spline (2/3) mix in the neighbours and must differ.
    const bool reproduces[kFilters] = {true, false, true, false, true, true};
    for (int filter = 0; filter < kFilters; ++filter) {
        const wxImage result = kxResizeImage(source, 17, 11, filter);
        ASSERT_TRUE(result.IsOk());
        const bool same = memcmp(result.GetData(), source.GetData(), 17 * 11 * 3) == 0;
        EXPECT_EQ(same, reproduces[filter]) << kFilterNames[filter];
    }
}

// A pattern that varies along one axis only must come out as the 1-D resample of that pattern
// on every row (or column), whichever pass runs first and however the rows are split between threads.
TEST(KXResizeImage, TwoPassesAgreeWithOneDimensionalResults)
{
    struct Size { int sw, sh, dw, dh; };
    const Size sizes[] = {{900, 700, 1500, 400}, {1200, 900, 300, 1000}, {31, 7, 9, 20}};
    for (int filter = 0; filter < kFilters; ++filter)
        for (const Size& s : sizes)
            for (const bool alongX : {true, false}) {
                const int n = alongX ? s.sw : s.sh;
                std::vector<int> line(static_cast<size_t>(n));
                // Steps of 37 with a jump of 101 after every fifth value give sharp edges: i = 4
                // is 148, i = 5 is (185 + 101) % 256 = 30.
                for (int i = 0; i < n; ++i)
                    line[static_cast<size_t>(i)] = (i * 37 + (i / 5) * 101) % 256;
                wxImage source(s.sw, s.sh, false);
                source.SetAlpha();
                for (int y = 0; y < s.sh; ++y)
                    for (int x = 0; x < s.sw; ++x) {
                        const auto v = static_cast<unsigned char>(line[static_cast<size_t>(alongX ? x : y)]);
                        // Green and alpha run opposite to red, so swapped channels can't pass
                        // unnoticed.
                        source.SetRGB(x, y, v, static_cast<unsigned char>(255 - v), v / 2);
                        source.SetAlpha(x, y, static_cast<unsigned char>(255 - v));
                    }
                // The inverse gets its own resize because rounding isn't symmetric: 52.5 becomes
                // 53, and its inverse 202.5 becomes 203, not 255 - 53 = 202.
                std::vector<int> inverse(line.size());
                for (size_t i = 0; i < line.size(); ++i)
                    inverse[i] = 255 - line[i];
                const int length = alongX ? s.dw : s.dh;
                const std::vector<double> expected = ResizeLine(line, length, filter);
                const std::vector<double> expectedInverse = ResizeLine(inverse, length, filter);
                const wxImage result = kxResizeImage(source, s.dw, s.dh, filter);
                ASSERT_TRUE(result.IsOk());
                int wrong = 0;
                for (int y = 0; y < s.dh; ++y)
                    for (int x = 0; x < s.dw; ++x) {
                        // The expected value depends on the position along the pattern's axis
                        // alone; the other coordinate must make no difference.
                        const size_t i = static_cast<size_t>(alongX ? x : y);
                        wrong += result.GetRed(x, y) != expected[i] || result.GetGreen(x, y) != expectedInverse[i]
                              || result.GetAlpha(x, y) != expectedInverse[i];
                    }
                EXPECT_EQ(wrong, 0) << kFilterNames[filter] << " " << s.sw << "x" << s.sh << " -> " << s.dw
                                    << "x" << s.dh << (alongX ? " along x" : " along y");
            }
}

TEST(KXResizeImage, AlphaIsResampledApartFromColour)
{
    wxImage source(2, 1, false);
    source.SetRGB(wxRect(0, 0, 2, 1), 200, 100, 50);
    source.SetAlpha();
    source.SetAlpha(0, 0, 0);
    source.SetAlpha(1, 0, 255);
    const wxImage result = kxResizeImage(source, 4, 2, 2);
    ASSERT_TRUE(result.HasAlpha());
    ASSERT_EQ(result.GetSize(), wxSize(4, 2));
    // Bilinear 2 -> 4 on alpha 0 and 255 gives a, (a + b) / 2, b, b, where the mean 127.5 rounds
    // to 128.
    const int alpha[4] = {0, 128, 255, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(result.GetAlpha(x, y), alpha[x]) << x << "," << y;
            // Colours are not premultiplied: a transparent neighbour doesn't darken them.
            EXPECT_EQ(Pixel(result, x, y) >> 8, 0xC86432u) << x << "," << y;
        }

    // The engine resamples alpha only when it is given both planes; colour comes out the same.
    const CKXBilinearFilter bilinear;
    CKXResizeEngine engine(bilinear);
    unsigned char rgb[4 * 2 * 3];
    unsigned char untouched[4 * 2];
    // A known fill, so that a write to the alpha output would show at its first or last byte.
    memset(untouched, 7, sizeof untouched);
    // Here the source has alpha but there is nowhere to put it; the second call is the reverse,
    // with an output plane and no source alpha.
    ASSERT_TRUE(engine.Scale(source.GetData(), source.GetAlpha(), 2, 1, rgb, nullptr, 4, 2));
    EXPECT_EQ(memcmp(rgb, result.GetData(), sizeof rgb), 0);
    ASSERT_TRUE(engine.Scale(source.GetData(), nullptr, 2, 1, rgb, untouched, 4, 2));
    EXPECT_EQ(memcmp(rgb, result.GetData(), sizeof rgb), 0);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[7], 7);

    const wxImage opaque = kxResizeImage(wxImage(8, 8, true), 3, 5, 1);
    ASSERT_TRUE(opaque.IsOk());
    EXPECT_FALSE(opaque.HasAlpha());
    EXPECT_EQ(opaque.GetSize(), wxSize(3, 5));
}

// A refusal is an image that isn't Ok. The 40000x40000 case would need 4.8 billion bytes at three
// per pixel, beyond the range of a 32-bit int.
TEST(KXResizeImage, RefusesWhatItCannotMake)
{
    const wxImage valid(4, 4, true);
    EXPECT_FALSE(kxResizeImage(wxImage(), 4, 4, 1).IsOk());
    EXPECT_FALSE(kxResizeImage(valid, 0, 4, 1).IsOk());
    EXPECT_FALSE(kxResizeImage(valid, 4, -1, 1).IsOk());
    EXPECT_FALSE(kxResizeImage(valid, 4, 4, -1).IsOk());
    EXPECT_FALSE(kxResizeImage(valid, 4, 4, 6).IsOk());
    // wxImage sizes its buffer in int arithmetic: this must be refused, not overflow it.
    EXPECT_FALSE(kxResizeImage(valid, 40000, 40000, 2).IsOk());
    // Number 5 is the last filter, so this and the refused 6 pin the upper limit.
    EXPECT_TRUE(kxResizeImage(valid, 4, 4, 5).IsOk());
}

TEST(CKXWeightsTable, WindowsFollowTheScale)
{
    const CKXBoxFilter box;
    const CKXWeightsTable shrink(box, 4, 2);
    EXPECT_EQ(shrink.GetLineLength(), 2);
    // The window size is room for the widest case, 2 * ceil(half-width) + 1. Box has half-width
    // 0.5, doubled to 1 by the halving, so 3. Output 0 loses the sample left of the edge and uses
    // two places; output 1 is centred on sample 2 and uses all three.
    EXPECT_EQ(shrink.GetWindowSize(), 3);
    EXPECT_EQ(shrink.GetLeft(0), 0);
    EXPECT_EQ(shrink.GetRight(0), 1);
    EXPECT_DOUBLE_EQ(shrink.GetWeights(0)[0], 0.5);
    EXPECT_DOUBLE_EQ(shrink.GetWeights(0)[1], 0.5);
    EXPECT_EQ(shrink.GetLeft(1), 1);
    EXPECT_EQ(shrink.GetRight(1), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(shrink.GetWeights(1)[k], 1.0 / 3.0);

    const CKXLanczos3Filter lanczos;
    // Lanczos3 reaches 3 samples each way. Shrinking 24 times stretches that to 72, so 2 * 72 + 1
    // = 145, while enlarging doesn't narrow it, so 2 * 3 + 1 = 7.
    EXPECT_EQ(CKXWeightsTable(lanczos, 1920, 80).GetWindowSize(), 145);
    EXPECT_EQ(CKXWeightsTable(lanczos, 1920, 3840).GetWindowSize(), 7);

    // The bicubic coefficients for B = C = 1/3 at the knots.
    const CKXBicubicFilter bicubic;
    // These knot values are behind the bicubic example above: 255 * 8/9 rounds to the 227 in its
    // middle.
    EXPECT_DOUBLE_EQ(bicubic.Filter(0.0), 8.0 / 9.0);
    EXPECT_NEAR(bicubic.Filter(-1.0), 1.0 / 18.0, 1e-12);
    EXPECT_NEAR(bicubic.Filter(2.0), 0.0, 1e-12);
}
