// Passive motion, one pass at a time: helipads on their references, falling
// people, smoke puffs, fire and explosion frames, dropped fuel tanks landing
// on ground or water (the "over water?" query answered by the test).
#include "sim/passive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/effects.h"
#include "sim/objops.h"
#include "tests/sim/ops_world.h"
#include "tests/sim/sim_fakes.h"

namespace {

using opstest::kNow;
using opstest::OpsWorld;

// Runs one step on object n and returns its status. The step reads the global clock and pass
// length, and nothing here moves cur_millitime on, so a test that waits for a timer must advance
// it before the call.
int Pass(OpsWorld &w, int n) {
  return KOVSimApplyNaturalForce(w.core, w.Obj(n));
}

TEST(NaturalForce, NeedsASceneAndAnObject) {
  OpsWorld w;
  const int n = w.Human();
  EXPECT_EQ(KOVSimApplyNaturalForce(w.core, nullptr), -1);
  EXPECT_EQ(KOVSimApplyNaturalForce(nullptr, w.Obj(n)), -1);
  // Takes the scene away while the object stays valid, so only the missing scene can cause the -1.
  // It is put back before the last call, which shows that the same person then passes with 0.
  w.core->scene = nullptr;
  EXPECT_EQ(KOVSimApplyNaturalForce(w.core, w.Obj(n)), -1);
  w.core->scene = w.scene;
  EXPECT_EQ(Pass(w, n), 0);
}

// ---- Helipads -----------------------------------------------------------------------------------

TEST(Helipad, RidesOnAMovingReferenceOnly) {
  // Following needs both the follow flag and a reference of a type that moves. The static object
  // fails on type, and the last vessel fails on its flag.
  struct Case {
    const char *name;
    int ref_type;
    std::uint32_t flags;
    bool follows;
  } cases[] = {
      {"on a vessel", KOVObjTypeVessel, KOVHelipadFlagFollowRefObject, true},
      {"on a vehicle", KOVObjTypeVehicle, KOVHelipadFlagFollowRefObject, true},
      {"on an aircraft", KOVObjTypeAircraft, KOVHelipadFlagFollowRefObject, true},
      {"on a static object", KOVObjTypeStatic, KOVHelipadFlagFollowRefObject, false},
      {"placed relative, not following", KOVObjTypeVessel, KOVHelipadFlagRefObject, false},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int ship = w.New(c.ref_type);
    KOVObject *s = w.Obj(ship);
    s->obj_pos[0] = 1000;
    s->obj_pos[1] = 2000;
    s->obj_pos[2] = 5;
    // Headings are radians clockwise from north (+y), so the ship's forward axis is +x. The offset
    // of -30 forward gives x = 1000 - 30 = 970 with y still 2000, height adds up to 5 + 8 = 13,
    // and the headings add up to pi/2 + pi = 1.5 pi.
    s->obj_dir[0] = float(M_PI / 2);  // heading east
    const int pad = w.New(KOVObjTypeHelipad);
    KOVObjHelipad *h = w.Data<KOVObjHelipad>(pad);
    h->flags = c.flags;
    h->ref_obj_num = ship;
    h->ref_offset[1] = -30;  // 30 m astern
    h->ref_offset[2] = 8;
    h->ref_dir[0] = float(M_PI);
    // A mark that following would overwrite with 970, so a pad that still reads 7 was not moved.
    w.Obj(pad)->obj_pos[0] = 7;

    EXPECT_EQ(Pass(w, pad), 0) << c.name;
    const KOVObject *p = w.Obj(pad);
    if (c.follows) {
      EXPECT_NEAR(p->obj_pos[0], 970.0f, 1e-3) << c.name << ": astern of a ship heading east";
      EXPECT_NEAR(p->obj_pos[1], 2000.0f, 1e-3) << c.name;
      EXPECT_NEAR(p->obj_pos[2], 13.0f, 1e-4) << c.name;
      EXPECT_NEAR(p->obj_dir[0], float(1.5 * M_PI), 1e-5) << c.name;
    } else {
      EXPECT_EQ(p->obj_pos[0], 7.0f) << c.name;
      EXPECT_EQ(p->obj_pos[1], 0.0f) << c.name;
    }
  }
}

TEST(Helipad, StaysWhenItsReferenceIsGone) {
  OpsWorld w;
  const int ship = w.New(KOVObjTypeVessel);
  const int pad = w.New(KOVObjTypeHelipad);
  KOVObjHelipad *h = w.Data<KOVObjHelipad>(pad);
  h->flags = KOVHelipadFlagFollowRefObject;
  h->ref_obj_num = ship;
  w.Obj(pad)->obj_pos[2] = 4;
  w.Delete(ship);
  // Set again after the deletion so that the pad names the emptied slot whatever the deletion did
  // to this field. The pass must then leave the pad where it is and still return 0.
  h->ref_obj_num = ship;  // a stale number
  EXPECT_EQ(Pass(w, pad), 0);
  EXPECT_EQ(w.Obj(pad)->obj_pos[2], 4.0f);
}

// ---- People -------------------------------------------------------------------------------------

TEST(Human, FallsAtThreeMetresASecondOntoTheGround) {
  // A fall is 3 m/s times the pass length, at most 3 m a pass, and the result is never below the
  // ground: from 6 m with a roof at 4 m, 6 - 3 = 3 is raised to 4. The same floor lifts a person
  // from -1 to 0.
  struct Case {
    const char *name;
    float z, ground, pass_s, compression;
    std::uint32_t flags;
    float z_after;
  } cases[] = {
      {"one second", 6, 0, 1, 1, 0, 3},
      {"half a second", 6, 0, 0.5f, 1, 0, 4.5f},
      {"lands on the roof", 6, 4, 1, 1, 0, 4},
      {"never more than 3 m a pass", 20, 0, 1, 10, 0, 17},
      {"on the hoist does not fall", 6, 0, 1, 1, KOVHumanFlagHeldByHoist, 6},
      {"raised out of the ground", -1, 0, 1, 1, 0, 0},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const int n = w.Human(70, nullptr, c.flags);
    w.Obj(n)->obj_pos[2] = c.z;
    w.Obj(n)->obj_ground_elevation = c.ground;
    w.Obj(n)->obj_dir[0] = 1.0f;
    // These globals must be set after the world is built, because its constructor resets both to
    // 1.
    time_compensation = c.pass_s;
    time_compression = c.compression;
    EXPECT_EQ(Pass(w, n), 0) << c.name;
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], c.z_after) << c.name;
    EXPECT_EQ(w.Obj(n)->obj_dir[0], 1.0f) << c.name;
  }
}

