// Game controller: keys, joystick axes, hats and buttons into control values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gctl/gctl.h"
#include "gctl/joyreader.h"
#include "gw/gw.h"

namespace {

// A stand-in for SDL: two joysticks whose raw values the tests set.
constexpr int kMaxFake = 2;
// Everything starts at zero: SDL starts without error, no joystick is connected, axes are centred
// and no button is down. SetUp assigns a fresh one before each test, so raw values and call counts
// do not leak from test to test.
struct FakeJoysticks {
  int init_rc = 0;
  int connected = 0;
  int axes[kMaxFake][8] = {};
  int hat[kMaxFake] = {};
  int buttons[kMaxFake][16] = {};
  int opened[kMaxFake] = {};
  int updates = 0;
} fake;

// Handles are addresses inside the fake, one per index.
char handle_storage[kMaxFake];
// The pointer only serves as a name and is never read through. It is non-null and differs per
// index, and Index turns it back into the index by subtracting the start of the array. Neither
// direction checks the range, so i must be below kMaxFake.
SDL_Joystick *Handle(int i) {
  return reinterpret_cast<SDL_Joystick *>(&handle_storage[i]);
}
int Index(SDL_Joystick *j) {
  return static_cast<int>(reinterpret_cast<char *>(j) - handle_storage);
}

// The entries are positional, so their order has to follow the members of GCtlJoystickReader. The
// lambdas capture nothing and reach the raw values through the global fake, which lets a test
// change an axis or button between two updates.
const GCtlJoystickReader kFakeReader = {
    [] { return fake.init_rc; },
    [] { return "no joystick driver"; },
    [] { return fake.connected; },
    [](int i) {
      // Counted per index, so a test can tell that a joystick was opened exactly once.
      fake.opened[i]++;
      return Handle(i);
    },
    [] { fake.updates++; },
    [](SDL_Joystick *j, int a) { return fake.axes[Index(j)][a]; },
    [](SDL_Joystick *j, int) { return fake.hat[Index(j)]; },
    [](SDL_Joystick *j, int b) { return fake.buttons[Index(j)][b]; },
    nullptr,
    nullptr,
};

// Button numbers of the set-up: rotate, air brakes, wheel brakes, zoom in,
// zoom out, hoist up, hoist down.
constexpr int kBtnRotate = 0, kBtnAir = 1, kBtnWheel = 2, kBtnZoomIn = 3, kBtnZoomOut = 4,
              kBtnHoistUp = 5, kBtnHoistDown = 6;

class GCtlTest : public ::testing::Test {
 protected:
  // The reader has to be in place before Make, because GCtlNew already starts the joysticks and
  // opens them.
  void SetUp() override {
    fake = FakeJoysticks{};
    GCtlSetJoystickReader(&kFakeReader);
  }
  // The controller goes first, while the reader that opened its joysticks is still set. gc_ may be
  // null here, since some tests delete their controllers themselves or never make one. Setting a
  // null reader brings back the real SDL one.
  void TearDown() override {
    GCtlDelete(gc_);
    GCtlSetJoystickReader(nullptr);
  }

  // A controller of the given kinds with joysticks of the given axis roles.
  GCtl *Make(int controllers, int total = 0, int roles0 = 0x1f, int roles1 = 0x1f,
             bool with_buttons = true) {
    // These values end with this function, so the controller cannot rely on them later. Make also
    // overwrites gc_ without deleting the old controller; a test that calls it in a loop must
    // delete and clear gc_ first.
    GCtlJoystickValues js[2] = {};
    const int roles[2] = {roles0, roles1};
    for (int i = 0; i < 2; i++) {
      js[i].axis_roles = roles[i];
      // Role b gets button number b, which is what makes the kBtn constants valid as raw button
      // indexes. -1 stands for a role without a button.
      for (int b = 0; b < GCtlTotalButtonRoles; b++) js[i].buttons[b] = with_buttons ? b : -1;
    }
    GCtlValues v{controllers, 0, js, total};
    gc_ = GCtlNew(&v);
    return gc_;
  }

