// The flight state both the stepping tests and the benchmarks start from: a
// core record with default options and no sound layer, a zeroed scene with a
// real flight-dynamics realm (no callbacks registered) and an empty object
// list, and the clock globals at 10:00 with a 20 ms pass. Plain, without the
// test framework, so the benchmarks can use it too.
#ifndef KOV_TESTS_SUPPORT_FLIGHT_CORE_H
#define KOV_TESTS_SUPPORT_FLIGHT_CORE_H

#include <cstdint>
#include <cstdlib>

#include "core/core.h"
#include "core/options.h"
#include "sfm/sfm.h"
#include "world/scene.h"

namespace flight {

constexpr std::int64_t kTenAm = 36000000;  // ms since midnight
constexpr std::int64_t kPassMs = 20;

struct FlightCore {
  FlightCore() {
    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    KOVOptionsSetDefaults(&core->options);
    core->cur_menu = -1;
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    core->scene = scene;
    scene->player_obj_num = -1;
    scene->camera_target = -1;
    scene->horizon_slot = -1;
    scene->realm = SFMInit();
    cur_millitime = kTenAm;
    lapsed_millitime = kPassMs;
    time_compensation = kPassMs / 1000.0f;
    time_compression = 1.0f;
  }
  ~FlightCore() {
    KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
    free(scene);
    free(core);
  }
  FlightCore(const FlightCore &) = delete;
  FlightCore &operator=(const FlightCore &) = delete;

  KOVCore *core;
  KOVScene *scene;
};

}  // namespace flight

#endif
