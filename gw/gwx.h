// Message and confirmation dialogs of the window layer, drawn with plain Xlib
// in a grey bevelled style: a message dialog with OK that stays up while the
// program goes on, and a Yes/No/Cancel confirmation whose call waits for the
// answer while it keeps the program running through GWManage.
#ifndef KOV_GW_GWX_H
#define KOV_GW_GWX_H

#include <X11/Xlib.h>
#include <cstdint>

// Xlib defines None, Bool and Status as macros, which break any later header
// that uses those words as names (the test framework among them). They become
// ordinary global names with the same meaning.
#ifdef None
#undef None
constexpr unsigned long None = 0L;
#endif
#ifdef Bool
#undef Bool
typedef int Bool;
#endif
#ifdef Status
#undef Status
typedef int Status;
#endif

struct GWDisplay;

// Key accelerator: a (key, modifier) pair, both GWKeyCode-style ints.
struct GWAccelerator {
  int key;
  int modifier;
};

// Widget flags, the first word of every dialog and button.
enum : uint32_t {
  GWX_MAPPED = 0x01,
  GWX_CAN_FOCUS = 0x02,
  GWX_HAS_FOCUS = 0x04,
  GWX_CAN_DEFAULT = 0x08,
  GWX_HAS_DEFAULT = 0x10,
  GWX_SENSITIVE = 0x20,
};

// Head shared by dialogs and buttons (the widget operations take either).
struct GWXWidget {
  uint32_t flags;
  Window window;
};

struct GWXButton;
struct GWXDialog;
typedef void (*GWXButtonFunc)(GWXButton *button, void *data);

// Button state.
enum { GWXButtonStateNormal = 0, GWXButtonStatePressed = 1, GWXButtonStateHovered = 2 };

struct GWXButton {
  uint32_t flags;
  Window window;
  Window parent;
  Pixmap back_buffer;
  int x, y, width, height;
  GWXDialog *dialog;
  int state;
  GWAccelerator **accelerators;
  int total_accelerators;
  unsigned long text_pix, face_pix, face_lit_pix, highlight_pix, shadow_pix;
  int pixels_allocated;
  XFontStruct *font;
  char *label;
  int label_width, label_height;
  GWXButtonFunc func;
  void *data;
  int pressed_key;  // key code that pressed the button, 0 for none or the pointer
};

// Dialog types.
enum { GWXDialogTypeMessage = 0, GWXDialogTypeYesNo = 1, GWXDialogTypeYesNoCancel = 2 };

struct GWXDialog {
  uint32_t flags;
  Window window;
  Window parent;
  Pixmap back_buffer;
  int x, y, width, height;
  int type;
  int margin;
  unsigned long text_pix, background_pix, highlight_pix, shadow_pix;
  int pixels_allocated;
  Window icon_window;
  Pixmap icon_pixmap, icon_mask;
  int icon_width, icon_height;
  XFontStruct *font;
  char **lines;
  int total_lines;
  int longest_line;        // characters
  int longest_line_width;  // pixels
  int line_height;
  int lines_height;
  GWXButton ok_btn, yes_btn, no_btn, cancel_btn;
};

// GWOutputMessageType: chooses the dialog icon.
typedef int GWOutputMessageType;
enum {
  GWOutputMessageTypeGeneral = 0,
  GWOutputMessageTypeWarning = 1,
  GWOutputMessageTypeError = 2,
  GWOutputMessageTypeQuestion = 3,
};

// GWConfirmationAnswer; -1 when no dialog could be shown.
typedef int GWConfirmationAnswer;
enum { GWConfirmationNo = 0, GWConfirmationYes = 1, GWConfirmationCancel = 2 };

// Public dialogs.
int GWOutputMessage(GWDisplay *display, GWOutputMessageType type, const char *subject,
                    const char *message, const char *help_details);
int GWConfirmation(GWDisplay *display, GWOutputMessageType type, const char *subject,
                   const char *message, const char *help_details, int default_response);
int GWConfirmationSimple(GWDisplay *display, const char *message);
int GWXDoBlockUntilConf(GWDisplay *display);
// Asks whether the program is ending; non-zero while an end is pending.
typedef int (*GWEndPendingFunc)();
// While func reports a pending end, a waiting confirmation is answered as
// closed (Cancel) and one asked for meanwhile is answered so at once, so the
// program can go on to its orderly end. Null: confirmations wait for the
// user only. One for the process, like the confirmation itself.
void GWConfirmationSetEndPending(GWEndPendingFunc func);

// Dialogs inside the layer.
int GWXDialogCreate(GWDisplay *display, GWXDialog *d, int type);
void GWXDialogDestroy(GWDisplay *display, GWXDialog *d);
void GWXDialogLoadIcon(GWDisplay *display, GWXDialog *d, int icon_code);
void GWXDialogSetMesg(GWDisplay *display, GWXDialog *d, const char *title, const char *mesg);
void GWXDialogUpdateSize(GWDisplay *display, GWXDialog *d);
void GWXDialogResize(GWDisplay *display, GWXDialog *d);
int GWXDialogMap(GWDisplay *display, GWXDialog *d);
void GWXDialogDraw(GWDisplay *display, GWXDialog *d);
int GWXDialogManage(GWDisplay *display, GWXDialog *d, XEvent *event);

// Buttons.
int GWXButtonCreate(GWDisplay *display, GWXButton *btn, GWXDialog *dialog, Window parent, int x,
                    int y, int width, int height, const char *label, void *data,
                    GWXButtonFunc func);
void GWXButtonDestroy(GWDisplay *display, GWXButton *btn);
void GWXButtonResize(GWDisplay *display, GWXButton *btn);
void GWXButtonUpdateSize(GWDisplay *display, GWXButton *btn);
void GWXButtonDraw(GWDisplay *display, GWXButton *btn);
int GWXButtonManage(GWDisplay *display, GWXButton *btn, XEvent *event);

// Button callbacks of the two dialogs (client data is the display).
void GWXDialogOKBtnCB(GWXButton *btn, void *data);
void GWXDialogYesBtnCB(GWXButton *btn, void *data);
void GWXDialogNoBtnCB(GWXButton *btn, void *data);
void GWXDialogCancelBtnCB(GWXButton *btn, void *data);

// Colours and fonts.
unsigned long GWXPixelNew(GWDisplay *display, int r, int g, int b);
void GWXPixelDelete(GWDisplay *display, unsigned long pix);
int GWXGetFontStringLength(XFontStruct *font, const char *s);

// Widget operations; widget is a GWXDialog* or a GWXButton*.
void GWXWidgetMapRaise(GWDisplay *display, void *widget);
void GWXWidgetMap(GWDisplay *display, void *widget);
void GWXWidgetUnmap(GWDisplay *display, void *widget);
void GWXWidgetFocus(GWDisplay *display, void *widget);
void GWXWidgetUnfocus(GWDisplay *display, void *widget);
void GWXWidgetGrabDefault(GWDisplay *display, void *widget);
void GWXWidgetUngrabDefault(GWDisplay *display, void *widget);
void GWXWidgetSetSensitive(GWDisplay *display, void *widget, int sensitive);
void GWXWidgetSetFlags(GWDisplay *display, uint32_t *flags, uint32_t bits);
void GWXWidgetUnsetFlags(GWDisplay *display, uint32_t *flags, uint32_t bits);
uint32_t GWX_Widget_Has_Default(void *widget);

#endif
