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
  // flying there (airborne: not landed, 30 m/s forward). Its numbers are those
  // the object loader gives the bundled UH-1D (speeds from mph, angles from
  // degrees), so that it flies as a real type does: with the zero controls
  // every aircraft but the player's gets, it sinks slowly, settling towards
  // g x mass / the vertical responsiveness (about 7 m/s), instead of falling.
  int NewAircraft(float x, float y, float z, bool airborne) {
    const int n = New(KOVObjTypeAircraft);
    KOVObject *obj = Obj(n);
    KOVObjAircraftSetDefaults(obj);
    KOVObjAircraft *ac = Aircraft(n);
    ac->flight_model_type = KOVFlightModelTypeHelicopter;
    ac->speed_max = Mph(596.0);
    ac->min_drag = Mph(1.0);
    ac->overspeed_expected = Mph(135.0);
    ac->overspeed = Mph(165.0);
    ac->dry_mass = 2400.0f;
    ac->fuel = 520.0f;
    ac->engine_power = 44291.0f;
    ac->belly_height = 0.9f;
    ac->attitude_change_rate[0] = Deg(70.0);
    ac->attitude_change_rate[1] = Deg(35.0);
    ac->attitude_change_rate[2] = Deg(70.0);
    ac->pitch_leveling = Deg(12.0);
    ac->bank_leveling = Deg(18.0);
    const float resp[2][3] = {{631.0f, 631.0f, 3930.0f}, {2154.0f, 2154.0f, 50.0f}};
    for (int r = 0; r < 2; r++)
      for (int i = 0; i < 3; i++) ac->accel_responsiveness[r][i] = resp[r][i];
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

  static float Mph(double mph) { return static_cast<float>(SFMMPHToMPC(mph)); }
  static float Deg(double deg) { return static_cast<float>(SFMDegreesToRadians(deg)); }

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
