// Option values and option callbacks of the option pages.
#include "menu/menuoptcb.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/lookup.h"
#include "core/pass.h"
#include "gctl/gctl.h"
#include "gw/gwx.h"
#include "menu/infopages.h"
#include "menu/menucb.h"
#include "menu/textinput.h"
#include "sound/sound.h"
#include "util/path.h"

// Links the widgets of the option pages with KOVOptions and the running subsystems, in both
// directions. KOVMenuOptionsFetch carries stored options into the spins, switches and sliders,
// while the callbacks take a widget's new value, convert and store it and, where needed, apply it
// through the joystick, sound or window code. Pairs of small functions translate between a spin's
// list index and the stored value, so the two sides have to agree on the order of each list.
// core->recorder tells whether sound is running: starting or stopping sound changes it first and
// then refreshes the sound page from it.
const char *const kKOVDefaultRecorderAddress = "127.0.0.1:9433";

namespace {

// Role bit sets in the order of the axes spin's values. KOVOptAxisIndexFromRoles is the inverse,
// written out by hand, so a row added, moved or changed here needs the matching test there.
constexpr int kAxisRoleSets[] = {0, 3, 11, 19, 27, 7, 15, 23, 31, 64};
constexpr int kAxisRoleIndexCount = 10;
// Widths must rise from row to row, because KOVOptResolutionIndexFromWidth takes the first row
// that is wide enough. The row number is also the index used by the resolution spin.
constexpr int kResolutions[][2] = {{100, 70},   {320, 240},  {640, 480}, {800, 600},
                                   {1024, 768}, {1280, 768}, {1366, 768}};
constexpr int kResolutionCount = 7;
constexpr int kButtonRoleCount = KOVJoystickButtonMappings;
// An index means the same distance here as in kVisibilityKm (index 1 is 6 miles or 9.7 km), so a
// stored visibility_max keeps its meaning when the units change. RebuildVisibilityValues reads
// seven entries from either table.
const char *const kVisibilityMiles[] = {"3 miles",  "6 miles",  "9 miles", "12 miles",
                                        "15 miles", "18 miles", "21 miles"};
const char *const kVisibilityKm[] = {"4.8 km",  "9.7 km",  "14.5 km", "19.3 km",
                                     "24.1 km", "29.0 km", "33.8 km"};
const char *const kTestSounds[] = {"sounds/land_wheel_skid.wav",
                                   "sounds/crash_obstruction.wav",
                                   "sounds/splash_aircraft.wav",
                                   "sounds/gear_down.wav",
                                   "sounds/gear_up.wav",
                                   "sounds/helicopter_engine_start.wav",
                                   "sounds/helicopter_engine_shutdown.wav"};
constexpr int kTestSoundCount = 7;
// Lookup keys for KOVMatchMenuByNamePtr, so the spelling has to match the menus' own names. The
// fetch skips a name that finds no menu.
const char *const kOptionMenus[] = {"Options Simulation", "Options Controler",
                                    "Options Controler JS Buttons", "Options Graphics",
                                    "Options Sound"};
// Room for the longest directory SavePrompt can get from getcwd (4095 characters), the slash and
// the terminator, which leaves 255 characters for the file name.
constexpr int kSavePathBufSize = 4352;
constexpr int kCwdMax = 4095;

// Index in kTestSounds of the sound that the next test plays. It is kept for the life of the
// program, across visits to the page.
int sound_test_index = 0;

// One of 0, 1, 2, else 0.
int ThreeWay(int v) {
  return (v == 1 || v == 2) ? v : 0;
}

// Maps a switch id to the option field behind it, so that FetchSwitch reads and
// KOVMenuOptionsSwitchCB writes through the same table. Null means the id is not one of these
// plain options and the caller has to deal with it. The pointer refers into opt and is valid only
// as long as opt is.
int *GraphicsSwitchOption(KOVOptions *opt, int id) {
  switch (id) {
    case 550: return &opt->textured_ground;
    case 551: return &opt->textured_objects;
    case 552: return &opt->textured_clouds;
    case 553: return &opt->atmosphere;
    case 554: return &opt->dual_pass_depth;
    case 555: return &opt->prop_wash;
    case 556: return &opt->smoke_trails;
    case 557: return &opt->celestial_objects;
    default: return nullptr;
  }
}

// Puts a switch back to the state in force when a change could not be made
// (full screen refused), redrawn when it is on the current menu.
void ShowSwitchState(KOVCore *core, KOVMenuSwitch *sw, int state) {
  if (sw->state == state) return;
  // Set before a menu is looked for, so the state is right even when there is nothing on screen to
  // redraw.
  sw->state = state;
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return;
  for (int i = 0; i < menu->total_objects; i++)
    if (menu->objects[i] == sw) KOVMenuRedrawObject(core->display, menu, i);
}

void SetSpinIndex(KOVMenuSpin *spin, int index) {
  if (spin != nullptr) spin->cur_value = index;
}

// Refills the visibility spin for a unit setting: 0 gives miles, 1 and 2 give kilometres. Any
// other setting leaves the spin without values, which is one reason why FetchSpin checks its index
// against total_values afterwards.
void RebuildVisibilityValues(KOVMenu *menu, int n, int units) {
  KOVMenuSpinDeleteAllValues(menu, n);
  const char *const *values = nullptr;
  if (units == 0)
    values = kVisibilityMiles;
  else if (units == 1 || units == 2)
    values = kVisibilityKm;
  if (values == nullptr) return;
  for (int i = 0; i < 7; i++) KOVMenuSpinAddValue(menu, n, values[i]);
}

// The button-number index a button spin shows for an action spin's mapping.
int ButtonSpinIndex(KOVCore *core, KOVMenuSpin *action, int action_id, KOVMenuSpin *button) {
  // Index 0 stands for no button, so indexes run one above button numbers: an unmapped action (-1)
  // gives 0 and button 4 gives 5. A button beyond the spin's values is shown as 0 too.
  const int index = KOVGetJSButtonFromButtonRoleSpin(core, action, action_id) + 1;
  return index < button->total_values ? index : 0;
}

// Writes the spin's position directly, so a fetch does not pass through KOVMenuOptionsSpinCB and
// apply the options again. n must be the position of spin in menu. Ids without a case, such as the
// action spins, keep their position; the sound priority is set by KOVMenuOptionsSoundRefresh
// instead.
void FetchSpin(KOVCore *core, KOVMenu *menu, int n, KOVMenuSpin *spin) {
  KOVOptions &opt = core->options;
  switch (spin->id) {
    case kOptUnits:
      // A stored value outside the list leaves the spin where it was.
      if (opt.units >= 0 && opt.units <= 2) SetSpinIndex(spin, opt.units);
      break;
    case kOptHoistContact:
      SetSpinIndex(spin, KOVOptHoistIndexFromCoeff(opt.hoist_contact_expansion_coeff));
      break;
    case kOptDamageResistance:
      SetSpinIndex(spin, KOVOptDamageIndexFromCoeff(opt.damage_resistance_coeff));
      break;
    case kOptFlightPhysics:
      if (opt.flight_physics >= 0 && opt.flight_physics <= 2)
        SetSpinIndex(spin, opt.flight_physics);
      break;
    case kOptJs0Connection: SetSpinIndex(spin, opt.js0_connection == 1 ? 1 : 0); break;
    case kOptJs1Connection: SetSpinIndex(spin, opt.js1_connection == 1 ? 1 : 0); break;
    case kOptJs0Axes: SetSpinIndex(spin, KOVOptAxisIndexFromRoles(opt.js0_axis_roles)); break;
    case kOptJs1Axes: SetSpinIndex(spin, KOVOptAxisIndexFromRoles(opt.js1_axis_roles)); break;
    case kOptJoystickPriority: SetSpinIndex(spin, ThreeWay(opt.joystick_priority)); break;
    case kOptJs0Button:
    case kOptJs1Button: {
      // The button to show depends on the action chosen in the neighbouring spin, so that one is
      // looked up first. If the menu has none, the null leads to -1 in the lookup and to index 0
      // here.
      const int action_id = spin->id == kOptJs0Button ? kOptJs0Action : kOptJs1Action;
      KOVMenuSpin *action = KOVMenuOptionsGetSpinByID(menu, action_id, nullptr);
      SetSpinIndex(spin, ButtonSpinIndex(core, action, action_id, spin));
      break;
    }
    case kOptVisibility: {
      // The list has to be rebuilt before the index is checked, since total_values fits the
      // present units only after that.
      RebuildVisibilityValues(menu, n, opt.units);
      const int v = opt.visibility_max;
      SetSpinIndex(spin, (v >= 0 && v < spin->total_values) ? v : 0);
      break;
    }
    case kOptResolution: {
      int index = KOVOptResolutionIndexFromWidth(opt.last_width);
      // Holds the index to the spin's last value in case the spin has fewer values than
      // kResolutions has rows.
      if (index > spin->total_values - 1) index = spin->total_values - 1;
      SetSpinIndex(spin, index);
      break;
    }
    case kOptSoundLevel:
      // Without a recorder the level shows as 0 even if sound flags are still set, as they are
      // after a failed start.
      SetSpinIndex(spin, KOVOptSoundLevelIndex(core->recorder != nullptr, opt.engine_sounds,
                                               opt.event_sounds, opt.voice_sounds));
      break;
    default: break;
  }
}

void FetchSwitch(KOVCore *core, KOVMenuSwitch *sw) {
  KOVOptions &opt = core->options;
  // Ids that match neither branch keep their state. The music switch is one of them and is set by
  // KOVMenuOptionsSoundRefresh.
  if (int *option = GraphicsSwitchOption(&opt, sw->id)) {
    sw->state = *option;
  } else if (sw->id == kOptFullScreen) {
    sw->state = opt.last_full_screen;
  }
}

void FetchMenu(KOVCore *core, KOVMenu *menu) {
  for (int n = 0; n < menu->total_objects; n++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
    if (obj == nullptr) continue;
    // The type tag tells which cast is valid, so nothing specific to a spin or switch may be read
    // before this test.
    switch (obj->type) {
      case KOVMenuObjectTypeSpin:
        FetchSpin(core, menu, n, reinterpret_cast<KOVMenuSpin *>(obj));
        break;
      case KOVMenuObjectTypeSwitch:
        FetchSwitch(core, reinterpret_cast<KOVMenuSwitch *>(obj));
        break;
      case KOVMenuObjectTypeSlider:
        if (obj->id == kOptGraphicsAccel)
          KOVMenuSliderSetValue(core->display, menu, n, core->options.graphics_acceleration, 0);
        break;
      default: break;
    }
  }
}

// Clears core->recorder before the refresh, which reads the mixer through that pointer and would
// otherwise use a connection already closed. With the pointer null, the volume sliders go to 0.
void ShutdownSound(KOVCore *core) {
  GWSetInputBusy(core->display);
  SoundShutdown(core->recorder);
  core->recorder = nullptr;
  KOVMenuOptionsSoundRefresh(core);
  GWSetInputReady(core->display);
}

// Leaves core->recorder either connected or null and refreshes the sound page in both cases. The
// pointer is simply overwritten, so a caller with an open recorder has to shut it down first. A
// failure is reported to the user but does not change the sound flags in the options.
void StartSound(KOVCore *core) {
  Window window = None;
  GWContextGet(core->display, GWContextCurrent(core->display), &window, nullptr, nullptr, nullptr,
               nullptr, nullptr);
  GWSetInputBusy(core->display);
  const char *address =
      core->recorder_address != nullptr ? core->recorder_address : kKOVDefaultRecorderAddress;
  core->recorder = SoundInit(core, SoundServerTypeOpenAL, address, 0, static_cast<long>(window));
  if (core->recorder != nullptr) {
    SoundChangeMode(core->recorder, core->audio_mode_name);
  } else {
    char message[1024];
    snprintf(message, sizeof(message),
             "Unable to connect to sound server at:\n\n    %s\n\nMake sure that the address is "
             "correct,\nuse the argument --recorder to specify\nan alternate address as "
             "needed.\n\nTo start the sound server in most cases\nuse `audiod'",
             address);
    KOVMenuCBMessage(core->display, GWOutputMessageTypeError, "Sound initialization failed!",
                     message,
                     "Please check to make sure that your sound server\nis running and available "
                     "at the specified address.\nAlso make sure that you have sufficient "
                     "permission\nto connect to it. To start in most cases run `audiod'.");
  }
  KOVMenuOptionsSoundRefresh(core);
  GWSetInputReady(core->display);
}

// The levels build on each other: 1 plays event sounds, 2 adds engines, 3 adds voices, and any
// other index turns sound off. With a recorder already open only the flags change, so going from 1
// to 3 does not reconnect.
void SoundLevelChanged(KOVCore *core, int index) {
  KOVOptions &opt = core->options;
  if (index >= 1 && index <= 3) {
    opt.engine_sounds = index >= 2;
    opt.event_sounds = 1;
    opt.voice_sounds = index == 3;
    if (core->recorder == nullptr) StartSound(core);
    return;
  }
  opt.engine_sounds = opt.event_sounds = opt.voice_sounds = 0;
  // Cleared before the shutdown, because the refresh inside it copies opt.music to the music
  // switch.
  opt.music = 0;
  if (core->recorder != nullptr) ShutdownSound(core);
}

// Stores the priority in every case, but touches the connection only if some sound flag is set. It
// is then closed and opened anew, which also makes another attempt if an earlier start had failed.
void SoundPriorityChanged(KOVCore *core, int index) {
  KOVOptions &opt = core->options;
  opt.sound_priority = ThreeWay(index);
  if (!opt.engine_sounds && !opt.event_sounds && !opt.voice_sounds) return;
  if (core->recorder != nullptr) ShutdownSound(core);
  StartSound(core);
}

// Selecting an action shows the button it is mapped to.
void ActionChanged(KOVCore *core, KOVMenu *menu, KOVMenuSpin *action, int button_id) {
  int n = -1;
  KOVMenuSpin *button = KOVMenuOptionsGetSpinByID(menu, button_id, &n);
  if (button == nullptr) return;
  const int action_id = button_id == kOptJs0Button ? kOptJs0Action : kOptJs1Action;
  // The final 1 asks for a redraw, as the button spin is on the page in view.
  KOVMenuSpinSelectValueIndex(core->display, menu, n,
                              ButtonSpinIndex(core, action, action_id, button), 1);
}

// Gives the chosen button to the action selected in the neighbouring spin, then passes the
// mappings on to the live joystick. This reverses ButtonSpinIndex: index 5 becomes button 4, and
// index 0 becomes -1, unmapped. mappings must have kButtonRoleCount entries, since the action's
// index is checked against that count alone.
void ButtonNumberChanged(KOVCore *core, KOVMenu *menu, KOVMenuSpin *button, int *mappings,
                         int action_id) {
  KOVMenuSpin *action = KOVMenuOptionsGetSpinByID(menu, action_id, nullptr);
  if (action == nullptr) return;
  const int role = action->cur_value;
  if (role < 0 || role >= kButtonRoleCount) return;
  mappings[role] = button->cur_value - 1;
  if (mappings[role] < -1) mappings[role] = -1;
  KOVMenuOptionsJoystickButtonsRemap(core);
}

void ObjectTextureWarning(KOVCore *core) {
  KOVMenuCBMessage(core->display, GWOutputMessageTypeWarning, "Object Texture Disabling Warning",
                   "Disabling object texturing may affect ground plot\nobjects and make flight "
                   "visualization extremely difficult.",
                   "Ground plot objects and visualization important objects\nwill not be "
                   "texturized. It will also be extremely difficult\nto visually interprite "
                   "heightfield objects.");
}

// Opens the shared text prompt with a suggested path in the current directory. Saving is left to
// func, which is handed to the prompt together with core. A prompt that is already open is left
// alone, so a second press does not replace the path being typed.
void SavePrompt(KOVCore *core, const char *default_name, KOVTextInputCallback func) {
  KOVTextInput *prompt = core->text_input;
  if (prompt == nullptr || KOVTextInputIsMapped(prompt)) return;
  char cwd[kCwdMax + 1];
  // A failed getcwd leaves the buffer's contents undefined, so it is made an empty string before
  // snprintf reads it.
  if (getcwd(cwd, sizeof(cwd)) == nullptr) cwd[0] = '\0';
  char value[kSavePathBufSize];
  snprintf(value, sizeof(value), "%s/%s", cwd, default_name);
  KOVTextInputMap(prompt, "File Name", value, func, core);
  KOVTextInputDraw(prompt);
  // Makes the freshly drawn prompt visible right away.
  GWSwapBuffer(core->display);
}

}  // namespace

