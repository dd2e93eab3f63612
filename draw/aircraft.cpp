// Aircraft drawing, their engine and warning sounds, and the searchlight.
#include "draw/aircraft.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/core.h"
#include "core/options.h"
#include "draw/frame.h"
#include "draw/human.h"
#include "draw/objects.h"
#include "draw/shadows.h"
#include "draw/util.h"
#include "gctl/gctl.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sim/ground.h"
#include "sim/objops.h"
#include "sound/source.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Animation positions are divided by this, so 0 to 65535 becomes 0 to 1.
constexpr float kAnimMax = 65535.0f;
constexpr float kQuarterTurn = 1.570796325f;
constexpr float kControlTilt = 0.0872664625f;  // 5 degrees per unit of control
constexpr float kSpinTurn = 6.2831853f;
constexpr float kBladeTurn = 6.2831854f;
constexpr float kBlurThrottle = 0.32f;
constexpr float kBlurGreenPerThrottle = 0.4f;
// The sine of 36 degrees, the angle at which BladeArc starts and ends. It makes the straight inner
// edge of a blurred blade as wide as the two ends of its arc.
constexpr float kBladeHalfChord = 0.5877852517f;
constexpr int kMaxBlades = 64;  // the blade count comes from the object file
constexpr float kSearchlightDark = 0.75f;
// GL counts the cutoff from the axis of the beam, so the whole cone is 150 degrees wide.
constexpr float kSpotCutOff = 75.0f;
constexpr float kSpotLinearAttenuation = 0.01f;
constexpr float kSpotMaxHeight = 600.0f;
constexpr float kSpotRadiusSpan = 140.0f;
constexpr float kSpotRadiusMin = 25.0f;
constexpr float kRopeGrey = 0.9f;
constexpr float kHookOffset = 0.3f;
constexpr float kDiverHeight = 1.9f, kDiverMass = 54.0f;
constexpr float kBasketNormalSide = 0.33f, kBasketNormalUp = 0.88f;
constexpr float kBasketStripe = 0.9f;

// Takes radians that grow clockwise about the axis, while GL takes degrees that grow
// counterclockwise, hence the minus sign: a quarter turn of 1.5708 becomes -90. A zero angle makes
// no GL call.
void Turn(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(-rad * float(kRadToDeg), x, y, z);
}

// A number with no allocated texture gives null, the value this code also selects to end
// texturing, so a missing texture does not stop the drawing.
MOXTexture *SceneTexture(KOVScene *scene, int num) {
  return KOVIsTextureAllocated(scene, num) ? scene->textures[num] : nullptr;
}

SoundRecorder *Recorder(const KOVDrawContext *dc) {
  return dc->core != nullptr ? dc->core->recorder : nullptr;
}

// The player's indicator flags of the frame and its stall and overspeed
// warnings; no other aircraft sounds a warning.
void PlayerIndicators(KOVDrawContext *dc, KOVObject *obj, KOVObjAircraft *ac) {
  const GCtl *g = dc->gctl;
  dc->wheel_brakes = g->wheel_brakes_state;
  // Brakes whose state is 0 but whose coefficient is above 0 are shown as on; a state other than 0
  // is kept as it is.
  if (dc->wheel_brakes == 0 && g->wheel_brakes_coeff > 0.0f) dc->wheel_brakes = 1;
  dc->flight_model_type = ac->flight_model_type;
  dc->air_brakes = ac->air_brakes_state > 0 ? 1 : 0;
  dc->autopilot = ac->autopilot == 1 ? 1 : 0;
  // An expected overspeed of 0 or less means no limit, so without the first test such an aircraft
  // would be reported as too fast as soon as it moved.
  dc->overspeed = ac->overspeed_expected > 0.0f && ac->speed > ac->overspeed_expected ? 1 : 0;
  // The flags above are set before this return, so they do not depend on the sound option. The
  // stall flag is the result of the sound update and is not set here when event sounds are off.
  if (!dc->options->event_sounds) return;
  KOVSoundSlot *slots = ac->engine_sound_slots;
  dc->stall = KOVSoundStallUpdate(
      Recorder(dc), obj->obj_sounds, obj->total_obj_sounds, &slots[KOVEngineSoundStall].play,
      slots[KOVEngineSoundStall].source_index, dc->ear_inside, ac->flight_model_type, ac->landed,
      ac->speed, KOVSimStallSpeed(ac));
  KOVSoundOverSpeedUpdate(
      Recorder(dc), obj->obj_sounds, obj->total_obj_sounds, &slots[KOVEngineSoundOverspeed].play,
      slots[KOVEngineSoundOverspeed].source_index, dc->ear_inside, dc->overspeed);
}

