// Flight-model callbacks, crashes and restart.
#include "sim/callbacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/message.h"
#include "draw/groundquery.h"
#include "sfm/sfm.h"
#include "sim/control.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "sound/source.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr float kLevelLimit = 0.7853982f;     // 45 degrees either side of level
constexpr float kLevelLimitHigh = 5.497787f;  // 315 degrees
constexpr float kWreckPitch = 5.340707f;      // 306 degrees: nose down
constexpr float kEffectRadiusCoeff = 1.8f;
constexpr float kEffectRadiusMin = 10.0f;
constexpr float kTowerDistCoeff = 4.0f;
constexpr float kTowerDistMin = 10.0f;
constexpr float kOtherTowerOffset = 50.0f;
constexpr std::size_t kCrashNameMax = 80;
// Mask ANDed with the flags of a person let go from the hoist: bits that are clear here are
// dropped, and KOVSimSetAircraftCrashed then sets the lying and need-rescue bits on top.
constexpr std::uint32_t kHumanReleaseKeep = 0xffff0423u;
constexpr std::uint64_t kBellySparksMs = 5000;
constexpr std::uint64_t kSkiSparksMs = 4000;
constexpr long kSkidSmokeMs = 3500;
constexpr long kCrashSmokeRespawnMs = 3000;
constexpr int kCrashSmokePuffs = 10;
constexpr long kOverspeedSmokeRespawnMs = 500;
constexpr int kOverspeedSmokePuffs = 15;
constexpr float kSearchlightPitchDeg = 60.0f;

// A negative clock reads as 0; cast straight to unsigned it would become a huge time, and the life
// spans added to it would be meaningless.
std::uint64_t Now() {
  return static_cast<std::uint64_t>(cur_millitime > 0 ? cur_millitime : 0);
}

// Gives null for a null object, for another object type and for an aircraft without data, so
// callers need one null test before touching aircraft fields.
KOVObjAircraft *AircraftOf(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// Matches by pointer or by number. The n >= 0 test matters because an unnumbered object and an
// unset player number could both be -1 and would otherwise compare equal.
bool IsPlayer(const KOVScene *scene, const KOVObject *obj, int n) {
  return obj == scene->player_obj || (n >= 0 && n == scene->player_obj_num);
}

// Expects an angle already wrapped into 0 to 2 pi. For example 0.5 and 5.9 rad pass, 1.0 rad
// fails, and so does -0.1, although it is nearly level. A NaN fails both ranges and counts as too
// steep.
bool Within45(float a) {
  return (a >= 0.0f && a <= kLevelLimit) || (a >= kLevelLimitHigh && a <= kTwoPi);
}

// Plays a named sound at the object, heard at the scene's ear, with event
// sounds on.
void PlayAt(KOVCore *core, KOVSoundSource **list, int total, const std::string &name,
            const KOVObject *obj) {
  if (core->options.event_sounds == 0) return;
  KOVSoundSourcePlayFromList(core->recorder, list, total, name.c_str(), obj->obj_pos, obj->obj_dir,
                             core->scene->ear_pos);
}

void PlaySceneSound(KOVCore *core, const char *name, const KOVObject *obj) {
  PlayAt(core, core->scene->scene_sounds, core->scene->total_scene_sounds, name, obj);
}

// The choice of the "_inside" variant rests on the scene's camera alone, not on whose aircraft
// makes the sound: in cockpit view "land_belly" is looked up as "land_belly_inside" for other
// aircraft too.
void PlayOwnSound(KOVCore *core, const char *name, const KOVObject *obj) {
  std::string s = name;
  if (core->scene->camera_ref == KOVCameraRefCockpit) s += "_inside";
  PlayAt(core, obj->obj_sounds, obj->total_obj_sounds, s, obj);
}

bool HasFloats(KOVObject *obj) {
  for (int i = 0;; i++) {
    const KOVObjPart *p = KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, i);
    if (p == nullptr) return false;
    if ((p->flags & KOVObjPartFlagLandingGearFloats) != 0) return true;
  }
}

// Fuel aboard, internal and in the mounted external tanks with their dry
// mass: a wreck with any of it burns.
bool Burns(const KOVObjAircraft *ac) {
  float total = ac->fuel;
  for (int i = 0; i < ac->total_fuel_tanks; i++) {
    const KOVObjExternalFuelTank *t = ac->fuel_tanks != nullptr ? ac->fuel_tanks[i] : nullptr;
    // The dry mass makes an empty mounted tank count: with no internal fuel and one empty tank of
    // dry mass 50 the total is 50, so the wreck burns. Unmounted tanks add nothing.
    if (t != nullptr && (t->flags & KOVExternalFuelTankFlagMounted) != 0)
      total += t->dry_mass + t->fuel;
  }
  return total > 0.0f;
}

