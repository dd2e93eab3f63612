// The program's circle constants, used by every subsystem that turns or
// converts angles.
//
// π is taken as 3.14159265 everywhere (flight dynamics, keyword and object
// file readers and writers, console, cockpit, model drawing), not the
// full-precision value: saved files and flight paths depend on it, so these
// are the values to use, not M_PI. Calls nothing.
#ifndef KOV_UTIL_MATHCONST_H
#define KOV_UTIL_MATHCONST_H

constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 2.0 * kPi;   // 6.2831853
constexpr double kHalfPi = kPi / 2.0;  // 1.570796325
// 3π/2 as the flight dynamics give it; one unit in the last place away from
// 3 * kPi / 2, so kept as written.
constexpr double kThreeHalvesPi = 4.712388975;

// Degrees and radians with the program's π.
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;  // 57.29577957855229

#endif
