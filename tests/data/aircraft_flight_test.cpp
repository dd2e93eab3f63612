// The bundled aircraft in the air: each aircraft file, read by the object
// loader, flies as the player's aircraft through the game's own pass (the
// push of its values, the controller application, the force steps and the
// callbacks that judge overspeed and touch-down), at 16 ms and at 50 ms
// frames, from a hover at the mass it starts with. Per type:
//  - a steady bank or pitch gives about g tan(angle) of acceleration, as a
//    helicopter whose lift carries its weight gets;
//  - an arrow key held for a second from a hover, at hover collective and at
//    collective key 9, leaves the aircraft whole and flying for 10 s;
//  - held 10 degrees nose-down at hover collective it settles at a cruise
//    speed plausible for the type, below the overspeed warning;
// and a tilt-rotor converts to airplane mode, climbs and cruises below its
// overspeed. The two frame times agree; the table is printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/core.h"
#include "core/options.h"
#include "menu/menu.h"
#include "menu/menucb.h"
#include "menu/menuvalue.h"
#include "data_util.h"
#include "data_world.h"
#include "gctl/gctl.h"
#include "gw/gw.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "sim/warp.h"
#include "tests/support/program_start.h"
#include "tests/support/temp_dir.h"
#include "util/mathconst.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfile.h"

namespace {

using datatest::Display;
using datatest::MakeDisplayCurrent;
using datatest::World;

constexpr double kDeg = kPi / 180.0;
constexpr double kMph = 0.44704;     // metres per second
constexpr float kKeyHeight = 61.0f;  // 200 ft over flat ground at 0
constexpr float kHighUp = 600.0f;    // room for the long runs
// Bank and pitch: the sideways or forward acceleration over the first
// second of a steady angle must lie within this fraction of g tan(angle).
constexpr double kAngles[] = {15.0, 30.0, 45.0};
constexpr double kAccelTolerance = 0.30;
constexpr double kAccelSeconds = 1.0;
// Arrow keys: held this long from a hover, then the aircraft is watched.
constexpr double kKeyHeldSeconds = 1.0;
constexpr double kKeyWatchSeconds = 10.0;
constexpr float kCollectiveKey9 = 0.9f;
constexpr double kLeastLean = 10.0;  // degrees the key must lean the aircraft by
constexpr double kLevel = 1.0;       // degrees from level at the end
// Cruise: held nose-down at hover collective; the speed must have settled
// (changed by less than the fraction) over the last stretch.
constexpr double kCruisePitch = 10.0 * kDeg;
constexpr double kCruiseSeconds = 150.0;
constexpr double kSettleSeconds = 10.0;
constexpr double kSettleFraction = 0.01;
// The two frame times must agree within this fraction.
constexpr double kFrameTimeAgreement = 0.10;
constexpr std::int64_t kFrameTimes[] = {16, 50};

// An aircraft file and the band of cruise speeds (m/s) plausible for the
// type with its rotors lifting.
struct TypeCase {
  const char *file;
  const char *type;
  double cruise_min, cruise_max;
};

const TypeCase kTypes[] = {
    {"aircrafts/as350.3d", "AS350", 120 * kMph, 155 * kMph},
    {"aircrafts/b47.3d", "B47", 60 * kMph, 85 * kMph},
    {"aircrafts/hh60.3d", "HH-60", 130 * kMph, 170 * kMph},
    {"aircrafts/hh65.3d", "HH-65", 120 * kMph, 160 * kMph},
    {"aircrafts/ka27.3d", "Ka-27", 115 * kMph, 150 * kMph},
    {"aircrafts/s64.3d", "S-64", 90 * kMph, 120 * kMph},
    {"aircrafts/uh1d.3d", "UH-1D", 95 * kMph, 125 * kMph},
    // A tilt-rotor flies slowly with its rotors up and converts for speed.
    {"aircrafts/v22.3d", "V-22", 55 * kMph, 90 * kMph},
};

// The tilt-rotor in airplane mode: its cruise band, m/s.
constexpr double kPlaneCruiseMin = 250 * kMph, kPlaneCruiseMax = 310 * kMph;

double Signed(double a) {
  return a > kPi ? a - kTwoPi : a;
}

// One flight of one aircraft as the player's, in a world of its own over
// flat ground at 0, with the game's touch-down and overspeed callbacks and
// a keyboard controller.
class Flight {
 public:
  Flight(const char *file, std::int64_t ms) : ms_(ms) {
    KOVOptionsSetDefaults(&w_.core->options);
    w_.core->options.flight_physics = KOVFlightPhysicsEasy;
    w_.core->options.event_sounds = 0;
    KOVScene *scene = w_.scene;
    scene->player_obj_num = -1;
    scene->camera_target = -1;
    scene->realm = SFMInit();
    scene->realm->touch_down_cb = KOVSimTouchDownCB;
    scene->realm->touch_down_cb_data = w_.core;
    scene->realm->overspeed_cb = KOVSimOverspeedCB;
    scene->realm->overspeed_cb_data = w_.core;
    GCtlValues values{};
    values.controllers = GCtlTypeKeyboard;
    w_.core->gctl = GCtlNew(&values);

    const int n = KOVObjNew(scene, &w_.core->objects, &w_.core->total_objects, KOVObjTypeAircraft);
    testing::internal::CaptureStderr();
    KOVObjLoadFromFile(w_.core, n, file);
    testing::internal::GetCapturedStderr();
    obj_ = KOVObjGetPtr(w_.core->objects, w_.core->total_objects, n);
    ac_ = obj_ != nullptr && obj_->obj_type == KOVObjTypeAircraft
              ? static_cast<KOVObjAircraft *>(obj_->obj_data)
              : nullptr;
    if (ac_ == nullptr || ac_->fdm == nullptr) return;
    scene->player_obj_num = n;
    scene->player_obj = obj_;
    cur_millitime = 36000000;
    time_compression = 1.0f;
  }
  ~Flight() {
    GCtlDelete(w_.core->gctl);
    w_.core->gctl = nullptr;
  }
  Flight(const Flight &) = delete;
  Flight &operator=(const Flight &) = delete;

