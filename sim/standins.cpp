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

void KOVKey(KOVCore *, GWKeyCode, int, std::uint64_t) {}

void KOVSimInitModelCB(SFMRealm *, SFMModel *, void *) {}
void KOVSimDestroyModelCB(SFMRealm *, SFMModel *, void *) {}
void KOVSimAirborneCB(SFMRealm *, SFMModel *, void *) {}
void KOVSimTouchDownCB(SFMRealm *, SFMModel *, void *, double, double) {}
void KOVSimOverspeedCB(SFMRealm *, SFMModel *, void *, double, double, double) {}
void KOVSimCollisionCB(SFMRealm *, SFMModel *, void *, SFMModel *, double) {}

// ---- Steps of the object loop -------------------------------------------------------

void KOVSimApplyGCTL(KOVCore *, KOVObject *) {}

int KOVSimApplyArtificialForce(KOVCore *core, KOVObject *obj) {
  return core != nullptr && obj != nullptr ? 0 : -1;
}

int KOVSimCrashContactCheck(KOVCore *, KOVObject *) {
  return -1;
}

int KOVSimHoistDeploymentContactCheck(KOVCore *, KOVObject *) {
  return -1;
}
