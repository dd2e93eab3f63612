// Terrain drawn by chunks against the terrain model's own list and against
// the same model compiled whole (its heightfield drawn straight into the
// list, as without chunks): a ground object loaded from an object file with a
// generated heightfield, drawn lit, fogged and textured from views that keep
// every chunk, leave some out, leave out the last one, or all of them; the
// same pixels (a triangle drawn after it shows the current values it left),
// the same current values and matrices afterwards. Also: the split form
// covers the whole heightfield and its triangles are compiled once, and quiet
// runs and lists being compiled get the model's own list.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw/cull.h"
#include "draw/terrain.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "models/moxgl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/objfiles_fixture.h"
#include "tests/support/shared_display.h"
#include "world/object.h"
#include "world/terrain.h"
#include "world/visual.h"

namespace {

constexpr int kGrid = 40;  // heightfield points per side

// The loader behind a wrapper: a model compiled with it is not split.
int WrappedHFLoad(const char *path, double x, double y, double z, int *w, int *h, double *dx,
                  double *dy, double **heights, int draw, const MOXHFOptions *o) {
  return MOXHFLoadFromFile(path, x, y, z, w, h, dx, dy, heights, draw, o);
}

// Vertices issued while models are loaded.
long g_vertices = 0;
void (*g_real_vertex3f)(GLfloat, GLfloat, GLfloat) = nullptr;
void CountVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  g_vertices++;
  g_real_vertex3f(x, y, z);
}
constexpr double kSide = 2000.0, kRelief = 300.0;

// A top-row-first 24-bit Targa of rolling hills in the blue channel.
std::vector<std::uint8_t> HillsTarga() {
  std::vector<std::uint8_t> f(18, 0);
  f[2] = 2;
  f[12] = kGrid;
  f[14] = kGrid;
  f[16] = 24;
  f[17] = 0x20;
  for (int i = 0; i < kGrid; i++)
    for (int j = 0; j < kGrid; j++) {
      const double h =
          0.5 + 0.3 * std::sin(0.37 * i) * std::cos(0.23 * j) + 0.2 * std::sin(0.11 * (i + 2 * j));
      const int b = int(std::lround(std::fmin(std::fmax(h, 0.0), 1.0) * 255.0));
      f.push_back(std::uint8_t(b));  // blue
      f.push_back(std::uint8_t((i * 7) & 0xff));
      f.push_back(std::uint8_t((j * 5) & 0xff));
    }
  return f;
}

struct Result {
  std::vector<unsigned char> pixels;
  float color[4], normal[3], tex[4];
  double modelview[16];
  GLint depth, bind2d;
};

// A camera: eye and a point looked at, GL coordinates of the ground
// object's model (x east, y up, z south).
struct View {
  const char *name;
  double eye[3], at[3];
  bool some_left_out, last_left_out, all_left_out;
};

void LookAt(const double *eye, const double *at) {
  double f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double &v : f) v /= fl;
  const double up[3] = {0, 1, 0};
  double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2],
                 f[0] * up[1] - f[1] * up[0]};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (double &v : s) v /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  const double m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0,
                        s[2], u[2], -f[2], 0, 0,    0,    0,     1};
  glLoadMatrixd(m);
  glTranslated(-eye[0], -eye[1], -eye[2]);
}

