// RGBA images of the menus and map icons, and screenshots.
#ifndef KOV_CORE_IMAGE_H
#define KOV_CORE_IMAGE_H

#include <cstdint>

struct GWDisplay;
struct KOVCore;

struct KOVImage {
  int type;  // always 0
  int width, height;
  std::uint8_t *data;  // width * height RGBA pixels, top row first (owned)
};

// A new image taking over the pixels, or null.
KOVImage *KOVImageNew(int type, int width, int height, std::uint8_t *data);
// Reads a Targa file (a relative path is looked up in the per-user, then the
// global data directory), or null.
KOVImage *KOVImageNewFromFile(const char *path);
void KOVImageDelete(KOVImage *image);
// Draws the image scaled to width x height with its top-left corner at x, y
// (window pixels, y down from the top); nothing for a size not above 0.
void KOVImageDraw(GWDisplay *display, KOVImage *image, int x, int y, int width, int height);

// Screenshots: 32-bit Targa files "kov<n>.tga" in the directory (null: the
// working directory), n the first number from 1 whose name nothing carries
// (a dangling symbolic link counts as taken), n below the limit.
constexpr int KOVScreenShotNameLimit = 1000000;

// The first free screenshot path (heap, caller frees), or null when every
// name below the limit is taken or memory runs out.
char *KOVScreenShotFindName(const char *dir);
char *KOVScreenShotFindNameBelow(const char *dir, int limit);
// Writes the window rectangle (x, y its top-left corner in window pixels,
// y down from the top) as the next screenshot file. When every name is taken
// it reports that on standard error and writes nothing: no file is ever
// overwritten.
void KOVScreenShotRect(KOVCore *core, const char *dir, void *reserved, int x, int y, int width,
                       int height);
// KOVScreenShotRect with the name limit given; 0 written, or -1.
int KOVScreenShotRectBelow(KOVCore *core, const char *dir, int limit, int x, int y, int width,
                           int height);
// The whole window of the current context.
void KOVScreenShot(KOVCore *core, const char *dir, void *reserved);

#endif
