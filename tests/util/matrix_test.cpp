// Rotation matrices: the three axis rotations of a vector and the matrices
// that perform them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/matrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// cos(kPi / 2) comes out near 6e-17 rather than 0, so quarter turns can't be compared exactly. An
// absolute tolerance is enough because the inputs stay in single digits.
constexpr double kEps = 1e-12;

using RotateFn = void (*)(const double *, double, double *);
using GetFn = void (*)(double, double *);

// One row sends the same vector and angle through both forms of a rotation: the direct function
// and the matrix filled for that axis. rotate and get must therefore belong to the same axis, or
// the second comparison fails.
struct RotateCase {
  // Becomes the gtest case name, so it must be unique and hold only letters, digits and
  // underscores.
  const char *name;
  RotateFn rotate;
  GetFn get;
  double in[3];
  // Radians.
  double angle;
  double want[3];
};

// The rows fix the signs: positive heading takes +y to +x, positive pitch takes +y to -z, and
// positive bank takes +x to +z. heading_arbitrary spells out x cos + y sin and y cos - x sin for
// (2, -1), which catches sign errors that an input along one axis could hide.
const RotateCase kRotations[] = {
    {"heading_zero_is_identity", MatrixRotateHeading3, MatrixGetHeading33, {1, 2, 3}, 0, {1, 2, 3}},
    {"pitch_zero_is_identity", MatrixRotatePitch3, MatrixGetPitch33, {1, 2, 3}, 0, {1, 2, 3}},
    {"bank_zero_is_identity", MatrixRotateBank3, MatrixGetBank33, {1, 2, 3}, 0, {1, 2, 3}},
    {"heading_quarter_turns_north_to_east",
     MatrixRotateHeading3,
     MatrixGetHeading33,
     {0, 1, 0},
     kPi / 2,
     {1, 0, 0}},
    {"heading_half_turn_faces_south",
     MatrixRotateHeading3,
     MatrixGetHeading33,
     {0, 1, 0},
     kPi,
     {0, -1, 0}},
    {"heading_quarter_turns_east_to_south",
     MatrixRotateHeading3,
     MatrixGetHeading33,
     {1, 0, 0},
     kPi / 2,
     {0, -1, 0}},
    {"heading_keeps_z", MatrixRotateHeading3, MatrixGetHeading33, {0, 0, 5}, 1.0, {0, 0, 5}},
    {"pitch_quarter_turns_forward_down",
     MatrixRotatePitch3,
     MatrixGetPitch33,
     {0, 1, 0},
     kPi / 2,
     {0, 0, -1}},
    {"pitch_quarter_turns_up_forward",
     MatrixRotatePitch3,
     MatrixGetPitch33,
     {0, 0, 1},
     kPi / 2,
     {0, 1, 0}},
    {"pitch_keeps_x", MatrixRotatePitch3, MatrixGetPitch33, {4, 0, 0}, 0.7, {4, 0, 0}},
    {"bank_quarter_turns_right_up",
     MatrixRotateBank3,
     MatrixGetBank33,
     {1, 0, 0},
     kPi / 2,
     {0, 0, 1}},
    {"bank_quarter_turns_up_left",
     MatrixRotateBank3,
     MatrixGetBank33,
     {0, 0, 1},
     kPi / 2,
     {-1, 0, 0}},
    {"bank_keeps_y", MatrixRotateBank3, MatrixGetBank33, {0, 3, 0}, 2.0, {0, 3, 0}},
    {"heading_arbitrary",
     MatrixRotateHeading3,
     MatrixGetHeading33,
     {2, -1, 0.5},
     0.3,
     {2 * std::cos(0.3) - std::sin(0.3), -2 * std::sin(0.3) - std::cos(0.3), 0.5}},
};

class MatrixRotation : public ::testing::TestWithParam<RotateCase> {};

