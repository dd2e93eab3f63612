// Weather presets: the "weather.ini" reader and the application of a preset's
// sky, atmosphere and clouds to a scene.
#include "world/weather.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/options.h"
#include "draw/frame.h"
#include "sfm/sfm.h"
#include "util/diag.h"
#include "util/fio.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"
#include "world/scene.h"
#include "world/visual.h"

// Smallest cloud tile size and layer range, metres.
constexpr double kCloudMinSize = 100.0;
// Most cloud layers a preset holds: every layer's tiles are compiled into the
// scene whenever the preset is applied.
constexpr int kCloudLayersMax = 4;
// Longest lightning interval either way, milliseconds: the program's clock
// starts again every midnight, so a longer wait never ends.
constexpr double kLightningIntervalMaxMs = 86400000.0;

// Scene sky defaults applied before every preset, in sky_colors order.
static const float kSkyDefaults[KOVSceneSkyColors][4] = {
    {0.54f, 0.71f, 0.96f, 1.0f},  // sky nominal
    {1.0f, 0.95f, 0.6f, 1.0f},    // sky brighten
    {0.96f, 0.6f, 0.6f, 0.96f},   // sky darken
    {1.0f, 1.0f, 1.0f, 1.0f},     // star low
    {1.0f, 1.0f, 1.0f, 1.0f},     // star high
    {1.0f, 1.0f, 1.0f, 1.0f},     // sun low
    {1.0f, 1.0f, 1.0f, 1.0f},     // sun high
    {1.0f, 1.0f, 1.0f, 1.0f},     // moon low
    {1.0f, 1.0f, 1.0f, 1.0f}};    // moon high
// These two hold only while no preset is in force: applying one overwrites both.
constexpr float kAtmosphereDistCoeffDefault = 0.9f;
constexpr float kAtmosphereDensCoeffDefault = 0.3f;

// ---------------------------------------------------------------------------
// Presets list.

KOVWeatherPresets *KOVWeatherPresetsInit(KOVCore *core) {
  // Zeroed memory makes an empty entry list, which the loader and the chooser accept as it is. The
  // core pointer is only borrowed, and shutdown does not free it.
  auto *presets = static_cast<KOVWeatherPresets *>(calloc(1, sizeof(KOVWeatherPresets)));
  if (presets != nullptr) presets->core = core;
  return presets;
}

void KOVWeatherEntryDelete(KOVWeatherPresets *, KOVWeatherEntry *entry) {
  if (entry == nullptr) return;
  free(entry->name);
  // A preset's layers are plain definitions that never had a tile model compiled, so no scene is
  // needed to delete them.
  KOVPtrListDeleteAll(&entry->cloud_layers, &entry->total_cloud_layers,
                      [](KOVCloudLayer *layer) { KOVCloudLayerDelete(nullptr, layer); });
  KOVPtrListDeleteAll(&entry->cloud_bbs, &entry->total_cloud_bbs, KOVCloudBBDelete);
  free(entry);
}

// Empties the list but keeps the presets object, so a reload and the shutdown can share it.
static void PresetsDeleteEntries(KOVWeatherPresets *presets) {
  KOVPtrListDeleteAll(&presets->entries, &presets->total_entries,
                      [presets](KOVWeatherEntry *e) { KOVWeatherEntryDelete(presets, e); });
}

void KOVWeatherPresetsShutdown(KOVWeatherPresets *presets) {
  if (presets == nullptr) return;
  PresetsDeleteEntries(presets);
  free(presets);
}

// ---------------------------------------------------------------------------
// Reader.

