// Missions stepped by hand: the once-a-second check with a driven clock
// (time limits, time compression, the end of the mission), the notifications
// of crashes, people taken aboard and landings with the pilot's statistics
// and the mission log, and the progress read-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/lookup.h"
#include "core/message.h"
#include "sim/mission.h"
#include "tests/sim/ops_world.h"
#include "tests/support/temp_dir.h"
#include "world/aircraft.h"

namespace {

using opstest::OpsWorld;

// Run rounds its span up to whole passes, so 250 ms would make three. Ten passes fill one check
// interval of a second.
constexpr std::int64_t kPassMs = 100;

// One objective of a hand-made mission.
struct Goal {
  // One of the KOVMissionObjectiveType values, or -1 in the crash test for a type that no rule
  // applies to.
  int type;
  // Seconds until the objective expires; 0 means no limit.
  float time_left;
  // Start copies this into both humans_need_rescue and humans_total. The code under test then
  // lowers the first as people are taken aboard or landed.
  int humans;
  // Name of the object to land on, or null for an objective without a destination.
  const char *arrive_at;
};

// Gives each test a world with the player's four-seat aircraft, a current pilot "Ann" and a
// mission log in a fresh directory, but no mission. A test calls Start before it uses M, Goal0 or
// Run, since these follow core->mission without a check.
class Mission : public ::testing::Test {
 protected:
  // The log path and the clock are globals, so they are set again for each test. The pilot list
  // comes from calloc because TearDown gives it back with free, and index 0 in
  // last_selected_player makes Ann the current pilot.
  void SetUp() override {
    snprintf(mission_log_file, sizeof(mission_log_file), "%s", (dir_ / "mission.log").c_str());
    lapsed_millitime = 0;
    w_.core->player_stats = static_cast<KOVPlayerStat **>(calloc(1, sizeof(KOVPlayerStat *)));
    w_.core->player_stats[0] = KOVPlayerStatNew("Ann", 0);
    w_.core->total_player_stats = 1;
    w_.core->options.last_selected_player = 0;
    player_ = w_.Aircraft(4, true, "player");
  }
  // Runs before w_ and dir_ are destroyed. The pilot list is emptied here so the world finds no
  // stale pointer to it, and the log path is cleared because its directory is about to go. Time
  // compression is a global as well and would otherwise carry over into the next test. Appending a
  // null banner line empties the banner.
  void TearDown() override {
    KOVBannerMessageAppend(w_.scene, nullptr);
    KOVPlayerStatDelete(w_.core->player_stats[0]);
    free(w_.core->player_stats);
    w_.core->player_stats = nullptr;
    w_.core->total_player_stats = 0;
    mission_log_file[0] = '\0';
    time_compression = 1.0f;
  }

  // A mission in progress with these objectives, its first check due a
  // second from now.
  KOVMission *Start(const std::vector<Goal> &goals) {
    // The mission replaces whatever core->mission held without deleting it, so a test that starts
    // several in a loop deletes the old one first.
    KOVMission *m = KOVMissionNew();
    m->check_interval = KOVMissionCheckInterval;
    // Counted from the present clock, not from zero, because cur_millitime is not reset between
    // tests or between the cases of a table.
    m->next_check = static_cast<std::uint64_t>(cur_millitime) + KOVMissionCheckInterval;
    // calloc may return null for a size of zero, so an empty list still gets one slot.
    // total_objectives stays 0 then, and the slot is not counted as an objective.
    m->objectives = static_cast<KOVMissionObjective *>(
        calloc(goals.empty() ? 1 : goals.size(), sizeof(KOVMissionObjective)));
    for (const Goal &g : goals) {
      KOVMissionObjective &o = m->objectives[m->total_objectives++];
      o.type = g.type;
      o.time_left = g.time_left;
      o.humans_need_rescue = o.humans_total = g.humans;
      // The strings are heap copies, so the mission does not point into the caller's table.
      o.arrive_at = g.arrive_at != nullptr ? strdup(g.arrive_at) : nullptr;
      o.message_success = strdup("well done");
      o.message_fail = strdup("too late");
    }
    w_.core->mission = m;
    return m;
  }
  KOVMission *M() { return w_.core->mission; }
  KOVMissionObjective &Goal0() { return M()->objectives[0]; }

