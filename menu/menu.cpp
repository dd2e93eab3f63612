// Menu records and their objects: creation in stable slots, deletion, the
// background image and the lookups every menu module uses. Calls core
// (images) and models (the map's texture, the viewer's GL resource).
#include "menu/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"

namespace {

// Builds and tears down menus whose objects live in an array of record pointers indexed by slot. A
// constructor goes through AppendRecord to KOVMenuObjectAppend for a zeroed record, fills in its
// fields and ends in Placed, which settles the first focus. Deletion empties a slot without moving
// the others, so an index held elsewhere keeps naming the same object until that slot is deleted
// and refilled. Code that receives a bare record reads the type in its head before casting to the
// full struct. Records and strings come from calloc, realloc and strdup, so they are released with
// free.
char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// The colour is copied by value, so the caller's struct may go away once the constructor returns.
KOVMenuColor CopyColor(const KOVMenuColor *c) {
  return c != nullptr ? *c : KOVMenuColor{0.0f, 0.0f, 0.0f, 0.0f};
}

// Markup colours every message box starts with.
constexpr KOVMenuColor kBoldColor{1.0f, 1.0f, 1.0f, 0.0f};       // yellow
constexpr KOVMenuColor kUnderlineColor{1.0f, 0.5f, 0.5f, 1.0f};  // light blue

// Fills the head and places a zeroed record of type T; the new record or null
// with the slot index (or failure value) in *n.
template <typename T>
T *AppendRecord(KOVMenu *menu, int type, float x, float y, int *n) {
  // T must begin with the same fields as KOVMenuObject, because the record is later read through
  // that head, and must also have a sensitive field.
  void *record = nullptr;
  *n = KOVMenuObjectAppend(menu, sizeof(T), &record);
  // The negative code stays in *n, so a constructor can return n unchanged as its own failure
  // value.
  if (*n < 0) return nullptr;
  auto *obj = static_cast<T *>(record);
  obj->type = type;
  obj->x = x;
  obj->y = y;
  // The record arrives zeroed, which would mean insensitive, so a new object is switched on here.
  obj->sensitive = 1;
  return obj;
}

// The text of a labelled kind: its font, a copy of the colour (transparent
// black without one) and its own copy of the label.
template <typename T>
void SetText(T *obj, GWFont *font, const KOVMenuColor *color, const char *label) {
  // The font pointer is only borrowed, unlike the label, which FreeOwnedData frees with the
  // object.
  obj->font = font;
  obj->color = CopyColor(color);
  obj->label = CopyOrNull(label);
}

// The first object added to a menu takes the keyboard focus.
int Placed(KOVMenu *menu, int n) {
  // The count covers slots, including empty ones. If the only object is deleted and another is
  // added, it refills slot 0 with the count still 1 and takes the focus; with two slots the focus
  // is left alone.
  if (menu->total_objects == 1) menu->selected_object = 0;
  return n;
}

// The checks run from left to right: the menu, then the array, which is null until the first
// append, then the range, and last the slot itself, which a deletion may have emptied.
bool ValidSlot(const KOVMenu *menu, int n) {
  return menu != nullptr && menu->objects != nullptr && n >= 0 && n < menu->total_objects &&
         menu->objects[n] != nullptr;
}

// Frees what an object of the given kind owns (not the record).
void FreeOwnedData(KOVMenu *menu, int n, void *record) {
  // The kind has to be read from the head first, since the owned pointers sit at different offsets
  // in each struct.
  const int type = static_cast<KOVMenuObject *>(record)->type;
  switch (type) {
    case KOVMenuObjectTypeLabel: free(static_cast<KOVMenuLabel *>(record)->label); break;
    case KOVMenuObjectTypeButton: free(static_cast<KOVMenuButton *>(record)->label); break;
    case KOVMenuObjectTypeProgress: free(static_cast<KOVMenuProgress *>(record)->label); break;
    case KOVMenuObjectTypeMessageBox:
      free(static_cast<KOVMenuMessageBox *>(record)->message);
      break;
    case KOVMenuObjectTypeList: {
      // The items go first, while the list's array still exists. The call finds the list by menu
      // and slot, so the record must still be in its slot at this point.
      KOVMenuListDeleteAllItems(menu, n);
      auto *list = static_cast<KOVMenuList *>(record);
      free(list->items);
      free(list->label);
      break;
    }
    // Its images and client data belong to the caller, so there is nothing to free.
    case KOVMenuObjectTypeMDisplay: break;
    case KOVMenuObjectTypeSwitch: free(static_cast<KOVMenuSwitch *>(record)->label); break;
    case KOVMenuObjectTypeSpin: {
      // As with the list, the values are reached through the slot, so this runs before the record
      // is freed and the slot cleared.
      KOVMenuSpinDeleteAllValues(menu, n);
      free(static_cast<KOVMenuSpin *>(record)->label);
      break;
    }
    case KOVMenuObjectTypeSlider: free(static_cast<KOVMenuSlider *>(record)->label); break;
    case KOVMenuObjectTypeMap: KOVMenuMapDelete(static_cast<KOVMenuMap *>(record)); break;
    case KOVMenuObjectTypeObjView:
      KOVMenuObjViewDelete(static_cast<KOVMenuObjView *>(record));
      break;
    // An unknown kind is only reported; the caller still frees the record and empties the slot.
    default: fprintf(stderr, "KOVMenuObjectDelete(): Destroying unknown type `%i'\n", type); break;
  }
}

}  // namespace

