// Heightfields: loading from Targa images, the drawn triangles (recorded in GL
// feedback mode), and ground-height queries.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "models/heightfield.h"
#include "tests/support/glx_context.h"
#include "tests/models/tga_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 24-bit Targa file of blue values given top row first (green and red are
// set too, so that only blue can be the height).
Bytes BlueTga(int w, int h, const Bytes &blue, bool top_first = true) {
  Bytes rgba;
  for (uint8_t b : blue) rgba.insert(rgba.end(), {200, 77, b, 255});
  return kovtest::TgaBytes(w, h, 24, top_first, rgba);
}

// The Part's fixture: 2 x 2, blue 0, 255 / 0, 0 (top row first).
const Bytes kBlue2x2 = {0, 255, 0, 0};
constexpr double L = 100.0, ZL = 10.0;

class HeightfieldFiles : public kovtest::GlxTest {
 protected:
  void SetUp() override {
    GlxTest::SetUp();
    hf_ = tmp_.Write("hf.tga", BlueTga(2, 2, kBlue2x2));
  }
  kovtest::TempDir tmp_{"heightfield_test"};
  std::string hf_;
};

TEST_F(HeightfieldFiles, LoadsHeightsFromBlueInImageOrder) {
  for (bool top_first : {true, false}) {
    const std::string p = tmp_.Write("o.tga", BlueTga(2, 2, kBlue2x2, top_first));
    int w = -1, h = -1;
    double dx = -1, dy = -1;
    double *heights = nullptr;
    ASSERT_EQ(MOXHFLoadFromFile(p.c_str(), L, L, ZL, &w, &h, &dx, &dy, &heights, 0, nullptr), 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(dx, 0.0);  // set only when drawing
    EXPECT_EQ(dy, 0.0);
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(std::vector<double>(heights, heights + 4), (std::vector<double>{0, 10, 0, 0}));
    free(heights);
  }
  // Without an array address and without drawing, only the size is reported.
  int w = 0, h = 0;
  EXPECT_EQ(MOXHFLoadFromFile(hf_.c_str(), L, L, ZL, &w, &h, nullptr, nullptr, nullptr, 0, nullptr),
            0);
  EXPECT_EQ(w * 10 + h, 22);
}

TEST_F(HeightfieldFiles, RefusesBadArgumentsAndFiles) {
  Bytes d16 = BlueTga(1, 1, {});
  d16[16] = 16;
  d16.insert(d16.end(), {0, 0});
  const std::string bad_depth = tmp_.Write("d16.tga", d16);
  const std::string missing = tmp_.path + "/missing.tga";
  MOXHFOptions neg_span{MOXHFOptFlagTexSpan, 0, 0, 0, 0, 0, -1.0, 5.0};
  MOXHFOptions neg_span_unflagged{0, 0, 0, 0, 0, 0, -1.0, -1.0};
  struct Case {
    const char *name;
    const char *path;
    double xl, yl, zl;
    const MOXHFOptions *opt;
    int result;
    std::string message;
  } cases[] = {
      {"no path", nullptr, L, L, ZL, nullptr, -1, ""},
      {"zero z length", hf_.c_str(), L, L, 0.0, nullptr, -3,
       "MOXHFLoadFromFile(): Error: Heightfield span is not positive.\n"},
      {"negative x length", hf_.c_str(), -1.0, L, ZL, nullptr, -3,
       "Heightfield span is not positive"},
      {"not a number", hf_.c_str(), L, NAN, ZL, nullptr, -3, "Heightfield span is not positive"},
      {"negative texture span", hf_.c_str(), L, L, ZL, &neg_span, -3,
       "MOXHFLoadFromFile(): Error: Heightfield texture span is not positive.\n"},
      {"texture span without its flag", hf_.c_str(), L, L, ZL, &neg_span_unflagged, 0, ""},
      {"missing file", missing.c_str(), L, L, ZL, nullptr, -1, missing + ": No such file.\n"},
      {"directory", tmp_.path.c_str(), L, L, ZL, nullptr, -1, tmp_.path + ": Is a directory.\n"},
      {"unreadable image", bad_depth.c_str(), L, L, ZL, nullptr, -1, ""},
  };
  for (const Case &c : cases) {
    int w = 99, h = 99;
    double dx = 9, dy = 9;
    double *heights = reinterpret_cast<double *>(8);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MOXHFLoadFromFile(c.path, c.xl, c.yl, c.zl, &w, &h, &dx, &dy, &heights, 0, c.opt),
              c.result)
        << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    if (c.result != 0) {
      EXPECT_EQ(heights, nullptr) << c.name;
      EXPECT_EQ(dx + dy, 0.0) << c.name;
      if (c.result == -3) {
        EXPECT_EQ(w + h, 0) << c.name;
      }
    }
    free(c.result == 0 ? heights : nullptr);
  }
}

