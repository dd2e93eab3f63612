// Strings and string lists.
#include "util/strings.h"

#include <cctype>
#include <cstdarg>
#include <charconv>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Sizes of the static result buffers (results keep one byte for the terminator).
constexpr size_t kParmBufSize = 256;
constexpr size_t kValueBufSize = 1024;
constexpr size_t kNetBufSize = 256;
constexpr size_t kTimeBufSize = 256;
// Scratch room for strftime before the result is cut to kTimeBufSize - 1.
constexpr size_t kTimeScratchSize = 4096;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// Copies at most size - 1 bytes of src[0..len) into buf and terminates it.
void CopyCut(char *buf, size_t size, const char *src, size_t len) {
  // size must be at least 1: size - 1 is unsigned and would wrap for 0, letting any length
  // through.
  if (len > size - 1) len = size - 1;
  memcpy(buf, src, len);
  buf[len] = '\0';
}

// s needs no terminator of its own, so a word can be copied out of the middle of a longer text.
// The caller frees the result.
char *DupRange(const char *s, size_t len) {
  char *p = static_cast<char *>(malloc(len + 1));
  if (p == nullptr) return nullptr;
  memcpy(p, s, len);
  p[len] = '\0';
  return p;
}

// Appends a copy of s[0..len) to a growing list; false when memory runs out
// (the list is then freed and reset).
bool ListPush(char ***list, int *count, const char *s, size_t len) {
  char *word = DupRange(s, len);
  char **grown = word != nullptr
                     ? static_cast<char **>(realloc(*list, sizeof(char *) * (*count + 1)))
                     : nullptr;
  // Either allocation may have failed. A failed realloc leaves the old array valid, so its strings
  // can still be freed here; free accepts a null word.
  if (grown == nullptr) {
    free(word);
    strlistfree(*list, *count);
    *list = nullptr;
    *count = 0;
    return false;
  }
  grown[(*count)++] = word;
  *list = grown;
  return true;
}

// Collects the text of a name = value line into buf (at most size - 1
// characters) from s up to a NUL, a line end or, when stop is not NUL, the
// stop character; a backslash before a line end joins the next line. Returns
// the position where collecting stopped.
const char *CollectJoined(const char *s, char stop, char *buf, size_t size) {
  size_t len = 0;
  while (*s != '\0' && !IsLineEnd(*s) && !(stop != '\0' && *s == stop)) {
    if (*s == '\\' && IsLineEnd(s[1])) {
      s += 2;
      continue;
    }
    // Characters beyond the buffer are dropped, but s still moves on. The returned position is
    // thus the real stopping point, which StringCfgParseValue needs to find the '=' after a name
    // longer than its buffer.
    if (len < size - 1) buf[len++] = *s;
    s++;
  }
  buf[len] = '\0';
  return s;
}

}  // namespace

// s must not be null. The terminator is not a blank, so the loop cannot run past the end.
const char *strskipblanks(const char *s) {
  while (IsBlank(*s)) s++;
  return s;
}

// ---- Measuring and testing ----

int strlinelen(const char *s) {
  if (s == nullptr) return 0;
  int n = 0;
  while (s[n] != '\0' && !IsLineEnd(s[n])) n++;
  return n;
}

int strlongestline(const char *s) {
  if (s == nullptr) return 0;
  int longest = 0, cur = 0;
  for (; *s != '\0'; s++) {
    if (IsLineEnd(*s)) {
      cur = 0;
    } else if (++cur > longest) {
      longest = cur;
    }
  }
  return longest;
}

int strlines(const char *s) {
  if (s == nullptr || *s == '\0') return 0;
  // Counting starts at 1 for the text before the first line end, so "a" gives 1 and both "a\nb"
  // and "a\n" give 2.
  int n = 1;
  for (; *s != '\0'; s++) {
    if (IsLineEnd(*s)) n++;
  }
  return n;
}

int strpfx(const char *s, const char *pfx) {
  // An empty prefix counts as no match, where strncmp with length 0 would report equality.
  if (s == nullptr || pfx == nullptr || *pfx == '\0') return 0;
  return strncmp(s, pfx, strlen(pfx)) == 0 ? 1 : 0;
}

