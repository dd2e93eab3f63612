// MOXTexture: loading from Targa files and memory into GL texture objects,
// frames, formats, the power-of-two rescale, selection, priority, destruction.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "models/texture.h"
#include "tests/support/glx_context.h"
#include "tests/models/tga_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

using kovtest::TgaBytes;

// RGBA bytes where every texel differs: (x, y, row-major index, 255 - x).
Bytes Pattern(int w, int h) {
  // Colours start at 1, so no texel of the small images used here is pure black. That matters
  // because the fast reader turns black transparent, which would break the comparison of its
  // result with the input.
  Bytes px;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      px.insert(px.end(), {uint8_t(x + 1), uint8_t(y + 1), uint8_t(y * w + x), uint8_t(255 - x)});
  return px;
}

// A frame entry is wider than a GL name. The low 32 bits are the name, and an entry of 0 stands
// for a frame that was not made.
GLuint Name(const MOXTexture *t, int frame) {
  return GLuint(t->frames[frame] & 0xFFFFFFFFu);
}

// The texels of a frame as the GL holds them, in the given format.
Bytes TexImage(GLenum target, GLuint name, GLenum format, int texel_bytes) {
  // The query works through the binding, so the texture stays bound on return. Tests that check
  // bindings must set their own afterwards.
  glBindTexture(target, name);
  GLint w = 0, h = 1;
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &w);
  if (target == GL_TEXTURE_2D) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &h);
  Bytes out(size_t(w) * size_t(h) * size_t(texel_bytes));
  // Rows must be packed without padding to fit the buffer. With alignment 4, a 2 x 2 luminance
  // image would put its second row at offset 4, past the end of its 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(target, 0, format, GL_UNSIGNED_BYTE, out.data());
  // 4 is GL's default pack alignment; the value from before the call is not saved.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return out;
}

// Gives (0, 0) for a texture without a level 0 image, which the unknown-format test relies on.
// Like TexImage, it leaves the texture bound.
std::pair<int, int> TexSize(GLuint name) {
  glBindTexture(GL_TEXTURE_2D, name);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  return {w, h};
}

class Texture : public kovtest::GlxTest {
 protected:
  kovtest::TempDir tmp_{"texture_test"};
};

using FileLoader = MOXTexture *(*)(const char *, const char *, int, void *, MOXTextureProgressCB);

// The fast reader's loader takes no progress callback.
MOXTexture *LoadPreempt(const char *p, const char *n, int f, void *, MOXTextureProgressCB) {
  // The user data and callback are dropped here, so a test that loops over kLoaders cannot expect
  // progress calls. The callback test calls MOXTextureLoadFromFile2D directly instead.
  return MOXTextureLoadFromFile2DPreempt(p, n, f);
}

// Tests that loop over this table demand the same result from both readers. Behaviour that differs
// between them, such as the treatment of black, needs a test that names the reader.
const std::pair<const char *, FileLoader> kLoaders[] = {{"preempt", LoadPreempt},
                                                        {"tga32", MOXTextureLoadFromFile2D}};

TEST_F(Texture, FileTextureOfSquareImageIsOneUnscaledFrame) {
  const Bytes px = Pattern(8, 8);
  // TgaBytes takes the pixels top row first and stores them in either order, marking the order in
  // the header. Both files must therefore load to the same texels, px itself.
  for (bool top_first : {false, true}) {
    const std::string p = tmp_.Write("sq.tga", TgaBytes(8, 8, 32, top_first, px));
    for (const auto &[label, load] : kLoaders) {
      MOXTexture *t = load(p.c_str(), "square", MOXTextureFormatRGBA, nullptr, nullptr);
      ASSERT_NE(t, nullptr) << label;
      EXPECT_STREQ(t->name, "square");
      EXPECT_EQ(std::string(t->filename), p);
      EXPECT_EQ(t->frame_count, 1);
      EXPECT_EQ(t->width, 8);
      EXPECT_EQ(t->height, 8);
      EXPECT_EQ(t->dimensions, 2);
      EXPECT_EQ(t->priority, 0.0f);
      EXPECT_EQ(TexSize(Name(t, 0)), std::make_pair(8, 8));
      // Texel bytes are red, green, blue, alpha whatever the host's byte order.
      EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, 0), GL_RGBA, 4), px) << label << top_first;
      MOXTextureDestroy(t);
    }
  }
}

