// Frustum culling of objects and the quiet run that stands in for drawing them.
#include "draw/cull.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "draw/frame.h"
#include "gw/gldispatch.h"
#include "util/numconv.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Feedback space: the list is drawn with an orthographic box of this half
// size, so geometry reaching beyond it cannot be bounded (and is not culled).
constexpr double kFeedbackHalfSize = 200000.0;  // metres
constexpr double kFeedbackEdge = 0.999;
constexpr size_t kFeedbackFirstSize = 1 << 16;
constexpr size_t kFeedbackMaxSize = size_t(1) << 24;
// Added to every bounding radius: rounding in feedback and in the planes.
constexpr double kRadiusMargin = 0.5;
constexpr double kRadiusScaleMargin = 1.001;
constexpr float kShadowMaxHeight = -100.0f;
// The side planes are moved out by this many pixels: wide points (lamps,
// strobes) centred just outside the window may still reach into it.
constexpr double kEdgeGuardPixels = 64.0;
// Drawer geometry bounds (metres), each generous.
constexpr float kHumanReach = 10.0f;
constexpr float kRunwayLightReach = 550.0f;  // approach bars and tracer beyond the end
constexpr float kRunwaySideReach = 60.0f;    // glide-slope bars and approach bars
constexpr float kTowerDish = 16.0f;

bool g_culling = true;

// ---------------------------------------------------------------------------
// Current values a list or a quiet drawer leaves behind.

enum Effect : int { kUnchanged = 0, kSets = 1, kUnknown = 2 };
constexpr int kTexTargets = 3;
constexpr GLenum kTexTarget[kTexTargets] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D};
constexpr GLenum kTexBinding[kTexTargets] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D,
                                             GL_TEXTURE_BINDING_3D};

struct Current {
  float color[4], normal[3], tex[4];
  GLint bind[kTexTargets];
};

struct ListInfo {
  // What the list was learned for, so a list name used again is learned again.
  const KOVVisualModel *model;
  int statements, primitives;
  std::uint64_t mem_used;
  bool bounded;
  float radius;
  int color, normal, tex, bind[kTexTargets];  // Effect
  Current value;
};

// List names below this are looked up by index (the GL hands out small
// names); larger ones in a map.
constexpr GLuint kIndexedNames = 1 << 16;

struct Cache {
  const KOVScene *scene = nullptr;
  std::uint32_t figure_lists = 0;
  std::vector<ListInfo> indexed;
  std::vector<bool> known;
  std::unordered_map<GLuint, ListInfo> lists;
  GLuint sentinel_tex[kTexTargets] = {0, 0, 0};
  std::vector<GLfloat> feedback;
};

// Learning a list is a query of the GL, not drawing: it goes through the
// real functions even while the table is swapped (quiet runs, recordings).
const GLDispatch &Real() {
  static const GLDispatch real = GLDispatchDefault();
  return real;
}

Cache &TheCache() {
  static Cache c;
  return c;
}

Current ReadCurrent() {
  Current c{};
  Real().GetFloatv(GL_CURRENT_COLOR, c.color);
  Real().GetFloatv(GL_CURRENT_NORMAL, c.normal);
  Real().GetFloatv(GL_CURRENT_TEXTURE_COORDS, c.tex);
  for (int i = 0; i < kTexTargets; i++) Real().GetIntegerv(kTexBinding[i], &c.bind[i]);
  return c;
}

void SetCurrent(const Current &c) {
  Real().Color4f(c.color[0], c.color[1], c.color[2], c.color[3]);
  Real().Normal3f(c.normal[0], c.normal[1], c.normal[2]);
  Real().TexCoord3f(c.tex[0], c.tex[1], c.tex[2]);
  for (int i = 0; i < kTexTargets; i++) Real().BindTexture(kTexTarget[i], GLuint(c.bind[i]));
}

