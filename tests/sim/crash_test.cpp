// Touch-downs, crashes, structural failure, collisions and the restart at a
// helipad, through the realm's callbacks and the collision reaction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/message.h"
#include "sim/callbacks.h"
#include "sim/control.h"
#include "sim/objops.h"
#include "sim_fixture.h"
#include "tests/sim/sim_fakes.h"
#include "util/mathconst.h"

namespace {

using simtest::Flight;

// Room for the messages of one test; calloc leaves the slots null, and Messages skips null slots.
constexpr int kMessageSlots = 8;
constexpr std::uint32_t kGroundWater = 0x2;

// The simulation keeps angles in radians; the tables below give them in degrees for reading.
float Deg(float d) {
  return d * kPi / 180.0f;
}

// A flight whose scene keeps message lines and whose realm reports to the
// simulation's callbacks.
struct CrashFlight : Flight {
  // The base class has built the core, scene and realm by the time this body runs. The realm hands
  // the data pointer back to the callback, and both callbacks expect the core there.
  CrashFlight() {
    scene->message_lines = static_cast<char **>(calloc(kMessageSlots, sizeof(char *)));
    scene->total_message_lines = kMessageSlots;
    SFMRealm *r = scene->realm;
    r->touch_down_cb = KOVSimTouchDownCB;
    r->touch_down_cb_data = core;
    r->overspeed_cb = KOVSimOverspeedCB;
    r->overspeed_cb_data = core;
  }

  // Counts the lines that contain the text anywhere, so a test can look for the ending of a
  // message without knowing the aircraft's name.
  int Messages(const char *part) const {
    int n = 0;
    for (int i = 0; i < scene->total_message_lines; i++)
      if (scene->message_lines[i] != nullptr && std::strstr(scene->message_lines[i], part)) n++;
    return n;
  }

  // Closes each line with a bar, so one string comparison checks the text, the number and the
  // order of the lines.
  std::string Banner() const {
    std::string s;
    for (int i = 0; i < scene->total_banner_lines; i++)
      s += std::string(scene->banner_lines[i]) + "|";
    return s;
  }

  // Slots of the object array can be null, hence the check before reading the type.
  int Count(int type) const {
    int n = 0;
    for (int i = 0; i < core->total_objects; i++)
      if (core->objects[i] != nullptr && core->objects[i]->obj_type == type) n++;
    return n;
  }

  // The scene refers to the player by number and by pointer; set both together so that they name
  // the same object.
  void MakePlayer(int n) {
    scene->player_obj_num = n;
    scene->player_obj = Obj(n);
  }

