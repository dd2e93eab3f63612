// The map view and the ground queries answered by drawing it.
#include "draw/map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "core/message.h"
#include "core/options.h"
#include "core/pass.h"
#include "draw/camera.h"
#include "draw/frame.h"
#include "draw/helipad.h"
#include "draw/objects.h"
#include "draw/premodeled.h"
#include "draw/runway.h"
#include "draw/overlays.h"
#include "draw/readout.h"
#include "draw/sky.h"
#include "draw/terrain.h"
#include "gctl/gctl.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "menu/textinput.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "sound/source.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "util/numconv.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

// Draws the scene from above for two uses: the map view on screen, and 100 x 70 query passes that
// ask what lies beneath an object. KOVDrawMap takes both through the same steps: set the camera,
// derive the ground extent from its height, clear, then draw the foundations and objects. A
// selection pass leaves object numbers in core->map_obj_names and a stencil pass leaves its answer
// in core->ghc_over_water; KOVGetGCCHitList and KOVGetGHCOverWater run a pass and read these
// fields straight after it. Scene x, y and height become GL x, -z and y.
constexpr int kQueryWidth = 100, kQueryHeight = 70;
constexpr double kQueryNear = 0.1, kQueryFar = 10000.0;
constexpr double kMapNear = 1.0, kMapFarBeyond = 100.0;
constexpr int kSelectSpare = 128;
constexpr int kSelectNamesPerObject = 4;
constexpr int kStencilProbeX = 50, kStencilProbeY = 35;
constexpr float kLookDownPitch = 1.5707964f;
constexpr double kEarPitch = -1.570796325;
constexpr float kMarkerCoeff = 0.05f;
constexpr std::uint32_t kGroundFlagWater = 0x2;
constexpr float kOverSomethingFrom = 0.5f;
constexpr float kGridMinRadius = 1000.0f;
constexpr double kRadPerDeg = 0.0174532925;
// Its negative sign is what counts: the spacing it gives fails the m_lon > 0 test in DrawGrid, so
// no longitude lines are drawn at a pole.
constexpr double kDisabledLonCoeff = -7.629076752840803e-10;
constexpr double kQuarterTurn = 1.570796325;
constexpr int kGridMaxLines = 4096;  // per direction; a far camera cannot stall the frame
constexpr float kCrossCoeff = 0.03f;
constexpr float kRouteColor[4] = {0.8f, 0.0f, 0.0f, 1.0f};
constexpr float kRouteLegColor[4] = {1.0f, 0.25f, 0.25f, 1.0f};
constexpr float kPlayerMarker[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kOtherMarker[4] = {1.0f, 0.0f, 0.0f, 1.0f};
// Grid line alphas by quarter of a degree, from the whole degree up.
constexpr float kGridAlphaUp[4] = {1.0f, 0.2f, 0.4f, 0.2f};
constexpr float kGridAlphaDown[4] = {0.2f, 0.4f, 0.2f, 1.0f};

void Color(const float *c) {
  gl.Color4f(c[0], c[1], c[2], c[3]);
}

// Scene angles are radians and run opposite to GL's counter-clockwise turn, hence the minus: a
// quarter turn of 1.5708 becomes -90 degrees. A zero angle skips the matrix multiplication.
void Turn(float rad, float x, float y, float z) {
  if (rad != 0.0f) gl.Rotatef(-rad * float(kRadToDeg), x, y, z);
}

// Moves and turns the model-view matrix to the object; flat lays it on the
// map plane.
void Place(const KOVObject *obj, bool flat) {
  // AfterObject pops this matrix, so each Place needs exactly one AfterObject. GL applies the last
  // call to a vertex first: obj_dir[2], obj_dir[1], obj_dir[0], then the move.
  gl.PushMatrix();
  gl.Translatef(obj->obj_pos[0], flat ? 0.0f : obj->obj_pos[2], -obj->obj_pos[1]);
  Turn(obj->obj_dir[0], 0.0f, 1.0f, 0.0f);
  Turn(obj->obj_dir[1], 1.0f, 0.0f, 0.0f);
  Turn(obj->obj_dir[2], 0.0f, 0.0f, 1.0f);
}

// Selection or stencil pass set-up: the 100 x 70 view straight down from
// the object (or the player).
void SetUpQueryView(KOVDrawContext *dc, int obj_num) {
  KOVScene *scene = dc->scene;
  gl.InitNames();
  // LoadName needs an entry on the stack to replace. This first name is one past the last object
  // index, so anything drawn before the first object carries a number no object has.
  gl.PushName(GLuint(std::max(dc->total_objects, 0)));
  gl.Viewport(0, 0, kQueryWidth, kQueryHeight);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Perspective(scene->camera_fov * kRadToDeg,
                 double(kQueryWidth) / kQueryHeight + dc->display->aspect_offset, kQueryNear,
                 kQueryFar);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  scene->ear_matrix_count = 0;
  dc->camera_mode = scene->camera_ref;
  KOVObject *obj = nullptr;
  // A number outside the array, or an empty slot, falls back to the player. With no player either,
  // the projection is set but the view stays at identity and the camera position is not touched.
  if (obj_num >= 0 && obj_num < dc->total_objects && dc->objects != nullptr)
    obj = dc->objects[obj_num];
  if (obj == nullptr) obj = scene->player_obj;
  if (obj == nullptr) return;
  gl.Normal3f(0.0f, 0.0f, 1.0f);
  // Calls act on a vertex in reverse: the scene is first moved to put the object at the origin,
  // then turned. Ground 50 below the object ends at z = -50, in front of the eye.
  gl.Rotatef(90.0f, 1.0f, 0.0f, 0.0f);
  gl.Translatef(-obj->obj_pos[0], -obj->obj_pos[2], obj->obj_pos[1]);
  for (int i = 0; i < 3; i++) dc->camera_pos[i] = obj->obj_pos[i];
  dc->camera_dir[0] = 0.0f;
  dc->camera_dir[1] = kLookDownPitch;
  dc->camera_dir[2] = 0.0f;
  MatrixGetHeading33(0.0, &scene->ear_matrices[0][0][0]);
  scene->ear_matrix_count = 1;
  MatrixGetPitch33(kEarPitch, &scene->ear_matrices[1][0][0]);
  scene->ear_matrix_count = 2;
}

// Clear and the flat state the map draws in.
void ClearAndReset(KOVDrawContext *dc, bool stencil) {
  StateGLState *s = KOVDrawStateGL(dc);
  const float *t = dc->scene->ground_tile_color;
  // The clear comes before the depth mask is switched off, since GL also applies that mask to
  // clearing the depth buffer.
  gl.ClearDepth(1.0);
  gl.ClearColor(t[0], t[1], t[2], stencil ? 0.0f : t[3]);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
  StateGLDisable(s, GL_FOG);
  StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_COLOR_MATERIAL);
  StateGLDisable(s, GL_BLEND);
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLDepthMask(s, GL_FALSE);
  StateGLShadeModel(s, GL_FLAT);
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLDisable(s, GL_TEXTURE_2D);
}