  // Passes of kPassMs until ms have gone by; the results of every check.
  std::vector<int> Run(std::int64_t ms) {
    std::vector<int> results;
    // Run(3000) makes 30 passes and returns the results of the checks at 1000, 2000 and 3000 ms.
    for (std::int64_t t = 0; t < ms; t += kPassMs) {
      lapsed_millitime = kPassMs;
      cur_millitime += kPassMs;
      // Read before the call, because a check that runs moves next_check on. Comparing afterwards
      // would use the new due time and miss the check.
      const std::uint64_t due = M()->next_check;
      const int r = KOVMissionManage(w_.core);
      // Results from passes between two checks are dropped. An empty vector therefore means that
      // no check fell due, which is how the five-second pause at a mission's end is seen.
      if (static_cast<std::uint64_t>(cur_millitime) >= due) results.push_back(r);
    }
    return results;
  }

  KOVPlayerStat *Pilot() { return w_.core->player_stats[0]; }
  std::vector<std::string> Banner() {
    std::vector<std::string> out;
    for (int i = 0; i < w_.scene->total_banner_lines; i++) out.push_back(w_.scene->banner_lines[i]);
    return out;
  }
  // The event texts of the mission log, in order.
  std::vector<std::string> LogTexts() {
    // A log file that does not exist yet reads as no lines, so tests can expect an empty list when
    // nothing was logged.
    std::ifstream in(mission_log_file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      // The cut is at the first colon, so a colon within the event text would be kept. A line
      // without one is returned whole and shows up in the comparison.
      const size_t colon = line.find(':');
      out.push_back(colon == std::string::npos ? line : line.substr(colon + 1));
    }
    return out;
  }
  std::vector<int> LogCodes() {
    std::ifstream in(mission_log_file);
    std::vector<int> out;
    // Each line begins with its event code, and atoi stops at the first character that is not a
    // digit.
    for (std::string line; std::getline(in, line);) out.push_back(atoi(line.c_str()));
    return out;
  }
  // Sets the head count directly, without a notification, so it neither scores, logs nor changes
  // the objective.
  void Board(int n, int people) { w_.A(n)->passengers = people; }