// Draws a vertical line between two heights above the current origin. It sets its own colour, and
// the caller must have ended texturing.
void RopeLine(float from, float to) {
  gl.Color4f(kRopeGrey, kRopeGrey, kRopeGrey, 1.0f);
  gl.Begin(GL_LINES);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.Vertex3f(0.0f, from, 0.0f);
  gl.Vertex3f(0.0f, to, 0.0f);
  gl.End();
}

// One textured face of the basket, outer and inner side. c holds the four
// corners in GL axes; n the outward normal of each corner.
void BasketFace(MOXTexture *t, const float c[4][3], const float n[4][3]) {
  static const float kTex[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The texture has to be chosen before glBegin, since binding one is not allowed between glBegin
  // and glEnd.
  MOXTextureSelect(t);
  gl.Begin(GL_QUADS);
  for (int i = 0; i < 4; i++) {
    gl.Normal3f(n[i][0], n[i][1], n[i][2]);
    gl.TexCoord2f(kTex[i][0], kTex[i][1]);
    gl.Vertex3f(c[i][0], c[i][1], c[i][2]);
  }
  // The same corners are walked backwards with negated normals, which gives the face both
  // windings, so it is seen and lit from either side even when back faces are culled.
  for (int i = 3; i >= 0; i--) {
    gl.Normal3f(-n[i][0], -n[i][1], -n[i][2]);
    gl.TexCoord2f(kTex[i][0], kTex[i][1]);
    gl.Vertex3f(c[i][0], c[i][1], c[i][2]);
  }
  gl.End();
}

void Basket(KOVDrawContext *dc, const KOVObjHoist *h, float rope) {
  StateGLState *s = KOVDrawStateGL(dc);
  // The basket is twice as long as it is wide, and its walls reach half the contact height. With a
  // radius of 1 and a height of 2 it is 2 by 1, its walls are 1 high and its four ropes meet at 2.
  const float r = h->contact_radius, top = h->contact_z_max / 2.0f, zmax = h->contact_z_max;
  const float d = r / 2.0f, ns = kBasketNormalSide, nu = kBasketNormalUp;
  const GLenum shade = s->shade_model;
  // Each corner has its own slanted normal, and only smooth shading blends them across a face. The
  // normals are nearly of unit length: 0.33, 0.88 and 0.33 give about 0.996. The shade model found
  // here is put back at the end.
  StateGLShadeModel(s, GL_SMOOTH);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  KOVScene *scene = dc->scene;
  // bottom: third texture
  const float bottom[4][3] = {{-r, 0, d}, {r, 0, d}, {r, 0, -d}, {-r, 0, -d}};
  const float nb[4][3] = {{-ns, -nu, ns}, {ns, -nu, ns}, {ns, -nu, -ns}, {-ns, -nu, -ns}};
  BasketFace(SceneTexture(scene, h->bottom_tex_num), bottom, nb);
  // long sides: first texture
  const float front[4][3] = {{-r, 0, d}, {r, 0, d}, {r, top, d}, {-r, top, d}};
  const float nf[4][3] = {{-ns, -nu, ns}, {ns, -nu, ns}, {ns, nu, ns}, {-ns, nu, ns}};
  BasketFace(SceneTexture(scene, h->side_tex_num), front, nf);
  const float back[4][3] = {{r, 0, -d}, {-r, 0, -d}, {-r, top, -d}, {r, top, -d}};
  const float nk[4][3] = {{ns, -nu, -ns}, {-ns, -nu, -ns}, {-ns, nu, -ns}, {ns, nu, -ns}};
  BasketFace(SceneTexture(scene, h->side_tex_num), back, nk);
  // ends: second texture
  const float right[4][3] = {{r, 0, d}, {r, 0, -d}, {r, top, -d}, {r, top, d}};
  const float nr[4][3] = {{ns, -nu, ns}, {ns, -nu, -ns}, {ns, nu, -ns}, {ns, nu, ns}};
  BasketFace(SceneTexture(scene, h->end_tex_num), right, nr);
  const float left[4][3] = {{-r, 0, -d}, {-r, 0, d}, {-r, top, d}, {-r, top, -d}};
  const float nl[4][3] = {{-ns, -nu, -ns}, {-ns, -nu, ns}, {-ns, nu, ns}, {-ns, nu, -ns}};
  BasketFace(SceneTexture(scene, h->end_tex_num), left, nl);
  // Texturing must end here, or the strips and ropes below would be drawn with the texture of the
  // last end face.
  MOXTextureSelect(nullptr);
  // red strips over the outer tenth of each end
  gl.Color4f(0.9f, 0.1f, 0.1f, 1.0f);
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  for (float sgn : {-1.0f, 1.0f}) {
    const float x0 = sgn * kBasketStripe * r, x1 = sgn * r;
    gl.Vertex3f(x0, top, d);
    gl.Vertex3f(x1, top, d);
    gl.Vertex3f(x1, top, -d);
    gl.Vertex3f(x0, top, -d);
  }
  gl.End();
  gl.Color4f(kRopeGrey, kRopeGrey, kRopeGrey, 1.0f);
  gl.Begin(GL_LINES);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  // A line runs from each of the four upper corners to the point at zmax, from where a single rope
  // goes on up to the hoist.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      gl.Vertex3f(sx * r, top, sz * d);
      gl.Vertex3f(0.0f, zmax, 0.0f);
    }
  gl.Vertex3f(0.0f, zmax, 0.0f);
  gl.Vertex3f(0.0f, rope, 0.0f);
  gl.End();
  StateGLShadeModel(s, shade);
}

