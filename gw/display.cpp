// The display record: start-up with the layer's own argument words, the GLX
// visual, the X error handler, top-level windows with their window-manager
// hints and icon, and shut-down.
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/internal.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/xpm.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// Turns argument words into a plain struct, opens the connection and fills one zeroed GWDisplay
// step by step, later steps reading fields that earlier ones stored. GWInit runs these helpers in
// a fixed order, and GWShutdown gives back what they acquired, also when start-up stopped for want
// of a visual. X errors arrive some time after the request that caused them, so the handler
// records them in process-wide variables, and code brackets a request with GWXErrorClear and
// GWXErrorRaised to learn its outcome. Window creation and icon loading work on the filled record,
// and icon resources are found again through the window's own hints.
int gw_debug = 0;
// Set by GWXErrorHandler for any error it reports. The flag does not say which request failed, so
// it has to be cleared just before the request being tested.
volatile int gw_x_error = 0;
volatile Window gw_x_error_window = None;
// Window ids have a meaning only within one connection, so the id is kept together with the
// display it came from.
Display *volatile gw_x_error_window_display = nullptr;

static const char *const kDefaultDialogFont =
    "-adobe-helvetica-medium-r-normal-*-12-*-*-*-p-*-iso8859-1";
static const char *const kFallbackDialogFont = "-*-clean-*-*-*-*-*-*-*-*-*-*-*-*";
static const char *const kDefaultTitle = "Untitled";
static const int kDefaultWidth = 320;
static const int kDefaultHeight = 240;
static const int kMinGeometrySize = 10;  // smallest width or height a geometry word gives
static const int kKeepOnScreen = 10;     // pixels of the window kept on the screen
static const int kMinHintWidth = 8;
// Colour difference tolerated per channel, on X's scale of 0 to 65535, when an exact icon colour
// cannot be had.
static const int kIconCloseness = 40000;
static const int kInvisibleCursorSize = 8;

// Callers may end a message with a newline or leave it out, since one is added where it is
// missing. The test looks at the format, not at the formatted text, so a "%s" whose argument ends
// in a newline prints two.
void GWDebugPrint(const char *fmt, ...) {
  if (!gw_debug) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
  size_t len = strlen(fmt);
  if (len == 0 || fmt[len - 1] != '\n') fputc('\n', stdout);
}

// Xlib buffers requests, so the round trip makes the server process them and lets the handler run
// before the flag is read. Without it a failure would show up in some later, unrelated check. With
// a null display the flag is read as it stands. The False keeps queued events.
bool GWXErrorRaised(Display *dpy) {
  if (dpy != nullptr) XSync(dpy, False);
  return gw_x_error != 0;
}

// ---- X error handler -----------------------------------------------------

static const char *GWXErrorName(int code) {
  static const char *const names[] = {
      "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",           "BadCursor",
      "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",          "BadColor",
      "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation",
  };
  // The table follows the X core error codes, which start at 1: code 3 gives names[2],
  // "BadWindow", and 17 gives the last entry. Extension errors have higher codes and come out as
  // "Unknown".
  if (code >= 1 && code <= 17) return names[code - 1];
  return "Unknown";
}

// Replaces Xlib's default handler, which ends the program; returning from here lets it go on. Xlib
// runs this while it reads from the connection, so it must make no X requests itself. That is why
// it records the error in variables for later code.
int GWXErrorHandler(Display *dpy, XErrorEvent *ev) {
  if (dpy == nullptr || ev == nullptr || ev->error_code == 0) return 0;
  // GetImage fails routinely on partly hidden windows; it is not worth a report.
  const int kRequestGetImage = 73;
  // This returns before the flag is set, so GWXErrorRaised does not see a failed GetImage. Code
  // that reads images has to judge by the result of the call itself.
  if (ev->request_code == kRequestGetImage) return 0;
  gw_x_error = 1;
  // A window or drawable the server does not know: when it is one of ours,
  // another program has destroyed it, and the next pass forgets it.
  if (ev->error_code == BadWindow || ev->error_code == BadDrawable) {
    // With BadDrawable the id may belong to a pixmap, so it must be compared with the known
    // windows before use. A later error overwrites an earlier one.
    gw_x_error_window = static_cast<Window>(ev->resourceid);
    gw_x_error_window_display = dpy;
  }
  fprintf(stderr, "X Server error #%ld:  type: %s  major_op_code: %i  minor_op_code: %i\n",
          static_cast<long>(ev->serial), GWXErrorName(ev->error_code),
          static_cast<int>(ev->request_code), static_cast<int>(ev->minor_code));
  return 0;
}

// ---- Argument words ------------------------------------------------------

struct GWInitArgs {
  int direct_rendering = 1;
  // The string fields point at argv entries or constants and are not copied, so argv must stay
  // valid while GWInit runs.
  const char *display_name = nullptr;
  const char *font_name = kDefaultDialogFont;
  const char *title = kDefaultTitle;
  const char *icon_path = nullptr;
  const char *icon_name = nullptr;
  int auto_repeat_allowed = 1;
  int x = 0, y = 0, width = kDefaultWidth, height = kDefaultHeight;
  float aspect_offset = 0.0f;
  int no_windows = 0;
};

// Compares whole words without regard to case, so "-Title" matches "-title" but "-titles" does
// not.
static bool GWWordIs(const char *arg, std::initializer_list<const char *> words) {
  for (const char *w : words)
    if (strcasecmp(arg, w) == 0) return true;
  return false;
}

