// Placing objects (directly, with the flight model, and relative to another
// object) and the ground search over support surfaces and heightfields.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "tests/support/objfiles_fixture.h"
#include "sfm/sfm.h"
#include "sim/ground.h"
#include "sim/warp.h"
#include "world/aircraft.h"
#include "world/object.h"

namespace {

using objfiles::World;

constexpr float kHalfPi = 3.14159265f / 2;

TEST(Warp, CopiesGivenValuesIntoTheObjectAndItsFlightModel) {
  World w;
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *o = w.Obj(n);
  KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
  a->fdm = SFMModelAllocate();
  const float pos[3] = {1, 2, 3}, dir[3] = {0.5f, 0.25f, 0.125f};
  KOVSimWarpObject(w.scene, o, pos, nullptr);
  EXPECT_EQ(o->obj_pos[1], 2.0f);
  EXPECT_DOUBLE_EQ(a->fdm->z, 3.0);
  EXPECT_DOUBLE_EQ(a->fdm->heading, 0.0);  // no direction given
  KOVSimWarpObject(w.scene, o, nullptr, dir);
  EXPECT_EQ(o->obj_dir[2], 0.125f);
  EXPECT_DOUBLE_EQ(a->fdm->bank, 0.125);
  EXPECT_DOUBLE_EQ(a->fdm->x, 1.0);

  // The object's own fields: nothing changes in it, the model follows.
  a->fdm->x = 99;
  KOVSimWarpObject(w.scene, o, o->obj_pos, o->obj_dir);
  EXPECT_EQ(o->obj_pos[0], 1.0f);
  EXPECT_DOUBLE_EQ(a->fdm->x, 1.0);
  delete a->fdm;
  a->fdm = nullptr;

  KOVSimWarpObject(nullptr, o, pos, dir);
  KOVSimWarpObject(w.scene, nullptr, pos, dir);
}

TEST(Warp, RefreshesTheCachedHeadingOfGroundAndBoxes) {
  World w;
  const int g = w.New(KOVObjTypeGround);
  KOVObjAddContactBoundsRectangular(w.Obj(g), 0, 0, -1, 1, -1, 1, 0, 1);
  const float dir[3] = {kHalfPi, 0, 0};
  KOVSimWarpObject(w.scene, w.Obj(g), nullptr, dir);
  EXPECT_NEAR(w.Data<KOVObjGround>(g)->cos_heading, 0.0f, 1e-6);
  EXPECT_NEAR(w.Data<KOVObjGround>(g)->sin_heading, -1.0f, 1e-6);
  EXPECT_NEAR(w.Obj(g)->obj_contact_bounds->sin_heading, -1.0f, 1e-6);
}

TEST(WarpRelative, TurnsTheOffsetByTheReferencesAttitude) {
  World w;
  const int ref = w.New(KOVObjTypeVessel), obj = w.New(KOVObjTypeStatic);
  KOVObject *r = w.Obj(ref);
  r->obj_pos[0] = 100;
  r->obj_pos[1] = 50;
  r->obj_dir[0] = kHalfPi;
  const float offset[3] = {10, 0, 0};
  KOVSimWarpObjectRelative(w.scene, w.Obj(obj), w.core->objects, w.core->total_objects, ref, offset,
                           nullptr);
  // Heading pi/2: x goes to minus y.
  EXPECT_NEAR(w.Obj(obj)->obj_pos[0], 100.0f, 1e-4);
  EXPECT_NEAR(w.Obj(obj)->obj_pos[1], 40.0f, 1e-4);
  EXPECT_FLOAT_EQ(w.Obj(obj)->obj_dir[0], kHalfPi);

  // A bank of pi/2 (right wing down) carries the right side downwards.
  r->obj_dir[0] = 0;
  r->obj_dir[2] = kHalfPi;
  const float dir_offset[3] = {6.0f, 0, 0};
  KOVSimWarpObjectRelative(w.scene, w.Obj(obj), w.core->objects, w.core->total_objects, ref, offset,
                           dir_offset);
  EXPECT_NEAR(w.Obj(obj)->obj_pos[0], 100.0f, 1e-4);
  EXPECT_NEAR(w.Obj(obj)->obj_pos[2], -10.0f, 1e-4);
  EXPECT_NEAR(w.Obj(obj)->obj_dir[0], 6.0f, 1e-5);  // sanitized sum
  EXPECT_NEAR(w.Obj(obj)->obj_dir[2], kHalfPi, 1e-5);

  // No offset: onto the reference. An unallocated reference: nothing.
  KOVSimWarpObjectRelative(w.scene, w.Obj(obj), w.core->objects, w.core->total_objects, ref,
                           nullptr, nullptr);
  EXPECT_NEAR(w.Obj(obj)->obj_pos[2], 0.0f, 1e-6);
  KOVSimWarpObjectRelative(w.scene, w.Obj(obj), w.core->objects, w.core->total_objects, 7, offset,
                           nullptr);
  EXPECT_NEAR(w.Obj(obj)->obj_pos[0], 100.0f, 1e-4);
}

TEST(FlatContactRadius, IsTheRadiusOrTheLargerBoxExtent) {
  World w;
  const int s = w.New(KOVObjTypeStatic), b = w.New(KOVObjTypeStatic), none = w.New(1);
  KOVObjAddContactBoundsCylendrical(w.Obj(s), 0, 0, 3, 0, 1);
  KOVObjAddContactBoundsRectangular(w.Obj(b), 0, 0, -5, 5, -2, 2, 0, 1);  // 10 wide, 4 long
  EXPECT_FLOAT_EQ(KOVSimGetFlatContactRadius(w.Obj(s)), 3.0f);
  EXPECT_FLOAT_EQ(KOVSimGetFlatContactRadius(w.Obj(b)), 10.0f);
  EXPECT_EQ(KOVSimGetFlatContactRadius(w.Obj(none)), 0.0f);
  EXPECT_EQ(KOVSimGetFlatContactRadius(nullptr), 0.0f);
}

struct SurfaceCase {
  const char *name;
  float x, y, z;
  float expected;
};

class SupportSurface : public ::testing::TestWithParam<SurfaceCase> {};

// A cylinder of radius 4 topped at 10 m at the origin, and a box 20 long
// (y) and 2 wide (x) topped at 5 m at (100, 0) turned to heading pi/2.
TEST_P(SupportSurface, IsFoundWithinItsShapeAtMostFiveCentimetresAbove) {
  const SurfaceCase &c = GetParam();
  World w;
  const int cyl = w.New(KOVObjTypeStatic), box = w.New(KOVObjTypeStatic);
  KOVObjAddContactBoundsCylendrical(w.Obj(cyl), KOVCrashFlagSupportSurface, 0, 4, 0, 10);
  KOVObjAddContactBoundsRectangular(w.Obj(box), KOVCrashFlagSupportSurface, 0, -1, 1, -10, 10, 0,
                                    5);
  const float box_pos[3] = {100, 0, 0}, box_dir[3] = {kHalfPi, 0, 0};
  KOVSimWarpObject(w.scene, w.Obj(box), box_pos, box_dir);
  const float pos[3] = {c.x, c.y, c.z};
  EXPECT_NEAR(KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, pos), c.expected,
              1e-5);
}

