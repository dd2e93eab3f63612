// The wrap rule of message boxes, counted by KOVMenuMessageBoxTotalLines.
#include <gtest/gtest.h>

#include "menu/menu.h"

namespace {

// Runs one parameterised check over a table of texts, column limits and expected line counts.
struct WrapCase {
  const char *name;
  const char *text;
  int columns;
  // A single word may fill the limit exactly, so "abcd" at 4 is one line, and "abcdefghij" splits
  // into abcd, efgh and ij. A line that has blanks to break at wraps once it reaches the limit:
  // "Hello world again" is 5 + 1 + 5 + 1 + 5 = 17 columns, one line at 18 but two at 17.
  int lines;
};

class WrapRule : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapRule, CountsLines) {
  const WrapCase &c = GetParam();
  EXPECT_EQ(KOVMenuMessageBoxTotalLines(c.text, c.columns), c.lines) << '"' << c.text << '"';
}

// The lambda turns each row's name into the test's name, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapRule,
    ::testing::Values(WrapCase{"NoTextHasNoLines", nullptr, 10, 0},
                      WrapCase{"EmptyTextHasNoLines", "", 10, 0},
                      WrapCase{"OneWord", "Hello", 10, 1},
                      // The break character forms an empty line of its own.
                      WrapCase{"TwoWordsOneBreakMakeThreeLines", "Hello\nworld", 40, 3},
                      WrapCase{"ATrailingBreakCountsItsEmptyLine", "Hello\n", 40, 2},
                      WrapCase{"CarriageReturnAndLineFeedAreTwoBreaks", "a\r\nb", 40, 4},
                      WrapCase{"ALongWordSplitsAfterExactlyTheLimit", "abcdefghij", 4, 3},
                      WrapCase{"AWordAtExactlyTheLimitIsOneLine", "abcd", 4, 1},
                      WrapCase{"SpacesBreakAtTheLastRunOfBlanks", "aa bb cc dd", 7, 2},
                      WrapCase{"ARunOfBlanksCountsOneColumn", "aa     bb", 6, 1},
                      WrapCase{"LeadingBlanksOfALineAreSkipped", "   abcd", 4, 1},
                      // 17 columns: Hello, blank, world, blank, again; tags count nothing.
                      WrapCase{"TagsTakeNoColumns", "Hello <bold>world<default> again", 18, 1},
                      WrapCase{"TheSeventeenthColumnReachesALimitOfSeventeen",
                               "Hello <bold>world<default> again", 17, 2},
                      WrapCase{"ColumnsBelowOneCountAsOne", "abc", 0, 3}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