// XParseGeometry writes just the parts it finds in the text, so the variables start from the
// values already in force. With the defaults, "640x5+20" gives width 640, height 5 raised to 10, x
// 20, and y still 0.
static void GWParseGeometry(GWInitArgs &a, const char *value) {
  int x = a.x, y = a.y;
  unsigned int w = static_cast<unsigned int>(a.width), h = static_cast<unsigned int>(a.height);
  XParseGeometry(value, &x, &y, &w, &h);
  a.x = x;
  a.y = y;
  a.width =
      w < static_cast<unsigned int>(kMinGeometrySize) ? kMinGeometrySize : static_cast<int>(w);
  a.height =
      h < static_cast<unsigned int>(kMinGeometrySize) ? kMinGeometrySize : static_cast<int>(h);
}

// Reads the words from left to right, so a repeated word overrides the earlier one. Words it does
// not know are passed over without a message and argv is left unchanged, which lets the program
// keep its own words in the same list.
static void GWParseArgs(GWInitArgs &a, int argc, char **argv) {
  if (argv == nullptr) return;
  for (int i = 0; i < argc; i++) {
    const char *arg = argv[i];
    if (arg == nullptr) continue;

    // Words without a value.
    if (GWWordIs(arg, {"--gw_debug", "-gw_debug"})) {
      // Takes effect at once, not through GWInitArgs, so debug messages are on from this word
      // onward.
      gw_debug = 1;
      continue;
    }
    if (GWWordIs(arg, {"--software-rendering", "-software-rendering", "--software_rendering",
                       "-software_rendering", "--software", "-software"})) {
      a.direct_rendering = 0;
      continue;
    }
    if (GWWordIs(arg, {"--hardware_rendering", "-hardware_rendering", "--hardware-rendering",
                       "-hardware-rendering", "--hardware", "-hardware", "--direct_rendering",
                       "-direct_rendering", "--direct-rendering", "-direct-rendering"})) {
      a.direct_rendering = 1;
      continue;
    }
    if (GWWordIs(arg, {"--fullscreen", "-fullscreen", "--full_screen", "-full_screen", "--window",
                       "-window"}))
      continue;
    if (GWWordIs(arg, {"--no-autorepeat", "--no-keyrepeat"})) {
      a.auto_repeat_allowed = 0;
      continue;
    }
    if (GWWordIs(arg, {"--no_windows", "-no_windows", "--nowindows", "-nowindows"})) {
      a.no_windows = 1;
      continue;
    }

    // Words that take the next entry as their value.
    enum { kDisplay, kIgnored, kFont, kTitle, kIconPath, kIconName, kGeometry, kAspect, kNone };
    // kIgnored exists so that the value is consumed along with its word. In "-fg red" the "red" is
    // stepped over instead of being looked up as a word of its own.
    int kind = kNone;
    if (GWWordIs(arg, {"--display", "-display", "--dpy", "-dpy"}))
      kind = kDisplay;
    else if (GWWordIs(arg, {"--background", "-background", "--bg", "-bg", "--foreground",
                            "-foreground", "--fg", "-fg", "--pointer_color", "-pointer_color",
                            "--pointer-color", "-pointer-color", "--ms", "-ms"}))
      kind = kIgnored;
    else if (GWWordIs(arg, {"--font", "-font", "--fn", "-fn"}))
      kind = kFont;
    else if (GWWordIs(arg, {"--title", "-title"}))
      kind = kTitle;
    else if (GWWordIs(arg, {"--icon_path", "-icon_path", "--icon_file", "-icon_file", "--icon",
                            "-icon"}))
      kind = kIconPath;
    else if (GWWordIs(arg, {"--icon_name", "-icon_name"}))
      kind = kIconName;
    else if (GWWordIs(arg, {"--geometry", "-geometry"}))
      kind = kGeometry;
    else if (GWWordIs(arg, {"--aspect_offset", "-aspect_offset", "--aspect-offset",
                            "-aspect-offset", "--aspectoffset", "-aspectoffset"}))
      kind = kAspect;
    if (kind == kNone) continue;  // not one of the layer's words

    // A value word at the end of the list, or before a null entry, is reported and skipped; the
    // field keeps its earlier value and start-up goes on.
    if (i + 1 >= argc || argv[i + 1] == nullptr) {
      fprintf(stderr, "%s: Requires argument.\n", arg);
      continue;
    }
    // The next entry is taken whatever it looks like: "-title -font x" makes the title "-font",
    // and "x" is then passed over as an unknown word. Advancing i here keeps the value from being
    // read again as a word.
    const char *value = argv[++i];
    switch (kind) {
      case kDisplay: a.display_name = value; break;
      case kFont: a.font_name = value; break;
      case kTitle: a.title = value; break;
      case kIconPath: a.icon_path = value; break;
      case kIconName: a.icon_name = value; break;
      case kGeometry: GWParseGeometry(a, value); break;
      // atof gives 0 for text that holds no number, which equals the default offset.
      case kAspect: a.aspect_offset = static_cast<float>(atof(value)); break;
      default: break;
    }
  }
}

// ---- Start-up steps ------------------------------------------------------

static Display *GWConnect(const char *display_name) {
  // A null name makes Xlib look up DISPLAY by itself.
  Display *dpy = XOpenDisplay(display_name);
  if (dpy != nullptr) {
    GWDebugPrint("GW Debug: Connected to X server display: %s\n", display_name ? display_name : "");
    return dpy;
  }
  const char *env = getenv("DISPLAY");
  // The explicit second try is made just when no name was given. A display named in the arguments
  // that cannot be reached is a failure, not a reason to open another one.
  if (display_name == nullptr && env != nullptr) {
    dpy = XOpenDisplay(env);
    if (dpy != nullptr) {
      GWDebugPrint(
          "GW Debug: Connected to X server display (environment variable "
          "\"DISPLAY\"): %s\n",
          env);
      return dpy;
    }
  }
  GWDebugPrint("GW Debug: Connection to X server failed, see stderr output for details.");
  // Xlib treats an empty name like none, so for one the message shows the value of DISPLAY
  // instead.
  fprintf(stderr, "Cannot connect to X server: ");
  // Name the display that was tried: the given one, else the variable's.
  if (display_name != nullptr && *display_name != '\0')
    fprintf(stderr, "%s", display_name);
  else if (env != nullptr)
    fprintf(stderr, "%s", XDisplayName(nullptr));
  else
    fprintf(stderr, "`DISPLAY' environment variable not set.");
  fprintf(stderr,
          "\n\nCheck to make sure that your X server is running and that your\n"
          "enviroment variable `DISPLAY' is set properly.\n");
  return nullptr;
}

