// Push buttons of the dialogs, drawn in a grey bevelled style into a back
// buffer; the widget flag operations shared by dialogs and buttons; colour
// cells and the width of a text line in an X font.
#include "gw/gw.h"
#include "gw/internal.h"

#include <cstdlib>
#include <cstring>

// Draws the dialogs' push buttons and turns pointer events into callback calls, on top of small
// helpers for colour cells, font measurements and widget flags. A button takes its window,
// colours, font and label at creation, and its back buffer follows the window size the X server
// reports. Events change the button's state, and each change repaints the whole face into the back
// buffer and copies it to the window. Drawing goes through the display's one default GC, so
// settings changed there outlast the call. The flag helpers work on dialogs and buttons alike
// through the head the two share.
static const int kEdgeWidth = 2;
static const int kDefaultInset = 3;  // dotted default frame distance from the edge
static const unsigned short kColourMax = 65535;

// ---- Colours and fonts ---------------------------------------------------

unsigned long GWXPixelNew(GWDisplay *display, int r, int g, int b) {
  // Asks for the nearest colour the colormap can give, so the cell may differ slightly from r, g,
  // b. Each successful call needs its own GWXPixelDelete. A result of 0 means failure, but it can
  // also be a real pixel value.
  if (display == nullptr || display->x_display == nullptr || display->colormap == None) return 0;
  XColor c;
  memset(&c, 0, sizeof(c));
  // X colour parts are 16 bits wide: 0 stays 0, 255 becomes 65535, and 128 lands near the middle
  // at about 32896.
  c.red = static_cast<unsigned short>(r / 255.0 * kColourMax);
  c.green = static_cast<unsigned short>(g / 255.0 * kColourMax);
  c.blue = static_cast<unsigned short>(b / 255.0 * kColourMax);
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(display->x_display, display->colormap, &c)) return 0;
  return c.pixel;
}

unsigned long GWXGreyNew(GWDisplay *display, int level) {
  return GWXPixelNew(display, level, level, level);
}

// Each successful call loads a font that the caller must release with XFreeFont; buttons do so in
// GWXButtonDestroy.
XFontStruct *GWXDialogFontLoad(GWDisplay *display) {
  if (display == nullptr || display->x_display == nullptr || display->dialog_font_name == nullptr)
    return nullptr;
  return XLoadQueryFont(display->x_display, display->dialog_font_name);
}

// Gives back one allocation of the cell. Other allocations of the same colour keep it alive, so
// buttons with equal greys can be destroyed independently.
void GWXPixelDelete(GWDisplay *display, unsigned long pix) {
  if (display == nullptr || display->x_display == nullptr || display->colormap == None) return;
  XFreeColors(display->x_display, display->colormap, &pix, 1, 0);
}

int GWXFontAscent(const XFontStruct *font) {
  return font != nullptr ? font->max_bounds.ascent : 0;
}

int GWXFontHeight(const XFontStruct *font) {
  return font != nullptr ? font->max_bounds.ascent + font->max_bounds.descent : 0;
}

// Pixel width of the first line of s: the sum of the character advances up to a line feed, a
// carriage return or the end. It gives 0 without a font or a string.
int GWXGetFontStringLength(XFontStruct *font, const char *s) {
  if (font == nullptr || s == nullptr) return 0;
  if (font->min_byte1 != 0 || font->max_byte1 != 0) return 0;  // two-byte rows
  int width = 0;
  // The bytes are read as unsigned so that Latin-1 characters above 127 give a positive index into
  // the font's table instead of a negative one.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
       *p != 0 && *p != '\n' && *p != '\r'; p++) {
    const unsigned int c = *p;
    // per_char starts at the font's first character, so one outside the range has no entry there
    // and adds no width.
    if (c < font->min_char_or_byte2 || c > font->max_char_or_byte2) continue;
    // Without per-character metrics every character has the font's bounds.
    width += font->per_char != nullptr ? font->per_char[c - font->min_char_or_byte2].width
                                       : font->max_bounds.width;
  }
  return width;
}

// ---- Widget flags --------------------------------------------------------

static GWXWidget *GWXWidgetOf(void *widget) {
  // Valid only while GWXDialog and GWXButton both begin with flags and then window, in the order
  // of GWXWidget. Moving either member breaks every widget operation below.
  return static_cast<GWXWidget *>(widget);
}

