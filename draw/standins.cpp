// Stand-ins of the renderer: nothing is drawn yet; the map view's object list
// is freed. Frames asked for are counted in kov_draw_probe for tests.
#include <cstdlib>

#include "draw/draw.h"
#include "draw/standins_probe.h"

KOVDrawStandinProbe kov_draw_probe;

void KOVDraw(KOVCore *) {
  kov_draw_probe.draw++;
  if (kov_draw_probe.hook != nullptr) kov_draw_probe.hook("KOVDraw");
}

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