  // Declared before w_ so that it is destroyed after it: the directory outlasts the world.
  kovtest::TempDir dir_{"kov-mission"};
  OpsWorld w_;
  int player_ = -1;
};

// ---- The check -------------------------------------------------------------------------------

TEST_F(Mission, NoMissionIsReported) {
  // Nothing has called Start here. A core without a mission and a missing core give the same
  // answer.
  EXPECT_EQ(KOVMissionManage(w_.core), -1);
  EXPECT_EQ(KOVMissionManage(nullptr), -1);
}

TEST_F(Mission, ChecksRunOncePerSecondOfProgramTime) {
  Start({{KOVMissionObjectiveTypeArrive, 0.0f, 0, "Pad"}});
  EXPECT_EQ(Run(3000).size(), 3u);
  EXPECT_NEAR(M()->time_spent, 3.0f, 1e-3f);
}

// Each case starts a mission with one objective and two people missing, then runs it for whole
// seconds. Cases that fail do so on the last check of their run, since the check after a failure
// is put off by five seconds and time_spent would no longer match the run.
TEST_F(Mission, ObjectiveTimeLimits) {
  struct Case {
    const char *what;
    int type;
    float time_left;
    float compression;
    int aboard;             // passengers in the player's aircraft
    std::int64_t run;       // ms of program time
    int state;              // KOVMissionState afterwards
    float time_left_after;  // checked when the mission is still in progress
  };
  // Three checks take a 10 s limit to 9, 8 and 7; taking off the total time spent each time (1, 2,
  // 3) would leave 4. At compression 4 a check takes off 4 s, so 7.5 goes to 3.5 and then to -0.5,
  // which is expired. In the last case 1.5 reaches -0.5 at the second check and stays there for
  // the other eight, because a value no longer above zero counts as no limit.
  const Case cases[] = {
      {"no limit never expires", KOVMissionObjectiveTypeArrive, 0.0f, 1.0f, 0, 60000,
       KOVMissionStateInProgress, 0.0f},
      {"the limit runs down by the seconds between checks, not by the total",
       KOVMissionObjectiveTypeArrive, 10.0f, 1.0f, 0, 3000, KOVMissionStateInProgress, 7.0f},
      {"an arrive objective fails when its time is up", KOVMissionObjectiveTypeArrive, 2.5f, 1.0f,
       0, 3000, KOVMissionStateFailed, 0.0f},
      {"a pick-up-and-arrive objective fails when its time is up",
       KOVMissionObjectiveTypePickUpArrive, 1.5f, 1.0f, 0, 2000, KOVMissionStateFailed, 0.0f},
      {"time compression runs the limit down faster", KOVMissionObjectiveTypeArrive, 7.5f, 4.0f, 0,
       2000, KOVMissionStateFailed, 0.0f},
      {"time compression: not yet expired", KOVMissionObjectiveTypeArrive, 7.5f, 4.0f, 0, 1000,
       KOVMissionStateInProgress, 3.5f},
      {"a pick-up fails when people are still missing", KOVMissionObjectiveTypePickUp, 1.5f, 1.0f,
       1, 2000, KOVMissionStateFailed, 0.0f},
      {"a pick-up stands when everyone missing is aboard, without a limit after",
       KOVMissionObjectiveTypePickUp, 1.5f, 1.0f, 2, 10000, KOVMissionStateInProgress, -0.5f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The mission and banner of the case before must go, or the check for an empty banner would
    // see the old failure lines.
    KOVMissionDelete(w_.core->mission);
    KOVBannerMessageAppend(w_.scene, nullptr);
    Start({{c.type, c.time_left, 2, "Pad"}});
    time_compression = c.compression;
    Board(player_, c.aboard);
    Run(c.run);
    EXPECT_EQ(M()->state, c.state);
    // Time spent is compressed too: 2000 ms at compression 4 count as 8 s.
    EXPECT_NEAR(M()->time_spent, c.run / 1000.0f * c.compression, 1e-3f);
    if (c.state == KOVMissionStateFailed) {
      EXPECT_EQ(Goal0().state, KOVMissionObjectiveStateFailed);
      // Failing moves the index past the last objective, so none is current any more.
      EXPECT_EQ(M()->cur_objective, M()->total_objectives);
      EXPECT_EQ(w_.LastMessage(), "too late");
      EXPECT_EQ(Banner(), (std::vector<std::string>{"MISSION FAILED", "PRESS SPACE TO CONTINUE"}));
    } else {
      EXPECT_EQ(Goal0().state, KOVMissionObjectiveStateIncomplete);
      EXPECT_NEAR(Goal0().time_left, c.time_left_after, 1e-3f);
      EXPECT_TRUE(Banner().empty());
    }
    time_compression = 1.0f;
  }
}

// The check that finds the limit expired still returns 0 and moves the next check five seconds on.
// Counted from the failure, 4900 ms bring no check; the following 2000 ms reach those at 5000 and
// 6000 ms, and both return 2.
TEST_F(Mission, AFailedMissionIsReportedFiveSecondsLaterAndEveryCheckAfter) {
  Start({{KOVMissionObjectiveTypeArrive, 0.5f, 0, "Pad"}});
  EXPECT_EQ(Run(1000), (std::vector<int>{0}));  // expires here
  EXPECT_EQ(M()->state, KOVMissionStateFailed);
  EXPECT_TRUE(Run(4900).empty());
  EXPECT_EQ(Run(2000), (std::vector<int>{2, 2}));
}

// The one missing person completes the only objective, so the notification itself ends the mission
// and sets the next check to five seconds later. That check falls on the 50th pass: 49 in the
// first run, one in the second.
TEST_F(Mission, AnAccomplishedMissionEndsAtTheFirstCheckFiveSecondsLater) {
  Start({{KOVMissionObjectiveTypePickUp, 0.0f, 1, nullptr}});
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 1);
  EXPECT_EQ(M()->state, KOVMissionStateAccomplished);  // at the notification, not the check
  EXPECT_EQ(Banner(), (std::vector<std::string>{"MISSION ACCOMPLISHED"}));
  EXPECT_TRUE(Run(4900).empty());
  EXPECT_EQ(Run(100), (std::vector<int>{1}));
}

// With no objective to work on, a mission still in its starting state has no outcome to report, so
// each of the two checks returns -1 and writes one line to stderr.
TEST_F(Mission, AMissionWithoutObjectivesReportsItsStateAtEveryCheck) {
  Start({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(2000), (std::vector<int>{-1, -1}));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "KOVMissionManage(): Unsupported mission state 0, returning as error.\n";
  EXPECT_EQ(err, line + line);
}

// The one-second limit would run out within these three checks, but without a scene the objective
// is not looked at and each check returns 0. The scene is put back before the world is torn down.
TEST_F(Mission, ACheckWithoutASceneKeepsFlying) {
  Start({{KOVMissionObjectiveTypeArrive, 1.0f, 0, "Pad"}});
  KOVScene *scene = w_.core->scene;
  w_.core->scene = nullptr;
  EXPECT_EQ(Run(3000), (std::vector<int>{0, 0, 0}));
  w_.core->scene = scene;
  EXPECT_EQ(M()->state, KOVMissionStateInProgress);
}

// ---- Notifications ---------------------------------------------------------------------------

TEST_F(Mission, PeopleTakenAboardScoreAndLogWithTheRightNumberWord) {
  // Of the ten missing, 1 + 3 + 2 are taken aboard, which leaves 4. The score is 50 for each
  // person the player took aboard, 4 x 50 = 200. Counts of 0 and -1 leave no log line and change
  // neither number.
  Start({{KOVMissionObjectiveTypePickUp, 0.0f, 10, nullptr}});
  const int other = w_.Aircraft(4, false, "Rescue 2");
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 1);
  KOVMissionPassengersEnterNotify(w_.core, w_.Obj(player_), 3);
  KOVMissionHoistInNotify(w_.core, w_.Obj(other), 2);  // counts, but scores nothing
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 0);
  KOVMissionPassengersEnterNotify(w_.core, w_.Obj(player_), -1);
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{"Ann picked up 1 passenger", "Ann picked up 3 passengers",
                                      "Rescue 2 picked up 2 passengers"}));
  EXPECT_EQ(LogCodes(), (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(Pilot()->score, 200);
  EXPECT_EQ(Goal0().humans_need_rescue, 4);
  EXPECT_EQ(M()->state, KOVMissionStateInProgress);
}

// The count is not held at zero: 2 - 3 = -1, and anything at or below zero completes the
// objective. Success makes the next objective current and also moves the player's aircraft on to
// its next way point, from index 0 to 1.
TEST_F(Mission, HoistingInMoreThanAreMissingCompletesThePickUp) {
  Start({{KOVMissionObjectiveTypePickUp, 0.0f, 2, nullptr},
         {KOVMissionObjectiveTypeArrive, 0.0f, 0, "Base"}});
  KOVObjInterceptNew(w_.scene, &w_.A(player_)->intercepts, &w_.A(player_)->total_intercepts, 0, 1,
                     2, 3, 10, 1, nullptr);
  KOVObjInterceptNew(w_.scene, &w_.A(player_)->intercepts, &w_.A(player_)->total_intercepts, 0, 4,
                     5, 6, 10, 1, nullptr);
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 3);
  EXPECT_EQ(Goal0().humans_need_rescue, -1);
  EXPECT_EQ(Goal0().state, KOVMissionObjectiveStateSucceeded);
  EXPECT_EQ(M()->cur_objective, 1);
  EXPECT_EQ(M()->state, KOVMissionStateInProgress);
  EXPECT_EQ(w_.LastMessage(), "well done");
  EXPECT_EQ(w_.A(player_)->intercept_current, 1);
  // Never past the last way point.
  KOVMissionDoObjectiveSuccess(M(), w_.scene);
  EXPECT_EQ(w_.A(player_)->intercept_current, 1);
}

