// libFuzzer target: the Targa readers (file, fast RGBA, memory, segments) on
// arbitrary bytes, and the writer on whatever they read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/tga.h"

namespace {

// Images up to this many pixels go through every reader and the writer.
// Larger ones only through the paths that refuse them before allocating:
// poisoning the shadow of a huge buffer would make each run slow.
constexpr uint64_t FULL_PASS_MAX_PIXELS = uint64_t(1) << 16;
// Bound on segment reads per input.
constexpr int MAX_SEGMENT_READS = 4096;

// An in-memory file reachable by path, rewritten for every input.
struct MemFile {
  int fd = -1;
  std::string path;
  explicit MemFile(const char *name) {
    fd = memfd_create(name, 0);
    if (fd >= 0) path = "/proc/self/fd/" + std::to_string(fd);
  }
  bool Set(const uint8_t *data, size_t size) const {
    if (fd < 0 || ftruncate(fd, 0) != 0) return false;
    return size == 0 || pwrite(fd, data, size, 0) == ssize_t(size);
  }
};

uint64_t HeaderPixels(const uint8_t *data, size_t size) {
  if (size < 16) return 0;
  const uint64_t w = data[12] | (data[13] << 8), h = data[14] | (data[15] << 8);
  return w * h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemFile in("tga_in"), out("tga_out");
  if (!in.Set(data, size)) return 0;
  const char *path = in.path.c_str();
  const int depths[] = {8, 15, 16, 24, 32};
  const int dest = depths[size ? data[size - 1] % 5 : 0];
  const uint64_t pixels = HeaderPixels(data, size);
  const uint64_t buffer_bytes = pixels * (dest == 8 ? 1 : dest <= 16 ? 2 : 4);
  const bool small = pixels <= FULL_PASS_MAX_PIXELS;

  TgaData td{};
  if (small || buffer_bytes > TgaMaxBufferBytes) {
    if (TgaReadFromFile(path, &td, dest) == TgaSuccess && small) {
      const int file_depths[] = {8, 24, 32};
      out.Set(nullptr, 0);
      TgaWriteToFile(out.path.c_str(), &td, file_depths[td.width % 3]);
    }
    TgaDestroyData(&td);
    TgaReadFromData(data, &td, dest, size);
    TgaDestroyData(&td);
  }
  if (small) {
    int w = 0, h = 0;
    free(TgaReadFromFileFastRGBA(path, &w, &h, 0));
    if (TgaStartReadPartialFromFile(path, &td, dest) == TgaSuccess) {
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
