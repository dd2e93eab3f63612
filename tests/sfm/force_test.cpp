// Single force steps: ground contact and its callbacks, thrust, drag,
// friction and brakes, nose tendencies, pilot inputs and ground steering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sfm/sfm.h"
#include "sfm_harness.h"
#include "util/mathconst.h"

namespace {

// Tolerance for computed values; quantities a step must hold or leave untouched are compared
// exactly instead.
constexpr double kEps = 1e-9;

// Each test sets a model's state by hand, runs single force steps on it and compares the result
// with numbers worked out from that state.
class SFMStep : public SFMHarness {
 protected:
  // Sets the frame for the steps that follow; it stays in the realm, so one call serves several
  // steps. Compressed time is ms / 1000 x k: 100 ms at k 2 makes 0.2 s.
  void Timing(std::int64_t ms, double k = 1.0) {
    SFMSetTiming(realm, ms);
    SFMSetTimeCompression(realm, k);
  }
};

// ---------------------------------------------------------------------------
// Ground contact

TEST_F(SFMStep, DescentOntoGroundReportsImpactThenZeroWhileLanded) {
  // Gravity 3.5 with mass 1 and no thrust holds vel_k at -3.5 during the frame.
  realm->gravity = 3.5;
  SFMModel *m = Add(HelicopterValues());  // contact level 1.0
  m->landed = 0;
  m->throttle = 0.0;
  m->z = 1.05;
  // Weight 3.5 x 1 gives a target of -3.5, the speed it already has, so the adaptation changes
  // nothing. The frame moves it 3.5 x 0.02 = 0.07 down, from 1.05 to 0.98, just through the
  // contact level.
  m->vel_k = -3.5;
  Timing(20);

  // A step returns 0 while the model still exists and 1 when a callback has removed it.
  EXPECT_EQ(SFMForceApplyArtificial(realm, m), 0);
  ASSERT_EQ(rec.Count(Cb::TouchDown), 1);
  const CbEvent first = *rec.First(Cb::TouchDown);
  EXPECT_NEAR(first.a, 0.5, kEps);          // 3.5 / 7
  EXPECT_NEAR(first.b, 1.05 - 0.07, kEps);  // the height before it was held
  EXPECT_EQ(first.z, 1.0);                  // held at the contact level already
  EXPECT_EQ(m->z, 1.0);
  EXPECT_EQ(m->landed, 1);

  // The second frame starts at the contact level, so there is no fall left to report; touch-down
  // still comes, with impact 0.
  EXPECT_EQ(SFMForceApplyArtificial(realm, m), 0);
  ASSERT_EQ(rec.Count(Cb::TouchDown), 2);
  EXPECT_EQ(rec.All(Cb::TouchDown)[1].a, 0.0);
  EXPECT_EQ(m->vel_k, 0.0);  // a landed helicopter does not sink
  EXPECT_EQ(rec.Count(Cb::Airborne), 0);
}

// Impact needs a crossing from above the contact level. This model starts under it, so it is
// lifted to 1.0 and lands with impact 0, although 20 m/s against a tolerance of 7 would otherwise
// be a hard hit.
TEST_F(SFMStep, StartingBelowContactLevelReportsNoImpact) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->throttle = 0.0;
  m->z = 0.2;  // already below the contact level 1.0
  m->vel_k = -20.0;
  Timing(20);
  SFMForceApplyArtificial(realm, m);
  ASSERT_EQ(rec.Count(Cb::TouchDown), 1);
  EXPECT_EQ(rec.First(Cb::TouchDown)->a, 0.0);
  EXPECT_EQ(m->z, 1.0);
  EXPECT_EQ(m->landed, 1);
}

// Impact is the sink speed divided by the tolerance, so a tolerance of 0 must be caught before the
// division. Unlike the test above, the model does cross the contact level here: it falls about
// 0.59 from 1.01.
TEST_F(SFMStep, NoImpactToleranceGivesZeroImpact) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->impact_tolerance = 0.0;
  m->throttle = 0.0;
  m->z = 1.01;
  m->vel_k = -30.0;
  Timing(20);
  SFMForceApplyArtificial(realm, m);
  ASSERT_EQ(rec.Count(Cb::TouchDown), 1);
  EXPECT_EQ(rec.First(Cb::TouchDown)->a, 0.0);
}