namespace {

// What the reader is filling.
struct WeatherReader {
  const char *path;
  FILE *fp;
  KOVWeatherPresets *presets;
  KOVWeatherEntry *entry;  // current preset, none before the first PresetAdd
  // This and bb point into lists owned by a preset. They stay valid through the whole read,
  // because no entry is deleted until the file has been read.
  KOVCloudLayer *layer;    // current layer definition; kept across PresetAdd
  KOVCloudBB *bb;          // current billboard definition; kept across PresetAdd
};

// A whole number from a file value, held to the int range (not a number: lo).
int WholeAtLeast(double v, double lo) {
  // The negated test sends a value that is not a number to lo. The upper limit is applied before
  // the cast, since converting a double outside the int range is undefined. With lo = 100, 40
  // gives 100, 2500.7 gives 2500 and 5e12 gives 2147483647.
  if (!(v >= lo)) v = lo;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(v);
}

// True when each of the n values is a finite number a float holds (the
// cloud records keep floats); otherwise warns that the line is ignored.
bool AllFinite(const WeatherReader &r, const char *key, const double *v, int n) {
  for (int i = 0; i < n; i++) {
    // The comparison is false for infinities and for a value that is not a number, so both reach
    // the warning. The first bad value ends the check, giving one warning a line, and callers
    // store nothing from that line.
    if (std::fabs(v[i]) <= FLT_MAX) continue;
    fprintf(stderr,
            "%s: %s: Warning: value `%g' is not a finite number of at most %g; the line is "
            "ignored.\n",
            r.path, key, v[i], static_cast<double>(FLT_MAX));
    return false;
  }
  return true;
}

// A lightning interval in whole milliseconds, held to a day either way with a
// warning (the strike times are added to the clock each pass).
long LightningMs(const WeatherReader &r, double v) {
  // The fraction is dropped, so 1500.9 becomes 1500, and 90000000 is held to 86400000 with its
  // sign kept. Callers run AllFinite first; within a day either way the value fits even a 32-bit
  // long.
  if (std::fabs(v) <= kLightningIntervalMaxMs) return static_cast<long>(v);
  const double bounded = v < 0.0 ? -kLightningIntervalMaxMs : kLightningIntervalMaxMs;
  fprintf(stderr,
          "%s: CloudBBLighteningInterval: Warning: lightning interval `%g' ms is more than %.0f ms "
          "either way (the program's clock starts again every midnight); using %.0f.\n",
          r.path, v, kLightningIntervalMaxMs, bounded);
  return static_cast<long>(bounded);
}

float AtLeast(double v, double lo) {
  // Callers have already passed the value through AllFinite, so the conversion to float cannot
  // overflow.
  return static_cast<float>(v >= lo ? v : lo);
}

void ReadColor(WeatherReader &r, float *c1, float *c2) {
  // The zeros stand for any component the read does not write. The line is read before the targets
  // are looked at, so it is consumed even when there is nowhere to put it.
  double v[4] = {};
  FGetValuesF(r.fp, v, 4);
  float *targets[] = {c1, c2};
  // One line may fill two colours, as ColorStar does for low and high; a null target is passed
  // over.
  for (float *c : targets) {
    if (c == nullptr) continue;
    for (int i = 0; i < 4; i++) c[i] = static_cast<float>(v[i]);
  }
}

double ReadValue(WeatherReader &r) {
  double v = 0.0;
  FGetValuesF(r.fp, &v, 1);
  return v;
}

// Replaces *dst by the rest of the line.
void ReadText(WeatherReader &r, char **dst) {
  // The text is fetched first so the line is used up in either case. The string then belongs to
  // *dst, and since the old one is freed, the last of several repeated lines wins.
  char *s = FGetString(r.fp);
  if (dst == nullptr) {
    free(s);
    return;
  }
  free(*dst);
  *dst = s;
}

void PresetAdd(WeatherReader &r) {
  char *name = FGetString(r.fp);
  // The current preset is dropped before anything can fail. If memory runs out, the colour lines
  // that follow are ignored instead of changing the preset before this one.
  r.entry = nullptr;
  // Growing the list gives the index of the new slot, or a negative number on failure, in which
  // case the name read above still has to be freed here.
  const int n = KOVPtrListGrow(&r.presets->entries, &r.presets->total_entries);
  if (n < 0) {
    free(name);
    return;
  }
  auto *entry = static_cast<KOVWeatherEntry *>(calloc(1, sizeof(KOVWeatherEntry)));
  if (entry == nullptr) {
    free(name);
    return;
  }
  entry->name = name;
  r.presets->entries[n] = entry;
  r.entry = entry;
}

void CloudLayerAdd(WeatherReader &r) {
  // This key's own text is not used, but the rest of its line has to be skipped before the next
  // parameter is looked for.
  FSeekNextLine(r.fp);
  if (r.entry == nullptr) return;
  if (r.entry->total_cloud_layers >= kCloudLayersMax) {
    // Clearing the current layer makes the size, range, altitude and texture lines of a fifth
    // layer fall away. Otherwise they would overwrite the fourth.
    r.layer = nullptr;
    fprintf(stderr,
            "%s: CloudLayerAdd: Warning: preset \"%s\" already has %i cloud layers, the most a "
            "preset holds (each layer's tiles are compiled into the scene); the layer is "
            "ignored.\n",
            r.path, DiagPrintable(r.entry->name).c_str(), kCloudLayersMax);
    return;
  }
  auto *layer = static_cast<KOVCloudLayer *>(calloc(1, sizeof(KOVCloudLayer)));
  r.layer = nullptr;
  if (layer == nullptr) return;
  // The layer becomes current only after the preset owns it, so the reader never points to a
  // record that is in no list.
  if (KOVPtrListAppend(&r.entry->cloud_layers, &r.entry->total_cloud_layers, layer) < 0) {
    free(layer);
    return;
  }
  r.layer = layer;
}

// Works like CloudLayerAdd but without a limit on the number, since a billboard set only stores
// values and compiles no tiles.
void CloudBBAdd(WeatherReader &r) {
  FSeekNextLine(r.fp);
  if (r.entry == nullptr) return;
  auto *bb = static_cast<KOVCloudBB *>(calloc(1, sizeof(KOVCloudBB)));
  r.bb = nullptr;
  if (bb == nullptr) return;
  if (KOVPtrListAppend(&r.entry->cloud_bbs, &r.entry->total_cloud_bbs, bb) < 0) {
    free(bb);
    return;
  }
  r.bb = bb;
}

// Colour and coefficient fields of a preset; the values are read and dropped
// while no preset has been started.
using ColorField = float (KOVWeatherEntry::*)[4];
using CoeffField = float KOVWeatherEntry::*;

// Pointers to members let one function serve all the colour keys. With no preset started both
// targets are null, and ReadColor reads the values and drops them.
void KeyColor(WeatherReader &r, ColorField f1, ColorField f2 = nullptr) {
  float *c1 = r.entry != nullptr ? r.entry->*f1 : nullptr;
  float *c2 = r.entry != nullptr && f2 != nullptr ? r.entry->*f2 : nullptr;
  ReadColor(r, c1, c2);
}

void KeyCoeff(WeatherReader &r, CoeffField f) {
  const double v = ReadValue(r);
  if (r.entry != nullptr) r.entry->*f = static_cast<float>(v);
}

void CloudLayerSize(WeatherReader &r) {
  double v[2] = {};
  FGetValuesF(r.fp, v, 2);
  // The missing layer is tested first, so a line that would be ignored anyway causes no warning
  // about its values.
  if (r.layer == nullptr || !AllFinite(r, "CloudLayerSize", v, 2)) return;
  // Each side is raised on its own: a line with 50 and 3000 gives a tile of 100 by 3000.
  r.layer->tile_width = WholeAtLeast(v[0], kCloudMinSize);
  r.layer->tile_height = WholeAtLeast(v[1], kCloudMinSize);
}

void CloudLayerRange(WeatherReader &r) {
  const double v = ReadValue(r);
  if (r.layer == nullptr || !AllFinite(r, "CloudLayerRange", &v, 1)) return;
  // Only the lower limit is applied here. The upper one depends on the tile size, which may come
  // later in the file, so BoundCloudLayers applies it once everything is read.
  r.layer->range = AtLeast(v, kCloudMinSize);
}

void CloudLayerAltitude(WeatherReader &r) {
  const double v = ReadValue(r);
  if (r.layer == nullptr || !AllFinite(r, "CloudLayerAltitude", &v, 1)) return;
  // The file gives feet and the record keeps metres, so 10000 becomes 3048. The result is smaller
  // than the checked input and still fits a float.
  r.layer->z = static_cast<float>(SFMFeetToMeters(v));
}

void CloudLayerTexture(WeatherReader &r) {
  ReadText(r, r.layer != nullptr ? &r.layer->tex_name : nullptr);
}

void CloudBBSize(WeatherReader &r) {
  double v[4] = {};
  FGetValuesF(r.fp, v, 4);
  if (r.bb == nullptr || !AllFinite(r, "CloudBBSize", v, 4)) return;
  // The first two values become whole numbers like a layer's tile size, the last two stay floats;
  // all four have the same minimum of 100.
  r.bb->tile_width = WholeAtLeast(v[0], kCloudMinSize);
  r.bb->tile_height = WholeAtLeast(v[1], kCloudMinSize);
  r.bb->width = AtLeast(v[2], kCloudMinSize);
  r.bb->height = AtLeast(v[3], kCloudMinSize);
}

void CloudBBOffset(WeatherReader &r) {
  double v[3] = {};
  FGetValuesF(r.fp, v, 3);
  if (r.bb == nullptr || !AllFinite(r, "CloudBBOffset", v, 3)) return;
  // Offsets are stored as given, with no minimum and no conversion from feet, so negative ones are
  // kept.
  r.bb->x = static_cast<float>(v[0]);
  r.bb->y = static_cast<float>(v[1]);
  r.bb->z = static_cast<float>(v[2]);
}

void CloudBBTexture(WeatherReader &r) {
  ReadText(r, r.bb != nullptr ? &r.bb->tex_name : nullptr);
}

void CloudBBLighteningInterval(WeatherReader &r) {
  double v[2] = {};
  FGetValuesF(r.fp, v, 2);
  if (r.bb == nullptr || !AllFinite(r, "CloudBBLighteningInterval", v, 2)) return;
  // The two limits are held separately: if only one is too long, the other keeps its own value.
  r.bb->lightning_min_int = LightningMs(r, v[0]);
  r.bb->lightning_max_int = LightningMs(r, v[1]);
}

// Holds a layer's range to what it can show: the layer is drawn around the
// camera's position snapped to its tiles, so tiles farther than the farthest
// visibility plus one tile from its centre are never in view.
void BoundCloudLayerRange(const WeatherReader &r, const KOVWeatherEntry *e, int n,
                          KOVCloudLayer *l) {
  const float tw = static_cast<float>(l->tile_width), th = static_cast<float>(l->tile_height);
  // Uses the rule of KOVCloudLayerNew, so the tiles counted below are the ones that would really
  // be compiled. For a layer whose size was never given both counts are 0 and it is left alone.
  const float range = std::max({l->range, tw, th});  // as the layer is made
  const float reach = KOVDrawVisibility(KOVVisibilityMaxTop) + std::max(tw, th);
  if (!(range > reach)) return;
  const long long tiles = KOVObjTilePlaneTileCount(-range, range, tw, th);
  const long long kept = KOVObjTilePlaneTileCount(-reach, reach, tw, th);
  // A range past the reach is cut only if that saves tiles. With tiles of 4000 and a reach of
  // 23000, a range of 23500 also needs 6 tiles along each half-axis, so it stays without a
  // warning; 25000 needs 7 and is cut.
  if (tiles <= kept) return;
  fprintf(stderr,
          "%s: CloudLayerRange: Warning: range `%g' of cloud layer %i of preset \"%s\" lays %lld "
          "tiles, more than the layer shows within the farthest visibility (%.0f m); using %.0f "
          "(%lld tiles).\n",
          r.path, static_cast<double>(l->range), n + 1, DiagPrintable(e->name).c_str(), tiles,
          static_cast<double>(KOVDrawVisibility(KOVVisibilityMaxTop)), static_cast<double>(reach),
          kept);
  // The preset's own definition is changed, so each later use of the preset takes the shorter
  // range without warning again.
  l->range = reach;
}

void BoundCloudLayers(const WeatherReader &r) {
  for (int i = 0; i < r.presets->total_entries && r.presets->entries != nullptr; i++) {
    const KOVWeatherEntry *e = r.presets->entries[i];
    if (e == nullptr || e->cloud_layers == nullptr) continue;
    for (int k = 0; k < e->total_cloud_layers; k++) {
      if (e->cloud_layers[k] != nullptr) BoundCloudLayerRange(r, e, k, e->cloud_layers[k]);
    }
  }
}

// Handles one parameter; false for a name the file format does not know.
bool HandleKey(WeatherReader &r, const char *key) {
  // Names are compared whole and without regard to case, so ColorStar does not catch ColorStarLow
  // and the order of the tests does not matter.
  auto is = [key](const char *name) { return strcasecmp(key, name) == 0; };
  if (is("Version")) {
    // The version numbers are read only to use up the line; nothing depends on them.
    double v[2] = {};
    FGetValuesF(r.fp, v, 2);
  } else if (is("PresetAdd")) {
    PresetAdd(r);
  } else if (is("ColorSkyNominal")) {
    KeyColor(r, &KOVWeatherEntry::sky_nominal);
  } else if (is("ColorSkyBrighten")) {
    KeyColor(r, &KOVWeatherEntry::sky_brighten);
  } else if (is("ColorSkyDarken")) {
    KeyColor(r, &KOVWeatherEntry::sky_darken);
  } else if (is("ColorStarLow")) {
    KeyColor(r, &KOVWeatherEntry::star_low);
  } else if (is("ColorStarHigh")) {
    KeyColor(r, &KOVWeatherEntry::star_high);
  } else if (is("ColorStar")) {
    // Sets both ends at once. A later ColorStarLow or ColorStarHigh line in the same preset still
    // replaces its own half, so the order in the file counts.
    KeyColor(r, &KOVWeatherEntry::star_low, &KOVWeatherEntry::star_high);
  } else if (is("ColorSunLow")) {
    KeyColor(r, &KOVWeatherEntry::sun_low);
  } else if (is("ColorSunHigh")) {
    KeyColor(r, &KOVWeatherEntry::sun_high);
  } else if (is("ColorSun")) {
    KeyColor(r, &KOVWeatherEntry::sun_low, &KOVWeatherEntry::sun_high);
  } else if (is("ColorMoonLow")) {
    KeyColor(r, &KOVWeatherEntry::moon_low);
  } else if (is("ColorMoonHigh")) {
    KeyColor(r, &KOVWeatherEntry::moon_high);
  } else if (is("ColorMoon")) {
    KeyColor(r, &KOVWeatherEntry::moon_low, &KOVWeatherEntry::moon_high);
  } else if (is("AtmosphereDistanceCoefficient") || is("AtmosphereDistanceCoeff")) {
    KeyCoeff(r, &KOVWeatherEntry::atmosphere_dist_coeff);
  } else if (is("AtmosphereDensityCoefficient") || is("AtmosphereDensityCoeff")) {
    KeyCoeff(r, &KOVWeatherEntry::atmosphere_dens_coeff);
  } else if (is("RainDensityCoefficient") || is("RainDensityCoeff")) {
    KeyCoeff(r, &KOVWeatherEntry::rain_dens_coeff);
  } else if (is("CloudLayerAdd")) {
    CloudLayerAdd(r);
  } else if (is("CloudLayerSize")) {
    CloudLayerSize(r);
  } else if (is("CloudLayerRange")) {
    CloudLayerRange(r);
  } else if (is("CloudLayerAltitude")) {
    CloudLayerAltitude(r);
  } else if (is("CloudLayerTexture")) {
    CloudLayerTexture(r);
  } else if (is("CloudBBAdd") || is("CloudBillboardAdd") || is("CloudBillBoardAdd")) {
    CloudBBAdd(r);
  } else if (is("CloudBBSize")) {
    CloudBBSize(r);
  } else if (is("CloudBBOffset")) {
    CloudBBOffset(r);
  } else if (is("CloudBBTexture")) {
    CloudBBTexture(r);
  } else if (is("CloudBBLighteningInterval") || is("CloudBBLighteningInt")) {
    CloudBBLighteningInterval(r);
  } else {
    // Nothing has been read from the line at this point, so the caller must skip it.
    return false;
  }
  return true;
}

}  // namespace