bool Same(const float *a, const float *b, int n) {
  return std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

int EffectOf(bool after_same, bool a_kept, bool b_kept) {
  if (after_same) return kSets;
  if (a_kept && b_kept) return kUnchanged;
  return kUnknown;
}

// Runs the list in feedback mode from the given current values; the number of
// feedback values, -1 when the buffer overflowed.
GLint RunInFeedback(Cache &c, GLuint list, const Current &from, Current *after) {
  Real().FeedbackBuffer(GLsizei(c.feedback.size()), GL_3D, c.feedback.data());
  Real().RenderMode(GL_FEEDBACK);
  SetCurrent(from);
  Real().CallList(list);
  const GLint n = Real().RenderMode(GL_RENDER);
  *after = ReadCurrent();
  return n;
}

// The farthest vertex of the feedback values from the origin, in metres; false
// when a vertex lies at the edge of the feedback box (clipped there).
bool FeedbackRadius(const std::vector<GLfloat> &fb, GLint n, const double *depth_range,
                    double *radius) {
  double r2 = 0.0;
  bool ok = true;
  auto vertex = [&](GLint at) {
    if (at + 3 > n) {
      ok = false;
      return;
    }
    const double x = double(fb[size_t(at)]) - 1.0, y = double(fb[size_t(at) + 1]) - 1.0;
    const double span = depth_range[1] - depth_range[0];
    const double z =
        span != 0.0 ? (double(fb[size_t(at) + 2]) - depth_range[0]) / span * 2.0 - 1.0 : 0.0;
    if (std::fabs(x) >= kFeedbackEdge || std::fabs(y) >= kFeedbackEdge ||
        std::fabs(z) >= kFeedbackEdge)
      ok = false;
    r2 = std::max(r2, x * x + y * y + z * z);
  };
  GLint i = 0;
  while (ok && i < n) {
    const GLint token = WholeDrawn(fb[size_t(i++)]);
    switch (token) {
      case GL_POINT_TOKEN:
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        vertex(i);
        i += 3;
        break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        vertex(i);
        vertex(i + 3);
        i += 6;
        break;
      case GL_POLYGON_TOKEN: {
        if (i >= n) {
          ok = false;
          break;
        }
        const GLint count = WholeDrawn(fb[size_t(i++)]);
        for (GLint k = 0; k < count && ok; k++) vertex(i + 3 * k);
        i += 3 * count;
        break;
      }
      case GL_PASS_THROUGH_TOKEN: i += 1; break;
      default: ok = false; break;
    }
  }
  *radius = std::sqrt(r2) * kFeedbackHalfSize;
  return ok;
}

// Learns a list: its reach and the current values it leaves, from two runs
// that start from different values. Everything it changes is put back.
ListInfo Learn(Cache &c, GLuint list) {
  ListInfo info{};
  if (c.sentinel_tex[0] == 0) Real().GenTextures(kTexTargets, c.sentinel_tex);
  // The attribute stack alone does not bring the current values back into
  // the software GL's drawing state: they are set again by hand below.
  const Current before = ReadCurrent();
  Real().PushAttrib(GL_ALL_ATTRIB_BITS);
  Real().Disable(GL_CULL_FACE);
  // Keeps the trial colours out of the material.
  Real().Disable(GL_COLOR_MATERIAL);
  Real().Disable(GL_LIGHTING);
  Real().Viewport(0, 0, 2, 2);
  double depth_range[2] = {0.0, 1.0};
  Real().GetDoublev(GL_DEPTH_RANGE, depth_range);
  Real().MatrixMode(GL_PROJECTION);
  Real().PushMatrix();
  Real().LoadIdentity();
  Real().Ortho(-kFeedbackHalfSize, kFeedbackHalfSize, -kFeedbackHalfSize, kFeedbackHalfSize,
               -kFeedbackHalfSize, kFeedbackHalfSize);
  Real().MatrixMode(GL_MODELVIEW);
  Real().PushMatrix();
  Real().LoadIdentity();
  const Current from_a = {
      {0.25f, 0.5f, 0.75f, 0.125f}, {0.25f, 0.5f, 0.75f}, {0.125f, 0.25f, 0.375f, 1.0f}, {0, 0, 0}};
  const Current from_b = {
      {0.625f, 0.375f, 0.875f, 0.9375f},
      {-0.5f, 0.625f, -0.75f},
      {0.875f, 0.75f, 0.625f, 1.0f},
      {GLint(c.sentinel_tex[0]), GLint(c.sentinel_tex[1]), GLint(c.sentinel_tex[2])}};
  if (c.feedback.empty()) c.feedback.resize(kFeedbackFirstSize);
  Current after_a{}, after_b{};
  GLint n = RunInFeedback(c, list, from_a, &after_a);
  while (n < 0 && c.feedback.size() < kFeedbackMaxSize) {
    c.feedback.resize(c.feedback.size() * 4);
    n = RunInFeedback(c, list, from_a, &after_a);
  }
  double radius = 0.0;
  info.bounded = n >= 0 && FeedbackRadius(c.feedback, n, depth_range, &radius);
  info.radius = float(radius * kRadiusScaleMargin + kRadiusMargin);
  RunInFeedback(c, list, from_b, &after_b);
  // A buffer grown for one big list is not kept.
  if (c.feedback.size() > kFeedbackFirstSize) {
    c.feedback.resize(kFeedbackFirstSize);
    c.feedback.shrink_to_fit();
  }
  Real().PopMatrix();
  Real().MatrixMode(GL_PROJECTION);
  Real().PopMatrix();
  Real().MatrixMode(GL_MODELVIEW);
  Real().PopAttrib();
  // Set through values that differ from them first: the software GL skips
  // an immediate-mode value equal to the one it holds, which after popping
  // is not the one its drawing uses.
  SetCurrent(from_a);
  SetCurrent(from_b);
  SetCurrent(before);

  info.color = EffectOf(Same(after_a.color, after_b.color, 4), Same(after_a.color, from_a.color, 4),
                        Same(after_b.color, from_b.color, 4));
  info.normal =
      EffectOf(Same(after_a.normal, after_b.normal, 3), Same(after_a.normal, from_a.normal, 3),
               Same(after_b.normal, from_b.normal, 3));
  info.tex = EffectOf(Same(after_a.tex, after_b.tex, 4), Same(after_a.tex, from_a.tex, 4),
                      Same(after_b.tex, from_b.tex, 4));
  // Texture coordinates are set back with q = 1 only.
  if (info.tex == kSets && after_a.tex[3] != 1.0f) info.tex = kUnknown;
  for (int i = 0; i < kTexTargets; i++)
    info.bind[i] = EffectOf(after_a.bind[i] == after_b.bind[i], after_a.bind[i] == from_a.bind[i],
                            after_b.bind[i] == from_b.bind[i]);
  info.value = after_a;
  return info;
}

bool Known(const ListInfo &info) {
  if (info.color == kUnknown || info.normal == kUnknown || info.tex == kUnknown) return false;
  for (int e : info.bind)
    if (e == kUnknown) return false;
  return true;
}

// Lists of another scene (or of a scene whose figure lists were made again)
// may reuse list names: start over then.
void CheckScene(Cache &c, const KOVScene *scene) {
  const std::uint32_t figure = scene != nullptr ? scene->figure_box_lists : 0;
  if (c.scene == scene && c.figure_lists == figure) return;
  c.lists.clear();
  c.indexed.clear();
  c.known.clear();
  c.scene = scene;
  c.figure_lists = figure;
}

// What was learned for the list, null when nothing was.
ListInfo *FindList(Cache &c, GLuint list) {
  if (list < kIndexedNames)
    return list < c.known.size() && c.known[list] ? &c.indexed[list] : nullptr;
  auto it = c.lists.find(list);
  return it != c.lists.end() ? &it->second : nullptr;
}

// The returned reference holds until the next list is learned.
const ListInfo &InfoForList(Cache &c, GLuint list, const KOVVisualModel *model) {
  if (const ListInfo *found = FindList(c, list)) {
    const ListInfo &i = *found;
    if (model == nullptr || (i.model == model && i.statements == model->statements &&
                             i.primitives == model->primitives && i.mem_used == model->mem_used))
      return i;
  }
  ListInfo info = Learn(c, list);
  if (model != nullptr) {
    info.model = model;
    info.statements = model->statements;
    info.primitives = model->primitives;
    info.mem_used = model->mem_used;
  }
  if (list >= kIndexedNames) return c.lists[list] = info;
  if (list >= c.known.size()) {
    c.indexed.resize(size_t(list) + 1);
    c.known.resize(size_t(list) + 1, false);
  }
  c.known[list] = true;
  return c.indexed[list] = info;
}

// ---------------------------------------------------------------------------
// The quiet run.

struct Quiet {
  bool active = false;
  GLDispatch saved{};
  int color = kUnchanged, normal = kUnchanged, tex = kUnchanged, bind[kTexTargets] = {};
  Current value{};
};

Quiet &TheQuiet() {
  static Quiet q;
  return q;
}

void QColor(float r, float g, float b, float a) {
  Quiet &q = TheQuiet();
  q.color = kSets;
  q.value.color[0] = r;
  q.value.color[1] = g;
  q.value.color[2] = b;
  q.value.color[3] = a;
}
void QNormal(float x, float y, float z) {
  Quiet &q = TheQuiet();
  q.normal = kSets;
  q.value.normal[0] = x;
  q.value.normal[1] = y;
  q.value.normal[2] = z;
}
void QTex(float s, float t, float r) {
  Quiet &q = TheQuiet();
  q.tex = kSets;
  q.value.tex[0] = s;
  q.value.tex[1] = t;
  q.value.tex[2] = r;
  q.value.tex[3] = 1.0f;
}

void GLAPIENTRY QBegin(GLenum) {}
void GLAPIENTRY QEnd() {}
void GLAPIENTRY QVertex2d(GLdouble, GLdouble) {}
void GLAPIENTRY QVertex2f(GLfloat, GLfloat) {}
void GLAPIENTRY QVertex2i(GLint, GLint) {}
void GLAPIENTRY QVertex3d(GLdouble, GLdouble, GLdouble) {}
void GLAPIENTRY QVertex3f(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY QVertex4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY QNormal3d(GLdouble x, GLdouble y, GLdouble z) {
  QNormal(GLfloat(x), GLfloat(y), GLfloat(z));
}
void GLAPIENTRY QNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  QNormal(x, y, z);
}
void GLAPIENTRY QTexCoord1f(GLfloat s) {
  QTex(s, 0.0f, 0.0f);
}
void GLAPIENTRY QTexCoord2d(GLdouble s, GLdouble t) {
  QTex(GLfloat(s), GLfloat(t), 0.0f);
}
void GLAPIENTRY QTexCoord2f(GLfloat s, GLfloat t) {
  QTex(s, t, 0.0f);
}
void GLAPIENTRY QTexCoord3f(GLfloat s, GLfloat t, GLfloat r) {
  QTex(s, t, r);
}
void GLAPIENTRY QColor3f(GLfloat r, GLfloat g, GLfloat b) {
  QColor(r, g, b, 1.0f);
}
void GLAPIENTRY QColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a) {
  QColor(GLfloat(r), GLfloat(g), GLfloat(b), GLfloat(a));
}
void GLAPIENTRY QColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  QColor(r, g, b, a);
}
void GLAPIENTRY QMatrix() {}
void GLAPIENTRY QTranslated(GLdouble, GLdouble, GLdouble) {}
void GLAPIENTRY QTranslatef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY QRotated(GLdouble, GLdouble, GLdouble, GLdouble) {}
void GLAPIENTRY QRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
GLuint GLAPIENTRY QGenLists(GLsizei) {
  return 0;  // drawers fall back to immediate calls, which are dropped
}
void GLAPIENTRY QBindTexture(GLenum target, GLuint name) {
  Quiet &q = TheQuiet();
  for (int i = 0; i < kTexTargets; i++)
    if (target == kTexTarget[i]) {
      q.bind[i] = kSets;
      q.value.bind[i] = GLint(name);
      return;
    }
  q.saved.BindTexture(target, name);
}
void GLAPIENTRY QCallList(GLuint list) {
  Quiet &q = TheQuiet();
  const ListInfo &info = InfoForList(TheCache(), list, nullptr);
  if (info.color == kSets) {
    q.color = kSets;
    std::memcpy(q.value.color, info.value.color, sizeof(q.value.color));
  }
  if (info.normal == kSets) {
    q.normal = kSets;
    std::memcpy(q.value.normal, info.value.normal, sizeof(q.value.normal));
  }
  if (info.tex == kSets) {
    q.tex = kSets;
    std::memcpy(q.value.tex, info.value.tex, sizeof(q.value.tex));
  }
  for (int i = 0; i < kTexTargets; i++)
    if (info.bind[i] == kSets) {
      q.bind[i] = kSets;
      q.value.bind[i] = info.value.bind[i];
    }
}

