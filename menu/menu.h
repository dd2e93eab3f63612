// ---- Menus (menu/) ------------------------------------------------------------------------------
// Every screen outside a flight: the menu toolkit drawn with GL, the one-line text prompt, the map
// and object viewer widgets, the program's menu tree with its callbacks and the options pages.
// Modules: menu (this file: menu records, object constructors, deletion and lookups), menuvalue
//   (values, selection and callbacks), menudraw (drawing), menuswitch (the current menu),
//   textinput (the text prompt), menuinput (pointer and keys), menumap (the map widget),
//   menutree (the program's menus and shared images), menucb (navigation callbacks), menuoptions
//   (the option pages), menuoptcb (option values and callbacks), infopages (graphics and sound
//   reports), menumanage (per-pass work, joystick test display), objview (the object viewer).
// Calls: util, gw, models, sound, gctl, world, sim (beginning a flight), draw; and core (the draw
//   callback, list item data, images), which also calls it.
// -------------------------------------------------------------------------------------------------
// The menu records and the objects a menu holds. Objects are reached by menu
// and slot index; a deleted object leaves its slot empty for the next one.
#ifndef KOV_MENU_MENU_H
#define KOV_MENU_MENU_H

#include <cstddef>

#include "gw/gw.h"

struct KOVCore;
struct KOVImage;
struct KOVMenu;
struct MOXTexture;
struct MOXGLResource;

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

// The number a callback receives to tell objects apart.
typedef int KOVMenuID;

// Colour of menu objects: alpha, red, green, blue (drawn as red, green, blue, alpha).
struct KOVMenuColor {
  float a, r, g, b;
};

// The head every menu object record begins with.
struct KOVMenuObject {
  int type;  // KOVMenuObjectType
  KOVMenuID id;
  void *client_data;
  float x, y;  // centre as window fractions
};

struct KOVMenu {
  int type;
  char *name;  // found without regard to case
  int always_full_redraw;
  char *bg_image_file;
  KOVImage *bg_image;  // loaded only while the menu is current
  void **objects;  // object records, each beginning with a KOVMenuObject head; slots may be empty
  int total_objects;
  int selected_object;  // keyboard focus, -1 for none
};

// The nine frame images of a window: centre fill, then the corners and edges
// clockwise from the top-left corner.
enum KOVMenuWindowFrame : int {
  KOVMenuWindowFrameCenter = 0,
  KOVMenuWindowFrameTopLeft = 1,
  KOVMenuWindowFrameTop = 2,
  KOVMenuWindowFrameTopRight = 3,
  KOVMenuWindowFrameRight = 4,
  KOVMenuWindowFrameBottomRight = 5,
  KOVMenuWindowFrameBottom = 6,
  KOVMenuWindowFrameBottomLeft = 7,
  KOVMenuWindowFrameLeft = 8,
  KOVMenuWindowFrameCount = 9
};

// ---- Kind 0: label ----

enum KOVMenuLabelAlign : int {
  KOVMenuLabelAlignCenter = 0,
  KOVMenuLabelAlignLeft = 1,
  KOVMenuLabelAlignRight = 2
};

struct KOVMenuLabel {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  int offset_x, offset_y;  // pixels added to the centre
  int width, height;       // pixels, the size the image is drawn at
  int sensitive;
  KOVImage *image;  // behind the text, not owned
  GWFont *font;
  KOVMenuColor color;
  char *label;  // owned; lines separated by "\n" or "\r"
  int align;    // KOVMenuLabelAlign
};

// ---- Kind 1: push button ----

enum KOVMenuButtonState : int {
  KOVMenuButtonStateUnarmed = 0,
  KOVMenuButtonStateArmed = 1,
  KOVMenuButtonStateHighlighted = 2
};

typedef void (*KOVMenuButtonCallback)(void *object, int id, void *client_data);

struct KOVMenuButton {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  int offset_x, offset_y;
  int width, height;  // pixels: image and hit box
  int sensitive;
  int state;                                                  // KOVMenuButtonState
  KOVImage *unarmed_image, *armed_image, *highlighted_image;  // not owned
  GWFont *font;
  KOVMenuColor color;
  char *label;  // owned, one line
  KOVMenuButtonCallback func;
};

