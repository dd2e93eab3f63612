// Fakes of the simulation, renderer and menu calls, reached through the
// linker's --wrap: __wrap_<symbol> takes every call of <symbol> from another
// object file and __real_<symbol> is the library's function. The symbols are
// the functions' C++ names; tests/CMakeLists.txt reads the list from the
// __wrap_ labels below.
#include "tests/core/standin_fakes.h"

#include <cstdlib>
#include <cstring>

#include "draw/draw.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "sim/sim.h"

#define KOV_WRAP(name) __asm__("__wrap_" name)
// Gives a declaration this exact linker symbol in place of the one the compiler would form from
// its C++ name. The string must match the wrapped function's mangled name to the letter.
#define KOV_REAL(name) __asm__("__real_" name)

// Off at the start, so a test program that never sets it runs the library's own functions.
bool fake_calls_on = false;
SimCallRecord sim_calls;
DrawCallRecord draw_calls;
MenuCallRecord menu_calls;

namespace {

// The fakes call this after they have filled in the record, so a hook already sees the call it is
// told about.
void SimHook(KOVCore *core, const char *function) {
  if (sim_calls.hook != nullptr) sim_calls.hook(core, function);
}

void MenuHook(const char *function) {
  if (menu_calls.hook != nullptr) menu_calls.hook(function);
}

}  // namespace

// ---- Simulation ------------------------------------------------------------------------

int RealMissionManage(KOVCore *) KOV_REAL("_Z16KOVMissionManageP7KOVCore");
// The label sits on a separate declaration because GCC does not accept one on a function's
// definition. The definition below then takes the symbol from here.
int FakeMissionManage(KOVCore *) KOV_WRAP("_Z16KOVMissionManageP7KOVCore");
int FakeMissionManage(KOVCore *core) {
  if (!fake_calls_on) return RealMissionManage(core);
  sim_calls.mission_manage++;
  SimHook(core, "KOVMissionManage");
  // Read after the hook has run, so a hook can still choose the answer for this very call.
  return sim_calls.mission_manage_result;
}

void RealSimUpdateScene(KOVCore *, KOVScene *) KOV_REAL("_Z17KOVSimUpdateSceneP7KOVCoreP8KOVScene");
void FakeSimUpdateScene(KOVCore *, KOVScene *) KOV_WRAP("_Z17KOVSimUpdateSceneP7KOVCoreP8KOVScene");
void FakeSimUpdateScene(KOVCore *core, KOVScene *scene) {
  if (!fake_calls_on) return RealSimUpdateScene(core, scene);
  sim_calls.update_scene++;
  sim_calls.update_scene_arg = scene;
  SimHook(core, "KOVSimUpdateScene");
}

int RealSimUpdateSceneObjects(KOVCore *, KOVScene *)
    KOV_REAL("_Z24KOVSimUpdateSceneObjectsP7KOVCoreP8KOVScene");
int FakeSimUpdateSceneObjects(KOVCore *, KOVScene *)
    KOV_WRAP("_Z24KOVSimUpdateSceneObjectsP7KOVCoreP8KOVScene");
int FakeSimUpdateSceneObjects(KOVCore *core, KOVScene *scene) {
  if (!fake_calls_on) return RealSimUpdateSceneObjects(core, scene);
  sim_calls.update_objects++;
  sim_calls.update_objects_arg = scene;
  SimHook(core, "KOVSimUpdateSceneObjects");
  // A scene gives 0 and a null scene -1; the call is counted either way.
  return scene != nullptr ? 0 : -1;
}

void RealSimEnd(KOVCore *) KOV_REAL("_Z9KOVSimEndP7KOVCore");
void FakeSimEnd(KOVCore *) KOV_WRAP("_Z9KOVSimEndP7KOVCore");
void FakeSimEnd(KOVCore *core) {
  if (!fake_calls_on) return RealSimEnd(core);
  sim_calls.sim_end++;
  SimHook(core, "KOVSimEnd");
}

