// Stand-ins of the simulation and missions: no flight can begin yet, the
// mission record is freed and hears of no landing or crash.
#include <cstdlib>

#include "sim/sim.h"

// ---- Missions -----------------------------------------------------------------

KOVMission *KOVMissionNew() {
  return static_cast<KOVMission *>(calloc(1, sizeof(KOVMission)));
}

void KOVMissionDelete(KOVMission *mission) {
  if (mission == nullptr) return;
  for (int i = 0; i < mission->total_objectives; i++) {
    KOVMissionObjective *obj = &mission->objectives[i];
    free(obj->arrive_at);
    free(obj->message_success);
    free(obj->message_fail);
  }
  free(mission->objectives);
  free(mission->title);
  free(mission->description);
  free(mission->begin_at);
  free(mission->scene_file);
  free(mission->player_model_file);
  free(mission->pilots_file);
  free(mission);
}

int KOVMissionManage(KOVCore *) {
  return -1;
}

void KOVMissionDestroyNotify(KOVCore *, KOVObject *) {}

void KOVMissionLandNotify(KOVCore *, KOVObject *, const int *, int) {}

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