// The hoist's rope and what hangs on it, in world coordinates.
void Hoist(KOVDrawContext *dc, KOVObject *obj, const KOVObjHoist *h) {
  const float rope = h->rope_cur_vis;
  gl.PushMatrix();
  // The world has z up and GL has y up, so a world point x, y, z becomes x, z, -y. The other
  // positions in these functions are turned over in the same way.
  gl.Translatef(h->rope_end[0], h->rope_end[2], -h->rope_end[1]);
  // Only the heading of the rope is applied, so the load turns about the vertical but does not
  // tilt.
  Turn(h->rope_dir[0], 0.0f, 1.0f, 0.0f);
  switch (h->cur_deployment) {
    case KOVHoistDeploymentHook:
      MOXTextureSelect(nullptr);
      RopeLine(kHookOffset, rope);
      gl.PushMatrix();
      gl.Translatef(0.0f, kHookOffset, 0.0f);
      gl.Color4f(0.5f, 0.5f, 0.5f, 1.0f);
      gl.Begin(GL_QUADS);
      KOVDrawBoxBaseNS(0.3f, 0.3f, 0.3f, 0);
      gl.End();
      gl.PopMatrix();
      gl.PushMatrix();
      gl.Color4f(0.2f, 0.2f, 0.2f, 1.0f);
      gl.Begin(GL_QUADS);
      KOVDrawBoxBaseNS(0.8f, 0.8f, 0.3f, 1);
      gl.End();
      gl.PopMatrix();
      break;
    case KOVHoistDeploymentDiver:
      MOXTextureSelect(nullptr);
      // The rope ends one unit below the contact height because the figure is itself drawn one
      // unit lower; the two shifts must stay equal to keep them joined.
      RopeLine(h->contact_z_max - 1.0f, rope);
      gl.PushMatrix();
      gl.Translatef(0.0f, -1.0f, 0.25f);
      KOVDrawHumanIterate(dc, obj, nullptr,
                          KOVHumanFlagAlert | KOVHumanFlagAware | KOVHumanFlagHeldByHoist |
                              KOVHumanFlagHangingOnHoist,
                          h->diver_palette, h->water_ripple_tex_num, h->anim_pos, kDiverHeight,
                          kDiverMass);
      gl.PopMatrix();
      break;
    case KOVHoistDeploymentBasket: Basket(dc, h, rope); break;
    default: break;
  }
  gl.PopMatrix();
}

