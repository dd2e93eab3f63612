// Helpers shared by the window layer's own source files (not for callers of
// the layer).
#ifndef KOV_GW_INTERNAL_H
#define KOV_GW_INTERNAL_H

#include "gw/gw.h"

// With the debug switch on, prints the formatted text to standard output,
// adding a line end when the format has none.
void GWDebugPrint(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Clears the X error flag before a request whose failure is reported.
inline void GWXErrorClear() {
  gw_x_error = 0;
}
// The resource named by the last BadWindow or BadDrawable error (None when
// none came since it was last taken) and the connection it came on: a window
// of ours named there is gone.
extern volatile Window gw_x_error_window;
extern Display *volatile gw_x_error_window_display;

// Waits until the X server has handled every request sent so far (events are
// kept), then tells whether one of them raised an X error.
bool GWXErrorRaised(Display *dpy);

// Sets a Latin-1 (STRING) text property of w through setter (XSetWMName,
// XSetWMIconName); false when it could not be made or raised an X error.
bool GWSetTextProperty(Display *dpy, Window w, const char *text,
                       void (*setter)(Display *, Window, XTextProperty *));

// Sends a window-manager hint structure for w through setter (XSetWMHints,
// XSetWMNormalHints, XSetClassHint) and frees it with XFree; false when the
// request raised an X error.
template <typename Hints, typename Result>
bool GWSetWindowHints(Display *dpy, Window w, Hints *hints,
                      Result (*setter)(Display *, Window, Hints *)) {
  GWXErrorClear();
  setter(dpy, w, hints);
  XFree(hints);
  return !GWXErrorRaised(dpy);
}

// Whether ctx_num names a slot with both a window and a GLX context.
bool GWContextIsValid(const GWDisplay *display, int ctx_num);
// Frees the context table's arrays: no slots, no current context.
void GWContextTableClear(GWDisplay *display);
// The number of the context whose window is w, or -1.
int GWContextOfWindow(const GWDisplay *display, Window w);
// Forgets the window of context ctx_num, destroyed by another program: the
// slot keeps its GLX context (freed at shut-down) but has no window, so it is
// no longer valid; when it was current, no context is current any more and
// GL calls go nowhere instead of to the dead drawable.
void GWContextForgetWindow(GWDisplay *display, int ctx_num);
// Forgets the windows of a dialog whose top-level window w was destroyed by
// another program (its buttons and icon went with it); a confirmation
// waiting for an answer gets the one its close button gives. Nothing when w
// is not the dialog's window.
void GWXDialogForgetWindow(GWDisplay *display, GWXDialog *dialog, Window w);

// Destroys the icon window and frees the icon pixmap and mask that the
// window-manager hints of w name.
void GWDestroyWindowIcon(Display *dpy, Window w);

// Height of a line in an X font (its maximum ascent plus maximum descent) and
// its maximum ascent; 0 without a font.
int GWXFontHeight(const XFontStruct *font);
int GWXFontAscent(const XFontStruct *font);

// Grey levels (0 to 255) of the dialogs and their buttons.
constexpr int kGWXTextGrey = 0;
constexpr int kGWXFaceGrey = 215;     // dialog background, button face
constexpr int kGWXFaceLitGrey = 232;  // button face under the pointer
constexpr int kGWXHighlightGrey = 240;
constexpr int kGWXShadowGrey = 128;

// A colour cell of the grey level (GWXPixelNew with equal parts); 0 when none.
unsigned long GWXGreyNew(GWDisplay *display, int level);
// The dialog font the display names, or null when it names none or it
// cannot be loaded.
XFontStruct *GWXDialogFontLoad(GWDisplay *display);

// Reads "major.minor" from the start of a GL version string (the text
// before its first blank); a part that is absent reads 0.
void GWParseGLVersion(const char *version, int *major, int *minor);

// Number of rows of the key table.
extern const int gw_key_table_rows;

#endif
