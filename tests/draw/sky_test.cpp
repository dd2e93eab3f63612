// The background drawers as recorded GL calls: the ground snapped to its
// tiles and hidden above the clouds, cloud layers seen from below, the
// horizon band's texture order by time of day, and billboards with their
// lightning in the infrared view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "draw/frame.h"
#include "draw/sky.h"
#include "gw/gw.h"
#include "models/texture.h"
#include "tests/support/gl_recorder.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

using Calls = std::vector<std::string>;

// The recorder with the matrix and display-list calls these drawers use.
class Recording : public kovtest::GLRecording {
 public:
  // Adds entries to the GL function table. The lambdas capture nothing, as plain function pointers
  // require, so they reach the log through GLLog().
  Recording() {
    gl.Translatef = [](GLfloat x, GLfloat y, GLfloat z) {
      kovtest::GLLog().push_back("Translatef(" + kovtest::Args(x, y, z) + ")");
    };
    gl.Rotatef = [](GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
      kovtest::GLLog().push_back("Rotatef(" + kovtest::Args(a, x, y, z) + ")");
    };
    gl.CallList = [](GLuint list) {
      kovtest::GLLog().push_back("CallList(" + kovtest::Num(list) + ")");
    };
    // These calls are accepted but not logged. The exact call lists below therefore leave them
    // out, and logging one here would change those lists.
    gl.TexEnvi = [](GLenum, GLenum, GLint) {};
    gl.ShadeModel = [](GLenum) {};
    gl.DepthMask = [](GLboolean) {};
    gl.AlphaFunc = [](GLenum, GLclampf) {};
    gl.LineWidth = [](GLfloat) {};
  }
};

// Counts the calls that start with prefix. A bare name such as CallList matches whatever its
// arguments are, while a full text also fixes the arguments.
int Count(const Calls &calls, const std::string &prefix) {
  return int(std::count_if(calls.begin(), calls.end(),
                           [&](const std::string &c) { return c.rfind(prefix, 0) == 0; }));
}

// Builds a display, scene and context in plain memory, with no window or GL context behind them.
// The drawers see zeros except for what the constructor or a test fills in, and a Recording must
// be alive while they run.
class Sky : public ::testing::Test {
 protected:
  Sky() {
    // Zeroed memory makes the state cache start with everything off, so the first switch to on
    // shows up in the log.
    display = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    dc = KOVDrawContext{};
    dc.display = display;
    dc.scene = scene;
    dc.options = &options;
    dc.visibility = 10000.0f;
    dc.fov_coeff = 1.0f;
    for (float &c : dc.light_color) c = 1.0f;
    // Must not be zero, since the ground is skipped without a field of view.
    scene->camera_fov = 0.7f;
    scene->ground_tile_width = scene->ground_tile_height = 400;
    for (float &c : scene->ground_tile_color) c = 0.5f;
    // Made-up list names, different from each other so that the log tells which model was drawn.
    far_model.gl_list = 11;
    near_model.gl_list = 12;
    layer_model.gl_list = 13;
    scene->ground_far_model = &far_model;
    scene->ground_near_model = &near_model;
  }
  ~Sky() override {
    // The records are freed through this vector, which holds each one made by Texture(), including
    // those no longer in the scene. The scene's array is freed without touching its elements.
    // Cloud layers belong to the tests and are not freed here.
    for (MOXTexture *t : textures) {
      free(t->frames);
      free(t->name);
      free(t);
    }
    free(scene->horizon_textures);
    free(scene->textures);
    free(scene);
    free(display);
  }

  // A 1-D texture record whose one frame has GL name gl_name (no GL texture).
  MOXTexture *Texture(const std::string &name, uint64_t gl_name) {
    auto *t = static_cast<MOXTexture *>(calloc(1, sizeof(MOXTexture)));
    t->name = strdup(name.c_str());
    t->frame_count = 1;
    t->dimensions = 1;
    t->frames = static_cast<uint64_t *>(calloc(1, sizeof(uint64_t)));
    t->frames[0] = gl_name;
    textures.push_back(t);
    return t;
  }

  // Overwrites the scene's array pointer without freeing it, so a test that calls this twice must
  // free the old array first. The GL names start at 100, which Selected() relies on.
  void HorizonTextures(int n) {
    scene->horizon_textures = static_cast<MOXTexture **>(calloc(n, sizeof(MOXTexture *)));
    for (int i = 0; i < n; i++)
      scene->horizon_textures[i] = Texture("h" + std::to_string(i), 100 + i);
    scene->total_horizon_textures = n;
  }

  void Camera(float x, float y, float z) {
    dc.camera_pos[0] = x;
    dc.camera_pos[1] = y;
    dc.camera_pos[2] = z;
  }

  KOVOptions options{};
  GWDisplay *display;
  KOVScene *scene;
  KOVDrawContext dc;
  KOVVisualModel far_model{}, near_model{}, layer_model{};
  std::vector<MOXTexture *> textures;
};

