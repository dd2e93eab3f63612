// The value readers of object file keyword lines, as pure table tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "world/objfile.h"

namespace {

// Radians in one degree, so 90 * kDeg is about 1.5708.
constexpr float kDeg = 3.14159265f / 180.0f;

struct StringCase {
  const char *name;
  const char *text;
  const char *initial;   // the value before the read (null: none)
  const char *expected;  // null: none
  const char *rest;      // the text the reader gives back
};

// In the backslash case the reader sees "a\"b" x. The escaped quote does not end the text, but the
// backslash stays in the value. An empty quoted text counts as no value and keeps the old one.
const StringCase kStringCases[] = {
    {"PlainWord", "heli 12", nullptr, "heli", "12"},
    {"BlanksAndTabsAfterTheWordAreSkipped", "heli \t 12", nullptr, "heli", "12"},
    {"QuotedTextKeepsItsBlanks", "\"Rescue One\" 12", nullptr, "Rescue One", "12"},
    {"BackslashKeepsTheQuoteAndItself", "\"a\\\"b\" x", nullptr, "a\\\"b", "x"},
    {"EmptyQuotedTextLeavesTheValue", "\"\" x", "old", "old", "x"},
    {"EndOfLineLeavesTheValue", "", "old", "old", ""},
    {"UnclosedQuoteRunsToTheEnd", "\"open text", nullptr, "open text", ""},
    {"NewWordReplacesTheOldValue", "new", "old", "new", ""},
};

class GetArgS : public ::testing::TestWithParam<StringCase> {};

TEST_P(GetArgS, ReadsAWordOrAQuotedText) {
  const StringCase &c = GetParam();
  // The reader may replace the value, so the start value is a heap copy and whatever v holds at
  // the end is freed.
  char *v = c.initial != nullptr ? strdup(c.initial) : nullptr;
  const char *rest = GET_ARG_S(c.text, &v);
  if (c.expected == nullptr) {
    EXPECT_EQ(v, nullptr);
  } else {
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, c.expected);
  }
  EXPECT_STREQ(rest, c.rest);
  free(v);
}

INSTANTIATE_TEST_SUITE_P(Table, GetArgS, ::testing::ValuesIn(kStringCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BoolCase {
  const char *word;
  int expected;
};

// The first letter decides, in either case: 0 or n means no, and o means no unless an n follows.
// Other words mean yes, so "false" reads as 1 while "nonsense" reads as 0. Quotes are skipped
// before the letter is looked at.
const BoolCase kBoolCases[] = {
    {"yes", 1}, {"no", 0},     {"No", 0},     {"0", 0},  {"1", 1},        {"off", 0},
    {"OFF", 0}, {"on", 1},     {"ON", 1},     {"oN", 1}, {"false", 1},    {"true", 1},
    {"o", 0},   {"\"no\"", 0}, {"\"on\"", 1}, {"n", 0},  {"nonsense", 0}, {"2", 1},
};

class GetArgB : public ::testing::TestWithParam<BoolCase> {};

TEST_P(GetArgB, ReadsNoOnlyForZeroNAndOWithoutN) {
  // The start value -1 is neither answer, so an unwritten value fails the check.
  int v = -1;
  GET_ARG_B(GetParam().word, &v);
  EXPECT_EQ(v, GetParam().expected) << GetParam().word;
}

// The words are not used as test names, since quotes are not allowed in one. The failure message
// prints the word instead.
INSTANTIATE_TEST_SUITE_P(Table, GetArgB, ::testing::ValuesIn(kBoolCases));

TEST(GetArgNumbers, ReadIntegersAndRealsInOrderAndLeaveMissingOnes) {
  const struct {
    const char *text;
    int i;
    float f;
  } cases[] = {
      {"42 2.5", 42, 2.5f},      {"\"42\" \"2.5\"", 42, 2.5f},  // quoted numbers
      {"-7\t-0.25", -7, -0.25f}, {"012 1e2", 12, 100.0f},       // decimal, not octal
      {"abc xyz", 0, 0.0f},                                     // not numbers: 0
      {"1 nand0000", 1, 0.0f},                                  // not a number that reads as one: 0
      {"1 -inf", 1, 0.0f},       {"1 1e400", 1, 0.0f},          // beyond a float: 0
      {"9", 9, 99.0f},  // the real is missing: its value stays
      {"", 99, 99.0f},  // nothing: both stay
  };
  for (const auto &c : cases) {
    int i = 99;
    float f = 99.0f;
    // The returned rest feeds the next reader, as in a real keyword line. For "9" the rest is
    // empty, so the real keeps its 99.
    const char *s = GET_ARG_I(c.text, &i);
    GET_ARG_F(s, &f);
    EXPECT_EQ(i, c.i) << c.text;
    EXPECT_FLOAT_EQ(f, c.f) << c.text;
  }
}

TEST(GetArgNumbers, NullTextLeavesTheValue) {
  int i = 5;
  float f = 5.0f;
  // Null comes back as null, so a chain of readers can run on without a check between them.
  EXPECT_EQ(GET_ARG_I(nullptr, &i), nullptr);
  EXPECT_EQ(GET_ARG_F(nullptr, &f), nullptr);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(f, 5.0f);
}

TEST(GetArgPos, ReadsThreeRealsAndKeepsMissingOnes) {
  // The three start values differ, so the 9 left in the last place shows that it was neither read
  // nor filled from a neighbour.
  float v[3] = {7.0f, 8.0f, 9.0f};
  const char *rest = GET_ARG_POS("1 -2.5", v);
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1], -2.5f);
  EXPECT_FLOAT_EQ(v[2], 9.0f);
  EXPECT_STREQ(rest, "");
}

