// Reading a 2048 x 2048 32-bit Targa file: the library's readers against
// stb_image on the same file, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "util/tga.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr int SIDE = 2048;

// The benchmark image, written once per run (bottom row first, as most
// Targa writers do) and removed at exit.
const std::string &ImagePath() {
  // The lambda runs on the first call only and its result is kept, so later calls return the same
  // path without writing the file again.
  static const std::string path = [] {
    char tmpl[] = "/tmp/bench_tga_XXXXXX";
    // mkstemp replaces the X characters in tmpl and creates the file. The descriptor is closed at
    // once because the data is written through fopen on the same name.
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    // 18 header bytes plus 2048 * 2048 * 4 = 16,777,216 pixel bytes. The vector starts zeroed, so
    // header bytes not set below stay 0.
    std::vector<uint8_t> file(18 + size_t(SIDE) * SIDE * 4);
    file[2] = 2;
    // Width and height are stored low byte first: 2048 is 0x0800, which gives 0x00 and then 0x08.
    file[12] = SIDE & 0xFF;
    file[13] = SIDE >> 8;
    file[14] = SIDE & 0xFF;
    file[15] = SIDE >> 8;
    file[16] = 32;
    file[17] = 0x08;  // 8 alpha bits, bottom row first
    // A fixed seed gives the same pixels in each run. The top byte of the state is taken because
    // the low bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    for (size_t i = 18; i < file.size(); i++) {
      seed = seed * 1664525u + 1013904223u;
      file[i] = uint8_t(seed >> 24);
    }
    FILE *fp = fopen(tmpl, "wb");
    if (fp) {
      fwrite(file.data(), 1, file.size(), fp);
      fclose(fp);
    }
    // A lambda without captures can use this string because it is static. It is built before
    // atexit registers the handler, so it is destroyed after the handler has run; path finishes
    // its construction later and is already gone by then.
    static std::string keep = tmpl;
    atexit([] { unlink(keep.c_str()); });
    return std::string(tmpl);
  }();
  return path;
}

void SetBytes(benchmark::State &state) {
  // The cast comes first so that the product is formed in 64 bits: at 128 iterations it already
  // reaches 2^31.
  state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4);
}

void BM_TgaReadFromFile(benchmark::State &state) {
  // Asking for the path before the loop keeps the writing of the file out of the timing.
  const std::string &path = ImagePath();
  for (auto _ : state) {
    TgaData td{};
    if (TgaReadFromFile(path.c_str(), &td, 32) != TgaSuccess) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(td.data);
    TgaDestroyData(&td);
  }
  SetBytes(state);
}
BENCHMARK(BM_TgaReadFromFile)->Unit(benchmark::kMillisecond);

void BM_TgaReadFromFileFastRGBA(benchmark::State &state) {
  const std::string &path = ImagePath();
  for (auto _ : state) {
    int w = 0, h = 0;
    uint8_t *rgba = TgaReadFromFileFastRGBA(path.c_str(), &w, &h, 0);
    if (!rgba) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(rgba);
    free(rgba);
  }
  SetBytes(state);
}
BENCHMARK(BM_TgaReadFromFileFastRGBA)->Unit(benchmark::kMillisecond);

void BM_StbImageLoad(benchmark::State &state) {
  const std::string &path = ImagePath();
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the output matches the
    // library's RGBA; n receives the file's own channel count.
    stbi_uc *px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) state.SkipWithError("stb_image failed");
    benchmark::DoNotOptimize(px);
    stbi_image_free(px);
  }
  SetBytes(state);
}
BENCHMARK(BM_StbImageLoad)->Unit(benchmark::kMillisecond);

constexpr int kGreySide = 1024;

// A 1024 x 1024 8-bit grey Targa file (bottom row first), written once.
const std::string &GreyImagePath() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/bench_tga_grey_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    // One byte per pixel: 18 + 1,048,576 bytes. Byte 17 is left at 0, which means no alpha bits
    // and bottom row first.
    std::vector<uint8_t> file(18 + size_t(kGreySide) * kGreySide);
    file[2] = 3;
    file[12] = kGreySide & 0xFF;
    file[13] = kGreySide >> 8;
    file[14] = kGreySide & 0xFF;
    file[15] = kGreySide >> 8;
    file[16] = 8;
    uint32_t seed = 777;
    for (size_t i = 18; i < file.size(); i++) {
      seed = seed * 1664525u + 1013904223u;
      file[i] = uint8_t(seed >> 24);
    }
    FILE *fp = fopen(tmpl, "wb");
    if (fp) {
      fwrite(file.data(), 1, file.size(), fp);
      fclose(fp);
    }
    static std::string keep = tmpl;
    atexit([] { unlink(keep.c_str()); });
    return std::string(tmpl);
  }();
  return path;
}

// The grey file to RGBA by the library and by stb_image in the same run;
// ratio is the library's speed over stb_image's. MB are RGBA output bytes.
void BM_TgaGreyRGBAVsStbImage(benchmark::State &state) {
  const std::string &path = GreyImagePath();
  // 1024 * 1024 * 4 / 1e6 = 4.194304 MB for each decoded image.
  const double mb = double(kGreySide) * kGreySide * 4 / 1e6;
  double tga_s = 0.0, stb_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    int w = 0, h = 0;
    uint8_t *rgba = TgaReadFromFileFastRGBA(path.c_str(), &w, &h, 0);
    if (!rgba) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(rgba);
    free(rgba);
    // This reading ends the first interval and starts the second. Each interval covers both the
    // decoding and the release of its buffer.
    const double t1 = bench::CpuNow();
    int n = 0;
    stbi_uc *px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) state.SkipWithError("stb_image failed");
    benchmark::DoNotOptimize(px);
    stbi_image_free(px);
    const double t2 = bench::CpuNow();
    tga_s += (t1 - t0);
    stb_s += (t2 - t1);
  }
  const double it = double(state.iterations());
  state.counters["tga_MBps"] = mb * it / tga_s;
  state.counters["stb_MBps"] = mb * it / stb_s;
  // Both sides produce the same number of bytes, so the speed ratio is the inverse ratio of the
  // times: 2.0 for stb_image against 0.5 for the library gives 4.
  state.counters["ratio"] = stb_s / tga_s;
}
BENCHMARK(BM_TgaGreyRGBAVsStbImage)->Unit(benchmark::kMillisecond);

}  // namespace