// ---- Menus -----------------------------------------------------------------------

KOVMenu *KOVMenuNew(int type, const char *name, const char *bg_image_file) {
  auto *menu = static_cast<KOVMenu *>(calloc(1, sizeof(KOVMenu)));
  if (menu == nullptr) return nullptr;
  menu->type = type;
  menu->name = CopyOrNull(name);
  menu->bg_image_file = CopyOrNull(bg_image_file);
  // Zero would name slot 0 as focused, so an empty menu needs an explicit -1.
  menu->selected_object = -1;
  return menu;
}

void KOVMenuDelete(KOVMenu *menu) {
  if (menu == nullptr) return;
  // Deleting an object empties its slot but leaves total_objects alone, so the loop reaches every
  // slot. It must come before the array is freed, because each deletion looks its record up there.
  for (int i = 0; i < menu->total_objects; i++) KOVMenuObjectDelete(menu, i);
  free(menu->objects);
  free(menu->name);
  free(menu->bg_image_file);
  KOVImageDelete(menu->bg_image);
  free(menu);
}

void KOVMenuObjectDelete(KOVMenu *menu, int n) {
  if (!ValidSlot(menu, n)) return;
  void *record = menu->objects[n];
  // Owned data goes before the record that points to it, and the slot is cleared last, so later
  // lookups return null and the next append can reuse it.
  FreeOwnedData(menu, n, record);
  free(record);
  menu->objects[n] = nullptr;
}

void KOVMenuLoadBackgroundImage(KOVMenu *menu) {
  // An image already loaded is kept, so repeated calls do not read the file again.
  if (menu == nullptr || menu->bg_image_file == nullptr || menu->bg_image != nullptr) return;
  menu->bg_image = KOVImageNewFromFile(menu->bg_image_file);
}

void KOVMenuUnloadBackgroundImage(KOVMenu *menu) {
  if (menu == nullptr) return;
  KOVImageDelete(menu->bg_image);
  // Clearing the pointer lets the next load read the file again and keeps KOVMenuDelete from
  // deleting the image twice.
  menu->bg_image = nullptr;
}

// ---- Placing objects ---------------------------------------------------------------

