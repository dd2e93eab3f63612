// The head-up display of the cockpit view.
#include "draw/hud.h"

#include <cmath>

#include "core/core.h"
#include "core/options.h"
#include "draw/frame.h"
#include "draw/util.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "util/numconv.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr double kQuarterTurn = 1.570796325;
constexpr double kThreeQuarterTurn = 4.712388975;
constexpr double kFullTurn = 6.2831853;
constexpr double kHalfTurn = 3.14159265;
constexpr double kDegPerRad = 57.29577957855229;
constexpr float kGravity = 9.8f;
constexpr int kTextBuf = 80;
constexpr int kRangeBuf = 256;
constexpr float kTrimHalf = 15.0f;
constexpr float kTrimBracketHalfWidth = 2.5f;
constexpr int kTrimTicks = 6;
constexpr float kTrimTickStep = 5.0f;
constexpr float kTrimArrowHalf = 4.0f;

// Decides speed, fuel and range. Altitude tests the units itself, because KOVUnitsMetricAltFeet is
// metric in everything but height.
bool Metric(int units) {
  return units == KOVUnitsMetric || units == KOVUnitsMetricAltFeet;
}

// Text y counts down from the top of the window, while lines, bitmaps and the trim gauge count up
// from the bottom. That is why the layout keeps converting with h - y.
void Text(KOVDrawLayout2D &l, int x, int y, std::string t, int clipped = 0) {
  l.texts.push_back(KOVDrawText2D{x, y, std::move(t), clipped});
}

void Line(KOVDrawLayout2D &l, float x0, float y0, float x1, float y1, int clipped = 0) {
  l.lines.push_back(KOVDrawLine2D{x0, y0, x1, y1, clipped});
}

// Speed text: whole numbers from 100 up, a minus sign when flying backwards.
std::string SpeedText(float v, bool backwards) {
  // The limit is tested before rounding, so 99.97 still takes the decimal form and reads "100.0".
  // The sign comes from the flag, as v is a plain speed.
  if (v >= 100.0f) return KOVDrawFormat(kTextBuf, backwards ? "-%.0f" : "%.0f", v);
  return KOVDrawFormat(kTextBuf, backwards ? "-%.1f" : "%.1f", v);
}

// One tick and its label on the heading tape.
void TapeTick(KOVDrawLayout2D &l, int x, int hoff, int h, int ty, int label) {
  const float gx = float(x + hoff);
  Line(l, gx, float(h - (ty - 10)), gx, float(h - (ty - 14)));
  std::string t = KOVDrawFormat(kTextBuf, "%i", label / 10);
  // The length is read before the string is moved away. Each digit after the first shifts the text
  // 4 pixels left, so "9" starts 3 pixels left of the tick and "27" starts 7.
  const int chars = int(t.size());
  Text(l, x + hoff - 4 * (chars - 1) - 3, ty - 11, std::move(t));
}

}  // namespace

KOVDrawAircraftValues KOVDrawAircraftValuesOf(KOVObject *obj) {
  KOVDrawAircraftValues v{};
  v.engine_state = KOVEngineStateOff;
  // Read ahead of the type check, so the gear state is filled in for other objects too; their
  // remaining values stay zero with the engine off.
  v.gear_state = KOVObjLandingGearState(obj);
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) return v;
  const auto *ac = static_cast<const KOVObjAircraft *>(obj->obj_data);
  v.is_aircraft = 1;
  v.speed = ac->speed;
  for (int i = 0; i < 3; i++) v.velocity[i] = ac->velocity[i];
  v.z_accel = ac->z_accel;
  v.cockpit_z = ac->cockpit_offset[2];
  v.fuel = ac->fuel;
  v.engine_state = ac->engine_state;
  // While slewing, the flight model in use before it decides how throttle and collective count
  // towards the output.
  const int type = ac->flight_model_type == KOVFlightModelTypeSlew ? ac->flight_model_type_prev
                                                                   : ac->flight_model_type;
  v.engine_output =
      KOVSimThrottleOutputCoeff(type, ac->throttle, ac->collective, ac->collective_range) * 100.0f;
  v.elevator_trim = ac->elevator_trim;
  const int cur = ac->intercept_current;
  // The current index may be out of range or its entry null; then waypoint stays 0 and the display
  // leaves out caret and range.
  if (ac->intercepts != nullptr && cur >= 0 && cur < ac->total_intercepts &&
      ac->intercepts[cur] != nullptr) {
    v.waypoint = 1;
    v.waypoint_pos[0] = ac->intercepts[cur]->x;
    v.waypoint_pos[1] = ac->intercepts[cur]->y;
  }
  return v;
}

