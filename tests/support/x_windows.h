// Top-level windows of the test's X server, for tests that run the program
// and look at what it shows.
#ifndef KOV_TESTS_SUPPORT_X_WINDOWS_H
#define KOV_TESTS_SUPPORT_X_WINDOWS_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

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

}  // namespace kovtest

#endif
