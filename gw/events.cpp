// One pass of the event loop: X events on context windows become the eight
// callbacks; modifier keys, multiple clicks and window-manager messages are
// handled here; every event also goes to the two dialogs.
#include "gw/gw.h"
#include "gw/internal.h"

#include <cstdio>

static const uint64_t kMultiClickMs = 600;  // presses closer than this form double/triple clicks
static const int kMaxFrameDepth = 8;        // window-manager frames nested at most this deep

// ---- Callback setters ----------------------------------------------------

#define GW_SETTER(name, type, slot)                            \
  GWDisplay *name(GWDisplay *display, type func, void *data) { \
    if (display == nullptr) return nullptr;                    \
    display->callbacks.slot = func;                            \
    display->callbacks.slot##_data = data;                     \
    return display;                                            \
  }

GW_SETTER(GWSetDrawCB, GWDrawFunc, draw)
GW_SETTER(GWSetResizeCB, GWResizeFunc, resize)
GW_SETTER(GWSetKeyboardCB, GWKeyboardFunc, keyboard)
GW_SETTER(GWSetPointerCB, GWPointerFunc, pointer)
GW_SETTER(GWSetVisibilityCB, GWVisibilityFunc, visibility)
GW_SETTER(GWSetSaveYourselfCB, GWSaveYourselfFunc, save_yourself)
GW_SETTER(GWSetCloseCB, GWCloseFunc, close)
GW_SETTER(GWSetTimeoutCB, GWTimeoutFunc, timeout)

#undef GW_SETTER

// ---- Key auto-repeat -----------------------------------------------------

void GWKeyboardAutoRepeat(GWDisplay *d, int on) {
  if (d == nullptr || d->x_display == nullptr) return;
  GWXErrorClear();
  if (on && d->auto_repeat_allowed)
    XAutoRepeatOn(d->x_display);
  else
    XAutoRepeatOff(d->x_display);
  XFlush(d->x_display);
  if (gw_x_error) GWDebugPrint("GW Debug: Cannot switch keyboard auto repeat.");
}

// ---- Event handlers ------------------------------------------------------

static void GWHandleKey(GWDisplay *d, const XKeyEvent &ev, int ctx, int state) {
  GWDebugPrint(state ? "GW Debug: Got XEvent KeyPress: window=0x%.8x keycode=0x%.8x\n"
                     : "GW Debug: Got XEvent KeyRelease: window=0x%.8x keycode=0x%.8x\n",
               static_cast<unsigned int>(ev.window), ev.keycode);
  GWKeyCode code = GWGetCharacterFromKeyCode(d, static_cast<KeyCode>(ev.keycode & 0xff));
  switch (code) {
    case GWKeyCtrl: d->ctrl_key_state = state; break;
    case GWKeyShift: d->shift_key_state = state; break;
    case GWKeyAlt: d->alt_key_state = state; break;
    default: break;
  }
  if (ctx >= 0 && d->callbacks.keyboard != nullptr)
    d->callbacks.keyboard(d->callbacks.keyboard_data, code, state, ev.time);
}

// Reports a double or triple click after a press when the presses came
// within the multiple-click time of the first one.
static void GWDetectMultiClick(GWDisplay *d, const XButtonEvent &ev, int ctx, int button) {
  const uint64_t t = ev.time, last = d->last_press_time;
  const bool in_time = last != 0 && last <= t && t - last <= kMultiClickMs;
  GWPointerFunc cb = d->callbacks.pointer;
  void *data = d->callbacks.pointer_data;
  if (d->click_count == 0 && in_time) {
    d->click_count = 1;
    cb(ctx, data, ev.x, ev.y, GWEventType2ButtonPress, button, t);
  } else if (d->click_count == 1 && in_time) {
    d->click_count = 2;
    cb(ctx, data, ev.x, ev.y, GWEventType3ButtonPress, button, t);
  } else {
    d->click_count = 0;
    d->last_press_time = t;
  }
}

static void GWHandleButton(GWDisplay *d, const XButtonEvent &ev, int ctx, bool press) {
  GWDebugPrint(press ? "GW Debug: Got XEvent ButtonPress: window=0x%.8x button=%i x=%i y=%i\n"
                     : "GW Debug: Got XEvent ButtonRelease: window=0x%.8x button=%i x=%i y=%i\n",
               static_cast<unsigned int>(ev.window), static_cast<int>(ev.button), ev.x, ev.y);
  if (ctx < 0 || d->callbacks.pointer == nullptr) return;
  int button = (ev.button >= 1 && ev.button <= 5) ? static_cast<int>(ev.button) : 0;
  d->callbacks.pointer(ctx, d->callbacks.pointer_data, ev.x, ev.y,
                       press ? GWEventTypeButtonPress : GWEventTypeButtonRelease, button, ev.time);
  // The press callback may have replaced the pointer callback.
  if (press && d->callbacks.pointer != nullptr) GWDetectMultiClick(d, ev, ctx, button);
}

