// Fakes of the simulation, renderer and menu calls the per-pass manager makes,
// for the core tests. The test program is linked with --wrap for each faked
// function (see tests/CMakeLists.txt), so the calls from core/ land here
// whatever implementation the other libraries hold. While fakes are on, a
// call is recorded and the hook runs with its name; otherwise it goes through
// to the library's function.
#ifndef KOV_TESTS_CORE_STANDIN_FAKES_H
#define KOV_TESTS_CORE_STANDIN_FAKES_H

#include <cstdint>

#include "gw/gw.h"

struct KOVCore;
struct KOVMenu;
struct KOVScene;

// Set while a test wants the fakes in place of the real calls.
extern bool fake_calls_on;

struct SimCallRecord {
  int update_scene = 0, update_objects = 0, mission_manage = 0, sim_end = 0, key = 0;
  KOVScene *update_scene_arg = nullptr, *update_objects_arg = nullptr;
  GWKeyCode key_code = 0;
  int key_state = 0;
  std::uint64_t key_time = 0;
  int mission_manage_result = -1;  // what KOVMissionManage returns (-1: no mission)

  void (*hook)(KOVCore *core, const char *function) = nullptr;
};

struct DrawCallRecord {
  int draw;
  void (*hook)(const char *function);
};

struct MenuCallRecord {
  int manage, draw_all, manage_key, manage_pointer, progress_set;
  KOVMenu *menu;  // menu of the latest call
  GWKeyCode key;
  int key_state;
  int x, y;
  GWEventType event_type;
  int button;
  int progress_obj;
  float progress_value;
  int progress_redraw;
  int progress_draw_changes;
  bool progress_looks_the_same;  // what KOVMenuProgressDrawChanges answers

  int prompt_map, prompt_unmap, prompt_key, prompt_pointer, prompt_draw;

  void (*hook)(const char *function);
};

// Every GWSwapBuffer call from the libraries, fakes on or off.
struct SwapCallRecord {
  int swaps;
  void (*before)(GWDisplay *display);  // runs before the real swap
};

extern SimCallRecord sim_calls;
extern DrawCallRecord draw_calls;
extern MenuCallRecord menu_calls;
extern SwapCallRecord swap_calls;

#endif
