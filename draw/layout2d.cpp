// Drawing a worked-out 2-D layout: texts, lines, bitmaps and trim gauges.
#include "draw/layout2d.h"

#include <cstdarg>
#include <cstdio>

#include "draw/hud.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"

namespace {

// Bitmaps, bottom row first, most significant bit leftmost.
constexpr GLubyte kTrimArrow[8] = {0x00, 0x10, 0x30, 0x70, 0xF0, 0x70, 0x30, 0x10};
constexpr GLubyte kWaypointCaret[4] = {0xC6, 0x6C, 0x38, 0x10};
constexpr GLubyte kFlightPath[12] = {0x03, 0x80, 0x04, 0x40, 0xFC, 0x7E,
                                     0x04, 0x40, 0x03, 0x80, 0x01, 0x00};

// The compass card: 32 x 32, four bytes per row.
struct CompassCard {
  GLubyte rows[32 * 4];
};

// Fills the card at compile time from the few rows that have pixels. The value-initialised c
// leaves the other rows blank, so kRows needs no entry for them.
constexpr CompassCard MakeCompassCard() {
  CompassCard c{};
  struct Row {
    int row;  // counted from the bottom, from 1
    GLubyte b[4];
  };
  constexpr Row kRows[] = {
      {1, {0x00, 0x01, 0x00, 0x00}},  {2, {0x00, 0x01, 0x00, 0x00}},
      {3, {0x10, 0x00, 0x00, 0x08}},  {4, {0x08, 0x00, 0x00, 0x10}},
      {15, {0x00, 0x01, 0x00, 0x00}}, {16, {0xC0, 0x03, 0x80, 0x03}},
      {17, {0x00, 0x01, 0x00, 0x00}}, {28, {0x08, 0x00, 0x00, 0x10}},
      {29, {0x10, 0x00, 0x00, 0x08}}, {30, {0x00, 0x01, 0x00, 0x00}},
  };
  // Rows count from 1, so row 16 lands at bytes 60 to 63. A row number outside 1 to 32 would index
  // past the array and fail to compile.
  for (const Row &r : kRows)
    for (int i = 0; i < 4; i++) c.rows[(r.row - 1) * 4 + i] = r.b[i];
  return c;
}

constexpr CompassCard kCompassCard = MakeCompassCard();

// The raster position goes first because GL places the bitmap there, and drops the whole bitmap if
// that point is outside the view volume. An unknown kind draws nothing.
void DrawBitmap(const KOVDrawBitmap2D &b) {
  gl.RasterPos2f(b.x, b.y);
  switch (b.kind) {
    case KOVDrawBitmapTrimArrow: gl.Bitmap(8, 8, 0.0f, 0.0f, 0.0f, 0.0f, kTrimArrow); break;
    case KOVDrawBitmapWaypointCaret: gl.Bitmap(8, 4, 0.0f, 0.0f, 8.0f, 0.0f, kWaypointCaret); break;
    case KOVDrawBitmapFlightPath: gl.Bitmap(15, 6, 0.0f, 0.0f, 15.0f, 0.0f, kFlightPath); break;
    case KOVDrawBitmapCompass: gl.Bitmap(32, 32, 0.0f, 0.0f, 32.0f, 0.0f, kCompassCard.rows); break;
    default: break;
  }
}

// One pass over the items whose clipped value equals the argument: lines, then bitmaps, then
// texts.
void DrawItems(GWDisplay *display, const KOVDrawLayout2D &l, int clipped) {
  bool any_line = false;
  for (const KOVDrawLine2D &ln : l.lines) {
    if (ln.clipped != clipped) continue;
    if (!any_line) gl.Begin(GL_LINES);
    any_line = true;
    gl.Vertex2f(ln.x0, ln.y0);
    gl.Vertex2f(ln.x1, ln.y1);
  }
  if (any_line) gl.End();
  for (const KOVDrawBitmap2D &b : l.bitmaps)
    if (b.clipped == clipped) DrawBitmap(b);
  for (const KOVDrawText2D &t : l.texts)
    if (t.clipped == clipped) GWDrawString(display, t.x, t.y, t.text.c_str());
}

}  // namespace

std::string KOVDrawFormat(int buf_size, const char *format, ...) {
  // At least one byte, so vsnprintf has room for its terminator and a zero or negative size gives
  // an empty string.
  std::string out(buf_size > 0 ? size_t(buf_size) : 1, '\0');
  va_list ap;
  va_start(ap, format);
  vsnprintf(&out[0], out.size(), format, ap);
  va_end(ap);
  // Drops the terminator and the unused tail: with buf_size 4, "12345" comes out as "123".
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

void KOVDrawTrimArrowBitmap(float x, float y) {
  DrawBitmap(KOVDrawBitmap2D{KOVDrawBitmapTrimArrow, x, y, 0});
}

void KOVDrawLayout2DDraw(GWDisplay *display, const KOVDrawLayout2D &l) {
  if (!l.visible) return;
  // Gauges carry no clipped flag, so they are drawn before the scissor box is set.
  for (const KOVDrawTrim2D &t : l.trims) KOVDrawHUDElevatorTrim(t.x, t.y, t.trim);
  DrawItems(display, l, 0);
  // Without a clip box the marked items are still drawn, just not confined.
  if (!l.has_clip) {
    DrawItems(display, l, 1);
    return;
  }
  StateGLState *s = display != nullptr ? &display->state_gl : nullptr;
  if (s != nullptr) {
    StateGLScissor(s, l.clip[0], l.clip[1], l.clip[2], l.clip[3]);
    StateGLEnable(s, GL_SCISSOR_TEST);
  }
  DrawItems(display, l, 1);
  if (s != nullptr) StateGLDisable(s, GL_SCISSOR_TEST);
}
