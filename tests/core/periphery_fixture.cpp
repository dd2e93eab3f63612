// The one window of the core tests.
#include "periphery_fixture.h"

#include "tests/support/shared_display.h"

GWDisplay *CoreTestDisplay() {
  return kovtest::SharedDisplay({"kov2", "--geometry", "640x480+0+0", "--title", "Core Test"});
}

namespace periphery {

GWDisplay *Display() {
  return CoreTestDisplay();
}

}  // namespace periphery
