// Helpers shared by the fuzz targets: a private file that carries each input
// to a reader that takes a path, quieting the readers' warnings, checks that
// stop the run, and the comparison of what a writer wrote before and after a
// read.
#ifndef KOV_FUZZ_FUZZ_UTIL_H
#define KOV_FUZZ_FUZZ_UTIL_H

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

// Makes an empty private file /tmp/kov-fuzz-<name>-XXXXXX and returns its
// path; aborts when it cannot.
inline std::string MakeTempFile(const char *name) {
  std::string tmpl = std::string("/tmp/kov-fuzz-") + name + "-XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) abort();
  close(fd);
  return tmpl;
}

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
