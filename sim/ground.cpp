// Ground search under a position: support surface tops and heightfield
// ground objects.
#include "sim/ground.h"

#include <cmath>

#include "models/heightfield.h"
#include "sfm/sfm.h"
#include "sim/warp.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// The top of a support surface under or just below the point, else 0.
inline float SupportTop(const KOVObject *obj, const KOVContactBounds *cb, const float *pos,
                        float tolerance) {
  const float dx = pos[0] - obj->obj_pos[0];
  const float dy = pos[1] - obj->obj_pos[1];
  const float z = pos[2];

  float top;
  switch (cb->contact_shape) {
    case KOVContactShapeSpherical:
      if (cb->contact_radius < SFMHypot2(dx, dy)) return 0.0f;
      top = obj->obj_pos[2] + cb->contact_radius;
      break;
    case KOVContactShapeCylendrical:
      if (cb->contact_radius < SFMHypot2(dx, dy)) return 0.0f;
      top = obj->obj_pos[2] + cb->contact_h_max;
      break;
    case KOVContactShapeRectangular: {
      const float c = cb->cos_heading, s = cb->sin_heading;
      const float u = c * dx + s * dy;
      const float v = -s * dx + c * dy;
      if (u < cb->contact_x_min || u > cb->contact_x_max) return 0.0f;
      if (v < cb->contact_y_min || v > cb->contact_y_max) return 0.0f;
      top = obj->obj_pos[2] + cb->contact_z_max;
      break;
    }
    default: return 0.0f;
  }
  return z + tolerance >= top ? top : 0.0f;
}

}  // namespace

float KOVSimFindGround(KOVScene *scene, KOVObject **objects, int total_objects, const float *pos) {
  if (scene == nullptr || pos == nullptr) return 0.0f;
  // The largest height seen, starting at 0. A support surface's top is never
  // NaN (a NaN top fails the height test and gives 0), so a plain comparison
  // keeps what the larger-of would; objects of other types than ground have
  // no heightfield height (0, which cannot raise the result), so they cost
  // no call.
  float ground = 0.0f;
  for (int i = total_objects - 1; i >= 0 && objects != nullptr; i--) {
    const KOVObject *obj = objects[i];
    if (obj == nullptr) continue;
    const KOVContactBounds *cb = obj->obj_contact_bounds;
    if (cb != nullptr && (cb->crash_flags & KOVCrashFlagSupportSurface) != 0) {
      const float top = SupportTop(obj, cb, pos, KOVSimSupportSurfaceTolerance);
      if (top > ground) ground = top;
    }
    if (obj->obj_type == KOVObjTypeGround) {
      ground = std::fmax(ground, KOVSimHFGetGroundHeight(obj, pos));
    }
  }
  return ground > 0.0f ? ground : 0.0f;
}

float KOVSimSupportSurfaceHeight(const KOVObject *obj, const KOVContactBounds *cb, const float *pos,
                                 float tolerance) {
  if (obj == nullptr || cb == nullptr || pos == nullptr) return 0.0f;
  if (tolerance < 0.0f) tolerance = 0.0f;
  return SupportTop(obj, cb, pos, tolerance);
}

float KOVSimHFGetGroundHeight(const KOVObject *obj, const float *pos) {
  if (obj == nullptr || pos == nullptr || obj->obj_type != KOVObjTypeGround ||
      obj->obj_data == nullptr) {
    return 0.0f;
  }
  const auto *ground = static_cast<const KOVObjGround *>(obj->obj_data);
  const float hx = obj->obj_pos[0] + ground->x;
  const float hy = obj->obj_pos[1] + ground->y;

  float base = 0.0f;
  const float r = KOVSimGetFlatContactRadius(obj);
  if (r >= SFMHypot2(pos[0] - hx, pos[1] - hy)) {
    base = std::fmax(obj->obj_pos[2] + ground->elevation + ground->z, 0.0f);
  }
  const double hf = MOXHFGetHeightFromWorldPosition(
      pos[0], pos[1], hx, hy, ground->z + obj->obj_pos[2], obj->obj_dir[0], ground->x_len,
      ground->y_len, ground->z_len, ground->grid_points_x, ground->grid_points_y,
      ground->z_point_value);
  return std::fmax(base, static_cast<float>(hf));
}
