// Object operations: state before, the operation, state after (sounds off).
#include "sim/objops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sfm/sfm.h"
#include "sim/effects.h"
#include "tests/sim/ops_world.h"
#include "tests/sim/sim_fakes.h"

namespace {

using opstest::kNow;
using opstest::OpsWorld;

// ---- Queries ------------------------------------------------------------------------------------

TEST(ThrottleOutput, CollectiveRaisesAHelicoptersPowerOnly) {
  // The helicopter cases fit throttle * (0.5 + 0.5 * collective / range): with the collective
  // down, 0.5 * 0.5 gives 0.25. A range of zero or less cannot be divided by meaningfully, so the
  // throttle passes through unchanged, and a collective beyond its range cannot lift the result
  // above 1.
  struct Case {
    const char *name;
    int type;
    float throttle, collective, range, expected;
  } cases[] = {
      {"helicopter, full collective", KOVFlightModelTypeHelicopter, 0.5f, 1.0f, 1.0f, 0.5f},
      {"helicopter, collective down", KOVFlightModelTypeHelicopter, 0.5f, 0.0f, 1.0f, 0.25f},
      {"helicopter, no range", KOVFlightModelTypeHelicopter, 0.5f, 1.0f, 0.0f, 0.5f},
      {"helicopter, held to 1", KOVFlightModelTypeHelicopter, 1.0f, 3.0f, 1.0f, 1.0f},
      {"helicopter, negative range", KOVFlightModelTypeHelicopter, 0.7f, 0.0f, -1.0f, 0.7f},
      {"airplane", KOVFlightModelTypeAirplane, 0.5f, 0.0f, 1.0f, 0.5f},
  };
  for (const Case &c : cases) {
    EXPECT_FLOAT_EQ(KOVSimThrottleOutputCoeff(c.type, c.throttle, c.collective, c.range),
                    c.expected)
        << c.name;
  }
}

TEST(StallSpeed, FlapsLowerItButNotBelowZero) {
  KOVObjAircraft a{};
  a.speed_stall = 30;
  a.flaps_stall_reduction = 10;
  struct Case {
    float flaps, expected;
  } cases[] = {{0, 30}, {-1, 30}, {1, 20}, {4, 0}};
  // The speed is 30 less 10 for each unit of flaps: 1 gives 20, while 4 would give -10 and is held
  // to 0. Flaps of -1 count as 0, so they never raise the stall speed above 30.
  for (const Case &c : cases) {
    a.flaps_position = c.flaps;
    EXPECT_FLOAT_EQ(KOVSimStallSpeed(&a), c.expected) << "flaps " << c.flaps;
  }
  EXPECT_EQ(KOVSimStallSpeed(nullptr), 0.0f);
}

TEST(Slew, KeepsTheFlightModelTypeToReturnTo) {
  OpsWorld w;
  const int n = w.Aircraft();
  w.A(n)->flight_model_type = KOVFlightModelTypeAirplane;
  KOVSimSetSlew(w.Obj(n), 1);
  EXPECT_EQ(KOVSimIsSlew(w.Obj(n)), 1);
  // If this second call saved the current type again, it would save the slew type, and leaving
  // slew could no longer bring the airplane model back.
  KOVSimSetSlew(w.Obj(n), 1);  // already slewing: the kept type stays
  KOVSimSetSlew(w.Obj(n), 0);
  EXPECT_EQ(w.A(n)->flight_model_type, KOVFlightModelTypeAirplane);
  EXPECT_EQ(KOVSimIsSlew(w.Obj(n)), 0);
  EXPECT_EQ(KOVSimIsSlew(w.Obj(w.Human())), 0);
}

TEST(MatchObjectFromFDM, FindsTheAircraftFlyingTheModel) {
  OpsWorld w;
  // The human stands ahead of the aircraft in the list, so the search has to pass over an object
  // that is no aircraft before it finds the match.
  w.Human();
  const int n = w.Aircraft();
  SFMModel *fdm = SFMModelAllocate();
  w.A(n)->fdm = fdm;
  // 99 is neither a result expected below nor the -1 of a failed search, so both checks of num
  // prove that the call wrote it.
  int num = 99;
  EXPECT_EQ(KOVSimMatchObjectFromFDM(w.core->objects, w.core->total_objects, fdm, &num), w.Obj(n));
  EXPECT_EQ(num, n);
  SFMModel *other = SFMModelAllocate();
  EXPECT_EQ(KOVSimMatchObjectFromFDM(w.core->objects, w.core->total_objects, other, &num), nullptr);
  EXPECT_EQ(num, -1);
  // The models belong to this test. The aircraft drops its pointer first because the world
  // outlives the delete and would otherwise hold a dangling one.
  w.A(n)->fdm = nullptr;
  delete fdm;
  delete other;
}

TEST(FlyBy, WaitsAheadOnTheTrackAndNeverBelowTheGround) {
  OpsWorld w;
  const int n = w.Aircraft();
  // The contact radius of 1 is where the r of 2 in the expected position comes from: the camera
  // keeps twice the radius to the side.
  KOVObjAddContactBoundsSpherical(w.Obj(n), 0, 0, 1.0f);
  KOVObjAircraft *a = w.A(n);
  a->speed = 10;
  a->velocity[1] = 10;  // straight ahead, heading north
  a->velocity[2] = -2;  // sinking: the camera waits 10 m lower
  // The ground is given relative to the aircraft, so at a height of 100 it lies at 100 - 5 = 95.
  a->ground_minus_z = -5;
  w.Obj(n)->obj_pos[2] = 100;
  float pos[3];
  KOVSimSetFlyByPosition(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), pos);
  // r = 2, a = 50, h = -10, d = sqrt(2500 - 100).
  const float d = std::sqrt(2400.0f);
  // The distances are five times the speeds: 10 gives a = 50 and the sink of -2 gives h = -10.
  // That leaves about 48.99 along the ground, and the camera stands at 48.99 - 2 = 46.99 north and
  // 2 to the west.
  EXPECT_NEAR(pos[0], -2.0f, 1e-3);
  EXPECT_NEAR(pos[1], d - 2.0f, 1e-3);
  EXPECT_NEAR(pos[2], 95.0f, 1e-4);  // 90 would be below the ground at 95
}