// A landed model slightly above its contact level still counts as landed, which keeps small height
// differences from producing callbacks. Only upward speed ends that state.
TEST_F(SFMStep, LandedWithinSlackStaysUnlessRising) {
  SFMModel *m = Add(HelicopterValues());
  m->z = 1.03;  // 0.03 above the contact level
  m->throttle = 0.0;
  Timing(20);
  SFMForceApplyArtificial(realm, m);
  EXPECT_EQ(m->landed, 1);
  EXPECT_EQ(m->z, 1.03);  // not lowered
  EXPECT_EQ(rec.Count(Cb::Airborne), 0);
  EXPECT_EQ(rec.Count(Cb::TouchDown), 0);

  // Rising (vel_k above 0) within the slack lifts off once.
  m->throttle = 1.0;
  m->vel_k = 0.5;
  // Ten frames make 0.2 s, in which vel_k climbs from 0.5 towards 15 - 9.8 = 5.2. The single
  // Airborne event shows that lift-off is reported on the change and not on every frame in the
  // air.
  for (int i = 0; i < 10; i++) SFMForceApplyArtificial(realm, m);
  EXPECT_EQ(m->landed, 0);
  EXPECT_EQ(rec.Count(Cb::Airborne), 1);
  EXPECT_GT(m->z, 1.05);
}

struct LevelCase {
  const char *name;
  // The bits that count as defined on the model; a value whose bit is missing must not be used,
  // apart from the last case of the table.
  SFMFlag flags;
  unsigned char gear_down;
  // Ground 3.0, plus belly 0.5 and gear 1.2 where they count: 3.0 + 0.5 + 1.2 = 4.7.
  double want_z;
};

class SFMContactLevel : public SFMStep, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SFMContactLevel, BellyAndGearRaiseIt) {
  const LevelCase &c = GetParam();
  SFMModel *m = Add(AirplaneValues());  // belly 0.5, gear 1.2
  // Only the type changes; belly and gear heights stay those of the airplane values.
  m->type = SFMFlightModelTypeHelicopter;
  m->flags = c.flags;
  m->gear_down = c.gear_down;
  m->ground_elevation = 3.0;
  // It starts below every expected level, so the step has to raise it and the resulting height is
  // the contact level itself.
  m->z = 0.0;
  Timing(20);
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->z, c.want_z, kEps);
}

// Takes out the belly bit and all three gear bits together, since the last case below shows that a
// single one brings the heights back.
const SFMFlag kNoGearBits = SFMFlagAll & ~(SFMFlagBellyHeight | SFMFlagLandingGearState |
                                           SFMFlagLandingGearType | SFMFlagGearHeight);

// With the gear up just the belly is added, 3.0 + 0.5 = 3.5. In the last case the gear type bit
// alone restores both heights, although the belly bit is still missing.
const LevelCase kLevels[] = {
    {"gear_down_adds_gear_to_belly", SFMFlagAll, 1, 4.7},
    {"gear_up_belly_only", SFMFlagAll, 0, 3.5},
    {"without_belly_or_gear_bits_ground_itself", kNoGearBits, 1, 3.0},
    {"one_gear_bit_is_enough", kNoGearBits | SFMFlagLandingGearType, 1, 4.7},
};

INSTANTIATE_TEST_SUITE_P(Cases, SFMContactLevel, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase> &i) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name once per suite, so new cases must keep to that.
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Overspeed

TEST_F(SFMStep, OverspeedReportedEveryFrameBeforeMoving) {
  SFMModel *m = Add(AirplaneValues());
  m->landed = 0;
  m->z = 1000.0;
  m->speed = 95.0;  // above the expected overspeed 90
  m->vel_k = 0.0;
  Timing(20);
  SFMForceApplyArtificial(realm, m);
  ASSERT_EQ(rec.Count(Cb::Overspeed), 1);
  // The event carries the current speed, the expected overspeed and the absolute limit, in that
  // order.
  const CbEvent e = *rec.First(Cb::Overspeed);
  EXPECT_EQ(e.a, 95.0);
  EXPECT_EQ(e.b, 90.0);
  EXPECT_EQ(e.c, 100.0);
  EXPECT_EQ(e.z, 1000.0);  // nothing had moved yet

  for (int i = 0; i < 4; i++) {
    // Set again before each frame, because the step works out the speed anew and may leave another
    // value behind.
    m->speed = 95.0;
    SFMForceApplyArtificial(realm, m);
  }
  EXPECT_EQ(rec.Count(Cb::Overspeed), 5);

  // The comparison is strict: exactly 90 reports nothing and the count stays at 5.
  m->speed = 90.0;  // not above
  SFMForceApplyArtificial(realm, m);
  EXPECT_EQ(rec.Count(Cb::Overspeed), 5);
}

// ---------------------------------------------------------------------------
// Thrust and lift

TEST_F(SFMStep, HelicopterWithoutThrottleSinksTowardsWeight) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->z = 500.0;
  m->throttle = 0.0;
  m->total_mass = 2.0;
  // The weight is divided by the responsiveness to give the speed the model tends to. Each frame
  // closes a share of the gap to that target, equal to the frame's seconds but held between 0.01
  // and 1.
  m->accel_resp_k = 4.0;  // target -9.8 * 2 / 4 = -4.9

  Timing(5);  // dtc 0.005: the adaptation rate is held at 0.01
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_k, 0.01 * -4.9, kEps);

  // Back to rest, so the frame again covers its share of the whole target: 0.02 x -4.9 = -0.098.
  m->vel_k = 0.0;
  Timing(20);  // dtc 0.02
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_k, 0.02 * -4.9, kEps);

  // After 1000 frames 0.98^1000 of the gap is left, about 8e-9, well within the tolerance. The
  // fall is under 100 m, so the model never gets near the ground.
  for (int i = 0; i < 1000; i++) SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_k, -4.9, 1e-6);
}

