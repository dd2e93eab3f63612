// The program's menu tree: shared images, standard objects, directory lists
// and the navigation menus. The option pages are laid out by menuoptions.
#include "menu/menutree.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/image.h"
#include "core/lookup.h"
#include "menu/menucb.h"
#include "menu/menumap.h"
#include "menu/menuoptions.h"
#include "util/fio.h"
#include "util/path.h"
#include "util/strings.h"
#include "world/weather.h"

namespace {

// Standard button geometry: the button at the left end of the strip.
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 40;
// Half of kButtonWidth in whole numbers, 33 / 2 = 16. It moves the label right to make room for
// the button at the left end, so it has to follow a change of the button width.
constexpr int kLabelOffsetX = 16;
constexpr int kImageButtonSize = 32;
// menuoptions.cpp holds its own constant of the same name and value; change both to keep the
// buttons of all pages equally wide.
constexpr int kStdWidth = 180;
constexpr float kSliderWidth = 0.44f;
// One fixed place, level with the "Info..." button and above "Back". Two options buttons on the
// same page would lie on top of each other.
constexpr float kOptionsButtonX = 0.25f;
constexpr float kOptionsButtonY = 0.74f;

// Map layout of "Mission Map" and "Mission Log Map".
constexpr float kMapZoom = 0.002f;

// Entry i is loaded into slot i of core->menu_images, so the order must follow the KOVMenuImage
// slots. In the pan and zoom group each armed image must come directly before its unarmed one,
// because BuildMapMenu reaches the second as slot + 1. The array is sized by KOVMenuImages: a name
// too few leaves a null pointer at the end, which the path building in LoadImage cannot take.
const char *const kMenuImageNames[KOVMenuImages] = {
    "button_armed",
    "button_unarmed",
    "button_highlighted",
    "button_label",
    "label_bg",
    "label_bg",
    "switch_off",
    "switch_on",
    "progress_bar_bg",
    "progress_bar_fg",
    "button_pan_up_armed",
    "button_pan_up_unarmed",
    "button_pan_down_armed",
    "button_pan_down_unarmed",
    "button_pan_left_armed",
    "button_pan_left_unarmed",
    "button_pan_right_armed",
    "button_pan_right_unarmed",
    "button_zoom_in_armed",
    "button_zoom_in_unarmed",
    "button_zoom_out_armed",
    "button_zoom_out_unarmed",
    "spin_label",
    "spin_value",
    "spin_dec_btn_armed",
    "spin_dec_btn_unarmed",
    "spin_inc_btn_armed",
    "spin_inc_btn_unarmed",
    "slider_label",
    "slider_trough",
    "slider_handle",
};

// The 20 menus in build order.
const char *const kMenuNames[] = {"Main",
                                  "Mission",
                                  "Mission Brief",
                                  "Mission Map",
                                  "Mission Log Map",
                                  "Player",
                                  "Free Flight",
                                  "Free Flight Aircraft",
                                  "Free Flight Weather",
                                  "Free Flight Aircraft Info",
                                  "Options",
                                  "Options Simulation",
                                  "Options Controler",
                                  "Options Controler JS Buttons",
                                  "Options Controler Test",
                                  "Options Graphics",
                                  "Options Graphics Info",
                                  "Options Sound",
                                  "Options Sound Info",
                                  "Loading Simulation"};

constexpr const char *kBgMain = "images/menu_main.tga";
constexpr const char *kBgProgress = "images/menu_progress.tga";
// Shared by 18 of the 20 menus. Since they name the same file, a switch between two of them can
// hand the loaded image over instead of reading it again.
constexpr const char *kBgStandard = "images/menu_std_bg.tga";

// Loads images/<name>.tga into slot, deleting what the slot held.
void LoadImage(KOVImage **slot, const char *name) {
  // Turns "switch_on" into "images/switch_on.tga".
  const std::string path = std::string("images/") + name + ".tga";
  KOVImageDelete(*slot);
  *slot = KOVImageNewFromFile(path.c_str());
}

// Must run before any page is built, because the builders pass the image pointers found in core on
// to the widgets they create.
void LoadImages(KOVCore *core) {
  // realloc serves the first build, when the pointer is null, as well as a later one. If it fails,
  // the old array stays valid and in place, and the frame images are not loaded.
  auto **frames = static_cast<KOVImage **>(
      realloc(core->list_frame_images, sizeof(KOVImage *) * KOVListFrameImages));
  if (frames != nullptr) {
    core->list_frame_images = frames;
    for (int i = 0; i < KOVListFrameImages; i++) {
      char name[64];
      snprintf(name, sizeof(name), "images/list%i.tga", i);
      frames[i] = KOVImageNewFromFile(name);
    }
  }
  for (int i = 0; i < KOVMenuImages; i++) LoadImage(&core->menu_images[i], kMenuImageNames[i]);
  // The order is the slot order of core->map_icons, one name for each of the KOVMapIcons slots.
  static const char *const kIcons[KOVMapIcons] = {"mi_helipad", "mi_intercept", "mi_helicopter",
                                                  "mi_victim",  "mi_vessel",    "mi_crash"};
  for (int i = 0; i < KOVMapIcons; i++) LoadImage(&core->map_icons[i], kIcons[i]);
}

// The slot is not range checked; pass a KOVMenuImage constant, or one plus 1 where the next slot
// is known to be its partner.
KOVImage *Img(KOVCore *core, int slot) {
  return core->menu_images[slot];
}

// Both fonts are read from the options while the menus are being built, so they have to be set
// before KOVBuildMenus runs.
GWFont *MenuFont(KOVCore *core) {
  return core->options.menu_font;
}
GWFont *MessageFont(KOVCore *core) {
  return core->options.message_font;
}

// The label strip and button pair of the standard and options buttons.
void ButtonPair(KOVCore *core, KOVMenu *menu, float x, float y, int width, const char *label,
                int id, KOVMenuButtonCallback func) {
  // The strip and the button share the given width: for 180 the label gets 180 - 33 = 147 and the
  // button the remaining 33. The label carries the text, and the button is created without any.
  int n = KOVMenuLabelNew(menu, x, y, width - kButtonWidth, kButtonHeight, label, &kKOVMenuTextGrey,
                          MenuFont(core), Img(core, KOVMenuImageButtonLabel));
  auto *l = static_cast<KOVMenuLabel *>(KOVMenuGetObject(menu, n));
  if (l != nullptr) {
    l->sensitive = 1;
    l->align = KOVMenuLabelAlignCenter;
    l->offset_x = kLabelOffsetX;
  }
  n = KOVMenuButtonNew(menu, x, y, kButtonWidth, kButtonHeight, nullptr, &kKOVMenuTextGrey,
                       MenuFont(core), Img(core, KOVMenuImageButtonUnarmed),
                       Img(core, KOVMenuImageButtonArmed), Img(core, KOVMenuImageButtonHighlighted),
                       core, id, func);
  auto *b = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, n));
  if (b != nullptr) {
    b->sensitive = 1;
    // Shifts the button from the middle of the strip to its left end. For a width of 180 this is
    // 16.5 - 90 = -73.5, cut to -73; for 100 it is 16.5 - 50 = -33.5, cut to -33.
    b->offset_x = static_cast<int>(0.5 * kButtonWidth - 0.5 * width);
  }
}