// For this type people count as rescued when they are landed, so the number missing stays at 2.
// The pilot still scores for the pick-up, 2 x 50 = 100.
TEST_F(Mission, APickUpAndArriveObjectiveIsNotCountedAtThePickUp) {
  Start({{KOVMissionObjectiveTypePickUpArrive, 0.0f, 2, "Base"}});
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 2);
  EXPECT_EQ(Goal0().humans_need_rescue, 2);
  EXPECT_EQ(Pilot()->score, 100);
}

// A crash is logged and counted while the mission is in progress, but it fails the mission just
// when the aircraft is the player's and the objective's type is one that a crash can fail.
TEST_F(Mission, Crashes) {
  struct Case {
    const char *what;
    bool player;
    bool mission_over;
    int objective_type;
    std::vector<std::string> log;
    int crashes;
    int state;
  };
  const Case cases[] = {
      {"the player's crash fails the mission",
       true,
       false,
       KOVMissionObjectiveTypeArrive,
       {"Ann crashed"},
       1,
       KOVMissionStateFailed},
      {"another aircraft's crash is logged under its own name and fails nothing",
       false,
       false,
       KOVMissionObjectiveTypePickUp,
       {"Rescue 2 crashed"},
       0,
       KOVMissionStateInProgress},
      {"an objective of another type is not failed by a crash",
       true,
       false,
       -1,
       {"Ann crashed"},
       1,
       KOVMissionStateInProgress},
      {"a crash after the end is neither logged nor counted",
       true,
       true,
       KOVMissionObjectiveTypeArrive,
       {},
       0,
       KOVMissionStateAccomplished},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KOVMissionDelete(w_.core->mission);
    KOVBannerMessageAppend(w_.scene, nullptr);
    // The log is appended to, so lines of earlier cases would otherwise be read again. The pilot's
    // count is reset for the same reason.
    std::remove(mission_log_file);
    Pilot()->crashes = 0;
    Start({{c.objective_type, 0.0f, 1, "Base"}});
    // Completing the only objective ends the mission before the crash is reported.
    if (c.mission_over) KOVMissionDoObjectiveSuccess(M(), w_.scene);
    const int n = c.player ? player_ : w_.Aircraft(4, false, "Rescue 2");
    KOVMissionDestroyNotify(w_.core, w_.Obj(n));
    EXPECT_EQ(LogTexts(), c.log);
    // Indexing an empty vector is undefined, so the code is looked at just where a line is
    // expected.
    if (!c.log.empty()) {
      EXPECT_EQ(LogCodes()[0], 12);
    }
    EXPECT_EQ(Pilot()->crashes, c.crashes);
    EXPECT_EQ(M()->state, c.state);
  }
}

