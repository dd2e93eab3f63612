// The shared window and the injected clock of the per-pass manager's tests.
#include "pass_test_util.h"

#include <sys/time.h>

std::vector<std::string> pass_calls;

namespace {

GWDisplay *display = nullptr;

// Closes the shared window once every test has run.
class PassDisplayEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    GWShutdown(display);
    display = nullptr;
  }
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new PassDisplayEnvironment);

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
  if (display == nullptr) {
    std::vector<std::string> words = {"--geometry", "640x480+100+100", "--title", "Pass Test"};
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    display = GWInit(static_cast<int>(words.size()), argv.data());
  }
  return display;
}

void PassSetClock(long ms_since_midnight) {
  clock_ms = ms_since_midnight;
  KOVSetClockSource(InjectedClock);
}
