// The options table, the record's defaults and the options file "kov2.ini".
// Calls the text data file reader (util/fio).
#include "core/options.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/core.h"
#include "core/userfiles.h"
#include "util/diag.h"
#include "util/fio.h"
#include "util/numconv.h"
#include "util/savefile.h"
#include "util/strings.h"

namespace {

// Slots follow the order given at KOVJoystickButtonMappings, so rotate is on button 3, air brakes
// on 6 and wheel brakes on 0. A row's single def number cannot hold seven values, so
// KOVOptionsSetDefaults takes them from here for both joysticks.
constexpr int kDefaultButtonMappings[KOVJoystickButtonMappings] = {3, 6, 0, 2, 1, 5, 4};
constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;

// Most numbers any key of the file reads.
constexpr int kMaxValues = 7;

// ---------------------------------------------------------------------------
// Conversions of the numbers read from the file. The file is outside data:
// a value that is not a number reads as 0 and values beyond the range of the
// field are held at its limit, so no conversion is ever out of range (WholeOf for ints).

long LongPart(double v) {
  // LONG_MAX is not exact as a double; 2^63 and above do not fit.
  constexpr double kLongLimit = 9223372036854775808.0;
  // The test for not-a-number comes first because such a value fails both comparisons below and
  // would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= kLongLimit) return LONG_MAX;
  // The comparison is strict because -2^63 is exactly LONG_MIN and converts without loss; only
  // values below it need holding.
  if (v < -kLongLimit) return LONG_MIN;
  return static_cast<long>(v);
}

// Infinities are held as well: a positive one compares above FLT_MAX and becomes FLT_MAX, so what
// is stored is always finite.
float ToFloat(double v) {
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

// v held to lo..hi; a value that is not a number gives lo.
float ClampFloat(double v, double lo, double hi) {
  // Written as a negation so that a value that is not a number, for which v > lo is false, takes
  // this branch. The plainer v <= lo would let it through.
  if (!(v > lo)) return ToFloat(lo);
  if (v > hi) return ToFloat(hi);
  return ToFloat(v);
}

// Needs lo <= hi. The lower end is tested first, so with crossed limits a small v would still give
// lo.
int ClampInt(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// ---------------------------------------------------------------------------
// Row builders: each names the file key, the console name and the field.

struct Row {
  // Wraps the plain field record so that the table can chain modifiers. Each modifier returns a
  // changed copy, and everything is constexpr, so the table can be built at compile time.
  KOVOptionField f;

  // Row r{} zeroes the whole record, so the member pointers start null and a builder sets only the
  // one that fits its type. Code that follows a member pointer must therefore switch on type
  // first. The range starts as wide as a double goes, which means no limit.
  static constexpr Row Make(const char *key, const char *name, KOVOptionType type, double def) {
    Row r{};
    r.f.key = key;
    r.f.name = name;
    r.f.type = type;
    r.f.def = def;
    r.f.lo = -DBL_MAX;
    r.f.hi = DBL_MAX;
    r.f.file_rule = KOVOptionFileRule::Any;
    r.f.console_rule = KOVOptionConsoleRule::None;
    return r;
  }
  static constexpr Row Int(const char *key, const char *name, int KOVOptions::*field, int def) {
    Row r = Make(key, name, KOVOptionType::Int, def);
    r.f.int_field = field;
    return r;
  }
  // A switch with a console name takes the yes / no rule by itself; one without a name keeps None
  // and is out of the console's reach.
  static constexpr Row Switch(const char *key, const char *name, int KOVOptions::*field, int def) {
    Row r = Make(key, name, KOVOptionType::Switch, def);
    r.f.int_field = field;
    if (name != nullptr) r.f.console_rule = KOVOptionConsoleRule::Switch;
    return r;
  }
  static constexpr Row Long(const char *key, const char *name, long KOVOptions::*field, long def) {
    Row r = Make(key, name, KOVOptionType::Long, static_cast<double>(def));
    r.f.long_field = field;
    return r;
  }
  // A named float starts with the unchecked Number rule. A row that needs its range kept on the
  // console replaces it with Console(CR::Clamp).
  static constexpr Row Float(const char *key, const char *name, float KOVOptions::*field,
                             double def) {
    Row r = Make(key, name, KOVOptionType::Float, def);
    r.f.float_field = field;
    if (name != nullptr) r.f.console_rule = KOVOptionConsoleRule::Number;
    return r;
  }
  static constexpr Row Color(const char *key, float (KOVOptions::*field)[4], double def) {
    Row r = Make(key, nullptr, KOVOptionType::Color, def);
    r.f.color_field = field;
    return r;
  }
  static constexpr Row Buttons(const char *key,
                               int (KOVOptions::*field)[KOVJoystickButtonMappings]) {
    Row r = Make(key, nullptr, KOVOptionType::Buttons, 0);
    r.f.buttons_field = field;
    return r;
  }
  static constexpr Row Font(GWFont *KOVOptions::*field) {
    Row r = Make(nullptr, nullptr, KOVOptionType::Font, 0);
    r.f.font_field = field;
    return r;
  }
  static constexpr Row Window(const char *key) {
    return Make(key, nullptr, KOVOptionType::Window, 0);
  }
  static constexpr Row Version(const char *key) {
    return Make(key, nullptr, KOVOptionType::Version, 0);
  }
  static constexpr Row Ignored(const char *key) {
    return Make(key, nullptr, KOVOptionType::Ignored, 0);
  }

  // A range does nothing alone; the file rule and the console rule decide whether it is used. For
  // Long rows an upper end of LONG_MAX becomes 2^63 as a double, which no longer fits a long, so
  // hi must not be cast back. ReadLong casts only lo and def.
  constexpr Row Range(double lo, double hi) const {
    Row r = *this;
    r.f.lo = lo;
    r.f.hi = hi;
    return r;
  }
  constexpr Row File(KOVOptionFileRule rule) const {
    Row r = *this;
    r.f.file_rule = rule;
    return r;
  }
  // Sets the unit too, so a second call without one clears the earlier unit. Choice goes through
  // here and has the same effect.
  constexpr Row Console(KOVOptionConsoleRule rule, const char *unit = nullptr) const {
    Row r = *this;
    r.f.console_rule = rule;
    r.f.unit = unit;
    return r;
  }
  constexpr Row Choice(const KOVOptionWord *words) const {
    Row r = Console(KOVOptionConsoleRule::Choice);
    r.f.words = words;
    return r;
  }
  constexpr Row Sounds() const {
    Row r = *this;
    r.f.sounds = true;
    return r;
  }
  // An alias is still found by its key or its name, but the defaults and the file writer pass over
  // it, so the field is set once and written once, under its main row.
  constexpr Row Alias() const {
    Row r = *this;
    r.f.alias = true;
    return r;
  }
  constexpr Row Comment(const char *lines) const {
    Row r = *this;
    r.f.comment = lines;
    return r;
  }
  constexpr Row Gap() const {
    Row r = *this;
    r.f.gap = true;
    return r;
  }
  // Lets each finished chain initialise an element of KOVOptionTable directly, which keeps
  // KOVOptionField itself free of builder code.
  constexpr operator KOVOptionField() const { return f; }
};

// Both metric words store the same value and give the same reply. The closing row catches
// everything else, so an unknown word selects English units.
constexpr KOVOptionWord kUnitsWords[] = {
    {"metric_", KOVUnitsMetricAltFeet, "METRIC_ALT_FEET"},
    {"metric", KOVUnitsMetricAltFeet, "METRIC_ALT_FEET"},
    {nullptr, KOVUnitsEnglish, "ENGLISH"},
};
constexpr KOVOptionWord kShadeModelWords[] = {
    {"GL_SMOOTH", GL_SMOOTH, "GL_SMOOTH"},
    {nullptr, GL_FLAT, "GL_FLAT"},
};
constexpr KOVOptionWord kSoundPriorityWords[] = {
    {"preempt", KOVSoundPriorityPreempt, "PREEMPT"},
    {"foreground", KOVSoundPriorityForeground, "FOREGROUND"},
    {nullptr, KOVSoundPriorityBackground, "BACKGROUND"},
};
// The closing row is what an unknown word gives, and it need not match the default: here it is the
// easy model, while the table's default is the realistic one.
constexpr KOVOptionWord kFlightPhysicsWords[] = {
    {"realistic", KOVFlightPhysicsRealistic, "REALISTIC"},
    {"moderate", KOVFlightPhysicsModerate, "MODERATE"},
    {nullptr, KOVFlightPhysicsEasy, "EASY"},
};

using FR = KOVOptionFileRule;
using CR = KOVOptionConsoleRule;
using O = KOVOptions;

}  // namespace

// Rows in the order the file is written; fields without a key sit beside
// their neighbours in the record.
constexpr KOVOptionField KOVOptionTable[] = {
    Row::Version("Version"),
    Row::Switch("MenuBackgrounds", "menu_backgrounds", &O::menu_backgrounds, 1)
        .File(FR::NotRead),  // the command line's choice stands
    Row::Switch(nullptr, "menu_change_affects", &O::menu_change_affects, 1),
    Row::Switch(nullptr, nullptr, &O::full_menu_redraw, 0),
    Row::Switch(nullptr, "console_quiet", &O::console_quiet, 0),
    Row::Switch(nullptr, "internal_debug", &O::internal_debug, 0),
    Row::Switch(nullptr, "runtime_debug", &O::runtime_debug, 0),
    Row::Switch(nullptr, "prioritize_memory", &O::prioritize_memory, 0),
    Row::Int("Units", "units", &O::units, KOVUnitsEnglish).Choice(kUnitsWords),
    Row::Switch("TexturedGround", "textured_ground", &O::textured_ground, 1),
    Row::Switch("TexturedObjects", "textured_objects", &O::textured_objects, 1),
    Row::Switch("TexturedClouds", "textured_clouds", &O::textured_clouds, 1),
    Row::Switch("Atmosphere", "atmosphere", &O::atmosphere, 1),
    Row::Switch("DualPassDepth", "dual_pass_depth", &O::dual_pass_depth, 1),
    Row::Switch("PropWash", "prop_wash", &O::prop_wash, 1),
    Row::Switch("SmokeTrails", "smoke_trails", &O::smoke_trails, 1),
    Row::Switch(nullptr, "celestial_objects", &O::celestial_objects, 1),
    Row::Float("GLPolygonOffsetFactor", "gl_polygon_offset_factor", &O::gl_polygon_offset_factor,
               -1.9),
    Row::Float(nullptr, "gl_polygon_offset", &O::gl_polygon_offset_factor, -1.9).Alias(),
    Row::Int(nullptr, "gl_shade_model", &O::gl_shade_model, GL_SMOOTH).Choice(kShadeModelWords),
    Row::Int("VisibilityMax", "visibility_max", &O::visibility_max, 4)
        .Range(0, 6)
        .Console(CR::Visibility, "miles")
        .Comment("# Maximum visibility is computed: miles = 3 + (visibility_max * 3)\n"),
    Row::Int("RotorBlurStyle", nullptr, &O::rotor_blur_style, 1),
    Row::Float("GraphicsAcceleration", "graphics_acceleration", &O::graphics_acceleration, 0.0)
        .Range(0, 1)
        .Console(CR::Clamp)
        .Comment("# Graphics acceleration (1.0 = max  0.0 = none/min)\n")
        .Gap(),
    Row::Switch("EngineSounds", "engine_sounds", &O::engine_sounds, 0).Sounds(),
    Row::Switch("EventSounds", "event_sounds", &O::event_sounds, 0).Sounds(),
    Row::Switch("VoiceSounds", "voice_sounds", &O::voice_sounds, 0).Sounds(),
    Row::Switch("Music", "music", &O::music, 0).Sounds(),
    Row::Int("SoundPriority", "sound_priority", &O::sound_priority, KOVSoundPriorityBackground)
        .Choice(kSoundPriorityWords)
        .Sounds()
        .Gap(),
    Row::Switch("SystemTimeFreeFlight", "system_time_free_flight", &O::system_time_free_flight, 0)
        .Gap(),
    Row::Color("HUDColor", &O::hud_color, 1.0).Range(0, 1).File(FR::Clamp),
    Row::Font(&O::hud_font),
    Row::Color("MessageColor", &O::message_color, 1.0).Range(0, 1).File(FR::Clamp).Gap(),
    Row::Font(&O::message_font),
    Row::Font(&O::menu_font),
    Row::Switch(nullptr, "show_hud_text", &O::show_hud_text, 1),
    Row::Switch(nullptr, "show_outside_text", &O::show_outside_text, 1),
    Row::Font(&O::banner_font),
    Row::Ignored("SmokeSpawnInterval"),
    Row::Long("ExplosionFrameInterval", "explosion_frame_int", &O::explosion_frame_int, 200)
        .Range(1, LONG_MAX)
        .File(FR::Warn)
        .Console(CR::Milliseconds, "ms"),
    Row::Long("SplashFrameInterval", "splash_frame_int", &O::splash_frame_int, 150)
        .Range(1, LONG_MAX)
        .File(FR::Warn)
        .Console(CR::Milliseconds, "ms")
        .Gap(),
    Row::Ignored("SmokeLifeSpan"),
    Row::Long("CrashExplosionLifeSpan", "crash_explosion_life_span", &O::crash_explosion_life_span,
              60000)
        .Range(1, LONG_MAX)
        .File(FR::Warn)
        .Console(CR::Milliseconds, "ms"),
    Row::Long("FuelTankLifeSpan", "fuel_tank_life_span", &O::fuel_tank_life_span, 30000)
        .Range(1, LONG_MAX)
        .File(FR::Warn)
        .Console(CR::Milliseconds, "ms")
        .Gap(),
    Row::Float("RotorWashVisCoeff", "rotor_wash_vis_coeff", &O::rotor_wash_vis_coeff, 0.5)
        .Range(0, 1)
        .File(FR::Clamp)
        .Console(CR::Clamp),
    Row::Int("GameControllers", nullptr, &O::game_controllers, 3)  // keyboard and pointer
        .Comment("# Mask of game controllers; (1 << 0) = keyboard, (1 << 1) = pointer,\n"
                 "# (1 << 2) = joystick\n"),
    Row::Int("GameControllerType", nullptr, &O::game_controllers, 3).Alias(),
    Row::Int("JoystickPriority", nullptr, &O::joystick_priority, 0)
        .Comment("# Joystick priority: 0 = Background, 1 = Foreground, 2 = Preempt\n"),
    Row::Int("Joystick0Connection", nullptr, &O::js0_connection, 0)
        .Comment("# Joystick connection type: 0 = Standard, 1 = USB\n"),
    Row::Int("JoystickConnection", nullptr, &O::js0_connection, 0).Alias(),
    Row::Int("Joystick1Connection", nullptr, &O::js1_connection, 0),
    Row::Buttons("Joystick0ButtonMappings", &O::js0_button_mappings)
        .Comment("# Joystick button mappings: <rot> <air_brk> <whl_brk> <zm_in> <zm_out>\n"
                 "#                           <hoist_up> <hoist_dn>\n"),
    Row::Buttons("JoystickButtonMappings", &O::js0_button_mappings).Alias(),
    Row::Buttons("Joystick1ButtonMappings", &O::js1_button_mappings),
    Row::Int("Joystick0AxisRoles", nullptr, &O::js0_axis_roles, 0),
    Row::Int("Joystick1AxisRoles", nullptr, &O::js1_axis_roles, 0),
    Row::Int("GameControllerOptions", nullptr, &O::game_controller_options, 0).Gap(),
    Row::Float("HoistContactExpansionCoefficient", "hoist_contact_expansion_coeff",
               &O::hoist_contact_expansion_coeff, 1.0)
        .Range(1, FLT_MAX)
        .File(FR::Clamp),
    Row::Float("DamageResistanceCoefficient", "damage_resistance_coeff",
               &O::damage_resistance_coeff, 1.0)
        .Range(1, FLT_MAX)
        .File(FR::Clamp),
    Row::Int("FlightPhysics", "flight_physics", &O::flight_physics, KOVFlightPhysicsRealistic)
        .Choice(kFlightPhysicsWords)
        .Gap(),
    Row::Int("LastSelectedPlayer", nullptr, &O::last_selected_player, 0),
    Row::Int("LastSelectedMission", nullptr, &O::last_selected_mission, 0),
    Row::Int("LastSelectedFFScene", nullptr, &O::last_selected_ffscene, 0),
    Row::Int("LastSelectedFFAircraft", nullptr, &O::last_selected_ffaircraft, 0),
    Row::Int("LastSelectedFFWeather", nullptr, &O::last_selected_ffweather, 0),
    Row::Window("LastToplevelPosition"),
    Row::Int("LastFullScreen", nullptr, &O::last_full_screen, 0),
};
// The header declares the array without a bound, so other sources cannot take its size and must
// use this count.
const int KOVOptionTableSize = static_cast<int>(sizeof(KOVOptionTable) / sizeof(KOVOptionTable[0]));

namespace {

// Numbers a key of the file holds.
int ValueCount(KOVOptionType type) {
  // No count may exceed kMaxValues, the size of the array KOVOptionsLoadFromFile reads into;
  // Buttons reaches it with 7. A type added with more numbers needs kMaxValues raised too.
  switch (type) {
    case KOVOptionType::Color: return 4;
    case KOVOptionType::Buttons: return KOVJoystickButtonMappings;
    case KOVOptionType::Window: return 4;
    case KOVOptionType::Version: return 3;
    default: return 1;
  }
}

// Returns the first match ignoring case, so two rows must not share a key. Alias rows match as
// well, which is how old key names still reach their field. Rows without a key are skipped before
// strcasecmp, which cannot take null.
const KOVOptionField *FindKey(const char *key) {
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    if (row.key != nullptr && strcasecmp(row.key, key) == 0) return &row;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading.

float ReadFloat(const KOVOptionField &row, double v) {
  // Only the Clamp rule looks at the range: a HUDColor channel of 1.7 is stored as 1.0. Under the
  // other rules the value is held just to the limits of a float.
  return row.file_rule == KOVOptionFileRule::Clamp ? ClampFloat(v, row.lo, row.hi) : ToFloat(v);
}

// Intervals and life spans: below the range is warned about and replaced by
// its lower end.
long ReadLong(const KOVOptionField &row, double v, const char *path) {
  // The fraction is dropped before the test, so 0.9 counts as 0. For "ExplosionFrameInterval = 0"
  // the warning suggests the default 200, but the value stored is the lower end, 1.
  const long n = LongPart(v);
  if (row.file_rule != KOVOptionFileRule::Warn || n >= static_cast<long>(row.lo)) return n;
  fprintf(stderr, "%s: %s: warning: Value out of range, suggest %ld.\n", path, row.key,
          static_cast<long>(row.def));
  return static_cast<long>(row.lo);
}

// v must hold at least ValueCount(row.type) numbers. The switch on type picks the one member
// pointer that the row's builder set; following another would go through a null pointer.
void ApplyRow(KOVOptions *o, const KOVOptionField &row, const double *v, const char *path) {
  if (row.file_rule == KOVOptionFileRule::NotRead) return;
  switch (row.type) {
    case KOVOptionType::Int: o->*row.int_field = WholeOf(v[0]); break;
    // The number is reduced to 0 or 1 after its fraction is dropped, so 2 and -1 both store 1
    // while 0.5 stores 0.
    case KOVOptionType::Switch: o->*row.int_field = WholeOf(v[0]) != 0 ? 1 : 0; break;
    case KOVOptionType::Long: o->*row.long_field = ReadLong(row, v[0], path); break;
    case KOVOptionType::Float: o->*row.float_field = ReadFloat(row, v[0]); break;
    case KOVOptionType::Color: {
      float *rgba = o->*row.color_field;
      // The record keeps r, g, b, a, so the first number goes last: 0.5 1 0 0 in the file becomes
      // {1, 0, 0, 0.5}, a half transparent red.
      rgba[3] = ReadFloat(row, v[0]);  // alpha first in the file
      for (int i = 0; i < 3; i++) rgba[i] = ReadFloat(row, v[i + 1]);
      break;
    }
    case KOVOptionType::Buttons:
      for (int i = 0; i < KOVJoystickButtonMappings; i++)
        (o->*row.buttons_field)[i] = WholeOf(v[i]);
      break;
    case KOVOptionType::Window:
      o->last_x = WholeOf(v[0]);
      o->last_y = WholeOf(v[1]);
      o->last_width = WholeOf(v[2]);
      o->last_height = WholeOf(v[3]);
      // Runs after all four fields are set because the position limit depends on the size. No
      // screen is known while reading, so the zeros select the widest bounds: with a width of 800,
      // x is held to 0..15584.
      KOVOptionsLimitWindow(o, 0, 0);
      break;
    case KOVOptionType::Font:
    case KOVOptionType::Version:
    case KOVOptionType::Ignored: break;
  }
}

// ---------------------------------------------------------------------------
// Writing.

void AppendRow(std::string *t, const KOVOptions *o, const KOVOptionField &row) {
  // The row must have a key, since it is printed with %s just below; OptionsText filters out the
  // rows without one.
  if (row.comment != nullptr) t->append(row.comment);
  *t += StringFormat("%s =", row.key);
  switch (row.type) {
    case KOVOptionType::Int: *t += StringFormat(" %i", o->*row.int_field); break;
    // Normalised on the way out too, so a field the program set to some other non-zero number is
    // still written as 1.
    case KOVOptionType::Switch: *t += StringFormat(" %i", o->*row.int_field ? 1 : 0); break;
    case KOVOptionType::Long: *t += StringFormat(" %ld", o->*row.long_field); break;
    case KOVOptionType::Float:
      *t += StringFormat(" %f", static_cast<double>(o->*row.float_field));
      break;
    case KOVOptionType::Color: {
      // Alpha goes out first, the mirror of the order ApplyRow reads. Changing one side alone
      // would shift every colour channel at the next load.
      const float *c = o->*row.color_field;
      *t += StringFormat(" %f %f %f %f", static_cast<double>(c[3]), static_cast<double>(c[0]),
                         static_cast<double>(c[1]), static_cast<double>(c[2]));
      break;
    }
    case KOVOptionType::Buttons:
      for (int b : o->*row.buttons_field) *t += StringFormat(" %i", b);
      break;
    case KOVOptionType::Window:
      *t += StringFormat(" %i %i %i %i", o->last_x, o->last_y, o->last_width, o->last_height);
      break;
    // Written from the running program's constants; the numbers read from an older file are not
    // kept in the record.
    case KOVOptionType::Version:
      *t += StringFormat(" %i %i %i", KOVVersionMajor, KOVVersionMinor, KOVVersionRelease);
      break;
    case KOVOptionType::Font:
    case KOVOptionType::Ignored: break;
  }
  t->append("\n");
  if (row.gap) t->append("\n");
}

// The whole file's text.
std::string OptionsText(const KOVOptions *opt) {
  // Limits a copy of the record, so saving never changes the caller's window fields.
  KOVOptions o = *opt;
  KOVOptionsLimitWindow(&o, 0, 0);
  std::string t;
  t += StringFormat("# %s - Options\n", KOVProgramName);
  t.append("#\n");
  t.append("#       This file is automatically generated, you should only modify\n");
  t.append("#       these values from the Options menu.\n");
  t.append("#\n\n");
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    // Leaves out rows with no key, second names of a field, and old keys that are only accepted
    // when read. A NotRead row is not skipped: MenuBackgrounds is written although its value is
    // dropped on loading.
    if (row.key == nullptr || row.alias || row.type == KOVOptionType::Ignored) continue;
    AppendRow(&t, &o, row);
  }
  return t;
}

// Nothing but blanks, line ends and comment lines, after a byte order mark:
// a file the reader takes nothing from.
bool ReadsAsBlank(FILE *fp) {
  // The search for a key has already moved through the file, so this second pass must start again
  // from the beginning, before the text reader is set up on it.
  rewind(fp);
  auto t = std::make_unique<FText>();
  FTextInit(t.get(), fp);
  for (int c; (c = FTextGet(t.get())) != EOF;) {
    // A comment may hold any characters, so the rest of its line is skipped rather than tested.
    // Outside comments, the first character that is not white space settles the answer.
    if (c == '#') {
      FTextSeekNextLine(t.get());
    } else if (isspace(c) == 0) {
      return false;
    }
  }
  return true;
}

// A file that holds at least one key of the table, or nothing the reader
// takes.
bool ReadsAsOptionsFile(const std::string &path) {
  FILE *fp = FOpen(path.c_str(), "rb");
  // A file that cannot be opened counts as not being an options file, so KeptAsItIs keeps it
  // rather than letting the save replace it.
  if (fp == nullptr) return false;
  bool known = false;
  char *parm = nullptr;
  // known is tested first, so the search ends at the first recognised key without asking for
  // another. parm then still holds that key and is released after the loop; when the file runs out
  // instead, parm is null and free does nothing.
  while (!known && (parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    known = FindKey(parm) != nullptr;
    FSeekNextLine(fp);
  }
  free(parm);
  // An empty file, or one with comments alone, holds nothing a save could lose, so it passes too.
  // Text with no known key does not.
  if (!known) known = ReadsAsBlank(fp);
  FClose(fp);
  return known;
}

bool IsReadOnly(const std::string &path, const struct stat &st) {
  // Both tests are needed. For the superuser access usually grants writing even when no write bit
  // is set, which the mode test catches; access catches a file that others may write but this user
  // may not, or a file system mounted read-only.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

// Why a save keeps the file at path as it is (a reason of core/userfiles),
// or 0 when it may be saved: an existing file is replaced only when it is a
// writable options file.
int KeptAsItIs(const char *path) {
  struct stat st;
  // A directory is looked for at the path as given, before the save target is worked out; all
  // later tests are made on that target.
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  const std::string target = SaveFileTarget(path);
  // Nothing can be examined at the target, so there is no file to keep and the save may go on, as
  // on a first run.
  if (stat(target.c_str(), &st) != 0) return 0;
  // Must come before ReadsAsOptionsFile, which opens the file: opening a named pipe for reading
  // could block until something writes to it.
  if (!S_ISREG(st.st_mode)) return KOVUserFileNotAFile;
  if (IsReadOnly(target, st)) return KOVUserFileReadOnly;
  if (!ReadsAsOptionsFile(target)) return KOVUserFileNotOptions;
  return 0;
}

// The line a kept file is told with on standard error, after its path.
const char *KeptLine(int reason) {
  // The default line serves KOVUserFileNotOptions, the one remaining reason KeptAsItIs gives. A
  // new reason needs its own case, or it would be reported with that line.
  switch (reason) {
    case EISDIR: return ": Unable to write file, object exists as a directory.\n";
    case KOVUserFileNotAFile: return ": Unable to write file, object exists and is not a file.\n";
    case KOVUserFileReadOnly: return ": Unable to write file, it is read-only.\n";
    default: return ": Warning: Not an options file, kept as it is.\n";
  }
}

}  // namespace

// Alias rows are returned as well: "gl_polygon_offset" finds its own row, whose member pointer
// leads to the same field as "gl_polygon_offset_factor".
const KOVOptionField *KOVOptionFindByName(const char *name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    if (row.name != nullptr && strcasecmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

namespace {

// A window's position along one side of a screen of the given extent: the
// whole window on the screen when it fits, else its top-left corner.
int PositionOnScreen(int pos, int size, int screen) {
  // A window 640 wide on a screen of 1024 may start at 0..384, so a position of 500 becomes 384.
  // With a screen of at least 1, neither upper end is negative, as ClampInt requires.
  return ClampInt(pos, 0, size <= screen ? screen - size : screen - 1);
}

}  // namespace

void KOVOptionsLimitWindow(KOVOptions *opt, int max_width, int max_height) {
  if (opt == nullptr) return;
  // Both sides must be known: 1920 x 0 counts as no screen, and each side is then limited to
  // 16384.
  const bool screen = max_width > 0 && max_height > 0;
  const int mw = screen && max_width < KOVWindowSideMax ? max_width : KOVWindowSideMax;
  const int mh = screen && max_height < KOVWindowSideMax ? max_height : KOVWindowSideMax;
  // Sizes are held before positions because PositionOnScreen uses the reduced size. On a screen
  // 1920 wide, a window recorded at x 100 with width 2500 becomes 1920 wide and moves to x 0.
  opt->last_width = ClampInt(opt->last_width, 0, mw);
  opt->last_height = ClampInt(opt->last_height, 0, mh);
  opt->last_x = PositionOnScreen(opt->last_x, opt->last_width, mw);
  opt->last_y = PositionOnScreen(opt->last_y, opt->last_height, mh);
}

void KOVOptionsSetDefaults(KOVOptions *opt) {
  if (opt == nullptr) return;
  *opt = KOVOptions{};
  // The record has just been zeroed, so a field that has no row starts at 0 or null.
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    // The field's main row sets the default, so a different number left in an alias row could not
    // override it.
    if (row.alias) continue;
    switch (row.type) {
      case KOVOptionType::Int:
      case KOVOptionType::Switch: opt->*row.int_field = static_cast<int>(row.def); break;
      case KOVOptionType::Long: opt->*row.long_field = static_cast<long>(row.def); break;
      case KOVOptionType::Float: opt->*row.float_field = static_cast<float>(row.def); break;
      // One default serves all four channels, alpha included, so 1.0 gives opaque white.
      case KOVOptionType::Color:
        for (float &c : opt->*row.color_field) c = static_cast<float>(row.def);
        break;
      case KOVOptionType::Buttons:
        for (int b = 0; b < KOVJoystickButtonMappings; b++)
          (opt->*row.buttons_field)[b] = kDefaultButtonMappings[b];
        break;
      case KOVOptionType::Font: opt->*row.font_field = nullptr; break;  // set with the window
      case KOVOptionType::Window:
        opt->last_x = 0;
        opt->last_y = 0;
        opt->last_width = kDefaultWindowWidth;
        opt->last_height = kDefaultWindowHeight;
        break;
      case KOVOptionType::Version:
      case KOVOptionType::Ignored: break;
    }
  }
}

// The record is not reset first, so the caller should put the defaults in before loading;
// otherwise keys absent from the file keep whatever was there. If reading fails part way, the
// result is -1 but the fields already read stay changed.
int KOVOptionsLoadFromFile(KOVOptions *opt, const char *path) {
  if (opt == nullptr || path == nullptr || *path == '\0') return -1;

  // A file that is there but cannot be read is never written over.
  struct stat st;
  if (stat(path, &st) != 0) {
    // errno is copied at once because the fprintf below may change it before it is reported.
    const int err = errno;
    // ENOTDIR means that some part of the path before the last is not a folder, so the file cannot
    // exist either and the message is the same.
    const bool absent = err == ENOENT || err == ENOTDIR;
    fprintf(stderr, absent ? "%s: No such file.\n" : "%s: Cannot open.\n", path);
    KOVUserFileReadFailed(path, err);
    return -1;
  }
  // Checked before opening, since a named pipe could make the open wait and a directory can often
  // be opened but not read as a file.
  if (!S_ISREG(st.st_mode)) {
    fprintf(stderr, "%s: Not a file.\n", path);
    KOVUserFileReadFailed(path, S_ISDIR(st.st_mode) ? EISDIR : KOVUserFileNotAFile);
    return -1;
  }
  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    const int err = errno;
    fprintf(stderr, "%s: Cannot open.\n", path);
    KOVUserFileReadFailed(path, err);
    return -1;
  }

  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    const KOVOptionField *row = FindKey(parm);
    if (row == nullptr) {
      fprintf(stderr, "%s: Unsupported parameter \"%s\".\n", path, DiagPrintable(parm).c_str());
      // An unknown key costs only its own line: its values are skipped and the keys after it are
      // still read.
      FSeekNextLine(fp);
      continue;
    }
    // Zeroed afresh for each key, so a line with too few numbers cannot pick up values left by the
    // key before.
    double v[kMaxValues] = {};
    FGetValuesF(fp, v, ValueCount(row->type));
    // Rows are applied as they are met, so the last of several keys for one field wins:
    // GameControllers = 3 followed by GameControllerType = 7 leaves 7.
    ApplyRow(opt, *row, v, path);
  }
  // The loop ends in the same way at the end of the file and on a read error, so the stream is
  // asked which it was. This must happen before the close, after which fp is no longer valid.
  const bool failed = ferror(fp) != 0;
  FClose(fp);
  if (failed) {
    KOVUserFileReadFailed(path, EIO);
    return -1;
  }
  return 0;
}

int KOVOptionsSaveToFile(const KOVOptions *opt, const char *path) {
  if (opt == nullptr || path == nullptr || *path == '\0') return -1;
  // Asked before anything on disk is examined. The load reports its failed reads to the same user
  // file layer.
  if (!KOVUserFileMayWrite(path)) return -1;

  const int kept = KeptAsItIs(path);
  if (kept != 0) {
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str is valid during the call but must not be kept after it.
    KOVUserFileSaveRefused(path, kept, (path + std::string(KeptLine(kept))).c_str());
    return -1;
  }

  // The whole text is built in memory before any file is written, so SaveFileAside gets it in one
  // piece with its exact length.
  const std::string text = OptionsText(opt);
  int err = 0;
  if (SaveFileAside(path, text.data(), text.size(), &err) != 0) {
    KOVUserFileSaveFailed(path, err);
    return -1;
  }
  return 0;
}
