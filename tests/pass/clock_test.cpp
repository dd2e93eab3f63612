// The frame clock kept by every pass, and the timer reset at midnight.
#include <cstdlib>
#include <ctime>

#include "pass_test_util.h"

#include "sim/effects.h"
#include "world/aircraft.h"

namespace {

constexpr long kDayMs = 86400000;
constexpr long kTenAm = 36000000;
// A life span beyond every reading of the day: the object outlives the passes.
constexpr std::uint64_t kTomorrow = 90000000;
constexpr long kClockFails = -1;

// A flight whose every kind of timer holds a time stamp.
struct TimedFlight : PassCore {
  KOVObject *timed = nullptr, *untimed = nullptr;
  KOVObjAircraft *aircraft = nullptr;
  KOVObjSmoke *smoke = nullptr;
  KOVObjFire *fire = nullptr;
  KOVObjExplosion *explosion = nullptr;

  TimedFlight() : PassCore(false) {
    GCtlValues v{};
    v.controllers = GCtlTypeKeyboard;
    core->gctl = GCtlNew(&v);
    core->gctl->zoom_in_ms = 5;
    core->gctl->hoist_up_ms = 6;
    core->gctl->air_brakes_ms = 7;

    KOVScene *scene = BeginFlight(true);
    scene->message_until = 5000;
    scene->camera_title_until = 6000;
    scene->total_cloud_bbs = 2;
    scene->cloud_bbs = static_cast<KOVCloudBB **>(calloc(2, sizeof(KOVCloudBB *)));
    for (int i = 0; i < 2; i++) {
      KOVCloudBB *bb = static_cast<KOVCloudBB *>(calloc(1, sizeof(KOVCloudBB)));
      bb->lightning_next_on = 100 + i;
      bb->lightning_ended = 200 + i;
      bb->lightning_started = 300 + i;
      scene->cloud_bbs[i] = bb;
    }
    core->mission->next_check = 7000;
    core->mission->spare_timer = 8000;

    timed = NewObject(kTomorrow);
    AddObject(timed);
    AddObject(nullptr);
    untimed = NewObject(0);
    untimed->total_obj_lights = 2;
    untimed->obj_lights = static_cast<KOVObjLight **>(calloc(2, sizeof(KOVObjLight *)));
    for (int i = 0; i < 2; i++) {
      KOVObjLight *light = static_cast<KOVObjLight *>(calloc(1, sizeof(KOVObjLight)));
      light->on_delay = 300 * i;
      light->on_time = 1111;
      light->off_time = 2222;
      untimed->obj_lights[i] = light;
    }
    AddObject(untimed);

    aircraft = Typed<KOVObjAircraft>(KOVObjTypeAircraft);
    aircraft->engine_on_time = 4000;
    smoke = Typed<KOVObjSmoke>(KOVObjTypeSmoke);
    smoke->respawn_next = 4100;
    fire = Typed<KOVObjFire>(KOVObjTypeFire);
    fire->next_frame_time = 4200;
    explosion = Typed<KOVObjExplosion>(KOVObjTypeExplosion);
    explosion->next_frame_time = 4300;
  }

  // A new untimed object of the type with zeroed type data.
  template <typename T>
  T *Typed(int type) {
    KOVObject *obj = NewObject(0);
    obj->obj_type = type;
    obj->obj_data = calloc(1, sizeof(T));
    AddObject(obj);
    return static_cast<T *>(obj->obj_data);
  }

  static KOVObject *NewObject(std::uint64_t life_span) {
    auto *obj = static_cast<KOVObject *>(calloc(1, sizeof(KOVObject)));
    obj->obj_life_span = life_span;
    return obj;
  }

  // Every timer restarted (true) or every timer as it was (false).
  void ExpectTimersReset(bool reset) {
    const GCtl *g = core->gctl;
    EXPECT_EQ(g->zoom_in_ms, reset ? 0 : 5);
    EXPECT_EQ(g->hoist_up_ms, reset ? 0 : 6);
    EXPECT_EQ(g->air_brakes_ms, reset ? 0 : 7);
    const KOVScene *s = core->scene;
    EXPECT_EQ(s->message_until, reset ? 0u : 5000u);
    EXPECT_EQ(s->camera_title_until, reset ? 0u : 6000u);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(s->cloud_bbs[i]->lightning_next_on, reset ? 0 : 100 + i);
      EXPECT_EQ(s->cloud_bbs[i]->lightning_ended, reset ? 0 : 200 + i);
      EXPECT_EQ(s->cloud_bbs[i]->lightning_started, reset ? 0 : 300 + i);
    }
    EXPECT_EQ(core->mission->next_check, reset ? 0u : 7000u);
    EXPECT_EQ(core->mission->spare_timer, reset ? 0u : 8000u);
    // A timed object expires at its next life-span test, in this very pass;
    // an untimed one lives on.
    if (reset)
      EXPECT_EQ(core->objects[0], nullptr);
    else
      EXPECT_EQ(timed->obj_life_span, kTomorrow);
    EXPECT_EQ(untimed->obj_life_span, 0u);
    EXPECT_EQ(aircraft->engine_on_time, reset ? 0u : 4000u);
    EXPECT_EQ(smoke->respawn_next, reset ? 0u : 4100u);
    EXPECT_EQ(fire->next_frame_time, reset ? 0u : 4200u);
    EXPECT_EQ(explosion->next_frame_time, reset ? 0u : 4300u);
    // Lights start over dark for their on-delay.
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(untimed->obj_lights[i]->off_time, reset ? 0 : 2222);
      EXPECT_EQ(untimed->obj_lights[i]->on_time, reset ? 300 * i : 1111);
    }
  }
};

