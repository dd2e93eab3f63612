// The frame renderer: one in-flight frame in its fixed order.
#include "draw/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/message.h"
#include "core/options.h"
#include "core/pass.h"
#include "draw/aircraft.h"
#include "draw/camera.h"
#include "draw/draw.h"
#include "draw/hud.h"
#include "draw/overlays.h"
#include "draw/objects.h"
#include "draw/readout.h"
#include "draw/sky.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "menu/textinput.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Draws one in-flight frame from the core's state and swaps it. KOVDraw fills a context on its
// stack and hands it down the steps, each reading what earlier ones left there: the far clip comes
// before the projection, the cloud layers and light colour before the sky, and the sun's position
// before the scene light. The enables, depth settings and texture modes go through the state cache
// kept in the display, so they outlast the frame and each step sets those it depends on.
// KOVDrawVisibility and KOVDrawSkyFor make no GL calls and work from their arguments alone.
constexpr float kMinVisibility = 100.0f;  // metres
constexpr float kMilesPerStep = 3.0f;
constexpr double kNearClip = 0.8;
constexpr double kCockpitNear = 0.05, kCockpitFar = 1000.0;
constexpr float kAboveCloudsDim = 0.15f;
constexpr float kFogBrighten = 1.1f;
constexpr float kFogDensityCoeff = 8.0f;
constexpr float kInfraredClear[3] = {0.0f, 0.1f, 0.0f};
constexpr float kInfraredLight[3] = {0.0f, 1.0f, 0.0f};
constexpr float kSunDistance = 100000.0f;
constexpr float kLightDiffuseCoeff = 1.1f;
constexpr float kLightAmbientCoeff = 0.5f;

constexpr GLfloat kMatAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr GLfloat kMatDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr GLfloat kMatBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat kModelAmbient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat kModelAmbientInfrared[4] = {0.0f, 0.1f, 0.0f, 1.0f};
constexpr GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Steps 5 to 7: viewport, projection, camera and the cloud layers in use.
void SetProjectionAndCamera(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  KOVReshapeCB(0, dc->core, -1, -1, -1, -1);
  // The casts keep the fraction: 1024 by 768 gives 1.333, where integer division would give 1.
  // KOVDraw has already turned away a height below 1.
  dc->aspect = float(dc->width) / float(dc->height) + dc->display->aspect_offset;
  // The height of the view at distance 1, from an angle in radians: a 60 degree view gives 2
  // tan(30 degrees), about 1.155.
  dc->fov_coeff = float(2.0 * std::tan(scene->camera_fov / 2.0));
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Perspective(scene->camera_fov * kRadToDeg, dc->aspect, kNearClip, dc->visibility);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  KOVSetCamera(dc);
  // The layers are taken by place, not compared by height, so the scene must list them from lowest
  // to highest. Without layers both pointers stay null from the cleared context, which later steps
  // read as no clouds.
  if (scene->cloud_layers != nullptr && scene->total_cloud_layers > 0) {
    dc->cloud_layer_lowest = scene->cloud_layers[0];
    dc->cloud_layer_highest = scene->cloud_layers[scene->total_cloud_layers - 1];
  }
}

// Step 8.
void SetLightColor(KOVDrawContext *dc) {
  const KOVScene *scene = dc->scene;
  // Lightning adds equally to the three channels and is capped: light 0.7 with a flash of 0.5
  // gives 1, not 1.2. The infrared view ignores both and stays pure green.
  for (int i = 0; i < 3; i++)
    dc->light_color[i] = dc->flir ? kInfraredLight[i]
                                  : std::min(1.0f, scene->lightning_flash + scene->light_color[i]);
}

// Whether the current window has a stencil buffer; asked of GL once for each
// GL context the frame is drawn in.
bool HasStencil(const KOVDrawContext *dc) {
  // The answer is kept across frames for the last context only, so drawing in turn in two contexts
  // asks GL again at each change.
  static const void *asked = nullptr;
  static GLint bits = 0;
  GWDisplay *d = dc->display;
  const int n = GWContextCurrent(d);
  const void *context = n >= 0 && n < d->context_count && d->glx_contexts != nullptr
                            ? static_cast<const void *>(d->glx_contexts[n])
                            : nullptr;
  if (context == nullptr) return false;
  if (context != asked) {
    // A failed query leaves its output untouched, so the zero makes a failure count as no stencil
    // instead of passing on the previous context's answer.
    bits = 0;
    gl.GetIntegerv(GL_STENCIL_BITS, &bits);
    asked = context;
  }
  return bits > 0;
}

