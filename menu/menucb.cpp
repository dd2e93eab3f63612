// Callbacks of the navigation menus: menu switches, remembered selections,
// pilots, mission briefing and start, mission map steps and free flights.
#include "menu/menucb.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/lookup.h"
#include "gw/gwx.h"
#include "menu/menumap.h"
#include "menu/menuoptions.h"
#include "menu/textinput.h"
#include "sim/campaign.h"
#include "sim/missionload.h"
#include "sim/pilots.h"
#include "sim/sim.h"
#include "world/scene.h"

namespace {

// 1 while "Mission Brief" works on the generated campaign mission.
int campaign_mode = 0;

// Both pointers are set together by KOVMenuCBSetDialogs and read afresh at each dialog, so a
// replacement counts from the next dialog on.
KOVMenuConfirmFunc confirm_func = nullptr;
KOVMenuMessageFunc message_func = nullptr;

// Goes through KOVMenuCBConfirm rather than straight to GWConfirmation, so that a replacement
// dialog also answers the questions asked in here. No help text is passed.
int Confirm(GWDisplay *display, int type, const char *subject, const char *message,
            int default_response) {
  return KOVMenuCBConfirm(display, type, subject, message, nullptr, default_response);
}

void Message(GWDisplay *display, int type, const char *subject, const char *message) {
  KOVMenuCBMessage(display, type, subject, message, nullptr);
}

// The path of the selected item of list id in the named menu, or null.
const char *SelectedPath(KOVCore *core, const char *menu_name, int id) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, menu_name);
  KOVMenuListItem *item = KOVMenuListGetSelectedItem(menu, id);
  // No selection and an item without client data both give null, so callers must expect a null
  // path.
  if (item == nullptr || item->client_data == nullptr) return nullptr;
  // The string still belongs to the list item. Callers that need it beyond the moment copy it with
  // ReplaceString.
  return static_cast<KOVMenuListItemData *>(item->client_data)->path;
}

// Frees the old string before copying the new one, so value must not point into *field itself. The
// field may start as null, and a null value leaves it null.
void ReplaceString(char **field, const char *value) {
  free(*field);
  *field = value != nullptr ? strdup(value) : nullptr;
}

// Wipes the name prompt off the screen by drawing the whole current menu again. The buffers are
// swapped even when there is no current menu.
void RedrawCurrentAndSwap(KOVCore *core) {
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu != nullptr) KOVMenuDrawAll(core->display, menu);
  GWSwapBuffer(core->display);
}

// Tells the player where the campaign mission should have gone.
void ReportCampaignNotWritten(KOVCore *core) {
  // The directory string is owned here and freed at the end. Null is reported as HOME not being
  // set, since there is no path to show.
  char *dir = Get_Campaign_Directory();
  std::string text = "Unable to write the campaign mission.\n\n";
  if (dir != nullptr) {
    text += "Make sure that the directory:\n\n    ";
    text += dir;
    text += "\n\nexists and can be written to.";
  } else {
    text += "The environment variable HOME is not set.";
  }
  free(dir);
  Message(core->display, GWOutputMessageTypeWarning, "Campaign Not Written", text.c_str());
}

// Leaves the chosen path in core->mission_file and begins the mission from that copy. In campaign
// mode the path comes from the generator and is freed here; otherwise it belongs to list 20 and
// must not be freed. With nothing selected the field becomes null and is passed on as such.
void BeginMission(KOVCore *core) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Mission");
  if (menu == nullptr) return;
  if (campaign_mode) {
    char *path = Get_Campaign_Filename();
    ReplaceString(&core->mission_file, path);
    free(path);
  } else {
    ReplaceString(&core->mission_file, SelectedPath(core, "Mission", 20));
  }
  KOVSimBeginMission(core, core->mission_file);
}

// Loads the selected mission's scene into the map before switching menus. In campaign mode it only
// prints a notice and the current menu stays, because the path would come from list 20 and not
// from the generated mission.
void MissionMap(KOVCore *core) {
  if (campaign_mode) {
    printf("Mission map is disabled for campaign mode.\n");
    return;
  }
  const char *path = SelectedPath(core, "Mission", 20);
  KOVMissionLoadSceneToMenuMap(core, KOVMatchMenuByNamePtr(core, "Mission Map"), path);
  KOVMenuSwitchToMenu(core, "Mission Map");
}