  // Calls the touch-down callback as the realm does at a first contact.
  void TouchDown(int n, double impact) {
    KOVSimTouchDownCB(scene->realm, Aircraft(n)->fdm, core, impact, 0.0);
  }
};

// The airworthiness state is looked at first, then the impact, which must exceed 1.0 to count as
// hard. Pitch and bank are judged by their distance from level across the wrap at 360 degrees: 316
// is 44 nose down and lands, 314 is 46 and does not. The wreck case has every other reason to fail
// as well and still comes out as already crashed.
TEST(TouchDownOutcome, DecidesAtTheBoundaries) {
  const struct {
    const char *name;
    int air_worthy;
    double impact;
    int water, floats;
    float pitch, bank;
    int expected;
  } cases[] = {
      {"ImpactAtToleranceLands", 2, 1.0, 0, 0, 0, 0, KOVTouchDownLanded},
      {"ImpactAHairAboveIsHard", 2, 1.0001, 0, 0, 0, 0, KOVTouchDownHardImpact},
      {"Pitch44Lands", 2, 0.5, 0, 0, Deg(44), 0, KOVTouchDownLanded},
      {"Pitch46IsTooSteep", 2, 0.5, 0, 0, Deg(46), 0, KOVTouchDownRotationTooSteep},
      {"Pitch316Lands", 2, 0.5, 0, 0, Deg(316), 0, KOVTouchDownLanded},
      {"Pitch314IsTooSteep", 2, 0.5, 0, 0, Deg(314), 0, KOVTouchDownRotationTooSteep},
      {"Bank46IsTooSteep", 2, 0.5, 0, 0, 0, Deg(46), KOVTouchDownRotationTooSteep},
      {"WaterWithoutFloatsSplashes", 2, 0.0, 1, 0, 0, 0, KOVTouchDownSplash},
      {"WaterWithFloatsLands", 2, 0.0, 1, 1, 0, 0, KOVTouchDownLanded},
      {"HardImpactBeforeSplash", 2, 2.0, 1, 0, 0, 0, KOVTouchDownHardImpact},
      {"OutOfControlWhateverTheImpact", 1, 0.0, 0, 0, 0, 0, KOVTouchDownOutOfControl},
      {"WreckIsAlreadyCrashed", 0, 5.0, 1, 0, Deg(90), 0, KOVTouchDownAlreadyCrashed},
  };
  for (const auto &c : cases)
    EXPECT_EQ(KOVSimTouchDownOutcome(c.air_worthy, c.impact, c.water, c.floats, c.pitch, c.bank),
              c.expected)
        << c.name;
}

// The realm reports touch-down on every pass on the ground: a wreck crashes
// once, with one message and one set of effects, however long it lies there.
TEST(TouchDown, AWreckCrashesOnceAcrossManyPasses) {
  // Declared before the flight and so destroyed after it, since locals go in reverse order.
  simfakes::Scope fakes;
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 5, true);
  KOVObjAircraft *ac = f.Aircraft(n);
  // At 30 m/s a pass of 20 ms covers about 0.6 m, so the fall from 5 m takes few of the 100 passes
  // and the wreck lies on the ground for the rest.
  ac->fdm->vel_k = -30.0;
  ac->fdm->impact_tolerance = KOVSimImpactTolerance;
  for (int i = 0; i < 100; i++) {
    f.Advance(simtest::kPassMs);
    f.Pass();
  }
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateNotFlyable);
  EXPECT_EQ(f.Messages("has crashed! ***"), 1);
  EXPECT_EQ(simfakes::mission_notices.destroy_calls, 1);
  EXPECT_EQ(simfakes::mission_notices.land_calls, 0);
  EXPECT_EQ(f.Count(KOVObjTypeExplosion), 1);
  // 5.340707 radians are 306 degrees, which is 54 degrees nose down.
  EXPECT_NEAR(f.Obj(n)->obj_dir[1], 5.340707f, 1e-5);
}

// A gentle touch-down lands, and the mission hears of the landing, with the
// objects below, on every pass on the ground.
TEST(TouchDown, ALandingIsReportedWithTheObjectsBelow) {
  simfakes::Scope fakes;
  CrashFlight f;
  const int pad = f.New(KOVObjTypeHelipad);
  const int n = f.NewAircraft(0, 0, 0, true);
  // The fake ground view answers with the pad for this aircraft, so the test needs no contact
  // bounds on it.
  simfakes::ground_view.hits[n] = {pad};
  f.TouchDown(n, 0.5);  // first contact
  // Set by hand because no pass runs here to copy it from the model.
  f.Aircraft(n)->landed = 1;
  f.TouchDown(n, 0.0);  // standing on the pad
  EXPECT_EQ(f.Aircraft(n)->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(simfakes::mission_notices.destroy_calls, 0);
  // Two reports give two notices: unlike a crash, a landing is passed on each time.
  EXPECT_EQ(simfakes::mission_notices.land_calls, 2);
  EXPECT_EQ(simfakes::mission_notices.land_hits, std::vector<int>{pad});
}

TEST(TouchDown, NamesTheCrashedAircraftOrItsNumber) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 0, true);
  // The first object has number 0 and no name, so the message falls back to the number.
  f.TouchDown(n, 3.0);
  EXPECT_EQ(f.Messages("*** Object #0 has crashed! ***"), 1);

  const int m = f.NewAircraft(50, 0, 0, true);
  // The name is longer than the message takes: 80 of its 100 letters are kept. The opening stars
  // and the closing words in the search text pin the length from both sides.
  f.Obj(m)->obj_name = strdup(std::string(100, 'x').c_str());
  f.TouchDown(m, 3.0);
  EXPECT_EQ(f.Messages(("*** " + std::string(80, 'x') + " has crashed! ***").c_str()), 1);
  EXPECT_EQ(f.Messages(std::string(81, 'x').c_str()), 0);
}

