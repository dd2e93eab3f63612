// The frame's pure rules: far clip from the visibility option, the sky, fog
// and clear table, tile snapping, the lightning curve, where sun and moon
// discs stand, and the drawing utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/sky.h"
#include "draw/util.h"
#include "sfm/sfm.h"
#include "tests/support/gl_recorder.h"
#include "util/mathconst.h"

namespace {

using Calls = std::vector<std::string>;

// Tables of inputs and worked results are run through functions that return their answer, so most
// of these checks need neither a window nor a world. The colour and box functions issue GL calls
// instead; for them a GLRecording collects the calls as text, and the tests compare strings, order
// included. Each case carries a name that is printed on failure, and loops go on after a mismatch
// so that one run shows all the wrong rows.
TEST(DrawVisibility, ThreeMilesPerStepAndNeverBelowAHundredMetres) {
  struct Case {
    const char *name;
    int option;
    float metres;
  } cases[] = {
      {"option 0 is 3 miles", 0, float(SFMMilesToMeters(3))},
      {"option 6 is 21 miles", 6, float(SFMMilesToMeters(21))},
      {"option -1 computes 0 and is raised", -1, 100.0f},
      {"option -5 computes a negative distance and is raised", -5, 100.0f},
  };
  // The distance is 3 x (option + 1) miles with a floor of 100 m: option 6 gives 21 miles, while
  // option -5 gives -12 miles and ends at the floor.
  for (const Case &c : cases) EXPECT_NEAR(KOVDrawVisibility(c.option), c.metres, 0.01f) << c.name;
  // A plain number in metres, 3 x 1609.344, checks the unit without relying on the conversion used
  // in the table.
  EXPECT_NEAR(KOVDrawVisibility(0), 4828.03f, 0.1f);
}

// The base sky is the product of s and l, (0.1, 0.3, 0.8). At or above the layer it is multiplied
// by 0.15. Otherwise, with the atmosphere on, red uses the square root of its light: 0.4 x
// sqrt(0.25) = 0.2. Fog is the sky times 1.1, so 0.2 becomes 0.22. The clear colour is the fog
// colour when fog is on and the sky colour when it is off, and infrared replaces both with dark
// green.
TEST(DrawSky, ColourFogAndClearByAtmosphereCloudsAndInfrared) {
  const float s[3] = {0.4f, 0.6f, 0.8f};
  const float l[3] = {0.25f, 0.5f, 1.0f};
  struct Case {
    const char *name;
    int has_layer;
    float camera_z;  // the highest layer is at 1000 m
    int atmosphere, textured_clouds, flir;
    float sky[3];
    int fog_on;
    float clear[3];
    int clear_color_buffer;
  } cases[] = {
      {"off, no layer: S x L", 0, 500, 0, 1, 0, {0.1f, 0.3f, 0.8f}, 0, {0.1f, 0.3f, 0.8f}, 1},
      {"off, above: darkened",
       1,
       2000,
       0,
       1,
       0,
       {0.015f, 0.045f, 0.12f},
       0,
       {0.015f, 0.045f, 0.12f},
       1},
      {"off, at the layer counts as above",
       1,
       1000,
       0,
       1,
       0,
       {0.015f, 0.045f, 0.12f},
       0,
       {0.015f, 0.045f, 0.12f},
       1},
      {"off, below with textured clouds: no colour clear",
       1,
       500,
       0,
       1,
       0,
       {0.1f, 0.3f, 0.8f},
       0,
       {0.1f, 0.3f, 0.8f},
       0},
      {"off, below without textured clouds: colour clear",
       1,
       500,
       0,
       0,
       0,
       {0.1f, 0.3f, 0.8f},
       0,
       {0.1f, 0.3f, 0.8f},
       1},
      {"on, no layer: square root on red only",
       0,
       500,
       1,
       1,
       0,
       {0.2f, 0.3f, 0.8f},
       1,
       {0.22f, 0.33f, 0.88f},
       1},
      {"on, above: darkened, no root",
       1,
       2000,
       1,
       1,
       0,
       {0.015f, 0.045f, 0.12f},
       1,
       {0.0165f, 0.0495f, 0.132f},
       1},
      {"on, below: as no layer, kept colour",
       1,
       500,
       1,
       1,
       0,
       {0.2f, 0.3f, 0.8f},
       1,
       {0.22f, 0.33f, 0.88f},
       0},
      {"off, infrared: dark green clear",
       0,
       500,
       0,
       1,
       1,
       {0.1f, 0.3f, 0.8f},
       0,
       {0.0f, 0.1f, 0.0f},
       1},
      {"on, infrared: dark green fog and clear",
       0,
       500,
       1,
       1,
       1,
       {0.2f, 0.3f, 0.8f},
       1,
       {0.0f, 0.1f, 0.0f},
       1},
  };
  for (const Case &c : cases) {
    const KOVDrawSky r = KOVDrawSkyFor(s, l, c.has_layer, c.camera_z, 1000.0f, c.atmosphere,
                                       c.textured_clouds, c.flir);
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(r.sky[i], c.sky[i], 1e-5f) << c.name << " sky " << i;
      EXPECT_NEAR(r.clear[i], c.clear[i], 1e-5f) << c.name << " clear " << i;
    }
    EXPECT_EQ(r.clear[3], 0.0f) << c.name;
    EXPECT_EQ(r.fog_on, c.fog_on) << c.name;
    // The colour clear is left out only in the rows with a layer, the camera below it and textured
    // clouds; the same view without textured clouds clears.
    EXPECT_EQ(r.clear_color_buffer, c.clear_color_buffer) << c.name;
    if (c.fog_on) {
      // The table has no fog column because fog and clear share their colour whenever fog is on,
      // infrared included. They differ in alpha, which is 1 for fog and 0 for the clear.
      for (int i = 0; i < 3; i++) EXPECT_NEAR(r.fog[i], c.clear[i], 1e-5f) << c.name << " fog";
      EXPECT_EQ(r.fog[3], 1.0f) << c.name;
    }
  }
}