// ---- Value mappings --------------------------------------------------------------------------

int KOVOptAxisRolesFromIndex(int index) {
  // An index outside the table gives 0, the same as the first row.
  return (index >= 0 && index < kAxisRoleIndexCount) ? kAxisRoleSets[index] : 0;
}

// The tests run from the fullest sets down, because a test for fewer bits would catch larger sets
// as well: 15 (0x0F) contains 0x04, but has to stop at 0x0C and give 6, not 5. In the same way 27
// (0x1B) falls through to 0x18 and gives 4. The two lowest bits are not looked at, so whatever
// non-zero set is left gives 1.
int KOVOptAxisIndexFromRoles(int roles) {
  if (roles == 0) return 0;
  if (roles & 0x40) return 9;
  if ((roles & 0x1C) == 0x1C) return 8;
  if ((roles & 0x14) == 0x14) return 7;
  if ((roles & 0x0C) == 0x0C) return 6;
  if (roles & 0x04) return 5;
  if ((roles & 0x18) == 0x18) return 4;
  if (roles & 0x10) return 3;
  if (roles & 0x08) return 2;
  return 1;
}

// A coefficient between two steps goes to the lower one: 3.0 gives 1, just like 2.0. Below 1.0 the
// first entry is used, which matches the 4.0 that KOVOptHoistCoeffFromIndex returns for an unknown
// index.
int KOVOptHoistIndexFromCoeff(float coeff) {
  if (coeff >= 4.0f) return 0;
  if (coeff >= 2.0f) return 1;
  if (coeff >= 1.0f) return 2;
  return 0;
}

