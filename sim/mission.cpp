// Missions: the record, the objectives' advance to success or failure, the
// notifications from the simulation and the once-a-second check.
#include "sim/mission.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/clock.h"
#include "core/core.h"
#include "core/lookup.h"
#include "core/message.h"
#include "sim/missionlog.h"
#include "sim/objops.h"
#include "util/strings.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Score a pilot earns for each person taken aboard and for each dropped off.
constexpr int kScorePerHuman = 50;

constexpr const char *kBannerFailed = "MISSION FAILED";
constexpr const char *kBannerPressSpace = "PRESS SPACE TO CONTINUE";
constexpr const char *kBannerAccomplished = "MISSION ACCOMPLISHED";

// Longest arrive-at name shown by the progress read-out.
constexpr int kStatsNameMax = 79;
// Longest time left the read-out converts to whole seconds (about 31 700 years).
constexpr float kLongestTimeLeft = 1.0e12f;

// A null string given to %s is undefined behaviour, so text that may be missing goes through here
// before it is printed.
const char *TextOrNull(const char *s) {
  return s != nullptr ? s : "(null)";
}

// "" for one person, "s" otherwise.
const char *PluralSuffix(int n) {
  return n == 1 ? "" : "s";
}

// Seconds truncated to a whole number, held where a long holds them.
long WholeSeconds(float t) {
  // The clamp has to come before the cast: converting a float beyond the range of long is
  // undefined, while 1.0e12 fits a 64-bit long.
  return static_cast<long>(std::min(t, kLongestTimeLeft));
}

bool Debug(const KOVCore *core) {
  return core != nullptr && core->options.runtime_debug;
}

// With 3 objectives the indexes 0 to 2 are valid. Both ways a mission ends leave cur_objective at
// 3, so "no current objective" is how the rest of the code recognises a finished mission. A
// mission with no objectives gives false from the start.
bool ObjectiveValid(const KOVMission *mission) {
  return mission->objectives != nullptr && mission->cur_objective >= 0 &&
         mission->cur_objective < mission->total_objectives;
}

// Points into the mission's own array, so it stays usable after cur_objective moves on, until the
// mission is deleted.
KOVMissionObjective *CurObjective(KOVMission *mission) {
  return ObjectiveValid(mission) ? &mission->objectives[mission->cur_objective] : nullptr;
}

// Passengers aboard the object; 0 without on-board data or for a negative count.
int PassengersAboard(KOVObject *obj) {
  int *passengers = nullptr;
  if (obj == nullptr ||
      KOVObjGetOnBoardPtr(obj, nullptr, &passengers, nullptr, nullptr, nullptr, nullptr) != 0 ||
      passengers == nullptr) {
    return 0;
  }
  return std::max(*passengers, 0);
}

// What a notification works on: the scene, the mission, the current objective,
// whether the object is the player's aircraft, the current pilot when it is,
// and the name the log gives the object.
struct Notice {
  KOVScene *scene;
  KOVMission *mission;
  // Null when no objective is current. It is taken once at the opening and does not follow
  // cur_objective if the mission advances during the notification.
  KOVMissionObjective *objective;
  bool is_player;
  KOVPlayerStat *pilot;  // null unless the object is the player's and a pilot is current
  // Borrowed from the pilot or the object, not copied, so it is good only as long as they are. It
  // is null when there is no pilot name and the object has no name either.
  const char *name;
};

// The common opening of the notifications: false when nothing is to be done.
bool OpenNotice(KOVCore *core, KOVObject *obj, Notice *n) {
  // On false the notice is left unfilled, so callers must return without reading it.
  if (core == nullptr || core->scene == nullptr || core->mission == nullptr || obj == nullptr) {
    return false;
  }
  n->scene = core->scene;
  n->mission = core->mission;
  n->objective = CurObjective(core->mission);
  n->is_player = obj == core->scene->player_obj;
  // The pilot is looked up only for the player's aircraft. Other objects get null here, which
  // keeps their rescues and crashes out of the pilot's record.
  n->pilot = n->is_player ? KOVPlayerStatCurrent(core, nullptr) : nullptr;
  n->name = n->pilot != nullptr && n->pilot->name != nullptr ? n->pilot->name : obj->obj_name;
  return true;
}

