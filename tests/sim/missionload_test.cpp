// Mission files: the mission record they give, the keyword order rules
// (weather before the scene file, time and player aircraft after it, the
// first begin position wins), objectives, way points and the mission's own
// objects; the description for the briefing and a named object's position in
// a scene file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "sim/mission.h"
#include "sim/missionload.h"
#include "tests/support/scene_test_util.h"
#include "util/mathconst.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/parm.h"

namespace scenetest {
namespace {

// Height the player's test helicopter stands above its place (belly and gear).
constexpr float kHeliStandHeight = 1.5f + 0.8f;

// A fatal failure in SetUp keeps the test body from running, so without an X display each test
// here fails at once with a plain reason instead of part way through a load.
class MissionLoad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Display(), nullptr) << "no X display"; }
};

// A loaded mission in a fresh world, with what the loader printed.
struct Loaded {
  // Declared first, so it is destroyed last: the destructor body below still uses w.core, and the
  // mission was loaded into this world's core.
  World w;
  KOVMission *mission = nullptr;
  std::string err;

  // Any local data directory has to be set before the load, since the loader completes the
  // mission's relative paths while it reads. The mission stays null when the load fails, so tests
  // assert it before they use it.
  explicit Loaded(const std::string &body, const std::string &local_dir = "") {
    if (!local_dir.empty()) UseFixtureDataDirs(local_dir);
    const std::string path = WriteTemp("case.mis", body);
    testing::internal::CaptureStderr();
    mission = KOVMissionLoadFromFile(w.core, path.c_str(), nullptr, nullptr);
    // Fetching the text also ends the capture, so this must come right after the load. What is
    // kept has gone through WithoutMissingTexture, which is why a test can compare the whole of
    // err.
    err = WithoutMissingTexture(testing::internal::GetCapturedStderr());
  }
  // The loader leaves a copy of the player's model path in the core, and it is released here. The
  // pointer is cleared as well, because the world is torn down after this body and must not find
  // freed memory in it.
  ~Loaded() {
    KOVMissionDelete(mission);
    free(w.core->aircraft_file);
    w.core->aircraft_file = nullptr;
  }
  // Null when the mission made no player aircraft, which several order rules check for.
  KOVObject *Player() const { return w.scene->player_obj; }
  KOVObjAircraft *PlayerData() const { return w.Data<KOVObjAircraft>(Player()); }
};

// The heading is in radians. The ASSERT leaves only this helper when the object is null, so the
// caller goes on with its next check.
void ExpectAt(const KOVObject *obj, float x, float y, float z, float heading) {
  ASSERT_NE(obj, nullptr);
  EXPECT_NEAR(obj->obj_pos[0], x, 1e-3f);
  EXPECT_NEAR(obj->obj_pos[1], y, 1e-3f);
  EXPECT_NEAR(obj->obj_pos[2], z, 1e-3f);
  EXPECT_NEAR(obj->obj_dir[0], heading, 1e-4f);
}

