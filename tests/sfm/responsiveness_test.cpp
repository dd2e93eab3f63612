// Responsiveness divisors: they scale the thrust on their axis and nothing
// else; the drag is reckoned from the engine power alone. A larger divisor
// therefore gains speed more slowly and balances the drag at a lower speed,
// power x (v / max)^1.7 = thrust / divisor, at any frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "sfm_harness.h"

namespace {

constexpr double kDeg = kPi / 180.0;
constexpr double kPitch = 5.0 * kDeg;  // held nose-down attitude
constexpr double kMass = 3000.0;
constexpr double kPower = 1.15 * 9.8 * kMass;
constexpr double kDragReference = 15000.0;  // speed_max: far above any speed reached

struct HoldRun {
  double final_speed = 0.0;
  double largest_step = 0.0;  // largest change of speed over one frame
  double largest_drop = 0.0;  // largest loss of speed over one frame
};

class SFMResponsiveness : public SFMHarness {
 protected:
  // A helicopter in the air, well above its contact level, with no thrust
  // fall-off with height; the divisor on both horizontal axes.
  SFMModel *Helicopter(double resp) {
    SFMModel v = HelicopterValues();
    v.z = 500.0;
    v.service_ceiling = 0.0;
    v.engine_power = kPower;
    v.total_mass = kMass;
    v.speed_max = kDragReference;
    v.min_drag = 0.05;  // well below the push of any divisor here
    v.overspeed_expected = v.overspeed = 1000.0;
    v.accel_resp_i = v.accel_resp_j = resp;
    v.accel_resp_k = kMass;
    SFMModel *m = Add(v);
    m->landed = 0;
    // Hover power at the held attitude: the thrust's upward part carries the weight.
    m->throttle = realm->gravity * m->total_mass / (m->engine_power * std::cos(kPitch));
    return m;
  }

  // An airplane in level flight at full throttle, starting at rest.
  SFMModel *Airplane(double resp) {
    SFMModel v = AirplaneValues();
    v.z = 500.0;
    v.service_ceiling = 0.0;
    v.speed_stall = 0.0;
    v.engine_power = kPower;
    v.total_mass = kMass;
    v.speed_max = kDragReference;
    v.min_drag = 0.5;
    v.overspeed_expected = v.overspeed = 1000.0;
    v.accel_resp_j = resp;
    v.accel_resp_k = 50.0;
    v.throttle = 1.0;
    SFMModel *m = Add(v);
    m->landed = 0;
    return m;
  }

  // Flies for the given seconds holding the attitude (the pilot puts it back
  // before every pass) and records how the speed moves.
  HoldRun Hold(SFMModel *m, double pitch, double seconds, std::int64_t ms) {
    HoldRun r;
    const int passes = static_cast<int>(seconds * 1000.0 / static_cast<double>(ms) + 0.5);
    for (int i = 0; i < passes; i++) {
      m->pitch = pitch;
      m->bank = 0.0;
      const double before = m->speed;
      EXPECT_EQ(Pass(m, ms), 0);
      r.largest_step = std::max(r.largest_step, std::fabs(m->speed - before));
      r.largest_drop = std::max(r.largest_drop, before - m->speed);
    }
    r.final_speed = m->speed;
    return r;
  }
};

// The speed at which power x (v / max)^1.7 takes away what the thrust along
// the axis gives, divided by the divisor.
double Balance(const SFMModel *m, double thrust_along, double resp) {
  return m->speed_max * std::pow(thrust_along / (resp * m->engine_power), 1.0 / 1.7);
}

// Hover power at 5 degrees pushes forward with weight x tan(5 degrees).
double HelicopterBalance(const SFMModel *m, double g, double resp) {
  return Balance(m, g * m->total_mass * std::tan(kPitch), resp);
}

struct RespCase {
  const char *name;
  double resp;
};

const RespCase kHelicopterResp[] = {
    {"light_divisor_half_the_mass", 0.5 * kMass},
    {"divisor_near_the_mass", 0.85 * kMass},
    {"heavy_divisor_twice_the_mass", 2.0 * kMass},
};

class SFMHelicopterResp : public SFMResponsiveness,
                          public ::testing::WithParamInterface<RespCase> {};

TEST_P(SFMHelicopterResp, SettlesWhereDividedThrustMeetsTheWholeDragAtAnyFrameTime) {
  const double resp = GetParam().resp;
  SFMModel *fast = Helicopter(resp);
  const double balance = HelicopterBalance(fast, realm->gravity, resp);
  const HoldRun r16 = Hold(fast, kPitch, 400.0, 16);
  SFMModel *slow = Helicopter(resp);
  const HoldRun r50 = Hold(slow, kPitch, 400.0, 50);

  EXPECT_NEAR(r16.final_speed, balance, 0.03 * balance);
  EXPECT_NEAR(r50.final_speed, balance, 0.03 * balance);
  // Speed grows a little each frame and is never thrown back.
  EXPECT_LT(r16.largest_step, 0.01 * balance);
  EXPECT_LT(r50.largest_step, 0.03 * balance);
  EXPECT_LT(r16.largest_drop, 1e-9);
  EXPECT_LT(r50.largest_drop, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMHelicopterResp, ::testing::ValuesIn(kHelicopterResp),
                         [](const ::testing::TestParamInfo<RespCase> &i) {
                           return std::string(i.param.name);
                         });

// Four times the divisor: a quarter of the push, so speed comes several times
// more slowly and balances lower by 4^(1 / 1.7).
TEST_F(SFMResponsiveness, LargerHelicopterDivisorGainsSpeedMoreSlowlyAndBalancesLower) {
  SFMModel *quick = Helicopter(0.5 * kMass);
  SFMModel *slow = Helicopter(2.0 * kMass);
  const double quick10 = Hold(quick, kPitch, 10.0, 20).final_speed;
  const double slow10 = Hold(slow, kPitch, 10.0, 20).final_speed;
  EXPECT_GT(quick10, 3.0 * slow10);
  const double quick_end = Hold(quick, kPitch, 400.0, 20).final_speed;
  const double slow_end = Hold(slow, kPitch, 400.0, 20).final_speed;
  EXPECT_NEAR(quick_end / slow_end, std::pow(4.0, 1.0 / 1.7), 0.05);
}

// An airplane at full throttle in level flight balances power / divisor
// against the whole drag, whatever its frame time.
TEST_F(SFMResponsiveness, AirplaneAtFullThrottleSettlesWhereDividedThrustMeetsTheDrag) {
  for (const double resp : {kMass, 4.0 * kMass}) {
    for (const std::int64_t ms : {16, 50}) {
      SCOPED_TRACE(std::to_string(resp) + " at " + std::to_string(ms) + " ms");
      SFMModel *m = Airplane(resp);
      const double balance = Balance(m, m->engine_power, resp);
      const HoldRun r = Hold(m, 0.0, 600.0, ms);
      EXPECT_NEAR(r.final_speed, balance, 0.02 * balance);
      EXPECT_LT(r.largest_step, 0.01 * balance);
      SFMModelDelete(realm, m);
    }
  }
}

}  // namespace
