// Helpers of the per-pass manager's tests: one window for the whole test
// program, and a core record built by hand around it with menus, a flight,
// timers and the faked calls' records reset.
#ifndef KOV_TESTS_PASS_TEST_UTIL_H
#define KOV_TESTS_PASS_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/core.h"
#include "core/options.h"
#include "core/pass.h"
#include "gctl/gctl.h"
#include "gw/gw.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "models/texture.h"
#include "sim/sim.h"
#include "tests/core/standin_fakes.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

// The test program's one display, opened on first use and closed at exit.
GWDisplay *PassDisplay();

// Makes time(0) + ms a reading of the injected clock (ms since midnight
// when the day part is a whole day); a negative value makes the clock fail.
void PassSetClock(long ms_since_midnight);

// Order of the faked calls, by name, while a PassCore lives.
extern std::vector<std::string> pass_calls;

// A core record as KOVInit leaves it, but with no menus built: its display is
// the shared window, its callbacks are registered, its prompt is hidden.
struct PassCore {
  KOVCore *core = nullptr;
  std::deque<KOVMenuObject> menu_objects;  // storage of the menus' objects

  explicit PassCore(bool with_display = true) {
    fake_calls_on = true;
    menu_calls = {};
    sim_calls = {};
    draw_calls = {};
    pass_calls.clear();
    menu_calls.hook = [](const char *f) { pass_calls.push_back(f); };
    sim_calls.hook = [](KOVCore *, const char *f) { pass_calls.push_back(f); };
    draw_calls.hook = [](const char *f) { pass_calls.push_back(f); };

    runlevel = 2;
    window_visible = 1;
    cur_millitime = 0;
    lapsed_millitime = 0;
    time_compensation = 1.0f;

    core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    KOVOptionsSetDefaults(&core->options);
    core->cur_music_id = -1;
    core->cur_menu = -1;
    if (with_display) {
      GWDisplay *d = PassDisplay();
      core->display = d;
      KOVRegisterCallbacks(core);
      d->ctrl_key_state = 0;
    }
    core->text_input = KOVTextInputNew(core->display, nullptr);
  }

  ~PassCore() {
    if (core->display != nullptr) {
      GWDisplay *d = core->display;
      d->callbacks = GWCallbacks{};
      d->ctrl_key_state = 0;
    }
    menu_calls.hook = nullptr;
    sim_calls.hook = nullptr;
    draw_calls.hook = nullptr;
    KOVSetClockSource(nullptr);
    EndFlight();
    fake_calls_on = false;
    for (int i = 0; i < core->total_menus; i++) {
      if (core->menus[i] == nullptr) continue;
      free(core->menus[i]->objects);
      free(core->menus[i]);
    }
    free(core->menus);
    KOVTextInputDelete(core->text_input);
    GCtlDelete(core->gctl);
    free(core->recorder);
    free(core);
  }

  // A new menu with objects of the given kinds; returns its index.
  int AddMenu(const std::vector<int> &kinds = {KOVMenuObjectTypeLabel}) {
    auto *menu = static_cast<KOVMenu *>(calloc(1, sizeof(KOVMenu)));
    menu->objects = static_cast<void **>(calloc(kinds.size() + 1, sizeof(void *)));
    for (int kind : kinds) {
      menu_objects.push_back(KOVMenuObject{kind, 0, nullptr, 0.0f, 0.0f});
      menu->objects[menu->total_objects++] = &menu_objects.back();
    }
    core->menus = static_cast<KOVMenu **>(
        realloc(core->menus, sizeof(KOVMenu *) * static_cast<size_t>(core->total_menus + 1)));
    core->menus[core->total_menus] = menu;
    return core->total_menus++;
  }

  KOVMenu *Menu(int n) { return core->menus[n]; }

  // Makes a menu current (ending no flight).
  void ShowMenu(int n) { core->cur_menu = n; }

  // A flight under way: a scene, no current menu, and a mission when asked.
  KOVScene *BeginFlight(bool with_mission = false) {
    EndFlight();
    core->scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    if (with_mission) core->mission = KOVMissionNew();
    core->cur_menu = -1;
    return core->scene;
  }

  // What KOVSimEnd does to the core: no scene, no mission, and a menu
  // current when there is one.
  void EndFlight() {
    if (core->scene != nullptr) {
      for (int i = 0; i < core->scene->total_cloud_bbs; i++) free(core->scene->cloud_bbs[i]);
      free(core->scene->cloud_bbs);
      for (int i = 0; i < core->scene->total_horizon_textures; i++)
        MOXTextureDestroy(core->scene->horizon_textures[i]);
      free(core->scene->horizon_textures);
      free(core->scene);
      core->scene = nullptr;
    }
    KOVMissionDelete(core->mission);
    core->mission = nullptr;
    for (int i = 0; i < core->total_objects; i++) {
      KOVObject *obj = core->objects[i];
      if (obj == nullptr) continue;
      for (int l = 0; l < obj->total_obj_lights; l++) free(obj->obj_lights[l]);
      free(obj->obj_lights);
      free(obj->obj_data);
      free(obj);
    }
    free(core->objects);
    core->objects = nullptr;
    core->total_objects = 0;
    if (core->total_menus > 0) core->cur_menu = 0;
  }

  // Appends an object slot (null when obj is null); returns its number.
  int AddObject(KOVObject *obj) {
    core->objects = static_cast<KOVObject **>(
        realloc(core->objects, sizeof(KOVObject *) * static_cast<size_t>(core->total_objects + 1)));
    core->objects[core->total_objects] = obj;
    return core->total_objects++;
  }
};

#endif