// The mapped flag is set even when there is no connection or window, so it records the request and
// not what the server shows.
void GWXWidgetMapRaise(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (display->x_display != nullptr && w->window != None) XMapRaised(display->x_display, w->window);
  w->flags |= GWX_MAPPED;
}

void GWXWidgetMap(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (display->x_display != nullptr && w->window != None) XMapWindow(display->x_display, w->window);
  w->flags |= GWX_MAPPED;
}

void GWXWidgetUnmap(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (display->x_display != nullptr && w->window != None)
    XUnmapWindow(display->x_display, w->window);
  w->flags &= ~static_cast<uint32_t>(GWX_MAPPED);
}

// Changes the flag only; the X input focus is not moved. A widget without GWX_CAN_FOCUS is left as
// it was.
void GWXWidgetFocus(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (w->flags & GWX_CAN_FOCUS) w->flags |= GWX_HAS_FOCUS;
}

void GWXWidgetUnfocus(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  w->flags &= ~static_cast<uint32_t>(GWX_HAS_FOCUS);
}

// Marks a widget as default if it is able to be one. The mark is not taken from another widget, so
// the caller ungrabs the old default first, and the dotted frame changes only at the next
// GWXButtonDraw.
void GWXWidgetGrabDefault(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (w->flags & GWX_CAN_DEFAULT) w->flags |= GWX_HAS_DEFAULT;
}

void GWXWidgetUngrabDefault(GWDisplay *display, void *widget) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  w->flags &= ~static_cast<uint32_t>(GWX_HAS_DEFAULT);
}

void GWXWidgetSetSensitive(GWDisplay *display, void *widget, int sensitive) {
  GWXWidget *w = GWXWidgetOf(widget);
  if (display == nullptr || w == nullptr) return;
  if (sensitive)
    w->flags |= GWX_SENSITIVE;
  else
    w->flags &= ~static_cast<uint32_t>(GWX_SENSITIVE);
}

void GWXWidgetSetFlags(GWDisplay *, uint32_t *flags, uint32_t bits) {
  if (flags) *flags |= bits;
}

void GWXWidgetUnsetFlags(GWDisplay *, uint32_t *flags, uint32_t bits) {
  if (flags) *flags &= ~bits;
}

// Returns the flag bit itself, 0x10 when set, so test it for non-zero and do not compare it with
// 1.
uint32_t GWX_Widget_Has_Default(void *widget) {
  return widget ? (GWXWidgetOf(widget)->flags & GWX_HAS_DEFAULT) : 0;
}

// ---- Buttons -------------------------------------------------------------

int GWXButtonCreate(GWDisplay *display, GWXButton *btn, GWXDialog *dialog, Window parent, int x,
                    int y, int width, int height, const char *label, void *data,
                    GWXButtonFunc func) {
  // Returns 0 on success and -1 on failure. The button must not hold resources already, because
  // the structure is cleared without freeing anything. The label is copied, while data is only
  // stored and is not freed by GWXButtonDestroy.
  if (display == nullptr || display->x_display == nullptr || btn == nullptr || parent == None)
    return -1;
  Display *dpy = display->x_display;
  memset(btn, 0, sizeof(*btn));
  btn->x = x;
  btn->y = y;
  btn->width = width;
  btn->height = height;
  btn->parent = parent;
  btn->flags = GWX_CAN_FOCUS | GWX_CAN_DEFAULT | GWX_SENSITIVE;
  btn->dialog = dialog;
  btn->state = GWXButtonStateNormal;

  btn->window = GWCreateWindow(display, parent, x, y, width, height, nullptr);
  // Nothing else has been allocated at this point, so a failure here leaves nothing to free.
  if (btn->window == None) return -1;
  XSelectInput(
      dpy, btn->window,
      ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask | ExposureMask);

  btn->text_pix = GWXGreyNew(display, kGWXTextGrey);
  btn->face_pix = GWXGreyNew(display, kGWXFaceGrey);
  btn->face_lit_pix = GWXGreyNew(display, kGWXFaceLitGrey);
  btn->highlight_pix = GWXGreyNew(display, kGWXHighlightGrey);
  btn->shadow_pix = GWXGreyNew(display, kGWXShadowGrey);
  // Zero can be a real pixel value, so this flag, not the pixels themselves, tells
  // GWXButtonDestroy that there are cells to free.
  btn->pixels_allocated = 1;

  btn->font = GWXDialogFontLoad(display);
  btn->label = strdup(label != nullptr ? label : "");
  btn->label_width = GWXGetFontStringLength(btn->font, btn->label);
  btn->label_height = GWXFontHeight(btn->font);
  btn->func = func;
  btn->data = data;

  // The size already matches the window, but the back buffer is still None, which makes this call
  // create it.
  GWXButtonResize(display, btn);
  return 0;
}

