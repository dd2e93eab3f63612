// Helipads in their four styles, with label and edge lights; and their map
// marker.
#include "draw/helipad.h"

#include <cmath>
#include <initializer_list>

#include "core/options.h"
#include "draw/frame.h"
#include "draw/geomlist.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// The pad is flat, but its corner normals lean outward so that smooth shading varies across it.
// (0.33, 0.33, 0.88) has a length of about 0.996, close enough to 1 to be used as it is.
constexpr float kSide = 0.33f, kUp = 0.88f;
constexpr float kLabelSouth = 0.4f;
// Steps of a tenth of a half turn, so 20 of them close the ellipse.
constexpr int kEllipsePoints = 20;

// Pad coordinates are x right, y north and z up; GL has y up and z towards the south. North point
// (0, hl, 0) therefore becomes GL (0, 0, -hl). N turns normals the same way, so the two must
// change together.
void V(float x, float y, float z) {
  gl.Vertex3f(x, z, -y);
}
void N(float x, float y, float z) {
  gl.Normal3f(x, z, -y);
}
void Grey(float g) {
  gl.Color4f(g, g, g, 1.0f);
}

// Ellipse point k: (hw sin t, hl cos t) with t stepped in single precision.
void EllipsePoint(int k, float hw, float hl, float *x, float *y, float *st, float *ct) {
  // Starts at the north end and runs clockwise seen from above: k 5 gives t of about pi / 2, the
  // east end (hw, 0). Point 20 falls on point 0 but for rounding, so a loop uses 0 to 19 or 20 to
  // 1, not both ends.
  float a = 0.0f;
  for (int i = 0; i < k; i++) a += 0.1f;
  const float t = a * 3.14159265f;
  *st = std::sin(t);
  *ct = std::cos(t);
  *x = hw * *st;
  *y = hl * *ct;
}

// The pad quad, textured or in the given colour.
void PadQuad(MOXTexture *tex, float hw, float hl, float untextured_grey, const float *rgb) {
  MOXTextureSelect(tex);
  if (tex != nullptr)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else if (rgb != nullptr)
    gl.Color4f(rgb[0], rgb[1], rgb[2], 1.0f);
  else
    Grey(untextured_grey);
  gl.Begin(GL_QUADS);
  // Each normal and texture coordinate must precede its vertex, which takes the values current at
  // that moment. The corners run north-west, south-west, south-east, north-east, counterclockwise
  // from above, so the front face looks up.
  N(-kSide, kSide, kUp);
  gl.TexCoord2f(0.0f, 1.0f);
  V(-hw, hl, 0);
  N(-kSide, -kSide, kUp);
  gl.TexCoord2f(0.0f, 0.0f);
  V(-hw, -hl, 0);
  N(kSide, -kSide, kUp);
  gl.TexCoord2f(1.0f, 0.0f);
  V(hw, -hl, 0);
  N(kSide, kSide, kUp);
  gl.TexCoord2f(1.0f, 1.0f);
  V(hw, hl, 0);
  gl.End();
  if (tex != nullptr) MOXTextureSelect(nullptr);
}

// Depth writes off and polygon offset on; undone by RestoreOffset.
void Offset(KOVDrawContext *dc) {
  // For surfaces lying in the plane of something already drawn: the offset with negative units
  // pulls them towards the viewer so that they win the depth test, and they leave the stored depth
  // untouched.
  StateGLState *s = &dc->display->state_gl;
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
}
// Takes the values the caller read from the state cache before Offset, which overwrites both.
void RestoreOffset(StateGLState *s, GLboolean depth_mask, GLboolean poly) {
  StateGLDepthMask(s, depth_mask);
  if (poly)
    StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  else
    StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
}

void Label(KOVDrawContext *dc, const KOVObjHelipad *hp) {
  if (hp->label_model == nullptr) return;
  StateGLState *s = &dc->display->state_gl;
  const GLboolean depth_mask = s->depth_mask, poly = s->polygon_offset_fill;
  Offset(dc);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  gl.PushMatrix();
  // GL z points south, so the label sits 0.4 of the length south of the centre: on a 20 m pad 8 m
  // down, 2 m inside the edge. Moving back half the width centres a label that starts at its own x
  // 0.
  gl.Translatef(-hp->label_width / 2.0f, 0.0f, kLabelSouth * hp->length);
  KOVVisualModelCallList(hp->label_model);
  gl.PopMatrix();
  RestoreOffset(s, depth_mask, poly);
}

// Four outward-facing walls from the pad's plane down to -r, with no top or bottom; the caller
// draws the pad over them. With r 0 the walls collapse to nothing visible.
void Skirt(float hw, float hl, float r) {
  gl.Begin(GL_QUADS);
  N(0, 1, 0);
  V(hw, hl, 0), V(hw, hl, -r), V(-hw, hl, -r), V(-hw, hl, 0);
  N(1, 0, 0);
  V(hw, -hl, 0), V(hw, -hl, -r), V(hw, hl, -r), V(hw, hl, 0);
  N(0, -1, 0);
  V(-hw, -hl, 0), V(-hw, -hl, -r), V(hw, -hl, -r), V(hw, -hl, 0);
  N(-1, 0, 0);
  V(-hw, hl, 0), V(-hw, hl, -r), V(-hw, -hl, -r), V(-hw, -hl, 0);
  gl.End();
}