// Every case has the destination "Base", and a pad under the case's own name is the one object
// touched. "BASE" matches because case is ignored. With 3 people missing and 2 landed, 1 is left
// and the objective stays open; another aircraft's 3 close it, though they add nothing to the
// pilot's rescues or score.
TEST_F(Mission, Landings) {
  struct Case {
    const char *what;
    int objective_type;
    bool player;
    const char *landed_on;  // name of the object touched
    int aboard;
    int need;  // people still to rescue before
    int state_after;
    int need_after;
    std::vector<std::string> log;
    int rescues;
  };
  const Case cases[] = {
      {"the player arrives and drops one person off",
       KOVMissionObjectiveTypeArrive,
       true,
       "BASE",
       1,
       0,
       KOVMissionObjectiveStateSucceeded,
       0,
       {"Ann dropped off 1 passenger"},
       1},
      {"landing elsewhere does nothing",
       KOVMissionObjectiveTypeArrive,
       true,
       "Hill",
       3,
       0,
       KOVMissionObjectiveStateIncomplete,
       0,
       {},
       0},
      {"another aircraft arriving drops off but does not complete an arrive objective",
       KOVMissionObjectiveTypeArrive,
       false,
       "Base",
       2,
       0,
       KOVMissionObjectiveStateIncomplete,
       0,
       {"Rescue 2 dropped off 2 passengers"},
       0},
      {"another aircraft's passengers count for a pick-up-and-arrive objective",
       KOVMissionObjectiveTypePickUpArrive,
       false,
       "Base",
       3,
       3,
       KOVMissionObjectiveStateSucceeded,
       0,
       {"Rescue 2 dropped off 3 passengers"},
       0},
      {"too few landed leave a pick-up-and-arrive objective open",
       KOVMissionObjectiveTypePickUpArrive,
       true,
       "Base",
       2,
       3,
       KOVMissionObjectiveStateIncomplete,
       1,
       {"Ann dropped off 2 passengers"},
       2},
      {"a pick-up objective ignores landings",
       KOVMissionObjectiveTypePickUp,
       true,
       "Base",
       2,
       3,
       KOVMissionObjectiveStateIncomplete,
       3,
       {},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KOVMissionDelete(w_.core->mission);
    KOVBannerMessageAppend(w_.scene, nullptr);
    std::remove(mission_log_file);
    Pilot()->rescues = Pilot()->score = 0;
    Start({{c.objective_type, 0.0f, c.need, "Base"}});
    const int pad = w_.New(KOVObjTypeHelipad);
    w_.Obj(pad)->obj_name = strdup(c.landed_on);
    const int n = c.player ? player_ : w_.Aircraft(4, false, "Rescue 2");
    Board(n, c.aboard);
    const int touched[] = {pad};
    KOVMissionLandNotify(w_.core, w_.Obj(n), touched, 1);
    EXPECT_EQ(Goal0().state, c.state_after);
    EXPECT_EQ(Goal0().humans_need_rescue, c.need_after);
    EXPECT_EQ(LogTexts(), c.log);
    EXPECT_EQ(Pilot()->rescues, c.rescues);
    // Rescues count people, not landings, and each is worth 50 points.
    EXPECT_EQ(Pilot()->score, 50 * c.rescues);
    // A drop-off is logged exactly in the cases where it empties the aircraft, so the expected log
    // also tells whether the passengers should be gone.
    const bool unloaded = !c.log.empty();
    EXPECT_EQ(w_.A(n)->passengers, unloaded ? 0 : c.aboard);
    w_.Delete(pad);
  }
}

// Another aircraft is used because the player's events are logged under the pilot's name. The
// assertion makes sure the world gave it no default name, which would bypass the fallback.
TEST_F(Mission, AnAircraftWithoutANameIsLoggedAsUnknown) {
  Start({{KOVMissionObjectiveTypePickUp, 0.0f, 5, nullptr}});
  const int n = w_.Aircraft(4, false, nullptr);
  ASSERT_EQ(w_.Obj(n)->obj_name, nullptr);
  KOVMissionHoistInNotify(w_.core, w_.Obj(n), 1);
  KOVMissionDestroyNotify(w_.core, w_.Obj(n));
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{"unknown picked up 1 passenger", "unknown crashed"}));
}

