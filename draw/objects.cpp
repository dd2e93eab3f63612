// The object pass of the frame and the effect objects.
#include "draw/objects.h"

#include <algorithm>

#include "core/options.h"
#include "draw/aircraft.h"
#include "draw/cull.h"
#include "draw/frame.h"
#include "draw/geomlist.h"
#include "draw/helipad.h"
#include "draw/human.h"
#include "draw/premodeled.h"
#include "draw/runway.h"
#include "draw/shadows.h"
#include "draw/terrain.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/effects.h"
#include "util/mathconst.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Alpha test reference of textured objects.
constexpr float kObjAlphaRef = 0.5f;

constexpr float kPointSizeSparks = 2.0f;

// The sign is flipped because scene angles grow clockwise while GL turns counter-clockwise. A
// heading of pi/2 becomes Rotatef(-90) about y, which swings GL -z (scene +y) round to +x. A zero
// angle sends no GL call.
void Turn(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(-rad * float(kRadToDeg), x, y, z);
}

// The texture number is checked before the array is indexed, so a number with no texture comes
// back as null and callers need to test only the pointer.
MOXTexture *SceneTexture(KOVScene *scene, int num) {
  return KOVIsTextureAllocated(scene, num) ? scene->textures[num] : nullptr;
}

// Alpha test on, blending off, point size 1: the state each object leaves.
void ForceClosingState(StateGLState *s) {
  StateGLEnableF(s, GL_ALPHA_TEST, GL_TRUE);
  StateGLDisableF(s, GL_BLEND, GL_TRUE);
  StateGLPointSize(s, 1.0f);
}

// A self-lit model drawn unlit, lighting back as it was.
void DrawUnlit(StateGLState *s, const KOVVisualModel *model) {
  // The lighting flag comes from the state cache. Light is turned back on only if it was on, so a
  // caller that already draws unlit stays unlit.
  const GLboolean lighting = s->lighting;
  StateGLDisable(s, GL_LIGHTING);
  KOVVisualModelCallList(model);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
}

// Light positions are taken in the current matrix, so this belongs between KOVDrawObjPlace and
// KOVDrawObjClose, where every caller in the pass has it.
void DrawLights(KOVDrawContext *dc, KOVObject *obj) {
  KOVDrawLights(dc->display, &dc->flir, obj->obj_lights, obj->total_obj_lights);
}

// Turns the current matrix to face the camera from a world point.
void FaceCamera(const KOVDrawContext *dc, const float *pos) {
  // The caller must already have moved the matrix to pos, since only the two turns are made here.
  // Heading goes first and pitch second, so the pitch acts about the axis that heading has already
  // turned. There is no bank, so billboards stay upright.
  float dir[3];
  KOVDrawGetDirFromPos(dc->camera_pos, pos, dir);
  Turn(dir[0], 0.0f, 1.0f, 0.0f);
  Turn(dir[1], 1.0f, 0.0f, 0.0f);
}

// A quad with normal up in the billboard plane with texture (0,1) at its
// first corner and going round.
void BillboardQuad(float x0, float y0, float x1, float y1) {
  // The quad lies at z = 0 and gets its direction from the turn made by FaceCamera. Texture t is 1
  // along y0 and 0 along y1, so the t = 0 edge of the image is on top for callers that pass y1
  // above y0.
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  gl.Vertex3f(x0, y0, 0.0f);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex3f(x1, y0, 0.0f);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3f(x1, y1, 0.0f);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3f(x0, y1, 0.0f);
  gl.End();
}

