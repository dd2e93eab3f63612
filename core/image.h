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
void KOVImageDraw(GWDisplay *display, KOVImage *image, int x, int y, int width, int height);

// Screenshots: "kov<n>.tga" in the directory (null: the working directory).
char *KOVScreenShotFindName(const char *dir);
void KOVScreenShotRect(KOVCore *core, const char *dir, void *reserved, int x, int y, int width,
                       int height);
void KOVScreenShot(KOVCore *core, const char *dir, void *reserved);

#endif
