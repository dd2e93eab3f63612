// The bundled aircraft in the air: each aircraft file, read by the object
// loader, gets its flight model the values the game gives it each pass, and a
// scripted pilot holding 5 degrees nose-down at hover power flies it through
// the real force steps at 16 ms and at 50 ms frames. Every type must gain a
// plausible cruise speed smoothly, within 10 to 40 s, and the same at both
// frame times. The flight table is printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data_util.h"
#include "data_world.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfile.h"

namespace {

using datatest::Display;
using datatest::MakeDisplayCurrent;
using datatest::World;

constexpr double kHoldPitch = 5.0 * kPi / 180.0;  // nose-down, radians
constexpr double kStartZ = 300.0;                   // metres over flat ground at 0
constexpr double kFlightSeconds = 150.0;
constexpr double kSettleSeconds = 10.0;  // the last stretch, over which the speed must hold
constexpr double kImpactTolerance = 7.0;
constexpr double kMph = 0.44704;  // metres per second

// Gaining speed: 90 % of the cruise speed within this window, seconds.
constexpr double kGainMinSeconds = 10.0;
constexpr double kGainMaxSeconds = 40.0;
// The two frame times must agree within this fraction.
constexpr double kFrameTimeAgreement = 0.10;
// No frame may change the speed faster than this (m/s per second): the
// faults seen were jumps of tens of metres per second within one frame.
constexpr double kMaxFrameAccel = 9.8;

enum class Mode { Helicopter, Airplane };

// An aircraft file, the mode it flies in, and the band of cruise speeds
// (m/s) plausible for the type: its typical cruise in that mode.
struct FlightCase {
  const char *file;
  const char *type;
  Mode mode;
  double cruise_min, cruise_max;
};

const FlightCase kFlights[] = {
    {"aircrafts/as350.3d", "AS350", Mode::Helicopter, 120 * kMph, 155 * kMph},
    {"aircrafts/b47.3d", "B47", Mode::Helicopter, 60 * kMph, 85 * kMph},
    {"aircrafts/hh60.3d", "HH-60", Mode::Helicopter, 130 * kMph, 170 * kMph},
    {"aircrafts/hh65.3d", "HH-65", Mode::Helicopter, 120 * kMph, 160 * kMph},
    {"aircrafts/ka27.3d", "Ka-27", Mode::Helicopter, 115 * kMph, 150 * kMph},
    {"aircrafts/s64.3d", "S-64", Mode::Helicopter, 90 * kMph, 120 * kMph},
    {"aircrafts/uh1d.3d", "UH-1D", Mode::Helicopter, 95 * kMph, 125 * kMph},
    // A tilt-rotor flies slowly with its rotors up and converts for speed.
    {"aircrafts/v22.3d", "V-22", Mode::Helicopter, 55 * kMph, 90 * kMph},
    {"aircrafts/v22.3d", "V-22 airplane mode", Mode::Airplane, 250 * kMph, 310 * kMph},
};

// Loads the aircraft file as the flight start does (a new aircraft object,
// the object loader) into w, whose scene has a realm of its own without the
// game's callbacks; the object, or null.
KOVObject *LoadAircraft(World *w, const char *file) {
  if (w->scene->realm == nullptr) w->scene->realm = SFMInit();
  const int n = KOVObjNew(w->scene, &w->core->objects, &w->core->total_objects, KOVObjTypeAircraft);
  testing::internal::CaptureStderr();
  KOVObjLoadFromFile(w->core, n, file);
  testing::internal::GetCapturedStderr();
  return KOVObjGetPtr(w->core->objects, w->core->total_objects, n);
}

KOVObjAircraft *AircraftOf(KOVObject *obj) {
  return obj != nullptr && obj->obj_type == KOVObjTypeAircraft
             ? static_cast<KOVObjAircraft *>(obj->obj_data)
             : nullptr;
}

// The values the game writes into an aircraft's flight model before each
// pass, for a flyable aircraft in the air with its gear raised (a fixed gear
// stays down), no hoist out and nobody aboard; the controls are zero.
void PushFlightValues(KOVObject *obj, const KOVObjAircraft *ac, Mode mode, SFMModel *m) {
  const KOVObjPart *gear = KOVObjGetPartPtr(obj, KOVObjPartTypeLandingGear, 0);
  const bool fixed_gear = gear != nullptr && (gear->flags & KOVObjPartFlagStateFixed) != 0;
  const int row = mode == Mode::Airplane ? KOVAccelRespAirplane : KOVAccelRespHelicopter;

  m->flags = SFMFlagAll;
  m->type = mode == Mode::Airplane ? SFMFlightModelTypeAirplane : SFMFlightModelTypeHelicopter;
  m->speed_stall = ac->speed_stall;
  m->min_drag = ac->min_drag;
  m->speed_max = ac->speed_max;
  m->overspeed_expected = ac->overspeed_expected;
  m->overspeed = ac->overspeed;
  m->accel_resp_i = ac->accel_responsiveness[row][0];
  m->accel_resp_j = ac->accel_responsiveness[row][1];
  m->accel_resp_k = ac->accel_responsiveness[row][2];
  m->service_ceiling = ac->service_ceiling;
  m->belly_height = ac->belly_height;
  m->ground_elevation = 0.0;
  m->gear_down = fixed_gear ? 1 : 0;
  m->gear_type = gear != nullptr && (gear->flags & KOVObjPartFlagLandingGearSkis) != 0 ? 1 : 0;
  m->gear_height = ac->gear_height;
  m->wheel_brakes = 0;
  m->ground_turn_speed = ac->ground_turning[1];
  m->ground_turn_speed_max = ac->ground_turning[2];
  m->heading_control = m->pitch_control = m->bank_control = 0.0;
  m->elevator_trim = 0.0;
  m->throttle = 0.0;
  m->thrust_boost = 0;
  m->thrust_boost_coeff = 0.0;
  m->engine_power = ac->engine_power;
  m->total_mass = ac->dry_mass + ac->fuel;
  m->change_rate_heading = ac->attitude_change_rate[0];
  m->change_rate_pitch = ac->attitude_change_rate[1];
  m->change_rate_bank = ac->attitude_change_rate[2];
  m->leveling_heading = 0.0;
  m->leveling_pitch = ac->pitch_leveling;
  m->leveling_bank = ac->bank_leveling;
  m->air_brakes = 0;
  m->air_brakes_rate = 0.0;
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  m->contact_shape = cb != nullptr && cb->contact_shape == KOVContactShapeCylendrical ? 1 : 0;
  m->contact_radius = cb != nullptr ? cb->contact_radius : 1.0;
  m->contact_z_min = cb != nullptr ? cb->contact_h_min : -0.5;
  m->contact_z_max = cb != nullptr ? cb->contact_h_max : 0.5;
  m->impact_tolerance = kImpactTolerance;
}

// Hover power: the throttle at which the thrust, held at the pitch at this
// height, carries the weight.
double HoverThrottle(const SFMModel *m, double g, double pitch) {
  double f = 1.0;
  if (m->service_ceiling > 0.0) f = 1.0 - m->z / m->service_ceiling;
  return g * m->total_mass / (m->engine_power * f * std::cos(pitch));
}

struct Flight {
  double cruise = 0.0;         // speed at the end, m/s
  double gain_seconds = -1.0;  // when 90 % of it was first reached
  double largest_accel = 0.0;  // largest change of speed over one frame, per second
  double largest_drop = 0.0;   // largest loss of speed over one frame
  double settle_change = 0.0;  // change of speed over the last stretch
  double throttle = 0.0;
  double climb = 0.0;  // height gained (lost: negative) over the flight
};

// Flies the model from kStartZ, straight ahead at the start speed: before
// each pass the pilot puts the attitude back (pitch held, wings level) and
// the throttle stays at hover power; then the artificial, natural and control
// steps run as the game runs them.
Flight Fly(SFMRealm *realm, SFMModel *m, const SFMModel &values, double pitch, double start_speed,
           std::int64_t ms) {
  *m = values;
  m->landed = 0;
  m->x = m->y = 0.0;
  m->z = kStartZ;
  m->heading = m->pitch = m->bank = 0.0;
  m->vel_i = m->vel_k = 0.0;
  m->vel_j = m->speed = start_speed;
  m->throttle = HoverThrottle(m, realm->gravity, kHoldPitch);

  Flight out;
  out.throttle = m->throttle;
  const double dt = static_cast<double>(ms) / 1000.0;
  const int passes = static_cast<int>(kFlightSeconds / dt + 0.5);
  const int settle_from = passes - static_cast<int>(kSettleSeconds / dt + 0.5);
  std::vector<double> speeds;
  speeds.reserve(static_cast<size_t>(passes));
  double settle_start = 0.0;
  for (int i = 0; i < passes; i++) {
    m->pitch = pitch;
    m->bank = 0.0;
    const double before = m->speed;
    SFMSetTiming(realm, ms);
    SFMSetTimeCompression(realm, 1.0);
    if (SFMForceApplyArtificial(realm, m) == 0 && SFMForceApplyNatural(realm, m) == 0)
      SFMForceApplyControl(realm, m);
    out.largest_accel = std::max(out.largest_accel, std::fabs(m->speed - before) / dt);
    out.largest_drop = std::max(out.largest_drop, before - m->speed);
    if (i == settle_from) settle_start = m->speed;
    speeds.push_back(m->speed);
  }
  out.cruise = m->speed;
  out.settle_change = std::fabs(m->speed - settle_start);
  out.climb = m->z - kStartZ;
  for (size_t i = 0; i < speeds.size(); i++) {
    if (speeds[i] >= 0.9 * out.cruise) {
      out.gain_seconds = static_cast<double>(i + 1) * dt;
      break;
    }
  }
  return out;
}

class AircraftFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(MakeDisplayCurrent(Display()));
  }
};

