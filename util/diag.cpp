// Line diagnostics of the data file readers.
#include "util/diag.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Formats the message first so the whole line goes out in one write.
void PrintLine(const char *path, int line, const char *kind, const char *format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) vsnprintf(message.data(), message.size() + 1, format, again);
  va_end(again);
  fprintf(stderr, "%s: Line %i: %s: %s", path, line, kind, message.c_str());
}

}  // namespace

void DiagLineWarning(const char *path, int line, const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(path, line, "Warning", format, args);
  va_end(args);
}

void DiagLineError(const char *path, int line, const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(path, line, "Error", format, args);
  va_end(args);
}
