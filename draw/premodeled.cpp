// Premodeled buildings and towers built from their sizes.
#include "draw/premodeled.h"

#include <initializer_list>
#include <vector>

#include "draw/frame.h"
#include "draw/geomlist.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// A distance of exactly 2000 counts as far in all three line drawings: two test for less than
// this, the power tower for this or more.
constexpr float kNearForm = 2000.0f;  // metres
constexpr float kGrey = 0.45f;
constexpr float kFlare = 1.1f;
constexpr float kCabHeight = 4.0f;
constexpr float kMinShaft = 1.0f;

// World point (x, y, z) as a GL vertex.
void V(float x, float y, float z) {
  // World z is up and becomes GL y, while world y becomes GL -z. This is a pure rotation, so the
  // winding of a quad survives it. N has to use the same mapping, or faces would be lit from the
  // wrong side.
  gl.Vertex3f(x, z, -y);
}
void N(float x, float y, float z) {
  gl.Normal3f(x, z, -y);
}

// Untextured faces switch 2-D texturing off, so that no texture an earlier
// drawer left bound shows on them.
void Untextured(StateGLState *s) {
  MOXTextureSelect(nullptr);
  StateGLDisable(s, GL_TEXTURE_2D);
}

// The texture rule, or the infrared colour. A textured face switches 2-D
// texturing back on when the pass had it on (tex2d).
void FaceLook(KOVDrawContext *dc, const KOVObject *obj, int tex_num, GLboolean tex2d) {
  StateGLState *s = &dc->display->state_gl;
  if (dc->flir) {
    // Lighting goes off so that the temperature colour is shown unshaded. It is still off after
    // the return, so the callers put it back at their end.
    StateGLDisable(s, GL_LIGHTING);
    Untextured(s);
    KOVDrawSetColorFLIRTemperature(obj->obj_temperature);
    return;
  }
  if (KOVIsTextureAllocated(dc->scene, tex_num)) {
    MOXTextureSelect(dc->scene->textures[tex_num]);
    // With tex2d false the pass runs without textures, and the face shows in the plain white set
    // below.
    if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
  } else {
    Untextured(s);
  }
  // White keeps a colour left by an earlier face or drawer from tinting the texture.
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void TexV(float s, float t, float x, float y, float z) {
  gl.TexCoord2f(s, t);
  V(x, y, z);
}

// The four walls of a box from 0 to top.
void Walls(float hw, float hl, float top) {
  // The walls come in the order north, west, south, east, with corners counter-clockwise seen from
  // outside. Texture t is 0 at the top edge and 1 at the ground, and one copy of the image spans a
  // wall whatever its size. The top stays open for Roof or Cabin to close.
  gl.Begin(GL_QUADS);
  N(0, 1, 0);
  TexV(1, 1, -hw, hl, 0);
  TexV(1, 0, -hw, hl, top);
  TexV(0, 0, hw, hl, top);
  TexV(0, 1, hw, hl, 0);
  N(-1, 0, 0);
  TexV(0, 1, -hw, -hl, 0);
  TexV(0, 0, -hw, -hl, top);
  TexV(1, 0, -hw, hl, top);
  TexV(1, 1, -hw, hl, 0);
  N(0, -1, 0);
  TexV(0, 1, hw, -hl, 0);
  TexV(0, 0, hw, -hl, top);
  TexV(1, 0, -hw, -hl, top);
  TexV(1, 1, -hw, -hl, 0);
  N(1, 0, 0);
  TexV(0, 1, hw, hl, 0);
  TexV(0, 0, hw, hl, top);
  TexV(1, 0, hw, -hl, top);
  TexV(1, 1, hw, -hl, 0);
  gl.End();
}

void Line(float x0, float y0, float z0, float x1, float y1, float z1) {
  V(x0, y0, z0);
  V(x1, y1, z1);
}

// The state a grey line drawing changes, to put back at its end.
struct TowerState {
  GLenum shade;
  GLboolean tex2d;
};

// Begins a grey line drawing: flat, untextured.
TowerState TowerBegin(KOVDrawContext *dc) {
  StateGLState *s = &dc->display->state_gl;
  // The initialisers follow the member order of TowerState. Lighting is not saved because the line
  // drawings leave it as they find it.
  const TowerState was = {s->shade_model, s->texture_2d};
  StateGLShadeModel(s, GL_FLAT);
  StateGLDisable(s, GL_TEXTURE_2D);
  gl.Color4f(kGrey, kGrey, kGrey, 1.0f);
  return was;
}

// Re-enabling is enough, since TowerBegin can only have turned texturing off. The current colour
// is not put back, so a later drawer has to set its own.
void TowerEnd(KOVDrawContext *dc, const TowerState &was) {
  StateGLState *s = &dc->display->state_gl;
  StateGLShadeModel(s, was.shade);
  if (was.tex2d) StateGLEnable(s, GL_TEXTURE_2D);
}

// A dish antenna on side sx (-1 or +1) at height h.
void Dish(float sx, float h) {
  // Rim points are (y, z) offsets from the dish centre, an octagon of radius about 8: index 0 is
  // the bottom, 2 north, 4 the top and 6 south.
  static const float kRim[8][2] = {{0, -8}, {5.6f, -5.6f}, {8, 0},  {5.6f, 5.6f},
                                   {0, 8},  {-5.6f, 5.6f}, {-8, 0}, {-5.6f, -5.6f}};
  // quarters as rim indices: bottom-north, south-bottom, north-top, top-south
  static const int kOuter[4][3] = {{0, 1, 2}, {6, 7, 0}, {2, 3, 4}, {4, 5, 6}};
  static const int kInner[4][3] = {{0, 1, 2}, {0, 7, 6}, {2, 3, 4}, {6, 5, 4}};
  // The apex is 3 out from the mast axis and the rim 6 out, so the outer quads form a shallow cone
  // opening away from the mast. The inner quads are a flat disc in the plane of the rim. These
  // sizes do not scale with the tower.
  const float rx = 6.0f * sx, ax = 3.0f * sx;
  gl.Begin(GL_QUADS);
  N(0, 0, 1);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  for (const auto &q : kOuter) {
    V(ax, 0, h);
    for (int k : q) V(rx, kRim[k][0], h + kRim[k][1]);
  }
  gl.Color4f(0.3f, 0.3f, 0.3f, 1.0f);
  for (const auto &q : kInner) {
    V(rx, 0, h);
    for (int k : q) V(rx, kRim[k][0], h + kRim[k][1]);
  }
  gl.End();
}

// A power tower point: x, z scaled by H, depth by side and height.
void PT(float x, float z, float sigma, float H, bool centre = false) {
  // w is half the depth as a fraction of H. With H = 50, a point at z = 0.2 and sigma = 1 lands at
  // y = 4. The exact comparisons work because z arrives unscaled, as the same literals; a table
  // height of 0.21 would get 0.05.
  float w = 0.05f;
  if (z == 0.0f)
    w = 0.12f;
  else if (z == 0.2f)
    w = 0.08f;
  // The apex and the arm tips lie in the plane y = 0, where the front and back faces meet.
  if (centre) w = 0.0f;
  V(x * H, sigma * w * H, z * H);
}

// Geometry list kinds of this drawer. Only lines go into lists: the
// software GL splits a listed quad into triangles whose flat-shaded colour
// comes from another corner than in immediate mode, which shows under a
// positional light (the searchlight).
enum GeomKind : int {
  kGeomMastLines = 5,
  kGeomMastStrip,
  kGeomMastFar,
  kGeomPowerNear = 9,
  kGeomPowerFar
};

void Roof(float hw, float hl, float H) {
  gl.Begin(GL_QUADS);
  N(0, 0, 1);
  TexV(0, 1, hw, -hl, H);
  TexV(0, 0, hw, hl, H);
  TexV(1, 0, -hw, hl, H);
  TexV(1, 1, -hw, -hl, H);
  gl.End();
}

// The slanted glass of the control tower's cab.
void Cabin(float hw, float hl, float hs, float fw, float fl, float H) {
  // Four glass sides alternate with four corner pieces. A corner quad repeats its first vertex,
  // which makes it a triangle from one shaft corner up to the two ends of a cut corner. The upper
  // edge is therefore an octagon.
  gl.Begin(GL_QUADS);
  // The normals are fixed, not worked out from the sizes, and point slightly down because the
  // glass leans outward.
  N(0, 0.8f, -0.2f);
  V(hw, hl, hs), V(-hw, hl, hs), V(-hw, fl, H), V(hw, fl, H);
  N(0.6f, 0.6f, -0.2f);
  V(hw, hl, hs), V(hw, hl, hs), V(hw, fl, H), V(fw, hl, H);
  N(0.8f, 0, -0.2f);
  V(fw, hl, H), V(fw, -hl, H), V(hw, -hl, hs), V(hw, hl, hs);
  N(0.6f, -0.6f, -0.2f);
  V(hw, -hl, hs), V(hw, -hl, hs), V(fw, -hl, H), V(hw, -fl, H);
  N(0, -0.8f, -0.2f);
  V(-hw, -hl, hs), V(hw, -hl, hs), V(hw, -fl, H), V(-hw, -fl, H);
  N(-0.6f, -0.6f, -0.2f);
  V(-hw, -hl, hs), V(-hw, -hl, hs), V(-hw, -fl, H), V(-fw, -hl, H);
  N(-0.8f, 0, -0.2f);
  V(-hw, hl, hs), V(-hw, -hl, hs), V(-fw, -hl, H), V(-fw, hl, H);
  N(-0.6f, 0.6f, -0.2f);
  V(-hw, hl, hs), V(-hw, hl, hs), V(-fw, hl, H), V(-hw, fl, H);
  gl.End();
}

// Covers the octagon with a north trapezoid, a south trapezoid and a middle rectangle. The corners
// must match the upper points of Cabin, or gaps would open along the rim.
void CabinTop(float hw, float hl, float fw, float fl, float H) {
  gl.Begin(GL_QUADS);
  N(0, 0, 1);
  TexV(1, 1, fw, hl, H), TexV(1, 0, hw, fl, H), TexV(0, 0, -hw, fl, H), TexV(0, 1, -fw, hl, H);
  TexV(0, 1, -fw, -hl, H), TexV(0, 0, -hw, -fl, H), TexV(1, 0, hw, -fl, H), TexV(1, 1, fw, -hl, H);
  TexV(1, 1, -fw, -hl, H), TexV(1, 0, fw, -hl, H), TexV(0, 0, fw, hl, H), TexV(0, 1, -fw, hl, H);
  gl.End();
}

// Three guy lines meet the mast at three quarters of its height. The anchors are about equally far
// out: 29 both ways is 41 along the diagonal, against 40 for the north one. A height of 60 gives a
// = 0.6, so the lines meet at 45.
void EmitMastLines(const float *p) {
  const float a = p[0];
  gl.Begin(GL_LINES);
  N(0, 0, 1);
  Line(-29 * a, -29 * a, 0, 0, 0, 75 * a);
  Line(29 * a, -29 * a, 0, 0, 0, 75 * a);
  Line(0, 40 * a, 0, 0, 0, 75 * a);
  gl.End();
}

// Traces the three faces of a triangular lattice in one strip. The offsets in kFaces are not
// scaled by a, so a taller mast does not get wider.
void EmitMastStrip(const float *p) {
  const float a = p[0];
  static const float kFaces[3][4] = {{3, 0, -3, 0}, {-3, -0.2f, 0, 5}, {0, 5.2f, 3, 0}};
  // On a face the strip crosses the ground from P to Q, climbs the Q leg to 100, then zigzags
  // down: P at 90, Q at 80, and so on to Q at 0. It ends beside the P of the next face, which lets
  // the faces share one strip.
  static const float kHeights[13] = {0, 0, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0};
  gl.Begin(GL_LINE_STRIP);
  N(0, 0, 1);
  for (const auto &f : kFaces)
    for (int i = 0; i < 13; i++) {
      // P at 0, then Q, Q, P, Q, ... alternating from the second point on
      const bool pt = i == 0 || (i >= 3 && i % 2 == 1);
      V(pt ? f[0] : f[2], pt ? f[1] : f[3], kHeights[i] * a);
    }
  gl.End();
}

// p[0] is the full height here, whereas the near mast emitters take height / 100.
void EmitMastFar(const float *p) {
  gl.Begin(GL_LINES);
  N(0, 0, 1);
  Line(0, 0, 0, 0, 0, p[0]);
  gl.End();
}

// A pole with two cross arms. For H = 50 the lower arm is at 31 and reaches 13.5 each way, the
// upper is at 45 and reaches 13.
void EmitPowerFar(const float *p) {
  const float H = p[0];
  gl.Begin(GL_LINES);
  N(0, 0, 1);
  Line(0, 0, 0, 0, 0, H);
  Line(0.27f * H, 0, 0.62f * H, -0.27f * H, 0, 0.62f * H);
  Line(0.26f * H, 0, 0.9f * H, -0.26f * H, 0, 0.9f * H);
  gl.End();
}

void EmitPowerNear(const float *p) {
  const float H = p[0];
  struct P {
    float x, z;
    bool centre;
  };
  // Built once, on the first call, in fractions of H. The first six strips draw the body and apex
  // on both sides of x = 0; the last two draw the arms on negative x.
  static const std::vector<std::vector<P>> kStrips = {
      {{-0.12f, 0, false},
       {-0.08f, 0.2f, false},
       {0.08f, 0.2f, false},
       {0.12f, 0, false},
       {-0.08f, 0.2f, false}},
      {{-0.12f, 0, false},
       {0.08f, 0.2f, false},
       {-0.05f, 0.4f, false},
       {0.05f, 0.4f, false},
       {-0.08f, 0.2f, false}},
      {{-0.08f, 0.2f, false}, {-0.05f, 0.4f, false}, {0.05f, 0.65f, false}, {0.05f, 0.4f, false}},
      {{-0.05f, 0.4f, false}, {-0.05f, 0.65f, false}, {0.05f, 0.4f, false}, {0.08f, 0.2f, false}},
      {{0.05f, 0.65f, false},
       {-0.05f, 0.65f, false},
       {-0.05f, 0.9f, false},
       {0.05f, 0.65f, false},
       {0.05f, 0.9f, false}},
      {{-0.05f, 0.65f, false},
       {0.05f, 0.9f, false},
       {0, 1, true},
       {-0.05f, 0.9f, false},
       {0.05f, 0.9f, false}},
      {{-0.05f, 0.65f, false},
       {-0.25f, 0.65f, false},
       {-0.27f, 0.56f, true},
       {-0.22f, 0.62f, false},
       {-0.05f, 0.59f, false},
       {-0.25f, 0.65f, false},
       {-0.22f, 0.62f, false},
       {-0.05f, 0.65f, false}},
      {{-0.05f, 0.9f, false},
       {-0.23f, 0.9f, false},
       {-0.25f, 0.81f, true},
       {-0.2f, 0.87f, false},
       {-0.05f, 0.84f, false},
       {-0.23f, 0.9f, false},
       {-0.2f, 0.87f, false},
       {-0.05f, 0.9f, false}}};
  // sigma picks the front or the back face. A face takes ten strips, six plain and two mirrored
  // pairs.
  for (float sigma : {1.0f, -1.0f}) {
    for (size_t i = 0; i < kStrips.size(); i++) {
      // strips 7 and 9 are followed by their mirror images (8 and 10)
      const int copies = i >= 6 ? 2 : 1;
      for (int c = 0; c < copies; c++) {
        const float mx = c == 0 ? 1.0f : -1.0f;
        gl.Begin(GL_LINE_STRIP);
        N(0, 0, 1);
        for (const P &pt : kStrips[i]) PT(mx * pt.x, pt.z, sigma, H, pt.centre);
        gl.End();
      }
    }
  }
}

// The emitters set no colour of their own, so this has to follow TowerBegin.
void Mast(KOVDrawContext *dc, float a) {
  KOVDrawGeomList(dc->display, kGeomMastLines, {a}, EmitMastLines);
  KOVDrawGeomList(dc->display, kGeomMastStrip, {a}, EmitMastStrip);
}

}  // namespace

