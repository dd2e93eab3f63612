// Test helpers for parameter records: every record as a flat list of its
// fields (in declaration order), temporary files and loading with standard
// error captured.
#ifndef KOV_TESTS_WORLD_PARM_FIELDS_H
#define KOV_TESTS_WORLD_PARM_FIELDS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "world/parm.h"

namespace parmtest {

using kovtest::TempDir;

// One field value: an integer (ints, longs, flags), a real, a text or a null text.
struct Field {
  // kind says which of i, d and s holds the value; the others keep their defaults. The
  // constructors are implicit so that a braced list of plain numbers and strings becomes a Fields.
  enum Kind { Int, Real, Text, Null } kind;
  long long i = 0;
  double d = 0.0;
  std::string s;

  // One overload for each integer type in use, because an integer without an exact match could
  // convert equally well to several of them and to double, and would not compile. Enum values
  // reach this one by promotion.
  Field(int v) : kind(Int), i(v) {}
  Field(long v) : kind(Int), i(v) {}
  Field(long long v) : kind(Int), i(v) {}
  // A value above the signed range wraps, but it does so alike on both sides of a comparison.
  Field(unsigned long v) : kind(Int), i(static_cast<long long>(v)) {}
  Field(unsigned long long v) : kind(Int), i(static_cast<long long>(v)) {}
  // The records' single-precision values arrive here by promotion, so a float and a double literal
  // both become Real.
  Field(double v) : kind(Real), d(v) {}
  // A null pointer becomes Null, which is not equal to an empty Text. std::string cannot be built
  // from null, hence the second check.
  Field(const char *v) : kind(v ? Text : Null), s(v ? v : "") {}
  Field(std::nullptr_t) : kind(Null) {}