  // t is the time of the event and lapsed the length of the last pass, both in milliseconds. Their
  // relation decides what a short tap leaves behind. Alt is always passed as 0; tests that need it
  // call GCtlHandleKey directly.
  void Key(int k, int pressed, long t, long lapsed = 16, int ctrl = 0, int shift = 0) {
    GCtlHandleKey(nullptr, gc_, k, pressed, 0, ctrl, shift, t, lapsed);
  }
  // dt, in seconds, sets how far values fall back and is independent of t. Tests can thus take a
  // large step, such as 0.1 s, without moving the time stamps to match.
  void Update(long t, float dt = 0.016f) { GCtlUpdate(gc_, 1, 0, 0, t, 16, dt); }

  GCtl *gc_ = nullptr;
};

TEST_F(GCtlTest, NewWithoutSetUpFails) {
  EXPECT_EQ(GCtlNew(nullptr), nullptr);
  EXPECT_STREQ(GCtlGetError(), "Game Controller Values not specified");
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  // A successful call clears the error text left by the failed one.
  EXPECT_STREQ(GCtlGetError(), "");
  EXPECT_EQ(gc_->controllers, GCtlTypeKeyboard);
}

// Axis numbers are packed: a role that is absent takes no number, so the later ones move down.
// 0x0b has no rudder (0x04), so the throttle (0x08) is axis 2; with 0x0f it is axis 3. The hat
// (0x10) takes the next two. 0x40 means a throttle and rudder unit and overrides the low bits, as
// 0xc3 shows, while 0x80 without 0x40 gives no axes at all.
TEST_F(GCtlTest, AxisNumbersFromRoleByte) {
  struct Case {
    int roles;
    int heading, bank, pitch, throttle, hat_x, hat_y;
  } cases[] = {
      {0x03, -1, 0, 1, -1, -1, -1},   {0x0b, -1, 0, 1, 2, -1, -1},
      {0x13, -1, 0, 1, -1, 2, 3},     {0x1b, -1, 0, 1, 2, 3, 4},
      {0x07, 2, 0, 1, -1, -1, -1},    {0x0f, 2, 0, 1, 3, -1, -1},
      {0x17, 2, 0, 1, -1, 3, 4},      {0x1f, 2, 0, 1, 3, 4, 5},
      {0x40, 0, -1, -1, 1, -1, -1},   {0xc3, 0, -1, -1, 1, -1, -1},
      {0x80, -1, -1, -1, -1, -1, -1}, {0x9f, -1, -1, -1, -1, -1, -1},
      {0x11f, 2, 0, 1, 3, 4, 5},  // only the low byte counts
      {0x00, -1, -1, -1, -1, -1, -1},
  };
  for (const Case &c : cases) {
    // No joystick is connected here, so the numbers come from the configuration alone.
    ASSERT_NE(Make(GCtlTypeJoystick, 1, c.roles), nullptr);
    const GCtlJoystick &js = gc_->joystick[0];
    const std::string name = "roles 0x" + std::to_string(c.roles);
    EXPECT_EQ(js.axis_heading, c.heading) << name;
    EXPECT_EQ(js.axis_bank, c.bank) << name;
    EXPECT_EQ(js.axis_pitch, c.pitch) << name;
    EXPECT_EQ(js.axis_throttle, c.throttle) << name;
    EXPECT_EQ(js.axis_hat_x, c.hat_x) << name;
    EXPECT_EQ(js.axis_hat_y, c.hat_y) << name;
    // Clearing the pointer keeps TearDown from deleting the last controller a second time.
    GCtlDelete(gc_);
    gc_ = nullptr;
  }
}

TEST_F(GCtlTest, EntryIMeansSdlJoystickI) {
  fake.connected = 1;
  // Capturing has to start before Make, as the message is printed while the controller is created.
  // It appears once although two joysticks are configured, because only one is connected.
  testing::internal::CaptureStderr();
  ASSERT_NE(Make(GCtlTypeJoystick, 2), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Found SDL Joystick\n");
  ASSERT_EQ(gc_->total_joysticks, 2);
  EXPECT_EQ(gc_->sdl_joystick[0], Handle(0));
  EXPECT_EQ(gc_->sdl_joystick[1], nullptr);  // not connected: configured, not read
  EXPECT_EQ(fake.opened[0], 1);
  EXPECT_EQ(gc_->joystick[1].buttons[kBtnHoistDown], kBtnHoistDown);
  EXPECT_EQ(gc_->sdl_joysticks, gc_->sdl_joystick);
  EXPECT_EQ(gc_->joysticks, gc_->joystick);
}

TEST_F(GCtlTest, SdlStartFailureKeepsAControllerWithoutJoysticks) {
  fake.init_rc = -1;
  testing::internal::CaptureStderr();
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 2), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unable to initialize SDL joysticks: no joystick driver\n");
  // Two joysticks were asked for, but after a failed start none is kept, and the update must then
  // not call the reader.
  EXPECT_EQ(gc_->total_joysticks, 0);
  EXPECT_EQ(gc_->joystick, nullptr);
  Update(0);
  EXPECT_EQ(fake.updates, 0);
}

TEST_F(GCtlTest, RealSdlWithNoJoysticks) {
  GCtlSetJoystickReader(nullptr);
  testing::internal::CaptureStderr();
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 2), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // Either SDL started and found nothing, or it could not start at all.
  EXPECT_EQ(err.find("Found SDL Joystick"), std::string::npos) << err;
  // This branch holds only on a machine with no joystick plugged in. The keyboard part below has
  // to work whichever way SDL went.
  if (gc_->total_joysticks == 2) {
    EXPECT_EQ(gc_->sdl_joystick[0], nullptr);
    EXPECT_EQ(gc_->sdl_joystick[1], nullptr);
  }
  Key(GWKeyRight, 1, 0);
  Update(10);
  EXPECT_EQ(gc_->bank, 1.0f);
}

