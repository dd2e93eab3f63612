// Lightning of the cloud billboard sets: scheduling, the flash, the bolt and
// the thunder's random draw, on the program clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim_fixture.h"

namespace {

using simtest::Flight;

constexpr float kRandScale = 1.0f / 2147483648.0f;  // rand() to [0, 1]

// A billboard set 500 m up, 1000 m wide and 200 m high with the given
// interval; its lightning timers 0 as after a load.
KOVCloudBB *AddSet(Flight &f, long min_int, long max_int) {
  const float offset[3] = {0.0f, 0.0f, 500.0f};
  KOVCloudBB *bb =
      KOVCloudBBNew(f.scene, 10, 10, offset, 1000.0f, 200.0f, nullptr, min_int, max_int);
  const int n = f.scene->total_cloud_bbs;
  f.scene->cloud_bbs = static_cast<KOVCloudBB **>(
      realloc(f.scene->cloud_bbs, sizeof(KOVCloudBB *) * static_cast<size_t>(n + 1)));
  f.scene->cloud_bbs[n] = bb;
  f.scene->total_cloud_bbs = n + 1;
  return bb;
}

// One pass of the scene at program time now.
float FlashAt(Flight &f, std::int64_t now) {
  cur_millitime = now;
  KOVSimUpdateScene(f.core, f.scene);
  return f.scene->lightning_flash;
}

// Waiting, striking, fading, thunder and the next strike, with a fixed seed.
TEST(Lightning, StrikeCycleWithAFixedSeed) {
  Flight f;
  KOVCloudBB *bb = AddSet(f, 4000, 6000);

  srand(42);
  const int first_draw = rand();
  srand(42);
  EXPECT_EQ(FlashAt(f, 10000), 0.0f);
  const long next = bb->lightning_next_on;
  EXPECT_EQ(next, 10000 + 4000 + static_cast<long>(2000.0 * (first_draw * kRandScale)));
  EXPECT_GE(next, 14000);
  EXPECT_LE(next, 16000);

  EXPECT_EQ(FlashAt(f, next - 1), 0.0f) << "still waiting";
  EXPECT_EQ(bb->lightning_next_on, next);

  EXPECT_EQ(FlashAt(f, next), 1.0f) << "the strike";
  EXPECT_EQ(bb->lightning_next_on, 0);
  EXPECT_EQ(bb->lightning_started, next);
  EXPECT_EQ(bb->lightning_ended, next + KOVSimLightningFlashMs);
  // The bolt runs from inside the cloud down to the ground under the set.
  const float(*p)[3] = bb->lightning_point;
  EXPECT_GE(p[0][2], 0.0f);
  EXPECT_LE(p[0][2], 50.0f);
  EXPECT_NEAR(p[5][2], -500.0f, 1e-3);
  for (int n = 1; n < 6; n++) {
    EXPECT_LT(p[n][2], p[n - 1][2]);
    EXPECT_LE(std::abs(p[n][0] - p[n - 1][0]), 100.0f);
    EXPECT_LE(std::abs(p[n][1] - p[n - 1][1]), 100.0f);
  }

  EXPECT_FLOAT_EQ(FlashAt(f, next + 900), 0.5f) << "half faded";
  EXPECT_NEAR(FlashAt(f, next + 1799), 1.0f / 1800.0f, 1e-6);

  // The end: one draw picks the thunder (made even without sound), the
  // next schedules the following strike.
  srand(7);
  rand();
  const int schedule_draw = rand();
  srand(7);
  const std::int64_t end = next + KOVSimLightningFlashMs;
  EXPECT_EQ(FlashAt(f, end), 0.0f);
  EXPECT_EQ(bb->lightning_started, 0);
  EXPECT_EQ(bb->lightning_ended, 0);
  EXPECT_EQ(bb->lightning_next_on,
            end + 4000 + static_cast<long>(2000.0 * (schedule_draw * kRandScale)));
}

// Event sounds on or off, with no sound layer, the strike cycle draws the
// same numbers.
TEST(Lightning, ThunderDrawIsMadeWhetherOrNotSoundPlays) {
  long next_on[2];
  for (int sounds = 0; sounds < 2; sounds++) {
    Flight f;
    f.core->options.event_sounds = sounds;
    KOVCloudBB *bb = AddSet(f, 1000, 3000);
    bb->lightning_started = 100;
    bb->lightning_ended = 1900;  // a strike that ends at this pass
    srand(99);
    FlashAt(f, 2000);
    next_on[sounds] = bb->lightning_next_on;
  }
  EXPECT_EQ(next_on[0], next_on[1]);
}

struct ScheduleCase {
  const char *name;
  long min_int, max_int;
  long earliest, latest;  // after now
};
void PrintTo(const ScheduleCase &c, std::ostream *os) {
  *os << c.name;
}

const ScheduleCase kScheduleCases[] = {
    {"WithinTheInterval", 2000, 5000, 2000, 5000},
    {"FixedInterval", 3000, 3000, 3000, 3000},
    // Signed arithmetic: a maximum below the minimum schedules earlier.
    {"MaximumBelowMinimumSchedulesEarlier", 5000, 1000, 1000, 5000},
};

class Schedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, NextStrikeLiesBetweenTheBounds) {
  const ScheduleCase &c = GetParam();
  for (unsigned seed = 1; seed <= 50; seed++) {
    Flight f;
    KOVCloudBB *bb = AddSet(f, c.min_int, c.max_int);
    srand(seed);
    FlashAt(f, 100000);
    EXPECT_GE(bb->lightning_next_on, 100000 + c.earliest) << seed;
    EXPECT_LE(bb->lightning_next_on, 100000 + c.latest) << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Schedule, testing::ValuesIn(kScheduleCases),
                         [](const testing::TestParamInfo<ScheduleCase> &i) {
                           return i.param.name;
                         });

TEST(Lightning, MinimumIntervalZeroNeverStrikes) {
  Flight f;
  KOVCloudBB *bb = AddSet(f, 0, 5000);
  for (std::int64_t t = 0; t < 20000; t += 1000) EXPECT_EQ(FlashAt(f, t), 0.0f);
  EXPECT_EQ(bb->lightning_next_on, 0);
}

TEST(Lightning, TwoSetsFlashingGiveTheBrighterFlash) {
  Flight f;
  KOVCloudBB *a = AddSet(f, 1000, 1000);
  KOVCloudBB *b = AddSet(f, 1000, 1000);
  a->lightning_started = 0;
  a->lightning_ended = 1800;
  b->lightning_started = 450;
  b->lightning_ended = 2250;
  EXPECT_FLOAT_EQ(FlashAt(f, 900), 0.75f);
}

TEST(Lightning, RunsOnProgramTimeWhileTheClockIsFrozen) {
  Flight f;
  KOVCloudBB *bb = AddSet(f, 1000, 1000);
  time_compression = 0.0f;
  f.scene->time_of_day = 3600.0f;
  FlashAt(f, 5000);
  EXPECT_EQ(FlashAt(f, bb->lightning_next_on), 1.0f);
  EXPECT_FLOAT_EQ(f.scene->time_of_day, 3600.0f);
}

}  // namespace
