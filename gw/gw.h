// ---- Graphics wrapper (gw/) ---------------------------------------------------------------------
// The window and input layer over Xlib and GLX: display, visual, window and GL context, X events
// turned into eight callbacks, key codes, bitmap-font text, cursors, built-in images, the Xlib
// message and confirmation dialogs, and the StateGL cache of GL state all drawing code goes
// through.
// Modules: gw (this file: display and events), gwx (dialogs), stategl, icons, fonts_*, keys, text,
//   cursor, context, accel.
// Calls: no other subsystem (Xlib, Xext, Xpm, GL, GLX and GLU only).
// -------------------------------------------------------------------------------------------------
// GW: the window layer over Xlib and GLX.
//
// One display record per program (GWInit .. GWShutdown) holding the X
// connection, the chosen GLX visual, the GL contexts each bound to one
// top-level window, the eight callbacks GWManage turns X events into, the key
// and click state, the pointer cursors, the two dialogs and the GL state cache.
// Every GL and GLU call of the program goes through the one dispatch table of
// gw/gldispatch.h.
#ifndef KOV_GW_GW_H
#define KOV_GW_GW_H

#include "gw/gwx.h"
#include "gw/stategl.h"

#include <X11/Xutil.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <cstdint>

// ---- Basic records -------------------------------------------------------

// Last requested or reported position and size of a window, in pixels.
struct GWGeometry {
  int16_t x, y;
  uint16_t width, height;
};

// One video mode; this build never lists any.
struct GWVidMode {
  int width, height;
};

// Bitmap font blob compiled into the program: glyph width, glyph height,
// advance, line height, bytes per row, 27 reserved bytes, then the 256 glyphs
// (bottom row first, most significant bit leftmost).
typedef const unsigned char GWFont;

// Image blob compiled into the program: little-endian int32 width, height,
// bytes per line (<= 0: width * bytes per pixel), bytes per pixel (3 or 4),
// 16 reserved bytes, then the rows top row first.
typedef const unsigned char GWImageData;

// ---- Codes ---------------------------------------------------------------

// Key codes: printable characters, Tab, Return (10), Linefeed and Escape are
// their ASCII codes; other keys in blocks of 0x100; 0 is no known key.
typedef int GWKeyCode;
enum {
  GWKeyAlt = 0x100,
  GWKeyCtrl = 0x101,
  GWKeyShift = 0x102,
  GWKeyF1 = 0x200,
  GWKeyF2,
  GWKeyF3,
  GWKeyF4,
  GWKeyF5,
  GWKeyF6,
  GWKeyF7,
  GWKeyF8,
  GWKeyF9,
  GWKeyF10,
  GWKeyF11,
  GWKeyF12,
  GWKeyF13,
  GWKeyF14,
  GWKeyF15,
  GWKeyF16,
  GWKeyF17,
  GWKeyF18,
  GWKeyF19,
  GWKeyF20,  // 0x213
  GWKeyUp = 0x300,
  GWKeyDown = 0x301,
  GWKeyLeft = 0x302,
  GWKeyRight = 0x303,
  GWKeyHome = 0x305,
  GWKeyEnd = 0x306,
  GWKeyPageUp = 0x307,
  GWKeyPageDown = 0x308,
  GWKeyBackSpace = 0x400,
  GWKeyDelete = 0x401,
  GWKeyInsert = 0x402,
  GWKeyPause = 0x500,
  GWKeyScrollLock = 0x501,
  GWKeySysReq = 0x502,
};

// Pointer callback event types.
typedef int GWEventType;
enum {
  GWEventTypeButtonPress = 1,
  GWEventTypeButtonRelease = 2,
  GWEventTypePointerMotion = 3,
  GWEventType2ButtonPress = 4,  // double click
  GWEventType3ButtonPress = 5,  // triple click
};

// Visibility callback states.
typedef int GWVisibility;
enum {
  GWVisibilityUnobscured = 0,
  GWVisibilityPartiallyObscured = 1,
  GWVisibilityFullyObscured = 2,
};

// Pointer cursor codes of GWSetPointerCursor.
typedef int GWPointerCursor;
enum {
  GWPointerCursorStandard = 0,
  GWPointerCursorBusy = 1,
  GWPointerCursorText = 2,
  GWPointerCursorTranslate = 3,
  GWPointerCursorZoom = 4,
  GWPointerCursorInvisible = 5,
};

// ---- Callbacks -----------------------------------------------------------