// Tries four attribute lists from the richest down and returns the first match. Alpha ranks above
// double buffering: RGBA with a single buffer is tried before RGB with two. The caller owns the
// result, which GWShutdown releases with XFree.
static XVisualInfo *GWChooseVisual(Display *dpy) {
  // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, while the size words are followed by a minimum. The
  // 0 ends the list and must stay last.
  int rgba_db[] = {GLX_RGBA,
                   GLX_DOUBLEBUFFER,
                   GLX_RED_SIZE,
                   1,
                   GLX_GREEN_SIZE,
                   1,
                   GLX_BLUE_SIZE,
                   1,
                   GLX_ALPHA_SIZE,
                   1,
                   GLX_DEPTH_SIZE,
                   1,
                   GLX_STENCIL_SIZE,
                   1,
                   0};
  int rgba_sb[] = {GLX_RGBA, GLX_RED_SIZE,
                   1,        GLX_GREEN_SIZE,
                   1,        GLX_BLUE_SIZE,
                   1,        GLX_ALPHA_SIZE,
                   1,        GLX_DEPTH_SIZE,
                   1,        GLX_STENCIL_SIZE,
                   1,        0};
  int rgb_db[] = {GLX_RGBA,
                  GLX_DOUBLEBUFFER,
                  GLX_RED_SIZE,
                  1,
                  GLX_GREEN_SIZE,
                  1,
                  GLX_BLUE_SIZE,
                  1,
                  GLX_DEPTH_SIZE,
                  1,
                  GLX_STENCIL_SIZE,
                  1,
                  0};
  int rgb_sb[] = {GLX_RGBA, GLX_RED_SIZE,   1, GLX_GREEN_SIZE,   1, GLX_BLUE_SIZE,
                  1,        GLX_DEPTH_SIZE, 1, GLX_STENCIL_SIZE, 1, 0};
  struct {
    int *attribs;
    const char *failure;
  } const lists[] = {
      {rgba_db, "GW Debug: glXChooseVisual(): RGBA double buffer X Visual not available."},
      {rgba_sb, "GW Debug: glXChooseVisual(): RGBA single buffer X Visual not available."},
      {rgb_db, "GW Debug: glXChooseVisual(): RGB double buffer X Visual not available."},
      {rgb_sb, "GW Debug: glXChooseVisual(): RGB single buffer X Visual not available."},
  };
  for (const auto &l : lists) {
    XVisualInfo *vi = glXChooseVisual(dpy, DefaultScreen(dpy), l.attribs);
    if (vi != nullptr) return vi;
    GWDebugPrint("%s", l.failure);
  }
  return nullptr;
}

// "4.6.0 Vendor" gives 4 and 6, because atoi stops at the second dot; "3" gives 3 and 0. Text
// without leading digits gives 0. Both result pointers must be non-null.
void GWParseGLVersion(const char *version, int *major, int *minor) {
  // Only the part before the first blank counts ("1.4 Vendor text").
  char buf[256];
  snprintf(buf, sizeof(buf), "%s", version);
  // Cutting at the blank keeps dots in the vendor's text out of the search below: "3 Vendor 21.2"
  // would otherwise yield minor version 2.
  char *blank = strchr(buf, ' ');
  if (blank != nullptr) *blank = '\0';
  *major = atoi(buf);
  const char *dot = strchr(buf, '.');
  *minor = dot ? atoi(dot + 1) : 0;
}

// Needs a current context, since GL returns a null string without one; GWInit therefore calls it
// after GWContextSet. On null the version fields keep their values and start-up goes on.
static void GWReadGLVersion(GWDisplay *d) {
  const char *version = reinterpret_cast<const char *>(gl.GetString(GL_VERSION));
  if (version == nullptr) {
    GWDebugPrint(
        "GW Debug: glGetString(GL_VERSION): Returned NULL, cannot get OpenGL "
        "implementation version.");
    fprintf(stderr, "Cannot obtain OpenGL implementation version.\n");
    return;
  }
  GWParseGLVersion(version, &d->gl_version_major, &d->gl_version_minor);
  GWDebugPrint("GW Debug: OpenGL implementation version: major=%i minor=%i\n", d->gl_version_major,
               d->gl_version_minor);
}

// Keeps the GL driver that GLX loaded for the first context mapped until the
// process ends. The program has one display for its whole life, so nothing is
// lost; otherwise closing the display unloads the driver and leak checkers can
// no longer tell the driver's own allocations from the program's.
static int GWPinGLDriverModule(struct dl_phdr_info *info, size_t, void *) {
  // Runs once for each loaded module. RTLD_NOLOAD makes dlopen act on a module that is already
  // mapped and load nothing new, while RTLD_NODELETE keeps it mapped after later closes.
  const char *name = info->dlpi_name;
  if (name != nullptr &&
      (strstr(name, "_dri.so") != nullptr || strstr(name, "libgallium") != nullptr))
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // handle kept on purpose
  // Zero tells dl_iterate_phdr to continue, so each module whose name matches is pinned, not just
  // the first.
  return 0;
}

