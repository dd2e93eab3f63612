// Ground, horizon, cloud layers, sun and moon, and cloud billboards.
#include "draw/sky.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/frame.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

constexpr float kInfraredGround[3] = {0.0f, 1.0f, 0.0f};
constexpr float kInfraredDark[3] = {0.0f, 0.1f, 0.0f};
constexpr float kFarReach = 0.85f;  // sky objects stand at this part of the visibility
constexpr int kHorizonSegments = 12;
// Seven textures serve twelve segments: the two ends are used once and the five between them
// twice, mirrored.
constexpr int kHorizonTextures = 7;
// This is 255 degrees clockwise from north, so the first 30 degree segment is centred on due west
// and the seventh on due east.
constexpr double kHorizonStart = 4.4505895875;  // radians, west of south-west
constexpr double kHorizonStep = 0.523598775;    // 30 degrees
constexpr float kHorizonTopCoeff = 0.7853981625f;
constexpr float kHorizonCloudCoeff = 1.05f;
constexpr float kNoon = 43200.0f;  // s
constexpr float kSunSize = 0.1f, kMoonSize = 0.05f;
constexpr int kSkySunLow = 5, kSkyMoonLow = 7;  // sun high and moon high follow
constexpr float kLightningPeak = 0.3f;
// The slopes are 1 / 0.3 and 1 / 0.7, so a flash reaches 1 at its peak and 0 at its end.
constexpr float kLightningRise = 3.3333333f;
constexpr float kLightningFall = 1.4285715f;
constexpr float kBoltTint[3] = {0.93f, 0.75f, 1.0f};
constexpr float kAlphaRef = 0.5f;

void SetCapability(StateGLState *s, GLenum cap, GLboolean on) {
  if (on)
    StateGLEnable(s, cap);
  else
    StateGLDisable(s, cap);
}

// The light colour, or the given infrared colour in the infrared view.
const float *ColourFactor(const KOVDrawContext *dc, const float *infrared) {
  // The result points into the context or at a constant, so nobody frees it, and it follows later
  // changes to the light colour.
  return dc->flir ? infrared : dc->light_color;
}

void TurnBack(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(-rad * float(kRadToDeg), x, y, z);
}

MOXTexture *SceneTexture(KOVScene *scene, int num) {
  return KOVIsTextureAllocated(scene, num) ? scene->textures[num] : nullptr;
}

// Expects the blend, texture and depth state set up by KOVDrawSunMoon. Position, size and clipping
// at the ground come from KOVDrawDiscFor; this adds the colour and turns the quad to face the
// camera.
void DrawDisc(KOVDrawContext *dc, const float *u, float f, const float *low, const float *high,
              MOXTexture *tex) {
  const KOVDrawDisc d = KOVDrawDiscFor(u, f, dc->visibility, dc->fov_coeff, dc->camera_pos);
  if (!d.visible) return;
  const float a = std::clamp(u[2], 0.0f, 1.0f);
  gl.PushMatrix();
  MOXTextureSelect(tex);
  if (dc->flir) {
    // Maps the mean brightness to green: up to 0.5 the green rises to full, and above it red and
    // blue join in towards white. A mean of 0.25 gives (0, 0.5, 0) and 0.75 gives (0.5, 1, 0.5).
    const float g = (high[0] + high[1] + high[2]) / 3.0f;
    if (g > 0.5f)
      gl.Color4f(2.0f * (g - 0.5f), 1.0f, 2.0f * (g - 0.5f), 1.0f);
    else
      gl.Color4f(0.0f, 2.0f * g, 0.0f, 1.0f);
  } else {
    float c[3];
    // Mixes the low and high colours by the upward part of the direction. A channel of 0.4 low and
    // 1 high at a 0.25 becomes 0.55.
    for (int i = 0; i < 3; i++) c[i] = std::min(1.0f, low[i] * (1.0f - a) + high[i] * a);
    gl.Color4f(c[0], c[1], c[2], 1.0f);
  }
  gl.Translatef(d.x, d.z, -d.y);
  const float pos[3] = {d.x, d.y, d.z};
  float dir[3];
  KOVDrawGetDirFromPos(dc->camera_pos, pos, dir);
  // Heading first, then pitch about the turned axis; the other order would tilt the disc sideways.
  TurnBack(dir[0], 0.0f, 1.0f, 0.0f);
  TurnBack(dir[1], 1.0f, 0.0f, 0.0f);
  gl.Begin(GL_QUADS);
  // The quad stands on its base, and d.t is the texture coordinate there: a value below 1 leaves
  // out the part of the picture sunk under the ground.
  gl.TexCoord2f(0.0f, d.t);
  gl.Vertex3f(-d.s, 0.0f, 0.0f);
  gl.TexCoord2f(1.0f, d.t);
  gl.Vertex3f(d.s, 0.0f, 0.0f);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3f(d.s, d.hv, 0.0f);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3f(-d.s, d.hv, 0.0f);
  gl.End();
  gl.PopMatrix();
}

