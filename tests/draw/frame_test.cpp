// Whole frames drawn into the program's window under Xvfb: the sky and ground
// colours of a known scene, the infrared and fogged clear colours, no frame
// (and no swap) without a scene or window size, and the GL state cache
// agreeing with GL after a frame and holding the same state frame to frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/back_buffer.h"
#include "tests/support/gl_dispatch_guard.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/visual.h"

namespace {

using Rgb = std::array<int, 3>;

// SetUp insists that the window has exactly this size, since the probes place their pixels by it
// and Shown turns y over with kHeight.
constexpr int kWidth = 160, kHeight = 120;
constexpr float kGroundHalf = 20000.0f;

// Puts a small world and the window's GL context together. A test changes the scene or the
// options, calls KOVDraw on the core, then looks at the window through X or reads GL back. The
// display comes from outside and is not released here, so a test that alters it must put it back;
// the world is made anew for each test.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    d = drawtest::Display();
    ASSERT_NE(d, nullptr) << "no X display with GLX";
    ASSERT_GE(d->context_count, 1);
    ASSERT_TRUE(kovtest::UseFirstContext(d));
    int width = 0, height = 0;
    GWContextGet(d, 0, nullptr, nullptr, nullptr, nullptr, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    StateGLResetAll(&d->state_gl);
    // glGetError hands out one recorded error at a time, so the loop empties them all. Otherwise
    // an error from before the test would fail the check in TearDown.
    while (glGetError() != GL_NO_ERROR) {
    }
    w.core->display = d;
    KOVScene *s = w.scene;
    s->camera_fov = 60.0f * 3.14159265f / 180.0f;
    // On a 0 to 255 scale this is about 128, 153, 204, the sky the full light cases expect; the
    // ground colour below likewise gives 51, 179, 77.
    const float sky[4] = {0.5f, 0.6f, 0.8f, 1.0f};
    std::memcpy(s->sky_colors[0], sky, sizeof(sky));
    for (int i = 0; i < 3; i++) s->light_color[i] = 1.0f;
    s->ground_tile_width = s->ground_tile_height = 1000;
    const float ground[4] = {0.2f, 0.7f, 0.3f, 1.0f};
    std::memcpy(s->ground_tile_color, ground, sizeof(ground));
    // Compiling the model issues GL calls, so it has to wait until the context is current and the
    // display is set in the core.
    s->ground_far_model = GroundModel();
    // A player aircraft 100 m up, looking north and level.
    const int n = w.New(KOVObjTypeAircraft);
    w.Obj(n)->obj_pos[2] = 100.0f;
    // The pointer and the number must name the same object.
    s->player_obj = w.Obj(n);
    s->player_obj_num = n;
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so there may be no display and no
    // context to ask.
    if (d != nullptr) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // GroundModel's reference is given back while the scene still exists, and the pointer is
    // cleared so that nothing later follows it.
    KOVVisualModelUnref(w.scene, w.scene->ground_far_model);
    w.scene->ground_far_model = nullptr;
  }

  // A flat far ground plane: one big quad at GL height 0.
  KOVVisualModel *GroundModel() {
    KOVVisualModel *vm = KOVVisualModelNew(w.scene, "ground", "far");
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns a pointer.
    EXPECT_TRUE(KOVVisualModelBeginCompile(vm));
    gl.Begin(GL_QUADS);
    // The corners run counter-clockwise seen from above, so the front face points up at the
    // camera. North is towards negative z.
    gl.Vertex3f(-kGroundHalf, 0, kGroundHalf);
    gl.Vertex3f(kGroundHalf, 0, kGroundHalf);
    gl.Vertex3f(kGroundHalf, 0, -kGroundHalf);
    gl.Vertex3f(-kGroundHalf, 0, -kGroundHalf);
    gl.End();
    KOVVisualModelEndCompile(vm);
    return vm;
  }

