// Powered object updates.
#include "sim/powered.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/message.h"
#include "sfm/sfm.h"
#include "sim/control.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Runs one pass of the powered update for one object. The ground elevation is stored first,
// because the hoist rope is later cut off at it, and then the object's type picks the aircraft or
// the human path. An aircraft settles its engine and fuel before its rotors, so the rotors see
// this pass's engine state. A human steers by its target object and may board it, which deletes
// the human; the pass then ends with 1 and must not touch the object again.
constexpr std::uint32_t kHumanRunning = 0x400;
constexpr float kRotorIdle = 0.2f;
constexpr float kRotorTiltRate = 10000.0f;  // per second
constexpr float kRopeGroundSlack = 0.01f;   // m
constexpr float kDiverBelowEnd = 1.0f;      // m
constexpr float kBasketAboveEnd = 0.2f;     // m
constexpr float kBoardReach = 0.5f;         // m, horizontal
constexpr float kDoorReach = 4.0f;          // m
constexpr float kRunRange = 100.0f;         // m
constexpr float kRunThrottleMax = 0.3f;
constexpr float kRunSpeed = 1.0f;  // m/s
constexpr std::uint16_t kDoorOpen = 0xffff;

// Factor that turns a rate per second into the amount for this pass, so compressed time speeds up
// everything scaled by it.
float Dtc() {
  return time_compensation * time_compression;
}

// Advances a 16-bit counter that wraps.
std::uint16_t Advance(std::uint16_t pos, float step) {
  // The fraction of the step is dropped and the sum wraps at 65536: 65000 advanced by 1000 gives
  // 464.
  return static_cast<std::uint16_t>(pos + static_cast<std::uint32_t>(step));
}

// The offset turned by the attitude (bank by minus the bank angle, then
// pitch, then heading) and added to the position.
void AttitudePoint(const KOVObject *obj, const float *offset, float *out) {
  const double in[3] = {offset[0], offset[1], offset[2]};
  double a[3], b[3], c[3];
  MatrixRotateBank3(in, -obj->obj_dir[2], a);
  MatrixRotatePitch3(a, obj->obj_dir[1], b);
  MatrixRotateHeading3(b, obj->obj_dir[0], c);
  for (int i = 0; i < 3; i++) out[i] = obj->obj_pos[i] + static_cast<float>(c[i]);
}

// An object flagged as a support surface is left out, while one without contact bounds is still
// searched. Where this is false the caller stores a ground elevation of 0.
bool HasGroundSearch(const KOVObject *obj) {
  const int t = obj->obj_type;
  if (t != KOVObjTypeAircraft && t != KOVObjTypeHuman && t != KOVObjTypeFuelTank) return false;
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  return cb == nullptr || (cb->crash_flags & KOVCrashFlagSupportSurface) == 0;
}

void EngineAndFuel(KOVObjAircraft *ac) {
  // In slew mode the model flown before it decides how throttle and collective combine.
  const int kind = ac->flight_model_type == KOVFlightModelTypeSlew ? ac->flight_model_type_prev
                                                                   : ac->flight_model_type;
  const float coeff =
      KOVSimThrottleOutputCoeff(kind, ac->throttle, ac->collective, ac->collective_range);
  // Written as a negation so that a NaN also counts as empty. The early return keeps a starting
  // engine from coming on without fuel.
  if (!(ac->fuel > 0.0f)) {
    if (ac->engine_state == KOVEngineStateOn) ac->engine_state = KOVEngineStateOff;
    return;
  }
  // engine_on_time is the clock time at which starting ends. The pass that switches the engine on
  // burns no fuel, since burning is the other branch.
  if (ac->engine_state == KOVEngineStateStarting &&
      static_cast<std::int64_t>(ac->engine_on_time) <= cur_millitime) {
    ac->engine_state = KOVEngineStateOn;
    ac->engine_on_time = 0;
  } else if (ac->engine_state == KOVEngineStateOn && ac->service_ceiling > 0.0f) {
    // With an output of 0.5, a fuel_rate of 0.2 and a pass factor of 0.1, this takes off 0.01. An
    // aircraft whose service_ceiling is not positive burns nothing.
    ac->fuel -= coeff * ac->fuel_rate * Dtc();
    if (!(ac->fuel > 0.0f)) {
      ac->fuel = 0.0f;
      ac->engine_state = KOVEngineStateOff;
    }
  }
}

