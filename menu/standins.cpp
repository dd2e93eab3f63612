// Stand-ins of the menus and the text prompt: no menu is built yet, so no
// menu is ever current; the prompt is a record that can be shown and hidden.
#include <cstdlib>
#include <cstring>

#include "menu/menu.h"
#include "menu/textinput.h"

// ---- Menus -----------------------------------------------------------------------

void KOVBuildMenus(KOVCore *) {}
void KOVMenuGLStateReset(GWDisplay *) {}
void KOVMenuSwitchToMenu(KOVCore *, const char *) {}

void KOVMenuManage(KOVCore *, KOVMenu *) {}

void KOVMenuDrawAll(GWDisplay *, KOVMenu *) {}

int KOVMenuManageKey(GWDisplay *, KOVMenu *, GWKeyCode, int) {
  return 0;
}

int KOVMenuManagePointer(GWDisplay *, KOVMenu *, int, int, GWEventType, int) {
  return 0;
}

void KOVMenuProgressSet(GWDisplay *, KOVMenu *, int, float, int) {}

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
  if (prompt != nullptr) {
    free(prompt->label);
    free(prompt->value);
    prompt->label = label != nullptr ? strdup(label) : nullptr;
    prompt->value = strdup(value != nullptr ? value : "");
    prompt->func = func;
    prompt->data = data;
    prompt->mapped = 1;
  }
}

void KOVTextInputUnmap(KOVTextInput *prompt) {
  if (prompt != nullptr) prompt->mapped = 0;
}

void KOVTextInputHandleKey(KOVTextInput *, GWKeyCode, int) {}

void KOVTextInputHandlePointer(KOVTextInput *, int, int, GWEventType, int) {}

void KOVTextInputDraw(KOVTextInput *) {}