// The ending iim stands for int, int and unsigned long, so it fits where GWKeyCode is an int and
// std::uint64_t an unsigned long. If a parameter type changes, the names in both labels must
// change with it.
void RealKey(KOVCore *, GWKeyCode, int, std::uint64_t) KOV_REAL("_Z6KOVKeyP7KOVCoreiim");
void FakeKey(KOVCore *, GWKeyCode, int, std::uint64_t) KOV_WRAP("_Z6KOVKeyP7KOVCoreiim");
void FakeKey(KOVCore *core, GWKeyCode key, int state, std::uint64_t t) {
  if (!fake_calls_on) return RealKey(core, key, state, t);
  sim_calls.key++;
  sim_calls.key_code = key;
  sim_calls.key_state = state;
  sim_calls.key_time = t;
  SimHook(core, "KOVKey");
}

// ---- Renderer ----------------------------------------------------------------------------

void RealDraw(KOVCore *) KOV_REAL("_Z7KOVDrawP7KOVCore");
void FakeDraw(KOVCore *) KOV_WRAP("_Z7KOVDrawP7KOVCore");
void FakeDraw(KOVCore *core) {
  if (!fake_calls_on) return RealDraw(core);
  draw_calls.draw++;
  // This hook is given only the function's name, not the core, unlike the simulation's.
  if (draw_calls.hook != nullptr) draw_calls.hook("KOVDraw");
}

// ---- Menus -------------------------------------------------------------------------------

void RealMenuManage(KOVCore *, KOVMenu *) KOV_REAL("_Z13KOVMenuManageP7KOVCoreP7KOVMenu");
void FakeMenuManage(KOVCore *, KOVMenu *) KOV_WRAP("_Z13KOVMenuManageP7KOVCoreP7KOVMenu");
void FakeMenuManage(KOVCore *core, KOVMenu *menu) {
  if (!fake_calls_on) return RealMenuManage(core, menu);
  menu_calls.manage++;
  // The menu fakes that store a menu share this field, so it holds the one from the latest such
  // call; a hook is the place to look at it between calls.
  menu_calls.menu = menu;
  MenuHook("KOVMenuManage");
}

void RealMenuDrawAll(GWDisplay *, KOVMenu *) KOV_REAL("_Z14KOVMenuDrawAllP9GWDisplayP7KOVMenu");
void FakeMenuDrawAll(GWDisplay *, KOVMenu *) KOV_WRAP("_Z14KOVMenuDrawAllP9GWDisplayP7KOVMenu");
void FakeMenuDrawAll(GWDisplay *display, KOVMenu *menu) {
  if (!fake_calls_on) return RealMenuDrawAll(display, menu);
  menu_calls.draw_all++;
  menu_calls.menu = menu;
  MenuHook("KOVMenuDrawAll");
}

int RealMenuManageKey(GWDisplay *, KOVMenu *, GWKeyCode, int)
    KOV_REAL("_Z16KOVMenuManageKeyP9GWDisplayP7KOVMenuii");
int FakeMenuManageKey(GWDisplay *, KOVMenu *, GWKeyCode, int)
    KOV_WRAP("_Z16KOVMenuManageKeyP9GWDisplayP7KOVMenuii");
int FakeMenuManageKey(GWDisplay *display, KOVMenu *menu, GWKeyCode key, int state) {
  if (!fake_calls_on) return RealMenuManageKey(display, menu, key, state);
  menu_calls.manage_key++;
  menu_calls.menu = menu;
  menu_calls.key = key;
  menu_calls.key_state = state;
  MenuHook("KOVMenuManageKey");
  // Always 0, whatever the key; the real function's effect on the menu is left out.
  return 0;
}

int RealMenuManagePointer(GWDisplay *, KOVMenu *, int, int, GWEventType, int)
    KOV_REAL("_Z20KOVMenuManagePointerP9GWDisplayP7KOVMenuiiii");
int FakeMenuManagePointer(GWDisplay *, KOVMenu *, int, int, GWEventType, int)
    KOV_WRAP("_Z20KOVMenuManagePointerP9GWDisplayP7KOVMenuiiii");
