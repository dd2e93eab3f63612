// Takes down the menus a test built with KOVBuildMenus: every menu with the
// data of its lists' items, and the list frame images, menu images and map
// icons the build loaded. The core's fields are left empty.
#ifndef KOV_TESTS_SUPPORT_BUILT_MENUS_TEARDOWN_H
#define KOV_TESTS_SUPPORT_BUILT_MENUS_TEARDOWN_H

#include <cstdlib>

#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "menu/menu.h"

namespace testsupport {

inline void DeleteBuiltMenus(KOVCore *core) {
  for (int i = 0; i < core->total_menus; i++) {
    KOVMenu *menu = core->menus[i];
    if (menu == nullptr) continue;
    for (int k = 0; k < menu->total_objects; k++) {
      auto *list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, k));
      if (list == nullptr || list->type != KOVMenuObjectTypeList) continue;
      for (int j = 0; j < list->total_items; j++) KOVDeleteListItemData(list->items[j]);
    }
    KOVMenuDelete(menu);
  }
  free(core->menus);
  core->menus = nullptr;
  core->total_menus = 0;
  if (core->list_frame_images != nullptr) {
    for (int i = 0; i < KOVListFrameImages; i++) KOVImageDelete(core->list_frame_images[i]);
    free(core->list_frame_images);
    core->list_frame_images = nullptr;
  }
  for (KOVImage *&image : core->menu_images) {
    KOVImageDelete(image);
    image = nullptr;
  }
  for (KOVImage *&image : core->map_icons) {
    KOVImageDelete(image);
    image = nullptr;
  }
}

}  // namespace testsupport

#endif