// Reads the object's position, so the object must still exist when the event is logged.
void Log(KOVCore *core, const Notice &n, KOVObject *obj, int code, const std::string &text) {
  KOVMissionLogEvent(core, n.mission, code, -1.0f, obj->obj_pos, nullptr, 0, text.c_str(),
                     mission_log_file);
}

// Unloads every passenger of the object; counts them for the player's pilot
// and logs the drop-off. The number unloaded.
int DropOff(KOVCore *core, const Notice &n, KOVObject *obj) {
  // This changes the number aboard. A caller that needs the count from before the unloading has to
  // read it first.
  const int unloaded = KOVSimOpPassengersUnloadAll(n.scene, obj);
  if (unloaded <= 0) return 0;
  if (n.pilot != nullptr) {
    n.pilot->rescues += unloaded;
    // Three people dropped off add 3 rescues and 150 points. As boarding earned the same amount, a
    // person carried all the way brings 100 points.
    n.pilot->score += kScorePerHuman * unloaded;
  }
  Log(core, n, obj, KOVMissionLogEventTypeDropOff,
      StringFormat("%s dropped off %i passenger%s", KOVMissionLogName(n.name), unloaded,
                   PluralSuffix(unloaded)));
  return unloaded;
}

// People came aboard, by the hoist or on foot.
void TakenAboard(KOVCore *core, KOVObject *obj, int humans) {
  Notice n;
  if (!OpenNotice(core, obj, &n) || n.objective == nullptr) return;
  // Scoring needs a pilot, but the log entry and the objective's count below do not: people taken
  // aboard by another object count as well.
  if (n.pilot != nullptr) n.pilot->score += kScorePerHuman * humans;
  Log(core, n, obj, KOVMissionLogEventTypePickUp,
      StringFormat("%s picked up %i passenger%s", KOVMissionLogName(n.name), humans,
                   PluralSuffix(humans)));
  KOVMissionObjective *o = n.objective;
  // A pick-up-and-arrive objective gets its log entry and score here too, but its count goes down
  // only at the landing.
  if (o->type != KOVMissionObjectiveTypePickUp) return;
  // With 3 to rescue, taking 2 aboard leaves 1. Two more would give -1, so the test below accepts
  // negative values as done.
  o->humans_need_rescue -= humans;
  if (o->humans_need_rescue <= 0) KOVMissionDoObjectiveSuccess(n.mission, n.scene);
}

// Both states must hold, so a landing cannot decide an objective or a mission that is already
// decided.
bool Open(const KOVMission *mission, const KOVMissionObjective *o) {
  return o->state == KOVMissionObjectiveStateIncomplete &&
         mission->state == KOVMissionStateInProgress;
}

// The current objective's time limit at a check, `elapsed` simulated seconds
// after the previous one.
void CheckTimeLimit(KOVCore *core, KOVMission *mission, KOVScene *scene, float elapsed) {
  // Not tested for null: the caller must have checked that an objective is current.
  KOVMissionObjective *o = CurObjective(mission);
  const bool debug = Debug(core);
  switch (o->type) {
    case KOVMissionObjectiveTypeArrive:
    case KOVMissionObjectiveTypePickUpArrive:
      // Zero or less means no limit, so such an objective never expires here.
      if (o->time_left <= 0.0f) return;
      o->time_left -= elapsed;
      // Expiry is noticed at a check, not at the exact moment: 0.5 s left and 1.0 s elapsed gives
      // -0.5, which fails the objective now.
      if (o->time_left > 0.0f) return;
      if (debug) {
        printf(o->type == KOVMissionObjectiveTypeArrive
                   ? "KOVMissionObjectiveManage(): Mission objective time expired to arrive.\n"
                   : "KOVMissionObjectiveManage(): Mission objective time expired to pick up "
                     "and arrive.\n");
      }
      KOVMissionDoObjectiveFailed(mission, scene);
      return;
    case KOVMissionObjectiveTypePickUp: {
      // An expiry that the objective survived leaves the value at zero or below, so later checks
      // stop at this line.
      if (o->time_left <= 0.0f) return;
      o->time_left -= elapsed;
      if (o->time_left > 0.0f) return;
      // Expired: the objective stands when everyone still missing is aboard,
      // and has no limit from now on.
      if (o->humans_need_rescue - PassengersAboard(scene->player_obj) < 1) return;
      if (debug)
        printf("KOVMissionObjectiveManage(): Mission objective time expired to pick up.\n");
      KOVMissionDoObjectiveFailed(mission, scene);
      return;
    }
    // Other objective types have no time limit, whatever time_left holds.
    default: return;
  }
}

}  // namespace

