// The per-pass manager, the window callbacks the core registers, the timer
// reset, the loading progress callback, the game controller set-up and the
// window size and full-screen changers.
//
// Every callback here can run nested: the loading progress callback and the
// confirmation dialog pump GWManage in the middle of other work. So nothing
// keeps the current menu or the scene across a call that may pump events or
// end the flight; each is looked up again afterwards.
#include "core/pass.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>

#include "core/clock.h"
#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "core/message.h"
#include "core/userfiles.h"
#include "draw/draw.h"
#include "gctl/gctl.h"
#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "menu/menucb.h"
#include "menu/textinput.h"
#include "sim/effects.h"
#include "sim/sim.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace {

constexpr float kMillisPerSecond = 1000.0f;
constexpr float kMaxTimeCompensation = 1000.0f;  // seconds

constexpr const char *kAbortMissionQuestion = "Are you sure you want to abort the mission?";
constexpr const char *kQuitSimulationQuestion = "Are you sure you want to quit simulation?";

// Window sizes the Ctrl+"[" and Ctrl+"]" keys step through, smallest first.
struct KOVWindowSize {
  int width, height;
};
constexpr KOVWindowSize kWindowSizes[] = {{100, 70},   {320, 240},  {640, 480}, {800, 600},
                                          {1024, 768}, {1280, 768}, {1366, 768}};
constexpr int kTotalWindowSizes = static_cast<int>(std::size(kWindowSizes));

// Results of GWContextFullScreen.
constexpr int kFullScreenNoFittingMode = -2;
constexpr int kFullScreenNotSupported = -5;
// Window size tried when no video mode is smaller than the window.
constexpr KOVWindowSize kFullScreenFallbackSize = {320, 240};
constexpr std::size_t kFullScreenMessageLen = 320;  // at most 319 characters

constexpr const char *kFullScreenFailedTitle = "Full Screen Failed";
constexpr const char *kFullScreenNotSupportedMessage = "Full screen is not supported.";
constexpr const char *kFullScreenNoModeFormat =
    "Unable to find a suitable video mode to fit a full screen\n"
    "geometry of %ix%i.  Try adjusting the size of the window and\n"
    "verify that both your hardware and software can support that\n"
    "geometry.";

constexpr const char *kControllerErrorTitle = "Error Initializing Controller";
constexpr const char *kControllerErrorHelp =
    "The above error was encountered when attempting\n"
    "to initialize the game controller. Please check\n"
    "if your controllers are set up properly or try\n"
    "a different game controller setting.";

// Joystick device names by connection (standard, USB); other connections
// have no device name.
constexpr int kMaxJoysticks = 2;
constexpr const char *kJoystickDeviceFormats[] = {"/dev/js%i", "/dev/input/js%i"};
constexpr std::size_t kJoystickDeviceLen = 32;

// ---- Helpers -----------------------------------------------------------------

// A flight is under way while no menu is current and a scene exists.
bool KOVFlightUnderWay(KOVCore *core) {
  return KOVGetCurrentMenuPtr(core) == nullptr && core->scene != nullptr;
}

// Geometry of the display's current window; false when there is none.
bool KOVCurrentWindowGeometry(GWDisplay *display, int *x, int *y, int *width, int *height) {
  return GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, x, y, width, height) ==
         0;
}

// Index of the first progress bar of the current menu, or -1.
int KOVCurrentMenuProgressBar(KOVCore *core) {
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr || menu->objects == nullptr) return -1;
  for (int i = 0; i < menu->total_objects; i++) {
    const auto *obj = static_cast<const KOVMenuObject *>(menu->objects[i]);
    if (obj != nullptr && obj->type == KOVMenuObjectTypeProgress) return i;
  }
  return -1;
}

// A menu frame: the whole menu, then the prompt over it when shown. No swap.
void KOVDrawMenuFrame(KOVCore *core, KOVMenu *menu) {
  KOVMenuDrawAll(core->display, menu);
  KOVTextInputDraw(core->text_input);
}

// After the prompt took an event: over a menu the whole menu frame is drawn
// again at once and swapped (in flight the next frame draws it). The prompt's
// band is half transparent, so it is never drawn over the frame before; after
// Enter or Escape the menu is shown without it.
void KOVRedrawPromptOverMenu(KOVCore *core) {
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return;
  KOVDrawMenuFrame(core, menu);
  GWSwapBuffer(core->display);
}