// Without a connection only the heap memory is released. The final clearing leaves null pointers
// and None everywhere, so destroying the same button again does nothing.
void GWXButtonDestroy(GWDisplay *display, GWXButton *btn) {
  if (btn == nullptr) return;
  Display *dpy = display != nullptr ? display->x_display : nullptr;
  if (dpy != nullptr) {
    if (btn->window != None) XDestroyWindow(dpy, btn->window);
    if (btn->back_buffer != None) XFreePixmap(dpy, btn->back_buffer);
    if (btn->pixels_allocated) {
      GWXPixelDelete(display, btn->text_pix);
      GWXPixelDelete(display, btn->face_pix);
      GWXPixelDelete(display, btn->face_lit_pix);
      GWXPixelDelete(display, btn->highlight_pix);
      GWXPixelDelete(display, btn->shadow_pix);
    }
    if (btn->font != nullptr) XFreeFont(dpy, btn->font);
  }
  free(btn->label);
  GWAcceleratorListDelete(&btn->accelerators, &btn->total_accelerators);
  memset(btn, 0, sizeof(*btn));
}

// Takes position and size from the server, which waits for a reply, and replaces the back buffer
// only if the size changed or none exists. A new pixmap has undefined contents, so GWXButtonDraw
// must follow before it is shown.
void GWXButtonResize(GWDisplay *display, GWXButton *btn) {
  if (display == nullptr || display->x_display == nullptr || btn == nullptr || btn->window == None)
    return;
  Display *dpy = display->x_display;
  Window root = None;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, btn->window, &root, &x, &y, &w, &h, &border, &depth)) return;
  btn->x = x;
  btn->y = y;
  const bool resized = static_cast<int>(w) != btn->width || static_cast<int>(h) != btn->height;
  btn->width = static_cast<int>(w);
  btn->height = static_cast<int>(h);
  if (resized || btn->back_buffer == None) {
    if (btn->back_buffer != None) XFreePixmap(dpy, btn->back_buffer);
    // The pixmap takes the window's own depth because XCopyArea requires both drawables to have
    // the same depth.
    btn->back_buffer = XCreatePixmap(dpy, btn->window, w, h, depth);
  }
}

void GWXButtonUpdateSize(GWDisplay *display, GWXButton *btn) {
  if (btn != nullptr && btn->window != None) GWXButtonResize(display, btn);
}

// The bevel: top-left edge in one colour, bottom-right edge in the other.
static void GWXButtonDrawEdges(Display *dpy, Drawable d, GC gc, int w, int h,
                               unsigned long top_left, unsigned long bottom_right) {
  // A line two pixels wide centred on coordinate 1 covers pixels 0 and 1, and one on w - 1 covers
  // w - 2 and w - 1, so the bevel stays within the buffer. The bottom-right edge is drawn second
  // and wins where the two meet.
  XSetLineAttributes(dpy, gc, kEdgeWidth, LineSolid, CapRound, JoinMiter);
  XPoint tl[3] = {{1, static_cast<short>(h - 1)}, {1, 1}, {static_cast<short>(w - 1), 1}};
  XPoint br[3] = {{static_cast<short>(w - 1), 0},
                  {static_cast<short>(w - 1), static_cast<short>(h - 1)},
                  {0, static_cast<short>(h - 1)}};
  XSetForeground(dpy, gc, top_left);
  XDrawLines(dpy, d, gc, tl, 3, CoordModeOrigin);
  XSetForeground(dpy, gc, bottom_right);
  XDrawLines(dpy, d, gc, br, 3, CoordModeOrigin);
}