KOVMission *KOVMissionNew() {
  // The zeroed record has null pointers and zero counts, so it can go to KOVMissionDelete even
  // when only partly filled in. The result is null when memory runs out.
  return static_cast<KOVMission *>(calloc(1, sizeof(KOVMission)));
}

// The mission owns its strings and its objective array, and all must come from the malloc family
// because they are released with free. The caller has to drop its own pointer to the mission
// afterwards.
void KOVMissionDelete(KOVMission *mission) {
  if (mission == nullptr) return;
  for (int i = 0; i < mission->total_objectives && mission->objectives != nullptr; i++) {
    KOVMissionObjective *o = &mission->objectives[i];
    free(o->arrive_at);
    free(o->message_success);
    free(o->message_fail);
  }
  free(mission->objectives);
  free(mission->title);
  free(mission->description);
  free(mission->begin_at);
  free(mission->scene_file);
  free(mission->player_model_file);
  free(mission->pilots_file);
  free(mission);
}

// One failed objective fails the whole mission. Returns 1 when the failure was set, -1 without a
// mission or scene.
int KOVMissionDoObjectiveFailed(KOVMission *mission, KOVScene *scene) {
  if (mission == nullptr || scene == nullptr) return -1;
  if (KOVMissionObjective *o = CurObjective(mission)) {
    o->state = KOVMissionObjectiveStateFailed;
    if (o->message_fail != nullptr) KOVMessageAdd(scene, o->message_fail);
    // Jumps past the objectives that remain: if number 1 of 4 fails, the index becomes 4. From
    // then on the notifications find no objective and neither score nor log anything.
    mission->cur_objective = mission->total_objectives;
  }
  mission->state = KOVMissionStateFailed;
  KOVBannerMessageAppend(scene, nullptr);
  KOVBannerMessageAppend(scene, kBannerFailed);
  KOVBannerMessageAppend(scene, kBannerPressSpace);
  // Holds back the next check, so KOVMissionManage keeps returning 0 for KOVMissionEndDelay ms
  // before it reports the end.
  mission->next_check = static_cast<std::uint64_t>(cur_millitime) + KOVMissionEndDelay;
  return 1;
}

// Returns 0 when another objective follows, 1 when the mission is accomplished, -1 without a
// mission or scene. With no current objective the mission is accomplished at once.
int KOVMissionDoObjectiveSuccess(KOVMission *mission, KOVScene *scene) {
  if (mission == nullptr || scene == nullptr) return -1;
  if (KOVMissionObjective *o = CurObjective(mission)) {
    o->state = KOVMissionObjectiveStateSucceeded;
    if (o->message_success != nullptr) KOVMessageAdd(scene, o->message_success);
    KOVObject *player = scene->player_obj;
    if (player != nullptr && player->obj_type == KOVObjTypeAircraft &&
        player->obj_data != nullptr) {
      auto *ac = static_cast<KOVObjAircraft *>(player->obj_data);
      // Moves on to the next way point and stays at the last one: with 3 way points the index goes
      // 0, 1, 2, 2. With none it becomes -1.
      ac->intercept_current = std::min(ac->intercept_current + 1, ac->total_intercepts - 1);
    }
    mission->cur_objective++;
    if (mission->cur_objective < mission->total_objectives) return 0;
  }
  mission->state = KOVMissionStateAccomplished;
  KOVBannerMessageAppend(scene, nullptr);
  KOVBannerMessageAppend(scene, kBannerAccomplished);
  mission->next_check = static_cast<std::uint64_t>(cur_millitime) + KOVMissionEndDelay;
  return 1;
}

// One match among the touched objects is enough, and case is ignored. Empty slots and unnamed
// objects are skipped; a missing list or name gives 0.
int KOVMissionGroundContactMatchName(KOVObject **objects, int total, const int *obj_nums,
                                     int total_nums, const char *name) {
  if (obj_nums == nullptr || name == nullptr) return 0;
  for (int i = 0; i < total_nums; i++) {
    const KOVObject *obj = KOVObjGetPtr(objects, total, obj_nums[i]);
    if (obj != nullptr && obj->obj_name != nullptr && strcasecmp(obj->obj_name, name) == 0) {
      return 1;
    }
  }
  return 0;
}