int KOVMenuObjectAppend(KOVMenu *menu, size_t size, void **record) {
  if (record != nullptr) *record = nullptr;
  if (menu == nullptr) return -1;
  int n = -1;
  // The lowest empty slot wins: with slots 0 to 3 and slot 1 deleted, the new record gets index 1
  // and the array does not grow.
  for (int i = 0; i < menu->total_objects; i++) {
    if (menu->objects[i] == nullptr) {
      n = i;
      break;
    }
  }
  if (n < 0) {
    // Grow by one slot; on failure the menu keeps its old array.
    void **grown = static_cast<void **>(
        realloc(menu->objects, (static_cast<size_t>(menu->total_objects) + 1) * sizeof(void *)));
    // The result is held in a separate pointer because a failed realloc leaves the old block
    // valid, and overwriting menu->objects with null would lose it.
    if (grown == nullptr) return -3;
    menu->objects = grown;
    n = menu->total_objects++;
    // realloc does not clear the added slot. It is set to null before the record is allocated, so
    // if calloc then fails the slot counts as empty and a later append picks it up.
    menu->objects[n] = nullptr;
  }
  void *obj = calloc(1, size);
  if (obj == nullptr) return -3;
  menu->objects[n] = obj;
  if (record != nullptr) *record = obj;
  return n;
}

int KOVMenuLabelNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                    const KOVMenuColor *color, GWFont *font, KOVImage *image) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuLabel>(menu, KOVMenuObjectTypeLabel, x, y, &n);
  if (o == nullptr) return n;
  o->width = width;
  o->height = height;
  // Images are stored as plain pointers and deletion does not free them, so they must outlive the
  // object and may be shared between several.
  o->image = image;
  SetText(o, font, color, label);
  o->align = KOVMenuLabelAlignCenter;
  return Placed(menu, n);
}

int KOVMenuButtonNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                     const KOVMenuColor *color, GWFont *font, KOVImage *unarmed_image,
                     KOVImage *armed_image, KOVImage *highlighted_image, void *client_data, int id,
                     KOVMenuButtonCallback func) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuButton>(menu, KOVMenuObjectTypeButton, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  // Client data is stored as given and not freed when the object is deleted.
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->state = KOVMenuButtonStateUnarmed;
  o->unarmed_image = unarmed_image;
  o->armed_image = armed_image;
  o->highlighted_image = highlighted_image;
  SetText(o, font, color, label);
  o->func = func;
  return Placed(menu, n);
}

int KOVMenuProgressNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                       const KOVMenuColor *color, GWFont *font, KOVImage *bg_image,
                       KOVImage *fg_image, float value) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuProgress>(menu, KOVMenuObjectTypeProgress, x, y, &n);
  if (o == nullptr) return n;
  o->width = width;
  o->height = height;
  o->bg_image = bg_image;
  o->fg_image = fg_image;
  SetText(o, font, color, label);
  // The value is stored as given, with no clamping to 0 to 1 here.
  o->value = value;
  return Placed(menu, n);
}

int KOVMenuMessageBoxNew(KOVMenu *menu, float x, float y, float width, float height,
                         const KOVMenuColor *color, GWFont *font, KOVImage **frame_images,
                         void *client_data, int id, const char *message) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuMessageBox>(menu, KOVMenuObjectTypeMessageBox, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  // Set field by field because the text here is called message, while SetText expects a member
  // named label.
  o->font = font;
  o->color = CopyColor(color);
  o->bold_color = kBoldColor;
  o->underline_color = kUnderlineColor;
  o->frame_images = frame_images;
  o->scrolled_line = 0;
  o->message = CopyOrNull(message);
  return Placed(menu, n);
}

int KOVMenuListNew(KOVMenu *menu, float x, float y, float width, float height,
                   const KOVMenuColor *color, GWFont *font, const char *label,
                   KOVImage **frame_images, void *client_data, int id,
                   KOVMenuListCallback select_cb, KOVMenuListCallback activate_cb) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuList>(menu, KOVMenuObjectTypeList, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->frame_images = frame_images;
  SetText(o, font, color, label);
  o->scrolled_item = 0;
  // Item 0 is a real row, so no selection needs -1. The item array and its count stay null and
  // zero from the cleared record.
  o->selected_item = -1;
  o->select_cb = select_cb;
  o->activate_cb = activate_cb;
  return Placed(menu, n);
}

