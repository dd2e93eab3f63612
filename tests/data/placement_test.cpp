// Every object a bundled scene or mission places stands on or above the ground
// under it: its height, as the scene loader leaves it, is compared with the
// terrain of the scene's heightfield ground objects at its position, read the
// way the ground search reads them (never below sea level, 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data_util.h"
#include "data_world.h"
#include "models/heightfield.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"

namespace {

using datatest::DataFiles;
using datatest::DataPath;
using datatest::Display;
using datatest::MakeDisplayCurrent;
using datatest::World;

// How far under the ground an object may start: the file's heights are
// written to a tenth of a foot and read into single precision.
constexpr double kTolerance = 0.01;

// The terrain height under x, y: the highest heightfield of the ground
// objects there, never below 0.
double GroundUnder(const World &w, double x, double y) {
  double best = 0.0;
  for (int i = 0; i < w.core->total_objects; i++) {
    const KOVObject *o = w.core->objects[i];
    if (o == nullptr || o->obj_type != KOVObjTypeGround || o->obj_data == nullptr) continue;
    const auto *g = static_cast<const KOVObjGround *>(o->obj_data);
    const double h = MOXHFGetHeightFromWorldPosition(
        x, y, g->x + o->obj_pos[0], g->y + o->obj_pos[1], g->z + o->obj_pos[2], o->obj_dir[0],
        g->x_len, g->y_len, g->z_len, g->grid_points_x, g->grid_points_y, g->z_point_value);
    best = std::max(best, h);
  }
  return best;
}

int CountGroundObjects(const World &w) {
  int n = 0;
  for (int i = 0; i < w.core->total_objects; i++) {
    const KOVObject *o = w.core->objects[i];
    n += o != nullptr && o->obj_type == KOVObjTypeGround && o->obj_data != nullptr;
  }
  return n;
}

// Loads a scene or mission file into w silently; false when it failed.
bool LoadSilently(World *w, const std::string &rel) {
  testing::internal::CaptureStderr();
  const int rc =
      KOVSceneLoadFromFile(w->core, w->scene, DataPath(rel).c_str(), nullptr, nullptr, nullptr);
  testing::internal::GetCapturedStderr();
  return rc == 0;
}

// Every object of placed (its ground objects aside) against the ground of
// terrain; gives the number checked.
int ExpectAboveGround(const World &placed, const World &terrain) {
  int checked = 0;
  for (int i = 0; i < placed.core->total_objects; i++) {
    const KOVObject *o = placed.core->objects[i];
    if (o == nullptr || o->obj_type == KOVObjTypeGround) continue;
    const double ground = GroundUnder(terrain, o->obj_pos[0], o->obj_pos[1]);
    EXPECT_GE(o->obj_pos[2], ground - kTolerance)
        << "object " << i << " (type " << o->obj_type << ", "
        << (o->obj_name != nullptr ? o->obj_name : "no name") << ") at " << o->obj_pos[0] << " "
        << o->obj_pos[1] << " starts " << ground - o->obj_pos[2] << " m under the ground";
    checked++;
  }
  return checked;
}

// The scene a mission is set in.
std::string MissionScene(const std::string &mis) {
  KOVParm **list = nullptr;
  int total = 0;
  std::string scene;
  if (KOVParmLoadFromFile(DataPath(mis).c_str(), KOVParmFormatMission, &list, &total, -1, nullptr,
                          nullptr) == 0) {
    for (int i = 0; i < total; i++)
      if (list[i] != nullptr && list[i]->type == KOVParmTypeMissionSceneFile &&
          list[i]->mission_scene_file.file != nullptr)
        scene = list[i]->mission_scene_file.file;
  }
  KOVParmDeleteAll(&list, &total);
  return scene;
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(MakeDisplayCurrent(Display()));
  }
};

TEST_F(Placement, EverySceneObjectStandsOnOrAboveTheGround) {
  const std::vector<std::string> scenes = DataFiles("scenery", ".scn");
  ASSERT_GE(scenes.size(), 2u);
  for (const std::string &scn : scenes) {
    SCOPED_TRACE(scn);
    World w;
    ASSERT_TRUE(LoadSilently(&w, scn));
    ASSERT_GE(CountGroundObjects(w), 1);
    EXPECT_GT(ExpectAboveGround(w, w), 10);
  }
}

TEST_F(Placement, EveryMissionObjectStandsOnOrAboveItsScenesGround) {
  const std::vector<std::string> missions = DataFiles("missions", ".mis");
  ASSERT_GE(missions.size(), 1u);
  for (const std::string &mis : missions) {
    SCOPED_TRACE(mis);
    const std::string scn = MissionScene(mis);
    ASSERT_FALSE(scn.empty());
    World terrain, placed;
    ASSERT_TRUE(LoadSilently(&terrain, scn));
    ASSERT_GE(CountGroundObjects(terrain), 1);
    ASSERT_TRUE(LoadSilently(&placed, mis));
    EXPECT_GE(ExpectAboveGround(placed, terrain), 1);
  }
}

}  // namespace
