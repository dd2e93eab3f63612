// The mission log map filled from generated logs of 10 000, 100 000 and
// 1 000 000 track points: the time per point stays about the same as the log
// grows (the 1 000 000 log takes at most about ten times the 100 000 one).
// Needs no display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "core/core.h"
#include "menu/menu.h"
#include "menu/menumap.h"
#include "sim/briefmap.h"

namespace {

// A log of n track points, opened by a take-off and closed by a landing.
void WriteLog(FILE *fp, int n) {
  fputs("BeginHeader\n    Version 2 3 3\n    Title Long Flight\nEndHeader\n", fp);
  fputs("10 36000 0 0 0:Ann took off\n", fp);
  for (int i = 0; i < n; i++)
    fprintf(fp, "1 %d %d.5 %d.25 0:\n", 36001 + i, (i * 7) % 20000 - 10000,
            (i * 13) % 20000 - 10000);
  fputs("14 99999 5 5 0:Ann landed\n", fp);
}

struct LogMapMenu {
  KOVCore core{};
  KOVMenu *menu = nullptr;
  LogMapMenu() {
    menu = KOVMenuNew(0, "Mission Log Map", nullptr);
    const KOVMenuColor c{1, 1, 1, 1};
    KOVMenuMapNew(menu, 0.6f, 0.41f, 0.74f, 0.7f, nullptr, &c, nullptr, 0, 0, 0.002f, 1);
  }
  ~LogMapMenu() { KOVMenuDelete(menu); }
  KOVMenuMap *Map() const {
    for (int i = 0; i < menu->total_objects; i++) {
      auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
      if (obj != nullptr && obj->type == KOVMenuObjectTypeMap)
        return reinterpret_cast<KOVMenuMap *>(obj);
    }
    return nullptr;
  }
  int Markings() const { return Map() != nullptr ? Map()->total_markings : 0; }
};

// Seconds of processor time to fill the map from the log of n points.
double FillSeconds(LogMapMenu &m, int n) {
  const std::string path = bench::GeneratedFile("kov-bench-log", n, WriteLog);
  // The previous fill's markings are freed outside the timing.
  KOVMenuMapDeleteAllMarkings(m.Map());
  const double t0 = bench::CpuNow();
  KOVMissionLoadMissionLogToMenuMap(&m.core, m.menu, path.c_str());
  return bench::CpuNow() - t0;
}

// One size per case: microseconds per point.
void BM_LogMapFill(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  LogMapMenu m;
  double s = 0.0;
  for (auto _ : state) s += FillSeconds(m, n);
  state.counters["markings"] = m.Markings();
  state.counters["us_per_point"] = 1e6 * s / (double(state.iterations()) * n);
}
BENCHMARK(BM_LogMapFill)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The three sizes in one run, each the quickest of a few fills: ratio_1m is
// the 1 000 000 log's time over the 100 000 one's (10 when linear; at most 15
// is the goal), ratio_100k the 100 000 over the 10 000.
constexpr double kMaxRatio = 15.0;
void BM_LogMapGrowth(benchmark::State &state) {
  LogMapMenu m;
  const int sizes[3] = {10000, 100000, 1000000};
  double best[3] = {1e30, 1e30, 1e30};
  for (auto _ : state)
    for (int k = 0; k < 3; k++) best[k] = std::min(best[k], FillSeconds(m, sizes[k]));
  for (int k = 0; k < 3; k++)
    state.counters["ms_" + std::to_string(sizes[k])] = 1e3 * best[k];
  state.counters["ratio_100k"] = best[1] / best[0];
  state.counters["ratio_1m"] = best[2] / best[1];
  if (best[2] / best[1] > kMaxRatio)
    state.SkipWithError("the 1 000 000 point log took more than 15 times the 100 000 one");
}
BENCHMARK(BM_LogMapGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
