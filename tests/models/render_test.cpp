// Real rendering in a GL context: a textured model with a placed
// heightfield, a Text3D label and runway markings drawn and checked by their
// pixels, and the walk leaving its caller's matrix stack alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/text3d.h"
#include "models/moxgl.h"
#include "models/x3d.h"
#include "tests/support/glx_context.h"
#include "tests/models/mox_text.h"
#include "tests/models/tga_file.h"

namespace {

using kovtest::GLX_TEST_WINDOW_SIDE;
using kovtest::MoxText;
using kovtest::Rgb;
using Color = std::array<int, 3>;

const Color kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255},
            kBlack = {0, 0, 0}, kYellow = {255, 255, 0};

// The window shows model x and y from -1 to 1, looking down from +z with
// north (+y) up: GL's (x, z, -y) turned back by 90 degrees about x.
class Render : public kovtest::GlxTest {
 protected:
  void SetUp() override {
    GlxTest::SetUp();
    saved_local_ = local_data_dir;
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", root_.c_str());

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(90, 1, 0, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4d(1, 1, 1, 1);
  }
  void TearDown() override {
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", saved_local_.c_str());
    GlxTest::TearDown();
  }

  // The pixel showing model point (x, y).
  static Color At(double x, double y) {
    return Pixel(int((x + 1) / 2 * GLX_TEST_WINDOW_SIDE), int((y + 1) / 2 * GLX_TEST_WINDOW_SIDE));
  }

  kovtest::TempDir tmp_{"moxgl_render"};
  const std::string &root_ = tmp_.path;
  std::string saved_local_;
};

TEST_F(Render, ATexturedModelShowsItsImageUprightAndItsHeightfieldInPlace) {
  // 8 x 8 image: red, green over blue, white quadrants (top row first).
  std::vector<Rgb> px;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      px.push_back(y < 4 ? (x < 4 ? Rgb{255, 0, 0} : Rgb{0, 255, 0})
                         : (x < 4 ? Rgb{0, 0, 255} : Rgb{255, 255, 255}));
  kovtest::WriteTga(root_ + "/textures/quadrants.tga", 8, 8, px);
  kovtest::WriteSolidTga(root_ + "/terrain/flat.tga", 2, 2, {0, 0, 0});

  // A textured plate over the left half (explicit coordinates) and the
  // right half (coordinates from the XY plane), then a yellow heightfield
  // 0.5 square placed at (0.5, -0.5) in the lower right.
  MoxText text({"begin_header",
                "texture_load plate textures/quadrants.tga",
                "end_header",
                "begin_model plate",
                "texture_select PLATE",
                "begin_quads",
                "texcoord 0 0",
                "-1 -1 0",
                "texcoord 1 0",
                "0 -1 0",
                "texcoord 1 1",
                "0 1 0",
                "texcoord 0 1",
                "-1 1 0",
                "end_quads",
                "texture_orient_xy 0 -1 1 2",
                "begin_quads",
                "0 -1 0",
                "1 -1 0",
                "1 1 0",
                "0 1 0",
                "end_quads",
                "texture_off",
                "color 1 1 0 1",
                "heightfield_load flat.tga 0.5 0.5 1 0.5 -0.5 0.1 0 0 0",
                "end_model plate"});
  MOXGLInterprite opt{};
  opt.flags = MOXGLInterpriteFlagHeightfieldBaseDir;
  const std::string hf_dir = root_ + "/terrain";
  opt.heightfield_base_dir = const_cast<char *>(hf_dir.c_str());
  MOXGLResource *res =
      MOXGLResourceNewFromModelData(&opt, text.mh, text.total_mh, text.model, text.total_models);
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(res->total_textures, 1);

  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  MOXGLProcessModel(res, text.Standard());
  glEndList();
  glCallList(list);
  glFinish();

  struct Probe {
    double x, y;
    Color want;
  };
  const Probe probes[] = {
      // Left half: explicit coordinates.
      {-0.75, 0.5, kRed},
      {-0.25, 0.5, kGreen},
      {-0.75, -0.5, kBlue},
      {-0.25, -0.5, kWhite},
      // Right half: the orientation plane, same orientation.
      {0.25, 0.5, kRed},
      {0.75, 0.5, kGreen},
      {0.1, -0.6, kBlue},
      // The heightfield covers 0.25..0.75 by -0.75..-0.25 over the white quadrant.
      {0.5, -0.5, kYellow},
      {0.3, -0.3, kYellow},
      {0.9, -0.5, kWhite},
      {0.6, -0.85, kWhite},
  };
  for (const Probe &p : probes)
    EXPECT_EQ(At(p.x, p.y), p.want) << "at (" << p.x << ", " << p.y << ")";
  glDeleteLists(list, 1);
  MOXGLResourceDelete(res);
}

TEST_F(Render, AText3DLabelLiesFlatWithItsTopNorth) {
  // Cells 0.6 wide and 1.2 high from (-0.9, -0.6); lower case is drawn as
  // upper case.
  float width = 0;
  glPushMatrix();
  glTranslated(-0.9, 0, 0.6);  // model (-0.9, -0.6, 0)
  Text3DStringOutput(0.6f, 1.2f, 0.3f, "l7", &width);
  glPopMatrix();
  glFinish();
  EXPECT_FLOAT_EQ(width, 1.5f);
  const auto cell = [](int k, double gx, double gy) {
    return At(-0.9 + k * 0.9 + gx * 0.6, -0.6 + gy * 1.2);
  };
  struct Probe {
    int k;
    double gx, gy;
    Color want;
    const char *what;
  };
  const Probe probes[] = {
      {0, 0.07, 0.5, kWhite, "L stem"},        {0, 0.5, 0.07, kWhite, "L foot"},
      {0, 0.5, 0.5, kBlack, "inside the L"},   {0, 0.5, 0.93, kBlack, "above the L foot"},
      {1, 0.5, 0.93, kWhite, "7 top bar"},     {1, 0.93, 0.3, kWhite, "7 right stem"},
      {1, 0.07, 0.3, kBlack, "left of the 7"}, {1, 0.5, 0.5, kBlack, "inside the 7"},
  };
  for (const Probe &p : probes) EXPECT_EQ(cell(p.k, p.gx, p.gy), p.want) << p.what;
}

TEST_F(Render, RunwayThresholdStripesCompileIntoAList) {
  // Scaled to a runway 2 wide and 1 long, from y -0.5.
  X3DInterpValues v{};
  v.flags = X3DInterpFlagCoordinateAxis | X3DInterpFlagScale | X3DInterpFlagOffset;
  v.coordinate_axis = 0;
  v.scale_x = 2;
  v.scale_y = 1;
  v.scale_z = 1;
  v.offset_y = -0.5f;
  const GLuint list = X3DOpenDataGLList(x3d_runway_thresholds, &v, nullptr, 0);
  ASSERT_NE(list, 0u);
  glCallList(list);
  glFinish();
  // Stripes at |x| 0.1..0.2, 0.3..0.4, 0.5..0.6, 0.7..0.8; gaps between.
  for (double x : {-0.75, -0.55, -0.35, -0.15, 0.15, 0.35, 0.55, 0.75})
    EXPECT_EQ(At(x, 0), kWhite) << x;
  for (double x : {-0.85, -0.65, -0.45, -0.25, 0.0, 0.25, 0.45, 0.65, 0.85})
    EXPECT_EQ(At(x, 0), kBlack) << x;
  EXPECT_EQ(At(0.15, 0.7), kBlack) << "beyond the stripes' length";
  glDeleteLists(list, 1);
}

// A malformed model with more pops than pushes leaves the caller's matrices
// where they were.
TEST_F(Render, TheWalkNeverPopsItsCallersMatrices) {
  MoxText text({"begin_model bad", "untranslate", "unrotate", "translate 1 2 3", "untranslate",
                "untranslate", "rotate 10 20 30", "unrotate", "unrotate", "translate 4 5 6",
                "end_model bad"});
  MOXGLResource *res = MOXGLResourceNew();
  ASSERT_NE(res, nullptr);
  glPushMatrix();
  glTranslated(3, 4, 5);
  glPushMatrix();
  glRotated(30, 0, 1, 0);
  GLint depth_before = 0, depth_after = 0;
  GLdouble before[16], after[16];
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);
  glGetDoublev(GL_MODELVIEW_MATRIX, before);
  MOXGLProcessModel(res, text.Standard());
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
  glGetDoublev(GL_MODELVIEW_MATRIX, after);
  EXPECT_EQ(depth_after, depth_before);
  for (int i = 0; i < 16; i++) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
  glPopMatrix();
  glPopMatrix();
  MOXGLResourceDelete(res);
}

}  // namespace