// The position to ask for to put a framed top-level window back where it is.
// A window manager that adds a frame places that frame at a requested
// position, while the window's own position (relative to the frame in a real
// notice, or on the screen inside the frame in the manager's notice) lies
// further right and down by the frame's edges; asking for that would move the
// window by the frame's edges at every start. So the position is the frame's
// top-left corner on the screen. False for a window without a frame (its
// notices give its position as it is) or one that cannot be looked at.
static bool GWFramePosition(GWDisplay *d, Window w, int *x, int *y) {
  Display *dpy = d->x_display;
  Window top = w;
  GWXErrorClear();
  for (int depth = 0; depth < kMaxFrameDepth; depth++) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, top, &root, &parent, &children, &n)) return false;
    if (children != nullptr) XFree(children);
    if (parent == None || parent == root) break;
    top = parent;
  }
  if (top == w) return false;
  Window root = None;
  int fx = 0, fy = 0;
  unsigned int fw = 0, fh = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, top, &root, &fx, &fy, &fw, &fh, &border, &depth) || gw_x_error)
    return false;
  *x = fx;
  *y = fy;
  return true;
}

static void GWHandleConfigure(GWDisplay *d, const XConfigureEvent &ev, int ctx) {
  GWDebugPrint(
      "GW Debug: Got XEvent ConfigureNotify: window=0x%.8x x=%i y=%i width=%i "
      "height=%i\n",
      static_cast<unsigned int>(ev.window), ev.x, ev.y, ev.width, ev.height);
  if (ctx < 0) return;
  int x = ev.x, y = ev.y;
  GWFramePosition(d, ev.window, &x, &y);
  GWGeometry &g = d->geometries[ctx];
  g.x = static_cast<int16_t>(x);
  g.y = static_cast<int16_t>(y);
  g.width = static_cast<uint16_t>(ev.width);
  g.height = static_cast<uint16_t>(ev.height);
  if (d->callbacks.resize != nullptr)
    d->callbacks.resize(ctx, d->callbacks.resize_data, x, y, ev.width, ev.height);
}

static void GWHandleVisibility(GWDisplay *d, const XVisibilityEvent &ev, int ctx) {
  GWDebugPrint("GW Debug: Got XEvent VisibilityNotify: window=0x%.8x state=%i\n",
               static_cast<unsigned int>(ev.window), ev.state);
  if (ctx < 0 || d->callbacks.visibility == nullptr) return;
  GWVisibility vis = GWVisibilityUnobscured;
  if (ev.state == VisibilityPartiallyObscured)
    vis = GWVisibilityPartiallyObscured;
  else if (ev.state == VisibilityFullyObscured)
    vis = GWVisibilityFullyObscured;
  d->callbacks.visibility(ctx, d->callbacks.visibility_data, vis);
}

static void GWCloseRequest(GWDisplay *d, const XClientMessageEvent &ev, int ctx) {
  if (ctx < 0) return;
  glXWaitGL();
  glXWaitX();
  if (d->callbacks.close != nullptr) d->callbacks.close(ctx, d->callbacks.close_data, ev.window);
}

