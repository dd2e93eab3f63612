// The bundled aircraft in the viewer of "Free Flight Aircraft Info" as a
// 640 x 480 window shows them: each description, broken into lines in its file
// (the viewer draws "\n" as a line end and never wraps), is drawn whole inside
// the frame, above the help line and clear of the model's picture; and the
// whole model is drawn, inside the rectangle the picture is clipped to, at
// 640 x 480 and at 1024 x 768.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/lookup.h"
#include "data_util.h"
#include "menu/menu.h"
#include "menu/menugeom.h"
#include "menu/menutree.h"
#include "tests/data/built_menus.h"

namespace {

using datatest::BuiltMenus;

constexpr int kWinW = 640, kWinH = 480;
// Where the viewer draws its description and help line, from its frame
// (pixels).
constexpr int kTextInsetX = 24, kTextInsetY = 19;
constexpr int kTextBottomMargin = 40;  // lines start above the frame's bottom less this
constexpr int kHelpLineLift = 20;      // the help line's bottom above the frame's bottom
// The picture is clipped to the frame less these margins (pixels): from the
// text's left inset over the frame's width less this, and between the text's
// top inset above the frame's bottom.
constexpr int kClipWidthLoss = 50;

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the viewer draws its rendered picture at the test's window size.
struct Picture {
  int x, y, w, h;
};

// The viewer's frame, picture and clip rectangle at a window size (pixels;
// right and bottom edges exclusive).
struct Layout {
  int cx, cy, w, h, left, top;
  Picture pic;
  int clip_left, clip_right, clip_top, clip_bottom;
};

Layout ViewerLayout(const KOVMenuObjView *v, int win_w, int win_h) {
  Layout l{};
  KOVMenuObjectCentre(KOVMenuWin{win_w, win_h}, v, &l.cx, &l.cy);
  l.w = static_cast<int>(win_w * v->width);
  l.h = static_cast<int>(win_h * v->height);
  l.left = std::max(1, l.cx - (l.w + 2) / 2);
  l.top = std::max(1, l.cy - (l.h + 2) / 2);
  // Drawn right-aligned in the frame at the largest 4:3 size it holds.
  Picture &pic = l.pic;
  pic = {0, 0, l.w + 2, (l.w + 2) * 3 / 4};
  if (pic.h > l.h + 2) pic.h = l.h + 2, pic.w = pic.h * 4 / 3;
  pic.x = l.cx + (l.w + 2) / 2 - pic.w;
  pic.y = pic.h >= l.h + 2 ? l.cy - (l.h + 2) / 2 : std::max(0, l.cy - pic.h / 2);
  l.clip_left = l.left + kTextInsetX;
  l.clip_right = l.clip_left + std::max(l.w + 2, 75) - kClipWidthLoss;
  l.clip_top = l.top + kTextInsetY;
  l.clip_bottom = l.top + l.h - kTextInsetY;
  return l;
}

// The image pixels that show the model (anything but the background): the
// columns and rows they span, right and bottom exclusive.
struct ImageBox {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
};

bool IsModelPixel(const KOVMenuObjView *v, int ix, int iy) {
  const unsigned char *p = v->image + (static_cast<size_t>(iy) * v->image_width + ix) * 4;
  const float bg[3] = {v->bg_color.r, v->bg_color.g, v->bg_color.b};
  for (int c = 0; c < 3; c++)
    if (std::abs(p[c] - static_cast<int>(bg[c] * 255.0f)) > 2) return true;
  return false;
}

ImageBox ModelBox(const KOVMenuObjView *v) {
  ImageBox b;
  for (int iy = 0; iy < v->image_height; iy++)
    for (int ix = 0; ix < v->image_width; ix++)
      if (IsModelPixel(v, ix, iy)) {
        b.x0 = std::min(b.x0, ix), b.x1 = std::max(b.x1, ix + 1);
        b.y0 = std::min(b.y0, iy), b.y1 = std::max(b.y1, iy + 1);
      }
  return b;
}

// The window x of the leftmost pixel of the model (anything but the
// background) drawn on window rows y0 to y1 - 1; INT_MAX when there is none.
int ModelLeftOnRows(const KOVMenuObjView *v, const Picture &pic, int y0, int y1) {
  int left = INT_MAX;
  for (int sy = y0; sy < y1; sy++) {
    const int iy = (sy - pic.y) * v->image_height / pic.h;
    if (sy < pic.y || iy >= v->image_height) continue;
    for (int ix = 0; ix < v->image_width; ix++) {
      if (IsModelPixel(v, ix, iy)) {
        left = std::min(left, pic.x + ix * pic.w / v->image_width);
        break;
      }
    }
  }
  return left;
}

TEST_F(BuiltMenus, EveryAircraftIsShownWholeWithItsDescriptionBesideIt) {
  KOVCore *core = w_.core;
  // The fonts start-up gives the menus once the window is open.
  core->options.message_font = gw_font_message_7x14;
  core->options.menu_font = gw_font_menu_8x16;
  ASSERT_EQ(KOVBuildMenus(core), 0);
  KOVMenu *menu = KOVMatchMenuByNamePtr(core, "Free Flight Aircraft Info");
  ASSERT_NE(menu, nullptr);
  int n = -1;
  KOVMenuObjView *view = nullptr;
  for (int k = 0; k < menu->total_objects && view == nullptr; k++) {
    auto *o = static_cast<KOVMenuObjView *>(KOVMenuGetObject(menu, k));
    if (o != nullptr && o->type == KOVMenuObjectTypeObjView) view = o, n = k;
  }
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->show_description, 1);

