// Layout of the option pages: "Options" and its eight sub-pages with their
// spins, switches, sliders and buttons. Navigation buttons report to the menu
// tree's button callback, every other widget to the option callbacks.
#include "menu/menuoptions.h"

#include <strings.h>

#include <cstdio>

#include <initializer_list>

#include "core/core.h"
#include "menu/menutree.h"

namespace {

constexpr int kStdWidth = 180;
constexpr int kOptionsPageButtonWidth = 250;
constexpr float kFullWidth = 0.9f;
constexpr float kHalfWidth = 0.44f;
constexpr float kPriorityWidth = 0.45f;

// The position of a text is the spin index that KOVOptAxisRolesFromIndex and
// KOVOptAxisIndexFromRoles translate, 0 for "Off" up to 9 for "As throttle & rudder". Reordering
// the texts changes which roles a choice stands for, so the mappings must change with them.
const char *const kAxisRoles[] = {"Off",
                                  "2D",
                                  "2D with throttle",
                                  "2D with hat",
                                  "2D with throttle & hat",
                                  "3D",
                                  "3D with throttle",
                                  "3D with hat",
                                  "3D with throttle & hat",
                                  "As throttle & rudder"};
const char *const kButtonActions[] = {"Rotate Modifier", "Air Brakes", "Wheel Brakes", "Zoom In",
                                      "Zoom Out",        "Hoist Up",   "Hoist Down"};
// Shared by the joystick priority spin (524) and the sound priority spin (581); a change of order
// or text shows up on both pages.
const char *const kPriorities[] = {"Background", "Foreground", "Preempt"};
const char *const kConnections[] = {"Standard", "USB"};

// The array size is deduced from the argument, so a table can grow without a count to update. A
// negative n means the spin could not be made; skipping it here lets callers pass the result of
// Spin straight in.
template <size_t N>
void AddValues(KOVMenu *menu, int n, const char *const (&values)[N]) {
  if (n < 0) return;
  for (const char *v : values) KOVMenuSpinAddValue(menu, n, v);
}

void AddValues(KOVMenu *menu, int n, std::initializer_list<const char *> values) {
  if (n < 0) return;
  for (const char *v : values) KOVMenuSpinAddValue(menu, n, v);
}

// Returns the spin's object index in the menu, negative when it was not created. The spin has no
// values yet, and the order in which they are added afterwards fixes the index of each.
int Spin(KOVCore *core, KOVMenu *menu, float x, float y, float width, const char *label, int id) {
  return KOVMenuBuildStandardSpin(core, menu, x, y, width, label, id, KOVMenuOptionsSpinCB);
}

// The switch starts at state 0 whatever the option holds; the current settings reach the widgets
// later, when the options are copied into them.
int Switch(KOVCore *core, KOVMenu *menu, float x, float y, const char *label, int id) {
  return KOVMenuBuildStandardSwitch(core, menu, x, y, label, 0, id, KOVMenuOptionsSwitchCB);
}

// A slider with bounds 0 and 1 and value 0 set once more without redraw.
void Slider(KOVCore *core, KOVMenu *menu, float x, float y, const char *label, int id) {
  int n = KOVMenuBuildStandardSlider(core, menu, x, y, label, id);
  if (n < 0) return;
  // The bounds go in before the value, so that the 0 is set against the final 0 to 1 range.
  KOVMenuSliderSetValueBounds(core->display, menu, n, 0.0f, 1.0f, 0);
  KOVMenuSliderSetValue(core->display, menu, n, 0.0f, 0);
}

void ButtonNumbers(KOVMenu *menu, int n) {
  if (n < 0) return;
  // "None" takes index 0, which makes each later index equal to the button number it shows: index
  // 3 reads "3", and the 17 values end at index 16.
  KOVMenuSpinAddValue(menu, n, "None");
  for (int i = 1; i <= 16; i++) {
    char text[8];
    snprintf(text, sizeof(text), "%i", i);
    KOVMenuSpinAddValue(menu, n, text);
  }
}

// A message box page with its "Save" options button.
void InfoPage(KOVCore *core, KOVMenu *m, int box_id, int save_id, int back_id) {
  KOVMenuMessageBoxNew(m, 0.5f, 0.36f, 0.95f, 0.6f, &kKOVMenuGreen, core->options.message_font,
                       core->list_frame_images, core, box_id, nullptr);
  // "Save" reports to KOVMenuOptionsButtonCB, while "Back" below reports to the menu tree's
  // KOVMenuButtonCB, so save_id and back_id are read by different callbacks.
  KOVMenuBuildOptionsButton(core, m, "Save", save_id);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", back_id);
}

// The four IDs 100, 110, 120 and 130 come back as the "Back" IDs of the pages below each sub-page,
// so renumbering one means changing those buttons too.
void BuildOptions(KOVCore *core, KOVMenu *m) {
  KOVMenuBuildStandardButton(core, m, 0.28f, 0.13f, kOptionsPageButtonWidth, "Simulation...", 100);
  KOVMenuBuildStandardButton(core, m, 0.28f, 0.32f, kOptionsPageButtonWidth, "Controller...", 110);
  KOVMenuBuildStandardButton(core, m, 0.28f, 0.51f, kOptionsPageButtonWidth, "Graphics...", 120);
  KOVMenuBuildStandardButton(core, m, 0.28f, 0.70f, kOptionsPageButtonWidth, "Sound...", 130);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 0);
}

