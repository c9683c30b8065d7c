/*
 * Small images with known pixels go through kxFitImageSize, kxApplyImageOpacity and
 * kxBlendImageOnColour, and the tests read back the size, colours and alpha left in the very image
 * passed in. TwoPixels gives the opacity and blending tests a fresh image for each check, because
 * the functions change their argument in place. Some tests take a wxImage copy first, to check
 * that the change stays out of it.
 */
#include "graphics/image/kximagefuncs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 2x1: an opaque blue pixel and a red one; alpha plane optional.
wxImage TwoPixels(bool withAlpha, unsigned char alpha0 = 255, unsigned char alpha1 = 255)
{
    wxImage image(2, 1, false);
    image.SetRGB(0, 0, 0, 0, 255);
    image.SetRGB(1, 0, 255, 0, 0);
    if (withAlpha) {
        // SetAlpha() without an argument allocates the plane but doesn't fill it, so both pixels
        // must be set before anything reads them.
        image.SetAlpha();
        image.SetAlpha(0, 0, alpha0);
        image.SetAlpha(1, 0, alpha1);
    }
    return image;
}

} // namespace

TEST(KXFitImageSize, MaskBecomesAlphaAndFailuresLeaveTheImage)
{
    wxImage masked(4, 2, true);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetMaskColour(255, 0, 255);
    ASSERT_DOUBLE_EQ(kxFitImageSize(masked, 4, 4, 2), 1.0);
    ASSERT_TRUE(masked.HasAlpha());
    EXPECT_FALSE(masked.HasMask());
    EXPECT_EQ(masked.GetAlpha(0, 0), 0);
    EXPECT_EQ(masked.GetAlpha(1, 0), 255);

    wxImage invalid;
    EXPECT_DOUBLE_EQ(kxFitImageSize(invalid, 10, 10, 1), -1.0);
    EXPECT_FALSE(invalid.IsOk());

    wxImage image(40, 20, true);
    // A box with a zero side and a filter number out of range both give -1, and the 40x20 size
    // must survive both calls.
    EXPECT_DOUBLE_EQ(kxFitImageSize(image, 0, 10, 1), -1.0);
    EXPECT_DOUBLE_EQ(kxFitImageSize(image, 10, 10, 99), -1.0);
    EXPECT_EQ(image.GetSize(), wxSize(40, 20));

    // 1000x1 into 100x100 would round to 100x0 and lose the picture; one row is kept.
    wxImage thin(1000, 1, true);
    EXPECT_DOUBLE_EQ(kxFitImageSize(thin, 100, 100, 1), 0.1);
    EXPECT_EQ(thin.GetSize(), wxSize(100, 1));
}

TEST(KXApplyImageOpacity, ScalesAlphaOfThisImageOnly)
{
    wxImage opaque = TwoPixels(false);
    kxApplyImageOpacity(opaque, 255);
    EXPECT_FALSE(opaque.HasAlpha());

    struct Case { int opacity; unsigned char before, after; };
    // The results match before * opacity / 255 with the fraction dropped: 100 * 128 / 255 is 50.2,
    // so 50. An opacity below 0 counts as 0, which turns 200 into 0.
    const Case cases[] = {{0, 255, 0}, {128, 255, 128}, {128, 100, 50}, {254, 255, 254}, {-5, 200, 0}};
    for (const Case& c : cases) {
        wxImage image = TwoPixels(true, c.before, c.before);
        // Copying a wxImage shares one reference-counted buffer, so the function must detach its
        // image before it writes.
        const wxImage copy = image;
        kxApplyImageOpacity(image, c.opacity);
        EXPECT_EQ(image.GetAlpha(0, 0), c.after) << c.opacity << " on " << int(c.before);
        EXPECT_EQ(image.GetAlpha(1, 0), c.after) << c.opacity << " on " << int(c.before);
        EXPECT_EQ(copy.GetAlpha(0, 0), c.before) << "the copy shared the change";
    }

    // No alpha yet: from the mask (masked pixels stay transparent), else fully opaque.
    wxImage masked = TwoPixels(false);
    masked.SetMaskColour(0, 0, 255);
    const wxImage maskedCopy = masked;
    kxApplyImageOpacity(masked, 128);
    ASSERT_TRUE(masked.HasAlpha());
    EXPECT_EQ(masked.GetAlpha(0, 0), 0);
    EXPECT_EQ(masked.GetAlpha(1, 0), 128);
    EXPECT_FALSE(maskedCopy.HasAlpha());
    EXPECT_TRUE(maskedCopy.HasMask());
}

TEST(KXBlendImageOnColour, LaysTheImageOverTheColour)
{
    struct Case
    {
        const char* what;
        uint32_t colour;
        unsigned char alpha0;      // of the blue pixel; the red one is opaque
        unsigned char expected[4]; // the blue pixel afterwards: r, g, b, a
    };
    // Half over half red in whole numbers: the colour's share is 128 * 127 / 255 = 63, so alpha is
    // 128 + 63 = 191, red 255 * 63 / 191 = 84 and blue 255 * 128 / 191 = 170.
    const Case cases[] = {
        {"transparent over opaque red", 0xFFFF0000u, 0, {255, 0, 0, 255}},
        {"opaque keeps its colour", 0xFF00FF00u, 255, {0, 0, 255, 255}},
        {"half over half red", 0x80FF0000u, 128, {84, 0, 170, 191}},
        {"transparent over half green", 0x8000FF00u, 0, {0, 255, 0, 128}},
    };
    for (const Case& c : cases) {
        wxImage image = TwoPixels(true, c.alpha0, 255);
        const wxImage copy = image;
        kxBlendImageOnColour(image, c.colour);
        const unsigned char got[4] = {image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0), image.GetAlpha(0, 0)};
        EXPECT_EQ(std::memcmp(got, c.expected, 4), 0)
            << c.what << ": " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << "," << int(got[3]);
        EXPECT_EQ(image.GetRed(1, 0), 255) << c.what;
        EXPECT_EQ(image.GetAlpha(1, 0), 255) << c.what;
        EXPECT_EQ(copy.GetAlpha(0, 0), c.alpha0) << c.what << ": the copy shared the change";
    }

    wxImage untouched = TwoPixels(false);
    // A colour with zero alpha adds nothing, so not even an alpha plane appears.
    kxBlendImageOnColour(untouched, 0x00FF0000u);
    EXPECT_FALSE(untouched.HasAlpha());
    EXPECT_EQ(untouched.GetBlue(0, 0), 255);

    wxImage opaque = TwoPixels(false);
    kxBlendImageOnColour(opaque, 0xFFFFFFFFu);
    ASSERT_TRUE(opaque.HasAlpha());
    EXPECT_EQ(opaque.GetAlpha(0, 0), 255);
    EXPECT_EQ(opaque.GetBlue(0, 0), 255);
    EXPECT_EQ(opaque.GetRed(0, 0), 0);
}
