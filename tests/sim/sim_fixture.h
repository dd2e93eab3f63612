// A flight for stepping tests: the shared flight state (core, scene with a
// realm and no callbacks unless a test registers its own, clock at 10:00 with
// a 20 ms pass) and helpers to make objects and run passes.
#ifndef KOV_TESTS_SIM_SIM_FIXTURE_H
#define KOV_TESTS_SIM_SIM_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core.h"
#include "core/options.h"
#include "sfm/sfm.h"
#include "sim/sim.h"
#include "tests/support/flight_core.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace simtest {

using flight::kPassMs;
using flight::kTenAm;

class Flight : public flight::FlightCore {
 public:
  int New(int type) { return KOVObjNew(scene, &core->objects, &core->total_objects, type); }
  void Delete(int n) { KOVObjDelete(core, &core->objects, &core->total_objects, n); }
  KOVObject *Obj(int n) { return KOVObjGetPtr(core->objects, core->total_objects, n); }
  KOVObjAircraft *Aircraft(int n) {
    KOVObject *o = Obj(n);
    return o != nullptr ? static_cast<KOVObjAircraft *>(o->obj_data) : nullptr;
  }

  // A static object with the given life span; its number.
  int NewTimed(std::uint64_t life_span) {
    const int n = New(KOVObjTypeStatic);
    Obj(n)->obj_life_span = life_span;
    return n;
  }

  // A flyable helicopter with a flight model in the realm, parked at pos or
  // flying there (airborne: not landed, 30 m/s forward).
  int NewAircraft(float x, float y, float z, bool airborne) {
    const int n = New(KOVObjTypeAircraft);
    KOVObject *obj = Obj(n);
    KOVObjAircraftSetDefaults(obj);
    KOVObjAircraft *ac = Aircraft(n);
    ac->flight_model_type = KOVFlightModelTypeHelicopter;
    ac->speed_max = 70.0f;
    ac->overspeed_expected = 80.0f;
    ac->overspeed = 90.0f;
    ac->min_drag = 0.5f;
    ac->dry_mass = 2000.0f;
    ac->fuel = 300.0f;
    ac->engine_power = 15.0f;
    ac->belly_height = 0.5f;
    ac->attitude_change_rate[0] = ac->attitude_change_rate[1] = ac->attitude_change_rate[2] = 0.5f;
    ac->pitch_leveling = ac->bank_leveling = 0.3f;
    for (auto &row : ac->accel_responsiveness) row[0] = row[1] = row[2] = 1.0f;
    ac->landed = airborne ? 0 : 1;
    SFMModel *m = SFMModelAllocate();
    m->x = x;
    m->y = y;
    m->z = z;
    m->landed = ac->landed;
    if (airborne) m->speed = m->vel_j = 30.0;
    ac->fdm = m;
    SFMModelAdd(scene->realm, m);
    obj->obj_pos[0] = x;
    obj->obj_pos[1] = y;
    obj->obj_pos[2] = z;
    return n;
  }

  // One whole pass: the scene, then the objects.
  void Pass() {
    ASSERT_EQ(KOVSimUpdateScene(core, scene), 0);
    ASSERT_EQ(KOVSimUpdateSceneObjects(core, scene), 0);
  }

  // Advances the program clock by ms before the next pass.
  void Advance(std::int64_t ms) {
    lapsed_millitime = ms;
    cur_millitime += ms;
  }
};

}  // namespace simtest

#endif
