// Beginning and ending a flight in the whole program: a core made by the
// program's own start-up on the bundled data (its window, sound layer, menus
// and a pilots file with one pilot), flights begun through the menus' button
// callbacks, a few hundred passes of the per-pass manager on a driven clock,
// and the end: the pilot's numbers, "mission.log", the mission log map, and no
// object, GL texture or sound source left once the menus are back.
#include <AL/al.h>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/core.h"
#include "core/lookup.h"
#include "core/options.h"
#include "gw/gw.h"
#include "core/pass.h"
#include "gw/gw.h"
#include "gw/gwx.h"
#include "menu/menu.h"
#include "menu/menucb.h"
#include "menu/menuswitch.h"
#include "menu/menuvalue.h"
#include "models/texture.h"
#include "sim/flight.h"
#include "sim/mission.h"
#include "sound/sound.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "tests/support/program_start.h"
#include "tests/support/temp_dir.h"

// After the test framework, whose names X's macros would shadow.
#include <X11/Xlib.h>

namespace {

using kovtest::TempDir;

constexpr std::int64_t kPassMs = 20;
constexpr int kPasses = 300;
// 14:20 on some day: the clock the passes run on.
constexpr std::int64_t kStartSeconds = 20000LL * 86400 + 14 * 3600 + 20 * 60;
std::int64_t clock_ms = 0;

int DrivenClock(struct timeval *tv) {
  tv->tv_sec = static_cast<time_t>(clock_ms / 1000);
  tv->tv_usec = static_cast<suseconds_t>((clock_ms % 1000) * 1000);
  return 0;
}

std::string Slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process-wide paths and clock values start-up sets, put back after each
// test so that the other tests of this program see what they expect.
struct SavedGlobals {
  std::vector<std::pair<char *, std::string>> paths;
  std::int64_t millitime = cur_millitime, lapsed = lapsed_millitime;
  float compensation = time_compensation, compression = time_compression;
  std::string home;
  bool had_home;
  SavedGlobals() {
    for (char *p : {local_data_dir, global_data_dir, options_file, human_file, music_file,
                    textures_file, pilots_file, weather_file, mission_log_file})
      paths.emplace_back(p, p);
    const char *h = getenv("HOME");
    had_home = h != nullptr;
    if (had_home) home = h;
  }
  ~SavedGlobals() {
    for (auto &[dst, value] : paths) strcpy(dst, value.c_str());
    cur_millitime = millitime;
    lapsed_millitime = lapsed;
    time_compensation = compensation;
    time_compression = compression;
    if (had_home)
      setenv("HOME", home.c_str(), 1);
    else
      unsetenv("HOME");
    KOVSetClockSource(nullptr);
  }
};

class ProgramFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ms = kStartSeconds * 1000;
    KOVSetClockSource(DrivenClock);
    core = kovtest::StartProgramWithOnePilot(home_, 10);
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->recorder, nullptr) << "the sound layer did not start";
    window_visible = 1;
  }

  void TearDown() override {
    if (core != nullptr) KOVShutdown(core);
  }

  // The object of the given ID in any menu, with its menu.
  void *Object(int id, KOVMenu **menu_out = nullptr, int *n_out = nullptr) {
    for (int i = 0; i < core->total_menus; i++) {
      int n = -1;
      void *obj = KOVMenuGetObjectByID(core->menus[i], id, &n);
      if (obj == nullptr) continue;
      if (menu_out != nullptr) *menu_out = core->menus[i];
      if (n_out != nullptr) *n_out = n;
      return obj;
    }
    return nullptr;
  }

  // Selects the item of list id whose text begins with the given words.
  void SelectItem(int id, const char *text) {
    KOVMenu *menu = nullptr;
    int n = -1;
    auto *list = static_cast<KOVMenuList *>(Object(id, &menu, &n));
    ASSERT_NE(list, nullptr) << id;
    for (int i = 0; i < list->total_items; i++) {
      if (strncmp(list->items[i]->name, text, strlen(text)) != 0) continue;
      KOVMenuListSelect(core->display, menu, n, i, 1, 0);
      return;
    }
    FAIL() << text << " is not in list " << id;
  }

  void Press(int id) { KOVMenuButtonCB(Object(id), id, core); }

  void Passes(int count) {
    for (int i = 0; i < count && core->scene != nullptr; i++) {
      clock_ms += kPassMs;
      KOVManage(core);
    }
  }

  bool InFlight() { return core->scene != nullptr && KOVGetCurrentMenuPtr(core) == nullptr; }

  // Picks the named preset on the free flight's weather spin.
  void ChooseWeather(const char *name) {
    KOVMenu *menu = nullptr;
    int n = -1;
    auto *spin = static_cast<KOVMenuSpin *>(Object(80, &menu, &n));
    ASSERT_NE(spin, nullptr);
    for (int i = 0; i < spin->total_values; i++) {
      if (strcmp(spin->values[i], name) != 0) continue;
      KOVMenuSpinSetCurrentIndex(menu, n, i);
      return;
    }
    FAIL() << name << " is not a weather preset";
  }

  // Whether the X server repeats held keys, for every program on the desktop.
  bool DesktopAutoRepeat() {
    XKeyboardState state{};
    XGetKeyboardControl(core->display->x_display, &state);
    return state.global_auto_repeat == AutoRepeatModeOn;
  }

  // Whether a message line of the scene reads text.
  bool HasMessage(const char *text) {
    const KOVScene *scene = core->scene;
    for (int i = 0; i < scene->total_message_lines; i++)
      if (scene->message_lines[i] != nullptr && strcmp(scene->message_lines[i], text) == 0)
        return true;
    return false;
  }

  // What the player menu's statistics box says.
  std::string PilotStatistics() {
    auto *box = static_cast<KOVMenuMessageBox *>(Object(61));
    return box != nullptr && box->message != nullptr ? box->message : "";
  }

  // A flight starts with the display's state of play reset, whatever the last
  // one left: no infrared, no help page, texts shown, the pointer hidden.
  void LeaveStateOfPlay() {
    core->flir = 1;
    core->help_page = 2;
    core->options.show_hud_text = 0;
    core->options.show_outside_text = 0;
    time_compression = 8.0f;
  }
  void ExpectStateOfPlayReset() {
    EXPECT_EQ(core->flir, 0);
    EXPECT_EQ(core->help_page, 0);
    EXPECT_EQ(core->options.show_hud_text, 1);
    EXPECT_EQ(core->options.show_outside_text, 1);
    EXPECT_EQ(time_compression, 1.0f);
    EXPECT_FALSE(GWIsCursorShown(core->display)) << "the pointer is hidden in flight";
    // The texts are as bright as the time of day the flight begins at.
    const float b = KOVSimTextBrightness(core->scene->time_of_day);
    for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(core->options.message_color[i], b) << i;
  }

  std::string CurrentMenu() {
    const char *name = KOVMenuGetCurrentMenuName(core);
    return name != nullptr ? name : "";
  }

  // What the flight holds that must go with it: the GL textures of the scene
  // and of the objects' looks, and the sound sources playing for objects.
  void NoteFlightResources() {
    KOVScene *scene = core->scene;
    for (int i = 0; i < scene->total_textures; i++) {
      MOXTexture *t = scene->textures[i];
      if (t == nullptr) continue;
      for (int f = 0; f < t->frame_count; f++)
        if (t->frames[f] != 0) textures_.push_back(static_cast<GLuint>(t->frames[f]));
    }
    for (int i = 0; i < core->total_objects; i++) {
      KOVObject *obj = core->objects[i];
      if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr)
        continue;
      for (const KOVSoundSlot &slot :
           static_cast<KOVObjAircraft *>(obj->obj_data)->engine_sound_slots)
        if (slot.play != nullptr) sources_.push_back(slot.play->source);
    }
  }

  void ExpectNothingLeft() {
    EXPECT_EQ(core->scene, nullptr);
    EXPECT_EQ(core->mission, nullptr);
    for (int i = 0; i < core->total_objects; i++) EXPECT_EQ(core->objects[i], nullptr) << i;
    EXPECT_FALSE(textures_.empty());
    for (GLuint t : textures_) EXPECT_FALSE(glIsTexture(t)) << "texture " << t;
    for (ALuint s : sources_) EXPECT_FALSE(alIsSource(s)) << "source " << s;
  }

  KOVPlayerStat *Ann() { return KOVGetPlayerStatPtr(core, 0); }

  KOVMenuMap *LogMap() {
    KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Mission Log Map");
    for (int i = 0; menu != nullptr && i < menu->total_objects; i++) {
      auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
      if (obj != nullptr && obj->type == KOVMenuObjectTypeMap)
        return reinterpret_cast<KOVMenuMap *>(obj);
    }
    return nullptr;
  }

  SavedGlobals saved_;
  TempDir home_{"kov-flight"};
  KOVCore *core = nullptr;
  std::vector<GLuint> textures_;
  std::vector<ALuint> sources_;
};

