// Fuzzes the weather and human preset readers with arbitrary file contents and
// checks the clamps they promise on what they store.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/options.h"
#include "draw/frame.h"
#include "fuzz_util.h"
#include "world/human.h"
#include "world/visual.h"
#include "world/weather.h"

using fuzz::Check;

namespace {

// The input, as a file the readers open by path.
const fuzz::MemFile g_in("presets");

// A layer lays no more tiles than it shows within the farthest visibility
// from a camera up to one tile off its centre.
bool WithinVisibility(const KOVCloudLayer *l) {
  const float tw = float(l->tile_width), th = float(l->tile_height);
  const float range = std::max({l->range, tw, th});
  const float reach = KOVDrawVisibility(KOVVisibilityMaxTop) + std::max(tw, th);
  return KOVObjTilePlaneTileCount(-range, range, tw, th) <=
         KOVObjTilePlaneTileCount(-reach, reach, tw, th);
}

void CheckWeather(const KOVWeatherPresets *p) {
  Check(p->total_entries >= 0);
  for (int i = 0; i < p->total_entries; i++) {
    const KOVWeatherEntry *e = p->entries[i];
    if (e == nullptr) continue;
    Check(e->total_cloud_layers <= 4);
    for (int k = 0; k < e->total_cloud_layers; k++) {
      const KOVCloudLayer *l = e->cloud_layers[k];
      if (l == nullptr) continue;
      // Zero until a size or range line sets them, then at least 100.
      Check(l->tile_width == 0 || l->tile_width >= 100);
      Check(l->tile_height == 0 || l->tile_height >= 100);
      Check(l->range == 0.0f || l->range >= 100.0f);
      Check(std::isfinite(l->range) && std::isfinite(l->z));
      Check(WithinVisibility(l));
      Check(l->tile_model == nullptr);
    }
    for (int k = 0; k < e->total_cloud_bbs; k++) {
      const KOVCloudBB *b = e->cloud_bbs[k];
      if (b == nullptr) continue;
      Check(b->tile_width == 0 || b->tile_width >= 100);
      Check(b->tile_height == 0 || b->tile_height >= 100);
      Check(b->width == 0.0f || b->width >= 100.0f);
      Check(b->height == 0.0f || b->height >= 100.0f);
      Check(std::isfinite(b->width) && std::isfinite(b->height));
      Check(std::isfinite(b->x) && std::isfinite(b->y) && std::isfinite(b->z));
      // Within a day either way: the strike times are added to the clock.
      Check(std::labs(b->lightning_min_int) <= 86400000L);
      Check(std::labs(b->lightning_max_int) <= 86400000L);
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
