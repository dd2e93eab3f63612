// Shadows, rotor wash, moving parts and lights of objects.
#include "draw/shadows.h"

#include <algorithm>

#include "core/core.h"
#include "core/options.h"
#include "draw/cull.h"
#include "draw/frame.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "util/mathconst.h"
#include "util/numconv.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

constexpr float kShadowMaxHeight = -100.0f;  // ground height relative to the object
constexpr float kShadowAlpha = 0.5f;
constexpr float kWashHalfSizePerRadius = 4.0f;
constexpr float kWashFadeHeight = 100.0f;
constexpr float kAnimMax = 65535.0f;
// Strobe fade: down to nothing over the first 30 percent of the dark
// phase's remaining fraction, up again over the rest.
constexpr float kStrobeDarkKnee = 0.3f;
// The two slopes are 0.5 / 0.3 and 0.5 / 0.7, so both ends of the dark phase meet the base
// intensity of 0.5 and the blink has no jump.
constexpr float kStrobeDarkFall = 1.6666666f;
constexpr float kStrobeDarkRise = 0.71428573f;
constexpr float kStrobeBase = 0.5f;

// Angles are in radians and positive the opposite way to GL's, hence the minus sign. A zero angle
// skips the matrix call.
void Turn(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(-rad * float(kRadToDeg), x, y, z);
}

// The shadow model at height hg below the object.
void DrawShadowAt(KOVDrawContext *dc, const KOVObject *obj, float hg) {
  const KOVVisualModel *model = obj->obj_models[KOVObjModelShadow];
  if (model == nullptr) return;
  StateGLState *s = &dc->display->state_gl;
  const GLboolean lighting = s->lighting, depth_mask = s->depth_mask;
  const GLenum shade = s->shade_model;
  StateGLDisable(s, GL_LIGHTING);
  StateGLEnable(s, GL_BLEND);
  StateGLDisable(s, GL_ALPHA_TEST);
  // The shadow is blended over the ground, so it must not write depth. The polygon offset pulls it
  // slightly towards the viewer; without it shadow and ground would lie in one plane and flicker.
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
  StateGLShadeModel(s, GL_FLAT);
  gl.PushMatrix();
  gl.Translatef(0.0f, hg, 0.0f);
  gl.Color4f(0.0f, 0.0f, 0.0f, kShadowAlpha);
  KOVVisualModelCallList(model);
  gl.PopMatrix();
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  // Polygon offset, blending and alpha test go to fixed values, not saved ones, so this expects to
  // be entered with the first two off and alpha test on. Lighting, depth mask and shade model come
  // from the values saved above.
  StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
  StateGLDisable(s, GL_BLEND);
  StateGLDepthMask(s, depth_mask);
  StateGLEnable(s, GL_ALPHA_TEST);
  StateGLShadeModel(s, shade);
}

// True when a wash square of this alpha, blended over the frame with depth
// writes off, leaves every pixel as it was: the fragment's alpha is then 0
// (the colour's alpha, through lighting only when the colour is the diffuse
// material, times the texture's under MODULATE) and the blend keeps the pixel.
bool WashBlendsToNothing(const StateGLState *s, float alpha) {
  // A negative alpha is clamped to 0 by GL, so it counts as nothing. Depth writes or a stencil
  // test could leave a trace even of an invisible square, so either one forces real drawing.
  if (alpha > 0.0f || !s->blend || s->depth_mask || s->stencil_test) return false;
  if (s->blend_src != GL_SRC_ALPHA || s->blend_dst != GL_ONE_MINUS_SRC_ALPHA) return false;
  if (s->lighting &&
      !(s->color_material && s->color_material_face != GL_BACK &&
        (s->color_material_mode == GL_AMBIENT_AND_DIFFUSE || s->color_material_mode == GL_DIFFUSE)))
    return false;
  // Under MODULATE a zero alpha stays zero whatever the texture holds; another environment mode
  // could bring in the texture's own alpha.
  if ((s->texture_1d || s->texture_2d) &&
      !(s->tex_env_pname == GL_TEXTURE_ENV_MODE && s->tex_env_param == GL_MODULATE))
    return false;
  return true;
}