TEST_F(ProgramFlight, AFreeFlightBegunFromTheMenusRunsAndEndsOnFreeFlightChangingNoPilot) {
  SelectItem(70, "Los Angeles");
  SelectItem(71, "Santa Monica Airport helipad");
  SelectItem(72, "");
  ChooseWeather("Foggy");
  auto *system_time = static_cast<KOVMenuSwitch *>(Object(81));
  ASSERT_NE(system_time, nullptr);
  system_time->state = 1;
  KOVMenuSwitchToMenu(core, "Free Flight Aircraft");
  LeaveStateOfPlay();
  XAutoRepeatOff(core->display->x_display);
  const time_t begun = time(nullptr);
  Press(74);
  const time_t loaded = time(nullptr);
  ASSERT_TRUE(InFlight());
  EXPECT_EQ(core->mission, nullptr);
  KOVScene *scene = core->scene;
  ASSERT_NE(scene->player_obj, nullptr);
  EXPECT_NEAR(scene->player_obj->obj_pos[0], -7300.0f, 1.0f);
  EXPECT_NEAR(scene->player_obj->obj_pos[1], 42580.0f, 1.0f);
  ExpectStateOfPlayReset();
  EXPECT_FLOAT_EQ(scene->atmosphere_dist_coeff, 0.3f) << "the chosen weather";
  // The system time switch: the sky shows the desktop's local time, read
  // while the flight loaded.
  struct tm local {};
  localtime_r(&begun, &local);
  const float then = local.tm_hour * 3600.0f + local.tm_min * 60.0f + local.tm_sec;
  const float loading = static_cast<float>(loaded - begun);
  EXPECT_NEAR(std::remainder(scene->time_of_day - then - loading / 2, 86400.0f), 0.0f,
              loading / 2 + 1.0f);
  EXPECT_TRUE(HasMessage("Welcome to Los Angeles. Watch for traffic around the airports."));
  NoteFlightResources();

  Passes(kPasses);
  ASSERT_TRUE(InFlight());
  EXPECT_EQ(scene->player_flight_ended, 0);

  const KOVPlayerStat before = *Ann();
  XAutoRepeatOff(core->display->x_display);  // as a held key in flight leaves it
  KOVSimEnd(core);
  EXPECT_EQ(CurrentMenu(), "Free Flight");
  ExpectNothingLeft();
  EXPECT_TRUE(DesktopAutoRepeat()) << "the desktop gets its key repeat back";
  EXPECT_TRUE(GWIsCursorShown(core->display));
  EXPECT_EQ(Ann()->score, before.score);
  EXPECT_EQ(Ann()->missions_failed, before.missions_failed);
  EXPECT_EQ(Ann()->missions_succeeded, before.missions_succeeded);
  std::ifstream log(mission_log_file);
  EXPECT_FALSE(log.good()) << "a free flight writes no mission log";
}

