// The message dialog (OK) and the Yes/No/Cancel confirmation dialog: their
// creation, text, icon, layout, drawing and event handling, and the public
// calls that show them. A confirmation waits for its answer by pumping
// GWManage, so the rest of the program keeps running meanwhile; a pending end
// of the program closes it.
#include "gw/gw.h"
#include "gw/icons.h"
#include "gw/internal.h"

#include <X11/extensions/shape.h>
#include <X11/xpm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

static const int kDialogMargin = 10;
static const int kDialogWidth = 200;
static const int kDialogHeight = 100;
static const char *const kDialogTitle = "Message Dialog";
static const int kButtonWidth = 80;
static const int kButtonHeight = 25;
static const int kIconCloseness = 40000;
static const int kSeparatorWidth = 2;
static const useconds_t kConfirmationPollUs = 1000;

// Key codes the dialogs act on.
static const int kKeyTab = 9;
static const int kKeyReturn = 10;
static const int kKeyEscape = 27;
static const int kKeySpace = 32;
// Accelerators are matched with no modifier: held modifiers do not take part.
static const int kAcceleratorModifier = 0;

// Only one confirmation waits at a time; its answer, -1 while unanswered.
static int gw_confirmation_busy = 0;
static int gw_confirmation_answer = -1;
// Tells the waiting confirmation that the program is ending.
static GWEndPendingFunc gw_end_pending = nullptr;

// ---- Helpers -------------------------------------------------------------

// The buttons of a dialog, by kind.
enum ButtonKind { kOK, kYes, kNo, kCancel, kNoButton };

static GWXButton *GWXDialogButton(GWXDialog *d, ButtonKind kind) {
  switch (kind) {
    case kOK: return &d->ok_btn;
    case kYes: return &d->yes_btn;
    case kNo: return &d->no_btn;
    case kCancel: return &d->cancel_btn;
    default: return nullptr;
  }
}

// The answer of a confirmation closed without a button: No when it has no
// Cancel.
static int GWXDialogClosedAnswer(const GWXDialog *d) {
  return d->type == GWXDialogTypeYesNo ? GWConfirmationNo : GWConfirmationCancel;
}

// An order of the buttons of each dialog type (message, yes/no,
// yes/no/cancel); kNoButton ends a shorter row.
typedef ButtonKind GWXButtonOrder[3][3];

// Left to right.
static const GWXButtonOrder kRowOrder = {
    {kOK, kNoButton, kNoButton}, {kYes, kNo, kNoButton}, {kYes, kNo, kCancel}};
// The order events are offered to the buttons (and they are first drawn in).
static const GWXButtonOrder kEventOrder = {
    {kOK, kNoButton, kNoButton}, {kNo, kYes, kNoButton}, {kCancel, kNo, kYes}};
// The order a key release answers through the buttons.
static const GWXButtonOrder kReleaseOrder = {
    {kOK, kNoButton, kNoButton}, {kYes, kNo, kNoButton}, {kCancel, kYes, kNo}};

// The dialog's buttons in that order (count returned; none for other types).
static int GWXDialogButtons(GWXDialog *d, const GWXButtonOrder &order, GWXButton *out[3]) {
  if (d->type < GWXDialogTypeMessage || d->type > GWXDialogTypeYesNoCancel) return 0;
  int n = 0;
  for (ButtonKind kind : order[d->type])
    if (kind != kNoButton) out[n++] = GWXDialogButton(d, kind);
  return n;
}

// The button holding the default, or none.
static GWXButton *GWXDialogDefaultButton(GWXDialog *d) {
  GWXButton *row[3];
  const int n = GWXDialogButtons(d, kRowOrder, row);
  for (int i = 0; i < n; i++)
    if (row[i]->flags & GWX_HAS_DEFAULT) return row[i];
  return nullptr;
}