// ---- Moving parts -------------------------------------------------------------------------------

TEST(PartAnimation, MovesTowardsTheEndItsStateAsksFor) {
  // One pass moves a part by rate times time compression, between 0 and 65535. Flag 0x1 asks for
  // out, open or down, and 0x8 marks a fixed part. Gear runs the other way round from brakes and
  // doors: down is 0, so 65535 - 30000 leaves 35535. The brake at 60000 must stop at the end,
  // since 70000 does not fit in 16 bits and would wrap to 4464.
  struct Case {
    const char *name;
    int type;
    std::uint64_t flags;
    std::uint16_t pos, rate;
    float compression;
    int expected;
  } cases[] = {
      {"air brake going out", KOVObjPartTypeAirBrake, 0x1, 0, 10000, 1, 10000},
      {"air brake coming in", KOVObjPartTypeAirBrake, 0, 30000, 10000, 1, 20000},
      {"air brake stops fully out", KOVObjPartTypeAirBrake, 0x1, 60000, 10000, 1, 65535},
      {"door opening at compression 2", KOVObjPartTypeDoorRescue, 0x1, 0, 10000, 2, 20000},
      {"door closing stops at 0", KOVObjPartTypeDoorRescue, 0, 5000, 10000, 1, 0},
      {"fixed door does not move", KOVObjPartTypeDoorRescue, 0x1 | 0x8, 0, 10000, 1, 0},
      {"gear going down moves to 0", KOVObjPartTypeLandingGear, 0x1, 65535, 30000, 1, 35535},
      {"gear going up moves to 65535", KOVObjPartTypeLandingGear, 0, 0, 30000, 1, 30000},
      {"fixed gear does not move", KOVObjPartTypeLandingGear, 0x8, 0, 30000, 1, 0},
      {"flap is not animated here", KOVObjPartTypeFlap, 0x1, 0, 30000, 1, 0},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft();
    KOVObjPart *p = w.Part(n, c.type, c.flags, c.pos);
    p->anim_rate = c.rate;
    // The compression is not part of the world built for the case, so each case sets it before the
    // update reads it.
    time_compression = c.compression;
    KOVSimUpdatePart(w.scene, w.Obj(n), p, nullptr, 1, 0);
    EXPECT_EQ(p->anim_pos, c.expected) << c.name;
  }
}

// Two guards are told apart here. A request equal to the aircraft's air brake state returns before
// the parts are looked at, so flags of 0 stay 0. For the gear, a first part that already stands as
// asked leaves the second part alone, yet the aircraft's state still follows the request. Gear
// states 2 (fixed) and -1 (none) refuse every request tried.
TEST(AirBrakesAndGear, FirstPartDecidesAndTheAircraftStateGuards) {
  struct Case {
    const char *name;
    bool gear;  // else air brakes
    bool landed;
    int state_before;           // gear state or air brake state
    std::uint64_t first_flags;  // of the first part
    std::uint64_t second_flags;
    int request;
    int state_after;
    std::uint64_t first_after, second_after;
  } cases[] = {
      {"air brakes out", false, false, 0, 0, 0, 1, 1, 0x1, 0x1},
      {"air brakes in", false, false, 1, 0x1, 0x1, 0, 0, 0, 0},
      {"air brakes unchanged state", false, false, 1, 0, 0, 1, 1, 0, 0},
      {"gear down in the air", true, false, 0, 0, 0, 1, 1, 0x1, 0x1},
      {"gear up keeps fixed parts down", true, false, 1, 0x1, 0x1 | 0x8, 0, 0, 0, 0x1 | 0x8},
      {"gear up while landed does nothing", true, true, 1, 0x1, 0x1, 0, 1, 0x1, 0x1},
      {"fixed gear does nothing", true, false, 2, 0x1, 0x1, 0, 2, 0x1, 0x1},
      {"no gear does nothing", true, false, -1, 0x1, 0x1, 0, -1, 0x1, 0x1},
      {"gear already down by the first part", true, false, 0, 0x1, 0, 1, 1, 0x1, 0},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft();
    KOVObjAircraft *a = w.A(n);
    a->landed = c.landed;
    const int type = c.gear ? KOVObjPartTypeLandingGear : KOVObjPartTypeAirBrake;
    KOVObjPart *first = w.Part(n, type, c.first_flags);
    // A part of another kind lies between the two, so the operation has to step over it to reach
    // the second one.
    w.Part(n, KOVObjPartTypeFlap, 0);
    KOVObjPart *second = w.Part(n, type, c.second_flags);
    if (c.gear) {
      a->landing_gear_state = c.state_before;
      KOVSimOpLandingGear(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), c.request,
                          nullptr, 1, 0);
      EXPECT_EQ(a->landing_gear_state, c.state_after) << c.name;
    } else {
      a->air_brakes_state = c.state_before;
      KOVSimOpAirBrakes(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), c.request,
                        nullptr, 1, 0);
      EXPECT_EQ(a->air_brakes_state, c.state_after) << c.name;
    }
    EXPECT_EQ(first->flags, c.first_after) << c.name;
    EXPECT_EQ(second->flags, c.second_after) << c.name;
  }
}

TEST(AirBrakes, ACrashedAircraftKeepsThemAsTheyAre) {
  OpsWorld w;
  const int n = w.Aircraft();
  w.A(n)->air_worthy_state = KOVAirworthyStateNotFlyable;
  // The request for 1 differs from this state, so the crash alone can be what holds the brakes
  // back.
  w.A(n)->air_brakes_state = 0;
  KOVObjPart *p = w.Part(n, KOVObjPartTypeAirBrake);
  KOVSimOpAirBrakes(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), 1, nullptr, 1, 0);
  EXPECT_EQ(w.A(n)->air_brakes_state, 0);
  EXPECT_EQ(p->flags, 0u);
}

