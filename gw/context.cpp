// GL contexts, each bound to one top-level window: creation, deletion, the
// current context, moving and resizing, buffer swaps and flushes, and the
// full-screen and video-mode interfaces (which find nothing in this build).
#include "gw/gw.h"
#include "gw/internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Keeps the display's GL contexts in four parallel arrays (GLX context, window, geometry, redraw
// flag) indexed by context number. GWContextNew fills a slot, GWContextSet makes it current, and
// moving, resizing and swapping then act on the current one. Deleting empties a slot without
// shifting the others, so numbers held by callers stay good and the slot can be reused. A slot
// counts as valid only when it has both a window and a GLX context.
bool GWContextIsValid(const GWDisplay *d, int n) {
  return d != nullptr && n >= 0 && n < d->context_count && d->windows != nullptr &&
         d->glx_contexts != nullptr && d->windows[n] != None && d->glx_contexts[n] != nullptr;
}

// None is turned away first because empty slots hold None and would otherwise match.
int GWContextOfWindow(const GWDisplay *d, Window w) {
  if (d == nullptr || w == None || d->windows == nullptr) return -1;
  for (int i = 0; i < d->context_count; i++)
    if (d->windows[i] == w) return i;
  return -1;
}

// Releases only the arrays and makes no X or GLX call. Count and current number are reset with
// them, so no index into the freed arrays remains.
void GWContextTableClear(GWDisplay *d) {
  free(d->glx_contexts);
  free(d->windows);
  free(d->geometries);
  free(d->redraw_pending);
  d->glx_contexts = nullptr;
  d->windows = nullptr;
  d->geometries = nullptr;
  d->redraw_pending = nullptr;
  d->context_count = 0;
  d->current_context = -1;
}

// The first free slot, growing the table by one when none is free; -1 when
// the table cannot grow.
static int GWContextFreeSlot(GWDisplay *d) {
  // A slot is free only when both halves are empty. One that holds a context without a window, as
  // after no_windows or GWContextForgetWindow, stays taken.
  for (int i = 0; i < d->context_count; i++)
    if (d->windows[i] == None && d->glx_contexts[i] == nullptr) return i;

  int n = d->context_count + 1;
  // Each array pointer is stored as soon as its realloc succeeds, because the old block may be
  // gone. If a later array fails, all four pointers can still be freed, and context_count rises
  // only once all four have grown.
  auto grow = [n](auto *&array) {
    using T = std::remove_reference_t<decltype(*array)>;
    T *p = static_cast<T *>(realloc(array, sizeof(T) * static_cast<size_t>(n)));
    if (p == nullptr) return false;
    array = p;
    return true;
  };
  if (!grow(d->glx_contexts) || !grow(d->windows) || !grow(d->geometries) ||
      !grow(d->redraw_pending)) {
    GWContextTableClear(d);
    return -1;
  }
  int slot = n - 1;
  d->glx_contexts[slot] = nullptr;
  d->windows[slot] = None;
  memset(&d->geometries[slot], 0, sizeof(GWGeometry));
  d->redraw_pending[slot] = 0;
  d->context_count = n;
  return slot;
}

// The X protocol carries positions as signed and sizes as unsigned 16-bit numbers; the stored
// geometry is cut to the same ranges.
static void GWStoreGeometry(GWGeometry *g, int x, int y, int width, int height) {
  g->x = static_cast<int16_t>(x);
  g->y = static_cast<int16_t>(y);
  g->width = static_cast<uint16_t>(width);
  g->height = static_cast<uint16_t>(height);
}

