// The one-line text prompt shown over menus and flights.
#ifndef KOV_MENU_TEXTINPUT_H
#define KOV_MENU_TEXTINPUT_H

#include "gw/gw.h"

// Completion callback: the typed value (a copy freed after the call) or null
// when cancelled, and the client data.
typedef void (*KOVTextInputCallback)(const char *value, void *data);

struct KOVTextInput {
  GWDisplay *display;
  GWFont *font;
  int mapped;
  char *label;
  char *value;
  KOVTextInputCallback func;
  void *data;
  char **history;
  int total_history;
};

KOVTextInput *KOVTextInputNew(GWDisplay *display, GWFont *font);
void KOVTextInputDelete(KOVTextInput *prompt);
int KOVTextInputIsMapped(KOVTextInput *prompt);
void KOVTextInputMap(KOVTextInput *prompt, const char *label, const char *value,
                     KOVTextInputCallback func, void *data);
void KOVTextInputUnmap(KOVTextInput *prompt);
void KOVTextInputHandleKey(KOVTextInput *prompt, GWKeyCode key, int state);
void KOVTextInputHandlePointer(KOVTextInput *prompt, int x, int y, GWEventType type, int btn_num);
void KOVTextInputDraw(KOVTextInput *prompt);

#endif
