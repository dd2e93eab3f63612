// Every bundled mission, begun through the program's own flight start on a
// core made by the program's start-up (with one pilot, Ann), loads without a
// word on standard error and can be completed by a scripted pilot: the pilot
// places the player's aircraft directly (hovering over a person, or sinking
// slowly onto a pad), works the hoist through the controller's values and
// shuts the engine down for people who run aboard; the simulation's own
// passes do the rest: the hoist contact test and hoist-in, the runners, the
// touch-down callback's landing notice and the once-a-second mission check,
// which reports the mission accomplished. The flight end then counts it for
// the pilot, and the mission log holds the take-off, one pick-up line per
// person, drop-off lines for everyone rescued and the result.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/lookup.h"
#include "core/options.h"
#include "draw/groundquery.h"
#include "gctl/gctl.h"
#include "sfm/sfm.h"
#include "sim/mission.h"
#include "sim/missionload.h"
#include "sim/missionlog.h"
#include "sim/objops.h"
#include "sim/flight.h"
#include "sim/sim.h"
#include "tests/data/data_world.h"
#include "tests/support/program_start.h"
#include "tests/support/temp_dir.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"

namespace {

constexpr std::int64_t kPassMs = 20;
constexpr float kHoverAbove = 9.0f;     // m above a person while hoisting
constexpr float kLandFrom = 3.0f;       // m above the pad where the descent starts
constexpr float kSinkRate = 0.8f;       // m/s, a gentle touch-down
constexpr float kRunnerStandOff = 100;  // m: people run to a helicopter landed this close
constexpr int kMaxPassesPerStep = 200 * 1000 / kPassMs;  // 200 s for one step

struct Step {
  bool ok = false;
  std::string what;
};

class ScriptedFlight {
 public:
  explicit ScriptedFlight(const std::string &mission_rel) : rel_(mission_rel) {}
  ~ScriptedFlight() {
    if (core_ != nullptr) KOVShutdown(core_);
  }

  // Starts the program with one pilot and a 640 x 480 window.
  bool Start() {
    core_ = kovtest::StartProgramWithOnePilot(home_);
    if (core_ == nullptr) return false;
    core_->options.flight_physics = KOVFlightPhysicsEasy;
    core_->options.event_sounds = 0;
    return true;
  }

  // Begins the mission through the program's flight start; *err gets what
  // it wrote on standard error.
  bool Begin(std::string *err) {
    testing::internal::CaptureStderr();
    const int rc = KOVSimBeginMission(core_, datatest::DataPath(rel_).c_str());
    *err = testing::internal::GetCapturedStderr();
    if (rc != 0 || core_->mission == nullptr) return false;
    scene_ = core_->scene;
    obj_ = scene_->player_obj;
    ac_ = obj_ != nullptr && obj_->obj_type == KOVObjTypeAircraft
              ? static_cast<KOVObjAircraft *>(obj_->obj_data)
              : nullptr;
    if (ac_ == nullptr || ac_->fdm == nullptr) return false;
    lapsed_millitime = kPassMs;
    time_compensation = kPassMs / 1000.0f;
    Engine(KOVEngineStateOn);
    ac_->throttle = 1.0f;
    return true;
  }

  // Ends the flight as the per-pass manager does after the mission check
  // reported the end.
  void End() { KOVSimEnd(core_); }

  const KOVPlayerStat *Pilot() const {
    return core_->total_player_stats > 0 ? core_->player_stats[0] : nullptr;
  }

  KOVMission *Mission() { return core_->mission; }

  // Whether the ground queries see the pad the aircraft stands on at the
  // start.
  bool GroundQueriesSeeThePad() {
    int hits = 0;
    int *list = KOVGetGCCHitList(core_, scene_, &core_->objects, &core_->total_objects,
                                 scene_->player_obj_num, &hits);
    bool pad = false;
    for (int i = 0; i < hits && list != nullptr; i++) {
      KOVObject *o = Obj(list[i]);
      if (o != nullptr && o->obj_type == KOVObjTypeHelipad) pad = true;
    }
    free(list);
    return pad;
  }

