// Unit conversions, angle functions, the stall coefficient and the position
// read-out strings of the flight-dynamics library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "sfm/sfm.h"
#include "util/mathconst.h"

namespace {

// Runs the library's pure functions over tables of cases: a row holds a name, the inputs and the
// wanted result, and one parameterised test body per table calls the function and compares. Where
// a table mixes several functions, the row also carries a function pointer. This template turns
// the row's name into the test's name, so names within a table must be unique and made of letters,
// digits and underscores. Plain tests cover what one input and one result cannot show: round
// trips, result ranges, output pointers and the static text buffers, which are the only state that
// lasts between calls.
template <typename T>
std::string CaseName(const ::testing::TestParamInfo<T> &i) {
  return i.param.name;
}

// ---------------------------------------------------------------------------
// Unit conversions keep the library's own truncated factors.

struct UnitCase {
  const char *name;
  // Holding the function in the row lets one test body serve all the conversions, as long as each
  // takes and returns one double.
  double (*fn)(double);
  double in;
  double want;
};

// The wanted values pin down the factors, so replacing one by a more exact one fails here. Ten
// metres per cycle giving 36 km/h and 32.80833 ft/s means that a cycle is one second. For 100 mph:
// 100 x 1609.3470878864446 / 3600 is 44.70408.
const UnitCase kUnits[] = {
    {"metres_to_feet_by_3_280833", SFMMetersToFeet, 10.0, 32.80833},
    {"feet_to_metres_divides_by_3_280833", SFMFeetToMeters, 1000.0, 304.80064056902626},
    {"metres_to_miles_by_0_00062137", SFMMetersToMiles, 1000.0, 0.62137},
    {"miles_to_metres_divides_by_0_00062137", SFMMilesToMeters, 1.0, 1609.3470878864446},
    {"mph_to_metres_per_cycle", SFMMPHToMPC, 100.0, 44.70408333333333},
    {"metres_per_cycle_to_mph_uses_its_own_factor", SFMMPCToMPH, 44.70408333333333,
     99.99997638794429},
    {"mph_to_knots", SFMMPHToKTS, 100.0, 86.84210537742382},
    {"knots_to_mph", SFMKTSToMPH, 100.0, 115.151515},
    {"metres_per_cycle_to_feet_per_second", SFMMPCToFPS, 10.0, 32.80833},
    {"metres_per_cycle_to_kph", SFMMPCToKPH, 10.0, 36.0},
    {"pounds_to_kg", SFMLBSToKG, 100.0, 45.3592},
    {"kg_to_pounds_divides_by_0_453592", SFMKGToLBS, 1.0, 2.2046244201837775},
    {"zero_stays_zero", SFMFeetToMeters, 0.0, 0.0},
    {"negative_altitude_converts", SFMFeetToMeters, -3280.833, -1000.0},
};

class SFMUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SFMUnits, Converts) {
  const UnitCase &c = GetParam();
  // The relative part leaves room for rounding only: at 100 it is 1e-11, far below the 2.4e-5 that
  // separates 99.99997638794429 from 100. The absolute part keeps the tolerance above zero for the
  // row that wants 0.
  EXPECT_NEAR(c.fn(c.in), c.want, std::fabs(c.want) * 1e-13 + 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMUnits, ::testing::ValuesIn(kUnits), CaseName<UnitCase>);

TEST(SFMUnitsRoundTrip, SpeedFactorsAreDeliberatelyNotInverses) {
  // A speed read in mph and written back loses a little: the two factors
  // differ in their seventh significant digit.
  const double back = SFMMPCToMPH(SFMMPHToMPC(100.0));
  // This fails if someone makes the two speed factors exact inverses; the loss of about 2.4e-5 in
  // 100 mph is behaviour to keep.
  EXPECT_NE(back, 100.0);
  EXPECT_NEAR(back, 99.99997638794429, 1e-11);
  // The length factors are true inverses.
  EXPECT_NEAR(SFMFeetToMeters(SFMMetersToFeet(123.0)), 123.0, 1e-12);
  // The tolerance is wider than for the feet because rounding grows with the value: 5000 m here
  // against 123 m there.
  EXPECT_NEAR(SFMMilesToMeters(SFMMetersToMiles(5000.0)), 5000.0, 1e-9);
}

// ---------------------------------------------------------------------------
// Angles.

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct AngleCase {
  const char *name;
  double (*fn)(double);
  double in;
  double want;
  // The tolerance is set per row: 0 demands the exact value, while a row that wants about 7.18e-9
  // needs 1e-20 to mean anything.
  double tol;
};

// A whole turn is 6.2831853 here, not 2 x M_PI, so the true two pi leaves a remainder of about
// 7.18e-9 instead of 0. The conversions wrap as well: -1 rad becomes 5.2831853 rad, which is
// 302.704 degrees, and 370 degrees becomes 10 degrees, or 0.17453 rad.
const AngleCase kAngles[] = {
    {"radians_negative_wraps_up", SFMSanitizeRadians, -0.1, 6.1831853, 1e-12},
    {"radians_library_two_pi_is_zero", SFMSanitizeRadians, 6.2831853, 0.0, 0},
    {"radians_true_two_pi_is_just_above_zero", SFMSanitizeRadians, 2 * M_PI, 7.179585814753864e-09,
     1e-20},
    {"radians_in_range_unchanged", SFMSanitizeRadians, 1.25, 1.25, 0},
    {"radians_several_turns", SFMSanitizeRadians, 20.0, 20.0 - 3 * 6.2831853, 1e-12},
    {"radians_minus_one_turn_is_zero", SFMSanitizeRadians, -6.2831853, 0.0, 0},
    {"radians_infinity_gives_zero", SFMSanitizeRadians, kInf, 0.0, 0},
    {"radians_nan_gives_zero", SFMSanitizeRadians, kNaN, 0.0, 0},
    {"degrees_negative_wraps_up", SFMSanitizeDegrees, -10.0, 350.0, 0},
    {"degrees_360_is_zero", SFMSanitizeDegrees, 360.0, 0.0, 0},
    {"degrees_two_turns_and_five", SFMSanitizeDegrees, 725.0, 5.0, 0},
    {"rad_to_deg_wraps", SFMRadiansToDegrees, -1.0, 302.7042204214477, 1e-10},
    {"rad_to_deg_library_pi_is_180", SFMRadiansToDegrees, 3.14159265, 180.0, 1e-12},
    {"deg_to_rad_wraps", SFMDegreesToRadians, 370.0, 0.1745329249999994, 1e-12},
    {"deg_to_rad_180_is_library_pi", SFMDegreesToRadians, 180.0, 3.14159265, 1e-15},
};

class SFMAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(SFMAngles, Converts) {
  const AngleCase &c = GetParam();
  const double got = c.fn(c.in);
  // A NaN result fails even this comparison, since no difference from NaN is within a tolerance;
  // the NaN row therefore really needs a 0 back.
  EXPECT_NEAR(got, c.want, c.tol);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMAngles, ::testing::ValuesIn(kAngles), CaseName<AngleCase>);

TEST(SFMSanitize, AlwaysEndsInRangeAndTerminates) {
  // Values whose steps would never end (huge) or round onto the upper bound
  // (tiny negative) still give an angle in [0, 2 pi).
  for (double a : {-1e-20, -1e-300, 1e20, -1e20, 1e300, 6.28318529999, -6.28318531}) {
    // Near 1e20 neighbouring doubles lie 16384 apart, so subtracting one turn changes nothing and
    // a plain loop would not end. At the other extreme, -1e-20 + 6.2831853 rounds to 6.2831853
    // itself, which is why the upper bounds below are strict.
    const double r = SFMSanitizeRadians(a);
    EXPECT_GE(r, 0.0) << a;
    EXPECT_LT(r, kTwoPi) << a;
    const double d = SFMSanitizeDegrees(a);
    EXPECT_GE(d, 0.0) << a;
    EXPECT_LT(d, 360.0) << a;
  }
}

struct DeltaCase {
  const char *name;
  // The turn is counted from a to b: positive when b lies ahead by the shorter way.
  double a, b, want;
};

// From 0.1 to 6.2 the plain difference is 6.1, more than half a turn, so one turn comes off: 6.1 -
// 6.2831853 = -0.1831853. At exactly half a turn both ways are equally long and the sign of the
// plain difference stays, which the two half-turn rows hold in place.
const DeltaCase kDeltas[] = {
    {"short_way_back_across_north", 0.1, 6.2, -0.18318529999999988},
    {"short_way_on_across_north", 6.2, 0.1, 0.18318529999999988},
    {"first_angle_wrapped_before", -0.2, 0.1, 0.3},
    {"plain_right_turn", 1.0, 2.0, 1.0},
    {"plain_left_turn", 2.0, 1.0, -1.0},
    {"exactly_half_turn_stays_positive", 0.0, 3.14159265, 3.14159265},
    {"exactly_half_turn_back_stays_negative", 3.14159265, 0.0, -3.14159265},
    {"more_than_half_turn_goes_the_other_way", 0.0, 4.0, 4.0 - 6.2831853},
    {"same_angle_in_other_turn_is_zero", 1.0, 1.0 + 6.2831853, 0.0},
};

class SFMDelta : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(SFMDelta, SignedShortestTurn) {
  const DeltaCase &c = GetParam();
  // The tolerance absorbs the rounding of adding and removing a turn, yet a half turn with the
  // wrong sign would be off by a whole 6.28.
  EXPECT_NEAR(SFMDeltaRadians(c.a, c.b), c.want, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMDelta, ::testing::ValuesIn(kDeltas), CaseName<DeltaCase>);

TEST(SFMGeometry, HypotAndOrthoRotate) {
  EXPECT_EQ(SFMHypot2(3, 4), 5.0);
  EXPECT_EQ(SFMHypot2(0, 0), 0.0);
  EXPECT_EQ(SFMHypot2(kNaN, 1), 0.0);  // a sum that is not positive gives 0
  EXPECT_EQ(SFMHypot3(1, 2, 2), 3.0);
  EXPECT_EQ(SFMHypot3(0, 0, 0), 0.0);

  double x = 1, y = 0;
  // With cosine about 0 and sine 1, the point (1, 0) goes to (0, -1): a positive angle turns it
  // clockwise when y points up.
  SFMOrthoRotate2D(M_PI / 2, &x, &y);  // x' = x c + y s, y' = y c - x s
  EXPECT_NEAR(x, 0.0, 1e-12);
  EXPECT_NEAR(y, -1.0, 1e-12);
  x = 2, y = 3;
  SFMOrthoRotate2D(0.4, &x, nullptr);
  // One null pointer cancels the whole call. If x were still written it would become 2 cos 0.4 + 3
  // sin 0.4, about 3.01.
  EXPECT_EQ(x, 2.0);
}

// ---------------------------------------------------------------------------
// Stall coefficient.

struct StallCase {
  const char *name;
  double speed, stall, want;
};

// Below the stall speed the coefficient is 1 - speed / stall, so 5 of 10 gives 0.5. Moving
// backwards at -3 would give 1.3 and is held to 1. A stall speed of zero or less turns stalling
// off: -1 over -2 must give 0, not 0.5.
const StallCase kStall[] = {
    {"at_rest_fully_stalled", 0, 10, 1},
    {"half_stall_speed", 5, 10, 0.5},
    {"at_stall_speed_zero", 10, 10, 0},
    {"above_stall_speed_zero", 11, 10, 0},
    {"no_stall_speed_zero", 5, 0, 0},
    {"negative_stall_speed_zero", -1, -2, 0},
    {"rolling_backwards_fully_stalled", -3, 10, 1},
};

class SFMStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(SFMStall, Coefficient) {
  const StallCase &c = GetParam();
  EXPECT_DOUBLE_EQ(SFMStallCoeff(c.speed, c.stall), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMStall, ::testing::ValuesIn(kStall), CaseName<StallCase>);

// ---------------------------------------------------------------------------
// Position strings.

struct DMSCase {
  const char *name;
  const char *(*fn)(double);
  double in;
  const char *want;
};

// The text is degrees, minutes and seconds, with the last two padded to two digits; 9.5 seconds
// print as 09. Folding repeats while the longitude is beyond 140 either way: 700 - 280 - 280 =
// 140, which is no longer beyond, so it stays east.
const DMSCase kDMS[] = {
    {"east_half_degree", SFMLongitudeToString, 12.5, "12'30:00E"},
    {"west_quarter_degree", SFMLongitudeToString, -0.25, "0'15:00W"},
    {"zero_is_east", SFMLongitudeToString, 0.0, "0'00:00E"},
    {"beyond_140_east_folds_by_280_to_west", SFMLongitudeToString, 150.0, "130'00:00W"},
    {"beyond_140_west_folds_by_280_to_east", SFMLongitudeToString, -150.0, "130'00:00E"},
    {"exactly_140_east_not_folded", SFMLongitudeToString, 140.0, "140'00:00E"},
    {"exactly_140_west_not_folded", SFMLongitudeToString, -140.0, "140'00:00W"},
    {"folded_twice", SFMLongitudeToString, 700.0, "140'00:00E"},
    {"seconds_padded", SFMLongitudeToString, 7.0 + 5.0 / 60.0 + 9.5 / 3600.0, "7'05:09E"},
    {"south", SFMLatitudeToString, -33.5, "33'30:00S"},
    {"north", SFMLatitudeToString, 51.75, "51'45:00N"},
    {"latitude_is_never_folded", SFMLatitudeToString, 150.0, "150'00:00N"},
};

class SFMDMS : public ::testing::TestWithParam<DMSCase> {};

TEST_P(SFMDMS, Text) {
  const DMSCase &c = GetParam();
  EXPECT_STREQ(c.fn(c.in), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, SFMDMS, ::testing::ValuesIn(kDMS), CaseName<DMSCase>);

TEST(SFMDMSBuffers, EachFunctionHasItsOwnBufferAndLongTextsAreCut) {
  const char *lon = SFMLongitudeToString(1.0);
  const char *lat = SFMLatitudeToString(2.0);
  EXPECT_STREQ(lon, "1'00:00E");
  EXPECT_STREQ(lat, "2'00:00N");
  // This compares addresses, not text. A caller that needs a longitude text after the next
  // longitude call has to copy it first.
  EXPECT_EQ(SFMLongitudeToString(3.0), lon);  // the same static buffer, overwritten
  EXPECT_STREQ(lon, "3'00:00E");

  // A latitude of 1e300 has 301 digits: the text is cut inside its buffer.
  const char *huge = SFMLatitudeToString(1e300);
  // 255 characters and the terminator make 256 bytes; the cut falls within the digits, so the
  // minutes, seconds and hemisphere letter are lost too.
  EXPECT_EQ(std::strlen(huge), 255u);
  // An infinite longitude cannot be folded; it still returns at once.
  EXPECT_NE(SFMLongitudeToString(kInf), nullptr);
}

TEST(SFMMToDMS, OffsetsToDegrees) {
  const double R = 6371000.0;
  // The arc of one degree on this radius is about 111195 m, so the offsets below can be read as
  // whole degrees.
  const double oneDegree = R * 0.0174532925;
  // Start values that no check below expects, so an output left unwritten shows up.
  float lon = -1, lat = -1;

  SFMMToDMS(0, 0, R, 10.0, 50.0, &lon, &lat);
  EXPECT_FLOAT_EQ(lat, 50.0f);
  EXPECT_FLOAT_EQ(lon, 10.0f);

  // One degree north; one degree of longitude east is shorter at 50 degrees.
  SFMMToDMS(0, oneDegree, R, 10.0, 50.0, &lon, &lat);
  EXPECT_NEAR(lat, 51.0f, 1e-4);
  // At 50 degrees the cosine is about 0.643, so some 71475 m east already make one degree of
  // longitude.
  SFMMToDMS(oneDegree * std::cos(50.0 * 0.0174532925), 0, R, 10.0, 50.0, &lon, &lat);
  EXPECT_NEAR(lon, 11.0f, 1e-4);

  // Past a pole the latitude folds back on its own side of the equator.
  SFMMToDMS(0, 10 * oneDegree, R, 0.0, 85.0, &lon, &lat);
  // 85 + 10 = 95 degrees lies past the pole, and 180 - 95 brings it back to 85.
  EXPECT_NEAR(lat, 85.0f, 1e-3);
  SFMMToDMS(0, -10 * oneDegree, R, 0.0, -85.0, &lon, &lat);
  EXPECT_NEAR(lat, -85.0f, 1e-3);

  // Missing outputs or no radius: nothing is written.
  lon = lat = 123.0f;
  SFMMToDMS(1, 1, 0.0, 0, 0, &lon, &lat);
  SFMMToDMS(1, 1, R, 0, 0, nullptr, &lat);
  SFMMToDMS(1, 1, R, 0, 0, &lon, nullptr);
  // 123 must survive all three calls: one null output also keeps the other, valid one from being
  // written.
  EXPECT_EQ(lon, 123.0f);
  EXPECT_EQ(lat, 123.0f);
}

}  // namespace
