/*
 * Turns vectors with sine and cosine terms and fills the matching 3x3 matrices. Each vector
 * rotation is the row product with its matrix multiplied out, so MatrixRotateHeading3 equals
 * MatrixGetHeading33 followed by MatrixMulti3Rotate33, and a sign changed in one must be changed
 * in the other. The functions share no state, and null pointers make them return without writing.
 */
#include "util/matrix.h"

#include <cmath>

namespace {

// Fill a 3x3 row-major matrix from its nine elements.
void Fill(double *m, double a0, double a1, double a2, double b0, double b1, double b2, double c0,
          double c1, double c2) {
  m[0] = a0;
  m[1] = a1;
  m[2] = a2;
  m[3] = b0;
  m[4] = b1;
  m[5] = b2;
  m[6] = c0;
  m[7] = c1;
  m[8] = c2;
}

}  // namespace

void MatrixMulti3Rotate33(const double *in, const double *m, double *out) {
  if (!in || !m || !out) return;
  // Copy first, so that an output aliasing the input still gets the right result.
  const double v[3] = {in[0], in[1], in[2]};
  // Element c of the result uses column c of m, found at indexes c, 3 + c and 6 + c.
  for (int c = 0; c < 3; c++) out[c] = v[0] * m[c] + v[1] * m[3 + c] + v[2] * m[6 + c];
}

void MatrixRotateHeading3(const double *in, double a, double *out) {
  if (!in || !out) return;
  const double c = std::cos(a), s = std::sin(a);
  // Held in locals because out may be in: out[0] is stored before out[1] is worked out from the
  // old x.
  const double x = in[0], y = in[1], z = in[2];
  out[0] = x * c + y * s;
  out[1] = -x * s + y * c;
  out[2] = z;
}

void MatrixRotatePitch3(const double *in, double a, double *out) {
  if (!in || !out) return;
  const double c = std::cos(a), s = std::sin(a);
  const double x = in[0], y = in[1], z = in[2];
  out[0] = x;
  out[1] = y * c + z * s;
  out[2] = -y * s + z * c;
}

void MatrixRotateBank3(const double *in, double a, double *out) {
  if (!in || !out) return;
  const double c = std::cos(a), s = std::sin(a);
  const double x = in[0], y = in[1], z = in[2];
  out[0] = x * c - z * s;
  out[1] = y;
  out[2] = x * s + z * c;
}

void MatrixGetHeading33(double a, double *m) {
  if (!m) return;
  const double c = std::cos(a), s = std::sin(a);
  Fill(m, c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0);
}

void MatrixGetPitch33(double a, double *m) {
  if (!m) return;
  const double c = std::cos(a), s = std::sin(a);
  Fill(m, 1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c);
}

void MatrixGetBank33(double a, double *m) {
  if (!m) return;
  const double c = std::cos(a), s = std::sin(a);
  Fill(m, c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c);
}