TEST_F(Mission, NotificationsWithoutPilotOrRecordsChangeNoStatistics) {
  Start({{KOVMissionObjectiveTypePickUp, 0.0f, 5, nullptr}});
  // With one pilot in the list, index 3 selects nobody. The log then falls back to the aircraft's
  // own name and no score is given.
  w_.core->options.last_selected_player = 3;  // outside the list: no current pilot
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 2);
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"player picked up 2 passengers"}));
  EXPECT_EQ(Pilot()->score, 0);
  KOVMissionHoistInNotify(w_.core, nullptr, 2);
  KOVMissionDestroyNotify(nullptr, w_.Obj(player_));
  KOVMissionLandNotify(w_.core, w_.Obj(player_), nullptr, 0);
  // Only the first hoist counted, 5 - 2 = 3; the calls with a missing object, core or contact list
  // changed nothing.
  EXPECT_EQ(Goal0().humans_need_rescue, 3);
  EXPECT_EQ(KOVMissionDoObjectiveFailed(nullptr, w_.scene), -1);
  EXPECT_EQ(KOVMissionDoObjectiveSuccess(M(), nullptr), -1);
}

// The expected text is compared whole, so the order of the calls matters. Two of three people are
// reported aboard and one stays missing, so the 0.5 s limit fails the objective at the first
// check. The crash reported after that is still traced, although the mission is over.
TEST_F(Mission, TheRuntimeDebugOptionTracesNotificationsAndExpiry) {
  w_.core->options.runtime_debug = 1;
  Start({{KOVMissionObjectiveTypePickUp, 0.5f, 3, nullptr}});
  const int pad = w_.New(KOVObjTypeHelipad);
  // Capturing starts after the setup, so output from building the world is not compared.
  testing::internal::CaptureStdout();
  KOVMissionHoistInNotify(w_.core, w_.Obj(player_), 1);
  KOVMissionPassengersEnterNotify(w_.core, w_.Obj(player_), 1);
  KOVMissionLandNotify(w_.core, w_.Obj(player_), &pad, 1);
  Run(1000);
  KOVMissionDestroyNotify(w_.core, w_.Obj(player_));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KOVMissionHoistInNotify(): Got hoist in notify for object \"player\" for 1 humans.\n"
            "KOVMissionPassengersEnterNotify(): Got enter notify for object \"player\" for 1 "
            "humans.\n"
            "KOVMissionLandNotify(): Got land notify for object \"player\".\n"
            "KOVMissionObjectiveManage(): Mission objective time expired to pick up.\n"
            "KOVMissionDestroyNotify(): Got destroy notify for object \"player\".\n");
  w_.core->options.runtime_debug = 0;
}