// Repaints the whole button, whatever part was exposed. It also maps and raises the window, so
// drawing an unmapped button makes it appear.
void GWXButtonDraw(GWDisplay *display, GWXButton *btn) {
  if (display == nullptr || display->x_display == nullptr || btn == nullptr ||
      btn->window == None || btn->back_buffer == None || display->default_gc == nullptr)
    return;
  Display *dpy = display->x_display;
  GC gc = display->default_gc;
  Drawable buf = btn->back_buffer;
  const int w = btn->width, h = btn->height;

  // 1. Shown.
  GWXWidgetMapRaise(display, btn);

  // 2. Face and bevel by state.
  unsigned long face = btn->face_pix, top_left = btn->highlight_pix, bottom_right = btn->shadow_pix;
  // Swapping the two edge colours makes the button look sunk in; a hovered one keeps the raised
  // bevel and only gets the lighter face.
  if (btn->state == GWXButtonStatePressed) {
    face = btn->face_lit_pix;
    top_left = btn->shadow_pix;
    bottom_right = btn->highlight_pix;
  } else if (btn->state == GWXButtonStateHovered) {
    face = btn->face_lit_pix;
  }
  XSetForeground(dpy, gc, face);
  XFillRectangle(dpy, buf, gc, 0, 0, static_cast<unsigned int>(w), static_cast<unsigned int>(h));
  GWXButtonDrawEdges(dpy, buf, gc, w, h, top_left, bottom_right);

  // 3. Label, centred.
  if (btn->font != nullptr && btn->label != nullptr && btn->label_width > 0 &&
      btn->label_height > 0) {
    XSetFont(dpy, gc, btn->font->fid);
    XSetForeground(dpy, gc, btn->text_pix);
    // XDrawString takes the baseline, so the ascent is added to the top of the text. With h 24,
    // ascent 11 and descent 3, the top is 12 - 7 = 5 and the baseline 16; with w 80 and a label 30
    // wide, the text starts at 25.
    XDrawString(dpy, buf, gc, w / 2 - btn->label_width / 2,
                h / 2 - btn->label_height / 2 + GWXFontAscent(btn->font), btn->label,
                static_cast<int>(strlen(btn->label)));
  }

  // 4. Dotted frame on the default button.
  if ((btn->flags & GWX_CAN_DEFAULT) && (btn->flags & GWX_HAS_DEFAULT)) {
    char dotted = 1, plain = 2;
    // Inverting the pixels keeps the dots visible on either face colour.
    XSetFunction(dpy, gc, GXinvert);
    XSetLineAttributes(dpy, gc, 1, LineOnOffDash, CapButt, JoinMiter);
    XSetDashes(dpy, gc, 0, &dotted, 1);
    // XDrawRectangle reaches one pixel beyond the given width, hence 7, twice the inset plus one.
    // For w 80 the frame runs from 3 to 76, leaving three pixels free on each side.
    XDrawRectangle(dpy, buf, gc, kDefaultInset, kDefaultInset, static_cast<unsigned int>(w - 7),
                   static_cast<unsigned int>(h - 7));
    // Copy mode must be back before the XCopyArea below and before the next user of the shared GC,
    // or their output would be inverted too.
    XSetFunction(dpy, gc, GXcopy);
    XSetLineAttributes(dpy, gc, 1, LineSolid, CapButt, JoinMiter);
    XSetDashes(dpy, gc, 0, &plain, 1);
  }

  // 5. On screen.
  XCopyArea(dpy, buf, btn->window, gc, 0, 0, static_cast<unsigned int>(w),
            static_cast<unsigned int>(h), 0, 0);
}

// Returns 1 when the event was used and 0 when it belongs to another window or has no effect. Any
// pointer button works, as the button number is not checked.
int GWXButtonManage(GWDisplay *display, GWXButton *btn, XEvent *event) {
  if (display == nullptr || btn == nullptr || event == nullptr || btn->window == None ||
      event->xany.window != btn->window)
    return 0;
  switch (event->type) {
    case ButtonPress:
      btn->state = GWXButtonStatePressed;
      btn->pressed_key = 0;
      GWXButtonDraw(display, btn);
      return 1;
    case ButtonRelease:
      // Only a release inside the button that saw the press counts; one
      // after leaving and coming back finds it hovered.
      if (btn->state != GWXButtonStatePressed) return 0;
      btn->state = GWXButtonStateHovered;
      GWXButtonDraw(display, btn);
      // The callback runs last, after the redraw, and btn is not touched here afterwards, so the
      // state it sees is already the hovered one.
      if (btn->func != nullptr) btn->func(btn, btn->data);
      return 1;
    case EnterNotify:
      btn->state = GWXButtonStateHovered;
      GWXButtonDraw(display, btn);
      return 1;
    case LeaveNotify:
      // Leaving also drops a press in progress, so a release outside the button does not run the
      // callback.
      btn->state = GWXButtonStateNormal;
      GWXButtonDraw(display, btn);
      return 1;
    case Expose: GWXButtonDraw(display, btn); return 1;
    default: return 0;
  }
}
