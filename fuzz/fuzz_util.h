// Helpers shared by the fuzz targets: an in-memory file that carries each
// input to a reader that takes a path, quieting the readers' warnings, checks
// that stop the run, bounds on image sizes named in headers, and the
// comparison of what a writer wrote before and after a read.
#ifndef KOV_FUZZ_FUZZ_UTIL_H
#define KOV_FUZZ_FUZZ_UTIL_H

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Stops the run (a crash libFuzzer reports) when a promised limit is broken.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// An in-memory file reachable by path (/proc/self/fd/N), rewritten for every
// input: no disk, nothing to remove at exit. Make it once (a static) and Set
// it for each input.
class MemFile {
 public:
  // Aborts when no such file can be made.
  explicit MemFile(const char *name) : fd_(memfd_create(name, 0)) {
    if (fd_ < 0) abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemFile(const MemFile &) = delete;
  MemFile &operator=(const MemFile &) = delete;

  // Replaces the contents with the given bytes; false when it cannot.
  bool Set(const uint8_t *data, size_t size) const {
    if (ftruncate(fd_, 0) != 0) return false;
    return size == 0 || pwrite(fd_, data, size, 0) == ssize_t(size);
  }
  const std::string &path() const { return path_; }
  const char *c_str() const { return path_.c_str(); }

 private:
  int fd_;
  std::string path_;
};

// Pixels a Targa header at the start of the bytes names (width times height),
// 0 when the bytes are too short to hold one. Readers allocate and clear a
// buffer of that size before reading a pixel, so a few header bytes can make
// each run slow: harnesses send large images only through the paths that
// refuse them before allocating.
inline uint64_t TgaHeaderPixels(const uint8_t *data, size_t size) {
  if (size < 16) return 0;
  const uint64_t w = data[12] | (data[13] << 8), h = data[14] | (data[15] << 8);
  return w * h;
}

// Pixels the whole-image Targa readers allocate for the bytes: those of the
// header when its type and depth are ones they read, else 0 (text files, say,
// whose bytes 12-15 make a large but unread size).
inline uint64_t TgaReadPixels(const uint8_t *data, size_t size) {
  if (size < 18) return 0;
  const uint8_t type = data[2], depth = data[16];
  if (type == 1 || type == 9 || type == 10 || type == 11) return 0;
  if (depth != 8 && depth != 24 && depth != 32) return 0;
  return TgaHeaderPixels(data, size);
}

// Images up to this many pixels go through every reader.
constexpr uint64_t kFullPassMaxPixels = uint64_t(1) << 16;

// Makes a private directory kov-fuzz-<name>-XXXXXX in /dev/shm (in memory,
// so writers that sync each file stay fast) or else in /tmp, and returns its
// path; aborts when it cannot.
inline std::string MakeTempDir(const char *name) {
  for (const char *base : {"/dev/shm", "/tmp"}) {
    std::string tmpl = std::string(base) + "/kov-fuzz-" + name + "-XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) return tmpl;
  }
  abort();
}

// Replaces the contents of the file at path with the given bytes; false when
// the file cannot be written.
inline bool WriteInput(const std::string &path, const uint8_t *data, size_t size) {
  FILE *fp = fopen(path.c_str(), "wb");
  if (fp == nullptr) return false;
  const bool ok = size == 0 || fwrite(data, 1, size, fp) == size;
  return fclose(fp) == 0 && ok;
}

// Has libFuzzer close the target's standard error (its own output and crash
// reports stay), for readers whose warnings would flood the log. Call from
// LLVMFuzzerInitialize with its arguments.
inline void CloseTargetStderr(int *argc, char ***argv) {
  static std::vector<char *> args(*argv, *argv + *argc);
  static char close_stderr[] = "-close_fd_mask=2";
  args.push_back(close_stderr);
  args.push_back(nullptr);
  *argv = args.data();
  *argc = static_cast<int>(args.size()) - 1;
}

// Sends what is written to stderr to /dev/null for the life of the record.
// Sanitizer reports go to the descriptor directly and still show.
class QuietStderr {
 public:
  QuietStderr() : saved_(stderr) {
    static FILE *null = fopen("/dev/null", "w");
    if (null != nullptr) stderr = null;
  }
  ~QuietStderr() { stderr = saved_; }
  QuietStderr(const QuietStderr &) = delete;
  QuietStderr &operator=(const QuietStderr &) = delete;

 private:
  FILE *saved_;
};

// Numbers written with "%f" and read back in single precision, with
// conversions to and from feet and degrees on the way, may change in the last
// decimals.
inline bool SameNumber(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return true;
  return std::fabs(a - b) <= 2e-6 + 1e-5 * std::fabs(a);
}

// Two written files are the same, but for numbers that differ by the rounding
// above: blanks, texts and every word that is not a number match exactly; a
// word starting with a number (such as a log event's last value with its
// text) must match after the number.
inline bool SameWritten(const std::string &a, const std::string &b) {
  static const char kBlanks[] = " \t\n\r";
  auto blank = [](char c) { return c != '\0' && strchr(kBlanks, c) != nullptr; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (blank(a[i]) || blank(b[j])) {
      if (a[i] != b[j]) return false;
      i++, j++;
      continue;
    }
    const size_t ea = a.find_first_of(kBlanks, i), eb = b.find_first_of(kBlanks, j);
    const std::string wa = a.substr(i, ea - i), wb = b.substr(j, eb - j);
    i = ea == std::string::npos ? a.size() : ea;
    j = eb == std::string::npos ? b.size() : eb;
    if (wa == wb) continue;
    char *ra = nullptr, *rb = nullptr;
    const double na = strtod(wa.c_str(), &ra), nb = strtod(wb.c_str(), &rb);
    if (ra == wa.c_str() || rb == wb.c_str() || strcmp(ra, rb) != 0 || !SameNumber(na, nb))
      return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace fuzz

#endif
