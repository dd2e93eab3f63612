// Callbacks of the navigation menus: moving between menus, the remembered
// list selections, the pilot list, briefing and beginning missions (also the
// generated campaign mission), the mission maps' buttons and free flights.
// Calls: the menu toolkit, the text prompt, the map widget, core (lookups,
// pilots, options), sim (beginning a flight, mission descriptions and maps,
// pilots file, campaign generator), world (starting locations).
#ifndef KOV_MENU_MENUCB_H
#define KOV_MENU_MENUCB_H

#include "menu/menu.h"

struct KOVCore;

// Map steps of the mission maps' buttons.
constexpr int kKOVMenuMapPanStep = 20;        // pixels
constexpr float kKOVMenuMapZoomStep = 20.0f;  // per cent of the zoom
constexpr float kKOVMenuMapZoomMin = 0.002f;  // pixels per metre
constexpr float kKOVMenuMapZoomMax = 0.05f;

void KOVMenuButtonCB(void *object, int id, void *client_data);
void KOVMenuListSelectCB(void *object, int id, void *client_data, int item_num,
                         KOVMenuListItem *item, void *item_data);
void KOVMenuListActivateCB(void *object, int id, void *client_data, int item_num,
                           KOVMenuListItem *item, void *item_data);
void KOVMenuSwitchCB(void *object, int id, void *client_data, int state);
void KOVMenuSpinCB(void *object, int id, void *client_data, const char *value);
// Completion of the pilot-name prompt: value (null after Escape), the core.
void KOVMenuCBPlayerEditCB(const char *value, void *data);
// Fills "Mission Brief" with the selected (or the campaign) mission's
// description and shows it.
void KOVMenuCBMissionBrief(KOVCore *core, int campaign);
int KOVMenuCBBeginFreeFlight(KOVCore *core);

// 1 while "Mission Brief" works on the generated campaign mission.
int KOVMenuCBCampaignMode();

// The dialogs the callbacks open, replaceable so that tests can answer them:
// same arguments and result as GWConfirmation and GWOutputMessage. Null puts
// back the real dialogs.
typedef int (*KOVMenuConfirmFunc)(GWDisplay *display, int type, const char *subject,
                                  const char *message, const char *help, int default_response);
typedef int (*KOVMenuMessageFunc)(GWDisplay *display, int type, const char *subject,
                                  const char *message, const char *help);
void KOVMenuCBSetDialogs(KOVMenuConfirmFunc confirm, KOVMenuMessageFunc message);
// The dialogs through those replacements (the real ones when none is set).
int KOVMenuCBConfirm(GWDisplay *display, int type, const char *subject, const char *message,
                     const char *help, int default_response);
void KOVMenuCBMessage(GWDisplay *display, int type, const char *subject, const char *message,
                      const char *help);

#endif
