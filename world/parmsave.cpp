// Writing parameter lists as keyword files (and the mission log header).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "sfm/sfm.h"
#include "util/fio.h"
#include "util/mathconst.h"
#include "world/parm.h"

namespace {

// Kept as a double, so fmod and the wrap in PutTimeOfDay run in double precision, while the
// whole-second comparison there casts it to long.
constexpr double kSecondsPerDay = 86400.0;
// Written for a word that is none (or empty) when more words follow it, so
// that the words after it keep their places.
constexpr const char *kNoWord = "_";

// The output stream and whether every write so far succeeded.
struct Writer {
  // Borrowed by the Put helpers. KOVParmSaveToFile opens the stream before the first record and
  // closes it after the last.
  FILE *fp;
  // Goes from true to false and is not set back, so one failed write makes the whole save report
  // -1.
  bool ok;
};

// The attribute gives the 1-based positions of the format string and of the first variadic
// argument, so the compiler checks each call's arguments against its format. Adding a parameter
// before fmt means shifting both numbers.
__attribute__((format(printf, 2, 3))) void Put(Writer &w, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // A negative result is how vfprintf reports an error. The stream is buffered, so a write that
  // passes here can still fail later, which is why KOVParmSaveToFile checks again with ferror and
  // FClose. After a failure the rest of the current record is still attempted, and the loop over
  // the list stops before the next one.
  if (vfprintf(w.fp, fmt, ap) < 0) w.ok = false;
  va_end(ap);
}

// A text as the keyword-file reader reads it back: backslashes and line ends
// are escaped, since the reader resolves escapes and a raw line end would
// start a new line. The reader drops one blank at the end of a line, so a
// text ending in a blank gets one more.
std::string Esc(const char *s) {
  std::string out;
  // A null text gives an empty string, so callers may pass an unset pointer.
  for (; s && *s; s++) {
    switch (*s) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += *s; break;
    }
  }
  // A text "Hi " goes out with two blanks at its end; the reader takes one away and "Hi " comes
  // back. A trailing tab gets the extra blank too. An empty text gets none, which is why
  // PutPremodeled treats an empty last argument itself.
  if (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out += ' ';
  return out;
}

bool IsSet(const char *s) {
  return s && *s;
}

// A word in the middle of a line: kNoWord when it is none or empty.
std::string Word(const char *s) {
  // Needed wherever another word follows on the same line: with nothing written for an unset word,
  // the next word would be taken in its place. For the last text on a line use Opt or Esc instead.
  return IsSet(s) ? Esc(s) : kNoWord;
}

// The "%s%s" pair after a keyword: a blank and the text, or nothing.
std::string Opt(const char *s) {
  // The blank is part of the result, so the formats put %s directly after the keyword or last
  // number and an unset text leaves no blank at the line end. The returned string is a temporary
  // that lives until the end of the calling statement, so passing its c_str() to Put is valid.
  return IsSet(s) ? " " + Esc(s) : std::string();
}

// Conversion happens only where a call asks for it: translate passes z through here and writes x
// and y as stored, while translate_random writes both of its numbers as stored.
double Feet(float m) {
  return SFMMetersToFeet(m);
}
// Half of pi gives about 90. The angle is not wrapped, so a heading below zero or above a full
// turn is written as such.
double Degrees(float rad) {
  return static_cast<double>(rad * 180.0f) / kPi;
}
char YesNo(uint64_t flags, uint64_t bit) {
  return (flags & bit) ? 'y' : 'n';
}

// Appends " word" for every set bit, in the table's order.
struct FlagName {
  // A mask tested with &, not a bit index.
  uint64_t bit;
  const char *word;
};

// N is deduced from the array passed by reference, so a table needs no count or end marker and can
// grow by adding a row.
template <size_t N>
bool AnyFlag(uint64_t flags, const FlagName (&names)[N]) {
  // Callers ask this before writing a name, to learn whether PutFlags will add words after it.
  // Both calls must get the same table; bits that are not in the table count as unset in both.
  for (const FlagName &f : names)
    if (flags & f.bit) return true;
  return false;
}

// Each word brings its own leading blank, so no set bits means no output, and the caller still has
// to end the line. With the runway table, flags 0x3 give " thresholds borders".
template <size_t N>
void PutFlags(Writer &w, uint64_t flags, const FlagName (&names)[N]) {
  for (const FlagName &f : names)
    if (flags & f.bit) Put(w, " %s", f.word);
}

const FlagName kRunwayFlagNames[] = {{0x1, "thresholds"}, {0x2, "borders"},
                                     {0x4, "td_markers"}, {0x8, "midway_markers"},
                                     {0x10, "north_gs"},  {0x20, "south_gs"}};
// Rows are in output order, not numeric order: flags 0x18 give " sit_up sit_down". The words are
// file text, so their spelling is part of the format, on_streatcher included.
const FlagName kHumanFlagNames[] = {
    {0x2, "need_rescue"}, {0x4, "sit"},        {0x10, "sit_up"},
    {0x8, "sit_down"},    {0x20, "lying"},     {0x40, "alert"},
    {0x80, "aware"},      {0x100, "in_water"}, {0x200, "on_streatcher"}};
const FlagName kPolygonOffsetFlagNames[] = {{0x800, "reverse"}, {0x1000, "write_depth"}};
const FlagName kApproachFlagNames[] = {
    {0x1, "end"}, {0x2, "tracer"}, {0x4, "align"}, {0x8, "ils_glide"}};
// The masks 0x800 and 0x1000 also appear in the polygon offset table with other words. Bits have
// meaning only within one record type, so each PutFlags call needs the table of its own record.
const FlagName kHumanRefFlagNames[] = {{0x800, "run_towards"}, {0x1000, "run_away"}};
const FlagName kGroundFlagNames[] = {{0x2, "is_water"}};
// These are written as y or n by position instead of by word, so the order here is the column
// order in the file. Flags 0x24 give " y n n y n".
const uint64_t kHelipadYesFlags[] = {0x4, 0x8, 0x10, 0x20, 0x100};

// "H:MM:SS", the form the reader parses, of the time wrapped into one day.
void PutTimeOfDay(Writer &w, float seconds) {
  // Infinite and NaN times become midnight. Without this test fmod would return NaN, and casting
  // that to long is undefined.
  double t = std::isfinite(seconds) ? std::fmod(static_cast<double>(seconds), kSecondsPerDay) : 0.0;
  // fmod keeps the sign of its first argument: -3600 stays -3600 and becomes 82800 here, written
  // as 23:00:00.
  if (t < 0.0) t += kSecondsPerDay;
  long whole = static_cast<long>(t);
  // A tiny negative time such as -1e-12 rounds to exactly 86400 when the day is added, which would
  // print as 24:00:00. It is written as 0:00:00 instead.
  if (whole >= static_cast<long>(kSecondsPerDay)) whole = 0;
  // Fractions of a second were cut off by the cast. For 45296 the three parts are 12, 34 and 56.
  Put(w, "time_of_day %ld:%02ld:%02ld\n", whole / 3600, (whole / 60) % 60, whole % 60);
}

void PutMissionLogHeader(Writer &w, const KOVParmMissionLogHeader &r) {
  Put(w, "BeginHeader\n");
  Put(w, "    Version %i %i %i\n", r.major, r.minor, r.release);
  // A null text drops its line from the block, while an empty one still writes the keyword. The
  // same holds for the next two lines.
  if (r.title) Put(w, "    Title %s\n", r.title);
  if (r.scene_file) Put(w, "    SceneFile %s\n", r.scene_file);
  if (r.player_stats_file) Put(w, "    PlayerStatsFile %s\n", r.player_stats_file);
  Put(w, "EndHeader\n");
}

void PutMissionLogEvent(Writer &w, const KOVParmMissionLogEvent &r) {
  Put(w, "%i %f %f %f %f", r.event_type, r.values[0], r.values[1], r.values[2], r.values[3]);
  // The colon follows the fourth value without a blank and appears only when there is a text.
  if (IsSet(r.text)) Put(w, ":%s", r.text);
  Put(w, "\n");
}

void PutObjectiveNew(Writer &w, int objective_type) {
  Put(w, "mission_objective_new");
  // A type outside 1 to 3 adds no word, so the line is the keyword alone.
  switch (objective_type) {
    case 1: Put(w, " arrive"); break;
    case 2: Put(w, " pick_up"); break;
    case 3: Put(w, " pick_up_arrive"); break;
    default: break;
  }
  Put(w, "\n");
}

void PutAddIntercept(Writer &w, const KOVParmMissionAddIntercept &r) {
  // Each code has its own numbers; the reader takes none for an unknown code,
  // only the name.
  if (r.code == 2 || r.code == 3)
    Put(w, "mission_add_intercept %i %f %f", r.code, r.radius, r.urgency);
  else if (r.code == 0)
    Put(w, "mission_add_intercept %i %f %f %f %f %f", r.code, r.x, r.y, r.z, r.radius, r.urgency);
  else
    Put(w, "mission_add_intercept %i", r.code);
  // Ends the line begun by whichever branch ran. The name comes last in all three forms, so an
  // unset one can be left out without moving a number.
  Put(w, "%s\n", Opt(r.name).c_str());
}

void PutHelipad(Writer &w, const KOVParmCreateHelipad &r) {
  Put(w, "new_helipad %s %f %f %f %s", Word(r.style).c_str(), r.length, r.width, Feet(r.recession),
      Word(r.label).c_str());
  // Five letters are written whatever the flags are, so the optional reference object after them
  // starts at a fixed place.
  for (uint64_t bit : kHelipadYesFlags) Put(w, " %c", YesNo(r.flags, bit));
  // The object name and its six numbers are written together or not at all. They end the line, so
  // leaving them out shifts nothing.
  if (IsSet(r.ref_object))
    Put(w, " %s %f %f %f %f %f %f", Esc(r.ref_object).c_str(), r.offset_x, r.offset_y,
        Feet(r.offset_z), Degrees(r.heading), Degrees(r.pitch), Degrees(r.bank));
  Put(w, "\n");
}

// Both labels go through Word because the displaced thresholds follow them: two unset labels are
// written as "_ _". The flag words come last since their number varies.
void PutRunway(Writer &w, const KOVParmCreateRunway &r) {
  Put(w, "new_runway %f %f %f %i %i %f %s %s %f %f", r.range, r.length, r.width, r.value, r.dashes,
      r.edge_light_spacing, Word(r.label1).c_str(), Word(r.label2).c_str(), r.displaced_threshold1,
      r.displaced_threshold2);
  PutFlags(w, r.flags, kRunwayFlagNames);
  Put(w, "\n");
}

void PutHuman(Writer &w, const KOVParmCreateHuman &r) {
  // Decides how an unset preset is written. With flag 0x4 it becomes "new_human _ sit", so that
  // sit is not read as the preset; with no flag words to follow, no placeholder is needed.
  const bool more = AnyFlag(r.flags, kHumanFlagNames);
  Put(w, "new_human %s", more ? Word(r.preset_name).c_str() : Esc(r.preset_name).c_str());
  PutFlags(w, r.flags, kHumanFlagNames);
  Put(w, "\n");
}

void PutSmoke(Writer &w, const KOVParmCreateSmoke &r) {
  Put(w, "new_smoke %f %f %f %f %f %f %i %ld %i %i\n", r.offset_x, r.offset_y, r.offset_z,
      r.radius_start, r.radius_max, r.growth, r.hide_at_max, r.respawn_interval, r.puff_count,
      r.color);
}

void PutPremodeled(Writer &w, const KOVParmCreatePremodeled &r) {
  // False for a null array as well as for a count of zero or less. The loop and the last-argument
  // lookup both test it before touching args.
  const bool more = r.args && r.arg_count > 0;
  Put(w, "new_premodeled %s", more ? Word(r.style).c_str() : Esc(r.style).c_str());
  // An empty or null argument in the middle still writes its separating blank, so "a", "", "b"
  // come out with two blanks between a and b and keep their places.
  for (int i = 0; more && i < r.arg_count; i++) Put(w, " %s", Esc(r.args[i]).c_str());
  // An empty last argument is a blank at the line end (one read from blanks
  // there), and the reader drops one blank at the line end.
  const char *last = more ? r.args[r.arg_count - 1] : nullptr;
  // For "a", "" the loop leaves one blank after a, which the reader would drop together with the
  // empty argument. The second blank is the one dropped, and the first still marks the argument.
  if (more && (last == nullptr || *last == '\0')) Put(w, " ");
  Put(w, "\n");
}

void PutHumanReference(Writer &w, const KOVParmHumanReference &r) {
  // A null name drops the whole record. An empty name is still written, as the placeholder when
  // flag words follow.
  if (!r.ref_name) return;
  const bool more = AnyFlag(r.flags, kHumanRefFlagNames);
  Put(w, "human_reference %s", more ? Word(r.ref_name).c_str() : Esc(r.ref_name).c_str());
  PutFlags(w, r.flags, kHumanRefFlagNames);
  Put(w, "\n");
}

// Writes one record in its type's line form; a type without a form writes nothing.
void PutParm(Writer &w, const KOVParm *p) {
  // The type decides which member of the record may be read, so each case must use the member that
  // belongs to its own type. p must not be null; KOVParmSaveToFile skips such entries.
  switch (p->type) {
    case KOVParmTypeVersion: {
      const KOVParmVersion &r = p->version;
      Put(w, "version %i %i %i%s\n", r.major, r.minor, r.release, Opt(r.text).c_str());
      break;
    }
    case KOVParmTypeName:
      // In the cases with this kind of test, a null text omits the record. The cases that use Opt
      // write the keyword line even when the text is unset.
      if (p->name.name) Put(w, "name %s\n", Esc(p->name.name).c_str());
      break;
    case KOVParmTypeDescription:
      if (p->description.description)
        Put(w, "description %s\n", Esc(p->description.description).c_str());
      break;
    case KOVParmTypePlayerModelFile:
      if (p->player_model_file.file)
        Put(w, "player_model_file %s\n", Esc(p->player_model_file.file).c_str());
      break;
    case KOVParmTypeWeather:
      if (p->weather.preset_name) Put(w, "weather %s\n", Esc(p->weather.preset_name).c_str());
      break;
    case KOVParmTypeTimeOfDay: PutTimeOfDay(w, p->time_of_day.seconds); break;
    case KOVParmTypeRegisterLocation: {
      const KOVParmRegisterLocation &r = p->register_location;
      // The z value is converted to feet and the three angles to degrees, while x and y go out as
      // stored.
      Put(w, "register_location %f %f %f %f %f %f%s\n", r.x, r.y, Feet(r.z), Degrees(r.heading),
          Degrees(r.pitch), Degrees(r.bank), Opt(r.name).c_str());
      break;
    }
    case KOVParmTypeSceneGPS: {
      const KOVParmSceneGPS &r = p->scene_gps;
      Put(w, "scene_gps %f %f %f\n", r.longitude, r.latitude, r.planet_radius);
      break;
    }
    case KOVParmTypeSceneMap:
      Put(w, "scene_map %f %f%s\n", p->scene_map.width, p->scene_map.height,
          Opt(p->scene_map.file).c_str());
      break;
    case KOVParmTypeSceneElevation:
      Put(w, "scene_elevation %f\n", Feet(p->scene_elevation.elevation));
      break;
    case KOVParmTypeSceneCant: Put(w, "scene_cant %f\n", Degrees(p->scene_cant.cant)); break;
    case KOVParmTypeSceneGroundFlags:
      Put(w, "scene_ground_flags");
      PutFlags(w, p->scene_ground_flags.flags, kGroundFlagNames);
      Put(w, "\n");
      break;
    case KOVParmTypeSceneGroundTile: {
      const KOVParmSceneGroundTile &r = p->scene_ground_tile;
      // The four colour values are written with two decimals, so 0.333 becomes 0.33 and finer
      // steps are lost in the file.
      Put(w, "scene_ground_tile %i %i %f %.2f %.2f %.2f %.2f%s\n", r.tile_width, r.tile_height,
          r.close_range, r.r, r.g, r.b, r.a, Opt(r.texture).c_str());
      break;
    }
    case KOVParmTypeTextureBaseDirectory:
      Put(w, "texture_base_directory%s\n", Opt(p->texture_base_directory.directory).c_str());
      break;
    case KOVParmTypeTextureLoad:
      // Both texts stand before the priority and need a placeholder when unset: a null file with
      // priority 0.5 gives "_ 0.500000" after the name.
      Put(w, "texture_load %s %s %f\n", Word(p->texture_load.name).c_str(),
          Word(p->texture_load.file).c_str(), p->texture_load.priority);
      break;
    case KOVParmTypeMissionSceneFile:
      Put(w, "mission_scene_file%s\n", Opt(p->mission_scene_file.file).c_str());
      break;
    case KOVParmTypeMissionObjectiveNew:
      PutObjectiveNew(w, p->mission_objective_new.objective_type);
      break;
    case KOVParmTypeMissionObjectiveTimeLeft:
      Put(w, "mission_objective_time_left %f\n", p->mission_objective_time_left.seconds);
      break;
    case KOVParmTypeMissionBeginAt:
      Put(w, "mission_begin_at%s\n", Opt(p->mission_begin_at.name).c_str());
      break;
    case KOVParmTypeMissionBeginAtPos: {
      const KOVParmMissionBeginAtPos &r = p->mission_begin_at_pos;
      Put(w, "mission_begin_at_pos %f %f %f %f %f %f\n", r.x, r.y, Feet(r.z), Degrees(r.heading),
          Degrees(r.pitch), Degrees(r.bank));
      break;
    }
    case KOVParmTypeMissionObjectiveArriveAt:
      Put(w, "mission_objective_arrive_at%s\n", Opt(p->mission_objective_arrive_at.name).c_str());
      break;
    case KOVParmTypeMissionObjectiveMessageSuccess:
      Put(w, "mission_objective_message_success%s\n",
          Opt(p->mission_objective_message_success.message).c_str());
      break;
    case KOVParmTypeMissionObjectiveMessageFail:
      Put(w, "mission_objective_message_fail%s\n",
          Opt(p->mission_objective_message_fail.message).c_str());
      break;
    case KOVParmTypeMissionObjectiveHumansTally:
      Put(w, "mission_objective_humans_tally %i %i\n",
          p->mission_objective_humans_tally.humans_need_rescue,
          p->mission_objective_humans_tally.total_humans);
      break;
    case KOVParmTypeMissionAddIntercept: PutAddIntercept(w, p->mission_add_intercept); break;
    case KOVParmTypeMissionLogHeader: PutMissionLogHeader(w, p->mission_log_header); break;
    case KOVParmTypeMissionLogEvent: PutMissionLogEvent(w, p->mission_log_event); break;
    case KOVParmTypeCreateObject: Put(w, "new_object %i\n", p->create_object.object_type); break;
    case KOVParmTypeCreateHelipad: PutHelipad(w, p->create_helipad); break;
    case KOVParmTypeCreateRunway: PutRunway(w, p->create_runway); break;
    case KOVParmTypeCreateHuman: PutHuman(w, p->create_human); break;
    case KOVParmTypeCreateFire:
      Put(w, "new_fire %f %f\n", p->create_fire.radius, Feet(p->create_fire.height));
      break;
    case KOVParmTypeCreateSmoke: PutSmoke(w, p->create_smoke); break;
    case KOVParmTypeCreatePremodeled: PutPremodeled(w, p->create_premodeled); break;
    case KOVParmTypeSelectObjectByName:
      if (p->select_object_by_name.name)
        Put(w, "select_object_by_name %s\n", Esc(p->select_object_by_name.name).c_str());
      break;
    case KOVParmTypeModelFile:
      if (p->model_file.file) Put(w, "model_file %s\n", Esc(p->model_file.file).c_str());
      break;
    case KOVParmTypeRange: Put(w, "range %f\n", p->range.range); break;
    case KOVParmTypeRangeFar: Put(w, "range_far %f\n", p->range_far.range_far); break;
    case KOVParmTypeTranslate:
      Put(w, "translate %f %f %f\n", p->translate.x, p->translate.y, Feet(p->translate.z));
      break;
    case KOVParmTypeTranslateRandom:
      Put(w, "translate_random %f %f\n", p->translate_random.radius, p->translate_random.height);
      break;
    case KOVParmTypeRotate:
      Put(w, "rotate %f %f %f\n", Degrees(p->rotate.heading), Degrees(p->rotate.pitch),
          Degrees(p->rotate.bank));
      break;
    case KOVParmTypeNoDepthTest: Put(w, "no_depth_test\n"); break;
    case KOVParmTypePolygonOffset:
      Put(w, "polygon_offset");
      PutFlags(w, p->polygon_offset.flags, kPolygonOffsetFlagNames);
      Put(w, "\n");
      break;
    case KOVParmTypeContactSpherical:
      Put(w, "contact_spherical %f\n", p->contact_spherical.radius);
      break;
    case KOVParmTypeContactCylendrical: {
      const KOVParmContactCylendrical &r = p->contact_cylendrical;
      Put(w, "contact_cylendrical %f %f %f\n", r.radius, r.height_min, r.height_max);
      break;
    }
    case KOVParmTypeContactRectangular: {
      const KOVParmContactRectangular &r = p->contact_rectangular;
      Put(w, "contact_rectangular %f %f %f %f %f %f\n", r.x_min, r.x_max, r.y_min, r.y_max, r.z_min,
          r.z_max);
      break;
    }
    case KOVParmTypeGroundElevation:
      Put(w, "ground_elevation %f\n", Feet(p->ground_elevation.elevation));
      break;
    case KOVParmTypeObjectName: Put(w, "object_name%s\n", Opt(p->object_name.name).c_str()); break;
    case KOVParmTypeObjectMapDescription:
      Put(w, "object_map_description%s\n", Opt(p->object_map_description.description).c_str());
      break;
    case KOVParmTypeFuel: Put(w, "fuel %f %f\n", p->fuel.fuel, p->fuel.fuel_max); break;
    case KOVParmTypeHitpoints:
      Put(w, "hitpoints %f %f\n", p->hitpoints.hit_points, p->hitpoints.hit_points_max);
      break;
    case KOVParmTypeEngineState: Put(w, "engine_state %i\n", p->engine_state.engine_state); break;
    case KOVParmTypePassengers:
      Put(w, "passengers %i %i\n", p->passengers.passengers, p->passengers.passengers_max);
      break;
    case KOVParmTypeRunwayApproachLightingNorth:
    case KOVParmTypeRunwayApproachLightingSouth:
      // Both types keep their flags in the same member and share one word table; only the keyword
      // tells the two ends apart.
      Put(w, "%s",
          p->type == KOVParmTypeRunwayApproachLightingNorth ? "runway_approach_lighting_north"
                                                            : "runway_approach_lighting_south");
      PutFlags(w, p->runway_approach_lighting.flags, kApproachFlagNames);
      Put(w, "\n");
      break;
    case KOVParmTypeSetHumanMessageEnter:
      Put(w, "set_human_message_enter%s\n", Opt(p->set_human_message_enter.message).c_str());
      break;
    case KOVParmTypeHumanReference: PutHumanReference(w, p->human_reference); break;
    case KOVParmTypeSetWelcomeMessage:
      if (p->set_welcome_message.message)
        Put(w, "set_welcome_message %s\n", Esc(p->set_welcome_message.message).c_str());
      break;
    // A type without a case is passed over silently and does not make the save fail.
    default: break;
  }
}

}  // namespace