TEST(RescueDoor, OpensAndClosesEveryMovableDoor) {
  OpsWorld w;
  const int n = w.Aircraft();
  KOVObjPart *door = w.Part(n, KOVObjPartTypeDoorRescue);
  // A fixed door is skipped, not reported: its flags stay exactly 0x8 while the movable door
  // beside it opens.
  KOVObjPart *fixed = w.Part(n, KOVObjPartTypeDoorRescue, 0x8);
  KOVSimOpDoorRescue(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), 1);
  EXPECT_EQ(door->flags, 0x1u);
  EXPECT_EQ(fixed->flags, 0x8u);
  // The flag is set by hand because opening through the operation leaves only 0x1. Closing must
  // clear both bits, or the door would still count as opened by the pilot.
  door->flags |= KOVObjPartFlagDoorStayOpen;  // opened by the pilot
  KOVSimOpDoorRescue(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), 0);
  EXPECT_EQ(door->flags, 0u) << "closing forgets who opened it";
}

TEST(RotorControls, OnlyRotorsFollowingTheControlsTakeThem) {
  // Both rotors start zeroed, so a 0 in plain afterwards means that the call wrote nothing to it.
  KOVObjRotor follows{}, plain{};
  follows.flags = KOVObjRotorFlagFollowControls;
  KOVSimRotorUpdateControls(&follows, 0.25f, -0.5f);
  KOVSimRotorUpdateControls(&plain, 0.25f, -0.5f);
  EXPECT_EQ(follows.control_coeff_pitch, 0.25f);
  EXPECT_EQ(follows.control_coeff_bank, -0.5f);
  EXPECT_EQ(plain.control_coeff_pitch, 0.0f);
}

// ---- Engines ------------------------------------------------------------------------------------

TEST(Engine, StartsAfterADelayOnTheGroundThatShrinksWithTheThrottle) {
  // On the ground the start is put off by 5000 ms times what is missing to full throttle: at 0.5
  // that is 2500, at 1 nothing. In the air it is immediate. Requests 1 and 2 both lead to state 1
  // from off, never straight to running, and shutting down works in a crashed aircraft too,
  // clearing the time to 0.
  struct Case {
    const char *name;
    int worthy, before, request;
    bool landed;
    float throttle;
    int after;
    std::int64_t on_time;  // -1: unchanged from 7
  } cases[] = {
      {"landed at half throttle", KOVAirworthyStateFlyable, 0, 2, true, 0.5f, 1, kNow + 2500},
      {"landed at closed throttle", KOVAirworthyStateFlyable, 0, 2, true, 0.0f, 1, kNow + 5000},
      {"landed at full throttle", KOVAirworthyStateFlyable, 0, 2, true, 1.0f, 1, kNow},
      {"in the air", KOVAirworthyStateFlyable, 0, 2, false, 0.0f, 1, kNow},
      {"starting counts as on", KOVAirworthyStateFlyable, 0, 1, false, 0.0f, 1, kNow},
      {"already running", KOVAirworthyStateFlyable, 2, 2, false, 0.0f, 2, -1},
      {"crashed aircraft stays off", KOVAirworthyStateNotFlyable, 0, 2, false, 0.0f, 0, -1},
      {"shut down", KOVAirworthyStateFlyable, 2, 0, false, 0.0f, 0, 0},
      {"shut down while crashed", KOVAirworthyStateNotFlyable, 2, 0, false, 0.0f, 0, 0},
      {"unknown request", KOVAirworthyStateFlyable, 2, 7, false, 0.0f, 2, -1},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft();
    KOVObjAircraft *a = w.A(n);
    a->air_worthy_state = c.worthy;
    a->engine_state = c.before;
    // The 7 is a mark that no case produces, so finding it afterwards shows that the time was not
    // touched.
    a->engine_on_time = 7;
    a->landed = c.landed;
    a->throttle = c.throttle;
    KOVSimOpEngine(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), c.request, nullptr, 1,
                   0);
    EXPECT_EQ(KOVSimGetEngineState(w.Obj(n)), c.after) << c.name;
    // The field is unsigned, so the table's -1 has to be replaced by 7 before the conversion;
    // converted directly it would become a huge number.
    EXPECT_EQ(a->engine_on_time, std::uint64_t(c.on_time < 0 ? 7 : c.on_time)) << c.name;
  }
}

TEST(TiltRotor, SwitchesTheFlightModelUnlessLandedOnRotorsThatMustNotTilt) {
  // A second rotor with flag 0x8 stops the tilt only while landed: the first and third cases
  // differ in nothing else. The refusal is for the whole aircraft, so the rotor that can pitch
  // stays upright and the flight model stays a helicopter's.
  struct Case {
    const char *name;
    bool landed;
    std::uint32_t guard;  // flags of a second rotor
    std::uint8_t can_pitch;
    int pitch;
    int type_after;
    bool tilted;
  } cases[] = {
      {"forward in the air", false, 0x8, 1, 1, KOVFlightModelTypeAirplane, true},
      {"forward on the ground", true, 0, 1, 1, KOVFlightModelTypeAirplane, true},
      {"landed on rotors that must not tilt", true, 0x8, 1, 1, KOVFlightModelTypeHelicopter, false},
      {"cannot pitch", false, 0, 0, 1, KOVFlightModelTypeHelicopter, false},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft();
    KOVObjAircraft *a = w.A(n);
    a->landed = c.landed;
    a->engine_can_pitch = c.can_pitch;
    a->flight_model_type = KOVFlightModelTypeHelicopter;
    const int r0 = KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors);
    const int r1 = KOVObjRotorNew(w.scene, &a->rotors, &a->total_rotors);
    // Rotors are reached through a->rotors by index once both exist, because KOVObjRotorNew gets
    // the address of the list and may replace it.
    a->rotors[r0]->flags = KOVObjRotorFlagCanPitch;
    a->rotors[r1]->flags = c.guard;
    KOVSimPitchEngine(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), c.pitch);
    EXPECT_EQ(a->flight_model_type, c.type_after) << c.name;
    EXPECT_EQ((a->rotors[r0]->flags & KOVObjRotorFlagPitched) != 0, c.tilted) << c.name;
    EXPECT_EQ(a->rotors[r1]->flags & KOVObjRotorFlagPitched, 0u) << c.name << ": cannot tilt";
    // Only a case that tilted has a way back to check: pitch 0 must restore both the helicopter
    // model and the rotor flag.
    if (c.tilted) {
      KOVSimPitchEngine(w.scene, w.core->objects, w.core->total_objects, w.Obj(n), 0);
      EXPECT_EQ(a->flight_model_type, KOVFlightModelTypeHelicopter) << c.name;
      EXPECT_EQ(a->rotors[r0]->flags & KOVObjRotorFlagPitched, 0u) << c.name;
    }
  }
}

