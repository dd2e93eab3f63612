// Whole numbers made from floating-point values that may be anything: not a
// number, infinite or far beyond the int range (positions of far-away or
// broken objects, sizes from files). Converting such a value with a plain cast
// is undefined; these conversions never are. Calls nothing.
#ifndef KOV_UTIL_NUMCONV_H
#define KOV_UTIL_NUMCONV_H

#include <climits>

// The reach of the whole numbers the drawers and maps make from floats
// (pixels, degrees, frame numbers): far beyond any window or map, yet small
// enough that sums and differences of a few of them stay within int.
constexpr int kWholeDrawReach = 1 << 24;

// v truncated toward zero and held within [-reach, reach]; not a number
// gives 0.
inline int WholeWithin(double v, int reach = INT_MAX) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(reach)) return reach;
  if (v <= -static_cast<double>(reach)) return -reach;
  return static_cast<int>(v);
}

// v truncated toward zero and held within [INT_MIN, INT_MAX]; not a number
// gives 0. For whole values read from files.
inline int WholeOf(double v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return WholeWithin(v);
}

// WholeWithin for the drawers and maps: held within kWholeDrawReach.
inline int WholeDrawn(double v) {
  return WholeWithin(v, kWholeDrawReach);
}

#endif
