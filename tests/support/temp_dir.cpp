// Scratch directories of the tests.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace kovtest {

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TempDir::TempDir(const std::string &prefix) {
  std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp fills in the X characters inside tmpl, so path_ is taken from it afterwards and stays
  // empty on failure.
  if (mkdtemp(tmpl.data()) != nullptr) {
    path_ = tmpl;
  } else {
    ADD_FAILURE() << "cannot make " << tmpl;
  }
}

TempDir::~TempDir() {
  // Removal errors go into ec and are dropped, because an exception leaving a destructor would end
  // the program.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string &name, const std::string &text) const {
  // An absolute name would replace path_ here instead of being joined to it, so names must be
  // relative.
  const std::filesystem::path p = std::filesystem::path(path_) / name;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string TempDir::Write(const std::string &name, const std::vector<std::uint8_t> &bytes) const {
  // Built from the iterator range, so zero bytes are kept.
  return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string ScratchDir(const std::string &prefix) {
  // TempDir can be neither copied nor moved; the pointers let the vector grow without touching the
  // objects.
  static std::vector<std::unique_ptr<TempDir>> dirs;  // removed at exit
  dirs.push_back(std::make_unique<TempDir>(prefix));
  return dirs.back()->path();
}

}  // namespace kovtest