// ---- Lights -------------------------------------------------------------------------------------

KOVObjLight *AddLight(OpsWorld &w, int n, std::uint64_t flags) {
  // Tests keep the returned pointer while adding more lights, so they rely on a light staying
  // where it is when the list grows.
  KOVObject *o = w.Obj(n);
  KOVObjLight *l = KOVObjLightNew(w.scene, &o->obj_lights, &o->total_obj_lights);
  l->flags = flags;
  return l;
}

TEST(Lights, EachSwitchActsOnItsKindAndAStrobeSpotIsBoth) {
  OpsWorld w;
  const int n = w.Aircraft();
  KOVObjLight *plain = AddLight(w, n, 0);
  KOVObjLight *strobe = AddLight(w, n, KOVObjLightFlagStrobe);
  KOVObjLight *spot = AddLight(w, n, KOVObjLightFlagSpot);
  KOVObjLight *both = AddLight(w, n, KOVObjLightFlagStrobe | KOVObjLightFlagSpot);
  KOVObject *o = w.Obj(n);

  // The strobe switch lights strobe and both. The spot query still answers 0, because it looks at
  // the first spot light, which is off, and not at the combined one behind it.
  KOVSimOpStrobes(o, 1);
  EXPECT_EQ(KOVSimGetStrobesState(o), 1);
  EXPECT_EQ(KOVSimGetLightsState(o), 0);
  EXPECT_EQ(KOVSimGetAttenuateState(o), 0) << "the first spot light decides";
  EXPECT_EQ(both->flags & KOVObjLightFlagOn, KOVObjLightFlagOn);
  // Each switch reaches the combined light, so the spot switch turns off what the strobe switch
  // turned on. The plain strobe is not a spot and keeps burning.
  KOVSimOpAttenuate(o, 0);
  EXPECT_EQ(both->flags & KOVObjLightFlagOn, 0u);
  EXPECT_EQ(strobe->flags & KOVObjLightFlagOn, KOVObjLightFlagOn);
  KOVSimOpLights(o, 1);
  EXPECT_EQ(plain->flags & KOVObjLightFlagOn, KOVObjLightFlagOn);
  EXPECT_EQ(spot->flags & KOVObjLightFlagOn, 0u);
  // An object without lights answers off; it is not an error.
  EXPECT_EQ(KOVSimGetLightsState(w.Obj(w.Human())), 0) << "no lights";
}

TEST(Lights, StrobesBlinkOneSwitchAPass) {
  OpsWorld w;
  const int n = w.Aircraft();
  KOVObjLight *s = AddLight(w, n, KOVObjLightFlagStrobe | KOVObjLightFlagOn);
  KOVObjLight *plain = AddLight(w, n, KOVObjLightFlagOn);
  s->on_int = 100;   // lit 100 ms
  s->off_int = 900;  // dark 900 ms
  // While dark, on_time holds the moment to light up and off_time is 0; while lit it is the
  // reverse. Each switch counts from the current time: at kNow + 900 the light goes on until 900 +
  // 100 = 1000, and at 1000 it goes dark until 1000 + 900 = 1900.
  struct Step {
    std::int64_t now;
    long on_time, off_time;
  } steps[] = {
      {kNow, kNow + 900, 0},          // both timers reached: go dark first
      {kNow + 500, kNow + 900, 0},    // still dark
      {kNow + 900, 0, kNow + 1000},   // lit for 100 ms
      {kNow + 1000, kNow + 1900, 0},  // dark again
  };
  for (const Step &st : steps) {
    cur_millitime = st.now;
    KOVSimUpdateLights(w.Obj(n));
    EXPECT_EQ(s->on_time, st.on_time) << "at " << st.now;
    EXPECT_EQ(s->off_time, st.off_time) << "at " << st.now;
  }
  // This light is on but is no strobe, so the update must leave its timers alone.
  EXPECT_EQ(plain->on_time, 0);
  EXPECT_EQ(plain->off_time, 0);
}

// ---- Servicing ----------------------------------------------------------------------------------

KOVObjExternalFuelTank *AddTank(OpsWorld &w, int n, std::uint64_t flags, float fuel, float max) {
  // In these flags 0x2 means mounted and 0x1 fixed to the aircraft. So 0 is a tank that has been
  // dropped, 0x2 alone one that can be dropped, and 0x1 | 0x2 one that stays.
  KOVObjAircraft *a = w.A(n);
  const int i = KOVObjExternalFuelTankNew(w.scene, &a->fuel_tanks, &a->total_fuel_tanks);
  KOVObjExternalFuelTank *t = a->fuel_tanks[i];
  t->flags = flags;
  t->fuel = fuel;
  t->fuel_max = max;
  return t;
}

