// Flat 2-D layouts of the head-up display and the outside read-out: the texts,
// lines, bitmaps and trim gauges of one frame, worked out without drawing, and
// the routine that draws such a layout under the pixel projection.
// Calls: gw (string drawing, GL dispatch table, state cache).
#ifndef KOV_DRAW_LAYOUT2D_H
#define KOV_DRAW_LAYOUT2D_H

#include <string>
#include <vector>

struct GWDisplay;

// A text line: top-left corner, y down from the window top.
struct KOVDrawText2D {
  int x, y;
  std::string text;
  int clipped;  // inside the layout's clip box
};

// A line in GL window coordinates (y up from the bottom).
struct KOVDrawLine2D {
  float x0, y0, x1, y1;
  int clipped;
};

enum KOVDrawBitmapKind : int {
  KOVDrawBitmapTrimArrow = 0,
  KOVDrawBitmapWaypointCaret = 1,
  KOVDrawBitmapFlightPath = 2,
  KOVDrawBitmapCompass = 3
};

// A bitmap drawn at a GL raster position.
struct KOVDrawBitmap2D {
  int kind;  // KOVDrawBitmapKind
  float x, y;
  int clipped;
};

// An elevator trim gauge centred at GL (x, y).
struct KOVDrawTrim2D {
  float x, y, trim;
};

struct KOVDrawLayout2D {
  int visible;  // 0: nothing at all is drawn
  std::vector<KOVDrawText2D> texts;
  std::vector<KOVDrawLine2D> lines;
  std::vector<KOVDrawBitmap2D> bitmaps;
  std::vector<KOVDrawTrim2D> trims;
  int has_clip;
  int clip[4];  // scissor box: x, y, width, height (GL window pixels)
};

// printf into a std::string, cut at buf_size - 1 characters as a fixed
// buffer of that size would.
std::string KOVDrawFormat(int buf_size, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// The trim gauge's arrow bitmap at GL raster (x, y), advance 0.
void KOVDrawTrimArrowBitmap(float x, float y);

// Draws the layout in the current colour and font: unclipped items first,
// then the clipped ones with the scissor test on (off again afterwards).
void KOVDrawLayout2DDraw(GWDisplay *display, const KOVDrawLayout2D &layout);

#endif