TEST_F(Sky, GroundIsSnappedToItsTilesAroundTheCamera) {
  options.textured_ground = 1;
  Camera(-150, 450, 100);  // x: -150 mod 400 is -150, snapped to 0; y: 450 to 400
  // The state cache starts all off, so only the changes reach GL.
  Recording rec;
  KOVDrawSceneFoundations(&dc);
  // The world position (0, 400) becomes GL (0, 0, -400), as north is negative z, and the camera's
  // height of 100 plays no part. The far ground comes first, untextured in the ground colour; the
  // near ground follows, textured and in white so that the texture keeps its own colours.
  const Calls want = {"PushMatrix()",
                      "Translatef(0, 0, -400)",
                      "Color4f(0.5, 0.5, 0.5, 1)",
                      "CallList(11)",
                      "Enable(GL_TEXTURE_2D)",
                      "Color4f(1, 1, 1, 1)",
                      "CallList(12)",
                      "PopMatrix()"};
  EXPECT_EQ(rec.Calls(), want);
}

// The limit itself counts as above: at 100 the ground is already gone, at 99 it is drawn. The map
// view ignores the layer but draws one list instead of two, even with textures on.
TEST_F(Sky, GroundIsHiddenAboveTheLowestCloudsExceptInTheMapView) {
  KOVCloudLayer layer{};
  layer.z = 100.0f;
  dc.cloud_layer_lowest = &layer;
  struct Case {
    const char *name;
    int mode;
    float z;
    int lists;
  } cases[] = {
      {"below the layer", KOVCameraRefCockpit, 99.0f, 1},
      {"at the layer", KOVCameraRefCockpit, 100.0f, 0},
      {"above the layer", KOVCameraRefSpot, 500.0f, 0},
      {"map view above the layer, near ground only", KOVCameraRefMap, 500.0f, 1},
  };
  options.textured_ground = 0;
  for (const Case &c : cases) {
    dc.camera_mode = c.mode;
    Camera(0, 0, c.z);
    // Textured ground would normally give both lists, so turning it on for the map case shows that
    // the far one is left out there.
    options.textured_ground = c.mode == KOVCameraRefMap;
    Recording rec;
    KOVDrawSceneFoundations(&dc);
    EXPECT_EQ(Count(rec.Calls(), "CallList"), c.lists) << c.name;
  }
}

TEST_F(Sky, InfraredGroundIsGreenAndNoFieldOfViewDrawsNoGround) {
  dc.flir = 1;
  {
    // The block ends this recording before the second one starts, so the later check for an empty
    // log sees just the draw without a field of view.
    Recording rec;
    KOVDrawSceneFoundations(&dc);
    // The ground colour is 0.5 in all three channels, and the infrared view keeps the green one.
    // Textures are off, so a single colour call is expected.
    EXPECT_EQ(Count(rec.Calls(), "Color4f(0, 0.5, 0, 1)"), 1);
  }
  scene->camera_fov = 0.0f;
  Recording rec;
  KOVDrawSceneFoundations(&dc);
  EXPECT_TRUE(rec.Calls().empty());
}

TEST_F(Sky, ACloudLayerSeenFromBelowIsTurnedOver) {
  KOVCloudLayer layer{};
  layer.tile_width = layer.tile_height = 1000;
  layer.tile_model = &layer_model;
  layer.z = 2000.0f;
  Camera(1500, -1500, 0);
  Recording rec;
  KOVDrawCloudLayer(&dc, &layer, 1);
  // The camera at (1500, -1500) snaps towards zero to (1000, -1000) with tiles of 1000. In GL axes
  // that is x 1000, height 2000 from the layer and z 1000, since north is negative. The half turn
  // about z makes the tile face downwards.
  const Calls want = {"PushMatrix()",          "Translatef(1000, 2000, 1000)",
                      "Rotatef(180, 0, 0, 1)", "Color4f(1, 1, 1, 1)",
                      "CallList(13)",          "PopMatrix()"};
  EXPECT_EQ(rec.Calls(), want);
  // Without clearing, the first draw's calls would still be in the log and the check for an empty
  // one would fail.
  rec.Clear();
  layer.tile_model = nullptr;
  KOVDrawCloudLayer(&dc, &layer, 0);
  EXPECT_TRUE(rec.Calls().empty()) << "a layer without a model";
}

// The horizon bands bound, in segment order (band i has GL name 100 + i).
std::vector<std::string> Selected(const Calls &calls) {
  std::vector<std::string> v;
  // The text ends in the first two digits of the name, so the next character is the band's number:
  // 103 becomes h3. This holds for up to ten bands.
  const std::string bind = "BindTexture(GL_TEXTURE_1D, 10";
  for (const std::string &c : calls)
    if (c.rfind(bind, 0) == 0) v.push_back("h" + c.substr(bind.size(), 1));
  return v;
}

