// Drawers of the frame not built yet: they draw nothing. The map view's
// object list is freed here; the ground queries see nothing below.
#include "draw/standins.h"

#include <cstdlib>

#include "draw/draw.h"
#include "draw/groundquery.h"
#include "world/scene.h"

// KOVScene.ground_flags: the ground base is water.
constexpr unsigned kGroundFlagWater = 0x2;

void KOVDrawMap(KOVCore *, int, int, int) {}
void KOVDrawHUD(KOVDrawContext *, KOVObject *) {}
void KOVDrawOutsideAttitude(KOVDrawContext *, KOVObject *) {}
void KOVDrawControlMessages(KOVDrawContext *) {}
void KOVDrawCameraRefTitle(KOVDrawContext *) {}
void KOVDrawBanner(KOVDrawContext *) {}
void KOVDrawMessages(KOVDrawContext *) {}
void KOVDrawHelp(KOVDrawContext *) {}

void KOVDrawMapObjNameListDelete(KOVDrawMapObjName ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total; i++) {
    KOVDrawMapObjName *entry = (*list)[i];
    if (entry == nullptr) continue;
    free(entry->name);
    free(entry);
  }
  free(*list);
  *list = nullptr;
  *total = 0;
}

// Until the map view draws, the view below an object shows nothing: no
// objects are seen and the answer is the ground base.
int *KOVGetGCCHitList(KOVCore *, KOVScene *, KOVObject ***, int *, int, int *total_hits) {
  if (total_hits != nullptr) *total_hits = 0;
  return nullptr;
}

int KOVGetGHCOverWater(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, int,
                       int *over_something, int *over_water) {
  if (over_something != nullptr) *over_something = 0;
  if (over_water != nullptr) *over_water = 0;
  if (core == nullptr || scene == nullptr || objects == nullptr || total == nullptr) return -1;
  if (over_water != nullptr) *over_water = (scene->ground_flags & kGroundFlagWater) != 0 ? 1 : 0;
  return 0;
}