static void GWXDialogFreeLines(GWXDialog *d) {
  for (int i = 0; i < d->total_lines; i++) free(d->lines[i]);
  free(d->lines);
  d->lines = nullptr;
  d->total_lines = 0;
  d->longest_line = 0;
  d->longest_line_width = 0;
  d->line_height = 0;
  d->lines_height = 0;
}

static void GWXDialogFreeIcon(Display *dpy, GWXDialog *d) {
  if (d->icon_window != None) XDestroyWindow(dpy, d->icon_window);
  if (d->icon_pixmap != None) XFreePixmap(dpy, d->icon_pixmap);
  if (d->icon_mask != None) XFreePixmap(dpy, d->icon_mask);
  d->icon_window = None;
  d->icon_pixmap = None;
  d->icon_mask = None;
  d->icon_width = 0;
  d->icon_height = 0;
}

// ---- Creation and destruction --------------------------------------------

// Creates one button of the dialog with its accelerator keys.
static void GWXDialogAddButton(GWDisplay *display, GWXDialog *d, GWXButton *btn, const char *label,
                               GWXButtonFunc func, std::initializer_list<int> keys) {
  if (GWXButtonCreate(display, btn, d, d->window, 0, 0, kButtonWidth, kButtonHeight, label, display,
                      func) != 0)
    return;
  for (int key : keys)
    GWAcceleratorListAdd(&btn->accelerators, &btn->total_accelerators, key, kAcceleratorModifier);
}

int GWXDialogCreate(GWDisplay *display, GWXDialog *d, int type) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr ||
      display->root_window == None)
    return -1;
  Display *dpy = display->x_display;

  // 1. Record.
  memset(d, 0, sizeof(*d));
  d->parent = display->root_window;
  d->type = type;
  d->flags = GWX_CAN_FOCUS | GWX_CAN_DEFAULT | GWX_SENSITIVE;
  d->margin = kDialogMargin;
  d->width = kDialogWidth;
  d->height = kDialogHeight;

  // 2. Top-level window, transient for the program's window.
  d->window = GWCreateWindow(display, display->root_window, 0, 0, kDialogWidth, kDialogHeight,
                             kDialogTitle);
  if (d->window == None) return -1;
  XSelectInput(dpy, d->window,
               KeyPressMask | KeyReleaseMask | LeaveWindowMask | ExposureMask |
                   VisibilityChangeMask | StructureNotifyMask | FocusChangeMask);
  Window main_window = None;
  GWContextGet(display, 0, &main_window, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (main_window != None) XSetTransientForHint(dpy, d->window, main_window);

  // 3. Colours and font.
  d->text_pix = GWXGreyNew(display, kGWXTextGrey);
  d->background_pix = GWXGreyNew(display, kGWXFaceGrey);
  d->highlight_pix = GWXGreyNew(display, kGWXHighlightGrey);
  d->shadow_pix = GWXGreyNew(display, kGWXShadowGrey);
  d->pixels_allocated = 1;
  d->font = GWXDialogFontLoad(display);

  // 4. Buttons of the type.
  switch (type) {
    case GWXDialogTypeMessage:
      GWXDialogAddButton(display, d, &d->ok_btn, "OK", GWXDialogOKBtnCB, {'o', kKeyEscape});
      break;
    case GWXDialogTypeYesNo:
      GWXDialogAddButton(display, d, &d->yes_btn, "Yes", GWXDialogYesBtnCB, {'y'});
      GWXDialogAddButton(display, d, &d->no_btn, "No", GWXDialogNoBtnCB, {'n', kKeyEscape});
      break;
    case GWXDialogTypeYesNoCancel:
      GWXDialogAddButton(display, d, &d->yes_btn, "Yes", GWXDialogYesBtnCB, {'y'});
      GWXDialogAddButton(display, d, &d->no_btn, "No", GWXDialogNoBtnCB, {'n'});
      GWXDialogAddButton(display, d, &d->cancel_btn, "Cancel", GWXDialogCancelBtnCB,
                         {'c', kKeyEscape});
      break;
    default: break;
  }

  // 5. Layout.
  GWXDialogResize(display, d);
  return 0;
}

