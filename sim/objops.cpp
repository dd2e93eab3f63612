// Object operations: queries, moving parts, engines, lights, servicing,
// people and smoke puffs.
#include "sim/objops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/core.h"
#include "core/message.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "sim/warp.h"
#include "sound/source.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Top of a part's anim_pos range. The position is stored in 16 bits, so a larger value would wrap
// round when cast.
constexpr int kAnimPosMax = 0xffff;

// Engine start delay on the ground at a closed throttle (ms).
constexpr double kEngineStartDelayMs = 5000.0;

// Human flags while hanging on the hoist: held by the hoist, aware, alert,
// bit 0x1 and every bit from 0x10000 up; sitting down in the basket.
constexpr std::uint32_t kHoistedFlagsBasket = static_cast<std::uint32_t>(-48951);
// As 32 bits this is 0xffff40c1 and the basket value is 0xffff40c9, so the two differ in bit 0x8
// alone.
constexpr std::uint32_t kHoistedFlagsOther = static_cast<std::uint32_t>(-48959);
// A released occupant keeps bit 0x1, need rescue, lying, running and the
// upper 16 bits, and lies down.
constexpr std::uint32_t kReleasedKeepMask = 0xffff0423u;

constexpr char kFullMessage[] = "No room left for additional passengers!";

// A dropped tank.
constexpr char kFuelTankName[] = "Fueltank";
constexpr float kFuelTankRange = 500.0f;
constexpr float kFuelTankHitPoints = 1.0f;
// Negative because it is a downward speed. MakeDroppedTank turns it into about -30.48 m/s before
// storing it as vel_z_min.
constexpr double kFuelTankLowestSpeedFt = -100.0;  // ft/s

// Smoke trail puffs start drifting at up to 1 m/s sideways and 3..5 m/s up.
constexpr float kPuffDriftXY = 2.0f;
constexpr float kPuffRiseMin = 3.0f;
constexpr float kPuffRiseRange = 2.0f;
// Stands in for a respawn_int of 0, which would otherwise be the divisor of the spark speed.
constexpr std::uint64_t kSparksDefaultInt = 1000;  // ms

// A result that is not null vouches for the object, its type and its data together, so callers
// test the result and not obj. An aircraft object without data gives null as well.
KOVObjAircraft *AircraftData(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// The const is cast away only to share the test above; nothing is written, and the result is const
// again.
const KOVObjAircraft *AircraftData(const KOVObject *obj) {
  return AircraftData(const_cast<KOVObject *>(obj));
}

KOVObjHuman *HumanData(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeHuman) return nullptr;
  return static_cast<KOVObjHuman *>(obj->obj_data);
}

// Scales a per-cycle rate by both time factors, so that parts move faster under time compression.
float DtSim() {
  return time_compensation * time_compression;
}

// Plays the object's own sound source of that name ("_inside" appended when
// the listener sits inside), heard at the scene's listener position.
void PlayObjectSound(KOVScene *scene, SoundRecorder *recorder, KOVObject *obj, const char *name,
                     int inside) {
  std::string source = name;
  if (inside) source += "_inside";
  // For example "door_open" becomes "door_open_inside" for a listener inside. obj must not be null
  // here, while a null scene merely passes on a null listener position.
  KOVSoundSourcePlayFromList(recorder, obj->obj_sounds, obj->total_obj_sounds, source.c_str(),
                             obj->obj_pos, obj->obj_dir,
                             scene != nullptr ? scene->ear_pos : nullptr);
}

// The offset in the object's frame carried into the world: turned by minus
// its bank, then its pitch, then its heading, and added to its position.
void OffsetToWorld(const KOVObject *obj, const float *offset, float *pos) {
  // The three turns do not commute, so their order must stay as it is. The buffers a and b take
  // turns as input and output, so no rotation reads what it is writing.
  const double v[3] = {offset[0], offset[1], offset[2]};
  double a[3], b[3];
  MatrixRotateBank3(v, -static_cast<double>(obj->obj_dir[2]), a);
  MatrixRotatePitch3(a, obj->obj_dir[1], b);
  MatrixRotateHeading3(b, obj->obj_dir[0], a);
  for (int i = 0; i < 3; i++) pos[i] = static_cast<float>(obj->obj_pos[i] + a[i]);
}

}  // namespace

// ---- Queries ------------------------------------------------------------------------------------

KOVObject *KOVSimMatchObjectFromFDM(KOVObject **objects, int total, SFMModel *fdm, int *obj_num) {
  // Set before any test, so every return without a match leaves -1 behind.
  if (obj_num != nullptr) *obj_num = -1;
  if (objects == nullptr || fdm == nullptr) return nullptr;
  for (int i = 0; i < total; i++) {
    KOVObjAircraft *aircraft = AircraftData(objects[i]);
    // The model is matched by address, not by content; objects that are no aircraft are passed
    // over.
    if (aircraft == nullptr || aircraft->fdm != fdm) continue;
    if (obj_num != nullptr) *obj_num = i;
    return objects[i];
  }
  return nullptr;
}

// For a helicopter the collective shifts the output within the throttle's share. With a range of
// 0.5 and full throttle, collective 0 gives 1 / 1.5 = 0.67 and collective 1 gives 1.5 / 1.5 = 1. A
// negative range, or another flight model, returns the throttle as it is, without the clamp to
// 0..1; past that test the divisor is at least 1.
float KOVSimThrottleOutputCoeff(int flight_model_type, float throttle, float collective,
                                float collective_range) {
  if (flight_model_type != KOVFlightModelTypeHelicopter || collective_range < 0.0f) {
    return throttle;
  }
  const float v = (throttle + throttle * collective * collective_range) / (collective_range + 1.0f);
  return std::fmin(std::fmax(v, 0.0f), 1.0f);
}