TEST_F(Texture, TallImageIsCutIntoFramesFromTheTop) {
  // 4 x 12: three 4 x 4 frames; frame 1 is rows 4 to 7 counted from the top.
  const Bytes px = Pattern(4, 12);
  const std::string p = tmp_.Write("tall.tga", TgaBytes(4, 12, 32, false, px));
  for (const auto &[label, load] : kLoaders) {
    MOXTexture *t = load(p.c_str(), nullptr, MOXTextureFormatRGBA, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, nullptr);
    ASSERT_EQ(t->frame_count, 3);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 4);
    for (int f = 0; f < 3; f++) {
      EXPECT_EQ(TexSize(Name(t, f)), std::make_pair(4, 4));
      // A frame is 4 x 4 texels of 4 bytes, 64 bytes in all, so frame 1 is bytes 64 to 127 of the
      // pattern.
      const Bytes want(px.begin() + f * 64, px.begin() + (f + 1) * 64);
      EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, f), GL_RGBA, 4), want) << label << " frame " << f;
    }
    MOXTextureDestroy(t);
  }
}

TEST_F(Texture, FormatsConvertByChannel) {
  // Pixels: (255, 255, 254, 255) and (10, 20, 30, 40) / black, (1, 2, 4, 8).
  const Bytes px = {255, 255, 254, 255, 10, 20, 30, 40, 0, 0, 0, 0, 1, 2, 4, 8};
  // Luminance is the mean of red, green and blue, rounded down: (255 + 255 + 254) / 3 gives 254,
  // (10 + 20 + 30) / 3 gives 20 and (1 + 2 + 4) / 3 gives 2. Alpha takes no part in it and is kept
  // in a byte of its own where the format has one.
  struct Case {
    const char *name;
    int format;
    GLenum gl_format;
    int texel_bytes;
    Bytes expect;
  } cases[] = {
      {"rgb", MOXTextureFormatRGB, GL_RGB, 3, {255, 255, 254, 10, 20, 30, 0, 0, 0, 1, 2, 4}},
      {"rgba", MOXTextureFormatRGBA, GL_RGBA, 4, px},
      {"luminance", MOXTextureFormatLuminance, GL_LUMINANCE, 1, {254, 20, 0, 2}},
      {"luminance_alpha",
       MOXTextureFormatLuminanceAlpha,
       GL_LUMINANCE_ALPHA,
       2,
       {254, 255, 20, 40, 0, 0, 2, 8}},
  };
  // The black pixel already has alpha 0 in the file, so the fast reader's treatment of black
  // changes nothing and both loaders can share one expected result.
  const std::string p = tmp_.Write("fmt.tga", TgaBytes(2, 2, 32, true, px));
  for (const Case &c : cases) {
    for (const auto &[label, load] : kLoaders) {
      MOXTexture *t = load(p.c_str(), nullptr, c.format, nullptr, nullptr);
      ASSERT_NE(t, nullptr) << c.name;
      EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, 0), c.gl_format, c.texel_bytes), c.expect)
          << c.name << " " << label;
      MOXTextureDestroy(t);
    }
    // Bytes from memory are taken as already in the format's layout.
    MOXTexture *t =
        MOXTextureLoadFromData2D(c.expect.data(), nullptr, 2, 2, 32, c.format, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    // The expected bytes served as the input too, so this shows that memory loading makes no
    // channel conversion. The luminance case passes one byte per texel even though the depth
    // argument is 32.
    EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, 0), c.gl_format, c.texel_bytes), c.expect) << c.name;
    MOXTextureDestroy(t);
  }
}

