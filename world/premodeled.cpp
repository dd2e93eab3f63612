// Premodeled objects: buildings, control towers and towers drawn from code,
// with their ranges, contact bounds and tower lights.
#include "world/premodeled.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "sfm/sfm.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"

namespace {

// Defaults for argument words that are left out. The two height defaults are in feet and pass
// through Meters() before they are stored, while ranges, widths and lengths are stored just as
// given.
constexpr float kRangeDefault = 1000.0f;
constexpr float kBuildingWidth = 50.0f, kBuildingLength = 20.0f, kBuildingHeightFt = 50.0f;
constexpr float kControlTowerWidth = 15.0f, kControlTowerLength = 15.0f;
constexpr float kControlTowerHeightFt = 80.0f;
constexpr float kTowerHeightFt = 80.0f;
constexpr float kTowerContactRadius = 5.0f;
// Contact radius per unit of stored height. A power tower of the default 80 ft is about 24.4 m
// high and so gets a radius of about 7.3, while the other towers keep kTowerContactRadius at
// whatever height.
constexpr float kPowerTowerRadiusCoeff = 0.3f;
constexpr int kTowerLightRadius = 2;
// With the off time below, a blinking tower light repeats every 2.5 seconds.
constexpr long kTowerStrobeOnMs = 800;
constexpr long kTowerStrobeOffMs = 1700;

// The argument words with their defaults.
struct Args {
  KOVScene *scene;
  int argc;
  const char *const *argv;

  // The other readers test this first, so a null word inside the array counts as missing just like
  // one past argc.
  bool Has(int i) const { return i < argc && argv != nullptr && argv[i] != nullptr; }
  float F(int i, float def) const {
    // The default stands only for a missing word; one that is present but holds no number gives 0.
    return Has(i) ? static_cast<float>(strtod(argv[i], nullptr)) : def;
  }
  int I(int i, int def) const {
    return Has(i) ? static_cast<int>(strtol(argv[i], nullptr, 10)) : def;
  }
  // The name is looked up in the scene's textures, which is why Args carries the scene.
  int Texture(int i) const { return Has(i) ? KOVGetTextureRefNumberByName(scene, argv[i]) : 0; }
};

float Meters(float ft) {
  return static_cast<float>(SFMFeetToMeters(ft));
}

// Words 0 to 3 are range, width, length and height; texture names follow from word 4. The sizes
// must be stored before the contact box is made, since the box is computed from them.
void Building(KOVObject *obj, KOVObjPremodeled *pm, const Args &a, int kind, float width,
              float length, float height_ft, int textures) {
  pm->kind = kind;
  obj->obj_range = a.F(0, kRangeDefault);
  pm->width = a.F(1, width);
  pm->length = a.F(2, length);
  pm->height = Meters(a.F(3, height_ft));
  for (int i = 0; i < textures; i++) pm->texture_num[i] = a.Texture(4 + i);
  // The box is centred on the object's origin in x and y and stands on it. The default building
  // spans -25 to 25 in x, -10 to 10 in y and 0 to about 15.2 in z.
  KOVObjAddContactBoundsRectangular(obj, KOVCrashFlagCrashable | KOVCrashFlagSupportSurface,
                                    KOVCrashTypeBuilding, -pm->width / 2.0f, pm->width / 2.0f,
                                    -pm->length / 2.0f, pm->length / 2.0f, 0.0f, pm->height);
}

// Red obstruction lights from the top down; every other one, starting with
// the top one, blinks.
void TowerLights(KOVScene *scene, KOVObject *obj, float height, int count) {
  const int first = KOVObjLightsAppend(scene, &obj->obj_lights, &obj->total_obj_lights, count);
  if (first < 0) return;
  for (int i = 0; i < count; i++) {
    KOVObjLight *l = obj->obj_lights[first + i];
    l->x = 0.0f;
    l->y = 0.0f;
    // The spacing is height / count, so the lowest light stays one step above the base. A height
    // of 24 with 3 lights gives 24, 16 and 8.
    l->z = height - static_cast<float>(i) * (height / static_cast<float>(count));
    l->radius = kTowerLightRadius;
    l->r = 1.0f;
    l->g = 0.0f;
    l->b = 0.0f;
    l->a = 1.0f;
    l->flags = KOVObjLightFlagOn;
    if (i % 2 == 0) {
      l->flags |= KOVObjLightFlagStrobe;
      l->on_int = kTowerStrobeOnMs;
      l->off_int = kTowerStrobeOffMs;
    }
  }
}

// Words 0 to 2 are range, height and number of lights. The height comes first because both the
// lights and the contact cylinder depend on it.
void Tower(KOVScene *scene, KOVObject *obj, KOVObjPremodeled *pm, const Args &a, int kind) {
  pm->kind = kind;
  obj->obj_range = a.F(0, kRangeDefault);
  pm->height = Meters(a.F(1, kTowerHeightFt));
  // The scene loader warns about a larger count; other callers are held to
  // the bound as well.
  const int lights = std::min(a.I(2, 0), KOVParmCountMax);
  // A missing, zero or negative count adds no lights, which also keeps the division by count in
  // TowerLights() away from zero.
  if (lights > 0) TowerLights(scene, obj, pm->height, lights);
  const float radius = kind == KOVObjPremodeledPowerTransmissionTower
                           ? pm->height * kPowerTowerRadiusCoeff
                           : kTowerContactRadius;
  KOVObjAddContactBoundsCylendrical(obj, KOVCrashFlagCrashable, KOVCrashTypeObstruction, radius,
                                    0.0f, pm->height);
}

}  // namespace

int KOVObjPremodeledNew(KOVCore *core, KOVScene *scene, const char *style, int argc,
                        const char *const *argv) {
  if (core == nullptr || scene == nullptr || style == nullptr) return -1;
  const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypePremodeled);
  // A failed KOVObjNew() is not tested by itself; its number goes straight into the lookup, and
  // the null check below covers both.
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  if (obj == nullptr) return -1;
  auto *pm = static_cast<KOVObjPremodeled *>(obj->obj_data);
  // The object is already in the list here, so its number is returned although there is no type
  // data to fill in.
  if (pm == nullptr) return n;

  const Args a{scene, argc, argv};
  if (strcasecmp(style, "building") == 0) {
    Building(obj, pm, a, KOVObjPremodeledBuilding, kBuildingWidth, kBuildingLength,
             kBuildingHeightFt, 3);
  } else if (strcasecmp(style, "control_tower") == 0) {
    Building(obj, pm, a, KOVObjPremodeledControlTower, kControlTowerWidth, kControlTowerLength,
             kControlTowerHeightFt, 2);
  } else if (strcasecmp(style, "tower") == 0) {
    Tower(scene, obj, pm, a, KOVObjPremodeledTower);
  } else if (strcasecmp(style, "radio_tower") == 0) {
    Tower(scene, obj, pm, a, KOVObjPremodeledRadioTower);
  } else if (strcasecmp(style, "power_transmission_tower") == 0) {
    Tower(scene, obj, pm, a, KOVObjPremodeledPowerTransmissionTower);
  } else {
    fprintf(stderr, "KOVObjPremodeledNew(): Unsupported preset model type name `%s'.\n", style);
  }
  return n;
}