// The banner is compared byte for byte, so any change to the wording in the simulation must be
// made here too. An impact of 1.5 has to appear as 150%.
TEST(TouchDown, PlayerCrashSetsTheBannerCameraAndEffects) {
  const struct {
    const char *name;
    double impact;
    float pitch;
    std::uint32_t ground_flags;
    // An explosion on land needs fuel in the tank; with none, the crash still has its banner and
    // camera but no effect.
    float fuel;
    const char *banner;
    int explosions, splashes;
  } cases[] = {
      {"HardImpact", 1.5, 0, 0, 100,
       "CRASH|*** IMPACTED 150% OF TOLORANCE ***|PRESS SPACE TO CONTINUE|", 1, 0},
      {"TooSteep", 0.2, Deg(60), 0, 100,
       "CRASH|*** ROTATION TOO STEEP! ***|PRESS SPACE TO CONTINUE|", 1, 0},
      {"Splash", 0.2, 0, kGroundWater, 100, "CRASH|*** SPLASH! ***|PRESS SPACE TO CONTINUE|", 0, 1},
      {"EmptyTankOnLandMakesNoExplosion", 1.5, 0, 0, 0,
       "CRASH|*** IMPACTED 150% OF TOLORANCE ***|PRESS SPACE TO CONTINUE|", 0, 0},
  };
  for (const auto &c : cases) {
    CrashFlight f;
    f.scene->ground_flags = c.ground_flags;
    const int n = f.NewAircraft(0, 0, 0, true);
    // Must come before the touch-down, because the banner, the camera and the end of the flight
    // belong to the player's aircraft.
    f.MakePlayer(n);
    f.Aircraft(n)->fuel = c.fuel;
    // The attitude is set in the model, not in the object, since no pass has run to copy one to
    // the other.
    f.Aircraft(n)->fdm->pitch = c.pitch;
    f.TouchDown(n, c.impact);
    EXPECT_EQ(f.Banner(), c.banner) << c.name;
    EXPECT_EQ(f.scene->player_flight_ended, 1) << c.name;
    EXPECT_EQ(f.scene->camera_ref, KOVCameraRefSpot) << c.name;
    EXPECT_EQ(f.scene->camera_target, n) << c.name;
    // A splash is an object of the explosion type too, so the count cannot tell them apart and the
    // test compares the sum.
    EXPECT_EQ(f.Count(KOVObjTypeExplosion), c.explosions + c.splashes) << c.name;
    EXPECT_EQ(f.Aircraft(n)->on_water, c.ground_flags != 0 ? 1 : 0) << c.name;
  }
}

TEST(TouchDown, FloatsLandOnWater) {
  CrashFlight f;
  f.scene->ground_flags = kGroundWater;
  const int n = f.NewAircraft(0, 0, 0, true);
  KOVObjAircraft *ac = f.Aircraft(n);
  KOVObjPart *gear = KOVObjLandingGearNew(f.scene, &ac->parts, &ac->total_parts);
  // Adds to the flags that the constructor set. The floats are lowered here, and the same gentle
  // contact without floats would be a splash.
  gear->flags |= KOVObjPartFlagLandingGearFloats | KOVObjPartFlagStateExtended;
  f.TouchDown(n, 0.3);
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  // A landing on water marks the aircraft as being on it, just as a splash does.
  EXPECT_EQ(ac->on_water, 1);
  EXPECT_EQ(f.Count(KOVObjTypeExplosion), 0);
}

TEST(TouchDown, HoistOccupantsAreSetDownLyingAndStillNeedRescue) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 0, true);
  KOVObjAircraft *ac = f.Aircraft(n);
  ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  ac->hoist->rope_cur = 12.0f;
  const int h = f.New(KOVObjTypeHuman);
  auto *human = static_cast<KOVObjHuman *>(f.Obj(h)->obj_data);
  human->flags = 0xffff40c9u;  // on the hoist
  // Tilted beforehand, so the 0 expected below shows that the person was laid level.
  f.Obj(h)->obj_dir[1] = 0.4f;
  // Allocated with malloc, as the hoist's list is a plain C array whose length is in
  // total_occupants.
  ac->hoist->occupants = static_cast<int *>(malloc(sizeof(int)));
  ac->hoist->occupants[0] = h;
  ac->hoist->total_occupants = 1;
  f.TouchDown(n, 3.0);
  EXPECT_EQ(ac->hoist->total_occupants, 0);
  EXPECT_EQ(ac->hoist->rope_cur, 0.0f);
  EXPECT_EQ(human->flags & KOVHumanFlagHeldByHoist, 0u);
  EXPECT_NE(human->flags & KOVHumanFlagLying, 0u);
  // Set down by a crash is not rescued: this flag must survive while the hoist flag goes.
  EXPECT_NE(human->flags & KOVHumanFlagNeedRescue, 0u);
  EXPECT_EQ(f.Obj(h)->obj_dir[1], 0.0f);
}

