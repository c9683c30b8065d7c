// Cursor shapes: the standard cursors a loader hands in, sharing of equal shapes during a
// capture, and the pictures the shapes make.
#include <memory>

#include <gtest/gtest.h>

#include "graphics/context/contextbase.h"
#include "model/tracks/kxcursorshape.h"

namespace {

// A 2 x 3 picture whose pixels all hold value; hot spot (1, 2).
KXCursorImage Picture(std::uint32_t value)
{
    KXCursorImage image;
    image.width = 2;
    image.height = 3;
    image.hotX = 1;
    image.hotY = 2;
    image.pixels.assign(6, value);
    return image;
}

// The desktop's standard cursors: kind k is drawn in colour 0xFF000000 + k; kind 4 is missing.
class CursorShapes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shapes already loaded would hide the new loader, so the shared object is dropped first
        // and the next Get() starts afresh. TearDown drops it again before the old loader returns,
        // so the fake cursors do not outlive the test.
        KXSingleton<KXStandardCursors>::DestroyInstance();
        m_previous = kxSetStandardCursorLoader([](int kind, KXCursorImage& image) {
            if (kind == 4)
                return false;
            // A different colour for each kind lets a captured picture match one standard cursor
            // at most.
            image = Picture(0xFF000000u + std::uint32_t(kind));
            return true;
        });
    }
    void TearDown() override
    {
        KXSingleton<KXStandardCursors>::DestroyInstance();
        kxSetStandardCursorLoader(m_previous);
    }

    KXStandardCursorLoader m_previous;
};

} // namespace

TEST_F(CursorShapes, TheStandardTableEndsWithItsTerminator)
{
    const auto& table = kxGetStandardCursorTable();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].name, "Arrow");
    EXPECT_EQ(table[13].identifier, 32651);
    EXPECT_EQ(table[14].name, "Custom");
    EXPECT_EQ(table[15].index, 15);
    EXPECT_EQ(table[15].identifier, 0);
    // Rows 0 to 13 are real cursors; Custom and the terminator do not count. Without kind 4, 14 -
    // 1 = 13 remain.
    EXPECT_EQ(KXStandardCursors::Get()->GetCount(), 13u) << "kinds the desktop lacks are skipped";
}

TEST_F(CursorShapes, ACapturedStandardCursorIsTheSharedStandardShape)
{
    KXCursorShapeList list;
    // Add takes the new shape over but may return another one: here the pixels equal kind 0, so
    // the caller gets the standard shape. Use the returned pointer, not the one passed in.
    KXCursorShape* arrow = list.Add(std::make_unique<KXCursorShape>(Picture(0xFF000000u)));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, KXStandardCursors::Get()->GetShape(0));
    EXPECT_EQ(arrow->GetKind(), 0);
    EXPECT_EQ(list.Add(std::make_unique<KXCursorShape>(Picture(0xFF000000u))), arrow);

    // This colour is none of those the loader hands out, so no standard shape matches.
    KXCursorShape* custom = list.Add(std::make_unique<KXCursorShape>(Picture(0x80402010u)));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetKind(), KXCursorShape::kCustom);
    EXPECT_EQ(list.Add(std::make_unique<KXCursorShape>(Picture(0x80402010u))), custom)
        << "the same custom cursor sampled twice is one shape";
    KXCursorImage moved = Picture(0x80402010u);
    moved.hotX = 0;
    EXPECT_NE(list.Add(std::make_unique<KXCursorShape>(moved)), custom) << "another hot spot";
    // The arrow, the custom shape and the one with the moved hot spot; repeated samples added
    // nothing.
    EXPECT_EQ(list.GetShapes().size(), 3u);

    EXPECT_EQ(list.Add(std::make_unique<KXCursorShape>()), nullptr);
    KXCursorImage torn = Picture(1);
    // Five pixels are left for a 2 x 3 picture.
    torn.pixels.pop_back();
    EXPECT_EQ(list.Add(std::make_unique<KXCursorShape>(torn)), nullptr) << "pixels that do not fill it";

    // After this only arrow is used again, since KXStandardCursors holds it. Reading its width
    // below touches the object itself, which comparing pointers does not.
    list.Clear();
    EXPECT_TRUE(list.GetShapes().empty());
    EXPECT_EQ(KXStandardCursors::Get()->GetShape(0), arrow) << "standard shapes stay with the desktop's";
    EXPECT_EQ(arrow->GetWidth(), 2);
}

TEST_F(CursorShapes, PicturesKeepTheirTransparencyAndHotSpot)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    // Pixels are 0xAARRGGBB, so this is opaque red. They run row by row from the top left, which
    // makes pixels[0] the corner (0, 0).
    KXCursorImage image = Picture(0xFFFF0000u);
    image.pixels[0] = 0; // fully transparent
    const KXCursorShape shape(image);
    const CKXGraphicsBitmap bitmap = shape.GetBitmap();
    ASSERT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetPixel(0, 0).Alpha(), 0);
    EXPECT_EQ(bitmap.GetPixel(1, 0), wxColour(255, 0, 0, 255));
    EXPECT_TRUE(KXCursorShape().GetBitmap().IsNull());

    CKXGraphicsBitmap screen(10, 10);
    screen.Clear();
    shape.DrawOnBitmap(screen, -1, 5);
    EXPECT_EQ(screen.GetPixel(4, 4).Alpha(), 0) << "nothing for a negative coordinate";
    // With hot spot (1, 2) the picture starts at (5 - 1, 5 - 2) = (4, 3) and covers columns 4 to 5
    // and rows 3 to 5. So (4, 3) is its transparent corner and (6, 5) lies just outside.
    shape.DrawOnBitmap(screen, 5, 5);
    EXPECT_EQ(screen.GetPixel(5, 5), wxColour(255, 0, 0, 255)) << "the hot spot lands on the point";
    EXPECT_EQ(screen.GetPixel(4, 3).Alpha(), 0) << "its transparent corner stays transparent";
    EXPECT_EQ(screen.GetPixel(5, 3), wxColour(255, 0, 0, 255));
    EXPECT_EQ(screen.GetPixel(6, 5).Alpha(), 0);
}
