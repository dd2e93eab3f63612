// Engines and fuel, rotors, the hoist rope against the ground, and people
// walking to a landed aircraft's door and boarding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "sim/objops.h"
#include "sim/powered.h"
#include "sim_fixture.h"
#include "util/mathconst.h"

namespace {

using simtest::Flight;

// 2 cos 30 degrees, where a 2 m offset turned by 30 degrees lies.
const float kRoot3 = std::sqrt(3.0f);

int Step(Flight &f, int n) {
  return KOVSimApplyArtificialForce(f.core, f.Obj(n));
}

TEST(Engine, BurnsFuelOnlyWhenRunningWithFuelAndACeiling) {
  const struct {
    const char *name;
    int state;
    float fuel, ceiling;
    int expected_state;
    float expected_fuel;
  } cases[] = {
      {"EmptyTankCannotFinishStarting", KOVEngineStateStarting, 0, 3000, KOVEngineStateStarting, 0},
      {"StartingWithFuelRuns", KOVEngineStateStarting, 10, 3000, KOVEngineStateOn, 10},
      {"RunningBurns", KOVEngineStateOn, 10, 3000, KOVEngineStateOn, 10 - 0.5f * 2.0f * 0.02f},
      {"NoCeilingNeverBurns", KOVEngineStateOn, 10, 0, KOVEngineStateOn, 10},
      {"LastDropStopsIt", KOVEngineStateOn, 0.01f, 3000, KOVEngineStateOff, 0},
      {"EmptyRunningStops", KOVEngineStateOn, 0, 3000, KOVEngineStateOff, 0},
  };
  for (const auto &c : cases) {
    Flight f;
    const int n = f.NewAircraft(0, 0, 0, false);
    KOVObjAircraft *ac = f.Aircraft(n);
    ac->flight_model_type = KOVFlightModelTypeAirplane;
    ac->engine_state = c.state;
    ac->engine_on_time = static_cast<std::uint64_t>(cur_millitime);
    ac->fuel = c.fuel;
    ac->fuel_rate = 2.0f;
    ac->throttle = 0.5f;
    ac->service_ceiling = c.ceiling;
    EXPECT_EQ(Step(f, n), 0) << c.name;
    EXPECT_EQ(ac->engine_state, c.expected_state) << c.name;
    EXPECT_FLOAT_EQ(ac->fuel, c.expected_fuel) << c.name;
  }
}

TEST(Rotors, StandStillWithTheEngineOffAndTurnAtIdleWithItOn) {
  Flight f;
  const int n = f.NewAircraft(0, 0, 0, false);
  KOVObjAircraft *ac = f.Aircraft(n);
  const int r = KOVObjRotorNew(f.scene, &ac->rotors, &ac->total_rotors);
  KOVObjRotor *rotor = ac->rotors[r];
  Step(f, n);
  EXPECT_EQ(rotor->anim_pos, 0);
  ac->engine_state = KOVEngineStateOn;
  ac->fuel = 10.0f;
  Step(f, n);
  EXPECT_EQ(rotor->anim_pos, static_cast<std::uint16_t>(0.2f * KOVRotorSpinRate * 0.02f));
}

TEST(HoistRope, EndStaysOnTheGroundAndTheVisibleRopeShortens) {
  const struct {
    const char *name;
    float rope;
    int on_ground;
    float end_z, visible;
  } cases[] = {{"Hanging", 5.0f, 0, 10.0f, 5.0f},
               {"JustOnTheGround", 14.995f, 1, 0.005f, 14.995f},
               {"PastTheGround", 20.0f, 1, 0.0f, 15.0f}};
  for (const auto &c : cases) {
    Flight f;
    const int n = f.NewAircraft(0, 0, 16, true);
    KOVObjAircraft *ac = f.Aircraft(n);
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    ac->hoist->offset[2] = -1.0f;
    ac->hoist->rope_cur = c.rope;
    Step(f, n);
    EXPECT_EQ(ac->hoist->on_ground, c.on_ground) << c.name;
    EXPECT_NEAR(ac->hoist->rope_end[2], c.end_z, 1e-4) << c.name;
    EXPECT_NEAR(ac->hoist->rope_cur_vis, c.visible, 1e-4) << c.name;
  }
}

// The rope hangs from the hoist's offset turned with the aircraft (bank,
// then pitch, then heading); whoever rides it hangs at the rope's end, in
// the basket above the end, on the diver's or the hook's harness below it,
// facing the way the aircraft does; the hoist's animation runs on.
TEST(HoistRope, HangsFromTheOffsetTurnedWithTheAircraftAndCarriesItsRider) {
  constexpr int kBasket = KOVHoistDeploymentBasket, kDiver = KOVHoistDeploymentDiver,
                kHook = KOVHoistDeploymentHook;
  const struct {
    const char *name;
    float offset[3];
    float heading, pitch, bank;
    int deployment;
    float end[3];   // of the rope, aircraft at (10, 20, 30) and a 5 m rope
    float rider_z;  // of the occupant
  } cases[] = {
      {"LevelBasket", {1, 0, 0}, 0, 0, 0, kBasket, {11, 20, 25}, 25.2f},
      {"HeadingEastDiver", {1, 0, 0}, kHalfPi, 0, 0, kDiver, {10, 19, 25}, 24},
      {"HeadingWestHook", {1, 0, 0}, 3 * kHalfPi, 0, 0, kHook, {10, 21, 25}, 24},
      {"NoseDown", {0, 2, 0}, 0, kPi / 6, 0, kBasket, {10, 20 + kRoot3, 24}, 24.2f},
      {"BankedRight", {2, 0, 0}, 0, 0, kPi / 6, kBasket, {10 + kRoot3, 20, 24}, 24.2f},
  };
  for (const auto &c : cases) {
    Flight f;
    const int n = f.NewAircraft(10, 20, 30, true);
    KOVObject *obj = f.Obj(n);
    obj->obj_dir[0] = c.heading;
    obj->obj_dir[1] = c.pitch;
    obj->obj_dir[2] = c.bank;
    KOVObjAircraft *ac = f.Aircraft(n);
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    KOVObjHoist *hoist = ac->hoist;
    for (int i = 0; i < 3; i++) hoist->offset[i] = c.offset[i];
    hoist->rope_cur = 5.0f;
    hoist->cur_deployment = c.deployment;
    hoist->anim_rate = 1000;
    const int h = f.New(KOVObjTypeHuman);
    static_cast<KOVObjHuman *>(f.Obj(h)->obj_data)->flags = KOVHumanFlagHeldByHoist;
    hoist->occupants = static_cast<int *>(malloc(sizeof(int)));
    hoist->occupants[0] = h;
    hoist->total_occupants = 1;

    Step(f, n);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(hoist->rope_end[i], c.end[i], 1e-4) << c.name << i;
    EXPECT_EQ(hoist->on_ground, 0) << c.name;
    const KOVObject *rider = f.Obj(h);
    EXPECT_NEAR(rider->obj_pos[0], c.end[0], 1e-4) << c.name;
    EXPECT_NEAR(rider->obj_pos[1], c.end[1], 1e-4) << c.name;
    EXPECT_NEAR(rider->obj_pos[2], c.rider_z, 1e-4) << c.name;
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(hoist->rope_dir[i], obj->obj_dir[i]) << c.name << i;
      EXPECT_EQ(rider->obj_dir[i], obj->obj_dir[i]) << c.name << i;
    }
    EXPECT_EQ(hoist->anim_pos, 20) << c.name << ": 1000 a second for 20 ms";
  }
}