TEST_F(ProgramFlight, AMissionAccomplishedEndsItselfAndCountsFiftyForThePilot) {
  SelectItem(20, "Mountain Hiker");
  Press(23);  // briefing
  EXPECT_EQ(CurrentMenu(), "Mission Brief");
  Press(24);  // begin
  ASSERT_TRUE(InFlight());
  ASSERT_NE(core->mission, nullptr);
  ASSERT_NE(core->scene->welcome_message, nullptr);
  EXPECT_TRUE(HasMessage(core->scene->welcome_message)) << "the welcome message shows";
  NoteFlightResources();
  const std::string takeoff = Slurp(mission_log_file);
  EXPECT_NE(takeoff.find("Ann took off at Valley Hospital helipad"), std::string::npos) << takeoff;

  Passes(kPasses);
  ASSERT_TRUE(InFlight());
  ASSERT_EQ(core->mission->state, KOVMissionStateInProgress) << Slurp(mission_log_file);

  // Every objective done: the mission reports its end 5 s later by itself.
  while (KOVMissionDoObjectiveSuccess(core->mission, core->scene) == 0) {
  }
  Passes(6000 / kPassMs + 100);
  EXPECT_EQ(CurrentMenu(), "Mission Log Map");
  ExpectNothingLeft();
  EXPECT_EQ(Ann()->score, 60);
  EXPECT_EQ(Ann()->missions_succeeded, 1);
  EXPECT_EQ(Ann()->missions_failed, 0);

  const std::string log = Slurp(mission_log_file);
  EXPECT_NE(log.find("*** MISSION ACCOMPLISHED ***"), std::string::npos) << log;
  KOVMenuMap *map = LogMap();
  ASSERT_NE(map, nullptr);
  ASSERT_GE(map->total_markings, 2);
  ASSERT_NE(map->marking[0], nullptr);
  ASSERT_NE(map->marking[0]->description, nullptr);
  EXPECT_EQ(std::string(map->marking[0]->description), "Ann took off at Valley Hospital helipad");
  EXPECT_EQ(map->selected_marking, 0);
  EXPECT_EQ(map->scroll_x, static_cast<int>(-300 * 0.002f));
  ASSERT_NE(map->title, nullptr);
  EXPECT_EQ(std::string(map->title), "Mountain Hiker");
}

