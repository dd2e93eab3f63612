// The loading bar as the player sees it: a load of many records swaps the
// window once for every pixel the bar grows, never for a record that leaves
// the bar as drawn, shows every width the bar passes through and ends full.
// The real menu toolkit draws into the test window; every swap is counted and
// the bar's row is read back just before it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/image.h"
#include "tests/core/pass_test_util.h"
#include "tests/support/back_buffer.h"

namespace {

constexpr int kBarHeight = 20;
constexpr std::uint8_t kFilled[4] = {0, 200, 0, 255};
constexpr std::uint8_t kEmpty[4] = {200, 0, 0, 255};

KOVImage *SolidImage(int w, int h, const std::uint8_t *rgba) {
  auto *px = static_cast<std::uint8_t *>(malloc(static_cast<size_t>(w) * h * 4));
  for (int i = 0; i < w * h; i++)
    for (int c = 0; c < 4; c++) px[i * 4 + c] = rgba[c];
  return KOVImageNew(0, w, h, px);
}

// The bar's geometry in the window, and the filled width each swap showed:
// -1 for a row that is not a filled run followed by an empty one.
struct BarWatch {
  int left = 0, row = 0, width = 0;
  std::vector<int> shown;
};
BarWatch *watch = nullptr;

void LookAtTheBar(GWDisplay *display) {
  int w = 0, h = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, &w, &h);
  const std::vector<unsigned char> px = kovtest::ReadBackBuffer(w, h, GL_RGB);
  int filled = 0;
  bool clean = true;
  for (int x = 0; x < watch->width; x++) {
    const unsigned char *p = kovtest::TopDownPixel(px, w, h, watch->left + x, watch->row, 3);
    const bool is_filled = p[0] == kFilled[0] && p[1] == kFilled[1] && p[2] == kFilled[2];
    const bool is_empty = p[0] == kEmpty[0] && p[1] == kEmpty[1] && p[2] == kEmpty[2];
    if (is_filled && filled == x)
      filled++;
    else if (!is_empty)
      clean = false;
  }
  watch->shown.push_back(clean ? filled : -1);
}

struct LoadCase {
  const char *name;
  int bar_width;  // pixels
  long records;
  float start, span;
};
void PrintTo(const LoadCase &c, std::ostream *os) {
  *os << c.name;
}

const LoadCase kLoads[] = {
    {"MoreRecordsThanPixels", 200, 1000, 0.0f, 1.0f},
    {"FewerRecordsThanPixels", 200, 7, 0.0f, 1.0f},
    {"AircraftAfterTheScene", 160, 500, 0.9f, 0.1f},
    {"RecordsNotAMultipleOfPixels", 300, 1234, 0.0f, 1.0f},
};

class LoadingBar : public testing::TestWithParam<LoadCase> {
 protected:
  void SetUp() override {
    const LoadCase &c = GetParam();
    fake_calls_on = false;
    PassSetClock(1000);
    GWDisplay *d = p.core->display;
    menu = KOVMenuNew(0, "Loading Simulation", nullptr);
    bg = SolidImage(c.bar_width, kBarHeight, kEmpty);
    fg = SolidImage(c.bar_width, kBarHeight, kFilled);
    const int n = KOVMenuProgressNew(menu, 0.5f, 0.5f, c.bar_width, kBarHeight, nullptr, nullptr,
                                     nullptr, bg, fg, c.start);
    ASSERT_GE(n, 0);
    p.core->menus = static_cast<KOVMenu **>(calloc(1, sizeof(KOVMenu *)));
    p.core->menus[0] = menu;
    p.core->total_menus = 1;
    p.core->cur_menu = 0;

    int w = 0, h = 0;
    GWContextGet(d, GWContextCurrent(d), nullptr, nullptr, nullptr, nullptr, &w, &h);
    bar.width = c.bar_width;
    bar.left = w / 2 - c.bar_width / 2;
    bar.row = h / 2;
    KOVMenuGLStateReset(d);
    KOVMenuDrawAll(d, menu);
    GWSwapBuffer(d);
    XSync(d->x_display, False);
    while (XPending(d->x_display) > 0) GWManage(d);
    watch = &bar;
    swap_calls = {};
    swap_calls.before = LookAtTheBar;
    LookAtTheBar(d);
    first = bar.shown.back();
    bar.shown.clear();
  }
  void TearDown() override {
    swap_calls = {};
    watch = nullptr;
    KOVMenuDelete(menu);
    p.core->menus[0] = nullptr;
    KOVImageDelete(bg);
    KOVImageDelete(fg);
  }

  PassCore p;
  KOVMenu *menu = nullptr;
  KOVImage *bg = nullptr, *fg = nullptr;
  BarWatch bar;
  int first = -1;  // filled width before the load
};

TEST_P(LoadingBar, SwapsOncePerPixelOfGrowthShowingEveryWidthAndEndsFull) {
  const LoadCase &c = GetParam();
  KOVProgressCBData data{p.core, c.start, c.span, 0};
  for (long done = 0; done <= c.records; done++)
    ASSERT_EQ(KOVLoadProgressCB(&data, done, c.records), 0);

  ASSERT_FALSE(bar.shown.empty());
  EXPECT_EQ(swap_calls.swaps, static_cast<int>(bar.shown.size()));
  EXPECT_LE(swap_calls.swaps, std::min<long>(c.bar_width - first, c.records))
      << "a swap for a record that left the bar as drawn";
  int before = first;
  for (size_t i = 0; i < bar.shown.size(); i++) {
    ASSERT_GE(bar.shown[i], 0) << "swap " << i << " showed a broken bar";
    ASSERT_GT(bar.shown[i], before) << "swap " << i << " showed no change";
    before = bar.shown[i];
  }
  EXPECT_EQ(bar.shown.back(), c.bar_width) << "the bar ends full";
  const auto *progress = static_cast<KOVMenuProgress *>(KOVMenuGetObject(menu, 0));
  EXPECT_EQ(progress->value, 1.0f);
  // Each record moves the bar by less than a pixel: every width is shown.
  if (c.records >= c.bar_width && c.start == 0.0f) {
    EXPECT_EQ(static_cast<int>(bar.shown.size()), c.bar_width);
  }
  // Each record moves it by a pixel or more: every record is shown.
  if (c.records < c.bar_width) {
    EXPECT_EQ(static_cast<long>(bar.shown.size()), c.records);
  }
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadingBar, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase> &i) { return i.param.name; });

}  // namespace
