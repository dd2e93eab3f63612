// Helpers shared by the control panel tests: one window layer display (with
// its GL context current) for the whole test program, and texel reads.
#ifndef KOV_TESTS_COCKPIT_TEST_UTIL_H
#define KOV_TESTS_COCKPIT_TEST_UTIL_H

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gw/gw.h"
#include "models/texture.h"

namespace cockpittest {

// The program's display, made on first use; null when no X server with GLX
// is reachable.
GWDisplay *Display();

inline std::string Fixture(const std::string &name) {
  return std::string(KOV_TEST_DIR) + "/fixtures/" + name;
}

// Fixture: every test starts with the display's context current and no GL
// error pending, and ends without one.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = Display();
    ASSERT_NE(d_, nullptr) << "no X display with GLX";
    ASSERT_EQ(GWContextSet(d_, 0), 0);
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
  GWDisplay *d_ = nullptr;
};

struct RGB {
  int r, g, b;
};

// Level 0 of a texture's first frame as RGBA bytes, rows from texture row 0.
inline std::vector<uint8_t> ReadTexels(const MOXTexture *t) {
  std::vector<uint8_t> px(size_t(t->width) * size_t(t->height) * 4);
  MOXTextureSelect(t);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

inline RGB TexelAt(const std::vector<uint8_t> &px, int width, int x, int row) {
  const size_t i = (size_t(row) * size_t(width) + size_t(x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

// A colour in 0..1 floats as 8-bit channel values.
inline RGB Bytes(float r, float g, float b) {
  return {int(r * 255.0f + 0.5f), int(g * 255.0f + 0.5f), int(b * 255.0f + 0.5f)};
}

// Channels within 2 steps of 255 of each other.
inline ::testing::AssertionResult Near(const RGB &got, const RGB &want) {
  const auto close = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

}  // namespace cockpittest

#endif
