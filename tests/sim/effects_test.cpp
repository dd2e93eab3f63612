// Creators of explosions, splashes, fires, smoke trails and sparks.
#include "sim/effects.h"

#include <gtest/gtest.h>

#include "sfm/sfm.h"
#include "tests/support/world_fixture.h"

namespace {

using objtest::World;

// The three coordinates differ, so a creator that stored one axis in another's place would fail
// the check that reads `obj_pos[1]` as 20.
const float kPos[3] = {10, 20, 30};

// The expected range is narrowed to float because it is compared with the object's range by
// EXPECT_FLOAT_EQ, which works in single precision.
float Miles(double mi) {
  return float(SFMMilesToMeters(mi));
}

// A world with the settings the creators read fixed in advance. The texture indices are kept so
// that the tests can compare them with what a creator found by name.
struct EffectWorld : World {
  EffectWorld() {
    // The two intervals differ so that a splash taking the explosion's interval, or the reverse,
    // shows up.
    core->options.explosion_frame_int = 40;
    core->options.splash_frame_int = 70;
    // This clock is a global, not part of the world. The first frame change is reckoned from it:
    // 5000 + 40 gives 5040 for an explosion.
    cur_millitime = 5000;
    fire_tex = AddTexture("kov_fire");
    fire_ir_tex = AddTexture("kov_fire_ir");
    splash_tex = AddTexture("kov_splash");
    smoke_tex = AddTexture("kov_smoke_dark");
  }
  int fire_tex, fire_ir_tex, splash_tex, smoke_tex;
};

enum class Kind { Explosion, Splash, Fire, Smoke };

// Creates an effect of the kind whose size (radius, or max radius of smoke)
// is size.
int Create(EffectWorld &w, Kind kind, float size) {
  // The creators get the addresses of the core's own list and count, so a new object appears in
  // the core and `w.Obj` can find it by the returned index.
  KOVObject ***objs = &w.core->objects;
  int *total = &w.core->total_objects;
  switch (kind) {
    case Kind::Explosion:
      return ExplosionCreate(w.core, w.scene, objs, total, kPos, size, -1, nullptr, nullptr);
    case Kind::Splash:
      return SplashCreate(w.core, w.scene, objs, total, kPos, size, -1, nullptr, nullptr);
    case Kind::Fire:
      return FireCreate(w.core, w.scene, objs, total, kPos, size, 5, -1, nullptr, nullptr);
    case Kind::Smoke:
      // Only the maximum radius varies. The start radius and growth rate stay at 1, and there are
      // no puffs and no texture, so a change in range can come only from `size`.
      return SmokeCreate(w.scene, objs, total, 0, kPos, nullptr, 1, size, 1, 0, 0, 0, nullptr, -1,
                         0);
  }
  return -1;
}

// Cases sit on and just under a limit to show that the limit itself belongs to the larger range:
// an explosion of 20 is seen at 14 miles, one of 19.9 at 10.
TEST(EffectRange, VisibleRangeGrowsWithSize) {
  struct Case {
    const char *name;
    Kind kind;
    float size;
    double miles;
  } cases[] = {
      {"explosion of radius 20", Kind::Explosion, 20, 14},
      {"explosion of radius 19.9", Kind::Explosion, 19.9f, 10},
      {"explosion of radius 4", Kind::Explosion, 4, 6},
      {"explosion of radius 3.9", Kind::Explosion, 3.9f, 3},
      {"splash of radius 8", Kind::Splash, 8, 10},
      {"splash of radius 4", Kind::Splash, 4, 6},
      {"splash of radius 3.9", Kind::Splash, 3.9f, 3},
      {"fire of radius 100", Kind::Fire, 100, 16},
      {"fire of radius 70", Kind::Fire, 70, 14},
      {"fire of radius 30", Kind::Fire, 30, 12},
      {"fire of radius 10", Kind::Fire, 10, 10},
      {"fire of radius 9.9", Kind::Fire, 9.9f, 7},
      {"smoke of max radius 400", Kind::Smoke, 400, 18},
      {"smoke of max radius 200", Kind::Smoke, 200, 16},
      {"smoke of max radius 100", Kind::Smoke, 100, 13},
      {"smoke of max radius 99", Kind::Smoke, 99, 10},
  };
  // All cases share one world, so the effects pile up in it and each is looked up by the index its
  // creator returned.
  EffectWorld w;
  for (const Case &c : cases) {
    const int n = Create(w, c.kind, c.size);
    // A failed creator gives -1, which must not be used as an index below, so this stops the test.
    ASSERT_GE(n, 0) << c.name;
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_range, Miles(c.miles)) << c.name;
  }
}

