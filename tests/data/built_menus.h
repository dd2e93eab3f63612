// The program's own menu tree built over the bundled data, on the data
// tests' display, and taken down again with the images and list data it
// loaded.
#ifndef KOV_TESTS_DATA_BUILT_MENUS_H
#define KOV_TESTS_DATA_BUILT_MENUS_H

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "menu/menu.h"
#include "tests/data/data_world.h"

namespace datatest {

// A core as start-up leaves it (datatest::World) whose menus the test builds
// with KOVBuildMenus.
class BuiltMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(datatest::Display(), nullptr) << "no X display (DISPLAY unset?)";
    ASSERT_TRUE(datatest::MakeDisplayCurrent(datatest::Display()));
  }
  void TearDown() override {
    KOVCore *core = w_.core;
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
    for (KOVImage *&image : core->menu_images) KOVImageDelete(image);
    for (KOVImage *&image : core->map_icons) KOVImageDelete(image);
  }
  datatest::World w_;
};

}  // namespace datatest

#endif