// GL light 1 from the searchlight, in the aircraft's frame.
void SearchlightLight(KOVDrawContext *dc, KOVObject *obj, const KOVObjAircraft *ac) {
  // In the infrared view light 1 is neither set nor switched off here.
  if (dc->flir) return;
  StateGLState *s = KOVDrawStateGL(dc);
  const float b = KOVDrawSearchlightBrightness(dc->scene->light_color, dc->scene->lightning_flash);
  const KOVObjLight *spot = nullptr;
  // The brightness test is part of the loop condition, so in daylight no lamp is looked for and
  // the light is switched off below. Otherwise the first light that is both on and a spot is
  // taken.
  for (int i = 0; b < kSearchlightDark && obj->obj_lights != nullptr && i < obj->total_obj_lights;
       i++) {
    const KOVObjLight *l = obj->obj_lights[i];
    if (l != nullptr && (l->flags & KOVObjLightFlagOn) && (l->flags & KOVObjLightFlagSpot)) {
      spot = l;
      break;
    }
  }
  if (spot == nullptr) {
    StateGLDisable(s, GL_LIGHT1);
    return;
  }
  // The lamp grows stronger as the scene darkens: a brightness of 0.3 gives 0.7. The clamp matters
  // because the brightness has no lower bound of its own.
  const float in = std::clamp(1.0f - b, 0.0f, 1.0f);
  // The beam starts out along y, straight ahead, and is turned by bank, then pitch, then heading.
  // KOVDrawSearchlightSpot repeats this order and the negated bank, so both must change together.
  const double up[3] = {0.0, 1.0, 0.0};
  double t1[3], t2[3], d[3];
  MatrixRotateBank3(up, -ac->spotlight_dir[2], t1);
  MatrixRotatePitch3(t1, ac->spotlight_dir[1], t2);
  MatrixRotateHeading3(t2, ac->spotlight_dir[0], d);
  StateGLEnable(s, GL_LIGHT1);
  // The last component of 1 makes this a light with a place; with 0 it would be directional, and
  // the cutoff and attenuation would have no effect.
  const GLfloat pos[4] = {spot->x, spot->z, -spot->y, 1.0f};
  const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat diffuse[4] = {in, in, in, 1.0f};
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat dir[3] = {float(d[0]), float(d[2]), float(-d[1])};
  // GL transforms the position and the spot direction by the modelview matrix current at the call,
  // so this must run after the aircraft has been placed.
  gl.Lightfv(GL_LIGHT1, GL_POSITION, pos);
  gl.Lightfv(GL_LIGHT1, GL_AMBIENT, ambient);
  gl.Lightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  gl.Lightfv(GL_LIGHT1, GL_SPECULAR, specular);
  gl.Lightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1.0f);
  // With a constant part of 1, this halves the light at a distance of 100 and leaves a quarter of
  // it at 300.
  gl.Lightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, kSpotLinearAttenuation);
  gl.Lightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0f);
  gl.Lightfv(GL_LIGHT1, GL_SPOT_DIRECTION, dir);
  gl.Lightf(GL_LIGHT1, GL_SPOT_CUTOFF, kSpotCutOff);
  gl.Lightf(GL_LIGHT1, GL_SPOT_EXPONENT, 0.0f);
}

// Mounted external fuel tanks.
void FuelTanks(KOVDrawContext *dc, const KOVObjAircraft *ac) {
  StateGLState *s = KOVDrawStateGL(dc);
  for (int i = 0; ac->fuel_tanks != nullptr && i < ac->total_fuel_tanks; i++) {
    const KOVObjExternalFuelTank *t = ac->fuel_tanks[i];
    if (t == nullptr || !(t->flags & KOVExternalFuelTankFlagMounted)) continue;
    // The infrared model is drawn unlit so that its colour shows the temperature alone. A tank
    // without such a model falls through to its ordinary one, even in the infrared view.
    if (dc->flir && t->visual_model_ir != nullptr) {
      const GLboolean lighting = s->lighting;
      StateGLDisable(s, GL_LIGHTING);
      KOVDrawSetColorFLIRTemperature(t->temperature);
      gl.PushMatrix();
      gl.Translatef(t->x, t->z, -t->y);
      KOVVisualModelCallList(t->visual_model_ir);
      gl.PopMatrix();
      if (lighting) StateGLEnable(s, GL_LIGHTING);
    } else if (t->visual_model != nullptr) {
      gl.PushMatrix();
      gl.Translatef(t->x, t->z, -t->y);
      KOVVisualModelCallList(t->visual_model);
      gl.PopMatrix();
    }
  }
}

// A disc of 20 corners, 18 degrees apart, drawn twice: the angle falls for the upper side and
// rises for the lower, so each side faces its own normal. The colour is the one Rotor has set.
void BlurStyle0(float radius, float height) {
  gl.Begin(GL_POLYGON);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  for (int k = 0; k < 20; k++) {
    const float a = (2.0f - 0.1f * float(k)) * float(kPi);
    gl.Vertex3f(std::sin(a) * radius, height, -std::cos(a) * radius);
  }
  gl.End();
  gl.Begin(GL_POLYGON);
  gl.Normal3f(0.0f, -1.0f, 0.0f);
  for (int k = 0; k < 20; k++) {
    const float a = 0.1f * float(k) * float(kPi);
    gl.Vertex3f(std::sin(a) * radius, height, -std::cos(a) * radius);
  }
  gl.End();
}