// Raw values are divided by 32768, so the negative end reaches exactly -1 and the positive end
// stops just short of 1. Pitch is negated. The throttle is (1 - raw / 32768) / 2: -32768 gives 1,
// 0 gives 0.5 and 32767 gives 1 / 65536. Dividing by powers of two is exact in float, which is why
// EXPECT_EQ is enough.
TEST_F(GCtlTest, JoystickAxes) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x1f), nullptr);
  struct Case {
    const char *name;
    int bank, pitch, heading, throttle;
    float e_bank, e_pitch, e_heading, e_throttle;
  } cases[] = {
      {"centred", 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.5f},
      {"full left, back, left rudder, lever forward", -32768, -32768, -32768, -32768, -1.0f, 1.0f,
       -1.0f, 1.0f},
      {"full right, forward, right rudder, lever back", 32767, 32767, 32767, 32767,
       32767 / 32768.0f, -32767 / 32768.0f, 32767 / 32768.0f, 1.52587890625e-05f},
      {"half", 16384, -16384, 8192, 0, 0.5f, 0.5f, 0.25f, 0.5f},
  };
  for (const Case &c : cases) {
    fake.axes[0][0] = c.bank;
    fake.axes[0][1] = c.pitch;
    fake.axes[0][2] = c.heading;
    fake.axes[0][3] = c.throttle;
    Update(100);
    EXPECT_EQ(gc_->bank, c.e_bank) << c.name;
    EXPECT_EQ(gc_->pitch, c.e_pitch) << c.name;
    EXPECT_EQ(gc_->heading, c.e_heading) << c.name;
    EXPECT_EQ(gc_->throttle, c.e_throttle) << c.name;
  }
  EXPECT_EQ(gc_->last_updated, 100);
}

// On a throttle and rudder unit axis 0 is the rudder and axis 1 the throttle. The same raw axis 0
// would be the bank on a stick, so the bank has to stay 0.
TEST_F(GCtlTest, ThrottleRudderRoles) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x40), nullptr);
  fake.axes[0][0] = -16384;
  fake.axes[0][1] = -32768;
  Update(0);
  EXPECT_EQ(gc_->heading, -0.5f);
  EXPECT_EQ(gc_->throttle, 1.0f);
  EXPECT_EQ(gc_->bank, 0.0f);
}

// The hat value is a set of bits: 1 up, 2 right, 4 down, 8 left. 3 is therefore up and right, (1,
// 1). Sets with opposite directions, such as 5 or 10, and values out of range centre the hat. As 5
// follows 12, its zeros must be written and cannot be left over.
TEST_F(GCtlTest, HatPositions) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x13), nullptr);
  struct Case {
    int hat;
    float x, y;
  } cases[] = {
      {0, 0, 0},  {1, 0, 1},  {2, 1, 0},  {3, 1, 1},    {4, 0, -1},
      {6, 1, -1}, {8, -1, 0}, {9, -1, 1}, {12, -1, -1}, {5, 0, 0},
      {7, 0, 0},  {10, 0, 0}, {11, 0, 0}, {13, 0, 0},   {255, 0, 0},
  };
  for (const Case &c : cases) {
    fake.hat[0] = c.hat;
    Update(0);
    EXPECT_EQ(gc_->hat_x, c.x) << "hat " << c.hat;
    EXPECT_EQ(gc_->hat_y, c.y) << "hat " << c.hat;
  }
}

