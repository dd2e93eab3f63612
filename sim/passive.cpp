// Passive object motion: what nobody flies moves here once a pass. Helipads
// ride on their reference objects, people fall, smoke puffs drift and grow,
// fires and explosions step their frames, dropped fuel tanks fall and land.
#include "sim/passive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/core.h"
#include "draw/groundquery.h"
#include "models/texture.h"
#include "sim/effects.h"
#include "sim/objops.h"
#include "sim/warp.h"
#include "sound/source.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Moves or ages one object per call, choosing the routine by obj_type. A routine works out the new
// position from the object's type data and hands it to the warp functions, which place the object.
// Movement is scaled by dt, while frame steps, puff spawning and life spans run on the millisecond
// clock cur_millitime. Objects are not deleted here: a routine that is done with one sets
// obj_life_span, an absolute time, to 1, which is long past.
constexpr float kHumanFallSpeed = 3.0f;       // m/s
constexpr float kHumanFallMaxPerPass = 3.0f;  // m
constexpr float kGravity = 9.8f;              // m/s^2

// A dropped tank's landing.
constexpr float kTankSplashRadiusCoeff = 1.5f;
constexpr float kTankPuffStartCoeff = 0.5f;
constexpr float kTankPuffMaxCoeff = 2.0f;
constexpr long kTankPuffRespawnInt = 3000;     // ms
constexpr std::uint64_t kTankPuffLife = 3000;  // ms
constexpr float kDerivedRate = -1.0f;

std::uint64_t Now() {
  return static_cast<std::uint64_t>(cur_millitime);
}

// Plays a scene sound at the object, with event sounds on.
void PlaySceneSound(KOVCore *core, KOVScene *scene, const KOVObject *obj, const char *name) {
  if (!core->options.event_sounds) return;
  KOVSoundSourcePlayFromList(core->recorder, scene->scene_sounds, scene->total_scene_sounds, name,
                             obj->obj_pos, obj->obj_dir, scene->ear_pos);
}

void MoveHelipad(KOVCore *core, KOVScene *scene, KOVObject *obj) {
  auto *helipad = static_cast<KOVObjHelipad *>(obj->obj_data);
  // A helipad without the follow flag stays where it was placed.
  if (helipad == nullptr || (helipad->flags & KOVHelipadFlagFollowRefObject) == 0) return;
  const KOVObject *ref = KOVObjGetPtr(core->objects, core->total_objects, helipad->ref_obj_num);
  if (ref == nullptr) return;
  // Other kinds of reference object do not carry a helipad; it then keeps its last position.
  switch (ref->obj_type) {
    case KOVObjTypeVehicle:
    case KOVObjTypeVessel:
    case KOVObjTypeAircraft:
    case KOVObjTypeHuman: break;
    default: return;
  }
  // The position is rebuilt from the fixed offset and direction in each pass, so no error adds up
  // while the reference object moves.
  KOVSimWarpObjectRelative(scene, obj, core->objects, core->total_objects, helipad->ref_obj_num,
                           helipad->ref_offset, helipad->ref_dir);
}

void MoveHuman(KOVScene *scene, KOVObject *obj, float dt) {
  const auto *human = static_cast<const KOVObjHuman *>(obj->obj_data);
  // A human on a hoist must not fall, or this would pull against the hoist that holds it.
  if (human == nullptr || (human->flags & KOVHumanFlagHeldByHoist) != 0) return;
  float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], obj->obj_pos[2]};
  // The cap keeps one long pass from dropping a human too far: a dt of 2 gives 3 m instead of 6.
  pos[2] -= std::min(kHumanFallSpeed * dt, kHumanFallMaxPerPass);
  // This also lifts a human who is below the ground, for instance after the ground elevation rose.
  if (pos[2] < obj->obj_ground_elevation) pos[2] = obj->obj_ground_elevation;
  KOVSimWarpObject(scene, obj, pos, obj->obj_dir);
}

