// Ground search under a position: support surface tops and heightfield
// ground objects.
#include "sim/ground.h"

#include <algorithm>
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

// One object's part in a ground search: the larger of ground so far, the top
// of its support surface and its heightfield height. A support surface's top
// is never NaN (a NaN top fails the height test and gives 0), so a plain
// comparison keeps what the larger-of would; objects of other types than
// ground have no heightfield height (0, which cannot raise the result), so
// they cost no call. The result of a search is the largest of its objects'
// values whatever their order.
inline float GroundStep(const KOVObject *obj, const float *pos, float ground) {
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb != nullptr && (cb->crash_flags & KOVCrashFlagSupportSurface) != 0) {
    const float top = SupportTop(obj, cb, pos, KOVSimSupportSurfaceTolerance);
    if (top > ground) ground = top;
  }
  if (obj->obj_type == KOVObjTypeGround) {
    ground = std::fmax(ground, KOVSimHFGetGroundHeight(obj, pos));
  }
  return ground;
}

// The index grid: square cells, a bound on the coordinates it files (points
// beyond it are searched over the whole list) and on the cells of one object.
constexpr float kIndexCellSize = 64.0f;  // metres
constexpr float kIndexCoordLimit = 1.0e7f;
constexpr long kIndexMaxCellsPerObject = 256;
// Widening of a footprint that covers the rounding of the shape tests.
constexpr float kIndexMarginAbs = 1.0f;
constexpr float kIndexMarginRel = 1.0e-4f;
// A box's cached heading cosine and sine are used as they are; they place the
// box only when their squares sum to about 1.
constexpr float kIndexMinHeadingNorm = 0.5f, kIndexMaxHeadingNorm = 2.0f;

long IndexCell(float v) {
  return static_cast<long>(std::floor(v / kIndexCellSize));
}

std::uint64_t IndexKey(long cx, long cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
         static_cast<std::uint32_t>(cy);
}

// Half the width (x) and length (y) of the area around the object's position
// where its support surface can hold a point; false when it cannot be placed
// (not finite, a box with an unusable heading), true with 0 and 0 for a shape
// that never holds one.
bool SupportHalfExtents(const KOVContactBounds *cb, float *ex, float *ey) {
  switch (cb->contact_shape) {
    case KOVContactShapeSpherical:
    case KOVContactShapeCylendrical:
      *ex = *ey = cb->contact_radius;
      return std::isfinite(cb->contact_radius);
    case KOVContactShapeRectangular: {
      // The box test turns the offset by the cached cosine and sine; turning
      // back bounds the offset by the box's largest extents.
      const float c = cb->cos_heading, s = cb->sin_heading;
      const float norm = c * c + s * s;
      if (!(norm >= kIndexMinHeadingNorm && norm <= kIndexMaxHeadingNorm)) return false;
      const float b[4] = {cb->contact_x_min, cb->contact_x_max, cb->contact_y_min,
                          cb->contact_y_max};
      for (float v : b) {
        if (!std::isfinite(v)) return false;
      }
      const float u = std::max(std::fabs(b[0]), std::fabs(b[1]));
      const float v = std::max(std::fabs(b[2]), std::fabs(b[3]));
      *ex = (std::fabs(c) * u + std::fabs(s) * v) / norm;
      *ey = (std::fabs(s) * u + std::fabs(c) * v) / norm;
      return true;
    }
    default: *ex = *ey = 0.0f; return true;
  }
}

void IndexFile(KOVSimGroundIndex *index, KOVObject **objects, int obj_num) {
  const KOVObject *obj = objects[obj_num];
  if (obj == nullptr) return;
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  const bool support = cb != nullptr && (cb->crash_flags & KOVCrashFlagSupportSurface) != 0;
  if (obj->obj_type == KOVObjTypeGround) {
    index->everywhere.push_back(obj_num);
    return;
  }
  if (!support) return;
  float ex, ey;
  if (!SupportHalfExtents(cb, &ex, &ey)) {
    index->everywhere.push_back(obj_num);
    return;
  }
  const float x = obj->obj_pos[0], y = obj->obj_pos[1];
  ex += kIndexMarginAbs + kIndexMarginRel * (std::fabs(ex) + std::fabs(x));
  ey += kIndexMarginAbs + kIndexMarginRel * (std::fabs(ey) + std::fabs(y));
  const float x0 = x - ex, x1 = x + ex, y0 = y - ey, y1 = y + ey;
  const bool placed = std::fabs(x0) < kIndexCoordLimit && std::fabs(x1) < kIndexCoordLimit &&
                      std::fabs(y0) < kIndexCoordLimit && std::fabs(y1) < kIndexCoordLimit;
  if (!placed) {  // NaN included
    index->everywhere.push_back(obj_num);
    return;
  }
  const long cx0 = IndexCell(x0), cx1 = IndexCell(x1), cy0 = IndexCell(y0), cy1 = IndexCell(y1);
  if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kIndexMaxCellsPerObject) {
    index->everywhere.push_back(obj_num);
    return;
  }
  for (long cx = cx0; cx <= cx1; cx++) {
    for (long cy = cy0; cy <= cy1; cy++) index->cells[IndexKey(cx, cy)].push_back(obj_num);
  }
}

}  // namespace

void KOVSimGroundIndexUpdate(KOVSimGroundIndex *index, KOVObject **objects, int total_objects,
                             int changing) {
  if (index == nullptr || objects == nullptr) return;
  if (index->changing >= 0 && index->changing != changing) {
    if (index->changing < total_objects) IndexFile(index, objects, index->changing);
    index->changing = -1;
  }
  for (int i = index->seen; i < total_objects; i++) {
    if (i == changing)
      index->changing = i;
    else
      IndexFile(index, objects, i);
  }
  index->seen = std::max(index->seen, total_objects);
  // An object seen before may change again: it is tested as it is from now
  // on (its filed places, if any, only add tests).
  if (changing >= 0 && changing < index->seen) index->changing = changing;
}

float KOVSimFindGroundIndexed(KOVScene *scene, const KOVSimGroundIndex *index, KOVObject **objects,
                              int total_objects, const float *pos) {
  if (index == nullptr || scene == nullptr || pos == nullptr || objects == nullptr ||
      !(std::fabs(pos[0]) < kIndexCoordLimit && std::fabs(pos[1]) < kIndexCoordLimit)) {
    return KOVSimFindGround(scene, objects, total_objects, pos);
  }
  float ground = 0.0f;
  auto test = [&](int i) {
    if (i >= 0 && i < total_objects && objects[i] != nullptr)
      ground = GroundStep(objects[i], pos, ground);
  };
  const auto cell = index->cells.find(IndexKey(IndexCell(pos[0]), IndexCell(pos[1])));
  if (cell != index->cells.end()) {
    for (int i : cell->second) test(i);
  }
  for (int i : index->everywhere) test(i);
  test(index->changing);
  // Objects added since the last update are tested as they are.
  for (int i = index->seen; i < total_objects; i++) test(i);
  return ground > 0.0f ? ground : 0.0f;
}

float KOVSimFindGround(KOVScene *scene, KOVObject **objects, int total_objects, const float *pos) {
  if (scene == nullptr || pos == nullptr) return 0.0f;
  // The largest height seen, starting at 0.
  float ground = 0.0f;
  for (int i = total_objects - 1; i >= 0 && objects != nullptr; i--) {
    if (objects[i] != nullptr) ground = GroundStep(objects[i], pos, ground);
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
