// Helpers shared by the window layer's tests.
#ifndef KOV_TESTS_GW_TEST_UTIL_H
#define KOV_TESTS_GW_TEST_UTIL_H

#include "gw/gw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs GWInit on a copy of the given words (a null entry is written as the
// string "<null>").
inline GWDisplay *GWInitWords(const std::vector<std::string> &words) {
  std::vector<std::string> copy = words;
  std::vector<char *> argv;
  for (std::string &w : copy) argv.push_back(w == "<null>" ? nullptr : &w[0]);
  argv.push_back(nullptr);
  return GWInit(static_cast<int>(words.size()), argv.data());
}

// The window of context 0.
inline Window GWTestWindow(GWDisplay *d) {
  Window w = None;
  GWContextGet(d, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  return w;
}

// Hands every queued event of a fresh display to the layer so tests start
// from an empty queue.
inline void GWTestDrain(GWDisplay *d) {
  XSync(d->x_display, False);
  while (XPending(d->x_display) > 0) GWManage(d);
}

// Sends ev to the program's own window in-process: XSendEvent with no event
// mask delivers it to the window's creator, i.e. this client.
inline void GWTestSend(GWDisplay *d, XEvent ev) {
  ev.xany.display = d->x_display;
  if (ev.xany.window == None) ev.xany.window = GWTestWindow(d);
  XSendEvent(d->x_display, ev.xany.window, False, 0, &ev);
  XSync(d->x_display, False);
}

// Sends a key press or release with the given X key code and time.
inline void GWTestSendKey(GWDisplay *d, KeyCode keycode, bool press, Time t = 1000) {
  XEvent ev{};
  ev.type = press ? KeyPress : KeyRelease;
  ev.xkey.root = d->root_window;
  ev.xkey.keycode = keycode;
  ev.xkey.time = t;
  ev.xkey.same_screen = True;
  GWTestSend(d, ev);
}

// The X key code that carries the named keysym (0 when none does).
inline KeyCode GWTestKeycode(GWDisplay *d, const char *keysym_name) {
  return XKeysymToKeycode(d->x_display, XStringToKeysym(keysym_name));
}

// The server's global key auto-repeat mode as seen from a second connection.
inline bool GWTestAutoRepeatOn() {
  Display *other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  XKeyboardState ks;
  XGetKeyboardControl(other, &ks);
  XCloseDisplay(other);
  return ks.global_auto_repeat == AutoRepeatModeOn;
}

#endif