// Each format must take exactly one floating-point value, since the callers pass the engine output
// and nothing else.
const char *KOVDrawEngineFormat(int engine_state) {
  switch (engine_state) {
    case KOVEngineStateOff: return "Eng(O): %.0f%%";
    case KOVEngineStateStarting: return "Eng(S): %.0f%%";
    default: return "Thr: %.0f%%";
  }
}

float KOVDrawGLoad(float z_accel, float time_comp) {
  // z_accel is a velocity change per pass, so dividing by the pass's seconds gives m/s2: 0.49 over
  // 0.05 s is 9.8, which reads 2 G, and no change reads 1 G. A zero time skips the division.
  const float a = time_comp > 0.0f ? z_accel / time_comp : z_accel;
  return (a + kGravity) / kGravity;
}

KOVDrawLayout2D KOVDrawHUDLayout(const KOVDrawContext *dc, KOVObject *obj, float time_comp) {
  KOVDrawLayout2D l{};
  if (dc == nullptr || obj == nullptr || dc->scene == nullptr || dc->options == nullptr) return l;
  const KOVScene *scene = dc->scene;
  const float fov = scene->camera_fov;
  if (dc->aspect <= 0.0f || fov <= 0.0f) return l;

  // View gate: within 90 degrees of straight ahead, then signed.
  double vh = scene->cockpit_view_dir[0], vp = scene->cockpit_view_dir[1];
  // Angles run from 0 to a full turn, so straight ahead is near either end. Written as a negated
  // test, it also turns away a NaN.
  if (!(vh > kThreeQuarterTurn || vh < kQuarterTurn)) return l;
  if (!(vp > kThreeQuarterTurn || vp < kQuarterTurn)) return l;
  // Makes the angle signed about straight ahead: 6.1 becomes about -0.18.
  if (vh > kHalfTurn) vh -= kFullTurn;
  if (vp > kHalfTurn) vp -= kFullTurn;
  l.visible = 1;

  const int w = dc->width, h = dc->height;
  const int units = dc->options->units;
  // Pixels per radian, taken as constant over the window: 600 pixels over a field of 0.8 give 750.
  const float p = float(h) / fov;
  const int xc = WholeDrawn(-vh * w / (dc->aspect * fov) + w / 2);
  const int yc = WholeDrawn(h / 2 - vp * p);
  // The display is fixed to the nose, so it slides against the view: looking 0.1 to positive
  // heading at 750 pixels per radian moves it 75 left. ppix is the matching upward shift, counted
  // from the bottom, whereas yc counts from the top.
  const int hoff = WholeDrawn(-vh * p);
  const int ppix = WholeDrawn(vp * p);
  const KOVDrawAircraftValues ac = KOVDrawAircraftValuesOf(obj);

  // Speed.
  const float speed =
      Metric(units) ? float(SFMMPCToKPH(ac.speed)) : float(SFMMPHToKTS(SFMMPCToMPH(ac.speed)));
  Text(l, WholeDrawn(xc - 0.2f * w - 25), yc + 3, SpeedText(speed, ac.velocity[1] < 0.0f));

  // G load.
  Text(l, WholeDrawn(xc - 0.2f * w - 25), WholeDrawn(yc - 0.36f * h),
       KOVDrawFormat(kTextBuf, "%.1fG", KOVDrawGLoad(ac.z_accel, time_comp)));

  // Trim gauge.
  l.trims.push_back(KOVDrawTrim2D{xc - 0.23f * w, h - (yc - 0.22f * h), ac.elevator_trim});

  // Altitude.
  float alt = ac.cockpit_z + obj->obj_pos[2] + scene->elevation;
  // Converts for every setting except full metric. A height of 121.5 m becomes about 398.6 ft and
  // reads "399".
  if (units != KOVUnitsMetric) alt = float(SFMMetersToFeet(alt));
  Text(l, WholeDrawn(xc + 0.2f * w), yc + 3,
       KOVDrawFormat(kTextBuf, alt >= 100.0f ? "%.0f" : "%.1f", alt));

  // Engine output, brakes and gear.
  const int xl = WholeDrawn(xc - 0.25f * w);
  const float yb = yc + 0.29f * h;
  Text(l, xl, WholeDrawn(yb),
       KOVDrawFormat(kTextBuf, KOVDrawEngineFormat(ac.engine_state), ac.engine_output));
  if (dc->air_brakes) Text(l, xl, WholeDrawn(yb - 16), "Brakes");
  if (ac.gear_state == 1) Text(l, xl, WholeDrawn(yb + 16), "Gear");

  // Fuel.
  Text(l, WholeDrawn(xc + 0.05f * w), WholeDrawn(yb),
       Metric(units) ? KOVDrawFormat(kTextBuf, "Fuel: %.0f kg", ac.fuel)
                     : KOVDrawFormat(kTextBuf, "Fuel: %.0f lbs", SFMKGToLBS(ac.fuel)));

  // Heading tape.
  const int spacing = WholeDrawn(0.09f * w);
  // The tape covers the middle 30 percent of the window: 280 to 520 at a width of 800.
  const int right = WholeDrawn(1.3 * (w / 2)), left = WholeDrawn(0.7 * (w / 2));
  const int ty = WholeDrawn(-vp * p) + WholeDrawn(h / 2 - 0.35f * h);
  const int hd = WholeDrawn(SFMRadiansToDegrees(obj->obj_dir[0] - scene->cant));
  // Places the ten-degree tick at or next to the heading. For heading 47, width 800 and spacing
  // 72, x0 is 400 - 50 = 350 and its label 40. A negative heading has a negative remainder, which
  // moves the tick right of centre, as it should.
  const int x0 = w / 2 - spacing * (hd % 10) / 10;
  const int l0 = hd - hd % 10;
  // A very narrow window gives spacing 0, with which the loops below would not advance.
  if (spacing > 0) {
    for (int x = x0, lab = l0; x < right; x += spacing, lab += 10)
      TapeTick(l, x, hoff, h, ty, WholeDrawn(SFMSanitizeDegrees(lab)));
    // Starts one step further left because the loop above has already drawn the tick at x0.
    for (int x = x0 - spacing, lab = l0 - 10; x > left; x -= spacing, lab -= 10)
      TapeTick(l, x, hoff, h, ty, WholeDrawn(SFMSanitizeDegrees(lab)));
  }

  // Way point caret and range.
  if (ac.waypoint) {
    const double dx = ac.waypoint_pos[0] - dc->camera_pos[0];
    const double dy = ac.waypoint_pos[1] - dc->camera_pos[1];
    const double r = SFMHypot2(dx, dy);
    // atan2 counts counterclockwise from east; subtracting from a quarter turn gives clockwise
    // from north. A point due east has atan2 0 and bearing 90 degrees.
    const double bearing = SFMSanitizeRadians(kQuarterTurn - std::atan2(dy, dx));
    const double delta = SFMDeltaRadians(obj->obj_dir[0], bearing);
    // A tenth of the tick spacing is one degree, so 10 degrees off the nose is one tick. Beyond
    // the tape the caret is held at its end, still showing which way to turn.
    int cx = w / 2 + WholeDrawn((spacing / 10.0) * delta * kDegPerRad);
    if (cx < left) cx = left;
    if (cx > right) cx = right;
    l.bitmaps.push_back(
        KOVDrawBitmap2D{KOVDrawBitmapWaypointCaret, float(hoff + cx - 3), float(h - (ty + 3)), 0});
    const bool metric = Metric(units);
    const double range = metric ? r / 1000.0 : SFMMetersToMiles(r);
    Text(l, WholeDrawn(hoff + w / 2 + 0.4 * (w / 2)), ty,
         KOVDrawFormat(kRangeBuf, range > 10.0 ? "R: %.0f %s" : "R: %.1f %s", range,
                       metric ? "KM" : "MI"));
  }

  // Centre mark.
  Line(l, float(hoff + w / 2), float(h - (ty + 1)), float(hoff + w / 2), float(h - (ty + 5)));

  // Pitch ladder, clipped to its box.
  const int g = WholeDrawn(0.03f * w), a = WholeDrawn(0.06f * w);
  const float s = std::sin(obj->obj_dir[2]), c = std::cos(obj->obj_dir[2]);
  const float p10 = float(SFMDegreesToRadians(10.0) * p);
  const int step = WholeDrawn(p10);
  l.has_clip = 1;
  l.clip[0] = hoff - WholeDrawn(0.4f * w) / 2 + w / 2;
  l.clip[1] = ppix - WholeDrawn(0.6f * h) / 2 + h / 2;
  l.clip[2] = WholeDrawn(0.4f * w);
  l.clip[3] = WholeDrawn(0.6f * h);
  const double pitch = obj->obj_dir[1];
  int v0, q0;
  if (pitch <= kHalfTurn) {
    // Attitudes are in hundredths of a degree, and pitch grows nose down. At 12 degrees down, r is
    // 200, v0 is -2000 and q0 is -0.8 of a step: the -20 rung, 8 degrees below the nose.
    const float pp = float(SFMRadiansToDegrees(pitch) * 100.0);
    const int r = WholeDrawn(pp) % 1000;
    v0 = WholeDrawn(-pp - (1000 - r));
    q0 = WholeDrawn(-(1000 - r) * p10 / 1000.0f);
  } else {
    // Nose up, with pitch just under a full turn: 348 degrees gives att 1200, v0 1000 and q0 -0.2
    // of a step, the 10 rung 2 degrees below the nose.
    const int att = 36000 - WholeDrawn(SFMRadiansToDegrees(pitch) * 100.0);
    const int r = att % 1000;
    v0 = att - r;
    q0 = WholeDrawn(-r * p10 / 1000.0f);
  }
  // Draws the rung for attitude v at o pixels from the centre along the ladder's up axis, which
  // bank tilts by s and c. The horizon has arms 8 pixels longer and no numbers.
  auto rung = [&](int v, int o) {
    const int cx = w / 2 + hoff + WholeDrawn(-s * o);
    const int cy = h / 2 + ppix + WholeDrawn(c * o);
    const float arm = float(v == 0 ? a + 8 : a);
    const float xr = cx + c * arm, yr = cy + s * arm;
    const float xlf = cx - c * arm, ylf = cy - s * arm;
    Line(l, cx + c * g, cy + s * g, xr, yr, 1);
    Line(l, cx - c * g, cy - s * g, xlf, ylf, 1);
    if (v == 0) return;
    const std::string t = KOVDrawFormat(kTextBuf, "%i", v / 100);
    Text(l, WholeDrawn(c * 12 + (xr - 8)), WholeDrawn(h - (yr + 3)), t, 1);
    Text(l, WholeDrawn(-c * 18 + (xlf - 8)), WholeDrawn(h - (ylf + 3)), t, 1);
  };
  // With a step of 0 neither loop would move on. The first runs upward from v0 and the second down
  // from the rung below it, each ending at the window's half height or at 90 degrees.
  if (step > 0) {
    for (int v = v0, o = q0; o < h / 2 && v <= 9000; v += 1000, o += step) rung(v, o);
    for (int v = v0 - 1000, o = q0 - step; o > -h / 2 && v >= -9000; v -= 1000, o -= step)
      rung(v, o);
  }

  // Reference symbol.
  const float ry = float(h / 2 + ppix);
  const float mid = float(hoff + w / 2);
  // Two short bars with a gap between them. They ignore bank, so the ladder tilts behind them.
  Line(l, mid - 0.05f * w, ry, mid - 0.02f * w, ry);
  Line(l, mid + 0.05f * w, ry, mid + 0.02f * w, ry);

  // Flight path marker.
  if (ac.is_aircraft) {
    const double gamma = std::atan2(ac.velocity[2], ac.velocity[1]);
    // The angle of the flight path below the nose, in the nose-down sense of pitch: sinking 5
    // degrees with the nose 5 up gives 5 - 355, wrapped to 10. A path above the nose wraps to a
    // large angle, and the next line then leaves the marker level with the reference bars.
    const double beta = SFMSanitizeRadians(SFMSanitizeRadians(kFullTurn - gamma) - pitch);
    const float offset = beta <= 1.5707964 ? float(beta * p) : 0.0f;
    if (h / 2 > offset)
      l.bitmaps.push_back(KOVDrawBitmap2D{KOVDrawBitmapFlightPath, float(hoff + w / 2 - 7),
                                          float(WholeDrawn(h / 2 + ppix - offset) - 3), 1});
  }
  return l;
}

