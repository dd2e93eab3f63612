// Bitmap text: the built-in fonts drawn as GL bitmaps at window pixel
// positions (y down from the top of the window), and the 2D projections text
// and images are drawn under.
#include "gw/gldispatch.h"
#include "gw/gw.h"

#include <GL/glu.h>

#include <cstring>

// GWFont header bytes.
enum {
  kFontGlyphWidth = 0,
  kFontGlyphHeight = 1,
  kFontAdvance = 2,
  kFontLineHeight = 3,
  kFontBytesPerRow = 4,
  kFontHeaderSize = 32,
};

// The glyph bitmap of a character code (bottom row first).
static const GLubyte *GWFontGlyph(GWFont *font, unsigned char code) {
  const size_t glyph_size = static_cast<size_t>(font[kFontGlyphHeight]) * font[kFontBytesPerRow];
  return font + kFontHeaderSize + code * glyph_size;
}

// Stored size of the current context's window; false without a valid context.
static bool GWCurrentWindowSize(GWDisplay *display, int *width, int *height) {
  return GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, width,
                      height) == 0;
}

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
  if (width) *width = font[kFontGlyphWidth];
  if (height) *height = font[kFontGlyphHeight];
  if (character_spacing) *character_spacing = font[kFontAdvance];
  if (line_spacing) *line_spacing = font[kFontLineHeight];
  return 0;
}

void GWDrawString(GWDisplay *display, int x, int y, const char *string) {
  if (display == nullptr || string == nullptr || display->current_font == nullptr) return;
  GWFont *font = display->current_font;
  if (display->text_seen != nullptr)
    display->text_seen(display->text_seen_data, font, x, y, string);
  const int glyph_w = font[kFontGlyphWidth], glyph_h = font[kFontGlyphHeight];
  const int advance = font[kFontAdvance], line = font[kFontLineHeight];
  int win_h = 0;
  if (!GWCurrentWindowSize(display, nullptr, &win_h)) return;

  // 1. GL window row of the line's bottom edge.
  int raster_y = win_h - line - y + 1;
  int raster_x = x;
  GLfloat x_orig = 0.0f, y_orig = 0.0f;

  // 2. A line starting left of the window: drop the characters wholly
  //    outside it and shift the first one left by the rest, so that the
  //    raster position itself stays inside the window.
  if (x < 0) {
    if (advance <= 0) return;
    const size_t skipped = static_cast<size_t>(-x / advance);
    if (skipped >= strlen(string)) return;
    string += skipped;
    x_orig = static_cast<GLfloat>(-x - static_cast<int>(skipped) * advance);
    raster_x = 0;
  }

  // 3. A line partly below the window: shift the glyphs down instead.
  if (raster_y < 0) {
    if (raster_y < -line) return;
    y_orig = static_cast<GLfloat>(-raster_y);
    raster_y = 0;
  }

  // 4. One bitmap per character, the raster position set once.
  gl.RasterPos2i(raster_x, raster_y);
  for (const unsigned char *s = reinterpret_cast<const unsigned char *>(string); *s != 0; s++)
    gl.Bitmap(glyph_w, glyph_h, x_orig, y_orig, static_cast<GLfloat>(advance), 0.0f,
              GWFontGlyph(font, *s));
}

void GWDrawCharacter(GWDisplay *display, int x, int y, char c) {
  const unsigned char code = static_cast<unsigned char>(c);
  if (code == 0 || display == nullptr || display->current_font == nullptr) return;
  GWFont *font = display->current_font;
  if (display->text_seen != nullptr) {
    const char text[2] = {c, 0};
    display->text_seen(display->text_seen_data, font, x, y, text);
  }
  int win_h = 0;
  if (!GWCurrentWindowSize(display, nullptr, &win_h)) return;
  const int glyph_h = font[kFontGlyphHeight];
  gl.RasterPos2i(x, win_h - y - glyph_h);
  gl.Bitmap(font[kFontGlyphWidth], glyph_h, 0.0f, 0.0f, static_cast<GLfloat>(font[kFontAdvance]),
            0.0f, GWFontGlyph(font, code));
}

void GWOrtho2D(GWDisplay *display) {
  int width = 0, height = 0;
  if (!GWCurrentWindowSize(display, &width, &height)) return;
  // One unit is one pixel: 0 is the left (bottom) edge of the first column
  // (row) and width (height) the far edge of the last, so a raster position
  // at column x lands exactly on pixel x. An empty window gets a unit extent
  // so the projection never collapses.
  const double right = width < 1 ? 1.0 : width;
  const double top = height < 1 ? 1.0 : height;
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho2D(0.0, right, 0.0, top);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
}

void GWOrtho2DCoord(GWDisplay *display, float left, float right, float top, float bottom) {
  (void)display;
  if (left == right || top == bottom) return;
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho2D(left, right, bottom, top);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
}