TEST(EffectCreate, ExplosionAndSplashRecords) {
  EffectWorld w;
  // The first texture name is in capitals while the world added it in lower case, yet `fire_tex`
  // is expected: the lookup ignores case.
  const int e = ExplosionCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, kPos, 12,
                                3, "KOV_FIRE", "kov_fire_ir");
  // No texture called "missing" was added. The splash must still be created, with -1 as its second
  // texture.
  const int s = SplashCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, kPos, 2, 4,
                             "kov_splash", "missing");
  ASSERT_GE(e, 0);
  ASSERT_GE(s, 0);
  struct Case {
    const char *name;
    int n;
    int kind, center_mode;
    std::uint64_t frame_int;
    float temperature;
    int tex, tex2, ref;
  } cases[] = {
      {"explosion", e, KOVExplosionKindExplosion, 0, 40, 1.0f, w.fire_tex, w.fire_ir_tex, 3},
      {"splash", s, KOVExplosionKindSplash, 1, 70, 0.0f, w.splash_tex, -1, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    KOVObject *o = w.Obj(c.n);
    // Both effects share one object type; the `kind` in their data tells them apart.
    EXPECT_EQ(o->obj_type, KOVObjTypeExplosion);
    EXPECT_FLOAT_EQ(o->obj_pos[1], 20);
    EXPECT_FLOAT_EQ(o->obj_temperature, c.temperature);
    EXPECT_EQ(o->obj_contact_bounds, nullptr);
    const auto *x = w.Data<KOVObjExplosion>(c.n);
    EXPECT_EQ(x->kind, c.kind);
    EXPECT_EQ(x->center_mode, c.center_mode);
    EXPECT_EQ(x->frame_int, c.frame_int);
    EXPECT_EQ(x->next_frame_time, 5000 + c.frame_int);
    EXPECT_EQ(x->cur_frame, 0);
    EXPECT_EQ(x->frame_repeats, 0);
    EXPECT_EQ(x->total_frame_repeats, 1);
    EXPECT_EQ(x->tex_num, c.tex);
    EXPECT_EQ(x->ir_tex_num, c.tex2);
    EXPECT_EQ(x->ref_obj_num, c.ref);
  }
  EXPECT_FLOAT_EQ(w.Data<KOVObjExplosion>(e)->radius, 12);
}

TEST(EffectCreate, FireFollowsNothingAndCanBeCrashedInto) {
  EffectWorld w;
  // Radius 15 and height 25 differ so that swapped values would be noticed.
  const int f = FireCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, kPos, 15, 25,
                           7, "kov_fire", "kov_fire_ir");
  ASSERT_GE(f, 0);
  KOVObject *o = w.Obj(f);
  EXPECT_EQ(o->obj_type, KOVObjTypeFire);
  EXPECT_FLOAT_EQ(o->obj_temperature, 1.0f);
  ASSERT_NE(o->obj_contact_bounds, nullptr);
  EXPECT_EQ(o->obj_contact_bounds->contact_shape, KOVContactShapeSpherical);
  EXPECT_EQ(o->obj_contact_bounds->crash_flags, uint64_t(KOVCrashFlagCrashable));
  EXPECT_EQ(o->obj_contact_bounds->crash_type, KOVCrashTypeFire);
  EXPECT_FLOAT_EQ(o->obj_contact_bounds->contact_radius, 15);
  const auto *d = w.Data<KOVObjFire>(f);
  EXPECT_FLOAT_EQ(d->radius, 15);
  EXPECT_FLOAT_EQ(d->height, 25);
  // A fire has no interval setting of its own here: it takes the explosion's 40 ms, so its next
  // frame is due at 5040.
  EXPECT_EQ(d->frame_int, 40u);
  EXPECT_EQ(d->next_frame_time, 5040u);
  EXPECT_EQ(d->total_frame_repeats, 1);
  EXPECT_EQ(d->tex_num, w.fire_tex);
  EXPECT_EQ(d->ir_tex_num, w.fire_ir_tex);
  // Object 7 was passed in as the one to follow, but the fire must not keep it.
  EXPECT_EQ(d->ref_obj_num, -1);
}

