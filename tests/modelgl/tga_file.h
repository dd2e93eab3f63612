// Small Targa files for the model GL tests.
#ifndef KOV_TESTS_MODELGL_TGA_FILE_H
#define KOV_TESTS_MODELGL_TGA_FILE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kovtest {

struct Rgb {
    uint8_t r, g, b;
};

// Writes an uncompressed 24-bit Targa file of w x h pixels given top row
// first, creating the parent directories.
inline void WriteTga(const std::string &path, int w, int h, const std::vector<Rgb> &px)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = uint8_t(w & 0xFF);
    b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h & 0xFF);
    b[15] = uint8_t(h >> 8);
    b[16] = 24;
    b[17] = 0x20;  // top row first
    for (const Rgb &p : px) b.insert(b.end(), {p.b, p.g, p.r});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// A w x h image of one colour.
inline void WriteSolidTga(const std::string &path, int w, int h, Rgb c)
{
    WriteTga(path, w, h, std::vector<Rgb>(size_t(w) * size_t(h), c));
}

}  // namespace kovtest

#endif
