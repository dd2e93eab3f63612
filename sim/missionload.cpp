// The mission file loader: the mission file's lines applied in file order, the
// description for the briefing and a named object's position in a scene file.
#include "sim/missionload.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "sim/mission.h"
#include "sim/warp.h"
#include "util/diag.h"
#include "util/path.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/objfile.h"
#include "world/objparm.h"
#include "world/parm.h"
#include "world/premodeled.h"
#include "world/scene.h"

namespace {

// Radius of a way point placed at a named object of a scene file (m).
constexpr float kSceneInterceptRadius = 40.0f;

// Way-point codes of mission_add_intercept that take the position of a named
// object.
constexpr int kInterceptAtBeginAt = 2;
// Both codes look the name up when the way-point line is applied, so the named object must exist
// by then. With any other code the coordinates written in the line itself are used.
constexpr int kInterceptAtArriveAt = 3;

// The copy comes from strdup and belongs to the caller, who releases it with free. A null result
// means either no source text or no memory.
char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// Null as src clears the field. The old text is freed before the copy is made, so src must not
// point into the text being replaced, and *dst must be null or a heap block.
void ReplaceString(char **dst, const char *src) {
  free(*dst);
  *dst = CopyOrNull(src);
}

bool Empty(const char *s) {
  return s == nullptr || *s == '\0';
}

// What the loader keeps from line to line.
struct MissionLoad {
  KOVCore *core;
  KOVScene *scene;
  KOVMission *mission;
  // The path is borrowed from the caller of the load, like the core, the scene and the progress
  // data; the record frees nothing.
  const char *path;  // the mission file, for messages
  void *progress_data;
  KOVSceneProgressFunc progress_func;
  std::string *problem;  // may be null
  // Splits the file into two phases: weather is accepted only while this is false, time_of_day and
  // player_model_file only once it is true.
  bool scene_loaded;
  // Points into the parsed line, so it is valid only until the parameter list is deleted at the
  // end of the load.
  const char *weather;  // preset name for the scene load (null: the first)
  // The first begin keyword of either kind settles where the aircraft starts; later ones do not
  // change begin_pos or begin_dir.
  bool begin_set;
  float begin_pos[3];
  float begin_dir[3];
  // Follows every mission_begin_at that has a name, even after begin_set, so a way point of code 2
  // can refer to a different object than the one that fixed the start. Like arrive_at_name, it is
  // borrowed from the parsed lines.
  const char *begin_at_name;   // of the latest mission_begin_at
  const char *arrive_at_name;  // of the latest mission_objective_arrive_at
  int objective;               // index of the latest objective, -1 none
  // Kept as a number, not a pointer, because creating an object is handed the address of the
  // object array and may change it; CurObject looks the pointer up afresh for each use.
  int obj_num;                 // the current object, -1 none
};

KOVObject *CurObject(const MissionLoad &ld) {
  return KOVObjGetPtr(ld.core->objects, ld.core->total_objects, ld.obj_num);
}

// The current object's type data when it is of that type.
template <typename T>
T *CurData(const MissionLoad &ld, int obj_type) {
  // obj_data is untyped, so obj_type must be compared before the cast. Callers get null for a
  // missing object as well as for one of another type and then skip the line.
  KOVObject *obj = CurObject(ld);
  return obj != nullptr && obj->obj_type == obj_type ? static_cast<T *>(obj->obj_data) : nullptr;
}

// A number without a live object becomes -1. After a failed creation the lines that follow
// therefore do nothing, instead of altering the object created before it.
void SetCurrent(MissionLoad *ld, int obj_num) {
  const bool live = KOVObjGetPtr(ld->core->objects, ld->core->total_objects, obj_num) != nullptr;
  ld->obj_num = live ? obj_num : -1;
}

// The result points into the objectives array, which the next new objective may move by realloc,
// so it must not be kept from one line to the next.
KOVMissionObjective *LatestObjective(const MissionLoad &ld) {
  KOVMission *m = ld.mission;
  if (ld.objective < 0 || ld.objective >= m->total_objectives) return nullptr;
  return &m->objectives[ld.objective];
}

KOVObject *ObjectNamed(const MissionLoad &ld, const char *name, int *obj_num = nullptr) {
  if (obj_num != nullptr) *obj_num = -1;
  // Reached with null when a way point of code 2 or 3 comes before any line that gave the matching
  // name.
  if (name == nullptr) return nullptr;
  return KOVObjMatchPointerByName(ld.scene, ld.core->objects, ld.core->total_objects, name,
                                  obj_num);
}

KOVMission *MissionStart() {
  KOVMission *m = KOVMissionNew();
  if (m == nullptr) return nullptr;
  // Timers count from the clock value at the start of the load, before the scene is read. With now
  // at 50000 the first check falls due at 51000.
  const auto now = static_cast<std::uint64_t>(cur_millitime);
  m->state = KOVMissionStateInProgress;
  m->cur_objective = 0;
  m->check_interval = KOVMissionCheckInterval;
  m->next_check = now + m->check_interval;
  m->spare_interval = 10000;
  m->spare_timer = now + m->spare_interval;
  return m;
}

// A place read from a file whose three coordinates are finite numbers.
bool FinitePlace(const KOVParmTranslate &t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z);
}

