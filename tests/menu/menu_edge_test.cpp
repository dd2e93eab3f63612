// Framed boxes (message box, list, custom display) that would stick out past
// the window's left or top edge are drawn moved inside; the pointer must find
// them where they are drawn. Each case places a box in the test's 320 x 240
// window, reads the drawn frame back and sends one press inside the drawn box
// and one where the box would have been without the move (outside the drawn
// box).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "menu/menu.h"
#include "menu/menugeom.h"
#include "menu/menuinput.h"
#include "menu/menumap.h"
#include "menu_test_util.h"

namespace {

using menutest::kWinH;
using menutest::kWinW;
using menutest::Near;
using menutest::Pixel;
using menutest::Rgb;

const KOVMenuColor kGreen{1.0f, 0.0f, 0.9f, 0.0f};
GWFont *const kFont = gw_font_menu_8x16;
const Rgb kFill{100, 100, 100};
const Rgb kEdge{50, 50, 50};

enum class Kind { kMessageBox, kList, kMDisplay };

const char *KindName(Kind k) {
  switch (k) {
    case Kind::kMessageBox: return "message box";
    case Kind::kList: return "list";
    case Kind::kMDisplay: return "custom display";
  }
  return "?";
}

// The rectangle the custom display's callback was handed.
struct Handed {
  int calls = 0, left = 0, top = 0, right = 0, bottom = 0;
};
Handed handed;

void OnDraw(GWDisplay *, KOVMenu *, void *, int, void *, int left, int top, int right, int bottom) {
  handed = {handed.calls + 1, left, top, right, bottom};
}

class MenuEdge : public ::testing::Test {
 protected:
  void SetUp() override {
    display = menutest::FreshDisplay();
    ASSERT_NE(display, nullptr);
    menu = KOVMenuNew(0, "Edge", nullptr);
    menutest::GreyFrameImages(frame);
    handed = {};
    ASSERT_TRUE(KOVMenuWindowSize(display, &win));
    ASSERT_EQ(win.w, kWinW);
    ASSERT_EQ(win.h, kWinH);
  }
  void TearDown() override {
    KOVMenuDelete(menu);
    for (KOVImage *image : frame) KOVImageDelete(image);
  }

  // A framed object of the kind; an empty slot 0 before it keeps it from
  // being the selected object, so a press that hits it shows in the focus.
  int Add(Kind kind, float x, float y, float wf, float hf) {
    KOVMenuLabelNew(menu, 0.0f, 0.0f, 0, 0, nullptr, &kGreen, kFont, nullptr);
    int n = -1;
    switch (kind) {
      case Kind::kMessageBox:
        n = KOVMenuMessageBoxNew(menu, x, y, wf, hf, &kGreen, kFont, frame, nullptr, 1,
                                 "one two three");
        break;
      case Kind::kList:
        n = KOVMenuListNew(menu, x, y, wf, hf, &kGreen, kFont, "Items", frame, nullptr, 2, nullptr,
                           nullptr);
        for (int i = 0; i < 20; i++)
          KOVMenuListAppendItem(menu, n, ("item " + std::to_string(i)).c_str(), nullptr, nullptr);
        break;
      case Kind::kMDisplay:
        n = KOVMenuMDisplayNew(menu, x, y, wf, hf, frame, nullptr, 3, OnDraw);
        break;
    }
    KOVMenuObjectDelete(menu, 0);
    menu->selected_object = 0;
    return n;
  }

  int Press(int x, int y) {
    return KOVMenuManagePointer(display, menu, x, y, GWEventTypeButtonPress, 1);
  }

  GWDisplay *display = nullptr;
  KOVMenu *menu = nullptr;
  KOVImage *frame[KOVMenuWindowFrameCount] = {};
  KOVMenuWin win;
};

struct EdgeCase {
  const char *name;
  float x, y, wf, hf;   // placement as window fractions
  int left, top, w, h;  // the box as drawn, in pixels
  int hit_x, hit_y;     // inside the drawn box
  int miss_x, miss_y;   // where the box would have been, outside the drawn box
};

void PrintTo(const EdgeCase &c, std::ostream *os) {
  *os << c.name;
}

class EdgeCases : public MenuEdge, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeCases, PressesFindTheBoxWhereItIsDrawn) {
  const EdgeCase &c = GetParam();
  for (Kind kind : {Kind::kMessageBox, Kind::kList, Kind::kMDisplay}) {
    SCOPED_TRACE(KindName(kind));
    const int n = Add(kind, c.x, c.y, c.wf, c.hf);
    ASSERT_GE(n, 0);

    const KOVMenuBox b = KOVMenuFramedBox(win, KOVMenuGetObject(menu, n), c.wf, c.hf);
    EXPECT_EQ(b.left, c.left);
    EXPECT_EQ(b.top, c.top);
    EXPECT_EQ(b.w, c.w);
    EXPECT_EQ(b.h, c.h);

    KOVMenuDrawAll(display, menu);
    EXPECT_TRUE(Near(Pixel(c.left + 1, c.top + 1), kEdge)) << "top-left corner";
    EXPECT_TRUE(Near(Pixel(c.left + 8, c.top + 8), kFill)) << "fill inside the corner";
    if (c.left + c.w - 2 < kWinW) {
      EXPECT_TRUE(Near(Pixel(c.left + c.w - 2, c.top + 8), kEdge)) << "right edge";
    }
    if (kind == Kind::kMDisplay) {
      EXPECT_EQ(handed.calls, 1);
      EXPECT_EQ(handed.left, c.left);
      EXPECT_EQ(handed.top, c.top);
      EXPECT_EQ(handed.right, c.left + c.w);
      EXPECT_EQ(handed.bottom, c.top + c.h);
    }

    EXPECT_EQ(Press(c.miss_x, c.miss_y), 0) << "where it would have been";
    EXPECT_EQ(menu->selected_object, 0);
    EXPECT_EQ(Press(c.hit_x, c.hit_y), 1) << "inside the drawn box";
    EXPECT_EQ(menu->selected_object, n);

    KOVMenuObjectDelete(menu, n);
  }
}