// Has to run once a context exists; before the driver is loaded the walk would find nothing to
// pin.
static void GWPinGLDriver() {
  dl_iterate_phdr(GWPinGLDriverModule, nullptr);
}

// Loads the font merely to learn whether the server has it, then frees it, because the record
// keeps the name and not the font. The fallback name is stored without such a test. The strdup
// gives the record its own copy, which GWShutdown frees.
static void GWChooseDialogFont(GWDisplay *d, const char *name) {
  XFontStruct *font = XLoadQueryFont(d->x_display, name);
  if (font != nullptr) {
    XFreeFont(d->x_display, font);
  } else {
    name = kFallbackDialogFont;
  }
  d->dialog_font_name = strdup(name);
}

static void GWCreateCursors(GWDisplay *d) {
  Display *dpy = d->x_display;
  // None as a window's cursor means that the parent's cursor shows, so there is nothing to create
  // for the standard one.
  d->standard_cursor = None;
  d->busy_cursor = XCreateFontCursor(dpy, XC_watch);
  d->text_cursor = XCreateFontCursor(dpy, XC_xterm);
  d->translate_cursor = XCreateFontCursor(dpy, XC_fleur);
  d->zoom_cursor = XCreateFontCursor(dpy, XC_sizing);
  // Four bytes for each pixel: 8 x 8 x 4 = 256 zero bytes, with the hot spot in the middle at 4,
  // 4.
  unsigned char blank[kInvisibleCursorSize * kInvisibleCursorSize * 4] = {};
  d->invisible_cursor = GWCursorNew(d, kInvisibleCursorSize, kInvisibleCursorSize,
                                    kInvisibleCursorSize / 2, kInvisibleCursorSize / 2, 0, blank);
}

// A failed query is a warning and not the end of start-up; whether GL can be used is settled by
// GWChooseVisual, which runs next. The version fields then stay 0 from calloc.
static void GWQueryGLX(GWDisplay *d) {
  int major = 0, minor = 0;
  if (glXQueryVersion(d->x_display, &major, &minor)) {
    d->glx_version_major = major;
    d->glx_version_minor = minor;
    GWDebugPrint("GW Debug: glX version: major=%i minor=%i\n", major, minor);
  } else {
    GWDebugPrint("GW Debug: glXQueryVersion(): Failed, implying glX is not available.");
    fprintf(stderr, "Warning: Unable to find glX, this is used for X and OpenGL communications.\n");
  }
}

static void GWReadVisualProperties(GWDisplay *d) {
  int value = 0;
  // glXGetConfig returns 0 for success, hence the comparison. The properties are read back because
  // the visual may come from any of the four lists, so double buffering and alpha cannot be
  // assumed.
  d->has_double_buffer =
      glXGetConfig(d->x_display, d->visual_info, GLX_DOUBLEBUFFER, &value) == 0 ? value : 0;
  value = 0;
  d->alpha_channel_bits =
      glXGetConfig(d->x_display, d->visual_info, GLX_ALPHA_SIZE, &value) == 0 ? value : 0;

  // The result goes to the debug output alone; nothing in the record says whether the extension is
  // there.
  int shape_major = 0, shape_minor = 0;
  if (XShapeQueryVersion(d->x_display, &shape_major, &shape_minor))
    GWDebugPrint("GW Debug: Shape extension version: major=%i minor=%i\n", shape_major,
                 shape_minor);
  else
    GWDebugPrint("GW Debug: XShapeQueryVersion(): Shape extension not available.");
}

// Needs visual_info, and must come before the colormap and the first window: those read the root
// window, the depth, the pixels and the screen size stored here.
static void GWStoreScreen(GWDisplay *d, const GWInitArgs &args) {
  Display *dpy = d->x_display;
  // Everything below uses the visual's own screen, so that root window, colormap and visual belong
  // together. root_visual is the screen's default and may differ from the chosen visual, while
  // visual_depth is the chosen one's.
  const int scr = d->visual_info->screen;
  d->aspect_offset = args.aspect_offset;
  d->direct_rendering = args.direct_rendering;
  d->has_vidmode_ext = 0;
  d->root_visual = DefaultVisual(dpy, scr);
  d->visual_depth = d->visual_info->depth;
  GWDebugPrint("GW Debug: Using X Depth %i bits.\n", d->visual_depth);
  d->black_pixel = BlackPixel(dpy, scr);
  d->white_pixel = WhitePixel(dpy, scr);
  d->default_gc = DefaultGC(dpy, scr);
  XSetForeground(dpy, d->default_gc, d->black_pixel);
  d->current_font = gw_font_8x16;

  // False asks the server to create an atom that does not exist yet, so the names resolve even
  // when no window manager has used them.
  d->atom_net_close_window = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
  d->atom_wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  d->atom_net_wm_ping = XInternAtom(dpy, "_NET_WM_PING", False);
  d->atom_wm_save_yourself = XInternAtom(dpy, "WM_SAVE_YOURSELF", False);
  d->atom_wm_take_focus = XInternAtom(dpy, "WM_TAKE_FOCUS", False);
  d->atom_net_workarea = XInternAtom(dpy, "_NET_WORKAREA", False);
  d->root_window = RootWindow(dpy, scr);
  if (d->root_window == None) GWDebugPrint("GW Debug: Cannot find root window (the desktop).");
  d->root_width = DisplayWidth(dpy, scr);
  d->root_height = DisplayHeight(dpy, scr);
}

