// Millisecond clock, random numbers, time and coordinate parsers, time strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"

namespace {

// Fixed time of day for the clock seam.
struct timeval fake_now;
// Return code of the fake clock: 0 for a good reading, -1 for a clock that cannot be read.
int fake_rc = 0;
int FakeClock(struct timeval *tv) {
  *tv = fake_now;
  // The time is filled in even when the code reports failure, so a caller that ignores the code
  // would get a plausible time instead of -1.
  return fake_rc;
}

class ClockSeam : public ::testing::Test {
 protected:
  void TearDown() override {
    // The clock source is global to the process. A null source brings back the real clock, which
    // RealClockIsWithinTheDay depends on whatever the order of the tests.
    KOVSetClockSource(nullptr);
    fake_rc = 0;
  }
};

TEST_F(ClockSeam, MillisecondsSinceUtcMidnight) {
  KOVSetClockSource(FakeClock);
  // For the later-day case, whole days drop out and 12:00:05 leaves 43205 seconds; with 123456
  // microseconds cut to 123 ms the result is 43205123.
  struct Case {
    const char *name;
    long sec, usec, expect;
  } cases[] = {
      {"epoch midnight", 0, 0, 0},
      {"microseconds are cut to whole ms", 0, 999, 0},
      {"one ms", 0, 1000, 1},
      {"later the same day", 3 * 86400 + 12 * 3600 + 5, 123456, (12 * 3600 + 5) * 1000L + 123},
      {"last ms before midnight", 86399, 999999, 86399999},
      {"midnight wraps to 0", 86400 * 20000L, 0, 0},
  };
  for (const Case &c : cases) {
    fake_now.tv_sec = c.sec;
    fake_now.tv_usec = c.usec;
    EXPECT_EQ(KOVGetCurMilliTime(), c.expect) << c.name;
  }
}

TEST_F(ClockSeam, UnreadableClockGivesMinusOne) {
  KOVSetClockSource(FakeClock);
  fake_rc = -1;
  EXPECT_EQ(KOVGetCurMilliTime(), -1);
}

TEST_F(ClockSeam, RealClockIsWithinTheDay) {
  const long t = KOVGetCurMilliTime();
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 86400000L);
}

TEST(Random, FollowsTheStandardGenerator) {
  // Reference values are drawn first and the generator is then seeded again, so both functions
  // must consume one rand() call apiece, in this order, to match them.
  std::srand(1234);
  const int a = std::rand();
  const float b = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
  std::srand(1234);
  EXPECT_EQ(KOVRandom(), a);
  // Exact equality holds because the reference is computed with the same float scaling by 1 /
  // 2^31.
  EXPECT_EQ(KOVRandomCoeff(), b);
  for (int i = 0; i < 1000; i++) {
    EXPECT_GE(KOVRandom(), 0);
    const float c = KOVRandomCoeff();
    EXPECT_GE(c, 0.0f);
    // The upper bound includes 1, since a float keeps 24 significant bits and the largest draws
    // round up.
    EXPECT_LE(c, 1.0f);
  }
}

TEST(Random, LargestRandRoundsToOne) {
  // rand() values this close to 2^31 round up to 2^31 as floats.
  EXPECT_EQ(static_cast<float>(RAND_MAX) * (1.0f / 2147483648.0f), 1.0f);
}