// ---- Keywords ---------------------------------------------------------------------------------

// The first mission_scene_file loads the scene; false when that failed and
// the load ends.
bool ApplySceneFile(MissionLoad *ld, const char *file) {
  // Another load would replace the objects that earlier lines may have created or changed, so a
  // repeated keyword is only warned about; returning true lets the remaining lines be applied.
  if (ld->scene_loaded) {
    fprintf(stderr, "%s: Warning: Redefination of \"mission_scene_file\" ignored.\n", ld->path);
    return true;
  }
  const std::string full = KOVMissionDataPath(file);
  if (full.empty()) {
    fprintf(stderr, "%s: Warning: Unable to complete path \"%s\".\n", ld->path,
            DiagPrintable(file, DiagPrintableWhole).c_str());
  } else {
    // The completed path is stored, not the name as written in the mission file.
    ReplaceString(&ld->mission->scene_file, full.c_str());
  }
  // The empty test comes first, so the scene loader is not called without a path. The weather
  // preset is handed over here, which is why a later weather line is refused.
  if (full.empty() || KOVSceneLoadFromFile(ld->core, ld->scene, full.c_str(), ld->weather,
                                           ld->progress_data, ld->progress_func) != 0) {
    // Messages show the completed path when there is one, otherwise the name as written, with an
    // empty text standing in for a null name.
    const char *named = full.empty() ? (file != nullptr ? file : "") : full.c_str();
    fprintf(stderr, "%s: Error occured while loading scene \"%s\".\n", ld->path,
            DiagPrintable(named, DiagPrintableWhole).c_str());
    if (ld->problem != nullptr)
      *ld->problem = std::string("Unable to load its scene \"") + named + "\".";
    // A failed load may leave part of a scene behind, so it is emptied here. The mission record is
    // freed by KOVMissionLoadFromFile when it sees false.
    KOVSceneDestroy(ld->core, ld->scene, &ld->core->objects, &ld->core->total_objects);
    return false;
  }
  ld->scene_loaded = true;
  ld->obj_num = -1;  // the scene load replaced every object
  return true;
}