void GWXDialogDestroy(GWDisplay *display, GWXDialog *d) {
  if (d == nullptr) return;
  GWXButtonDestroy(display, &d->ok_btn);
  GWXButtonDestroy(display, &d->yes_btn);
  GWXButtonDestroy(display, &d->no_btn);
  GWXButtonDestroy(display, &d->cancel_btn);
  Display *dpy = display != nullptr ? display->x_display : nullptr;
  if (dpy != nullptr) {
    GWXDialogFreeIcon(dpy, d);
    if (d->window != None) {
      GWDestroyWindowIcon(dpy, d->window);
      XDestroyWindow(dpy, d->window);
    }
    if (d->back_buffer != None) XFreePixmap(dpy, d->back_buffer);
    if (d->pixels_allocated) {
      GWXPixelDelete(display, d->text_pix);
      GWXPixelDelete(display, d->background_pix);
      GWXPixelDelete(display, d->highlight_pix);
      GWXPixelDelete(display, d->shadow_pix);
    }
    if (d->font != nullptr) XFreeFont(dpy, d->font);
  }
  GWXDialogFreeLines(d);
  memset(d, 0, sizeof(*d));
}

// ---- Icon, text and layout -----------------------------------------------

const char *const *GWDialogIconData(int icon_code) {
  switch (icon_code) {
    case GWIconWarning: return gw_dialog_icon_warning;
    case GWIconError: return gw_dialog_icon_error;
    case GWIconQuestion: return gw_dialog_icon_question;
    default: return gw_dialog_icon_info;
  }
}

void GWXDialogLoadIcon(GWDisplay *display, GWXDialog *d, int icon_code) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || d->window == None)
    return;
  Display *dpy = display->x_display;
  GWXDialogFreeIcon(dpy, d);

  XpmAttributes attr;
  memset(&attr, 0, sizeof(attr));
  attr.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmCloseness;
  attr.visual = display->root_visual;
  attr.colormap = display->colormap;
  attr.depth = static_cast<unsigned int>(display->visual_depth);
  attr.closeness = kIconCloseness;
  Pixmap pixmap = None, mask = None;
  const int status = XpmCreatePixmapFromData(
      dpy, d->window, const_cast<char **>(GWDialogIconData(icon_code)), &pixmap, &mask, &attr);
  if (status == XpmSuccess && pixmap != None) {
    d->icon_pixmap = pixmap;
    d->icon_mask = mask;
    d->icon_width = static_cast<int>(attr.width);
    d->icon_height = static_cast<int>(attr.height);
    d->icon_window =
        GWCreateWindow(display, d->window, 0, 0, d->icon_width, d->icon_height, nullptr);
    if (d->icon_window != None) {
      XSelectInput(dpy, d->icon_window, ExposureMask);
      if (mask != None) XShapeCombineMask(dpy, d->icon_window, ShapeBounding, 0, 0, mask, ShapeSet);
      XMapRaised(dpy, d->icon_window);
    }
  } else {
    if (pixmap != None) XFreePixmap(dpy, pixmap);
    if (mask != None) XFreePixmap(dpy, mask);
  }
  XpmFreeAttributes(&attr);
  GWXDialogUpdateSize(display, d);
}

// Appends one line of the message (a copy of len characters).
static void GWXDialogAddLine(GWXDialog *d, const char *start, size_t len) {
  char **grown = static_cast<char **>(
      realloc(d->lines, sizeof(char *) * static_cast<size_t>(d->total_lines + 1)));
  if (grown == nullptr) return;
  d->lines = grown;
  char *line = static_cast<char *>(malloc(len + 1));
  if (line == nullptr) return;
  memcpy(line, start, len);
  line[len] = '\0';
  d->lines[d->total_lines++] = line;
  const int chars = static_cast<int>(len);
  if (chars > d->longest_line) d->longest_line = chars;
  const int width = GWXGetFontStringLength(d->font, line);
  if (width > d->longest_line_width) d->longest_line_width = width;
}

