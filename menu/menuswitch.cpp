// Menu switching (in progress).
#include "menu/menuswitch.h"

void KOVMenuSwitchToMenu(KOVCore *, const char *) {}
const char *KOVMenuGetCurrentMenuName(KOVCore *) {
  return nullptr;
}
