// The test program's one display, shut down after the last test.
#include "cockpit_test_util.h"

#include "tests/support/shared_display.h"

namespace cockpittest {

GWDisplay *Display() {
  return kovtest::SharedDisplay("test_cockpit");
}

}  // namespace cockpittest
