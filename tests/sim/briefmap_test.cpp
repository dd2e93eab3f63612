// The briefing map and the mission log map: small scene, mission and log
// files turned into the markings of a menu's map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/image.h"
#include "menu/menu.h"
#include "menu/menumap.h"
#include "menu/menutree.h"
#include "sim/briefmap.h"
#include "tests/support/temp_dir.h"

namespace {

using kovtest::TempDir;

// Writes small text files into a temporary directory, loads them into a real menu's map and reads
// back the markings, title, zoom and scroll. A fixture builds the menu for each test, and its two
// helpers write a mission or a log and load it into that same map, so a test that loads several
// times also relies on each load replacing the markings of the last. Markings are checked by slot,
// because their order matters: the scene's helipads, then what the mission adds. This scene has
// two helipads, so in missions that use it slot 2 is the first of the mission's own.
constexpr const char *kScene =
    "name Test Valley\n"
    "create_helipad ground_paved 20 20 0 A y y y y n\n"
    "object_name pad_a\n"
    "object_map_description Pad A\n"
    "translate 100 200 0\n"
    "translate 999 999 0\n"
    "create_object 6\n"
    "object_name hill\n"
    "translate 5000 5000 0\n"
    "object_map_description not a pad\n"
    "create_helipad ground_paved 20 20 0 B y y y y n\n"
    "object_name pad_b\n"
    "translate -300 400 0\n";

// The menu owns the map, so map_ is a borrowed pointer that is valid only until the menu is
// deleted.
class MissionMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data directories are global to the process. They are saved before anything can fail,
    // because TearDown also runs after a failed ASSERT in SetUp and puts these values back.
    saved_local_ = local_data_dir;
    saved_global_ = global_data_dir;
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", (dir_ / "local").c_str());
    // The global directory is the temporary one itself, so a mission's "scenery/test.scn" finds
    // the file written just below.
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", dir_.path().c_str());
    dir_.Write("scenery/test.scn", kScene);
    // The icons are blank images in one array; only their addresses matter, since Slot tells them
    // apart by position.
    for (int i = 0; i < KOVMapIcons; i++) core_.map_icons[i] = &icons_[i];
    menu_ = KOVMenuNew(0, "Map", nullptr);
    ASSERT_NE(menu_, nullptr);
    const KOVMenuColor c{1, 1, 1, 1};
    ASSERT_GE(KOVMenuMapNew(menu_, 0.5f, 0.5f, 0.9f, 0.8f, nullptr, &c, nullptr, 0, 0, 0.01f, 1),
              0);
    // The map is found by its type among the menu's objects. The cast relies on a map beginning
    // with the members of the common menu object.
    for (int i = 0; i < menu_->total_objects; i++) {
      auto *obj = static_cast<KOVMenuObject *>(menu_->objects[i]);
      if (obj->type == KOVMenuObjectTypeMap) map_ = reinterpret_cast<KOVMenuMap *>(obj);
    }
    ASSERT_NE(map_, nullptr);
  }
  void TearDown() override {
    KOVMenuDelete(menu_);
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", saved_local_.c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", saved_global_.c_str());
  }

  void Brief(const std::string &mission) {
    // What Write returns stays alive until the end of this statement, so the path pointer holds
    // for the whole load. Each call overwrites the same m.mis.
    KOVMissionLoadSceneToMenuMap(&core_, menu_, dir_.Write("m.mis", mission).c_str());
  }
  void LogMap(const std::string &log) {
    KOVMissionLoadMissionLogToMenuMap(&core_, menu_, dir_.Write("mission.log", log).c_str());
  }

  // No range check is made, and the result can be null where a route segment was removed, so tests
  // check total_markings first and null where a gap may be.
  KOVMenuMapMarking *M(int n) { return map_->marking[n]; }
  // The subtraction has a meaning only for pointers into icons_; a marking without an icon gives
  // -1, which matches no icon number.
  int Slot(const KOVImage *icon) { return icon != nullptr ? static_cast<int>(icon - icons_) : -1; }

  TempDir dir_{"kov-briefmap"};
  std::string saved_local_, saved_global_;
  KOVCore core_{};
  KOVImage icons_[KOVMapIcons]{};
  KOVMenu *menu_ = nullptr;
  KOVMenuMap *map_ = nullptr;
};