// Green comes to 0.95 x 1.1 = 1.045 and is cut to 1, while blue stays below the cap at 0.5 x 1.1 =
// 0.55. Zero red light must give exactly 0 in the branch that takes the root.
TEST(DrawSky, FogIsCappedAtOneAndRedIsZeroWithoutRedLight) {
  const float s[3] = {1.0f, 0.95f, 0.5f};
  const float l[3] = {0.0f, 1.0f, 1.0f};
  const KOVDrawSky r = KOVDrawSkyFor(s, l, 0, 0, 0, 1, 1, 0);
  EXPECT_EQ(r.sky[0], 0.0f);
  EXPECT_EQ(r.fog[1], 1.0f) << "0.95 x 1.1 is capped";
  EXPECT_NEAR(r.fog[2], 0.55f, 1e-6f);
}

// The fraction is dropped towards zero and the signed remainder is then subtracted: -450.7 becomes
// -450, its remainder by 400 is -50, and the result is -400. Values on both sides of zero
// therefore snap towards it, so -150 and 399.9 both give 0. A tile size of zero or less skips the
// remainder.
TEST(DrawSnap, TruncatesAndTakesTheRemaindersSign) {
  struct Case {
    const char *name;
    float v;
    int tile;
    float snapped;
  } cases[] = {
      {"negative inside the first tile snaps to 0", -150.0f, 400, 0.0f},
      {"positive past a tile edge", 450.0f, 400, 400.0f},
      {"negative past a tile edge", -450.7f, 400, -400.0f},
      {"fraction is truncated first", 399.9f, 400, 0.0f},
      {"exactly on an edge", 800.0f, 400, 800.0f},
      {"no tile size: truncated only", 123.9f, 0, 123.0f},
      {"negative tile size: truncated only", -7.5f, -10, -7.0f},
      {"far beyond the int range, on an edge", 3e9f, 400, 3e9f},
      {"far beyond the int range below zero", -3e9f - 256.0f, 400, -3000000000.0f},
      {"as far as a float goes", 1e30f, 400, 1e30f},
      {"not a number gives the origin", std::nanf(""), 400, 0.0f},
      {"infinite gives the origin", -INFINITY, 400, 0.0f},
  };
  // Exact comparison works because every expected value fits a float. Near 3e9 neighbouring floats
  // are 256 apart, so the row below zero starts one step past the edge at -3e9. At 1e30 a
  // remainder under 400 is lost in rounding.
  for (const Case &c : cases) EXPECT_EQ(KOVDrawSnap(c.v, c.tile), c.snapped) << c.name;
}

