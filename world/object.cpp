// The object list: creation, deletion with every reference to the deleted
// number, lookups, contact bounds, lights and the scene's ground and rescue
// lists.
#include "world/object.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/core.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sound/sound.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/ptrlist.h"
#include "world/scene.h"
#include "world/visual.h"

// Infrared brightness of a new object.
constexpr float kObjTemperatureDefault = 0.6f;

// ---------------------------------------------------------------------------
// Creation.

// Size of the type data record of an object type, 0 for types without one.
static size_t ObjDataSize(int type) {
  // Static, vehicle and vessel types fall to the default. Size 0 makes KOVObjNew leave obj_data
  // null, so code that casts obj_data tests it first. A type added here with a record that owns
  // memory also needs a case in ObjDataDelete, and one in ObjReferenceField if it stores an object
  // number.
  switch (type) {
    case KOVObjTypeAircraft: return sizeof(KOVObjAircraft);
    case KOVObjTypeGround: return sizeof(KOVObjGround);
    case KOVObjTypeRunway: return sizeof(KOVObjRunway);
    case KOVObjTypeHelipad: return sizeof(KOVObjHelipad);
    case KOVObjTypeHuman: return sizeof(KOVObjHuman);
    case KOVObjTypeSmoke: return sizeof(KOVObjSmoke);
    case KOVObjTypeFire: return sizeof(KOVObjFire);
    case KOVObjTypeExplosion: return sizeof(KOVObjExplosion);
    case KOVObjTypeFuelTank: return sizeof(KOVObjFuelTank);
    case KOVObjTypePremodeled: return sizeof(KOVObjPremodeled);
    default: return 0;
  }
}

// The first slot of the hinted array that can be free: every slot before it
// held a live object of a type above 0 when last seen by the object code.
// Valid only between KOVObjSlotHintBegin and KOVObjSlotHintEnd, while outside
// code (which might set an object's type to 0) cannot run.
struct SlotHint {
  // This is the address of the caller's array variable, not of the array itself. Growth may move
  // the array, but the address stays the same, so the comparison in ObjTakeSlot still matches
  // afterwards.
  KOVObject ***objects = nullptr;  // the array it is for, null: none
  int first_free = 0;
};
// There is one hint for the whole program, so it serves one array at a time. Creations in another
// array search from slot 0 and leave it alone.
static SlotHint slot_hint;

// Starting at 0 claims nothing about the array, so the first creation of the stretch checks from
// the front and later ones continue from where it stopped.
void KOVObjSlotHintBegin(KOVObject ***objects) {
  slot_hint.objects = objects;
  slot_hint.first_free = 0;
}

// With a null array the hint matches no caller, because KOVObjNew and ObjDelete turn a null array
// away before the comparison. Searches then begin at slot 0 again.
void KOVObjSlotHintEnd() {
  slot_hint.objects = nullptr;
  slot_hint.first_free = 0;
}

// A slot of the array was emptied by the object code.
static void SlotHintFreed(KOVObject ***objects, int n) {
  // The hint moves down, not up: with first_free at 10, emptying slot 3 sets it to 3, while
  // emptying slot 12 leaves it at 10, since the rule speaks just of the slots before it.
  if (slot_hint.objects == objects && n < slot_hint.first_free) slot_hint.first_free = n;
}

// The first free slot: a null one gets a new zeroed record, one holding a
// type-0 object is taken as it is. Appends a slot when none is free. -1 when
// the array cannot grow or the record cannot be allocated.
static int ObjTakeSlot(KOVObject ***objects, int *total) {
  if (*total < 0) *total = 0;
  const bool hinted = slot_hint.objects == objects;
  int n = -1;
  // With a hint of 3, slots 3 and 4 live and slot 5 null, the loop stops at 5 and the hint becomes
  // 6. A null array skips the loop and goes straight to the growth below.
  for (int i = hinted ? slot_hint.first_free : 0; i < *total && *objects != nullptr; i++) {
    KOVObject *obj = (*objects)[i];
    if (obj == nullptr || obj->obj_type == KOVObjTypeFree) {
      n = i;
      break;
    }
  }
  if (n < 0) n = KOVPtrListGrow(objects, total);
  if (n < 0) return -1;
  if ((*objects)[n] == nullptr) {
    (*objects)[n] = static_cast<KOVObject *>(calloc(1, sizeof(KOVObject)));
    if ((*objects)[n] == nullptr) return -1;  // the hint, at most n, still holds
  }
  // Slot n gets a type above 0 right away; the slots before it are taken.
  if (hinted) slot_hint.first_free = n + 1;
  return n;
}

