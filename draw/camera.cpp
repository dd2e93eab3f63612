// Camera placement for the cockpit, spot, tower, map and hoist views.
#include "draw/camera.h"

#include <cmath>

#include "draw/frame.h"
#include "gw/gldispatch.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Rebuilds the model-view transform once a frame from the scene's camera reference and leaves
// matching eye and listener data behind. KOVSetCamera clears the per-frame state, and one Place
// function then issues the GL transform, stores the eye and appends ear rotations; the eye is
// finally copied to the ear position. World points are x, y, z with z up and become GL x, z, -y.
// Ear angles run opposite to headings, and a positive ear pitch looks up.
constexpr float kMinEyeHeight = 1.0f;  // metres; an eye at or below is raised to it
constexpr float kMapTiltDeg = 90.0f;

// Turns about a GL axis by +degrees of a radian angle; skipped at exactly 0.
void TurnDeg(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(rad * float(kRadToDeg), x, y, z);
}

// Eye and centre are world points and get converted here, but up must already be in GL axes, as
// KOVCameraOrbit returns it.
void LookAtWorld(const float *eye, const float *centre, const float *up) {
  gl.LookAt(eye[0], eye[2], -eye[1], centre[0], centre[2], -centre[1], up[0], up[1], up[2]);
}

// The look along -z from the origin, used when there is nothing to look at.
void LookAtNothing() {
  gl.LookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

enum class EarAxis { kHeading, kPitch, kBank };

// Appends one rotation, so call order matters. Five slots are exactly what the cockpit view uses;
// a sixth push would be dropped silently.
void PushEar(KOVScene *scene, EarAxis axis, double a) {
  if (scene->ear_matrix_count < 0) scene->ear_matrix_count = 0;
  if (scene->ear_matrix_count >= 5) return;
  double *m = &scene->ear_matrices[scene->ear_matrix_count][0][0];
  switch (axis) {
    case EarAxis::kHeading: MatrixGetHeading33(a, m); break;
    case EarAxis::kPitch: MatrixGetPitch33(a, m); break;
    case EarAxis::kBank: MatrixGetBank33(a, m); break;
  }
  scene->ear_matrix_count++;
}

// Null for other object types; callers must also expect null when an aircraft has no data.
KOVObjAircraft *AircraftData(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// The spot and tower cameras look at the named target, else at the player.
KOVObject *CameraTarget(const KOVDrawContext *dc) {
  const KOVScene *scene = dc->scene;
  if (KOVObjIsAllocated(dc->objects, dc->total_objects, scene->camera_target))
    return dc->objects[scene->camera_target];
  return scene->player_obj;
}

void SetEye(KOVDrawContext *dc, const float *eye) {
  for (int i = 0; i < 3; i++) dc->camera_pos[i] = eye[i];
}

// The anchor stays centred even when the eye was raised to the minimum height, because the look is
// aimed from the final eye.
void PlaceOrbit(KOVDrawContext *dc, const float *anchor, float ht, const float *view_dir,
                float dist) {
  float eye[3], up[3];
  KOVCameraOrbit(anchor, ht, view_dir[0], view_dir[1], dist, eye, up);
  LookAtWorld(eye, anchor, up);
  SetEye(dc, eye);
}

void PlaceSpot(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  KOVObject *target = CameraTarget(dc);
  if (target == nullptr) {
    LookAtNothing();
    return;
  }
  const float ht = target->obj_dir[0];
  PlaceOrbit(dc, target->obj_pos, ht, scene->spot_view_dir, scene->spot_view_dist);
  // The orbit places the eye on heading ht + hs from the target, so the look back is half a turn
  // further.
  PushEar(scene, EarAxis::kHeading, -(double(ht) + scene->spot_view_dir[0] + kPi));
  PushEar(scene, EarAxis::kPitch, scene->spot_view_dir[1]);
}

void PlaceTower(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  KOVObject *target = CameraTarget(dc);
  if (target == nullptr) {
    LookAtNothing();
    return;
  }
  float eye[3] = {scene->tower_view_pos[0], scene->tower_view_pos[1], scene->tower_view_pos[2]};
  // Raised before the ear angles are derived, so that they match the line of sight actually drawn.
  if (eye[2] <= kMinEyeHeight) eye[2] = kMinEyeHeight;
  const float up[3] = {0.0f, 1.0f, 0.0f};
  LookAtWorld(eye, target->obj_pos, up);
  SetEye(dc, eye);
  const double dx = double(target->obj_pos[0]) - eye[0];
  const double dy = double(target->obj_pos[1]) - eye[1];
  const double dz = double(target->obj_pos[2]) - eye[2];
  // atan2 counts from +x, headings from +y: a target due east gives 0 - 90 = -90 degrees, the
  // negated heading 90.
  PushEar(scene, EarAxis::kHeading, std::atan2(dy, dx) - kHalfPi);
  PushEar(scene, EarAxis::kPitch, std::atan2(dz, std::hypot(dx, dy)));
}

void PlaceMap(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  // Leaves the model-view matrix and the previous eye untouched.
  if (scene->player_obj == nullptr) return;
  const float *m = scene->map_view_pos;
  gl.Normal3f(0.0f, 0.0f, 1.0f);
  gl.Rotatef(kMapTiltDeg, 1.0f, 0.0f, 0.0f);
  // With the tilt, a point 100 m below the eye lands at GL z = -100, straight ahead, and +y points
  // up the screen.
  gl.Translatef(-m[0], -m[2], m[1]);
  SetEye(dc, m);
  PushEar(scene, EarAxis::kHeading, 0.0);
  PushEar(scene, EarAxis::kPitch, -kHalfPi);
}

void PlaceHoist(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  KOVObject *player = scene->player_obj;
  if (player == nullptr) return;
  const float *anchor = player->obj_pos;
  KOVObjHoist *hoist = KOVObjGetHoistPtr(player, 0, nullptr);
  // Orbits the rope end while some rope is out, otherwise the aircraft; the heading reference is
  // the player's in both cases.
  if (hoist != nullptr && hoist->rope_cur_vis > 0.0f) anchor = hoist->rope_end;
  const float ht = player->obj_dir[0];
  PlaceOrbit(dc, anchor, ht, scene->hoist_view_dir, scene->hoist_view_dist);
  PushEar(scene, EarAxis::kHeading, -(double(scene->hoist_view_dir[0]) + ht + kPi));
  PushEar(scene, EarAxis::kPitch, scene->hoist_view_dir[1]);
}

void PlaceCockpit(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  dc->in_cockpit = 1;
  dc->ear_inside = 1;
  KOVObject *p = scene->player_obj;
  if (p == nullptr) {
    LookAtNothing();
    return;
  }
  const KOVObjAircraft *ac = AircraftData(p);
  const float g = ac != nullptr ? ac->ground_pitch_offset : 0.0f;
  const float *view = scene->cockpit_view_dir;
  gl.Normal3f(0.0f, 0.0f, 1.0f);
  // GL applies the last call to vertices first: the world is moved to the aircraft, its heading,
  // pitch and bank are undone, the cockpit offset is subtracted, and the head turn comes last.
  // Reordering these calls would swing the view about the wrong point.
  TurnDeg(view[1], 1.0f, 0.0f, 0.0f);
  TurnDeg(view[0], 0.0f, 1.0f, 0.0f);
  if (ac != nullptr)
    gl.Translatef(-ac->cockpit_offset[0], -ac->cockpit_offset[2], ac->cockpit_offset[1]);
  TurnDeg(p->obj_dir[2], 0.0f, 0.0f, 1.0f);
  TurnDeg(p->obj_dir[1] + g, 1.0f, 0.0f, 0.0f);
  TurnDeg(p->obj_dir[0], 0.0f, 1.0f, 0.0f);
  gl.Translatef(-p->obj_pos[0], -p->obj_pos[2], p->obj_pos[1]);
  // Records the aircraft's own position, without the cockpit offset.
  SetEye(dc, p->obj_pos);
  // Aircraft attitude goes in before the head turn, the reverse of the GL calls above.
  PushEar(scene, EarAxis::kHeading, -double(p->obj_dir[0]));
  PushEar(scene, EarAxis::kPitch, -double(p->obj_dir[1]));
  PushEar(scene, EarAxis::kBank, p->obj_dir[2]);
  PushEar(scene, EarAxis::kHeading, -double(view[0]));
  PushEar(scene, EarAxis::kPitch, -double(view[1]));
}

}  // namespace

// Offsets the anchor by d along heading ht + hs, shortened by cos(ps), and lowers it by d *
// sin(ps). With both headings 0, ps = -30 degrees and d = 10, the eye is about 8.7 m along +y and
// 5 m above the anchor.
void KOVCameraOrbit(const float *anchor, float ht, float hs, float ps, float d, float *eye_rtn,
                    float *up_rtn) {
  const double hx = std::sin(hs) * std::cos(ps);
  const double hy = std::cos(hs) * std::cos(ps);
  const double rx = hx * std::cos(ht) + hy * std::sin(ht);
  const double ry = -hx * std::sin(ht) + hy * std::cos(ht);
  eye_rtn[0] = float(anchor[0] + d * rx);
  eye_rtn[1] = float(anchor[1] + d * ry);
  eye_rtn[2] = float(anchor[2] - d * std::sin(ps));
  if (eye_rtn[2] <= kMinEyeHeight) eye_rtn[2] = kMinEyeHeight;
  up_rtn[0] = float(rx * std::sin(ps));
  up_rtn[1] = float(std::cos(ps));
  up_rtn[2] = float(-ry * std::sin(ps));
}

void KOVSetCamera(KOVDrawContext *dc) {
  if (dc == nullptr || dc->scene == nullptr) return;
  KOVScene *scene = dc->scene;
  // Must precede the switch, since the Place functions only append; otherwise the five slots would
  // fill up and later rotations be lost.
  scene->ear_matrix_count = 0;
  dc->camera_mode = scene->camera_ref;
  dc->in_cockpit = 0;
  dc->ear_inside = 0;
  switch (scene->camera_ref) {
    case KOVCameraRefSpot: PlaceSpot(dc); break;
    case KOVCameraRefTower: PlaceTower(dc); break;
    case KOVCameraRefMap: PlaceMap(dc); break;
    case KOVCameraRefHoist: PlaceHoist(dc); break;
    // Any unlisted camera reference also gets the cockpit view.
    default: PlaceCockpit(dc); break;
  }
  for (int i = 0; i < 3; i++) {
    dc->camera_dir[i] = 0.0f;
    // Runs after placement to pick up the new eye; when a view had no object to look at, this is
    // the eye kept from before.
    scene->ear_pos[i] = dc->camera_pos[i];
  }
}
