// The test program's one display, shut down after the last test.
#include "cockpit_test_util.h"

namespace cockpittest {

namespace {

GWDisplay *display = nullptr;
bool tried = false;

class DisplayEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        GWShutdown(display);
        display = nullptr;
    }
};

::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

GWDisplay *Display() {
    if (!tried) {
        tried = true;
        char name[] = "test_cockpit";
        char *argv[] = {name, nullptr};
        display = GWInit(1, argv);
    }
    return display;
}

}  // namespace cockpittest
