// Runways: surface, markings, labels and lights; and their map marker.
#include "draw/runway.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/core.h"
#include "draw/frame.h"
#include "draw/geomlist.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "util/matrix.h"
#include "util/numconv.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Longest distance, in metres, that a runway label is set in from its threshold; runways shorter
// than 100 m use half their length instead.
constexpr float kLabelInsetMax = 50.0f;
constexpr float kLabelGap = 10.0f;
constexpr float kDetailMiles = 3.0f, kApproachMiles = 8.0f, kTracerMiles = 6.0f;
constexpr float kGlideSlopeMiles = 5.0f, kEndLightMiles = 4.0f;
constexpr float kEdgeStepMin = 100.0f;
constexpr int kMaxEdgeLightPairs = 10000;  // a runway of 1 000 km, lit every 100 m
constexpr float kEdgeStepBase = 2.5f;
constexpr float kDashHalfWidth = 0.025f;
// The painted edge stripe starts at this part of the half width: on a 40 m runway it runs from 19
// m to 20 m either side of the centre line.
constexpr float kBorder = 0.95f;
constexpr float kBarSpacing = 50.0f;
constexpr float kGSOffset = 50.0f, kGSNear = 7.0f, kGSFar = 23.0f;
constexpr float kRadToDegRunway = 180.0f / 3.14159265f;

// Every vertex goes through here in runway axes: x across, y along towards the north end, at
// height zero. GL has y up and north at minus z, hence the sign.
void V(float x, float y) {
  gl.Vertex3f(x, 0.0f, -y);
}
void Up() {
  gl.Normal3f(0.0f, 1.0f, 0.0f);
}

// A model at (x, y) on the runway, turned half round when asked.
void PlaceModel(const KOVVisualModel *m, float x, float y, bool turned) {
  if (m == nullptr) return;
  gl.PushMatrix();
  gl.Translatef(x, 0.0f, -y);
  if (turned) gl.Rotatef(180.0f, 0.0f, 1.0f, 0.0f);
  KOVVisualModelCallList(m);
  gl.PopMatrix();
}

// With x0 below x1 and y0 below y1 the corners run counter-clockwise seen from above, so the front
// face looks up. Callers must keep that order of arguments.
void Quad(float x0, float y0, float x1, float y1) {
  gl.Begin(GL_QUADS);
  Up();
  V(x0, y1);
  V(x0, y0);
  V(x1, y0);
  V(x1, y1);
  gl.End();
}

void Point(float x, float y) {
  gl.Begin(GL_POINTS);
  Up();
  V(x, y);
  gl.End();
}

// A point of a light group: inside the group's one begin/end of points while
// it is compiled into a list, on its own otherwise.
struct LightPoints {
  // Read once at construction, so the destructor closes the same begin/end that the constructor
  // opened even if the answer would differ later. While it is merged, code using the object may
  // issue just vertices, colours and similar calls that GL allows between begin and end.
  bool merged = KOVDrawGeomCompiling() != 0;
  LightPoints() {
    if (!merged) return;
    gl.Begin(GL_POINTS);
    Up();
  }
  ~LightPoints() {
    if (merged) gl.End();
  }
  void operator()(float x, float y) const {
    if (merged)
      V(x, y);
    else
      Point(x, y);
  }
};

// Geometry list kinds of this drawer: the light groups (points) only; quads
// stay out of lists, where the software GL would flat-shade them from
// another corner. Groups drawn one after the other with nothing but colours
// between them share one list, so that one replay draws them all.
enum GeomKind : int { kGeomRunwayLights = 202, kGeomEndLights = 205 };

