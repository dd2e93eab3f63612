// Pointer and key handling of the current menu. Layout is in window fractions,
// so every hit test converts to pixels of the current window first.
#include "menu/menuinput.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "menu/menugeom.h"
#include "menu/menumap.h"

namespace {

constexpr int kKeyEnter = 10;
constexpr int kKeySpace = ' ';
constexpr int kKeyTab = '\t';

constexpr int kSwitchFace = 48;     // side of a switch's face image
constexpr int kListArrowZone = 41;  // width of the scroll arrow column of a list
constexpr int kListRowOffset = 20;  // the title band above the first row

using Win = KOVMenuWin;
using Metrics = KOVMenuFontCell;

int Len(const char *s) {
  // A null label counts as no columns, so the spin and slider layouts need no case of their own
  // for it.
  return s != nullptr ? static_cast<int>(std::strlen(s)) : 0;
}

struct Rect {
  int left = 0, top = 0, w = 0, h = 0;
  // The right and bottom edges are outside: left 10 and width 5 cover 10 to 14. A width or height
  // of 0 or less holds no point, which is how a trough squeezed out by its label stops taking
  // events.
  bool Has(int x, int y) const { return left <= x && x < left + w && top <= y && y < top + h; }
};

Rect AsRect(const KOVMenuBox &b) {
  return Rect{b.left, b.top, b.w, b.h};
}

Rect ButtonBox(const Win &win, const KOVMenuButton *b) {
  return AsRect(KOVMenuButtonBox(win, b));
}

// The box of a message box, list or custom display, where it is drawn.
Rect FramedBox(const Win &win, const void *obj, float wf, float hf) {
  return AsRect(KOVMenuFramedBox(win, obj, wf, hf));
}

Rect SwitchFrame(const Win &win, const KOVMenuSwitch *s) {
  return AsRect(KOVMenuSwitchFrame(win, s));
}

// The face: kSwitchFace square at the frame's top + 2, its left edge half the
// set width left of the centre (half the face without a set width).
Rect SwitchFace(const Win &win, const KOVMenuSwitch *s) {
  const KOVMenuBox f = KOVMenuSwitchFrame(win, s);
  Rect r;
  // With the centre at 200 a set width of 100 puts the face at 150; without one it is centred and
  // starts at 176.
  r.left = s->width > 0 ? f.cx - s->width / 2 : f.cx - kSwitchFace / 2;
  r.top = f.top + 2;
  r.w = r.h = kSwitchFace;
  return r;
}

// Frame of a spin or slider: width from the fraction, height at least a label line + 20.
Rect WideFrame(const Win &win, const void *obj, float wf, float hf, GWFont *font) {
  return AsRect(KOVMenuWideFrame(win, obj, wf, hf, font));
}

struct SpinParts {
  Rect frame, dec, inc;
};

// Both arrows are squares as high as the frame: one directly after the label, one at the right
// end. For a frame at left 100, 200 wide and 36 high, with 4 label characters of 8 pixels, label_w
// is 42, so dec covers 142 to 177 and inc 264 to 299.
SpinParts SpinGeometry(const Win &win, const KOVMenuSpin *s) {
  SpinParts p;
  p.frame = WideFrame(win, s, s->width, s->height, s->label_font);
  const int label_w = KOVMenuFontMetrics(s->label_font).cw * Len(s->label) + 10;
  p.dec = {p.frame.left + label_w, p.frame.top, p.frame.h, p.frame.h};
  p.inc = {p.frame.left + p.frame.w - p.frame.h, p.frame.top, p.frame.h, p.frame.h};
  return p;
}

struct Trough {
  Rect box;
  int x0 = 0, x1 = 0;
};

Trough SliderTrough(const Win &win, const KOVMenuSlider *s) {
  const Rect f = WideFrame(win, s, s->width, s->height, s->font);
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, s, &cx, &cy);
  Trough t;
  // The trough runs from 25 pixels after the label to 5 before the frame's right end. A frame at
  // 100, 200 wide, with a label 32 pixels wide gives x0 157 and x1 295.
  t.x0 = f.left + KOVMenuFontMetrics(s->font).cw * Len(s->label) + 20 + 5;
  t.x1 = cx + f.w / 2 - 5;
  t.box = {t.x0, f.top, t.x1 - t.x0, f.h};
  return t;
}

