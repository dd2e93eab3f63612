// Menu, pilot and list-data lookups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/lookup.h"
#include "menu/menu.h"

namespace {

// A core record holding a few menus (null name and empty slot included).
class MenuLookup : public ::testing::Test {
 protected:
  // The menus are built by hand so that each index has a fixed role: 0 and 3 differ only in case,
  // 1 has no name, 2 has a blank in its name and 4 is a null slot. The tests below rely on these
  // positions.
  void SetUp() override {
    names_ = {"Main", nullptr, "Options Sound", "MAIN"};
    for (const char *n : names_) {
      KOVMenu *m = new KOVMenu{};
      m->name = n != nullptr ? strdup(n) : nullptr;
      menus_.push_back(m);
    }
    menus_.push_back(nullptr);  // an empty slot
    // The core only borrows the vector's storage, so this comes after the last push_back; a later
    // one could move the array and leave the pointer dangling.
    core_.menus = menus_.data();
    // The count includes the empty slot and comes to 5. Index 4 is therefore in range but null,
    // while 5 is the first index past the end.
    core_.total_menus = static_cast<int>(menus_.size());
    core_.cur_menu = 0;
  }
  // Each release matches its allocation: the names come from strdup and go to free, the menus come
  // from new and go to delete.
  void TearDown() override {
    for (KOVMenu *m : menus_) {
      if (m == nullptr) continue;
      std::free(m->name);
      delete m;
    }
  }
  std::vector<const char *> names_;
  std::vector<KOVMenu *> menus_;
  KOVCore core_{};
};

TEST_F(MenuLookup, IsMenuAllocated) {
  struct Case {
    const char *name;
    int n;
    bool expect;
  } cases[] = {
      {"first", 0, true},       {"menu without a name", 1, true}, {"last menu", 3, true},
      {"empty slot", 4, false}, {"index -1", -1, false},          {"past the end", 5, false},
  };
  for (const Case &c : cases) EXPECT_EQ(KOVIsMenuAllocated(&core_, c.n), c.expect) << c.name;
  EXPECT_FALSE(KOVIsMenuAllocated(nullptr, 0));
}

TEST_F(MenuLookup, MatchByNameIgnoresCase) {
  struct Case {
    const char *name;
    const char *query;
    int expect;
  } cases[] = {
      {"lower case finds Main", "main", 0},      {"first match wins over a later MAIN", "MAIN", 0},
      {"names with blanks", "options SOUND", 2}, {"no match", "Options", -1},
      {"empty name matches nothing", "", -1},    {"no name", nullptr, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(KOVMatchMenuByName(&core_, c.query), c.expect) << c.name;
    KOVMenu *m = KOVMatchMenuByNamePtr(&core_, c.query);
    // One expected index serves both lookups: -1 stands for a null pointer here, and any other
    // value picks the very menu object, so that 0 and 3 are told apart though their names match
    // without case.
    EXPECT_EQ(m, c.expect < 0 ? nullptr : menus_[c.expect]) << c.name;
  }
  EXPECT_EQ(KOVMatchMenuByName(nullptr, "Main"), -1);
  EXPECT_EQ(KOVMatchMenuByNamePtr(nullptr, "Main"), nullptr);
  KOVCore empty{};
  EXPECT_EQ(KOVMatchMenuByName(&empty, "Main"), -1);
}

// The table sits inside the test because menus_ is filled only by SetUp. Index -1 stands for no
// menu on display and has to give null, just like an empty or out-of-range slot.
TEST_F(MenuLookup, CurrentMenu) {
  struct Case {
    const char *name;
    int cur;
    KOVMenu *expect;
  } cases[] = {
      {"menu shown", 2, menus_[2]},
      {"in flight", -1, nullptr},
      {"empty slot", 4, nullptr},
      {"past the end", 5, nullptr},
  };
  for (const Case &c : cases) {
    core_.cur_menu = c.cur;
    EXPECT_EQ(KOVGetCurrentMenuPtr(&core_), c.expect) << c.name;
  }
  EXPECT_EQ(KOVGetCurrentMenuPtr(nullptr), nullptr);
}

// Turns a pilot list into text so that a whole order can be compared at once. An empty slot and a
// pilot without a name get different marks, since the sort has to put them in separate groups.
std::vector<std::string> Names(KOVPlayerStat **list, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; i++)
    out.push_back(list[i] == nullptr         ? "<empty>"
                  : list[i]->name == nullptr ? "<unnamed>"
                                             : list[i]->name);
  return out;
}

TEST(PlayerStat, NewCopiesTheNameAndZeroesTheRest) {
  char name[] = "Alice";
  KOVPlayerStat *ps = KOVPlayerStatNew(name, 42);
  ASSERT_NE(ps, nullptr);
  // Changing the caller's buffer after the call shows that the record holds its own copy; a stored
  // pointer would now read "Xlice".
  name[0] = 'X';
  EXPECT_STREQ(ps->name, "Alice");
  EXPECT_EQ(ps->score, 42);
  EXPECT_EQ(ps->crashes + ps->rescues + ps->missions_succeeded + ps->missions_failed, 0);
  EXPECT_EQ(ps->time_aloft + ps->last_mission + ps->last_free_flight, 0);
  KOVPlayerStatDelete(ps);

  ps = KOVPlayerStatNew(nullptr, 0);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->name, nullptr);
  KOVPlayerStatDelete(ps);
  KOVPlayerStatDelete(nullptr);  // an empty slot is ignored
}