float ClampZoom(float z) {
  if (z <= kKOVMenuMapZoomMin) return kKOVMenuMapZoomMin;
  if (z >= kKOVMenuMapZoomMax) return kKOVMenuMapZoomMax;
  return z;
}

// New zoom z2, the scroll following so the same point stays at the centre.
void ZoomMap(KOVMenuMap *map, float z2) {
  // The scroll divided by z * w is the position as a share of the background, and multiplying by w
  // * z2 turns it back into pixels at the new zoom. Going from 0.01 to 0.02 turns a scroll_x of
  // 100 into about 200. A zero zoom or an empty background would divide by zero, so the scroll
  // becomes 0 then.
  const float z = map->zoom;
  const float w = map->bg_width, h = map->bg_height;
  // Clamped before the scroll is worked out: at a limit the old and new zoom are then equal and
  // the map stays put instead of drifting with each press.
  z2 = ClampZoom(z2);
  if (w > 0.0f && z != 0.0f)
    map->scroll_x = static_cast<int>(w * z2 * (static_cast<float>(map->scroll_x) / (z * w)));
  else
    map->scroll_x = 0;
  // The two minus signs cancel out, so this follows the same rule as scroll_x: doubling the zoom
  // turns -50 into about -100.
  if (h > 0.0f && z != 0.0f)
    map->scroll_y = -static_cast<int>(h * z2 * (-static_cast<float>(map->scroll_y) / (z * h)));
  else
    map->scroll_y = 0;
  map->zoom = z2;
}

// Works on whichever map the current menu holds, so the mission map and the mission log map share
// these steps. Codes 27 to 32 and 33 to 38 are two sets with the same meaning.
void MapStep(KOVCore *core, int id) {
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return;
  int n = -1;
  KOVMenuMap *map = nullptr;
  // Stops at the first map object. Its index is kept in n because the redraw below asks for the
  // index, not the pointer.
  for (int i = 0; i < menu->total_objects && map == nullptr; i++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, i));
    if (obj != nullptr && obj->type == KOVMenuObjectTypeMap) {
      map = reinterpret_cast<KOVMenuMap *>(obj);
      n = i;
    }
  }
  if (map == nullptr) return;
  const float z = map->zoom;
  // The step is a share of the current zoom: at 0.01 it is 0.002, giving 0.012 or 0.008. Zooming
  // in and then out does not come back exactly, as 0.012 less its own 20 per cent is 0.0096.
  const float step = z * kKOVMenuMapZoomStep / 100.0f;
  switch (id) {
    case 27:
    case 33: map->scroll_x += kKOVMenuMapPanStep; break;
    case 28:
    case 34: map->scroll_x -= kKOVMenuMapPanStep; break;
    case 29:
    case 35: map->scroll_y -= kKOVMenuMapPanStep; break;
    case 30:
    case 36: map->scroll_y += kKOVMenuMapPanStep; break;
    case 31:
    case 37: ZoomMap(map, z + step); break;
    case 32:
    case 38: ZoomMap(map, z - step); break;
    case 39: KOVMenuMapMarkingSelectNext(map, 1); break;
    case 40: KOVMenuMapMarkingSelectPrev(map, 1); break;
    default: return;
  }
  // Redraws the map alone, not the whole menu. The swap is needed because drawing does not show
  // the result by itself.
  KOVMenuDrawObject(core->display, menu, n);
  GWSwapBuffer(core->display);
}

// The current menu's pilot list (ID 60) and its slot, or null.
KOVMenuList *PilotList(KOVCore *core, KOVMenu **menu_rtn, int *n) {
  // *menu_rtn is written even when the result is null, but callers use it, and the slot in n, only
  // after checking the list.
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  *menu_rtn = menu;
  if (menu == nullptr) return nullptr;
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObjectByID(menu, 60, n));
  // The object was found by its ID alone, so its type has to be checked before the cast pointer is
  // used as a list.
  if (list == nullptr || list->type != KOVMenuObjectTypeList) return nullptr;
  return list;
}

