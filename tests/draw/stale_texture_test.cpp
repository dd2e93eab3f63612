// Drawers that draw untextured inside the textured object pass, drawn right
// after a building with a blue texture, in real frames under Xvfb: towers,
// their obstruction lights, a burst of sparks and a control tower show their
// own colours, not colours tinted by the texture the building left bound. The
// frame is the one drawn with the building last, with object culling on and
// off alike.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "draw/cull.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "gw/gw.h"
#include "models/texture.h"
#include "sim/effects.h"
#include "tests/draw/draw_display.h"
#include "tests/support/back_buffer.h"
#include "tests/support/scene_gl_texture.h"
#include "tests/support/world_fixture.h"
#include "world/human.h"
#include "world/object.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

class StaleTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    KOVCore *core = w.core;
    core->display = d;
    KOVOptionsSetDefaults(&core->options);
    // Textured objects, unlit and without fog, so that colours come out exact.
    core->options.textured_objects = 1;
    core->options.celestial_objects = 0;
    core->options.atmosphere = 0;
    core->options.smoke_trails = 1;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::memcpy(core->options.message_color, white, sizeof(white));
    KOVScene *s = w.scene;
    s->camera_fov = 1.2f;
    s->day_phase = KOVDayPhaseDay;
    for (float &c : s->light_color) c = 1.0f;
    const float sky[4] = {0.2f, 0.5f, 0.3f, 1.0f};
    std::memcpy(s->sky_colors[0], sky, sizeof(sky));
    s->camera_ref = KOVCameraRefTower;
    const float eye[3] = {0.0f, -70.0f, 15.0f};
    std::memcpy(s->tower_view_pos, eye, sizeof(eye));
    MakeBlueTexture();
    AddWorld();
  }
  void TearDown() override {
    KOVDrawSetObjectCulling(1);
    if (d == nullptr) return;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    blue.Release(w);
  }

  void MakeBlueTexture() {
    const unsigned char texel[4] = {0, 0, 255, 255};
    blue.Make(w, "blue", 1, 1, texel, GL_NEAREST);
    tex_num = blue.num;
  }

  KOVObject *Place(int type, float x, float z) {
    const int n = w.New(type);
    KOVObject *o = w.Obj(n);
    o->obj_pos[0] = x;
    o->obj_pos[2] = z;
    o->obj_range = 5000.0f;
    return o;
  }

  KOVObjPremodeled *Premodeled(int kind, float x, float height, int tex) {
    auto *pm = static_cast<KOVObjPremodeled *>(Place(KOVObjTypePremodeled, x, 0)->obj_data);
    pm->kind = kind;
    pm->width = pm->length = 8.0f;
    pm->height = height;
    pm->texture_num[0] = pm->texture_num[1] = pm->texture_num[2] = tex;
    return pm;
  }

  // The player, the tower camera's target, then the blue building and, after
  // it, every untextured drawer.
  void AddWorld() {
    const int p = w.New(KOVObjTypeAircraft);
    w.Obj(p)->obj_pos[2] = 15.0f;
    w.scene->player_obj = w.Obj(p);
    w.scene->player_obj_num = p;
    Premodeled(KOVObjPremodeledBuilding, -36.0f, 12.0f, tex_num);
    building = w.core->total_objects - 1;
    Premodeled(KOVObjPremodeledPowerTransmissionTower, -22.0f, 30.0f, -1);
    Premodeled(KOVObjPremodeledTower, -8.0f, 30.0f, -1);
    KOVObject *mast = w.Obj(w.core->total_objects - 1);
    KOVObjLight *l = KOVObjLightNew(w.scene, &mast->obj_lights, &mast->total_obj_lights);
    l->flags = KOVObjLightFlagOn;
    l->radius = 3;
    l->z = 26.0f;
    l->r = l->a = 1.0f;
    Premodeled(KOVObjPremodeledRadioTower, 8.0f, 30.0f, -1);
    KOVObject *sparks = Place(KOVObjTypeSmoke, 22.0f, 6.0f);
    auto *smoke = static_cast<KOVObjSmoke *>(sparks->obj_data);
    smoke->type = KOVSmokeTypeSparks;
    smoke->tex_num = -1;
    smoke->units = static_cast<KOVSmokeUnit *>(calloc(1, sizeof(KOVSmokeUnit)));
    smoke->total_units = 1;
    KOVSmokeUnit &u = smoke->units[0];
    u.x = 22.0f, u.z = 6.0f;
    u.r = u.g = u.a = 1.0f;
    u.visibility = 1.0f;
    Premodeled(KOVObjPremodeledControlTower, 34.0f, 12.0f, -1);
  }

  // Moves the building to the end of the object list, or back.
  void BuildingLast(bool last) {
    KOVObject **o = w.core->objects;
    const int end = w.core->total_objects - 1;
    KOVObject *b = o[last ? building : end];
    if (last) {
      std::rotate(o + building, o + building + 1, o + end + 1);
    } else {
      std::rotate(o + building, o + end, o + end + 1);
    }
    ASSERT_EQ(o[last ? end : building], b);
  }

  std::vector<unsigned char> Draw() {
    KOVDraw(w.core);
    return kovtest::ReadBackBuffer(kWidth, kHeight, GL_RGB);
  }

  static long Count(const std::vector<unsigned char> &px, int r, int g, int b) {
    long n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
      n += px[i] == r && px[i + 1] == g && px[i + 2] == b;
    return n;
  }

  GWDisplay *d = nullptr;
  objtest::World w;
  objtest::SceneGLTexture blue;
  int tex_num = -1;
  int building = -1;
};

TEST_F(StaleTexture, UntexturedDrawersAfterATexturedBuildingShowTheirOwnColours) {
  for (int culling : {1, 0}) {
    KOVDrawSetObjectCulling(culling);
    const std::string name = culling ? "culling on" : "culling off";
    const std::vector<unsigned char> after_building = Draw();
    ASSERT_NO_FATAL_FAILURE(BuildingLast(true));
    const std::vector<unsigned char> building_last = Draw();
    ASSERT_NO_FATAL_FAILURE(BuildingLast(false));
    EXPECT_GT(Count(after_building, 0, 0, 255), 0) << name << ": the blue building shows";
    EXPECT_GT(Count(after_building, 115, 115, 115), 0) << name << ": the towers' own grey";
    EXPECT_EQ(Count(after_building, 0, 0, 115), 0) << name << ": grey tinted by the blue texture";
    EXPECT_GT(Count(after_building, 255, 0, 0), 0) << name << ": the red obstruction light";
    EXPECT_TRUE(after_building == building_last) << name;
  }
}

}  // namespace