TEST_F(MissionMaps, HelipadsOfSceneAndMissionAreMarkedAtTheirFirstPlaceWithTheirDescription) {
  Brief(
      "mission_scene_file scenery/test.scn\n"
      "create_helipad ground_paved 20 20 0 C y y y y n\n"
      "translate 7 8 0\n"
      "object_map_description Pad C\n");
  // Two helipads from the scene and one from the mission; the hill between them must not count.
  // This is an ASSERT because the loop reads the slots.
  ASSERT_EQ(map_->total_markings, 3);
  struct Want {
    float x, y;
    const char *description;
  } want[] = {{100, 200, "Pad A"}, {-300, 400, nullptr}, {7, 8, "Pad C"}};
  for (int i = 0; i < 3; i++) {
    ASSERT_NE(M(i), nullptr);
    EXPECT_EQ(M(i)->type, KOVMenuMapMarkingTypeIcon) << i;
    EXPECT_EQ(Slot(M(i)->icon), KOVMapIconHelipad) << i;
    EXPECT_EQ(M(i)->x, want[i].x) << i;
    EXPECT_EQ(M(i)->y, want[i].y) << i;
    // pad_b must have no description at all: the hill's "not a pad" comes just before it in the
    // scene and must not stick to either neighbour.
    EXPECT_EQ(M(i)->description == nullptr, want[i].description == nullptr) << i;
    if (want[i].description != nullptr) {
      EXPECT_STREQ(M(i)->description, want[i].description);
    }
    EXPECT_EQ(M(i)->color.a, 1.0f);
    EXPECT_EQ(M(i)->color.g, 1.0f);
    EXPECT_EQ(M(i)->color.r, 0.0f);
  }
  ASSERT_NE(map_->title, nullptr);
  EXPECT_STREQ(map_->title, "Test Valley");
}

TEST_F(MissionMaps, TheRouteRunsFromTheBeginPointThroughEachWayPoint) {
  // Slots for two way points: the begin point opens a segment in 2; the first way point ends it
  // there, opens the next in 3 and puts its icon in 4; the second ends 3, opens 5 and puts its
  // icon in 6. At the end the open segment in 5 is removed, which leaves five slots with one of
  // them empty.
  struct Case {
    const char *what;
    const char *lines;
    int markings;     // slots after the helipads (2 from the scene)
    int segments;     // line markings left
    int intercepts;   // way-point icons
    int empty_slots;  // the open segment removed at the end
  } cases[] = {
      {"a begin point and no way points shows no route", "mission_begin_at pad_a\n", 1, 0, 0, 1},
      {"two way points give two segments",
       "mission_begin_at pad_a\n"
       "mission_add_intercept 0 500 600 0 40 1\n"
       "mission_add_intercept 0 700 800 0 40 1\n",
       5, 2, 2, 1},
      {"a way point before the begin point adds nothing",
       "mission_add_intercept 0 500 600 0 40 1\n"
       "mission_begin_at_pos 10 20 0 0 0 0\n",
       1, 0, 0, 1},
  };
  for (const Case &c : cases) {
    Brief(std::string("mission_scene_file scenery/test.scn\n") + c.lines);
    // Removing the open segment does not lower the count or move later slots, so a begin point
    // alone still gives 2 + 1 with an empty last slot.
    ASSERT_EQ(map_->total_markings, 2 + c.markings) << c.what;
    int segments = 0, intercepts = 0, empty = 0;
    for (int i = 2; i < map_->total_markings; i++) {
      // Null has to be tested first, as the other branches read the marking.
      if (M(i) == nullptr) {
        empty++;
      } else if (M(i)->type == KOVMenuMapMarkingTypeLine) {
        segments++;
      } else if (Slot(M(i)->icon) == KOVMapIconIntercept) {
        intercepts++;
      }
    }
    EXPECT_EQ(segments, c.segments) << c.what;
    EXPECT_EQ(intercepts, c.intercepts) << c.what;
    EXPECT_EQ(empty, c.empty_slots) << c.what;
  }
  // The two-way-point route: begin point to first, first to second.
  Brief(
      "mission_scene_file scenery/test.scn\n"
      "mission_begin_at pad_a\n"
      "mission_add_intercept 0 500 600 0 40 1\n"
      "mission_add_intercept 0 700 800 0 40 1\n");
  EXPECT_EQ(M(2)->x, 100);
  EXPECT_EQ(M(2)->y, 200);
  EXPECT_EQ(M(2)->x2, 500);
  EXPECT_EQ(M(2)->y2, 600);
  EXPECT_EQ(M(3)->x2, 700);
  EXPECT_EQ(M(5), nullptr) << "the open segment from the last way point is removed";
  EXPECT_EQ(M(6)->x, 700);
  EXPECT_EQ(M(6)->y, 800);
  EXPECT_EQ(map_->zoom, 0.002f);
  // The map is centred on the begin point; -100 x 0.002 is -0.2, which the cast cuts to 0 pixels.
  EXPECT_EQ(map_->scroll_x, static_cast<int>(-100 * 0.002f));
  // A briefing starts with no marking selected, while a log map selects its first.
  EXPECT_EQ(map_->selected_marking, -1);
}