TEST(ParseTimeOfDay, Table) {
  // Values wrap without a carry: 25:70 gives hour 1 and minute 10. The p suffix adds 12 before
  // wrapping, so 12p is 24 and becomes 0. The huge hour is held to 2147483647, which leaves 7
  // modulo 24, and the suffix makes it 19. At the negative end -2147483648 leaves -8, and
  // 2147483647 minutes leave 7 modulo 60.
  struct Case {
    const char *name;
    const char *text;
    int rc, h, m, s;
  } cases[] = {
      {"hours and minutes", "7:30", 0, 7, 30, 0},
      {"hours, minutes and seconds", "7:30:15", 0, 7, 30, 15},
      {"pm suffix with minutes", "7:30pm", 0, 19, 30, 0},
      {"pm suffix alone", "7pm", 0, 19, 0, 0},
      {"capital P", "7:30PM", 0, 19, 30, 0},
      {"12p wraps to hour 0", "12p", 0, 0, 0, 0},
      {"out-of-range values wrap", "25:70", 0, 1, 10, 0},
      {"seconds wrap", "1:2:75", 0, 1, 2, 15},
      {"hour only", "14", 0, 14, 0, 0},
      {"third colon cuts the seconds", "1:2:3:4", 0, 1, 2, 3},
      {"only the first word counts", "8:15 9:45", 0, 8, 15, 0},
      {"a word after a tab is ignored", "8:15\t9:45", 0, 8, 15, 0},
      {"negative hours stay negative", "-5", 0, -5, 0, 0},
      {"huge afternoon hour is held to the int range", "99999999999999999999p", 0, 19, 0, 0},
      {"huge negative hour and minutes", "-99999999999999999999:99999999999999999999", 0, -8, 7, 0},
      {"leading blank gives midnight", " 7:30", 0, 0, 0, 0},
      {"leading tab gives midnight", "\t7:30", 0, 0, 0, 0},
      {"no digits", "noon", 0, 0, 0, 0},
      {"empty text", "", -1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    // Starting at 99, which no case expects, shows that the outputs are written in the failing
    // case as well.
    int h = 99, m = 99, s = 99;
    EXPECT_EQ(KOVParseTimeOfDay(c.text, &h, &m, &s), c.rc) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
    EXPECT_EQ(m, c.m) << c.name;
    EXPECT_EQ(s, c.s) << c.name;
  }
}

TEST(ParseTimeOfDay, NullTextAndNullOutputs) {
  int h = 99;
  // Failure still sets the outputs that were given to 0, and null outputs are skipped.
  EXPECT_EQ(KOVParseTimeOfDay(nullptr, &h, nullptr, nullptr), -1);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(KOVParseTimeOfDay("7:30:15", nullptr, nullptr, nullptr), 0);
}

TEST(ParseTimeOfDay, LongWordIsCut) {
  // The word is cut at 79 characters, so the seconds after it are not seen.
  std::string text = "1:2:" + std::string(75, '0') + "9";
  // In the first text the 9 is character 4 + 75 + 1 = 80 and falls off; with one zero fewer it is
  // character 79 and survives as the seconds.
  int h, m, s;
  EXPECT_EQ(KOVParseTimeOfDay(text.c_str(), &h, &m, &s), 0);
  EXPECT_EQ(s, 0);
  text = "1:2:" + std::string(74, '0') + "9";
  EXPECT_EQ(KOVParseTimeOfDay(text.c_str(), &h, &m, &s), 0);
  EXPECT_EQ(s, 9);
}

TEST(ParseDMS, Table) {
  // Minutes are divided by 60 and take the sign of the degrees: 45'30"30 is 45 + 30.30 / 60 =
  // 45.505, and 120'15W is -(120 + 0.25). A hemisphere letter turns a positive value negative but
  // leaves a negative one as it is.
  struct Case {
    const char *name;
    bool longitude;
    const char *text;
    int rc;
    float value;
  } cases[] = {
      {"decimal south", false, "45.5S", 0, -45.5f},
      {"decimal lower-case south", false, "45.5s", 0, -45.5f},
      {"decimal north", false, "45.5", 0, 45.5f},
      {"negative decimal with letter stays negative", false, "-45.5S", 0, -45.5f},
      {"degrees and minutes", false, "45'30", 0, 45.5f},
      {"hundredths of a minute", false, "45'30\"30", 0, 45.505f},
      {"second quote cuts the hundredths", false, "45'30\"30\"99", 0, 45.505f},
      {"negative degrees subtract minutes", false, "-45'30", 0, -45.5f},
      {"south degrees and minutes", false, "45'30S", 0, -45.5f},
      {"zero degrees ignore the letter", false, "0'30S", 0, 0.5f},
      {"latitude ignores W", false, "45.5W", 0, 45.5f},
      {"longitude west", true, "120W", 0, -120.0f},
      {"longitude lower-case west", true, "120w", 0, -120.0f},
      {"longitude ignores S", true, "120S", 0, 120.0f},
      {"longitude west minutes", true, "120'15W", 0, -120.25f},
      {"only the first word", false, "10 S", 0, 10.0f},
      {"leading blank gives 0", false, " 45.5", 0, 0.0f},
      {"leading tab gives 0", true, "\t45.5", 0, 0.0f},
      {"empty text", false, "", -1, 0.0f},
      {"empty longitude", true, "", -1, 0.0f},
  };
  for (const Case &c : cases) {
    float v = 99.0f;
    const int rc = c.longitude ? KOVParseLongitudeDMS(c.text, &v) : KOVParseLatitudeDMS(c.text, &v);
    EXPECT_EQ(rc, c.rc) << c.name;
    EXPECT_FLOAT_EQ(v, c.value) << c.name;
  }
  float v = 99.0f;
  EXPECT_EQ(KOVParseLatitudeDMS(nullptr, &v), -1);
  // A null text sets the output to 0 just as an empty one does, so callers do not see the old
  // value after -1.
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(KOVParseLongitudeDMS(nullptr, nullptr), -1);
  EXPECT_EQ(KOVParseLongitudeDMS("12W", nullptr), 0);
}

TEST(TimeOfDayString, Table) {
  // Times are brought into one day before hours and minutes are taken: -0.5 becomes 86399.5, which
  // reads 23:59, and 90 seconds on an earlier day reads 0:01.
  struct Case {
    const char *name;
    float t;
    const char *text;
  } cases[] = {
      {"midnight", 0.0f, "0:00"},
      {"fractional seconds are dropped", 12 * 3600 + 34 * 60 + 56.5f, "12:34"},
      {"negative wraps back a day", -60.0f, "23:59"},
      {"a day later wraps", 86400.0f + 3600.0f, "1:00"},
      {"last minute", 86399.0f, "23:59"},
      {"tiny negative is just before midnight", -0.5f, "23:59"},
      {"several days back", -3 * 86400.0f + 90.0f, "0:01"},
  };
  for (const Case &c : cases) EXPECT_STREQ(KOVTimeOfDayString(nullptr, c.t), c.text) << c.name;
}

TEST(DeltaTimeString, Table) {
  // The text names the largest unit and the one just below it, leaving out a lower unit that is
  // zero. So 3601 seconds is 1 hour with 0 minutes and reads "1 hour", the leftover second being
  // too small to appear.
  struct Case {
    const char *name;
    long t;
    const char *text;
  } cases[] = {
      {"zero", 0, "none"},
      {"negative", -5, "none"},
      {"one second", 1, "1 second"},
      {"seconds", 59, "59 seconds"},
      {"whole minute", 60, "1 minute"},
      {"minute and second", 61, "1 minute 1 second"},
      {"minutes and seconds", 125, "2 minutes 5 seconds"},
      {"last before an hour", 3599, "59 minutes 59 seconds"},
      {"whole hour", 3600, "1 hour"},
      {"hour and a second drops the second", 3601, "1 hour"},
      {"hour and a minute", 3660, "1 hour 1 minute"},
      {"hours and minutes drop the seconds", 2 * 3600 + 2 * 60 + 2, "2 hours 2 minutes"},
      {"last before a day", 86399, "23 hours 59 minutes"},
      {"one day", 86400, "1 day"},
      {"days and hours", 2 * 86400 + 3 * 3600 + 59, "2 days 3 hours"},
      {"day and an hour", 86400 + 3600, "1 day 1 hour"},
  };
  for (const Case &c : cases) EXPECT_STREQ(KOVDeltaTimeString(nullptr, c.t), c.text) << c.name;
}

TEST(DeltaTimeString, ADayIsNotThePreviousText) {
  // A long duration used to hand back whatever the previous call wrote.
  KOVDeltaTimeString(nullptr, 5);
  EXPECT_STRNE(KOVDeltaTimeString(nullptr, 86400 * 3), "5 seconds");
}

}  // namespace