// The drawers below use dc and pm without checking them, so a direct caller must pass valid ones.
void KOVDrawPremodeled(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm, float distance) {
  if (dc == nullptr || obj == nullptr || pm == nullptr) return;
  switch (pm->kind) {
    case KOVObjPremodeledBuilding: KOVDrawPremodeledBuilding(dc, obj, pm, distance); break;
    case KOVObjPremodeledControlTower: KOVDrawPremodeledControlTower(dc, obj, pm, distance); break;
    case KOVObjPremodeledPowerTransmissionTower:
      KOVDrawPremodeledPowerTransmissionTower(dc, obj, pm, distance);
      break;
    case KOVObjPremodeledTower: KOVDrawPremodeledTower(dc, obj, pm, distance); break;
    case KOVObjPremodeledRadioTower: KOVDrawPremodeledRadioTower(dc, obj, pm, distance); break;
    default: break;
  }
}

void KOVDrawPremodeledBuilding(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm, float) {
  StateGLState *s = &dc->display->state_gl;
  // Read before FaceLook can change the cached state. Later steps switch lighting or texturing on
  // only if it was on here, so the end has to re-enable but not to disable.
  const GLboolean lighting = s->lighting, tex2d = s->texture_2d;
  const GLenum shade = s->shade_model;
  StateGLShadeModel(s, GL_FLAT);
  const float hw = pm->width / 2.0f, hl = pm->length / 2.0f, H = pm->height;
  FaceLook(dc, obj, pm->texture_num[0], tex2d);
  Walls(hw, hl, H);
  // Outside the day phase the walls are painted again, unlit, with the second texture. The
  // vertices are the same and so are the depths, so a depth function that rejects equal values
  // would hide this pass.
  if (dc->scene->day_phase != KOVDayPhaseDay && !dc->flir) {
    StateGLDisable(s, GL_LIGHTING);
    FaceLook(dc, obj, pm->texture_num[1], tex2d);
    Walls(hw, hl, H);
    if (lighting) StateGLEnable(s, GL_LIGHTING);
  }
  FaceLook(dc, obj, pm->texture_num[2], tex2d);
  Roof(hw, hl, H);
  StateGLShadeModel(s, shade);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
}