void GWXDialogSetMesg(GWDisplay *display, GWXDialog *d, const char *title, const char *mesg) {
  if (display == nullptr || d == nullptr) return;

  // 1. Old lines and the title.
  GWXDialogFreeLines(d);
  if (title != nullptr && display->x_display != nullptr && d->window != None)
    XStoreName(display->x_display, d->window, title);

  // 2. Lines: each ends at the next line feed; only where none follows
  //    does a carriage return end a line. The last piece is a line too.
  if (mesg != nullptr) {
    const char *rest = mesg;
    for (;;) {
      const char *end = strchr(rest, '\n');
      if (end == nullptr) end = strchr(rest, '\r');
      if (end == nullptr) {
        GWXDialogAddLine(d, rest, strlen(rest));
        break;
      }
      GWXDialogAddLine(d, rest, static_cast<size_t>(end - rest));
      rest = end + 1;
    }
  }

  // 3. Heights.
  if (d->font != nullptr) {
    d->line_height = GWXFontHeight(d->font);
    d->lines_height = d->total_lines * d->line_height;
  }

  // 4. Size.
  GWXDialogUpdateSize(display, d);
}

// Width and height of the row of buttons.
static void GWXDialogButtonsSize(GWXDialog *d, int *width, int *height) {
  GWXButton *row[3];
  const int n = GWXDialogButtons(d, kRowOrder, row);
  *width = 0;
  *height = 0;
  for (int i = 0; i < n; i++) {
    *width += row[i]->width + (i > 0 ? d->margin : 0);
    if (row[i]->height > *height) *height = row[i]->height;
  }
}

void GWXDialogUpdateSize(GWDisplay *display, GWXDialog *d) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || d->window == None)
    return;
  const int m = d->margin;
  int buttons_w = 0, buttons_h = 0;
  GWXDialogButtonsSize(d, &buttons_w, &buttons_h);
  const int text_w = d->longest_line_width > buttons_w ? d->longest_line_width : buttons_w;
  const int width = (d->icon_window != None ? 3 * m : 2 * m) + text_w + d->icon_width;
  const int body_h = d->lines_height > d->icon_height ? d->lines_height : d->icon_height;
  const int height = 4 * m + buttons_h + body_h;
  XResizeWindow(display->x_display, d->window, static_cast<unsigned int>(width),
                static_cast<unsigned int>(height));
  GWXDialogResize(display, d);
}

void GWXDialogResize(GWDisplay *display, GWXDialog *d) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || d->window == None)
    return;
  Display *dpy = display->x_display;
  const int m = d->margin;

  // Back buffer at the window's size.
  Window root = None;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, d->window, &root, &x, &y, &w, &h, &border, &depth)) return;
  const bool resized = static_cast<int>(w) != d->width || static_cast<int>(h) != d->height;
  if (resized) {
    d->x = x;
    d->y = y;
    d->width = static_cast<int>(w);
    d->height = static_cast<int>(h);
  }
  if (resized || d->back_buffer == None) {
    if (d->back_buffer != None) XFreePixmap(dpy, d->back_buffer);
    d->back_buffer = XCreatePixmap(dpy, d->window, w, h, depth);
  }

  // Icon at the top left, centred on the text when the text is taller.
  if (d->icon_window != None) {
    int icon_y = m;
    if (d->lines_height / 2 > d->icon_height / 2)
      icon_y = m + d->lines_height / 2 - d->icon_height / 2;
    XMoveWindow(dpy, d->icon_window, m, icon_y);
  }

  // Buttons side by side along the bottom edge, the row centred.
  GWXButton *row[3];
  const int n = GWXDialogButtons(d, kRowOrder, row);
  int row_w = 0, row_h = 0;
  GWXDialogButtonsSize(d, &row_w, &row_h);
  int bx = d->width / 2 - row_w / 2;
  for (int i = 0; i < n; i++) {
    GWXButton *btn = row[i];
    if (btn->window != None) {
      XMoveWindow(dpy, btn->window, bx, d->height - m - btn->height);
      GWXButtonResize(display, btn);
    }
    bx += btn->width + m;
  }
}