// Pairs start at s and step by q while short of n, and a last pair stands exactly at n. With s
// -1000, n 1000 and q 128 there are 16 stepped pairs, the last at 920, then the pair at 1000.
// Multiplying k avoids a float sum that stops growing, and the cap bounds the count.
void EdgeLightGroup(const LightPoints &light, float hw, float s, float n, float q) {
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  for (int k = 0; k < kMaxEdgeLightPairs && float(k) * q < n - s; k++) {
    const float y = s + float(k) * q;
    light(-hw, y);
    light(hw, y);
  }
  light(-hw, n);
  light(hw, n);
}

// Ten lights run outwards along the centre line from the runway end, at 0 to 450 m. Six-light bars
// cross it at 50 m (100 m wide) and at 250 m (50 m wide). The sign mirrors the pattern to the
// south end.
void ApproachAlignGroup(const LightPoints &light, float hl, float sign) {
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  for (int k = 0; k < 10; k++) light(0.0f, sign * (hl + kBarSpacing * float(k)));
  for (int j = 0; j < 6; j++) light(sign * (-25.0f + 10.0f * float(j)), sign * (hl + 250.0f));
  for (int j = 0; j < 6; j++) light(sign * (-50.0f + 20.0f * float(j)), sign * (hl + 50.0f));
}

void ApproachGlideGroup(const LightPoints &light, float hl, float sign, bool flir) {
  if (flir)
    gl.Color4f(0.7f, 0.7f, 0.7f, 1.0f);
  else
    gl.Color4f(1.0f, 0.0f, 0.0f, 1.0f);
  // Three rows of six, 100, 150 and 200 m beyond the runway end and 50 m wide: 18 lights for each
  // end.
  for (int j = 0; j < 6; j++)
    for (float y : {100.0f, 150.0f, 200.0f})
      light(sign * (-25.0f + 10.0f * float(j)), sign * (hl + y));
}

// p: hw, s, n, edge light step (0: no edge lights), hl, the north and the
// south approach lighting bits (alignment and glide bars only), infrared.
void EmitRunwayLights(const float *p) {
  const float hw = p[0], s = p[1], n = p[2], q = p[3], hl = p[4];
  const bool flir = p[7] != 0.0f;
  // Must live until the function returns, so that the edge lights and both ends share one
  // begin/end when a list is being compiled.
  const LightPoints points;
  if (q > 0.0f) EdgeLightGroup(points, hw, s, n, q);
  for (int end = 0; end < 2; end++) {
    // The lighting bits travelled as a float in the parameter list; whole numbers up to 2 to the
    // 24th survive that exactly. End 0 is north, end 1 south.
    const auto bits = std::uint32_t(p[5 + end]);
    const float sign = end == 0 ? 1.0f : -1.0f;
    if (bits & KOVRunwayApproachLightingAlign) ApproachAlignGroup(points, hl, sign);
    if (bits & KOVRunwayApproachLightingILSGlide) ApproachGlideGroup(points, hl, sign, flir);
  }
}

// Runway end light colour codes.
enum EndColor : int { kEndNone = 0, kEndGreen, kEndRed, kEndWhite };

void EndLightGroup(const LightPoints &light, float hw, float y, float w7, int color) {
  if (color == kEndWhite)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else if (color == kEndGreen)
    gl.Color4f(0.0f, 1.0f, 0.0f, 1.0f);
  else
    gl.Color4f(1.0f, 0.0f, 0.0f, 1.0f);
  // Works outwards from the centre so the row is symmetric. For hw 21 the step is 6, giving 0, 6,
  // 12, 18 here and -6, -12, -18 below: seven lights. A step of zero would loop for ever, which
  // EndLights rules out before it asks for the list.
  for (float x = 0.0f; x <= hw; x += w7) light(x, y);
  for (float x = -w7; x >= -hw; x -= w7) light(x, y);
}

// p: hw, w7, north y, north colour code, south y, south colour code.
void EmitEndLights(const float *p) {
  const float hw = p[0], w7 = p[1];
  const LightPoints points;
  for (int end = 0; end < 2; end++)
    if (WholeDrawn(p[3 + 2 * end]) != kEndNone)
      EndLightGroup(points, hw, p[2 + 2 * end], w7, WholeDrawn(p[3 + 2 * end]));
}