// All lists report to the same select and activate callbacks, which receive core and the list's
// ID, so the ID is what tells one list from another. Returns the object index, negative on
// failure.
int AddList(KOVCore *core, KOVMenu *menu, float x, float y, float w, float h, const char *title,
            int id) {
  return KOVMenuListNew(menu, x, y, w, h, &kKOVMenuGreen, MessageFont(core), title,
                        core->list_frame_images, core, id, KOVMenuListSelectCB,
                        KOVMenuListActivateCB);
}

// The callers drop the returned index; the box keeps its ID, 21 or 61, by which it can be looked
// up in the menu.
int AddMessageBox(KOVCore *core, KOVMenu *menu, float x, float y, float w, float h, int id) {
  return KOVMenuMessageBoxNew(menu, x, y, w, h, &kKOVMenuGreen, MessageFont(core),
                              core->list_frame_images, core, id, nullptr);
}

// Selects item n of a list during the build: scrolled to, no redraw; the
// select callback runs for an item within the list only.
void SelectRemembered(KOVCore *core, KOVMenu *menu, int list_num, int n) {
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, list_num));
  // The lookup returns an untyped object, so its type is checked before any list field is relied
  // on.
  if (list == nullptr || list->type != KOVMenuObjectTypeList) return;
  // The remembered number comes from the options and may no longer fit the directory: with 5 items
  // a stored 7 selects nothing, and neither does -1. The list must therefore be filled before this
  // call.
  if (n < 0 || n >= list->total_items) return;
  KOVMenuListSelect(core->display, menu, list_num, n, 1, 0);
}