// Sizes splashes, explosions and smoke from the contact radius: 8 m gives 14.4 m, while 4 m would
// give 7.2 m and is raised to the 10 m minimum.
float EffectRadius(const KOVObject *obj) {
  return std::max(kEffectRadiusCoeff * KOVSimGetFlatContactRadius(obj), kEffectRadiusMin);
}

// Effects following object n end, smoke trails dying out; nothing for an
// object without a number (below 0 the removal would take every effect).
void EndFollowingEffects(KOVCore *core, int n) {
  if (n < 0) return;
  KOVSimDeleteEffects(core, core->scene, &core->objects, &core->total_objects, n,
                      KOVSimDeleteEffectsDieOut);
}

void Splash(KOVCore *core, int n, const float *pos, float f) {
  KOVScene *scene = core->scene;
  // The old effects must end before the splash is created. The splash is tied to the same object
  // number, so the reverse order would end it as well. ExplosionAndSmoke keeps the same order.
  EndFollowingEffects(core, n);
  SplashCreate(core, scene, &core->objects, &core->total_objects, pos, f, n, "kov_splash",
               "kov_splash");
}

// An explosion looping until the crash explosion life span, and dark smoke
// above it for as long.
void ExplosionAndSmoke(KOVCore *core, int n, const float *pos, float f) {
  KOVScene *scene = core->scene;
  EndFollowingEffects(core, n);
  // One end time serves both the explosion and its smoke, so they stop together. A negative option
  // counts as 0, which keeps the unsigned sum from wrapping.
  const std::uint64_t life_span =
      Now() + static_cast<std::uint64_t>(std::max(0L, core->options.crash_explosion_life_span));
  const int e = ExplosionCreate(core, scene, &core->objects, &core->total_objects, pos, f, n,
                                "kov_explosion", "kov_explosion_ir");
  // Creation hands back an object number, not a pointer. The object is looked up and its type
  // checked before its data is cast, so if no explosion came into being this step is skipped and
  // the smoke is still made.
  KOVObject *ex = KOVObjGetPtr(core->objects, core->total_objects, e);
  if (ex != nullptr && ex->obj_type == KOVObjTypeExplosion && ex->obj_data != nullptr) {
    ex->obj_life_span = life_span;
    static_cast<KOVObjExplosion *>(ex->obj_data)->total_frame_repeats = -1;
  }
  const float offset[3] = {0.0f, 0.0f, f};
  SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeSmoke, pos, offset, f,
              3.0f * f, -1.0f, 1, kCrashSmokePuffs, kCrashSmokeRespawnMs, "kov_smoke_dark", n,
              life_span);
}

void AimSpotAtPlayer(KOVScene *scene) {
  scene->camera_ref = KOVCameraRefSpot;
  scene->camera_target = scene->player_obj_num;
}

void Banner(KOVScene *scene, const char *title, const char *reason) {
  KOVBannerMessageAppend(scene, nullptr);
  KOVBannerMessageAppend(scene, title);
  KOVBannerMessageAppend(scene, reason);
  KOVBannerMessageAppend(scene, "PRESS SPACE TO CONTINUE");
}

void CrashMessage(KOVScene *scene, const KOVObject *obj, int n) {
  std::string name;
  if (obj->obj_name != nullptr) {
    name = obj->obj_name;
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Object #%i", n);
    name = buf;
  }
  // Bounds the chat line: 80 characters of name plus the 21 fixed ones around it make at most 101.
  if (name.size() > kCrashNameMax) name.resize(kCrashNameMax);
  KOVMessageAdd(scene, ("*** " + name + " has crashed! ***").c_str());
}