// v truncated to whole metres, as a remainder of truncating division by the
// tile size (its sign follows v). Worked in doubles, so a camera however far
// away has one; 0 for a position that is not a number or a tile size of 0 or
// less.
double WholeRemainder(double v, int tile) {
  if (!std::isfinite(v) || tile <= 0) return 0.0;
  return std::fmod(std::trunc(v), double(tile));
}

// Lower-left corner of the nine-tile grid along one axis.
float GridOrigin(float camera, int tile, float offset) {
  float o = camera - float(WholeRemainder(camera, tile));
  // The remainder follows the camera's sign, so on the negative side one more tile is taken off to
  // get the corner below the camera. With tile 100, a camera at 250 gives 200 and one at -250
  // gives -300. The offset is added last.
  if (camera < 0.0f) o -= float(tile);
  return o + offset;
}

void DrawBolt(KOVDrawContext *dc, const float (*bolt)[3], float l) {
  StateGLState *s = KOVDrawStateGL(dc);
  const GLboolean fog = s->fog, alpha = s->alpha_test, blend = s->blend;
  MOXTextureSelect(nullptr);
  if (dc->flir)
    gl.Color4f(l, l, l, 1.0f);
  else
    gl.Color4f(kBoltTint[0] * l, kBoltTint[1] * l, kBoltTint[2] * l, 1.0f);
  // Fog would mix its own colour into the line, and with additive blending that would brighten the
  // sky along it.
  StateGLDisable(s, GL_FOG);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLEnable(s, GL_BLEND);
  // Light is added to what is behind, so brightness lies in the colour itself, already multiplied
  // by l, and alpha plays no part.
  StateGLBlendFunc(s, GL_ONE, GL_ONE);
  StateGLEnable(s, GL_LINE_SMOOTH);
  StateGLLineWidth(s, 1.0f);
  gl.Begin(GL_LINE_STRIP);
  // The six points are relative to the billboard, whose matrix is in force when
  // KOVDrawCloudBBIterate calls this.
  for (int i = 0; i < 6; i++) gl.Vertex3f(bolt[i][0], bolt[i][2], -bolt[i][1]);
  gl.End();
  SetCapability(s, GL_FOG, fog);
  SetCapability(s, GL_ALPHA_TEST, alpha);
  SetCapability(s, GL_BLEND, blend);
  StateGLDisable(s, GL_LINE_SMOOTH);
  StateGLLineWidth(s, 1.0f);
}

}  // namespace

float KOVDrawSnap(float v, int tile) {
  if (!std::isfinite(v)) return 0.0f;
  // The multiple of the tile size next towards zero: with tile 500, 1234.7 gives 1000 and -1234.7
  // gives -1000. A tiled model moved by this follows the camera in whole tiles, so its pattern
  // stays fixed to the world.
  return float(std::trunc(double(v)) - WholeRemainder(v, tile));
}