// IDs 10, 12 and 13 return as "Back" IDs on the pages below these entries, so they are not private
// to this menu.
void BuildMain(KOVCore *core, KOVMenu *m) {
  KOVMenuBuildStandardButton(core, m, 0.18f, 0.23f, kStdWidth, "Mission", 10);
  KOVMenuBuildStandardButton(core, m, 0.18f, 0.37f, kStdWidth, "Campaign", 11);
  KOVMenuBuildStandardButton(core, m, 0.18f, 0.51f, kStdWidth, "Free Flight", 12);
  KOVMenuBuildStandardButton(core, m, 0.18f, 0.65f, kStdWidth, "Options", 13);
  KOVMenuBuildStandardButton(core, m, 0.18f, 0.79f, kStdWidth, "Exit", 1);
}

void BuildMission(KOVCore *core, KOVMenu *m) {
  int n = AddList(core, m, 0.5f, 0.36f, 0.95f, 0.6f, "Select Mission:", 20);
  if (n >= 0) {
    // Filling comes before selecting, since SelectRemembered ignores any number that is not below
    // the current item count.
    KOVBuildMenusAddDirectory(core, m, n, "missions");
    SelectRemembered(core, m, n, core->options.last_selected_mission);
  }
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.74f, kStdWidth, "Pilots...", 22);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Last Log...", 26);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 0);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Briefing", 23);
}

// "Back" has the ID of "Mission" in the main menu, 10. The text box starts without content from
// here.
void BuildMissionBrief(KOVCore *core, KOVMenu *m) {
  AddMessageBox(core, m, 0.5f, 0.36f, 0.95f, 0.6f, 21);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 10);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.74f, kStdWidth, "Map...", 25);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Begin", 24);
}

// The map and its six pan and zoom buttons; first_id is the pan-left ID
// (27 or 33), the others follow in the order right, up, down, in, out.
void BuildMapMenu(KOVCore *core, KOVMenu *m, int first_id, int sel_mode) {
  KOVMenuMapNew(m, 0.6f, 0.41f, 0.74f, 0.7f, MessageFont(core), &kKOVMenuGreen,
                core->list_frame_images, 0.0f, 0.0f, kMapZoom, sel_mode);
  struct MapButton {
    int armed;  // slot of the armed image; the unarmed one follows it
    float x, y;
    int id_offset;
  };
  // The rows are not in ID order; the last column gives the offset. With first_id 33, zoom out
  // gets 33 + 5 = 38 and zoom in gets 37.
  static const MapButton kButtons[] = {
      {KOVMenuImagePanUpArmed, 0.12f, 0.34f, 2},   {KOVMenuImagePanDownArmed, 0.12f, 0.46f, 3},
      {KOVMenuImagePanLeftArmed, 0.06f, 0.40f, 0}, {KOVMenuImagePanRightArmed, 0.18f, 0.40f, 1},
      {KOVMenuImageZoomOutArmed, 0.07f, 0.18f, 5}, {KOVMenuImageZoomInArmed, 0.17f, 0.18f, 4},
  };
  for (const MapButton &b : kButtons) {
    // Relies on the slot order of kMenuImageNames, with each unarmed image right after its armed
    // one. The unarmed image also serves as the highlighted one, so these buttons do not change
    // their look when highlighted.
    KOVImage *unarmed = Img(core, b.armed + 1);
    KOVMenuBuildButtonImage(core, m, b.x, b.y, first_id + b.id_offset, unarmed, Img(core, b.armed),
                            unarmed);
  }
}

// Uses IDs 27 to 32 for the map buttons, apart from the log map's 33 to 38, so that the shared
// button callback can tell the two maps apart.
void BuildMissionMap(KOVCore *core, KOVMenu *m) {
  BuildMapMenu(core, m, 27, 0);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 23);
}