// ---- Showing and drawing -------------------------------------------------

// Takes the dialog off the screen; an unmapped window cannot hold the focus,
// so keys wait for the next focus-in after it is shown again.
static void GWXDialogHide(GWDisplay *display, GWXDialog *d) {
  GWXWidgetUnmap(display, d);
  GWXWidgetUnfocus(display, d);
}

int GWXDialogMap(GWDisplay *display, GWXDialog *d) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || d->window == None)
    return -1;
  // Centred over the program's window, kept on the screen.
  int cx = 0, cy = 0, cw = 0, ch = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, &cx, &cy, &cw, &ch);
  int x = cx + cw / 2 - d->width / 2;
  if (x + d->width > display->root_width) x = display->root_width - d->width;
  if (x < 0) x = 0;
  int y = cy + ch / 2 - d->height / 2;
  if (y + d->height > display->root_height) y = display->root_height - d->height;
  if (y < 0) y = 0;
  XMoveWindow(display->x_display, d->window, x, y);

  GWXDialogDraw(display, d);
  GWXButton *order[3];
  const int n = GWXDialogButtons(d, kEventOrder, order);
  for (int i = 0; i < n; i++) GWXButtonDraw(display, order[i]);
  return 0;
}

void GWXDialogDraw(GWDisplay *display, GWXDialog *d) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || d->window == None ||
      display->default_gc == nullptr)
    return;
  Display *dpy = display->x_display;
  GC gc = display->default_gc;
  const int m = d->margin;

  // 1. Shown.
  GWXWidgetMapRaise(display, d);
  if (d->back_buffer == None) return;
  Drawable buf = d->back_buffer;

  // 2. Background.
  XSetForeground(dpy, gc, d->background_pix);
  XFillRectangle(dpy, buf, gc, 0, 0, static_cast<unsigned int>(d->width),
                 static_cast<unsigned int>(d->height));

  // 3. Etched line above the buttons.
  int button_h = 0;
  if (d->type == GWXDialogTypeMessage)
    button_h = d->ok_btn.height;
  else if (d->type == GWXDialogTypeYesNo || d->type == GWXDialogTypeYesNoCancel)
    button_h = d->yes_btn.height;
  const int t = d->height - 2 * m - button_h;
  XSetLineAttributes(dpy, gc, kSeparatorWidth, LineSolid, CapRound, JoinMiter);
  XSetForeground(dpy, gc, d->shadow_pix);
  XDrawLine(dpy, buf, gc, 0, t, d->width, t);
  XSetForeground(dpy, gc, d->highlight_pix);
  XDrawLine(dpy, buf, gc, 0, t + 1, d->width, t + 1);
  XSetLineAttributes(dpy, gc, 1, LineSolid, CapButt, JoinMiter);

  // 4. Message lines right of the icon.
  if (d->font != nullptr && d->lines != nullptr) {
    XSetFont(dpy, gc, d->font->fid);
    XSetForeground(dpy, gc, d->text_pix);
    const int x = d->icon_width + 2 * m;
    int baseline = m + GWXFontAscent(d->font);
    for (int i = 0; i < d->total_lines; i++, baseline += d->line_height) {
      const char *line = d->lines[i];
      if (line != nullptr && line[0] != '\0')
        XDrawString(dpy, buf, gc, x, baseline, line, static_cast<int>(strlen(line)));
    }
  }

  // 5. On screen, with the icon.
  XCopyArea(dpy, buf, d->window, gc, 0, 0, static_cast<unsigned int>(d->width),
            static_cast<unsigned int>(d->height), 0, 0);
  if (d->icon_window != None && d->icon_pixmap != None)
    XCopyArea(dpy, d->icon_pixmap, d->icon_window, gc, 0, 0,
              static_cast<unsigned int>(d->icon_width), static_cast<unsigned int>(d->icon_height),
              0, 0);
}

