// Stand-ins of the control panel: a bare record, no panel directory is read.
#include <cstdlib>

#include "cockpit/cp.h"

// Keeps a bare panel record: calloc zeroes whatever is not set here, the setters store values
// unchecked and ignore a null panel, loading merely tests its two pointers, and deletion frees the
// ins block before the record that holds its pointer.
CP *CPNew(GWDisplay *display) {
  auto *cp = static_cast<CP *>(calloc(1, sizeof(CP)));
  if (cp == nullptr) return nullptr;
  cp->display = display;
  cp->width = 100.0f;
  cp->height = 10.0f;
  return cp;
}

void CPDelete(CP *cp) {
  if (cp == nullptr) return;
  free(cp->ins);
  free(cp);
}

int CPLoadFromFile(CP *cp, const char *path) { return cp != nullptr && path != nullptr ? 0 : -1; }

void CPSetPosition(CP *cp, float x, float y, float z) {
  if (cp == nullptr) return;
  cp->x = x;
  cp->y = y;
  cp->z = z;
}

void CPSetDirection(CP *cp, float heading, float pitch, float bank) {
  if (cp == nullptr) return;
  cp->heading = heading;
  cp->pitch = pitch;
  cp->bank = bank;
}

void CPSetSize(CP *cp, float width, float height) {
  if (cp == nullptr) return;
  cp->width = width;
  cp->height = height;
}
