// Controller application, autopilots and camera steering.
#include "sim/control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/core.h"
#include "core/message.h"
#include "core/options.h"
#include "gctl/gctl.h"
#include "sfm/sfm.h"
#include "sim/ground.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Turns one pass of controller values into aircraft controls and camera movement, starting at
// KOVSimApplyGCTL. KOVSimControlLaw works out the controls from the axes and aircraft state
// without touching either; an autopilot may then correct them, and ApplyToAircraft stores the
// result in the aircraft, its flight model and its rotors before running the hoist. SteerCamera
// comes last and uses the hat and zoom for the current view. The pass must follow
// KOVSimSetSFMValues, which zeroes the model's controls. Aircraft systems move with
// time_compensation times time_compression, views with time_compensation alone.
constexpr float kOutOfControlKick = 1.1f;
constexpr float kOutOfControlStick = 0.1f;
constexpr float kOutOfControlThrottle = 0.75f;
constexpr float kLandedOutOfControlThrottle = 0.5f;
constexpr float kAutopilotDeadband = 0.1f;         // m
constexpr float kAutopilotClimbGain = 0.5f;        // 1/s
constexpr float kAutopilotClimbMax = 1.0f;         // m/s
constexpr float kAutopilotCollectiveRate = 0.01f;  // per second of view time
constexpr float kAutopilotOverride = 0.1f;
constexpr float kAutopilotStickOverride = 0.2f;
// Applied once per pass with no time factor, so the levelling speed follows the pass rate: a tilt
// of 0.1 rad takes about 20 passes.
constexpr float kAutopilotLevelStep = 0.005f;  // rad per pass
constexpr float kViewTurnRate = 0.942478f;     // rad/s
constexpr float kViewPitchLow = 1.53938f;      // 88.2 degrees
constexpr float kViewPitchHigh = 4.7438f;      // 271.8 degrees
// Base and span are chosen so that the searchlight's rate factor comes to 1 at the greatest pitch:
// (1.5708 + 0.1571) / 1.7279.
constexpr float kLightPitchBase = 0.1570796325f;
constexpr float kLightPitchSpan = 1.7278759575f;
constexpr float kLightHeadingRate = 1.88495559f;
constexpr float kLightPitchRate = 0.942477795f;
constexpr float kLightPitchMin = 0.0628319f;
constexpr float kLightPitchMax = 1.5708f;
constexpr float kSpotZoom = 0.8f, kSpotZoomFast = 2.0f;
constexpr float kTowerRate = 0.9f, kTowerRateFast = 2.5f;
constexpr float kTowerRiseMin = 5.0f;
constexpr float kMapPan = 5000.0f, kMapPanFast = 32500.0f;
constexpr float kMapZoom = 1200.0f, kMapZoomFast = 30000.0f;
constexpr float kMapHeightMin = 10.0f;  // least height above the ground
constexpr double kMapHeightMaxFt = 10000000.0;
constexpr float kHoistZoom = 10.0f, kHoistZoomFast = 50.0f;

float Clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
float Clamp1(float v) {
  return Clamp(v, -1.0f, 1.0f);
}
float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}

float Wrap(float a) {
  return static_cast<float>(SFMSanitizeRadians(a));
}

// One step of the airplane autopilot's levelling: towards 0 the short way.
float LevelStep(float a) {
  // Angles from half a turn up stand for a negative tilt, so they climb to a full turn and then
  // snap to 0: 6.28 + 0.005 passes 6.2832 and becomes 0.
  if (a >= kPi) {
    a += kAutopilotLevelStep;
    return a >= kTwoPi ? 0.0f : a;
  }
  return std::max(0.0f, a - kAutopilotLevelStep);
}

// While slewing, the type held before it is used, so the control law and throttle output still
// treat the aircraft as a helicopter or airplane.
int Kind(const KOVObjAircraft *ac) {
  return ac->flight_model_type == KOVFlightModelTypeSlew ? ac->flight_model_type_prev
                                                         : ac->flight_model_type;
}