// ---- Frame clock ---------------------------------------------------------------

// Keeps cur_millitime, lapsed_millitime and time_compensation. A reading
// below the previous one is the clock passing midnight and restarts every
// timer. A clock that cannot be read is a pass in which no time passed: the
// previous time stays, so the next good reading measures from it.
void KOVUpdateFrameClock(KOVCore *core) {
  const long t = KOVGetCurMilliTime();
  if (t < 0) {
    lapsed_millitime = 0;
    time_compensation = 0.0f;
    return;
  }
  if (t < cur_millitime) {
    KOVResetTimmersCB(core, t);
    return;
  }
  lapsed_millitime = t - cur_millitime;
  const float c = static_cast<float>(lapsed_millitime) / kMillisPerSecond;
  time_compensation = c <= 0.0f ? 0.0f : (c >= kMaxTimeCompensation ? kMaxTimeCompensation : c);
  cur_millitime = t;
}

// ---- One step of the flight ------------------------------------------------------

// Each step may end the flight (or, through a nested event pass, even begin
// another); the next step runs only while the flight the pass began with goes on.
bool KOVSameFlight(KOVCore *core, KOVScene *scene) {
  return core->scene == scene && KOVGetCurrentMenuPtr(core) == nullptr;
}

void KOVManageFlight(KOVCore *core) {
  KOVScene *scene = core->scene;
  KOVSimUpdateScene(core, scene);
  if (!KOVSameFlight(core, scene)) return;
  KOVSimUpdateSceneObjects(core, scene);
  if (!KOVSameFlight(core, scene)) return;
  if (window_visible) {
    KOVDraw(core);
    if (!KOVSameFlight(core, scene)) return;
  }
  if (KOVMissionManage(core) == 1 && KOVSameFlight(core, scene)) KOVSimEnd(core);
}

// ---- Timer reset -------------------------------------------------------------------

void KOVResetSceneTimers(KOVScene *scene) {
  if (scene == nullptr) return;
  scene->message_until = 0;
  scene->camera_title_until = 0;
  if (scene->cloud_bbs == nullptr) return;
  for (int i = 0; i < scene->total_cloud_bbs; i++) {
    KOVCloudBB *bb = scene->cloud_bbs[i];
    if (bb == nullptr) continue;
    bb->lightning_next_on = 0;
    bb->lightning_ended = 0;
    bb->lightning_started = 0;
  }
}

void KOVResetMissionTimers(KOVMission *mission) {
  if (mission == nullptr) return;
  mission->next_check = 0;
  mission->spare_timer = 0;
}

// The time stamps kept in an object's type data: an aircraft's engine start,
// a smoke trail's next puffs, a fire's, explosion's or splash's next frame.
void KOVResetTypeDataTimers(KOVObject *obj) {
  if (obj->obj_data == nullptr) return;
  switch (obj->obj_type) {
    case KOVObjTypeAircraft:
      static_cast<KOVObjAircraft *>(obj->obj_data)->engine_on_time = 0;
      break;
    case KOVObjTypeSmoke: static_cast<KOVObjSmoke *>(obj->obj_data)->respawn_next = 0; break;
    case KOVObjTypeFire: static_cast<KOVObjFire *>(obj->obj_data)->next_frame_time = 0; break;
    case KOVObjTypeExplosion:
      static_cast<KOVObjExplosion *>(obj->obj_data)->next_frame_time = 0;
      break;
    default: break;
  }
}

// A timed object expires at its next life-span check; its lights start over
// dark for their on-delay.
void KOVResetObjectTimers(KOVObject *obj) {
  if (obj->obj_life_span > 0) obj->obj_life_span = 1;
  KOVResetTypeDataTimers(obj);
  if (obj->obj_lights == nullptr) return;
  for (int i = 0; i < obj->total_obj_lights; i++) {
    KOVObjLight *light = obj->obj_lights[i];
    if (light == nullptr) continue;
    light->off_time = 0;
    light->on_time = light->on_delay;
  }
}

// ---- Window hot keys -------------------------------------------------------------------

enum class KOVHotKey { None, SizeDown, SizeUp, ScreenShot, FullScreen };