const SurfaceCase kSurfaceCases[] = {
    {"OnTheRimExactlyFiveCentimetresBelowTheTop", 4, 0, 9.95f, 10},
    {"SixCentimetresBelowTheTopIsNotFound", 0, 0, 9.94f, 0},
    {"FarAboveTheTop", 1, 1, 500, 10},
    {"OutsideTheRadius", 4.1f, 0, 20, 0},
    {"TheTurnedBoxAlongX", 109, 0.5f, 6, 5},
    {"TheTurnedBoxNoLongerAlongY", 100, 9, 6, 0},
    {"EmptyGroundIsZero", 50, 50, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SupportSurface, ::testing::ValuesIn(kSurfaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SupportSurface, SphereTopsAndNegativeToleranceAndOtherFlags) {
  World w;
  const int s = w.New(KOVObjTypeStatic), crashable = w.New(KOVObjTypeStatic);
  KOVObject *o = w.Obj(s);
  o->obj_pos[2] = 2;
  KOVObjAddContactBoundsSpherical(o, KOVCrashFlagSupportSurface, 0, 3);
  KOVObjAddContactBoundsSpherical(w.Obj(crashable), KOVCrashFlagCrashable, 0, 50);
  const float top[3] = {0, 0, 5}, below[3] = {0, 0, 4.99f};
  EXPECT_FLOAT_EQ(KOVSimSupportSurfaceHeight(o, o->obj_contact_bounds, top, -1), 5.0f);
  EXPECT_EQ(KOVSimSupportSurfaceHeight(o, o->obj_contact_bounds, below, -1), 0.0f);
  EXPECT_FLOAT_EQ(KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, top), 5.0f);
  EXPECT_EQ(KOVSimFindGround(nullptr, w.core->objects, w.core->total_objects, top), 0.0f);
  EXPECT_EQ(KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, nullptr), 0.0f);
  EXPECT_EQ(KOVSimFindGround(w.scene, nullptr, 0, top), 0.0f);
}