// Rebuilds the rows in the order of core->player_stats. That order matters, because the selected
// row number is used as an index into that array.
void RefillPilotList(KOVCore *core, KOVMenu *menu, int n) {
  KOVMenuListDeleteAllItems(menu, n);
  for (int i = 0; i < core->total_player_stats; i++) {
    KOVPlayerStat *ps = core->player_stats[i];
    if (ps != nullptr && ps->name != nullptr)
      KOVMenuListAppendItem(menu, n, ps->name, nullptr, nullptr);
  }
}

// Opens the prompt for the selected pilot and returns at once. The new name arrives later in
// KOVMenuCBPlayerEditCB, which gets the core as its data. A prompt that is already open is left
// alone.
void PilotEdit(KOVCore *core) {
  KOVMenu *menu;
  int n = -1;
  KOVMenuList *list = PilotList(core, &menu, &n);
  if (list == nullptr) return;
  KOVPlayerStat *ps = KOVGetPlayerStatPtr(core, list->selected_item);
  if (ps == nullptr || core->text_input == nullptr || KOVTextInputIsMapped(core->text_input))
    return;
  KOVTextInputMap(core->text_input, "Name", ps->name, KOVMenuCBPlayerEditCB, core);
  KOVTextInputDraw(core->text_input);
  GWSwapBuffer(core->display);
}

// Adds a pilot to the array and the list, selects the new row and then opens the name prompt
// through PilotEdit, which works on the selected row. The selection therefore has to come first.
void PilotAdd(KOVCore *core) {
  KOVMenu *menu;
  int n = -1;
  KOVMenuList *list = PilotList(core, &menu, &n);
  if (list == nullptr) return;
  KOVPlayerStat *ps = KOVPlayerStatNew("New Pilot", 0);
  if (ps != nullptr) {
    // A negative count is taken as an empty array, so the new pilot goes to index 0.
    const int total = core->total_player_stats < 0 ? 0 : core->total_player_stats;
    auto **grown = static_cast<KOVPlayerStat **>(
        realloc(core->player_stats, sizeof(KOVPlayerStat *) * (total + 1)));
    // A failed realloc leaves the old block valid and still held by the core, so only the new
    // pilot has to be freed. This is why the result is not stored in core->player_stats at once.
    if (grown == nullptr) {
      KOVPlayerStatDelete(ps);
      return;
    }
    grown[total] = ps;
    core->player_stats = grown;
    core->total_player_stats = total + 1;
    int item = KOVMenuListAppendItem(menu, n, ps->name, nullptr, nullptr);
    if (item >= 0) KOVMenuListSelect(core->display, menu, n, item, 1, 1);
  }
  PilotEdit(core);
}

// Deletes the selected pilot after a question, closes the gap in the array, rebuilds the rows and
// selects a neighbour.
void PilotRemove(KOVCore *core) {
  KOVMenu *menu;
  int n = -1;
  KOVMenuList *list = PilotList(core, &menu, &n);
  if (list == nullptr) return;
  const int i = list->selected_item;
  KOVPlayerStat *ps = KOVGetPlayerStatPtr(core, i);
  if (ps == nullptr) return;
  char message[512];
  snprintf(message, sizeof(message), "Remove pilot \"%s\"?", ps->name != nullptr ? ps->name : "");
  // The offered answer is No, and everything but an explicit Yes keeps the pilot.
  if (Confirm(core->display, GWOutputMessageTypeQuestion, "Confirm Remove Pilot", message,
              GWConfirmationNo) != GWConfirmationYes)
    return;
  KOVPlayerStatDelete(ps);
  const int total = core->total_player_stats;
  // Moves the later pilots down over the freed entry. With four pilots and i = 1, entries 2 and 3
  // move to 1 and 2, and entry 3 is cleared below.
  for (int k = i; k < total - 1; k++) core->player_stats[k] = core->player_stats[k + 1];
  // The last pilot is handled apart, since realloc to size 0 behaves differently between C
  // libraries.
  if (total - 1 <= 0) {
    free(core->player_stats);
    core->player_stats = nullptr;
    core->total_player_stats = 0;
  } else {
    core->player_stats[total - 1] = nullptr;
    auto **shrunk = static_cast<KOVPlayerStat **>(
        realloc(core->player_stats, sizeof(KOVPlayerStat *) * (total - 1)));
    // If shrinking fails, the old and larger block is still valid and stays in use; the count goes
    // down either way.
    if (shrunk != nullptr) core->player_stats = shrunk;
    core->total_player_stats = total - 1;
  }
  RefillPilotList(core, menu, n);
  if (list->total_items > 0) {
    // Keeps the same row, which now holds the following pilot, or takes the new last row. Removing
    // row 2 of three leaves two rows and selects row 1.
    const int sel = i < list->total_items - 1 ? i : list->total_items - 1;
    KOVMenuListSelect(core->display, menu, n, sel, 1, 1);
  } else {
    // With no rows left there is nothing to select, so the callback is called directly with -1 to
    // record that and to update the statistics box.
    KOVMenuListSelectCB(list, 60, core, -1, nullptr, nullptr);
  }
}