// SysReq is a hot key with or without Ctrl; the others only with Ctrl.
KOVHotKey KOVMatchHotKey(GWKeyCode key, bool ctrl) {
  if (key == GWKeySysReq) return KOVHotKey::ScreenShot;
  if (!ctrl) return KOVHotKey::None;
  switch (key) {
    case '[': return KOVHotKey::SizeDown;
    case ']': return KOVHotKey::SizeUp;
    case 'c': return KOVHotKey::ScreenShot;
    case GWKeyF11: return KOVHotKey::FullScreen;
    default: return KOVHotKey::None;
  }
}

// Slot of a key in the core's hot_key_presses, or -1 for a key that is never a hot key.
int KOVHotKeySlot(GWKeyCode key) {
  static const GWKeyCode keys[KOVHotKeyKeys] = {'[', ']', 'c', GWKeyF11, GWKeySysReq};
  for (int i = 0; i < KOVHotKeyKeys; i++)
    if (keys[i] == key) return i;
  return -1;
}

// The hot key a press or release stands for. A press is judged by Ctrl as it
// is and remembered; its release follows the press, whatever Ctrl does in
// between (without a press seen, by Ctrl as it is then).
KOVHotKey KOVHotKeyOfEvent(KOVCore *core, GWKeyCode key, int state, bool ctrl) {
  const int slot = KOVHotKeySlot(key);
  if (slot < 0) return KOVHotKey::None;
  int &press = core->hot_key_presses[slot];
  if (state != 0) {
    const KOVHotKey hot_key = KOVMatchHotKey(key, ctrl);
    press = hot_key != KOVHotKey::None ? KOVHotKeyPressHot : KOVHotKeyPressOrdinary;
    return hot_key;
  }
  const int seen = press;
  press = KOVHotKeyPressUnseen;
  if (seen == KOVHotKeyPressHot) return KOVMatchHotKey(key, true);
  if (seen == KOVHotKeyPressOrdinary) return KOVMatchHotKey(key, false);
  return KOVMatchHotKey(key, ctrl);
}

void KOVDoHotKey(KOVCore *core, KOVHotKey hot_key) {
  switch (hot_key) {
    case KOVHotKey::SizeDown: KOVResolutionDecrease(core->display); break;
    case KOVHotKey::SizeUp: KOVResolutionIncrease(core->display); break;
    case KOVHotKey::ScreenShot:
      // The back buffer holds nothing defined after a swap: over a menu the
      // menu is drawn into it again (not shown) so that the shot holds it.
      if (KOVMenu *menu = KOVGetCurrentMenuPtr(core)) KOVDrawMenuFrame(core, menu);
      KOVScreenShot(core, nullptr, nullptr);
      break;
    case KOVHotKey::FullScreen: KOVFullScreen(core); break;
    case KOVHotKey::None: break;
  }
}

// ---- Game controller set-up ---------------------------------------------------------

// Fills one joystick entry; device receives its name (empty for none).
void KOVDescribeJoystick(GCtlJoystickValues *jv, char *device, int index, int connection,
                         int axis_roles, const int *buttons, int priority, Window window) {
  if (connection >= 0 && connection < static_cast<int>(std::size(kJoystickDeviceFormats))) {
    std::snprintf(device, kJoystickDeviceLen, kJoystickDeviceFormats[connection], index);
    jv->device = device;
  } else {
    jv->device = nullptr;
  }
  jv->priority = priority;
  jv->connection = connection;
  jv->window = static_cast<long>(window);
  jv->axis_roles = axis_roles;
  for (int b = 0; b < GCtlTotalButtonRoles && b < KOVJoystickButtonMappings; b++)
    jv->buttons[b] = buttons[b];
}

// An entry that reads nothing: no device, no axes, no buttons.
void KOVBlankJoystick(GCtlJoystickValues *jv) {
  *jv = GCtlJoystickValues{};
  for (int &b : jv->buttons) b = -1;
}

// ---- Full screen ---------------------------------------------------------------------

// The largest video mode width and, separately, height below the window's
// size; the fallback size when none is smaller.
KOVWindowSize KOVModeBelowWindow(GWDisplay *display, int width, int height) {
  int total = 0;
  GWVidMode *modes = GWVidModesGet(display, &total);
  KOVWindowSize best = {0, 0};
  for (int i = 0; modes != nullptr && i < total; i++) {
    const GWVidMode &m = modes[i];
    if (m.width >= width || m.height >= height) continue;
    if (m.width > best.width) best.width = m.width;
    if (m.height > best.height) best.height = m.height;
  }
  GWVidModesFree(modes, total);
  if (best.width == 0 || best.height == 0) best = kFullScreenFallbackSize;
  return best;
}