// Codes 1 to 4: the transition into the crashed state.
void Crash(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, int n, int code, double impact,
           int over_water) {
  KOVScene *scene = core->scene;
  const bool player = IsPlayer(scene, obj, n);
  if (player) {
    scene->player_flight_ended = 1;
    char reason[80];
    switch (code) {
      case KOVTouchDownHardImpact:
        // The coefficient is a fraction of what the aircraft tolerates, so 1.25 is shown as 125%.
        // This code is reached only above 1.0, which means the banner shows 100% or more.
        std::snprintf(reason, sizeof reason, "*** IMPACTED %.0f%% OF TOLORANCE ***",
                      impact * 100.0);
        Banner(scene, "CRASH", reason);
        break;
      case KOVTouchDownRotationTooSteep:
        Banner(scene, "CRASH", "*** ROTATION TOO STEEP! ***");
        break;
      case KOVTouchDownSplash: Banner(scene, "CRASH", "*** SPLASH! ***"); break;
      // An out-of-control aircraft adds no banner on reaching the ground: the overspeed and
      // collision callbacks put up their own when they set that state.
      default: break;
    }
  } else {
    CrashMessage(scene, obj, n);
  }

  const float f = EffectRadius(obj);
  const float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], obj->obj_pos[2]};
  // Water is tested before fuel, so a fuelled aircraft that comes down on water splashes and does
  // not burn. On land, one without fuel gets neither effect. An aircraft that was already out of
  // control gets a splash on water but no new explosion on land, only the crash sound.
  if (code != KOVTouchDownOutOfControl) {
    if (over_water != 0)
      Splash(core, n, pos, f);
    else if (Burns(ac))
      ExplosionAndSmoke(core, n, pos, f);
  } else if (over_water != 0) {
    Splash(core, n, pos, f);
  }
  if (player) AimSpotAtPlayer(scene);
  PlaySceneSound(core, over_water != 0 ? "splash_aircraft" : "crash_ground", obj);
  // The caller has already turned the aircraft into a wreck through KOVSimSetAircraftCrashed, so
  // the mission is told once the crashed state is in place.
  KOVMissionDestroyNotify(core, obj);
}

// The water flag and the mission notice are handled on each landed pass, the rest only on first
// contact. The hit list is borrowed: KOVSimTouchDownCB frees it after this returns, so it must not
// be freed or kept here.
void Landing(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, int n, bool first_contact,
             int over_water, int *hits, int total_hits) {
  KOVScene *scene = core->scene;
  ac->on_water = over_water != 0 ? 1 : 0;
  // Sparks, skid smoke and landing sounds belong to the first contact only:
  // the realm reports touch-down on every pass on the ground.
  if (first_contact) {
    const float v = ac->speed;
    const std::uint64_t now = Now();
    const KOVObjPart *gear = KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, 0);
    const KOVContactBounds *cb = obj->obj_contact_bounds;
    // Without contact bounds the radius is 0. The belly branch then makes no sparks at all,
    // whereas the ski branch still asks for them with that radius.
    const float spark_radius = cb != nullptr ? 2.0f * cb->contact_radius : 0.0f;
    const float slow = static_cast<float>(SFMMPHToMPC(5.0));
    // The first landing gear part speaks for the whole aircraft. An aircraft with no gear part is
    // treated like one with its gear retracted and lands on its belly.
    if (gear == nullptr || (gear->flags & KOVObjPartFlagStateExtended) == 0) {
      if (v > slow) {
        if (cb != nullptr) {
          const float offset[3] = {0.0f, 0.0f, -ac->belly_height};
          SmokeCreateSparks(scene, &core->objects, &core->total_objects, obj->obj_pos, offset,
                            nullptr, n, now + kBellySparksMs, spark_radius);
        }
        PlayOwnSound(core, "land_belly", obj);
      } else {
        PlayOwnSound(core, "land_ski", obj);
      }
    } else if ((gear->flags & KOVObjPartFlagLandingGearSkis) != 0) {
      if (v > slow) {
        // With skis down the contact lies below the belly by the gear height, so the sparks start
        // lower than in the belly branch.
        const float offset[3] = {0.0f, 0.0f, -(ac->belly_height + ac->gear_height)};
        SmokeCreateSparks(scene, &core->objects, &core->total_objects, obj->obj_pos, offset,
                          nullptr, n, now + kSkiSparksMs, spark_radius);
        PlayOwnSound(core, "land_ski_skid", obj);
      } else {
        PlayOwnSound(core, "land_ski", obj);
      }
    } else {
      // Extended gear that is not skis comes here. Braked wheels skid above 10 mph (about 4.47 in
      // the speed unit used here), free ones above 25 mph (about 11.18), so a touch-down at 6
      // smokes and squeals only with the brakes on. Slower than that it is silent.
      const float skid = static_cast<float>(SFMMPHToMPC(ac->wheel_brakes_state > 0 ? 10.0 : 25.0));
      if (v > skid) {
        for (int i = 0;; i++) {
          const KOVObjPart *p = KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, i);
          if (p == nullptr) break;
          // One puff for each gear part, placed at that part's lower corner. The -1 stands where
          // other effects get the aircraft's number, so the puffs are not tied to the aircraft.
          SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeSmoke, obj->obj_pos,
                      p->pos_min, 0.25f, 1.5f, -1.0f, 1, 1, kSkidSmokeMs, "kov_smoke_light", -1,
                      now + kSkidSmokeMs);
        }
        PlayOwnSound(core, "land_wheel_skid", obj);
      }
    }
  }
  KOVMissionLandNotify(core, obj, hits, total_hits);
}

}  // namespace

