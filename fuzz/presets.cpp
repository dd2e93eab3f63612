// Fuzzes the weather and human preset readers with arbitrary file contents and
// checks the clamps they promise on what they store.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/human.h"
#include "world/visual.h"
#include "world/weather.h"

namespace {

std::string g_path;
FILE *g_null;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char tmpl[] = "/tmp/kov-fuzz-presets-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) abort();
  close(fd);
  g_path = tmpl;
  g_null = fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *fp = fopen(g_path.c_str(), "wb");
  if (fp == nullptr) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);

  KOVWeatherPresets *weather = KOVWeatherPresetsInit(nullptr);
  KOVHumanPresets *humans = KOVHumanPresetsInit(nullptr);
  // The readers' warnings would flood the log; sanitizer reports go to the
  // descriptor directly and still show.
  FILE *saved_stderr = stderr;
  stderr = g_null;
  const int rw = KOVWeatherLoadFromFile(weather, g_path.c_str());
  const int rh = KOVHumanLoadFromFile(humans, g_path.c_str());
  stderr = saved_stderr;

  Check(rw == 0 && rh == 0);
  CheckWeather(weather);
  CheckHumans(humans);
  KOVWeatherPresetsShutdown(weather);
  KOVHumanPresetsShutdown(humans);
  return 0;
}