// Rows of a list that fit its box below the title and above the bottom edge.
int ListRows(const Rect &box, int lh) {
  // Three lines of the height are not available for rows: 200 pixels at 16 a line make 12 lines
  // and 9 rows. The max keeps a box of fewer than three lines at 0 rather than below it.
  return lh > 0 ? std::max(box.h / lh, 3) - 3 : 0;
}

// Columns, visible lines and the last first line of a message box.
struct MessageView {
  int visible = 0, last = 0;
};

MessageView MessageGeometry(const Rect &box, const KOVMenuMessageBox *m) {
  const Metrics fm = KOVMenuFontMetrics(m->font);
  // The frame and arrows take 66 pixels of the width: a box 386 wide leaves 320, or 40 columns of
  // 8 pixels. The count stays at 1 or more, as KOVMenuMessageBoxTotalLines requires.
  const int columns = fm.cw > 0 ? std::max(1, (box.w - 66) / fm.cw) : 1;
  MessageView v;
  v.visible = fm.lh > 0 ? std::max(0, (box.h - 40) / fm.lh) : 0;
  const int total = KOVMenuMessageBoxTotalLines(m->message, columns);
  v.last = std::max(0, total - v.visible / 2);
  return v;
}

float SliderValueAt(const KOVMenuSlider *s, const Trough &t, int x) {
  // A trough without width would divide by zero or run backwards, so it yields the lower value.
  // Otherwise x 226 between 157 and 295 is 69 / 138, the middle of the range.
  const float f =
      t.x1 <= t.x0 ? 0.0f : static_cast<float>(x - t.x0) / static_cast<float>(t.x1 - t.x0);
  const float v = s->lower + (s->upper - s->lower) * f;
  // The limits are sorted first because lower may be the greater one: from 10 to 0 a quarter of
  // the way gives 7.5, which must lie between 0 and 10.
  return std::min(std::max(v, std::min(s->lower, s->upper)), std::max(s->lower, s->upper));
}

bool TakesFocus(KOVMenu *menu, int n) {
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
  return obj != nullptr && obj->type != KOVMenuObjectTypeLabel &&
         obj->type != KOVMenuObjectTypeProgress && KOVMenuObjectIsSensitive(menu, n);
}

// ---- Pointer ---------------------------------------------------------------------

struct PointerEvent {
  GWDisplay *display;
  KOVMenu *menu;
  Win win;
  int x, y;
  GWEventType type;
  int btn;
  // Number of times objects took the event, and the result of KOVMenuManagePointer. Handlers in
  // this file compare it with 0, so of overlapping objects the one with the lower index wins.
  int taken;
};

bool Press(const PointerEvent &e) {
  return e.type == GWEventTypeButtonPress;
}
bool Release(const PointerEvent &e) {
  return e.type == GWEventTypeButtonRelease;
}
bool Motion(const PointerEvent &e) {
  return e.type == GWEventTypePointerMotion;
}

void Redraw(const PointerEvent &e, int n) {
  KOVMenuRedrawObject(e.display, e.menu, n);
}

// Counts the object as taking the event and moves the focus to it, clearing
// the old focus outline (or redrawing everything on full-redraw menus).
void Select(PointerEvent &e, int n) {
  // Counted even when the focus stays where it is, because the event is used up either way.
  e.taken++;
  KOVMenu *menu = e.menu;
  if (menu->selected_object == n) return;
  const int old = menu->selected_object;
  // Must change before the drawing below, so that the old object is drawn as no longer selected.
  // Nothing is swapped here; the caller still has to draw object n and show the result.
  menu->selected_object = n;
  if (menu->always_full_redraw)
    KOVMenuDrawAll(e.display, menu);
  else
    KOVMenuDrawObject(e.display, menu, old);
}

