// Parameter records of scene files, mission files and the mission log.
//
// Every understood line of such a file becomes one KOVParm: a type number
// (KOVParmType) and the values of that type, held in the union member named
// after the type. Records are allocated zeroed; every char* (and the string
// list of create_premodeled) is a malloc'ed copy owned by the record. Inside a
// record lengths are metres, angles radians and times seconds; the reader
// converts from the files' feet and degrees and the writer converts back.
//
// A parameter list is a malloc'ed array of KOVParm pointers with an int count;
// slots may be null and every user skips them. Free lists with
// KOVParmDeleteAll.
#ifndef KOV_WORLD_PARM_H
#define KOV_WORLD_PARM_H

#include <cstdint>

enum KOVParmType {
  KOVParmTypeVersion = 10,
  KOVParmTypeName = 11,
  KOVParmTypeDescription = 12,
  KOVParmTypePlayerModelFile = 13,
  KOVParmTypeWeather = 14,
  KOVParmTypeTimeOfDay = 15,

  KOVParmTypeRegisterLocation = 20,
  KOVParmTypeSceneGPS = 21,
  KOVParmTypeSceneMap = 22,
  KOVParmTypeSceneElevation = 23,
  KOVParmTypeSceneCant = 24,
  KOVParmTypeSceneGroundFlags = 25,
  KOVParmTypeSceneGroundTile = 26,

  KOVParmTypeTextureBaseDirectory = 30,
  KOVParmTypeTextureLoad = 31,

  KOVParmTypeMissionSceneFile = 40,
  KOVParmTypeMissionObjectiveNew = 41,
  KOVParmTypeMissionObjectiveTimeLeft = 42,
  KOVParmTypeMissionBeginAt = 43,
  KOVParmTypeMissionBeginAtPos = 44,
  KOVParmTypeMissionObjectiveArriveAt = 45,
  KOVParmTypeMissionObjectiveMessageSuccess = 46,
  KOVParmTypeMissionObjectiveMessageFail = 47,
  KOVParmTypeMissionObjectiveHumansTally = 48,
  KOVParmTypeMissionAddIntercept = 49,

  KOVParmTypeMissionLogHeader = 80,
  KOVParmTypeMissionLogEvent = 81,

  KOVParmTypeCreateObject = 100,
  KOVParmTypeCreateHelipad = 101,
  KOVParmTypeCreateRunway = 102,
  KOVParmTypeCreateHuman = 103,
  KOVParmTypeCreateFire = 104,
  KOVParmTypeCreateSmoke = 105,
  KOVParmTypeCreatePremodeled = 106,
  KOVParmTypeSelectObjectByName = 107,
  KOVParmTypeModelFile = 108,
  KOVParmTypeRange = 109,
  KOVParmTypeRangeFar = 110,
  KOVParmTypeTranslate = 111,
  KOVParmTypeTranslateRandom = 112,
  KOVParmTypeRotate = 113,
  KOVParmTypeNoDepthTest = 114,
  KOVParmTypePolygonOffset = 115,
  KOVParmTypeContactSpherical = 116,
  KOVParmTypeContactCylendrical = 117,
  KOVParmTypeContactRectangular = 118,
  KOVParmTypeGroundElevation = 119,

  KOVParmTypeObjectName = 130,
  KOVParmTypeObjectMapDescription = 131,
  KOVParmTypeFuel = 132,
  KOVParmTypeHitpoints = 133,
  KOVParmTypeEngineState = 134,
  KOVParmTypePassengers = 135,

  KOVParmTypeRunwayApproachLightingNorth = 150,
  KOVParmTypeRunwayApproachLightingSouth = 151,

  KOVParmTypeSetHumanMessageEnter = 180,
  KOVParmTypeHumanReference = 181,
  KOVParmTypeSetWelcomeMessage = 182
};

// The format argument of the reader and the writer.
enum KOVParmFormat {
  KOVParmFormatScene = 1,
  KOVParmFormatMission = 2,
  KOVParmFormatMissionLog = 4
};

// Progress callback of the reader (client data, byte position, file size) and
// of the writer (client data, record number from 1, count); a non-zero
// result stops the operation.
typedef int (*KOVParmProgressCB)(void *client_data, long done, long total);

// Most lights a premodeled tower gets and most puffs a smoke trail gets
// (create_premodeled, create_smoke). Real masts carry a dozen or so
// obstruction lights; every light and puff is moved or drawn each frame, so a
// count from a file is held to this.
constexpr int KOVParmCountMax = 100;

// Largest runway length, width and displaced threshold in metres kept from a
// file (create_runway). The longest runways are about 5 km; the centre-line
// dashes (at least 1 m each) and the lights are drawn every frame, so a
// larger size is held to this and one that is not a number is taken as 0.
constexpr float KOVParmRunwaySizeMax = 10000.0f;

