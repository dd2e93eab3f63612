// Images compiled into the program (GWImageData blobs): header reading, the
// pixel rows in place or copied, and drawing as GL pixel rectangles scaled by
// the pixel zoom.
#include "gw/gldispatch.h"
#include "gw/gw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// GWImageData header: four little-endian 32-bit integers, then reserved bytes.
enum {
  kImageWidth = 0,
  kImageHeight = 4,
  kImageBytesPerLine = 8,
  kImageBytesPerPixel = 12,
  kImageHeaderSize = 32,
};
static const float kAlphaThreshold = 0.5f;  // RGBA pixels at or below this alpha are not drawn
// How far above a row's bottom edge an image's raster position is set: inside
// the row, closer to its top edge than its centre, so the downward rows start
// on it.
static const float kRowTopOffset = 0.75f;

static int GWImageInt(GWImageData *image, int offset) {
  const uint32_t v = static_cast<uint32_t>(image[offset]) |
                     static_cast<uint32_t>(image[offset + 1]) << 8 |
                     static_cast<uint32_t>(image[offset + 2]) << 16 |
                     static_cast<uint32_t>(image[offset + 3]) << 24;
  return static_cast<int>(v);
}

static void GWImageSetResults(int *width, int *height, int *bpl, int w, int h, int l) {
  if (width) *width = w;
  if (height) *height = h;
  if (bpl) *bpl = l;
}

int GWImageLoadHeaderFromData(GWDisplay *display, int *width, int *height, int *bpl, int *bpp,
                              GWImageData *image) {
  GWImageSetResults(width, height, bpl, 0, 0, 0);
  if (bpp) *bpp = 0;
  if (display == nullptr || image == nullptr) return -1;
  GWImageSetResults(width, height, bpl, GWImageInt(image, kImageWidth),
                    GWImageInt(image, kImageHeight), GWImageInt(image, kImageBytesPerLine));
  if (bpp) *bpp = GWImageInt(image, kImageBytesPerPixel);
  return 0;
}

// The pixel rows of an image of the wanted pixel size, in place.
static const unsigned char *GWImageShared(GWDisplay *display, int *width, int *height, int *bpl,
                                          GWImageData *image, int want_bpp, const char *caller) {
  GWImageSetResults(width, height, bpl, 0, 0, 0);
  if (display == nullptr || image == nullptr) return nullptr;
  const int bpp = GWImageInt(image, kImageBytesPerPixel);
  if (bpp != want_bpp) {
    fprintf(stderr, "%s(): Warning: Bytes per pixel %i is not %i.\n", caller, bpp, want_bpp);
    return nullptr;
  }
  const int w = GWImageInt(image, kImageWidth), h = GWImageInt(image, kImageHeight);
  int l = GWImageInt(image, kImageBytesPerLine);
  if (l <= 0) l = w * want_bpp;
  GWImageSetResults(width, height, bpl, w, h, l);
  return image + kImageHeaderSize;
}

const unsigned char *GWImageLoadFromDataSharedRGB(GWDisplay *display, int *width, int *height,
                                                  int *bpl, GWImageData *image) {
  return GWImageShared(display, width, height, bpl, image, 3, "GWImageLoadFromDataSharedRGB");
}

const unsigned char *GWImageLoadFromDataSharedRGBA(GWDisplay *display, int *width, int *height,
                                                   int *bpl, GWImageData *image) {
  return GWImageShared(display, width, height, bpl, image, 4, "GWImageLoadFromDataSharedRGBA");
}

