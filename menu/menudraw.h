// Menu drawing: the whole menu or one object in a 2-D pixel projection, the
// nine-image window frame with its shadow and focus outline, and the wrap rule
// of message boxes. Calls gw (projection, text, state cache) and core (images).
#ifndef KOV_MENU_MENUDRAW_H
#define KOV_MENU_MENUDRAW_H

#include "menu/menu.h"

// Puts GL into the menus' state (2-D projection, every capability off).
void KOVMenuGLStateReset(GWDisplay *display);
// Background (or white) and every object with shadows. No swap.
void KOVMenuDrawAll(GWDisplay *display, KOVMenu *menu);
// One object without shadow. No swap.
void KOVMenuDrawObject(GWDisplay *display, KOVMenu *menu, int n);
void KOVMenuDoDrawObject(GWDisplay *display, KOVMenu *menu, int n, int shadow);
// 1 when the progress bar in slot n set to value would be drawn otherwise than
// it is now (its filled part a different number of pixels wide in the current
// window), so that a load redraws the bar only when the player can see it
// move; 1 as well when the window's size cannot be told, 0 when the slot
// holds no progress bar.
int KOVMenuProgressDrawChanges(GWDisplay *display, KOVMenu *menu, int n, float value);
// The window frame around the outer rectangle x, y, width, height (pixels
// from the top-left corner); fill_color null fills with frame image 0.
void KOVMenuDrawWindowBG(GWDisplay *display, KOVImage **images, const KOVMenuColor *fill_color,
                         int x, int y, int width, int height, int fill, int shadow, int focus);
// Wrapped lines of a message box text at that many columns (at least 1).
int KOVMenuMessageBoxTotalLines(const char *text, int columns);

#endif