// Type 0 is refused because it marks a slot as free: such an object would be handed out again by
// the next creation, and the slot hint relies on new objects having a type above 0.
int KOVObjNew(KOVScene *scene, KOVObject ***objects, int *total, int type) {
  if (scene == nullptr || objects == nullptr || total == nullptr || type <= 0) return -1;

  const int n = ObjTakeSlot(objects, total);
  if (n < 0) return -1;
  KOVObject *obj = (*objects)[n];

  obj->obj_type = type;
  obj->obj_birth_time_ms = static_cast<std::uint64_t>(cur_millitime);
  obj->obj_birth_time_s = static_cast<std::uint64_t>(cur_systime);
  obj->obj_temperature = kObjTemperatureDefault;

  const size_t size = ObjDataSize(type);
  // If this allocation fails, the object is still created and its number returned, with obj_data
  // null. Callers that fill in type data must therefore test the pointer even for types that have
  // a record.
  obj->obj_data = size > 0 ? calloc(1, size) : nullptr;

  // The result is ignored, so a ground object exists and keeps its number even when the scene's
  // list cannot take it. ObjDelete removes the entry again.
  if (type == KOVObjTypeGround) KOVObjAddToGroundList(scene, obj);
  return n;
}

// ---------------------------------------------------------------------------
// Deletion.

static void AircraftDataDelete(KOVCore *core, KOVScene *scene, KOVObjAircraft *a) {
  // core is null when the deletion came through KOVObjDeleteInScene; the rest of the teardown
  // needs just the scene.
  SoundRecorder *recorder = core != nullptr ? core->recorder : nullptr;
  for (KOVSoundSlot &slot : a->engine_sound_slots) {
    if (slot.play != nullptr) SoundStopPlay(recorder, slot.play);
    slot.play = nullptr;
    slot.source_index = -1;
  }
  KOVVisualModelUnref(scene, a->cockpit_model);
  a->cockpit_model = nullptr;
  KOVObjDeleteParts(scene, &a->parts, &a->total_parts);
  KOVObjDeleteRotors(scene, &a->rotors, &a->total_rotors);
  KOVObjDeleteExternalFuelTanks(scene, &a->fuel_tanks, &a->total_fuel_tanks);
  // The occupants array is reachable through the hoist alone, so it has to be freed before the
  // hoist record.
  if (a->hoist != nullptr) {
    free(a->hoist->occupants);
    free(a->hoist);
    a->hoist = nullptr;
  }
  KOVObjDeleteIntercepts(scene, &a->intercepts, &a->total_intercepts);
  // The pointer is cleared before the model is deleted because the realm's destroy callback looks
  // for aircraft holding that model. This aircraft, already half torn down, then no longer shows
  // it. Without a realm the model is left alone.
  if (scene->realm != nullptr && a->fdm != nullptr) {
    SFMModel *fdm = a->fdm;
    a->fdm = nullptr;
    SFMModelDelete(scene->realm, fdm);
  }
}

