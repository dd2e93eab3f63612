// The bundled aircraft in the viewer of "Free Flight Aircraft Info" as a
// 640 x 480 window shows them: each description, broken into lines in its file
// (the viewer draws "\n" as a line end and never wraps), is drawn whole inside
// the frame, above the help line and clear of the model's picture.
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

// The window x of the leftmost pixel of the model (anything but the
// background) drawn on window rows y0 to y1 - 1; INT_MAX when there is none.
int ModelLeftOnRows(const KOVMenuObjView *v, const Picture &pic, int y0, int y1) {
  const int bg[3] = {static_cast<int>(v->bg_color.r * 255.0f),
                     static_cast<int>(v->bg_color.g * 255.0f),
                     static_cast<int>(v->bg_color.b * 255.0f)};
  int left = INT_MAX;
  for (int sy = y0; sy < y1; sy++) {
    const int iy = (sy - pic.y) * v->image_height / pic.h;
    if (sy < pic.y || iy >= v->image_height) continue;
    for (int ix = 0; ix < v->image_width; ix++) {
      const unsigned char *p = v->image + (static_cast<size_t>(iy) * v->image_width + ix) * 4;
      bool model = false;
      for (int c = 0; c < 3; c++) model = model || std::abs(p[c] - bg[c]) > 2;
      if (model) {
        left = std::min(left, pic.x + ix * pic.w / v->image_width);
        break;
      }
    }
  }
  return left;
}

TEST_F(BuiltMenus, EveryAircraftDescriptionFitsTheViewerBesideItsModel) {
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
  const KOVMenuWin win{kWinW, kWinH};
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, view, &cx, &cy);
  const int w = static_cast<int>(kWinW * view->width), h = static_cast<int>(kWinH * view->height);
  const int left = std::max(1, cx - (w + 2) / 2), top = std::max(1, cy - (h + 2) / 2);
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
    // Drawn right-aligned in the frame at the largest 4:3 size it holds.
    Picture pic{0, 0, w + 2, (w + 2) * 3 / 4};
    if (pic.h > h + 2) pic.h = h + 2, pic.w = pic.h * 4 / 3;
    pic.x = cx + (w + 2) / 2 - pic.w;
    pic.y = pic.h >= h + 2 ? cy - (h + 2) / 2 : std::max(0, cy - pic.h / 2);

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
  }
}

}  // namespace