// Holds the altitude by steering the climb speed: the height error sets a wanted speed of at most
// 1 m/s either way, and the collective takes one step up or down towards it. At 1 m too low the
// wanted speed is 0.5 m/s, so a climb of 0.2 m/s raises the collective. Within the deadband the
// collective stays put.
void HelicopterAutopilot(KOVScene *scene, KOVObject *obj, KOVObjAircraft *ac, const GCtl *gc,
                         KOVControlLaw *law) {
  float coll = ac->collective;
  const float err = ac->autopilot_altitude - obj->obj_pos[2];
  if (std::fabs(err) > kAutopilotDeadband) {
    const float w = Clamp(kAutopilotClimbGain * err, -kAutopilotClimbMax, kAutopilotClimbMax);
    const float step = kAutopilotCollectiveRate * time_compensation;
    coll = Clamp01(ac->velocity[2] >= w ? coll - step : coll + step);
  }
  // The lever is compared with the held collective, so the autopilot ends when the player moves
  // the lever or when its own corrections drift too far: with the lever at 0.6 it can work between
  // about 0.5 and 0.7. After it ends, the next pass takes the collective from the lever.
  if (std::fabs(coll - gc->throttle) > kAutopilotOverride) {
    ac->autopilot = 0;
    KOVMessageAdd(scene, "Autopilot: Off");
  } else {
    law->collective = coll;
  }
}

// Levels pitch and bank only; the altitude is not steered here. Stick movement in pitch or bank
// ends it, heading does not.
void AirplaneAutopilot(KOVScene *scene, KOVObject *obj, KOVObjAircraft *ac, const GCtl *gc) {
  obj->obj_dir[1] = LevelStep(obj->obj_dir[1]);
  obj->obj_dir[2] = LevelStep(obj->obj_dir[2]);
  // The model needs the levelled angles too, because KOVSimGetSFMValues copies its pitch and bank
  // back over obj_dir.
  if (ac->fdm != nullptr) {
    ac->fdm->pitch = obj->obj_dir[1];
    ac->fdm->bank = obj->obj_dir[2];
  }
  if (std::fabs(gc->pitch) > kAutopilotStickOverride ||
      std::fabs(gc->bank) > kAutopilotStickOverride) {
    ac->autopilot = 0;
    KOVMessageAdd(scene, "Autopilot: Off");
  }
}

void MoveThrottle(KOVObjAircraft *ac, float target, int flight_physics) {
  // The step is in simulated time, and the target bounds it, so the throttle cannot overshoot. A
  // rate of 0.1 with a step of 0.05 s moves it by 0.005.
  const float step = KOVSimThrottleRate(flight_physics) * time_compensation * time_compression;
  if (ac->throttle < target)
    ac->throttle = std::min(ac->throttle + step, target);
  else
    ac->throttle = std::max(ac->throttle - step, target);
  ac->throttle = Clamp01(ac->throttle);
}

void Hoist(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, const GCtl *gc) {
  KOVObjHoist *hoist = ac->hoist;
  if (hoist == nullptr || !(hoist->rope_rate > 0.0f)) return;
  KOVScene *scene = core->scene;
  const float dtc = time_compensation * time_compression;
  const bool ctrl = gc->ctrl_state != 0;
  // With ctrl held the zoom values drive the winch in place of the hoist values. SteerCamera
  // leaves the views alone in that case, so one zoom input does not do both.
  const float up = ctrl ? gc->zoom_in_coeff : gc->hoist_up_coeff;
  const float down = ctrl ? gc->zoom_out_coeff : gc->hoist_down_coeff;
  KOVObjPart *door = KOVObjGetPartPtr(obj, KOVObjPartTypeDoorRescue, 0);

  if (up > 0.0f) {
    const float before = hoist->rope_cur;
    hoist->rope_cur -= hoist->rope_rate * dtc * up;
    // A rope shorter than contact_z_max counts as fully in and snaps to 0; letting out starts
    // again at that same length.
    if (hoist->rope_cur < hoist->contact_z_max) {
      hoist->rope_cur = hoist->rope_cur_vis = 0.0f;
      hoist->on_ground = 0;
      // The rope was out before this pass: it passes the mark now, once.
      if (before > 0.0f) {
        // The load leaves the rope here: TotalMass counts occupants_mass only for a hanging rope
        // and people on board separately.
        hoist->occupants_mass = 0.0f;
        KOVSimDoHoistIn(core, obj);
        if (door != nullptr && (door->flags & KOVObjPartFlagStateExtended) != 0 &&
            (door->flags & KOVObjPartFlagDoorStayOpen) == 0)
          KOVSimOpDoorRescue(scene, core->objects, core->total_objects, obj, 0);
      }
    }
  } else if (down > 0.0f) {
    // A full cabin brings only a message, and only when the door has to be opened; the rope still
    // goes down.
    if (door != nullptr && (door->flags & KOVObjPartFlagStateExtended) == 0) {
      KOVSimOpDoorRescue(scene, core->objects, core->total_objects, obj, 1);
      if (ac->passengers >= ac->passengers_max && obj == scene->player_obj)
        KOVMessageAdd(scene, "No room left for additional passengers!");
    }
    // First pass of letting out: the rope end is set below the aircraft's hoist offset, turned by
    // the heading. Its height uses the former length, so a rope that was fully in starts with its
    // end at the offset itself.
    if (hoist->rope_cur < hoist->contact_z_max) {
      const float former = hoist->rope_cur;
      hoist->rope_cur = hoist->rope_cur_vis = hoist->contact_z_max;
      const double off[3] = {hoist->offset[0], hoist->offset[1], 0.0};
      double turned[3];
      MatrixRotateHeading3(off, obj->obj_dir[0], turned);
      hoist->rope_end[0] = obj->obj_pos[0] + static_cast<float>(turned[0]);
      hoist->rope_end[1] = obj->obj_pos[1] + static_cast<float>(turned[1]);
      hoist->rope_end[2] = obj->obj_pos[2] + hoist->offset[2] - former;
      hoist->on_ground = 0;
    } else {
      hoist->rope_cur = std::min(hoist->rope_cur + hoist->rope_rate * dtc * down, hoist->rope_max);
    }
  }
}

