// Pointer and key handling of the current menu: hit tests in window pixels,
// focus moves with Tab, and each object kind's reaction to presses, releases,
// motion and keys. Calls menuvalue (values and callbacks), menudraw (redraws),
// menumap and the object viewer, and gw (window size, fonts, swaps).
#ifndef KOV_MENU_MENUINPUT_H
#define KOV_MENU_MENUINPUT_H

#include "menu/menu.h"

// Hand-offs of the object viewer: the number of events taken; key use is not reported.
int KOVMenuObjViewManagePointer(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int n,
                                int x, int y, GWEventType type, int btn_num);
int KOVMenuObjViewManageKey(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int n,
                            GWKeyCode key, int state);

#endif