// The six map buttons take 33 to 38, and "Next" and "Prev" continue with 39 and 40. A seventh map
// button would collide with them. This map also differs from the mission map in its selection
// mode, 1 instead of 0.
void BuildMissionLogMap(KOVCore *core, KOVMenu *m) {
  BuildMapMenu(core, m, 33, 1);
  KOVMenuBuildStandardButton(core, m, 0.12f, 0.57f, 100, "Next", 39);
  KOVMenuBuildStandardButton(core, m, 0.12f, 0.67f, 100, "Prev", 40);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Continue", 10);
}

void BuildPlayer(KOVCore *core, KOVMenu *m) {
  AddList(core, m, 0.34f, 0.23f, 0.6f, 0.35f, "Pilots:", 60);
  AddMessageBox(core, m, 0.34f, 0.6f, 0.6f, 0.3f, 61);
  KOVMenuBuildStandardButton(core, m, 0.82f, 0.2f, kStdWidth, "Add", 65);
  KOVMenuBuildStandardButton(core, m, 0.82f, 0.42f, kStdWidth, "Edit", 66);
  KOVMenuBuildStandardButton(core, m, 0.82f, 0.64f, kStdWidth, "Remove", 67);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 10);
  int n = -1;
  // Fetches the pilot list's object index into n by its ID, as the result of AddList was not kept.
  // A null result means that the list was not created, and then there is nothing to fill.
  if (KOVMenuGetObjectByID(m, 60, &n) == nullptr) return;
  // Pilots are appended in array order, so list item i is player_stats[i] as long as no entry
  // before it is null. The items carry no data of their own.
  for (int i = 0; i < core->total_player_stats; i++) {
    KOVPlayerStat *ps = core->player_stats[i];
    if (ps == nullptr) continue;
    KOVMenuListAppendItem(m, n, ps->name, nullptr, nullptr);
  }
  SelectRemembered(core, m, n, core->options.last_selected_player);
}

// Two lists depend on each other here: theaters are filled from the "scenery" directory, while the
// location list is left empty by this function.
void BuildFreeFlight(KOVCore *core, KOVMenu *m) {
  int scenes = AddList(core, m, 0.5f, 0.23f, 0.95f, 0.35f, "Select Theater:", 70);
  if (scenes >= 0) KOVBuildMenusAddDirectory(core, m, scenes, "scenery");
  AddList(core, m, 0.5f, 0.6f, 0.95f, 0.3f, "Select Location:", 71);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 0);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Aircraft", 73);
  // Comes last on purpose of order: selecting a theater runs the select callback at once, and by
  // then the location list and the buttons already exist in the menu.
  if (scenes >= 0) SelectRemembered(core, m, scenes, core->options.last_selected_ffscene);
}

// The list is filled from "aircrafts" and the remembered aircraft selected in the same step. The
// weather and details pages return here through ID 73, which is also the "Aircraft" button of the
// theater page.
void BuildFreeFlightAircraft(KOVCore *core, KOVMenu *m) {
  int n = AddList(core, m, 0.5f, 0.36f, 0.95f, 0.6f, "Select Aircraft:", 72);
  if (n >= 0) {
    KOVBuildMenusAddDirectory(core, m, n, "aircrafts");
    SelectRemembered(core, m, n, core->options.last_selected_ffaircraft);
  }
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.74f, kStdWidth, "Details...", 76);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.74f, kStdWidth, "Weather...", 75);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 12);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Begin", 74);
}

void BuildFreeFlightWeather(KOVCore *core, KOVMenu *m) {
  // Unlike the spins of the option pages, this one reports to KOVMenuSpinCB.
  int n = KOVMenuBuildStandardSpin(core, m, 0.5f, 0.18f, 0.9f, "Condition", 80, KOVMenuSpinCB);
  auto *spin = static_cast<KOVMenuSpin *>(KOVMenuGetObject(m, n));
  if (spin != nullptr) {
    const KOVWeatherPresets *wp = core->weather_presets;
    // Without presets the loop does not run and the spin stays without values. Entries that are
    // null or have no name are passed over, so a spin index equals the preset index only while no
    // such entry comes before it.
    for (int i = 0; wp != nullptr && i < wp->total_entries; i++) {
      const KOVWeatherEntry *e = wp->entries[i];
      if (e == nullptr || e->name == nullptr) continue;
      KOVMenuSpinAddValue(m, n, e->name);
    }
    // Readers of the spin take an index outside the values as no value.
    spin->cur_value = core->options.last_selected_ffweather;
  }
  // Takes its first state from the options directly, whereas the switches of the option pages are
  // built at 0 and set later.
  KOVMenuBuildStandardSwitch(core, m, 0.125f, 0.4f, "System Time",
                             core->options.system_time_free_flight, 81, KOVMenuSwitchCB);
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 73);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Begin", 74);
}