// The literal IDs here and on the other pages must equal the kOpt values in menuoptcb.h, for
// example 511 for kOptHoistContact. The order of the three hoist and damage texts is the index
// order that the coefficient mappings declared there work with.
void BuildSimulation(KOVCore *core, KOVMenu *m) {
  AddValues(m, Spin(core, m, 0.5f, 0.14f, kFullWidth, "Units", 510),
            {"English", "Metric", "Metric (Altitude In Feet)"});
  AddValues(m, Spin(core, m, 0.5f, 0.28f, kFullWidth, "Hoist Contact", 511),
            {"Easy", "Moderate", "Authentic"});
  AddValues(m, Spin(core, m, 0.5f, 0.39f, kFullWidth, "Damage Resistance", 512),
            {"Strong", "Nominal", "Authentic"});
  AddValues(m, Spin(core, m, 0.5f, 0.5f, kFullWidth, "Flight Physics", 513),
            {"Easy", "Moderate", "Realistic"});
  // The ID -1 equals none of the kOpt values, so these three switches stand for no option.
  Switch(core, m, 0.22f, 0.67f, "Reserved 1", -1);
  Switch(core, m, 0.5f, 0.67f, "Reserved 2", -1);
  Switch(core, m, 0.78f, 0.67f, "Reserved 3", -1);
  // 13 is also the ID of "Options" in the main menu, and both buttons use the same callback.
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 13);
}

// IDs are grouped by kind and not by joystick: 520 and 521 are the connections, 522 and 523 the
// axes. Joystick #1 thus owns 520 and 522, and joystick #2 owns 521 and 523.
void BuildController(KOVCore *core, KOVMenu *m) {
  AddValues(m, Spin(core, m, 0.5f, 0.14f, kFullWidth, "Joystick #1", 520), kConnections);
  AddValues(m, Spin(core, m, 0.5f, 0.26f, kFullWidth, "Axises", 522), kAxisRoles);
  AddValues(m, Spin(core, m, 0.5f, 0.43f, kFullWidth, "Joystick #2", 521), kConnections);
  AddValues(m, Spin(core, m, 0.5f, 0.55f, kFullWidth, "Axises", 523), kAxisRoles);
  AddValues(m, Spin(core, m, 0.27f, 0.69f, kPriorityWidth, "Priority", 524), kPriorities);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Test...", 112);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 13);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Buttons", 111);
}

// Each joystick has a pair of spins, an action and the button number for it: 530 with 531, and 532
// with 533. Both action spins take their values from the same table, so an action has the same
// index for either joystick.
void BuildJSButtons(KOVCore *core, KOVMenu *m) {
  AddValues(m, Spin(core, m, 0.5f, 0.14f, kFullWidth, "Joystick #1 Action", 530), kButtonActions);
  ButtonNumbers(m, Spin(core, m, 0.5f, 0.26f, kFullWidth, "Button Number", 531));
  AddValues(m, Spin(core, m, 0.5f, 0.43f, kFullWidth, "Joystick #2 Action", 532), kButtonActions);
  ButtonNumbers(m, Spin(core, m, 0.5f, 0.55f, kFullWidth, "Button Number", 533));
  int n = KOVMenuLabelNew(m, 0.25f, 0.74f, 0, 0, "Press joystick button\nto set button number",
                          &kKOVMenuTextGrey, core->options.menu_font, nullptr);
  // The alignment is set on the finished object, which has to be looked up by its index first; the
  // null check covers a label that could not be created.
  auto *label = static_cast<KOVMenuLabel *>(KOVMenuGetObject(m, n));
  if (label != nullptr) label->align = KOVMenuLabelAlignLeft;
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Test...", 112);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 110);
}

