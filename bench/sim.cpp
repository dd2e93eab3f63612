// Cost of one pass of a flight per object: the scene update and the object
// loop over scenes of 100, 5 000 and 20 000 objects (aircraft flying and
// parked, people, effects, buildings), and, beside it in the same run, the
// flight-model force steps alone over the same scene's aircraft, the lower
// bound of the pass. The counter time_per_object is the time of one pass
// divided by the scene's object count, in both.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "tests/support/flight_core.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

using flight::kPassMs;
constexpr int kResetEvery = 200;  // passes: flying aircraft start over every 4 s

// Of every 20 objects: 2 flying and 2 parked aircraft, 8 people, 4 effects
// and 4 buildings.
enum Role { kFlying, kParked, kPerson, kEffect, kBuilding };
constexpr Role kMix[20] = {kFlying, kParked,   kPerson,   kPerson, kEffect, kBuilding, kPerson,
                           kPerson, kEffect,   kBuilding, kFlying, kParked, kPerson,   kPerson,
                           kEffect, kBuilding, kPerson,   kPerson, kEffect, kBuilding};

struct Scene : flight::FlightCore {
  std::vector<SFMModel *> models;
  std::vector<SFMModel> start;  // the models as they began

  explicit Scene(int n) {
    scene->time_of_day = 36000.0f;
    scene->horizon_slot = 120;  // the slot of 10:00: no rebuild while measuring
    SFMRealm *realm = scene->realm;
    realm->init_model_cb = KOVSimInitModelCB;
    realm->destroy_model_cb = KOVSimDestroyModelCB;
    realm->airborne_cb = KOVSimAirborneCB;
    realm->touch_down_cb = KOVSimTouchDownCB;
    realm->overspeed_cb = KOVSimOverspeedCB;
    realm->collision_cb = KOVSimCollisionCB;
    realm->init_model_cb_data = realm->destroy_model_cb_data = realm->airborne_cb_data =
        realm->touch_down_cb_data = realm->overspeed_cb_data = realm->collision_cb_data = core;
    const float bb_offset[3] = {0.0f, 0.0f, 2000.0f};
    scene->cloud_bbs = static_cast<KOVCloudBB **>(calloc(1, sizeof(KOVCloudBB *)));
    scene->cloud_bbs[0] =
        KOVCloudBBNew(scene, 10, 10, bb_offset, 3000.0f, 800.0f, nullptr, 4000, 9000);
    scene->total_cloud_bbs = 1;

    for (int i = 0; i < n; i++) Add(kMix[i % 20], i);
    for (SFMModel *m : models) start.push_back(*m);
  }

  void Add(Role role, int i) {
    const float pos[3] = {static_cast<float>(i % 150) * 40.0f, static_cast<float>(i / 150) * 40.0f,
                          0.0f};
    KOVObject ***objs = &core->objects;
    int *total = &core->total_objects;
    switch (role) {
      case kFlying:
      case kParked: AddAircraft(pos, role == kFlying); break;
      case kPerson: {
        const int n = KOVObjNew(scene, objs, total, KOVObjTypeHuman);
        auto *h = static_cast<KOVObjHuman *>(core->objects[n]->obj_data);
        h->flags = KOVHumanFlagNeedRescue;
        Place(n, pos);
        break;
      }
      case kEffect: {
        const int n =
            i % 40 < 20
                ? FireCreate(core, scene, objs, total, pos, 3.0f, 6.0f, -1, nullptr, nullptr)
                : ExplosionCreate(core, scene, objs, total, pos, 5.0f, -1, nullptr, nullptr);
        core->objects[n]->obj_life_span = 0;  // burns for the whole run
        break;
      }
      case kBuilding: {
        const int n = KOVObjNew(scene, objs, total, KOVObjTypeStatic);
        KOVObjAddContactBoundsRectangular(core->objects[n], KOVCrashFlagCrashable,
                                          KOVCrashTypeBuilding, -5, 5, -5, 5, 0, 12);
        Place(n, pos);
        break;
      }
    }
  }

  void Place(int n, const float *pos) {
    for (int k = 0; k < 3; k++) core->objects[n]->obj_pos[k] = pos[k];
  }