TEST_F(HeightfieldFiles, TinyAndHugeImages) {
  // One point: warnings, then one flat cell.
  const std::string one = tmp_.Write("one.tga", BlueTga(1, 1, {51}));
  double *heights = nullptr;
  testing::internal::CaptureStderr();
  ASSERT_EQ(MOXHFLoadFromFile(one.c_str(), L, L, ZL, nullptr, nullptr, nullptr, nullptr, &heights,
                              0, nullptr),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            one + ": Warning: Heightfield image size is too small in width.\n" + one +
                ": Warning: Heightfield image size is too small in height.\n");
  ASSERT_NE(heights, nullptr);
  EXPECT_DOUBLE_EQ(heights[0], 2.0);
  free(heights);

  // 65535 x 65535 points is past what a 32-bit count holds: refused, no array.
  const std::string huge = tmp_.Write("huge.tga", BlueTga(65535, 65535, {}));
  int w = 0, h = 0;
  heights = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(
      MOXHFLoadFromFile(huge.c_str(), L, L, ZL, &w, &h, nullptr, nullptr, &heights, 1, nullptr),
      -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(heights, nullptr);
}

// ---- the drawing, recorded in feedback mode ---------------------------------

constexpr float kView = 100.0f;  // orthographic half extent; viewport 2 x kView square

struct FbVertex {
  float x, y, z;  // heightfield frame
  float nr[3];    // lit colour, later the normal
  float s, t;
};
using Triangle = std::vector<FbVertex>;

// Draws under an orthographic view turned so that no drawn triangle projects
// to a line, with three coloured directional lights along +axes (sign 1) or
// -axes (sign -1): the lit colour of a vertex is then the positive part of its
// normal's components along those axes.
std::vector<Triangle> Record(const std::string &path, int sign, const MOXHFOptions *opt,
                             double *dx = nullptr, double *dy = nullptr) {
  glViewport(0, 0, GLsizei(2 * kView), GLsizei(2 * kView));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kView, kView, -kView, kView, -kView, kView);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // eye = (x, -z, y)

  const GLfloat zero[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  for (int i = 0; i < 3; i++) {
    GLfloat colour[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 0, 0};
    colour[i] = 1;
    dir[i] = GLfloat(sign);
    glLightfv(GL_LIGHT0 + i, GL_AMBIENT, zero);
    glLightfv(GL_LIGHT0 + i, GL_SPECULAR, zero);
    glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, colour);
    glLightfv(GL_LIGHT0 + i, GL_POSITION, dir);
    glEnable(GL_LIGHT0 + i);
  }
  glEnable(GL_LIGHTING);
  glNormal3f(0.6f, 0.0f, 0.8f);  // what "no normals" leaves in place
  glTexCoord2f(9.0f, 9.0f);      // what "no texture coordinates" leaves in place

  std::vector<GLfloat> buf(1 << 16);
  glFeedbackBuffer(GLsizei(buf.size()), GL_4D_COLOR_TEXTURE, buf.data());
  glRenderMode(GL_FEEDBACK);
  const int status =
      MOXHFLoadFromFile(path.c_str(), L, L, ZL, nullptr, nullptr, dx, dy, nullptr, 1, opt);
  const GLint n = glRenderMode(GL_RENDER);
  glDisable(GL_LIGHTING);
  for (int i = 0; i < 3; i++) glDisable(GL_LIGHT0 + i);
  EXPECT_EQ(status, 0);
  EXPECT_GT(n, 0);

  std::vector<Triangle> tris;
  for (GLint k = 0; k < n;) {
    EXPECT_EQ(buf[size_t(k)], GLfloat(GL_POLYGON_TOKEN));
    if (buf[size_t(k)] != GLfloat(GL_POLYGON_TOKEN)) break;
    const int count = int(buf[size_t(k) + 1]);
    k += 2;
    Triangle t;
    for (int v = 0; v < count; v++, k += 12) {
      const GLfloat *f = &buf[size_t(k)];
      // Window (x + kView, -z + kView, depth (1 - y / kView) / 2).
      FbVertex fv{
          f[0] - kView, kView * (1.0f - 2.0f * f[2]), kView - f[1], {f[4], f[5], f[6]}, f[8], f[9]};
      t.push_back(fv);
    }
    tris.push_back(t);
  }
  return tris;
}