// The test output is painted by KOVMenuOptionsJoystickTestDrawCB into display 535. "Back" carries
// 110, the controller page's ID, although the "Test..." button with ID 112 is found on the buttons
// page as well.
void BuildControllerTest(KOVCore *core, KOVMenu *m) {
  KOVMenuMDisplayNew(m, 0.5f, 0.36f, 0.95f, 0.6f, core->list_frame_images, core, 535,
                     KOVMenuOptionsJoystickTestDrawCB);
  KOVMenuBuildOptionsButton(core, m, "Refresh", 534);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 110);
}

void BuildGraphics(KOVCore *core, KOVMenu *m) {
  static const char *const kSwitches[] = {"Ground Texture", "Object Texture",  "Clouds",
                                          "Atmosphere",     "Dual Pass Depth", "Prop Wash",
                                          "Smoke Trails",   "Celestial"};
  // Lays the switches out in two rows of four and numbers them from 550 in table order. For i = 5,
  // "Prop Wash", x is 0.125 + 0.25 * 1 = 0.375, y is 0.35 and the ID is 555. Moving a name in the
  // table would tie it to another option's ID.
  for (int i = 0; i < 8; i++) {
    const float x = 0.125f + 0.25f * static_cast<float>(i % 4);
    const float y = i < 4 ? 0.13f : 0.35f;
    Switch(core, m, x, y, kSwitches[i], 550 + i);
  }
  Spin(core, m, 0.27f, 0.5f, kHalfWidth, "Visibility", 558);
  Slider(core, m, 0.27f, 0.6f, "Graphics Accel", 559);
  // The texts are only labels; the real size comes from KOVOptResolutionFromIndex, so the list and
  // that mapping must agree entry by entry, with "800x600" at index 3.
  AddValues(m, Spin(core, m, 0.73f, 0.5f, kHalfWidth, "Resolution", 560),
            {"100x70", "320x240", "640x480", "800x600", "1024x768", "1280x768", "1366x768"});
  Switch(core, m, 0.73f, 0.62f, "Fullscreen", 561);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Info...", 121);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 13);
}

// The four levels build on each other and match the index from KOVOptSoundLevelIndex, where 0,
// "Off", is also the answer without a sound layer.
void BuildSound(KOVCore *core, KOVMenu *m) {
  AddValues(m, Spin(core, m, 0.5f, 0.17f, kFullWidth, "Sound Level", 580),
            {"Off", "Events", "Events and Engine", "Events, Engine, and Voice"});
  AddValues(m, Spin(core, m, 0.27f, 0.33f, kHalfWidth, "Priority", 581), kPriorities);
  Switch(core, m, 0.27f, 0.46f, "Music", 582);
  Slider(core, m, 0.73f, 0.33f, "Master Volume", 585);
  // The trailing space here and in the next label brings both to the 13 characters of "Master
  // Volume".
  Slider(core, m, 0.73f, 0.46f, "Sound Volume ", 586);
  Slider(core, m, 0.73f, 0.58f, "Music Volume ", 587);
  KOVMenuBuildOptionsButton(core, m, "Test", 590);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Info...", 131);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 13);
}

}  // namespace

// Fills one menu per call, picking the builder by the menu's name with case ignored. A name that
// is not in the table leaves the menu empty without an error, so the texts must match kMenuNames
// in menutree.cpp, including the spelling "Controler".
void KOVBuildMenusOptions(KOVCore *core, KOVMenu *m, const char *name) {
  if (core == nullptr || m == nullptr || name == nullptr) return;
  struct Page {
    const char *name;
    void (*build)(KOVCore *, KOVMenu *);
  };
  // The two info pages share InfoPage and differ only in their IDs. Their lambdas capture nothing,
  // which is what allows them to be stored as plain function pointers.
  static const Page kPages[] = {
      {"Options", BuildOptions},
      {"Options Simulation", BuildSimulation},
      {"Options Controler", BuildController},
      {"Options Controler JS Buttons", BuildJSButtons},
      {"Options Controler Test", BuildControllerTest},
      {"Options Graphics", BuildGraphics},
      {"Options Graphics Info", [](KOVCore *c, KOVMenu *mm) { InfoPage(c, mm, 122, 570, 120); }},
      {"Options Sound", BuildSound},
      {"Options Sound Info", [](KOVCore *c, KOVMenu *mm) { InfoPage(c, mm, 132, 591, 130); }},
  };
  for (const Page &p : kPages) {
    if (strcasecmp(p.name, name) == 0) {
      p.build(core, m);
      return;
    }
  }
}