// A mission begun at a position has no place name, and its title holds an
// escaped line end: the log names the place "unknown" and keeps its header
// whole, so the log map has its title, its scene's background and only the
// flight's own markings.
TEST_F(ProgramFlight, ALogOfAMissionWithoutAPlaceNameAndWithATwoLineTitleReadsBackWhole) {
  const std::string mission = home_.Write("at_pos.mis",
                                          "name Night\\nFlight\n"
                                          "mission_scene_file scenery/mountain_valley.scn\n"
                                          "mission_begin_at_pos 300 -200 0 0 0 0\n"
                                          "player_model_file aircrafts/hh65.3d\n"
                                          "mission_objective_new arrive\n"
                                          "mission_objective_arrive_at helipad_hospital\n");
  ASSERT_EQ(KOVSimBeginMission(core, mission.c_str()), 0);
  ASSERT_NE(core->mission->title, nullptr);
  ASSERT_NE(strchr(core->mission->title, '\n'), nullptr) << core->mission->title;
  EXPECT_NE(Slurp(mission_log_file).find(":Ann took off at unknown\n"), std::string::npos)
      << Slurp(mission_log_file);
  KOVSimEnd(core);

  KOVMenuMap *map = LogMap();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->title, nullptr);
  EXPECT_EQ(std::string(map->title), "Night Flight");
  EXPECT_NE(map->bg_tex, nullptr) << "the scene's map image";
  std::vector<std::string> marked;
  for (int i = 0; i < map->total_markings; i++)
    if (map->marking[i] != nullptr && map->marking[i]->description != nullptr)
      marked.push_back(map->marking[i]->description);
  EXPECT_EQ(marked,
            (std::vector<std::string>{"Ann took off at unknown", "*** MISSION ABORTED ***"}));
}

TEST_F(ProgramFlight, AbortedAndFailedMissionsEndedByThePlayerBothCountAsFailed) {
  SelectItem(20, "Mountain Hiker");
  LeaveStateOfPlay();
  Press(24);
  ASSERT_TRUE(InFlight());
  ExpectStateOfPlayReset();
  // The mission is checked at the first pass, not a whole interval later.
  EXPECT_EQ(core->mission->next_check, 0u);
  NoteFlightResources();
  Passes(1);
  EXPECT_GT(core->mission->next_check, static_cast<std::uint64_t>(cur_millitime));
  Passes(kPasses);
  ASSERT_TRUE(InFlight());
  ASSERT_EQ(core->mission->state, KOVMissionStateInProgress);
  KOVSimEnd(core);
  EXPECT_EQ(CurrentMenu(), "Mission Log Map");
  ExpectNothingLeft();
  EXPECT_EQ(Ann()->missions_failed, 1);
  // The pilots menu already shows the new count.
  EXPECT_NE(PilotStatistics().find("(<bold>0<default> Succeeded <bold>1<default> Failed)"),
            std::string::npos)
      << PilotStatistics();
  EXPECT_EQ(Ann()->score, 10);
  EXPECT_NE(Slurp(mission_log_file).find("*** MISSION ABORTED ***"), std::string::npos);

  Press(24);
  ASSERT_TRUE(InFlight());
  KOVMissionDoObjectiveFailed(core->mission, core->scene);
  Passes(kPasses);
  ASSERT_TRUE(InFlight()) << "a failed mission flies on until the player ends it";
  KOVSimEnd(core);
  EXPECT_EQ(Ann()->missions_failed, 2);
  EXPECT_EQ(Ann()->score, 10);
  EXPECT_NE(Slurp(mission_log_file).find("*** MISSION FAILED ***"), std::string::npos);
}