// Full screen found no video mode as large as the window: shrink the window
// to the largest mode below it and try once more.
int KOVFullScreenShrunk(KOVCore *core) {
  GWDisplay *display = core->display;
  int w = 0, h = 0;
  KOVCurrentWindowGeometry(display, nullptr, nullptr, &w, &h);
  const KOVWindowSize size = KOVModeBelowWindow(display, w, h);
  GWContextSize(display, size.width, size.height);

  const int r = GWContextFullScreen(display, 1);
  if (r == 0) {
    core->options.last_full_screen = 1;
  } else if (r == kFullScreenNoFittingMode) {
    KOVCurrentWindowGeometry(display, nullptr, nullptr, &w, &h);
    char message[kFullScreenMessageLen];
    std::snprintf(message, sizeof(message), kFullScreenNoModeFormat, w, h);
    GWOutputMessage(display, GWOutputMessageTypeWarning, kFullScreenFailedTitle, message, nullptr);
  }
  return r;
}

// Steps to size n of the list.
void KOVResolutionStep(GWDisplay *display, int n) {
  KOVResolution(display, kWindowSizes[n].width, kWindowSizes[n].height);
}

}  // namespace

// ---- Window callbacks ------------------------------------------------------------------

void KOVDrawCB(int, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr) {
    KOVDrawMenuFrame(core, menu);
    GWSwapBuffer(core->display);
  } else {
    KOVDraw(core);
  }
}

void KOVKeyBoardCB(void *data, GWKeyCode key, int state, std::uint64_t t) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;
  GWDisplay *display = core->display;
  const bool ctrl = display->ctrl_key_state != 0;

  if (KOVTextInputIsMapped(core->text_input)) {
    KOVTextInputHandleKey(core->text_input, key, state);
    KOVRedrawPromptOverMenu(core);
    return;
  }

  // Window hot keys act on the release; their press is swallowed.
  const KOVHotKey hot_key = KOVHotKeyOfEvent(core, key, state, ctrl);
  if (hot_key != KOVHotKey::None) {
    if (state == 0) KOVDoHotKey(core, hot_key);
    return;
  }

  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr)
    KOVMenuManageKey(display, menu, key, state);
  else
    KOVKey(core, key, state, t);
}

void KOVPointerCB(int, void *data, int x, int y, GWEventType type, int btn_num, std::uint64_t t) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;

  if (KOVTextInputIsMapped(core->text_input)) {
    KOVTextInputHandlePointer(core->text_input, x, y, type, btn_num);
    KOVRedrawPromptOverMenu(core);
    return;
  }
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr)
    KOVMenuManagePointer(core->display, menu, x, y, type, btn_num);
  else
    GCtlHandlePointer(core->display, core->gctl, type, btn_num, x, y, static_cast<long>(t),
                      static_cast<long>(lapsed_millitime));
}

void KOVReshapeCB(int ctx_num, void *data, int x, int y, int width, int height) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;
  if (width >= 1 && height >= 1) {
    core->options.last_x = x;
    core->options.last_y = y;
    core->options.last_width = width;
    core->options.last_height = height;
  } else {
    GWContextGet(core->display, ctx_num, nullptr, nullptr, nullptr, nullptr, &width, &height);
    if (width <= 0 || height <= 0) return;
  }
  gl.Viewport(0, 0, width, height);
}

void KOVVisibilityCB(int, void *, GWVisibility vis) {
  window_visible = vis == GWVisibilityFullyObscured ? 0 : 1;
}

void KOVSaveYourselfCB(int, void *) {}

// A close for a window the window layer no longer has: another program
// destroyed it. When it was the window the program draws in, nothing can be
// shown or asked any more: a flight ends as at a second request and the
// program quits. Any other window of ours is simply gone.
static void KOVWindowGone(KOVCore *core) {
  if (GWContextCurrent(core->display) >= 0) return;
  if (KOVFlightUnderWay(core)) {
    if (core->text_input != nullptr && KOVTextInputIsMapped(core->text_input))
      KOVTextInputUnmap(core->text_input);
    KOVSimEnd(core);
  }
  runlevel = 1;
}

