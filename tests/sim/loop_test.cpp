// The per-pass object loop: flight model timing and steps, objects deleted
// and created while the pass runs, life spans, and the removal of effects
// attached to an object.
#include <gtest/gtest.h>

#include <functional>

#include "sim/effects.h"
#include "sim_fixture.h"

namespace {

using simtest::Flight;
using simtest::kTenAm;

// A touch-down handler that runs the test's action, inside the force step.
struct TouchDownAction {
  Flight *f = nullptr;
  std::function<void(SFMModel *)> action;
  int calls = 0;
};

void OnTouchDown(SFMRealm *, SFMModel *model, void *data, double, double) {
  auto *t = static_cast<TouchDownAction *>(data);
  t->calls++;
  t->action(model);
}

void RegisterTouchDown(Flight &f, TouchDownAction *t) {
  t->f = &f;
  f.scene->realm->touch_down_cb = OnTouchDown;
  f.scene->realm->touch_down_cb_data = t;
}

TEST(ObjectLoop, WithoutASceneNothingMoves) {
  Flight f;
  EXPECT_EQ(KOVSimUpdateSceneObjects(f.core, nullptr), -1);
}

TEST(ObjectLoop, GivesTheRealmThePassAndPushesEveryAircraft) {
  Flight f;
  const int parked = f.NewAircraft(0, 0, 0, false);
  const int flying = f.NewAircraft(100, 0, 300, true);
  time_compression = 2.0f;
  f.Pass();
  EXPECT_EQ(f.scene->realm->lapsed_ms, simtest::kPassMs);
  EXPECT_DOUBLE_EQ(f.scene->realm->time_compression, 2.0);
  for (int n : {parked, flying}) EXPECT_EQ(f.Aircraft(n)->fdm->flags, SFMFlagAll) << n;
  // The flying one moved 30 m/s x 20 ms x 2 north in its model, sinking
  // only what its vertical responsiveness lets it in one pass, and the
  // object followed.
  EXPECT_NEAR(f.Obj(flying)->obj_pos[0], 100.0f, 1e-4);
  EXPECT_NEAR(f.Obj(flying)->obj_pos[1], 1.2f, 1e-4);
  EXPECT_NEAR(f.Obj(flying)->obj_pos[2], 300.0f, 0.01f);
  EXPECT_LT(f.Obj(flying)->obj_pos[2], 300.0f);
  EXPECT_FLOAT_EQ(f.Obj(flying)->obj_pos[1], static_cast<float>(f.Aircraft(flying)->fdm->y));
  EXPECT_FLOAT_EQ(f.Obj(flying)->obj_pos[2], static_cast<float>(f.Aircraft(flying)->fdm->z));
  EXPECT_EQ(f.Aircraft(flying)->landed, 0);
  // The parked one stands on its belly.
  EXPECT_EQ(f.Aircraft(parked)->landed, 1);
  EXPECT_FLOAT_EQ(f.Obj(parked)->obj_pos[2], f.Aircraft(parked)->belly_height);
}

// Over many passes an aircraft with no one at the controls glides on and
// sinks no faster than its settling rate, the object following the model.
TEST(ObjectLoop, AnAircraftWithoutAPilotSinksGentlyPassAfterPass) {
  Flight f;
  const int n = f.NewAircraft(0, 0, 300, true);
  KOVObjAircraft *ac = f.Aircraft(n);
  const float settle = 9.8f * (ac->dry_mass + ac->fuel) / ac->accel_responsiveness[0][2];
  float z = 300.0f, y = 0.0f;
  for (int i = 0; i < 50; i++) {  // one second
    f.Advance(simtest::kPassMs);
    f.Pass();
    const KOVObject *o = f.Obj(n);
    EXPECT_LT(o->obj_pos[2], z) << "pass " << i;
    EXPECT_GT(o->obj_pos[2], z - settle * 0.02f) << "pass " << i;
    EXPECT_GE(o->obj_pos[1], y) << "pass " << i;
    z = o->obj_pos[2];
    y = o->obj_pos[1];
  }
  EXPECT_GT(z, 300.0f - settle);
  EXPECT_LT(ac->velocity[2], 0.0f);
  EXPECT_GT(ac->velocity[2], -settle);
  EXPECT_EQ(ac->landed, 0);
}

// ---- Contact tests ------------------------------------------------------------------------

// The pass runs each object's crash contact test after its motion: an
// aircraft flying into an obstacle crashes in the pass it reaches it.
TEST(ObjectLoop, RunsTheCrashContactTestOfWhatCanCrash) {
  const struct {
    const char *name;
    std::uint32_t flags;
    bool crashes;
  } cases[] = {{"CanCrash", KOVCrashFlagCanCrash, true}, {"CannotCrash", 0, false}};
  for (const auto &c : cases) {
    Flight f;
    const int n = f.NewAircraft(0, 0, 50, true);
    KOVObjAddContactBoundsSpherical(f.Obj(n), c.flags, 4, 3.0f);
    const int o = f.New(KOVObjTypeStatic);
    f.Obj(o)->obj_pos[1] = 6.0f;
    f.Obj(o)->obj_pos[2] = 50.0f;
    KOVObjAddContactBoundsSpherical(f.Obj(o), KOVCrashFlagCrashable, 3, 3.0f);
    f.Pass();
    EXPECT_EQ(f.Aircraft(n)->air_worthy_state,
              c.crashes ? KOVAirworthyStateOutOfControl : KOVAirworthyStateFlyable)
        << c.name;
    int explosions = 0;
    for (int i = 0; i < f.core->total_objects; i++)
      if (f.Obj(i) != nullptr && f.Obj(i)->obj_type == KOVObjTypeExplosion) explosions++;
    EXPECT_EQ(explosions, c.crashes ? 1 : 0) << c.name;
  }
}

// The pass runs the hoist contact test after the rope end has moved with the
// aircraft: a person waiting under it is taken on the hoist in that pass.
TEST(ObjectLoop, RunsTheHoistContactTestAtTheRopesNewEnd) {
  Flight f;
  const int heli = f.NewAircraft(0, 0, 30, true);
  KOVObjAircraft *ac = f.Aircraft(heli);
  ac->passengers_max = 4;
  ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  ac->hoist->rope_cur = 29.0f;  // its end about 1 m above the ground
  ac->hoist->contact_radius = 1.0f;
  ac->hoist->rope_end[1] = -500.0f;  // where it was: nowhere near
  const int h = f.New(KOVObjTypeHuman);
  KOVObjAddContactBoundsCylendrical(f.Obj(h), 0, 0, 0.5f, 0.0f, 1.8f);
  f.Obj(h)->obj_pos[1] = 2.0f;
  auto *human = static_cast<KOVObjHuman *>(f.Obj(h)->obj_data);
  human->flags = KOVHumanFlagNeedRescue;
  f.Pass();
  ASSERT_EQ(ac->hoist->total_occupants, 1);
  EXPECT_EQ(ac->hoist->occupants[0], h);
  EXPECT_NE(human->flags & KOVHumanFlagHeldByHoist, 0u);
}

TEST(ObjectLoop, WithoutARealmAircraftSkipTheFlightModelOnly) {
  Flight f;
  const int n = f.NewAircraft(0, 0, 300, true);
  const int timed = f.NewTimed(1);
  SFMRealm *realm = f.scene->realm;
  f.scene->realm = nullptr;
  f.Pass();
  EXPECT_EQ(f.Aircraft(n)->fdm->flags, 0u) << "not pushed";
  EXPECT_EQ(f.Obj(timed), nullptr) << "the other steps ran";
  f.scene->realm = realm;
}

// ---- Deletions and creations during the pass ----------------------------------------

TEST(ObjectLoop, AircraftDeletedByItsTouchDownIsDoneAndThePassGoesOn) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int doomed = f.NewAircraft(0, 0, 0, false);
  const int later = f.NewTimed(1);
  t.action = [&](SFMModel *) { f.Delete(doomed); };
  f.Pass();
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(f.Obj(doomed), nullptr);
  EXPECT_EQ(f.scene->realm->total_models, 0);
  EXPECT_EQ(f.Obj(later), nullptr) << "the next slot was still visited";
}

