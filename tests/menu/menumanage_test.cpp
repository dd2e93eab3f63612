// Per-pass menu work and the joystick test display, with joystick values fed
// through the controller's joystick reader: button pick-up into the
// button-number spins (the joystick is opened once, not every pass), the
// display's geometry and its markers on screen.
#include <cstring>

#include "gctl/gctl.h"
#include "menu/menudraw.h"
#include "menu/menumanage.h"
#include "menu/menuoptcb.h"
#include "menu/menuswitch.h"
#include "tests/menu/fake_joysticks.h"
#include "tests/menu/menutree_fixture.h"

namespace menutest {
namespace {

class JoystickPages : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    fake = FakeJoysticks();
    GCtlSetJoystickReader(&kFakeReader);
    Build();
  }
  void TearDown() override {
    GCtlDelete(core.gctl);
    core.gctl = nullptr;
    GCtlSetJoystickReader(nullptr);
    MenuTree::TearDown();
  }
  // A controller with that many joysticks (pitch, bank and throttle axes).
  void MakeController(int joysticks) {
    fake.connected = joysticks;
    GCtlJoystickValues js[2] = {};
    for (auto &j : js) {
      j.axis_roles = GCtlAxisRolePitch | GCtlAxisRoleBank | GCtlAxisRoleThrottle;
      for (int &b : j.buttons) b = -1;
    }
    GCtlValues v{GCtlTypeKeyboard | GCtlTypeJoystick, 0, js, joysticks};
    core.gctl = GCtlNew(&v);
    ASSERT_NE(core.gctl, nullptr);
  }
  KOVMenuSpin *ButtonSpin(int id) { return ByID<KOVMenuSpin>("Options Controler JS Buttons", id); }
  void Pass() { KOVMenuManage(&core, KOVGetCurrentMenuPtr(&core)); }
};

TEST_F(JoystickPages, HeldButtonIsPickedUpAsItsNumber) {
  MakeController(2);
  KOVMenuSwitchToMenu(&core, "Options Controler JS Buttons");
  fake.buttons[0][3] = 1;  // button 4
  Pass();
  EXPECT_EQ(ButtonSpin(531)->cur_value, 4);
  EXPECT_EQ(core.options.js0_button_mappings[0], 3) << "the rotate modifier is shown above";

  fake.buttons[0][3] = 0;
  fake.buttons[0][1] = fake.buttons[0][4] = 1;  // buttons 2 and 5
  Pass();
  EXPECT_EQ(ButtonSpin(531)->cur_value, 2);

  // Joystick 2's button 3 while the first spin shows "3": the second spin
  // is compared with its own value.
  fake.buttons[0][1] = fake.buttons[0][4] = 0;
  ButtonSpin(531)->cur_value = 3;
  fake.buttons[1][2] = 1;
  Pass();
  EXPECT_EQ(ButtonSpin(533)->cur_value, 3);
  EXPECT_EQ(core.options.js1_button_mappings[0], 2);
}

TEST_F(JoystickPages, PickUpOpensAMissingJoystickOnce) {
  MakeController(1);
  const int opened_by_setup = fake.opened[0];
  core.gctl->sdl_joysticks[0] = nullptr;  // as when the joystick was not there at set-up
  KOVMenuSwitchToMenu(&core, "Options Controler JS Buttons");
  fake.buttons[0][6] = 1;
  for (int i = 0; i < 5; i++) Pass();
  EXPECT_EQ(fake.opened[0] - opened_by_setup, 1);
  EXPECT_EQ(ButtonSpin(531)->cur_value, 7);
}

TEST_F(JoystickPages, WithoutJoysticksNothingChanges) {
  fake.connected = 1;
  GCtlValues v{GCtlTypeKeyboard, 0, nullptr, 0};
  core.gctl = GCtlNew(&v);
  KOVMenuSwitchToMenu(&core, "Options Controler JS Buttons");
  const int before = ButtonSpin(531)->cur_value;
  fake.buttons[0][0] = 1;
  Pass();
  EXPECT_EQ(ButtonSpin(531)->cur_value, before);
  EXPECT_EQ(fake.opened[0], 0);
}

