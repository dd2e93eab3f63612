// Option values and callbacks: the value mappings as tables, what the option
// pages show for the options, and what choosing a value writes back
// (button mappings, sound layer, units and visibility, the texture warning).
#include <string>
#include <vector>

#include "core/options.h"
#include "menu/menucb.h"
#include "menu/menuoptcb.h"
#include "menu/menuswitch.h"
#include "sound/sound.h"
#include "tests/menu/menutree_fixture.h"

namespace menutest {
namespace {

// ---- Pure mappings ---------------------------------------------------------------------------

struct RolesCase {
  const char *name;
  int roles;
  int index;
};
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

TEST(OptionMappings, AxisRolesToIndexFirstMatchWins) {
  for (const RolesCase &c : kRolesToIndex)
    EXPECT_EQ(KOVOptAxisIndexFromRoles(c.roles), c.index) << c.name;
}

TEST(OptionMappings, AxisIndexRoundTripsAndOutsideIsNone) {
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(KOVOptAxisIndexFromRoles(KOVOptAxisRolesFromIndex(i)), i) << i;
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

TEST(OptionMappings, IndicesToCoefficientsFallBackForOthers) {
  const float hoist[] = {4.0f, 2.0f, 1.0f, 4.0f, 4.0f};
  const float damage[] = {2.0f, 1.5f, 1.0f, 2.0f, 2.0f};
  const int index[] = {0, 1, 2, 3, -1};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(KOVOptHoistCoeffFromIndex(index[i]), hoist[i]) << index[i];
    EXPECT_EQ(KOVOptDamageCoeffFromIndex(index[i]), damage[i]) << index[i];
  }
}

TEST(OptionMappings, ResolutionIndexFromWidth) {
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
Dialog dialog;

int SeeMessage(GWDisplay *, int, const char *subject, const char *, const char *) {
  dialog.messages++;
  dialog.subject = subject;
  return 0;
}
int AnswerNo(GWDisplay *, int, const char *, const char *, const char *, int) {
  return 0;
}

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
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    if (core.recorder != nullptr) SoundShutdown(core.recorder);
    core.recorder = nullptr;
    MenuTree::TearDown();
  }
  KOVMenuSpin *Spin(const char *menu, int id, int *n = nullptr) {
    return ByID<KOVMenuSpin>(menu, id, n);
  }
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
    ASSERT_NE(Spin(menu, id, &n), nullptr);
    KOVMenuSpinSelectValueIndex(core.display, Menu(menu), n, index, 0);
  }
};

TEST_F(OptionPages, ResolutionShownFromWindowWidth) {
  const struct {
    int width;
    const char *shown;
  } cases[] = {{1366, "1366x768"}, {1500, "100x70"}, {1024, "1024x768"}, {1200, "1280x768"}};
  for (const auto &c : cases) {
    core.options.last_width = c.width;
    KOVMenuOptionsFetch(&core);
    EXPECT_EQ(Shown("Options Graphics", 560), c.shown) << c.width;
  }
}

TEST_F(OptionPages, FetchShowsEveryKindOfOption) {
  core.options.hoist_contact_expansion_coeff = 3.0f;
  core.options.damage_resistance_coeff = 1.0f;
  core.options.flight_physics = 2;
  core.options.js0_connection = 1;
  core.options.js1_axis_roles = 64;
  core.options.joystick_priority = 7;
  core.options.textured_clouds = 1;
  core.options.celestial_objects = 1;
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
  EXPECT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 550)->state, 0);
  EXPECT_EQ(Shown("Options Graphics", 558), "12 miles");
  EXPECT_FLOAT_EQ(ByID<KOVMenuSlider>("Options Graphics", 559)->value, 0.25f);
  EXPECT_EQ(Shown("Options Sound", 580), "Off");  // no sound layer
}

TEST_F(OptionPages, HoistModerateStoresTwo) {
  Choose("Options Simulation", 511, 1);
  EXPECT_FLOAT_EQ(core.options.hoist_contact_expansion_coeff, 2.0f);
  Choose("Options Simulation", 512, 1);
  EXPECT_FLOAT_EQ(core.options.damage_resistance_coeff, 1.5f);
}

TEST_F(OptionPages, UnitsToMetricRebuildsVisibilityKeepingIndex) {
  core.options.visibility_max = 2;
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Graphics", 558), "9 miles");
  Choose("Options Simulation", 510, 1);
  EXPECT_EQ(core.options.units, 1);
  EXPECT_EQ(Shown("Options Graphics", 558), "14.5 km");
  EXPECT_EQ(Spin("Options Graphics", 558)->total_values, 7);
}

TEST_F(OptionPages, ActionShowsItsButtonAndNoneClearsIt) {
  const int map[] = {3, 6, 0, 2, 1, 5, 4};
  std::copy(map, map + 7, core.options.js0_button_mappings);
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Controler JS Buttons", 531), "4");  // rotate modifier: button 3
  Choose("Options Controler JS Buttons", 530, 2);              // "Wheel Brakes"
  EXPECT_EQ(Shown("Options Controler JS Buttons", 531), "1");
  Choose("Options Controler JS Buttons", 531, 0);  // "None"
  EXPECT_EQ(core.options.js0_button_mappings[2], -1);
  EXPECT_EQ(core.options.js0_button_mappings[0], 3);
}

TEST_F(OptionPages, MappingOfSixteenOrMoreShowsNone) {
  core.options.js1_button_mappings[0] = 16;
  KOVMenuOptionsFetch(&core);
  EXPECT_EQ(Shown("Options Controler JS Buttons", 533), "None");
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

  const KOVOptions before = core.options;
  KOVMenu *sim = Menu("Options Simulation");
  for (int i = 0; i < sim->total_objects; i++) {
    auto *sw = static_cast<KOVMenuSwitch *>(KOVMenuGetObject(sim, i));
    if (sw != nullptr && sw->type == KOVMenuObjectTypeSwitch)
      KOVMenuOptionsSwitchCB(sw, sw->id, &core, 1);
  }
  EXPECT_EQ(memcmp(&before, &core.options, sizeof(before)), 0);
}

TEST_F(OptionPages, SoundLevelStartsAndStopsTheLayer) {
  ASSERT_EQ(core.recorder, nullptr);
  core.options.music = 1;
  Choose("Options Sound", 580, 1);  // "Events"
  ASSERT_NE(core.recorder, nullptr) << "the sound layer starts (null OpenAL output)";
  EXPECT_EQ(core.options.event_sounds, 1);
  EXPECT_EQ(core.options.engine_sounds, 0);
  EXPECT_EQ(dialog.messages, 0);
  Choose("Options Sound", 580, 0);  // "Off"
  EXPECT_EQ(core.recorder, nullptr);
  EXPECT_EQ(core.options.music, 0);
  EXPECT_EQ(core.options.event_sounds, 0);
}

TEST_F(OptionPages, SoundTestWithoutSoundSaysSoAndCyclesWithSound) {
  KOVMenuOptionsSoundTest(&core);
  EXPECT_EQ(dialog.subject, "Sound Test");
  const int start = KOVMenuOptionsSoundTestIndex();
  core.recorder = SoundInit(&core, SoundServerTypeOpenAL, nullptr, 0, 0);
  ASSERT_NE(core.recorder, nullptr);
  for (int i = 0; i < 7; i++) KOVMenuOptionsSoundTest(&core);
  EXPECT_EQ(KOVMenuOptionsSoundTestIndex(), start) << "seven presses come round again";
  EXPECT_EQ(dialog.messages, 8) << "the bundled test sounds are missing in the temporary data";
}

}  // namespace
}  // namespace menutest
