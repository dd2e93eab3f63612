// Stand-ins of the parts of the menus built elsewhere: the menu tree, the
// per-pass menu work, pointer and key handling, and the map's drawing. The
// map and viewer free what they own here so that menus holding them can be
// deleted.
#include <cstdlib>

#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "models/moxgl.h"
#include "models/texture.h"

// ---- Menu tree, per-pass work, input ----------------------------------------------

void KOVBuildMenus(KOVCore *) {}

void KOVMenuManage(KOVCore *, KOVMenu *) {}

int KOVMenuManageKey(GWDisplay *, KOVMenu *, GWKeyCode, int) {
  return 0;
}

int KOVMenuManagePointer(GWDisplay *, KOVMenu *, int, int, GWEventType, int) {
  return 0;
}

// ---- Map widget ------------------------------------------------------------------

void KOVMenuMapDraw(GWDisplay *, KOVMenu *, KOVMenuMap *, int) {}

void KOVMenuMapDeleteAllMarkings(KOVMenuMap *map) {
  if (map == nullptr) return;
  for (int i = 0; i < map->total_markings; i++) {
    if (map->marking[i] == nullptr) continue;
    free(map->marking[i]->description);
    free(map->marking[i]);
  }
  free(map->marking);
  map->marking = nullptr;
  map->total_markings = 0;
}

void KOVMenuMapDelete(KOVMenuMap *map) {
  if (map == nullptr) return;
  KOVMenuMapDeleteAllMarkings(map);
  MOXTextureDestroy(map->bg_tex);
  map->bg_tex = nullptr;
  free(map->title);
  map->title = nullptr;
}

// ---- Object viewer ---------------------------------------------------------------

void KOVMenuObjViewDelete(KOVMenuObjView *view) {
  if (view == nullptr) return;
  free(view->title);
  free(view->description);
  if (view->gl_list != 0) gl.DeleteLists(view->gl_list, 1);
  MOXGLResourceDelete(view->gl_resource);
  free(view->image);
  view->title = view->description = nullptr;
  view->gl_list = 0;
  view->gl_resource = nullptr;
  view->image = nullptr;
}
