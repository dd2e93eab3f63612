// Frames drawn with object culling and geometry display lists against the
// same frames with every object drawn and every drawer's calls sent one by
// one: the same pixels and the same GL state and current values afterwards,
// from views that put objects inside, outside and across the window's edges,
// in daylight and at night under the searchlight, in the infrared view too.
// Also the frustum and bounding rules the culling decides by.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/cull.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "draw/geomlist.h"
#include "draw/human.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "tests/draw/draw_display.h"
#include "tests/support/shared_display.h"
#include "tests/support/scene_gl_texture.h"
#include "tests/support/world_fixture.h"
#include "world/aircraft.h"
#include "world/human.h"

namespace {

// What a frame leaves: the pixels, the state cache, the GL switches and the
// current values.
struct FrameResult {
  std::vector<unsigned char> pixels;
  StateGLState cache;
  std::vector<GLboolean> caps;
  float color[4], normal[3], tex[4];
  GLint bind2d;
};

// The frame drawn the fast way leaves what the reference frame leaves.
void ExpectSameFrame(const FrameResult &fast, const FrameResult &direct, const std::string &name) {
  EXPECT_TRUE(fast.pixels == direct.pixels) << name;
  EXPECT_EQ(std::memcmp(&fast.cache, &direct.cache, sizeof(StateGLState)), 0) << name;
  EXPECT_TRUE(fast.caps == direct.caps) << name;
  EXPECT_EQ(std::memcmp(fast.color, direct.color, sizeof(fast.color)), 0) << name;
  EXPECT_EQ(std::memcmp(fast.normal, direct.normal, sizeof(fast.normal)), 0) << name;
  EXPECT_EQ(std::memcmp(fast.tex, direct.tex, sizeof(fast.tex)), 0) << name;
  EXPECT_EQ(fast.bind2d, direct.bind2d) << name;
}

class ObjectCull : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    KOVCore *core = w.core;
    core->display = d;
    KOVOptionsSetDefaults(&core->options);
    core->options.textured_objects = 1;
    core->options.celestial_objects = 1;
    core->options.atmosphere = 1;
    core->options.gl_shade_model = GL_SMOOTH;
    KOVScene *s = w.scene;
    s->camera_fov = 1.0f;
    s->camera_ref = KOVCameraRefSpot;
    s->spot_view_dist = 60.0f;
    MakeTexture();
    AddPlayer();
    AddWorld();
  }
  void TearDown() override {
    KOVDrawSetObjectCulling(1);
    KOVDrawSetGeomLists(1);
    if (d == nullptr) return;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    checks.Release(w);
  }

  // A checked 8 x 8 texture, so that texture coordinates show in the pixels.
  void MakeTexture() {
    unsigned char texels[8 * 8 * 4];
    for (int i = 0; i < 64; i++) {
      const bool dark = ((i % 8) + (i / 8)) % 2 == 0;
      texels[4 * i] = dark ? 40 : 230;
      texels[4 * i + 1] = dark ? 90 : 200;
      texels[4 * i + 2] = dark ? 160 : 60;
      texels[4 * i + 3] = 255;
    }
    checks.Make(w, "checks", 8, 8, texels, GL_LINEAR);
    tex_num = checks.num;
  }

  void AddPlayer() {
    const int n = w.New(KOVObjTypeAircraft);
    KOVObject *o = w.Obj(n);
    o->obj_pos[2] = 40.0f;
    o->obj_range = 5000.0f;
    o->obj_range_far = 5000.0f;
    w.scene->player_obj = o;
    w.scene->player_obj_num = n;
    auto *ac = w.Data<KOVObjAircraft>(n);
    ac->ground_minus_z = -40.0f;
    ac->spotlight_dir[1] = 0.8f;
    KOVObjLight *spot = KOVObjLightNew(w.scene, &o->obj_lights, &o->total_obj_lights);
    spot->flags = KOVObjLightFlagOn | KOVObjLightFlagSpot;
  }

  KOVObject *Place(int type, float x, float y) {
    const int n = w.New(type);
    KOVObject *o = w.Obj(n);
    o->obj_pos[0] = x;
    o->obj_pos[1] = y;
    o->obj_dir[0] = 0.01f * x;
    o->obj_range = 5000.0f;
    return o;
  }

  // Rings of objects of every kind drawn from code around the player.
  void AddWorld() {
    for (int k = 0; k < 24; k++) {
      const float a = 6.2831853f * float(k) / 24.0f, r = 35.0f + 12.0f * float(k % 4);
      const float x = r * std::sin(a), y = r * std::cos(a);
      switch (k % 6) {
        case 0:
        case 3: {
          const int kinds[] = {0, 1, 3, 4, 5};
          auto *pm = static_cast<KOVObjPremodeled *>(Place(KOVObjTypePremodeled, x, y)->obj_data);
          pm->kind = kinds[(k / 3) % 5];
          pm->width = 8.0f + float(k % 3);
          pm->length = 10.0f;
          pm->height = pm->kind >= 3 ? 30.0f : 12.0f;
          pm->texture_num[0] = pm->texture_num[1] = pm->texture_num[2] = tex_num;
          break;
        }
        case 1: {
          auto *hp = static_cast<KOVObjHelipad *>(Place(KOVObjTypeHelipad, x, y)->obj_data);
          hp->style = (k / 6) % 4;
          hp->length = hp->width = 12.0f;
          hp->recession = 3.0f;
          hp->flags = KOVHelipadFlagEdgeLighting;
          hp->texture_num = tex_num;
          break;
        }
        case 2:
        case 4: {
          auto *h = static_cast<KOVObjHuman *>(Place(KOVObjTypeHuman, x, y)->obj_data);
          h->flags = k % 4 == 0 ? KOVHumanFlagAlert : KOVHumanFlagRunning;
          h->assisting_humans = 1;
          h->water_ripple_tex_num = -1;
          for (auto &c : h->palette) c[0] = c[1] = c[2] = c[3] = 0.7f;
          break;
        }
        default: {
          auto *rw = static_cast<KOVObjRunway *>(Place(KOVObjTypeRunway, x, y)->obj_data);
          rw->length = 300.0f;
          rw->width = 20.0f;
          rw->dashes = 6;
          rw->edge_light_spacing = 30.0f;
          rw->flags = KOVRunwayFlagBorders | KOVRunwayFlagNorthGS | KOVRunwayFlagSouthGS;
          rw->north_approach_lighting = rw->south_approach_lighting = 0xf;
          rw->texture_num = tex_num;
          break;
        }
      }
    }
  }

  FrameResult Draw(int culling, int lists) {
    KOVDrawSetObjectCulling(culling);
    KOVDrawSetGeomLists(lists);
    KOVDraw(w.core);
    glFinish();
    FrameResult r{};
    int width = 0, height = 0;
    GWContextGet(d, GWContextCurrent(d), nullptr, nullptr, nullptr, nullptr, &width, &height);
    r.pixels.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, r.pixels.data());
    r.cache = d->state_gl;
    for (GLenum cap : {GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT1,
                       GL_POINT_SMOOTH, GL_POLYGON_OFFSET_FILL, GL_TEXTURE_2D, GL_FOG})
      r.caps.push_back(glIsEnabled(cap));
    glGetFloatv(GL_CURRENT_COLOR, r.color);
    glGetFloatv(GL_CURRENT_NORMAL, r.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, r.tex);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &r.bind2d);
    return r;
  }

  GWDisplay *d = nullptr;
  objtest::World w;
  objtest::SceneGLTexture checks;
  int tex_num = -1;
};

