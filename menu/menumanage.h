// Per-pass menu work: picking up pressed joystick buttons on the button page
// and redrawing the live joystick test display, which is drawn here too.
// Calls: the menu toolkit, gctl (controller values, joystick reader), gw, core.
#ifndef KOV_MENU_MENUMANAGE_H
#define KOV_MENU_MENUMANAGE_H

#include "menu/menu.h"

struct GCtl;
struct _SDL_Joystick;

// Geometry of the joystick test display for an area (window pixels from the
// top-left) and the controller values; the markers' centres.
struct KOVJoystickTestLayout {
  int box_width, box_height;  // stick box
  int left, top, right;       // stick box edges
  int stick_x, stick_y;       // stick marker centre
  int throttle_top;           // top of the filled throttle bar
  int heading_x;              // heading marker centre
  int hat_x, hat_y;           // hat marker centre
};
KOVJoystickTestLayout KOVJoystickTestLayoutFor(int left, int top, int right, int bottom,
                                               const GCtl *gc);

// The SDL handle of joystick entry i of the controller, opened from SDL
// joystick i and kept in the controller when it has none yet; null when
// none can be had.
_SDL_Joystick *KOVMenuJoystickHandle(GCtl *gc, int i);

#endif