void AfterObject(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  gl.PopMatrix();
  StateGLEnableF(s, GL_ALPHA_TEST, GL_TRUE);
  StateGLDisableF(s, GL_BLEND, GL_TRUE);
  StateGLPointSize(s, 1.0f);
}

// The player's indicator flags and warnings, as the frame fills them.
void PlayerFlags(KOVDrawContext *dc, KOVObject *obj, KOVObjAircraft *ac) {
  GCtl *gc = dc->gctl;
  dc->wheel_brakes = gc->wheel_brakes_state;
  // Partly applied brakes count as on: state 0 with a coefficient of 0.3 gives 1, while a non-zero
  // state is kept as it is.
  if (dc->wheel_brakes == 0 && gc->wheel_brakes_coeff > 0.0f) dc->wheel_brakes = 1;
  dc->flight_model_type = ac->flight_model_type;
  dc->air_brakes = ac->air_brakes_state > 0;
  dc->autopilot = ac->autopilot == 1;
  dc->overspeed = ac->overspeed_expected > 0.0f && ac->speed > ac->overspeed_expected;
  if (!dc->options->event_sounds) return;
  KOVSoundSlot *slots = ac->engine_sound_slots;
  dc->stall = KOVSoundStallUpdate(
      dc->core->recorder, obj->obj_sounds, obj->total_obj_sounds, &slots[KOVEngineSoundStall].play,
      slots[KOVEngineSoundStall].source_index, dc->ear_inside, ac->flight_model_type, ac->landed,
      ac->speed, KOVSimStallSpeed(ac));
  KOVSoundOverSpeedUpdate(dc->core->recorder, obj->obj_sounds, obj->total_obj_sounds,
                          &slots[KOVEngineSoundOverspeed].play,
                          slots[KOVEngineSoundOverspeed].source_index, dc->ear_inside,
                          dc->overspeed);
}