class TerrainCull : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    w = std::make_unique<objfiles::World>();
    w->AddTexture("land");
    const std::string hf = w->global.Write("hills.tga", HillsTarga());
    g_vertices = 0;
    g_real_vertex3f = gl.Vertex3f;
    gl.Vertex3f = CountVertex3f;
    ground = w->Load(KOVObjTypeGround, Text(hf), &status, &err);
    split_vertices = g_vertices;
    g_vertices = 0;
    const MOXGLHooks saved = moxgl_hooks;
    moxgl_hooks.HFLoadFromFile = WrappedHFLoad;
    plain = w->Load(KOVObjTypeGround, Text(hf), &plain_status, &err);
    moxgl_hooks = saved;
    plain_vertices = g_vertices;
    gl.Vertex3f = g_real_vertex3f;
  }

  // A colour and a texture before the heightfield, a blended colour after.
  static std::string Text(const std::string &hf) {
    return "begin_header\nversion 2 3 3\nend_header\n"
           "version 2 3 3\nname Hills\ntype ground\nrange 60000\n"
           "begin_model standard\n"
           "color 0.8 0.7 0.6 1\n"
           "texture_select land\n"
           "heightfield_load " +
           hf +
           " 2000 2000 300 100 -50 -20 0 0 0\n"
           "color 0.2 0.9 0.3 0.5\n"
           "texture_off\n"
           "end_model\n";
  }
  void TearDown() override {
    KOVDrawSetObjectCulling(1);
    w.reset();
    if (d != nullptr) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }

  KOVVisualModel *Model(bool split = true) {
    KOVObject *o = w->Obj(split ? ground : plain);
    return o != nullptr ? o->obj_models[KOVObjModelStandard] : nullptr;
  }

  // Clears, sets the scene's lights, fog and camera, draws the model by
  // chunks or through its own list and reads what it left.
  Result Draw(const View &v, bool chunks, bool split = true) {
    glViewport(0, 0, 160, 120);
    glClearColor(0.3f, 0.4f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 200.0f);
    glFogf(GL_FOG_END, 4000.0f);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.6, 0.6, -0.45, 0.45, 1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float light_dir[4] = {0.3f, 1.0f, 0.2f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light_dir);
    LookAt(v.eye, v.at);
    glColor4f(0.1f, 0.2f, 0.3f, 1.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.25f, 0.75f);
    KOVDrawSetObjectCulling(chunks ? 1 : 0);
    KOVDrawTerrainCallList(Model(split));
    KOVDrawSetObjectCulling(1);
    // A lit, textured triangle in front of the camera drawn with the normal
    // and texture coordinate the terrain left current.
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(w->scene->textures[0]->frames[0]));
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.5f, -0.3f, -2.0f);
    glVertex3f(0.5f, -0.3f, -2.0f);
    glVertex3f(0.0f, 0.4f, -2.0f);
    glEnd();
    glPopMatrix();
    glFinish();
    Result r{};
    r.pixels.resize(160 * 120 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 160, 120, GL_RGBA, GL_UNSIGNED_BYTE, r.pixels.data());
    glGetFloatv(GL_CURRENT_COLOR, r.color);
    glGetFloatv(GL_CURRENT_NORMAL, r.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, r.tex);
    glGetDoublev(GL_MODELVIEW_MATRIX, r.modelview);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &r.depth);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &r.bind2d);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    return r;
  }

  GWDisplay *d = nullptr;
  std::unique_ptr<objfiles::World> w;
  int ground = -1, status = -1, plain = -1, plain_status = -1;
  long split_vertices = 0, plain_vertices = 0;
  std::string err;
};

