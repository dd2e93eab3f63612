// Weather presets read from "weather.ini".
#ifndef KOV_WORLD_WEATHER_H
#define KOV_WORLD_WEATHER_H

struct KOVCore;
struct KOVScene;
struct KOVCloudLayer;
struct KOVCloudBB;

// One weather preset; cloud definitions hold no display lists.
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

// A new empty list holding the core, or null.
KOVWeatherPresets *KOVWeatherPresetsInit(KOVCore *core);
// Empties the list and reads the file; 0, or -1. A cloud value that is not a
// finite number a float holds is refused, lightning intervals are held to a day either way,
// a layer's range to what it shows within the farthest visibility, and a
// preset to four layers, each with a warning.
int KOVWeatherLoadFromFile(KOVWeatherPresets *presets, const char *path);
// Resets the scene's sky to the defaults, removes its clouds, then applies the
// named preset (case ignored; an unknown name takes the first preset, no name
// the first silently): colours, coefficients and new clouds.
void KOVWeatherSetScenePreset(KOVWeatherPresets *presets, KOVScene *scene, const char *name);
// Frees the entry with its cloud definitions; null is ignored.
void KOVWeatherEntryDelete(KOVWeatherPresets *presets, KOVWeatherEntry *entry);
// Frees every entry, the array and the list; null is ignored.
void KOVWeatherPresetsShutdown(KOVWeatherPresets *presets);

#endif