// Boxes of 160 x 120 pixels unless larger than the window.
INSTANTIATE_TEST_SUITE_P(
    Pointer, EdgeCases,
    ::testing::Values(
        // Centre (20, 120): would span x -60..100; drawn 0..160.
        EdgeCase{"PastTheLeftEdge", 0.0625f, 0.5f, 0.5f, 0.5f, 0, 60, 160, 120, 130, 120, -10, 120},
        // Centre (160, 30): would span y -30..90; drawn 0..120.
        EdgeCase{"PastTheTopEdge", 0.5f, 0.125f, 0.5f, 0.5f, 80, 0, 160, 120, 160, 100, 160, -10},
        EdgeCase{"PastBothEdges", 0.0625f, 0.125f, 0.5f, 0.5f, 0, 0, 160, 120, 130, 100, -10, -10},
        // Inside the window nothing moves: the corner pixel is in, the one
        // left of it out.
        EdgeCase{"FullyInsideUnchanged", 0.5f, 0.5f, 0.5f, 0.5f, 80, 60, 160, 120, 80, 60, 79, 60},
        // 480 x 360 centred on (80, 60): would span -160..320 x -120..240;
        // drawn from the window's corner, covering it.
        EdgeCase{"LargerThanTheWindow", 0.25f, 0.25f, 1.5f, 1.5f, 0, 0, 480, 360, 310, 230, -5,
                 -5}),
    [](const ::testing::TestParamInfo<EdgeCase> &info) { return std::string(info.param.name); });

// A list past the top edge is drawn from y 0 (160 x 120, first row at
// 20 + line height); a press on a drawn row picks the item drawn there.
TEST_F(MenuEdge, AListMovedDownPicksTheRowDrawnUnderThePointer) {
  int lh = 0;
  GWGetFontSize(kFont, nullptr, nullptr, nullptr, &lh);
  const int n = Add(Kind::kList, 0.5f, 0.125f, 0.5f, 0.5f);
  auto *list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, n));
  for (int row = 0; row < 3; row++) {
    EXPECT_EQ(Press(100, 20 + lh + row * lh + lh / 2), 1);
    EXPECT_EQ(list->selected_item, row);
  }
}

// A message box past the top edge is drawn over x 80..240, y 0..120, its
// down arrow at the bottom of the drawn box (y 84..100 from x 199); a press
// above its drawn middle scrolls up, one below it (the down arrow) down.
TEST_F(MenuEdge, AMessageBoxMovedDownScrollsByItsDrawnMiddle) {
  std::string text;
  for (int i = 0; i < 30; i++) text += "line " + std::to_string(i) + "\n";
  const int n = Add(Kind::kMessageBox, 0.5f, 0.125f, 0.5f, 0.5f);
  auto *box = static_cast<KOVMenuMessageBox *>(KOVMenuGetObject(menu, n));
  KOVMenuMessageBoxSet(display, menu, n, text.c_str(), 0);
  KOVMenuDrawAll(display, menu);
  EXPECT_TRUE(Near(Pixel(207, 99), {0, 229, 0})) << "down arrow's bottom border";
  EXPECT_TRUE(Near(Pixel(207, 84), {0, 229, 0})) << "down arrow's top border";
  box->scrolled_line = 3;
  EXPECT_EQ(Press(160, 45), 1);
  EXPECT_EQ(box->scrolled_line, 2);
  EXPECT_EQ(Press(207, 92), 1);
  EXPECT_EQ(box->scrolled_line, 3);
}

// A map of 160 x 120 pixels centred on (20, 30) is drawn from the window's
// corner; the middle button (which starts no drag) shows where it takes
// presses.
TEST_F(MenuEdge, AMapPastTheTopLeftCornerTakesPressesWhereItIsDrawn) {
  const int n = KOVMenuMapNew(menu, 0.0625f, 0.125f, 0.5f, 0.5f, kFont, &kGreen, nullptr, 0.0f,
                              0.0f, 0.01f, 0);
  auto *map = static_cast<KOVMenuMap *>(KOVMenuGetObject(menu, n));
  const KOVMenuMapGeometry g = KOVMenuMapGetGeometry(map, kWinW, kWinH);
  EXPECT_EQ(g.x0, 0);
  EXPECT_EQ(g.t, 0);
  const auto press = [&](int x, int y) {
    return KOVMenuMapManagePointer(display, menu, map, n, x, y, GWEventTypeButtonPress, 2);
  };
  EXPECT_EQ(press(-10, -10), 0) << "where it would have been";
  EXPECT_EQ(press(130, 100), 1) << "inside the drawn map";
  EXPECT_EQ(press(160, 60), 0) << "right of the drawn map";
}

}  // namespace