// Route and marker of an aircraft in the map view.
void DrawAircraftMap(KOVDrawContext *dc, KOVObject *obj, KOVObjAircraft *ac, float s) {
  const bool player = obj == dc->scene->player_obj;
  if (player && dc->gctl != nullptr) PlayerFlags(dc, obj, ac);
  KOVSoundEngineMute(dc->core->recorder, ac->engine_sound_slots[KOVEngineSoundInside].play,
                     ac->engine_sound_slots[KOVEngineSoundOutside].play);
  MOXTextureSelect(nullptr);
  if (player && ac->intercepts != nullptr && ac->total_intercepts > 0) {
    const int n = ac->total_intercepts;
    const int cur = ac->intercept_current;
    gl.Begin(GL_LINES);
    gl.Normal3f(0.0f, 1.0f, 0.0f);
    Color(kRouteColor);
    // Only legs still ahead are drawn. With four points and current 1, this joins 1-2 and 2-3, and
    // the leg colour below joins the aircraft to point 1. A negative current draws the whole route
    // without that last line.
    for (int i = std::max(cur, 0); i + 1 < n; i++) {
      const KOVObjIntercept *a = ac->intercepts[i], *b = ac->intercepts[i + 1];
      if (a == nullptr || b == nullptr) continue;
      gl.Vertex3f(a->x, 0.0f, -a->y);
      gl.Vertex3f(b->x, 0.0f, -b->y);
    }
    if (cur >= 0 && cur < n && ac->intercepts[cur] != nullptr) {
      Color(kRouteLegColor);
      gl.Vertex3f(obj->obj_pos[0], 0.0f, -obj->obj_pos[1]);
      gl.Vertex3f(ac->intercepts[cur]->x, 0.0f, -ac->intercepts[cur]->y);
    }
    gl.End();
  }
  gl.PushMatrix();
  gl.Translatef(obj->obj_pos[0], 0.0f, -obj->obj_pos[1]);
  Turn(obj->obj_dir[0], 0.0f, 1.0f, 0.0f);
  gl.Begin(GL_LINES);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  Color(player ? kPlayerMarker : kOtherMarker);
  gl.Vertex3f(0.0f, 0.0f, 0.0f);
  gl.Vertex3f(0.0f, 0.0f, -s);
  gl.Vertex3f(-0.5f * s, 0.0f, 0.0f);
  gl.Vertex3f(0.5f * s, 0.0f, 0.0f);
  gl.End();
  gl.PopMatrix();
}

