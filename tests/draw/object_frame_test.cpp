// Whole frames with objects of every kind drawn by real GL under Xvfb: no GL
// error, the state cache agreeing with GL afterwards (including the states
// only the object drawers touch) and every frame ending in the same state.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/cull.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "draw/human.h"
#include "draw/objects.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "sim/effects.h"
#include "tests/draw/draw_display.h"
#include "tests/support/gl_dispatch_guard.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/aircraft.h"
#include "world/human.h"

namespace {

// Fixture that draws frames on a shared display, reset for each test, of a test world holding a
// player aircraft and objects of many kinds. SetUp builds the scene, a test changes the view or
// options if it needs to and draws, and TearDown checks that GL holds no error.
class ObjectFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper would end just the helper. This macro ends SetUp as well,
    // so the code below does not go on without a display.
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    KOVCore *core = w.core;
    core->display = d;
    // Defaults come first, as they would overwrite the switches set below.
    KOVOptionsSetDefaults(&core->options);
    core->options.textured_objects = 1;
    core->options.celestial_objects = 1;
    core->options.smoke_trails = 1;
    core->options.prop_wash = 1;
    core->options.event_sounds = 1;
    KOVScene *s = w.scene;
    s->camera_fov = 1.0f;
    s->day_phase = KOVDayPhaseNight;
    for (int i = 0; i < 3; i++) s->light_color[i] = 0.1f;
    s->camera_ref = KOVCameraRefSpot;
    s->spot_view_dir[1] = 0.3f;
    s->spot_view_dist = 60.0f;
    AddPlayer();
    AddWorld();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed SetUp, when there may be no display and no GL
    // context to ask.
    if (d != nullptr) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }

  // A draw context of the test world for drawing figures by hand.
  KOVDrawContext FigureContext() {
    KOVDrawContext dc{};
    dc.core = w.core;
    dc.display = d;
    dc.scene = w.scene;
    dc.options = &w.core->options;
    dc.flight_model_type = -1;
    return dc;
  }

  void AddPlayer() {
    const int n = w.New(KOVObjTypeAircraft);
    KOVObject *o = w.Obj(n);
    o->obj_pos[2] = 80.0f;
    o->obj_range = 5000.0f;
    o->obj_range_far = 5000.0f;
    w.scene->player_obj = o;
    w.scene->player_obj_num = n;
    auto *ac = w.Data<KOVObjAircraft>(n);
    // The ground relative to the object, matching obj_pos[2] above. At 80 m the aircraft is within
    // the 100 m in which its shadow and wash are drawn.
    ac->ground_minus_z = -80.0f;
    ac->throttle = 1.0f;
    ac->spotlight_dir[1] = 1.2f;
    KOVObjLight *spot = KOVObjLightNew(w.scene, &o->obj_lights, &o->total_obj_lights);
    spot->flags = KOVObjLightFlagOn | KOVObjLightFlagSpot;
    KOVObjLight *strobe = KOVObjLightNew(w.scene, &o->obj_lights, &o->total_obj_lights);
    strobe->flags = KOVObjLightFlagOn | KOVObjLightFlagStrobe;
    strobe->radius = 3;
    strobe->r = strobe->a = 1.0f;
    strobe->off_time = 1;
    strobe->on_int = 500;
    const int r = KOVObjRotorNew(w.scene, &ac->rotors, &ac->total_rotors);
    ac->rotors[r]->flags = KOVObjRotorFlagBlurAlways | KOVObjRotorFlagSpins;
    ac->rotors[r]->radius = 5.0f;
    ac->rotors[r]->blades = 4;
    ac->rotors[r]->blur_color[3] = 0.5f;
    // Zeroed memory, so fields not named below are 0. With the aircraft at 80 m, a rope end at 60
    // m agrees with the visible length of 20 m.
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    ac->hoist->cur_deployment = KOVHoistDeploymentBasket;
    ac->hoist->rope_cur_vis = 20.0f;
    ac->hoist->contact_radius = 1.0f;
    ac->hoist->contact_z_max = 1.5f;
    ac->hoist->rope_end[2] = 60.0f;
    ac->hoist->side_tex_num = ac->hoist->end_tex_num = ac->hoist->bottom_tex_num = -1;
  }

  // The world creates the object's data together with the object, to suit the type passed in. The
  // callers' casts of obj_data rest on this: a cast to another struct would write over the wrong
  // fields.
  KOVObject *Place(int type, float x, float y) {
    const int n = w.New(type);
    KOVObject *o = w.Obj(n);
    o->obj_pos[0] = x;
    o->obj_pos[1] = y;
    o->obj_range = 5000.0f;
    return o;
  }

  void AddWorld() {
    for (int kind : {0, 1, 3, 4, 5}) {
      auto *pm =
          static_cast<KOVObjPremodeled *>(Place(KOVObjTypePremodeled, 30.0f * kind, 80)->obj_data);
      pm->kind = kind;
      pm->width = pm->length = 10.0f;
      pm->height = 30.0f;
      pm->texture_num[0] = pm->texture_num[1] = pm->texture_num[2] = -1;
    }
    for (int style = 0; style < 4; style++) {
      auto *hp =
          static_cast<KOVObjHelipad *>(Place(KOVObjTypeHelipad, 25.0f * style, -40)->obj_data);
      hp->style = style;
      hp->length = hp->width = 15.0f;
      hp->recession = 3.0f;
      hp->flags = KOVHelipadFlagEdgeLighting;
      hp->texture_num = -1;
    }
    auto *rw = static_cast<KOVObjRunway *>(Place(KOVObjTypeRunway, -100, 0)->obj_data);
    rw->length = 1000.0f;
    rw->width = 30.0f;
    rw->dashes = 10;
    rw->edge_light_spacing = 60.0f;
    rw->flags = KOVRunwayFlagBorders | KOVRunwayFlagNorthGS | KOVRunwayFlagSouthGS;
    rw->north_approach_lighting = rw->south_approach_lighting = 0xf;
    rw->texture_num = -1;
    for (std::uint32_t flags :
         {0u, KOVHumanFlagInWater | KOVHumanFlagOnStreatcher, KOVHumanFlagRunning}) {
      // The flag value also sets the x position, so the three figures stand apart because their
      // flags differ; a second figure with the same flags would cover the first.
      auto *h = static_cast<KOVObjHuman *>(Place(KOVObjTypeHuman, 5.0f * flags, 10)->obj_data);
      h->flags = flags;
      h->assisting_humans = 2;
      h->water_ripple_tex_num = -1;
    }
    auto *smoke = static_cast<KOVObjSmoke *>(Place(KOVObjTypeSmoke, 10, 10)->obj_data);
    smoke->type = KOVSmokeTypeSparks;
    smoke->tex_num = -1;
    smoke->units = static_cast<KOVSmokeUnit *>(calloc(2, sizeof(KOVSmokeUnit)));
    smoke->total_units = 2;
    smoke->units[0].visibility = smoke->units[1].visibility = 1.0f;
    smoke->units[0].radius = 1.0f;
    Place(KOVObjTypeFire, 0, 20);
    Place(KOVObjTypeExplosion, 0, 30);
    Place(KOVObjTypeStatic, 0, 40);
  }

  GWDisplay *d = nullptr;
  objtest::World w;
};

