// Values of menu objects and the callbacks that follow their changes. Every
// operation checks its object's kind first; a redraw, when asked for, comes
// before the callback. Calls menudraw and gw.
#include "menu/menuvalue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The object in slot n when it is of the given kind, else null.
template <typename T>
T *ObjectOfKind(KOVMenu *menu, int n, int type) {
  // Reading type through KOVMenuObject before the real kind is known relies on each kind's struct
  // starting with the same common fields. A slot holding another kind gives null, so the
  // operations below treat a wrong number like a missing object.
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
  return obj != nullptr && obj->type == type ? reinterpret_cast<T *>(obj) : nullptr;
}

KOVMenuList *ListAt(KOVMenu *menu, int n) {
  return ObjectOfKind<KOVMenuList>(menu, n, KOVMenuObjectTypeList);
}
KOVMenuSpin *SpinAt(KOVMenu *menu, int n) {
  return ObjectOfKind<KOVMenuSpin>(menu, n, KOVMenuObjectTypeSpin);
}
KOVMenuSlider *SliderAt(KOVMenu *menu, int n) {
  return ObjectOfKind<KOVMenuSlider>(menu, n, KOVMenuObjectTypeSlider);
}
KOVMenuSwitch *SwitchAt(KOVMenu *menu, int n) {
  return ObjectOfKind<KOVMenuSwitch>(menu, n, KOVMenuObjectTypeSwitch);
}

// With no values every index fails here, so passing this test also means values points to an
// allocated array. It rejects the -1 that cur_value holds when nothing is current.
bool SpinIndexValid(const KOVMenuSpin *spin, int i) {
  return i >= 0 && i < spin->total_values;
}

// A null display is tolerated, since KOVMenuRedrawObject returns early on it; setters that do not
// test display themselves can therefore be called without one.
void RedrawIf(GWDisplay *display, KOVMenu *menu, int n, int redraw) {
  if (redraw) KOVMenuRedrawObject(display, menu, n);
}

// Runs the spin's callback for value i when it names a text.
void SpinChanged(KOVMenuSpin *spin, int i) {
  // An entry may be null, because KOVMenuSpinAddValue accepts a null text; such an entry can
  // become current, but the callback is not told about it.
  if (spin->change_cb != nullptr && SpinIndexValid(spin, i) && spin->values[i] != nullptr)
    spin->change_cb(spin, spin->id, spin->client_data, spin->values[i]);
}

}  // namespace

// Each call ends in a buffer swap, so for several changes in a row pass redraw as 0 and ask for a
// redraw only on the last one.
void KOVMenuRedrawObject(GWDisplay *display, KOVMenu *menu, int n) {
  if (display == nullptr || menu == nullptr) return;
  if (menu->always_full_redraw)
    KOVMenuDrawAll(display, menu);
  else
    KOVMenuDrawObject(display, menu, n);
  GWSwapBuffer(display);
}

// ---- Lists -----------------------------------------------------------------------

int KOVMenuListAppendItem(KOVMenu *menu, int obj_num, const char *name, void *client_data,
                          void *extra) {
  // Returns the index of the new item, -2 when the slot is not a list, or -3 when memory runs out.
  // The name is copied, while client_data and extra are stored as the caller's own pointers.
  KOVMenuList *list = ListAt(menu, obj_num);
  if (list == nullptr) return -2;
  auto *item = static_cast<KOVMenuListItem *>(calloc(1, sizeof(KOVMenuListItem)));
  if (item == nullptr) return -3;
  if (name != nullptr) {
    item->name = strdup(name);
    if (item->name == nullptr) {
      free(item);
      return -3;
    }
  }
  auto **grown = static_cast<KOVMenuListItem **>(realloc(
      list->items, (static_cast<size_t>(list->total_items) + 1) * sizeof(KOVMenuListItem *)));
  // A failed realloc leaves the old array valid and list->items still points to it, so only the
  // new item has to be undone and the list stays as it was.
  if (grown == nullptr) {
    free(item->name);
    free(item);
    return -3;
  }
  item->extra = extra;
  item->client_data = client_data;
  list->items = grown;
  list->items[list->total_items] = item;
  // The old count is both the index of the new item and the return value: with 3 items the array
  // grows to 4 slots, the item goes into slot 3, 3 is returned and the count becomes 4.
  return list->total_items++;
}