float KOVDrawLightningBrightness(std::int64_t now, std::int64_t start, std::int64_t end) {
  if (end <= 0 || end - start <= 0) return 0.0f;
  // For a flash of 1000 ms the brightness is 0.5 at 150, 1 at 300 and 0.5 again at 650. Outside
  // the flash the result is negative, so callers must draw on values above 0 and not on non-zero
  // ones.
  const float t = float(double(now - start) / double(end - start));
  if (t <= kLightningPeak) return t * kLightningRise;
  return 1.0f - (t - kLightningPeak) * kLightningFall;
}

KOVDrawDisc KOVDrawDiscFor(const float *u, float f, float visibility, float fov_coeff,
                           const float *camera_pos) {
  KOVDrawDisc d{};
  const float dist = visibility * kFarReach;
  // Half the width of the disc. It grows with the distance, so the apparent size does not change
  // with the visibility.
  d.s = fov_coeff * dist * f;
  const float full = 2.0f * d.s;
  d.x = dist * u[0] + camera_pos[0];
  d.y = dist * u[1] + camera_pos[1];
  // The lower edge; the direction's height marks the upper one. With dist 1000, camera height 0,
  // u[2] 0.1 and s 100 the upper edge is at 100 and the lower at -100. The clipping below then
  // gives z 0, hv 100 and t 0.5: the upper half stands on the ground.
  d.z = u[2] * (dist + camera_pos[2]) - full;
  // Wholly under the ground: visible stays 0, and the caller must not use the height and texture
  // fields.
  if (d.z + full <= 0.0f) return d;
  d.visible = 1;
  d.hv = full;
  if (d.z < 0.0f) {
    d.hv = full + d.z;
    d.z = 0.0f;
  }
  d.t = full <= 0.0f ? 1.0f : d.hv / full;
  return d;
}