// Flaps lower the stall speed in proportion to their position: with speed_stall 50, a reduction of
// 10 and half flaps the result is 45. It never goes below 0 once flaps are out.
float KOVSimStallSpeed(const KOVObjAircraft *aircraft) {
  if (aircraft == nullptr) return 0.0f;
  if (aircraft->flaps_position <= 0.0f) return aircraft->speed_stall;
  const float v =
      aircraft->speed_stall - aircraft->flaps_position * aircraft->flaps_stall_reduction;
  return v > 0.0f ? v : 0.0f;
}

int KOVSimIsSlew(const KOVObject *obj) {
  const KOVObjAircraft *aircraft = AircraftData(obj);
  return aircraft != nullptr && aircraft->flight_model_type == KOVFlightModelTypeSlew ? 1 : 0;
}

// The flight model in use is put aside on entry and brought back on exit. Acting only on a real
// change matters: a second "on" would otherwise store slew itself as the model to return to.
void KOVSimSetSlew(KOVObject *obj, int on) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr) return;
  const bool slewing = aircraft->flight_model_type == KOVFlightModelTypeSlew;
  if (on && !slewing) {
    aircraft->flight_model_type_prev = aircraft->flight_model_type;
    aircraft->flight_model_type = KOVFlightModelTypeSlew;
  } else if (!on && slewing) {
    aircraft->flight_model_type = aircraft->flight_model_type_prev;
  }
}

// Puts pos ahead of the aircraft along its motion, five times its velocity away, but never nearer
// than twice its contact radius before the sideways shift. The objects and the scene are not used.
void KOVSimSetFlyByPosition(KOVScene *, KOVObject **, int, KOVObject *obj, float *pos) {
  const KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr || pos == nullptr) return;
  const float r = 2.0f * KOVSimGetFlatContactRadius(obj);
  float a = 5.0f * aircraft->speed;
  if (a <= r) a = r;
  const float h = 5.0f * aircraft->velocity[2];
  // The horizontal part of the distance by Pythagoras: speed 10 with a climb of 6 gives a = 50, h
  // = 30, g = 1600 and d = 40. In a steep climb or dive g can be 0 or less, and d then stays at r,
  // which also keeps sqrt off negative numbers.
  const float g = a * a - h * h;
  float d = r;
  if (g > 0.0f && std::sqrt(g) > r) d = std::sqrt(g);
  // Turns the mathematical angle of the velocity into a compass bearing and adds the heading. A
  // velocity along +y gives 90 - 90 degrees, so the bearing is then the heading itself.
  const double bearing = SFMSanitizeRadians(
      1.570796325 - std::atan2(aircraft->velocity[1], aircraft->velocity[0]) + obj->obj_dir[0]);
  // Taking r off both x and y moves the point off the flight path, so the aircraft passes beside
  // it and not through it.
  pos[0] = obj->obj_pos[0] + static_cast<float>(std::sin(bearing)) * d - r;
  pos[1] = obj->obj_pos[1] + static_cast<float>(std::cos(bearing)) * d - r;
  pos[2] = obj->obj_pos[2] + h;
  // ground_minus_z is relative to the object's height, so the sum is the ground's height in the
  // world; a descending aircraft must not push the point below it.
  const float ground = obj->obj_pos[2] + aircraft->ground_minus_z;
  if (pos[2] < ground) pos[2] = ground;
}

// ---- Moving parts and engines -------------------------------------------------------------------

void KOVSimUpdatePart(KOVScene *scene, KOVObject *obj, KOVObjPart *part, SoundRecorder *recorder,
                      int event_sounds, int inside) {
  if (scene == nullptr || obj == nullptr || part == nullptr) return;
  const bool extended = (part->flags & KOVObjPartFlagStateExtended) != 0;
  const bool fixed = (part->flags & KOVObjPartFlagStateFixed) != 0;
  // The operations below only switch flags; here anim_pos is moved one step per call towards the
  // end those flags ask for. Part types not listed have no such motion and return.
  int target;
  switch (part->type) {
    case KOVObjPartTypeAirBrake: target = extended ? kAnimPosMax : 0; break;
    case KOVObjPartTypeDoorRescue:
      if (fixed) return;
      target = extended ? kAnimPosMax : 0;
      break;
    case KOVObjPartTypeLandingGear:
      if (fixed) return;
      // Gear runs the other way from doors and air brakes: extended means 0 here, so a test of
      // anim_pos must look at the type first.
      target = extended ? 0 : kAnimPosMax;  // 0 is fully down
      break;
    default: return;
  }
  const int before = part->anim_pos;
  // Leaving here when the part has arrived also keeps the closing sound below from playing on
  // every later call.
  if (before == target) return;

  const int step = static_cast<int>(part->anim_rate * DtSim());
  // Worked out as int so that an overshoot can be seen and cut before the 16-bit store: 65000 plus
  // a step of 1000 is 66000, which becomes 65535.
  int pos = target > before ? before + step : before - step;
  pos = std::min(std::max(pos, 0), kAnimPosMax);
  part->anim_pos = static_cast<std::uint16_t>(pos);

  if (part->type != KOVObjPartTypeDoorRescue || !event_sounds) return;
  // Opening is heard as the door leaves the fully closed position, closing only as it arrives
  // there. A door reversed halfway therefore opens without a sound.
  if (extended && before == 0) {
    PlayObjectSound(scene, recorder, obj, "door_open", inside);
  } else if (!extended && pos == 0) {
    PlayObjectSound(scene, recorder, obj, "door_close", inside);
  }
}