// The limit itself is still allowed: 90.0 stays flyable and 90.5 does not. Passing the expected
// overspeed of 80 alone changes nothing in the state.
TEST(Overspeed, AboveTheStructuralLimitTheAircraftFallsOutOfControl) {
  const struct {
    const char *name;
    double speed;
    int expected;
  } cases[] = {{"BetweenExpectedAndStructural", 85.0, KOVAirworthyStateFlyable},
               {"AtStructural", 90.0, KOVAirworthyStateFlyable},
               {"AboveStructural", 90.5, KOVAirworthyStateOutOfControl}};
  for (const auto &c : cases) {
    CrashFlight f;
    const int n = f.NewAircraft(0, 0, 100, true);
    f.MakePlayer(n);
    f.Obj(n)->obj_hit_points = f.Obj(n)->obj_hit_points_max = 100.0f;
    // The last three arguments are the speed, the expected overspeed and the structural limit.
    KOVSimOverspeedCB(f.scene->realm, f.Aircraft(n)->fdm, f.core, c.speed, 80.0, 90.0);
    EXPECT_EQ(f.Aircraft(n)->air_worthy_state, c.expected) << c.name;
    if (c.expected == KOVAirworthyStateOutOfControl) {
      EXPECT_EQ(f.Banner(), "STRUCTURE OVERSPEED FAILURE|");
      // The failure leaves a tenth of the hit points: 10 of 100.
      EXPECT_FLOAT_EQ(f.Obj(n)->obj_hit_points, 10.0f);
      EXPECT_EQ(f.Count(KOVObjTypeSmoke), 1);
      // The next touch-down ends it as out of control, without a banner of its own.
      f.TouchDown(n, 0.1);
      EXPECT_EQ(f.Aircraft(n)->air_worthy_state, KOVAirworthyStateNotFlyable);
      EXPECT_EQ(f.Banner(), "STRUCTURE OVERSPEED FAILURE|");
    }
  }
}

// The line follows the crash type in the obstacle's bounds. An obstacle without bounds reads like
// type 0, and an unknown type is printed as a number.
TEST(Collision, BannerNamesTheCrashTypeOfWhatWasStruck) {
  const struct {
    int crash_type;
    const char *line;
  } cases[] = {{-99, "*** OBSTRUCTION ***"},  // no bounds
               {0, "*** OBSTRUCTION ***"},
               {1, "*** GROUND ***"},
               {2, "*** MOUNTAIN ***"},
               {3, "*** BUILDING ***"},
               {4, "*** AIRCRAFT ***"},
               {5, "*** FIRE ***"},
               {9, "UNSUPPORTED COLLISION CODE 9"}};
  for (const auto &c : cases) {
    CrashFlight f;
    const int n = f.NewAircraft(0, 0, 50, true);
    f.MakePlayer(n);
    // The aircraft's own bounds carry type 4, so reading the wrong object's type would give the
    // aircraft line in every case.
    KOVObjAddContactBoundsSpherical(f.Obj(n), KOVCrashFlagCanCrash, 4, 3.0f);
    const int o = f.New(KOVObjTypeStatic);
    f.Obj(o)->obj_pos[1] = 5.0f;
    if (c.crash_type != -99)
      KOVObjAddContactBoundsSpherical(f.Obj(o), KOVCrashFlagCrashable, c.crash_type, 3.0f);
    KOVSimObjectCollisionCB(f.core, f.Obj(n), f.Obj(o));
    EXPECT_EQ(f.Banner(), std::string("COLLISION|") + c.line + "|PRESS SPACE TO CONTINUE|")
        << c.line;
    // An airborne aircraft falls out of control with its engine stopped.
    EXPECT_EQ(f.Aircraft(n)->air_worthy_state, KOVAirworthyStateOutOfControl);
    // The flag is cleared so that the falling aircraft is not taken for a collider again.
    EXPECT_EQ(f.Obj(n)->obj_contact_bounds->crash_flags & KOVCrashFlagCanCrash, 0u);
    EXPECT_EQ(f.scene->camera_ref, KOVCameraRefTower);
    // The obstacle lies north: the tower stands south of the aircraft.
    EXPECT_NEAR(f.scene->tower_view_pos[1], 50.0f - 50.0f + -12.0f, 1e-3);
    // The aircraft is at height 50 and y 0, so the tower view is 12 above it and, by the line
    // before, 12 to the south.
    EXPECT_NEAR(f.scene->tower_view_pos[2], 62.0f, 1e-3);
  }
}

