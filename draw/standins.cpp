// Drawers of the frame not built yet: they draw nothing. The map view's
// object list is freed here.
#include "draw/standins.h"

#include <cstdlib>

#include "draw/draw.h"

void KOVDrawMap(KOVCore *, int, int, int) {}
void KOVDrawObjects(KOVDrawContext *) {}
void KOVDrawSearchlightSpot(KOVDrawContext *) {}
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