float KOVOptHoistCoeffFromIndex(int index) {
  return index == 1 ? 2.0f : index == 2 ? 1.0f : 4.0f;
}

// Everything below 1.5 gives 2, so 1.2 shows as the 1.0 entry. Unlike the hoist mapping, low
// values do not go back to the first entry.
int KOVOptDamageIndexFromCoeff(float coeff) {
  if (coeff >= 2.0f) return 0;
  if (coeff >= 1.5f) return 1;
  return 2;
}

float KOVOptDamageCoeffFromIndex(int index) {
  return index == 1 ? 1.5f : index == 2 ? 1.0f : 2.0f;
}

// Picks the first row at least as wide as the given width: 900 gives 4, the 1024 row. A width
// above 1366 fits no row and gives 0.
int KOVOptResolutionIndexFromWidth(int width) {
  for (int i = 0; i < kResolutionCount; i++)
    if (width <= kResolutions[i][0]) return i;
  return 0;
}

// An index out of range is replaced by 0, so the caller gets a usable size for any index. A null
// pointer skips that output.
void KOVOptResolutionFromIndex(int index, int *width, int *height) {
  if (index < 0 || index >= kResolutionCount) index = 0;
  if (width != nullptr) *width = kResolutions[index][0];
  if (height != nullptr) *height = kResolutions[index][1];
}

