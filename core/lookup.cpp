// Menu, pilot and list-data lookups over the core record's lists.
#include "core/lookup.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "menu/menu.h"

namespace {

// Sort rank: named pilots first, then pilots without a name, empty slots last.
int PilotRank(const KOVPlayerStat *ps) {
  if (ps == nullptr) return 2;
  return ps->name == nullptr ? 1 : 0;
}

// Ascending byte order of names (as unsigned chars, like strcmp).
bool PilotLess(const KOVPlayerStat *a, const KOVPlayerStat *b) {
  // Rank settles every pair in which a slot is empty or a name is missing, so strcmp below only
  // ever gets two real names.
  const int ra = PilotRank(a), rb = PilotRank(b);
  if (ra != rb) return ra < rb;
  // Two unnamed pilots, or two empty slots, count as equal. Neither is then less than the other,
  // which the sort requires, and the stable sort leaves them in place.
  if (ra != 0) return false;
  return std::strcmp(a->name, b->name) < 0;
}

}  // namespace

bool KOVIsMenuAllocated(KOVCore *core, int n) {
  // The order of the tests matters: the slot is read only once the array and the range are known
  // to be good. A cur_menu of -1 therefore simply gives false.
  return core != nullptr && core->menus != nullptr && n >= 0 && n < core->total_menus &&
         core->menus[n] != nullptr;
}

int KOVMatchMenuByName(KOVCore *core, const char *name) {
  if (core == nullptr || name == nullptr || core->menus == nullptr) return -1;
  for (int i = 0; i < core->total_menus; i++) {
    const KOVMenu *menu = core->menus[i];
    if (menu == nullptr || menu->name == nullptr) continue;
    if (strcasecmp(menu->name, name) == 0) return i;
  }
  return -1;
}

KOVMenu *KOVMatchMenuByNamePtr(KOVCore *core, const char *name) {
  const int n = KOVMatchMenuByName(core, name);
  // An index of 0 or more proves that the core, the array and the slot are non-null, so no further
  // test is needed.
  return n < 0 ? nullptr : core->menus[n];
}

KOVMenu *KOVGetCurrentMenuPtr(KOVCore *core) {
  if (core == nullptr || !KOVIsMenuAllocated(core, core->cur_menu)) return nullptr;
  return core->menus[core->cur_menu];
}

KOVPlayerStat *KOVGetPlayerStatPtr(KOVCore *core, int n) {
  if (core == nullptr || core->player_stats == nullptr || n < 0 || n >= core->total_player_stats)
    return nullptr;
  // The slot itself may be empty, so null can also come back for an index within the range.
  return core->player_stats[n];
}

KOVPlayerStat *KOVPlayerStatNew(const char *name, int score) {
  auto *ps = static_cast<KOVPlayerStat *>(std::calloc(1, sizeof(KOVPlayerStat)));
  if (ps == nullptr) return nullptr;
  if (name != nullptr) {
    ps->name = strdup(name);
    // A failed copy gives up the whole record; otherwise the pilot would pass for one made without
    // a name.
    if (ps->name == nullptr) {
      std::free(ps);
      return nullptr;
    }
  }
  ps->score = score;
  return ps;
}

void KOVPlayerStatDelete(KOVPlayerStat *ps) {
  if (ps == nullptr) return;
  std::free(ps->name);
  std::free(ps);
}

void KOVPlayerStatResort(KOVPlayerStat **list, int total) {
  if (list == nullptr || total < 1) return;
  // Stable: pilots of the same name keep their relative order.
  std::stable_sort(list, list + total, PilotLess);
}

KOVPlayerStat *KOVPlayerStatCurrent(KOVCore *core, int *n) {
  const int i = core != nullptr ? core->options.last_selected_player : -1;
  KOVPlayerStat *ps = KOVGetPlayerStatPtr(core, i);
  // The index follows the result: with 3 pilots, a stored selection of 3 yields null and -1, and
  // so does an empty slot.
  if (n != nullptr) *n = ps != nullptr ? i : -1;
  return ps;
}

void KOVDeleteListItemData(KOVMenuListItem *item) {
  if (item == nullptr) return;
  auto *data = static_cast<KOVMenuListItemData *>(item->client_data);
  if (data != nullptr) {
    std::free(data->name);
    std::free(data->path);
    std::free(data);
  }
  // Clearing the pointer makes a second call on the same item harmless. The item itself is not
  // freed here.
  item->client_data = nullptr;
}