TEST_F(GCtlTest, HeldArrowKeyStopsAxesButNotTheHat) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 1, 0x1f), nullptr);
  fake.axes[0][0] = 16384;
  fake.hat[0] = 2;
  Key(GWKeyUp, 1, 0);
  EXPECT_EQ(gc_->axis_kb_state, 1);
  Update(16);
  EXPECT_EQ(gc_->pitch, 1.0f);  // the key, not the stick
  EXPECT_EQ(gc_->bank, 0.0f);   // not read while the key drives the axes
  // The hat is read; while the keys drive the axes it also eases back.
  EXPECT_FLOAT_EQ(gc_->hat_x, 1.0f - 2.0f * 0.016f);
  // The key was down for 200 ms, longer than the 16 ms pass, so no tap fraction remains and the
  // next update reads the stick again: 16384 / 32768 = 0.5.
  Key(GWKeyUp, 0, 200);
  Update(216);
  EXPECT_EQ(gc_->bank, 0.5f);
}

TEST_F(GCtlTest, RotateButtonTurnsBankIntoHeading) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 1, 0x03), nullptr);
  fake.axes[0][0] = -16384;
  fake.buttons[0][kBtnRotate] = 1;
  // Axes are read before buttons, so this pass still takes the stick as bank.
  Update(0);  // the button sets Ctrl for the next pass
  EXPECT_EQ(gc_->ctrl_state, 1);
  EXPECT_EQ(gc_->bank, -0.5f);
  // In rotate mode the bank is not read and, being no joystick's, falls back.
  Update(16, 0.1f);
  EXPECT_EQ(gc_->heading, -0.5f);
  EXPECT_FLOAT_EQ(gc_->bank, -0.2f);
  fake.buttons[0][kBtnRotate] = 0;
  Update(48);
  EXPECT_EQ(gc_->ctrl_state, 0);
}

TEST_F(GCtlTest, ZoomAndHoistButtons) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x03), nullptr);
  fake.buttons[0][kBtnZoomIn] = 1;
  fake.buttons[0][kBtnHoistDown] = 1;
  Update(0);
  EXPECT_EQ(gc_->zoom_in_state, 1);
  EXPECT_EQ(gc_->zoom_in_coeff, 1.0f);
  EXPECT_EQ(gc_->zoom_out_state, 0);
  EXPECT_EQ(gc_->hoist_down_state, 1);
  EXPECT_EQ(gc_->hoist_down_coeff, 1.0f);
  EXPECT_EQ(gc_->hoist_up_coeff, 0.0f);
  // Without the keyboard kind nothing eases back, so a button let go takes its coefficient
  // straight to 0.
  fake.buttons[0][kBtnZoomIn] = 0;
  fake.buttons[0][kBtnHoistDown] = 0;
  fake.buttons[0][kBtnHoistUp] = 1;
  fake.buttons[0][kBtnZoomOut] = 1;
  Update(16);
  EXPECT_EQ(gc_->zoom_in_coeff, 0.0f);
  EXPECT_EQ(gc_->zoom_out_coeff, 1.0f);
  EXPECT_EQ(gc_->hoist_down_coeff, 0.0f);
  EXPECT_EQ(gc_->hoist_up_state, 1);
}

TEST_F(GCtlTest, AirBrakeButtonTogglesOncePerPress) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x03), nullptr);
  fake.buttons[0][kBtnAir] = 1;
  // Ten passes is an even number on purpose of the check: toggling on every pass would end at off,
  // toggling on the press alone ends at on. The two passes of the second press work the same way.
  for (int i = 0; i < 10; i++) Update(i * 16);
  EXPECT_EQ(gc_->air_brakes_state, 1);
  EXPECT_EQ(gc_->air_brakes_coeff, 1.0f);
  fake.buttons[0][kBtnAir] = 0;
  Update(200);
  EXPECT_EQ(gc_->air_brakes_state, 1);
  fake.buttons[0][kBtnAir] = 1;
  Update(216);
  Update(232);
  EXPECT_EQ(gc_->air_brakes_state, 0);
  EXPECT_EQ(gc_->air_brakes_coeff, 0.0f);
}

