#include "core/kxgeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(KXGeometry, Distances)
{
    EXPECT_EQ(kxDistanceSquared(wxPoint(1, 2), wxPoint(4, 6)), 25);
    EXPECT_EQ(kxDistanceSquared(wxPoint(-3, 0), wxPoint(0, -4)), 25);

    struct Case { int x1, y1, x2, y2; double expected; };
    const Case distances[] = {
        {0, 0, 3, 4, 5.0},
        {7, -2, 7, 9, 11.0},   // same x
        {5, 3, -6, 3, 11.0},   // same y
        {1, 1, 1, 1, 0.0},
        {0, 0, 1, 1, std::sqrt(2.0)},
    };
    for (const Case& c : distances)
        EXPECT_DOUBLE_EQ(kxDistance(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(KXGeometry, DistanceToSegment)
{
    struct Case { int x, y, x1, y1, x2, y2; double expected; };
    const Case cases[] = {
        {5, 5, 0, 0, 10, 0, 5.0},     // above the middle
        {13, 4, 0, 0, 10, 0, 5.0},    // beyond the end: distance to (10, 0)
        {-3, -4, 0, 0, 10, 0, 5.0},   // before the start: distance to (0, 0)
        {50, 50, 3, 3, 3, 3, 0.0},    // a segment of length zero
        {0, 10, 0, 0, 10, 10, std::sqrt(50.0)}, // nearest point (5, 5)
        {1, 0, 0, 0, 3, 2, 1.0},      // nearest point (0.69, 0.46) is cut to (0, 0)
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(kxDistanceToSegment(c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.expected)
            << "point " << c.x << "," << c.y;
}

TEST(KXGeometry, EaseInOutQuad)
{
    struct Case { double t, expected; };
    const Case cases[] = {{0, 0}, {250, 12.5}, {500, 50}, {750, 87.5}, {1000, 100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(kxEaseInOutQuad(c.t, 0, 100, 1000), c.expected) << "t = " << c.t;
    EXPECT_DOUBLE_EQ(kxEaseInOutQuad(5, 20, -10, 10), 15.0);
}

TEST(KXGeometry, RoundHalfAwayFromZero)
{
    struct Case { double value; int expected; };
    const Case cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN},
                          {std::nan(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(kxRoundHalfAway(c.value), c.expected) << c.value;
}
