// The instrument kinds: artificial horizon, altimeter and bearing, with the
// face drawings their values_changed slots run.
#include "cockpit/cpinskinds.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "models/texture.h"
#include "util/mathconst.h"
#include "util/matrix.h"

namespace {

constexpr int kHorizonDefaultDegreesVisible = 40;
constexpr float kHorizonDefaultBankNotchRadius = 0.85f;
// Pitch range of the coloured side of the horizon, in degrees.
constexpr double kHorizonSkyDegrees = 130.0;
// Pitch rungs every 10 degrees, half rungs between them.
constexpr double kRungStep = 10.0;
// Rungs from two steps below to three steps above the current ten degrees.
constexpr int kRungFirst = -2, kRungLast = 3;
constexpr float kBearingDefaultMagVelDecel = float(5.0 * kPi / 180.0);

// Slots of the kinds that have nothing to do.
void ManageNothing(CPIns *, uint64_t, void *) {}
void DeleteNothing(CPIns *, void *) {}

GWDisplay *OwnerDisplay(const CPIns *ins) {
  return ins->owner != nullptr ? ins->owner->display : nullptr;
}

// Makes a kind's record and fills its values_changed, manage and delete slots.
CPIns *NewKind(int size, CP *cp, int type, const char *name,
               CPInsValuesChangedFunc values_changed) {
  CPIns *ins = CPInsNew(size, cp, type, name);
  if (ins == nullptr) return nullptr;
  CPInsSetFunction(ins, "values_changed", reinterpret_cast<CPInsFunction>(values_changed), nullptr);
  CPInsSetFunction(ins, "manage", reinterpret_cast<CPInsFunction>(ManageNothing), nullptr);
  CPInsSetFunction(ins, "delete", reinterpret_cast<CPInsFunction>(DeleteNothing), nullptr);
  return ins;
}

void SetColor(const CPColor &c) {
  gl.Color4f(c.r, c.g, c.b, 1.0f);
}

// The horizon picture: points (x, y) with y measured downward, turned with
// the bank about the face centre.
struct HorizonPicture {
  double cx, cy, bank;
  void Vertex(double x, double y) const {
    const double in[3] = {x, y, 0.0};
    double out[3];
    MatrixRotateHeading3(in, -bank, out);
    gl.Vertex2d(cx + out[0], cy - out[1]);
  }
  void Line(double x0, double y0, double x1, double y1) const {
    Vertex(x0, y0);
    Vertex(x1, y1);
  }
};

// Pitch of the values in degrees, nose up positive.
double HorizonTheta(const CPValues *values) {
  const double p = values->pitch * kRadToDeg;
  return values->pitch <= kPi ? -p : 360.0 - p;
}

// The coloured side of the horizon and the four perspective lines.
void DrawHorizonSky(const CPIns *ins, int slot, const HorizonPicture &pic, double w, double theta,
                    double dv, double k) {
  SetColor(ins->color_fg[slot]);
  const double near_edge = k * std::min(-theta, dv);
  const double far_edge = k * std::max(-kHorizonSkyDegrees - theta, -dv);
  gl.Begin(GL_QUADS);
  pic.Vertex(-w, near_edge);
  pic.Vertex(-w, far_edge);
  pic.Vertex(w, far_edge);
  pic.Vertex(w, near_edge);
  gl.End();

  SetColor(ins->color_text[slot]);
  const double y0 = -theta * k;
  gl.Begin(GL_LINES);
  pic.Line(-0.01 * w, y0, -w, (-40.0 - theta) * k);
  pic.Line(0.01 * w, y0, w, (-40.0 - theta) * k);
  pic.Line(-0.2 * w, y0, -w, (-20.0 - theta) * k);
  pic.Line(0.2 * w, y0, w, (-20.0 - theta) * k);
  gl.End();
}

// The horizon line and the pitch rungs around the current pitch.
void DrawHorizonLadder(const HorizonPicture &pic, double w, double theta, double k) {
  const double y0 = -theta * k;
  const double t0 = kRungStep * std::trunc(theta / kRungStep);
  gl.Begin(GL_LINES);
  pic.Line(-0.35 * w, y0, -0.1 * w, y0);
  pic.Line(0.1 * w, y0, 0.35 * w, y0);
  for (int i = kRungFirst; i <= kRungLast; i++) {
    const double a = t0 + i * kRungStep;
    if (a == 0.0) continue;  // the horizon line itself
    pic.Line(-0.2 * w, (a - theta) * k, 0.2 * w, (a - theta) * k);
  }
  for (int i = kRungFirst; i < kRungLast; i++) {
    const double a = t0 + (i + 0.5) * kRungStep;
    pic.Line(-0.12 * w, (a - theta) * k, 0.12 * w, (a - theta) * k);
  }
  gl.End();
}

}  // namespace

