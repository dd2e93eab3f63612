// Shared helpers of the menu tests: the test program's one display (a 320 x 240
// window), back-buffer read-back, solid images made in memory and a counter
// of callbacks.
#ifndef KOV_TESTS_MENU_MENU_TEST_UTIL_H
#define KOV_TESTS_MENU_MENU_TEST_UTIL_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/image.h"
#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "tests/support/shared_display.h"

namespace menutest {

constexpr int kWinW = 320;
constexpr int kWinH = 240;

inline GWDisplay *Display() {
  return kovtest::SharedDisplay(
      std::vector<std::string>{"test_menu", "--geometry", "320x240+0+0", "--title", "menu"});
}

// The display as each drawing test starts with it: the viewport on the whole
// window and the menus' GL state reset. Null without a display.
inline GWDisplay *FreshDisplay() {
  GWDisplay *display = Display();
  if (display == nullptr) return nullptr;
  gl.Viewport(0, 0, kWinW, kWinH);
  KOVMenuGLStateReset(display);
  return display;
}

// Red, green and blue of a back-buffer pixel, x right and y down from the
// window's top-left corner.
inline std::array<int, 3> Pixel(int x, int y) {
  std::uint8_t px[4] = {};
  gl.ReadBuffer(GL_BACK);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(x, kWinH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2]};
}

// An opaque single-colour image of the given size (the caller deletes it).
using Rgb = std::array<int, 3>;

// Whether two colours differ by at most tolerance in every channel.
inline bool Near(const Rgb &a, const Rgb &b, int tolerance = 2) {
  for (int i = 0; i < 3; i++)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

// True when a pixel within one of (x, y) (y down) has about that colour.
inline bool AroundHolds(int x, int y, const Rgb &want) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (Near(Pixel(x + dx, y + dy), want)) return true;
  return false;
}

inline KOVImage *SolidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto *data = static_cast<std::uint8_t *>(malloc(static_cast<size_t>(w) * h * 4));
  for (int i = 0; i < w * h; i++) {
    data[i * 4] = r;
    data[i * 4 + 1] = g;
    data[i * 4 + 2] = b;
    data[i * 4 + 3] = 255;
  }
  return KOVImageNew(0, w, h, data);
}

// Window frame images of 4 x 4 pixels: a grey centre, darker corners and edges.
inline void GreyFrameImages(KOVImage *(&frame)[KOVMenuWindowFrameCount]) {
  for (int i = 0; i < KOVMenuWindowFrameCount; i++)
    frame[i] = i == 0 ? SolidImage(4, 4, 100, 100, 100) : SolidImage(4, 4, 50, 50, 50);
}

// Callbacks seen by the value tests.
struct Seen {
  int calls = 0;
  std::string text;
  int state = 0;
  float value = 0.0f;
  int item = -1;
};
inline Seen seen;

inline void OnSpin(void *, int, void *, const char *value) {
  seen.calls++;
  seen.text = value != nullptr ? value : "(null)";
}
inline void OnSwitch(void *, int, void *, int state) {
  seen.calls++;
  seen.state = state;
}
inline void OnSlider(void *, int, void *, float value) {
  seen.calls++;
  seen.value = value;
}
inline void OnList(void *, int, void *, int item, KOVMenuListItem *, void *) {
  seen.calls++;
  seen.item = item;
}

}  // namespace menutest

#endif
