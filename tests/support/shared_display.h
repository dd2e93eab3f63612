// One window layer display per test program: made on first use, shut down
// after the last test.
#ifndef KOV_TESTS_SUPPORT_SHARED_DISPLAY_H
#define KOV_TESTS_SUPPORT_SHARED_DISPLAY_H

#include <GL/gl.h>
#include <GL/glx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gw/gw.h"
#include "gw/stategl.h"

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

// The program's display, made by GWInit with the given words (argv[0] first)
// on the first call; null (not tried again) when no X server with GLX is
// reachable.
inline GWDisplay *SharedDisplay(std::vector<std::string> words) {
  if (!shared_display.tried) {
    shared_display.tried = true;
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    shared_display.display = GWInit(static_cast<int>(words.size()), argv.data());
  }
  return shared_display.display;
}

inline GWDisplay *SharedDisplay(const char *program) {
  return SharedDisplay(std::vector<std::string>{program});
}

// Makes the display's first context current on its window; false when GLX
// refuses.
inline bool UseFirstContext(GWDisplay *d) {
  if (!glXMakeCurrent(d->x_display, d->windows[0], d->glx_contexts[0])) return false;
  d->current_context = 0;
  return true;
}

// Starts a test from a known GL state: the state cache reset and no GL error
// left pending from an earlier test.
inline void ResetGLState(GWDisplay *d) {
  StateGLResetAll(&d->state_gl);
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace kovtest

#endif