// In the menus a close request quits. In flight it asks first; a second
// request while the question shows ends the flight at once. Another prompt
// that happens to be shown (the console, a message) gives way to the question.
void KOVCloseCB(int ctx_num, void *data, Window) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr) return;
  if (core->display != nullptr && GWContextGet(core->display, ctx_num, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr) != 0) {
    KOVWindowGone(core);
    return;
  }
  if (!KOVFlightUnderWay(core)) {
    runlevel = 1;
    return;
  }
  KOVTextInput *prompt = core->text_input;
  if (prompt == nullptr) {  // nothing to ask with
    KOVSimEnd(core);
    return;
  }
  const bool asking = KOVTextInputIsMapped(prompt) && prompt->func == KOVTextInputCBQuitSimulation;
  if (asking) {
    KOVTextInputUnmap(prompt);
    KOVSimEnd(core);
    return;
  }
  if (KOVTextInputIsMapped(prompt)) KOVTextInputUnmap(prompt);
  KOVTextInputMap(prompt,
                  core->mission != nullptr ? kAbortMissionQuestion : kQuitSimulationQuestion,
                  nullptr, KOVTextInputCBQuitSimulation, core);
}

void KOVShowUserFileNotices(KOVCore *core) {
  std::string subject, message;
  if (core == nullptr || !KOVUserFilesTakeNotices(&subject, &message)) return;
  KOVMenuCBMessage(core->display, GWOutputMessageTypeWarning, subject.c_str(), message.c_str(),
                   nullptr);
}

void KOVManage(void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr) return;

  KOVUpdateFrameClock(core);
  cur_systime = static_cast<std::int64_t>(std::time(nullptr));

  const int physics = core->options.flight_physics;
  GCtlUpdate(core->gctl, physics != KOVFlightPhysicsRealistic, physics == KOVFlightPhysicsEasy,
             physics == KOVFlightPhysicsEasy, static_cast<long>(cur_millitime),
             static_cast<long>(lapsed_millitime), time_compensation);

  KOVShowUserFileNotices(core);

  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr)
    KOVMenuManage(core, menu);
  else
    KOVManageFlight(core);

  // A sound layer that fails its upkeep has freed itself.
  if (core->recorder != nullptr && SoundManageEvents(core->recorder) < 0) core->recorder = nullptr;
  KOVMusicUpdate(core);
}

// ---- Text-prompt completion callbacks ----------------------------------------------------

void KOVTextInputCBQuitSimulation(const char *value, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || value == nullptr) return;
  if (value[0] != 'y' && value[0] != 'Y') return;
  // The flight may have ended while the question was shown.
  if (KOVFlightUnderWay(core)) KOVSimEnd(core);
}

void KOVTextInputCBSendMessage(const char *value, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || value == nullptr) return;
  KOVMessageAdd(core->scene, value);
}

// ---- Other operations ----------------------------------------------------------------------

void KOVResetTimmersCB(KOVCore *core, std::int64_t t) {
  lapsed_millitime = 0;
  cur_millitime = t;
  time_compensation = 1.0f;
  std::srand(static_cast<unsigned int>(t));
  if (core == nullptr) return;

  GCtlResetTimmers(core->gctl);
  KOVResetSceneTimers(core->scene);
  KOVResetMissionTimers(core->mission);
  if (core->objects == nullptr) return;
  for (int i = 0; i < core->total_objects; i++) {
    if (core->objects[i] != nullptr) KOVResetObjectTimers(core->objects[i]);
  }
}

int KOVLoadProgressCB(void *data, long done, long total) {
  const auto *pd = static_cast<const KOVProgressCBData *>(data);
  if (pd == nullptr || pd->core == nullptr || pd->core->display == nullptr) return 0;
  if (total <= 0 || pd->span <= 0.0f) return 0;
  KOVCore *core = pd->core;
  const float value = pd->start + static_cast<float>(done) / static_cast<float>(total) * pd->span;

  // Only a menu with a progress bar keeps the window responsive.
  if (KOVCurrentMenuProgressBar(core) < 0) return 0;
  GWManage(core->display);

  // The pass may have changed the current menu: move the bar of the menu
  // current now, if it still has one.
  const int obj_num = KOVCurrentMenuProgressBar(core);
  if (obj_num < 0) return 0;
  // A long file moves the bar by a fraction of a pixel per record: redraw and
  // swap only when the bar as drawn changes, so every state the player can
  // see is still shown once and the load is not held up by the swaps.
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  const int redraw = KOVMenuProgressDrawChanges(core->display, menu, obj_num, value);
  KOVMenuProgressSet(core->display, menu, obj_num, value, redraw);
  return 0;
}

