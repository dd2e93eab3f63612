// Per-pass object loop, life spans and the removal of attached effects.
//
// Any step may delete objects (its own or others) and create new ones, which
// can move the core's object array. So the loop never keeps the array or an
// object pointer across a step: it fetches the object from its slot again.
#include "sim/loop.h"

#include "core/core.h"
#include "sfm/sfm.h"
#include "sim/coupling.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// The object now in slot i of the core's list, or null.
KOVObject *SlotObject(KOVCore *core, int i) {
  return KOVObjGetPtr(core->objects, core->total_objects, i);
}

// The aircraft's flight model when the object flies with one, else null.
SFMModel *FlightModel(const KOVObject *obj) {
  if (obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return nullptr;
  return static_cast<const KOVObjAircraft *>(obj->obj_data)->fdm;
}

// Push, the player's controls, the three force steps while none reports the
// model removed, and the read-back when all three ran.
void RunFlightModel(KOVCore *core, KOVScene *scene, SFMRealm *realm, int i, KOVObject *obj,
                    SFMModel *model) {
  KOVSimSetSFMValues(core, scene, obj);
  if (obj == scene->player_obj) KOVSimApplyGCTL(core, obj);
  if (SFMForceApplyArtificial(realm, model) != 0) return;
  if (SFMForceApplyNatural(realm, model) != 0) return;
  if (SFMForceApplyControl(realm, model) != 0) return;
  // A callback may have deleted the object while the model stayed.
  if (SlotObject(core, i) == obj) KOVSimGetSFMValues(scene, obj);
}

// One object's pass, in slot i.
void UpdateObject(KOVCore *core, KOVScene *scene, int i) {
  KOVObject *obj = SlotObject(core, i);
  if (obj == nullptr) return;

  SFMRealm *realm = scene->realm;
  SFMModel *model = realm != nullptr ? FlightModel(obj) : nullptr;
  if (model != nullptr) {
    RunFlightModel(core, scene, realm, i, obj, model);
    if ((obj = SlotObject(core, i)) == nullptr) return;
  }

  if (KOVSimApplyNaturalForce(core, obj) != 0) return;
  if ((obj = SlotObject(core, i)) == nullptr) return;
  if (KOVSimApplyArtificialForce(core, obj) != 0) return;
  if ((obj = SlotObject(core, i)) == nullptr) return;

  const KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb != nullptr && (cb->crash_flags & KOVCrashFlagCanCrash) != 0 &&
      KOVSimCrashContactCheck(core, obj) >= 0) {
    if ((obj = SlotObject(core, i)) == nullptr) return;
  }
  if (KOVSimHoistDeploymentContactCheck(core, obj) >= 0) {
    if (SlotObject(core, i) == nullptr) return;
  }
  KOVSimDoMortalityNum(core, i);
}

// The object number an effect object follows, or -1 for other objects.
int FollowedObject(const KOVObject *obj) {
  if (obj->obj_data == nullptr) return -1;
  switch (obj->obj_type) {
    case KOVObjTypeFire: return static_cast<const KOVObjFire *>(obj->obj_data)->ref_obj_num;
    case KOVObjTypeExplosion:
      return static_cast<const KOVObjExplosion *>(obj->obj_data)->ref_obj_num;
    case KOVObjTypeSmoke: return static_cast<const KOVObjSmoke *>(obj->obj_data)->ref_obj_num;
    default: return -1;
  }
}

bool IsEffect(const KOVObject *obj) {
  return obj->obj_data != nullptr &&
         (obj->obj_type == KOVObjTypeFire || obj->obj_type == KOVObjTypeExplosion ||
          obj->obj_type == KOVObjTypeSmoke);
}

}  // namespace

int KOVSimUpdateSceneObjects(KOVCore *core, KOVScene *scene) {
  if (scene == nullptr || core == nullptr) return -1;
  if (scene->realm != nullptr) {
    SFMSetTiming(scene->realm, lapsed_millitime);
    SFMSetTimeCompression(scene->realm, time_compression);
  }
  // The count is read again after every object: creations in later slots
  // are visited in this pass.
  for (int i = 0; i < core->total_objects; i++) UpdateObject(core, scene, i);
  return 0;
}

int KOVSimDoMortalityNum(KOVCore *core, int obj_num) {
  if (core == nullptr) return 0;
  const KOVObject *obj = SlotObject(core, obj_num);
  if (obj == nullptr) return 0;
  // Compared signed: the clock is a signed 64-bit count of ms.
  const auto life_span = static_cast<std::int64_t>(obj->obj_life_span);
  if (life_span <= 0 || life_span > cur_millitime) return 0;
  KOVObjDelete(core, &core->objects, &core->total_objects, obj_num);
  return SlotObject(core, obj_num) == nullptr ? 1 : 0;
}

int KOVSimDoMortality(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || obj == nullptr) return 0;
  const int n = KOVGetObjectNumberFromPointer(core->scene, core->objects, core->total_objects, obj);
  return n >= 0 ? KOVSimDoMortalityNum(core, n) : 0;
}

int KOVSimDeleteEffects(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total_objects,
                        int obj_num, unsigned int options) {
  if (scene == nullptr || objects == nullptr || total_objects == nullptr) return 0;
  int deleted = 0;
  for (int i = 0; i < *total_objects; i++) {
    KOVObject *obj = (*objects)[i];
    if (obj == nullptr || i == obj_num || !IsEffect(obj)) continue;
    const int followed = FollowedObject(obj);
    if (obj_num >= 0 ? followed != obj_num : followed < 0) continue;
    if (obj->obj_type == KOVObjTypeSmoke && (options & KOVSimDeleteEffectsDieOut) != 0) {
      auto *smoke = static_cast<KOVObjSmoke *>(obj->obj_data);
      smoke->delete_when_no_units = 1;
      smoke->respawn_int = 0;
      continue;
    }
    KOVObjDelete(core, objects, total_objects, i);
    if ((*objects)[i] == nullptr) deleted++;
  }
  return deleted;
}