void BuildFreeFlightAircraftInfo(KOVCore *core, KOVMenu *m) {
  // The viewer starts with the placeholder title "Untitled"; no aircraft is loaded while the menus
  // are being built.
  KOVMenuObjViewNew(m, 0.5f, 0.41f, 0.95f, 0.7f, MessageFont(core), &kKOVMenuGreen,
                    core->list_frame_images, "Untitled");
  KOVMenuBuildStandardButton(core, m, 0.25f, 0.92f, kStdWidth, "Back", 73);
  KOVMenuBuildStandardButton(core, m, 0.75f, 0.92f, kStdWidth, "Begin", 74);
}

void BuildLoading(KOVCore *core, KOVMenu *m) {
  // The bar starts at 0 and is emptied again each time this menu is switched to, because
  // KOVMenuSwitchToMenu resets progress bars.
  KOVMenuProgressNew(m, 0.5f, 1.0f, 0, 0, nullptr, &kKOVMenuTextGrey, MessageFont(core),
                     Img(core, KOVMenuImageProgressBg), Img(core, KOVMenuImageProgressFg), 0.0f);
}

// The case numbers are positions in kMenuNames. 10 to 18 fall through to the option pages, which
// are chosen by name instead. Inserting a menu before the end shifts the numbers here and in
// BackgroundOf.
void BuildContents(KOVCore *core, KOVMenu *m, int index) {
  switch (index) {
    case 0: BuildMain(core, m); break;
    case 1: BuildMission(core, m); break;
    case 2: BuildMissionBrief(core, m); break;
    case 3: BuildMissionMap(core, m); break;
    case 4: BuildMissionLogMap(core, m); break;
    case 5: BuildPlayer(core, m); break;
    case 6: BuildFreeFlight(core, m); break;
    case 7: BuildFreeFlightAircraft(core, m); break;
    case 8: BuildFreeFlightWeather(core, m); break;
    case 9: BuildFreeFlightAircraftInfo(core, m); break;
    case 19: BuildLoading(core, m); break;
    default: KOVBuildMenusOptions(core, m, kMenuNames[index]); break;
  }
}

const char *BackgroundOf(int index) {
  if (index == 0) return kBgMain;
  if (index == 19) return kBgProgress;
  return kBgStandard;
}

}  // namespace

// Appends one pointer, growing the array by a single place: with a total of 4 it is resized to 5
// and the menu goes into index 4. A negative total counts as 0. The array and the total are
// changed together, so callers should not hold on to the old array pointer.
void KOVBuildMenusAddToList(KOVMenu ***list, int *total, KOVMenu *menu) {
  if (list == nullptr || total == nullptr) return;
  if (*total < 0) *total = 0;
  const int n = *total + 1;
  auto **grown = static_cast<KOVMenu **>(realloc(*list, sizeof(KOVMenu *) * n));
  // realloc leaves the old block allocated when it fails, so it is freed here and the caller is
  // left with an empty list: null and 0.
  if (grown == nullptr) {
    free(*list);
    *list = nullptr;
    *total = 0;
    return;
  }
  grown[n - 1] = menu;
  *list = grown;
  *total = n;
}

// Prefers the file in the local data directory and falls back to the global one. Only the local
// path is tested for existence, so the result may name a file that is not there, and it is empty
// when the paths cannot be joined. The text lives in a static buffer that the next call
// overwrites; copy it to keep it.
const char *KOVMenuBuildGetFullPath(const char *name) {
  static char buf[kKOVMenuFullPathBufSize];
  buf[0] = '\0';
  const char *joined = PrefixPaths(local_data_dir, name);
  if (joined == nullptr) return buf;
  snprintf(buf, sizeof(buf), "%s", joined);
  struct stat st;
  if (stat(buf, &st) == 0) return buf;
  joined = PrefixPaths(global_data_dir, name);
  if (joined == nullptr) {
    // buf still holds the local path that was just found missing, so it is cleared before being
    // returned.
    buf[0] = '\0';
    return buf;
  }
  snprintf(buf, sizeof(buf), "%s", joined);
  return buf;
}

