// Menu switching: the core's current menu index changes only here. Only the
// current menu holds its background image; a menu that uses the same file as
// the one before it takes that image over instead of reading the file again.
// Calls core (lookups, options, images) and gw (cursor, swap, redraw).
#include "menu/menuswitch.h"

#include <cstring>

#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "gw/gldispatch.h"
#include "menu/menu.h"

namespace {

KOVMenu *MenuAt(KOVCore *core, int n) {
  return KOVIsMenuAllocated(core, n) ? core->menus[n] : nullptr;
}

// Moves the old menu's image to the new one when both name the same file,
// else unloads the old image and loads the new one when backgrounds are on.
void HandOverBackground(KOVCore *core, KOVMenu *old_menu, KOVMenu *new_menu) {
  if (old_menu != nullptr && new_menu != nullptr && old_menu->bg_image_file != nullptr &&
      new_menu->bg_image_file != nullptr && old_menu->bg_image != nullptr &&
      strcmp(old_menu->bg_image_file, new_menu->bg_image_file) == 0) {
    KOVMenuUnloadBackgroundImage(new_menu);
    new_menu->bg_image = old_menu->bg_image;
    old_menu->bg_image = nullptr;
    return;
  }
  KOVMenuUnloadBackgroundImage(old_menu);
  if (new_menu != nullptr && core->options.menu_backgrounds) KOVMenuLoadBackgroundImage(new_menu);
}

// A black window while the next menu is being prepared.
void ShowBlack(GWDisplay *display) {
  if (display == nullptr) return;
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  GWSwapBuffer(display);
  GWFlush(display);
}

// Buttons unarmed and progress bars empty, as a menu is shown afresh.
void ResetObjects(GWDisplay *display, KOVMenu *menu) {
  for (int i = 0; i < menu->total_objects; i++) {
    auto *obj = static_cast<KOVMenuObject *>(menu->objects[i]);
    if (obj == nullptr) continue;
    if (obj->type == KOVMenuObjectTypeButton)
      reinterpret_cast<KOVMenuButton *>(obj)->state = KOVMenuButtonStateUnarmed;
    else if (obj->type == KOVMenuObjectTypeProgress)
      KOVMenuProgressSet(display, menu, i, 0.0f, 0);
  }
}

}  // namespace

void KOVMenuSwitchToMenu(KOVCore *core, const char *name) {
  if (core == nullptr) return;
  GWDisplay *display = core->display;
  KOVMenu *old_menu = MenuAt(core, core->cur_menu);

  if (name == nullptr) {
    KOVMenuUnloadBackgroundImage(old_menu);
    core->cur_menu = -1;
    return;
  }

  const int n = KOVMatchMenuByName(core, name);
  if (n < 0 || n == core->cur_menu) return;
  KOVMenu *new_menu = MenuAt(core, n);

  GWSetInputBusy(display);
  HandOverBackground(core, old_menu, new_menu);
  ShowBlack(display);
  if (new_menu != nullptr) {
    ResetObjects(display, new_menu);
    new_menu->selected_object = 0;
    core->cur_menu = n;
  }
  GWPostRedraw(display);
  GWSetInputReady(display);
}

const char *KOVMenuGetCurrentMenuName(KOVCore *core) {
  KOVMenu *menu = core != nullptr ? MenuAt(core, core->cur_menu) : nullptr;
  return menu != nullptr ? menu->name : nullptr;
}