// Type 10: smoke puffs and sparks.
void DrawSmoke(KOVDrawContext *dc, KOVObject *obj) {
  // The record is read without a null test, so DrawObject has to check obj_data before calling.
  const auto *smoke = static_cast<const KOVObjSmoke *>(obj->obj_data);
  StateGLState *s = KOVDrawStateGL(dc);
  // Lighting, texturing and shade model are kept for restoring at the end. KOVDrawObjDepthAndShade
  // sets the shade model again for the next object, but not the other two.
  const GLboolean lighting = s->lighting, tex2d = s->texture_2d;
  const GLenum shade = s->shade_model;
  MOXTexture *t = SceneTexture(dc->scene, smoke->tex_num);
  MOXTextureSelect(t);
  // Without a texture (sparks have none) the puffs are drawn untextured.
  if (t == nullptr) StateGLDisable(s, GL_TEXTURE_2D);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  bool draw = true;
  // Sparks are drawn unlit so that they show their own colour in full. Smoke keeps the current
  // lighting and is left out of the infrared view.
  switch (smoke->type) {
    case KOVSmokeTypeSparks:
      StateGLShadeModel(s, GL_FLAT);
      StateGLDisable(s, GL_LIGHTING);
      break;
    case KOVSmokeTypeSmoke:
      if (dc->flir)
        draw = false;
      else
        StateGLShadeModel(s, GL_FLAT);
      break;
    case 2: StateGLShadeModel(s, GL_FLAT); break;
    default: break;
  }
  // When nothing is to be drawn the loop is passed over instead of returning early, so the state
  // changed above is still put back below.
  for (int i = 0; draw && smoke->units != nullptr && i < smoke->total_units; i++) {
    const KOVSmokeUnit *u = &smoke->units[i];
    if (u->visibility <= 0.0f) continue;
    const float pos[3] = {u->x, u->y, u->z};
    if (smoke->type == KOVSmokeTypeSmoke) {
      gl.PushMatrix();
      // Scene coordinates have z up and GL has y up, so (x, y, z) goes in as (x, z, -y): a puff at
      // (10, 20, 5) is placed at (10, 5, -20). The other placements in the pass use the same
      // mapping.
      gl.Translatef(u->x, u->z, -u->y);
      FaceCamera(dc, pos);
      BillboardQuad(-u->radius, -u->radius, u->radius, u->radius);
      gl.PopMatrix();
    } else if (smoke->type == KOVSmokeTypeSparks) {
      StateGLEnable(s, GL_POINT_SMOOTH);
      StateGLPointSize(s, kPointSizeSparks);
      if (dc->flir) {
        // The infrared view has no colour, so a spark takes the grey of its strongest channel:
        // (1.0, 0.6, 0.2) becomes 1.0 in all three. Alpha is kept.
        const float g = std::max({u->r, u->g, u->b});
        gl.Color4f(g, g, g, u->a);
      } else {
        gl.Color4f(u->r, u->g, u->b, u->a);
      }
      gl.PushMatrix();
      gl.Translatef(u->x, u->z, -u->y);
      gl.Begin(GL_POINTS);
      gl.Normal3f(0.0f, 1.0f, 0.0f);
      gl.Vertex3f(0.0f, 0.0f, 0.0f);
      gl.End();
      gl.PopMatrix();
      StateGLDisable(s, GL_POINT_SMOOTH);
      StateGLPointSize(s, 1.0f);
    }
  }
  StateGLShadeModel(s, shade);
  // Lighting and texturing are only ever switched off above, so it is enough to switch back on
  // what was on at entry.
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
  ForceClosingState(s);
}

// Selects the frame of an animated effect texture, capped to its frames.
void SelectEffectFrame(MOXTexture *t, int frame) {
  // The upper limit is applied first and zero last, so the result cannot be negative. With 8
  // frames, frame 9 becomes 7; with a frame count of 0 the limit is -1 and the result is still 0.
  frame = std::max(0, std::min(frame, t->frame_count - 1));
  MOXTextureSelectFrame(t, frame);
}

