// Diagnostics about one line of a data file, in the form every reader uses:
// "<path>: Line <n>: Warning: <message>" (or "Error: ") on standard error.
//
// The message is a printf format and carries its own ending (usually ".\n").
// Calls nothing but the C library.
#ifndef KOV_UTIL_DIAG_H
#define KOV_UTIL_DIAG_H

#include <string>

void DiagLineWarning(const char *path, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void DiagLineError(const char *path, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// A text of a data file as a warning shows it: bytes that are not printable
// ASCII written as \xNN, and a text longer than max characters (by default
// DiagPrintableMax) cut there and ended with "...". A null text gives an
// empty one. Paths are shown whole: DiagPrintableWhole.
constexpr size_t DiagPrintableMax = 64;
constexpr size_t DiagPrintableWhole = static_cast<size_t>(-1);
std::string DiagPrintable(const char *text, size_t max = DiagPrintableMax);

#endif