// Asks GL itself and compares the answers with the cache. The cache leaves out calls that would
// change nothing, so once the two differ, a needed state change can be dropped and the wrong state
// stays in force. This reads state and changes none, so it can run between frames.
void ExpectCacheMatchesGL(const StateGLState &s) {
  const struct {
    const char *name;
    GLenum cap;
    GLboolean cached;
  } caps[] = {
      {"alpha test", GL_ALPHA_TEST, s.alpha_test},
      {"blend", GL_BLEND, s.blend},
      {"depth test", GL_DEPTH_TEST, s.depth_test},
      {"lighting", GL_LIGHTING, s.lighting},
      {"light 1", GL_LIGHT1, s.light1},
      {"point smooth", GL_POINT_SMOOTH, s.point_smooth},
      {"polygon offset fill", GL_POLYGON_OFFSET_FILL, s.polygon_offset_fill},
      {"texture 2-D", GL_TEXTURE_2D, s.texture_2d},
  };
  for (const auto &c : caps) EXPECT_EQ(glIsEnabled(c.cap), c.cached) << c.name;
  GLboolean mask = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, s.depth_mask);
  GLint v = 0;
  glGetIntegerv(GL_SHADE_MODEL, &v);
  EXPECT_EQ(GLenum(v), s.shade_model);
  GLfloat f = 0;
  glGetFloatv(GL_POINT_SIZE, &f);
  EXPECT_EQ(f, s.point_size);
  GLint blend[2] = {0, 0};
  glGetIntegerv(GL_BLEND_SRC, &blend[0]);
  glGetIntegerv(GL_BLEND_DST, &blend[1]);
  EXPECT_EQ(GLenum(blend[0]), s.blend_src);
  EXPECT_EQ(GLenum(blend[1]), s.blend_dst);
}