// Sets (state not 0) or clears the extended flag of every part of the type
// when the first such part's flag differs from the request; true when any
// part changed. Clearing skips fixed parts when keep_fixed is set.
static bool SwitchParts(KOVObject *obj, int type, int state, bool keep_fixed) {
  KOVObjPart *first = KOVObjGetPartPtr(obj, type, 0);
  if (first == nullptr) return false;
  // The first part speaks for the whole group. If it already agrees with the request, nothing
  // changes, even where a later part differs.
  const bool extended = (first->flags & KOVObjPartFlagStateExtended) != 0;
  bool changed = false;
  for (int n = 0;; n++) {
    KOVObjPart *part = KOVObjGetPartPtr(obj, type, n);
    // Parts of a type are numbered without a gap from 0, so the first null ends the walk.
    if (part == nullptr) break;
    if (extended && state == 0) {
      // Fixed gear must stay extended; the flag is checked per part, so the others can still
      // retract.
      if (keep_fixed && (part->flags & KOVObjPartFlagStateFixed) != 0) continue;
      if ((part->flags & KOVObjPartFlagStateExtended) == 0) continue;
      part->flags &= ~KOVObjPartFlagStateExtended;
      changed = true;
    } else if (!extended && state != 0) {
      if ((part->flags & KOVObjPartFlagStateExtended) != 0) continue;
      part->flags |= KOVObjPartFlagStateExtended;
      changed = true;
    }
  }
  return changed;
}

// A negative state is no request. For an aircraft the new state is recorded before the parts are
// switched, and a repeated request stops there; another kind of object has no such record and goes
// by its parts' flags. The sound follows only when a part really changed.
void KOVSimOpAirBrakes(KOVScene *scene, KOVObject **, int, KOVObject *obj, int state,
                       SoundRecorder *recorder, int event_sounds, int inside) {
  if (obj == nullptr || state < 0) return;
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft != nullptr) {
    if (aircraft->air_worthy_state == KOVAirworthyStateNotFlyable) return;
    if (aircraft->air_brakes_state == state) return;
    aircraft->air_brakes_state = state;
  }
  if (!SwitchParts(obj, KOVObjPartTypeAirBrake, state, false)) return;
  if (event_sounds) {
    PlayObjectSound(scene, recorder, obj, state != 0 ? "air_brake_out" : "air_brake_in", inside);
  }
}

void KOVSimOpLandingGear(KOVScene *scene, KOVObject **, int, KOVObject *obj, int state,
                         SoundRecorder *recorder, int event_sounds, int inside) {
  if (obj == nullptr || state < 0) return;
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft != nullptr) {
    const int wanted = state == 1 ? KOVLandingGearStateDown : KOVLandingGearStateUp;
    const int gear = aircraft->landing_gear_state;
    // Gear cannot be moved while landed, when it is fixed, when its state is negative, or when it
    // is already where it is wanted. All of this is tested before the state is written, so a
    // refusal leaves state and parts in step.
    if (aircraft->landed || gear < 0 || gear == KOVLandingGearStateFixed || gear == wanted) return;
    aircraft->landing_gear_state = wanted;
  }
  if (!SwitchParts(obj, KOVObjPartTypeLandingGear, state, true)) return;
  if (event_sounds) {
    PlayObjectSound(scene, recorder, obj, state != 0 ? "gear_down" : "gear_up", inside);
  }
}

// Each door is judged by its own flag, unlike SwitchParts, where the first part decides. No sound
// is played here; KOVSimUpdatePart does that as the door moves.
void KOVSimOpDoorRescue(KOVScene *, KOVObject **, int, KOVObject *obj, int open) {
  if (obj == nullptr) return;
  for (int n = 0;; n++) {
    KOVObjPart *door = KOVObjGetPartPtr(obj, KOVObjPartTypeDoorRescue, n);
    if (door == nullptr) break;
    if ((door->flags & KOVObjPartFlagStateFixed) != 0) continue;
    const bool is_open = (door->flags & KOVObjPartFlagStateExtended) != 0;
    if (open && !is_open) {
      door->flags |= KOVObjPartFlagStateExtended;
    } else if (!open && is_open) {
      // Closing also withdraws the stay-open mark, so a door opened again later does not inherit
      // it.
      door->flags &= ~(KOVObjPartFlagStateExtended | KOVObjPartFlagDoorStayOpen);
    }
  }
}

// Only rotors marked as following the controls take the new coefficients; the others keep what
// they have.
void KOVSimRotorUpdateControls(KOVObjRotor *rotor, float pitch, float bank) {
  if (rotor == nullptr || (rotor->flags & KOVObjRotorFlagFollowControls) == 0) return;
  rotor->control_coeff_pitch = pitch;
  rotor->control_coeff_bank = bank;
}

// An object that is no aircraft reads as having its engine off.
int KOVSimGetEngineState(const KOVObject *obj) {
  const KOVObjAircraft *aircraft = AircraftData(obj);
  return aircraft != nullptr ? aircraft->engine_state : KOVEngineStateOff;
}