  // A pixel of what the window shows (x right, y up from the bottom), read
  // from the X server: only a buffer swap puts a GL frame there.
  Rgb Shown(int x, int y) {
    // GL has to finish before the X server is asked, and XSync then waits until the server has
    // handled what was sent. Without both, the read could come before the frame.
    glFinish();
    XSync(d->x_display, False);
    // X counts rows from the top, so y = 5 reads row 114 of 120.
    XImage *img =
        XGetImage(d->x_display, d->windows[0], x, kHeight - 1 - y, 1, 1, AllPlanes, ZPixmap);
    // A failed read cannot pass as a colour: those expected here all have a channel of 19 or more,
    // far from -1.
    if (img == nullptr) return {-1, -1, -1};
    const unsigned long p = XGetPixel(img, 0, 0);
    // The masks belong to the image, so they are read before it is destroyed.
    const Rgb rgb = {Channel(p, img->red_mask), Channel(p, img->green_mask),
                     Channel(p, img->blue_mask)};
    XDestroyImage(img);
    return rgb;
  }
  // Moves one channel down to bit 0: for p = 0x8099cc and mask 0xff0000 the shift is 16 and the
  // result 0x80, or 128. The expected colours assume masks eight bits wide.
  static int Channel(unsigned long p, unsigned long mask) {
    // With no bit set in the mask the loop below would never find one to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) shift++;
    return int((p & mask) >> shift);
  }
  Rgb Top() { return Shown(kWidth / 2, kHeight - 5); }
  Rgb Bottom() { return Shown(kWidth / 2, 5); }

  // Paints the window a colour nothing in these scenes has, with X.
  void PaintShown() {
    XGCValues v{};
    // Reads back as 255, 0, 255 through Shown.
    v.foreground = 0xff00ff;
    GC gc = XCreateGC(d->x_display, d->windows[0], GCForeground, &v);
    XFillRectangle(d->x_display, d->windows[0], gc, 0, 0, kWidth, kHeight);
    XFreeGC(d->x_display, gc);
    // The fill must have reached the window before a test goes on to draw or probe.
    XSync(d->x_display, False);
  }

  GWDisplay *d = nullptr;
  objtest::World w;
};

// Two steps either way in each channel allow for rounding: 0.5 x 255 is 127.5, which may land on
// 127 or 128.
MATCHER_P(Near, want, "") {
  for (int i = 0; i < 3; i++)
    if (std::abs(arg[i] - want[i]) > 2) return false;
  return true;
}

// Light scales both colours directly. At half light the sky's red is 0.5 x 0.5 x 255, about 64,
// and the ground's green 0.7 x 0.5 x 255, about 89.
TEST_F(Frame, SkyAboveAndGroundBelowTakeTheLightColour) {
  struct Case {
    const char *name;
    float light;
    Rgb sky, ground;
  } cases[] = {
      {"full light", 1.0f, {128, 153, 204}, {51, 179, 77}},
      {"half light", 0.5f, {64, 77, 102}, {26, 89, 38}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; i++) w.scene->light_color[i] = c.light;
    KOVDraw(w.core);
    EXPECT_THAT(Top(), Near(c.sky));
    EXPECT_THAT(Bottom(), Near(c.ground));
  }
}

// The ground keeps its green of 0.7 (179) and loses red and blue. The sky does not keep its own
// green, which would be 153, but gets a fixed 26.
TEST_F(Frame, InfraredClearsDarkGreenAndShowsTheGroundGreen) {
  w.core->flir = 1;
  KOVDraw(w.core);
  EXPECT_THAT(Top(), Near(Rgb{0, 26, 0}));
  EXPECT_THAT(Bottom(), Near(Rgb{0, 179, 0}));
}

TEST_F(Frame, AtmosphereClearsWithTheFogColour) {
  w.core->options.atmosphere = 1;
  w.scene->atmosphere_dens_coeff = 1.0f;
  // Red and green get different light so that their different treatment shows: red is 0.25 x 1.1 x
  // 255, about 70, where scaling by the light itself would give 35. Blue keeps the full light from
  // SetUp.
  w.scene->light_color[0] = 0.25f;
  w.scene->light_color[1] = 0.5f;
  // Sky (0.5 x sqrt 0.25, 0.6 x 0.5, 0.8) brightened by 1.1.
  KOVDraw(w.core);
  EXPECT_THAT(Top(), Near(Rgb{70, 84, 224}));
}