// A heap copy of the rows of a shared image (the caller frees it).
static unsigned char *GWImageCopy(const unsigned char *pixels, int *width, int *height, int *bpl) {
  const int w = width ? *width : 0, h = height ? *height : 0, l = bpl ? *bpl : 0;
  if (pixels == nullptr || w <= 0 || h <= 0 || l <= 0) {
    GWImageSetResults(width, height, bpl, 0, 0, 0);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(h) * static_cast<size_t>(l);
  unsigned char *copy = static_cast<unsigned char *>(malloc(size));
  if (copy == nullptr) {
    GWImageSetResults(width, height, bpl, 0, 0, 0);
    return nullptr;
  }
  memcpy(copy, pixels, size);
  return copy;
}

// The shared form's results and a heap copy of its rows.
static unsigned char *GWImageLoadCopy(GWDisplay *display, int *width, int *height, int *bpl,
                                      GWImageData *image,
                                      const unsigned char *(*shared)(GWDisplay *, int *, int *,
                                                                     int *, GWImageData *)) {
  int w = 0, h = 0, l = 0;
  const unsigned char *pixels = shared(display, &w, &h, &l, image);
  unsigned char *copy = GWImageCopy(pixels, &w, &h, &l);
  GWImageSetResults(width, height, bpl, w, h, l);
  return copy;
}

unsigned char *GWImageLoadFromDataRGB(GWDisplay *display, int *width, int *height, int *bpl,
                                      GWImageData *image) {
  return GWImageLoadCopy(display, width, height, bpl, image, GWImageLoadFromDataSharedRGB);
}

unsigned char *GWImageLoadFromDataRGBA(GWDisplay *display, int *width, int *height, int *bpl,
                                       GWImageData *image) {
  return GWImageLoadCopy(display, width, height, bpl, image, GWImageLoadFromDataSharedRGBA);
}

void GWImageDrawFromDataRGB(GWDisplay *display, GWImageData *image, int x, int y, int width,
                            int height) {
  int img_w = 0, img_h = 0;
  const unsigned char *pixels =
      GWImageLoadFromDataSharedRGB(display, &img_w, &img_h, nullptr, image);
  if (pixels == nullptr) return;
  GWImageDrawFromDataNexus(display, pixels, x, y, width, height, img_w, img_h, GL_RGB);
}

void GWImageDrawFromDataRGBA(GWDisplay *display, GWImageData *image, int x, int y, int width,
                             int height) {
  int img_w = 0, img_h = 0;
  const unsigned char *pixels =
      GWImageLoadFromDataSharedRGBA(display, &img_w, &img_h, nullptr, image);
  if (pixels == nullptr) return;
  GWImageDrawFromDataNexus(display, pixels, x, y, width, height, img_w, img_h, GL_RGBA);
}

void GWImageDrawFromDataNexus(GWDisplay *display, const unsigned char *data, int x, int y,
                              int width, int height, int img_width, int img_height, GLenum format) {
  if (display == nullptr || data == nullptr || img_width <= 0 || img_height <= 0) return;
  StateGLState *state = &display->state_gl;
  int win_w = 0, win_h = 0;
  if (GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &win_w,
                   &win_h) != 0)
    return;  // no window to draw into

  // 1. Size defaults to the image's own.
  if (width <= 0) width = img_width;
  if (height <= 0) height = img_height;

  // 2. Raster position of the top-left corner, kept inside the window so
  //    that it stays valid.
  int raster_x = x;
  if (raster_x > win_w - 1) raster_x = win_w - 1;
  if (raster_x < 0) raster_x = 0;
  int raster_y = win_h - y;
  if (raster_y <= 0) raster_y = 1;
  raster_y -= 1;
  if (raster_y > win_h - 1) raster_y = win_h - 1;
  // With one unit a pixel, raster_y is the bottom edge of the image's top
  // row. The rows go down from the raster position, so it is set near that
  // row's top edge (still inside the window, which keeps it valid).
  gl.RasterPos2f(static_cast<GLfloat>(raster_x), static_cast<GLfloat>(raster_y) + kRowTopOffset);

  // 3. Rows go down from the corner, scaled to the wanted size.
  gl.PixelZoom(static_cast<GLfloat>(width) / static_cast<GLfloat>(img_width),
               -(static_cast<GLfloat>(height) / static_cast<GLfloat>(img_height)));

  // 4. Transparent pixels are left out by the alpha test.
  const bool rgba = format == GL_RGBA;
  const bool alpha_test_was_on = state->alpha_test != 0;
  if (rgba) {
    StateGLEnable(state, GL_ALPHA_TEST);
    StateGLAlphaFunc(state, GL_GREATER, kAlphaThreshold);
  }

  // 5. One pixel transfer.
  gl.DrawPixels(img_width, img_height, format, GL_UNSIGNED_BYTE, data);

  // 6. Put back what was changed (the alpha function stays).
  if (rgba && !alpha_test_was_on) StateGLDisable(state, GL_ALPHA_TEST);
  gl.PixelZoom(1.0f, 1.0f);
}