// Delay of an engine start on the ground (ms): 5 s at a closed throttle,
// none at full throttle.
static std::uint64_t EngineStartDelay(float throttle) {
  // Throttle 0.25 gives 0.75 * 5000 = 3750 ms. The two tests hold throttles outside 0..1 to the
  // ends of the range, and a negative delay never reaches the unsigned cast.
  const double f = 1.0 - throttle;
  if (f >= 1.0) return static_cast<std::uint64_t>(kEngineStartDelayMs);
  if (f <= 0.0) return 0;
  return static_cast<std::uint64_t>(f * kEngineStartDelayMs);
}

void KOVSimOpEngine(KOVScene *scene, KOVObject **, int, KOVObject *obj, int state,
                    SoundRecorder *recorder, int event_sounds, int inside) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr) return;
  // On and Starting mean the same as requests: both lead to Starting, never straight to On, and
  // only from Off, so a second request cannot push engine_on_time further back.
  if (state == KOVEngineStateOn || state == KOVEngineStateStarting) {
    if (aircraft->air_worthy_state != KOVAirworthyStateFlyable) return;
    if (aircraft->engine_state != KOVEngineStateOff) return;
    aircraft->engine_state = KOVEngineStateStarting;
    // The time at which the start is due, in the clock of cur_millitime. In the air it is now; on
    // the ground the throttle-dependent delay is added.
    aircraft->engine_on_time = static_cast<std::uint64_t>(cur_millitime);
    if (aircraft->landed) aircraft->engine_on_time += EngineStartDelay(aircraft->throttle);
    if (event_sounds) PlayObjectSound(scene, recorder, obj, "engine_start", inside);
  } else if (state == KOVEngineStateOff) {
    // Shutting down asks nothing about airworthiness, so a wreck's engine can be turned off too.
    // Clearing engine_on_time drops a start still pending.
    aircraft->engine_state = KOVEngineStateOff;
    aircraft->engine_on_time = 0;
    if (event_sounds) PlayObjectSound(scene, recorder, obj, "engine_shutdown", inside);
  }
}

// Turns tilting engines between airplane and helicopter flight, changing the flight model and the
// rotor flags together.
void KOVSimPitchEngine(KOVScene *, KOVObject **, int, KOVObject *obj, int pitch) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr || aircraft->engine_can_pitch != 1 ||
      aircraft->air_worthy_state == KOVAirworthyStateNotFlyable) {
    return;
  }
  // One rotor that may not pitch on the ground vetoes the whole change. The check runs over all
  // rotors before anything is written, so a refusal leaves no half-pitched aircraft.
  if (aircraft->landed) {
    for (int i = 0; i < aircraft->total_rotors; i++) {
      const KOVObjRotor *rotor = aircraft->rotors[i];
      if (rotor != nullptr && (rotor->flags & KOVObjRotorFlagNoPitchLanded) != 0) return;
    }
  }
  aircraft->flight_model_type =
      pitch == 1 ? KOVFlightModelTypeAirplane : KOVFlightModelTypeHelicopter;
  for (int i = 0; i < aircraft->total_rotors; i++) {
    KOVObjRotor *rotor = aircraft->rotors[i];
    // Rotors that cannot pitch, such as one fixed in place, keep their flags while the flight
    // model still changes.
    if (rotor == nullptr || (rotor->flags & KOVObjRotorFlagCanPitch) == 0) continue;
    if (pitch != 0) {
      rotor->flags |= KOVObjRotorFlagPitched;
    } else {
      rotor->flags &= ~KOVObjRotorFlagPitched;
    }
  }
}

// ---- Lights -------------------------------------------------------------------------------------

void KOVSimUpdateLights(KOVObject *obj) {
  if (obj == nullptr) return;
  const long now = static_cast<long>(cur_millitime);
  for (int i = 0; i < obj->total_obj_lights; i++) {
    KOVObjLight *light = obj->obj_lights[i];
    if (light == nullptr || (light->flags & KOVObjLightFlagStrobe) == 0) continue;
    // After the first pass one of on_time and off_time is 0 and the other holds the end of the
    // present phase. A strobe with both at 0 starts dark: with on_int 100 and off_int 900, first
    // seen at 5000, it is dark until 5900 and lit until 6000, given a call at each moment. The on
    // flag is not touched here.
    if (light->on_time > 0) {
      if (light->on_time <= now) {  // the dark phase is over: light up
        light->on_time = 0;
        light->off_time = now + light->on_int;
      }
    } else if (light->off_time <= now) {  // the lit phase is over: go dark
      light->off_time = 0;
      light->on_time = now + light->off_int;
    }
  }
}

namespace {

// The kinds can overlap: a light with both the strobe and the spot flag answers to Strobe and to
// Spot, but never to Ordinary.
enum class LightKind { Ordinary, Strobe, Spot };

bool OfKind(const KOVObjLight *light, LightKind kind) {
  switch (kind) {
    case LightKind::Ordinary:
      return (light->flags & (KOVObjLightFlagStrobe | KOVObjLightFlagSpot)) == 0;
    case LightKind::Strobe: return (light->flags & KOVObjLightFlagStrobe) != 0;
    case LightKind::Spot: return (light->flags & KOVObjLightFlagSpot) != 0;
  }
  return false;
}

// The first light of the kind stands for all of them, which holds as long as they are switched
// together by SetLightState. No such light reads as off.
int GetLightState(const KOVObject *obj, LightKind kind) {
  if (obj == nullptr) return 0;
  for (int i = 0; i < obj->total_obj_lights; i++) {
    const KOVObjLight *light = obj->obj_lights[i];
    if (light != nullptr && OfKind(light, kind)) return (light->flags & KOVObjLightFlagOn) ? 1 : 0;
  }
  return 0;
}

// Changes the on flag alone; the blinking of strobes is timed apart from it in KOVSimUpdateLights.
void SetLightState(KOVObject *obj, LightKind kind, int on) {
  if (obj == nullptr) return;
  for (int i = 0; i < obj->total_obj_lights; i++) {
    KOVObjLight *light = obj->obj_lights[i];
    if (light == nullptr || !OfKind(light, kind)) continue;
    if (on) {
      light->flags |= KOVObjLightFlagOn;
    } else {
      light->flags &= ~KOVObjLightFlagOn;
    }
  }
}

}  // namespace