// A button goes from unarmed to highlighted under the pointer, to armed on a press of button 1,
// and calls its function on a release while armed. Leaving it drops the armed state, so dragging
// off the button cancels the click.
void PointerButton(PointerEvent &e, int n, KOVMenuButton *b) {
  const bool inside = ButtonBox(e.win, b).Has(e.x, e.y);
  if (inside && e.taken == 0 && Press(e)) {
    Select(e, n);
    if (e.btn == 1 && b->state != KOVMenuButtonStateArmed) b->state = KOVMenuButtonStateArmed;
    Redraw(e, n);
    return;
  }
  if (inside && e.taken == 0 && Motion(e)) {
    // An armed button stays armed while the pointer moves within it. Motion over a button already
    // highlighted is not counted as taken, so nothing is redrawn and later objects still see the
    // event.
    if (b->state == KOVMenuButtonStateUnarmed) {
      b->state = KOVMenuButtonStateHighlighted;
      e.taken++;
      Redraw(e, n);
    }
    return;
  }
  if (inside && e.taken == 0 && Release(e)) {
    // Has to be read before Select, which makes n the selected object and would hide the change.
    const bool focus_moved = e.menu->selected_object != n;
    Select(e, n);
    if (b->state != KOVMenuButtonStateArmed) {
      if (focus_moved) Redraw(e, n);
      return;
    }
    // Disarmed before the function is called, so a second release without a new press does not
    // call it again.
    b->state = KOVMenuButtonStateHighlighted;
    KOVMenuDrawObject(e.display, e.menu, n);
    if (b->func == nullptr) {
      GWSwapBuffer(e.display);
      return;
    }
    // The function may run for long, so the screen is brought up to date and swapped first: other
    // buttons lose their highlight and this one is shown released. The type is read through
    // KOVMenuButton before it is known, which relies on the shared object head.
    for (int i = 0; i < e.menu->total_objects; i++) {
      auto *other = static_cast<KOVMenuButton *>(KOVMenuGetObject(e.menu, i));
      if (i == n || other == nullptr || other->type != KOVMenuObjectTypeButton) continue;
      if (other->state == KOVMenuButtonStateUnarmed) continue;
      other->state = KOVMenuButtonStateUnarmed;
      KOVMenuDrawObject(e.display, e.menu, i);
    }
    if (e.menu->always_full_redraw) KOVMenuDrawAll(e.display, e.menu);
    GWSwapBuffer(e.display);
    // Last use of b, but KOVMenuManagePointer goes on reading the menu after this returns, so the
    // function must leave the menu itself in existence.
    b->func(b, b->id, b->client_data);
    return;
  }
  // Reached when the pointer is outside the button or an earlier object took the event. This is
  // why handlers still run after the event has been taken.
  if ((Release(e) || Motion(e)) && b->state != KOVMenuButtonStateUnarmed) {
    b->state = KOVMenuButtonStateUnarmed;
    Redraw(e, n);
  }
}

void PointerMessageBox(PointerEvent &e, int n, KOVMenuMessageBox *m) {
  if (m->message == nullptr || e.taken != 0 || !Press(e)) return;
  // Kept beside the Rect because AsRect drops the centre, which decides the scroll direction
  // below.
  const KOVMenuBox drawn = KOVMenuFramedBox(e.win, m, m->width, m->height);
  const Rect box = AsRect(drawn);
  if (!box.Has(e.x, e.y)) return;
  Select(e, n);
  const MessageView v = MessageGeometry(box, m);
  // Above the drawn box's middle scrolls up, below it down.
  int line = m->scrolled_line + (e.y < drawn.cy ? -1 : 1);
  // The limit comes from the current window, so a position left over from a larger or smaller
  // window is brought back into range here too.
  line = std::max(0, std::min(line, v.last));
  m->scrolled_line = line;
  Redraw(e, n);
}

