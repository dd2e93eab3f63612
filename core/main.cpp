// Entry point and main loop.
#include <unistd.h>

#include "core/core.h"
#include "gw/gw.h"

int main(int argc, char **argv) {
  debug_value = 0.0f;
  KOVCore *core = KOVInit(argc, argv);
  if (core == nullptr) return 1;

  // An interrupt during start-up has already asked to quit: keep that.
  if (runlevel != 1) runlevel = 2;
  do {
    usleep(KOVMainLoopPause(core->options.graphics_acceleration));
    GWManage(core->display);
  } while (runlevel > 1);

  KOVShutdown(core);
  return 0;
}