// Steps 9 and 10: sky colour, fog and the clear. The stencil buffer is
// cleared with the depth buffer when there is one (the ground uses it to keep
// the far ground out from under the near ground); returns whether it was.
bool ClearSky(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  const KOVCloudLayer *highest = dc->cloud_layer_highest;
  const KOVDrawSky sky =
      KOVDrawSkyFor(dc->scene->sky_colors[0], dc->light_color, highest != nullptr,
                    dc->camera_pos[2], highest != nullptr ? highest->z : 0.0f,
                    dc->options->atmosphere, dc->options->textured_clouds, dc->flir);
  for (int i = 0; i < 3; i++) {
    dc->sky_color[i] = sky.sky[i];
    dc->fog_color[i] = sky.fog[i];
  }
  if (sky.fog_on) {
    gl.Fogi(GL_FOG_MODE, GL_EXP);
    gl.Fogfv(GL_FOG_COLOR, sky.fog);
    // The visibility cancels at the far clip: with a coefficient of 0.5 the exponent there is 0.5
    // x 8 = 4 at any visibility, leaving about 2% of an object's own colour.
    gl.Fogf(GL_FOG_DENSITY, dc->scene->atmosphere_dens_coeff * kFogDensityCoeff / dc->visibility);
    gl.Hint(GL_FOG_HINT, GL_DONT_CARE);
    gl.Fogf(GL_FOG_START, (1.0f - dc->scene->atmosphere_dist_coeff) * dc->visibility);
    gl.Fogf(GL_FOG_END, dc->visibility);
    StateGLEnable(s, GL_FOG);
  } else {
    StateGLDisable(s, GL_FOG);
  }
  gl.ClearColor(sky.clear[0], sky.clear[1], sky.clear[2], sky.clear[3]);
  gl.ClearDepth(1.0);
  const bool stencil = HasStencil(dc);
  if (stencil) gl.ClearStencil(0);
  gl.Clear(GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0) |
           (sky.clear_color_buffer ? GL_COLOR_BUFFER_BIT : 0));
  return stencil;
}

// Step 11. The alpha test is switched off too, as the previous frame left
// it: a ground query between frames leaves it on, and the cloud layers drawn
// next would then let the window show through their clear texels, where
// below the clouds nothing else covers the sky (the query clears the window
// to the ground's colour).
void DrawGround(KOVDrawContext *dc, bool stencil_cleared) {
  StateGLState *s = KOVDrawStateGL(dc);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_LIGHT0);
  // With depth test and writes off, the ground is painted in call order and the depth buffer keeps
  // its cleared 1.0, so the ground cannot hide objects drawn later.
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLDisable(s, GL_TEXTURE_2D);
  StateGLDepthMask(s, GL_FALSE);
  // The first variant counts on the zeros ClearSky has just written, so nothing between the two
  // steps may draw into the stencil buffer.
  if (stencil_cleared)
    KOVDrawSceneFoundationsOverClearStencil(dc);
  else
    KOVDrawSceneFoundations(dc);
  // Depth writes must come back on here: later objects need them to hide one another, and glClear
  // obeys the mask, so the next frame's depth clear would otherwise do nothing.
  StateGLDepthMask(s, GL_TRUE);
}