// Step 1: frees the type data by type.
static void ObjDataDelete(KOVCore *core, KOVScene *scene, KOVObject *obj) {
  if (obj->obj_data == nullptr) return;
  // The casts below trust obj_type to be the type the record was allocated for, so an object's
  // type must not be changed while it still has type data.
  switch (obj->obj_type) {
    case KOVObjTypeAircraft:
      AircraftDataDelete(core, scene, static_cast<KOVObjAircraft *>(obj->obj_data));
      break;
    case KOVObjTypeGround: {
      auto *g = static_cast<KOVObjGround *>(obj->obj_data);
      free(g->z_point_value);
      g->z_point_value = nullptr;
      g->grid_points_x = g->grid_points_y = g->grid_points_total = 0;
      break;
    }
    case KOVObjTypeRunway: {
      auto *r = static_cast<KOVObjRunway *>(obj->obj_data);
      free(r->north_label);
      free(r->south_label);
      // The label strings belong to the runway and are freed, but the models are counted
      // references that other holders may share, so they are released instead. Taking the
      // addresses of the fields lets one loop both release a model and null its field.
      KOVVisualModel **models[] = {&r->north_label_model,
                                   &r->south_label_model,
                                   &r->threshold_model,
                                   &r->td_markers_model,
                                   &r->midway_markers_model,
                                   &r->north_displaced_threshold_model,
                                   &r->south_displaced_threshold_model};
      for (KOVVisualModel **m : models) {
        KOVVisualModelUnref(scene, *m);
        *m = nullptr;
      }
      break;
    }
    case KOVObjTypeHelipad: {
      auto *h = static_cast<KOVObjHelipad *>(obj->obj_data);
      free(h->label);
      KOVVisualModelUnref(scene, h->label_model);
      h->label_model = nullptr;
      break;
    }
    case KOVObjTypeHuman: free(static_cast<KOVObjHuman *>(obj->obj_data)->mesg_enter); break;
    case KOVObjTypeSmoke: {
      auto *s = static_cast<KOVObjSmoke *>(obj->obj_data);
      free(s->units);
      s->units = nullptr;
      s->total_units = 0;
      break;
    }
    // Fires, explosions, fuel tanks and premodeled objects have nothing to release beyond the
    // record itself, which is freed below.
    default: break;
  }
  free(obj->obj_data);
  obj->obj_data = nullptr;
}

// The object number another object's type data refers to, or null when its
// type holds no reference.
static int *ObjReferenceField(KOVObject *obj) {
  // The address of the field is returned, not its value, so that ObjDelete can compare the number
  // and reset it in place.
  if (obj->obj_data == nullptr) return nullptr;
  switch (obj->obj_type) {
    case KOVObjTypeHelipad: return &static_cast<KOVObjHelipad *>(obj->obj_data)->ref_obj_num;
    // A human's target may also be -2 for the player's aircraft. ObjDelete compares it with a
    // valid slot number, which is not negative, so that value survives deletions.
    case KOVObjTypeHuman: return &static_cast<KOVObjHuman *>(obj->obj_data)->target_obj;
    case KOVObjTypeSmoke: return &static_cast<KOVObjSmoke *>(obj->obj_data)->ref_obj_num;
    case KOVObjTypeFire: return &static_cast<KOVObjFire *>(obj->obj_data)->ref_obj_num;
    case KOVObjTypeExplosion: return &static_cast<KOVObjExplosion *>(obj->obj_data)->ref_obj_num;
    case KOVObjTypeFuelTank: return &static_cast<KOVObjFuelTank *>(obj->obj_data)->ref_obj_num;
    default: return nullptr;
  }
}

// Deletion with the scene given; core (null for none) is only for stopping
// an aircraft's sounds.
static void ObjDelete(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                      bool sweep = true);

void KOVObjDelete(KOVCore *core, KOVObject ***objects, int *total, int obj_num) {
  KOVScene *scene = core != nullptr ? core->scene : nullptr;
  if (scene == nullptr) {
    fprintf(stderr, "KOVObjDelete(): Error: Scene is NULL.\n");
    return;
  }
  ObjDelete(core, scene, objects, total, obj_num);
}

void KOVObjDeleteInScene(KOVScene *scene, KOVObject ***objects, int *total, int obj_num) {
  if (scene == nullptr) return;
  ObjDelete(nullptr, scene, objects, total, obj_num);
}