TEST(Collision, KeepsATowerViewAlreadyOnThePlayer) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 50, true);
  f.MakePlayer(n);
  f.scene->camera_ref = KOVCameraRefTower;
  f.scene->camera_target = n;
  // A marker value: a newly placed tower view would overwrite it.
  f.scene->tower_view_pos[0] = 123.0f;
  const int o = f.New(KOVObjTypeStatic);
  KOVSimObjectCollisionCB(f.core, f.Obj(n), f.Obj(o));
  EXPECT_EQ(f.scene->tower_view_pos[0], 123.0f);
}

// On the ground there is nothing to fall from, so the aircraft goes straight to the crashed state
// instead of out of control.
TEST(Collision, ALandedAircraftBecomesAWreckAndTheMissionHearsOnce) {
  simfakes::Scope fakes;
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 0, false);
  const int o = f.New(KOVObjTypeStatic);
  f.Obj(o)->obj_pos[0] = 4.0f;
  KOVSimObjectCollisionCB(f.core, f.Obj(n), f.Obj(o));
  EXPECT_EQ(f.Aircraft(n)->air_worthy_state, KOVAirworthyStateNotFlyable);
  // Counted before the passes, so the result does not depend on how long an explosion lasts.
  EXPECT_EQ(f.Count(KOVObjTypeExplosion), 1);
  // The wreck goes on touching the ground in these passes. Its state is already crashed, so no
  // further notice and no crash message may follow.
  for (int i = 0; i < 10; i++) {
    f.Advance(simtest::kPassMs);
    f.Pass();
  }
  EXPECT_EQ(simfakes::mission_notices.destroy_calls, 1);
  EXPECT_EQ(f.Messages("has crashed! ***"), 0);
}

// Struck while moving towards the obstacle, the aircraft bounces: its model's
// velocity is mirrored off the obstacle and cut, with its speed, to a tenth.
// Moving away, it keeps both.
TEST(Collision, AnAircraftMovingTowardsTheObstacleBouncesOffAtATenth) {
  const struct {
    const char *name;
    float obstacle_y;  // north of the aircraft when positive
    float vel_i, vel_j;
    float bounced_i, bounced_j, bounced_speed;
  } cases[] = {
      {"HeadOnComesBack", 10, 0, 30, 0, -3, 3},
      {"ObliqueKeepsItsSidewaysPart", 10, 20, 20, 2, -2, std::sqrt(800.0f) / 10},
      {"MovingAwayKeepsItsVelocity", -10, 0, 30, 0, 30, 30},
  };
  for (const auto &c : cases) {
    CrashFlight f;
    const int n = f.NewAircraft(0, 0, 50, true);
    KOVObjAircraft *ac = f.Aircraft(n);
    // The record and the model get the same motion, as they would have after a read-back; the
    // results are then read from the model.
    ac->velocity[0] = c.vel_i;
    ac->velocity[1] = c.vel_j;
    ac->fdm->vel_i = c.vel_i;
    ac->fdm->vel_j = c.vel_j;
    ac->fdm->speed = std::hypot(c.vel_i, c.vel_j);
    const int o = f.New(KOVObjTypeStatic);
    f.Obj(o)->obj_pos[1] = c.obstacle_y;
    KOVSimObjectCollisionCB(f.core, f.Obj(n), f.Obj(o));
    EXPECT_NEAR(ac->fdm->vel_i, c.bounced_i, 1e-4) << c.name;
    EXPECT_NEAR(ac->fdm->vel_j, c.bounced_j, 1e-4) << c.name;
    EXPECT_NEAR(ac->fdm->speed, c.bounced_speed, 1e-4) << c.name;
  }
}

