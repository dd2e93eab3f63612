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
#include "draw/groundquery.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "world/scene.h"

#include "bundled_scene.h"

namespace {

struct QueryWorld : bench::BundledScene {
  QueryWorld() : BundledScene("bench_groundquery") {}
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
  if (!w.Ready()) {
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