int KOVSimGetLightsState(const KOVObject *obj) {
  return GetLightState(obj, LightKind::Ordinary);
}
int KOVSimGetStrobesState(const KOVObject *obj) {
  return GetLightState(obj, LightKind::Strobe);
}
// "Attenuate" here and in KOVSimOpAttenuate means the lights that carry the spot flag.
int KOVSimGetAttenuateState(const KOVObject *obj) {
  return GetLightState(obj, LightKind::Spot);
}
void KOVSimOpLights(KOVObject *obj, int on) {
  SetLightState(obj, LightKind::Ordinary, on);
}
void KOVSimOpStrobes(KOVObject *obj, int on) {
  SetLightState(obj, LightKind::Strobe, on);
}
void KOVSimOpAttenuate(KOVObject *obj, int on) {
  SetLightState(obj, LightKind::Spot, on);
}

// ---- Servicing ----------------------------------------------------------------------------------

int KOVSimOpRepair(KOVScene *scene, KOVObject *obj) {
  // The result is 0 when repaired, -1 without a scene or object and -2 for an object that is not
  // an aircraft.
  if (scene == nullptr || obj == nullptr) return -1;
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr) return -2;
  aircraft->air_worthy_state = KOVAirworthyStateFlyable;
  obj->obj_hit_points = obj->obj_hit_points_max;
  if (obj->obj_contact_bounds != nullptr) {
    // Assigned rather than or-ed in, so whatever other crash flags had gathered are dropped and
    // the aircraft can crash again.
    obj->obj_contact_bounds->crash_flags = KOVCrashFlagCanCrash;
  }
  return 0;
}

// Fills an aircraft with its external tanks, or a tank object standing alone. Returns 0 when
// filled, -1 without a scene or object and -2 for anything that holds no fuel.
int KOVSimOpRefuel(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr) return -1;
  if (KOVObjAircraft *aircraft = AircraftData(obj)) {
    aircraft->fuel = aircraft->fuel_max;
    for (int i = 0; i < aircraft->total_fuel_tanks; i++) {
      KOVObjExternalFuelTank *tank = aircraft->fuel_tanks[i];
      if (tank == nullptr) continue;
      // Mounts dropped tanks again, which undoes KOVSimOpDropFuelTankNext for the aircraft; the
      // tank object already dropped is not removed.
      tank->flags |= KOVExternalFuelTankFlagMounted;
      tank->fuel = tank->fuel_max;
    }
    return 0;
  }
  if (obj->obj_type == KOVObjTypeFuelTank && obj->obj_data != nullptr) {
    auto *tank = static_cast<KOVObjFuelTank *>(obj->obj_data);
    tank->fuel = tank->fuel_max;
    return 0;
  }
  return -2;
}

// Moves fuel from the mounted external tanks into the main tank, in list order, and returns the
// amount moved. With fuel_max 100, fuel 70 and tanks of 20 and 50, it takes 20, then 10, and
// returns 30; the second tank keeps 40.
float KOVSimOpTransferFuelFromTanks(KOVScene *, KOVObject *obj) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr || aircraft->fuel_max <= 0.0f) return 0.0f;
  // An overfull main tank is cut back to its maximum and has no room, so the external tanks are
  // left alone.
  if (aircraft->fuel > aircraft->fuel_max) {
    aircraft->fuel = aircraft->fuel_max;
    return 0.0f;
  }
  if (aircraft->fuel < 0.0f) aircraft->fuel = 0.0f;
  float moved = 0.0f;
  for (int i = 0; i < aircraft->total_fuel_tanks; i++) {
    KOVObjExternalFuelTank *tank = aircraft->fuel_tanks[i];
    if (tank == nullptr || (tank->flags & KOVExternalFuelTankFlagMounted) == 0) continue;
    // Worked out anew for each tank, since the one before may have used up part of the room.
    const float room = std::fmax(aircraft->fuel_max - aircraft->fuel, 0.0f);
    const float take = std::fmin(tank->fuel, room);
    aircraft->fuel += take;
    tank->fuel -= take;
    moved += take;
  }
  return moved;
}

