// ---- Utility libraries (util/) ------------------------------------------------------------------
// Plain C-style helpers every other subsystem stands on: the one reader of text data files, strings
// and string lists, paths and directories, Targa images and 3x3 rotation matrices.
// Modules: fio (this file: data-file reading), strings, path, tga, matrix.
// Calls: no other subsystem (the C and C++ libraries only).
// -------------------------------------------------------------------------------------------------
// Reading of line-oriented text data files (name = value files and friends).
//
// A UTF-8 byte order mark at the very start of a file is skipped: by the
// first FSeekNextParm of a reading loop (null name) and by FTextInit.
//
// Every function works on a seekable stdio stream one character at a time,
// keeps no state and leaves the stream at the next unread character. A null
// stream is accepted everywhere. Returned strings are malloc'ed and owned by
// the caller.
#ifndef KOV_UTIL_FIO_H
#define KOV_UTIL_FIO_H

#include <algorithm>
#include <cstddef>
#include <cstdio>

// The UTF-8 byte order mark that reading skips at the start of a file.
inline constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Opens a file like fopen(); null for a missing/empty path or mode or on failure.
FILE *FOpen(const char *path, const char *mode);
// Closes the stream; 0 for a null stream.
int FClose(FILE *fp);

// Consumes the rest of the current line and its line end (backslash escapes
// the next character, so an escaped line end continues the line).
void FSeekNextLine(FILE *fp);
// Consumes blanks and tabs, leaving the next character unread.
void FSeekPastSpaces(FILE *fp);
// Consumes characters up to and including the next c, or to end of file.
void FSeekPastChar(FILE *fp, char c);

// Positions the stream at the value of the next line that begins with parm.
// delim 0 means no delimiter. Returns 0 when found, -1 otherwise.
int FSeekToParm(FILE *fp, const char *parm, char comment, char delim);

// Returns the next parameter name (reusing the heap storage of buf, which may
// be null) and leaves the stream at its value; null at end of file, in which
// case buf has been freed. delim 0 means no delimiter.
char *FSeekNextParm(FILE *fp, char *buf, char comment, char delim);

// Read nvalues numbers from the rest of the line (separated by blanks, tabs or
// commas); values the line does not supply are 0. The line is consumed.
// Return 0, or -1 for a null stream.
int FGetValuesI(FILE *fp, int *value, int nvalues);
int FGetValuesL(FILE *fp, long *value, int nvalues);
int FGetValuesF(FILE *fp, double *value, int nvalues);

// The rest of the line with backslash escapes resolved and one trailing blank
// removed; null at end of file.
char *FGetString(FILE *fp);
// FGetString into *buf, a malloc'ed buffer of *cap bytes (null and 0 to start)
// that grows as needed and is reused from call to call, so a reader of many
// lines allocates once. Returns *buf, or null at end of file or when the
// buffer could not grow (then it has been freed and set to null). The caller
// frees *buf in the end.
char *FGetStringBuf(FILE *fp, char **buf, size_t *cap);
// The rest of the line raw, continuing over escaped line ends (kept in the
// text). Before a line end, each pair of backslashes stands for one and a
// single backslash left over escapes the line end.
char *FGetStringLined(FILE *fp);
// The rest of the line exactly as it stands.
char *FGetStringLiteral(FILE *fp);

// The next content line followed by a line feed (comment 0: every line is
// content). line_count, when given, is raised for every line end consumed.
char *FReadNextLineAllocCount(FILE *fp, char comment, int *line_count);
char *FReadNextLineAlloc(FILE *fp, char comment);

// A stream read in blocks, for a reader that owns its file and reads it to
// the end: the FText functions read it with exactly the character rules of
// the stream functions of the same name, without the per-character cost of a
// stream. The stream is read ahead and is not to be read otherwise while an
// FText reads it.
struct FText {
  static constexpr size_t kBlockSize = 16384;
  FILE *fp = nullptr;
  long long start = 0;      // the stream position of block[0]
  size_t size = 0;          // bytes in the block
  size_t pos = 0;           // the next unread byte of the block
  bool at_end = false;      // the stream has ended (or failed, which ends it too)
  bool positioned = false;  // the stream has positions (ftell worked when reading began)
  char block[kBlockSize];
};

// Starts reading the stream (null reads as empty) at its current position.
void FTextInit(FText *t, FILE *fp);
// The next byte from a new block, or EOF (FTextGet's slow path).
int FTextNextBlock(FText *t);

// The next byte as getc gives it, or EOF.
inline int FTextGet(FText *t) {
  return t->pos < t->size ? static_cast<unsigned char>(t->block[t->pos++]) : FTextNextBlock(t);
}
// Leaves c, the byte just read, unread; nothing for EOF.
inline void FTextUnread(FText *t, int c) {
  if (c != EOF) t->pos--;
}
// The stream position of the next unread byte, as ftell would give it.
inline long long FTextTell(const FText *t) {
  return t->start + static_cast<long long>(t->pos);
}

// Copies into out the bytes that follow in the current block while keep(byte)
// holds, at most max of them, and returns how many; they count as read. The
// copy stops at the block's end too, so a caller goes on with FTextGet: a
// fast path for runs of plain characters, not a whole-run reader.
template <class Keep>
inline size_t FTextTakeRun(FText *t, char *out, size_t max, Keep keep) {
  // Held in locals: a store through out could otherwise change t for all
  // the compiler knows, and t would be read again for every byte.
  const char *in = t->block + t->pos;
  const size_t limit = std::min(max, t->size - t->pos);
  size_t n = 0;
  while (n < limit && keep(in[n])) {
    out[n] = in[n];
    n++;
  }
  t->pos += n;
  return n;
}

// As FTextTell, but -1 for a stream without positions (a pipe), as ftell
// gives it there.
inline long long FTextStreamTell(const FText *t) {
  return t->positioned ? FTextTell(t) : -1;
}

void FTextSeekNextLine(FText *t);
void FTextSeekPastSpaces(FText *t);
// line_ends, when given, is raised by the line end characters the text holds
// up to its first null character (the escapes \n and \r give them; a line
// joined by a backslash gives none), so a caller counting lines need not scan
// the text for them.
char *FTextGetStringBuf(FText *t, char **buf, size_t *cap, int *line_ends = nullptr);
char *FTextGetStringLined(FText *t);
// FGetValuesF over the block; always 0.
int FTextGetValuesF(FText *t, double *value, int nvalues);

#endif