float LightsReach(const KOVObject *obj) {
  float r = 0.0f;
  for (int i = 0; obj->obj_lights != nullptr && i < obj->total_obj_lights; i++) {
    const KOVObjLight *l = obj->obj_lights[i];
    if (l != nullptr) r = std::max(r, std::sqrt(l->x * l->x + l->y * l->y + l->z * l->z));
  }
  return r;
}

bool ModelReach(const KOVVisualModel *m, float *r) {
  float mr = 0.0f;
  if (!KOVDrawModelRadius(m, &mr)) return false;
  *r = std::max(*r, mr);
  return true;
}

// Every model slot but the shadow.
bool ModelSetReach(const KOVObject *obj, float *r) {
  for (int i = 0; i < KOVObjModelSlots; i++)
    if (i != KOVObjModelShadow && !ModelReach(obj->obj_models[i], r)) return false;
  return true;
}

// The shadow model below the object (it turns with the heading only).
bool ShadowReach(const KOVObject *obj, float *r) {
  const KOVVisualModel *m = obj->obj_models[KOVObjModelShadow];
  if (m == nullptr) return true;
  float sr = 0.0f;
  if (!KOVDrawModelRadius(m, &sr)) return false;
  const float hg =
      obj->obj_type == KOVObjTypeFuelTank ? 0.0f : obj->obj_ground_elevation - obj->obj_pos[2];
  if (hg >= kShadowMaxHeight || obj->obj_type == KOVObjTypeFuelTank)
    *r = std::max(*r, std::fabs(hg) + sr);
  return true;
}

