// Stand-ins of the parts of the menus built elsewhere: the menu tree, the
// per-pass menu work and the object viewer. The viewer frees what it owns here
// so that menus holding one can be deleted; it takes no pointer events or keys.
#include <cstdlib>

#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "menu/menuinput.h"
#include "menu/textinput.h"
#include "models/moxgl.h"

// ---- Menu tree, per-pass work ----------------------------------------------------

void KOVBuildMenus(KOVCore *) {}

void KOVMenuManage(KOVCore *, KOVMenu *) {}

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

int KOVMenuObjViewManagePointer(GWDisplay *, KOVMenu *, KOVMenuObjView *, int, int, int,
                                GWEventType, int) {
  return 0;
}

int KOVMenuObjViewManageKey(GWDisplay *, KOVMenu *, KOVMenuObjView *, int, GWKeyCode, int) {
  return 0;
}