// Type 11: a fire billboard standing on the object.
void DrawFire(KOVDrawContext *dc, KOVObject *obj) {
  StateGLState *s = KOVDrawStateGL(dc);
  // The matrix is pushed before the record and the texture are tested, so each path, including
  // those that draw nothing, ends in the same closing state and a single pop.
  gl.PushMatrix();
  gl.Translatef(obj->obj_pos[0], obj->obj_pos[2], -obj->obj_pos[1]);
  FaceCamera(dc, obj->obj_pos);
  const auto *fire = static_cast<const KOVObjFire *>(obj->obj_data);
  if (fire != nullptr) {
    MOXTexture *t = SceneTexture(dc->scene, dc->flir ? fire->ir_tex_num : fire->tex_num);
    // Negative sizes are raised to 0, which gives a quad without area instead of a mirrored one.
    const float radius = std::max(0.0f, fire->radius), height = std::max(0.0f, fire->height);
    if (t != nullptr) {
      SelectEffectFrame(t, fire->cur_frame);
      gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
      const GLenum shade = s->shade_model;
      const GLboolean lighting = s->lighting;
      StateGLShadeModel(s, GL_FLAT);
      StateGLDisable(s, GL_LIGHTING);
      // The quad starts at y = 0 and not at -height, which puts the foot of the flames at the
      // object's position.
      BillboardQuad(-radius, 0.0f, radius, height);
      StateGLShadeModel(s, shade);
      if (lighting) StateGLEnable(s, GL_LIGHTING);
    }
  }
  ForceClosingState(s);
  gl.PopMatrix();
}

// Type 12: an explosion or splash billboard centred on the object.
void DrawExplosion(KOVDrawContext *dc, KOVObject *obj) {
  StateGLState *s = KOVDrawStateGL(dc);
  gl.PushMatrix();
  gl.Translatef(obj->obj_pos[0], obj->obj_pos[2], -obj->obj_pos[1]);
  FaceCamera(dc, obj->obj_pos);
  const auto *ex = static_cast<const KOVObjExplosion *>(obj->obj_data);
  if (ex != nullptr) {
    MOXTexture *t = SceneTexture(dc->scene, dc->flir ? ex->ir_tex_num : ex->tex_num);
    if (t != nullptr) {
      SelectEffectFrame(t, ex->cur_frame);
      gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
      const GLenum shade = s->shade_model;
      const GLboolean lighting = s->lighting;
      // A splash keeps the scene lighting, while kinds 1 and 2 are drawn unlit at full brightness.
      // Other kinds keep both the shade model and the lighting they came with.
      if (ex->kind == KOVExplosionKindSplash) {
        StateGLShadeModel(s, GL_FLAT);
      } else if (ex->kind == 1 || ex->kind == 2) {
        StateGLShadeModel(s, GL_FLAT);
        StateGLDisable(s, GL_LIGHTING);
      }
      const float r = ex->radius;
      BillboardQuad(-r, -r, r, r);
      StateGLShadeModel(s, shade);
      if (lighting) StateGLEnable(s, GL_LIGHTING);
    }
  }
  ForceClosingState(s);
  gl.PopMatrix();
}

// Types 1, 2, 3 and 14.
void DrawModelObject(KOVDrawContext *dc, KOVObject *obj) {
  // With a far model, a far range of 500 and a range of 2000, an object at 400 takes the near path
  // and one at 900 the far path. Without a far model the limit is the range itself, and since
  // DrawObject has already turned away objects beyond it, the far path is not reached with a null
  // model.
  if (KOVDrawObjDistance2(dc, obj) <= KOVDrawObjFarLimit(obj))
    KOVDrawObjNear(dc, obj);
  else
    KOVDrawObjFar(dc, obj);
}

