// Reading a large generated scene file: 100 000 objects of seven lines each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "world/parm.h"

namespace {

// Times the scene file reader on one generated file, alone and against a plain read of the same
// file. The file is written at the first Scene() call, before timing starts, and shared by both
// benchmarks until it is removed at exit. Each iteration loads a fresh list and deletes it again.
constexpr int OBJECTS = 100000;

struct SceneFile {
  std::string path;
  // Counted while writing, 3 + 7 * 100000 = 700003, and later used as the item count per load.
  long lines = 0;

  SceneFile() {
    char tmpl[] = "/tmp/kov_bench_parm_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    path = tmpl;
    FILE *fp = fdopen(fd, "wb");
    fprintf(fp, "# generated scene\nname Benchmark Scene\nscene_elevation 120\n");
    lines += 3;
    // The remainders keep values bounded yet varied. For i = 123 the object has type 3, model
    // building3, position 4551.5 1193.25 123 and a contact height of 10 + 3 = 13.
    for (int i = 0; i < OBJECTS; i++) {
      fprintf(fp,
              "new_object %i\n"
              "model_file objects/building%i.obj\n"
              "object_name Building %i\n"
              "translate %i.5 %i.25 %i\n"
              "rotate %i 0 0\n"
              "contact_cylendrical 5 0 %i\n"
              "range 2000\n",
              i % 8, i % 20, i, (i * 37) % 10000, (i * 91) % 10000, i % 300, i % 360, 10 + i % 40);
      // Must match the number of newlines in the format string above, or the reported line rate is
      // wrong.
      lines += 7;
    }
    fclose(fp);
  }
  ~SceneFile() { unlink(path.c_str()); }
};

const SceneFile &Scene() {
  static SceneFile scene;
  return scene;
}

void BM_ParmLoadScene(benchmark::State &state) {
  const SceneFile &scene = Scene();
  for (auto _ : state) {
    KOVParm **list = nullptr;
    int total = 0;
    if (KOVParmLoadFromFile(scene.path.c_str(), KOVParmFormatScene, &list, &total, -1, nullptr,
                            nullptr) != 0)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(list);
    // Deletion counts towards the time here, unlike in BM_ParmLoadVsLowerBound, which leaves it
    // out.
    KOVParmDeleteAll(&list, &total);
  }
  // Items are lines of text, not objects, so the rate reads as lines per second.
  state.SetItemsProcessed(state.iterations() * scene.lines);
}
BENCHMARK(BM_ParmLoadScene)->Unit(benchmark::kMillisecond);

// The reader and its lower bound in the same run, one after the other in every
// iteration; ratio is reader speed over lower-bound speed (1 is the bound).
void BM_ParmLoadVsLowerBound(benchmark::State &state) {
  const SceneFile &scene = Scene();
  FILE *fp = fopen(scene.path.c_str(), "rb");
  // SceneFile keeps no copy of its text, so the size comes from the end position of the file.
  fseek(fp, 0, SEEK_END);
  const double mb = static_cast<double>(ftell(fp)) / 1e6;
  fclose(fp);
  double reader_s = 0.0, bound_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    KOVParm **list = nullptr;
    int total = 0;
    if (KOVParmLoadFromFile(scene.path.c_str(), KOVParmFormatScene, &list, &total, -1, nullptr,
                            nullptr) != 0)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(list);
    const double t1 = bench::CpuNow();
    KOVParmDeleteAll(&list, &total);
    // Restarts the clock after the deletion, so neither sum includes it.
    const double t1b = bench::CpuNow();
    benchmark::DoNotOptimize(bench::ReadSplitStrtod(scene.path.c_str()));
    const double t2 = bench::CpuNow();
    reader_s += (t1 - t0);
    bound_s += (t2 - t1b);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["reader_MBps"] = mb * it / reader_s;
  state.counters["bound_MBps"] = mb * it / bound_s;
  state.counters["ratio"] = bound_s / reader_s;
}
BENCHMARK(BM_ParmLoadVsLowerBound)->Unit(benchmark::kMillisecond);

}  // namespace