TEST_F(Texture, BlackIsTransparentOnlyThroughTheFastReader) {
  const Bytes px = {0, 0, 0, 255, 1, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 255};
  // At 24 bits the file stores no alpha, so the alpha bytes read back come from the loaders. The
  // texel (1, 0, 0) is the near miss: it must stay opaque in both.
  const std::string p = tmp_.Write("black.tga", TgaBytes(2, 2, 24, true, px));
  MOXTexture *fast = MOXTextureLoadFromFile2DPreempt(p.c_str(), nullptr, MOXTextureFormatRGBA);
  MOXTexture *full =
      MOXTextureLoadFromFile2D(p.c_str(), nullptr, MOXTextureFormatRGBA, nullptr, nullptr);
  ASSERT_NE(fast, nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(fast, 0), GL_RGBA, 4),
            (Bytes{0, 0, 0, 0, 1, 0, 0, 255, 0, 0, 0, 0, 9, 9, 9, 255}));
  EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(full, 0), GL_RGBA, 4), px);
  MOXTextureDestroy(fast);
  MOXTextureDestroy(full);
}

TEST_F(Texture, RescalesToPowerOfTwoSquaresStrictlyLarger) {
  // An image is used as it is when its width is a power of two and its height a multiple of it: 16
  // x 48 gives three frames of 16. Otherwise it is scaled to one square whose side is the next
  // power of two above the longer side, even if that side is a power of two already: 64 x 32
  // becomes 128, and 2 x 1 becomes 4.
  struct Case {
    int w, h;
    int side;  // 0: load fails
    int frames;
  } cases[] = {
      {64, 64, 64, 1}, {64, 100, 128, 1}, {100, 50, 128, 1}, {128, 96, 256, 1}, {64, 32, 128, 1},
      {1, 1, 1, 1},    {1, 3, 1, 3},      {2, 1, 4, 1},      {16, 48, 16, 3},   {40000, 10, 0, 0},
  };
  for (const Case &c : cases) {
    const Bytes px(size_t(c.w) * c.h * 4, 0x55);
    testing::internal::CaptureStderr();
    MOXTexture *t = MOXTextureLoadFromData2D(px.data(), nullptr, c.w, c.h, 32, MOXTextureFormatRGBA,
                                             nullptr, nullptr);
    // The capture is closed before any check, because googletest allows one stderr capture at a
    // time and the refused case leaves the loop body early.
    testing::internal::GetCapturedStderr();
    if (c.side == 0) {
      EXPECT_EQ(t, nullptr) << c.w << "x" << c.h;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(t->width, c.side) << c.w << "x" << c.h;
    EXPECT_EQ(t->frame_count, c.frames) << c.w << "x" << c.h;
    EXPECT_EQ(TexSize(Name(t, 0)), std::make_pair(c.side, c.side)) << c.w << "x" << c.h;
    MOXTextureDestroy(t);
  }
  // The rescale step alone: an image used as it is comes back as the input.
  void *out = nullptr;
  int ow = -1, oh = -1;
  const Bytes px(16 * 48 * 4);
  MOXTextureRescaleImage(px.data(), 4, GL_RGBA, 16, 48, &out, &ow, &oh);
  // Getting the input pointer back means that nothing was allocated. A caller must compare the two
  // pointers before freeing the result, since here the memory still belongs to px.
  EXPECT_EQ(out, px.data());
  EXPECT_EQ(std::make_pair(ow, oh), std::make_pair(16, 48));
}

TEST_F(Texture, EmptyImagesAreRefusedBeforeThePowerOfTwoTest) {
  const Bytes px(64, 0x11);
  // The start values are neither null nor zero, so the first pass shows that the call writes its
  // outputs even when it refuses the image.
  void *out = reinterpret_cast<void *>(1);
  int ow = -1, oh = -1;
  for (auto [w, h] :
       {std::make_pair(1, 0), std::make_pair(0, 1), std::make_pair(4, 0), std::make_pair(-2, 2)}) {
    MOXTextureRescaleImage(px.data(), 4, GL_RGBA, w, h, &out, &ow, &oh);
    EXPECT_EQ(out, nullptr) << w << "x" << h;
    EXPECT_EQ(ow + oh, 0);
    // 7 is not a known format. An unknown format alone does not stop a load, as the last test
    // shows, so the refusal here has to come from the size.
    for (int format : {int(MOXTextureFormatRGBA), 7}) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(MOXTextureLoadFromData2D(px.data(), nullptr, w, h, 32, format, nullptr, nullptr),
                nullptr)
          << w << "x" << h;
      // The size warnings still come first, as for any small image.
      const std::string err = testing::internal::GetCapturedStderr();
      // Comparing two truth values checks both directions: 4 x 0 must warn about the height and
      // stay silent about the width, and -2 x 2 the reverse.
      EXPECT_EQ(err.find("too small in width") != std::string::npos, w < 2) << w << "x" << h;
      EXPECT_EQ(err.find("too small in height") != std::string::npos, h < 2) << w << "x" << h;
    }
  }
  EXPECT_EQ(
      MOXTextureLoadFromData1D(px.data(), nullptr, 0, 32, MOXTextureFormatRGB, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(
      MOXTextureLoadFromData2D(nullptr, nullptr, 2, 2, 32, MOXTextureFormatRGB, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(
      MOXTextureLoadFromData1D(nullptr, nullptr, 2, 32, MOXTextureFormatRGB, nullptr, nullptr),
      nullptr);
}

TEST_F(Texture, FailedScaleHandsOnZeroesNotUninitialisedMemory) {
  // GLU refuses an unknown pixel format; the result buffer is used all the same.
  const Bytes px(3 * 3 * 4, 0xAB);
  void *out = nullptr;
  int ow = 0, oh = 0;
  testing::internal::CaptureStderr();
  MOXTextureRescaleImage(px.data(), 4, 0x1234, 3, 3, &out, &ow, &oh);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("gluScaleImage(): Error: ", 0), 0u) << err;
  ASSERT_NE(out, nullptr);
  // 3 x 3 goes up to the next power of two, 4, so the result is 4 x 4 x 4 = 64 bytes.
  EXPECT_EQ(ow, 4);
  const Bytes got(static_cast<uint8_t *>(out), static_cast<uint8_t *>(out) + 4 * 4 * 4);
  EXPECT_EQ(got, Bytes(64, 0));
  // A scaled result is a separate malloc block that the caller owns, unlike the unscaled case,
  // where the input pointer comes back.
  free(out);
}

TEST_F(Texture, TightlyPackedRowsUploadWhateverTheCallersAlignment) {
  // With this alignment in force GL would step 8 bytes from row to row and read the second 2-byte
  // row from beyond the 4-byte buffer. The loader has to set its own alignment for the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  // Luminance rows of 2 bytes, used as they are.
  const Bytes lum = {1, 2, 3, 4};
  MOXTexture *t = MOXTextureLoadFromData2D(lum.data(), nullptr, 2, 2, 32, MOXTextureFormatLuminance,
                                           nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, 0), GL_LUMINANCE, 1), lum);
  MOXTextureDestroy(t);
  // RGB rows of 15 bytes, scaled by GLU: a solid colour stays solid.
  Bytes rgb;
  // gluScaleImage also reads rows by the unpack alignment. At 8 it would take 16 bytes per 15-byte
  // row, shifting the channels from the second row on, and the colour would no longer be solid.
  for (int i = 0; i < 5 * 3; i++) rgb.insert(rgb.end(), {10, 20, 30});
  t = MOXTextureLoadFromData2D(rgb.data(), nullptr, 5, 3, 32, MOXTextureFormatRGB, nullptr,
                               nullptr);
  ASSERT_NE(t, nullptr);
  const Bytes got = TexImage(GL_TEXTURE_2D, Name(t, 0), GL_RGB, 3);
  ASSERT_EQ(got.size(), size_t(8 * 8 * 3));
  for (size_t i = 0; i < got.size(); i += 3)
    ASSERT_EQ(Bytes(got.begin() + long(i), got.begin() + long(i) + 3), (Bytes{10, 20, 30}))
        << i / 3;
  MOXTextureDestroy(t);
  GLint align = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  // The loaders must put the caller's alignment back after their own uploads, on both the unscaled
  // and the scaled path.
  EXPECT_EQ(align, 8);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(Texture, OneDimensionalTextureFromBytes) {
  const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  MOXTexture *t =
      MOXTextureLoadFromData1D(rgb.data(), "band", 3, 32, MOXTextureFormatRGB, nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "band");
  EXPECT_EQ(t->filename, nullptr);
  EXPECT_EQ(t->dimensions, 1);
  EXPECT_EQ(t->frame_count, 1);
  // A width of 3 is kept, so the power-of-two rescale does not apply in one dimension. The height
  // field repeats the width.
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 3);
  EXPECT_EQ(TexImage(GL_TEXTURE_1D, Name(t, 0), GL_RGB, 3), rgb);
  GLint filter = 0;
  glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_NEAREST);
  MOXTextureSelect(t);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
  EXPECT_EQ(GLuint(bound), Name(t, 0));
  MOXTextureSelect(nullptr);
  MOXTextureDestroy(t);
}