  // Reals match within a relative 1e-5 (file values pass through "%f" and
  // single precision).
  bool operator==(const Field &o) const {
    // Kinds must agree before values are compared, so a table has to write 1000.0 for a real and 3
    // for an integer: Int 0 and Real 0 differ.
    if (kind != o.kind) return false;
    switch (kind) {
      case Int: return i == o.i;
      // The tolerance grows with the expected value on the right but does not shrink below 1e-5.
      // For 304.8006 it allows about 0.003, for 0.5 it allows 0.00001.
      case Real: return std::fabs(d - o.d) <= 1e-5 * std::fmax(1.0, std::fabs(o.d));
      case Text: return s == o.s;
      case Null: return true;
    }
    return false;
  }
  // googletest finds this by argument lookup and uses it in failure messages. The f suffix and the
  // quotes keep the kinds apart, so 5, 5f and "5" do not look the same.
  friend void PrintTo(const Field &f, std::ostream *os) {
    switch (f.kind) {
      case Int: *os << f.i; break;
      case Real: *os << f.d << "f"; break;
      case Text: *os << '"' << f.s << '"'; break;
      case Null: *os << "null"; break;
    }
  }
};
using Fields = std::vector<Field>;

// The type chooses which member of the record may be read. Null, unknown types and records without
// data all give an empty list, so compare the type as well. A field added to a record must be
// added here at the same place as in the expected tables.
inline Fields ParmFields(const KOVParm *p) {
  if (!p) return {};
  switch (p->type) {
    case KOVParmTypeVersion: {
      auto &r = p->version;
      return {r.major, r.minor, r.release, r.text};
    }
    case KOVParmTypeName: return {p->name.name};
    case KOVParmTypeDescription: return {p->description.description};
    case KOVParmTypePlayerModelFile: return {p->player_model_file.file};
    case KOVParmTypeWeather: return {p->weather.preset_name};
    case KOVParmTypeTimeOfDay: return {p->time_of_day.seconds};
    case KOVParmTypeRegisterLocation: {
      // The name comes first here although it stands last on the line in the file: "100 200 1000
      // 90 0 0 Main Pad" is expected as "Main Pad", 100, 200 and so on.
      auto &r = p->register_location;
      return {r.name, r.x, r.y, r.z, r.heading, r.pitch, r.bank};
    }
    case KOVParmTypeSceneGPS: {
      auto &r = p->scene_gps;
      return {r.longitude, r.latitude, r.planet_radius};
    }
    // The file leads although it is the third word of the line, after width and height.
    case KOVParmTypeSceneMap: return {p->scene_map.file, p->scene_map.width, p->scene_map.height};
    case KOVParmTypeSceneElevation: return {p->scene_elevation.elevation};
    case KOVParmTypeSceneCant: return {p->scene_cant.cant};
    case KOVParmTypeSceneGroundFlags: return {p->scene_ground_flags.flags};
    case KOVParmTypeSceneGroundTile: {
      auto &r = p->scene_ground_tile;
      return {r.tile_width, r.tile_height, r.close_range, r.r, r.g, r.b, r.a, r.texture};
    }
    case KOVParmTypeTextureBaseDirectory: return {p->texture_base_directory.directory};
    case KOVParmTypeTextureLoad:
      return {p->texture_load.name, p->texture_load.file, p->texture_load.priority};
    case KOVParmTypeMissionSceneFile: return {p->mission_scene_file.file};
    case KOVParmTypeMissionObjectiveNew: return {p->mission_objective_new.objective_type};
    case KOVParmTypeMissionObjectiveTimeLeft: return {p->mission_objective_time_left.seconds};
    case KOVParmTypeMissionBeginAt: return {p->mission_begin_at.name};
    case KOVParmTypeMissionBeginAtPos: {
      auto &r = p->mission_begin_at_pos;
      return {r.x, r.y, r.z, r.heading, r.pitch, r.bank};
    }
    case KOVParmTypeMissionObjectiveArriveAt: return {p->mission_objective_arrive_at.name};
    case KOVParmTypeMissionObjectiveMessageSuccess:
      return {p->mission_objective_message_success.message};
    case KOVParmTypeMissionObjectiveMessageFail: return {p->mission_objective_message_fail.message};
    case KOVParmTypeMissionObjectiveHumansTally:
      return {p->mission_objective_humans_tally.humans_need_rescue,
              p->mission_objective_humans_tally.total_humans};
    case KOVParmTypeMissionAddIntercept: {
      auto &r = p->mission_add_intercept;
      return {r.code, r.x, r.y, r.z, r.radius, r.urgency, r.name};
    }
    case KOVParmTypeMissionLogHeader: {
      auto &r = p->mission_log_header;
      return {r.major, r.minor, r.release, r.title, r.scene_file, r.player_stats_file};
    }
    case KOVParmTypeMissionLogEvent: {
      auto &r = p->mission_log_event;
      // All four values are listed even when the log line gave fewer. The text is null when the
      // line has none.
      return {r.event_type, r.values[0], r.values[1], r.values[2], r.values[3], r.text};
    }
    case KOVParmTypeCreateObject: return {p->create_object.object_type};
    case KOVParmTypeCreateHelipad: {
      auto &r = p->create_helipad;
      return {r.flags,    r.style,    r.length,   r.width,   r.recession, r.label, r.ref_object,
              r.offset_x, r.offset_y, r.offset_z, r.heading, r.pitch,     r.bank};
    }
    case KOVParmTypeCreateRunway: {
      // Flags lead and the dashes follow the labels, unlike on the line, where the dashes and the
      // light spacing stand before the labels and the flag words at the end.
      auto &r = p->create_runway;
      return {r.flags,
              r.range,
              r.length,
              r.width,
              r.value,
              r.label1,
              r.label2,
              r.dashes,
              r.displaced_threshold1,
              r.displaced_threshold2,
              r.edge_light_spacing};
    }
    case KOVParmTypeCreateHuman: return {p->create_human.preset_name, p->create_human.flags};
    case KOVParmTypeCreateFire: return {p->create_fire.radius, p->create_fire.height};
    case KOVParmTypeCreateSmoke: {
      auto &r = p->create_smoke;
      return {r.offset_x, r.offset_y,    r.offset_z,         r.radius_start, r.radius_max,
              r.growth,   r.hide_at_max, r.respawn_interval, r.puff_count,   r.color};
    }
    case KOVParmTypeCreatePremodeled: {
      auto &r = p->create_premodeled;
      Fields f{r.style, r.arg_count};
      // The list grows with the record: the style, the count, then one text for each argument.
      // "tower 10 20 red" gives "tower", 3, "10", "20", "red". The test of args keeps a record
      // without an array from being indexed.
      for (int i = 0; r.args && i < r.arg_count; i++) f.push_back(r.args[i]);
      return f;
    }
    case KOVParmTypeSelectObjectByName: return {p->select_object_by_name.name};
    case KOVParmTypeModelFile: return {p->model_file.file};
    case KOVParmTypeRange: return {p->range.range};
    case KOVParmTypeRangeFar: return {p->range_far.range_far};
    case KOVParmTypeTranslate: return {p->translate.x, p->translate.y, p->translate.z};
    case KOVParmTypeTranslateRandom:
      return {p->translate_random.radius, p->translate_random.height};
    case KOVParmTypeRotate: return {p->rotate.heading, p->rotate.pitch, p->rotate.bank};
    case KOVParmTypeNoDepthTest: return {};
    case KOVParmTypePolygonOffset: return {p->polygon_offset.flags};
    case KOVParmTypeContactSpherical: return {p->contact_spherical.radius};
    case KOVParmTypeContactCylendrical: {
      auto &r = p->contact_cylendrical;
      return {r.radius, r.height_min, r.height_max};
    }
    case KOVParmTypeContactRectangular: {
      auto &r = p->contact_rectangular;
      return {r.x_min, r.x_max, r.y_min, r.y_max, r.z_min, r.z_max};
    }
    case KOVParmTypeGroundElevation: return {p->ground_elevation.elevation};
    case KOVParmTypeObjectName: return {p->object_name.name};
    case KOVParmTypeObjectMapDescription: return {p->object_map_description.description};
    case KOVParmTypeFuel: return {p->fuel.fuel, p->fuel.fuel_max};
    case KOVParmTypeHitpoints: return {p->hitpoints.hit_points, p->hitpoints.hit_points_max};
    case KOVParmTypeEngineState: return {p->engine_state.engine_state};
    case KOVParmTypePassengers: return {p->passengers.passengers, p->passengers.passengers_max};
    case KOVParmTypeRunwayApproachLightingNorth:
    // Both ends share one member, so the flags alone cannot tell north from south; the record's
    // type does.
    case KOVParmTypeRunwayApproachLightingSouth: return {p->runway_approach_lighting.flags};
    case KOVParmTypeSetHumanMessageEnter: return {p->set_human_message_enter.message};
    case KOVParmTypeHumanReference: return {p->human_reference.flags, p->human_reference.ref_name};
    case KOVParmTypeSetWelcomeMessage: return {p->set_welcome_message.message};
    default: return {};
  }
}

inline void WriteFile(const std::string &path, const std::string &text) {
  // Binary mode keeps carriage returns and null characters as the test wrote them. An existing
  // file is replaced.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

using kovtest::ReadFile;

inline std::string Fixture(const std::string &name) {
  // KOV_TEST_DIR has to expand to a string holding the tests' directory.
  return std::string(KOV_TEST_DIR) + "/fixtures/parm/" + name;
}

// Every occurrence of from replaced by to.
inline std::string Replace(std::string s, const std::string &from, const std::string &to) {
  // The search goes on behind the inserted text, so a replacement that contains from is not
  // replaced again. from must not be empty, or the loop would find a match at every step and not
  // end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// A list read from a file, with the result and what was printed on stderr
// (the file's path replaced by "%P").
struct Loaded {
  // Null and 0 describe an empty list, so the destructor has valid values even when nothing was
  // loaded.
  KOVParm **list = nullptr;
  int total = 0;
  int result = 0;
  std::string err;

  Loaded() = default;
  // The list is owned, and a copy would delete it a second time.
  Loaded(const Loaded &) = delete;
  Loaded &operator=(const Loaded &) = delete;
  ~Loaded() { KOVParmDeleteAll(&list, &total); }

  std::vector<int> Types() const {
    std::vector<int> t;
    // An empty slot shows as -1 in the comparison instead of being followed.
    for (int i = 0; i < total; i++) t.push_back(list[i] ? list[i]->type : -1);
    return t;
  }
};

// Give it a fresh Loaded. The load starts its output list anew without freeing what was there, so
// a second call on the same object would lose the first list.
inline void LoadPath(Loaded &out, const std::string &path, int format, int filter = -1,
                     void *data = nullptr, KOVParmProgressCB cb = nullptr) {
  // Captures cannot be nested, so callers must not have one open. It ends when the text is fetched
  // below.
  testing::internal::CaptureStderr();
  out.result = KOVParmLoadFromFile(path.c_str(), format, &out.list, &out.total, filter, data, cb);
  // Temporary directories have changing names, so the path is swapped for a fixed mark that the
  // expected texts can contain.
  out.err = Replace(testing::internal::GetCapturedStderr(), path, "%P");
}

}  // namespace parmtest

#endif