struct CeilingCase {
  const char *name;
  double z;
  // The boost adds half the engine power and fades with height like the thrust: at 500 of 1000 it
  // gives 15 x 0.5 x 0.5 = 3.75.
  unsigned char boost;
  double want_vel_k;  // after one 1-second frame: the target itself
};

// Power 15, mass 1, gravity 9.8, ceiling 1000, boost 0.5 of the power.
const CeilingCase kCeiling[] = {
    {"sea_level_full_thrust", 0.0, 0, 15.0 - 9.8},
    {"half_ceiling_half_thrust", 500.0, 0, 7.5 - 9.8},
    {"boost_falls_off_too", 500.0, 1, 7.5 + 3.75 - 9.8},
    {"at_ceiling_no_thrust_nor_boost", 1000.0, 1, -9.8},
    {"above_ceiling_no_thrust", 1500.0, 1, -9.8},
};

class SFMCeiling : public SFMStep, public ::testing::WithParamInterface<CeilingCase> {};

// Thrust is scaled by 1 - z / ceiling and held at 0 from the ceiling up. At 1500 the unheld factor
// would be -0.5 and push the model down; the expected -9.8 is weight alone.
TEST_P(SFMCeiling, ThrustFallsOffLinearly) {
  const CeilingCase &c = GetParam();
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  // With the usual ground the case at height 0 would be in contact, and landing would replace the
  // speed being measured.
  m->ground_elevation = -200.0;  // the contact level stays far below
  m->z = c.z;
  m->service_ceiling = 1000.0;
  m->throttle = 1.0;
  m->thrust_boost = c.boost;
  m->thrust_boost_coeff = 0.5;
  // One second makes the adaptation share exactly 1, so vel_k lands on its target in a single
  // step.
  Timing(1000);
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_k, c.want_vel_k, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMCeiling, ::testing::ValuesIn(kCeiling),
                         [](const ::testing::TestParamInfo<CeilingCase> &i) {
                           return std::string(i.param.name);
                         });

TEST_F(SFMStep, LongFrameChangesSpeedAsOneSecondButMovesForAll) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->z = 500.0;
  m->throttle = 0.0;
  // The share would be 3 and overshoot the target, so it is held at 1. The distance is not held:
  // 9.8 x 3 = 29.4.
  Timing(3000);
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_k, -9.8, kEps);      // the adaptation is capped at one second
  EXPECT_NEAR(m->z, 500.0 - 29.4, 1e-9);  // the displacement covers all three
}

// ---------------------------------------------------------------------------
// Slew

TEST_F(SFMStep, SlewMovesTenThousandMetresPerCompressedSecond) {
  SFMModel *m = Add(HelicopterValues());
  m->type = SFMFlightModelTypeSlew;
  m->landed = 0;
  m->heading = kHalfPi;    // facing east
  // Controls are cubed after clamping: 1 x 10000 x 0.2 s gives 2000 along the heading, and 0.5^3 x
  // 10000 x 0.2 gives 250 sideways.
  m->pitch_control = 3.0;  // clamped to 1
  m->bank_control = 0.5;   // 1/8 of full lateral speed, to the right (south)
  m->heading_control = 1.0;
  m->ground_elevation = 50.0;
  m->z = 10.0;
  Timing(100, 2.0);  // 0.2 s of compressed time
  EXPECT_EQ(SFMForceApplyArtificial(realm, m), 0);
  // The clamped value is written back into the model, not just used for the calculation.
  EXPECT_EQ(m->pitch_control, 1.0);
  EXPECT_NEAR(m->x, 2000.0, 1e-5);
  EXPECT_NEAR(m->y, -250.0, 1e-5);
  EXPECT_EQ(m->z, 50.0);  // raised to the ground, never below
  // The turn runs at pi/2 per compressed second. It does not bend this frame's path, since x and y
  // match the heading held at the start.
  EXPECT_NEAR(m->heading, kHalfPi + kHalfPi * 0.2, 1e-12);
  EXPECT_EQ(m->ground_minus_z, 0.0);
  EXPECT_EQ(m->landed, 0);  // unchanged
  // The other two steps must pass a slewing model by, or it would be moved twice or pick up drag
  // and friction.
  EXPECT_EQ(SFMForceApplyNatural(realm, m), 0);
  EXPECT_EQ(SFMForceApplyControl(realm, m), 0);
  EXPECT_NEAR(m->x, 2000.0, 1e-5);
  EXPECT_TRUE(rec.Count(Cb::TouchDown) == 0 && rec.Count(Cb::Airborne) == 0);

  // Without every bit it needs, slew does not move.
  m->flags &= ~SFMFlagThrottle;
  // Height and controls are still set for a full move, so an unchanged x can only come from the
  // missing bit.
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->x, 2000.0, 1e-5);
}

// ---------------------------------------------------------------------------
// Drag, friction and brakes

struct DragCase {
  const char *name;
  SFMFlightModelType type;
  double vel_i, vel_j;  // the speed is their length
  unsigned char air_brakes;
  double resp;                    // responsiveness divisor on every axis
  double want_vel_i, want_vel_j;  // after one 0.1 s natural step, level
  // Worked out from the new axis speeds, so it also shows that the step keeps speed and velocity
  // in agreement.
  double want_speed;
};

// D = dtc x max(min drag, power x (speed / speed_max)^1.7), plus the air
// brakes' rate x dtc; a helicopter loses D on each horizontal axis, an
// airplane from its speed. The responsiveness divisors scale the thrust only.
// speed_max 80, power 15, min drag 0.5, air-brake rate 20; dtc 0.1.
constexpr double kPowerDragAt40 = 0.46167913974500147;  // 15 x 0.5^1.7 x 0.1
// The speed for this constant is the length of (30, 40), which is 50, and 50 / 80 = 0.625.
constexpr double kPowerDragAt50 = 0.6746635991139381;   // 15 x 0.625^1.7 x 0.1
// At speed 4 the power term is only about 0.009, so the minimum 0.5 x 0.1 = 0.05 applies. With
// (30, 40) and air brakes each axis loses the same 0.6747 + 2 = 2.6747, which leaves about (27.33,
// 37.33).
const DragCase kDrag[] = {
    {"slow_minimum_drag_dominates", SFMFlightModelTypeHelicopter, 0.0, 4.0, 0, 1.0, 0.0,
     4.0 - 0.05, 4.0 - 0.05},
    {"fast_power_term_dominates", SFMFlightModelTypeHelicopter, 0.0, 40.0, 0, 1.0, 0.0,
     40.0 - kPowerDragAt40, 40.0 - kPowerDragAt40},
    {"air_brakes_add_their_rate", SFMFlightModelTypeHelicopter, 0.0, 40.0, 1, 1.0, 0.0,
     40.0 - kPowerDragAt40 - 2.0, 40.0 - kPowerDragAt40 - 2.0},
    {"large_divisor_leaves_the_drag_whole", SFMFlightModelTypeHelicopter, 0.0, 40.0, 0, 500.0,
     0.0, 40.0 - kPowerDragAt40, 40.0 - kPowerDragAt40},
    {"drag_from_the_whole_speed_on_each_axis", SFMFlightModelTypeHelicopter, 30.0, 40.0, 1, 500.0,
     30.0 - kPowerDragAt50 - 2.0, 40.0 - kPowerDragAt50 - 2.0,
     std::hypot(30.0 - kPowerDragAt50 - 2.0, 40.0 - kPowerDragAt50 - 2.0)},
    {"airplane_loses_it_from_its_speed", SFMFlightModelTypeAirplane, 0.0, 40.0, 0, 500.0, 0.0,
     40.0 - kPowerDragAt40, 40.0 - kPowerDragAt40},
    {"airplane_air_brakes_add_their_rate", SFMFlightModelTypeAirplane, 0.0, 40.0, 1, 500.0, 0.0,
     40.0 - kPowerDragAt40 - 2.0, 40.0 - kPowerDragAt40 - 2.0},
};

