// Crash and hoist contact tests.
#include "sim/contact.h"

#include <cmath>

#include "core/core.h"
#include "sfm/sfm.h"
#include "sim/callbacks.h"
#include "sim/objops.h"
#include "sim/sim.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Tests objects for contact and starts the reaction to it. KOVSimContactOverlap compares ground
// distance and height spans according to the two contact shapes, with Span and InBox supplying the
// parts that depend on shape. KOVSimCrashContactCheck runs it over the core's object list and
// calls the collision callback for the first hit. KOVSimHoistDeploymentContactCheck walks the same
// list but measures against the rope end with HoistReaches. Both checks return the list index of
// the object found, or -1.
bool SpansOverlap(float a_min, float a_max, float b_min, float b_max) {
  return a_min <= b_max && b_min <= a_max;
}

// The height span of the bounds of an object standing at z.
void Span(const KOVContactBounds *cb, float z, float *lo, float *hi) {
  switch (cb->contact_shape) {
    case KOVContactShapeSpherical:
      *lo = z - cb->contact_radius;
      *hi = z + cb->contact_radius;
      break;
    case KOVContactShapeCylendrical:
      *lo = z + cb->contact_h_min;
      *hi = z + cb->contact_h_max;
      break;
    default:
      *lo = z + cb->contact_z_min;
      *hi = z + cb->contact_z_max;
      break;
  }
}

// Whether point p lies within the box of bounds cb (of the object at o),
// grown by r on every side, in the box's own heading frame.
bool InBox(const KOVContactBounds *cb, const float *o, const float *p, float r) {
  // The offset is turned by the stored cosine and sine, which KOVSimGetSFMValues takes from the
  // negated heading. With cosine 0 and sine 1, an offset of (0, 5) becomes u = 5, v = 0.
  const float dx = p[0] - o[0], dy = p[1] - o[1];
  const float c = cb->cos_heading, s = cb->sin_heading;
  const float u = c * dx + s * dy;
  const float v = -s * dx + c * dy;
  return u >= cb->contact_x_min - r && u <= cb->contact_x_max + r && v >= cb->contact_y_min - r &&
         v <= cb->contact_y_max + r;
}

}  // namespace

bool KOVSimContactOverlap(const KOVObject *obj, const KOVObject *cand) {
  const KOVContactBounds *a = obj->obj_contact_bounds;
  const KOVContactBounds *b = cand->obj_contact_bounds;
  if (a == nullptr || b == nullptr) return false;
  const float *p = obj->obj_pos, *q = cand->obj_pos;
  const float r = a->contact_radius, ro = b->contact_radius;
  const double d = SFMHypot2(q[0] - p[0], q[1] - p[1]);
  float a_lo, a_hi, b_lo, b_hi;
  Span(a, p[2], &a_lo, &a_hi);
  Span(b, q[2], &b_lo, &b_hi);
  const bool spans = SpansOverlap(a_lo, a_hi, b_lo, b_hi);
  const int sa = a->contact_shape, sb = b->contact_shape;

  if (sa == KOVContactShapeCylendrical) {
    if (sb == KOVContactShapeCylendrical || sb == KOVContactShapeSpherical)
      return d - r - ro <= 0.0 && spans;
    if (sb == KOVContactShapeRectangular) return spans && InBox(b, q, p, r);
    return false;
  }
  if (sa == KOVContactShapeSpherical) {
    if (sb == KOVContactShapeCylendrical) return d - r - ro <= 0.0 && p[2] >= b_lo && p[2] <= b_hi;
    if (sb == KOVContactShapeSpherical) {
      // Spheres must also meet along the slant: 3 across and 4 up is 5, so radii 2 and 3 just
      // touch, while 2 and 2 do not, although their ground distance passes.
      const double dz = q[2] - p[2];
      return d - r - ro <= 0.0 && std::sqrt(d * d + dz * dz) - r - ro <= 0.0;
    }
    if (sb == KOVContactShapeRectangular) return spans && InBox(b, q, p, r);
    return false;
  }
  if (sa == KOVContactShapeRectangular) {
    // The roles are swapped: the box is now obj's, so the candidate's position is tested with its
    // own radius as margin.
    if (sb == KOVContactShapeSpherical || sb == KOVContactShapeCylendrical)
      return spans && InBox(a, p, q, ro);
    return false;  // two boxes never collide
  }
  return false;
}

