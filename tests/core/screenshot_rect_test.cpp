// Screenshots of rectangles reaching past the window's edges: the part inside
// is the window's, the part outside is black, never left-over memory.
#include <GL/gl.h>

#include "core/image.h"
#include "periphery_fixture.h"
#include "util/tga.h"

namespace periphery {
namespace {

const Rgba kBlack = {0, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};

// The window white, with a 1-pixel red frame around its edges.
void DrawFramedWindow() {
  glDrawBuffer(GL_BACK);
  FillRect(0, 0, kWinW, kWinH, {255, 0, 0, 255});
  FillRect(1, 1, kWinW - 2, kWinH - 2, kWhite);
  glFinish();
}

Rgba WindowAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kWinW || y >= kWinH) return kBlack;
  if (x == 0 || y == 0 || x == kWinW - 1 || y == kWinH - 1) return {255, 0, 0, 255};
  return kWhite;
}

TEST(ScreenShotRectOutside, PartOutsideTheWindowIsBlack) {
  struct Case {
    const char *name;
    int x, y, w, h;
  } cases[] = {
      {"past the left and top edges", -5, -7, 20, 16},
      {"past the right and bottom edges", kWinW - 6, kWinH - 4, 16, 12},
      {"around the whole window", -3, -2, kWinW + 6, kWinH + 4},
      {"wholly outside", kWinW + 10, 5, 8, 8},
  };
  KOVCore core{};
  core.display = Display();
  ASSERT_NE(core.display, nullptr);
  KOVOptionsSetDefaults(&core.options);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DrawFramedWindow();
    TempDir dir;
    KOVScreenShotRect(&core, dir.path().c_str(), nullptr, c.x, c.y, c.w, c.h);
    TgaData td{};
    ASSERT_EQ(TgaReadFromFile((dir / "kov1.tga").c_str(), &td, 32), TgaSuccess);
    ASSERT_EQ(td.width, c.w);
    ASSERT_EQ(td.height, c.h);
    const auto *px = reinterpret_cast<const std::uint32_t *>(td.data);
    // Stops at five wrong pixels, so a shifted picture doesn't bury the log.
    int wrong = 0;
    for (int y = 0; y < c.h && wrong < 5; y++)
      for (int x = 0; x < c.w && wrong < 5; x++) {
        const std::uint32_t v = px[y * c.w + x];
        // Alpha is set to 255 here, not read, so only the colour channels are compared.
        const Rgba got = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
        // In the first case shot pixel 5, 7 is window pixel 0, 0, the first red one; pixel 4, 7
        // lies at x = -1 and must be black.
        const Rgba want = WindowAt(c.x + x, c.y + y);
        if (!(got == want)) {
          ADD_FAILURE() << "shot pixel " << x << ", " << y << " is " << got << ", want " << want;
          wrong++;
        }
      }
    TgaDestroyData(&td);
  }
}

}  // namespace
}  // namespace periphery
