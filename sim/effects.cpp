// Creators of the effect objects: explosions, water splashes, fires, smoke
// trails and bursts of sparks.
#include "sim/effects.h"

#include <algorithm>
#include <cstdlib>

#include "core/core.h"
#include "sfm/sfm.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"

// Infrared brightness of the effects.
constexpr float kExplosionTemperature = 1.0f;
constexpr float kSplashTemperature = 0.0f;
constexpr float kFireTemperature = 1.0f;
constexpr float kSmokeTemperature = 0.25f;

// A burst of sparks.
constexpr float kSparksRadiusStart = 1.0f;
constexpr float kSparksRadiusRate = 1.0f;
constexpr int kSparksUnits = 20;
constexpr long kSparksRespawnInt = 1000;

// Visible range by size: the first row whose size the effect reaches.
struct RangeStep {
  float size;
  double miles;
};
constexpr RangeStep kExplosionRanges[] = {{20.0f, 14.0}, {12.0f, 10.0}, {4.0f, 6.0}};
constexpr double kExplosionRangeMin = 3.0;
constexpr RangeStep kSplashRanges[] = {{8.0f, 10.0}, {4.0f, 6.0}};
constexpr double kSplashRangeMin = 3.0;
constexpr RangeStep kFireRanges[] = {{100.0f, 16.0}, {70.0f, 14.0}, {30.0f, 12.0}, {10.0f, 10.0}};
constexpr double kFireRangeMin = 7.0;
constexpr RangeStep kSmokeRanges[] = {{400.0f, 18.0}, {200.0f, 16.0}, {100.0f, 13.0}};
constexpr double kSmokeRangeMin = 10.0;

// The array length N is deduced from the table, so rows can be added without changing a count. An
// explosion of radius 12 skips the 20 row and takes 10 miles; one of radius 3 matches no row and
// keeps the 3 mile minimum.
template <size_t N>
static float RangeBySize(const RangeStep (&steps)[N], double miles_min, float size) {
  double miles = miles_min;
  for (const RangeStep &s : steps) {
    // The bound is inclusive, so a size equal to a row's size gets that row's range.
    if (size >= s.size) {
      miles = s.miles;
      break;
    }
  }
  // The tables are in miles, while the object's range is stored in metres.
  return static_cast<float>(SFMMilesToMeters(miles));
}

// Common steps: creates the object of the type, places it and sets its range
// and temperature. The new object, or null (with *n -1); an object left
// without its type data is deleted again.
static KOVObject *EffectNew(KOVScene *scene, KOVObject ***objects, int *total, int type,
                            const float *pos, float range, float temperature, int *n) {
  *n = -1;
  if (scene == nullptr || pos == nullptr) return nullptr;
  const int num = KOVObjNew(scene, objects, total, type);
  if (num < 0) return nullptr;
  KOVObject *obj = KOVObjGetPtr(*objects, *total, num);
  if (obj == nullptr) return nullptr;
  // The creators cast obj_data to their own record type without checking again, so the type and
  // the data must both be right before the object is handed out. Deleting it here keeps a
  // half-made object out of the scene.
  if (obj->obj_type != type || obj->obj_data == nullptr) {
    KOVObjDeleteInScene(scene, objects, total, num);
    return nullptr;
  }
  obj->obj_pos[0] = pos[0];
  obj->obj_pos[1] = pos[1];
  obj->obj_pos[2] = pos[2];
  obj->obj_range = range;
  obj->obj_temperature = temperature;
  *n = num;
  return obj;
}

static std::uint64_t Now() {
  return static_cast<std::uint64_t>(cur_millitime);
}

// Fires use the explosion interval too, since their creator passes false. Without a core the
// interval is 0, which makes the next frame due at once.
static long FrameInt(const KOVCore *core, bool splash) {
  if (core == nullptr) return 0;
  return splash ? core->options.splash_frame_int : core->options.explosion_frame_int;
}

