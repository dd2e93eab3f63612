// Stand-ins of the object operations the flight-model callbacks, the
// controller, the contact tests and the powered updates call, until the
// object operations module lands: small versions of the same behaviour.
#include <algorithm>
#include <cstdlib>

#include "core/core.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Carries out operations on objects, chiefly aircraft: engine, gear, brakes, doors, lights,
// repair, fuel, hoist and boarding. This helper yields null for anything but an aircraft, and the
// operations that need one then do nothing. Switching a movable part only changes its flags;
// KOVSimUpdatePart moves it towards them over later passes. A human picked up waits in the hoist's
// occupant list until hoisting in boards it, which deletes its object and leaves only a passenger
// count.
KOVObjAircraft *Ac(KOVObject *obj) {
  return obj != nullptr && obj->obj_type == KOVObjTypeAircraft
             ? static_cast<KOVObjAircraft *>(obj->obj_data)
             : nullptr;
}

// Walks the parts of one type by index until the lookup gives null. Fixed parts keep their flags,
// and switching off also clears the stay-open mark, so a later opening starts without it.
void SetPartsOfType(KOVObject *obj, int type, bool on) {
  for (int i = 0;; i++) {
    KOVObjPart *p = KOVObjGetPartPtr(obj, type, i);
    if (p == nullptr) return;
    if ((p->flags & KOVObjPartFlagStateFixed) != 0) continue;
    if (on)
      p->flags |= KOVObjPartFlagStateExtended;
    else
      p->flags &= ~(KOVObjPartFlagStateExtended | KOVObjPartFlagDoorStayOpen);
  }
}

// The kind function picks lights by their flags; lights it rejects keep their state.
void SetLights(KOVObject *obj, bool (*kind)(std::uint64_t), int on) {
  for (int i = 0; obj != nullptr && i < obj->total_obj_lights; i++) {
    KOVObjLight *l = obj->obj_lights[i];
    if (l == nullptr || !kind(l->flags)) continue;
    if (on != 0)
      l->flags |= KOVObjLightFlagOn;
    else
      l->flags &= ~KOVObjLightFlagOn;
  }
}

}  // namespace

KOVObject *KOVSimMatchObjectFromFDM(KOVObject **objects, int total, SFMModel *fdm, int *obj_num) {
  // Set before any check, so every failed search leaves -1 here.
  if (obj_num != nullptr) *obj_num = -1;
  if (objects == nullptr || fdm == nullptr) return nullptr;
  for (int i = 0; i < total; i++) {
    KOVObjAircraft *ac = Ac(objects[i]);
    if (ac != nullptr && ac->fdm == fdm) {
      if (obj_num != nullptr) *obj_num = i;
      return objects[i];
    }
  }
  return nullptr;
}

float KOVSimThrottleOutputCoeff(int type, float throttle, float collective, float range) {
  if (type != KOVFlightModelTypeHelicopter || range < 0.0f) return throttle;
  // Full collective gives back the throttle and less collective lowers it: throttle 0.8,
  // collective 0.5 and range 0.25 give 0.9 / 1.25 = 0.72. Other models and a negative range return
  // the throttle unclamped.
  return std::clamp((throttle + throttle * collective * range) / (range + 1.0f), 0.0f, 1.0f);
}

int KOVSimIsSlew(const KOVObject *obj) {
  const auto *ac = Ac(const_cast<KOVObject *>(obj));
  return ac != nullptr && ac->flight_model_type == KOVFlightModelTypeSlew ? 1 : 0;
}

void KOVSimUpdatePart(KOVScene *scene, KOVObject *obj, KOVObjPart *part, SoundRecorder *, int,
                      int) {
  if (scene == nullptr || obj == nullptr || part == nullptr) return;
  if ((part->flags & KOVObjPartFlagStateFixed) != 0) return;
  const bool ext = (part->flags & KOVObjPartFlagStateExtended) != 0;
  bool up = ext;
  // Landing gear counts the other way: extended gear runs to 0 and retracted gear to 65535.
  if (part->type == KOVObjPartTypeLandingGear) up = !ext;
  const int step = static_cast<int>(part->anim_rate * time_compensation * time_compression);
  // Clamped as an int before narrowing, so 65000 plus 1000 stops at 65535 instead of wrapping. For
  // a rescue door that end value is the fully open position humans wait for before boarding.
  const int pos = up ? std::min(part->anim_pos + step, 65535) : std::max(part->anim_pos - step, 0);
  part->anim_pos = static_cast<std::uint16_t>(pos);
}