// Corner k of the rim, counted from 36 degrees on one side of the blade to -36 on the other in
// steps of 18; k runs from 0 to 4.
void BladeArc(float radius, float height, int k) {
  const float a = (0.2f - 0.1f * float(k)) * float(kPi);
  gl.Vertex3f(std::sin(a) * radius, height, -std::cos(a) * radius);
}

void BlurStyle1(KOVDrawContext *dc, const KOVObjRotor *rotor, float spin) {
  StateGLState *s = KOVDrawStateGL(dc);
  const GLboolean tex2d = s->texture_2d;
  const float rr = rotor->radius, h = rotor->blur_height, c = kBladeHalfChord * rr;
  StateGLEnable(s, GL_TEXTURE_2D);
  // Modulating multiplies the texture by the blur colour set in Rotor; this function sets no
  // colour of its own.
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  MOXTextureSelect(SceneTexture(dc->scene, rotor->blade_blur_tex_num));
  // The capped count also sets the spacing below, so the blades still fill the circle: 4 blades
  // stand 90 degrees apart, and a count of 100 is drawn as 64 blades 5.625 degrees apart.
  const int blades = std::min(rotor->blades, kMaxBlades);
  for (int k = 0; k < blades; k++) {
    gl.PushMatrix();
    // The spin is applied here because Rotor turns only the solid model by it. The minus sign
    // cancels the one in Turn, so a growing spin turns the blades counterclockwise seen from
    // above.
    const float turn = -spin * kSpinTurn + float(k) * kBladeTurn / float(blades);
    Turn(turn, 0.0f, 1.0f, 0.0f);
    gl.Begin(GL_POLYGON);
    gl.Normal3f(0.0f, 1.0f, 0.0f);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex3f(-c, h, 0.0f);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex3f(c, h, 0.0f);
    for (int j = 0; j < 5; j++) {
      // The texture runs from 1 to 0 along the arc in quarters, following the five corners, with
      // the rim at 0 and the inner edge at 1.
      gl.TexCoord2f(1.0f - 0.25f * float(j), 0.0f);
      BladeArc(rr, h, j);
    }
    gl.End();
    // The underside lists the same corners in reverse, each with the same texture point, so the
    // picture lines up on both sides.
    gl.Begin(GL_POLYGON);
    gl.Normal3f(0.0f, -1.0f, 0.0f);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex3f(c, h, 0.0f);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex3f(-c, h, 0.0f);
    for (int j = 4; j >= 0; j--) {
      gl.TexCoord2f(1.0f - 0.25f * float(j), 0.0f);
      BladeArc(rr, h, j);
    }
    gl.End();
    gl.PopMatrix();
  }
  MOXTextureSelect(nullptr);
  // Texturing is switched off only if it was off on entry.
  if (!tex2d) StateGLDisable(s, GL_TEXTURE_2D);
}

