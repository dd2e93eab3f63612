// Option values and callbacks: the value mappings as tables, what the option
// pages show for the options, and what choosing a value writes back
// (button mappings, sound layer, units and visibility, the texture warning),
// and that every change is stored and acts at once on the controller, the
// window, the mixer and the sound layer.
#include <functional>
#include <string>
#include <vector>

#include "core/options.h"
#include "core/pass.h"
#include "gctl/gctl.h"
#include "menu/menucb.h"
#include "menu/menuoptcb.h"
#include "menu/menuswitch.h"
#include "sound/sound.h"
#include "tests/menu/fake_joysticks.h"
#include "tests/menu/menutree_fixture.h"
#include "tests/menu/sound_fakes.h"

namespace menutest {
namespace {

// ---- Pure mappings ---------------------------------------------------------------------------

struct RolesCase {
  // Added to the failure message, so a wrong row can be told from the others.
  const char *name;
  // A set of role bits. The rows build on 3, pitch with bank: 4 adds heading, 8 the throttle and
  // 16 the hat, while 64 stands alone for throttle and rudder.
  int roles;
  int index;
};
// Each index is a position in the axis spin. For example 27 is 3 + 8 + 16, pitch and bank with
// throttle and hat, and gives 4. A value with no known bit, such as 0x80, still counts as a
// joystick in use and falls to 1, not to 0.
const RolesCase kRolesToIndex[] = {
    {"None", 0, 0},
    {"PitchBank", 3, 1},
    {"Throttle", 11, 2},
    {"Hat", 19, 3},
    {"ThrottleHat", 27, 4},
    {"Heading", 7, 5},
    {"HeadingThrottle", 15, 6},
    {"HeadingHat", 23, 7},
    {"HeadingThrottleHat", 31, 8},
    {"ThrottleRudderWins", 64 | 31, 9},
    {"UnknownBitsAreTwoD", 0x80, 1},
};

// The order of the checks matters for 64 | 31: its low bits alone would give 8, but bit 64 is
// decided first and gives 9.
TEST(OptionMappings, AxisRolesToIndexFirstMatchWins) {
  for (const RolesCase &c : kRolesToIndex)
    EXPECT_EQ(KOVOptAxisIndexFromRoles(c.roles), c.index) << c.name;
}

// The round trip holds from index to roles and back, not the other way: roles 95 become index 9,
// and index 9 stands for 64 alone.
TEST(OptionMappings, AxisIndexRoundTripsAndOutsideIsNone) {
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(KOVOptAxisIndexFromRoles(KOVOptAxisRolesFromIndex(i)), i) << i;
  // Both neighbours of the range 0 to 9 give no roles, so a bad index turns the joystick off.
  EXPECT_EQ(KOVOptAxisRolesFromIndex(-1), 0);
  EXPECT_EQ(KOVOptAxisRolesFromIndex(10), 0);
}

struct CoeffCase {
  float coeff;
  int hoist_index, damage_index;
};
const CoeffCase kCoeffs[] = {{5.0f, 0, 0}, {4.0f, 0, 0}, {3.0f, 1, 0}, {2.0f, 1, 0},
                             {1.7f, 2, 1}, {1.5f, 2, 1}, {1.0f, 2, 2}, {0.5f, 0, 2}};

TEST(OptionMappings, CoefficientsToIndices) {
  for (const CoeffCase &c : kCoeffs) {
    EXPECT_EQ(KOVOptHoistIndexFromCoeff(c.coeff), c.hoist_index) << c.coeff;
    EXPECT_EQ(KOVOptDamageIndexFromCoeff(c.coeff), c.damage_index) << c.coeff;
  }
}

// Exact comparison is fine here, because 4, 2, 1.5 and 1 have exact float forms.
TEST(OptionMappings, IndicesToCoefficientsFallBackForOthers) {
  const float hoist[] = {4.0f, 2.0f, 1.0f, 4.0f, 4.0f};
  const float damage[] = {2.0f, 1.5f, 1.0f, 2.0f, 2.0f};
  // The last two, 3 and -1, lie outside the three choices and must give the first coefficient of
  // each scale.
  const int index[] = {0, 1, 2, 3, -1};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(KOVOptHoistCoeffFromIndex(index[i]), hoist[i]) << index[i];
    EXPECT_EQ(KOVOptDamageCoeffFromIndex(index[i]), damage[i]) << index[i];
  }
}

TEST(OptionMappings, ResolutionIndexFromWidth) {
  // Pairs of window width and expected index. A width between two sizes takes the next larger one:
  // 101 gives 1 like 320, and 1100 gives 5 like 1280. Past the largest, 1366, there is nothing to
  // round up to, so 1367 falls back to 0.
  const int widths[][2] = {{50, 0},   {100, 0},  {101, 1},  {320, 1},  {640, 2},  {800, 3},
                           {1024, 4}, {1100, 5}, {1280, 5}, {1366, 6}, {1367, 0}, {1500, 0}};
  for (const auto &w : widths) EXPECT_EQ(KOVOptResolutionIndexFromWidth(w[0]), w[1]) << w[0];
  int width = 0, height = 0;
  KOVOptResolutionFromIndex(6, &width, &height);
  EXPECT_EQ(width, 1366);
  EXPECT_EQ(height, 768);
  KOVOptResolutionFromIndex(0, &width, &height);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 70);
}

