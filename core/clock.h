// The millisecond clock, random numbers, the time-of-day and latitude /
// longitude parsers and the time-of-day and duration strings.
//
// The two string functions return a buffer they own; the next call of the same
// function overwrites it, so callers copy what they keep.
#ifndef KOV_CORE_CLOCK_H
#define KOV_CORE_CLOCK_H

#include <sys/time.h>

struct KOVCore;

// Milliseconds since midnight UTC, or -1 when the system clock cannot be read.
long KOVGetCurMilliTime();

// Where KOVGetCurMilliTime reads the time of day; gettimeofday by default.
// Returns 0 on success like gettimeofday. A null source restores the default.
using KOVClockSource = int (*)(struct timeval *tv);
void KOVSetClockSource(KOVClockSource source);

// A non-negative int from rand().
int KOVRandom();
// rand() * 2^-31 as a float, in [0, 1] (float rounding can give exactly 1.0).
float KOVRandomCoeff();

// "7:30", "7:30:15", "7pm" ... Outputs may be null. 0, or -1 for a null or
// empty text.
int KOVParseTimeOfDay(const char *s, int *h, int *m, int *sec);
// "45.5S", "45'30", "45'30\"30" (hundredths of a minute) ... in degrees.
// Output may be null. 0, or -1 for a null or empty text.
int KOVParseLatitudeDMS(const char *s, float *dms);
int KOVParseLongitudeDMS(const char *s, float *dms);

// "%i:%2.2i" (hours:minutes) of seconds since midnight; static 80-byte buffer.
char *KOVTimeOfDayString(KOVCore *core, float t);
// A duration in words ("none", "1 minute 5 seconds" ...); static 256-byte buffer.
char *KOVDeltaTimeString(KOVCore *core, long t);

#endif
