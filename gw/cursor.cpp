// Pointer cursors: two-colour cursors built from RGBA pixels, the cursor
// shapes of the display record on the current window, hiding and showing
// the pointer, and the busy cursor around long operations.
#include "gw/gw.h"
#include "gw/internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

static const int kCursorOpaqueAlpha = 128;  // alpha at or above this is part of the cursor
static const int kCursorWhiteSum = 384;     // red + green + blue at or above this shows white
static const unsigned short kFullIntensity = 65535;

// The window of the current context, or None.
static Window GWCurrentWindow(GWDisplay *display) {
  Window w = None;
  GWContextGet(display, GWContextCurrent(display), &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  return w;
}

// Cursor size the server can show for w, reduced from the asked size.
static void GWCursorFitSize(GWDisplay *display, Window w, int *width, int *height) {
  unsigned int best_w = 0, best_h = 0;
  GWXErrorClear();
  Status ok = XQueryBestCursor(display->x_display, w, static_cast<unsigned int>(*width),
                               static_cast<unsigned int>(*height), &best_w, &best_h);
  if (!ok || GWXErrorRaised(display->x_display)) {
    GWDebugPrint(
        "GW Debug: XQueryBestCursor(): Unable to obtain best cursor size for Window "
        "0x%.8x.\n",
        static_cast<unsigned int>(w));
    return;
  }
  if (best_w > 0 && static_cast<int>(best_w) < *width) {
    fprintf(stderr, "GWCursorNew(): Cursor width %i is too big, reducing to recommend width %i.\n",
            *width, static_cast<int>(best_w));
    *width = static_cast<int>(best_w);
  }
  if (best_h > 0 && static_cast<int>(best_h) < *height) {
    fprintf(stderr,
            "GWCursorNew(): Cursor height %i is too big, reducing to recommend height %i.\n",
            *height, static_cast<int>(best_h));
    *height = static_cast<int>(best_h);
  }
}

// Writes a 1-bit image (rows of bits, most significant bit first) into a
// depth-1 pixmap through gc (set bits take the foreground).
static void GWPutBitmap(Display *dpy, Pixmap pixmap, GC gc, std::vector<char> &bits, int width,
                        int height, int stride) {
  XImage *img =
      XCreateImage(dpy, nullptr, 1, XYBitmap, 0, bits.data(), static_cast<unsigned int>(width),
                   static_cast<unsigned int>(height), 8, stride);
  if (img == nullptr) return;
  img->byte_order = MSBFirst;
  img->bitmap_bit_order = MSBFirst;
  XPutImage(dpy, pixmap, gc, img, 0, 0, 0, 0, static_cast<unsigned int>(width),
            static_cast<unsigned int>(height));
  img->data = nullptr;  // owned by the vector
  XDestroyImage(img);
}

Cursor GWCursorNew(GWDisplay *display, int width, int height, int hot_x, int hot_y, int bpl,
                   const unsigned char *data) {
  if (display == nullptr || display->x_display == nullptr || data == nullptr || width < 1 ||
      height < 1)
    return None;
  Window w = GWCurrentWindow(display);
  if (w == None) return None;
  Display *dpy = display->x_display;

  // 1. Rows of the RGBA pixels.
  if (bpl <= 0) bpl = width * 4;

  // 2. Size the server can show.
  GWCursorFitSize(display, w, &width, &height);

  // 3. Source and mask bitmaps and the GC that draws them.
  GWXErrorClear();
  Pixmap source =
      XCreatePixmap(dpy, w, static_cast<unsigned int>(width), static_cast<unsigned int>(height), 1);
  Pixmap mask =
      XCreatePixmap(dpy, w, static_cast<unsigned int>(width), static_cast<unsigned int>(height), 1);
  if (source == None || mask == None || GWXErrorRaised(dpy)) {
    GWDebugPrint(
        "GW Debug: XCreatePixmap(): Unable to create Pixmap of size %ix%i and %i bits "
        "per pixel.\n",
        width, height, 1);
    if (source != None) XFreePixmap(dpy, source);
    if (mask != None) XFreePixmap(dpy, mask);
    return None;
  }
  XGCValues gcv;
  memset(&gcv, 0, sizeof(gcv));
  gcv.function = GXcopy;
  gcv.plane_mask = AllPlanes;
  gcv.foreground = display->white_pixel;
  gcv.background = display->black_pixel;
  GWXErrorClear();
  GC gc = XCreateGC(dpy, source, GCFunction | GCPlaneMask | GCForeground | GCBackground, &gcv);
  if (gc == nullptr || GWXErrorRaised(dpy)) {
    GWDebugPrint("GW Debug: XCreateGC(): Unable to create GC for Pixmap 0x%.8x.\n",
                 static_cast<unsigned int>(source));
    if (gc != nullptr) XFreeGC(dpy, gc);
    XFreePixmap(dpy, source);
    XFreePixmap(dpy, mask);
    return None;
  }

  // 4. Opaque pixels go into the mask, light ones into the source.
  const int stride = (width + 7) / 8;
  std::vector<char> source_bits(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  std::vector<char> mask_bits(source_bits.size(), 0);
  for (int row = 0; row < height; row++) {
    for (int col = 0; col < width; col++) {
      const unsigned char *p = data + static_cast<size_t>(row) * static_cast<size_t>(bpl) + col * 4;
      const size_t byte = static_cast<size_t>(row) * stride + col / 8;
      const char bit = static_cast<char>(0x80 >> (col % 8));
      if (p[3] >= kCursorOpaqueAlpha) mask_bits[byte] |= bit;
      if (p[0] + p[1] + p[2] >= kCursorWhiteSum) source_bits[byte] |= bit;
    }
  }
  GWPutBitmap(dpy, source, gc, source_bits, width, height, stride);
  GWPutBitmap(dpy, mask, gc, mask_bits, width, height, stride);

  // 5. The cursor: white over black. A hot spot outside the (possibly
  //    reduced) size would be refused by the server, so it is kept inside.
  XColor fg, bg;
  memset(&fg, 0, sizeof(fg));
  memset(&bg, 0, sizeof(bg));
  fg.red = fg.green = fg.blue = kFullIntensity;
  fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
  if (hot_x >= width) hot_x = width - 1;
  if (hot_y >= height) hot_y = height - 1;
  if (hot_x < 0) hot_x = 0;
  if (hot_y < 0) hot_y = 0;
  GWXErrorClear();
  Cursor cursor = XCreatePixmapCursor(dpy, source, mask, &fg, &bg, static_cast<unsigned int>(hot_x),
                                      static_cast<unsigned int>(hot_y));
  const bool failed = GWXErrorRaised(dpy);
  if (cursor == None || failed)
    GWDebugPrint(
        "GW Debug: XCreatePixmapCursor(): Unable to create Cursor of size %ix%i from "
        "Pixmap 0x%.8x and mask 0x%.8x.\n",
        width, height, static_cast<unsigned int>(source), static_cast<unsigned int>(mask));
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, source);
  XFreePixmap(dpy, mask);
  return cursor;
}

// Shows cursor on w (None: the window's default cursor).
static void GWDefineCursor(GWDisplay *display, Window w, Cursor cursor) {
  Display *dpy = display->x_display;
  GWXErrorClear();
  if (cursor != None) {
    XDefineCursor(dpy, w, cursor);
    if (GWXErrorRaised(dpy))
      GWDebugPrint(
          "GW Debug: XDefineCursor(): Unable to set Cursor 0x%.8x for Window "
          "0x%.8x.\n",
          static_cast<unsigned int>(cursor), static_cast<unsigned int>(w));
  } else {
    XUndefineCursor(dpy, w);
    if (GWXErrorRaised(dpy))
      GWDebugPrint(
          "GW Debug: XUndefineCursor(): Unable to set default Cursor for Window "
          "0x%.8x.\n",
          static_cast<unsigned int>(w));
  }
  XFlush(dpy);
}

void GWCursorSet(GWDisplay *display, Cursor cursor) {
  if (display == nullptr || display->x_display == nullptr) return;
  Window w = GWCurrentWindow(display);
  if (w == None) return;
  GWDefineCursor(display, w, cursor);
}

void GWCursorDelete(GWDisplay *display, Cursor cursor) {
  if (display == nullptr || display->x_display == nullptr || cursor == None) return;
  XFreeCursor(display->x_display, cursor);
}

void GWSetPointerCursor(GWDisplay *display, GWPointerCursor code) {
  if (display == nullptr || display->x_display == nullptr) return;
  Window w = GWCurrentWindow(display);
  if (w == None) return;
  Cursor cursor = None;
  switch (code) {
    case GWPointerCursorStandard: cursor = display->standard_cursor; break;
    case GWPointerCursorBusy: cursor = display->busy_cursor; break;
    case GWPointerCursorText: cursor = display->text_cursor; break;
    case GWPointerCursorTranslate: cursor = display->translate_cursor; break;
    case GWPointerCursorZoom: cursor = display->zoom_cursor; break;
    case GWPointerCursorInvisible: cursor = display->invisible_cursor; break;
    default: cursor = None; break;
  }
  GWDefineCursor(display, w, cursor);
}

void GWShowCursor(GWDisplay *display) {
  if (display == nullptr || display->cursor_shown) return;
  GWSetPointerCursor(display, GWPointerCursorStandard);
  display->cursor_shown = 1;
}

void GWHideCursor(GWDisplay *display) {
  if (display == nullptr || !display->cursor_shown) return;
  GWSetPointerCursor(display, GWPointerCursorInvisible);
  display->cursor_shown = 0;
}

int GWIsCursorShown(GWDisplay *display) {
  return display ? display->cursor_shown : 0;
}

void GWSetInputBusy(GWDisplay *display) {
  if (display == nullptr || !display->cursor_shown) return;
  GWSetPointerCursor(display, GWPointerCursorBusy);
}

void GWSetInputReady(GWDisplay *display) {
  if (display == nullptr || !display->cursor_shown) return;
  GWSetPointerCursor(display, GWPointerCursorStandard);
}