// Height is absolute, not above the roof: 16 to 13 to 10 with the ground at 10. The third pass
// shows that a person who has landed stays at that height.
TEST(Human, ARoofSixMetresUpIsReachedInTwoPasses) {
  OpsWorld w;
  const int n = w.Human();
  w.Obj(n)->obj_pos[2] = 16;
  w.Obj(n)->obj_ground_elevation = 10;
  Pass(w, n);
  EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], 13);
  Pass(w, n);
  Pass(w, n);
  EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], 10);
}

// ---- Smoke --------------------------------------------------------------------------------------

struct SmokeWorld : OpsWorld {
  // A trail of `units` puffs at the origin, all hidden, growing 2 m/s up to 5 m.
  int Trail(int units, bool hide_at_max, bool die) {
    const float pos[3] = {0, 0, 0};
    const int n = SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeTrail, pos,
                              nullptr, 1, 5, 2, hide_at_max ? 1 : 0, units, 0, nullptr, -1, 0);
    // Set on the finished object: it lets the smoke end itself once a pass begins with no puff
    // visible.
    Data<KOVObjSmoke>(n)->delete_when_no_units = die ? 1 : 0;
    return n;
  }
  KOVObjSmoke *S(int n) { return Data<KOVObjSmoke>(n); }
};