TEST_F(Frame, TheCameraAboveTheCloudsSeesADarkenedSkyAndNoGround) {
  // The aircraft is at 100 and the layer at 50, which puts the camera above it. The sky then has
  // about 0.15 of its usual brightness: 128 falls to 19.
  KOVCloudLayer *layer = KOVCloudLayerNew(w.scene, 1000, 1000, 5000, 50.0f, nullptr);
  ASSERT_NE(layer, nullptr);
  w.scene->cloud_layers = static_cast<KOVCloudLayer **>(malloc(sizeof(KOVCloudLayer *)));
  w.scene->cloud_layers[0] = layer;
  // The count must match the entries in the array, here the single pointer.
  w.scene->total_cloud_layers = 1;
  w.core->options.textured_clouds = 1;
  KOVDraw(w.core);
  EXPECT_THAT(Top(), Near(Rgb{19, 23, 31}));
  // The layer (untextured here, white under full light) lies where the ground would be.
  EXPECT_THAT(Bottom(), Near(Rgb{255, 255, 255}));
}

TEST_F(Frame, NothingIsDrawnOrShownWithoutASceneOrWindowSize) {
  // One coat of paint serves all three cases, because none of them may touch the window. Each
  // takes away one thing and puts it back before the next, so a failure points at that one thing.
  PaintShown();
  KOVScene *scene = w.core->scene;
  w.core->scene = nullptr;
  KOVDraw(w.core);
  EXPECT_THAT(Top(), Near(Rgb{255, 0, 255})) << "no scene";
  w.core->scene = scene;

  // The display outlives this test, so its real geometry is kept and restored.
  GWGeometry saved = d->geometries[0];
  d->geometries[0].width = 0;
  d->geometries[0].height = 0;
  KOVDraw(w.core);
  d->geometries[0] = saved;
  EXPECT_THAT(Top(), Near(Rgb{255, 0, 255})) << "0 x 0 window";

  w.core->display = nullptr;
  KOVDraw(w.core);
  w.core->display = d;
  EXPECT_THAT(Top(), Near(Rgb{255, 0, 255})) << "no display";

  KOVDraw(w.core);
  EXPECT_THAT(Top(), Near(Rgb{128, 153, 204})) << "the probe sees a frame once there is one";
}

int error_queries = 0;

TEST_F(Frame, RuntimeDebugReportsOneGLErrorPerFrame) {
  kovtest::GLDispatchGuard guard;
  error_queries = 0;
  // Reports an error on every call, so code that asked until none was left would never return.
  // TearDown calls glGetError directly and is not affected.
  gl.GetError = [] {
    error_queries++;
    return GLenum(GL_INVALID_ENUM);
  };
  KOVDraw(w.core);
  EXPECT_EQ(error_queries, 0) << "no query without the runtime debug option";

  w.core->options.runtime_debug = 1;
  testing::internal::CaptureStderr();
  KOVDraw(w.core);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error_queries, 1);
  // rfind from position 0 tests how the text starts; 1280 is GL_INVALID_ENUM in decimal. The
  // search below begins at 1 to pass over this first report.
  EXPECT_EQ(err.rfind("GL Error code 1280:", 0), 0u) << err;
  EXPECT_EQ(err.find("GL Error", 1), std::string::npos) << "one report per frame: " << err;
}

// Every cached capability and value against what GL holds.
void ExpectCacheMatchesGL(const StateGLState &s) {
  // Pairs each capability with its cached flag. glIsEnabled asks GL itself, so a change made
  // behind the cache's back shows up as a mismatch.
  const struct {
    const char *name;
    GLenum cap;
    GLboolean cached;
  } caps[] = {
      {"alpha test", GL_ALPHA_TEST, s.alpha_test},
      {"blend", GL_BLEND, s.blend},
      {"colour material", GL_COLOR_MATERIAL, s.color_material},
      {"depth test", GL_DEPTH_TEST, s.depth_test},
      {"fog", GL_FOG, s.fog},
      {"lighting", GL_LIGHTING, s.lighting},
      {"light 0", GL_LIGHT0, s.light0},
      {"line smooth", GL_LINE_SMOOTH, s.line_smooth},
      {"polygon offset fill", GL_POLYGON_OFFSET_FILL, s.polygon_offset_fill},
      {"texture 1-D", GL_TEXTURE_1D, s.texture_1d},
      {"texture 2-D", GL_TEXTURE_2D, s.texture_2d},
  };
  for (const auto &c : caps) EXPECT_EQ(glIsEnabled(c.cap), c.cached) << c.name;
  GLboolean mask = 0;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, s.depth_mask);
  GLint v = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &v);
  EXPECT_EQ(GLenum(v), s.depth_func);
  glGetIntegerv(GL_SHADE_MODEL, &v);
  EXPECT_EQ(GLenum(v), s.shade_model);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &v);
  EXPECT_EQ(GLenum(v), s.alpha_func);
}