static void GWCreateColormap(GWDisplay *d) {
  GWXErrorClear();
  // A window whose visual differs from its parent's cannot inherit the colormap, so one is made
  // for the chosen visual. On failure the field is set back to None, which GWShutdown skips.
  d->colormap = XCreateColormap(d->x_display, d->root_window, d->visual_info->visual, AllocNone);
  if (d->colormap == None || GWXErrorRaised(d->x_display)) {
    GWDebugPrint("GW Debug: XCreateColormap(): Cannot create X colormap.");
    d->colormap = None;
  }
}

// Keeps at least kKeepOnScreen pixels of the window on the screen.
static void GWKeepOnScreen(const GWDisplay *d, int *x, int *y, int width, int height) {
  // Moves the window no further than needed. A window 320 wide at x -500 would end at -180, so x
  // becomes 10 - 320 = -310 and ten columns show. On a screen 1920 wide, x 2000 becomes 1910.
  if (*x + width < kKeepOnScreen) *x = kKeepOnScreen - width;
  if (*y + height < kKeepOnScreen) *y = kKeepOnScreen - height;
  if (*x > d->root_width - kKeepOnScreen) *x = d->root_width - kKeepOnScreen;
  if (*y > d->root_height - kKeepOnScreen) *y = d->root_height - kKeepOnScreen;
}

// Returns null without memory, a connection or a visual; a missing colormap or GLX version is
// merely reported. The caller owns the record and gives it back through GWShutdown.
GWDisplay *GWInit(int argc, char **argv) {
  // 1. Argument words.
  GWInitArgs args;
  // Comes first so that the debug word already covers the messages of the steps that follow.
  GWParseArgs(args, argc, argv);
  GWDebugPrint("GW Debug: Debugging enabled, messages will be sent to stdout.");

  // 2. The record.
  GWDisplay *d = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
  if (d == nullptr) return nullptr;
  // calloc has set the rest to zero, which equals None for X ids. GWShutdown relies on this to
  // tell what was never acquired.
  d->auto_repeat_allowed = args.auto_repeat_allowed;
  d->cursor_shown = 1;
  d->last_press_time = 0;
  d->click_count = 0;
  d->grab_window = None;
  d->full_screen = 0;
  // Context numbers start at 0, so "no context" needs -1 and the zero from calloc will not do.
  d->current_context = -1;

  // 3. Connection.
  d->x_display = GWConnect(args.display_name);
  // Just the record exists at this point, so it is freed directly. Once the connection is open, a
  // failure must go through GWShutdown.
  if (d->x_display == nullptr) {
    free(d);
    return nullptr;
  }

  // 4-5. Error handler and GLX.
  XSetErrorHandler(GWXErrorHandler);
  // Window ids of an earlier connection may come again on this one.
  gw_x_error_window = None;
  gw_x_error_window_display = nullptr;
  // The error handler has to be in place before this first GLX request, or an error from it would
  // end the program.
  GWQueryGLX(d);

  // 6-8. Visual.
  d->visual_info = GWChooseVisual(d->x_display);
  if (d->visual_info == nullptr) {
    fprintf(stderr,
            "Unable to find a suitable X Visual.\n\nPlease verify that you have an X Visual "
            "suitable for OpenGL rendering\nby running \"xdpyinfo\". Also note that defining "
            "multiple Visuals\nmay confuse the selection of a proper Visual (in which case try "
            "defining\nonly one Visual).\n\nYour hardware may have a Visual that is not "
            "compatible with this program.\n");
    // Works on the half-filled record: there are no contexts, the cursors and the colormap are
    // None, and the font name is null.
    GWShutdown(d);
    return nullptr;
  }
  GWReadVisualProperties(d);

  // 9-11. Screen values, atoms, root window, colormap.
  GWStoreScreen(d, args);
  GWCreateColormap(d);

  // 12-13. The first context, kept on the screen, made current.
  // No larger than the screen: GL drivers fail on windows they cannot render.
  int x = args.x, y = args.y;
  int width = args.width, height = args.height;
  if (d->root_width > 0) width = std::min(width, d->root_width);
  if (d->root_height > 0) height = std::min(height, d->root_height);
  // The size is limited first because the position rule uses it. A request for 4000x3000 on a
  // 1920x1080 screen becomes 1920x1080 before the position is adjusted.
  GWKeepOnScreen(d, &x, &y, width, height);
  d->current_context = -1;
  d->context_count = 0;
  int ctx = GWContextNew(d, x, y, width, height, args.title, args.icon_path, args.icon_name,
                         args.no_windows);
  // The GL calls from here on, such as reading the version and setting the pixel alignment, act on
  // the current context and need this to come first.
  GWContextSet(d, ctx);
  GWPinGLDriver();

  // 14-15. GL version and dialog font.
  GWReadGLVersion(d);
  GWChooseDialogFont(d, args.font_name);

  // 16. Key repeat and GL state.
  GWKeyboardAutoRepeat(d, 1);
  StateGLResetAll(&d->state_gl);
  // GL's default alignment of 4 pads rows: three RGB pixels would take 12 bytes instead of 9. With
  // 1, rows of any width are tightly packed in both directions. The setting belongs to the current
  // context.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  StateGLDisable(&d->state_gl, GL_DITHER);

  // 17-18. Cursors and dialogs.
  GWCreateCursors(d);
  // Without windows the dialog records stay zeroed. GWShutdown still passes them to
  // GWXDialogDestroy, which must therefore accept a record that was never created.
  if (!args.no_windows) {
    GWXDialogCreate(d, &d->message_dialog, GWXDialogTypeMessage);
    GWXDialogCreate(d, &d->confirmation_dialog, GWXDialogTypeYesNoCancel);
  }

  GWDebugPrint("GW Debug: Initialization done.");
  return d;
}

// ---- Shut-down -----------------------------------------------------------