// Step 12: horizon and cloud layers.
void DrawCloudLayers(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  KOVScene *scene = dc->scene;
  KOVCloudLayer *highest = dc->cloud_layer_highest;
  const float cz = dc->camera_pos[2];
  // Without textured clouds a layer shows only from above, and no horizon is drawn. The last
  // argument of KOVDrawCloudLayer is 0 for a layer below the camera and 1 for one above.
  if (!dc->options->textured_clouds) {
    if (highest != nullptr && cz > highest->z) {
      StateGLEnable(s, GL_TEXTURE_2D);
      StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      KOVDrawCloudLayer(dc, highest, 0);
    }
    return;
  }
  if (highest == nullptr || cz < highest->z) KOVDrawSceneHorizon(dc);
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLEnable(s, GL_TEXTURE_2D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Only the nearest layer on each side is drawn. With layers at 1000, 2000 and 3000 and the
  // camera at 1500, this loop picks 2000 and the next one 1000. Both rely on ascending order, and
  // a layer exactly at the camera's height is drawn by neither.
  for (int i = 0; i < scene->total_cloud_layers; i++) {
    KOVCloudLayer *layer = scene->cloud_layers[i];
    if (layer != nullptr && layer->z > cz) {
      KOVDrawCloudLayer(dc, layer, 1);
      break;
    }
  }
  for (int i = scene->total_cloud_layers - 1; i >= 0; i--) {
    KOVCloudLayer *layer = scene->cloud_layers[i];
    if (layer != nullptr && layer->z < cz) {
      KOVDrawCloudLayer(dc, layer, 0);
      break;
    }
  }
}

// Steps 13 and 14.
void DrawSkyObjects(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  const KOVScene *scene = dc->scene;
  // Measured from the camera, so the sun keeps its direction however far the camera travels.
  // SetSceneLight reads this position later.
  for (int i = 0; i < 3; i++) dc->sun_pos[i] = dc->camera_pos[i] + kSunDistance * scene->sun_dir[i];
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  if (dc->options->celestial_objects) KOVDrawSunMoon(dc);
  StateGLEnable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_LEQUAL);
  if (dc->options->textured_clouds) KOVDrawCloudBBs(dc);
}

// Step 15: the scene light and the objects' material.
void SetSceneLight(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  if (dc->options->celestial_objects) {
    StateGLEnable(s, GL_LIGHTING);
    StateGLEnable(s, GL_LIGHT0);
  }
  // While colour material is on, the current colour overrides the ambient and diffuse values set
  // below. It is therefore off during the setup, and its mode is chosen before it is switched on
  // again.
  StateGLDisable(s, GL_COLOR_MATERIAL);
  gl.Materialfv(GL_FRONT, GL_AMBIENT, kMatAmbient);
  gl.Materialfv(GL_FRONT, GL_DIFFUSE, kMatDiffuse);
  gl.Materialfv(GL_FRONT, GL_SPECULAR, kMatBlack);
  gl.Materialf(GL_FRONT, GL_SHININESS, 0.0f);
  gl.Materialfv(GL_FRONT, GL_EMISSION, kMatBlack);
  StateGLColorMaterial(s, GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  StateGLEnable(s, GL_COLOR_MATERIAL);
  gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, dc->flir ? kModelAmbientInfrared : kModelAmbient);
  // World axes have z up and GL has y up, so (x, y, z) becomes (x, z, -y). The last 0 makes it a
  // direction, which GL turns by the model-view in force at the Lightfv call, so the camera must
  // be in place by then.
  const GLfloat pos[4] = {dc->sun_pos[0], dc->sun_pos[2], -dc->sun_pos[1], 0.0f};
  GLfloat ambient[4], diffuse[4];
  for (int i = 0; i < 3; i++) {
    ambient[i] = kLightAmbientCoeff * dc->light_color[i];
    // Light 0.5 gives diffuse 0.55 and ambient 0.25; full light would give 1.1 and is held at 1.
    diffuse[i] = std::clamp(kLightDiffuseCoeff * dc->light_color[i], 0.0f, 1.0f);
  }
  ambient[3] = diffuse[3] = 1.0f;
  gl.Lightfv(GL_LIGHT0, GL_POSITION, pos);
  gl.Lightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  gl.Lightfv(GL_LIGHT0, GL_SPECULAR, kWhite);
  gl.Lightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  gl.Lightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
  gl.Lightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
}

// Takes radians where GL wants degrees. A zero angle would multiply by the identity, so no call is
// made.
void Turn(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(rad * float(kRadToDeg), x, y, z);
}