int KOVWeatherLoadFromFile(KOVWeatherPresets *presets, const char *path) {
  if (presets == nullptr || path == nullptr) return -1;
  // The old presets go before the file is opened, so a failed open leaves an empty list. Pointers
  // to earlier entries are invalid from here on, but scenes hold their own copies and are not
  // affected.
  PresetsDeleteEntries(presets);

  FILE *fp = KOVPresetFileOpen(path, "Weather Presets");
  if (fp == nullptr) return -1;

  WeatherReader r{path, fp, presets, nullptr, nullptr, nullptr};
  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    // Each handler has to use up its own line, as the next search goes on from wherever the file
    // position was left.
    if (!HandleKey(r, parm)) {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, parm);
      FSeekNextLine(fp);
    }
  }
  FClose(fp);
  // Runs when all presets are complete, and may follow the closing of the file because it uses
  // only the path and the presets from the reader.
  BoundCloudLayers(r);
  return 0;
}

// ---------------------------------------------------------------------------
// Applying a preset.

static void SceneSetSkyDefaults(KOVScene *scene) {
  // The table is copied as one block, so its rows and the four floats in each must match the
  // layout of sky_colors.
  memcpy(scene->sky_colors, kSkyDefaults, sizeof(kSkyDefaults));
  scene->atmosphere_dist_coeff = kAtmosphereDistCoeffDefault;
  scene->atmosphere_dens_coeff = kAtmosphereDensCoeffDefault;
  scene->rain_dens_coeff = 0.0f;
  scene->horizon_slot = -1;
}