// Decides from its arguments alone, and the order of the tests sets which cause wins: an impact of
// 1.4 on water without floats is a hard impact, not a splash. An impact of exactly 1.0 is still
// tolerated. An out-of-control aircraft can't land, however gentle the contact. Pitch and bank
// must be wrapped into 0 to 2 pi for the level test.
int KOVSimTouchDownOutcome(int air_worthy_state, double impact_coeff, int over_water, int floats,
                           float pitch, float bank) {
  if (air_worthy_state == KOVAirworthyStateNotFlyable) return KOVTouchDownAlreadyCrashed;
  if (air_worthy_state == KOVAirworthyStateOutOfControl) return KOVTouchDownOutOfControl;
  if (impact_coeff > 1.0) return KOVTouchDownHardImpact;
  if (over_water != 0 && floats == 0) return KOVTouchDownSplash;
  if (!Within45(pitch) || !Within45(bank)) return KOVTouchDownRotationTooSteep;
  return KOVTouchDownLanded;
}

// Works only if the aircraft's fdm pointer is already set when the realm calls this; for a model
// that no aircraft holds yet, the landed flag is left as it was.
void KOVSimInitModelCB(SFMRealm *, SFMModel *model, void *client_data) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (core == nullptr || model == nullptr || core->objects == nullptr) return;
  // Whether an aircraft owns the model, not which one: the search runs from
  // the last slot, where the object loader's new aircraft usually stands.
  for (int i = core->total_objects - 1; i >= 0; i--) {
    KOVObjAircraft *ac = AircraftOf(core->objects[i]);
    if (ac != nullptr && ac->fdm == model) {
      model->landed = 1;
      return;
    }
  }
}

void KOVSimDestroyModelCB(SFMRealm *, SFMModel *model, void *client_data) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (core == nullptr || model == nullptr) return;
  // The model is gone: its address is only compared.
  const int *slots = nullptr;
  int count = 0;
  if (KOVObjFdmOwners(core, model, &slots, &count)) {
    // Every object is being deleted: only the aircraft that held the model
    // then can hold it now.
    for (int k = 0; k < count; k++) {
      // The slot list was made earlier, so each slot is checked against the present array, and the
      // aircraft's pointer is compared again before it is cleared.
      if (slots[k] >= core->total_objects || core->objects == nullptr) continue;
      KOVObjAircraft *ac = AircraftOf(core->objects[slots[k]]);
      if (ac != nullptr && ac->fdm == model) ac->fdm = nullptr;
    }
    return;
  }
  // The scan goes on after a match, so if several aircraft share the model none keeps a dangling
  // pointer.
  for (int i = 0; i < core->total_objects; i++) {
    KOVObjAircraft *ac = AircraftOf(core->objects[i]);
    if (ac != nullptr && ac->fdm == model) ac->fdm = nullptr;
  }
}

void KOVSimAirborneCB(SFMRealm *, SFMModel *, void *) {}

// Contacts between models change nothing here; the response to striking an object is in
// KOVSimObjectCollisionCB.
void KOVSimCollisionCB(SFMRealm *, SFMModel *, void *, SFMModel *, double) {}