TEST_F(ObjectFrame, EveryKindDrawsWithoutGLErrorsAndTheCacheAgreesWithGL) {
  for (int flir = 0; flir < 2; flir++) {
    w.core->flir = flir;
    KOVDraw(w.core);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "flir " << flir;
    // A copy, since the next frame writes to the display's cache. The second frame starts where
    // the first ended, so equal ends show that no cached state builds up from frame to frame.
    const StateGLState first = d->state_gl;
    ExpectCacheMatchesGL(first);
    KOVDraw(w.core);
    EXPECT_EQ(std::memcmp(&first, &d->state_gl, sizeof(StateGLState)), 0)
        << "a second frame ends in the same cached state";
    ExpectCacheMatchesGL(d->state_gl);
  }
}

TEST_F(ObjectFrame, ThePlayerInItsCockpitIsTheCockpitObject) {
  w.scene->camera_ref = KOVCameraRefCockpit;
  KOVDraw(w.core);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ExpectCacheMatchesGL(d->state_gl);
}

// Display list calls made while a figure is drawn.
int g_list_calls = 0;

// The figure's boxes replayed from the scene's display lists give the very
// pixels of the boxes sent one by one (as without a GL context), and leave
// the same current normal and colour: lit and unlit, smooth and flat shaded,
// turned every way (a listed quad cut along its other diagonal shades a lit,
// smooth face differently), and with the figure cut by the window's edges or
// the near plane (where the boxes are sent directly).
TEST_F(ObjectFrame, HumanFiguresFromDisplayListsDrawTheSamePixelsAsImmediateMode) {
  constexpr int kW = 160, kH = 120;
  KOVDrawContext dc = FigureContext();
  KOVObject obj{};
  KOVObjHuman human{};
  human.water_ripple_tex_num = -1;
  human.anim_pos = 20000;
  human.assisting_humans = 1;
  // Entries and channels differ: entry 0 is 0.1, 0.3, 0.5 and each further entry adds 0.08. A box
  // drawn with the wrong entry, or with its channels swapped, can then show in the pixels.
  for (int i = 0; i < KOVHumanPaletteColors; i++)
    for (int c = 0; c < 3; c++) human.palette[i][c] = 0.1f + 0.08f * float(i) + 0.2f * float(c);
  for (auto &c : human.palette) c[3] = 1.0f;
  enum View { kWholeSideOn, kWholeInPerspective, kCutByTheEdges, kCutByTheNearPlane };
  struct Drawn {
    std::vector<unsigned char> px;
    GLfloat normal[3], color[4];
    int list_calls;
  };
  // Sets up view and state afresh, draws one figure and returns what it left in GL. Both ways of
  // drawing go through here with the same arguments, so the path taken for the boxes is the one
  // intended difference between two results.
  auto draw = [&](std::uint32_t flags, int flir, bool lit, View view, int turn) {
    StateGLState *s = &d->state_gl;
    StateGLEnable(s, GL_DEPTH_TEST);
    StateGLDepthFunc(s, GL_LEQUAL);
    StateGLDisable(s, GL_TEXTURE_2D);
    if (lit) {
      StateGLEnable(s, GL_LIGHTING);
      StateGLEnable(s, GL_LIGHT0);
      // Face and parameters are chosen before the enable, because enabling copies the current
      // colour at once into the parameters then selected.
      StateGLColorMaterial(s, GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
      StateGLEnable(s, GL_COLOR_MATERIAL);
    } else {
      StateGLDisable(s, GL_LIGHTING);
    }
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This box of 12 by 9 has the 4:3 shape of the 160 x 120 window and holds the whole figure.
    // The next one, 3.2 by 3, cuts it.
    if (view == kWholeSideOn)
      glOrtho(-6.0, 6.0, -4.0, 5.0, -6.0, 6.0);
    else if (view == kCutByTheEdges)
      glOrtho(-1.6, 1.6, -0.6, 2.4, -5.0, 5.0);
    else
      gluPerspective(40.0, double(kW) / kH, 0.5, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[4] = {0.3f, 1.0f, 0.5f, 0.0f};
    // GL transforms a light position by the modelview matrix current at this call. With the
    // identity loaded the light stays fixed to the eye; set after the turns below, it would go
    // round with the figure and the same faces would stay lit.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    if (view == kWholeInPerspective) glTranslatef(0.0f, -0.5f, -12.0f);
    // The near plane is 0.5 from the eye and the figure's origin just 1.2 away, so part of the
    // figure reaches across the plane.
    if (view == kCutByTheNearPlane) glTranslatef(0.0f, -1.0f, -1.2f);
    glRotatef(30.0f + 90.0f * float(turn), 0.0f, 1.0f, 0.0f);
    glRotatef(turn % 2 == 0 ? -15.0f : 20.0f, 1.0f, 0.0f, 0.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    human.flags = flags;
    dc.flir = flir;
    Drawn r;
    {
      kovtest::GLDispatchGuard guard;
      g_list_calls = 0;
      // gl.CallList is a plain function pointer, so the lambda cannot capture; it reaches the
      // counter through a global and the real function through this static, which is filled once,
      // on the first draw, before the pointer is replaced.
      static const auto call_list = gl.CallList;
      gl.CallList = [](GLuint list) {
        g_list_calls++;
        call_list(list);
      };
      // The view as the object pass opens it, from the matrices just set.
      KOVDrawPassViewOpen(nullptr);
      KOVDrawHuman(&dc, &obj, &human);
      KOVDrawPassViewClose();
      r.list_calls = g_list_calls;
    }
    r.px.resize(kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, r.px.data());
    glGetFloatv(GL_CURRENT_NORMAL, r.normal);
    glGetFloatv(GL_CURRENT_COLOR, r.color);
    return r;
  };
  const struct {
    const char *name;
    std::uint32_t flags;
    int flir;
  } figures[] = {{"standing", 0, 0},
                 {"running", KOVHumanFlagRunning, 0},
                 {"waving in the infrared view", KOVHumanFlagAlert, 1},
                 {"on a stretcher in the water", KOVHumanFlagInWater | KOVHumanFlagOnStreatcher, 0},
                 {"hanging", KOVHumanFlagHangingOnHoist, 0}};
  const struct {
    const char *name;
    GLenum shade;
    bool lit;
  } looks[] = {{"unlit, smooth", GL_SMOOTH, false},
               {"lit, smooth", GL_SMOOTH, true},
               {"lit, flat", GL_FLAT, true}};
  const struct {
    const char *name;
    View view;
    bool from_lists;
  } views[] = {{"whole, side on", kWholeSideOn, true},
               {"whole, in perspective", kWholeInPerspective, true},
               {"cut by the window's edges", kCutByTheEdges, false},
               {"cut by the near plane", kCutByTheNearPlane, false}};
  for (const auto &look : looks) {
    w.core->options.gl_shade_model = int(look.shade);
    for (const auto &f : figures) {
      for (const auto &v : views) {
        for (int turn = 0; turn < 4; turn++) {
          const std::string name = std::string(f.name) + ", " + look.name + ", " + v.name +
                                   ", turn " + std::to_string(turn);
          const Drawn listed = draw(f.flags, f.flir, look.lit, v.view, turn);
          EXPECT_EQ(listed.list_calls > 0, v.from_lists) << name;
          const int contexts = d->context_count;
          // A context count of 0 makes the drawer send the boxes directly. The count is put back
          // right after the drawing, as the next listed one needs it.
          d->context_count = 0;
          const Drawn immediate = draw(f.flags, f.flir, look.lit, v.view, turn);
          d->context_count = contexts;
          EXPECT_EQ(immediate.list_calls, 0) << name;
          EXPECT_TRUE(listed.px == immediate.px) << name;
          EXPECT_EQ(std::memcmp(listed.normal, immediate.normal, sizeof(listed.normal)), 0) << name;
          EXPECT_EQ(std::memcmp(listed.color, immediate.color, sizeof(listed.color)), 0) << name;
          // Two blank images would also be equal. The clear colour is 0 in all four channels, so
          // an image of nothing but zero bytes means that no figure was drawn.
          EXPECT_NE(std::count(listed.px.begin(), listed.px.end(), 0), long(listed.px.size()))
              << name;
        }
      }
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A figure of an object placed anywhere and turned every way is found where
// GL puts it: in a view whose box fits the figure's reach only about the
// figure's own origin (found by reading GL after placing the object), the
// figure replays its lists; with the view moved a little any way, the figure
// may be clipped and its boxes go out one by one. The decision reads no GL
// matrix once the pass's view is open.
TEST_F(ObjectFrame, TheFigureListsAreUsedOnlyForAFigureThatFitsTheViewWhereverItsObjectStands) {
  constexpr int kW = 64, kH = 64;
  constexpr double kFit = 3.55;  // the box's half size: the figure's reach and 5 cm
  KOVDrawContext dc = FigureContext();
  w.core->options.gl_shade_model = GL_SMOOTH;
  KOVObjHuman human{};
  human.water_ripple_tex_num = -1;
  for (auto &c : human.palette) c[0] = c[1] = c[2] = c[3] = 0.5f;
  const struct {
    const char *name;
    float pos[3], dir[3];
    int assisting;  // 1: the box is about the first assisting figure
  } cases[] = {
      {"UnturnedAtTheOrigin", {0, 0, 0}, {0, 0, 0}, 0},
      {"TurnedByHeadingPitchAndBank", {120, -40, 7}, {0.7f, 0.3f, -0.2f}, 0},
      {"AssistingBesideAHeadedObject", {-15, 60, 2}, {2.1f, 0, 0}, 1},
      {"AssistingBesideAnObjectTurnedEveryWay", {300, 250, -4}, {-1.2f, 0.45f, 0.6f}, 1},
  };
  // The reach is 3.5 m, so a shift of 0.2 m takes it past the box by 3.5 + 0.2 - 3.55 = 0.15 m.
  // The three shifts try one axis each.
  const double shifts[][3] = {{0, 0, 0}, {0.2, 0, 0}, {0, -0.2, 0}, {0, 0, 0.2}};
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kFit, kFit, -kFit, kFit, -kFit, kFit);
  glMatrixMode(GL_MODELVIEW);
  for (const auto &c : cases) {
    KOVObject obj{};
    for (int k = 0; k < 3; k++) {
      obj.obj_pos[k] = c.pos[k];
      obj.obj_dir[k] = c.dir[k];
    }
    human.assisting_humans = c.assisting;
    // The figure's origin in world coordinates, as GL places it.
    glLoadIdentity();
    // Pushes a matrix that the glPopMatrix below takes off. Starting from the identity, the result
    // is the object's placement alone.
    KOVDrawObjPlace(&dc, &obj, 0);
    // The offset at which KOVDrawHuman places the first helper. The main figure then stands about
    // 0.82 m from the centre of the box and does not fit, so the list calls expected below come
    // from the helper.
    if (c.assisting) glTranslatef(0.8f, 0.0f, 0.2f);
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    for (const auto &shift : shifts) {
      const bool centred = shift[0] == 0 && shift[1] == 0 && shift[2] == 0;
      glLoadIdentity();
      // Elements 12 to 14 of GL's column-major matrix are the translation. Subtracting them brings
      // the figure's origin to the centre of the box, and the shift then moves it off along one
      // axis.
      glTranslated(shift[0] - m[12], shift[1] - m[13], shift[2] - m[14]);
      int list_calls = 0, matrix_reads = 0;
      {
        kovtest::GLDispatchGuard guard;
        // Static pointers, aimed again at this round's local counters, since the lambdas below
        // cannot capture and a static initialiser would run just once.
        static int *calls, *reads;
        calls = &list_calls;
        reads = &matrix_reads;
        static const auto call_list = gl.CallList;
        static const auto get_doublev = gl.GetDoublev;
        // Opened before the counters are installed, because opening takes the view from GL's
        // matrices and those reads are allowed. A read after the replacement below is counted.
        KOVDrawPassViewOpen(nullptr);
        gl.CallList = [](GLuint list) {
          (*calls)++;
          call_list(list);
        };
        gl.GetDoublev = [](GLenum pname, GLdouble *v) {
          (*reads)++;
          get_doublev(pname, v);
        };
        KOVDrawObjPlace(&dc, &obj, 0);
        KOVDrawHuman(&dc, &obj, &human);
        glPopMatrix();
        KOVDrawPassViewClose();
      }
      EXPECT_EQ(list_calls > 0, centred)
          << c.name << ", view moved by " << shift[0] << " " << shift[1] << " " << shift[2];
      EXPECT_EQ(matrix_reads, 0) << c.name;
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