// Step 19: the cockpit model over everything, in its own projection.
void DrawCockpit(KOVDrawContext *dc) {
  KOVObject *obj = dc->cockpit_obj;
  // The type is checked before obj_data is cast, since the data is read as an aircraft's only for
  // that type.
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return;
  const auto *ac = static_cast<const KOVObjAircraft *>(obj->obj_data);
  StateGLState *s = KOVDrawStateGL(dc);
  const KOVScene *scene = dc->scene;
  const float *dir = obj->obj_dir;
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  Turn(scene->cockpit_view_dir[1], 1.0f, 0.0f, 0.0f);
  Turn(scene->cockpit_view_dir[0], 0.0f, 1.0f, 0.0f);
  // The eye offset goes in negated, with the same axis swap as the sun: an offset of (0, 2, 1)
  // moves the model by (0, -1, 2).
  gl.Translatef(-ac->cockpit_offset[0], -ac->cockpit_offset[2], ac->cockpit_offset[1]);
  Turn(dir[2], 0.0f, 0.0f, 1.0f);
  Turn(dir[1], 1.0f, 0.0f, 0.0f);
  Turn(dir[0], 0.0f, 1.0f, 0.0f);
  const GLfloat pos[4] = {kSunDistance * scene->sun_dir[0], kSunDistance * scene->sun_dir[2],
                          -kSunDistance * scene->sun_dir[1], 0.0f};
  // GL fixes the light's direction with the matrix of this moment, which still holds the
  // aircraft's turns. Set after they are undone below, the sun would turn with the aircraft.
  gl.Lightfv(GL_LIGHT0, GL_POSITION, pos);
  gl.PushMatrix();
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  // These undo the three turns above in exactly the reverse order, leaving the view turns and the
  // eye offset, so the model stays fixed around the viewer whatever the aircraft's attitude.
  Turn(-dir[0], 0.0f, 1.0f, 0.0f);
  Turn(-dir[1], 1.0f, 0.0f, 0.0f);
  Turn(-dir[2], 0.0f, 0.0f, 1.0f);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  // The near plane moves from 0.8 to 0.05 so that panels close to the eye are not cut away.
  gl.Perspective(scene->camera_fov * kRadToDeg, dc->aspect, kCockpitNear, kCockpitFar);
  // Back to the model-view stack, because the PopMatrix at the end must match the push made on it.
  gl.MatrixMode(GL_MODELVIEW);
  KOVVisualModelCallList(ac->cockpit_model);
  StateGLEnableF(s, GL_ALPHA_TEST, GL_TRUE);
  StateGLDisableF(s, GL_BLEND, GL_TRUE);
  StateGLPointSize(s, 1.0f);
  gl.PopMatrix();
}

// Step 20: head-up display or outside read-out, then the overlays.
void DrawOverlays(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  KOVCore *core = dc->core;
  KOVObject *player = dc->scene->player_obj;
  GWOrtho2D(dc->display);
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLDisable(s, GL_COLOR_MATERIAL);
  StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_LIGHT0);
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLDisable(s, GL_TEXTURE_2D);
  StateGLDisable(s, GL_ALPHA_TEST);
  // The cockpit reference alone gets the head-up display; references above 4,
  // placed as the cockpit, get the outside read-out like every other.
  if (dc->scene->camera_ref == KOVCameraRefCockpit) {
    if (player != nullptr) KOVDrawHUD(dc, player);
  } else {
    if (dc->flir)
      gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    else
      KOVDrawSetColor(dc->options->message_color);
    if (player != nullptr) KOVDrawOutsideAttitude(dc, player);
  }
  // With the depth test off, what is drawn later lies on top, so this order decides which overlay
  // covers which.
  KOVDrawControlMessages(dc);
  KOVDrawCameraRefTitle(dc);
  KOVDrawBanner(dc);
  KOVDrawMessages(dc);
  KOVTextInputDraw(core->text_input);
  if (core->help_page > 0) KOVDrawHelp(dc);
}

}  // namespace

float KOVDrawVisibility(int visibility_max) {
  // Option 2 gives 3 x 3 = 9 miles. Option -1 gives 0 miles and is raised to 100 m, which keeps
  // the far clip beyond the near one and the fog density from dividing by zero.
  const float v = float(SFMMilesToMeters(kMilesPerStep * (float(visibility_max) + 1.0f)));
  return v > kMinVisibility ? v : kMinVisibility;
}