  // Works through the objectives in order until the mission is no longer in
  // progress; a step that cannot be done ends the flight.
  Step FlyAllObjectives() {
    KOVMission *m = Mission();
    while (m->state == KOVMissionStateInProgress && m->cur_objective < m->total_objectives) {
      const KOVMissionObjective &o = m->objectives[m->cur_objective];
      const int before = m->cur_objective;
      Step s;
      if (o.type == KOVMissionObjectiveTypeArrive) {
        s = LandAt(o.arrive_at);
      } else if (o.type == KOVMissionObjectiveTypePickUp) {
        s = RescueNext();
      } else if (o.type == KOVMissionObjectiveTypePickUpArrive) {
        s = ac_->passengers >= o.humans_need_rescue ? LandAt(o.arrive_at) : RescueNext();
      } else {
        s.what = "objective of unknown type";
      }
      if (!s.ok) return s;
      if (m->cur_objective == before && o.type == KOVMissionObjectiveTypeArrive)
        return {false, std::string("landed at ") + o.arrive_at + " but the objective stayed open"};
    }
    return {m->state == KOVMissionStateAccomplished, "mission state " + std::to_string(m->state)};
  }

  // Passes until the mission check reports the end; its result.
  int WaitForEnd() {
    for (int i = 0; i < 10 * 1000 / kPassMs; i++) {
      const int rc = PassAndCheck();
      if (rc != 0) return rc;
    }
    return 0;
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    std::ifstream in(mission_log_file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // The scene's message and banner lines.
  std::string Messages() const {
    std::string b;
    for (int i = 0; i < scene_->total_message_lines; i++)
      if (scene_->message_lines[i] != nullptr) b += std::string(scene_->message_lines[i]) + " / ";
    for (int i = 0; i < scene_->total_banner_lines; i++)
      if (scene_->banner_lines[i] != nullptr) b += std::string(scene_->banner_lines[i]) + " / ";
    return b;
  }

  int picked_up = 0;  // people who came aboard

 private:
  void Engine(int state) {
    KOVSimOpEngine(scene_, core_->objects, core_->total_objects, obj_, state, nullptr, 0, 0);
  }

  KOVObject *Obj(int n) { return KOVObjGetPtr(core_->objects, core_->total_objects, n); }

  int PassAndCheck() {
    cur_millitime += kPassMs;
    lapsed_millitime = kPassMs;
    time_compensation = kPassMs / 1000.0f;
    KOVSimUpdateScene(core_, scene_);
    KOVSimUpdateSceneObjects(core_, scene_);
    return KOVMissionManage(core_);
  }

  // Holds the aircraft level and still at a point in the air. ground is the
  // height below it, for the first pass after a jump (the ground search
  // keeps it from then on).
  void HoldAt(float x, float y, float z, float ground) {
    obj_->obj_ground_elevation = ground;
    ac_->fdm->ground_elevation = ground;
    const float pos[3] = {x, y, z};
    const float dir[3] = {obj_->obj_dir[0], 0.0f, 0.0f};
    KOVSimWarpObject(scene_, obj_, pos, dir);
    SFMModel *fdm = ac_->fdm;
    fdm->vel_i = fdm->vel_j = fdm->vel_k = 0.0;
    fdm->speed = 0.0;
    fdm->landed = 0;
    ac_->landed = 0;
    for (float &v : ac_->velocity) v = 0.0f;
  }

  // The first person still to be rescued: not aboard, not on the hoist.
  int NextPerson() {
    for (int n = 0; n < core_->total_objects; n++) {
      KOVObject *o = Obj(n);
      if (o == nullptr || o->obj_type != KOVObjTypeHuman || o->obj_data == nullptr) continue;
      const auto *h = static_cast<const KOVObjHuman *>(o->obj_data);
      if ((h->flags & KOVHumanFlagNeedRescue) != 0 && held_.count(n) == 0) return n;
    }
    return -1;
  }

  Step RescueNext() {
    const int n = NextPerson();
    if (n < 0) return {false, "nobody left to rescue"};
    const auto *h = static_cast<const KOVObjHuman *>(Obj(n)->obj_data);
    return (h->flags & KOVHumanFlagRunTowards) != 0 ? LetRunAboard(n) : Hoist(n);
  }

  // Hovers over the person, lowers the rope until the person is on it, then
  // winches in until the person is aboard.
  Step Hoist(int n) {
    int total = 0;
    KOVObjHoist *hoist = KOVObjGetHoistPtr(obj_, 0, &total);
    if (hoist == nullptr) return {false, "the aircraft has no hoist"};
    KOVObject *person = Obj(n);
    const float px = person->obj_pos[0], py = person->obj_pos[1], pz = person->obj_pos[2];
    GCtl *gc = core_->gctl;
    const int aboard = ac_->passengers;
    bool on_rope = false;
    for (int i = 0; i < kMaxPassesPerStep; i++) {
      if (i == 0) HoldAt(px, py, pz + kHoverAbove, pz);
      HoldAt(px - hoist->offset[0], py - hoist->offset[1], pz + kHoverAbove,
             obj_->obj_ground_elevation);
      if (!on_rope && hoist->total_occupants > 0) on_rope = true;
      gc->hoist_down_coeff = on_rope ? 0.0f : 1.0f;
      gc->hoist_up_coeff = on_rope ? 1.0f : 0.0f;
      PassAndCheck();
      if (ac_->passengers > aboard) {
        gc->hoist_up_coeff = 0.0f;
        picked_up += ac_->passengers - aboard;
        held_.insert(n);
        return {true, ""};
      }
    }
    gc->hoist_down_coeff = gc->hoist_up_coeff = 0.0f;
    return {false, "hoist rescue of object " + std::to_string(n) + " did not finish"};
  }

  // Lands on the pad nearest the person and waits with the engine at idle
  // until the person has run aboard.
  Step LetRunAboard(int n) {
    KOVObject *person = Obj(n);
    int pad = -1;
    float best = kRunnerStandOff;
    for (int k = 0; k < core_->total_objects; k++) {
      KOVObject *o = Obj(k);
      if (o == nullptr || o->obj_type != KOVObjTypeHelipad) continue;
      const float d =
          std::hypot(o->obj_pos[0] - person->obj_pos[0], o->obj_pos[1] - person->obj_pos[1]);
      if (d < best) {
        best = d;
        pad = k;
      }
    }
    if (pad < 0) return {false, "no landing site near the runner"};
    Step s = LandOn(Obj(pad));
    if (!s.ok) return s;
    // People only run to a helicopter whose engine has wound down.
    const int aboard = ac_->passengers;
    Engine(KOVEngineStateOff);
    for (int i = 0; i < kMaxPassesPerStep; i++) {
      PassAndCheck();
      if (ac_->passengers > aboard) {
        picked_up += ac_->passengers - aboard;
        held_.insert(n);
        Engine(KOVEngineStateOn);
        return {true, ""};
      }
    }
    return {false, "the runner did not come aboard"};
  }

  Step LandAt(const char *name) {
    if (name == nullptr) return {false, "arrive objective without a place"};
    for (int k = 0; k < core_->total_objects; k++) {
      KOVObject *o = Obj(k);
      if (o != nullptr && o->obj_name != nullptr && strcasecmp(o->obj_name, name) == 0)
        return LandOn(o);
    }
    return {false, std::string("no object named ") + name};
  }

  // Sinks onto the pad from a few metres above it at a gentle rate, then
  // stays on the ground a moment for the landing notices.
  Step LandOn(KOVObject *pad) {
    const float x = pad->obj_pos[0], y = pad->obj_pos[1];
    float z = pad->obj_pos[2] + ac_->belly_height + ac_->gear_height + kLandFrom;
    HoldAt(x, y, z, pad->obj_pos[2]);
    for (int i = 0; i < kMaxPassesPerStep; i++) {
      const float pos[3] = {x, y, obj_->obj_pos[2]};
      const float dir[3] = {obj_->obj_dir[0], 0.0f, 0.0f};
      KOVSimWarpObject(scene_, obj_, pos, dir);
      ac_->fdm->vel_i = ac_->fdm->vel_j = 0.0;
      ac_->fdm->vel_k = -kSinkRate;
      PassAndCheck();
      if (ac_->air_worthy_state != KOVAirworthyStateFlyable)
        return {false, std::string("crashed landing at ") +
                           (pad->obj_name != nullptr ? pad->obj_name : "a pad") + ": " +
                           Messages()};
      if (ac_->landed) {
        for (int k = 0; k < 10; k++) PassAndCheck();
        return {true, ""};
      }
    }
    return {false, "never touched down"};
  }

  datatest::SavedGlobals saved_;
  kovtest::TempDir home_{"kov-missions"};
  std::string rel_;
  KOVCore *core_ = nullptr;
  KOVScene *scene_ = nullptr;
  KOVObject *obj_ = nullptr;
  KOVObjAircraft *ac_ = nullptr;
  std::set<int> held_;  // people taken aboard (their objects are gone)
};

int EventCode(const std::string &line) {
  int code = -1;
  return sscanf(line.c_str(), "%d", &code) == 1 ? code : -1;
}

// The number in "... picked up 2 passengers" or "... dropped off 1 passenger".
int PeopleIn(const std::string &line, const char *verb) {
  const size_t at = line.find(verb);
  if (at == std::string::npos) return -1;
  return atoi(line.c_str() + at + strlen(verb));
}

class MissionComplete : public ::testing::TestWithParam<std::string> {};

TEST_P(MissionComplete, AScriptedPilotAccomplishesIt) {
  ScriptedFlight f(GetParam());
  ASSERT_TRUE(f.Start());
  std::string err;
  ASSERT_TRUE(f.Begin(&err)) << err;
  EXPECT_EQ(err, "");
  KOVMission *m = f.Mission();
  ASSERT_GE(m->total_objectives, 1);
  ASSERT_NE(m->title, nullptr);
  EXPECT_NE(m->description, nullptr);
  ASSERT_NE(m->begin_at, nullptr);
  const std::string title = m->title, begin_at = m->begin_at;
  const bool ends_with_pick_up =
      m->objectives[m->total_objectives - 1].type == KOVMissionObjectiveTypePickUp;
  // Landings are judged by what the ground queries see below the aircraft.
  ASSERT_TRUE(f.GroundQueriesSeeThePad()) << "nothing seen below the aircraft on its pad";

  const Step s = f.FlyAllObjectives();
  ASSERT_TRUE(s.ok) << s.what << " (objective " << m->cur_objective << " of " << m->total_objectives
                    << ")";
  EXPECT_EQ(f.WaitForEnd(), 1);
  EXPECT_EQ(m->state, KOVMissionStateAccomplished);
  for (int i = 0; i < m->total_objectives; i++)
    EXPECT_EQ(m->objectives[i].state, KOVMissionObjectiveStateSucceeded) << "objective " << i;
  EXPECT_NE(f.Messages().find("MISSION ACCOMPLISHED"), std::string::npos) << f.Messages();
  f.End();
  ASSERT_NE(f.Pilot(), nullptr);
  EXPECT_EQ(f.Pilot()->missions_succeeded, 1);
  EXPECT_EQ(f.Pilot()->missions_failed, 0);
  EXPECT_EQ(f.Pilot()->crashes, 0);

  const std::vector<std::string> lines = f.LogLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "BeginHeader");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Title " + title), lines.end());
  std::vector<std::string> events;
  int picked = 0, dropped = 0;
  for (const std::string &l : lines) {
    const int code = EventCode(l);
    if (code < 0) continue;
    events.push_back(l.substr(l.find(':') + 1));
    if (code == KOVMissionLogEventTypePickUp) picked += PeopleIn(l, "Ann picked up ");
    if (code == KOVMissionLogEventTypeDropOff) dropped += PeopleIn(l, "Ann dropped off ");
  }
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), "Ann took off at " + begin_at);
  EXPECT_EQ(events.back(), "*** MISSION ACCOMPLISHED ***");
  EXPECT_EQ(picked, f.picked_up);
  // Everyone taken aboard is dropped off at an arrival, unless the last
  // objective was the pick-up itself.
  if (!ends_with_pick_up) {
    EXPECT_EQ(dropped, f.picked_up);
  }
  EXPECT_EQ(f.Pilot()->rescues, dropped);
}

std::vector<std::string> Missions() {
  return datatest::DataFiles("missions", ".mis");
}

INSTANTIATE_TEST_SUITE_P(Bundled, MissionComplete, ::testing::ValuesIn(Missions()),
                         [](const ::testing::TestParamInfo<std::string> &p) {
                           std::string n = p.param.substr(p.param.find('/') + 1);
                           n = n.substr(0, n.find('.'));
                           return n;
                         });

}  // namespace
