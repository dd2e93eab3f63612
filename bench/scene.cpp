// Loading scenes end to end: the scene tests' fixture valley with the
// player's aircraft, and a generated scene of 5000 objects that share a few
// models. Needs an X display with GLX (run under Xvfb).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/bundled_scene.h"
#include "core/core.h"
#include "core/pass.h"
#include "gw/gw.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/weather.h"

namespace {

constexpr int kGeneratedObjects = 5000;
constexpr int kHelicopterEvery = 10;  // one object in ten is an aircraft

// The scene tests' fixture data directory.
std::string FixtureDir() {
  return bench::SourceDir() + "/tests/support/fixtures/scene_data";
}

// A core record with a display, presets and the fixture texture list (without
// its deliberately missing entry), and a scene held by it.
struct BenchWorld {
  KOVCore *core = nullptr;
  KOVScene *scene = nullptr;

  BenchWorld() {
    const std::string data = FixtureDir();
    core = bench::NewBenchCore(data, {"bench_scene"}, false);
    if (core == nullptr) return;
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

// The generated scene of n objects, written once per size.
std::string GeneratedScene(int n = kGeneratedObjects) {
  static std::map<int, TempFile> files;
  std::string &path = files[n].path;
  if (!path.empty()) return path;
  char tmpl[] = "/tmp/kov-bench-scene-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) return path;
  close(fd);
  std::ofstream out(tmpl);
  out << "version 2 3 3\nscene_ground_tile 500 500 3000 0.3 0.5 0.2 1.0 ground_grass\n";
  for (int i = 0; i < n; i++) {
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

// Loads and destroys the generated scene of state.range(0) objects with the
// given progress callback; counters are microseconds per object for each,
// flat when both are linear.
void LoadDestroy(benchmark::State &state, KOVSceneProgressFunc progress_func) {
  BenchWorld &w = World();
  if (w.core == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const std::string scene = GeneratedScene(n);
  KOVProgressCBData progress{w.core, 0.0f, 1.0f, 0};
  double load_s = 0.0, destroy_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    if (KOVSceneLoadFromFile(w.core, w.scene, scene.c_str(), nullptr, &progress, progress_func) !=
        0) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    const double t1 = bench::CpuNow();
    KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
    const double t2 = bench::CpuNow();
    load_s += (t1 - t0);
    destroy_s += (t2 - t1);
  }
  const double per = 1e6 / (double(state.iterations()) * n);
  state.counters["load_us"] = load_s * per;
  state.counters["destroy_us"] = destroy_s * per;
}

// Loading and destroying generated scenes of 1 to 20 000 objects.
void BM_SceneLoadDestroy(benchmark::State &state) {
  LoadDestroy(state, nullptr);
}
BENCHMARK(BM_SceneLoadDestroy)
    ->Arg(1)
    ->Arg(100)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The same with the program's own progress callback, as a flight start loads
// (here without a menu, so the callback only returns).
void BM_SceneLoadDestroyProgramProgress(benchmark::State &state) {
  LoadDestroy(state, KOVLoadProgressCB);
}
BENCHMARK(BM_SceneLoadDestroyProgramProgress)
    ->Arg(1)
    ->Arg(100)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// A callback that is not the program's own: outside code the loader cannot
// trust, so it keeps no slot hint and searches the ground over every object.
int OtherProgress(void *, long, long) {
  return 0;
}
void BM_SceneLoadDestroyOtherProgress(benchmark::State &state) {
  LoadDestroy(state, OtherProgress);
}
BENCHMARK(BM_SceneLoadDestroyOtherProgress)
    ->Arg(1)
    ->Arg(100)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// A large object definition file: header keyword lines, many contact and
// light lines, and a standard model of many textured triangles.
struct ObjectFile {
  std::string path;
  std::string text;
  ObjectFile() {
    text = "# generated\nversion 2 3 3\nname Big\ntype static\nrange 2000\n";
    char buf[256];
    for (int i = 0; i < 20000; i++) {
      snprintf(buf, sizeof buf, "contact_cylendrical %d.5 0 %d\ncrash_flags n y y 0\n", i % 50,
               10 + i % 30);
      text += buf;
    }
    text += "begin_model standard\nbegin_triangles\n";
    for (int t = 0; text.size() < 10000000; t++) {
      for (int k = 0; k < 3; k++) {
        snprintf(buf, sizeof buf, "normal 0 0 1\ntexcoord %.3f %.3f\n%.3f %.3f %.3f\n", k * 0.5,
                 t * 0.001, t * 0.125 + k, k * 0.75, (t % 97) * 0.0625);
        text += buf;
      }
    }
    text += "end_triangles\nend_model\n";
    char tmpl[] = "/tmp/kov-bench-object-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return;
    FILE *fp = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), fp);
    fclose(fp);
    path = tmpl;
  }
  ~ObjectFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

// The object definition reader (into a new object, deleted again) and its
// lower bound in the same run; ratio is reader speed over lower-bound speed.
void BM_ObjLoadVsLowerBound(benchmark::State &state) {
  BenchWorld &w = World();
  if (w.core == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  static ObjectFile file;
  const double mb = double(file.text.size()) / 1e6;
  double reader_s = 0.0, bound_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    const int n = KOVObjNew(w.scene, &w.core->objects, &w.core->total_objects, KOVObjTypeStatic);
    if (n < 0 || KOVObjLoadFromFile(w.core, n, file.path.c_str()) != 0)
      state.SkipWithError("load failed");
    KOVObjDelete(w.core, &w.core->objects, &w.core->total_objects, n);
    const double t1 = bench::CpuNow();
    benchmark::DoNotOptimize(bench::ReadSplitStrtod(file.path.c_str()));
    const double t2 = bench::CpuNow();
    reader_s += (t1 - t0);
    bound_s += (t2 - t1);
  }
  const double it = double(state.iterations());
  state.counters["reader_MBps"] = mb * it / reader_s;
  state.counters["bound_MBps"] = mb * it / bound_s;
  state.counters["ratio"] = bound_s / reader_s;
}
BENCHMARK(BM_ObjLoadVsLowerBound)->Unit(benchmark::kMillisecond);

}  // namespace