  bool Loaded() const { return ac_ != nullptr && ac_->fdm != nullptr; }
  KOVObjAircraft *Aircraft() { return ac_; }
  SFMModel *Model() { return ac_->fdm; }
  GCtl *Controller() { return w_.core->gctl; }
  float Height() const { return obj_->obj_pos[2]; }
  double Pitch() const { return Signed(ac_->fdm->pitch); }
  double Bank() const { return Signed(ac_->fdm->bank); }

  // Puts the aircraft at height z, level and still, in the air, with the
  // engine running at full throttle and the collective at c.
  void Hover(float z, float c) {
    const float pos[3] = {0.0f, 0.0f, z};
    const float level[3] = {0.0f, 0.0f, 0.0f};
    KOVSimWarpObject(w_.scene, obj_, pos, level);
    KOVSimOpEngine(w_.scene, w_.core->objects, w_.core->total_objects, obj_, KOVEngineStateOn,
                   nullptr, 0, 0);
    ac_->engine_state = KOVEngineStateOn;  // running at once, not starting
    ac_->throttle = 1.0f;
    ac_->landed = 0;
    SFMModel *m = ac_->fdm;
    m->landed = 0;
    m->vel_i = m->vel_j = m->vel_k = m->speed = 0.0;
    Controller()->throttle = c;
  }

  // The flight model's throttle that carries the weight at height z, level.
  double HoverThrottle(float z) const {
    double f = 1.0;
    if (ac_->service_ceiling > 0.0f) f = 1.0 - z / ac_->service_ceiling;
    return w_.scene->realm->gravity * (ac_->dry_mass + ac_->fuel) / (ac_->engine_power * f);
  }

  // The collective that gives the hover throttle at full engine throttle.
  float HoverCollective(float z) const {
    const double r = ac_->collective_range;
    return static_cast<float>((HoverThrottle(z) * (1.0 + r) - 1.0) / r);
  }

  // An arrow key pressed or released as the window layer hands it on.
  void Key(int key, bool pressed) {
    GCtlHandleKey(Display(), Controller(), key, pressed ? 1 : 0, 0, 0, 0,
                  static_cast<long>(cur_millitime), static_cast<long>(ms_));
  }

  // Runs passes for the given seconds as the program's pass does: the
  // controller's update, then pilot (which may set the controller's values
  // or the attitude) and the object loop. Stops early when the aircraft
  // is no longer flyable; false then.
  bool Fly(double seconds, const std::function<void()> &pilot = nullptr) {
    const int passes = static_cast<int>(seconds * 1000.0 / static_cast<double>(ms_) + 0.5);
    for (int i = 0; i < passes; i++) {
      lapsed_millitime = ms_;
      cur_millitime += ms_;
      time_compensation = static_cast<float>(ms_) / 1000.0f;
      GCtlUpdate(Controller(), 0, 1, 1, static_cast<long>(cur_millitime), static_cast<long>(ms_),
                 time_compensation);
      if (pilot) pilot();
      KOVSimUpdateSceneObjects(w_.core, w_.scene);
      top_speed_ = std::max(top_speed_, ac_->fdm->speed);
      lowest_ = std::min(lowest_, obj_->obj_pos[2]);
      if (Broken()) return false;
    }
    return true;
  }

  // The gear key: a retractable gear goes up (a lowered one halves the
  // maximum speed, the drag reference).
  void RaiseGear() {
    KOVSimOpLandingGear(w_.scene, w_.core->objects, w_.core->total_objects, obj_, 0, nullptr, 0, 0);
  }

  // The tilt-rotor key: rotors forward, airplane mode.
  void TiltRotors() {
    KOVSimPitchEngine(w_.scene, w_.core->objects, w_.core->total_objects, obj_, 1);
  }

  bool Broken() const {
    return ac_->air_worthy_state != KOVAirworthyStateFlyable || w_.scene->player_flight_ended != 0;
  }
  double TopSpeed() const { return top_speed_; }
  float Lowest() const { return lowest_; }

 private:
  datatest::SavedGlobals saved_;
  World w_;
  std::int64_t ms_;
  KOVObject *obj_ = nullptr;
  KOVObjAircraft *ac_ = nullptr;
  double top_speed_ = 0.0;
  float lowest_ = 1e9f;
};

// The acceleration over the first second of a steady bank (sideways) or
// pitch (forward), from a hover at hover collective, over g tan(angle).
double AccelRatio(const char *file, std::int64_t ms, double angle, bool bank) {
  Flight f(file, ms);
  if (!f.Loaded()) return 0.0;
  f.Hover(kHighUp, f.HoverCollective(kHighUp));
  SFMModel *m = f.Model();
  f.Fly(kAccelSeconds, [&] {
    m->bank = bank ? angle : 0.0;
    m->pitch = bank ? 0.0 : angle;
  });
  const double v = bank ? m->vel_i : m->vel_j;
  return v / kAccelSeconds / (9.8 * std::tan(angle));
}

struct KeyRun {
  bool whole = false;    // flyable, and the flight not ended, all along
  double top_speed = 0;  // m/s
  double end_speed = 0;  // m/s
  double lowest = 0;     // lowest height, m
  double top_tilt = 0;   // the largest of |pitch| and |bank| on the way, degrees
  double end_tilt = 0;   // the larger of |pitch| and |bank| at the end, degrees
};

double Tilt(const Flight &f) {
  return std::max(std::fabs(f.Pitch()), std::fabs(f.Bank())) / kDeg;
}

KeyRun HoldKey(const char *file, std::int64_t ms, int key, bool at_key9) {
  KeyRun r;
  Flight f(file, ms);
  if (!f.Loaded()) return r;
  f.Hover(kKeyHeight, at_key9 ? kCollectiveKey9 : f.HoverCollective(kKeyHeight));
  const auto watch = [&] { r.top_tilt = std::max(r.top_tilt, Tilt(f)); };
  f.Key(key, true);
  bool ok = f.Fly(kKeyHeldSeconds, watch);
  f.Key(key, false);
  ok = ok && f.Fly(kKeyWatchSeconds, watch);
  r.whole = ok && !f.Broken();
  r.top_speed = f.TopSpeed();
  r.end_speed = f.Model()->speed;
  r.lowest = f.Lowest();
  r.end_tilt = Tilt(f);
  return r;
}

struct Cruise {
  double speed = 0;    // at the end, m/s
  double settle = 0;   // change over the last stretch, m/s
  double top = 0;      // highest speed on the way, m/s
  bool whole = false;  // flyable all along
};

// Held 10 degrees nose-down, wings level, at hover collective, gear up.
Cruise HoldNoseDown(const char *file, std::int64_t ms) {
  Cruise c;
  Flight f(file, ms);
  if (!f.Loaded()) return c;
  f.Hover(kHighUp, f.HoverCollective(kHighUp));
  f.RaiseGear();
  SFMModel *m = f.Model();
  const auto hold = [&] {
    m->pitch = kCruisePitch;
    m->bank = 0.0;
  };
  bool ok = f.Fly(kCruiseSeconds - kSettleSeconds, hold);
  const double before = m->speed;
  ok = ok && f.Fly(kSettleSeconds, hold);
  c.speed = m->speed;
  c.settle = std::fabs(m->speed - before);
  c.top = f.TopSpeed();
  c.whole = ok;
  return c;
}

class AircraftFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(MakeDisplayCurrent(Display()));
  }
};