// The rotor wash quads under a helicopter hg below it.
void DrawRotorWash(KOVDrawContext *dc, const KOVObjAircraft *ac, float hg) {
  StateGLState *s = &dc->display->state_gl;
  const GLboolean depth_mask = s->depth_mask;
  const GLenum shade = s->shade_model;
  gl.PushMatrix();
  gl.Translatef(0.0f, hg, 0.0f);
  StateGLEnable(s, GL_BLEND);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
  // The blend, depth and offset state is set once for all rotors; the texture frame, colour and
  // square are chosen per rotor.
  for (int i = 0; ac->rotors != nullptr && i < ac->total_rotors; i++) {
    const KOVObjRotor *rotor = ac->rotors[i];
    if (rotor == nullptr) continue;
    const std::uint32_t tilted = KOVObjRotorFlagCanPitch | KOVObjRotorFlagPitched;
    // Both bits have to be set to drop the wash; a rotor that can pitch but is not pitched still
    // gets it.
    if ((rotor->flags & tilted) == tilted) continue;
    if (!KOVIsTextureAllocated(dc->scene, rotor->wash_tex_num)) continue;
    MOXTexture *t = dc->scene->textures[rotor->wash_tex_num];
    int frame = WholeDrawn(float(rotor->wash_anim_pos) / kAnimMax * float(t->frame_count));
    // The animation position covers 0 to 65535 inclusive, so its top value lands one past the end:
    // with 8 frames 65535 gives 8, which is cut back to 7.
    frame = std::min(std::max(frame, 0), t->frame_count - 1);
    MOXTextureSelectFrame(t, frame);
    const float alpha = KOVDrawRotorWashAlpha(hg, dc->options->rotor_wash_vis_coeff, ac->throttle);
    gl.Color4f(1.0f, 1.0f, 1.0f, alpha);
    StateGLShadeModel(s, GL_FLAT);
    const float q = rotor->radius * kWashHalfSizePerRadius;
    if (KOVDrawObjectCulling() && WashBlendsToNothing(s, alpha)) {
      // Not rasterised (a big square, costly to fill): only the current
      // normal and texture coordinate the square leaves are set.
      gl.Normal3f(0.0f, 1.0f, 0.0f);
      gl.TexCoord2f(0.0f, 0.0f);
    } else {
      KOVDrawFlatSquare(q);
    }
  }
  StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
  StateGLDisable(s, GL_BLEND);
  StateGLDepthMask(s, depth_mask);
  StateGLEnable(s, GL_ALPHA_TEST);
  StateGLShadeModel(s, shade);
  gl.PopMatrix();
}

// Added control deflection of a control surface (types 0 to 8): heading
// and pitch parts.
void SurfaceAngles(const KOVObjPart *part, const KOVObjAircraft *ac, float *dh, float *dp) {
  *dh = *dp = 0.0f;
  // Without an aircraft record both deflections stay 0, and the surface is drawn at its base
  // angles.
  if (ac == nullptr) return;
  // Deflections scale with the whole travel from minimum to maximum. With pitch limits of -0.4 and
  // 0.4 rp is 0.8, so a bank input of 0.5 turns the left aileron by -0.4 and the right one by 0.4.
  const float rh = part->dir_max[0] - part->dir_min[0];
  const float rp = part->dir_max[1] - part->dir_min[1];
  const float h = ac->control_input[0], p = ac->control_input[1], b = ac->control_input[2];
  const float trim = ac->elevator_trim;
  switch (part->type) {
    case KOVObjPartTypeAileronLeft: *dp = -b * rp; break;
    case KOVObjPartTypeAileronRight: *dp = b * rp; break;
    case KOVObjPartTypeRudderTop: *dh = -h * rh; break;
    case KOVObjPartTypeRudderBottom: *dh = h * rh; break;
    case KOVObjPartTypeElevator: *dp = -(p + trim) * rp; break;
    case KOVObjPartTypeCannard: *dp = (p + trim) * rp; break;
    // Combined surfaces take half of the pitch and bank commands together. With pitch plus trim
    // 0.4 and bank 0.2 the left turns by -0.3 rp and the right by -0.1 rp: the shared part is
    // pitch, the difference bank.
    case KOVObjPartTypeAileronElevatorLeft: *dp = -0.5f * rp * (p + trim + b); break;
    case KOVObjPartTypeAileronElevatorRight: *dp = 0.5f * rp * (b - p - trim); break;
    case KOVObjPartTypeFlap: *dp = ac->flaps_position * rp; break;
    default: break;
  }
}

void LightPoint(StateGLState *s, const KOVObjLight *l, float size, float alpha, int flir) {
  // Point size cannot be changed between begin and end, so it is set first.
  StateGLPointSize(s, size);
  gl.Begin(GL_POINTS);
  if (flir) {
    // The infrared view keeps brightness and drops hue: the strongest channel becomes the grey
    // level, so a pure red lamp shows as bright as a white one.
    const float g = std::max({l->r, l->g, l->b});
    gl.Color4f(g, g, g, alpha);
  } else {
    gl.Color4f(l->r, l->g, l->b, alpha);
  }
  gl.Vertex3f(l->x, l->z, -l->y);
  gl.End();
}

}  // namespace

