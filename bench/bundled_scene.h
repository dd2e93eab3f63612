// The bundled Los Angeles scene loaded into a core with a 1024 x 768 window of
// its own, the player's helicopter 150 m above the airport helipad: the world
// the display benchmarks draw and query. Needs an X display with GLX.
#ifndef KOV_BENCH_BUNDLED_SCENE_H
#define KOV_BENCH_BUNDLED_SCENE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "gw/gw.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace bench {

// The player at the Los Angeles Airport helipad, 150 m up, facing east-north-east.
constexpr float kPlayerPos[3] = {-5430.0f, 35750.0f, 150.0f};
constexpr float kPlayerDir[3] = {1.2217305f, 0.0f, 0.0f};

// The source tree's root, as the build gives it (a path taken from __FILE__
// would be relative under a compiler cache).
inline std::string SourceDir() { return KOV_SOURCE_DIR; }

// A core with a display opened with the given arguments (argv[0] first), the
// weather and human presets and the texture list of a data directory, which
// becomes the global one; option defaults are set first when asked for. Null
// without a display.
inline KOVCore *NewBenchCore(const std::string &data, std::vector<std::string> args,
                             bool option_defaults) {
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", data.c_str());
  snprintf(local_data_dir, sizeof(local_data_dir), "%s", "/nonexistent");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  GWDisplay *display = GWInit(int(args.size()), argv.data());
  if (display == nullptr) return nullptr;
  auto *core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
  core->display = display;
  core->cur_music_id = -1;
  core->cur_menu = -1;
  if (option_defaults) KOVOptionsSetDefaults(&core->options);
  core->weather_presets = KOVWeatherPresetsInit(core);
  KOVWeatherLoadFromFile(core->weather_presets, (data + "/weather.ini").c_str());
  core->human_presets = KOVHumanPresetsInit(core);
  KOVHumanLoadFromFile(core->human_presets, (data + "/human.ini").c_str());
  KOVTextureListLoadFromFile((data + "/textures.ini").c_str(), &core->texture_list,
                             &core->total_texture_list);
  return core;
}

// The core with the bundled data's presets and textures, the window, and the
// scene with its player. core is null without a display; scene is null when
// the scene did not load.
struct BundledScene {
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;

  explicit BundledScene(const char *program) {
    const std::string data = SourceDir() + "/data";
    core = NewBenchCore(data, {program, "--geometry", "1024x768+0+0"}, true);
    if (core == nullptr) return;
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
    const std::string scn = data + "/scenery/los_angeles.scn";
    if (KOVSceneLoadFromFile(core, scene, scn.c_str(), nullptr, nullptr, nullptr) != 0) {
      fprintf(stderr, "%s: %s did not load\n", program, scn.c_str());
      scene = nullptr;
      return;
    }
    KOVSceneAddPlayerObject(core, scene, (data + "/aircrafts/as350.3d").c_str(), kPlayerPos,
                            kPlayerDir);
  }

  // True when the scene and its player are there to draw.
  bool Ready() const { return core != nullptr && scene != nullptr && scene->player_obj != nullptr; }
};

}  // namespace bench

#endif