TEST_F(ObjectCull, CulledFramesFromDisplayListsMatchFramesWithEverythingSentDirectly) {
  const struct {
    const char *name;
    int phase;
    float light;
    int flir;
  } looks[] = {{"day", KOVDayPhaseDay, 1.0f, 0},
               {"night under the searchlight", KOVDayPhaseNight, 0.1f, 0},
               {"infrared view", KOVDayPhaseNight, 0.1f, 1}};
  int compared = 0;
  for (const auto &look : looks) {
    w.scene->day_phase = look.phase;
    for (float &c : w.scene->light_color) c = look.light;
    w.core->flir = look.flir;
    for (int view = 0; view < 8; view++) {
      w.scene->spot_view_dir[0] = 0.785f * float(view);
      w.scene->spot_view_dir[1] = view % 2 == 0 ? 0.35f : -0.2f;
      const std::string name = std::string(look.name) + ", view " + std::to_string(view);
      const FrameResult direct = Draw(0, 0);
      const FrameResult fast = Draw(1, 1);
      // The reference frame once more, after the fast one: it must not
      // depend on what the fast frame left behind either.
      const FrameResult again = Draw(0, 0);
      ExpectSameFrame(fast, direct, name);
      EXPECT_TRUE(again.pixels == direct.pixels) << name;
      EXPECT_NE(std::count(direct.pixels.begin(), direct.pixels.end(), direct.pixels[0]),
                long(direct.pixels.size()))
          << name << ": something is drawn";
      compared++;
    }
  }
  EXPECT_EQ(compared, 24);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Plates whose models set their own colour and texture (the checks, or none)
// each followed by a decal whose model sets neither: the decal shows in the
// colour and texture the plate before it left. Each plate stands far out on
// the opposite side of its decal, so a plate is behind the camera whenever
// its decal faces it: the frame shows the decal only if what the culled
// plate would have left is set in its place.
TEST_F(ObjectCull, ADecalAfterAPlateOffTheWindowTakesTheColourAndTextureThePlateLeaves) {
  enum Kind { kCheckedPlate, kPlainPlate, kDecal };
  // A cross of two upright 12 m squares, both faces of each.
  auto cross = [](Kind kind) {
    static const float corners[4][2] = {{-6, 0}, {6, 0}, {6, 12}, {-6, 12}};
    static const float texels[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int along_x = 0; along_x < 2; along_x++)
      for (int face = 0; face < 2; face++) {
        glBegin(GL_QUADS);
        if (kind != kDecal) glNormal3f(along_x ? 0.0f : 1.0f, 0.0f, along_x ? 1.0f : 0.0f);
        for (int k = 0; k < 4; k++) {
          const int i = face ? 3 - k : k;
          glTexCoord2f(texels[i][0], texels[i][1]);
          if (along_x)
            glVertex3f(corners[i][0], corners[i][1], 0.0f);
          else
            glVertex3f(0.0f, corners[i][1], corners[i][0]);
        }
        glEnd();
      }
  };
  KOVVisualModel *models[3];
  const char *names[3] = {"checked plate", "plain plate", "decal"};
  for (int kind = 0; kind < 3; kind++) {
    models[kind] = KOVVisualModelNew(w.scene, "plates", names[kind]);
    ASSERT_TRUE(KOVVisualModelBeginCompile(models[kind]));
    if (kind == kCheckedPlate) {
      glBindTexture(GL_TEXTURE_2D, checks.name);
      glColor4f(1.0f, 0.45f, 0.3f, 1.0f);
    } else if (kind == kPlainPlate) {
      glBindTexture(GL_TEXTURE_2D, 0);
      glColor4f(0.25f, 0.85f, 0.35f, 1.0f);
    }
    cross(Kind(kind));
    KOVVisualModelEndCompile(models[kind]);
  }
  auto place = [&](Kind kind, float a, float r) {
    KOVObject *o = Place(KOVObjTypeStatic, r * std::sin(a), r * std::cos(a));
    o->obj_dir[0] = 0.0f;
    o->obj_models[KOVObjModelStandard] = KOVVisualModelRef(models[kind]);
  };
  for (int k = 0; k < 16; k++) {
    const float a = 6.2831853f * float(k) / 16.0f;
    place(k % 2 == 0 ? kCheckedPlate : kPlainPlate, a, 150.0f);
    place(kDecal, a + 3.1415927f, 25.0f);
  }
  for (KOVVisualModel *m : models) KOVVisualModelUnref(w.scene, m);

  const struct {
    const char *name;
    int phase;
    float light;
  } looks[] = {{"day", KOVDayPhaseDay, 1.0f}, {"night", KOVDayPhaseNight, 0.1f}};
  for (const auto &look : looks) {
    w.scene->day_phase = look.phase;
    for (float &c : w.scene->light_color) c = look.light;
    for (int view = 0; view < 8; view++) {
      w.scene->spot_view_dir[0] = 0.785f * float(view);
      w.scene->spot_view_dir[1] = 0.1f;
      const std::string name = std::string(look.name) + ", view " + std::to_string(view);
      const FrameResult direct = Draw(0, 0);
      const FrameResult culled = Draw(1, 0);
      ExpectSameFrame(culled, direct, name);
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The player's searchlight, aimed down ahead of the aircraft at night, lights
// a spot on the ground: the frame is brighter there than with the light aimed
// level, and nowhere darker.
TEST_F(ObjectCull, TheSearchlightSpotBrightensTheGroundAtNight) {
  w.scene->day_phase = KOVDayPhaseNight;
  for (float &c : w.scene->light_color) c = 0.1f;
  w.scene->spot_view_dir[1] = -0.9f;
  auto *ac = static_cast<KOVObjAircraft *>(w.scene->player_obj->obj_data);
  for (int view = 0; view < 4; view++) {
    w.scene->spot_view_dir[0] = 1.57f * float(view);
    ac->spotlight_dir[1] = 0.0f;
    const FrameResult level = Draw(1, 1);
    ac->spotlight_dir[1] = 0.8f;
    const FrameResult down = Draw(1, 1);
    ASSERT_EQ(down.pixels.size(), level.pixels.size());
    int brighter = 0, darker = 0;
    for (size_t i = 0; i < down.pixels.size(); i += 4) {
      const int diff = int(down.pixels[i]) + down.pixels[i + 1] + down.pixels[i + 2] -
                       level.pixels[i] - level.pixels[i + 1] - level.pixels[i + 2];
      if (diff > 0) brighter++;
      if (diff < 0) darker++;
    }
    EXPECT_GE(brighter, 200) << "view " << view << ": the spot shows";
    EXPECT_EQ(darker, 0) << "view " << view << ": the spot only adds light";
  }
}

// The player's rotor wash with no opacity (engine at rest, or the wash faded
// out) is not rasterised when culling is on: the frame, the state and the
// current values are those of the square blended in; with throttle it shows.
TEST_F(ObjectCull, AWashOfNoOpacityLeavesTheFrameAsTheBlendedSquareWould) {
  auto *ac = static_cast<KOVObjAircraft *>(w.scene->player_obj->obj_data);
  const int n = KOVObjRotorNew(w.scene, &ac->rotors, &ac->total_rotors);
  ASSERT_GE(n, 0);
  KOVObjRotor *rotor = ac->rotors[n];
  rotor->radius = 6.0f;
  rotor->wash_tex_num = tex_num;
  w.scene->spot_view_dir[1] = -0.9f;
  const struct {
    const char *name;
    float throttle, ground_minus_z;
    int celestial;
  } cases[] = {{"engine at rest", 0.0f, -40.0f, 1},
               {"engine at rest, unlit", 0.0f, -40.0f, 0},
               {"faded out above 100 m", 1.0f, -100.0f, 1}};
  for (const auto &c : cases) {
    ac->throttle = c.throttle;
    ac->ground_minus_z = c.ground_minus_z;
    w.core->options.celestial_objects = c.celestial;
    for (int view = 0; view < 4; view++) {
      w.scene->spot_view_dir[0] = 1.57f * float(view);
      const std::string name = std::string(c.name) + ", view " + std::to_string(view);
      const FrameResult direct = Draw(0, 0);
      const FrameResult fast = Draw(1, 0);
      ExpectSameFrame(fast, direct, name);
    }
  }
  w.core->options.celestial_objects = 1;
  ac->ground_minus_z = -40.0f;
  ac->throttle = 0.0f;
  const FrameResult at_rest = Draw(1, 0);
  ac->throttle = 1.0f;
  const FrameResult running = Draw(1, 0);
  EXPECT_FALSE(running.pixels == at_rest.pixels) << "the wash of a running engine shows";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ObjectCull, RunwayLightGroupsReplayedAsOnePrimitiveMatchTheLightsSentOneByOne) {
  std::vector<KOVObjRunway *> runways;
  for (int i = 0; i < w.core->total_objects; i++) {
    KOVObject *o = w.core->objects[i];
    if (o == nullptr || o->obj_type != KOVObjTypeRunway) continue;
    runways.push_back(static_cast<KOVObjRunway *>(o->obj_data));
    o->obj_pos[2] = 2.0f;  // above the ground, which would hide the lights
  }
  ASSERT_FALSE(runways.empty());
  w.scene->day_phase = KOVDayPhaseNight;
  for (float &c : w.scene->light_color) c = 0.1f;
  w.scene->spot_view_dist = 150.0f;
  const struct {
    const char *name;
    int flir;
    std::uint32_t north, south;
  } cases[] = {{"every group", 0, 0xf, 0xf},
               {"every group, infrared", 1, 0xf, 0xf},
               {"north alignment and glide bars, south end lights", 0,
                KOVRunwayApproachLightingAlign | KOVRunwayApproachLightingILSGlide,
                KOVRunwayApproachLightingEnd},
               {"edge lights only", 0, 0, 0}};
  const float spacing = runways[0]->edge_light_spacing;
  int lit_views = 0;
  for (const auto &c : cases) {
    w.core->flir = c.flir;
    for (int view = 0; view < 4; view++) {
      // From above, so that the runways on the ground are in view.
      w.scene->spot_view_dir[0] = 1.57f * float(view) + 0.4f;
      w.scene->spot_view_dir[1] = -0.9f;
      const std::string name = std::string(c.name) + ", view " + std::to_string(view);
      for (KOVObjRunway *rw : runways) {
        rw->north_approach_lighting = rw->south_approach_lighting = 0;
        rw->edge_light_spacing = 0.0f;
      }
      const FrameResult dark = Draw(0, 1);
      for (KOVObjRunway *rw : runways) {
        rw->north_approach_lighting = c.north;
        rw->south_approach_lighting = c.south;
        rw->edge_light_spacing = spacing;
      }
      const FrameResult listed = Draw(0, 1);
      const FrameResult direct = Draw(0, 0);
      EXPECT_TRUE(listed.pixels == direct.pixels) << name;
      EXPECT_EQ(std::memcmp(listed.color, direct.color, sizeof(listed.color)), 0) << name;
      EXPECT_EQ(std::memcmp(listed.normal, direct.normal, sizeof(listed.normal)), 0) << name;
      if (!(listed.pixels == dark.pixels)) lit_views++;
    }
  }
  EXPECT_GE(lit_views, 8) << "the views show the lights";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(CullRules, SpheresOutsideAPlaneAreCulledAndOthersKept) {
  // Looking down -z from the origin: 90 degrees wide, near 1, far 100.
  const double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0 / 99.0, -1, 0, 0, -200.0 / 99.0, 0};
  const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  KOVDrawFrustum f{};
  KOVDrawFrustumFromMatrices(&f, p, m, 0.0, 0.0);
  ASSERT_TRUE(f.valid);
  const struct {
    const char *name;
    double x, y, z, r;
    int outside;
  } cases[] = {
      {"in front", 0, 0, -10, 1, 0},
      {"behind the camera", 0, 0, 10, 1, 1},
      {"behind but reaching past the near plane", 0, 0, 0.5, 2, 0},
      {"beyond the far plane", 0, 0, -120, 5, 1},
      {"crossing the far plane", 0, 0, -102, 5, 0},
      {"left of the view", -30, 0, -10, 5, 1},
      {"left but touching the edge", -12, 0, -10, 1.5, 0},
      {"above the view", 0, 30, -10, 5, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(KOVDrawFrustumSphereOutside(&f, c.x, c.y, c.z, c.r), c.outside) << c.name;
  KOVDrawFrustum wide{};
  KOVDrawFrustumFromMatrices(&wide, p, m, 0.5, 0.5);
  EXPECT_EQ(KOVDrawFrustumSphereOutside(&wide, -12.5, 0, -10, 1), 0)
      << "a guard band keeps objects just outside the sides";
  KOVDrawFrustum none{};
  const double zero[16] = {};
  KOVDrawFrustumFromMatrices(&none, zero, m, 0.0, 0.0);
  EXPECT_FALSE(none.valid) << "no projection: nothing is culled";
  EXPECT_EQ(KOVDrawFrustumSphereOutside(&none, 0, 0, 10, 1), 0);
}

TEST(CullRules, ARunwayBehindTheCameraIsCulledByItsBoxThoughItsSphereReachesTheView) {
  const double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0 / 99.0, -1, 0, 0, -200.0 / 99.0, 0};
  const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  KOVDrawFrustum f{};
  KOVDrawFrustumFromMatrices(&f, p, m, 0.0, 0.0);
  objtest::World w;
  KOVDrawContext dc{};
  dc.scene = w.scene;
  KOVObject *o = w.Obj(w.New(KOVObjTypeRunway));
  auto *rw = static_cast<KOVObjRunway *>(o->obj_data);
  rw->length = 1500.0f;
  rw->width = 40.0f;
  o->obj_pos[1] = -300.0f;     // GL z 300, behind the camera looking down -z
  o->obj_dir[0] = 1.5707964f;  // lying across the view
  EXPECT_EQ(KOVDrawObjOutsideFrustum(&dc, &f, o), 1);
  o->obj_dir[0] = 0.0f;  // pointing into the view
  EXPECT_EQ(KOVDrawObjOutsideFrustum(&dc, &f, o), 0);
  o->obj_dir[0] = 1.5707964f;
  o->obj_pos[1] = -50.0f;  // the approach lights beyond its end reach into the view
  EXPECT_EQ(KOVDrawObjOutsideFrustum(&dc, &f, o), 0);
}

TEST(CullRules, AircraftAndEffectsAreNeverCulledAndPeopleReachTheirRipples) {
  objtest::World w;
  KOVDrawContext dc{};
  dc.scene = w.scene;
  float r = -1.0f;
  for (int type : {KOVObjTypeAircraft, KOVObjTypeSmoke, KOVObjTypeFire, KOVObjTypeExplosion}) {
    KOVObject *o = w.Obj(w.New(type));
    EXPECT_EQ(KOVDrawObjCullRadius(&dc, o, &r), 0) << "type " << type;
  }
  KOVObject *human = w.Obj(w.New(KOVObjTypeHuman));
  ASSERT_EQ(KOVDrawObjCullRadius(&dc, human, &r), 1);
  EXPECT_GE(r, 5.0f * std::sqrt(2.0f) + 0.8f) << "a ripple around an assisting person";
  KOVObject *pm_obj = w.Obj(w.New(KOVObjTypePremodeled));
  auto *pm = static_cast<KOVObjPremodeled *>(pm_obj->obj_data);
  pm->kind = KOVObjPremodeledBuilding;
  pm->width = 6.0f, pm->length = 8.0f, pm->height = 12.0f;
  KOVObjLight *lamp = KOVObjLightNew(w.scene, &pm_obj->obj_lights, &pm_obj->total_obj_lights);
  lamp->x = 40.0f;
  ASSERT_EQ(KOVDrawObjCullRadius(&dc, pm_obj, &r), 1);
  EXPECT_GE(r, 40.0f) << "the lamp";
  lamp->x = 0.0f;
  ASSERT_EQ(KOVDrawObjCullRadius(&dc, pm_obj, &r), 1);
  EXPECT_GE(r, 13.0f) << "the far top corner at (3, 4, 12)";
}

int g_emits = 0;
void CountingEmit(const float *p) {
  g_emits++;
  glBegin(GL_POINTS);
  glVertex3f(p[0], 0.0f, 0.0f);
  glEnd();
}

// A pass asks for the current context once; its lists are the context's
// lists, replayed outside the pass too, and once the pass is closed every
// list asks again (without a context the geometry goes out directly).
TEST_F(ObjectCull, GeometryListsOfAPassAreTheContextsListsAndTheContextIsAskedAgainAfterIt) {
  g_emits = 0;
  KOVDrawGeomListsPass(1);
  KOVDrawGeomList(d, 9001, {1.5f}, CountingEmit);
  KOVDrawGeomList(d, 9001, {1.5f}, CountingEmit);
  KOVDrawGeomListsPass(0);
  KOVDrawGeomList(d, 9001, {1.5f}, CountingEmit);
  EXPECT_EQ(g_emits, 1) << "compiled once, replayed after";
  ASSERT_TRUE(glXMakeCurrent(d->x_display, 0, nullptr));
  KOVDrawGeomList(d, 9001, {1.5f}, CountingEmit);
  EXPECT_EQ(g_emits, 2) << "no context: sent directly";
  ASSERT_TRUE(glXMakeCurrent(d->x_display, d->windows[0], d->glx_contexts[0]));
  KOVDrawGeomList(d, 9001, {1.5f}, CountingEmit);
  EXPECT_EQ(g_emits, 2) << "the context's list again";
}

}  // namespace
