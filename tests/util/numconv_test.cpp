// Whole numbers from floating-point values that may be anything: truncated
// toward zero, held to a reach, not a number read as 0.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "util/numconv.h"

namespace {

// WholeOf holds values from files to the int range; WholeDrawn holds what
// the drawers make to their reach, so they can add and subtract a few.
TEST(WholeNumbers, TruncateTowardZeroAndHoldToTheirReach) {
  const struct {
    const char *name;
    double v;
    int whole_of;
    int drawn;
  } cases[] = {
      {"a fraction is truncated", 2.9, 2, 2},
      {"below zero toward zero", -2.9, -2, -2},
      {"the drawers' reach itself", double(kWholeDrawReach), kWholeDrawReach, kWholeDrawReach},
      {"the largest int", 2147483647.0, INT_MAX, kWholeDrawReach},
      {"the smallest int", -2147483648.0, INT_MIN, -kWholeDrawReach},
      {"beyond the int range", 3e9, INT_MAX, kWholeDrawReach},
      {"as far as a float goes below zero", -1e30, INT_MIN, -kWholeDrawReach},
      {"infinite", INFINITY, INT_MAX, kWholeDrawReach},
      {"infinite below zero", -INFINITY, INT_MIN, -kWholeDrawReach},
      {"not a number", std::nan(""), 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholeOf(c.v), c.whole_of);
    EXPECT_EQ(WholeDrawn(c.v), c.drawn);
  }
  EXPECT_EQ(WholeWithin(-3e9), INT_MIN + 1) << "the whole int range, held symmetrically";
  EXPECT_EQ(WholeWithin(2147483647.0), INT_MAX);
}

}  // namespace