void Rotor(KOVDrawContext *dc, KOVObject *obj, const KOVObjAircraft *ac, const KOVObjRotor *r) {
  StateGLState *s = KOVDrawStateGL(dc);
  const bool ir = dc->flir && r->visual_model_ir != nullptr;
  const KOVVisualModel *model = ir ? r->visual_model_ir : r->visual_model;
  // A rotor without a model draws nothing, not even its blur.
  if (model == nullptr) return;
  // Without its flag a position counts as 0, so a rotor that cannot pitch or spin ignores whatever
  // position it holds.
  const float tilt =
      (r->flags & KOVObjRotorFlagCanPitch) ? float(r->pitch_anim_pos) / kAnimMax : 0.0f;
  const float spin = (r->flags & KOVObjRotorFlagSpins) ? float(r->anim_pos) / kAnimMax : 0.0f;
  const GLboolean lighting = s->lighting;
  if (ir) {
    StateGLDisable(s, GL_LIGHTING);
    KOVDrawSetColorFLIRTemperature(obj->obj_temperature);
  }
  gl.PushMatrix();
  gl.Translatef(r->x, r->z, -r->y);
  Turn(r->heading, 0.0f, 1.0f, 0.0f);
  // The full animation position adds a quarter turn to the pitch at rest, and about 32768 adds 45
  // degrees. A control coefficient of 1 then adds another 5 degrees.
  float pitch = r->pitch + tilt * kQuarterTurn, bank = r->bank;
  if (r->flags & KOVObjRotorFlagFollowControls) {
    pitch += r->control_coeff_pitch * kControlTilt;
    bank += r->control_coeff_bank * kControlTilt;
  }
  // The order of translation, heading, pitch and bank must be kept: each turn acts in the frame
  // left by the one before, so swapping two would tilt the rotor about the wrong axis.
  Turn(pitch, 1.0f, 0.0f, 0.0f);
  Turn(bank, 0.0f, 0.0f, 1.0f);
  if (!KOVDrawRotorBlurred(r->flags, ac->throttle)) {
    // This inner matrix keeps the spin on the model alone, inside the tilt applied above.
    gl.PushMatrix();
    Turn(-spin * kSpinTurn, 0.0f, 1.0f, 0.0f);
    KOVVisualModelCallList(model);
    gl.PopMatrix();
  } else {
    const GLenum shade = s->shade_model;
    const GLboolean depth_mask = s->depth_mask;
    StateGLShadeModel(s, GL_FLAT);
    // The blur is translucent, so it is tested against the depth buffer but not written to it;
    // otherwise it would hide things drawn behind it later.
    StateGLDepthMask(s, GL_FALSE);
    StateGLDisable(s, GL_ALPHA_TEST);
    StateGLEnable(s, GL_BLEND);
    StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (dc->flir) {
      // In the infrared view the green grows with the throttle and stops at 0.8: a throttle of 0.5
      // gives 0.4, and 1 or more gives 0.8. A negative throttle is held at 0 below.
      const float g = 2.0f * std::min(kBlurGreenPerThrottle * ac->throttle, kBlurGreenPerThrottle);
      gl.Color4f(0.0f, g > 0.0f ? g : 0.0f, 0.0f, r->blur_color[3]);
    } else {
      gl.Color4f(r->blur_color[0], r->blur_color[1], r->blur_color[2], r->blur_color[3]);
    }
    if (dc->options->rotor_blur_style == 0)
      BlurStyle0(r->radius, r->blur_height);
    else if (dc->options->rotor_blur_style == 1 && r->blades > 0)
      BlurStyle1(dc, r, spin);
    StateGLShadeModel(s, shade);
    StateGLDepthMask(s, depth_mask);
    // The shade model and depth mask get their saved values back, but alpha test and blending are
    // set to fixed ones, so the drawing around a rotor has to work with alpha test on and blending
    // off.
    StateGLEnable(s, GL_ALPHA_TEST);
    StateGLDisable(s, GL_BLEND);
  }
  gl.PopMatrix();
  if (lighting) StateGLEnable(s, GL_LIGHTING);
}

}  // namespace

int KOVDrawRotorBlurred(unsigned flags, float throttle) {
  // The flag for constant blur wins at any throttle. With the other flag the throttle must be
  // above 0.32; at exactly 0.32 the solid blades are still drawn.
  return (flags & KOVObjRotorFlagBlurAlways) ||
                 ((flags & KOVObjRotorFlagBlurWhenPowered) && throttle > kBlurThrottle)
             ? 1
             : 0;
}

float KOVDrawSearchlightBrightness(const float *light_color, float flash) {
  // The mean of three colour parts plus the lightning flash, at most 1. Light of 0.6 in each part
  // gives 0.6, and a flash of 0.2 lifts it to 0.8, over the 0.75 at which the searchlight goes
  // dark.
  return std::min(1.0f, (light_color[0] + light_color[1] + light_color[2]) / 3.0f + flash);
}