void KOVDrawPremodeledControlTower(KOVDrawContext *dc, KOVObject *obj, KOVObjPremodeled *pm,
                                   float) {
  StateGLState *s = &dc->display->state_gl;
  const GLboolean lighting = s->lighting, tex2d = s->texture_2d;
  const GLenum shade = s->shade_model;
  StateGLShadeModel(s, GL_FLAT);
  const float hw = pm->width / 2.0f, hl = pm->length / 2.0f, H = pm->height;
  // Height 30 gives a shaft of 26 and a cab of 4. Height 4.5 would leave 0.5, so the shaft becomes
  // 1 and the cab shrinks to 3.5.
  const float hs = H - kCabHeight > kMinShaft ? H - kCabHeight : kMinShaft;
  const float fw = kFlare * hw, fl = kFlare * hl;
  FaceLook(dc, obj, pm->texture_num[0], tex2d);
  Walls(hw, hl, hs);
  // In infrared the temperature colour set for the shaft carries on to the cab and its top.
  if (!dc->flir) {
    Untextured(s);
    if (dc->scene->day_phase == KOVDayPhaseDay) {
      gl.Color4f(0.05f, 0.05f, 0.0f, 1.0f);
    } else {
      StateGLDisable(s, GL_LIGHTING);
      gl.Color4f(0.25f, 0.2f, 0.05f, 1.0f);
    }
  }
  Cabin(hw, hl, hs, fw, fl, H);
  if (!dc->flir) {
    // Lighting returns before the top, which is not meant to glow like the glass, and FaceLook
    // undoes Untextured.
    if (lighting) StateGLEnable(s, GL_LIGHTING);
    FaceLook(dc, obj, pm->texture_num[1], tex2d);
  }
  CabinTop(hw, hl, fw, fl, H);
  StateGLShadeModel(s, shade);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
}