// Loads the aircraft selected in list 72 into the viewer, which must be object 0 of its menu, and
// rebuilds its image before the switch. If object 0 is of another type the menu is shown without
// loading.
void AircraftDetails(KOVCore *core) {
  const char *path = SelectedPath(core, "Free Flight Aircraft", 72);
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Free Flight Aircraft Info");
  auto *view = static_cast<KOVMenuObjView *>(KOVMenuGetObject(menu, 0));
  if (view != nullptr && view->type == KOVMenuObjectTypeObjView) {
    GWSetInputBusy(core->display);
    KOVMenuObjViewLoad(core->display, menu, view, 0, path);
    KOVMenuObjViewRebufferImage(core->display, menu, view);
  }
  KOVMenuSwitchToMenu(core, "Free Flight Aircraft Info");
}

// Run at each change of the pilot selection. The text goes into box 61 of "Player", and a redraw
// is asked for only while that menu is the current one. An item without a pilot clears the box.
void PilotStatistics(KOVCore *core, int item_num) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Player");
  int n = -1;
  auto *box = static_cast<KOVMenuMessageBox *>(KOVMenuGetObjectByID(menu, 61, &n));
  if (box == nullptr || box->type != KOVMenuObjectTypeMessageBox) return;
  const int redraw = KOVGetCurrentMenuPtr(core) == menu ? 1 : 0;
  KOVPlayerStat *ps = KOVGetPlayerStatPtr(core, item_num);
  if (ps == nullptr) {
    KOVMenuMessageBoxSet(core->display, menu, n, nullptr, redraw);
    return;
  }
  // Time aloft is counted in seconds, and what is left below a minute is dropped: 7500 gives 2
  // hours and 125 - 120 = 5 minutes.
  const long hours = ps->time_aloft / 3600;
  const long minutes = ps->time_aloft / 60 - hours * 60;
  char text[1024];
  // The words in angle brackets are colour tags that the message box interprets while drawing. The
  // number of missions is not stored but is the sum of the succeeded and failed ones.
  snprintf(text, sizeof(text),
           "Score: <bold>%i<default> Rescues: <bold>%i<default>\n"
           "Time Aloft: <bold>%ldh %ldm<default> Crashes: <bold>%i<default>\n"
           "Missions: <bold>%i<default> (<bold>%i<default> Succeeded <bold>%i<default> Failed)",
           ps->score, ps->rescues, hours, minutes, ps->crashes,
           ps->missions_succeeded + ps->missions_failed, ps->missions_succeeded,
           ps->missions_failed);
  KOVMenuMessageBoxSet(core->display, menu, n, text, redraw);
}

// Fills list 71 with the starting locations of the scene at path and selects the first one, so
// that a location of the previous scene does not stay selected.
void LoadLocations(KOVCore *core, const char *path) {
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Free Flight");
  int n = -1;
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObjectByID(menu, 71, &n));
  if (list == nullptr || list->type != KOVMenuObjectTypeList) return;
  KOVSceneLoadLocationsToList(core, menu, list, n, path);
  KOVMenuListSelect(core->display, menu, n, 0, 1, KOVGetCurrentMenuPtr(core) == menu ? 1 : 0);
}

}  // namespace

