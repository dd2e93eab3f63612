// Top-level windows of the test's X server, for tests that run the program
// and look at what it shows.
#ifndef KOV_TESTS_SUPPORT_X_WINDOWS_H
#define KOV_TESTS_SUPPORT_X_WINDOWS_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace kovtest {

// The mapped top-level window with that title (None when there is none); a
// window manager's frames hide their clients from it.
inline Window FindViewableWindow(::Display *dpy, const char *title) {
  Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
  unsigned int n = 0;
  Window found = None;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &n)) return None;
  for (unsigned int i = 0; i < n && found == None; i++) {
    char *name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name != nullptr) {
      XWindowAttributes a;
      if (strcmp(name, title) == 0 && XGetWindowAttributes(dpy, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Pings the window the way a window manager does and waits for the answer on
// the root window: once it comes, the program's main loop is running.
inline bool AnswersPing(::Display *wm, Window w, std::chrono::milliseconds timeout) {
  Window root = DefaultRootWindow(wm);
  XSelectInput(wm, root, SubstructureNotifyMask);
  const Atom ping = XInternAtom(wm, "_NET_WM_PING", False);
  XEvent ev{};
  ev.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(wm, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ping);
  ev.xclient.data.l[1] = 777;
  ev.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(wm, w, False, NoEventMask, &ev);
  XFlush(wm);
  bool answered = false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!answered && std::chrono::steady_clock::now() < end) {
    while (!answered && XPending(wm) > 0) {
      XEvent reply;
      XNextEvent(wm, &reply);
      answered = reply.type == ClientMessage && reply.xclient.window == root &&
                 static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                 reply.xclient.data.l[1] == 777 &&
                 static_cast<Window>(reply.xclient.data.l[2]) == w;
    }
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XSelectInput(wm, root, NoEventMask);
  return answered;
}

}  // namespace kovtest

#endif