// Byte order puts 'Z' (0x5A) before 'a' (0x61), so "Zulu" comes ahead of "alpha". Behind the named
// pilots come the unnamed ones, and the null slots come last.
TEST(PlayerStat, ResortByByteOrder) {
  struct Case {
    const char *name;
    std::vector<const char *> in;  // "~" makes an unnamed pilot, "-" an empty slot
    std::vector<std::string> out;
  } cases[] = {
      {"capitals sort first", {"Zulu", "alpha", "Bravo"}, {"Bravo", "Zulu", "alpha"}},
      {"already sorted", {"A", "B", "C"}, {"A", "B", "C"}},
      {"single pilot", {"Solo"}, {"Solo"}},
      {"unnamed pilots after the named", {"~", "b", "a"}, {"a", "b", "<unnamed>"}},
      {"empty slots last", {"-", "b", "-", "a"}, {"a", "b", "<empty>", "<empty>"}},
      {"all kinds", {"-", "~", "z", "~", "A"}, {"A", "z", "<unnamed>", "<unnamed>", "<empty>"}},
  };
  for (const Case &c : cases) {
    std::vector<KOVPlayerStat *> list;
    for (const char *n : c.in) {
      if (std::strcmp(n, "-") == 0)
        list.push_back(nullptr);
      else
        list.push_back(KOVPlayerStatNew(std::strcmp(n, "~") == 0 ? nullptr : n, 0));
    }
    KOVPlayerStatResort(list.data(), static_cast<int>(list.size()));
    EXPECT_EQ(Names(list.data(), static_cast<int>(list.size())), c.out) << c.name;
    // The records are freed through the sorted list, which relies on the sort only moving
    // pointers: a dropped record would leak and a duplicated one would be freed twice.
    for (KOVPlayerStat *ps : list) KOVPlayerStatDelete(ps);
  }
}

// Pointers are compared instead of names, since three records are called "Sam". Ann moves to the
// front and the others follow as a1, a2, a3, which only a stable sort guarantees.
TEST(PlayerStat, EqualNamesKeepTheirOrderAndEachRecordIsPlacedOnce) {
  KOVPlayerStat *a1 = KOVPlayerStatNew("Sam", 1);
  KOVPlayerStat *b = KOVPlayerStatNew("Ann", 2);
  KOVPlayerStat *a2 = KOVPlayerStatNew("Sam", 3);
  KOVPlayerStat *a3 = KOVPlayerStatNew("Sam", 4);
  KOVPlayerStat *list[] = {a1, b, a2, a3};
  KOVPlayerStatResort(list, 4);
  EXPECT_EQ(list[0], b);
  EXPECT_EQ(list[1], a1);
  EXPECT_EQ(list[2], a2);
  EXPECT_EQ(list[3], a3);
  for (KOVPlayerStat *ps : list) KOVPlayerStatDelete(ps);
}