// Every allocated object in array order.
void DrawObjects(KOVDrawContext *dc, bool map_view, float k, float s) {
  const float *cam = dc->camera_pos;
  for (int i = 0; i < dc->total_objects; i++) {
    KOVObject *obj = dc->objects[i];
    if (obj == nullptr || obj->obj_type == KOVObjTypeFree) continue;
    KOVDrawObjDepthAndShade(KOVDrawStateGL(dc), obj);
    // Ground distance first, then height added to it: offsets 30 and 40 give d2 = 50, and a height
    // difference of 120 gives d3 = 130. Ranges are tested on d2, so camera height does not hide an
    // object.
    const float d2 = float(SFMHypot2(obj->obj_pos[0] - cam[0], obj->obj_pos[1] - cam[1]));
    const float d3 = float(SFMHypot2(d2, obj->obj_pos[2] - cam[2]));
    void *data = obj->obj_data;
    switch (obj->obj_type) {
      case KOVObjTypeStatic:
      case KOVObjTypeVehicle:
      case KOVObjTypeVessel:
      case KOVObjTypeGround:
        if (d2 > obj->obj_range) break;
        // The array index becomes the selection name, which is how a hit leads back to its object.
        // GL ignores the name outside selection mode.
        gl.LoadName(GLuint(i));
        Place(obj, true);
        KOVDrawTerrainCallList(obj->obj_models[KOVObjModelStandard]);
        AfterObject(dc);
        break;
      case KOVObjTypePremodeled:
        if (d2 > obj->obj_range) break;
        gl.LoadName(GLuint(i));
        Place(obj, false);
        KOVDrawPremodeled(dc, obj, static_cast<KOVObjPremodeled *>(data), d3);
        AfterObject(dc);
        break;
      case KOVObjTypeHelipad:
        // k is half the larger side of the visible ground, so a helipad whose centre is off the
        // view can still draw: range 500 and k 2000 reach out to 2500.
        if (data == nullptr || d2 > obj->obj_range + k) break;
        gl.LoadName(GLuint(i));
        Place(obj, map_view);
        if (map_view)
          KOVDrawHelipadMap(dc, obj, static_cast<KOVObjHelipad *>(data), s);
        else
          KOVDrawHelipad(dc, obj, static_cast<KOVObjHelipad *>(data), d3);
        AfterObject(dc);
        break;
      case KOVObjTypeRunway:
        if (data == nullptr || d2 > obj->obj_range + k) break;
        gl.LoadName(GLuint(i));
        Place(obj, map_view);
        if (map_view)
          KOVDrawRunwayMap(dc, obj, static_cast<KOVObjRunway *>(data), s);
        else
          KOVDrawRunway(dc, obj, static_cast<KOVObjRunway *>(data), d3);
        AfterObject(dc);
        break;
      case KOVObjTypeAircraft:
        if (data == nullptr) break;
        gl.LoadName(GLuint(i));
        // Query passes draw no aircraft, so none turns up in the hit list or marks the stencil.
        if (!map_view) break;
        DrawAircraftMap(dc, obj, static_cast<KOVObjAircraft *>(data), s);
        // The same reset as AfterObject but without its PopMatrix, because DrawAircraftMap has
        // already popped its own matrix.
        StateGLEnableF(KOVDrawStateGL(dc), GL_ALPHA_TEST, GL_TRUE);
        StateGLDisableF(KOVDrawStateGL(dc), GL_BLEND, GL_TRUE);
        StateGLPointSize(KOVDrawStateGL(dc), 1.0f);
        break;
      default: break;
    }
  }
}

// One family of grid lines: at v0 and every quarter degree up to vmax, then
// down to vmin; emit draws one line at v.
template <typename Emit>
void GridLines(double v0, double per_degree, double vmin, double vmax, Emit emit) {
  const double step = per_degree / 4.0;
  if (!(step > 0.0)) return;
  int n = 0;
  // n also counts lines below vmin that are not drawn, which keeps each alpha tied to its quarter
  // of a degree.
  for (double v = v0; v < vmax && n < kGridMaxLines; v += step, n++)
    if (v > vmin) emit(v, kGridAlphaUp[n % 4]);
  n = 0;
  for (double v = v0 - step; v > vmin && n < kGridMaxLines; v -= step, n++)
    if (v < vmax) emit(v, kGridAlphaDown[n % 4]);
}

