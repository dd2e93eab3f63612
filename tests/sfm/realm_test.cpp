// The realm: timing, compression, the model list with its callbacks, and the
// value-change operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sfm/sfm.h"
#include "sfm_harness.h"

namespace {

TEST(SFMRealmLife, InitDefaults) {
  SFMRealm *r = SFMInit();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->lapsed_ms, 0);
  EXPECT_EQ(r->time_compensation, 1.0);
  EXPECT_EQ(r->time_compression, 1.0);
  EXPECT_EQ(r->gravity, 9.8);
  EXPECT_EQ(r->init_model_cb, nullptr);
  EXPECT_EQ(r->collision_cb, nullptr);
  EXPECT_EQ(r->models, nullptr);
  EXPECT_EQ(r->total_models, 0);
  SFMShutdown(r);
  SFMShutdown(nullptr);  // tolerated
}

struct TimingCase {
  const char *name;
  std::int64_t ms;
  std::int64_t want_ms;
  double want_seconds;
};

const TimingCase kTiming[] = {
    {"negative_lapse_is_zero", -5, 0, 0.0},
    {"one_frame", 20, 20, 0.02},
    {"long_lapse_is_not_clamped", 2500, 2500, 2.5},
};

class SFMTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SFMTiming, StoresMillisecondsAndSeconds) {
  const TimingCase &c = GetParam();
  for (auto fn : {SFMSetTiming, SFMUpdateRealm}) {
    SFMRealm *r = SFMInit();
    EXPECT_EQ(fn(r, c.ms), r);
    EXPECT_EQ(r->lapsed_ms, c.want_ms);
    EXPECT_DOUBLE_EQ(r->time_compensation, c.want_seconds);
    SFMShutdown(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMTiming, ::testing::ValuesIn(kTiming),
                         [](const ::testing::TestParamInfo<TimingCase> &i) {
                           return std::string(i.param.name);
                         });

TEST(SFMRealmLife, TimeCompressionNeverNegative) {
  SFMRealm *r = SFMInit();
  EXPECT_EQ(SFMSetTimeCompression(r, -1.0), r);
  EXPECT_EQ(r->time_compression, 0.0);
  SFMSetTimeCompression(r, 4.0);
  EXPECT_EQ(r->time_compression, 4.0);
  EXPECT_EQ(SFMSetTimeCompression(nullptr, 2.0), nullptr);
  EXPECT_EQ(SFMSetTiming(nullptr, 2), nullptr);
  SFMShutdown(r);
}

using SFMModelList = SFMHarness;

TEST_F(SFMModelList, AddDeleteKeepsIndicesCompact) {
  SFMModel *a = SFMModelAllocate();
  SFMModel *b = SFMModelAllocate();
  SFMModel *c = SFMModelAllocate();
  SFMModel *d = SFMModelAllocate();
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a->flags, 0u);  // allocated with nothing defined

  EXPECT_EQ(SFMModelAdd(realm, a), 0);
  EXPECT_EQ(SFMModelAdd(realm, b), 1);
  EXPECT_EQ(SFMModelAdd(realm, c), 2);
  EXPECT_EQ(rec.Count(Cb::Init), 3);
  EXPECT_EQ(rec.events[1].model, b);
  EXPECT_EQ(b->landed, 1);  // the init callback ran after b stood in the list

  SFMModelDelete(realm, b);
  EXPECT_EQ(realm->total_models, 2);
  EXPECT_EQ(SFMModelInRealm(realm, c), 1);  // moved down
  EXPECT_EQ(SFMModelInRealm(realm, b), -1);
  ASSERT_EQ(rec.Count(Cb::Destroy), 1);
  EXPECT_EQ(rec.First(Cb::Destroy)->model, b);  // the former address, as a key

  EXPECT_EQ(SFMModelAdd(realm, d), 2);  // appended
  EXPECT_EQ(realm->total_models, 3);

  // Adding a model already in the list keeps its slot and reports no new init.
  EXPECT_EQ(SFMModelAdd(realm, a), 0);
  EXPECT_EQ(realm->total_models, 3);
  EXPECT_EQ(rec.Count(Cb::Init), 4);
}

// A long list: every model keeps the slot it took, adding one again finds
// that slot, and deletions in the middle keep the rest findable.
TEST_F(SFMModelList, LongListsKeepEveryModelFindable) {
  constexpr int kModels = 300;
  std::vector<SFMModel *> models;
  for (int i = 0; i < kModels; i++) {
    models.push_back(SFMModelAllocate());
    ASSERT_EQ(SFMModelAdd(realm, models.back()), i);
  }
  for (int i = kModels - 1; i >= 0; i -= 7) EXPECT_EQ(SFMModelAdd(realm, models[i]), i);
  EXPECT_EQ(realm->total_models, kModels);
  for (int i = kModels - 1; i >= 0; i -= 3) {
    SFMModelDelete(realm, models[i]);
    models.erase(models.begin() + i);
  }
  for (size_t i = 0; i < models.size(); i++) {
    EXPECT_EQ(SFMModelInRealm(realm, models[i]), static_cast<int>(i));
    EXPECT_EQ(SFMModelAdd(realm, models[i]), static_cast<int>(i));
  }
  EXPECT_EQ(realm->total_models, static_cast<int>(models.size()));
  EXPECT_EQ(rec.Count(Cb::Init), kModels);
}

TEST_F(SFMModelList, DeletingTheLastModelReleasesTheArray) {
  SFMModel *a = Add(HelicopterValues());
  SFMModelDelete(realm, a);
  EXPECT_EQ(realm->total_models, 0);
  EXPECT_EQ(realm->models, nullptr);
  EXPECT_EQ(SFMModelInRealm(realm, a), -1);
}

TEST_F(SFMModelList, DeletingAModelNotInTheListStillReportsItsAddress) {
  SFMModel *in = Add(HelicopterValues());
  SFMModel *outside = SFMModelAllocate();
  SFMModelDelete(realm, outside);
  EXPECT_EQ(realm->total_models, 1);
  EXPECT_EQ(SFMModelInRealm(realm, in), 0);
  ASSERT_EQ(rec.Count(Cb::Destroy), 1);
  EXPECT_EQ(rec.First(Cb::Destroy)->model, outside);
  // It was not released: still ours to use and free.
  outside->x = 1.0;
  SFMModelAdd(realm, outside);
  EXPECT_EQ(realm->total_models, 2);
}

TEST_F(SFMModelList, MissingArgumentsAreTolerated) {
  SFMModel *m = SFMModelAllocate();
  EXPECT_EQ(SFMModelAdd(nullptr, m), -1);
  EXPECT_EQ(SFMModelAdd(realm, nullptr), -1);
  SFMModelDelete(realm, nullptr);
  SFMModelDelete(nullptr, m);
  EXPECT_EQ(rec.Count(Cb::Destroy), 0);  // no callback without both
  EXPECT_EQ(SFMModelInRealm(nullptr, m), -1);
  EXPECT_EQ(SFMModelInRealm(realm, m), -1);  // empty list
  EXPECT_EQ(SFMForceApplyArtificial(realm, nullptr), 0);
  EXPECT_EQ(SFMForceApplyNatural(nullptr, m), 0);
  EXPECT_EQ(SFMForceApplyControl(nullptr, nullptr), 0);
  SFMModelAdd(realm, m);
}

TEST_F(SFMModelList, EmptyCallbackSlotsAreSkipped) {
  realm->init_model_cb = nullptr;
  realm->destroy_model_cb = nullptr;
  SFMModel *m = SFMModelAllocate();
  EXPECT_EQ(SFMModelAdd(realm, m), 0);
  SFMModelDelete(realm, m);
  EXPECT_TRUE(rec.events.empty());
}

TEST(SFMRealmLife, ShutdownDestroysEveryModelOnce) {
  Recorder rec;
  SFMRealm *r = SFMInit();
  InstallRecorder(r, &rec);
  SFMModel *a = SFMModelAllocate();
  SFMModel *b = SFMModelAllocate();
  SFMModelAdd(r, a);
  SFMModelAdd(r, b);
  SFMShutdown(r);
  ASSERT_EQ(rec.Count(Cb::Destroy), 2);
  EXPECT_EQ(rec.All(Cb::Destroy)[0].model, a);
  EXPECT_EQ(rec.All(Cb::Destroy)[1].model, b);
}

// What a destroy callback sees while a realm shuts down, and what it may do
// there: the list it reads, models it deletes and models it adds.
struct ShutdownWatch {
  std::vector<SFMModel *> destroyed;
  std::vector<std::vector<SFMModel *>> lists;  // the list as each callback saw it
  std::vector<SFMModel *> added;               // on the first callback, once
  SFMModel *delete_on = nullptr;               // when it is destroyed ...
  SFMModel *delete_other = nullptr;            // ... this one is deleted too
  std::vector<int> add_indices;
};

void WatchDestroy(SFMRealm *realm, SFMModel *m, void *data) {
  auto *w = static_cast<ShutdownWatch *>(data);
  w->destroyed.push_back(m);
  w->lists.emplace_back(realm->models, realm->models + realm->total_models);
  if (realm->total_models == 0) {
    EXPECT_EQ(realm->models, nullptr);
  }
  if (w->delete_on == m && w->delete_other) {
    SFMModel *other = w->delete_other;
    w->delete_other = nullptr;
    SFMModelDelete(realm, other);
  }
  for (SFMModel *a : w->added) w->add_indices.push_back(SFMModelAdd(realm, a));
  w->added.clear();
}

struct ShutdownCase {
  const char *name;
  int models;
  int delete_on;                // index of the model whose callback deletes another, -1 none
  int delete_other;             // index of the model it deletes
  int add;                      // models the first callback adds
  std::vector<int> want_order;  // destroyed, by index (added models follow the first ones)
};

const ShutdownCase kShutdownCases[] = {
    {"front_to_back", 4, -1, -1, 0, {0, 1, 2, 3}},
    {"one_model", 1, -1, -1, 0, {0}},
    {"callback_deletes_a_later_model", 4, 0, 2, 0, {0, 2, 1, 3}},
    {"callback_deletes_the_last_model", 3, 1, 2, 0, {0, 1, 2}},
    {"callback_adds_models", 3, -1, -1, 2, {0, 1, 2, 3, 4}},
    {"callback_adds_to_the_only_model", 1, -1, -1, 1, {0, 1}},
};

class SFMShutdownCallbacks : public ::testing::TestWithParam<ShutdownCase> {};

TEST_P(SFMShutdownCallbacks, CallbacksSeeTheListAsEachDeletionLeftIt) {
  const ShutdownCase &c = GetParam();
  ShutdownWatch w;
  SFMRealm *r = SFMInit();
  r->destroy_model_cb = WatchDestroy;
  r->destroy_model_cb_data = &w;
  std::vector<SFMModel *> models;
  for (int i = 0; i < c.models; i++) {
    models.push_back(SFMModelAllocate());
    ASSERT_EQ(SFMModelAdd(r, models.back()), i);
  }
  for (int i = 0; i < c.add; i++) {
    models.push_back(SFMModelAllocate());
    w.added.push_back(models.back());
  }
  if (c.delete_on >= 0) {
    w.delete_on = models[c.delete_on];
    w.delete_other = models[c.delete_other];
  }
  // The list each callback should see: the models not yet deleted, in order.
  std::vector<SFMModel *> alive(models.begin(), models.begin() + c.models);
  SFMShutdown(r);

  ASSERT_EQ(w.destroyed.size(), c.want_order.size());
  for (size_t k = 0; k < c.want_order.size(); k++) {
    SFMModel *m = models[c.want_order[k]];
    EXPECT_EQ(w.destroyed[k], m) << k;
    alive.erase(std::find(alive.begin(), alive.end(), m));
    EXPECT_EQ(w.lists[k], alive) << k;
    // The first callback's additions stand at the end from then on.
    if (k == 0) alive.insert(alive.end(), models.begin() + c.models, models.end());
  }
  for (size_t k = 0; k < w.add_indices.size(); k++) {
    EXPECT_EQ(w.add_indices[k], c.models - 1 + static_cast<int>(k));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMShutdownCallbacks, ::testing::ValuesIn(kShutdownCases),
                         [](const ::testing::TestParamInfo<ShutdownCase> &i) {
                           return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Value changes.

using SFMChangeValues = SFMHarness;

TEST_F(SFMChangeValues, CopiesOnlyDefinedGroupsAndMergesTheMask) {
  SFMModel *m = SFMModelAllocate();
  m->flags = SFMFlagPosition;
  m->x = 5;

  SFMModel src{};
  src.flags = SFMFlagThrottle;
  src.throttle = 1.7;
  src.x = 99;  // position not defined in src: not copied
  EXPECT_EQ(SFMModelChangeValues(realm, m, &src), 1);
  EXPECT_EQ(m->throttle, 1.0);  // clamped
  EXPECT_EQ(m->x, 5.0);
  EXPECT_EQ(m->flags, SFMFlagPosition | SFMFlagThrottle);

  SFMModelUndefineValue(realm, m, SFMFlagThrottle);
  EXPECT_EQ(m->flags, SFMFlagPosition);
  EXPECT_EQ(m->throttle, 1.0);  // the value stays, only the bit goes

  EXPECT_EQ(SFMModelChangeValues(nullptr, m, &src), 0);
  EXPECT_EQ(SFMModelChangeValues(realm, m, nullptr), 0);
  delete m;
}

TEST_F(SFMChangeValues, ClampsControlsAndKeepsDirectionSines) {
  SFMModel *m = SFMModelAllocate();
  SFMModel src{};
  src.flags = SFMFlagDirection | SFMFlagHeadingControl | SFMFlagPitchControl | SFMFlagBankControl |
              SFMFlagThrottle | SFMFlagEnginePower | SFMFlagTotalMass | SFMFlagThrustBoostCoeff |
              SFMFlagAttitudeLeveling | SFMFlagVelocityVector;
  src.heading = 0.5;
  src.pitch = 0.25;
  src.bank = 1.0;
  src.heading_control = -3.0;
  src.pitch_control = 0.4;
  src.bank_control = 2.0;
  src.throttle = -0.5;
  src.engine_power = -10.0;
  src.total_mass = 1200.0;
  src.thrust_boost_coeff = -1.0;
  src.leveling_reserved[2] = 7.0;
  src.vel_j = 3.0;
  src.vel_reserved[0] = 4.0;  // the reserved velocity doubles are not copied
  src.stall_coeff = 0.5;      // values without a bit are never copied
  src.elevator_trim = 0.2;

  SFMModelChangeValues(realm, m, &src);
  EXPECT_EQ(m->heading_control, -1.0);
  EXPECT_EQ(m->pitch_control, 0.4);
  EXPECT_EQ(m->bank_control, 1.0);
  EXPECT_EQ(m->throttle, 0.0);
  EXPECT_EQ(m->engine_power, 0.0);
  EXPECT_EQ(m->total_mass, 1200.0);
  EXPECT_EQ(m->thrust_boost_coeff, 0.0);
  EXPECT_EQ(m->leveling_reserved[2], 7.0);
  EXPECT_DOUBLE_EQ(m->sin_heading, std::sin(0.5));
  EXPECT_DOUBLE_EQ(m->cos_heading, std::cos(0.5));
  EXPECT_DOUBLE_EQ(m->neg_sin_pitch, -std::sin(0.25));
  EXPECT_EQ(m->vel_j, 3.0);
  EXPECT_EQ(m->vel_reserved[0], 0.0);
  EXPECT_EQ(m->stall_coeff, 0.0);
  EXPECT_EQ(m->elevator_trim, 0.0);
  delete m;
}

TEST_F(SFMChangeValues, AllGroupsCopyEveryCarriedValue) {
  // With every bit defined, every value with a bit (reserved ones included)
  // arrives; the derived and bit-less ones do not.
  SFMModel src = AirplaneValues();
  src.reserved_18 = 18.0;
  src.reserved_20 = 20;
  src.reserved_33 = 33;
  src.reserved_34 = 34;
  src.change_rate_reserved[1] = 29.0;
  src.contact_shape = 1;
  src.contact_radius = 3.0;
  src.contact_z_min = -1.0;
  src.contact_z_max = 2.0;
  src.overspeed_expected = 123.0;
  SFMModel *m = SFMModelAllocate();
  SFMModelChangeValues(realm, m, &src);
  EXPECT_EQ(m->flags, SFMFlagAll);
  EXPECT_EQ(m->reserved_18, 18.0);
  EXPECT_EQ(m->reserved_20, 20);
  EXPECT_EQ(m->reserved_33, 33);
  EXPECT_EQ(m->reserved_34, 34);
  EXPECT_EQ(m->reserved_40, 2.0);
  EXPECT_EQ(m->change_rate_reserved[1], 29.0);
  EXPECT_EQ(m->contact_shape, 1);
  EXPECT_EQ(m->contact_radius, 3.0);
  EXPECT_EQ(m->contact_z_max, 2.0);
  EXPECT_EQ(m->gear_height, 1.2);
  EXPECT_EQ(m->ground_turn_speed_max, 20.0);
  EXPECT_EQ(m->impact_tolerance, 7.0);
  EXPECT_EQ(m->overspeed_expected, 0.0);
  delete m;
}

}  // namespace