TEST(Repair, MakesTheAircraftWholeAndAbleToCrashAgain) {
  OpsWorld w;
  const int n = w.Aircraft();
  KOVObject *o = w.Obj(n);
  w.A(n)->air_worthy_state = KOVAirworthyStateNotFlyable;
  o->obj_hit_points = 1;
  o->obj_hit_points_max = 40;
  // Neither of these flags is the one expected after the repair, and the check compares the whole
  // field, so the repair has to replace the old flags and not add to them.
  KOVObjAddContactBoundsSpherical(o, KOVCrashFlagCrashable | KOVCrashFlagSupportSurface, 0, 3);
  EXPECT_EQ(KOVSimOpRepair(w.scene, o), 0);
  EXPECT_EQ(w.A(n)->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(o->obj_hit_points, 40.0f);
  EXPECT_EQ(o->obj_contact_bounds->crash_flags, KOVCrashFlagCanCrash);
  // The two refusals differ: -2 for an object that cannot be repaired this way, -1 when there is
  // no scene.
  EXPECT_EQ(KOVSimOpRepair(w.scene, w.Obj(w.Human())), -2);
  EXPECT_EQ(KOVSimOpRepair(nullptr, o), -1);
}

TEST(Refuel, FillsTheAircraftAndMountsDroppedTanksFull) {
  OpsWorld w;
  const int n = w.Aircraft();
  w.A(n)->fuel_max = 500;
  KOVObjExternalFuelTank *dropped = AddTank(w, n, 0, 0, 200);
  KOVObjExternalFuelTank *fixed = AddTank(w, n, 0x1 | 0x2, 10, 100);
  EXPECT_EQ(KOVSimOpRefuel(w.scene, w.Obj(n)), 0);
  EXPECT_EQ(w.A(n)->fuel, 500.0f);
  // Refuelling mounts the dropped tank again by setting 0x2 alone, so it can be dropped once more.
  EXPECT_EQ(dropped->flags, 0x2u);
  EXPECT_EQ(dropped->fuel, 200.0f);
  EXPECT_EQ(fixed->fuel, 100.0f);

  // A tank lying in the world as an object of its own can be refuelled too, up to its own maximum.
  const int t = w.New(KOVObjTypeFuelTank);
  w.Data<KOVObjFuelTank>(t)->fuel_max = 80;
  EXPECT_EQ(KOVSimOpRefuel(w.scene, w.Obj(t)), 0);
  EXPECT_EQ(w.Data<KOVObjFuelTank>(t)->fuel, 80.0f);
  EXPECT_EQ(KOVSimOpRefuel(w.scene, w.Obj(w.Human())), -2);
}

TEST(FuelTransfer, FillsTheInternalTankFromMountedTanksInOrder) {
  // The room is fuel_max less fuel, and tanks are drained in list order until it is used up: 300 -
  // 100 = 200 takes all 150 of the first tank and 50 of the second. The result counts only what
  // left the tanks, so clipping 600 to 500 moves 0, and starting at -5 moves 100, not 105.
  struct Case {
    const char *name;
    float fuel, fuel_max;
    float tank1, tank2;  // both mounted
    float moved, fuel_after, tank1_after, tank2_after;
  } cases[] = {
      {"room for all", 100, 500, 150, 100, 250, 350, 0, 0},
      {"first tank fills it", 100, 200, 150, 100, 100, 200, 50, 100},
      {"spills into the second", 100, 300, 150, 100, 200, 300, 0, 50},
      {"internal tank full", 500, 500, 150, 100, 0, 500, 150, 100},
      {"above max is clipped", 600, 500, 150, 100, 0, 500, 150, 100},
      {"negative fuel starts from 0", -5, 100, 150, 100, 100, 100, 50, 100},
      {"no internal tank", 0, 0, 150, 100, 0, 0, 150, 100},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft();
    w.A(n)->fuel = c.fuel;
    w.A(n)->fuel_max = c.fuel_max;
    KOVObjExternalFuelTank *t1 = AddTank(w, n, 0x2, c.tank1, 200);
    // It sits between the mounted tanks, so the transfer must skip it and go on. Drawn from, it
    // would turn the 250 of the first case into 325.
    AddTank(w, n, 0, 75, 200);  // not mounted: never drawn from
    KOVObjExternalFuelTank *t2 = AddTank(w, n, 0x2, c.tank2, 200);
    EXPECT_FLOAT_EQ(KOVSimOpTransferFuelFromTanks(w.scene, w.Obj(n)), c.moved) << c.name;
    EXPECT_FLOAT_EQ(w.A(n)->fuel, c.fuel_after) << c.name;
    EXPECT_FLOAT_EQ(t1->fuel, c.tank1_after) << c.name;
    EXPECT_FLOAT_EQ(t2->fuel, c.tank2_after) << c.name;
  }
}

TEST(DropFuelTank, TheFirstDroppableTankFallsAsAnObjectBelowItsMount) {
  OpsWorld w;
  const int n = w.Aircraft();
  KOVObject *o = w.Obj(n);
  // Two flags are set so that the check on the dropped object shows that it takes over the smooth
  // shading but not the other one.
  o->obj_flags = KOVObjFlagShadeModelSmooth | KOVObjFlagNoDepthTest;
  o->obj_pos[0] = 100;
  o->obj_pos[1] = 200;
  o->obj_pos[2] = 300;
  o->obj_dir[0] = float(M_PI / 2);  // heading east
  o->obj_ground_elevation = 12;
  KOVObjAircraft *a = w.A(n);
  // 3, 4 and 12 make a round speed: the square root of 9 + 16 + 144 is 13.
  a->velocity[0] = 3;
  a->velocity[1] = 4;
  a->velocity[2] = 12;
  AddTank(w, n, 0x1 | 0x2, 50, 100);  // fixed
  AddTank(w, n, 0, 50, 100);          // already dropped
  KOVObjExternalFuelTank *t = AddTank(w, n, 0x2, 60, 100);
  t->x = 2;  // 2 m to the right of the aircraft
  t->z = -1;
  t->radius = 0.4f;
  t->belly_to_center_height = 0.3f;
  t->dry_mass = 20;
  t->temperature = 0.35f;

  // The result is the tank's index in the aircraft's list: 0 is fixed and 1 already dropped, so 2
  // falls. The object list goes in by address because the call adds an object to it.
  EXPECT_EQ(KOVSimOpDropFuelTankNext(w.scene, &w.core->objects, &w.core->total_objects, n, o), 2);
  // Clearing the mounted flag is what makes the next call find nothing to drop.
  EXPECT_EQ(t->flags, 0u);
  const int d = w.First(KOVObjTypeFuelTank);
  ASSERT_GE(d, 0);
  KOVObject *dropped = w.Obj(d);
  EXPECT_STREQ(dropped->obj_name, "Fueltank");
  EXPECT_EQ(dropped->obj_flags, KOVObjFlagShadeModelSmooth);
  EXPECT_EQ(dropped->obj_range, 500.0f);
  EXPECT_EQ(dropped->obj_ground_elevation, 12.0f);
  EXPECT_EQ(dropped->obj_temperature, 0.35f);
  EXPECT_EQ(dropped->obj_life_span, 0u);
  EXPECT_EQ(dropped->obj_hit_points, 1.0f);
  ASSERT_NE(dropped->obj_contact_bounds, nullptr);
  EXPECT_EQ(dropped->obj_contact_bounds->crash_flags, 0u);
  EXPECT_EQ(dropped->obj_contact_bounds->crash_type, KOVCrashTypeAircraft);
  EXPECT_EQ(dropped->obj_contact_bounds->contact_radius, 0.4f);
  // Right of an aircraft heading east is south.
  EXPECT_NEAR(dropped->obj_pos[0], 100.0f, 1e-4);
  // The tank's offset is turned with the heading: 2 to the right of east is 2 south, so 200 - 2 =
  // 198. The height is the mount's, 300 - 1 = 299; the belly height is passed on to the tank's
  // data and not added here.
  EXPECT_NEAR(dropped->obj_pos[1], 198.0f, 1e-4);
  EXPECT_NEAR(dropped->obj_pos[2], 299.0f, 1e-4);
  EXPECT_EQ(dropped->obj_dir[0], o->obj_dir[0]);
  const KOVObjFuelTank *data = w.Data<KOVObjFuelTank>(d);
  EXPECT_EQ(data->ref_obj_num, n);
  EXPECT_EQ(data->fuel, 60.0f);
  EXPECT_EQ(data->dry_mass, 20.0f);
  EXPECT_EQ(data->belly_to_center_height, 0.3f);
  EXPECT_NEAR(data->vel_z_min, -30.48f, 1e-2);
  EXPECT_EQ(data->vel_x, 3.0f);
  EXPECT_EQ(data->vel_z, 12.0f);
  EXPECT_FLOAT_EQ(data->speed, 13.0f);

  // Nothing left to drop: no object made.
  EXPECT_EQ(KOVSimOpDropFuelTankNext(w.scene, &w.core->objects, &w.core->total_objects, n, o), -2);
  EXPECT_EQ(w.Count(KOVObjTypeFuelTank), 1);
  // No object has the number 77, and that alone gives -1, although the aircraft's own pointer is
  // passed along.
  EXPECT_EQ(KOVSimOpDropFuelTankNext(w.scene, &w.core->objects, &w.core->total_objects, 77, o), -1);
}

// ---- People -------------------------------------------------------------------------------------

TEST(PassengersLeave, CountsAreHeldToTheCabin) {
  OpsWorld w;
  const int n = w.Aircraft(4);
  // Each count is held to the 4 seats on its own, so 9 becomes 4 and the two may add up to more
  // than the cabin. A negative count, as in the next call, stands for everyone.
  EXPECT_EQ(KOVSimOpPassengersSetLeave(w.scene, w.Obj(n), 2, 9), 0);
  EXPECT_EQ(w.A(n)->passengers_leave, 2);
  EXPECT_EQ(w.A(n)->passengers_leave2, 4);
  EXPECT_EQ(KOVSimOpPassengersSetLeave(w.scene, w.Obj(n), -1, 0), 0);
  EXPECT_EQ(w.A(n)->passengers_leave, 4);
  EXPECT_EQ(w.A(n)->passengers_leave2, 0);
  EXPECT_EQ(KOVSimOpPassengersSetLeave(w.scene, w.Obj(w.Human()), 0, 0), -2);
  EXPECT_EQ(KOVSimOpPassengersSetLeave(nullptr, w.Obj(n), 0, 0), -1);
}

TEST(PassengersUnload, EmptiesTheCabin) {
  OpsWorld w;
  const int n = w.Aircraft(4);
  KOVObjAircraft *a = w.A(n);
  a->passengers = 3;
  a->passengers_mass = 210;
  a->passengers_leave = 2;
  a->passengers_leave2 = 1;
  // The result is how many people got off, so an object with no cabin gives 0 here, where setting
  // the leave counts answers -2.
  EXPECT_EQ(KOVSimOpPassengersUnloadAll(w.scene, w.Obj(n)), 3);
  EXPECT_EQ(a->passengers, 0);
  EXPECT_EQ(a->passengers_mass, 0.0f);
  EXPECT_EQ(a->passengers_leave + a->passengers_leave2, 0);
  EXPECT_EQ(KOVSimOpPassengersUnloadAll(w.scene, w.Obj(w.Human())), 0);
}

TEST(Boarding, AWalkerComesAboardOnceAndTheMissionHearsOfItOnce) {
  simfakes::Scope fakes;
  OpsWorld w;
  w.LoadMission();
  const int n = w.Aircraft(2);
  // Negative starting values must count as an empty cabin. Added to as they are, they would give 0
  // passengers and a mass of 75 in place of 1 and 80.
  w.A(n)->passengers = -1;
  w.A(n)->passengers_mass = -5;
  const int h = w.Human(80);
  EXPECT_EQ(KOVSimBoardObject(w.core, w.Obj(n), h), 1);
  EXPECT_EQ(w.Obj(h), nullptr) << "the walker's object is gone";
  EXPECT_EQ(w.A(n)->passengers, 1);
  EXPECT_EQ(w.A(n)->passengers_mass, 80.0f);
  EXPECT_EQ(simfakes::mission_notices.enter_calls, 1);
  EXPECT_EQ(simfakes::mission_notices.enter_humans, 1);
  EXPECT_EQ(simfakes::mission_notices.hoist_in_calls, 0);

  EXPECT_EQ(KOVSimBoardObject(w.core, w.Obj(n), n), 0) << "not itself";
  // The number still names the place of the removed walker, so boarding has to cope with an empty
  // place in the object list.
  EXPECT_EQ(KOVSimBoardObject(w.core, w.Obj(n), h), 0) << "gone";
  w.A(n)->passengers = 2;
  const int late = w.Human();
  EXPECT_EQ(KOVSimBoardObject(w.core, w.Obj(n), late), 0) << "full";
  EXPECT_NE(w.Obj(late), nullptr);
}

TEST(HoistPickUp, TakesOnePersonAtATimeWithTheFlagsOfTheDeployment) {
  struct Case {
    const char *name;
    // The two expected flag values differ only in bit 0x8, which the basket adds for sitting. All
    // 32 bits are compared, so a flag left over from before the pick-up fails the test as well.
    int deployment;
    std::uint32_t flags;
  } cases[] = {
      {"basket: sitting down", KOVHoistDeploymentBasket, 0xffff40c9u},
      {"diver", KOVHoistDeploymentDiver, 0xffff40c1u},
      {"hook", KOVHoistDeploymentHook, 0xffff40c1u},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Aircraft(4);
    KOVObjHoist *hoist = w.GiveHoist(n, c.deployment);
    const int h = w.Human(70, nullptr, KOVHumanFlagNeedRescue);
    EXPECT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 1) << c.name;
    EXPECT_EQ(w.H(h)->flags, c.flags) << c.name;
    ASSERT_EQ(hoist->total_occupants, 1) << c.name;
    EXPECT_EQ(hoist->occupants[0], h) << c.name;
    EXPECT_EQ(hoist->occupants_mass, 70.0f) << c.name;

    // The cabin has seats for 4 and nobody is in it, so the refusal can only come from the
    // occupied hoist.
    const int second = w.Human();
    EXPECT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(second), second), 0) << c.name;
    EXPECT_EQ(hoist->occupants[0], h) << c.name;
  }
}

