// The user's own files that the program both reads and writes back (the
// options file, the pilots file, the mission log). A file whose reading
// failed for any reason but its absence is never written over in that
// session, so what it holds is never replaced by what the program did not
// get from it. Failures to read or to save a file are told once per file:
// at once on standard error, and on screen in a warning dialog at the next
// pass (KOVShowUserFileNotices of the per-pass manager).
// Calls nothing but the C library.
#ifndef KOV_CORE_USERFILES_H
#define KOV_CORE_USERFILES_H

#include <string>

// Reasons besides errno values.
constexpr int KOVUserFileUnreadLines = -1;  // read, but holds lines the reader could not take
constexpr int KOVUserFileNotAFile = -2;     // neither a regular file nor a folder
constexpr int KOVUserFileReadOnly = -3;     // a file without write permission: kept
constexpr int KOVUserFileNotOptions = -4;   // not an options file: kept

// Notes that the file at path could not be read, for the reason err (an
// errno value or one of the above). ENOENT (the file does not exist) is no
// failure and is ignored.
void KOVUserFileReadFailed(const char *path, int err);

// 1 when the file at path may be written over: no read failure is noted for
// it in this session.
int KOVUserFileMayWrite(const char *path);

// For a file the program writes before it reads it (the mission log): 1 when
// it may be written over, that is it does not exist, or it is a regular file
// that can be opened for reading; otherwise the failure is noted and 0.
int KOVUserFileCheckReadable(const char *path);

// Notes that saving the file at path failed for the reason err (an errno
// value); told the first time only.
void KOVUserFileSaveFailed(const char *path, int err);

// Notes that a save kept the file at path as it is, for the reason err (an
// errno value or one of the above); told the first time only, on standard
// error with line (the whole line, which names the path) and in the same
// "Save Failed" notice as a failed save.
void KOVUserFileSaveRefused(const char *path, int err, const char *line);

// What was noted for the screen since the last call, as the subject and
// message of one warning dialog: 1, or 0 when there is nothing new.
int KOVUserFilesTakeNotices(std::string *subject, std::string *message);

// Forgets everything noted, as at the start of a session.
void KOVUserFilesReset();

#endif