// Gives ground object g a 2 x 2 heightfield side metres square and 20 m
// high, at the given elevation, with the four grid heights z.
KOVObjGround *SetHeightfield(World &w, int g, float elevation, float side,
                             const std::array<double, 4> &z) {
  KOVObjGround *gr = w.Data<KOVObjGround>(g);
  gr->elevation = elevation;
  gr->x_len = gr->y_len = side;
  gr->z_len = 20;
  gr->grid_points_x = gr->grid_points_y = 2;
  gr->grid_points_total = 4;
  gr->z_point_value = static_cast<double *>(malloc(4 * sizeof(double)));
  for (int i = 0; i < 4; i++) gr->z_point_value[i] = z[i];
  return gr;
}

TEST(HeightfieldGround, GivesTheFlatBaseAndTheTerrainWhicheverIsHigher) {
  World w;
  const int g = w.New(KOVObjTypeGround);
  KOVObject *o = w.Obj(g);
  o->obj_pos[2] = 1;
  KOVObjGround *gr = SetHeightfield(w, g, 4, 100, {12, 12, 12, 12});
  // No contact bounds: the flat base counts only right at the centre.
  const float centre[3] = {0, 0, 0}, inside[3] = {20, 20, 0}, outside[3] = {500, 0, 0};
  EXPECT_FLOAT_EQ(KOVSimHFGetGroundHeight(o, centre), 13.0f);
  EXPECT_FLOAT_EQ(KOVSimHFGetGroundHeight(o, inside), 13.0f);
  EXPECT_EQ(KOVSimHFGetGroundHeight(o, outside), 0.0f);
  // Without contact bounds a high flat base does not count off the centre.
  gr->elevation = 30;
  EXPECT_FLOAT_EQ(KOVSimHFGetGroundHeight(o, inside), 13.0f);
  // A wide flat base above the terrain wins within its radius.
  KOVObjAddContactBoundsCylendrical(o, 0, 0, 1000, 0, 0);
  gr->elevation = 30;
  EXPECT_FLOAT_EQ(KOVSimHFGetGroundHeight(o, outside), 31.0f);
  EXPECT_FLOAT_EQ(KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, inside), 31.0f);
  // Only ground objects have heightfields.
  const int s = w.New(KOVObjTypeStatic);
  EXPECT_EQ(KOVSimHFGetGroundHeight(w.Obj(s), centre), 0.0f);
}

