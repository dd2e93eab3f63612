// Reading a large generated MOX model file (about 40 MB of primitives) with
// MOXLoadModel in both input modes, against plain reads of the same bytes;
// and writing the records back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "models/mox.h"
#include "util/fio.h"

namespace {

// Times the model loader and saver on one generated text model that is built at the first File()
// call and then shared by the benchmarks. The ModelFile keeps that text in three forms: a
// temporary file for the stream readers, the whole string whose size gives the throughput figures,
// and split lines for the in-memory mode. Benchmarks fetch it before their timing loop, so
// generation is not measured. Loaded records go back through Free, outside the measured time.
constexpr int MODELS = 40;
constexpr int TRIANGLES_PER_MODEL = 5000;
constexpr int QUADS_PER_MODEL = 1500;
constexpr int POLYGONS_PER_MODEL = 300;

// The constructor does all the work, and the path, text and lines must describe the same bytes, or
// the rates of the two input modes could not be compared.
struct ModelFile {
  std::string path;
  std::string text;
  std::vector<std::string> lines;

  ModelFile() {
    text +=
        "begin_header\nversion 2 0\ncreator bench\ntexture_load skin skin.tga 0.5\n"
        "color hull 0.5 0.5 0.5 1 0.2 0.8 0.1 0.3 0\nend_header\n";
    char buf[256];
    for (int m = 0; m < MODELS; m++) {
      text += "type 2\nrange 2000\n";
      snprintf(buf, sizeof buf, "begin_model part%d\n# generated part %d\n", m, m);
      text += buf;
      text +=
          "translate 1.5 -2.25 3\nrotate 90 10 20\ncolor 0.8 0.7 0.6 1 0.2 0.8 0.1 0.3 0\n"
          "texture_select skin\nbegin_triangles\n";
      // Vertices vary so that the numbers differ from line to line. For m = 1, t = 98, k = 2 the
      // position is 98 * 0.125 + 2 = 14.25, 3.5 - 1.5 = 2 and (98 % 97) * 0.0625 = 0.0625.
      for (int t = 0; t < TRIANGLES_PER_MODEL; t++) {
        for (int k = 0; k < 3; k++) {
          double x = t * 0.125 + k, y = m * 3.5 - k * 0.75, z = (t % 97) * 0.0625;
          snprintf(buf, sizeof buf,
                   " normal 0.000000 0.000000 1.000000\n texcoord %f %f 0.000000\n %f %f %f\n",
                   k * 0.5, t * 0.001, x, y, z);
          text += buf;
        }
      }
      text += "end_triangles\ntexture_off\nbegin_quads\n";
      // Counts vertices, not quads: 1500 * 4 = 6000 per model, written in one run with nothing
      // between one quad and the next.
      for (int q = 0; q < QUADS_PER_MODEL * 4; q++) {
        snprintf(buf, sizeof buf, " normal 0 1 0\n %f %f %f\n", q * 0.5, q * 0.25, m * 1.0);
        text += buf;
      }
      text += "end_quads\n";
      for (int p = 0; p < POLYGONS_PER_MODEL; p++) {
        text += "begin_polygon\n";
        for (int k = 0; k < 6; k++) {
          // The fraction is literal text after an integer, so a negative p - k moves away from
          // zero: p = 0, k = 5 gives "5.5 -5.25 5".
          snprintf(buf, sizeof buf, " normal 0 0 1\n %d.5 %d.25 %d\n", p + k, p - k, k);
          text += buf;
        }
        text += "end_polygon\n";
      }
      text += "untranslate\nunrotate\n";
      snprintf(buf, sizeof buf, "end_model part%d\n", m);
      text += buf;
    }

    // Must be a writable array, because mkstemp replaces the six X characters in place; the path
    // is copied only after that.
    char tmpl[] = "/tmp/kov_bench_mox_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    path = tmpl;
    FILE *fp = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), fp);
    // Closing flushes the buffered tail and also closes fd, so this has to come before a benchmark
    // opens the file by path.
    fclose(fp);

    // Splits without keeping the newlines. "begin_header" ends at index 12, so the next line
    // starts at 13. The text ends in a newline, so find succeeds on each pass and start finally
    // equals the size, which ends the loop.
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  ~ModelFile() { unlink(path.c_str()); }
};

const ModelFile &File() {
  // Built once and kept until normal program exit, when the destructor removes the temporary file.
  // Google Benchmark may call a benchmark function several times, and those calls reuse it.
  static ModelFile file;
  return file;
}

// The pointers and counts are copies, so the caller's own variables are not reset and must not be
// used after this call.
void Free(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  MOXMHListDeleteAll(&mh, &nmh);
  MOXModelListDeleteAll(&models, &nmodels);
}

