// libFuzzer target: the Targa readers (file, fast RGBA, memory, segments) on
// arbitrary bytes, and the writer on whatever they read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_util.h"
#include "util/tga.h"

namespace {

// Bound on segment reads per input.
constexpr int MAX_SEGMENT_READS = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fuzz::MemFile in("tga_in"), out("tga_out");
  if (!in.Set(data, size)) return 0;
  const char *path = in.c_str();
  const int depths[] = {8, 15, 16, 24, 32};
  // The last input byte picks the depth asked for: 7 gives 7 % 5 = 2, so 16 bits. Empty input has
  // no last byte and takes 8.
  const int dest = depths[size ? data[size - 1] % 5 : 0];
  const uint64_t pixels = fuzz::TgaHeaderPixels(data, size);
  const uint64_t buffer_bytes = pixels * (dest == 8 ? 1 : dest <= 16 ? 2 : 4);
  const bool small = pixels <= fuzz::kFullPassMaxPixels;

  TgaData td{};
  // Images of middling size skip the full reads: only small ones, or ones whose buffer would pass
  // TgaMaxBufferBytes, get them.
  if (small || buffer_bytes > TgaMaxBufferBytes) {
    if (TgaReadFromFile(path, &td, dest) == TgaSuccess && small) {
      const int file_depths[] = {8, 24, 32};
      out.Set(nullptr, 0);
      TgaWriteToFile(out.c_str(), &td, file_depths[td.width % 3]);
    }
    TgaDestroyData(&td);
    TgaReadFromData(data, &td, dest, size);
    TgaDestroyData(&td);
  }
  if (small) {
    int w = 0, h = 0;
    free(TgaReadFromFileFastRGBA(path, &w, &h, 0));
    if (TgaStartReadPartialFromFile(path, &td, dest) == TgaSuccess) {
      // Byte 18 is the first one after the 18-byte Targa header. It may be 0, so the loop is also
      // bounded by MAX_SEGMENT_READS. The 64-bit product keeps width times height from overflowing
      // an int.
      const int run = size > 18 ? data[18] : 1;
      for (int i = 0; i < MAX_SEGMENT_READS && td.cur_load_pixel < int64_t(td.width) * td.height;
           i++)
        if (TgaReadPartialFromFile(&td, dest, run) != TgaSuccess) break;
    }
    TgaDestroyData(&td);
  }
  TgaReadHeaderFromData(data, &td, size);
  TgaDestroyData(&td);
  TgaTestFile(path);
  return 0;
}