TEST_F(MissionLoad, AMissionFileGivesTheMissionRecord) {
  // Taken before the load because the mission's timers are compared exactly with it: a start of
  // 5000 must give a next check at 6000 and a spare timer at 15000. This holds only while
  // cur_millitime stands still during the load.
  const std::int64_t now = cur_millitime;
  Loaded l(
      "version 2 3 3\n"
      "name Valley rescue\n"
      "description First draft\n"
      "description Two hikers are lost.\n"
      "mission_scene_file scenery/valley.scn\n"
      "mission_begin_at Runway 09\n"
      "player_model_file objects/heli.3d\n"
      "mission_objective_new pick_up\n"
      "mission_objective_time_left 600\n"
      "mission_objective_humans_tally 5 3\n"
      "mission_objective_message_success All aboard\n"
      "mission_objective_message_fail Too slow\n"
      "mission_objective_new pick_up_arrive\n"
      "mission_objective_arrive_at Base pad\n"
      "mission_objective_humans_tally 2 4\n"
      "mission_objective_new rescue_the_cat\n");
  // Stops the test before the reference below is bound to a null mission, and shows what the
  // loader printed.
  ASSERT_NE(l.mission, nullptr) << l.err;
  const KOVMission &m = *l.mission;
  EXPECT_EQ(m.state, KOVMissionStateInProgress);
  EXPECT_STREQ(m.title, "Valley rescue");
  EXPECT_STREQ(m.description, "Two hikers are lost.");
  EXPECT_STREQ(m.begin_at, "Runway 09");
  // The record holds completed paths, not the relative ones written in the mission file.
  EXPECT_EQ(std::string(m.scene_file), Fixture("scenery/valley.scn"));
  EXPECT_EQ(std::string(m.player_model_file), Fixture("objects/heli.3d"));
  // The comparison is of text, since the core keeps this path beside the one in the mission
  // record.
  EXPECT_STREQ(l.w.core->aircraft_file, m.player_model_file);
  EXPECT_EQ(m.pilots_file, nullptr);
  EXPECT_EQ(m.cur_objective, 0);
  EXPECT_EQ(m.time_spent, 0.0f);
  EXPECT_EQ(m.check_interval, 1000u);
  EXPECT_EQ(m.next_check, static_cast<std::uint64_t>(now + 1000));
  EXPECT_EQ(m.spare_timer, static_cast<std::uint64_t>(now + 10000));
  EXPECT_EQ(m.spare_interval, 10000u);

  ASSERT_EQ(m.total_objectives, 3);
  const KOVMissionObjective &a = m.objectives[0];
  EXPECT_EQ(a.type, KOVMissionObjectiveTypePickUp);
  EXPECT_EQ(a.state, KOVMissionObjectiveStateIncomplete);
  EXPECT_FLOAT_EQ(a.time_left, 600.0f);
  EXPECT_EQ(a.humans_need_rescue, 3);  // lowered to the total
  EXPECT_EQ(a.humans_total, 3);
  EXPECT_STREQ(a.message_success, "All aboard");
  EXPECT_STREQ(a.message_fail, "Too slow");
  // Objective keywords apply to the latest mission_objective_new. "Base pad" was given after the
  // second one, so the first has no place to arrive at.
  EXPECT_EQ(a.arrive_at, nullptr);
  const KOVMissionObjective &b = m.objectives[1];
  EXPECT_EQ(b.type, KOVMissionObjectiveTypePickUpArrive);
  EXPECT_STREQ(b.arrive_at, "Base pad");
  // A tally of 2 out of 4 is kept as written; only a need above the total is changed, as in the
  // first objective.
  EXPECT_EQ(b.humans_need_rescue, 2);
  EXPECT_EQ(b.humans_total, 4);
  EXPECT_EQ(b.time_left, 0.0f);
  // An unknown objective name still takes a slot, with type -1, so the count is 3 and the indexes
  // keep the order of the file.
  EXPECT_EQ(m.objectives[2].type, -1);

  // The player stands at the named runway, facing its way; the scene is there.
  ASSERT_NE(l.Player(), nullptr);
  EXPECT_EQ(l.Player()->obj_type, KOVObjTypeAircraft);
  // The position and heading come from the "Runway 09" object, not from the mission file. The
  // height is the place's 0 plus 1.5 + 0.8 = 2.3 for the test helicopter.
  ExpectAt(l.Player(), 500.0f, 0.0f, kHeliStandHeight, kHalfPi);
  EXPECT_NE(l.w.Named("Hiker"), nullptr);
}

