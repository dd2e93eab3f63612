// Strings and string lists.
//
// Heap strings are malloc'ed; functions that change a heap string's length
// return the (possibly moved) new pointer. A string list (strlist) is an array
// of heap strings with a separate int count. Functions returning text in a
// static buffer hand back storage the next call of the same function
// overwrites.
#ifndef KOV_UTIL_STRINGS_H
#define KOV_UTIL_STRINGS_H

#include <ctime>
#include <string>

// Measuring and testing.
int strlinelen(const char *s);
int strlongestline(const char *s);
int strlines(const char *s);
int strpfx(const char *s, const char *pfx);
int strcasepfx(const char *s, const char *pfx);
int StringIsYes(const char *s);
int StringIsComment(const char *s, char c);
// The first character of s that is neither a blank nor a tab.
const char *strskipblanks(const char *s);

// printf-style formatting into a string as long as the text needs.
std::string StringFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Heap strings (null when memory runs out).
char *strcatalloc(char *orig, const char *new_str);
char *strinsstr(char *s, int i, const char *s2);
char *strinschr(char *s, int i, char c);
char *strdelchrs(char *s, int i, int n);
char *strdelchr(char *s, int i);

// In place; the buffer is the caller's and must hold the result.
void strstrip(char *s);
void strstriplead(char *s);
void strstriptail(char *s);
void strtoupper(char *s);
void strtolower(char *s);
void substr(char *s, const char *token, const char *val);
void strset(char *s, char c, int n);
void strpad(char *s, int n);
void straddflag(char *s, const char *word, char sep, int n);
void StringTailSpaces(char *s, int n);
void StringShortenFL(char *s, int n);

// String lists.
void strlistfree(char **list, int n);
char **strlistinsert(char **list, int *n, const char *s, int i);
char **strlistappend(char **list, int *n, const char *s);
char **strlistdelete(char **list, int *n, int i);
char **strlistcopy(char **list, int n);
int SORT(const void *a, const void *b);
char **StringQSort(char **strings, int n);
char **strexp(const char *s, int *n);
char **strchrexp(const char *s, char c, int *n);

// strtod with the same result and end position for every input, and quicker
// on plain decimal numbers ([-]digits[.digits][e[+-]digits]), which it
// converts locale-free (the program keeps the C locale). errno is left alone
// on that path; every other text goes to strtod itself.
double StringToDouble(const char *s, char **end);

// Parsing and formatting (static result buffers).
char *StringCfgParseParm(const char *s);
char *StringCfgParseValue(const char *s);
int StringParseStdColor(const char *s, unsigned char *r, unsigned char *g, unsigned char *b);
int StringParseIP(const char *s, unsigned char *c1, unsigned char *c2, unsigned char *c3,
                  unsigned char *c4);
int StringGetNetCommand(const char *s);
char *StringGetNetArgument(const char *s);
char *StringCurrentTimeFormat(const char *format);
char *StringTimeFormat(const char *format, time_t seconds);
char *StringFormatTimePeriod(time_t seconds);

#endif