// An animation that plays its frames once from now, one frame per frame_int.
template <typename T>
static void StartFrames(T *rec, long frame_int) {
  rec->frame_int = static_cast<std::uint64_t>(frame_int);
  // The first frame stays for a whole interval: started at 5000 with an interval of 100, the
  // second frame is due at 5100.
  rec->next_frame_time = Now() + static_cast<std::uint64_t>(frame_int);
  rec->cur_frame = 0;
  rec->frame_repeats = 0;
  rec->total_frame_repeats = 1;
}

// Explosion and splash share one record and differ in kind, centre mode,
// frame interval, range and temperature.
static int ExplosionOrSplashCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total,
                                   const float *pos, float radius, int ref_obj_num,
                                   const char *tex_name, const char *tex_name2, bool splash) {
  // The same radius can be visible from different distances: at radius 10 a splash gets 10 miles
  // and an explosion 6.
  const float range = splash ? RangeBySize(kSplashRanges, kSplashRangeMin, radius)
                             : RangeBySize(kExplosionRanges, kExplosionRangeMin, radius);
  int n;
  KOVObject *obj = EffectNew(scene, objects, total, KOVObjTypeExplosion, pos, range,
                             splash ? kSplashTemperature : kExplosionTemperature, &n);
  if (obj == nullptr) return -1;

  auto *e = static_cast<KOVObjExplosion *>(obj->obj_data);
  e->radius = radius;
  e->kind = splash ? KOVExplosionKindSplash : KOVExplosionKindExplosion;
  e->center_mode = splash ? 1 : 0;
  StartFrames(e, FrameInt(core, splash));
  e->tex_num = KOVGetTextureRefNumberByName(scene, tex_name);
  // For a splash this field holds its second texture, not an infrared one.
  e->ir_tex_num = KOVGetTextureRefNumberByName(scene, tex_name2);
  e->ref_obj_num = ref_obj_num;
  return n;
}

int ExplosionCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total,
                    const float *pos, float radius, int ref_obj_num, const char *tex_name,
                    const char *ir_tex_name) {
  return ExplosionOrSplashCreate(core, scene, objects, total, pos, radius, ref_obj_num, tex_name,
                                 ir_tex_name, false);
}

int SplashCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
                 float radius, int ref_obj_num, const char *tex_name, const char *tex_name2) {
  return ExplosionOrSplashCreate(core, scene, objects, total, pos, radius, ref_obj_num, tex_name,
                                 tex_name2, true);
}

int FireCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
               float radius, float height, int, const char *tex_name, const char *ir_tex_name) {
  int n;
  // Only the radius decides the visible range; a tall, narrow fire is seen no farther than a low
  // one of the same radius.
  KOVObject *obj = EffectNew(scene, objects, total, KOVObjTypeFire, pos,
                             RangeBySize(kFireRanges, kFireRangeMin, radius), kFireTemperature, &n);
  if (obj == nullptr) return -1;
  // The contact sphere uses the fire's radius alone, so the height has no part in it.
  KOVObjAddContactBoundsSpherical(obj, KOVCrashFlagCrashable, KOVCrashTypeFire, radius);

  auto *f = static_cast<KOVObjFire *>(obj->obj_data);
  f->radius = radius;
  f->height = height;
  StartFrames(f, FrameInt(core, false));
  f->tex_num = KOVGetTextureRefNumberByName(scene, tex_name);
  f->ir_tex_num = KOVGetTextureRefNumberByName(scene, ir_tex_name);
  f->ref_obj_num = -1;
  return n;
}