TEST_F(MissionLoad, KeywordOrderRules) {
  // One row is a whole small mission. Its check looks at the world after the load, so a refused
  // keyword is tested both by its message and by the state it must leave alone.
  struct Case {
    const char *what;
    const char *body;
    const char *err_has;  // a line the loader must print, or null for none
    std::function<void(const Loaded &)> check;
  };
  // Times are stored in seconds: 18:30 is 18 * 3600 + 30 * 60 = 66600. Where the keyword is
  // refused the scene keeps 43200, which is 12:00. The weather rows tell the presets apart by
  // cloud layers, one for Overcast and none where the line was refused.
  const Case cases[] = {
      {"weather before the scene file chooses the preset",
       "weather Overcast\nmission_scene_file scenery/empty.scn\n", nullptr,
       [](const Loaded &l) { EXPECT_EQ(l.w.scene->total_cloud_layers, 1); }},
      {"weather after the scene file is refused",
       "mission_scene_file scenery/empty.scn\nweather Overcast\n",
       ": \"weather\" may not be specified after \"mission_scene_file\".",
       [](const Loaded &l) { EXPECT_EQ(l.w.scene->total_cloud_layers, 0); }},
      {"time of day after the scene file sets the scene's time",
       "mission_scene_file scenery/empty.scn\ntime_of_day 18:30\n", nullptr,
       [](const Loaded &l) { EXPECT_FLOAT_EQ(l.w.scene->time_of_day, 66600.0f); }},
      {"time of day before the scene file is refused",
       "time_of_day 18:30\nmission_scene_file scenery/empty.scn\n",
       ": \"time_of_day\" may not be specified before \"mission_scene_file\".",
       [](const Loaded &l) { EXPECT_FLOAT_EQ(l.w.scene->time_of_day, 43200.0f); }},
      {"the player's aircraft before the scene file is refused",
       "player_model_file objects/heli.3d\nmission_scene_file scenery/empty.scn\n",
       ": \"player_model_file\" may not be specified before \"mission_scene_file\".",
       [](const Loaded &l) {
         // A refused aircraft line must leave no trace in three places: no object in the scene, no
         // path in the mission record and no path in the core.
         EXPECT_EQ(l.Player(), nullptr);
         EXPECT_EQ(l.mission->player_model_file, nullptr);
         EXPECT_EQ(l.w.core->aircraft_file, nullptr);
       }},
      {"a mission without a scene file loads with an empty scene",
       "name Nothing\nplayer_model_file objects/heli.3d\nmission_objective_new arrive\n",
       ": \"player_model_file\" may not be specified before \"mission_scene_file\".",
       [](const Loaded &l) {
         // The objective after the refused line is still counted, so a keyword out of order is
         // skipped and does not end the reading.
         EXPECT_EQ(l.w.core->total_objects, 0);
         EXPECT_EQ(l.mission->total_objectives, 1);
         EXPECT_EQ(l.mission->scene_file, nullptr);
       }},
      {"a second scene file is ignored",
       "mission_scene_file scenery/valley.scn\nmission_scene_file scenery/empty.scn\n",
       ": Warning: Redefination of \"mission_scene_file\" ignored.",
       [](const Loaded &l) {
         // The hiker is in the valley scene, so finding it shows that the world, and not just the
         // recorded path, still belongs to the first scene file.
         EXPECT_NE(l.w.Named("Hiker"), nullptr);
         EXPECT_EQ(std::string(l.mission->scene_file), Fixture("scenery/valley.scn"));
       }},
      {"begin at a name, then at a position: the name wins",
       "mission_scene_file scenery/valley.scn\nmission_begin_at Runway 09\n"
       "mission_begin_at_pos 10 20 0 30 0 0\nplayer_model_file objects/heli.3d\n",
       nullptr, [](const Loaded &l) { ExpectAt(l.Player(), 500, 0, kHeliStandHeight, kHalfPi); }},
      {"begin at a position, then at a name: the position wins, the name is kept",
       "mission_scene_file scenery/valley.scn\nmission_begin_at_pos 10 20 0 30 0 0\n"
       "mission_begin_at Runway 09\nplayer_model_file objects/heli.3d\n",
       nullptr,
       [](const Loaded &l) {
         // The file gives the heading as 30 degrees and the object holds radians, about 0.5236.
         // The later name changes the record but no longer moves the begin position.
         ExpectAt(l.Player(), 10, 20, kHeliStandHeight, 30 * kDegToRad);
         EXPECT_STREQ(l.mission->begin_at, "Runway 09");
       }},
      {"the player's aircraft before any begin position stands at the origin",
       "mission_scene_file scenery/valley.scn\nplayer_model_file objects/heli.3d\n"
       "mission_begin_at Runway 09\n",
       nullptr, [](const Loaded &l) { ExpectAt(l.Player(), 0, 0, kHeliStandHeight, 0); }},
      {"begin at an unknown name sets the begin position to the origin",
       "mission_scene_file scenery/valley.scn\nmission_begin_at Nowhere\n"
       "mission_begin_at_pos 10 20 0 30 0 0\nplayer_model_file objects/heli.3d\n",
       ": Warning: \"mission_begin_at\" object name \"Nowhere\" not found.",
       [](const Loaded &l) { ExpectAt(l.Player(), 0, 0, kHeliStandHeight, 0); }},
      {"an unknown arrive-at name is warned about and kept",
       "mission_scene_file scenery/empty.scn\nmission_objective_new arrive\n"
       "mission_objective_arrive_at Atlantis\n",
       ": Warning: \"mission_arrive_at\" object name \"Atlantis\" not found.",
       [](const Loaded &l) { EXPECT_STREQ(l.mission->objectives[0].arrive_at, "Atlantis"); }},
      {"objective keywords before the first objective are ignored",
       "mission_objective_time_left 30\nmission_objective_humans_tally 2 2\n"
       "mission_objective_message_fail Late\nmission_objective_new arrive\n",
       nullptr,
       [](const Loaded &l) {
         // The count is asserted so that index 0 is valid. Values given before the objective are
         // dropped, not held back for the next one: 30 seconds and a tally of 2 do not turn up
         // here.
         ASSERT_EQ(l.mission->total_objectives, 1);
         EXPECT_EQ(l.mission->objectives[0].time_left, 0.0f);
         EXPECT_EQ(l.mission->objectives[0].humans_need_rescue, 0);
         EXPECT_EQ(l.mission->objectives[0].message_fail, nullptr);
       }},
  };
  // A row that expects a message must print it exactly once. A row without one has its whole error
  // text compared, so a new warning in such a case also fails the test.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Built inside the loop, so each row starts with its own world and nothing set by an earlier
    // mission can decide the result.
    Loaded l(c.body);
    ASSERT_NE(l.mission, nullptr) << l.err;
    if (c.err_has != nullptr) {
      EXPECT_EQ(CountLines(l.err, c.err_has), 1) << l.err;
    } else {
      EXPECT_EQ(l.err, "");
    }
    c.check(l);
  }
}