int KOVMenuMDisplayNew(KOVMenu *menu, float x, float y, float width, float height,
                       KOVImage **frame_images, void *client_data, int id,
                       KOVMenuMDisplayDrawCallback draw_cb) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuMDisplay>(menu, KOVMenuObjectTypeMDisplay, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->frame_images = frame_images;
  o->draw_cb = draw_cb;
  return Placed(menu, n);
}

int KOVMenuSwitchNew(KOVMenu *menu, float x, float y, int width, int height,
                     const KOVMenuColor *color, GWFont *font, const char *label, KOVImage *bg_image,
                     KOVImage *off_image, KOVImage *on_image, int state, void *client_data, int id,
                     KOVMenuSwitchCallback switch_cb) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuSwitch>(menu, KOVMenuObjectTypeSwitch, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->bg_image = bg_image;
  o->off_image = off_image;
  o->on_image = on_image;
  SetText(o, font, color, label);
  // The starting state is stored directly; switch_cb is not called for it.
  o->state = state;
  o->switch_cb = switch_cb;
  return Placed(menu, n);
}

int KOVMenuSpinNew(KOVMenu *menu, float x, float y, float width, float height,
                   const KOVMenuColor *label_color, const KOVMenuColor *value_color,
                   GWFont *label_font, GWFont *value_font, const char *label, KOVImage *label_image,
                   KOVImage *value_image, KOVImage *dec_armed_image, KOVImage *dec_unarmed_image,
                   KOVImage *inc_armed_image, KOVImage *inc_unarmed_image, void *client_data,
                   int id, KOVMenuSpinCallback change_cb) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuSpin>(menu, KOVMenuObjectTypeSpin, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->label_image = label_image;
  o->value_image = value_image;
  o->dec_armed_image = dec_armed_image;
  o->dec_unarmed_image = dec_unarmed_image;
  o->inc_armed_image = inc_armed_image;
  o->inc_unarmed_image = inc_unarmed_image;
  // A spin has separate fonts and colours for label and value, so SetText, which handles one of
  // each, does not fit.
  o->label_font = label_font;
  o->value_font = value_font;
  o->label_color = CopyColor(label_color);
  o->value_color = CopyColor(value_color);
  o->dec_state = KOVMenuSpinArrowStateIdle;
  o->inc_state = KOVMenuSpinArrowStateIdle;
  o->label = CopyOrNull(label);
  o->value_type = KOVMenuSpinTypeList;
  o->allow_wrap = 1;
  // The values array is still empty, so there is no current value to point at.
  o->cur_value = -1;
  o->change_cb = change_cb;
  return Placed(menu, n);
}

int KOVMenuSliderNew(KOVMenu *menu, float x, float y, float width, float height,
                     const KOVMenuColor *color, GWFont *font, const char *label,
                     KOVImage *label_image, KOVImage *trough_image, KOVImage *handle_image,
                     void *client_data, int id, KOVMenuSliderCallback change_cb) {
  int n = -1;
  auto *o = AppendRecord<KOVMenuSlider>(menu, KOVMenuObjectTypeSlider, x, y, &n);
  if (o == nullptr) return n;
  o->id = id;
  o->client_data = client_data;
  o->width = width;
  o->height = height;
  o->label_image = label_image;
  o->trough_image = trough_image;
  o->handle_image = handle_image;
  SetText(o, font, color, label);
  o->value = 0.0f;
  o->lower = 0.0f;
  // The range starts as 0 to 1; left zeroed, both ends would be equal.
  o->upper = 1.0f;
  o->drag_button = 0;
  o->change_cb = change_cb;
  return Placed(menu, n);
}