void DrawGrid(KOVDrawContext *dc) {
  const KOVScene *scene = dc->scene;
  const double r = scene->planet_radius;
  if (r < kGridMinRadius) return;
  StateGLState *s = KOVDrawStateGL(dc);
  const double cx = dc->camera_pos[0], cy = dc->camera_pos[1];
  const double lon0 = scene->gps_longitude, lat0 = scene->gps_latitude;
  // In single precision as the scene stores it, so that a latitude of 90
  // degrees lands exactly on the pole and disables the longitude lines.
  const float phi = float(lat0) * 3.14159265f / 180.0f + float(cy / r);
  const double m_lat = r * kRadPerDeg;
  // A degree of longitude shrinks with the cosine of latitude, to half at 60 degrees. The camera's
  // latitude serves for the whole view, so the lines come out straight and parallel.
  const double m_lon = (phi > -kQuarterTurn && phi < kQuarterTurn) ? r * std::cos(phi) * kRadPerDeg
                                                                   : r * kDisabledLonCoeff;
  float lon = 0.0f, lat = 0.0f;
  SFMMToDMS(cx, cy, r, lon0, lat0, &lon, &lat);
  // Remembered because the alpha test is off while the faint lines blend, and is turned on again
  // only if it was on.
  const GLboolean alpha_was = s->alpha_test;
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StateGLDisable(s, GL_ALPHA_TEST);
  const double xmin = cx - dc->ground_extent_w / 2, xmax = cx + dc->ground_extent_w / 2;
  const double ymin = cy - dc->ground_extent_h / 2, ymax = cy + dc->ground_extent_h / 2;
  gl.Begin(GL_LINES);
  // The start is the whole degree at or below the camera, measured from the scene origin. With the
  // origin at 34.2 and the camera at 34.7, floor gives 34 and the line lies 0.2 degrees south, at
  // negative y.
  if (m_lat > 0.0)
    GridLines(m_lat * std::floor(lat) - m_lat * lat0, m_lat, ymin, ymax, [&](double y, float a) {
      gl.Color4f(1.0f, 0.0f, 0.0f, a);
      gl.Vertex3f(float(xmin), 0.0f, float(-y));
      gl.Vertex3f(float(xmax), 0.0f, float(-y));
    });
  if (m_lon > 0.0)
    GridLines(m_lon * std::floor(lon) - m_lon * lon0, m_lon, xmin, xmax, [&](double x, float a) {
      gl.Color4f(1.0f, 0.0f, 0.0f, a);
      gl.Vertex3f(float(x), 0.0f, float(-ymin));
      gl.Vertex3f(float(x), 0.0f, float(-ymax));
    });
  gl.End();
  StateGLDisable(s, GL_BLEND);
  if (alpha_was) StateGLEnable(s, GL_ALPHA_TEST);
}

void ReportGLErrorOnce(KOVDrawContext *dc) {
  if (!dc->options->runtime_debug) return;
  const GLenum err = gl.GetError();
  if (err != GL_NO_ERROR) KOVReportGLError(dc->core, int(err));
}

// The map view's finish: grid, centre cross, read-out, overlays and swap.
void FinishMapView(KOVDrawContext *dc) {
  StateGLState *s = KOVDrawStateGL(dc);
  KOVCore *core = dc->core;
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLDisable(s, GL_COLOR_MATERIAL);
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLDisable(s, GL_TEXTURE_1D);
  StateGLDisable(s, GL_TEXTURE_2D);
  DrawGrid(dc);
  // Comes after the grid, which needs the perspective view; the drawing that follows is in window
  // pixels.
  GWOrtho2D(dc->display);
  const int w = dc->width, h = dc->height;
  gl.Color4f(1.0f, 0.0f, 0.0f, 1.0f);
  gl.Begin(GL_LINES);
  // Each arm is 3 percent of its own side: in an 800 x 600 window the cross spans about 376 to 424
  // across and 282 to 318 up.
  gl.Vertex2i(WholeDrawn(w / 2 - kCrossCoeff * w), WholeDrawn(0.5f * h));
  gl.Vertex2i(WholeDrawn(std::ceil(w / 2 + kCrossCoeff * w)), WholeDrawn(0.5f * h));
  gl.Vertex2i(WholeDrawn(0.5f * w), WholeDrawn(h / 2 - kCrossCoeff * h));
  gl.Vertex2i(WholeDrawn(0.5f * w), WholeDrawn(std::ceil(h / 2 + kCrossCoeff * h)));
  gl.End();
  KOVObject *player = dc->scene->player_obj;
  if (player != nullptr) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    KOVDrawOutsideAttitude(dc, player);
  }
  KOVDrawControlMessages(dc);
  KOVDrawBanner(dc);
  KOVDrawMessages(dc);
  KOVTextInputDraw(core->text_input);
  if (core->help_page > 0) KOVDrawHelp(dc);
  GWSwapBuffer(dc->display);
  ReportGLErrorOnce(dc);
}

}  // namespace