// The flight table: every aircraft, held nose-down at hover power, settles
// at a cruise speed in its band, gets there smoothly within the window, and
// flies the same at 16 ms and 50 ms frames.
TEST_F(AircraftFlight, HeldNoseDownAtHoverPowerEveryTypeGainsItsCruiseSpeedSmoothly) {
  std::string table =
      "type                 cruise@16ms  90%@16ms  cruise@50ms  90%@50ms  throttle\n";
  for (const FlightCase &c : kFlights) {
    SCOPED_TRACE(c.type);
    World w;
    KOVObject *obj = LoadAircraft(&w, c.file);
    KOVObjAircraft *ac = AircraftOf(obj);
    ASSERT_NE(ac, nullptr);
    ASSERT_NE(ac->fdm, nullptr);
    ASSERT_GE(SFMModelInRealm(w.scene->realm, ac->fdm), 0);

    SFMModel values = *ac->fdm;
    PushFlightValues(obj, ac, c.mode, &values);
    // A helicopter starts from a hover; a tilt-rotor converts to airplane
    // mode once it flies, so that row starts at the stall speed, level.
    const bool plane = c.mode == Mode::Airplane;
    const double pitch = plane ? 0.0 : kHoldPitch;
    const double start = plane ? static_cast<double>(ac->speed_stall) : 0.0;
    const Flight f16 = Fly(w.scene->realm, ac->fdm, values, pitch, start, 16);
    const Flight f50 = Fly(w.scene->realm, ac->fdm, values, pitch, start, 50);

    char row[160];
    snprintf(row, sizeof(row), "%-20s %7.1f m/s  %6.1f s  %7.1f m/s  %6.1f s  %6.3f\n", c.type,
             f16.cruise, f16.gain_seconds, f50.cruise, f50.gain_seconds, f16.throttle);
    table += row;

    EXPECT_GT(f16.throttle, 0.0);
    EXPECT_LE(f16.throttle, 1.0) << "cannot hover";
    for (const Flight *f : {&f16, &f50}) {
      const int frame_ms = f == &f16 ? 16 : 50;
      SCOPED_TRACE(std::to_string(frame_ms) + " ms frames");
      EXPECT_GE(f->cruise, c.cruise_min);
      EXPECT_LE(f->cruise, c.cruise_max);
      EXPECT_LT(f->cruise, ac->overspeed_expected) << "cruise would sound the overspeed warning";
      EXPECT_GE(f->gain_seconds, kGainMinSeconds);
      EXPECT_LE(f->gain_seconds, kGainMaxSeconds);
      EXPECT_LE(f->largest_accel, kMaxFrameAccel) << "the speed jumps within a frame";
      EXPECT_LE(f->largest_drop, 0.005 * f->cruise) << "the speed is thrown back";
      EXPECT_LE(f->settle_change, 0.005 * f->cruise) << "the speed has not settled";
      EXPECT_NEAR(f->climb, 0.0, 1.0) << "hover power does not hold the height";
    }
    EXPECT_NEAR(f50.cruise, f16.cruise, kFrameTimeAgreement * f16.cruise);
    EXPECT_NEAR(f50.gain_seconds, f16.gain_seconds, kFrameTimeAgreement * f16.gain_seconds);
  }
  printf("%s", table.c_str());
}

// Whoever hits an aircraft hears it announced as an aircraft.
TEST_F(AircraftFlight, EveryAircraftCrashesAsAnAircraft) {
  for (const std::string &file : datatest::DataFiles("aircrafts", ".3d")) {
    SCOPED_TRACE(file);
    World w;
    KOVObject *obj = LoadAircraft(&w, file.c_str());
    ASSERT_NE(AircraftOf(obj), nullptr);
    ASSERT_NE(obj->obj_contact_bounds, nullptr);
    EXPECT_EQ(obj->obj_contact_bounds->crash_type, KOVCrashTypeAircraft);
    EXPECT_NE(obj->obj_contact_bounds->crash_flags & KOVCrashFlagCrashable, 0u);
  }
}

}  // namespace