// ---- Lookups -----------------------------------------------------------------------

void *KOVMenuGetObject(KOVMenu *menu, int n) {
  return ValidSlot(menu, n) ? menu->objects[n] : nullptr;
}

void *KOVMenuGetObjectByID(KOVMenu *menu, int id, int *n) {
  if (n != nullptr) *n = -1;
  if (menu == nullptr) return nullptr;
  // If several objects share an ID, the one in the lowest slot is returned.
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
    // The constructors for labels and progress bars take no ID, so theirs stays 0. Without this
    // exclusion a search for ID 0 could return one of them.
    if (obj == nullptr || obj->type == KOVMenuObjectTypeLabel ||
        obj->type == KOVMenuObjectTypeProgress || obj->id != id)
      continue;
    if (n != nullptr) *n = i;
    return obj;
  }
  return nullptr;
}

int KOVMenuObjectIsSensitive(KOVMenu *menu, int n) {
  void *obj = KOVMenuGetObject(menu, n);
  // A bad index or an empty slot counts as not sensitive.
  if (obj == nullptr) return 0;
  // Every kind keeps its flag at its own place after the head.
  switch (static_cast<KOVMenuObject *>(obj)->type) {
    case KOVMenuObjectTypeLabel: return static_cast<KOVMenuLabel *>(obj)->sensitive;
    case KOVMenuObjectTypeButton: return static_cast<KOVMenuButton *>(obj)->sensitive;
    case KOVMenuObjectTypeProgress: return static_cast<KOVMenuProgress *>(obj)->sensitive;
    case KOVMenuObjectTypeMessageBox: return static_cast<KOVMenuMessageBox *>(obj)->sensitive;
    case KOVMenuObjectTypeList: return static_cast<KOVMenuList *>(obj)->sensitive;
    case KOVMenuObjectTypeMDisplay: return static_cast<KOVMenuMDisplay *>(obj)->sensitive;
    case KOVMenuObjectTypeSwitch: return static_cast<KOVMenuSwitch *>(obj)->sensitive;
    case KOVMenuObjectTypeSpin: return static_cast<KOVMenuSpin *>(obj)->sensitive;
    case KOVMenuObjectTypeSlider: return static_cast<KOVMenuSlider *>(obj)->sensitive;
    case KOVMenuObjectTypeMap: return static_cast<KOVMenuMap *>(obj)->sensitive;
    case KOVMenuObjectTypeObjView: return static_cast<KOVMenuObjView *>(obj)->sensitive;
    default: return 0;
  }
}

namespace {

// The n-th object of a kind in slot order.
void *NthOfKind(KOVMenu *menu, int type, int n, int *obj_num) {
  if (obj_num != nullptr) *obj_num = -1;
  if (menu == nullptr) return nullptr;
  int seen = 0;
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
    if (obj == nullptr || obj->type != type) continue;
    // The counter goes up only on objects of the right kind. With lists in slots 2 and 5 and n =
    // 1, slot 2 compares 0 and slot 5 compares 1, so *obj_num becomes 5. A negative n matches
    // nothing and gives null.
    if (seen++ == n) {
      if (obj_num != nullptr) *obj_num = i;
      return obj;
    }
  }
  return nullptr;
}

}  // namespace

// n counts lists, while *obj_num receives the slot index that the other calls expect. The cast
// holds because NthOfKind returns only records of the requested type.
KOVMenuList *KOVMenuGetList(KOVMenu *menu, int n, int *obj_num) {
  return static_cast<KOVMenuList *>(NthOfKind(menu, KOVMenuObjectTypeList, n, obj_num));
}

KOVMenuSpin *KOVMenuGetSpin(KOVMenu *menu, int n, int *obj_num) {
  return static_cast<KOVMenuSpin *>(NthOfKind(menu, KOVMenuObjectTypeSpin, n, obj_num));
}

void KOVMenuMDisplayDraw(void *) {}