float Miles(float mi) {
  return float(SFMMilesToMeters(mi));
}

// Measurements in runway axes with the origin at the centre: half length and half width, the y of
// the north and south thresholds (south is normally negative), the label inset, and the camera's
// distance along the runway and its height. KOVDrawRunway fills it before any drawing.
struct Frame {
  float hl, hw, n, s, l, cy, cz;
};

// The surface covers the full length between -hl and hl, displaced parts included, while dashes,
// markers, borders and labels are measured from the thresholds N and S.
void NearSurface(const KOVObjRunway *rw, const Frame &f, MOXTexture *tex) {
  const float hw = f.hw, hl = f.hl, N = f.n, S = f.s;
  MOXTextureSelect(tex);
  if (tex != nullptr)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else
    gl.Color4f(0.5f, 0.5f, 0.5f, 1.0f);
  gl.Begin(GL_QUADS);
  Up();
  gl.TexCoord2f(0.0f, 1.0f);
  V(-hw, hl);
  gl.TexCoord2f(0.0f, 0.0f);
  V(-hw, -hl);
  gl.TexCoord2f(1.0f, 0.0f);
  V(hw, -hl);
  gl.TexCoord2f(1.0f, 1.0f);
  V(hw, hl);
  gl.End();
  // Dashes and borders are plain coloured quads without texture coordinates of their own, so the
  // runway texture has to be dropped before them.
  MOXTextureSelect(nullptr);
  if (rw->north_displaced_threshold_model != nullptr) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    PlaceModel(rw->north_displaced_threshold_model, 0.0f, hl, true);
  }
  if (rw->south_displaced_threshold_model != nullptr) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    PlaceModel(rw->south_displaced_threshold_model, 0.0f, -hl, false);
  }
  if (rw->dashes > 0) {
    // Dash and gap have the same length, with a gap at both ends, so n dashes need 2n + 1 parts.
    // With 1500 m between thresholds and 7 dashes g is 100: the first dash starts 100 m past S and
    // the last ends 100 m before N.
    const float g = std::max(1.0f, float(double(N - S) / (2.0 * double(rw->dashes) + 1.0)));
    const float d = kDashHalfWidth * rw->width;
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Counted by dash, not by adding up y: far from the centre a float sum
    // stops moving and the loop would never end. Dashes of at least 1 m on a
    // runway of the loader's bounded sizes keep the count small.
    for (int k = 0; k < rw->dashes; k++) {
      const float y0 = S + float(2.0 * k + 1.0) * g;
      // Stops early when the 1 m minimum makes the dashes too long to fit. Written as a negated
      // test so that a position that is not a number ends the loop as well.
      if (!(y0 + g < N)) break;
      Quad(-d, y0, d, y0 + g);
    }
  }
  // Touch-down and midway markers stand at three quarters and half of the way from the centre to
  // each threshold. The northern copies are turned to face traffic from the north; PlaceModel
  // skips models that are absent.
  PlaceModel(rw->td_markers_model, 0.0f, 0.75f * N, true);
  PlaceModel(rw->td_markers_model, 0.0f, 0.75f * S, false);
  PlaceModel(rw->midway_markers_model, 0.0f, 0.5f * N, true);
  PlaceModel(rw->midway_markers_model, 0.0f, 0.5f * S, false);
  PlaceModel(rw->threshold_model, 0.0f, N, true);
  PlaceModel(rw->threshold_model, 0.0f, S, false);
  if (rw->flags & KOVRunwayFlagBorders) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    Quad(-hw, S, -kBorder * hw, N);
    Quad(kBorder * hw, S, hw, N);
  }
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The side offsets have opposite signs because the north label is turned half round: a label
  // running rightwards from its own origin ends up centred at both ends. A runway of 100 m or more
  // has its labels 60 m inside the thresholds.
  if (rw->north_label_width > 0.0f)
    PlaceModel(rw->north_label_model, rw->north_label_width / 2.0f, N - f.l - kLabelGap, true);
  if (rw->south_label_width > 0.0f)
    PlaceModel(rw->south_label_model, -rw->south_label_width / 2.0f, S + f.l + kLabelGap, false);
}

