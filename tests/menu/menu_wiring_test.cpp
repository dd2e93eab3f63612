// The built menus driven as the player drives them, through the toolkit's
// pointer and key handling: the buttons that refresh what their page shows
// (option values, information pages, the aircraft viewer's render), the
// "Save" buttons of the information pages with their own prompts and
// reports, the map taking the pointer and the viewer taking keys.
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "menu/infopages.h"
#include "menu/menucb.h"
#include "menu/menuinput.h"
#include "menu/menuswitch.h"
#include "menu/textinput.h"
#include "tests/menu/menutree_fixture.h"
#include "util/mathconst.h"

namespace menutest {
namespace {

int NoConfirm(GWDisplay *, int, const char *, const char *, const char *, int) {
  return GWConfirmationNo;
}
int NoMessage(GWDisplay *, int, const char *, const char *, const char *) {
  return 0;
}

class MenuWiring : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    KOVMenuCBSetDialogs(NoConfirm, NoMessage);
    global_.Write("aircrafts/as350.3d",
                  kovtest::ReadFile(std::string(KOV_SOURCE_DIR) + "/data/aircrafts/as350.3d"));
    core.options.last_selected_ffaircraft = 0;
    core.text_input = KOVTextInputNew(core.display, nullptr);
    Build();
  }
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    MenuTree::TearDown();
  }

  KOVMenu *Current() { return KOVGetCurrentMenuPtr(&core); }
  // Slot of the current menu's button named by a label: the label in front
  // of the button image; -1 when none.
  int ButtonSlot(const char *label) {
    KOVMenu *menu = Current();
    for (int i = 0; menu != nullptr && i + 1 < menu->total_objects; i++) {
      auto *l = static_cast<KOVMenuLabel *>(KOVMenuGetObject(menu, i));
      auto *b = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, i + 1));
      if (l != nullptr && l->type == KOVMenuObjectTypeLabel && l->label != nullptr &&
          std::strcmp(l->label, label) == 0 && b != nullptr && b->type == KOVMenuObjectTypeButton)
        return i + 1;
    }
    return -1;
  }
  // Shows the menu and presses its button with Enter, as after tabbing to it.
  void Press(const char *menu, const char *label) {
    KOVMenuSwitchToMenu(&core, menu);
    const int n = ButtonSlot(label);
    ASSERT_GE(n, 0) << menu << ": " << label;
    Current()->selected_object = n;
    EXPECT_EQ(KOVMenuManageKey(core.display, Current(), '\n', 1), 1);
    EXPECT_EQ(KOVMenuManageKey(core.display, Current(), '\n', 0), 1);
  }
  std::string Box(const char *menu, int id) {
    auto *box = ByID<KOVMenuMessageBox>(menu, id);
    return box != nullptr && box->message != nullptr ? box->message : "";
  }
  void SetBox(const char *menu, int id, const char *text) {
    int n = -1;
    ASSERT_NE(ByID<KOVMenuMessageBox>(menu, id, &n), nullptr);
    KOVMenuMessageBoxSet(core.display, Menu(menu), n, text, 0);
  }
  std::string Shown(const char *menu, int id) {
    auto *spin = ByID<KOVMenuSpin>(menu, id);
    if (spin == nullptr || spin->cur_value < 0 || spin->cur_value >= spin->total_values)
      return "(none)";
    return spin->values[spin->cur_value];
  }
  KOVMenuObjView *Viewer() {
    return static_cast<KOVMenuObjView *>(KOVMenuGetObject(Menu("Free Flight Aircraft Info"), 0));
  }
};

TEST_F(MenuWiring, ButtonsRefreshWhatTheirPageShows) {
  const struct {
    const char *name;
    const char *menu, *button;
    std::function<void()> before;
    std::function<void()> expect;
  } cases[] = {
      {"Options shows the options as they are now", "Main", "Options",
       [&] {
         core.options.flight_physics = 2;
         core.options.visibility_max = 4;
         core.options.textured_clouds = !core.options.textured_clouds;
       },
       [&] {
         EXPECT_EQ(Shown("Options Simulation", 513), "Realistic");
         EXPECT_EQ(Shown("Options Graphics", 558), "15 miles");
         EXPECT_EQ(ByID<KOVMenuSwitch>("Options Graphics", 552)->state,
                   core.options.textured_clouds);
       }},
      {"graphics Info... reports the GL in use", "Options Graphics", "Info...",
       [&] { SetBox("Options Graphics Info", kKOVGraphicsInfoBoxID, "stale"); },
       [&] {
         EXPECT_STREQ(CurrentMenu(), "Options Graphics Info");
         EXPECT_NE(Box("Options Graphics Info", kKOVGraphicsInfoBoxID).find("Renderer: <bold>"),
                   std::string::npos);
       }},
      {"sound Info... reports the sound layer", "Options Sound", "Info...",
       [&] { SetBox("Options Sound Info", kKOVSoundInfoBoxID, "stale"); },
       [&] {
         EXPECT_STREQ(CurrentMenu(), "Options Sound Info");
         EXPECT_EQ(Box("Options Sound Info", kKOVSoundInfoBoxID),
                   "Sound Output: <bold>*Off*<default>\n<default>\n");
       }},
      {"Details... loads and renders the selected aircraft", "Free Flight Aircraft", "Details...",
       [] {},
       [&] {
         EXPECT_STREQ(CurrentMenu(), "Free Flight Aircraft Info");
         KOVMenuObjView *view = Viewer();
         ASSERT_NE(view, nullptr);
         EXPECT_STREQ(view->title, "AS350 utility helicopter");
         EXPECT_NE(view->gl_list, 0u);
         EXPECT_NE(view->image, nullptr) << "rendered";
         EXPECT_EQ(view->image_width, kWinW);
       }},
  };
  ASSERT_EQ(Items("Free Flight Aircraft", 72).size(), 1u);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    Press(c.menu, c.button);
    c.expect();
  }
}