// Reduces the flags to the level SoundLevelChanged would have set. Mixes that it does not produce
// still get a level: engine and voice without event gives 2, and voice alone gives 0.
int KOVOptSoundLevelIndex(int have_recorder, int engine, int event, int voice) {
  if (!have_recorder) return 0;
  if (engine && event && voice) return 3;
  if (engine) return 2;
  if (event) return 1;
  return 0;
}

// ---- Lookups ---------------------------------------------------------------------------------

KOVMenuSpin *KOVMenuOptionsGetSpinByID(KOVMenu *menu, int id, int *n) {
  // Set first, so that *n is -1 on every path that finds no spin.
  if (n != nullptr) *n = -1;
  if (menu == nullptr) return nullptr;
  for (int i = 0; i < menu->total_objects; i++) {
    auto *spin = static_cast<KOVMenuSpin *>(KOVMenuGetObject(menu, i));
    // Objects of other kinds come through the same cast, so the type has to be tested before the
    // result is used as a spin.
    if (spin == nullptr || spin->type != KOVMenuObjectTypeSpin || spin->id != id) continue;
    if (n != nullptr) *n = i;
    return spin;
  }
  return nullptr;
}

KOVMenuSwitch *KOVMenuOptionsGetSwitchByID(KOVMenu *menu, int id) {
  if (menu == nullptr) return nullptr;
  for (int i = 0; i < menu->total_objects; i++) {
    auto *sw = static_cast<KOVMenuSwitch *>(KOVMenuGetObject(menu, i));
    if (sw != nullptr && sw->type == KOVMenuObjectTypeSwitch && sw->id == id) return sw;
  }
  return nullptr;
}