// Triangles with each vertex's normal recovered from a +axes and a -axes pass.
std::vector<Triangle> RecordWithNormals(const std::string &path, const MOXHFOptions *opt,
                                        double *dx = nullptr, double *dy = nullptr) {
  std::vector<Triangle> plus = Record(path, 1, opt, dx, dy), minus = Record(path, -1, opt);
  EXPECT_EQ(plus.size(), minus.size());
  for (size_t i = 0; i < plus.size() && i < minus.size(); i++)
    for (size_t v = 0; v < plus[i].size(); v++)
      for (int c = 0; c < 3; c++) plus[i][v].nr[c] -= minus[i][v].nr[c];
  return plus;
}

struct P3 {
  float x, y, z;
};

void ExpectVertices(const Triangle &t, const std::vector<P3> &want, const std::string &what) {
  ASSERT_EQ(t.size(), want.size()) << what;
  for (size_t v = 0; v < want.size(); v++) {
    EXPECT_NEAR(t[v].x, want[v].x, 1e-3) << what << " vertex " << v;
    EXPECT_NEAR(t[v].y, want[v].y, 1e-3) << what << " vertex " << v;
    EXPECT_NEAR(t[v].z, want[v].z, 1e-3) << what << " vertex " << v;
  }
}

TEST_F(HeightfieldFiles, DrawsTwoTrianglesPerCellInEitherWinding) {
  double dx = 0, dy = 0;
  MOXHFOptions w1{
      MOXHFOptFlagWinding | MOXHFOptFlagSetNormal | MOXHFOptFlagSetTexCoord, 1, 2, 1, 0, 0, 0, 0};
  const std::vector<Triangle> tris = RecordWithNormals(hf_, &w1, &dx, &dy);
  EXPECT_EQ(dx, 50.0);
  EXPECT_EQ(dy, 50.0);
  ASSERT_EQ(tris.size(), 8u);

  // Winding 1: per cell P00, P11, P01 then P00, P10, P11; cells row by row.
  // Heights 0, 10 / 0, 0; the last column and row continue flat.
  const std::vector<std::vector<P3>> want = {
      {{-50, 0, -50}, {0, 0, 0}, {0, 10, -50}},  {{-50, 0, -50}, {-50, 0, 0}, {0, 0, 0}},
      {{0, 10, -50}, {50, 0, 0}, {50, 10, -50}}, {{0, 10, -50}, {0, 0, 0}, {50, 0, 0}},
      {{-50, 0, 0}, {0, 0, 50}, {0, 0, 0}},      {{-50, 0, 0}, {-50, 0, 50}, {0, 0, 50}},
      {{0, 0, 0}, {50, 0, 50}, {50, 0, 0}},      {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}},
  };
  for (size_t i = 0; i < 8; i++) ExpectVertices(tris[i], want[i], "triangle " + std::to_string(i));

  // One normal per triangle: unit length, across both edges, pointing up.
  for (size_t i = 0; i < 8; i++) {
    const Triangle &t = tris[i];
    const float *n = t[0].nr;
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-2) << i;
    EXPECT_GT(n[1], 0.9f) << i;
    for (int e = 1; e <= 2; e++) {
      const float ex = t[e].x - t[0].x, ey = t[e].y - t[0].y, ez = t[e].z - t[0].z;
      EXPECT_NEAR(n[0] * ex + n[1] * ey + n[2] * ez, 0.0, 0.5) << i << " edge " << e;
    }
    for (int v = 1; v < 3; v++)
      for (int c = 0; c < 3; c++) EXPECT_NEAR(t[v].nr[c], n[c], 1e-3) << i;
  }
  // The rising cell's first triangle: (-500, 2500, 500) normalised.
  const float len = std::sqrt(500.f * 500.f * 2 + 2500.f * 2500.f);
  EXPECT_NEAR(tris[0][0].nr[0], -500.f / len, 1e-2);
  EXPECT_NEAR(tris[0][0].nr[1], 2500.f / len, 1e-2);
  EXPECT_NEAR(tris[0][0].nr[2], 500.f / len, 1e-2);

  // Texture coordinates: s from 0 (west) to 1 (east), t from 0 (top row) to 1.
  const float st[3][2] = {{0, 0}, {0.5f, 0.5f}, {0.5f, 0}};
  for (int v = 0; v < 3; v++) {
    EXPECT_NEAR(tris[0][size_t(v)].s, st[v][0], 1e-5);
    EXPECT_NEAR(tris[0][size_t(v)].t, st[v][1], 1e-5);
  }
  EXPECT_NEAR(tris[7][2].s, 1.0, 1e-5);
  EXPECT_NEAR(tris[7][2].t, 1.0, 1e-5);

  // Any other winding: P00, P01, P11 then P00, P11, P10 - the same corners
  // with the last two swapped, the same normals.
  MOXHFOptions w2 = w1;
  w2.winding = 0;
  const std::vector<Triangle> rev = RecordWithNormals(hf_, &w2);
  ASSERT_EQ(rev.size(), 8u);
  for (size_t i = 0; i < 8; i++) {
    ExpectVertices(rev[i], {want[i][0], want[i][2], want[i][1]}, "reversed " + std::to_string(i));
    for (int c = 0; c < 3; c++) EXPECT_NEAR(rev[i][0].nr[c], tris[i][0].nr[c], 1e-3);
  }
  // Defaults (no options) are winding 1 with normals and texture coordinates.
  const std::vector<Triangle> def = RecordWithNormals(hf_, nullptr);
  ASSERT_EQ(def.size(), 8u);
  for (size_t i = 0; i < 8; i++) {
    ExpectVertices(def[i], want[i], "default " + std::to_string(i));
    EXPECT_NEAR(def[i][1].s, tris[i][1].s, 1e-5);
  }
}

