// Read-back of a test window's back buffer: every pixel at once, tightly
// packed, and the pixel at a window place counted y down from the top.
#ifndef KOV_TESTS_SUPPORT_BACK_BUFFER_H
#define KOV_TESTS_SUPPORT_BACK_BUFFER_H

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace kovtest {

// Bytes a pixel of a read-back format takes (GL_RGB or GL_RGBA).
inline int BackBufferChannels(GLenum format) {
  return format == GL_RGBA ? 4 : 3;
}

// The w x h back buffer after every drawing call has finished, bottom row first.
inline std::vector<unsigned char> ReadBackBuffer(int w, int h, GLenum format) {
  glFinish();
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * BackBufferChannels(format), 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, format, GL_UNSIGNED_BYTE, px.data());
  return px;
}

// The pixel at window (x, y), y down from the top, of a read-back buffer.
inline const unsigned char *TopDownPixel(const std::vector<unsigned char> &px, int w, int h, int x,
                                         int y, int channels) {
  return &px[(static_cast<size_t>(h - 1 - y) * w + x) * channels];
}

}  // namespace kovtest

#endif