TEST(Smoke, VisiblePuffsDriftAndGrowToTheirMax) {
  SmokeWorld w;
  const int n = w.Trail(2, false, false);
  // A reference into the smoke's own array of puffs, so the checks after each pass read live
  // values.
  KOVSmokeUnit &u = w.S(n)->units[0];
  u.visibility = 1;
  u.radius = 1;
  u.vx = 1;
  u.vy = -2;
  u.vz = 4;
  // The second puff stays hidden but has a climb speed, so any drift given to hidden puffs would
  // show in its z.
  KOVSmokeUnit &hidden = w.S(n)->units[1];
  hidden.vz = 4;
  // Smoke time is the product of both factors, 0.5 x 2 = 1 s. The puff therefore moves by exactly
  // its velocity, and its radius grows from 1 to 1 + 2 = 3.
  time_compensation = 0.5f;
  time_compression = 2;  // one second of smoke
  Pass(w, n);
  EXPECT_FLOAT_EQ(u.x, 1);
  EXPECT_FLOAT_EQ(u.y, -2);
  EXPECT_FLOAT_EQ(u.z, 4);
  EXPECT_FLOAT_EQ(u.radius, 3);
  EXPECT_EQ(hidden.z, 0.0f) << "hidden puffs stay";
  // The radius goes from 3 to 5 in the first of these passes. The second would make it 7, so it
  // tests the limit.
  Pass(w, n);
  Pass(w, n);
  EXPECT_FLOAT_EQ(u.radius, 5) << "held at the max";
  EXPECT_EQ(u.visibility, 1.0f) << "shown on without hide at max";
}

// The check for visible puffs uses the state at the start of the pass. In the first pass the
// radius goes from 4 past the limit of 5 and the puff hides, but the trail is kept. The second
// pass finds none visible and sets the life span to 1, a time long past on a clock at 100000.
TEST(Smoke, ATrailToldToDieGoesThePassAfterItsLastPuffHides) {
  SmokeWorld w;
  const int n = w.Trail(1, true, true);
  KOVSmokeUnit &u = w.S(n)->units[0];
  u.visibility = 1;
  u.radius = 4;  // reaches 5 within this pass and hides
  Pass(w, n);
  EXPECT_EQ(u.visibility, 0.0f);
  EXPECT_EQ(w.Obj(n)->obj_life_span, 0u) << "a puff was visible when the pass began";
  Pass(w, n);
  EXPECT_EQ(w.Obj(n)->obj_life_span, 1u) << "ends at this pass's life-span test";

  // This trail has no visible puff from the start, so the missing delete flag alone keeps its life
  // span at 0, which means no end time.
  const int keeps = w.Trail(1, true, false);
  Pass(w, keeps);
  EXPECT_EQ(w.Obj(keeps)->obj_life_span, 0u) << "not told to die";
}

TEST(Smoke, FollowsItsObjectAndRespawnsOnTime) {
  SmokeWorld w;
  const int n = w.Trail(3, true, false);
  const int source = w.New(KOVObjTypeVehicle);
  w.Obj(source)->obj_pos[0] = 50;
  w.Obj(source)->obj_pos[2] = 2;
  KOVObjSmoke *s = w.S(n);
  s->ref_obj_num = source;
  s->respawn_int = 500;
  // Due at exactly the current time, which counts as due. The smoke moves to its source before the
  // puff starts, so the puff appears at x = 50 and not at the origin.
  s->respawn_next = kNow;
  Pass(w, n);
  EXPECT_EQ(w.Obj(n)->obj_pos[0], 50.0f);
  EXPECT_EQ(s->units[0].visibility, 1.0f) << "a puff started at the followed object";
  EXPECT_EQ(s->units[0].x, 50.0f);
  EXPECT_EQ(s->respawn_next, std::uint64_t(kNow + 500));
  // The clock has not moved since the last pass, so no second puff may start. It starts once the
  // clock reaches the stored time, kNow + 500.
  Pass(w, n);
  EXPECT_EQ(s->units[1].visibility, 0.0f) << "not yet time";
  cur_millitime = kNow + 500;
  Pass(w, n);
  EXPECT_EQ(s->units[1].visibility, 1.0f);
}