void KOVDrawAircraft(KOVDrawContext *dc, KOVObject *obj) {
  auto *ac = static_cast<KOVObjAircraft *>(obj->obj_data);
  if (ac == nullptr) return;
  const bool player = obj == dc->scene->player_obj;
  const bool with_controller = player && dc->gctl != nullptr;
  // This runs before the range and cloud tests, so the player's flags and warnings are kept up
  // even when the aircraft is not drawn.
  if (with_controller) PlayerIndicators(dc, obj, ac);
  KOVSoundSlot *slots = ac->engine_sound_slots;
  const float d2 = KOVDrawObjDistance2(dc, obj);
  // Out of range the engine is muted before leaving, since the sound update further down is not
  // reached.
  if (!KOVDrawObjInRange(d2, obj->obj_range)) {
    KOVSoundEngineMute(Recorder(dc), slots[KOVEngineSoundInside].play,
                       slots[KOVEngineSoundOutside].play);
    return;
  }
  if (KOVDrawObjIsHiddenByClouds(dc, obj)) return;
  const float d3 = KOVDrawObjDistance3(dc, obj);
  const KOVObjHoist *hoist = KOVObjGetHoistPtr(obj, 0, nullptr);
  if (d2 > KOVDrawObjFarLimit(obj)) {
    KOVDrawObjFar(dc, obj);
    return;
  }
  // The hoist is given in world coordinates, so it must be drawn before the aircraft's own
  // placement changes the matrix.
  if (hoist != nullptr && hoist->rope_cur_vis > 0.0f) Hoist(dc, obj, hoist);
  KOVDrawObjPlace(dc, obj, 1);
  KOVDrawObjPolygonOffset(dc, obj);
  // The sounds and the searchlight are handled before the cockpit return, so both work from inside
  // as well. An aircraft without the player's controller is always heard as from outside.
  KOVSoundEngineUpdate(Recorder(dc), obj->obj_sounds, obj->total_obj_sounds,
                       slots[KOVEngineSoundInside].play, slots[KOVEngineSoundInside].source_index,
                       slots[KOVEngineSoundOutside].play, slots[KOVEngineSoundOutside].source_index,
                       with_controller ? dc->ear_inside : 0, ac->engine_state, ac->throttle, d3);
  if (with_controller) SearchlightLight(dc, obj, ac);
  // The aircraft the camera sits in shows its cockpit model instead of its
  // exterior; that holds for the player whether or not a controller exists.
  if (player && dc->in_cockpit) {
    StateGLState *s = KOVDrawStateGL(dc);
    dc->cockpit_obj = obj;
    // This path leaves without KOVDrawObjClose, so it undoes by hand the polygon offset and the
    // matrix of the placement.
    if (obj->obj_flags & (KOVObjFlagPolygonOffset | KOVObjFlagPolygonOffsetReverse)) {
      StateGLDepthMask(s, GL_TRUE);
      StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
    }
    gl.PopMatrix();
    return;
  }
  KOVDrawObjModelSet(dc, obj);
  for (int i = 0; ac->parts != nullptr && i < ac->total_parts; i++)
    if (ac->parts[i] != nullptr) KOVDrawPart(dc->display, &dc->flir, obj, ac->parts[i]);
  FuelTanks(dc, ac);
  KOVDrawLights(dc->display, &dc->flir, obj->obj_lights, obj->total_obj_lights);
  // The rotors come after the body, parts, tanks and lights because a blurred rotor is blended
  // over what is already in the picture.
  for (int i = 0; ac->rotors != nullptr && i < ac->total_rotors; i++)
    if (ac->rotors[i] != nullptr) Rotor(dc, obj, ac, ac->rotors[i]);
  KOVDrawObjClose(dc, obj, 1);
}

