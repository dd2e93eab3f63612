// Two joysticks fed through the game controller's joystick reader in place of
// SDL, for the menu tests: the tests set how many are connected and their raw
// axes and buttons, and count how often each is opened.
#ifndef KOV_TESTS_MENU_FAKE_JOYSTICKS_H
#define KOV_TESTS_MENU_FAKE_JOYSTICKS_H

#include "gctl/joyreader.h"

namespace menutest {

constexpr int kFakeJoysticks = 2;

struct FakeJoysticks {
  int connected = 0;
  int axes[kFakeJoysticks][8] = {};
  int buttons[kFakeJoysticks][16] = {};
  int opened[kFakeJoysticks] = {};
};
inline FakeJoysticks fake;

// Handles are addresses inside this array, one per index.
inline char fake_handles[kFakeJoysticks];
inline SDL_Joystick *FakeHandle(int i) {
  return reinterpret_cast<SDL_Joystick *>(&fake_handles[i]);
}
inline int FakeIndex(SDL_Joystick *j) {
  return static_cast<int>(reinterpret_cast<char *>(j) - fake_handles);
}

// Four axes and sixteen buttons each; no hat.
inline const GCtlJoystickReader kFakeReader = {
    [] { return 0; },
    [] { return ""; },
    [] { return fake.connected; },
    [](int i) {
      fake.opened[i]++;
      return FakeHandle(i);
    },
    [] {},
    [](SDL_Joystick *j, int a) { return fake.axes[FakeIndex(j)][a]; },
    [](SDL_Joystick *, int) { return 0; },
    [](SDL_Joystick *j, int b) { return fake.buttons[FakeIndex(j)][b]; },
    [](SDL_Joystick *) { return 4; },
    [](SDL_Joystick *) { return 16; },
};

}  // namespace menutest

#endif