void ApplyPlayerModelFile(MissionLoad *ld, const char *file) {
  // The aircraft is added to the loaded scene using begin_pos and begin_dir as they stand at this
  // line. The working order in a file is therefore scene, begin keyword, player model; a begin
  // keyword after this line no longer moves the aircraft.
  if (!ld->scene_loaded) {
    fprintf(stderr,
            "%s: \"player_model_file\" may not be specified before \"mission_scene_file\".\n",
            ld->path);
    return;
  }
  const std::string full = KOVMissionDataPath(file);
  if (full.empty()) {
    fprintf(stderr, "%s: Warning: Unable to complete path \"%s\".\n", ld->path,
            DiagPrintable(file, DiagPrintableWhole).c_str());
  }
  KOVCore *core = ld->core;
  ReplaceString(&ld->mission->player_model_file, full.empty() ? nullptr : full.c_str());
  // The core gets a heap copy of its own, since the mission's texts are freed with the mission.
  ReplaceString(&core->aircraft_file, full.empty() ? nullptr : full.c_str());
  // Without a file the aircraft is made bare.
  KOVSceneAddPlayerObject(core, ld->scene, full.c_str(), ld->begin_pos, ld->begin_dir);
  // The player's aircraft becomes the current object, so mission_add_intercept lines directly
  // after this one add to its way points.
  SetCurrent(ld, ld->scene->player_obj != nullptr ? ld->scene->player_obj_num : -1);
}

void ApplyBeginAt(MissionLoad *ld, const char *name) {
  if (name == nullptr) return;
  // Recorded before the begin_set test so that way points of code 2 follow the latest name even
  // when the start is already fixed.
  ld->begin_at_name = name;
  ReplaceString(&ld->mission->begin_at, name);
  if (ld->begin_set) return;
  // Set before the lookup: a name that is not found still uses up the choice, leaving the start at
  // the values held so far, which are zeros from the cleared record.
  ld->begin_set = true;
  const KOVObject *obj = ObjectNamed(*ld, name);
  if (obj == nullptr) {
    fprintf(stderr, "%s: Warning: \"mission_begin_at\" object name \"%s\" not found.\n", ld->path,
            DiagPrintable(name).c_str());
    return;
  }
  memcpy(ld->begin_pos, obj->obj_pos, sizeof(ld->begin_pos));
  memcpy(ld->begin_dir, obj->obj_dir, sizeof(ld->begin_dir));
}

void ApplyBeginAtPos(MissionLoad *ld, const KOVParmMissionBeginAtPos &b) {
  if (ld->begin_set) return;
  ld->begin_set = true;
  ld->begin_pos[0] = b.x;
  ld->begin_pos[1] = b.y;
  ld->begin_pos[2] = b.z;
  // Directions are stored as heading, pitch, bank, the same order the rotate keyword uses.
  ld->begin_dir[0] = b.heading;
  ld->begin_dir[1] = b.pitch;
  ld->begin_dir[2] = b.bank;
}

void ApplyObjectiveNew(MissionLoad *ld, int type) {
  KOVMission *m = ld->mission;
  if (type != KOVMissionObjectiveTypeArrive && type != KOVMissionObjectiveTypePickUp &&
      type != KOVMissionObjectiveTypePickUpArrive) {
    // An unknown type is still appended as an objective, so the lines that follow describe it and
    // not the objective before it.
    type = -1;
  }
  if (ld->core->options.runtime_debug) {
    printf("KOVMissionLoadFromFile(): Creating new mission objective of type %i.\n", type);
  }
  // Cleared before anything can fail: if the list cannot grow, the objective lines that follow are
  // ignored rather than overwriting the previous objective.
  ld->objective = -1;
  if (m->total_objectives < 0 || m->total_objectives == INT_MAX) return;
  // With 2 objectives the list grows to 3 entries, the new one sits at index 2, and the count
  // becomes 3 only once the entry is filled. The INT_MAX test above keeps that count from
  // overflowing.
  const size_t count = static_cast<size_t>(m->total_objectives) + 1;
  auto *list = static_cast<KOVMissionObjective *>(
      realloc(m->objectives, count * sizeof(KOVMissionObjective)));
  if (list == nullptr) return;
  // Stored at once because a successful realloc may have released the old block. When it fails the
  // old block is untouched and the mission keeps the list it had.
  m->objectives = list;
  KOVMissionObjective *o = &list[m->total_objectives];
  // realloc does not clear the added entry. The text pointers must be null because ReplaceString
  // frees whatever they hold, and a zero time_left means no limit.
  memset(o, 0, sizeof(*o));
  o->type = type;
  o->state = KOVMissionObjectiveStateIncomplete;
  ld->objective = m->total_objectives++;
}