void KOVDrawSearchlightSpot(KOVDrawContext *dc) {
  // The spot on the ground is blended light, which the infrared view does not show.
  if (dc == nullptr || dc->scene == nullptr || dc->display == nullptr || dc->flir) return;
  KOVScene *scene = dc->scene;
  KOVObject *obj = scene->player_obj;
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return;
  const auto *ac = static_cast<const KOVObjAircraft *>(obj->obj_data);
  const float b = KOVDrawSearchlightBrightness(scene->light_color, scene->lightning_flash);
  if (b >= kSearchlightDark || obj->obj_lights == nullptr) return;
  const KOVObjLight *spot = nullptr;
  for (int i = 0; i < obj->total_obj_lights; i++) {
    const KOVObjLight *l = obj->obj_lights[i];
    if (l != nullptr && (l->flags & KOVObjLightFlagOn) && (l->flags & KOVObjLightFlagSpot)) {
      spot = l;
      break;
    }
  }
  if (spot == nullptr) return;
  const float in = std::clamp(1.0f - b, 0.0f, 1.0f);
  const float *dir = obj->obj_dir;
  double v[3] = {0.0, 1.0, 0.0}, t1[3], t2[3], d[3];
  // The beam is first turned within the aircraft and then with the aircraft, each time by bank,
  // pitch and heading. The inner turn has to come first, because the lamp's angles are relative to
  // the airframe.
  MatrixRotateBank3(v, -ac->spotlight_dir[2], t1);
  MatrixRotatePitch3(t1, ac->spotlight_dir[1], t2);
  MatrixRotateHeading3(t2, ac->spotlight_dir[0], t1);
  MatrixRotateBank3(t1, -dir[2], t2);
  MatrixRotatePitch3(t2, dir[1], t1);
  MatrixRotateHeading3(t1, dir[0], d);
  // The lamp's place is turned with the aircraft before its world position is added; the other way
  // round, it would swing about the world's origin.
  double p[3] = {spot->x, spot->y, spot->z};
  MatrixRotateBank3(p, -dir[2], t1);
  MatrixRotatePitch3(t1, dir[1], t2);
  MatrixRotateHeading3(t2, dir[0], p);
  for (int i = 0; i < 3; i++) p[i] += obj->obj_pos[i];
  // The height of the lamp above the ground level kept with the aircraft, used to find where the
  // beam lands.
  const double h0 = p[2] - (double(obj->obj_pos[2]) + ac->ground_minus_z);
  float at[3];
  // The beam is followed down to that level: with a direction of 0, 0.6, -0.8 and a height of 80,
  // it lands 60 units ahead. A level beam has no such point, so the other branch only avoids the
  // division by zero, and the test of d[2] below turns it away.
  if (d[2] != 0.0) {
    at[0] = float(p[0] - d[0] / d[2] * h0);
    at[1] = float(p[1] - d[1] / d[2] * h0);
  } else {
    at[0] = float(p[0] + h0);
    at[1] = float(p[1] + h0);
  }
  // The ground is looked up under the landing point, starting from the lamp's height. The point
  // itself is not moved again if the ground there lies at another level.
  at[2] = float(p[2]);
  const float g = KOVSimFindGround(scene, dc->objects, dc->total_objects, at);
  const float height = float(p[2]) - g;
  // Only a beam that points down from 0 to less than 600 above the ground leaves a spot. Written
  // as a negated condition, it also turns away a height that is not a number.
  if (!(height >= 0.0f && height < kSpotMaxHeight && d[2] < 0.0)) return;
  // The spot widens and fades with height: at 300 its half side is 95 and its brightness is half
  // of in; near the ground these are 25 and the full value.
  const float r = height / kSpotMaxHeight * kSpotRadiusSpan + kSpotRadiusMin;
  const float c = (1.0f - height / kSpotMaxHeight) * in;
  StateGLState *s = KOVDrawStateGL(dc);
  const GLboolean lighting = s->lighting, depth_test = s->depth_test, depth_mask = s->depth_mask,
                  poly = s->polygon_offset_fill;
  if (lighting) StateGLDisable(s, GL_LIGHTING);
  StateGLEnable(s, GL_BLEND);
  // Both factors are one, so the spot adds its light to the ground, and black parts of the texture
  // leave the picture unchanged.
  StateGLBlendFunc(s, GL_ONE, GL_ONE);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLEnable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_LEQUAL);
  StateGLDepthMask(s, GL_FALSE);
  StateGLEnable(s, GL_POLYGON_OFFSET_FILL);
  // The spot lies at the same height as the ground; the negative offset pulls it towards the
  // viewer so that it wins the depth test instead of flickering.
  StateGLPolygonOffset(s, dc->options->gl_polygon_offset_factor, -1.0f);
  gl.Color4f(c, c, c, 1.0f);
  MOXTextureSelect(SceneTexture(scene, scene->spotlightcast_texture));
  const float x = at[0], y = at[1];
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  // The corners run counterclockwise seen from above, so the spot faces up. World y is negated for
  // GL, as elsewhere.
  gl.Vertex3f(x - r, g, -(y + r));
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3f(x - r, g, -(y - r));
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3f(x + r, g, -(y - r));
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex3f(x + r, g, -(y + r));
  gl.End();
  if (lighting) StateGLEnable(s, GL_LIGHTING);
  // Blending and alpha test return to fixed values, as after a blurred rotor, while lighting,
  // depth test, depth mask and polygon offset follow the values saved above.
  StateGLDisable(s, GL_BLEND);
  StateGLEnable(s, GL_ALPHA_TEST);
  if (!depth_test) StateGLDisable(s, GL_DEPTH_TEST);
  if (depth_mask) StateGLDepthMask(s, GL_TRUE);
  if (!poly) StateGLDisable(s, GL_POLYGON_OFFSET_FILL);
}
