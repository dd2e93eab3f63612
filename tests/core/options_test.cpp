// The options record's defaults and the options file: reading, writing and
// the round trip between them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <functional>

#include "core/options.h"
#include "tests/support/kov_process.h"

using kovtest::Fixture;
using kovtest::ModeOf;
using kovtest::ReadFile;
using kovtest::TempDir;
using kovtest::WriteFile;

namespace {

// Gives each caller a fresh record, so a test can change its copy without affecting another test.
KOVOptions Defaults() {
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  return o;
}

// Loads text as an options file over the defaults; returns the record and
// what the loader printed on standard error.
struct LoadResult {
  // The loader's return value: 0 also when it printed warnings, -1 when the file could not be
  // loaded.
  int status;
  KOVOptions opt;
  std::string err;
  // Kept because the loader's messages start with the path, and a test needs it to build the
  // expected text.
  std::string path;
};

LoadResult LoadText(const TempDir &dir, const std::string &text) {
  LoadResult r;
  r.path = dir / "kov2.ini";
  WriteFile(r.path, text);
  r.opt = Defaults();
  // Capturing starts after the file is written and the defaults are set, so err holds only what
  // the load itself printed.
  testing::internal::CaptureStderr();
  r.status = KOVOptionsLoadFromFile(&r.opt, r.path.c_str());
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// Every field the options file holds and reads back.
void ExpectKeyedFieldsEqual(const KOVOptions &a, const KOVOptions &b) {
  // The checks are EXPECT, not ASSERT, so one run reports each field that differs. A new option
  // that is saved and read back needs a line here and a value in NonDefaults, or the round trip
  // won't notice when it is lost. menu_backgrounds is absent because the reader ignores its key.
  EXPECT_EQ(a.units, b.units);
  EXPECT_EQ(a.textured_ground, b.textured_ground);
  EXPECT_EQ(a.textured_objects, b.textured_objects);
  EXPECT_EQ(a.textured_clouds, b.textured_clouds);
  EXPECT_EQ(a.atmosphere, b.atmosphere);
  EXPECT_EQ(a.dual_pass_depth, b.dual_pass_depth);
  EXPECT_EQ(a.prop_wash, b.prop_wash);
  EXPECT_EQ(a.smoke_trails, b.smoke_trails);
  EXPECT_FLOAT_EQ(a.gl_polygon_offset_factor, b.gl_polygon_offset_factor);
  EXPECT_EQ(a.visibility_max, b.visibility_max);
  EXPECT_EQ(a.rotor_blur_style, b.rotor_blur_style);
  EXPECT_FLOAT_EQ(a.graphics_acceleration, b.graphics_acceleration);
  EXPECT_EQ(a.engine_sounds, b.engine_sounds);
  EXPECT_EQ(a.event_sounds, b.event_sounds);
  EXPECT_EQ(a.voice_sounds, b.voice_sounds);
  EXPECT_EQ(a.music, b.music);
  EXPECT_EQ(a.sound_priority, b.sound_priority);
  EXPECT_EQ(a.system_time_free_flight, b.system_time_free_flight);
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(a.hud_color[i], b.hud_color[i]) << "hud_color[" << i << "]";
    EXPECT_FLOAT_EQ(a.message_color[i], b.message_color[i]) << "message_color[" << i << "]";
  }
  EXPECT_EQ(a.explosion_frame_int, b.explosion_frame_int);
  EXPECT_EQ(a.splash_frame_int, b.splash_frame_int);
  EXPECT_EQ(a.crash_explosion_life_span, b.crash_explosion_life_span);
  EXPECT_EQ(a.fuel_tank_life_span, b.fuel_tank_life_span);
  EXPECT_FLOAT_EQ(a.rotor_wash_vis_coeff, b.rotor_wash_vis_coeff);
  EXPECT_EQ(a.game_controllers, b.game_controllers);
  EXPECT_EQ(a.game_controller_options, b.game_controller_options);
  EXPECT_EQ(a.joystick_priority, b.joystick_priority);
  EXPECT_EQ(a.js0_connection, b.js0_connection);
  EXPECT_EQ(a.js1_connection, b.js1_connection);
  for (int i = 0; i < KOVJoystickButtonMappings; i++) {
    EXPECT_EQ(a.js0_button_mappings[i], b.js0_button_mappings[i]) << "js0 button " << i;
    EXPECT_EQ(a.js1_button_mappings[i], b.js1_button_mappings[i]) << "js1 button " << i;
  }
  EXPECT_EQ(a.js0_axis_roles, b.js0_axis_roles);
  EXPECT_EQ(a.js1_axis_roles, b.js1_axis_roles);
  EXPECT_FLOAT_EQ(a.hoist_contact_expansion_coeff, b.hoist_contact_expansion_coeff);
  EXPECT_FLOAT_EQ(a.damage_resistance_coeff, b.damage_resistance_coeff);
  EXPECT_EQ(a.flight_physics, b.flight_physics);
  EXPECT_EQ(a.last_selected_player, b.last_selected_player);
  EXPECT_EQ(a.last_selected_mission, b.last_selected_mission);
  EXPECT_EQ(a.last_selected_ffscene, b.last_selected_ffscene);
  EXPECT_EQ(a.last_selected_ffaircraft, b.last_selected_ffaircraft);
  EXPECT_EQ(a.last_selected_ffweather, b.last_selected_ffweather);
  EXPECT_EQ(a.last_x, b.last_x);
  EXPECT_EQ(a.last_y, b.last_y);
  EXPECT_EQ(a.last_width, b.last_width);
  EXPECT_EQ(a.last_height, b.last_height);
  EXPECT_EQ(a.last_full_screen, b.last_full_screen);
}

// A record whose every keyed field differs from its default.
KOVOptions NonDefaults() {
  KOVOptions o = Defaults();
  // The round trip test looks at units to tell this record from the defaults, where it is 0, so
  // this value must stay nonzero.
  o.units = 2;
  o.textured_ground = 0;
  o.textured_objects = 0;
  o.textured_clouds = 0;
  o.atmosphere = 0;
  o.dual_pass_depth = 0;
  o.prop_wash = 0;
  o.smoke_trails = 0;
  // The float values in this record are exact binary fractions such as -2.5 and 0.75, so a
  // mismatch after reading points to the file's text and not to the rounding of the literal.
  o.gl_polygon_offset_factor = -2.5f;
  o.visibility_max = 6;
  o.rotor_blur_style = 2;
  o.graphics_acceleration = 0.75f;
  o.engine_sounds = 1;
  o.event_sounds = 1;
  o.voice_sounds = 1;
  o.music = 1;
  o.sound_priority = 2;
  o.system_time_free_flight = 1;
  // The reader clamps colours to 0 through 1, so values outside that range would not come back.
  // The four numbers within a colour all differ, which makes two swapped components show up.
  const float hud[4] = {0.25f, 0.5f, 0.125f, 0.75f};
  const float msg[4] = {0.0f, 0.375f, 1.0f, 0.5f};
  for (int i = 0; i < 4; i++) {
    o.hud_color[i] = hud[i];
    o.message_color[i] = msg[i];
  }
  // Intervals and life spans must be at least 1 here, since the reader replaces anything lower
  // with 1 and prints a warning.
  o.explosion_frame_int = 111;
  o.splash_frame_int = 222;
  o.crash_explosion_life_span = 3333;
  o.fuel_tank_life_span = 4444;
  // Must lie between 0 and 1. The reader clamps this coefficient, so 1.5 would come back as 1.
  o.rotor_wash_vis_coeff = 0.25f;
  o.game_controllers = 7;
  o.game_controller_options = 5;
  o.joystick_priority = 1;
  o.js0_connection = 1;
  o.js1_connection = 1;
  for (int i = 0; i < KOVJoystickButtonMappings; i++) {
    o.js0_button_mappings[i] = 10 + i;
    // Each slot gets its own number, so a shifted or swapped list is noticed: js0 holds 10, 11, 12
    // and so on, js1 holds 20, 21, 22, -1, 24. The -1 in slot 3 shows that a negative mapping
    // survives the file.
    o.js1_button_mappings[i] = i == 3 ? -1 : 20 + i;
  }
  o.js0_axis_roles = 0x3f;
  o.js1_axis_roles = 0x12;
  o.hoist_contact_expansion_coeff = 1.5f;
  // Must not be below 1, because the reader raises a smaller value to 1.
  o.damage_resistance_coeff = 3.25f;
  o.flight_physics = 0;
  o.last_selected_player = 4;
  o.last_selected_mission = 5;
  o.last_selected_ffscene = 6;
  o.last_selected_ffaircraft = 7;
  o.last_selected_ffweather = 8;
  o.last_x = 15;  // on the screen: a position off it is brought on when read
  o.last_y = 30;
  o.last_width = 1024;
  o.last_height = 768;
  o.last_full_screen = 1;
  return o;
}

}  // namespace