void KOVSimTouchDownCB(SFMRealm *realm, SFMModel *model, void *client_data, double impact_coeff,
                       double) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (realm == nullptr || model == nullptr || core == nullptr || core->scene == nullptr) return;
  KOVScene *scene = core->scene;
  int n = -1;
  KOVObject *obj = KOVSimMatchObjectFromFDM(core->objects, core->total_objects, model, &n);
  KOVObjAircraft *ac = AircraftOf(obj);
  if (ac == nullptr || KOVSimIsSlew(obj)) return;

  int total_hits = 0;
  // The list belongs to this function and is freed at its end on both the landed and the crashed
  // path. An early return added below this point would leak it.
  int *hits = KOVGetGCCHitList(core, scene, &core->objects, &core->total_objects, n, &total_hits);
  int over_something = 0, over_water = 0;
  KOVGetGHCOverWater(core, scene, &core->objects, &core->total_objects, n, &over_something,
                     &over_water);

  // The aircraft's landed byte still holds the last pass: clear on first
  // contact.
  const bool first_contact = ac->landed == 0;
  // The model's state is copied into the object before anything is judged: the outcome reads pitch
  // and bank from obj_dir, and the effects and the wreck are placed at obj_pos.
  obj->obj_pos[0] = static_cast<float>(model->x);
  obj->obj_pos[1] = static_cast<float>(model->y);
  obj->obj_pos[2] = static_cast<float>(model->z);
  obj->obj_dir[0] = static_cast<float>(model->heading);
  obj->obj_dir[1] = static_cast<float>(model->pitch);
  obj->obj_dir[2] = static_cast<float>(model->bank);
  ac->velocity[0] = static_cast<float>(model->vel_i);
  ac->velocity[1] = static_cast<float>(model->vel_j);
  ac->velocity[2] = static_cast<float>(model->vel_k);

  const int code = KOVSimTouchDownOutcome(ac->air_worthy_state, impact_coeff, over_water,
                                          HasFloats(obj) ? 1 : 0, obj->obj_dir[1], obj->obj_dir[2]);
  if (code == KOVTouchDownLanded) {
    Landing(core, obj, ac, n, first_contact, over_water, hits, total_hits);
  } else {
    if (over_water != 0) ac->on_water = 1;
    // The outcome has to be worked out before this call, which marks the aircraft not flyable;
    // judged afterwards, each crash would look like an old one and lose its message, effects and
    // mission notice.
    KOVSimSetAircraftCrashed(scene, &core->objects, &core->total_objects, obj, ac);
    // A wreck already crashed only stays where it lies: the message, the
    // effects and the mission's destroy notice came with the crash itself.
    if (code != KOVTouchDownAlreadyCrashed) Crash(core, obj, ac, n, code, impact_coeff, over_water);
  }
  free(hits);
}

void KOVSimOverspeedCB(SFMRealm *realm, SFMModel *model, void *client_data, double speed, double,
                       double overspeed) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (realm == nullptr || model == nullptr || core == nullptr || core->scene == nullptr) return;
  KOVScene *scene = core->scene;
  int n = -1;
  KOVObject *obj = KOVSimMatchObjectFromFDM(core->objects, core->total_objects, model, &n);
  KOVObjAircraft *ac = AircraftOf(obj);
  // Accepting only a flyable aircraft makes this failure happen once: the state set below turns
  // away the realm's later calls for the same overspeed.
  if (ac == nullptr || KOVSimIsSlew(obj) || ac->air_worthy_state != KOVAirworthyStateFlyable)
    return;
  // Written as a negation so that a NaN speed or limit also returns.
  if (!(speed > overspeed)) return;

  const float c = KOVSimGetFlatContactRadius(obj);
  ac->air_worthy_state = KOVAirworthyStateOutOfControl;
  // Damage takes hit points down to a tenth of the maximum but never raises them: with a maximum
  // of 200, 150 becomes 20 and 15 stays 15.
  const float hp_cut = 0.1f * obj->obj_hit_points_max;
  if (obj->obj_hit_points > hp_cut) obj->obj_hit_points = hp_cut;
  if (obj->obj_contact_bounds != nullptr)
    obj->obj_contact_bounds->crash_flags &= ~KOVCrashFlagCanCrash;

  // Comes before the smoke below, which carries the same object number and would otherwise be
  // removed with the old effects.
  KOVSimDeleteEffects(core, scene, &core->objects, &core->total_objects, n, 0);
  SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeSmoke, obj->obj_pos, nullptr,
              0.25f * c, 2.5f * c, -1.0f, 1, kOverspeedSmokePuffs, kOverspeedSmokeRespawnMs,
              "kov_smoke_medium", n, 0);

  if (IsPlayer(scene, obj, n)) {
    scene->player_flight_ended = 1;
    KOVBannerMessageAppend(scene, nullptr);
    KOVBannerMessageAppend(scene, "STRUCTURE OVERSPEED FAILURE");
    AimSpotAtPlayer(scene);
  }
}

