// Whole flights: a few seconds of passes at a fixed 20 ms step through the
// three force steps, the way the simulation drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sfm/sfm.h"
#include "sfm_harness.h"
#include "util/mathconst.h"

namespace {

using SFMFlight = SFMHarness;

// ---------------------------------------------------------------------------
// Lift against weight

struct LiftCase {
  const char *name;
  double engine_power;  // mass 1: weight 9.8
  bool climbs;
};

const LiftCase kLift[] = {
    {"power_above_weight_climbs", 15.0, true},
    {"power_just_above_weight_climbs", 10.5, true},
    {"power_just_below_weight_stays_down", 9.5, false},
    {"no_power_stays_down", 0.0, false},
};

class SFMLift : public SFMFlight, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(SFMLift, FullThrottleFromTheGround) {
  const LiftCase &c = GetParam();
  SFMModel *heli = Add(HelicopterValues());  // landed at its contact level 1.0
  heli->engine_power = c.engine_power;
  heli->throttle = 1.0;
  ASSERT_EQ(Fly(heli, 3.0), 0);
  if (c.climbs) {
    EXPECT_GT(heli->z, 2.0);
    EXPECT_GT(heli->vel_k, 0.0);
    EXPECT_EQ(heli->landed, 0);
    EXPECT_EQ(rec.Count(Cb::Airborne), 1);
  } else {
    EXPECT_EQ(heli->z, 1.0);
    EXPECT_EQ(heli->vel_k, 0.0);
    EXPECT_EQ(heli->landed, 1);
    EXPECT_EQ(rec.Count(Cb::Airborne), 0);
    // Sitting on the ground reports touch-down with impact 0 every pass.
    EXPECT_EQ(rec.Count(Cb::TouchDown), 150);
    for (const CbEvent &e : rec.All(Cb::TouchDown)) EXPECT_EQ(e.a, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMLift, ::testing::ValuesIn(kLift),
                         [](const ::testing::TestParamInfo<LiftCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Take off, hover, turn, land

TEST_F(SFMFlight, HelicopterHoversTurnsAndLands) {
  SFMModel *heli = Add(HelicopterValues());
  const double hover_throttle = 9.8 / heli->engine_power;

  // Climb for two seconds.
  heli->throttle = 1.0;
  ASSERT_EQ(Fly(heli, 2.0), 0);
  EXPECT_EQ(rec.Count(Cb::Airborne), 1);
  EXPECT_EQ(rec.Count(Cb::TouchDown), 0);

  // Hover: the climb dies away and the height holds.
  heli->throttle = hover_throttle;
  ASSERT_EQ(Fly(heli, 6.0), 0);
  const double hover_z = heli->z;
  EXPECT_GT(hover_z, 5.0);
  ASSERT_EQ(Fly(heli, 2.0), 0);
  EXPECT_NEAR(heli->z, hover_z, 0.1);
  EXPECT_NEAR(heli->vel_k, 0.0, 0.05);
  EXPECT_NEAR(heli->x, 0.0, 1e-9);
  EXPECT_NEAR(heli->y, 0.0, 1e-9);

  // Turn on the spot: full right pedal at 0.5 rad/s for two seconds.
  heli->heading_control = 1.0;
  ASSERT_EQ(Fly(heli, 2.0), 0);
  heli->heading_control = 0.0;
  EXPECT_NEAR(heli->heading, 1.0, 1e-9);
  EXPECT_NEAR(heli->pitch, 0.0, 1e-12);
  EXPECT_NEAR(heli->bank, 0.0, 1e-12);

  // Let down: thrust 7.5 against weight 9.8 gives a descent of about 2.3 m/s.
  heli->throttle = 0.5;
  int passes = 0;
  while (rec.Count(Cb::TouchDown) == 0 && passes++ < 2000) ASSERT_EQ(Pass(heli), 0);
  ASSERT_EQ(rec.Count(Cb::TouchDown), 1);
  const CbEvent contact = *rec.First(Cb::TouchDown);
  EXPECT_LT(contact.vel_k, -2.0);
  EXPECT_NEAR(contact.a, -contact.vel_k / 7.0, 1e-12);  // impact = -vz / tolerance
  EXPECT_NEAR(contact.a, 2.3 / 7.0, 0.02);
  EXPECT_LE(contact.b, 1.0);  // the height it would have had, below the contact level
  EXPECT_EQ(heli->z, 1.0);
  EXPECT_EQ(heli->landed, 1);

  // On the ground: touch-down goes on with impact 0, no lift-off.
  ASSERT_EQ(Fly(heli, 1.0), 0);
  const std::vector<CbEvent> downs = rec.All(Cb::TouchDown);
  EXPECT_EQ(downs.size(), 51u);
  for (size_t i = 1; i < downs.size(); i++) EXPECT_EQ(downs[i].a, 0.0);
  EXPECT_EQ(rec.Count(Cb::Airborne), 1);
  EXPECT_EQ(heli->vel_k, 0.0);
  EXPECT_NEAR(heli->heading, 1.0, 1e-9);
}

TEST_F(SFMFlight, HelicopterPitchedForwardFliesAlongItsHeading) {
  SFMModel *heli = Add(HelicopterValues());
  heli->throttle = 1.0;
  ASSERT_EQ(Fly(heli, 2.0), 0);
  heli->heading = kHalfPi;  // east
  heli->pitch = 0.3;        // nose down
  heli->flags &= ~SFMFlagAttitudeLeveling;
  ASSERT_EQ(Fly(heli, 3.0), 0);
  EXPECT_GT(heli->x, 10.0);
  EXPECT_NEAR(heli->y, 0.0, 1e-6 * heli->x);
  EXPECT_GT(heli->vel_j, 0.0);
  EXPECT_NEAR(heli->speed, SFMHypot2(heli->vel_i, heli->vel_j), 1e-12);
}

// ---------------------------------------------------------------------------
// Airplane stall

TEST_F(SFMFlight, SlowAirplaneStallsAndDropsItsNose) {
  SFMModel *slow = Add(AirplaneValues());
  SFMModel *fast = Add(AirplaneValues());
  for (SFMModel *m : {slow, fast}) {
    m->landed = 0;
    m->z = 500.0;
  }
  slow->speed = slow->vel_j = 20.0;  // stall speed 30
  fast->speed = fast->vel_j = 60.0;

  // The first pass already knows the slow one is stalled.
  ASSERT_EQ(Pass(slow), 0);
  EXPECT_NEAR(slow->stall_coeff, 1.0 - 20.0 / 30.0, 1e-12);
  EXPECT_LT(slow->vel_k, -7.0);  // sinking at a quarter of the stall speed
  ASSERT_EQ(Pass(fast), 0);
  EXPECT_EQ(fast->stall_coeff, 0.0);
  EXPECT_EQ(fast->vel_k, 0.0);

  for (int i = 0; i < 49; i++) {
    ASSERT_EQ(Pass(slow), 0);
    ASSERT_EQ(Pass(fast), 0);
  }
  // Still below the stall speed after a second: it sinks with the nose
  // dropping, while the fast one pulls up and climbs.
  EXPECT_GT(slow->stall_coeff, 0.0);
  EXPECT_LT(slow->speed, 30.0);
  EXPECT_LT(slow->z, 497.0);
  EXPECT_LT(slow->vel_k, -3.0);
  EXPECT_GT(slow->pitch, 0.1);
  EXPECT_LE(slow->pitch, kHalfPi);
  EXPECT_GT(fast->z, 500.0);
  EXPECT_GT(fast->pitch, kThreeHalvesPi);  // nose up
  EXPECT_EQ(rec.Count(Cb::TouchDown), 0);
}

TEST_F(SFMFlight, AirplaneTakesOffPastItsStallSpeedAndClimbsOut) {
  SFMModel *plane = Add(AirplaneValues());
  plane->throttle = 1.0;
  ASSERT_EQ(Fly(plane, 8.0), 0);
  ASSERT_GE(rec.Count(Cb::Airborne), 1);
  EXPECT_GT(rec.First(Cb::Airborne)->speed, 30.0);  // not before the stall speed
  // It may skip along the runway at first, but never lands hard.
  for (const CbEvent &e : rec.All(Cb::TouchDown)) EXPECT_LT(e.a, 0.05);
  EXPECT_EQ(plane->landed, 0);
  EXPECT_GT(plane->z, 5.0);
  EXPECT_GT(plane->y, 200.0);  // rolled and flew north along its heading
  EXPECT_NEAR(plane->x, 0.0, 1e-9);
}

// ---------------------------------------------------------------------------
// Slew

struct SlewCase {
  const char *name;
  double compression;
  double heading;
  double pitch_control, bank_control;
  double want_x, want_y;  // after 2 s of passes
};

const SlewCase kSlew[] = {
    {"full_forward_north", 1.0, 0.0, 1.0, 0.0, 0.0, 20000.0},
    {"full_forward_compressed_three_times", 3.0, 0.0, 1.0, 0.0, 0.0, 60000.0},
    {"half_stick_is_an_eighth", 1.0, 0.0, 0.5, 0.0, 0.0, 2500.0},
    {"backwards_facing_east_goes_west", 1.0, kHalfPi, -1.0, 0.0, -20000.0, 0.0},
    {"sideways_right_facing_north_goes_east", 1.0, 0.0, 0.0, 1.0, 20000.0, 0.0},
};

class SFMSlew : public SFMFlight, public ::testing::WithParamInterface<SlewCase> {};

TEST_P(SFMSlew, MovesByControlsCubed) {
  const SlewCase &c = GetParam();
  SFMModel *m = Add(HelicopterValues());
  m->type = SFMFlightModelTypeSlew;
  m->heading = c.heading;
  m->pitch_control = c.pitch_control;
  m->bank_control = c.bank_control;
  m->ground_elevation = 30.0;
  m->z = 20.0;
  ASSERT_EQ(Fly(m, 2.0, 20, c.compression), 0);
  EXPECT_NEAR(m->x, c.want_x, 1e-3);
  EXPECT_NEAR(m->y, c.want_y, 1e-3);
  EXPECT_EQ(m->z, 30.0);
  EXPECT_EQ(m->heading, c.heading);
  EXPECT_EQ(m->landed, 1);           // never changed by slewing
  EXPECT_EQ(rec.events.size(), 1u);  // no callbacks besides the init
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMSlew, ::testing::ValuesIn(kSlew),
                         [](const ::testing::TestParamInfo<SlewCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Wheel brakes

TEST_F(SFMFlight, BrakesStopATaxiingAirplane) {
  SFMModel *braking = Add(AirplaneValues());
  SFMModel *rolling = Add(AirplaneValues());
  for (SFMModel *m : {braking, rolling}) m->speed = m->vel_j = 10.0;
  braking->wheel_brakes = 1;

  for (int i = 0; i < 125; i++) {  // 2.5 s
    ASSERT_EQ(Pass(braking), 0);
    ASSERT_EQ(Pass(rolling), 0);
  }
  EXPECT_EQ(braking->speed, 0.0);
  EXPECT_EQ(braking->vel_j, 0.0);
  const double stopped_at = braking->y;
  EXPECT_GT(stopped_at, 5.0);
  EXPECT_LT(stopped_at, 12.0);
  ASSERT_EQ(Fly(braking, 1.0), 0);
  EXPECT_EQ(braking->y, stopped_at);
  EXPECT_EQ(braking->landed, 1);
  EXPECT_EQ(braking->z, 1.7);

  // Without brakes only drag slows it.
  EXPECT_GT(rolling->speed, 8.0);
  EXPECT_GT(rolling->y, 20.0);
}

TEST_F(SFMFlight, SkidsSlideToAStopWithoutBrakes) {
  SFMModel *heli = Add(HelicopterValues());  // skids
  heli->vel_j = 4.0;
  heli->vel_i = -1.0;
  ASSERT_EQ(Fly(heli, 1.0), 0);
  EXPECT_EQ(heli->vel_j, 0.0);
  EXPECT_EQ(heli->vel_i, 0.0);
  EXPECT_EQ(heli->speed, 0.0);
}

// ---------------------------------------------------------------------------
// Time compression

TEST_F(SFMFlight, CompressionScalesMotionButNotSpeedChanges) {
  SFMModel *normal = Add(HelicopterValues());
  SFMModel *quick = Add(HelicopterValues());
  for (SFMModel *m : {normal, quick}) {
    m->throttle = 1.0;
    m->heading_control = 0.5;
  }
  for (int i = 0; i < 50; i++) {
    ASSERT_EQ(Pass(normal, 20, 1.0), 0);
    ASSERT_EQ(Pass(quick, 20, 4.0), 0);
  }
  EXPECT_NEAR(quick->vel_k, normal->vel_k, 1e-12);     // speeds change per real second
  EXPECT_GT(quick->z - 1.0, 3.5 * (normal->z - 1.0));  // but it moves four times as far
  // Airborne from the first pass both, so each turned in the air all along.
  EXPECT_NEAR(normal->heading, 0.25, 1e-9);
  EXPECT_NEAR(quick->heading, 1.0, 1e-9);
}

// ---------------------------------------------------------------------------
// A callback removing its model in the middle of a step

struct RemovalCase {
  const char *name;
  Cb on;
};

const RemovalCase kRemoval[] = {
    {"touch_down_crash", Cb::TouchDown},
    {"airborne", Cb::Airborne},
    {"overspeed", Cb::Overspeed},
};

class SFMRemoval : public SFMFlight, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SFMRemoval, StepReturnsOneAndOthersFlyOn) {
  const RemovalCase &c = GetParam();
  SFMModel *other = Add(HelicopterValues());
  SFMModel *victim = Add(HelicopterValues());
  other->throttle = 1.0;
  switch (c.on) {
    case Cb::TouchDown:  // falling onto the ground
      victim->landed = 0;
      victim->z = 3.0;
      victim->vel_k = -20.0;
      victim->throttle = 0.0;
      break;
    case Cb::Airborne:  // lifting off
      victim->throttle = 1.0;
      break;
    default:  // too fast
      victim->landed = 0;
      victim->z = 100.0;
      victim->speed = 200.0;
      break;
  }
  rec.delete_armed = true;
  rec.delete_on = c.on;
  rec.delete_target = victim;

  // Fly both until the victim's callback removes it; the step says so and
  // nothing touches it afterwards (the sanitizer build checks this).
  std::vector<SFMModel *> fleet = {other, victim};
  bool removed = false;
  for (int pass = 0; pass < 200 && !removed; pass++) {
    SFMSetTiming(realm, 20);
    SFMSetTimeCompression(realm, 1.0);
    for (SFMModel *&m : fleet) {
      if (!m) continue;
      int r = SFMForceApplyArtificial(realm, m);
      if (r == 0) r = SFMForceApplyNatural(realm, m);
      if (r == 0) r = SFMForceApplyControl(realm, m);
      if (r == 1) {
        EXPECT_EQ(m, victim);
        m = nullptr;
        removed = true;
      }
    }
  }
  ASSERT_TRUE(removed);
  EXPECT_EQ(SFMModelInRealm(realm, victim), -1);
  EXPECT_EQ(realm->total_models, 1);
  ASSERT_EQ(rec.Count(Cb::Destroy), 1);
  EXPECT_EQ(rec.First(Cb::Destroy)->model, victim);

  // The realm goes on: the survivor keeps flying, a new model can join.
  rec.delete_armed = false;
  EXPECT_EQ(Fly(other, 1.0), 0);
  EXPECT_GT(other->z, 1.0);
  SFMModel *late = Add(AirplaneValues());
  EXPECT_EQ(SFMModelInRealm(realm, late), 1);
  EXPECT_EQ(Fly(late, 0.5), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMRemoval, ::testing::ValuesIn(kRemoval),
                         [](const ::testing::TestParamInfo<RemovalCase> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace
