// Beginning and ending a flight.
//
// A flight exists while the core holds a scene and no menu is current. The
// begin operations show "Loading Simulation" with the busy cursor while the
// loaders run; the loading progress callback pumps window events, so nothing
// here keeps a menu pointer across a load.
#include "sim/flight.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/clock.h"
#include "core/core.h"
#include "core/lookup.h"
#include "core/message.h"
#include "core/pass.h"
#include "gctl/gctl.h"
#include "gw/gw.h"
#include "menu/menu.h"
#include "menu/menuswitch.h"
#include "sim/briefmap.h"
#include "sim/mission.h"
#include "sim/missionload.h"
#include "sim/missionlog.h"
#include "sound/music.h"
#include "sound/source.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/presetfile.h"
#include "world/scene.h"

namespace {

constexpr const char *kMenuLoading = "Loading Simulation";
constexpr const char *kMenuMain = "Main";
constexpr const char *kMenuFreeFlight = "Free Flight";
constexpr const char *kMenuMissionLogMap = "Mission Log Map";
constexpr const char *kMenuPlayer = "Player";
constexpr int kPilotListID = 60;

constexpr const char *kMissingTitle = "Missing Information";

// The two kinds of flight as a refusal names them: the dialog's title and
// what could not be begun.
struct FlightKind {
  const char *not_begun_title;
  const char *name;
};
constexpr FlightKind kMissionFlight = {"Mission Not Begun", "mission"};
constexpr FlightKind kFreeFlight = {"Free Flight Not Begun", "free flight"};

// Loading progress: a mission load fills the whole bar; a free flight gives
// the scene nine tenths and the player's aircraft the last tenth.
constexpr float kMissionProgressSpan = 1.0f;
constexpr float kSceneProgressSpan = 0.9f;
constexpr float kAircraftProgressStart = 0.9f;
constexpr float kAircraftProgressSpan = 0.1f;

constexpr float kNoon = 43200.0f;  // seconds since midnight
constexpr float kMinTextBrightness = 0.4f;

constexpr int kScoreForSuccess = 50;

constexpr const char *kResultFailed = "*** MISSION FAILED ***";
constexpr const char *kResultAccomplished = "*** MISSION ACCOMPLISHED ***";
constexpr const char *kResultAborted = "*** MISSION ABORTED ***";
constexpr const char *kResultUnknown = "Error tabulating mission results!";

bool Empty(const char *s) {
  return s == nullptr || *s == '\0';
}

void DebugLine(KOVCore *core, const char *text) {
  if (core->options.runtime_debug) printf("%s\n", text);
}

// Steps shared by both begin operations: the loading menu with its music and
// the busy cursor, then a scene record (the core's, or a new zeroed one).
// Null when no record could be made; the menus are then back on "Main".
KOVScene *ShowLoadingAndTakeScene(KOVCore *core) {
  KOVMenuSwitchToMenu(core, kMenuLoading);
  KOVMusicUpdate(core);
  GWSetInputBusy(core->display);
  if (core->scene == nullptr) core->scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
  if (core->scene == nullptr) {
    KOVMenuSwitchToMenu(core, kMenuMain);
    GWSetInputReady(core->display);
  }
  return core->scene;
}

// A load failed: the scene is emptied and freed and the menus go back to
// menu_name.
void AbandonLoad(KOVCore *core, const char *menu_name) {
  KOVSceneDestroy(core, core->scene, &core->objects, &core->total_objects);
  free(core->scene);
  core->scene = nullptr;
  KOVMenuSwitchToMenu(core, menu_name);
  GWSetInputReady(core->display);
}

// The menu to come back to when a flight cannot begin: the one Begin was
// pressed on, or "Main" when no menu is shown.
std::string MenuToComeBackTo(KOVCore *core) {
  const char *name = KOVMenuGetCurrentMenuName(core);
  return name != nullptr && *name != '\0' ? name : kMenuMain;
}

// Whether the object stands at a place and faces a way that are finite
// numbers.
bool FinitePlacement(const KOVObject *obj) {
  for (int i = 0; i < 3; i++)
    if (!std::isfinite(obj->obj_pos[i]) || !std::isfinite(obj->obj_dir[i])) return false;
  return true;
}

// Why the player's aircraft of a loaded flight cannot fly, or empty when it
// can: it must be there with a flight model, at a place of finite numbers.
// aircraft_file is the file it was to be loaded from (may be empty).
std::string PlayerProblem(const KOVScene *scene, const char *aircraft_file) {
  const KOVObject *player = scene->player_obj;
  const auto *aircraft = player != nullptr && player->obj_type == KOVObjTypeAircraft
                             ? static_cast<const KOVObjAircraft *>(player->obj_data)
                             : nullptr;
  if (aircraft == nullptr || aircraft->fdm == nullptr) {
    if (Empty(aircraft_file)) return "It names no player aircraft.";
    return std::string("Unable to load its player aircraft \"") + aircraft_file + "\".";
  }
  if (!FinitePlacement(player))
    return "Its player aircraft's starting place is not a finite number.";
  return "";
}

// Why a loaded mission cannot be flown, or empty when it can: its scene, its
// player's aircraft and an objective to fly for must all be there. Without an
// objective the mission could never end, and its check would complain at
// every pass.
std::string MissionProblem(const KOVMission *mission, const KOVScene *scene) {
  if (scene->realm == nullptr) return "It names no scene file.";
  const std::string player = PlayerProblem(scene, mission->player_model_file);
  if (!player.empty()) return player;
  if (mission->total_objectives <= 0) return "It has no objectives.";
  return "";
}

// Why the scenery file at path did not load (the scene loader's result).
std::string SceneryProblem(const char *path) {
  struct stat st {};
  if (stat(path, &st) != 0) return KOVSystemErrorText(errno) + ".";
  if (!S_ISREG(st.st_mode)) return "Unable to read the file.";
  return "Unable to load it.";
}

// A flight that cannot be begun: nothing of its load is kept, the menus go
// back to menu_name, and the player is told, in a warning and on standard
// error, why the file at path was not begun.
void RefuseFlight(KOVCore *core, const FlightKind &kind, const char *menu_name, const char *path,
                  const std::string &problem) {
  AbandonLoad(core, menu_name);
  fprintf(stderr, "%s: Unable to begin the %s: %s\n", path, kind.name, problem.c_str());
  const std::string message =
      std::string("Unable to begin the ") + kind.name + ":\n\n    " + path + "\n\n" + problem;
  GWOutputMessage(core->display, GWOutputMessageTypeWarning, kind.not_begun_title,
                  message.c_str(), nullptr);
}

// Where the player's aircraft is, or the origin without one.
void PlayerPosition(const KOVScene *scene, float pos[3]) {
  pos[0] = pos[1] = pos[2] = 0.0f;
  const KOVObject *player = scene != nullptr ? scene->player_obj : nullptr;
  if (player == nullptr) return;
  pos[0] = player->obj_pos[0];
  pos[1] = player->obj_pos[1];
  pos[2] = player->obj_pos[2];
}

// The pilot named in the log: the current pilot, else the player's aircraft.
const char *PilotNameForLog(KOVCore *core, const KOVScene *scene) {
  const KOVPlayerStat *pilot = KOVPlayerStatCurrent(core, nullptr);
  if (pilot != nullptr) return pilot->name;
  if (scene->player_obj != nullptr) return scene->player_obj->obj_name;
  return nullptr;
}

void LogTakeOff(KOVCore *core, KOVMission *mission, KOVScene *scene) {
  const std::string text = std::string(KOVMissionLogName(PilotNameForLog(core, scene))) +
                           " took off at " + KOVMissionLogName(mission->begin_at);
  float pos[3];
  PlayerPosition(scene, pos);
  KOVMissionLogEvent(core, mission, KOVMissionLogEventTypeTakeOff, scene->time_of_day, pos, nullptr,
                     0, text.c_str(), mission_log_file);
}

// The last steps of both begin operations, from the text colours to the
// welcome message: the flight runs from the next pass.
void StartFlight(KOVCore *core, KOVScene *scene) {
  KOVSetGlobalTextColorBrightness(core, KOVSimTextBrightness(scene->time_of_day));
  KOVMenuSwitchToMenu(core, nullptr);
  const KOVOptions &opt = core->options;
  KOVSceneSoundUpdate(core, opt.engine_sounds, opt.event_sounds, opt.voice_sounds, opt.music);
  const long now = KOVGetCurMilliTime();
  KOVResetTimmersCB(core, now >= 0 ? now : cur_millitime);
  core->help_page = 0;
  core->flir = 0;
  core->options.show_hud_text = 1;
  core->options.show_outside_text = 1;
  time_compression = 1.0f;
  GWSetInputReady(core->display);
  GWHideCursor(core->display);
  KOVMessageAdd(scene, scene->welcome_message);
}

// The local time of day in seconds, or -1 when it cannot be read.
float LocalTimeOfDay() {
  const time_t now = time(nullptr);
  struct tm local {};
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) return -1.0f;
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// Counts the mission's result for the pilot (may be null) and returns the
// text for the log.
const char *TabulateMission(const KOVMission *mission, KOVPlayerStat *pilot) {
  switch (mission->state) {
    case KOVMissionStateFailed:
    case KOVMissionStateInProgress:
      if (pilot != nullptr) pilot->missions_failed++;
      break;
    case KOVMissionStateAccomplished:
      if (pilot != nullptr) {
        pilot->missions_succeeded++;
        pilot->score += kScoreForSuccess;
      }
      break;
    default:
      fprintf(stderr, "KOVSimEndMissionTabulate(): Unsupported mission progress state code `%i'\n",
              mission->state);
      break;
  }
  return KOVSimMissionResultText(mission->state);
}

// Selects the pilot list's item again so that its callback shows the pilot's
// new statistics.
void RefreshPilotList(KOVCore *core) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, kMenuPlayer);
  int n = -1;
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObjectByID(menu, kPilotListID, &n));
  if (list == nullptr || list->type != KOVMenuObjectTypeList) return;
  const int item = list->selected_item;
  list->selected_item = -1;
  KOVMenuListSelect(core->display, menu, n, item, 1, 0);
}

void EndMission(KOVCore *core) {
  DebugLine(core, "KOVSimEnd(): Tabulating mission results...");
  KOVMission *mission = core->mission;
  KOVScene *scene = core->scene;
  if (scene != nullptr) {
    const char *result = TabulateMission(mission, KOVPlayerStatCurrent(core, nullptr));
    float pos[3];
    PlayerPosition(scene, pos);
    KOVMissionLogEvent(core, mission, KOVMissionLogEventTypeMissionEnd, scene->time_of_day, pos,
                       nullptr, 0, result, mission_log_file);
    RefreshPilotList(core);
    KOVMissionLoadMissionLogToMenuMap(core, KOVMatchMenuByNamePtr(core, kMenuMissionLogMap),
                                      mission_log_file);
  }
  KOVMissionDelete(mission);
  core->mission = nullptr;
}

}  // namespace

float KOVSimTextBrightness(float t) {
  const float b = t <= kNoon ? t / kNoon : 1.0f - (t - kNoon) / kNoon;
  return b > kMinTextBrightness ? b : kMinTextBrightness;
}

const char *KOVSimMissionResultText(int state) {
  switch (state) {
    case KOVMissionStateFailed: return kResultFailed;
    case KOVMissionStateAccomplished: return kResultAccomplished;
    case KOVMissionStateInProgress: return kResultAborted;
    default: return kResultUnknown;
  }
}

int KOVSimBeginMission(KOVCore *core, const char *path) {
  if (core == nullptr || core->display == nullptr) return -1;
  if (Empty(path)) {
    GWOutputMessage(core->display, GWOutputMessageTypeWarning, kMissingTitle, "No mission selected",
                    "You need to select a mission");
    return -1;
  }
  const std::string back = MenuToComeBackTo(core);
  KOVScene *scene = ShowLoadingAndTakeScene(core);
  if (scene == nullptr) return -1;
  KOVMissionDelete(core->mission);
  core->mission = nullptr;
  KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
  GCtlResetValues(core->gctl);

  // A mission that cannot be flown whole is not begun: nothing of it is
  // kept, no log is written, and the player is told why.
  KOVProgressCBData progress{core, 0.0f, kMissionProgressSpan, 0};
  std::string problem;
  KOVMission *mission = KOVMissionLoadFromFile(core, path, &progress, KOVLoadProgressCB, &problem);
  if (mission != nullptr) {
    problem = MissionProblem(mission, scene);
  } else if (problem.empty()) {
    problem = "Unable to load it.";
  }
  if (!problem.empty()) {
    KOVMissionDelete(mission);
    RefuseFlight(core, kMissionFlight, back.c_str(), path, problem);
    return -1;
  }
  core->mission = mission;
  KOVMissionLogReset(core, mission, mission_log_file);
  LogTakeOff(core, mission, scene);
  StartFlight(core, scene);
  return 0;
}

