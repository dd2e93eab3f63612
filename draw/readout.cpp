// The outside attitude read-out.
#include "draw/readout.h"

#include <cmath>

#include "core/core.h"
#include "core/options.h"
#include "draw/frame.h"
#include "draw/hud.h"
#include "gw/gw.h"
#include "sfm/sfm.h"
#include "util/numconv.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr double kQuarterTurn = 1.570796325;
constexpr double kHalfTurn = 3.14159265;
constexpr int kTextBuf = 80;
constexpr int kLadderY = 25;
constexpr int kLadderReach = 19;  // pixels either side of the centre
constexpr int kCompassY = 37;
constexpr float kTravelLine = 12.0f;
constexpr float kTickOuter = 16.0f, kTickInner = 10.0f;

// Covers speed and range. Heights and vertical speed test for KOVUnitsMetric alone, so
// KOVUnitsMetricAltFeet shows KPH and KM beside FT and FPS.
bool Metric(int units) {
  return units == KOVUnitsMetric || units == KOVUnitsMetricAltFeet;
}

void Text(KOVDrawLayout2D &l, int x, int y, std::string t) {
  l.texts.push_back(KOVDrawText2D{x, y, std::move(t), 0});
}

void Line(KOVDrawLayout2D &l, float x0, float y0, float x1, float y1) {
  l.lines.push_back(KOVDrawLine2D{x0, y0, x1, y1, 0});
}

// The limit is tested before rounding, so 99.96 against 100 still prints as 100.0.
const char *Fmt1(float v, float whole_from) {
  return v >= whole_from ? "%.0f" : "%.1f";
}

}  // namespace