TEST(HoistPickUp, AFullPlayerAircraftSaysSoWhileNoOtherMessageShows) {
  OpsWorld w;
  const int n = w.Aircraft(1, true);
  // The hoist is empty but the only seat is taken: a pick-up is refused at once when there would
  // be no room aboard.
  w.A(n)->passengers = 1;
  w.GiveHoist(n);
  const int h = w.Human();
  EXPECT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 0);
  EXPECT_EQ(w.LastMessage(), "No room left for additional passengers!");

  // The pick-up is refused as before and only the notice is held back, so repeated attempts over
  // one person do not bury other messages.
  KOVMessageAdd(w.scene, "Other news");
  EXPECT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 0);
  EXPECT_EQ(w.LastMessage(), "Other news");
}

struct HoistInCase {
  const char *name;
  bool player;
  const char *aircraft_name;
  std::string message;  // "%d": the aircraft's number
};

// GoogleTest finds this function by the argument's type and prints the case's name in its reports
// in place of the raw bytes. It must stay in the namespace of HoistInCase to be found.
void PrintTo(const HoistInCase &c, std::ostream *os) {
  *os << c.name;
}

class HoistIn : public testing::TestWithParam<HoistInCase> {};

// The person on the hoist comes aboard, the aircraft tells who picked up whom
// and the mission hears of it once, from the hoist.
TEST_P(HoistIn, BringsTheOccupantAboardAndReportsItOnce) {
  const HoistInCase &c = GetParam();
  simfakes::Scope fakes;
  OpsWorld w;
  w.LoadMission();
  w.Human();  // so the aircraft's number is not 0
  const int n = w.Aircraft(4, c.player, c.aircraft_name);
  KOVObjHoist *hoist = w.GiveHoist(n);
  const int h = w.Human(75, "Thank you!", KOVHumanFlagNeedRescue);
  // The person has to hang on the hoist before the hoist can come in, so the test stops here if
  // the pick-up fails.
  ASSERT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 1);

  EXPECT_EQ(KOVSimDoHoistIn(w.core, w.Obj(n)), 1);
  EXPECT_EQ(w.Obj(h), nullptr);
  EXPECT_EQ(w.A(n)->passengers, 1);
  EXPECT_EQ(w.A(n)->passengers_mass, 75.0f);
  EXPECT_EQ(hoist->total_occupants, 0);
  // The occupant list is given up along with the count, so code that reads it must look at
  // total_occupants first.
  EXPECT_EQ(hoist->occupants, nullptr);
  std::string expected = c.message;
  const size_t at = expected.find("%d");
  // The number is known only once the world is built, which is why the message is kept as a
  // std::string with a mark of two characters to replace.
  if (at != std::string::npos) expected.replace(at, 2, std::to_string(n));
  EXPECT_EQ(w.LastMessage(), expected);
  if (c.player) {
    EXPECT_EQ(w.Message(1), "Thank you!") << "the enter message comes first";
  }
  // One notification for the one person: by hoist, not also as walking aboard.
  EXPECT_EQ(simfakes::mission_notices.hoist_in_calls, 1);
  EXPECT_EQ(simfakes::mission_notices.hoist_in_humans, 1);
  EXPECT_EQ(simfakes::mission_notices.enter_calls, 0);
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores and wants no name twice. That is why they are single words, unlike the names in the
// loop tables.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoistIn,
    testing::Values(HoistInCase{"player", true, "Rescue 1", "Passengers: 1(4)"},
                    HoistInCase{"named", false, "Coast Guard",
                                "Coast Guard picked up 1 passengers"},
                    HoistInCase{"nameless", false, nullptr, "Object #%d\n picked up 1 passengers"}),
    [](const testing::TestParamInfo<HoistInCase> &info) { return std::string(info.param.name); });

