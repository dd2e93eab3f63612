// Helpers shared by the benchmark programs: the calling thread's processor
// time for ratios taken in one run, and the lower bound every text reader is
// measured against.
#ifndef KOV_BENCH_BENCH_UTIL_H
#define KOV_BENCH_BENCH_UTIL_H

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The calling thread's processor time in seconds: the machine's other load
// does not count, so the two sides of a ratio compare fairly.
inline double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The lower bound of any text reader: the file read in blocks, split into
// blank-separated words, and every word given to strtod. Returns a checksum.
inline double ReadSplitStrtod(const char *path) {
  FILE *fp = fopen(path, "rb");
  if (fp == nullptr) return 0.0;
  std::vector<char> buf(1 << 16);
  std::string word;
  double sum = 0.0;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), fp)) > 0) {
    for (size_t i = 0; i < n; i++) {
      const char c = buf[i];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        if (!word.empty()) sum += strtod(word.c_str(), nullptr);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  if (!word.empty()) sum += strtod(word.c_str(), nullptr);
  fclose(fp);
  return sum;
}

// A generated input of size n, written once per size and prefix by
// write(fp, n) into a new file "/tmp/<prefix>-XXXXXX", removed at exit.
// Returns its path, or "" when the file cannot be made.
inline std::string GeneratedFile(const char *prefix, int n, void (*write)(FILE *fp, int n)) {
  struct Removed {
    std::string path;
    ~Removed() {
      if (!path.empty()) unlink(path.c_str());
    }
  };
  static std::map<std::pair<std::string, int>, Removed> files;
  std::string &path = files[{prefix, n}].path;
  if (!path.empty()) return path;
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return path;
  FILE *fp = fdopen(fd, "wb");
  if (fp == nullptr) {
    close(fd);
    unlink(tmpl.c_str());
    return path;
  }
  write(fp, n);
  fclose(fp);
  path = tmpl;
  return path;
}

}  // namespace bench

#endif