TEST_F(Texture, SelectPriorityAndDestroy) {
  const Bytes px = Pattern(4, 12);
  MOXTexture *t = MOXTextureLoadFromData2D(px.data(), nullptr, 4, 12, 32, MOXTextureFormatRGBA,
                                           nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->frame_count, 3);
  GLint bound = 0;
  GLint filter = 0;
  // Binding the last frame by hand gives the filter query its texture and makes the next
  // selection, of frame 1, a visible change of binding.
  glBindTexture(GL_TEXTURE_2D, Name(t, 2));
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);

  MOXTextureSelectFrame(t, 1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), Name(t, 1));
  MOXTextureSelectFrame(t, 3);  // past the last frame: binding unchanged
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), Name(t, 1));
  MOXTextureSelect(t);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), Name(t, 0));
  // Non-zero names are bound to the 1D and 3D targets first, so the zeroes read back below can
  // only come from the call with the negative frame.
  GLuint other[2];
  glGenTextures(2, other);
  glBindTexture(GL_TEXTURE_1D, other[0]);
  glBindTexture(GL_TEXTURE_3D, other[1]);
  MOXTextureSelectFrame(t, -1);  // unbinds every target
  for (GLenum b : {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D}) {
    glGetIntegerv(b, &bound);
    EXPECT_EQ(bound, 0);
  }
  glDeleteTextures(2, other);

  // Priorities are clamped to 0 to 1, and NaN is stored as 1. The field in the structure and the
  // GL parameter of each frame must agree.
  struct Case {
    float in, stored;
  } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 1.0f}, {0.25f, 0.25f}};
  for (const Case &c : cases) {
    MOXTexturePriority(t, c.in);
    EXPECT_EQ(t->priority, c.stored) << c.in;
    for (int f = 0; f < 3; f++) {
      GLfloat p = -1;
      glBindTexture(GL_TEXTURE_2D, Name(t, f));
      glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
      EXPECT_FLOAT_EQ(p, c.stored) << c.in << " frame " << f;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  MOXTexturePriority(nullptr, 0.5f);

  // The names are copied out because t may not be read once it has been destroyed.
  const GLuint names[3] = {Name(t, 0), Name(t, 1), Name(t, 2)};
  for (GLuint n : names) EXPECT_TRUE(glIsTexture(n));
  MOXTextureDestroy(t);
  for (GLuint n : names) EXPECT_FALSE(glIsTexture(n));
  MOXTextureDestroy(nullptr);
}

TEST_F(Texture, ProgressCallbackCanStopFrames) {
  struct Log {
    std::vector<std::pair<int, int>> calls;
    int stop_at;
  } log{{}, 1};
  // The lambda captures nothing, so it converts to a plain function pointer; its state travels
  // through the user data pointer. Returning 0 asks the loader to stop.
  auto cb = [](void *cd, int frame, int count) {
    Log *l = static_cast<Log *>(cd);
    l->calls.emplace_back(frame, count);
    return frame == l->stop_at ? 0 : 1;
  };
  const Bytes px = Pattern(4, 12);
  const std::string p = tmp_.Write("anim.tga", TgaBytes(4, 12, 32, true, px));
  MOXTexture *t = MOXTextureLoadFromFile2D(p.c_str(), nullptr, MOXTextureFormatRGBA, &log, cb);
  ASSERT_NE(t, nullptr);
  // Stopping early does not shrink the frame count. The frames left out stay as entries of 0, so
  // code that walks the frames must expect them.
  ASSERT_EQ(t->frame_count, 3);
  EXPECT_NE(Name(t, 0), 0u);
  EXPECT_EQ(t->frames[1], 0u);
  EXPECT_EQ(t->frames[2], 0u);
  // The callback runs before each frame is made. It lets frame 0 through and returns 0 for frame
  // 1, so frame 2 is not asked about, yet the closing call with frame equal to count still comes.
  EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {3, 3}}));
  // Selecting a frame that was never made binds 0.
  MOXTextureSelectFrame(t, 1);
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  MOXTextureDestroy(t);

  // A stop value of -1 matches no frame number, so this load runs to its end: one call for the
  // single frame and one closing call.
  log = {{}, -1};
  t = MOXTextureLoadFromData1D(px.data(), nullptr, 4, 32, MOXTextureFormatRGBA, &log, cb);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  MOXTextureDestroy(t);
}

