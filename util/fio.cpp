// Reading of line-oriented text data files, one character at a time.
#include "util/fio.h"

#include "util/strings.h"

#include <stdio.h>

#include <cstdlib>
#include <cstring>

namespace {

// Numeric tokens are collected into a buffer of this size; a token keeps at
// most kTokenSize - 1 characters.
constexpr int kTokenSize = 80;
// Heap text buffers grow by at least this many bytes.
constexpr size_t kTextStep = 128;

bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}
bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsSeparator(int c) {
  return IsBlank(c) || c == ',';
}
// True when c is the caller's special character ch (0 means none is in use).
bool IsChar(int c, char ch) {
  return ch != '\0' && c == static_cast<unsigned char>(ch);
}

// The next character. The stream's own buffer does the buffering; the
// unlocked read skips the per-character lock, which is most of the cost of
// reading a file character by character. Streams are not shared between
// threads while they are read.
inline int Get(FILE *fp) {
  return getc_unlocked(fp);
}

// Leaves c, the character just read, unread. One character of push-back is
// all the readers ever need; ungetc gives it and keeps non-seekable streams
// working. With the GNU C library, stepping back over the byte just taken
// from the stream's buffer is exactly what ungetc does first, here without
// its stream lock, which costs more than the rest of a character's reading.
inline void Unread(FILE *fp, int c) {
  if (c == EOF) return;
#if defined(__GLIBC__)
  if (fp->_IO_read_ptr > fp->_IO_read_base &&
      static_cast<unsigned char>(fp->_IO_read_ptr[-1]) == static_cast<unsigned char>(c)) {
    fp->_IO_read_ptr--;
    return;
  }
#endif
  ungetc(c, fp);
}

// Where the shared readers below take their characters from: a stream, or a
// file held in memory.
struct HeapText;
struct StreamSource {
  FILE *fp;
  int Get() { return getc_unlocked(fp); }
  // Appends the run of characters up to the next backslash or line end where
  // that can be done in one piece; a stream leaves them to Get.
  bool AppendPlainRun(HeapText &) { return true; }
  void Unread(int c) { ::Unread(fp, c); }
};
struct TextSource {
  FText *t;
  int Get() { return FTextGet(t); }
  void Unread(int c) { FTextUnread(t, c); }
  bool AppendPlainRun(HeapText &text);
};

// A malloc'ed text under construction. On allocation failure the text is freed
// and every further append fails.
struct HeapText {
  char *data = nullptr;
  size_t len = 0;
  size_t cap = 0;
  bool failed = false;

  bool Reserve(size_t need) {
    if (failed) return false;
    if (need <= cap) return true;
    size_t ncap = cap + (cap > kTextStep ? cap : kTextStep);
    if (ncap < need) ncap = need;
    char *p = static_cast<char *>(realloc(data, ncap));
    if (p == nullptr) {
      Fail();
      return false;
    }
    data = p;
    cap = ncap;
    return true;
  }
  bool Append(int c) {
    if (!Reserve(len + 2)) return false;
    data[len++] = static_cast<char>(c);
    return true;
  }
  void Fail() {
    free(data);
    data = nullptr;
    len = cap = 0;
    failed = true;
  }
  // Terminates the text and hands it over; none after a failure.
  char *Release() {
    if (!Reserve(len + 1)) return nullptr;
    data[len] = '\0';
    char *p = data;
    data = nullptr;
    len = cap = 0;
    return p;
  }
};

bool TextSource::AppendPlainRun(HeapText &text) {
  const char *start = t->block + t->pos;
  const char *end = t->block + t->size;
  const char *p = start;
  while (p != end && *p != '\\' && !IsLineEnd(static_cast<unsigned char>(*p))) p++;
  const size_t run = static_cast<size_t>(p - start);
  if (run == 0) return true;
  if (!text.Reserve(text.len + run + 1)) return false;
  memcpy(text.data + text.len, start, run);
  text.len += run;
  t->pos += run;
  return true;
}

