// Responsiveness divisors: thrust and the drag reckoned from the engine power
// go through the same divisor, so the divisor sets how quickly a body gains
// speed and not where thrust and drag balance; with a divisor that keeps the
// thrust from jumping the speed in one frame the flight no longer depends on
// the frame time.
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

struct HoldRun {
  double final_speed = 0.0;
  double largest_step = 0.0;  // largest change of speed over one frame
  double largest_drop = 0.0;  // largest loss of speed over one frame
};

class SFMResponsiveness : public SFMHarness {
 protected:
  // A heavy helicopter in the air, well above its contact level, with no
  // thrust fall-off with height; the divisor on both horizontal axes.
  SFMModel *Helicopter(double resp) {
    SFMModel v = HelicopterValues();
    v.z = 500.0;
    v.service_ceiling = 0.0;
    v.engine_power = 60000.0;
    v.total_mass = 3000.0;
    v.speed_max = 400.0;
    v.min_drag = 0.5;
    v.overspeed_expected = v.overspeed = 1000.0;
    v.accel_resp_i = v.accel_resp_j = resp;
    v.accel_resp_k = 4000.0;
    SFMModel *m = Add(v);
    m->landed = 0;
    // Hover power at the held attitude: the thrust's upward part carries the weight.
    m->throttle = realm->gravity * m->total_mass / (m->engine_power * std::cos(kPitch));
    return m;
  }

  // A light airplane in level flight at full throttle, starting at rest.
  SFMModel *Airplane(double resp) {
    SFMModel v = AirplaneValues();
    v.z = 500.0;
    v.service_ceiling = 0.0;
    v.speed_stall = 0.0;
    v.engine_power = 60000.0;
    v.speed_max = 80.0;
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

// Where thrust and drag balance for the helicopter at hover power and 5
// degrees: power x (v / max)^1.7 = weight x tan(5 degrees).
double HelicopterBalance(const SFMModel *m, double g) {
  return m->speed_max * std::pow(g * m->total_mass * std::tan(kPitch) / m->engine_power, 1.0 / 1.7);
}

struct RespCase {
  const char *name;
  double resp;
};

const RespCase kHelicopterResp[] = {
    {"quick_divisor_300", 300.0},
    {"middle_divisor_600", 600.0},
    {"slow_divisor_1200", 1200.0},
};

class SFMHelicopterResp : public SFMResponsiveness,
                          public ::testing::WithParamInterface<RespCase> {};

TEST_P(SFMHelicopterResp, SettlesAtTheBalanceSpeedWithoutJumpsAtAnyFrameTime) {
  SFMModel *fast = Helicopter(GetParam().resp);
  const double balance = HelicopterBalance(fast, realm->gravity);
  const HoldRun r16 = Hold(fast, kPitch, 150.0, 16);
  SFMModel *slow = Helicopter(GetParam().resp);
  const HoldRun r50 = Hold(slow, kPitch, 150.0, 50);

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

// Gaining speed takes longer with a larger divisor; the speed reached in the
// end does not change.
TEST_F(SFMResponsiveness, LargerHelicopterDivisorGainsSpeedMoreSlowly) {
  SFMModel *quick = Helicopter(300.0);
  SFMModel *slow = Helicopter(1200.0);
  const double balance = HelicopterBalance(quick, realm->gravity);
  const double quick10 = Hold(quick, kPitch, 10.0, 20).final_speed;
  const double slow10 = Hold(slow, kPitch, 10.0, 20).final_speed;
  EXPECT_GT(quick10, 1.5 * slow10);
  EXPECT_NEAR(Hold(quick, kPitch, 200.0, 20).final_speed, balance, 0.02 * balance);
  EXPECT_NEAR(Hold(slow, kPitch, 200.0, 20).final_speed, balance, 0.02 * balance);
}

// An airplane at full throttle in level flight settles at its maximum speed,
// whatever its divisor and frame time.
TEST_F(SFMResponsiveness, AirplaneAtFullThrottleSettlesAtItsMaximumSpeed) {
  for (const double resp : {2000.0, 8000.0}) {
    for (const std::int64_t ms : {16, 50}) {
      SCOPED_TRACE(std::to_string(resp) + " at " + std::to_string(ms) + " ms");
      SFMModel *m = Airplane(resp);
      const HoldRun r = Hold(m, 0.0, 400.0, ms);
      EXPECT_NEAR(r.final_speed, m->speed_max, 0.02 * m->speed_max);
      EXPECT_LT(r.largest_step, 0.05 * m->speed_max);
      SFMModelDelete(realm, m);
    }
  }
}

}  // namespace
