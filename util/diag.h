// Diagnostics about one line of a data file, in the form every reader uses:
// "<path>: Line <n>: Warning: <message>" (or "Error: ") on standard error.
//
// The message is a printf format and carries its own ending (usually ".\n").
// Calls nothing but the C library.
#ifndef KOV_UTIL_DIAG_H
#define KOV_UTIL_DIAG_H

void DiagLineWarning(const char *path, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void DiagLineError(const char *path, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

#endif