int SmokeCreate(KOVScene *scene, KOVObject ***objects, int *total, int type, const float *pos,
                const float *respawn_offset, float radius_start, float radius_max,
                float radius_rate, int hide_at_max, int total_units, long respawn_int,
                const char *tex_name, int ref_obj_num, std::uint64_t life_span) {
  int n;
  // The range comes from the largest radius a puff may reach, not the starting one, so it need not
  // change as the puffs grow.
  KOVObject *obj =
      EffectNew(scene, objects, total, KOVObjTypeSmoke, pos,
                RangeBySize(kSmokeRanges, kSmokeRangeMin, radius_max), kSmokeTemperature, &n);
  if (obj == nullptr) return -1;
  // No crash flags are given, unlike a fire, and the sphere keeps the starting radius while the
  // puffs grow.
  KOVObjAddContactBoundsSpherical(obj, 0, KOVCrashTypeObstruction, radius_start);
  obj->obj_life_span = life_span;
  // Scene files are warned about a larger count when read; every caller is
  // held to the bound.
  total_units = std::clamp(total_units, 0, KOVParmCountMax);

  // A negative growth rate is derived so that a puff reaches its maximum as
  // the last of the puffs is respawned.
  if (radius_rate < 0.0f) {
    // The clamped count is used here, so the rate fits the puffs that really exist. Ten puffs
    // every 500 ms take 5 s, so growing from 1 m to 11 m gives 2 m/s. With no puffs or no interval
    // the time is not positive, and the rate becomes 0 instead of dividing by zero.
    const double t = static_cast<double>(total_units) * static_cast<double>(respawn_int) / 1000.0;
    radius_rate = t > 0.0 ? static_cast<float>((radius_max - radius_start) / t) : 0.0f;
  }

  auto *s = static_cast<KOVObjSmoke *>(obj->obj_data);
  s->type = type;
  // Without an offset the record keeps the values it was created with.
  if (respawn_offset != nullptr) {
    s->respawn_offset[0] = respawn_offset[0];
    s->respawn_offset[1] = respawn_offset[1];
    s->respawn_offset[2] = respawn_offset[2];
  }
  s->radius_start = radius_start;
  s->radius_max = radius_max;
  s->radius_rate = radius_rate;
  s->hide_at_max = hide_at_max;
  s->delete_when_no_units = 0;
  // A negative interval is stored as 0, since converting it to unsigned would give an enormous
  // wait.
  s->respawn_int = respawn_int > 0 ? static_cast<std::uint64_t>(respawn_int) : 0;
  s->respawn_next = 0;
  s->tex_num = KOVGetTextureRefNumberByName(scene, tex_name);
  s->ref_obj_num = ref_obj_num;
  s->total_units = total_units;
  s->units = nullptr;
  if (s->total_units > 0) {
    // The zeroed memory leaves each puff with visibility 0, so all start hidden.
    s->units = static_cast<KOVSmokeUnit *>(
        calloc(static_cast<size_t>(s->total_units), sizeof(KOVSmokeUnit)));
    if (s->units == nullptr) {
      // A trail without its puffs is not made at all.
      s->total_units = 0;
      // The count was set to 0 first, so the record being deleted does not claim puffs that its
      // null pointer lacks.
      KOVObjDeleteInScene(scene, objects, total, n);
      return -1;
    }
  }
  return n;
}

int SmokeCreateSparks(KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
                      const float *respawn_offset, const char *, int ref_obj_num,
                      std::uint64_t life_span, float radius_max) {
  // The growth rate is positive, so SmokeCreate takes it as given and derives nothing. The 0 after
  // it lets sparks stay visible at radius_max, and the null texture name leaves them untextured.
  const int n = SmokeCreate(scene, objects, total, KOVSmokeTypeSparks, pos, respawn_offset,
                            kSparksRadiusStart, radius_max, kSparksRadiusRate, 0, kSparksUnits,
                            kSparksRespawnInt, nullptr, ref_obj_num, life_span);
  KOVObject *obj =
      objects != nullptr && total != nullptr ? KOVObjGetPtr(*objects, *total, n) : nullptr;
  // A failed creation arrives here as -1 and is returned as -1; a number is passed on only if it
  // leads to a smoke object with its data.
  if (obj == nullptr || obj->obj_type != KOVObjTypeSmoke || obj->obj_data == nullptr) return -1;
  return n;
}