int GWContextNew(GWDisplay *d, int x, int y, int width, int height, const char *title,
                 const char *icon_path, const char *icon_name, int no_windows) {
  if (d == nullptr || d->x_display == nullptr) return -1;
  Display *dpy = d->x_display;

  // 1. Slot.
  int n = GWContextFreeSlot(d);
  if (n < 0) return -1;

  // 2. GLX context.
  const char *kind = d->direct_rendering ? "hardware" : "software";
  GLXContext ctx = nullptr;
  // The null share list means that display lists and textures are not shared between contexts.
  if (d->visual_info != nullptr)
    ctx = glXCreateContext(dpy, d->visual_info, nullptr, d->direct_rendering ? True : False);
  if (ctx != nullptr) {
    glXWaitGL();
    GWDebugPrint("GW Debug: glXCreateContext(): Created glX %s rendering context.\n", kind);
  } else {
    GWDebugPrint("GW Debug: glXCreateContext(): Cannot create glX %s rendering context.\n", kind);
    fprintf(stderr, "Error creating glX %s rendering context.\n", kind);
    if (d->direct_rendering)
      fprintf(stderr, "Try software rendering instead (add argument \"--software\")?\n");
  }
  d->glx_contexts[n] = ctx;

  // 3. No windows.
  if (no_windows) {
    // The slot is held by its GLX context alone. GWContextIsValid rejects it for want of a window,
    // so GWContextSet will not make it current.
    memset(&d->geometries[n], 0, sizeof(GWGeometry));
    d->windows[n] = None;
    d->redraw_pending[n] = 0;
    GWDebugPrint("GW Debug: Created gl context number %i.\n", n);
    return n;
  }

  // 4. Top-level window.
  GWStoreGeometry(&d->geometries[n], x, y, width, height);
  Window w = None;
  // X refuses windows with a zero side, so such sizes are not sent and end in the error path
  // below.
  if (width >= 1 && height >= 1) w = GWCreateWindow(d, d->root_window, x, y, width, height, title);
  if (w == None) {
    fprintf(stderr, "Error creating toplevel window for GL context %i.\n", n);
    return -1;
  }
  d->windows[n] = w;
  unsigned int id = static_cast<unsigned int>(w);

  // 5. Window manager name and class.
  if (title != nullptr) {
    if (!GWSetTextProperty(dpy, w, title, XSetWMName))
      GWDebugPrint("GW Debug: GWContextNew(): Error setting the WM name for window 0x%.8x.\n", id);
    XClassHint *class_hint = XAllocClassHint();
    if (class_hint != nullptr) {
      // XClassHint has non-const fields, but XSetClassHint only reads them, so the casts write to
      // nothing.
      class_hint->res_name = const_cast<char *>("toplevel");
      class_hint->res_class = const_cast<char *>(title);
      if (!GWSetWindowHints(dpy, w, class_hint, XSetClassHint))
        GWDebugPrint(
            "GW Debug: GWContextNew(): Error setting the WM class for window "
            "0x%.8x.\n",
            id);
    }
  }

  // 6. Icon.
  GWSetWindowIconFile(d, n, icon_path, icon_name);

  // 7. Show it where asked.
  GWXErrorClear();
  XMapRaised(dpy, w);
  if (GWXErrorRaised(dpy))
    GWDebugPrint("GW Debug: XMapRaised(): Error maping and raising Window 0x%.8x.\n", id);
  GWXErrorClear();
  // A window manager may pick its own place when the window is mapped, so the position is asked
  // for again afterwards.
  XMoveWindow(dpy, w, x, y);
  if (GWXErrorRaised(dpy))
    GWDebugPrint("GW Debug: XMoveWindow(): Error moving Window 0x%.8x.\n", id);
  glXWaitX();
  d->redraw_pending[n] = 0;
  GWDebugPrint("GW Debug: Created gl context number %i.\n", n);
  return n;
}