TEST_F(Texture, FileProblemsGiveNoTextureWithTheirMessages) {
  const std::string missing = tmp_.path + "/missing.tga";
  const std::string not_tga = tmp_.Write("bad.tga", Bytes(10, 0));
  // Built by hand because TgaBytes writes at least three bytes per pixel. This is an 18-byte
  // header for one 16-bit pixel, followed by its 2 bytes.
  Bytes d16(18 + 2, 0);
  d16[2] = 2;
  d16[12] = 1;
  d16[14] = 1;
  d16[16] = 16;
  const std::string depth16 = tmp_.Write("d16.tga", d16);
  struct Case {
    const char *name;
    const char *path;
    std::string message;
  } cases[] = {
      {"no path", nullptr, ""},
      {"missing file", missing.c_str(), missing + ": No such file.\n"},
      {"a directory", tmp_.path.c_str(), tmp_.path + ": Not a file.\n"},
      {"not a Targa file", not_tga.c_str(), ""},
      {"16-bit file", depth16.c_str(), "Image file depth 16 is not supported."},
  };
  for (const Case &c : cases) {
    for (const auto &[label, load] : kLoaders) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(load(c.path, "x", MOXTextureFormatRGBA, nullptr, nullptr), nullptr)
          << c.name << label;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    }
  }
}