// The rate spreads the growth over the time needed to respawn all puffs. From radius 1 to 11 with
// 10 puffs 500 ms apart: 10 m / (10 * 0.5 s) = 2 m/s. With either factor 0 there is no such time,
// and the rate must be 0 instead of a division by zero.
TEST(EffectCreate, SmokeDerivesItsGrowthRateWhenNegative) {
  EffectWorld w;
  struct Case {
    const char *name;
    float rate;
    int units;
    long respawn;
    float want;
  } cases[] = {{"10 puffs every 500 ms grow 10 m in 5 s", -1, 10, 500, 2.0f},
               {"no respawn interval gives 0", -1, 10, 0, 0.0f},
               {"no puffs gives 0", -1, 0, 500, 0.0f},
               {"a given rate is kept", 0.5f, 10, 500, 0.5f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int n =
        SmokeCreate(w.scene, &w.core->objects, &w.core->total_objects, KOVSmokeTypeTrail, kPos,
                    nullptr, 1, 11, c.rate, 1, c.units, c.respawn, "kov_smoke_dark", 2, 9000);
    ASSERT_GE(n, 0);
    const auto *s = w.Data<KOVObjSmoke>(n);
    EXPECT_FLOAT_EQ(s->radius_rate, c.want);
    EXPECT_EQ(s->total_units, c.units);
    // Without puffs the array stays null; the loop below then runs zero times and never touches
    // it.
    EXPECT_EQ(s->units != nullptr, c.units > 0);
    for (int i = 0; i < s->total_units; i++) EXPECT_EQ(s->units[i].visibility, 0.0f);
  }
}

TEST(EffectCreate, SmokeRecordAndObject) {
  EffectWorld w;
  const float offset[3] = {0, 0, 4};
  const int n = SmokeCreate(w.scene, &w.core->objects, &w.core->total_objects, KOVSmokeTypeTrail,
                            kPos, offset, 2, 8, 1.5f, 1, 3, 3000, "kov_smoke_dark", 6, 12345);
  ASSERT_GE(n, 0);
  KOVObject *o = w.Obj(n);
  EXPECT_EQ(o->obj_type, KOVObjTypeSmoke);
  EXPECT_EQ(o->obj_life_span, 12345u);
  EXPECT_FLOAT_EQ(o->obj_temperature, 0.25f);
  ASSERT_NE(o->obj_contact_bounds, nullptr);
  EXPECT_EQ(o->obj_contact_bounds->crash_flags, 0u);
  // The contact radius is the start radius 2, not the maximum 8.
  EXPECT_FLOAT_EQ(o->obj_contact_bounds->contact_radius, 2);
  const auto *s = w.Data<KOVObjSmoke>(n);
  EXPECT_EQ(s->type, KOVSmokeTypeTrail);
  EXPECT_FLOAT_EQ(s->respawn_offset[2], 4);
  EXPECT_FLOAT_EQ(s->radius_start, 2);
  EXPECT_FLOAT_EQ(s->radius_max, 8);
  EXPECT_EQ(s->hide_at_max, 1);
  EXPECT_EQ(s->delete_when_no_units, 0);
  EXPECT_EQ(s->respawn_int, 3000u);
  // The first respawn time stays 0 and is not set to the clock plus the interval, which would be
  // 8000.
  EXPECT_EQ(s->respawn_next, 0u);
  EXPECT_EQ(s->tex_num, w.smoke_tex);
  EXPECT_EQ(s->ref_obj_num, 6);
}

TEST(EffectCreate, SparksAreTwentyUntexturedPuffs) {
  EffectWorld w;
  // A texture name is passed, yet `tex_num` must come out as -1.
  const int n = SmokeCreateSparks(w.scene, &w.core->objects, &w.core->total_objects, kPos, nullptr,
                                  "kov_smoke_dark", 1, 7000, 6);
  ASSERT_GE(n, 0);
  const auto *s = w.Data<KOVObjSmoke>(n);
  EXPECT_EQ(s->type, KOVSmokeTypeSparks);
  EXPECT_EQ(s->total_units, 20);
  EXPECT_FLOAT_EQ(s->radius_start, 1.0f);
  EXPECT_FLOAT_EQ(s->radius_max, 6);
  EXPECT_FLOAT_EQ(s->radius_rate, 1.0f);
  EXPECT_EQ(s->hide_at_max, 0);
  EXPECT_EQ(s->respawn_int, 1000u);
  EXPECT_EQ(s->tex_num, -1);
  EXPECT_EQ(s->ref_obj_num, 1);
  EXPECT_EQ(w.Obj(n)->obj_life_span, 7000u);
}

// Each call leaves out one required pointer.
TEST(EffectCreate, MissingSceneOrPositionCreatesNothing) {
  EffectWorld w;
  KOVObject ***objs = &w.core->objects;
  int *total = &w.core->total_objects;
  EXPECT_EQ(ExplosionCreate(w.core, nullptr, objs, total, kPos, 1, -1, nullptr, nullptr), -1);
  EXPECT_EQ(SplashCreate(w.core, w.scene, objs, total, nullptr, 1, -1, nullptr, nullptr), -1);
  EXPECT_EQ(FireCreate(w.core, w.scene, objs, total, nullptr, 1, 1, -1, nullptr, nullptr), -1);
  EXPECT_EQ(SmokeCreate(nullptr, objs, total, 0, kPos, nullptr, 1, 2, 1, 0, 1, 1, nullptr, -1, 0),
            -1);
  EXPECT_EQ(SmokeCreateSparks(w.scene, nullptr, total, kPos, nullptr, nullptr, -1, 0, 1), -1);
  // The count shows that no refused call took a slot in the list.
  EXPECT_EQ(w.core->total_objects, 0);
  // Without a core the frame interval is 0.
  const int e = ExplosionCreate(nullptr, w.scene, objs, total, kPos, 1, -1, nullptr, nullptr);
  // The list still belongs to the world's core, so the effect made without a core can be read back
  // through `w`.
  ASSERT_GE(e, 0);
  EXPECT_EQ(w.Data<KOVObjExplosion>(e)->frame_int, 0u);
}

}  // namespace
