// The text prompt: line editing, the history of entered lines, pointer
// placement of the cursor and drawing over the middle of the window.
#include "menu/textinput.h"

#include <cstdlib>
#include <cstring>

#include "gw/gldispatch.h"
#include "gw/stategl.h"

namespace {

// Keeps an edited line in a heap string together with its length and cursor, and passes the
// finished line to a callback. The callback pointer doubles as the shown flag: mapping sets it,
// unmapping clears it, and the key, pointer and draw handlers do nothing without it. Drawing
// records where the value starts, and the pointer handler relies on that to turn a click into a
// cursor position. The history survives unmapping and is freed only with the prompt or when it
// can't be grown.
constexpr GWKeyCode kKeyEnter = 10;
constexpr GWKeyCode kKeyEscape = 27;
constexpr float kBandAlpha = 0.5f;
constexpr int kBandPad = 2;
constexpr int kExtraColumns = 7;  // ": ", the cursor and some room

char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// Replaces the value with a copy of text; the cursor goes to its end.
void SetValue(KOVTextInput *p, const char *text) {
  // The copy is made before the old value is freed, so text may point into that value. Null text,
  // or a failed copy, leaves a null value of length 0.
  char *copy = CopyOrNull(text);
  free(p->value);
  p->value = copy;
  p->value_len = copy != nullptr ? static_cast<int>(strlen(copy)) : 0;
  p->cursor_pos = p->value_len;
}

void ClearHistory(KOVTextInput *p) {
  for (int i = 0; i < p->total_history; i++) free(p->history[i]);
  free(p->history);
  p->history = nullptr;
  p->total_history = 0;
  p->history_pos = -1;
}

// Puts a copy of line first; the oldest entry drops out past the limit.
void PushHistory(KOVTextInput *p, const char *line) {
  if (p->total_history >= KOVTextInputHistoryMax) {
    free(p->history[p->total_history - 1]);
    p->total_history--;
  } else {
    auto **grown = static_cast<char **>(
        realloc(p->history, (static_cast<size_t>(p->total_history) + 1) * sizeof(char *)));
    // A failed realloc leaves the old block valid, so ClearHistory can still free it and its
    // entries.
    if (grown == nullptr) {
      ClearHistory(p);
      return;
    }
    p->history = grown;
  }
  // Opens slot 0 by moving each entry back one place. The array always has room: it was just grown
  // by one slot, or at the limit of 5 the last entry was freed and the remaining 4 move into slots
  // 1 to 4.
  memmove(p->history + 1, p->history, static_cast<size_t>(p->total_history) * sizeof(char *));
  p->history[0] = strdup(line);
  if (p->history[0] == nullptr) {
    // Without a copy to store, the shift is undone so that slot 0 holds a valid entry again.
    memmove(p->history, p->history + 1, static_cast<size_t>(p->total_history) * sizeof(char *));
    return;
  }
  p->total_history++;
}

void Recall(KOVTextInput *p, int index) {
  // An index past either end changes nothing, so pressing Up at the oldest entry keeps it.
  if (index < 0 || index >= p->total_history) return;
  SetValue(p, p->history[index]);
  p->history_pos = index;
}

void Enter(KOVTextInput *p) {
  // Unmapping clears the callback and its data and frees the value, so all three are saved first.
  // After the callback only the local copy is touched, which leaves a prompt mapped again by the
  // callback intact.
  KOVTextInputCallback func = p->func;
  void *data = p->client_data;
  char *entered = CopyOrNull(p->value);
  if (entered != nullptr) PushHistory(p, entered);
  p->history_pos = -1;
  KOVTextInputUnmap(p);
  // The prompt is hidden already, so the callback may show it again.
  if (func != nullptr) func(entered, data);
  free(entered);
}

void Cancel(KOVTextInput *p) {
  KOVTextInputCallback func = p->func;
  void *data = p->client_data;
  KOVTextInputUnmap(p);
  if (func != nullptr) func(nullptr, data);
}

void DeleteAt(KOVTextInput *p, int i) {
  // Moves the tail together with its terminator: deleting index 1 of "abc" moves 2 bytes, "c" and
  // the zero. The index must be at least 0 and below value_len.
  memmove(p->value + i, p->value + i + 1, static_cast<size_t>(p->value_len - i));
  p->value_len--;
}

void Insert(KOVTextInput *p, char c) {
  if (p->cursor_pos < 0) p->cursor_pos = 0;
  if (p->cursor_pos > p->value_len) p->cursor_pos = p->value_len;
  // The two extra bytes are for the new character and the terminator. A null value is fine, as
  // realloc then allocates.
  auto *grown = static_cast<char *>(realloc(p->value, static_cast<size_t>(p->value_len) + 2));
  if (grown == nullptr) {
    free(p->value);
    p->value = nullptr;
    p->value_len = p->cursor_pos = 0;
    return;
  }
  p->value = grown;
  // A newly allocated block holds no terminator yet, and the move below copies one.
  if (p->value_len == 0) p->value[0] = '\0';
  // Inserting b at cursor 1 of "ac" moves 2 bytes, "c" and the terminator, to index 2 and leaves
  // index 1 free.
  memmove(p->value + p->cursor_pos + 1, p->value + p->cursor_pos,
          static_cast<size_t>(p->value_len - p->cursor_pos) + 1);
  p->value[p->cursor_pos] = c;
  p->value_len++;
  p->cursor_pos++;
}

// A typed key as a character: the low byte, upper case with Shift held.
void Type(KOVTextInput *p, GWKeyCode key) {
  int c = key & 0xFF;
  if (p->display->shift_key_state && key >= -128 && key <= 255 && c >= 'a' && c <= 'z')
    c = c - 'a' + 'A';
  // Only printable ASCII gets into the line; control codes and bytes above 126 are dropped.
  if (c >= 32 && c <= 126) Insert(p, static_cast<char>(c));
}

}  // namespace