static void SceneDeleteClouds(KOVScene *scene) {
  // The layers are deleted with their scene, so that the tile models they release are also taken
  // out of the scene's list of visual models.
  KOVPtrListDeleteAll(&scene->cloud_layers, &scene->total_cloud_layers,
                      [scene](KOVCloudLayer *layer) { KOVCloudLayerDelete(scene, layer); });
  KOVPtrListDeleteAll(&scene->cloud_bbs, &scene->total_cloud_bbs, KOVCloudBBDelete);
}

static KOVWeatherEntry *FirstEntry(const KOVWeatherPresets *presets) {
  if (presets->entries == nullptr || presets->total_entries <= 0) return nullptr;
  // This slot may itself be null, so ChoosePreset tests the result before falling back on it.
  return presets->entries[0];
}

// The preset to apply, or none (with the messages of a failed choice).
static KOVWeatherEntry *ChoosePreset(const KOVWeatherPresets *presets, const char *name) {
  const bool empty = presets->entries == nullptr || presets->total_entries <= 0;
  // A null name asks for the default, which is the first preset, and gives no message even when
  // the list is empty.
  if (name == nullptr) return empty ? nullptr : FirstEntry(presets);

  if (!empty) {
    for (int i = 0; i < presets->total_entries; i++) {
      KOVWeatherEntry *e = presets->entries[i];
      // If several presets have the same name, the first in the file is taken; case is ignored.
      if (e != nullptr && e->name != nullptr && strcasecmp(e->name, name) == 0) return e;
    }
  }
  KOVWeatherEntry *first = empty ? nullptr : FirstEntry(presets);
  if (first == nullptr) {
    fprintf(stderr,
            "KOVWeatherSetScenePreset(): No such weather preset named `%s' and no default "
            "available.\n",
            name);
    return nullptr;
  }
  fprintf(stderr, "KOVWeatherSetScenePreset(): No such weather preset named `%s', using default.\n",
          name);
  return first;
}

