// RGBA images of the menus and map icons, and screenshots of the window.
#include "core/image.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "sound/sound.h"
#include "util/path.h"
#include "util/tga.h"

namespace {

// Screenshot file names: <dir>/kov<n>.tga.
constexpr const char *kShotPrefix = "kov";
constexpr const char *kShotSuffix = ".tga";
constexpr size_t kShotNameBufSize = 4352;  // at most 4351 characters

constexpr const char *kShotSound = "sounds/screenshot.wav";
constexpr const char *kShotDoneSound = "sounds/error.wav";

// Lists a path as taken when anything, a dangling symbolic link included,
// carries its name.
bool NameTaken(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

void PlayEventSound(KOVCore *core, const char *name) {
  if (!core->options.event_sounds || core->recorder == nullptr) return;
  const char *path = ISPATHABSOLUTE(name) ? name : PrefixPaths(global_data_dir, name);
  SoundStartPlayVoid(core->recorder, path, 1.0f, 1.0f, 1.0f, 0);
}

// Reads the window rectangle (lower-left corner at column x, row y counted
// up from the bottom) as RGBA bytes, bottom row first (rows of whole 4-byte
// pixels need no change of the pack alignment).
void ReadWindowPixels(GWDisplay *display, int x, int y, int width, int height, std::uint8_t *rgba) {
  gl.ReadBuffer(display->has_double_buffer ? GL_BACK : GL_FRONT);
  gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Reads the rectangle whose top-left corner is (x, y) (y down from the top)
// as RGBA rows, bottom row first, into rgba (width x height x 4 bytes). The
// part outside the window is opaque black.
void ReadRectPixels(GWDisplay *display, int win_width, int win_height, int x, int y, int width,
                    int height, std::uint8_t *rgba) {
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (size_t i = 0; i < row_bytes * static_cast<size_t>(height); i += 4) {
    rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
    rgba[i + 3] = 255;
  }
  // The rectangle and its overlap with the window in GL's columns and rows
  // (rows counted up from the bottom), in 64 bits against overflow.
  const std::int64_t left = x, bottom = std::int64_t{win_height} - y - height;
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t x1 = std::min<std::int64_t>(left + width, win_width);
  const std::int64_t y0 = std::max<std::int64_t>(bottom, 0);
  const std::int64_t y1 = std::min<std::int64_t>(bottom + height, win_height);
  if (x0 >= x1 || y0 >= y1) return;

  const int part_w = static_cast<int>(x1 - x0), part_h = static_cast<int>(y1 - y0);
  std::vector<std::uint8_t> part(static_cast<size_t>(part_w) * part_h * 4);
  ReadWindowPixels(display, static_cast<int>(x0), static_cast<int>(y0), part_w, part_h,
                   part.data());
  const size_t part_row = static_cast<size_t>(part_w) * 4;
  for (int row = 0; row < part_h; row++) {
    std::uint8_t *dst = rgba + static_cast<size_t>(y0 - bottom + row) * row_bytes +
                        static_cast<size_t>(x0 - left) * 4;
    memcpy(dst, part.data() + row * part_row, part_row);
  }
}

// Writes RGBA rows (bottom row first) as a 32-bit Targa file, top row first.
// 0, or -1.
int WriteShot(const char *name, const std::uint8_t *rgba, int width, int height) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto *argb = static_cast<std::uint32_t *>(malloc(pixels * sizeof(std::uint32_t)));
  if (argb == nullptr) return -1;
  for (int row = 0; row < height; row++) {
    const std::uint8_t *src = rgba + static_cast<size_t>(height - 1 - row) * width * 4;
    std::uint32_t *dst = argb + static_cast<size_t>(row) * width;
    for (int col = 0; col < width; col++, src += 4) {
      dst[col] = (std::uint32_t{src[3]} << 24) | (std::uint32_t{src[0]} << 16) |
                 (std::uint32_t{src[1]} << 8) | std::uint32_t{src[2]};
    }
  }
  TgaData td{};
  td.width = width;
  td.height = height;
  td.depth = 32;
  td.data_depth = 32;
  td.data = reinterpret_cast<std::uint8_t *>(argb);
  const int written = TgaWriteToFile(name, &td, 32);
  TgaDestroyData(&td);
  if (written != TgaSuccess) {
    fprintf(stderr, "%s: Unable to write the screenshot.\n", name);
    return -1;
  }
  return 0;
}

}  // namespace

// ---- Images ------------------------------------------------------------------

KOVImage *KOVImageNew(int type, int width, int height, std::uint8_t *data) {
  auto *image = static_cast<KOVImage *>(calloc(1, sizeof(KOVImage)));
  if (image == nullptr) return nullptr;
  image->type = type;
  image->width = width;
  image->height = height;
  image->data = data;
  return image;
}

KOVImage *KOVImageNewFromFile(const char *path) {
  if (path == nullptr || *path == '\0') return nullptr;
  // A relative path is taken from the per-user data directory when it
  // exists there, else from the global one.
  const std::string full = DataFilePath(local_data_dir, global_data_dir, path);
  if (!PathExists(full.c_str())) {
    fprintf(stderr, "%s: No such file.\n", full.c_str());
    return nullptr;
  }
  int width = 0, height = 0;
  std::uint8_t *data = TgaReadFromFileFastRGBA(full.c_str(), &width, &height, 0);
  if (data == nullptr) return nullptr;
  KOVImage *image = KOVImageNew(0, width, height, data);
  if (image == nullptr) free(data);
  return image;
}

void KOVImageDelete(KOVImage *image) {
  if (image == nullptr) return;
  free(image->data);
  free(image);
}

void KOVImageDraw(GWDisplay *display, KOVImage *image, int x, int y, int width, int height) {
  if (display == nullptr || image == nullptr || image->width <= 0 || image->height <= 0 ||
      image->data == nullptr)
    return;
  // A size of 0 scales the image to nothing; a negative one would mirror it
  // away from its corner. (The window layer would draw either at the
  // image's own size.)
  if (width <= 0 || height <= 0) return;
  // Placed by its top-left corner inside the window, scaled, drawn downwards,
  // pixels of alpha 0.5 or less left out by the alpha test.
  GWImageDrawFromDataNexus(display, image->data, x, y, width, height, image->width, image->height,
                           GL_RGBA);
}

// ---- Screenshots ---------------------------------------------------------------

char *KOVScreenShotFindNameBelow(const char *dir, int limit) {
  const std::string base = dir != nullptr ? std::string(dir) : GetWorkingDir("/");
  char name[kShotNameBufSize];
  for (int n = 1; n < limit; n++) {
    const int len =
        snprintf(name, sizeof(name), "%s%c%s%i%s", base.c_str(), '/', kShotPrefix, n, kShotSuffix);
    // A name that does not fit would be another file's name.
    if (len < 0 || static_cast<size_t>(len) >= sizeof(name)) return nullptr;
    if (!NameTaken(name)) return strdup(name);
  }
  return nullptr;
}

char *KOVScreenShotFindName(const char *dir) {
  return KOVScreenShotFindNameBelow(dir, KOVScreenShotNameLimit);
}

int KOVScreenShotRectBelow(KOVCore *core, const char *dir, int limit, int x, int y, int width,
                           int height) {
  if (core == nullptr || core->display == nullptr || width <= 0 || height <= 0) return -1;
  GWDisplay *display = core->display;

  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto *rgba = static_cast<std::uint8_t *>(malloc(bytes));
  if (rgba == nullptr) return -1;
  int win_width = 0, win_height = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &win_width,
               &win_height);