// Per-type values (the fields after the type number).
struct KOVParmVersion {
  int major, minor, release;
  char *text;
};
struct KOVParmName {
  char *name;
};
struct KOVParmDescription {
  char *description;
};
struct KOVParmPlayerModelFile {
  char *file;
};
struct KOVParmWeather {
  char *preset_name;
};
struct KOVParmTimeOfDay {
  float seconds;
};  // since midnight
struct KOVParmRegisterLocation {
  char *name;
  float x, y, z;
  float heading, pitch, bank;
};
struct KOVParmSceneGPS {
  float longitude, latitude, planet_radius;
};  // degrees, m
struct KOVParmSceneMap {
  char *file;
  float width, height;
};
struct KOVParmSceneElevation {
  float elevation;
};
struct KOVParmSceneCant {
  float cant;
};
struct KOVParmSceneGroundFlags {
  uint64_t flags;
};  // 0x2: ground base is water
struct KOVParmSceneGroundTile {
  int tile_width, tile_height;
  float close_range;
  float r, g, b, a;
  char *texture;
};
struct KOVParmTextureBaseDirectory {
  char *directory;
};
struct KOVParmTextureLoad {
  char *name, *file;
  float priority;
};
struct KOVParmMissionSceneFile {
  char *file;
};
struct KOVParmMissionObjectiveNew {
  int objective_type;
};  // 1, 2, 3 or -1
struct KOVParmMissionObjectiveTimeLeft {
  float seconds;
};
struct KOVParmMissionBeginAt {
  char *name;
};
struct KOVParmMissionBeginAtPos {
  float x, y, z, heading, pitch, bank;
};
struct KOVParmMissionObjectiveArriveAt {
  char *name;
};
struct KOVParmMissionObjectiveMessageSuccess {
  char *message;
};
struct KOVParmMissionObjectiveMessageFail {
  char *message;
};
struct KOVParmMissionObjectiveHumansTally {
  int humans_need_rescue, total_humans;
};
struct KOVParmMissionAddIntercept {
  int code;  // 0 position, 2 begin-at object, 3 arrive-at object
  float x, y, z;
  float radius;
  float urgency;
  char *name;
};
struct KOVParmMissionLogHeader {
  int major, minor, release;
  char *title, *scene_file, *player_stats_file;
};
struct KOVParmMissionLogEvent {
  int event_type;
  float values[4];  // time of day (s), x, y, z (m) as the mission log writes them
  char *text;
};
struct KOVParmCreateObject {
  int object_type;
};
struct KOVParmCreateHelipad {
  uint64_t flags;
  char *style;
  float length, width;
  float recession;
  char *label;
  char *ref_object;
  float offset_x, offset_y, offset_z;
  float heading, pitch, bank;
};
struct KOVParmCreateRunway {
  uint64_t flags;
  float range, length, width;
  int value;
  char *label1, *label2;
  int dashes;
  float displaced_threshold1, displaced_threshold2;
  float edge_light_spacing;
};
struct KOVParmCreateHuman {
  char *preset_name;
  uint64_t flags;
};
struct KOVParmCreateFire {
  float radius, height;
};
struct KOVParmCreateSmoke {
  float offset_x, offset_y, offset_z;
  float radius_start, radius_max;
  float growth;  // m/s
  int hide_at_max;
  long respawn_interval;  // ms
  int puff_count;
  int color;  // 0 light, 1 medium, 2 dark
};
struct KOVParmCreatePremodeled {
  char *style;
  char **args;
  int arg_count;
};
struct KOVParmSelectObjectByName {
  char *name;
};
struct KOVParmModelFile {
  char *file;
};
struct KOVParmRange {
  float range;
};
struct KOVParmRangeFar {
  float range_far;
};
struct KOVParmTranslate {
  float x, y, z;
};
struct KOVParmTranslateRandom {
  float radius, height;
};
struct KOVParmRotate {
  float heading, pitch, bank;
};
struct KOVParmPolygonOffset {
  uint64_t flags;
};  // KOVObjFlag bits 0x400, 0x800, 0x1000
struct KOVParmContactSpherical {
  float radius;
};
struct KOVParmContactCylendrical {
  float radius, height_min, height_max;
};
struct KOVParmContactRectangular {
  float x_min, x_max, y_min, y_max, z_min, z_max;
};
struct KOVParmGroundElevation {
  float elevation;
};
struct KOVParmObjectName {
  char *name;
};
struct KOVParmObjectMapDescription {
  char *description;
};
struct KOVParmFuel {
  float fuel, fuel_max;
};  // kg
struct KOVParmHitpoints {
  float hit_points, hit_points_max;
};
struct KOVParmEngineState {
  int engine_state;
};
struct KOVParmPassengers {
  int passengers, passengers_max;
};
struct KOVParmRunwayApproachLighting {
  uint64_t flags;
};  // north and south
struct KOVParmSetHumanMessageEnter {
  char *message;
};
struct KOVParmHumanReference {
  uint64_t flags;
  char *ref_name;
};  // 0x800 to, 0x1000 away
struct KOVParmSetWelcomeMessage {
  char *message;
};

