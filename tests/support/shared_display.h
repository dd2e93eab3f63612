// One window layer display per test program: made on first use, shut down
// after the last test.
#ifndef KOV_TESTS_GW_SHARED_DISPLAY_H
#define KOV_TESTS_GW_SHARED_DISPLAY_H

#include <gtest/gtest.h>

#include <string>

#include "gw/gw.h"

namespace kovtest {

struct SharedDisplayState {
  GWDisplay *display = nullptr;
  bool tried = false;
};
inline SharedDisplayState shared_display;

class SharedDisplayEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    GWShutdown(shared_display.display);
    shared_display.display = nullptr;
  }
};

inline ::testing::Environment *const kSharedDisplayEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedDisplayEnvironment);

// The program's display, made by GWInit with program as argv[0] on the first
// call; null (not tried again) when no X server with GLX is reachable.
inline GWDisplay *SharedDisplay(const char *program) {
  if (!shared_display.tried) {
    shared_display.tried = true;
    std::string name = program;
    char *argv[] = {&name[0], nullptr};
    shared_display.display = GWInit(1, argv);
  }
  return shared_display.display;
}

}  // namespace kovtest

#endif