TEST(OptionMappings, SoundLevelIndex) {
  // Without a recorder the level is 0 whatever the options say. Engine sounds give 2 even with
  // event sounds off, events without engine give 1, and voice counts only on top of both others:
  // alone it gives 0, with both it gives 3.
  struct {
    int recorder, engine, event, voice, index;
  } const cases[] = {{0, 1, 1, 1, 0}, {1, 1, 1, 1, 3}, {1, 1, 1, 0, 2},
                     {1, 1, 0, 0, 2}, {1, 0, 1, 0, 1}, {1, 0, 0, 1, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(KOVOptSoundLevelIndex(c.recorder, c.engine, c.event, c.voice), c.index);
}

// ---- On the built option pages ------------------------------------------------------------

struct Dialog {
  int messages = 0;
  std::string subject;
};
// Shared by the tests because the dialog functions are plain functions with no pointer to the
// fixture. SetUp resets it, so counts don't carry over.
Dialog dialog;

// Stands in for the message dialog: it records the subject and returns at once, so no test waits
// for a user.
int SeeMessage(GWDisplay *, int, const char *subject, const char *, const char *) {
  dialog.messages++;
  dialog.subject = subject;
  return 0;
}
int AnswerNo(GWDisplay *, int, const char *, const char *, const char *, int) {
  return 0;
}

// Builds the menu tree with recording dialogs in place. Tests set core.options directly, call
// KOVMenuOptionsFetch to bring the widgets in line, and then read the widgets or choose values
// through them.
class OptionPages : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    dialog = Dialog();
    KOVMenuCBSetDialogs(AnswerNo, SeeMessage);
    Build();
    core.options.units = 0;
    core.options.last_width = 320;
  }
  // A sound layer started by a test is shut down here, and the pointer cleared, before the base
  // fixture takes down the rest.
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    if (core.recorder != nullptr) SoundShutdown(core.recorder);
    core.recorder = nullptr;
    MenuTree::TearDown();
  }
  // The optional n receives the object's index on its menu, which the widget calls take instead of
  // the id.
  KOVMenuSpin *Spin(const char *menu, int id, int *n = nullptr) {
    return ByID<KOVMenuSpin>(menu, id, n);
  }
  // A missing spin or an index outside the value list gives "(none)", spelled differently from the
  // "None" that a button spin can really show.
  std::string Shown(const char *menu, int id) {
    KOVMenuSpin *spin = Spin(menu, id);
    if (spin == nullptr || spin->cur_value < 0 || spin->cur_value >= spin->total_values)
      return "(none)";
    return spin->values[spin->cur_value];
  }
  // Chooses a value the way a spin press does: stored, then the callback.
  void Choose(const char *menu, int id, int index) {
    KOVMenuSwitchToMenu(&core, menu);
    int n = -1;
    // A failed assertion leaves only this helper, not the test that called it. It keeps the -1 in
    // n from reaching the call below.
    ASSERT_NE(Spin(menu, id, &n), nullptr);
    KOVMenuSpinSelectValueIndex(core.display, Menu(menu), n, index, 0);
  }
};

