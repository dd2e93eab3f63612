// Geometry, angle functions, unit conversions and position strings.
#include "sfm/sfm.h"

#include <cmath>
#include <cstdio>

#include "util/mathconst.h"

namespace {

// Degrees to radians as the library rounds it: not exactly kDegToRad.
constexpr double kLibraryDegToRad = 0.0174532925;
constexpr double kFullCircleDeg = 360.0;

constexpr double kMetersToFeet = 3.280833;
constexpr double kMetersToMiles = 0.00062137;
constexpr double kMPHToMPC = 0.44704083333333333;
constexpr double kMPCToMPHDivisor = 0.44704093888888885;  // deliberately not kMPHToMPC
constexpr double kKnotsToMPH = 1.15151515;
constexpr double kMPCToKPH = 3.6;
constexpr double kLBSToKG = 0.453592;

// The longitude read-out folds its value into [-140, 140] by steps of 280.
constexpr double kLongitudeFold = 140.0;
constexpr double kLongitudeFoldStep = 280.0;
constexpr double kLatitudePole = 90.0;

constexpr int kDMSBufferSize = 256;

// Beyond this many periods, step-wise wrapping would take too long (or, for
// huge values, never end); the remainder is taken directly instead.
constexpr double kMaxWrapSteps = 1024.0;

// Wrap a into [lo, hi) by adding or subtracting period, step by step as the
// flight model always has; non-finite values give 0.
double WrapInto(double a, double lo, double period) {
  if (!std::isfinite(a)) return 0.0;
  if (std::fabs(a) > kMaxWrapSteps * period) a = std::fmod(a, period);
  const double hi = lo + period;
  while (a < lo) a += period;
  while (a >= hi) a -= period;
  return a;
}

// "D'MM:SS<suffix>" from a non-negative magnitude with whole degrees d.
const char *FormatDMS(char *buf, double d, double magnitude, char suffix) {
  const double mf = (magnitude - d) * 60.0;
  const double m = std::floor(mf);
  const double s = std::floor((mf - m) * 60.0);
  std::snprintf(buf, kDMSBufferSize, "%.0f'%s%.0f:%s%.0f%c", d, m < 10.0 ? "0" : "", m,
                s < 10.0 ? "0" : "", s, suffix);
  return buf;
}

}  // namespace

double SFMHypot2(double x, double y) {
  const double sum = x * x + y * y;
  return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

double SFMHypot3(double x, double y, double z) {
  const double sum = x * x + y * y + z * z;
  return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

double SFMSanitizeRadians(double a) {
  return WrapInto(a, 0.0, kTwoPi);
}

double SFMSanitizeDegrees(double a) {
  return WrapInto(a, 0.0, kFullCircleDeg);
}

double SFMRadiansToDegrees(double a) {
  return SFMSanitizeDegrees(a * kRadToDeg);
}

double SFMDegreesToRadians(double a) {
  return SFMSanitizeRadians(a * kLibraryDegToRad);
}

double SFMDeltaRadians(double a, double b) {
  const double d = SFMSanitizeRadians(b) - SFMSanitizeRadians(a);
  if (d < -kPi) return d + kTwoPi;
  if (d > kPi) return d - kTwoPi;
  return d;
}

void SFMOrthoRotate2D(double a, double *x, double *y) {
  if (!x || !y) return;
  const double c = std::cos(a), s = std::sin(a);
  const double x0 = *x, y0 = *y;
  *x = x0 * c + y0 * s;
  *y = y0 * c - x0 * s;
}

double SFMMetersToFeet(double m) {
  return m * kMetersToFeet;
}
double SFMFeetToMeters(double ft) {
  return ft / kMetersToFeet;
}
double SFMMetersToMiles(double m) {
  return m * kMetersToMiles;
}
double SFMMilesToMeters(double mi) {
  return mi / kMetersToMiles;
}
double SFMMPHToMPC(double mph) {
  return mph * kMPHToMPC;
}
double SFMMPCToMPH(double mpc) {
  return mpc / kMPCToMPHDivisor;
}
double SFMMPHToKTS(double mph) {
  return mph / kKnotsToMPH;
}
double SFMKTSToMPH(double kts) {
  return kts * kKnotsToMPH;
}
double SFMMPCToFPS(double mpc) {
  return mpc * kMetersToFeet;
}
double SFMMPCToKPH(double mpc) {
  return mpc * kMPCToKPH;
}
double SFMLBSToKG(double lbs) {
  return lbs * kLBSToKG;
}
double SFMKGToLBS(double kg) {
  return kg / kLBSToKG;
}

double SFMStallCoeff(double speed, double speed_stall) {
  if (speed > speed_stall || speed_stall <= 0.0) return 0.0;
  if (speed <= 0.0) return 1.0;
  return 1.0 - speed / speed_stall;
}

void SFMMToDMS(double x, double y, double planet_radius, double origin_lon, double origin_lat,
               float *lon, float *lat) {
  if (!lon || !lat || !(planet_radius > 0.0)) return;

  float la = static_cast<float>((y / planet_radius) * kRadToDeg + origin_lat);
  // Past a pole the latitude folds back towards the equator on the same side.
  if (la > kLatitudePole) la = static_cast<float>(2.0 * kLatitudePole) - la;
  if (la < -kLatitudePole) la = static_cast<float>(-2.0 * kLatitudePole) - la;
  *lat = la;

  const float r = static_cast<float>(planet_radius * std::cos(la * kLibraryDegToRad));
  *lon = r > 0.0f ? static_cast<float>((x / r) * kRadToDeg + origin_lon) : 0.0f;
}

const char *SFMLongitudeToString(double degrees) {
  static char buf[kDMSBufferSize];
  double v = degrees;
  if (std::isfinite(v)) {
    if (std::fabs(v) > kMaxWrapSteps * kLongitudeFoldStep) v = std::fmod(v, kLongitudeFoldStep);
    while (v < -kLongitudeFold) v += kLongitudeFoldStep;
    while (v > kLongitudeFold) v -= kLongitudeFoldStep;
  }
  if (v < 0.0) {
    const double mag = std::fabs(v);
    return FormatDMS(buf, std::trunc(mag), mag, 'W');
  }
  return FormatDMS(buf, std::floor(v), v, 'E');
}

const char *SFMLatitudeToString(double degrees) {
  static char buf[kDMSBufferSize];
  if (degrees < 0.0) {
    const double mag = std::fabs(degrees);
    return FormatDMS(buf, std::trunc(mag), mag, 'S');
  }
  return FormatDMS(buf, std::floor(degrees), degrees, 'N');
}
