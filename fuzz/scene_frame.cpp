// Fuzzes scene files through to the drawers: each input is loaded as a scene
// with the bundled data (object files, textures, presets), the player's
// helicopter is placed at a fixed spot above the origin, the world takes one
// simulation step, and one frame is drawn from the spot camera behind the
// player, then one of the map view. A hang in a loader or a drawer is a
// finding through libFuzzer's -timeout. Needs an X display with GLX: run it
// under tests/with-xvfb.sh, with LSAN_OPTIONS=suppressions=tests/lsan.supp
// for the GL driver's own leaks.
//
// Inputs that could make a reader open a device or a file outside the data
// directory (an absolute path, "..", "~") are skipped: such reads are not the
// program's faults.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bundled_scene.h"
#include "core/core.h"
#include "draw/frame.h"
#include "fuzz_util.h"
#include "sim/loop.h"
#include "sim/update.h"
#include "world/scene.h"

using fuzz::Check;

namespace {

// The player 150 m above the origin facing north; the corpus places its
// objects around it.
constexpr float kPlayerPos[3] = {0.0f, 0.0f, 150.0f};
constexpr float kPlayerDir[3] = {0.0f, 0.0f, 0.0f};
// The spot camera 60 m behind and above the player, looking at it.
constexpr float kSpotDir[3] = {3.14159265f, 0.35f, 0.0f};
constexpr float kSpotDist = 60.0f;
constexpr float kMapHeight = 3000.0f;

KOVCore *g_core = nullptr;
std::string g_data;

// True when a reader could be sent outside the data directory: a word that
// begins with '/' or '~', or "..".
bool LeavesDataDir(const std::string &text) {
  if (text.find("..") != std::string::npos) return true;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c != '/' && c != '~') continue;
    if (i == 0) return true;
    const char before = text[i - 1];
    if (before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == '=' ||
        before == '"' || before == '\\')
      return true;
  }
  return false;
}

// One step of the world, then a frame from the spot camera and one of the map.
void StepAndDraw(KOVCore *core, KOVScene *scene) {
  cur_millitime = 36000000;
  lapsed_millitime = 20;
  time_compensation = 0.02f;
  time_compression = 1.0f;
  KOVSimUpdateScene(core, scene);
  KOVSimUpdateSceneObjects(core, scene);
  scene->camera_ref = KOVCameraRefSpot;
  for (int i = 0; i < 3; i++) scene->spot_view_dir[i] = kSpotDir[i];
  scene->spot_view_dist = kSpotDist;
  KOVDraw(core);
  scene->camera_ref = KOVCameraRefMap;
  scene->map_view_pos[0] = kPlayerPos[0];
  scene->map_view_pos[1] = kPlayerPos[1];
  scene->map_view_pos[2] = kMapHeight;
  KOVDraw(core);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // The loaders' warnings would flood the log.
  fuzz::CloseTargetStderr(argc, argv);
  g_data = std::string(KOV_SOURCE_DIR) + "/data";
  g_core = bench::NewBenchCore(g_data, {"fuzz_scene_frame", "--geometry", "160x120+0+0"}, true);
  if (g_core == nullptr) {
    fprintf(stdout, "fuzz_scene_frame: no X display with GLX (run under tests/with-xvfb.sh)\n");
    abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const fuzz::MemFile file("kov-fuzz-scene");
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (LeavesDataDir(text)) return 0;
  fuzz::QuietStderr quiet;
  Check(file.Set(data, size));

  KOVCore *core = g_core;
  auto *scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
  Check(scene != nullptr);
  core->scene = scene;
  if (KOVSceneLoadFromFile(core, scene, file.c_str(), nullptr, nullptr, nullptr) == 0 &&
      KOVSceneAddPlayerObject(core, scene, (g_data + "/aircrafts/as350.3d").c_str(), kPlayerPos,
                              kPlayerDir) == 0)
    StepAndDraw(core, scene);
  KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
  free(scene);
  core->scene = nullptr;
  return 0;
}
