// Stand-ins of the parts of the menus built elsewhere: the per-pass menu work,
// the option values and callbacks, the information pages, the joystick test
// display and the object viewer. The viewer is made with its starting values
// and frees what it owns here so that menus holding one can be deleted; it
// loads no model and takes no pointer events or keys.
#include <cstdlib>
#include <cstring>

#include "gw/gldispatch.h"
#include "menu/menu.h"
#include "menu/menuinput.h"
#include "menu/menuoptions.h"
#include "menu/textinput.h"
#include "models/moxgl.h"

// ---- Menu tree, per-pass work ----------------------------------------------------

void KOVMenuManage(KOVCore *, KOVMenu *) {}

// ---- Option values and callbacks, information pages, joystick test display ---------

void KOVMenuOptionsSpinCB(void *, int, void *, const char *) {}
void KOVMenuOptionsSwitchCB(void *, int, void *, int) {}
void KOVMenuOptionsSliderCB(void *, int, void *, float) {}
void KOVMenuOptionsButtonCB(void *, int, void *) {}
void KOVMenuOptionsFetch(KOVCore *) {}
void KOVMenuOptionsSoundRefresh(KOVCore *) {}
void KOVMenuOptionsGraphicsInfoRefresh(KOVCore *) {}
void KOVMenuOptionsSoundInfoRefresh(KOVCore *) {}
void KOVMenuOptionsJoystickTestDrawCB(GWDisplay *, KOVMenu *, void *, int, void *, int, int, int,
                                      int) {}

// ---- Object viewer ---------------------------------------------------------------

int KOVMenuObjViewNew(KOVMenu *menu, float x, float y, float width, float height, GWFont *font,
                      const KOVMenuColor *color, KOVImage **frame_images, const char *title) {
  if (menu == nullptr) return -1;
  // The toolkit's placement moves nothing but the slot array.
  const int keep_selected = menu->selected_object;
  void *record = nullptr;
  const int n = KOVMenuObjectAppend(menu, sizeof(KOVMenuObjView), &record);
  menu->selected_object = keep_selected;
  if (n < 0 || record == nullptr) return -1;
  auto *view = static_cast<KOVMenuObjView *>(record);
  view->type = KOVMenuObjectTypeObjView;
  view->x = x;
  view->y = y;
  view->width = width;
  view->height = height;
  view->sensitive = 1;
  view->font = font;
  if (color != nullptr) view->color = *color;
  view->bg_color = {1.0f, 0.3f, 0.3f, 0.3f};
  view->bold_color = {1.0f, 1.0f, 1.0f, 0.0f};
  view->underline_color = {1.0f, 0.5f, 0.5f, 1.0f};
  view->frame_images = frame_images;
  view->lighting = 1;
  view->title = title != nullptr ? strdup(title) : nullptr;
  view->show_description = 1;
  view->distance = 20.0f;
  view->heading = 4.712389f;
  view->light_heading = 3.926991f;
  view->light_pitch = 5.497787f;
  return n;
}

int KOVMenuObjViewLoad(GWDisplay *, KOVMenu *, KOVMenuObjView *, int, const char *) {
  return -1;
}

void KOVMenuObjViewRebufferImage(GWDisplay *, KOVMenu *, KOVMenuObjView *) {}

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