// Edge lights and both ends' approach bars (alignment and glide path).
void EdgeAndApproachLights(KOVDrawContext *dc, const KOVObjRunway *rw, const Frame &f,
                           float distance) {
  // The runway's own spacing acts here as an on/off switch; the step that is drawn comes from the
  // distance.
  const float q = rw->edge_light_spacing > 0.0f ? KOVDrawRunwayEdgeLightStep(distance) : 0.0f;
  const std::uint32_t groups = KOVRunwayApproachLightingAlign | KOVRunwayApproachLightingILSGlide;
  const bool approach = distance <= Miles(kApproachMiles);
  // Beyond eight miles the approach bits become 0, and the mask drops the tracer and end-light
  // bits, which are drawn elsewhere. If all three groups are empty no list is requested.
  const std::uint32_t north = approach ? rw->north_approach_lighting & groups : 0;
  const std::uint32_t south = approach ? rw->south_approach_lighting & groups : 0;
  if (q <= 0.0f && north == 0 && south == 0) return;
  // The order of these values is the contract with EmitRunwayLights, which reads them by index.
  // The infrared flag is among them because the emitter has no access to the context.
  KOVDrawGeomList(dc->display, kGeomRunwayLights,
                  {f.hw, f.s, f.n, q, f.hl, float(north), float(south), dc->flir ? 1.0f : 0.0f},
                  EmitRunwayLights);
}

void GSBar(const Frame &f, float y) {
  gl.Begin(GL_LINES);
  Up();
  V(-f.hw - kGSFar, y);
  V(-f.hw - kGSNear, y);
  V(f.hw + kGSFar, y);
  V(f.hw + kGSNear, y);
  gl.End();
}

// One glide-slope indicator at y0 (0.75 N or 0.75 S); outer is the far bar.
void GlideSlope(KOVDrawContext *dc, const Frame &f, float theta, float outer_y, float inner_y) {
  // Theta is the camera's elevation angle in degrees. The far bar turns from red to white between
  // 3 and 4 degrees, the near one between 2 and 3. At exactly 3 degrees the far bar is red and the
  // near one white; lower both go red, and from 4 up both are white.
  const float c1 = std::clamp(theta - 3.0f, 0.0f, 1.0f);
  const float c2 = std::clamp(theta - 2.0f, 0.0f, 1.0f);
  if (dc->flir) {
    const float g = 0.5f + 0.5f * c1;
    gl.Color4f(g, g, g, 1.0f);
  } else {
    gl.Color4f(1.0f, c1, c1, 1.0f);
  }
  GSBar(f, outer_y);
  if (dc->flir)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else
    gl.Color4f(1.0f, c2, c2, 1.0f);
  GSBar(f, inner_y);
}

void Tracer(StateGLState *s, const KOVObjRunway *rw, float hl, float sign) {
  StateGLEnable(s, GL_POINT_SMOOTH);
  StateGLPointSize(s, 2.0f);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The counter runs the light inwards: at 0 k is 10, which is 500 m beyond the runway end, and at
  // 65535 k is 0, at the end itself.
  const int k = WholeDrawn(10.0f * (1.0f - float(rw->tracer_anim_pos) / 65535.0f));
  Point(0.0f, sign * (hl + kBarSpacing * float(k)));
  StateGLDisable(s, GL_POINT_SMOOTH);
  StateGLPointSize(s, 1.0f);
}