// A steady bank gives about g tan(bank) sideways, a steady pitch the same
// forward, at both frame times.
TEST_F(AircraftFlight, SteadyBankOrPitchGivesAboutGTimesTanOfTheAngle) {
  std::string table = "type     hover throttle   sideways / g tan at 15 30 45   forward at 15 30 45\n";
  for (const TypeCase &c : kTypes) {
    SCOPED_TRACE(c.type);
    double ratio[2][2][3];  // frame time, sideways or forward, angle
    for (int t = 0; t < 2; t++)
      for (int axis = 0; axis < 2; axis++)
        for (int a = 0; a < 3; a++) {
          SCOPED_TRACE(std::string(axis == 0 ? "bank " : "pitch ") + std::to_string(kAngles[a]) +
                       " degrees at " + std::to_string(kFrameTimes[t]) + " ms");
          const double r = AccelRatio(c.file, kFrameTimes[t], kAngles[a] * kDeg, axis == 0);
          ratio[t][axis][a] = r;
          EXPECT_NEAR(r, 1.0, kAccelTolerance);
          if (t == 1) {
            EXPECT_NEAR(r, ratio[0][axis][a], kFrameTimeAgreement * ratio[0][axis][a]);
          }
        }
    Flight f(c.file, 16);
    ASSERT_TRUE(f.Loaded());
    char row[200];
    snprintf(row, sizeof(row), "%-8s %8.3f %18.2f %4.2f %4.2f %14.2f %4.2f %4.2f\n", c.type,
             f.HoverThrottle(kKeyHeight), ratio[0][0][0], ratio[0][0][1], ratio[0][0][2],
             ratio[0][1][0], ratio[0][1][1], ratio[0][1][2]);
    table += row;
  }
  printf("%s", table.c_str());
}

struct KeyCase {
  const char *name;
  int key;
};

const KeyCase kKeys[] = {
    {"Left", GWKeyLeft}, {"Right", GWKeyRight}, {"Up", GWKeyUp}, {"Down", GWKeyDown}};

// An arrow key held for a second from a hover, then let go: the aircraft
// leans, drifts and comes back level, whole and still in the air, at hover
// collective and at collective key 9.
TEST_F(AircraftFlight, ArrowKeyHeldASecondFromAHoverLeavesTheAircraftWhole) {
  std::string table =
      "type     key    collective  top speed@16ms  @50ms  end speed  lowest  top tilt  end tilt\n";
  for (const TypeCase &c : kTypes) {
    for (const KeyCase &k : kKeys) {
      for (const bool key9 : {false, true}) {
        SCOPED_TRACE(std::string(c.type) + ", " + k.name + (key9 ? " at key 9" : " at hover"));
        KeyRun run[2];
        for (int t = 0; t < 2; t++) {
          SCOPED_TRACE(std::to_string(kFrameTimes[t]) + " ms frames");
          run[t] = HoldKey(c.file, kFrameTimes[t], k.key, key9);
          EXPECT_TRUE(run[t].whole) << "overspeed or crash; top speed " << run[t].top_speed;
          EXPECT_GT(run[t].lowest, 0.0);
          EXPECT_GT(run[t].top_tilt, kLeastLean) << "the key did not lean the aircraft";
          EXPECT_LT(run[t].end_tilt, kLevel) << "not back level";
        }
        // Plus half a metre per second: a key held for whole passes only.
        EXPECT_NEAR(run[1].top_speed, run[0].top_speed,
                    kFrameTimeAgreement * run[0].top_speed + 0.5);
        char row[200];
        snprintf(row, sizeof(row), "%-8s %-6s %-10s %9.1f mph %6.1f mph %6.1f mph %6.1f m %5.1f deg %5.1f deg\n",
                 c.type, k.name, key9 ? "key 9" : "hover", run[0].top_speed / kMph,
                 run[1].top_speed / kMph, run[0].end_speed / kMph, run[0].lowest, run[0].top_tilt,
                 run[0].end_tilt);
        table += row;
      }
    }
  }
  printf("%s", table.c_str());
}