TEST_F(OptionPages, ResolutionShownFromWindowWidth) {
  // The width 1200 rounds up to the 1280 entry, and 1500 is past the largest and shows the first
  // one, 100x70.
  const struct {
    int width;
    const char *shown;
  } cases[] = {{1366, "1366x768"}, {1500, "100x70"}, {1024, "1024x768"}, {1200, "1280x768"}};
  for (const auto &c : cases) {
    core.options.last_width = c.width;
    // The page shows the new width only after a fetch; setting the option alone leaves the spin as
    // it was.
    KOVMenuOptionsFetch(&core);
    EXPECT_EQ(Shown("Options Graphics", 560), c.shown) << c.width;
  }
}

TEST_F(OptionPages, FetchShowsEveryKindOfOption) {
  // Traced through the tables above: 3.0 is hoist index 1, "Moderate", and a damage coefficient of
  // 1.0 is index 2, "Authentic".
  core.options.hoist_contact_expansion_coeff = 3.0f;
  core.options.damage_resistance_coeff = 1.0f;
  core.options.flight_physics = 2;
  core.options.js0_connection = 1;
  // Roles 64 map to index 9, the throttle and rudder entry.
  core.options.js1_axis_roles = 64;
  // A stored priority of 7 must still show a value, "Background".
  core.options.joystick_priority = 7;
  core.options.textured_clouds = 1;
  core.options.celestial_objects = 1;
  // An index into the visibility list, not a distance: 3 reads "12 miles".
  core.options.visibility_max = 3;
  core.options.graphics_acceleration = 0.25f;
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Simulation", 511), "Moderate");
  EXPECT_EQ(Shown("Options Simulation", 512), "Authentic");
  EXPECT_EQ(Shown("Options Simulation", 513), "Realistic");
  EXPECT_EQ(Shown("Options Controler", 520), "USB");
  EXPECT_EQ(Shown("Options Controler", 522), "Off");
  EXPECT_EQ(Shown("Options Controler", 523), "As throttle & rudder");
  EXPECT_EQ(Shown("Options Controler", 524), "Background");
  EXPECT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 552)->state, 1);
  EXPECT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 557)->state, 1);
  // This one must stay off, so a fetch that turned on all switches would fail here.
  EXPECT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 550)->state, 0);
  EXPECT_EQ(Shown("Options Graphics", 558), "12 miles");
  EXPECT_FLOAT_EQ(ByID<KOVMenuSlider>("Options Graphics", 559)->value, 0.25f);
  EXPECT_EQ(Shown("Options Sound", 580), "Off");  // no sound layer
}

// Showing and storing are not symmetric: a stored 3.0 also reads "Moderate", but choosing
// "Moderate" writes 2.0.
TEST_F(OptionPages, HoistModerateStoresTwo) {
  Choose("Options Simulation", 511, 1);
  EXPECT_FLOAT_EQ(core.options.hoist_contact_expansion_coeff, 2.0f);
  Choose("Options Simulation", 512, 1);
  EXPECT_FLOAT_EQ(core.options.damage_resistance_coeff, 1.5f);
}

TEST_F(OptionPages, UnitsToMetricRebuildsVisibilityKeepingIndex) {
  // Only the index is stored, so changing the units must rewrite the labels and leave the choice
  // at 2: 9 miles becomes 14.5 km.
  core.options.visibility_max = 2;
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Graphics", 558), "9 miles");
  Choose("Options Simulation", 510, 1);
  EXPECT_EQ(core.options.units, 1);
  EXPECT_EQ(Shown("Options Graphics", 558), "14.5 km");
  // The count shows that the metric labels replaced the old ones and were not added after them.
  EXPECT_EQ(Spin("Options Graphics", 558)->total_values, 7);
}

TEST_F(OptionPages, ActionShowsItsButtonAndNoneClearsIt) {
  // The position is the action and the value its button, counted from 0. The spin shows the button
  // plus one, so action 0 with button 3 reads "4" and action 2 with button 0 reads "1".
  const int map[] = {3, 6, 0, 2, 1, 5, 4};
  std::copy(map, map + 7, core.options.js0_button_mappings);
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Controler JS Buttons", 531), "4");  // rotate modifier: button 3
  // Spin 530 picks the action being edited and spin 531 its button. Choosing an action only
  // changes what 531 shows.
  Choose("Options Controler JS Buttons", 530, 2);              // "Wheel Brakes"
  EXPECT_EQ(Shown("Options Controler JS Buttons", 531), "1");
  Choose("Options Controler JS Buttons", 531, 0);  // "None"
  // "None" is kept as -1, and only for the action chosen; action 0 still has button 3.
  EXPECT_EQ(core.options.js0_button_mappings[2], -1);
  EXPECT_EQ(core.options.js0_button_mappings[0], 3);
}

