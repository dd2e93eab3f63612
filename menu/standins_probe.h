// Test support: what the menu and text-prompt stand-ins were called with.
// Tests reset the record, run the code under test and read it back; the hook,
// when set, runs inside every recorded call with that call's name.
#ifndef KOV_MENU_STANDINS_PROBE_H
#define KOV_MENU_STANDINS_PROBE_H

#include "gw/gw.h"

struct KOVMenu;

struct KOVMenuStandinProbe {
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

  int prompt_map, prompt_unmap, prompt_key, prompt_pointer, prompt_draw;

  void (*hook)(const char *function);
};

extern KOVMenuStandinProbe kov_menu_probe;

#endif
