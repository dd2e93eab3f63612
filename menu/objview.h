// The object viewer widget: one aircraft model rendered off-screen with
// lighting into an image the menu draws, turned by pointer drags and keys.
// Calls: models (MOX loading and GL walk), gw (context, state cache, cursor),
// util (file reader), core (clock) and the menu toolkit.
#ifndef KOV_MENU_OBJVIEW_H
#define KOV_MENU_OBJVIEW_H

#include "menu/menu.h"
#include "menu/menuinput.h"

// Applies one header line of a model file (name, description, contact size).
void KOVMenuObjViewLoadLine(KOVMenuObjView *view, const char *line);
#endif