void MoveSmoke(KOVCore *core, KOVScene *scene, KOVObject *obj, float dt) {
  auto *smoke = static_cast<KOVObjSmoke *>(obj->obj_data);
  if (smoke == nullptr) return;

  if (smoke->units != nullptr) {
    int visible = 0;
    for (int i = 0; i < smoke->total_units; i++) {
      KOVSmokeUnit *u = &smoke->units[i];
      // A visibility of 0 or less marks a hidden puff, whose slot can be used again by the next
      // spawn.
      if (u->visibility <= 0.0f) continue;
      // Counted before the growth below may hide the puff, so a trail whose last puff fades in
      // this pass is ended in the next one.
      visible++;
      u->x += u->vx * dt;
      u->y += u->vy * dt;
      u->z += u->vz * dt;
      u->radius += smoke->radius_rate * dt;
      if (u->radius > smoke->radius_max) {
        u->radius = smoke->radius_max;
        if (smoke->hide_at_max) u->visibility = 0.0f;
      }
    }
    if (visible == 0 && smoke->delete_when_no_units) obj->obj_life_span = 1;
  }

  const KOVObject *followed = KOVObjGetPtr(core->objects, core->total_objects, smoke->ref_obj_num);
  // Done before the spawn below, so that a new puff starts where the followed object is in this
  // pass.
  if (followed != nullptr) KOVSimWarpObject(scene, obj, followed->obj_pos, nullptr);

  if (smoke->respawn_int > 0 && smoke->respawn_next <= Now()) {
    KOVSimSmokeSpawn(core, obj, smoke);
    // Counted from now and not from the missed time, so a long pause yields one spawn and not a
    // burst. An interval of 0 or less turns spawning off.
    smoke->respawn_next = Now() + smoke->respawn_int;
  }
}

// Steps the animation frame of a fire or explosion; with a scene texture the
// frames wrap at its frame count and, after the last pass, the object ends
// on its last frame.
void AdvanceFrames(KOVScene *scene, KOVObject *obj, std::uint64_t frame_int,
                   std::uint64_t *next_frame_time, int *cur_frame, int *frame_repeats,
                   int total_frame_repeats, int tex_num) {
  // At most one frame is stepped per pass, however late the pass comes.
  if (*next_frame_time <= Now()) {
    *next_frame_time = Now() + frame_int;
    (*cur_frame)++;
  }
  // Without a texture there is no frame count to wrap at, so the frame keeps rising and the object
  // is not ended here.
  if (!KOVIsTextureAllocated(scene, tex_num)) return;
  const MOXTexture *tex = scene->textures[tex_num];
  const int frames = tex != nullptr ? tex->frame_count : 1;
  if (*cur_frame >= frames) {
    *cur_frame = 0;
    (*frame_repeats)++;
    // With 4 frames and 2 repeats, the first wrap goes to frame 0; the second ends the object and
    // shows frame 3. A total of 0 or less loops without end.
    if (*frame_repeats >= total_frame_repeats && total_frame_repeats > 0) {
      obj->obj_life_span = 1;
      *cur_frame = frames - 1;
    }
  }
  // Also catches a texture with a frame count of 0, where frames - 1 above gives -1.
  if (*cur_frame < 0) *cur_frame = 0;
}

void MoveFire(KOVScene *scene, KOVObject *obj) {
  auto *fire = static_cast<KOVObjFire *>(obj->obj_data);
  // Comes before the test for type data, so a fire without any is still raised to the ground.
  if (obj->obj_pos[2] < obj->obj_ground_elevation) {
    const float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], obj->obj_ground_elevation};
    KOVSimWarpObject(scene, obj, pos, nullptr);
  }
  if (fire == nullptr) return;
  AdvanceFrames(scene, obj, fire->frame_int, &fire->next_frame_time, &fire->cur_frame,
                &fire->frame_repeats, fire->total_frame_repeats, fire->tex_num);
}

void MoveExplosion(KOVCore *core, KOVScene *scene, KOVObject *obj) {
  auto *ex = static_cast<KOVObjExplosion *>(obj->obj_data);
  if (ex == nullptr) return;
  AdvanceFrames(scene, obj, ex->frame_int, &ex->next_frame_time, &ex->cur_frame, &ex->frame_repeats,
                ex->total_frame_repeats, ex->tex_num);
  const KOVObject *followed = KOVObjGetPtr(core->objects, core->total_objects, ex->ref_obj_num);
  if (followed == nullptr) return;
  float pos[3] = {followed->obj_pos[0], followed->obj_pos[1], followed->obj_pos[2]};
  // Uses the ground under the explosion, not under the followed object. With the followed object
  // at 2, the ground at 5 and a radius of 10, mode 0 gives 5, mode 1 gives 15 and another mode
  // keeps 2.
  const float above_ground = std::max(pos[2], obj->obj_ground_elevation);
  if (ex->center_mode == 0) {
    pos[2] = above_ground;
  } else if (ex->center_mode == 1) {
    pos[2] = above_ground + ex->radius;
  }
  KOVSimWarpObject(scene, obj, pos, nullptr);
}