float PremodeledReach(const KOVObjPremodeled *pm) {
  if (pm == nullptr) return 0.0f;
  const float hw = std::fabs(pm->width) / 2.0f, hl = std::fabs(pm->length) / 2.0f;
  const float h = std::fabs(pm->height);
  switch (pm->kind) {
    case KOVObjPremodeledBuilding: return std::sqrt(hw * hw + hl * hl + h * h);
    case KOVObjPremodeledControlTower: {
      const float fw = 1.1f * hw, fl = 1.1f * hl, top = std::max(h, 5.0f);
      return std::sqrt(fw * fw + fl * fl + top * top);
    }
    case KOVObjPremodeledTower:
    case KOVObjPremodeledRadioTower: return 1.1f * h + kTowerDish;
    case KOVObjPremodeledPowerTransmissionTower: return 1.1f * h;
    default: return 0.0f;
  }
}

// Half sizes of a box about the runway's origin, in its placed frame (GL x
// across, y up, z along), that holds everything its drawer draws.
bool RunwayBox(const KOVObjRunway *rw, double *half) {
  float models = 0.0f;
  const KOVVisualModel *ms[] = {rw->threshold_model,
                                rw->td_markers_model,
                                rw->midway_markers_model,
                                rw->north_displaced_threshold_model,
                                rw->south_displaced_threshold_model,
                                rw->north_label_model,
                                rw->south_label_model};
  for (const KOVVisualModel *m : ms)
    if (!ModelReach(m, &models)) return false;
  const float hl = std::fabs(rw->length) / 2.0f, hw = std::fabs(rw->width) / 2.0f;
  const float along = hl + std::fabs(rw->north_displaced_threshold) +
                      std::fabs(rw->south_displaced_threshold) + kRunwayLightReach;
  const float across =
      hw + kRunwaySideReach + std::fabs(rw->north_label_width) + std::fabs(rw->south_label_width);
  half[0] = double(across) + models + kRadiusMargin;
  half[1] = double(models) + kRadiusMargin;
  half[2] = double(along) + models + kRadiusMargin;
  return true;
}

