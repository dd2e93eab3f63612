// Millisecond clock, random numbers, time and coordinate parsers, time strings.
#include "core/clock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns clock readings and typed text into numbers, and seconds back into text. The parsers clear
// their outputs, copy the first word into a bounded buffer, look in it for marker letters and
// separators, and convert the digits; text without digits counts as 0, and -1 is returned just for
// null or empty input. The clock source is shared state read by KOVGetCurMilliTime. Each string
// function returns its own static buffer, so its next call overwrites the text a caller still
// holds.
constexpr long kSecondsPerDay = 86400;
constexpr long kSecondsPerHour = 3600;
constexpr long kSecondsPerMinute = 60;
constexpr int kHoursPerDay = 24;
constexpr int kPmHours = 12;
constexpr std::size_t kMaxWordLen = 79;
constexpr std::size_t kTimeOfDayStringLen = 80;
constexpr std::size_t kDeltaTimeStringLen = 256;
constexpr float kRandScale = 1.0f / 2147483648.0f;  // 2^-31

int DefaultClockSource(struct timeval *tv) {
  return gettimeofday(tv, nullptr);
}

// Never null, because KOVSetClockSource swaps null for the default; the reader therefore calls it
// untested.
KOVClockSource clock_source = DefaultClockSource;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text's first word (up to a blank, tab or the end), cut at kMaxWordLen.
void FirstWord(const char *s, char *word) {
  std::size_t n = 0;
  // Stopping at kMaxWordLen leaves room for the terminator, so the buffer must hold kMaxWordLen +
  // 1 characters.
  while (s[n] != '\0' && !IsBlank(s[n]) && n < kMaxWordLen) {
    word[n] = s[n];
    n++;
  }
  word[n] = '\0';
}

// The integer a text begins with (0 when it begins with none), held to the
// int range so that the arithmetic on it cannot overflow.
long LeadingInt(const char *s) {
  return std::clamp(std::strtol(s, nullptr, 10), static_cast<long>(INT_MIN),
                    static_cast<long>(INT_MAX));
}

const char *Plural(long n) {
  return n == 1 ? "" : "s";
}

// Shared body of the latitude and longitude parsers; neg_letter is the
// (upper-case) letter that marks the southern or western half.
int ParseDMS(const char *s, float *dms, char neg_letter) {
  if (dms != nullptr) *dms = 0.0f;
  if (s == nullptr || *s == '\0') return -1;
  // A leading blank counts as an empty field: success, with the result left at 0.
  if (IsBlank(*s)) return 0;

  char word[kMaxWordLen + 1];
  FirstWord(s, word);
  const char *apostrophe = std::strchr(word, '\'');
  // The letter is looked for in either case and anywhere in the first word, so it must follow the
  // number without a blank.
  const bool negative_half = std::strchr(word, neg_letter) != nullptr ||
                             std::strchr(word, neg_letter - 'A' + 'a') != nullptr;

  double value;
  if (apostrophe == nullptr) {
    value = std::strtod(word, nullptr);
    // A value that is already negative keeps its sign, so -37.5S and 37.5S both give -37.5.
    if (negative_half && value > 0.0) value = -value;
  } else {
    // With an apostrophe the text is degrees, minutes and optional hundredths. 37'30"50S gives d =
    // 37, m = 30, h = 50, a fraction of 0.5 + 0.00833, and so about -37.5083. For -37'30 the
    // fraction is subtracted, giving -37.5 and not -36.5.
    const long d = LeadingInt(word);
    long m, h = 0;
    const char *quote = std::strchr(apostrophe + 1, '"');
    if (quote != nullptr) {
      m = LeadingInt(apostrophe + 1);
      h = LeadingInt(quote + 1);  // strtol stops at a second quote
    } else {
      m = LeadingInt(apostrophe + 1);
    }
    // h counts hundredths of a minute.
    const double fraction = m / 60.0 + h / 60.0 / 100.0;
    if (negative_half && d > 0)
      value = -(d + fraction);
    else if (d < 0)
      value = d - fraction;
    else
      value = d + fraction;
  }
  if (dms != nullptr) *dms = static_cast<float>(value);
  return 0;
}

}  // namespace

void KOVSetClockSource(KOVClockSource source) {
  clock_source = source != nullptr ? source : DefaultClockSource;
}

long KOVGetCurMilliTime() {
  struct timeval tv {};
  // -1 marks a failed reading.
  if (clock_source(&tv) != 0) return -1;
  // Milliseconds since midnight UTC with the default source, so the value falls back to 0 each day
  // and a difference taken across midnight is negative. Taking the remainder before multiplying
  // keeps the product within a 32-bit long: 86405 s and 250000 us give 5250.
  return static_cast<long>(tv.tv_sec % kSecondsPerDay) * 1000 +
         static_cast<long>(tv.tv_usec) / 1000;
}

int KOVRandom() {
  return std::rand();
}