// ---- Events --------------------------------------------------------------

// Tab: moves the default (and the focus flag) to the next button.
static void GWXDialogCycleDefault(GWDisplay *display, GWXDialog *d, bool backward) {
  GWXButton *cur = GWXDialogDefaultButton(d);
  if (cur == nullptr) return;
  GWXButton *next = nullptr;
  if (d->type == GWXDialogTypeYesNo) {
    next = cur == &d->yes_btn ? &d->no_btn : &d->yes_btn;
  } else if (d->type == GWXDialogTypeYesNoCancel) {
    static const ButtonKind forward[] = {kYes, kNo, kCancel};
    int i = cur == &d->yes_btn ? 0 : cur == &d->no_btn ? 1 : 2;
    i = backward ? (i + 2) % 3 : (i + 1) % 3;
    next = GWXDialogButton(d, forward[i]);
  }
  if (next == nullptr || !(next->flags & GWX_CAN_DEFAULT)) return;
  GWXWidgetUngrabDefault(display, cur);
  GWXWidgetUnfocus(display, cur);
  // A key holding the old default down no longer answers through it.
  if (cur->pressed_key != 0) {
    cur->state = GWXButtonStateNormal;
    cur->pressed_key = 0;
  }
  GWXWidgetGrabDefault(display, next);
  GWXWidgetFocus(display, next);
  GWXButtonDraw(display, cur);
  GWXButtonDraw(display, next);
}

static void GWXButtonKeyPress(GWDisplay *display, GWXButton *btn, int key) {
  btn->state = GWXButtonStatePressed;
  btn->pressed_key = key;
  GWXButtonDraw(display, btn);
}

// A key release answers through a button only when the same key pressed it
// in this dialog: the release of a key pressed elsewhere (the Return that
// asked the question) must not answer at once.
static void GWXButtonKeyRelease(GWDisplay *display, GWXButton *btn, int key) {
  if (btn->state != GWXButtonStatePressed || btn->pressed_key != key) return;
  btn->state = GWXButtonStateNormal;
  btn->pressed_key = 0;
  GWXButtonDraw(display, btn);
  if (btn->func != nullptr) btn->func(btn, btn->data);
}

// The button Return and space act on: the default (OK only when it is).
static GWXButton *GWXDialogReturnButton(GWXDialog *d) {
  if (d->type == GWXDialogTypeMessage)
    return (d->ok_btn.flags & GWX_HAS_DEFAULT) ? &d->ok_btn : nullptr;
  return GWXDialogDefaultButton(d);
}

static void GWXDialogKey(GWDisplay *display, GWXDialog *d, XKeyEvent *ev, bool press) {
  const int k = GWGetCharacterFromKeyCode(display, static_cast<KeyCode>(ev->keycode & 0xff));
  if (k == kKeyTab) {
    if (press) GWXDialogCycleDefault(display, d, display->shift_key_state != 0);
    return;
  }
  if (k == kKeyReturn || k == kKeySpace) {
    GWXButton *btn = GWXDialogReturnButton(d);
    if (btn == nullptr) return;
    if (press)
      GWXButtonKeyPress(display, btn, k);
    else
      GWXButtonKeyRelease(display, btn, k);
    return;
  }
  GWXButton *order[3];
  const int n = GWXDialogButtons(d, press ? kRowOrder : kReleaseOrder, order);
  for (int i = 0; i < n; i++) {
    GWXButton *btn = order[i];
    if (!GWAcceleratorListCheck(btn->accelerators, btn->total_accelerators, k,
                                kAcceleratorModifier))
      continue;
    if (press)
      GWXButtonKeyPress(display, btn, k);
    else
      GWXButtonKeyRelease(display, btn, k);
  }
}