void ApplyArriveAt(MissionLoad *ld, KOVMissionObjective *o, const char *name) {
  if (name == nullptr) return;
  ld->arrive_at_name = name;
  ReplaceString(&o->arrive_at, name);
  // The lookup serves only the warning. The name is kept either way, since the object may be
  // created or named by a later line.
  if (ObjectNamed(*ld, name) == nullptr) {
    fprintf(stderr, "%s: Warning: \"mission_arrive_at\" object name \"%s\" not found.\n", ld->path,
            DiagPrintable(name).c_str());
  }
}

void ApplyHumansTally(KOVMissionObjective *o, const KOVParmMissionObjectiveHumansTally &t) {
  o->humans_need_rescue = t.humans_need_rescue;
  o->humans_total = t.total_humans;
  // Keeps the number required within the number present: a line asking for 5 of 3 people is stored
  // as 3 of 3.
  if (o->humans_need_rescue > o->humans_total) o->humans_need_rescue = o->humans_total;
}

// Objective keywords act on the latest objective; nothing before the first.
void ApplyObjectiveParm(MissionLoad *ld, const KOVParm *p) {
  KOVMissionObjective *o = LatestObjective(*ld);
  if (o == nullptr) return;
  switch (p->type) {
    case KOVParmTypeMissionObjectiveTimeLeft:
      o->time_left = p->mission_objective_time_left.seconds;
      break;
    case KOVParmTypeMissionObjectiveArriveAt:
      ApplyArriveAt(ld, o, p->mission_objective_arrive_at.name);
      break;
    case KOVParmTypeMissionObjectiveMessageSuccess:
      ReplaceString(&o->message_success, p->mission_objective_message_success.message);
      break;
    case KOVParmTypeMissionObjectiveMessageFail:
      ReplaceString(&o->message_fail, p->mission_objective_message_fail.message);
      break;
    case KOVParmTypeMissionObjectiveHumansTally:
      ApplyHumansTally(o, p->mission_objective_humans_tally);
      break;
    default: break;
  }
}

void ApplyAddIntercept(MissionLoad *ld, const KOVParmMissionAddIntercept &ic) {
  KOVObject *obj = CurObject(*ld);
  if (obj == nullptr) return;
  // Starts from the values in the line; a named object replaces only the position, so the line's
  // radius and urgency still apply to it.
  float x = ic.x, y = ic.y, z = ic.z, radius = ic.radius, urgency = ic.urgency;
  if (ic.code == kInterceptAtBeginAt || ic.code == kInterceptAtArriveAt) {
    const char *name = ic.code == kInterceptAtBeginAt ? ld->begin_at_name : ld->arrive_at_name;
    const KOVObject *at = ObjectNamed(*ld, name);
    if (at != nullptr) {
      x = at->obj_pos[0];
      y = at->obj_pos[1];
      z = at->obj_pos[2];
    } else {
      // Without the object the way point is still added, with position, radius and urgency all
      // zero, so the way points after it keep their places in the list.
      x = y = z = radius = urgency = 0.0f;
    }
  }
  auto *ac = CurData<KOVObjAircraft>(*ld, KOVObjTypeAircraft);
  // Only aircraft carry way points; for a current object of another type the line has no effect.
  if (ac == nullptr) return;
  KOVObjInterceptNew(ld->scene, &ac->intercepts, &ac->total_intercepts, 0, x, y, z, radius, urgency,
                     nullptr);
}

void ApplyHumanReference(const MissionLoad &ld, const KOVParmHumanReference &hr) {
  KOVHumanSetReference(CurData<KOVObjHuman>(ld, KOVObjTypeHuman), ld.scene, ld.core->objects,
                       ld.core->total_objects, hr.flags, hr.ref_name);
}

