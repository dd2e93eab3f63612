// Placing objects directly or relative to another object, and the flat
// contact radius.
#include "sim/warp.h"

#include <cmath>

#include "sfm/sfm.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

// Cosine and sine of minus the heading, as ground records and box contact
// bounds cache them.
static void MinusHeadingCosSin(float heading, float *c, float *s) {
  *c = static_cast<float>(std::cos(-heading));
  *s = static_cast<float>(std::sin(-heading));
}

// The object is written first, then the aircraft's flight model, then the cached heading values,
// because the caches are computed from the direction already stored in the object. Position and
// direction are handled separately throughout, so passing one of them as null leaves that half
// unchanged in both the object and the flight model.
void KOVSimWarpObject(KOVScene *scene, KOVObject *obj, const float *pos, const float *dir) {
  if (scene == nullptr || obj == nullptr) return;

  // A caller may pass the object's own array. The copy is then skipped, but the flight model and
  // caches below are still brought in line with it.
  if (pos != nullptr && pos != obj->obj_pos) {
    for (int i = 0; i < 3; i++) obj->obj_pos[i] = pos[i];
  }
  if (dir != nullptr && dir != obj->obj_dir) {
    for (int i = 0; i < 3; i++) obj->obj_dir[i] = dir[i];
  }

  if (obj->obj_type == KOVObjTypeAircraft && obj->obj_data != nullptr) {
    auto *aircraft = static_cast<KOVObjAircraft *>(obj->obj_data);
    SFMModel *fdm = aircraft->fdm;
    // The flight model holds its own position and attitude, so both copies must change together or
    // they would disagree about where the aircraft is.
    if (fdm != nullptr) {
      if (pos != nullptr) {
        fdm->x = pos[0];
        fdm->y = pos[1];
        fdm->z = pos[2];
      }
      if (dir != nullptr) {
        fdm->heading = dir[0];
        fdm->pitch = dir[1];
        fdm->bank = dir[2];
      }
    }
  }

  // The caches depend on heading alone, so a move without a direction leaves them valid.
  if (dir == nullptr) return;
  if (obj->obj_type == KOVObjTypeGround && obj->obj_data != nullptr) {
    auto *ground = static_cast<KOVObjGround *>(obj->obj_data);
    MinusHeadingCosSin(obj->obj_dir[0], &ground->cos_heading, &ground->sin_heading);
  }
  KOVContactBounds *cb = obj->obj_contact_bounds;
  if (cb != nullptr && cb->contact_shape == KOVContactShapeRectangular) {
    MinusHeadingCosSin(obj->obj_dir[0], &cb->cos_heading, &cb->sin_heading);
  }
}

// Position and direction are worked out in local arrays before anything is written, so the object
// may also be its own reference. With a level reference at (100, 200, 50) and heading 0, an offset
// of (0, 10, 0) gives (100, 210, 50).
void KOVSimWarpObjectRelative(KOVScene *scene, KOVObject *obj, KOVObject **objects,
                              int total_objects, int ref_obj_num, const float *offset,
                              const float *dir_offset) {
  if (scene == nullptr || obj == nullptr) return;
  KOVObject *ref = KOVObjGetPtr(objects, total_objects, ref_obj_num);
  if (ref == nullptr) return;

  // Carry the offset from the reference's frame into the world: minus its
  // bank, then its pitch, then its heading.
  double v[3] = {0.0, 0.0, 0.0};
  if (offset != nullptr) {
    for (int i = 0; i < 3; i++) v[i] = offset[i];
  }
  double a[3], b[3];
  MatrixRotateBank3(v, -static_cast<double>(ref->obj_dir[2]), a);
  MatrixRotatePitch3(a, ref->obj_dir[1], b);
  // The heading step writes back into a, which therefore holds the final world offset added to the
  // reference position below.
  MatrixRotateHeading3(b, ref->obj_dir[0], a);

  float pos[3];
  for (int i = 0; i < 3; i++) pos[i] = static_cast<float>(ref->obj_pos[i] + a[i]);

  float dir[3];
  for (int i = 0; i < 3; i++) {
    // Only a sum is normalised; without dir_offset the reference's angles are copied exactly as
    // stored.
    dir[i] = dir_offset != nullptr ? static_cast<float>(SFMSanitizeRadians(
                                         static_cast<double>(ref->obj_dir[i]) + dir_offset[i]))
                                   : ref->obj_dir[i];
  }
  KOVSimWarpObject(scene, obj, pos, dir);
}

float KOVSimGetFlatContactRadius(const KOVObject *obj) {
  if (obj == nullptr || obj->obj_contact_bounds == nullptr) return 0.0f;
  const KOVContactBounds *cb = obj->obj_contact_bounds;
  float r = 0.0f;
  switch (cb->contact_shape) {
    case KOVContactShapeSpherical:
    case KOVContactShapeCylendrical: r = cb->contact_radius; break;
    case KOVContactShapeRectangular:
      // The full extent is taken, not half of it: x from -3 to 3 and y from -8 to 8 give fmax(6,
      // 16) = 16.
      r = std::fmax(cb->contact_x_max - cb->contact_x_min, cb->contact_y_max - cb->contact_y_min);
      break;
    default: return 0.0f;
  }
  // A negative value, as from swapped minimum and maximum, or a NaN fails this comparison and
  // becomes 0, so callers get no negative radius.
  return r > 0.0f ? r : 0.0f;
}
