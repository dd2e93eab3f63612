// The ground queries over the bundled Los Angeles scene: the selection pass
// (objects below) and the stencil pass (anything below) looking down from the
// player above the airport helipad, against the floor of clearing the same
// 100 x 70 view and reading its four centre stencil values in the same run.
// Needs an X display with GLX (run under Xvfb).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "draw/groundquery.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "world/human.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace {

constexpr float kPlayerPos[3] = {-5430.0f, 35750.0f, 150.0f};
constexpr float kPlayerDir[3] = {1.2217305f, 0.0f, 0.0f};

std::string SourceDir() {
  std::string here = __FILE__;
  here = here.substr(0, here.rfind('/'));  // bench
  return here.substr(0, here.rfind('/'));
}

struct QueryWorld {
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;

  QueryWorld() {
    const std::string data = SourceDir() + "/data";
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", data.c_str());
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", "/nonexistent");
    char name[] = "bench_groundquery", geo_word[] = "--geometry", geo[] = "1024x768+0+0";
    char *argv[] = {name, geo_word, geo, nullptr};
    GWDisplay *display = GWInit(3, argv);
    if (display == nullptr) return;
    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    core->display = display;
    core->cur_music_id = -1;
    core->cur_menu = -1;
    KOVOptionsSetDefaults(&core->options);
    core->weather_presets = KOVWeatherPresetsInit(core);
    KOVWeatherLoadFromFile(core->weather_presets, (data + "/weather.ini").c_str());
    core->human_presets = KOVHumanPresetsInit(core);
    KOVHumanLoadFromFile(core->human_presets, (data + "/human.ini").c_str());
    KOVTextureListLoadFromFile((data + "/textures.ini").c_str(), &core->texture_list,
                               &core->total_texture_list);
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
    const std::string scn = data + "/scenery/los_angeles.scn";
    if (KOVSceneLoadFromFile(core, scene, scn.c_str(), nullptr, nullptr, nullptr) != 0) {
      fprintf(stderr, "bench_groundquery: %s did not load\n", scn.c_str());
      scene = nullptr;
      return;
    }
    KOVSceneAddPlayerObject(core, scene, (data + "/aircrafts/as350.3d").c_str(), kPlayerPos,
                            kPlayerDir);
  }
};

QueryWorld &World() {
  static QueryWorld w;
  return w;
}

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The floor: clearing the 100 x 70 view with its stencil and reading back the
// four centre values, as every stencil pass must.
double FloorMs() {
  const auto t0 = std::chrono::steady_clock::now();
  gl.Viewport(0, 0, 100, 70);
  gl.ClearStencil(0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  GLubyte probe[4];
  gl.ReadPixels(50, 35, 2, 2, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, probe);
  benchmark::DoNotOptimize(probe);
  return Ms(t0);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_Query(benchmark::State &state, bool select) {
  QueryWorld &w = World();
  if (w.core == nullptr || w.scene == nullptr || w.scene->player_obj == nullptr) {
    state.SkipWithError("no X display or no scene");
    return;
  }
  KOVCore *c = w.core;
  std::vector<double> queries, floors;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (select) {
      int count = 0;
      free(KOVGetGCCHitList(c, w.scene, &c->objects, &c->total_objects, -1, &count));
    } else {
      int something = 0, water = 0;
      KOVGetGHCOverWater(c, w.scene, &c->objects, &c->total_objects, -1, &something, &water);
    }
    const double ms = Ms(t0);
    state.SetIterationTime(ms / 1000.0);
    queries.push_back(ms);
    floors.push_back(FloorMs());
  }
  const double q = Median(queries), f = Median(floors);
  state.counters["query_ms"] = q;
  state.counters["floor_ms"] = f;
  state.counters["ratio"] = f > 0.0 ? q / f : 0.0;
}
BENCHMARK_CAPTURE(BM_Query, selection, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Query, stencil, false)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
