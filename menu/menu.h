// ---- Menus (menu/) ------------------------------------------------------------------------------
// Every screen outside a flight: the menu toolkit drawn with GL, the one-line text prompt, the map
// and object viewer widgets, the program's menu tree with its callbacks and the options pages.
// Modules: menu (this file: menu records and toolkit), textinput (the text prompt).
// Calls: util, gw, models, sound, gctl, world, sim (beginning a flight), draw; and core (the draw
//   callback, list item data), which also calls it.
// -------------------------------------------------------------------------------------------------
// The menu toolkit as the rest of the program sees it: menu records, the list
// object and its items, and the operations the core calls.
#ifndef KOV_MENU_MENU_H
#define KOV_MENU_MENU_H

#include "gw/gw.h"

struct KOVCore;
struct KOVImage;

enum KOVMenuObjectType : int {
  KOVMenuObjectTypeLabel = 0,
  KOVMenuObjectTypeButton = 1,
  KOVMenuObjectTypeProgress = 2,
  KOVMenuObjectTypeMessageBox = 3,
  KOVMenuObjectTypeList = 4,
  KOVMenuObjectTypeMDisplay = 5,
  KOVMenuObjectTypeSwitch = 6,
  KOVMenuObjectTypeSpin = 7,
  KOVMenuObjectTypeSlider = 8,
  KOVMenuObjectTypeMap = 9,
  KOVMenuObjectTypeObjView = 10
};

// Colour of menu objects: alpha, red, green, blue.
struct KOVMenuColor {
  float a, r, g, b;
};

// The head every menu object record begins with.
struct KOVMenuObject {
  int type;  // KOVMenuObjectType
  int id;
  void *client_data;
  float x, y;  // centre as window fractions
};

struct KOVMenu {
  int type;
  char *name;  // found without regard to case
  int always_full_redraw;
  char *bg_image_file;
  KOVImage *bg_image;
  void **objects;  // object records, each beginning with a KOVMenuObject head
  int total_objects;
  int selected_object;
};

// One row of a list object.
struct KOVMenuListItem {
  void *extra;
  char *name;         // row text, owned by the list
  void *client_data;  // owned by whoever appended the item
};

struct KOVMenuList;
typedef void (*KOVMenuListCallback)(void *object, int id, void *client_data, int item_num,
                                    KOVMenuListItem *item, void *item_data);

// A list object (kind 4).
struct KOVMenuList {
  int type;
  int id;
  void *client_data;
  float x, y;
  float width, height;  // window fractions
  int sensitive;
  KOVImage **frame_images;
  GWFont *font;
  KOVMenuColor color;
  char *label;
  KOVMenuListItem **items;
  int total_items;
  int items_visible;
  int scrolled_item;
  int selected_item;
  KOVMenuListCallback select_cb;
  KOVMenuListCallback activate_cb;
};

// Client data of the program's directory and location list items.
struct KOVMenuListItemData {
  KOVCore *core;               // set for directory items
  char *name;                  // location name (owned)
  char *path;                  // full path of a directory item's file (owned)
  float x, y, z;               // location position, metres
  float heading, pitch, bank;  // radians
};

void KOVBuildMenus(KOVCore *core);
void KOVMenuGLStateReset(GWDisplay *display);
void KOVMenuSwitchToMenu(KOVCore *core, const char *name);
void KOVMenuManage(KOVCore *core, KOVMenu *menu);
void KOVMenuDrawAll(GWDisplay *display, KOVMenu *menu);
int KOVMenuManageKey(GWDisplay *display, KOVMenu *menu, GWKeyCode key, int state);
int KOVMenuManagePointer(GWDisplay *display, KOVMenu *menu, int x, int y, GWEventType type,
                         int btn_num);
void KOVMenuProgressSet(GWDisplay *display, KOVMenu *menu, int obj_num, float value, int redraw);
void KOVMenuDelete(KOVMenu *menu);
void KOVMenuListDeleteAllItems(KOVMenu *menu, int obj_num);
int KOVMenuListAppendItem(KOVMenu *menu, int obj_num, const char *name, void *client_data,
                          void *extra);

#endif