// ---- Fire and explosions ------------------------------------------------------------------------

TEST(Explosion, PlaysItsFramesThenEndsOnTheLastFrame) {
  OpsWorld w;
  const int tex = w.AddTexture("kov_explosion");
  w.scene->textures[tex]->frame_count = 10;
  const float pos[3] = {0, 0, 0};
  const int n = ExplosionCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, pos, 5,
                                -1, "kov_explosion", nullptr);
  ASSERT_GE(n, 0);
  KOVObjExplosion *e = w.Data<KOVObjExplosion>(n);
  // The timing is set by hand so that each 100 ms step of the clock brings one frame change, the
  // first at kNow + 100.
  e->frame_int = 100;
  e->next_frame_time = kNow + 100;
  e->cur_frame = 0;
  e->frame_repeats = 0;
  e->total_frame_repeats = 1;
  int passes = 0;
  // Nine passes bring frame 0 to frame 9. The tenth completes the round: it counts one repeat,
  // leaves the last frame in place and sets the life span to 1. The bound of 20 ends the loop if
  // that never happens.
  for (; passes < 20 && w.Obj(n)->obj_life_span != 1; passes++) {
    cur_millitime += 100;
    Pass(w, n);
  }
  EXPECT_EQ(passes, 10) << "ten frame intervals";
  EXPECT_EQ(e->cur_frame, 9);
  EXPECT_EQ(e->frame_repeats, 1);
}

TEST(Explosion, FollowsItsObjectByTheCentreMode) {
  // The radius is 3 in each case. Mode 0 takes the higher of the object's z and the ground. In
  // mode 1 the result 5 is the ground's 2 plus the radius 3, not the object's 1 plus 3. Mode 2
  // keeps 1 even though that is below the ground.
  struct Case {
    const char *name;
    int mode;
    float followed_z, ground, z_after;
  } cases[] = {
      {"mode 0 above the ground", 0, 5, 2, 5},
      {"mode 0 kept at the ground", 0, 1, 2, 2},
      {"mode 1 raised by the radius", 1, 1, 2, 5},
      {"other modes keep the object's z", 2, 1, 2, 1},
  };
  for (const Case &c : cases) {
    OpsWorld w;
    const float pos[3] = {0, 0, 0};
    const int followed = w.New(KOVObjTypeVessel);
    w.Obj(followed)->obj_pos[0] = 30;
    w.Obj(followed)->obj_pos[2] = c.followed_z;
    const int n = ExplosionCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, pos, 3,
                                  followed, nullptr, nullptr);
    w.Data<KOVObjExplosion>(n)->center_mode = c.mode;
    // The ground height is read from the explosion itself, not from the object it follows.
    w.Obj(n)->obj_ground_elevation = c.ground;
    Pass(w, n);
    EXPECT_EQ(w.Obj(n)->obj_pos[0], 30.0f) << c.name;
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], c.z_after) << c.name;
  }
}