TEST_F(ProgramFlight, BeginningOverAnUnendedFlightReusesItsSceneRecord) {
  SelectItem(20, "Beach Rescue");
  Press(24);
  ASSERT_TRUE(InFlight());
  KOVScene *first = core->scene;
  KOVMenuSwitchToMenu(core, "Free Flight");
  SelectItem(70, "Mountain");
  Press(74);
  ASSERT_TRUE(InFlight());
  EXPECT_EQ(core->scene, first);
  EXPECT_NE(core->mission, nullptr) << "a free flight leaves the mission record alone";
  KOVSimEnd(core);
  EXPECT_EQ(core->scene, nullptr);
}

// A mission is begun only with its scene, its player's aircraft at a place
// of finite numbers and an objective to fly for. Otherwise a warning names the file and what is
// wrong, and the program stays on the menu Begin was pressed on with nothing
// of the load left: no scene, no objects, no log, the pilot as he was, and
// no mission check complaining at every pass.
TEST_F(ProgramFlight, AMissionThatCannotBeFlownWholeIsNotBegunAndSaysWhy) {
  std::string noise(4096, '\0');
  std::mt19937 bytes(46);
  for (char &c : noise) c = static_cast<char>(bytes());
  const std::string kFlyable =
      "mission_scene_file scenery/mountain_valley.scn\n"
      "mission_begin_at helipad_hospital\n";
  const std::string kAircraft = "player_model_file aircrafts/hh65.3d\n";
  const std::string kObjective = "mission_objective_new arrive\n";
  struct Case {
    const char *what;
    std::string text;  // of the mission file; none: a folder in its place
    std::string problem;
  } const cases[] = {
      {"a folder in place of the file", "", "Unable to read the file."},
      {"random bytes", noise, "It names no scene file."},
      {"a scene file that does not exist",
       "mission_scene_file scenery/none.scn\n" + kAircraft + kObjective,
       "Unable to load its scene \"" + std::string(global_data_dir) + "/scenery/none.scn\"."},
      {"an aircraft file that does not exist",
       kFlyable + "player_model_file aircrafts/none.3d\n" + kObjective,
       "Unable to load its player aircraft \"" + std::string(global_data_dir) +
           "/aircrafts/none.3d\"."},
      {"no player aircraft", kFlyable + kObjective, "It names no player aircraft."},
      {"a begin place that is not a number",
       "mission_scene_file scenery/mountain_valley.scn\n"
       "mission_begin_at_pos 100 nan 0 0 0 0\n" +
           kAircraft + kObjective,
       "Its player aircraft's starting place is not a finite number."},
      {"no objective", kFlyable + kAircraft, "It has no objectives."},
  };
  const KOVPlayerStat before = *Ann();
  GWXDialog *dialog = &core->display->message_dialog;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = home_ / "folder.mis";
    if (c.text.empty())
      home_.Write("folder.mis/x", "");
    else
      path = home_.Write("broken.mis", c.text);
    KOVMenuSwitchToMenu(core, "Mission Brief");
    dialog->flags &= ~GWX_MAPPED;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVSimBeginMission(core, path.c_str()), -1);
    for (int i = 0; i < 100; i++) {
      clock_ms += kPassMs;
      KOVManage(core);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("KOVMissionManage"), std::string::npos) << err;

    EXPECT_EQ(CurrentMenu(), "Mission Brief");
    EXPECT_EQ(core->scene, nullptr);
    EXPECT_EQ(core->mission, nullptr);
    for (int i = 0; i < core->total_objects; i++) EXPECT_EQ(core->objects[i], nullptr) << i;
    EXPECT_FALSE(std::ifstream(mission_log_file).good()) << "no log is written";
    EXPECT_EQ(Ann()->score, before.score);
    EXPECT_EQ(Ann()->missions_failed, before.missions_failed);
    EXPECT_EQ(Ann()->crashes, before.crashes);

    ASSERT_TRUE(dialog->flags & GWX_MAPPED) << "a warning is shown";
    std::string shown;
    for (int i = 0; i < dialog->total_lines; i++) shown += std::string(dialog->lines[i]) + "\n";
    EXPECT_NE(shown.find(path), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.problem), std::string::npos) << shown;
  }
}