// Makes the falling tank object for the external tank dropped from the
// aircraft.
static void MakeDroppedTank(KOVScene *scene, KOVObject *tank_obj, int aircraft_num,
                            const KOVObject *aircraft_obj, const KOVObjAircraft *aircraft,
                            const KOVObjExternalFuelTank *tank) {
  // Only the smooth shading flag is inherited; the aircraft's other flags do not pass to the tank.
  tank_obj->obj_flags = aircraft_obj->obj_flags & KOVObjFlagShadeModelSmooth;
  // The name is a heap string owned by the object, so the old one is freed before the copy
  // replaces it.
  free(tank_obj->obj_name);
  tank_obj->obj_name = strdup(kFuelTankName);
  tank_obj->obj_ground_elevation = aircraft_obj->obj_ground_elevation;
  tank_obj->obj_range = kFuelTankRange;
  KOVObjAddContactBoundsSpherical(tank_obj, 0, KOVCrashTypeAircraft, tank->radius);
  tank_obj->obj_life_span = 0;
  tank_obj->obj_hit_points = kFuelTankHitPoints;
  tank_obj->obj_hit_points_max = kFuelTankHitPoints;
  tank_obj->obj_temperature = tank->temperature;

  // The new model gets its reference before the old one loses its own. Should both be the same
  // model, its count cannot touch zero in between. The infrared model below is handled alike.
  KOVVisualModel *old = tank_obj->obj_models[KOVObjModelStandard];
  tank_obj->obj_models[KOVObjModelStandard] = KOVVisualModelRef(tank->visual_model);
  KOVVisualModelUnref(scene, old);
  KOVVisualModel *old_ir = tank_obj->obj_models[KOVObjModelStandardIR];
  tank_obj->obj_models[KOVObjModelStandardIR] = KOVVisualModelRef(tank->visual_model_ir);
  KOVVisualModelUnref(scene, old_ir);

  auto *data = static_cast<KOVObjFuelTank *>(tank_obj->obj_data);
  if (data != nullptr) {
    data->flags = 0;
    // Records by number, not by pointer, which aircraft dropped the tank.
    data->ref_obj_num = aircraft_num;
    data->belly_to_center_height = tank->belly_to_center_height;
    data->dry_mass = tank->dry_mass;
    data->fuel = tank->fuel;
    data->fuel_max = tank->fuel_max;
    data->vel_z_min = static_cast<float>(SFMFeetToMeters(kFuelTankLowestSpeedFt));
    // The tank leaves with the aircraft's own velocity, and its speed is the length of that
    // vector.
    data->vel_x = aircraft->velocity[0];
    data->vel_y = aircraft->velocity[1];
    data->vel_z = aircraft->velocity[2];
    data->speed = static_cast<float>(
        SFMHypot3(aircraft->velocity[0], aircraft->velocity[1], aircraft->velocity[2]));
  }

  float pos[3];
  // The tank's mounting point in the aircraft's frame becomes its starting position in the world,
  // so it appears where it hung, facing as the aircraft does.
  const float offset[3] = {tank->x, tank->y, tank->z};
  OffsetToWorld(aircraft_obj, offset, pos);
  KOVSimWarpObject(scene, tank_obj, pos, aircraft_obj->obj_dir);
}

// Drops the first tank in the list that is mounted and not fixed, so repeated calls work through
// the list. Returns the tank's index, -1 for bad arguments or -2 when there is nothing to drop.
// obj must be the object at obj_num, since both are used.
int KOVSimOpDropFuelTankNext(KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                             KOVObject *obj) {
  if (objects == nullptr || total == nullptr || obj == nullptr ||
      !KOVObjIsAllocated(*objects, *total, obj_num)) {
    return -1;
  }
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (aircraft == nullptr || aircraft->fuel_tanks == nullptr || aircraft->total_fuel_tanks <= 0) {
    return -2;
  }
  int index = -1;
  for (int i = 0; i < aircraft->total_fuel_tanks; i++) {
    const KOVObjExternalFuelTank *tank = aircraft->fuel_tanks[i];
    if (tank != nullptr && (tank->flags & KOVExternalFuelTankFlagMounted) != 0 &&
        (tank->flags & KOVExternalFuelTankFlagFixed) == 0) {
      index = i;
      break;
    }
  }
  if (index < 0) return -2;
  KOVObjExternalFuelTank *tank = aircraft->fuel_tanks[index];
  // Cleared before the new object is made, so the aircraft loses the tank even if that fails.
  tank->flags &= ~KOVExternalFuelTankFlagMounted;

  const int n = KOVObjNew(scene, objects, total, KOVObjTypeFuelTank);
  // Looked up only after KOVObjNew, which is given the addresses of the list and its total and may
  // change both.
  KOVObject *tank_obj = KOVObjGetPtr(*objects, *total, n);
  if (tank_obj == nullptr) return index;  // the tank is lost; refuelling mounts it again
  MakeDroppedTank(scene, tank_obj, obj_num, obj, aircraft, tank);
  return index;
}

// ---- People -------------------------------------------------------------------------------------

int KOVSimOpPassengersSetLeave(KOVScene *scene, KOVObject *obj, int leave, int leave2) {
  if (scene == nullptr || obj == nullptr) return -1;
  int *max = nullptr, *l1 = nullptr, *l2 = nullptr;
  if (KOVObjGetOnBoardPtr(obj, nullptr, nullptr, &max, nullptr, &l1, &l2) != 0 || max == nullptr) {
    return -2;
  }
  // A number outside 0..max-1 is replaced by max: with a max of 10, 4 stays 4, while -1 and 10
  // both become 10.
  auto bounded = [max](int n) { return n >= 0 && n < *max ? n : *max; };
  if (l1 != nullptr) *l1 = bounded(leave);
  if (l2 != nullptr) *l2 = bounded(leave2);
  return 0;
}