void KOVDrawHUD(KOVDrawContext *dc, KOVObject *obj) {
  if (dc == nullptr || dc->display == nullptr) return;
  const KOVDrawLayout2D l = KOVDrawHUDLayout(dc, obj, time_compensation);
  // A visible layout also means that scene and options were there, which the lines below rely on.
  if (!l.visible) return;
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  KOVDrawSetColor(dc->flir ? kWhite : dc->options->hud_color);
  GWSetFont(dc->display, dc->options->hud_font);
  KOVDrawLayout2DDraw(dc->display, l);
}

void KOVDrawHUDElevatorTrim(float x, float y, float t) {
  gl.Begin(GL_LINE_STRIP);
  // Runs top right, top left, bottom left, bottom right: a bracket open to the right.
  gl.Vertex2f(x + kTrimBracketHalfWidth, y + kTrimHalf);
  gl.Vertex2f(x - kTrimBracketHalfWidth, y + kTrimHalf);
  gl.Vertex2f(x - kTrimBracketHalfWidth, y - kTrimHalf);
  gl.Vertex2f(x + kTrimBracketHalfWidth, y - kTrimHalf);
  gl.End();
  gl.Begin(GL_LINES);
  for (int k = 0; k < kTrimTicks; k++) {
    // Ticks stand at -15, -10, -5, 0, 5 and 10 from y; the bracket's own end marks +15.
    const float ty = y - kTrimHalf + kTrimTickStep * k;
    gl.Vertex2f(x - kTrimBracketHalfWidth, ty);
    gl.Vertex2f(x, ty);
  }
  gl.End();
  // Trim 1 gives y - 15 - 4: the bottom of the bracket, less half the arrow's height. Trim -1
  // gives y + 15 - 4.
  KOVDrawTrimArrowBitmap(x, y - kTrimHalf * t - kTrimArrowHalf);
}