// Keywords that change the current object; nothing without one.
void ApplyObjectParm(MissionLoad *ld, const KOVParm *p) {
  KOVObject *obj = CurObject(*ld);
  if (obj == nullptr) return;
  switch (p->type) {
    case KOVParmTypeModelFile:
      if (p->model_file.file != nullptr)
        KOVObjLoadFromFile(ld->core, ld->obj_num, p->model_file.file);
      break;
    case KOVParmTypeRotate: {
      const float dir[3] = {p->rotate.heading, p->rotate.pitch, p->rotate.bank};
      KOVSimWarpObject(ld->scene, obj, nullptr, dir);
      break;
    }
    // Flags are only ever added here and in the next case, so both keywords can apply to one
    // object in either order.
    case KOVParmTypeNoDepthTest: obj->obj_flags |= KOVObjFlagNoDepthTest; break;
    case KOVParmTypePolygonOffset: obj->obj_flags |= p->polygon_offset.flags; break;
    // From this line on the object can be found under the new name, so mission_begin_at and way
    // points that refer to it have to come later in the file.
    case KOVParmTypeObjectName: ReplaceString(&obj->obj_name, p->object_name.name); break;
    case KOVParmTypeRunwayApproachLightingNorth:
      if (auto *rw = CurData<KOVObjRunway>(*ld, KOVObjTypeRunway)) {
        rw->north_approach_lighting = static_cast<std::uint32_t>(p->runway_approach_lighting.flags);
      }
      break;
    case KOVParmTypeRunwayApproachLightingSouth:
      if (auto *rw = CurData<KOVObjRunway>(*ld, KOVObjTypeRunway)) {
        rw->south_approach_lighting = static_cast<std::uint32_t>(p->runway_approach_lighting.flags);
      }
      break;
    case KOVParmTypeSetHumanMessageEnter:
      if (auto *human = CurData<KOVObjHuman>(*ld, KOVObjTypeHuman)) {
        ReplaceString(&human->mesg_enter, p->set_human_message_enter.message);
      }
      break;
    case KOVParmTypeHumanReference: ApplyHumanReference(*ld, p->human_reference); break;
    default: break;
  }
}

