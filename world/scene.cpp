// The scene of the flight under way: loading a scene file into it, destroying
// it, adding the player's aircraft and listing a scene's starting locations.
#include "world/scene.h"

#include <GL/gl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cockpit/cp.h"
#include "core/core.h"
#include "core/lookup.h"
#include "core/pass.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "menu/menu.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/ground.h"
#include "sim/sim.h"
#include "sim/warp.h"
#include "sound/source.h"
#include "util/diag.h"
#include "util/path.h"
#include "util/strings.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/objparm.h"
#include "world/parm.h"
#include "world/premodeled.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"
#include "world/texlist.h"
#include "world/visual.h"
#include "world/weather.h"

namespace {

// ---------------------------------------------------------------------------
// Defaults of a freshly loaded scene.

constexpr float kDefaultTimeOfDay = 43200.0f;  // noon
// In metres; a KOVParmTypeSceneGPS parameter in the scene file replaces it.
constexpr float kDefaultPlanetRadius = 6371000.0f;
constexpr float kDefaultCameraFovDegrees = 40.0f;
constexpr float kDefaultSpotViewDir[3] = {3.9269907f, 6.031858f, 0.0f};   // 225, 345.6 deg
constexpr float kDefaultHoistViewDir[3] = {2.3561945f, 6.031858f, 0.0f};  // 135, 345.6 deg
constexpr float kDefaultViewDist = 20.0f;
constexpr float kUnusedDefault = -2.0f;
constexpr int kMessageLineSlots = 6;
constexpr double kRealmGravity = 9.8;

// Version of the scene file format this program reads.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 3;
constexpr int kVersionRelease = 3;

// Ground base planes.
constexpr float kGroundFarExtent = 43750.0f;
// A quarter of the extent, so the far plane, 87500 from edge to edge, divides into exactly 8 tiles
// each way.
constexpr float kGroundFarTile = 10937.5f;
constexpr int kDefaultGroundTileSize = 400;
constexpr float kDefaultGroundCloseRange = 1600.0f;
// Most near ground tiles from the centre along either axis; a scene asking for
// more would have hundreds of thousands drawn every frame.
constexpr int kGroundNearTilesMax = 128;

constexpr const char *kPlayerName = "player";

// The eleven event sounds every scene gets, in this order.
struct EventSound {
  const char *name;
  const char *file;
  // In each row below the far range is the smaller of the two; both go to KOVSoundSourceNew()
  // unchanged.
  float range, range_far;
};
constexpr EventSound kEventSounds[] = {
    {"land_wheel_skid", "sounds/land_wheel_skid.wav", 600.0f, 400.0f},
    {"land_ski_skid", "sounds/land_ski_skid.wav", 600.0f, 400.0f},
    {"land_ski", "sounds/land_ski.wav", 600.0f, 400.0f},
    {"land_belly", "sounds/land_belly.wav", 1200.0f, 900.0f},
    {"thud_light", "sounds/thud_light.wav", 600.0f, 400.0f},
    {"thud_medium", "sounds/thud_medium.wav", 600.0f, 400.0f},
    {"thud_heavy", "sounds/thud_heavy.wav", 600.0f, 400.0f},
    {"crash_obstruction", "sounds/crash_obstruction.wav", 3300.0f, 2500.0f},
    {"crash_ground", "sounds/crash_ground.wav", 3300.0f, 2500.0f},
    {"splash_aircraft", "sounds/splash_aircraft.wav", 2500.0f, 2000.0f},
    {"splash_human", "sounds/splash_human.wav", 600.0f, 400.0f},
};
constexpr float kEventSoundCutoff = 0.0f;
constexpr double kEventSoundRateLimit = 1.0;

// ---------------------------------------------------------------------------
// Small helpers.

char *CopyOrNull(const char *s) {
  // The copy belongs to the caller and is released with free(). Null stays null, so an absent text
  // clears the field it is stored in.
  return s != nullptr ? strdup(s) : nullptr;
}

// The old string is freed before src is copied, so src must not point into *dst.
void ReplaceString(char **dst, const char *src) {
  free(*dst);
  *dst = CopyOrNull(src);
}

// ---------------------------------------------------------------------------
// Loading: set-up steps.

void SceneSetDefaults(KOVScene *scene) {
  // The scene arrives zeroed by KOVSceneDestroy(), so a field that is not set in this function
  // starts as 0 or null.
  scene->time_of_day = kDefaultTimeOfDay;
  scene->day_phase = KOVDayPhaseDay;
  scene->planet_radius = kDefaultPlanetRadius;
  for (auto &color : scene->sky_colors) {
    for (float &c : color) c = 1.0f;
  }
  scene->rain_dens_coeff = 0.0f;
  // Object numbers start at 0, so -1 is the mark for no player; camera_target below uses the same
  // value.
  scene->player_obj_num = -1;
  scene->player_obj = nullptr;
  scene->player_flight_ended = 0;
  scene->camera_ref = 0;
  // Angles are kept in radians: 40 degrees become about 0.698.
  scene->camera_fov = static_cast<float>(SFMDegreesToRadians(kDefaultCameraFovDegrees));
  for (int i = 0; i < 3; i++) {
    scene->cockpit_view_dir[i] = 0.0f;
    scene->spot_view_dir[i] = kDefaultSpotViewDir[i];
    scene->hoist_view_dir[i] = kDefaultHoistViewDir[i];
    scene->map_view_pos[i] = 0.0f;
    scene->tower_view_pos[i] = 0.0f;
  }
  scene->spot_view_dist = kDefaultViewDist;
  scene->hoist_view_dist = kDefaultViewDist;
  scene->camera_target = -1;
  scene->unused[0] = scene->unused[1] = kUnusedDefault;
  scene->horizon_slot = -1;
  // These are indices into scene->textures, where 0 is a real slot. The loader looks the three up
  // once the global textures are in.
  scene->sun_texture = scene->moon_texture = scene->spotlightcast_texture = -1;
  scene->lightning_flash = 0.0f;
}

void SceneResetGL(KOVCore *core) {
  GWDisplay *display = core->display;
  // Without a display there is no state record to reset, and the GL calls below are skipped too.
  if (display == nullptr) return;
  StateGLState *s = &display->state_gl;
  StateGLResetAll(s);
  StateGLEnable(s, GL_CULL_FACE);
  StateGLFrontFace(s, GL_CCW);
  StateGLShadeModel(s, GL_FLAT);
  // Rows of pixels in memory are taken as tightly packed. With OpenGL's default alignment of 4, an
  // RGB row 3 pixels wide would be read as 12 bytes instead of 9. This has to be in force before
  // the loader brings in textures.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
}

void SceneMakeMessageLines(KOVScene *scene) {
  // The slots start as null, meaning empty lines. The count follows the allocation, so when it
  // fails the count is 0 and loops over the lines do nothing.
  scene->message_lines = static_cast<char **>(calloc(kMessageLineSlots, sizeof(char *)));
  scene->total_message_lines = scene->message_lines != nullptr ? kMessageLineSlots : 0;
  scene->message_until = 0;
  scene->camera_title_until = 0;
}

void SceneMakeRealm(KOVCore *core, KOVScene *scene) {
  SFMRealm *realm = SFMInit();
  scene->realm = realm;
  if (realm == nullptr) {
    fprintf(stderr, "KOVSceneLoadFromFile(): Error: Unable to create FDM Realm.\n");
    // Loading goes on after this; the scene simply keeps a null realm.
    return;
  }
  realm->lapsed_ms = 0;
  realm->time_compensation = 1.0;
  realm->time_compression = 1.0;
  realm->gravity = kRealmGravity;
  // Each callback below gets the core back as its data pointer, so the core must outlive the
  // realm, which KOVSceneDestroy() shuts down.
  realm->init_model_cb_data = core;
  realm->init_model_cb = KOVSimInitModelCB;
  realm->destroy_model_cb_data = core;
  realm->destroy_model_cb = KOVSimDestroyModelCB;
  realm->airborne_cb_data = core;
  realm->airborne_cb = KOVSimAirborneCB;
  realm->touch_down_cb_data = core;
  realm->touch_down_cb = KOVSimTouchDownCB;
  realm->overspeed_cb_data = core;
  realm->overspeed_cb = KOVSimOverspeedCB;
  realm->collision_cb_data = core;
  realm->collision_cb = KOVSimCollisionCB;
}

// Loads the core's global texture list into the scene's texture list; 0, or
// -3 when the list cannot grow.
int SceneLoadGlobalTextures(KOVCore *core, KOVScene *scene, const char *path) {
  for (int i = 0; i < core->total_texture_list && core->texture_list != nullptr; i++) {
    const KOVTextureListEntry *e = core->texture_list[i];
    // A skipped entry takes no slot in the scene, so a texture's number can be lower than its
    // index in the core's list. If entry 1 of entries 0 to 2 has no file name, entry 2 lands in
    // slot 1. Look textures up by name instead of reusing the core's index.
    if (e == nullptr || e->name == nullptr || e->file_name == nullptr) continue;

    char *tex_path = COMPLETE_PATH(e->file_name);
    if (tex_path == nullptr) {
      fprintf(stderr, "%s: Warning: Unable to complete texture \"%s\" path \"%s\".\n", path,
              e->name, e->file_name);
      continue;
    }
    MOXTexture *t = MOXTextureLoadFromFile2DPreempt(tex_path, e->name, MOXTextureFormatRGBA);
    free(tex_path);
    MOXTexturePriority(t, static_cast<float>(e->priority));
    // A texture that failed to load keeps its slot, so the numbers stay.
    if (KOVPtrListAppend(&scene->textures, &scene->total_textures, t) < 0) {
      // The list did not take the texture, so it is still owned here and has to be destroyed
      // before leaving.
      MOXTextureDestroy(t);
      return -3;
    }
  }
  return 0;
}

void SceneMakeEventSounds(KOVScene *scene) {
  for (const EventSound &es : kEventSounds) {
    // The near and far sounds use the same file, but each gets its own path string, and both are
    // freed once the source has been made.
    char *near_file = COMPLETE_PATH(es.file);
    char *far_file = COMPLETE_PATH(es.file);
    for (const char *f : {near_file, far_file}) {
      // A missing file only prints a warning; the sound source is still asked for.
      if (!PathExists(f)) {
        fprintf(stderr, "KOVSceneLoadFromFile(): Warning: Unable to find sound file \"%s\"\n",
                es.file);
      }
    }
    KOVSoundSource *src =
        KOVSoundSourceNew(es.name, near_file, far_file, es.range, es.range_far, nullptr,
                          kEventSoundCutoff, nullptr, kEventSoundRateLimit);
    free(near_file);
    free(far_file);
    if (src == nullptr) continue;
    if (KOVPtrListAppend(&scene->scene_sounds, &scene->total_scene_sounds, src) < 0) {
      // The source never entered the list, so the scene's teardown would not reach it.
      KOVSoundSourceDelete(src);
    }
  }
}

// A new unshared visual model holding a tile plane from -extent to extent,
// optionally textured; stored in *slot. Warns (what) when the slot is taken.
void GroundPlaneMake(KOVScene *scene, KOVVisualModel **slot, const char *path, const char *what,
                     bool select_texture, const MOXTexture *texture, float extent, float tile_width,
                     float tile_height) {
  // A second ground tile parameter in the same scene ends here for both planes, and the planes
  // built from the first one stay.
  if (*slot != nullptr) {
    fprintf(stderr, "%s: Warning: Ground base %s visual model is already defined.\n", path, what);
    return;
  }
  KOVVisualModel *vm = KOVVisualModelNew(scene, nullptr, nullptr);
  *slot = vm;
  if (vm == nullptr) return;
  const std::uint64_t list = KOVVisualModelNewList(vm);
  if (list == 0) return;
  // The model is marked as compiling while its display list is being recorded and becomes ready
  // only after EndList() has closed the list.
  vm->load_state = KOVVisualModelLoadStateCompiling;
  gl.NewList(static_cast<GLuint>(list), GL_COMPILE);
  // The selection is recorded into the list and so repeats whenever the list is called. The flag
  // is separate from the pointer because the two cases differ: the far plane records no selection
  // at all, while the near plane records one even when its texture was not found and the pointer
  // is null.
  if (select_texture) MOXTextureSelect(texture);
  KOVObjGenerateTilePlane(-extent, extent, tile_width, tile_height);
  gl.EndList();
  vm->load_state = KOVVisualModelLoadStateReady;
}

// The near ground's close range held to kGroundNearTilesMax tiles of the
// smaller tile side from the centre, with a warning: its tiles are drawn
// every frame.
float BoundedCloseRange(float range, int tile_width, int tile_height, const char *path) {
  // The smaller side counts because it puts more tiles along its axis. Tiles of 400 by 200 are
  // bounded by the 200 side, giving 128 * 200 = 25600.
  const int tile = std::min(tile_width, tile_height);
  const float bound = float(kGroundNearTilesMax) * float(tile);
  // The default range of 1600 with the default 400 tiles passes here, as its bound is 128 * 400 =
  // 51200.
  if (range <= bound) return range;
  fprintf(stderr,
          "%s: Warning: Ground tile close range `%g' is more than %i tiles of %i m from the "
          "centre (the near ground is drawn every frame); using %g.\n",
          path, double(range), kGroundNearTilesMax, tile, double(bound));
  return bound;
}

// Settles tile size, close range and colour in the scene first, then builds the two planes from
// the stored values. Sizes below 1 and ranges that are not above 0 take the defaults.
void SceneGroundTile(KOVScene *scene, const KOVParmSceneGroundTile &gt, const char *path) {
  scene->ground_tile_width = gt.tile_width < 1 ? kDefaultGroundTileSize : gt.tile_width;
  scene->ground_tile_height = gt.tile_height < 1 ? kDefaultGroundTileSize : gt.tile_height;
  // Uses the tile sizes stored just above, so those must already have their defaults filled in; a
  // raw size of 0 would make the bound 0.
  scene->ground_tile_close_range = BoundedCloseRange(
      gt.close_range > 0.0f ? gt.close_range : kDefaultGroundCloseRange, scene->ground_tile_width,
      scene->ground_tile_height, path);
  scene->ground_tile_color[0] = gt.r;
  scene->ground_tile_color[1] = gt.g;
  scene->ground_tile_color[2] = gt.b;
  scene->ground_tile_color[3] = gt.a;

  // Found by name among the textures loaded so far, so in a scene file the texture must be loaded
  // before the ground tile that uses it.
  const MOXTexture *texture = KOVGetTextureRefByName(scene, gt.texture);
  // The far plane ignores the tile settings and has a fixed extent and tile size; only the near
  // plane follows them.
  GroundPlaneMake(scene, &scene->ground_far_model, path, "simple/far", false, nullptr,
                  kGroundFarExtent, kGroundFarTile, kGroundFarTile);
  GroundPlaneMake(scene, &scene->ground_near_model, path, "detailed/near", true, texture,
                  scene->ground_tile_close_range, static_cast<float>(scene->ground_tile_width),
                  static_cast<float>(scene->ground_tile_height));
}

// ---------------------------------------------------------------------------
// Loading: applying the parameters.

// Which type data of the current object the parameters may change.
enum class CurData { None, Aircraft, Ground, Runway, Human };

// The state carried from one parameter to the next. Creating parameters move obj_num and data, and
// the parameters after them act on that object. The object is kept by number and looked up anew
// through CurObject() at each use, so no object pointer is held between parameters.
struct SceneLoad {
  KOVCore *core;
  KOVScene *scene;
  const char *path;
  int obj_num;   // the current object, -1 none
  CurData data;  // its type data the parameters may change
  // The ground search's index of the objects, null: search the whole list.
  // Parameters change only the current object, so every other one is filed
  // once and stays as filed.
  KOVSimGroundIndex *ground;
};

KOVObject *CurObject(const SceneLoad &ld) {
  return KOVObjGetPtr(ld.core->objects, ld.core->total_objects, ld.obj_num);
}

// The current object's type data of the kind asked for, when the current
// type data is of that kind and the object still has it.
void *CurTypeData(const SceneLoad &ld, CurData kind, int obj_type) {
  // Two conditions must hold: the creating parameter allowed this kind, and the object has the
  // matching type at this moment. The casts in the four functions below rely on the second one.
  if (ld.data != kind) return nullptr;
  KOVObject *obj = CurObject(ld);
  if (obj == nullptr || obj->obj_type != obj_type) return nullptr;
  return obj->obj_data;
}

// In this and the next three functions the kind, the object type and the cast belong together;
// changing one without the others would return data of the wrong type.
KOVObjAircraft *CurAircraft(const SceneLoad &ld) {
  return static_cast<KOVObjAircraft *>(CurTypeData(ld, CurData::Aircraft, KOVObjTypeAircraft));
}
KOVObjGround *CurGround(const SceneLoad &ld) {
  return static_cast<KOVObjGround *>(CurTypeData(ld, CurData::Ground, KOVObjTypeGround));
}
KOVObjRunway *CurRunway(const SceneLoad &ld) {
  return static_cast<KOVObjRunway *>(CurTypeData(ld, CurData::Runway, KOVObjTypeRunway));
}
KOVObjHuman *CurHuman(const SceneLoad &ld) {
  return static_cast<KOVObjHuman *>(CurTypeData(ld, CurData::Human, KOVObjTypeHuman));
}

// Makes obj_num the current object (none for -1) with the given type data
// kind when the object is of the type that has it.
void SetCurrent(SceneLoad *ld, int obj_num, CurData kind, int obj_type) {
  // Has to be stored before CurObject() is called, since that reads the number from ld.
  ld->obj_num = obj_num;
  ld->data = CurData::None;
  KOVObject *obj = CurObject(*ld);
  if (obj == nullptr) {
    // After a failed creation no object is current. The parameters that were meant for the new
    // object then do nothing, instead of changing the one created before it.
    ld->obj_num = -1;
    return;
  }
  // Helipads, fires, smoke and premodeled objects pass None: general parameters such as range or
  // name still reach them, but type-specific ones do not.
  if (kind != CurData::None && obj->obj_type == obj_type) ld->data = kind;
}

void ApplyVersion(const SceneLoad &ld, const KOVParmVersion &v) {
  KOVSceneWarnIfNewer(ld.path, v);
}

void ApplyCreateObject(SceneLoad *ld, int obj_type) {
  const int n = KOVObjNew(ld->scene, &ld->core->objects, &ld->core->total_objects, obj_type);
  if (obj_type == KOVObjTypeAircraft) {
    SetCurrent(ld, n, CurData::Aircraft, KOVObjTypeAircraft);
  } else {
    // Used for any type other than aircraft. SetCurrent() drops the Ground kind again unless the
    // object really is a ground object, so other types end up with no changeable type data.
    SetCurrent(ld, n, CurData::Ground, KOVObjTypeGround);
  }
}

void ApplyPremodeled(SceneLoad *ld, const KOVParmCreatePremodeled &pm) {
  const int n = KOVObjPremodeledNew(ld->core, ld->scene, pm.style, pm.arg_count, pm.args);
  SetCurrent(ld, n, CurData::None, 0);
}

// Crash flags and type of the object's contact bounds, 0 and 0 without any.
void ContactFlags(const KOVObject *obj, std::uint64_t *flags, int *type) {
  *flags = 0;
  *type = 0;
  if (obj->obj_contact_bounds == nullptr) return;
  *flags = obj->obj_contact_bounds->crash_flags;
  *type = obj->obj_contact_bounds->crash_type;
}

void ApplyFuel(const SceneLoad &ld, const KOVParmFuel &f) {
  KOVObjAircraft *ac = CurAircraft(ld);
  if (ac == nullptr) return;
  // The new maximum is applied before the limit is checked. A negative maximum keeps the
  // aircraft's own: fuel 500 with maximum -1 on an aircraft that holds 300 gives 300.
  ac->fuel = f.fuel;
  if (f.fuel_max >= 0.0f) ac->fuel_max = f.fuel_max;
  if (ac->fuel > ac->fuel_max) ac->fuel = ac->fuel_max;
}

void ApplyHitpoints(KOVObject *obj, const KOVParmHitpoints &h) {
  obj->obj_hit_points = h.hit_points;
  // Works as in ApplyFuel(), with a negative maximum meaning keep the present one, but for objects
  // of any type.
  if (h.hit_points_max >= 0.0f) obj->obj_hit_points_max = h.hit_points_max;
  if (obj->obj_hit_points > obj->obj_hit_points_max) {
    obj->obj_hit_points = obj->obj_hit_points_max;
  }
}

void ApplyHumanReference(const SceneLoad &ld, const KOVParmHumanReference &hr) {
  KOVHumanSetReference(CurHuman(ld), ld.scene, ld.core->objects, ld.core->total_objects, hr.flags,
                       hr.ref_name);
}

// Parameters that change the current object; nothing without one.
void ApplyObjectParm(SceneLoad *ld, const KOVParm *p) {
  // Parameters that come before the first object, or after a failed creation, stop here without a
  // message.
  KOVObject *obj = CurObject(*ld);
  if (obj == nullptr) return;
  std::uint64_t crash_flags;
  int crash_type;
  switch (p->type) {
    case KOVParmTypeModelFile:
      if (p->model_file.file != nullptr) {
        KOVObjLoadFromFile(ld->core, ld->obj_num, p->model_file.file);
      }
      break;
    // Negative ranges become 0. So does a NaN, because the comparison is then false.
    case KOVParmTypeRange: obj->obj_range = p->range.range > 0.0f ? p->range.range : 0.0f; break;
    case KOVParmTypeRangeFar:
      obj->obj_range_far = p->range_far.range_far > 0.0f ? p->range_far.range_far : 0.0f;
      break;
    case KOVParmTypeRotate: {
      const float dir[3] = {p->rotate.heading, p->rotate.pitch, p->rotate.bank};
      // The parameter holds only a direction, so null is passed in place of a position.
      KOVSimWarpObject(ld->scene, obj, nullptr, dir);
      break;
    }
    case KOVParmTypeNoDepthTest: obj->obj_flags |= KOVObjFlagNoDepthTest; break;
    // The flags are added to those already set; a parameter can turn flags on here but not off.
    case KOVParmTypePolygonOffset: obj->obj_flags |= p->polygon_offset.flags; break;
    case KOVParmTypeContactSpherical:
      // Contact parameters carry a shape but no crash flags or type, so these are read from the
      // present bounds before the new ones are added. A premodeled building given a new shape this
      // way stays a crashable building; an object without bounds gets 0 for both.
      ContactFlags(obj, &crash_flags, &crash_type);
      KOVObjAddContactBoundsSpherical(obj, crash_flags, crash_type, p->contact_spherical.radius);
      break;
    case KOVParmTypeContactCylendrical: {
      const KOVParmContactCylendrical &c = p->contact_cylendrical;
      ContactFlags(obj, &crash_flags, &crash_type);
      KOVObjAddContactBoundsCylendrical(obj, crash_flags, crash_type, c.radius, c.height_min,
                                        c.height_max);
      break;
    }
    case KOVParmTypeContactRectangular: {
      const KOVParmContactRectangular &c = p->contact_rectangular;
      ContactFlags(obj, &crash_flags, &crash_type);
      KOVObjAddContactBoundsRectangular(obj, crash_flags, crash_type, c.x_min, c.x_max, c.y_min,
                                        c.y_max, c.z_min, c.z_max);
      break;
    }
    case KOVParmTypeObjectName: ReplaceString(&obj->obj_name, p->object_name.name); break;
    case KOVParmTypeFuel: ApplyFuel(*ld, p->fuel); break;
    case KOVParmTypeHitpoints: ApplyHitpoints(obj, p->hitpoints); break;
    case KOVParmTypeEngineState:
      // An object that is not an aircraft is passed over silently. The runway and human message
      // cases below do the same, whereas a ground elevation for the wrong type prints a warning.
      if (KOVObjAircraft *ac = CurAircraft(*ld)) ac->engine_state = p->engine_state.engine_state;
      break;
    case KOVParmTypeRunwayApproachLightingNorth:
      if (KOVObjRunway *rw = CurRunway(*ld)) {
        rw->north_approach_lighting = static_cast<std::uint32_t>(p->runway_approach_lighting.flags);
      }
      break;
    case KOVParmTypeRunwayApproachLightingSouth:
      if (KOVObjRunway *rw = CurRunway(*ld)) {
        rw->south_approach_lighting = static_cast<std::uint32_t>(p->runway_approach_lighting.flags);
      }
      break;
    case KOVParmTypeSetHumanMessageEnter:
      if (KOVObjHuman *human = CurHuman(*ld)) {
        ReplaceString(&human->mesg_enter, p->set_human_message_enter.message);
      }
      break;
    case KOVParmTypeHumanReference: ApplyHumanReference(*ld, p->human_reference); break;
    default: break;
  }
}

// Handles the parameters that change the scene or create an object, and hands the rest to
// ApplyObjectParm(). The result depends on file order, since each parameter works on the scene and
// current object as the earlier ones left them.
void ApplyParm(SceneLoad *ld, const KOVParm *p) {
  KOVCore *core = ld->core;
  KOVScene *scene = ld->scene;
  switch (p->type) {
    case KOVParmTypeVersion: ApplyVersion(*ld, p->version); break;
    case KOVParmTypeSceneGPS:
      scene->gps_longitude = p->scene_gps.longitude;
      scene->gps_latitude = p->scene_gps.latitude;
      scene->planet_radius = p->scene_gps.planet_radius;
      break;
    case KOVParmTypeSceneElevation: scene->elevation = p->scene_elevation.elevation; break;
    case KOVParmTypeSceneCant: scene->cant = p->scene_cant.cant; break;
    case KOVParmTypeSceneGroundFlags:
      scene->ground_flags = static_cast<std::uint32_t>(p->scene_ground_flags.flags);
      break;
    case KOVParmTypeSceneGroundTile: SceneGroundTile(scene, p->scene_ground_tile, ld->path); break;
    case KOVParmTypeTextureLoad: KOVObjLoadTexture(core, scene, p); break;
    case KOVParmTypeCreateObject: ApplyCreateObject(ld, p->create_object.object_type); break;
    case KOVParmTypeCreateHelipad:
      SetCurrent(ld, KOVObjLoadHelipad(core, scene, p), CurData::None, 0);
      break;
    case KOVParmTypeCreateRunway:
      SetCurrent(ld, KOVObjLoadRunway(core, scene, p), CurData::Runway, KOVObjTypeRunway);
      break;
    case KOVParmTypeCreateHuman:
      SetCurrent(ld, KOVObjLoadHuman(core, scene, p), CurData::Human, KOVObjTypeHuman);
      break;
    case KOVParmTypeCreateFire:
      SetCurrent(ld, KOVObjLoadFire(core, scene, p), CurData::None, 0);
      break;
    case KOVParmTypeCreateSmoke:
      SetCurrent(ld, KOVObjLoadSmoke(core, scene, p), CurData::None, 0);
      break;
    case KOVParmTypeCreatePremodeled: ApplyPremodeled(ld, p->create_premodeled); break;
    // The index is brought up to date before the translation searches it for ground; objects
    // created since the last update would otherwise be missing from it. ld->ground is null when
    // the index may not be used.
    case KOVParmTypeTranslate:
      // Called without a current object too; it then fails quietly.
      KOVSimGroundIndexUpdate(ld->ground, core->objects, core->total_objects, ld->obj_num);
      KOVObjLoadTranslateIndexed(core, scene, CurObject(*ld), p, ld->ground);
      break;
    case KOVParmTypeGroundElevation:
      if (KOVObjGround *ground = CurGround(*ld)) {
        ground->elevation = p->ground_elevation.elevation;
      } else {
        fprintf(stderr,
                "%s: Warning: Unable to set ground elevation for object not of type \"%i\".\n",
                ld->path, static_cast<int>(KOVObjTypeGround));
      }
      break;
    case KOVParmTypeName:
      // The scene's name is its title (shown by the map view).
      ReplaceString(&scene->title, p->name.name);
      break;
    case KOVParmTypeSetWelcomeMessage:
      ReplaceString(&scene->welcome_message, p->set_welcome_message.message);
      break;
    // Types unknown there as well are ignored, so a scene file may hold parameters that loading
    // does not use, such as the starting locations.
    default: ApplyObjectParm(ld, p); break;
  }
}

}  // namespace