  PlayEventSound(core, kShotSound);
  GWSetInputBusy(display);

  ReadRectPixels(display, win_width, win_height, x, y, width, height, rgba);

  int status = 0;
  char *name = KOVScreenShotFindNameBelow(dir, limit);
  if (name != nullptr) {
    status = WriteShot(name, rgba, width, height);
  } else {
    // Every name is taken: never overwrite an existing file.
    fprintf(stderr, "%s: No free screenshot file name (%s1%s to %s%i%s are taken).\n",
            dir != nullptr ? dir : GetWorkingDir("/").c_str(), kShotPrefix, kShotSuffix,
            kShotPrefix, limit - 1, kShotSuffix);
    status = -1;
  }
  free(name);
  free(rgba);

  PlayEventSound(core, kShotDoneSound);
  GWSetInputReady(display);
  return status;
}

void KOVScreenShotRect(KOVCore *core, const char *dir, void *, int x, int y, int width,
                       int height) {
  KOVScreenShotRectBelow(core, dir, KOVScreenShotNameLimit, x, y, width, height);
}

void KOVScreenShot(KOVCore *core, const char *dir, void *reserved) {
  if (core == nullptr || core->display == nullptr) return;
  int width = 0, height = 0;
  GWContextGet(core->display, GWContextCurrent(core->display), nullptr, nullptr, nullptr, nullptr,
               &width, &height);
  KOVScreenShotRect(core, dir, reserved, 0, 0, width, height);
}
