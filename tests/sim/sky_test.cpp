// The per-pass scene update: the clock, the day phase, the light, the sun
// and the moon, and the horizon textures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim_fixture.h"

namespace {

using simtest::Flight;

// ---- Clock ------------------------------------------------------------------------

struct ClockCase {
  const char *name;
  float start;         // time of day before the pass (s)
  std::int64_t lapse;  // ms of the pass
  float compression;
  float expected;
};
// GoogleTest finds this through the argument's namespace and shows the case name in its messages,
// in place of a dump of the struct's bytes.
void PrintTo(const ClockCase &c, std::ostream *os) {
  *os << c.name;
}

// Expected time is start + lapse / 1000 * compression, brought into 0 to 86400 s. For example
// 36000 + 1.5 * 2 = 36003, and -90000 + 2 * 86400 = 82800. The tiny negative time is an edge of
// float precision: -1e-6 + 86400 rounds to 86400 itself, which is already outside the day, so 0 is
// expected.
const ClockCase kClockCases[] = {
    {"OneSecondLater", 36000.0f, 1000, 1.0f, 36001.0f},
    {"CompressionScalesTheLapse", 36000.0f, 1500, 2.0f, 36003.0f},
    {"MidnightWrapsToTheNewDay", 86399.5f, 1000, 1.0f, 0.5f},
    {"NegativeTimeIsBroughtIntoTheDay", -90000.0f, 0, 1.0f, 82800.0f},
    {"CompressionZeroFreezesTheClock", 5000.0f, 1000, 0.0f, 5000.0f},
    // The lapse counts whole, not held to the 1000 s of time_compensation.
    {"LongPassIsNotClamped", 0.0f, 2000000, 1.0f, 2000.0f},
    // Far outside the day (as a command can set it): whole days come off at once.
    {"HugeTimeWrapsInOneStep", 1.0e30f, 0, 1.0f, std::fmod(1.0e30f, 86400.0f)},
    {"TinyNegativeTimeIsMidnight", -1.0e-6f, 0, 1.0f, 0.0f},
    {"InfiniteTimeIsMidnight", INFINITY, 0, 1.0f, 0.0f},
};

class Clock : public testing::TestWithParam<ClockCase> {};

TEST_P(Clock, AdvancesByTheLapseTimesTheCompression) {
  const ClockCase &c = GetParam();
  Flight f;
  f.scene->time_of_day = c.start;
  lapsed_millitime = c.lapse;
  // Set to a value that disagrees with the lapse, so a clock driven by it would fail:
  // OneSecondLater would read 37000 in place of 36001.
  time_compensation = 1000.0f;
  time_compression = c.compression;
  ASSERT_EQ(KOVSimUpdateScene(f.core, f.scene), 0);
  EXPECT_FLOAT_EQ(f.scene->time_of_day, c.expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Clock, testing::ValuesIn(kClockCases),
                         [](const testing::TestParamInfo<ClockCase> &i) { return i.param.name; });

// A null scene must give -1, where a pass that runs gives 0.
TEST(SceneUpdate, WithoutASceneChangesNothing) {
  Flight f;
  EXPECT_EQ(KOVSimUpdateScene(f.core, nullptr), -1);
}

// ---- Day phase, light, sun and moon ----------------------------------------------------

struct SkyCase {
  // Inputs are t, in seconds of the day, and the latitude in degrees; the rest is what the scene
  // must hold after one pass. light is the value shared by the three colour channels, and both
  // directions are unit vectors with z up.
  const char *name;
  float t;
  float latitude;
  int phase;
  float light;
  float sun[3];
  float moon[3];
};
void PrintTo(const SkyCase &c, std::ostream *os) {
  *os << c.name;
}

// Latitude adds a y part of -sin(latitude) to the direction at the equator, and the sum is
// normalised. At 45 degrees the noon sun (0, 0, 1) becomes (0, -0.7071, 1), of length 1.2247,
// giving (0, -0.5774, 0.8165). The -100 degree case expects the result of -90, so latitudes past a
// pole are held at the pole.
const SkyCase kSkyCases[] = {
    {"Midnight", 0.0f, 0.0f, KOVDayPhaseNight, 0.0f, {1, 0, 0}, {0, 0, 1}},
    {"FourInTheMorningIsDark",
     14400.0f,
     0.0f,
     KOVDayPhaseNight,
     0.0f,
     {1, 0, 0},
     {-0.7818f, 0, 0.6235f}},
    {"SunriseInTheEast",
     18000.0f,
     0.0f,
     KOVDayPhaseNight,
     0.4871f,
     {1, 0, 0},
     {-0.9010f, 0, 0.4339f}},
    {"DawnBeginsAtSix",
     21600.0f,
     0.0f,
     KOVDayPhaseDawn,
     0.7627f,
     {0.9749f, 0, 0.2225f},
     {-0.9749f, 0, 0.2225f}},
    {"Morning", 28800.0f, 0.0f, KOVDayPhaseDay, 0.96875f, {0.7818f, 0, 0.6235f}, {-1, 0, 0}},
    {"NoonSunOverhead", 43200.0f, 0.0f, KOVDayPhaseDay, 1.0f, {0, 0, 1}, {-1, 0, 0}},
    {"DuskMoonrise", 61200.0f, 0.0f, KOVDayPhaseDusk, 0.9046f, {-0.9010f, 0, 0.4339f}, {1, 0, 0}},
    {"SunsetInTheWest",
     68400.0f,
     0.0f,
     KOVDayPhaseNight,
     0.4871f,
     {-1, 0, 0},
     {0.9010f, 0, 0.4339f}},
    {"NorthernLatitudeTiltsSouth",
     43200.0f,
     45.0f,
     KOVDayPhaseDay,
     1.0f,
     {0, -0.5774f, 0.8165f},
     {-0.8165f, -0.5774f, 0}},
    {"NorthPole",
     43200.0f,
     90.0f,
     KOVDayPhaseDay,
     1.0f,
     {0, -0.7071f, 0.7071f},
     {-0.7071f, -0.7071f, 0}},
    {"BeyondTheSouthPole",
     43200.0f,
     -100.0f,
     KOVDayPhaseDay,
     1.0f,
     {0, 0.7071f, 0.7071f},
     {-0.7071f, 0.7071f, 0}},
    {"LateEveningAtThirty",
     79200.0f,
     30.0f,
     KOVDayPhaseNight,
     0.0f,
     {-0.8944f, -0.4472f, 0},
     {0.3881f, -0.4472f, 0.8059f}},
};

class Sky : public testing::TestWithParam<SkyCase> {};

TEST_P(Sky, FollowsTheTimeOfDayAndLatitude) {
  const SkyCase &c = GetParam();
  Flight f;
  f.scene->time_of_day = c.t;
  f.scene->gps_latitude = c.latitude;
  // Freezes the clock, so the pass computes the sky for exactly c.t whatever lapse is set.
  time_compression = 0.0f;
  ASSERT_EQ(KOVSimUpdateScene(f.core, f.scene), 0);
  const KOVScene *s = f.scene;
  EXPECT_EQ(s->day_phase, c.phase);
  // The tolerance matches the table, whose values are rounded to four decimals.
  for (int k = 0; k < 3; k++) EXPECT_NEAR(s->light_color[k], c.light, 1e-4) << k;
  EXPECT_FLOAT_EQ(s->light_color[3], 1.0f);
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(s->sun_dir[k], c.sun[k], 1e-4) << "sun " << k;
    EXPECT_NEAR(s->moon_dir[k], c.moon[k], 1e-4) << "moon " << k;
  }
  // A body on the horizon counts as down: at 18000 s the sun is (1, 0, 0) and sun_up must be 0,
  // though the light is already 0.4871. The small threshold keeps a z of about zero from counting
  // as up.
  EXPECT_EQ(s->sun_up, c.sun[2] > 1e-3f ? 1 : 0);
  EXPECT_EQ(s->moon_up, c.moon[2] > 1e-3f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sky, testing::ValuesIn(kSkyCases),
                         [](const testing::TestParamInfo<SkyCase> &i) { return i.param.name; });

struct PhaseCase {
  float t;
  int phase;
};

TEST(DayPhase, ChangesAtTheHourMarks) {
  // The phases change at 6:00, 7:00, 17:00 and 18:00, and each mark belongs to the phase it
  // starts. The first three marks are also tested 0.1 s earlier, to pin the side on which the
  // change falls.
  const PhaseCase cases[] = {{21599.9f, KOVDayPhaseNight}, {21600.0f, KOVDayPhaseDawn},
                             {25199.9f, KOVDayPhaseDawn},  {25200.0f, KOVDayPhaseDay},
                             {61199.9f, KOVDayPhaseDay},   {61200.0f, KOVDayPhaseDusk},
                             {64800.0f, KOVDayPhaseNight}, {86399.0f, KOVDayPhaseNight}};
  for (const PhaseCase &c : cases) EXPECT_EQ(KOVSimDayPhase(c.t), c.phase) << c.t;
}

// ---- Horizon textures ------------------------------------------------------------------

// Runs one pass and tells whether it rebuilt the horizon textures.
bool PassRebuilds(Flight &f) {
  // The rebuild is seen only through its debug message, so runtime_debug must be set. The
  // comparison is exact: any other output in the pass would make this return false.
  testing::internal::CaptureStdout();
  KOVSimUpdateScene(f.core, f.scene);
  return testing::internal::GetCapturedStdout() ==
         "KOVSimUpdateScene(): Updating horizon textures.\n";
}

TEST(Horizon, RebuiltOnlyWhenTheFiveMinuteSlotChanges) {
  Flight f;
  f.core->options.runtime_debug = 1;
  f.scene->time_of_day = 599.0f;
  // No later step changes the lapse, so each pass with a running clock adds 0.4 s: 599.4, 599.8,
  // then 600.2. Slots are 300 s long, so the first two times are in slot 1 and the third is in
  // slot 2.
  lapsed_millitime = 400;

  EXPECT_TRUE(PassRebuilds(f)) << "a loaded scene's slot is -1";
  EXPECT_EQ(f.scene->horizon_slot, 1);
  EXPECT_EQ(f.scene->total_horizon_textures, KOVSimHorizonTextures);
  EXPECT_FALSE(PassRebuilds(f)) << "599.8 s is still slot 1";
  EXPECT_TRUE(PassRebuilds(f)) << "600.2 s is in slot 2";
  EXPECT_EQ(f.scene->horizon_slot, 2);
  // The count is the same after the second rebuild, so new textures replace the old ones and do
  // not add to them.
  EXPECT_EQ(f.scene->total_horizon_textures, KOVSimHorizonTextures);

  // A frozen clock keeps the textures; a reset slot forces a rebuild.
  time_compression = 0.0f;
  EXPECT_FALSE(PassRebuilds(f));
  // With the clock still frozen at 600.2 s, the reset slot is the only cause for this rebuild, and
  // the slot must come back as 2.
  f.scene->horizon_slot = -1;
  EXPECT_TRUE(PassRebuilds(f));
  EXPECT_EQ(f.scene->horizon_slot, 2);
}

}  // namespace
