// The 2D pixel projection maps one unit to one pixel, so images and text land
// on the pixels asked for across the whole window, the last column and the
// top row included.
#include <GL/gl.h>

#include <set>
#include <utility>
#include <vector>

#include "gwtext_fixture.h"
#include "tests/support/back_buffer.h"

namespace {

using gwtext::kWinH;
using gwtext::kWinW;

class GWOrthoEdge : public gwtext::GWTextTest {
 protected:
  void Begin() { ClearOrtho(0.0f, 0.0f, 0.0f); }
  void Read() { rgb_ = kovtest::ReadBackBuffer(kWinW, kWinH, GL_RGB); }
  // Whether window pixel (x, y), y down from the top, is not black.
  bool Lit(int x, int y) const {
    const unsigned char *p = kovtest::TopDownPixel(rgb_, kWinW, kWinH, x, y, 3);
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
  }
  std::vector<unsigned char> rgb_;
};

TEST_F(GWOrthoEdge, ImageCornerLandsOnItsPixelUpToTheRightAndTopEdges) {
  // A white 2 x 2 image, opaque.
  const std::vector<unsigned char> white(2 * 2 * 4, 255);
  struct Case {
    const char *name;
    int x, y;
  } cases[] = {
      {"left half", 40, 100},
      {"right half", kWinW - 60, 100},
      {"last column", kWinW - 1, 100},
      {"top row", 150, 0},
      {"top row in the last column", kWinW - 1, 0},
      {"bottom row", 200, kWinH - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Begin();
    GWImageDrawFromDataNexus(d_, white.data(), c.x, c.y, 2, 2, 2, 2, GL_RGBA);
    Read();
    EXPECT_TRUE(Lit(c.x, c.y));
    if (c.x > 0) EXPECT_FALSE(Lit(c.x - 1, c.y));
    if (c.y > 0) EXPECT_FALSE(Lit(c.x, c.y - 1));
    if (c.x + 1 < kWinW) EXPECT_TRUE(Lit(c.x + 1, c.y));
    if (c.x + 2 < kWinW) EXPECT_FALSE(Lit(c.x + 2, c.y));
    if (c.y + 1 < kWinH) EXPECT_TRUE(Lit(c.x, c.y + 1));
    if (c.y + 2 < kWinH) EXPECT_FALSE(Lit(c.x, c.y + 2));
  }
}

TEST_F(GWOrthoEdge, TextLooksTheSameInEveryPartOfTheWindow) {
  GWSetFont(d_, gw_font_8x16);
  glColor3f(1, 1, 1);
  auto lit_from = [&](int x, int y) {
    Begin();
    GWDrawString(d_, x, y, "MW");
    Read();
    std::set<std::pair<int, int>> lit;
    for (int yy = 0; yy < kWinH; yy++)
      for (int xx = 0; xx < kWinW; xx++)
        if (Lit(xx, yy)) lit.insert({xx - x, yy - y});
    return lit;
  };
  const auto left_top = lit_from(10, 10);
  ASSERT_FALSE(left_top.empty());
  EXPECT_EQ(lit_from(kWinW - 40, 10), left_top) << "right half";
  EXPECT_EQ(lit_from(10, kWinH - 40), left_top) << "bottom half";
  EXPECT_EQ(lit_from(kWinW - 40, kWinH - 40), left_top) << "bottom right";
}

}  // namespace