// The cockpit reference alone gets the head-up display; every other
// reference, those placed as the cockpit (above 4) too, the outside read-out.
TEST_F(Frame, OnlyTheCockpitReferenceGetsTheHeadUpDisplay) {
  const float hud[4] = {1.0f, 0.0f, 0.0f, 1.0f}, message[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  std::memcpy(w.core->options.hud_color, hud, sizeof(hud));
  std::memcpy(w.core->options.message_color, message, sizeof(message));
  // Counts exact matches, without Near's tolerance, so that blended or scene colours do not pass
  // for overlay text.
  auto count = [](const std::vector<unsigned char> &px, int r, int g, int b) {
    long n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
      n += px[i] == r && px[i + 1] == g && px[i + 2] == b;
    return n;
  };
  const struct {
    const char *name;
    int camera_ref;
    bool hud;
  } cases[] = {{"cockpit", KOVCameraRefCockpit, true},
               {"spot", KOVCameraRefSpot, false},
               {"hoist", KOVCameraRefHoist, false},
               {"5, placed as the cockpit", 5, false},
               {"7, placed as the cockpit", 7, false}};
  for (const auto &c : cases) {
    w.scene->camera_ref = c.camera_ref;
    KOVDraw(w.core);
    const std::vector<unsigned char> px = kovtest::ReadBackBuffer(kWidth, kHeight, GL_RGB);
    // Together the two checks demand one display and rule out the other: a frame with both, or
    // with neither, fails.
    EXPECT_EQ(count(px, 255, 0, 0) > 0, c.hud) << c.name << ": head-up display";
    EXPECT_EQ(count(px, 0, 0, 255) > 0, !c.hud) << c.name << ": outside read-out";
  }
}

TEST_F(Frame, TheStateCacheAgreesWithGLAndEveryFrameLeavesTheSameState) {
  // These options send the frame through more drawing steps, and so through more state changes
  // that the cache has to follow.
  w.core->options.textured_clouds = 1;
  w.core->options.textured_objects = 1;
  w.core->options.celestial_objects = 1;
  w.core->options.atmosphere = 1;
  KOVDraw(w.core);
  // A copy, since the second frame changes the display's own state in place.
  const StateGLState after_first = d->state_gl;
  ExpectCacheMatchesGL(after_first);
  // The overlays' state: flat 2-D drawing, depth writes back on.
  EXPECT_EQ(after_first.depth_test, GL_FALSE);
  EXPECT_EQ(after_first.depth_func, GLenum(GL_ALWAYS));
  EXPECT_EQ(after_first.depth_mask, GL_TRUE);
  EXPECT_EQ(after_first.lighting, GL_FALSE);
  EXPECT_EQ(after_first.light0, GL_FALSE);
  EXPECT_EQ(after_first.color_material, GL_FALSE);
  EXPECT_EQ(after_first.texture_1d, GL_FALSE);
  EXPECT_EQ(after_first.texture_2d, GL_FALSE);
  EXPECT_EQ(after_first.alpha_test, GL_FALSE);
  EXPECT_EQ(after_first.fog, GL_FALSE);

  KOVDraw(w.core);
  // Compares the whole structure at once, so a field added later is covered too.
  EXPECT_EQ(std::memcmp(&after_first, &d->state_gl, sizeof(StateGLState)), 0)
      << "a second frame ends in the same cached state";
  // Two equal caches could both be wrong, so GL is asked again.
  ExpectCacheMatchesGL(d->state_gl);
}

}  // namespace