void KOVSimOpAirBrakes(KOVScene *, KOVObject **, int, KOVObject *obj, int state, SoundRecorder *,
                       int, int) {
  KOVObjAircraft *ac = Ac(obj);
  // A negative state leaves the brakes alone, as does a repeat of the current state.
  if (ac == nullptr || state < 0 || ac->air_worthy_state == KOVAirworthyStateNotFlyable ||
      ac->air_brakes_state == state)
    return;
  ac->air_brakes_state = state;
  SetPartsOfType(obj, KOVObjPartTypeAirBrake, state != 0);
}

void KOVSimOpLandingGear(KOVScene *, KOVObject **, int, KOVObject *obj, int state, SoundRecorder *,
                         int, int) {
  KOVObjAircraft *ac = Ac(obj);
  // Gear does not move while the aircraft is landed, nor when it is fixed or its state is
  // negative.
  if (ac == nullptr || state < 0 || ac->landed != 0 || ac->landing_gear_state < 0 ||
      ac->landing_gear_state == KOVLandingGearStateFixed || ac->landing_gear_state == state)
    return;
  ac->landing_gear_state = state == 1 ? 1 : 0;
  SetPartsOfType(obj, KOVObjPartTypeLandingGear, state != 0);
}

// Sets only the door's target, so a door told to open cannot be boarded through until its
// animation has run to the end.
void KOVSimOpDoorRescue(KOVScene *, KOVObject **, int, KOVObject *obj, int open) {
  SetPartsOfType(obj, KOVObjPartTypeDoorRescue, open != 0);
}

void KOVSimRotorUpdateControls(KOVObjRotor *rotor, float pitch, float bank) {
  if (rotor == nullptr || (rotor->flags & KOVObjRotorFlagFollowControls) == 0) return;
  rotor->control_coeff_pitch = pitch;
  rotor->control_coeff_bank = bank;
}

void KOVSimOpEngine(KOVScene *, KOVObject **, int, KOVObject *obj, int state, SoundRecorder *, int,
                    int) {
  KOVObjAircraft *ac = Ac(obj);
  if (ac == nullptr) return;
  // Switching off works in any condition. Any other state asks for a start, which needs a flyable
  // aircraft with its engine off, so a repeated request does not restart the timing.
  if (state == KOVEngineStateOff) {
    ac->engine_state = KOVEngineStateOff;
    ac->engine_on_time = 0;
  } else if (ac->air_worthy_state == KOVAirworthyStateFlyable &&
             ac->engine_state == KOVEngineStateOff) {
    ac->engine_state = KOVEngineStateStarting;
    // The start is due at once, so the next powered update with fuel turns the engine on.
    ac->engine_on_time = static_cast<std::uint64_t>(cur_millitime);
  }
}

void KOVSimPitchEngine(KOVScene *, KOVObject **, int, KOVObject *obj, int pitch) {
  KOVObjAircraft *ac = Ac(obj);
  if (ac == nullptr || ac->engine_can_pitch != 1) return;
  // The model chosen here also decides whether collective counts in the throttle output, which it
  // does only for the helicopter model.
  ac->flight_model_type = pitch != 0 ? KOVFlightModelTypeAirplane : KOVFlightModelTypeHelicopter;
}