TEST(JoystickTestLayout, StickBoxAndMarkersFollowTheValues) {
  GCtl gc{};
  KOVJoystickTestLayout l = KOVJoystickTestLayoutFor(0, 0, 600, 400, &gc);
  EXPECT_EQ(l.box_width, 320);
  EXPECT_EQ(l.box_height, 325);
  const struct {
    const char *name;
    float bank, pitch, throttle, heading;
    int stick_x, stick_y, throttle_top, heading_x;
  } cases[] = {
      {"Centred", 0, 0, 0, 0, 190, 192, 30, 190},
      {"ForwardIsUp", 0, 1, 1, 0, 190, 30, 30 + 0, 190},
      {"BackRightClamped", 2, -3, 0.5f, -1, 350, 192 + 162, 30 + 170, 30},
  };
  for (const auto &c : cases) {
    gc.bank = c.bank;
    gc.pitch = c.pitch;
    gc.throttle = c.throttle;
    gc.heading = c.heading;
    l = KOVJoystickTestLayoutFor(0, 0, 600, 400, &gc);
    EXPECT_EQ(l.stick_x, c.stick_x) << c.name;
    EXPECT_EQ(l.stick_y, c.stick_y) << c.name;
    EXPECT_EQ(l.heading_x, c.heading_x) << c.name;
    if (c.throttle == 0.5f) {
      EXPECT_EQ(l.throttle_top, 30 + 170) << c.name;
    }
  }
}

// Yellow pixels in the 15 x 15 square around a point of the back buffer.
int YellowAround(int cx, int cy) {
  int n = 0;
  for (int y = cy - 7; y <= cy + 7; y++)
    for (int x = cx - 7; x <= cx + 7; x++) {
      const auto p = Pixel(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] < 50) n++;
    }
  return n;
}

TEST_F(JoystickPages, DisplayShowsTheFedStickPosition) {
  MakeController(1);
  fake.axes[0][0] = 16384;   // bank half right
  fake.axes[0][1] = -16384;  // pitch half forward
  GCtlUpdate(core.gctl, 0, 0, 0, 0, 0, 1.0f);
  ASSERT_NEAR(core.gctl->bank, 0.5f, 1e-3);
  ASSERT_NEAR(core.gctl->pitch, 0.5f, 1e-3);

  KOVMenuGLStateReset(core.display);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  int dummy = 0;
  KOVMenuOptionsJoystickTestDrawCB(core.display, nullptr, &dummy, kOptJoystickTest, &core, 0, 0,
                                   kWinW, kWinH);
  gl.Finish();
  const KOVJoystickTestLayout l = KOVJoystickTestLayoutFor(0, 0, kWinW, kWinH, core.gctl);
  // 240 x 240: box 160 x 165 from (30, 30); half right and half forward.
  EXPECT_EQ(l.stick_x, 30 + 80 + 40);
  EXPECT_EQ(l.stick_y, 30 + 82 - 41);
  EXPECT_GE(YellowAround(l.stick_x, l.stick_y), 20) << "stick marker where the values put it";
  EXPECT_EQ(YellowAround(30 + 80, 30 + 82), 0) << "no marker at the centre";
}

TEST_F(JoystickPages, TestPageRedrawsOnlyWithJoysticks) {
  KOVMenuSwitchToMenu(&core, "Options Controler Test");
  Pass();  // no controller: nothing to redraw, nothing opened
  EXPECT_EQ(fake.opened[0], 0);
  MakeController(1);
  core.gctl->sdl_joysticks[0] = nullptr;
  Pass();
  Pass();
  EXPECT_NE(core.gctl->sdl_joysticks[0], nullptr) << "the display keeps the handle it opened";
}

}  // namespace
}  // namespace menutest