  void AddAircraft(const float *pos, bool flying) {
    const int n = KOVObjNew(scene, &core->objects, &core->total_objects, KOVObjTypeAircraft);
    KOVObject *obj = core->objects[n];
    KOVObjAircraftSetDefaults(obj);
    auto *ac = static_cast<KOVObjAircraft *>(obj->obj_data);
    ac->flight_model_type = n % 3 == 0 ? KOVFlightModelTypeAirplane : KOVFlightModelTypeHelicopter;
    ac->speed_stall = ac->flight_model_type == KOVFlightModelTypeAirplane ? 30.0f : 0.0f;
    ac->speed_max = 80.0f;
    ac->overspeed_expected = 90.0f;
    ac->overspeed = 100.0f;
    ac->min_drag = 0.5f;
    ac->dry_mass = 2000.0f;
    ac->fuel = 300.0f;
    ac->engine_power = 15.0f;
    ac->belly_height = 0.5f;
    ac->gear_height = 1.0f;
    ac->ground_turning[1] = 5.0f;
    ac->ground_turning[2] = 20.0f;
    for (float &r : ac->attitude_change_rate) r = 0.5f;
    ac->pitch_leveling = ac->bank_leveling = 0.3f;
    for (auto &row : ac->accel_responsiveness) row[0] = row[1] = row[2] = 1.0f;
    KOVObjPart *gear = KOVObjLandingGearNew(scene, &ac->parts, &ac->total_parts);
    gear->flags = KOVObjPartFlagStateExtended;
    KOVObjAddContactBoundsCylendrical(obj, KOVCrashFlagCanCrash | KOVCrashFlagCrashable,
                                      KOVCrashTypeAircraft, 6.0f, 0.0f, 3.0f);
    ac->landed = flying ? 0 : 1;

    SFMModel *m = SFMModelAllocate();
    m->x = pos[0];
    m->y = pos[1];
    m->z = flying ? 300.0 : 0.0;
    m->landed = ac->landed;
    if (flying) m->speed = m->vel_j = 50.0;
    ac->fdm = m;
    SFMModelAdd(scene->realm, m);
    models.push_back(m);
  }

  // Flying aircraft start over where they began, so long runs keep flying.
  void Reset() {
    for (size_t i = 0; i < models.size(); i++) {
      const SFMFlag flags = models[i]->flags;
      *models[i] = start[i];
      models[i]->flags = flags;
    }
  }

  void Tick() {
    cur_millitime += kPassMs;
    lapsed_millitime = kPassMs;
  }
};

void PerObjectCounter(benchmark::State &state, int objects) {
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["time_per_object"] = benchmark::Counter(
      objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole pass: scene update then object loop.
void BM_Pass(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Scene s(n);
  int passes = 0;
  for (auto _ : state) {
    s.Tick();
    KOVSimUpdateScene(s.core, s.scene);
    KOVSimUpdateSceneObjects(s.core, s.scene);
    benchmark::ClobberMemory();
    if (++passes == kResetEvery) {
      passes = 0;
      s.Reset();
    }
  }
  PerObjectCounter(state, n);
  state.counters["aircraft"] = static_cast<double>(s.models.size());
}

// The three force steps alone over the same scene's aircraft models (pushed
// once, as the pass leaves them), per object of the scene.
void BM_ForceStepsOnly(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Scene s(n);
  s.Tick();
  KOVSimUpdateSceneObjects(s.core, s.scene);
  s.Reset();
  SFMRealm *realm = s.scene->realm;
  int passes = 0;
  for (auto _ : state) {
    SFMSetTiming(realm, kPassMs);
    SFMSetTimeCompression(realm, 1.0);
    for (SFMModel *m : s.models) {
      if (SFMForceApplyArtificial(realm, m)) continue;
      if (SFMForceApplyNatural(realm, m)) continue;
      SFMForceApplyControl(realm, m);
    }
    benchmark::ClobberMemory();
    if (++passes == kResetEvery) {
      passes = 0;
      s.Reset();
    }
  }
  PerObjectCounter(state, n);
  state.counters["aircraft"] = static_cast<double>(s.models.size());
}

BENCHMARK(BM_Pass)->Arg(100)->Arg(5000)->Arg(20000);
BENCHMARK(BM_ForceStepsOnly)->Arg(100)->Arg(5000)->Arg(20000);

}  // namespace
