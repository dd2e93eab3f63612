// MOXTexture: texture objects from Targa files and from pixel bytes.
#include "models/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "gw/gldispatch.h"
#include "util/tga.h"

namespace {

// Rescaled sides are powers of two 2^0 .. 2^MAX_SIDE_LOG2.
constexpr int MAX_SIDE_LOG2 = 15;
// GLU scales through a working copy of 16-bit components, sized in GLint.
constexpr uint64_t GLU_WORK_FACTOR = 2;
// Bytes per pixel of the RGBA images the file readers deliver.
constexpr int RGBA_BYTES = 4;
// Room for "0x%.8x" labels of textures made from memory.
constexpr size_t LABEL_LEN = 16;

struct FormatInfo {
  int texel_bytes;
  GLenum gl_format;
  GLint internal_format;
};

// Layout of a MOXTextureFormat; false for a value outside 0..3.
bool FormatInfoFor(int format, FormatInfo *out) {
  switch (format) {
    case MOXTextureFormatRGB: *out = {3, GL_RGB, GL_RGB}; return true;
    case MOXTextureFormatRGBA: *out = {4, GL_RGBA, GL_RGBA}; return true;
    case MOXTextureFormatLuminance: *out = {1, GL_LUMINANCE, GL_LUMINANCE8}; return true;
    case MOXTextureFormatLuminanceAlpha:
      *out = {2, GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8};
      return true;
    default: return false;
  }
}

char *CopyString(const char *s) {
  return s ? strdup(s) : nullptr;
}

GLuint FrameName(const MOXTexture *t, int i) {
  return GLuint(t->frames[i] & 0xFFFFFFFFu);
}

bool IsPowerOfTwo(int v) {
  return v <= 1 || (v & (v - 1)) == 0;
}

// Pixel rows handed to GL and GLU here are tightly packed; the caller's pixel
// store modes are saved and restored around the transfer.
struct TightPixelStore {
  TightPixelStore() {
    gl.PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum p : {GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT}) gl.PixelStorei(p, 1);
    for (GLenum p : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                     GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS})
      gl.PixelStorei(p, 0);
    gl.PixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    gl.PixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  }
  ~TightPixelStore() { gl.PopClientAttrib(); }
  TightPixelStore(const TightPixelStore &) = delete;
  TightPixelStore &operator=(const TightPixelStore &) = delete;
};

// "path: ..." checks of a texture file; false (with the message) when the
// path is missing or not a regular file.
bool CheckRegularFile(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0) {
    fprintf(stderr, "%s: No such file.\n", path);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    fprintf(stderr, "%s: Not a file.\n", path);
    return false;
  }
  return true;
}

void WarnSmallImage(const char *label, int width, int height) {
  if (width < 2) fprintf(stderr, "%s: Warning: Image size is too small in width.\n", label);
  if (height < 2) fprintf(stderr, "%s: Warning: Image size is too small in height.\n", label);
}

// Label of a texture made from memory: the low 32 bits of the data's address.
void MemoryLabel(const void *data, char *label) {
  snprintf(label, LABEL_LEN, "0x%.8x", unsigned(uintptr_t(data) & 0xFFFFFFFFu));
}

// Turns host-order 0xAARRGGBB words into red, green, blue, alpha bytes in place.
void WordsToRGBA(uint8_t *px, int64_t count) {
  for (int64_t i = 0; i < count; i++, px += RGBA_BYTES) {
    uint32_t v;
    memcpy(&v, px, sizeof(v));
    px[0] = uint8_t(v >> 16);
    px[1] = uint8_t(v >> 8);
    px[2] = uint8_t(v);
    px[3] = uint8_t(v >> 24);
  }
}

uint8_t Luminance(const uint8_t *rgba) {
  return uint8_t((unsigned(rgba[0]) + rgba[1] + rgba[2]) / 3);
}

// Converts RGBA bytes in place to the texel bytes of the format (every texel
// is read before its bytes are overwritten; output never passes input).
void RGBAToFormat(uint8_t *px, int64_t count, int format) {
  const uint8_t *s = px;
  uint8_t *d = px;
  switch (format) {
    case MOXTextureFormatRGB:
      for (int64_t i = 0; i < count; i++, s += RGBA_BYTES, d += 3) {
        const uint8_t r = s[0], g = s[1], b = s[2];
        d[0] = r;
        d[1] = g;
        d[2] = b;
      }
      break;
    case MOXTextureFormatLuminance:
      for (int64_t i = 0; i < count; i++, s += RGBA_BYTES, d += 1) *d = Luminance(s);
      break;
    case MOXTextureFormatLuminanceAlpha:
      for (int64_t i = 0; i < count; i++, s += RGBA_BYTES, d += 2) {
        const uint8_t l = Luminance(s), a = s[3];
        d[0] = l;
        d[1] = a;
      }
      break;
    default:  // RGBA keeps every channel; unknown formats are not converted
      break;
  }
}