// Range and cloud cover are worked out once, and each type then applies the tests that suit it.
// Smoke, fire and explosions are not hidden by clouds, and aircraft are handed to their own drawer
// with neither test. An unknown type draws nothing.
void DrawObject(KOVDrawContext *dc, KOVObject *obj) {
  const float d2 = KOVDrawObjDistance2(dc, obj);
  const bool in_range = KOVDrawObjInRange(d2, obj->obj_range) != 0;
  const bool hidden = KOVDrawObjIsHiddenByClouds(dc, obj) != 0;
  switch (obj->obj_type) {
    case KOVObjTypeStatic:
    case KOVObjTypeVehicle:
    case KOVObjTypeVessel:
    case KOVObjTypeFuelTank:
      if (in_range && !hidden) DrawModelObject(dc, obj);
      break;
    case KOVObjTypeAircraft:
      if (obj->obj_data != nullptr) KOVDrawAircraft(dc, obj);
      break;
    case KOVObjTypeGround:
      if (!in_range || hidden) break;
      // KOVDrawObjPlace leaves a matrix pushed that KOVDrawObjClose pops, so no path may leave
      // between the two. The last argument of the closing call is 1 wherever
      // KOVDrawObjPolygonOffset was called, so that its state is undone.
      KOVDrawObjPlace(dc, obj, 0);
      KOVDrawObjPolygonOffset(dc, obj);
      KOVDrawObjModelSet(dc, obj);
      DrawLights(dc, obj);
      KOVDrawObjClose(dc, obj, 1);
      break;
    case KOVObjTypeRunway:
      // A runway higher than the camera is skipped because its surface could only be seen from
      // beneath: at 60 with the camera at 50 it is not drawn.
      if (obj->obj_data == nullptr || hidden || obj->obj_pos[2] > dc->camera_pos[2] || !in_range)
        break;
      KOVDrawObjPlace(dc, obj, 0);
      KOVDrawObjPolygonOffset(dc, obj);
      KOVDrawRunway(dc, obj, static_cast<KOVObjRunway *>(obj->obj_data),
                    KOVDrawObjDistance3(dc, obj));
      KOVDrawObjClose(dc, obj, 1);
      break;
    case KOVObjTypeHelipad:
      if (obj->obj_data == nullptr || hidden || !in_range) break;
      KOVDrawObjPlace(dc, obj, 0);
      KOVDrawObjPolygonOffset(dc, obj);
      KOVDrawHelipad(dc, obj, static_cast<KOVObjHelipad *>(obj->obj_data),
                     KOVDrawObjDistance3(dc, obj));
      KOVDrawObjClose(dc, obj, 1);
      break;
    case KOVObjTypeHuman:
      if (obj->obj_data == nullptr || !in_range || hidden) break;
      // A human gets a shadow but no polygon offset, hence 1 here and 0 in the closing call.
      KOVDrawObjPlace(dc, obj, 1);
      KOVDrawHuman(dc, obj, static_cast<KOVObjHuman *>(obj->obj_data));
      KOVDrawObjClose(dc, obj, 0);
      break;
    case KOVObjTypeSmoke:
      // The record is tested here because DrawSmoke reads it at once. DrawFire and DrawExplosion
      // make that test themselves.
      if (in_range && obj->obj_data != nullptr && dc->options->smoke_trails) DrawSmoke(dc, obj);
      break;
    case KOVObjTypeFire:
      if (in_range) DrawFire(dc, obj);
      break;
    case KOVObjTypeExplosion:
      if (in_range) DrawExplosion(dc, obj);
      break;
    case KOVObjTypePremodeled:
      if (!in_range || hidden) break;
      KOVDrawObjPlace(dc, obj, 0);
      KOVDrawPremodeled(dc, obj, static_cast<KOVObjPremodeled *>(obj->obj_data),
                        KOVDrawObjDistance3(dc, obj));
      DrawLights(dc, obj);
      KOVDrawObjClose(dc, obj, 0);
      break;
    default: break;
  }
}

}  // namespace