TEST(Fire, StaysAboveGroundAndWithoutATextureNeverExpiresByFrames) {
  OpsWorld w;
  const float pos[3] = {0, 0, -3};
  const int n = FireCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, pos, 4, 6, -1,
                           nullptr, nullptr);
  ASSERT_GE(n, 0);
  KOVObjFire *f = w.Data<KOVObjFire>(n);
  ASSERT_EQ(f->tex_num, -1);
  f->frame_int = 10;
  // One round is the limit, but without a texture there is no frame count to complete a round. The
  // frame number just keeps rising and the fire never ends this way.
  f->total_frame_repeats = 1;
  w.Obj(n)->obj_ground_elevation = 1;
  for (int i = 0; i < 100; i++) {
    cur_millitime += 10;
    Pass(w, n);
  }
  EXPECT_EQ(w.Obj(n)->obj_pos[2], 1.0f);
  EXPECT_EQ(w.Obj(n)->obj_life_span, 0u);
  // One less than the 100 passes, which leaves room for one pass that does not change the frame.
  EXPECT_GE(f->cur_frame, 99);
}

TEST(Fire, LoopsItsFramesWhenTotalPassesIsNotSet) {
  OpsWorld w;
  const int tex = w.AddTexture("kov_fire");
  w.scene->textures[tex]->frame_count = 4;
  const float pos[3] = {0, 0, 0};
  const int n = FireCreate(w.core, w.scene, &w.core->objects, &w.core->total_objects, pos, 4, 6, -1,
                           "kov_fire", nullptr);
  KOVObjFire *f = w.Data<KOVObjFire>(n);
  f->frame_int = 10;
  // A negative total means no limit. Nine passes over four frames complete at least two rounds,
  // with one pass to spare, and the frame number must return below 4 each time.
  f->total_frame_repeats = -1;
  for (int i = 0; i < 9; i++) {
    cur_millitime += 10;
    Pass(w, n);
  }
  EXPECT_EQ(w.Obj(n)->obj_life_span, 0u);
  EXPECT_LT(f->cur_frame, 4);
  EXPECT_GE(f->frame_repeats, 2);
}

// ---- Dropped fuel tanks -------------------------------------------------------------------------

struct TankWorld : OpsWorld {
  TankWorld() {
    // In milliseconds. Landing adds this to the clock to give the tank its end time.
    core->options.fuel_tank_life_span = 60000;
    AddTexture("kov_splash");
    AddTexture("kov_smoke_light");
  }
  // A tank falling from height z over ground at elevation ground.
  int Tank(float z, float ground, float vel_z = 0) {
    const int n = New(KOVObjTypeFuelTank);
    // The contact radius of 0.6 m is below 1, so a splash from this tank gets the smallest size.
    KOVObjAddContactBoundsSpherical(Obj(n), 0, KOVCrashTypeAircraft, 0.6f);
    Obj(n)->obj_pos[2] = z;
    Obj(n)->obj_ground_elevation = ground;
    KOVObjFuelTank *t = Data<KOVObjFuelTank>(n);
    t->vel_z = vel_z;
    // Velocities are positive upwards, so the lowest allowed value is the fastest fall.
    t->vel_z_min = -30.48f;
    // The tank's bottom is this far below its position, so a tank at rest on solid ground has its
    // z 0.5 m above it.
    t->belly_to_center_height = 0.5f;
    return n;
  }
  KOVObjFuelTank *T(int n) { return Data<KOVObjFuelTank>(n); }
};

TEST(FuelTank, FallsUnderGravityAlongItsHeadingUpToTheLowestSpeed) {
  TankWorld w;
  // Gravity would give -30 - 9.8 = -39.8, which is held at -30.48. The position then uses the
  // limited speed, not the old one. Heading east, 10 forward becomes +10 in x and 2 to the right
  // becomes -2 in y.
  const int n = w.Tank(1000, 0, -30);
  w.Obj(n)->obj_dir[0] = float(M_PI / 2);  // heading east
  w.T(n)->vel_y = 10;                      // forward
  w.T(n)->vel_x = 2;                       // to the right
  Pass(w, n);
  EXPECT_FLOAT_EQ(w.T(n)->vel_z, -30.48f) << "no faster than 100 ft/s";
  EXPECT_NEAR(w.Obj(n)->obj_pos[0], 10.0f, 1e-4);
  EXPECT_NEAR(w.Obj(n)->obj_pos[1], -2.0f, 1e-4);
  EXPECT_NEAR(w.Obj(n)->obj_pos[2], 1000 - 30.48f, 1e-3);
  EXPECT_EQ(w.T(n)->flags & KOVFuelTankFlagLanded, 0u);

  const int slow = w.Tank(1000, 0, 0);
  time_compensation = 0.5f;
  Pass(w, slow);
  // Half a second of gravity from rest: 9.8 x 0.5 = 4.9 m/s downwards.
  EXPECT_FLOAT_EQ(w.T(slow)->vel_z, -4.9f);
}