static void GWFreeCursor(GWDisplay *d, Cursor *c) {
  // The None test, with the reset to None at the end, makes a second call do nothing; the standard
  // cursor also comes through here as None.
  if (*c == None) return;
  GWXErrorClear();
  XFreeCursor(d->x_display, *c);
  if (GWXErrorRaised(d->x_display))
    GWDebugPrint("GW Debug: XFreeCursor(): Error destroying Cursor 0x%.8x.\n",
                 static_cast<unsigned int>(*c));
  *c = None;
}

// Gives resources back while the connection is still open, then closes it, then frees the record,
// so d is invalid afterwards. Null is accepted, and so is a record without a connection, for which
// the X steps are skipped.
void GWShutdown(GWDisplay *d) {
  if (d == nullptr) return;
  GWDebugPrint("GW Debug: Beginning shutdown...");
  Display *dpy = d->x_display;

  // The auto-repeat setting belongs to the whole X server: leave it on
  // whatever the argument words said, so no key repeat stays lost after exit.
  if (dpy != nullptr) XAutoRepeatOn(dpy);

  if (dpy != nullptr) {
    GWXDialogDestroy(d, &d->message_dialog);
    GWXDialogDestroy(d, &d->confirmation_dialog);
    // The count is read once and the loop runs from the highest number down, so lower entries keep
    // their numbers while higher ones go and a changing context_count does no harm.
    for (int i = d->context_count - 1; i >= 0; i--) GWContextDelete(d, i);
  }
  GWContextTableClear(d);

  if (dpy != nullptr) {
    GWUngrabPointer(d);
    GWFreeCursor(d, &d->standard_cursor);
    GWFreeCursor(d, &d->busy_cursor);
    GWFreeCursor(d, &d->text_cursor);
    GWFreeCursor(d, &d->translate_cursor);
    GWFreeCursor(d, &d->zoom_cursor);
    GWFreeCursor(d, &d->invisible_cursor);
    GWDebugPrint("GW Debug: Closing X display...");
    // Comes after the contexts and dialogs have been given back, so that windows do not lose their
    // colours while they still exist.
    if (d->colormap != None) XFreeColormap(dpy, d->colormap);
    d->colormap = None;
  }
  // The visual description is client memory, so it is released whether or not there is a
  // connection.
  if (d->visual_info != nullptr) XFree(d->visual_info);
  d->visual_info = nullptr;
  if (dpy != nullptr) XCloseDisplay(dpy);
  d->x_display = nullptr;

  free(d->dialog_font_name);
  free(d);
  GWDebugPrint("GW Debug: Shutdown done.");
}

// ---- Windows -------------------------------------------------------------

bool GWSetTextProperty(Display *dpy, Window w, const char *text,
                       void (*setter)(Display *, Window, XTextProperty *)) {
  // The cast just satisfies Xlib's parameter type. XStringListToTextProperty copies the text into
  // prop.value, so the caller's string is neither changed nor kept.
  char *list[1] = {const_cast<char *>(text)};
  XTextProperty prop;
  if (!XStringListToTextProperty(list, 1, &prop)) return false;
  GWXErrorClear();
  setter(dpy, w, &prop);
  // The setter has already copied the bytes into its request, so the value can go before the round
  // trip below.
  XFree(prop.value);
  return !GWXErrorRaised(dpy);
}

static void GWSetTopLevelHints(GWDisplay *d, Window w, int x, int y, int width, int height,
                               const char *title) {
  Display *dpy = d->x_display;
  unsigned int id = static_cast<unsigned int>(w);

  XSizeHints *hints = XAllocSizeHints();
  if (hints != nullptr) {
    // USPosition tells the window manager that the user chose the position, which makes it more
    // likely to honour x and y than a position the program merely suggests.
    hints->flags = USPosition | PSize | PMinSize | PBaseSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    hints->min_width = kMinHintWidth;
    hints->min_height = 0;
    hints->base_width = 0;
    hints->base_height = 0;
    if (!GWSetWindowHints(dpy, w, hints, XSetWMNormalHints))
      GWDebugPrint(
          "GW Debug: XSetWMNormalHints(): Error setting WM size hints for window "
          "0x%.8x.\n",
          id);
  }

  // A null title leaves the window name unset; an empty one sets an empty name.
  if (title != nullptr) {
    GWXErrorClear();
    XStoreName(dpy, w, title);
    if (GWXErrorRaised(dpy))
      GWDebugPrint("GW Debug: XStoreName(): Error setting the title for window 0x%.8x.\n", id);
  }

  // Listing WM_DELETE_WINDOW makes the window manager send a message when the user closes the
  // window. Without it the manager may cut the whole connection, and the program would end with
  // it.
  Atom protocols[] = {d->atom_net_close_window, d->atom_wm_delete_window, d->atom_net_wm_ping,
                      d->atom_wm_save_yourself, d->atom_wm_take_focus,    d->atom_net_workarea};
  GWXErrorClear();
  XSetWMProtocols(dpy, w, protocols, sizeof(protocols) / sizeof(protocols[0]));
  if (GWXErrorRaised(dpy))
    GWDebugPrint("GW Debug: XSetWMProtocols(): Cannot set atoms for window 0x%.8x.\n", id);
}

