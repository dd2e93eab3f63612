// Value readers of object definition file keyword lines.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/mathconst.h"
#include "util/strings.h"
#include "world/objfile.h"

static bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
static bool AtEnd(const char *s) {
  return s == nullptr || *s == '\0';
}

const char *NEXT_ARG(const char *s) {
  if (s == nullptr) return nullptr;
  while (*s != '\0' && !IsBlank(*s)) s++;
  return strskipblanks(s);
}

// Start of the number in a word, after an opening double quote.
static const char *NumberStart(const char *s) {
  return *s == '"' ? s + 1 : s;
}

// Position after a quoted text starting at the opening quote: past the
// closing quote (a backslash escapes the next character), or at the end.
static const char *SkipQuoted(const char *s) {
  s++;
  while (*s != '\0' && *s != '"') {
    if (*s == '\\' && s[1] != '\0') s++;
    s++;
  }
  return *s == '"' ? s + 1 : s;
}

const char *GET_ARG_S(const char *s, char **v) {
  if (AtEnd(s) || v == nullptr) return s;
  std::string text;
  const char *end;
  if (*s == '"') {
    const char *p = s + 1;
    while (*p != '\0' && *p != '"') {
      if (*p == '\\' && p[1] != '\0') text += *p++;  // the backslash is kept
      text += *p++;
    }
    end = *p == '"' ? p + 1 : p;
  } else {
    end = s;
    while (*end != '\0' && !IsBlank(*end)) end++;
    text.assign(s, end);
  }
  if (!text.empty()) {
    char *copy = strdup(text.c_str());
    if (copy != nullptr) {
      free(*v);
      *v = copy;
    }
  }
  return NEXT_ARG(end);
}

const char *GET_ARG_I(const char *s, int *v) {
  if (AtEnd(s) || v == nullptr) return s;
  *v = static_cast<int>(strtol(NumberStart(s), nullptr, 10));
  return NEXT_ARG(*s == '"' ? SkipQuoted(s) : s);
}

const char *GET_ARG_F(const char *s, float *v) {
  if (AtEnd(s) || v == nullptr) return s;
  // "nan" and "inf" read as numbers too; they would poison the flight model
  // and every clamp applied later, so they read as 0.
  const float f = static_cast<float>(StringToDouble(NumberStart(s), nullptr));
  *v = std::isfinite(f) ? f : 0.0f;
  return NEXT_ARG(*s == '"' ? SkipQuoted(s) : s);
}

const char *GET_ARG_B(const char *s, int *v) {
  if (AtEnd(s) || v == nullptr) return s;
  const char *w = NumberStart(s);
  const char c = w[0];
  const bool no =
      c == '0' || c == 'n' || c == 'N' || ((c == 'o' || c == 'O') && w[1] != 'n' && w[1] != 'N');
  *v = no ? 0 : 1;
  return NEXT_ARG(*s == '"' ? SkipQuoted(s) : s);
}

const char *GET_ARG_POS(const char *s, float *v) {
  if (v == nullptr) return s;
  s = GET_ARG_F(s, &v[0]);
  s = GET_ARG_F(s, &v[1]);
  return GET_ARG_F(s, &v[2]);
}

const char *GET_ARG_DIR(const char *s, float *v) {
  if (AtEnd(s) || v == nullptr) return s;
  float deg[3] = {0.0f, 0.0f, 0.0f};
  s = GET_ARG_F(s, &deg[0]);
  deg[1] = deg[0];
  s = GET_ARG_F(s, &deg[1]);
  deg[2] = deg[1];
  s = GET_ARG_F(s, &deg[2]);
  for (int i = 0; i < 3; i++) v[i] = static_cast<float>(deg[i] * kDegToRad);
  return s;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char *GET_ARG_RGBA(const char *s, float *v) {
  if (AtEnd(s) || v == nullptr) return s;
  if (*s != '"') {
    s = GET_ARG_F(s, &v[0]);
    s = GET_ARG_F(s, &v[1]);
    s = GET_ARG_F(s, &v[2]);
    return GET_ARG_F(s, &v[3]);
  }
  // "#AARRGGBB": alpha first, each byte / 255; a byte that is not two hex
  // digits leaves its value.
  const char *p = s + 1;
  if (*p == '#') p++;
  static const int kOrder[4] = {3, 0, 1, 2};  // a, r, g, b into r, g, b, a
  for (int i = 0; i < 4; i++) {
    const int hi = *p != '\0' ? HexDigit(p[0]) : -1;
    const int lo = hi >= 0 ? HexDigit(p[1]) : -1;
    if (hi < 0 || lo < 0) break;
    v[kOrder[i]] = static_cast<float>(hi * 16 + lo) / 255.0f;
    p += 2;
  }
  return NEXT_ARG(SkipQuoted(s));
}