typedef void (*GWDrawFunc)(int ctx_num, void *data);
// Sees every text GWDrawString and GWDrawCharacter draw: its top-left corner
// (y down from the window top) and the text, the current font being font.
typedef void (*GWTextSeenFunc)(void *data, GWFont *font, int x, int y, const char *text);
typedef void (*GWResizeFunc)(int ctx_num, void *data, int x, int y, int width, int height);
typedef void (*GWKeyboardFunc)(void *data, int key, int state, uint64_t t);
typedef void (*GWPointerFunc)(int ctx_num, void *data, int x, int y, GWEventType type, int btn_num,
                              uint64_t t);
typedef void (*GWVisibilityFunc)(int ctx_num, void *data, GWVisibility vis);
typedef void (*GWSaveYourselfFunc)(int ctx_num, void *data);
typedef void (*GWCloseFunc)(int ctx_num, void *data, Window window);
typedef void (*GWTimeoutFunc)(void *data);

struct GWCallbacks {
  GWDrawFunc draw;
  void *draw_data;
  GWResizeFunc resize;
  void *resize_data;
  GWKeyboardFunc keyboard;
  void *keyboard_data;
  GWPointerFunc pointer;
  void *pointer_data;
  GWVisibilityFunc visibility;
  void *visibility_data;
  GWSaveYourselfFunc save_yourself;
  void *save_yourself_data;
  GWCloseFunc close;
  void *close_data;
  GWTimeoutFunc timeout;
  void *timeout_data;
};

// ---- The display record --------------------------------------------------

struct GWDisplay {
  int gl_version_major, gl_version_minor;
  float aspect_offset;
  int glx_version_major, glx_version_minor;
  int direct_rendering;

  Display *x_display;
  XVisualInfo *visual_info;
  int has_double_buffer;
  int alpha_channel_bits;
  int has_vidmode_ext;
  Visual *root_visual;
  GC default_gc;
  int visual_depth;
  unsigned long black_pixel, white_pixel;
  Colormap colormap;

  // Window manager atoms.
  Atom atom_net_close_window;
  Atom atom_wm_delete_window;
  Atom atom_net_wm_ping;
  Atom atom_wm_save_yourself;
  Atom atom_wm_take_focus;
  Atom atom_net_workarea;

  char *dialog_font_name;

  int cursor_shown;
  Cursor standard_cursor, busy_cursor, text_cursor, translate_cursor, zoom_cursor, invisible_cursor;

  Window root_window;
  int root_width, root_height;

  // Context table: every array has context_count entries.
  int current_context;
  int context_count;
  GLXContext *glx_contexts;
  Window *windows;
  GWGeometry *geometries;
  int *redraw_pending;

  // Multiple click detection.
  uint64_t last_press_time;
  int click_count;

  Window grab_window;
  int full_screen;

  GWXDialog message_dialog, confirmation_dialog;

  GWCallbacks callbacks;

  int alt_key_state, ctrl_key_state, shift_key_state;

  GWFont *current_font;
  // Optional watcher of drawn text (null: none); used by tests and tools.
  GWTextSeenFunc text_seen;
  void *text_seen_data;

  StateGLState state_gl;

  int auto_repeat_allowed;
};

// Process-wide switches of the library.
extern int gw_debug;             // set by the --gw_debug word, never cleared
extern volatile int gw_x_error;  // set by GWXErrorHandler; cleared before checked requests

// ---- Display, windows and contexts ---------------------------------------

GWDisplay *GWInit(int argc, char **argv);
void GWShutdown(GWDisplay *display);

int GWXErrorHandler(Display *dpy, XErrorEvent *ev);

int GWContextNew(GWDisplay *display, int x, int y, int width, int height, const char *title,
                 const char *icon_path, const char *icon_name, int no_windows);
void GWContextDelete(GWDisplay *display, int ctx_num);
int GWContextCurrent(GWDisplay *display);
int GWContextGet(GWDisplay *display, int ctx_num, Window *w_rtn, GLXContext *gl_ctx_rtn, int *x_rtn,
                 int *y_rtn, int *width_rtn, int *height_rtn);
int GWContextSet(GWDisplay *display, int ctx_num);
void GWContextPosition(GWDisplay *display, int x, int y);
void GWContextSize(GWDisplay *display, int width, int height);
int GWContextIsFullScreen(GWDisplay *display);
int GWContextFullScreen(GWDisplay *display, int state);

GWVidMode *GWVidModesGet(GWDisplay *display, int *n);
void GWVidModesFree(GWVidMode *vidmode, int n);

void GWPostRedraw(GWDisplay *display);
void GWSwapBuffer(GWDisplay *display);
void GWFlush(GWDisplay *display);
void GWSync(GWDisplay *display);
int GWEventsPending(GWDisplay *display);

Window GWCreateWindow(GWDisplay *display, Window parent, int x, int y, int width, int height,
                      const char *title);
Window GWGetParent(GWDisplay *display, Window w);
void GWSetWindowIconFile(GWDisplay *display, int ctx_num, const char *icon_path,
                         const char *icon_name);
