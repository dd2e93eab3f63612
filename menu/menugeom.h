// Menu geometry shared by drawing and pointer handling: the current window's
// size, a font's cell, an object's centre and the boxes of framed objects and
// of spins and sliders, all in window pixels from the top-left corner. Layout
// is kept in window fractions, so both sides convert through these. Calls gw.
#ifndef KOV_MENU_MENUGEOM_H
#define KOV_MENU_MENUGEOM_H

#include "gw/gw.h"

struct KOVMenuButton;
struct KOVMenuSwitch;

struct KOVMenuWin {
  int w = 0, h = 0;
};

// The current window's size; false when the display has none.
bool KOVMenuWindowSize(GWDisplay *display, KOVMenuWin *win);

struct KOVMenuFontCell {
  int cw = 0, lh = 0;  // character and line spacing, 0 without a font
};

KOVMenuFontCell KOVMenuFontMetrics(GWFont *font);

// Centre of a menu object (any record beginning with a KOVMenuObject head).
void KOVMenuObjectCentre(const KOVMenuWin &win, const void *obj, int *cx, int *cy);

struct KOVMenuBox {
  int left = 0, top = 0, w = 0, h = 0, cx = 0, cy = 0;
};

// Box of a button's image and hit area: width x height around the centre
// moved by the button's offsets, kept inside the window's top-left corner as
// the image is drawn.
KOVMenuBox KOVMenuButtonBox(const KOVMenuWin &win, const KOVMenuButton *button);

// Box of a message box, list or custom display of the given size fractions:
// a width below one pixel becomes the window width less 50 (at least 25), a
// height fraction of 0 or less 100 pixels, a height below one pixel 20.
// This is the box as drawn: one that would stick out past the window's left
// or top edge is moved inside, its centre with it, so drawing and the
// pointer handlers place frame, text, arrows and rows the same way.
KOVMenuBox KOVMenuFramedBox(const KOVMenuWin &win, const void *obj, float wf, float hf);

// Frame of a switch: its width and height when positive; otherwise 58 wide,
// or with a label its pixel width + 10 but 58 while the label is narrower
// than 48, and 53 tall plus a line of the font with a label.
KOVMenuBox KOVMenuSwitchFrame(const KOVMenuWin &win, const KOVMenuSwitch *sw);

// Frame of a spin or slider: width from the fraction, height at least a line
// of the font + 20.
KOVMenuBox KOVMenuWideFrame(const KOVMenuWin &win, const void *obj, float wf, float hf,
                            GWFont *font);

#endif