// People keep moving (their animation runs) wherever they are, on the hoist
// too, and a 16-bit animation position wraps.
TEST(People, AnimateEveryPassEvenOnTheHoist) {
  const struct {
    const char *name;
    std::uint32_t flags;
    std::uint16_t from;
    std::uint16_t to;
  } cases[] = {{"Standing", 0, 0, 1000},
               {"OnTheHoist", KOVHumanFlagHeldByHoist, 100, 1100},
               {"Wrapping", 0, 65000, 464}};
  for (const auto &c : cases) {
    Flight f;
    const int h = f.New(KOVObjTypeHuman);
    auto *human = static_cast<KOVObjHuman *>(f.Obj(h)->obj_data);
    human->flags = c.flags;
    human->anim_rate = 50000;
    human->anim_pos = c.from;
    Step(f, h);
    EXPECT_EQ(human->anim_pos, c.to) << c.name;
  }
}

// A rotor that can tilt runs to its tilted end at 10000 a second and back
// when set upright, stopping at either end; other rotors never tilt.
TEST(Rotors, TiltAtTheirOwnPaceAndStopAtTheEnds) {
  const struct {
    const char *name;
    std::uint32_t flags;
    std::uint16_t from, to;
  } cases[] = {
      {"TiltingForward", KOVObjRotorFlagCanPitch | KOVObjRotorFlagPitched, 0, 200},
      {"ReachingTheTiltedEnd", KOVObjRotorFlagCanPitch | KOVObjRotorFlagPitched, 65500, 65535},
      {"GoingBackUpright", KOVObjRotorFlagCanPitch, 65535, 65335},
      {"ReachingUpright", KOVObjRotorFlagCanPitch, 150, 0},
      {"CannotTilt", KOVObjRotorFlagPitched, 300, 300},
  };
  for (const auto &c : cases) {
    Flight f;
    const int n = f.NewAircraft(0, 0, 0, false);
    KOVObjAircraft *ac = f.Aircraft(n);
    const int r = KOVObjRotorNew(f.scene, &ac->rotors, &ac->total_rotors);
    KOVObjRotor *rotor = ac->rotors[r];
    rotor->flags = c.flags;
    rotor->pitch_anim_pos = c.from;
    Step(f, n);
    EXPECT_EQ(rotor->pitch_anim_pos, c.to) << c.name;
  }
}