int KOVMenuCBCampaignMode() {
  return campaign_mode;
}

int KOVMenuCBConfirm(GWDisplay *display, int type, const char *subject, const char *message,
                     const char *help, int default_response) {
  if (confirm_func != nullptr)
    return confirm_func(display, type, subject, message, help, default_response);
  return GWConfirmation(display, type, subject, message, help, default_response);
}

void KOVMenuCBMessage(GWDisplay *display, int type, const char *subject, const char *message,
                      const char *help) {
  // The replacement's int result is dropped, as this function returns nothing.
  if (message_func != nullptr) {
    message_func(display, type, subject, message, help);
    return;
  }
  GWOutputMessage(display, type, subject, message, help);
}

// Overwrites both pointers, so a null for just one of them restores that dialog alone.
void KOVMenuCBSetDialogs(KOVMenuConfirmFunc confirm, KOVMenuMessageFunc message) {
  confirm_func = confirm;
  message_func = message;
}

// Shared by the menu buttons: the ID is an operation code and client_data must be the core. Where
// a menu shows loaded data, the data is prepared before the switch.
void KOVMenuButtonCB(void *object, int id, void *client_data) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  switch (id) {
    case 0: KOVMenuSwitchToMenu(core, "Main"); break;
    // Only sets the global run level; no menu is switched or freed here.
    case 1: runlevel = 1; break;
    case 10:
      // Cleared so that beginning a mission and showing its map use the selection in list 20
      // again, even after an earlier campaign briefing.
      campaign_mode = 0;
      KOVMenuSwitchToMenu(core, "Mission");
      break;
    case 11:
      // Set before the briefing opens, because codes 24 and 25 look at this flag to tell the
      // generated mission from the selected one.
      campaign_mode = 1;
      if (Create_Campaign() == 0) ReportCampaignNotWritten(core);
      KOVMenuCBMissionBrief(core, 1);
      break;
    case 12: KOVMenuSwitchToMenu(core, "Free Flight"); break;
    case 13:
      KOVMenuOptionsFetch(core);
      KOVMenuSwitchToMenu(core, "Options");
      break;
    case 22: KOVMenuSwitchToMenu(core, "Player"); break;
    case 23: KOVMenuCBMissionBrief(core, 0); break;
    case 24: BeginMission(core); break;
    case 25: MissionMap(core); break;
    case 26:
      KOVMissionLoadMissionLogToMenuMap(core, KOVMatchMenuByNamePtr(core, "Mission Log Map"),
                                        mission_log_file);
      KOVMenuSwitchToMenu(core, "Mission Log Map");
      break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40: MapStep(core, id); break;
    case 65: PilotAdd(core); break;
    case 66: PilotEdit(core); break;
    case 67: PilotRemove(core); break;
    case 73: KOVMenuSwitchToMenu(core, "Free Flight Aircraft"); break;
    case 74: KOVMenuCBBeginFreeFlight(core); break;
    case 75: KOVMenuSwitchToMenu(core, "Free Flight Weather"); break;
    case 76: AircraftDetails(core); break;
    case 100: KOVMenuSwitchToMenu(core, "Options Simulation"); break;
    case 110: KOVMenuSwitchToMenu(core, "Options Controler"); break;
    case 111: KOVMenuSwitchToMenu(core, "Options Controler JS Buttons"); break;
    case 112: KOVMenuSwitchToMenu(core, "Options Controler Test"); break;
    case 120: KOVMenuSwitchToMenu(core, "Options Graphics"); break;
    case 121:
      KOVMenuOptionsGraphicsInfoRefresh(core);
      KOVMenuSwitchToMenu(core, "Options Graphics Info");
      break;
    case 130:
      KOVMenuOptionsSoundRefresh(core);
      KOVMenuSwitchToMenu(core, "Options Sound");
      break;
    case 131:
      KOVMenuOptionsSoundInfoRefresh(core);
      KOVMenuSwitchToMenu(core, "Options Sound Info");
      break;
    default:
      // An unknown code is reported and otherwise ignored, so a new button needs its own case
      // above.
      fprintf(stderr, "KOVMenuButtonCB(): Internal error: Unsupported menu operation code `%i'.\n",
              id);
      break;
  }
}