static void SceneAddClouds(KOVScene *scene, const KOVWeatherEntry *e) {
  for (int i = 0; i < e->total_cloud_layers && e->cloud_layers != nullptr; i++) {
    const KOVCloudLayer *def = e->cloud_layers[i];
    if (def == nullptr) continue;
    // The definition is only read. The scene gets a layer of its own with a newly compiled tile
    // plane, so one preset can serve many times, and a GL context must be current.
    KOVCloudLayer *layer = KOVCloudLayerNew(scene, def->tile_width, def->tile_height, def->range,
                                            def->z, def->tex_name);
    if (layer == nullptr) continue;
    if (KOVPtrListAppend(&scene->cloud_layers, &scene->total_cloud_layers, layer) < 0) {
      // The layer is in no list yet, so it is deleted here along with its tile model; the
      // remaining clouds are still added.
      KOVCloudLayerDelete(scene, layer);
    }
  }
  for (int i = 0; i < e->total_cloud_bbs && e->cloud_bbs != nullptr; i++) {
    const KOVCloudBB *def = e->cloud_bbs[i];
    if (def == nullptr) continue;
    // The three fields are gathered because KOVCloudBBNew takes the offset as an array.
    const float offset[3] = {def->x, def->y, def->z};
    KOVCloudBB *bb =
        KOVCloudBBNew(scene, def->tile_width, def->tile_height, offset, def->width, def->height,
                      def->tex_name, def->lightning_min_int, def->lightning_max_int);
    if (bb == nullptr) continue;
    if (KOVPtrListAppend(&scene->cloud_bbs, &scene->total_cloud_bbs, bb) < 0) {
      KOVCloudBBDelete(bb);
    }
  }
}