static void GWHandleClientMessage(GWDisplay *d, const XClientMessageEvent &ev, int ctx) {
  if (ev.format != 32) return;
  if (gw_debug) {
    char *name = XGetAtomName(d->x_display, ev.message_type);
    GWDebugPrint(
        "GW Debug: Got XEvent ClientMessage: window=0x%.8x message_type=0x%.8x "
        "atom_name=\"%s\"\n",
        static_cast<unsigned int>(ev.window), static_cast<unsigned int>(ev.message_type),
        name ? name : "");
    if (name != nullptr) XFree(name);
  }
  const Atom word0 = static_cast<Atom>(ev.data.l[0]);
  if (word0 == d->atom_wm_delete_window || ev.message_type == d->atom_net_close_window) {
    GWCloseRequest(d, ev, ctx);
  } else if (word0 == d->atom_net_wm_ping) {
    if (ctx < 0) return;
    // The standard ping reply: the same message back to the root window.
    XEvent reply;
    reply.xclient = ev;
    reply.xclient.window = d->root_window;
    XSendEvent(d->x_display, d->root_window, False,
               SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  } else if (word0 == d->atom_wm_save_yourself) {
    if (ctx < 0) return;
    glXWaitGL();
    glXWaitX();
    if (d->callbacks.save_yourself != nullptr)
      d->callbacks.save_yourself(ctx, d->callbacks.save_yourself_data);
  }
  // WM_TAKE_FOCUS and _NET_WORKAREA need nothing.
}

// A window of ours that another program destroyed. A context's window is
// forgotten and the close callback runs for it, as for a close request (the
// layers above decide what its loss means); a dialog's is forgotten alone.
static void GWWindowGone(GWDisplay *d, Window w) {
  if (w == None) return;
  const int ctx = GWContextOfWindow(d, w);
  if (ctx >= 0) {
    GWContextForgetWindow(d, ctx);
    if (d->callbacks.close != nullptr) d->callbacks.close(ctx, d->callbacks.close_data, w);
    return;
  }
  GWXDialogForgetWindow(d, &d->message_dialog, w);
  GWXDialogForgetWindow(d, &d->confirmation_dialog, w);
}

// A window of ours named by a BadWindow or BadDrawable error is gone, even
// before its DestroyNotify is taken (which then finds it forgotten).
static void GWWindowGoneByError(GWDisplay *d) {
  const Window w = gw_x_error_window;
  Display *const dpy = gw_x_error_window_display;
  if (w == None) return;
  gw_x_error_window = None;
  gw_x_error_window_display = nullptr;
  if (dpy == d->x_display) GWWindowGone(d, w);
}

// Turns one event into its callback (when it is on a context window).
static void GWHandleEvent(GWDisplay *d, XEvent &ev) {
  const int ctx = GWContextOfWindow(d, ev.xany.window);
  switch (ev.type) {
    case KeyPress: GWHandleKey(d, ev.xkey, ctx, 1); break;
    case KeyRelease: GWHandleKey(d, ev.xkey, ctx, 0); break;
    case ButtonPress: GWHandleButton(d, ev.xbutton, ctx, true); break;
    case ButtonRelease: GWHandleButton(d, ev.xbutton, ctx, false); break;
    case MotionNotify:
      if (ctx >= 0 && d->callbacks.pointer != nullptr)
        d->callbacks.pointer(ctx, d->callbacks.pointer_data, ev.xmotion.x, ev.xmotion.y,
                             GWEventTypePointerMotion, 0, ev.xmotion.time);
      break;
    case Expose:
      if (ctx >= 0 && d->callbacks.draw != nullptr) d->callbacks.draw(ctx, d->callbacks.draw_data);
      break;
    case ConfigureNotify: GWHandleConfigure(d, ev.xconfigure, ctx); break;
    case VisibilityNotify: GWHandleVisibility(d, ev.xvisibility, ctx); break;
    case ClientMessage: GWHandleClientMessage(d, ev.xclient, ctx); break;
    case DestroyNotify: GWWindowGone(d, ev.xdestroywindow.window); break;
    default: break;
  }
}

// ---- One pass ------------------------------------------------------------

void GWManage(GWDisplay *d) {
  if (d == nullptr) return;

  if (d->x_display != nullptr) {
    for (;;) {
      // An error read from the connection while looking for and taking
      // the next event ends the pass, but only after that event has been
      // handled: it is already off the queue and would be lost.
      GWXErrorClear();
      const int pending = XPending(d->x_display);
      GWWindowGoneByError(d);
      if (pending <= 0) break;
      XEvent ev;  // local copy: nested passes do not disturb it
      XNextEvent(d->x_display, &ev);
      const bool x_error = gw_x_error != 0;

      GWHandleEvent(d, ev);
      GWXDialogManage(d, &d->message_dialog, &ev);
      GWXDialogManage(d, &d->confirmation_dialog, &ev);
      if (x_error) break;
    }
    GWWindowGoneByError(d);
  }

  const int n = d->current_context;
  if (GWContextIsValid(d, n) && d->redraw_pending[n] > 0) {
    if (d->callbacks.draw != nullptr) d->callbacks.draw(n, d->callbacks.draw_data);
    d->redraw_pending[n] = 0;
  }

  if (d->callbacks.timeout != nullptr) d->callbacks.timeout(d->callbacks.timeout_data);
}
