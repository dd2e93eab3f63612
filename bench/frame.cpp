// One in-flight frame of the bundled Los Angeles scene at 1024 x 768 from
// fixed cameras (cockpit, spot, map), and of the same scene with 2 000
// generated objects in range, against the floor of clearing and
// swapping the same window in the same run. Needs an X display with GLX (run
// under Xvfb; with Mesa's software GL this measures the CPU rasteriser).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "draw/cull.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "draw/terrain.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "models/texture.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

#include "bundled_scene.h"

namespace {

constexpr int kHorizonBands = 7;
constexpr int kHorizonTexels = 32;
using bench::kPlayerDir;
using bench::kPlayerPos;

// The bundled scene with its first weather preset; the sky state the per-pass
// scene update keeps (sun, light, horizon bands) is set once by hand.
struct FrameWorld : bench::BundledScene {
  FrameWorld() : BundledScene("bench_frame") {
    if (Ready()) SetSky();
  }

  void SetSky() {
    scene->time_of_day = 10 * 3600;
    const float sun[3] = {0.4f, -0.3f, 0.866f};
    std::memcpy(scene->sun_dir, sun, sizeof(sun));
    scene->sun_up = 1;
    for (int i = 0; i < 3; i++) scene->light_color[i] = 1.0f;
    if (scene->total_horizon_textures >= kHorizonBands) return;
    scene->horizon_textures =
        static_cast<MOXTexture **>(calloc(kHorizonBands, sizeof(MOXTexture *)));
    scene->total_horizon_textures = kHorizonBands;
    const float *sky = scene->sky_colors[0];
    for (int i = 0; i < kHorizonBands; i++) {
      const float bright[3] = {std::min(1.0f, sky[0] + 0.05f * i),
                               std::min(1.0f, sky[1] + 0.04f * i),
                               std::min(1.0f, sky[2] + 0.02f * i)};
      scene->horizon_textures[i] =
          KOVCreateHorizonTexture(nullptr, bright, sky, kHorizonTexels, 0.5f);
    }
  }
};

FrameWorld &World() {
  static FrameWorld w;
  return w;
}

void Finish(GWDisplay *d) {
  gl.Finish();
  XSync(d->x_display, False);
}

// Milliseconds of processor time used so far by the whole process (who
// RUSAGE_SELF, the rasteriser's threads too: steadier than the wall clock on
// a loaded machine) or by the calling thread (RUSAGE_THREAD).
double CpuMs(int who) {
  rusage r{};
  getrusage(who, &r);
  return 1e3 * double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         1e-3 * double(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
}
double ProcessCpuMs() {
  return CpuMs(RUSAGE_SELF);
}
double MainThreadCpuMs() {
  return CpuMs(RUSAGE_THREAD);
}

// Milliseconds of one clear and swap of the window: the floor every frame
// pays whatever it draws.
double ClearAndSwapMs(GWDisplay *d) {
  const auto t0 = std::chrono::steady_clock::now();
  gl.ClearColor(0.5f, 0.6f, 0.8f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GWSwapBuffer(d);
  Finish(d);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ClearAndSwap(benchmark::State &state) {
  FrameWorld &w = World();
  if (w.core == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ClearAndSwapMs(w.core->display));
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Options a step of the frame hangs on, for timing the frame by step.
enum StepsOff : int {
  kNone = 0,
  kTexturedGround = 1,  // the near ground model
  kTexturedClouds = 2,  // horizon, cloud layers and billboards
  kCelestial = 4,       // sun and moon, scene light
};

void DumpFrame(FrameWorld &w, const char *dir, const std::string &name);

void FrameCase(benchmark::State &state, int camera_ref, int steps_off) {
  FrameWorld &w = World();
  if (!w.Ready()) {
    state.SkipWithError("no X display or no scene");
    return;
  }
  KOVScene *s = w.scene;
  s->camera_ref = camera_ref;
  s->spot_view_dir[0] = 2.8f;
  s->spot_view_dir[1] = 0.25f;
  s->spot_view_dist = 40.0f;
  s->map_view_pos[0] = kPlayerPos[0];
  s->map_view_pos[1] = kPlayerPos[1];
  s->map_view_pos[2] = 3000.0f;
  KOVOptions &o = w.core->options;
  const KOVOptions saved = o;
  if (steps_off & kTexturedGround) o.textured_ground = 0;
  if (steps_off & kTexturedClouds) o.textured_clouds = 0;
  if (steps_off & kCelestial) o.celestial_objects = 0;
  // Each iteration draws a frame, then clears and swaps once more, so the
  // frame and its floor are measured side by side under the same load; only
  // the frame counts as the iteration's time.
  // Processor time is taken too: the rasteriser's threads share the machine.
  std::vector<double> frames, floors, frame_cpus, floor_cpus, main_cpus;
  long chunks_drawn0 = 0, chunks_left0 = 0;
  KOVDrawTerrainCounts(&chunks_drawn0, &chunks_left0, nullptr);
  for (auto _ : state) {
    const double m0 = MainThreadCpuMs();
    const double c0 = ProcessCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    KOVDraw(w.core);
    Finish(w.core->display);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(ms / 1000.0);
    frames.push_back(ms);
    const double c1 = ProcessCpuMs();
    main_cpus.push_back(MainThreadCpuMs() - m0);
    frame_cpus.push_back(c1 - c0);
    floors.push_back(ClearAndSwapMs(w.core->display));
    floor_cpus.push_back(ProcessCpuMs() - c1);
  }
  const double frame_ms = Median(frames), floor_ms = Median(floors);
  state.counters["floor_ms"] = floor_ms;
  state.counters["frame_ms"] = frame_ms;
  state.counters["ratio"] = frame_ms / floor_ms;
  state.counters["fps"] = 1000.0 / frame_ms;
  const double frame_cpu = Median(frame_cpus), floor_cpu = Median(floor_cpus);
  state.counters["frame_cpu_ms"] = frame_cpu;
  state.counters["cpu_ratio"] = floor_cpu > 0.0 ? frame_cpu / floor_cpu : 0.0;
  // The calling thread's share (vertices, set-up, binning, the swap's copy),
  // and the quickest frame and floor: steadier when the machine is busy.
  state.counters["main_cpu_ms"] = Median(main_cpus);
  if (!frames.empty()) {
    state.counters["frame_min_ms"] = *std::min_element(frames.begin(), frames.end());
    state.counters["floor_min_ms"] = *std::min_element(floors.begin(), floors.end());
  }
  // Terrain chunks drawn and left out per frame.
  long chunks_drawn = 0, chunks_left = 0;
  KOVDrawTerrainCounts(&chunks_drawn, &chunks_left, nullptr);
  const double n = frames.empty() ? 1.0 : double(frames.size());
  state.counters["chunks_drawn"] = double(chunks_drawn - chunks_drawn0) / n;
  state.counters["chunks_left"] = double(chunks_left - chunks_left0) / n;
  o = saved;
}
// A case of the bundled scene. With a dump name its frame is dumped too (see
// DumpFrame) as "scene_<name>.rgba".
void BM_Frame(benchmark::State &state, int camera_ref, int steps_off, const char *dump_name) {
  FrameCase(state, camera_ref, steps_off);
  const char *dir = std::getenv("KOV_BENCH_FRAME_DUMP");
  if (dump_name != nullptr && dir != nullptr && *dir != '\0' && World().Ready())
    DumpFrame(World(), dir, std::string("scene_") + dump_name);
}
#define KOV_FRAME_BENCH(name, ref, off, dump)            \
  BENCHMARK_CAPTURE(BM_Frame, name, int(ref), off, dump) \
      ->Unit(benchmark::kMillisecond)                    \
      ->UseManualTime()
KOV_FRAME_BENCH(cockpit, KOVCameraRefCockpit, kNone, "cockpit");
KOV_FRAME_BENCH(spot, KOVCameraRefSpot, kNone, "spot");
KOV_FRAME_BENCH(map, KOVCameraRefMap, kNone, "map");
// The cockpit frame by step: without the near ground, without the clouds and
// horizon, without sun and moon, and with only the clear and the far ground.
KOV_FRAME_BENCH(cockpit_no_near_ground, KOVCameraRefCockpit, kTexturedGround, nullptr);
KOV_FRAME_BENCH(cockpit_no_clouds, KOVCameraRefCockpit, kTexturedClouds, nullptr);
KOV_FRAME_BENCH(cockpit_no_sun, KOVCameraRefCockpit, kCelestial, nullptr);
KOV_FRAME_BENCH(cockpit_far_ground_only, KOVCameraRefCockpit,
                kTexturedGround | kTexturedClouds | kCelestial, nullptr);

// A generated crowd of kCrowd objects within 1.5 km of the player, added
// once after the bundled-scene cases: model objects sharing the models of
// the scene's first static object, premodeled buildings and towers, people
// (some swimming, some waving) and runways and helipads, all in range.
constexpr int kCrowd = 2000;
constexpr float kCrowdSpacing = 33.0f;
constexpr int kCrowdRow = 45;

KOVObject *FirstStatic(KOVCore *core) {
  for (int i = 0; i < core->total_objects; i++) {
    KOVObject *o = core->objects[i];
    if (o != nullptr && o->obj_type == KOVObjTypeStatic && o->obj_models[0] != nullptr) return o;
  }
  return nullptr;
}

void AddCrowd(FrameWorld &w) {
  static bool added = false;
  if (added) return;
  added = true;
  KOVCore *core = w.core;
  const KOVObject *model_obj = FirstStatic(core);
  const int types[] = {KOVObjTypeStatic,     KOVObjTypePremodeled, KOVObjTypeHuman,
                       KOVObjTypePremodeled, KOVObjTypeHelipad,    KOVObjTypeRunway};
  for (int i = 0; i < kCrowd; i++) {
    int type = types[i % 6];
    if (type == KOVObjTypeStatic && model_obj == nullptr) type = KOVObjTypePremodeled;
    if (type == KOVObjTypeRunway && i % 60 != 5) type = KOVObjTypeHuman;
    const int n = KOVObjNew(w.scene, &core->objects, &core->total_objects, type);
    if (n < 0) break;
    KOVObject *o = core->objects[n];
    o->obj_pos[0] = kPlayerPos[0] + kCrowdSpacing * float(i % kCrowdRow - kCrowdRow / 2);
    o->obj_pos[1] = kPlayerPos[1] + kCrowdSpacing * float(i / kCrowdRow - kCrowdRow / 2);
    o->obj_dir[0] = 0.1f * float(i % 7);
    o->obj_range = 5000.0f;
    o->obj_range_far = 5000.0f;
    o->obj_temperature = 0.5f;
    switch (type) {
      case KOVObjTypeStatic:
        for (int m = 0; m < KOVObjModelSlots; m++) {
          o->obj_models[m] = model_obj->obj_models[m];
          if (o->obj_models[m] != nullptr) o->obj_models[m]->ref_count++;
        }
        o->obj_flags = model_obj->obj_flags;
        break;
      case KOVObjTypePremodeled: {
        auto *pm = static_cast<KOVObjPremodeled *>(o->obj_data);
        const int kinds[] = {0, 1, 3, 4, 5};
        pm->kind = kinds[(i / 6) % 5];
        pm->length = 20.0f + float(i % 5);
        pm->width = 15.0f;
        pm->height = pm->kind >= 3 ? 60.0f : 25.0f;
        pm->texture_num[0] = pm->texture_num[1] = pm->texture_num[2] = -1;
        break;
      }
      case KOVObjTypeHuman: {
        auto *h = static_cast<KOVObjHuman *>(o->obj_data);
        h->flags = (i % 4 == 0) ? KOVHumanFlagInWater : KOVHumanFlagNeedRescue | KOVHumanFlagAware;
        h->anim_pos = std::uint16_t(i * 977);
        h->water_ripple_tex_num = -1;
        h->assisting_humans = i % 3 == 0 ? 1 : 0;
        for (auto &c : h->palette) c[0] = c[1] = c[2] = c[3] = 0.6f;
        for (auto &c : h->assisting_palette) c[0] = c[1] = c[2] = c[3] = 0.4f;
        break;
      }
      case KOVObjTypeHelipad: {
        auto *hp = static_cast<KOVObjHelipad *>(o->obj_data);
        hp->style = (i / 6) % 4;
        hp->length = hp->width = 20.0f;
        hp->recession = 5.0f;
        hp->flags = KOVHelipadFlagEdgeLighting;
        hp->texture_num = -1;
        break;
      }
      case KOVObjTypeRunway: {
        auto *rw = static_cast<KOVObjRunway *>(o->obj_data);
        rw->length = 1500.0f;
        rw->width = 40.0f;
        rw->dashes = 20;
        rw->edge_light_spacing = 60.0f;
        rw->flags = KOVRunwayFlagBorders | KOVRunwayFlagNorthGS | KOVRunwayFlagSouthGS;
        rw->north_approach_lighting = rw->south_approach_lighting = 0xf;
        rw->texture_num = -1;
        break;
      }
      default: break;
    }
  }
}

// With KOV_BENCH_FRAME_DUMP set to a folder, one more frame of each scene and
// crowd case is drawn after its timing and its pixels written there as raw RGBA
// ("<case>.rgba"), so that two builds can be compared byte for byte.
void DumpFrame(FrameWorld &w, const char *dir, const std::string &name) {
  KOVDraw(w.core);
  Finish(w.core->display);
  int width = 0, height = 0;
  GWContextGet(w.core->display, GWContextCurrent(w.core->display), nullptr, nullptr, nullptr,
               nullptr, &width, &height);
  std::vector<unsigned char> px(size_t(width) * size_t(height) * 4);
  // The software GL keeps the back buffer's pixels through the swap.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  const std::string path = std::string(dir) + "/" + name + ".rgba";
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(px.data(), 1, px.size(), f);
    std::fclose(f);
  }
}

// The case's own view, and for the spot case the crowd seen from above in
// four directions too, so that many objects lie across the window's edges.
void DumpCrowdFrame(FrameWorld &w, const char *name) {
  const char *dir = std::getenv("KOV_BENCH_FRAME_DUMP");
  if (dir == nullptr || *dir == '\0') return;
  DumpFrame(w, dir, name);
  if (std::strcmp(name, "spot") != 0) return;
  KOVScene *s = w.scene;
  const float saved[3] = {s->spot_view_dir[0], s->spot_view_dir[1], s->spot_view_dist};
  for (int k = 0; k < 4; k++) {
    s->spot_view_dir[0] = 1.6f * float(k);
    s->spot_view_dir[1] = -0.9f;
    s->spot_view_dist = 250.0f;
    DumpFrame(w, dir, std::string(name) + "_above" + std::to_string(k));
  }
  s->spot_view_dir[0] = saved[0];
  s->spot_view_dir[1] = saved[1];
  s->spot_view_dist = saved[2];
}

void BM_CrowdFrame(benchmark::State &state, int camera_ref, const char *name) {
  FrameWorld &w = World();
  if (!w.Ready()) {
    state.SkipWithError("no X display or no scene");
    return;
  }
  AddCrowd(w);
  // KOV_BENCH_NO_CULL draws every object in range, for comparing frames.
  KOVDrawSetObjectCulling(std::getenv("KOV_BENCH_NO_CULL") == nullptr);
  // GL matrix reads per frame (each stalls a hardware pipeline): counted
  // through the dispatch table while the case runs.
  static long matrix_reads;
  matrix_reads = 0;
  static const auto get_doublev = gl.GetDoublev;
  gl.GetDoublev = [](GLenum pname, GLdouble *v) {
    if (pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX) matrix_reads++;
    get_doublev(pname, v);
  };
  FrameCase(state, camera_ref, kNone);
  gl.GetDoublev = get_doublev;
  if (state.iterations() > 0)
    state.counters["matrix_reads"] = double(matrix_reads) / double(state.iterations());
  DumpCrowdFrame(w, name);
}
BENCHMARK_CAPTURE(BM_CrowdFrame, cockpit_2000_objects, int(KOVCameraRefCockpit), "cockpit")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_CrowdFrame, spot_2000_objects, int(KOVCameraRefSpot), "spot")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