class SFMDrag : public SFMStep, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SFMDrag, NaturalStepTakesTheDragOffTheSpeed) {
  const DragCase &c = GetParam();
  const bool plane = c.type == SFMFlightModelTypeAirplane;
  SFMModel *m = Add(plane ? AirplaneValues() : HelicopterValues());
  m->landed = 0;
  m->z = 100.0;
  m->speed_max = 80.0;
  m->min_drag = 0.5;
  m->air_brakes = c.air_brakes;
  m->air_brakes_rate = 20.0;
  // All three divisors are set alike, so a case with 500 would show at once if the drag were
  // divided too.
  m->accel_resp_i = m->accel_resp_j = m->accel_resp_k = c.resp;
  m->vel_i = c.vel_i;
  m->vel_j = c.vel_j;
  // The drag is taken from the stored speed, so it has to match the velocity set by hand.
  m->speed = std::hypot(c.vel_i, c.vel_j);
  Timing(100);
  SFMForceApplyNatural(realm, m);
  EXPECT_NEAR(m->vel_i, c.want_vel_i, 1e-9);
  EXPECT_NEAR(m->vel_j, c.want_vel_j, 1e-9);
  EXPECT_NEAR(m->speed, c.want_speed, 1e-9);
  // The natural step refreshes this value too: ground 0 minus height 100.
  EXPECT_EQ(m->ground_minus_z, -100.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMDrag, ::testing::ValuesIn(kDrag),
                         [](const ::testing::TestParamInfo<DragCase> &i) {
                           return std::string(i.param.name);
                         });

struct GroundCase {
  const char *name;
  int gear_type;
  unsigned char brakes;
  double want_vel_i_natural, want_vel_j_natural;  // friction only
  // Measured in a separate step with fresh velocities, because friction belongs to the natural
  // step and the brakes to the artificial one.
  double want_vel_j_artificial;                   // brakes only
};

// vel_i 2, vel_j 10; one 0.02 s frame: friction and brakes take 0.1 each.
const GroundCase kGround[] = {
    {"wheels_roll_freely_forward", 0, 0, 1.9, 10.0, 10.0},
    {"wheels_with_brakes_stop_in_the_artificial_step", 0, 1, 1.9, 10.0, 9.9},
    {"skids_slide_to_a_stop_on_both_axes", 1, 0, 1.9, 9.9, 10.0},
    {"skids_ignore_the_brakes", 1, 1, 1.9, 9.9, 10.0},
};

class SFMGround : public SFMStep, public ::testing::WithParamInterface<GroundCase> {};

// Wheels resist only sideways motion, so vel_j stays 10 until the brakes act. Skids rub along both
// axes and have no brakes to apply.
TEST_P(SFMGround, FrictionAndBrakes) {
  const GroundCase &c = GetParam();
  SFMModel *m = Add(AirplaneValues());
  m->type = 3;  // no drag and no motion of its own: friction and brakes alone
  m->gear_type = c.gear_type;
  m->wheel_brakes = c.brakes;
  m->vel_i = 2.0;
  m->vel_j = 10.0;
  Timing(20);
  SFMForceApplyNatural(realm, m);
  EXPECT_NEAR(m->vel_i, c.want_vel_i_natural, kEps);
  EXPECT_NEAR(m->vel_j, c.want_vel_j_natural, kEps);

  // The natural step has already reduced these, so they are restored to measure the brakes alone.
  m->vel_i = 2.0;
  m->vel_j = 10.0;
  SFMForceApplyArtificial(realm, m);
  EXPECT_NEAR(m->vel_j, c.want_vel_j_artificial, kEps);
  EXPECT_EQ(m->landed, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMGround, ::testing::ValuesIn(kGround),
                         [](const ::testing::TestParamInfo<GroundCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Airplane nose tendencies

struct NoseCase {
  const char *name;
  double speed;
  double bank;
  // Positive is nose down. The drop share is 0.1 at the stall speed and grows below it: 15 is half
  // of 30, giving 0.1 + 0.9 x 0.5 = 0.55. At 60, midway between stall and overspeed, half of the
  // 0.1 drop works against half of the pull-up, about 0.0039 - 0.0118 = -0.0079.
  double want_pitch;  // signed, after one 0.1 s natural step from level, in the air
};

// Stall 30, expected overspeed 90; drop rate 0.785.../s, pull-up 0.2356.../s.
const NoseCase kNose[] = {
    {"at_stall_speed_nose_drops_at_a_tenth", 30.0, 0.0, 0.1 * 0.7853981625 * 0.1},
    {"below_stall_drops_harder", 15.0, 0.0, 0.55 * 0.7853981625 * 0.1},
    {"above_overspeed_pulls_up", 100.0, 0.0, -0.23561944875 * 0.1},
    {"between_drops_and_pulls", 60.0, 0.0, 0.05 * 0.7853981625 * 0.1 - 0.5 * 0.23561944875 * 0.1},
    {"banked_right_angle_does_not_pull", 100.0, kHalfPi, 0.0},
};

class SFMNose : public SFMStep, public ::testing::WithParamInterface<NoseCase> {};

TEST_P(SFMNose, Tendency) {
  const NoseCase &c = GetParam();
  SFMModel *m = Add(AirplaneValues());
  m->landed = 0;
  m->z = 1000.0;
  m->speed = c.speed;
  m->bank = c.bank;
  // Keeps bank levelling out of the banked case, where the right-angle tilt must hold for the
  // pull-up to vanish.
  m->leveling_bank = 0.0;
  Timing(100);
  SFMForceApplyNatural(realm, m);
  // Pitch is stored between 0 and two pi, so a pull-up of 0.0236 from level reads about 6.2596.
  // SFMDeltaRadians turns that back into the signed change.
  EXPECT_GE(m->pitch, 0.0);
  EXPECT_LT(m->pitch, kTwoPi);
  EXPECT_NEAR(SFMDeltaRadians(0.0, m->pitch), c.want_pitch, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMNose, ::testing::ValuesIn(kNose),
                         [](const ::testing::TestParamInfo<NoseCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Helicopter self-levelling

struct LevellingCase {
  const char *name;
  bool landed;
  bool levelling;  // the levelling bit is defined
  std::int64_t ms;
  double pitch, bank;
  // Angles wrap: values just under two pi are a raised nose or a left bank, and level is stored as
  // 0.
  double want_pitch, want_bank;
};

// Levelling rates 0.3/s; landed: pitch band of 3 degrees about level reached
// at pi/2 per second, then 2 degrees per second to level; ground bank 1.5/s.
constexpr double kBandLow = 0.0523598775, kBandHigh = 6.2308254225, kSettle = 0.034906585;
// On the ground 0.5 first reaches the band edge 0.0524 and then settles by 0.0349 to about 0.0175.
// In the air the rate grows towards level and is nil at the vertical: pitch 0.5 has a share of
// 0.682 and loses 0.682 x 0.03 = 0.0205. A step that would pass level stops at exactly 0 instead
// of swinging to the other side.
const LevellingCase kLevelling[] = {
    {"landed_nose_down_comes_to_the_band_then_settles", true, true, 1000, 0.5, 0.0,
     kBandLow - kSettle, 0.0},
    {"landed_nose_up_comes_to_the_band_then_settles", true, true, 1000, 6.0, 0.0,
     kBandHigh + kSettle, 0.0},
    {"landed_within_the_band_settles_to_level", true, true, 1000, 0.02, 0.0, 0.0, 0.0},
    {"landed_nose_up_within_the_band_passes_two_pi_to_level", true, true, 1000, 6.27, 0.0, 0.0,
     0.0},
    {"landed_right_bank_levels_at_1_5_per_second", true, true, 100, 0.0, 0.5, 0.0, 0.35},
    {"landed_left_bank_levels_at_1_5_per_second", true, true, 100, 0.0, 6.0, 0.0, 6.15},
    {"landed_bank_passing_level_stops_at_zero", true, true, 100, 0.0, 6.2, 0.0, 0.0},
    {"landed_without_levelling_keeps_its_attitude", true, false, 1000, 0.5, 0.5, 0.5, 0.5},
    {"air_nose_down_levels_by_its_share", false, true, 100, 0.5, 0.0,
     0.5 - (kHalfPi - 0.5) / kHalfPi * 0.3 * 0.1, 0.0},
    {"air_nose_up_levels_by_its_share", false, true, 100, 5.5, 0.0,
     5.5 + (5.5 - kThreeHalvesPi) / kHalfPi * 0.3 * 0.1, 0.0},
    {"air_pitch_past_the_vertical_stays", false, true, 100, 2.0, 0.0, 2.0, 0.0},
    {"air_right_bank_levels_by_its_share", false, true, 100, 0.0, 0.5, 0.0,
     0.5 - (1.0 - 0.5 / kHalfPi) * 0.3 * 0.1},
    {"air_steep_bank_is_left_alone", false, true, 100, 0.0, 2.0, 0.0, 2.0},
    {"air_left_bank_reaching_level_stops_at_zero", false, true, 1000, 0.0, 6.2, 0.0, 0.0},
    {"air_without_levelling_keeps_its_attitude", false, false, 100, 0.5, 0.5, 0.5, 0.5},
};

class SFMLevelling : public SFMStep, public ::testing::WithParamInterface<LevellingCase> {};

TEST_P(SFMLevelling, HelicopterAttitude) {
  const LevellingCase &c = GetParam();
  SFMModel *m = Add(HelicopterValues());
  if (!c.landed) {
    m->landed = 0;
    m->z = 1000.0;
  }
  // Without this bit the attitude must stay put on the ground and in the air alike.
  if (!c.levelling) m->flags &= ~SFMFlagAttitudeLeveling;
  m->pitch = c.pitch;
  m->bank = c.bank;
  Timing(c.ms);
  EXPECT_EQ(SFMForceApplyNatural(realm, m), 0);
  EXPECT_NEAR(m->pitch, c.want_pitch, 1e-9);
  EXPECT_NEAR(m->bank, c.want_bank, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMLevelling, ::testing::ValuesIn(kLevelling),
                         [](const ::testing::TestParamInfo<LevellingCase> &i) {
                           return std::string(i.param.name);
                         });

struct NoseDropCase {
  const char *name;
  bool landed;
  std::int64_t ms;
  double pitch, want_pitch;
};

// At rest (far below the stall speed) the nose drops at the full 0.785/s.
constexpr double kFullDrop = 0.7853981625;
// The limit has to survive the wrap: after 3 s, 6.0 + 2.356 passes two pi and comes out at 2.073,
// beyond straight down, so pi/2 is expected. In 1 s it only reaches about 0.502 and is left there.
// On the ground the drop ends at level: 6.25 + 0.079 passes two pi and gives 0.
const NoseDropCase kNoseDrop[] = {
    {"air_drop_stops_at_straight_down", false, 1000, 1.55, kHalfPi},
    {"air_raised_nose_drops_through_level", false, 1000, 6.0, SFMSanitizeRadians(6.0 + kFullDrop)},
    {"air_raised_nose_wrapping_past_straight_down_stops_there", false, 3000, 6.0, kHalfPi},
    {"landed_raised_nose_comes_down_gradually", true, 100, 6.0, 6.0 + kFullDrop * 0.1},
    {"landed_raised_nose_passing_level_stops_at_zero", true, 100, 6.25, 0.0},
};

class SFMNoseDrop : public SFMStep, public ::testing::WithParamInterface<NoseDropCase> {};

TEST_P(SFMNoseDrop, AirplaneAtRest) {
  const NoseDropCase &c = GetParam();
  SFMModel *m = Add(AirplaneValues());
  if (!c.landed) {
    m->landed = 0;
    m->z = 1000.0;
  }
  // At speed 0 the drop share is at its full value, so the table can use the plain rate.
  m->speed = 0.0;
  m->pitch = c.pitch;
  Timing(c.ms);
  SFMForceApplyNatural(realm, m);
  EXPECT_NEAR(m->pitch, c.want_pitch, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMNoseDrop, ::testing::ValuesIn(kNoseDrop),
                         [](const ::testing::TestParamInfo<NoseDropCase> &i) {
                           return std::string(i.param.name);
                         });

TEST_F(SFMStep, LandedAirplaneNoseDownIsLevelledAtOnceOnlyWithLevelling) {
  SFMModel *m = Add(AirplaneValues());
  m->pitch = 0.2;
  // This is far below the stall speed, yet the unchanged 0.2 at the end shows that a landed
  // airplane already nose down is not dropped further.
  m->speed = 10.0;
  Timing(20);
  SFMForceApplyNatural(realm, m);
  EXPECT_EQ(m->pitch, 0.0);

  m->pitch = 0.2;
  m->flags &= ~SFMFlagAttitudeLeveling;
  SFMForceApplyNatural(realm, m);
  EXPECT_EQ(m->pitch, 0.2);
}

TEST_F(SFMStep, NaturalStepSpeedsUpADivingAirplane) {
  SFMModel *m = Add(AirplaneValues());
  m->landed = 0;
  m->z = 1000.0;
  m->pitch = kHalfPi;  // straight down, no drag below the minimum
  m->speed = 1.0;
  // Matches speed 1 straight down, so that scaling the velocity with the speed has a consistent
  // start.
  m->vel_k = -1.0;
  m->min_drag = 0.0;
  m->flags &= ~SFMFlagAttitudeLeveling;
  Timing(100);
  SFMForceApplyNatural(realm, m);
  // The drag takes about 0.0009 and gravity, acting fully along a vertical path, adds 0.98, which
  // gives about 1.979. The exponent is 1.7 rounded to a float.
  const double want = 1.0 - 15.0 * std::pow(1.0 / 80.0, 1.7000000476837158) * 0.1 + 9.8 * 0.1;
  EXPECT_NEAR(m->speed, want, 1e-9);
  EXPECT_NEAR(m->vel_k, -want, 1e-9);  // the velocity is scaled with the speed
}

// ---------------------------------------------------------------------------
// Control

TEST_F(SFMStep, PullUpPastVerticalFlips) {
  SFMModel *m = Add(AirplaneValues());
  m->landed = 0;
  m->pitch = 4.8;           // nose nearly straight up
  m->pitch_control = -1.0;  // stick back
  Timing(500);              // 0.25 rad of pitch
  SFMForceApplyControl(realm, m);
  // Stick back moves the pitch from 4.8 to 4.55, past straight up at 4.712. It is mirrored to pi -
  // 4.55, stored as about 4.875, while heading and bank turn by pi: the same nose direction, now
  // inverted.
  EXPECT_NEAR(m->pitch, SFMSanitizeRadians(kPi - 4.55), 1e-9);
  EXPECT_NEAR(m->heading, kPi, 1e-6);
  EXPECT_NEAR(m->bank, kPi, 1e-6);
}

TEST_F(SFMStep, ElevatorTrimAddsToPitchControl) {
  SFMModel *m = Add(AirplaneValues());
  m->landed = 0;
  m->pitch_control = 0.7;
  // The sum 1.2 is clamped before the rate is applied; unclamped it would give a pitch of 0.6.
  m->elevator_trim = 0.5;  // clamped sum 1
  Timing(1000);
  SFMForceApplyControl(realm, m);
  EXPECT_NEAR(m->pitch, 0.5, 1e-12);  // change rate 0.5
}

TEST_F(SFMStep, SharpAirborneTurnCostsAllForwardSpeed) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->heading_control = 1.0;
  // One second at this rate turns it by 2 rad, more than pi/2, the angle at which all forward
  // speed is lost. The sideways speed stays, so the total comes out at 1.
  m->change_rate_heading = 2.0;
  m->vel_i = 1.0;
  m->vel_j = 30.0;
  Timing(1000);
  SFMForceApplyControl(realm, m);
  EXPECT_NEAR(m->heading, 2.0, 1e-12);
  EXPECT_EQ(m->vel_j, 0.0);
  EXPECT_NEAR(m->speed, 1.0, 1e-12);

  // A gentler turn costs its share: a quarter of pi/2 leaves three quarters.
  m->heading = 0.0;
  m->vel_j = 40.0;
  // The loss is the turn divided by pi/2, here a quarter of 40.
  m->change_rate_heading = kHalfPi / 4.0;
  SFMForceApplyControl(realm, m);
  EXPECT_NEAR(m->vel_j, 30.0, 1e-9);
}

TEST_F(SFMStep, ControlNeedsTheLandedBitAndIgnoresSlew) {
  SFMModel *m = Add(HelicopterValues());
  m->landed = 0;
  m->bank_control = 1.0;
  m->flags &= ~SFMFlagLanded;
  Timing(1000);
  SFMForceApplyControl(realm, m);
  EXPECT_EQ(m->bank, 0.0);
  m->flags |= SFMFlagLanded;
  m->type = SFMFlightModelTypeSlew;
  SFMForceApplyControl(realm, m);
  EXPECT_EQ(m->bank, 0.0);
  // The same stick now banks the model by 0.5, which proves that the two zeros before came from
  // the missing bit and from slew, not from the setup.
  m->type = SFMFlightModelTypeHelicopter;
  SFMForceApplyControl(realm, m);
  EXPECT_NEAR(m->bank, 0.5, 1e-12);
}

struct SteerCase {
  const char *name;
  double vel_j;
  // Up to the turn speed the share is speed / 5, so 2.5 gives 0.5. Above it 10 still gives 5 / 10
  // = 0.5, but from 20 on steering is cut to 0. Rolling backwards changes the sign.
  double want_share;  // of the full steering rate 0.62831853 rad/s
};

// Turn speed 5, maximum turn speed 20.
const SteerCase kSteer[] = {
    {"standing_still_cannot_steer", 0.0, 0.0},
    {"slow_roll_steers_in_proportion", 2.5, 0.5},
    {"at_turn_speed_full_steering", 5.0, 1.0},
    {"faster_steers_less", 10.0, 0.5},
    {"at_maximum_no_steering", 20.0, 0.0},
    {"beyond_maximum_no_steering", 30.0, 0.0},
    {"backwards_slow_reversed", -2.5, -0.5},
    {"backwards_fast_reversed_and_less", -10.0, -0.5},
    {"backwards_beyond_maximum_none", -30.0, 0.0},
};

class SFMSteer : public SFMStep, public ::testing::WithParamInterface<SteerCase> {};

// Speeds are relative to the nose, so a turn of r must rotate them by -r to leave the path over
// the ground unchanged. At speed 5, r is 0.0628 and the velocity becomes about (-0.314, 4.990).
TEST_P(SFMSteer, GroundSteeringKeepsTheGroundTrack) {
  const SteerCase &c = GetParam();
  SFMModel *m = Add(AirplaneValues());
  m->heading_control = 1.0;
  m->vel_j = c.vel_j;
  Timing(100);
  SFMForceApplyControl(realm, m);
  const double r = c.want_share * 0.62831853 * 0.1;
  EXPECT_NEAR(SFMDeltaRadians(0.0, m->heading), r, 1e-12);
  // The velocity is turned back by the turn: same ground track, same speed.
  EXPECT_NEAR(m->vel_i, -c.vel_j * std::sin(r), 1e-12);
  EXPECT_NEAR(m->vel_j, c.vel_j * std::cos(r), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMSteer, ::testing::ValuesIn(kSteer),
                         [](const ::testing::TestParamInfo<SteerCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Missing bits

TEST_F(SFMStep, WithoutTheTypeBitNothingMoves) {
  SFMModel *m = Add(HelicopterValues());
  m->flags &= ~SFMFlagFlightModelType;
  m->landed = 0;
  m->z = 100.0;
  m->throttle = 0.0;
  m->vel_j = 5.0;
  Timing(1000);
  EXPECT_EQ(SFMForceApplyArtificial(realm, m), 0);
  EXPECT_EQ(SFMForceApplyNatural(realm, m), 0);
  EXPECT_EQ(m->z, 100.0);
  EXPECT_EQ(m->vel_j, 5.0);
  EXPECT_TRUE(rec.events.size() == 1);  // the init callback only
}

}  // namespace