TEST_F(OptionPages, MappingOfSixteenOrMoreShowsNone) {
  core.options.js1_button_mappings[0] = 16;
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Controler JS Buttons", 533), "None");
  // Id 531 belongs to a button spin, not to an action spin, and the lookup answers -1, meaning no
  // button.
  EXPECT_EQ(KOVGetJSButtonFromButtonRoleSpin(&core, Spin("Options Controler JS Buttons", 532), 531),
            -1);
}

TEST_F(OptionPages, ObjectTextureOffWarnsAndReservedSwitchChangesNothing) {
  KOVMenuSwitchToMenu(&core, "Options Graphics");
  core.options.textured_objects = 1;
  KOVMenuOptionsFetch(&core);
  int n = -1;
  ASSERT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 551, &n)->state, 1);
  KOVMenuSwitchSetValue(core.display, Menu("Options Graphics"), n, 0, 0);
  EXPECT_EQ(core.options.textured_objects, 0);
  EXPECT_EQ(dialog.subject, "Object Texture Disabling Warning");

  // A copy of all options, so that a change to any of them is noticed and not just to the ones a
  // switch might be expected to touch.
  const KOVOptions before = core.options;
  KOVMenu *sim = Menu("Options Simulation");
  for (int i = 0; i < sim->total_objects; i++) {
    auto *sw = static_cast<KOVMenuSwitch *>(KOVMenuGetObject(sim, i));
    // The page holds other kinds of object too; the callback is called directly, and only for
    // switches.
    if (sw != nullptr && sw->type == KOVMenuObjectTypeSwitch)
      KOVMenuOptionsSwitchCB(sw, sw->id, &core, 1);
  }
  EXPECT_EQ(memcmp(&before, &core.options, sizeof(before)), 0);
}

TEST_F(OptionPages, SoundLevelStartsAndStopsTheLayer) {
  ASSERT_EQ(core.recorder, nullptr);
  // Turned on beforehand so that "Off" has something to clear: that level must also stop the
  // music.
  core.options.music = 1;
  Choose("Options Sound", 580, 1);  // "Events"
  ASSERT_NE(core.recorder, nullptr) << "the sound layer starts (null OpenAL output)";
  EXPECT_EQ(core.options.event_sounds, 1);
  EXPECT_EQ(core.options.engine_sounds, 0);
  // Starting the layer must not have raised a message.
  EXPECT_EQ(dialog.messages, 0);
  Choose("Options Sound", 580, 0);  // "Off"
  EXPECT_EQ(core.recorder, nullptr);
  EXPECT_EQ(core.options.music, 0);
  EXPECT_EQ(core.options.event_sounds, 0);
}

TEST_F(OptionPages, SoundTestWithoutSoundSaysSoAndCyclesWithSound) {
  KOVMenuOptionsSoundTest(&core);
  EXPECT_EQ(dialog.subject, "Sound Test");
  // Read after the first press, so it makes no difference whether a press without sound moves the
  // index.
  const int start = KOVMenuOptionsSoundTestIndex();
  core.recorder = SoundInit(&core, SoundServerTypeOpenAL, nullptr, 0, 0);
  ASSERT_NE(core.recorder, nullptr);
  for (int i = 0; i < 7; i++) KOVMenuOptionsSoundTest(&core);
  EXPECT_EQ(KOVMenuOptionsSoundTestIndex(), start) << "seven presses come round again";
  // One message from the press without sound and one from each of the seven with it.
  EXPECT_EQ(dialog.messages, 8) << "the bundled test sounds are missing in the temporary data";
}

// ---- Changes stored and applied ----------------------------------------------------------