// Unlike the air brakes, the wheel brakes follow the button level on each pass. Adding Shift while
// the button is down turns On into Parking, and letting the button go clears Parking too.
TEST_F(GCtlTest, WheelBrakeButtonWithShiftParks) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 1, 0x03), nullptr);
  fake.buttons[0][kBtnWheel] = 1;
  Update(0);
  EXPECT_EQ(gc_->wheel_brakes_state, GCtlWheelBrakesOn);
  Key(GWKeyShift, 1, 5, 16, 0, 1);  // Shift held (no button key: buttons still read)
  Update(16);
  EXPECT_EQ(gc_->wheel_brakes_state, GCtlWheelBrakesParking);
  EXPECT_EQ(gc_->wheel_brakes_coeff, 1.0f);
  fake.buttons[0][kBtnWheel] = 0;
  Update(32);
  EXPECT_EQ(gc_->wheel_brakes_state, GCtlWheelBrakesOff);
  EXPECT_EQ(gc_->wheel_brakes_coeff, 0.0f);
}

TEST_F(GCtlTest, NoButtonNumbersReadAsNotPressed) {
  fake.connected = 1;
  ASSERT_NE(Make(GCtlTypeJoystick, 1, 0x03, 0x03, false), nullptr);
  fake.buttons[0][0] = fake.buttons[0][1] = fake.buttons[0][2] = 1;
  // Set by hand, because with a rotate button configured an unpressed button would clear Ctrl.
  gc_->ctrl_state = 1;
  Update(0);
  EXPECT_EQ(gc_->air_brakes_state, 0);
  EXPECT_EQ(gc_->wheel_brakes_state, GCtlWheelBrakesOff);
  EXPECT_EQ(gc_->ctrl_state, 1);  // no rotate button: Ctrl is left alone
}

// What counts is the configured role, not a live device. 0x03 covers the bank, so it keeps 0.5,
// while the hat is left to the keyboard: 0.5 - 2 * 0.1 = 0.3.
TEST_F(GCtlTest, UnconnectedJoystickStillHoldsItsAxes) {
  fake.connected = 0;
  ASSERT_NE(Make(GCtlTypeJoystick | GCtlTypeKeyboard, 1, 0x03), nullptr);
  gc_->bank = 0.5f;
  gc_->hat_x = 0.5f;
  Update(0, 0.1f);
  EXPECT_EQ(gc_->bank, 0.5f);         // provided by the configured stick: no fall-back
  EXPECT_FLOAT_EQ(gc_->hat_x, 0.3f);  // no hat configured: falls back at 2 per second
}

TEST_F(GCtlTest, ArrowTapLeavesAFractionThatFallsBack) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key(GWKeyRight, 1, 1000, 40);
  EXPECT_EQ(gc_->bank, 1.0f);
  EXPECT_EQ(gc_->axis_key_state[GCtlAxisKeyBank], 1);
  // Down for 20 ms of a 40 ms pass leaves 20 / 40 = 0.5. The update then takes off 3 * 0.1, giving
  // 0.2, and the next step of 0.3 is cut at 0.
  Key(GWKeyRight, 0, 1020, 40);
  EXPECT_EQ(gc_->bank, 0.5f);
  EXPECT_EQ(gc_->axis_key_state[GCtlAxisKeyBank], 0);
  EXPECT_EQ(gc_->axis_kb_state, 0);
  Update(1040, 0.1f);
  EXPECT_FLOAT_EQ(gc_->bank, 0.2f);
  Update(1080, 0.1f);
  EXPECT_EQ(gc_->bank, 0.0f);  // never crosses 0
}

TEST_F(GCtlTest, ArrowHeldLongerThanAPass) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key(GWKeyRight, 1, 0);
  for (long t = 16; t < 300; t += 16) {
    Update(t);
    EXPECT_EQ(gc_->bank, 1.0f);
  }
  // A key held for a whole pass or longer has already acted at full value in the updates, so its
  // release leaves 0 and no fraction.
  Key(GWKeyRight, 0, 300);
  EXPECT_EQ(gc_->bank, 0.0f);
}