void ApplyToAircraft(KOVCore *core, KOVObject *obj, KOVObjAircraft *ac, const GCtl *gc) {
  KOVScene *scene = core->scene;
  const int kind = Kind(ac);
  // The law reads the collective stored by the previous pass, which is how the autopilot carries
  // its value from pass to pass.
  KOVControlLaw law = KOVSimControlLaw(
      ac->landed, ac->air_worthy_state, ac->engine_state == KOVEngineStateOn, kind, gc->heading,
      gc->pitch, gc->bank, gc->throttle, ac->elevator_trim, ac->autopilot, ac->collective);
  if (ac->autopilot != 0) {
    if (ac->flight_model_type == KOVFlightModelTypeHelicopter)
      HelicopterAutopilot(scene, obj, ac, gc, &law);
    else if (ac->flight_model_type == KOVFlightModelTypeAirplane)
      AirplaneAutopilot(scene, obj, ac, gc);
  }
  // Must run before the model is written below, since the model's throttle is computed from the
  // value moved here.
  MoveThrottle(ac, law.throttle_target, core->options.flight_physics);

  // control_input keeps the raw axes, while control_clamped keeps what the law let through, so the
  // two differ when the aircraft is out of control or not flyable.
  ac->control_input[0] = gc->heading;
  ac->control_input[1] = gc->pitch;
  ac->control_input[2] = gc->bank;
  ac->control_clamped[0] = Clamp1(law.heading);
  ac->control_clamped[1] = Clamp1(law.pitch);
  ac->control_clamped[2] = Clamp1(law.bank);
  ac->collective = law.collective;

  const int inside = scene->camera_ref == KOVCameraRefCockpit ? 1 : 0;
  if (ac->air_brakes_state >= 0)
    KOVSimOpAirBrakes(scene, core->objects, core->total_objects, obj, gc->air_brakes_state,
                      core->recorder, core->options.event_sounds, inside);
  // A negative brake state is left untouched. State 2 from the controller is taken over as it is;
  // otherwise a positive coefficient gives 1 and anything else 0.
  if (ac->wheel_brakes_state >= 0) {
    if (gc->wheel_brakes_state == 2)
      ac->wheel_brakes_state = 2;
    else
      ac->wheel_brakes_state = gc->wheel_brakes_coeff > 0.0f ? 1 : 0;
  }

  SFMModel *m = ac->fdm;
  // Brakes are written again although KOVSimSetSFMValues has pushed them, because their states may
  // have changed just above.
  if (m != nullptr) {
    m->heading_control = law.heading;
    m->pitch_control = law.pitch;
    m->bank_control = law.bank;
    m->elevator_trim = law.trim;
    m->throttle =
        KOVSimThrottleOutputCoeff(kind, ac->throttle, ac->collective, ac->collective_range);
    m->wheel_brakes = ac->wheel_brakes_state > 0 ? 1 : 0;
    m->air_brakes = ac->air_brakes_state > 0 ? 1 : 0;
  }
  // Rotors follow the stick itself, not the law, so they still tilt when the law gives zero pitch
  // and bank, as when landed with the engine off.
  for (int i = 0; i < ac->total_rotors && ac->rotors != nullptr; i++)
    if (ac->rotors[i] != nullptr)
      KOVSimRotorUpdateControls(ac->rotors[i], Clamp1(gc->pitch), Clamp1(gc->bank));
  Hoist(core, obj, ac, gc);
}