TEST_F(MissionLoad, WayPointsOfThePlayersAircraft) {
  // The first number picks the source of the place: 3 takes the objective's arrive-at object, 2
  // the begin position, and 0 reads x, y, z, radius and urgency from the line. The order matters,
  // because each line uses the names known when it is read and the object that is current then.
  Loaded l(
      "mission_scene_file scenery/valley.scn\n"
      "mission_begin_at Runway 09\n"
      "player_model_file objects/heli.3d\n"
      "mission_add_intercept 3 50 2\n"  // no arrive-at name yet
      "mission_objective_new arrive\n"
      "mission_objective_arrive_at Hangar\n"
      "mission_add_intercept 3 60 0.25\n"
      "mission_add_intercept 2 70 0.5\n"
      "mission_add_intercept 0 1 2 3 4 0.75\n"
      "create_object 1\n"
      "mission_add_intercept 0 9 9 9 9 9\n");  // not an aircraft: no way point
  ASSERT_NE(l.mission, nullptr) << l.err;
  const KOVObjAircraft *ac = l.PlayerData();
  ASSERT_NE(ac, nullptr);
  // Five lines give four way points, since the last one follows create_object. The exact count
  // also guards the indexing in the loop below.
  ASSERT_EQ(ac->total_intercepts, 4);
  struct Want {
    float x, y, z, radius, urgency;
  };
  // In file order. The first way point is made although it has no name to go by, but all its
  // values are zero, so its 50 and 2 are not kept. The second has the hangar's place with 60 and
  // 0.25, the third the runway's with 70 and 0.5.
  const Want want[] = {
      {0, 0, 0, 0, 0}, {-200, 0, 0, 60, 0.25f}, {500, 0, 0, 70, 0.5f}, {1, 2, 3, 4, 0.75f}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    const KOVObjIntercept *ic = ac->intercepts[i];
    EXPECT_FLOAT_EQ(ic->x, want[i].x);
    EXPECT_FLOAT_EQ(ic->y, want[i].y);
    EXPECT_FLOAT_EQ(ic->z, want[i].z);
    EXPECT_FLOAT_EQ(ic->radius, want[i].radius);
    EXPECT_FLOAT_EQ(ic->urgency, want[i].urgency);
  }
}

