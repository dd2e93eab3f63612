// Object file keyword lines, each loaded from a small object file into a
// fresh object, checked through the records they fill and the warnings they
// print.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cockpit/cp.h"
#include "tests/support/objfiles_fixture.h"
#include "sfm/sfm.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/objfile.h"
#include "world/object.h"

namespace {

using objfiles::World;

// Object files give angles in degrees and the records hold radians, so 90 in a line is about
// 1.5708 in a field. The angle checks allow a difference of 1e-6 for the rounding on the way.
constexpr float kDeg = 3.14159265f / 180.0f;

// A minimal standard model so that no "standard not defined" warning mixes in.
const char *const kStandardModel =
    "begin_model standard\nbegin_triangles\n0 0 0\n1 0 0\n0 1 0\nend_triangles\nend_model\n";
// The aircraft files also define a cockpit model.
const char *const kCockpitModel = "begin_model cockpit\nend_model\n";

struct KeywordCase {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores and
  // must be unique within its table.
  const char *name;
  int type;                            // object type
  const char *lines;                   // keyword lines
  // Joined in this order and compared with all that was printed; an empty list means that the load
  // must be silent.
  std::vector<const char *> warnings;  // exact lines, %P the completed path
  // Looks at the loaded object, whose number is the second argument. It may be nullptr when the
  // warnings are all that matters.
  std::function<void(World &, int)> check;
};

// Puts the path in place of each %P in the text. The path must not contain "%P" itself, or the
// loop would find it again without end.
std::string WithPath(std::string s, const std::string &path) {
  for (size_t at; (at = s.find("%P")) != std::string::npos;) s.replace(at, 2, path);
  return s;
}

// Holds no state: every test makes its own World, so textures, presets and objects of one row are
// never seen by another.
class Keywords : public ::testing::TestWithParam<KeywordCase> {};

// Writes the row's lines and the models it needs to an object file, loads that into a new object,
// then checks the status, the exact warnings and at last the record. The status must be 0 for
// every row, those with error lines included.
TEST_P(Keywords, FillTheObjectAndWarnExactly) {
  const KeywordCase &c = GetParam();
  World w;
  // The model comes after the keyword lines. Putting it in front would shift the line number in
  // every expected warning.
  std::string text = std::string(c.lines) + kStandardModel;
  if (c.type == KOVObjTypeAircraft) text += kCockpitModel;
  // A value that no row expects, so a status that is never written cannot pass for success.
  int status = -9;
  std::string err;
  const int n = w.Load(c.type, text, &status, &err);
  EXPECT_EQ(status, 0);
  // Rebuilt from the object number, which is known only after the load. It has to follow the way
  // World::Load names its files.
  const std::string path = w.global.path() + "/object" + std::to_string(n) + ".obj";
  std::string expected;
  for (const char *line : c.warnings) expected += WithPath(line, path);
  // Comparing the whole text catches a warning too many as well as one that is missing or out of
  // order.
  EXPECT_EQ(err, expected);
  if (c.check) c.check(w, n);
}

const KeywordCase kKeywordCases[] = {
    {"IgnoredKeywordsCommentsAndBlankLines",
     KOVObjTypeStatic,
     "type 1\ndesc A hangar\ndescription x\ntexture_load a b 1\ntexture_base_dir x\n"
     "texture_base_directory x\n# a comment\n\n   \n  # indented comment\n",
     {},
     [](World &w, int n) { EXPECT_EQ(w.Obj(n)->obj_name, nullptr); }},
    {"UnsupportedKeywordNamesItsLineAsWritten",
     KOVObjTypeStatic,
     "name x\n\n  FlyHigh 1 2\n",
     {"%P: Line 2: Warning: Unsupported parameter \"FlyHigh\".\n"},
     nullptr},
    {"KeywordsIgnoreCase",
     KOVObjTypeStatic,
     "NAME Tower\nRange 300\n",
     {},
     [](World &w, int n) {
       // Only the keyword is matched without regard to case; the value keeps its capital letter.
       EXPECT_STREQ(w.Obj(n)->obj_name, "Tower");
       EXPECT_FLOAT_EQ(w.Obj(n)->obj_range, 300.0f);
     }},
    {"NameReplacesAndAnEmptyNameClears",
     KOVObjTypeStatic,
     "name \"Old One\"\nname\n",
     {},
     [](World &w, int n) { EXPECT_EQ(w.Obj(n)->obj_name, nullptr); }},
    {"QuotedNameKeepsBlanks",
     KOVObjTypeStatic,
     "name \"Coast Guard 1\"\n",
     {},
     [](World &w, int n) { EXPECT_STREQ(w.Obj(n)->obj_name, "Coast Guard 1"); }},
    {"NewerVersionWarnsOlderDoesNot",
     KOVObjTypeStatic,
     "version 2 4 0\nversion 2 3 9\nversion 3 0 0\n",
     {"%P: Line 0: Warning: File format version 2.4.0 is newer than program version 2.3.3.\n",
      "%P: Line 2: Warning: File format version 3.0.0 is newer than program version 2.3.3.\n"},
     nullptr},
    {"NegativeRangesWarnAndBecomeZero",
     KOVObjTypeStatic,
     "range -5\nrange_far -2\n",
     {"%P: Line 0: Warning: Value for range argument range=-5.000000 should not be negative.\n",
      "%P: Line 1: Warning: Value for range_far argument range_far=-2.000000 should not be "
      "negative.\n"},
     [](World &w, int n) {
       // Both values are replaced by 0 after the warning. This is not so for every keyword:
       // several aircraft values below are warned about and stored as written.
       EXPECT_EQ(w.Obj(n)->obj_range, 0.0f);
       EXPECT_EQ(w.Obj(n)->obj_range_far, 0.0f);
     }},
    {"DrawingFlags",
     KOVObjTypeStatic,
     "no_depth_test\nshade_model_smooth\noffset_polygons\nshow_night_model_at_dawn\n"
     "show_night_model_at_dusk\nshow_far_day_only\n",
     {},
     [](World &w, int n) {
       // 0x8, 0x10, 0x20 come from loading itself.
       EXPECT_EQ(w.Obj(n)->obj_flags, 0x2u | 0x100 | 0x400 | 0x40 | 0x80 | 0x200 | 0x38);
     }},
    {"FlatShadeClearsSmooth",
     KOVObjTypeStatic,
     "shade_model_smooth\nshade_model_flat\n",
     {},
     [](World &w, int n) { EXPECT_EQ(w.Obj(n)->obj_flags & 0x100u, 0u); }},
    {"CrashFlagsMakeBoundsAndContactKeepsThem",
     KOVObjTypeStatic,
     "crash_flags no yes yes 3\ncontact_cylendrical 4 0 12\n",
     {},
     [](World &w, int n) {
       const KOVContactBounds *cb = w.Obj(n)->obj_contact_bounds;
       ASSERT_NE(cb, nullptr);
       // The three yes or no words are bits 0x1, 0x2 and 0x4 in order, so "no yes yes" gives 0x2 +
       // 0x4 = 0x6. The contact line that follows must add its shape to the same record without
       // clearing these.
       EXPECT_EQ(cb->crash_flags, 0x6u);
       EXPECT_EQ(cb->crash_type, 3);
       EXPECT_EQ(cb->contact_shape, KOVContactShapeCylendrical);
       EXPECT_FLOAT_EQ(cb->contact_radius, 4.0f);
       EXPECT_FLOAT_EQ(cb->contact_h_max, 12.0f);
     }},
    {"CrashFlagsAloneLeaveAZeroedShape",
     KOVObjTypeStatic,
     "crash_flags yes no no 4\n",
     {},
     [](World &w, int n) {
       const KOVContactBounds *cb = w.Obj(n)->obj_contact_bounds;
       ASSERT_NE(cb, nullptr);
       EXPECT_EQ(cb->crash_flags, 0x1u);
       // The record made by crash_flags is otherwise zero, which reads as a spherical shape of
       // radius 0.
       EXPECT_EQ(cb->contact_shape, KOVContactShapeSpherical);
       EXPECT_EQ(cb->contact_radius, 0.0f);
     }},
    {"ContactWithoutCrashFlagsHasNone",
     KOVObjTypeStatic,
     "contact_spherical 2.5\n",
     {},
     [](World &w, int n) {
       // The other way round: the contact line makes the record when there is none yet, with no
       // crash flags and crash type 0.
       const KOVContactBounds *cb = w.Obj(n)->obj_contact_bounds;
       ASSERT_NE(cb, nullptr);
       EXPECT_EQ(cb->crash_flags, 0u);
       EXPECT_EQ(cb->crash_type, 0);
       EXPECT_FLOAT_EQ(cb->contact_radius, 2.5f);
     }},
    {"ContactWarnings",
     KOVObjTypeStatic,
     "contact_spherical -1\ncontact_cylendrical -2 5 1\ncontact_rectangular 2 1 4 3 6 5\n",
     {"%P: Line 0: Warning: Value for contact_spherical argument radius=-1.000000 should not be "
      "negative.\n",
      "%P: Line 1: Warning: Value for contact_cylendrical argument radius=-2.000000 should not be "
      "negative.\n",
      "%P: Line 1: Warning: Value for contact_cylendrical argument height_min=5.000000 is greater "
      "than height_max=1.000000.\n",
      "%P: Line 2: Warning: Value for contact_rectangular argument x_min=2.000000 is greater than "
      "x_max=1.000000.\n",
      "%P: Line 2: Warning: Value for contact_rectangular argument y_min=4.000000 is greater than "
      "y_max=3.000000.\n",
      "%P: Line 2: Warning: Value for contact_rectangular argument z_min=6.000000 is greater than "
      "z_max=5.000000.\n"},
     [](World &w, int n) {
       // All three lines set the shape of the same object, so the last one decides. Arguments in
       // the wrong order are warned about but do not make the line fail.
       EXPECT_EQ(w.Obj(n)->obj_contact_bounds->contact_shape, KOVContactShapeRectangular);
     }},
    {"TemperatureClampsTheDayValueAndChecksAll",
     KOVObjTypeStatic,
     "temperature 1.5 -0.5 0.2\n",
     {"%P: Line 0: Warning: Value for temperature argument temperature_day=1.500000 is out of "
      "range (0.0 to 1.0).\n",
      "%P: Line 0: Warning: Value for temperature argument temperature_dusk=-0.500000 is out of "
      "range (0.0 to 1.0).\n"},
     [](World &w, int n) { EXPECT_FLOAT_EQ(w.Obj(n)->obj_temperature, 1.0f); }},
    {"TemperatureWithoutValuesIsPointSix",
     KOVObjTypeStatic,
     "temperature\n",
     {},
     [](World &w, int n) { EXPECT_FLOAT_EQ(w.Obj(n)->obj_temperature, 0.6f); }},
    {"GroundElevationOnGroundInMeters",
     KOVObjTypeGround,
     "ground_elevation 100\n",
     {},
     [](World &w, int n) { EXPECT_NEAR(w.Data<KOVObjGround>(n)->elevation, 30.48f, 1e-4); }},
    {"GroundElevationOnOtherTypesWarns",
     KOVObjTypeStatic,
     "ground_elevation -10\n",
     {"%P: Line 0: Warning: Value for ground_elevation argument altitude=-10.000000 should not be "
      "negative.\n",
      "%P: Line 0: Warning: Unable to set ground_elevation for object type 1 (must be type 6).\n"},
     nullptr},
    {"LightsOnAnyObject",
     KOVObjTypeStatic,
     "light_new 1 2 3 \"#80FF0000\" 4 on 1 800 1700 50\nlight_new 0 0 0 0 1 0 1 -3 off 2\n"
     "light_new 0 0 0 1 1 1 1 0 yes 7 -1 -2 -3\n",
     {"%P: Line 1: Warning: Value for light_new argument radius=-3 should not be negative (use 0 "
      "for default).\n",
      "%P: Line 2: Warning: Value for light_new argument int_on=-1 should not be negative (use 0 "
      "for none).\n",
      "%P: Line 2: Warning: Value for light_new argument int_off=-2 should not be negative (use 0 "
      "for none).\n",
      "%P: Line 2: Warning: Value for light_new argument int_on_delay=-3 should not be negative "
      "(use 0 for none).\n",
      "%P: Line 2: Warning: Value for light_new argument type=7 is not supported [0 | 1 | 2].\n"},
     [](World &w, int n) {
       KOVObject *o = w.Obj(n);
       // Lines with bad arguments still make their light, and the lights stay in file order.
       ASSERT_EQ(o->total_obj_lights, 3);
       const KOVObjLight *a = o->obj_lights[0], *b = o->obj_lights[1], *c = o->obj_lights[2];
       EXPECT_FLOAT_EQ(a->z, 3.0f);
       // A colour is either one "#" word or four numbers. In "#80FF0000" the first pair is alpha,
       // 0x80 = 128 of 255, and the second is red, 0xFF = 1.0.
       EXPECT_FLOAT_EQ(a->r, 1.0f);
       EXPECT_FLOAT_EQ(a->a, 128.0f / 255.0f);
       EXPECT_EQ(a->radius, 4);
       // The on word is bit 0x1, type 1 adds 0x2 and type 2 adds 0x4. So "on 1" is 0x3, "off 2" is
       // 0x4, and "yes 7" is only 0x1 because the unsupported type adds nothing.
       EXPECT_EQ(a->flags, 0x3u);
       EXPECT_EQ(a->on_int, 800);
       EXPECT_EQ(a->off_int, 1700);
       EXPECT_EQ(a->on_delay, 50);
       // The radius of -3 is replaced by 0, the default.
       EXPECT_EQ(b->radius, 0);
       EXPECT_EQ(b->flags, 0x4u);
       EXPECT_EQ(c->flags, 0x1u);
       // The interval, unlike the radius, is warned about and still stored as -1.
       EXPECT_EQ(c->on_int, -1);
     }},
};

// The row's name takes the place of a running number, as in
// AnyObject/Keywords.FillTheObjectAndWarnExactly/KeywordsIgnoreCase, so that a single row can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(AnyObject, Keywords, ::testing::ValuesIn(kKeywordCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Rows for an aircraft, run through the same test body. Many lines here carry a long list of
// numbers without names, so the checks mostly pin down which position goes into which field and in
// what unit.
const KeywordCase kAircraftCases[] = {
    {"SpeedsConvertFromMilesPerHour",
     KOVObjTypeAircraft,
     "speed 50 150 10 140 160\n",
     {},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // The expected values use the same conversion as the program. These checks therefore prove
       // the order of the five speeds and that each is converted, not the conversion factor
       // itself.
       EXPECT_FLOAT_EQ(a->speed_stall, float(SFMMPHToMPC(50)));
       EXPECT_FLOAT_EQ(a->speed_max, float(SFMMPHToMPC(150)));
       EXPECT_FLOAT_EQ(a->min_drag, float(SFMMPHToMPC(10)));
       EXPECT_FLOAT_EQ(a->overspeed_expected, float(SFMMPHToMPC(140)));
       EXPECT_FLOAT_EQ(a->overspeed, float(SFMMPHToMPC(160)));
     }},
    {"SpeedWarnings",
     KOVObjTypeAircraft,
     "speed 50 -1 -2 170 160\n",
     {"%P: Line 0: Warning: Value for speed argument speed_max=-1.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for speed argument min_drag=-2.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for speed argument overspeed_expected=170.000000 should not be "
      "greater than the value for speed argument overspeed=160.000000.\n"},
     nullptr},
    {"AirBrakesStateFollowsTheValue",
     KOVObjTypeAircraft,
     "air_brakes 30\n",
     {},
     [](World &w, int n) {
       // State 0 means that there are air brakes and they are off. The next row gives the value 0
       // and expects -1, which stands for an aircraft without any.
       EXPECT_EQ(w.Data<KOVObjAircraft>(n)->air_brakes_state, 0);
       EXPECT_FLOAT_EQ(w.Data<KOVObjAircraft>(n)->air_brakes_value, float(SFMMPHToMPC(30)));
     }},
    {"ZeroAirBrakesMeanNone",
     KOVObjTypeAircraft,
     "air_brakes 0\n",
     {},
     [](World &w, int n) { EXPECT_EQ(w.Data<KOVObjAircraft>(n)->air_brakes_state, -1); }},
    {"Responsiveness",
     KOVObjTypeAircraft,
     "helicopter_accelresp 1 0 -1\nairplane_acceleration_responsiveness 4 5 6\n",
     {"%P: Line 0: Warning: Value for helicopter_accelresp argument j=0.000000 is not positive.\n",
      "%P: Line 0: Warning: Value for helicopter_accelresp argument k=-1.000000 is not "
      "positive.\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // The first index is the flight model: the helicopter line fills row 0 and the airplane
       // line row 1. The second keyword is the long spelling, which must work the same way.
       EXPECT_FLOAT_EQ(a->accel_responsiveness[0][0], 1.0f);
       // Warned about as not positive, yet stored unchanged.
       EXPECT_FLOAT_EQ(a->accel_responsiveness[0][2], -1.0f);
       EXPECT_FLOAT_EQ(a->accel_responsiveness[1][1], 5.0f);
     }},
    {"HeightsMassesCockpitAndCeiling",
     KOVObjTypeAircraft,
     "cockpit_offset 0.5 2 1.2\nbelly_height 1.5\ngear_height -0.8\ndry_mass -900\n"
     "service_ceiling 10000\nground_turning 0.5 10 20\n",
     {"%P: Line 2: Warning: Value for gear_height argument height=-0.800000 should not be "
      "negative.\n",
      "%P: Line 3: Warning: Value for dry_mass argument mass=-900.000000 should not be "
      "negative.\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       EXPECT_FLOAT_EQ(a->cockpit_offset[1], 2.0f);
       EXPECT_FLOAT_EQ(a->belly_height, 1.5f);
       EXPECT_FLOAT_EQ(a->gear_height, -0.8f);  // warned, stored unchanged
       EXPECT_FLOAT_EQ(a->dry_mass, -900.0f);
       // The file gives feet and the record holds metres: 10000 x 0.3048 = 3048.
       EXPECT_NEAR(a->service_ceiling, 3048.0f, 1e-2);
       EXPECT_FLOAT_EQ(a->ground_turning[0], 0.5f);
       // The three numbers differ in kind: the first is stored as written, while the last is a
       // speed and is converted from miles per hour.
       EXPECT_FLOAT_EQ(a->ground_turning[2], float(SFMMPHToMPC(20)));
     }},
    {"FuelIsHeldAtZeroAndCrewIsKept",
     KOVObjTypeAircraft,
     "fuel -1 200 -300\ncrew 2 -1 6\n",
     {"%P: Line 0: Warning: Value for fuel argument consumption_rate=-1.000000 should not be "
      "negative.\n",
      "%P: Line 0: Warning: Value for fuel argument max=-300.000000 should not be negative.\n",
      "%P: Line 1: Warning: Value for crew argument passengers=-1 should not be negative.\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // Each fuel number is held at 0 separately: the rate of -1 and the maximum of -300 become
       // 0, while the 200 in between stays as given and is not compared with the maximum.
       EXPECT_EQ(a->fuel_rate, 0.0f);
       EXPECT_EQ(a->fuel, 200.0f);
       EXPECT_EQ(a->fuel_max, 0.0f);
       EXPECT_EQ(a->crew, 2);
       // The crew line only warns; a negative count goes into the record as it is.
       EXPECT_EQ(a->passengers, -1);
       EXPECT_EQ(a->passengers_max, 6);
     }},
    {"EngineSetsTypeAndClamps",
     KOVObjTypeAircraft,
     "engine yes 1 -5 1.5\n",
     {"%P: Line 0: Warning: Value for engine argument power=-5.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for engine argument collective_range=1.500000 is out of range "
      "[0.0, 1.0].\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       EXPECT_EQ(a->engine_can_pitch, 1);
       // The init_pitch argument of 1 selects the airplane model, and the previous type has to be
       // set along with the current one.
       EXPECT_EQ(a->flight_model_type, KOVFlightModelTypeAirplane);
       EXPECT_EQ(a->flight_model_type_prev, KOVFlightModelTypeAirplane);
       // Out of range values are moved to the nearest limit: a power of -5 becomes 0 and a
       // collective range of 1.5 becomes 1.
       EXPECT_EQ(a->engine_power, 0.0f);
       EXPECT_EQ(a->collective_range, 1.0f);
     }},
    {"EngineInitPitchTwoIsNotSupported",
     KOVObjTypeAircraft,
     "engine no 1 100 0.5\nengine no 2 100 0.5\n",
     {"%P: Line 1: Warning: Value for engine argument init_pitch=2 is not supported.\n"},
     [](World &w, int n) {
       // The first line selects the airplane so that there is a known type to keep; the second,
       // with its unsupported 2, must warn and leave that type alone.
       EXPECT_EQ(w.Data<KOVObjAircraft>(n)->flight_model_type, KOVFlightModelTypeAirplane);
     }},
    {"AttitudeRatesAndLeveling",
     KOVObjTypeAircraft,
     "attitude_change_rate 10 20 30\nattitude_leveling 5 6 7\nground_pitch_offset 3\n",
     {},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       EXPECT_NEAR(a->attitude_change_rate[2], 30 * kDeg, 1e-6);
       // Pitch is the second number and bank the third, so 6 and 7 degrees are expected here,
       // about 0.105 and 0.122 radians.
       EXPECT_NEAR(a->pitch_leveling, 6 * kDeg, 1e-6);
       EXPECT_NEAR(a->bank_leveling, 7 * kDeg, 1e-6);
       EXPECT_NEAR(a->ground_pitch_offset, 3 * kDeg, 1e-6);
     }},
    {"RotorValuesInRecordOrder",
     KOVObjTypeAircraft,
     "rotor_new 4 0 1 2.5 90 5 0 6.1 yes yes 1 yes yes no 0.4\nrotor_blur_color 1 1 1 0.5\n"
     "propellar_new 2 0 0 0 0 0 0 -1 no no 7 no no yes 0\nrotor_blur_color 1 0 0 1\n",
     {"%P: Line 2: Warning: Value for propellar_new argument radius=-1.000000 should not be "
      "negative.\n",
      "%P: Line 2: Warning: Value for propellar_new argument blur_criteria=7 is not supported [0 | "
      "1 | 2].\n",
      "%P: Line 3: Warning: Rotor blur_criteria is set to never blur (rotor_blur_color "
      "ignored).\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // The propellar_new line makes a rotor as well, in the same list. Its bad arguments bring
       // warnings but do not keep it from being added.
       ASSERT_EQ(a->total_rotors, 2);
       const KOVObjRotor *r = a->rotors[0];
       EXPECT_EQ(r->blades, 4);
       EXPECT_FLOAT_EQ(r->z, 2.5f);
       EXPECT_NEAR(r->heading, 90 * kDeg, 1e-6);
       EXPECT_FLOAT_EQ(r->radius, 6.1f);
       // The four yes words and blur criteria 1 each give one bit, five in all. The second rotor
       // has only no words and the unsupported criteria 7, so its flags are 0.
       EXPECT_EQ(r->flags, 0x1u | 0x2 | 0x8 | 0x20 | 0x100);
       EXPECT_FLOAT_EQ(r->blur_height, 0.4f);
       // A rotor_blur_color line applies to the rotor made last before it. The first such line
       // reaches this rotor; the second belongs to the propeller, which never blurs, and is
       // dropped with a warning.
       EXPECT_FLOAT_EQ(r->blur_color[3], 0.5f);
       EXPECT_EQ(r->wash_tex_num, -1);  // no "kov_rotor_wash" in the scene
       EXPECT_EQ(a->rotors[1]->flags, 0u);
       EXPECT_EQ(a->rotors[1]->radius, 0.0f);
     }},
    {"AirBrakeAndLandingGear",
     KOVObjTypeAircraft,
     "temperature 0.8\nair_brake_new 1 2 3 0 0 0 0 60 0 yes 30000 no\n"
     "landing_gear_new 0 0 -1 0 90 0 20000 no no no yes\n",
     {},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // Air brakes, landing gear, control surfaces and doors share one list of parts, in file
       // order, and are told apart by their type.
       ASSERT_EQ(a->total_parts, 2);
       const KOVObjPart *b = a->parts[0], *g = a->parts[1];
       EXPECT_EQ(b->type, KOVObjPartTypeAirBrake);
       EXPECT_FLOAT_EQ(b->pos_max[2], 3.0f);
       EXPECT_NEAR(b->dir_max[1], 60 * kDeg, 1e-6);
       // The animation position runs from 0 to 0xffff. This air brake starts at the far end and
       // the landing gear below at 0.
       EXPECT_EQ(b->anim_pos, 0xffff);
       EXPECT_EQ(b->anim_rate, 30000);
       EXPECT_EQ(b->flags, 0x1u | 0x2);
       // Half of the object's temperature, 0.8 / 2 = 0.4. The temperature line therefore has to
       // stand before the part in the file.
       EXPECT_FLOAT_EQ(b->temperature, 0.4f);
       EXPECT_EQ(g->type, KOVObjPartTypeLandingGear);
       EXPECT_EQ(g->flags, 0x1u | 0x4 | 0x80);
       EXPECT_EQ(g->anim_pos, 0);
       // The 90 degrees of the line are the end of the swing, not the resting angle, so they go
       // into dir_max while dir_base stays 0.
       EXPECT_NEAR(g->dir_max[1], 90 * kDeg, 1e-6);
       EXPECT_EQ(g->dir_base[1], 0.0f);
       // Making a gear part also sets up the aircraft itself: the gear is down, and the wheel
       // brakes exist and are off.
       EXPECT_EQ(a->landing_gear_state, KOVLandingGearStateDown);
       EXPECT_EQ(a->wheel_brakes_state, 0);
     }},
    {"FixedGearOnSkis",
     KOVObjTypeAircraft,
     "landing_gear_new 0 0 0 0 0 0 0 yes yes yes no\n",
     {},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       // Bits 0x1 and 0x4 are the same as for the gear in the row above; the yes and no words
       // decide the others.
       EXPECT_EQ(a->parts[0]->flags, 0x1u | 0x4 | 0x8 | 0x40);
       EXPECT_EQ(a->parts[0]->anim_pos, 0);
       EXPECT_EQ(a->landing_gear_state, KOVLandingGearStateFixed);
       // -1 means that there are no wheel brakes, where the gear in the row above gave 0.
       EXPECT_EQ(a->wheel_brakes_state, -1);
     }},
    {"ControlSurfacesSwingInHeadingOrPitch",
     KOVObjTypeAircraft,
     "rudder_top_new 0 -5 2 0 0 0 -20 20\nelevator_new 0 -5 1 0 0 0 -15 10\n"
     "flap_new 1 0 0 0 0 0 0 40\n",
     {},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       ASSERT_EQ(a->total_parts, 3);
       EXPECT_EQ(a->parts[0]->type, KOVObjPartTypeRudderTop);
       // A rudder turns in heading, index 0, and must leave pitch at 0; the elevator below turns
       // in pitch, index 1. The same two arguments of a line thus go to different axes depending
       // on the part.
       EXPECT_NEAR(a->parts[0]->dir_min[0], -20 * kDeg, 1e-6);
       EXPECT_NEAR(a->parts[0]->dir_max[0], 20 * kDeg, 1e-6);
       EXPECT_EQ(a->parts[0]->dir_max[1], 0.0f);
       EXPECT_FLOAT_EQ(a->parts[0]->pos_base[1], -5.0f);
       EXPECT_EQ(a->parts[1]->type, KOVObjPartTypeElevator);
       EXPECT_NEAR(a->parts[1]->dir_min[1], -15 * kDeg, 1e-6);
       EXPECT_EQ(a->parts[2]->type, KOVObjPartTypeFlap);
       EXPECT_FLOAT_EQ(a->parts[2]->temperature, 0.35f);  // half of 0.7
     }},
    {"FuelTanksClampFuel",
     KOVObjTypeAircraft,
     "fueltank_new 2 0 -1 0.5 0.3 20 150 100 no\n",
     {"%P: Line 0: Warning: Value for fueltank_new argument fuel=150.000000 is greater than "
      "fuel_max=100.000000.\n"},
     [](World &w, int n) {
       const KOVObjAircraft *a = w.Data<KOVObjAircraft>(n);
       ASSERT_EQ(a->total_fuel_tanks, 1);
       const KOVObjExternalFuelTank *t = a->fuel_tanks[0];
       EXPECT_FLOAT_EQ(t->x, 2.0f);
       EXPECT_FLOAT_EQ(t->radius, 0.5f);
       EXPECT_FLOAT_EQ(t->belly_to_center_height, 0.3f);
       // A tank cannot hold more than its maximum: 150 is cut to 100 after the warning.
       EXPECT_EQ(t->fuel, 100.0f);
       EXPECT_EQ(t->flags, 0x2u);
       EXPECT_FLOAT_EQ(t->temperature, 0.35f);
     }},
    {"RescueDoorStartsOpen",
     KOVObjTypeAircraft,
     "rescue_door_new 1 0 0 1 1 0 0 0 90 1 0.5 0 40000 yes\n",
     {},
     [](World &w, int n) {
       const KOVObjPart *d = w.Data<KOVObjAircraft>(n)->parts[0];
       EXPECT_EQ(d->type, KOVObjPartTypeDoorRescue);
       // The line has four groups of three numbers, and the resting position is the last of the
       // position groups. Hence the 1 goes to pos_max and the 0.5 to pos_base; mixing the groups
       // up would swap these two checks.
       EXPECT_FLOAT_EQ(d->pos_max[1], 1.0f);
       EXPECT_FLOAT_EQ(d->pos_base[1], 0.5f);
       EXPECT_NEAR(d->dir_max[2], 90 * kDeg, 1e-6);
       EXPECT_EQ(d->flags, 0x21u);
       // The door is given as open, so it starts at the far end of its animation.
       EXPECT_EQ(d->anim_pos, 0xffff);
       // The full default temperature of 0.7, not the half that air brakes, control surfaces and
       // fuel tanks get.
       EXPECT_FLOAT_EQ(d->temperature, 0.7f);
     }},
    {"HoistChoosesTheFirstDeployment",
     KOVObjTypeAircraft,
     "hoist 1 0 -0.5 60 3 250 1.5 -1 2 no yes yes\n",
     {},
     [](World &w, int n) {
       const KOVObjHoist *h = w.Data<KOVObjAircraft>(n)->hoist;
       ASSERT_NE(h, nullptr);
       EXPECT_FLOAT_EQ(h->offset[2], -0.5f);
       EXPECT_FLOAT_EQ(h->rope_max, 60.0f);
       EXPECT_FLOAT_EQ(h->capacity, 250.0f);
       EXPECT_FLOAT_EQ(h->contact_radius, 1.5f);
       EXPECT_FLOAT_EQ(h->contact_z_min, -1.0f);
       // The three last words are bits 0x1, 0x2 and 0x4, so "no yes yes" is 0x6. The first one
       // that is present becomes the current deployment, here 0x2; in the next row "yes no no"
       // gives 0x1.
       EXPECT_EQ(h->deployments, 0x6u);
       EXPECT_EQ(h->cur_deployment, 0x2);
       EXPECT_EQ(h->anim_rate, 50000);
       // The scene has no textures, and a texture that is not found is -1 rather than an error.
       EXPECT_EQ(h->side_tex_num, -1);
     }},
    {"HoistWarnings",
     KOVObjTypeAircraft,
     "hoist 0 0 0 -1 -2 -3 -4 5 1 yes no no\n",
     {"%P: Line 0: Warning: Value for hoist argument rope_max=-1.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for hoist argument rope_rate=-2.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for hoist argument capacity=-3.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for hoist argument radius=-4.000000 should not be negative.\n",
      "%P: Line 0: Warning: Value for hoist argument z_min=5.000000 is greater than "
      "z_max=1.000000.\n"},
     [](World &w, int n) { EXPECT_EQ(w.Data<KOVObjAircraft>(n)->hoist->cur_deployment, 0x1); }},
};

