// The auto-shape catalogue: where each outline reaches in its rectangle, the donut's hole, the
// open line of an unknown index, and the names.
#include "graphics/context/kxautoshape.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// L 10, T 20, W 120, H 90: R = 129 and B = 109 are the inclusive edges.
const wxRect kRect(10, 20, 120, 90);

} // namespace

TEST(AutoShapes, EachOutlineReachesWhereItsGeometrySays)
{
    const struct
    {
        int index;
        double left, top, right, bottom;
    } table[] = {
        {0, 10, 20, 130, 110},   // the rectangle covers W by H
        {7, 10, 20, 129, 109},   // polygons end on R and B
        {14, 10, 20, 130, 110},  // unit shapes reach L + W and T + H
        {17, 10, 65, 130, 110},  // lower half ring
        {18, 10, 20, 130, 65},   // upper half ring
        {19, 10, 20, 130, 110},
        {20, 9, 20, 129, 110},   // mirrored about R: R - W to R
        {21, 10, 20, 130, 110},
        {22, 10, 19, 130, 109},  // mirrored about B: B - H to B
        {23, 10, 20, 129, 110},  // the tail's tip at T + H
        {24, 10, 20, 129, 109},  // the rounded callout's tip at B
        {-1, 129, 20, 129, 109}, // nothing chosen: the right edge only
        {25, 129, 20, 129, 109},
    };
    for (const auto& row : table) {
        const wxRect2DDouble box = kxCreateAutoShapePath(row.index, kRect).GetBoxRect();
        EXPECT_NEAR(box.m_x, row.left, 0.01) << row.index;
        EXPECT_NEAR(box.m_y, row.top, 0.01) << row.index;
        EXPECT_NEAR(box.m_x + box.m_width, row.right, 0.01) << row.index;
        EXPECT_NEAR(box.m_y + box.m_height, row.bottom, 0.01) << row.index;
    }
}

TEST(AutoShapes, TheDonutFilledOddEvenKeepsItsHoleAndAnUnknownIndexIsOnlyALine)
{
    CKXGraphicsBitmap bitmap(140, 120);
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        ASSERT_TRUE(gc && gc->IsOk());
        gc->SetBrushFromWx(*wxRED_BRUSH);
        gc->FillPath(kxCreateAutoShapePath(16, kRect), KXFillRule::Alternate);
    }
    EXPECT_EQ(bitmap.GetPixel(70, 65).Alpha(), 0);        // the centre: the hole
    EXPECT_EQ(bitmap.GetPixel(20, 65), wxColour(255, 0, 0, 255)); // the ring
    EXPECT_EQ(bitmap.GetPixel(12, 22).Alpha(), 0);        // outside the outer ellipse

    // A fill of the open line covers nothing; its stroke marks only column R.
    CKXGraphicsBitmap line(140, 120);
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(line));
        ASSERT_TRUE(gc && gc->IsOk());
        gc->SetAntialias(false);
        gc->SetBrushFromWx(*wxRED_BRUSH);
        gc->SetPenFromWx(wxPen(*wxBLUE, 1));
        const CKXGraphicsPath path = kxCreateAutoShapePath(-1, kRect);
        gc->FillPath(path, KXFillRule::Alternate);
        gc->StrokePath(path);
    }
    int painted = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 140; ++x)
            if (line.GetPixel(x, y).Alpha() > 0) {
                ++painted;
                EXPECT_EQ(line.GetPixel(x, y), *wxBLUE) << x << "," << y;
                EXPECT_NEAR(x, 129, 1) << y;
            }
    EXPECT_GE(painted, 89);
}

TEST(AutoShapes, NamesFollowTheCatalogueAndUnknownIndexesHaveNone)
{
    const struct
    {
        int index;
        const char* name;
    } table[] = {{0, "Rectangle"},          {1, "Rounded Rectangle"},  {3, "Parallelogram"},
                 {4, "Parallelogram"},      {12, "Crisscross"},        {16, "Donut"},
                 {17, "Block Arc"},         {18, "Block Arc"},         {22, "Bottom Arrow"},
                 {24, "Rounded Rectangle Callout"}, {-1, ""},          {25, ""}};
    for (const auto& row : table)
        EXPECT_EQ(kxGetAutoShapeName(row.index), row.name) << row.index;
}
