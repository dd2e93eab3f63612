// The map widget: its screen mapping and zoom drag as pure functions, marking
// lists and selection, pointer drags, and drawing probes in the test's
// 320 x 240 window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/core.h"
#include "menu/menu.h"
#include "menu/menumap.h"
#include "menu_test_util.h"

namespace {

using menutest::AroundHolds;
using menutest::kWinH;
using menutest::kWinW;
using menutest::Near;
using menutest::Pixel;
using menutest::Rgb;

const KOVMenuColor kWhiteText{1.0f, 1.0f, 1.0f, 1.0f};
const KOVMenuColor kGreenLine{1.0f, 0.0f, 1.0f, 0.0f};

// A map of half the window centred in it: 160 x 120 pixels from (80, 60).
class MenuMap : public ::testing::Test {
 protected:
  void SetUp() override {
    display = menutest::FreshDisplay();
    ASSERT_NE(display, nullptr);
    menu = KOVMenuNew(0, "Map", nullptr);
    n = KOVMenuMapNew(menu, 0.5f, 0.5f, 0.5f, 0.5f, gw_font_menu_8x16, &kWhiteText, nullptr, 0.0f,
                      0.0f, 0.01f, 0);
    map = static_cast<KOVMenuMap *>(KOVMenuGetObject(menu, n));
    cur_millitime = 1000;
  }
  void TearDown() override {
    // Ends any drag left by a test; the drag state is shared by every map.
    KOVMenuMapManagePointer(display, menu, map, n, 160, 120, GWEventTypeButtonRelease, 1);
    KOVMenuDelete(menu);
  }
  int Pointer(GWEventType type, int x, int y, int btn) {
    cur_millitime++;
    return KOVMenuMapManagePointer(display, menu, map, n, x, y, type, btn);
  }

  GWDisplay *display = nullptr;
  KOVMenu *menu = nullptr;
  KOVMenuMap *map = nullptr;
  int n = -1;
};

TEST_F(MenuMap, NewMapCentresItsPointAndIsEmpty) {
  const int m = KOVMenuMapNew(menu, 0.6f, 0.41f, 0.74f, 0.7f, nullptr, nullptr, nullptr, 1000.0f,
                              -500.0f, 0.002f, 1);
  auto *other = static_cast<KOVMenuMap *>(KOVMenuGetObject(menu, m));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->type, KOVMenuObjectTypeMap);
  EXPECT_EQ(other->sensitive, 1);
  EXPECT_EQ(other->scroll_x, -2);
  EXPECT_EQ(other->scroll_y, 1);
  EXPECT_EQ(other->selected_marking, -1);
  EXPECT_EQ(other->total_markings, 0);
  EXPECT_EQ(KOVMenuMapNew(nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0.01f, 0), -1);
}

TEST_F(MenuMap, ScreenMappingOfTheRectangleAndOfWorldPoints) {
  const KOVMenuMapGeometry g = KOVMenuMapGetGeometry(map, kWinW, kWinH);
  EXPECT_EQ(g.mw, 160);
  EXPECT_EQ(g.mh, 120);
  EXPECT_EQ(g.x0, 80);
  EXPECT_EQ(g.x1, 240);
  EXPECT_EQ(g.t, 60);
  EXPECT_EQ(g.yt, 180);
  EXPECT_EQ(g.yb, 60);
  EXPECT_EQ(g.gc, 120);
  map->scroll_x = 5;
  map->scroll_y = -3;
  int sx = 0, sy = 0;
  KOVMenuMapWorldToScreen(map, g, 1000.0f, 2000.0f, &sx, &sy);
  EXPECT_EQ(sx, 175);  // 10 + 160 + 5
  EXPECT_EQ(sy, 137);  // 20 + 120 - 3, y up
  // A map hanging over the top-left corner keeps its edges inside the window.
  map->x = 0.1f;
  map->y = 0.1f;
  const KOVMenuMapGeometry c = KOVMenuMapGetGeometry(map, kWinW, kWinH);
  EXPECT_EQ(c.x0, 0);
  EXPECT_EQ(c.t, 0);
  EXPECT_EQ(c.yt, kWinH);
}

struct ZoomCase {
  const char *name;
  float zoom;
  int dy;
  float expected;
};

