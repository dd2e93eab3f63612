// Force steps: artificial (thrust, lift, motion, ground contact and the
// callbacks), natural (drag, friction, nose tendencies, levelling) and
// control (pilot inputs, ground steering).
//
// Notation: dt is the realm's time compensation (seconds of this frame),
// dtc = min(dt, 1) and k the time compression. Speed changes use dtc and are
// not compressed; positions and angles change by amounts times dt times k.
#include "sfm/sfm.h"
#include "util/mathconst.h"

#include <algorithm>
#include <cmath>

#include "util/matrix.h"

namespace {

// Helicopter yaw drift from a banked, pitched attitude, radians per second.
constexpr double kHeliBankYawRate = 0.62831853;
// Airplane turn rate from bank at low speed, radians per second.
constexpr double kPlaneBankYawRate = 0.0942477795;
// Slew: metres per second at full control; heading rate at full control.
constexpr double kSlewSpeed = 10000.0;
constexpr double kSlewHeadingRate = kHalfPi;
// Helicopter vertical velocity adapts at least this fraction per frame.
constexpr double kMinVerticalAdapt = 0.01;
// Contact: a model more than this above its contact level is in the air.
constexpr double kContactSlack = 0.05;
// Ground friction and wheel brakes, metres per cycle lost per second.
constexpr double kGroundFriction = 5.0;
constexpr double kWheelBrakeDecel = 5.0;
// Drag grows with (speed / maximum speed) to this power (single precision 1.7).
constexpr double kDragExponent = static_cast<double>(1.7f);
// Airplane nose drop and pull-up rates, radians per second.
constexpr double kNoseDropRate = 0.7853981625;
constexpr double kPullUpRate = 0.23561944875;
// Landed helicopter: pitch band about level it is brought into, and rates.
constexpr double kPitchBandLow = 0.0523598775;   // 3 degrees
constexpr double kPitchBandHigh = 6.2308254225;  // 357 degrees
constexpr double kPitchBandRate = kHalfPi;
constexpr double kPitchSettleRate = 0.034906585;  // 2 degrees per second
// Landed bank levelling, radians per second.
constexpr double kGroundBankRate = 1.5;
// Maximum ground steering rate at full heading control, radians per second.
constexpr double kGroundSteerRate = 0.62831853;

struct Frame {
  double dt;   // seconds of this frame
  double dtc;  // dt, at most 1
  double k;    // time compression
  double g;    // gravity
  double dtk;  // dt * k
};

Frame FrameOf(const SFMRealm *realm) {
  Frame f;
  f.dt = realm->time_compensation;
  f.dtc = std::min(f.dt, 1.0);
  f.k = realm->time_compression;
  f.g = realm->gravity;
  f.dtk = f.dt * f.k;
  return f;
}

bool Any(const SFMModel *m, SFMFlag bits) {
  return (m->flags & bits) != 0;
}
bool All(const SFMModel *m, SFMFlag bits) {
  return (m->flags & bits) == bits;
}

double Wrap(double a) {
  return SFMSanitizeRadians(a);
}

double Clamp1(double v) {
  return std::max(-1.0, std::min(1.0, v));
}

// Divided by r when r is above 1.
double ByResp(double v, double r) {
  return r > 1.0 ? v / r : v;
}

// v moves toward 0 by d, stopping at 0.
double TowardZero(double v, double d) {
  if (v < 0.0) {
    v += d;
    return v > 0.0 ? 0.0 : v;
  }
  v -= d;
  return v < 0.0 ? 0.0 : v;
}

bool PastVertical(double pitch) {
  return pitch > kHalfPi && pitch < kThreeHalvesPi;
}

// A loop over the top: turn heading and bank round, mirror the pitch.
void Flip(SFMModel *m) {
  m->heading = Wrap(m->heading + kPi);
  m->bank = Wrap(m->bank + kPi);
  m->pitch = Wrap(kPi - m->pitch);
}

// True when the model is no longer in the realm: a callback that began when
// the realm had removed `before` models removed it. While the realm removed
// none the model is still there, known without searching the list.
bool Removed(const SFMRealm *realm, const SFMModel *m, std::uint64_t before) {
  return realm->removals != before && SFMModelInRealm(realm, m) < 0;
}

// Contact level: ground elevation plus the belly and, while down, the gear.
double ContactLevel(const SFMModel *m) {
  double h = 0.0;
  if (Any(m, SFMFlagBellyHeight | SFMFlagLandingGearState | SFMFlagLandingGearType |
                 SFMFlagGearHeight)) {
    h = m->belly_height;
    if (m->gear_down) h += m->gear_height;
  }
  return m->ground_elevation + h;
}

// ---------------------------------------------------------------------------
// Artificial step

int ArtificialSlew(SFMModel *m, const Frame &f) {
  m->heading_control = Clamp1(m->heading_control);
  m->pitch_control = Clamp1(m->pitch_control);
  m->bank_control = Clamp1(m->bank_control);
  if (!All(m, SFMFlagPosition | SFMFlagDirection | SFMFlagGroundElevation | SFMFlagHeadingControl |
                  SFMFlagBankControl | SFMFlagPitchControl | SFMFlagThrottle))
    return 0;

  const double bc = m->bank_control, pc = m->pitch_control;
  const double offset[3] = {bc * bc * bc * kSlewSpeed * f.dtk, pc * pc * pc * kSlewSpeed * f.dtk,
                            0.0};
  double world[3];
  MatrixRotateHeading3(offset, m->heading, world);
  m->x += world[0];
  m->y += world[1];
  if (m->z < m->ground_elevation) m->z = m->ground_elevation;
  m->heading = Wrap(m->heading + m->heading_control * kSlewHeadingRate * f.dtk);
  m->ground_minus_z = m->ground_elevation - m->z;
  return 0;
}

double MassOf(const SFMModel *m) {
  if (!Any(m, SFMFlagTotalMass)) return 0.0;
  return m->total_mass < 0.0 ? 0.0 : m->total_mass;
}

// Thrust from throttle and engine power, falling off linearly to 0 at the
// service ceiling; the boost falls off the same way.
double ThrustOf(const SFMModel *m) {
  if (!Any(m, SFMFlagPosition | SFMFlagServiceCeiling | SFMFlagThrottle | SFMFlagEnginePower))
    return 0.0;
  double t = m->throttle * m->engine_power;
  double alt = 1.0;
  if (m->service_ceiling > 0.0) {
    alt = m->z >= m->service_ceiling ? 0.0 : 1.0 - m->z / m->service_ceiling;
  }
  t *= alt;
  if (t < 0.0) t = 0.0;
  if (Any(m, SFMFlagThrustBoost | SFMFlagThrustBoostCoeff) && m->thrust_boost)
    t += m->engine_power * m->thrust_boost_coeff * alt;
  return t;
}

// Helicopter motion; returns the vertical displacement.
double MoveHelicopter(SFMModel *m, const Frame &f, double thrust, double mass) {
  if (!m->landed)
    m->heading =
        Wrap(m->heading + std::sin(m->pitch) * std::sin(m->bank) * kHeliBankYawRate * f.dtk);

  m->vel_i += ByResp(thrust * std::sin(m->bank) * std::cos(m->pitch) * f.dtc, m->accel_resp_i);
  m->vel_j += ByResp(thrust * std::sin(m->pitch) * std::cos(m->bank) * f.dtc, m->accel_resp_j);

  const double course = Wrap(kHalfPi - std::atan2(m->vel_j, m->vel_i) + m->heading);
  m->speed = SFMHypot2(m->vel_i, m->vel_j);
  m->x += std::sin(course) * m->speed * f.dtk;
  m->y += std::cos(course) * m->speed * f.dtk;

  const double target =
      ByResp(thrust * std::cos(m->pitch) * std::cos(m->bank) - f.g * mass, m->accel_resp_k);
  const double q = f.dtc <= kMinVerticalAdapt ? kMinVerticalAdapt : f.dtc;
  m->vel_k += q * (target - m->vel_k);
  if (m->landed && m->vel_k < 0.0) m->vel_k = 0.0;
  return m->vel_k * f.dtk;
}

// Airplane motion; returns the vertical displacement.
double MoveAirplane(SFMModel *m, const Frame &f, double thrust) {
  double e = 0.0;
  if (m->speed_max > 0.0) e = std::max(0.0, 1.0 - m->speed / m->speed_max);
  m->stall_coeff = SFMStallCoeff(m->speed, m->speed_stall);
  if (!m->landed) m->heading = Wrap(m->heading + e * std::sin(m->bank) * kPlaneBankYawRate * f.dtk);

  const double a = ByResp(thrust * f.dtc, m->accel_resp_j);
  const double v = m->speed + a;
  const double sink = ByResp(m->speed_stall * std::min(m->stall_coeff, 0.25), m->accel_resp_k);
  m->vel_i = 0.0;
  m->vel_j = std::cos(m->pitch) * v;
  m->vel_k = -std::sin(m->pitch) * v - sink;
  m->speed = m->landed ? m->vel_j : SFMHypot2(m->vel_j, m->vel_k);

  m->x += std::sin(m->heading) * m->vel_j * f.dtk;
  m->y += std::cos(m->heading) * m->vel_j * f.dtk;
  return m->vel_k * f.dtk;
}

// Clears the landed flag and reports it; 1 when the callback removed the model.
int GoAirborne(SFMRealm *realm, SFMModel *m) {
  m->landed = 0;
  if (realm->airborne_cb) {
    const std::uint64_t before = realm->removals;
    realm->airborne_cb(realm, m, realm->airborne_cb_data);
    if (Removed(realm, m, before)) return 1;
  }
  return 0;
}

// Calls the touch-down callback; 1 when it removed the model.
int TouchDown(SFMRealm *realm, SFMModel *m, double impact, double z_unclamped) {
  if (!realm->touch_down_cb) return 0;
  const std::uint64_t before = realm->removals;
  realm->touch_down_cb(realm, m, realm->touch_down_cb_data, impact, z_unclamped);
  return Removed(realm, m, before) ? 1 : 0;
}

// Impact coefficient of a descent onto the ground: -vel_k / impact tolerance.
double ImpactOf(const SFMModel *m) {
  if (!Any(m, SFMFlagPosition | SFMFlagVelocityVector | SFMFlagImpactTolerance)) return 0.0;
  if (!(m->impact_tolerance > 0.0)) return 0.0;
  return std::max(0.0, -m->vel_k / m->impact_tolerance);
}

void WheelBrakes(SFMModel *m, const Frame &f) {
  if (!Any(m, SFMFlagLandingGearState | SFMFlagLandingGearType | SFMFlagWheelBrakesState)) return;
  if (!m->landed || !m->gear_down || m->gear_type != 0 || !m->wheel_brakes) return;
  m->vel_j = TowardZero(m->vel_j, kWheelBrakeDecel * f.dtc);
  m->speed = SFMHypot2(m->vel_i, m->vel_j);
}

// Applies dz and settles the model against its contact level.
int GroundContact(SFMRealm *realm, SFMModel *m, const Frame &f, double dz) {
  if (!Any(m, SFMFlagPosition | SFMFlagDirection | SFMFlagVelocityVector | SFMFlagSpeed |
                  SFMFlagGroundElevation | SFMFlagServiceCeiling | SFMFlagBellyHeight |
                  SFMFlagLanded))
    return 0;

  const double z_before = m->z;
  const double z_new = z_before + dz;
  const double level = ContactLevel(m);
  m->z = z_new;

  if (z_new <= level) {
    m->z = level;
    if (m->landed) {
      if (TouchDown(realm, m, 0.0, z_new)) return 1;
    } else {
      m->landed = 1;
      const double impact = z_before > level ? ImpactOf(m) : 0.0;
      if (TouchDown(realm, m, impact, z_new)) return 1;
    }
  } else if (z_new > level + kContactSlack) {
    return m->landed ? GoAirborne(realm, m) : 0;
  } else {
    if (!m->landed) return 0;
    if (m->vel_k > 0.0) return GoAirborne(realm, m);
  }
  WheelBrakes(m, f);
  return 0;
}

// ---------------------------------------------------------------------------
// Natural step

// Drag, speed lost this frame: the larger of the minimum drag and
// power x (speed / max)^1.7, plus the air brakes. The responsiveness divisors
// scale the thrust only, never the drag.
double DragOf(const SFMModel *m, const Frame &f) {
  double d = 0.0;
  if (m->speed_max > 0.0) {
    const double ratio = m->speed / m->speed_max;
    const double powered = ratio > 0.0 ? m->engine_power * std::pow(ratio, kDragExponent) : 0.0;
    d = f.dtc * std::max(m->min_drag, powered);
  }
  if (Any(m, SFMFlagAirBrakesState | SFMFlagAirBrakesRate) && m->air_brakes)
    d += m->air_brakes_rate * f.dtc;
  return d;
}

void GroundFriction(SFMModel *m, const Frame &f) {
  const double fr = kGroundFriction * f.dtc;
  m->vel_i = TowardZero(m->vel_i, fr);
  if (!(m->gear_type == 0 && m->gear_down)) m->vel_j = TowardZero(m->vel_j, fr);
  m->speed = SFMHypot2(m->vel_i, m->vel_j);
}

void GroundBankLevel(SFMModel *m, const Frame &f) {
  const double r = kGroundBankRate * f.dtk;
  const double b = m->bank;
  if (b > kPi) {
    const double nb = Wrap(b + r);
    m->bank = (nb < b || nb < kPi) ? 0.0 : nb;
  } else {
    const double nb = Wrap(b - r);
    m->bank = (nb > b || nb > kPi) ? 0.0 : nb;
  }
}

void AirPitchLevel(SFMModel *m, const Frame &f) {
  const double p = m->pitch;
  if (p > kThreeHalvesPi) {
    const double t = std::min(1.0, (p - kThreeHalvesPi) / kHalfPi);
    const double np = p + t * m->leveling_pitch * f.dtk;
    m->pitch = Wrap(std::min(np, kTwoPi));
  } else if (p < kHalfPi) {
    const double t = (kHalfPi - p) / kHalfPi;
    const double np = p - t * m->leveling_pitch * f.dtk;
    m->pitch = std::max(np, 0.0);
  }
}

void AirBankLevel(SFMModel *m, const Frame &f) {
  const double b = m->bank;
  if (b >= kPi) {
    const double t = std::max(0.0, 1.0 - (kTwoPi - b) / kHalfPi);
    const double nb = b + t * m->leveling_bank * f.dtk;
    m->bank = nb >= kTwoPi ? 0.0 : nb;
  } else {
    const double t = std::max(0.0, 1.0 - b / kHalfPi);
    const double nb = b - t * m->leveling_bank * f.dtk;
    m->bank = nb <= 0.0 ? 0.0 : nb;
  }
}

void CommonTail(SFMModel *m, const Frame &f, bool lev) {
  if (m->landed) {
    GroundFriction(m, f);
    if (lev) GroundBankLevel(m, f);
  } else if (lev) {
    AirBankLevel(m, f);
  }
}

void NaturalAirplane(SFMModel *m, const Frame &f, bool lev, double drag) {
  // Nose drop (m) and pull-up (o) tendencies from the speed.
  double drop = 0.0, pull = 0.0;
  if (m->speed <= m->speed_stall) {
    drop = m->speed_stall <= 0.0 ? 1.0 : 0.1 + 0.9 * (1.0 - m->speed / m->speed_stall);
  } else if (m->overspeed_expected - m->speed_stall <= 0.0) {
    drop = 0.1;
  } else {
    double t = (m->speed - m->speed_stall) / (m->overspeed_expected - m->speed_stall);
    if (t < 1.0) {
      drop = 0.1 * (1.0 - t);
    } else {
      t = 1.0;
    }
    pull = std::cos(m->bank) * t;
  }

  // Drag and gravity along the flight path change the speed.
  const double old_speed = m->speed;
  double s = old_speed - drag + std::sin(m->pitch) * f.g * f.dtc;
  if (s < 0.0) s = 0.0;
  m->speed = s;
  if (old_speed > 0.0) {
    const double scale = s / old_speed;
    m->vel_i *= scale;
    m->vel_j *= scale;
    m->vel_k *= scale;
  }

  if (lev && drop > 0.0) {
    const double p = m->pitch;
    const double step = drop * kNoseDropRate * f.dtk;
    if (!m->landed) {
      double np = Wrap(p + step);
      if (p <= kPi) {
        if (np > kHalfPi) np = kHalfPi;
      } else if (np < p && np > kHalfPi) {
        np = kHalfPi;
      }
      m->pitch = np;
    } else if (p <= kPi) {
      m->pitch = 0.0;
    } else {
      const double np = p + step;
      m->pitch = np >= kTwoPi ? 0.0 : np;
    }
  }

  if (lev && pull != 0.0) {
    m->pitch = Wrap(m->pitch - pull * kPullUpRate * f.dtk);
    if (PastVertical(m->pitch)) Flip(m);
  }
  CommonTail(m, f, lev);
}

// A landed helicopter's pitch settles into a few degrees of level, then to 0.
void SettleLandedPitch(SFMModel *m, const Frame &f) {
  double p = m->pitch;
  const double band_step = kPitchBandRate * f.dtk;
  if (p <= kPi) {
    if (p > kPitchBandLow) p = std::max(p - band_step, kPitchBandLow);
  } else if (p < kPitchBandHigh) {
    p = std::min(p + band_step, kPitchBandHigh);
  }
  const double settle = kPitchSettleRate * f.dtk;
  if (p <= kPi) {
    p = std::max(p - settle, 0.0);
  } else {
    p += settle;
    if (p >= kTwoPi) p = 0.0;
  }
  m->pitch = p;
}

void NaturalHelicopter(SFMModel *m, const Frame &f, bool lev) {
  const double drag = DragOf(m, f);
  m->vel_i = TowardZero(m->vel_i, drag);
  m->vel_j = TowardZero(m->vel_j, drag);
  m->speed = SFMHypot2(m->vel_i, m->vel_j);
  if (m->landed) {
    if (lev) SettleLandedPitch(m, f);
  } else if (lev) {
    AirPitchLevel(m, f);
  }
  CommonTail(m, f, lev);
}

// ---------------------------------------------------------------------------
// Control step

// Pitch input; a pitch carried past the vertical flips the model.
void PitchInput(SFMModel *m, const Frame &f, double pc) {
  const double r = pc * m->change_rate_pitch * f.dtk;
  m->pitch = Wrap(m->pitch + std::cos(m->bank) * r);
  if (PastVertical(m->pitch)) Flip(m);
  m->heading = Wrap(m->heading - std::sin(m->bank) * r);
}

// Turns about the body's yaw axis by rate w (radians per second).
void YawBy(SFMModel *m, const Frame &f, double w) {
  const double r = w * f.dtk;
  m->heading = Wrap(m->heading + std::cos(m->bank) * r);
  m->pitch = Wrap(m->pitch + std::sin(m->bank) * r);
  m->bank = Wrap(m->bank - std::sin(m->pitch) * r);
}

// Steering share from the forward speed: grows up to the turn speed, then
// falls to 0 at the maximum turn speed; reversed when rolling backwards.
double GroundSteerShare(const SFMModel *m) {
  const double u = m->vel_j;
  double s = u / m->ground_turn_speed;
  if (u >= 0.0) {
    if (s > 1.0) s = std::max(0.0, 1.0 - u / m->ground_turn_speed_max);
  } else if (s < -1.0) {
    const double b = 1.0 + u / m->ground_turn_speed_max;
    s = b > 0.0 ? -b : -0.0;
  }
  return s;
}

void ControlLanded(SFMModel *m, const Frame &f, double hc, double pc, double bc, double h0) {
  if (m->type == SFMFlightModelTypeHelicopter)
    m->bank = Wrap(m->bank + bc * m->change_rate_bank * f.dtk);
  PitchInput(m, f, pc);

  if (Any(m, SFMFlagGroundTurnSpeed | SFMFlagGroundTurnSpeedMax | SFMFlagReserved18) &&
      m->ground_turn_speed > 0.0 && m->ground_turn_speed_max > 0.0)
    YawBy(m, f, GroundSteerShare(m) * hc * kGroundSteerRate);

  // Keep the direction over the ground: turn the velocity back by the turn.
  const double r = SFMDeltaRadians(h0, m->heading);
  if (r != 0.0) {
    const double in[3] = {m->vel_i, m->vel_j, m->vel_k};
    double out[3];
    MatrixRotateHeading3(in, -r, out);
    m->vel_i = out[0];
    m->vel_j = out[1];
  }
}

void ControlAirborne(SFMModel *m, const Frame &f, double hc, double pc, double bc, double h0) {
  m->bank = Wrap(m->bank + bc * m->change_rate_bank * f.dtk);
  PitchInput(m, f, pc);
  YawBy(m, f, hc * m->change_rate_heading);

  // A turn costs forward speed.
  const double r = SFMDeltaRadians(h0, m->heading);
  m->vel_j *= std::max(0.0, 1.0 - std::fabs(r) / kHalfPi);

  if (m->type == SFMFlightModelTypeAirplane)
    m->speed = SFMHypot2(m->vel_j, m->vel_k);
  else if (m->type == SFMFlightModelTypeHelicopter)
    m->speed = SFMHypot2(m->vel_i, m->vel_j);
}

}  // namespace

