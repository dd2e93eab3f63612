// Scratch directories of the tests and reading files back: a TempDir lasts
// for its scope, a ScratchDir() until the test program ends. Both live under
// /tmp and are removed with everything in them.
#ifndef KOV_TESTS_SUPPORT_TEMP_DIR_H
#define KOV_TESTS_SUPPORT_TEMP_DIR_H

#include <cstdint>
#include <string>
#include <vector>

namespace kovtest {

class TempDir {
 public:
  // Makes /tmp/<prefix>-XXXXXX; a failure fails the test and leaves path() empty.
  explicit TempDir(const std::string &prefix);
  TempDir() : TempDir("kov-test") {}
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  // Writes a file (making its subdirectories) and gives its full path.
  std::string Write(const std::string &name, const std::string &text) const;
  std::string Write(const std::string &name, const std::vector<std::uint8_t> &bytes) const;

 private:
  std::string path_;
};

// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::string &path);

// A fresh directory that stays until the test program ends.
std::string ScratchDir(const std::string &prefix = "kov-test");

}  // namespace kovtest

#endif
