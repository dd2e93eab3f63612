// Flight-model coupling: the push of an aircraft's values into its model
// and the read-back of the model's motion.
#include "sim/coupling.h"

#include <cmath>

#include "core/core.h"
#include "sfm/sfm.h"
#include "sim/sim.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Maximum speed with the hoist rope fully out, gear fully down, flaps full.
constexpr float kHoistSpeedCut = 0.9f;
constexpr float kGearSpeedCut = 0.5f;
constexpr float kFlapsSpeedCut = 0.3f;
constexpr float kGearAnimFull = 65535.0f;

// A crashed aircraft drags five times as much and goes a fifteenth as fast.
constexpr double kCrashedDragFactor = 5.0;
constexpr double kCrashedSpeedDivisor = 15.0;

// Air-brake effect: fraction of the rate below, and the range above, the
// stall speed.
constexpr float kAirBrakeLowCoeff = 0.1f;
constexpr float kAirBrakeMinCoeff = 0.1f;
constexpr float kAirBrakeMaxCoeff = 1.0f;

// Contact of an aircraft without contact bounds: a 1 m sphere around z.
constexpr double kDefaultContactRadius = 1.0;
constexpr double kDefaultContactZMin = -0.5;
constexpr double kDefaultContactZMax = 0.5;

// The aircraft data of an object flying with a model, or null.
KOVObjAircraft *CoupledAircraft(KOVScene *scene, KOVObject *obj) {
  if (scene == nullptr || obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  auto *ac = static_cast<KOVObjAircraft *>(obj->obj_data);
  return ac != nullptr && ac->fdm != nullptr ? ac : nullptr;
}

int ModelType(int flight_model_type) {
  switch (flight_model_type) {
    case KOVFlightModelTypeAirplane: return SFMFlightModelTypeAirplane;
    case KOVFlightModelTypeSlew: return SFMFlightModelTypeSlew;
    default: return SFMFlightModelTypeHelicopter;
  }
}

// The maximum speed cut by the rope let out, a lowered gear and the flaps.
float MaxSpeed(const KOVObjAircraft *ac, const KOVObjPart *gear, const KOVObjHoist *hoist) {
  float v = ac->speed_max;
  if (hoist != nullptr) {
    const float out = hoist->rope_cur - hoist->contact_z_min;
    const float a = out > 0.0f ? out : 0.0f;
    const float b = hoist->rope_max - hoist->contact_z_min;
    if (b > 0.0f) {
      const float r = a / b;
      v *= r < 1.0f ? 1.0f - kHoistSpeedCut * r : 1.0f - kHoistSpeedCut;
    }
  }
  if (gear != nullptr && (gear->flags & KOVObjPartFlagStateExtended) != 0 &&
      (gear->flags & KOVObjPartFlagStateFixed) == 0) {
    v *= 1.0f - kGearSpeedCut * (1.0f - static_cast<float>(gear->anim_pos) / kGearAnimFull);
  }
  v *= 1.0f - kFlapsSpeedCut * ac->flaps_position;
  return v;
}

// Dry mass and fuel, mounted external tanks, the people on the rope while it
// hangs free, and the people on board.
float TotalMass(const KOVObjAircraft *ac, const KOVObjHoist *hoist) {
  float mass = ac->dry_mass + ac->fuel;
  for (int i = 0; i < ac->total_fuel_tanks && ac->fuel_tanks != nullptr; i++) {
    const KOVObjExternalFuelTank *tank = ac->fuel_tanks[i];
    if (tank == nullptr || (tank->flags & KOVExternalFuelTankFlagMounted) == 0) continue;
    mass += tank->dry_mass + tank->fuel;
  }
  if (hoist != nullptr && !hoist->on_ground && hoist->rope_cur > 0.0f) {
    mass += hoist->occupants_mass;
  }
  return mass + ac->passengers_mass;
}

// How much of the air-brake value acts at the aircraft's speed.
float AirBrakeCoeff(const KOVObjAircraft *ac) {
  const float speed = ac->speed;
  const float stall = ac->speed_stall;
  if (speed < stall) {
    if (stall <= 0.0f) return 0.0f;
    const float k = speed / stall * kAirBrakeLowCoeff;
    return k > 0.0f ? k : 0.0f;
  }
  if (ac->overspeed_expected <= 0.0f) return kAirBrakeMinCoeff;
  const float k = speed / ac->overspeed_expected;
  return k < kAirBrakeMinCoeff ? kAirBrakeMinCoeff
                               : (k > kAirBrakeMaxCoeff ? kAirBrakeMaxCoeff : k);
}

void PushContact(SFMModel *m, const KOVContactBounds *cb) {
  if (cb == nullptr) {
    m->contact_shape = 0;
    m->contact_radius = kDefaultContactRadius;
    m->contact_z_min = kDefaultContactZMin;
    m->contact_z_max = kDefaultContactZMax;
    return;
  }
  switch (cb->contact_shape) {
    case KOVContactShapeCylendrical: m->contact_shape = 1; break;
    case KOVContactShapeSpherical:
    case KOVContactShapeRectangular: m->contact_shape = 0; break;
    default: break;
  }
  m->contact_radius = cb->contact_radius;
  m->contact_z_min = cb->contact_h_min;
  m->contact_z_max = cb->contact_h_max;
}

}  // namespace