void KOVMissionDestroyNotify(KOVCore *core, KOVObject *obj) {
  Notice n;
  if (!OpenNotice(core, obj, &n)) return;
  if (Debug(core)) {
    printf("KOVMissionDestroyNotify(): Got destroy notify for object \"%s\".\n",
           TextOrNull(obj->obj_name));
  }
  // Once the mission is decided no objective is current, so a later crash is neither counted nor
  // logged.
  if (n.objective == nullptr) return;
  if (n.pilot != nullptr) n.pilot->crashes++;
  Log(core, n, obj, KOVMissionLogEventTypeCrash,
      StringFormat("%s crashed", KOVMissionLogName(n.name)));
  const int type = n.objective->type;
  const bool counts = type == KOVMissionObjectiveTypeArrive ||
                      type == KOVMissionObjectiveTypePickUp ||
                      type == KOVMissionObjectiveTypePickUpArrive;
  // Other objects' crashes are logged above but do not fail the mission.
  if (counts && n.is_player) KOVMissionDoObjectiveFailed(n.mission, n.scene);
}

void KOVMissionHoistInNotify(KOVCore *core, KOVObject *obj, int humans) {
  // Negative counts must stop here, as they would raise the number still to be rescued. The
  // pointers are tested before OpenNotice does it again because the debug line reads the object's
  // name.
  if (humans <= 0 || core == nullptr || core->scene == nullptr || core->mission == nullptr ||
      obj == nullptr) {
    return;
  }
  if (Debug(core)) {
    printf("KOVMissionHoistInNotify(): Got hoist in notify for object \"%s\" for %i humans.\n",
           TextOrNull(obj->obj_name), humans);
  }
  TakenAboard(core, obj, humans);
}

void KOVMissionPassengersEnterNotify(KOVCore *core, KOVObject *obj, int humans) {
  if (humans <= 0 || core == nullptr || core->scene == nullptr || core->mission == nullptr ||
      obj == nullptr) {
    return;
  }
  if (Debug(core)) {
    printf("KOVMissionPassengersEnterNotify(): Got enter notify for object \"%s\" for %i humans.\n",
           TextOrNull(obj->obj_name), humans);
  }
  TakenAboard(core, obj, humans);
}

// Leaving changes no score or objective by itself; drop-offs at the destination are handled in
// KOVMissionLandNotify.
void KOVMissionPassengersLeaveNotify(KOVCore *, KOVObject *, int) {}

void KOVMissionLandNotify(KOVCore *core, KOVObject *obj, const int *obj_nums, int total) {
  Notice n;
  if (!OpenNotice(core, obj, &n)) return;
  if (Debug(core)) {
    printf("KOVMissionLandNotify(): Got land notify for object \"%s\".\n",
           TextOrNull(obj->obj_name));
  }
  KOVMissionObjective *o = n.objective;
  if (o == nullptr) return;
  if (o->type != KOVMissionObjectiveTypeArrive && o->type != KOVMissionObjectiveTypePickUpArrive) {
    return;
  }
  // Landing anywhere but at the named object does nothing: the passengers stay aboard and the
  // objective stays open.
  if (o->arrive_at == nullptr || obj_nums == nullptr || core->objects == nullptr ||
      !KOVMissionGroundContactMatchName(core->objects, core->total_objects, obj_nums, total,
                                        o->arrive_at)) {
    return;
  }
  if (o->type == KOVMissionObjectiveTypeArrive) {
    DropOff(core, n, obj);
    // Any object landing here unloads its passengers, but only the player's arrival completes the
    // objective.
    if (n.is_player && Open(n.mission, o)) KOVMissionDoObjectiveSuccess(n.mission, n.scene);
    return;
  }
  // Pick up and arrive: whoever lands them counts.
  const int aboard = PassengersAboard(obj);
  // Must follow the count above, since unloading empties the object.
  DropOff(core, n, obj);
  // With 5 to rescue, landing 3 leaves 2 and the objective stays open; landing 2 more brings it to
  // 0 and completes it.
  o->humans_need_rescue -= aboard;
  if (o->humans_need_rescue <= 0 && Open(n.mission, o)) {
    KOVMissionDoObjectiveSuccess(n.mission, n.scene);
  }
}