TEST(OptionsDefaults, MatchTheDocumentedStartValues) {
  KOVOptions o = Defaults();
  // The fields checked in this test are ones that ExpectKeyedFieldsEqual does not compare, so a
  // changed default for them would not show up there.
  EXPECT_EQ(o.menu_backgrounds, 1);
  EXPECT_EQ(o.menu_change_affects, 1);
  EXPECT_EQ(o.celestial_objects, 1);
  EXPECT_EQ(o.gl_shade_model, 0x1D01);
  EXPECT_EQ(o.show_hud_text, 1);
  EXPECT_EQ(o.show_outside_text, 1);
  EXPECT_EQ(o.full_menu_redraw, 0);
  EXPECT_EQ(o.runtime_debug, 0);
  EXPECT_EQ(o.hud_font, nullptr);
}

TEST(OptionsSave, DefaultsGiveTheReferenceFileWithMode0600) {
  TempDir dir;
  std::string path = dir / "kov2.ini";
  KOVOptions o = Defaults();
  ASSERT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), 0);
  // The comparison covers the whole text. A changed default, key order, comment or number format
  // therefore needs the fixture updated along with it.
  EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini"));
  // Only the owner may read and write the file.
  EXPECT_EQ(ModeOf(path), 0600);
}

TEST(OptionsSave, SwitchesAreWrittenAsZeroOrOne) {
  TempDir dir;
  std::string path = dir / "kov2.ini";
  KOVOptions o = Defaults();
  // Any nonzero value counts as on, so 5, -3 and 9 must each reach the file as 1 and not as the
  // number itself.
  o.textured_ground = 5;
  o.music = -3;
  o.menu_backgrounds = 9;
  ASSERT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), 0);
  std::string text = ReadFile(path);
  // The newline in front ties the key to the start of a line, so a longer key with the same ending
  // can't match. The one behind ties down the value, so 15 would not pass as 1.
  EXPECT_NE(text.find("\nTexturedGround = 1\n"), std::string::npos);
  EXPECT_NE(text.find("\nMusic = 1\n"), std::string::npos);
  EXPECT_NE(text.find("\nMenuBackgrounds = 1\n"), std::string::npos);
}