void KOVWeatherSetScenePreset(KOVWeatherPresets *presets, KOVScene *scene, const char *name) {
  if (presets == nullptr || scene == nullptr) return;
  // Defaults and an empty sky come before the choice, so a scene for which no preset is found is
  // left in a known state. Deleting the old clouds first also keeps a second call from stacking
  // new ones on top.
  SceneSetSkyDefaults(scene);
  SceneDeleteClouds(scene);

  const KOVWeatherEntry *e = ChoosePreset(presets, name);
  if (e == nullptr) return;

  // The order must be that of the rows in kSkyDefaults, because the copy below goes by index
  // alone.
  const float *colors[KOVSceneSkyColors] = {e->sky_nominal, e->sky_brighten, e->sky_darken,
                                            e->star_low,    e->star_high,    e->sun_low,
                                            e->sun_high,    e->moon_low,     e->moon_high};
  for (int i = 0; i < KOVSceneSkyColors; i++) {
    memcpy(scene->sky_colors[i], colors[i], sizeof(scene->sky_colors[i]));
  }
  // The values are copied without a test: a coefficient the file did not give is the 0 its record
  // was made with, not the scene default set above.
  scene->atmosphere_dist_coeff = e->atmosphere_dist_coeff;
  scene->atmosphere_dens_coeff = e->atmosphere_dens_coeff;
  scene->rain_dens_coeff = e->rain_dens_coeff;

  // The scene's textures must be loaded by now, since making layers and billboard sets looks them
  // up by name.
  SceneAddClouds(scene, e);
}
