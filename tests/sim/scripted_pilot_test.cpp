// A scripted pilot flies a bundled helicopter through the game's own
// controller path: the controller's values go through the control law, the
// throttle's run and the flight model each pass, and the touch-down
// callbacks judge the landing. It takes off from one helipad, climbs, flies
// 2 km, hovers and lands on another helipad, at 16 ms and at 50 ms frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/options.h"
#include "gctl/gctl.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "tests/data/data_world.h"
#include "util/mathconst.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfile.h"

namespace {

constexpr float kPadSize = 20.0f;    // as the bundled hospital helipad
constexpr float kStartPadZ = 10.0f;  // on a roof
constexpr float kEndPadZ = 4.0f;     // on a low building 2 km north
constexpr float kEndPadY = 2000.0f;
constexpr float kCruiseHeight = 60.0f;  // above the start pad
constexpr double kMaxSeconds = 400.0;

// A helipad as the object loader makes it: a flat support surface.
int NewHelipad(KOVCore *core, float x, float y, float z) {
  const int n = KOVObjNew(core->scene, &core->objects, &core->total_objects, KOVObjTypeHelipad);
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  KOVObjAddContactBoundsRectangular(obj, KOVCrashFlagSupportSurface, KOVCrashTypeObstruction,
                                    -kPadSize / 2, kPadSize / 2, -kPadSize / 2, kPadSize / 2, 0, 0);
  const float pos[3] = {x, y, z};
  const float dir[3] = {0, 0, 0};
  KOVSimWarpObject(core->scene, obj, pos, dir);
  return n;
}

float Signed(float a) {
  return a > kPi ? a - kTwoPi : a;
}

struct Outcome {
  bool landed = false;
  double seconds = 0.0;
  float max_height = 0.0f;
  float x = 0, y = 0, z = 0;
  float ground = -1;  // the ground elevation found under it
  int air_worthy = -1;
  int flight_ended = -1;
};

// The pilot: collective by a climb-rate loop, stick by an attitude loop
// that chases a wanted ground speed towards the target pad.
class Pilot {
 public:
  explicit Pilot(float hover_collective) : collective_(hover_collective) {}

  void Fly(GCtl *gc, const KOVObject *obj, const KOVObjAircraft *ac, float dt) {
    const float z = obj->obj_pos[2];
    const float to_go = kEndPadY - obj->obj_pos[1];
    const float v_fwd = ac->velocity[1];
    const float vz = ac->velocity[2];
    const bool over_pad =
        std::fabs(to_go) < 5.0f && std::fabs(v_fwd) < 1.5f && std::fabs(obj->obj_pos[0]) < 3.0f;
    if (over_pad) descending_ = true;

    float target_z = kStartPadZ + kCruiseHeight;
    float v_want = 0.0f;
    if (z > kStartPadZ + 0.6f * kCruiseHeight || cruising_) {
      cruising_ = true;
      v_want = std::clamp(0.1f * to_go, -25.0f, 25.0f);
    }
    float climb = std::clamp(0.5f * (target_z - z), -3.0f, 3.0f);
    if (descending_) climb = std::max(-1.2f, std::min(-0.4f, 0.4f * (kEndPadZ - z)));

    collective_ = std::clamp(collective_ + 0.15f * (climb - vz) * dt, 0.0f, 1.0f);
    gc->throttle = std::clamp(collective_ + 0.08f * (climb - vz), 0.0f, 1.0f);
    speed_trim_ = std::clamp(speed_trim_ + 0.004f * (v_want - v_fwd) * dt, -0.05f, 0.05f);
    const float pitch_want = std::clamp(0.04f * (v_want - v_fwd) + speed_trim_, -0.15f, 0.15f);
    gc->pitch = std::clamp(12.0f * (pitch_want - Signed(obj->obj_dir[1])), -1.0f, 1.0f);
    gc->bank = std::clamp(-3.0f * Signed(obj->obj_dir[2]) - 0.02f * obj->obj_pos[0], -1.0f, 1.0f);
    gc->heading = std::clamp(-3.0f * Signed(obj->obj_dir[0]), -1.0f, 1.0f);
  }

