// MOXTexture: the program's one texture object. A texture holds one GL texture
// object per frame; an image whose height is a whole multiple of its
// power-of-two width is cut into square frames stacked from the top.
//
// Every function issues GL calls (through gw/gldispatch.h) and needs the
// caller's GL context to be current. Texel bytes are defined by channel (red,
// green, blue, alpha in memory, whatever the host's byte order), rows top
// first.
#ifndef KOV_MODELS_TEXTURE_H
#define KOV_MODELS_TEXTURE_H

#include <cstdint>

// Pixel format argument of the loaders.
enum MOXTextureFormat {
  MOXTextureFormatRGB = 0,            // 3 bytes: red, green, blue
  MOXTextureFormatRGBA = 1,           // 4 bytes: red, green, blue, alpha
  MOXTextureFormatLuminance = 2,      // 1 byte: (red + green + blue) / 3
  MOXTextureFormatLuminanceAlpha = 3  // 2 bytes: luminance, alpha
};

struct MOXTexture {
  char *name;           // lookup name, may be null
  char *filename;       // file loaded from; null for textures made from memory
  float priority;       // residency priority 0..1
  uint64_t *frames;     // GL texture name per frame (low 32 bits); 0 = none
  int32_t frame_count;  // at least 1
  int32_t width;        // side of one frame in texels (1-D: the length)
  int32_t height;       // equal to width
  int32_t dimensions;   // 1 or 2 (selection also knows 3)
};

// Progress callback: (client data, frame index, frame count) before each
// frame, and once more with (client data, count, count) at the end. A result
// of 0 stops the making of further frames.
typedef int (*MOXTextureProgressCB)(void *client_data, int frame, int frame_count);

// 2-D texture from a Targa file read as RGBA bytes (in 8 and 24-bit files a
// pure black pixel gets alpha 0). Null on failure.
MOXTexture *MOXTextureLoadFromFile2DPreempt(const char *path, const char *name, int format);
// 2-D texture from a Targa file read as 32-bit pixels (8 and 24-bit files are
// opaque everywhere). Null on failure.
MOXTexture *MOXTextureLoadFromFile2D(const char *path, const char *name, int format,
                                     void *client_data, MOXTextureProgressCB progress_cb);
// One-frame 1-D texture of width texels given in the format's layout.
// unused is not read (callers pass 32). Null on failure.
MOXTexture *MOXTextureLoadFromData1D(const void *data, const char *name, int width, int unused,
                                     int format, void *client_data,
                                     MOXTextureProgressCB progress_cb);
// 2-D texture of width x height texels in the format's layout, rescaled and
// cut into frames like a file texture. The bytes are never changed or freed.
// unused is not read (callers pass 32). Null on failure.
MOXTexture *MOXTextureLoadFromData2D(const void *data, const char *name, int width, int height,
                                     int unused, int format, void *client_data,
                                     MOXTextureProgressCB progress_cb);

// Binds frame 0; a null texture unbinds the 1-D, 2-D and 3-D targets.
void MOXTextureSelect(const MOXTexture *t);
// Binds the frame; null or a negative index unbinds the 1-D, 2-D and 3-D
// targets; an index at or past the frame count binds nothing.
void MOXTextureSelectFrame(const MOXTexture *t, int frame);
// Clamps priority to 0..1 (not a number gives 1), applies it to every frame
// and stores it. Null is ignored.
void MOXTexturePriority(MOXTexture *t, float priority);
// Deletes the GL textures and frees the record. Null is ignored.
void MOXTextureDestroy(MOXTexture *t);

// Makes an image usable by GL 1.1: an image whose width is a power of two and
// whose height is a whole multiple of it is used as it is (*out_data = data);
// otherwise it is scaled into a new square power-of-two buffer (malloc'ed, the
// caller frees it) whose side is strictly greater than the larger side. On
// failure *out_data is null and the sizes 0. gl_format is the GLenum format.
void MOXTextureRescaleImage(const void *data, int bytes_per_texel, unsigned int gl_format,
                            int width, int height, void **out_data, int *out_width,
                            int *out_height);

#endif
