// Switching the current menu: lookups by name, background images handed over
// or loaded, objects reset as a menu is shown again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/core.h"
#include "menu/menu.h"
#include "menu_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

// A 2 x 2 uncompressed 32-bit Targa image.
std::vector<std::uint8_t> TinyTarga() {
  std::vector<std::uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
  // Four pixels of four bytes each follow the header, 16 bytes in all for the 2 x 2 image.
  for (int i = 0; i < 4; i++) t.insert(t.end(), {0, 0, 255, 255});
  return t;
}

// Holds a core with three menus. Main and Mission name the same background file and Options names
// another, so a switch can either hand an image over or have to load one.
class Switching : public ::testing::Test {
 protected:
  void SetUp() override {
    core.display = menutest::Display();
    // A failure here skips the test body but TearDown() still runs. It then finds a zero menu
    // count and a null list, both of which it can handle.
    ASSERT_NE(core.display, nullptr);
    // The zeroed core would otherwise name menu 0 as current, and a first switch to Main would
    // look like no change.
    core.cur_menu = -1;
    core.options.menu_backgrounds = 1;
    shared = dir.Write("images/shared.tga", TinyTarga());
    other = dir.Write("images/other.tga", TinyTarga());
    Add("Main", shared.c_str());
    Add("Mission", shared.c_str());
    Add("Options", other.c_str());
  }
  // The menus go first, because the array freed afterwards holds the pointers to them.
  void TearDown() override {
    for (int i = 0; i < core.total_menus; i++) KOVMenuDelete(core.menus[i]);
    free(core.menus);
  }
  void Add(const char *name, const char *bg) {
    // On the first call the list is null and realloc() acts as malloc(). With two menus present it
    // asks for three pointers.
    core.menus = static_cast<KOVMenu **>(
        realloc(core.menus, (static_cast<size_t>(core.total_menus) + 1) * sizeof(KOVMenu *)));
    // The order of the calls in SetUp() fixes the indices the tests use: Main is 0, Mission 1 and
    // Options 2.
    core.menus[core.total_menus++] = KOVMenuNew(0, name, bg);
  }
  KOVMenu *Menu(int n) { return core.menus[n]; }

  kovtest::TempDir dir{"kov-menu-switch"};
  std::string shared, other;
  KOVCore core{};
};

TEST_F(Switching, NamesMatchWithoutRegardToCase) {
  KOVMenuSwitchToMenu(&core, "main");
  EXPECT_EQ(core.cur_menu, 0);
  EXPECT_STREQ(KOVMenuGetCurrentMenuName(&core), "Main");
  // An unknown name leaves the current menu as it was, so index 0 must survive the call.
  KOVMenuSwitchToMenu(&core, "No Such Menu");
  EXPECT_EQ(core.cur_menu, 0);
}

TEST_F(Switching, TheSameBackgroundFileMovesTheImage) {
  KOVMenuSwitchToMenu(&core, "Main");
  // The address is kept so that the next switch can be told apart from a fresh load of the same
  // file.
  KOVImage *image = Menu(0)->bg_image;
  ASSERT_NE(image, nullptr);
  KOVMenuSwitchToMenu(&core, "Mission");
  EXPECT_EQ(Menu(1)->bg_image, image) << "handed over, not read again";
  EXPECT_EQ(Menu(0)->bg_image, nullptr);
  // Options names a different file, so Mission's image cannot be handed on: it is dropped and
  // Options gets its own.
  KOVMenuSwitchToMenu(&core, "Options");
  EXPECT_EQ(Menu(1)->bg_image, nullptr);
  EXPECT_NE(Menu(2)->bg_image, nullptr);
}

TEST_F(Switching, WithBackgroundsOffNoImageIsLoaded) {
  core.options.menu_backgrounds = 0;
  KOVMenuSwitchToMenu(&core, "Main");
  EXPECT_EQ(core.cur_menu, 0);
  EXPECT_EQ(Menu(0)->bg_image, nullptr);
}

TEST_F(Switching, LeavingForAFlightFreesTheImage) {
  KOVMenuSwitchToMenu(&core, "Options");
  // A null name means no menu at all: the index returns to -1 and the name lookup gives null.
  KOVMenuSwitchToMenu(&core, nullptr);
  EXPECT_EQ(core.cur_menu, -1);
  EXPECT_EQ(KOVMenuGetCurrentMenuName(&core), nullptr);
  EXPECT_EQ(Menu(2)->bg_image, nullptr);
}

TEST_F(Switching, ShowingAMenuAgainResetsButtonsProgressAndFocus) {
  const KOVMenuColor grey{1.0f, 0.9f, 0.9f, 0.9f};
  const int button = KOVMenuButtonNew(Menu(1), 0.5f, 0.5f, 33, 40, nullptr, &grey, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, 1, nullptr);
  const int bar = KOVMenuProgressNew(Menu(1), 0.5f, 1.0f, 0, 25, nullptr, &grey, nullptr, nullptr,
                                     nullptr, 0.8f);
  auto *b = static_cast<KOVMenuButton *>(KOVMenuGetObject(Menu(1), button));
  auto *p = static_cast<KOVMenuProgress *>(KOVMenuGetObject(Menu(1), bar));
  KOVMenuSwitchToMenu(&core, "Mission");
  b->state = KOVMenuButtonStateHighlighted;
  // The button was created first and has index 0, the bar index 1. Moving the focus to the bar
  // makes the later reset to 0 visible.
  Menu(1)->selected_object = 1;
  KOVMenuSwitchToMenu(&core, "Mission");
  EXPECT_EQ(b->state, KOVMenuButtonStateHighlighted) << "already current: nothing changes";
  // Set away from zero, so that the check for 0 below proves a reset and not merely an untouched
  // value.
  p->value = 0.8f;
  // Mission has to be left first, since a switch to the menu already shown resets nothing.
  KOVMenuSwitchToMenu(&core, "Main");
  KOVMenuSwitchToMenu(&core, "Mission");
  EXPECT_EQ(b->state, KOVMenuButtonStateUnarmed);
  EXPECT_EQ(p->value, 0.0f);
  EXPECT_EQ(Menu(1)->selected_object, 0);
}

}  // namespace