float KOVRandomCoeff() {
  // Scales by 2^-31. Where rand() reaches 2^31 - 1, the largest values round up to 2^31 as floats,
  // so the result can be exactly 1.
  return static_cast<float>(std::rand()) * kRandScale;
}

int KOVParseTimeOfDay(const char *s, int *h, int *m, int *sec) {
  if (h != nullptr) *h = 0;
  if (m != nullptr) *m = 0;
  if (sec != nullptr) *sec = 0;
  if (s == nullptr || *s == '\0') return -1;
  if (IsBlank(*s)) return 0;

  char word[kMaxWordLen + 1];
  FirstWord(s, word);
  // A p anywhere in the word adds 12 hours: 9:05:30p gives 21, 5 and 30.
  const bool pm = std::strchr(word, 'p') != nullptr || std::strchr(word, 'P') != nullptr;

  // Remainders of truncating division: a negative number stays negative.
  const long hours = (LeadingInt(word) + (pm ? kPmHours : 0)) % kHoursPerDay;
  long minutes = 0, seconds = 0;
  const char *colon = std::strchr(word, ':');
  if (colon != nullptr) {
    const char *colon2 = std::strchr(colon + 1, ':');
    // Each part wraps on its own with no carry, so 75 minutes become 15 and the hour stays as it
    // was.
    minutes = LeadingInt(colon + 1) % kSecondsPerMinute;
    if (colon2 != nullptr) seconds = LeadingInt(colon2 + 1) % kSecondsPerMinute;
  }
  if (h != nullptr) *h = static_cast<int>(hours);
  if (m != nullptr) *m = static_cast<int>(minutes);
  if (sec != nullptr) *sec = static_cast<int>(seconds);
  return 0;
}

int KOVParseLatitudeDMS(const char *s, float *dms) {
  return ParseDMS(s, dms, 'S');
}

int KOVParseLongitudeDMS(const char *s, float *dms) {
  return ParseDMS(s, dms, 'W');
}

char *KOVTimeOfDayString(KOVCore * /*core*/, float t) {
  static char buf[kTimeOfDayStringLen];
  double day_s = std::fmod(static_cast<double>(t), static_cast<double>(kSecondsPerDay));
  // fmod keeps the sign of t, so times before midnight are moved up a day: -60 becomes 86340 and
  // prints as 23:59.
  if (day_s < 0.0) day_s += kSecondsPerDay;
  if (!(day_s < kSecondsPerDay)) day_s = 0.0;  // rounding at the top end, or NaN

  int hours = 0, minutes = 0;
  if (day_s > 0.0) {
    const long whole = static_cast<long>(day_s);
    // Total minutes less those in the whole hours: 3725 s gives 62 - 60 = 2, printed as 1:02.
    minutes = static_cast<int>(whole / kSecondsPerMinute - (whole / kSecondsPerHour) * 60);
    hours = static_cast<int>(day_s / kSecondsPerHour);
  }
  std::snprintf(buf, sizeof(buf), "%i:%2.2i", hours, minutes);
  return buf;
}

char *KOVDeltaTimeString(KOVCore * /*core*/, long t) {
  static char buf[kDeltaTimeStringLen];
  // Zero and negative spans share one text, so the branches below can assume t is at least 1.
  if (t <= 0) {
    std::snprintf(buf, sizeof(buf), "none");
  } else if (t < kSecondsPerMinute) {
    std::snprintf(buf, sizeof(buf), "%ld second%s", t, Plural(t));
  } else if (t < kSecondsPerHour) {
    const long mins = t / kSecondsPerMinute, secs = t % kSecondsPerMinute;
    if (secs == 0)
      std::snprintf(buf, sizeof(buf), "%ld minute%s", mins, Plural(mins));
    else
      std::snprintf(buf, sizeof(buf), "%ld minute%s %ld second%s", mins, Plural(mins), secs,
                    Plural(secs));
  } else if (t < kSecondsPerDay) {
    // Leftover seconds are dropped, not rounded: 3725 gives 1 hour 2 minutes.
    const long hours = t / kSecondsPerHour, mins = (t / kSecondsPerMinute) % 60;
    if (mins == 0)
      std::snprintf(buf, sizeof(buf), "%ld hour%s", hours, Plural(hours));
    else
      std::snprintf(buf, sizeof(buf), "%ld hour%s %ld minute%s", hours, Plural(hours), mins,
                    Plural(mins));
  } else {
    // A day or more: days and the remaining whole hours (minutes dropped).
    const long days = t / kSecondsPerDay, hours = (t / kSecondsPerHour) % kHoursPerDay;
    // A zero second unit is left out: 86400 gives 1 day, and 90000 gives 1 day 1 hour.
    if (hours == 0)
      std::snprintf(buf, sizeof(buf), "%ld day%s", days, Plural(days));
    else
      std::snprintf(buf, sizeof(buf), "%ld day%s %ld hour%s", days, Plural(days), hours,
                    Plural(hours));
  }
  return buf;
}
