// The shared window of the periphery tests.
#include "periphery_fixture.h"

namespace periphery {

namespace {

GWDisplay *display = nullptr;

// Closes the shared window once every test has run.
class DisplayEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    GWShutdown(display);
    display = nullptr;
  }
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

GWDisplay *Display() {
  if (display == nullptr) {
    std::vector<std::string> words = {"kov2", "--geometry", "640x480+0+0", "--title",
                                      "Periphery Test"};
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    display = GWInit(static_cast<int>(words.size()), argv.data());
  }
  return display;
}

}  // namespace periphery