// Returns None for a missing record, connection or visual, for a side under 1, which X refuses, or
// when the server reports an error. A parent of None means the root window. The new window is not
// mapped here.
Window GWCreateWindow(GWDisplay *d, Window parent, int x, int y, int width, int height,
                      const char *title) {
  if (d == nullptr || d->x_display == nullptr || d->visual_info == nullptr || width < 1 ||
      height < 1)
    return None;
  Display *dpy = d->x_display;
  if (parent == None) parent = d->root_window;
  if (parent == None) {
    GWDebugPrint(
        "GW Debug: GWCreateWindow(): Root window not available as parent to create "
        "the window.");
    return None;
  }
  GWDebugPrint(
      "GW Debug: Creating X window parented to 0x%.8x of geometry %ix%i%s%i%s%i at "
      "Depth %i bits\n",
      static_cast<unsigned int>(parent), width, height, x >= 0 ? "+" : "", x, y >= 0 ? "+" : "", y,
      d->visual_depth);

  XSetWindowAttributes attr;
  memset(&attr, 0, sizeof(attr));
  // Without a background the server does not clear exposed areas, which avoids a flash before GL
  // draws.
  attr.background_pixmap = None;
  // The border pixel and the colormap are both required when the visual or depth differs from the
  // parent's. Left to their defaults they would be copied from the parent, and the server would
  // answer with BadMatch.
  attr.border_pixel = d->black_pixel;
  // The server drops the contents on a resize and sends Expose, so the whole window is drawn again
  // instead of keeping a stale corner.
  attr.bit_gravity = ForgetGravity;
  attr.win_gravity = CenterGravity;
  attr.backing_store = NotUseful;
  attr.save_under = False;
  attr.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                    PointerMotionMask | ExposureMask | VisibilityChangeMask | StructureNotifyMask;
  attr.override_redirect = False;
  attr.colormap = d->colormap;
  attr.cursor = None;
  // The server looks at just the attributes named here, so a field set above has no effect without
  // its bit.
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWWinGravity | CWBackingStore |
                       CWSaveUnder | CWEventMask | CWOverrideRedirect | CWColormap | CWCursor;

  GWXErrorClear();
  Window w = XCreateWindow(dpy, parent, x, y, static_cast<unsigned int>(width),
                           static_cast<unsigned int>(height), 0, d->visual_depth, InputOutput,
                           d->visual_info->visual, mask, &attr);
  // Xlib picks the id itself and returns it before the server has answered, so a non-None id is no
  // proof of success; the round trip in GWXErrorRaised is what finds a refusal.
  if (w == None || GWXErrorRaised(dpy)) {
    GWDebugPrint("GW Debug: XCreateWindow(): Error creating Window.");
    if (w != None && gw_x_error) {
      // The error may belong to another request sent earlier, in which case the window does exist
      // and would be left behind. If it does not exist, this raises one more BadWindow, and the
      // sync brings that in before returning.
      XDestroyWindow(dpy, w);
      XSync(dpy, False);
    }
    return None;
  }
  GWDebugPrint("GW Debug: Created Window 0x%.8x.\n", static_cast<unsigned int>(w));

  // Window managers look after children of the root window, so an inner window gets no hints and
  // its title is not used.
  if (parent == d->root_window) GWSetTopLevelHints(d, w, x, y, width, height, title);
  return w;
}

// Returns the direct parent, which may be a frame added by the window manager and not the root
// window. None stands for the root window itself, bad input or a failed query.
Window GWGetParent(GWDisplay *d, Window w) {
  if (d == nullptr || d->x_display == nullptr || w == None || w == d->root_window) return None;
  Window root = None, parent = None, *children = nullptr;
  unsigned int n = 0;
  GWXErrorClear();
  Status ok = XQueryTree(d->x_display, w, &root, &parent, &children, &n);
  if (children != nullptr) XFree(children);
  // XQueryTree waits for its reply, so the handler has already run and the flag can be read
  // without another round trip.
  if (!ok || gw_x_error) {
    GWDebugPrint(
        "GW Debug: XQueryTree(): Unable to get parent or children for Window "
        "0x%.8x.\n",
        static_cast<unsigned int>(w));
    return None;
  }
  return parent;
}

void GWUngrabPointer(GWDisplay *d) {
  if (d == nullptr) return;
  if (d->x_display != nullptr) {
    GWXErrorClear();
    XUngrabPointer(d->x_display, CurrentTime);
    if (GWXErrorRaised(d->x_display))
      GWDebugPrint(
          "GW Debug: XUngrabPointer(): Error ungrabbing pointer for Window "
          "0x%.8x.\n",
          static_cast<unsigned int>(d->grab_window));
  }
  // Cleared even when the request failed or there is no connection, so the record does not go on
  // naming a window as the holder of the grab.
  d->grab_window = None;
}

// ---- Window icon ---------------------------------------------------------

void GWDestroyWindowIcon(Display *dpy, Window w) {
  // The ids of the icon's parts are read back from the window's own hints, where
  // GWSetWindowIconFile stored them; the record holds no copy. The window must therefore still
  // exist.
  XWMHints *hints = XGetWMHints(dpy, w);
  if (hints == nullptr) return;
  // A field of the hints has a meaning only when its flag is set, so both the flag and the id are
  // tested before anything is freed.
  if ((hints->flags & IconWindowHint) && hints->icon_window != None)
    XDestroyWindow(dpy, hints->icon_window);
  if ((hints->flags & IconPixmapHint) && hints->icon_pixmap != None)
    XFreePixmap(dpy, hints->icon_pixmap);
  if ((hints->flags & IconMaskHint) && hints->icon_mask != None) XFreePixmap(dpy, hints->icon_mask);
  XFree(hints);
}

