// Loading scenes end to end: the scene tests' fixture valley with the
// player's aircraft, and a generated scene of 5000 objects that share a few
// models. Needs an X display with GLX (run under Xvfb).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/core.h"
#include "gw/gw.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace {

constexpr int kGeneratedObjects = 5000;
constexpr int kHelicopterEvery = 10;  // one object in ten is an aircraft

// The scene tests' fixture data directory, found from this file's path.
std::string FixtureDir() {
  std::string here = __FILE__;
  here = here.substr(0, here.rfind('/'));  // bench
  here = here.substr(0, here.rfind('/'));  // the source tree
  return here + "/tests/support/fixtures/scene_data";
}

// A core record with a display, presets and the fixture texture list (without
// its deliberately missing entry), and a scene held by it.
struct BenchWorld {
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;

  BenchWorld() {
    const std::string data = FixtureDir();
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", data.c_str());
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", "/nonexistent");
    char name[] = "bench_scene";
    char *argv[] = {name, nullptr};
    GWDisplay *display = GWInit(1, argv);
    if (display == nullptr) return;
    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    core->display = display;
    core->cur_music_id = -1;
    core->cur_menu = -1;
    core->weather_presets = KOVWeatherPresetsInit(core);
    KOVWeatherLoadFromFile(core->weather_presets, (data + "/weather.ini").c_str());
    core->human_presets = KOVHumanPresetsInit(core);
    KOVHumanLoadFromFile(core->human_presets, (data + "/human.ini").c_str());
    KOVTextureListLoadFromFile((data + "/textures.ini").c_str(), &core->texture_list,
                               &core->total_texture_list);
    for (int i = 0; i < core->total_texture_list; i++) {
      KOVTextureListEntry *e = core->texture_list[i];
      if (e != nullptr && e->name != nullptr && strcmp(e->name, "missing") == 0) {
        free(e->file_name);
        e->file_name = nullptr;  // skipped by the loader
      }
    }
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
  }
  ~BenchWorld() {
    if (core == nullptr) return;
    KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
    free(scene);
    core->scene = nullptr;
    KOVWeatherPresetsShutdown(core->weather_presets);
    KOVHumanPresetsShutdown(core->human_presets);
    KOVTextureListDeleteAll(&core->texture_list, &core->total_texture_list);
    GWShutdown(core->display);
    free(core);
  }
};

BenchWorld &World() {
  static BenchWorld w;
  return w;
}

// Writes the generated scene once: a grid of crates with a helicopter every
// tenth place, all from two object files.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

std::string GeneratedScene() {
  static TempFile file;
  std::string &path = file.path;
  if (!path.empty()) return path;
  char tmpl[] = "/tmp/kov-bench-scene-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) return path;
  close(fd);
  std::ofstream out(tmpl);
  out << "version 2 3 3\nscene_ground_tile 500 500 3000 0.3 0.5 0.2 1.0 ground_grass\n";
  for (int i = 0; i < kGeneratedObjects; i++) {
    const bool heli = i % kHelicopterEvery == 0;
    out << "create_object " << (heli ? 4 : 1) << "\n"
        << "model_file objects/" << (heli ? "heli.3d" : "crate.3d") << "\n"
        << "translate " << (i % 100) * 20 << " " << (i / 100) * 20 << " 0\n"
        << "rotate " << (i * 7) % 360 << " 0 0\n";
  }
  path = tmpl;
  return path;
}

void BM_SceneLoadFixtureValley(benchmark::State &state) {
  BenchWorld &w = World();
  if (w.core == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const std::string scene = FixtureDir() + "/scenery/valley.scn";
  const std::string heli = FixtureDir() + "/objects/heli.3d";
  for (auto _ : state) {
    if (KOVSceneLoadFromFile(w.core, w.scene, scene.c_str(), "Overcast", nullptr, nullptr) != 0) {
      state.SkipWithError("the fixture scene did not load");
      break;
    }
    KOVSceneAddPlayerObject(w.core, w.scene, heli.c_str(), nullptr, nullptr);
    benchmark::DoNotOptimize(w.core->total_objects);
  }
  KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
}
BENCHMARK(BM_SceneLoadFixtureValley)->Unit(benchmark::kMillisecond);

void BM_SceneLoadGenerated5000(benchmark::State &state) {
  BenchWorld &w = World();
  if (w.core == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const std::string scene = GeneratedScene();
  for (auto _ : state) {
    if (KOVSceneLoadFromFile(w.core, w.scene, scene.c_str(), nullptr, nullptr, nullptr) != 0) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    benchmark::DoNotOptimize(w.core->total_objects);
  }
  state.counters["objects"] = w.core->total_objects;
  state.counters["visual_models"] = w.scene->total_visual_models;
  KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
}
BENCHMARK(BM_SceneLoadGenerated5000)->Unit(benchmark::kMillisecond);

}  // namespace