TEST_P(MatrixRotation, RotatesAndMatrixAgrees) {
  const RotateCase &c = GetParam();
  double out[3];
  c.rotate(c.in, c.angle, out);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(out[i], c.want[i], kEps) << "element " << i;

  // The filled matrix multiplies to the same vector.
  double m[9];
  double viaMatrix[3];
  c.get(c.angle, m);
  MatrixMulti3Rotate33(c.in, m, viaMatrix);
  // Compared with out rather than c.want, so a failure here alone means that the two forms
  // disagree.
  for (int i = 0; i < 3; i++) EXPECT_NEAR(viaMatrix[i], out[i], kEps) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, MatrixRotation, ::testing::ValuesIn(kRotations),
                         [](const ::testing::TestParamInfo<RotateCase> &i) {
                           return std::string(i.param.name);
                         });

TEST(Matrix, HeadingOfZeroFillsIdentityAndLayoutIsRowMajor) {
  double m[9];
  MatrixGetHeading33(0.0, m);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Exact comparison works at angle zero because the sine is 0 and the cosine 1, and a negative
  // zero still compares equal to 0.
  for (int i = 0; i < 9; i++) EXPECT_EQ(m[i], id[i]) << i;

  // Row 0 of H(a) is (c, -s, 0): element (0, 1) at index 1.
  MatrixGetHeading33(0.5, m);
  // The identity is its own transpose, so only a nonzero angle shows the layout. A transposed
  // matrix would swap the signs of m[1] and m[3].
  EXPECT_NEAR(m[1], -std::sin(0.5), kEps);
  EXPECT_NEAR(m[3], std::sin(0.5), kEps);
  // P(a) row 1 is (0, c, -s); B(a) row 0 is (c, 0, s).
  MatrixGetPitch33(0.5, m);
  EXPECT_NEAR(m[5], -std::sin(0.5), kEps);
  MatrixGetBank33(0.5, m);
  EXPECT_NEAR(m[2], std::sin(0.5), kEps);
}

TEST(Matrix, VectorMultipliesAsARow) {
  // out[c] = sum over r of in[r] * M[r][c].
  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The weights 1, 10 and 100 show which elements were used: out[0] is 1*1 + 10*4 + 100*7 = 741,
  // while a column-vector product would give 1 + 20 + 300 = 321.
  const double in[3] = {1, 10, 100};
  double out[3];
  MatrixMulti3Rotate33(in, m, out);
  EXPECT_EQ(out[0], 1 + 40 + 700);
  EXPECT_EQ(out[1], 2 + 50 + 800);
  EXPECT_EQ(out[2], 3 + 60 + 900);
}

TEST(Matrix, BodyOffsetChainedBankPitchHeading) {
  // A point 1 m ahead of a body heading east, nose 90 degrees down: straight
  // below it.
  const double ahead[3] = {0, 1, 0};
  // Bank leaves (0, 1, 0) alone because it lies on the bank axis, pitch takes it to (0, 0, -1),
  // and heading keeps z. In the reverse order heading would give (1, 0, 0), which pitch can't
  // move, and the point would not end up below.
  double a[3], b[3], world[3];
  MatrixRotateBank3(ahead, 0.3, a);
  MatrixRotatePitch3(a, kPi / 2, b);
  MatrixRotateHeading3(b, kPi / 2, world);
  EXPECT_NEAR(world[0], 0.0, kEps);
  EXPECT_NEAR(world[1], 0.0, kEps);
  EXPECT_NEAR(world[2], -1.0, kEps);
}

TEST(Matrix, MissingArgumentsDoNothing) {
  // The sevens differ from every input, so a write to a checked element would show. The calls with
  // a null output only have to return.
  double out[3] = {7, 7, 7};
  const double in[3] = {1, 2, 3};
  MatrixRotateHeading3(nullptr, 1.0, out);
  MatrixRotatePitch3(in, 1.0, nullptr);
  MatrixMulti3Rotate33(in, nullptr, out);
  MatrixGetBank33(1.0, nullptr);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[2], 7);
}

}  // namespace