void PointerList(PointerEvent &e, int n, KOVMenuList *l) {
  if (e.taken != 0) return;
  const Rect box = FramedBox(e.win, l, l->width, l->height);
  if (!box.Has(e.x, e.y)) return;
  const int lh = KOVMenuFontMetrics(l->font).lh;
  l->items_visible = ListRows(box, lh);
  // Paging moves one row less than a page so that one row stays in sight: 9 visible rows scroll by
  // 8. With 0 or 1 visible the step is still 1.
  const int step = std::max(l->items_visible, 2) - 1;
  const bool row_zone = e.x < box.left + box.w - kListArrowZone;
  // The arrow column is split by height: the top part scrolls up, the last 36 pixels scroll down,
  // and the stretch between them counts as rows. In a box too short for both, up wins.
  const bool up = !row_zone && e.y <= box.top + lh + 35;
  const bool down = !row_zone && !up && e.y >= box.top + box.h - 36;
  const bool rows = row_zone || (!up && !down);

  // A double click activates the item already selected, whatever row the pointer is on. It counts
  // as taken even when there is nothing to activate.
  if (e.type == GWEventType2ButtonPress) {
    e.taken++;
    if (!rows || l->activate_cb == nullptr) return;
    KOVMenuListItem *item = KOVMenuListGetItemByNumber(l, l->selected_item);
    if (item != nullptr)
      l->activate_cb(l, l->id, l->client_data, l->selected_item, item, item->client_data);
    return;
  }
  if (!Press(e)) return;
  Select(e, n);
  if (rows) {
    // Rows start one line and 20 pixels below the top. With the box at 100 and lines of 16, y 170
    // is 34 pixels into the rows, so row 2; with 5 rows scrolled off that is item 7.
    int row = lh > 0 ? (e.y - kListRowOffset - lh - box.top) / lh : 0;
    row += l->scrolled_item;
    if (row < 0) row = -1;
    // A click below the last item picks the last one. In an empty list this gives -1, meaning no
    // selection, and the callback is skipped.
    if (row >= l->total_items) row = l->total_items - 1;
    const int old = l->selected_item;
    l->selected_item = row;
    // Drawn before the callback, so the new selection is already marked while it runs.
    Redraw(e, n);
    KOVMenuListItem *item = KOVMenuListGetItemByNumber(l, row);
    if (row != old && row >= 0 && item != nullptr && l->select_cb != nullptr)
      l->select_cb(l, l->id, l->client_data, row, item, item->client_data);
    return;
  }
  if (up) {
    l->scrolled_item = std::max(0, l->scrolled_item - step);
  } else {
    // The last page may be half empty: 20 items with 9 visible stop at 20 - 4 = 16. The outer max
    // below covers lists so short that this limit falls under 0.
    const int last = l->total_items - l->items_visible / 2;
    l->scrolled_item = std::max(0, std::min(l->scrolled_item + step, last));
  }
  Redraw(e, n);
}

void PointerMDisplay(PointerEvent &e, int n, KOVMenuMDisplay *d) {
  if (e.taken != 0 || !Press(e)) return;
  if (!FramedBox(e.win, d, d->width, d->height).Has(e.x, e.y)) return;
  Select(e, n);
  Redraw(e, n);
}

void PointerSwitch(PointerEvent &e, int n, KOVMenuSwitch *s) {
  if (e.taken != 0) return;
  // A press only takes the focus, anywhere in the frame; the state flips on release of button 1,
  // and only over the face. The callback then receives the new state.
  if (Release(e) && e.btn == 1 && SwitchFace(e.win, s).Has(e.x, e.y)) {
    Select(e, n);
    s->state = s->state ? 0 : 1;
    Redraw(e, n);
    if (s->switch_cb != nullptr) s->switch_cb(s, s->id, s->client_data, s->state);
    return;
  }
  if (Press(e) && SwitchFrame(e.win, s).Has(e.x, e.y)) {
    Select(e, n);
    Redraw(e, n);
  }
}

