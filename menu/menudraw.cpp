// Menu drawing (in progress).
#include "menu/menudraw.h"

void KOVMenuGLStateReset(GWDisplay *) {}
void KOVMenuDrawAll(GWDisplay *, KOVMenu *) {}
void KOVMenuDrawObject(GWDisplay *, KOVMenu *, int) {}
void KOVMenuDoDrawObject(GWDisplay *, KOVMenu *, int, int) {}
void KOVMenuDrawWindowBG(GWDisplay *, KOVImage **, const KOVMenuColor *, int, int, int, int, int,
                         int, int) {}
int KOVMenuMessageBoxTotalLines(const char *, int) {
  return 0;
}