bool RunwayReach(const KOVObjRunway *rw, float *r) {
  double half[3];
  if (!RunwayBox(rw, half)) return false;
  *r = std::max(*r, float(std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2])));
  return true;
}

// A point of the object's placed frame in the frame the placement started
// from: bank about z, pitch about x, heading about y (each turned by minus the
// angle, as the placement turns), then the object's position.
void PlacedPoint(const KOVObject *obj, const double *v, double *out) {
  double x = v[0], y = v[1], z = v[2];
  const double bank = -double(obj->obj_dir[2]), pitch = -double(obj->obj_dir[1]);
  const double heading = -double(obj->obj_dir[0]);
  double t;
  t = x * std::cos(bank) - y * std::sin(bank);
  y = x * std::sin(bank) + y * std::cos(bank);
  x = t;
  t = y * std::cos(pitch) - z * std::sin(pitch);
  z = y * std::sin(pitch) + z * std::cos(pitch);
  y = t;
  t = x * std::cos(heading) + z * std::sin(heading);
  z = -x * std::sin(heading) + z * std::cos(heading);
  x = t;
  out[0] = double(obj->obj_pos[0]) + x;
  out[1] = double(obj->obj_pos[2]) + y;
  out[2] = -double(obj->obj_pos[1]) + z;
}