KOVMenuListItem *KOVMenuListGetItemByNumber(KOVMenuList *list, int n) {
  // Callers may pass an unchecked index, including a selected_item of -1, and get null for it.
  if (list == nullptr || list->items == nullptr || n < 0 || n >= list->total_items) return nullptr;
  return list->items[n];
}

void KOVMenuListDeleteAllItems(KOVMenu *menu, int obj_num) {
  KOVMenuList *list = ListAt(menu, obj_num);
  if (list == nullptr) return;
  for (int i = 0; i < list->total_items; i++) {
    KOVMenuListItem *item = list->items[i];
    if (item == nullptr) continue;
    free(item->name);
    // The data belongs to whoever appended the item: freeing it here could
    // free it twice, so it is only reported.
    if (item->client_data != nullptr)
      fprintf(stderr,
              "KOVMenuListDeleteAllItems(): Client data on item %i on list object %i of menu "
              "\"%s\" is not NULL.\n",
              i, obj_num, menu->name != nullptr ? menu->name : "(null)");
    free(item);
  }
  free(list->items);
  list->items = nullptr;
  list->total_items = 0;
  // Scroll position and selection are indexes into the array just freed, so they are reset with
  // it. Items appended later start out unselected, and no select callback runs here.
  list->scrolled_item = 0;
  list->selected_item = -1;
}

void KOVMenuListSelect(GWDisplay *display, KOVMenu *menu, int obj_num, int item_num, int scroll,
                       int redraw) {
  KOVMenuList *list = ListAt(menu, obj_num);
  if (list == nullptr || item_num < 0 || item_num >= list->total_items) return;
  // Choosing the selected item again does nothing unless scroll is set; with scroll set, the whole
  // path runs, callback included, even though the selection is unchanged.
  if (item_num == list->selected_item && !scroll) return;
  list->selected_item = item_num;
  if (scroll) {
    int first = item_num;
    // Keep the last page full rather than leave rows empty at the end.
    if (list->total_items - first < list->items_visible)
      first = list->total_items - list->items_visible;
    // With 10 items and 4 visible rows, selecting item 8 leaves only 2 items from there on, so the
    // first row becomes 10 - 4 = 6. With 3 items and 4 rows the result is -1, which is raised to
    // 0.
    list->scrolled_item = first < 0 ? 0 : first;
  }
  RedrawIf(display, menu, obj_num, redraw);
  KOVMenuListItem *item = KOVMenuListGetItemByNumber(list, item_num);
  if (item != nullptr && list->select_cb != nullptr)
    list->select_cb(list, list->id, list->client_data, item_num, item, item->client_data);
}

KOVMenuListItem *KOVMenuListGetSelectedItem(KOVMenu *menu, int id) {
  // Unlike the other list operations, this one takes the object's ID and not its slot number. It
  // returns null when the ID belongs to another kind or nothing is selected.
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObjectByID(menu, id, nullptr));
  if (obj == nullptr || obj->type != KOVMenuObjectTypeList) return nullptr;
  auto *list = reinterpret_cast<KOVMenuList *>(obj);
  return KOVMenuListGetItemByNumber(list, list->selected_item);
}

// ---- Message boxes and progress bars -----------------------------------------------

void KOVMenuMessageBoxSet(GWDisplay *display, KOVMenu *menu, int obj_num, const char *message,
                          int redraw) {
  auto *box = ObjectOfKind<KOVMenuMessageBox>(menu, obj_num, KOVMenuObjectTypeMessageBox);
  if (box == nullptr) return;
  // The copy is made before the old text is freed, so message may point at the box's own current
  // text. A null message or a failed copy leaves the box without text.
  char *copy = message != nullptr ? strdup(message) : nullptr;
  free(box->message);
  box->message = copy;
  // The old scroll position belonged to the previous text, so the new one is shown from its first
  // line.
  box->scrolled_line = 0;
  RedrawIf(display, menu, obj_num, redraw);
}

