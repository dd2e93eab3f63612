// A world for the data tests that load bundled files through the program's
// own loaders: the window layer's display, a temporary per-user directory and
// a core holding the global presets and a scene record, as start-up and the
// flight start leave them.
#ifndef KOV_TESTS_DATA_DATA_WORLD_H
#define KOV_TESTS_DATA_DATA_WORLD_H

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "data_util.h"
#include "gw/gw.h"
#include "tests/support/temp_dir.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace datatest {

// The window layer's display, made once; its GL context is made current
// before every load (other tests of this program draw in contexts of their
// own).
inline GWDisplay *Display() {
  static GWDisplay *display = [] {
    char name[] = "test_data";
    char *argv[] = {name, nullptr};
    return GWInit(1, argv);
  }();
  return display;
}

inline bool MakeDisplayCurrent(GWDisplay *d) {
  Window w = None;
  GLXContext ctx = nullptr;
  if (!d || GWContextGet(d, GWContextCurrent(d), &w, &ctx, nullptr, nullptr, nullptr, nullptr) != 0)
    return false;
  return glXMakeCurrent(d->x_display, w, ctx);
}

// The process-wide paths and clock values the program's start-up sets, and
// HOME, put back when it goes, for tests that run KOVInit.
struct SavedGlobals {
  struct Path {
    char *buf;
    size_t size;
    std::string value;
  };
  std::vector<Path> paths;
  std::int64_t millitime = cur_millitime, lapsed = lapsed_millitime;
  float compensation = time_compensation, compression = time_compression;
  std::string home;
  bool had_home;
  SavedGlobals() {
    paths.push_back({local_data_dir, sizeof(local_data_dir), local_data_dir});
    paths.push_back({global_data_dir, sizeof(global_data_dir), global_data_dir});
    for (char *p : {options_file, human_file, music_file, textures_file, pilots_file, weather_file,
                    mission_log_file})
      paths.push_back({p, size_t(KOVDataFileBufSize), p});
    const char *h = getenv("HOME");
    had_home = h != nullptr;
    if (had_home) home = h;
  }
  ~SavedGlobals() {
    for (const Path &p : paths) snprintf(p.buf, p.size, "%s", p.value.c_str());
    cur_millitime = millitime;
    lapsed_millitime = lapsed;
    time_compensation = compensation;
    time_compression = compression;
    if (had_home)
      setenv("HOME", home.c_str(), 1);
    else
      unsetenv("HOME");
  }
  SavedGlobals(const SavedGlobals &) = delete;
  SavedGlobals &operator=(const SavedGlobals &) = delete;
};

// The core as start-up leaves it, with the bundled data directory as the
// global one and an empty per-user directory: texture list, human and weather
// presets read from the data directory, and a scene record held by the core
// as the flight start makes it.
class World {
 public:
  World() {
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", local_.path().c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", datatest::DataDir().c_str());
    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    core->display = Display();
    core->cur_music_id = -1;
    core->cur_menu = -1;
    core->weather_presets = KOVWeatherPresetsInit(core);
    KOVWeatherLoadFromFile(core->weather_presets, DataPath("weather.ini").c_str());
    core->human_presets = KOVHumanPresetsInit(core);
    KOVHumanLoadFromFile(core->human_presets, DataPath("human.ini").c_str());
    KOVTextureListLoadFromFile(DataPath("textures.ini").c_str(), &core->texture_list,
                               &core->total_texture_list);
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
  }
  ~World() {
    KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
    free(scene);
    KOVWeatherPresetsShutdown(core->weather_presets);
    KOVHumanPresetsShutdown(core->human_presets);
    KOVTextureListDeleteAll(&core->texture_list, &core->total_texture_list);
    free(core);
  }
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  kovtest::TempDir local_{"kov-datacheck"};
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;
};

}  // namespace datatest

#endif