void Rotors(KOVObjAircraft *ac) {
  const float dtc = Dtc();
  for (int i = 0; i < ac->total_rotors && ac->rotors != nullptr; i++) {
    KOVObjRotor *r = ac->rotors[i];
    if (r == nullptr) continue;
    // Throttle alone keeps the rotors turning, even with the engine off.
    if (ac->engine_state == KOVEngineStateOn || ac->throttle > 0.0f) {
      const float q = ac->throttle + kRotorIdle;
      // The minimum of 1 keeps the blades moving in very short passes. Full throttle makes q 1.2,
      // so a pass factor of 0.02 gives 2201 steps.
      r->anim_pos = Advance(r->anim_pos, std::max(1.0f, q * KOVRotorSpinRate * dtc));
      r->wash_anim_pos = Advance(r->wash_anim_pos, std::max(1.0f, q * KOVRotorBlurRate * dtc));
    }
    if ((r->flags & KOVObjRotorFlagCanPitch) != 0) {
      const int step = static_cast<int>(kRotorTiltRate * dtc);
      int pos = r->pitch_anim_pos;
      // Tilt stops at either end instead of wrapping, so the sum is clamped as an int before it is
      // narrowed. Full travel takes about 6.6 seconds.
      pos = (r->flags & KOVObjRotorFlagPitched) != 0 ? std::min(pos + step, 65535)
                                                     : std::max(pos - step, 0);
      r->pitch_anim_pos = static_cast<std::uint16_t>(pos);
    }
  }
}

void HoistRope(KOVCore *core, KOVObject *obj, KOVObjHoist *hoist) {
  if (!(hoist->rope_cur > 0.0f)) return;
  KOVScene *scene = core->scene;
  const float g = obj->obj_ground_elevation;
  float top[3];
  AttitudePoint(obj, hoist->offset, top);
  hoist->rope_end[0] = top[0];
  hoist->rope_end[1] = top[1];
  // Only the attachment point follows the aircraft's attitude; the rope itself hangs straight
  // down.
  hoist->rope_end[2] = top[2] - hoist->rope_cur;
  hoist->rope_cur_vis = hoist->rope_cur;
  hoist->on_ground = hoist->rope_end[2] <= g + kRopeGroundSlack ? 1 : 0;
  if (hoist->rope_end[2] < g) {
    // Only the visible length is shortened; rope_cur keeps the length paid out. With the top at
    // 12, 15 of rope and ground at 0, the end would be at -3, so 12 stays visible.
    hoist->rope_cur_vis = std::max(0.0f, hoist->rope_cur - (g - hoist->rope_end[2]));
    hoist->rope_end[2] = g;
  }
  for (int i = 0; i < 3; i++) hoist->rope_dir[i] = obj->obj_dir[i];
  // Occupants are stored as object numbers, so each is looked up again every pass and skipped if
  // it no longer resolves.
  for (int i = 0; i < hoist->total_occupants && hoist->occupants != nullptr; i++) {
    KOVObject *occ = KOVObjGetPtr(core->objects, core->total_objects, hoist->occupants[i]);
    if (occ == nullptr) continue;
    float pos[3] = {hoist->rope_end[0], hoist->rope_end[1], hoist->rope_end[2]};
    if (hoist->cur_deployment == KOVHoistDeploymentBasket)
      pos[2] += kBasketAboveEnd;
    else if (hoist->cur_deployment == KOVHoistDeploymentDiver ||
             hoist->cur_deployment == KOVHoistDeploymentHook)
      pos[2] -= kDiverBelowEnd;
    KOVSimWarpObject(scene, occ, pos, hoist->rope_dir);
  }
  hoist->anim_pos = Advance(hoist->anim_pos, hoist->anim_rate * Dtc());
}

void Aircraft(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, int inside) {
  EngineAndFuel(ac);
  Rotors(ac);
  for (int i = 0; i < ac->total_parts && ac->parts != nullptr; i++)
    if (ac->parts[i] != nullptr)
      KOVSimUpdatePart(core->scene, obj, ac->parts[i], core->recorder, core->options.event_sounds,
                       inside);
  if (ac->hoist != nullptr) HoistRope(core, obj, ac->hoist);
}

void FaceTarget(KOVScene *scene, KOVObject *obj, float dx, float dy) {
  // Turns the angle measured from the x axis into a heading measured from the y axis: a target
  // along +x gives a quarter turn, one along +y gives 0. Pitch and bank are zeroed.
  const float dir[3] = {static_cast<float>(SFMSanitizeRadians(kHalfPi - std::atan2(dy, dx))), 0.0f,
                        0.0f};
  KOVSimWarpObject(scene, obj, obj->obj_pos, dir);
}

