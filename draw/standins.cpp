// Stand-ins of the renderer: nothing is drawn yet; the map view's object list
// is freed.
#include <cstdlib>

#include "draw/draw.h"

void KOVDraw(KOVCore *) {}

void KOVDrawMap(KOVCore *) {}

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