// ---- Kind 2: progress bar ----

struct KOVMenuProgress {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  int width;   // pixels; 0 or less: the window width
  int height;  // pixels; below 1: 25
  int sensitive;
  KOVImage *bg_image, *fg_image;  // empty bar and its filled part, not owned
  GWFont *font;                   // font, colour and label are kept but not drawn
  KOVMenuColor color;
  char *label;
  float value;  // 0 to 1
};

// ---- Kind 3: scrolling message box ----

struct KOVMenuMessageBox {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;  // window fractions
  int sensitive;
  GWFont *font;
  KOVMenuColor color;            // plain text
  KOVMenuColor bold_color;       // after <bold>
  KOVMenuColor underline_color;  // after <underline>
  KOVImage **frame_images;       // the nine frame images, not owned
  int scrolled_line;             // first wrapped line shown
  char *message;                 // owned; tags in angle brackets
};

// ---- Kind 4: list ----

// One row of a list object.
struct KOVMenuListItem {
  void *extra;        // kept, never read
  char *name;         // row text, owned by the list
  void *client_data;  // owned by whoever appended the item
};

typedef void (*KOVMenuListCallback)(void *object, int id, void *client_data, int item_num,
                                    KOVMenuListItem *item, void *item_data);

struct KOVMenuList {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;  // window fractions
  int sensitive;
  KOVImage **frame_images;
  GWFont *font;
  KOVMenuColor color;
  char *label;  // title above the rows, owned
  KOVMenuListItem **items;
  int total_items;
  int items_visible;  // rows that fit, recomputed when drawn or handled
  int scrolled_item;  // first item shown
  int selected_item;  // -1 for none
  KOVMenuListCallback select_cb;
  KOVMenuListCallback activate_cb;  // double press
};

// Client data of the program's directory and location list items.
struct KOVMenuListItemData {
  KOVCore *core;               // set for directory items
  char *name;                  // location name (owned)
  char *path;                  // full path of a directory item's file (owned)
  float x, y, z;               // location position, metres
  float heading, pitch, bank;  // radians
};

// ---- Kind 5: custom-drawn area ----

typedef void (*KOVMenuMDisplayDrawCallback)(GWDisplay *display, KOVMenu *menu, void *object, int id,
                                            void *client_data, int left, int top, int right,
                                            int bottom);

struct KOVMenuMDisplay {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;
  int sensitive;
  KOVImage **frame_images;
  KOVMenuMDisplayDrawCallback draw_cb;
};

// ---- Kind 6: switch ----

typedef void (*KOVMenuSwitchCallback)(void *object, int id, void *client_data, int state);

struct KOVMenuSwitch {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  int width, height;  // pixels; 0 or less: derived from label and font
  int sensitive;
  KOVImage *bg_image, *off_image, *on_image;
  GWFont *font;
  KOVMenuColor color;
  char *label;
  int state;  // 0 off, 1 on
  KOVMenuSwitchCallback switch_cb;
};

// ---- Kind 7: spin ----

enum KOVMenuSpinArrowState : int {
  KOVMenuSpinArrowStateIdle = 0,
  KOVMenuSpinArrowStatePressed = 1,
  KOVMenuSpinArrowStateReleased = 2
};

enum KOVMenuSpinType : int { KOVMenuSpinTypeList = 0, KOVMenuSpinTypeEditable = 1 };

typedef void (*KOVMenuSpinCallback)(void *object, int id, void *client_data, const char *value);

struct KOVMenuSpin {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;  // window fractions; height at least the label line + 20 pixels
  int sensitive;
  KOVImage *label_image, *value_image, *dec_armed_image, *dec_unarmed_image, *inc_armed_image,
      *inc_unarmed_image;
  GWFont *label_font, *value_font;
  KOVMenuColor label_color, value_color;
  int dec_state, inc_state;  // KOVMenuSpinArrowState
  char *label;
  int value_type;  // KOVMenuSpinType
  int allow_wrap;
  char **values;
  int total_values;
  int cur_value;  // -1 for none
  KOVMenuSpinCallback change_cb;
};