// Consumes the rest of a comment or unwanted line, raising the line counter for
// every line end consumed (escaped ones included). Returns false at end of file.
template <typename Source>
bool SkipLine(Source src, int *line_count) {
  for (;;) {
    int c = src.Get();
    if (c == EOF) return false;
    if (c == '\\') {
      c = src.Get();
      if (c == EOF) return false;
      if (IsLineEnd(c) && line_count != nullptr) (*line_count)++;
      continue;
    }
    if (IsLineEnd(c)) {
      if (line_count != nullptr) (*line_count)++;
      return true;
    }
  }
}

bool SkipLineCounted(FILE *fp, int *line_count) {
  return SkipLine(StreamSource{fp}, line_count);
}

// Consumes blanks and tabs, leaving the next character unread.
template <typename Source>
void SkipBlanks(Source src) {
  int c;
  do {
    c = src.Get();
  } while (IsBlank(c));
  src.Unread(c);
}

// Collects one numeric token, starting with c, the character already read.
// Sets *line_ended when the line (or the file) ended inside it. Returns the
// first character after the token and the blanks after it, read but not
// taken, so that no character is ever pushed back between tokens.
// Backslash rules of the value readers apply.
template <typename Source>
int ReadToken(Source src, int c, char *tok, bool *line_ended) {
  int len = 0;
  for (;; c = src.Get()) {
    if (c == EOF || IsLineEnd(c)) {
      *line_ended = true;
      break;
    }
    if (IsSeparator(c)) {
      do {
        c = src.Get();
      } while (IsBlank(c));
      tok[len] = '\0';
      return c;
    }
    if (c == '\\') {
      c = src.Get();
      if (c == EOF) {
        *line_ended = true;
        break;
      }
      // An escaped backslash stands for itself; after an escaped line
      // end or any other escaped character, the next one is taken as
      // it stands.
      if (c != '\\') {
        c = src.Get();
        if (c == EOF) {
          *line_ended = true;
          break;
        }
      }
    }
    if (len >= kTokenSize - 1) break;  // the 80th character is dropped
    tok[len++] = static_cast<char>(c);
  }
  tok[len] = '\0';
  return *line_ended ? EOF : src.Get();
}

// Consumes the rest of the line as FSeekNextLine does, c being its first
// character, already read.
template <typename Source>
void SkipLineFrom(Source src, int c) {
  for (; c != EOF && !IsLineEnd(c); c = src.Get()) {
    if (c == '\\' && src.Get() == EOF) return;
  }
}

template <typename T, typename Source, typename Convert>
void ReadValues(Source src, T *value, int nvalues, Convert convert) {
  // The first character after the leading blanks.
  int c;
  do {
    c = src.Get();
  } while (IsBlank(c));
  bool line_ended = false;
  for (int i = 0; i < nvalues; i++) {
    T v = 0;
    if (!line_ended) {
      char tok[kTokenSize];
      c = ReadToken(src, c, tok, &line_ended);
      v = convert(tok);
    }
    if (value != nullptr) value[i] = v;
  }
  if (!line_ended) SkipLineFrom(src, c);
}

template <typename T, typename Convert>
int GetValues(FILE *fp, T *value, int nvalues, Convert convert) {
  if (fp == nullptr) return -1;
  ReadValues(StreamSource{fp}, value, nvalues, convert);
  return 0;
}

constexpr auto kToDouble = [](const char *tok) { return StringToDouble(tok, nullptr); };

// Consumes a byte order mark at the stream's start; anything else is left
// unread.
void SkipByteOrderMark(FILE *fp) {
  unsigned char head[sizeof(kByteOrderMark)];
  const size_t n = fread(head, 1, sizeof(head), fp);
  if (n == sizeof(head) && memcmp(head, kByteOrderMark, sizeof(head)) == 0) return;
  if (fseek(fp, 0, SEEK_SET) != 0) {
    // A stream that cannot go back: hand the bytes back one by one.
    for (size_t i = n; i > 0; i--) ungetc(head[i - 1], fp);
  }
}

}  // namespace

FILE *FOpen(const char *path, const char *mode) {
  if (path == nullptr || *path == '\0' || mode == nullptr || *mode == '\0') return nullptr;
  return fopen(path, mode);
}

int FClose(FILE *fp) {
  if (fp == nullptr) return 0;
  return fclose(fp);
}