namespace {

// The result is either a literal or the caller's buf, so it must be used while buf lives. An
// object without contact bounds counts as an obstruction.
const char *CrashTypeLine(const KOVObject *other, char *buf, std::size_t size) {
  const KOVContactBounds *cb = other->obj_contact_bounds;
  const int type = cb != nullptr ? cb->crash_type : KOVCrashTypeObstruction;
  switch (type) {
    case KOVCrashTypeObstruction: return "*** OBSTRUCTION ***";
    case KOVCrashTypeGround: return "*** GROUND ***";
    case KOVCrashTypeMountain: return "*** MOUNTAIN ***";
    case KOVCrashTypeBuilding: return "*** BUILDING ***";
    case KOVCrashTypeAircraft: return "*** AIRCRAFT ***";
    case KOVCrashTypeFire: return "*** FIRE ***";
    default: std::snprintf(buf, size, "UNSUPPORTED COLLISION CODE %i", type); return buf;
  }
}

// An aircraft bounces off what it struck and crashes (on the ground) or
// falls out of control (in the air); the tower offset, away from the
// obstacle, is written to tower.
void AircraftCollision(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, const KOVObject *other,
                       float *tower) {
  KOVScene *scene = core->scene;
  // Bearing from the aircraft to the obstacle, measured from +y towards +x: an obstacle straight
  // along +x has atan2 = 0 and so a bearing of pi/2. Below, rel is that bearing seen from the
  // nose, vd the direction of motion in the same terms, and d the shorter turn from vd to rel.
  const double theta =
      SFMSanitizeRadians(kHalfPi - std::atan2(other->obj_pos[1] - obj->obj_pos[1],
                                              other->obj_pos[0] - obj->obj_pos[0]));
  const double rel = SFMSanitizeRadians(theta - obj->obj_dir[0]);
  const double vd = SFMSanitizeRadians(kHalfPi - std::atan2(ac->velocity[1], ac->velocity[0]));
  const double d = SFMDeltaRadians(vd, rel);
  SFMModel *m = ac->fdm;
  // Bounces only when the motion has a part towards the obstacle. Head-on, d is 0 and the velocity
  // turns by -pi: a forward vel_j of 30 becomes -30 and, cut to a tenth, -3. An aircraft already
  // moving away keeps its velocity.
  if (std::fabs(d) < kHalfPi && m != nullptr) {
    const double in[3] = {m->vel_i, m->vel_j, m->vel_k};
    double out[3];
    MatrixRotateHeading3(in, 2.0 * (d - kHalfPi), out);
    m->vel_i = out[0] * 0.1;
    m->vel_j = out[1] * 0.1;
    m->vel_k = out[2] * 0.1;
    m->speed *= 0.1;
  }
  const float c = std::max(kTowerDistCoeff * KOVSimGetFlatContactRadius(obj), kTowerDistMin);
  // The view point lies opposite the obstacle and as high as it is far back: for an obstacle along
  // +x the offset is (-c, 0, c). A contact radius of 5 m gives c = 20, and one of 2 m is raised
  // from 8 to 10.
  tower[0] = static_cast<float>(-std::sin(theta) * c);
  tower[1] = static_cast<float>(-std::cos(theta) * c);
  tower[2] = c;
  if (ac->landed != 0) {
    const bool was_crashed = ac->air_worthy_state == KOVAirworthyStateNotFlyable;
    KOVSimSetAircraftCrashed(scene, &core->objects, &core->total_objects, obj, ac);
    // The touch-down of a wreck tells nobody: the mission hears of this crash here.
    if (!was_crashed) KOVMissionDestroyNotify(core, obj);
  } else {
    // In the air the mission is not told yet. The later touch-down finds the out-of-control state,
    // and Crash sends the notice then.
    ac->engine_state = KOVEngineStateOff;
    ac->air_worthy_state = KOVAirworthyStateOutOfControl;
  }
}

}  // namespace

void KOVSimObjectCollisionCB(KOVCore *core, KOVObject *obj, KOVObject *other) {
  if (core == nullptr || core->scene == nullptr || obj == nullptr || other == nullptr) return;
  if (KOVSimIsSlew(obj)) return;
  KOVScene *scene = core->scene;
  const int n = KOVGetObjectNumberFromPointer(scene, core->objects, core->total_objects, obj);

  // Offset kept for objects that are not aircraft; AircraftCollision overwrites it otherwise.
  float tower[3] = {kOtherTowerOffset, kOtherTowerOffset, kOtherTowerOffset};
  KOVObjAircraft *ac = AircraftOf(obj);
  if (ac != nullptr) AircraftCollision(core, obj, ac, other, tower);

  if (obj->obj_contact_bounds != nullptr)
    obj->obj_contact_bounds->crash_flags &= ~KOVCrashFlagCanCrash;
  const float f = EffectRadius(obj);
  const float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], obj->obj_pos[2]};
  ExplosionAndSmoke(core, n, pos, f);
  PlaySceneSound(core, "crash_obstruction", obj);

  if (IsPlayer(scene, obj, n)) {
    scene->player_flight_ended = 1;
    // A spot or tower view already on the player is left alone, so the picture does not jump;
    // other views switch to a tower point fixed beside the collision.
    const bool aimed =
        (scene->camera_ref == KOVCameraRefSpot || scene->camera_ref == KOVCameraRefTower) &&
        scene->camera_target == scene->player_obj_num;
    if (!aimed) {
      scene->camera_ref = KOVCameraRefTower;
      scene->camera_target = scene->player_obj_num;
      for (int i = 0; i < 3; i++) scene->tower_view_pos[i] = obj->obj_pos[i] + tower[i];
    }
    char buf[48];
    Banner(scene, "COLLISION", CrashTypeLine(other, buf, sizeof buf));
  }
}

