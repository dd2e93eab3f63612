// Drawing probes: the menu is drawn into the back buffer of the test's
// 320 x 240 window and single pixels are read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "menu/menu.h"
#include "menu_test_util.h"

namespace {

using menutest::AroundHolds;
using menutest::kWinH;
using menutest::kWinW;
using menutest::Near;
using menutest::Pixel;
using menutest::Rgb;

// True when some pixel of the window has (about) that colour.
bool WindowHolds(const Rgb &want) {
  std::vector<std::uint8_t> px(static_cast<size_t>(kWinW) * kWinH * 4);
  gl.ReadBuffer(GL_BACK);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, kWinW, kWinH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (size_t i = 0; i < px.size(); i += 4)
    if (Near({px[i], px[i + 1], px[i + 2]}, want, 1)) return true;
  return false;
}

const Rgb kWhite{255, 255, 255};

class MenuDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    display = menutest::FreshDisplay();
    ASSERT_NE(display, nullptr);
    menu = KOVMenuNew(0, "Draw", nullptr);
    menutest::GreyFrameImages(frame);
  }
  void TearDown() override {
    KOVMenuDelete(menu);
    for (KOVImage *image : frame) KOVImageDelete(image);
  }

  GWDisplay *display = nullptr;
  KOVMenu *menu = nullptr;
  KOVImage *frame[KOVMenuWindowFrameCount] = {};
};

TEST_F(MenuDraw, AMenuWithoutBackgroundIsClearedToWhite) {
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  KOVMenuDrawAll(display, menu);
  EXPECT_EQ(Pixel(5, 5), kWhite);
  EXPECT_EQ(Pixel(kWinW - 5, kWinH - 5), kWhite);
}

// A message box of half the window: outer box 80..240 x 60..180, inner
// rectangle 84..236 x 64..176 inside the 4-pixel frame.
TEST_F(MenuDraw, FocusOutlineAndShadowOfAFramedBox) {
  const KOVMenuColor green{1.0f, 0.0f, 0.9f, 0.0f};
  const int n = KOVMenuMessageBoxNew(menu, 0.5f, 0.5f, 0.5f, 0.5f, &green, gw_font_message_7x14,
                                     frame, nullptr, 1, nullptr);
  ASSERT_EQ(menu->selected_object, n);
  KOVMenuDrawAll(display, menu);
  EXPECT_TRUE(AroundHolds(85, 120, {0, 128, 0})) << "dark green outline inside the left edge";
  EXPECT_TRUE(Near(Pixel(150, 120), {100, 100, 100})) << "centre fill";
  EXPECT_TRUE(Near(Pixel(241, 120), {191, 191, 191})) << "right shadow: white at 0.75";
  EXPECT_TRUE(Near(Pixel(150, 181), {191, 191, 191})) << "bottom shadow";
  EXPECT_EQ(Pixel(250, 120), kWhite) << "beyond the shadow";

  menu->selected_object = -1;
  KOVMenuDrawObject(display, menu, n);
  EXPECT_FALSE(AroundHolds(85, 120, {0, 128, 0})) << "no outline without focus";
}

TEST_F(MenuDraw, InsensitiveTextIsDimmedAndImagesAreNot) {
  const KOVMenuColor label_color{1.0f, 0.8f, 0.4f, 0.0f};
  const KOVMenuColor value_color{1.0f, 0.0f, 0.4f, 0.8f};
  const struct {
    int sensitive;
    Rgb label, value;
  } cases[] = {{1, {204, 102, 0}, {0, 102, 204}}, {0, {153, 77, 0}, {0, 77, 153}}};
  KOVImage *value_bg = menutest::SolidImage(4, 4, 255, 255, 255);
  KOVImage *dec = menutest::SolidImage(8, 8, 0, 200, 0);
  const int spin = KOVMenuSpinNew(menu, 0.5f, 0.5f, 0.8f, 0.0f, &label_color, &value_color,
                                  gw_font_menu_8x16, gw_font_message_7x14, "Weather", nullptr,
                                  value_bg, nullptr, dec, nullptr, nullptr, nullptr, 7, nullptr);
  KOVMenuSpinAddValue(menu, spin, "Clear");
  menu->selected_object = -1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sensitive);
    KOVMenuObjectSetSensitive(display, menu, spin, c.sensitive, 0);
    KOVMenuDrawAll(display, menu);
    EXPECT_TRUE(WindowHolds(c.label)) << "label";
    EXPECT_TRUE(WindowHolds(c.value)) << "value";
    EXPECT_TRUE(WindowHolds({0, 200, 0})) << "arrow image at full colour";
  }
  KOVMenuDelete(menu);
  menu = nullptr;
  KOVImageDelete(value_bg);
  KOVImageDelete(dec);
}

TEST_F(MenuDraw, AFocusedSpinOutlinesItsValueInHalfItsColour) {
  const KOVMenuColor value_color{1.0f, 0.0f, 0.8f, 0.0f};
  const int spin = KOVMenuSpinNew(menu, 0.5f, 0.5f, 0.8f, 0.0f, &value_color, &value_color,
                                  gw_font_menu_8x16, gw_font_message_7x14, "S", nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, 7, nullptr);
  KOVMenuSpinAddValue(menu, spin, "Value");
  ASSERT_EQ(menu->selected_object, spin);
  KOVMenuDrawAll(display, menu);
  EXPECT_TRUE(WindowHolds({0, 102, 0}));
}