// Each case names the value it expects to change through a pointer to member, and starts with a
// new controller so that no earlier key is still held.
TEST_F(GCtlTest, ArrowKeysByModifier) {
  struct Case {
    const char *name;
    int key, ctrl, shift;
    float GCtl::*value;
    float expect;
  } cases[] = {
      {"Up is pitch forward", GWKeyUp, 0, 0, &GCtl::pitch, 1.0f},
      {"Down is pitch back", GWKeyDown, 0, 0, &GCtl::pitch, -1.0f},
      {"Shift+Up is hat up", GWKeyUp, 0, 1, &GCtl::hat_y, 1.0f},
      {"Shift+Down is hat down", GWKeyDown, 0, 1, &GCtl::hat_y, -1.0f},
      {"Left is bank left", GWKeyLeft, 0, 0, &GCtl::bank, -1.0f},
      {"Shift+Right is hat right", GWKeyRight, 0, 1, &GCtl::hat_x, 1.0f},
      {"Ctrl+Left is rudder left", GWKeyLeft, 1, 0, &GCtl::heading, -1.0f},
      {"Ctrl wins over Shift", GWKeyRight, 1, 1, &GCtl::heading, 1.0f},
  };
  for (const Case &c : cases) {
    ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
    Key(c.key, 1, 0, 16, c.ctrl, c.shift);
    EXPECT_EQ(gc_->*c.value, c.expect) << c.name;
    EXPECT_EQ(gc_->axis_kb_state, 1) << c.name;
    GCtlDelete(gc_);
    gc_ = nullptr;
  }
}

TEST_F(GCtlTest, ModifierLetGoFirstStillReleasesTheAxis) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key(GWKeyLeft, 1, 0, 16, 1);
  EXPECT_EQ(gc_->heading, -1.0f);
  Key(GWKeyCtrl, 0, 100);
  // Without this the heading would count as held for good and never fall back. It is freed but not
  // set to a tap fraction: it stays at -1 and the update eases it to -1 + 3 * 0.1 = -0.7.
  Key(GWKeyLeft, 0, 200);  // chooses the bank, yet frees the heading too
  EXPECT_EQ(gc_->axis_key_state[GCtlAxisKeyHeading], 0);
  Update(216, 0.1f);
  EXPECT_FLOAT_EQ(gc_->heading, -0.7f);
}

TEST_F(GCtlTest, RepeatedPressDoesNotRestartTheTap) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key(GWKeyDown, 1, 0, 40);
  Key(GWKeyDown, 1, 30, 40);  // auto-repeat press: the first press time stays
  Key(GWKeyDown, 0, 35, 40);
  // Counted from the press at 0, so 35 / 40; counting from the repeat at 30 would give only 5 /
  // 40. The sign of the held value is kept.
  EXPECT_FLOAT_EQ(gc_->pitch, -35.0f / 40.0f);
  Key(GWKeyDown, 1, 100, 0);
  // Zero time held over a zero pass must give 0 and not a division by zero.
  Key(GWKeyDown, 0, 100, 0);  // no elapsed pass: nothing left
  EXPECT_EQ(gc_->pitch, 0.0f);
}

// A digit sets the throttle to a tenth of its value on press and on release alike, with 0 meaning
// full. The page keys step by 0.01, or 0.1 with Shift, on press only, and the result stays within
// 0 to 1.
TEST_F(GCtlTest, ThrottleKeys) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  struct Step {
    const char *name;
    int key, pressed, shift;
    float before, after;
  } steps[] = {
      {"5 on press", '5', 1, 0, 0.0f, 0.5f},
      {"5 again on release", '5', 0, 0, 0.2f, 0.5f},
      {"0 is full", '0', 1, 0, 0.0f, 1.0f},
      {"9", '9', 0, 0, 0.0f, 0.9f},
      {"PageUp", GWKeyPageUp, 1, 0, 0.5f, 0.51f},
      {"PageUp with Shift stops at 1", GWKeyPageUp, 1, 1, 0.95f, 1.0f},
      {"PageUp release changes nothing", GWKeyPageUp, 0, 0, 0.5f, 0.5f},
      {"PageDown with Shift", GWKeyPageDown, 1, 1, 0.5f, 0.4f},
      {"PageDown stops at 0", GWKeyPageDown, 1, 0, 0.005f, 0.0f},
  };
  for (const Step &s : steps) {
    // The steps share one controller, so each sets its own starting value.
    gc_->throttle = s.before;
    Key(s.key, s.pressed, 0, 16, 0, s.shift);
    EXPECT_FLOAT_EQ(gc_->throttle, s.after) << s.name;
  }
  // The last step left the throttle at 0, so one press gives 0.01. Ten seconds of fall-back would
  // wipe that out if the throttle took part in it.
  Key(GWKeyPageUp, 1, 0);
  EXPECT_EQ(gc_->axis_kb_state, 1);
  Key(GWKeyPageUp, 0, 10);
  EXPECT_EQ(gc_->axis_kb_state, 0);
  Update(16, 10.0f);
  EXPECT_FLOAT_EQ(gc_->throttle, 0.01f);  // the throttle never falls back
}