// Sets the wreck's state and pose only; messages, effects and the mission notice are left to the
// callers. It may run again on the same wreck, as each further touch-down does: the hoist is then
// already empty and the same pose is set again.
void KOVSimSetAircraftCrashed(KOVScene *scene, KOVObject ***objects, int *total, KOVObject *obj,
                              KOVObjAircraft *ac) {
  if (scene == nullptr || objects == nullptr || total == nullptr || obj == nullptr || ac == nullptr)
    return;
  KOVObjHoist *hoist = ac->hoist;
  if (hoist != nullptr) {
    for (int i = 0; i < hoist->total_occupants && hoist->occupants != nullptr; i++) {
      KOVObject *occ = KOVObjGetPtr(*objects, *total, hoist->occupants[i]);
      // The occupant list holds object numbers, so one that no longer leads to an object is
      // skipped, as is the aircraft itself.
      if (occ == nullptr || occ == obj) continue;
      if (occ->obj_type == KOVObjTypeHuman && occ->obj_data != nullptr) {
        auto *h = static_cast<KOVObjHuman *>(occ->obj_data);
        // Let go lying where the crash left them, still waiting for rescue.
        h->flags = (h->flags & kHumanReleaseKeep) | KOVHumanFlagLying | KOVHumanFlagNeedRescue;
      }
      occ->obj_dir[1] = 0.0f;
      occ->obj_dir[2] = 0.0f;
    }
    // The list is released only after its occupants have been let go, and pointer and count are
    // cleared together so that a repeated call can't free or walk it again.
    free(hoist->occupants);
    hoist->occupants = nullptr;
    hoist->total_occupants = 0;
    hoist->occupants_mass = 0.0f;
    hoist->on_ground = 0;
    hoist->rope_cur = 0.0f;
    hoist->rope_cur_vis = 0.0f;
  }
  ac->air_worthy_state = KOVAirworthyStateNotFlyable;
  ac->engine_state = KOVEngineStateOff;
  // Keeps the heading and drops the bank. The 306 degree pitch is outside the band that Within45
  // accepts, which starts at 315, so an aircraft made flyable again must be levelled before it
  // touches down.
  const float dir[3] = {obj->obj_dir[0], kWreckPitch, 0.0f};
  KOVSimWarpObject(scene, obj, obj->obj_pos, dir);
  KOVSimOpLights(obj, 0);
  KOVSimOpAttenuate(obj, 0);
  KOVSimOpStrobes(obj, 0);
}

