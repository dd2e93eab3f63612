// Whole numbers from values read from files: truncated toward zero, held to
// the int range, not a number read as 0.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "util/numconv.h"

namespace {

TEST(WholeOf, TruncatesTowardZeroAndHoldsToTheIntRange) {
  const struct {
    const char *name;
    double v;
    int whole;
  } cases[] = {
      {"a fraction truncates toward zero", 2.9, 2},
      {"a negative fraction too", -2.9, -2},
      {"the largest int stays", 2147483647.0, INT_MAX},
      {"the smallest int stays", -2147483648.0, INT_MIN},
      {"beyond the top held there", 1e30, INT_MAX},
      {"beyond the bottom held there", -1e30, INT_MIN},
      {"infinity held at the top", INFINITY, INT_MAX},
      {"minus infinity held at the bottom", -INFINITY, INT_MIN},
      {"not a number reads as 0", NAN, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(WholeOf(c.v), c.whole) << c.name;
}

}  // namespace
