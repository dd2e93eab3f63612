// The "Fullscreen" switch of the graphics options shows the mode in force:
// when the window cannot go full screen the switch falls back to off, in its
// record and on the screen.
#include "core/pass.h"
#include "gw/gwx.h"
#include "menu/menugeom.h"
#include "menu/menuinput.h"
#include "menu/menuswitch.h"
#include "tests/menu/menutree_fixture.h"

namespace menutest {
namespace {

constexpr int kFullScreenSwitch = 561;
const Rgb kOnFace{0, 200, 0};
const Rgb kOffFace{200, 0, 0};

class FullScreenSwitch : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    ASSERT_NE(FreshDisplay(), nullptr);
    Build();
    core.options.last_full_screen = 0;
    KOVMenuSwitchToMenu(&core, "Options Graphics");
    sw = ByID<KOVMenuSwitch>("Options Graphics", kFullScreenSwitch, &slot);
    ASSERT_NE(sw, nullptr);
    // Faces of known colours, so that the drawn face tells the state.
    on = SolidImage(48, 48, kOnFace[0], kOnFace[1], kOnFace[2]);
    off = SolidImage(48, 48, kOffFace[0], kOffFace[1], kOffFace[2]);
    sw->on_image = on;
    sw->off_image = off;
    KOVMenuDrawAll(core.display, Menu("Options Graphics"));
    GWSwapBuffer(core.display);
  }
  void TearDown() override {
    if (sw != nullptr) sw->on_image = sw->off_image = nullptr;
    KOVImageDelete(on);
    KOVImageDelete(off);
    // The failure dialog is left mapped by the full-screen toggle.
    GWXWidgetUnmap(core.display, &core.display->message_dialog);
    MenuTree::TearDown();
  }
  // The middle of the switch's face as drawn last (the swap keeps the back
  // buffer's pixels).
  Rgb Face() {
    KOVMenuWin win;
    KOVMenuWindowSize(core.display, &win);
    const KOVMenuBox f = KOVMenuSwitchFrame(win, sw);
    return Pixel(f.cx, f.top + 2 + 24);
  }

  KOVMenuSwitch *sw = nullptr;
  int slot = -1;
  KOVImage *on = nullptr, *off = nullptr;
};

TEST_F(FullScreenSwitch, ShowsTheModeInForceAfterATry) {
  ASSERT_TRUE(Near(Face(), kOffFace));
  KOVMenu *menu = Menu("Options Graphics");
  menu->selected_object = slot;
  KOVMenuManageKey(core.display, menu, '\n', 1);
  const int in_force = GWContextIsFullScreen(core.display) ? 1 : 0;
  EXPECT_EQ(core.options.last_full_screen, in_force);
  EXPECT_EQ(sw->state, in_force);
  EXPECT_TRUE(Near(Face(), in_force ? kOnFace : kOffFace)) << "the face drawn last";
  if (in_force) KOVFullScreen(&core);
}

}  // namespace
}  // namespace menutest