KOVTextInput *KOVTextInputNew(GWDisplay *display, GWFont *font) {
  // Zeroed memory leaves func null, so a new prompt starts hidden. history_pos needs its own value
  // because 0 would mean the newest entry.
  auto *p = static_cast<KOVTextInput *>(calloc(1, sizeof(KOVTextInput)));
  if (p == nullptr) return nullptr;
  p->display = display;
  p->font = font;
  p->history_pos = -1;
  return p;
}

void KOVTextInputDelete(KOVTextInput *p) {
  if (p == nullptr) return;
  ClearHistory(p);
  free(p->label);
  free(p->value);
  free(p);
}

int KOVTextInputIsMapped(KOVTextInput *p) {
  return p != nullptr && p->func != nullptr ? 1 : 0;
}

// Label and value are copied, so the caller keeps its own strings. Mapping over a shown prompt
// replaces its callback without calling it, and a null func leaves the prompt hidden.
void KOVTextInputMap(KOVTextInput *p, const char *label, const char *value,
                     KOVTextInputCallback func, void *data) {
  if (p == nullptr) return;
  char *copy = CopyOrNull(label);
  free(p->label);
  p->label = copy;
  SetValue(p, value);
  p->func = func;
  p->client_data = data;
}

// Hides the prompt without calling the callback; Enter and Cancel do that themselves.
void KOVTextInputUnmap(KOVTextInput *p) {
  if (p == nullptr) return;
  free(p->label);
  free(p->value);
  p->label = p->value = nullptr;
  p->cursor_pos = p->value_len = 0;
  p->client_data = nullptr;
  p->func = nullptr;
}

void KOVTextInputCharBackspace(KOVTextInput *p) {
  if (p == nullptr || p->value == nullptr || p->cursor_pos <= 0) return;
  if (p->cursor_pos > p->value_len) p->cursor_pos = p->value_len;
  DeleteAt(p, p->cursor_pos - 1);
  p->cursor_pos--;
}