// The first number of a way point chooses its place: 0 takes the coordinates on the line, 2 the
// begin object and 3 the arrive object. For 2 and 3 the zeros on the line are ignored.
TEST_F(MissionMaps, WayPointsAtTheBeginAndArriveObjectsTakeTheirScenePlace) {
  Brief(
      "mission_scene_file scenery/test.scn\n"
      "mission_begin_at pad_a\n"
      "mission_objective_arrive_at pad_b\n"
      "mission_add_intercept 3 0 0 0 40 1\n"
      "mission_add_intercept 2 0 0 0 40 1\n");
  ASSERT_GE(map_->total_markings, 5);
  // The first way point is of kind 3, so the route runs to pad_b, and its icon in slot 4 stands
  // there too. The second, of kind 2, leads back to pad_a.
  EXPECT_EQ(M(2)->x2, -300);
  EXPECT_EQ(M(2)->y2, 400);
  EXPECT_EQ(M(4)->x, -300);
  EXPECT_EQ(M(3)->x2, 100);
  EXPECT_EQ(M(3)->y2, 200);
}

TEST_F(MissionMaps, AnUnreadableFileLeavesTheMapEmptyButAsItWas) {
  Brief("mission_scene_file scenery/test.scn\nmission_begin_at pad_b\n");
  const int scroll = map_->scroll_x;
  KOVMissionLoadSceneToMenuMap(&core_, menu_, (dir_ / "none.mis").c_str());
  // The old markings go even though the file cannot be read; the title and scroll of the previous
  // load stay.
  EXPECT_EQ(map_->total_markings, 0);
  EXPECT_STREQ(map_->title, "Test Valley");
  EXPECT_EQ(map_->scroll_x, scroll);
  // A null path, an empty path and a null menu must each return without adding a marking to the
  // map just emptied.
  KOVMissionLoadSceneToMenuMap(&core_, menu_, nullptr);
  KOVMissionLoadMissionLogToMenuMap(&core_, menu_, "");
  KOVMissionLoadMissionLogToMenuMap(&core_, nullptr, "x");
  EXPECT_EQ(map_->total_markings, 0);
}

TEST_F(MissionMaps, TheLogMapMarksEventsByCodeAndJoinsTheTrack) {
  LogMap(
      "BeginHeader\n    Version 2 3 3\n    Title Flight One\n"
      "    SceneFile scenery/test.scn\nEndHeader\n"
      "10 36000 50 60 0:Ann took off\n"
      "1 36001 70 80 0:\n"
      "1 36002 90 100 0:\n"
      "13 36003 1 2 0:Ann picked up 1\n"
      "12 36004 3 4 0:Ann crashed\n"
      "0 36005 5 6 0:a note\n"
      "77 36006 7 8 0:unknown\n"
      "14 36007 9 10 0:Ann dropped off 1\n"
      "11 36008 11 12 0:*** MISSION FAILED ***\n");
  ASSERT_NE(map_->title, nullptr);
  EXPECT_STREQ(map_->title, "Flight One");
  // Nine events less the unknown code 77 make eight. The scene named in the header adds no
  // helipads here, unlike in a briefing.
  ASSERT_EQ(map_->total_markings, 8);
  EXPECT_EQ(Slot(M(0)->icon), KOVMapIconHelicopter);
  EXPECT_STREQ(M(0)->description, "Ann took off");
  // The first track point opens this segment at (70, 80), and the second moves its end to (90,
  // 100) and opens slot 2. The last segment ends where it starts and is kept, whereas a briefing
  // removes its open one.
  EXPECT_EQ(M(1)->type, KOVMenuMapMarkingTypeLine);
  EXPECT_EQ(M(1)->x2, 90);
  EXPECT_EQ(M(1)->y2, 100);
  EXPECT_EQ(M(2)->x, 90);
  EXPECT_EQ(M(2)->x2, 90) << "the last track segment has no length";
  EXPECT_EQ(Slot(M(3)->icon), KOVMapIconVictim);
  EXPECT_EQ(Slot(M(4)->icon), KOVMapIconCrash);
  // Code 0 is a plain note: it keeps its text and place but gets no icon.
  EXPECT_EQ(M(5)->icon, nullptr);
  EXPECT_STREQ(M(5)->description, "a note");
  EXPECT_EQ(Slot(M(6)->icon), KOVMapIconHelicopter);
  EXPECT_EQ(Slot(M(7)->icon), KOVMapIconHelicopter);
  EXPECT_EQ(map_->selected_marking, 0);
  EXPECT_EQ(map_->zoom, 0.002f);
  // The log map is centred on its first event, at (50, 60).
  EXPECT_EQ(map_->scroll_x, static_cast<int>(-50 * 0.002f));
  EXPECT_EQ(map_->scroll_y, static_cast<int>(-60 * 0.002f));
}