void KOVSimSetSFMValues(KOVCore *core, KOVScene *scene, KOVObject *obj) {
  KOVObjAircraft *ac = CoupledAircraft(scene, obj);
  if (ac == nullptr) return;
  SFMModel *m = ac->fdm;

  // A crashed aircraft is treated as having no gear.
  const KOVObjPart *gear = ac->air_worthy_state != KOVAirworthyStateNotFlyable
                               ? KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, 0)
                               : nullptr;
  const KOVObjHoist *hoist = KOVObjGetHoistPtr(obj, 0, nullptr);
  const bool crashed = ac->air_worthy_state == KOVAirworthyStateNotFlyable;

  m->flags = SFMFlagAll;
  m->type = ModelType(ac->flight_model_type);

  m->speed_stall = KOVSimStallSpeed(ac);
  m->min_drag = ac->min_drag;
  double speed_max = MaxSpeed(ac, gear, hoist);
  m->overspeed_expected = ac->overspeed_expected;
  m->overspeed = ac->overspeed;
  if (crashed) {
    m->min_drag *= kCrashedDragFactor;
    speed_max /= kCrashedSpeedDivisor;
  }
  m->speed_max = speed_max;

  const float *resp =
      ac->accel_responsiveness[m->type == SFMFlightModelTypeAirplane ? KOVAccelRespAirplane
                                                                     : KOVAccelRespHelicopter];
  m->accel_resp_i = resp[0];
  m->accel_resp_j = resp[1];
  m->accel_resp_k = resp[2];

  m->service_ceiling = ac->service_ceiling;
  m->belly_height = ac->belly_height;
  m->ground_elevation = obj->obj_ground_elevation;

  m->gear_down = gear != nullptr && (gear->flags & KOVObjPartFlagStateExtended) != 0 ? 1 : 0;
  m->gear_type = gear != nullptr && (gear->flags & KOVObjPartFlagLandingGearSkis) != 0 ? 1 : 0;
  m->gear_height = ac->gear_height;

  m->wheel_brakes = ac->wheel_brakes_state > 0 ? 1 : 0;
  m->ground_turn_speed = ac->ground_turning[1];
  m->ground_turn_speed_max = ac->ground_turning[2];

  // Every aircraft flies with zero controls; the player's come afterwards.
  m->heading_control = m->pitch_control = m->bank_control = 0.0;
  m->elevator_trim = 0.0;
  m->throttle = 0.0;
  m->thrust_boost = 0;
  m->thrust_boost_coeff = 0.0;

  m->engine_power = ac->engine_power;
  m->total_mass = TotalMass(ac, hoist);

  m->change_rate_heading = ac->attitude_change_rate[0];
  m->change_rate_pitch = ac->attitude_change_rate[1];
  m->change_rate_bank = ac->attitude_change_rate[2];
  m->leveling_heading = 0.0;
  m->leveling_pitch = ac->pitch_leveling;
  m->leveling_bank = ac->bank_leveling;
  m->air_brakes = ac->air_brakes_state > 0 ? 1 : 0;
  m->air_brakes_rate = ac->air_brakes_value * AirBrakeCoeff(ac);

  PushContact(m, obj->obj_contact_bounds);

  const float resistance = core != nullptr ? core->options.damage_resistance_coeff : 1.0f;
  m->impact_tolerance =
      resistance > 1.0f ? KOVSimImpactTolerance * resistance : KOVSimImpactTolerance;

  if (ac->air_worthy_state != KOVAirworthyStateFlyable) m->flags &= ~SFMFlagAttitudeLeveling;
}

void KOVSimGetSFMValues(KOVScene *scene, KOVObject *obj) {
  KOVObjAircraft *ac = CoupledAircraft(scene, obj);
  if (ac == nullptr) return;
  const SFMModel *m = ac->fdm;

  const auto vz = static_cast<float>(m->vel_k);
  ac->z_accel = vz - ac->velocity[2];
  ac->velocity[0] = static_cast<float>(m->vel_i);
  ac->velocity[1] = static_cast<float>(m->vel_j);
  ac->velocity[2] = vz;
  ac->speed = static_cast<float>(m->speed);
  ac->ground_minus_z = static_cast<float>(m->ground_minus_z);
  ac->landed = m->landed;

  obj->obj_pos[0] = static_cast<float>(m->x);
  obj->obj_pos[1] = static_cast<float>(m->y);
  obj->obj_pos[2] = static_cast<float>(m->z);
  obj->obj_dir[0] = static_cast<float>(m->heading);
  obj->obj_dir[1] = static_cast<float>(m->pitch);
  obj->obj_dir[2] = static_cast<float>(m->bank);

  // A wreck on water floats at its ground elevation.
  if (ac->air_worthy_state == KOVAirworthyStateNotFlyable && ac->on_water) {
    obj->obj_pos[2] = obj->obj_ground_elevation;
  }

  KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb != nullptr && cb->contact_shape == KOVContactShapeRectangular) {
    double s, c;
    sincos(-m->heading, &s, &c);
    cb->cos_heading = static_cast<float>(c);
    cb->sin_heading = static_cast<float>(s);
  }
}