TEST(OptionsRoundTrip, EveryKeyedFieldReadsBackAsWritten) {
  // Runs both ways: the defaults are read over a record of other values, then the other values
  // over the defaults. With one direction alone, a field that the reader skips could already hold
  // the expected value.
  for (const KOVOptions &written : {Defaults(), NonDefaults()}) {
    TempDir dir;
    std::string path = dir / "kov2.ini";
    ASSERT_EQ(KOVOptionsSaveToFile(&written, path.c_str()), 0);
    // Read over the other record, so every field must come from the file.
    KOVOptions read = written.units == 0 ? NonDefaults() : Defaults();
    testing::internal::CaptureStderr();
    ASSERT_EQ(KOVOptionsLoadFromFile(&read, path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
        << "no key of the written file is unknown";
    ExpectKeyedFieldsEqual(read, written);
  }
}

TEST(OptionsRoundTrip, MenuBackgroundsIsWrittenButNotRead) {
  TempDir dir;
  std::string path = dir / "kov2.ini";
  KOVOptions written = Defaults();
  // Set to 0 because the default is 1. If the reader did apply the key, the record read below
  // would end up with 0 and the last check would fail.
  written.menu_backgrounds = 0;
  ASSERT_EQ(KOVOptionsSaveToFile(&written, path.c_str()), 0);
  EXPECT_NE(ReadFile(path).find("\nMenuBackgrounds = 0\n"), std::string::npos);
  KOVOptions read = Defaults();
  ASSERT_EQ(KOVOptionsLoadFromFile(&read, path.c_str()), 0);
  EXPECT_EQ(read.menu_backgrounds, 1);
}

struct LoadCase {
  // Becomes part of the test's name, so it must be unique in the suite and made of characters that
  // GoogleTest accepts there, which rules out spaces and punctuation.
  const char *name;
  const char *text;
  // Gets the record after the text was loaded over the defaults, so a field that the text does not
  // mention still has its default value.
  std::function<void(const KOVOptions &)> check;
  const char *warning;  // expected on standard error after "<path>: ", or "" for none
};

class OptionsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(OptionsLoad, AppliesTheLine) {
  const LoadCase &c = GetParam();
  TempDir dir;
  LoadResult r = LoadText(dir, c.text);
  // Warnings don't make a load fail. A case with an unknown key or a value out of range must still
  // return 0 and go on to its remaining lines.
  EXPECT_EQ(r.status, 0);
  c.check(r.opt);
  if (*c.warning == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    // Compares the complete output, so the expected warning needs its final newline, and a second
    // message would fail the case.
    EXPECT_EQ(r.err, r.path + ": " + c.warning);
  }
}

// How a value is corrected depends on its key. An interval or life span below 1 becomes 1 with a
// warning, so FuelTankLifeSpan = 0.5 gives 1. A damage coefficient of 0.5 is raised to 1 without a
// warning. Integer fields drop the fraction, 350.9 becoming 350, and a switch does so before it is
// reduced to 0 or 1: 0.9 gives 0, while 7 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, OptionsLoad,
    testing::Values(
        LoadCase{"ColourMissingFourthNumberIsZeroAndClamped", "HUDColor = 0.5 2 -1\n",
                 [](const KOVOptions &o) {
                   EXPECT_FLOAT_EQ(o.hud_color[3], 0.5f);  // alpha first in the file
                   // The remaining numbers fill indexes 0 to 2. The 2 is clamped to 1, the -1 to
                   // 0, and the absent fourth number leaves 0 at index 2 instead of the default.
                   EXPECT_FLOAT_EQ(o.hud_color[0], 1.0f);
                   EXPECT_FLOAT_EQ(o.hud_color[1], 0.0f);
                   EXPECT_FLOAT_EQ(o.hud_color[2], 0.0f);
                 },
                 ""},
        LoadCase{"ColourNumbersMaySeparateWithCommas", "MessageColor = 0.25,0.5,0.75,1\n",
                 [](const KOVOptions &o) {
                   // Commas lead to the same order as spaces: the first number goes to index 3,
                   // the other three to indexes 0, 1 and 2.
                   EXPECT_FLOAT_EQ(o.message_color[3], 0.25f);
                   EXPECT_FLOAT_EQ(o.message_color[0], 0.5f);
                   EXPECT_FLOAT_EQ(o.message_color[1], 0.75f);
                   EXPECT_FLOAT_EQ(o.message_color[2], 1.0f);
                 },
                 ""},
        LoadCase{"ExplosionIntervalZeroBecomesOne", "ExplosionFrameInterval = 0\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.explosion_frame_int, 1); },
                 "ExplosionFrameInterval: warning: Value out of range, suggest 200.\n"},
        LoadCase{"SplashIntervalNegativeBecomesOne", "SplashFrameInterval = -5\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.splash_frame_int, 1); },
                 "SplashFrameInterval: warning: Value out of range, suggest 150.\n"},
        LoadCase{"CrashLifeSpanZeroBecomesOne", "CrashExplosionLifeSpan = 0\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.crash_explosion_life_span, 1); },
                 "CrashExplosionLifeSpan: warning: Value out of range, suggest 60000.\n"},
        LoadCase{"FuelTankLifeSpanZeroBecomesOne", "FuelTankLifeSpan = 0.5\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.fuel_tank_life_span, 1); },
                 "FuelTankLifeSpan: warning: Value out of range, suggest 30000.\n"},
        LoadCase{"PositiveIntervalIsKept", "ExplosionFrameInterval = 350.9\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.explosion_frame_int, 350); }, ""},
        LoadCase{"DamageCoefficientBelowOneIsRaised", "DamageResistanceCoefficient = 0.5\n",
                 [](const KOVOptions &o) { EXPECT_FLOAT_EQ(o.damage_resistance_coeff, 1.0f); }, ""},
        LoadCase{
            "HoistCoefficientAboveOneIsKept", "HoistContactExpansionCoefficient = 2.5\n",
            [](const KOVOptions &o) { EXPECT_FLOAT_EQ(o.hoist_contact_expansion_coeff, 2.5f); },
            ""},
        LoadCase{"SwitchOfSevenIsOne", "TexturedGround = 7\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.textured_ground, 1); }, ""},
        LoadCase{"SwitchTakesTheIntegerPart", "Atmosphere = 0.9\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.atmosphere, 0); }, ""},
        LoadCase{"MenuBackgroundsChangesNothing", "MenuBackgrounds = 0\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.menu_backgrounds, 1); }, ""},
        LoadCase{"OldButtonKeySetsTheFirstJoystick", "JoystickButtonMappings = 9 8 7 6 5 4 3\n",
                 [](const KOVOptions &o) {
                   const int want[] = {9, 8, 7, 6, 5, 4, 3};
                   for (int i = 0; i < 7; i++) EXPECT_EQ(o.js0_button_mappings[i], want[i]);
                   // The key without a joystick number must leave the second joystick alone, whose
                   // first mapping is 3 by default.
                   EXPECT_EQ(o.js1_button_mappings[0], 3);
                 },
                 ""},
        LoadCase{"OldControllerKeySetsGameControllers", "GameControllerType = 7\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.game_controllers, 7); }, ""},
        LoadCase{"OldConnectionKeySetsTheFirstJoystick", "JoystickConnection = 1\n",
                 [](const KOVOptions &o) {
                   EXPECT_EQ(o.js0_connection, 1);
                   // Still the default, because the old key reaches only the first joystick.
                   EXPECT_EQ(o.js1_connection, 0);
                 },
                 ""},
        LoadCase{"KeysIgnoreCase", "units = 1\nFLIGHTPHYSICS = 0\n",
                 [](const KOVOptions &o) {
                   // One key is all lower case and the other all upper case, so matching can't
                   // depend on the case of the first letter alone.
                   EXPECT_EQ(o.units, 1);
                   EXPECT_EQ(o.flight_physics, 0);
                 },
                 ""},
        LoadCase{"IntegerPartTruncatesTowardZero", "Units = -2.7\nVisibilityMax = 99\n",
                 [](const KOVOptions &o) {
                   // -2.7 becomes -2. Rounding down or to the nearest integer would give -3.
                   EXPECT_EQ(o.units, -2);
                   EXPECT_EQ(o.visibility_max, 99);  // no range check
                 },
                 ""},
        LoadCase{"WashCoefficientIsClamped", "RotorWashVisCoeff = 1.5\n",
                 [](const KOVOptions &o) { EXPECT_FLOAT_EQ(o.rotor_wash_vis_coeff, 1.0f); }, ""},
        LoadCase{"MissingPositionNumbersReadZero", "LastToplevelPosition = 10 20 800\n",
                 [](const KOVOptions &o) {
                   EXPECT_EQ(o.last_x, 10);
                   EXPECT_EQ(o.last_y, 20);
                   EXPECT_EQ(o.last_width, 800);
                   // The text gives three of the four numbers. The missing height is stored as 0
                   // and does not keep the default, so code that uses the size has to cope with a
                   // zero.
                   EXPECT_EQ(o.last_height, 0);
                 },
                 ""},
        LoadCase{"LaterLinesOverwriteEarlierOnes", "Units = 1\nUnits = 2\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.units, 2); }, ""},
        LoadCase{"CommentsAndBlankLinesAreSkipped", "# Units = 1\n\n   \n  # x\nMusic = 1\n",
                 [](const KOVOptions &o) {
                   // The commented line would have set units to 1. Lines of spaces alone and a #
                   // after leading spaces are skipped as well.
                   EXPECT_EQ(o.units, 0);
                   // Shows that reading goes on after the skipped lines.
                   EXPECT_EQ(o.music, 1);
                 },
                 ""},
        LoadCase{"UnknownKeyIsReportedAndItsLineSkipped", "Bogus = 1 2 3\nUnits = 1\n",
                 [](const KOVOptions &o) { EXPECT_EQ(o.units, 1); },
                 "Unsupported parameter \"Bogus\".\n"},
        LoadCase{"IgnoredKeysChangeNothing",
                 "Version = 9 9 9\nSmokeSpawnInterval = 5\nSmokeLifeSpan = 5\n",
                 [](const KOVOptions &o) { ExpectKeyedFieldsEqual(o, Defaults()); }, ""},
        LoadCase{"ValuesThatAreNotNumbersReadZero", "GraphicsAcceleration = nan\nUnits = x\n",
                 [](const KOVOptions &o) {
                   // A stored NaN would make later range comparisons false, so it is read as 0,
                   // the same as text that is no number.
                   EXPECT_FLOAT_EQ(o.graphics_acceleration, 0.0f);
                   EXPECT_EQ(o.units, 0);
                 },
                 ""},
        LoadCase{"HugeValuesAreHeldAtTheFieldLimit",
                 "Units = -1e300\nFlightPhysics = 1e300\nExplosionFrameInterval = 1e300\n"
                 "GLPolygonOffsetFactor = -1e300\nHUDColor = nan inf -inf 0.5\n",
                 [](const KOVOptions &o) {
                   // Converting a double that is out of range to an integer is undefined in C++,
                   // so the value has to be limited before the cast. The limit follows the type of
                   // the field: INT_MIN and INT_MAX for int, LONG_MAX for long and -FLT_MAX for
                   // float.
                   EXPECT_EQ(o.units, INT_MIN);
                   EXPECT_EQ(o.flight_physics, INT_MAX);
                   EXPECT_EQ(o.explosion_frame_int, LONG_MAX);
                   EXPECT_FLOAT_EQ(o.gl_polygon_offset_factor, -FLT_MAX);
                   // With index 3 first in the file, nan gives 0 here. Then inf is clamped to 1,
                   // -inf to 0, and 0.5 is kept at index 2.
                   EXPECT_FLOAT_EQ(o.hud_color[3], 0.0f);
                   EXPECT_FLOAT_EQ(o.hud_color[0], 1.0f);
                   EXPECT_FLOAT_EQ(o.hud_color[1], 0.0f);
                   EXPECT_FLOAT_EQ(o.hud_color[2], 0.5f);
                 },
                 ""}),
    [](const testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

TEST(OptionsLoadErrors, MissingDirectoryAndNullArgumentsFail) {
  TempDir dir;
  KOVOptions o = Defaults();
  std::string missing = dir / "none.ini";

  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVOptionsLoadFromFile(&o, missing.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), missing + ": No such file.\n");

  testing::internal::CaptureStderr();
  // A directory yields two messages, the reason first and then the warning that it is left as it
  // is. Both the order and the wording are compared.
  EXPECT_EQ(KOVOptionsLoadFromFile(&o, dir.path().c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            dir.path() + ": Not a file.\n" + dir.path() +
                ": Warning: Unable to read the file, is a directory; it is kept as it is.\n");

  // A null record or a null path is refused with -1 like the other failures.
  EXPECT_EQ(KOVOptionsLoadFromFile(nullptr, missing.c_str()), -1);
  EXPECT_EQ(KOVOptionsLoadFromFile(&o, nullptr), -1);
  // The same record was passed to the failing loads above, so this one check shows that none of
  // them changed a keyed field.
  ExpectKeyedFieldsEqual(o, Defaults());
}

TEST(OptionsSaveErrors, DirectoryInTheWayIsReported) {
  TempDir dir;
  KOVOptions o = Defaults();
  testing::internal::CaptureStderr();
  // The temporary directory itself serves as the target path, so the name exists but can't be
  // replaced by a file.
  EXPECT_EQ(KOVOptionsSaveToFile(&o, dir.path().c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            dir.path() + ": Unable to write file, object exists as a directory.\n");
}

TEST(OptionsSaveErrors, UncreatableFileFailsWithItsReason) {
  TempDir dir;
  KOVOptions o = Defaults();
  // The parent directory does not exist, and saving must report that and not create it.
  std::string path = dir / "no-such-dir/kov2.ini";
  testing::internal::CaptureStderr();
  EXPECT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            path + ": Unable to write file, no such file or directory.\n");
  EXPECT_EQ(KOVOptionsSaveToFile(nullptr, path.c_str()), -1);
  EXPECT_EQ(KOVOptionsSaveToFile(&o, nullptr), -1);
}

TEST(OptionsSave, ReplacesAnOldFileAndTightensItsMode) {
  TempDir dir;
  std::string path = dir / "kov2.ini";
  WriteFile(path, "Units = 2\n");
  // Sets a wider mode explicitly, so the test does not depend on the umask. The 0600 found later
  // must then come from the save and not from the old file.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  KOVOptions o = Defaults();
  ASSERT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), Fixture("options-defaults.ini"));
  EXPECT_EQ(ModeOf(path), 0600);
  // The directory must list the options file alone, so a leftover with any other name fails the
  // test.
  EXPECT_EQ(kovtest::ListDir(dir.path()), std::vector<std::string>{"kov2.ini"})
      << "no temporary file is left behind";
}

// Saves the defaults under a file size limit that makes the writes fail part
// way; 0 when the save failed, the old file kept its text and no temporary
// file stayed.
int SaveUnderSizeLimit(const std::string &dir, const std::string &path,
                       const std::string &old_text) {
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write returns an error instead, and that error is what the save has to
  // handle.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim;
  // The limit is in bytes. It must stay below the size of the saved defaults, or the save would
  // succeed and the function would return 1. The old text has 24 bytes and was written before the
  // limit applies.
  lim.rlim_cur = 200;
  // Lowering the hard limit too means that an unprivileged process can't raise it again, so this
  // function should not be called in the main test process.
  lim.rlim_max = 200;
  setrlimit(RLIMIT_FSIZE, &lim);
  KOVOptions o = Defaults();
  int r = KOVOptionsSaveToFile(&o, path.c_str());
  bool untouched = ReadFile(path) == old_text;
  // One entry is the old options file itself; a temporary file that stayed would make it two.
  bool clean = kovtest::ListDir(dir).size() == 1;
  // The result serves as the exit status of the child process, hence 0 for success.
  return r == -1 && untouched && clean ? 0 : 1;
}

TEST(OptionsSave, FailedWriteLeavesTheOldFileUntouched) {
  // Run in a child process so the limit does not reach the other tests.
  TempDir dir;
  std::string path = dir / "kov2.ini";
  const std::string old_text = "# old options\nUnits = 2\n";
  WriteFile(path, old_text);
  // The child ends with the helper's result as its status, and the parent sees only that. A 1 does
  // not tell which of the three conditions failed. _exit skips the exit handlers and the flushing
  // of buffers that the child took over from the parent.
  EXPECT_EXIT(_exit(SaveUnderSizeLimit(dir.path(), path, old_text)), testing::ExitedWithCode(0),
              "");
}

TEST(OptionsSave, SymbolicLinkStaysAndItsTargetIsWritten) {
  TempDir dir;
  std::string target = dir / "real.ini";
  std::string link = dir / "kov2.ini";
  WriteFile(target, "Units = 2\n");
  // The link is given to the save in place of the real file. A save that simply renamed a new file
  // over this path would replace the link and leave the target with its old text.
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  KOVOptions o = Defaults();
  ASSERT_EQ(KOVOptionsSaveToFile(&o, link.c_str()), 0);
  struct stat st;
  // lstat describes the link itself. stat would follow it and report the regular file behind it,
  // so the check for a link could never pass.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Read through the target's own name, which proves that the new text arrived there.
  EXPECT_EQ(ReadFile(target), Fixture("options-defaults.ini"));
}