// One line of the mission file; false when the load ends.
bool ApplyParm(MissionLoad *ld, const KOVParm *p) {
  KOVCore *core = ld->core;
  KOVScene *scene = ld->scene;
  switch (p->type) {
    case KOVParmTypeVersion: KOVSceneWarnIfNewer(ld->path, p->version); break;
    case KOVParmTypeName: ReplaceString(&ld->mission->title, p->name.name); break;
    case KOVParmTypeDescription:
      ReplaceString(&ld->mission->description, p->description.description);
      break;
    // The only keyword that can end the load; the other cases break out of the switch and reach
    // the final return of true.
    case KOVParmTypeMissionSceneFile: return ApplySceneFile(ld, p->mission_scene_file.file);
    case KOVParmTypeWeather:
      if (ld->scene_loaded) {
        fprintf(stderr, "%s: \"weather\" may not be specified after \"mission_scene_file\".\n",
                ld->path);
      } else {
        ld->weather = p->weather.preset_name;
      }
      break;
    case KOVParmTypeTimeOfDay:
      if (ld->scene_loaded) {
        scene->time_of_day = p->time_of_day.seconds;
      } else {
        fprintf(stderr, "%s: \"time_of_day\" may not be specified before \"mission_scene_file\".\n",
                ld->path);
      }
      break;
    case KOVParmTypePlayerModelFile: ApplyPlayerModelFile(ld, p->player_model_file.file); break;
    case KOVParmTypeTextureLoad: KOVObjLoadTexture(core, scene, p); break;
    case KOVParmTypeMissionBeginAt: ApplyBeginAt(ld, p->mission_begin_at.name); break;
    case KOVParmTypeMissionBeginAtPos: ApplyBeginAtPos(ld, p->mission_begin_at_pos); break;
    case KOVParmTypeMissionObjectiveNew:
      ApplyObjectiveNew(ld, p->mission_objective_new.objective_type);
      break;
    case KOVParmTypeMissionObjectiveTimeLeft:
    case KOVParmTypeMissionObjectiveArriveAt:
    case KOVParmTypeMissionObjectiveMessageSuccess:
    case KOVParmTypeMissionObjectiveMessageFail:
    case KOVParmTypeMissionObjectiveHumansTally: ApplyObjectiveParm(ld, p); break;
    case KOVParmTypeMissionAddIntercept: ApplyAddIntercept(ld, p->mission_add_intercept); break;
    case KOVParmTypeCreateObject:
      // Each creating keyword makes its result the current object, which the translate and object
      // keywords below it then act on.
      SetCurrent(
          ld, KOVObjNew(scene, &core->objects, &core->total_objects, p->create_object.object_type));
      break;
    case KOVParmTypeCreateHelipad: SetCurrent(ld, KOVObjLoadHelipad(core, scene, p)); break;
    case KOVParmTypeCreateRunway: SetCurrent(ld, KOVObjLoadRunway(core, scene, p)); break;
    case KOVParmTypeCreateHuman: SetCurrent(ld, KOVObjLoadHuman(core, scene, p)); break;
    case KOVParmTypeCreateFire: SetCurrent(ld, KOVObjLoadFire(core, scene, p)); break;
    case KOVParmTypeCreateSmoke: SetCurrent(ld, KOVObjLoadSmoke(core, scene, p)); break;
    case KOVParmTypeCreatePremodeled: {
      const KOVParmCreatePremodeled &pm = p->create_premodeled;
      SetCurrent(ld, KOVObjPremodeledNew(core, scene, pm.style, pm.arg_count, pm.args));
      break;
    }
    case KOVParmTypeTranslate: KOVObjLoadTranslate(core, scene, CurObject(*ld), p); break;
    case KOVParmTypeTranslateRandom:
      KOVObjLoadTranslateRandom(core, scene, CurObject(*ld), p);
      break;
    // Types not handled above go to the current object, where a type unknown there too is silently
    // ignored.
    default: ApplyObjectParm(ld, p); break;
  }
  return true;
}

}  // namespace

KOVMission *KOVMissionLoadFromFile(KOVCore *core, const char *path, void *progress_data,
                                   KOVSceneProgressFunc progress_func, std::string *problem) {
  // These early returns leave problem untouched, so a caller that shows it should set it
  // beforehand.
  if (core == nullptr || core->scene == nullptr || Empty(path)) return nullptr;
  KOVParm **parms = nullptr;
  int total = 0;
  // The whole file is parsed before any line is applied, so an unreadable file leaves the current
  // scene as it was.
  if (KOVParmLoadFromFile(path, KOVParmFormatMission, &parms, &total, -1, nullptr, nullptr) != 0) {
    if (problem != nullptr) *problem = "Unable to read the file.";
    return nullptr;
  }

  const bool debug = core->options.runtime_debug;
  if (debug) printf("KOVMissionLoadFromFile(): Creating new mission...\n");
  KOVMission *mission = MissionStart();
  if (mission == nullptr) {
    if (problem != nullptr) *problem = "Not enough memory to load it.";
    KOVParmDeleteAll(&parms, &total);
    return nullptr;
  }

  // Value initialization zeroes the record, which gives a start at the origin with zero direction
  // when no begin keyword appears. The two indexes are then set to -1, because 0 would name a real
  // entry.
  MissionLoad ld{};
  ld.core = core;
  ld.scene = core->scene;
  ld.mission = mission;
  ld.path = path;
  ld.progress_data = progress_data;
  ld.progress_func = progress_func;
  ld.problem = problem;
  ld.objective = -1;
  ld.obj_num = -1;
  for (int i = 0; i < total; i++) {
    if (parms[i] == nullptr) continue;
    // Lines take effect strictly in file order, each relying on what earlier ones left in the
    // record. On failure both the mission and the parsed lines are released here, so the caller
    // has nothing to free.
    if (!ApplyParm(&ld, parms[i])) {
      KOVMissionDelete(mission);
      KOVParmDeleteAll(&parms, &total);
      return nullptr;
    }
  }
  // The names borrowed by the load record become invalid here. The mission stays usable because
  // its texts were copied by ReplaceString.
  KOVParmDeleteAll(&parms, &total);

  if (debug) {
    printf("KOVMissionLoadFromFile(): Loaded new mission with %i objectives.\n",
           mission->total_objectives);
  }
  return mission;
}

