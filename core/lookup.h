// Lookups over the core record's lists: menus by index and name, the current
// menu, pilots by position and the current pilot, the pilot record with its
// constructor, destructor and sort, and the release of the client data the
// program attaches to menu list items.
#ifndef KOV_CORE_LOOKUP_H
#define KOV_CORE_LOOKUP_H

struct KOVCore;
struct KOVMenu;
struct KOVMenuListItem;

// One pilot of the pilots list.
struct KOVPlayerStat {
  char *name;  // owned; null only when made so
  int score;
  int crashes;
  int rescues;
  int missions_succeeded;
  int missions_failed;
  long time_aloft;  // seconds
  long last_mission;
  long last_free_flight;
};

// True when the core exists and menu slot n (0 <= n < total_menus) holds a menu.
bool KOVIsMenuAllocated(KOVCore *core, int n);
// Index of the first menu whose name equals name without regard to case, or -1.
int KOVMatchMenuByName(KOVCore *core, const char *name);
KOVMenu *KOVMatchMenuByNamePtr(KOVCore *core, const char *name);
// The menu at cur_menu, or null (in flight cur_menu is -1).
KOVMenu *KOVGetCurrentMenuPtr(KOVCore *core);

// The pilot at position n of the core's list, or null.
KOVPlayerStat *KOVGetPlayerStatPtr(KOVCore *core, int n);
// A zeroed pilot with a copy of name (may be null) and the score; null when
// memory runs out.
KOVPlayerStat *KOVPlayerStatNew(const char *name, int score);
// Frees the name and the record; null is ignored.
void KOVPlayerStatDelete(KOVPlayerStat *ps);
// Sorts the array in place by name in ascending byte order; pilots of equal
// names keep their order. Pilots without a name follow the named ones and
// empty slots come last.
void KOVPlayerStatResort(KOVPlayerStat **list, int total);
// The pilot at the options' last_selected_player and that index in *n (may be
// null); null and -1 when the index is outside the list or there is no core.
KOVPlayerStat *KOVPlayerStatCurrent(KOVCore *core, int *n);

// Frees the item's KOVMenuListItemData with its two texts and clears the
// item's client data; a null item or client data is ignored.
void KOVDeleteListItemData(KOVMenuListItem *item);

#endif