// A hand-edited or damaged file: a coordinate that is not a finite number drops
// its line, a huge one is held to the map's reach, so that centring the map on
// it gives a pixel offset an int holds.
TEST_F(MissionMaps, CoordinatesThatAreNotFiniteAreDroppedAndHugeOnesHeldToTheMapsReach) {
  const float reach = kMenuMapReach;
  dir_.Write("scenery/far.scn",
             "name Far\n"
             "scene_map 1e30 nan\n"
             "create_helipad ground_paved 20 20 0 A y y y y n\n"
             "object_name pad_far\n"
             "translate nan 5 0\n"
             "translate 1e30 -1e30 0\n");
  struct Case {
    const char *what;
    bool log;
    std::string text;
    // A line counts with its start point, and empty slots are skipped. In the second case the
    // third place is thus the start of the route, and the way points at inf and nan leave nothing
    // behind.
    std::vector<std::pair<float, float>> places;  // of the markings, in order
    // The place the map must be centred on: the first event kept in a log, or the begin point that
    // was accepted in a briefing.
    float centre_x, centre_y;
  } const cases[] = {
      {"log events at nan, inf and -inf are dropped; a far one is held to the reach",
       true,
       "BeginHeader\n    Version 2 3 3\n    SceneFile scenery/test.scn\nEndHeader\n"
       "10 36000 nan 60 0:nan\n"
       "12 36001 1e39 4 0:overflows to inf\n"
       "1 36002 5 -inf 0:\n"
       "13 36003 inf nan 0:\n"
       "0 36004 1e30 -1e30 0:far note\n"
       "1 36005 -nan 1 0:\n",
       {{reach, -reach}},
       reach,
       -reach},
      {"a begin point at nan is not placed; the next one is, held to the reach",
       false,
       "mission_scene_file scenery/test.scn\n"
       "mission_begin_at_pos nan 0 0 0 0 0\n"
       "mission_begin_at_pos 1e30 -1e30 0 0 0 0\n"
       "mission_add_intercept 0 inf 5 0 40 1\n"
       "mission_add_intercept 0 100 nan 0 40 1\n"
       "mission_add_intercept 0 100 200 0 40 1\n",
       {{100, 200}, {-300, 400}, {reach, -reach}, {100, 200}},
       reach,
       -reach},
      {"a helipad and a begin-at object at nan take their first finite place",
       false,
       "mission_scene_file scenery/far.scn\n"
       "mission_begin_at pad_far\n"
       "create_helipad ground_paved 20 20 0 C y y y y n\n"
       "translate inf 8 0\n"
       "translate -5e20 8 0\n",
       {{reach, -reach}, {-reach, 8}},
       reach,
       -reach},
  };
  // One bad coordinate drops the whole line, as "5 -inf" shows. 1e39 is above the largest float,
  // about 3.4e38, and so becomes infinite and is dropped, while 1e30 still fits a float and is
  // held to the reach.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.log)
      LogMap(c.text);
    else
      Brief(c.text);
    std::vector<std::pair<float, float>> places;
    for (int i = 0; i < map_->total_markings; i++)
      if (M(i) != nullptr) places.emplace_back(M(i)->x, M(i)->y);
    // The comparison is exact: a held coordinate must be the reach itself, and the order of the
    // markings counts too.
    EXPECT_EQ(places, c.places);
    // Without the limit, 1e30 times a zoom of 0.002 would be 2e27, and converting that to int is
    // undefined.
    EXPECT_EQ(map_->scroll_x, static_cast<int>(-c.centre_x * map_->zoom));
    EXPECT_EQ(map_->scroll_y, static_cast<int>(-c.centre_y * map_->zoom));
  }
  // The far scene's map: a size that is not finite keeps the previous one.
  map_->bg_width = map_->bg_height = 500.0f;
  Brief("mission_scene_file scenery/far.scn\n");
  // The reach applies to either side of the origin, so the widest map is twice the reach. The
  // height in the file is nan, so the 500 set above stays.
  EXPECT_EQ(map_->bg_width, 2.0f * reach);
  EXPECT_EQ(map_->bg_height, 500.0f);
}

TEST_F(MissionMaps, ALogHeaderWithoutATitleGivesAMapWithoutOne) {
  LogMap("BeginHeader\n    Version 2 3 3\n    SceneFile scenery/test.scn\nEndHeader\n");
  // The scene has a name, but it does not stand in for the missing title: the pointer stays null.
  EXPECT_EQ(map_->title, nullptr);
}

}  // namespace