// The file is parsed completely before the old scene is destroyed, so a result of -1 leaves the
// flight as it was. After that the scene is rebuilt in steps: defaults, GL state, realm, textures,
// sounds, weather, and last the parameters in file order. A result of -3 means the old scene is
// already gone and no parameter has been applied.
int KOVSceneLoadFromFile(KOVCore *core, KOVScene *scene, const char *path,
                         const char *weather_preset, void *progress_data,
                         KOVSceneProgressFunc progress_func) {
  if (core == nullptr || scene == nullptr || path == nullptr) return -1;

  struct stat st;
  if (stat(path, &st) != 0) {
    // The error text is taken first, because the calls that build the message could change errno.
    const std::string reason = KOVSystemErrorText(errno);
    fprintf(stderr, "%s: %s.\n", DiagPrintable(path, DiagPrintableWhole).c_str(), reason.c_str());
    return -1;
  }

  // A file that cannot be read (a directory included) leaves the scene alone.
  KOVParm **parms = nullptr;
  int total_parms = 0;
  // The -1 stands where KOVSceneLoadLocationsToList() names a single parameter type; here the
  // whole file is wanted.
  if (KOVParmLoadFromFile(path, KOVParmFormatScene, &parms, &total_parms, -1, nullptr, nullptr) !=
      0) {
    fprintf(stderr, "%s: Error loading scene.\n", DiagPrintable(path, DiagPrintableWhole).c_str());
    return -1;
  }

  // Everything the previous flight left goes now.
  KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
  SceneSetDefaults(scene);
  SceneResetGL(core);
  SceneMakeMessageLines(scene);
  SceneMakeRealm(core, scene);

  // Textures come first because the lookups just below, and later the ground tile, find them by
  // name in the scene's list.
  if (SceneLoadGlobalTextures(core, scene, path) != 0) {
    // The parsed parameters belong to this function, so this early exit has to free them as the
    // normal end does.
    KOVParmDeleteAll(&parms, &total_parms);
    return -3;
  }
  scene->sun_texture = KOVGetTextureRefNumberByName(scene, "kov_sun");
  scene->moon_texture = KOVGetTextureRefNumberByName(scene, "kov_moon");
  scene->spotlightcast_texture = KOVGetTextureRefNumberByName(scene, "kov_spotlightcast");

  SceneMakeEventSounds(scene);

  scene->horizon_slot = -1;
  scene->horizon_textures = nullptr;
  scene->total_horizon_textures = 0;
  KOVWeatherSetScenePreset(core->weather_presets, scene, weather_preset);

  // Between progress calls only the loader changes the objects, so object
  // creation may trust what it knows of the free slots and the ground search
  // its index. The program's own progress callback keeps both: it moves the
  // bar and, in a menu that has one, runs a window pass that handles only
  // the menus. Any other callback is outside code that may change objects:
  // it ends each stretch of the slot hint, and the ground is searched over
  // the whole list.
  const bool own_progress = progress_func == nullptr || progress_func == KOVLoadProgressCB;
  KOVSimGroundIndex ground;
  // Starts with no current object, so object parameters ahead of the first creating parameter have
  // no effect.
  SceneLoad ld = {core, scene, path, -1, CurData::None, own_progress ? &ground : nullptr};
  KOVObjSlotHintBegin(&core->objects);
  for (int i = 0; i < total_parms; i++) {
    const KOVParm *p = parms[i];
    if (p == nullptr) continue;
    if (progress_func != nullptr) {
      if (!own_progress) KOVObjSlotHintEnd();
      // A nonzero result stops the loading. What has been applied so far stays in place, and the
      // function still returns 0. The count passed is i + 1, so it reaches total_parms at the last
      // entry unless that one is null and skipped.
      if (progress_func(progress_data, i + 1, total_parms) != 0) break;
      if (!own_progress) KOVObjSlotHintBegin(&core->objects);
    }
    ApplyParm(&ld, p);
  }
  KOVObjSlotHintEnd();

  KOVParmDeleteAll(&parms, &total_parms);
  return 0;
}

