// Targa image types: uncompressed true-colour (2) and grey (3) files read;
// colour-mapped (1) and run-length-encoded (9, 10, 11) files are refused with
// the "unsupported" result by every reader, never read as raw pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "util/tga.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 2 x 1 file of the type and depth, top row first, with pixel bytes px.
Bytes TypedTga(int img_type, int depth, const Bytes &px) {
  // The header is 18 bytes, and zeroing it leaves the id length and colour map length at 0, so the
  // pixel bytes follow it directly at offset 18.
  Bytes b(18, 0);
  b[2] = uint8_t(img_type);
  // Width and height are 16-bit little-endian fields. Only their low bytes are set, which is
  // enough for 2 and 1.
  b[12] = 2;
  b[14] = 1;
  b[16] = uint8_t(depth);
  b[17] = 0x20;
  b.insert(b.end(), px.begin(), px.end());
  return b;
}

// Holds the bytes in a temporary file for as long as the object lives. The destructor removes the
// file, so keep the object in scope while a reader uses path() and do not copy it.
class TgaTypeFile {
 public:
  explicit TgaTypeFile(const Bytes &bytes) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array, and the path
    // is taken from it only afterwards.
    char tmpl[] = "/tmp/tga_type_XXXXXX";
    const int fd = mkstemp(tmpl);
    path_ = tmpl;
    if (fd >= 0) close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }
  ~TgaTypeFile() { unlink(path_.c_str()); }
  const char *path() const { return path_.c_str(); }

 private:
  std::string path_;
};

struct TypeCase {
  const char *name;
  int img_type;
  int depth;
  Bytes pixels;
};

const TypeCase kRefused[] = {
    // Two 8-bit colour indices, which would come out as grey levels.
    {"ColourMapped", 1, 8, {0, 1}},
    // Packets: 0x81 repeats the next pixel twice.
    {"RunLengthColourMapped", 9, 8, {0x81, 0}},
    {"RunLengthTrueColour", 10, 24, {0x81, 10, 20, 30}},
    {"RunLengthGrey", 11, 8, {0x81, 77}},
};

class TgaRefusedType : public testing::TestWithParam<TypeCase> {};

TEST_P(TgaRefusedType, EveryReaderRefusesItAsUnsupported) {
  const TypeCase &c = GetParam();
  const Bytes bytes = TypedTga(c.img_type, c.depth, c.pixels);
  TgaTypeFile file(bytes);
  const std::string message = "Image type " + std::to_string(c.img_type) +
                              " (colour-mapped or run-length encoded) is not supported.";

  TgaData td{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(TgaReadFromFile(file.path(), &td, 32), TgaBadValue);
  // This ends the first capture. Google Test allows one stderr capture at a time, so it must come
  // before the next CaptureStderr.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Critical error"), std::string::npos) << err;
  EXPECT_NE(err.find(message), std::string::npos) << err;
  TgaDestroyData(&td);

  testing::internal::CaptureStderr();
  EXPECT_EQ(TgaReadFromFileFastRGBA(file.path(), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(TgaTestFile(file.path()), TgaBadValue);
  TgaData part{};
  EXPECT_EQ(TgaStartReadPartialFromFile(file.path(), &part, 32), TgaBadValue);
  TgaDestroyData(&part);
  TgaData mem{};
  EXPECT_EQ(TgaReadFromData(bytes.data(), &mem, 32, bytes.size()), TgaBadValue);
  TgaDestroyData(&mem);
  // The text of the second capture is dropped, because the other readers are checked by their
  // results alone.
  testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(Types, TgaRefusedType, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<TypeCase> &i) { return i.param.name; });

TEST(TgaReadType, UncompressedTrueColourAndGreyRead) {
  struct {
    const char *name;
    int img_type, depth;
    Bytes pixels;
    uint32_t first, second;  // 0xAARRGGBB
  } cases[] = {
      {"true colour", 2, 24, {10, 20, 30, 40, 50, 60}, 0xFF1E140A, 0xFF3C3228},
      {"grey", 3, 8, {77, 200}, 0xFF4D4D4D, 0xFFC8C8C8},
  };
  // Colour pixels are stored blue, green, red: 10, 20, 30 becomes 0xFF1E140A with full alpha. A
  // grey level fills all three channels, so 77 (0x4D) becomes 0xFF4D4D4D.
  for (const auto &c : cases) {
    TgaTypeFile file(TypedTga(c.img_type, c.depth, c.pixels));
    TgaData td{};
    ASSERT_EQ(TgaReadFromFile(file.path(), &td, 32), TgaSuccess) << c.name;
    uint32_t px[2];
    memcpy(px, td.data, sizeof(px));
    EXPECT_EQ(px[0], c.first) << c.name;
    EXPECT_EQ(px[1], c.second) << c.name;
    TgaDestroyData(&td);
  }
}

}  // namespace