void GWContextDelete(GWDisplay *d, int n) {
  // Only the range is checked, not GWContextIsValid, so a slot with just a window or just a
  // context can be deleted too.
  if (d == nullptr || d->x_display == nullptr || n < 0 || n >= d->context_count) return;
  Display *dpy = d->x_display;
  GWDebugPrint("GW Debug: Destroying gl context number %i...\n", n);

  if (n == d->current_context) {
    d->current_context = -1;
    GWDebugPrint(
        "GW Debug: Disabling current gl context because it is about to be "
        "destroyed...");
    glXWaitX();
    // The context is released first, because GLX puts off destroying a context for as long as it
    // is current.
    glXMakeCurrent(dpy, None, nullptr);
    glXWaitGL();
  }

  Window w = d->windows[n];
  if (w != None) {
    // The grab and the icon are dealt with while the window still exists, since both steps need
    // it.
    if (d->grab_window == w) GWUngrabPointer(d);
    GWDestroyWindowIcon(dpy, w);
    GWXErrorClear();
    XDestroyWindow(dpy, w);
    if (GWXErrorRaised(dpy))
      GWDebugPrint("GW Debug: XDestroyWindow(): Error destroying window 0x%.8x.\n",
                   static_cast<unsigned int>(w));
    else
      GWDebugPrint("GW Debug: Destroyed window 0x%.8x.\n", static_cast<unsigned int>(w));
    d->windows[n] = None;
    glXWaitX();
  }

  if (d->glx_contexts[n] != nullptr) {
    GWDebugPrint("GW Debug: Destroyed glX context 0x%.8x.\n",
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(d->glx_contexts[n])));
    glXDestroyContext(dpy, d->glx_contexts[n]);
    d->glx_contexts[n] = nullptr;
  }

  memset(&d->geometries[n], 0, sizeof(GWGeometry));
  d->redraw_pending[n] = 0;
  GWDebugPrint("GW Debug: Destroyed gl context number %i.\n", n);
}

// For a window that is already gone, so nothing is sent to it. The GLX context is kept, and the
// slot stays taken until GWContextDelete.
void GWContextForgetWindow(GWDisplay *d, int n) {
  if (d == nullptr || d->windows == nullptr || n < 0 || n >= d->context_count) return;
  Window w = d->windows[n];
  if (w == None) return;
  GWDebugPrint("GW Debug: Window 0x%.8x of gl context number %i was destroyed.\n",
               static_cast<unsigned int>(w), n);
  if (n == d->current_context) {
    // No waits: they would reach the dead drawable.
    d->current_context = -1;
    if (d->x_display != nullptr) glXMakeCurrent(d->x_display, None, nullptr);
  }
  // The server ends a pointer grab by itself when its window stops being viewable, so only the
  // record is cleared.
  if (d->grab_window == w) d->grab_window = None;
  d->windows[n] = None;
  memset(&d->geometries[n], 0, sizeof(GWGeometry));
  d->redraw_pending[n] = 0;
}

int GWContextCurrent(GWDisplay *d) {
  if (d == nullptr || d->context_count <= 0) return -1;
  // A number past the end becomes the last slot: with 3 contexts, 5 gives 2. With none current, -1
  // passes through.
  return d->current_context < d->context_count ? d->current_context : d->context_count - 1;
}

int GWContextGet(GWDisplay *d, int n, Window *w_rtn, GLXContext *gl_ctx_rtn, int *x_rtn, int *y_rtn,
                 int *width_rtn, int *height_rtn) {
  // Outputs are cleared before any check, so a caller that ignores the -1 still reads None, null
  // or 0.
  if (w_rtn) *w_rtn = None;
  if (gl_ctx_rtn) *gl_ctx_rtn = nullptr;
  if (x_rtn) *x_rtn = 0;
  if (y_rtn) *y_rtn = 0;
  if (width_rtn) *width_rtn = 0;
  if (height_rtn) *height_rtn = 0;
  if (d == nullptr || d->x_display == nullptr || !GWContextIsValid(d, n)) return -1;
  const GWGeometry &g = d->geometries[n];
  if (w_rtn) *w_rtn = d->windows[n];
  if (gl_ctx_rtn) *gl_ctx_rtn = d->glx_contexts[n];
  if (x_rtn) *x_rtn = g.x;
  if (y_rtn) *y_rtn = g.y;
  if (width_rtn) *width_rtn = g.width;
  if (height_rtn) *height_rtn = g.height;
  return 0;
}

