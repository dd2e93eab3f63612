// Fixture of the bitmap text, image, cursor and dialog tests: a window
// layer display on the test's own X server, back-buffer read-back, synthetic
// X events, and a time limit so that a wait that never ends fails the test.
#ifndef KOV_TESTS_GWTEXT_FIXTURE_H
#define KOV_TESTS_GWTEXT_FIXTURE_H

#include "gw/gw.h"

#include <GL/gl.h>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace gwtext {

constexpr int kWinW = 320;
constexpr int kWinH = 240;
constexpr unsigned kTimeLimitSeconds = 20;

inline void OnTimeLimit(int) {
  static const char msg[] = "\ngwtext: time limit reached: a dialog wait did not end\n";
  ssize_t rc = write(2, msg, sizeof(msg) - 1);
  (void)rc;
  _exit(3);
}

// A display with one 320 x 240 window at the top-left corner of the screen.
class GWTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGALRM, OnTimeLimit);
    alarm(kTimeLimitSeconds);
    std::vector<std::string> words = {"kov2", "--geometry", "320x240+0+0", "--title", "gwtext"};
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    d_ = GWInit(static_cast<int>(words.size()), argv.data());
    ASSERT_NE(d_, nullptr);
    // The pointer stays far from every window so that no real crossing
    // or focus event joins the synthetic ones.
    XWarpPointer(d_->x_display, None, d_->root_window, 0, 0, 0, 0, d_->root_width - 1,
                 d_->root_height - 1);
    XSync(d_->x_display, False);
    Drain();
  }
  void TearDown() override {
    GWShutdown(d_);
    alarm(0);
  }

  // Hands every queued event to the layer.
  void Drain() {
    XSync(d_->x_display, False);
    while (XPending(d_->x_display) > 0) GWManage(d_);
  }

  // The 2-D pixel projection over the whole window, cleared to one colour.
  void ClearOrtho(float r, float g, float b) {
    glViewport(0, 0, kWinW, kWinH);
    GWOrtho2D(d_);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  GWDisplay *d_ = nullptr;
};

// ---- Synthetic events ----------------------------------------------------
// XSendEvent with an empty event mask delivers to the window's creator: this
// client, so the events reach GWManage as if the server had sent them.

inline void Send(GWDisplay *d, XEvent ev) {
  ev.xany.display = d->x_display;
  XSendEvent(d->x_display, ev.xany.window, False, 0, &ev);
  XFlush(d->x_display);
}

inline void SendKey(GWDisplay *d, Window w, KeySym sym, bool press) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xkey.type = press ? KeyPress : KeyRelease;
  ev.xkey.window = w;
  ev.xkey.root = d->root_window;
  ev.xkey.time = CurrentTime;
  ev.xkey.keycode = XKeysymToKeycode(d->x_display, sym);
  ev.xkey.same_screen = True;
  Send(d, ev);
}

inline void SendKeyStroke(GWDisplay *d, Window w, KeySym sym) {
  SendKey(d, w, sym, true);
  SendKey(d, w, sym, false);
}

inline void SendFocus(GWDisplay *d, Window w, bool in) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xfocus.type = in ? FocusIn : FocusOut;
  ev.xfocus.window = w;
  ev.xfocus.mode = NotifyNormal;
  ev.xfocus.detail = NotifyNonlinear;
  Send(d, ev);
}

inline void SendButton(GWDisplay *d, Window w, bool press) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xbutton.type = press ? ButtonPress : ButtonRelease;
  ev.xbutton.window = w;
  ev.xbutton.root = d->root_window;
  ev.xbutton.button = Button1;
  ev.xbutton.x = 5;
  ev.xbutton.y = 5;
  ev.xbutton.same_screen = True;
  Send(d, ev);
}

inline void SendCrossing(GWDisplay *d, Window w, bool enter) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xcrossing.type = enter ? EnterNotify : LeaveNotify;
  ev.xcrossing.window = w;
  ev.xcrossing.root = d->root_window;
  ev.xcrossing.mode = NotifyNormal;
  ev.xcrossing.detail = NotifyAncestor;
  ev.xcrossing.same_screen = True;
  Send(d, ev);
}

// The window manager's request to close w.
inline void SendWMClose(GWDisplay *d, Window w) {
  XEvent ev;
  memset(&ev, 0, sizeof(ev));
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d->x_display, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(d->atom_wm_delete_window);
  ev.xclient.data.l[1] = CurrentTime;
  Send(d, ev);
}

// Whether the X server shows w.
inline bool Viewable(GWDisplay *d, Window w) {
  XWindowAttributes a;
  XSync(d->x_display, False);
  return XGetWindowAttributes(d->x_display, w, &a) && a.map_state == IsViewable;
}

// Position of w on the screen and its size.
struct Rect {
  int x, y, w, h;
};
inline Rect ScreenRect(GWDisplay *d, Window w) {
  XSync(d->x_display, False);
  Window root = None, child = None;
  int x = 0, y = 0, rx = 0, ry = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(d->x_display, w, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(d->x_display, w, root, 0, 0, &rx, &ry, &child);
  return {rx, ry, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace gwtext

#endif