int strcasepfx(const char *s, const char *pfx) {
  if (s == nullptr || pfx == nullptr || *pfx == '\0') return 0;
  for (; *pfx != '\0'; s++, pfx++) {
    // When s is the shorter text, its terminator differs from the prefix character and the loop
    // returns before reading past the end. The casts keep negative char values out of toupper,
    // which is undefined for them.
    if (toupper(static_cast<unsigned char>(*s)) != toupper(static_cast<unsigned char>(*pfx)))
      return 0;
  }
  return 1;
}

int StringIsYes(const char *s) {
  if (s == nullptr) return 0;
  s = strskipblanks(s);
  // Just the first digit decides: "10" is yes, "01" is no.
  if (isdigit(static_cast<unsigned char>(*s))) return *s != '0' ? 1 : 0;
  // The second letter is needed to tell "on" from "off".
  if (*s == 'o' || *s == 'O') return (s[1] == 'n' || s[1] == 'N') ? 1 : 0;
  if (*s == 'y' || *s == 'Y') return 1;
  return 0;
}

int StringIsComment(const char *s, char c) {
  if (s == nullptr) return 0;
  s = strskipblanks(s);
  // The test for the terminator keeps c == '\0' from matching an empty line.
  return (*s != '\0' && *s == c) ? 1 : 0;
}

// ---- Heap strings ----

char *strcatalloc(char *orig, const char *new_str) {
  if (new_str == nullptr) return orig;
  if (orig == nullptr) return strdup(new_str);
  size_t len = strlen(orig), add = strlen(new_str);
  char *p = static_cast<char *>(realloc(orig, len + add + 1));
  if (p == nullptr) {
    // The original is freed on failure, so a caller can assign the result straight back to its
    // pointer without leaking the old block.
    free(orig);
    return nullptr;
  }
  // Copies the terminator too. new_str must not point into orig, since realloc may have moved and
  // released that block.
  memcpy(p + len, new_str, add + 1);
  return p;
}

// Inserts add[0..add_len) before position i of the heap string s (appends for
// a negative i or one at or past the end).
static char *InsertRange(char *s, int i, const char *add, size_t add_len) {
  size_t len = strlen(s);
  size_t pos = (i < 0 || static_cast<size_t>(i) >= len) ? len : static_cast<size_t>(i);
  char *p = static_cast<char *>(realloc(s, len + add_len + 1));
  if (p == nullptr) {
    free(s);
    return nullptr;
  }
  // The tail moves with its terminator before the gap is filled. Inserting "cd" at 2 in "abef"
  // moves 3 bytes from 2 to 4, and the copy then gives "abcdef".
  memmove(p + pos + add_len, p + pos, len - pos + 1);
  memcpy(p + pos, add, add_len);
  return p;
}

char *strinsstr(char *s, int i, const char *s2) {
  if (s == nullptr || s2 == nullptr || *s2 == '\0') return s;
  return InsertRange(s, i, s2, strlen(s2));
}

char *strinschr(char *s, int i, char c) {
  if (s == nullptr) return s;
  // c has no terminator after it; InsertRange goes by the length alone.
  return InsertRange(s, i, &c, 1);
}

char *strdelchrs(char *s, int i, int n) {
  if (s == nullptr || n < 1 || i < 0) return s;
  size_t len = strlen(s);
  size_t pos = static_cast<size_t>(i);
  if (pos >= len) return s;
  size_t count = static_cast<size_t>(n);
  // Comparing with len - pos avoids a sum that could overflow. For "abcdef" with i = 4 and n = 10,
  // count becomes 2 and "abcd" remains.
  if (count > len - pos) count = len - pos;
  memmove(s + pos, s + pos + count, len - pos - count + 1);
  char *p = static_cast<char *>(realloc(s, len - count + 1));
  return p != nullptr ? p : s;  // a failed shrink leaves a valid, larger block
}

char *strdelchr(char *s, int i) {
  return strdelchrs(s, i, 1);
}

// ---- In place ----

void strstriplead(char *s) {
  if (s == nullptr) return;
  const char *p = strskipblanks(s);
  // Source and destination overlap, so memcpy would not do here.
  if (p != s) memmove(s, p, strlen(p) + 1);
}

void strstriptail(char *s) {
  if (s == nullptr) return;
  size_t len = strlen(s);
  while (len > 0 && IsBlank(s[len - 1])) len--;
  s[len] = '\0';
}

void strstrip(char *s) {
  strstriplead(s);
  strstriptail(s);
}

void strtoupper(char *s) {
  if (s == nullptr) return;
  for (; *s != '\0'; s++) *s = static_cast<char>(toupper(static_cast<unsigned char>(*s)));
}