// Whether the window manager accepts an icon of this size (no list: anything).
static bool GWIconSizeFits(GWDisplay *d, Window w, int width, int height) {
  XIconSize *sizes = nullptr;
  int count = 0;
  GWXErrorClear();
  Status ok = XGetIconSizes(d->x_display, d->root_window, &sizes, &count);
  // Zero is the usual answer when the window manager has published no sizes, so it counts as
  // acceptance. An actual X error is logged and treated the same way, since an icon is not worth
  // refusing over it.
  if (!ok) {
    if (gw_x_error)
      GWDebugPrint(
          "GW Debug: XGetIconSizes(): Error obtaining preffered icon sizes for "
          "Window 0x%.8x.\n",
          static_cast<unsigned int>(w));
    return true;
  }
  bool fits = false;
  // One matching entry is enough, and both sides must lie within its limits, ends included. With
  // an entry of 16 to 48 both ways, 32x32 fits and 64x32 does not.
  for (int i = 0; i < count && !fits; i++) {
    const XIconSize &s = sizes[i];
    fits = width >= s.min_width && width <= s.max_width && height >= s.min_height &&
           height <= s.max_height;
  }
  if (sizes != nullptr) XFree(sizes);
  if (!fits) fprintf(stderr, "GWSetWindowIconFile(): Invalid icon size %ix%i.\n", width, height);
  return fits;
}

// Returns without a message when there is no path, valid context, root window or depth. A failure
// at any step leaves the window usable, just without the icon or a part of it.
void GWSetWindowIconFile(GWDisplay *d, int ctx_num, const char *icon_path, const char *icon_name) {
  if (d == nullptr || d->x_display == nullptr || icon_path == nullptr ||
      !GWContextIsValid(d, ctx_num) || d->root_window == None || d->visual_depth < 1)
    return;
  Display *dpy = d->x_display;
  Window w = d->windows[ctx_num];

  // 1. Image and shape mask.
  XpmAttributes xpm_attr;
  memset(&xpm_attr, 0, sizeof(xpm_attr));
  // XPM reads just the fields named in this mask. The depth is that of the chosen visual, not the
  // screen's default.
  xpm_attr.valuemask = XpmDepth | XpmCloseness;
  xpm_attr.depth = static_cast<unsigned int>(d->visual_depth);
  xpm_attr.closeness = kIconCloseness;
  Pixmap pixmap = None, mask = None;
  int status = XpmReadFileToPixmap(dpy, d->root_window, const_cast<char *>(icon_path), &pixmap,
                                   &mask, &xpm_attr);
  // XPM can return a pixmap together with a status other than success, for instance when colours
  // were not matched, so both ids are tested and freed here. The mask stays None for an image
  // without transparent pixels.
  if (status != XpmSuccess || pixmap == None) {
    fprintf(stderr, "%s: Unable to load.\n", icon_path);
    if (pixmap != None) XFreePixmap(dpy, pixmap);
    if (mask != None) XFreePixmap(dpy, mask);
    XpmFreeAttributes(&xpm_attr);
    return;
  }
  int width = static_cast<int>(xpm_attr.width), height = static_cast<int>(xpm_attr.height);
  XpmFreeAttributes(&xpm_attr);

  // 2. Size accepted by the window manager.
  if (!GWIconSizeFits(d, w, width, height)) {
    XFreePixmap(dpy, pixmap);
    if (mask != None) XFreePixmap(dpy, mask);
    return;
  }

  // 3. Icon window shaped by the mask.
  GWXErrorClear();
  // The icon window and the pixmap come from separate requests, so on failure the pixmap and mask
  // made before have to be freed by hand.
  Window icon_w =
      XCreateSimpleWindow(dpy, d->root_window, 0, 0, static_cast<unsigned int>(width),
                          static_cast<unsigned int>(height), 0, d->white_pixel, d->black_pixel);
  if (icon_w == None || GWXErrorRaised(dpy)) {
    GWDebugPrint("GW Debug: XCreateSimpleWindow(): Error creating a Window for the icon.");
    XFreePixmap(dpy, pixmap);
    if (mask != None) XFreePixmap(dpy, mask);
    return;
  }
  // Without a mask the icon window stays a plain rectangle, and it does too when the shape request
  // fails, which is logged and not treated as fatal.
  if (mask != None) {
    GWXErrorClear();
    XShapeCombineMask(dpy, icon_w, ShapeBounding, 0, 0, mask, ShapeSet);
    if (GWXErrorRaised(dpy))
      GWDebugPrint(
          "GW Debug: XShapeCombineMask(): Error setting the shape of the icon "
          "window 0x%.8x.\n",
          static_cast<unsigned int>(icon_w));
  }

  // 4. Window manager hints naming them (found again when the context goes).
  XWMHints *hints = XAllocWMHints();
  if (hints != nullptr) {
    hints->flags = InputHint | StateHint | IconPixmapHint | IconWindowHint;
    hints->input = True;
    hints->initial_state = NormalState;
    // The window manager uses these ids after this function returns, so the pixmap, window and
    // mask must not be freed here; GWDestroyWindowIcon does that later.
    hints->icon_pixmap = pixmap;
    hints->icon_window = icon_w;
    if (mask != None) {
      // The flag is set together with the field, so that GWDestroyWindowIcon and the window
      // manager look for a mask just when there is one.
      hints->flags |= IconMaskHint;
      hints->icon_mask = mask;
    }
    if (!GWSetWindowHints(dpy, w, hints, XSetWMHints))
      GWDebugPrint(
          "GW Debug: XSetWMHints(): Error setting icon w=0x%.8x p=0x%.8x m=0x%.8x "
          "for window 0x%.8x.\n",
          static_cast<unsigned int>(icon_w), static_cast<unsigned int>(pixmap),
          static_cast<unsigned int>(mask), static_cast<unsigned int>(w));
  }

  // 5. Icon name.
  if (icon_name != nullptr && !GWSetTextProperty(dpy, w, icon_name, XSetWMIconName))
    GWDebugPrint(
        "GW Debug: XSetWMIconName(): Error setting name of icon window 0x%.8x for "
        "window 0x%.8x.\n",
        static_cast<unsigned int>(icon_w), static_cast<unsigned int>(w));
}
