// The draw test program's one display, a 160 x 120 window: every test of the
// program asks for it with the same words, so they all share it.
#ifndef KOV_TESTS_DRAW_DRAW_DISPLAY_H
#define KOV_TESTS_DRAW_DRAW_DISPLAY_H

#include "gw/gw.h"
#include "tests/support/shared_display.h"

namespace drawtest {

inline GWDisplay *Display() {
  return kovtest::SharedDisplay({"test_draw", "--geometry", "160x120+300+0", "--title", "Frame"});
}

}  // namespace drawtest

#endif
