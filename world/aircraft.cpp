// Aircraft type data: the sub-record lists (parts, rotors, external fuel tanks,
// way points) and the lookups of the simulation and the renderer.
#include "world/aircraft.h"

#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "world/object.h"
#include "world/ptrlist.h"
#include "world/visual.h"

// Temperature of a new part.
constexpr float kPartTemperatureDefault = 0.6f;
// Heading of a new rotor: its disc faces the aircraft's side.
constexpr float kRotorHeadingDefault = static_cast<float>(kPi / 2.0);
// Values an object definition file starts an aircraft with.
constexpr double kSpotlightPitchDegrees = 60.0;
constexpr float kAircraftTemperature = 0.7f;

// The aircraft data of an aircraft object, or null.
static KOVObjAircraft *AircraftData(KOVObject *obj) {
  // The type check has to come before the cast: obj_data carries no type of its own and
  // static_cast verifies nothing. An aircraft whose obj_data is null also yields null, so callers
  // need only one test of the result.
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// Puts a new zeroed record into the first null slot or an appended one; its
// index with *out set, or -1.
template <typename T>
static int SubRecordNew(T ***list, int *total, T **out) {
  *out = nullptr;
  // A missing list or count fails before anything is allocated, with *out already null. The
  // lookups can therefore treat a null *out and a result of -1 as the same failure.
  if (list == nullptr || total == nullptr) return -1;
  auto *rec = static_cast<T *>(calloc(1, sizeof(T)));
  if (rec == nullptr) return -1;
  // Because holes are filled first, the index need not be the highest one: in a list of A, null, B
  // the new record takes index 1.
  const int n = KOVPtrListInsert(list, total, rec);
  // The list did not take the record, so it is still owned here and would leak if not freed. *out
  // is set only after this point and never points at freed memory.
  if (n < 0) {
    free(rec);
    return -1;
  }
  *out = rec;
  return n;
}

// ---------------------------------------------------------------------------
// Creation.

KOVObjPart *KOVObjPartNew(KOVScene *, KOVObjPart ***list, int *total, int type) {
  // Returns the record itself where the rotor and tank creators return an index. Fields not set
  // below keep the zero from calloc. The list owns the part, so callers must not free it while it
  // is listed.
  KOVObjPart *part = nullptr;
  if (SubRecordNew(list, total, &part) < 0) return nullptr;
  part->type = type;
  part->temperature = kPartTemperatureDefault;
  return part;
}

KOVObjPart *KOVObjAirBrakeNew(KOVScene *scene, KOVObjPart ***list, int *total) {
  return KOVObjPartNew(scene, list, total, KOVObjPartTypeAirBrake);
}

KOVObjPart *KOVObjDoorRescueNew(KOVScene *scene, KOVObjPart ***list, int *total) {
  return KOVObjPartNew(scene, list, total, KOVObjPartTypeDoorRescue);
}

KOVObjPart *KOVObjLandingGearNew(KOVScene *scene, KOVObjPart ***list, int *total) {
  return KOVObjPartNew(scene, list, total, KOVObjPartTypeLandingGear);
}

int KOVObjRotorNew(KOVScene *, KOVObjRotor ***list, int *total) {
  KOVObjRotor *rotor = nullptr;
  const int n = SubRecordNew(list, total, &rotor);
  if (n < 0) return -1;
  rotor->heading = kRotorHeadingDefault;
  // calloc left 0 in both texture numbers; they are overwritten so that a new rotor starts from -1
  // instead.
  rotor->blade_blur_tex_num = -1;
  rotor->wash_tex_num = -1;
  return n;
}

int KOVObjExternalFuelTankNew(KOVScene *, KOVObjExternalFuelTank ***list, int *total) {
  KOVObjExternalFuelTank *tank = nullptr;
  return SubRecordNew(list, total, &tank);
}

// Stores its own copy of name and limits radius and urgency before the record enters the list.
// Unlike the other creators it appends instead of filling a null slot, so a new way point comes
// after the existing ones. Returns its index, or -1 with nothing left allocated.
int KOVObjInterceptNew(KOVScene *, KOVObjIntercept ***list, int *total, std::uint64_t flags,
                       float x, float y, float z, float radius, float urgency, const char *name) {
  if (list == nullptr || total == nullptr) return -1;
  auto *icpt = static_cast<KOVObjIntercept *>(calloc(1, sizeof(KOVObjIntercept)));
  if (icpt == nullptr) return -1;
  icpt->flags = flags;
  icpt->x = x;
  icpt->y = y;
  icpt->z = z;
  icpt->radius = radius < 0.0f ? 0.0f : radius;
  // Keeps urgency within 0 to 1: 1.7 becomes 1, -0.2 becomes 0 and 0.4 stays. Radius above has a
  // lower limit only.
  icpt->urgency = urgency < 0.0f ? 0.0f : (urgency > 1.0f ? 1.0f : urgency);
  if (name != nullptr) {
    icpt->name = strdup(name);
    if (icpt->name == nullptr) {
      free(icpt);
      return -1;
    }
  }
  const int n = KOVPtrListAppend(list, total, icpt);
  // A failed append leaves both the record and the copied name owned here. The name may be null
  // when none was given, which free accepts. The negative n is then passed on as the result.
  if (n < 0) {
    free(icpt->name);
    free(icpt);
  }
  return n;
}

// ---------------------------------------------------------------------------
// Deletion.

// Drops both model references of a part, rotor or tank and frees it.
template <typename T>
static void UnrefModelsAndFree(KOVScene *scene, T *rec) {
  // Both references are dropped before the free because the model pointers are read from the
  // record itself. T can be any record type with these two fields.
  KOVVisualModelUnref(scene, rec->visual_model);
  KOVVisualModelUnref(scene, rec->visual_model_ir);
  free(rec);
}

void KOVObjDeleteParts(KOVScene *scene, KOVObjPart ***list, int *total) {
  // The lambda captures scene because the list helper passes only the record, while dropping a
  // model reference needs the scene too.
  KOVPtrListDeleteAll(list, total, [scene](KOVObjPart *p) { UnrefModelsAndFree(scene, p); });
}

void KOVObjDeleteRotors(KOVScene *scene, KOVObjRotor ***list, int *total) {
  KOVPtrListDeleteAll(list, total, [scene](KOVObjRotor *r) { UnrefModelsAndFree(scene, r); });
}

void KOVObjDeleteExternalFuelTanks(KOVScene *scene, KOVObjExternalFuelTank ***list, int *total) {
  KOVPtrListDeleteAll(list, total,
                      [scene](KOVObjExternalFuelTank *t) { UnrefModelsAndFree(scene, t); });
}

void KOVObjDeleteIntercepts(KOVScene *, KOVObjIntercept ***list, int *total) {
  KOVPtrListDeleteAll(list, total, [](KOVObjIntercept *i) {
    // The name is the record's own copy from creation and must go first, while the pointer to it
    // is still readable. No models are held, so the scene is not needed.
    free(i->name);
    free(i);
  });
}

// ---------------------------------------------------------------------------
// Lookups.

KOVObjPart *KOVObjGetPartPtr(KOVObject *obj, int type, int n) {
  KOVObjAircraft *a = AircraftData(obj);
  if (a == nullptr || a->parts == nullptr || n < 0) return nullptr;
  int seen = 0;
  for (int i = 0; i < a->total_parts; i++) {
    KOVObjPart *part = a->parts[i];
    if (part == nullptr || part->type != type) continue;
    if (seen == n) return part;
    seen++;
  }
  return nullptr;
}

KOVObjRotor *KOVObjGetRotorPtr(KOVObject *obj, int n, int *total) {
  KOVObjAircraft *a = AircraftData(obj);
  // A negative stored count is reported as 0. *total is written before the range check, so a
  // caller can learn the count even with an n that is out of range.
  const int count = a != nullptr && a->total_rotors > 0 ? a->total_rotors : 0;
  if (total != nullptr) *total = count;
  if (a == nullptr || a->rotors == nullptr || n < 0 || n >= count) return nullptr;
  // n is a plain list position here, so a null slot comes back as null although n is below *total.
  // Callers that loop up to the total must test each pointer.
  return a->rotors[n];
}

KOVObjExternalFuelTank *KOVObjGetFuelTankPtr(KOVObject *obj, int n, int *total) {
  KOVObjAircraft *a = AircraftData(obj);
  const int count = a != nullptr && a->total_fuel_tanks > 0 ? a->total_fuel_tanks : 0;
  if (total != nullptr) *total = count;
  if (a == nullptr || a->fuel_tanks == nullptr || n < 0 || n >= count) return nullptr;
  return a->fuel_tanks[n];
}

KOVObjHoist *KOVObjGetHoistPtr(KOVObject *obj, int n, int *total) {
  KOVObjAircraft *a = AircraftData(obj);
  // The count is 1 for every aircraft, whether or not its hoist pointer is set, so test the
  // returned pointer rather than the count.
  if (total != nullptr) *total = a != nullptr ? 1 : 0;
  if (a == nullptr || n != 0) return nullptr;
  return a->hoist;
}

int KOVObjGetOnBoardPtr(KOVObject *obj, int **crew, int **passengers, int **passengers_max,
                        float **passengers_mass, int **passengers_leave, int **passengers_leave2) {
  // All requested outputs are cleared first, so every return other than 0 leaves them null. Each
  // output pointer is optional.
  if (crew != nullptr) *crew = nullptr;
  if (passengers != nullptr) *passengers = nullptr;
  if (passengers_max != nullptr) *passengers_max = nullptr;
  if (passengers_mass != nullptr) *passengers_mass = nullptr;
  if (passengers_leave != nullptr) *passengers_leave = nullptr;
  if (passengers_leave2 != nullptr) *passengers_leave2 = nullptr;
  if (obj == nullptr) return -1;

  const int type = obj->obj_type;
  if (type == KOVObjTypeAircraft) {
    KOVObjAircraft *a = AircraftData(obj);
    if (a == nullptr) return -1;
    // The outputs point into the aircraft record rather than at copies: writing through them
    // changes the aircraft, and they are valid only as long as that record exists.
    if (crew != nullptr) *crew = &a->crew;
    if (passengers != nullptr) *passengers = &a->passengers;
    if (passengers_max != nullptr) *passengers_max = &a->passengers_max;
    if (passengers_mass != nullptr) *passengers_mass = &a->passengers_mass;
    if (passengers_leave != nullptr) *passengers_leave = &a->passengers_leave;
    if (passengers_leave2 != nullptr) *passengers_leave2 = &a->passengers_leave2;
    return 0;
  }
  // Types that are known to carry nobody.
  const bool known = (type >= KOVObjTypeFree && type <= KOVObjTypeVessel) ||
                     (type >= KOVObjTypeGround && type <= KOVObjTypeFuelTank) ||
                     type == KOVObjTypePremodeled;
  // -2 means a recognised type without people on board; -1 means a null object, an aircraft
  // without data or an unrecognised type.
  return known ? -2 : -1;
}

int KOVObjLandingGearState(KOVObject *obj) {
  const KOVObjAircraft *a = AircraftData(obj);
  // -1 stands for "not an aircraft", so a caller must check for it before comparing the result
  // with a gear state.
  return a != nullptr ? a->landing_gear_state : -1;
}

// Overwrites only the fields named below and leaves the sub-record lists and all other values as
// they were. Objects that are not aircraft are left untouched.
void KOVObjAircraftSetDefaults(KOVObject *obj) {
  KOVObjAircraft *a = AircraftData(obj);
  if (a == nullptr) return;
  a->air_worthy_state = KOVAirworthyStateFlyable;
  a->engine_state = KOVEngineStateOff;
  a->engine_on_time = 0;
  a->z_accel = 0.0f;
  a->ground_pitch_offset = 0.0f;
  a->spotlight_dir[0] = static_cast<float>(SFMDegreesToRadians(0.0));
  // Directions are stored in radians, so the 60 degrees become about 1.047.
  a->spotlight_dir[1] = static_cast<float>(SFMDegreesToRadians(kSpotlightPitchDegrees));
  a->spotlight_dir[2] = static_cast<float>(SFMDegreesToRadians(0.0));
  a->landed = 1;
  a->landing_gear_state = KOVLandingGearStateNone;
  a->air_brakes_state = -1;
  a->wheel_brakes_state = -1;
  // The temperature belongs to the object itself, not to its aircraft data, and so is set through
  // obj.
  obj->obj_temperature = kAircraftTemperature;
}