// True when the placed box lies wholly outside one plane.
bool BoxOutside(const KOVDrawFrustum *f, const KOVObject *obj, const double *half) {
  double corner[8][3];
  for (int i = 0; i < 8; i++) {
    const double v[3] = {i & 1 ? half[0] : -half[0], i & 2 ? half[1] : -half[1],
                         i & 4 ? half[2] : -half[2]};
    PlacedPoint(obj, v, corner[i]);
  }
  for (const auto &pl : f->plane) {
    bool all_out = true;
    for (const auto &c : corner)
      if (pl[0] * c[0] + pl[1] * c[1] + pl[2] * c[2] + pl[3] >= -kRadiusMargin) {
        all_out = false;
        break;
      }
    if (all_out) return true;
  }
  return false;
}

bool HelipadReach(const KOVObjHelipad *hp, float *r) {
  float label = 0.0f;
  if (!ModelReach(hp->label_model, &label)) return false;
  const float hw = std::fabs(hp->width) / 2.0f, hl = std::fabs(hp->length) / 2.0f;
  *r = std::max(*r, 1.2f * (hw + hl) + std::fabs(hp->recession) + 1.0f +
                        std::fabs(hp->label_width) / 2.0f + 0.4f * std::fabs(hp->length) + label);
  return true;
}

}  // namespace

void KOVDrawFrustumFromMatrices(KOVDrawFrustum *f, const double *p, const double *m, double gx,
                                double gy) {
  // c = p * m, column-major: c[col * 4 + row].
  double c[16];
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      double v = 0.0;
      for (int k = 0; k < 4; k++) v += p[k * 4 + row] * m[col * 4 + k];
      c[col * 4 + row] = v;
    }
  auto row = [&](int r, int i) { return c[i * 4 + r]; };
  f->valid = 1;
  for (int i = 0; i < 6; i++) {
    const int axis = i / 2;
    const double sign = (i % 2 == 0) ? 1.0 : -1.0;
    double len2 = 0.0;
    for (int k = 0; k < 4; k++) {
      const double widen = axis == 0 ? 1.0 + gx : axis == 1 ? 1.0 + gy : 1.0;
      f->plane[i][k] = widen * row(3, k) + sign * row(axis, k);
      if (k < 3) len2 += f->plane[i][k] * f->plane[i][k];
    }
    const double len = std::sqrt(len2);
    if (!(len > 0.0) || !std::isfinite(len)) {
      f->valid = 0;
      return;
    }
    for (double &v : f->plane[i]) v /= len;
  }
}