TEST_F(Texture, TinyImagesWarnAndStillLoad) {
  const std::string p = tmp_.Write("one.tga", TgaBytes(1, 1, 24, true, {7, 8, 9, 255}));
  testing::internal::CaptureStderr();
  MOXTexture *t = MOXTextureLoadFromFile2DPreempt(p.c_str(), nullptr, MOXTextureFormatRGB);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(err, p + ": Warning: Image size is too small in width.\n" + p +
                     ": Warning: Image size is too small in height.\n");
  EXPECT_EQ(TexImage(GL_TEXTURE_2D, Name(t, 0), GL_RGB, 3), (Bytes{7, 8, 9}));
  MOXTextureDestroy(t);

  const Bytes px = {1, 2, 3, 4};
  testing::internal::CaptureStderr();
  t = MOXTextureLoadFromData2D(px.data(), nullptr, 1, 1, 32, MOXTextureFormatRGBA, nullptr,
                               nullptr);
  const std::string err2 = testing::internal::GetCapturedStderr();
  char label[16];
  // An image from memory has no path, so warnings name it by the low 32 bits of its data address
  // in eight hex digits. Data at 0x7f0012345678 is reported as 0x12345678.
  snprintf(label, sizeof(label), "0x%.8x", unsigned(uintptr_t(px.data()) & 0xFFFFFFFFu));
  EXPECT_EQ(err2, std::string(label) + ": Warning: Image size is too small in width.\n" + label +
                      ": Warning: Image size is too small in height.\n");
  MOXTextureDestroy(t);
}

TEST_F(Texture, UnknownFormatMakesFramesWithoutImages) {
  const Bytes px = Pattern(4, 8);
  MOXTexture *t = MOXTextureLoadFromData2D(px.data(), nullptr, 4, 8, 32, 9, nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frame_count, 2);
  // GL counts a generated name as a texture once it has been bound, so this also shows that the
  // loader bound the frame. It must come before TexSize, which binds the name itself.
  EXPECT_TRUE(glIsTexture(Name(t, 0)));
  EXPECT_EQ(TexSize(Name(t, 0)), std::make_pair(0, 0));
  MOXTextureDestroy(t);
}

}  // namespace
