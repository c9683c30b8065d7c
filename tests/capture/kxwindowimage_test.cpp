// The pixel work of window pictures: alpha and colour from the grabs over a black and a white
// backdrop, the even trim of the empty shadow margin, rounded corners and flattening.
#include <gtest/gtest.h>

#include <tuple>

#include "capture/kxwindowimage.h"

namespace {

// Builds small images with known colour and alpha, passes them to the window picture functions and
// checks the result pixel by pixel or by counting transparent pixels. Alpha is recovered from how
// far a pixel changes between the black and the white grab; trimming, corner rounding and
// flattening then change an image in place. The corner mask links the last two: it names the
// pixels that rounding clears and that flattening can leave as they were. The images are plain
// memory, so no window is grabbed here.
struct Rgb
{
    int r, g, b;
};

wxImage WindowImageFilled(int width, int height, Rgb c)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                 static_cast<unsigned char>(c.b));
    return image;
}

// The image must already have an alpha plane, as GetAlpha has nothing to read without one.
int WindowImageClearCount(const wxImage& image)
{
    int clear = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            clear += image.GetAlpha(x, y) == 0;
    return clear;
}

TEST(KXWindowImage, AlphaAndColourFromTwoBackdrops)
{
    struct Case
    {
        const char* what;
        Rgb overBlack, overWhite;
        int alpha;
        Rgb colour;
    };
    // Where the channels differ equally, alpha is 255 minus that difference, and the colour is the
    // black grab scaled back up. Half-transparent red changes by 127 in each channel, so alpha is
    // 255 - 127 = 128 and red is 128 * 255 / 128 = 255. The shadow changes by 200, which leaves
    // alpha 55.
    const Case cases[] = {
        {"same in both grabs: opaque, own colour", {10, 20, 30}, {10, 20, 30}, 255, {10, 20, 30}},
        {"shadow: darkening of 55", {0, 0, 0}, {200, 200, 200}, 55, {0, 0, 0}},
        {"nothing but backdrop", {0, 0, 0}, {255, 255, 255}, 0, {0, 0, 0}},
        {"half-transparent red", {128, 0, 0}, {255, 127, 127}, 128, {255, 0, 0}},
        {"the largest channel difference decides", {0, 0, 100}, {200, 200, 200}, 155, {165, 165, 165}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage result = kxAlphaFromBackdrops(WindowImageFilled(3, 2, c.overBlack), WindowImageFilled(3, 2, c.overWhite));
        ASSERT_TRUE(result.IsOk());
        ASSERT_TRUE(result.HasAlpha());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(result.GetAlpha(x, y), c.alpha);
                EXPECT_EQ(std::make_tuple(int(result.GetRed(x, y)), int(result.GetGreen(x, y)), int(result.GetBlue(x, y))),
                          std::make_tuple(c.colour.r, c.colour.g, c.colour.b));
            }
    }
    // Both grabs have six pixels but different shapes, so comparing pixel counts would not be
    // enough to reject them.
    EXPECT_FALSE(kxAlphaFromBackdrops(WindowImageFilled(3, 2, {0, 0, 0}), WindowImageFilled(2, 3, {0, 0, 0})).IsOk());
    EXPECT_FALSE(kxAlphaFromBackdrops(wxImage(), WindowImageFilled(2, 3, {0, 0, 0})).IsOk());
}