// A splash needs both a water base and nothing below the tank. A deck over water is treated like
// land.
struct LandingCase {
  const char *name;
  bool water_base;       // the scene's ground base is water
  bool something_below;  // the view below the tank shows an object
  bool splashes;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const LandingCase &c, std::ostream *os) {
  *os << c.name;
}

class FuelTankLanding : public testing::TestWithParam<LandingCase> {};

// The tank lands when its bottom passes the ground: it asks once what lies
// below, then splashes and floats, or thuds and leaves a puff of smoke.
TEST_P(FuelTankLanding, SplashesOnOpenWaterElseLeavesAPuff) {
  const LandingCase &c = GetParam();
  // Declared before the world so that it outlives it: locals are destroyed in reverse order.
  simfakes::Scope fakes;
  TankWorld w;
  if (c.water_base) w.scene->ground_flags |= 0x2;
  const int n = w.Tank(2.0f, 1.0f, -2.0f);
  // The fake's answer is stored by object number, so it can be set only once the tank exists.
  simfakes::ground_view.something_below[n] = c.something_below;

  Pass(w, n);  // 2 - 11.8 m: through the ground
  EXPECT_NE(w.T(n)->flags & KOVFuelTankFlagLanded, 0u);
  // The end time counts from the landing, not from the drop.
  EXPECT_EQ(w.Obj(n)->obj_life_span, std::uint64_t(kNow + 60000));
  EXPECT_EQ(simfakes::ground_view.over_water_calls, 1);
  EXPECT_EQ(simfakes::ground_view.last_obj_num, n);
  if (c.splashes) {
    // On water the position itself is put at the surface, 1.0. On solid ground the 0.5 m to the
    // bottom is added, giving 1.5.
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], 1.0f) << "floats at the surface";
    ASSERT_EQ(w.Count(KOVObjTypeExplosion), 1);
    EXPECT_EQ(w.Count(KOVObjTypeSmoke), 0);
    const int s = w.First(KOVObjTypeExplosion);
    const KOVObjExplosion *e = w.Data<KOVObjExplosion>(s);
    EXPECT_EQ(e->kind, KOVExplosionKindSplash);
    EXPECT_FLOAT_EQ(e->radius, 1.5f);  // 1.5 x a contact radius below 1 taken as 1
    // The splash refers to the tank, so it can follow it.
    EXPECT_EQ(e->ref_obj_num, n);
  } else {
    EXPECT_FLOAT_EQ(w.Obj(n)->obj_pos[2], 1.5f) << "rests on its bottom";
    ASSERT_EQ(w.Count(KOVObjTypeSmoke), 1);
    EXPECT_EQ(w.Count(KOVObjTypeExplosion), 0);
    const int s = w.First(KOVObjTypeSmoke);
    const KOVObjSmoke *p = w.Data<KOVObjSmoke>(s);
    EXPECT_FLOAT_EQ(p->radius_start, 0.5f);
    EXPECT_FLOAT_EQ(p->radius_max, 2.0f);
    EXPECT_EQ(p->total_units, 1);
    EXPECT_EQ(p->hide_at_max, 1);
    // The interval equals the puff's life of 3000 ms, so the smoke reaches its end when a second
    // puff would be due.
    EXPECT_EQ(p->respawn_int, 3000u);
    EXPECT_EQ(w.Obj(s)->obj_life_span, std::uint64_t(kNow + 3000));
  }

  // Landed: it moves no more.
  const float z = w.Obj(n)->obj_pos[2];
  // A second pass with the speed left as it is: the landed flag must stop both the fall and a
  // second query, so the call count stays at 1.
  Pass(w, n);
  EXPECT_EQ(w.Obj(n)->obj_pos[2], z);
  EXPECT_EQ(simfakes::ground_view.over_water_calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FuelTankLanding,
                         testing::Values(LandingCase{"open_water", true, false, true},
                                         LandingCase{"deck_over_water", true, true, false},
                                         LandingCase{"land", false, false, false},
                                         LandingCase{"roof_on_land", false, true, false}),
                         [](const testing::TestParamInfo<LandingCase> &info) {
                           // These become parts of test names, which must be unique and may hold
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(FuelTank, ALargeTankMakesALargerSplash) {
  simfakes::Scope fakes;
  TankWorld w;
  w.scene->ground_flags |= 0x2;
  const int n = w.Tank(0.5f, 0.0f, -2.0f);
  // Gives the tank a contact radius of 2 m in place of the helper's 0.6, so the splash radius is
  // 1.5 x 2 = 3. The minimum of 1 plays no part here.
  KOVObjAddContactBoundsSpherical(w.Obj(n), 0, KOVCrashTypeAircraft, 2.0f);
  Pass(w, n);
  const int s = w.First(KOVObjTypeExplosion);
  ASSERT_GE(s, 0);
  EXPECT_FLOAT_EQ(w.Data<KOVObjExplosion>(s)->radius, 3.0f);
}

}  // namespace

namespace {

// ---- In the object loop -------------------------------------------------------------------------

TEST(ObjectLoop, ATrailThatDiesOutIsGoneThePassAfterItsLastPuffHides) {
  // The same set-up as the single-pass smoke test, run through the loop that also deletes. The
  // first update hides the puff and keeps the trail. The second sets the life span to 1 and its
  // life-span test removes the trail at once.
  SmokeWorld w;
  const int n = w.Trail(1, true, true);
  w.S(n)->units[0].visibility = 1;
  w.S(n)->units[0].radius = 4;
  ASSERT_EQ(KOVSimUpdateSceneObjects(w.core, w.scene), 0);
  ASSERT_NE(w.Obj(n), nullptr);
  ASSERT_EQ(KOVSimUpdateSceneObjects(w.core, w.scene), 0);
  EXPECT_EQ(w.Obj(n), nullptr);
}

TEST(ObjectLoop, ADroppedTankLandsAndItsPuffRunsInTheSamePass) {
  simfakes::Scope fakes;
  TankWorld w;
  // The speed becomes -2 - 9.8 = -11.8 m/s, so the tank passes the ground in the first update. The
  // base is not water, so it leaves a puff.
  const int n = w.Tank(0.6f, 0.0f, -2.0f);
  ASSERT_EQ(KOVSimUpdateSceneObjects(w.core, w.scene), 0);
  EXPECT_NE(w.T(n)->flags & KOVFuelTankFlagLanded, 0u);
  const int puff = w.First(KOVObjTypeSmoke);
  // The loop visits slots in rising order, so an object made in a later slot is still reached in
  // this update. The check also fails if no smoke was made, as the search then returns -1.
  ASSERT_GT(puff, n) << "made in a later slot";
  EXPECT_EQ(w.Data<KOVObjSmoke>(puff)->respawn_next, std::uint64_t(kNow + 3000))
      << "visited in the pass it was made: its first puff is out";
  // Exactly the tank's end time, which already counts as over.
  cur_millitime = kNow + 60000;
  ASSERT_EQ(KOVSimUpdateSceneObjects(w.core, w.scene), 0);
  EXPECT_EQ(w.Obj(n), nullptr) << "the tank's life span is over";
}

}  // namespace