void KOVMenuProgressSet(GWDisplay *display, KOVMenu *menu, int obj_num, float value, int redraw) {
  auto *bar = ObjectOfKind<KOVMenuProgress>(menu, obj_num, KOVMenuObjectTypeProgress);
  // The comparison uses the value as passed, before it is limited to 0..1: on a full bar 1.0 stops
  // here, while 1.5 goes on, is stored as 1.0 and redraws if asked.
  if (bar == nullptr || value == bar->value) return;
  if (value <= 0.0f) value = 0.0f;
  if (value >= 1.0f) value = 1.0f;
  bar->value = value;
  RedrawIf(display, menu, obj_num, redraw);
}

// ---- Switches --------------------------------------------------------------------

int KOVMenuSwitchGetValue(KOVMenu *menu, int obj_num) {
  KOVMenuSwitch *sw = SwitchAt(menu, obj_num);
  return sw != nullptr ? sw->state : 0;
}

void KOVMenuSwitchSetValue(GWDisplay *display, KOVMenu *menu, int obj_num, int state, int redraw) {
  KOVMenuSwitch *sw = SwitchAt(menu, obj_num);
  // An unchanged state ends here without redraw or callback, so a callback that sets its own
  // switch to the state it was given does not recurse.
  if (sw == nullptr || sw->state == state) return;
  sw->state = state;
  RedrawIf(display, menu, obj_num, redraw);
  if (sw->switch_cb != nullptr) sw->switch_cb(sw, sw->id, sw->client_data, sw->state);
}

// ---- Spins -----------------------------------------------------------------------

void KOVMenuSpinSetValueType(KOVMenu *menu, int obj_num, int type) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  // Texts already stored are kept as they are. KOVMenuSpinAddValue decides by this type whether to
  // append or replace, so set it before adding values.
  if (spin != nullptr) spin->value_type = type;
}

int KOVMenuSpinAddValue(KOVMenu *menu, int obj_num, const char *value) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin == nullptr) return -1;
  // For other value types the text is ignored and the call still returns 0.
  if (spin->value_type == KOVMenuSpinTypeList || spin->value_type == KOVMenuSpinTypeEditable) {
    char *copy = value != nullptr ? strdup(value) : nullptr;
    if (value != nullptr && copy == nullptr) return -3;
    // The first text of an editable spin takes the append path below; from then on each added text
    // replaces entry 0, so the count does not grow.
    if (spin->value_type == KOVMenuSpinTypeEditable && spin->total_values > 0) {
      // One editable text: replace it.
      free(spin->values[0]);
      spin->values[0] = copy;
    } else {
      auto **grown = static_cast<char **>(
          realloc(spin->values, (static_cast<size_t>(spin->total_values) + 1) * sizeof(char *)));
      if (grown == nullptr) {
        free(copy);
        return -3;
      }
      spin->values = grown;
      spin->values[spin->total_values++] = copy;
    }
  }
  // The first value added becomes the current one, without a callback. An index that is already 0
  // or more is left alone.
  if (spin->total_values > 0 && spin->cur_value < 0) spin->cur_value = 0;
  return 0;
}

const char *KOVMenuSpinGetCurrentValue(KOVMenu *menu, int obj_num, int *n) {
  // Set first, so that each failing path reports -1. The returned text still belongs to the spin
  // and is valid only until that value is replaced or deleted.
  if (n != nullptr) *n = -1;
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin == nullptr || !SpinIndexValid(spin, spin->cur_value)) return nullptr;
  if (n != nullptr) *n = spin->cur_value;
  return spin->values[spin->cur_value];
}

void KOVMenuSpinDeleteAllValues(KOVMenu *menu, int obj_num) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin == nullptr) return;
  for (int i = 0; i < spin->total_values; i++) free(spin->values[i]);
  free(spin->values);
  spin->values = nullptr;
  spin->total_values = 0;
  // With no current value, the next KOVMenuSpinAddValue that stores a text makes index 0 current
  // again.
  spin->cur_value = -1;
}