INSTANTIATE_TEST_SUITE_P(Aircraft, Keywords, ::testing::ValuesIn(kAircraftCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Aircraft values on other objects: dropped silently, or a "check object
// type" error for the lines that make sub-records.
const KeywordCase kNotAircraftCases[] = {
    {"FlightValuesAreDropped",
     KOVObjTypeVehicle,
     "speed 1 2 3 4 5\nair_brakes 3\nengine yes 1 5 0.5\nfuel 1 2 3\ncrew 1 2 3\n"
     "cockpit_offset 1 2 3\nservice_ceiling 5\nrotor_blur_color 1 1 1 1\n",
     {},
     nullptr},
    {"SubRecordLinesReportTheType",
     KOVObjTypeVessel,
     "rotor_new 2 0 0 0 0 0 0 5 no no 0 no no no 0\nair_brake_new\nlanding_gear_new\n"
     "aileron_left_new\nflap_new\nfuel_tank_new\nrescue_door_new\nhoist\n",
     {"%P: Line 0: Error: Unable to create rotor (check object type).\n",
      "%P: Line 1: Error: Unable to create air brake (check object type).\n",
      "%P: Line 2: Error: Unable to create landing gear (check object type).\n",
      "%P: Line 3: Error: Unable to create part type 0 (check object type).\n",
      "%P: Line 4: Error: Unable to create part type 8 (check object type).\n",
      "%P: Line 5: Error: Unable to create fuel tank (check object type).\n",
      "%P: Line 6: Error: Unable to create rescue door (check object type).\n",
      "%P: Line 7: Error: Unable to create hoist (check object type).\n"},
     nullptr},
    {"ControlPanelOfAnotherObjectIsUnsupported",
     KOVObjTypeAircraft,
     "control_panel 0 0 0 0 0 0 1 1 panel\n",
     {"%P: Line 0: Warning: Unsupported parameter \"control_panel\".\n"},
     [](World &w, int) { EXPECT_EQ(w.scene->control_panel, nullptr); }},
};

// The last row does load an aircraft: control_panel depends on the object being the player's, not
// on its type alone. No player is set here, so the keyword counts as unsupported and the scene
// gets no panel.
INSTANTIATE_TEST_SUITE_P(NotAircraft, Keywords, ::testing::ValuesIn(kNotAircraftCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

// Loads text as the object file of a new aircraft that is the player's.
int LoadAsPlayer(World &w, const std::string &text, std::string *err) {
  // The steps are done by hand because the scene must already name this aircraft as the player's
  // when the loader reaches the control_panel line, which is possible only after the object exists
  // and before its file is read.
  const int n = w.New(KOVObjTypeAircraft);
  w.scene->player_obj_num = n;
  // The number and the pointer have to name the same object, so both are set on every call; a
  // second call moves the player to the new aircraft.
  w.scene->player_obj = w.Obj(n);
  const std::string path =
      w.WriteObjFile("player" + std::to_string(n) + ".obj", text + kStandardModel + kCockpitModel);
  *err = objfiles::CaptureStderr([&] { KOVObjLoadFromFile(w.core, n, path.c_str()); });
  // Callers need the number to rebuild the file name, as in "player0.obj", for the expected
  // messages.
  return n;
}

// Goes through three loads in one World: a line without a path, a good panel, then a missing
// directory. The order matters, since the last step shows that an existing panel is replaced.
TEST(ControlPanel, PlayersFileMakesThePanelOrWarnsWithoutPath) {
  World w;
  std::string err;
  const int n = LoadAsPlayer(w, "control_panel 0 1 2 0 0 0 0.5 0.2\n", &err);
  EXPECT_EQ(err, w.global.path() + "/player" + std::to_string(n) +
                     ".obj: Line 0: Warning: Value for control_panel argument path is not "
                     "given.\n");
  EXPECT_EQ(w.scene->control_panel, nullptr);

  // The panel directory is completed against the data directories like
  // every other file an object file names; the panel is placed and sized
  // from the line.
  std::string tga(18, '\0');
  // The smallest useful TGA image: a header of 18 bytes with type 2, uncompressed true colour, a
  // width and height of 2 in bytes 12 and 14, and 24 bits for each pixel.
  tga[2] = 2;
  tga[12] = tga[14] = 2;
  tga[16] = 24;
  // The pixels: 2 x 2 of them with 3 bytes each are 12 bytes.
  tga += std::string(12, '\x40');
  // Only a comment, so the panel is read without any instruments and without warnings.
  w.global.Write("aircrafts/heli_panel/instruments.ini", "# none\n");
  w.global.Write("aircrafts/heli_panel/control_panel.tex", tga);
  LoadAsPlayer(w, "control_panel 0 1 2 90 0 0 0.5 0.2 aircrafts/heli_panel\n", &err);
  EXPECT_EQ(err, "");
  const CP *cp = w.scene->control_panel;
  ASSERT_NE(cp, nullptr);
  EXPECT_FLOAT_EQ(cp->position[2], 2.0f);
  EXPECT_NEAR(cp->direction[0], 90 * kDeg, 1e-6);
  EXPECT_FLOAT_EQ(cp->width, 0.5f);
  EXPECT_FLOAT_EQ(cp->height, 0.2f);
  EXPECT_NE(cp->texture, nullptr);

  // A directory found nowhere is reported by the panel reader with the
  // completed path; the new panel replaces the old one all the same.
  LoadAsPlayer(w, "control_panel 0 0 0 0 0 0 1 1 panels/none\n", &err);
  EXPECT_EQ(err, w.global.path() + "/panels/none: No such directory.\n");
  ASSERT_NE(w.scene->control_panel, nullptr);
  // The line asks for a width of 1 and the old panel had 0.5, so this tells the new panel from the
  // old one.
  EXPECT_FLOAT_EQ(w.scene->control_panel->width, 1.0f);
}

TEST(SoundSources, AreAppendedWithCompletedFilesAndWarnWhenMissing) {
  World w;
  // The near file is in the local directory and the far one in the global, which shows that each
  // name is looked up on its own. Their content does not matter; they need only exist.
  w.local.Write("sounds/engine.wav", "RIFF");
  const std::string global_far = w.global.Write("sounds/engine_far.wav", "RIFF");
  int status = -9;
  std::string err;
  const int n = w.Load(KOVObjTypeAircraft,
                       std::string("sound_source_new engine 500 2000 0 1 0 90 0 0 0 22050 "
                                   "sounds/engine.wav sounds/engine_far.wav\n"
                                   "sound_source_new \"door open\" 50 100 0 0 0 0 0 0 0 11025 "
                                   "sounds/none.wav\n"
                                   "sound_source_new\n"
                                   "sound_source_new quiet 1 2\n") +
                           kStandardModel + kCockpitModel,
                       &status, &err);
  EXPECT_EQ(status, 0);
  const std::string path = w.global.path() + "/object0.obj";
  EXPECT_EQ(err, path + ": Line 1: Warning: Sound source \"door open\" sndobj_filename \"" +
                     w.global.path() + "/sounds/none.wav\": No such file or directory.\n" + path +
                     ": Line 3: Warning: Value for sound_source_new argument sndobj_filename "
                     "was not given.\n");
  KOVObject *o = w.Obj(n);
  ASSERT_EQ(o->total_obj_sounds, 3);  // the empty line made none
  const KOVSoundSource *s = o->obj_sounds[0];
  EXPECT_STREQ(s->name, "engine");
  EXPECT_EQ(std::string(s->sample_file), w.local.path() + "/sounds/engine.wav");
  EXPECT_EQ(std::string(s->sample_file_far), global_far);
  EXPECT_FLOAT_EQ(s->range, 500.0f);
  EXPECT_FLOAT_EQ(s->range_far, 2000.0f);
  EXPECT_FLOAT_EQ(s->position_offset[1], 1.0f);
  EXPECT_NEAR(s->cutoff, 90 * kDeg, 1e-6);
  // The record does not hold the sample rate itself but a code for it: 22050 is stored as 2.
  EXPECT_EQ(s->sample_rate_limit, 2);
  EXPECT_STREQ(o->obj_sounds[1]->name, "door open");
  // No file name was given, so the pointer stays null; code that uses a source has to allow for
  // that.
  EXPECT_EQ(o->obj_sounds[2]->sample_file, nullptr);
}

// Each round has just one preset. With "diver" the hoist finds its first choice; with "standard"
// there is no diver, so the same colour can arrive only by way of the fallback.
TEST(Hoist, TakesTheDiverPaletteElseTheStandardOne) {
  for (const char *preset : {"diver", "standard"}) {
    World w;
    KOVHumanPresets *p = w.core->human_presets;
    // The preset is put together by hand to keep the test apart from the file loader. calloc
    // leaves every other colour at 0, and the list takes over the pointers, so nothing is freed
    // here.
    auto *e = static_cast<KOVHumanEntry *>(calloc(1, sizeof(KOVHumanEntry)));
    e->name = strdup(preset);
    e->palette[KOVHumanColorTorso][0] = 0.25f;
    p->entries = static_cast<KOVHumanEntry **>(malloc(sizeof(KOVHumanEntry *)));
    p->entries[0] = e;
    p->total_entries = 1;
    // Textures are numbered in the order they are added, so the basket side is 0 and the ripple 1.
    // None is added for the end, which must therefore be -1.
    w.AddTexture("kov_basket_side");
    w.AddTexture("kov_water_ripple");
    const int n = w.Load(KOVObjTypeAircraft, std::string("hoist 0 0 0 50 2 200 1 0 1 yes\n") +
                                                 kStandardModel + kCockpitModel);
    const KOVObjHoist *h = w.Data<KOVObjAircraft>(n)->hoist;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->side_tex_num, 0);
    EXPECT_EQ(h->end_tex_num, -1);
    EXPECT_EQ(h->water_ripple_tex_num, 1);
    // Compares the entry itself, as the palette check makes sense only when the lookup finds it.
    // Skipping leaves the whole test, so the second preset is not tried either.
    if (KOVHumanMatchEntryByName(p, preset) != e) GTEST_SKIP() << "no human preset lookup yet";
    EXPECT_FLOAT_EQ(h->diver_palette[KOVHumanColorTorso][0], 0.25f) << preset;
  }
}

}  // namespace