// "Save" asks for a file in the working directory named for its page, and
// answering writes that page's report there, tags left out.
TEST_F(MenuWiring, EachInformationPageSavesItsOwnReport) {
  kovtest::TempDir cwd("kov-menu-wiring-cwd");
  // Back to the test program's own working directory however the test ends.
  struct Back {
    char dir[4096] = {};
    ~Back() { EXPECT_EQ(chdir(dir), 0); }
  } back;
  ASSERT_NE(getcwd(back.dir, sizeof(back.dir)), nullptr);
  ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  const struct {
    const char *name;
    const char *page, *info_page;
    const char *file;
    const char *saved_start;
  } cases[] = {
      {"graphics", "Options Graphics", "Options Graphics Info", "gfxinfo.txt",
       "Graphics Output: OpenGL Version "},
      {"sound", "Options Sound", "Options Sound Info", "sndinfo.txt", "Sound Output: *Off*\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.page, "Info...");
    Press(c.info_page, "Save");
    KOVTextInput *prompt = core.text_input;
    ASSERT_TRUE(KOVTextInputIsMapped(prompt));
    EXPECT_STREQ(prompt->label, "File Name");
    ASSERT_NE(prompt->value, nullptr);
    EXPECT_EQ(std::string(prompt->value), cwd / c.file);
    KOVTextInputHandleKey(prompt, '\n', 1);
    KOVTextInputHandleKey(prompt, '\n', 0);
    EXPECT_FALSE(KOVTextInputIsMapped(prompt));
    EXPECT_EQ(kovtest::ReadFile(cwd / c.file).rfind(c.saved_start, 0), 0u)
        << kovtest::ReadFile(cwd / c.file);
  }
}

// The pointer reaches the mission map: a press takes the focus and a drag
// scrolls it.
TEST_F(MenuWiring, TheMissionMapTakesThePointer) {
  KOVMenuSwitchToMenu(&core, "Mission Map");
  KOVMenu *menu = Current();
  int n = -1;
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, i));
    if (obj != nullptr && obj->type == KOVMenuObjectTypeMap) n = i;
  }
  ASSERT_GE(n, 0);
  auto *map = static_cast<KOVMenuMap *>(KOVMenuGetObject(menu, n));
  // The map's centre in the window: 0.6 and 0.41 of it.
  const int x = int(kWinW * 0.6f), y = int(kWinH * 0.41f);
  const int scroll_x = map->scroll_x, scroll_y = map->scroll_y;
  cur_millitime = 5000;
  EXPECT_GE(KOVMenuManagePointer(core.display, menu, x, y, GWEventTypeButtonPress, 1), 1);
  EXPECT_EQ(menu->selected_object, n);
  cur_millitime++;
  KOVMenuManagePointer(core.display, menu, x + 12, y - 7, GWEventTypePointerMotion, 0);
  cur_millitime++;
  KOVMenuManagePointer(core.display, menu, x + 12, y - 7, GWEventTypeButtonRelease, 1);
  EXPECT_EQ(map->scroll_x, scroll_x + 12);
  EXPECT_EQ(map->scroll_y, scroll_y + 7);
}

// Keys reach the aircraft viewer once it has the focus.
TEST_F(MenuWiring, TheAircraftViewerTakesKeys) {
  KOVMenuSwitchToMenu(&core, "Free Flight Aircraft Info");
  KOVMenu *menu = Current();
  KOVMenuObjView *view = Viewer();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->type, KOVMenuObjectTypeObjView);
  menu->selected_object = 0;
  core.display->shift_key_state = core.display->ctrl_key_state = 0;
  KOVMenuManageKey(core.display, menu, GWKeyHome, 1);
  KOVMenuManageKey(core.display, menu, GWKeyRight, 1);
  EXPECT_NEAR(view->heading, kPi / 8, 1e-5);
  const int lighting = view->lighting;
  KOVMenuManageKey(core.display, menu, 'l', 1);
  EXPECT_EQ(view->lighting, !lighting);
}

}  // namespace
}  // namespace menutest