// Uses the spin's current value as the index into the mappings of the joystick that id selects.
// The result is -1 whenever there is no button to report: a null argument, an id other than the
// two action spins, an index out of range or a negative entry.
int KOVGetJSButtonFromButtonRoleSpin(KOVCore *core, KOVMenuSpin *spin, int id) {
  if (core == nullptr || spin == nullptr) return -1;
  const int *mappings = nullptr;
  if (id == kOptJs0Action)
    mappings = core->options.js0_button_mappings;
  else if (id == kOptJs1Action)
    mappings = core->options.js1_button_mappings;
  else
    return -1;
  const int role = spin->cur_value;
  if (role < 0 || role >= kButtonRoleCount) return -1;
  return mappings[role] < 0 ? -1 : mappings[role];
}

// ---- Fetch and refresh -----------------------------------------------------------------------

void KOVMenuOptionsFetch(KOVCore *core) {
  if (core == nullptr) return;
  for (const char *name : kOptionMenus) {
    KOVMenu *menu = KOVMatchMenuByNamePtr(core, name);
    if (menu != nullptr) FetchMenu(core, menu);
  }
}

// Brings the music, volume and priority widgets in line with the options and the mixer. StartSound
// and ShutdownSound call it once core->recorder has its new value; without a recorder the volumes
// stay at 0. Each slider shows the first channel only, and the second is read into right and
// dropped.
void KOVMenuOptionsSoundRefresh(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return;
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Options Sound");
  if (menu == nullptr) return;
  float volume = 0.0f, wav = 0.0f, midi = 0.0f, right = 0.0f;
  if (core->recorder != nullptr) {
    SoundMixerGet(core->recorder, "volume", &volume, &right);
    SoundMixerGet(core->recorder, "wav", &wav, &right);
    SoundMixerGet(core->recorder, "midi", &midi, &right);
  }
  // Values are set whether or not the page is in view, but drawn only when it is, so that they do
  // not paint over another page.
  const int redraw = KOVGetCurrentMenuPtr(core) == menu;
  for (int n = 0; n < menu->total_objects; n++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
    if (obj == nullptr) continue;
    if (obj->type == KOVMenuObjectTypeSwitch && obj->id == kOptMusic) {
      KOVMenuSwitchSetValue(core->display, menu, n, core->options.music, redraw);
    } else if (obj->type == KOVMenuObjectTypeSlider) {
      if (obj->id == kOptMasterVolume)
        KOVMenuSliderSetValue(core->display, menu, n, volume, redraw);
      if (obj->id == kOptSoundVolume) KOVMenuSliderSetValue(core->display, menu, n, wav, redraw);
      if (obj->id == kOptMusicVolume) KOVMenuSliderSetValue(core->display, menu, n, midi, redraw);
    } else if (obj->type == KOVMenuObjectTypeSpin && obj->id == kOptSoundPriority) {
      KOVMenuSpinSelectValueIndex(core->display, menu, n, ThreeWay(core->options.sound_priority),
                                  redraw);
    }
  }
}