void KOVSceneWarnIfNewer(const char *path, const KOVParmVersion &v) {
  // Compared field by field, where a later field matters only if the earlier ones are equal.
  // Against 2.3.3, versions 2.3.4 and 2.4.0 are newer, but 2.2.9 is not, since its minor number
  // already decides. A newer file is still loaded.
  const bool newer =
      v.major > kVersionMajor ||
      (v.major == kVersionMajor &&
       (v.minor > kVersionMinor || (v.minor == kVersionMinor && v.release > kVersionRelease)));
  if (newer) {
    fprintf(stderr,
            "%s: Warning: File format version %i.%i.%i is newer than program version "
            "%i.%i.%i.\n",
            path, v.major, v.minor, v.release, kVersionMajor, kVersionMinor, kVersionRelease);
  }
}

// Accepts null for any argument and skips the part that depends on it. The order matters: things
// that refer to others are released before the things they refer to.
void KOVSceneDestroy(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total_objects) {
  const bool debug = core != nullptr && core->options.runtime_debug;
  if (debug) printf("KOVSceneDestroy(): Destroying scene...\n");

  if (total_objects != nullptr) {
    // Objects go first, while the scene's visual models, textures and realm still exist.
    KOVObjDeleteAll(core, objects, total_objects);
    *total_objects = 0;
  }
  if (objects != nullptr) {
    free(*objects);
    *objects = nullptr;
  }

  if (scene != nullptr) {
    free(scene->title);
    // The scene gives up its own two references before KOVVisualModelDeleteAll() below clears the
    // models that remain.
    KOVVisualModelUnref(scene, scene->ground_far_model);
    KOVVisualModelUnref(scene, scene->ground_near_model);
    // This loop and the similar ones below test the array as well as the count, so a count left
    // beside a null array does no harm.
    for (int i = 0; i < scene->total_cloud_layers && scene->cloud_layers != nullptr; i++) {
      KOVCloudLayerDelete(scene, scene->cloud_layers[i]);
    }
    free(scene->cloud_layers);
    for (int i = 0; i < scene->total_cloud_bbs && scene->cloud_bbs != nullptr; i++) {
      KOVCloudBBDelete(scene->cloud_bbs[i]);
    }
    free(scene->cloud_bbs);
    for (int i = 0; i < scene->total_horizon_textures && scene->horizon_textures != nullptr; i++) {
      MOXTextureDestroy(scene->horizon_textures[i]);
    }
    free(scene->horizon_textures);
    // Only the arrays of these two lists are freed, not what their entries refer to.
    free(scene->ground_objects);
    free(scene->rescue_humans);
    KOVVisualModelDeleteAll(scene);
    // OpenGL never uses 0 as a display list name, so 0 means that the lists were not made.
    if (scene->figure_box_lists != 0)
      gl.DeleteLists(scene->figure_box_lists, KOVSceneFigureBoxLists);
    // The textures go after the visual models, whose display lists may select them, as the near
    // ground's does.
    for (int i = 0; i < scene->total_textures && scene->textures != nullptr; i++) {
      MOXTextureDestroy(scene->textures[i]);
    }
    free(scene->textures);
    for (int i = 0; i < scene->total_scene_sounds && scene->scene_sounds != nullptr; i++) {
      KOVSoundSourceDelete(scene->scene_sounds[i]);
    }
    free(scene->scene_sounds);
    CPDelete(scene->control_panel);
    strlistfree(scene->message_lines, scene->total_message_lines);
    strlistfree(scene->banner_lines, scene->total_banner_lines);
    free(scene->camera_title);
    free(scene->welcome_message);
    SFMShutdown(scene->realm);
    // Clearing the whole record leaves null pointers and zero counts, so destroying the same scene
    // again finds nothing to free. The loader relies on it too, because SceneSetDefaults() sets
    // only part of the fields. A field with a constructor or destructor of its own would make this
    // call invalid.
    memset(scene, 0, sizeof(*scene));  // every field is a number or pointer
  }

  if (debug) printf("KOVSceneDestroy(): Scene destroyed.\n");
}

