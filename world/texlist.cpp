// The global texture list ("textures.ini") and the horizon gradient textures.
#include "world/texlist.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "models/texture.h"
#include "util/fio.h"
#include "world/presetfile.h"
#include "world/ptrlist.h"

namespace {

constexpr int kHorizonComponents = 3;  // red, green, blue
constexpr float kHorizonTexturePriority = 0.98f;
constexpr int kHorizonUnused = 32;  // passed to the 1-D loader, not read

double ClampPriority(double p) {
  if (!(p > 0.0)) return 0.0;
  return p > 1.0 ? 1.0 : p;
}

// Appends a new entry named name; null when the list cannot grow (its count
// is then 0) or memory runs out.
KOVTextureListEntry *EntryAppend(KOVTextureListEntry ***list, int *total, char *name) {
  auto *e = static_cast<KOVTextureListEntry *>(calloc(1, sizeof(KOVTextureListEntry)));
  if (e == nullptr) return nullptr;
  if (KOVPtrListAppend(list, total, e) < 0) {
    free(e);
    return nullptr;
  }
  e->name = name != nullptr ? strdup(name) : nullptr;
  return e;
}

// Byte of a colour component 0..1: 0 or less gives 0, 255 or more 255,
// anything between is truncated.
unsigned char ComponentByte(float v) {
  const float b = v * 255.0f;
  if (!(b > 0.0f)) return 0;
  if (b >= 255.0f) return 255;
  return static_cast<unsigned char>(b);
}

}  // namespace

int KOVTextureListLoadFromFile(const char *path, KOVTextureListEntry ***list, int *total) {
  if (path == nullptr || list == nullptr || total == nullptr) return -1;
  KOVTextureListDeleteAll(list, total);

  FILE *fp = KOVPresetFileOpen(path, "Texture List");
  if (fp == nullptr) return -1;

  KOVTextureListEntry *cur = nullptr;  // the entry later keys fill
  char *parm = nullptr;
  while ((parm = FSeekNextParm(fp, parm, '#', '=')) != nullptr) {
    if (strcasecmp(parm, "Version") == 0) {
      double v[2];
      FGetValuesF(fp, v, 2);
    } else if (strcasecmp(parm, "TextureAdd") == 0) {
      char *name = FGetString(fp);
      cur = EntryAppend(list, total, name);
      free(name);
    } else if (strcasecmp(parm, "TextureFileName") == 0) {
      char *file = FGetString(fp);
      if (cur != nullptr) {
        free(cur->file_name);
        cur->file_name = file;
      } else {
        free(file);
      }
    } else if (strcasecmp(parm, "TextureFlags") == 0) {
      double v[1];
      FGetValuesF(fp, v, 1);
    } else if (strcasecmp(parm, "TexturePriority") == 0) {
      double v[1];
      FGetValuesF(fp, v, 1);
      if (cur != nullptr) cur->priority = ClampPriority(v[0]);
    } else {
      fprintf(stderr, "%s: Unsupported parameter `%s'.\n", path, parm);
      FSeekNextLine(fp);
    }
  }
  FClose(fp);
  return 0;
}

void KOVTextureListDeleteAll(KOVTextureListEntry ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total && *list != nullptr; i++) {
    KOVTextureListEntry *e = (*list)[i];
    if (e == nullptr) continue;
    free(e->name);
    free(e->file_name);
    free(e);
  }
  free(*list);
  *list = nullptr;
  *total = 0;
}

MOXTexture *KOVCreateHorizonTexture(const char *name, const float *color_a, const float *color_b,
                                    int n, float k) {
  if (color_a == nullptr || color_b == nullptr || n <= 0) return nullptr;

  // Midpoint index: the whole part of min(n * k, n - 1).
  const int m = static_cast<int>(std::trunc(std::fmin(static_cast<double>(n) * k, n - 1.0)));

  auto *data = static_cast<unsigned char *>(malloc(static_cast<size_t>(n) * kHorizonComponents));
  if (data == nullptr) return nullptr;
  for (int i = 0; i < n; i++) {
    for (int c = 0; c < kHorizonComponents; c++) {
      const float a = color_a[c];
      const float h = (color_b[c] - a) / 2.0f;
      float v;
      if (i < m) {
        // From A towards the mid colour.
        v = a + (static_cast<float>(i) / static_cast<float>(m)) * h;
      } else {
        // From the mid colour towards B.
        const float t = static_cast<float>(i - m) / static_cast<float>(n - m);
        v = a + h + t * h;
      }
      data[static_cast<size_t>(i) * kHorizonComponents + c] = ComponentByte(v);
    }
  }

  MOXTexture *t = MOXTextureLoadFromData1D(data, name, n, kHorizonUnused, MOXTextureFormatRGB,
                                           nullptr, nullptr);
  MOXTexturePriority(t, kHorizonTexturePriority);
  free(data);
  return t;
}