// With t as the elapsed share of the strike, brightness is t / 0.3 up to the peak and (1 - t) /
// 0.7 after it. The fall is not stopped at zero: at t = 1.1 it gives -0.1 / 0.7 = -0.142857. An
// end at or before the start gives 0, which also avoids dividing by a zero length.
TEST(DrawLightning, RisesToThePeakAtThirtyPercentThenFalls) {
  struct Case {
    const char *name;
    long now, start, end;
    float l;
  } cases[] = {
      {"start of the strike", 1000, 1000, 2000, 0.0f},
      {"peak at t = 0.3", 1300, 1000, 2000, 1.0f},
      {"half way up", 1150, 1000, 2000, 0.5f},
      {"end of the strike", 2000, 1000, 2000, 0.0f},
      {"just past the end goes negative", 2100, 1000, 2000, -0.142857f},
      {"no end time", 1300, 1000, 0, 0.0f},
      {"no length", 1300, 2000, 2000, 0.0f},
      {"end before the start", 1300, 2000, 1500, 0.0f},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(KOVDrawLightningBrightness(c.now, c.start, c.end), c.l, 1e-4f) << c.name;
}

// Discs are placed at 85 percent of the far clip distance, 8500 m of 10000 here, so that they are
// not clipped away. Horizontal offsets are added to the camera position.
TEST(DrawDisc, PlacedAtTheFarReachAndClippedAtGroundLevel) {
  const float cam[3] = {100.0f, 200.0f, 50.0f};
  const float fov_coeff = 2.0f * std::tan(0.5f);
  {
    SCOPED_TRACE("sun high up");
    const float u[3] = {0.0f, 0.6f, 0.8f};
    const KOVDrawDisc d = KOVDrawDiscFor(u, 0.1f, 10000.0f, fov_coeff, cam);
    ASSERT_TRUE(d.visible);
    // The size grows with distance and field of view, which keeps the disc's apparent size
    // constant: 1.0926 x 8500 x 0.1 is about 928.7, and the full height is twice that.
    EXPECT_NEAR(d.s, fov_coeff * 8500.0f * 0.1f, 1e-2f);
    EXPECT_NEAR(d.x, 100.0f, 1e-3f);
    EXPECT_NEAR(d.y, 200.0f + 0.6f * 8500.0f, 1e-2f);
    // The height takes u.z times distance plus camera height.
    EXPECT_NEAR(d.z, 0.8f * (8500.0f + 50.0f) - 2.0f * d.s, 1e-2f);
    EXPECT_FLOAT_EQ(d.hv, 2.0f * d.s);
    EXPECT_FLOAT_EQ(d.t, 1.0f);
  }
  {
    SCOPED_TRACE("sun just above the horizon is cut at ground level");
    const float u[3] = {1.0f, 0.0f, 0.05f};
    const KOVDrawDisc d = KOVDrawDiscFor(u, 0.1f, 10000.0f, fov_coeff, cam);
    ASSERT_TRUE(d.visible);
    const float full = 2.0f * d.s;
    // The top edge is at 0.05 x 8550 = 427.5 m and the full height is about 1857.4 m, so the
    // bottom would be near -1430 m.
    const float z = 0.05f * 8550.0f - full;
    ASSERT_LT(z, 0.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    // Only the part above ground remains: the height shrinks to 427.5 and the texture share to
    // 427.5 / 1857.4, about 0.23, so the image is cut and not squeezed.
    EXPECT_NEAR(d.hv, full + z, 1e-2f);
    EXPECT_NEAR(d.t, (full + z) / full, 1e-5f);
  }
  {
    SCOPED_TRACE("sun below the horizon");
    const float u[3] = {1.0f, 0.0f, -0.1f};
    // With a negative upward component even the top edge is below ground, so nothing is left to
    // draw.
    EXPECT_FALSE(KOVDrawDiscFor(u, 0.1f, 10000.0f, fov_coeff, cam).visible);
  }
}

// How far apart two angles are on the circle (due north may come out as a
// hair below 2 pi).
double AngleApart(double a, double b) {
  // The difference is brought into one turn and the shorter way round is taken: 6.2831 and 0 are
  // about 0.0001 apart, not 6.2831.
  const double d = std::fmod(std::fabs(a - b), kTwoPi);
  return std::min(d, kTwoPi - d);
}

// Pitch is positive downwards and wrapped into a full turn, so straight up is three quarters of a
// turn. Where there is no horizontal offset, as for equal points or straight up and down, the
// heading comes out as a quarter turn, east.
TEST(DrawGetDirFromPos, HeadingClockwiseFromNorthAndPitchNoseDown) {
  struct Case {
    const char *name;
    float to[3];
    float heading, pitch;
  } cases[] = {
      {"equal points", {0, 0, 0}, 1.570796325f, 0.0f},
      {"north", {0, 10, 0}, 0.0f, 0.0f},
      {"east", {10, 0, 0}, 1.570796325f, 0.0f},
      {"west", {-10, 0, 0}, 4.712388975f, 0.0f},
      {"straight above is nose up", {0, 0, 10}, 1.570796325f, 4.712388975f},
      {"straight below", {0, 0, -10}, 1.570796325f, 1.570796325f},
      {"north and 45 degrees down", {0, 10, -10}, 0.0f, 0.785398163f},
  };
  const float from[3] = {0, 0, 0};
  for (const Case &c : cases) {
    // Starting from -1 shows that all three elements are written, the unused bank as 0.
    float dir[3] = {-1, -1, -1};
    KOVDrawGetDirFromPos(from, c.to, dir);
    EXPECT_NEAR(AngleApart(dir[0], c.heading), 0.0, 1e-5) << c.name;
    EXPECT_NEAR(AngleApart(dir[1], c.pitch), 0.0, 1e-5) << c.name;
    EXPECT_GE(dir[0], 0.0f) << c.name;
    EXPECT_EQ(dir[2], 0.0f) << c.name;
  }
  // A null point must leave the output as it was, and a null output must simply return.
  float untouched[3] = {7, 7, 7};
  KOVDrawGetDirFromPos(nullptr, from, untouched);
  KOVDrawGetDirFromPos(from, nullptr, untouched);
  EXPECT_EQ(untouched[0], 7.0f);
  KOVDrawGetDirFromPos(from, from, nullptr);
}

// Green rises to full over the lower half of the scale, then red and blue follow: 0.25 gives green
// 0.5, and 0.75 gives full green with 0.5 of the others. Temperatures outside 0 to 1 are clamped.
// Setting a null colour issues no call, so seven calls leave six records.
TEST(DrawColor, InfraredScaleAndRecords) {
  kovtest::GLRecording rec;
  KOVDrawSetColorFLIRTemperature(0.25f);
  KOVDrawSetColorFLIRTemperature(0.75f);
  KOVDrawSetColorFLIRTemperature(-2.0f);
  KOVDrawSetColorFLIRTemperature(3.0f);
  KOVDrawSetColorFLIRTemperature(0.5f);
  const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  KOVDrawSetColor(rgba);
  KOVDrawSetColor(nullptr);
  const Calls want = {"Color4f(0, 0.5, 0, 1)", "Color4f(0.5, 1, 0.5, 1)",
                      "Color4f(0, 0, 0, 1)",   "Color4f(1, 1, 1, 1)",
                      "Color4f(0, 1, 0, 1)",   "Color4f(0.1, 0.2, 0.3, 0.4)"};
  EXPECT_EQ(rec.Calls(), want);
}

// Vertices of the recorded calls, in order.
std::vector<std::string> Vertices(const Calls &calls) {
  std::vector<std::string> v;
  // A match at position 0 means the text starts with the call's name, which drops the normals in
  // between.
  for (const std::string &c : calls)
    if (c.rfind("Vertex3f", 0) == 0) v.push_back(c);
  return v;
}

TEST(DrawBox, FacesInOrderWithCornerNormals) {
  kovtest::GLRecording rec;
  // The arguments are the extents along x and z, then the height along y from the base: x runs
  // from -1 to 1, z from -2 to 2 and y from 0 to 3.
  KOVDrawBoxBaseNS(2, 4, 3, 0);
  // Each vertex is preceded by its normal, so vertex n is at index 2n + 1. The top is the fifth
  // face, after 16 vertices, and starts at index 32.
  const Calls calls = rec.Calls();
  ASSERT_EQ(Vertices(calls).size(), 20u) << "five faces without the bottom";
  // The back face's lower-left vertex first, with its corner normal.
  EXPECT_EQ(calls[0], "Normal3f(-0.33, -0.33, -0.88)");
  EXPECT_EQ(calls[1], "Vertex3f(-1, 0, -2)");
  EXPECT_EQ(calls[3], "Vertex3f(-1, 3, -2)");
  // Top face's first vertex: (x0, y1, z1), normal mostly up.
  EXPECT_EQ(calls[32], "Normal3f(-0.33, 0.88, 0.33)");
  EXPECT_EQ(calls[33], "Vertex3f(-1, 3, 2)");

  // Recorded calls pile up, so each box needs an empty record for its counts and indices to hold.
  rec.Clear();
  KOVDrawBoxBaseNS(2, 4, 3, 1);
  EXPECT_EQ(Vertices(rec.Calls()).size(), 24u) << "the bottom with its flag";

  rec.Clear();
  KOVDrawBoxBaseNS(2, 4, -3, 0);
  const Calls hanging = rec.Calls();
  // The first vertex is still the lower one and the second the upper, as for a positive height, so
  // the corner order of the face does not flip.
  EXPECT_EQ(hanging[1], "Vertex3f(-1, -3, -2)") << "a negative height hangs below the base";
  EXPECT_EQ(hanging[3], "Vertex3f(-1, 0, -2)");

  rec.Clear();
  // This box is centred in height as well, y from -3 to 3, and includes the bottom, which is drawn
  // last.
  KOVDrawBoxNS(2, 4, 6);
  const std::vector<std::string> centred = Vertices(rec.Calls());
  ASSERT_EQ(centred.size(), 24u);
  EXPECT_EQ(centred[0], "Vertex3f(-1, -3, -2)");
  EXPECT_EQ(centred[23], "Vertex3f(-1, -3, 2)");
}

}  // namespace