// Gives the name to show for a data file: the value of its "name" parameter, or else the last part
// of the path. A null or empty path gives "(null)". Otherwise the result is a static buffer, valid
// until the next call.
const char *KOVGetFileObjectName(const char *path) {
  static char buf[kKOVFileObjectNameBufSize];
  buf[0] = '\0';
  if (path == nullptr || *path == '\0') return "(null)";
  FILE *fp = FOpen(path, "rb");
  if (fp != nullptr) {
    // A return of 0 means that the parameter was found and the file stands at its value.
    if (FSeekToParm(fp, "name", '#', '\0') == 0) {
      char *value = FGetString(fp);
      if (value != nullptr) snprintf(buf, sizeof(buf), "%s", value);
      // The string read belongs to this function, and free accepts null, so a failed read needs no
      // separate branch.
      free(value);
    }
    FClose(fp);
  }
  // Still empty when the file did not open, had no "name" or had an empty one. Then
  // "missions/a.mis" becomes "a.mis", and a path without a slash is used whole.
  if (buf[0] != '\0') return buf;
  const char *slash = strrchr(path, '/');
  snprintf(buf, sizeof(buf), "%s", slash != nullptr ? slash + 1 : path);
  return buf;
}

// Appends the files of subdir from the local and then the global data directory. Each directory is
// sorted separately and by file name, not by the title shown, and a file present in both appears
// twice. Missing directories are passed over.
void KOVBuildMenusAddDirectory(KOVCore *core, KOVMenu *menu, int list_num, const char *subdir) {
  if (menu == nullptr || subdir == nullptr) return;
  for (const char *top :
       {static_cast<const char *>(local_data_dir), static_cast<const char *>(global_data_dir)}) {
    char dir[kKOVMenuFullPathBufSize];
    const char *joined = PrefixPaths(top, subdir);
    if (joined == nullptr) continue;
    // dir keeps its own copy of the joined path, since PrefixPaths is called again for every entry
    // below.
    snprintf(dir, sizeof(dir), "%s", joined);
    int total = 0;
    char **names = GetDirEntNames2(dir, &total);
    if (names == nullptr) continue;
    StringQSort(names, total);
    for (int i = 0; i < total; i++) {
      const char *name = names[i];
      if (name == nullptr || strcasecmp(name, ".") == 0 || strcasecmp(name, "..") == 0) continue;
      const char *full_joined = PrefixPaths(dir, name);
      if (full_joined == nullptr) continue;
      const std::string full = full_joined;
      struct stat st;
      // Leaves out subdirectories and entries that cannot be examined, such as a link whose target
      // is gone.
      if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
      auto *data = static_cast<KOVMenuListItemData *>(calloc(1, sizeof(KOVMenuListItemData)));
      // Out of memory, the entry is still listed under its file name but without data, so code
      // reading a list item has to expect a null data pointer.
      if (data == nullptr) {
        KOVMenuListAppendItem(menu, list_num, name, nullptr, nullptr);
        continue;
      }
      data->core = core;
      // The path is a separate copy owned by data, which lets it outlive both the loop's string
      // and the directory listing freed below.
      data->path = strdup(full.c_str());
      if (KOVMenuListAppendItem(menu, list_num, KOVGetFileObjectName(full.c_str()), data, nullptr) <
          0) {
        // A failed append leaves data with this function, so the path and then the struct are
        // released here. After a successful one the list item holds them.
        free(data->path);
        free(data);
      }
    }
    strlistfree(names, total);
  }
}

// For buttons handled by the menu tree: the press goes to KOVMenuButtonCB with this ID. The width
// covers the label strip and the button together.
void KOVMenuBuildStandardButton(KOVCore *core, KOVMenu *menu, float x, float y, int width,
                                const char *label, int id) {
  if (core == nullptr || menu == nullptr) return;
  ButtonPair(core, menu, x, y, width, label, id, KOVMenuButtonCB);
}

// Looks like a standard button but reports to KOVMenuOptionsButtonCB, and its place and width are
// fixed. The choice between the two functions decides which callback sees the ID.
void KOVMenuBuildOptionsButton(KOVCore *core, KOVMenu *menu, const char *label, int id) {
  if (core == nullptr || menu == nullptr) return;
  ButtonPair(core, menu, kOptionsButtonX, kOptionsButtonY, kStdWidth, label, id,
             KOVMenuOptionsButtonCB);
}