// A crash puts out the lights, the spot lights and the strobes, stops the
// engine and leaves the wreck nose down.
TEST(Crash, PutsOutEveryLightAndStopsTheEngine) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 0, true);
  KOVObject *o = f.Obj(n);
  KOVObjAircraft *ac = f.Aircraft(n);
  ac->engine_state = KOVEngineStateOn;
  // One plain light, one strobe and one spot light, all switched on, so a loop that skips a kind
  // leaves one burning.
  for (std::uint64_t kind :
       {std::uint64_t{0}, std::uint64_t{KOVObjLightFlagStrobe}, std::uint64_t{KOVObjLightFlagSpot}})
    KOVObjLightNew(f.scene, &o->obj_lights, &o->total_obj_lights)->flags = kind | KOVObjLightFlagOn;
  f.TouchDown(n, 3.0);
  // ASSERT, because the checks below mean nothing if the touch-down did not crash the aircraft.
  ASSERT_EQ(ac->air_worthy_state, KOVAirworthyStateNotFlyable);
  EXPECT_EQ(ac->engine_state, KOVEngineStateOff);
  for (int i = 0; i < o->total_obj_lights; i++)
    EXPECT_EQ(o->obj_lights[i]->flags & KOVObjLightFlagOn, 0u) << "light " << i;
  EXPECT_NEAR(o->obj_dir[1], 5.340707f, 1e-5);
}

// The height of 7 sets the pad apart from the ground at 0, so a restart that misses the pad's
// surface shows in z. The flags are assigned whole.
int NewHelipad(Flight &f, float x, float y, std::uint32_t flags) {
  const int h = f.New(KOVObjTypeHelipad);
  f.Obj(h)->obj_pos[0] = x;
  f.Obj(h)->obj_pos[1] = y;
  f.Obj(h)->obj_pos[2] = 7.0f;
  static_cast<KOVObjHelipad *>(f.Obj(h)->obj_data)->flags = flags;
  return h;
}

// Four pads compete. The one at 10 lacks the restart flag, and the one at 1 refers to the player's
// own aircraft and must be passed over, which leaves 300 against 900.
TEST(Restart, TakesTheNearestRestartPoint) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 0, false);
  f.MakePlayer(n);
  KOVObjAircraft *ac = f.Aircraft(n);
  ac->air_worthy_state = KOVAirworthyStateNotFlyable;
  ac->fuel_max = 500.0f;
  ac->throttle = 0.7f;
  f.scene->player_flight_ended = 1;
  f.scene->camera_ref = KOVCameraRefSpot;
  // A global variable and not part of the flight, so it outlives this test; the restart is
  // expected to put it back to 1.
  time_compression = 4.0f;
  NewHelipad(f, 10, 0, 0);  // nearest, but no restart point
  // Created before the nearer one, so taking the first restart point found would give the wrong
  // answer.
  const int far = NewHelipad(f, 900, 0, KOVHelipadFlagRestartPoint);
  const int near = NewHelipad(f, 300, 0, KOVHelipadFlagRestartPoint);
  const int on_me = NewHelipad(f, 1, 0, KOVHelipadFlagRestartPoint | KOVHelipadFlagRefObject);
  static_cast<KOVObjHelipad *>(f.Obj(on_me)->obj_data)->ref_obj_num = n;
  (void)far;

  // The object array and its count go in by address, and the return value is the number of the pad
  // used.
  EXPECT_EQ(KOVSimRestart(f.core, f.scene, &f.core->objects, &f.core->total_objects, n, f.Obj(n)),
            near);
  EXPECT_EQ(f.Obj(n)->obj_pos[0], 300.0f);
  EXPECT_FLOAT_EQ(f.Obj(n)->obj_pos[2], 7.0f + ac->belly_height);
  EXPECT_EQ(f.Obj(n)->obj_ground_elevation, 7.0f);
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(ac->fuel, 500.0f);
  EXPECT_EQ(ac->throttle, 0.0f);
  EXPECT_EQ(ac->landed, 1);
  EXPECT_EQ(f.scene->player_flight_ended, 0);
  EXPECT_EQ(f.scene->camera_ref, KOVCameraRefCockpit);
  EXPECT_EQ(time_compression, 1.0f);
  // The model must move along with the object, or the next read-back would pull the aircraft back
  // to the wreck.
  EXPECT_EQ(ac->fdm->x, 300.0);
}

// Here the aircraft is not the player's, and the restart repairs it all the same. The nearby pad
// without the flag does not count, so the result is -1 and the position is kept.
TEST(Restart, WithoutARestartPointRepairsInPlace) {
  CrashFlight f;
  const int n = f.NewAircraft(20, 30, 0, false);
  KOVObjAircraft *ac = f.Aircraft(n);
  ac->air_worthy_state = KOVAirworthyStateNotFlyable;
  ac->fuel_max = 400.0f;
  NewHelipad(f, 10, 0, 0);
  EXPECT_EQ(KOVSimRestart(f.core, f.scene, &f.core->objects, &f.core->total_objects, n, f.Obj(n)),
            -1);
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(ac->fuel, 400.0f);
  EXPECT_EQ(f.Obj(n)->obj_pos[0], 20.0f);
}