TEST_F(GCtlTest, ZoomAndWheelBrakeKeys) {
  struct Case {
    const char *name;
    int key;
    int GCtl::*state;
    float GCtl::*coeff;
    int on;
  } cases[] = {
      {"+ zooms in", '+', &GCtl::zoom_in_state, &GCtl::zoom_in_coeff, 1},
      {"= zooms in", '=', &GCtl::zoom_in_state, &GCtl::zoom_in_coeff, 1},
      {"- zooms out", '-', &GCtl::zoom_out_state, &GCtl::zoom_out_coeff, 1},
      {"_ zooms out", '_', &GCtl::zoom_out_state, &GCtl::zoom_out_coeff, 1},
      {". brakes", '.', &GCtl::wheel_brakes_state, &GCtl::wheel_brakes_coeff, GCtlWheelBrakesOn},
      {"> brakes", '>', &GCtl::wheel_brakes_state, &GCtl::wheel_brakes_coeff, GCtlWheelBrakesOn},
      {"Delete brakes", GWKeyDelete, &GCtl::wheel_brakes_state, &GCtl::wheel_brakes_coeff,
       GCtlWheelBrakesOn},
  };
  for (const Case &c : cases) {
    ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
    Key(c.key, 1, 0, 40, 0, 1);  // Shift never gives the parking brake from keys
    EXPECT_EQ(gc_->*c.state, c.on) << c.name;
    EXPECT_EQ(gc_->*c.coeff, 1.0f) << c.name;
    EXPECT_EQ(gc_->button_kb_state, 1) << c.name;
    Update(10);
    EXPECT_EQ(gc_->*c.coeff, 1.0f) << c.name << ": held keeps it";
    // Down for 10 ms of a 40 ms pass: 10 / 40 = 0.25. State and coefficient part here, since the
    // state is off at once while the fraction remains to fall back.
    Key(c.key, 0, 10, 40);
    EXPECT_EQ(gc_->*c.state, 0) << c.name;
    EXPECT_EQ(gc_->*c.coeff, 0.25f) << c.name << ": a tap leaves a fraction";
    EXPECT_EQ(gc_->button_kb_state, 0) << c.name;
    GCtlDelete(gc_);
    gc_ = nullptr;
  }
}

// Over 0.25 s the zooms move by 0.4 (1.6 per second), the wheel brakes by 0.125 (0.5 per second)
// and the hat by 0.5 (2 per second). Negative values rise towards 0 by the same amount. Air brakes
// and hoist do not fall back.
TEST_F(GCtlTest, KeyFallBackRates) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  gc_->zoom_in_coeff = 1.0f;
  gc_->zoom_out_coeff = -1.0f;
  gc_->wheel_brakes_coeff = 1.0f;
  gc_->hat_y = -1.0f;
  gc_->air_brakes_coeff = 1.0f;
  gc_->hoist_up_coeff = 1.0f;
  Update(0, 0.25f);
  EXPECT_FLOAT_EQ(gc_->zoom_in_coeff, 0.6f);
  EXPECT_FLOAT_EQ(gc_->zoom_out_coeff, -0.6f);
  EXPECT_FLOAT_EQ(gc_->wheel_brakes_coeff, 0.875f);
  EXPECT_FLOAT_EQ(gc_->hat_y, -0.5f);
  EXPECT_EQ(gc_->air_brakes_coeff, 1.0f);
  EXPECT_EQ(gc_->hoist_up_coeff, 1.0f);
  // Held values do not fall back.
  gc_->wheel_brakes_state = GCtlWheelBrakesOn;
  // A non-zero state marks a value as held, which is all the fall-back looks at here; no key press
  // is needed.
  gc_->zoom_in_state = 1;
  Update(1, 0.25f);
  EXPECT_FLOAT_EQ(gc_->wheel_brakes_coeff, 0.875f);
  EXPECT_FLOAT_EQ(gc_->zoom_in_coeff, 0.6f);
}

