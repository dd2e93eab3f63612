// Stand-ins of the menus and the text prompt: no menu is built yet, so no
// menu is ever current; the prompt is a record that can be shown and hidden.
// Calls are recorded in kov_menu_probe for tests.
#include <cstdlib>
#include <cstring>

#include "menu/menu.h"
#include "menu/standins_probe.h"
#include "menu/textinput.h"

KOVMenuStandinProbe kov_menu_probe;

static void Hook(const char *function) {
  if (kov_menu_probe.hook != nullptr) kov_menu_probe.hook(function);
}

// ---- Menus -----------------------------------------------------------------------

void KOVBuildMenus(KOVCore *) {}
void KOVMenuGLStateReset(GWDisplay *) {}
void KOVMenuSwitchToMenu(KOVCore *, const char *) {}

void KOVMenuManage(KOVCore *, KOVMenu *menu) {
  kov_menu_probe.manage++;
  kov_menu_probe.menu = menu;
  Hook("KOVMenuManage");
}

void KOVMenuDrawAll(GWDisplay *, KOVMenu *menu) {
  kov_menu_probe.draw_all++;
  kov_menu_probe.menu = menu;
  Hook("KOVMenuDrawAll");
}

int KOVMenuManageKey(GWDisplay *, KOVMenu *menu, GWKeyCode key, int state) {
  kov_menu_probe.manage_key++;
  kov_menu_probe.menu = menu;
  kov_menu_probe.key = key;
  kov_menu_probe.key_state = state;
  Hook("KOVMenuManageKey");
  return 0;
}

int KOVMenuManagePointer(GWDisplay *, KOVMenu *menu, int x, int y, GWEventType type, int btn_num) {
  kov_menu_probe.manage_pointer++;
  kov_menu_probe.menu = menu;
  kov_menu_probe.x = x;
  kov_menu_probe.y = y;
  kov_menu_probe.event_type = type;
  kov_menu_probe.button = btn_num;
  Hook("KOVMenuManagePointer");
  return 0;
}

void KOVMenuProgressSet(GWDisplay *, KOVMenu *menu, int obj_num, float value, int redraw) {
  kov_menu_probe.progress_set++;
  kov_menu_probe.menu = menu;
  kov_menu_probe.progress_obj = obj_num;
  kov_menu_probe.progress_value = value;
  kov_menu_probe.progress_redraw = redraw;
  Hook("KOVMenuProgressSet");
}

void KOVMenuDelete(KOVMenu *menu) {
  if (menu == nullptr) return;
  free(menu->name);
  free(menu->bg_image_file);
  free(menu->objects);
  free(menu);
}

void KOVMenuListDeleteAllItems(KOVMenu *, int) {}

int KOVMenuListAppendItem(KOVMenu *, int, const char *, void *, void *) {
  return -2;
}

// ---- Text prompt -------------------------------------------------------------------

KOVTextInput *KOVTextInputNew(GWDisplay *display, GWFont *font) {
  auto *prompt = static_cast<KOVTextInput *>(calloc(1, sizeof(KOVTextInput)));
  if (prompt == nullptr) return nullptr;
  prompt->display = display;
  prompt->font = font;
  return prompt;
}

void KOVTextInputDelete(KOVTextInput *prompt) {
  if (prompt == nullptr) return;
  free(prompt->label);
  free(prompt->value);
  for (int i = 0; i < prompt->total_history; i++) free(prompt->history[i]);
  free(prompt->history);
  free(prompt);
}

int KOVTextInputIsMapped(KOVTextInput *prompt) {
  return prompt != nullptr && prompt->mapped;
}

void KOVTextInputMap(KOVTextInput *prompt, const char *label, const char *value,
                     KOVTextInputCallback func, void *data) {
  kov_menu_probe.prompt_map++;
  if (prompt != nullptr) {
    free(prompt->label);
    free(prompt->value);
    prompt->label = label != nullptr ? strdup(label) : nullptr;
    prompt->value = strdup(value != nullptr ? value : "");
    prompt->func = func;
    prompt->data = data;
    prompt->mapped = 1;
  }
  Hook("KOVTextInputMap");
}

void KOVTextInputUnmap(KOVTextInput *prompt) {
  kov_menu_probe.prompt_unmap++;
  if (prompt != nullptr) prompt->mapped = 0;
  Hook("KOVTextInputUnmap");
}

void KOVTextInputHandleKey(KOVTextInput *, GWKeyCode key, int state) {
  kov_menu_probe.prompt_key++;
  kov_menu_probe.key = key;
  kov_menu_probe.key_state = state;
  Hook("KOVTextInputHandleKey");
}

void KOVTextInputHandlePointer(KOVTextInput *, int x, int y, GWEventType type, int btn_num) {
  kov_menu_probe.prompt_pointer++;
  kov_menu_probe.x = x;
  kov_menu_probe.y = y;
  kov_menu_probe.event_type = type;
  kov_menu_probe.button = btn_num;
  Hook("KOVTextInputHandlePointer");
}

void KOVTextInputDraw(KOVTextInput *) {
  kov_menu_probe.prompt_draw++;
  Hook("KOVTextInputDraw");
}
