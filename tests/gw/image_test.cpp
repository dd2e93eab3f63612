// Built-in images: the splash image blob, the header and pixel loaders, and
// images drawn into the back buffer at their own size, scaled, and with
// transparent pixels.
#include "gw/gw.h"
#include "gwtext_fixture.h"
#include "tests/support/back_buffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using gwtext::kWinH;
using gwtext::kWinW;

// A blob's pixel rows begin kHeader bytes in; the builder and the pixel comparisons below all rely
// on that offset.
const int kSplashW = 150, kSplashH = 66, kHeader = 32;

// A GWImageData blob built in the test: header, then the rows.
std::vector<unsigned char> Blob(int w, int h, int bpl, int bpp,
                                const std::vector<unsigned char> &rows) {
  // Starting from zeros leaves bytes 16 to 31 zero, since the four fields fill just the first 16.
  std::vector<unsigned char> b(kHeader, 0);
  const int header[4] = {w, h, bpl, bpp};
  // Each field is stored lowest byte first, whatever the host's byte order: 0x1234 becomes 34 12
  // 00 00.
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 4; k++)
      b[i * 4 + k] = static_cast<unsigned char>(static_cast<unsigned>(header[i]) >> (8 * k));
  // The rows are appended as given, with no check against the height or bytes per line, so the
  // caller must supply enough bytes for whatever the test reads.
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

TEST(GWImageBlob, SplashImageHeader) {
  // 32 header bytes plus 150 * 66 pixels of 3 bytes: 32 + 29700 = 29732.
  EXPECT_EQ(sizeof(gw_image_splash), 29732u);
  GWDisplay fake{};
  int w = 0, h = 0, bpl = 0, bpp = 0;
  ASSERT_EQ(GWImageLoadHeaderFromData(&fake, &w, &h, &bpl, &bpp, gw_image_splash), 0);
  EXPECT_EQ(w, kSplashW);
  EXPECT_EQ(h, kSplashH);
  EXPECT_EQ(bpl, kSplashW * 3);
  EXPECT_EQ(bpp, 3);
  for (int i = 16; i < kHeader; i++) EXPECT_EQ(gw_image_splash[i], 0);
}