void KOVMenuSpinSelectValueIndex(GWDisplay *display, KOVMenu *menu, int obj_num, int n,
                                 int redraw) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin == nullptr || !SpinIndexValid(spin, n) || n == spin->cur_value) return;
  spin->cur_value = n;
  RedrawIf(display, menu, obj_num, redraw);
  SpinChanged(spin, n);
}

void KOVMenuSpinSetValueIndex(GWDisplay *display, KOVMenu *menu, int obj_num, int n,
                              const char *value, int redraw) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin == nullptr || !SpinIndexValid(spin, n)) return;
  if (value == nullptr) value = "";
  if (spin->values[n] != nullptr && strcmp(spin->values[n], value) == 0) return;
  // Copying before freeing keeps the old text when memory runs out, and allows value to point into
  // the text being replaced.
  char *copy = strdup(value);
  if (copy == nullptr) return;
  free(spin->values[n]);
  spin->values[n] = copy;
  RedrawIf(display, menu, obj_num, redraw);
  // The callback runs for entry n even when n is not the current value.
  SpinChanged(spin, n);
}

void KOVMenuSpinSetCurrentIndex(KOVMenu *menu, int obj_num, int n) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (spin != nullptr) spin->cur_value = SpinIndexValid(spin, n) ? n : -1;
}

// A current index outside the values counts as none: stepping up then starts
// at the first value and stepping down at the last, whatever the wrap flag.
void KOVMenuSpinDoInc(GWDisplay *display, KOVMenu *menu, int obj_num, int redraw) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (display == nullptr || spin == nullptr || spin->value_type != KOVMenuSpinTypeList) return;
  const int n = spin->total_values;
  if (n < 1) return;
  const int old = SpinIndexValid(spin, spin->cur_value) ? spin->cur_value : -1;
  // Without wrapping the last value is the end: with 3 values, index 2 stops here. With wrapping
  // it steps to 3, which becomes 0 below.
  if (!spin->allow_wrap && old >= n - 1) return;
  int next = old + 1;
  if (next >= n) next = 0;
  spin->cur_value = next;
  RedrawIf(display, menu, obj_num, redraw);
  // A spin with a single value wraps from 0 back to 0; that may redraw but is not reported as a
  // change.
  if (next != old) SpinChanged(spin, next);
}

void KOVMenuSpinDoDec(GWDisplay *display, KOVMenu *menu, int obj_num, int redraw) {
  KOVMenuSpin *spin = SpinAt(menu, obj_num);
  if (display == nullptr || spin == nullptr || spin->value_type != KOVMenuSpinTypeList) return;
  const int n = spin->total_values;
  if (n < 1) return;
  // None (a negative index) steps down only by wrapping; an index past the
  // end steps down to the last value.
  const int cur = spin->cur_value;
  // With 3 values, a current index of 7 counts as 3 and steps down to 2. An index of -1 gives -2,
  // which wraps to 2, but without wrapping the next line returns and nothing changes.
  const int old = cur < 0 ? -1 : (cur >= n ? n : cur);
  if (!spin->allow_wrap && old < 1) return;
  int next = old - 1;
  if (next < 0) next = n - 1;
  spin->cur_value = next;
  RedrawIf(display, menu, obj_num, redraw);
  if (next != old) SpinChanged(spin, next);
}

// ---- Sliders ---------------------------------------------------------------------

float KOVMenuSliderGetValue(KOVMenu *menu, int obj_num) {
  KOVMenuSlider *slider = SliderAt(menu, obj_num);
  // The 0 for a slot that is not a slider cannot be told apart from a real value of 0.
  return slider != nullptr ? slider->value : 0.0f;
}