// The tank has come down at pos: it splashes on open water, else thuds and
// leaves a puff of light smoke.
void LandFuelTank(KOVCore *core, KOVScene *scene, KOVObject *obj, KOVObjFuelTank *tank,
                  float *pos) {
  const float r = KOVSimGetFlatContactRadius(obj);
  // Effects scale with the contact radius but not below 1: a radius of 0.4 gives a splash of 1.5,
  // a radius of 2 gives 3.
  const float c = r > 1.0f ? r : 1.0f;
  // The position is that of the tank's center, so the belly height is added to rest it on the
  // ground. The caller places the tank with the changed pos.
  pos[2] = obj->obj_ground_elevation + tank->belly_to_center_height;
  // Makes MoveFuelTank return early from now on, so the landing and its effects happen once.
  tank->flags |= KOVFuelTankFlagLanded;
  obj->obj_life_span = Now() + static_cast<std::uint64_t>(core->options.fuel_tank_life_span);

  const int n = KOVGetObjectNumberFromPointer(scene, core->objects, core->total_objects, obj);
  int over_something = 0, over_water = 0;
  KOVGetGHCOverWater(core, scene, &core->objects, &core->total_objects, n, &over_something,
                     &over_water);
  if (over_water) {
    // On water the center goes to the surface itself; set before the splash, which is created at
    // the same pos.
    pos[2] = obj->obj_ground_elevation;
    SplashCreate(core, scene, &core->objects, &core->total_objects, pos, kTankSplashRadiusCoeff * c,
                 n, "kov_splash", "kov_splash");
    PlaySceneSound(core, scene, obj, "splash_human");
  } else {
    SmokeCreate(scene, &core->objects, &core->total_objects, KOVSmokeTypeTrail, pos, nullptr,
                kTankPuffStartCoeff * c, kTankPuffMaxCoeff * c, kDerivedRate, 1, 1,
                kTankPuffRespawnInt, "kov_smoke_light", -1, Now() + kTankPuffLife);
    PlaySceneSound(core, scene, obj, "thud_medium");
  }
}

void MoveFuelTank(KOVCore *core, KOVScene *scene, KOVObject *obj, float dt) {
  auto *tank = static_cast<KOVObjFuelTank *>(obj->obj_data);
  if (tank == nullptr || (tank->flags & KOVFuelTankFlagLanded) != 0) return;

  // Speed is updated before the position, and vel_z_min, a negative number, limits the fall. From
  // rest with dt 0.1 the speed becomes -0.98 and the tank drops 0.098 m.
  tank->vel_z = std::max(tank->vel_z - kGravity * dt, tank->vel_z_min);
  const float h = obj->obj_dir[0];
  const float c = std::cos(h), s = std::sin(h);
  float pos[3] = {obj->obj_pos[0], obj->obj_pos[1], obj->obj_pos[2]};
  // Turns the tank's own velocity into world axes by its heading. At heading 0 the axes agree; at
  // 90 degrees vel_y moves it along +x and vel_x along -y.
  pos[0] += dt * (tank->vel_x * c + tank->vel_y * s);
  pos[1] += dt * (tank->vel_y * c - tank->vel_x * s);
  pos[2] += dt * tank->vel_z;
  // Tests the belly, not the center; LandFuelTank then corrects pos[2] before the one warp below.
  if (pos[2] - tank->belly_to_center_height < obj->obj_ground_elevation) {
    LandFuelTank(core, scene, obj, tank, pos);
  }
  KOVSimWarpObject(scene, obj, pos, nullptr);
}

}  // namespace

int KOVSimApplyNaturalForce(KOVCore *core, KOVObject *obj) {
  if (core == nullptr || core->scene == nullptr || obj == nullptr) return -1;
  KOVScene *scene = core->scene;
  // One step for all the routines, so time compression speeds up falling and drifting alike.
  const float dt = time_compensation * time_compression;
  switch (obj->obj_type) {
    case KOVObjTypeHelipad: MoveHelipad(core, scene, obj); break;
    case KOVObjTypeHuman: MoveHuman(scene, obj, dt); break;
    case KOVObjTypeSmoke: MoveSmoke(core, scene, obj, dt); break;
    case KOVObjTypeFire: MoveFire(scene, obj); break;
    case KOVObjTypeExplosion: MoveExplosion(core, scene, obj); break;
    case KOVObjTypeFuelTank: MoveFuelTank(core, scene, obj, dt); break;
    default: break;
  }
  return 0;
}