class ZoomDrag : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomDrag, GivesTheZoomHeldToItsBounds) {
  EXPECT_NEAR(KOVMenuMapZoomDrag(GetParam().zoom, GetParam().dy), GetParam().expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Pure, ZoomDrag,
    ::testing::Values(ZoomCase{"FiftyDownFromTheSmallestZoomsIn", 0.002f, 50, 0.003f},
                      ZoomCase{"UpwardZoomsOut", 0.01f, -20, 0.008f},
                      ZoomCase{"StopsAtTheLargest", 0.04f, 50, 0.05f},
                      ZoomCase{"StopsAtTheSmallest", 0.003f, -80, 0.002f},
                      ZoomCase{"NoMotionKeepsIt", 0.01f, 0, 0.01f}),
    [](const ::testing::TestParamInfo<ZoomCase> &info) { return std::string(info.param.name); });

TEST_F(MenuMap, ZoomKeepsTheViewCentreOrResetsScrollWithoutBackgroundSize) {
  map->bg_width = map->bg_height = 10000.0f;
  map->scroll_x = 100;
  map->scroll_y = -40;
  KOVMenuMapApplyZoomDrag(map, 50);  // 0.01 -> 0.015
  EXPECT_NEAR(map->zoom, 0.015f, 1e-6f);
  EXPECT_NEAR(map->scroll_x, 150, 1);
  EXPECT_NEAR(map->scroll_y, -60, 1);
  map->bg_width = 0.0f;
  KOVMenuMapApplyZoomDrag(map, -10);
  EXPECT_EQ(map->scroll_x, 0);
  EXPECT_NE(map->scroll_y, 0);
}

TEST_F(MenuMap, DragsScrollAndZoomThroughThePointer) {
  map->bg_width = map->bg_height = 10000.0f;
  map->zoom = 0.002f;
  EXPECT_EQ(Pointer(GWEventTypeButtonPress, 160, 120, 1), 1);
  EXPECT_EQ(menu->selected_object, n);
  Pointer(GWEventTypePointerMotion, 170, 100, 0);
  EXPECT_EQ(map->scroll_x, 10);
  EXPECT_EQ(map->scroll_y, 20);  // dragging up moves the map up
  // A second motion in the same clock tick is dropped.
  EXPECT_EQ(KOVMenuMapManagePointer(display, menu, map, n, 180, 100, GWEventTypePointerMotion, 0),
            0);
  EXPECT_EQ(map->scroll_x, 10);
  Pointer(GWEventTypeButtonRelease, 170, 100, 1);
  Pointer(GWEventTypePointerMotion, 200, 100, 0);
  EXPECT_EQ(map->scroll_x, 10);  // the drag ended with the release

  map->scroll_x = map->scroll_y = 0;
  Pointer(GWEventTypeButtonPress, 160, 100, 3);
  Pointer(GWEventTypePointerMotion, 160, 150, 0);
  EXPECT_NEAR(map->zoom, 0.003f, 1e-6f);
  Pointer(GWEventTypeButtonRelease, 160, 150, 3);
  EXPECT_EQ(Pointer(GWEventTypePointerMotion, 10, 10, 0), 0);  // outside the map
}

// ---- Markings ----

TEST_F(MenuMap, MarkingsAreAppendedCopiedAndFoundByIndex) {
  EXPECT_EQ(KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeLine, &kGreenLine, 1, 2, 3, 4,
                                    nullptr, "route"),
            0);
  EXPECT_EQ(KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 5, 6, 0, 0, nullptr,
                                    nullptr),
            1);
  KOVMenuMapMarking *line = KOVMenuMapGetMarkingPtr(map, 0);
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line->description, "route");
  EXPECT_FLOAT_EQ(line->color.g, 1.0f);
  EXPECT_FLOAT_EQ(KOVMenuMapGetMarkingPtr(map, 1)->color.a, 0.0f);
  EXPECT_EQ(KOVMenuMapGetMarkingPtr(map, 2), nullptr);
  EXPECT_EQ(KOVMenuMapGetMarkingPtr(map, -1), nullptr);
  EXPECT_EQ(KOVMenuMapAppendMarking(nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, nullptr), -1);
  map->selected_marking = 1;
  KOVMenuMapDeleteAllMarkings(map);
  EXPECT_EQ(map->total_markings, 0);
  EXPECT_EQ(map->selected_marking, 1);  // left as it was
  KOVMenuMapDeleteAllMarkings(nullptr);
}

// A long log appends many markings in a row, and a map refilled after its
// markings were deleted starts again from an empty list: every marking keeps
// its index and place through the growths, and none of the old ones remains.
TEST_F(MenuMap, ManyMarkingsKeepTheirPlacesAcrossGrowthAndRefill) {
  constexpr int kFirst = 1000, kSecond = 37;
  for (int round = 0; round < 2; round++) {
    const int n = round == 0 ? kFirst : kSecond;
    for (int i = 0; i < n; i++)
      ASSERT_EQ(KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeLine, &kGreenLine, float(i),
                                        float(round), 0, 0, nullptr, nullptr),
                i);
    ASSERT_EQ(map->total_markings, n);
    for (int i = 0; i < n; i++) {
      const KOVMenuMapMarking *m = KOVMenuMapGetMarkingPtr(map, i);
      ASSERT_NE(m, nullptr) << i;
      EXPECT_EQ(m->x, float(i));
      EXPECT_EQ(m->y, float(round));
    }
    EXPECT_EQ(KOVMenuMapGetMarkingPtr(map, n), nullptr);
    KOVMenuMapDeleteAllMarkings(map);
  }
}