TEST(GetArgDir, RepeatsTheLastValueReadAndConvertsToRadians) {
  const struct {
    const char *text;
    float h, p, b;
  } cases[] = {
      {"90", 90 * kDeg, 90 * kDeg, 90 * kDeg},  // one word: all three pi/2
      {"90 45", 90 * kDeg, 45 * kDeg, 45 * kDeg},
      {"10 20 30", 10 * kDeg, 20 * kDeg, 30 * kDeg},
      {"-90 0 0", -90 * kDeg, 0, 0},  // not wrapped
  };
  // A missing angle takes the last one read: "90 45" gives 90, 45, 45. The start value -1 matches
  // no expected angle, so each must have been written.
  for (const auto &c : cases) {
    float v[3] = {-1, -1, -1};
    GET_ARG_DIR(c.text, v);
    EXPECT_NEAR(v[0], c.h, 1e-6) << c.text;
    EXPECT_NEAR(v[1], c.p, 1e-6) << c.text;
    EXPECT_NEAR(v[2], c.b, 1e-6) << c.text;
  }
  // The kept defaults are not converted either: a 1 taken for degrees would come back as about
  // 0.0175.
  float v[3] = {1, 2, 3};
  GET_ARG_DIR("", v);  // no words: the defaults stay
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[2], 3.0f);
}

TEST(GetArgRgba, ReadsAQuotedHexColourAlphaFirstOrFourReals) {
  const struct {
    const char *text;
    float r, g, b, a;
    const char *rest;
  } cases[] = {
      {"\"#80FF0000\" 5", 1.0f, 0.0f, 0.0f, 128.0f / 255.0f, "5"},
      {"\"#ff00ff80\"", 0.0f, 1.0f, 128.0f / 255.0f, 1.0f, ""},
      {"0.1 0.2 0.3 0.4 x", 0.1f, 0.2f, 0.3f, 0.4f, "x"},
      {"0.1 0.2", 0.1f, 0.2f, 9.0f, 9.0f, ""},  // missing reals stay
  };
  // The text puts alpha first but the result is red, green, blue, alpha: #80FF0000 gives 1, 0, 0
  // and 128 / 255. The start value 9 lies outside the colour range and marks components that were
  // not read.
  for (const auto &c : cases) {
    float v[4] = {9, 9, 9, 9};
    const char *rest = GET_ARG_RGBA(c.text, v);
    EXPECT_NEAR(v[0], c.r, 1e-6) << c.text;
    EXPECT_NEAR(v[1], c.g, 1e-6) << c.text;
    EXPECT_NEAR(v[2], c.b, 1e-6) << c.text;
    EXPECT_NEAR(v[3], c.a, 1e-6) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
}

// At the end of the text the result is an empty string, not null, and null is returned only for
// null text.
TEST(NextArg, SkipsTheWordThenBlanksAndTabs) {
  EXPECT_STREQ(NEXT_ARG("one \t two"), "two");
  EXPECT_STREQ(NEXT_ARG("one"), "");
  EXPECT_STREQ(NEXT_ARG(""), "");
  EXPECT_EQ(NEXT_ARG(nullptr), nullptr);
}

}  // namespace