void KOVDrawPremodeledTower(KOVDrawContext *dc, KOVObject *, KOVObjPremodeled *pm, float distance) {
  const TowerState was = TowerBegin(dc);
  // The near mast is laid out 100 units high and a scales it; the far line multiplies back to the
  // full height.
  const float a = pm->height / 100.0f;
  if (distance < kNearForm)
    Mast(dc, a);
  else
    KOVDrawGeomList(dc->display, kGeomMastFar, {100.0f * a}, EmitMastFar);
  TowerEnd(dc, was);
}

void KOVDrawPremodeledRadioTower(KOVDrawContext *dc, KOVObject *, KOVObjPremodeled *pm,
                                 float distance) {
  const TowerState was = TowerBegin(dc);
  const float a = pm->height / 100.0f;
  if (distance < kNearForm) {
    Mast(dc, a);
    // The dishes follow Mast because they change the current colour, which would otherwise show on
    // the mast lines. At height 100 they sit at 50 on the west side and 75 on the east.
    Dish(-1.0f, 50.0f * a);
    Dish(1.0f, 75.0f * a);
  } else {
    KOVDrawGeomList(dc->display, kGeomMastFar, {100.0f * a}, EmitMastFar);
  }
  TowerEnd(dc, was);
}

void KOVDrawPremodeledPowerTransmissionTower(KOVDrawContext *dc, KOVObject *, KOVObjPremodeled *pm,
                                             float distance) {
  const TowerState was = TowerBegin(dc);
  const float H = pm->height;
  if (distance >= kNearForm)
    KOVDrawGeomList(dc->display, kGeomPowerFar, {H}, EmitPowerFar);
  else
    KOVDrawGeomList(dc->display, kGeomPowerNear, {H}, EmitPowerNear);
  TowerEnd(dc, was);
}