TEST(GWImageBlob, HeaderIsReadAsStoredAndLittleEndian) {
  GWDisplay fake{};
  // The two low bytes of 0x1234 differ, so reading them in the wrong order would give another
  // width. The 16 bytes of rows are far fewer than this header claims, so the blob suits header
  // reads only.
  const std::vector<unsigned char> b = Blob(0x1234, 2, 0, 4, std::vector<unsigned char>(16));
  // Starting at 9 shows that the 0 expected below was really written by the call.
  int w = 0, h = 0, bpl = 9, bpp = 0;
  ASSERT_EQ(GWImageLoadHeaderFromData(&fake, &w, &h, &bpl, &bpp, b.data()), 0);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(bpl, 0);  // not defaulted by the header read
  // Nonzero values beforehand prove that a failed read clears its outputs instead of leaving them
  // alone.
  w = h = bpl = bpp = 5;
  EXPECT_EQ(GWImageLoadHeaderFromData(nullptr, &w, &h, &bpl, &bpp, b.data()), -1);
  EXPECT_EQ(w + h + bpl + bpp, 0);
  w = 5;
  // Null outputs are accepted, and the one that is given is still cleared when the data is null.
  EXPECT_EQ(GWImageLoadHeaderFromData(&fake, &w, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(w, 0);
}

TEST(GWImageBlob, PixelsInPlaceAndCopiedWithTheBytesPerLineDefaulted) {
  GWDisplay fake{};
  std::vector<unsigned char> rows(2 * 3 * 4);
  // The 24 values run from 0 to 161 without repeating, so a shifted or swapped byte shows up in
  // the comparison.
  for (size_t i = 0; i < rows.size(); i++) rows[i] = static_cast<unsigned char>(i * 7);
  const std::vector<unsigned char> b = Blob(3, 2, 0, 4, rows);
  int w = 0, h = 0, bpl = 0;
  // The shared loader returns a pointer into the blob itself, so it must not be freed and is valid
  // only while b is. The stored bytes per line of 0 comes back as 3 pixels * 4 bytes = 12.
  EXPECT_EQ(GWImageLoadFromDataSharedRGBA(&fake, &w, &h, &bpl, b.data()), b.data() + kHeader);
  EXPECT_EQ(bpl, 12);
  // The copying loader returns memory the caller owns and releases with free().
  unsigned char *copy = GWImageLoadFromDataRGBA(&fake, &w, &h, &bpl, b.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, b.data() + kHeader);
  EXPECT_EQ(memcmp(copy, rows.data(), rows.size()), 0);
  free(copy);

  const unsigned char *splash = GWImageLoadFromDataSharedRGB(&fake, &w, &h, &bpl, gw_image_splash);
  EXPECT_EQ(splash, gw_image_splash + kHeader);
  copy = GWImageLoadFromDataRGB(&fake, &w, &h, &bpl, gw_image_splash);
  ASSERT_NE(copy, nullptr);
  // Uses the h and bpl set by the call just above: 66 * 450 = 29700 bytes.
  EXPECT_EQ(memcmp(copy, gw_image_splash + kHeader, static_cast<size_t>(h) * bpl), 0);
  free(copy);
}

TEST(GWImageBlob, WrongPixelSizeWarnsAndGivesNothing) {
  GWDisplay fake{};
  int w = 1, h = 1, bpl = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GWImageLoadFromDataSharedRGBA(&fake, &w, &h, &bpl, gw_image_splash), nullptr);
  EXPECT_EQ(GWImageLoadFromDataRGBA(&fake, &w, &h, &bpl, gw_image_splash), nullptr);
  // Both calls are expected to warn under the shared loader's name, so the same line appears
  // twice.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GWImageLoadFromDataSharedRGBA(): Warning: Bytes per pixel 3 is not 4.\n"
            "GWImageLoadFromDataSharedRGBA(): Warning: Bytes per pixel 3 is not 4.\n");
  EXPECT_EQ(w + h + bpl, 0);

  const std::vector<unsigned char> rgba = Blob(1, 1, 0, 4, {1, 2, 3, 4});
  testing::internal::CaptureStderr();
  EXPECT_EQ(GWImageLoadFromDataSharedRGB(&fake, &w, &h, &bpl, rgba.data()), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GWImageLoadFromDataSharedRGB(): Warning: Bytes per pixel 4 is not 3.\n");
}

TEST(GWImageBlob, CopyOfAnEmptyImageIsNothing) {
  GWDisplay fake{};
  // The width is 0 but the height is 5, so the check below also shows that a nonzero header field
  // is reset when there is nothing to copy.
  const std::vector<unsigned char> empty = Blob(0, 5, 0, 3, {});
  int w = 1, h = 1, bpl = 1;
  EXPECT_EQ(GWImageLoadFromDataRGB(&fake, &w, &h, &bpl, empty.data()), nullptr);
  EXPECT_EQ(w + h + bpl, 0);
}

// ---- Drawing -------------------------------------------------------------

class GWImageDrawTest : public gwtext::GWTextTest {
 protected:
  // Magenta does not occur in the splash image.
  static constexpr unsigned char kBg[3] = {255, 0, 255};

  // The clear colour must stay equal to kBg, or every untouched pixel would count as drawn.
  void Begin() { ClearOrtho(1.0f, 0.0f, 1.0f); }

  // At, IsBackground and Drawn look at this saved copy, not at the buffer, so call Read after
  // drawing and before any of them.
  void Read() { rgb_ = kovtest::ReadBackBuffer(kWinW, kWinH, GL_RGB); }

  // Pixel at window (x, y), y down from the top.
  const unsigned char *At(int x, int y) const {
    return kovtest::TopDownPixel(rgb_, kWinW, kWinH, x, y, 3);
  }
  bool IsBackground(int x, int y) const { return memcmp(At(x, y), kBg, 3) == 0; }

  // Box of every pixel that is not the background.
  gwtext::Rect Drawn() const {
    // The box starts inside out, so the first drawn pixel sets all four edges; x1 still at -1
    // means none was found.
    int x0 = kWinW, y0 = kWinH, x1 = -1, y1 = -1;
    for (int y = 0; y < kWinH; y++)
      for (int x = 0; x < kWinW; x++)
        if (!IsBackground(x, y)) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return {0, 0, 0, 0};
    // The edges are inclusive, hence the + 1: columns 8 to 157 are 150 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  std::vector<unsigned char> rgb_;
};

struct SplashCase {
  const char *name;
  int width, height;  // asked size
  // Also divides a drawn position back to its source pixel, so it must be a whole number of at
  // least 1.
  int scale;          // expected pixel repetition
};

const SplashCase kSplashCases[] = {
    {"size 0 x 0 is the image's own size", 0, 0, 1},
    {"its own size given", kSplashW, kSplashH, 1},
    {"300 x 132 doubles it", 2 * kSplashW, 2 * kSplashH, 2},
};

TEST_F(GWImageDrawTest, SplashImageAtItsOwnSizeAndScaled) {
  const int x = 8, y = 10;
  const unsigned char *pixels = gw_image_splash + kHeader;
  for (const SplashCase &c : kSplashCases) {
    SCOPED_TRACE(c.name);
    Begin();
    GWImageDrawFromDataRGB(d_, gw_image_splash, x, y, c.width, c.height);
    Read();
    const gwtext::Rect r = Drawn();
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    // The size checks are fatal because the loop below indexes the image by the measured box; a
    // larger box would read past the end of its pixels.
    ASSERT_EQ(r.w, kSplashW * c.scale);
    ASSERT_EQ(r.h, kSplashH * c.scale);
    int wrong = 0;
    // Each drawn pixel is traced back to its source. At scale 2, i = 5 and j = 3 give column 2 of
    // row 1, at byte (150 + 2) * 3 = 456. Mismatches are counted so that a bad image gives one
    // failure, not thousands.
    for (int j = 0; j < r.h; j++)
      for (int i = 0; i < r.w; i++)
        wrong += memcmp(At(r.x + i, r.y + j), pixels + ((j / c.scale) * kSplashW + i / c.scale) * 3,
                        3) != 0;
    EXPECT_EQ(wrong, 0) << "pixels differing from the image (top row first)";
  }
}

TEST_F(GWImageDrawTest, ImageStartingLeftOfOrAboveTheWindowIsPinnedToTheEdge) {
  Begin();
  GWImageDrawFromDataRGB(d_, gw_image_splash, -40, -30, 0, 0);
  Read();
  const gwtext::Rect r = Drawn();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  // The full size shows that the image is moved, not cut: clipping at -40, -30 would leave 110 x
  // 36.
  EXPECT_EQ(r.w, kSplashW);
  EXPECT_EQ(r.h, kSplashH);
}

TEST_F(GWImageDrawTest, TransparentPixelsOfAnRgbaImageAreLeftOut) {
  // 2 x 2: opaque red, clear green / clear blue, half-opaque white.
  const std::vector<unsigned char> b =
      Blob(2, 2, 0, 4, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 100, 255, 255, 255, 200});
  // Run with the alpha test off and on, because the draw must leave it as it found it either way.
  for (bool alpha_test_on : {false, true}) {
    SCOPED_TRACE(alpha_test_on ? "alpha test on before" : "alpha test off before");
    if (alpha_test_on)
      StateGLEnable(&d_->state_gl, GL_ALPHA_TEST);
    else
      StateGLDisable(&d_->state_gl, GL_ALPHA_TEST);
    Begin();
    GWImageDrawFromDataRGBA(d_, b.data(), 20, 20, 20, 20);  // each pixel 10 x 10
    Read();
    const unsigned char red[3] = {255, 0, 0}, white[3] = {255, 255, 255};
    // The samples sit at the middle of each 10 x 10 block, away from the edges. Alpha 0 and 100
    // leave the background, while alpha 200 gives pure white; blending it over magenta would have
    // lowered the green.
    EXPECT_EQ(memcmp(At(25, 25), red, 3), 0);
    EXPECT_TRUE(IsBackground(35, 25));
    EXPECT_TRUE(IsBackground(25, 35));
    EXPECT_EQ(memcmp(At(35, 35), white, 3), 0);
    // The layer's own record and the real GL state are both checked, since they could disagree.
    EXPECT_EQ(d_->state_gl.alpha_test, alpha_test_on ? 1 : 0);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), alpha_test_on ? GL_TRUE : GL_FALSE);
    // A zoom left at another value would scale later pixel draws.
    GLfloat zoom_x = 0, zoom_y = 0;
    glGetFloatv(GL_ZOOM_X, &zoom_x);
    glGetFloatv(GL_ZOOM_Y, &zoom_y);
    EXPECT_EQ(zoom_x, 1.0f);
    EXPECT_EQ(zoom_y, 1.0f);
  }
}