void KOVTextInputHandleKey(KOVTextInput *p, GWKeyCode key, int state) {
  if (!KOVTextInputIsMapped(p) || p->display == nullptr || !state) return;
  const bool shift = p->display->shift_key_state != 0;
  switch (key) {
    case kKeyEnter: Enter(p); break;
    case kKeyEscape: Cancel(p); break;
    case GWKeyUp:
      // The first Up recalls the newest entry, index 0, and further ones go to older entries. Down
      // goes back as far as index 0. A recalled entry overwrites the line being typed, which is
      // not kept.
      if (p->total_history > 0) Recall(p, p->history_pos < 0 ? 0 : p->history_pos + 1);
      break;
    case GWKeyDown:
      if (p->total_history > 0 && p->history_pos - 1 >= 0) Recall(p, p->history_pos - 1);
      break;
    case GWKeyLeft:
      if (p->cursor_pos > 0) p->cursor_pos--;
      break;
    case GWKeyRight:
      if (p->cursor_pos < p->value_len) p->cursor_pos++;
      break;
    case GWKeyHome: p->cursor_pos = 0; break;
    case GWKeyEnd: p->cursor_pos = p->value_len; break;
    case GWKeyBackSpace: KOVTextInputCharBackspace(p); break;
    case GWKeyDelete:
      if (shift)
        KOVTextInputCharBackspace(p);
      else if (p->value != nullptr && p->cursor_pos >= 0 && p->cursor_pos < p->value_len)
        DeleteAt(p, p->cursor_pos);
      break;
    default: Type(p, key); break;
  }
}

void KOVTextInputHandlePointer(KOVTextInput *p, int x, int y, GWEventType type, int btn_num) {
  if (!KOVTextInputIsMapped(p) || p->display == nullptr) return;
  if ((type != GWEventTypeButtonPress && type != GWEventTypeButtonRelease) || btn_num != 1) return;
  int advance = 0, line = 0;
  GWGetFontSize(p->font, nullptr, nullptr, &advance, &line);
  if (y < p->value_y || y >= p->value_y + line) return;
  // Assumes that every character is equally wide. With an advance of 8 and value_x at 100, a click
  // at x = 121 gives position 2. Clicks over the label go to 0, and those past the text go to its
  // end.
  int pos = advance > 0 ? (x - p->value_x) / advance : 0;
  if (pos < 0) pos = 0;
  if (pos > p->value_len) pos = p->value_len;
  p->cursor_pos = pos;
}

void KOVTextInputDraw(KOVTextInput *p) {
  if (!KOVTextInputIsMapped(p) || p->display == nullptr || p->font == nullptr) return;
  GWDisplay *display = p->display;
  int win_w = 0, win_h = 0;
  if (GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &win_w,
                   &win_h) != 0 ||
      win_w < 1 || win_h < 1)
    return;
  int advance = 0, line = 0;
  GWGetFontSize(p->font, nullptr, nullptr, &advance, &line);
  const int m = static_cast<int>(static_cast<float>(win_h) * 0.5f);
  const int label_len = p->label != nullptr ? static_cast<int>(strlen(p->label)) : 0;
  const int value_len = p->value != nullptr ? static_cast<int>(strlen(p->value)) : 0;

  // A translucent band behind the line.
  StateGLState *s = &display->state_gl;
  // An alpha test left on could discard the half-transparent band, so it is switched off for the
  // band and restored if it was on.
  const bool alpha_test = s->alpha_test != 0;
  StateGLDisable(s, GL_ALPHA_TEST);
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Color4f(0.0f, 0.0f, 0.0f, kBandAlpha);
  gl.Begin(GL_QUADS);
  gl.Vertex2i(0, m - line - kBandPad);
  gl.Vertex2i(win_w, m - line - kBandPad);
  gl.Vertex2i(win_w, m + kBandPad);
  gl.Vertex2i(0, m + kBandPad);
  gl.End();
  StateGLDisable(s, GL_BLEND);
  if (alpha_test) StateGLEnable(s, GL_ALPHA_TEST);

  // A line wider than the window keeps its end (and the cursor) in view.
  const int text_w = advance * (label_len + value_len + kExtraColumns);
  // With an advance of 8, a 4-character label and a 10-character value take 21 columns or 168
  // pixels. A window 640 wide centres them at x0 = 236; one 100 wide starts at -68, cutting off
  // the beginning.
  const int x0 = win_w >= text_w ? win_w / 2 - text_w / 2 : win_w - text_w;
  GWSetFont(display, p->font);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  if (p->label != nullptr) GWDrawString(display, x0, m, p->label);
  GWDrawString(display, x0 + advance * label_len, m, ": ");
  // The value starts after the label and the two columns of ": ". HandlePointer uses this
  // position, so it must match where the text is really drawn.
  p->value_x = x0 + advance * label_len + 2 * advance;
  p->value_y = m;
  if (p->value != nullptr) GWDrawString(display, p->value_x, p->value_y, p->value);
  GWDrawString(display, p->value_x + advance * p->cursor_pos, p->value_y, "_");
}
