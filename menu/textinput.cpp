// The text prompt (in progress).
#include <cstdlib>
#include <cstring>

#include "menu/textinput.h"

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