// ---- Kind 8: slider ----

typedef void (*KOVMenuSliderCallback)(void *object, int id, void *client_data, float value);

struct KOVMenuSlider {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;
  int sensitive;
  KOVImage *label_image, *trough_image, *handle_image;
  GWFont *font;
  KOVMenuColor color;
  char *label;
  float value;
  float lower, upper;
  int drag_button;  // pointer button that last pressed on the trough, 0 after a release
  KOVMenuSliderCallback change_cb;
};

// ---- Kind 9: map ----

enum KOVMenuMapMarkingType : int { KOVMenuMapMarkingTypeIcon = 0, KOVMenuMapMarkingTypeLine = 1 };

struct KOVMenuMapMarking {
  int type;  // KOVMenuMapMarkingType
  KOVMenuColor color;
  float x, y;         // metres: icon place or line start
  float x2, y2;       // line end
  KOVImage *icon;     // not owned
  char *description;  // owned
};

struct KOVMenuMap {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;
  int sensitive;
  GWFont *font;
  KOVMenuColor color;
  KOVImage **frame_images;
  char *title;
  int scroll_x, scroll_y;     // pixels of the world origin from the map's centre
  float zoom;                 // pixels per metre
  MOXTexture *bg_tex;         // owned
  float bg_width, bg_height;  // metres covered by the background
  int marking_sel_mode;
  KOVMenuMapMarking **marking;
  int total_markings;
  int selected_marking;
  int marking_capacity;  // slots allocated in marking, at least total_markings
};

// ---- Kind 10: object viewer ----

struct KOVMenuObjView {
  int type;
  KOVMenuID id;
  void *client_data;
  float x, y;
  float width, height;
  int sensitive;
  GWFont *font;
  KOVMenuColor color, bg_color, bold_color, underline_color;
  KOVImage **frame_images;
  int drag_button1, drag_button3;
  int drag_x, drag_y;
  long last_motion;
  int lighting;
  int show_axis;
  char *title;
  char *description;
  int show_description;
  unsigned int gl_list;
  MOXGLResource *gl_resource;
  float distance;
  float contact_radius;
  float heading, pitch, bank;
  float light_heading, light_pitch;
  unsigned char *image;  // RGBA pixels of the last render
  int image_width, image_height;
};

// ---- Menus ----

// A new menu with copies of name and background file (either may be null), no
// objects and nothing selected; null when memory runs out.
KOVMenu *KOVMenuNew(int type, const char *name, const char *bg_image_file);
// Deletes every object, then the menu with its loaded background.
void KOVMenuDelete(KOVMenu *menu);
void KOVMenuObjectDelete(KOVMenu *menu, int n);
void KOVMenuLoadBackgroundImage(KOVMenu *menu);
void KOVMenuUnloadBackgroundImage(KOVMenu *menu);

// ---- Object constructors: the slot index, -1 without a menu, -3 out of memory ----

int KOVMenuLabelNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                    const KOVMenuColor *color, GWFont *font, KOVImage *image);
int KOVMenuButtonNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                     const KOVMenuColor *color, GWFont *font, KOVImage *unarmed_image,
                     KOVImage *armed_image, KOVImage *highlighted_image, void *client_data, int id,
                     KOVMenuButtonCallback func);
int KOVMenuProgressNew(KOVMenu *menu, float x, float y, int width, int height, const char *label,
                       const KOVMenuColor *color, GWFont *font, KOVImage *bg_image,
                       KOVImage *fg_image, float value);
int KOVMenuMessageBoxNew(KOVMenu *menu, float x, float y, float width, float height,
                         const KOVMenuColor *color, GWFont *font, KOVImage **frame_images,
                         void *client_data, int id, const char *message);
int KOVMenuListNew(KOVMenu *menu, float x, float y, float width, float height,
                   const KOVMenuColor *color, GWFont *font, const char *label,
                   KOVImage **frame_images, void *client_data, int id,
                   KOVMenuListCallback select_cb, KOVMenuListCallback activate_cb);