// The end lights of the ends that have them: green towards the camera's
// side, red away from it, white in the infrared view.
void EndLights(KOVDrawContext *dc, const KOVObjRunway *rw, const Frame &f) {
  const auto code = [&](std::uint32_t bits, bool green) {
    if (!(bits & KOVRunwayApproachLightingEnd)) return kEndNone;
    if (dc->flir) return kEndWhite;
    return green ? kEndGreen : kEndRed;
  };
  // The north row is green with the camera beyond the north threshold, the south row with it
  // beyond the south one. From a camera between the thresholds both rows are red.
  const int north = code(rw->north_approach_lighting, f.cy > f.n);
  const int south = code(rw->south_approach_lighting, f.cy < f.s);
  const float w7 = 2.0f * f.hw / 7.0f;
  if ((north == kEndNone && south == kEndNone) || w7 <= 0.0f) return;
  KOVDrawGeomList(dc->display, kGeomEndLights, {f.hw, w7, f.n, float(north), f.s, float(south)},
                  EmitEndLights);
}

// Order of use: lighting off and plain one-pixel points first, because the edge and approach
// lights rely on that state; Tracer changes the points and puts them back. Lighting returns at the
// end if it was on.
void Lights(KOVDrawContext *dc, KOVObjRunway *rw, const Frame &f, float distance) {
  StateGLState *s = &dc->display->state_gl;
  const GLboolean lighting = s->lighting;
  if (lighting) StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_POINT_SMOOTH);
  StateGLPointSize(s, 1.0f);
  EdgeAndApproachLights(dc, rw, f, distance);
  if (distance <= Miles(kGlideSlopeMiles)) {
    if ((rw->flags & KOVRunwayFlagNorthGS) && f.cy > 0.0f) {
      // Elevation angle from a spot at three quarters of the way to the threshold. With n 1000 the
      // spot is at 750; a camera at 2750 along and 105 m up gives atan2(105, 2000), about 3
      // degrees. The sign test keeps each indicator to viewers on its own half.
      const float th = std::atan2(f.cz, f.cy - 0.75f * f.n) * kRadToDegRunway;
      GlideSlope(dc, f, th, 0.75f * f.n + kGSOffset, 0.75f * f.n - kGSOffset);
    }
    if ((rw->flags & KOVRunwayFlagSouthGS) && f.cy < 0.0f) {
      const float th = std::atan2(f.cz, 0.75f * f.s - f.cy) * kRadToDegRunway;
      GlideSlope(dc, f, th, 0.75f * f.s - kGSOffset, 0.75f * f.s + kGSOffset);
    }
  }
  if (distance <= Miles(kTracerMiles)) {
    if (rw->north_approach_lighting & KOVRunwayApproachLightingTracer) Tracer(s, rw, f.hl, 1.0f);
    if (rw->south_approach_lighting & KOVRunwayApproachLightingTracer) Tracer(s, rw, f.hl, -1.0f);
  }
  if (distance <= Miles(kEndLightMiles)) EndLights(dc, rw, f);
  if ((rw->north_approach_lighting | rw->south_approach_lighting) &
      KOVRunwayApproachLightingTracer) {
    // The advance is taken in 16 bits from a double, so no speed-up of time
    // overflows the conversion.
    const double step = std::trunc(double(rw->tracer_anim_rate) * double(time_compensation) *
                                   double(time_compression));
    // A step that is not finite leaves the light where it was. Otherwise the 16-bit conversion
    // wraps it: 65000 plus 1000 is stored as 464, so the light starts again from the far end. This
    // runs at any distance, so the cycle goes on unseen.
    if (std::isfinite(step))
      rw->tracer_anim_pos =
          std::uint16_t((long long)(rw->tracer_anim_pos) + (long long)(std::fmod(step, 65536.0)));
  }
  if (lighting) StateGLEnable(s, GL_LIGHTING);
}

}  // namespace