TEST(KXWindowImage, ShadowMarginIsTrimmedEvenlyByTheSmallestEmptyMargin)
{
    struct Case
    {
        int top, right, bottom, left;
        int trimmed;
    };
    // The smallest of the four margins is taken off every side. For 12/20/18/10 that is 10: the
    // 100 x 80 image becomes 80 x 60, and the grab moves from 500,400 to 510,410 so that it still
    // names the same place.
    const Case cases[] = {
        {12, 20, 18, 10, 10},
        {0, 20, 18, 10, 0}, // the window touches an edge of the grab
        {25, 25, 25, 25, 25},
        {3, 1, 2, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "/" << c.right << "/" << c.bottom << "/" << c.left);
        const int width = 100;
        const int height = 80;
        wxImage image = WindowImageFilled(width, height, {0, 0, 0});
        image.InitAlpha();
        const wxRect body(c.left, c.top, width - c.left - c.right, height - c.top - c.bottom);
        // The body gets the faint alpha 7, so that a nearly invisible pixel must count as content
        // and stop the trim.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetAlpha(x, y, body.Contains(x, y) ? 7 : 0);
        const int opaqueBefore = width * height - WindowImageClearCount(image);
        wxRect grab(500, 400, width, height);
        EXPECT_EQ(kxTrimShadowMargin(image, grab), c.trimmed);
        EXPECT_EQ(image.GetSize(), wxSize(width - 2 * c.trimmed, height - 2 * c.trimmed));
        EXPECT_EQ(grab, wxRect(500 + c.trimmed, 400 + c.trimmed, width - 2 * c.trimmed, height - 2 * c.trimmed));
        EXPECT_EQ(image.GetWidth() * image.GetHeight() - WindowImageClearCount(image), opaqueBefore);
        // The body's first pixel has moved up and left by the trimmed amount. Had the cut come
        // from the right and bottom only, this spot would still be empty margin.
        EXPECT_EQ(image.GetAlpha(c.left - c.trimmed, c.top - c.trimmed), 7);
    }

    // Nothing visible at all: nothing to measure, nothing trimmed.
    wxImage empty = WindowImageFilled(40, 30, {0, 0, 0});
    empty.InitAlpha();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            empty.SetAlpha(x, y, 0);
    wxRect grab(0, 0, 40, 30);
    EXPECT_EQ(kxTrimShadowMargin(empty, grab), 0);
    EXPECT_EQ(empty.GetSize(), wxSize(40, 30));
}

TEST(KXWindowImage, RoundedCornerMaskFollowsTheRowRuns)
{
    const wxRect area(0, 0, 20, 20);
    struct Case
    {
        int x, y;
        bool inMask;
    };
    // Going inwards from a rounded corner, the mask covers 5, 3, 2, 1 and 1 pixels of the first
    // five rows. At the top left, x 4 is the last masked pixel of row 0; at the top right the run
    // starts at 20 - 5 = 15. Row 17 is the third from the bottom, so its run is 2 and x 1 is
    // inside.
    const Case cases[] = {
        {0, 0, true},   {4, 0, true},   {5, 0, false}, {2, 1, true},  {3, 1, false}, {1, 2, true},
        {2, 2, false},  {0, 3, true},   {1, 3, false}, {0, 4, true},  {0, 5, false}, {15, 0, true},
        {14, 0, false}, {19, 4, true},  {18, 4, false}, {0, 19, true}, {4, 19, true}, {1, 17, true}, {1, 16, false},
        {19, 15, true}, {19, 14, false}, {10, 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxInCornerMask(area, c.x, c.y, {true, true}), c.inMask) << c.x << "," << c.y;
        // With only the top rounded, the masked pixels of the upper half remain; y 10 splits the
        // 20 rows between the two pairs of corners.
        EXPECT_EQ(kxInCornerMask(area, c.x, c.y, {true, false}), c.inMask && c.y < 10) << c.x << "," << c.y;
        EXPECT_FALSE(kxInCornerMask(area, c.x, c.y, {}));
    }
    // The mask is relative to the area's own edges.
    EXPECT_TRUE(kxInCornerMask(wxRect(30, 40, 10, 10), 34, 40, {true, false}));
    EXPECT_FALSE(kxInCornerMask(wxRect(30, 40, 10, 10), 4, 0, {true, false}));

    // One corner clears 5 + 3 + 2 + 1 + 1 = 12 pixels, so four give 48 and two give 24. The image
    // starts without alpha and has a plane afterwards even when no corner is rounded.
    for (const auto& [rounding, cleared] : {std::pair{KXCornerRounding{true, true}, 48},
                                            std::pair{KXCornerRounding{true, false}, 24},
                                            std::pair{KXCornerRounding{}, 0}}) {
        wxImage image = WindowImageFilled(20, 20, {1, 2, 3});
        kxTrimRoundedCorners(image, rounding);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(WindowImageClearCount(image), cleared);
        EXPECT_EQ(image.GetAlpha(10, 10), 255);
    }
    wxImage null;
    kxTrimRoundedCorners(null, {true, true});
    EXPECT_FALSE(null.IsOk());
}