int KOVMenuMDisplayNew(KOVMenu *menu, float x, float y, float width, float height,
                       KOVImage **frame_images, void *client_data, int id,
                       KOVMenuMDisplayDrawCallback draw_cb);
int KOVMenuSwitchNew(KOVMenu *menu, float x, float y, int width, int height,
                     const KOVMenuColor *color, GWFont *font, const char *label, KOVImage *bg_image,
                     KOVImage *off_image, KOVImage *on_image, int state, void *client_data, int id,
                     KOVMenuSwitchCallback switch_cb);
int KOVMenuSpinNew(KOVMenu *menu, float x, float y, float width, float height,
                   const KOVMenuColor *label_color, const KOVMenuColor *value_color,
                   GWFont *label_font, GWFont *value_font, const char *label, KOVImage *label_image,
                   KOVImage *value_image, KOVImage *dec_armed_image, KOVImage *dec_unarmed_image,
                   KOVImage *inc_armed_image, KOVImage *inc_unarmed_image, void *client_data,
                   int id, KOVMenuSpinCallback change_cb);
int KOVMenuSliderNew(KOVMenu *menu, float x, float y, float width, float height,
                     const KOVMenuColor *color, GWFont *font, const char *label,
                     KOVImage *label_image, KOVImage *trough_image, KOVImage *handle_image,
                     void *client_data, int id, KOVMenuSliderCallback change_cb);

// A zeroed record of size bytes placed in the first empty slot (the array
// grows by one when there is none); its index, -1 without a menu, -3 when
// memory runs out. The map and viewer constructors place their records with it.
int KOVMenuObjectAppend(KOVMenu *menu, size_t size, void **record);

// ---- Lookups ----

// The object in slot n, or null for a bad index or an empty slot.
void *KOVMenuGetObject(KOVMenu *menu, int n);
// The first object (neither label nor progress bar) with that ID, its slot in *n.
void *KOVMenuGetObjectByID(KOVMenu *menu, int id, int *n);
int KOVMenuObjectIsSensitive(KOVMenu *menu, int n);
// The n-th list (spin) of the menu in slot order and its slot index.
KOVMenuList *KOVMenuGetList(KOVMenu *menu, int n, int *obj_num);
KOVMenuSpin *KOVMenuGetSpin(KOVMenu *menu, int n, int *obj_num);
void KOVMenuMDisplayDraw(void *object);

// ---- Kinds built elsewhere: the map and the object viewer ----

void KOVMenuMapDraw(GWDisplay *display, KOVMenu *menu, KOVMenuMap *map, int n);
void KOVMenuMapDeleteAllMarkings(KOVMenuMap *map);
// Frees what the map owns (markings, background texture, title), not the record.
void KOVMenuMapDelete(KOVMenuMap *map);
// Frees what the viewer owns (texts, display list, GL resource, pixels), not the record.
void KOVMenuObjViewDelete(KOVMenuObjView *view);
// A viewer appended like the toolkit's objects (the menu's selected object
// untouched): its slot index, or -1.
int KOVMenuObjViewNew(KOVMenu *menu, float x, float y, float width, float height, GWFont *font,
                      const KOVMenuColor *color, KOVImage **frame_images, const char *title);
// Loads a model file into the viewer: 0, or -1.
int KOVMenuObjViewLoad(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int n,
                       const char *path);
// Renders the viewer's model into its image.
void KOVMenuObjViewRebufferImage(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view);

// ---- Built by the menu tree, per-pass work and input handling ----

int KOVBuildMenus(KOVCore *core);
void KOVMenuManage(KOVCore *core, KOVMenu *menu);
int KOVMenuManageKey(GWDisplay *display, KOVMenu *menu, GWKeyCode key, int state);
int KOVMenuManagePointer(GWDisplay *display, KOVMenu *menu, int x, int y, GWEventType type,
                         int btn_num);

#include "menu/menudraw.h"
#include "menu/menuswitch.h"
#include "menu/menuvalue.h"

#endif
