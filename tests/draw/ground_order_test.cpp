// The ground drawn over a cleared stencil buffer (near ground first, far
// ground only where the near ground left the pixels) gives the same pixels
// and leaves the same GL state as the far-then-near order, and takes that
// order only where the near ground replaces what is under it: without
// blending (alpha-tested texels that fall through leave no mark).
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "draw/sky.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/visual.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr float kFarHalf = 20000.0f, kNearHalf = 300.0f, kNearTile = 100.0f;
constexpr int kTexels = 8;

struct GroundCase {
  const char *name;
  bool alpha_test;
  bool blend;
  bool textured_ground;
  int camera_mode;
  int flir;
  bool near_first;  // whether the near ground should go first and mark the stencil
};

// What one way of drawing the ground left: the pixels, the stencil at the
// centre, the state cache and the GL state the cache does not hold.
struct Drawn {
  std::vector<unsigned char> pixels;
  int stencil_marks = 0;  // pixels with a non-zero stencil
  StateGLState cache{};
  std::array<GLfloat, 4> colour{};
  GLint texture = 0;
  GLboolean stencil_test = GL_FALSE;
};

class GroundOrder : public ::testing::TestWithParam<GroundCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseDisplay(&d));
    GLint stencil_bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
    if (stencil_bits < 1) GTEST_SKIP() << "the window has no stencil buffer";
    w.core->display = d;
    KOVScene *s = w.scene;
    s->camera_fov = 1.0f;
    s->ground_tile_width = s->ground_tile_height = int(kNearTile);
    const float tile[4] = {0.2f, 0.5f, 0.3f, 1.0f};
    std::memcpy(s->ground_tile_color, tile, sizeof(tile));
    glGenTextures(1, &texture);
    s->ground_far_model = Plane("far", kFarHalf, 0);
    s->ground_near_model = Plane("near", kNearHalf, texture);
  }
  void TearDown() override {
    if (d == nullptr) return;
    KOVScene *s = w.scene;
    KOVVisualModelUnref(s, s->ground_far_model);
    KOVVisualModelUnref(s, s->ground_near_model);
    s->ground_far_model = s->ground_near_model = nullptr;
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  // A ground plane of tiles from -half to half, textured (with a checker
  // whose dark texels are see-through) when texture is not 0.
  KOVVisualModel *Plane(const char *name, float half, GLuint tex) {
    if (tex != 0) {
      std::vector<GLubyte> rgba;
      for (int y = 0; y < kTexels; y++)
        for (int x = 0; x < kTexels; x++) {
          const bool light = (x + y) % 2 == 0;
          const GLubyte texel[4] = {GLubyte(light ? 230 : 40), GLubyte(30 * x), GLubyte(30 * y),
                                    GLubyte(light ? 255 : 60)};
          rgba.insert(rgba.end(), texel, texel + 4);
        }
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexels, kTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
    }
    KOVVisualModel *vm = KOVVisualModelNew(w.scene, "ground", name);
    EXPECT_TRUE(KOVVisualModelBeginCompile(vm));
    if (tex != 0) gl.BindTexture(GL_TEXTURE_2D, tex);
    const float step = tex != 0 ? kNearTile : half;
    gl.Begin(GL_QUADS);
    for (float x = -half; x < half; x += step)
      for (float z = -half; z < half; z += step) {
        gl.TexCoord2f(0.0f, 1.0f);
        gl.Vertex3f(x, 0.0f, z + step);
        gl.TexCoord2f(1.0f, 1.0f);
        gl.Vertex3f(x + step, 0.0f, z + step);
        gl.TexCoord2f(1.0f, 0.0f);
        gl.Vertex3f(x + step, 0.0f, z);
        gl.TexCoord2f(0.0f, 0.0f);
        gl.Vertex3f(x, 0.0f, z);
      }
    gl.End();
    KOVVisualModelEndCompile(vm);
    return vm;
  }

  // The frame's state before its ground step, with fog, the case's alpha
  // test and blending, and a camera 40 m up looking north and down a little
  // (the near ground below, the far ground up to the horizon).
  void Prepare(const GroundCase &c, KOVDrawContext *dc) {
    StateGLState *s = &d->state_gl;
    StateGLResetAll(s);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(57.3, double(kWidth) / kHeight, 0.8, 15000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(-25.0, 40.0, 35.0, -25.0, 0.0, -260.0, 0.0, 1.0, 0.0);
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_DENSITY, 0.0004f);
    const GLfloat fog[4] = {0.7f, 0.8f, 0.9f, 1.0f};
    glFogfv(GL_FOG_COLOR, fog);
    StateGLEnable(s, GL_FOG);
    if (c.alpha_test) {
      StateGLEnable(s, GL_ALPHA_TEST);
      StateGLAlphaFunc(s, GL_GREATER, 0.5f);
    }
    if (c.blend) {
      StateGLEnable(s, GL_BLEND);
      StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    StateGLDepthFunc(s, GL_ALWAYS);
    StateGLDepthMask(s, GL_FALSE);
    glClearColor(0.5f, 0.6f, 0.8f, 0.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    KOVDrawContextFromCore(dc, w.core);
    dc->width = kWidth;
    dc->height = kHeight;
    dc->camera_mode = c.camera_mode;
    dc->flir = c.flir;
    dc->camera_pos[0] = -25.0f;
    dc->camera_pos[1] = -35.0f;
    dc->camera_pos[2] = 40.0f;
    for (float &l : dc->light_color) l = 0.9f;
    w.core->options.textured_ground = c.textured_ground ? 1 : 0;
  }

  Drawn Draw(const GroundCase &c, void (*ground)(KOVDrawContext *)) {
    KOVDrawContext ctx;
    Prepare(c, &ctx);
    ground(&ctx);
    Drawn r;
    glFinish();
    glReadBuffer(d->has_double_buffer ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    r.pixels.resize(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, r.pixels.data());
    std::vector<GLubyte> stencil(size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    for (GLubyte v : stencil) r.stencil_marks += v != 0 ? 1 : 0;
    r.cache = d->state_gl;
    glGetFloatv(GL_CURRENT_COLOR, r.colour.data());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &r.texture);
    r.stencil_test = glIsEnabled(GL_STENCIL_TEST);
    return r;
  }

  GWDisplay *d = nullptr;
  GLuint texture = 0;
  objtest::World w;
};

TEST_P(GroundOrder, SamePixelsAndStateAsFarThenNear) {
  const GroundCase &c = GetParam();
  const Drawn plain = Draw(c, KOVDrawSceneFoundations);
  const Drawn stenciled = Draw(c, KOVDrawSceneFoundationsOverClearStencil);
  EXPECT_EQ(plain.stencil_marks, 0);
  if (c.near_first)
    EXPECT_GT(stenciled.stencil_marks, 0) << "the near ground marks its pixels";
  else
    EXPECT_EQ(stenciled.stencil_marks, 0);
  EXPECT_TRUE(plain.pixels == stenciled.pixels) << "the ground looks the same";
  EXPECT_EQ(std::memcmp(&plain.cache, &stenciled.cache, sizeof(StateGLState)), 0);
  EXPECT_EQ(plain.colour, stenciled.colour);
  EXPECT_EQ(plain.texture, stenciled.texture);
  EXPECT_EQ(stenciled.stencil_test, GL_FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroundOrder,
    ::testing::Values(
        GroundCase{"OpaqueNearGroundGoesFirst", false, false, true, 0, 0, true},
        GroundCase{"InfraredToo", false, false, true, 0, 1, true},
        GroundCase{"AlphaTestedNearGroundGoesFirstToo", true, false, true, 0, 0, true},
        GroundCase{"BlendingKeepsTheFarGroundFirst", false, true, true, 0, 0, false},
        GroundCase{"NoNearGroundOnlyTheFar", false, false, false, 0, 0, false},
        GroundCase{"TheMapHasNoFarGround", false, false, true, KOVCameraRefMap, 0, false}),
    [](const ::testing::TestParamInfo<GroundCase> &info) { return std::string(info.param.name); });

}  // namespace
