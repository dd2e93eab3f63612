// Weather presets read from "weather.ini".
#ifndef KOV_WORLD_WEATHER_H
#define KOV_WORLD_WEATHER_H

struct KOVCore;
struct KOVScene;
struct KOVCloudLayer;
struct KOVCloudBB;

// One weather preset.
struct KOVWeatherEntry {
  char *name;
  float sky_nominal[4], sky_brighten[4], sky_darken[4];  // r, g, b, a
  float star_low[4], star_high[4];
  float sun_low[4], sun_high[4];
  float moon_low[4], moon_high[4];
  float atmosphere_dist_coeff;
  float atmosphere_dens_coeff;
  float rain_dens_coeff;
  KOVCloudLayer **cloud_layers;
  int total_cloud_layers;
  KOVCloudBB **cloud_bbs;
  int total_cloud_bbs;
};

// The preset list held by the core.
struct KOVWeatherPresets {
  KOVCore *core;
  KOVWeatherEntry **entries;
  int total_entries;
};

KOVWeatherPresets *KOVWeatherPresetsInit(KOVCore *core);
int KOVWeatherLoadFromFile(KOVWeatherPresets *presets, const char *path);
void KOVWeatherSetScenePreset(KOVWeatherPresets *presets, KOVScene *scene, const char *name);
void KOVWeatherEntryDelete(KOVWeatherPresets *presets, KOVWeatherEntry *entry);
void KOVWeatherPresetsShutdown(KOVWeatherPresets *presets);

#endif