// Empties the cabin and returns how many were aboard, or 0 when the object carries no passengers.
// The passenger objects were deleted on boarding, so only counts and mass are cleared here.
int KOVSimOpPassengersUnloadAll(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr) return 0;
  int *passengers = nullptr, *l1 = nullptr, *l2 = nullptr;
  float *mass = nullptr;
  if (KOVObjGetOnBoardPtr(obj, nullptr, &passengers, nullptr, &mass, &l1, &l2) != 0 ||
      passengers == nullptr) {
    return 0;
  }
  const int removed = *passengers;
  *passengers = 0;
  if (mass != nullptr) *mass = 0.0f;
  if (l1 != nullptr) *l1 = 0;
  if (l2 != nullptr) *l2 = 0;
  return removed;
}

// Hangs the person on the hoist and returns 1, or returns 0 with nothing attached. Boarding comes
// later, in KOVSimDoHoistIn.
int KOVSimDoPickUpHuman(KOVScene *scene, KOVObject *obj, KOVObjHuman *human, int human_num) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (scene == nullptr || aircraft == nullptr || aircraft->hoist == nullptr) return 0;
  KOVObjHoist *hoist = aircraft->hoist;

  // Cabin room is tested before anyone is lifted, though nobody boards yet.
  if (aircraft->passengers < aircraft->passengers_max) {
    if (hoist->total_occupants > 0) return 0;  // one person at a time
    // An empty hoist may still own an old list, which would leak if overwritten.
    free(hoist->occupants);
    hoist->occupants = static_cast<int *>(malloc(sizeof(int)));
    if (hoist->occupants == nullptr) {
      hoist->total_occupants = 0;
      return 0;
    }
    // The object's number is kept, not its pointer; KOVSimDoHoistIn looks it up again and copes if
    // the object has gone by then.
    hoist->occupants[0] = human_num;
    hoist->total_occupants = 1;
    if (human != nullptr) {
      hoist->occupants_mass += human->mass;
      // Replaces all the person's flags, so earlier ones such as lying or running do not survive
      // the pick-up.
      human->flags = hoist->cur_deployment == static_cast<int>(KOVHoistDeploymentBasket)
                         ? kHoistedFlagsBasket
                         : kHoistedFlagsOther;
    }
    return 1;
  }

  // Only the player is told, and only while message_until is not above 0, so repeated attempts do
  // not pile up messages.
  if (obj == scene->player_obj && scene->message_until <= 0) KOVMessageAdd(scene, kFullMessage);
  return 0;
}

void KOVSimReleaseHoistOccupant(KOVObject *occupant) {
  if (occupant == nullptr) return;
  if (KOVObjHuman *human = HumanData(occupant)) {
    // Flags of 0xffff40c1 from the hoist become 0xffff0001 under the mask, so the held, aware and
    // alert bits go, and lying is then added.
    human->flags = (human->flags & kReleasedKeepMask) | KOVHumanFlagLying;
  }
  // Levels pitch and bank; the heading in obj_dir[0] is kept.
  occupant->obj_dir[1] = 0.0f;
  occupant->obj_dir[2] = 0.0f;
}

// Boards the human; notify_enter tells whether the mission hears of it as
// people walking aboard (the hoist reports its own).
static int BoardObject(KOVCore *core, KOVObject *obj, int human_num, bool notify_enter) {
  if (core == nullptr || obj == nullptr) return 0;
  KOVObject *human_obj = KOVObjGetPtr(core->objects, core->total_objects, human_num);
  // An object cannot board itself; going on would delete the carrier below.
  if (human_obj == nullptr || human_obj == obj) return 0;
  int *passengers = nullptr, *max = nullptr;
  float *mass = nullptr;
  if (KOVObjGetOnBoardPtr(obj, nullptr, &passengers, &max, &mass, nullptr, nullptr) != 0 ||
      passengers == nullptr || max == nullptr || mass == nullptr || *passengers >= *max) {
    return 0;
  }
  *passengers = *passengers < 0 ? 1 : *passengers + 1;
  // A passenger that is not a human still takes a seat but adds no mass.
  const KOVObjHuman *human = HumanData(human_obj);
  *mass = std::fmax(*mass, 0.0f) + (human != nullptr ? human->mass : 0.0f);
  if (core->mission != nullptr && notify_enter) KOVMissionPassengersEnterNotify(core, obj, 1);
  // Must come last: human_obj and human are not valid after it, and their mass has been read by
  // now.
  KOVObjDelete(core, &core->objects, &core->total_objects, human_num);
  return 1;
}

// For people walking aboard: the mission is notified of the entry, which KOVSimDoHoistIn leaves
// out in favour of its own notice.
int KOVSimBoardObject(KOVCore *core, KOVObject *obj, int human_num) {
  return BoardObject(core, obj, human_num, true);
}

// Tells who came aboard by the hoist.
static void HoistInMessage(KOVCore *core, KOVScene *scene, KOVObject *obj,
                           const KOVObjAircraft *aircraft, int count) {
  char text[256];
  // The player sees the cabin's new total and its limit; for others the message gives a name and
  // the number picked up.
  if (obj == scene->player_obj) {
    snprintf(text, sizeof(text), "Passengers: %i(%i)", aircraft->passengers,
             aircraft->passengers_max);
  } else {
    char name[128];
    if (obj->obj_name != nullptr) {
      snprintf(name, sizeof(name), "%s", obj->obj_name);
    } else {
      snprintf(name, sizeof(name), "Object #%i\n",
               KOVGetObjectNumberFromPointer(scene, core->objects, core->total_objects, obj));
    }
    snprintf(text, sizeof(text), "%s picked up %i passengers", name, count);
  }
  KOVMessageAdd(scene, text);
}

