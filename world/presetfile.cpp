// Opening of the preset files with the loaders' shared messages.
#include "world/presetfile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "util/fio.h"

std::string KOVSystemErrorText(int err) {
  const char *s = err != 0 ? strerror(err) : nullptr;
  std::string text = s != nullptr && *s != '\0' ? s : "No such file";
  // The fallback text keeps the string from being empty, so there is a first character. The cast
  // keeps toupper() defined for bytes above 127.
  text[0] = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
  return text;
}

FILE *KOVPresetFileOpen(const char *path, const char *what) {
  if (path == nullptr) return nullptr;
  struct stat st;
  if (stat(path, &st) != 0) {
    fprintf(stderr, "%s: %s.\n", path, KOVSystemErrorText(errno).c_str());
    return nullptr;
  }
  // Tested before opening, because opening a directory in read mode can succeed on some systems
  // and fail only at the first read.
  if (S_ISDIR(st.st_mode)) {
    fprintf(stderr, "%s: Is a directory.\n", path);
    return nullptr;
  }
  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    fprintf(stderr, "%s: Unable to open the %s file for reading.\n", path, what);
  }
  return fp;
}