namespace {

// The nearest live restart helipad other than the object and not placed on
// it; its number, or -1.
int NearestRestartPoint(KOVObject **objects, int total, int obj_num, const KOVObject *obj) {
  int best = -1;
  double best_d = 0.0;
  for (int i = 0; i < total; i++) {
    const KOVObject *h = objects[i];
    if (h == nullptr || h == obj || h->obj_type != KOVObjTypeHelipad || h->obj_data == nullptr)
      continue;
    const auto *pad = static_cast<const KOVObjHelipad *>(h->obj_data);
    // A pad attached to this object moves with it and could be the nearest one, which would
    // restart the aircraft where it already is. Without an object number the test can't be made
    // and is skipped.
    if (obj_num >= 0 && (pad->flags & KOVHelipadFlagRefObject) != 0 && pad->ref_obj_num == obj_num)
      continue;
    if ((pad->flags & KOVHelipadFlagRestartPoint) == 0) continue;
    const double d = SFMHypot2(h->obj_pos[0] - obj->obj_pos[0], h->obj_pos[1] - obj->obj_pos[1]);
    // Distance is horizontal only, so height does not count. The strict comparison lets the lowest
    // slot win when two pads are equally near.
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

// Puts controls, motion and equipment back to a standing start but does not move the object: it
// raises pos for the caller, who must warp to it afterwards. Hit points, fuel and the air-worthy
// state are not set here; KOVSimRestart calls repair and refuel first.
void ResetAircraft(KOVScene *scene, KOVObject ***objects, int *total, KOVObject *obj,
                   KOVObjAircraft *ac, float *pos) {
  SFMModel *m = ac->fdm;
  if (m != nullptr) {
    m->landed = 1;
    m->heading_control = m->pitch_control = m->bank_control = 0.0;
    m->elevator_trim = m->throttle = 0.0;
    m->vel_i = m->vel_j = m->vel_k = 0.0;
    m->speed = 0.0;
  }
  ac->speed = 0.0f;
  ac->z_accel = 0.0f;
  for (int i = 0; i < 3; i++) {
    ac->velocity[i] = 0.0f;
    ac->control_input[i] = 0.0f;
    ac->control_clamped[i] = 0.0f;
  }
  ac->elevator_trim = ac->flaps_position = 0.0f;
  ac->throttle = ac->collective = 0.0f;
  if (ac->air_brakes_state >= 0) {
    ac->air_brakes_state = 1;
    KOVSimOpAirBrakes(scene, *objects, *total, obj, 0, nullptr, 0, 0);
  }
  // Held at 0 while the gear, engine and door operations below run, and set to 1 only at the end;
  // operations moved past that point would see a landed aircraft.
  ac->landed = 0;
  KOVSimOpLandingGear(scene, *objects, *total, obj, 1, nullptr, 0, 0);
  if (ac->engine_can_pitch != 0) KOVSimPitchEngine(scene, *objects, *total, obj, 0);
  ac->spotlight_dir[0] = 0.0f;
  ac->spotlight_dir[1] = static_cast<float>(SFMDegreesToRadians(kSearchlightPitchDeg));
  ac->spotlight_dir[2] = 0.0f;
  ac->autopilot = 0;
  if (ac->hoist != nullptr) ac->hoist->rope_cur = 0.0f;
  KOVSimOpDoorRescue(scene, *objects, *total, obj, 0);
  KOVSimOpEngine(scene, *objects, *total, obj, KOVEngineStateOff, nullptr, 0, 0);
  // The position comes in at ground or pad height and goes out at the object's own height: a pad
  // at 100 m, a belly height of 1.2 and a gear height of 0.8 give 102 m.
  pos[2] += ac->belly_height + ac->gear_height;
  ac->landed = 1;
  ac->on_water = 0;
}

}  // namespace

// Returns the number of the helipad used. A result of -1 means either a null argument, where
// nothing was done, or no restart point, where the restart still took place.
int KOVSimRestart(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                  KOVObject *obj) {
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr ||
      obj == nullptr)
    return -1;
  if ((obj_num >= 0 && obj_num == scene->player_obj_num) || obj == scene->player_obj) {
    scene->player_flight_ended = 0;
    scene->camera_ref = KOVCameraRefCockpit;
    time_compression = 1.0f;
  }
  KOVSimOpRepair(scene, obj);
  KOVSimOpRefuel(scene, obj);
  KOVSimOpPassengersUnloadAll(scene, obj);

  // Must come before the warp, since the nearest pad is measured from where the object lies now.
  const int pad_num = NearestRestartPoint(*objects, *total, obj_num, obj);
  KOVObjAircraft *ac = AircraftOf(obj);
  if (pad_num >= 0) {
    const KOVObject *pad = (*objects)[pad_num];
    float pos[3] = {pad->obj_pos[0], pad->obj_pos[1], pad->obj_pos[2]};
    const float dir[3] = {pad->obj_dir[0], pad->obj_dir[1], pad->obj_dir[2]};
    obj->obj_ground_elevation = pad->obj_pos[2];
    // Lifts pos by the aircraft's heights before the warp uses it. An object that is not an
    // aircraft is put at the pad's own height.
    if (ac != nullptr) ResetAircraft(scene, objects, total, obj, ac, pos);
    KOVSimWarpObject(scene, obj, pos, dir);
  } else if (ac != nullptr) {
    // No restart point: the aircraft starts again where it lies, upright
    // (heading kept) and at rest on the ground below it. Left as the wreck
    // lay, nose down, it would crash again at its next touch-down.
    const float ground = KOVSimFindGround(scene, *objects, *total, obj->obj_pos);
    float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], ground};
    const float dir[3] = {obj->obj_dir[0], 0.0f, 0.0f};
    obj->obj_ground_elevation = ground;
    ResetAircraft(scene, objects, total, obj, ac, pos);
    KOVSimWarpObject(scene, obj, pos, dir);
  }
  // Below 0 the call would end the effects of every object.
  if (obj_num >= 0) KOVSimDeleteEffects(core, scene, objects, total, obj_num, 0);
  return pad_num;
}