 private:
  float collective_;
  bool cruising_ = false;
  bool descending_ = false;
  float speed_trim_ = 0.0f;  // pitch that overcomes the drag at low speed
};

Outcome FlyOnce(std::int64_t frame_ms) {
  Outcome out;
  datatest::World w;
  KOVCore *core = w.core;
  KOVScene *scene = w.scene;
  KOVOptionsSetDefaults(&core->options);
  core->options.flight_physics = KOVFlightPhysicsEasy;
  core->options.event_sounds = 0;
  scene->player_obj_num = -1;
  scene->camera_target = -1;
  scene->realm = SFMInit();
  SFMRealm *realm = scene->realm;
  realm->touch_down_cb = KOVSimTouchDownCB;
  realm->touch_down_cb_data = core;
  realm->overspeed_cb = KOVSimOverspeedCB;
  realm->overspeed_cb_data = core;
  auto *gc = static_cast<GCtl *>(calloc(1, sizeof(GCtl)));
  core->gctl = gc;

  NewHelipad(core, 0, 0, kStartPadZ);
  NewHelipad(core, 0, kEndPadY, kEndPadZ);
  const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypeAircraft);
  testing::internal::CaptureStderr();
  KOVObjLoadFromFile(core, n, "aircrafts/uh1d.3d");
  testing::internal::GetCapturedStderr();
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  auto *ac = obj != nullptr ? static_cast<KOVObjAircraft *>(obj->obj_data) : nullptr;
  if (ac == nullptr || ac->fdm == nullptr) {
    free(gc);
    core->gctl = nullptr;
    return out;
  }
  scene->player_obj_num = n;
  scene->player_obj = obj;
  const float start[3] = {0, 0, kStartPadZ + ac->belly_height + ac->gear_height};
  const float level[3] = {0, 0, 0};
  KOVSimWarpObject(scene, obj, start, level);
  obj->obj_ground_elevation = kStartPadZ;
  ac->landed = 1;

  cur_millitime = 36000000;
  time_compression = 1.0f;
  KOVSimOpEngine(scene, core->objects, core->total_objects, obj, KOVEngineStateOn, nullptr, 0, 0);

  // The collective that holds a hover at full engine throttle.
  const double power_needed =
      realm->gravity * (ac->dry_mass + ac->fuel) / std::max(1.0f, ac->engine_power);
  const float range = std::max(0.01f, ac->collective_range);
  Pilot pilot(std::clamp(static_cast<float>((power_needed * (1 + range) - 1) / range), 0.f, 1.f));

  const int passes = static_cast<int>(kMaxSeconds * 1000 / frame_ms);
  bool took_off = false;
  for (int i = 0; i < passes; i++) {
    lapsed_millitime = frame_ms;
    cur_millitime += frame_ms;
    time_compensation = static_cast<float>(frame_ms) / 1000.0f;
    // Spool up on the pad before lifting off.
    if (ac->throttle < 0.99f) {
      gc->throttle = 0.0f;
    } else {
      pilot.Fly(gc, obj, ac, time_compensation);
    }
    KOVSimUpdateSceneObjects(core, scene);
    out.max_height = std::max(out.max_height, obj->obj_pos[2]);
    if (!ac->landed) took_off = true;
    if (ac->air_worthy_state != KOVAirworthyStateFlyable) break;
    if (took_off && ac->landed && obj->obj_pos[1] > kEndPadY / 2) {
      out.landed = true;
      out.seconds = (i + 1) * frame_ms / 1000.0;
      break;
    }
  }
  out.x = obj->obj_pos[0];
  out.y = obj->obj_pos[1];
  out.z = obj->obj_pos[2];
  out.ground = obj->obj_ground_elevation;
  out.air_worthy = ac->air_worthy_state;
  out.flight_ended = scene->player_flight_ended;
  free(gc);
  core->gctl = nullptr;
  return out;
}

class ScriptedPilot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_NE(datatest::Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(datatest::MakeDisplayCurrent(datatest::Display()));
  }
};

TEST_P(ScriptedPilot, FliesFromPadToPadAndLandsWithoutACrash) {
  const Outcome o = FlyOnce(GetParam());
  printf("%d ms frames: landed %d after %.1f s at (%.1f, %.1f, %.2f), highest %.1f m\n", GetParam(),
         o.landed ? 1 : 0, o.seconds, o.x, o.y, o.z, o.max_height);
  EXPECT_EQ(o.air_worthy, KOVAirworthyStateFlyable);
  EXPECT_EQ(o.flight_ended, 0);
  EXPECT_TRUE(o.landed);
  EXPECT_GT(o.max_height, kStartPadZ + 0.8f * kCruiseHeight);
  EXPECT_LE(std::fabs(o.x), kPadSize / 2);
  EXPECT_LE(std::fabs(o.y - kEndPadY), kPadSize / 2);
  EXPECT_EQ(o.ground, kEndPadZ);  // on the pad, not the ground below
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ScriptedPilot, ::testing::Values(16, 50),
                         [](const ::testing::TestParamInfo<int> &p) {
                           return std::to_string(p.param) + "ms";
                         });

}  // namespace