void FSeekNextLine(FILE *fp) {
  if (fp == nullptr) return;
  SkipLineCounted(fp, nullptr);
}

void FSeekPastSpaces(FILE *fp) {
  if (fp == nullptr) return;
  SkipBlanks(StreamSource{fp});
}

void FSeekPastChar(FILE *fp, char c) {
  if (fp == nullptr) return;
  int ch;
  do {
    ch = Get(fp);
  } while (ch != EOF && ch != static_cast<unsigned char>(c));
}

// Consumes up to and including the delimiter, stopping before a line end.
// Returns false at end of file.
static bool SeekPastDelimiter(FILE *fp, char delim) {
  for (;;) {
    int c = Get(fp);
    if (c == EOF) return false;
    if (IsChar(c, delim)) return true;
    if (IsLineEnd(c)) {
      Unread(fp, c);
      return true;
    }
  }
}

int FSeekToParm(FILE *fp, const char *parm, char comment, char delim) {
  if (fp == nullptr || parm == nullptr || *parm == '\0') return -1;
  const int first = static_cast<unsigned char>(parm[0]);
  for (;;) {
    int c = Get(fp);
    if (c == EOF) return -1;
    if (IsBlank(c)) {
      // An indented line never matches.
      FSeekPastSpaces(fp);
      FSeekNextLine(fp);
      continue;
    }
    if (IsLineEnd(c)) continue;
    if (IsChar(c, comment) || c != first) {
      FSeekNextLine(fp);
      continue;
    }
    // Compare the rest of the name; it matches as a prefix of the line.
    const char *p = parm + 1;
    while (*p != '\0') {
      c = Get(fp);
      if (c == EOF) return -1;
      if (c != static_cast<unsigned char>(*p)) break;
      p++;
    }
    if (*p != '\0') {
      if (!IsLineEnd(c)) FSeekNextLine(fp);
      continue;
    }
    if (delim != '\0') {
      FSeekPastSpaces(fp);
      SeekPastDelimiter(fp, delim);
    }
    FSeekPastSpaces(fp);
    return 0;
  }
}

char *FSeekNextParm(FILE *fp, char *buf, char comment, char delim) {
  if (fp == nullptr) {
    free(buf);
    return nullptr;
  }
  // The first call of a reading loop (no name yet) at the very start.
  if (buf == nullptr && ftell(fp) == 0) SkipByteOrderMark(fp);

  // Skip blank lines and comment lines up to the first character of a name.
  for (;;) {
    FSeekPastSpaces(fp);
    int c = Get(fp);
    if (c == EOF) {
      free(buf);
      return nullptr;
    }
    if (IsChar(c, comment)) {
      FSeekNextLine(fp);
      continue;
    }
    if (IsLineEnd(c)) continue;
    Unread(fp, c);
    break;
  }

  // Read the name into the previous name's storage.
  HeapText name;
  name.data = buf;
  name.cap = 0;  // the old capacity is unknown; grow from scratch
  for (;;) {
    int c = Get(fp);
    if (c == EOF) {
      // A name running into the end of the file is lost.
      free(name.data);
      return nullptr;
    }
    if (IsBlank(c)) {
      FSeekPastSpaces(fp);
      if (delim != '\0') {
        if (!SeekPastDelimiter(fp, delim)) {
          free(name.data);
          return nullptr;
        }
        FSeekPastSpaces(fp);
      }
      break;
    }
    if (IsLineEnd(c)) {
      Unread(fp, c);
      break;
    }
    if (IsChar(c, delim)) {
      FSeekPastSpaces(fp);
      break;
    }
    if (!name.Append(c)) {
      FSeekNextLine(fp);
      return nullptr;
    }
  }

  // Shrink the storage to the name and its terminator.
  size_t len = name.len;
  char *result = name.Release();
  if (result == nullptr) {
    FSeekNextLine(fp);
    return nullptr;
  }
  char *shrunk = static_cast<char *>(realloc(result, len + 1));
  return shrunk != nullptr ? shrunk : result;
}