// The option pages over a controller with the test's joysticks, a sound layer
// on the null output and the fake mixer.
class OptionChanges : public OptionPages {
 protected:
  void SetUp() override {
    OptionPages::SetUp();
    // The fake is reset before the reader is installed, so a controller built later finds two
    // joysticks and opening counts from zero.
    fake = FakeJoysticks();
    fake.connected = 2;
    GCtlSetJoystickReader(&kFakeReader);
    sound_calls = SoundCallRecord();
    sound_calls.mixer_on = true;
  }
  void TearDown() override {
    // The window is restored and the controller deleted while the display and the fake reader are
    // still in place. The base fixture comes last; it may still shut down a sound layer, which is
    // counted after the record was cleared, so SetUp clears the record again.
    RestoreWindow();
    GCtlDelete(core.gctl);
    core.gctl = nullptr;
    GCtlSetJoystickReader(nullptr);
    sound_calls = SoundCallRecord();
    OptionPages::TearDown();
  }

  // The options before each change: two joysticks on the game port with
  // pitch and bank, each with its own button map; sound on or off.
  void Baseline(bool sound_on) {
    KOVOptions &o = core.options;
    o.game_controllers = GCtlTypeKeyboard | GCtlTypePointer | GCtlTypeJoystick;
    o.js0_connection = o.js1_connection = 0;
    o.js0_axis_roles = o.js1_axis_roles = GCtlAxisRolePitch | GCtlAxisRoleBank;
    o.joystick_priority = 0;
    // The two maps share no button as long as there are at most ten mappings, so a map given to
    // the wrong joystick is noticed.
    for (int i = 0; i < KOVJoystickButtonMappings; i++) {
      o.js0_button_mappings[i] = i;
      o.js1_button_mappings[i] = 10 + i;
    }
    o.flight_physics = 0;
    o.visibility_max = 2;
    o.music = 1;
    o.sound_priority = 0;
    o.engine_sounds = o.voice_sounds = 0;
    o.event_sounds = sound_on ? 1 : 0;
    // A layer left by the previous case is shut down before the pointer is overwritten.
    if (core.recorder != nullptr) SoundShutdown(core.recorder);
    core.recorder = sound_on ? SoundInit(&core, SoundServerTypeOpenAL, nullptr, 0, 0) : nullptr;
    ASSERT_EQ(core.recorder != nullptr, sound_on);
    KOVMenuOptionsFetch(&core);
    KOVMenuOptionsSoundRefresh(&core);
    // Comes after the options are set, since the controller takes its joysticks and roles from
    // them.
    KOVInitGCTL(&core);
    ASSERT_NE(core.gctl, nullptr);
    ASSERT_EQ(core.gctl->total_joysticks, 2);
    core.gctl->hat_x = 0.5f;  // marks this controller: a rebuilt one starts at 0
    // Cleared last, because starting the layer above is counted too. From here on the record holds
    // only what the change itself does.
    sound_calls.inits = sound_calls.shutdowns = 0;
    sound_calls.mixer.clear();
  }

  // Changes a spin, switch or slider of a page the way its widget does: the
  // value stored, then the option callback.
  void Change(const char *menu, int id, float value) {
    KOVMenuSwitchToMenu(&core, menu);
    KOVMenu *m = Menu(menu);
    int n = -1;
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObjectByID(m, id, &n));
    ASSERT_NE(obj, nullptr) << menu << " " << id;
    switch (obj->type) {
      case KOVMenuObjectTypeSpin:
        // The float carries an index for a spin, a state for a switch and the value itself for a
        // slider.
        KOVMenuSpinSelectValueIndex(core.display, m, n, int(value), 0);
        break;
      case KOVMenuObjectTypeSwitch: KOVMenuSwitchSetValue(core.display, m, n, int(value), 0); break;
      case KOVMenuObjectTypeSlider: KOVMenuSliderSetValue(core.display, m, n, value, 0); break;
      default: FAIL() << "no value to change";
    }
  }

  // The window's size as the X server has it.
  void WindowSize(int *width, int *height) {
    XWindowAttributes a{};
    // Waits until the server has handled the requests sent so far, so a resize just asked for is
    // included in the size read.
    XSync(core.display->x_display, False);
    XGetWindowAttributes(core.display->x_display, core.display->windows[0], &a);
    *width = a.width;
    *height = a.height;
  }
  // Needed after the resolution case, which would otherwise leave a 640 x 480 window to whatever
  // runs next.
  void RestoreWindow() {
    GWContextSize(core.display, kWinW, kWinH);
    GWContextPosition(core.display, 0, 0);
    XSync(core.display->x_display, False);
  }
};