// Returns the new entry's index, -2 for a missing argument or -3 when memory runs out. The list
// owns the entry and its copy of the name; KOVDrawMapObjNameListDelete frees both.
int KOVDrawMapObjNameListAppend(KOVDrawMapObjName ***list, int *total, int obj_num,
                                const char *name) {
  if (list == nullptr || total == nullptr) return -2;
  const int n = std::max(*total, 0) + 1;
  auto *grown =
      static_cast<KOVDrawMapObjName **>(realloc(*list, size_t(n) * sizeof(KOVDrawMapObjName *)));
  if (grown == nullptr) {
    *total = 0;
    return -3;
  }
  *list = grown;
  *total = n;
  const int i = n - 1;
  grown[i] = static_cast<KOVDrawMapObjName *>(calloc(1, sizeof(KOVDrawMapObjName)));
  // The longer array is already in place here, so the list keeps a counted null slot. That is why
  // its readers test each entry for null.
  if (grown[i] == nullptr) return -3;
  grown[i]->obj_num = obj_num;
  grown[i]->name = name != nullptr ? strdup(name) : nullptr;
  return i;
}

void KOVDrawMapObjNameListDelete(KOVDrawMapObjName ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  if (*list != nullptr)
    for (int i = 0; i < *total; i++) {
      KOVDrawMapObjName *entry = (*list)[i];
      if (entry == nullptr) continue;
      free(entry->name);
      free(entry);
    }
  free(*list);
  *list = nullptr;
  *total = 0;
}

// Walks GL's packed hit records, whose length varies with the name count: 1, minimum, maximum, 7
// takes four values and appends object 7. A hits value of zero or less appends nothing.
void KOVDrawMapProcessHits(KOVCore *core, GLint hits, const GLuint *buf) {
  if (core == nullptr || buf == nullptr) return;
  const GLuint *p = buf;
  for (GLint h = 0; h < hits; h++) {
    const GLuint names = *p;
    p += 3;  // name count, minimum and maximum depth
    for (GLuint j = 0; j < names; j++, p++)
      KOVDrawMapObjNameListAppend(&core->map_obj_names, &core->total_map_obj_names, int(*p),
                                  nullptr);
  }
}

