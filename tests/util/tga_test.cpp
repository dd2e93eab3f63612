// Targa image library: reading every supported depth and row order, buffer
// conversions, damaged and hostile headers, writing, and files made by
// ImageMagick.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "util/tga.h"

namespace {

using Bytes = std::vector<uint8_t>;

// This bit of the descriptor byte, header offset 17, is set when the file's first row is the top
// row of the image. With the bit clear, the file starts at the bottom row.
constexpr int TOP_FIRST = 0x20;
constexpr int BOTTOM_FIRST = 0x00;

// A whole Targa file: header, id, optional colour map bytes, pixel bytes.
Bytes MakeTga(int w, int h, int depth, int desc, const Bytes &pixels, const std::string &id = "",
              int cmap_type = 0, int cmap_len = 0, int cmap_entry_bits = 0) {
  // The 16-bit fields go low byte first: a width of 300 (0x012C) gives b[12] = 0x2C and b[13] =
  // 0x01. The id length has a single byte, so an id passed here must stay within 255 characters.
  // Colour map bytes have no parameter of their own; the caller puts them at the front of the
  // pixels.
  Bytes b(18, 0);
  b[0] = uint8_t(id.size());
  b[1] = uint8_t(cmap_type);
  b[2] = 2;  // true-colour; such a file may still carry a colour map
  b[5] = uint8_t(cmap_len & 0xFF);
  b[6] = uint8_t(cmap_len >> 8);
  b[7] = uint8_t(cmap_entry_bits);
  b[12] = uint8_t(w & 0xFF);
  b[13] = uint8_t(w >> 8);
  b[14] = uint8_t(h & 0xFF);
  b[15] = uint8_t(h >> 8);
  b[16] = uint8_t(depth);
  b[17] = uint8_t(desc);
  for (char ch : id) b.push_back(uint8_t(ch));
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Blue ends up in the lowest byte and alpha in the highest. Unsigned parameters keep 255 << 24
// from overflowing an int. A component above 255 would spill into its neighbour, so callers pass
// byte values.
uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Takes pixel i, counted row by row from the start of the buffer, in host byte order. memcpy
// avoids any demand on the alignment of the byte buffer. There is no bounds check, so i must be
// below width x height and the buffer must hold 4-byte pixels.
uint32_t Word(const TgaData &td, int i) {
  uint32_t v;
  memcpy(&v, td.data + size_t(i) * 4, 4);
  return v;
}

// The same for the 2-byte pixels of 15 and 16-bit buffers.
uint16_t Half(const TgaData &td, int i) {
  uint16_t v;
  memcpy(&v, td.data + size_t(i) * 2, 2);
  return v;
}

// Copies the pixels out, so the result can outlive TgaDestroyData, but the record must still hold
// its data and size at the time of the call. It fits 32-bit buffers only.
std::vector<uint32_t> Words(const TgaData &td) {
  std::vector<uint32_t> out(size_t(td.width) * td.height);
  for (size_t i = 0; i < out.size(); i++) out[i] = Word(td, int(i));
  return out;
}

// Gives a test its own temporary directory and helpers to put files there and read them back.
class TgaFiles : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on to build paths
  // from an empty directory name.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  std::string Path(const std::string &name) const { return dir_ + "/" + name; }
  std::string Write(const std::string &name, const Bytes &bytes) const {
    const std::string p = Path(name);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so its bytes are on hand for whoever opens the returned path.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
  // A file that cannot be opened gives an empty vector, so tests check the size before they index
  // into the result.
  static Bytes Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  kovtest::TempDir tmp_{"tga_test"};
  // Must stay declared after tmp_, because members are initialised in declaration order and this
  // one takes its value from tmp_.
  std::string dir_ = tmp_.path();
};

// ---- depths and row orders ---------------------------------------------------

// A 3 x 2 image, top row first: red, green, blue / grey 10-20-30, black, (200,100,50).
struct Rgba {
  uint8_t r, g, b, a;
};
// Pure red, green and blue make a swapped channel visible. Pixel 4 is black, which the RGBA reader
// treats specially in files without alpha, and the varied alpha values show whether a 32-bit
// file's fourth byte survives.
const Rgba kImage[6] = {{255, 0, 0, 10},   {0, 255, 0, 20}, {0, 0, 255, 30},
                        {10, 20, 30, 255}, {0, 0, 0, 0},    {200, 100, 50, 128}};
// Grey files have their own values, since an 8-bit pixel cannot carry the colours above. The first
// one is 0 to reach the black case.
const uint8_t kGrey[6] = {0, 64, 128, 192, 255, 7};

// File pixel bytes of the 3 x 2 image at the depth, rows in the given order.
Bytes FilePixels(int depth, bool top_first) {
  Bytes px;
  for (int fr = 0; fr < 2; fr++) {
    // Maps a file row to an image row. In a bottom-first file, row 0 holds image row 1, so fr = 0
    // and col = 2 give i = 5, the pixel (200,100,50).
    const int row = top_first ? fr : 1 - fr;
    for (int col = 0; col < 3; col++) {
      const int i = row * 3 + col;
      if (depth == 8) {
        px.push_back(kGrey[i]);
        continue;
      }
      // Targa stores blue, green, red and then alpha, so the pixel (200,100,50) is written as 50,
      // 100, 200.
      px.insert(px.end(), {kImage[i].b, kImage[i].g, kImage[i].r});
      if (depth == 32) px.push_back(kImage[i].a);
    }
  }
  return px;
}

// The word TgaReadFromFile should produce for image pixel i. Files without alpha give 255 even for
// black, unlike TgaReadFromFileFastRGBA, which gives black alpha 0 at those depths.
uint32_t Expected32(int depth, int i) {
  if (depth == 8) return Argb(255, kGrey[i], kGrey[i], kGrey[i]);
  const Rgba &p = kImage[i];
  return Argb(depth == 32 ? p.a : 255, p.r, p.g, p.b);
}

struct OrderCase {
  const char *name;
  int depth;
  bool top_first;
};

const OrderCase kOrderCases[] = {
    {"grey_bottom_first", 8, false},  {"grey_top_first", 8, true},
    {"rgb_bottom_first", 24, false},  {"rgb_top_first", 24, true},
    {"rgba_bottom_first", 32, false}, {"rgba_top_first", 32, true},
};

// Joins the temporary directory to the parameter, so each TEST_P below runs once for every depth
// and row order in the table.
class TgaOrder : public TgaFiles, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TgaOrder, ReadsInto32BitBufferTopRowFirst) {
  const OrderCase &c = GetParam();
  const std::string p = Write("img.tga", MakeTga(3, 2, c.depth, c.top_first ? TOP_FIRST : 0,
                                                 FilePixels(c.depth, c.top_first)));
  // Asking for 24 bits also yields 4-byte pixels: data_depth is 32 for both requests, while depth
  // goes on reporting the depth of the file.
  for (int dest : {24, 32}) {
    TgaData td{};
    ASSERT_EQ(TgaReadFromFile(p.c_str(), &td, dest), TgaSuccess);
    EXPECT_EQ(td.width, 3);
    EXPECT_EQ(td.height, 2);
    EXPECT_EQ(td.data_depth, 32);
    EXPECT_EQ(td.depth, c.depth);
    for (int i = 0; i < 6; i++) EXPECT_EQ(Word(td, i), Expected32(c.depth, i)) << "pixel " << i;
    TgaDestroyData(&td);
    // Destroying resets the record as well as releasing it. A position of -1 is distinct from 0,
    // which a started segment read reports before its first pixels.
    EXPECT_EQ(td.cur_load_pixel, -1);
    EXPECT_EQ(td.data, nullptr);
  }
}

TEST_P(TgaOrder, ReadsAsRGBABytesWithBlackTransparentBelow32Bits) {
  const OrderCase &c = GetParam();
  const std::string p = Write("img.tga", MakeTga(3, 2, c.depth, c.top_first ? TOP_FIRST : 0,
                                                 FilePixels(c.depth, c.top_first)));
  // Starting at -1 shows up a reader that leaves the outputs unset.
  int w = -1, h = -1;
  uint8_t *rgba = TgaReadFromFileFastRGBA(p.c_str(), &w, &h, 0);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  for (int i = 0; i < 6; i++) {
    const uint8_t *t = rgba + i * 4;
    if (c.depth == 8) {
      // Grey 0 becomes fully transparent; any other grey is opaque.
      const uint8_t g = kGrey[i];
      EXPECT_EQ(Bytes(t, t + 4), (Bytes{g, g, g, uint8_t(g ? 255 : 0)})) << i;
    } else {
      const Rgba &e = kImage[i];
      const bool black = (e.r | e.g | e.b) == 0;
      // A 32-bit file keeps its stored alpha, whatever the colour. Below that, alpha is derived: 0
      // for exact black and 255 otherwise.
      const uint8_t a = c.depth == 32 ? e.a : (black ? 0 : 255);
      EXPECT_EQ(Bytes(t, t + 4), (Bytes{e.r, e.g, e.b, a})) << i;
    }
  }
  // The RGBA reader hands back a plain buffer that the caller owns and releases with free, not
  // with TgaDestroyData.
  free(rgba);
}

TEST_P(TgaOrder, ReadsFromMemoryLikeFromFile) {
  const OrderCase &c = GetParam();
  const Bytes file =
      MakeTga(3, 2, c.depth, c.top_first ? TOP_FIRST : 0, FilePixels(c.depth, c.top_first));
  TgaData td{};
  // The last argument is the number of bytes available, header included, which lets the reader
  // tell how many pixels are really there.
  const int st = TgaReadFromData(file.data(), &td, 32, file.size());
  if (c.depth == 8) {
    // The memory reader takes 24 and 32-bit images only.
    EXPECT_EQ(st, TgaBadValue);
  } else {
    ASSERT_EQ(st, TgaSuccess);
    for (int i = 0; i < 6; i++) EXPECT_EQ(Word(td, i), Expected32(c.depth, i)) << i;
  }
  TgaDestroyData(&td);
}

// The generator turns the name field into the test suffix. GoogleTest needs such names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Depths, TgaOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TgaFiles, BottomFirstTwoByTwoPutsTheFilesLastPixelsInTheFirstRow) {
  // File rows: bottom (1,2,3)(4,5,6), then top (7,8,9)(10,11,12), as blue, green, red.
  const std::string p =
      Write("b.tga", MakeTga(2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  TgaData td{};
  ASSERT_EQ(TgaReadFromFile(p.c_str(), &td, 32), TgaSuccess);
  // The third file pixel, bytes 7, 8, 9, is blue 7, green 8, red 9. It starts the file's second
  // row, which is the top of the image, so it comes first in the buffer.
  EXPECT_EQ(Words(td), (std::vector<uint32_t>{Argb(255, 9, 8, 7), Argb(255, 12, 11, 10),
                                              Argb(255, 3, 2, 1), Argb(255, 6, 5, 4)}));
  TgaDestroyData(&td);
}

// ---- conversions to 16, 15 and 8-bit buffers ---------------------------------

struct ConvCase {
  const char *name;
  int file_depth;  // 8 or 24
  Bytes pixel;     // file bytes of one pixel (grey, or blue, green, red)
  int dest;
  unsigned expect;
};

// Narrow buffers keep the top bits of each channel. For 0xC8, 0x84, 0x18 in 5-6-5 the fields are
// 25, 33 and 3, so the word is 0xCC23. A colour that is not black but whose fields all come out 0
// gets a stand-by dark grey: 0x0821 and 0x0421 hold 1 in each field, and 0x49 is 010 010 01 in
// binary. In the dithered cases blue 20 becomes 4 and so yields 0x49, while blue 10 is clamped to
// 0 and stays black.
const ConvCase kConvCases[] = {
    {"rgb16_white", 24, {255, 255, 255}, 16, 0xFFFF},
    {"rgb16_takes_top_bits",
     24,
     {0x18, 0x84, 0xC8},
     16,
     (0xC8 >> 3) << 11 | (0x84 >> 2) << 5 | 0x18 >> 3},
    {"rgb16_dark_red_is_smallest_non_black", 24, {0, 0, 4}, 16, 0x0821},
    {"rgb16_black_stays_zero", 24, {0, 0, 0}, 16, 0},
    {"grey16", 8, {0x84}, 16, (0x84 >> 3) << 11 | (0x84 >> 2) << 5 | 0x84 >> 3},
    {"rgb15_takes_top_bits",
     24,
     {0x18, 0x84, 0xC8},
     15,
     (0xC8 >> 3) << 10 | (0x84 >> 3) << 5 | 0x18 >> 3},
    {"rgb15_dark_green_is_smallest_non_black", 24, {0, 7, 0}, 15, 0x0421},
    {"grey15_dark_is_smallest_non_black", 8, {3}, 15, 0x0421},
    // Column 0, row 0: red + 2 x (-3), green + 11, blue - 16, then 3-3-2 bits.
    {"rgb8_dithered", 24, {50, 100, 200}, 8, 0xC0 | 0x0C | 0x00},
    {"rgb8_dark_blue_is_smallest_non_black", 24, {20, 0, 0}, 8, 0x49},
    {"rgb8_blue_dithered_to_zero_stays_black", 24, {10, 0, 0}, 8, 0},
    {"grey8_packs_without_dither", 8, {200}, 8, 0xC0 | 0x18 | 0x03},
    {"grey8_dark_is_smallest_non_black", 8, {10}, 8, 0x49},
    {"grey8_black", 8, {0}, 8, 0},
};

class TgaConv : public TgaFiles, public ::testing::WithParamInterface<ConvCase> {};

// A single pixel sits at column 0, row 0, which fixes the dither offsets the 8-bit expectations
// rely on.
TEST_P(TgaConv, ConvertsOnePixel) {
  const ConvCase &c = GetParam();
  const std::string p = Write("c.tga", MakeTga(1, 1, c.file_depth, 0, c.pixel));
  TgaData td{};
  ASSERT_EQ(TgaReadFromFile(p.c_str(), &td, c.dest), TgaSuccess);
  EXPECT_EQ(td.data_depth, c.dest);
  // An 8-bit buffer has one byte per pixel; the 15 and 16-bit ones have two.
  const unsigned got = c.dest == 8 ? td.data[0] : Half(td, 0);
  EXPECT_EQ(got, c.expect) << std::hex << got << " vs " << c.expect;
  TgaDestroyData(&td);
}

INSTANTIATE_TEST_SUITE_P(Buffers, TgaConv, ::testing::ValuesIn(kConvCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Calls the dither functions directly, since the one-pixel conversions above reach only column 0
// of row 0.
TEST(TgaDither, OffsetsByTableRowAndColumnWithClamping) {
  struct Case {
    // A function pointer lets one table drive all three channels. The value 100 leaves room in
    // both directions, so the expected result shows the offset directly: 84 means -16 and 99 means
    // -1.
    uint8_t (*fn)(int, int, int);
    int v, x, y, expect;
  } cases[] = {
      {TgaDitherRedPixel8, 100, 0, 0, 84},     // table 0 even row, column 0: -16
      {TgaDitherRedPixel8, 100, 16, 2, 84},    // column and row wrap
      {TgaDitherRedPixel8, 100, 3, 1, 88},     // odd row, column 3: -12
      {TgaDitherRedPixel8, 5, 0, 0, 0},        // clamped at 0
      {TgaDitherRedPixel8, 0, 1, 1, 0},        // 0 is never dithered (offset would be -5)
      {TgaDitherGreenPixel8, 250, 1, 1, 255},  // table 1 odd row, column 1: +14, clamped
      {TgaDitherGreenPixel8, 100, 15, 0, 99},  // even row, column 15: -1
      {TgaDitherBluePixel8, 100, 0, 0, 94},    // twice table 2: 2 x -3
      {TgaDitherBluePixel8, 100, 17, 3, 80},   // odd row, column 1: 2 x -10
      {TgaDitherBluePixel8, 250, 14, 1, 255},  // 2 x 15, clamped
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.fn(c.v, c.x, c.y), c.expect) << c.v << " at " << c.x << "," << c.y;
}

// ---- damaged and hostile files ----------------------------------------------

TEST_F(TgaFiles, TruncatedDataWarnsAndLeavesMissingPixelsZero) {
  // 4 x 4 pixels of 24 bits with two rows present (bottom rows, as the file is bottom first).
  Bytes two_rows;
  // Blue counts from 1 to 8 while green and red stay fixed, so a pixel's blue value tells its
  // place in the file.
  for (int i = 0; i < 8; i++) two_rows.insert(two_rows.end(), {uint8_t(i + 1), 0x22, 0x33});
  const std::string p = Write("short.tga", MakeTga(4, 4, 24, 0, two_rows));
  TgaData td{};
  // Capturing has to begin before the read and end with GetCapturedStderr before the next capture,
  // as GoogleTest allows one stderr capture at a time.
  testing::internal::CaptureStderr();
  ASSERT_EQ(TgaReadFromFile(p.c_str(), &td, 32), TgaSuccess);
  const std::string err = testing::internal::GetCapturedStderr();
  // The header promises 4 x 4 x 3 = 48 bytes and the file has 8 x 3 = 24. This is a warning only,
  // so the read still succeeds.
  EXPECT_NE(err.find("Targa Library Warning:\n   Filename: " + p +
                     "\n   Reason: Image data size 24 less than header indicated size 48.\n"),
            std::string::npos)
      << err;
  for (int i = 0; i < 8; i++) EXPECT_EQ(Word(td, i), 0u) << "top rows are missing: " << i;
  EXPECT_EQ(Word(td, 8), Argb(255, 0x33, 0x22, 5));   // file row 1 is buffer row 2
  EXPECT_EQ(Word(td, 12), Argb(255, 0x33, 0x22, 1));  // file row 0 is the bottom row
  TgaDestroyData(&td);

  int w = 0, h = 0;
  testing::internal::CaptureStderr();
  uint8_t *rgba = TgaReadFromFileFastRGBA(p.c_str(), &w, &h, 0);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(Bytes(rgba, rgba + 4), (Bytes{0, 0, 0, 0}));
  // Byte 48 is pixel 12, the start of the bottom row, where the first file pixel belongs.
  EXPECT_EQ(Bytes(rgba + 48, rgba + 52), (Bytes{0x33, 0x22, 1, 255}));
  free(rgba);
}

TEST_F(TgaFiles, PartialLastPixelIsMissingButItsBytesCountForRGBA) {
  // Top first, 3 x 1 at 24 bits: one whole pixel and two bytes of the next.
  const std::string p = Write("part.tga", MakeTga(3, 1, 24, TOP_FIRST, {1, 2, 3, 4, 5}));
  TgaData td{};
  testing::internal::CaptureStderr();
  ASSERT_EQ(TgaReadFromFile(p.c_str(), &td, 32), TgaSuccess);
  testing::internal::GetCapturedStderr();
  // The two bytes 4 and 5 do not make a whole pixel, so this reader leaves that pixel at 0, alpha
  // included.
  EXPECT_EQ(Words(td), (std::vector<uint32_t>{Argb(255, 3, 2, 1), 0, 0}));
  TgaDestroyData(&td);
  // The RGBA reader counts the bytes a short file lacks as 0.
  testing::internal::CaptureStderr();
  // The size outputs are optional, so null is accepted for both.
  uint8_t *rgba = TgaReadFromFileFastRGBA(p.c_str(), nullptr, nullptr, 0);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(rgba, nullptr);
  // The second pixel has blue 4 and green 5, with its absent red counted as 0. It is not black, so
  // its alpha is 255. The third has no bytes at all and comes out as transparent black.
  EXPECT_EQ(Bytes(rgba, rgba + 12), (Bytes{3, 2, 1, 255, 0, 5, 4, 255, 0, 0, 0, 0}));
  free(rgba);
  // No pixel bytes at all: no image.
  const std::string empty = Write("empty.tga", MakeTga(2, 2, 24, 0, {}));
  testing::internal::CaptureStderr();
  EXPECT_EQ(TgaReadFromFileFastRGBA(empty.c_str(), nullptr, nullptr, 0), nullptr);
  testing::internal::GetCapturedStderr();
}

// The RGBA reader does not zero its buffer before filling it, so each pixel a
// short file lacks must be zeroed on its own. Rows of 37 pixels put grey rows
// through whole blocks and single tail pixels; the cut falls at row ends, mid
// row and mid pixel, in both row orders. (Sanitizer builds fill fresh memory
// with a pattern, and a freed buffer of the same size filled with one here is
// likely to be handed back, so a pixel left unwritten shows.)
TEST_F(TgaFiles, RGBAReaderZeroesEveryPixelAShortFileLacks) {
  constexpr int kW = 37, kH = 40;
  // present_bytes is how much pixel data follows the header, whatever the header claims.
  struct Case {
    const char *name;
    int depth;
    bool top_first;
    size_t present_bytes;
  };
  // With 37 pixels to a row, 10 x 37 + 20 grey bytes end after 20 pixels of the eleventh row, and
  // 3 x 37 + 34 lack just the last three pixels of the fourth. The 24-bit case has 390 whole
  // pixels and two bytes of the next, 1172 bytes in all.
  const Case cases[] = {
      {"grey_bottom_first_ten_whole_rows", 8, false, 10 * kW},
      {"grey_top_first_cut_mid_row", 8, true, 10 * kW + 20},
      {"grey_bottom_first_cut_in_the_tail_pixels", 8, false, 3 * kW + 34},
      {"rgb_bottom_first_cut_mid_pixel", 24, false, (10 * kW + 20) * 3 + 2},
      {"rgba_top_first_one_pixel", 32, true, 4},
  };
  for (const Case &c : cases) {
    const int sb = c.depth / 8;
    Bytes data(c.present_bytes);
    // Values run from 1 to 251 and are never 0, so a pixel that is present cannot pass for one
    // that was zeroed. The period of 251 does not line up with the rows or with the pixel size, so
    // misplaced data shows too.
    for (size_t k = 0; k < data.size(); k++) data[k] = uint8_t(1 + k % 251);
    const std::string p =
        Write("short.tga", MakeTga(kW, kH, c.depth, c.top_first ? TOP_FIRST : 0, data));
    // What the buffer must hold: every file pixel present (a partial one with
    // its missing bytes 0) in place, all else zero.
    Bytes expect(size_t(kW) * kH * 4, 0);
    // The loop also takes a pixel of which only the first bytes exist; the inner bound then leaves
    // the rest of s at 0.
    for (size_t px = 0; px * sb < data.size(); px++) {
      uint8_t s[4] = {0, 0, 0, 0};
      for (int b = 0; b < sb && px * sb + b < data.size(); b++) s[b] = data[px * sb + b];
      // In a bottom-first file, pixel 40 lies in file row 1 at column 3, which is buffer row 40 -
      // 1 - 1 = 38.
      const size_t row = c.top_first ? px / kW : kH - 1 - px / kW;
      uint8_t *e = &expect[(row * kW + px % kW) * 4];
      if (sb == 1) {
        e[0] = e[1] = e[2] = s[0];
        e[3] = s[0] ? 255 : 0;
      } else {
        // s holds blue, green, red in file order, so the colour bytes are turned round for RGBA.
        e[0] = s[2];
        e[1] = s[1];
        e[2] = s[0];
        e[3] = sb == 4 ? s[3] : ((s[0] | s[1] | s[2]) ? 255 : 0);
      }
    }
    void *stale = malloc(expect.size());
    ASSERT_NE(stale, nullptr);
    memset(stale, 0xAB, expect.size());
    free(stale);
    int w = 0, h = 0;
    testing::internal::CaptureStderr();
    uint8_t *rgba = TgaReadFromFileFastRGBA(p.c_str(), &w, &h, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(rgba, nullptr) << c.name;
    EXPECT_EQ(w, kW) << c.name;
    EXPECT_EQ(h, kH) << c.name;
    // Comparing the whole buffer covers the missing pixels as well as the present ones; the case
    // name tells which layout failed.
    EXPECT_EQ(Bytes(rgba, rgba + expect.size()), expect) << c.name;
    free(rgba);
  }
}

// Runs each bad file through both file readers. They report differently, one with a status and one
// with null, but must refuse the same files.
TEST_F(TgaFiles, RefusesFilesItCannotRead) {
  const std::string dir = Path("subdir");
  // Linux lets a directory be opened for reading but fails the read itself, which is why the
  // expected result is a bad header and not a lack of access.
  mkdir(dir.c_str(), 0700);
  // message is a fragment looked for in the stderr text, so a case may quote just the reason line.
  struct Case {
    const char *name;
    std::string path;
    int result;
    std::string message;
  } cases[] = {
      {"missing file", Path("none.tga"), TgaNoAccess, ""},
      {"shorter than a header", Write("tiny.tga", Bytes(17, 0)), TgaBadHeader, ""},
      {"a directory", dir, TgaBadHeader, ""},
      {"16-bit file", Write("d16.tga", MakeTga(1, 1, 16, 0, {0, 0})), TgaBadValue,
       "Targa Library Critical error:\n   Filename: " + Path("d16.tga") +
           "\n   Reason: Image file depth 16 is not supported.\n"},
      {"15-bit header depth", Write("d15.tga", MakeTga(1, 1, 15, 0, {0, 0})), TgaBadValue,
       "Reason: Invalid bit depth.\n"},
      {"zero width", Write("w0.tga", MakeTga(0, 1, 24, 0, {})), TgaBadValue,
       "Targa Library Moderate error:\n   Filename: " + Path("w0.tga") +
           "\n   Reason: Width of image is less than 1 pixel.\n"},
      {"zero height", Write("h0.tga", MakeTga(1, 0, 24, 0, {})), TgaBadValue,
       "Reason: Height of image is less than 1 pixel.\n"},
  };
  for (const Case &c : cases) {
    TgaData td{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(TgaReadFromFile(c.path.c_str(), &td, 32), c.result) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    // The record is destroyed after a refused read too; the tests do this after failures as well
    // as successes.
    TgaDestroyData(&td);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TgaReadFromFileFastRGBA(c.path.c_str(), nullptr, nullptr, 0), nullptr) << c.name;
    testing::internal::GetCapturedStderr();
  }
  // A 15-bit header depth is noted as 24 bits for the pixel depth.
  TgaData td{};
  testing::internal::CaptureStderr();
  // Reading the header alone accepts depth 15, using the file written by the table above. The
  // refusal comes only when pixels are asked for.
  EXPECT_EQ(TgaReadHeaderFromFile(Path("d15.tga").c_str(), &td), TgaSuccess);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(td.bits_per_pixel, 24);
  EXPECT_EQ(td.depth, 15);
  TgaDestroyData(&td);
  EXPECT_EQ(TgaTestFile(Path("none.tga").c_str()), TgaNoAccess);
}

TEST_F(TgaFiles, RefusesUnsupportedDestinationDepths) {
  const std::string p = Write("ok.tga", MakeTga(1, 1, 24, 0, {1, 2, 3}));
  // The file itself is a valid 24-bit image, so the refusal can come only from the requested
  // depth.
  for (int dest : {0, 12, 48}) {
    TgaData td{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(TgaReadFromFile(p.c_str(), &td, dest), TgaBadValue);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Requested destination buffer depth " + std::to_string(dest) +
                       " is not supported."),
              std::string::npos)
        << err;
    TgaDestroyData(&td);
  }
  TgaData td{};
  // Missing arguments do not share one status: the pixel reader answers TgaBadValue, and the
  // header reader answers TgaNoBuffers for a null path. Callers that tell these apart depend on
  // the difference.
  EXPECT_EQ(TgaReadFromFile(nullptr, &td, 32), TgaBadValue);
  EXPECT_EQ(TgaReadFromFile(p.c_str(), nullptr, 32), TgaBadValue);
  EXPECT_EQ(TgaReadHeaderFromFile(nullptr, &td), TgaNoBuffers);
  EXPECT_EQ(TgaReadFromFileFastRGBA(nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(TgaFiles, WideHeadersNeverCauseShortBuffers) {
  // A width of 256 comes from bytes 0x00 0x01 at offset 12.
  Bytes wide = MakeTga(256, 1, 8, 0, Bytes(256, 9));
  // Checks the test's own file builder first, so a wrong width below points at the reader.
  EXPECT_EQ(wide[12], 0x00);
  EXPECT_EQ(wide[13], 0x01);
  TgaData td{};
  ASSERT_EQ(TgaReadFromFile(Write("w256.tga", wide).c_str(), &td, 32), TgaSuccess);
  EXPECT_EQ(td.width, 256);
  TgaDestroyData(&td);

  // 65535 x 1 with a handful of pixels: a full-size buffer, the rest zero.
  const std::string p1 = Write("w65535.tga", MakeTga(65535, 1, 32, TOP_FIRST, {1, 2, 3, 4}));
  testing::internal::CaptureStderr();
  // The buffer takes 65535 x 4 = 262140 bytes although the file holds one pixel. Its size must
  // follow the header, since callers index by width and height.
  ASSERT_EQ(TgaReadFromFile(p1.c_str(), &td, 32), TgaSuccess);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(td.width, 65535);
  EXPECT_EQ(Word(td, 0), Argb(4, 3, 2, 1));
  // The last pixel proves the buffer reaches its full length and is cleared to the end.
  EXPECT_EQ(Word(td, 65534), 0u);
  TgaDestroyData(&td);

  // 65535 x 65535 x 32 bits needs 17 GB: far past what 32 bits can count,
  // and refused as exhausted memory rather than allocated short.
  const Bytes huge = MakeTga(65535, 65535, 32, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string p2 = Write("huge.tga", huge);
  testing::internal::CaptureStderr();
  // The header read succeeds because it needs no pixel buffer; the shortfall in data brings only a
  // warning.
  EXPECT_EQ(TgaReadHeaderFromFile(p2.c_str(), &td), TgaSuccess);
  const std::string warn = testing::internal::GetCapturedStderr();
  // 65535 x 65535 x 4 = 17179344900. Counted in 32 bits this would wrap to 4294443012, so the
  // exact figure in the message shows that the size is kept in a wider type.
  EXPECT_NE(warn.find("Image data size 8 less than header indicated size 17179344900."),
            std::string::npos)
      << warn;
  TgaDestroyData(&td);
  // Three buffer depths give three different sizes, and even one byte per pixel needs 4294836225
  // bytes.
  for (int dest : {8, 16, 32}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(TgaReadFromFile(p2.c_str(), &td, dest), TgaNoBuffers) << dest;
    testing::internal::GetCapturedStderr();
    // After a refusal no buffer may be left in the record, or a caller could take it for a
    // full-size image.
    EXPECT_EQ(td.data, nullptr);
    TgaDestroyData(&td);
    testing::internal::CaptureStderr();
    // The memory reader is asked for 16 or 32 bits here; the pass with 8 uses 32 instead.
    EXPECT_EQ(TgaReadFromData(huge.data(), &td, dest == 16 ? 16 : 32, huge.size()), TgaNoBuffers);
    TgaDestroyData(&td);
    // A segment read is refused at its start, before any pixels are loaded, so the size has to be
    // checked there and not in the later calls.
    EXPECT_EQ(TgaStartReadPartialFromFile(p2.c_str(), &td, 32), TgaNoBuffers);
    testing::internal::GetCapturedStderr();
    TgaDestroyData(&td);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(TgaReadFromFileFastRGBA(p2.c_str(), nullptr, nullptr, 0), nullptr);
  testing::internal::GetCapturedStderr();
}

TEST_F(TgaFiles, SkipsIdAndColourMapAndNotesFooter) {
  // A true-colour file with a colour map: 3 entries of 24 bits (9 bytes)
  // before the pixels.
  Bytes px = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  // The map bytes are all 9, so a reader that fails to skip them would return Argb(255, 9, 9, 9)
  // as the first pixel.
  px.insert(px.end(), {1, 2, 3, 4, 5, 6});
  // The id takes 5 bytes and the map 3 x 24 / 8 = 9, so the pixels begin at offset 18 + 5 + 9 =
  // 32.
  Bytes file = MakeTga(2, 1, 24, TOP_FIRST, px, "hello", 1, 3, 24);
  // A Targa footer is 26 bytes: two 4-byte offsets, then the signature. The offsets stay 0, as do
  // the last two bytes, so the 16 signature characters alone must be enough for has_footer.
  Bytes footer(26, 0);
  memcpy(footer.data() + 8, "TRUEVISION-XFILE", 16);
  file.insert(file.end(), footer.begin(), footer.end());
  TgaData td{};
  ASSERT_EQ(TgaReadFromFile(Write("cm.tga", file).c_str(), &td, 32), TgaSuccess);
  EXPECT_STREQ(td.id, "hello");
  EXPECT_EQ(td.id_len, 5);
  EXPECT_EQ(td.cmap_size, 9);
  EXPECT_EQ(td.has_footer, 1);
  // data_size runs from the first pixel byte to the end of the file, so it includes the footer and
  // comes to 32, not just the 6 bytes of pixels.
  EXPECT_EQ(td.data_size, 6 + 26);
  EXPECT_EQ(Words(td), (std::vector<uint32_t>{Argb(255, 3, 2, 1), Argb(255, 6, 5, 4)}));
  TgaDestroyData(&td);

  // The same bytes through the memory reader, which has to find the footer from the given size
  // instead of from a file's end.
  ASSERT_EQ(TgaReadFromData(file.data(), &td, 32, file.size()), TgaSuccess);
  EXPECT_EQ(td.has_footer, 1);
  EXPECT_EQ(Words(td), (std::vector<uint32_t>{Argb(255, 3, 2, 1), Argb(255, 6, 5, 4)}));
  TgaDestroyData(&td);
}

TEST(TgaMemory, SizedDataIsNeverReadPastItsEnd) {
  // The header claims 4 pixels; only one and a half are present.
  Bytes file = MakeTga(4, 1, 24, TOP_FIRST, {1, 2, 3, 4, 5});
  TgaData td{};
  testing::internal::CaptureStderr();
  ASSERT_EQ(TgaReadFromData(file.data(), &td, 32, file.size()), TgaSuccess);
  const std::string err = testing::internal::GetCapturedStderr();
  // Data from memory has no path, so the message uses a fixed label in its place.
  EXPECT_NE(err.find("   Filename: Tga data\n"), std::string::npos) << err;
  EXPECT_EQ(Words(td), (std::vector<uint32_t>{Argb(255, 3, 2, 1), 0, 0, 0}));
  TgaDestroyData(&td);

  // Ten bytes cannot hold the 18-byte header, so the given size has to be checked before the
  // header fields are read.
  EXPECT_EQ(TgaReadFromData(file.data(), &td, 32, 10), TgaBadHeader);
  TgaDestroyData(&td);
  EXPECT_EQ(TgaReadFromData(nullptr, &td, 32), TgaNoBuffers);
  testing::internal::CaptureStderr();
  // The memory reader words this message differently from the file reader, so the two texts are
  // checked separately.
  EXPECT_EQ(TgaReadFromData(file.data(), &td, 7, file.size()), TgaBadValue);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Requested destination buffer bit depth 7 not supported."),
            std::string::npos);
  TgaDestroyData(&td);
}

TEST_F(TgaFiles, SegmentReadingMatchesWholeRead) {
  // Seven rows of five pixels do not divide evenly into pairs of rows, so the last segment has to
  // be a short one.
  const int w = 5, h = 7;
  Bytes px;
  // The channels grow at different rates and stay within a byte, the largest being 3 x 34 = 102.
  // Alpha starts at 1, so no loaded pixel equals an unread zero word.
  for (int i = 0; i < w * h; i++)
    px.insert(px.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(i + 1)});
  for (int desc : {0, TOP_FIRST}) {
    const std::string p = Write("seg.tga", MakeTga(w, h, 32, desc, px));
    TgaData whole{}, part{};
    ASSERT_EQ(TgaReadFromFile(p.c_str(), &whole, 32), TgaSuccess);
    // The start call opens the file, makes the buffer and puts the position at 0. The record then
    // carries the open file from one segment to the next until it is destroyed.
    ASSERT_EQ(TgaStartReadPartialFromFile(p.c_str(), &part, 32), TgaSuccess);
    EXPECT_EQ(part.cur_load_pixel, 0);
    // The refused call must leave the position alone, since the next one is expected to end at
    // exactly two rows.
    EXPECT_EQ(TgaReadPartialFromFile(&part, 16, 3), TgaBadValue);  // not the buffer's depth
    // A run of 3 pixels still reads two rows' worth.
    ASSERT_EQ(TgaReadPartialFromFile(&part, 32, 3), TgaSuccess);
    // Three pixels are less than one row of 5, yet the position moves to 10, so a caller cannot
    // assume it advances by the number asked for.
    EXPECT_EQ(part.cur_load_pixel, 2 * w);
    while (part.cur_load_pixel < w * h) ASSERT_EQ(TgaReadPartialFromFile(&part, 32, 4), TgaSuccess);
    // Going two rows at a time, the position would pass 10, 20 and 30 and next reach 40. It must
    // stop at 35, the end of the image.
    EXPECT_EQ(part.cur_load_pixel, w * h);
    EXPECT_EQ(Words(part), Words(whole));
    TgaDestroyData(&whole);
    TgaDestroyData(&part);
    // Destroying the record also gives up the file that the segment calls kept open.
    EXPECT_EQ(part.fp, nullptr);
  }
  TgaData none{};
  // A record that was never started has no buffer to fill.
  EXPECT_EQ(TgaReadPartialFromFile(&none, 32, 10), TgaNoBuffers);

  // Segments are read from 24 and 32-bit files only; the whole read takes grey.
  const std::string grey = Write("seg8.tga", MakeTga(2, 1, 8, 0, {7, 9}));
  TgaData g{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(TgaStartReadPartialFromFile(grey.c_str(), &g, 32), TgaBadValue);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Image file depth 8 is not supported."),
            std::string::npos);
  // A start that is refused must not leave a file open in the record.
  EXPECT_EQ(g.fp, nullptr);
  TgaDestroyData(&g);
  EXPECT_EQ(TgaReadFromFile(grey.c_str(), &g, 32), TgaSuccess);
  TgaDestroyData(&g);
  EXPECT_EQ(TgaStartReadPartialFromFile(nullptr, &g, 32), TgaBadValue);
  EXPECT_EQ(TgaStartReadPartialFromFile(grey.c_str(), nullptr, 32), TgaBadValue);
}

// ---- writing -----------------------------------------------------------------

TEST_F(TgaFiles, WritesType2TopFirstAndReadsBackEveryDepth) {
  // Writes one 32-bit buffer at each file depth, then checks the raw header bytes and the pixels
  // as read back.
  const int w = 3, h = 2;
  std::vector<uint32_t> words;
  for (int i = 0; i < 6; i++) words.push_back(Expected32(32, i));
  TgaData src{};
  src.width = w;
  src.height = h;
  src.data_depth = 32;
  // The record borrows the vector's storage, so it is never passed to TgaDestroyData, and the
  // vector must outlive the writes.
  src.data = reinterpret_cast<uint8_t *>(words.data());
  for (int depth : {8, 24, 32}) {
    const std::string p = Path("out" + std::to_string(depth) + ".tga");
    ASSERT_EQ(TgaWriteToFile(p.c_str(), &src, depth), TgaSuccess);
    const Bytes f = Read(p);
    // Nothing follows the pixels: at 24 bits the file is 18 + 3 x 2 x 3 = 36 bytes long.
    ASSERT_EQ(f.size(), size_t(18 + w * h * depth / 8));
    // The type byte is 2 at every depth, grey included. The width 3 and height 2 stand low byte
    // first, and the final 0x20 marks the top row as first.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, uint8_t(depth), 0x20}));
    TgaData back{};
    ASSERT_EQ(TgaReadFromFile(p.c_str(), &back, 32), TgaSuccess);
    for (int i = 0; i < 6; i++) {
      const Rgba &e = kImage[i];
      uint32_t expect = Argb(depth == 32 ? e.a : 255, e.r, e.g, e.b);
      if (depth == 8) {
        // Grey is the plain mean, rounded down: (200 + 100 + 50) / 3 = 116.
        const unsigned g = (e.r + e.g + e.b) / 3;
        expect = Argb(255, g, g, g);
      }
      EXPECT_EQ(Word(back, i), expect) << depth << " pixel " << i;
    }
    TgaDestroyData(&back);
  }
}

TEST_F(TgaFiles, WritesComponentsOfEveryBufferDepth) {
  // Describes one buffer pixel and the file bytes it must turn into.
  struct Case {
    const char *name;
    int buffer_depth;
    Bytes pixel;  // one buffer pixel in host order
    int file_depth;
    Bytes expect;  // written pixel bytes
  };
  // Copying the value's own bytes puts the pixel in host order, so the cases can be written as
  // numbers and do not depend on the machine's byte order.
  auto h16 = [](uint16_t v) {
    Bytes b(2);
    memcpy(b.data(), &v, 2);
    return b;
  };
  auto w32 = [](uint32_t v) {
    Bytes b(4);
    memcpy(b.data(), &v, 4);
    return b;
  };
  // Narrow fields are shifted to the top of a byte and the low bits stay 0, so full red becomes
  // 0xE0 from 3 bits and 0xF8 from 5. In the first case green 5 gives 5 << 5 = 0xA0 and blue 2
  // gives 2 << 6 = 0x80. The top bit of a 15-bit pixel comes out as alpha 1, not 255. For grey,
  // 15-bit pixels give their red, 16 << 3 = 0x80, while 32-bit ones give the mean, 61 / 3 = 20.
  const Case cases[] = {
      {"8-bit 3-3-2 to bgra", 8, {0xE0 | 0x14 | 0x02}, 32, {0x80, 0xA0, 0xE0, 0}},
      {"8-bit as grey", 8, {0x5A}, 8, {0x5A}},
      {"15-bit with top bit as alpha",
       15,
       h16(0x8000 | 31 << 10 | 1 << 5 | 2),
       32,
       {0x10, 0x08, 0xF8, 1}},
      {"15-bit grey is red", 15, h16(16 << 10), 8, {0x80}},
      {"16-bit 5-6-5", 16, h16(31 << 11 | 63 << 5 | 1), 32, {0x08, 0xFC, 0xF8, 0}},
      {"24 from words, no alpha", 24, w32(Argb(0x77, 1, 2, 3)), 32, {3, 2, 1, 0}},
      {"32 keeps alpha", 32, w32(Argb(0x77, 1, 2, 3)), 32, {3, 2, 1, 0x77}},
      {"32 grey is the mean", 32, w32(Argb(0x77, 10, 20, 31)), 8, {20}},
      {"32 to 24 bits", 32, w32(Argb(0x77, 10, 20, 31)), 24, {31, 20, 10}},
  };
  for (const Case &c : cases) {
    // A copy is needed because the record holds a non-const pointer and the cases are const.
    Bytes buf = c.pixel;
    TgaData td{};
    td.width = td.height = 1;
    td.data_depth = uint8_t(c.buffer_depth);
    td.data = buf.data();
    const std::string p = Path("px.tga");
    ASSERT_EQ(TgaWriteToFile(p.c_str(), &td, c.file_depth), TgaSuccess) << c.name;
    const Bytes f = Read(p);
    // These records have no id, so the pixel bytes start right after the header. Comparing to the
    // end of the file also catches extra bytes.
    EXPECT_EQ(Bytes(f.begin() + 18, f.end()), c.expect) << c.name;
  }
}

TEST_F(TgaFiles, WriterCutsIdAt255Characters) {
  const std::string id(300, 'k');
  uint32_t px = Argb(255, 1, 2, 3);
  TgaData td{};
  td.width = td.height = 1;
  td.data_depth = 32;
  td.data = reinterpret_cast<uint8_t *>(&px);
  // The record borrows both the pixel and the id text, so neither is released through it.
  td.id = const_cast<char *>(id.c_str());
  const std::string p = Path("id.tga");
  ASSERT_EQ(TgaWriteToFile(p.c_str(), &td, 24), TgaSuccess);
  // The writer stores the cut length back in the caller's record, so a write can change its input.
  EXPECT_EQ(td.id_len, 255);
  const Bytes f = Read(p);
  // 255 is the largest id the one-byte length can state. Writing all 300 characters would move the
  // pixels away from where a reader looks for them.
  ASSERT_EQ(f.size(), size_t(18 + 255 + 3));
  EXPECT_EQ(f[0], 255);
  EXPECT_EQ(std::string(f.begin() + 18, f.begin() + 18 + 255), id.substr(0, 255));
  TgaData back{};
  ASSERT_EQ(TgaReadFromFile(p.c_str(), &back, 32), TgaSuccess);
  // The id is used as a C string here, so the reader has to end it with a zero byte even at full
  // length.
  EXPECT_EQ(std::string(back.id), id.substr(0, 255));
  EXPECT_EQ(Word(back, 0), px);
  TgaDestroyData(&back);
}

TEST_F(TgaFiles, WriterRefusesBadArgumentsAndReportsFailedWrites) {
  uint32_t px[4] = {};
  // Builds a record over the four pixels above. Some cases claim more than that, such as 65536 x
  // 1, so the writer must refuse them before it touches the pixels.
  auto rec = [&](int w, int h, int depth) {
    TgaData td{};
    td.width = w;
    td.height = h;
    td.data_depth = uint8_t(depth);
    td.data = reinterpret_cast<uint8_t *>(px);
    return td;
  };
  const std::string p = Path("w.tga");
  TgaData ok = rec(2, 2, 32), nodata = rec(2, 2, 32);
  nodata.data = nullptr;
  // The record is held by value, so one case cannot affect the next through it.
  struct Case {
    const char *name;
    const char *path;
    TgaData td;
    int depth;
    int result;
  } cases[] = {
      {"no path", nullptr, ok, 32, TgaBadValue},
      {"empty path", "", ok, 32, TgaBadValue},
      {"no pixels", p.c_str(), nodata, 32, TgaBadValue},
      {"16-bit file", p.c_str(), ok, 16, TgaBadValue},
      {"unknown buffer depth", p.c_str(), rec(2, 2, 12), 32, TgaBadValue},
      {"wider than a header holds", p.c_str(), rec(65536, 1, 32), 32, TgaBadValue},
      {"zero height", p.c_str(), rec(1, 0, 32), 32, TgaBadValue},
      {"directory missing", "/nonexistent-dir/x.tga", ok, 32, TgaNoFile},
      {"device full", "/dev/full", ok, 32, TgaWriteError},
  };
  // /dev/full can be opened, but writes to it fail for lack of space. The file is only 18 + 16 =
  // 34 bytes, so with buffered output the error may appear only at the flush or close, and it must
  // still be reported.
  for (Case &c : cases) EXPECT_EQ(TgaWriteToFile(c.path, &c.td, c.depth), c.result) << c.name;
  EXPECT_EQ(TgaWriteToFile(p.c_str(), nullptr, 32), TgaBadValue);
}

TEST(TgaReport, PrintsLevelFileAndReason) {
  struct Case {
    int level;
    const char *file;
    std::string expect;
  } cases[] = {
      {0, "a.tga", "Targa Library Warning:\n   Filename: a.tga\n   Reason: r\n"},
      {1, nullptr, "Targa Library Minor error:\n   Reason: r\n"},
      {2, "b", "Targa Library Moderate error:\n   Filename: b\n   Reason: r\n"},
      {3, nullptr, "Targa Library Critical error:\n   Reason: r\n"},
      {7, nullptr, "Targa Library Warning:\n   Reason: r\n"},
  };
  // A null file name leaves out the whole Filename line. Level 7 lies outside the known range of 0
  // to 3 and is printed as a warning.
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    TgaReportError(c.file, "r", c.level);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expect);
  }
  int major = 0, minor = 0;
  // The query returns 0 and fills both outputs; the next check accepts 1 and 5, for example.
  EXPECT_EQ(TgaQueryVersion(&major, &minor), 0);
  EXPECT_EQ(major * 10 + minor, 15);
}

// ---- files written and read by ImageMagick --------------------------------------------

constexpr const char *kConvert = "/usr/bin/convert";

// Runs a shell command, returning its exit status.
int RunShell(const std::string &cmd) {
  // system returns a wait status, not an exit code, so it has to be unpacked. A command ended by a
  // signal gives -1, which no test takes for success. The text goes to the shell as it is, so
  // paths in it must need no quoting.
  const int st = system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A 7 x 5 RGBA source image with every channel varied, as a PAM file.
Bytes SourcePam(Bytes *rgba_out) {
  // These sizes are repeated as text in the header below, so the two must change together. The
  // formulas stay within a byte: the largest red is 6 x 37 + 4 = 226 and the smallest blue is 255
  // - 6 x 4 x 7 = 87.
  const int w = 7, h = 5;
  Bytes rgba;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      rgba.insert(rgba.end(),
                  {uint8_t(x * 37 + y), uint8_t(y * 51 + x * 3), uint8_t(255 - x * y * 7),
                   uint8_t(x == 0 && y == 0 ? 255 : 30 + x * 20 + y * 5)});
  // The black pixel keeps its alpha of 255. A 32-bit file must therefore return it opaque, while a
  // 24-bit file returns it transparent through the RGBA reader.
  rgba[0] = rgba[1] = rgba[2] = 0;  // one pure black pixel
  *rgba_out = rgba;
  std::string hdr = "P7\nWIDTH 7\nHEIGHT 5\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  Bytes pam(hdr.begin(), hdr.end());
  pam.insert(pam.end(), rgba.begin(), rgba.end());
  return pam;
}

// What to ask of convert, and what the header of its output should then say.
struct MagickCase {
  const char *name;
  const char *type;    // ImageMagick -type
  const char *orient;  // ImageMagick -orient
  int depth;           // expected Targa depth
  int desc_top;        // expected descriptor row-order bit
};

const MagickCase kMagickCases[] = {
    {"grey_bottom_first", "Grayscale", "BottomLeft", 8, 0},
    {"grey_top_first", "Grayscale", "TopLeft", 8, TOP_FIRST},
    {"rgb_bottom_first", "TrueColor", "BottomLeft", 24, 0},
    {"rgb_top_first", "TrueColor", "TopLeft", 24, TOP_FIRST},
    {"rgba_bottom_first", "TrueColorAlpha", "BottomLeft", 32, 0},
    {"rgba_top_first", "TrueColorAlpha", "TopLeft", 32, TOP_FIRST},
};

class TgaMagick : public TgaFiles, public ::testing::WithParamInterface<MagickCase> {};

TEST_P(TgaMagick, ReadsConvertOutputPixelForPixel) {
  const MagickCase &c = GetParam();
  if (access(kConvert, X_OK) != 0) GTEST_SKIP() << "ImageMagick convert not installed";
  Bytes src;
  // This call both creates the input file and fills src with the raw pixels for the comparison
  // below.
  Write("src.pam", SourcePam(&src));
  const std::string tga = Path("im.tga"), truth = Path("truth.rgba");
  // ImageMagick writes its rows in memory order and labels the row order by
  // the image's orientation; the truth is its own decoding, turned upright.
  ASSERT_EQ(
      RunShell(std::string(kConvert) + " " + Path("src.pam") + " -type " + c.type + " -orient " +
               c.orient + (c.depth == 32 ? "" : " -alpha off") + " -compress None " + tga),
      0);
  // The RGBA: prefix makes convert write bare pixel bytes without a header, 7 x 5 x 4 = 140 in
  // all.
  ASSERT_EQ(RunShell(std::string(kConvert) + " " + tga + " -auto-orient -depth 8 RGBA:" + truth),
            0);
  const Bytes file = Read(tga), want = Read(truth);
  ASSERT_GE(file.size(), 18u);
  // These checks make sure convert really produced the layout the case is named for. Otherwise the
  // pixel comparison could pass on a different format. The mask drops the descriptor's other bits.
  ASSERT_EQ(file[16], c.depth);
  ASSERT_EQ(file[17] & TOP_FIRST, c.desc_top);
  ASSERT_EQ(want.size(), size_t(7 * 5 * 4));
  // Only red is compared. Grey files are left out because converting to grey changes the values,
  // and bottom-first ones because turning them upright moves the rows.
  if (c.desc_top) {
    // Top-first files hold the source upright; the truth must agree.
    for (size_t i = 0; c.depth != 8 && i < want.size(); i += 4)
      EXPECT_EQ(want[i], src[i]) << "truth differs from source at " << i / 4;
  }

  TgaData td{};
  ASSERT_EQ(TgaReadFromFile(tga.c_str(), &td, 32), TgaSuccess);
  int w = 0, h = 0;
  uint8_t *rgba = TgaReadFromFileFastRGBA(tga.c_str(), &w, &h, 0);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(td.width, 7);
  ASSERT_EQ(td.height, 5);
  for (int i = 0; i < 35; i++) {
    const uint8_t *t = want.data() + i * 4;
    // The two readers differ for files without alpha: the word reader always gives 255, while the
    // RGBA reader makes black transparent, as fast_a works out below.
    const uint8_t a = c.depth == 32 ? t[3] : 255;
    EXPECT_EQ(Word(td, i), Argb(a, t[0], t[1], t[2])) << c.name << " pixel " << i;
    const bool black = (t[0] | t[1] | t[2]) == 0;
    const uint8_t fast_a = c.depth == 32 ? t[3] : (black ? 0 : 255);
    EXPECT_EQ(Bytes(rgba + i * 4, rgba + i * 4 + 4), (Bytes{t[0], t[1], t[2], fast_a}))
        << c.name << " pixel " << i;
  }
  free(rgba);
  TgaDestroyData(&td);
}

INSTANTIATE_TEST_SUITE_P(Files, TgaMagick, ::testing::ValuesIn(kMagickCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The reverse direction: an independent decoder checks the files written here, so a mistake shared
// by this library's reader and writer cannot hide.
TEST_F(TgaFiles, ConvertReadsWhatWeWrite) {
  if (access(kConvert, X_OK) != 0) GTEST_SKIP() << "ImageMagick convert not installed";
  Bytes src;
  // Only the pixels are wanted, so the returned PAM file is dropped.
  SourcePam(&src);
  std::vector<uint32_t> words;
  // Repacks R, G, B, A bytes into words, the form a 32-bit buffer takes.
  for (size_t i = 0; i < src.size(); i += 4)
    words.push_back(Argb(src[i + 3], src[i], src[i + 1], src[i + 2]));
  TgaData td{};
  td.width = 7;
  td.height = 5;
  td.data_depth = 32;
  td.data = reinterpret_cast<uint8_t *>(words.data());
  for (int depth : {8, 24, 32}) {
    const std::string tga = Path("ours.tga"), back = Path("back.rgba");
    ASSERT_EQ(TgaWriteToFile(tga.c_str(), &td, depth), TgaSuccess);
    ASSERT_EQ(RunShell(std::string(kConvert) + " " + tga + " -auto-orient -depth 8 RGBA:" + back),
              0);
    const Bytes got = Read(back);
    ASSERT_EQ(got.size(), src.size());
    for (size_t i = 0; i < src.size(); i += 4) {
      Bytes expect(src.begin() + long(i), src.begin() + long(i) + 4);
      if (depth == 8) {
        // The second pixel is (37, 3, 255), so its grey is 295 / 3 = 98. The file has no alpha, so
        // convert reports it as opaque.
        const uint8_t g = uint8_t((unsigned(src[i]) + src[i + 1] + src[i + 2]) / 3);
        expect = {g, g, g, 255};
      } else if (depth == 24) {
        // A 24-bit file drops the source alpha, so the decoder fills in 255; at 32 bits the source
        // alpha must come back unchanged.
        expect[3] = 255;
      }
      EXPECT_EQ(Bytes(got.begin() + long(i), got.begin() + long(i) + 4), expect)
          << depth << " bits, pixel " << i / 4;
    }
  }
}

}  // namespace