TEST(ObjectLoop, ObjectsDeletedByAnotherObjectsStepAreSkipped) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int before = f.NewTimed(0);
  const int aircraft = f.NewAircraft(0, 0, 0, false);
  const int after = f.NewTimed(kTenAm + 1000);
  t.action = [&](SFMModel *) {
    f.Delete(before);
    f.Delete(after);
  };
  f.Pass();
  EXPECT_EQ(f.Obj(before), nullptr);
  EXPECT_EQ(f.Obj(after), nullptr);
  ASSERT_NE(f.Obj(aircraft), nullptr);
  EXPECT_EQ(f.Aircraft(aircraft)->landed, 1) << "read back after the steps";
}

// A callback that deletes another aircraft (and its model) leaves this one's
// force steps and read-back running.
TEST(ObjectLoop, AnotherAircraftDeletedByACallbackLeavesThisOneFlying) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int parked = f.NewAircraft(0, 0, 0, false);
  const int other = f.NewAircraft(50, 0, 0, false);
  t.action = [&](SFMModel *model) {
    if (model == f.Aircraft(parked)->fdm) f.Delete(other);
  };
  f.Obj(parked)->obj_pos[0] = 55.0f;
  f.Pass();
  EXPECT_EQ(f.Obj(other), nullptr);
  ASSERT_NE(f.Obj(parked), nullptr);
  EXPECT_FLOAT_EQ(f.Obj(parked)->obj_pos[0], 0.0f) << "read back from its model";
  EXPECT_EQ(f.scene->realm->total_models, 1);
}