// Draws the on-screen map when select and stencil are both 0, otherwise runs a query beneath
// obj_num; select wins if both are set. An early return for a missing display or scene, or an
// empty window, leaves the results of the last query in core.
void KOVDrawMap(KOVCore *core, int select, int stencil, int obj_num) {
  if (core == nullptr) return;
  KOVDrawContext ctx;
  KOVDrawContext *dc = &ctx;
  // The map passes draw without the infrared view.
  KOVDrawContextFromCore(dc, core);
  dc->flir = 0;
  if (dc->display == nullptr || dc->scene == nullptr) return;
  GWContextGet(dc->display, GWContextCurrent(dc->display), nullptr, nullptr, nullptr, nullptr,
               &dc->width, &dc->height);
  if (dc->width < 1 || dc->height < 1) return;
  KOVScene *scene = dc->scene;
  StateGLState *s = KOVDrawStateGL(dc);
  const bool pass = select || stencil;
  dc->aspect = float(dc->width) / float(dc->height) + dc->display->aspect_offset;
  dc->fov_coeff = float(2.0 * std::tan(scene->camera_fov / 2.0));

  std::vector<GLuint> select_buf;
  if (!pass) {
    KOVReshapeCB(0, core, -1, -1, -1, -1);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Perspective(scene->camera_fov * kRadToDeg, dc->aspect, kMapNear,
                   scene->map_view_pos[2] + kMapFarBeyond);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    KOVSetCamera(dc);
  } else {
    if (select) {
      KOVDrawMapObjNameListDelete(&core->map_obj_names, &core->total_map_obj_names);
      // A record with one name takes four values, and the name stack is one deep. With 72 objects
      // this gives (72 + 128) * 4 = 800 values.
      select_buf.assign(
          size_t(std::max(dc->total_objects, 0) + kSelectSpare) * kSelectNamesPerObject, 0);
      // GL wants the buffer before selection mode begins and writes to it until the switch back to
      // GL_RENDER, so the vector must live and keep its size until then.
      gl.SelectBuffer(GLsizei(select_buf.size()), select_buf.data());
      gl.RenderMode(GL_SELECT);
    } else {
      core->ghc_over_water = 0.0f;
      gl.ClearStencil(0);
      // Each fragment passes and writes 1, so after the pass a non-zero stencil value marks a
      // pixel that something covered.
      StateGLEnable(s, GL_STENCIL_TEST);
      StateGLStencilFunc(s, GL_ALWAYS, 1, 1);
      StateGLStencilOp(s, GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }
    SetUpQueryView(dc, obj_num);
  }

  const float cz = dc->camera_pos[2];
  dc->ground_extent_h = cz * dc->fov_coeff;
  dc->ground_extent_w = dc->aspect * dc->ground_extent_h;
  const float k = std::max(dc->ground_extent_h, dc->ground_extent_w) / 2.0f;
  // Grows with height so the marker keeps its size on screen: height 1000 and a field of view of
  // 0.7 give 35.
  const float marker = cz * scene->camera_fov * kMarkerCoeff;

  ClearAndReset(dc, stencil && !select);
  KOVDrawSceneFoundations(dc);
  KOVDrawObjTexturing(dc);
  DrawObjects(dc, !pass, k, marker);

  if (select) {
    gl.Flush();
    // Leaving selection mode yields the hit count, or -1 if the buffer was too small; the name
    // list stays empty then.
    const GLint hits = gl.RenderMode(GL_RENDER);
    if (hits > 0) {
      KOVDrawMapProcessHits(core, hits, select_buf.data());
    } else if (hits == -1 && dc->options->runtime_debug) {
      fprintf(stderr, "KOVDrawMap(): Selection buffer overflowed (allocated to %i values).\n",
              int(select_buf.size()));
    }
  } else if (stencil) {
    gl.ReadBuffer(dc->display->has_double_buffer ? GL_BACK : GL_FRONT);
    GLubyte probe[4] = {0, 0, 0, 0};
    gl.ReadPixels(kStencilProbeX, kStencilProbeY, 2, 2, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, probe);
    for (GLubyte b : probe)
      if (b != 0) core->ghc_over_water = 1.0f;
    StateGLDisable(s, GL_STENCIL_TEST);
  }
  if (pass) {
    // Gives back the full window that SetUpQueryView cut to 100 x 70.
    gl.Viewport(0, 0, dc->width, dc->height);
    ReportGLErrorOnce(dc);
    return;
  }
  FinishMapView(dc);
}

// Lists the objects under obj_num, itself left out, in a malloc'd array the caller must free. No
// hits, a failed allocation and bad arguments all return null. objects and total are only tested
// for null; the drawing takes its objects from core.
int *KOVGetGCCHitList(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                      int *total_hits) {
  if (total_hits != nullptr) *total_hits = 0;
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr) return nullptr;
  KOVDrawMap(core, 1, 0, obj_num);
  if (total_hits == nullptr || core->map_obj_names == nullptr) return nullptr;
  std::vector<int> hits;
  for (int i = 0; i < core->total_map_obj_names; i++) {
    const KOVDrawMapObjName *e = core->map_obj_names[i];
    if (e != nullptr && e->obj_num != obj_num) hits.push_back(e->obj_num);
  }
  if (hits.empty()) return nullptr;
  int *out = static_cast<int *>(malloc(hits.size() * sizeof(int)));
  if (out == nullptr) return nullptr;
  std::memcpy(out, hits.data(), hits.size() * sizeof(int));
  *total_hits = int(hits.size());
  return out;
}

// Returns -1 for bad arguments, otherwise 0 with the answers in the two outputs. over_water is set
// only when nothing was drawn beneath, so a helipad over water gives over_something 1 and
// over_water 0.
int KOVGetGHCOverWater(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total,
                       int obj_num, int *over_something, int *over_water) {
  if (over_something != nullptr) *over_something = 0;
  if (over_water != nullptr) *over_water = 0;
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr) return -1;
  KOVDrawMap(core, 0, 1, obj_num);
  // Despite its name the field holds 1 when the probe met something drawn; whether the ground is
  // water comes from the scene's flag below.
  if (core->ghc_over_water >= kOverSomethingFrom) {
    if (over_something != nullptr) *over_something = 1;
    return 0;
  }
  if (over_water != nullptr) *over_water = (scene->ground_flags & kGroundFlagWater) != 0 ? 1 : 0;
  return 0;
}