void PointerSpin(PointerEvent &e, int n, KOVMenuSpin *s) {
  if (e.taken != 0) return;
  const SpinParts p = SpinGeometry(e.win, s);
  const bool on_dec = p.dec.Has(e.x, e.y), on_inc = p.inc.Has(e.x, e.y);
  if (on_dec || on_inc) {
    // dec is preferred when a narrow frame makes the two squares overlap. The reference lets the
    // same code serve both arrows.
    int &state = on_dec ? s->dec_state : s->inc_state;
    if (Press(e)) {
      Select(e, n);
      state = KOVMenuSpinArrowStatePressed;
      Redraw(e, n);
      return;
    }
    // Button 3 jumps to the first or last value, the other buttons move one step. The arrow ends
    // as released rather than idle because the pointer is still on it.
    if (Release(e) && state != KOVMenuSpinArrowStateIdle) {
      e.taken++;
      state = KOVMenuSpinArrowStateReleased;
      if (e.btn == 3)
        KOVMenuSpinSelectValueIndex(e.display, e.menu, n, on_dec ? 0 : s->total_values - 1, 0);
      else if (on_dec)
        KOVMenuSpinDoDec(e.display, e.menu, n, 0);
      else
        KOVMenuSpinDoInc(e.display, e.menu, n, 0);
      Redraw(e, n);
      return;
    }
    // Only an idle arrow reacts to motion, so a held arrow keeps its pressed look and further
    // motion causes no redraw.
    if (Motion(e) && state == KOVMenuSpinArrowStateIdle) {
      e.taken++;
      state = KOVMenuSpinArrowStateReleased;
      Redraw(e, n);
    }
    return;
  }
  if (Press(e)) {
    if (!p.frame.Has(e.x, e.y)) return;
    Select(e, n);
    Redraw(e, n);
    return;
  }
  if (!Release(e) && !Motion(e)) return;
  // Off the arrows both return to idle, which also cancels a held press: a later release finds no
  // arrow active. Idle ones are skipped to avoid a redraw on each motion event.
  for (int *state : {&s->dec_state, &s->inc_state}) {
    if (*state == KOVMenuSpinArrowStateIdle) continue;
    *state = KOVMenuSpinArrowStateIdle;
    Redraw(e, n);
  }
}

void PointerSlider(PointerEvent &e, int n, KOVMenuSlider *s) {
  const Trough t = SliderTrough(e.win, s);
  const bool inside = t.box.Has(e.x, e.y);
  // A release anywhere ends a drag, so that later plain motion over the
  // trough does not move the value.
  if (Release(e) && !(inside && e.taken == 0)) {
    s->drag_button = 0;
    return;
  }
  // Motion outside the trough leaves drag_button set, so a drag goes on when the pointer comes
  // back with the button still down.
  if (e.taken != 0 || !inside) return;
  if (Press(e)) {
    Select(e, n);
    // Any button is recorded, but only button 1 sets the value, here and on later motion.
    s->drag_button = e.btn;
    if (e.btn == 1)
      KOVMenuSliderSetValue(e.display, e.menu, n, SliderValueAt(s, t, e.x), 1);
    else
      Redraw(e, n);
  } else if (Motion(e) && s->drag_button == 1) {
    e.taken++;
    KOVMenuSliderSetValue(e.display, e.menu, n, SliderValueAt(s, t, e.x), 1);
  } else if (Release(e)) {
    e.taken++;
    s->drag_button = 0;
  }
}

// ---- Keys --------------------------------------------------------------------------

bool IsEnterOrSpace(GWKeyCode key) {
  return key == kKeyEnter || key == kKeySpace;
}

bool IsPageDownKey(GWKeyCode key) {
  return key == kKeySpace || key == 'n' || key == GWKeyPageDown;
}
bool IsPageUpKey(GWKeyCode key) {
  return key == '-' || key == 'b' || key == 'p' || key == GWKeyPageUp;
}

int KeyTab(GWDisplay *display, KOVMenu *menu, int state) {
  // The release is reported as used without doing anything, so one Tab stroke moves the focus
  // once.
  if (state == 0) return 1;
  const int total = menu->total_objects;
  const int dir = display->shift_key_state ? -1 : 1;
  const int cur = menu->selected_object;
  // Without a valid selection the search starts just outside the list, so the first candidate is
  // object 0 going forward and the last object going back.
  const int start = cur >= 0 && cur < total ? cur : (dir > 0 ? -1 : total);
  int next = -1;
  for (int step = 1; step <= total; step++) {
    // The remainder of a negative number is negative in C++, hence the added total: from 0
    // backwards among 5 objects, -1 becomes 4.
    const int i = ((start + dir * step) % total + total) % total;
    // Back at the start: no other object can take the focus, so it stays.
    if (i == cur) break;
    if (TakesFocus(menu, i)) {
      next = i;
      break;
    }
  }
  if (next >= 0) {
    // The highlight follows the focus between buttons. Unarming the old one also means that a key
    // still held on it no longer triggers it when released.
    auto *old_b = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, cur));
    if (old_b != nullptr && old_b->type == KOVMenuObjectTypeButton)
      old_b->state = KOVMenuButtonStateUnarmed;
    auto *new_b = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, next));
    if (new_b->type == KOVMenuObjectTypeButton) new_b->state = KOVMenuButtonStateHighlighted;
    menu->selected_object = next;
  }
  KOVMenuDrawAll(display, menu);
  GWSwapBuffer(display);
  return 1;
}