float KOVDrawRotorWashAlpha(float hg, float coeff, float throttle) {
  // Fades linearly from full at the ground to nothing at 100 m. For hg -25, coefficient 1 and
  // throttle 0.8 the result is 0.75 times 0.8, or 0.6. Nothing is clamped here: greater heights
  // give a negative alpha.
  return (hg / kWashFadeHeight + 1.0f) * coeff * throttle;
}

void KOVDrawObjectShadow(KOVDrawContext *dc, KOVObject *obj) {
  if (dc == nullptr || obj == nullptr || dc->display == nullptr) return;
  if (obj->obj_type == KOVObjTypeAircraft) {
    const auto *ac = static_cast<const KOVObjAircraft *>(obj->obj_data);
    // An aircraft object without its record has no ground height to offer, so its shadow is drawn
    // at the object's own level.
    if (ac == nullptr) {
      DrawShadowAt(dc, obj, 0.0f);
      return;
    }
    const float hg = ac->ground_minus_z;
    // Ends both wash and shadow for aircraft more than 100 m up, which also keeps the height
    // factor in the wash alpha from going negative.
    if (hg < kShadowMaxHeight) return;
    if (!dc->flir && dc->options->textured_objects && dc->options->prop_wash)
      DrawRotorWash(dc, ac, hg);
    // An aircraft that is on water and no longer flyable has no shadow; either condition alone
    // leaves it.
    if (!(ac->on_water && ac->air_worthy_state == KOVAirworthyStateNotFlyable))
      DrawShadowAt(dc, obj, hg);
    return;
  }
  if (obj->obj_type == KOVObjTypeFuelTank) {
    DrawShadowAt(dc, obj, 0.0f);
    return;
  }
  // Negative while the object is above ground: at 130 m over ground of 100 m it is -30, and the
  // shadow model is moved down by that much.
  const float hg = obj->obj_ground_elevation - obj->obj_pos[2];
  if (hg >= kShadowMaxHeight) DrawShadowAt(dc, obj, hg);
}

void KOVDrawPart(GWDisplay *display, const int *flir, KOVObject *obj, KOVObjPart *part) {
  if (display == nullptr || obj == nullptr || part == nullptr) return;
  StateGLState *s = &display->state_gl;
  const GLboolean lighting = s->lighting;
  // Infrared drawing needs the view switched on and an infrared model for this part; otherwise the
  // ordinary model is drawn with lighting untouched.
  const bool ir = flir != nullptr && *flir && part->visual_model_ir != nullptr;
  const KOVVisualModel *model = part->visual_model;
  if (ir) {
    StateGLDisable(s, GL_LIGHTING);
    KOVDrawSetColorFLIRTemperature(part->temperature);
    model = part->visual_model_ir;
  }
  // Can return after the infrared branch has been passed but not from within it, since that branch
  // has a model; so lighting is not left off here.
  if (model == nullptr) return;
  const auto *ac = obj->obj_type == KOVObjTypeAircraft
                       ? static_cast<const KOVObjAircraft *>(obj->obj_data)
                       : nullptr;
  const float a = float(part->anim_pos) / kAnimMax;
  gl.PushMatrix();
  // The two range tests depend on the order of the part type values: control surfaces form one
  // run, and air brake to landing gear another. A new type has to be placed in the run whose
  // movement it shares.
  if (part->type >= KOVObjPartTypeAileronLeft && part->type <= KOVObjPartTypeFlap) {
    float dh, dp;
    SurfaceAngles(part, ac, &dh, &dp);
    gl.Translatef(part->pos_base[0], part->pos_base[2], -part->pos_base[1]);
    Turn(part->dir_base[0] + dh, 0.0f, 1.0f, 0.0f);
    Turn(part->dir_base[1] + dp, 1.0f, 0.0f, 0.0f);
    Turn(part->dir_base[2], 0.0f, 0.0f, 1.0f);
    KOVVisualModelCallList(model);
  } else if (part->type >= KOVObjPartTypeAirBrake && part->type <= KOVObjPartTypeLandingGear) {
    const bool hidden = ((part->flags & KOVObjPartFlagHideStateMin) && part->anim_pos == 0) ||
                        ((part->flags & KOVObjPartFlagHideStateMax) && part->anim_pos == 0xffff);
    if (!hidden) {
      // Landing gear runs the other way: position 0 puts it at pos_max and 65535 at pos_min, while
      // the other types start from pos_min.
      const float e = part->type == KOVObjPartTypeLandingGear ? 1.0f - a : a;
      float p[3];
      for (int i = 0; i < 3; i++)
        p[i] = part->pos_min[i] + e * (part->pos_max[i] - part->pos_min[i]);
      gl.Translatef(p[0], p[2], -p[1]);
      // Positions are interpolated between two end points, but for angles dir_max is the turn
      // added at full travel: dir_min 0.1 and dir_max 0.5 end at 0.6, not 0.5.
      Turn(part->dir_min[0] + e * part->dir_max[0], 0.0f, 1.0f, 0.0f);
      Turn(part->dir_min[1] + e * part->dir_max[1], 1.0f, 0.0f, 0.0f);
      Turn(part->dir_min[2] + e * part->dir_max[2], 0.0f, 0.0f, 1.0f);
      KOVVisualModelCallList(model);
    }
  }
  gl.PopMatrix();
  if (ir && lighting) StateGLEnable(s, GL_LIGHTING);
}