int FGetValuesI(FILE *fp, int *value, int nvalues) {
  return GetValues(fp, value, nvalues,
                   [](const char *tok) { return static_cast<int>(strtol(tok, nullptr, 10)); });
}

int FGetValuesL(FILE *fp, long *value, int nvalues) {
  return GetValues(fp, value, nvalues, [](const char *tok) { return strtol(tok, nullptr, 10); });
}

int FGetValuesF(FILE *fp, double *value, int nvalues) {
  return GetValues(fp, value, nvalues, kToDouble);
}

// Translates the escape character after a backslash for FGetString; -1 means
// the text ends here.
static int StringEscape(int c) {
  switch (c) {
    case 'b': return '\b';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '0':
    case '\0': return -1;
    default: return c;
  }
}

// The body of FGetString, into text. Returns false at end of file or when
// the text could not grow. line_ends, when given, is raised for every line
// end character the text takes (only the escapes \n and \r put one there)
// before its first null character, where the text ends for its reader.
template <typename Source>
static bool ReadString(Source src, HeapText &text, int *line_ends = nullptr) {
  SkipBlanks(src);
  int c = src.Get();
  if (c == EOF) return false;

  // Whether the text so far holds no null character; each byte is looked at
  // once, however many escapes the value has.
  size_t scanned = 0;
  bool null_seen = false;
  auto before_null = [&] {
    if (!null_seen && text.len > scanned) {
      null_seen = memchr(text.data + scanned, '\0', text.len - scanned) != nullptr;
      scanned = text.len;
    }
    return !null_seen;
  };
  for (; c != EOF && !IsLineEnd(c); c = src.Get()) {
    if (c == '\\') {
      c = src.Get();
      if (c == EOF) break;
      if (IsLineEnd(c)) continue;  // joins the next line, leading blanks kept
      c = StringEscape(c);
      if (c < 0) {
        SkipLine(src, nullptr);
        break;
      }
      if (line_ends != nullptr && IsLineEnd(c) && before_null()) (*line_ends)++;
    }
    if (!text.Append(c) || !src.AppendPlainRun(text)) return false;
  }

  if (text.len > 0 && IsBlank(static_cast<unsigned char>(text.data[text.len - 1]))) text.len--;
  if (!text.Reserve(text.len + 1)) return false;
  text.data[text.len] = '\0';
  return true;
}

char *FGetString(FILE *fp) {
  if (fp == nullptr) return nullptr;
  HeapText text;
  if (!ReadString(StreamSource{fp}, text)) {
    free(text.data);
    return nullptr;
  }
  return text.data;
}

// FGetStringBuf's body for either source.
template <typename Source>
static char *ReadStringBuf(Source src, char **buf, size_t *cap, int *line_ends = nullptr) {
  HeapText text;
  text.data = *buf;
  text.cap = *buf != nullptr ? *cap : 0;
  const bool ok = ReadString(src, text, line_ends);
  *buf = text.data;  // null after a failed growth, which freed it
  *cap = text.cap;
  return ok ? text.data : nullptr;
}

char *FGetStringBuf(FILE *fp, char **buf, size_t *cap) {
  if (fp == nullptr || buf == nullptr || cap == nullptr) return nullptr;
  return ReadStringBuf(StreamSource{fp}, buf, cap);
}

// FGetStringLined's body for either source. Running out of memory still
// consumes the line; the text is then null.
template <typename Source>
static char *ReadStringLined(Source src) {
  int c = src.Get();
  if (c == EOF) return nullptr;

  HeapText text;  // after a failed growth every append fails and the text is null
  for (; c != EOF && !IsLineEnd(c); c = src.Get()) {
    if (c != '\\') {
      if (text.Append(c)) src.AppendPlainRun(text);
      continue;
    }
    // A run of backslashes stands as it is, except before a line end: there
    // each pair stands for one backslash, and an odd one left over escapes
    // the line end, which stays in the text. So a text may end in a
    // backslash without joining the next line.
    size_t run = 0;
    for (; c == '\\'; c = src.Get()) run++;
    const bool at_line_end = IsLineEnd(c);
    const size_t kept = at_line_end ? run / 2 : run;
    for (size_t i = 0; i < kept; i++) text.Append('\\');
    if (c == EOF || (at_line_end && run % 2 == 0)) break;
    if (text.Append(c)) src.AppendPlainRun(text);
  }
  return text.Release();
}

