/*
 * Plain arithmetic without shared state; kxDistanceToSegment projects the point onto the line and
 * leaves the measuring to kxDistance.
 */
#include "core/kxgeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

int kxDistanceSquared(const wxPoint& a, const wxPoint& b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double kxDistance(int x1, int y1, int x2, int y2)
{
    if (x1 == x2)
        return std::abs(y2 - y1);
    if (y1 == y2)
        return std::abs(x2 - x1);
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

double kxDistanceToSegment(int x, int y, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return 0.0;
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // Place of the perpendicular's foot along the segment, 0 at the first end and 1 at the second:
    // from (0, 0) to (10, 0), x = 5 gives 50 / 100 = 0.5. Beyond either end, that end is the
    // nearest point.
    const double t = (dy * (static_cast<double>(y) - y1) + dx * (static_cast<double>(x) - x1)) / (dy * dy + dx * dx);
    int nx = x1, ny = y1;
    if (t > 1.0) {
        nx = x2;
        ny = y2;
    } else if (t >= 0.0) {
        nx = static_cast<int>(x1 + t * dx);
        ny = static_cast<int>(y1 + t * dy);
    }
    return kxDistance(x, y, nx, ny);
}

double kxEaseInOutQuad(double t, double b, double c, double d)
{
    const double u = t / (d / 2.0);
    if (u < 1.0)
        return b + c / 2.0 * u * u;
    const double v = u - 1.0;
    return b - c / 2.0 * (v * (v - 2.0) - 1.0);
}

int kxRoundHalfAway(double value)
{
    const double r = std::round(value);
    if (std::isnan(r))
        return 0;
    // The limits are tested before the cast because converting a double outside the int range is
    // undefined; NaN has to go first, as it fails both comparisons.
    if (r <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (r >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}