void strtolower(char *s) {
  if (s == nullptr) return;
  for (; *s != '\0'; s++) *s = static_cast<char>(tolower(static_cast<unsigned char>(*s)));
}

void substr(char *s, const char *token, const char *val) {
  if (s == nullptr || token == nullptr || *token == '\0') return;
  // A null val removes the token.
  if (val == nullptr) val = "";
  if (strcmp(token, val) == 0) return;
  size_t tlen = strlen(token), vlen = strlen(val);
  char *p = s;
  while ((p = strstr(p, token)) != nullptr) {
    // The tail is moved first, because a longer val would otherwise overwrite its start. Each
    // replacement can lengthen the text by vlen - tlen, and the caller's buffer must have room for
    // all of them.
    memmove(p + vlen, p + tlen, strlen(p + tlen) + 1);
    memcpy(p, val, vlen);
    // Searching resumes behind the inserted text. Replacing "a" by "aa" would otherwise find its
    // own output again and never end.
    p += vlen;
  }
}

void strset(char *s, char c, int n) {
  if (s == nullptr) return;
  if (n < 0) n = 0;
  // Writes n + 1 bytes with the terminator and does not read the old contents, so s may be
  // uninitialised.
  memset(s, c, static_cast<size_t>(n));
  s[n] = '\0';
}

void strpad(char *s, int n) {
  strset(s, ' ', n);
}

void straddflag(char *s, const char *word, char sep, int n) {
  if (s == nullptr || word == nullptr || *word == '\0' || n < 1) return;
  // n is the size of the whole buffer including the terminator, unlike in strpad and
  // StringTailSpaces, where it is a text length.
  size_t size = static_cast<size_t>(n);
  size_t len = strnlen(s, size);
  // The separator takes three bytes and is written only if a fourth is left for the terminator.
  // With n = 16, "ab" plus "cd" and '|' becomes "ab | cd".
  if (len > 0 && size - len > 3) {
    s[len++] = ' ';
    s[len++] = sep;
    s[len++] = ' ';
  }
  while (*word != '\0' && len + 1 < size) s[len++] = *word++;
  if (len < size) s[len] = '\0';
  // Also terminates a buffer that held no terminator within its n bytes; len equals size then, and
  // the line above writes nothing.
  s[size - 1] = '\0';
}

void StringTailSpaces(char *s, int n) {
  if (s == nullptr) return;
  if (n < 0) n = 0;
  size_t want = static_cast<size_t>(n);
  // Stopping at want keeps want - len from wrapping, and means that a longer text is cut to n
  // characters. The buffer needs n + 1 bytes.
  size_t len = strnlen(s, want);
  memset(s + len, ' ', want - len);
  s[want] = '\0';
}

void StringShortenFL(char *s, int n) {
  if (s == nullptr) return;
  if (n < 0) {
    *s = '\0';
    return;
  }
  size_t keep = static_cast<size_t>(n);
  size_t len = strlen(s);
  if (len <= keep) return;
  // Keeps the end of the text, then overwrites its first three characters with dots. "abcdefgh"
  // with n = 5 becomes "defgh" and then "...gh"; below 3 there is no room for dots.
  memmove(s, s + len - keep, keep + 1);
  if (keep > 2) memcpy(s, "...", 3);
}

// ---- String lists ----

void strlistfree(char **list, int n) {
  if (list != nullptr) {
    for (int i = 0; i < n; i++) free(list[i]);
  }
  free(list);
}

char **strlistinsert(char **list, int *n, const char *s, int i) {
  if (n == nullptr) return list;
  int count = *n > 0 ? *n : 0;
  char *copy = nullptr;
  // A null s is stored as a null entry. The copy is made before the list changes, and on failure
  // the whole list is freed with *n set to 0, so the old pointer must not be used again.
  if (s != nullptr && (copy = strdup(s)) == nullptr) {
    strlistfree(list, count);
    *n = 0;
    return nullptr;
  }
  char **grown = static_cast<char **>(realloc(list, sizeof(char *) * (count + 1)));
  if (grown == nullptr) {
    free(copy);
    strlistfree(list, count);
    *n = 0;
    return nullptr;
  }
  // An index out of range means the end; strlistappend relies on this by passing -1.
  if (i < 0 || i >= count) i = count;
  memmove(grown + i + 1, grown + i, sizeof(char *) * (count - i));
  grown[i] = copy;
  *n = count + 1;
  return grown;
}