// Deleting every object: the references to each deleted number need no
// clearing in the others, which all go too, so the whole list costs one pass
// instead of one pass per object.
// The aircraft slots of the core's array by the flight model they hold.
struct KOVFdmOwners {
  // Both fields are compared again at lookup: an index built for another core, or for an array
  // that has since moved, is not used.
  const KOVCore *core;              // whose array was indexed ...
  const KOVObject *const *objects;  // ... as it stood
  // The value is a list because several aircraft slots may hold the same model; they are stored in
  // ascending order.
  std::unordered_map<const SFMModel *, std::vector<int>> slots;
};

// Indexes the core's aircraft by flight model into the scene, for the
// realm's destroy callback; nothing (the callback searches) when memory
// runs out.
static void FdmOwnersBegin(KOVCore *core, KOVScene *scene) {
  // The core's own array is indexed, not the one passed to KOVObjDeleteAll, because
  // KOVObjFdmOwners answers for the core's array.
  if (core->objects == nullptr || core->total_objects <= 0) return;
  try {
    // Until release() below, the unique_ptr owns the index, so running out of memory halfway
    // through the loop frees the partial one. The scene gets a complete index or none.
    auto owners = std::make_unique<KOVFdmOwners>();
    owners->core = core;
    owners->objects = core->objects;
    for (int i = 0; i < core->total_objects; i++) {
      KOVObject *obj = core->objects[i];
      if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr)
        continue;
      const SFMModel *fdm = static_cast<KOVObjAircraft *>(obj->obj_data)->fdm;
      if (fdm != nullptr) owners->slots[fdm].push_back(i);
    }
    scene->fdm_owners = owners.release();
  } catch (const std::bad_alloc &) {
    scene->fdm_owners = nullptr;
  }
}

static void FdmOwnersEnd(KOVScene *scene) {
  delete scene->fdm_owners;
  scene->fdm_owners = nullptr;
}

// False means nothing is known and the caller has to search for itself; true with a count of 0
// means no aircraft held the model when the index was built. A model held by slots 2 and 5 gives a
// count of 2. The slots array belongs to the index and is gone after FdmOwnersEnd.
bool KOVObjFdmOwners(const KOVCore *core, const SFMModel *model, const int **slots, int *count) {
  if (core == nullptr || core->scene == nullptr) return false;
  const KOVFdmOwners *owners = core->scene->fdm_owners;
  if (owners == nullptr || owners->core != core || owners->objects != core->objects) return false;
  const auto &index = owners->slots;
  // Looking up with find adds no entry for an unknown model, which operator[] would do.
  const auto it = index.find(model);
  *slots = it != index.end() ? it->second.data() : nullptr;
  *count = it != index.end() ? static_cast<int>(it->second.size()) : 0;
  return true;
}

void KOVObjDeleteAll(KOVCore *core, KOVObject ***objects, int *total) {
  if (total == nullptr) return;
  KOVScene *scene = core != nullptr ? core->scene : nullptr;
  // If an index is already in place, this call neither replaces nor deletes it, leaving that to
  // the call that built it.
  const bool index = scene != nullptr && scene->fdm_owners == nullptr;
  if (index) FdmOwnersBegin(core, scene);
  // Deleting an object nulls its slot and does not shorten the array, so the numbers still to be
  // visited stay valid.
  for (int i = *total - 1; i >= 0; i--) {
    if (scene == nullptr) {
      fprintf(stderr, "KOVObjDelete(): Error: Scene is NULL.\n");
      continue;
    }
    // Passing false skips the pass over the other objects. The scene's player and camera numbers
    // are still reset, since the scene outlives the objects.
    ObjDelete(core, scene, objects, total, i, false);
  }
  if (index) FdmOwnersEnd(scene);
}

