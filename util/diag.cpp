// Line diagnostics of the data file readers.
#include "util/diag.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Formats the message first so the whole line goes out in one write.
void PrintLine(const char *path, int line, const char *kind, const char *format, va_list args) {
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the string's own terminator, which vsnprintf overwrites with another null.
  if (n > 0) vsnprintf(message.data(), message.size() + 1, format, again);
  va_end(again);
  fprintf(stderr, "%s: Line %i: %s: %s", path, line, kind, message.c_str());
}

}  // namespace

std::string DiagPrintable(const char *text, size_t max) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (text == nullptr) return out;
  size_t shown = 0;
  for (const char *s = text; *s != '\0'; s++, shown++) {
    // Tested only while a byte remains, so with max 64 a 64-byte text gets no "..." and a 65-byte
    // one does.
    if (shown == max) {
      out += "...";
      break;
    }
    // Unsigned keeps the kHex index within 0 to 15: byte 0xE9 gives 14 and 9, written \xE9.
    const auto c = static_cast<unsigned char>(*s);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

void DiagLineWarning(const char *path, int line, const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(path, line, "Warning", format, args);
  va_end(args);
}

// Only prints; control returns to the caller, as after a warning.
void DiagLineError(const char *path, int line, const char *format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(path, line, "Error", format, args);
  va_end(args);
}