TEST_F(GWImageDrawTest, NothingIsDrawnWithoutAValidContext) {
  Begin();
  const int current = d_->current_context;
  d_->current_context = -1;
  GWImageDrawFromDataRGB(d_, gw_image_splash, 10, 10, 0, 0);
  // Put back before the read-back and TearDown, so only the draw call sees the invalid index.
  d_->current_context = current;
  Read();
  EXPECT_EQ(Drawn().w, 0);
}

TEST_F(GWImageDrawTest, WrongPixelSizeDrawsNothing) {
  Begin();
  testing::internal::CaptureStderr();
  GWImageDrawFromDataRGBA(d_, gw_image_splash, 10, 10, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GWImageLoadFromDataSharedRGBA(): Warning: Bytes per pixel 3 is not 4.\n");
  Read();
  EXPECT_EQ(Drawn().w, 0);
}

}  // namespace

namespace {

// The window icon file installed with the program loads as the window's icon.
TEST(GWWindowIcon, IconFileLoadsAsTheWindowsIcon) {
  std::string icon = std::string(KOV_SOURCE_DIR) + "/gw/icons/kov2.xpm";
  std::vector<std::string> words = {"kov2", "--icon", icon, "--icon_name", "Kovrane II"};
  std::vector<char *> argv;
  // The pointers refer to the strings in words, which must not be changed or resized while argv is
  // in use.
  for (std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  // Capturing has to begin before GWInit, as the icon is loaded during that call.
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInit(static_cast<int>(words.size()), argv.data());
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(err.find("Unable to load"), std::string::npos) << err;
  Window w = None;
  GWContextGet(d, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  XWMHints *hints = XGetWMHints(d->x_display, w);
  ASSERT_NE(hints, nullptr);
  // The flags tell which hint fields are set, so icon_pixmap means something only with this bit.
  EXPECT_TRUE(hints->flags & IconPixmapHint);
  EXPECT_TRUE(hints->flags & IconMaskHint);  // the icon is shaped by its transparency
  Window root = None;
  int x = 0, y = 0;
  unsigned int iw = 0, ih = 0, border = 0, depth = 0;
  // Must come before XFree, which releases the hints that hold the pixmap's id, and before the
  // display is shut down.
  ASSERT_TRUE(
      XGetGeometry(d->x_display, hints->icon_pixmap, &root, &x, &y, &iw, &ih, &border, &depth));
  EXPECT_EQ(iw, 48u);
  EXPECT_EQ(ih, 48u);
  XFree(hints);
  GWShutdown(d);
}

}  // namespace
