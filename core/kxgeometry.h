// Distances for hit tests, rounding and the easing curve of animations. Pure functions, any
// thread.
#pragma once

#include <wx/gdicmn.h>

// Squared distance in integers, for comparisons without a square root.
int kxDistanceSquared(const wxPoint& a, const wxPoint& b);

// Exact along an axis; Euclidean otherwise.
double kxDistance(int x1, int y1, int x2, int y2);

// Distance from (x, y) to the segment (x1, y1)-(x2, y2); 0 for a segment of length zero.
double kxDistanceToSegment(int x, int y, int x1, int y1, int x2, int y2);

// Quadratic ease-in-out: b at t = 0, b + c / 2 at t = d / 2, b + c at t = d.
double kxEaseInOutQuad(double t, double b, double c, double d);

// Nearest integer, halves away from zero; clamped to the int range, 0 for NaN.
int kxRoundHalfAway(double value);
