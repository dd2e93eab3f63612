// Where keys, pointer events, close requests and drawing go: the text prompt,
// the current menu or the flight; and what one pass runs in each mode.
#include "pass_test_util.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "sound/sound.h"
#include "tests/support/temp_dir.h"

namespace {

using Calls = std::vector<std::string>;

enum class Mode { Menu, Flight };

// A core in the menus (a current menu) or in flight (a scene, no menu).
// A prompt is shown while it has a completion callback.
void IgnoreAnswer(const char *, void *) {}

struct Routed : PassCore {
  int menu = -1;
  explicit Routed(Mode mode) {
    menu = AddMenu();
    if (mode == Mode::Menu)
      ShowMenu(menu);
    else
      BeginFlight();
  }
  void ShowPrompt(KOVTextInputCallback func = IgnoreAnswer) {
    KOVTextInputMap(core->text_input, "Command:", nullptr, func, core);
    auto hook = menu_calls.hook;
    menu_calls = {};
    menu_calls.hook = hook;
    pass_calls.clear();
  }
};

// ---- Keys --------------------------------------------------------------------------

enum class KeyTo { Prompt, Menu, Flight, Nobody };

struct KeyCase {
  const char *name;
  Mode mode;
  bool prompt;
  bool ctrl;
  GWKeyCode key;
  int state;  // 1 press, 0 release
  KeyTo to;
  int screenshots;
  bool prompt_redrawn;
};
void PrintTo(const KeyCase &c, std::ostream *os) {
  *os << c.name;
}

const KeyCase kKeyCases[] = {
    {"PromptTakesKeysOverAMenuAndIsRedrawn", Mode::Menu, true, false, 'a', 1, KeyTo::Prompt, 0,
     true},
    {"PromptTakesEvenCtrlC", Mode::Menu, true, true, 'c', 0, KeyTo::Prompt, 0, true},
    {"PromptInFlightIsLeftToTheFrame", Mode::Flight, true, false, 'a', 0, KeyTo::Prompt, 0, false},
    {"CtrlCPressIsSwallowed", Mode::Menu, false, true, 'c', 1, KeyTo::Nobody, 0, false},
    // Over a menu the shot first draws the menu and the prompt into the back buffer.
    {"CtrlCReleaseTakesAScreenshot", Mode::Menu, false, true, 'c', 0, KeyTo::Nobody, 1, true},
    {"CtrlCReleaseInFlightTakesAScreenshot", Mode::Flight, false, true, 'c', 0, KeyTo::Nobody, 1,
     false},
    {"SysReqPressIsSwallowed", Mode::Flight, false, false, GWKeySysReq, 1, KeyTo::Nobody, 0, false},
    {"SysReqReleaseTakesAScreenshotWithoutCtrl", Mode::Flight, false, false, GWKeySysReq, 0,
     KeyTo::Nobody, 1, false},
    {"SysReqReleaseTakesAScreenshotWithCtrl", Mode::Menu, false, true, GWKeySysReq, 0,
     KeyTo::Nobody, 1, true},
    {"CWithoutCtrlReachesTheMenu", Mode::Menu, false, false, 'c', 0, KeyTo::Menu, 0, false},
    {"CWithoutCtrlReachesTheFlightKeys", Mode::Flight, false, false, 'c', 1, KeyTo::Flight, 0,
     false},
    {"BracketWithoutCtrlIsAnOrdinaryKey", Mode::Menu, false, false, '[', 1, KeyTo::Menu, 0, false},
    {"ClosingBracketWithoutCtrlIsAnOrdinaryKey", Mode::Flight, false, false, ']', 0, KeyTo::Flight,
     0, false},
    {"F11WithoutCtrlIsAnOrdinaryKey", Mode::Flight, false, false, GWKeyF11, 1, KeyTo::Flight, 0,
     false},
    {"CtrlBracketPressIsSwallowed", Mode::Menu, false, true, '[', 1, KeyTo::Nobody, 0, false},
    {"CtrlF11PressIsSwallowed", Mode::Flight, false, true, GWKeyF11, 1, KeyTo::Nobody, 0, false},
    {"CtrlWithAnotherKeyReachesTheMenu", Mode::Menu, false, true, 'x', 1, KeyTo::Menu, 0, false},
    {"CtrlWithAnotherKeyReachesTheFlightKeys", Mode::Flight, false, true, 'x', 0, KeyTo::Flight, 0,
     false},
};

// Runs a test in a fresh working directory and counts the screenshots taken there.
struct ScreenshotDir {
  kovtest::TempDir tmp{"kov_pass_shots"};
  std::string old_cwd, dir;
  ScreenshotDir() {
    char buf[4096];
    old_cwd = getcwd(buf, sizeof(buf)) ? buf : ".";
    dir = tmp.path();
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ScreenshotDir() { EXPECT_EQ(chdir(old_cwd.c_str()), 0); }
  int Count() const {
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("kov", 0) == 0 && name.size() > 7 &&
          name.compare(name.size() - 4, 4, ".tga") == 0)
        ++n;
    }
    return n;
  }
};