// Position, event type and button go into the same fields that the text prompt's pointer fake
// uses. Which of the two was called shows only in the counters and the hook's name.
int FakeMenuManagePointer(GWDisplay *display, KOVMenu *menu, int x, int y, GWEventType type,
                          int btn_num) {
  if (!fake_calls_on) return RealMenuManagePointer(display, menu, x, y, type, btn_num);
  menu_calls.manage_pointer++;
  menu_calls.menu = menu;
  menu_calls.x = x;
  menu_calls.y = y;
  menu_calls.event_type = type;
  menu_calls.button = btn_num;
  MenuHook("KOVMenuManagePointer");
  return 0;
}

void RealMenuProgressSet(GWDisplay *, KOVMenu *, int, float, int)
    KOV_REAL("_Z18KOVMenuProgressSetP9GWDisplayP7KOVMenuifi");
void FakeMenuProgressSet(GWDisplay *, KOVMenu *, int, float, int)
    KOV_WRAP("_Z18KOVMenuProgressSetP9GWDisplayP7KOVMenuifi");
// Only records the value: the menu object itself is not touched, so reading the bar back from the
// menu would not show it.
void FakeMenuProgressSet(GWDisplay *display, KOVMenu *menu, int obj_num, float value, int redraw) {
  if (!fake_calls_on) return RealMenuProgressSet(display, menu, obj_num, value, redraw);
  menu_calls.progress_set++;
  menu_calls.menu = menu;
  menu_calls.progress_obj = obj_num;
  menu_calls.progress_value = value;
  menu_calls.progress_redraw = redraw;
  MenuHook("KOVMenuProgressSet");
}

// Answers whether the bar would look different; 1 unless a test says the bar
// stays as drawn.
int RealMenuProgressDrawChanges(GWDisplay *, KOVMenu *, int, float)
    KOV_REAL("_Z26KOVMenuProgressDrawChangesP9GWDisplayP7KOVMenuif");
int FakeMenuProgressDrawChanges(GWDisplay *, KOVMenu *, int, float)
    KOV_WRAP("_Z26KOVMenuProgressDrawChangesP9GWDisplayP7KOVMenuif");
// Stores neither the menu nor the object or value, so those fields still tell of the last
// KOVMenuProgressSet. The answer is worked out after the hook, which may change
// progress_looks_the_same in time.
int FakeMenuProgressDrawChanges(GWDisplay *display, KOVMenu *menu, int obj_num, float value) {
  if (!fake_calls_on) return RealMenuProgressDrawChanges(display, menu, obj_num, value);
  menu_calls.progress_draw_changes++;
  MenuHook("KOVMenuProgressDrawChanges");
  return menu_calls.progress_looks_the_same ? 0 : 1;
}

// ---- Buffer swaps: always the real swap, counted, after the test's look at
// the frame about to be shown.

SwapCallRecord swap_calls;

void RealSwapBuffer(GWDisplay *) KOV_REAL("_Z12GWSwapBufferP9GWDisplay");
void FakeSwapBuffer(GWDisplay *) KOV_WRAP("_Z12GWSwapBufferP9GWDisplay");
// Does not look at fake_calls_on. The hook has to run before the real swap, since the back
// buffer's contents are undefined after it; the count goes up first, so the hook sees 1 for the
// first frame.
void FakeSwapBuffer(GWDisplay *display) {
  swap_calls.swaps++;
  if (swap_calls.before != nullptr) swap_calls.before(display);
  RealSwapBuffer(display);
}

// ---- Text prompt -------------------------------------------------------------------------

void RealTextInputMap(KOVTextInput *, const char *, const char *, KOVTextInputCallback, void *)
    KOV_REAL("_Z15KOVTextInputMapP12KOVTextInputPKcS2_PFvS2_PvES3_");
// In the mangled name S2_ repeats const char * and S3_ repeats void *, so the callback's type is
// part of the symbol: a function taking a const char * and a void * and returning nothing.
void FakeTextInputMap(KOVTextInput *, const char *, const char *, KOVTextInputCallback, void *)
    KOV_WRAP("_Z15KOVTextInputMapP12KOVTextInputPKcS2_PFvS2_PvES3_");
