// A core with the program's menus built on the test display, its per-user and
// global data directories in temporary folders that each test fills first.
#ifndef KOV_TESTS_MENU_MENUTREE_FIXTURE_H
#define KOV_TESTS_MENU_MENUTREE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "menu/menu.h"
#include "menu/menutree.h"
#include "menu/textinput.h"
#include "tests/menu/menu_test_util.h"
#include "tests/support/built_menus_teardown.h"
#include "tests/support/temp_dir.h"

namespace menutest {

// The data directories and the pilots file are program-wide globals, so SetUp() saves them and
// TearDown() puts them back. Tests write their files and options first and then call Build(),
// which reads both.
class MenuTree : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_local_ = local_data_dir;
    saved_global_ = global_data_dir;
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", local_.path().c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", global_.path().c_str());
    snprintf(saved_pilots_, sizeof(saved_pilots_), "%s", pilots_file);
    snprintf(pilots_file, sizeof(pilots_file), "%s", (local_ / "pilots.ini").c_str());
    core.display = Display();
    core.cur_menu = -1;
  }

  void TearDown() override {
    testsupport::DeleteBuiltMenus(&core);
    // The records are deleted before the array that points to them.
    for (int i = 0; i < core.total_player_stats; i++) KOVPlayerStatDelete(core.player_stats[i]);
    free(core.player_stats);
    // These strings stay null in tests that never set them, and free() accepts null.
    free(core.mission_file);
    free(core.ff_scene_file);
    free(core.aircraft_file);
    KOVTextInputDelete(core.text_input);
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", saved_local_.c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", saved_global_.c_str());
    snprintf(pilots_file, sizeof(pilots_file), "%s", saved_pilots_);
  }

  // Call this before Build(), which copies the pilots into the Player menu. Pilots are numbered in
  // call order from 0, the numbering that last_selected_player uses.
  void AddPilot(const char *name, int score = 0) {
    core.player_stats = static_cast<KOVPlayerStat **>(
        realloc(core.player_stats, sizeof(KOVPlayerStat *) * (core.total_player_stats + 1)));
    core.player_stats[core.total_player_stats++] = KOVPlayerStatNew(name, score);
  }

  // Builds the menus and expects every one of them to exist.
  void Build() { ASSERT_EQ(KOVBuildMenus(&core), 0); }

  KOVMenu *Menu(const char *name) { return KOVMatchMenuByNamePtr(&core, name); }

  // The cast is unchecked, so the caller must name the record type that belongs to the ID. If n is
  // given it receives the object's slot; the slot starts at -1, the value left when the lookup
  // stores nothing.
  template <typename T>
  T *ByID(const char *menu, int id, int *n = nullptr) {
    int slot = -1;
    auto *obj = static_cast<T *>(KOVMenuGetObjectByID(Menu(menu), id, &slot));
    if (n != nullptr) *n = slot;
    return obj;
  }

  // The item texts of list id of a menu.
  std::vector<std::string> Items(const char *menu, int id) {
    std::vector<std::string> names;
    auto *list = ByID<KOVMenuList>(menu, id);
    // A missing list yields an empty vector, the same result as a list without items.
    if (list == nullptr) return names;
    for (int i = 0; i < list->total_items; i++) names.push_back(list->items[i]->name);
    return names;
  }

  // The placeholder keeps the result non-null, so tests can compare it as a string even when no
  // menu is current.
  const char *CurrentMenu() {
    KOVMenu *m = KOVGetCurrentMenuPtr(&core);
    return m != nullptr ? m->name : "(none)";
  }

  kovtest::TempDir local_{"kov-menutree-local"};
  kovtest::TempDir global_{"kov-menutree-global"};
  // Copies, not pointers, because SetUp() overwrites the global buffers in place.
  std::string saved_local_, saved_global_;
  char saved_pilots_[KOVDataFileBufSize] = {};
  // The braces zero the core, so AddPilot() starts from a null array and a zero count.
  KOVCore core{};
};

}  // namespace menutest

#endif
