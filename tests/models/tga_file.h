// Small Targa files for the model library tests.
#ifndef KOV_TESTS_MODELS_TGA_FILE_H
#define KOV_TESTS_MODELS_TGA_FILE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kovtest {

// An uncompressed (type 2) Targa file of w x h pixels of 24 or 32 bits, made
// from RGBA bytes given top row first and stored top row first or bottom row
// first. With no bytes the file holds only its header.
inline std::vector<uint8_t> TgaBytes(int w, int h, int depth, bool top_first,
                                     const std::vector<uint8_t> &rgba) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;
  b[12] = uint8_t(w & 0xFF);
  b[13] = uint8_t(w >> 8);
  b[14] = uint8_t(h & 0xFF);
  b[15] = uint8_t(h >> 8);
  b[16] = uint8_t(depth);
  b[17] = top_first ? 0x20 : 0;
  for (int fr = 0; fr < h && !rgba.empty(); fr++) {
    const int row = top_first ? fr : h - 1 - fr;
    for (int x = 0; x < w; x++) {
      const uint8_t *p = rgba.data() + (size_t(row) * size_t(w) + size_t(x)) * 4;
      b.insert(b.end(), {p[2], p[1], p[0]});
      if (depth == 32) b.push_back(p[3]);
    }
  }
  return b;
}

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

struct Rgb {
  uint8_t r, g, b;
};

// Writes a 24-bit file of w x h pixels given top row first, creating the
// parent directories.
inline void WriteTga(const std::string &path, int w, int h, const std::vector<Rgb> &px) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<uint8_t> rgba;
  for (const Rgb &p : px) rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
  WriteFile(path, TgaBytes(w, h, 24, true, rgba));
}

// A w x h image of one colour.
inline void WriteSolidTga(const std::string &path, int w, int h, Rgb c) {
  WriteTga(path, w, h, std::vector<Rgb>(size_t(w) * size_t(h), c));
}

}  // namespace kovtest

#endif