void KOVMenuSliderSetValue(GWDisplay *display, KOVMenu *menu, int obj_num, float value,
                           int redraw) {
  KOVMenuSlider *slider = SliderAt(menu, obj_num);
  // A display is required here even when no redraw is asked for; with a null one the value stays
  // unchanged.
  if (display == nullptr || slider == nullptr || value == slider->value) return;
  // The negated tests also catch NaN, which compares false with everything and so becomes the
  // lower bound. With bounds 0 to 10, 12 becomes 10 and -3 becomes 0; if the bounds are crossed,
  // the upper one wins because it is tested last.
  if (!(slider->lower < value)) value = slider->lower;
  if (!(slider->upper > value)) value = slider->upper;
  slider->value = value;
  RedrawIf(display, menu, obj_num, redraw);
  // The callback gets the limited value, and runs even when limiting led back to the old one, such
  // as 12 requested on a slider already at its maximum of 10.
  if (slider->change_cb != nullptr)
    slider->change_cb(slider, slider->id, slider->client_data, slider->value);
}

void KOVMenuSliderSetValueBounds(GWDisplay *display, KOVMenu *menu, int obj_num, float lower,
                                 float upper, int redraw) {
  KOVMenuSlider *slider = SliderAt(menu, obj_num);
  if (display == nullptr || slider == nullptr) return;
  if (lower == slider->lower && upper == slider->upper) return;
  slider->lower = lower;
  slider->upper = upper;
  // The current value is pulled into the new range: 8 becomes 5 under bounds 0 to 5. With crossed
  // bounds, such as lower 6 and upper 4, it ends at the upper bound.
  float v = slider->value;
  if (v <= lower)
    v = lower >= upper ? upper : lower;
  else if (v >= upper)
    v = upper;
  slider->value = v;
  RedrawIf(display, menu, obj_num, redraw);
  // Runs even when the value did not move, since at least one bound has changed by now.
  if (slider->change_cb != nullptr)
    slider->change_cb(slider, slider->id, slider->client_data, slider->value);
}

// ---- Sensitivity -----------------------------------------------------------------

void KOVMenuObjectSetSensitive(GWDisplay *display, KOVMenu *menu, int obj_num, int sensitive,
                               int redraw) {
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, obj_num));
  if (obj == nullptr) return;
  // Each kind keeps sensitive in its own struct, so the switch only finds the field's address and
  // the compare, store and redraw below are shared.
  int *flag = nullptr;
  switch (obj->type) {
    case KOVMenuObjectTypeLabel: flag = &reinterpret_cast<KOVMenuLabel *>(obj)->sensitive; break;
    case KOVMenuObjectTypeButton: flag = &reinterpret_cast<KOVMenuButton *>(obj)->sensitive; break;
    case KOVMenuObjectTypeProgress:
      flag = &reinterpret_cast<KOVMenuProgress *>(obj)->sensitive;
      break;
    case KOVMenuObjectTypeMessageBox:
      flag = &reinterpret_cast<KOVMenuMessageBox *>(obj)->sensitive;
      break;
    case KOVMenuObjectTypeList: flag = &reinterpret_cast<KOVMenuList *>(obj)->sensitive; break;
    case KOVMenuObjectTypeMDisplay:
      flag = &reinterpret_cast<KOVMenuMDisplay *>(obj)->sensitive;
      break;
    case KOVMenuObjectTypeSwitch: flag = &reinterpret_cast<KOVMenuSwitch *>(obj)->sensitive; break;
    case KOVMenuObjectTypeSpin: flag = &reinterpret_cast<KOVMenuSpin *>(obj)->sensitive; break;
    case KOVMenuObjectTypeSlider: flag = &reinterpret_cast<KOVMenuSlider *>(obj)->sensitive; break;
    case KOVMenuObjectTypeMap: flag = &reinterpret_cast<KOVMenuMap *>(obj)->sensitive; break;
    case KOVMenuObjectTypeObjView:
      flag = &reinterpret_cast<KOVMenuObjView *>(obj)->sensitive;
      break;
    // Kinds not listed leave here, so flag is set whenever the code below reads it. A new object
    // kind needs its own case above to react to this call.
    default: return;
  }
  if (*flag == sensitive) return;
  *flag = sensitive;
  RedrawIf(display, menu, obj_num, redraw);
}
