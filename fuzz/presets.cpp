// Fuzzes the weather and human preset readers with arbitrary file contents and
// checks the clamps they promise on what they store.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "world/human.h"
#include "world/visual.h"
#include "world/weather.h"

using fuzz::Check;

namespace {

// The input, as a file the readers open by path.
const fuzz::MemFile g_in("presets");

void CheckWeather(const KOVWeatherPresets *p) {
  Check(p->total_entries >= 0);
  for (int i = 0; i < p->total_entries; i++) {
    const KOVWeatherEntry *e = p->entries[i];
    if (e == nullptr) continue;
    for (int k = 0; k < e->total_cloud_layers; k++) {
      const KOVCloudLayer *l = e->cloud_layers[k];
      if (l == nullptr) continue;
      // Zero until a size or range line sets them, then at least 100.
      Check(l->tile_width == 0 || l->tile_width >= 100);
      Check(l->tile_height == 0 || l->tile_height >= 100);
      Check(l->range == 0.0f || l->range >= 100.0f);
      Check(l->tile_model == nullptr);
    }
    for (int k = 0; k < e->total_cloud_bbs; k++) {
      const KOVCloudBB *b = e->cloud_bbs[k];
      if (b == nullptr) continue;
      Check(b->tile_width == 0 || b->tile_width >= 100);
      Check(b->tile_height == 0 || b->tile_height >= 100);
      Check(b->width == 0.0f || b->width >= 100.0f);
      Check(b->height == 0.0f || b->height >= 100.0f);
    }
  }
}

void CheckHumans(const KOVHumanPresets *p) {
  Check(p->total_entries >= 0);
  for (int i = 0; i < p->total_entries; i++) {
    const KOVHumanEntry *e = p->entries[i];
    if (e == nullptr) continue;
    Check(e->mass >= 0.0f && e->height >= 0.0f && e->assisting_humans >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) return 0;

  KOVWeatherPresets *weather = KOVWeatherPresetsInit(nullptr);
  KOVHumanPresets *humans = KOVHumanPresetsInit(nullptr);
  int rw, rh;
  {
    // The readers' warnings would flood the log.
    fuzz::QuietStderr quiet;
    rw = KOVWeatherLoadFromFile(weather, g_in.c_str());
    rh = KOVHumanLoadFromFile(humans, g_in.c_str());
  }

  Check(rw == 0 && rh == 0);
  CheckWeather(weather);
  CheckHumans(humans);
  KOVWeatherPresetsShutdown(weather);
  KOVHumanPresetsShutdown(humans);
  return 0;
}