// Markings 0 "a", 1 without description, 2 removed (empty slot), 3 "d".
class MarkingSteps : public MenuMap {
 protected:
  void SetUp() override {
    MenuMap::SetUp();
    map->marking_sel_mode = 1;
    KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 100, 0, 0, 0, nullptr, "a");
    KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 200, 0, 0, 0, nullptr,
                            nullptr);
    KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 300, 0, 0, 0, nullptr, "c");
    KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 400, -200, 0, 0, nullptr, "d");
    free(map->marking[2]->description);
    free(map->marking[2]);
    map->marking[2] = nullptr;
  }
};

TEST_F(MarkingSteps, NextAndPrevSkipEmptyAndUndescribedMarkingsAndWrapOnRequest) {
  KOVMenuMapMarkingSelectNext(map, 0);
  EXPECT_EQ(map->selected_marking, 0);
  KOVMenuMapMarkingSelectNext(map, 0);
  EXPECT_EQ(map->selected_marking, 3);
  EXPECT_EQ(map->scroll_x, -4);  // centred on (400, -200) at zoom 0.01
  EXPECT_EQ(map->scroll_y, 2);
  KOVMenuMapMarkingSelectNext(map, 0);
  EXPECT_EQ(map->selected_marking, 3);
  KOVMenuMapMarkingSelectNext(map, 1);
  EXPECT_EQ(map->selected_marking, 0);
  KOVMenuMapMarkingSelectPrev(map, 0);
  EXPECT_EQ(map->selected_marking, 0);
  KOVMenuMapMarkingSelectPrev(map, 1);
  EXPECT_EQ(map->selected_marking, 3);
  map->marking_sel_mode = 0;  // stepping is only for stepped maps
  KOVMenuMapMarkingSelectPrev(map, 1);
  EXPECT_EQ(map->selected_marking, 3);
}

TEST_F(MenuMap, PointerSelectsTheDescribedMarkingUnderIt) {
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 0, 0, 0, 0, nullptr, nullptr);
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 0, 0, 0, 0, nullptr, "here");
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 3000, 0, 0, 0, nullptr, nullptr);
  // Marking 1 sits at the centre (160, 120): its box is 10 x 10 pixels.
  EXPECT_EQ(Pointer(GWEventTypePointerMotion, 162, 118, 0), 1);
  EXPECT_EQ(map->selected_marking, 1);
  Pointer(GWEventTypePointerMotion, 100, 80, 0);
  EXPECT_EQ(map->selected_marking, -1);
  Pointer(GWEventTypePointerMotion, 190, 120, 0);  // over the undescribed marking 2
  EXPECT_EQ(map->selected_marking, -1);
}

// ---- Drawing ----

const Rgb kBlack{0, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

class MapDraw : public MenuMap {
 protected:
  void SetUp() override {
    MenuMap::SetUp();
    icon = menutest::SolidImage(20, 20, 255, 0, 0);
    gl.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    GWOrtho2D(display);
  }
  void TearDown() override {
    MenuMap::TearDown();
    KOVImageDelete(icon);
  }
  KOVImage *icon = nullptr;
};

TEST_F(MapDraw, WholeIconsAreDrawnAndPartlyOutsideOnesAreNot) {
  // Inside at screen (110, 120); partly outside the right edge at (235, 120).
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, -5000, 0, 0, 0, icon, "in");
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeIcon, nullptr, 7500, 0, 0, 0, icon, "edge");
  KOVMenuMapDraw(display, menu, map, n);
  EXPECT_TRUE(Near(Pixel(110, 120), kRed));
  EXPECT_TRUE(Near(Pixel(100, 100), kBlack));  // the background quad
  EXPECT_TRUE(Near(Pixel(232, 120), kBlack));  // the part that would fit is not drawn
  EXPECT_TRUE(Near(Pixel(245, 120), kBlue));   // nothing outside the map
}

TEST_F(MapDraw, LinesAreDrawnToTheBorderNotPastIt) {
  // From the centre to 200 pixels right of it, 40 beyond the right edge.
  KOVMenuMapAppendMarking(map, KOVMenuMapMarkingTypeLine, &kGreenLine, 0, 500, 20000, 500, nullptr,
                          nullptr);
  KOVMenuMapDraw(display, menu, map, n);
  const int y = kWinH - 125;  // GL height 125, window rows counted down
  EXPECT_TRUE(AroundHolds(200, y, kGreen));
  EXPECT_TRUE(AroundHolds(237, y, kGreen));
  EXPECT_FALSE(AroundHolds(243, y, kGreen));
  EXPECT_TRUE(Near(Pixel(250, y), kBlue));
}

}  // namespace