CPIns *CPInsHorizonNew(CP *cp) {
  CPIns *ins = NewKind(int(sizeof(CPInsHorizon)), cp, CPInsTypeArtificialHorizon, "Horizon",
                       CPInsHorizonValuesChanged);
  if (ins == nullptr) return nullptr;
  CPInsHorizon *hz = reinterpret_cast<CPInsHorizon *>(ins);
  hz->degrees_visible = kHorizonDefaultDegreesVisible;
  hz->bank_notch_radius = kHorizonDefaultBankNotchRadius;
  return ins;
}

CPIns *CPInsAltimeterNew(CP *cp) {
  return NewKind(int(sizeof(CPInsAltimeter)), cp, CPInsTypeAltimeter, "Altimeter",
                 CPInsAltimeterValuesChanged);
}

CPIns *CPInsBearingNew(CP *cp) {
  CPIns *ins = NewKind(int(sizeof(CPInsBearing)), cp, CPInsTypeBearing, "Bearing",
                       CPInsBearingValuesChanged);
  if (ins == nullptr) return nullptr;
  reinterpret_cast<CPInsBearing *>(ins)->mag_vel_decel = kBearingDefaultMagVelDecel;
  return ins;
}

void CPInsHorizonValuesChanged(CPIns *ins, const CPValues *values, void *) {
  // Only a horizon's record holds the horizon's fields.
  if (ins == nullptr || values == nullptr || ins->type != CPInsTypeArtificialHorizon) return;
  GWDisplay *display = OwnerDisplay(ins);
  if (display == nullptr) return;
  const CPInsHorizon *hz = reinterpret_cast<const CPInsHorizon *>(ins);
  const double w = ins->texture_width, h = ins->texture_height;
  const int slot = CPInsLightingSlot(values);

  StateGLDisable(&display->state_gl, GL_TEXTURE_2D);
  const double dv = std::max(hz->degrees_visible, 1);
  const double k = std::trunc(h / dv) > 1.0 ? std::trunc(h / dv) : 1.0;
  const double theta = HorizonTheta(values);
  const HorizonPicture pic{w / 2.0, h / 2.0, values->bank};

  SetColor(ins->color_bg[slot]);
  gl.Begin(GL_QUADS);
  gl.Vertex2d(0.0, 0.0);
  gl.Vertex2d(0.0, h);
  gl.Vertex2d(w, h);
  gl.Vertex2d(w, 0.0);
  gl.End();

  if (theta <= dv) DrawHorizonSky(ins, slot, pic, w, theta, dv, k);

  SetColor(ins->color_text[slot]);
  const double r = hz->bank_notch_radius;
  gl.Begin(GL_TRIANGLES);
  pic.Vertex(0.0, r * pic.cy);
  pic.Vertex(-0.05 * pic.cx, (r - 0.15) * pic.cy);
  pic.Vertex(0.05 * pic.cx, (r - 0.15) * pic.cy);
  gl.End();

  DrawHorizonLadder(pic, w, theta, k);

  CPInsDrawImageOverFace(ins, ins->fg_texture);
  CPInsRealizeTexture(ins);
}

void CPInsAltimeterValuesChanged(CPIns *ins, const CPValues *values, void *) {
  if (ins == nullptr || values == nullptr || OwnerDisplay(ins) == nullptr) return;
  CPInsDrawImageOverFace(ins, ins->bg_texture);
  CPInsDrawImageOverFace(ins, ins->fg_texture);
  CPInsRealizeTexture(ins);
}

void CPInsBearingValuesChanged(CPIns *ins, const CPValues *values, void *) {
  // Only a bearing's record holds the bearing's fields.
  if (ins == nullptr || values == nullptr || ins->type != CPInsTypeBearing) return;
  GWDisplay *display = OwnerDisplay(ins);
  if (display == nullptr) return;
  CPInsBearing *b = reinterpret_cast<CPInsBearing *>(ins);
  b->heading = values->heading;
  const double theta = double(b->heading) + double(b->heading_offset);

  if (ins->bg_texture != nullptr) {
    const double w = ins->texture_width, h = ins->texture_height;
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    StateGLEnable(&display->state_gl, GL_TEXTURE_2D);
    MOXTextureSelect(ins->bg_texture);
    // The card turns about the face centre.
    const double corners[4][2] = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}};
    gl.Begin(GL_QUADS);
    for (const auto &st : corners) {
      const double in[3] = {(st[0] - 0.5) * w, (st[1] - 0.5) * h, 0.0};
      double out[3];
      MatrixRotateHeading3(in, theta, out);
      gl.TexCoord2d(st[0], st[1]);
      gl.Vertex2d(w / 2.0 + out[0], h / 2.0 + out[1]);
    }
    gl.End();
  }
  CPInsDrawImageOverFace(ins, ins->fg_texture);
  CPInsRealizeTexture(ins);
}