int KOVInitGCTL(KOVCore *core) {
  if (core == nullptr) return -1;
  GCtlDelete(core->gctl);
  core->gctl = nullptr;

  Window window = None;
  if (GWContextGet(core->display, GWContextCurrent(core->display), &window, nullptr, nullptr,
                   nullptr, nullptr, nullptr) != 0)
    return -1;

  const KOVOptions &opt = core->options;
  GCtlJoystickValues joysticks[kMaxJoysticks];
  char devices[kMaxJoysticks][kJoystickDeviceLen];
  GCtlValues values{};
  values.controllers = opt.game_controllers;
  values.options = opt.game_controller_options;
  values.joystick = joysticks;

  // Entry i reads joystick i, so a second joystick set up alone keeps its
  // place behind a blank first entry.
  if (opt.js1_axis_roles != 0) {
    values.total_joysticks = 2;
    KOVDescribeJoystick(&joysticks[1], devices[1], 1, opt.js1_connection, opt.js1_axis_roles,
                        opt.js1_button_mappings, opt.joystick_priority, window);
  } else if (opt.js0_axis_roles != 0) {
    values.total_joysticks = 1;
  }
  if (values.total_joysticks > 0) {
    if (opt.js0_axis_roles != 0)
      KOVDescribeJoystick(&joysticks[0], devices[0], 0, opt.js0_connection, opt.js0_axis_roles,
                          opt.js0_button_mappings, opt.joystick_priority, window);
    else
      KOVBlankJoystick(&joysticks[0]);
  } else {
    values.joystick = nullptr;
  }

  core->gctl = GCtlNew(&values);
  if (core->gctl == nullptr) {
    GWOutputMessage(core->display, GWOutputMessageTypeError, kControllerErrorTitle, GCtlGetError(),
                    kControllerErrorHelp);
    return -1;
  }
  return 0;
}

int KOVFullScreen(KOVCore *core) {
  if (core == nullptr || core->display == nullptr) return -1;
  GWDisplay *display = core->display;

  if (GWContextIsFullScreen(display)) {
    const int r = GWContextFullScreen(display, 0);
    core->options.last_full_screen = 0;
    return r;
  }
  const int r = GWContextFullScreen(display, 1);
  if (r == 0) {
    core->options.last_full_screen = 1;
  } else if (r == kFullScreenNotSupported) {
    GWOutputMessage(display, GWOutputMessageTypeWarning, kFullScreenFailedTitle,
                    kFullScreenNotSupportedMessage, nullptr);
  } else if (r == kFullScreenNoFittingMode) {
    return KOVFullScreenShrunk(core);
  }
  return r;
}

void KOVResolution(GWDisplay *display, int width, int height) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!KOVCurrentWindowGeometry(display, &x, &y, &w, &h)) return;
  if (w == width && h == height) return;

  // Keep the centre, then keep the window on the screen where it fits.
  x = x + w / 2 - width / 2;
  y = y + h / 2 - height / 2;
  if (display->root_width > 0 && x + width > display->root_width) x = display->root_width - width;
  if (x < 0) x = 0;
  if (display->root_height > 0 && y + height > display->root_height)
    y = display->root_height - height;
  if (y < 0) y = 0;

  if (GWContextIsFullScreen(display)) {
    GWContextSize(display, width, height);
    GWContextFullScreen(display, 1);
  } else {
    GWContextPosition(display, x, y);
    GWContextSize(display, width, height);
  }
}

// The next size up by the window's width; above the largest the list wraps
// to the smallest.
void KOVResolutionIncrease(GWDisplay *display) {
  int w = 0;
  if (!KOVCurrentWindowGeometry(display, nullptr, nullptr, &w, nullptr)) return;
  for (int n = 1; n < kTotalWindowSizes; n++) {
    if (w < kWindowSizes[n].width) {
      KOVResolutionStep(display, n);
      return;
    }
  }
  KOVResolutionStep(display, 0);
}

// The next size down by the window's width; the smallest stays.
void KOVResolutionDecrease(GWDisplay *display) {
  int w = 0;
  if (!KOVCurrentWindowGeometry(display, nullptr, nullptr, &w, nullptr)) return;
  for (int n = kTotalWindowSizes - 1; n >= 1; n--) {
    if (w > kWindowSizes[n].width) {
      KOVResolutionStep(display, n);
      return;
    }
  }
  KOVResolutionStep(display, 0);
}