KOVDrawSky KOVDrawSkyFor(const float *s, const float *l, int has_layer, float camera_z,
                         float highest_z, int atmosphere, int textured_clouds, int flir) {
  KOVDrawSky r{};
  // A camera exactly at the layer's height counts as above it. Without a layer both flags are 0.
  r.above_clouds = has_layer && camera_z >= highest_z;
  r.below_clouds = has_layer && camera_z < highest_z;
  const float dim = r.above_clouds ? kAboveCloudsDim : 1.0f;
  for (int i = 0; i < 3; i++) r.sky[i] = s[i] * dim * l[i];
  // Below the clouds red fades with the square root of the light, so a dim sky turns redder:
  // nominal 0.4 at light 0.25 gives 0.2 instead of 0.1. The test keeps a negative light out of the
  // root.
  if (atmosphere && !r.above_clouds) r.sky[0] = l[0] > 0.0f ? s[0] * std::sqrt(l[0]) : 0.0f;
  // Under textured clouds the horizon and the layer above cover the old picture, so clearing the
  // colour is skipped.
  r.clear_color_buffer = !(r.below_clouds && textured_clouds);
  r.fog_on = atmosphere != 0;
  const float *base = r.sky;
  if (atmosphere) {
    for (int i = 0; i < 3; i++)
      r.fog[i] = flir ? kInfraredClear[i] : std::min(1.0f, r.sky[i] * kFogBrighten);
    r.fog[3] = 1.0f;
    // The clear takes the fog colour, so distant fogged things fade into the background without a
    // visible edge.
    base = r.fog;
  }
  for (int i = 0; i < 3; i++) r.clear[i] = flir ? kInfraredClear[i] : base[i];
  r.clear[3] = 0.0f;
  return r;
}

void KOVDraw(KOVCore *core) {
  if (core == nullptr) return;
  KOVDrawContext ctx;
  KOVDrawContext *dc = &ctx;
  KOVDrawContextFromCore(dc, core);
  if (dc->display == nullptr || dc->scene == nullptr) return;
  GWContextGet(dc->display, GWContextCurrent(dc->display), nullptr, nullptr, nullptr, nullptr,
               &dc->width, &dc->height);
  // The size starts at 0 in the cleared context, so one that was not filled in also ends the frame
  // here, before the aspect divides by the height.
  if (dc->width < 1 || dc->height < 1) return;
  // The map view takes over the whole frame and returns before the swap below; -1 names no object,
  // so it looks down from the player.
  if (dc->scene->camera_ref == KOVCameraRefMap) {
    KOVDrawMap(core, 0, 0, -1);
    return;
  }
  StateGLState *s = KOVDrawStateGL(dc);
  dc->visibility = KOVDrawVisibility(dc->options->visibility_max);
  SetProjectionAndCamera(dc);
  SetLightColor(dc);
  const bool stencil_cleared = ClearSky(dc);
  DrawGround(dc, stencil_cleared);
  DrawCloudLayers(dc);
  DrawSkyObjects(dc);
  SetSceneLight(dc);
  KOVDrawObjTexturing(dc);
  KOVDrawObjects(dc);
  // Fog ends with the objects, so the searchlight spot, cockpit and overlays start without it.
  StateGLDisable(s, GL_FOG);
  if (dc->scene->player_obj != nullptr) KOVDrawSearchlightSpot(dc);
  DrawCockpit(dc);
  DrawOverlays(dc);
  GWSwapBuffer(dc->display);
  if (dc->options->runtime_debug) {
    // GetError hands back one recorded error per call, possibly raised well before this frame's
    // last step, so at most one is reported each frame.
    const GLenum err = gl.GetError();
    if (err != GL_NO_ERROR) KOVReportGLError(core, int(err));
  }
}

StateGLState *KOVDrawStateGL(KOVDrawContext *dc) {
  return &dc->display->state_gl;
}

void KOVDrawContextFromCore(KOVDrawContext *dc, KOVCore *core) {
  // The clear gives later steps their defaults, such as null cloud layers and no cockpit object.
  // It suits only plain data, so no member may need a constructor. The pointers set below are
  // borrowed from the core.
  std::memset(dc, 0, sizeof(*dc));
  dc->core = core;
  dc->options = &core->options;
  dc->scene = core->scene;
  dc->objects = core->objects;
  dc->total_objects = core->total_objects;
  dc->display = core->display;
  dc->gctl = core->gctl;
  dc->flir = core->flir;
  dc->flight_model_type = -1;
}