// Sets up the bound 2-D texture and uploads one frame with mipmaps.
void UploadFrame2D(const FormatInfo *fi, int side, const uint8_t *bytes) {
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  if (!fi) return;
  TightPixelStore store;
  gl.Build2DMipmaps(GL_TEXTURE_2D, fi->internal_format, side, side, fi->gl_format, GL_UNSIGNED_BYTE,
                    bytes);
}

MOXTexture *NewTexture(int frame_count) {
  MOXTexture *t = static_cast<MOXTexture *>(calloc(1, sizeof(MOXTexture)));
  if (!t) return nullptr;
  t->frames = static_cast<uint64_t *>(calloc(size_t(frame_count), sizeof(uint64_t)));
  if (!t->frames) {
    free(t);
    return nullptr;
  }
  t->frame_count = frame_count;
  return t;
}

// Rescales an image already in the format's layout, cuts it into square
// frames and makes one GL texture per frame. label names the texture in
// messages; path becomes the file name (may be null). image is not freed.
MOXTexture *MakeTexture2D(const uint8_t *image, int width, int height, int format, const char *name,
                          const char *path, const char *label, void *client_data,
                          MOXTextureProgressCB progress_cb) {
  FormatInfo info;
  const bool known = FormatInfoFor(format, &info);
  const uint8_t *bytes = image;
  void *scaled = nullptr;
  int side = width, h = height;
  if (known) {
    MOXTextureRescaleImage(image, info.texel_bytes, info.gl_format, width, height, &scaled, &side,
                           &h);
    if (!scaled) return nullptr;
    bytes = static_cast<const uint8_t *>(scaled);
  }
  if (side <= 0 || h <= 0) return nullptr;

  const int frame_count = (h / side > 0) ? h / side : 1;
  MOXTexture *t = NewTexture(frame_count);
  if (!t) {
    if (scaled != image) free(scaled);
    return nullptr;
  }
  const size_t frame_bytes = known ? size_t(side) * size_t(side) * size_t(info.texel_bytes) : 0;
  for (int i = 0; i < frame_count; i++) {
    if (progress_cb && !progress_cb(client_data, i, frame_count)) break;
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    if (tex == 0) {
      fprintf(stderr, "%s: Error generating texture\n", label);
      continue;
    }
    gl.BindTexture(GL_TEXTURE_2D, tex);
    UploadFrame2D(known ? &info : nullptr, side, known ? bytes + size_t(i) * frame_bytes : nullptr);
    t->frames[i] = tex;
  }
  t->name = CopyString(name);
  t->filename = CopyString(path);
  t->dimensions = 2;
  t->width = side;
  t->height = side;
  if (scaled != image) free(scaled);
  if (progress_cb) progress_cb(client_data, frame_count, frame_count);
  return t;
}

// RGBA bytes of a Targa file by either reader; null on failure.
uint8_t *ReadFileRGBA(const char *path, bool fast, int *width, int *height) {
  if (fast) return TgaReadFromFileFastRGBA(path, width, height, 0);
  TgaData td{};
  if (TgaReadFromFile(path, &td, 32) != TgaSuccess) {
    TgaDestroyData(&td);
    return nullptr;
  }
  uint8_t *px = td.data;
  td.data = nullptr;
  *width = td.width;
  *height = td.height;
  TgaDestroyData(&td);
  WordsToRGBA(px, int64_t(*width) * *height);
  return px;
}

MOXTexture *LoadFile2D(const char *path, const char *name, int format, void *client_data,
                       MOXTextureProgressCB progress_cb, bool fast) {
  if (!path || !CheckRegularFile(path)) return nullptr;
  int width = 0, height = 0;
  uint8_t *px = ReadFileRGBA(path, fast, &width, &height);
  if (!px) return nullptr;
  WarnSmallImage(path, width, height);
  if (width < 1 || height < 1) {
    free(px);
    return nullptr;
  }
  RGBAToFormat(px, int64_t(width) * height, format);
  MOXTexture *t =
      MakeTexture2D(px, width, height, format, name, path, path, client_data, progress_cb);
  free(px);
  return t;
}

}  // namespace