// This plain test does not clash with the fixture class of the same name, since the parameterized
// ones run as Cases/HoistIn. A filter of HoistIn.* selects only the plain tests.
TEST(HoistIn, APersonWhoFindsNoRoomIsLetGoLyingDown) {
  simfakes::Scope fakes;
  OpsWorld w;
  w.LoadMission();
  const int n = w.Aircraft(1, true);
  KOVObjHoist *hoist = w.GiveHoist(n);
  const int h = w.Human(75, "Thank you!", KOVHumanFlagNeedRescue);
  ASSERT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 1);
  // The tilts are set so that the zeros checked below prove that letting go lays the person level.
  w.Obj(h)->obj_dir[1] = 0.3f;
  w.Obj(h)->obj_dir[2] = 0.2f;
  // This must come after the pick-up, which is itself refused when the cabin is full.
  w.A(n)->passengers = 1;  // the cabin filled up meanwhile

  EXPECT_EQ(KOVSimDoHoistIn(w.core, w.Obj(n)), 0);
  ASSERT_NE(w.Obj(h), nullptr);
  EXPECT_EQ(w.H(h)->flags & KOVHumanFlagHeldByHoist, 0u) << "no longer held";
  // Kept: bit 0x1 and the upper bits; need rescue was replaced at pick-up.
  EXPECT_EQ(w.H(h)->flags, 0xffff0001u | KOVHumanFlagLying);
  EXPECT_EQ(w.Obj(h)->obj_dir[1], 0.0f);
  EXPECT_EQ(w.Obj(h)->obj_dir[2], 0.0f);
  // The hoist is emptied even though nobody came aboard. It takes one person at a time, so
  // otherwise the second pick-up at the end would be refused.
  EXPECT_EQ(hoist->total_occupants, 0);
  EXPECT_EQ(hoist->occupants_mass, 0.0f);
  EXPECT_EQ(w.LastMessage(), "") << "nobody came aboard";
  EXPECT_EQ(simfakes::mission_notices.enter_calls, 0);
  EXPECT_EQ(simfakes::mission_notices.hoist_in_humans, 0);

  // The released person can be picked up again once there is room.
  w.A(n)->passengers = 0;
  EXPECT_EQ(KOVSimDoPickUpHuman(w.scene, w.Obj(n), w.H(h), h), 1);
  EXPECT_EQ(KOVSimDoHoistIn(w.core, w.Obj(n)), 1);
}

