// Cost of the flight-model force steps per model and pass: a realm of N
// flying models (helicopters, airplanes or both) advanced pass by pass through
// the artificial, natural and control steps as the simulation drives them.
// Items processed are model-passes, so the reported rate is per object.
#include <benchmark/benchmark.h>

#include <vector>

#include "sfm/sfm.h"

namespace {

void NoTouchDown(SFMRealm *, SFMModel *, void *, double, double) {}
void NoAirborne(SFMRealm *, SFMModel *, void *) {}
void NoOverspeed(SFMRealm *, SFMModel *, void *, double, double, double) {}

// Every group defined, as the game pushes its aircraft each pass.
SFMModel Aircraft(int type, int i) {
  SFMModel m{};
  m.flags = SFMFlagAll;
  m.type = type;
  m.x = 10.0 * i;
  m.z = 300.0;
  m.heading = 0.01 * i;
  m.speed_stall = type == SFMFlightModelTypeAirplane ? 30.0 : 0.0;
  m.speed = m.vel_j = type == SFMFlightModelTypeAirplane ? 50.0 : 10.0;
  m.min_drag = 0.5;
  m.speed_max = 80.0;
  m.overspeed_expected = 90.0;
  m.overspeed = 100.0;
  m.accel_resp_i = m.accel_resp_j = m.accel_resp_k = 1.0;
  m.belly_height = 0.5;
  m.gear_down = 1;
  m.gear_type = type == SFMFlightModelTypeAirplane ? 0 : 1;
  m.gear_height = 1.0;
  m.ground_turn_speed = 5.0;
  m.ground_turn_speed_max = 20.0;
  m.heading_control = 0.2;
  m.pitch_control = 0.05;
  m.bank_control = -0.1;
  m.throttle = type == SFMFlightModelTypeAirplane ? 0.6 : 9.8 / 15.0;
  m.engine_power = 15.0;
  m.total_mass = 1.0;
  m.change_rate_heading = m.change_rate_pitch = m.change_rate_bank = 0.5;
  m.leveling_pitch = m.leveling_bank = 0.3;
  m.impact_tolerance = 7.0;
  return m;
}

// A realm of n models of the given kind (-1: alternate helicopters and airplanes).
struct Fleet {
  SFMRealm *realm = nullptr;
  std::vector<SFMModel *> models;
  std::vector<SFMModel> start;

  Fleet(int kind, int n) {
    realm = SFMInit();
    realm->touch_down_cb = NoTouchDown;
    realm->airborne_cb = NoAirborne;
    realm->overspeed_cb = NoOverspeed;
    for (int i = 0; i < n; i++) {
      const int type = kind >= 0 ? kind : i % 2;
      start.push_back(Aircraft(type, i));
      SFMModel *m = SFMModelAllocate();
      *m = start.back();
      SFMModelAdd(realm, m);
      models.push_back(m);
    }
  }
  ~Fleet() { SFMShutdown(realm); }

  // Puts every model back where it began, so long runs stay in flight.
  void Reset() {
    for (size_t i = 0; i < models.size(); i++) *models[i] = start[i];
  }
};

constexpr int kResetEvery = 500;  // passes: 10 simulated seconds at 20 ms

template <int Kind>
void BM_ForceSteps(benchmark::State &state) {
  Fleet fleet(Kind, static_cast<int>(state.range(0)));
  int passes = 0;
  for (auto _ : state) {
    SFMSetTiming(fleet.realm, 20);
    SFMSetTimeCompression(fleet.realm, 1.0);
    for (SFMModel *m : fleet.models) {
      if (SFMForceApplyArtificial(fleet.realm, m)) continue;
      if (SFMForceApplyNatural(fleet.realm, m)) continue;
      SFMForceApplyControl(fleet.realm, m);
    }
    benchmark::ClobberMemory();
    if (++passes == kResetEvery) {
      passes = 0;
      fleet.Reset();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr int kHeli = SFMFlightModelTypeHelicopter;
constexpr int kPlane = SFMFlightModelTypeAirplane;
constexpr int kMixed = -1;
BENCHMARK_TEMPLATE(BM_ForceSteps, kHeli)->RangeMultiplier(16)->Range(1, 4096);
BENCHMARK_TEMPLATE(BM_ForceSteps, kPlane)->RangeMultiplier(16)->Range(1, 4096);
BENCHMARK_TEMPLATE(BM_ForceSteps, kMixed)->Arg(256);

// Each step alone over a mixed fleet of 256.
template <int (*Step)(SFMRealm *, SFMModel *)>
void BM_OneStep(benchmark::State &state) {
  Fleet fleet(-1, static_cast<int>(state.range(0)));
  int passes = 0;
  for (auto _ : state) {
    SFMSetTiming(fleet.realm, 20);
    for (SFMModel *m : fleet.models) benchmark::DoNotOptimize(Step(fleet.realm, m));
    benchmark::ClobberMemory();
    if (++passes == kResetEvery) {
      passes = 0;
      fleet.Reset();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_TEMPLATE(BM_OneStep, SFMForceApplyArtificial)->Arg(256);
BENCHMARK_TEMPLATE(BM_OneStep, SFMForceApplyNatural)->Arg(256);
BENCHMARK_TEMPLATE(BM_OneStep, SFMForceApplyControl)->Arg(256);

}  // namespace
