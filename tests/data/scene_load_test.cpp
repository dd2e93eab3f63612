// The bundled scenes through the program's own loaders, as a free flight
// starts them: every scene file with every selectable aircraft as the
// player's, with every weather preset, and as each mission sets it up, loads
// without a word on standard error - every name resolves and every file
// parses.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "data_util.h"
#include "data_world.h"
#include "gw/gw.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace {

using datatest::DataFiles;
using datatest::DataPath;
using datatest::Display;
using datatest::MakeDisplayCurrent;
using datatest::World;

struct ParmList {
  KOVParm **list = nullptr;
  int total = 0;
  ~ParmList() { KOVParmDeleteAll(&list, &total); }
};

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(MakeDisplayCurrent(Display()));
    scenes_ = DataFiles("scenery", ".scn");
    aircraft_ = DataFiles("aircrafts", ".3d");
    ASSERT_GE(scenes_.size(), 2u);
    ASSERT_GE(aircraft_.size(), 8u);
  }
  std::vector<std::string> scenes_, aircraft_;
};

// The player's aircraft is made from its file name relative to the data
// directories, as the aircraft list hands it to the flight start.
TEST_F(SceneLoad, EverySceneWithEveryAircraftLoadsSilently) {
  for (const std::string &scn : scenes_) {
    for (const std::string &ac : aircraft_) {
      SCOPED_TRACE(scn + " with " + ac);
      World w;
      testing::internal::CaptureStderr();
      const int rc =
          KOVSceneLoadFromFile(w.core, w.scene, DataPath(scn).c_str(), nullptr, nullptr, nullptr);
      const int player_rc = KOVSceneAddPlayerObject(w.core, w.scene, ac.c_str(), nullptr, nullptr);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      ASSERT_EQ(rc, 0);
      ASSERT_EQ(player_rc, 0);

      // The loads did their work: scene objects, the player's aircraft
      // with its models and flight model, every listed texture and the
      // scene's own.
      EXPECT_GT(w.core->total_objects, 10);
      KOVObject *player = w.scene->player_obj;
      ASSERT_NE(player, nullptr);
      EXPECT_EQ(player->obj_type, 4);
      EXPECT_NE(player->obj_models[0], nullptr);
      const auto *aircraft = static_cast<const KOVObjAircraft *>(player->obj_data);
      ASSERT_NE(aircraft, nullptr);
      EXPECT_NE(aircraft->fdm, nullptr);
      EXPECT_NE(aircraft->cockpit_model, nullptr);
      EXPECT_NE(w.scene->realm, nullptr);
      EXPECT_GT(w.scene->total_textures, w.core->total_texture_list);
      for (int i = 0; i < w.scene->total_textures; i++)
        EXPECT_NE(w.scene->textures[i], nullptr) << i;
    }
  }
}

TEST_F(SceneLoad, EverySceneLoadsSilentlyInEveryWeather) {
  World probe;
  ASSERT_NE(probe.core->weather_presets, nullptr);
  std::vector<std::string> weathers;
  for (int i = 0; i < probe.core->weather_presets->total_entries; i++) {
    const KOVWeatherEntry *e = probe.core->weather_presets->entries[i];
    if (e && e->name) weathers.push_back(e->name);
  }
  ASSERT_GE(weathers.size(), 1u);
  for (const std::string &scn : scenes_) {
    for (const std::string &weather : weathers) {
      SCOPED_TRACE(scn + " in " + weather);
      World w;
      testing::internal::CaptureStderr();
      const int rc = KOVSceneLoadFromFile(w.core, w.scene, DataPath(scn).c_str(), weather.c_str(),
                                          nullptr, nullptr);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(rc, 0);
    }
  }
}

// A mission's own setting: its scene in its weather with its aircraft as the
// player's, and then the objects the mission file itself creates, applied by
// the scene loader (it shares their keywords and passes over the mission
// ones).
TEST_F(SceneLoad, EveryMissionsSceneWeatherAircraftAndObjectsLoadSilently) {
  for (const std::string &mis : DataFiles("missions", ".mis")) {
    SCOPED_TRACE(mis);
    ParmList parms;
    ASSERT_EQ(KOVParmLoadFromFile(DataPath(mis).c_str(), 2, &parms.list, &parms.total, -1, nullptr,
                                  nullptr),
              0);
    const char *scene_file = nullptr, *aircraft = nullptr, *weather = nullptr;
    for (int i = 0; i < parms.total; i++) {
      const KOVParm *p = parms.list[i];
      if (!p) continue;
      if (p->type == KOVParmTypeMissionSceneFile) scene_file = p->mission_scene_file.file;
      if (p->type == KOVParmTypePlayerModelFile) aircraft = p->player_model_file.file;
      if (p->type == KOVParmTypeWeather) weather = p->weather.preset_name;
    }
    ASSERT_NE(scene_file, nullptr);
    ASSERT_NE(aircraft, nullptr);
    ASSERT_NE(weather, nullptr);
    World w;
    testing::internal::CaptureStderr();
    const int rc = KOVSceneLoadFromFile(w.core, w.scene, DataPath(scene_file).c_str(), weather,
                                        nullptr, nullptr);
    const int player_rc = KOVSceneAddPlayerObject(w.core, w.scene, aircraft, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(player_rc, 0);

    World m;
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        KOVSceneLoadFromFile(m.core, m.scene, DataPath(mis).c_str(), weather, nullptr, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(m.core->total_objects, 0);
  }
}

}  // namespace
