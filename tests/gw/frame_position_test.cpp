// The position the resize callback reports for a window inside a window
// manager's frame: the frame's corner, which is what a later start must ask
// for to put the window back in the same place.
#include <gtest/gtest.h>

#include "gw/gw.h"
#include "gw_test_util.h"

#include <string>
#include <vector>

namespace {

struct Reported {
  int x = -1, y = -1, width = -1, height = -1, calls = 0;
};

void RecordResize(int, void *data, int x, int y, int width, int height) {
  auto *r = static_cast<Reported *>(data);
  *r = {x, y, width, height, r->calls + 1};
}

// How the window is framed and what tells the program about its geometry.
enum class Notice {
  ResizedInFrame,  // the manager resizes the framed window: a real notice relative to the frame
  ManagerNoticeOnRoot,  // the manager's own notice after moving the frame: screen coordinates
  MovedWithoutFrame,    // no window manager: the window itself moves
};

struct FrameCase {
  const char *name;
  Notice notice;
  int x, y, width, height;  // expected report
};

const int kFrameX = 100, kFrameY = 50;   // where the manager put its frame
const int kEdgeLeft = 1, kEdgeTop = 20;  // the frame's border and title bar

const FrameCase kFrameCases[] = {
    {"ResizeInsideAFrameReportsTheFrameCorner", Notice::ResizedInFrame, kFrameX, kFrameY, 300, 200},
    {"ManagerNoticeInScreenCoordinatesReportsTheFrameCorner", Notice::ManagerNoticeOnRoot, kFrameX,
     kFrameY, 200, 100},
    {"WindowWithoutFrameReportsItsOwnPosition", Notice::MovedWithoutFrame, 60, 70, 200, 100},
};

class GWFramePosition : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GWFramePosition, ResizeCallbackGetsThePositionToAskForAgain) {
  const FrameCase &c = GetParam();
  GWDisplay *d = GWInitWords({"--geometry", "200x100+30+40"});
  ASSERT_NE(d, nullptr);
  GWTestDrain(d);
  Reported got;
  GWSetResizeCB(d, RecordResize, &got);

  Display *wm = XOpenDisplay(nullptr);  // plays the window manager
  ASSERT_NE(wm, nullptr);
  const Window client = GWTestWindow(d);
  const Window root = DefaultRootWindow(wm);
  Window frame = None;
  if (c.notice != Notice::MovedWithoutFrame) {
    frame = XCreateSimpleWindow(wm, root, kFrameX, kFrameY, 200 + 2 * kEdgeLeft, 100 + kEdgeTop + 1,
                                0, 0, 0);
    XReparentWindow(wm, client, frame, kEdgeLeft, kEdgeTop);
    XMapWindow(wm, frame);
    XSync(wm, False);
    GWTestDrain(d);
    got = Reported{};
  }

  switch (c.notice) {
    case Notice::ResizedInFrame: XResizeWindow(wm, client, 300, 200); break;
    case Notice::ManagerNoticeOnRoot: {
      XEvent ev{};
      ev.type = ConfigureNotify;
      ev.xconfigure.event = client;
      ev.xconfigure.window = client;
      ev.xconfigure.x = kFrameX + kEdgeLeft;
      ev.xconfigure.y = kFrameY + kEdgeTop;
      ev.xconfigure.width = 200;
      ev.xconfigure.height = 100;
      XSendEvent(wm, client, False, StructureNotifyMask, &ev);
      break;
    }
    case Notice::MovedWithoutFrame: XMoveWindow(wm, client, 60, 70); break;
  }
  XSync(wm, False);
  GWTestDrain(d);

  EXPECT_GE(got.calls, 1);
  EXPECT_EQ(got.x, c.x);
  EXPECT_EQ(got.y, c.y);
  EXPECT_EQ(got.width, c.width);
  EXPECT_EQ(got.height, c.height);
  int x = 0, y = 0;
  GWContextGet(d, 0, nullptr, nullptr, &x, &y, nullptr, nullptr);
  EXPECT_EQ(x, c.x) << "the stored geometry agrees with the report";
  EXPECT_EQ(y, c.y);

  GWShutdown(d);
  if (frame != None) XDestroyWindow(wm, frame);
  XCloseDisplay(wm);
}

INSTANTIATE_TEST_SUITE_P(Cases, GWFramePosition, ::testing::ValuesIn(kFrameCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