// Held 10 degrees nose-down at hover collective, every type settles at a
// cruise speed in its band, below the overspeed warning, the same at both
// frame times.
TEST_F(AircraftFlight, TenDegreesNoseDownSettlesAtTheTypesCruise) {
  std::string table = "type     cruise@16ms  cruise@50ms  warning\n";
  for (const TypeCase &c : kTypes) {
    SCOPED_TRACE(c.type);
    Flight f(c.file, 16);
    ASSERT_TRUE(f.Loaded());
    const double warning = f.Aircraft()->overspeed_expected;
    Cruise run[2];
    for (int t = 0; t < 2; t++) {
      SCOPED_TRACE(std::to_string(kFrameTimes[t]) + " ms frames");
      run[t] = HoldNoseDown(c.file, kFrameTimes[t]);
      EXPECT_TRUE(run[t].whole);
      EXPECT_GE(run[t].speed, c.cruise_min);
      EXPECT_LE(run[t].speed, c.cruise_max);
      EXPECT_LT(run[t].top, warning) << "cruise would sound the overspeed warning";
      EXPECT_LE(run[t].settle, kSettleFraction * run[t].speed) << "the speed has not settled";
    }
    EXPECT_NEAR(run[1].speed, run[0].speed, kFrameTimeAgreement * run[0].speed);
    char row[160];
    snprintf(row, sizeof(row), "%-8s %7.1f mph  %7.1f mph  %5.1f mph\n", c.type,
             run[0].speed / kMph, run[1].speed / kMph, warning / kMph);
    table += row;
  }
  printf("%s", table.c_str());
}

struct PlaneRun {
  bool converted = false;
  bool whole = false;
  double climb = 0;      // height gained while climbing, m
  double cruise = 0;     // speed at the end, m/s
  double settle = 0;     // change over the last stretch, m/s
  double top_speed = 0;  // m/s
  double warning = 0;    // overspeed warning, m/s
};

// The airplane pilot's stick: pitch towards the wanted pitch (radians, nose
// down positive), wings level.
void HoldPitchWithTheStick(Flight *f, double want) {
  GCtl *gc = f->Controller();
  gc->pitch = static_cast<float>(std::clamp(15.0 * (want - f->Pitch()), -1.0, 1.0));
  gc->bank = static_cast<float>(std::clamp(-3.0 * f->Bank(), -1.0, 1.0));
}

constexpr double kGatherSeconds = 40.0;  // nose-down with the rotors up
constexpr double kLevelSeconds = 60.0;   // level on full throttle after converting
constexpr double kClimbSeconds = 30.0;
constexpr double kClimbPitch = -5.0 * kDeg;
constexpr double kPlaneCruiseSeconds = 150.0;

