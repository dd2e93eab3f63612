// Shared harness of the flight-dynamics tests: a realm whose six callbacks
// record what they see (and can delete the model they are called for), model
// builders with every value group defined as the game sets them, and a pass
// driver that runs the three force steps the way the simulation does.
#ifndef KOV_TESTS_SFM_HARNESS_H
#define KOV_TESTS_SFM_HARNESS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sfm/sfm.h"

enum class Cb { Init, Destroy, Airborne, TouchDown, Overspeed };

struct CbEvent {
  Cb kind;
  SFMModel *model;                   // an address only (it may be released already)
  double a = 0.0, b = 0.0, c = 0.0;  // the callback's own values
  double vel_k = 0.0;                // the model's vertical velocity when it was readable
  double z = 0.0;                    // the model's z when it was readable
  double speed = 0.0;                // the model's speed when it was readable
};

struct Recorder {
  std::vector<CbEvent> events;
  // When armed, the callback of kind delete_on deletes the model it is called
  // for (only delete_target when that is set).
  bool delete_armed = false;
  Cb delete_on = Cb::TouchDown;
  SFMModel *delete_target = nullptr;
  // The init callback marks new models landed, as the game does for aircraft.
  bool init_marks_landed = true;

  int Count(Cb kind) const {
    int n = 0;
    for (const CbEvent &e : events) n += e.kind == kind;
    return n;
  }
  const CbEvent *First(Cb kind) const {
    for (const CbEvent &e : events)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  std::vector<CbEvent> All(Cb kind) const {
    std::vector<CbEvent> out;
    for (const CbEvent &e : events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
};

inline Recorder *Rec(void *data) {
  return static_cast<Recorder *>(data);
}

inline void MaybeDelete(SFMRealm *realm, SFMModel *model, Recorder *r, Cb kind) {
  const bool target = !r->delete_target || r->delete_target == model;
  if (r->delete_armed && r->delete_on == kind && target) SFMModelDelete(realm, model);
}

inline void RecInit(SFMRealm *, SFMModel *m, void *d) {
  Rec(d)->events.push_back({Cb::Init, m, 0, 0, 0, m->vel_k, m->z, m->speed});
  if (Rec(d)->init_marks_landed) m->landed = 1;
}
inline void RecDestroy(SFMRealm *, SFMModel *m, void *d) {
  Rec(d)->events.push_back({Cb::Destroy, m});
}
inline void RecAirborne(SFMRealm *realm, SFMModel *m, void *d) {
  Rec(d)->events.push_back({Cb::Airborne, m, 0, 0, 0, m->vel_k, m->z, m->speed});
  MaybeDelete(realm, m, Rec(d), Cb::Airborne);
}
inline void RecTouchDown(SFMRealm *realm, SFMModel *m, void *d, double impact, double z) {
  Rec(d)->events.push_back({Cb::TouchDown, m, impact, z, 0, m->vel_k, m->z, m->speed});
  MaybeDelete(realm, m, Rec(d), Cb::TouchDown);
}
inline void RecOverspeed(SFMRealm *realm, SFMModel *m, void *d, double speed, double expected,
                         double structural) {
  Rec(d)->events.push_back(
      {Cb::Overspeed, m, speed, expected, structural, m->vel_k, m->z, m->speed});
  MaybeDelete(realm, m, Rec(d), Cb::Overspeed);
}

inline void InstallRecorder(SFMRealm *realm, Recorder *r) {
  realm->init_model_cb_data = r;
  realm->init_model_cb = RecInit;
  realm->destroy_model_cb_data = r;
  realm->destroy_model_cb = RecDestroy;
  realm->airborne_cb_data = r;
  realm->airborne_cb = RecAirborne;
  realm->touch_down_cb_data = r;
  realm->touch_down_cb = RecTouchDown;
  realm->overspeed_cb_data = r;
  realm->overspeed_cb = RecOverspeed;
}

// A light helicopter on flat ground at elevation 0, skids (gear type 1) of
// 0.5 m under a 0.5 m belly: its contact level is z = 1.0.
inline SFMModel HelicopterValues() {
  SFMModel m{};
  m.flags = SFMFlagAll;
  m.type = SFMFlightModelTypeHelicopter;
  m.z = 1.0;
  m.speed_stall = 0.0;
  m.min_drag = 1.0;
  m.speed_max = 70.0;
  m.overspeed_expected = 80.0;
  m.overspeed = 90.0;
  m.accel_resp_i = m.accel_resp_j = m.accel_resp_k = 1.0;
  m.belly_height = 0.5;
  m.gear_down = 1;
  m.gear_type = 1;
  m.gear_height = 0.5;
  m.engine_power = 15.0;
  m.total_mass = 1.0;
  m.change_rate_heading = 0.5;
  m.change_rate_pitch = 0.5;
  m.change_rate_bank = 0.5;
  m.leveling_pitch = 0.3;
  m.leveling_bank = 0.3;
  m.impact_tolerance = 7.0;
  m.reserved_40 = 2.0;
  return m;
}

// A light airplane with wheels: belly 0.5 m and gear 1.2 m, so its contact
// level is z = 1.7 with the gear down.
inline SFMModel AirplaneValues() {
  SFMModel m{};
  m.flags = SFMFlagAll;
  m.type = SFMFlightModelTypeAirplane;
  m.z = 1.7;
  m.speed_stall = 30.0;
  m.min_drag = 0.5;
  m.speed_max = 80.0;
  m.overspeed_expected = 90.0;
  m.overspeed = 100.0;
  m.accel_resp_i = m.accel_resp_j = m.accel_resp_k = 1.0;
  m.belly_height = 0.5;
  m.gear_down = 1;
  m.gear_type = 0;
  m.gear_height = 1.2;
  m.ground_turn_speed = 5.0;
  m.ground_turn_speed_max = 20.0;
  m.engine_power = 15.0;
  m.total_mass = 1.0;
  m.change_rate_heading = 0.3;
  m.change_rate_pitch = 0.5;
  m.change_rate_bank = 0.8;
  m.leveling_pitch = 0.3;
  m.leveling_bank = 0.3;
  m.impact_tolerance = 7.0;
  m.reserved_40 = 2.0;
  return m;
}

// A realm with the recording callbacks; owns nothing else.
class SFMHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    realm = SFMInit();
    ASSERT_NE(realm, nullptr);
    InstallRecorder(realm, &rec);
  }
  void TearDown() override { SFMShutdown(realm); }

  // Allocates a model, adds it (the init callback marks it landed), then
  // defines the given values over it.
  SFMModel *Add(const SFMModel &values) {
    SFMModel *m = SFMModelAllocate();
    EXPECT_NE(m, nullptr);
    EXPECT_GE(SFMModelAdd(realm, m), 0);
    const unsigned char landed = m->landed;
    *m = values;
    m->landed = landed;
    return m;
  }

  // One pass as the simulation runs it: timing, compression, then for each
  // model artificial, natural and control, each only while the one before
  // returned 0. Returns the artificial step's result of the last model.
  int Pass(SFMModel *m, std::int64_t ms = 20, double compression = 1.0) {
    SFMSetTiming(realm, ms);
    SFMSetTimeCompression(realm, compression);
    int r = SFMForceApplyArtificial(realm, m);
    if (r == 0) r = SFMForceApplyNatural(realm, m);
    if (r == 0) r = SFMForceApplyControl(realm, m);
    return r;
  }

  // Runs passes for the given simulated seconds; stops early (returning 1)
  // when a step reports the model removed.
  int Fly(SFMModel *m, double seconds, std::int64_t ms = 20, double compression = 1.0) {
    const int passes = static_cast<int>(seconds * 1000.0 / static_cast<double>(ms) + 0.5);
    for (int i = 0; i < passes; i++)
      if (Pass(m, ms, compression)) return 1;
    return 0;
  }

  SFMRealm *realm = nullptr;
  Recorder rec;
};

#endif
