// Missions: the record of the mission being flown with its ordered
// objectives, the once-a-second check of time limits and of the mission's
// end, the notifications through which the simulation reports crashes,
// people taken aboard and landings, and the progress read-out.
// Calls: world (objects, on-board counts), core (clock, message and banner
// lines, the current pilot, duration texts), the mission log and the object
// operations (unloading passengers).
#ifndef KOV_SIM_MISSION_H
#define KOV_SIM_MISSION_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVObject;

enum KOVMissionState : int {
  KOVMissionStateInProgress = 0,
  KOVMissionStateFailed = 1,
  KOVMissionStateAccomplished = 2
};

// -1 for any other word in a mission file: such an objective never advances.
enum KOVMissionObjectiveType : int {
  KOVMissionObjectiveTypeArrive = 1,        // land at a named object
  KOVMissionObjectiveTypePickUp = 2,        // take people aboard
  KOVMissionObjectiveTypePickUpArrive = 3,  // take people aboard and land them at a named object
};

enum KOVMissionObjectiveState : int {
  KOVMissionObjectiveStateIncomplete = 0,
  KOVMissionObjectiveStateSucceeded = 1,
  KOVMissionObjectiveStateFailed = 2
};

struct KOVMissionObjective {
  int type;         // KOVMissionObjectiveType
  int state;        // KOVMissionObjectiveState
  float time_left;  // seconds; 0 or less: no time limit
  int humans_need_rescue;
  int humans_total;
  char *arrive_at;  // name of the object to land at, owned
  char *message_success;
  char *message_fail;
};

struct KOVMission {
  int state;  // KOVMissionState
  char *title;
  char *description;
  char *begin_at;  // where the player begins
  char *scene_file;
  char *player_model_file;
  char *pilots_file;  // written into the log header when set; nothing sets it
  KOVMissionObjective *objectives;
  int total_objectives;
  // The current objective; total_objectives once the mission has failed or
  // every objective is done.
  int cur_objective;
  float time_spent;                // simulated seconds since the mission began
  std::uint64_t next_check;        // program-clock ms of the next check
  std::uint64_t check_interval;    // ms
  std::uint64_t spare_timer;       // no behaviour depends on it
  std::uint64_t spare_interval;    // ms
  float time_spent_at_last_check;  // time_spent at the previous check (0 before the first)
};

// Milliseconds between two checks, and from the end of the mission to the
// check that reports it.
constexpr std::uint64_t KOVMissionCheckInterval = 1000;
constexpr std::uint64_t KOVMissionEndDelay = 5000;

// A zeroed mission, or null.
KOVMission *KOVMissionNew();
// Frees the mission with its objectives and texts; null is ignored.
void KOVMissionDelete(KOVMission *mission);

// The current objective fails and with it the mission: its message line, the
// banner, and the check that reports the end 5 s later. 1, or -1 for a missing
// argument.
int KOVMissionDoObjectiveFailed(KOVMission *mission, KOVScene *scene);
// The current objective succeeds: its message line, the player's next way
// point; 0 when objectives remain, else the mission is accomplished (banner)
// and 1. -1 for a missing argument.
int KOVMissionDoObjectiveSuccess(KOVMission *mission, KOVScene *scene);
// 1 when one of the listed object numbers names a live object whose name
// equals name without regard to case, else 0.
int KOVMissionGroundContactMatchName(KOVObject **objects, int total, const int *obj_nums,
                                     int total_nums, const char *name);

// Notifications from the simulation; each does nothing without a scene, a
// mission or an object, or once every objective is over.
// The object has crashed or been destroyed.
void KOVMissionDestroyNotify(KOVCore *core, KOVObject *obj);
// The aircraft took that many people aboard by the hoist, or by people
// walking aboard.
void KOVMissionHoistInNotify(KOVCore *core, KOVObject *obj, int humans);
void KOVMissionPassengersEnterNotify(KOVCore *core, KOVObject *obj, int humans);
// Does nothing.
void KOVMissionPassengersLeaveNotify(KOVCore *core, KOVObject *obj, int humans);
// The object touched down on the listed objects.
void KOVMissionLandNotify(KOVCore *core, KOVObject *obj, const int *obj_nums, int total);

// Once per pass: -1 no mission (or a state that cannot be handled), 0 keep
// flying, 1 accomplished (the caller ends the flight), 2 failed (the flight
// goes on until the player ends it).
int KOVMissionManage(KOVCore *core);

// Adds the progress lines (passengers aboard obj, then the current
// objective's or the mission's state) to the scene's message lines; mission
// may be null.
void KOVMissionPrintStats(KOVCore *core, KOVScene *scene, KOVMission *mission, KOVObject *obj);

#endif
