// The option pages: the layout of "Options" and its eight sub-pages, and the
// option widgets' callbacks and value refreshers they report to.
// Calls: the menu toolkit and the standard object builders of menutree.
#ifndef KOV_MENU_MENUOPTIONS_H
#define KOV_MENU_MENUOPTIONS_H

#include "menu/menu.h"

struct KOVCore;

// Builds the objects of the nine option pages into their menus, which the
// menu tree has created; called by KOVBuildMenus.
void KOVBuildMenusOptions(KOVCore *core, KOVMenu *menu, const char *name);

// Option callbacks and refreshers.
void KOVMenuOptionsSpinCB(void *object, int id, void *client_data, const char *value);
void KOVMenuOptionsSwitchCB(void *object, int id, void *client_data, int state);
void KOVMenuOptionsSliderCB(void *object, int id, void *client_data, float value);
void KOVMenuOptionsButtonCB(void *object, int id, void *client_data);
void KOVMenuOptionsFetch(KOVCore *core);
void KOVMenuOptionsSoundRefresh(KOVCore *core);
void KOVMenuOptionsGraphicsInfoRefresh(KOVCore *core);
void KOVMenuOptionsSoundInfoRefresh(KOVCore *core);
void KOVMenuOptionsJoystickTestDrawCB(GWDisplay *display, KOVMenu *menu, void *object, int id,
                                      void *client_data, int left, int top, int right, int bottom);

#endif