void Railings(float hw, float hl) {
  Grey(0.3f);
  for (float sx : {1.0f, -1.0f}) {
    gl.Begin(GL_LINE_LOOP);
    // Using one sign for both axes makes the second loop the first turned half round the centre:
    // +1 gives the east side, -1 the west, and north and south stay open. The upper rail is 0.8
    // above the pad and flares out by a tenth, so hw 10 puts it at 11.
    const float sy = sx;
    N(sx * kSide, -sy * kSide, kUp);
    V(sx * 1.1f * hw, -sy * 1.1f * hl, 0.8f);
    N(sx * kSide, sy * kSide, kUp);
    V(sx * 1.1f * hw, sy * 1.1f * hl, 0.8f);
    N(sx * kSide, sy * kSide, kUp);
    V(sx * hw, sy * hl, 0);
    N(sx * kSide, -sy * kSide, kUp);
    V(sx * hw, -sy * hl, 0);
    gl.End();
  }
}

// Geometry list kinds of this drawer: the railings (lines) only; quads and
// polygons stay out of lists, where the software GL would shade them from
// other corners.
constexpr int kGeomRailings = 101;

// p: hw, hl.
void EmitRailings(const float *p) {
  Railings(p[0], p[1]);
}

void Building(KOVDrawContext *dc, const KOVObjHelipad *hp, MOXTexture *tex) {
  StateGLState *s = &dc->display->state_gl;
  const float hw = hp->width / 2.0f, hl = hp->length / 2.0f, r = hp->recession;
  float x, y, st, ct;
  // A building pad without recession has no room beneath it, so the block, ramps and discs are
  // left out and the top ellipse alone is drawn.
  if (r > 0.0f) {
    // At 0.6 of both half axes the block's corners stay under the ellipse: 0.36 + 0.36 = 0.72,
    // less than 1.
    const float cw = 0.6f * hw, cl = 0.6f * hl;
    Grey(0.3f);
    Skirt(cw, cl, r);
    Grey(0.75f);
    gl.Begin(GL_QUADS);
    // Two ramps, south then north, fall from inside the rim at 0.9 hl to the foot at 1.2 hl. Their
    // normals are a fixed 45 degrees, whatever slope the recession really gives.
    N(0, -0.7f, 0.7f);
    V(-0.2f * hw, -0.9f * hl, 0), V(-0.2f * hw, -1.2f * hl, -r), V(0.2f * hw, -1.2f * hl, -r),
        V(0.2f * hw, -0.9f * hl, 0);
    N(0, 0.7f, 0.7f);
    V(-0.2f * hw, 1.2f * hl, -r), V(-0.2f * hw, 0.9f * hl, 0), V(0.2f * hw, 0.9f * hl, 0),
        V(0.2f * hw, 1.2f * hl, -r);
    gl.End();
    Grey(0.6f);
    gl.Begin(GL_POLYGON);
    N(0, 0, -1);
    // Counting up runs clockwise from above, which makes this grey disc face down as the pad's
    // underside. The loops that count down face up.
    for (int k = 0; k < kEllipsePoints; k++) {
      EllipsePoint(k, hw, hl, &x, &y, &st, &ct);
      V(x, y, 0);
    }
    gl.End();
    const GLboolean depth_mask = s->depth_mask, poly = s->polygon_offset_fill;
    // The dark disc lies level with the foot of the block, so it is offset to show over a surface
    // at that height. The cached state has to be read before this call.
    Offset(dc);
    Grey(0.2f);
    gl.Begin(GL_POLYGON);
    N(0, 0, 1);
    for (int k = kEllipsePoints; k >= 1; k--) {
      EllipsePoint(k, hw, hl, &x, &y, &st, &ct);
      V(x, y, -r);
    }
    gl.End();
    RestoreOffset(s, depth_mask, poly);
  }
  MOXTextureSelect(tex);
  if (tex != nullptr)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else
    Grey(0.84f);
  gl.Begin(GL_POLYGON);
  for (int k = kEllipsePoints; k >= 1; k--) {
    EllipsePoint(k, hw, hl, &x, &y, &st, &ct);
    N(kSide * st, kSide * ct, kUp);
    // Maps the unit circle into the texture square: the north end gives (0.5, 0), the east end (1,
    // 0.5).
    gl.TexCoord2f((st + 1.0f) / 2.0f, 1.0f - (ct + 1.0f) / 2.0f);
    V(x, y, 0);
  }
  gl.End();
  if (tex != nullptr) MOXTextureSelect(nullptr);
}

}  // namespace