// ---- Actions ---------------------------------------------------------------------------------

int KOVMenuOptionsSoundTestIndex() {
  return sound_test_index;
}

// Plays one test sound per call and moves on to the next, going from index 6 back to 0. While
// sound is off it shows a message instead and the index stays put.
void KOVMenuOptionsSoundTest(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return;
  if (core->recorder == nullptr) {
    KOVMenuCBMessage(
        core->display, GWOutputMessageTypeError, "Sound Test",
        "Sound is currently turned off.\n\nIf you were unable to turn on the sound or "
        "increase\nthe Sound Level then make sure that the sound server\nis configured "
        "properly and currently running.",
        nullptr);
    return;
  }
  const int index =
      sound_test_index >= 0 && sound_test_index < kTestSoundCount ? sound_test_index : 0;
  const char *joined = PrefixPaths(global_data_dir, kTestSounds[index]);
  // An own copy of the joined path, or of the bare relative name if joining gives null. It is
  // freed at the end, whether or not the file exists.
  char *path = strdup(joined != nullptr ? joined : kTestSounds[index]);
  // Moved on before the file is looked for, so a missing file does not hold up the sounds after
  // it.
  sound_test_index = index + 1 >= kTestSoundCount ? 0 : index + 1;
  if (path == nullptr) return;
  struct stat st;
  if (stat(path, &st) == 0) {
    SoundStartPlayVoid(core->recorder, path, 1.0f, 1.0f, 1.0f, 0);
  } else {
    char message[KOVDataFileBufSize + 64];
    snprintf(message, sizeof(message), "No such file:\n\n    %s", path);
    KOVMenuCBMessage(core->display, GWOutputMessageTypeError, "Sound Test", message, nullptr);
  }
  free(path);
}