class KeyRouting : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRouting, GoesWhereItBelongs) {
  const KeyCase &c = GetParam();
  ScreenshotDir shots;
  Routed r(c.mode);
  if (c.prompt) r.ShowPrompt();
  r.core->display->ctrl_key_state = c.ctrl;

  KOVKeyBoardCB(r.core, c.key, c.state, 4321);

  EXPECT_EQ(menu_calls.prompt_key, c.to == KeyTo::Prompt ? 1 : 0);
  EXPECT_EQ(menu_calls.manage_key, c.to == KeyTo::Menu ? 1 : 0);
  EXPECT_EQ(sim_calls.key, c.to == KeyTo::Flight ? 1 : 0);
  EXPECT_EQ(shots.Count(), c.screenshots) << "screenshots go to the working directory";
  EXPECT_EQ(menu_calls.prompt_draw, c.prompt_redrawn ? 1 : 0);
  if (c.to != KeyTo::Nobody && c.to != KeyTo::Flight) {
    EXPECT_EQ(menu_calls.key, c.key);
    EXPECT_EQ(menu_calls.key_state, c.state);
  }
  if (c.to == KeyTo::Menu) {
    EXPECT_EQ(menu_calls.menu, r.Menu(r.menu));
  }
  if (c.to == KeyTo::Flight) {
    EXPECT_EQ(sim_calls.key_code, c.key);
    EXPECT_EQ(sim_calls.key_state, c.state);
    EXPECT_EQ(sim_calls.key_time, 4321u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyRouting, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase> &i) { return i.param.name; });

// Answering the prompt can end the flight: the menu that became current is
// then drawn with the prompt over it, not left to a frame that will not come.
TEST(KeyRoutingNested, PromptAnswerThatEndsTheFlightRedrawsOverTheNewMenu) {
  static Routed *r;
  Routed routed(Mode::Flight);
  r = &routed;
  routed.ShowPrompt();
  menu_calls.hook = [](const char *f) {
    pass_calls.push_back(f);
    if (std::string(f) == "KOVTextInputHandleKey") r->EndFlight();
  };
  KOVKeyBoardCB(routed.core, '\n', 1, 0);
  EXPECT_EQ(pass_calls, (Calls{"KOVTextInputHandleKey", "KOVMenuDrawAll", "KOVTextInputDraw"}));
}

TEST(KeyRoutingNested, NoCoreOrNoDisplayDoesNothing) {
  Routed r(Mode::Menu);
  KOVKeyBoardCB(nullptr, 'a', 1, 0);
  GWDisplay *d = r.core->display;
  r.core->display = nullptr;
  KOVKeyBoardCB(r.core, 'a', 1, 0);
  KOVPointerCB(0, r.core, 1, 1, GWEventTypeButtonPress, 1, 0);
  KOVDrawCB(0, r.core);
  r.core->display = d;
  EXPECT_TRUE(pass_calls.empty());
}

// ---- Pointer -----------------------------------------------------------------------

struct PointerCase {
  const char *name;
  Mode mode;
  bool prompt;
  Calls calls;
};
void PrintTo(const PointerCase &c, std::ostream *os) {
  *os << c.name;
}

const PointerCase kPointerCases[] = {
    {"PromptOverAMenuTakesItAndIsRedrawn",
     Mode::Menu,
     true,
     {"KOVTextInputHandlePointer", "KOVMenuDrawAll", "KOVTextInputDraw"}},
    {"PromptInFlightTakesIt", Mode::Flight, true, {"KOVTextInputHandlePointer"}},
    {"MenuTakesIt", Mode::Menu, false, {"KOVMenuManagePointer"}},
    // In flight the controller takes it (and does nothing with it).
    {"FlightGivesItToTheController", Mode::Flight, false, {}},
};

class PointerRouting : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerRouting, GoesWhereItBelongs) {
  const PointerCase &c = GetParam();
  Routed r(c.mode);
  if (c.prompt) r.ShowPrompt();
  KOVPointerCB(0, r.core, 12, 34, GWEventTypeButtonRelease, 3, 99);
  EXPECT_EQ(pass_calls, c.calls);
  if (!c.calls.empty()) {
    EXPECT_EQ(menu_calls.x, 12);
    EXPECT_EQ(menu_calls.y, 34);
    EXPECT_EQ(menu_calls.event_type, GWEventTypeButtonRelease);
    EXPECT_EQ(menu_calls.button, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerRouting, testing::ValuesIn(kPointerCases),
                         [](const testing::TestParamInfo<PointerCase> &i) { return i.param.name; });

// ---- Close requests ------------------------------------------------------------------

TEST(Close, InTheMenusQuitsAfterThePass) {
  Routed r(Mode::Menu);
  KOVCloseCB(0, r.core, None);
  EXPECT_EQ(runlevel, 1);
  EXPECT_EQ(menu_calls.prompt_map, 0);
}

// No menu and no scene: nothing to abort, so the request quits.
TEST(Close, WithNeitherMenuNorFlightQuits) {
  PassCore p;
  KOVCloseCB(0, p.core, None);
  EXPECT_EQ(runlevel, 1);
  EXPECT_EQ(menu_calls.prompt_map, 0);
}

struct CloseCase {
  const char *name;
  bool mission;
  const char *question;
};
void PrintTo(const CloseCase &c, std::ostream *os) {
  *os << c.name;
}

const CloseCase kCloseCases[] = {
    {"FreeFlight", false, "Are you sure you want to quit simulation?"},
    {"Mission", true, "Are you sure you want to abort the mission?"},
};

class CloseInFlight : public testing::TestWithParam<CloseCase> {};

// The first request asks; the second, while the question shows, hides it
// without answering and ends the flight at once.
TEST_P(CloseInFlight, AsksThenEndsTheFlightOnASecondRequest) {
  const CloseCase &c = GetParam();
  Routed r(Mode::Flight);
  r.BeginFlight(c.mission);
  KOVTextInput *prompt = r.core->text_input;

  KOVCloseCB(0, r.core, None);
  EXPECT_EQ(runlevel, 2);
  ASSERT_TRUE(KOVTextInputIsMapped(prompt));
  EXPECT_STREQ(prompt->label, c.question);
  EXPECT_STREQ(prompt->value, "");
  EXPECT_EQ(prompt->func, KOVTextInputCBQuitSimulation);
  EXPECT_EQ(prompt->client_data, r.core);
  EXPECT_EQ(sim_calls.sim_end, 0);

  KOVCloseCB(0, r.core, None);
  EXPECT_FALSE(KOVTextInputIsMapped(prompt));
  EXPECT_EQ(sim_calls.sim_end, 1);
  EXPECT_EQ(runlevel, 2);
  EXPECT_EQ(pass_calls, (Calls{"KOVTextInputMap", "KOVTextInputUnmap", "KOVSimEnd"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseInFlight, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase> &i) { return i.param.name; });

// A console prompt that happens to be open does not count as the question:
// the request asks instead of ending the flight unasked.
TEST(Close, OtherPromptGivesWayToTheQuestion) {
  Routed r(Mode::Flight);
  r.ShowPrompt(KOVTextInputCBSendMessage);
  KOVCloseCB(0, r.core, None);
  EXPECT_EQ(sim_calls.sim_end, 0);
  EXPECT_TRUE(KOVTextInputIsMapped(r.core->text_input));
  EXPECT_EQ(r.core->text_input->func, KOVTextInputCBQuitSimulation);
  EXPECT_STREQ(r.core->text_input->label, "Are you sure you want to quit simulation?");
}

TEST(Close, NoCoreDoesNothing) {
  PassCore p;
  KOVCloseCB(0, nullptr, None);
  EXPECT_EQ(runlevel, 2);
}

// ---- Windows destroyed by another program --------------------------------------------

// The window layer's state after another program destroyed a window of ours:
// the close callback comes for a context that has no window any more; when it
// was the program's (current) window, no context is current. The shared
// window itself stays, and is current again afterwards.
struct GoneWindow {
  GWDisplay *display = PassDisplay();
  int saved_current = display->current_context;
  int ctx = display->context_count;  // a slot without a window
  explicit GoneWindow(bool was_current) {
    if (was_current) display->current_context = -1;
  }
  ~GoneWindow() { display->current_context = saved_current; }
};

struct GoneCase {
  const char *name;
  Mode mode;
  bool asking;  // the quit question shows
  bool main_window;
  int runlevel;
  Calls calls;
};
void PrintTo(const GoneCase &c, std::ostream *os) {
  *os << c.name;
}

const GoneCase kGoneCases[] = {
    {"MainWindowInTheMenusQuits", Mode::Menu, false, true, 1, {}},
    {"MainWindowInFlightEndsItUnaskedAndQuits", Mode::Flight, false, true, 1, {"KOVSimEnd"}},
    {"MainWindowWhileAskingHidesTheQuestionEndsAndQuits",
     Mode::Flight,
     true,
     true,
     1,
     {"KOVTextInputUnmap", "KOVSimEnd"}},
    {"OtherWindowInTheMenusIsForgotten", Mode::Menu, false, false, 2, {}},
    {"OtherWindowInFlightIsForgotten", Mode::Flight, false, false, 2, {}},
};

class CloseOfGoneWindow : public testing::TestWithParam<GoneCase> {};

TEST_P(CloseOfGoneWindow, EndsTheProgramOnlyForTheMainWindow) {
  const GoneCase &c = GetParam();
  Routed r(c.mode);
  if (c.asking) r.ShowPrompt(KOVTextInputCBQuitSimulation);
  GoneWindow gone(c.main_window);
  KOVCloseCB(gone.ctx, r.core, 0x1234);
  EXPECT_EQ(runlevel, c.runlevel);
  EXPECT_EQ(pass_calls, c.calls);
  EXPECT_FALSE(KOVTextInputIsMapped(r.core->text_input));
  EXPECT_EQ(menu_calls.prompt_map, 0) << "nothing is asked";
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseOfGoneWindow, testing::ValuesIn(kGoneCases),
                         [](const testing::TestParamInfo<GoneCase> &i) { return i.param.name; });

struct AnswerCase {
  const char *name;
  const char *answer;  // null: cancelled
  bool ends;
};
void PrintTo(const AnswerCase &c, std::ostream *os) {
  *os << c.name;
}

const AnswerCase kAnswerCases[] = {
    {"LowerY", "y", true},         {"Yes", "Yes", true}, {"UpperY", "Y", true},
    {"No", "no", false},           {"Empty", "", false}, {"Cancelled", nullptr, false},
    {"LeadingBlank", " y", false},
};

class QuitAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(QuitAnswer, EndsTheFlightOnlyOnY) {
  Routed r(Mode::Flight);
  KOVTextInputCBQuitSimulation(GetParam().answer, r.core);
  EXPECT_EQ(sim_calls.sim_end, GetParam().ends ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitAnswer, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase> &i) { return i.param.name; });

// A yes that comes after the flight has already ended ends nothing more.
TEST(QuitAnswerLate, AfterTheFlightEndedDoesNothing) {
  Routed r(Mode::Menu);
  KOVTextInputCBQuitSimulation("y", r.core);
  EXPECT_EQ(sim_calls.sim_end, 0);
}

// ---- Drawing ---------------------------------------------------------------------------

TEST(Draw, MenuThenPromptThenSwap) {
  Routed r(Mode::Menu);
  KOVDrawCB(0, r.core);
  EXPECT_EQ(pass_calls, (Calls{"KOVMenuDrawAll", "KOVTextInputDraw"}));
  EXPECT_EQ(menu_calls.menu, r.Menu(r.menu));
}

TEST(Draw, FlightFrame) {
  Routed r(Mode::Flight);
  window_visible = 0;  // the draw callback is an explicit request
  KOVDrawCB(0, r.core);
  EXPECT_EQ(pass_calls, (Calls{"KOVDraw"}));
}

struct VisibilityCase {
  const char *name;
  GWVisibility state;
  int visible;
};
void PrintTo(const VisibilityCase &c, std::ostream *os) {
  *os << c.name;
}

const VisibilityCase kVisibilityCases[] = {
    {"Unobscured", GWVisibilityUnobscured, 1},
    {"PartiallyObscured", GWVisibilityPartiallyObscured, 1},
    {"FullyObscured", GWVisibilityFullyObscured, 0},
};

class Visibility : public testing::TestWithParam<VisibilityCase> {};

// A pass draws the flight's frame only while some of the window shows.
TEST_P(Visibility, DecidesWhetherThePassDrawsTheFlight) {
  Routed r(Mode::Flight);
  PassSetClock(1000);
  KOVVisibilityCB(0, r.core, GetParam().state);
  EXPECT_EQ(window_visible, GetParam().visible);
  KOVManage(r.core);
  EXPECT_EQ(draw_calls.draw, GetParam().visible);
  EXPECT_EQ(sim_calls.mission_manage, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Visibility, testing::ValuesIn(kVisibilityCases),
                         [](const testing::TestParamInfo<VisibilityCase> &i) {
                           return i.param.name;
                         });

TEST(Reshape, RecordsARealSizeAndSetsTheViewport) {
  PassCore p;
  KOVReshapeCB(0, p.core, 11, 22, 300, 200);
  EXPECT_EQ(p.core->options.last_x, 11);
  EXPECT_EQ(p.core->options.last_y, 22);
  EXPECT_EQ(p.core->options.last_width, 300);
  EXPECT_EQ(p.core->options.last_height, 200);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 300);
  EXPECT_EQ(vp[3], 200);
}

// Sizes of -1 (the renderer's per-frame reset) take the window's size and
// record nothing.
TEST(Reshape, NoSizeResetsTheViewportToTheWindow) {
  PassCore p;
  p.core->options.last_width = 1;
  p.core->options.last_height = 2;
  int w = 0, h = 0;
  GWContextGet(p.core->display, 0, nullptr, nullptr, nullptr, nullptr, &w, &h);
  KOVReshapeCB(0, p.core, -1, -1, -1, -1);
  EXPECT_EQ(p.core->options.last_width, 1);
  EXPECT_EQ(p.core->options.last_height, 2);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], w);
  EXPECT_EQ(vp[3], h);
}

// ---- One pass ----------------------------------------------------------------------------

TEST(Pass, MenuRunsTheMenuAndNotTheFlight) {
  Routed r(Mode::Menu);
  r.BeginFlight();  // a scene left over must not be stepped under a menu
  r.ShowMenu(r.menu);
  PassSetClock(1000);
  KOVManage(r.core);
  EXPECT_EQ(pass_calls, (Calls{"KOVMenuManage"}));
  EXPECT_EQ(menu_calls.menu, r.Menu(r.menu));
}

struct MissionCase {
  const char *name;
  int result;
  bool ends;
};
void PrintTo(const MissionCase &c, std::ostream *os) {
  *os << c.name;
}

const MissionCase kMissionCases[] = {
    {"KeepFlying", 0, false},
    {"Accomplished", 1, true},
    {"Failed", 2, false},
    {"NoMission", -1, false},
};

class FlightPass : public testing::TestWithParam<MissionCase> {};

// Scene, objects, frame, mission check, in that order, on the live scene; an
// accomplished mission ends the flight.
TEST_P(FlightPass, StepsTheFlightAndEndsItWhenTheMissionIsAccomplished) {
  Routed r(Mode::Flight);
  sim_calls.mission_manage_result = GetParam().result;
  PassSetClock(1000);
  KOVManage(r.core);
  Calls expected = {"KOVSimUpdateScene", "KOVSimUpdateSceneObjects", "KOVDraw", "KOVMissionManage"};
  if (GetParam().ends) expected.push_back("KOVSimEnd");
  EXPECT_EQ(pass_calls, expected);
  EXPECT_EQ(sim_calls.update_scene_arg, r.core->scene);
  EXPECT_EQ(sim_calls.update_objects_arg, r.core->scene);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlightPass, testing::ValuesIn(kMissionCases),
                         [](const testing::TestParamInfo<MissionCase> &i) { return i.param.name; });

// When a step ends the flight, the pass does not go on with the freed scene.
struct EndsDuringCase {
  const char *name;
  const char *step;
  Calls calls;
};
void PrintTo(const EndsDuringCase &c, std::ostream *os) {
  *os << c.name;
}

const EndsDuringCase kEndsDuringCases[] = {
    {"SceneUpdate", "KOVSimUpdateScene", {"KOVSimUpdateScene"}},
    {"ObjectUpdate", "KOVSimUpdateSceneObjects", {"KOVSimUpdateScene", "KOVSimUpdateSceneObjects"}},
    {"Frame", "KOVDraw", {"KOVSimUpdateScene", "KOVSimUpdateSceneObjects", "KOVDraw"}},
    {"MissionCheck",
     "KOVMissionManage",
     {"KOVSimUpdateScene", "KOVSimUpdateSceneObjects", "KOVDraw", "KOVMissionManage"}},
};

class FlightEndsDuringThePass : public testing::TestWithParam<EndsDuringCase> {};

TEST_P(FlightEndsDuringThePass, LaterStepsAreSkipped) {
  static Routed *r;
  static const char *step;
  Routed routed(Mode::Flight);
  r = &routed;
  step = GetParam().step;
  sim_calls.mission_manage_result = 1;
  auto end_at_step = [](const char *f) {
    pass_calls.push_back(f);
    if (std::string(f) == step) r->EndFlight();
  };
  sim_calls.hook = [](KOVCore *, const char *f) {
    pass_calls.push_back(f);
    if (std::string(f) == step) r->EndFlight();
  };
  draw_calls.hook = end_at_step;
  PassSetClock(1000);
  KOVManage(routed.core);
  EXPECT_EQ(pass_calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlightEndsDuringThePass, testing::ValuesIn(kEndsDuringCases),
                         [](const testing::TestParamInfo<EndsDuringCase> &i) {
                           return i.param.name;
                         });

// A sound layer that fails its upkeep is dropped; a working one stays.
TEST(Pass, SoundLayerThatFailsItsUpkeepIsDropped) {
  Routed r(Mode::Menu);
  PassSetClock(1000);
  auto *working = static_cast<SoundRecorder *>(calloc(1, sizeof(SoundRecorder)));
  working->type = SoundServerTypeOpenAL;
  r.core->recorder = working;
  KOVManage(r.core);
  EXPECT_EQ(r.core->recorder, working);

  working->type = 0;  // no longer a layer it can serve: it frees itself
  KOVManage(r.core);
  EXPECT_EQ(r.core->recorder, nullptr);
}

TEST(Pass, NoCoreDoesNothing) {
  PassCore p;
  cur_millitime = 5;
  PassSetClock(1000);
  KOVManage(nullptr);
  EXPECT_EQ(cur_millitime, 5);
  EXPECT_TRUE(pass_calls.empty());
}

}  // namespace