TEST_F(MissionLoad, TheMissionsOwnObjects) {
  // Keywords such as object_name, translate and rotate act on the object created last, so each
  // group of lines belongs to the create line above it. The mission has no player aircraft, yet
  // one human refers to the player.
  Loaded l(
      "mission_scene_file scenery/valley.scn\n"
      "no_depth_test\n"  // no current object: ignored
      "create_human victim need_rescue\n"
      "object_name Second hiker\n"
      "translate 300 300 0\n"
      "human_reference player run_towards\n"
      "set_human_message_enter Over here!\n"
      "create_human victim\n"
      "object_name Runner\n"
      "human_reference Hangar run_away\n"
      "create_object 1\n"
      "object_name Crate\n"
      "no_depth_test\n"
      "polygon_offset reverse\n"
      "rotate 45 0 0\n"
      "create_runway 12000 1000 30 0 10 0 18 36 0 0 thresholds\n"
      "object_name Strip\n"
      "runway_approach_lighting_south end align\n");
  ASSERT_NE(l.mission, nullptr) << l.err;
  const KOVObject *hiker = l.w.Named("Second hiker");
  ASSERT_NE(hiker, nullptr);
  EXPECT_FLOAT_EQ(hiker->obj_pos[0], 300.0f);
  const auto *h = l.w.Data<KOVObjHuman>(hiker);
  // A reference to the player is stored as a special number instead of an object index, so it can
  // be set while there is no player object.
  EXPECT_EQ(h->target_obj, KOVObjNumPlayer);
  // Tested as a single bit, because the human's other flags share the same field.
  EXPECT_TRUE(h->flags & KOVHumanFlagRunTowards);
  EXPECT_STREQ(h->mesg_enter, "Over here!");

  // A reference to a named object is stored as its index in the core's object list. The lookup
  // gives that index through its last argument, and it is compared with what the loader stored for
  // the runner.
  int hangar = -1;
  KOVObjMatchPointerByName(l.w.scene, l.w.core->objects, l.w.core->total_objects, "Hangar",
                           &hangar);
  const auto *runner = l.w.Data<KOVObjHuman>(l.w.Named("Runner"));
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->target_obj, hangar);
  EXPECT_TRUE(runner->flags & KOVHumanFlagRunAway);

  const KOVObject *crate = l.w.Named("Crate");
  ASSERT_NE(crate, nullptr);
  // Compared as a whole, so the crate must have these two flags and no others.
  EXPECT_EQ(crate->obj_flags, KOVObjFlagNoDepthTest | KOVObjFlagPolygonOffsetReverse);
  // 45 degrees in the file become pi / 4, about 0.785 radians.
  EXPECT_NEAR(crate->obj_dir[0], kPi / 4, 1e-4f);

  const auto *strip = l.w.Data<KOVObjRunway>(l.w.Named("Strip"));
  ASSERT_NE(strip, nullptr);
  // The words after the keyword are combined into one set of bits. The south end must have both,
  // while the north end, which no line names, stays at 0.
  EXPECT_EQ(strip->south_approach_lighting,
            KOVRunwayApproachLightingEnd | KOVRunwayApproachLightingAlign);
  EXPECT_EQ(strip->north_approach_lighting, 0u);
}