// Needs no mission or pilot, so it builds its own world in place of the fixture. The deleted
// object leaves an empty slot whose number is still within the list, unlike 99 and -1.
TEST(MissionGroundContact, MatchesLiveNamedObjectsIgnoringCase) {
  OpsWorld w;
  const int a = w.New(KOVObjTypeHelipad);
  w.Obj(a)->obj_name = strdup("Base Pad");
  const int unnamed = w.New(KOVObjTypeStatic);
  const int gone = w.New(KOVObjTypeStatic);
  w.Delete(gone);
  struct Case {
    const char *what;
    std::vector<int> nums;
    const char *name;
    int want;
  };
  const Case cases[] = {
      {"name with other case", {unnamed, a}, "base pad", 1},
      {"other name", {a}, "Hill", 0},
      {"unnamed and empty slots and numbers outside the list never match",
       {unnamed, gone, 99, -1},
       "Base Pad",
       0},
      {"no numbers", {}, "Base Pad", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        KOVMissionGroundContactMatchName(w.core->objects, w.core->total_objects, c.nums.data(),
                                         static_cast<int>(c.nums.size()), c.name),
        c.want);
  }
  // A null list gives no match even with a count of 3, so the count is not trusted on its own.
  EXPECT_EQ(KOVMissionGroundContactMatchName(w.core->objects, w.core->total_objects, nullptr, 3,
                                             "Base Pad"),
            0);
}

// ---- Progress read-out -----------------------------------------------------------------------