  // The viewer's frame and text at 640 x 480, as the menu draws them.
  const Layout at640 = ViewerLayout(view, kWinW, kWinH);
  const int w = at640.w, h = at640.h, left = at640.left, top = at640.top;
  const KOVImage *right_edge = view->frame_images != nullptr ? view->frame_images[4] : nullptr;
  const int inner_right = left - 1 + w + 2 - (right_edge != nullptr ? right_edge->width : 0);
  const KOVMenuFontCell cell = KOVMenuFontMetrics(view->font);
  ASSERT_GT(cell.cw, 0);
  const int help_top = top + h + 1 - cell.lh - kHelpLineLift;

  for (const std::string &rel : datatest::DataFiles("aircrafts", ".3d")) {
    SCOPED_TRACE(rel);
    ASSERT_EQ(KOVMenuObjViewLoad(core->display, menu, view, n, datatest::DataPath(rel).c_str()), 0);
    ASSERT_NE(view->description, nullptr);
    KOVMenuObjViewRebufferImage(core->display, menu, view);
    ASSERT_NE(view->image, nullptr);
    // The picture keeps the window's shape, so one at this window's size
    // shows the model where a 640 x 480 one would when it is 4:3 too.
    ASSERT_EQ(view->image_width * 3, view->image_height * 4);
    const Picture &pic = at640.pic;

    const std::vector<std::string> lines = Lines(view->description);
    for (size_t i = 0; i < lines.size(); i++) {
      const int y = top + kTextInsetY + cell.lh * static_cast<int>(i);
      const int right = left + kTextInsetX + cell.cw * static_cast<int>(lines[i].size());
      EXPECT_LE(right, inner_right) << lines[i];
      // A character's room clear of the model beside the line.
      EXPECT_LE(right + cell.cw, ModelLeftOnRows(view, pic, y, y + cell.lh)) << lines[i];
    }
    const int last_top = top + kTextInsetY + cell.lh * static_cast<int>(lines.size() - 1);
    EXPECT_LT(last_top, top + h + 1 - kTextBottomMargin) << "the last line is drawn";
    EXPECT_LE(last_top + cell.lh, help_top) << "clear of the help line";

    // The whole model is drawn: the picture's model pixels lie inside the
    // clip rectangle with a pixel of background to spare on every side, so
    // no part of it (a tail, a rotor tip) is cut at the clip's edge.
    const ImageBox box = ModelBox(view);
    ASSERT_LT(box.x0, box.x1) << "the model is drawn";
    for (const Layout &l : {at640, ViewerLayout(view, 1024, 768)}) {
      SCOPED_TRACE(testing::Message() << "frame " << l.w << " x " << l.h);
      const Picture &p = l.pic;
      auto wx = [&](int ix) { return p.x + ix * p.w / view->image_width; };
      auto wy = [&](int iy) { return p.y + iy * p.h / view->image_height; };
      EXPECT_GT(wx(box.x0), l.clip_left) << "the nose or a rotor tip is cut on the left";
      EXPECT_LT(wx(box.x1), l.clip_right) << "the tail or a rotor tip is cut on the right";
      EXPECT_GT(wy(box.y0), l.clip_top) << "the top is cut";
      EXPECT_LT(wy(box.y1), l.clip_bottom) << "the bottom is cut";
    }
  }
}

}  // namespace
