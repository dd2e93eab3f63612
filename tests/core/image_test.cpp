// Menu images: loading from the per-user then the global data directory and
// drawing scaled with the alpha test.
#include <GL/gl.h>

#include "core/image.h"
#include "periphery_fixture.h"
#include "util/tga.h"

namespace periphery {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Writes a width x height 32-bit Targa file whose every pixel is colour c.
void WriteTga(const std::string &path, int width, int height, Rgba c) {
  // Each pixel is packed into one number with alpha in the top byte, then red, green and blue, so
  // kRed becomes 0xFFFF0000. The channels are widened to 32 bits before the shift because 255 <<
  // 24 does not fit a signed int.
  std::vector<std::uint32_t> argb(
      static_cast<size_t>(width) * height,
      (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
  TgaData td{};
  td.width = width;
  td.height = height;
  td.data_depth = 32;
  // The record only borrows the vector's storage. The vector must outlive the write and frees the
  // pixels itself, so this record must not be given to anything that frees its data.
  td.data = reinterpret_cast<std::uint8_t *>(argb.data());
  // A failed ASSERT leaves this helper only, not the test that called it. The caller runs on and
  // fails later, when the image cannot be loaded.
  ASSERT_EQ(TgaWriteToFile(path.c_str(), &td, 32), 0) << path;
}

// Points the per-user and global data directories at two fresh directories
// for the life of the record.
class DataDirs {
 public:
  // The members local_ and global_ are constructed before this body runs, so their paths are ready
  // here. Both buffers are saved whole before either is overwritten.
  DataDirs() {
    memcpy(saved_local_, local_data_dir, sizeof(saved_local_));
    memcpy(saved_global_, global_data_dir, sizeof(saved_global_));
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", local_.path().c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", global_.path().c_str());
    mkdir((local_ / "images").c_str(), 0755);
    mkdir((global_ / "images").c_str(), 0755);
  }
  // The members are destroyed after this body, so the two globals have stopped naming the
  // temporary directories before those objects go.
  ~DataDirs() {
    memcpy(local_data_dir, saved_local_, sizeof(saved_local_));
    memcpy(global_data_dir, saved_global_, sizeof(saved_global_));
  }
  TempDir local_, global_;

 private:
  char saved_local_[KOVDataDirBufSize];
  char saved_global_[KOVDataDirBufSize];
};

const Rgba kRed = {255, 0, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

// The two copies differ in width and colour, so the width of the loaded image tells which file it
// came from.
struct LoadCase {
  const char *name;
  bool in_local, in_global;
  int want_width;  // 0: no image
};

// The per-user copy is 3 pixels wide, the global one 5.
const LoadCase kLoadCases[] = {
    {"PerUserCopyWinsOverTheGlobalOne", true, true, 3},
    {"GlobalCopyWhenThePerUserOneIsMissing", false, true, 5},
    {"PerUserCopyAlone", true, false, 3},
};

// Each case gets its own DataDirs, so a file written for one case cannot be found by the next.
TEST(ImageLoad, RelativeNameLooksInThePerUserThenTheGlobalDirectory) {
  for (const LoadCase &c : kLoadCases) {
    SCOPED_TRACE(c.name);
    DataDirs dirs;
    if (c.in_local) WriteTga(dirs.local_ / "images/button.tga", 3, 2, kRed);
    if (c.in_global) WriteTga(dirs.global_ / "images/button.tga", 5, 2, kBlue);
    KOVImage *image = KOVImageNewFromFile("images/button.tga");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 0);
    EXPECT_EQ(image->width, c.want_width);
    EXPECT_EQ(image->height, 2);
    // The first pixel is expected in memory as red, green, blue, alpha: 255, 0, 0, 255 for the red
    // copy of width 3 and 0, 0, 255, 255 for the blue one of width 5. WriteTga packs its pixels as
    // ARGB numbers, so this also checks the channel order after loading.
    const std::uint8_t want[4] = {c.want_width == 3 ? std::uint8_t{255} : std::uint8_t{0}, 0,
                                  c.want_width == 3 ? std::uint8_t{0} : std::uint8_t{255}, 255};
    EXPECT_EQ(memcmp(image->data, want, 4), 0) << "RGBA bytes";
    KOVImageDelete(image);
  }
}

// The whole error output is compared, so the lookup has to stay silent about the per-user miss and
// name just the last place it tried.
TEST(ImageLoad, MissingFileIsReportedWithTheGlobalPath) {
  DataDirs dirs;
  CaptureStderr();
  EXPECT_EQ(KOVImageNewFromFile("images/none.tga"), nullptr);
  EXPECT_EQ(GetCapturedStderr(), dirs.global_ / "images/none.tga: No such file.\n");
}

TEST(ImageLoad, AbsolutePathIsTakenAsItIs) {
  DataDirs dirs;
  TempDir elsewhere;
  WriteTga(elsewhere / "map.tga", 4, 4, kBlue);
  KOVImage *image = KOVImageNewFromFile((elsewhere / "map.tga").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  KOVImageDelete(image);
}

// The text file does exist in the per-user directory, so its case fails on the contents and not on
// the lookup. The last call requires that deleting a null image is harmless.
TEST(ImageLoad, NoNameOrNoTargaGivesNoImage) {
  DataDirs dirs;
  EXPECT_EQ(KOVImageNewFromFile(nullptr), nullptr);
  EXPECT_EQ(KOVImageNewFromFile(""), nullptr);
  WriteFile(dirs.local_ / "images/text.tga", "not a picture");
  testing::internal::CaptureStderr();  // the Targa library reports its own problem
  EXPECT_EQ(KOVImageNewFromFile("images/text.tga"), nullptr);
  GetCapturedStderr();
  KOVImageDelete(nullptr);
}

// ---- Drawing -------------------------------------------------------------------

class ImageDraw : public ::testing::Test {
 protected:
  // The tests read the result back from the back buffer, so drawing is directed there. The black
  // fill gives Drawn() a known background to tell image pixels from.
  void SetUp() override {
    d_ = Display();
    ASSERT_NE(d_, nullptr);
    glViewport(0, 0, kWinW, kWinH);
    GWOrtho2D(d_);
    glDrawBuffer(GL_BACK);
    FillRect(0, 0, kWinW, kWinH, kBlack);
  }

  // An image of w x h pixels from a function giving each pixel's colour.
  template <typename F>
  static KOVImage *Make(int w, int h, F colour) {
    // Pixels lie row by row from the top, four bytes each. In an image 100 wide, pixel (3, 2)
    // starts at byte (2 * 100 + 3) * 4 = 812. The buffer is handed to KOVImageNew and the tests
    // free nothing but the image.
    auto *px = static_cast<std::uint8_t *>(malloc(static_cast<size_t>(w) * h * 4));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const Rgba c = colour(x, y);
        std::uint8_t *p = px + (static_cast<size_t>(y) * w + x) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    return KOVImageNew(0, w, h, px);
  }

  // Box of every pixel that is not black.
  struct Box {
    int x, y, w, h;
  };
  // Works on the last picture taken, so buf_.Read() has to come after the drawing and before this
  // call. The bounds start inside out, and x1 still at -1 means that no pixel was found. Both ends
  // are inclusive, hence the + 1: columns 10 to 209 give a width of 200.
  Box Drawn() const {
    int x0 = kWinW, y0 = kWinH, x1 = -1, y1 = -1;
    for (int y = 0; y < kWinH; y++)
      for (int x = 0; x < kWinW; x++)
        if (!(buf_.At(x, y) == kBlack)) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  static constexpr Rgba kBlack = {0, 0, 0, 255};
  GWDisplay *d_ = nullptr;
  BackBuffer buf_;
};

// Both directions are doubled, so image row 25, the first blue one, lands on window row 20 + 25 *
// 2 = 70. The probes sit on the outer corners of each half: rows 20 and 69 are red, 70 and 119
// blue.
TEST_F(ImageDraw, ScaledToTheAskedSizeTopRowFirst) {
  // 100 x 50: the top half red, the bottom half blue.
  KOVImage *image = Make(100, 50, [](int, int y) { return y < 25 ? kRed : kBlue; });
  KOVImageDraw(d_, image, 10, 20, 200, 100);
  buf_.Read();
  const Box b = Drawn();
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, 20);
  EXPECT_EQ(b.w, 200);
  EXPECT_EQ(b.h, 100);
  EXPECT_EQ(buf_.At(10, 20), kRed);
  EXPECT_EQ(buf_.At(209, 69), kRed);
  EXPECT_EQ(buf_.At(10, 70), kBlue);
  EXPECT_EQ(buf_.At(209, 119), kBlue);
  // The pixel zoom is state of the GL context. Left at 2 by this draw, it would scale later pixel
  // drawing as well, so it must be back at 1.
  GLfloat zoom_x = 0, zoom_y = 0;
  glGetFloatv(GL_ZOOM_X, &zoom_x);
  glGetFloatv(GL_ZOOM_Y, &zoom_y);
  EXPECT_EQ(zoom_x, 1.0f);
  EXPECT_EQ(zoom_y, 1.0f);
  KOVImageDelete(image);
}

// The image is moved down, not cut: asked for at row -10 it still shows all 20 rows, from 0 to 19.
TEST_F(ImageDraw, AboveTheWindowStartsAtTheTopRow) {
  KOVImage *image = Make(30, 20, [](int, int) { return kRed; });
  KOVImageDraw(d_, image, 40, -10, 30, 20);
  buf_.Read();
  const Box b = Drawn();
  EXPECT_EQ(b.x, 40);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 30);
  EXPECT_EQ(b.h, 20);
  KOVImageDelete(image);
}

// The raster position an image is drawn from, in GL window coordinates.
std::pair<float, float> RasterAfterDraw(GWDisplay *d, KOVImage *image, int x, int y) {
  // The image is drawn at its own size, and the raster position the draw leaves behind is read
  // back. GL ignores pixel drawing from an invalid raster position, so validity is checked along
  // with the place.
  KOVImageDraw(d, image, x, y, image->width, image->height);
  GLfloat pos[4] = {-1, -1, -1, -1};
  GLboolean valid = GL_FALSE;
  glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
  glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_EQ(valid, GL_TRUE) << x << ", " << y;
  return {pos[0], pos[1]};
}

// Each outside corner is compared with the draw from the inside corner it should be moved to, so
// the test needs no knowledge of how window rows turn into GL coordinates. Only the coordinate
// that lies outside changes: (-40, 100) must act as (0, 100).
TEST_F(ImageDraw, CornerOutsideTheWindowStartsAtItsEdge) {
  KOVImage *image = Make(30, 20, [](int, int) { return kRed; });
  struct Case {
    const char *name;
    int x, y;        // asked for
    int as_x, as_y;  // drawn from the same raster position as this corner
  } cases[] = {
      {"BeyondTheRightEdgeStartsAtTheLastColumn", kWinW + 50, 100, kWinW - 1, 100},
      {"LeftOfTheWindowStartsAtColumnZero", -40, 100, 0, 100},
      {"AboveTheWindowStartsAtTheTopRow", 40, -10, 40, 0},
      {"BelowTheWindowStartsAtTheBottomRow", 40, kWinH + 7, 40, kWinH - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RasterAfterDraw(d_, image, c.x, c.y), RasterAfterDraw(d_, image, c.as_x, c.as_y));
  }
  KOVImageDelete(image);
}

TEST_F(ImageDraw, PixelsOfHalfAlphaOrLessAreLeftOutAndTheAlphaTestIsRestored) {
  // Columns: alpha 255, above half, below half, 0 (clear of the driver's
  // 8-bit rounding of the reference value 0.5).
  const std::uint8_t alphas[4] = {255, 140, 115, 0};
  KOVImage *image = Make(4, 1, [&](int x, int) { return Rgba{255, 255, 255, alphas[x]}; });
  for (bool was_on : {false, true}) {
    // Both starting states are tried, since a draw that simply switched the test off afterwards
    // would pass with only the first.
    SCOPED_TRACE(was_on ? "alpha test on before" : "alpha test off before");
    if (was_on)
      StateGLEnable(&d_->state_gl, GL_ALPHA_TEST);
    else
      StateGLDisable(&d_->state_gl, GL_ALPHA_TEST);
    FillRect(0, 0, kWinW, kWinH, kBlack);
    // Column n of the image covers window columns 100 + 10n to 109 + 10n, so the probes at 105,
    // 115, 125 and 135 fall inside the four blocks, away from their edges.
    KOVImageDraw(d_, image, 100, 100, 40, 10);  // each pixel 10 x 10
    buf_.Read();
    const Rgba white = {255, 255, 255, 255};
    EXPECT_EQ(buf_.At(105, 105), white);
    EXPECT_EQ(buf_.At(115, 105), white);
    EXPECT_EQ(buf_.At(125, 105), kBlack);
    EXPECT_EQ(buf_.At(135, 105), kBlack);
    // The state is held twice, in the display's record and in GL itself. Both must agree with the
    // setting from before the draw, or later changes made through the record could go wrong.
    EXPECT_EQ(d_->state_gl.alpha_test, was_on ? 1 : 0);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), was_on ? GL_TRUE : GL_FALSE);
  }
  // The last round left the alpha test on, so it is switched off again here.
  StateGLDisable(&d_->state_gl, GL_ALPHA_TEST);
  KOVImageDelete(image);
}

// Nothing is cleared between the calls, so the single read at the end catches a mark left by any
// one of them.
TEST_F(ImageDraw, NothingToDrawDrawsNothing) {
  KOVImage *empty = KOVImageNew(0, 0, 10, nullptr);
  KOVImage *no_pixels = KOVImageNew(0, 10, 10, nullptr);
  KOVImage *image = Make(2, 2, [](int, int) { return kRed; });
  KOVImageDraw(d_, empty, 0, 0, 10, 10);
  KOVImageDraw(d_, no_pixels, 0, 0, 10, 10);
  KOVImageDraw(d_, nullptr, 0, 0, 10, 10);
  KOVImageDraw(nullptr, image, 0, 0, 10, 10);
  // A size of 0 scales to nothing; a negative size draws nothing either
  // (not the image at its own size).
  for (const auto &[w, h] : {std::pair{0, 10}, {10, 0}, {-10, 10}, {10, -10}, {0, 0}})
    KOVImageDraw(d_, image, 50, 50, w, h);
  buf_.Read();
  EXPECT_EQ(Drawn().w, 0);
  KOVImageDelete(empty);
  KOVImageDelete(no_pixels);
  KOVImageDelete(image);
}

}  // namespace
}  // namespace periphery
