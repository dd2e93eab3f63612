// The ground queries drawn under Xvfb: a scene of water with a helipad and a
// small building near the origin, looked down on from aircraft above them.
// The selection pass lists what lies below (never the asker, never an
// aircraft, no leftovers from the pass before); the stencil pass tells a pad
// or a roof from open water. Also the map object name list itself.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/draw.h"
#include "draw/groundquery.h"
#include "draw/map.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

constexpr float kRange = 10000.0f;
constexpr std::uint32_t kWater = 0x2;

class GroundQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    w.core->display = d;
    w.core->scene = w.scene;
    w.core->options.gl_shade_model = GL_SMOOTH;  // the options' default
    KOVScene *s = w.scene;
    s->camera_fov = 60.0f * 3.14159265f / 180.0f;
    s->ground_flags = kWater;
    s->ground_tile_width = s->ground_tile_height = 1000;

    // Helipad 20 x 20 m at the origin, a 10 x 10 m roof 40 m east.
    pad = w.New(KOVObjTypeHelipad);
    w.Obj(pad)->obj_range = kRange;
    w.Data<KOVObjHelipad>(pad)->length = 20.0f;
    w.Data<KOVObjHelipad>(pad)->width = 20.0f;
    building = w.New(KOVObjTypeStatic);
    KOVObject *b = w.Obj(building);
    b->obj_range = kRange;
    b->obj_pos[0] = 40.0f;
    b->obj_models[KOVObjModelStandard] = Square("roof", 5.0f);

    // The player 100 m above the pad, one aircraft low over the roof, one
    // far out over the water.
    player = Aircraft(0.0f, 0.0f, 100.0f);
    w.scene->player_obj = w.Obj(player);
    w.scene->player_obj_num = player;
    over_roof = Aircraft(40.0f, 0.0f, 30.0f);
    over_sea = Aircraft(-3000.0f, 0.0f, 100.0f);
  }
  void TearDown() override {
    if (d != nullptr) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    KOVDrawMapObjNameListDelete(&w.core->map_obj_names, &w.core->total_map_obj_names);
  }

  int Aircraft(float x, float y, float z) {
    const int n = w.New(KOVObjTypeAircraft);
    KOVObject *o = w.Obj(n);
    o->obj_pos[0] = x;
    o->obj_pos[1] = y;
    o->obj_pos[2] = z;
    o->obj_range = kRange;
    return n;
  }

  // A flat square model of half-size hs at GL height 0.
  KOVVisualModel *Square(const char *name, float hs) {
    KOVVisualModel *vm = KOVVisualModelNew(w.scene, "test", name);
    EXPECT_TRUE(KOVVisualModelBeginCompile(vm));
    gl.Begin(GL_QUADS);
    gl.Vertex3f(-hs, 0, hs);
    gl.Vertex3f(hs, 0, hs);
    gl.Vertex3f(hs, 0, -hs);
    gl.Vertex3f(-hs, 0, -hs);
    gl.End();
    KOVVisualModelEndCompile(vm);
    return vm;
  }

  std::vector<int> Hits(int asker) {
    int count = -1;
    int *hits =
        KOVGetGCCHitList(w.core, w.scene, &w.core->objects, &w.core->total_objects, asker, &count);
    std::vector<int> out(hits, hits + std::max(count, 0));
    free(hits);
    std::sort(out.begin(), out.end());
    return out;
  }

  struct Answer {
    int something, water, rc;
  };
  Answer Look(int asker) {
    Answer b{-1, -1, 0};
    b.rc = KOVGetGHCOverWater(w.core, w.scene, &w.core->objects, &w.core->total_objects, asker,
                              &b.something, &b.water);
    return b;
  }

  GWDisplay *d = nullptr;
  objtest::World w;
  int pad = -1, building = -1, player = -1, over_roof = -1, over_sea = -1;
};

TEST_F(GroundQuery, SelectionListsPadAndRoofBelowButNeverTheAskerOrAircraft) {
  // From 100 m the view covers the pad and the roof 40 m away; the other
  // aircraft are in view too but never drawn in the passes.
  EXPECT_EQ(Hits(player), (std::vector<int>{pad, building}));
  // Low over the roof only the roof is seen.
  EXPECT_EQ(Hits(over_roof), (std::vector<int>{building}));
  // Out over the sea: nothing, and no array.
  int count = -1;
  EXPECT_EQ(
      KOVGetGCCHitList(w.core, w.scene, &w.core->objects, &w.core->total_objects, over_sea, &count),
      nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(GroundQuery, TheAskedObjectIsLeftOutOfItsOwnList) {
  // The pad asks: it lies in its own view but is not listed.
  w.Obj(pad)->obj_pos[2] = 50.0f;  // a raised pad looks down on the roof
  const std::vector<int> hits = Hits(pad);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), pad), 0);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), building), 1);
}

TEST_F(GroundQuery, ConsecutiveSelectionPassesDoNotAccumulate) {
  Hits(player);
  EXPECT_EQ(w.core->total_map_obj_names, 2);
  Hits(over_roof);
  ASSERT_EQ(w.core->total_map_obj_names, 1);
  EXPECT_EQ(w.core->map_obj_names[0]->obj_num, building);
  EXPECT_EQ(w.core->map_obj_names[0]->name, nullptr);
}

TEST_F(GroundQuery, OutOfRangeNumbersLookDownFromThePlayer) {
  for (int n : {-1, 999}) EXPECT_EQ(Hits(n), (std::vector<int>{pad, building})) << n;
}