// Without a restart point the aircraft starts again where its wreck lies:
// upright with its heading kept, at rest on the surface below it (here a
// raised pad), and it stays there instead of crashing again at its next
// touch-down.
TEST(Restart, InPlaceTheAircraftStandsUprightOnTheGroundBelowAndStaysDown) {
  simfakes::Scope fakes;
  CrashFlight f;
  const int pad = NewHelipad(f, 0, 0, 0);  // 7 m up, no restart point
  // The support surface has no thickness, so its top is the pad's own height of 7, and it reaches
  // 10 to each side of the centre, past the aircraft at (2, 3).
  KOVObjAddContactBoundsRectangular(f.Obj(pad), KOVCrashFlagSupportSurface, 0, -10, 10, -10, 10, 0,
                                    0);
  const int n = f.NewAircraft(2, 3, 7.5f, false);
  f.MakePlayer(n);
  KOVObjAircraft *ac = f.Aircraft(n);
  // Only the model is given the heading; the crash and the restart must carry it to the object.
  ac->fdm->heading = 1.0;
  f.TouchDown(n, 3.0);
  ASSERT_EQ(ac->air_worthy_state, KOVAirworthyStateNotFlyable);
  ASSERT_EQ(simfakes::mission_notices.destroy_calls, 1);

  EXPECT_EQ(KOVSimRestart(f.core, f.scene, &f.core->objects, &f.core->total_objects, n, f.Obj(n)),
            -1);
  const KOVObject *obj = f.Obj(n);
  EXPECT_FLOAT_EQ(obj->obj_dir[0], 1.0f);
  EXPECT_EQ(obj->obj_dir[1], 0.0f);
  EXPECT_EQ(obj->obj_dir[2], 0.0f);
  // Standing height is the surface plus belly plus gear. A wrong height would make the aircraft
  // drop or start inside the pad.
  EXPECT_FLOAT_EQ(obj->obj_pos[2], 7.0f + ac->belly_height + ac->gear_height);
  EXPECT_EQ(obj->obj_ground_elevation, 7.0f);
  EXPECT_EQ(ac->fdm->pitch, 0.0);
  // A fall speed left from the crash would count as an impact at the next contact.
  EXPECT_EQ(ac->fdm->vel_k, 0.0);
  EXPECT_EQ(ac->landed, 1);

  for (int i = 0; i < 150; i++) {  // three seconds
    f.Advance(simtest::kPassMs);
    f.Pass();
  }
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(f.scene->player_flight_ended, 0);
  EXPECT_EQ(simfakes::mission_notices.destroy_calls, 1) << "no second crash";
  // The explosion of the first crash was removed by the restart, and no new one may have appeared.
  EXPECT_EQ(f.Count(KOVObjTypeExplosion), 0);
  EXPECT_NEAR(f.Obj(n)->obj_pos[0], 2.0f, 0.01f);
  // Compared with a tolerance, because the model has moved the aircraft for 150 passes since the
  // restart.
  EXPECT_NEAR(f.Obj(n)->obj_pos[2], 7.0f + ac->belly_height + ac->gear_height, 0.01f);
}