// A mission may give its objects an object file, load textures of its own
// and scatter an object around where it was put.
TEST_F(MissionLoad, ObjectFilesTexturesAndRandomPlacesOfTheMission) {
  // "Placed" and "Scattered" get the same translate, and only the second is then scattered. This
  // makes the first a reference for the height the other would have had.
  Loaded l(
      "mission_scene_file scenery/valley.scn\n"
      "texture_load mission_checker textures/checker.tga 0.5\n"
      "create_object 1\n"
      "model_file objects/crate.3d\n"
      "object_name Loaded crate\n"
      "create_object 1\n"
      "object_name Placed\n"
      "translate 300 300 0\n"
      "create_object 1\n"
      "object_name Scattered\n"
      "translate 300 300 0\n"
      "translate_random 100 10\n");
  ASSERT_NE(l.mission, nullptr) << l.err;
  EXPECT_NE(KOVGetTextureRefByName(l.w.scene, "mission_checker"), nullptr);

  const KOVObject *crate = l.w.Named("Loaded crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->obj_range, 2000.0f) << "read from its object file";
  ASSERT_NE(crate->obj_contact_bounds, nullptr);
  EXPECT_EQ(crate->obj_contact_bounds->contact_shape, KOVContactShapeRectangular);

  // One draw sets the direction, the distance and the height: the height
  // rises with the distance, at 10 m over 100 m.
  const KOVObject *placed = l.w.Named("Placed");
  const KOVObject *scattered = l.w.Named("Scattered");
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(scattered, nullptr);
  // Horizontal distance from the point given by translate. It must stay within the 100 of
  // translate_random but may not be zero, or the object would not have moved.
  const float d = std::hypot(scattered->obj_pos[0] - 300.0f, scattered->obj_pos[1] - 300.0f);
  EXPECT_GT(d, 0.0f);
  EXPECT_LE(d, 100.0f);
  // A distance of 50 must raise the object by 5. Subtracting the height of "Placed" removes
  // whatever both objects have in common.
  EXPECT_NEAR(scattered->obj_pos[2] - placed->obj_pos[2], d / 10.0f, 1e-3f);
}

TEST_F(MissionLoad, VersionWarnings) {
  struct Case {
    const char *version;
    bool warns;
  };
  // The parts are compared from the left: 2.4.0 is newer than 2.3.3 although its last part is
  // smaller, and 2.2.9 and 1.9.9 are older although theirs is larger. An equal version gives no
  // warning.
  const Case cases[] = {
      {"2 3 4", true},  {"3 0 0", true},  {"2 4 0", true},
      {"2 3 3", false}, {"2 2 9", false}, {"1 9 9", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    Loaded l(std::string("version ") + c.version + "\nmission_scene_file scenery/empty.scn\n");
    // A newer version only warns; the mission must load all the same.
    ASSERT_NE(l.mission, nullptr);
    std::string v = c.version;
    // The file separates the parts with blanks and the message with dots, so "2 3 4" becomes
    // "2.3.4" before it is searched for.
    for (char &ch : v) ch = ch == ' ' ? '.' : ch;
    EXPECT_EQ(CountLines(l.err, ": Warning: File format version " + v +
                                    " is newer than program version 2.3.3."),
              c.warns ? 1 : 0)
        << l.err;
  }
}

// The warnings a mission file's text gives, from the mission reader and the
// scene it loads, reach standard error as printable text only: bytes of the
// file that are not printable are written as \xNN, so a file of random
// bytes or one made to send control sequences cannot reach the terminal.
TEST_F(MissionLoad, WarningsShowOnlyPrintableText) {
  std::string noise(8192, '\0');
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. The noise is
  // kept as a string with a length, which lets zero bytes reach the file too.
  std::mt19937 bytes(53);
  for (char &c : noise) c = static_cast<char>(bytes());
  // The text is a std::string because a row may hold any byte. In the first row the literal is
  // split after \x9b because the 6 that follows is a hex digit and would be read as part of the
  // escape.
  struct Case {
    const char *what;
    std::string text;
    std::string shown;  // a warning that must be there, escaped
  } const cases[] = {
      {"names of objects not in the scene",
       "mission_scene_file scenery/empty.scn\n"
       "mission_begin_at \x1b[31mNowhere\n"
       "mission_objective_new arrive\n"
       "mission_arrive_at \x9b" "6nAtlantis\n",
       "object name \"\\x1B[31mNowhere\" not found."},
      {"an unknown keyword", "\x1b]0;owned\x07 1\n",
       "Unsupported parameter `\\x1B]0;owned\\x07'."},
      {"a scene file that does not load",
       "mission_scene_file scenery/\x1b[2Jgone.scn\n",
       "/scenery/\\x1B[2Jgone.scn\"."},
      {"random bytes", noise, ""},
      {"random bytes after a scene", "mission_scene_file scenery/empty.scn\n" + noise, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l(c.text);
    // Each byte must be a newline or lie from 0x20 to 0x7e. An escape byte 0x1b passes only as the
    // four characters \x1B. The cast makes 0x9b read as 155 even where char is signed.
    for (size_t i = 0; i < l.err.size(); i++) {
      const auto ch = static_cast<unsigned char>(l.err[i]);
      ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f))
          << "byte " << int(ch) << " at " << i << " in:\n" << l.err;
    }
    EXPECT_NE(l.err.find(c.shown), std::string::npos) << l.err;
  }
}

TEST_F(MissionLoad, PathsAreCompletedPerUserFirst) {
  const std::string local = ScratchDir("kov-mission-local");
  // The directory must exist before the file can be moved into it under the same relative name as
  // the shared valley scene.
  mkdir((local + "/scenery").c_str(), 0700);
  const std::string mine = WriteTemp("mine.scn", "version 2 3 3\nname Mine\n");
  ASSERT_EQ(rename(mine.c_str(), (local + "/scenery/valley.scn").c_str()), 0);
  // The local directory is handed over so that it is in force before the path is completed.
  Loaded l("mission_scene_file scenery/valley.scn\n", local);
  ASSERT_NE(l.mission, nullptr) << l.err;
  EXPECT_EQ(std::string(l.mission->scene_file), local + "/scenery/valley.scn");
  // The title comes from the user's own file, so that file was really read and not only named in
  // the record.
  EXPECT_STREQ(l.w.scene->title, "Mine");
}

TEST_F(MissionLoad, APathThatCannotBeBuiltLeavesTheFieldEmpty) {
  const std::string huge(5000, 'a');
  // The scene line comes first because an aircraft before it would be refused for its order, and
  // the path would not be tried at all.
  Loaded l("mission_scene_file scenery/empty.scn\nplayer_model_file " + huge + "\n");
  ASSERT_NE(l.mission, nullptr) << l.err;
  EXPECT_EQ(CountLines(l.err, ": Warning: Unable to complete path \"" + huge + "\"."), 1);
  // A failed path leaves both copies null, but the keyword still takes effect and makes the player
  // aircraft.
  EXPECT_EQ(l.mission->player_model_file, nullptr);
  EXPECT_EQ(l.w.core->aircraft_file, nullptr);
  ASSERT_NE(l.Player(), nullptr);  // made bare
  EXPECT_EQ(l.Player()->obj_type, KOVObjTypeAircraft);
}

TEST_F(MissionLoad, FailedLoads) {
  EXPECT_EQ(KOVMissionLoadFromFile(nullptr, "x.mis", nullptr, nullptr), nullptr);
  {
    // A world of its own for the calls that fail before a scene is read, gone again before the
    // next one is built.
    World w;
    EXPECT_EQ(KOVMissionLoadFromFile(w.core, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(KOVMissionLoadFromFile(w.core, "", nullptr, nullptr), nullptr);
    EXPECT_EQ(KOVMissionLoadFromFile(w.core, "/nonexistent/x.mis", nullptr, nullptr), nullptr);
    // Set aside and put back afterwards, so that the world is whole again when it is destroyed.
    KOVScene *scene = w.core->scene;
    w.core->scene = nullptr;
    const std::string path = WriteTemp("noscene.mis", "name x\n");
    EXPECT_EQ(KOVMissionLoadFromFile(w.core, path.c_str(), nullptr, nullptr), nullptr);
    w.core->scene = scene;
  }
  // A scene that does not load ends the load and empties the scene.
  World w;
  // Objects are loaded first so that the failed load has something to clear; on an empty world the
  // last checks would prove nothing.
  ASSERT_EQ(w.Load("scenery/valley.scn"), 0);
  ASSERT_GT(w.LiveObjects(), 0);
  const std::string path =
      WriteTemp("bad.mis", "name Bad\nmission_scene_file scenery/missing.scn\nname Never\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVMissionLoadFromFile(w.core, path.c_str(), nullptr, nullptr), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // Only the matching line is counted, so other output of the failed scene load does not matter.
  // The message gives the mission's path and the completed path of the scene.
  EXPECT_EQ(CountLines(err, path + ": Error occured while loading scene \"" +
                                Fixture("scenery/missing.scn") + "\"."),
            1)
      << err;
  EXPECT_EQ(w.core->total_objects, 0);
  EXPECT_EQ(w.scene->player_obj, nullptr);
}

TEST_F(MissionLoad, TheSceneLoadReportsProgress) {
  World w;
  const std::string path = WriteTemp("progress.mis", "mission_scene_file scenery/valley.scn\n");
  int calls = 0;
  // A lambda without captures can be passed as a plain function pointer, so the counter has to
  // travel through the data argument.
  auto cb = [](void *data, long, long) {
    ++*static_cast<int *>(data);
    return 0;
  };
  testing::internal::CaptureStderr();
  KOVMission *m = KOVMissionLoadFromFile(w.core, path.c_str(), &calls, cb);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(m, nullptr);
  // A lower limit and not an exact count, so a small change to the valley scene does not break the
  // test.
  EXPECT_GT(calls, 10);
  KOVMissionDelete(m);
}

// ---- Description and scene positions ----------------------------------------------------------

TEST_F(MissionLoad, DescriptionIsTheLastOne) {
  // The scene named between the two descriptions is no real file, which shows that the description
  // is read from the mission's text alone. Reading must go on past it to find the second one.
  const std::string two =
      WriteTemp("two.mis", "name X\ndescription First\nmission_scene_file x\ndescription Second\n");
  const std::string none = WriteTemp("none.mis", "name X\n");
  char *d = KOVMissionLoadDescription(two.c_str());
  EXPECT_STREQ(d, "Second");
  // The returned string belongs to the caller and is released with free.
  free(d);
  EXPECT_EQ(KOVMissionLoadDescription(none.c_str()), nullptr);
  EXPECT_EQ(KOVMissionLoadDescription(nullptr), nullptr);
  EXPECT_EQ(KOVMissionLoadDescription(""), nullptr);
  EXPECT_EQ(KOVMissionLoadDescription("/nonexistent/x.mis"), nullptr);
}

TEST_F(MissionLoad, InterceptAtANamedObjectOfASceneFile) {
  // Two objects have the same name but for the case of a letter, and each has two translates, so
  // the four possible answers 1 2, 3 4, 5 6 and 7 8 tell which object and which line was used.
  const std::string twins = WriteTemp("twins.scn",
                                      "version 2 4 0\n"
                                      "create_object 1\nobject_name Tower\n"
                                      "translate 1 2 0\ntranslate 3 4 0\n"
                                      "create_object 1\nobject_name Other\ntranslate 9 9 0\n"
                                      "create_object 1\nobject_name tower\n"
                                      "translate 5 6 0\ntranslate 7 8 0\n");
  struct Case {
    const char *what;
    std::string scene;
    const char *name;
    int result;
    float x, y, radius;
    const char *err_has;
  };
  // Names match without regard to case, and a found object also gets a radius of 40. A name that
  // is not in the scene still returns 0, so the caller can tell it from a find only by the fields
  // left unchanged; -1 is for a file or name that cannot be used.
  const Case cases[] = {
      {"the hiker of the valley", Fixture("scenery/valley.scn"), "HIKER", 0, 100, 100, 40, nullptr},
      {"the first translate of the last object of the name", twins, "Tower", 0, 5, 6, 40,
       ": Warning: File format version 2.4.0 is newer than program version 2.3.3."},
      {"no such object: read, nothing filled", Fixture("scenery/valley.scn"), "Nobody", 0, -1, -1,
       -1, nullptr},
      {"no such file", "/nonexistent/x.scn", "Tower", -1, -1, -1, -1, nullptr},
      {"no name", twins, "", -1, -1, -1, -1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KOVParm *ic = KOVParmNew(KOVParmTypeMissionAddIntercept);
    // Preset to -1, a value no matching row expects, so that fields the call did not write can be
    // seen.
    ic->mission_add_intercept.x = ic->mission_add_intercept.y = -1;
    ic->mission_add_intercept.radius = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVMissionGetInterceptNameFromScene(c.scene.c_str(), c.name, ic), c.result);
    const std::string err = testing::internal::GetCapturedStderr();
    // Rows without an expected message do not check the output here.
    if (c.err_has != nullptr) {
      EXPECT_EQ(CountLines(err, c.err_has), 1) << err;
    }
    EXPECT_FLOAT_EQ(ic->mission_add_intercept.x, c.x);
    EXPECT_FLOAT_EQ(ic->mission_add_intercept.y, c.y);
    EXPECT_FLOAT_EQ(ic->mission_add_intercept.radius, c.radius);
    KOVParmDelete(ic);
  }
  // A record of another type is never written into.
  KOVParm *other = KOVParmNew(KOVParmTypeName);
  EXPECT_EQ(KOVMissionGetInterceptNameFromScene(twins.c_str(), "Tower", other), -1);
  KOVParmDelete(other);
}

}  // namespace
}  // namespace scenetest