// The tilt-rotor raises its gear and gathers speed nose-down with its rotors up, tilts them
// forward, then on full throttle flies level, climbs at 5 degrees nose-up
// for 30 s and flies level again, its pilot holding the pitch with the stick.
PlaneRun TiltRotorFlight(std::int64_t ms) {
  PlaneRun r;
  Flight f("aircrafts/v22.3d", ms);
  if (!f.Loaded()) return r;
  KOVObjAircraft *ac = f.Aircraft();
  r.warning = ac->overspeed_expected;
  f.Hover(kHighUp, f.HoverCollective(kHighUp));
  f.RaiseGear();
  SFMModel *m = f.Model();
  bool ok = f.Fly(kGatherSeconds, [&] {
    m->pitch = kCruisePitch;
    m->bank = 0.0;
  });
  f.TiltRotors();
  r.converted = ac->flight_model_type == KOVFlightModelTypeAirplane;
  f.Controller()->throttle = 1.0f;
  ok = ok && f.Fly(kLevelSeconds, [&] { HoldPitchWithTheStick(&f, 0.0); });
  const float before_climb = f.Height();
  ok = ok && f.Fly(kClimbSeconds, [&] { HoldPitchWithTheStick(&f, kClimbPitch); });
  r.climb = f.Height() - before_climb;
  ok = ok && f.Fly(kPlaneCruiseSeconds - kSettleSeconds, [&] { HoldPitchWithTheStick(&f, 0.0); });
  const double before = m->speed;
  ok = ok && f.Fly(kSettleSeconds, [&] { HoldPitchWithTheStick(&f, 0.0); });
  r.cruise = m->speed;
  r.settle = std::fabs(m->speed - before);
  r.top_speed = f.TopSpeed();
  r.whole = ok;
  return r;
}

// The tilt-rotor converts to airplane mode, climbs, and cruises in its
// band below the overspeed warning on full throttle.
TEST_F(AircraftFlight, TiltRotorConvertsClimbsAndCruisesBelowItsOverspeed) {
  PlaneRun run[2];
  for (int t = 0; t < 2; t++) {
    SCOPED_TRACE(std::to_string(kFrameTimes[t]) + " ms frames");
    run[t] = TiltRotorFlight(kFrameTimes[t]);
    EXPECT_TRUE(run[t].converted);
    EXPECT_TRUE(run[t].whole);
    EXPECT_GT(run[t].climb, 100.0);
    EXPECT_GE(run[t].cruise, kPlaneCruiseMin);
    EXPECT_LE(run[t].cruise, kPlaneCruiseMax);
    EXPECT_LT(run[t].top_speed, run[t].warning) << "the overspeed warning sounds";
    EXPECT_LE(run[t].settle, kSettleFraction * run[t].cruise) << "the speed has not settled";
    printf("V-22 airplane mode at %d ms: climbed %.0f m in %.0f s, cruise %.1f mph, top %.1f mph, "
           "warning %.1f mph\n",
           static_cast<int>(kFrameTimes[t]), run[t].climb, kClimbSeconds, run[t].cruise / kMph,
           run[t].top_speed / kMph, run[t].warning / kMph);
  }
  EXPECT_NEAR(run[1].cruise, run[0].cruise, kFrameTimeAgreement * run[0].cruise);
}

// A new user's free flight, through the program's own start-up, menus, key
// handler and passes: the AS350 at the Santa Monica Airport helipad, engine
// on (E), collective key 0 up to 200 ft over the ground, key 8, then the
// Right arrow held for a second.
class PlayerFreeFlight : public ::testing::Test {
 protected:
  static constexpr std::int64_t kPassMs = 20;
  static constexpr float kClimbTo = 61.0f;  // 200 ft over the pad

  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
    core_ = kovtest::StartProgramWithOnePilot(home_);
    ASSERT_NE(core_, nullptr);
    core_->options.event_sounds = 0;
  }
  void TearDown() override {
    if (core_ != nullptr) KOVShutdown(core_);
  }

  // Picks the list row that begins with text, as a click on it does.
  void SelectItem(int id, const char *text) {
    for (int i = 0; i < core_->total_menus; i++) {
      int n = -1;
      auto *list = static_cast<KOVMenuList *>(KOVMenuGetObjectByID(core_->menus[i], id, &n));
      if (list == nullptr) continue;
      for (int k = 0; k < list->total_items; k++) {
        if (strncmp(list->items[k]->name, text, strlen(text)) != 0) continue;
        KOVMenuListSelect(core_->display, core_->menus[i], n, k, 1, 0);
        return;
      }
    }
    FAIL() << text << " is not in list " << id;
  }

  void Key(int key, bool pressed) {
    KOVKey(core_, static_cast<GWKeyCode>(key), pressed ? 1 : 0,
           static_cast<std::uint64_t>(cur_millitime));
  }

  // One pass as the program makes it, without drawing: the controller's
  // update, then the flight's.
  void Pass() {
    cur_millitime += kPassMs;
    lapsed_millitime = kPassMs;
    time_compensation = kPassMs / 1000.0f;
    GCtlUpdate(core_->gctl, 0, 0, 0, static_cast<long>(cur_millitime),
               static_cast<long>(kPassMs), time_compensation);
    KOVSimUpdateScene(core_, core_->scene);
    KOVSimUpdateSceneObjects(core_, core_->scene);
  }

  datatest::SavedGlobals saved_;
  kovtest::TempDir home_{"kov-player-flight"};
  KOVCore *core_ = nullptr;
};