int KeyButton(GWDisplay *display, KOVMenu *menu, int n, KOVMenuButton *b, GWKeyCode key,
              int state) {
  if (!IsEnterOrSpace(key)) return 0;
  // The key down arms the button and the key up calls the function, but only if the button is
  // still armed. Both are reported as used.
  if (state) {
    b->state = KOVMenuButtonStateArmed;
    KOVMenuRedrawObject(display, menu, n);
  } else if (b->state == KOVMenuButtonStateArmed) {
    b->state = KOVMenuButtonStateHighlighted;
    KOVMenuRedrawObject(display, menu, n);
    if (b->func != nullptr) b->func(b, b->id, b->client_data);
  }
  return 1;
}

int KeyMessageBox(GWDisplay *display, KOVMenu *menu, int n, KOVMenuMessageBox *m, GWKeyCode key,
                  int state) {
  if (m->message == nullptr || !state) return 0;
  Win win;
  if (!KOVMenuWindowSize(display, &win)) return 0;
  // Worked out anew for each key, since the window and with it the line wrapping may have changed.
  const MessageView v = MessageGeometry(FramedBox(win, m, m->width, m->height), m);
  int line = m->scrolled_line;
  if (IsPageDownKey(key))
    line = std::min(line + v.visible, v.last);
  else if (IsPageUpKey(key))
    line = line - v.visible;
  else if (key == GWKeyUp)
    line = line - 1;
  else if (key == GWKeyDown)
    line = std::min(line + 1, v.last);
  else if (key == GWKeyHome)
    line = 0;
  else if (key == GWKeyEnd)
    line = v.last;
  else
    return 0;
  // The downward moves are limited above by v.last; this one test catches the upward moves that
  // pass the first line.
  m->scrolled_line = std::max(0, line);
  KOVMenuRedrawObject(display, menu, n);
  return 1;
}

int KeyList(GWDisplay *display, KOVMenu *menu, int n, KOVMenuList *l, GWKeyCode key, int state) {
  if (!state) return 0;
  Win win;
  if (!KOVMenuWindowSize(display, &win)) return 0;
  const int rows = ListRows(FramedBox(win, l, l->width, l->height), KOVMenuFontMetrics(l->font).lh);
  l->items_visible = rows;
  // The first shown row never passes the point where half the rows are empty.
  const int last_scroll = std::max(0, l->total_items - rows / 2);
  const int old = l->selected_item;
  int sel = l->selected_item, scroll = l->scrolled_item;
  if (IsPageDownKey(key)) {
    scroll = std::min(scroll + rows, last_scroll);
    // Paging moves the selection along to the first shown row, so it does not stay behind out of
    // sight.
    sel = scroll;
  } else if (IsPageUpKey(key)) {
    scroll = std::max(0, scroll - rows);
    sel = scroll;
  } else if (key == GWKeyUp) {
    // With 9 rows shown from item 10, going up from 10 selects 9 and scrolls to 1, so items 1 to 9
    // are shown.
    sel = std::max(0, sel - 1);
    // Scrolling up a page at a time keeps the new selection on the last shown row.
    if (sel < scroll) scroll = std::max(0, sel - std::max(rows, 1) + 1);
  } else if (key == GWKeyDown) {
    // In an empty list the inner min gives -1, raised to 0 here. Past the last shown row the list
    // turns a page: with 50 items and 9 rows from 0, moving from 8 to 9 makes item 9 the first
    // row.
    sel = std::max(0, std::min(sel + 1, l->total_items - 1));
    if (sel >= scroll + rows) scroll = std::min(sel, last_scroll);
  } else if (key == GWKeyHome) {
    sel = scroll = 0;
  } else if (key == GWKeyEnd) {
    sel = std::max(0, l->total_items - 1);
    scroll = last_scroll;
  } else {
    return 0;
  }
  l->selected_item = sel;
  l->scrolled_item = scroll;
  KOVMenuRedrawObject(display, menu, n);
  KOVMenuListItem *item = KOVMenuListGetItemByNumber(l, sel);
  // Keys that leave the selection where it was, such as Up on the first item, redraw but do not
  // call back.
  if (sel != old && item != nullptr && l->select_cb != nullptr)
    l->select_cb(l, l->id, l->client_data, sel, item, item->client_data);
  return 1;
}