TEST_F(MenuDraw, AProgressBarAtTheBottomSitsOnTheWindowEdge) {
  KOVImage *bg = menutest::SolidImage(4, 4, 200, 0, 0);
  KOVMenuProgressNew(menu, 0.5f, 1.0f, 0, 25, nullptr, nullptr, nullptr, bg, nullptr, 0.0f);
  KOVMenuDrawAll(display, menu);
  // Placed from window height - 25; the image's scaled rows fill from the
  // row below its corner to the bottom edge.
  for (int y = kWinH - 24; y < kWinH; y++) EXPECT_EQ(Pixel(10, y), (Rgb{200, 0, 0})) << y;
  EXPECT_EQ(Pixel(10, kWinH - 27), kWhite);
  KOVMenuDelete(menu);
  menu = nullptr;
  KOVImageDelete(bg);
}

TEST_F(MenuDraw, AShortListIsDrawnFromItsFirstItem) {
  const KOVMenuColor green{1.0f, 0.0f, 0.9f, 0.0f};
  const int n = KOVMenuListNew(menu, 0.5f, 0.5f, 0.9f, 0.9f, &green, gw_font_message_7x14, "T",
                               frame, nullptr, 1, nullptr, nullptr);
  for (const char *row : {"a", "b", "c"}) KOVMenuListAppendItem(menu, n, row, nullptr, nullptr);
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, n));
  list->scrolled_item = 2;
  KOVMenuDrawObject(display, menu, n);
  // 216 pixels of 16-pixel lines: 13 rows, 10 of them for items.
  EXPECT_EQ(list->items_visible, 10);
  EXPECT_EQ(list->scrolled_item, 0);
}

TEST_F(MenuDraw, ASliderHandleAtHalfItsRangeSitsMidTravel) {
  KOVImage *handle = menutest::SolidImage(8, 8, 0, 0, 220);
  const int n = KOVMenuSliderNew(menu, 0.5f, 0.5f, 0.44f, 0.0f, nullptr, gw_font_menu_8x16, "S",
                                 nullptr, nullptr, handle, nullptr, 1, nullptr);
  auto *slider = static_cast<KOVMenuSlider *>(KOVMenuGetObject(menu, n));
  slider->lower = 0.5f;
  slider->upper = 1.0f;
  slider->value = 0.75f;
  menu->selected_object = -1;
  KOVMenuDrawAll(display, menu);
  // Width 140 from x 90, label 10 wide: the handle's left edge travels 100
  // pixels from x 120; half of it puts the handle on 170..177.
  // (The 2-D projection spans width - 1 units over width pixels, so a
  // position may land one pixel to the right.)
  for (int x = 171; x <= 177; x++) EXPECT_TRUE(Near(Pixel(x, 120), {0, 0, 220})) << x;
  EXPECT_EQ(Pixel(168, 120), kWhite);
  EXPECT_EQ(Pixel(180, 120), kWhite);
  KOVMenuDelete(menu);
  menu = nullptr;
  KOVImageDelete(handle);
}

// Leftmost x of a non-white pixel in the rows y0..y1 - 1, or -1.
int LeftmostInk(int y0, int y1) {
  for (int x = 0; x < kWinW; x++)
    for (int y = y0; y < y1; y++)
      if (Pixel(x, y) != kWhite) return x;
  return -1;
}

TEST_F(MenuDraw, EachLineOfACentredLabelIsCentredOnItsOwn) {
  const KOVMenuColor black{1.0f, 0.0f, 0.0f, 0.0f};
  KOVMenuLabelNew(menu, 0.5f, 0.5f, 0, 0, "ab\nabcd", &black, gw_font_menu_8x16, nullptr);
  KOVMenuDrawAll(display, menu);
  // Lines of 18 pixels from y 102; the second line is two characters (20
  // pixels) longer, so it starts 10 pixels further left.
  const int first = LeftmostInk(102, 120), second = LeftmostInk(120, 138);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(first - second, 10);
}

TEST_F(MenuDraw, MessageBoxTagsSwitchColoursAndAreDimmedWhenInsensitive) {
  const KOVMenuColor green{1.0f, 0.0f, 0.9f, 0.0f};
  const int n = KOVMenuMessageBoxNew(menu, 0.5f, 0.5f, 0.9f, 0.9f, &green, gw_font_message_7x14,
                                     frame, nullptr, 1, "Hello <bold>world<default> again");
  menu->selected_object = -1;
  const struct {
    int sensitive;
    Rgb plain, bold;
  } cases[] = {{1, {0, 230, 0}, {255, 255, 0}}, {0, {0, 172, 0}, {191, 191, 0}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sensitive);
    KOVMenuObjectSetSensitive(display, menu, n, c.sensitive, 0);
    KOVMenuDrawAll(display, menu);
    EXPECT_TRUE(WindowHolds(c.plain));
    EXPECT_TRUE(WindowHolds(c.bold));
  }
}

}  // namespace
