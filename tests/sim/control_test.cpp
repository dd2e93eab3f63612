// The player's controls: the control law by the aircraft's state, the
// autopilots, the throttle's run, the hoist winch and the camera and
// searchlight steering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gctl/gctl.h"
#include "sim/control.h"
#include "sim/objops.h"
#include "sim_fixture.h"
#include "util/mathconst.h"

namespace {

using simtest::Flight;

constexpr int kMessageSlots = 8;

// A flight with a controller and a player helicopter in the air, engine on.
struct ControlFlight : Flight {
  // Everything is allocated zeroed: the controls start centred with no button held, and the
  // message lines start as null. The aircraft must exist before its number can be turned into the
  // player's pointer.
  ControlFlight() {
    gc = static_cast<GCtl *>(calloc(1, sizeof(GCtl)));
    core->gctl = gc;
    scene->message_lines = static_cast<char **>(calloc(kMessageSlots, sizeof(char *)));
    scene->total_message_lines = kMessageSlots;
    heli = NewAircraft(0, 0, 50, true);
    scene->player_obj_num = heli;
    scene->player_obj = Obj(heli);
    ac = Aircraft(heli);
    // With the engine off the control law would give no throttle target, and the throttle tests
    // would never see it rise.
    ac->engine_state = KOVEngineStateOn;
    ac->passengers_max = 4;
  }
  ~ControlFlight() { free(gc); }
  void Apply() { KOVSimApplyGCTL(core, Obj(heli)); }
  // Counts exact matches and skips unused lines, so a test can tell a message given once from one
  // repeated on each pass.
  int Messages(const char *text) const {
    int n = 0;
    for (int i = 0; i < scene->total_message_lines; i++)
      if (scene->message_lines[i] != nullptr && std::strcmp(scene->message_lines[i], text) == 0)
        n++;
    return n;
  }
  GCtl *gc;
  int heli;
  KOVObjAircraft *ac;
};

// Calls the law directly, without a flight. The inputs for pitch and bank lie outside their range
// on purpose: 2 and -3 have to come out as 1 and -1.
TEST(ControlLaw, ByStateAndKind) {
  // S is a number for a kind that is neither helicopter nor airplane.
  constexpr int H = KOVFlightModelTypeHelicopter, A = KOVFlightModelTypeAirplane, S = 2;
  // Axes for every case: heading 0.5, pitch 2, bank -3, throttle 0.4, trim 0.3.
  const struct {
    const char *name;
    // air_worthy is 2 for an aircraft in order, 1 for one out of control and 0 for a crashed one.
    int landed, air_worthy, running, kind;
    // For a helicopter the throttle input of 0.4 goes to the collective while the engine aims at
    // full; for an airplane it is the throttle target itself. Out of control the target is cut to
    // 0.75 in the air and 0.5 on the ground: 1.0 becomes 0.75 or 0.5, and an airplane's 0.4
    // becomes 0.3 or 0.2.
    KOVControlLaw expected;
  } cases[] = {
      {"FlyingHelicopter", 0, 2, 1, H, {0.5f, 1, -1, 0.3f, 0.4f, 1.0f}},
      {"FlyingAirplane", 0, 2, 1, A, {0.5f, 1, -1, 0.3f, 1.0f, 0.4f}},
      {"FlyingOtherKind", 0, 2, 1, S, {0.5f, 1, -1, 0.3f, 0, 0}},
      {"FlyingEngineOff", 0, 2, 0, H, {0.5f, 1, -1, 0.3f, 0, 0}},
      {"OutOfControlHelicopterSpins", 0, 1, 1, H, {1, 0.1f, -0.1f, 0.3f, 0.4f, 0.75f}},
      {"OutOfControlAirplaneRolls", 0, 1, 1, A, {0.1f, 0.1f, -1.0f, 0.3f, 1.0f, 0.3f}},
      {"OutOfControlHelicopterEngineOff", 0, 1, 0, H, {1, 0.1f, -0.1f, 0.3f, 0, 0}},
      {"OutOfControlOtherKind", 0, 1, 1, S, {0, 0, 0, 0.3f, 0, 0}},
      {"LandedRunningAsAirborne", 1, 2, 1, H, {0.5f, 1, -1, 0.3f, 0.4f, 1.0f}},
      {"LandedEngineOffRudderOnly", 1, 2, 0, H, {0.5f, 0, 0, 0, 0, 0}},
      {"LandedOutOfControlHelicopter", 1, 1, 1, H, {0, 0, 0, 0, 0.4f, 0.5f}},
      {"LandedOutOfControlAirplane", 1, 1, 1, A, {0, 0, 0, 0, 1.0f, 0.2f}},
      {"LandedOutOfControlEngineOff", 1, 1, 0, H, {0, 0, 0, 0, 0, 0}},
      {"Crashed", 0, 0, 1, H, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    // The autopilot is off here, so its held collective of 0.9 must not appear in any row.
    const KOVControlLaw l = KOVSimControlLaw(c.landed, c.air_worthy, c.running, c.kind, 0.5f, 2.0f,
                                             -3.0f, 0.4f, 0.3f, 0, 0.9f);
    EXPECT_FLOAT_EQ(l.heading, c.expected.heading) << c.name;
    EXPECT_FLOAT_EQ(l.pitch, c.expected.pitch) << c.name;
    EXPECT_FLOAT_EQ(l.bank, c.expected.bank) << c.name;
    EXPECT_FLOAT_EQ(l.trim, c.expected.trim) << c.name;
    EXPECT_FLOAT_EQ(l.collective, c.expected.collective) << c.name;
    EXPECT_FLOAT_EQ(l.throttle_target, c.expected.throttle_target) << c.name;
  }
  // With the autopilot on, the helicopter's collective is the one it holds.
  EXPECT_FLOAT_EQ(KOVSimControlLaw(0, 2, 1, H, 0, 0, 0, 0.4f, 0, 1, 0.9f).collective, 0.9f);
}

// With the controls untouched, the helicopter's engine still aims at full throttle, so counting
// the passes until 1.0 measures the rate. At 0.02 s a pass, 10 s is about 500 passes.
TEST(Throttle, ReachesFullInTheTimeOfTheFlightPhysics) {
  const struct {
    const char *name;
    int physics;
    float seconds;
  } cases[] = {{"Easy", KOVFlightPhysicsEasy, 10.0f},
               {"Moderate", KOVFlightPhysicsModerate, 16.67f},
               {"Realistic", KOVFlightPhysicsRealistic, 28.57f}};
  for (const auto &c : cases) {
    ControlFlight f;
    f.core->options.flight_physics = c.physics;
    int passes = 0;
    // The limit ends the loop if the throttle never arrives, so the test fails instead of hanging.
    while (f.ac->throttle < 1.0f && passes < 10000) {
      f.Apply();
      passes++;
    }
    // The tolerance is one and a half passes, enough for rounding to add or drop a single one.
    EXPECT_NEAR(passes * time_compensation, c.seconds, 0.03f) << c.name;
    // An exact 1.0 shows that the last step ends on the target and does not run past it.
    EXPECT_EQ(f.ac->throttle, 1.0f) << c.name;
  }
  ControlFlight f;
  // Not one of the three settings, so there is no rate and the throttle stays where it is.
  f.core->options.flight_physics = 7;
  f.Apply();
  EXPECT_EQ(f.ac->throttle, 0.0f);
}

TEST(Throttle, FollowsTimeCompression) {
  ControlFlight f;
  f.core->options.flight_physics = KOVFlightPhysicsEasy;
  time_compression = 4.0f;
  f.Apply();
  // Full throttle in 10 s is 0.1 a second; one pass of 0.02 s at fourfold time gives 0.008.
  EXPECT_FLOAT_EQ(f.ac->throttle, 0.1f * 0.02f * 4.0f);
}

// The throttle lever is compared with the held collective: 0.65 against 0.6 is close enough to
// stay on, 0.3 against 0.6 is not.
TEST(Autopilot, HelicopterSwitchesOffWhenTheThrottleLeavesTheCollective) {
  ControlFlight f;
  f.ac->autopilot = 1;
  // The same height as the aircraft's, so there is nothing to correct in the first pass.
  f.ac->autopilot_altitude = 50.0f;
  f.ac->collective = 0.6f;
  f.gc->throttle = 0.65f;
  f.Apply();
  EXPECT_EQ(f.ac->autopilot, 1);
  EXPECT_FLOAT_EQ(f.ac->collective, 0.6f);  // within the dead band: it stays
  f.ac->autopilot_altitude = 60.0f;
  f.Apply();
  EXPECT_FLOAT_EQ(f.ac->collective, 0.6f + 0.01f * 0.02f);  // climbs
  f.gc->throttle = 0.3f;
  f.Apply();
  EXPECT_EQ(f.ac->autopilot, 0);
  EXPECT_EQ(f.Messages("Autopilot: Off"), 1);
}

// The step does not depend on elapsed time: 30 degrees are 0.5236 radians, and 105 passes make
// that about 0.005 radians each.
TEST(Autopilot, AirplaneLevelsAFixedStepPerPass) {
  ControlFlight f;
  f.ac->flight_model_type = KOVFlightModelTypeAirplane;
  f.ac->autopilot = 1;
  KOVObject *o = f.Obj(f.heli);
  o->obj_dir[2] = 30.0f * kPi / 180.0f;
  // Slightly below level, written as an angle just under a full turn. It must go up to 0 and not
  // down through the whole circle, and as 0.003 is less than one step it has to stop at exactly 0.
  o->obj_dir[1] = kTwoPi - 0.003f;
  int passes = 0;
  while (o->obj_dir[2] > 0.0f && passes < 1000) {
    f.Apply();
    passes++;
  }
  EXPECT_EQ(passes, 105);  // 1.75 s at 60 passes a second
  EXPECT_EQ(o->obj_dir[1], 0.0f);
  EXPECT_EQ(f.ac->fdm->bank, 0.0);
  // Moving the stick takes the aircraft back from the autopilot.
  f.gc->bank = 0.3f;
  f.Apply();
  EXPECT_EQ(f.ac->autopilot, 0);
}

// A hoist with its rope 10 m out and a human hanging on it.
struct HoistFlight : ControlFlight {
  // The rope moves 5 m/s, which is 0.1 m in a pass of 0.02 s. contact_z_max is the mark of 2 m at
  // which people come aboard and from which lowering starts.
  HoistFlight() {
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    ac->hoist->rope_cur = 10.0f;
    ac->hoist->rope_max = 30.0f;
    ac->hoist->rope_rate = 5.0f;
    ac->hoist->contact_z_max = 2.0f;
    ac->hoist->offset[0] = 1.0f;
    door = KOVObjDoorRescueNew(scene, &ac->parts, &ac->total_parts);
    Hang();
  }
  // Puts one new human on the hook. Count, list and mass are changed together, since the hoist
  // keeps them separately; the old list is freed first, and is null on the first call.
  void Hang() {
    const int h = New(KOVObjTypeHuman);
    free(ac->hoist->occupants);
    ac->hoist->occupants = static_cast<int *>(malloc(sizeof(int)));
    ac->hoist->occupants[0] = h;
    ac->hoist->total_occupants = 1;
    ac->hoist->occupants_mass = 80.0f;
  }
  KOVObjPart *door;
};

TEST(HoistWinch, BringsPeopleAboardOnceAsTheRopePassesItsMark) {
  HoistFlight f;
  f.door->flags |= KOVObjPartFlagStateExtended;
  f.gc->hoist_up_coeff = 1.0f;
  int pass = 0;
  // Runs to the pass in which the rope drops below the mark, with a limit in case it never does.
  while (f.ac->hoist->rope_cur >= 2.0f && pass < 200) {
    f.Apply();
    pass++;
  }
  // Eighty passes bring the rope to about 2 m, and rounding decides whether that already counts as
  // below, hence the tolerance of one.
  EXPECT_NEAR(pass, 81, 1);  // 0.1 m a pass from 10 m to below 2 m
  EXPECT_EQ(f.ac->passengers, 1);
  // Once below the mark the rope goes straight to 0, without winding the last 2 m.
  EXPECT_EQ(f.ac->hoist->rope_cur, 0.0f);
  EXPECT_EQ(f.ac->hoist->occupants_mass, 0.0f);
  EXPECT_EQ(f.door->flags & KOVObjPartFlagStateExtended, 0u);  // closed behind them
  // Holding the button does nothing more, even with someone on the hook.
  f.Hang();
  // The rope is already in and cannot pass the mark again, so the second human stays on the hook.
  for (int i = 0; i < 10; i++) f.Apply();
  EXPECT_EQ(f.ac->passengers, 1);
  EXPECT_EQ(f.ac->hoist->total_occupants, 1);
}

// The flag for staying open outranks the closing of the door that follows a pick-up.
TEST(HoistWinch, LeavesADoorThePilotOpenedOpen) {
  HoistFlight f;
  f.door->flags |= KOVObjPartFlagStateExtended | KOVObjPartFlagDoorStayOpen;
  f.gc->hoist_up_coeff = 1.0f;
  // More than the 81 passes needed, so the human has come aboard and the door had its chance to
  // close; the passenger count proves it.
  for (int i = 0; i < 100; i++) f.Apply();
  EXPECT_EQ(f.ac->passengers, 1);
  EXPECT_NE(f.door->flags & KOVObjPartFlagStateExtended, 0u);
}

TEST(HoistWinch, LoweringWhenFullOpensTheDoorAndWarnsOnce) {
  HoistFlight f;
  f.ac->hoist->rope_cur = 0.0f;
  // As many as passengers_max, so there is no seat left.
  f.ac->passengers = 4;
  f.gc->hoist_down_coeff = 1.0f;
  f.Apply();
  EXPECT_NE(f.door->flags & KOVObjPartFlagStateExtended, 0u);
  EXPECT_EQ(f.ac->hoist->rope_cur, 2.0f);  // jumps to its mark
  // The helicopter is at x 0, so the end of the rope lies at the hoist's offset of 1 m.
  EXPECT_FLOAT_EQ(f.ac->hoist->rope_end[0], 1.0f);
  EXPECT_FLOAT_EQ(f.ac->hoist->rope_end[2], 50.0f);
  f.Apply();
  EXPECT_FLOAT_EQ(f.ac->hoist->rope_cur, 2.1f);
  // Two passes were made but the text appears once: the warning belongs to the start of lowering,
  // not to each pass.
  EXPECT_EQ(f.Messages("No room left for additional passengers!"), 1);
}

// With Ctrl held the zoom controls take over the winch. Zooming out lowers the rope by 0.1 m, and
// 10.1 shows that the hoist button, which would raise it, had no part.
TEST(HoistWinch, CtrlWindsWithTheZoomControls) {
  HoistFlight f;
  f.gc->ctrl_state = 1;
  f.gc->hoist_up_coeff = 1.0f;  // ignored while Ctrl is held
  f.gc->zoom_out_coeff = 1.0f;
  f.Apply();
  EXPECT_FLOAT_EQ(f.ac->hoist->rope_cur, 10.1f);
}

// Pitch runs from 0 to a full turn, growing downwards, so looking up means values just under two
// pi. The limits mirror each other: 1.53938 down, and two pi less that, 4.7438, up. A pass moves
// the view by about 0.0188, so 1.53 would reach 1.5488 and 4.75 would reach 4.7312 without them.
TEST(Camera, CockpitViewPitchStopsShortOfVertical) {
  const struct {
    const char *name;
    int camera_ref;
    float pitch, hat_y;
    int shift;
    float expected;
  } cases[] = {
      {"LooksDownToTheLimit", KOVCameraRefCockpit, 1.53f, -1.0f, 0, 1.53938f},
      {"LooksUpToTheLimit", KOVCameraRefCockpit, 4.75f, 1.0f, 0, 4.7438f},
      {"FreeBelowTheLimit", KOVCameraRefCockpit, 0.5f, -1.0f, 0, 0.5f + 0.942478f * 0.02f},
      {"ShiftLevels", KOVCameraRefCockpit, 0.5f, 0.0f, 1, 0.0f},
      {"AboveFourActsAsCockpit", 7, 1.53f, -1.0f, 0, 1.53938f},
  };
  for (const auto &c : cases) {
    ControlFlight f;
    f.scene->camera_ref = c.camera_ref;
    f.scene->cockpit_view_dir[1] = c.pitch;
    f.gc->hat_y = c.hat_y;
    f.gc->shift_state = c.shift;
    f.Apply();
    EXPECT_NEAR(f.scene->cockpit_view_dir[1], c.expected, 1e-5) << c.name;
  }
}

TEST(Camera, CtrlSteersOnlyTheSearchlight) {
  // Runs through the camera views, since the hat moves something different in each when Ctrl is
  // not held.
  for (int ref = 0; ref <= 4; ref++) {
    ControlFlight f;
    f.scene->camera_ref = ref;
    f.scene->spot_view_dist = 20.0f;
    f.scene->map_view_pos[2] = 100.0f;
    f.ac->spotlight_dir[1] = 1.0f;
    f.gc->ctrl_state = 1;
    f.gc->hat_x = 1.0f;
    f.gc->hat_y = 1.0f;
    f.Apply();
    // About 0.67 for the light's pitch of 1.0, so one pass turns the light by about 0.025 and
    // changes its pitch by about 0.013.
    const float k = (1.0f + 0.1570796325f) / 1.7278759575f;
    EXPECT_NEAR(f.ac->spotlight_dir[0], k * 1.88495559f * 0.02f, 1e-6) << ref;
    EXPECT_NEAR(f.ac->spotlight_dir[1], 1.0f - k * 0.942477795f * 0.02f, 1e-6) << ref;
    EXPECT_EQ(f.scene->cockpit_view_dir[0], 0.0f) << ref;
    EXPECT_EQ(f.scene->spot_view_dir[0], 0.0f) << ref;
    EXPECT_EQ(f.scene->map_view_pos[0], 0.0f) << ref;
  }
}

// One flight serves for all three views, as each pass zooms only the view the camera is in.
TEST(Camera, ZoomsEachViewWithinItsLimits) {
  ControlFlight f;
  KOVObjAddContactBoundsSpherical(f.Obj(f.heli), 0, 0, 6.0f);
  f.gc->zoom_in_coeff = 1.0f;
  f.scene->camera_ref = KOVCameraRefSpot;
  // Only 0.05 m outside the contact radius of 6 m, so a single pass would go past it and has to
  // stop there.
  f.scene->spot_view_dist = 6.05f;
  f.Apply();
  EXPECT_EQ(f.scene->spot_view_dist, 6.0f);  // not inside the aircraft
  f.scene->camera_ref = KOVCameraRefMap;
  f.scene->map_view_pos[2] = 20.0f;
  f.Apply();
  EXPECT_EQ(f.scene->map_view_pos[2], 10.0f);
  f.scene->camera_ref = KOVCameraRefHoist;
  f.scene->hoist_view_dist = 10.0f;
  f.gc->shift_state = 1;
  f.Apply();
  // 50 m/s for 0.02 s is 1 m, taking the distance from 10 to 9.
  EXPECT_FLOAT_EQ(f.scene->hoist_view_dist, 9.0f);  // 50 m/s with Shift
}

}  // namespace