// A landed, flyable helicopter with a rescue door 2 m to its right, and a
// human told to run to it.
struct Boarding : Flight {
  Boarding() {
    heli = NewAircraft(0, 0, 0, false);
    ac = Aircraft(heli);
    ac->passengers_max = 2;
    door = KOVObjDoorRescueNew(scene, &ac->parts, &ac->total_parts);
    door->pos_base[0] = 2.0f;
    door->anim_rate = 65535;
    human = New(KOVObjTypeHuman);
    data = static_cast<KOVObjHuman *>(Obj(human)->obj_data);
    data->flags = KOVHumanFlagRunTowards | KOVHumanFlagNeedRescue;
    data->target_obj = heli;
  }
  void Put(float x, float y) {
    const float pos[3] = {x, y, 0};
    KOVSimWarpObject(scene, Obj(human), pos, nullptr);
  }
  int heli, human;
  KOVObjAircraft *ac;
  KOVObjPart *door;
  KOVObjHuman *data;
};

TEST(Boarding, FarAwayOnlyTurnsAndNearerRuns) {
  const struct {
    const char *name;
    float x;
    float throttle;
    bool moves;
  } cases[] = {{"BeyondHundredMetres", 150.0f, 0, false},
               {"WithinHundredMetres", 50.0f, 0, true},
               {"RotorsTooFast", 50.0f, 0.3f, false}};
  for (const auto &c : cases) {
    Boarding b;
    b.ac->throttle = c.throttle;
    b.Put(c.x, 0);
    b.Obj(b.human)->obj_dir[0] = 3.0f * kHalfPi;  // facing west, to the door
    EXPECT_EQ(Step(b, b.human), 0) << c.name;
    EXPECT_NEAR(b.Obj(b.human)->obj_pos[0], c.moves ? c.x - 0.02f : c.x, 1e-4) << c.name;
    EXPECT_NEAR(b.Obj(b.human)->obj_dir[0], 3.0f * kHalfPi, 1e-4) << c.name;
    EXPECT_NEAR(b.data->target_h_dist, c.x - 2.0f, 1e-4) << c.name;
  }
}

