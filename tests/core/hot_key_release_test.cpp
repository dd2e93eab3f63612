// The window hot keys act on their key's release as the press was taken: Ctrl
// held when the key went down makes it a hot key even when Ctrl is let go
// first, and a key that went down without Ctrl stays an ordinary key.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "core/pass.h"
#include "gw/gw.h"
#include "menu/menu.h"
#include "tests/core/standin_fakes.h"
#include "tests/support/shared_display.h"

namespace {

struct KeyEvent {
  bool ctrl;  // Ctrl held at this event
  int state;  // 1 press, 0 release
};

struct HotKeyCase {
  const char *name;
  GWKeyCode key;
  std::vector<KeyEvent> events;
  int width;      // window width afterwards (640 before)
  int menu_keys;  // key events handed on to the menu
};

const HotKeyCase kHotKeyCases[] = {
    {"CtrlHeldThroughoutActs", ']', {{true, 1}, {true, 0}}, 800, 0},
    {"CtrlLetGoBeforeTheKeyStillActs", ']', {{true, 1}, {false, 0}}, 800, 0},
    {"CtrlLetGoBeforeTheOpeningBracketStillActs", '[', {{true, 1}, {false, 0}}, 320, 0},
    {"CtrlPressedAfterTheKeyWentDownLeavesItOrdinary", ']', {{false, 1}, {true, 0}}, 640, 2},
    {"WithoutCtrlTheKeyIsOrdinary", ']', {{false, 1}, {false, 0}}, 640, 2},
    {"ReleaseWithoutASeenPressGoesByCtrl", ']', {{true, 0}}, 800, 0},
};

class HotKeyRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string words[] = {"--geometry", "640x480+0+0"};
    char *argv[] = {words[0].data(), words[1].data(), nullptr};
    display_ = GWInit(2, argv);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    GWShutdown(display_);
    // The other tests of this program draw in the shared display's context.
    if (GWDisplay *d = kovtest::shared_display.display) {
      Window w = None;
      GLXContext ctx = nullptr;
      if (GWContextGet(d, GWContextCurrent(d), &w, &ctx, nullptr, nullptr, nullptr, nullptr) == 0)
        glXMakeCurrent(d->x_display, w, ctx);
    }
  }

  // The window's width as the X server has it.
  int ServerWidth() {
    Window w = None;
    GWContextGet(display_, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr);
    XSync(display_->x_display, False);
    XWindowAttributes a;
    XGetWindowAttributes(display_->x_display, w, &a);
    return a.width;
  }

  GWDisplay *display_ = nullptr;
};

TEST_F(HotKeyRelease, FollowsCtrlAsItWasWhenTheKeyWentDown) {
  for (const HotKeyCase &c : kHotKeyCases) {
    SCOPED_TRACE(c.name);
    GWContextSize(display_, 640, 480);
    ASSERT_EQ(ServerWidth(), 640);

    // A core in a menu, as start-up leaves it.
    auto *core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
    KOVOptionsSetDefaults(&core->options);
    core->display = display_;
    auto *menu = static_cast<KOVMenu *>(calloc(1, sizeof(KOVMenu)));
    core->menus = &menu;
    core->total_menus = 1;
    core->cur_menu = 0;
    menu_calls = {};
    fake_calls_on = true;

    for (const KeyEvent &e : c.events) {
      display_->ctrl_key_state = e.ctrl ? 1 : 0;
      KOVKeyBoardCB(core, c.key, e.state, 0);
    }
    EXPECT_EQ(ServerWidth(), c.width);
    EXPECT_EQ(menu_calls.manage_key, c.menu_keys);
    fake_calls_on = false;

    display_->ctrl_key_state = 0;
    free(menu);
    free(core);
  }
}

}  // namespace
