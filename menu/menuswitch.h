// Menu switching: which menu is current, and the background image that only
// the current menu holds. Calls core (menu lookups, options, images) and gw.
#ifndef KOV_MENU_MENUSWITCH_H
#define KOV_MENU_MENUSWITCH_H

struct KOVCore;

// Makes the named menu current (case ignored) and draws it; null leaves the
// menus for a flight.
void KOVMenuSwitchToMenu(KOVCore *core, const char *name);
// The current menu's name, or null.
const char *KOVMenuGetCurrentMenuName(KOVCore *core);

#endif