KOVDrawLayout2D KOVDrawOutsideAttitudeLayout(const KOVDrawContext *dc, KOVObject *obj, int advance,
                                             float time_comp) {
  // Nothing is drawn here. With a needed pointer missing, the layout goes back empty and with
  // visible at 0.
  KOVDrawLayout2D l{};
  if (dc == nullptr || obj == nullptr || dc->scene == nullptr || dc->options == nullptr) return l;
  l.visible = 1;
  const KOVScene *scene = dc->scene;
  const int w = dc->width, h = dc->height;
  const int units = dc->options->units;
  const int xl = w / 2 - w / 4, xr = w / 4 + w / 2 - 21;

  // Mini pitch ladder, one pixel per degree.
  const float s = std::sin(obj->obj_dir[2]), c = std::cos(obj->obj_dir[2]);
  const double pitch = obj->obj_dir[1];
  int v0, q0;
  // v is the angle of a rung and o its pixel offset, with v = o - pitch. The start is a multiple
  // of 10 at most ten pixels before the centre: pitch 23 gives r = 3, v0 = -30, q0 = -7. Past half
  // a turn the nose is down: 337 degrees gives att = 23, v0 = 20, q0 = -3.
  if (pitch <= kHalfTurn) {
    const int d = WholeDrawn(SFMRadiansToDegrees(pitch));
    const int r = d % 10;
    v0 = -d - (10 - r);
    q0 = -(10 - r);
  } else {
    const int att = 360 - WholeDrawn(SFMRadiansToDegrees(pitch));
    const int r = att % 10;
    v0 = att - r;
    q0 = -r;
  }
  auto rung = [&](int v, int o) {
    // The offset runs at right angles to the arms, so the ladder turns as a whole about its
    // centre.
    const float cx = float(w / 2 + WholeDrawn(-s * o)), cy = float(kLadderY + WholeDrawn(c * o));
    const float arm = v == 0 ? 15.0f : 10.0f;
    Line(l, cx + c * 4, cy + s * 4, cx + c * arm, cy + s * arm);
    Line(l, cx - c * 4, cy - s * 4, cx - c * arm, cy - s * arm);
  };
  // Two passes work outward from the start rung. The second begins one step back so that the start
  // rung is not drawn twice.
  for (int v = v0, o = q0; o <= kLadderReach && v <= 90; v += 10, o += 10) rung(v, o);
  for (int v = v0 - 10, o = q0 - 10; o >= -kLadderReach && v >= -90; v -= 10, o -= 10) rung(v, o);
  // This centre mark stays level while the rungs roll.
  Line(l, float(w / 2 - 6), float(kLadderY), float(w / 2 + 6), float(kLadderY));

  if (obj->obj_type == KOVObjTypeAircraft && obj->obj_data != nullptr) {
    const auto *acd = static_cast<const KOVObjAircraft *>(obj->obj_data);
    const KOVDrawAircraftValues ac = KOVDrawAircraftValuesOf(obj);
    const bool metric = Metric(units);

    // Speed and range.
    double delta = 0.0, r = 0.0;
    if (ac.waypoint) {
      const double dx = ac.waypoint_pos[0] - obj->obj_pos[0];
      const double dy = ac.waypoint_pos[1] - obj->obj_pos[1];
      // atan2 counts anticlockwise from +x, a heading clockwise from +y, and subtracting from a
      // quarter turn converts between them. A waypoint due east gives atan2 = 0 and a bearing of
      // 90 degrees. Without a waypoint the range is left out, but the compass tick is still drawn,
      // at delta 0.
      delta =
          SFMDeltaRadians(obj->obj_dir[0], SFMSanitizeRadians(kQuarterTurn - std::atan2(dy, dx)));
      r = SFMHypot2(dx, dy);
    }
    const float speed = float(metric ? SFMMPCToKPH(ac.speed) : SFMMPCToMPH(ac.speed));
    const char *su = metric ? "KPH" : "MPH";
    if (r > 0.0) {
      const float range = float(metric ? r / 1000.0 : SFMMetersToMiles(r));
      const char *ru = metric ? "KM" : "MI";
      // The two numbers drop their decimal separately, as in 250 KPH with 8.2 KM.
      const bool sw = speed >= 100.0f, rw = range >= 10.0f;
      const char *f = sw ? (rw ? "%.0f %s  %.0f %s" : "%.0f %s  %.1f %s")
                         : (rw ? "%.1f %s  %.0f %s" : "%.1f %s  %.1f %s");
      Text(l, xl - 63, h - 21, KOVDrawFormat(kTextBuf, f, speed, su, range, ru));
    } else {
      Text(l, xl - 35, h - 21,
           KOVDrawFormat(kTextBuf, speed >= 100.0f ? "%.0f %s" : "%.1f %s", speed, su));
    }

    // Compass card.
    const double g = SFMHypot2(ac.velocity[0], ac.velocity[1]);
    if (g > 0.0)
      Line(l, float(xl + ac.velocity[0] / g * kTravelLine),
           float(kCompassY + ac.velocity[1] / g * kTravelLine), float(xl), float(kCompassY));
    Line(l, float(xl + std::sin(delta) * kTickOuter),
         float(kCompassY + std::cos(delta) * kTickOuter), float(xl + std::sin(delta) * kTickInner),
         float(kCompassY + std::cos(delta) * kTickInner));
    l.bitmaps.push_back(KOVDrawBitmap2D{KOVDrawBitmapCompass, float(xl - 15), 21.0f, 0});

    // Trim gauge and engine output.
    l.trims.push_back(KOVDrawTrim2D{float(w / 4 + w / 2 - 35), 30.0f, ac.elevator_trim});
    Text(l, xr, h - 57,
         KOVDrawFormat(kTextBuf, KOVDrawEngineFormat(ac.engine_state), ac.engine_output));

    // Height above ground.
    const char *hu = units == KOVUnitsMetric ? "M" : "FT";
    if (acd->landed) {
      Text(l, xr, h - 39, KOVDrawFormat(kTextBuf, "%.1f %s AGL", 0.0, hu));
    } else {
      // ground_minus_z is negative in the air, so q is minus the clearance. With -100, a belly of
      // 1.5 and a gear of 2 in state 1, q is -96.5 and the height 96.5 m. A q of zero or more
      // reads as 0.
      const float q =
          (ac.gear_state == 1 ? acd->gear_height : 0.0f) + acd->belly_height + acd->ground_minus_z;
      float agl = q < 0.0f ? -q : 0.0f;
      if (units != KOVUnitsMetric) agl = float(SFMMetersToFeet(agl));
      const std::string f = std::string(Fmt1(agl, 100.0f)) + " %s AGL";
      Text(l, xr, h - 39, KOVDrawFormat(kTextBuf, f.c_str(), agl, hu));
    }

    // Vertical speed and G.
    float vs = acd->landed ? 0.0f : ac.velocity[2];
    const char *vu = "MPS";
    if (units != KOVUnitsMetric) {
      vs = float(SFMMPCToFPS(vs));
      vu = "FPS";
    }
    const float gl = KOVDrawGLoad(ac.z_accel, time_comp);
    // The limits apply to the converted value: 4 m/s is 13.1 FPS and prints as +13. A minus comes
    // from the number itself, so only the climbing formats add a sign.
    const char *vf = vs > 10.0f    ? "+%.0f %s (%.1fG)"
                     : vs > 0.0f   ? "+%.1f %s (%.1fG)"
                     : vs > -10.0f ? "%.1f %s (%.1fG)"
                                   : "%.0f %s (%.1fG)";
    Text(l, xr, h - 21, KOVDrawFormat(kTextBuf, vf, vs, vu, gl));

    // Heading, centred.
    const std::string hd = KOVDrawFormat(kTextBuf, "%.0f", SFMRadiansToDegrees(obj->obj_dir[0]));
    // Half the printed width goes left of the centre: three digits at an advance of 8 move it by
    // 12 pixels.
    Text(l, w / 2 - advance * int(hd.size()) / 2, h - 61, hd);
  }

  // 6 is the number of letters in the word. Objects other than aircraft get this line too.
  if (dc->air_brakes) Text(l, w / 2 - advance * 6 / 2, h - 75, "Brakes");

  // Position line of the map view.
  if (scene->camera_ref == KOVCameraRefMap && dc->flight_model_type != KOVFlightModelTypeSlew) {
    float lon = 0.0f, lat = 0.0f;
    SFMMToDMS(dc->camera_pos[0], dc->camera_pos[1], scene->planet_radius, scene->gps_longitude,
              scene->gps_latitude, &lon, &lat);
    const std::string lon_s = SFMLongitudeToString(lon);
    const std::string lat_s = SFMLatitudeToString(lat);
    // The altitude is in feet whatever the units option says.
    Text(l, 5, 5,
         KOVDrawFormat(kTextBuf, "%s %s  Alt: %.0f", lon_s.c_str(), lat_s.c_str(),
                       SFMMetersToFeet(dc->camera_pos[2])));
  }
  return l;
}

void KOVDrawOutsideAttitude(KOVDrawContext *dc, KOVObject *obj) {
  if (dc == nullptr || obj == nullptr || dc->display == nullptr) return;
  int advance = 0;
  // The font selected is also the one measured, so the centring matches the text drawn.
  GWSetFont(dc->display, dc->options->message_font);
  GWGetFontSize(dc->options->message_font, nullptr, nullptr, &advance, nullptr);
  KOVDrawLayout2DDraw(dc->display,
                      KOVDrawOutsideAttitudeLayout(dc, obj, advance, time_compensation));
}