// A free flight is refused as a mission is: when its scenery or its
// aircraft does not load or it would start at a place that is not a finite
// number, a "Free Flight Not Begun" warning names the scenery file and what is
// wrong, and the program stays on the menu Begin was pressed on with nothing
// of the load left.
TEST_F(ProgramFlight, AFreeFlightThatCannotBeFlownIsNotBegunAndSaysWhy) {
  const std::string scenery = std::string(global_data_dir) + "/scenery/mountain_valley.scn";
  home_.Write("folder.scn/x", "");
  const std::string folder = home_ / "folder.scn";
  const float nan = std::nanf("");
  struct Case {
    const char *what;
    std::string scenery;
    const char *aircraft;
    std::vector<float> pos;  // x, y, z; none: no start given
    const char *menu;        // Begin pressed on
    std::string problem;
  } const cases[] = {
      {"a scenery file that does not exist", "/nonexistent/none.scn", "aircrafts/as350.3d", {},
       "Free Flight", "No such file or directory."},
      {"a folder in place of the scenery", folder, "aircrafts/as350.3d", {}, "Free Flight",
       "Unable to read the file."},
      {"an aircraft file that does not exist", scenery, "aircrafts/none.3d", {},
       "Free Flight Aircraft", "Unable to load its player aircraft \"aircrafts/none.3d\"."},
      {"a start that is not a number", scenery, "aircrafts/as350.3d", {nan, nan, nan},
       "Free Flight", "Its player aircraft's starting place is not a finite number."},
      {"an infinite start", scenery, "aircrafts/as350.3d", {0.0f, INFINITY, 300.0f},
       "Free Flight Weather", "Its player aircraft's starting place is not a finite number."},
  };
  GWXDialog *dialog = &core->display->message_dialog;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KOVMenuSwitchToMenu(core, c.menu);
    dialog->flags &= ~GWX_MAPPED;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVSimBeginFreeFlight(core, c.scenery.c_str(), c.aircraft,
                                    c.pos.empty() ? nullptr : c.pos.data(), nullptr, nullptr, 0),
              -1);
    Passes(10);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.scenery + ": Unable to begin the free flight: " + c.problem),
              std::string::npos)
        << err;

    EXPECT_EQ(CurrentMenu(), c.menu);
    EXPECT_EQ(core->scene, nullptr);
    for (int i = 0; i < core->total_objects; i++) EXPECT_EQ(core->objects[i], nullptr) << i;

    ASSERT_TRUE(dialog->flags & GWX_MAPPED) << "a warning is shown";
    char *title = nullptr;
    XFetchName(core->display->x_display, dialog->window, &title);
    EXPECT_STREQ(title, "Free Flight Not Begun");
    if (title != nullptr) XFree(title);
    std::string shown;
    for (int i = 0; i < dialog->total_lines; i++) shown += std::string(dialog->lines[i]) + "\n";
    EXPECT_NE(shown.find("Unable to begin the free flight:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.scenery), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.problem), std::string::npos) << shown;
  }
}

// A start location of the scenery that is not a finite number, begun from
// the menus, is refused there too, and the player can pick another.
TEST_F(ProgramFlight, AStartLocationThatIsNotANumberIsRefusedOnTheFreeFlightMenu) {
  SelectItem(70, "Mountain");
  KOVMenuListItem *location =
      KOVMenuListGetSelectedItem(KOVMatchMenuByNamePtr(core, "Free Flight"), 71);
  ASSERT_NE(location, nullptr);
  auto *data = static_cast<KOVMenuListItemData *>(location->client_data);
  ASSERT_NE(data, nullptr);
  const float x = data->x;
  data->x = std::nanf("");
  KOVMenuSwitchToMenu(core, "Free Flight");
  testing::internal::CaptureStderr();
  Press(74);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(InFlight());
  EXPECT_EQ(CurrentMenu(), "Free Flight");
  EXPECT_TRUE(core->display->message_dialog.flags & GWX_MAPPED);

  data->x = x;
  Press(74);
  EXPECT_TRUE(InFlight());
  KOVSimEnd(core);
}