int KeySwitch(GWDisplay *display, KOVMenu *menu, int n, KOVMenuSwitch *s, GWKeyCode key,
              int state) {
  if (!state) return 0;
  // The arrow keys all flip the state, whichever their direction. It happens on key down; the
  // release is reported as unused.
  const bool toggles = IsEnterOrSpace(key) || key == GWKeyUp || key == GWKeyDown ||
                       key == GWKeyLeft || key == GWKeyRight;
  if (!toggles) return 0;
  s->state = s->state ? 0 : 1;
  KOVMenuRedrawObject(display, menu, n);
  if (s->switch_cb != nullptr) s->switch_cb(s, s->id, s->client_data, s->state);
  return 1;
}

int KeySpin(GWDisplay *display, KOVMenu *menu, int n, KOVMenuSpin *s, GWKeyCode key, int state) {
  static const GWKeyCode kInc[] = {kKeyEnter, kKeySpace, '+',        '=',
                                   'n',       GWKeyDown, GWKeyRight, GWKeyPageDown};
  // Down and right go to the next value index, up and left to the previous one.
  static const GWKeyCode kDec[] = {'-', '_', 'b', GWKeyUp, GWKeyLeft, GWKeyPageUp, GWKeyBackSpace};
  const auto in = [key](const auto &keys) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
  };
  enum { kStep, kFirst, kLast } action;
  bool inc = false;
  if (in(kInc)) {
    action = kStep;
    inc = true;
  } else if (in(kDec)) {
    action = kStep;
  } else if (key == GWKeyHome) {
    action = kFirst;
  } else if (key == GWKeyEnd) {
    action = kLast;
    inc = true;
  } else {
    return 0;
  }
  // Home borrows the decrement arrow and End the increment arrow to show the key being held.
  int &arrow = inc ? s->inc_state : s->dec_state;
  if (state) {
    // Key down only changes the look. The value moves on release, and only if the arrow is still
    // pressed, so repeated key downs count as one step.
    arrow = KOVMenuSpinArrowStatePressed;
  } else if (arrow == KOVMenuSpinArrowStatePressed) {
    arrow = KOVMenuSpinArrowStateIdle;
    if (action == kFirst)
      KOVMenuSpinSelectValueIndex(display, menu, n, 0, 0);
    else if (action == kLast)
      KOVMenuSpinSelectValueIndex(display, menu, n, s->total_values - 1, 0);
    else if (inc)
      KOVMenuSpinDoInc(display, menu, n, 0);
    else
      KOVMenuSpinDoDec(display, menu, n, 0);
  }
  KOVMenuRedrawObject(display, menu, n);
  return 1;
}

int KeySlider(GWDisplay *display, KOVMenu *menu, int n, KOVMenuSlider *s, GWKeyCode key,
              int state) {
  // An empty or reversed range is refused, so step and page are positive and the clamp below has
  // its limits in order.
  if (!state || !(s->upper > s->lower)) return 0;
  const float range = s->upper - s->lower;
  // For a range of 0 to 200 a step is 20 and a page 50. Page Up raises the value, unlike in lists,
  // where it goes back.
  const float step = 0.1f * range, page = 0.25f * range;
  float v = s->value;
  if (IsEnterOrSpace(key) || key == '+' || key == '=' || key == GWKeyUp || key == GWKeyRight)
    v += step;
  else if (key == '-' || key == '_' || key == GWKeyDown || key == GWKeyLeft)
    v -= step;
  else if (key == GWKeyPageUp)
    v += page;
  else if (key == GWKeyPageDown)
    v -= page;
  else if (key == GWKeyHome)
    v = s->lower;
  else if (key == GWKeyEnd)
    v = s->upper;
  else
    return 0;
  v = std::min(std::max(v, s->lower), s->upper);
  KOVMenuSliderSetValue(display, menu, n, v, 1);
  return 1;
}

}  // namespace