// A picture handed on is often a copy sharing its pixels with another: only the one changed
// may change, with an alpha plane or without one.
TEST(KXWindowImage, TrimmingAndFlatteningLeaveACopyAlone)
{
    for (const bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "without alpha");
        const wxImage original = withAlpha ? kxAlphaFromBackdrops(WindowImageFilled(20, 20, {128, 0, 0}),
                                                                  WindowImageFilled(20, 20, {255, 127, 127}))
                                           : WindowImageFilled(20, 20, {128, 0, 0});
        const std::size_t pixels = 20 * 20;
        // Copies of a wxImage share one block of pixels by reference count. The bytes are saved in
        // separate vectors, because a second wxImage used for comparison would change along with
        // the original.
        const std::vector<unsigned char> rgb(original.GetData(), original.GetData() + 3 * pixels);
        const std::vector<unsigned char> alpha =
            withAlpha ? std::vector<unsigned char>(original.GetAlpha(), original.GetAlpha() + pixels)
                      : std::vector<unsigned char>();

        wxImage trimmed = original;
        kxTrimRoundedCorners(trimmed, {true, true});
        EXPECT_EQ(trimmed.GetAlpha(0, 0), 0);
        wxImage flattened = original;
        kxFlattenOnColour(flattened, *wxWHITE, wxRect(0, 0, 20, 20), false, {true, true});
        EXPECT_EQ(flattened.GetAlpha(10, 10), 255);

        // Trimming gives its picture an alpha plane, which must not appear in the original either.
        ASSERT_EQ(original.HasAlpha(), withAlpha);
        EXPECT_EQ(std::vector<unsigned char>(original.GetData(), original.GetData() + 3 * pixels), rgb);
        if (withAlpha) {
            EXPECT_EQ(std::vector<unsigned char>(original.GetAlpha(), original.GetAlpha() + pixels), alpha);
        }
    }
}

TEST(KXWindowImage, FlatteningMakesTheWindowOpaqueOverTheColourAndKeepsItsCorners)
{
    wxImage image = kxAlphaFromBackdrops(WindowImageFilled(30, 30, {128, 0, 0}), WindowImageFilled(30, 30, {255, 127, 127}));
    ASSERT_EQ(image.GetAlpha(15, 15), 128);
    const wxRect area(5, 5, 20, 20);
    // The area covers x and y from 5 to 24. Over white, red at alpha 128 gives green and blue (0 *
    // 128 + 255 * 127) / 255 = 127, while red stays 255.
    kxFlattenOnColour(image, *wxWHITE, area, true, {true, false});
    // Inside the area: red at half alpha over white.
    EXPECT_EQ(image.GetAlpha(15, 15), 255);
    EXPECT_EQ(std::make_tuple(int(image.GetRed(15, 15)), int(image.GetGreen(15, 15)), int(image.GetBlue(15, 15))),
              std::make_tuple(255, 127, 127));
    // The shadow outside and the rounded top corners inside keep their alpha.
    EXPECT_EQ(image.GetAlpha(2, 2), 128);
    EXPECT_EQ(image.GetAlpha(5, 5), 128);
    EXPECT_EQ(image.GetAlpha(24, 5), 128);
    // The bottom corners are not rounded here: flattened.
    EXPECT_EQ(image.GetAlpha(5, 24), 255);

    // This picture has no alpha plane to begin with. Its pixels count as opaque, so the black
    // behind them must not darken the 9.
    wxImage plain = WindowImageFilled(10, 10, {9, 9, 9});
    kxFlattenOnColour(plain, *wxBLACK, wxRect(0, 0, 10, 10), false, {true, true});
    EXPECT_EQ(WindowImageClearCount(plain), 0);
    EXPECT_EQ(plain.GetRed(0, 0), 9);
}

} // namespace