int GWXDialogManage(GWDisplay *display, GWXDialog *d, XEvent *event) {
  if (display == nullptr || display->x_display == nullptr || d == nullptr || event == nullptr ||
      d->window == None)
    return 0;
  const Window w = event->xany.window;
  if (w == d->window) {
    const bool takes_keys = (d->flags & GWX_MAPPED) && (d->flags & GWX_HAS_FOCUS);
    switch (event->type) {
      case KeyPress:
      case KeyRelease:
        if (!takes_keys) break;
        GWXDialogKey(display, d, &event->xkey, event->type == KeyPress);
        return 1;
      case FocusIn: GWXWidgetFocus(display, d); return 1;
      case FocusOut: GWXWidgetUnfocus(display, d); return 1;
      case Expose: GWXDialogDraw(display, d); return 1;
      case VisibilityNotify: return 1;
      case ConfigureNotify: GWXDialogResize(display, d); return 1;
      case ClientMessage:
        if (event->xclient.format != 32 ||
            static_cast<Atom>(event->xclient.data.l[0]) != display->atom_wm_delete_window)
          break;
        if (d->type == GWXDialogTypeMessage) {
          if (d == &display->message_dialog) GWXDialogHide(display, d);
        } else if (d == &display->confirmation_dialog) {
          gw_confirmation_answer = GWXDialogClosedAnswer(d);
        }
        return 1;
      default: break;
    }
  } else if (w == d->icon_window && event->type == Expose) {
    // The icon window shows the icon pixmap, drawn with the dialog.
    GWXDialogDraw(display, d);
    return 1;
  }

  GWXButton *order[3];
  const int n = GWXDialogButtons(d, kEventOrder, order);
  for (int i = 0; i < n; i++)
    if (GWXButtonManage(display, order[i], event)) return 1;
  return 0;
}

void GWXDialogForgetWindow(GWDisplay *display, GWXDialog *d, Window w) {
  if (display == nullptr || d == nullptr || w == None || d->window != w) return;
  d->window = None;
  d->icon_window = None;
  for (GWXButton *btn : {&d->ok_btn, &d->yes_btn, &d->no_btn, &d->cancel_btn}) btn->window = None;
  d->flags &= ~static_cast<uint32_t>(GWX_MAPPED | GWX_HAS_FOCUS);
  // A confirmation waiting for its answer would otherwise wait for ever.
  if (d == &display->confirmation_dialog && gw_confirmation_busy)
    gw_confirmation_answer = GWXDialogClosedAnswer(d);
}

// ---- Button callbacks ----------------------------------------------------

void GWXDialogOKBtnCB(GWXButton *btn, void *data) {
  GWDisplay *display = static_cast<GWDisplay *>(data);
  if (display == nullptr || btn != &display->message_dialog.ok_btn) return;
  GWXDialogHide(display, &display->message_dialog);
}

void GWXDialogYesBtnCB(GWXButton *btn, void *data) {
  GWDisplay *display = static_cast<GWDisplay *>(data);
  if (display != nullptr && btn == &display->confirmation_dialog.yes_btn)
    gw_confirmation_answer = GWConfirmationYes;
}

void GWXDialogNoBtnCB(GWXButton *btn, void *data) {
  GWDisplay *display = static_cast<GWDisplay *>(data);
  if (display != nullptr && btn == &display->confirmation_dialog.no_btn)
    gw_confirmation_answer = GWConfirmationNo;
}

void GWXDialogCancelBtnCB(GWXButton *btn, void *data) {
  GWDisplay *display = static_cast<GWDisplay *>(data);
  if (display != nullptr && btn == &display->confirmation_dialog.cancel_btn)
    gw_confirmation_answer = GWConfirmationCancel;
}