// Creates the aircraft object, loads its model into it, then places it. The result is 0 on success
// and not the object's number, which is left in scene->player_obj_num.
int KOVSceneAddPlayerObject(KOVCore *core, KOVScene *scene, const char *path, const float *pos,
                            const float *dir) {
  if (core == nullptr || scene == nullptr || path == nullptr) return -1;

  const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypeAircraft);
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  if (obj == nullptr) return -1;
  scene->player_obj_num = n;
  scene->player_obj = obj;

  KOVObjLoadFromFile(core, n, path);
  // Looked up again by number, because the model loader was given the number and the earlier
  // pointer is not assumed to be still good.
  obj = KOVObjGetPtr(core->objects, core->total_objects, n);
  if (obj == nullptr) return -1;
  // Done after the model is loaded, so a name set by the model file does not remain.
  ReplaceString(&obj->obj_name, kPlayerName);

  float start[3] = {0.0f, 0.0f, 0.0f};
  if (pos != nullptr) memcpy(start, pos, sizeof(start));
  // The ground level is the requested height itself and must be taken before the aircraft's own
  // heights are added. With z = 100, a belly height of 1.5 and a gear height of 0.5, the ground is
  // 100 and the aircraft is placed at 102.
  obj->obj_ground_elevation = start[2];
  if (obj->obj_type == KOVObjTypeAircraft && obj->obj_data != nullptr) {
    const auto *ac = static_cast<const KOVObjAircraft *>(obj->obj_data);
    if (ac->belly_height > 0.0f) start[2] += ac->belly_height;
    if (ac->gear_height > 0.0f) start[2] += ac->gear_height;
  }
  float start_dir[3] = {0.0f, 0.0f, 0.0f};
  if (dir != nullptr) memcpy(start_dir, dir, sizeof(start_dir));
  // Both arrays are filled in any case, so a null pos places the aircraft at the origin, raised by
  // its own heights, and a null dir gives it zero angles.
  KOVSimWarpObject(scene, obj, start, start_dir);
  return 0;
}