// A restart at a helipad puts the aircraft back as it stood before its first
// flight, whatever it had on when it crashed: its effects gone, engine off,
// autopilot off, searchlight back at rest, rotors upright, gear down, air brakes in,
// rope in, door shut, controls and motion at rest.
TEST(Restart, AtAHelipadResetsEverythingTheFlightHadOn) {
  CrashFlight f;
  const int n = f.NewAircraft(0, 0, 40, true);
  f.MakePlayer(n);
  KOVObjAircraft *ac = f.Aircraft(n);
  const int rotor = KOVObjRotorNew(f.scene, &ac->rotors, &ac->total_rotors);
  // The rotor's flag and the aircraft's engine_can_pitch are both set before the engine is
  // pitched; the ASSERT below confirms that the rotor did turn.
  ac->rotors[rotor]->flags = KOVObjRotorFlagCanPitch;
  ac->engine_can_pitch = 1;
  KOVObjPart *gear = KOVObjLandingGearNew(f.scene, &ac->parts, &ac->total_parts);
  ac->landing_gear_state = 0;  // up
  // Given although the gear is up, because the restart lowers it and must then add this height to
  // the standing position.
  ac->gear_height = 0.45f;
  KOVObjPart *brakes = KOVObjAirBrakeNew(f.scene, &ac->parts, &ac->total_parts);
  brakes->flags |= KOVObjPartFlagStateExtended;
  ac->air_brakes_state = 1;
  KOVObjPart *door = KOVObjDoorRescueNew(f.scene, &ac->parts, &ac->total_parts);
  door->flags |= KOVObjPartFlagStateExtended;
  ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  ac->hoist->rope_cur = 12.0f;
  // Flying along, tilted forward, on autopilot with the searchlight turned.
  KOVSimPitchEngine(f.scene, f.core->objects, f.core->total_objects, f.Obj(n), 1);
  // ASSERT, so that the check for an upright rotor at the end cannot pass on a rotor that was
  // never pitched.
  ASSERT_NE(ac->rotors[rotor]->flags & KOVObjRotorFlagPitched, 0u);
  ac->engine_state = KOVEngineStateOn;
  ac->throttle = ac->collective = 0.8f;
  ac->autopilot = 1;
  ac->spotlight_dir[0] = 2.0f;
  ac->spotlight_dir[1] = 0.3f;
  ac->velocity[1] = ac->speed = 40.0f;
  // The motion is set in the record and in the model, and both are checked afterwards: clearing
  // one alone would let the next push or read-back bring it back.
  ac->fdm->vel_j = ac->fdm->speed = 40.0;
  ac->fdm->throttle = 0.8;
  // Then it hit something and burns.
  const int pad = NewHelipad(f, 300, 0, KOVHelipadFlagRestartPoint);
  const int o = f.New(KOVObjTypeStatic);
  f.Obj(o)->obj_pos[1] = 5.0f;
  KOVSimObjectCollisionCB(f.core, f.Obj(n), f.Obj(o));
  // Makes sure there are effects to remove, or the zero counts after the restart would be empty
  // checks.
  ASSERT_GE(f.Count(KOVObjTypeExplosion), 1);
  ASSERT_GE(f.Count(KOVObjTypeSmoke), 1);
  ac->engine_state = KOVEngineStateOn;  // the collision stopped it; the restart must too

  ASSERT_EQ(KOVSimRestart(f.core, f.scene, &f.core->objects, &f.core->total_objects, n, f.Obj(n)),
            pad);
  EXPECT_EQ(f.Count(KOVObjTypeExplosion), 0);
  EXPECT_EQ(f.Count(KOVObjTypeSmoke), 0);
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(ac->engine_state, KOVEngineStateOff);
  EXPECT_EQ(ac->autopilot, 0);
  EXPECT_EQ(ac->spotlight_dir[0], 0.0f);
  // At rest the searchlight points along 60 degrees in its second angle, not 0.
  EXPECT_NEAR(ac->spotlight_dir[1], Deg(60), 1e-6);
  EXPECT_EQ(ac->spotlight_dir[2], 0.0f);
  EXPECT_EQ(ac->rotors[rotor]->flags & KOVObjRotorFlagPitched, 0u);
  // With the rotors upright the aircraft must also fly by the helicopter model.
  EXPECT_EQ(ac->flight_model_type, KOVFlightModelTypeHelicopter);
  EXPECT_EQ(ac->landing_gear_state, 1);
  EXPECT_NE(gear->flags & KOVObjPartFlagStateExtended, 0u);
  EXPECT_EQ(ac->air_brakes_state, 0);
  EXPECT_EQ(brakes->flags & KOVObjPartFlagStateExtended, 0u);
  EXPECT_EQ(door->flags & KOVObjPartFlagStateExtended, 0u);
  EXPECT_EQ(ac->hoist->rope_cur, 0.0f);
  EXPECT_EQ(ac->throttle, 0.0f);
  EXPECT_EQ(ac->collective, 0.0f);
  EXPECT_EQ(ac->speed, 0.0f);
  EXPECT_EQ(ac->velocity[1], 0.0f);
  EXPECT_EQ(ac->fdm->vel_j, 0.0);
  EXPECT_EQ(ac->fdm->speed, 0.0);
  EXPECT_EQ(ac->fdm->throttle, 0.0);
  // Standing on the pad on its lowered gear.
  EXPECT_FLOAT_EQ(f.Obj(n)->obj_pos[2], 7.0f + 0.9f + 0.45f);
  EXPECT_EQ(ac->landed, 1);
  EXPECT_EQ(f.scene->player_flight_ended, 0);
}

}  // namespace