static void ObjDelete(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                      bool sweep) {
  if (objects == nullptr || total == nullptr) return;
  // An out-of-range number, -1 and -2 included, and an already empty slot both give null here, so
  // deleting the same number twice does nothing the second time unless the slot has been reused.
  KOVObject *obj = KOVObjGetPtr(*objects, *total, obj_num);
  if (obj == nullptr) return;

  // The type data goes first, while obj_type still tells which record obj_data points to.
  ObjDataDelete(core, scene, obj);

  for (int i = KOVObjModelSlots - 1; i >= 0; i--) {
    KOVVisualModelUnref(scene, obj->obj_models[i]);
    obj->obj_models[i] = nullptr;
  }

  free(obj->obj_contact_bounds);
  obj->obj_contact_bounds = nullptr;

  KOVObjDeleteLights(scene, &obj->obj_lights, &obj->total_obj_lights);

  KOVPtrListDeleteAll(&obj->obj_sounds, &obj->total_obj_sounds, KOVSoundSourceDelete);

  // The scene's borrowed pointers are cleared while the pointer is still a
  // live record, then the record goes.
  if (scene->player_obj == obj) scene->player_obj = nullptr;
  // Both lists are cleared whatever the object's type. An entry left behind would dangle, and if a
  // later object were allocated at the same address, ObjListAdd would take it for already listed.
  KOVObjRemoveFromGroundList(scene, obj);
  KOVObjRemoveFromHumanRescueList(scene, obj);

  free(obj->obj_name);
  free(obj);
  (*objects)[obj_num] = nullptr;
  // The slot is null by now, so the next creation may start its search here and reuse the number.
  SlotHintFreed(objects, obj_num);

  // Numbers are reused, so a reference left in place would silently come to mean whatever object
  // takes the slot next. Deleting object 7 turns a smoke's ref_obj_num of 7 into -1 and leaves a
  // helipad's 3 as it is.
  for (int i = 0; sweep && i < *total; i++) {
    KOVObject *other = (*objects)[i];
    if (other == nullptr) continue;
    int *ref = ObjReferenceField(other);
    if (ref != nullptr && *ref == obj_num) *ref = -1;
  }
  if (scene->player_obj_num == obj_num) scene->player_obj_num = -1;
  if (scene->camera_target == obj_num) scene->camera_target = -1;
}

// ---------------------------------------------------------------------------
// Lookups.

int KOVObjIsAllocated(KOVObject **objects, int total, int obj_num) {
  // A type-0 object still in its slot counts as allocated here, although ObjTakeSlot would treat
  // that slot as free.
  return objects != nullptr && obj_num >= 0 && obj_num < total && objects[obj_num] != nullptr;
}

KOVObject *KOVObjGetPtr(KOVObject **objects, int total, int obj_num) {
  if (objects == nullptr || obj_num < 0 || obj_num >= total) return nullptr;
  return objects[obj_num];
}

int KOVGetObjectNumberFromPointer(KOVScene *, KOVObject **objects, int total,
                                  const KOVObject *obj) {
  // A null obj is refused up front; otherwise it would match the first empty slot and return that
  // slot's number.
  if (objects == nullptr || obj == nullptr || total <= 0) return -1;
  for (int i = 0; i < total; i++) {
    if (objects[i] == obj) return i;
  }
  return -1;
}

KOVObject *KOVObjMatchPointerByName(KOVScene *, KOVObject **objects, int total, const char *name,
                                    int *obj_num) {
  // Cleared before the argument checks, so obj_num holds -1 on each path that returns null. When
  // names repeat, the lowest number wins.
  if (obj_num != nullptr) *obj_num = -1;
  if (objects == nullptr || name == nullptr) return nullptr;
  for (int i = 0; i < total; i++) {
    KOVObject *obj = objects[i];
    if (obj == nullptr || obj->obj_name == nullptr) continue;
    if (strcasecmp(obj->obj_name, name) == 0) {
      if (obj_num != nullptr) *obj_num = i;
      return obj;
    }
  }
  return nullptr;
}

