// 3x3 rotation matrices and vector rotations about the world axes.
//
// World coordinates have x east, y north and z up; angles are radians.
// A vector is 3 doubles; a matrix is 9 doubles in row-major order (element
// (r, c) at index 3r + c). Vectors multiply matrices as rows: out = in x M.
//
// Rotations:
//   heading, about z: (x c + y s, -x s + y c, z)   (+y turns towards +x)
//   pitch,   about x: (x, y c + z s, -y s + z c)   (+y turns towards -z)
//   bank,    about y: (x c - z s, y, x s + z c)    (+x turns towards +z)
// Callers chain them through a second vector, as a rule bank, then pitch,
// then heading, to carry an offset from a body's frame into the world.
#ifndef KOV_UTIL_MATRIX_H
#define KOV_UTIL_MATRIX_H

// out = in x m. Missing arguments do nothing.
void MatrixMulti3Rotate33(const double *in, const double *m, double *out);

// out = in x H(a), P(a), B(a). Missing vectors do nothing.
void MatrixRotateHeading3(const double *in, double a, double *out);
void MatrixRotatePitch3(const double *in, double a, double *out);
void MatrixRotateBank3(const double *in, double a, double *out);

// Fill m (9 doubles) with H(a), P(a), B(a). A missing matrix does nothing.
void MatrixGetHeading33(double a, double *m);
void MatrixGetPitch33(double a, double *m);
void MatrixGetBank33(double a, double *m);

#endif