// Remembers the row in the options, with -1 standing for none. Pilots also refresh their
// statistics, and a scene also reloads the locations of list 71. List 71 itself has no case:
// KOVMenuCBBeginFreeFlight reads its selection directly.
void KOVMenuListSelectCB(void *object, int id, void *client_data, int item_num, KOVMenuListItem *,
                         void *item_data) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  switch (id) {
    case 20: core->options.last_selected_mission = item_num; break;
    case 60:
      core->options.last_selected_player = item_num;
      PilotStatistics(core, item_num);
      break;
    case 70: {
      core->options.last_selected_ffscene = item_num;
      auto *data = static_cast<KOVMenuListItemData *>(item_data);
      // An item without a path leaves the location list as it was.
      if (data != nullptr && data->path != nullptr) LoadLocations(core, data->path);
      break;
    }
    case 72: core->options.last_selected_ffaircraft = item_num; break;
    default: break;
  }
}

// Leads one step onward from a list: a mission to its briefing, a location to the aircraft menu
// and an aircraft to the flight itself. The activated item is not used; the next step reads the
// list's selection.
void KOVMenuListActivateCB(void *object, int id, void *client_data, int, KOVMenuListItem *,
                           void *) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  switch (id) {
    case 20: KOVMenuCBMissionBrief(core, 0); break;
    case 71: KOVMenuSwitchToMenu(core, "Free Flight Aircraft"); break;
    case 72: KOVMenuCBBeginFreeFlight(core); break;
    default: break;
  }
}

void KOVMenuSwitchCB(void *object, int id, void *client_data, int) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  // The state is read from the object, not from the argument. The cast relies on ID 81 being given
  // to a switch.
  if (id == 81) core->options.system_time_free_flight = static_cast<KOVMenuSwitch *>(object)->state;
}

void KOVMenuSpinCB(void *object, int id, void *client_data, const char *) {
  auto *core = static_cast<KOVCore *>(client_data);
  if (object == nullptr || core == nullptr) return;
  // Stores the index of the value, not its text, so the remembered weather depends on the order of
  // the spin's values.
  if (id == 80)
    core->options.last_selected_ffweather = static_cast<KOVMenuSpin *>(object)->cur_value;
}

// Runs when the name prompt closes. A usable name is checked for duplicates, stored, sorted into
// place and saved; a null value only redraws the menu.
void KOVMenuCBPlayerEditCB(const char *value, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr) return;
  KOVMenu *menu = KOVGetCurrentMenuPtr(core);
  if (menu == nullptr) return;
  int n = -1;
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObjectByID(menu, 60, &n));
  // An empty name would be a blank row that the pilots file cannot hold:
  // the pilot keeps its name, as after Escape.
  if (value != nullptr && *value == '\0') value = nullptr;
  if (value != nullptr && list != nullptr && list->type == KOVMenuObjectTypeList) {
    const int sel = list->selected_item;
    for (int i = 0; i < core->total_player_stats; i++) {
      KOVPlayerStat *other = core->player_stats[i];
      // The pilot being edited is skipped, so confirming an unchanged name is not taken for a
      // duplicate.
      if (i == sel || other == nullptr || other->name == nullptr) continue;
      // The comparison minds upper and lower case: "Ace" and "ace" may exist side by side. On a
      // match nothing is renamed or saved.
      if (strcmp(other->name, value) == 0) {
        Message(core->display, GWOutputMessageTypeWarning, "Name Exists",
                "A pilot by that name already exists");
        RedrawCurrentAndSwap(core);
        return;
      }
    }
    // The rename must come before the sort, because sel may point to another pilot afterwards.
    KOVPlayerStat *ps = KOVGetPlayerStatPtr(core, sel);
    if (ps != nullptr) ReplaceString(&ps->name, value);
    KOVMenuListDeleteAllItems(menu, n);
    KOVPlayerStatResort(core->player_stats, core->total_player_stats);
    int item = 0;
    for (int i = 0; i < core->total_player_stats; i++) {
      KOVPlayerStat *p = core->player_stats[i];
      if (p == nullptr || p->name == nullptr) continue;
      KOVMenuListAppendItem(menu, n, p->name, nullptr, nullptr);
      // The check above ruled out a second pilot with this name, so the name finds the renamed
      // pilot again at its new place.
      if (strcmp(p->name, value) == 0) item = i;
    }
    KOVMenuListSelect(core->display, menu, n, item, 1, 0);
    // Saved right after the rename, without waiting for the program to end.
    KOVPlayerStatsSaveToFile(core->player_stats, core->total_player_stats, pilots_file);
  }
  RedrawCurrentAndSwap(core);
}