char *FGetStringLined(FILE *fp) {
  if (fp == nullptr) return nullptr;
  return ReadStringLined(StreamSource{fp});
}

char *FGetStringLiteral(FILE *fp) {
  if (fp == nullptr) return nullptr;
  int c = Get(fp);
  if (c == EOF) return nullptr;

  HeapText text;
  for (; c != EOF && !IsLineEnd(c); c = Get(fp)) {
    if (!text.Append(c)) return nullptr;
  }
  return text.Release();
}

char *FReadNextLineAllocCount(FILE *fp, char comment, int *line_count) {
  if (fp == nullptr) return nullptr;
  int c = Get(fp);
  if (c == EOF) return nullptr;
  Unread(fp, c);

  // Skip blank and comment lines.
  if (comment != '\0') {
    for (;;) {
      FSeekPastSpaces(fp);
      c = Get(fp);
      if (c == EOF) return nullptr;
      if (IsLineEnd(c)) {
        if (line_count != nullptr) (*line_count)++;
        continue;
      }
      if (IsChar(c, comment)) {
        if (!SkipLineCounted(fp, line_count)) return nullptr;
        continue;
      }
      Unread(fp, c);
      break;
    }
  }

  HeapText text;
  for (;;) {
    c = Get(fp);
    if (c == EOF || c == '\0') break;
    if (IsLineEnd(c)) {
      if (line_count != nullptr) (*line_count)++;
      break;
    }
    if (c == '\\') {
      c = Get(fp);
      if (c == EOF) break;
      if (IsLineEnd(c)) {
        // The escaped line end is dropped; the next character is
        // taken as it stands.
        if (line_count != nullptr) (*line_count)++;
        c = Get(fp);
        if (c == EOF) break;
        if (IsLineEnd(c) && line_count != nullptr) (*line_count)++;
      }
    }
    if (!text.Append(c)) return nullptr;
  }
  if (!text.Append('\n')) return nullptr;
  return text.Release();
}

char *FReadNextLineAlloc(FILE *fp, char comment) {
  return FReadNextLineAllocCount(fp, comment, nullptr);
}

void FTextInit(FText *t, FILE *fp) {
  t->fp = fp;
  t->start = 0;
  const long at = fp != nullptr ? ftell(fp) : -1;
  if (at > 0) t->start = at;
  t->size = t->pos = 0;
  t->at_end = fp == nullptr;
  t->positioned = fp != nullptr && at >= 0;
  if (at == 0) {
    // Reading from the very start: a byte order mark there is no text.
    t->size = fread(t->block, 1, sizeof(t->block), fp);
    t->at_end = t->size == 0;
    if (t->size >= sizeof(kByteOrderMark) &&
        memcmp(t->block, kByteOrderMark, sizeof(kByteOrderMark)) == 0)
      t->pos = sizeof(kByteOrderMark);
  }
}

int FTextNextBlock(FText *t) {
  if (t->at_end) return EOF;
  t->start += static_cast<long long>(t->size);
  t->pos = 0;
  t->size = fread(t->block, 1, sizeof(t->block), t->fp);
  if (t->size == 0) {
    t->at_end = true;
    return EOF;
  }
  return static_cast<unsigned char>(t->block[t->pos++]);
}

void FTextSeekNextLine(FText *t) {
  SkipLine(TextSource{t}, nullptr);
}

void FTextSeekPastSpaces(FText *t) {
  SkipBlanks(TextSource{t});
}

char *FTextGetStringBuf(FText *t, char **buf, size_t *cap, int *line_ends) {
  if (buf == nullptr || cap == nullptr) return nullptr;
  return ReadStringBuf(TextSource{t}, buf, cap, line_ends);
}

char *FTextGetStringLined(FText *t) {
  return ReadStringLined(TextSource{t});
}

int FTextGetValuesF(FText *t, double *value, int nvalues) {
  ReadValues(TextSource{t}, value, nvalues, kToDouble);
  return 0;
}