float KOVDrawRunwayEdgeLightStep(float distance) {
  if (distance <= 0.0f) return kEdgeStepMin;
  // Two to the power of the whole part of log base 2.5 of the distance, so the step holds over a
  // band of distances. At 1000 m the log is about 7.5, giving 128 m; at 600 m it is 6.98, giving
  // 64, which is raised to 100. Zero or less returned earlier, as it has no usable logarithm.
  const float q = std::pow(2.0f, std::floor(std::log(distance) / std::log(kEdgeStepBase)));
  return q <= kEdgeStepMin ? kEdgeStepMin : q;
}

// Emits vertices around the runway's centre, so the object's placement must already be on the GL
// matrix stack. The object itself is used just to express the camera in runway axes.
void KOVDrawRunway(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *rw, float distance) {
  if (dc == nullptr || obj == nullptr || rw == nullptr || dc->display == nullptr) return;
  Frame f{};
  f.hl = rw->length / 2.0f;
  f.hw = rw->width / 2.0f;
  f.l = std::min(f.hl, kLabelInsetMax);
  if (rw->length <= 0.0f || rw->width <= 0.0f) return;
  MOXTexture *tex = KOVIsTextureAllocated(dc->scene, rw->texture_num)
                        ? dc->scene->textures[rw->texture_num]
                        : nullptr;
  StateGLState *s = &dc->display->state_gl;
  const GLenum shade = s->shade_model;
  StateGLShadeModel(s, GL_FLAT);
  // For a 2000 m runway displaced by 100 m in the north and 150 m in the south, n is 900 and s is
  // -850.
  f.n = f.hl - rw->north_displaced_threshold;
  f.s = rw->south_displaced_threshold - f.hl;
  double v[3], t1[3], t2[3];
  for (int i = 0; i < 3; i++) v[i] = double(dc->camera_pos[i]) - obj->obj_pos[i];
  MatrixRotateBank3(v, obj->obj_dir[2], t1);
  MatrixRotatePitch3(t1, -obj->obj_dir[1], t2);
  MatrixRotateHeading3(t2, -obj->obj_dir[0], v);
  f.cy = float(v[1]);
  f.cz = float(v[2]);
  // Past three miles one grey quad stands for the surface and its markings; the lights below are
  // chosen by their own distances.
  if (distance > Miles(kDetailMiles)) {
    MOXTextureSelect(nullptr);
    gl.Color4f(0.4f, 0.4f, 0.4f, 1.0f);
    Quad(-f.hw, -f.hl, f.hw, f.hl);
  } else {
    NearSurface(rw, f, tex);
  }
  if (rw->edge_light_spacing > 0.0f ||
      (rw->flags & (KOVRunwayFlagNorthGS | KOVRunwayFlagSouthGS)) ||
      rw->north_approach_lighting != 0 || rw->south_approach_lighting != 0)
    Lights(dc, rw, f, distance);
  StateGLShadeModel(s, shade);
}

void KOVDrawRunwayMap(KOVDrawContext *dc, KOVObject *obj, KOVObjRunway *rw, float marker_size) {
  if (dc == nullptr || obj == nullptr || rw == nullptr || dc->display == nullptr) return;
  // The minimum sizes keep the marker visible when zoomed out. A 40 by 2000 m runway with marker
  // size 400 gets b 100 and e 1000: a blue box 200 wide with a white one 100 wide inside, leaving
  // a blue margin of b / 2 all round.
  const float b = std::max(rw->width / 2.0f, marker_size / 4.0f);
  const float e = std::max(rw->length / 2.0f, marker_size / 2.0f);
  StateGLState *s = &dc->display->state_gl;
  MOXTextureSelect(nullptr);
  const GLenum shade = s->shade_model;
  StateGLShadeModel(s, GL_FLAT);
  gl.Color4f(0.0f, 0.0f, 1.0f, 1.0f);
  Quad(-b, -e, b, e);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  Quad(-b / 2.0f, -(e - b / 2.0f), b / 2.0f, e - b / 2.0f);
  StateGLShadeModel(s, shade);
}