struct ClockCase {
  const char *name;
  long previous;  // cur_millitime before the pass
  long reading;   // ms since midnight, or kClockFails
  long lapsed;
  float compensation;
  long current;
  bool timers_reset;
};
void PrintTo(const ClockCase &c, std::ostream *os) {
  *os << c.name;
}

const ClockCase kClockCases[] = {
    {"ThreeSecondsLater", kTenAm, kTenAm + 3000, 3000, 3.0f, kTenAm + 3000, false},
    {"SameMillisecondIsNoLapse", kTenAm, kTenAm, 0, 0.0f, kTenAm, false},
    {"FractionOfASecond", kTenAm, kTenAm + 16, 16, 0.016f, kTenAm + 16, false},
    {"TwentyMinutesHeldTo1000Seconds", kTenAm, kTenAm + 1200000, 1200000, 1000.0f, kTenAm + 1200000,
     false},
    {"MidnightRestartsEveryTimer", kDayMs - 100, 150, 0, 1.0f, 150, true},
    {"UnreadableClockIsNoLapseAndKeepsTheTime", kTenAm, kClockFails, 0, 0.0f, kTenAm, false},
};

class FrameClock : public testing::TestWithParam<ClockCase> {};

TEST_P(FrameClock, OnePass) {
  const ClockCase &c = GetParam();
  TimedFlight f;
  cur_millitime = c.previous;
  lapsed_millitime = 777;
  time_compensation = 0.5f;
  PassSetClock(c.reading);

  const time_t before = time(nullptr);
  KOVManage(f.core);

  EXPECT_EQ(lapsed_millitime, c.lapsed);
  EXPECT_FLOAT_EQ(time_compensation, c.compensation);
  EXPECT_EQ(cur_millitime, c.current);
  EXPECT_GE(cur_systime, before);
  EXPECT_LE(cur_systime, time(nullptr));
  // The controller is updated with the pass's time.
  EXPECT_EQ(f.core->gctl->last_updated, c.current);
  f.ExpectTimersReset(c.timers_reset);
  // The flight goes on either way.
  EXPECT_NE(f.core->scene->day_phase, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameClock, testing::ValuesIn(kClockCases),
                         [](const testing::TestParamInfo<ClockCase> &i) { return i.param.name; });

// A failed reading between two good ones leaves the flight where it was: the
// next good reading measures from the last good one instead of jumping.
TEST(FrameClockSequence, GoodReadingAfterAFailureMeasuresFromTheLastGoodOne) {
  TimedFlight f;
  PassSetClock(kTenAm);
  KOVManage(f.core);
  PassSetClock(kClockFails);
  KOVManage(f.core);
  PassSetClock(kTenAm + 2000);
  KOVManage(f.core);

  EXPECT_EQ(lapsed_millitime, 2000);
  EXPECT_FLOAT_EQ(time_compensation, 2.0f);
  EXPECT_EQ(cur_millitime, kTenAm + 2000);
  f.ExpectTimersReset(false);
}

// After midnight the clock goes on from the new small time.
TEST(FrameClockSequence, PassAfterMidnightMeasuresFromTheResetTime) {
  TimedFlight f;
  PassSetClock(kDayMs - 10);
  KOVManage(f.core);
  PassSetClock(20);
  KOVManage(f.core);
  PassSetClock(520);
  KOVManage(f.core);

  EXPECT_EQ(lapsed_millitime, 500);
  EXPECT_FLOAT_EQ(time_compensation, 0.5f);
  EXPECT_EQ(cur_millitime, 520);
}

// The reset also reseeds the random generator with the new time, and works
// on the clock alone when there is no core.
TEST(ResetTimers, ReseedsTheRandomGeneratorAndNeedsNoCore) {
  lapsed_millitime = 40;
  time_compensation = 0.04f;
  KOVResetTimmersCB(nullptr, 1234);
  const int first = rand();
  srand(1234);
  EXPECT_EQ(first, rand());
  EXPECT_EQ(cur_millitime, 1234);
  EXPECT_EQ(lapsed_millitime, 0);
  EXPECT_FLOAT_EQ(time_compensation, 1.0f);
}

// In the menus a reset has no flight to touch.
TEST(ResetTimers, WithoutAFlightResetsTheControllerOnly) {
  PassCore p(false);
  GCtlValues v{};
  v.controllers = GCtlTypeKeyboard;
  p.core->gctl = GCtlNew(&v);
  p.core->gctl->zoom_out_ms = 9;
  KOVResetTimmersCB(p.core, 10);
  EXPECT_EQ(p.core->gctl->zoom_out_ms, 0);
  EXPECT_EQ(cur_millitime, 10);
}

}  // namespace