// A human runs to the rescue door of a landed aircraft and boards; 1 when it
// boarded (the human object is gone).
int RunTowards(KOVCore *core, KOVObject *obj, KOVObjHuman *human, KOVObject *target) {
  KOVScene *scene = core->scene;
  // Cleared on each pass and set again only when a step is taken below.
  human->flags &= ~kHumanRunning;
  float point[3] = {target->obj_pos[0], target->obj_pos[1], target->obj_pos[2]};
  KOVObjPart *door = nullptr;
  bool room = false;
  float throttle = 0.0f;
  auto *ac = target->obj_type == KOVObjTypeAircraft
                 ? static_cast<KOVObjAircraft *>(target->obj_data)
                 : nullptr;
  // For any other target, door stays null and room false, so the human only turns to face it.
  if (ac != nullptr && ac->landed != 0 && ac->air_worthy_state == KOVAirworthyStateFlyable) {
    door = KOVObjGetPartPtr(target, KOVObjPartTypeDoorRescue, 0);
    if (door != nullptr) AttitudePoint(target, door->pos_base, point);
    room = ac->passengers < ac->passengers_max;
    throttle = ac->throttle;
  }
  const float dx = point[0] - obj->obj_pos[0], dy = point[1] - obj->obj_pos[1];
  const float dz = point[2] - obj->obj_pos[2];
  const float h = static_cast<float>(SFMHypot2(dx, dy));
  const float dist = std::sqrt(h * h + dz * dz);
  human->target_h_dist = h;
  human->target_dist = dist;

  if (h < kBoardReach && room) {
    if (door != nullptr && dist < kDoorReach) {
      // Boarding waits for the door to be fully open. Until then the branch below requests opening
      // once, and the aircraft's part updates move the door over later passes.
      if (door->anim_pos == kDoorOpen) {
        if ((door->flags & KOVObjPartFlagDoorStayOpen) == 0)
          KOVSimOpDoorRescue(scene, core->objects, core->total_objects, target, 0);
        // The message must go out before boarding, because boarding deletes the human that holds
        // it.
        if (target == scene->player_obj && human->mesg_enter != nullptr)
          KOVMessageAdd(scene, human->mesg_enter);
        const int n = KOVGetObjectNumberFromPointer(scene, core->objects, core->total_objects, obj);
        KOVSimBoardObject(core, target, n);
        return 1;
      }
      if ((door->flags & KOVObjPartFlagStateExtended) == 0)
        KOVSimOpDoorRescue(scene, core->objects, core->total_objects, target, 1);
    }
  } else if (h < kRunRange && door != nullptr && room && throttle < kRunThrottleMax) {
    human->flags |= kHumanRunning;
    const float dt = Dtc();
    // The step follows the heading set on an earlier pass, since the turn comes afterwards. A pass
    // factor of 0.05 moves the human 5 cm.
    obj->obj_pos[0] += std::sin(obj->obj_dir[0]) * kRunSpeed * dt;
    obj->obj_pos[1] += std::cos(obj->obj_dir[0]) * kRunSpeed * dt;
  }
  FaceTarget(scene, obj, dx, dy);
  return 0;
}

int Human(KOVCore *core, KOVObject *obj, KOVObjHuman *human) {
  KOVScene *scene = core->scene;
  human->anim_pos = Advance(human->anim_pos, human->anim_rate * Dtc());
  // The hoist places this human, so turning or walking here would fight the rope.
  if ((human->flags & KOVHumanFlagHeldByHoist) != 0) return 0;
  const int t = human->target_obj == KOVObjNumPlayer ? scene->player_obj_num : human->target_obj;
  KOVObject *target = KOVObjGetPtr(core->objects, core->total_objects, t);
  if (target == nullptr || target == obj) return 0;
  if ((human->flags & KOVHumanFlagRunTowards) != 0) return RunTowards(core, obj, human, target);
  if ((human->flags & KOVHumanFlagRunAway) != 0) {
    human->flags &= ~kHumanRunning;
    FaceTarget(scene, obj, target->obj_pos[0] - obj->obj_pos[0],
               target->obj_pos[1] - obj->obj_pos[1]);
  }
  return 0;
}

}  // namespace

int KOVSimApplyArtificialForce(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || core->scene == nullptr || obj == nullptr) return -1;
  KOVScene *scene = core->scene;
  const int inside = obj == scene->player_obj && scene->camera_ref == KOVCameraRefCockpit ? 1 : 0;
  obj->obj_ground_elevation =
      HasGroundSearch(obj)
          ? KOVSimFindGround(scene, core->objects, core->total_objects, obj->obj_pos)
          : 0.0f;
  if (obj->obj_data != nullptr) {
    if (obj->obj_type == KOVObjTypeAircraft) {
      Aircraft(core, obj, static_cast<KOVObjAircraft *>(obj->obj_data), inside);
    } else if (obj->obj_type == KOVObjTypeHuman) {
      // Returns ahead of the light update because the object has been deleted.
      if (Human(core, obj, static_cast<KOVObjHuman *>(obj->obj_data)) != 0) return 1;
    }
  }
  KOVSimUpdateLights(obj);
  return 0;
}
