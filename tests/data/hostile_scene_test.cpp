// Hostile values in a scene file end in a drawn frame: each scene is loaded
// with the bundled data, the player's helicopter placed beside what the file
// made, and one frame drawn under a watchdog, so a loop that no longer ends
// fails the run instead of stalling it.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/options.h"
#include "data_util.h"
#include "data_world.h"
#include "draw/frame.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

using datatest::DataPath;
using datatest::Display;
using datatest::MakeDisplayCurrent;
using datatest::World;

// Far more than a frame of these small scenes takes, even under sanitizers.
constexpr unsigned kFrameSeconds = 30;

// The player 40 m up, 150 m south of the runway's centre, facing it.
constexpr float kPlayerPos[3] = {0.0f, -150.0f, 40.0f};
constexpr float kPlayerDir[3] = {0.0f, 0.0f, 0.0f};

const char kHeader[] =
    "version 2 3 3\n"
    "scene_ground_tile 2000 2000 9000 0.12 0.28 0.42 1.0 water\n";

// The first runway of the scene's object list; null when there is none.
const KOVObjRunway *FirstRunway(const KOVCore *core) {
  for (int i = 0; i < core->total_objects; i++) {
    const KOVObject *o = core->objects[i];
    if (o != nullptr && o->obj_type == KOVObjTypeRunway)
      return static_cast<const KOVObjRunway *>(o->obj_data);
  }
  return nullptr;
}

TEST(HostileScene, ARunwayOfHugeOrEndlessSizesIsDrawnAndTheFrameEnds) {
  struct Case {
    const char *name;
    const char *runway;  // the create_runway line
  } cases[] = {
      {"infinite width", "create_runway 12000 2700 inf 0 18 0 09 27 0 0 thresholds borders\n"},
      {"a width beyond single precision",
       "create_runway 12000 2700 1e39 0 18 0 09 27 0 0 thresholds borders\n"},
      {"infinite length", "create_runway 12000 inf 46 0 18 0 09 27 0 0 thresholds borders\n"},
      {"displaced thresholds far outside and dashes without end",
       "create_runway 12000 2700 46 0 2000000000 0 09 27 -1e30 -1e30 thresholds borders\n"},
  };
  ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
  ASSERT_TRUE(MakeDisplayCurrent(Display()));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    KOVOptionsSetDefaults(&w.core->options);
    kovtest::TempDir dir("kov-hostile");
    const std::string path = dir.Write(
        "hostile.scn", std::string(kHeader) + c.runway +
                           "runway_approach_lighting_north end tracer align ils_glide\n"
                           "runway_approach_lighting_south end tracer align ils_glide\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(KOVSceneAddPlayerObject(w.core, w.scene, DataPath("aircrafts/as350.3d").c_str(),
                                      kPlayerPos, kPlayerDir),
              0);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("Warning"), std::string::npos) << "the value is warned about";
    ASSERT_NE(FirstRunway(w.core), nullptr);
    w.scene->camera_ref = KOVCameraRefCockpit;
    kovtest::Watchdog watchdog(kFrameSeconds, c.name);
    KOVDraw(w.core);
  }
}

}  // namespace
