// The draw test program's one display, a 160 x 120 window: every test of the
// program asks for it with the same words, so they all share it.
#ifndef KOV_TESTS_DRAW_DRAW_DISPLAY_H
#define KOV_TESTS_DRAW_DRAW_DISPLAY_H

#include <gtest/gtest.h>

#include "gw/gw.h"
#include "tests/support/shared_display.h"

namespace drawtest {

inline GWDisplay *Display() {
  return kovtest::SharedDisplay({"test_draw", "--geometry", "160x120+300+0", "--title", "Frame"});
}

// The display with its first context current, into *d; a fatal failure when
// there is none. Call through ASSERT_NO_FATAL_FAILURE.
inline void UseDisplay(GWDisplay **d) {
  *d = Display();
  ASSERT_NE(*d, nullptr) << "no X display with GLX";
  ASSERT_TRUE(kovtest::UseFirstContext(*d));
}

// The same, with the GL state and its cache back at their defaults.
inline void UseResetDisplay(GWDisplay **d) {
  ASSERT_NO_FATAL_FAILURE(UseDisplay(d));
  kovtest::ResetGLState(*d);
}

}  // namespace drawtest

#endif