void GWUngrabPointer(GWDisplay *display);

// Key accelerators (used by the dialogs).
GWAccelerator *GWAcceleratorNew(int key, int modifier);
void GWAcceleratorDelete(GWAccelerator *a);
int GWAcceleratorListAdd(GWAccelerator ***list, int *total, int key, int modifier);
void GWAcceleratorListDelete(GWAccelerator ***list, int *total);
int GWAcceleratorListCheck(GWAccelerator **list, int total, int key, int modifier);

// ---- Events, callbacks and key codes -------------------------------------

void GWManage(GWDisplay *display);

GWDisplay *GWSetDrawCB(GWDisplay *display, GWDrawFunc func, void *data);
GWDisplay *GWSetResizeCB(GWDisplay *display, GWResizeFunc func, void *data);
GWDisplay *GWSetKeyboardCB(GWDisplay *display, GWKeyboardFunc func, void *data);
GWDisplay *GWSetPointerCB(GWDisplay *display, GWPointerFunc func, void *data);
GWDisplay *GWSetVisibilityCB(GWDisplay *display, GWVisibilityFunc func, void *data);
GWDisplay *GWSetSaveYourselfCB(GWDisplay *display, GWSaveYourselfFunc func, void *data);
GWDisplay *GWSetCloseCB(GWDisplay *display, GWCloseFunc func, void *data);
GWDisplay *GWSetTimeoutCB(GWDisplay *display, GWTimeoutFunc func, void *data);

GWKeyCode GWGetCharacterFromKeyCode(GWDisplay *display, KeyCode keycode);
// The key code of an X keysym name through the key table (0 when unknown).
GWKeyCode GWKeyCodeFromKeysymName(const char *name);
void GWKeyboardAutoRepeat(GWDisplay *display, int on);

// ---- Bitmap text, images and cursors -------------------------------------

// Built-in fonts.
extern GWFont gw_font_8x16[4128];            // the layer's own font
extern GWFont gw_font_hud_6x10[2592];        // head-up display
extern GWFont gw_font_message_7x14[3616];    // message lines and text prompt
extern GWFont gw_font_menu_8x16[4128];       // menus
extern GWFont gw_font_banner_18x21[16160];   // central banner
extern GWFont (&gw_font_splash_8x16)[4128];  // splash screen: the menu font's blob

// Built-in 150 x 66 RGB splash image.
extern GWImageData gw_image_splash[29732];

GWDisplay *GWSetFont(GWDisplay *display, GWFont *font);
int GWGetFontSize(GWFont *font, int *width, int *height, int *character_spacing, int *line_spacing);
void GWDrawString(GWDisplay *display, int x, int y, const char *string);
void GWDrawCharacter(GWDisplay *display, int x, int y, char c);

void GWOrtho2D(GWDisplay *display);
void GWOrtho2DCoord(GWDisplay *display, float left, float right, float top, float bottom);

int GWImageLoadHeaderFromData(GWDisplay *display, int *width, int *height, int *bpl, int *bpp,
                              GWImageData *image);
const unsigned char *GWImageLoadFromDataSharedRGB(GWDisplay *display, int *width, int *height,
                                                  int *bpl, GWImageData *image);
const unsigned char *GWImageLoadFromDataSharedRGBA(GWDisplay *display, int *width, int *height,
                                                   int *bpl, GWImageData *image);
unsigned char *GWImageLoadFromDataRGB(GWDisplay *display, int *width, int *height, int *bpl,
                                      GWImageData *image);
unsigned char *GWImageLoadFromDataRGBA(GWDisplay *display, int *width, int *height, int *bpl,
                                       GWImageData *image);
void GWImageDrawFromDataRGB(GWDisplay *display, GWImageData *image, int x, int y, int width,
                            int height);
void GWImageDrawFromDataRGBA(GWDisplay *display, GWImageData *image, int x, int y, int width,
                             int height);
void GWImageDrawFromDataNexus(GWDisplay *display, const unsigned char *data, int x, int y,
                              int width, int height, int img_width, int img_height, GLenum format);

Cursor GWCursorNew(GWDisplay *display, int width, int height, int hot_x, int hot_y, int bpl,
                   const unsigned char *data);
void GWCursorSet(GWDisplay *display, Cursor cursor);
void GWCursorDelete(GWDisplay *display, Cursor cursor);
void GWSetPointerCursor(GWDisplay *display, GWPointerCursor cursor);
void GWShowCursor(GWDisplay *display);
void GWHideCursor(GWDisplay *display);
int GWIsCursorShown(GWDisplay *display);
void GWSetInputBusy(GWDisplay *display);
void GWSetInputReady(GWDisplay *display);

#endif