// Seven bands cover twelve segments of the circle by running to the last and back without
// repeating either end: 0 to 6, then 5 to 1. In the morning the same walk starts from 6. Noon is
// 12 * 3600 = 43200 seconds, and 50000 is shortly before two in the afternoon.
TEST_F(Sky, HorizonTexturesRunWestToEastAfternoonsAndReversedUpToNoon) {
  HorizonTextures(7);
  struct Case {
    const char *name;
    float time;
    std::vector<std::string> order;
  } cases[] = {
      {"afternoon",
       50000,
       {"h0", "h1", "h2", "h3", "h4", "h5", "h6", "h5", "h4", "h3", "h2", "h1"}},
      {"noon exactly counts as morning",
       43200,
       {"h6", "h5", "h4", "h3", "h2", "h1", "h0", "h1", "h2", "h3", "h4", "h5"}},
  };
  for (const Case &c : cases) {
    scene->time_of_day = c.time;
    Recording rec;
    KOVDrawSceneHorizon(&dc);
    EXPECT_EQ(Selected(rec.Calls()), c.order) << c.name;
    EXPECT_EQ(Count(rec.Calls(), "Begin(GL_QUADS)"), 12) << c.name;
  }
}

TEST_F(Sky, HorizonReachesUpToTheNextCloudLayerOrAPartOfItsDistance) {
  HorizonTextures(7);
  KOVCloudLayer low{}, high{};
  low.z = 100.0f;
  high.z = 3000.0f;
  KOVCloudLayer *layers[] = {&low, &high};
  scene->cloud_layers = nullptr;
  scene->total_cloud_layers = 0;
  // First segment, first vertex at the top (after the two base vertices).
  auto top_of_first = [&] {
    Recording rec;
    KOVDrawSceneHorizon(&dc);
    const Calls calls = rec.Calls();
    const auto it = std::find(calls.begin(), calls.end(), "TexCoord1f(0)");
    return it + 1 != calls.end() ? *(it + 1) : std::string();
  };
  Camera(0, 0, 500);
  const std::string no_layer = top_of_first();
  EXPECT_NE(no_layer.find(", 6675.88, "), std::string::npos) << no_layer;  // 8500 x 0.785
  // The array lives on this test's stack, so the scene's pointer is set back to null before the
  // test ends.
  scene->cloud_layers = layers;
  scene->total_cloud_layers = 2;
  const std::string under_high = top_of_first();
  // With the camera at 500, the layer at 100 lies below and is passed over. The one at 3000 sets
  // the top, which ends slightly above it at 3150 and well under the 6675.88 reached without
  // layers.
  EXPECT_NE(under_high.find(", 3150, "), std::string::npos) << under_high;
  scene->cloud_layers = nullptr;
  scene->total_cloud_layers = 0;

  // Frees just the array, as the seven records stay in the fixture's list. The new array then
  // holds six bands, one too few, and nothing at all may be drawn.
  free(scene->horizon_textures);
  scene->horizon_textures = nullptr;
  HorizonTextures(6);
  Recording rec;
  KOVDrawSceneHorizon(&dc);
  EXPECT_TRUE(rec.Calls().empty()) << "fewer than seven bands";
}

// The cloud itself is a quad and the lightning a line strip, counted separately. The infrared view
// drops the quad but keeps the strip, with the strike's strength as its grey level: 0.5 gives
// (0.5, 0.5, 0.5). At strength 0 there is no strip in either view.
TEST_F(Sky, InfraredBillboardsHideButTheirLightningShowsGrey) {
  const float pos[3] = {0, 1000, 500};
  const float bolt[6][3] = {{0, 0, 0},   {1, 0, -10}, {0, 0, -20},
                            {2, 0, -30}, {0, 0, -40}, {1, 0, -50}};
  struct Case {
    const char *name;
    int flir;
    float l;
    int quads, strips;
    const char *bolt_colour;
  } cases[] = {
      {"day, no strike", 0, 0.0f, 1, 0, nullptr},
      {"day, strike", 0, 1.0f, 1, 1, "Color4f(0.93, 0.75, 1, 1)"},
      {"infrared, no strike", 1, 0.0f, 0, 0, nullptr},
      {"infrared, strike at half", 1, 0.5f, 0, 1, "Color4f(0.5, 0.5, 0.5, 1)"},
  };
  for (const Case &c : cases) {
    dc.flir = c.flir;
    Recording rec;
    KOVDrawCloudBBIterate(&dc, pos, dc.light_color, -1, bolt, 50, 80, c.l);
    const Calls calls = rec.Calls();
    EXPECT_EQ(Count(calls, "Begin(GL_QUADS)"), c.quads) << c.name;
    EXPECT_EQ(Count(calls, "Begin(GL_LINE_STRIP)"), c.strips) << c.name;
    if (c.bolt_colour != nullptr) {
      EXPECT_EQ(Count(calls, c.bolt_colour), 1) << c.name;
    }
    // Checked in each case because the infrared view skips part of the drawing, and an unmatched
    // push would shift whatever is drawn next.
    EXPECT_EQ(Count(calls, "PushMatrix"), Count(calls, "PopMatrix")) << c.name;
  }
  EXPECT_EQ(display->state_gl.line_smooth, GL_FALSE) << "line smoothing is put back off";
}

}  // namespace
