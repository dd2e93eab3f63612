// The one-line text prompt shown over menus and flights: a label, the line
// being edited with its cursor, and the last five entered lines as a history.
// Enter or Escape hides it and hands the line (or null) to its callback.
// Calls gw (text, state cache).
#ifndef KOV_MENU_TEXTINPUT_H
#define KOV_MENU_TEXTINPUT_H

#include "gw/gw.h"

// Completion callback: the entered text (freed after the call returns; copy
// what you keep) or null when cancelled, and the client data.
typedef void (*KOVTextInputCallback)(const char *value, void *data);

constexpr int KOVTextInputHistoryMax = 5;

struct KOVTextInput {
  GWDisplay *display;
  GWFont *font;
  char *label;  // owned, may be null
  char *value;  // owned, null until something is given or typed
  int cursor_pos;
  int value_len;
  int value_x, value_y;  // window pixels where the value was last drawn
  void *client_data;
  KOVTextInputCallback func;  // set exactly while the prompt is shown
  char **history;             // newest first, owned
  int total_history;
  int history_pos;  // entry recalled last, -1 for none
};

KOVTextInput *KOVTextInputNew(GWDisplay *display, GWFont *font);
void KOVTextInputDelete(KOVTextInput *prompt);
int KOVTextInputIsMapped(KOVTextInput *prompt);
void KOVTextInputMap(KOVTextInput *prompt, const char *label, const char *value,
                     KOVTextInputCallback func, void *data);
void KOVTextInputUnmap(KOVTextInput *prompt);
void KOVTextInputHandleKey(KOVTextInput *prompt, GWKeyCode key, int state);
void KOVTextInputHandlePointer(KOVTextInput *prompt, int x, int y, GWEventType type, int btn_num);
// Draws a shown prompt in the 2-D pixel projection already in place. No swap.
void KOVTextInputDraw(KOVTextInput *prompt);
// Removes the character before the cursor.
void KOVTextInputCharBackspace(KOVTextInput *prompt);

#endif