// ---- Public calls --------------------------------------------------------

// Icon number of a message type.
static int GWXIconOfType(GWOutputMessageType type) {
  switch (type) {
    case GWOutputMessageTypeWarning: return GWIconWarning;
    case GWOutputMessageTypeError: return GWIconError;
    case GWOutputMessageTypeQuestion: return GWIconQuestion;
    default: return GWIconInformation;
  }
}

// Buttons start every showing released (a key held when the dialog was
// last closed must not answer the next one).
static void GWXDialogReleaseButtons(GWXDialog *d) {
  GWXButton *row[3];
  const int n = GWXDialogButtons(d, kRowOrder, row);
  for (int i = 0; i < n; i++) {
    row[i]->state = GWXButtonStateNormal;
    row[i]->pressed_key = 0;
  }
}

int GWOutputMessage(GWDisplay *display, GWOutputMessageType type, const char *subject,
                    const char *message, const char *help_details) {
  (void)help_details;
  if (display == nullptr) return 0;
  GWXDialog *d = &display->message_dialog;
  GWXDialogLoadIcon(display, d, GWXIconOfType(type));
  GWXDialogSetMesg(display, d, subject, message);
  GWXDialogReleaseButtons(d);
  GWXWidgetGrabDefault(display, &d->ok_btn);
  GWXWidgetFocus(display, &d->ok_btn);
  return GWXDialogMap(display, d);
}

int GWConfirmation(GWDisplay *display, GWOutputMessageType type, const char *subject,
                   const char *message, const char *help_details, int default_response) {
  (void)help_details;
  if (gw_confirmation_busy || display == nullptr) return -1;
  GWXDialog *d = &display->confirmation_dialog;
  // Without its window nobody could ever answer: the wait would never end.
  if (d->window == None) return -1;
  gw_confirmation_busy = 1;

  GWXDialogLoadIcon(display, d, GWXIconOfType(type));
  GWXDialogSetMesg(display, d, subject, message);
  GWXDialogReleaseButtons(d);
  GWXButton *buttons[3] = {&d->yes_btn, &d->no_btn, &d->cancel_btn};
  for (GWXButton *btn : buttons) {
    GWXWidgetUngrabDefault(display, btn);
    GWXWidgetUnfocus(display, btn);
  }
  GWXButton *def = &d->cancel_btn;
  if (default_response == GWConfirmationYes)
    def = &d->yes_btn;
  else if (default_response == GWConfirmationNo || default_response == GWConfirmationCancel)
    def = &d->no_btn;
  GWXWidgetGrabDefault(display, def);
  GWXWidgetFocus(display, def);
  GWXDialogMap(display, d);

  const int answer = GWXDoBlockUntilConf(display);

  GWXDialogHide(display, d);
  gw_confirmation_busy = 0;
  return answer;
}

int GWConfirmationSimple(GWDisplay *display, const char *message) {
  return GWConfirmation(display, GWOutputMessageTypeQuestion, "Confirmation", message, nullptr,
                        GWConfirmationYes);
}

void GWConfirmationSetEndPending(GWEndPendingFunc func) {
  gw_end_pending = func;
}

int GWXDoBlockUntilConf(GWDisplay *display) {
  if (display == nullptr) return 0;
  gw_confirmation_answer = -1;
  if (display->x_display == nullptr) return -1;
  while (gw_confirmation_answer == -1) {
    // Nobody is left to answer once the program is ending: the dialog goes
    // as if closed, and the end goes on.
    if (gw_end_pending != nullptr && gw_end_pending() != 0) {
      gw_confirmation_answer = GWXDialogClosedAnswer(&display->confirmation_dialog);
      break;
    }
    GWManage(display);
    if (gw_confirmation_answer != -1) break;
    if (display->x_display == nullptr) return -1;
    usleep(kConfirmationPollUs);
  }
  return gw_confirmation_answer;
}