// Sets up the game controllers again from the options, so callers must store their new value
// first. Joystick input is requested as soon as one of the two joysticks has axis roles; with both
// at 0, keyboard and pointer remain. game_controllers has to be set before KOVInitGCTL runs.
void KOVMenuOptionsJoystickReinit(KOVCore *core) {
  if (core == nullptr) return;
  KOVOptions &opt = core->options;
  opt.game_controllers = (opt.js0_axis_roles != 0 || opt.js1_axis_roles != 0)
                             ? (GCtlTypeKeyboard | GCtlTypePointer | GCtlTypeJoystick)
                             : (GCtlTypeKeyboard | GCtlTypePointer);
  GWSetInputBusy(core->display);
  KOVInitGCTL(core);
  GWSetInputReady(core->display);
}

// Copies the button mappings to joysticks that are already set up, so a changed button takes
// effect without a full reinitialization. With no joystick in use nothing is copied, and the
// mappings simply stay in the options.
void KOVMenuOptionsJoystickButtonsRemap(KOVCore *core) {
  if (core == nullptr) return;
  GCtl *gc = core->gctl;
  if (gc == nullptr || !(gc->controllers & GCtlTypeJoystick) || gc->total_joysticks < 1 ||
      gc->joystick == nullptr)
    return;
  // The size is taken from the destination, so the option array must have the same element type
  // and be at least as long.
  memcpy(gc->joystick[0].buttons, core->options.js0_button_mappings,
         sizeof(gc->joystick[0].buttons));
  if (gc->total_joysticks >= 2)
    memcpy(gc->joystick[1].buttons, core->options.js1_button_mappings,
           sizeof(gc->joystick[1].buttons));
}

// ---- Callbacks -------------------------------------------------------------------------------