int KOVSimBeginFreeFlight(KOVCore *core, const char *scene_path, const char *aircraft_path,
                          const float *pos, const float *dir, const char *weather_preset,
                          int system_time) {
  if (core == nullptr || core->display == nullptr) return -1;
  if (Empty(aircraft_path)) {
    GWOutputMessage(core->display, GWOutputMessageTypeWarning, kMissingTitle,
                    "No aircraft selected", "You need to select an aircraft for free flight");
    return -1;
  }
  if (Empty(scene_path)) {
    GWOutputMessage(core->display, GWOutputMessageTypeWarning, kMissingTitle, "No scenery selected",
                    "You need to select a scenery to fly in");
    return -1;
  }
  const std::string back = MenuToComeBackTo(core);
  KOVScene *scene = ShowLoadingAndTakeScene(core);
  if (scene == nullptr) return -1;
  KOVSceneDestroy(core, scene, &core->objects, &core->total_objects);
  GCtlResetValues(core->gctl);

  // A free flight that cannot be flown whole is refused as a mission is.
  KOVProgressCBData progress{core, 0.0f, kSceneProgressSpan, 0};
  if (KOVSceneLoadFromFile(core, scene, scene_path, weather_preset, &progress, KOVLoadProgressCB) !=
      0) {
    RefuseFlight(core, kFreeFlight, back.c_str(), scene_path, SceneryProblem(scene_path));
    return -1;
  }
  progress.start = kAircraftProgressStart;
  progress.span = kAircraftProgressSpan;
  KOVLoadProgressCB(&progress, 0, 1);
  KOVSceneAddPlayerObject(core, scene, aircraft_path, pos, dir);
  KOVLoadProgressCB(&progress, 1, 1);
  const std::string problem = PlayerProblem(scene, aircraft_path);
  if (!problem.empty()) {
    RefuseFlight(core, kFreeFlight, back.c_str(), scene_path, problem);
    return -1;
  }

  if (system_time) {
    const float t = LocalTimeOfDay();
    if (t >= 0.0f) scene->time_of_day = t;
  }
  StartFlight(core, scene);
  return 0;
}

void KOVSimEnd(KOVCore *core) {
  if (core == nullptr) return;
  DebugLine(core, "KOVSimEnd(): Ending simulation...");
  const char *menu_name = kMenuFreeFlight;
  if (core->mission != nullptr) {
    EndMission(core);
    menu_name = kMenuMissionLogMap;
  }
  KOVSceneDestroy(core, core->scene, &core->objects, &core->total_objects);
  free(core->scene);
  core->scene = nullptr;

  DebugLine(core, "KOVSimEnd(): Switching back to menus...");
  GWShowCursor(core->display);
  KOVMenuGLStateReset(core->display);
  KOVMenuSwitchToMenu(core, menu_name);
  GWKeyboardAutoRepeat(core->display, 1);
  DebugLine(core, "KOVSimEnd(): Done.");
}