std::string KOVMissionDataPath(const char *name) {
  if (Empty(name)) return "";
  if (!ISPATHABSOLUTE(name)) {
    // Either directory may end up being used, so the longer one is measured. With directories of
    // 20 and 30 characters and a name of 10, the sum is 30 + 1 + 10 = 41, the 1 being the
    // separator. An absolute name is not joined and skips the test.
    const size_t dir = std::max(strlen(local_data_dir), strlen(global_data_dir));
    if (dir + 1 + strlen(name) > static_cast<size_t>(KOVPathMax)) return "";
  }
  return DataFilePath(local_data_dir, global_data_dir, name);
}

char *KOVMissionLoadDescription(const char *path) {
  if (Empty(path)) return nullptr;
  KOVParm **parms = nullptr;
  int total = 0;
  if (KOVParmLoadFromFile(path, KOVParmFormatMission, &parms, &total, KOVParmTypeDescription,
                          nullptr, nullptr) != 0) {
    return nullptr;
  }
  // Taking the last description matches the full load, where each description line replaces the
  // one before, so the briefing and the mission agree.
  const char *last = nullptr;
  for (int i = 0; i < total; i++) {
    const KOVParm *p = parms[i];
    if (p != nullptr && p->type == KOVParmTypeDescription &&
        p->description.description != nullptr) {
      last = p->description.description;
    }
  }
  // Must precede the deletion below, because last points into the parsed lines.
  char *copy = CopyOrNull(last);
  KOVParmDeleteAll(&parms, &total);
  return copy;
}

int KOVMissionGetInterceptNameFromScene(const char *scene_path, const char *name,
                                        KOVParm *intercept) {
  if (Empty(scene_path) || Empty(name) || intercept == nullptr ||
      intercept->type != KOVParmTypeMissionAddIntercept) {
    return -1;
  }
  KOVParm **parms = nullptr;
  int total = 0;
  if (KOVParmLoadFromFile(scene_path, KOVParmFormatScene, &parms, &total, -1, nullptr, nullptr) !=
      0) {
    return -1;
  }
  // Borrowed from the parsed lines and null until the first object_name, so a translate before any
  // name is passed over.
  const char *cur_name = nullptr;
  bool placed = false;  // a position was taken for the current name
  for (int i = 0; i < total; i++) {
    const KOVParm *p = parms[i];
    if (p == nullptr) continue;
    switch (p->type) {
      case KOVParmTypeVersion: KOVSceneWarnIfNewer(scene_path, p->version); break;
      case KOVParmTypeObjectName:
        cur_name = p->object_name.name;
        // A new name allows a position to be taken again. For "pad", a translate to 1 2 3 followed
        // by one to 4 5 6 leaves 1 2 3; a second object named "Pad" at 7 8 9 then replaces it.
        placed = false;
        break;
      case KOVParmTypeTranslate:
        if (placed || cur_name == nullptr || strcasecmp(cur_name, name) != 0) break;
        // The position is skipped without setting placed, so a later translate of the same object
        // can still supply it.
        if (!FinitePlace(p->translate)) break;
        intercept->mission_add_intercept.x = p->translate.x;
        intercept->mission_add_intercept.y = p->translate.y;
        intercept->mission_add_intercept.z = p->translate.z;
        // Set only along with a position: when nothing matches, the caller's record keeps the
        // values it came with, which is the only sign that the name was not found.
        intercept->mission_add_intercept.radius = kSceneInterceptRadius;
        placed = true;
        break;
      default: break;
    }
  }
  KOVParmDeleteAll(&parms, &total);
  return 0;
}
