// Reading a large generated scene file: 100 000 objects of seven lines each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace
