// Per-pass menu work and the joystick test display.
#include "menu/menumanage.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "gctl/gctl.h"
#include "gctl/joyreader.h"
#include "gw/gldispatch.h"
#include "menu/menuoptions.h"

namespace {

// Buttons scanned when the reader cannot tell how many a joystick has.
constexpr int kScanButtons = 32;

// 15 x 15 marker glyphs, two bytes a row, bottom row first.
constexpr int kGlyphSize = 15;
constexpr unsigned short kStickGlyph[kGlyphSize] = {0x0100, 0x0380, 0x0280, 0x0280, 0x0280,
                                                    0x0280, 0x7EFC, 0xC106, 0x7EFC, 0x0280,
                                                    0x0280, 0x0280, 0x0280, 0x0380, 0x0100};
constexpr unsigned short kHeadingGlyph[kGlyphSize] = {0x0100, 0x0380, 0x0280, 0x0280, 0x0280,
                                                      0x0280, 0x0280, 0x0280, 0x0280, 0x0280,
                                                      0x0280, 0x0280, 0x0280, 0x0380, 0x0100};
constexpr unsigned short kHatGlyph[kGlyphSize] = {0x0380, 0x1FF0, 0x3EF8, 0x7EFC, 0x7EFC,
                                                  0x7EFC, 0xFEFE, 0xC006, 0xFEFE, 0x7EFC,
                                                  0x7EFC, 0x7EFC, 0x3EF8, 0x1FF0, 0x0380};
constexpr unsigned short kButtonGlyph[kGlyphSize] = {0x0000, 0x1FF0, 0x3018, 0x67CC, 0x4FE4,
                                                     0x5FF4, 0x5FF4, 0x5FF4, 0x5FF4, 0x5FF4,
                                                     0x4FE4, 0x67CC, 0x3018, 0x1FF0, 0x0000};

float Clamp(float v, float lo, float hi) {
  return std::max(lo, std::min(hi, v));
}

// A null controller counts as having no joysticks, so code after a true result may use gc without
// another null check. The test is on one bit, so other controller types may be set at the same
// time.
bool UsesJoysticks(const GCtl *gc) {
  return gc != nullptr && (gc->controllers & GCtlTypeJoystick);
}

// The first pressed button (0-based), or -1.
int FirstPressedButton(SDL_Joystick *js) {
  // The scan runs upwards from 0, so the lowest button wins when several are held. A missing
  // reader or a null handle gives the same -1 as no press at all, and callers need not tell them
  // apart.
  const GCtlJoystickReader *reader = GCtlGetJoystickReader();
  if (js == nullptr || reader == nullptr || reader->button == nullptr) return -1;
  int total = GCtlJoystickNumButtons(js);
  if (total <= 0) total = kScanButtons;
  for (int i = 0; i < total; i++)
    if (reader->button(js, i)) return i;
  return -1;
}

// The spin's value index is the button number plus one, so a press never selects index 0. A spin
// with 10 values takes buttons 0 to 8; button 9 would need index 10 and is ignored. The test
// against cur_value keeps a held button from selecting the same value again on each pass. The
// caller must have checked that gc is not null.
void PickUpButton(KOVCore *core, KOVMenu *menu, GCtl *gc, int joystick, KOVMenuSpin *spin, int n) {
  if (spin == nullptr || gc->total_joysticks <= joystick) return;
  SDL_Joystick *js = KOVMenuJoystickHandle(gc, joystick);
  if (js == nullptr) return;
  const int pressed = FirstPressedButton(js);
  // Buttons past the spin's last number cannot be shown, so they are not picked up.
  if (pressed < 0 || pressed + 1 >= spin->total_values || spin->cur_value == pressed + 1) return;
  KOVMenuSpinSelectValueIndex(core->display, menu, n, pressed + 1, 1);
}

// Joystick 0 feeds the spin looked up with 1, and joystick 1 the spin looked up with 3. The object
// numbers start at -1 but go unused when a lookup gives null, because PickUpButton returns on a
// null spin first.
void ButtonPickUp(KOVCore *core, KOVMenu *menu) {
  int n1 = -1, n2 = -1;
  KOVMenuSpin *spin1 = KOVMenuGetSpin(menu, 1, &n1);
  KOVMenuSpin *spin2 = KOVMenuGetSpin(menu, 3, &n2);
  GCtl *gc = core->gctl;
  if (!UsesJoysticks(gc)) return;
  PickUpButton(core, menu, gc, 0, spin1, n1);
  PickUpButton(core, menu, gc, 1, spin2, n2);
}

// Only the first object of the display type is drawn, followed by one buffer swap, and the search
// ends there. Without a joystick nothing can move, so the pass leaves the window as it is.
void RedrawTestDisplay(KOVCore *core, KOVMenu *menu) {
  if (core->display == nullptr || core->gctl == nullptr || core->gctl->total_joysticks < 1) return;
  for (int n = 0; n < menu->total_objects; n++) {
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
    if (obj == nullptr || obj->type != KOVMenuObjectTypeMDisplay) continue;
    KOVMenuDrawObject(core->display, menu, n);
    GWSwapBuffer(core->display);
    return;
  }
}

// ---- Drawing in window pixels from the top-left ----

struct Pen {
  // Callers give y downwards from the window's top, while GL counts upwards here, so each method
  // subtracts y from this height. In a window 600 high, y 30 becomes 570.
  int win_height;
  void Color(float r, float g, float b) const { gl.Color4f(r, g, b, 1.0f); }
  void Line(int x1, int y1, int x2, int y2) const {
    gl.Begin(GL_LINES);
    gl.Vertex2i(x1, win_height - y1);
    gl.Vertex2i(x2, win_height - y2);
    gl.End();
  }
  void Box(int x1, int y1, int x2, int y2) const {
    gl.Begin(GL_LINE_LOOP);
    gl.Vertex2i(x1, win_height - y1);
    gl.Vertex2i(x2, win_height - y1);
    gl.Vertex2i(x2, win_height - y2);
    gl.Vertex2i(x1, win_height - y2);
    gl.End();
  }
  void Fill(int x1, int y1, int x2, int y2) const {
    // The corners go round the outline in order; swapping two of them would make the quad cross
    // itself.
    gl.Begin(GL_QUADS);
    gl.Vertex2i(x1, win_height - y1);
    gl.Vertex2i(x2, win_height - y1);
    gl.Vertex2i(x2, win_height - y2);
    gl.Vertex2i(x1, win_height - y2);
    gl.End();
  }
  // A glyph with its left at x and its bottom at y.
  void Glyph(const unsigned short (&rows)[kGlyphSize], int x, int y) const {
    // Each row is split high byte first, because GL reads the leftmost pixels of a bitmap from the
    // first byte's top bit.
    GLubyte bytes[kGlyphSize * 2];
    for (int i = 0; i < kGlyphSize; i++) {
      bytes[i * 2] = static_cast<GLubyte>(rows[i] >> 8);
      bytes[i * 2 + 1] = static_cast<GLubyte>(rows[i] & 0xFF);
    }
    // Rows are two bytes long. With GL's default alignment of 4 it would step four bytes a row,
    // skewing the glyph and reading past the end of the array.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL takes the bitmap's colour at the moment the raster position is set, so Color must be
    // called before Glyph.
    gl.RasterPos2i(x, win_height - y);
    gl.Bitmap(kGlyphSize, kGlyphSize, 0.0f, 0.0f, 0.0f, 0.0f, bytes);
  }
  void Centred(const unsigned short (&rows)[kGlyphSize], int cx, int cy) const {
    // Half of 15 is 7 in whole numbers, so a centre of (100, 100) puts the glyph's left at 93 and
    // its bottom at 107.
    Glyph(rows, cx - kGlyphSize / 2, cy + kGlyphSize / 2);
  }
};

constexpr float kDark[3] = {0.0f, 0.75f, 0.0f};
constexpr float kGreen[3] = {0.0f, 1.0f, 0.0f};
constexpr float kYellow[3] = {1.0f, 1.0f, 0.0f};

void Use(const Pen &pen, const float (&c)[3]) {
  pen.Color(c[0], c[1], c[2]);
}

// The area's left edge comes in as a because the layout holds only the stick box's left, which is
// 30 further right. Lines are drawn before the markers so that the yellow markers stay on top.
void DrawSticks(const Pen &pen, const KOVJoystickTestLayout &l, int a) {
  const int L = l.left, T = l.top, R = l.right, bw = l.box_width, bh = l.box_height;
  Use(pen, kDark);
  pen.Box(L, T, R, T + bh);
  // The heading strip is 15 high and sits directly under the stick box; the throttle bar to the
  // right is 20 wide and spans the height of both.
  pen.Box(L, T + bh, R, T + bh + 15);
  pen.Box(R, T, R + 20, T + bh + 15);
  Use(pen, kGreen);
  pen.Line(L + bw / 2, T, L + bw / 2, T + bh + 15);
  pen.Line(L, T + bh / 2, R, T + bh / 2);
  Use(pen, kDark);
  // Quarter lines: a box 200 wide gets them at 50 and 150. The vertical ones run on through the
  // heading strip, so they serve as its scale too.
  for (float f : {0.25f, 0.75f}) {
    const int dx = static_cast<int>(bw * f), dy = static_cast<int>(bh * f);
    pen.Line(L + dx, T, L + dx, T + bh + 15);
    pen.Line(L, T + dy, R, T + dy);
  }
  Use(pen, kYellow);
  pen.Centred(kStickGlyph, l.stick_x, l.stick_y);
  // The bar is filled from throttle_top down to the bottom, so a smaller throttle_top means a
  // fuller bar.
  pen.Fill(R, l.throttle_top, R + 20, T + bh + 15);
  pen.Glyph(kHeadingGlyph, l.heading_x - kGlyphSize / 2, T + bh + 15);
  // This left edge must match the base of hat_x in KOVJoystickTestLayoutFor, or the hat marker
  // would drift out of its box.
  const int hx = a + bw + 60;
  Use(pen, kDark);
  pen.Box(hx, T, hx + 50, T + 50);
  Use(pen, kGreen);
  pen.Line(hx, T + 25, hx + 50, T + 25);
  pen.Line(hx + 25, T, hx + 25, T + 50);
  Use(pen, kYellow);
  pen.Centred(kHatGlyph, l.hat_x, l.hat_y);
}

// One button marker with the first pressed button's number; the width it took.
int DrawButtonRow(GWDisplay *display, const Pen &pen, SDL_Joystick *js, int x, int bottom, int cw,
                  int ch) {
  Use(pen, kGreen);
  pen.Glyph(kButtonGlyph, x, bottom);
  const int pressed = FirstPressedButton(js);
  if (pressed < 0) return 20;
  char number[16];
  snprintf(number, sizeof(number), "%i", pressed + 1);
  Use(pen, kYellow);
  // The text is centred on the middle of the glyph, which lies 7 pixels above its bottom.
  GWDrawString(display, x + 20, bottom - kGlyphSize / 2 - ch / 2, number);
  // One extra character is counted as a gap before whatever follows. With cw 8, the number "11"
  // gives 8 * 3 + 20 = 44.
  return cw * (static_cast<int>(strlen(number)) + 1) + 20;
}

// Draws pieces one after another on a row; the width taken.
int DrawPieces(GWDisplay *display, const Pen &pen, int x, int y, int cw,
               std::initializer_list<std::pair<const char *, const float *>> pieces) {
  int width = 0;
  // Widths are the character count times cw, so the pieces join up only in a font of fixed
  // advance.
  for (const auto &p : pieces) {
    pen.Color(p.second[0], p.second[1], p.second[2]);
    GWDrawString(display, x + width, y, p.first);
    width += static_cast<int>(strlen(p.first)) * cw;
  }
  return width;
}

void DrawJoystickRows(GWDisplay *display, const Pen &pen, GCtl *gc, int a, int b, int bw, int cw,
                      int ch) {
  const int total = gc->total_joysticks;
  SDL_Joystick *js0 = KOVMenuJoystickHandle(gc, 0);
  // The width taken by the first joystick's marker and number moves the second marker to the
  // right, besides its being 20 pixels lower.
  const int d = DrawButtonRow(display, pen, js0, a + bw + 60, b + 105, cw, ch);
  if (total >= 2) {
    SDL_Joystick *js1 = KOVMenuJoystickHandle(gc, 1);
    DrawButtonRow(display, pen, js1, a + bw + 60 + d, b + 125, cw, ch);
  }
  // This offset leaves room for the button rows: the first title lies at b + 115 with one joystick
  // and at b + 135 with two.
  int g = total >= 2 ? 45 : 25;
  int k = 0;
  for (int i = 0; i < total; i++) {
    // This loop reads handles without opening any. The first two entries may just have been opened
    // by the rows above; an entry that is still null takes 5 pixels and no text.
    SDL_Joystick *js = gc->sdl_joysticks != nullptr ? gc->sdl_joysticks[i] : nullptr;
    if (js == nullptr) {
      g += 5;
      continue;
    }
    const int x = a + bw + 60 + k, y = b + 90 + g;
    char title[32], axes[16], buttons[16];
    snprintf(title, sizeof(title), "SDL Joystick #%i", i);
    snprintf(axes, sizeof(axes), "%i", GCtlJoystickNumAxes(js));
    snprintf(buttons, sizeof(buttons), "%i", GCtlJoystickNumButtons(js));
    Use(pen, kYellow);
    GWDrawString(display, x, y, title);
    // The width is added to k, so each later joystick's text starts further right as well as
    // further down.
    k += DrawPieces(
        display, pen, x, y + ch + 2, cw,
        {{"Axises: ", kGreen}, {axes, kYellow}, {"  Buttons: ", kGreen}, {buttons, kYellow}});
    g += 2 * ch + 7;
  }
}

}  // namespace

SDL_Joystick *KOVMenuJoystickHandle(GCtl *gc, int i) {
  if (gc == nullptr || i < 0 || i >= gc->total_joysticks || gc->sdl_joysticks == nullptr)
    return nullptr;
  // A handle already held is returned before the reader is looked at, so it stays usable even when
  // there is no reader.
  if (gc->sdl_joysticks[i] != nullptr) return gc->sdl_joysticks[i];
  const GCtlJoystickReader *reader = GCtlGetJoystickReader();
  if (reader == nullptr || reader->count == nullptr || reader->open == nullptr) return nullptr;
  if (reader->count() <= i) return nullptr;
  // Kept in the controller, so the joystick is opened once, not on every pass.
  gc->sdl_joysticks[i] = reader->open(i);
  // When opening fails the slot stays null, so the next call tries again.
  return gc->sdl_joysticks[i];
}

KOVJoystickTestLayout KOVJoystickTestLayoutFor(int a, int b, int c, int e, const GCtl *gc) {
  KOVJoystickTestLayout l{};
  // The shorter side sets both box sizes. An area of 400 by 300 at (0, 0) gives s = 300, a box of
  // 220 by 225, and left 30 and right 250.
  const int s = std::min(c - a, e - b);
  l.box_width = s - 80;
  l.box_height = s - 75;
  l.left = a + 30;
  l.top = b + 30;
  l.right = l.left + l.box_width;
  const int bw = l.box_width, bh = l.box_height;
  // Clamping keeps the marker's centre within the box: with that box, bank 1 gives 30 + 110 + 110
  // = 250, exactly the right edge. Without a controller the markers rest in the middle.
  const float bank = gc != nullptr ? Clamp(gc->bank, -1.0f, 1.0f) : 0.0f;
  // The sign is turned because y grows downwards here: a positive pitch moves the marker up.
  const float pitch = gc != nullptr ? Clamp(-gc->pitch, -1.0f, 1.0f) : 0.0f;
  // This is the empty share of the bar. Full throttle gives 0, which puts throttle_top at the top;
  // a null controller gives 1 and so an empty bar.
  const float throttle = gc != nullptr ? Clamp(1.0f - gc->throttle, 0.0f, 1.0f) : 1.0f;
  const float heading = gc != nullptr ? Clamp(gc->heading, -1.0f, 1.0f) : 0.0f;
  l.stick_x = l.left + bw / 2 + static_cast<int>(bank * bw * 0.5f);
  l.stick_y = l.top + bh / 2 + static_cast<int>(pitch * bh * 0.5f);
  l.throttle_top = l.top + static_cast<int>((bh + 15) * throttle);
  l.heading_x = l.left + bw / 2 + static_cast<int>(heading * bw / 2);
  const float hat_x = gc != nullptr ? gc->hat_x : 0.0f, hat_y = gc != nullptr ? gc->hat_y : 0.0f;
  // The hat box is 50 wide, so 25 is its middle and a hat value of 1 moves the marker to 37, -1 to
  // 12. Unlike the axes, the hat values are not clamped.
  l.hat_x = a + bw + 60 + static_cast<int>(hat_x * 12.5f + 25.0f);
  l.hat_y = l.top + static_cast<int>(-hat_y * 12.5f + 25.0f);
  return l;
}

void KOVMenuManage(KOVCore *core, KOVMenu *menu) {
  // The name is checked too because strcasecmp must not be given null. Menus with other names need
  // no work here.
  if (core == nullptr || menu == nullptr || menu->name == nullptr) return;
  if (strcasecmp(menu->name, "Options Controler JS Buttons") == 0)
    ButtonPickUp(core, menu);
  else if (strcasecmp(menu->name, "Options Controler Test") == 0)
    RedrawTestDisplay(core, menu);
}

void KOVMenuOptionsJoystickTestDrawCB(GWDisplay *display, KOVMenu *, void *object, int,
                                      void *client_data, int a, int b, int c, int e) {
  // The callback must be registered with the core as its client data, since the cast is not
  // checked.
  auto *core = static_cast<KOVCore *>(client_data);
  if (display == nullptr || object == nullptr || core == nullptr) return;
  int win_height = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, nullptr,
               &win_height);
  const Pen pen{win_height};
  GWFont *font = core->options.message_font;
  int cw = 0, ch = 0;
  GWGetFontSize(font, nullptr, nullptr, &cw, &ch);
  // The font is set once here, and all the text below relies on it, as cw and ch were measured
  // from the same font.
  GWSetFont(display, font);
  GCtl *gc = core->gctl;
  if (!UsesJoysticks(gc)) {
    Use(pen, kYellow);
    // The message has 24 characters, so 12 advances are half its width.
    GWDrawString(display, a + (c - a) / 2 - 12 * cw, b + (e - b) / 2 - ch / 2,
                 "Joystick Not Initialized");
    return;
  }
  const KOVJoystickTestLayout l = KOVJoystickTestLayoutFor(a, b, c, e, gc);
  // The sticks are drawn even when no joystick is listed; only the rows with buttons and axes need
  // one.
  DrawSticks(pen, l, a);
  if (gc->total_joysticks >= 1) DrawJoystickRows(display, pen, gc, a, b, l.box_width, cw, ch);
}
