// Cost of the flight-model force steps per model and pass: a realm of N
// flying models (helicopters, airplanes or both) advanced pass by pass through
// the artificial, natural and control steps as the simulation drives them.
// Items processed are model-passes, so the reported rate is per object.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "bench/bench_util.h"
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

// An aircraft parked on the ground: landed, engine idle, nothing moving.
SFMModel Parked(int type, int i) {
  SFMModel m = Aircraft(type, i);
  m.z = 0.0;
  m.landed = 1;
  m.speed = m.vel_i = m.vel_j = m.vel_k = 0.0;
  m.throttle = 0.0;
  m.heading_control = m.pitch_control = m.bank_control = 0.0;
  return m;
}

// One pass of the three force steps over every model of a realm.
void Pass(SFMRealm *realm, const std::vector<SFMModel *> &models) {
  SFMSetTiming(realm, 20);
  SFMSetTimeCompression(realm, 1.0);
  for (SFMModel *m : models) {
    if (SFMForceApplyArtificial(realm, m)) continue;
    if (SFMForceApplyNatural(realm, m)) continue;
    SFMForceApplyControl(realm, m);
  }
  benchmark::ClobberMemory();
}

// The same number of helicopters flying and parked, each pass timed in the
// same run; counters are microseconds per aircraft and pass, and parked over
// flying.
void BM_ForceStepsParkedVsFlying(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Fleet flying(kHeli, n);
  Fleet parked(kHeli, 0);
  for (int i = 0; i < n; i++) {
    parked.start.push_back(Parked(kHeli, i));
    SFMModel *m = SFMModelAllocate();
    *m = parked.start.back();
    SFMModelAdd(parked.realm, m);
    parked.models.push_back(m);
  }
  double flying_s = 0.0, parked_s = 0.0;
  int passes = 0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    Pass(flying.realm, flying.models);
    const double t1 = bench::CpuNow();
    Pass(parked.realm, parked.models);
    const double t2 = bench::CpuNow();
    flying_s += (t1 - t0);
    parked_s += (t2 - t1);
    if (++passes == kResetEvery) {
      passes = 0;
      flying.Reset();
      parked.Reset();
    }
  }
  const double per = 1e6 / (double(state.iterations()) * n);
  state.counters["flying_us"] = flying_s * per;
  state.counters["parked_us"] = parked_s * per;
  state.counters["ratio"] = parked_s / flying_s;
}
BENCHMARK(BM_ForceStepsParkedVsFlying)->Arg(1)->Arg(100)->Arg(5000)->Arg(20000);

// Filling a realm with n models and shutting it down; counters are
// microseconds per model for each.
void BM_RealmFillEmpty(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  double fill_s = 0.0, empty_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    SFMRealm *realm = SFMInit();
    for (int i = 0; i < n; i++) SFMModelAdd(realm, SFMModelAllocate());
    const double t1 = bench::CpuNow();
    SFMShutdown(realm);
    const double t2 = bench::CpuNow();
    fill_s += (t1 - t0);
    empty_s += (t2 - t1);
  }
  const double per = 1e6 / (double(state.iterations()) * n);
  state.counters["fill_us"] = fill_s * per;
  state.counters["empty_us"] = empty_s * per;
}
BENCHMARK(BM_RealmFillEmpty)
    ->Arg(1)
    ->Arg(100)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// Deleting every model of a realm one by one from the last, as the scene's
// destruction deletes its aircraft; counter: microseconds per model.
void BM_RealmDeleteFromLast(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  double delete_s = 0.0;
  std::vector<SFMModel *> models(static_cast<size_t>(n));
  for (auto _ : state) {
    SFMRealm *realm = SFMInit();
    for (SFMModel *&m : models) {
      m = SFMModelAllocate();
      SFMModelAdd(realm, m);
    }
    const double t0 = bench::CpuNow();
    for (int i = n - 1; i >= 0; i--) SFMModelDelete(realm, models[static_cast<size_t>(i)]);
    delete_s += bench::CpuNow() - t0;
    SFMShutdown(realm);
  }
  state.counters["delete_us"] = delete_s * 1e6 / (double(state.iterations()) * n);
}
BENCHMARK(BM_RealmDeleteFromLast)
    ->Arg(1)
    ->Arg(100)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