// Many objects made in later slots move the object array; each is visited
// in the same pass (their life span of 1 ends them there).
TEST(ObjectLoop, ObjectsCreatedInLaterSlotsAreVisitedInTheSamePass) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int aircraft = f.NewAircraft(0, 0, 0, false);
  t.action = [&](SFMModel *) {
    for (int i = 0; i < 200; i++) f.Obj(f.NewTimed(1));
  };
  f.Pass();
  EXPECT_EQ(t.calls, 1);
  ASSERT_EQ(f.core->total_objects, 201);
  for (int i = 1; i < f.core->total_objects; i++) EXPECT_EQ(f.Obj(i), nullptr) << i;
  EXPECT_NE(f.Obj(aircraft), nullptr);
}

TEST(ObjectLoop, ObjectCreatedInAnEarlierSlotWaitsForTheNextPass) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int first = f.NewTimed(0);
  f.NewAircraft(0, 0, 0, false);
  f.Delete(first);  // slot 0 free
  int created = -1;
  t.action = [&](SFMModel *) {
    if (created < 0) created = f.NewTimed(1);
  };
  f.Pass();
  ASSERT_EQ(created, 0);
  EXPECT_NE(f.Obj(created), nullptr) << "behind the loop: not visited yet";
  f.Advance(simtest::kPassMs);
  f.Pass();
  EXPECT_EQ(f.Obj(created), nullptr);
}

// A callback that takes the model out of the realm ends the force steps and
// the read-back; the object itself still gets the rest of its pass.
TEST(ObjectLoop, ModelRemovedByACallbackSkipsTheReadBackOnly) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int n = f.NewAircraft(0, 0, 0, false);
  f.Obj(n)->obj_pos[0] = 55.0f;
  f.Obj(n)->obj_life_span = 1;
  t.action = [&](SFMModel *model) {
    f.Aircraft(n)->fdm = nullptr;
    SFMModelDelete(f.scene->realm, model);
  };
  f.Pass();
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(f.Obj(n), nullptr) << "its life-span test ran in the same pass";
}

TEST(ObjectLoop, ModelRemovedButObjectKeptIsNotReadBack) {
  Flight f;
  TouchDownAction t;
  RegisterTouchDown(f, &t);
  const int n = f.NewAircraft(0, 0, 0, false);
  f.Obj(n)->obj_pos[0] = 55.0f;
  t.action = [&](SFMModel *model) {
    f.Aircraft(n)->fdm = nullptr;
    SFMModelDelete(f.scene->realm, model);
  };
  f.Pass();
  ASSERT_NE(f.Obj(n), nullptr);
  EXPECT_FLOAT_EQ(f.Obj(n)->obj_pos[0], 55.0f);
}

// ---- Life spans -----------------------------------------------------------------------

struct LifeCase {
  const char *name;
  std::int64_t life_span;  // relative to now when above 1
  bool relative;
  bool deleted;
};
void PrintTo(const LifeCase &c, std::ostream *os) {
  *os << c.name;
}

const LifeCase kLifeCases[] = {
    {"ZeroLivesForever", 0, false, false},  {"OneEndsAtTheNextTest", 1, false, true},
    {"EndingNowIsDeleted", 0, true, true},  {"EndedEarlierIsDeleted", -5000, true, true},
    {"EndingLaterLivesOn", 1, true, false},
};

class LifeSpan : public testing::TestWithParam<LifeCase> {};