TEST_F(PlayerFreeFlight, RightHeldASecondAt200FeetLeansDriftsAndLevelsOff) {
  SelectItem(70, "Los Angeles");
  SelectItem(71, "Santa Monica Airport helipad");
  SelectItem(72, "AS350");
  ASSERT_EQ(KOVMenuCBBeginFreeFlight(core_), 0);
  KOVScene *scene = core_->scene;
  ASSERT_NE(scene, nullptr);
  KOVObject *obj = scene->player_obj;
  ASSERT_NE(obj, nullptr);
  auto *ac = static_cast<KOVObjAircraft *>(obj->obj_data);
  ASSERT_NE(ac, nullptr);
  ASSERT_NE(ac->fdm, nullptr);
  const float pad = obj->obj_ground_elevation;

  Key('e', true);
  Key('e', false);
  Key('0', true);
  Key('0', false);
  for (int i = 0; i < 120 * 1000 / kPassMs && obj->obj_pos[2] - pad < kClimbTo; i++) Pass();
  ASSERT_GE(obj->obj_pos[2] - pad, kClimbTo) << "did not climb to 200 ft";
  Key('8', true);
  Key('8', false);

  double top_bank = 0.0, top_speed = 0.0;
  const auto watch = [&] {
    Pass();
    top_bank = std::max(top_bank, Signed(ac->fdm->bank) / kDeg);
    top_speed = std::max(top_speed, ac->fdm->speed);
  };
  Key(GWKeyRight, true);
  for (int i = 0; i < 1000 / kPassMs; i++) watch();
  Key(GWKeyRight, false);
  for (int i = 0; i < 10 * 1000 / kPassMs; i++) watch();
  const double end_bank = std::fabs(Signed(ac->fdm->bank)) / kDeg;
  printf("Right held 1 s at %.0f ft over the pad: bank up to %.1f deg, top speed %.1f mph, "
         "%.1f mph after 10 s, bank then %.2f deg\n",
         kClimbTo * 3.28, top_bank, top_speed / kMph, ac->fdm->speed / kMph, end_bank);

  EXPECT_GT(top_bank, kLeastLean) << "the aircraft did not lean right";
  EXPECT_GT(ac->fdm->vel_i, 0.0) << "it does not drift right";
  EXPECT_LT(end_bank, kLevel) << "it did not level off";
  EXPECT_LT(top_speed, ac->overspeed_expected);
  EXPECT_EQ(ac->air_worthy_state, KOVAirworthyStateFlyable);
  EXPECT_EQ(scene->player_flight_ended, 0);
}

// Whoever hits an aircraft hears it announced as an aircraft.
TEST_F(AircraftFlight, EveryAircraftCrashesAsAnAircraft) {
  for (const std::string &file : datatest::DataFiles("aircrafts", ".3d")) {
    SCOPED_TRACE(file);
    World w;
    if (w.scene->realm == nullptr) w.scene->realm = SFMInit();
    const int n = KOVObjNew(w.scene, &w.core->objects, &w.core->total_objects, KOVObjTypeAircraft);
    testing::internal::CaptureStderr();
    KOVObjLoadFromFile(w.core, n, file.c_str());
    testing::internal::GetCapturedStderr();
    KOVObject *obj = KOVObjGetPtr(w.core->objects, w.core->total_objects, n);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->obj_type, KOVObjTypeAircraft);
    ASSERT_NE(obj->obj_contact_bounds, nullptr);
    EXPECT_EQ(obj->obj_contact_bounds->crash_type, KOVCrashTypeAircraft);
    EXPECT_NE(obj->obj_contact_bounds->crash_flags & KOVCrashFlagCrashable, 0u);
  }
}

}  // namespace
