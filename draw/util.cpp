// Drawing utilities: directions between points, colours and boxes.
#include "draw/util.h"

#include <algorithm>
#include <cmath>

#include "gw/gldispatch.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"

namespace {

// Corner normals: mostly along the face's axis, a little towards the corner.
constexpr float kNormalFace = 0.88f;
constexpr float kNormalSide = 0.33f;

// One vertex of a box face with its corner normal. (sx, sy, sz) are the signs
// of the corner, axis the face's outward axis (0 x, 1 y, 2 z).
KOVDrawBoxVertex BoxVertex(float x, float y, float z, float sx, float sy, float sz, int axis) {
  return {
      {sx * (axis == 0 ? kNormalFace : kNormalSide), sy * (axis == 1 ? kNormalFace : kNormalSide),
       sz * (axis == 2 ? kNormalFace : kNormalSide)},
      {x, y, z}};
}

// The faces of a box between the lower and upper extents, in the fixed
// order back, front, left, right, top, then bottom when asked; the count.
int BoxVertices(float x0, float x1, float y0, float y1, float z0, float z1, bool bottom,
                KOVDrawBoxVertex *out) {
  const KOVDrawBoxVertex v[KOVDrawBoxMaxVertices] = {
      // back (z0)
      BoxVertex(x0, y0, z0, -1, -1, -1, 2), BoxVertex(x0, y1, z0, -1, 1, -1, 2),
      BoxVertex(x1, y1, z0, 1, 1, -1, 2), BoxVertex(x1, y0, z0, 1, -1, -1, 2),
      // front (z1)
      BoxVertex(x0, y1, z1, -1, 1, 1, 2), BoxVertex(x0, y0, z1, -1, -1, 1, 2),
      BoxVertex(x1, y0, z1, 1, -1, 1, 2), BoxVertex(x1, y1, z1, 1, 1, 1, 2),
      // left (x0)
      BoxVertex(x0, y1, z0, -1, 1, -1, 0), BoxVertex(x0, y0, z0, -1, -1, -1, 0),
      BoxVertex(x0, y0, z1, -1, -1, 1, 0), BoxVertex(x0, y1, z1, -1, 1, 1, 0),
      // right (x1)
      BoxVertex(x1, y0, z0, 1, -1, -1, 0), BoxVertex(x1, y1, z0, 1, 1, -1, 0),
      BoxVertex(x1, y1, z1, 1, 1, 1, 0), BoxVertex(x1, y0, z1, 1, -1, 1, 0),
      // top (y1)
      BoxVertex(x0, y1, z1, -1, 1, 1, 1), BoxVertex(x1, y1, z1, 1, 1, 1, 1),
      BoxVertex(x1, y1, z0, 1, 1, -1, 1), BoxVertex(x0, y1, z0, -1, 1, -1, 1),
      // bottom (y0)
      BoxVertex(x0, y0, z0, -1, -1, -1, 1), BoxVertex(x1, y0, z0, 1, -1, -1, 1),
      BoxVertex(x1, y0, z1, 1, -1, 1, 1), BoxVertex(x0, y0, z1, -1, -1, 1, 1)};
  const int n = bottom ? KOVDrawBoxMaxVertices : KOVDrawBoxMaxVertices - 4;
  std::copy(v, v + n, out);
  return n;
}

void EmitVertices(const KOVDrawBoxVertex *v, int n) {
  for (int i = 0; i < n; i++) {
    gl.Normal3f(v[i].n[0], v[i].n[1], v[i].n[2]);
    gl.Vertex3f(v[i].v[0], v[i].v[1], v[i].v[2]);
  }
}

}  // namespace

void KOVDrawGetDirFromPos(const float *from, const float *to, float *dir_rtn) {
  if (from == nullptr || to == nullptr || dir_rtn == nullptr) return;
  const double dx = double(to[0]) - from[0];
  const double dy = double(to[1]) - from[1];
  const double dz = double(to[2]) - from[2];
  dir_rtn[0] = float(SFMSanitizeRadians(kHalfPi - std::atan2(dy, dx)));
  dir_rtn[1] = float(SFMSanitizeRadians(-std::atan2(dz, SFMHypot2(dx, dy))));
  dir_rtn[2] = 0.0f;
}

void KOVDrawSetColor(const float *rgba) {
  if (rgba == nullptr) return;
  gl.Color4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void KOVDrawSetColorFLIRTemperature(float t) {
  const float c = std::clamp((t - 0.5f) * 2.0f, 0.0f, 1.0f);
  const float g = std::clamp(t * 2.0f, 0.0f, 1.0f);
  gl.Color4f(c, g, c, 1.0f);
}

int KOVDrawBoxBaseNSVertices(float width, float length, float height, int with_bottom,
                             KOVDrawBoxVertex *out) {
  const float hw = width / 2.0f, hl = length / 2.0f;
  return BoxVertices(std::min(-hw, hw), std::max(-hw, hw), std::min(0.0f, height),
                     std::max(0.0f, height), std::min(-hl, hl), std::max(-hl, hl), with_bottom != 0,
                     out);
}

void KOVDrawBoxBaseNS(float width, float length, float height, int with_bottom) {
  KOVDrawBoxVertex v[KOVDrawBoxMaxVertices];
  EmitVertices(v, KOVDrawBoxBaseNSVertices(width, length, height, with_bottom, v));
}

void KOVDrawBoxNS(float width, float length, float height) {
  const float hw = width / 2.0f, hl = length / 2.0f, hh = height / 2.0f;
  KOVDrawBoxVertex v[KOVDrawBoxMaxVertices];
  EmitVertices(v, BoxVertices(std::min(-hw, hw), std::max(-hw, hw), std::min(-hh, hh),
                              std::max(-hh, hh), std::min(-hl, hl), std::max(-hl, hl), true, v));
}

void KOVDrawFlatSquare(float half_side) {
  const float q = half_side;
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  gl.Vertex3f(-q, 0.0f, q);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex3f(q, 0.0f, q);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3f(q, 0.0f, -q);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3f(-q, 0.0f, -q);
  gl.End();
}