void KOVMenuOptionsSpinCB(void *object, int id, void *client_data, const char *) {
  auto *spin = static_cast<KOVMenuSpin *>(object);
  auto *core = static_cast<KOVCore *>(client_data);
  if (spin == nullptr || core == nullptr) return;
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return;
  KOVOptions &opt = core->options;
  const int v = spin->cur_value;
  switch (id) {
    case kOptUnits:
      if (v >= 0 && v <= 2) opt.units = v;
      // The visibility list is labelled in the chosen units, so the pages are fetched again to
      // rebuild it.
      KOVMenuOptionsFetch(core);
      break;
    case kOptHoistContact: opt.hoist_contact_expansion_coeff = KOVOptHoistCoeffFromIndex(v); break;
    case kOptDamageResistance: opt.damage_resistance_coeff = KOVOptDamageCoeffFromIndex(v); break;
    case kOptFlightPhysics: opt.flight_physics = ThreeWay(v); break;
    case kOptJs0Connection:
      opt.js0_connection = v == 1 ? 1 : 0;
      KOVMenuOptionsJoystickReinit(core);
      break;
    case kOptJs1Connection:
      opt.js1_connection = v == 1 ? 1 : 0;
      KOVMenuOptionsJoystickReinit(core);
      break;
    case kOptJs0Axes:
      opt.js0_axis_roles = KOVOptAxisRolesFromIndex(v);
      KOVMenuOptionsJoystickReinit(core);
      break;
    case kOptJs1Axes:
      opt.js1_axis_roles = KOVOptAxisRolesFromIndex(v);
      KOVMenuOptionsJoystickReinit(core);
      break;
    case kOptJoystickPriority:
      opt.joystick_priority = ThreeWay(v);
      KOVMenuOptionsJoystickReinit(core);
      break;
    case kOptJs0Action: ActionChanged(core, menu, spin, kOptJs0Button); break;
    case kOptJs1Action: ActionChanged(core, menu, spin, kOptJs1Button); break;
    case kOptJs0Button:
      ButtonNumberChanged(core, menu, spin, opt.js0_button_mappings, kOptJs0Action);
      break;
    case kOptJs1Button:
      ButtonNumberChanged(core, menu, spin, opt.js1_button_mappings, kOptJs1Action);
      break;
    // Kept as a list index, not a distance. FetchSpin checks it against the list when it is shown
    // again.
    case kOptVisibility: opt.visibility_max = v; break;
    case kOptResolution:
      // Nothing is stored here; a later fetch sets the spin from opt.last_width.
      if (core->display != nullptr) {
        int width = 0, height = 0;
        KOVOptResolutionFromIndex(v, &width, &height);
        KOVResolution(core->display, width, height);
      }
      break;
    case kOptSoundLevel: SoundLevelChanged(core, v); break;
    case kOptSoundPriority: SoundPriorityChanged(core, v); break;
    default: break;
  }
}

void KOVMenuOptionsSwitchCB(void *object, int id, void *client_data, int state) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  KOVOptions &opt = core->options;
  if (int *option = GraphicsSwitchOption(&opt, id)) {
    *option = state;
    // Warns only when texturing is switched off, after the change has already been stored.
    if (id == kOptObjectTexture && !state) ObjectTextureWarning(core);
  } else if (id == kOptFullScreen) {
    // KOVFullScreen is not told which state is wanted, so it is called only when the request
    // differs from the state in force. The switch then takes opt.last_full_screen, the state
    // actually reached, and so flips back after a refusal.
    if (state != opt.last_full_screen) KOVFullScreen(core);
    ShowSwitchState(core, static_cast<KOVMenuSwitch *>(object), opt.last_full_screen);
  } else if (id == kOptMusic) {
    opt.music = state;
  }
}

// The graphics value is held to 0 to 1 and stored. Volumes go straight to the mixer, the same on
// both channels, and are not written to the options, which is why KOVMenuOptionsSoundRefresh reads
// them back from the mixer.
void KOVMenuOptionsSliderCB(void *object, int id, void *client_data, float value) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr || KOVGetCurrentMenuPtr(core) == nullptr) return;
  switch (id) {
    case kOptGraphicsAccel:
      core->options.graphics_acceleration = value <= 0.0f ? 0.0f : value >= 1.0f ? 1.0f : value;
      break;
    case kOptMasterVolume: SoundMixerSet(core->recorder, "volume", value, value); break;
    case kOptSoundVolume: SoundMixerSet(core->recorder, "wav", value, value); break;
    case kOptMusicVolume: SoundMixerSet(core->recorder, "midi", value, value); break;
    default: break;
  }
}

// The two save buttons only open the prompt, each with its own suggested name and callback. They
// share one prompt, so the second does nothing while the first is still open.
void KOVMenuOptionsButtonCB(void *object, int id, void *client_data) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  switch (id) {
    case kOptJoystickRefresh: KOVMenuOptionsJoystickReinit(core); break;
    case kOptSaveGraphicsInfo:
      SavePrompt(core, "gfxinfo.txt", KOVMenuOptionsSaveGraphicsInfoCB);
      break;
    case kOptSoundTest: KOVMenuOptionsSoundTest(core); break;
    case kOptSaveSoundInfo: SavePrompt(core, "sndinfo.txt", KOVMenuOptionsSaveSoundInfoCB); break;
    default: break;
  }
}