// The indexed search against the whole-list search, bit for bit, over a
// grid of points spanning cell edges, for shapes that stress the filing: a
// table of objects, each case one shape kind among plain neighbours.
struct IndexShape {
  const char *name;
  void (*make)(World &w);
};
void PrintTo(const IndexShape &s, std::ostream *os) {
  *os << s.name;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

int Surface(World &w, float x, float y, float z) {
  const int n = w.New(KOVObjTypeStatic);
  KOVObject *o = w.Obj(n);
  o->obj_pos[0] = x;
  o->obj_pos[1] = y;
  o->obj_pos[2] = z;
  return n;
}
void Cylinder(World &w, float x, float y, float z, float r, float top) {
  KOVObjAddContactBoundsCylendrical(w.Obj(Surface(w, x, y, z)), KOVCrashFlagSupportSurface, 0, r, 0,
                                    top);
}
void Box(World &w, float x, float y, float z, float heading, float x0, float x1, float y0,
         float y1) {
  const int n = Surface(w, x, y, z);
  KOVObjAddContactBoundsRectangular(w.Obj(n), KOVCrashFlagSupportSurface, 0, x0, x1, y0, y1, 0, 2);
  const float dir[3] = {heading, 0, 0};
  KOVSimWarpObject(w.scene, w.Obj(n), nullptr, dir);
}

const IndexShape kIndexShapes[] = {
    {"CylindersOnCellCorners",
     [](World &w) {
       for (float x : {-64.0f, 0.0f, 64.0f, 127.9f})
         for (float y : {-64.0f, 0.0f, 63.99f}) Cylinder(w, x, y, 0, 3, 1 + x / 100);
     }},
    {"SpheresAndEqualTops",
     [](World &w) {
       for (int i = 0; i < 6; i++) {
         const int n = Surface(w, 10.0f * i - 30, 64.5f, 0);
         KOVObjAddContactBoundsSpherical(w.Obj(n), KOVCrashFlagSupportSurface, 0, 8);
       }
     }},
    {"LongBoxesTurnedEveryWayFromMidCell",
     [](World &w) {
       for (int i = 0; i < 12; i++)
         Box(w, 64 * (i % 4) - 96, 64 * (i / 4) - 64, 0.1f * i, 0.5f * i, -5, 7, -60, 2);
     }},
    {"ABoxWhoseHeadingWasNeverSetHoldsEverywhere",
     [](World &w) {
       const int n = Surface(w, 500, 500, 3);
       KOVObjAddContactBoundsRectangular(w.Obj(n), KOVCrashFlagSupportSurface, 0, -1, 1, -1, 1, 0,
                                         1);
       w.Obj(n)->obj_contact_bounds->cos_heading = 0;
       w.Obj(n)->obj_contact_bounds->sin_heading = 0;
       Cylinder(w, 0, 0, 0, 2, 2);
     }},
    {"ARunwayWiderThanTheGridLimit",
     [](World &w) {
       Box(w, 0, 0, -1, 0.3f, -20, 20, -3000, 3000);
       Cylinder(w, 5, 5, 0, 4, 1);
     }},
    {"NotFiniteSizesAndPlaces",
     [](World &w) {
       Cylinder(w, 0, 0, 0, kInf, 1.5f);
       Cylinder(w, 30, 30, 0, kNaN, 2.5f);
       Cylinder(w, kNaN, 0, 0, 3, 3.5f);
       Box(w, 10, 10, 0, 0, -kInf, 1, -1, 1);
       Cylinder(w, 2e7f, 0, 0, 3, 4.5f);
     }},
    {"OtherFlagsAndNoBoundsAreNoSurfaces",
     [](World &w) {
       KOVObjAddContactBoundsCylendrical(w.Obj(Surface(w, 0, 0, 0)), KOVCrashFlagCrashable, 0, 50,
                                         0, 9);
       Surface(w, 1, 1, 0);
       Cylinder(w, 1, 1, 0, 2, 0.5f);
     }},
    {"AHeightfieldGroundObject",
     [](World &w) {
       const int g = w.New(KOVObjTypeGround);
       SetHeightfield(w, g, 2, 200, {3, 4, 5, 6});
       KOVObjAddContactBoundsCylendrical(w.Obj(g), 0, 0, 50, 0, 0);
       Cylinder(w, 20, 20, 0, 5, 9);
     }},
};

class GroundIndex : public ::testing::TestWithParam<IndexShape> {};

TEST_P(GroundIndex, GivesTheWholeListsHeightEverywhere) {
  World w;
  GetParam().make(w);
  KOVSimGroundIndex index;
  KOVSimGroundIndexUpdate(&index, w.core->objects, w.core->total_objects, -1);
  int raised = 0;
  for (float x = -140; x <= 140; x += 1.75f) {
    for (float y = -100; y <= 100; y += 1.75f) {
      for (float z : {0.96f, 2.0f, 50.0f}) {
        const float pos[3] = {x, y, z};
        const float whole = KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, pos);
        const float indexed =
            KOVSimFindGroundIndexed(w.scene, &index, w.core->objects, w.core->total_objects, pos);
        ASSERT_EQ(std::memcmp(&whole, &indexed, sizeof(float)), 0)
            << x << " " << y << " " << z << ": " << whole << " vs " << indexed;
        raised += whole > 0.0f ? 1 : 0;
      }
    }
  }
  EXPECT_GT(raised, 0);
  // Points beyond the grid and not finite are searched over the whole list.
  for (const float far : {3e7f, -kInf, kNaN}) {
    const float pos[3] = {far, 0, 10};
    const float whole = KOVSimFindGround(w.scene, w.core->objects, w.core->total_objects, pos);
    const float indexed =
        KOVSimFindGroundIndexed(w.scene, &index, w.core->objects, w.core->total_objects, pos);
    EXPECT_EQ(std::memcmp(&whole, &indexed, sizeof(float)), 0) << far;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GroundIndex, ::testing::ValuesIn(kIndexShapes),
                         [](const auto &info) { return std::string(info.param.name); });

// The object left changing is tested as it is at each search, objects added
// after the last update too; once it is no longer the changing one it stays
// where it was filed.
TEST(GroundIndex, TestsTheChangingAndTheNewObjectsAsTheyAre) {
  World w;
  Cylinder(w, 0, 0, 0, 2, 1);
  const int moving = Surface(w, 100, 100, 0);
  KOVObjAddContactBoundsCylendrical(w.Obj(moving), KOVCrashFlagSupportSurface, 0, 2, 0, 3);
  KOVSimGroundIndex index;
  KOVSimGroundIndexUpdate(&index, w.core->objects, w.core->total_objects, moving);
  auto find = [&](float x, float y) {
    const float pos[3] = {x, y, 10};
    return KOVSimFindGroundIndexed(w.scene, &index, w.core->objects, w.core->total_objects, pos);
  };
  EXPECT_FLOAT_EQ(find(0, 0), 1.0f);
  w.Obj(moving)->obj_pos[0] = 300;  // moved after the update
  EXPECT_FLOAT_EQ(find(300, 100), 3.0f);
  EXPECT_EQ(find(100, 100), 0.0f);
  Cylinder(w, -300, 0, 0, 2, 4);  // added after the update
  EXPECT_FLOAT_EQ(find(-300, 0), 4.0f);

  // The next update files both where they are now.
  KOVSimGroundIndexUpdate(&index, w.core->objects, w.core->total_objects, -1);
  EXPECT_FLOAT_EQ(find(300, 100), 3.0f);
  EXPECT_FLOAT_EQ(find(-300, 0), 4.0f);
  EXPECT_EQ(index.changing, -1);
  EXPECT_EQ(index.seen, 3);

  // Without an index: the whole list.
  const float pos[3] = {0, 0, 10};
  EXPECT_FLOAT_EQ(
      KOVSimFindGroundIndexed(w.scene, nullptr, w.core->objects, w.core->total_objects, pos), 1.0f);
  KOVSimGroundIndexUpdate(nullptr, w.core->objects, w.core->total_objects, 0);
}

}  // namespace
