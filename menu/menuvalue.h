// Values of menu objects: lists and their items, message box texts, progress
// bars, switches, spins, sliders and sensitivity. Each operation validates its
// object, stores the value with the kind's clamping, redraws on request and
// then runs the object's callback. Calls menudraw and gw.
#ifndef KOV_MENU_MENUVALUE_H
#define KOV_MENU_MENUVALUE_H

#include "menu/menu.h"

// Redraws one object (or the whole menu when it asks for full redraws) and swaps.
void KOVMenuRedrawObject(GWDisplay *display, KOVMenu *menu, int n);

// Lists.
int KOVMenuListAppendItem(KOVMenu *menu, int obj_num, const char *name, void *client_data,
                          void *extra);
KOVMenuListItem *KOVMenuListGetItemByNumber(KOVMenuList *list, int n);
void KOVMenuListDeleteAllItems(KOVMenu *menu, int obj_num);
void KOVMenuListSelect(GWDisplay *display, KOVMenu *menu, int obj_num, int item_num, int scroll,
                       int redraw);
KOVMenuListItem *KOVMenuListGetSelectedItem(KOVMenu *menu, int id);

// Message boxes and progress bars.
void KOVMenuMessageBoxSet(GWDisplay *display, KOVMenu *menu, int obj_num, const char *message,
                          int redraw);
void KOVMenuProgressSet(GWDisplay *display, KOVMenu *menu, int obj_num, float value, int redraw);

// Switches.
int KOVMenuSwitchGetValue(KOVMenu *menu, int obj_num);
void KOVMenuSwitchSetValue(GWDisplay *display, KOVMenu *menu, int obj_num, int state, int redraw);

// Spins.
void KOVMenuSpinSetValueType(KOVMenu *menu, int obj_num, int type);
int KOVMenuSpinAddValue(KOVMenu *menu, int obj_num, const char *value);
const char *KOVMenuSpinGetCurrentValue(KOVMenu *menu, int obj_num, int *n);
void KOVMenuSpinDeleteAllValues(KOVMenu *menu, int obj_num);
void KOVMenuSpinSelectValueIndex(GWDisplay *display, KOVMenu *menu, int obj_num, int n, int redraw);
void KOVMenuSpinSetValueIndex(GWDisplay *display, KOVMenu *menu, int obj_num, int n,
                              const char *value, int redraw);
// Sets cur_value from an outside source (options, in-flight keys): an index
// outside the values becomes -1 (none). No redraw, no callback.
void KOVMenuSpinSetCurrentIndex(KOVMenu *menu, int obj_num, int n);
void KOVMenuSpinDoInc(GWDisplay *display, KOVMenu *menu, int obj_num, int redraw);
void KOVMenuSpinDoDec(GWDisplay *display, KOVMenu *menu, int obj_num, int redraw);

// Sliders.
float KOVMenuSliderGetValue(KOVMenu *menu, int obj_num);
void KOVMenuSliderSetValue(GWDisplay *display, KOVMenu *menu, int obj_num, float value, int redraw);
void KOVMenuSliderSetValueBounds(GWDisplay *display, KOVMenu *menu, int obj_num, float lower,
                                 float upper, int redraw);

// Sensitivity.
void KOVMenuObjectSetSensitive(GWDisplay *display, KOVMenu *menu, int obj_num, int sensitive,
                               int redraw);

#endif