int KOVMenuManagePointer(GWDisplay *display, KOVMenu *menu, int x, int y, GWEventType type,
                         int btn_num) {
  if (display == nullptr || menu == nullptr || menu->objects == nullptr || menu->total_objects <= 0)
    return 0;
  PointerEvent e{display, menu, Win{}, x, y, type, btn_num, 0};
  if (!KOVMenuWindowSize(display, &e.win)) return 0;
  // Objects are visited to the end even after one took the event, because buttons must lose their
  // highlight and sliders end their drag when the event belongs to another object.
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, i));
    if (obj == nullptr || obj->type == KOVMenuObjectTypeLabel ||
        obj->type == KOVMenuObjectTypeProgress || !KOVMenuObjectIsSensitive(menu, i))
      continue;
    switch (obj->type) {
      case KOVMenuObjectTypeButton:
        PointerButton(e, i, reinterpret_cast<KOVMenuButton *>(obj));
        break;
      case KOVMenuObjectTypeMessageBox:
        PointerMessageBox(e, i, reinterpret_cast<KOVMenuMessageBox *>(obj));
        break;
      case KOVMenuObjectTypeList: PointerList(e, i, reinterpret_cast<KOVMenuList *>(obj)); break;
      case KOVMenuObjectTypeMDisplay:
        PointerMDisplay(e, i, reinterpret_cast<KOVMenuMDisplay *>(obj));
        break;
      case KOVMenuObjectTypeSwitch:
        PointerSwitch(e, i, reinterpret_cast<KOVMenuSwitch *>(obj));
        break;
      case KOVMenuObjectTypeSpin: PointerSpin(e, i, reinterpret_cast<KOVMenuSpin *>(obj)); break;
      case KOVMenuObjectTypeSlider:
        PointerSlider(e, i, reinterpret_cast<KOVMenuSlider *>(obj));
        break;
      case KOVMenuObjectTypeMap:
        // Called without regard to e.taken, as is the object view below; what each returns is
        // added to the count.
        e.taken += KOVMenuMapManagePointer(display, menu, reinterpret_cast<KOVMenuMap *>(obj), i, x,
                                           y, type, btn_num);
        break;
      case KOVMenuObjectTypeObjView:
        e.taken += KOVMenuObjViewManagePointer(
            display, menu, reinterpret_cast<KOVMenuObjView *>(obj), i, x, y, type, btn_num);
        break;
      default: break;
    }
  }
  return e.taken;
}

int KOVMenuManageKey(GWDisplay *display, KOVMenu *menu, GWKeyCode key, int state) {
  if (display == nullptr || menu == nullptr || menu->total_objects <= 0) return 0;
  // Handled before the selected object is looked up, so Tab can give the focus to an object when
  // none has it or the current one is insensitive.
  if (key == kKeyTab) return KeyTab(display, menu, state);
  const int n = menu->selected_object;
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
  if (obj == nullptr || !KOVMenuObjectIsSensitive(menu, n)) return 0;
  switch (obj->type) {
    case KOVMenuObjectTypeButton:
      return KeyButton(display, menu, n, reinterpret_cast<KOVMenuButton *>(obj), key, state);
    case KOVMenuObjectTypeMessageBox:
      return KeyMessageBox(display, menu, n, reinterpret_cast<KOVMenuMessageBox *>(obj), key,
                           state);
    case KOVMenuObjectTypeList:
      return KeyList(display, menu, n, reinterpret_cast<KOVMenuList *>(obj), key, state);
    case KOVMenuObjectTypeSwitch:
      return KeySwitch(display, menu, n, reinterpret_cast<KOVMenuSwitch *>(obj), key, state);
    case KOVMenuObjectTypeSpin:
      return KeySpin(display, menu, n, reinterpret_cast<KOVMenuSpin *>(obj), key, state);
    case KOVMenuObjectTypeSlider:
      return KeySlider(display, menu, n, reinterpret_cast<KOVMenuSlider *>(obj), key, state);
    case KOVMenuObjectTypeObjView:
      // The handler gets both key down and key up, yet the key is reported as unused whatever it
      // does with it.
      KOVMenuObjViewManageKey(display, menu, reinterpret_cast<KOVMenuObjView *>(obj), n, key,
                              state);
      return 0;
    default: return 0;
  }
}