int GWContextSet(GWDisplay *d, int n) {
  if (d == nullptr || d->x_display == nullptr || !GWContextIsValid(d, n)) return -1;
  if (n == d->current_context) return 0;
  // X requests are finished before GL takes over the window. The current number changes only after
  // the switch succeeds, so a failure leaves the old one recorded.
  glXWaitX();
  if (!glXMakeCurrent(d->x_display, d->windows[n], d->glx_contexts[n])) return -1;
  d->current_context = n;
  glXWaitGL();
  return 0;
}

void GWContextPosition(GWDisplay *d, int x, int y) {
  if (d == nullptr || d->x_display == nullptr || !GWContextIsValid(d, d->current_context)) return;
  int n = d->current_context;
  GWGeometry &g = d->geometries[n];
  // Compared with the stored position, so repeating a move costs no server round trip.
  if (g.x == x && g.y == y) return;
  glXWaitGL();
  XMoveWindow(d->x_display, d->windows[n], x, y);
  XSync(d->x_display, False);
  g.x = static_cast<int16_t>(x);
  g.y = static_cast<int16_t>(y);
}

void GWContextSize(GWDisplay *d, int width, int height) {
  const int kMinSize = 8;
  if (d == nullptr || d->x_display == nullptr || !GWContextIsValid(d, d->current_context)) return;
  // Too small a size is ignored, not raised to the minimum: 7 by 600 changes neither side.
  if (width < kMinSize || height < kMinSize) return;
  int n = d->current_context;
  GWGeometry &g = d->geometries[n];
  if (g.width == width && g.height == height) return;
  glXWaitGL();
  XResizeWindow(d->x_display, d->windows[n], static_cast<unsigned int>(width),
                static_cast<unsigned int>(height));
  glXWaitX();
  g.width = static_cast<uint16_t>(width);
  g.height = static_cast<uint16_t>(height);
}

int GWContextIsFullScreen(GWDisplay *d) {
  return d != nullptr ? d->full_screen : 0;
}

int GWContextFullScreen(GWDisplay *, int) {
  const int kFullScreenNotSupported = -5;
  return kFullScreenNotSupported;
}

GWVidMode *GWVidModesGet(GWDisplay *, int *n) {
  if (n != nullptr) *n = 0;
  return nullptr;
}

void GWVidModesFree(GWVidMode *vidmode, int) {
  free(vidmode);
}

// Calls the draw callback directly, before returning, and queues nothing. A draw callback that
// calls this would recurse.
void GWPostRedraw(GWDisplay *d) {
  if (d == nullptr) return;
  int n = GWContextCurrent(d);
  if (n < 0 || d->callbacks.draw == nullptr) return;
  d->callbacks.draw(n, d->callbacks.draw_data);
}

void GWSwapBuffer(GWDisplay *d) {
  if (d == nullptr || d->x_display == nullptr || !GWContextIsValid(d, d->current_context)) return;
  int n = d->current_context;
  // glXSwapBuffers flushes GL implicitly; with a single buffer there is nothing to swap, so the
  // drawing is waited for instead.
  if (d->has_double_buffer)
    glXSwapBuffers(d->x_display, d->windows[n]);
  else
    glXWaitGL();
  d->redraw_pending[n] = 0;
}

void GWFlush(GWDisplay *d) {
  if (d == nullptr) return;
  // XFlush only sends the buffered requests, while the XSync in GWSync also waits until the server
  // has handled them.
  if (d->x_display != nullptr) XFlush(d->x_display);
  glXWaitGL();
}

void GWSync(GWDisplay *d) {
  if (d == nullptr) return;
  // False keeps the events already queued; True would discard them.
  if (d->x_display != nullptr) XSync(d->x_display, False);
  glXWaitGL();
}

int GWEventsPending(GWDisplay *d) {
  if (d == nullptr || d->x_display == nullptr) return 0;
  // XPending also flushes the output buffer when no event is queued, and it does not block.
  return XPending(d->x_display);
}
