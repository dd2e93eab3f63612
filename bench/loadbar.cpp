// A big scenery loaded as a flight start loads it: a generated scene of
// 50 000 premodeled buildings (about 200 000 lines) read through the
// program's own progress callback while the "Loading Simulation" menu is on
// screen, its bar moving over the load, against the same load with no
// callback in the same run (the goal is at most 3 times). The window-event
// pass the callback runs for every record is timed on its own too, as that
// many passes with nothing to load, and so is the bar shown at every width
// it takes with nothing loading: the floor of any load that shows them all.
// Needs an X display with GLX (run under
// Xvfb).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_util.h"
#include "bench/bundled_scene.h"
#include "core/core.h"
#include "core/pass.h"
#include "gw/gw.h"
#include "menu/menu.h"
#include "menu/menuswitch.h"
#include "menu/menutree.h"
#include "world/scene.h"

namespace {

constexpr float kSceneSpan = 0.9f;  // a free flight's scene fills 0.9 of the bar

double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A grid of n buildings and towers of the bundled textures, four lines each.
void WriteBuildings(FILE *fp, int n) {
  fputs("version 2 3 3\nname Buildings\nscene_ground_tile 2000 2000 9000 0.3 0.5 0.2 1.0 water\n",
        fp);
  for (int i = 0; i < n; i++)
    fprintf(fp,
            "create_premodeled building 6000 %d 40 30 building_glass building_roof "
            "building_office\ntranslate %d %d 0\nrotate %d 0 0\n\n",
            40 + i % 80, (i % 250) * 150 - 18750, (i / 250) * 150 - 15000, (i * 7) % 360);
}

// The bundled data's presets and textures, a 1024 x 768 window with the
// program's callbacks and menus, and "Loading Simulation" made current.
struct LoadWorld {
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;

  LoadWorld() {
    core = bench::NewBenchCore(bench::SourceDir() + "/data",
                               {"bench_loadbar", "--geometry", "1024x768+0+0"}, true);
    if (core == nullptr) return;
    KOVRegisterCallbacks(core);
    KOVMenuGLStateReset(core->display);
    if (KOVBuildMenus(core) != 0) {
      fprintf(stderr, "bench_loadbar: the menus were not built\n");
      return;
    }
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
  }
  bool Ready() const { return core != nullptr && scene != nullptr; }

  // Shows the loading menu afresh (its bar at 0) and lets the window settle.
  void ShowLoadingMenu() {
    KOVMenuSwitchToMenu(core, "Loading Simulation");
    GWDisplay *d = core->display;
    XSync(d->x_display, False);
    while (XPending(d->x_display) > 0) GWManage(d);
  }
};

LoadWorld &World() {
  static LoadWorld w;
  return w;
}

// Seconds (wall clock: the swaps wait on the X server) to load the scene of n
// buildings with the progress callback or without one; the scene is destroyed
// after each load outside the timing.
double LoadSeconds(LoadWorld &w, int n, KOVSceneProgressFunc progress_func) {
  const std::string path = bench::GeneratedFile("kov-bench-buildings", n, WriteBuildings);
  KOVProgressCBData progress{w.core, 0.0f, kSceneSpan, 0};
  if (progress_func != nullptr) w.ShowLoadingMenu();
  const double t0 = WallNow();
  const int r = KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, &progress,
                                     progress_func);
  const double t1 = WallNow();
  KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
  return r == 0 ? t1 - t0 : -1.0;
}

// Seconds of as many window-event passes as the load has records, with the
// loading menu current and nothing loading.
double PassesSeconds(LoadWorld &w, long passes) {
  w.ShowLoadingMenu();
  const double t0 = WallNow();
  for (long i = 0; i < passes; i++) GWManage(w.core->display);
  return WallNow() - t0;
}

// Seconds of the bar shown at every width it takes over a load with nothing
// loading: the callback called once per pixel of the bar, each call a redraw
// and a swap. No load that shows every width can take less.
double EveryWidthSeconds(LoadWorld &w) {
  w.ShowLoadingMenu();
  int width = 0;
  GWContextGet(w.core->display, GWContextCurrent(w.core->display), nullptr, nullptr, nullptr,
               nullptr, &width, nullptr);
  KOVProgressCBData progress{w.core, 0.0f, kSceneSpan, 0};
  const double t0 = WallNow();
  for (int k = 0; k <= width; k++) KOVLoadProgressCB(&progress, k, width);
  return WallNow() - t0;
}

void BM_LoadBuildingsWithLoadingBar(benchmark::State &state) {
  LoadWorld &w = World();
  if (!w.Ready()) {
    state.SkipWithError("no X display or no menus");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  double plain = 0.0, with_bar = 0.0, passes = 0.0, widths = 0.0;
  for (auto _ : state) {
    const double p = LoadSeconds(w, n, nullptr);
    const double b = LoadSeconds(w, n, KOVLoadProgressCB);
    if (p < 0.0 || b < 0.0) {
      state.SkipWithError("the generated scene did not load");
      return;
    }
    plain += p;
    with_bar += b;
    // Three parameter lines per building, plus the scene's own.
    passes += PassesSeconds(w, 3L * n + 3);
    widths += EveryWidthSeconds(w);
    state.SetIterationTime(b);
  }
  const double it = double(state.iterations());
  state.counters["plain_s"] = plain / it;
  state.counters["with_bar_s"] = with_bar / it;
  state.counters["ratio"] = with_bar / plain;
  state.counters["event_passes_s"] = passes / it;
  state.counters["passes_ratio"] = passes / plain;
  state.counters["every_width_s"] = widths / it;
  // 1 when the load with the bar costs no more than the plain load, the
  // passes and the showing of every width.
  state.counters["ratio_to_floor"] = with_bar / (plain + passes + widths);
}
BENCHMARK(BM_LoadBuildingsWithLoadingBar)
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
