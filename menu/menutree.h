// The program's menu tree: loads the shared menu images into the core and
// builds the 20 menus once at start-up, each with its objects, IDs, texts,
// layout and callbacks; the standard object builders and the directory lists
// of missions, sceneries and aircraft shared with the option pages.
// Calls: the menu toolkit, the map widget, core (images, data directories),
// util (paths, data files, strings); callbacks in menucb and menuoptions.
#ifndef KOV_MENU_MENUTREE_H
#define KOV_MENU_MENUTREE_H

#include "core/core.h"
#include "menu/menu.h"

// Slots of KOVCore.menu_images, in load order.
enum KOVMenuImageSlot : int {
  KOVMenuImageButtonArmed = 0,
  KOVMenuImageButtonUnarmed,
  KOVMenuImageButtonHighlighted,
  KOVMenuImageButtonLabel,
  KOVMenuImageLabelBg,
  KOVMenuImageSwitchBg,
  KOVMenuImageSwitchOff,
  KOVMenuImageSwitchOn,
  KOVMenuImageProgressBg,
  KOVMenuImageProgressFg,
  KOVMenuImagePanUpArmed,
  KOVMenuImagePanUpUnarmed,
  KOVMenuImagePanDownArmed,
  KOVMenuImagePanDownUnarmed,
  KOVMenuImagePanLeftArmed,
  KOVMenuImagePanLeftUnarmed,
  KOVMenuImagePanRightArmed,
  KOVMenuImagePanRightUnarmed,
  KOVMenuImageZoomInArmed,
  KOVMenuImageZoomInUnarmed,
  KOVMenuImageZoomOutArmed,
  KOVMenuImageZoomOutUnarmed,
  KOVMenuImageSpinLabel,
  KOVMenuImageSpinValue,
  KOVMenuImageSpinDecArmed,
  KOVMenuImageSpinDecUnarmed,
  KOVMenuImageSpinIncArmed,
  KOVMenuImageSpinIncUnarmed,
  KOVMenuImageSliderLabel,
  KOVMenuImageSliderTrough,
  KOVMenuImageSliderHandle,
  KOVMenuImageSlotCount
};
static_assert(KOVMenuImageSlotCount == KOVMenuImages, "one core slot per menu image");

// Slots of KOVCore.map_icons.
enum KOVMapIconSlot : int {
  KOVMapIconHelipad = 0,
  KOVMapIconIntercept,
  KOVMapIconHelicopter,
  KOVMapIconVictim,
  KOVMapIconVessel,
  KOVMapIconCrash,
  KOVMapIconSlotCount
};
static_assert(KOVMapIconSlotCount == KOVMapIcons, "one core slot per map icon");

// The two colours of the program's menus.
constexpr KOVMenuColor kKOVMenuTextGrey = {1.0f, 0.9f, 0.9f, 0.9f};
constexpr KOVMenuColor kKOVMenuGreen = {1.0f, 0.0f, 0.9f, 0.0f};

// Size of the static buffers of KOVMenuBuildGetFullPath and KOVGetFileObjectName.
constexpr int kKOVMenuFullPathBufSize = 4351;
constexpr int kKOVFileObjectNameBufSize = 256;

// Builds the 20 menus into the core's list: 0, or -1 as soon as a menu record
// cannot be created (the menus built before it stay).
int KOVBuildMenus(KOVCore *core);
// Appends menu to the array; when the array cannot grow it becomes null and
// the count 0.
void KOVBuildMenusAddToList(KOVMenu ***list, int *total, KOVMenu *menu);
// The full path of a data file: the per-user one when it exists, else the
// global one; a static buffer valid until the next call.
const char *KOVMenuBuildGetFullPath(const char *name);
// The text a directory list shows for a data file: its "name" value, else the
// file name; "(null)" for a missing or empty path. A static buffer.
const char *KOVGetFileObjectName(const char *path);
// Appends one item per regular file of subdir in the per-user, then the
// global data directory to list object list_num of the menu.
void KOVBuildMenusAddDirectory(KOVCore *core, KOVMenu *menu, int list_num, const char *subdir);

// Standard objects: each passes the core as client data and uses the shared
// images, the colours above and the options' fonts.
void KOVMenuBuildStandardButton(KOVCore *core, KOVMenu *menu, float x, float y, int width,
                                const char *label, int id);
void KOVMenuBuildOptionsButton(KOVCore *core, KOVMenu *menu, const char *label, int id);
int KOVMenuBuildButtonImage(KOVCore *core, KOVMenu *menu, float x, float y, int id,
                            KOVImage *unarmed_image, KOVImage *armed_image,
                            KOVImage *highlighted_image);
int KOVMenuBuildStandardSwitch(KOVCore *core, KOVMenu *menu, float x, float y, const char *label,
                               int state, int id, KOVMenuSwitchCallback func);
int KOVMenuBuildStandardSpin(KOVCore *core, KOVMenu *menu, float x, float y, float width,
                             const char *label, int id, KOVMenuSpinCallback func);
int KOVMenuBuildStandardSlider(KOVCore *core, KOVMenu *menu, float x, float y, const char *label,
                               int id);

#endif
