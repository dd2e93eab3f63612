// A mission in flight: the realm's touch-down callback tells the mission of a
// landing at the destination or of a crash, the pilot's numbers and the log
// follow, and the once-a-second check reports the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/lookup.h"
#include "core/message.h"
#include "sim/callbacks.h"
#include "sim/mission.h"
#include "sim_fixture.h"
#include "tests/sim/sim_fakes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kMessageSlots = 8;
constexpr double kHardImpact = 3.0;
constexpr double kGentleImpact = 0.3;

// A flight of the player's aircraft with two people aboard, a pad named
// "Base", a current pilot and a mission whose one objective is to land there.
struct MissionFlight : simtest::Flight {
  MissionFlight() {
    snprintf(mission_log_file, sizeof(mission_log_file), "%s", (dir / "mission.log").c_str());
    scene->message_lines = static_cast<char **>(calloc(kMessageSlots, sizeof(char *)));
    scene->total_message_lines = kMessageSlots;
    scene->realm->touch_down_cb = KOVSimTouchDownCB;
    scene->realm->touch_down_cb_data = core;
    core->player_stats = static_cast<KOVPlayerStat **>(calloc(1, sizeof(KOVPlayerStat *)));
    core->player_stats[0] = KOVPlayerStatNew("Ann", 0);
    core->total_player_stats = 1;
    core->options.last_selected_player = 0;

    pad = New(KOVObjTypeHelipad);
    Obj(pad)->obj_name = strdup("Base");
    player = NewAircraft(0, 0, 0, true);
    scene->player_obj_num = player;
    scene->player_obj = Obj(player);
    Aircraft(player)->passengers_max = 4;
    Aircraft(player)->passengers = 2;
    simfakes::ground_view.hits[player] = {pad};

    KOVMission *m = KOVMissionNew();
    m->check_interval = KOVMissionCheckInterval;
    m->next_check = static_cast<std::uint64_t>(cur_millitime) + KOVMissionCheckInterval;
    m->objectives = static_cast<KOVMissionObjective *>(calloc(1, sizeof(KOVMissionObjective)));
    m->objectives[0].type = KOVMissionObjectiveTypeArrive;
    m->objectives[0].arrive_at = strdup("Base");
    m->total_objectives = 1;
    core->mission = m;
  }
  ~MissionFlight() {
    KOVMissionDelete(core->mission);
    core->mission = nullptr;
    KOVPlayerStatDelete(core->player_stats[0]);
    free(core->player_stats);
    core->player_stats = nullptr;
    core->total_player_stats = 0;
    mission_log_file[0] = '\0';
  }

  void TouchDown(double impact) {
    KOVSimTouchDownCB(scene->realm, Aircraft(player)->fdm, core, impact, 0.0);
  }
  // The results of the checks within ms of program time, in passes of 100 ms.
  std::vector<int> Checks(std::int64_t ms) {
    std::vector<int> out;
    for (std::int64_t t = 0; t < ms; t += 100) {
      const std::uint64_t due = core->mission->next_check;
      Advance(100);
      const int r = KOVMissionManage(core);
      if (static_cast<std::uint64_t>(cur_millitime) >= due) out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> Log() {
    std::ifstream in(mission_log_file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(':') + 1));
    return out;
  }
  KOVPlayerStat *Pilot() { return core->player_stats[0]; }

  kovtest::TempDir dir{"kov-mission-flight"};
  simfakes::Scope fakes;
  int pad = -1, player = -1;
};

TEST(MissionFlight, LandingAtTheDestinationAccomplishesTheMission) {
  MissionFlight f;
  f.TouchDown(kGentleImpact);
  f.Aircraft(f.player)->landed = 1;
  f.TouchDown(0.0);  // standing on the pad: nothing more happens
  EXPECT_EQ(f.core->mission->state, KOVMissionStateAccomplished);
  EXPECT_EQ(f.Pilot()->rescues, 2);
  EXPECT_EQ(f.Pilot()->score, 100);
  EXPECT_EQ(f.Aircraft(f.player)->passengers, 0);
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"Ann dropped off 2 passengers"}));
  EXPECT_EQ(f.Checks(5000), (std::vector<int>{1}));
}

TEST(MissionFlight, ACrashFailsTheMissionOnce) {
  MissionFlight f;
  f.TouchDown(kHardImpact);
  f.TouchDown(0.0);  // the wreck on later passes
  EXPECT_EQ(f.core->mission->state, KOVMissionStateFailed);
  EXPECT_EQ(f.Pilot()->crashes, 1);
  EXPECT_EQ(f.Pilot()->rescues, 0);
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"Ann crashed"}));
  EXPECT_EQ(f.Checks(6000), (std::vector<int>{2, 2}));
}

}  // namespace
