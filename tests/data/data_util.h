// Helpers for checking the bundled global data directory: reading its name =
// value preset files with the program's own reader and looking at the files
// they name.
#ifndef KOV_TESTS_DATA_DATA_UTIL_H
#define KOV_TESTS_DATA_DATA_UTIL_H

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "util/fio.h"

namespace datatest {

inline std::string DataDir() {
  return std::string(KOV_SOURCE_DIR) + "/data";
}
inline std::string DataPath(const std::string &rel) {
  return DataDir() + "/" + rel;
}

inline bool IsFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The files of a data directory with the given suffix, relative to the data
// directory, sorted.
inline std::vector<std::string> DataFiles(const std::string &rel_dir, const std::string &suffix) {
  std::vector<std::string> out;
  DIR *d = opendir(DataPath(rel_dir).c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > suffix.size() &&
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        IsFile(DataPath(rel_dir + "/" + n)))
      out.push_back(rel_dir + "/" + n);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// Names of the regular files in a directory, sorted.
inline std::vector<std::string> ListDir(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (IsFile(dir + "/" + e->d_name)) out.push_back(e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string Lower(std::string s) {
  for (char &c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// One name = value line of a preset file: the name as written, the value text
// and the line's numbers.
struct Entry {
  std::string name;
  std::string text;
  std::vector<double> numbers;
};

// Key names of one file (lower case) with how many numbers each takes; -1
// marks a text value.
using KeySet = std::map<std::string, int>;

// Reads a name = value file with the shared reader. Unknown names are listed
// in *unknown; numbers are read as the program reads them.
inline std::vector<Entry> ReadPresetFile(const std::string &path, const KeySet &keys,
                                         std::vector<std::string> *unknown) {
  std::vector<Entry> out;
  FILE *fp = FOpen(path.c_str(), "rb");
  if (!fp) return out;
  char *buf = nullptr;
  while ((buf = FSeekNextParm(fp, buf, '#', '=')) != nullptr) {
    Entry e;
    e.name = buf;
    auto it = keys.find(Lower(e.name));
    if (it == keys.end()) {
      unknown->push_back(e.name);
      FSeekNextLine(fp);
    } else if (it->second < 0) {
      char *s = FGetString(fp);
      e.text = s ? s : "";
      free(s);
    } else if (it->second > 0) {
      e.numbers.assign(size_t(it->second), 0.0);
      FGetValuesF(fp, e.numbers.data(), it->second);
    } else {
      FSeekNextLine(fp);
    }
    out.push_back(e);
  }
  FClose(fp);
  return out;
}

inline bool IsPowerOfTwo(int v) {
  return v > 0 && (v & (v - 1)) == 0;
}

// The names and files of textures.ini, in file order.
struct TextureEntry {
  std::string name, file;
  double priority = 0;
};

inline const KeySet &TextureKeys() {
  static const KeySet k = {{"version", 2},
                           {"textureadd", -1},
                           {"texturefilename", -1},
                           {"textureflags", 1},
                           {"texturepriority", 1}};
  return k;
}

inline std::vector<TextureEntry> ReadTextureList(std::vector<std::string> *unknown) {
  std::vector<TextureEntry> out;
  for (const Entry &e : ReadPresetFile(DataPath("textures.ini"), TextureKeys(), unknown)) {
    const std::string n = Lower(e.name);
    if (n == "textureadd")
      out.push_back({e.text, "", 0});
    else if (n == "texturefilename" && !out.empty())
      out.back().file = e.text;
    else if (n == "texturepriority" && !out.empty())
      out.back().priority = e.numbers[0];
  }
  return out;
}

inline std::set<std::string> TextureNames() {
  std::vector<std::string> unknown;
  std::set<std::string> names;
  for (const TextureEntry &t : ReadTextureList(&unknown)) names.insert(t.name);
  return names;
}

}  // namespace datatest

#endif