char **strlistappend(char **list, int *n, const char *s) {
  return strlistinsert(list, n, s, -1);
}

char **strlistdelete(char **list, int *n, int i) {
  if (list == nullptr || n == nullptr || i < 0 || i >= *n) return list;
  int count = *n;
  free(list[i]);
  memmove(list + i, list + i + 1, sizeof(char *) * (count - i - 1));
  *n = --count;
  // An empty list is represented by null, which also avoids a realloc to size 0. strlistinsert can
  // start again from that null.
  if (count == 0) {
    free(list);
    return nullptr;
  }
  char **shrunk = static_cast<char **>(realloc(list, sizeof(char *) * count));
  return shrunk != nullptr ? shrunk : list;
}

char **strlistcopy(char **list, int n) {
  if (list == nullptr || n <= 0) return nullptr;
  // Zeroed entries let strlistfree run over all n of them when a later strdup fails.
  char **copy = static_cast<char **>(calloc(static_cast<size_t>(n), sizeof(char *)));
  if (copy == nullptr) return nullptr;
  for (int i = 0; i < n; i++) {
    if (list[i] != nullptr && (copy[i] = strdup(list[i])) == nullptr) {
      strlistfree(copy, n);
      return nullptr;
    }
  }
  return copy;
}

int SORT(const void *a, const void *b) {
  // qsort passes the addresses of the array elements, so each argument is a pointer to a char
  // pointer.
  const char *sa = *static_cast<char *const *>(a);
  const char *sb = *static_cast<char *const *>(b);
  // Null entries sort before all strings, and two nulls compare equal.
  if (sa == nullptr || sb == nullptr) return (sa != nullptr) - (sb != nullptr);
  return strcmp(sa, sb);
}

char **StringQSort(char **strings, int n) {
  if (strings == nullptr || n <= 0) return nullptr;
  // Sorts the caller's array in place; the result is the same pointer, not a copy.
  qsort(strings, static_cast<size_t>(n), sizeof(char *), SORT);
  return strings;
}

char **strexp(const char *s, int *n) {
  // *n is left untouched for a null s, whereas an empty s sets it to 0.
  if (s == nullptr) return nullptr;
  int count = 0;
  char **list = nullptr;
  if (*s != '\0') {
    for (;;) {
      // A run of blanks separates once, but blanks at the end still lead to one more pass that
      // adds an empty word: "a b " gives "a", "b" and "".
      s = strskipblanks(s);
      const char *start = s;
      while (*s != '\0' && !IsBlank(*s)) s++;
      if (!ListPush(&list, &count, start, static_cast<size_t>(s - start))) break;
      if (*s == '\0') break;
    }
  }
  if (n != nullptr) *n = count;
  return list;
}

char **strchrexp(const char *s, char c, int *n) {
  if (s == nullptr) return nullptr;
  int count = 0;
  char **list = nullptr;
  if (*s != '\0') {
    for (;;) {
      const char *start = s;
      while (*s != '\0' && *s != c) s++;
      if (!ListPush(&list, &count, start, static_cast<size_t>(s - start))) break;
      // Steps over the separator and ends if nothing follows. Separators side by side give empty
      // entries, one at the end does not: "a,,b," gives "a", "" and "b".
      if (*s == '\0' || *++s == '\0') break;
    }
  }
  if (n != nullptr) *n = count;
  return list;
}

// ---- Parsing and formatting ----

char *StringCfgParseParm(const char *s) {
  static char buf[kParmBufSize];
  if (s == nullptr) return nullptr;
  s = strskipblanks(s);
  // Null tells the caller that the line holds no setting; StringCfgParseValue returns an empty
  // string in that case.
  if (*s == '\0' || IsLineEnd(*s) || *s == '#') return nullptr;
  CollectJoined(s, '=', buf, sizeof(buf));
  strstrip(buf);
  return buf;
}

char *StringCfgParseValue(const char *s) {
  static char buf[kValueBufSize];
  buf[0] = '\0';
  if (s == nullptr) return buf;
  s = strskipblanks(s);
  if (*s == '#') return buf;
  // Find the delimiter on this (joined) line.
  const char *p = CollectJoined(s, '=', buf, sizeof(buf));
  // The buffer held the name while the delimiter was searched for, so it is cleared in case there
  // is no '='.
  buf[0] = '\0';
  if (*p != '=') return buf;
  // With no stop character, further '=' signs belong to the value: "a = b=c" gives "b=c".
  CollectJoined(p + 1, '\0', buf, sizeof(buf));
  strstrip(buf);
  return buf;
}