int SFMForceApplyArtificial(SFMRealm *realm, SFMModel *m) {
  if (!realm || !m) return 0;
  if (!Any(m, SFMFlagFlightModelType)) return 0;
  const Frame f = FrameOf(realm);
  if (m->type == SFMFlightModelTypeSlew) return ArtificialSlew(m, f);

  const double mass = MassOf(m);
  const double thrust = ThrustOf(m);

  // Overspeed is reported before any movement of the frame.
  if (Any(m, SFMFlagSpeed | SFMFlagSpeedMax) && m->speed > m->overspeed_expected &&
      realm->overspeed_cb) {
    const std::uint64_t before = realm->removals;
    realm->overspeed_cb(realm, m, realm->overspeed_cb_data, m->speed, m->overspeed_expected,
                        m->overspeed);
    if (Removed(realm, m, before)) return 1;
  }

  double dz = 0.0;
  const SFMFlag motion_bits = SFMFlagPosition | SFMFlagDirection | SFMFlagVelocityVector |
                              SFMFlagSpeed | SFMFlagSpeedStall | SFMFlagSpeedMax |
                              SFMFlagAccelResponsiveness | SFMFlagLanded;
  if (Any(m, motion_bits)) {
    if (m->type == SFMFlightModelTypeHelicopter)
      dz = MoveHelicopter(m, f, thrust, mass);
    else if (m->type == SFMFlightModelTypeAirplane)
      dz = MoveAirplane(m, f, thrust);
  }
  return GroundContact(realm, m, f, dz);
}

