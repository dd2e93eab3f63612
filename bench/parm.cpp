// Reading a large generated scene file: 100 000 objects of seven lines each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "world/parm.h"

namespace {

constexpr int OBJECTS = 100000;

struct SceneFile {
  std::string path;
  long lines = 0;

  SceneFile() {
    char tmpl[] = "/tmp/kov_bench_parm_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    path = tmpl;
    FILE *fp = fdopen(fd, "wb");
    fprintf(fp, "# generated scene\nname Benchmark Scene\nscene_elevation 120\n");
    lines += 3;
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
    KOVParmDeleteAll(&list, &total);
  }
  state.SetItemsProcessed(state.iterations() * scene.lines);
}
BENCHMARK(BM_ParmLoadScene)->Unit(benchmark::kMillisecond);

// The lower bound of any text reader: the file read in blocks, split into
// blank-separated words, and every word given to strtod. Returns a checksum.
double ReadSplitStrtod(const char *path) {
  FILE *fp = fopen(path, "rb");
  if (fp == nullptr) return 0.0;
  std::vector<char> buf(1 << 16);
  std::string word;
  double sum = 0.0;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), fp)) > 0) {
    for (size_t i = 0; i < n; i++) {
      const char c = buf[i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        if (!word.empty()) sum += strtod(word.c_str(), nullptr);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  if (!word.empty()) sum += strtod(word.c_str(), nullptr);
  fclose(fp);
  return sum;
}

// The calling thread's processor time in seconds: the machine's other load
// does not count, so the two sides of a ratio compare fairly.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The reader and its lower bound in the same run, one after the other in every
// iteration; ratio is reader speed over lower-bound speed (1 is the bound).
void BM_ParmLoadVsLowerBound(benchmark::State &state) {
  const SceneFile &scene = Scene();
  FILE *fp = fopen(scene.path.c_str(), "rb");
  fseek(fp, 0, SEEK_END);
  const double mb = static_cast<double>(ftell(fp)) / 1e6;
  fclose(fp);
  double reader_s = 0.0, bound_s = 0.0;
  for (auto _ : state) {
    const double t0 = CpuNow();
    KOVParm **list = nullptr;
    int total = 0;
    if (KOVParmLoadFromFile(scene.path.c_str(), KOVParmFormatScene, &list, &total, -1, nullptr,
                            nullptr) != 0)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(list);
    const double t1 = CpuNow();
    KOVParmDeleteAll(&list, &total);
    const double t1b = CpuNow();
    benchmark::DoNotOptimize(ReadSplitStrtod(scene.path.c_str()));
    const double t2 = CpuNow();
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
