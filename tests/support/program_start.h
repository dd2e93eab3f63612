// Starts the program as its start-up does for the whole-program tests: a
// per-user directory holding a pilots file with one pilot, Ann, and options
// for a 640 x 480 window, then KOVInit.
#ifndef KOV_TESTS_SUPPORT_PROGRAM_START_H
#define KOV_TESTS_SUPPORT_PROGRAM_START_H

#include <stdlib.h>

#include <string>

#include "core/core.h"
#include "core/options.h"
#include "tests/support/temp_dir.h"

namespace kovtest {

// Sets HOME to home and starts the program there with Ann at the given
// score; the core, or null. Pair it with KOVShutdown.
inline KOVCore *StartProgramWithOnePilot(const TempDir &home, int score = 0) {
  setenv("HOME", home.path().c_str(), 1);
  home.Write(".config/kov2/pilots.ini",
             "PilotNew = Ann\n\tScore = " + std::to_string(score) +
                 "\n\tCrashes = 0\n\tRescues = 0\n"
                 "\tMissionsSucceeded = 0\n\tMissionsFailed = 0\n\tTimeAloft = 0\n"
                 "\tLastMission = 0\n\tLastFreeFlight = 0\n\n");
  KOVOptions opt{};
  KOVOptionsSetDefaults(&opt);
  opt.last_selected_player = 0;
  opt.last_width = 640;
  opt.last_height = 480;
  if (KOVOptionsSaveToFile(&opt, (home / ".config/kov2/kov2.ini").c_str()) != 0) return nullptr;
  char prog[] = "kov2";
  char *argv[] = {prog, nullptr};
  return KOVInit(1, argv);
}

}  // namespace kovtest

#endif