KOVDrawLightLook KOVDrawLightIntensity(const KOVObjLight *l, long long now) {
  // A steady lamp is drawn as its halo alone, at full intensity.
  if (!(l->flags & KOVObjLightFlagStrobe)) return {1.0f, 0};
  if (l->on_time > 0) {
    if (l->off_int > 0) {
      // The fraction of the dark phase still to go, falling from 1 to 0. Intensity drops from 0.5
      // to nothing at 0.3, then climbs back to 0.5. With off_int 1000 and 650 to go t is 0.65 and
      // the intensity 0.25.
      const float t = float(l->on_time - now) / float(l->off_int);
      if (t > 0.0f && t < 1.0f) {
        const float i = t <= kStrobeDarkKnee ? (kStrobeDarkKnee - t) * kStrobeDarkFall
                                             : (t - kStrobeDarkKnee) * kStrobeDarkRise;
        return {i, i >= kStrobeBase ? 1 : 0};
      }
    }
    return {kStrobeBase, 1};
  }
  if (l->on_int > 0) {
    const float t = float(l->off_time - now) / float(l->on_int);
    if (t <= 0.0f || t >= 1.0f) return {kStrobeBase, 1};
    // The lit phase peaks at 1 halfway and is 0.5 at both ends: with a quarter of it left the
    // intensity is 0.75.
    return {t <= 0.5f ? kStrobeBase + t : kStrobeBase + (1.0f - t), 1};
  }
  return {kStrobeBase, 1};
}

void KOVDrawLights(GWDisplay *display, const int *flir, KOVObjLight **list, int total) {
  if (display == nullptr || list == nullptr || total < 1) return;
  StateGLState *s = &display->state_gl;
  const GLboolean lighting = s->lighting, alpha_test = s->alpha_test, tex2d = s->texture_2d;
  // The flag pointer may be null, which counts as the ordinary view.
  const int ir = flir != nullptr && *flir;
  StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_ALPHA_TEST);
  // Lamps are plain points: no texture the object's model left bound tints them.
  StateGLDisable(s, GL_TEXTURE_2D);
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLEnable(s, GL_POINT_SMOOTH);
  for (int i = 0; i < total; i++) {
    const KOVObjLight *l = list[i];
    if (l == nullptr || !(l->flags & KOVObjLightFlagOn) || (l->flags & KOVObjLightFlagSpot))
      continue;
    const KOVDrawLightLook look = KOVDrawLightIntensity(l, cur_millitime);
    const float r = float(l->radius);
    if (look.core) LightPoint(s, l, r > 1.0f ? r : 1.0f, l->a, ir);
    // The halo's size and alpha both follow the intensity: radius 4 at 0.75 gives a 6 pixel point
    // at three quarters of the lamp's alpha. The floor of 1 matters because GL rejects a point
    // size of zero.
    const float halo = 2.0f * r * look.intensity;
    LightPoint(s, l, halo > 1.0f ? halo : 1.0f, l->a * look.intensity, ir);
  }
  StateGLDisable(s, GL_POINT_SMOOTH);
  StateGLPointSize(s, 1.0f);
  StateGLDisable(s, GL_BLEND);
  if (alpha_test) StateGLEnable(s, GL_ALPHA_TEST);
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  if (tex2d) StateGLEnable(s, GL_TEXTURE_2D);
}