int KOVSimDoHoistIn(KOVCore *core, KOVObject *obj) {
  KOVObjAircraft *aircraft = AircraftData(obj);
  if (core == nullptr || core->scene == nullptr || aircraft == nullptr ||
      aircraft->hoist == nullptr) {
    return 0;
  }
  KOVScene *scene = core->scene;
  KOVObjHoist *hoist = aircraft->hoist;
  const int passengers_before = aircraft->passengers;

  // Take the list off the hoist first: boarding deletes objects.
  int *occupants = hoist->occupants;
  const int total = occupants != nullptr ? hoist->total_occupants : 0;
  // With the hoist already empty, code reached through boarding finds no occupants, and the local
  // list stays ours to walk and free.
  hoist->occupants = nullptr;
  hoist->total_occupants = 0;
  hoist->occupants_mass = 0.0f;

  int count = 0;
  for (int i = 0; i < total; i++) {
    const int n = occupants[i];
    KOVObject *occupant = KOVObjGetPtr(core->objects, core->total_objects, n);
    // A number whose object is gone is skipped and not counted.
    if (occupant == nullptr || occupant == obj) continue;
    const KOVObjHuman *human = HumanData(occupant);
    char *enter = nullptr;
    const bool tell = human != nullptr && obj == scene->player_obj;
    // Copied first because a successful boarding deletes the human that owns the text.
    if (tell && human->mesg_enter != nullptr) enter = strdup(human->mesg_enter);
    if (BoardObject(core, obj, n, false)) {
      count++;
      if (tell) KOVMessageAdd(scene, enter);
    } else {
      KOVSimReleaseHoistOccupant(occupant);  // no room: let go rather than hold on for ever
    }
    free(enter);
  }
  free(occupants);

  if (aircraft->passengers > passengers_before) HoistInMessage(core, scene, obj, aircraft, count);
  // The mission hears of every completed hoist-in, even with a count of 0, unlike the message
  // above, which needs the passenger number to have risen.
  if (core->mission != nullptr) KOVMissionHoistInNotify(core, obj, count);
  return count;
}

// ---- Smoke --------------------------------------------------------------------------------------

void KOVSimSmokeSpawn(KOVCore *, KOVObject *obj, KOVObjSmoke *smoke) {
  if (obj == nullptr || smoke == nullptr || smoke->units == nullptr || smoke->total_units <= 0) {
    return;
  }
  float start[3];
  // The offset is added along the world's axes and does not turn with the object.
  for (int i = 0; i < 3; i++) start[i] = obj->obj_pos[i] + smoke->respawn_offset[i];

  if (smoke->type == KOVSmokeTypeTrail) {
    KOVSmokeUnit *unit = nullptr;
    for (int i = 0; i < smoke->total_units && unit == nullptr; i++) {
      // A puff that has faded to 0 marks a free slot; the first one found is used again.
      if (smoke->units[i].visibility <= 0.0f) unit = &smoke->units[i];
    }
    if (unit == nullptr) {  // all showing: drop the oldest
      // Shifting everything down by one keeps the order and frees the last slot. The ranges
      // overlap, hence memmove; with a single unit it moves 0 bytes and that unit is reused.
      memmove(smoke->units, smoke->units + 1, (smoke->total_units - 1) * sizeof(KOVSmokeUnit));
      unit = &smoke->units[smoke->total_units - 1];
    }
    unit->x = start[0];
    unit->y = start[1];
    unit->z = start[2];
    unit->vx = kPuffDriftXY * (KOVRandomCoeff() - 0.5f);
    unit->vy = kPuffDriftXY * (KOVRandomCoeff() - 0.5f);
    unit->vz = kPuffRiseMin + kPuffRiseRange * KOVRandomCoeff();
    unit->radius = smoke->radius_start;
    unit->visibility = 1.0f;
  } else if (smoke->type == KOVSmokeTypeSparks) {
    const std::uint64_t interval = smoke->respawn_int > 0 ? smoke->respawn_int : kSparksDefaultInt;
    // Chosen so that a spark covers radius_max in one interval: radius_max 5 and an interval of
    // 500 ms give 5 * 1000 / 500 = 10 per second.
    const float speed = smoke->radius_max * 1000.0f / static_cast<float>(interval);
    // Sparks restart all together in each spawn, whereas a trail adds one puff per call.
    for (int i = 0; i < smoke->total_units; i++) {
      KOVSmokeUnit *unit = &smoke->units[i];
      const float a = static_cast<float>(kTwoPi) * KOVRandomCoeff();
      unit->vx = std::cos(a) * speed;
      unit->vy = std::sin(a) * speed;
      // Never negative, so sparks fly outwards in a random direction and upwards or level at the
      // start.
      unit->vz = KOVRandomCoeff() * speed;
      unit->x = start[0];
      unit->y = start[1];
      unit->z = start[2];
      unit->radius = smoke->radius_start;
      unit->visibility = 1.0f;
      const float u3 = KOVRandomCoeff();
      const float u4 = KOVRandomCoeff();
      unit->r = 1.0f;
      // u3 raises green and blue together and u4 only holds blue back, so the colour runs from
      // yellowish to white: u3 = u4 = 0.5 gives green 0.95 and blue 0.7. Blue never exceeds green.
      unit->g = 0.9f + 0.1f * u3;
      unit->b = 0.6f + 0.4f * u3 * u4;
      unit->a = 1.0f;
    }
  }
}