void BM_MOXLoadModelStream(benchmark::State &state) {
  const ModelFile &file = File();
  for (auto _ : state) {
    FILE *fp = FOpen(file.path.c_str(), "rb");
    // Declared inside the loop so that each load starts from empty lists rather than from ones
    // already freed.
    MOXMHItem **mh = nullptr;
    MOXModel **models = nullptr;
    int nmh = 0, nmodels = 0;
    // A null first argument with an open stream selects stream input; BM_MOXLoadModelLines passes
    // the reverse. After an error the rest of this iteration still runs, so the stream is closed
    // and Free is called.
    if (MOXLoadModel(nullptr, fp, &mh, &nmh, &models, &nmodels, nullptr, nullptr) != 0)
      state.SkipWithError("load failed");
    FClose(fp);
    benchmark::DoNotOptimize(models);
    state.PauseTiming();
    Free(mh, nmh, models, nmodels);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_MOXLoadModelStream)->Unit(benchmark::kMillisecond);

void BM_MOXLoadModelLines(benchmark::State &state) {
  const ModelFile &file = File();
  // Holds borrowed pointers into file.lines, which stay valid because the shared file is const and
  // outlives the benchmark.
  std::vector<const char *> lines;
  for (const std::string &l : file.lines) lines.push_back(l.c_str());
  // The call takes no line count, so a null pointer marks the end of the array.
  lines.push_back(nullptr);
  for (auto _ : state) {
    MOXMHItem **mh = nullptr;
    MOXModel **models = nullptr;
    int nmh = 0, nmodels = 0;
    if (MOXLoadModel(lines.data(), nullptr, &mh, &nmh, &models, &nmodels, nullptr, nullptr) != 0)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(models);
    state.PauseTiming();
    Free(mh, nmh, models, nmodels);
    state.ResumeTiming();
  }
  // Uses the full text size, newlines included, although the lines hold none, so the rate compares
  // directly with the stream mode.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_MOXLoadModelLines)->Unit(benchmark::kMillisecond);

// The same bytes read in blocks: the floor set by the file system.
void BM_PlainFread(benchmark::State &state) {
  const ModelFile &file = File();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    FILE *fp = fopen(file.path.c_str(), "rb");
    size_t total = 0, n;
    while ((n = fread(buf.data(), 1, buf.size(), fp)) > 0) total += n;
    fclose(fp);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);

// The same bytes read one character at a time, as the stream readers do.
void BM_PlainFgetc(benchmark::State &state) {
  const ModelFile &file = File();
  for (auto _ : state) {
    FILE *fp = fopen(file.path.c_str(), "rb");
    long lines = 0;
    // An int, since EOF must stay distinct from all 256 byte values.
    int c;
    while ((c = fgetc(fp)) != EOF) lines += c == '\n';
    fclose(fp);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_PlainFgetc)->Unit(benchmark::kMillisecond);

// Writing the records back compactly; bytes are those of the source file.
void BM_MOXSaveModel(benchmark::State &state) {
  const ModelFile &file = File();
  FILE *fp = FOpen(file.path.c_str(), "rb");
  MOXMHItem **mh = nullptr;
  MOXModel **models = nullptr;
  int nmh = 0, nmodels = 0;
  // Loaded once before the loop; only saving is timed, and each iteration writes the same records.
  MOXLoadModel(nullptr, fp, &mh, &nmh, &models, &nmodels, nullptr, nullptr);
  FClose(fp);
  // Discards the output, so disk writes do not enter the result.
  FILE *sink = fopen("/dev/null", "w");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        MOXSaveModel(nullptr, sink, mh, nmh, models, nmodels, 1, 0, nullptr, nullptr));
  fclose(sink);
  Free(mh, nmh, models, nmodels);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_MOXSaveModel)->Unit(benchmark::kMillisecond);

// The stream reader and its lower bound in the same run;
// ratio is reader speed over lower-bound speed (1 is the bound). Freeing the
// records is not reading and is left out.
void BM_MOXLoadVsLowerBound(benchmark::State &state) {
  const ModelFile &file = File();
  const double mb = static_cast<double>(file.text.size()) / 1e6;
  double reader_s = 0.0, bound_s = 0.0;
  for (auto _ : state) {
    const double t0 = bench::CpuNow();
    FILE *fp = FOpen(file.path.c_str(), "rb");
    MOXMHItem **mh = nullptr;
    MOXModel **models = nullptr;
    int nmh = 0, nmodels = 0;
    if (MOXLoadModel(nullptr, fp, &mh, &nmh, &models, &nmodels, nullptr, nullptr) != 0)
      state.SkipWithError("load failed");
    FClose(fp);
    benchmark::DoNotOptimize(models);
    const double t1 = bench::CpuNow();
    Free(mh, nmh, models, nmodels);
    // A second reading after Free keeps the cleanup out of both sums.
    const double t1b = bench::CpuNow();
    benchmark::DoNotOptimize(bench::ReadSplitStrtod(file.path.c_str()));
    const double t2 = bench::CpuNow();
    reader_s += (t1 - t0);
    bound_s += (t2 - t1b);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["reader_MBps"] = mb * it / reader_s;
  state.counters["bound_MBps"] = mb * it / bound_s;
  // Both sides cover the same bytes, so the size cancels: 4 s for the reader against 1 s for the
  // bound gives 0.25.
  state.counters["ratio"] = bound_s / reader_s;
}
BENCHMARK(BM_MOXLoadVsLowerBound)->Unit(benchmark::kMillisecond);

}  // namespace