TEST_F(TerrainCull, ChunkedTerrainDrawsTheListsPixelsAndLeavesItsState) {
  ASSERT_EQ(status, 0) << err;
  KOVVisualModel *m = Model();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->terrain, nullptr) << "a ground model with a heightfield has a split form";
  EXPECT_EQ(m->terrain->total_chunks, kKOVTerrainChunksPerSide * kKOVTerrainChunksPerSide);
  // The heightfield is centred on (100, -20, 50) in GL coordinates; its
  // last chunk (last rows, last columns) is the south-east corner.
  const View views[] = {
      {"high above, everything in view", {100, 3000, 60}, {100, -20, 50}, false, false, false},
      {"low in the middle looking north", {100, 250, 50}, {100, 150, -900}, true, true, false},
      {"low in the middle looking at the south-east corner",
       {100, 250, 50},
       {1000, 0, 950},
       true,
       false,
       false},
      {"low over the west edge looking east", {-950, 200, 50}, {1000, 100, 50}, true, false, false},
      {"outside, looking away", {100, 300, -2000}, {100, 300, -5000}, true, true, true},
      {"over the north-west corner looking down to the west edge",
       {-850, 300, -850},
       {-1000, -20, -700},
       true,
       true,
       false},
  };
  for (const View &v : views) {
    long drawn0 = 0, skipped0 = 0;
    KOVDrawTerrainCounts(&drawn0, &skipped0, nullptr);
    const Result split = Draw(v, true);
    long drawn1 = 0, skipped1 = 0;
    int last_left_out = 0;
    KOVDrawTerrainCounts(&drawn1, &skipped1, &last_left_out);
    const Result whole = Draw(v, false);
    const Result plain = Draw(v, true, false);
    long drawn2 = 0;
    KOVDrawTerrainCounts(&drawn2, nullptr, nullptr);
    EXPECT_EQ(drawn2, drawn1) << v.name << ": culling off draws the model's own list";
    EXPECT_EQ(skipped1 > skipped0, v.some_left_out) << v.name;
    EXPECT_EQ(last_left_out != 0, v.last_left_out) << v.name;
    EXPECT_EQ(drawn1 == drawn0, v.all_left_out) << v.name;
    EXPECT_TRUE(split.pixels == whole.pixels) << v.name;
    EXPECT_TRUE(split.pixels == plain.pixels) << v.name << ": as compiled without chunks";
    EXPECT_EQ(std::memcmp(split.color, plain.color, sizeof(split.color)), 0) << v.name;
    EXPECT_EQ(std::memcmp(split.normal, plain.normal, sizeof(split.normal)), 0) << v.name;
    EXPECT_EQ(std::memcmp(split.tex, plain.tex, sizeof(split.tex)), 0) << v.name;
    EXPECT_EQ(split.bind2d, plain.bind2d) << v.name;
    EXPECT_EQ(std::memcmp(split.color, whole.color, sizeof(split.color)), 0) << v.name;
    EXPECT_EQ(std::memcmp(split.normal, whole.normal, sizeof(split.normal)), 0) << v.name;
    EXPECT_EQ(std::memcmp(split.tex, whole.tex, sizeof(split.tex)), 0) << v.name;
    EXPECT_EQ(std::memcmp(split.modelview, whole.modelview, sizeof(split.modelview)), 0) << v.name;
    EXPECT_EQ(split.depth, whole.depth) << v.name;
    EXPECT_EQ(split.bind2d, whole.bind2d) << v.name;
  }
}

TEST_F(TerrainCull, ChunkBoxesCoverTheWholeHeightfield) {
  ASSERT_EQ(status, 0) << err;
  const KOVTerrainSplit *t = Model()->terrain;
  ASSERT_NE(t, nullptr);
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < t->total_chunks; i++)
    for (int k = 0; k < 3; k++) {
      lo[k] = std::fmin(lo[k], t->chunks[i].min[k]);
      hi[k] = std::fmax(hi[k], t->chunks[i].max[k]);
    }
  // Heightfield coordinates: x and z over the side, y over the relief.
  EXPECT_LE(lo[0], -kSide / 2);
  EXPECT_GE(hi[0], kSide / 2 - kSide / kGrid);
  EXPECT_LE(lo[2], -kSide / 2);
  EXPECT_GE(hi[2], kSide / 2 - kSide / kGrid);
  EXPECT_GE(lo[1], -1.0);
  EXPECT_LE(hi[1], kRelief + 1.0);
  EXPECT_TRUE(t->has_normal);
  EXPECT_TRUE(t->has_texcoord);
  EXPECT_EQ(t->cullable, 1);
}

TEST_F(TerrainCull, HeightfieldTrianglesAreCompiledOnce) {
  ASSERT_EQ(status, 0) << err;
  ASSERT_EQ(plain_status, 0) << err;
  ASSERT_NE(Model()->terrain, nullptr);
  EXPECT_EQ(Model(false)->terrain, nullptr) << "a redirected loader leaves the model whole";
  // Two triangles a cell, the last row and column continued flat.
  EXPECT_EQ(plain_vertices, 6L * kGrid * kGrid);
  EXPECT_EQ(split_vertices, plain_vertices);
  // The ground data the heightfield gives is the same either way.
  const auto *a = static_cast<const KOVObjGround *>(w->Obj(ground)->obj_data);
  const auto *b = static_cast<const KOVObjGround *>(w->Obj(plain)->obj_data);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->grid_points_x, b->grid_points_x);
  EXPECT_EQ(a->grid_points_y, b->grid_points_y);
  EXPECT_EQ(a->grid_x_spacing, b->grid_x_spacing);
  EXPECT_EQ(a->grid_y_spacing, b->grid_y_spacing);
  ASSERT_NE(a->z_point_value, nullptr);
  ASSERT_NE(b->z_point_value, nullptr);
  EXPECT_EQ(std::memcmp(a->z_point_value, b->z_point_value, sizeof(double) * kGrid * kGrid), 0);
  EXPECT_EQ(Model()->statements, Model(false)->statements);
}