// Returns 0 when the file was opened, written and closed without error, and -1 otherwise. The
// format argument is ignored.
int KOVParmSaveToFile(const char *path, int /*format*/, KOVParm **list, int total,
                      void *client_data, KOVParmProgressCB progress_cb) {
  if (!path) return -1;
  // Mode "wb" empties an existing file at once, so a save that fails or is stopped leaves a
  // shortened file, not the old contents. Binary mode keeps "\n" as a single byte on Windows.
  FILE *fp = FOpen(path, "wb");
  if (!fp) return -1;

  Writer w{fp, true};
  // A null list or a total of zero or less writes no records, leaving an empty file and a result
  // of 0 if the close succeeds.
  for (int i = 0; list && i < total && w.ok; i++) {
    const KOVParm *p = list[i];
    if (!p) continue;
    // The callback runs before the record is written, and a nonzero return stops the save there:
    // stopping at 4 in a list without null entries leaves three records. This does not count as a
    // failure, so the result can still be 0. Null entries make no call but still advance the
    // position reported.
    if (progress_cb && progress_cb(client_data, static_cast<long>(i) + 1, total)) break;
    PutParm(w, p);
  }
  // Must come before FClose, because the stream may not be used after it is closed.
  if (ferror(fp)) w.ok = false;
  // Closing flushes what is still buffered, so a full disk may show up only here. The loop has no
  // early return, so the stream is closed after a failed write too.
  if (FClose(fp) != 0) w.ok = false;
  return w.ok ? 0 : -1;
}