namespace {

// The frustum of the current matrices and viewport with the guard band, and
// the exact one when asked for, from one reading of GL.
void FrustumFromGL(KOVDrawFrustum *f, double guard_pixels, KOVDrawFrustum *exact = nullptr) {
  double p[16] = {}, m[16] = {};
  gl.GetDoublev(GL_PROJECTION_MATRIX, p);
  gl.GetDoublev(GL_MODELVIEW_MATRIX, m);
  GLint vp[4] = {0, 0, 0, 0};
  gl.GetIntegerv(GL_VIEWPORT, vp);
  if (vp[2] < 1 || vp[3] < 1) {
    f->valid = 0;
    if (exact != nullptr) exact->valid = 0;
    return;
  }
  KOVDrawFrustumFromMatrices(f, p, m, 2.0 * guard_pixels / vp[2], 2.0 * guard_pixels / vp[3]);
  if (exact != nullptr) KOVDrawFrustumFromMatrices(exact, p, m, 0.0, 0.0);
}

// The exact frustum of the open object pass; valid 0 while none is open.
KOVDrawFrustum &PassView() {
  static KOVDrawFrustum view{};
  return view;
}

}  // namespace

void KOVDrawFrustumFromGL(KOVDrawFrustum *f) {
  FrustumFromGL(f, kEdgeGuardPixels);
}

void KOVDrawFrustumExactFromGL(KOVDrawFrustum *f) {
  FrustumFromGL(f, 0.0);
}

void KOVDrawPassViewOpen(KOVDrawFrustum *culling) {
  KOVDrawFrustum unused{};
  FrustumFromGL(culling != nullptr ? culling : &unused, kEdgeGuardPixels, &PassView());
}

void KOVDrawPassViewClose() {
  PassView().valid = 0;
}

const KOVDrawFrustum *KOVDrawPassView() {
  return PassView().valid ? &PassView() : nullptr;
}

int KOVDrawFrustumSphereOutside(const KOVDrawFrustum *f, double x, double y, double z, double r) {
  if (f == nullptr || !f->valid) return 0;
  for (const auto &pl : f->plane)
    if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] < -r) return 1;
  return 0;
}

int KOVDrawFrustumSphereInside(const KOVDrawFrustum *f, double x, double y, double z, double r) {
  if (f == nullptr || !f->valid) return 0;
  for (const auto &pl : f->plane)
    if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] < r) return 0;
  return 1;
}

int KOVDrawModelRadius(const KOVVisualModel *model, float *radius) {
  *radius = 0.0f;
  if (model == nullptr || model->gl_list == 0) return 1;
  const ListInfo &info = InfoForList(TheCache(), GLuint(model->gl_list), model);
  if (!info.bounded || !Known(info)) return 0;
  *radius = info.radius;
  return 1;
}

int KOVDrawObjCullRadius(const KOVDrawContext *dc, const KOVObject *obj, float *radius) {
  *radius = 0.0f;
  if (dc == nullptr || obj == nullptr || TheQuiet().active) return 0;
  CheckScene(TheCache(), dc->scene);
  float r = 0.0f;
  switch (obj->obj_type) {
    case KOVObjTypeStatic:
    case KOVObjTypeVehicle:
    case KOVObjTypeVessel:
    case KOVObjTypeFuelTank:
      if (!ModelSetReach(obj, &r) || !ShadowReach(obj, &r)) return 0;
      break;
    case KOVObjTypeGround:
      if (!ModelSetReach(obj, &r)) return 0;
      break;
    case KOVObjTypeRunway:
      if (obj->obj_data == nullptr ||
          !RunwayReach(static_cast<const KOVObjRunway *>(obj->obj_data), &r))
        return 0;
      break;
    case KOVObjTypeHelipad:
      if (obj->obj_data == nullptr ||
          !HelipadReach(static_cast<const KOVObjHelipad *>(obj->obj_data), &r))
        return 0;
      break;
    case KOVObjTypeHuman:
      r = kHumanReach;
      if (!ShadowReach(obj, &r)) return 0;
      break;
    case KOVObjTypePremodeled:
      r = PremodeledReach(static_cast<const KOVObjPremodeled *>(obj->obj_data));
      break;
    default: return 0;
  }
  r = std::max(r, LightsReach(obj));
  *radius = float(double(r) * kRadiusScaleMargin + kRadiusMargin);
  return 1;
}

