// The flight-model coupling: what an aircraft's push writes into its model
// and what the read-back copies into the object.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sim_fixture.h"

namespace {

using simtest::Flight;

// A flyable helicopter with a model, its record shaped by the case.
struct Pushed {
  // The pointers below are looked up from this flight and own nothing, so they hold only while it
  // lives and the aircraft stays in it.
  Flight f;
  int n;
  KOVObject *obj;
  KOVObjAircraft *ac;
  SFMModel *m;
  Pushed() {
    n = f.NewAircraft(0, 0, 100, true);
    obj = f.Obj(n);
    ac = f.Aircraft(n);
    m = ac->fdm;
    // Round numbers, so that the cuts below read as fractions.
    ac->speed_max = 70.0f;
    ac->min_drag = 0.5f;
  }
  // Tests may change the record and push again: the values are set anew from the record and not
  // added up, as the three pushes of the mass test show.
  void Push() { KOVSimSetSFMValues(f.core, f.scene, obj); }
  // Assigns the flags instead of adding to them, so the part has just the state that a case names.
  // With the extended flag, anim_pos 0 is fully down and 65535 would be fully up; values between
  // are a gear on its way.
  KOVObjPart *AddGear(std::uint64_t flags, std::uint16_t anim_pos) {
    KOVObjPart *gear = KOVObjLandingGearNew(f.scene, &ac->parts, &ac->total_parts);
    gear->flags = flags;
    gear->anim_pos = anim_pos;
    return gear;
  }
  // calloc leaves the other fields zero, which the mass test relies on: nothing hangs on the rope
  // or rests on the ground until a case says so. The speed cut grows from none at rope_cur 2 to
  // nine tenths at 42 and is held at both ends. Call it once per aircraft, since it replaces the
  // hoist pointer.
  KOVObjHoist *AddHoist(float rope_cur) {
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    ac->hoist->contact_z_min = 2.0f;
    ac->hoist->rope_max = 42.0f;
    ac->hoist->rope_cur = rope_cur;
    return ac->hoist;
  }
};

// ---- Maximum speed and drag ------------------------------------------------------------

struct SpeedCase {
  // Becomes part of the gtest name, so it must be unique in the table and use only letters, digits
  // and underscores.
  const char *name;
  // Runs after the round numbers are set and before the push, so a case may override anything in
  // the record.
  std::function<void(Pushed &)> shape;
  double speed_max;  // of 70 m/s
  double min_drag;   // of 0.5
};
// gtest finds this by argument-dependent lookup and prints the name on a failure instead of the
// bytes of the struct.
void PrintTo(const SpeedCase &c, std::ostream *os) {
  *os << c.name;
}

// The cuts are factors on the speed: rope 1 - 0.9 * share out, gear 1 - 0.5 * share down, flaps 1
// - 0.3 * position. The divisor 65535 matters in the half-way gear case: it gives about 52.50027,
// while 65536 would give 52.5, outside the tolerance of 1e-4.
const SpeedCase kSpeedCases[] = {
    {"Clean", [](Pushed &) {}, 70.0, 0.5},
    {"RopeFullyOutCutsToATenth", [](Pushed &p) { p.AddHoist(42.0f); }, 7.0, 0.5},
    {"RopeBeyondTheMaximumCutsToATenth", [](Pushed &p) { p.AddHoist(60.0f); }, 7.0, 0.5},
    // Half out, measured from the z minimum: 2 + 20 of 2 + 40.
    {"RopeHalfOutCutsTo055", [](Pushed &p) { p.AddHoist(22.0f); }, 38.5, 0.5},
    {"RopeWoundInKeepsTheSpeed", [](Pushed &p) { p.AddHoist(1.0f); }, 70.0, 0.5},
    {"GearFullyDownHalves", [](Pushed &p) { p.AddGear(KOVObjPartFlagStateExtended, 0); }, 35.0,
     0.5},
    {"GearHalfWayCutsAQuarter", [](Pushed &p) { p.AddGear(KOVObjPartFlagStateExtended, 32768); },
     70.0 * (1 - 0.5 * (1 - 32768.0 / 65535.0)), 0.5},
    {"FixedGearDoesNotCut",
     [](Pushed &p) { p.AddGear(KOVObjPartFlagStateExtended | KOVObjPartFlagStateFixed, 0); }, 70.0,
     0.5},
    {"RetractedGearDoesNotCut", [](Pushed &p) { p.AddGear(0, 0); }, 70.0, 0.5},
    {"FullFlapsCutThreeTenths", [](Pushed &p) { p.ac->flaps_position = 1.0f; }, 49.0, 0.5},
    {"AllTogether",
     [](Pushed &p) {
       // The factors multiply and are not summed: 0.55 * 0.5 * 0.85 of 70 is 16.3625. The drag
       // stays as it was.
       p.AddHoist(22.0f);
       p.AddGear(KOVObjPartFlagStateExtended, 0);
       p.ac->flaps_position = 0.5f;
     },
     70.0 * 0.55 * 0.5 * 0.85, 0.5},
    // A crashed aircraft loses its gear in the model, drags five times as
    // much and flies a fifteenth as fast.
    {"CrashedDragsAndSlows",
     [](Pushed &p) {
       // A gear that is down would halve the speed of a flyable aircraft. The expected 70 / 15,
       // about 4.67, has no such half in it, so the gear must not count after a crash.
       p.AddGear(KOVObjPartFlagStateExtended, 0);
       p.ac->air_worthy_state = KOVAirworthyStateNotFlyable;
     },
     70.0 / 15.0, 2.5},
};

class MaxSpeed : public testing::TestWithParam<SpeedCase> {};

// Builds a new aircraft for each case, so no cut carries over from the one before. The tolerances
// leave room for float rounding in the record's values.
TEST_P(MaxSpeed, IsCutByRopeGearFlapsAndCrash) {
  Pushed p;
  GetParam().shape(p);
  p.Push();
  EXPECT_NEAR(p.m->speed_max, GetParam().speed_max, 1e-4);
  EXPECT_NEAR(p.m->min_drag, GetParam().min_drag, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxSpeed, testing::ValuesIn(kSpeedCases),
                         [](const testing::TestParamInfo<SpeedCase> &i) { return i.param.name; });

// ---- Mask, type, gear, brakes, controls ------------------------------------------------

struct MaskCase {
  const char *name;
  int air_worthy_state;
  bool leveling_defined;
};

// The masks are compared whole, so a surplus bit fails as well as a lacking one. Losing control is
// enough to drop levelling; it does not take a crash.
TEST(Push, EveryGroupDefinedButLevellingOfAnAircraftNotFlyable) {
  const MaskCase cases[] = {{"Flyable", KOVAirworthyStateFlyable, true},
                            {"OutOfControl", KOVAirworthyStateOutOfControl, false},
                            {"Crashed", KOVAirworthyStateNotFlyable, false}};
  for (const MaskCase &c : cases) {
    Pushed p;
    p.ac->air_worthy_state = c.air_worthy_state;
    // Cleared first, so that the bits found afterwards come from this push.
    p.m->flags = 0;
    p.Push();
    const SFMFlag expected =
        c.leveling_defined ? SFMFlagAll : SFMFlagAll & ~SFMFlagAttitudeLeveling;
    EXPECT_EQ(p.m->flags, expected) << c.name;
  }
}

TEST(Push, TypesMapToTheFlightModelsNumbering) {
  struct {
    int ours, model;
    // Row of accel_responsiveness that the push should read; the slew type and the unknown type 9
    // share the helicopter's row.
    int resp_row;
  } const cases[] = {{KOVFlightModelTypeHelicopter, SFMFlightModelTypeHelicopter, 0},
                     {KOVFlightModelTypeAirplane, SFMFlightModelTypeAirplane, 1},
                     {KOVFlightModelTypeSlew, SFMFlightModelTypeSlew, 0},
                     {9, SFMFlightModelTypeHelicopter, 0}};
  for (const auto &c : cases) {
    Pushed p;
    p.ac->flight_model_type = c.ours;
    // The two rows hold different values, so accel_resp_j tells which was read: 5 means the
    // airplane row, 3 the helicopter row.
    p.ac->accel_responsiveness[0][1] = 3.0f;  // helicopter row
    p.ac->accel_responsiveness[1][1] = 5.0f;  // airplane row
    p.Push();
    EXPECT_EQ(p.m->type, c.model) << c.ours;
    EXPECT_DOUBLE_EQ(p.m->accel_resp_j, c.resp_row == 1 ? 5.0 : 3.0) << c.ours;
  }
}

TEST(Push, GearBrakesAndZeroControls) {
  Pushed p;
  p.AddGear(KOVObjPartFlagStateExtended | KOVObjPartFlagLandingGearSkis, 0);
  p.ac->gear_height = 1.25f;
  // The model gets a plain on or off: the record's state 2 arrives as 1.
  p.ac->wheel_brakes_state = 2;  // parking
  p.ac->air_brakes_state = 1;
  p.ac->ground_turning[1] = 4.0f;
  p.ac->ground_turning[2] = 9.0f;
  // With the flaps half out, half of the reduction of 10 applies: 30 - 0.5 * 10 = 25.
  p.ac->speed_stall = 30.0f;
  p.ac->flaps_position = 0.5f;
  p.ac->flaps_stall_reduction = 10.0f;
  p.obj->obj_ground_elevation = 12.0f;
  // The controls, trim, throttle and boost start away from zero, or the zeros expected below would
  // prove nothing about the push.
  p.m->heading_control = p.m->pitch_control = p.m->bank_control = 0.7;
  p.m->elevator_trim = p.m->throttle = 0.4;
  p.m->thrust_boost = 1;
  // A marker value: finding 3.0 again after the push shows that the field was left alone.
  p.m->reserved_40 = 3.0;
  p.Push();
  EXPECT_EQ(p.m->gear_down, 1);
  EXPECT_EQ(p.m->gear_type, 1);
  EXPECT_DOUBLE_EQ(p.m->gear_height, 1.25);
  EXPECT_EQ(p.m->wheel_brakes, 1);
  EXPECT_EQ(p.m->air_brakes, 1);
  EXPECT_DOUBLE_EQ(p.m->ground_turn_speed, 4.0);
  EXPECT_DOUBLE_EQ(p.m->ground_turn_speed_max, 9.0);
  EXPECT_DOUBLE_EQ(p.m->speed_stall, 25.0) << "lowered by the flaps";
  EXPECT_DOUBLE_EQ(p.m->ground_elevation, 12.0);
  EXPECT_EQ(p.m->heading_control, 0.0);
  EXPECT_EQ(p.m->pitch_control, 0.0);
  EXPECT_EQ(p.m->bank_control, 0.0);
  EXPECT_EQ(p.m->elevator_trim, 0.0);
  EXPECT_EQ(p.m->throttle, 0.0);
  EXPECT_EQ(p.m->thrust_boost, 0);
  EXPECT_DOUBLE_EQ(p.m->leveling_heading, 0.0);
  EXPECT_DOUBLE_EQ(p.m->leveling_pitch, simtest::Flight::Deg(12));
  // The bit-40 value is defined by the mask but not written.
  EXPECT_EQ(p.m->reserved_40, 3.0);
}

// Uses the same lowered skis as the test above, where both fields are 1, so the crashed state
// alone accounts for the zeros.
TEST(Push, CrashedAircraftHasNoGearInTheModel) {
  Pushed p;
  p.AddGear(KOVObjPartFlagStateExtended | KOVObjPartFlagLandingGearSkis, 0);
  p.ac->air_worthy_state = KOVAirworthyStateNotFlyable;
  p.Push();
  EXPECT_EQ(p.m->gear_down, 0);
  EXPECT_EQ(p.m->gear_type, 0);
}

// ---- Mass -------------------------------------------------------------------------------

TEST(Push, TotalMassCountsMountedTanksHangingRopeAndPeople) {
  Pushed p;  // 2400 dry + 520 fuel
  // One tank is mounted and one is not, with the same masses, so counting both would show as 300
  // instead of 150. Both list elements must have one type, hence the explicit std::uint64_t zero.
  for (std::uint64_t flags : {KOVExternalFuelTankFlagMounted, std::uint64_t{0}}) {
    // Returns an index into fuel_tanks, unlike the part constructors, which return a pointer.
    const int t = KOVObjExternalFuelTankNew(p.f.scene, &p.ac->fuel_tanks, &p.ac->total_fuel_tanks);
    p.ac->fuel_tanks[t]->flags = flags;
    p.ac->fuel_tanks[t]->dry_mass = 50.0f;
    p.ac->fuel_tanks[t]->fuel = 100.0f;
  }
  p.ac->passengers_mass = 160.0f;
  KOVObjHoist *hoist = p.AddHoist(10.0f);
  hoist->occupants_mass = 80.0f;
  p.Push();
  // 150 is the mounted tank's 50 dry plus its 100 of fuel. With 80 on the rope and 160 of
  // passengers the sum is 3310.
  EXPECT_DOUBLE_EQ(p.m->total_mass, 2400 + 520 + 150 + 80 + 160);
  hoist->on_ground = 1;  // the ground carries the rope's load
  p.Push();
  EXPECT_DOUBLE_EQ(p.m->total_mass, 2400 + 520 + 150 + 160);
  hoist->on_ground = 0;
  // With the rope wound in, its 80 is left out again even though on_ground is back at 0.
  hoist->rope_cur = 0.0f;
  p.Push();
  EXPECT_DOUBLE_EQ(p.m->total_mass, 2400 + 520 + 150 + 160);
}

// ---- Air brakes --------------------------------------------------------------------------

TEST(Push, AirBrakeRateGrowsWithTheSpeed) {
  struct {
    const char *name;
    float speed, stall, overspeed_expected;
    double rate;  // of a value of 2
  } const cases[] = {
      {"HalfTheStallSpeed", 15, 30, 80, 2 * 0.5 * 0.1},
      {"StandingStill", 0, 30, 80, 0},
      {"AtStallSpeedAtLeastATenth", 30, 30, 400, 2 * 0.1},
      {"HalfTheOverspeed", 40, 30, 80, 2 * 0.5},
      {"BeyondOverspeedHeldAtOne", 100, 30, 80, 2 * 1.0},
      {"NoOverspeedGivesATenth", 40, 30, 0, 2 * 0.1},
      {"NoStallSpeed", 10, 0, 80, 2 * 0.125},
  };
  for (const auto &c : cases) {
    Pushed p;
    p.ac->air_brakes_value = 2.0f;
    p.ac->speed = c.speed;
    p.ac->speed_stall = c.stall;
    p.ac->overspeed_expected = c.overspeed_expected;
    p.Push();
    EXPECT_NEAR(p.m->air_brakes_rate, c.rate, 1e-6) << c.name;
  }
}

// ---- Contact and impact tolerance --------------------------------------------------------

TEST(Push, ContactShapeFromTheBounds) {
  // Without bounds the model still needs a shape to touch the ground with: a sphere of radius 1
  // reaching half a unit up and down.
  Pushed p;
  p.Push();
  EXPECT_EQ(p.m->contact_shape, 0);
  EXPECT_DOUBLE_EQ(p.m->contact_radius, 1.0);
  EXPECT_DOUBLE_EQ(p.m->contact_z_min, -0.5);
  EXPECT_DOUBLE_EQ(p.m->contact_z_max, 0.5);

  KOVObjAddContactBoundsCylendrical(p.obj, KOVCrashFlagCanCrash, 0, 6.0f, -1.0f, 2.5f);
  p.Push();
  EXPECT_EQ(p.m->contact_shape, 1);
  EXPECT_DOUBLE_EQ(p.m->contact_radius, 6.0);
  EXPECT_DOUBLE_EQ(p.m->contact_z_min, -1.0);
  EXPECT_DOUBLE_EQ(p.m->contact_z_max, 2.5);

  // Adding bounds again replaces the cylinder, so the shape goes back to 0.
  KOVObjAddContactBoundsSpherical(p.obj, KOVCrashFlagCanCrash, 0, 4.0f);
  p.Push();
  EXPECT_EQ(p.m->contact_shape, 0);
  EXPECT_DOUBLE_EQ(p.m->contact_radius, 4.0);
}

// The tolerance is 7 times the coefficient with 7 as its floor: 0.5 would give 3.5 and is raised,
// 2 gives 14. The coefficient comes from the core's options and not from the aircraft.
TEST(Push, ImpactToleranceIsNeverBelowSeven) {
  const struct {
    float coeff;
    double tolerance;
  } cases[] = {{0.5f, 7.0}, {1.0f, 7.0}, {2.0f, 14.0}};
  for (const auto &c : cases) {
    Pushed p;
    p.f.core->options.damage_resistance_coeff = c.coeff;
    p.Push();
    EXPECT_DOUBLE_EQ(p.m->impact_tolerance, c.tolerance) << c.coeff;
  }
}

// The person shows that both directions accept an object that is no aircraft. The push with a null
// scene must leave the model's flags at their initial 0.
TEST(Push, OnlyAircraftWithAModel) {
  Pushed p;
  const int person = p.f.New(KOVObjTypeHuman);
  KOVSimSetSFMValues(p.f.core, p.f.scene, p.f.Obj(person));
  KOVSimGetSFMValues(p.f.scene, p.f.Obj(person));
  KOVSimSetSFMValues(p.f.core, nullptr, p.obj);
  EXPECT_EQ(p.m->flags, 0u);
}

// ---- Read-back ---------------------------------------------------------------------------

TEST(ReadBack, CopiesTheModelsMotion) {
  Pushed p;
  // The read-back needs the old vertical speed before it overwrites it: z_accel is the new value
  // less the old, -2.5 - 1.5 = -4, not divided by any time.
  p.ac->velocity[2] = 1.5f;
  p.m->vel_i = 0.25;
  p.m->vel_j = 31.0;
  p.m->vel_k = -2.5;
  p.m->speed = 31.1;
  p.m->ground_minus_z = -95.0;
  p.m->landed = 0;
  p.m->x = 10.0;
  p.m->y = 20.0;
  p.m->z = 95.0;
  p.m->heading = 1.0;
  p.m->pitch = 0.1;
  p.m->bank = 6.0;
  // The bounds keep the sine and cosine of the negated heading, and the read-back must refresh
  // them when it turns the object.
  KOVObjAddContactBoundsRectangular(p.obj, 0, 0, -1, 1, -2, 2, 0, 1);
  KOVSimGetSFMValues(p.f.scene, p.obj);
  EXPECT_FLOAT_EQ(p.ac->velocity[0], 0.25f);
  EXPECT_FLOAT_EQ(p.ac->velocity[1], 31.0f);
  EXPECT_FLOAT_EQ(p.ac->velocity[2], -2.5f);
  EXPECT_FLOAT_EQ(p.ac->z_accel, -4.0f);
  EXPECT_FLOAT_EQ(p.ac->speed, 31.1f);
  EXPECT_FLOAT_EQ(p.ac->ground_minus_z, -95.0f);
  EXPECT_EQ(p.ac->landed, 0);
  const float pos[3] = {10, 20, 95}, dir[3] = {1.0f, 0.1f, 6.0f};
  for (int k = 0; k < 3; k++) {
    EXPECT_FLOAT_EQ(p.obj->obj_pos[k], pos[k]);
    EXPECT_FLOAT_EQ(p.obj->obj_dir[k], dir[k]);
  }
  EXPECT_FLOAT_EQ(p.obj->obj_contact_bounds->cos_heading, std::cos(-1.0f));
  EXPECT_FLOAT_EQ(p.obj->obj_contact_bounds->sin_heading, std::sin(-1.0f));
}

// A wreck on water floats at its ground elevation whatever the model says;
// a flyable aircraft on water or a wreck on land follows its model.
TEST(ReadBack, WreckOnWaterIsPinnedToItsGroundElevation) {
  const struct {
    const char *name;
    int air_worthy_state;
    int on_water;
    float z;
  } cases[] = {{"WreckOnWater", KOVAirworthyStateNotFlyable, 1, 3.0f},
               {"WreckOnLand", KOVAirworthyStateNotFlyable, 0, -4.0f},
               {"FlyableOnWater", KOVAirworthyStateFlyable, 1, -4.0f},
               {"OutOfControlOnWater", KOVAirworthyStateOutOfControl, 1, -4.0f}};
  for (const auto &c : cases) {
    Pushed p;
    p.ac->air_worthy_state = c.air_worthy_state;
    p.ac->on_water = static_cast<std::uint8_t>(c.on_water);
    // The ground elevation and the model's z differ, so the resulting height tells which of them
    // was used.
    p.obj->obj_ground_elevation = 3.0f;
    p.m->z = -4.0;
    KOVSimGetSFMValues(p.f.scene, p.obj);
    EXPECT_FLOAT_EQ(p.obj->obj_pos[2], c.z) << c.name;
  }
}

// The whole road through a pass: a sinking wreck keeps floating.
TEST(ReadBack, WreckOnWaterFloatsThroughWholePasses) {
  Flight f;
  const int n = f.NewAircraft(0, 0, 0.2f, false);
  // The powered update finds the ground each pass: a float 0.2 m high.
  const int raft = f.New(KOVObjTypeStatic);
  KOVObjAddContactBoundsRectangular(f.Obj(raft), KOVCrashFlagSupportSurface, 0, -5, 5, -5, 5, 0,
                                    0.2f);
  f.Obj(n)->obj_ground_elevation = 0.2f;
  f.Aircraft(n)->air_worthy_state = KOVAirworthyStateNotFlyable;
  f.Aircraft(n)->on_water = 1;
  // Passes last 20 ms, so this is one second. ASSERT stops at the first pass that lets the wreck
  // sink.
  for (int i = 0; i < 50; i++) {
    f.Advance(simtest::kPassMs);
    f.Pass();
    ASSERT_FLOAT_EQ(f.Obj(n)->obj_pos[2], 0.2f) << i;
  }
  // Still just five times the base drag after 50 passes: each push starts from the record's value,
  // not from the model's last one, so the factor does not pile up.
  EXPECT_FLOAT_EQ(static_cast<float>(f.Aircraft(n)->fdm->min_drag), 5 * simtest::Flight::Mph(1));
}

}  // namespace