// Reads up to two hexadecimal digits; returns how many were read.
static int ReadHexPair(const char **s, unsigned char *out) {
  int v = 0, digits = 0;
  while (digits < 2 && isxdigit(static_cast<unsigned char>(**s))) {
    char d = **s;
    v = v * 16 + (isdigit(static_cast<unsigned char>(d)) ? d - '0' : (tolower(d) - 'a' + 10));
    (*s)++;
    digits++;
  }
  *out = static_cast<unsigned char>(v);
  return digits;
}

int StringParseStdColor(const char *s, unsigned char *r, unsigned char *g, unsigned char *b) {
  if (s == nullptr) return -1;
  if (*s == '\0') return -2;
  while (IsBlank(*s) || *s == '#') s++;
  unsigned char *out[3] = {r, g, b};
  bool more = true;
  for (unsigned char *o : out) {
    unsigned char v = 0;
    // After an incomplete pair the remaining components become 0. "#ff8" gives 255, 8 and 0, and
    // the call still returns 0.
    if (more) more = ReadHexPair(&s, &v) == 2;
    if (o != nullptr) *o = v;
  }
  return 0;
}

int StringParseIP(const char *s, unsigned char *c1, unsigned char *c2, unsigned char *c3,
                  unsigned char *c4) {
  constexpr int kPartChars = 3;
  if (s == nullptr) return -1;
  if (*s == '\0') return -2;
  s = strskipblanks(s);
  unsigned char *out[4] = {c1, c2, c3, c4};
  for (int part = 0; part < 4; part++) {
    char digits[kPartChars + 1];
    int len = 0;
    while (len < kPartChars && *s != '\0' && *s != '.') digits[len++] = *s++;
    digits[len] = '\0';
    if (out[part] != nullptr) *out[part] = static_cast<unsigned char>(atoi(digits));
    if (part < 3) {
      // A part of more than three characters also ends here, since its fourth is not a dot. Parts
      // already parsed have been stored by then.
      if (*s != '.') return -2;
      s++;
    }
  }
  return 0;
}

int StringGetNetCommand(const char *s) {
  static char buf[kNetBufSize];
  if (s == nullptr) return -1;
  // Without a space strcspn gives the full length, so the whole text is taken as the command. Text
  // that does not start with a number yields 0.
  CopyCut(buf, sizeof(buf), s, strcspn(s, " "));
  return static_cast<int>(strtol(buf, nullptr, 10));
}

char *StringGetNetArgument(const char *s) {
  static char buf[kNetBufSize];
  buf[0] = '\0';
  if (s == nullptr) return buf;
  const char *p = strchr(s, ' ');
  if (p == nullptr) return buf;
  // Just the first space divides command and argument: "12 a b" gives "a b". The cut comes before
  // the stripping, so leading blanks use up room in the buffer.
  CopyCut(buf, sizeof(buf), p + 1, strlen(p + 1));
  strstrip(buf);
  return buf;
}

// Formats t with strftime into buf (kTimeBufSize bytes), cut to fit; empty
// for a missing format or an unavailable local time.
static char *FormatTime(char *buf, const char *format, time_t t) {
  buf[0] = '\0';
  if (format == nullptr || *format == '\0') return buf;
  struct tm tmv;
  if (localtime_r(&t, &tmv) == nullptr) return buf;
  char scratch[kTimeScratchSize];
  // strftime returns 0 when the result does not fit, leaving the array's contents unspecified;
  // copying 0 bytes then gives an empty string.
  size_t len = strftime(scratch, sizeof(scratch), format, &tmv);
  CopyCut(buf, kTimeBufSize, scratch, len);
  return buf;
}

char *StringCurrentTimeFormat(const char *format) {
  // Separate from the buffer of StringTimeFormat, so a result of one function survives a call of
  // the other.
  static char buf[kTimeBufSize];
  return FormatTime(buf, format, time(nullptr));
}

char *StringTimeFormat(const char *format, time_t seconds) {
  static char buf[kTimeBufSize];
  return FormatTime(buf, format, seconds);
}

