// Stand-ins of the simulation: no flight can begin yet.
#include "sim/sim.h"

// ---- Flight start, passes and end ------------------------------------------------

int KOVSimBeginMission(KOVCore *, const char *) {
  return -1;
}

int KOVSimBeginFreeFlight(KOVCore *, const char *, const char *, const float *, const float *,
                          const char *, int) {
  return -1;
}

int KOVSimEnd(KOVCore *) {
  return 0;
}

void KOVMissionLoadSceneToMenuMap(KOVCore *, KOVMenu *, const char *) {}

void KOVMissionLoadMissionLogToMenuMap(KOVCore *, KOVMenu *, const char *) {}
