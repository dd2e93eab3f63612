// A switch's frame: the width it is drawn with follows its label, and the
// pointer finds the switch on exactly the pixels that frame covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menu/menu.h"
#include "menu/menuinput.h"
#include "menu_test_util.h"

namespace {

using menutest::kWinW;
using menutest::Near;
using menutest::Pixel;
using menutest::Rgb;

const KOVMenuColor kGrey{1.0f, 0.9f, 0.9f, 0.9f};
GWFont *const kFont = gw_font_menu_8x16;
const Rgb kFrameColour{0, 0, 200};
constexpr int kCy = 120;  // the switch's centre row: its frame image alone is drawn there

struct FrameCase {
  const char *name;
  int label_chars;  // -1: no label
};
void PrintTo(const FrameCase &c, std::ostream *os) {
  *os << c.name;
}

// With the menu font's 10-pixel advance: labels of 10 to 60 pixels, across
// the 48-pixel floor; the 40-pixel one is a label whose width plus 10 passes
// the floor while the label itself does not.
constexpr int kAdvance = 10;
const FrameCase kCases[] = {
    {"NoLabel", -1},        {"TenPixelLabel", 1},   {"FortyPixelLabel", 4},
    {"FiftyPixelLabel", 5}, {"SixtyPixelLabel", 6},
};

class SwitchFrame : public ::testing::TestWithParam<FrameCase> {
 protected:
  void SetUp() override {
    display = menutest::FreshDisplay();
    ASSERT_NE(display, nullptr);
    menu = KOVMenuNew(0, "Switch", nullptr);
    bg = menutest::SolidImage(4, 4, kFrameColour[0], kFrameColour[1], kFrameColour[2]);
  }
  void TearDown() override {
    KOVMenuDelete(menu);
    KOVImageDelete(bg);
  }
  int Press(int x) {
    menu->selected_object = -1;
    return KOVMenuManagePointer(display, menu, x, kCy, GWEventTypeButtonPress, 1);
  }

  GWDisplay *display = nullptr;
  KOVMenu *menu = nullptr;
  KOVImage *bg = nullptr;
};

TEST_P(SwitchFrame, IsHitExactlyWhereItIsDrawn) {
  const FrameCase &c = GetParam();
  const std::string label(c.label_chars > 0 ? c.label_chars : 0, 'W');
  KOVMenuSwitchNew(menu, 0.5f, 0.5f, 0, 0, &kGrey, kFont,
                   c.label_chars >= 0 ? label.c_str() : nullptr, bg, nullptr, nullptr, 0, nullptr,
                   6, nullptr);
  KOVMenuDrawAll(display, menu);
  int left = -1, right = -1;
  for (int x = 0; x < kWinW; x++) {
    if (!Near(Pixel(x, kCy), kFrameColour)) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GE(left, 0) << "the frame is drawn";

  int cw = 0;
  GWGetFontSize(kFont, nullptr, nullptr, &cw, nullptr);
  ASSERT_EQ(cw, kAdvance);
  const int want_w = c.label_chars < 0 ? 58 : std::max(48, cw * c.label_chars) + 10;
  EXPECT_EQ(right - left + 1, want_w);
  EXPECT_EQ(Press(left), 1) << "first drawn column";
  EXPECT_EQ(Press(right), 1) << "last drawn column";
  EXPECT_EQ(Press(left - 1), 0) << "left of the frame";
  EXPECT_EQ(Press(right + 1), 0) << "right of the frame";
}

INSTANTIATE_TEST_SUITE_P(Labels, SwitchFrame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FrameCase> &i) { return i.param.name; });

}  // namespace