// Returns 0 while the mission goes on, 1 when accomplished, 2 when failed, and -1 without a
// mission or in a state it cannot report.
int KOVMissionManage(KOVCore *core) {
  KOVMission *mission = core != nullptr ? core->mission : nullptr;
  if (mission == nullptr) return -1;

  // Simulated seconds: a 50 ms pass at compression 2 adds 0.1. This comes before the early return
  // below so that passes without a check count too.
  mission->time_spent += static_cast<float>(lapsed_millitime) * time_compression / 1000.0f;

  const auto now = static_cast<std::uint64_t>(cur_millitime);
  if (now < mission->next_check) return 0;
  // Set before the time limit is tested, because a failure there replaces it with the
  // longer-lasting end delay; the other order would overwrite that delay.
  mission->next_check = now + mission->check_interval;
  // Checks are spaced by the program clock but limits run in simulated time: 1000 ms between
  // checks at compression 8 takes 8 s off the limit.
  const float elapsed = mission->time_spent - mission->time_spent_at_last_check;
  mission->time_spent_at_last_check = mission->time_spent;

  if (ObjectiveValid(mission) && mission->state == KOVMissionStateInProgress) {
    if (core->scene == nullptr) return 0;
    CheckTimeLimit(core, mission, core->scene, elapsed);
    // A mission that failed in this very check still returns 0; the result is reported by a later
    // check, once the end delay is over.
    return 0;
  }

  switch (mission->state) {
    case KOVMissionStateFailed: return 2;
    case KOVMissionStateAccomplished: return 1;
    default:
      // A mission still in progress but without a current objective also ends up here.
      fprintf(stderr, "KOVMissionManage(): Unsupported mission state %i, returning as error.\n",
              mission->state);
      return -1;
  }
}

void KOVMissionPrintStats(KOVCore *core, KOVScene *scene, KOVMission *mission, KOVObject *obj) {
  if (scene == nullptr) return;

  int *passengers = nullptr, *passengers_max = nullptr;
  int aboard = 0, capacity = 0;
  if (obj != nullptr && KOVObjGetOnBoardPtr(obj, nullptr, &passengers, &passengers_max, nullptr,
                                            nullptr, nullptr) == 0) {
    // Without on-board data both numbers keep their zeros and the line reads "Passengers: 0(0)".
    if (passengers != nullptr) aboard = *passengers;
    if (passengers_max != nullptr) capacity = *passengers_max;
  }
  KOVMessageAdd(scene, StringFormat("%s: %i(%i)", "Passengers", aboard, capacity).c_str());

  if (mission == nullptr) return;

  if (const KOVMissionObjective *o = CurObjective(mission)) {
    const bool limited = o->time_left > 0.0f;
    // The duration text is the clock's buffer: used before the next call.
    const char *left =
        limited ? TextOrNull(KOVDeltaTimeString(core, WholeSeconds(o->time_left))) : "";
    switch (o->type) {
      case KOVMissionObjectiveTypeArrive:
        // The precision cuts a long destination name to its first 79 characters.
        KOVMessageAdd(scene, StringFormat("%s %.*s", "Mission in progress, enroute to",
                                          kStatsNameMax, TextOrNull(o->arrive_at))
                                 .c_str());
        if (limited) KOVMessageAdd(scene, StringFormat("%s %s", "Time left", left).c_str());
        break;
      case KOVMissionObjectiveTypePickUp:
      case KOVMissionObjectiveTypePickUpArrive:
        if (o->humans_need_rescue > 0) {
          KOVMessageAdd(scene, StringFormat("%s, %i %s", "Rescue in progress",
                                            o->humans_need_rescue, "more to find...")
                                   .c_str());
        } else {
          KOVMessageAdd(scene, StringFormat("%s, %s", "Rescue in progress", "all found!").c_str());
        }
        if (limited) {
          KOVMessageAdd(scene, StringFormat("%s %s %s", "Time left", left,
                                            o->type == KOVMissionObjectiveTypePickUp
                                                ? "to pick up all!"
                                                : "to get all to safety!")
                                   .c_str());
        }
        break;
      default: break;
    }
    // The mission's state is reported below only when no objective is current.
    return;
  }

  switch (mission->state) {
    case KOVMissionStateInProgress:
      KOVMessageAdd(scene, "Mission on stand by, please wait...");
      break;
    case KOVMissionStateFailed: KOVMessageAdd(scene, "Mission failed!"); break;
    case KOVMissionStateAccomplished: KOVMessageAdd(scene, "Rescue mission complete!"); break;
    default: break;
  }
}