void FakeTextInputMap(KOVTextInput *prompt, const char *label, const char *value,
                      KOVTextInputCallback func, void *data) {
  if (!fake_calls_on) return RealTextInputMap(prompt, label, value, func, data);
  menu_calls.prompt_map++;
  if (prompt != nullptr) {
    // The prompt owns both strings. The old ones are freed before the new copies go in, so mapping
    // it again does not leak, and they must have come from malloc or be null.
    free(prompt->label);
    free(prompt->value);
    prompt->label = label != nullptr ? strdup(label) : nullptr;
    // A null value becomes an empty string while a null label stays null, so after this call the
    // value can be read without a null check as long as strdup had memory.
    prompt->value = strdup(value != nullptr ? value : "");
    prompt->func = func;
    prompt->client_data = data;
  }
  MenuHook("KOVTextInputMap");
}

void RealTextInputUnmap(KOVTextInput *) KOV_REAL("_Z17KOVTextInputUnmapP12KOVTextInput");
void FakeTextInputUnmap(KOVTextInput *) KOV_WRAP("_Z17KOVTextInputUnmapP12KOVTextInput");
void FakeTextInputUnmap(KOVTextInput *prompt) {
  if (!fake_calls_on) return RealTextInputUnmap(prompt);
  menu_calls.prompt_unmap++;
  // Only the callback is cleared. Label, value and client_data stay readable after the unmap, and
  // the strings are freed by the next map.
  if (prompt != nullptr) prompt->func = nullptr;
  MenuHook("KOVTextInputUnmap");
}

void RealTextInputHandleKey(KOVTextInput *, GWKeyCode, int)
    KOV_REAL("_Z21KOVTextInputHandleKeyP12KOVTextInputii");
void FakeTextInputHandleKey(KOVTextInput *, GWKeyCode, int)
    KOV_WRAP("_Z21KOVTextInputHandleKeyP12KOVTextInputii");
// Shares key and key_state with the menu's key fake; prompt_key tells that the prompt got the key.
// The prompt's text and callback are left alone, so a test that wants an answer given must call
// func itself.
void FakeTextInputHandleKey(KOVTextInput *prompt, GWKeyCode key, int state) {
  if (!fake_calls_on) return RealTextInputHandleKey(prompt, key, state);
  menu_calls.prompt_key++;
  menu_calls.key = key;
  menu_calls.key_state = state;
  MenuHook("KOVTextInputHandleKey");
}

void RealTextInputHandlePointer(KOVTextInput *, int, int, GWEventType, int)
    KOV_REAL("_Z25KOVTextInputHandlePointerP12KOVTextInputiiii");
void FakeTextInputHandlePointer(KOVTextInput *, int, int, GWEventType, int)
    KOV_WRAP("_Z25KOVTextInputHandlePointerP12KOVTextInputiiii");
// As with keys, nothing reaches the prompt: the event is noted and the callback does not run.
void FakeTextInputHandlePointer(KOVTextInput *prompt, int x, int y, GWEventType type, int btn_num) {
  if (!fake_calls_on) return RealTextInputHandlePointer(prompt, x, y, type, btn_num);
  menu_calls.prompt_pointer++;
  menu_calls.x = x;
  menu_calls.y = y;
  menu_calls.event_type = type;
  menu_calls.button = btn_num;
  MenuHook("KOVTextInputHandlePointer");
}

void RealTextInputDraw(KOVTextInput *) KOV_REAL("_Z16KOVTextInputDrawP12KOVTextInput");
void FakeTextInputDraw(KOVTextInput *) KOV_WRAP("_Z16KOVTextInputDrawP12KOVTextInput");
// Draws nothing, so the frame keeps what was there before; only the count and the hook show that
// the prompt was due to be drawn.
void FakeTextInputDraw(KOVTextInput *prompt) {
  if (!fake_calls_on) return RealTextInputDraw(prompt);
  menu_calls.prompt_draw++;
  MenuHook("KOVTextInputDraw");
}