void KOVMenuCBMissionBrief(KOVCore *core, int campaign) {
  if (core == nullptr) return;
  char *description = nullptr;
  // The argument, not campaign_mode, picks the source. The campaign path is owned here and freed,
  // while the selected path belongs to the list.
  if (campaign) {
    char *path = Get_Campaign_Filename();
    description = KOVMissionLoadDescription(path);
    free(path);
  } else {
    description = KOVMissionLoadDescription(SelectedPath(core, "Mission", 20));
  }
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Mission Brief");
  int n = -1;
  auto *box = static_cast<KOVMenuMessageBox *>(KOVMenuGetObjectByID(menu, 21, &n));
  // Without a description the box is emptied: another mission's text must
  // never stand for this one.
  if (box != nullptr && box->type == KOVMenuObjectTypeMessageBox)
    KOVMenuMessageBoxSet(core->display, menu, n, description, 0);
  free(description);
  KOVMenuSwitchToMenu(core, "Mission Brief");
}

// Gathers the choices of three menus: scene and location, aircraft, then weather and time. The
// result is that of KOVSimBeginFreeFlight, or -1 without a core.
int KOVMenuCBBeginFreeFlight(KOVCore *core) {
  if (core == nullptr) return -1;
  ReplaceString(&core->ff_scene_file, SelectedPath(core, "Free Flight", 70));

  // Both pointers stay null when no location is selected, and otherwise both are set. The arrays
  // stand outside the block below because the pointers are used in the call at the end.
  const float *pos = nullptr, *dir = nullptr;
  float pos_v[3], dir_v[3];
  KOVMenuListItem *loc = KOVMenuListGetSelectedItem(KOVMatchMenuByNamePtr(core, "Free Flight"), 71);
  if (loc != nullptr && loc->client_data != nullptr) {
    auto *d = static_cast<KOVMenuListItemData *>(loc->client_data);
    pos_v[0] = d->x, pos_v[1] = d->y, pos_v[2] = d->z;
    dir_v[0] = d->heading, dir_v[1] = d->pitch, dir_v[2] = d->bank;
    pos = pos_v;
    dir = dir_v;
  }

  ReplaceString(&core->aircraft_file, SelectedPath(core, "Free Flight Aircraft", 72));

  // A weather menu lacking the spin or the switch does not stop the flight: the name stays null
  // and system_time stays 0.
  KOVMenu *weather = KOVMatchMenuByNamePtr(core, "Free Flight Weather");
  int n = -1;
  const char *weather_name = nullptr;
  auto *spin = static_cast<KOVMenuSpin *>(KOVMenuGetObjectByID(weather, 80, &n));
  if (spin != nullptr && spin->type == KOVMenuObjectTypeSpin)
    weather_name = KOVMenuSpinGetCurrentValue(weather, n, nullptr);
  int system_time = 0;
  auto *sw = static_cast<KOVMenuSwitch *>(KOVMenuGetObjectByID(weather, 81, &n));
  if (sw != nullptr && sw->type == KOVMenuObjectTypeSwitch) system_time = sw->state;

  return KOVSimBeginFreeFlight(core, core->ff_scene_file, core->aircraft_file, pos, dir,
                               weather_name, system_time);
}