char *StringFormatTimePeriod(time_t seconds) {
  static char buf[kTimeBufSize];
  constexpr long kMinute = 60, kHour = 3600, kDay = 86400;
  long s = static_cast<long>(seconds);
  // The largest unit that fits is used alone, rounded down: 7199 seconds give "1 hour", 7200 give
  // "2 hours". Negative values take this first branch and are printed as seconds.
  if (s < kMinute)
    snprintf(buf, sizeof(buf), "%ld sec%s", s, s >= 2 ? "s" : "");
  else if (s < kHour)
    snprintf(buf, sizeof(buf), "%ld min%s", s / kMinute, s >= 2 * kMinute ? "s" : "");
  else if (s < kDay)
    snprintf(buf, sizeof(buf), "%ld hour%s", s / kHour, s >= 2 * kHour ? "s" : "");
  else
    snprintf(buf, sizeof(buf), "%ld day%s", s / kDay, s >= 2 * kDay ? "s" : "");
  return buf;
}

namespace {

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Integers up to this are exact in a double.
constexpr uint64_t kMaxExactInteger = uint64_t{1} << 53;

double StringToDouble(const char *s, char **end) {
  // Find the plain decimal number at s, the exact text strtod would take,
  // gathering its digits as an integer while they fit.
  const char *p = s;
  const bool negative = *p == '-';
  if (negative) p++;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return strtod(s, end);  // hexadecimal
  uint64_t mantissa = 0;
  bool exact = true;    // the digits fit kMaxExactInteger
  long long scale = 0;  // the power of ten the digits are to be multiplied by
  long long digits = 0;
  auto take_digit = [&](char c) {
    // Tested before the digit is added: up to this limit, ten times the mantissa plus 9 stays
    // within the exact range. Once false, exact stays false; the mantissa may then wrap, which is
    // defined for unsigned values, and is no longer used.
    if (mantissa > (kMaxExactInteger - 9) / 10) exact = false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    digits++;
  };
  for (; IsDecimalDigit(*p); p++) take_digit(*p);
  if (*p == '.') {
    for (p++; IsDecimalDigit(*p); p++) {
      take_digit(*p);
      // Each decimal place lowers the power by one: "12.5" is gathered as 125 with scale -1, and
      // 125 / 10 gives 12.5.
      scale--;
    }
  }
  if (digits == 0) return strtod(s, end);  // blanks, "+", "inf", "nan", "." and the like
  if (*p == 'e' || *p == 'E') {
    const char *q = p + 1;
    const bool exp_negative = *q == '-';
    if (*q == '+' || *q == '-') q++;
    if (IsDecimalDigit(*q)) {  // else the "e" is not part of the number
      long long exponent = 0;
      for (; IsDecimalDigit(*q); q++) {
        // Stops growing at six digits, so a long exponent cannot overflow, while the loop still
        // consumes its digits to find the end of the number.
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      }
      scale += exp_negative ? -exponent : exponent;
      p = q;
    }
  }
  // Digits and power of ten both exact: one multiplication or division,
  // which rounds correctly, gives what strtod gives.
  // (Only where doubles are computed in double precision, as on x86-64.)
  if (FLT_EVAL_METHOD == 0 && exact && scale >= -kMaxExactPower && scale <= kMaxExactPower) {
    double v = static_cast<double>(mantissa);
    // Negative powers divide by an exact power of ten; multiplying by 0.001, say, would bring in
    // the rounding error of that factor.
    v = scale < 0 ? v / kExactPowersOfTen[-scale] : v * kExactPowersOfTen[scale];
    if (end != nullptr) *end = const_cast<char *>(p);
    // The sign is applied last, so "-0" gives negative zero as strtod does.
    return negative ? -v : v;
  }
  // Else from_chars, which rounds correctly like strtod; out-of-range results
  // (where strtod gives HUGE_VAL or 0 and sets errno) and any disagreement
  // about the span go to strtod.
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(s, p, v);
  if (r.ec != std::errc() || r.ptr != p) return strtod(s, end);
  if (end != nullptr) *end = const_cast<char *>(p);
  return v;
}

std::string StringFormat(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  // The measuring pass uses up ap, so the writing pass needs its own copy of the arguments.
  va_list again;
  va_copy(again, ap);
  const int n = vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string out;
  // An empty result (0) and a formatting error (negative) both return an empty string.
  if (n > 0) {
    // One byte more than the text, for the terminator vsnprintf writes; the second resize drops it
    // again.
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(&out[0], out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}