void MOXTextureRescaleImage(const void *data, int bytes_per_texel, unsigned int gl_format,
                            int width, int height, void **out_data, int *out_width,
                            int *out_height) {
  if (!out_data || !out_width || !out_height) return;
  *out_data = nullptr;
  *out_width = 0;
  *out_height = 0;
  if (!data) return;
  // An empty image has no usable frame (its "multiple" of the width would be 0).
  if (width < 1 || height < 1 || bytes_per_texel < 1) return;

  if (IsPowerOfTwo(width) && (height / width) * width == height) {
    *out_data = const_cast<void *>(data);
    *out_width = width;
    *out_height = height;
    return;
  }
  const int larger = width > height ? width : height;
  int side = 0;
  for (int i = 0; i <= MAX_SIDE_LOG2; i++) {
    if ((1 << i) > larger) {
      side = 1 << i;
      break;
    }
  }
  if (side == 0) return;

  const uint64_t in_bytes = uint64_t(width) * uint64_t(height) * uint64_t(bytes_per_texel);
  const uint64_t out_bytes = uint64_t(side) * uint64_t(side) * uint64_t(bytes_per_texel);
  if (in_bytes * GLU_WORK_FACTOR > uint64_t(INT_MAX) ||
      out_bytes * GLU_WORK_FACTOR > uint64_t(INT_MAX))
    return;
  // Zeroed, so that a scale GLU refuses never hands on uninitialised memory.
  void *buf = calloc(size_t(out_bytes), 1);
  if (!buf) return;
  GLint status;
  {
    TightPixelStore store;
    status = gl.ScaleImage(GLenum(gl_format), width, height, GL_UNSIGNED_BYTE, data, side, side,
                           GL_UNSIGNED_BYTE, buf);
  }
  if (status != 0)
    fprintf(stderr, "gluScaleImage(): Error: %s\n",
            reinterpret_cast<const char *>(gl.ErrorString(GLenum(status))));
  *out_data = buf;
  *out_width = side;
  *out_height = side;
}

MOXTexture *MOXTextureLoadFromFile2DPreempt(const char *path, const char *name, int format) {
  return LoadFile2D(path, name, format, nullptr, nullptr, true);
}

MOXTexture *MOXTextureLoadFromFile2D(const char *path, const char *name, int format,
                                     void *client_data, MOXTextureProgressCB progress_cb) {
  return LoadFile2D(path, name, format, client_data, progress_cb, false);
}

MOXTexture *MOXTextureLoadFromData1D(const void *data, const char *name, int width, int unused,
                                     int format, void *client_data,
                                     MOXTextureProgressCB progress_cb) {
  (void)unused;
  if (!data || width < 1) return nullptr;
  char label[LABEL_LEN];
  MemoryLabel(data, label);
  if (width < 2) fprintf(stderr, "%s: Warning: Image size is too small in width.\n", label);

  MOXTexture *t = NewTexture(1);
  if (!t) return nullptr;
  FormatInfo info;
  const bool known = FormatInfoFor(format, &info);
  if (!progress_cb || progress_cb(client_data, 0, 1)) {
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    if (tex == 0) {
      fprintf(stderr, "%s: Error generating texture\n", label);
    } else {
      gl.BindTexture(GL_TEXTURE_1D, tex);
      gl.TexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      gl.TexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      gl.TexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gl.TexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      if (known) {
        TightPixelStore store;
        gl.TexImage1D(GL_TEXTURE_1D, 0, info.internal_format, width, 0, info.gl_format,
                      GL_UNSIGNED_BYTE, data);
      }
      t->frames[0] = tex;
    }
  }
  t->name = CopyString(name);
  t->dimensions = 1;
  t->width = width;
  t->height = width;
  if (progress_cb) progress_cb(client_data, 1, 1);
  return t;
}

MOXTexture *MOXTextureLoadFromData2D(const void *data, const char *name, int width, int height,
                                     int unused, int format, void *client_data,
                                     MOXTextureProgressCB progress_cb) {
  (void)unused;
  if (!data) return nullptr;
  char label[LABEL_LEN];
  MemoryLabel(data, label);
  WarnSmallImage(label, width, height);
  if (width < 1 || height < 1) return nullptr;
  return MakeTexture2D(static_cast<const uint8_t *>(data), width, height, format, name, nullptr,
                       label, client_data, progress_cb);
}

void MOXTextureSelect(const MOXTexture *t) {
  MOXTextureSelectFrame(t, 0);
}

void MOXTextureSelectFrame(const MOXTexture *t, int frame) {
  if (!t || frame < 0) {
    gl.BindTexture(GL_TEXTURE_1D, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.BindTexture(GL_TEXTURE_3D, 0);
    return;
  }
  if (frame >= t->frame_count || !t->frames) return;
  const GLuint name = FrameName(t, frame);
  switch (t->dimensions) {
    case 1: gl.BindTexture(GL_TEXTURE_1D, name); break;
    case 2: gl.BindTexture(GL_TEXTURE_2D, name); break;
    case 3: gl.BindTexture(GL_TEXTURE_3D, name); break;
    default: break;
  }
}

void MOXTexturePriority(MOXTexture *t, float priority) {
  if (!t) return;
  float p = priority;
  if (std::isnan(p) || p > 1.0f)
    p = 1.0f;
  else if (p < 0.0f)
    p = 0.0f;
  for (int i = 0; t->frames && i < t->frame_count; i++) {
    const GLuint name = FrameName(t, i);
    if (name == 0) continue;
    const GLclampf value = p;
    gl.PrioritizeTextures(1, &name, &value);
  }
  t->priority = p;
}

void MOXTextureDestroy(MOXTexture *t) {
  if (!t) return;
  for (int i = 0; t->frames && i < t->frame_count; i++) {
    const GLuint name = FrameName(t, i);
    if (name != 0) gl.DeleteTextures(1, &name);
  }
  free(t->frames);
  free(t->name);
  free(t->filename);
  free(t);
}
