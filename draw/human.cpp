// Human figures: posture by flags, joints, shadow, stretcher and ripple.
#include "draw/human.h"

#include <cmath>
#include <initializer_list>

#include "core/options.h"
#include "draw/cull.h"
#include "draw/frame.h"
#include "draw/geomlist.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr float kPiF = 3.14159265f;
constexpr float kShadowRadius = 0.5f;
constexpr float kRippleHalf = 5.0f;
constexpr float kAssistX = 0.8f, kAssistZ = 0.2f;
// Metres from a figure's origin that hold the figure in any posture, with
// room to spare.
constexpr double kFigureReach = 3.5;
constexpr std::uint32_t kAssistCopied =
    KOVHumanFlagAlert | KOVHumanFlagAware | KOVHumanFlagInWater | KOVHumanFlagRunning;

// Joint angles of one posture, radians (hip is a height in metres).
struct Joints {
  float pitch, hip;
  float thigh_l, thigh_r, knee;
  float arm_x_l, arm_z_l, fore_l;
  float arm_x_r, arm_z_r, fore_r;
};

Joints JointsFor(int posture, float s) {
  const float r = 1.0f - s;
  switch (posture) {
    case KOVHumanPostureLying: return {4.712389f, 0.7f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    case KOVHumanPostureSeated:
      return {0, 0, 4.712389f, 4.712389f, 1.5707964f, 0, 0, 5.497787f, 0, 0, 5.497787f};
    case KOVHumanPostureSeatedLegsStraight:
      return {0, 0, 4.712389f, 4.712389f, 0, 0, 0, 5.497787f, 0, 0, 5.497787f};
    case KOVHumanPostureSeatedRaised:
      return {0, 0.4f, 4.712389f, 4.712389f, 1.5707964f, 0, 0, 5.497787f, 0, 0, 5.497787f};
    case KOVHumanPostureHanging:
      return {0,           0.8f,       5.969026f,  5.969026f, 0.62831855f, 5.6548667f,
              0.31415927f, 5.6548667f, 5.6548667f, 5.969026f, 5.6548667f};
    case KOVHumanPostureRunning:
      return {0.31415927f,
              0.7f,
              (0.2f - 0.5f * s) * kPiF,
              (0.2f - 0.5f * r) * kPiF,
              0.62831855f,
              (1.7f + 0.35f * r) * kPiF,
              0,
              (1.6f + 0.15f * r) * kPiF,
              (1.7f + 0.35f * s) * kPiF,
              0,
              (1.6f + 0.15f * s) * kPiF};
    case KOVHumanPostureSwimming:
      return {0,         -0.736f,         0, 0,         0,
              4.712389f, 0.4f * s * kPiF, 0, 4.712389f, (2.0f - 0.4f * s) * kPiF,
              0};
    case KOVHumanPostureWaving:
      return {0, 0.7f, 0, 0, 0, 0, (0.7f + 0.4f * s) * kPiF, 0, 0, (1.3f - 0.4f * s) * kPiF, 0};
    default: return {0, 0.7f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  }
}

void Joint(float a, float x, float y, float z) {
  gl.Rotatef(-float(SFMRadiansToDegrees(a)), x, y, z);
}

// The figure's boxes (width, depth, height); the thigh and the upper arm share one.
enum FigureBox : int {
  kHips,
  kTorso,
  kUpperLimb,
  kShin,
  kFoot,
  kForearm,
  kHand,
  kFace,
  kHairTop,
  kHairBack,
  kFigureBoxCount
};
constexpr float kFigureBoxes[kFigureBoxCount][3] = {
    {0.36f, 0.2f, 0.08f}, {0.36f, 0.2f, 0.72f},    {0.15f, 0.15f, -0.3f}, {0.12f, 0.12f, -0.4f},
    {0.1f, 0.2f, -0.1f},  {0.112f, 0.112f, -0.4f}, {0.2f, 0.1f, -0.2f},   {0.18f, 0.18f, 0.25f},
    {0.18f, 0.18f, 0.1f}, {0.18f, 0.06f, 0.25f}};

// The scene keeps one set of lists for smooth and one for flat shading.
enum FigureListSet : int { kListsSmooth, kListsFlat, kListSets };
static_assert(kListSets * kFigureBoxCount == KOVSceneFigureBoxLists,
              "the scene holds every figure list");

void EmitFigureBox(int box) {
  const float *b = kFigureBoxes[box];
  gl.Begin(GL_QUADS);
  KOVDrawBoxBaseNS(b[0], b[1], b[2], 1);
  gl.End();
}

// A box for a display list, drawing the pixels of the box sent as quads. The
// software GL cuts a quad sent directly into the triangles (0, 1, 2) and (0, 2, 3) and
// flat-shades both with the colour of its last corner, but cuts a listed quad
// along the other diagonal, which changes a lit, smooth-shaded face. So the
// list holds the direct cut as triangles; for flat shading the first
// triangle's last vertex, whose lit colour that triangle takes, carries the
// last corner's normal. A quad the window's edges or the near plane cut is
// clipped otherwise than its triangles, so figures reaching out of the view
// are sent directly.
void EmitFigureBoxTriangles(int box, int set) {
  const float *b = kFigureBoxes[box];
  KOVDrawBoxVertex v[KOVDrawBoxMaxVertices];
  const int n = KOVDrawBoxBaseNSVertices(b[0], b[1], b[2], 1, v);
  auto put = [](const KOVDrawBoxVertex &normal, const KOVDrawBoxVertex &at) {
    gl.Normal3f(normal.n[0], normal.n[1], normal.n[2]);
    gl.Vertex3f(at.v[0], at.v[1], at.v[2]);
  };
  gl.Begin(GL_TRIANGLES);
  for (int q = 0; q + 3 < n; q += 4) {
    const KOVDrawBoxVertex *c = v + q;
    put(c[0], c[0]);
    put(c[1], c[1]);
    put(set == kListsFlat ? c[3] : c[2], c[2]);
    put(c[0], c[0]);
    put(c[2], c[2]);
    put(c[3], c[3]);
  }
  gl.End();
}

// Where a figure stands: its origin's offset from its object's origin in the
// object's turned frame, as the object pass placed the object. Not known for
// a figure drawn under other transforms (the diver below an aircraft).
struct FigureAt {
  const KOVObject *obj;  // null: not known
  float offset[3];
};

// Turns v by a radians about one axis (0 x, 1 y, 2 z) as glRotate does.
void TurnAbout(double v[3], double a, int axis) {
  const double c = std::cos(a), s = std::sin(a);
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  const double vi = v[i], vj = v[j];
  v[i] = c * vi - s * vj;
  v[j] = s * vi + c * vj;
}

// True when the figure lies wholly inside the object pass's view, so that no
// face of it is clipped: its origin placed as the pass places the object
// (moved to the object's position, turned by heading, pitch and bank), tested
// against the view read once when the pass opened. False when the view or
// the figure's place is not known.
bool FigureUnclipped(const FigureAt &at) {
  const KOVDrawFrustum *view = KOVDrawPassView();
  if (view == nullptr || at.obj == nullptr) return false;
  const KOVObject *obj = at.obj;
  double v[3] = {at.offset[0], at.offset[1], at.offset[2]};
  TurnAbout(v, -double(obj->obj_dir[2]), 2);
  TurnAbout(v, -double(obj->obj_dir[1]), 0);
  TurnAbout(v, -double(obj->obj_dir[0]), 1);
  return KOVDrawFrustumSphereInside(view, obj->obj_pos[0] + v[0], obj->obj_pos[2] + v[1],
                                    -double(obj->obj_pos[1]) + v[2], kFigureReach) != 0;
}

// The first of the scene's figure box lists for the shade model, compiled
// once in the current GL context (replaying them is far cheaper than
// immediate mode); 0 without a GL context, with geometry lists off, for
// another shade model or for a figure that may reach out of the view, where
// the boxes go out one by one.
GLuint FigureBoxLists(KOVDrawContext *dc, GLenum shade, const FigureAt &at) {
  KOVScene *scene = dc->scene;
  const GWDisplay *d = dc->display;
  if (scene == nullptr || d->context_count < 1 || d->glx_contexts == nullptr ||
      !KOVDrawGeomLists() || (shade != GL_SMOOTH && shade != GL_FLAT) || !FigureUnclipped(at))
    return 0;
  const GLuint offset = GLuint((shade == GL_FLAT ? kListsFlat : kListsSmooth) * kFigureBoxCount);
  if (scene->figure_box_lists != 0) return scene->figure_box_lists + offset;
  const GLuint base = gl.GenLists(KOVSceneFigureBoxLists);
  if (base == 0) return 0;
  for (int set = 0; set < kListSets; set++)
    for (int i = 0; i < kFigureBoxCount; i++) {
      gl.NewList(base + GLuint(set * kFigureBoxCount + i), GL_COMPILE);
      EmitFigureBoxTriangles(i, set);
      gl.EndList();
    }
  scene->figure_box_lists = base;
  return base + offset;
}

// Draws one of the figure's boxes, from its display list when there is one.
struct BoxDrawer {
  GLuint lists;
  void operator()(int box) const {
    if (lists != 0)
      gl.CallList(lists + GLuint(box));
    else
      EmitFigureBox(box);
  }
};

void PartColor(const float (*palette)[4], int part, int flir) {
  const float *c = palette[part];
  if (flir) {
    const float v = 0.5f + 0.5f * (c[0] + c[1] + c[2]) / 3.0f;
    gl.Color4f(v, 1.0f, v, 1.0f);
  } else {
    gl.Color4f(c[0], c[1], c[2], c[3]);
  }
}

void Shadow(KOVDrawContext *dc) {
  StateGLState *s = &dc->display->state_gl;
  const GLboolean lighting = s->lighting, depth_mask = s->depth_mask;
  const GLenum shade = s->shade_model;
  if (lighting) StateGLDisable(s, GL_LIGHTING);
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
  StateGLShadeModel(s, GL_FLAT);
  gl.Color4f(0.0f, 0.0f, 0.0f, 0.5f);
  gl.Begin(GL_TRIANGLE_FAN);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  for (int k = 0; k < 8; k++) {
    const float t = 2.0f * kPiF - float(k) * kPiF / 4.0f;
    gl.Vertex3f(kShadowRadius * std::sin(t), 0.0f, -kShadowRadius * std::cos(t));
  }
  gl.End();
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
  StateGLDisable(s, GL_BLEND);
  StateGLDepthMask(s, depth_mask);
  StateGLEnable(s, GL_ALPHA_TEST);
  StateGLShadeModel(s, shade);
}

void StretcherSide(float x) {
  gl.Begin(GL_LINE_LOOP);
  gl.Vertex3f(x, 0.1f, -1.05f);
  gl.Vertex3f(x, 0.7f, 1.05f);
  gl.Vertex3f(x, 0.1f, 1.05f);
  gl.Vertex3f(x, 0.7f, -1.05f);
  gl.End();
}

void Stretcher() {
  gl.Color4f(0.8f, 0.8f, 0.8f, 1.0f);
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.Vertex3f(-0.35f, 0.7f, -1.05f);
  gl.Vertex3f(-0.35f, 0.7f, 1.05f);
  gl.Vertex3f(0.35f, 0.7f, 1.05f);
  gl.Vertex3f(0.35f, 0.7f, -1.05f);
  gl.Normal3f(0.0f, -1.0f, 0.0f);
  gl.Vertex3f(0.35f, 0.7f, -1.05f);
  gl.Vertex3f(0.35f, 0.7f, 1.05f);
  gl.Vertex3f(-0.35f, 0.7f, 1.05f);
  gl.Vertex3f(-0.35f, 0.7f, -1.05f);
  gl.End();
  gl.Color4f(0.7f, 0.7f, 0.7f, 1.0f);
  StretcherSide(-0.35f);
  StretcherSide(0.35f);
  gl.Color4f(0.1f, 0.1f, 0.1f, 1.0f);
  gl.Begin(GL_QUADS);
  for (float x : {-0.35f, 0.35f})
    for (float z0 : {-1.05f, 0.95f}) {
      gl.Normal3f(x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
      gl.Vertex3f(x, 0.0f, z0);
      gl.Vertex3f(x, 0.1f, z0);
      gl.Vertex3f(x, 0.1f, z0 + 0.1f);
      gl.Vertex3f(x, 0.0f, z0 + 0.1f);
    }
  gl.End();
}

void Figure(const Joints &j, const float (*palette)[4], int flir, const BoxDrawer &box) {
  Joint(j.pitch, 1.0f, 0.0f, 0.0f);
  gl.Translatef(0.0f, j.hip, 0.0f);
  PartColor(palette, KOVHumanColorHips, flir);
  box(kHips);
  PartColor(palette, KOVHumanColorTorso, flir);
  gl.PushMatrix();
  gl.Translatef(0.0f, 0.08f, 0.0f);
  box(kTorso);
  gl.PopMatrix();
  for (int side = 0; side < 2; side++) {
    gl.PushMatrix();
    Joint(side == 0 ? j.thigh_l : j.thigh_r, 1.0f, 0.0f, 0.0f);
    gl.Translatef(side == 0 ? -0.128f : 0.128f, 0.0f, 0.0f);
    PartColor(palette, KOVHumanColorLegs, flir);
    box(kUpperLimb);
    gl.Translatef(0.0f, -0.3f, 0.0f);
    Joint(j.knee, 1.0f, 0.0f, 0.0f);
    box(kShin);
    gl.Translatef(0.0f, -0.4f, -0.05f);
    PartColor(palette, KOVHumanColorFeet, flir);
    box(kFoot);
    gl.PopMatrix();
  }
  gl.Translatef(0.0f, 0.76f, 0.0f);
  for (int side = 0; side < 2; side++) {
    gl.PushMatrix();
    gl.Translatef(side == 0 ? -0.255f : 0.255f, 0.0f, 0.0f);
    Joint(side == 0 ? j.arm_x_l : j.arm_x_r, 1.0f, 0.0f, 0.0f);
    Joint(side == 0 ? j.arm_z_l : j.arm_z_r, 0.0f, 0.0f, 1.0f);
    PartColor(palette, KOVHumanColorArms, flir);
    box(kUpperLimb);
    gl.Translatef(0.0f, -0.3f, 0.0f);
    Joint(side == 0 ? j.fore_l : j.fore_r, 1.0f, 0.0f, 0.0f);
    box(kForearm);
    gl.Translatef(0.0f, -0.4f, 0.0f);
    PartColor(palette, KOVHumanColorHands, flir);
    box(kHand);
    gl.PopMatrix();
  }
  gl.Translatef(0.0f, 0.04f, 0.0f);
  PartColor(palette, KOVHumanColorFace, flir);
  box(kFace);
  PartColor(palette, KOVHumanColorHair, flir);
  gl.PushMatrix();
  gl.Translatef(0.0f, 0.25f, 0.0f);
  box(kHairTop);
  gl.PopMatrix();
  gl.PushMatrix();
  gl.Translatef(0.0f, 0.05f, 0.12f);
  box(kHairBack);
  gl.PopMatrix();
}

void Ripple(KOVDrawContext *dc, MOXTexture *t, float f) {
  StateGLState *s = &dc->display->state_gl;
  int frame = int(float(t->frame_count) * f);
  if (frame > t->frame_count - 1) frame = t->frame_count - 1;
  if (frame < 0) frame = 0;
  MOXTextureSelectFrame(t, frame);
  const GLboolean depth_mask = s->depth_mask;
  gl.Color4f(1.0f, 1.0f, 1.0f, 0.5f);
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
  KOVDrawFlatSquare(kRippleHalf);
  StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
  StateGLDisable(s, GL_BLEND);
  StateGLDepthMask(s, depth_mask);
  StateGLEnable(s, GL_ALPHA_TEST);
}

}  // namespace

int KOVHumanPostureFromFlags(std::uint32_t f) {
  if (f & KOVHumanFlagLying) return KOVHumanPostureLying;
  if (f & KOVHumanFlagSitting) return KOVHumanPostureSeated;
  if (f & KOVHumanFlagSittingDown) return KOVHumanPostureSeatedLegsStraight;
  if (f & KOVHumanFlagSittingUp) return KOVHumanPostureSeatedRaised;
  if (f & KOVHumanFlagHangingOnHoist) return KOVHumanPostureHanging;
  if (f & KOVHumanFlagRunning) return KOVHumanPostureRunning;
  if (f & KOVHumanFlagInWater) return KOVHumanPostureSwimming;
  if (((f & KOVHumanFlagNeedRescue) && (f & KOVHumanFlagAware)) || (f & KOVHumanFlagAlert))
    return KOVHumanPostureWaving;
  return KOVHumanPostureStanding;
}

std::uint32_t KOVHumanAssistingFlags(std::uint32_t flags) {
  return flags & kAssistCopied;
}

namespace {

// One figure where at says, with its shadow, stretcher and ripple.
void DrawFigure(KOVDrawContext *dc, FigureAt at, std::uint32_t flags, const float (*palette)[4],
                int ripple_tex_num, std::uint16_t anim_pos) {
  if (dc == nullptr || dc->display == nullptr || palette == nullptr) return;
  StateGLState *s = &dc->display->state_gl;
  const GLboolean lighting = s->lighting, tex2d = s->texture_2d;
  const GLenum shade = s->shade_model;
  if (dc->flir) StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_TEXTURE_2D);
  MOXTextureSelect(nullptr);
  StateGLShadeModel(s, GLenum(dc->options->gl_shade_model));
  const float f = float(anim_pos) / 65535.0f;
  const float swing = f <= 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
  const int posture = KOVHumanPostureFromFlags(flags);
  const Joints j = JointsFor(posture, swing);
  if (posture == KOVHumanPostureRunning || posture == KOVHumanPostureWaving ||
      posture == KOVHumanPostureStanding)
    Shadow(dc);
  gl.PushMatrix();
  if (flags & KOVHumanFlagOnStreatcher) {
    Stretcher();
    const float lift[3] = {0.0f, 0.8f, -(j.hip + 0.2f)};
    gl.Translatef(lift[0], lift[1], lift[2]);
    for (int k = 0; k < 3; k++) at.offset[k] += lift[k];
  }
  Figure(j, palette, dc->flir, BoxDrawer{FigureBoxLists(dc, s->shade_model, at)});
  gl.PopMatrix();
  if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
  if ((flags & KOVHumanFlagInWater) && KOVIsTextureAllocated(dc->scene, ripple_tex_num) &&
      dc->options->textured_objects)
    Ripple(dc, dc->scene->textures[ripple_tex_num], f);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  StateGLShadeModel(s, shade);
}

}  // namespace

void KOVDrawHuman(KOVDrawContext *dc, KOVObject *obj, KOVObjHuman *human) {
  if (dc == nullptr || human == nullptr) return;
  DrawFigure(dc, FigureAt{obj, {0.0f, 0.0f, 0.0f}}, human->flags, human->palette,
             human->water_ripple_tex_num, human->anim_pos);
  if (human->assisting_humans <= 0 || (human->flags & KOVHumanFlagHeldByHoist)) return;
  for (int i = 0; i < human->assisting_humans; i++) {
    const float beside[3] = {i % 2 == 0 ? kAssistX : -kAssistX, 0.0f, kAssistZ};
    gl.PushMatrix();
    gl.Translatef(beside[0], beside[1], beside[2]);
    DrawFigure(dc, FigureAt{obj, {beside[0], beside[1], beside[2]}},
               KOVHumanAssistingFlags(human->flags), human->assisting_palette,
               human->water_ripple_tex_num, human->anim_pos);
    gl.PopMatrix();
  }
}

void KOVDrawHumanIterate(KOVDrawContext *dc, KOVObject *, KOVObjHuman *, std::uint32_t flags,
                         const float (*palette)[4], int ripple_tex_num, std::uint16_t anim_pos,
                         float, float) {
  DrawFigure(dc, FigureAt{nullptr, {0.0f, 0.0f, 0.0f}}, flags, palette, ripple_tex_num,
             anim_pos);
}