TEST(PlayerStat, ResortIgnoresNullArrayAndEmptyCount) {
  KOVPlayerStatResort(nullptr, 3);
  // The names are deliberately in the wrong order, so a sort that ran in spite of a count of 0 or
  // -1 would swap the two and be noticed.
  KOVPlayerStat *a = KOVPlayerStatNew("b", 0);
  KOVPlayerStat *b = KOVPlayerStatNew("a", 0);
  KOVPlayerStat *list[] = {a, b};
  KOVPlayerStatResort(list, 0);
  KOVPlayerStatResort(list, -1);
  EXPECT_EQ(list[0], a);
  KOVPlayerStatDelete(a);
  KOVPlayerStatDelete(b);
}

class PilotLookup : public ::testing::Test {
 protected:
  // Slot 1 stays null between two pilots, so a lookup can be in range and still find nothing.
  // TearDown hands that slot to the delete function too, which ignores null.
  void SetUp() override {
    pilots_[0] = KOVPlayerStatNew("One", 0);
    pilots_[1] = nullptr;
    pilots_[2] = KOVPlayerStatNew("Three", 0);
    core_.player_stats = pilots_;
    core_.total_player_stats = 3;
  }
  void TearDown() override {
    for (KOVPlayerStat *ps : pilots_) KOVPlayerStatDelete(ps);
  }
  KOVPlayerStat *pilots_[3];
  KOVCore core_{};
};

TEST_F(PilotLookup, ByPosition) {
  EXPECT_EQ(KOVGetPlayerStatPtr(&core_, 0), pilots_[0]);
  EXPECT_EQ(KOVGetPlayerStatPtr(&core_, 2), pilots_[2]);
  EXPECT_EQ(KOVGetPlayerStatPtr(&core_, 1), nullptr);
  EXPECT_EQ(KOVGetPlayerStatPtr(&core_, -1), nullptr);
  EXPECT_EQ(KOVGetPlayerStatPtr(&core_, 3), nullptr);
  EXPECT_EQ(KOVGetPlayerStatPtr(nullptr, 0), nullptr);
}

TEST_F(PilotLookup, Current) {
  struct Case {
    const char *name;
    int selected;
    KOVPlayerStat *expect;
    int index;
  } cases[] = {
      {"selected pilot", 2, pilots_[2], 2},
      {"first pilot", 0, pilots_[0], 0},
      {"index equal to the count", 3, nullptr, -1},
      {"negative index", -1, nullptr, -1},
      {"empty slot", 1, nullptr, -1},
  };
  for (const Case &c : cases) {
    core_.options.last_selected_player = c.selected;
    // The 99 is a value no case expects, so the check on i proves that the index is written each
    // time, with -1 when there is no pilot. The second call shows that the index pointer may be
    // null.
    int i = 99;
    EXPECT_EQ(KOVPlayerStatCurrent(&core_, &i), c.expect) << c.name;
    EXPECT_EQ(i, c.index) << c.name;
    EXPECT_EQ(KOVPlayerStatCurrent(&core_, nullptr), c.expect) << c.name;
  }
  int i = 99;
  EXPECT_EQ(KOVPlayerStatCurrent(nullptr, &i), nullptr);
  EXPECT_EQ(i, -1);
}

TEST(ListItemData, FreesTheRecordAndClearsTheItem) {
  // Zeroed C heap memory leaves the fields not set below null or zero, and the two texts are
  // separate heap blocks that have to be released along with the record.
  auto *data = static_cast<KOVMenuListItemData *>(std::calloc(1, sizeof(KOVMenuListItemData)));
  data->name = strdup("Harbour");
  data->path = strdup("/data/missions/harbour.mis");
  KOVMenuListItem item{};
  item.client_data = data;
  KOVDeleteListItemData(&item);  // the sanitizer build catches a leak of either text
  EXPECT_EQ(item.client_data, nullptr);

  // The first call cleared client_data, so a second call on the same item finds nothing to free
  // instead of freeing the record twice.
  KOVDeleteListItemData(&item);  // no data any more
  EXPECT_EQ(item.client_data, nullptr);
  KOVDeleteListItemData(nullptr);
}

}  // namespace