void KOVSceneLoadLocationsToList(KOVCore * /*core*/, KOVMenu *menu, KOVMenuList *list, int list_num,
                                 const char *path) {
  if (list == nullptr) return;

  for (int i = 0; i < list->total_items && list->items != nullptr; i++) {
    // The data is released while the items still point to it; once the items are deleted it could
    // no longer be reached.
    KOVDeleteListItemData(list->items[i]);
  }
  KOVMenuListDeleteAllItems(menu, list_num);

  KOVParm **parms = nullptr;
  int total_parms = 0;
  // The list is already empty at this point, so a file that cannot be read leaves no locations of
  // an earlier scene on show.
  if (KOVParmLoadFromFile(path, KOVParmFormatScene, &parms, &total_parms,
                          KOVParmTypeRegisterLocation, nullptr, nullptr) != 0) {
    return;
  }
  for (int i = 0; i < total_parms; i++) {
    const KOVParm *p = parms[i];
    // The type is checked again although the load asked for just this one, because
    // register_location may only be read from a parameter of that type.
    if (p == nullptr || p->type != KOVParmTypeRegisterLocation) continue;
    const KOVParmRegisterLocation &loc = p->register_location;
    // Zeroed memory, so any field not filled in below is 0 or null.
    auto *d = static_cast<KOVMenuListItemData *>(calloc(1, sizeof(KOVMenuListItemData)));
    if (d == nullptr) continue;
    d->name = CopyOrNull(loc.name);
    d->x = loc.x;
    d->y = loc.y;
    d->z = loc.z;
    d->heading = loc.heading;
    d->pitch = loc.pitch;
    d->bank = loc.bank;
    // Once the append succeeds the item holds d as its client data, and the loop at the top of
    // this function releases it at the next call.
    if (KOVMenuListAppendItem(menu, list_num, d->name, d, nullptr) < 0) {
      fprintf(stderr, "Error appending list item for starting location `%s'\n",
              DiagPrintable(loc.name).c_str());
      // KOVDeleteListItemData() works on a list item, so a temporary one carries the data that the
      // list did not take.
      KOVMenuListItem unlisted{};
      unlisted.client_data = d;
      KOVDeleteListItemData(&unlisted);
    }
  }
  KOVParmDeleteAll(&parms, &total_parms);
}
