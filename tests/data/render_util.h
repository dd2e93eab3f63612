// Off-screen drawing of bundled models for the data tests: a GLX pbuffer
// context, a camera that frames a box of model space, and a small PNG writer
// for looking at the results by hand.
#ifndef KOV_TESTS_DATA_RENDER_UTIL_H
#define KOV_TESTS_DATA_RENDER_UTIL_H

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/glx_context.h"

namespace datatest {

// The largest image the pbuffer holds; tests draw into its lower left corner.
constexpr int RENDER_MAX_SIDE = kovtest::GLX_TEST_PBUFFER_SIDE;

inline bool MakePbufferCurrent() {
  return kovtest::MakeCurrent(kovtest::GlxPbufferContext());
}

// An axis-aligned box in model space (x right, y forward, z up).
struct Bounds {
  double lo[3] = {1e30, 1e30, 1e30};
  double hi[3] = {-1e30, -1e30, -1e30};
  void Add(double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; i++) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  bool Empty() const { return lo[0] > hi[0]; }
  double Radius() const {
    double s = 0;
    for (int i = 0; i < 3; i++) s += (hi[i] - lo[i]) * (hi[i] - lo[i]);
    return std::max(0.5 * std::sqrt(s), 0.01);
  }
};

// One drawn image: depth per pixel (1 where nothing was drawn) and RGB bytes,
// bottom row first.
struct Image {
  int side = 0;
  std::vector<float> depth;
  std::vector<unsigned char> rgb;
  double Coverage() const {
    if (depth.empty()) return 0;
    size_t n = 0;
    for (float d : depth) n += d < 1.0f;
    return double(n) / double(depth.size());
  }
};

// Sets up a perspective camera looking at the centre of b from the model-space
// direction dir (need not be unit length) at a distance that keeps the
// bounding sphere inside the view, then a head light from over the viewer's
// shoulder; zoom above 1 moves the camera closer. The model-view matrix maps
// model points in their GL form (x, z, -y), as the model interpreter issues
// them.
inline void FrameBounds(const Bounds &b, const double dir[3], int side, double zoom = 1.0) {
  const double fov = 40.0;
  const double r = b.Radius();
  const double dist = r / std::sin(fov * 0.5 * M_PI / 180.0) * 1.02 / zoom;
  const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  const double c[3] = {(b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, (b.lo[2] + b.hi[2]) / 2};
  const double e[3] = {c[0] + dir[0] / len * dist, c[1] + dir[1] / len * dist,
                       c[2] + dir[2] / len * dist};
  glViewport(0, 0, side, side);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fov, 1.0, std::max(dist - r * 1.2, dist * 0.01), dist + r * 1.2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat light_pos[4] = {-0.4f, 0.7f, 1.0f, 0.0f};  // eye space, upper left
  glLightfv(GL_LIGHT0, GL_POSITION, light_pos);
  // Straight down in model space is GL -y; pick GL +y as up unless looking
  // along it.
  const bool vertical = std::fabs(dir[2]) / len > 0.99;
  gluLookAt(e[0], e[2], -e[1], c[0], c[2], -c[1], 0, vertical ? 0 : 1, vertical ? -1 : 0);
}

// Resets the state a drawing pass relies on: depth test, lighting with the
// colour driving ambient and diffuse material, back-face culling as asked.
inline void BeginPass(int side, bool cull_back) {
  glDrawBuffer(GL_FRONT);
  glReadBuffer(GL_FRONT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.05f, 0.07f, 0.12f, 1.0f);
  glClearDepth(1.0);
  glViewport(0, 0, side, side);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat white[4] = {0.85f, 0.85f, 0.85f, 1.0f};
  const GLfloat ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_FLAT);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  if (cull_back)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

inline Image ReadImage(int side) {
  glFinish();
  Image img;
  img.side = side;
  img.depth.resize(size_t(side) * size_t(side));
  img.rgb.resize(size_t(side) * size_t(side) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_DEPTH_COMPONENT, GL_FLOAT, img.depth.data());
  glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, img.rgb.data());
  return img;
}

// ---------------------------------------------------------------- PNG writer

inline uint32_t Crc32(const unsigned char *p, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; i++) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

inline void PutBE32(std::vector<unsigned char> &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

inline void PngChunk(std::vector<unsigned char> &out, const char *type,
                     const std::vector<unsigned char> &data) {
  PutBE32(out, uint32_t(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBE32(out, Crc32(body.data(), body.size()));
}

// Writes the image as an RGB PNG (top row first) with stored, uncompressed
// deflate blocks. Returns false when the file cannot be written.
inline bool WritePng(const std::string &path, const Image &img) {
  const int w = img.side, h = img.side;
  std::vector<unsigned char> raw;
  for (int y = h - 1; y >= 0; y--) {
    raw.push_back(0);
    const unsigned char *row = img.rgb.data() + size_t(y) * size_t(w) * 3;
    raw.insert(raw.end(), row, row + size_t(w) * 3);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<unsigned char>(n & 0xff));
    z.push_back(static_cast<unsigned char>(n >> 8));
    z.push_back(static_cast<unsigned char>(~n & 0xff));
    z.push_back(static_cast<unsigned char>((~n >> 8) & 0xff));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBE32(z, (b << 16) | a);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  PutBE32(ihdr, uint32_t(w));
  PutBE32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PngChunk(out, "IHDR", ihdr);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", {});
  FILE *fp = fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = fwrite(out.data(), 1, out.size(), fp) == out.size();
  return fclose(fp) == 0 && ok;
}

}  // namespace datatest

#endif