// Every object starts from its own depth and shade state.
void KOVDrawObjDepthAndShade(StateGLState *s, const KOVObject *obj) {
  // An object without depth test covers whatever was drawn before it. It also leaves no depth
  // behind, so later objects are not hidden by it.
  if (obj->obj_flags & KOVObjFlagNoDepthTest) {
    StateGLDisable(s, GL_DEPTH_TEST);
    StateGLDepthFunc(s, GL_ALWAYS);
    StateGLDepthMask(s, GL_FALSE);
  } else {
    StateGLEnable(s, GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn later at exactly the same depth replace the earlier one.
    StateGLDepthFunc(s, GL_LEQUAL);
    StateGLDepthMask(s, GL_TRUE);
  }
  StateGLShadeModel(s, (obj->obj_flags & KOVObjFlagShadeModelSmooth) ? GL_SMOOTH : GL_FLAT);
}

void KOVDrawObjTexturing(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  if (dc->options->textured_objects) {
    StateGLEnable(s, GL_ALPHA_TEST);
    // Fragments with alpha of 0.5 or less are dropped before they reach the depth buffer, so the
    // cut-out parts of a texture do not hide what lies behind them.
    StateGLAlphaFunc(s, GL_GREATER, kObjAlphaRef);
    StateGLEnable(s, GL_TEXTURE_2D);
    StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  } else {
    StateGLDisable(s, GL_TEXTURE_2D);
  }
  StateGLDisable(s, GL_TEXTURE_1D);
}

// Both arguments are plain distances, not squares, and the limit counts as in range: 1000 against
// a range of 1000 gives 1.
int KOVDrawObjInRange(float d2, float range) {
  return d2 <= range ? 1 : 0;
}

// Both comparisons are strict. With a layer at 2000, a camera at 3000 and an object at 500, the
// object is hidden; with the camera or the object exactly at 2000 it is not. Seen from below the
// layer, nothing is hidden.
int KOVDrawObjHiddenByClouds(int has_layer, float layer_z, float camera_z, float obj_z) {
  return has_layer && camera_z > layer_z && obj_z < layer_z ? 1 : 0;
}

float KOVDrawObjFarLimit(const KOVObject *obj) {
  return obj->obj_models[KOVObjModelFar] != nullptr ? obj->obj_range_far : obj->obj_range;
}

// An "only" flag takes a model away outside its phase, and without the flag the model is drawn in
// each phase. By day with no flags and neither infrared nor night model the mask is 0x1 + 0x8 +
// 0x10 = 0x19. The dawn and dusk bits do not tell whether those models exist.
unsigned KOVDrawModelMask(std::uint64_t flags, int phase, int flir, int has_ir, int has_night) {
  unsigned mask = 0;
  if (!((flags & KOVObjFlagStandardDayOnly) && phase != KOVDayPhaseDay))
    mask |= (flir && has_ir) ? KOVDrawModelStandardIR : KOVDrawModelStandard;
  // The infrared view stops here, so the self-lit models stay out of it. Without an infrared model
  // the standard one was chosen above as a fallback.
  if (flir) return mask;
  if (!((flags & KOVObjFlagDawnOnly) && phase != KOVDayPhaseDawn)) mask |= KOVDrawModelDawn;
  if (!((flags & KOVObjFlagDuskOnly) && phase != KOVDayPhaseDusk)) mask |= KOVDrawModelDusk;
  // A night-only model also shows at dusk or dawn when the matching extra flag is set: night-only
  // with the dusk flag draws at night and at dusk, but not at dawn or by day.
  if (has_night && (!(flags & KOVObjFlagNightOnly) || phase == KOVDayPhaseNight ||
                    (phase == KOVDayPhaseDusk && (flags & KOVObjFlagNightAtDusk)) ||
                    (phase == KOVDayPhaseDawn && (flags & KOVObjFlagNightAtDawn))))
    mask |= KOVDrawModelNight;
  return mask;
}

// Height is left out, so an object straight below the camera is at distance 0 however high the
// camera flies. The subtraction is done in double to keep small differences between large
// coordinates.
float KOVDrawObjDistance2(const KOVDrawContext *dc, const KOVObject *obj) {
  return float(SFMHypot2(double(obj->obj_pos[0]) - dc->camera_pos[0],
                         double(obj->obj_pos[1]) - dc->camera_pos[1]));
}

// The ground distance is combined with the height difference: 300 along the ground and 400 in
// height give 500.
float KOVDrawObjDistance3(const KOVDrawContext *dc, const KOVObject *obj) {
  return float(
      SFMHypot2(KOVDrawObjDistance2(dc, obj), double(obj->obj_pos[2]) - dc->camera_pos[2]));
}

int KOVDrawObjIsHiddenByClouds(const KOVDrawContext *dc, const KOVObject *obj) {
  const KOVCloudLayer *layer = dc->cloud_layer_lowest;
  // Without a layer the height passed is a mere filler, since has_layer is then 0 and decides the
  // result by itself.
  return KOVDrawObjHiddenByClouds(layer != nullptr, layer != nullptr ? layer->z : 0.0f,
                                  dc->camera_pos[2], obj->obj_pos[2]);
}

// The shadow comes after the heading but before pitch and bank, so it turns with the object yet
// does not tilt with it. The matrix stays pushed until KOVDrawObjClose.
void KOVDrawObjPlace(KOVDrawContext *dc, KOVObject *obj, int with_shadow) {
  gl.PushMatrix();
  gl.Translatef(obj->obj_pos[0], obj->obj_pos[2], -obj->obj_pos[1]);
  Turn(obj->obj_dir[0], 0.0f, 1.0f, 0.0f);
  if (with_shadow) KOVDrawObjectShadow(dc, obj);
  Turn(obj->obj_dir[1], 1.0f, 0.0f, 0.0f);
  Turn(obj->obj_dir[2], 0.0f, 0.0f, 1.0f);
}

void KOVDrawObjPolygonOffset(KOVDrawContext *dc, const KOVObject *obj) {
  StateGLState *s = KOVDrawStateGL(dc);
  const float factor = dc->options->gl_polygon_offset_factor;
  // Negative units move the surface towards the viewer, and the reverse flag negates both values.
  // If both flags are set, this first one wins. Unless the write-depth flag is set, depth writes
  // stop, so the shifted depth is not left in the buffer.
  if (obj->obj_flags & KOVObjFlagPolygonOffset) {
    if (!(obj->obj_flags & KOVObjFlagPolygonOffsetWriteDepth)) StateGLDepthMask(s, GL_FALSE);
    StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
    StateGLPolygonOffset(s, factor, -1.0f);
  } else if (obj->obj_flags & KOVObjFlagPolygonOffsetReverse) {
    if (!(obj->obj_flags & KOVObjFlagPolygonOffsetWriteDepth)) StateGLDepthMask(s, GL_FALSE);
    StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
    StateGLPolygonOffset(s, -factor, 1.0f);
  }
}

// Call it once for each KOVDrawObjPlace. Depth writes are turned on again only for objects with an
// offset flag; KOVDrawObjDepthAndShade sets them anew for the next object in any case.
void KOVDrawObjClose(KOVDrawContext *dc, const KOVObject *obj, int with_polygon_offset) {
  StateGLState *s = KOVDrawStateGL(dc);
  if (with_polygon_offset &&
      (obj->obj_flags & (KOVObjFlagPolygonOffset | KOVObjFlagPolygonOffsetReverse))) {
    StateGLDepthMask(s, GL_TRUE);
    StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
  }
  ForceClosingState(s);
  gl.PopMatrix();
}

void KOVDrawObjModelSet(KOVDrawContext *dc, KOVObject *obj) {
  StateGLState *s = KOVDrawStateGL(dc);
  KOVVisualModel **m = obj->obj_models;
  const unsigned mask =
      KOVDrawModelMask(obj->obj_flags, dc->scene->day_phase, dc->flir,
                       m[KOVObjModelStandardIR] != nullptr, m[KOVObjModelNight] != nullptr);
  // The infrared model replaces the standard one. It is drawn unlit so that its shade comes from
  // the object's temperature and not from the sun.
  if (mask & KOVDrawModelStandardIR) {
    const GLboolean lighting = s->lighting;
    StateGLDisable(s, GL_LIGHTING);
    KOVDrawSetColorFLIRTemperature(obj->obj_temperature);
    KOVVisualModelCallList(m[KOVObjModelStandardIR]);
    if (lighting) StateGLEnable(s, GL_LIGHTING);
  } else if (mask & KOVDrawModelStandard) {
    // A terrain model is drawn by chunks, those off the window left out.
    KOVDrawTerrainCallList(m[KOVObjModelStandard]);
  }
  // These models are drawn in addition to the standard one, at the same placement, and more than
  // one of them may be drawn.
  if (mask & KOVDrawModelDawn) DrawUnlit(s, m[KOVObjModelDawn]);
  if (mask & KOVDrawModelDusk) DrawUnlit(s, m[KOVObjModelDusk]);
  if (mask & KOVDrawModelNight) DrawUnlit(s, m[KOVObjModelNight]);
}

void KOVDrawObjFar(KOVDrawContext *dc, KOVObject *obj) {
  KOVDrawObjPlace(dc, obj, 0);
  KOVDrawObjPolygonOffset(dc, obj);
  // Only the model is left out when it is not day. The lights below are still drawn, so at night
  // such an object can show as lights alone.
  if (!((obj->obj_flags & KOVObjFlagFarDayOnly) && dc->scene->day_phase != KOVDayPhaseDay))
    KOVVisualModelCallList(obj->obj_models[KOVObjModelFar]);
  DrawLights(dc, obj);
  KOVDrawObjClose(dc, obj, 1);
}

void KOVDrawObjNear(KOVDrawContext *dc, KOVObject *obj) {
  KOVDrawObjPlace(dc, obj, 1);
  KOVDrawObjPolygonOffset(dc, obj);
  KOVDrawObjModelSet(dc, obj);
  DrawLights(dc, obj);
  KOVDrawObjClose(dc, obj, 1);
}

// Each slot gets its depth and shade state, is tested against the window and then goes to
// DrawObject in full or quietly. The list order is the drawing order, which matters for objects
// drawn without depth test or depth writes.
void KOVDrawObjects(KOVDrawContext *dc) {
  if (dc == nullptr || dc->display == nullptr || dc->scene == nullptr || dc->objects == nullptr)
    return;
  StateGLState *s = KOVDrawStateGL(dc);
  // Objects in range that cannot touch the window run their drawers quietly:
  // same state and current values left behind, no geometry sent.
  KOVDrawFrustum frustum{};
  const bool context = dc->display->context_count > 0 && dc->display->glx_contexts != nullptr;
  // The frustum started as zeros, so when culling is off or there is no context it stays invalid
  // and every object takes the full path.
  if (context) KOVDrawPassViewOpen(KOVDrawObjectCulling() ? &frustum : nullptr);
  // Sky and ground go to the rasteriser now, which fills them while the
  // objects' geometry is set up (the software GL rasterises only what was
  // flushed); the pixels are the same.
  if (context && dc->total_objects > 0) gl.Flush();
  KOVDrawGeomListsPass(1);
  for (int i = 0; i < dc->total_objects; i++) {
    KOVObject *obj = dc->objects[i];
    if (obj == nullptr) continue;
    // This comes before the frustum test, so an object drawn quietly leaves the same state as one
    // drawn in full.
    KOVDrawObjDepthAndShade(s, obj);
    // Objects out of range are spared the frustum test, as most types then draw nothing. They
    // still go to DrawObject, because it hands on aircraft at any distance.
    if (frustum.valid && KOVDrawObjInRange(KOVDrawObjDistance2(dc, obj), obj->obj_range) &&
        KOVDrawObjOutsideFrustum(dc, &frustum, obj)) {
      KOVDrawQuietBegin();
      DrawObject(dc, obj);
      KOVDrawQuietEnd();
      continue;
    }
    // The flush comes before each object drawn in full and once more after the loop, so a run of
    // quiet objects is followed by one even at the end of the list.
    KOVDrawQuietFlush();
    DrawObject(dc, obj);
  }
  KOVDrawGeomListsPass(0);
  KOVDrawPassViewClose();
  KOVDrawQuietFlush();
}
