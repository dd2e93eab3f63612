// A time limit for a test that would hang on a fault: when the limit passes
// before the watchdog goes out of scope, the test program writes which test
// hung and exits with status 3, so the hang fails the run instead of
// stalling it.
#ifndef KOV_TESTS_SUPPORT_WATCHDOG_H
#define KOV_TESTS_SUPPORT_WATCHDOG_H

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace kovtest {

class Watchdog {
 public:
  // what names the work watched, in the message of a hang.
  Watchdog(unsigned seconds, const char *what) {
    snprintf(message(), kMessageSize, "watchdog: %s did not end within %u s\n", what, seconds);
    struct sigaction sa {};
    sa.sa_handler = Expired;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, &saved_);
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

 private:
  static constexpr size_t kMessageSize = 256;
  static char *message() {
    static char text[kMessageSize];
    return text;
  }
  static void Expired(int) {
    const char *m = message();
    ssize_t ignored = write(STDERR_FILENO, m, strlen(m));
    (void)ignored;
    _exit(3);
  }
  struct sigaction saved_ {};
};

}  // namespace kovtest

#endif