int KOVSimCrashContactCheck(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || obj == nullptr) return -1;
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb == nullptr || cb->contact_shape < KOVContactShapeSpherical ||
      cb->contact_shape > KOVContactShapeRectangular)
    return -1;
  for (int i = 0; i < core->total_objects; i++) {
    KOVObject *cand = core->objects[i];
    // Only the candidate needs the crashable flag. The object itself must be skipped, as its
    // bounds would overlap themselves.
    if (cand == nullptr || cand == obj || cand->obj_contact_bounds == nullptr ||
        (cand->obj_contact_bounds->crash_flags & KOVCrashFlagCrashable) == 0)
      continue;
    if (!KOVSimContactOverlap(obj, cand)) continue;
    KOVSimObjectCollisionCB(core, obj, cand);
    return i;
  }
  return -1;
}

namespace {

// Whether the human's bounds reach up to zt within reach a of the rope end.
bool HoistReaches(const KOVObject *human, const float *end, float a, float zt) {
  const KOVContactBounds *cb = human->obj_contact_bounds;
  const double d = SFMHypot2(human->obj_pos[0] - end[0], human->obj_pos[1] - end[1]);
  const float z = human->obj_pos[2];
  switch (cb->contact_shape) {
    case KOVContactShapeCylendrical:
      return d - a - cb->contact_radius <= 0.0 && z + cb->contact_h_max >= zt;
    case KOVContactShapeSpherical:
      return d - a - cb->contact_radius <= 0.0 && z + cb->contact_radius >= zt;
    case KOVContactShapeRectangular:
      // A box has its whole x width taken as its radius, whatever its heading: bounds from -0.3 to
      // 0.3 add 0.6 to the reach.
      return d - a - (cb->contact_x_max - cb->contact_x_min) <= 0.0 && z + cb->contact_z_max >= zt;
    default: return false;
  }
}

}  // namespace

int KOVSimHoistDeploymentContactCheck(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || core->scene == nullptr || obj == nullptr) return -1;
  int n_hoist = 0;
  KOVObjHoist *hoist = KOVObjGetHoistPtr(obj, 0, &n_hoist);
  // Without rope out there is no end to test; the negated comparison also turns away a NaN length.
  if (hoist == nullptr || !(hoist->rope_cur > 0.0f)) return -1;
  KOVScene *scene = core->scene;

  // The reach starts at twice the contact radius and grows only for the player, by a coefficient
  // above 1: radius 0.5 gives 1.0, and a coefficient of 3 makes that 3.0.
  float a = 2.0f * hoist->contact_radius;
  const float expand = core->options.hoist_contact_expansion_coeff;
  if (obj == scene->player_obj && expand > 1.0f) a *= expand;
  const float zt = hoist->rope_end[2] + hoist->contact_z_min;

  for (int i = 0; i < core->total_objects; i++) {
    KOVObject *h = core->objects[i];
    if (h == nullptr || h->obj_type != KOVObjTypeHuman || h->obj_contact_bounds == nullptr ||
        h->obj_data == nullptr)
      continue;
    auto *human = static_cast<KOVObjHuman *>(h->obj_data);
    if ((human->flags & KOVHumanFlagNeedRescue) == 0) continue;
    if (!HoistReaches(h, hoist->rope_end, a, zt)) continue;
    // A pick-up that does not succeed leaves the search running, so the next human within reach is
    // tried.
    if (KOVSimDoPickUpHuman(scene, obj, human, i) > 0) return i;
  }
  return -1;
}