int KOVIsTextureAllocated(KOVScene *scene, int tex_num) {
  return scene != nullptr && scene->textures != nullptr && tex_num >= 0 &&
         tex_num < scene->total_textures && scene->textures[tex_num] != nullptr;
}

int KOVGetTextureRefNumberByName(KOVScene *scene, const char *name) {
  if (scene == nullptr || name == nullptr || *name == '\0' || scene->textures == nullptr) {
    return -1;
  }
  for (int i = 0; i < scene->total_textures; i++) {
    const MOXTexture *t = scene->textures[i];
    if (t == nullptr || t->name == nullptr) continue;
    // Equal pointers settle the match without comparing characters. Null slots and unnamed
    // textures were skipped above but still count, so i is the texture's real number in the scene.
    if (t->name == name || strcasecmp(t->name, name) == 0) return i;
  }
  return -1;
}

// This is the search of KOVGetTextureRefNumberByName returning the pointer, except that an empty
// name is not refused and is compared like any other.
MOXTexture *KOVGetTextureRefByName(KOVScene *scene, const char *name) {
  if (scene == nullptr || name == nullptr || scene->textures == nullptr) return nullptr;
  for (int i = 0; i < scene->total_textures; i++) {
    MOXTexture *t = scene->textures[i];
    if (t == nullptr || t->name == nullptr) continue;
    if (t->name == name || strcasecmp(t->name, name) == 0) return t;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Contact bounds.

static KOVContactBounds *ObjContactBounds(KOVObject *obj) {
  // An existing record is reused without being zeroed, so switching shapes leaves the old shape's
  // measures in it. Read just the fields that belong to contact_shape.
  if (obj->obj_contact_bounds == nullptr) {
    obj->obj_contact_bounds = static_cast<KOVContactBounds *>(calloc(1, sizeof(KOVContactBounds)));
  }
  return obj->obj_contact_bounds;
}

// Lets callers give the two ends in either order: 1.8 and 0 are stored as min 0 and max 1.8.
static void SortPair(float lo, float hi, float *out_min, float *out_max) {
  *out_min = lo <= hi ? lo : hi;
  *out_max = lo <= hi ? hi : lo;
}

int KOVObjAddContactBoundsSpherical(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                    float radius) {
  if (obj == nullptr) return -1;
  KOVContactBounds *cb = ObjContactBounds(obj);
  if (cb == nullptr) return -1;
  cb->crash_flags = crash_flags;
  cb->crash_type = crash_type;
  cb->contact_shape = KOVContactShapeSpherical;
  // A negative radius becomes 0, which keeps the record's rule that the radius is not negative.
  cb->contact_radius = radius < 0.0f ? 0.0f : radius;
  return 0;
}

int KOVObjAddContactBoundsCylendrical(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                      float radius, float height_min, float height_max) {
  if (obj == nullptr) return -1;
  KOVContactBounds *cb = ObjContactBounds(obj);
  if (cb == nullptr) return -1;
  cb->crash_flags = crash_flags;
  cb->crash_type = crash_type;
  cb->contact_shape = KOVContactShapeCylendrical;
  cb->contact_radius = radius < 0.0f ? 0.0f : radius;
  SortPair(height_min, height_max, &cb->contact_h_min, &cb->contact_h_max);
  return 0;
}

int KOVObjAddContactBoundsRectangular(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                      float x_min, float x_max, float y_min, float y_max,
                                      float z_min, float z_max) {
  if (obj == nullptr) return -1;
  KOVContactBounds *cb = ObjContactBounds(obj);
  if (cb == nullptr) return -1;
  cb->crash_flags = crash_flags;
  cb->crash_type = crash_type;
  cb->contact_shape = KOVContactShapeRectangular;
  SortPair(x_min, x_max, &cb->contact_x_min, &cb->contact_x_max);
  SortPair(y_min, y_max, &cb->contact_y_min, &cb->contact_y_max);
  SortPair(z_min, z_max, &cb->contact_z_min, &cb->contact_z_max);
  // Turning a world offset by minus the heading brings it into the box's frame; a heading of a
  // quarter turn gives cosine 0 and sine -1. The values are taken from obj_dir at this moment, so
  // set the heading before the call and refresh them whenever it changes.
  cb->cos_heading = static_cast<float>(cos(-obj->obj_dir[0]));
  cb->sin_heading = static_cast<float>(sin(-obj->obj_dir[0]));
  return 0;
}

// ---------------------------------------------------------------------------
// Lights.

KOVObjLight *KOVObjLightNew(KOVScene *, KOVObjLight ***list, int *total) {
  if (list == nullptr || total == nullptr) return nullptr;
  auto *light = static_cast<KOVObjLight *>(calloc(1, sizeof(KOVObjLight)));
  if (light == nullptr) return nullptr;
  // The light is allocated before it is listed, so a failed allocation leaves the list untouched,
  // and a failed insertion frees the light that nothing would own.
  if (KOVPtrListInsert(list, total, light) < 0) {
    free(light);
    return nullptr;
  }
  return light;
}

int KOVObjLightsAppend(KOVScene *, KOVObjLight ***list, int *total, int count) {
  if (list == nullptr || total == nullptr || count <= 0) return -1;
  if (*total < 0) *total = 0;
  const int first = *total;
  // Written as a subtraction because first + count could itself overflow. With first at INT_MAX -
  // 1, a count of 2 is refused and a count of 1 passes.
  if (count > INT_MAX - first) return -1;
  // Null slots in the old part are not reused, so the new lights are contiguous, from first to
  // first + count - 1. A null list makes realloc allocate afresh, and on failure the old array is
  // still intact and still the caller's.
  auto *grown = static_cast<KOVObjLight **>(realloc(
      *list, (static_cast<size_t>(first) + static_cast<size_t>(count)) * sizeof(KOVObjLight *)));
  if (grown == nullptr) return -1;
  *list = grown;
  for (int i = 0; i < count; i++) {
    grown[first + i] = static_cast<KOVObjLight *>(calloc(1, sizeof(KOVObjLight)));
    if (grown[first + i] == nullptr) {
      // If the third of four lights fails, the two before it are freed. *list must keep the grown
      // array, since realloc may have released the old one, but *total still has its old value, so
      // the unused tail is not seen.
      for (int k = 0; k < i; k++) free(grown[first + k]);
      return -1;
    }
  }
  *total = first + count;
  return first;
}

void KOVObjDeleteLights(KOVScene *, KOVObjLight ***list, int *total) {
  // A light owns no further memory, so a plain free is enough for it.
  KOVPtrListDeleteAll(list, total, [](KOVObjLight *light) { free(light); });
}

// ---------------------------------------------------------------------------
// Ground and rescue lists.

static int ObjListAdd(KOVObject ***list, int *total, KOVObject *obj) {
  // The whole list is searched before inserting, so an object is entered at most once and one
  // removal is enough when it is deleted.
  for (int i = 0; i < *total && *list != nullptr; i++) {
    if ((*list)[i] == obj) return -2;
  }
  return KOVPtrListInsert(list, total, obj) < 0 ? -1 : 0;
}

int KOVObjAddToGroundList(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr) return -1;
  return ObjListAdd(&scene->ground_objects, &scene->total_ground_objects, obj);
}

void KOVObjRemoveFromGroundList(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr) return;
  KOVPtrListClear(scene->ground_objects, scene->total_ground_objects, obj);
}

// KOVObjNew does not call this, not even for humans, so listing a human for rescue is a separate
// step for the caller. Removal needs no such step, as ObjDelete does it.
int KOVObjAddToHumanRescueList(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr) return -1;
  return ObjListAdd(&scene->rescue_humans, &scene->total_rescue_humans, obj);
}

void KOVObjRemoveFromHumanRescueList(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr) return;
  KOVPtrListClear(scene->rescue_humans, scene->total_rescue_humans, obj);
}