TEST_P(LifeSpan, EndsWhenItsTimeHasCome) {
  const LifeCase &c = GetParam();
  Flight f;
  const std::int64_t span = c.relative ? cur_millitime + c.life_span : c.life_span;
  const int in_loop = f.NewTimed(static_cast<std::uint64_t>(span));
  const int alone = f.NewTimed(static_cast<std::uint64_t>(span));
  // The stand-alone test finds the object by pointer, with the loop's result.
  EXPECT_EQ(KOVSimDoMortality(f.core, f.Obj(alone)), c.deleted ? 1 : 0);
  EXPECT_EQ(f.Obj(alone) == nullptr, c.deleted);
  f.Pass();
  EXPECT_EQ(f.Obj(in_loop) == nullptr, c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeSpan, testing::ValuesIn(kLifeCases),
                         [](const testing::TestParamInfo<LifeCase> &i) { return i.param.name; });

TEST(Mortality, ByPointerDeletesOnlyListedDueObjects) {
  Flight f;
  const int due = f.NewTimed(1);
  const int later = f.NewTimed(static_cast<std::uint64_t>(kTenAm + 1));
  KOVObject stranger{};
  stranger.obj_life_span = 1;
  EXPECT_EQ(KOVSimDoMortality(f.core, &stranger), 0);
  EXPECT_EQ(KOVSimDoMortality(f.core, nullptr), 0);
  EXPECT_EQ(KOVSimDoMortality(f.core, f.Obj(later)), 0);
  EXPECT_NE(f.Obj(later), nullptr);
  EXPECT_EQ(KOVSimDoMortality(f.core, f.Obj(due)), 1);
  EXPECT_EQ(f.Obj(due), nullptr);
}

// ---- Effects attached to an object ------------------------------------------------

struct EffectsCase {
  const char *name;
  int obj_num;  // the argument; effects follow objects 2, 5 and none
  unsigned int options;
  int deleted;
  bool fire2, explosion2, smoke2, fire5, unattached;  // still there afterwards
  bool smoke2_dies_out;
};
void PrintTo(const EffectsCase &c, std::ostream *os) {
  *os << c.name;
}

const EffectsCase kEffectsCases[] = {
    {"ThoseFollowingTheObject", 2, 0, 3, false, false, false, true, true, false},
    {"AnyFollowedObject", -1, 0, 4, false, false, false, false, true, false},
    {"SmokeDiesOutUncounted", 2, KOVSimDeleteEffectsDieOut, 2, false, false, true, true, true,
     true},
    {"NoneFollowTheObject", 7, 0, 0, true, true, true, true, true, false},
};

class DeleteEffects : public testing::TestWithParam<EffectsCase> {};

TEST_P(DeleteEffects, DeletesTheMatchingEffects) {
  const EffectsCase &c = GetParam();
  Flight f;
  const float pos[3] = {0, 0, 0};
  for (int i = 0; i < 8; i++) f.NewTimed(0);  // numbers 0..7, 2 and 5 followed
  KOVObject ***objs = &f.core->objects;
  int *total = &f.core->total_objects;
  const int fire2 = FireCreate(f.core, f.scene, objs, total, pos, 2, 4, 2, nullptr, nullptr);
  static_cast<KOVObjFire *>(f.Obj(fire2)->obj_data)->ref_obj_num = 2;
  const int explosion2 = ExplosionCreate(f.core, f.scene, objs, total, pos, 3, 2, nullptr, nullptr);
  const int smoke2 = SmokeCreate(f.scene, objs, total, KOVSmokeTypeTrail, pos, nullptr, 1, 5, -1, 1,
                                 5, 1000, nullptr, 2, 0);
  const int fire5 = FireCreate(f.core, f.scene, objs, total, pos, 2, 4, 5, nullptr, nullptr);
  static_cast<KOVObjFire *>(f.Obj(fire5)->obj_data)->ref_obj_num = 5;
  const int unattached = SplashCreate(f.core, f.scene, objs, total, pos, 3, -1, nullptr, nullptr);

  EXPECT_EQ(KOVSimDeleteEffects(f.core, f.scene, objs, total, c.obj_num, c.options), c.deleted);
  EXPECT_EQ(f.Obj(fire2) != nullptr, c.fire2);
  EXPECT_EQ(f.Obj(explosion2) != nullptr, c.explosion2);
  EXPECT_EQ(f.Obj(smoke2) != nullptr, c.smoke2);
  EXPECT_EQ(f.Obj(fire5) != nullptr, c.fire5);
  EXPECT_EQ(f.Obj(unattached) != nullptr, c.unattached);
  for (int i = 0; i < 8; i++) EXPECT_NE(f.Obj(i), nullptr) << "followed objects stay " << i;
  if (c.smoke2_dies_out) {
    const auto *smoke = static_cast<KOVObjSmoke *>(f.Obj(smoke2)->obj_data);
    EXPECT_EQ(smoke->delete_when_no_units, 1);
    EXPECT_EQ(smoke->respawn_int, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteEffects, testing::ValuesIn(kEffectsCases),
                         [](const testing::TestParamInfo<EffectsCase> &i) { return i.param.name; });

TEST(DeleteEffectsArguments, MissingSceneOrListDeletesNothing) {
  Flight f;
  int total = 0;
  KOVObject **objs = nullptr;
  EXPECT_EQ(KOVSimDeleteEffects(f.core, nullptr, &objs, &total, -1, 0), 0);
  EXPECT_EQ(KOVSimDeleteEffects(f.core, f.scene, nullptr, &total, -1, 0), 0);
  EXPECT_EQ(KOVSimDeleteEffects(f.core, f.scene, &objs, nullptr, -1, 0), 0);
}

}  // namespace
