// Stand-ins of the window layer: fonts with their metrics but blank glyphs, a
// blank splash image, and text, image, cursor and dialog operations that do
// nothing yet.
#include "gw/gw.h"
#include "gw/gwx.h"

#include <cstdlib>

// ---- Fonts and images ----------------------------------------------------

GWFont gw_font_8x16[4128] = {8, 16, 10, 18, 1};
GWFont gw_font_hud_6x10[2592] = {6, 10, 8, 12, 1};
GWFont gw_font_message_7x14[3616] = {7, 14, 9, 16, 1};
GWFont gw_font_menu_8x16[4128] = {8, 16, 10, 18, 1};
GWFont gw_font_banner_18x21[16160] = {18, 21, 20, 23, 3};
GWFont gw_font_splash_8x16[4128] = {8, 16, 10, 18, 1};

GWImageData gw_image_splash[29732] = {150, 0, 0, 0, 66, 0, 0, 0, 0xc2, 0x01, 0, 0, 3, 0, 0, 0};

GWDisplay *GWSetFont(GWDisplay *display, GWFont *font) {
    if (display == nullptr) return nullptr;
    display->current_font = font;
    return display;
}

int GWGetFontSize(GWFont *font, int *width, int *height, int *character_spacing,
                  int *line_spacing) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (character_spacing) *character_spacing = 0;
    if (line_spacing) *line_spacing = 0;
    if (font == nullptr) return -1;
    if (width) *width = font[0];
    if (height) *height = font[1];
    if (character_spacing) *character_spacing = font[2];
    if (line_spacing) *line_spacing = font[3];
    return 0;
}

void GWDrawString(GWDisplay *, int, int, const char *) {}
void GWDrawCharacter(GWDisplay *, int, int, char) {}
void GWOrtho2D(GWDisplay *) {}
void GWOrtho2DCoord(GWDisplay *, float, float, float, float) {}

int GWImageLoadHeaderFromData(GWDisplay *, int *width, int *height, int *bpl, int *bpp,
                              GWImageData *) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (bpl) *bpl = 0;
    if (bpp) *bpp = 0;
    return -1;
}
const unsigned char *GWImageLoadFromDataSharedRGB(GWDisplay *, int *width, int *height, int *bpl,
                                                  GWImageData *) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (bpl) *bpl = 0;
    return nullptr;
}
const unsigned char *GWImageLoadFromDataSharedRGBA(GWDisplay *d, int *width, int *height,
                                                   int *bpl, GWImageData *image) {
    return GWImageLoadFromDataSharedRGB(d, width, height, bpl, image);
}
unsigned char *GWImageLoadFromDataRGB(GWDisplay *d, int *width, int *height, int *bpl,
                                      GWImageData *image) {
    GWImageLoadFromDataSharedRGB(d, width, height, bpl, image);
    return nullptr;
}
unsigned char *GWImageLoadFromDataRGBA(GWDisplay *d, int *width, int *height, int *bpl,
                                       GWImageData *image) {
    GWImageLoadFromDataSharedRGB(d, width, height, bpl, image);
    return nullptr;
}
void GWImageDrawFromDataRGB(GWDisplay *, GWImageData *, int, int, int, int) {}
void GWImageDrawFromDataRGBA(GWDisplay *, GWImageData *, int, int, int, int) {}
void GWImageDrawFromDataNexus(GWDisplay *, const unsigned char *, int, int, int, int, int, int,
                              GLenum) {}

Cursor GWCursorNew(GWDisplay *, int, int, int, int, int, const unsigned char *) { return None; }
void GWCursorSet(GWDisplay *, Cursor) {}
void GWCursorDelete(GWDisplay *, Cursor) {}
void GWSetPointerCursor(GWDisplay *, GWPointerCursor) {}
void GWShowCursor(GWDisplay *display) {
    if (display) display->cursor_shown = 1;
}
void GWHideCursor(GWDisplay *display) {
    if (display) display->cursor_shown = 0;
}
int GWIsCursorShown(GWDisplay *display) { return display ? display->cursor_shown : 0; }
void GWSetInputBusy(GWDisplay *) {}
void GWSetInputReady(GWDisplay *) {}

// ---- Dialogs -------------------------------------------------------------

int GWOutputMessage(GWDisplay *, GWOutputMessageType, const char *, const char *, const char *) {
    return 0;
}
int GWConfirmation(GWDisplay *, GWOutputMessageType, const char *, const char *, const char *,
                   int) {
    return -1;
}
int GWConfirmationSimple(GWDisplay *display, const char *message) {
    return GWConfirmation(display, GWOutputMessageTypeQuestion, "Confirmation", message, nullptr,
                          GWConfirmationYes);
}
int GWXDoBlockUntilConf(GWDisplay *) { return -1; }

int GWXDialogCreate(GWDisplay *, GWXDialog *, int) { return -1; }
void GWXDialogDestroy(GWDisplay *, GWXDialog *) {}
void GWXDialogLoadIcon(GWDisplay *, GWXDialog *, int) {}
void GWXDialogSetMesg(GWDisplay *, GWXDialog *, const char *, const char *) {}
void GWXDialogUpdateSize(GWDisplay *, GWXDialog *) {}
void GWXDialogResize(GWDisplay *, GWXDialog *) {}
int GWXDialogMap(GWDisplay *, GWXDialog *) { return 0; }
void GWXDialogDraw(GWDisplay *, GWXDialog *) {}
int GWXDialogManage(GWDisplay *, GWXDialog *, XEvent *) { return 0; }

int GWXButtonCreate(GWDisplay *, GWXButton *, GWXDialog *, Window, int, int, int, int,
                    const char *, void *, GWXButtonFunc) {
    return -1;
}
void GWXButtonDestroy(GWDisplay *, GWXButton *) {}
void GWXButtonResize(GWDisplay *, GWXButton *) {}
void GWXButtonUpdateSize(GWDisplay *, GWXButton *) {}
void GWXButtonDraw(GWDisplay *, GWXButton *) {}
int GWXButtonManage(GWDisplay *, GWXButton *, XEvent *) { return 0; }

void GWXDialogOKBtnCB(GWXButton *, void *) {}
void GWXDialogYesBtnCB(GWXButton *, void *) {}
void GWXDialogNoBtnCB(GWXButton *, void *) {}
void GWXDialogCancelBtnCB(GWXButton *, void *) {}

unsigned long GWXPixelNew(GWDisplay *, int, int, int) { return 0; }
void GWXPixelDelete(GWDisplay *, unsigned long) {}
int GWXGetFontStringLength(XFontStruct *, const char *) { return 0; }

void GWXWidgetMapRaise(GWDisplay *, void *) {}
void GWXWidgetMap(GWDisplay *, void *) {}
void GWXWidgetUnmap(GWDisplay *, void *) {}
void GWXWidgetFocus(GWDisplay *, void *) {}
void GWXWidgetUnfocus(GWDisplay *, void *) {}
void GWXWidgetGrabDefault(GWDisplay *, void *) {}
void GWXWidgetUngrabDefault(GWDisplay *, void *) {}
void GWXWidgetSetSensitive(GWDisplay *, void *, int) {}
void GWXWidgetSetFlags(GWDisplay *, uint32_t *flags, uint32_t bits) {
    if (flags) *flags |= bits;
}
void GWXWidgetUnsetFlags(GWDisplay *, uint32_t *flags, uint32_t bits) {
    if (flags) *flags &= ~bits;
}
uint32_t GWX_Widget_Has_Default(void *widget) {
    return widget ? (static_cast<GWXWidget *>(widget)->flags & GWX_HAS_DEFAULT) : 0;
}