TEST_F(HeightfieldFiles, OptionsTurnOffNormalsAndTexcoordsAndMoveTheTexture) {
  MOXHFOptions off{MOXHFOptFlagSetNormal | MOXHFOptFlagSetTexCoord, 1, 0, 0, 0, 0, 0, 0};
  const std::vector<Triangle> plain = RecordWithNormals(hf_, &off);
  ASSERT_EQ(plain.size(), 8u);
  for (const Triangle &t : plain)
    for (const FbVertex &v : t) {
      EXPECT_NEAR(v.nr[0], 0.6f, 1e-2);  // the normal set before drawing
      EXPECT_NEAR(v.nr[2], 0.8f, 1e-2);
      EXPECT_EQ(v.s, 9.0f);  // the coordinates set before drawing
      EXPECT_EQ(v.t, 9.0f);
    }

  // Offset is subtracted from s and added to t; span is one texture repeat.
  MOXHFOptions moved{MOXHFOptFlagTexOffset | MOXHFOptFlagTexSpan, 0, 0, 0, 0.25, 0.5, 50.0, 200.0};
  const std::vector<Triangle> tris = Record(hf_, 1, &moved);
  ASSERT_EQ(tris.size(), 8u);
  // Triangle 0 of cell (0, 0): P00 (col 0, row 0), P11 (col 1, row 1), P01 (col 1, row 0).
  const float st[3][2] = {{-0.25f, 0.5f}, {0.75f, 0.75f}, {0.75f, 0.5f}};
  for (int v = 0; v < 3; v++) {
    EXPECT_NEAR(tris[0][size_t(v)].s, st[v][0], 1e-5) << v;
    EXPECT_NEAR(tris[0][size_t(v)].t, st[v][1], 1e-5) << v;
  }
}

