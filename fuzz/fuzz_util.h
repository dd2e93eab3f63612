// Helpers shared by the fuzz targets: a private file that carries each input
// to a reader that takes a path, quieting the readers' warnings, and checks
// that stop the run.
#ifndef KOV_FUZZ_FUZZ_UTIL_H
#define KOV_FUZZ_FUZZ_UTIL_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace fuzz

#endif
