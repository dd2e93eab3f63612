// Driving the real program's menus as a player does: pointer clicks sent with
// xdotool at the places the menu layout gives the standard buttons, and
// waiting for a window of the program to come up.
#ifndef KOV_TESTS_SUPPORT_MENU_CLICKS_H
#define KOV_TESTS_SUPPORT_MENU_CLICKS_H

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/x_windows.h"

namespace kovtest {

// The button and label strip of a standard button (x, y window fractions,
// width in pixels): the 33-pixel button at the left end of the strip.
struct StdButton {
  float x, y;
  int width = 180;
};

// Standard buttons by where they stand on their menus.
constexpr StdButton kMainMission{0.18f, 0.23f};
constexpr StdButton kMainFreeFlight{0.18f, 0.51f};
constexpr StdButton kMainOptions{0.18f, 0.65f};
constexpr StdButton kMainExit{0.18f, 0.79f};
constexpr StdButton kLeftBottom{0.25f, 0.92f};   // "Back" on most pages
constexpr StdButton kRightBottom{0.75f, 0.92f};  // "Briefing", "Begin", "Aircraft"
constexpr StdButton kLeftMiddle{0.25f, 0.74f};   // "Pilots...", "Map...", "Details..."
constexpr StdButton kRightMiddle{0.75f, 0.74f};  // "Last Log...", "Weather..."
constexpr StdButton kPilotRemove{0.82f, 0.64f};  // "Remove" on the pilots page

// Clicks the button of a standard button: its centre is the object's
// position moved by trunc(16.5 - width / 2) pixels. False when the window is
// gone or xdotool failed.
inline bool ClickStdButton(::Display *dpy, Window win, const StdButton &btn) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, win, &a)) return false;
  const int x = static_cast<int>(btn.x * a.width) + static_cast<int>(16.5 - 0.5 * btn.width);
  const int y = static_cast<int>(btn.y * a.height);
  const std::string cmd = "xdotool mousemove --window " + std::to_string(win) + " " +
                          std::to_string(x) + " " + std::to_string(y) + " click 1";
  return system(cmd.c_str()) == 0;
}

// The viewable top-level window of that title once it shows, or None when
// the time runs out first.
inline Window WaitForViewableWindow(::Display *dpy, const char *title,
                                    std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const Window w = FindViewableWindow(dpy, title);
    if (w != None || std::chrono::steady_clock::now() > end) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kovtest

#endif