TEST(HoistIn, NothingWithoutAHoist) {
  OpsWorld w;
  const int n = w.Aircraft();
  // A missing hoist and an object that is no aircraft get the same quiet 0.
  EXPECT_EQ(KOVSimDoHoistIn(w.core, w.Obj(n)), 0);
  EXPECT_EQ(KOVSimDoHoistIn(w.core, w.Obj(w.Human())), 0);
}

// ---- Smoke puffs --------------------------------------------------------------------------------

TEST(SmokeSpawn, ATrailReusesAHiddenPuffElseDropsTheOldest) {
  OpsWorld w;
  const float pos[3] = {10, 20, 30}, offset[3] = {0, 0, 2};
  const int n = SmokeCreate(w.scene, &w.core->objects, &w.core->total_objects, KOVSmokeTypeTrail,
                            pos, offset, 1.5f, 10, 1, 1, 3, 1000, nullptr, -1, 0);
  ASSERT_GE(n, 0);
  KOVObjSmoke *s = w.Data<KOVObjSmoke>(n);
  // Each puff is visible and carries its index as x, so the checks can tell which one was moved or
  // replaced.
  for (int i = 0; i < 3; i++) {
    s->units[i].visibility = 1;
    s->units[i].x = float(i);
  }
  // The hidden puff is the middle one, so a spawn that simply took the first or the last place
  // would be noticed. It starts at the position plus the offset, hence z = 30 + 2 = 32.
  s->units[1].visibility = 0;
  KOVSimSmokeSpawn(w.core, w.Obj(n), s);
  EXPECT_EQ(s->units[1].visibility, 1.0f);
  EXPECT_EQ(s->units[1].x, 10.0f);
  EXPECT_EQ(s->units[1].z, 32.0f);
  EXPECT_EQ(s->units[1].radius, 1.5f);
  // The velocity varies from puff to puff, so only its limits can be checked.
  EXPECT_LE(std::fabs(s->units[1].vx), 1.0f);
  EXPECT_GE(s->units[1].vz, 3.0f);
  EXPECT_LE(s->units[1].vz, 5.0f);

  // All three puffs are visible now, so the first has to go. The x values -1, 10, 2 become 10, 2
  // and then the new puff's 10: the order in the list is the order of age.
  s->units[0].x = -1;  // the oldest
  s->units[2].x = 2;
  KOVSimSmokeSpawn(w.core, w.Obj(n), s);
  EXPECT_EQ(s->units[0].x, 10.0f) << "the former second puff moved down";
  EXPECT_EQ(s->units[1].x, 2.0f);
  EXPECT_EQ(s->units[2].x, 10.0f) << "the new puff is last";
}

TEST(SmokeSpawn, SparksAllFlyOffAtTheSpeedThatReachesTheMaxRadius) {
  OpsWorld w;
  const float pos[3] = {0, 0, 0};
  const int n = SmokeCreateSparks(w.scene, &w.core->objects, &w.core->total_objects, pos, nullptr,
                                  nullptr, -1, 0, 5.0f);
  ASSERT_GE(n, 0);
  KOVObjSmoke *s = w.Data<KOVObjSmoke>(n);
  // The sparks have this interval to reach the radius of 5. With 1000 ms, the speed along the
  // ground comes out as 5 as well.
  s->respawn_int = 1000;
  KOVSimSmokeSpawn(w.core, w.Obj(n), s);
  // One call sends off every unit, where a trail gets a single puff. The direction differs between
  // sparks, so the length of the horizontal velocity is checked and not its parts.
  for (int i = 0; i < s->total_units; i++) {
    const KOVSmokeUnit &u = s->units[i];
    EXPECT_NEAR(std::hypot(u.vx, u.vy), 5.0f, 1e-4) << i;
    EXPECT_GE(u.vz, 0.0f);
    EXPECT_LE(u.vz, 5.0f);
    EXPECT_EQ(u.visibility, 1.0f);
    // Red is full while green and blue vary above a lower limit, so each spark gets a slightly
    // different bright color.
    EXPECT_EQ(u.r, 1.0f);
    EXPECT_GE(u.g, 0.9f);
    EXPECT_GE(u.b, 0.6f);
  }
}

}  // namespace