TEST_F(GroundQuery, StencilTellsPadAndRoofFromWater) {
  struct Case {
    const char *name;
    int asker;
    std::uint32_t ground_flags;
    int something, water;
  } cases[] = {
      {"above the pad", player, kWater, 1, 0},
      {"above the roof", over_roof, kWater, 1, 0},
      {"over open water", over_sea, kWater, 0, 1},
      {"over open dry ground", over_sea, 0, 0, 0},
  };
  for (const Case &c : cases) {
    w.scene->ground_flags = c.ground_flags;
    const Answer b = Look(c.asker);
    EXPECT_EQ(b.rc, 0) << c.name;
    EXPECT_EQ(b.something, c.something) << c.name;
    EXPECT_EQ(b.water, c.water) << c.name;
  }
  // The passes leave the stencil test off and the viewport whole.
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  GLint vp[4] = {};
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 160);
  EXPECT_EQ(vp[3], 120);
}

TEST_F(GroundQuery, TheGroundBaseIsRecordedUnderTheObjectCount) {
  // A ground model drawn before the first object carries the first name.
  KOVVisualModel *ground = Square("ground", 20000.0f);
  w.scene->ground_far_model = ground;
  const std::vector<int> hits = Hits(over_sea);
  EXPECT_EQ(hits, (std::vector<int>{w.core->total_objects}));
  EXPECT_EQ(Look(over_sea).something, 1);
  KOVVisualModelUnref(w.scene, ground);
  w.scene->ground_far_model = nullptr;
}

TEST_F(GroundQuery, TheBundledCutterInTheSceneDoesNotUpsetThePasses) {
  // The cutter 8 km off lies inside its own drawing range and is drawn in
  // both passes, though far out of the askers' views.
  const int ship = w.New(KOVObjTypeVessel);
  const std::string file = std::string(KOV_SOURCE_DIR) + "/data/vessels/uscg378.3d";
  ASSERT_EQ(KOVObjLoadFromFile(w.core, ship, file.c_str()), 0);
  KOVObject *o = w.Obj(ship);
  ASSERT_NE(o->obj_models[KOVObjModelStandard], nullptr);
  o->obj_pos[0] = 8000.0f;
  EXPECT_EQ(Hits(player), (std::vector<int>{pad, building}));
  const Answer b = Look(player);
  EXPECT_EQ(b.rc, 0);
  EXPECT_EQ(b.something, 1);
  // And right below the asker it is found like any other object.
  o->obj_pos[0] = -3000.0f;
  EXPECT_EQ(Hits(over_sea), (std::vector<int>{ship}));
  EXPECT_EQ(Look(over_sea).something, 1);
}

TEST(GroundQueryArgs, MissingArgumentsAnswerNothing) {
  objtest::World w;
  int count = 7, something = 7, water = 7;
  EXPECT_EQ(KOVGetGCCHitList(w.core, nullptr, &w.core->objects, &w.core->total_objects, 0, &count),
            nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(KOVGetGHCOverWater(nullptr, w.scene, &w.core->objects, &w.core->total_objects, 0,
                               &something, &water),
            -1);
  EXPECT_EQ(something, 0);
  EXPECT_EQ(water, 0);
  // Without a display nothing is drawn: the answer is the ground base.
  w.scene->ground_flags = kWater;
  w.core->scene = w.scene;
  EXPECT_EQ(KOVGetGHCOverWater(w.core, w.scene, &w.core->objects, &w.core->total_objects, 0,
                               nullptr, &water),
            0);
  EXPECT_EQ(water, 1);
}

TEST(MapObjNameList, AppendsCopiesAndDeletesToEmpty) {
  KOVDrawMapObjName **list = nullptr;
  int total = -4;  // a negative count starts from empty
  EXPECT_EQ(KOVDrawMapObjNameListAppend(&list, &total, 3, nullptr), 0);
  char name[] = "pad";
  EXPECT_EQ(KOVDrawMapObjNameListAppend(&list, &total, 5, name), 1);
  name[0] = 'x';
  ASSERT_EQ(total, 2);
  EXPECT_EQ(list[0]->obj_num, 3);
  EXPECT_EQ(list[0]->name, nullptr);
  EXPECT_STREQ(list[1]->name, "pad");
  EXPECT_EQ(KOVDrawMapObjNameListAppend(nullptr, &total, 1, nullptr), -2);
  EXPECT_EQ(KOVDrawMapObjNameListAppend(&list, nullptr, 1, nullptr), -2);
  KOVDrawMapObjNameListDelete(&list, &total);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(total, 0);
  KOVDrawMapObjNameListDelete(nullptr, nullptr);
}

TEST(MapProcessHits, AppendsEveryNameOfEveryRecord) {
  objtest::World w;
  // Two records: one name, then two names.
  const GLuint buf[] = {1, 10, 20, 4, 2, 5, 6, 7, 9};
  KOVDrawMapProcessHits(w.core, 2, buf);
  ASSERT_EQ(w.core->total_map_obj_names, 3);
  EXPECT_EQ(w.core->map_obj_names[0]->obj_num, 4);
  EXPECT_EQ(w.core->map_obj_names[1]->obj_num, 7);
  EXPECT_EQ(w.core->map_obj_names[2]->obj_num, 9);
  KOVDrawMapObjNameListDelete(&w.core->map_obj_names, &w.core->total_map_obj_names);
}

}  // namespace