TEST_F(Mission, ProgressReadOut) {
  struct Case {
    const char *what;
    Goal goal;
    int need;
    // When set, the index goes to 1, past the only objective, and state picks the closing line. A
    // mission still in progress with no current objective is the "stand by" case.
    bool over;  // the objective is done and the mission in this state
    int state;
    std::vector<std::string> lines;
  };
  // The passenger line gives the number aboard and, in brackets, the most the aircraft takes.
  // Seconds are cut, not rounded: 65.5 s read as 1 minute 5 seconds. A limit of 0 prints no time
  // line, and the ending of that line depends on the objective's type.
  const Case cases[] = {
      {"arrive with a limit",
       {KOVMissionObjectiveTypeArrive, 65.5f, 0, "Base"},
       0,
       false,
       0,
       {"Passengers: 1(4)", "Mission in progress, enroute to Base",
        "Time left 1 minute 5 seconds"}},
      {"arrive without a name",
       {KOVMissionObjectiveTypeArrive, 0.0f, 0, nullptr},
       0,
       false,
       0,
       {"Passengers: 1(4)", "Mission in progress, enroute to (null)"}},
      {"pick up with people to find",
       {KOVMissionObjectiveTypePickUp, 30.0f, 2, nullptr},
       2,
       false,
       0,
       {"Passengers: 1(4)", "Rescue in progress, 2 more to find...",
        "Time left 30 seconds to pick up all!"}},
      {"pick up and arrive, all found",
       {KOVMissionObjectiveTypePickUpArrive, 30.0f, 0, "Base"},
       0,
       false,
       0,
       {"Passengers: 1(4)", "Rescue in progress, all found!",
        "Time left 30 seconds to get all to safety!"}},
      {"failed",
       {KOVMissionObjectiveTypeArrive, 0.0f, 0, "Base"},
       0,
       true,
       KOVMissionStateFailed,
       {"Passengers: 1(4)", "Mission failed!"}},
      {"accomplished",
       {KOVMissionObjectiveTypeArrive, 0.0f, 0, "Base"},
       0,
       true,
       KOVMissionStateAccomplished,
       {"Passengers: 1(4)", "Rescue mission complete!"}},
      {"on stand by",
       {KOVMissionObjectiveTypeArrive, 0.0f, 0, "Base"},
       0,
       true,
       KOVMissionStateInProgress,
       {"Passengers: 1(4)", "Mission on stand by, please wait..."}},
  };
  Board(player_, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KOVMissionDelete(w_.core->mission);
    KOVMessageClearAll(w_.scene);
    Start({c.goal});
    Goal0().humans_need_rescue = c.need;
    if (c.over) {
      M()->cur_objective = 1;
      M()->state = c.state;
    }
    KOVMissionPrintStats(w_.core, w_.scene, M(), w_.Obj(player_));
    std::vector<std::string> got;
    // Message 0 is the newest, so counting down from the number of expected lines gives them in
    // the order they were printed.
    for (int i = static_cast<int>(c.lines.size()) - 1; i >= 0; i--) got.push_back(w_.Message(i));
    EXPECT_EQ(got, c.lines);
  }
}

// A plain object has no people aboard and no room for any, hence 0(0). Without a mission that is
// the sole line, and the slot before it is still empty.
TEST_F(Mission, ProgressReadOutWithoutMissionOrPeople) {
  const int crate = w_.New(KOVObjTypeStatic);
  KOVMissionPrintStats(w_.core, w_.scene, nullptr, w_.Obj(crate));
  EXPECT_EQ(w_.LastMessage(), "Passengers: 0(0)");
  EXPECT_EQ(w_.Message(1), "");
}

// Of the 200 characters, 79 are kept; the words before the name do not count towards that limit.
TEST_F(Mission, ProgressReadOutCutsALongDestinationName) {
  const std::string name(200, 'x');
  Start({{KOVMissionObjectiveTypeArrive, 0.0f, 0, name.c_str()}});
  KOVMissionPrintStats(w_.core, w_.scene, M(), w_.Obj(player_));
  EXPECT_EQ(w_.LastMessage(), "Mission in progress, enroute to " + std::string(79, 'x'));
}

}  // namespace