namespace {

// Steps 4 and 5 of the ground in their own order.
void DrawFarGround(KOVDrawContext *dc, StateGLState *s, const float *c) {
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLDisable(s, GL_TEXTURE_2D);
  const float *t = dc->scene->ground_tile_color;
  // The far ground has no texture, so the scene's average tile colour is multiplied by the light
  // colour here.
  gl.Color4f(t[0] * c[0], t[1] * c[1], t[2] * c[2], 1.0f);
  KOVVisualModelCallList(dc->scene->ground_far_model);
}

void DrawNearGround(KOVDrawContext *dc, StateGLState *s, const float *c, bool map) {
  StateGLEnable(s, GL_TEXTURE_2D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // On the map the ground keeps full brightness, whatever the time of day or the infrared view.
  if (map)
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  else
    gl.Color4f(c[0], c[1], c[2], 1.0f);
  KOVVisualModelCallList(dc->scene->ground_near_model);
}

// Whether the near ground can go first and keep the far ground to the pixels
// it leaves: only without blending (every near-ground fragment that passes
// the alpha test then replaces what is under it, and only those mark the
// stencil) and with the stencil test free for the marking.
bool NearGroundHidesFar(KOVDrawContext *dc, const StateGLState *s) {
  const KOVVisualModel *near = dc->scene->ground_near_model;
  return dc->options->textured_ground && near != nullptr &&
         near->load_state == KOVVisualModelLoadStateReady && near->gl_list != 0 && !s->blend &&
         !s->stencil_test;
}

// The far and near ground with the same result as far-then-near, for a
// stencil buffer cleared to 0: the near ground goes first and marks its
// pixels, and the far ground fills only the unmarked ones. The state left
// behind (2-D texture on, the near ground's colour, stencil test off with
// the cached stencil function and operations) is that of far-then-near.
void DrawGroundNearFirst(KOVDrawContext *dc, StateGLState *s, const float *c) {
  const GLenum func = s->stencil_func, fail = s->stencil_fail, zfail = s->stencil_zfail,
               zpass = s->stencil_zpass;
  const GLint ref = s->stencil_ref;
  const GLuint mask = s->stencil_mask;
  StateGLEnable(s, GL_STENCIL_TEST);
  // The near ground writes 1 into the lowest stencil bit wherever a fragment passes the alpha and
  // depth tests. The far ground then passes only where that bit is still 0, so covered pixels are
  // not filled twice.
  StateGLStencilFunc(s, GL_ALWAYS, 1, 1);
  StateGLStencilOp(s, GL_KEEP, GL_KEEP, GL_REPLACE);
  StateGLDisable(s, GL_TEXTURE_1D);
  DrawNearGround(dc, s, c, false);
  StateGLStencilFunc(s, GL_EQUAL, 0, 1);
  StateGLStencilOp(s, GL_KEEP, GL_KEEP, GL_KEEP);
  DrawFarGround(dc, s, c);
  StateGLDisable(s, GL_STENCIL_TEST);
  // Puts back the function and operations read before the first change. The marks themselves stay
  // in the stencil buffer, so it has to be cleared before another use that expects zeros.
  StateGLStencilFunc(s, func, ref, mask);
  StateGLStencilOp(s, fail, zfail, zpass);
  StateGLEnable(s, GL_TEXTURE_2D);
  gl.Color4f(c[0], c[1], c[2], 1.0f);
}

void DrawFoundations(KOVDrawContext *dc, bool stencil_cleared) {
  KOVScene *scene = dc->scene;
  if (scene->camera_fov <= 0.0f) return;
  const bool map = dc->camera_mode == KOVCameraRefMap;
  const KOVCloudLayer *lowest = dc->cloud_layer_lowest;
  // From the lowest cloud layer upwards the ground is left out. The map view is exempt, as it
  // looks down from any height.
  if (lowest != nullptr && !map && dc->camera_pos[2] >= lowest->z) return;
  StateGLState *s = KOVDrawStateGL(dc);
  const float *c = ColourFactor(dc, kInfraredGround);
  gl.PushMatrix();
  // Both ground models move with the camera in whole tiles, which keeps the texture from sliding
  // over the land.
  gl.Translatef(KOVDrawSnap(dc->camera_pos[0], scene->ground_tile_width), 0.0f,
                -KOVDrawSnap(dc->camera_pos[1], scene->ground_tile_height));
  // The near-first order needs all its conditions; otherwise far goes before near, so that near
  // covers it. The map draws no far ground in either case.
  if (!map && stencil_cleared && NearGroundHidesFar(dc, s)) {
    DrawGroundNearFirst(dc, s, c);
  } else {
    if (!map) DrawFarGround(dc, s, c);
    if (dc->options->textured_ground) DrawNearGround(dc, s, c, map);
  }
  gl.PopMatrix();
}

}  // namespace

void KOVDrawSceneFoundations(KOVDrawContext *dc) {
  // For callers that cannot vouch for the stencil buffer: the plain far-then-near order is used.
  DrawFoundations(dc, false);
}

void KOVDrawSceneFoundationsOverClearStencil(KOVDrawContext *dc) {
  // The stencil buffer must hold zeros on entry. Left-over marks would stop the far ground from
  // being drawn there and leave holes.
  DrawFoundations(dc, true);
}

void KOVDrawCloudLayer(KOVDrawContext *dc, KOVCloudLayer *layer, int flipped) {
  if (layer == nullptr || layer->tile_model == nullptr) return;
  const float *c = ColourFactor(dc, kInfraredDark);
  gl.PushMatrix();
  gl.Translatef(KOVDrawSnap(dc->camera_pos[0], layer->tile_width), layer->z,
                -KOVDrawSnap(dc->camera_pos[1], layer->tile_height));
  // Half a turn about the north-south axis shows the tile's other face, for a layer seen from its
  // other side.
  if (flipped) gl.Rotatef(180.0f, 0.0f, 0.0f, 1.0f);
  gl.Color4f(c[0], c[1], c[2], 1.0f);
  KOVVisualModelCallList(layer->tile_model);
  gl.PopMatrix();
}

void KOVDrawSceneHorizon(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  if (scene->horizon_textures == nullptr || scene->total_horizon_textures < kHorizonTextures)
    return;
  const float r = dc->visibility * kFarReach;
  const float cz = dc->camera_pos[2];
  // The wall reaches at least to the camera's height. The first layer in the list that lies above
  // the camera replaces this with 1.05 times its height: a layer at 2000 m gives 2100, so the wall
  // meets the clouds without a gap.
  float top = std::max(cz, r * kHorizonTopCoeff);
  for (int i = 0; i < scene->total_cloud_layers; i++) {
    const KOVCloudLayer *layer = scene->cloud_layers[i];
    if (layer != nullptr && layer->z > cz) {
      top = layer->z * kHorizonCloudCoeff;
      break;
    }
  }
  StateGLState *s = KOVDrawStateGL(dc);
  const GLboolean depth_mask = s->depth_mask;
  const GLenum shade = s->shade_model;
  StateGLEnable(s, GL_TEXTURE_1D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLDisable(s, GL_TEXTURE_2D);
  StateGLShadeModel(s, GL_FLAT);
  StateGLDepthMask(s, GL_FALSE);
  gl.PushMatrix();
  // The ring follows the camera across the ground but not in height; its foot stays at ground
  // level.
  gl.Translatef(dc->camera_pos[0], 0.0f, -dc->camera_pos[1]);
  const float *c = ColourFactor(dc, kInfraredDark);
  gl.Color4f(c[0], c[1], c[2], 1.0f);
  const bool morning = scene->time_of_day <= kNoon;
  double a0 = SFMSanitizeRadians(kHorizonStart);
  for (int k = 0; k < kHorizonSegments; k++) {
    const double a1 = SFMSanitizeRadians(a0 + kHorizonStep);
    // Runs 0 to 6 from west to east, then 5 down to 1 on the way back. In the morning the index is
    // mirrored, so texture 0 lies in the east until noon and in the west afterwards.
    int i = k <= 6 ? k : kHorizonSegments - k;
    if (morning) i = 6 - i;
    MOXTextureSelect(scene->horizon_textures[i]);
    const float s0 = float(std::sin(a0)) * r, c0 = float(std::cos(a0)) * r;
    const float s1 = float(std::sin(a1)) * r, c1 = float(std::cos(a1)) * r;
    gl.Begin(GL_QUADS);
    gl.TexCoord1f(1.0f);
    gl.Vertex3f(s0, 0.0f, -c0);
    gl.Vertex3f(s1, 0.0f, -c1);
    gl.TexCoord1f(0.0f);
    gl.Vertex3f(s1, top, -c1);
    gl.Vertex3f(s0, top, -c0);
    gl.End();
    // The next segment starts from the very same angle, so neighbouring edges coincide and no
    // crack shows.
    a0 = a1;
  }
  gl.PopMatrix();
  StateGLDepthMask(s, depth_mask);
  StateGLShadeModel(s, shade);
}

void KOVDrawSunMoon(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  StateGLState *s = KOVDrawStateGL(dc);
  const GLboolean alpha = s->alpha_test, blend = s->blend, fog = s->fog;
  const GLboolean depth_mask = s->depth_mask;
  const GLenum shade = s->shade_model;
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLEnable(s, GL_TEXTURE_2D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLDisable(s, GL_FOG);
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLEnable(s, GL_BLEND);
  // Additive blending makes black texels invisible, so the discs need no alpha. The function stays
  // set afterwards; a drawer that blends later has to choose its own.
  StateGLBlendFunc(s, GL_ONE, GL_ONE);
  StateGLShadeModel(s, GL_FLAT);
  StateGLDepthMask(s, GL_FALSE);
  MOXTexture *sun = SceneTexture(scene, scene->sun_texture);
  // The low colour is at the named index and the high colour right after it, so the sky colour
  // table has to keep the pairs together.
  if (sun != nullptr && scene->sun_up == 1)
    DrawDisc(dc, scene->sun_dir, kSunSize, scene->sky_colors[kSkySunLow],
             scene->sky_colors[kSkySunLow + 1], sun);
  MOXTexture *moon = SceneTexture(scene, scene->moon_texture);
  if (moon != nullptr && scene->moon_up != 0)
    DrawDisc(dc, scene->moon_dir, kMoonSize, scene->sky_colors[kSkyMoonLow],
             scene->sky_colors[kSkyMoonLow + 1], moon);
  if (alpha) StateGLEnable(s, GL_ALPHA_TEST);
  if (!blend) StateGLDisable(s, GL_BLEND);
  if (fog) StateGLEnable(s, GL_FOG);
  StateGLDepthMask(s, depth_mask);
  StateGLShadeModel(s, shade);
}

void KOVDrawCloudBBs(KOVDrawContext *dc) {
  KOVScene *scene = dc->scene;
  StateGLState *s = KOVDrawStateGL(dc);
  for (int n = 0; n < scene->total_cloud_bbs; n++) {
    const KOVCloudBB *bb = scene->cloud_bbs[n];
    if (bb == nullptr || !KOVIsTextureAllocated(scene, bb->tex_num)) continue;
    const int w = bb->tile_width, h = bb->tile_height;
    const float hw = bb->width / 2.0f, hh = bb->height / 2.0f;
    // Skips tiles without a size, on which all nine copies would coincide, and billboards under 2
    // m wide or high.
    if (w <= 0 || h <= 0 || hw < 1.0f || hh < 1.0f) continue;
    const float x0 = GridOrigin(dc->camera_pos[0], w, bb->x);
    const float y0 = GridOrigin(dc->camera_pos[1], h, bb->y);
    // Worked out once for each billboard, so its nine copies flash together.
    const float l =
        KOVDrawLightningBrightness(cur_millitime, bb->lightning_started, bb->lightning_ended);
    const GLboolean alpha = s->alpha_test;
    StateGLEnable(s, GL_ALPHA_TEST);
    // Texels with alpha of one half or less are dropped, which cuts the cloud's outline out of its
    // quad.
    StateGLAlphaFunc(s, GL_GREATER, kAlphaRef);
    static constexpr int kTiles[9][2] = {{0, 0},  {0, 1},   {1, 1},  {1, 0}, {1, -1},
                                         {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    for (const auto &t : kTiles) {
      // The tile holding the camera comes first, then its eight neighbours. With x0 200 and a tile
      // of 100 the copies stand at 100, 200 and 300, so the camera keeps clouds on every side as
      // it moves.
      const float pos[3] = {x0 + float(t[0] * w), y0 + float(t[1] * h), bb->z};
      KOVDrawCloudBBIterate(dc, pos, dc->light_color, bb->tex_num, bb->lightning_point, hw,
                            bb->height, l);
    }
    SetCapability(s, GL_ALPHA_TEST, alpha);
  }
}

// Here w is half the width but h the full height, and pos is the middle of the base.
void KOVDrawCloudBBIterate(KOVDrawContext *dc, const float *pos, const float *color, int tex_num,
                           const float (*bolt)[3], float w, float h, float l) {
  gl.Color4f(color[0], color[1], color[2], 1.0f);
  MOXTextureSelect(SceneTexture(dc->scene, tex_num));
  gl.PushMatrix();
  float dir[3];
  KOVDrawGetDirFromPos(dc->camera_pos, pos, dir);
  gl.Translatef(pos[0], pos[2], -pos[1]);
  // Just the heading is applied, so the cloud turns towards the camera but stays upright.
  TurnBack(dir[0], 0.0f, 1.0f, 0.0f);
  // The infrared view leaves out the cloud itself and shows its lightning alone.
  if (!dc->flir) {
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex3f(-w, 0.0f, 0.0f);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex3f(w, 0.0f, 0.0f);
    gl.TexCoord2f(1.0f, 0.0f);
    gl.Vertex3f(w, h, 0.0f);
    gl.TexCoord2f(0.0f, 0.0f);
    gl.Vertex3f(-w, h, 0.0f);
    gl.End();
  }
  // Drawn inside the billboard's matrix, so the bolt turns with the cloud. A brightness of 0 or
  // less, as outside a flash, draws none.
  if (l > 0.0f && bolt != nullptr) DrawBolt(dc, bolt, l);
  gl.PopMatrix();
}
