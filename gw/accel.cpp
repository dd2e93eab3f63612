// Key accelerator lists: (key, modifier) pairs the dialog buttons answer to.
#include "gw/gw.h"

#include <cstdlib>

// Keeps a growable array of pointers to separately allocated key and modifier pairs. The caller
// holds the array pointer and its total, which adding and deleting change together, so both must
// always be passed as a pair.
GWAccelerator *GWAcceleratorNew(int key, int modifier) {
  GWAccelerator *a = static_cast<GWAccelerator *>(malloc(sizeof(GWAccelerator)));
  if (a == nullptr) return nullptr;
  a->key = key;
  a->modifier = modifier;
  return a;
}

void GWAcceleratorDelete(GWAccelerator *a) {
  free(a);
}

int GWAcceleratorListAdd(GWAccelerator ***list, int *total, int key, int modifier) {
  if (list == nullptr || total == nullptr) return -1;
  int n = (*total < 0 ? 0 : *total) + 1;
  GWAccelerator **grown = static_cast<GWAccelerator **>(
      realloc(*list, sizeof(GWAccelerator *) * static_cast<size_t>(n)));
  if (grown == nullptr) {
    // A list that cannot grow is emptied (its pairs freed, not leaked).
    GWAcceleratorListDelete(list, total);
    return -1;
  }
  *list = grown;
  *total = n;
  // If the pair cannot be allocated, its slot stays in the list as null and counts in the total;
  // the check skips it and deletion frees null harmlessly.
  int i = n - 1;
  grown[i] = GWAcceleratorNew(key, modifier);
  return grown[i] != nullptr ? i : -1;
}

void GWAcceleratorListDelete(GWAccelerator ***list, int *total) {
  if (list == nullptr || total == nullptr) return;
  for (int i = 0; i < *total; i++) GWAcceleratorDelete((*list)[i]);
  free(*list);
  *list = nullptr;
  *total = 0;
}

int GWAcceleratorListCheck(GWAccelerator **list, int total, int key, int modifier) {
  if (list == nullptr) return 0;
  for (int i = 0; i < total; i++) {
    const GWAccelerator *a = list[i];
    // The modifier must be equal, not merely included, so a pair stored with modifier 0 does not
    // answer while one is held.
    if (a != nullptr && a->key == key && a->modifier == modifier) return 1;
  }
  return 0;
}