TEST_F(GCtlTest, AirBrakeKeyTogglesOnPress) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key('b', 1, 0);
  EXPECT_EQ(gc_->air_brakes_state, 1);
  EXPECT_EQ(gc_->air_brakes_coeff, 1.0f);
  EXPECT_EQ(gc_->button_kb_state, 1);
  // The release only ends the keyboard's hold on the buttons; the brakes stay as the press left
  // them.
  Key('b', 0, 10);
  EXPECT_EQ(gc_->air_brakes_state, 1);
  EXPECT_EQ(gc_->button_kb_state, 0);
  Key('b', 1, 20);
  EXPECT_EQ(gc_->air_brakes_state, 0);
  EXPECT_EQ(gc_->air_brakes_coeff, 0.0f);
  // The third press turns the brakes on again, so the reset has something to clear.
  Key('b', 1, 30);
  GCtlResetValues(gc_);
  EXPECT_EQ(gc_->air_brakes_state, 0);
  EXPECT_EQ(gc_->air_brakes_ms, 0);
  EXPECT_EQ(gc_->air_brakes_coeff, 0.0f);
}

// Without the keyboard kind a key event changes nothing, not even the modifier states, and a
// pointer event leaves the bank alone too.
TEST_F(GCtlTest, KeysNeedTheKeyboardKind) {
  ASSERT_NE(Make(GCtlTypePointer), nullptr);
  Key('5', 1, 0, 16, 1, 1);
  GCtlHandleKey(nullptr, gc_, 'b', 1, 1, 1, 1, 0, 16);
  EXPECT_EQ(gc_->throttle, 0.0f);
  EXPECT_EQ(gc_->air_brakes_state, 0);
  EXPECT_EQ(gc_->alt_state, 0);
  gc_->bank = 0.5f;
  Update(0, 1.0f);
  EXPECT_EQ(gc_->bank, 0.5f);  // no keyboard: no fall-back
  GCtlHandlePointer(nullptr, gc_, 1, 1, 10, 10, 0, 16);
  EXPECT_EQ(gc_->bank, 0.5f);
}

TEST_F(GCtlTest, ModifierStatesComeFromEveryKey) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  // Any non-zero modifier, such as 5 or -1, is stored as 1.
  GCtlHandleKey(nullptr, gc_, 'q', 1, 5, 0, -1, 0, 16);
  EXPECT_EQ(gc_->alt_state, 1);
  EXPECT_EQ(gc_->ctrl_state, 0);
  EXPECT_EQ(gc_->shift_state, 1);
}

TEST_F(GCtlTest, ResetTimmersZeroesEveryStamp) {
  ASSERT_NE(Make(GCtlTypeKeyboard), nullptr);
  Key(GWKeyUp, 1, 500);
  Key(GWKeyLeft, 1, 500, 16, 1);
  Key('+', 1, 500);
  Key('.', 1, 500);
  Key('b', 1, 500);
  Update(600);
  // The keys above do not touch these three stamps, so they are set by hand to give the reset
  // something to clear.
  gc_->hoist_up_ms = gc_->hoist_down_ms = gc_->zoom_out_ms = 700;
  GCtlResetTimmers(gc_);
  EXPECT_EQ(gc_->last_updated, 0);
  for (long ms : gc_->axis_key_ms) EXPECT_EQ(ms, 0);
  EXPECT_EQ(gc_->zoom_in_ms + gc_->zoom_out_ms + gc_->hoist_up_ms + gc_->hoist_down_ms, 0);
  EXPECT_EQ(gc_->air_brakes_ms + gc_->wheel_brakes_ms, 0);
  EXPECT_EQ(gc_->pitch, 1.0f);  // values stay
}

// There is nothing to compare: the test passes if each call returns. TearDown depends on the last
// one whenever gc_ is null.
TEST_F(GCtlTest, NullControllerIsIgnored) {
  GCtlUpdate(nullptr, 0, 0, 0, 0, 0, 1.0f);
  GCtlHandleKey(nullptr, nullptr, 'b', 1, 0, 0, 0, 0, 0);
  GCtlHandlePointer(nullptr, nullptr, 0, 0, 0, 0, 0, 0);
  GCtlResetValues(nullptr);
  GCtlResetTimmers(nullptr);
  GCtlDelete(nullptr);
}

}  // namespace