void KOVSimOpLights(KOVObject *obj, int on) {
  // Picks lights with both bits of 0x6 clear: flags 0x1 match, 0x5 do not.
  SetLights(
      obj, [](std::uint64_t f) { return (f & 0x6) == 0; }, on);
}
void KOVSimOpStrobes(KOVObject *obj, int on) {
  SetLights(
      obj, [](std::uint64_t f) { return (f & KOVObjLightFlagStrobe) != 0; }, on);
}
void KOVSimOpAttenuate(KOVObject *obj, int on) {
  SetLights(
      obj, [](std::uint64_t f) { return (f & KOVObjLightFlagSpot) != 0; }, on);
}

int KOVSimOpRepair(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr) return -1;
  if (KOVObjAircraft *ac = Ac(obj)) ac->air_worthy_state = KOVAirworthyStateFlyable;
  obj->obj_hit_points = obj->obj_hit_points_max;
  // Assigned rather than added, so any other crash flags are dropped.
  if (obj->obj_contact_bounds != nullptr)
    obj->obj_contact_bounds->crash_flags = KOVCrashFlagCanCrash;
  return 0;
}

int KOVSimOpRefuel(KOVScene *scene, KOVObject *obj) {
  KOVObjAircraft *ac = Ac(obj);
  if (scene == nullptr || ac == nullptr) return -1;
  ac->fuel = ac->fuel_max;
  return 0;
}

int KOVSimOpPassengersUnloadAll(KOVScene *scene, KOVObject *obj) {
  KOVObjAircraft *ac = Ac(obj);
  if (scene == nullptr || ac == nullptr) return 0;
  // Read before the reset, since the caller gets the number that left.
  const int n = ac->passengers;
  ac->passengers = 0;
  ac->passengers_mass = 0.0f;
  ac->passengers_leave = ac->passengers_leave2 = 0;
  return n;
}

int KOVSimDoPickUpHuman(KOVScene *scene, KOVObject *obj, KOVObjHuman *human, int human_num) {
  KOVObjAircraft *ac = Ac(obj);
  if (scene == nullptr || ac == nullptr || ac->hoist == nullptr || human == nullptr) return 0;
  KOVObjHoist *hoist = ac->hoist;
  // The hoist carries one human at a time, and an aircraft already full refuses the pickup.
  if (ac->passengers >= ac->passengers_max || hoist->total_occupants > 0) return 0;
  // The hoist owns this array until KOVSimDoHoistIn frees it.
  hoist->occupants = static_cast<int *>(malloc(sizeof(int)));
  if (hoist->occupants == nullptr) return 0;
  hoist->occupants[0] = human_num;
  hoist->total_occupants = 1;
  hoist->occupants_mass += human->mass;
  // Replaces the whole flag set. The held flag makes the human's own update stop after its
  // animation, leaving its position to the rope.
  human->flags = KOVHumanFlagHeldByHoist | 0xc1u | 0xffff0000u;
  return 1;
}

int KOVSimBoardObject(KOVCore *core, KOVObject *obj, int human_num) {
  KOVObjAircraft *ac = Ac(obj);
  if (core == nullptr || ac == nullptr) return 0;
  KOVObject *h = KOVObjGetPtr(core->objects, core->total_objects, human_num);
  if (h == nullptr || h == obj || ac->passengers >= ac->passengers_max) return 0;
  // A negative count is treated as empty, so -1 becomes 1.
  ac->passengers = std::max(ac->passengers, 0) + 1;
  // Deletion comes last, and h must not be used after it. The list and its total are passed by
  // address, so callers should not keep older copies of them.
  KOVObjDelete(core, &core->objects, &core->total_objects, human_num);
  return 1;
}

int KOVSimDoHoistIn(KOVCore *core, KOVObject *obj) {
  KOVObjAircraft *ac = Ac(obj);
  if (core == nullptr || ac == nullptr || ac->hoist == nullptr) return 0;
  KOVObjHoist *hoist = ac->hoist;
  int count = 0;
  for (int i = 0; i < hoist->total_occupants && hoist->occupants != nullptr; i++)
    count += KOVSimBoardObject(core, obj, hoist->occupants[i]);
  // The list is freed whether or not each occupant found a seat; the returned count covers only
  // those who boarded.
  free(hoist->occupants);
  hoist->occupants = nullptr;
  hoist->total_occupants = 0;
  return count;
}