void KOVDrawHelipadEdgeLighting(float x0, float x1, float y0, float y1, GWDisplay *display) {
  if (display == nullptr) return;
  StateGLState *s = &display->state_gl;
  // Remembered because the points are drawn unlit, to come out plain white; lighting is turned
  // back on only if it was on here. Point smoothing is left off whatever it was before.
  const GLboolean lighting = s->lighting;
  MOXTextureSelect(nullptr);
  StateGLDisable(s, GL_LIGHTING);
  StateGLEnable(s, GL_POINT_SMOOTH);
  StateGLPointSize(s, 1.0f);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  gl.Begin(GL_POINTS);
  N(0, 0, 1);
  V(x0, y0, 0);
  V(x0, y1, 0);
  V(x1, y1, 0);
  V(x1, y0, 0);
  gl.End();
  StateGLDisable(s, GL_POINT_SMOOTH);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
}

void KOVDrawHelipad(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *hp, float) {
  if (dc == nullptr || obj == nullptr || hp == nullptr || dc->display == nullptr) return;
  // Relies on Paved being the lowest and Vehicle the highest style value. A style outside that
  // range draws nothing, not even label or lights.
  if (hp->style < KOVHelipadStylePaved || hp->style > KOVHelipadStyleVehicle) return;
  StateGLState *s = &dc->display->state_gl;
  const GLenum shade = s->shade_model;
  // An unallocated texture number gives null, and the pad then falls back to its plain colour.
  MOXTexture *tex = KOVIsTextureAllocated(dc->scene, hp->texture_num)
                        ? dc->scene->textures[hp->texture_num]
                        : nullptr;
  const float hw = hp->width / 2.0f, hl = hp->length / 2.0f;
  static const float kBare[3] = {0.75f, 0.72f, 0.62f};
  switch (hp->style) {
    case KOVHelipadStylePaved:
    case KOVHelipadStyleBare:
      StateGLShadeModel(s, GLenum(dc->options->gl_shade_model));
      PadQuad(tex, hw, hl, 0.6f, hp->style == KOVHelipadStyleBare ? kBare : nullptr);
      break;
    case KOVHelipadStyleVehicle:
      MOXTextureSelect(nullptr);
      StateGLShadeModel(s, GLenum(dc->options->gl_shade_model));
      Grey(0.6f);
      Skirt(hw, hl, hp->recession);
      PadQuad(tex, hw, hl, 0.84f, nullptr);
      // The emitter receives nothing but these numbers, in this order, so anything else the
      // railings come to depend on must be added here and read in EmitRailings.
      KOVDrawGeomList(dc->display, kGeomRailings, {hw, hl}, EmitRailings);
      break;
    default:
      MOXTextureSelect(nullptr);
      StateGLShadeModel(s, GLenum(dc->options->gl_shade_model));
      Building(dc, hp, tex);
      break;
  }
  // Comes after the pad because the label lies in its plane and is offset against it.
  Label(dc, hp);
  if (hp->flags & KOVHelipadFlagEdgeLighting) {
    // The rectangle's corners lie outside the ellipse, so lights there would hang in the air; the
    // axis ends lie on its rim.
    if (hp->style == KOVHelipadStyleBuilding) {
      // the ends of the ellipse's axes
      StateGLState *c = s;
      const GLboolean lighting = c->lighting;
      MOXTextureSelect(nullptr);
      StateGLDisable(c, GL_LIGHTING);
      StateGLEnable(c, GL_POINT_SMOOTH);
      StateGLPointSize(c, 1.0f);
      gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
      gl.Begin(GL_POINTS);
      N(0, 0, 1);
      V(0, hl, 0), V(hw, 0, 0), V(0, -hl, 0), V(-hw, 0, 0);
      gl.End();
      StateGLDisable(c, GL_POINT_SMOOTH);
      if (lighting) StateGLEnable(c, GL_LIGHTING);
    } else {
      KOVDrawHelipadEdgeLighting(-hw, hw, -hl, hl, dc->display);
    }
  }
  StateGLShadeModel(s, shade);
}

void KOVDrawHelipadMap(KOVDrawContext *dc, KOVObject *obj, KOVObjHelipad *hp, float marker_size) {
  if (dc == nullptr || obj == nullptr || hp == nullptr || dc->display == nullptr) return;
  StateGLState *s = &dc->display->state_gl;
  const float h = marker_size / 2.0f;
  MOXTextureSelect(nullptr);
  const GLenum shade = s->shade_model;
  StateGLShadeModel(s, GL_FLAT);
  gl.Begin(GL_QUADS);
  // The white bars share the blue square's plane and must follow it. For a marker size of 10, h is
  // 5: the square is 10 across and each bar 8 by 2.
  N(0, 0, 1);
  gl.Color4f(0.0f, 0.0f, 1.0f, 1.0f);
  V(-h, h, 0), V(-h, -h, 0), V(h, -h, 0), V(h, h, 0);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  V(-0.8f * h, 0.2f * h, 0), V(-0.8f * h, -0.2f * h, 0), V(0.8f * h, -0.2f * h, 0),
      V(0.8f * h, 0.2f * h, 0);
  V(-0.2f * h, 0.8f * h, 0), V(-0.2f * h, -0.8f * h, 0), V(0.2f * h, -0.8f * h, 0),
      V(0.2f * h, 0.8f * h, 0);
  gl.End();
  StateGLShadeModel(s, shade);
}