// A view pitch from the hat, held off the vertical.
float ViewPitch(float before, float after) {
  after = Wrap(after);
  // The wrapped angles between the two limits lie past the vertical. The side the view came from
  // picks the limit: from 1.53 a move to 1.55 stops at 1.53938, and from 4.75 a move to 4.73 stops
  // at 4.7438.
  if (after > kViewPitchLow && after < kViewPitchHigh)
    return before < kPi ? kViewPitchLow : kViewPitchHigh;
  return after;
}

void SteerSearchlight(KOVObject *obj, const GCtl *gc) {
  if (obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return;
  auto *ac = static_cast<KOVObjAircraft *>(obj->obj_data);
  const float dt = time_compensation;
  // The light turns more slowly at small pitch angles: the factor is 1 at the greatest pitch and
  // about 0.13 at the least. It stays above 0 within the limits, so the light cannot get stuck.
  const float k = (ac->spotlight_dir[1] + kLightPitchBase) / kLightPitchSpan;
  ac->spotlight_dir[0] = Wrap(ac->spotlight_dir[0] + k * kLightHeadingRate * gc->hat_x * dt);
  ac->spotlight_dir[1] = Clamp(ac->spotlight_dir[1] - k * kLightPitchRate * gc->hat_y * dt,
                               kLightPitchMin, kLightPitchMax);
}

void SteerCockpit(KOVScene *scene, const GCtl *gc, float dt) {
  float *dir = scene->cockpit_view_dir;
  // With shift the hat jumps to right, left, ahead or behind. The later tests win, so a diagonal
  // ends ahead or behind; with the hat centred the heading is kept, but the pitch still returns to
  // 0.
  if (gc->shift_state != 0) {
    if (gc->hat_x > 0.5f) dir[0] = kHalfPi;
    if (gc->hat_x < -0.5f) dir[0] = 3.0f * kHalfPi;
    if (gc->hat_y > 0.5f) dir[0] = 0.0f;
    if (gc->hat_y < -0.5f) dir[0] = kPi;
    dir[1] = 0.0f;
    return;
  }
  dir[0] = Wrap(dir[0] + kViewTurnRate * gc->hat_x * dt);
  dir[1] = ViewPitch(dir[1], dir[1] - kViewTurnRate * gc->hat_y * dt);
}

void TurnAround(float *dir, const GCtl *gc, float dt) {
  // The heading runs against the hat here, opposite to SteerCockpit.
  dir[0] = Wrap(dir[0] - kViewTurnRate * gc->hat_x * dt);
  dir[1] = ViewPitch(dir[1], dir[1] - kViewTurnRate * gc->hat_y * dt);
}

void SteerSpot(KOVScene *scene, const GCtl *gc, float dt, float r) {
  TurnAround(scene->spot_view_dir, gc, dt);
  const float k = gc->shift_state != 0 ? kSpotZoomFast : kSpotZoom;
  float &dist = scene->spot_view_dist;
  // Zoom is proportional to the distance: at 100 m, full zoom in with a step of 0.05 s gives 100 *
  // (1 - 0.8 * 0.05) = 96 m. The radius r also catches a factor that a long step turns negative.
  if (gc->zoom_in_coeff > 0.0f) dist = std::max(dist * (1.0f - k * gc->zoom_in_coeff * dt), r);
  if (gc->zoom_out_coeff > 0.0f) dist *= 1.0f + k * gc->zoom_out_coeff * dt;
}

void SteerTower(KOVCore *core, const GCtl *gc, float dt) {
  KOVScene *scene = core->scene;
  const KOVObject *t = KOVObjGetPtr(core->objects, core->total_objects, scene->camera_target);
  // A camera target that is not found falls back to the player; without either there is no centre
  // to turn about.
  if (t == nullptr) t = scene->player_obj;
  if (t == nullptr) return;
  const float k = gc->shift_state != 0 ? kTowerRateFast : kTowerRate;
  float *tp = scene->tower_view_pos;
  const double off[3] = {tp[0] - t->obj_pos[0], tp[1] - t->obj_pos[1], 0.0};
  double turned[3];
  MatrixRotateHeading3(off, -kViewTurnRate * gc->hat_x * dt, turned);
  tp[0] = t->obj_pos[0] + static_cast<float>(turned[0]);
  tp[1] = t->obj_pos[1] + static_cast<float>(turned[1]);
  // Vertical speed grows with the height difference, and the minimum keeps the camera movable when
  // level with its target: 100 m apart gives 90 m/s at the normal rate, level gives 4.5 m/s.
  const float rise = std::max(kTowerRiseMin, std::fabs(tp[2] - t->obj_pos[2]));
  tp[2] = std::max(0.0f, tp[2] + rise * k * gc->hat_y * dt);
  // Taken again after the turn, so that the zoom scales the new offset and does not undo the
  // rotation.
  const float dx = tp[0] - t->obj_pos[0], dy = tp[1] - t->obj_pos[1];
  if (SFMHypot2(dx, dy) > 1.0) {
    const float s = 1.0f + k * (gc->zoom_out_coeff - gc->zoom_in_coeff) * dt;
    tp[0] = t->obj_pos[0] + dx * s;
    tp[1] = t->obj_pos[1] + dy * s;
  }
}

// The least height of the map camera over (x, y): kMapHeightMin above the
// ground there, every surface top under it counted.
float MapCameraFloor(KOVCore *core, const float *p) {
  // The probe sits at the largest float height so that no surface top lies above it.
  const float probe[3] = {p[0], p[1], std::numeric_limits<float>::max()};
  return KOVSimFindGround(core->scene, core->objects, core->total_objects, probe) + kMapHeightMin;
}

// Pans and zooms the map camera; it never ends a pass below its floor, so
// panning over higher ground lifts it.
void SteerMap(KOVCore *core, const GCtl *gc, float dt) {
  const bool fast = gc->shift_state != 0;
  const float pan = fast ? kMapPanFast : kMapPan;
  const float zoom = fast ? kMapZoomFast : kMapZoom;
  float *p = core->scene->map_view_pos;
  p[0] += pan * gc->hat_x * dt;
  p[1] += pan * gc->hat_y * dt;
  // The floor is looked up after the pan, as the ground under the new position is what counts.
  const float floor = MapCameraFloor(core, p);
  if (gc->zoom_in_coeff > 0.0f) p[2] = std::max(p[2] - zoom * gc->zoom_in_coeff * dt, floor);
  if (gc->zoom_out_coeff > 0.0f)
    p[2] = std::min(p[2] + zoom * gc->zoom_out_coeff * dt,
                    static_cast<float>(SFMFeetToMeters(kMapHeightMaxFt)));
  // Runs last, so the floor also wins over the upper limit.
  if (p[2] < floor) p[2] = floor;
}

void SteerHoistView(KOVScene *scene, const GCtl *gc, float dt, float r) {
  TurnAround(scene->hoist_view_dir, gc, dt);
  const float k = gc->shift_state != 0 ? kHoistZoomFast : kHoistZoom;
  float &dist = scene->hoist_view_dist;
  // Distance changes by a fixed speed here, not in proportion as in SteerSpot: 10 m/s, or 50 with
  // shift.
  if (gc->zoom_in_coeff > 0.0f) dist = std::max(dist - k * gc->zoom_in_coeff * dt, r);
  if (gc->zoom_out_coeff > 0.0f) dist += k * gc->zoom_out_coeff * dt;
}

void SteerCamera(KOVCore *core, KOVObject *obj, const GCtl *gc) {
  KOVScene *scene = core->scene;
  const float dt = time_compensation;
  if (gc->ctrl_state != 0) {
    SteerSearchlight(obj, gc);
    return;
  }
  // The object's flat contact radius is the nearest the spot and hoist views may zoom in.
  const float r = KOVSimGetFlatContactRadius(obj);
  switch (scene->camera_ref) {
    case KOVCameraRefSpot: SteerSpot(scene, gc, dt, r); break;
    case KOVCameraRefTower: SteerTower(core, gc, dt); break;
    case KOVCameraRefMap: SteerMap(core, gc, dt); break;
    case KOVCameraRefHoist: SteerHoistView(scene, gc, dt, r); break;
    default: SteerCockpit(scene, gc, dt); break;
  }
}

}  // namespace