TEST_F(TerrainCull, QuietRunsListsBeingCompiledAndPlainModelsUseTheModelsOwnList) {
  ASSERT_EQ(status, 0) << err;
  long drawn0 = 0;
  KOVDrawTerrainCounts(&drawn0, nullptr, nullptr);
  KOVDrawQuietBegin();
  KOVDrawTerrainCallList(Model());
  KOVDrawQuietEnd();
  KOVDrawQuietFlush();
  long drawn1 = 0;
  KOVDrawTerrainCounts(&drawn1, nullptr, nullptr);
  EXPECT_EQ(drawn1, drawn0) << "a quiet run is not drawn by chunks";

  // Inside a list being compiled the culling would be fixed in the list.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  KOVDrawTerrainCallList(Model());
  glEndList();
  glDeleteLists(list, 1);
  long drawn2 = 0;
  KOVDrawTerrainCounts(&drawn2, nullptr, nullptr);
  EXPECT_EQ(drawn2, drawn0) << "a list being compiled gets the model's own list";

  const int s = w->Load(KOVObjTypeStatic,
                        "version 2 3 3\nname Box\ntype static\nbegin_model standard\n"
                        "begin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\nend_model\n");
  ASSERT_NE(w->Obj(s), nullptr);
  EXPECT_EQ(w->Obj(s)->obj_models[KOVObjModelStandard]->terrain, nullptr);
}

}  // namespace

namespace {

TEST_F(TerrainCull, AMissingHeightfieldLeavesTheRestOfTheModelDrawnWhole) {
  const std::string missing = w->global / "nowhere.tga";
  int s1 = 0, s2 = 0;
  std::string e1, e2;
  ground = w->Load(KOVObjTypeGround, Text(missing), &s1, &e1);
  const MOXGLHooks saved = moxgl_hooks;
  moxgl_hooks.HFLoadFromFile = WrappedHFLoad;
  plain = w->Load(KOVObjTypeGround, Text(missing), &s2, &e2);
  moxgl_hooks = saved;
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(objfiles::Count(e1, "nowhere.tga: No such file."), 1) << e1;
  EXPECT_EQ(objfiles::Count(e2, "nowhere.tga: No such file."), 1) << e2;
  ASSERT_NE(Model(), nullptr);
  if (Model()->terrain != nullptr) {
    EXPECT_EQ(Model()->terrain->cullable, 0) << "nothing to leave out";
  }
  const View v{"high above", {100, 3000, 60}, {100, -20, 50}, false, false, false};
  const Result split = Draw(v, true);
  const Result whole = Draw(v, true, false);
  EXPECT_TRUE(split.pixels == whole.pixels);
  EXPECT_EQ(std::memcmp(split.color, whole.color, sizeof(split.color)), 0);
  EXPECT_EQ(split.bind2d, whole.bind2d);
}

TEST_F(TerrainCull, OnlyTheTerrainDrawerLeavesChunksOut) {
  ASSERT_EQ(status, 0) << err;
  const View v{"high above", {100, 3000, 60}, {100, -20, 50}, false, false, false};
  long drawn0 = 0, drawn1 = 0, drawn2 = 0;
  KOVDrawTerrainCounts(&drawn0, nullptr, nullptr);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.6, 0.6, -0.45, 0.45, 1.0, 5000.0);
  glMatrixMode(GL_MODELVIEW);
  LookAt(v.eye, v.at);
  KOVVisualModelCallList(Model());
  KOVDrawTerrainCounts(&drawn1, nullptr, nullptr);
  EXPECT_EQ(drawn1, drawn0) << "the model's own list is called whole";
  KOVDrawTerrainCallList(Model());
  KOVDrawTerrainCounts(&drawn2, nullptr, nullptr);
  EXPECT_GT(drawn2, drawn1) << "the terrain drawer draws the chunks";
}

}  // namespace