TEST_F(OptionChanges, EveryChangeIsStoredAndActsAtOnce) {
  enum Effect {
    kNothingElse,
    kControllerRebuilt,     // a new controller from the options, joysticks in use when set up
    kButtonsRemapped,       // the controller's joysticks take the options' button maps
    kWindowResized,         // the window takes the size chosen
    kMixerChannel,          // the mixer channel named holds the value
    kSoundLayerRestarted,   // the layer shut down and started again
    kSoundLayerStaysOff,    // no layer is started
  };
  using Opt = const KOVOptions &;
  const struct {
    const char *name;
    const char *menu;
    int id;
    float value;
    // Left empty for the resolution and the three volumes, which are checked by their effect on
    // the window or the mixer instead.
    std::function<int(Opt)> stored;  // the option the change is kept in; none: not stored
    int want;
    Effect effect;
    const char *channel;
  } cases[] = {
      {"joystick 1 on USB", "Options Controler", 520, 1, [](Opt o) { return o.js0_connection; },
       1, kControllerRebuilt, nullptr},
      {"joystick 2 on USB", "Options Controler", 521, 1, [](Opt o) { return o.js1_connection; },
       1, kControllerRebuilt, nullptr},
      {"joystick 1 with throttle", "Options Controler", 522, 2,
       [](Opt o) { return o.js0_axis_roles; }, 11, kControllerRebuilt, nullptr},
      {"joystick 2 off", "Options Controler", 523, 0, [](Opt o) { return o.js1_axis_roles; }, 0,
       kControllerRebuilt, nullptr},
      {"joystick 2 as throttle and rudder", "Options Controler", 523, 9,
       [](Opt o) { return o.js1_axis_roles; }, 64, kControllerRebuilt, nullptr},
      {"joystick priority", "Options Controler", 524, 2,
       [](Opt o) { return o.joystick_priority; }, 2, kControllerRebuilt, nullptr},
      {"joystick 1 button for the current action", "Options Controler JS Buttons", 531, 6,
       [](Opt o) { return o.js0_button_mappings[0]; }, 5, kButtonsRemapped, nullptr},
      {"joystick 2 button for the current action", "Options Controler JS Buttons", 533, 3,
       [](Opt o) { return o.js1_button_mappings[0]; }, 2, kButtonsRemapped, nullptr},
      {"flight physics", "Options Simulation", 513, 1, [](Opt o) { return o.flight_physics; }, 1,
       kNothingElse, nullptr},
      {"visibility", "Options Graphics", 558, 5, [](Opt o) { return o.visibility_max; }, 5,
       kNothingElse, nullptr},
      {"resolution", "Options Graphics", 560, 2, nullptr, 0, kWindowResized, nullptr},
      {"music off", "Options Sound", 582, 0, [](Opt o) { return o.music; }, 0, kNothingElse,
       nullptr},
      {"master volume", "Options Sound", 585, 0.25f, nullptr, 0, kMixerChannel, "volume"},
      {"sound volume", "Options Sound", 586, 0.5f, nullptr, 0, kMixerChannel, "wav"},
      {"music volume", "Options Sound", 587, 0.75f, nullptr, 0, kMixerChannel, "midi"},
      {"sound priority", "Options Sound", 581, 2, [](Opt o) { return o.sound_priority; }, 2,
       kSoundLayerRestarted, nullptr},
      {"sound priority with sound off", "Options Sound", 581, 1,
       [](Opt o) { return o.sound_priority; }, 1, kSoundLayerStaysOff, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The assertion is needed around the call because a fatal failure inside Baseline only returns
    // from Baseline; without it the case would go on with a half-built state.
    ASSERT_NO_FATAL_FAILURE(Baseline(c.effect != kSoundLayerStaysOff));
    // Taken after Baseline, which opens the joysticks itself, so only openings caused by the
    // change count.
    const int opened = fake.opened[0] + fake.opened[1];
    Change(c.menu, c.id, c.value);
    if (c.stored) {
      EXPECT_EQ(c.stored(core.options), c.want);
    }
    const KOVOptions &o = core.options;
    GCtl *gc = core.gctl;
    ASSERT_NE(gc, nullptr);
    switch (c.effect) {
      // The mark of 0.5 set by Baseline survives only if the controller was not replaced.
      case kNothingElse: EXPECT_EQ(gc->hat_x, 0.5f) << "the controller is kept"; break;
      case kControllerRebuilt: {
        EXPECT_EQ(gc->hat_x, 0.0f) << "a new controller";
        // The joystick bit must stay as long as either joystick has a role: with joystick 2 off,
        // joystick 1 still has pitch and bank.
        const bool in_use = o.js0_axis_roles != 0 || o.js1_axis_roles != 0;
        EXPECT_EQ((o.game_controllers & GCtlTypeJoystick) != 0, in_use);
        EXPECT_EQ((gc->controllers & GCtlTypeJoystick) != 0, in_use);
        // Joystick 2 in use means a count of two, whatever joystick 1 does, because it sits at
        // index 1. With only joystick 1 in use the count is one.
        EXPECT_EQ(gc->total_joysticks, o.js1_axis_roles != 0 ? 2 : o.js0_axis_roles != 0 ? 1 : 0);
        if (gc->total_joysticks > 0) {
          // A throttle axis is assigned only if the role asks for it: roles 11 give an axis number
          // of 0 or more, roles 3 a negative one.
          EXPECT_EQ(gc->joystick[0].axis_throttle >= 0,
                    (o.js0_axis_roles & GCtlAxisRoleThrottle) != 0);
          EXPECT_GT(fake.opened[0] + fake.opened[1], opened) << "the joysticks opened again";
        }
        break;
      }
      case kButtonsRemapped:
        EXPECT_EQ(gc->hat_x, 0.5f) << "the controller is kept";
        ASSERT_GE(gc->total_joysticks, 1);
        // The whole map is compared, not just the entry changed. Choosing index 6 stores button 5
        // for action 0 and the other entries keep their baseline buttons.
        for (int b = 0; b < KOVJoystickButtonMappings; b++)
          EXPECT_EQ(gc->joystick[0].buttons[b], o.js0_button_mappings[b]) << "joystick 1, " << b;
        for (int b = 0; gc->total_joysticks > 1 && b < KOVJoystickButtonMappings; b++)
          EXPECT_EQ(gc->joystick[1].buttons[b], o.js1_button_mappings[b]) << "joystick 2, " << b;
        break;
      case kWindowResized: {
        int width = 0, height = 0;
        WindowSize(&width, &height);
        // Index 2 of the resolution spin, the same entry that a width of 640 maps to.
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        RestoreWindow();
        WindowSize(&width, &height);
        // Stops the test if the window did not go back, since the remaining cases would run in the
        // wrong size.
        ASSERT_EQ(width, kWinW);
        break;
      }
      case kMixerChannel:
        // Exactly one channel may be written. This check comes before the lookup below, which
        // would itself add an entry for a channel not found.
        EXPECT_EQ(sound_calls.mixer.size(), 1u);
        EXPECT_FLOAT_EQ(sound_calls.mixer[c.channel], c.value);
        break;
      case kSoundLayerRestarted:
        // One shutdown and one start, counted from the zeros set at the end of Baseline.
        EXPECT_EQ(sound_calls.shutdowns, 1);
        EXPECT_EQ(sound_calls.inits, 1);
        EXPECT_NE(core.recorder, nullptr);
        break;
      case kSoundLayerStaysOff:
        // The new priority is stored, but with sound off it must not bring the layer up.
        EXPECT_EQ(sound_calls.inits, 0);
        EXPECT_EQ(core.recorder, nullptr);
        break;
    }
  }
}

// Each volume slider of the sound page shows its own mixer channel.
TEST_F(OptionChanges, TheSoundPageShowsEachMixerChannelInItsOwnSlider) {
  ASSERT_NO_FATAL_FAILURE(Baseline(true));
  // Set after Baseline, which empties the mixer record. The three values differ, so a slider
  // reading another's channel shows the wrong number.
  sound_calls.mixer = {{"volume", 0.2f}, {"wav", 0.4f}, {"midi", 0.6f}};
  KOVMenuOptionsSoundRefresh(&core);
  EXPECT_FLOAT_EQ(ByID<KOVMenuSlider>("Options Sound", 585)->value, 0.2f);
  EXPECT_FLOAT_EQ(ByID<KOVMenuSlider>("Options Sound", 586)->value, 0.4f);
  EXPECT_FLOAT_EQ(ByID<KOVMenuSlider>("Options Sound", 587)->value, 0.6f);
}

}  // namespace
}  // namespace menutest