// One parameter: its type and the values of that type. Only the member named
// after the type is meaningful (no_depth_test has none). A record made by
// KOVParmNew holds the type number and that member only, so a whole KOVParm
// is never copied out of one and no other type's member is read.
struct KOVParm {
  int type;  // KOVParmType
  union {
    KOVParmVersion version;
    KOVParmName name;
    KOVParmDescription description;
    KOVParmPlayerModelFile player_model_file;
    KOVParmWeather weather;
    KOVParmTimeOfDay time_of_day;
    KOVParmRegisterLocation register_location;
    KOVParmSceneGPS scene_gps;
    KOVParmSceneMap scene_map;
    KOVParmSceneElevation scene_elevation;
    KOVParmSceneCant scene_cant;
    KOVParmSceneGroundFlags scene_ground_flags;
    KOVParmSceneGroundTile scene_ground_tile;
    KOVParmTextureBaseDirectory texture_base_directory;
    KOVParmTextureLoad texture_load;
    KOVParmMissionSceneFile mission_scene_file;
    KOVParmMissionObjectiveNew mission_objective_new;
    KOVParmMissionObjectiveTimeLeft mission_objective_time_left;
    KOVParmMissionBeginAt mission_begin_at;
    KOVParmMissionBeginAtPos mission_begin_at_pos;
    KOVParmMissionObjectiveArriveAt mission_objective_arrive_at;
    KOVParmMissionObjectiveMessageSuccess mission_objective_message_success;
    KOVParmMissionObjectiveMessageFail mission_objective_message_fail;
    KOVParmMissionObjectiveHumansTally mission_objective_humans_tally;
    KOVParmMissionAddIntercept mission_add_intercept;
    KOVParmMissionLogHeader mission_log_header;
    KOVParmMissionLogEvent mission_log_event;
    KOVParmCreateObject create_object;
    KOVParmCreateHelipad create_helipad;
    KOVParmCreateRunway create_runway;
    KOVParmCreateHuman create_human;
    KOVParmCreateFire create_fire;
    KOVParmCreateSmoke create_smoke;
    KOVParmCreatePremodeled create_premodeled;
    KOVParmSelectObjectByName select_object_by_name;
    KOVParmModelFile model_file;
    KOVParmRange range;
    KOVParmRangeFar range_far;
    KOVParmTranslate translate;
    KOVParmTranslateRandom translate_random;
    KOVParmRotate rotate;
    KOVParmPolygonOffset polygon_offset;
    KOVParmContactSpherical contact_spherical;
    KOVParmContactCylendrical contact_cylendrical;
    KOVParmContactRectangular contact_rectangular;
    KOVParmGroundElevation ground_elevation;
    KOVParmObjectName object_name;
    KOVParmObjectMapDescription object_map_description;
    KOVParmFuel fuel;
    KOVParmHitpoints hitpoints;
    KOVParmEngineState engine_state;
    KOVParmPassengers passengers;
    KOVParmRunwayApproachLighting runway_approach_lighting;  // types 150 and 151
    KOVParmSetHumanMessageEnter set_human_message_enter;
    KOVParmHumanReference human_reference;
    KOVParmSetWelcomeMessage set_welcome_message;
  };
};

// 1 when the value is one of the 58 parameter types, else 0.
int KOVParmTypeIsValid(int type);

// A new zeroed record of the type, or null (unknown type: message on stderr;
// out of memory: silently).
KOVParm *KOVParmNew(int type);
// Grows the list by one slot holding KOVParmNew(type) and returns that record
// (null for an unknown type, the slot then stays null). When the array cannot
// grow the list becomes empty (null, 0) and null is returned.
KOVParm *KOVParmNewAppend(int type, KOVParm ***list, int *total);
// Frees the record with its texts (null ignored).
void KOVParmDelete(KOVParm *p);
// Frees every record and the array; sets the list to null and 0.
void KOVParmDeleteAll(KOVParm ***list, int *total);

// Reads a scene file, mission file (KOVParmFormatScene, KOVParmFormatMission)
// or mission log (KOVParmFormatMissionLog) into a list that is set empty
// first. filter: a KOVParmType to read only that type, or negative for all.
// Returns 0, or -1 for no path, an unreadable file (a directory included) or
// an unknown format.
int KOVParmLoadFromFile(const char *path, int format, KOVParm ***list, int *total, int filter,
                        void *client_data, KOVParmProgressCB progress_cb);

// Writes the list as a keyword file (each record in its own type's form; the
// format is not read). Returns 0, or -1 for no path, a file that cannot be
// opened, or a failed write or close.
int KOVParmSaveToFile(const char *path, int format, KOVParm **list, int total, void *client_data,
                      KOVParmProgressCB progress_cb);

#endif
