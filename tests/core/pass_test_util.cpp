// The shared window and the injected clock of the per-pass manager's tests.
#include "pass_test_util.h"

#include <sys/time.h>

#include "tests/core/periphery_fixture.h"

std::vector<std::string> pass_calls;

namespace {

constexpr long kSecondsPerDay = 86400;
long clock_ms = 0;

int InjectedClock(struct timeval *tv) {
  if (clock_ms < 0) return -1;
  // Some day's midnight, so that the reading is clock_ms since midnight.
  const time_t midnight = (time(nullptr) / kSecondsPerDay) * kSecondsPerDay;
  tv->tv_sec = midnight + clock_ms / 1000;
  tv->tv_usec = static_cast<suseconds_t>((clock_ms % 1000) * 1000);
  return 0;
}

}  // namespace

GWDisplay *PassDisplay() {
  return CoreTestDisplay();
}

void PassSetClock(long ms_since_midnight) {
  clock_ms = ms_since_midnight;
  KOVSetClockSource(InjectedClock);
}
