// Premodeled buildings and towers: sizes and defaults, contact bounds and
// the red obstruction lights of towers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/objfiles_fixture.h"
#include "world/object.h"
#include "world/premodeled.h"

namespace {

using objfiles::CaptureStderr;
using objfiles::World;

// Creates premodeled objects by style name and word list, then reads back the object record, its
// contact bounds and its tower lights. Make passes the vector's size and pointers to
// KOVObjPremodeledNew, holds back stderr (handing it out through err if asked) and returns the
// object number, which World's Obj and Data turn into records. Each test builds its own World, so
// object and texture numbers start afresh.
int Make(World &w, const char *style, std::vector<const char *> words, std::string *err = nullptr) {
  int n = -1;
  const std::string e = CaptureStderr(
      [&] { n = KOVObjPremodeledNew(w.core, w.scene, style, int(words.size()), words.data()); });
  if (err != nullptr) *err = e;
  return n;
}

// One row: the words handed in and the values expected back. Range, width and length are taken as
// written, but the height word is in feet, so "100" gives 100 * 0.3048 = 30.48.
struct SizeCase {
  const char *name;
  const char *style;
  std::vector<const char *> words;
  int kind;
  float range, width, length, height;
  int shape;     // contact shape
  // Not compared for rectangular rows. The power tower's 9.144 is 0.3 of its 30.48 height; the
  // other cylinders have 5.
  float radius;  // cylinders
};

// Words left out fall back to the style's defaults, such as 50 ft (15.24) for a building's height.
// A word that is present but not a number counts as 0 instead: "far" and "wide" zero the range and
// width, while length and height keep 20 and 15.24. Style names match whatever their case.
const SizeCase kSizeCases[] = {
    {"BuildingDefaults", "building", {}, 0, 1000, 50, 20, 15.24f, KOVContactShapeRectangular, 0},
    {"BuildingWords",
     "Building",
     {"2000", "30", "40", "100"},
     0,
     2000,
     30,
     40,
     30.48f,
     KOVContactShapeRectangular,
     0},
    {"ControlTowerWithOnlyARange",
     "control_tower",
     {"1500"},
     1,
     1500,
     15,
     15,
     24.384f,
     KOVContactShapeRectangular,
     0},
    {"TowerDefaults", "tower", {}, 4, 1000, 0, 0, 24.384f, KOVContactShapeCylendrical, 5},
    {"RadioTower",
     "RADIO_TOWER",
     {"900", "200"},
     5,
     900,
     0,
     0,
     60.96f,
     KOVContactShapeCylendrical,
     5},
    {"PowerTowerRadiusFollowsHeight",
     "power_transmission_tower",
     {"1000", "100"},
     3,
     1000,
     0,
     0,
     30.48f,
     KOVContactShapeCylendrical,
     9.144f},
    {"WordsThatAreNotNumbersReadAsZero",
     "building",
     {"far", "wide"},
     0,
     0,
     0,
     20,
     15.24f,
     KOVContactShapeRectangular,
     0},
};

class PremodeledSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PremodeledSizes, TakeTheirWordsOrDefaultsAndGetTheirContactShape) {
  const SizeCase &c = GetParam();
  World w;
  const int n = Make(w, c.style, c.words);
  ASSERT_GE(n, 0);
  KOVObject *o = w.Obj(n);
  const KOVObjPremodeled *pm = w.Data<KOVObjPremodeled>(n);
  EXPECT_EQ(o->obj_type, KOVObjTypePremodeled);
  EXPECT_EQ(pm->kind, c.kind);
  EXPECT_FLOAT_EQ(o->obj_range, c.range);
  EXPECT_FLOAT_EQ(pm->width, c.width);
  EXPECT_FLOAT_EQ(pm->length, c.length);
  EXPECT_NEAR(pm->height, c.height, 1e-3);
  const KOVContactBounds *cb = o->obj_contact_bounds;
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->contact_shape, c.shape);
  // The box is centred on the object in x and y and stands on its origin: a width of 50 spans -25
  // to 25, and z runs from 0 to the height.
  if (c.shape == KOVContactShapeRectangular) {
    EXPECT_EQ(cb->crash_flags, 0x6u);
    EXPECT_EQ(cb->crash_type, KOVCrashTypeBuilding);
    EXPECT_FLOAT_EQ(cb->contact_x_min, -c.width / 2);
    EXPECT_FLOAT_EQ(cb->contact_x_max, c.width / 2);
    EXPECT_FLOAT_EQ(cb->contact_y_min, -c.length / 2);
    EXPECT_FLOAT_EQ(cb->contact_y_max, c.length / 2);
    EXPECT_EQ(cb->contact_z_min, 0.0f);
    EXPECT_NEAR(cb->contact_z_max, c.height, 1e-3);
  } else {
    EXPECT_EQ(cb->crash_flags, 0x2u);
    EXPECT_EQ(cb->crash_type, KOVCrashTypeObstruction);
    EXPECT_NEAR(cb->contact_radius, c.radius, 1e-3);
    EXPECT_EQ(cb->contact_h_min, 0.0f);
    EXPECT_NEAR(cb->contact_h_max, c.height, 1e-3);
    // No cylinder row gives a third word, the light count, and without it a tower gets no lights.
    EXPECT_EQ(o->total_obj_lights, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, PremodeledSizes, ::testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Premodeled, TowerLightsGoFromTheTopDownEveryOtherBlinking) {
  World w;
  const int n = Make(w, "tower", {"1500", "100", "4"});
  KOVObject *o = w.Obj(n);
  ASSERT_EQ(o->total_obj_lights, 4);
  // The spacing is the height divided by the count, 30.48 / 4 = 7.62, so the first light sits at
  // the very top and the last one step above the base.
  const float z[4] = {30.48f, 22.86f, 15.24f, 7.62f};
  for (int i = 0; i < 4; i++) {
    const KOVObjLight *l = o->obj_lights[i];
    EXPECT_NEAR(l->z, z[i], 1e-4) << i;
    EXPECT_EQ(l->x, 0.0f);
    EXPECT_EQ(l->radius, 2);
    EXPECT_EQ(l->r, 1.0f);
    EXPECT_EQ(l->g, 0.0f);
    EXPECT_EQ(l->a, 1.0f);
    const bool strobe = i % 2 == 0;
    EXPECT_EQ(l->flags, strobe ? 0x3u : 0x1u) << i;
    EXPECT_EQ(l->on_int, strobe ? 800 : 0) << i;
    EXPECT_EQ(l->off_int, strobe ? 1700 : 0) << i;
  }
  EXPECT_FLOAT_EQ(o->obj_contact_bounds->contact_radius, 5.0f);
  EXPECT_NEAR(o->obj_contact_bounds->contact_h_max, 30.48f, 1e-4);
}

TEST(Premodeled, TexturesAreLookedUpByNameAndOnlyTheGivenCount) {
  World w;
  w.AddTexture("walls");
  w.AddTexture("roof");
  const int b = Make(w, "building", {"1", "2", "3", "4", "roof", "missing", "walls"});
  const KOVObjPremodeled *pm = w.Data<KOVObjPremodeled>(b);
  // A building's texture words follow its four size words. Each slot gets the name's position in
  // the scene's texture list, or -1 if it is not there.
  EXPECT_EQ(pm->texture_num[0], 1);
  EXPECT_EQ(pm->texture_num[1], -1);
  EXPECT_EQ(pm->texture_num[2], 0);
  // Only the first words of the count are read; a control tower reads two.
  const int c = Make(w, "control_tower", {"1", "2", "3", "4", "walls", "roof", "walls"});
  // After two size words the textures start at the third word, so "3", "4" and "walls" go to slots
  // 0 to 2.
  EXPECT_EQ(w.Data<KOVObjPremodeled>(c)->texture_num[2], 0);
  const char *words[] = {"1", "2", "3", "4", "walls"};
  const int d = KOVObjPremodeledNew(w.core, w.scene, "building", 4, words);
  EXPECT_EQ(w.Data<KOVObjPremodeled>(d)->texture_num[0], 0);
}

TEST(Premodeled, AnUnknownStyleWarnsAndLeavesAnEmptyObject) {
  World w;
  std::string err;
  const int n = Make(w, "pyramid", {"1000", "50"}, &err);
  ASSERT_GE(n, 0);
  EXPECT_EQ(err, "KOVObjPremodeledNew(): Unsupported preset model type name `pyramid'.\n");
  const KOVObjPremodeled *pm = w.Data<KOVObjPremodeled>(n);
  // A building has kind 0 too, so it is the zero sizes and range and the absent bounds that show
  // the words were not applied.
  EXPECT_EQ(pm->kind, 0);
  EXPECT_EQ(pm->width, 0.0f);
  EXPECT_EQ(pm->height, 0.0f);
  EXPECT_EQ(w.Obj(n)->obj_range, 0.0f);
  EXPECT_EQ(w.Obj(n)->obj_contact_bounds, nullptr);
}

TEST(Premodeled, MissingSceneOrStyleMakesNothing) {
  World w;
  EXPECT_EQ(KOVObjPremodeledNew(w.core, nullptr, "tower", 0, nullptr), -1);
  EXPECT_EQ(KOVObjPremodeledNew(w.core, w.scene, nullptr, 0, nullptr), -1);
  EXPECT_EQ(w.core->total_objects, 0);
}

}  // namespace