int SFMForceApplyNatural(SFMRealm *realm, SFMModel *m) {
  if (!realm || !m) return 0;
  if (!Any(m, SFMFlagFlightModelType) || m->type == SFMFlightModelTypeSlew) return 0;
  const Frame f = FrameOf(realm);

  m->ground_minus_z =
      Any(m, SFMFlagPosition | SFMFlagGroundElevation) ? m->ground_elevation - m->z : 0.0;
  if (!Any(m, SFMFlagPosition | SFMFlagDirection | SFMFlagVelocityVector | SFMFlagSpeed |
                  SFMFlagDragMin | SFMFlagSpeedMax | SFMFlagLanded | SFMFlagEnginePower))
    return 0;

  const bool lev = Any(m, SFMFlagAttitudeLeveling);
  if (m->type == SFMFlightModelTypeAirplane)
    NaturalAirplane(m, f, lev, DragOf(m, f));
  else if (m->type == SFMFlightModelTypeHelicopter)
    NaturalHelicopter(m, f, lev);
  else
    CommonTail(m, f, lev);
  return 0;
}

int SFMForceApplyControl(SFMRealm *realm, SFMModel *m) {
  if (!realm || !m) return 0;
  const double hc = Clamp1(m->heading_control);
  const double pc = Clamp1(m->pitch_control + m->elevator_trim);
  const double bc = Clamp1(m->bank_control);
  if (!Any(m, SFMFlagFlightModelType | SFMFlagDirection | SFMFlagVelocityVector | SFMFlagSpeed |
                  SFMFlagHeadingControl | SFMFlagBankControl | SFMFlagPitchControl))
    return 0;
  if (m->type == SFMFlightModelTypeSlew || !Any(m, SFMFlagLanded)) return 0;

  const Frame f = FrameOf(realm);
  const double h0 = m->heading;
  if (m->landed)
    ControlLanded(m, f, hc, pc, bc, h0);
  else
    ControlAirborne(m, f, hc, pc, bc, h0);
  return 0;
}