// A square 32 by 32 button without a label strip or text. It reports to the same callback as the
// standard buttons, so its ID must not clash with theirs. Returns the object index, or -1 without
// a core.
int KOVMenuBuildButtonImage(KOVCore *core, KOVMenu *menu, float x, float y, int id,
                            KOVImage *unarmed_image, KOVImage *armed_image,
                            KOVImage *highlighted_image) {
  if (core == nullptr) return -1;
  return KOVMenuButtonNew(menu, x, y, kImageButtonSize, kImageButtonSize, nullptr,
                          &kKOVMenuTextGrey, MenuFont(core), unarmed_image, armed_image,
                          highlighted_image, core, id, KOVMenuButtonCB);
}

// The callback is a parameter because both the option pages and the weather page use this builder,
// each with its own handler.
int KOVMenuBuildStandardSwitch(KOVCore *core, KOVMenu *menu, float x, float y, const char *label,
                               int state, int id, KOVMenuSwitchCallback func) {
  if (core == nullptr) return -1;
  return KOVMenuSwitchNew(menu, x, y, 0, 0, &kKOVMenuTextGrey, MenuFont(core), label,
                          Img(core, KOVMenuImageSwitchBg), Img(core, KOVMenuImageSwitchOff),
                          Img(core, KOVMenuImageSwitchOn), state, core, id, func);
}

int KOVMenuBuildStandardSpin(KOVCore *core, KOVMenu *menu, float x, float y, float width,
                             const char *label, int id, KOVMenuSpinCallback func) {
  if (core == nullptr) return -1;
  int n = KOVMenuSpinNew(menu, x, y, width, 0.0f, &kKOVMenuTextGrey, &kKOVMenuGreen, MenuFont(core),
                         MessageFont(core), label, Img(core, KOVMenuImageSpinLabel),
                         Img(core, KOVMenuImageSpinValue), Img(core, KOVMenuImageSpinDecArmed),
                         Img(core, KOVMenuImageSpinDecUnarmed), Img(core, KOVMenuImageSpinIncArmed),
                         Img(core, KOVMenuImageSpinIncUnarmed), core, id, func);
  // Every spin of the program stops at its ends.
  auto *spin = static_cast<KOVMenuSpin *>(KOVMenuGetObject(menu, n));
  // Set after creation, so the lookup by index comes first; a spin that was not created yields no
  // object and its index is still returned for the caller to test.
  if (spin != nullptr) spin->allow_wrap = 0;
  return n;
}

// Takes no callback, unlike the switch and spin builders: every slider made here reports to
// KOVMenuOptionsSliderCB.
int KOVMenuBuildStandardSlider(KOVCore *core, KOVMenu *menu, float x, float y, const char *label,
                               int id) {
  if (core == nullptr) return -1;
  return KOVMenuSliderNew(menu, x, y, kSliderWidth, 0.0f, &kKOVMenuTextGrey, MenuFont(core), label,
                          Img(core, KOVMenuImageSliderLabel), Img(core, KOVMenuImageSliderTrough),
                          Img(core, KOVMenuImageSliderHandle), core, id, KOVMenuOptionsSliderCB);
}

// Builds the whole tree in the order of kMenuNames and returns 0, or -1 without a core or as soon
// as one menu cannot be created. Menus built before such a failure stay in core->menus.
int KOVBuildMenus(KOVCore *core) {
  if (core == nullptr) return -1;
  LoadImages(core);
  for (int i = 0; i < static_cast<int>(sizeof(kMenuNames) / sizeof(kMenuNames[0])); i++) {
    // Copied into a string because KOVMenuBuildGetFullPath returns a static buffer, which any
    // further call during the build would overwrite.
    const std::string bg = KOVMenuBuildGetFullPath(BackgroundOf(i));
    KOVMenu *menu = KOVMenuNew(0, kMenuNames[i], bg.c_str());
    if (menu == nullptr) return -1;
    // The menu is entered in core->menus before its contents are built, as selecting a remembered
    // list item already runs callbacks that receive core.
    KOVBuildMenusAddToList(&core->menus, &core->total_menus, menu);
    menu->always_full_redraw = core->options.full_menu_redraw;
    BuildContents(core, menu, i);
  }
  return 0;
}