int KOVDrawObjOutsideFrustum(const KOVDrawContext *dc, const KOVDrawFrustum *f,
                             const KOVObject *obj) {
  if (f == nullptr || !f->valid) return 0;
  float r = 0.0f;
  if (!KOVDrawObjCullRadius(dc, obj, &r)) return 0;
  if (KOVDrawFrustumSphereOutside(f, obj->obj_pos[0], obj->obj_pos[2], -obj->obj_pos[1], r))
    return 1;
  // A runway is long and narrow: its box fits far closer than a sphere.
  double half[3];
  if (obj->obj_type == KOVObjTypeRunway && obj->obj_data != nullptr &&
      RunwayBox(static_cast<const KOVObjRunway *>(obj->obj_data), half) && BoxOutside(f, obj, half))
    return 1;
  return 0;
}

void KOVDrawQuietBegin() {
  Quiet &q = TheQuiet();
  if (q.active) return;
  q.active = true;
  q.saved = gl;
  gl.Begin = QBegin;
  gl.End = QEnd;
  gl.Vertex2d = QVertex2d;
  gl.Vertex2f = QVertex2f;
  gl.Vertex2i = QVertex2i;
  gl.Vertex3d = QVertex3d;
  gl.Vertex3f = QVertex3f;
  gl.Vertex4f = QVertex4f;
  gl.Normal3d = QNormal3d;
  gl.Normal3f = QNormal3f;
  gl.TexCoord1f = QTexCoord1f;
  gl.TexCoord2d = QTexCoord2d;
  gl.TexCoord2f = QTexCoord2f;
  gl.TexCoord3f = QTexCoord3f;
  gl.Color3f = QColor3f;
  gl.Color4d = QColor4d;
  gl.Color4f = QColor4f;
  gl.LoadIdentity = QMatrix;
  gl.PushMatrix = QMatrix;
  gl.PopMatrix = QMatrix;
  gl.Translated = QTranslated;
  gl.Translatef = QTranslatef;
  gl.Rotated = QRotated;
  gl.Rotatef = QRotatef;
  gl.GenLists = QGenLists;
  gl.BindTexture = QBindTexture;
  gl.CallList = QCallList;
}

void KOVDrawQuietEnd() {
  Quiet &q = TheQuiet();
  if (!q.active) return;
  gl = q.saved;
  q.active = false;
}

void KOVDrawQuietFlush() {
  Quiet &q = TheQuiet();
  if (q.active) return;
  if (q.color == kSets)
    gl.Color4f(q.value.color[0], q.value.color[1], q.value.color[2], q.value.color[3]);
  if (q.normal == kSets) gl.Normal3f(q.value.normal[0], q.value.normal[1], q.value.normal[2]);
  if (q.tex == kSets) gl.TexCoord3f(q.value.tex[0], q.value.tex[1], q.value.tex[2]);
  for (int i = 0; i < kTexTargets; i++)
    if (q.bind[i] == kSets) gl.BindTexture(kTexTarget[i], GLuint(q.value.bind[i]));
  q.color = q.normal = q.tex = kUnchanged;
  for (int &b : q.bind) b = kUnchanged;
}

void KOVDrawSetObjectCulling(int on) {
  g_culling = on != 0;
}

int KOVDrawObjectCulling() {
  return g_culling ? 1 : 0;
}