// ---- ground height ------------------------------------------------------------

TEST(HeightfieldQuery, InterpolatesOverTheDrawnTriangles) {
  const double heights[4] = {0, 10, 0, 0};
  const double dx = 50;
  struct Case {
    const char *name;
    double x, y;        // world point
    double hx, hy, hz;  // heightfield position
    double heading;
    double xl, yl;
    int w, h;
    const double *data;
    double expect;
  } cases[] = {
      {"own position: the flat last cell", 0, 0, 0, 0, 5, 0, L, L, 2, 2, heights, 5},
      {"rising triangle of cell (0,0)", -10, 40, 0, 0, 0, 0, L, L, 2, 2, heights, 6},  // u 40, v 10
      {"flat triangle of cell (0,0)", -40, 10, 0, 0, 0, 0, L, L, 2, 2, heights, 0},    // u 10, v 40
      {"u = x length is outside", 50, 0, 0, 0, 5, 0, L, L, 2, 2, heights, 0},
      {"v past the south edge is outside", 0, -50.5, 0, 0, 5, 0, L, L, 2, 2, heights, 0},
      {"u = -0.3 dx truncates to column 0", -50 - 0.3 * dx, 40, 0, 0, 5, 0, L, L, 2, 2, heights, 5},
      {"u = -1.3 dx is outside", -50 - 1.3 * dx, 40, 0, 0, 5, 0, L, L, 2, 2, heights, 0},
      {"heading 0: east of the position is the flat cell", 10, 0, 0, 0, 5, 0, L, L, 2, 2, heights,
       5},
      {"heading pi/2: east is toward the own north", 10, 0, 0, 0, 5, M_PI / 2, L, L, 2, 2, heights,
       7},
      {"placed elsewhere", 1000 - 10, 2000 + 40, 1000, 2000, 1, 0, L, L, 2, 2, heights, 7},
      {"no array gives the position z", -10, 40, 0, 0, 5, 0, L, L, 2, 2, nullptr, 5},
      {"zero x length", 0, 0, 0, 0, 5, 0, 0, L, 2, 2, heights, 0},
      {"negative y length", 0, 0, 0, 0, 5, 0, L, -1, 2, 2, heights, 0},
      {"no points", 0, 0, 0, 0, 5, 0, L, L, 0, 2, heights, 0},
      {"far beyond int range", 1e300, 0, 0, 0, 5, 0, L, L, 2, 2, heights, 0},
      {"not a number", NAN, 0, 0, 0, 5, 0, L, L, 2, 2, heights, 0},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(MOXHFGetHeightFromWorldPosition(c.x, c.y, c.hx, c.hy, c.hz, c.heading, c.xl, c.yl,
                                                ZL, c.w, c.h, c.data),
                c.expect, 1e-9)
        << c.name;
}

TEST(HeightfieldQuery, MatchesTheDrawnSurfaceOnALargerGrid) {
  // 3 x 3 points, lengths 30: along each cell's diagonal split the height is
  // linear, so sample points on the triangle planes through their corners.
  const double hts[9] = {0, 3, 6, 1, 2, 9, 4, 4, 0};
  auto q = [&](double u, double v) {
    return MOXHFGetHeightFromWorldPosition(u - 15, 15 - v, 0, 0, 0, 0, 30, 30, 1, 3, 3, hts);
  };
  EXPECT_NEAR(q(0, 0), 0, 1e-9);      // P00 of cell (0, 0)
  EXPECT_NEAR(q(5, 0), 1.5, 1e-9);    // halfway to P01 along the north edge
  EXPECT_NEAR(q(0, 5), 0.5, 1e-9);    // halfway to P10 along the west edge
  EXPECT_NEAR(q(5, 5), 1.0, 1e-9);    // diagonal midpoint: mean of P00 and P11
  EXPECT_NEAR(q(15, 15), 1.0, 1e-9);  // diagonal midpoint of cell (1, 1): mean of 2 and 0
  EXPECT_NEAR(q(10, 10), 2, 1e-9);    // a grid point
  EXPECT_NEAR(q(25, 5), (9 + 6) / 2.0 * 1.0, 1e-9);  // last column: flat from the edge
}

}  // namespace
