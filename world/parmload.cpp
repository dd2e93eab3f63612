// Reading scene files, mission files and the mission log into parameter lists.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include <stdio.h>
#include <strings.h>

#include "core/clock.h"
#include "sfm/sfm.h"
#include "util/diag.h"
#include "util/fio.h"
#include "util/mathconst.h"
#include "util/strings.h"
#include "world/objfile.h"
#include "world/parm.h"

namespace {

// Longest keyword kept; the rest of a longer one is read as its value.
constexpr int kKeywordMax = 80;
// Event lines of the mission log are parsed from a copy of at most this many
// bytes (terminator included).
constexpr size_t kLogLineMax = 1024;

// The keywords of every parameter type, in the order they are compared.
struct KeywordEntry {
  int type;
  const char *keywords[5];  // null-terminated
};

const KeywordEntry kKeywords[] = {
    {KOVParmTypeVersion, {"version"}},
    {KOVParmTypeName, {"name"}},
    {KOVParmTypeDescription, {"description", "desc"}},
    {KOVParmTypePlayerModelFile, {"player_model_file"}},
    {KOVParmTypeWeather, {"weather"}},
    {KOVParmTypeTimeOfDay, {"time_of_day"}},
    {KOVParmTypeRegisterLocation, {"register_location", "reg_location", "reg_loc"}},
    {KOVParmTypeSceneGPS, {"scene_gps", "scene_global_position"}},
    {KOVParmTypeSceneMap, {"scene_map"}},
    {KOVParmTypeSceneElevation, {"scene_elevation"}},
    {KOVParmTypeSceneCant, {"scene_cant"}},
    {KOVParmTypeSceneGroundFlags, {"scene_ground_flags"}},
    {KOVParmTypeSceneGroundTile, {"scene_ground_tile"}},
    {KOVParmTypeTextureBaseDirectory, {"texture_base_directory"}},
    {KOVParmTypeTextureLoad, {"texture_load"}},
    {KOVParmTypeMissionSceneFile, {"mission_scene_file"}},
    {KOVParmTypeMissionObjectiveNew, {"mission_objective_new"}},
    {KOVParmTypeMissionObjectiveTimeLeft, {"mission_objective_time_left"}},
    {KOVParmTypeMissionBeginAt, {"mission_begin_at"}},
    {KOVParmTypeMissionBeginAtPos, {"mission_begin_at_pos"}},
    {KOVParmTypeMissionObjectiveArriveAt, {"mission_objective_arrive_at"}},
    {KOVParmTypeMissionObjectiveMessageSuccess, {"mission_objective_message_success"}},
    {KOVParmTypeMissionObjectiveMessageFail, {"mission_objective_message_fail"}},
    {KOVParmTypeMissionObjectiveHumansTally, {"mission_objective_humans_tally"}},
    {KOVParmTypeMissionAddIntercept, {"mission_add_intercept"}},
    {KOVParmTypeCreateObject, {"create_object", "new_object", "add_object"}},
    {KOVParmTypeCreateHelipad, {"create_helipad", "new_helipad", "add_helipad"}},
    {KOVParmTypeCreateRunway, {"create_runway", "new_runway", "add_runway"}},
    {KOVParmTypeCreateHuman, {"create_human", "new_human", "add_human"}},
    {KOVParmTypeCreateFire, {"create_fire", "new_fire", "add_fire"}},
    {KOVParmTypeCreateSmoke, {"create_smoke", "new_smoke", "add_smoke"}},
    {KOVParmTypeCreatePremodeled, {"create_premodeled", "new_premodeled", "add_premodeled"}},
    {KOVParmTypeSelectObjectByName, {"select_object_by_name"}},
    {KOVParmTypeModelFile, {"model_file"}},
    {KOVParmTypeRange, {"range"}},
    {KOVParmTypeRangeFar, {"range_far"}},
    {KOVParmTypeTranslate, {"translate", "translation"}},
    {KOVParmTypeTranslateRandom, {"translate_random", "translation_random"}},
    {KOVParmTypeRotate, {"rotate"}},
    {KOVParmTypeNoDepthTest, {"no_depth_test"}},
    {KOVParmTypePolygonOffset, {"polygon_offset"}},
    {KOVParmTypeContactSpherical, {"contact_spherical"}},
    {KOVParmTypeContactCylendrical, {"contact_cylendrical"}},
    {KOVParmTypeContactRectangular, {"contact_rectangular"}},
    {KOVParmTypeGroundElevation, {"ground_elevation"}},
    {KOVParmTypeObjectName, {"object_name", "obj_name"}},
    {KOVParmTypeObjectMapDescription,
     {"object_map_description", "object_map_desc", "obj_map_description", "obj_map_desc"}},
    {KOVParmTypeFuel, {"fuel"}},
    {KOVParmTypeHitpoints, {"hitpoints"}},
    {KOVParmTypeEngineState, {"engine_state"}},
    {KOVParmTypePassengers, {"passengers"}},
    {KOVParmTypeRunwayApproachLightingNorth, {"runway_approach_lighting_north"}},
    {KOVParmTypeRunwayApproachLightingSouth, {"runway_approach_lighting_south"}},
    {KOVParmTypeSetHumanMessageEnter, {"set_human_message_enter", "set_human_mesg_enter"}},
    {KOVParmTypeHumanReference, {"human_reference", "human_ref"}},
    {KOVParmTypeSetWelcomeMessage, {"set_welcome_message"}},
};

// A flag word: a word beginning with `word` (case ignored) clears `clear` and
// sets `set`.
struct FlagWord {
  const char *word;
  uint64_t set;
  uint64_t clear;
};

const FlagWord kGroundFlags[] = {{"is_water", 0x2, 0}, {"iswater", 0x2, 0}};
const FlagWord kRunwayFlags[] = {
    {"thresholds", 0x1, 0}, {"borders", 0x2, 0},        {"td_markers", 0x4, 0},
    {"tdmarkers", 0x4, 0},  {"midway_markers", 0x8, 0}, {"midwaymarkers", 0x8, 0},
    {"north_gs", 0x10, 0},  {"northgs", 0x10, 0},       {"south_gs", 0x20, 0},
    {"southgs", 0x20, 0},
};
const FlagWord kHumanFlags[] = {
    {"need_rescue", 0x2, 0},     {"needrescue", 0x2, 0},     {"sit_up", 0x10, 0},
    {"sit_down", 0x8, 0},        {"sitting", 0x4, 0},        {"sit", 0x4, 0},
    {"lying", 0x20, 0},          {"lie", 0x20, 0},           {"alert", 0x40, 0},
    {"aware", 0x80, 0},          {"in_water", 0x100, 0},     {"inwater", 0x100, 0},
    {"on_streatcher", 0x200, 0}, {"onstreatcher", 0x200, 0},
};
const FlagWord kPolygonOffsetFlags[] = {
    {"reverse", 0x800, 0x400},
    {"rev", 0x800, 0x400},
    {"write_depth", 0x1000, 0},
    {"writedepth", 0x1000, 0},
};
const FlagWord kApproachFlags[] = {
    {"end", 0x1, 0}, {"tracer", 0x2, 0}, {"align", 0x4, 0}, {"ils_glide", 0x8, 0}};
const FlagWord kHumanRefFlags[] = {
    {"run_towards", 0x800, 0}, {"run_to", 0x800, 0}, {"run_away", 0x1000, 0}};

// Helipad yes/no words and the flag each sets, in file order.
const uint64_t kHelipadYesFlags[] = {0x4, 0x8, 0x10, 0x20, 0x100};
constexpr uint64_t kHelipadFlagLabel = 0x2;
constexpr uint64_t kHelipadFlagRef = 0x40 | 0x80;
constexpr uint64_t kPolygonOffsetDefault = 0x400;

// Which of the two wordings the unsupported-flag warning of a type uses.
enum class FlagWarning { None, Bare, Period };

// Where a line came from, for warnings.
struct LineContext {
  const char *path;
  int line;
  const char *keyword;
};

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

// The next word after a number read at start and ending at end: the number's
// characters are not scanned again. A number that does not begin at start
// (the converters skip leading white space, which may hold a blank) leaves
// the word to be found from start.
const char *AfterNumber(const char *start, const char *end) {
  const unsigned char c = static_cast<unsigned char>(*start);
  const bool began_at_start = c != '\0' && !isspace(c);
  return NEXT_ARG(began_at_start && end > start ? end : start);
}

// Value readers: each reads at *pos and moves *pos to the next word.
int ArgInt(const char **pos) {
  char *end = nullptr;
  const long v = strtol(*pos, &end, 10);
  *pos = AfterNumber(*pos, end);
  return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

long ArgLong(const char **pos) {
  char *end = nullptr;
  const long v = strtol(*pos, &end, 10);
  *pos = AfterNumber(*pos, end);
  return v;
}

float ArgReal(const char **pos) {
  char *end = nullptr;
  const double v = StringToDouble(*pos, &end);
  *pos = AfterNumber(*pos, end);
  return static_cast<float>(v);
}

float ArgFeet(const char **pos) {
  return static_cast<float>(SFMFeetToMeters(ArgReal(pos)));
}

float ArgDegrees(const char **pos) {
  return static_cast<float>(static_cast<double>(ArgReal(pos)) * kPi / 180.0);
}

// Three position values: x and y as given, z in feet (kept in metres).
void ArgPosition(const char **pos, float &x, float &y, float &z) {
  x = ArgReal(pos);
  y = ArgReal(pos);
  z = ArgFeet(pos);
}

// Heading, pitch and bank in degrees (kept in radians).
void ArgDirection(const char **pos, float &heading, float &pitch, float &bank) {
  heading = ArgDegrees(pos);
  pitch = ArgDegrees(pos);
  bank = ArgDegrees(pos);
}

// A copy of the current word (empty text when there is none). The word is
// scanned once: its end is where the blanks before the next word begin.
char *ArgWord(const char **pos) {
  size_t n = 0;
  while ((*pos)[n] != '\0' && !IsBlank(static_cast<unsigned char>((*pos)[n]))) n++;
  char *word = static_cast<char *>(malloc(n + 1));
  if (word) {
    memcpy(word, *pos, n);
    word[n] = '\0';
  }
  *pos = strskipblanks(*pos + n);
  return word;
}

// A copy of the value from the current position to its end.
char *Rest(const char *pos) {
  return strdup(pos);
}

void WarnUnsupportedFlags(const LineContext &ctx, FlagWarning warning, const char *text) {
  if (warning == FlagWarning::Bare)
    fprintf(stderr, "%s: %i: %s: Warning: Unsupported flag(s) `%s'\n", ctx.path, ctx.line,
            ctx.keyword, DiagPrintable(text).c_str());
  else if (warning == FlagWarning::Period)
    fprintf(stderr, "%s: %i: %s: Warning: Unsupported flag(s) `%s'.\n", ctx.path, ctx.line,
            ctx.keyword, DiagPrintable(text).c_str());
}

// Walks the flag words from pos to the end of the value; each word is matched
// as a prefix against the table in order.
template <size_t N>
uint64_t ReadFlags(const char *pos, const FlagWord (&table)[N], uint64_t flags,
                   const LineContext &ctx, FlagWarning warning) {
  for (; *pos != '\0'; pos = NEXT_ARG(pos)) {
    const FlagWord *match = nullptr;
    for (const FlagWord &f : table) {
      if (strcasepfx(pos, f.word)) {
        match = &f;
        break;
      }
    }
    if (match)
      flags = (flags & ~match->clear) | match->set;
    else
      WarnUnsupportedFlags(ctx, warning, pos);
  }
  return flags;
}

// Fills the record from the value (leading blanks already skipped).
void ReadVersion(KOVParmVersion &r, const char *pos) {
  r.major = ArgInt(&pos);
  r.minor = ArgInt(&pos);
  r.release = ArgInt(&pos);
  r.text = Rest(pos);
}

void ReadTimeOfDay(KOVParmTimeOfDay &r, const char *pos) {
  int h = 0, m = 0, s = 0;
  KOVParseTimeOfDay(pos, &h, &m, &s);
  r.seconds = static_cast<float>(h * 3600 + m * 60 + s);
}

void ReadRegisterLocation(KOVParmRegisterLocation &r, const char *pos) {
  ArgPosition(&pos, r.x, r.y, r.z);
  ArgDirection(&pos, r.heading, r.pitch, r.bank);
  r.name = Rest(pos);
}

void ReadSceneGPS(KOVParmSceneGPS &r, const char *pos) {
  KOVParseLongitudeDMS(pos, &r.longitude);
  pos = NEXT_ARG(pos);
  KOVParseLatitudeDMS(pos, &r.latitude);
  pos = NEXT_ARG(pos);
  r.planet_radius = ArgReal(&pos);
}

void ReadSceneMap(KOVParmSceneMap &r, const char *pos) {
  r.width = ArgReal(&pos);
  r.height = ArgReal(&pos);
  r.file = ArgWord(&pos);
}

void ReadSceneGroundTile(KOVParmSceneGroundTile &r, const char *pos) {
  r.tile_width = ArgInt(&pos);
  r.tile_height = ArgInt(&pos);
  r.close_range = ArgReal(&pos);
  r.r = ArgReal(&pos);
  r.g = ArgReal(&pos);
  r.b = ArgReal(&pos);
  r.a = ArgReal(&pos);
  r.texture = ArgWord(&pos);
}

void ReadTextureLoad(KOVParmTextureLoad &r, const char *pos) {
  r.name = ArgWord(&pos);
  r.file = ArgWord(&pos);
  r.priority = ArgReal(&pos);
}

void ReadObjectiveNew(KOVParmMissionObjectiveNew &r, const char *value, const LineContext &ctx) {
  if (strcasepfx(value, "arrive")) {
    r.objective_type = 1;
  } else if (strcasepfx(value, "pick_up_arrive")) {
    r.objective_type = 3;
  } else if (strcasepfx(value, "pick_up")) {
    r.objective_type = 2;
  } else {
    r.objective_type = -1;
    fprintf(stderr, "%s: %i: %s: Warning: Unsupported objective type `%s'.\n", ctx.path, ctx.line,
            ctx.keyword, DiagPrintable(value).c_str());
  }
}

void ReadBeginAtPos(KOVParmMissionBeginAtPos &r, const char *pos) {
  ArgPosition(&pos, r.x, r.y, r.z);
  ArgDirection(&pos, r.heading, r.pitch, r.bank);
}

void ReadHumansTally(KOVParmMissionObjectiveHumansTally &r, const char *pos,
                     const LineContext &ctx) {
  r.humans_need_rescue = ArgInt(&pos);
  r.total_humans = ArgInt(&pos);
  if (r.humans_need_rescue < r.total_humans)
    fprintf(stderr,
            "%s: %i: %s: Warning: humans_need_rescue `%i' is less than total_humans `%i'.\n",
            ctx.path, ctx.line, ctx.keyword, r.humans_need_rescue, r.total_humans);
}

void ReadAddIntercept(KOVParmMissionAddIntercept &r, const char *value, const LineContext &ctx) {
  const char *pos = value;
  r.code = ArgInt(&pos);
  switch (r.code) {
    case 0:
      r.x = ArgReal(&pos);
      r.y = ArgReal(&pos);
      r.z = ArgReal(&pos);
      r.radius = ArgReal(&pos);
      r.urgency = ArgReal(&pos);
      break;
    case 2:
    case 3:
      r.radius = ArgReal(&pos);
      r.urgency = ArgReal(&pos);
      break;
    default:
      fprintf(stderr, "%s: %i: %s: Warning: Unsupported intercept code `%s'.\n", ctx.path, ctx.line,
              ctx.keyword, DiagPrintable(value).c_str());
      break;
  }
  r.name = Rest(pos);
}

void ReadHelipad(KOVParmCreateHelipad &r, const char *pos) {
  r.style = ArgWord(&pos);
  r.length = ArgReal(&pos);
  r.width = ArgReal(&pos);
  r.recession = ArgFeet(&pos);
  r.label = ArgWord(&pos);
  r.flags |= kHelipadFlagLabel;
  for (uint64_t flag : kHelipadYesFlags) {
    if (StringIsYes(pos)) r.flags |= flag;
    pos = NEXT_ARG(pos);
  }
  r.ref_object = ArgWord(&pos);
  r.flags |= kHelipadFlagRef;
  ArgPosition(&pos, r.offset_x, r.offset_y, r.offset_z);
  ArgDirection(&pos, r.heading, r.pitch, r.bank);
}

// A runway size read from the file: one that is not a finite number is
// warned about and taken as 0; one beyond KOVParmRunwaySizeMax either way is
// warned about and held to it, keeping its sign.
float BoundedRunwaySize(float v, const char *what, const LineContext &ctx) {
  if (!std::isfinite(v)) {
    fprintf(stderr, "%s: %i: %s: Warning: %s `%g' is not a finite number; using 0.\n", ctx.path,
            ctx.line, ctx.keyword, what, v);
    return 0.0f;
  }
  if (std::fabs(v) <= KOVParmRunwaySizeMax) return v;
  const float bound = std::copysign(KOVParmRunwaySizeMax, v);
  fprintf(stderr,
          "%s: %i: %s: Warning: %s `%g' is beyond %.0f metres (its dashes and lights are drawn "
          "every frame); using %.0f.\n",
          ctx.path, ctx.line, ctx.keyword, what, v, KOVParmRunwaySizeMax, bound);
  return bound;
}

void ReadRunway(KOVParmCreateRunway &r, const char *pos, const LineContext &ctx) {
  r.range = ArgReal(&pos);
  r.length = BoundedRunwaySize(ArgReal(&pos), "length", ctx);
  r.width = BoundedRunwaySize(ArgReal(&pos), "width", ctx);
  r.value = ArgInt(&pos);
  r.dashes = ArgInt(&pos);
  r.edge_light_spacing = ArgReal(&pos);
  r.label1 = ArgWord(&pos);
  r.label2 = ArgWord(&pos);
  r.displaced_threshold1 = BoundedRunwaySize(ArgReal(&pos), "displaced threshold", ctx);
  r.displaced_threshold2 = BoundedRunwaySize(ArgReal(&pos), "displaced threshold", ctx);
  r.flags = ReadFlags(pos, kRunwayFlags, 0, ctx, FlagWarning::Bare);
}

void ReadHuman(KOVParmCreateHuman &r, const char *pos, const LineContext &ctx) {
  r.preset_name = ArgWord(&pos);
  r.flags = ReadFlags(pos, kHumanFlags, 0, ctx, FlagWarning::Bare);
}

void ReadFire(KOVParmCreateFire &r, const char *pos) {
  const float radius = ArgReal(&pos);
  const float height = ArgFeet(&pos);
  r.radius = (radius > 0.0f) ? radius : 0.0f;
  r.height = (height > 0.0f) ? height : 0.0f;
}

// A count above KOVParmCountMax is warned about and held to it.
int BoundedCount(int count, const char *what, const LineContext &ctx) {
  if (count <= KOVParmCountMax) return count;
  fprintf(stderr,
          "%s: %i: %s: Warning: %s `%i' is more than %i (each is moved or drawn every frame); "
          "using %i.\n",
          ctx.path, ctx.line, ctx.keyword, what, count, KOVParmCountMax, KOVParmCountMax);
  return KOVParmCountMax;
}

void ReadSmoke(KOVParmCreateSmoke &r, const char *pos, const LineContext &ctx) {
  r.offset_x = ArgReal(&pos);
  r.offset_y = ArgReal(&pos);
  r.offset_z = ArgReal(&pos);
  r.radius_start = ArgReal(&pos);
  r.radius_max = ArgReal(&pos);
  r.growth = ArgReal(&pos);
  r.hide_at_max = ArgInt(&pos);
  r.respawn_interval = ArgLong(&pos);
  r.puff_count = BoundedCount(ArgInt(&pos), "puff count", ctx);
  r.color = ArgInt(&pos);
}

// The towers' third word is their number of lights.
constexpr int kTowerLightsArg = 2;

bool IsTowerStyle(const char *style) {
  return style != nullptr &&
         (strcasecmp(style, "tower") == 0 || strcasecmp(style, "radio_tower") == 0 ||
          strcasecmp(style, "power_transmission_tower") == 0);
}

void ReadPremodeled(KOVParmCreatePremodeled &r, const char *pos, const LineContext &ctx) {
  r.style = ArgWord(&pos);
  r.args = strexp(pos, &r.arg_count);
  if (!IsTowerStyle(r.style) || r.args == nullptr || r.arg_count <= kTowerLightsArg) return;
  char *&word = r.args[kTowerLightsArg];
  if (word == nullptr) return;
  const long lights = strtol(word, nullptr, 10);
  const int count = lights > INT_MAX ? INT_MAX : static_cast<int>(std::max(lights, 0L));
  if (BoundedCount(count, "light count", ctx) == count) return;
  char bound[16];
  snprintf(bound, sizeof(bound), "%i", KOVParmCountMax);
  char *copy = strdup(bound);
  if (copy == nullptr) return;
  free(word);
  word = copy;
}

float ReadRange(const char *value, const LineContext &ctx) {
  const char *pos = value;
  const float range = ArgReal(&pos);
  if (range < 0.0f)
    fprintf(stderr, "%s: %i: %s: Warning: radius `%s' is negative.\n", ctx.path, ctx.line,
            ctx.keyword, DiagPrintable(value).c_str());
  return range;
}

void ReadTranslate(KOVParmTranslate &r, const char *pos) {
  ArgPosition(&pos, r.x, r.y, r.z);
}

void ReadRotate(KOVParmRotate &r, const char *pos) {
  ArgDirection(&pos, r.heading, r.pitch, r.bank);
}

void WarnNegativeRadius(float radius, const LineContext &ctx) {
  if (radius < 0.0f)
    fprintf(stderr, "%s: %i: %s: Warning: radius `%f' is negative.\n", ctx.path, ctx.line,
            ctx.keyword, radius);
}

// Warns when a lower value lies above its upper one.
void WarnIfGreater(const LineContext &ctx, const char *low_name, float low, const char *high_name,
                   float high) {
  if (high < low)
    fprintf(stderr, "%s: %i: %s: Warning: %s `%f' is greater than %s `%f'.\n", ctx.path, ctx.line,
            ctx.keyword, low_name, low, high_name, high);
}

void ReadContactCylendrical(KOVParmContactCylendrical &r, const char *pos, const LineContext &ctx) {
  r.radius = ArgReal(&pos);
  r.height_min = ArgReal(&pos);
  r.height_max = ArgReal(&pos);
  WarnNegativeRadius(r.radius, ctx);
  WarnIfGreater(ctx, "height_min", r.height_min, "height_max", r.height_max);
}

void ReadContactRectangular(KOVParmContactRectangular &r, const char *pos, const LineContext &ctx) {
  r.x_min = ArgReal(&pos);
  r.x_max = ArgReal(&pos);
  r.y_min = ArgReal(&pos);
  r.y_max = ArgReal(&pos);
  r.z_min = ArgReal(&pos);
  r.z_max = ArgReal(&pos);
  WarnIfGreater(ctx, "x_min", r.x_min, "x_max", r.x_max);
  WarnIfGreater(ctx, "y_min", r.y_min, "y_max", r.y_max);
  WarnIfGreater(ctx, "z_min", r.z_min, "z_max", r.z_max);
}

void ReadFuel(KOVParmFuel &r, const char *pos, const LineContext &ctx) {
  r.fuel = ArgReal(&pos);
  r.fuel_max = ArgReal(&pos);
  WarnIfGreater(ctx, "fuel", r.fuel, "fuel_max", r.fuel_max);
}

void ReadHitpoints(KOVParmHitpoints &r, const char *pos, const LineContext &ctx) {
  r.hit_points = ArgReal(&pos);
  r.hit_points_max = ArgReal(&pos);
  WarnIfGreater(ctx, "hitpoints", r.hit_points, "hitpoints_max", r.hit_points_max);
}

void ReadPassengers(KOVParmPassengers &r, const char *pos, const LineContext &ctx) {
  r.passengers = ArgInt(&pos);
  r.passengers_max = ArgInt(&pos);
  if (r.passengers_max >= 0 && r.passengers_max < r.passengers)
    fprintf(stderr, "%s: %i: %s: Warning: passengers `%i' is greater than passengers_max `%i'.\n",
            ctx.path, ctx.line, ctx.keyword, r.passengers, r.passengers_max);
}

void ReadHumanReference(KOVParmHumanReference &r, const char *pos, const LineContext &ctx) {
  r.ref_name = ArgWord(&pos);
  r.flags = ReadFlags(pos, kHumanRefFlags, 0, ctx, FlagWarning::Period);
}

// Fills a new record of its type from the line's value.
void FillParm(KOVParm *p, const char *value, const LineContext &ctx) {
  const char *pos = value;
  switch (p->type) {
    case KOVParmTypeVersion: ReadVersion(p->version, value); break;
    case KOVParmTypeName: p->name.name = Rest(value); break;
    case KOVParmTypeDescription: p->description.description = Rest(value); break;
    case KOVParmTypePlayerModelFile: p->player_model_file.file = ArgWord(&pos); break;
    case KOVParmTypeWeather: p->weather.preset_name = Rest(value); break;
    case KOVParmTypeTimeOfDay: ReadTimeOfDay(p->time_of_day, value); break;
    case KOVParmTypeRegisterLocation: ReadRegisterLocation(p->register_location, value); break;
    case KOVParmTypeSceneGPS: ReadSceneGPS(p->scene_gps, value); break;
    case KOVParmTypeSceneMap: ReadSceneMap(p->scene_map, value); break;
    case KOVParmTypeSceneElevation: p->scene_elevation.elevation = ArgFeet(&pos); break;
    case KOVParmTypeSceneCant: p->scene_cant.cant = ArgDegrees(&pos); break;
    case KOVParmTypeSceneGroundFlags:
      p->scene_ground_flags.flags = ReadFlags(value, kGroundFlags, 0, ctx, FlagWarning::None);
      break;
    case KOVParmTypeSceneGroundTile: ReadSceneGroundTile(p->scene_ground_tile, value); break;
    case KOVParmTypeTextureBaseDirectory:
      p->texture_base_directory.directory = ArgWord(&pos);
      break;
    case KOVParmTypeTextureLoad: ReadTextureLoad(p->texture_load, value); break;
    case KOVParmTypeMissionSceneFile: p->mission_scene_file.file = Rest(value); break;
    case KOVParmTypeMissionObjectiveNew:
      ReadObjectiveNew(p->mission_objective_new, value, ctx);
      break;
    case KOVParmTypeMissionObjectiveTimeLeft:
      p->mission_objective_time_left.seconds = ArgReal(&pos);
      break;
    case KOVParmTypeMissionBeginAt: p->mission_begin_at.name = Rest(value); break;
    case KOVParmTypeMissionBeginAtPos: ReadBeginAtPos(p->mission_begin_at_pos, value); break;
    case KOVParmTypeMissionObjectiveArriveAt:
      p->mission_objective_arrive_at.name = Rest(value);
      break;
    case KOVParmTypeMissionObjectiveMessageSuccess:
      p->mission_objective_message_success.message = Rest(value);
      break;
    case KOVParmTypeMissionObjectiveMessageFail:
      p->mission_objective_message_fail.message = Rest(value);
      break;
    case KOVParmTypeMissionObjectiveHumansTally:
      ReadHumansTally(p->mission_objective_humans_tally, value, ctx);
      break;
    case KOVParmTypeMissionAddIntercept:
      ReadAddIntercept(p->mission_add_intercept, value, ctx);
      break;
    case KOVParmTypeCreateObject: p->create_object.object_type = ArgInt(&pos); break;
    case KOVParmTypeCreateHelipad: ReadHelipad(p->create_helipad, value); break;
    case KOVParmTypeCreateRunway: ReadRunway(p->create_runway, value, ctx); break;
    case KOVParmTypeCreateHuman: ReadHuman(p->create_human, value, ctx); break;
    case KOVParmTypeCreateFire: ReadFire(p->create_fire, value); break;
    case KOVParmTypeCreateSmoke: ReadSmoke(p->create_smoke, value, ctx); break;
    case KOVParmTypeCreatePremodeled: ReadPremodeled(p->create_premodeled, value, ctx); break;
    case KOVParmTypeSelectObjectByName: p->select_object_by_name.name = Rest(value); break;
    case KOVParmTypeModelFile: p->model_file.file = ArgWord(&pos); break;
    case KOVParmTypeRange: p->range.range = ReadRange(value, ctx); break;
    case KOVParmTypeRangeFar: p->range_far.range_far = ReadRange(value, ctx); break;
    case KOVParmTypeTranslate: ReadTranslate(p->translate, value); break;
    case KOVParmTypeTranslateRandom:
      p->translate_random.radius = ArgReal(&pos);
      p->translate_random.height = ArgReal(&pos);
      break;
    case KOVParmTypeRotate: ReadRotate(p->rotate, value); break;
    case KOVParmTypeNoDepthTest: break;
    case KOVParmTypePolygonOffset:
      p->polygon_offset.flags =
          ReadFlags(value, kPolygonOffsetFlags, kPolygonOffsetDefault, ctx, FlagWarning::Period);
      break;
    case KOVParmTypeContactSpherical:
      p->contact_spherical.radius = ArgReal(&pos);
      WarnNegativeRadius(p->contact_spherical.radius, ctx);
      break;
    case KOVParmTypeContactCylendrical:
      ReadContactCylendrical(p->contact_cylendrical, value, ctx);
      break;
    case KOVParmTypeContactRectangular:
      ReadContactRectangular(p->contact_rectangular, value, ctx);
      break;
    case KOVParmTypeGroundElevation: p->ground_elevation.elevation = ArgFeet(&pos); break;
    case KOVParmTypeObjectName: p->object_name.name = Rest(value); break;
    case KOVParmTypeObjectMapDescription:
      p->object_map_description.description = Rest(value);
      break;
    case KOVParmTypeFuel: ReadFuel(p->fuel, value, ctx); break;
    case KOVParmTypeHitpoints: ReadHitpoints(p->hitpoints, value, ctx); break;
    case KOVParmTypeEngineState: p->engine_state.engine_state = ArgInt(&pos); break;
    case KOVParmTypePassengers: ReadPassengers(p->passengers, value, ctx); break;
    case KOVParmTypeRunwayApproachLightingNorth:
    case KOVParmTypeRunwayApproachLightingSouth:
      p->runway_approach_lighting.flags =
          ReadFlags(value, kApproachFlags, 0, ctx, FlagWarning::Bare);
      break;
    case KOVParmTypeSetHumanMessageEnter: p->set_human_message_enter.message = Rest(value); break;
    case KOVParmTypeHumanReference: ReadHumanReference(p->human_reference, value, ctx); break;
    case KOVParmTypeSetWelcomeMessage: p->set_welcome_message.message = Rest(value); break;
    default: break;
  }
}

// Appends a record; when the array cannot grow the list becomes empty (its
// records and the record are freed) and false is returned. The array doubles
// whenever its count reaches a power of two, so a long file costs no more
// than a few copies of it.
bool AppendParm(KOVParm ***list, int *total, KOVParm *p) {
  const size_t n = static_cast<size_t>(*total);
  if ((n & (n - 1)) == 0) {  // 0, 1, 2, 4, ...: the array is full
    const size_t cap = n == 0 ? 1 : n * 2;
    KOVParm **grown = static_cast<KOVParm **>(realloc(*list, sizeof(KOVParm *) * cap));
    if (!grown) {
      KOVParmDelete(p);
      KOVParmDeleteAll(list, total);
      return false;
    }
    *list = grown;
  }
  (*list)[n] = p;
  (*total)++;
  return true;
}

// A slot number from a keyword's length and three of its characters: cheap,
// and spreads the table's keywords well enough for a few probes at most.
uint32_t KeywordHash(const char *s, size_t n) {
  if (n == 0) return 0;
  const auto at = [s](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
  const uint32_t h = static_cast<uint32_t>(n) ^ at(0) << 6 ^ at(n / 2) << 12 ^ at(n - 1) << 18;
  return (h * 0x9e3779b1u) >> 20;
}

// Every keyword of the table with its type, in open-addressed slots.
struct KeywordIndex {
  static constexpr size_t kSlots = 512;  // a power of two, several times the keyword count
  struct Slot {
    const char *keyword = nullptr;
    size_t len = 0;
    int type = -1;
  };
  Slot slots[kSlots];

  KeywordIndex() {
    for (const KeywordEntry &e : kKeywords)
      for (const char *const *k = e.keywords; *k; k++) Add(*k, e.type);
  }
  // The first entry of a keyword wins, as in a scan of the table.
  void Add(const char *kw, int type) {
    const size_t n = strlen(kw);
    for (size_t i = KeywordHash(kw, n);; i++) {
      Slot &slot = slots[i & (kSlots - 1)];
      if (slot.keyword != nullptr && slot.len == n && memcmp(slot.keyword, kw, n) == 0) return;
      if (slot.keyword == nullptr) {
        slot = Slot{kw, n, type};
        return;
      }
    }
  }
  int Find(const char *kw, size_t n) const {
    for (size_t i = KeywordHash(kw, n);; i++) {
      const Slot &slot = slots[i & (kSlots - 1)];
      if (slot.keyword == nullptr) return -1;
      if (slot.len == n && memcmp(slot.keyword, kw, n) == 0) return slot.type;
    }
  }
};

// Every keyword of the table, looked up by its lower-case spelling; built on
// first use.
const KeywordIndex &Keywords() {
  static const KeywordIndex index;
  return index;
}

// The lower-case form of a keyword character, as strcasecmp compares it.
constexpr char LowerKeywordChar(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Each byte's lower-case form for a character that stands for itself in a
// keyword and does not end it; 0 for the others (blank, tab, line ends,
// backslash, null). One look-up per character of a plain run.
constexpr std::array<char, 256> kPlainKeywordLower = [] {
  std::array<char, 256> lower{};
  for (int c = 0; c < 256; c++) lower[size_t(c)] = LowerKeywordChar(c);
  for (char c : {' ', '\t', '\n', '\r', '\\', '\0'}) lower[static_cast<unsigned char>(c)] = 0;
  return lower;
}();

bool IsPlainKeywordChar(char c) {
  return kPlainKeywordLower[static_cast<unsigned char>(c)] != 0;
}

// Copies the plain characters that follow in the block into the keyword at n
// (and lowered into low), up to kKeywordMax; returns the new length. Most
// keywords are read whole here, without a stream position kept up to date
// for every character.
int TakePlainKeywordChars(FText *t, char *kw, char *low, int n) {
  const size_t got = FTextTakeRun(t, kw + n, size_t(kKeywordMax - n), IsPlainKeywordChar);
  for (size_t i = 0; i < got; i++, n++)
    low[n] = kPlainKeywordLower[static_cast<unsigned char>(kw[n])];
  return n;
}

// Reads a keyword: up to a blank or tab (consumed), a line end (left unread)
// or the end of the file, at most kKeywordMax characters. A backslash takes
// the next character but one literally (two backslashes give one).
// first is the keyword's first character, already read. low receives the
// keyword in lower case up to its first null character (where the keyword
// as a text ends); that length is returned.
size_t ReadKeyword(FText *t, int first, char *kw, char *low) {
  int n = 0;
  int text_len = -1;  // the position of the first null character, if any
  int c = first;
  while (n < kKeywordMax) {
    if (n > 0) {
      n = TakePlainKeywordChars(t, kw, low, n);
      if (n == kKeywordMax) break;
      c = FTextGet(t);
    }
    if (c == EOF || IsBlank(c)) break;
    if (IsLineEnd(c)) {
      FTextUnread(t, c);
      break;
    }
    if (c == '\\') {
      c = FTextGet(t);
      if (c != '\\' && c != EOF) c = FTextGet(t);
      if (c == EOF) break;
    }
    if (c == '\0' && text_len < 0) text_len = n;
    kw[n] = static_cast<char>(c);
    low[n] = LowerKeywordChar(c);
    n++;
  }
  kw[n] = '\0';
  return static_cast<size_t>(text_len < 0 ? n : text_len);
}

// One keyword line: makes its record when its type is admitted.
// kw is the keyword as read, low its lower-case form of low_len characters.
void HandleKeywordLine(const char *kw, const char *low, size_t low_len, const char *value,
                       const LineContext &ctx, int filter, KOVParm ***list, int *total) {
  const int type = Keywords().Find(low, low_len);
  if (type < 0 || (filter >= 0 && filter != type)) {
    if (filter < 0)
      fprintf(stderr, "%s: %i: Warning: Unsupported parameter `%s'.\n", ctx.path, ctx.line,
              DiagPrintable(kw).c_str());
    return;
  }
  KOVParm *p = KOVParmNew(type);
  if (!p) return;
  FillParm(p, value, ctx);
  AppendParm(list, total, p);
}

// The file is read in blocks and parsed from them with the stream readers'
// character rules; positions given to the progress callback are the byte
// positions the stream would be at.
void LoadKeywordFile(FILE *fp, const char *path, long file_size, KOVParm ***list, int *total,
                     int filter, void *client_data, KOVParmProgressCB progress_cb) {
  FText text;
  FText *t = &text;
  FTextInit(t, fp);
  char kw[kKeywordMax + 1];
  char low[kKeywordMax];
  // Each line's value is read into this one buffer, reused from line to line.
  char *value_buf = nullptr;
  size_t value_cap = 0;
  int line = 0;
  for (;;) {
    int c = FTextGet(t);
    if (c == EOF) break;
    if (progress_cb && progress_cb(client_data, static_cast<long>(FTextTell(t)), file_size)) break;
    if (IsBlank(c)) {
      FTextSeekPastSpaces(t);
      c = FTextGet(t);
      if (c == EOF) break;
    }
    if (IsLineEnd(c)) {
      line++;
      continue;
    }
    if (c == '#') {
      FTextSeekNextLine(t);
      line++;
      continue;
    }
    const size_t low_len = ReadKeyword(t, c, kw, low);

    int value_line_ends = 0;  // line ends the value's escapes put in it
    char *value = FTextGetStringBuf(t, &value_buf, &value_cap, &value_line_ends);
    if (!value) continue;
    line += 1 + value_line_ends;
    const LineContext ctx{path, line, kw};
    HandleKeywordLine(kw, low, low_len, strskipblanks(value), ctx, filter, list, total);
  }
  free(value_buf);
}

// sscanf-style "%i %f %f ..." over s: fills as many values as parse, in order.
// Returns how many did.
int ScanInt(const char **s, int *out) {
  char *end = nullptr;
  const long v = strtol(*s, &end, 0);
  if (end == *s) return 0;
  *out = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
  *s = end;
  return 1;
}

int ScanFloat(const char **s, float *out) {
  char *end = nullptr;
  const float v = strtof(*s, &end);
  if (end == *s) return 0;
  *out = v;
  *s = end;
  return 1;
}

// The text after the line's first word and the blanks after it.
const char *LogArgument(const char *s) {
  return NEXT_ARG(s);
}

// Replaces a heap string of the header with a copy of text.
void ReplaceText(char **field, const char *text) {
  free(*field);
  *field = strdup(text);
}

// One line of the log's header part. Returns true at the line that ends it.
bool ReadLogHeaderLine(const char *line, KOVParmMissionLogHeader *hdr, bool *begun) {
  const char *s = strskipblanks(line);
  if (*s == '#') return false;
  const char *arg = LogArgument(s);
  const bool store = hdr && *begun;
  if (strcasepfx(s, "Version")) {
    if (store && ScanInt(&arg, &hdr->major) && ScanInt(&arg, &hdr->minor))
      ScanInt(&arg, &hdr->release);
  } else if (strcasepfx(s, "Title")) {
    if (store) ReplaceText(&hdr->title, arg);
  } else if (strcasepfx(s, "SceneFile")) {
    if (store) ReplaceText(&hdr->scene_file, arg);
  } else if (strcasepfx(s, "PlayerStatsFile")) {
    if (store) ReplaceText(&hdr->player_stats_file, arg);
  } else if (strcasepfx(s, "BeginHeader")) {
    *begun = true;
  } else if (strcasepfx(s, "EndHeader")) {
    return true;
  }
  return false;
}

// Fills an event record from a log line (leading blanks skipped).
void ReadLogEvent(KOVParmMissionLogEvent &r, const char *s) {
  char buf[kLogLineMax];
  snprintf(buf, sizeof(buf), "%s", s);
  char *colon = strchr(buf, ':');
  if (colon) *colon = '\0';

  const char *pos = buf;
  if (ScanInt(&pos, &r.event_type))
    for (float &v : r.values)
      if (!ScanFloat(&pos, &v)) break;

  const char *text = strchr(s, ':');
  if (text) {
    text = strskipblanks(text + 1);
    if (*text != '\0') r.text = strdup(text);
  }
}

void LoadMissionLog(FILE *fp, KOVParm ***list, int *total, int filter) {
  KOVParm *header = nullptr;
  if (filter < 0 || filter == KOVParmTypeMissionLogHeader) {
    header = KOVParmNew(KOVParmTypeMissionLogHeader);
    if (header && !AppendParm(list, total, header)) return;
  }

  bool begun = false;
  bool header_done = false;
  while (!header_done) {
    char *line = FGetStringLiteral(fp);
    if (!line) return;
    header_done = ReadLogHeaderLine(line, header ? &header->mission_log_header : nullptr, &begun);
    free(line);
  }

  const bool want_events = filter < 0 || filter == KOVParmTypeMissionLogEvent;
  for (;;) {
    char *line = FGetStringLiteral(fp);
    if (!line) return;
    const char *s = strskipblanks(line);
    if (*s != '\0' && *s != '#' && want_events) {
      KOVParm *p = KOVParmNew(KOVParmTypeMissionLogEvent);
      if (p) {
        ReadLogEvent(p->mission_log_event, s);
        if (!AppendParm(list, total, p)) {
          free(line);
          return;
        }
      }
    }
    free(line);
  }
}

}  // namespace

int KOVParmLoadFromFile(const char *path, int format, KOVParm ***list, int *total, int filter,
                        void *client_data, KOVParmProgressCB progress_cb) {
  if (list) *list = nullptr;
  if (total) *total = 0;
  if (!path || !list || !total) return -1;
  if (format != KOVParmFormatScene && format != KOVParmFormatMission &&
      format != KOVParmFormatMissionLog)
    return -1;

  // A directory opens but reads as nothing: it is no file to read.
  struct stat st;
  if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  FILE *fp = FOpen(path, "rb");
  if (!fp) return -1;

  if (format == KOVParmFormatMissionLog)
    LoadMissionLog(fp, list, total, filter);
  else
    LoadKeywordFile(fp, path, static_cast<long>(st.st_size), list, total, filter, client_data,
                    progress_cb);
  FClose(fp);
  return 0;
}
