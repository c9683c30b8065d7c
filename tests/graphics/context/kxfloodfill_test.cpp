// Exact-colour flood fill: 4-connected areas, exact matching, complete fills of large areas.
#include "graphics/context/kxfloodfill.h"

#include <gtest/gtest.h>

namespace {

// Bitmap from rows of characters; each character picks a colour.
CKXGraphicsBitmap Picture(const std::vector<std::string>& rows)
{
    const int w = int(rows[0].size()), h = int(rows.size());
    std::vector<unsigned char> px;
    for (const std::string& row : rows)
        for (char ch : row) {
            switch (ch) {
            case '#': px.insert(px.end(), {0, 0, 0, 255}); break;         // black
            case 'a': px.insert(px.end(), {0, 0, 0, 254}); break;         // black, alpha 254
            default: px.insert(px.end(), {255, 255, 255, 255}); break;    // white
            }
        }
    return CKXGraphicsBitmap(px.data(), w, h);
}

// Which pixels hold the fill's stored bytes (green, opaque).
std::vector<std::string> Filled(const CKXGraphicsBitmap& b)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < b.GetWidth(); ++x)
            row += b.GetPixel(x, y) == wxColour(0, 255, 0, 255) ? 'G' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(FloodFill, FillsTheFourConnectedAreaOnly)
{
    struct Case
    {
        std::vector<std::string> picture;
        wxPoint start;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        // Areas touching only at a corner stay apart.
        {{"..##", "..##", "##..", "##.."}, {0, 0}, {"GG..", "GG..", "....", "...."}},
        // A ragged area reached around walls from both sides.
        {{".#...", ".#.#.", "...#.", "####."}, {0, 0},
         {"G.GGG", "G.G.G", "GGG.G", "....G"}},
        // A pixel differing only in alpha is a border.
        {{"...", ".a.", "..."}, {0, 0}, {"GGG", "G.G", "GGG"}},
        // One-colour bitmap: everything.
        {{"###", "###"}, {2, 1}, {"GGG", "GGG"}},
    };
    for (const Case& c : cases) {
        CKXGraphicsBitmap b = Picture(c.picture);
        EXPECT_TRUE(kxFloodFill(b, c.start, wxColour(0, 255, 0)));
        EXPECT_EQ(Filled(b), c.expect) << c.picture[0];
    }
}

TEST(FloodFill, RefusesOutsideStartsAndEmptyBitmaps)
{
    CKXGraphicsBitmap b = Picture({"...", "..."});
    for (wxPoint p : {wxPoint(3, 0), wxPoint(-1, 0), wxPoint(0, 2), wxPoint(0, -1)})
        EXPECT_FALSE(kxFloodFill(b, p, *wxGREEN)) << p.x << "," << p.y;
    EXPECT_EQ(Filled(b), (std::vector<std::string>{"...", "..."}));
    CKXGraphicsBitmap none;
    EXPECT_FALSE(kxFloodFill(none, wxPoint(0, 0), *wxGREEN));
}

TEST(FloodFill, StoresThePremultipliedColourAndLeavesSharersAlone)
{
    CKXGraphicsBitmap b = Picture({"..", ".."});
    const CKXGraphicsBitmap shared = b;
    ASSERT_TRUE(kxFloodFill(b, wxPoint(1, 1), wxColour(255, 0, 0, 128)));
    std::vector<unsigned char> px(16);
    b.GetPixels(px.data());
    EXPECT_EQ(std::vector<unsigned char>(px.begin(), px.begin() + 4),
              (std::vector<unsigned char>{0, 0, 128, 128}));
    EXPECT_EQ(shared.GetPixel(0, 0), wxColour(255, 255, 255, 255));

    // Filling with the seed's own colour changes nothing and ends at once.
    CKXGraphicsBitmap same = Picture({"##", "##"});
    EXPECT_TRUE(kxFloodFill(same, wxPoint(0, 0), wxColour(0, 0, 0)));
    EXPECT_EQ(same.GetPixel(1, 1), wxColour(0, 0, 0, 255));
}

TEST(FloodFill, CompletesLargeMazeLikeAreas)
{
    // A comb whose every tooth needs its own seed: a fixed queue of width × height entries
    // would not be the limit here, and the whole area must be painted.
    const int w = 801, h = 600;
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    for (int x = 1; x < w; x += 2)
        for (int y = (x / 2) % 2 ? 0 : 1; y < h - ((x / 2) % 2 ? 1 : 0); ++y)
            rows[size_t(y)][size_t(x)] = '#';
    CKXGraphicsBitmap b = Picture(rows);
    ASSERT_TRUE(kxFloodFill(b, wxPoint(0, 0), wxColour(0, 255, 0)));
    int left = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[size_t(y)][size_t(x)] == '.' && b.GetPixel(x, y) != wxColour(0, 255, 0, 255))
                ++left;
    EXPECT_EQ(left, 0);
}