TEST(Boarding, OpensAClosedDoorAndBoardsOnceItIsFullyOpen) {
  Boarding b;
  b.Put(2.2f, 0);
  EXPECT_EQ(Step(b, b.human), 0);
  EXPECT_NE(b.door->flags & KOVObjPartFlagStateExtended, 0u);  // opened for them
  for (int i = 0; i < 60; i++) Step(b, b.heli);                // the door swings open
  ASSERT_EQ(b.door->anim_pos, 65535);
  EXPECT_EQ(Step(b, b.human), 1);
  EXPECT_EQ(b.Obj(b.human), nullptr);
  EXPECT_EQ(b.ac->passengers, 1);
  EXPECT_EQ(b.door->flags & KOVObjPartFlagStateExtended, 0u);  // closed behind them
}

// People run to the door where it is on the aircraft as it stands: its
// point turns with the aircraft's heading, pitch and bank.
TEST(Boarding, RunsToTheDoorTurnedWithTheAircraft) {
  const struct {
    const char *name;
    float door[3];
    float heading, pitch, bank;
    float point[3];  // the door in the world
  } cases[] = {
      {"Level", {2, 0, 0}, 0, 0, 0, {2, 0, 0}},
      {"HeadingEast", {2, 0, 0}, kHalfPi, 0, 0, {0, -2, 0}},
      {"HeadingWest", {2, 0, 0}, 3 * kHalfPi, 0, 0, {0, 2, 0}},
      {"NoseDown", {0, 2, 0}, 0, kPi / 6, 0, {0, kRoot3, -1}},
      {"BankedRight", {2, 0, 0}, 0, 0, kPi / 6, {kRoot3, 0, -1}},
  };
  for (const auto &c : cases) {
    Boarding b;
    for (int i = 0; i < 3; i++) b.door->pos_base[i] = c.door[i];
    KOVObject *heli = b.Obj(b.heli);
    heli->obj_dir[0] = c.heading;
    heli->obj_dir[1] = c.pitch;
    heli->obj_dir[2] = c.bank;
    b.Put(0, -50);
    EXPECT_EQ(Step(b, b.human), 0) << c.name;
    const float dx = c.point[0], dy = c.point[1] + 50, dz = c.point[2];
    EXPECT_NEAR(b.data->target_h_dist, std::hypot(dx, dy), 1e-3) << c.name;
    EXPECT_NEAR(b.data->target_dist, std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3) << c.name;
  }
  // Standing at the turned door, a person is at it: the door opens for them.
  Boarding b;
  b.Obj(b.heli)->obj_dir[0] = kHalfPi;
  b.Put(0, -2.2f);
  EXPECT_EQ(Step(b, b.human), 0);
  EXPECT_NE(b.door->flags & KOVObjPartFlagStateExtended, 0u);
}

TEST(Boarding, AFullAircraftIsNeverBoarded) {
  Boarding b;
  b.ac->passengers = 2;
  b.door->flags |= KOVObjPartFlagStateExtended;
  b.door->anim_pos = 65535;
  b.Put(2.2f, 0);
  EXPECT_EQ(Step(b, b.human), 0);
  EXPECT_NE(b.Obj(b.human), nullptr);
}

TEST(Boarding, AVehicleTargetIsOnlyFaced) {
  Boarding b;
  const int v = b.New(KOVObjTypeVehicle);
  b.data->target_obj = v;
  b.Put(0, -10);
  EXPECT_EQ(Step(b, b.human), 0);
  EXPECT_NEAR(b.Obj(b.human)->obj_pos[1], -10.0f, 1e-6);
  EXPECT_NEAR(std::cos(b.Obj(b.human)->obj_dir[0]), 1.0f, 1e-6);  // facing north
}

}  // namespace