// A flight that starts at finite numbers however far from the scenery, from
// a free flight's start or a mission's begin place, is begun and drawn; one
// low over the ground far away has the ground under it, as near the scenery.
TEST_F(ProgramFlight, AFlightFarAwayIsBegunAndDrawn) {
  const std::string scenery = std::string(global_data_dir) + "/scenery/mountain_valley.scn";
  struct Case {
    float start[3];
    bool low;  // the ground fills the lower part of the frame
  } const cases[] = {
      {{0.0f, 0.0f, 300.0f}, true},
      {{3e9f, -3e9f, 300.0f}, true},
      {{1e30f, -1e30f, 1e30f}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start[0]);
    ASSERT_EQ(KOVSimBeginFreeFlight(core, scenery.c_str(), "aircrafts/as350.3d", c.start,
                                    nullptr, nullptr, 0),
              0);
    Passes(20);
    ASSERT_TRUE(InFlight());
    EXPECT_NEAR(core->scene->player_obj->obj_pos[0], c.start[0], std::fabs(c.start[0]) * 1e-3f);
    if (c.low) {
      // A quarter of the way up the frame against near its top: ground, not sky.
      GLubyte low[4] = {}, high[4] = {};
      glReadPixels(320, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, low);
      glReadPixels(320, 470, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, high);
      int difference = 0;
      for (int i = 0; i < 3; i++) difference += std::abs(int(low[i]) - int(high[i]));
      EXPECT_GT(difference, 60) << "the lower frame shows the sky's colour";
    }
    KOVSimEnd(core);
  }

  const std::string mission = home_.Write(
      "far.mis",
      "mission_scene_file scenery/mountain_valley.scn\n"
      "mission_begin_at_pos 3e9 -3e9 300 0 0 0\n"
      "player_model_file aircrafts/hh65.3d\n"
      "mission_objective_new arrive\n");
  ASSERT_EQ(KOVSimBeginMission(core, mission.c_str()), 0);
  Passes(20);
  ASSERT_TRUE(InFlight());
  EXPECT_NEAR(core->scene->player_obj->obj_pos[1], -3e9f, 1e6f);
  KOVSimEnd(core);
}

TEST_F(ProgramFlight, MissingSelectionsChangeNothing) {
  KOVMenuSwitchToMenu(core, "Mission");
  EXPECT_EQ(KOVSimBeginMission(core, nullptr), -1);
  EXPECT_EQ(
      KOVSimBeginFreeFlight(core, "scenery/los_angeles.scn", nullptr, nullptr, nullptr, nullptr, 0),
      -1);
  EXPECT_EQ(
      KOVSimBeginFreeFlight(core, nullptr, "aircrafts/as350.3d", nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(CurrentMenu(), "Mission");
  EXPECT_EQ(core->scene, nullptr);
  EXPECT_EQ(KOVSimBeginMission(nullptr, "x"), -1);
  KOVSimEnd(nullptr);
}

TEST_F(ProgramFlight, EndingAMissionWithoutASceneCountsAndLogsNothing) {
  core->mission = KOVMissionNew();
  const KOVPlayerStat before = *Ann();
  KOVSimEnd(core);
  EXPECT_EQ(core->mission, nullptr);
  EXPECT_EQ(CurrentMenu(), "Mission Log Map");
  EXPECT_EQ(Ann()->missions_failed, before.missions_failed);
  std::ifstream log(mission_log_file);
  EXPECT_FALSE(log.good());
}

TEST(FlightTexts, BrightnessFollowsTheSunNeverBelowFourTenths) {
  struct Case {
    const char *what;
    float t, b;
  } cases[] = {
      {"midnight", 0.0f, 0.4f},
      {"04:00, dark", 14400.0f, 0.4f},
      {"06:00", 21600.0f, 0.5f},
      {"noon", 43200.0f, 1.0f},
      {"18:00", 64800.0f, 0.5f},
      {"22:00", 79200.0f, 0.4f},
      {"just before midnight", 86399.0f, 0.4f},
  };
  for (const Case &c : cases) EXPECT_NEAR(KOVSimTextBrightness(c.t), c.b, 1e-5f) << c.what;
}

TEST(FlightTexts, EachMissionStateHasItsResultText) {
  EXPECT_STREQ(KOVSimMissionResultText(KOVMissionStateFailed), "*** MISSION FAILED ***");
  EXPECT_STREQ(KOVSimMissionResultText(KOVMissionStateAccomplished),
               "*** MISSION ACCOMPLISHED ***");
  EXPECT_STREQ(KOVSimMissionResultText(KOVMissionStateInProgress), "*** MISSION ABORTED ***");
  EXPECT_STREQ(KOVSimMissionResultText(7), "Error tabulating mission results!");
}

}  // namespace