float KOVSimThrottleRate(int flight_physics) {
  // A full run from 0 to 1 takes 10 s on easy, about 17 s on moderate and about 29 s on realistic.
  switch (flight_physics) {
    case KOVFlightPhysicsEasy: return 0.1f;
    case KOVFlightPhysicsModerate: return 0.06f;
    case KOVFlightPhysicsRealistic: return 0.035f;
    default: return 0.0f;
  }
}

KOVControlLaw KOVSimControlLaw(int landed, int air_worthy_state, int engine_running, int kind,
                               float heading_axis, float pitch_axis, float bank_axis,
                               float throttle_axis, float trim, int autopilot, float collective) {
  // All fields start at 0 and each case sets only what it allows, so a state without a case, such
  // as not flyable, yields no controls and lets the throttle run down.
  KOVControlLaw law{};
  const bool heli = kind == KOVFlightModelTypeHelicopter;
  const bool plane = kind == KOVFlightModelTypeAirplane;
  // The held collective replaces the lever only in src, which helicopters use; airplanes take thr,
  // so their throttle follows the lever even on autopilot.
  const float src = Clamp01(autopilot != 0 ? collective : throttle_axis);
  const float thr = Clamp01(throttle_axis);
  const bool flyable = air_worthy_state == KOVAirworthyStateFlyable;
  const bool out_of_control = air_worthy_state == KOVAirworthyStateOutOfControl;

  // In the air the stick still works with the engine off, but collective and throttle target stay
  // 0.
  if (flyable && (landed == 0 || engine_running != 0)) {
    law.heading = Clamp1(heading_axis);
    law.pitch = Clamp1(pitch_axis);
    law.bank = Clamp1(bank_axis);
    law.trim = Clamp1(trim);
    if (engine_running != 0 && heli) {
      law.collective = src;
      law.throttle_target = 1.0f;
    } else if (engine_running != 0 && plane) {
      law.collective = 1.0f;
      law.throttle_target = thr;
    }
  } else if (flyable) {
    law.heading = Clamp1(heading_axis);  // landed with the engine off: the rudder alone
  } else if (out_of_control && landed == 0) {
    law.trim = Clamp1(trim);
    if (heli) {
      // The kick is larger than full stick, so opposite control cannot reverse the spin: an axis
      // of -1 still leaves 0.1, and a centred one is clamped to 1.
      law.heading = Clamp1(heading_axis + kOutOfControlKick);
      law.pitch = Clamp(pitch_axis, -kOutOfControlStick, kOutOfControlStick);
      law.bank = Clamp(bank_axis, -kOutOfControlStick, kOutOfControlStick);
      if (engine_running != 0) {
        law.collective = src;
        law.throttle_target = kOutOfControlThrottle;
      }
    } else if (plane) {
      law.heading = Clamp(heading_axis, -kOutOfControlStick, kOutOfControlStick);
      law.pitch = Clamp(pitch_axis, -kOutOfControlStick, kOutOfControlStick);
      // An airplane gets the kick in bank instead of heading, with the other two axes held to a
      // tenth.
      law.bank = Clamp1(bank_axis + kOutOfControlKick);
      if (engine_running != 0) {
        law.collective = 1.0f;
        law.throttle_target = kOutOfControlThrottle * thr;
      }
    }
  } else if (out_of_control && engine_running != 0) {
    // Landed and out of control: the stick has no effect, and a running engine is held to half
    // throttle.
    if (heli) {
      law.collective = src;
      law.throttle_target = kLandedOutOfControlThrottle;
    } else if (plane) {
      law.collective = 1.0f;
      law.throttle_target = kLandedOutOfControlThrottle * thr;
    }
  }
  return law;
}

void KOVSimApplyGCTL(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || core->scene == nullptr || core->gctl == nullptr || obj == nullptr) return;
  const GCtl *gc = core->gctl;
  // An object that is not an aircraft skips the controls but still steers the camera.
  if (obj->obj_type == KOVObjTypeAircraft && obj->obj_data != nullptr)
    ApplyToAircraft(core, obj, static_cast<KOVObjAircraft *>(obj->obj_data), gc);
  SteerCamera(core, obj, gc);
}
