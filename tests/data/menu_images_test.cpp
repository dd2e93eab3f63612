// The bundled menu images: every file the menu tree builder loads exists,
// reads through the program's image loader, and is opaque where it is drawn
// as a rectangle (behind text, stretched over an area) or has clean 0/255
// alpha where it is shaped (the menus leave out pixels of alpha 0.5 or less).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/image.h"
#include "core/lookup.h"
#include "data_util.h"
#include "menu/menu.h"
#include "menu/menutree.h"
#include "tests/data/built_menus.h"
#include "tests/data/data_world.h"
#include "world/parm.h"

namespace {

enum class Alpha {
  kOpaque,  // every pixel alpha 255
  kShaped,  // alpha 0 or 255 only; opaque at the centre, clear somewhere
};

struct MenuImage {
  const char *name;  // under images/, without ".tga"
  Alpha alpha;
};

// In the builder's load order: the frame pieces, the shared menu images
// (label_bg is loaded twice, once as the switch background), the map icons,
// then the menu backgrounds.
const MenuImage kMenuImages[] = {
    {"list0", Alpha::kOpaque},
    {"list1", Alpha::kShaped},
    {"list2", Alpha::kOpaque},
    {"list3", Alpha::kShaped},
    {"list4", Alpha::kOpaque},
    {"list5", Alpha::kShaped},
    {"list6", Alpha::kOpaque},
    {"list7", Alpha::kShaped},
    {"list8", Alpha::kOpaque},
    {"button_armed", Alpha::kOpaque},
    {"button_unarmed", Alpha::kOpaque},
    {"button_highlighted", Alpha::kOpaque},
    {"button_label", Alpha::kOpaque},
    {"label_bg", Alpha::kOpaque},
    {"switch_off", Alpha::kShaped},
    {"switch_on", Alpha::kShaped},
    {"progress_bar_bg", Alpha::kOpaque},
    {"progress_bar_fg", Alpha::kOpaque},
    {"button_pan_up_armed", Alpha::kShaped},
    {"button_pan_up_unarmed", Alpha::kShaped},
    {"button_pan_down_armed", Alpha::kShaped},
    {"button_pan_down_unarmed", Alpha::kShaped},
    {"button_pan_left_armed", Alpha::kShaped},
    {"button_pan_left_unarmed", Alpha::kShaped},
    {"button_pan_right_armed", Alpha::kShaped},
    {"button_pan_right_unarmed", Alpha::kShaped},
    {"button_zoom_in_armed", Alpha::kShaped},
    {"button_zoom_in_unarmed", Alpha::kShaped},
    {"button_zoom_out_armed", Alpha::kShaped},
    {"button_zoom_out_unarmed", Alpha::kShaped},
    {"spin_label", Alpha::kOpaque},
    {"spin_value", Alpha::kOpaque},
    {"spin_dec_btn_armed", Alpha::kShaped},
    {"spin_dec_btn_unarmed", Alpha::kShaped},
    {"spin_inc_btn_armed", Alpha::kShaped},
    {"spin_inc_btn_unarmed", Alpha::kShaped},
    {"slider_label", Alpha::kOpaque},
    {"slider_trough", Alpha::kOpaque},
    {"slider_handle", Alpha::kShaped},
    {"mi_helipad", Alpha::kShaped},
    {"mi_intercept", Alpha::kShaped},
    {"mi_helicopter", Alpha::kShaped},
    {"mi_victim", Alpha::kShaped},
    {"mi_vessel", Alpha::kShaped},
    {"mi_crash", Alpha::kShaped},
    {"menu_main", Alpha::kOpaque},
    {"menu_progress", Alpha::kOpaque},
    {"menu_std_bg", Alpha::kOpaque},
};

std::string ImagePath(const std::string &name) {
  return datatest::DataPath("images/" + name + ".tga");
}

struct Loaded {
  KOVImage *image = nullptr;
  explicit Loaded(const std::string &name) : image(KOVImageNewFromFile(ImagePath(name).c_str())) {}
  ~Loaded() { KOVImageDelete(image); }
  std::uint8_t AlphaAt(int x, int y) const {
    return image->data[(static_cast<size_t>(y) * image->width + x) * 4 + 3];
  }
};

TEST(MenuImages, EveryImageTheBuilderNamesIsBundledOnceAndNothingElse) {
  std::set<std::string> names;
  for (const MenuImage &m : kMenuImages) names.insert(m.name);
  EXPECT_EQ(names.size(), 48u);
  for (const std::string &n : names) EXPECT_TRUE(datatest::IsFile(ImagePath(n))) << n;
  std::vector<std::string> extra;
  for (const std::string &f : datatest::ListDir(datatest::DataPath("images")))
    if (f.size() < 4 || names.count(f.substr(0, f.size() - 4)) == 0) extra.push_back(f);
  EXPECT_TRUE(extra.empty()) << "unexpected file " << extra.front();
}

TEST(MenuImages, OpaqueWhereDrawnAsRectanglesAndCleanlyCutWhereShaped) {
  for (const MenuImage &m : kMenuImages) {
    SCOPED_TRACE(m.name);
    Loaded l(m.name);
    ASSERT_NE(l.image, nullptr);
    const int w = l.image->width, h = l.image->height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    int clear = 0, partial = 0;
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        const int a = l.AlphaAt(x, y);
        if (a == 0) clear++;
        if (a != 0 && a != 255) partial++;
      }
    }
    EXPECT_EQ(partial, 0);
    if (m.alpha == Alpha::kOpaque) {
      EXPECT_EQ(clear, 0);
    } else {
      EXPECT_GT(clear, 0);
      EXPECT_EQ(l.AlphaAt(w / 2, h / 2), 255);
    }
  }
}

// The window frame is drawn from the top-left corner's size and the edges'
// thickness: the pieces only join when the sizes agree.
TEST(MenuImages, FramePiecesJoin) {
  Loaded corner("list1");
  ASSERT_NE(corner.image, nullptr);
  const int cw = corner.image->width, ch = corner.image->height;
  for (const char *c : {"list3", "list5", "list7"}) {
    Loaded l(c);
    ASSERT_NE(l.image, nullptr) << c;
    EXPECT_EQ(l.image->width, cw) << c;
    EXPECT_EQ(l.image->height, ch) << c;
  }
  for (const char *e : {"list2", "list6"}) {
    Loaded l(e);
    ASSERT_NE(l.image, nullptr) << e;
    EXPECT_EQ(l.image->height, ch) << e;
  }
  for (const char *e : {"list4", "list8"}) {
    Loaded l(e);
    ASSERT_NE(l.image, nullptr) << e;
    EXPECT_EQ(l.image->width, cw) << e;
  }
}

// The program's own menu tree, built over the bundled data: every image
// slot it fills is loaded, every menu's background file is there, and the
// mission list shows each bundled mission by its "name" line.
using datatest::BuiltMenus;

TEST_F(BuiltMenus, EveryImageSlotAndBackgroundIsFilledFromTheBundledData) {
  KOVCore *core = w_.core;
  testing::internal::CaptureStderr();
  ASSERT_EQ(KOVBuildMenus(core), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(core->list_frame_images, nullptr);
  for (int i = 0; i < KOVListFrameImages; i++)
    EXPECT_NE(core->list_frame_images[i], nullptr) << "list frame " << i;
  for (int i = 0; i < KOVMenuImages; i++) EXPECT_NE(core->menu_images[i], nullptr) << "slot " << i;
  for (int i = 0; i < KOVMapIcons; i++) EXPECT_NE(core->map_icons[i], nullptr) << "icon " << i;
  ASSERT_EQ(core->total_menus, 20);
  for (int i = 0; i < core->total_menus; i++) {
    const KOVMenu *menu = core->menus[i];
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->bg_image_file, nullptr) << menu->name;
    EXPECT_TRUE(datatest::IsFile(menu->bg_image_file)) << menu->name << ": " << menu->bg_image_file;
  }
}

TEST_F(BuiltMenus, TheMissionListNamesEveryBundledMissionByItsNameLine) {
  KOVCore *core = w_.core;
  ASSERT_EQ(KOVBuildMenus(core), 0);
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Mission");
  ASSERT_NE(menu, nullptr);
  const KOVMenuList *list = nullptr;
  for (int k = 0; k < menu->total_objects && list == nullptr; k++) {
    auto *o = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, k));
    if (o != nullptr && o->type == KOVMenuObjectTypeList) list = o;
  }
  ASSERT_NE(list, nullptr);
  std::multiset<std::string> shown;
  for (int j = 0; j < list->total_items; j++) shown.insert(list->items[j]->name);
  std::multiset<std::string> names;
  for (const std::string &rel : datatest::DataFiles("missions", ".mis")) {
    KOVParm **parms = nullptr;
    int total = 0;
    ASSERT_EQ(KOVParmLoadFromFile(datatest::DataPath(rel).c_str(), KOVParmFormatMission, &parms,
                                  &total, -1, nullptr, nullptr),
              0);
    std::string name;
    for (int i = 0; i < total; i++)
      if (parms[i] != nullptr && parms[i]->type == KOVParmTypeName) name = parms[i]->name.name;
    KOVParmDeleteAll(&parms, &total);
    EXPECT_FALSE(name.empty()) << rel;
    names.insert(name);
  }
  EXPECT_GE(names.size(), 8u);
  EXPECT_EQ(shown, names);
}

}  // namespace
